#include "form_export/export_lookups.h"

#include "platform/db/db.h"
#include "session/MainModule.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace formexport {

namespace {

// A typed beginning as a LIKE pattern (with ESCAPE '!') that matches the text itself, then anything.
QString beginsWith(const QString& text)
{
    return db::likeBeginsWith(text.trimmed());
}

QString residenceCondition(Residence who)
{
    switch (who) {
        case Residence::Resident:
            return QStringLiteral(" AND TP_NONRESIDENT = 'No'");
        case Residence::NonResident:
            return QStringLiteral(" AND TP_NONRESIDENT = 'Yes'");
        case Residence::Any:
            break;
    }
    return {};
}

Taxpayer taxpayerOf(const db::Recordset& rs)
{
    return {rs.text(QStringLiteral("REF_NO")).trimmed(), rs.text(QStringLiteral("TP_REF_NO_PREFIX")).trimmed(),
            rs.text(QStringLiteral("TP_FILE_NO")).trimmed(), rs.text(QStringLiteral("TP_NAME")).trimmed()};
}

QString dateCell(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? QLocale(QLocale::English).toString(d, QStringLiteral("dd MMM yyyy")) : v.toString();
}

}  // namespace

std::optional<Taxpayer> FindReturnTaxpayer(db::Connection& main, const QString& refNo, Residence who)
{
    db::Recordset rs = main.query(QStringLiteral("SELECT %1 AS REF_NO, TP_REF_NO_PREFIX, TP_FILE_NO, TP_NAME FROM "
                                                 "TAXP_PROFILE WHERE %1 = ?%2 ORDER BY TP_REF_NO_PREFIX")
                                      .arg(RefNoSql(), residenceCondition(who)),
                                  {refNo.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return taxpayerOf(rs);
}

std::optional<Taxpayer> FirstTaxpayerStartingWith(db::Connection& main, const QString& text, Residence who)
{
    db::Recordset rs = main.query(QStringLiteral("SELECT %1 AS REF_NO, TP_REF_NO_PREFIX, TP_FILE_NO, TP_NAME FROM "
                                                 "TAXP_PROFILE WHERE %1 LIKE ? ESCAPE '!'%2 ORDER BY REF_NO")
                                      .arg(RefNoSql(), residenceCondition(who)),
                                  {beginsWith(text)});
    if (!rs.next())
        return std::nullopt;
    return taxpayerOf(rs);
}

std::optional<QString> FirstYearStartingWith(db::Connection& main, const QString& text)
{
    db::Recordset rs = main.query(
        QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT WHERE YA LIKE ? ESCAPE '!' ORDER BY YA"), {beginsWith(text)});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0).trimmed();
}

bool YearStored(db::Connection& main, const QString& ya)
{
    return main.scalar(QStringLiteral("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = ?"), {ya.trimmed()})
               .toLongLong() > 0;
}

std::vector<TaxAgent> TaxAgents(db::Connection& main)
{
    std::vector<TaxAgent> out;
    db::Recordset rs =
        main.query(QStringLiteral("SELECT TA_KEY, TA_CO_NAME, TA_DEFAULT FROM TAXA_PROFILE ORDER BY TA_KEY"));
    while (rs.next())
        out.push_back({rs.text(0).trimmed(), rs.text(1), rs.text(2).trimmed() == QLatin1String("1")});
    return out;
}

std::optional<Partnership> FindPartnership(db::Connection& partnership, const QString& refNo)
{
    db::Recordset rs =
        partnership.query(QStringLiteral("SELECT PT_KEY, PT_REF_NO, PT_FILE_NO, PT_NAME FROM TAXP_PROFILE "
                                         "WHERE PT_REF_NO = ? ORDER BY PT_FILE_NO"),
                          {refNo.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return Partnership{rs.value(0).toLongLong(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed()};
}

std::optional<QString> FirstPartnershipStartingWith(db::Connection& partnership, const QString& text)
{
    db::Recordset rs = partnership.query(
        QStringLiteral("SELECT PT_REF_NO FROM TAXP_PROFILE WHERE PT_REF_NO LIKE ? ESCAPE '!' ORDER BY PT_REF_NO"),
        {beginsWith(text)});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0).trimmed();
}

qint64 PartnershipIncomeKey(db::Connection& partnership, const QString& refNo, const QString& ya)
{
    return partnership
        .scalar(QStringLiteral("SELECT P_KEY FROM PARTNERSHIP_INCOME WHERE P_REF_NO = ? AND P_YA = ? ORDER BY P_KEY"),
                {refNo.trimmed(), ya.trimmed()})
        .toLongLong();
}

std::vector<QStringList> CP30PartnerRows(db::Connection& partnership, qint64 incomeKey, const QString& refNo)
{
    std::vector<QStringList> out;
    const std::optional<Partnership> firm = FindPartnership(partnership, refNo);
    if (!firm)
        return out;
    db::Recordset rs = partnership.query(
        QStringLiteral(
            "SELECT C.CP_KEY, COALESCE(N.PN_PREFIX, Y.PNY_PREFIX), COALESCE(N.PN_REF_NO, Y.PNY_REF_NO), "
            "COALESCE(N.PN_NAME, Y.PNY_NAME), COALESCE(Y.PNY_SHARE, N.PN_SHARE), "
            "COALESCE(Y.PNY_BASIS, N.PN_BASIS_APP), N.PN_COUNTRY, "
            "N.PN_IDENTITY, N.PN_DATE_APPOINTNENT, N.PN_DATE_CESSATION, N.PN_BENEFIT_1, N.PN_BENEFIT_2, "
            "N.PN_BENEFIT_3, N.PN_ORIGINAL_APP, N.PN_AMENDED_APP, N.PN_AMEND_NO FROM CP30 C "
            "LEFT JOIN TAXP_PARTNER_YEAR Y ON Y.PT_KEY = ? AND Y.PN_KEY = C.CP_KEY AND Y.PNY_YA = TRIM(C.P_YA) "
            "LEFT JOIN TAXP_PARTNERS N ON N.PT_KEY = ? AND N.PN_KEY = C.CP_KEY AND (Y.PN_KEY IS NULL OR "
            "COALESCE(TRIM(Y.PNY_REF_NO), '') = '' OR COALESCE(TRIM(N.PN_REF_NO), '') = '' OR "
            "TRIM(N.PN_REF_NO) = TRIM(Y.PNY_REF_NO) OR TRIM(N.PN_NAME) = TRIM(Y.PNY_NAME)) "
            "WHERE C.P_KEY = ? AND (N.PN_KEY IS NOT NULL OR Y.PN_KEY IS NOT NULL) ORDER BY C.CP_KEY"),
        {firm->key, firm->key, incomeKey});
    while (rs.next()) {
        QStringList row;
        for (int c = 0; c < 16; ++c)
            row << (c == 8 || c == 9 ? dateCell(rs.value(c)) : rs.text(c));
        out.push_back(row);
    }
    return out;
}

}  // namespace formexport
