// A partner's share of partnership income: the statement worked down from the adjusted income,
// the 70% ceiling of the Schedule 7A allowance, and the store with its recomputation on both
// database engines.

#include "EveryRight.h"
#include "TestText.h"
#include "StoreAnswers.h"
#include "engine_fixture.h"

#include "income/partnership/partnership_figures.h"
#include "income/partnership/partnership_store.h"
#include "platform/db/db.h"

#include <gtest/gtest.h>

using namespace partnership_income;

namespace {

Figures typed(const char* a1, const char* b, Box last = Box::B)
{
    Figures f;
    f.a1 = S(a1);
    Recalc(f, Box::A1);
    f.b = S(b);
    Recalc(f, last);
    return f;
}

}  // namespace

TEST(PartnershipFigures, StatementFollowsTheTypedBox)
{
    struct Case {
        const char* what;
        std::optional<Caps> caps;
        const char *a1, *b;
        const char *c, *d, *e, *f, *g, *h, *j;
    };
    const Case cases[] = {
        {"new record: D, F, H stay 0", std::nullopt, "1234.6", "100", "1,335", "0", "1,335", "0", "1,335", "0",
         "1,335"},
        {"stored allowances under their ceilings", Caps{S("300"), S("500"), S("100"), S("2010")}, "1,000", "0", "1,000",
         "300", "700", "490", "210", "100", "110"},
        {"D follows C down", Caps{S("2,000"), S("0"), S("0"), S("2010")}, "1,500", "0", "1,500", "1,500", "0", "0", "0",
         "0", "0"},
        {"F and H capped at the rounded 70% of E", Caps{S("0"), S("9,999"), S("9,999"), S("2010")}, "4", "0", "4", "0",
         "4", "3", "1", "3", "-2"},
        {"an allowance that is no number counts 0", Caps{S("x"), S("x"), S("0"), S("2010")}, "10", "0", "10", "0", "10",
         "0", "10", "0", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Figures f;
        f.a1 = S(c.a1);
        Recalc(f, Box::A1, c.caps);
        f.b = S(c.b);
        Recalc(f, Box::B, c.caps);
        EXPECT_EQ(f.c, S(c.c));
        EXPECT_EQ(f.d, S(c.d));
        EXPECT_EQ(f.e, S(c.e));
        EXPECT_EQ(f.f, S(c.f));
        EXPECT_EQ(f.g, S(c.g));
        EXPECT_EQ(f.h, S(c.h));
        EXPECT_EQ(f.j, S(c.j));
    }
}

// The list of the records takes its columns from the declaration of the record's columns, in
// the list's own order and widths: what the list window shows stays as it was, the partnership's
// file number after its letter D.
TEST(PartnershipList, HouseFourTheListShowsTheDeclaredColumnsInItsOwnOrder)
{
    struct Shown {
        const char* header;
        const char* column;
        int width;
        int alignment;
    };
    const Shown expected[] = {
        {"No.", "PN_KEY", 700, 0},
        {"OG/SG", "PN_PREFIX", 700, 0},
        {"Reference No.", "PN_REF_NO", 1500, 0},
        {"Y/A", "PN_YA", 700, 0},
        {"Name", "PN_NAME", 3000, 0},
        {"File No.", "PN_FILENO", 1500, 0},
        {"Source No.", "PS_SOURCE", 1000, 2},
        {"Business Type", "PS_TYPE", 2000, 0},
        {"Business Reg. No.", "PS_REG_NO", 1600, 0},
        {"P File No.", "PS_PFILENO", 1400, 0},
        {"Adj. Business Income", "PS_ADJ_INCOME", 1600, 1},
        {"Adj. Business Loss", "PS_ADJ_LOSS", 1600, 1},
        {"Balancing Charges", "PS_BAL_CHARGES", 1600, 1},
        {"Total ", "PS_TOTAL", 1400, 1},
        {"Capital Allowance", "PS_CA_BA", 1600, 1},
        {"Statutory Income (C-D)", "PS_STAT_INCOME", 1800, 1},
        {"Allowance Sch 7A", "PS_SCH_7A", 1600, 1},
        {"Statutory Income Sch 7A (E-F)", "PS_SCH_7A_STAT_INCOME", 2200, 1},
    };
    const income::ListSource& list = partnershipList();
    EXPECT_EQ(list.orderBy, S("PN_YA, PN_REF_NO, PS_SOURCE"));
    ASSERT_EQ(list.columns.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const income::ListColumn& c = list.columns[i];
        SCOPED_TRACE(expected[i].column);
        EXPECT_STREQ(c.header, expected[i].header);
        EXPECT_STREQ(c.column, expected[i].column);
        EXPECT_EQ(c.width, expected[i].width);
        EXPECT_EQ(c.alignment, expected[i].alignment);
        EXPECT_EQ(c.shown != nullptr, i == kSourceCell + 3);
    }
    EXPECT_EQ(list.columns[kSourceCell + 3].shown(S("12-34")), S("D12-34"));
    EXPECT_STREQ(list.columns[kPrefixCell].column, "PN_PREFIX");
    EXPECT_STREQ(list.columns[kRefCell].column, "PN_REF_NO");
    EXPECT_STREQ(list.columns[kYaCell].column, "PN_YA");
    EXPECT_STREQ(list.columns[kSourceCell].column, "PS_SOURCE");
}

TEST(PartnershipFigures, IncomeAndLossNeverBothAboveZero)
{
    Figures f = typed("5,000", "200");
    f.a2 = S("5,000");  // the same amount as the income: the income goes, not the loss
    Recalc(f, Box::A2);
    EXPECT_EQ(f.a1, S("0"));
    EXPECT_EQ(f.a2, S("5,000"));
    EXPECT_EQ(f.c, S("200"));  // the loss takes no part in the total
    f.a1 = S("300");
    Recalc(f, Box::A1);
    EXPECT_EQ(f.a2, S("0"));
    EXPECT_EQ(f.c, S("500"));

    f.b = S("");  // an emptied box is 0 at once
    Recalc(f, Box::B);
    EXPECT_EQ(f.b, S("0"));
    EXPECT_EQ(f.c, S("300"));
    f.b = S("12a");  // not a number yet: nothing moves
    Recalc(f, Box::B);
    EXPECT_EQ(f.c, S("300"));
}

TEST(PartnershipFigures, SaveCheck)
{
    struct Case {
        const char* what;
        const char *e, *f;
        Problem problem;
    };
    const Case cases[] = {
        {"F at the rounded limit it proposed itself (70% of 4 is 2.8, shown 3)", "4", "3", Problem::None},
        {"F above the rounded limit", "4", "4", Problem::Sch7aOverLimit},
        {"E of zero with F above zero", "0", "1", Problem::Sch7aOverLimit},
        {"F well inside", "10,000", "7,000", Problem::None},
        {"negative E", "-5", "0", Problem::NegativeStatutoryIncome},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Figures f;
        f.e = S(c.e);
        f.f = S(c.f);
        EXPECT_EQ(CheckFigures(f, S("2010")).problem, c.problem);
    }
    Figures f;
    f.e = S("4");
    f.f = S("4");
    EXPECT_TRUE(CheckFigures(f, S("2010")).message.endsWith(S("Statutory Income : 4\rMaximum amount = 3")));
}

namespace {

class PartnershipStore : public engine_test::BothEnginesTest {
protected:
    void addSource(const QString& refNo, const QString& ya, int sourceNo)
    {
        db().insertRow(QStringLiteral("TAXP_PARTNERSHIP"), {{QStringLiteral("PS_KEY"), refNo},
                                                             {QStringLiteral("PS_PREFIX"), S("SG")},
                                                             {QStringLiteral("PS_YA"), ya},
                                                             {QStringLiteral("PS_SOURCENO"), sourceNo},
                                                             {QStringLiteral("PS_FILE_NO2"), S("123")},
                                                             {QStringLiteral("PS_FILE_NO3"), S("45")},
                                                             {QStringLiteral("PS_TYPE"), S("Trading")},
                                                             {QStringLiteral("PS_COM_REG_NO"), S("REG-1")},
                                                             {QStringLiteral("PS_COM_NAME"), S("Kedai Maju")}});
    }
    Record record(const QString& refNo, int sourceNo, const char* a1)
    {
        Record r;
        r.ya = S("2010");
        r.prefix = S("SG");
        r.refNo = refNo;
        r.fileNo = S("F-") + refNo;
        r.name = S("Taxpayer ") + refNo;
        r.sourceNo = sourceNo;
        r.pFileNo = S("123-45");
        r.type = S("Trading");
        r.regNo = S("REG-1");
        r.figures = typed(a1, "0");
        return r;
    }
    qint64 rows() { return db().scalar(S("SELECT COUNT(*) FROM INCOME_PARTNERSHIP")).toLongLong(); }
};

}  // namespace

TEST_P(PartnershipStore, SaveEditDeleteAndTheComputationFollows)
{
    addProfile(S("1001"));
    addSource(S("1001"), S("2010"), 1);
    addSource(S("1001"), S("2010"), 2);
    ASSERT_EQ(SourceNumbers(db(), S("1001"), S("2010")), (QStringList{S("1"), S("2")}));
    ASSERT_EQ(FindSource(db(), S("1001"), S("2010"), 2)->fileNo, S("123-45"));

    const qint64 k1 = StoredOrThrow(SaveNewRecord(ctx(), record(S("1001"), 1, "5,000"), &allowAll));
    const qint64 k2 = StoredOrThrow(SaveNewRecord(ctx(), record(S("1001"), 2, "3,000"), &allowAll));
    EXPECT_EQ(k2, k1 + 1);
    const qint64 tc = keyOf(S("2010"), S("1001"));
    ASSERT_NE(tc, 0);
    EXPECT_EQ(stored(tc, S("TC_PARTNERSHIP")), S("8,000"));

    std::optional<Record> r = LoadRecord(db(), k1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->figures.a1, S("5,000"));
    EXPECT_EQ(r->figures.e, S("5,000"));
    EXPECT_EQ(r->sourceNo, 1);
    EXPECT_EQ(db().scalar(S("SELECT PS_EA_CF FROM INCOME_PARTNERSHIP WHERE PN_KEY = ?"), {k1}).toString(), S("0"));

    // A second record for the same source is refused and stores nothing.
    EXPECT_THROW(StoredOrThrow(SaveNewRecord(ctx(), record(S("1001"), 1, "1"), &allowAll)), Refused);
    EXPECT_EQ(rows(), 2);

    r->figures.a1 = S("1,000");
    Recalc(r->figures, Box::A1);
    StoredOrThrow(SaveRecord(ctx(), *r, &allowAll));
    EXPECT_EQ(LoadRecord(db(), k1)->figures.c, S("1,000"));
    EXPECT_EQ(stored(tc, S("TC_PARTNERSHIP")), S("4,000"));

    StoredOrThrow(DeleteRecord(ctx(), k2, &allowAll));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(stored(tc, S("TC_PARTNERSHIP")), S("1,000"));
}

TEST_P(PartnershipStore, RefusalsAndFailuresStoreNothing)
{
    addProfile(S("1001"));
    addSource(S("1001"), S("2010"), 1);
    const auto noRight = [](const QString&, const QString&, const QString&) { return false; };
    EXPECT_THROW(StoredOrThrow(SaveNewRecord(ctx(), record(S("1001"), 1, "5,000"), noRight)), Refused);

    Record bad = record(S("1001"), 1, "10");
    bad.figures.f = S("8");  // above 70% of 10
    EXPECT_THROW(StoredOrThrow(SaveNewRecord(ctx(), bad, &allowAll)), Refused);
    EXPECT_EQ(rows(), 0);

    // The recomputation fails half-way (the computation table is gone): the row goes too.
    const qint64 k = StoredOrThrow(SaveNewRecord(ctx(), record(S("1001"), 1, "5,000"), &allowAll));
    EXPECT_EQ(DeleteRecord(ctx(), k, noRight).kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(rows(), 1);
    db().execute(S("DROP TABLE TAX_COMPUTATION"));
    EXPECT_ANY_THROW((void)DeleteRecord(ctx(), k, &allowAll));
    EXPECT_EQ(rows(), 1);
}

MOVREL_ON_BOTH_ENGINES(PartnershipStore);
