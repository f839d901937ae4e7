#include "computation/linked_partnerships.h"

#include "computation/schema/partnership_columns.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "taxpayer/sources/source_lists.h"

#include <QCryptographicHash>

#include <map>
#include <set>
#include <utility>

namespace computation {

namespace {

// The CP30 columns whose figures the link carries into the partner's records, or tells him to
// enter himself (the section 132 and 133 credits).
const char* const kLinkedColumns[] = {
    "P_REF_NO",
    "CP_B_ADJ_INCOMELOSS",
    "CP_B_BAL_ALLOWANCE",
    "CP_B_BAL_CHARGE",
    "CP_B_7A_ALLOWANCE",
    "CP_B_EXP_ALLOWANCE",
    "CP_B_BALANCE_ALLOWANCE",
    "CP_B_CAPITAL_ALLOWANCE",
    "CP_DIV_MALDIV",
    "CP_TAX_MALDIV",
    "CP_DIVISIBLE_INT_DIS",
    "CP_DIVISIBLE_RENT_ROY_PRE",
    "CP_DIVISIBLE_NOTLISTED",
    "CP_DIVISIBLE_ADD_43",
    "CP_TAXDED_110",
    "CP_DIVS_EXP_1",
    "CP_DIVS_EXP_2",
    "CP_DIVS_EXP_3",
    "CP_DIVS_EXP_4",
    "CP_DIVS_EXP_5",
    "CP_DIVS_EXP_6",
    "CP_DIVS_EXP_7",
    "CP_DIVS_EXP_8",
    "CP_OP_REF_PREFIX",
    "CP_OP_REF_NO",
    "CP_OP_DIV_INCOME_LOSS",
    "CP_OP_BAL_CHARGE",
    "CP_OP_BAL_ALLOWANCE",
    "CP_OP_7A_ALLOWANCE",
    "CP_OP_EXP_ALLOWANCE",
    "CP_TAXDED_132",
    "CP_TAXDED_133",
};

// A stored text as the digest takes it: an amount by its value ("10,000" and "10000.00" are one
// figure), any other text trimmed.
QString figure(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const QString text = v.toString().trimmed();
    bool ok = false;
    const double value = amount::parse(text, &ok);
    return ok && !text.isEmpty() ? QString::number(value + 0.0, 'f', 2) : text;
}

// The partnership's reference number of the file number an income row names ("12345678-01").
QString refNoOfFile(const QString& file)
{
    const taxpayer::CellParts parts = taxpayer::SplitPartnershipFileNo(QLatin1Char('D') + file.trimmed());
    return parts.first + parts.second;
}

}  // namespace

QString LinkedFiguresDigest(db::Connection& p, const QString& refNo, const QString& prefix, const QString& ya,
                            const QString& partnershipRefNo)
{
    QString columns;
    for (const char* c : kLinkedColumns)
        columns += QStringLiteral(", ") + QLatin1String(c);
    db::Recordset rs = p.query(
        QStringLiteral("SELECT P_KEY, CP_KEY%1 FROM CP30 WHERE CP_REF_NO = ? AND CP_PREFIX = ? "
                       "AND TRIM(P_YA) = ? AND (TRIM(P_REF_NO) = ? OR TRIM(CP_OP_REF_NO) = ?) "
                       "ORDER BY P_REF_NO, P_KEY, CP_KEY")
            .arg(columns),
        {refNo.trimmed(), prefix.trimmed(), ya.trimmed(), partnershipRefNo.trimmed(), partnershipRefNo.trimmed()});
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&hash](const QString& text) {
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    };
    while (rs.next()) {
        add(QStringLiteral("CP30"));
        for (const char* c : kLinkedColumns)
            add(figure(rs.value(QString::fromLatin1(c))));
        db::Recordset claims =
            p.query(QStringLiteral(
                        "SELECT PC_CL_CODE, PC_AMOUNT FROM CP30_CLAIM WHERE P_KEY = ? AND CP_KEY = ? ORDER BY PC_KEY"),
                    {rs.value(QStringLiteral("P_KEY")), rs.value(QStringLiteral("CP_KEY"))});
        while (claims.next()) {
            add(figure(claims.value(0)));
            add(figure(claims.value(1)));
        }
    }
    return QString::fromLatin1(hash.result().toHex());
}

std::vector<ChangedSinceLinked> PartnershipsChangedSinceLinked(db::Connection& main, db::Connection& p,
                                                               const QString& refNo, const QString& ya)
{
    bool bounded = false;
    const int last = ya.trimmed().toInt(&bounded);
    const schema::RecordColumns& record = source_columns::kPartnership.record;
    const QLatin1String year(record.year), prefix(record.prefix), file(source_columns::partnership::kPFileNo),
        linked(source_columns::partnership::kLinkedCp30);
    db::Recordset rs = main.query(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %4 IS NOT NULL "
                                                 "ORDER BY %1, %3, %7")
                                      .arg(year, prefix, file, linked, source_columns::partnershipTable(),
                                           QLatin1String(record.refNo), QLatin1String(record.key)),
                                  {refNo.trimmed()});
    // The digest of each year and partnership, worked out once however many rows name them.
    std::map<std::pair<QString, QString>, QString> now;
    std::set<std::pair<QString, QString>> seen;
    std::vector<ChangedSinceLinked> out;
    while (rs.next()) {
        const QString stored = rs.text(linked).trimmed();
        const QString yearOf = rs.text(year).trimmed();
        const QString fileOf = rs.text(file).trimmed();
        bool isYear = false;
        const int y = yearOf.toInt(&isYear);
        if (stored.isEmpty() || (bounded && (!isYear || y > last)))
            continue;
        const std::pair<QString, QString> key{yearOf, fileOf};
        auto it = now.find(key);
        if (it == now.end())
            it = now.emplace(key, LinkedFiguresDigest(p, refNo, rs.text(prefix), yearOf, refNoOfFile(fileOf)))
                     .first;
        if (it->second != stored && seen.insert(key).second)
            out.push_back({QLatin1Char('D') + fileOf, yearOf});
    }
    return out;
}

QString ChangedSinceLinkedNotice(const std::vector<ChangedSinceLinked>& changed)
{
    if (changed.empty())
        return {};
    QStringList named;
    for (const ChangedSinceLinked& c : changed)
        named << QStringLiteral("%1 (Y/A %2)").arg(c.partnership, c.ya);
    return QStringLiteral(
               "The partnership figures of %1 have changed since they were linked: this computation "
               "does not follow them until the partner is linked again (A.17 Link to Partnership).")
        .arg(named.join(QStringLiteral(", ")));
}

}  // namespace computation
