#include "computation/source_views.h"

#include "platform/amount.h"
#include "platform/db.h"

#include <QDate>

namespace computation::views {

const QStringList& employmentListColumns()
{
    static const QStringList columns = {QStringLiteral("EI_SOURCE_NO"),
                                        QStringLiteral("EI_YA"),
                                        QStringLiteral("EI_REF_PREFIX"),
                                        QStringLiteral("EI_REF_NO"),
                                        QStringLiteral("EI_FILENO"),
                                        QStringLiteral("EI_NAME"),
                                        QStringLiteral("EI_IC"),
                                        QStringLiteral("EI_SOURCE"),
                                        QStringLiteral("EI_CASH_RECEIPT"),
                                        QStringLiteral("EI_GRATUITY"),
                                        QStringLiteral("EI_TAX_ALLOWANCE"),
                                        QStringLiteral("EI_TOTAL1"),
                                        QStringLiteral("EI_BENEFIT"),
                                        QStringLiteral("EI_BENEFIT_ACCOM"),
                                        QStringLiteral("EI_PROVIDENT_REFUND"),
                                        QStringLiteral("EI_LOSSONJOB"),
                                        QStringLiteral("EI_GROSS"),
                                        QStringLiteral("EI_SUBSCRIPTION"),
                                        QStringLiteral("EI_ENTERTAINMENT"),
                                        QStringLiteral("EI_TRAVELLING"),
                                        QStringLiteral("EI_HOUSEHOLD"),
                                        QStringLiteral("EI_BENEFIT_ACCOM2"),
                                        QStringLiteral("EI_TOTAL2"),
                                        QStringLiteral("EI_HOUSERENTAL"),
                                        QStringLiteral("EI_QUITRENT_ETC"),
                                        QStringLiteral("EI_TOTAL_EXPENSES"),
                                        QStringLiteral("EI_EXP_ELIGIBLE"),
                                        QStringLiteral("EI_TOTAL_TOLESS"),
                                        QStringLiteral("EI_STATUTORY_INCOME")};
    return columns;
}

EmploymentList employmentIncomeList(db::Connection& conn, const QString& ya, const QString& refNo)
{
    EmploymentList list;
    db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM INCOME_EMPLOYMENT WHERE EI_YA = ? AND EI_REF_NO = ? "
                                                 "ORDER BY EI_REF_NO, EI_YA, EI_SOURCE_NO"),
                                  {ya.trimmed(), refNo.trimmed()});
    double total = 0;
    while (rs.next()) {
        QStringList row{rs.text(QStringLiteral("EI_KEY"))};
        for (const QString& c : employmentListColumns())
            row << rs.text(c);
        list.rows.push_back(row);
        total += amount::parse(rs.text(QStringLiteral("EI_STATUTORY_INCOME")));
    }
    if (!list.rows.empty())
        list.total = amount::formatWhole(total);
    return list;
}

std::optional<QHash<QString, QString>> employmentIncomeRecord(db::Connection& conn, qint64 key)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM INCOME_EMPLOYMENT WHERE EI_KEY = ?"), {key});
    if (!rs.next())
        return std::nullopt;
    QHash<QString, QString> record;
    for (int c = 0; c < rs.columnCount(); ++c)
        record.insert(rs.columnNames()[c].toUpper(), rs.text(c));
    return record;
}

int otherSourceKind(const QString& caption)
{
    const QString c = caption.trimmed();
    if (c == QLatin1String("Pension, Annuities or other Periodic Payments"))
        return 2;
    if (c == QLatin1String("Any Other Gains and Profits"))
        return 3;
    if (c == QLatin1String("Sec 4A Income"))
        return 6;
    if (c == QLatin1String("Tax Deducted under Section 110 (Others)"))
        return 1;
    return 0;
}

OtherSourceView otherSourceView(db::Connection& conn, const QString& ya, const QString& refNo, const QString& caption,
                                const QString& mStatus)
{
    OtherSourceView view;
    view.caption = caption;
    db::Recordset os =
        conn.query(QStringLiteral("SELECT * FROM INCOME_OTHERSOURCE WHERE OS_YA = ? AND OS_REF_NO = ? ORDER BY OS_KEY"),
                   {ya.trimmed(), refNo.trimmed()});
    if (!os.next())
        return view;
    view.found = true;
    const qint64 key = os.integer(QStringLiteral("OS_KEY"));
    const int kind = otherSourceKind(caption);
    if (kind == 6)
        view.total = amount::formatWhole(amount::parse(os.text(QStringLiteral("OS_SEC4A"))));
    else if (kind == 3)
        view.total = amount::formatWhole(amount::parse(os.text(QStringLiteral("OS_OTHER_GAINS_TOTAL"))));
    else if (kind == 2)
        view.total = os.text(QStringLiteral("OS_PENSION_AND_ETC"));

    if (kind == 1) {
        view.caption = QStringLiteral("Total Tax Deducted (RM)");
        db::Recordset rs = conn.query(
            QStringLiteral("SELECT * FROM INCOME_OS_SEC110 WHERE OS_KEY = ? ORDER BY SEC_KEY, SEC_LINENO"), {key});
        double tax = 0;
        while (rs.next()) {
            const QVariant date = rs.value(QStringLiteral("SEC_DATE"));
            const QDate d = date.toDate();
            view.taxDeducted.push_back(
                {QString::number(view.taxDeducted.size() + 1), rs.text(QStringLiteral("SEC_KEY")),
                 rs.text(QStringLiteral("SEC_PAYER")), rs.text(QStringLiteral("SEC_RECEIPTNO")),
                 d.isValid() ? d.toString(QStringLiteral("dd MMM yyyy")) : rs.text(QStringLiteral("SEC_DATE")),
                 rs.text(QStringLiteral("SEC_GROSS")), rs.text(QStringLiteral("SEC_AMOUNT"))});
            tax += amount::parse(rs.text(QStringLiteral("SEC_AMOUNT")));
        }
        if (!view.taxDeducted.empty())
            view.total = amount::formatTwo(tax);
        return view;
    }
    if ((kind == 2 || kind == 3) && mStatus != QLatin1String("M")) {
        db::Recordset rs = conn.query(
            QStringLiteral(
                "SELECT OSD_LINENO, OSD_ITEM, OSD_AMOUNT FROM INCOME_OS_OTHERS WHERE OS_KEY = ? AND OSD_KEY = ? "
                "ORDER BY OSD_LINENO"),
            {key, kind});
        while (rs.next())
            view.lines.push_back({rs.text(QStringLiteral("OSD_LINENO")), rs.text(QStringLiteral("OSD_ITEM")),
                                  rs.text(QStringLiteral("OSD_AMOUNT"))});
    }
    auto sec110Lines = [&](const QString& condition, const QString& order, const db::Params& params) {
        db::Recordset rs =
            conn.query(QStringLiteral("SELECT SEC_PAYER, SEC_GROSS FROM INCOME_OS_SEC110 WHERE OS_KEY = ? AND ") +
                           condition + QStringLiteral(" ORDER BY ") + order,
                       params);
        while (rs.next())
            view.lines.push_back({QString::number(view.lines.size() + 1), rs.text(QStringLiteral("SEC_PAYER")),
                                  rs.text(QStringLiteral("SEC_GROSS"))});
    };
    if (kind == 3 && mStatus != QLatin1String("MGross"))
        sec110Lines(QStringLiteral("(SEC_KEY = 7 OR SEC_KEY = 8)"), QStringLiteral("SEC_KEY, SEC_LINENO"), {key});
    if (kind == 6)
        sec110Lines(QStringLiteral("SEC_KEY = ?"), QStringLiteral("SEC_LINENO"), {key, kind});
    if (mStatus == QLatin1String("M") || mStatus == QLatin1String("MGross")) {
        double sum = 0;
        for (const QStringList& l : view.lines)
            sum += amount::parse(l.value(2));
        view.total = amount::general(sum);
    }
    return view;
}

std::optional<QHash<QString, QString>> interestIncomeFigures(db::Connection& conn, const QString& ya,
                                                             const QString& refNo)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT OS_INT_LOAN, OS_INT_INTEREST_EXP, OS_INT_GROSS_INTEREST, OS_INT_GROSS_RECEIVED, "
                       "OS_INT_NET_INTEREST FROM INCOME_OTHERSOURCE WHERE OS_YA = ? AND OS_REF_NO = ? ORDER BY OS_KEY"),
        {ya.trimmed(), refNo.trimmed()});
    if (!rs.next())
        return std::nullopt;
    QHash<QString, QString> figures;
    for (int c = 0; c < rs.columnCount(); ++c)
        figures.insert(rs.columnNames()[c].toUpper(), rs.text(c));
    return figures;
}

QStringList countryDescriptions(db::Connection& conn)
{
    QStringList list;
    db::Recordset rs = conn.query(QStringLiteral("SELECT CT_DESC FROM COUNTRY ORDER BY CT_DESC"));
    while (rs.next())
        list << rs.text(QStringLiteral("CT_DESC")).trimmed();
    return list;
}

QString countryDescOfCode(db::Connection& conn, const QString& code)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT CT_DESC FROM COUNTRY WHERE CT_CODE = ?"), {code.trimmed()});
    return rs.next() ? rs.text(QStringLiteral("CT_DESC")).trimmed() : QString();
}

std::optional<QString> completeCountryDesc(db::Connection& conn, const QString& text)
{
    const QString wanted = text.trimmed().toUpper();
    for (const QString& desc : countryDescriptions(conn))
        if (desc.toUpper().startsWith(wanted))
            return desc;
    return std::nullopt;
}

std::optional<QString> countryCodeOfDesc(db::Connection& conn, const QString& desc)
{
    const QString wanted = desc.trimmed().toUpper();
    db::Recordset rs = conn.query(QStringLiteral("SELECT CT_CODE, CT_DESC FROM COUNTRY ORDER BY CT_DESC"));
    while (rs.next())
        if (rs.text(QStringLiteral("CT_DESC")).trimmed().toUpper() == wanted)
            return rs.text(QStringLiteral("CT_CODE"));
    return std::nullopt;
}

}  // namespace computation::views
