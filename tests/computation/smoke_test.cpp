#include "engine_fixture.h"

using namespace engine_test;

TEST_F(EngineTest, Smoke)
{
    addProfile(QStringLiteral("123"));
    addEmployment(QStringLiteral("2010"), QStringLiteral("123"), QStringLiteral("60,000"));
    const qint64 key = update(QStringLiteral("2010"), QStringLiteral("123"));
    for (const char* c : {"TC_EMPLOYMENT_INCOME", "TC_AGGREGATE_INCOME", "TC_TOTAL_INCOME_1", "TC_TOTAL_INCOME_2", "TC_RELIEF", "TC_CHARGEABLE_INCOME", "TC_TAX_FIRST_INCOME", "TC_TAX_FIRST_TAX", "TC_TAX_BALANCE_INCOME", "TC_TAX_BALANCE_TAX", "TC_TOTAL_INCOME_TAX", "TC_REBATES", "TC_INCOME_TAX_CHARGED", "TC_TAX_PAYABLE", "TC_BALANCE_TAX_PAYABLE"})
        std::cout << c << " = " << stored(key, QLatin1String(c)).toStdString() << "\n";
}
