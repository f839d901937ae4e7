#include "engine_fixture.h"

#include "computation/loading.h"
#include "platform/db.h"

namespace engine_test {

void EngineTest::SetUp()
{
    ProgramFolderTest::SetUp();
    if (HasFatalFailure())
        return;
    ctx_ = std::make_unique<computation::ComputationContext>(db());
}

namespace {

// The bands of the scales of tax charged, by the first year of each scale: lowest and highest
// income of the band, its rate in percent and the tax on the income below it.
struct Band {
    double first, next, rate, taxFirst;
};
const std::map<int, std::vector<Band>>& scales()
{
    static const std::map<int, std::vector<Band>> s = {
        {2008, {{0, 2500, 0, 0}, {2501, 5000, 1, 0}, {5001, 10000, 3, 25}, {10001, 20000, 3, 175}, {20001, 35000, 7, 475},
                {35001, 50000, 13, 1525}, {50001, 70000, 19, 3475}, {70001, 100000, 24, 7275}, {100001, 150000, 27, 14475},
                {150001, 250000, 27, 27975}, {250001, 999999999, 27, 54975}}},
        {2009, {{0, 2500, 0, 0}, {2501, 5000, 1, 0}, {5001, 10000, 3, 25}, {10001, 20000, 3, 175}, {20001, 35000, 7, 475},
                {35001, 50000, 12, 1525}, {50001, 70000, 19, 3325}, {70001, 100000, 24, 7125}, {100001, 150000, 27, 14325},
                {150001, 250000, 27, 27825}, {250001, 999999999, 27, 54825}}},
        {2010, {{0, 2500, 0, 0}, {2501, 5000, 1, 0}, {5001, 10000, 3, 25}, {10001, 20000, 3, 175}, {20001, 35000, 7, 475},
                {35001, 50000, 12, 1525}, {50001, 70000, 19, 3325}, {70001, 100000, 24, 7125}, {100001, 150000, 26, 14325},
                {150001, 250000, 26, 27325}, {250001, 999999999, 26, 53325}}},
        {2013, {{0, 5000, 0, 0}, {5001, 10000, 2, 0}, {10001, 20000, 2, 100}, {20001, 35000, 6, 300}, {35001, 50000, 11, 1200},
                {50001, 70000, 19, 2850}, {70001, 100000, 24, 6650}, {100001, 999999999, 26, 13850}}},
        {2015, {{0, 5000, 0, 0}, {5001, 10000, 1, 0}, {10001, 20000, 1, 50}, {20001, 35000, 5, 150}, {35001, 50000, 10, 900},
                {50001, 70000, 16, 2400}, {70001, 100000, 21, 5600}, {100001, 150000, 24, 11900}, {150001, 250000, 24, 23900},
                {250001, 400000, 24.5, 47900}, {400001, 999999999, 25, 84650}}},
    };
    return s;
}

int scaleOf(int year)
{
    if (year <= 2008)
        return 2008;
    if (year == 2009)
        return 2009;
    if (year <= 2012)
        return 2010;
    if (year <= 2014)
        return 2013;
    return 2015;
}

}  // namespace

void EngineTest::seedScale(const QString& year)
{
    int band = 0;
    for (const Band& b : scales().at(scaleOf(year.toInt()))) {
        ++band;
        db().insertRow(QStringLiteral("TAX_SCHE_TAXCHARGE"),
                       {{QStringLiteral("TC_YEAR"), year},
                        {QStringLiteral("TC_BAND_NO"), band},
                        {QStringLiteral("TC_CHARGEABLE_INCOME_FIRST"), b.first},
                        {QStringLiteral("TC_CHARGEABLE_INCOME_NEXT"), b.next},
                        {QStringLiteral("TC_RATE_FIRST"), b.first > 0 ? 100.0 : 0.0},
                        {QStringLiteral("TC_RATE_NEXT"), b.rate},
                        {QStringLiteral("TC_TAX_FIRST"), b.taxFirst}});
    }
}

void EngineTest::addProfile(const QString& refNo, const std::map<QString, QString>& fields)
{
    db::Row row = {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("SG")},
                   {QStringLiteral("TP_REF_NO1"), refNo},
                   {QStringLiteral("TP_REF_NO2"), QString()},
                   {QStringLiteral("TP_REF_NO3"), QString()},
                   {QStringLiteral("TP_NAME"), QStringLiteral("Taxpayer ") + refNo}};
    std::map<QString, QString> f = {{QStringLiteral("TP_NONRESIDENT"), QStringLiteral("No")},
                                    {QStringLiteral("TP_GENDER"), QStringLiteral("1")},
                                    {QStringLiteral("TP_STATUS"), QStringLiteral("1")},
                                    {QStringLiteral("TP_TYPE_ASSESSMENT"), QStringLiteral("2")},
                                    {QStringLiteral("TP_ASSESSMENTON"), QStringLiteral("0")}};
    for (const auto& [k, v] : fields)
        f[k] = v;
    for (const auto& [k, v] : f)
        row.emplace_back(k, v);
    db().insertRow(QStringLiteral("TAXP_PROFILE"), row);
}

void EngineTest::addSpouseOther(const QString& refNo, const QString& spouseRefNo)
{
    db().insertRow(QStringLiteral("TAXP_PROFILE_HW_OTHERS"),
                   {{QStringLiteral("TP_REF_NO"), refNo}, {QStringLiteral("TP_HW_REF_NO1"), spouseRefNo}});
}

void EngineTest::addEmployment(const QString& ya, const QString& refNo, const QString& statutoryIncome)
{
    db().insertWithNewKey(QStringLiteral("INCOME_EMPLOYMENT"), QStringLiteral("EI_KEY"),
                          {{QStringLiteral("EI_YA"), ya},
                           {QStringLiteral("EI_REF_NO"), refNo},
                           {QStringLiteral("EI_STATUTORY_INCOME"), statutoryIncome}});
}

qint64 EngineTest::addOtherSource(const QString& ya, const QString& refNo, const std::map<QString, QString>& fields)
{
    db::Row row = {{QStringLiteral("OS_YA"), ya}, {QStringLiteral("OS_REF_NO"), refNo}};
    for (const auto& [k, v] : fields)
        row.emplace_back(k, v);
    return db().insertWithNewKey(QStringLiteral("INCOME_OTHERSOURCE"), QStringLiteral("OS_KEY"), row);
}

void EngineTest::addInstalment(const QString& ya, const QString& refNo, const QString& total)
{
    db().insertWithNewKey(QStringLiteral("TAX_INSTALMENT"), QStringLiteral("IN_KEY"),
                          {{QStringLiteral("IN_YA"), ya},
                           {QStringLiteral("IN_REF_NO"), refNo},
                           {QStringLiteral("IN_GRAND_TOTAL"), total}});
}

void EngineTest::addRelief(qint64 key, int line, const QString& amount, int lineNo, const QString& note)
{
    db().insertRow(QStringLiteral("TAX_RELIEF"), {{QStringLiteral("TC_KEY"), key},
                                                  {QStringLiteral("TCC_KEY"), line},
                                                  {QStringLiteral("TCC_LINENO"), lineNo},
                                                  {QStringLiteral("TCC_NOTE"), note},
                                                  {QStringLiteral("TCC_AMOUNT"), amount}});
}

qint64 EngineTest::update(const QString& ya, const QString& refNo)
{
    computation::UpdateComputation(ctx(), ya, QStringLiteral("SG"), refNo, QStringLiteral("F-") + refNo,
                                   QStringLiteral("Taxpayer ") + refNo, QStringLiteral("IC-") + refNo);
    return keyOf(ya, refNo);
}

qint64 EngineTest::keyOf(const QString& ya, const QString& refNo)
{
    return db()
        .scalar(QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_YA = ? AND TC_REF_NO = ?"), {ya, refNo})
        .toLongLong();
}

QString EngineTest::stored(qint64 key, const QString& column)
{
    db::Recordset rs =
        db().query(QStringLiteral("SELECT %1 FROM TAX_COMPUTATION WHERE TC_KEY = ?").arg(column), {key});
    return rs.next() ? rs.text(column) : QStringLiteral("<no row>");
}

void EngineTest::setStored(qint64 key, const QString& column, const QVariant& value)
{
    db().updateRow(QStringLiteral("TAX_COMPUTATION"), {{column, value}}, {{QStringLiteral("TC_KEY"), key}});
}

std::unique_ptr<computation::Worksheet> EngineTest::load(qint64 key)
{
    auto ws = std::make_unique<computation::Worksheet>(ctx());
    ws->gComputationKey = QString::number(key);
    computation::LoadWorksheet(*ws);
    return ws;
}

}  // namespace engine_test
