// What the export windows read, on the embedded engine and on PostgreSQL: the taxpayer of a
// return by residence, the completion of a typed beginning, the tax agents, the instalments of
// the tax computation, and the CP30 window's partnership and partner list.

#include "TestEnvironment.h"
#include "form_export/export_lookups.h"
#include "form_export/export_road.h"
#include "platform/db.h"
#include "platform/schema.h"

#include <QDate>

#include <gtest/gtest.h>

#include <memory>

using namespace formexport;
using testing_support::Engine;

namespace {

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

class ExportLookups : public testing_support::IsolatedTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        if (GetParam() == Engine::PostgreSQL && !testing_support::testPgServer())
            GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
        open(main_, mainPg_, schema::DataSource::MovrelB, s("main.sqlite"));
        open(firm_, firmPg_, schema::DataSource::MovrelP, s("partnership.sqlite"));
    }
    void TearDown() override
    {
        main_.close();
        firm_.close();
        mainPg_.reset();
        firmPg_.reset();
        IsolatedTest::TearDown();
    }

    void open(db::Connection& c, std::unique_ptr<testing_support::PgScratchDatabase>& pg, schema::DataSource ds,
              const QString& file)
    {
        if (GetParam() == Engine::PostgreSQL) {
            pg = std::make_unique<testing_support::PgScratchDatabase>(*testing_support::testPgServer());
            c.open(pg->connectionText());
        } else {
            c.open(QStringLiteral("DRIVER={SQLite3};Database=%1;Timeout=5000").arg(path(file)));
        }
        schema::createDatabase(c, ds);
    }

    void addTaxpayer(const QString& ref1, const QString& ref2, const QString& name, const QString& nonResident)
    {
        main_.insertRow(s("TAXP_PROFILE"), {{s("TP_REF_NO_PREFIX"), s("SG")},
                                            {s("TP_REF_NO1"), ref1},
                                            {s("TP_REF_NO2"), ref2},
                                            {s("TP_REF_NO3"), QString()},
                                            {s("TP_NAME"), name},
                                            {s("TP_FILE_NO"), s("F-") + ref1},
                                            {s("TP_NONRESIDENT"), nonResident}});
    }

    std::unique_ptr<testing_support::PgScratchDatabase> mainPg_;
    std::unique_ptr<testing_support::PgScratchDatabase> firmPg_;
    db::Connection main_;
    db::Connection firm_;
};

}  // namespace

TEST_P(ExportLookups, TaxpayersByResidenceAndTypedBeginnings)
{
    addTaxpayer(s("12345678"), s("90"), s(" TAN AH KOW "), s("No"));
    addTaxpayer(s("12399000"), s("01"), s("JOHN SMITH"), s("Yes"));
    addTaxpayer(s("1_3%5000"), s("02"), s("ODD NUMBER"), s("No"));

    const auto resident = FindReturnTaxpayer(main_, s(" 1234567890 "), Residence::Resident);
    ASSERT_TRUE(resident);
    EXPECT_EQ(resident->name, s("TAN AH KOW"));
    EXPECT_EQ(resident->prefix, s("SG"));
    EXPECT_EQ(resident->fileNo, s("F-12345678"));
    EXPECT_FALSE(FindReturnTaxpayer(main_, s("1239900001"), Residence::Resident));
    EXPECT_TRUE(FindReturnTaxpayer(main_, s("1239900001"), Residence::NonResident));

    EXPECT_EQ(FirstTaxpayerStartingWith(main_, s("123"), Residence::Any)->refNo, s("1234567890"));
    EXPECT_EQ(FirstTaxpayerStartingWith(main_, s("123"), Residence::NonResident)->refNo, s("1239900001"));
    // "%" and "_" typed are matched as themselves, not as patterns.
    EXPECT_FALSE(FirstTaxpayerStartingWith(main_, s("1%"), Residence::Any));
    EXPECT_EQ(FirstTaxpayerStartingWith(main_, s("1_3%"), Residence::Any)->refNo, s("1_3%500002"));

    EXPECT_EQ(FirstYearStartingWith(main_, s("20")), s("2001"));
    EXPECT_FALSE(FirstYearStartingWith(main_, s("19")));
    EXPECT_TRUE(YearStored(main_, s("2009")));
    EXPECT_FALSE(YearStored(main_, s("1999")));
}

TEST_P(ExportLookups, TaxAgentsAndInstalments)
{
    main_.insertRow(s("TAXA_PROFILE"),
                    {{s("TA_KEY"), 2}, {s("TA_CO_NAME"), s("AUDIT TWO")}, {s("TA_DEFAULT"), s("1")}});
    main_.insertRow(s("TAXA_PROFILE"),
                    {{s("TA_KEY"), 1}, {s("TA_CO_NAME"), s("AUDIT ONE")}, {s("TA_DEFAULT"), s("0")}});
    const std::vector<TaxAgent> agents = TaxAgents(main_);
    ASSERT_EQ(agents.size(), 2u);
    EXPECT_EQ(agents[0].name, s("AUDIT ONE"));
    EXPECT_TRUE(agents[1].isDefault);
    EXPECT_EQ(agents[1].key, s("2"));

    auto computation = [&](const QString& ref, const QVariant& self, const QVariant& hw) {
        main_.insertRow(s("TAX_COMPUTATION"), {{s("TC_KEY"), main_.nextKey(s("TAX_COMPUTATION"), s("TC_KEY"))},
                                               {s("TC_REF_NO"), ref},
                                               {s("TC_YA"), s("2006")},
                                               {s("TC_INSTALLMENT_PAYMENT_SELF"), self},
                                               {s("TC_INSTALLMENT_PAYMENT_HW"), hw}});
    };
    computation(s("A"), s("0.00"), db::Null());
    computation(s("B"), s("1,200.00"), s(""));
    computation(s("C"), s("-100"), s("100"));
    EXPECT_EQ(CheckInstalments(main_, s("A"), s("2006")), Instalments::Zero);
    EXPECT_EQ(CheckInstalments(main_, s("B"), s("2006")), Instalments::Paid);
    EXPECT_EQ(CheckInstalments(main_, s("C"), s("2006")), Instalments::Zero);
    EXPECT_EQ(CheckInstalments(main_, s("A"), s("2007")), Instalments::NoComputation);
}

TEST_P(ExportLookups, PartnershipAndItsCP30Partners)
{
    firm_.insertRow(s("TAXP_PROFILE"), {{s("PT_KEY"), 5},
                                        {s("PT_REF_PREFIX"), s("D")},
                                        {s("PT_REF_NO"), s("ABC123")},
                                        {s("PT_FILE_NO"), s("F5")},
                                        {s("PT_NAME"), s("ALPHA TRADING")}});
    firm_.insertRow(s("PARTNERSHIP_INCOME"), {{s("P_KEY"), 9}, {s("P_REF_NO"), s("ABC123")}, {s("P_YA"), s("2009")}});
    auto partner = [&](int key, const QString& name, const QVariant& appointed) {
        firm_.insertRow(s("TAXP_PARTNERS"), {{s("PT_KEY"), 5},
                                             {s("PN_KEY"), key},
                                             {s("PN_PREFIX"), s("SG")},
                                             {s("PN_REF_NO"), QStringLiteral("R%1").arg(key)},
                                             {s("PN_NAME"), name},
                                             {s("PN_SHARE"), s("50")},
                                             {s("PN_DATE_APPOINTNENT"), appointed}});
    };
    partner(2, s("SECOND"), QDate(2009, 3, 15));
    partner(1, s("FIRST"), QVariant());
    for (int key : {2, 1, 7})  // partner 7 is not one of the partnership's
        firm_.insertRow(s("CP30"), {{s("P_KEY"), 9}, {s("CP_KEY"), key}});

    EXPECT_EQ(FindPartnership(firm_, s(" ABC123 "))->name, s("ALPHA TRADING"));
    EXPECT_EQ(FirstPartnershipStartingWith(firm_, s("AB")), s("ABC123"));
    EXPECT_EQ(PartnershipIncomeKey(firm_, s("ABC123"), s("2009")), 9);
    EXPECT_EQ(PartnershipIncomeKey(firm_, s("ABC123"), s("2010")), 0);

    const std::vector<QStringList> rows = CP30PartnerRows(firm_, 9, s("ABC123"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 16);
    EXPECT_EQ(rows[0][0], s("1"));
    EXPECT_EQ(rows[0][3], s("FIRST"));
    EXPECT_EQ(rows[0][8], QString());
    EXPECT_EQ(rows[1][2], s("R2"));
    EXPECT_EQ(rows[1][8], s("15 Mar 2009"));
    EXPECT_TRUE(CP30PartnerRows(firm_, 9, s("NOSUCH")).empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportLookups, MOVREL_ENGINES);
