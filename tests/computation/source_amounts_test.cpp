// A stored amount of an income source that cannot be read ("abc", "1e5") is named by its table,
// its row's key and its column, and no computation is stored from the source; the readable rows
// are never taken as nothing. Every kind of income source, on both engines.

#include "TestText.h"
#include "engine_fixture.h"
#include "statutory_fixture.h"

#include "computation/dialog_models/income_dialogs.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/source_amounts.h"
#include "computation/dialog_models/source_views.h"
#include "computation/save/recompute.h"
#include "platform/amount.h"
#include "platform/db/db.h"

#include <cstring>
#include <optional>
#include <vector>

namespace source_amounts_test {

using namespace engine_test;

// The figures of YA 2009, worked by hand: the self relief of 8,000 and the scale of YA 2009 (the
// Inland Revenue Board's "Income Tax Rates For Resident Individuals", YA 2009: 475 on the first
// 35,000, 7 % on 20,001 to 35,000, 12 % on 35,001 to 50,000, 19 % on 50,001 to 70,000), the rebate
// of 400 for a chargeable income not exceeding 35,000 (s.6A(2)).
class UnreadableSourceAmounts : public BothEnginesTest {
protected:
    const QString ya = S("2009");

    qint64 count(const QString& ref)
    {
        return db().scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_REF_NO = ?"), {ref}).toLongLong();
    }
    // The creation of the computation is refused, naming the amount; nothing is stored.
    void expectRefused(const QString& ref, const QString& named)
    {
        try {
            update(ya, ref);
            ADD_FAILURE() << "a computation was worked out from an unreadable amount";
        } catch (const computation::ComputationError& e) {
            EXPECT_TRUE(e.description().contains(named)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(S("not worked out"))) << e.description().toStdString();
        }
        EXPECT_EQ(count(ref), 0);
    }
    // A stored computation is not worked out again from the unreadable amount: it keeps what
    // it held, and says why.
    void expectKept(qint64 key, const QString& ref, const QString& named, const char* column, const char* held)
    {
        try {
            computation::RecalcComputation(ctx(), ya, S("SG"), ref);
            ADD_FAILURE() << "the recomputation went on";
        } catch (const computation::ComputationError& e) {
            EXPECT_TRUE(e.description().contains(named)) << e.description().toStdString();
        }
        EXPECT_EQ(stored(key, S(column)), S(held));
    }
    qint64 employmentKey(const QString& ref, const QString& amount)
    {
        return db()
            .scalar(S("SELECT EI_KEY FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ? AND EI_STATUTORY_INCOME = ?"),
                    {ref, amount})
            .toLongLong();
    }
};

// Employment rows of 30,000 and "abc": refused, the view shows the 30,000 and names the other
// row. With the other row 20,000: employment 50,000, chargeable 42,000, tax 1,525 + 7,000 x 12 %
// = 2,365.00. Set to "1e5" afterwards, the stored 50,000 stays.
TEST_P(UnreadableSourceAmounts, OwnFactsAnUnreadableEmploymentAmountIsNamedAndNothingIsStored)
{
    const QString ref = S("9101");
    addProfile(ref);
    addEmployment(ya, ref, S("30,000"));
    addEmployment(ya, ref, S("abc"));
    const qint64 bad = employmentKey(ref, S("abc"));
    const QString named = S("INCOME_EMPLOYMENT row EI_KEY %1: EI_STATUTORY_INCOME holds \"abc\"").arg(bad);
    expectRefused(ref, named);

    const computation::views::EmploymentList view = computation::views::employmentIncomeList(db(), ya, ref);
    EXPECT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.total, S("30,000"));
    EXPECT_TRUE(view.unreadable.contains(named)) << view.unreadable.toStdString();

    db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = '20,000' WHERE EI_KEY = ?"), {bad});
    const qint64 key = update(ya, ref);
    EXPECT_EQ(stored(key, S("TC_EMPLOYMENT_INCOME")), S("50,000"));
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("42,000"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("2,365.00"));
    EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S("2,365.00"));
    EXPECT_TRUE(computation::views::employmentIncomeList(db(), ya, ref).unreadable.isEmpty());

    db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = '1e5' WHERE EI_KEY = ?"), {bad});
    expectKept(key, ref, S("INCOME_EMPLOYMENT row EI_KEY %1: EI_STATUTORY_INCOME holds \"1e5\"").arg(bad),
               "TC_EMPLOYMENT_INCOME", "50,000");
}

// An other-source record whose interest is "1e5" beside an employment of 30,000: refused, and the
// other-source view names it. With the interest 10,000: aggregate 40,000, chargeable 32,000, income
// tax 475 + 12,000 x 7 % = 1,315.00, less the rebate of 400: 915.00 charged.
TEST_P(UnreadableSourceAmounts, OwnFactsAnUnreadableOtherSourceAmountIsNamedAndNothingIsStored)
{
    const QString ref = S("9102");
    addProfile(ref);
    addEmployment(ya, ref, S("30,000"));
    const qint64 os = addOtherSource(ya, ref, {{S("OS_INT_NET_INTEREST"), S("1e5")}, {S("OS_SEC4A"), S("0")}});
    expectRefused(ref, S("INCOME_OTHERSOURCE row OS_KEY %1: OS_INT_NET_INTEREST holds \"1e5\"").arg(os));

    db().execute(S("UPDATE INCOME_OTHERSOURCE SET OS_INT_NET_INTEREST = '10,000', OS_SEC4A = 'abc'"));
    const computation::views::OtherSourceView view =
        computation::views::otherSourceView(db(), ya, ref, S("Sec 4A Income"), QString());
    EXPECT_EQ(view.total, S("0"));
    EXPECT_TRUE(view.unreadable.contains(S("INCOME_OTHERSOURCE row OS_KEY %1: OS_SEC4A holds \"abc\"").arg(os)))
        << view.unreadable.toStdString();
    expectRefused(ref, S("OS_SEC4A holds \"abc\""));

    db().execute(S("UPDATE INCOME_OTHERSOURCE SET OS_SEC4A = '0'"));
    const qint64 key = update(ya, ref);
    EXPECT_EQ(stored(key, S("TC_INTEREST")), S("10,000"));
    EXPECT_EQ(stored(key, S("TC_AGGREGATE_INCOME")), S("40,000"));
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("32,000"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("1,315.00"));
    EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S("915.00"));
}

// Two business sources, adjusted incomes of 40,000 and "abc": refused. With the second 20,000:
// business income 60,000, chargeable 52,000, tax 3,325 + 2,000 x 19 % = 3,705.00.
TEST_P(UnreadableSourceAmounts, OwnFactsAnUnreadableBusinessAmountIsNamedAndNothingIsStored)
{
    const QString ref = S("9103");
    addProfile(ref);
    statutory_test::addBusinessSource(db(), ya, ref, S("1"), 1, S("Trading"));
    statutory_test::addBusinessSource(db(), ya, ref, S("1"), 2, S("Trading"));
    statutory_test::addAdjusted(db(), ya, ref, S("1-1"),
                                {{S("ADJ_INCOME_LOSS"), S("40,000")}, {S("ADJ_TOT_BS_IN"), S("40,000")}});
    const qint64 bad = statutory_test::addAdjusted(db(), ya, ref, S("1-2"),
                                                   {{S("ADJ_INCOME_LOSS"), S("abc")}, {S("ADJ_TOT_BS_IN"), S("20,000")}});
    expectRefused(ref, S("INCOME_ADJUSTED row ADJ_KEY %1: ADJ_INCOME_LOSS holds \"abc\"").arg(bad));

    db().execute(S("UPDATE INCOME_ADJUSTED SET ADJ_INCOME_LOSS = '20,000' WHERE ADJ_KEY = ?"), {bad});
    const qint64 key = update(ya, ref);
    EXPECT_EQ(stored(key, S("TC_BUSINESS")), S("60,000"));
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("52,000"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("3,705.00"));
}

// Shares of two partnerships, 10,000 and 20,000, the second with a dividend share of "abc":
// refused. With the dividend share 0: partnership income 30,000, chargeable 22,000, income tax
// 475 + 2,000 x 7 % = 615.00, less the rebate of 400: 215.00 charged.
TEST_P(UnreadableSourceAmounts, OwnFactsAnUnreadablePartnershipAmountIsNamedAndNothingIsStored)
{
    const QString ref = S("9104");
    addProfile(ref);
    statutory_test::addPartnership(db(), ya, ref, 2, {{S("PS_TOTAL"), S("10,000")}});
    const qint64 bad =
        statutory_test::addPartnership(db(), ya, ref, 3, {{S("PS_TOTAL"), S("20,000")}, {S("PS_DIVIDEND"), S("abc")}});
    expectRefused(ref, S("INCOME_PARTNERSHIP row PN_KEY %1: PS_DIVIDEND holds \"abc\"").arg(bad));

    db().execute(S("UPDATE INCOME_PARTNERSHIP SET PS_DIVIDEND = '0' WHERE PN_KEY = ?"), {bad});
    const qint64 key = update(ya, ref);
    EXPECT_EQ(stored(key, S("TC_PARTNERSHIP")), S("30,000"));
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("22,000"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("615.00"));
    EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S("215.00"));
}

// The computation and the worksheet's view of the employment records add the statutory
// employment income up alike, whatever the stored texts: where the computation is worked out its
// employment income is the view's total, and where one amount cannot be read both name the same
// row and column, the view beside the readable rows' total.
TEST_P(UnreadableSourceAmounts, HouseFourTheComputationAndTheEmploymentViewAddTheSalaryUpAlike)
{
    struct Case {
        const char* what;
        std::optional<QString> second;  // none: NULL
        QString total;                  // the view's total
        bool refused;
    };
    const std::vector<Case> cases = {
        {"a letter", S("abc"), S("30,000"), true},
        {"an exponent", S("1e5"), S("30,000"), true},
        {"a blank amount", S("  "), S("30,000"), false},
        {"no amount", std::nullopt, S("30,000"), false},
        {"cents and blanks", S(" 7,499.40 "), S("37,499"), false},
        {"a negative amount", S("-5,000"), S("25,000"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ref = S("93%1").arg(++n);
        addProfile(ref);
        addEmployment(ya, ref, S("30,000"));
        addEmployment(ya, ref, S("0"));
        const qint64 second = employmentKey(ref, S("0"));
        db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = ? WHERE EI_KEY = ?"),
                     {c.second ? QVariant(*c.second) : db::Null(), second});

        const computation::views::EmploymentList view = computation::views::employmentIncomeList(db(), ya, ref);
        EXPECT_EQ(view.rows.size(), 2u);
        EXPECT_EQ(view.total, c.total);
        try {
            const qint64 key = update(ya, ref);
            EXPECT_FALSE(c.refused) << "worked out from an amount the view could not read";
            EXPECT_TRUE(view.unreadable.isEmpty()) << view.unreadable.toStdString();
            EXPECT_EQ(stored(key, S("TC_EMPLOYMENT_INCOME")), view.total);
        } catch (const computation::ComputationError& e) {
            EXPECT_TRUE(c.refused) << e.description().toStdString();
            EXPECT_FALSE(view.unreadable.isEmpty());
            EXPECT_TRUE(e.description().contains(view.unreadable))
                << e.description().toStdString() << "\nthe view: " << view.unreadable.toStdString();
        }
    }
}

// The computation and the worksheet's view of the rents and royalties add the statutory rental and
// royalty income up alike: a rent of 12,000 beside a royalty of 3,000 is 15,000 in both, a blank or
// missing royalty is none (the rent alone reaches the computation), and a royalty that cannot be
// read is named by both, the view beside the rent.
TEST_P(UnreadableSourceAmounts, HouseFourTheComputationAndTheRentalViewAddTheRentsAndRoyaltiesUpAlike)
{
    struct Case {
        const char* what;
        std::optional<QString> royalty;  // none: NULL
        QString total;                   // the view's total
        bool refused;
    };
    const std::vector<Case> cases = {
        {"a royalty", S("3,000"), S("15,000.00"), false},    {"a letter", S("abc"), S("12,000.00"), true},
        {"an exponent", S("1e5"), S("12,000.00"), true},     {"a blank royalty", S("  "), S("12,000.00"), false},
        {"no royalty", std::nullopt, S("12,000.00"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ref = S("94%1").arg(++n);
        addProfile(ref);
        addEmployment(ya, ref, S("30,000"));
        const qint64 os = addOtherSource(ya, ref, {{S("OS_RT_RENTAL_BF"), S("12,000")}});
        db().execute(S("UPDATE INCOME_OTHERSOURCE SET OS_RY_GROSS_ROYALTY = ? WHERE OS_KEY = ?"),
                     {c.royalty ? QVariant(*c.royalty) : db::Null(), os});

        const computation::views::RentalView view = computation::views::rentalIncome(db(), ya, ref, QString(), false);
        EXPECT_EQ(view.total, c.total);
        try {
            const qint64 key = update(ya, ref);
            EXPECT_FALSE(c.refused) << "worked out from an amount the view could not read";
            EXPECT_TRUE(view.unreadable.isEmpty()) << view.unreadable.toStdString();
            EXPECT_EQ(amount::parse(stored(key, S("TC_RENTAL_ROYALTY"))), amount::parse(view.total));
        } catch (const computation::ComputationError& e) {
            EXPECT_TRUE(c.refused) << e.description().toStdString();
            EXPECT_TRUE(view.unreadable.contains(S("INCOME_OTHERSOURCE row OS_KEY %1: OS_RY_GROSS_ROYALTY").arg(os)))
                << view.unreadable.toStdString();
            EXPECT_TRUE(e.description().contains(view.unreadable))
                << e.description().toStdString() << "\nthe view: " << view.unreadable.toStdString();
        }
    }
}

// The computation and the worksheet's view of the partnership sources add the statutory
// partnership income up alike: shares of 10,000 and of the second record's total, where the
// computation is worked out its partnership income is the view's total; where the second total
// cannot be read the computation is not worked out again and the worksheet the view is opened on
// is not loaded, both naming the same row and column, so that the view never shows a figure the
// computation refused.
TEST_P(UnreadableSourceAmounts, HouseFourTheComputationAndThePartnershipViewAddTheSharesUpAlike)
{
    struct Case {
        const char* what;
        std::optional<QString> second;  // none: NULL
        QString total;                  // the figure both give; none where refused
    };
    const std::vector<Case> cases = {
        {"a letter", S("abc"), QString()},
        {"an exponent", S("1e5"), QString()},
        {"a blank amount", S("  "), S("10,000")},
        {"no amount", std::nullopt, S("10,000")},
        {"a whole amount", S("20,000"), S("30,000")},
        {"thousands and blanks", S(" 5,000 "), S("15,000")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ref = S("94%1").arg(++n);
        addProfile(ref);
        statutory_test::addPartnership(db(), ya, ref, 2, {{S("PS_TOTAL"), S("10,000")}});
        const qint64 second = statutory_test::addPartnership(db(), ya, ref, 3, {{S("PS_TOTAL"), S("1,000")}});
        const qint64 key = update(ya, ref);
        db().execute(S("UPDATE INCOME_PARTNERSHIP SET PS_TOTAL = ? WHERE PN_KEY = ?"),
                     {c.second ? QVariant(*c.second) : db::Null(), second});
        const QString named =
            S("INCOME_PARTNERSHIP row PN_KEY %1: PS_TOTAL holds \"%2\"").arg(second).arg(c.second.value_or(QString()));
        if (c.total.isEmpty()) {
            expectKept(key, ref, named, "TC_PARTNERSHIP", "11,000");
            try {
                (void)load(key);
                ADD_FAILURE() << "a worksheet was loaded from an amount the computation could not read";
            } catch (const computation::ComputationError& e) {
                EXPECT_TRUE(e.description().contains(named)) << e.description().toStdString();
            }
            continue;
        }
        computation::RecalcComputation(ctx(), ya, S("SG"), ref);
        EXPECT_EQ(stored(key, S("TC_PARTNERSHIP")), c.total);
        const std::unique_ptr<computation::Worksheet> ws = load(key);
        const computation::PartnershipIncomeView view(*ws);
        EXPECT_EQ(view.rows.size(), 2u);
        EXPECT_EQ(view.total(), c.total);
    }
}

// The computation's set-off of the year's losses and the view of a company's loss-making sources
// add the company's adjusted losses up alike: where the computation is worked out again, its
// current-year business loss of the company is the view's losses added up; where one stored loss
// cannot be read, the computation is refused and both name the same row and column. Two sources
// of company 1, the first with a loss of 40,000, the second as each case stores it. (A blank
// stored figure of a business row stops the computation before any loss is added up.)
TEST_P(UnreadableSourceAmounts, HouseFourTheComputationAndTheLossViewAddACompanysLossUpAlike)
{
    struct Case {
        const char* what;
        QString second;
        std::vector<QStringList> sources;
        QString companyLoss;  // the computation's, once worked out again
        bool refused;
    };
    const QStringList first{S("1-1"), S("40,000")};
    const std::vector<Case> cases = {
        {"a letter", S("abc"), {first}, {}, true},
        {"an exponent", S("-1e5"), {first}, {}, true},
        {"a second loss in cents", S(" -5,000.40 "), {first, {S("1-2"), S("5,000")}}, S("45,000"), false},
        {"an income, which leaves the loss alone", S("7,000"), {first}, S("40,000"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ref = S("94%1").arg(++n);
        addProfile(ref);
        statutory_test::addBusinessSource(db(), ya, ref, S("1"), 1, S("Trading"));
        statutory_test::addBusinessSource(db(), ya, ref, S("1"), 2, S("Trading"));
        statutory_test::addAdjusted(db(), ya, ref, S("1-1"), {{S("ADJ_INCOME_LOSS"), S("-40,000")}});
        const qint64 second = statutory_test::addAdjusted(db(), ya, ref, S("1-2"), {{S("ADJ_INCOME_LOSS"), S("0")}});
        const qint64 key = update(ya, ref);
        const auto sheet = load(key);
        db().execute(S("UPDATE INCOME_ADJUSTED SET ADJ_INCOME_LOSS = ? WHERE ADJ_KEY = ?"), {c.second, second});

        const computation::AdjustedLossDialog view(*sheet, true, 0);
        EXPECT_EQ(view.lossSources, c.sources);
        try {
            computation::RecalcComputation(ctx(), ya, S("SG"), ref);
            EXPECT_FALSE(c.refused) << "worked out from a loss the view could not read";
            EXPECT_TRUE(view.unreadableLosses.isEmpty()) << view.unreadableLosses.toStdString();
            const auto again = load(key);
            const computation::AdjustedLossDialog after(*again, true, 0);
            EXPECT_EQ(after.text("txtCYBusinessLoss"), c.companyLoss);
            EXPECT_EQ(after.lossSources, view.lossSources);
        } catch (const computation::ComputationError& e) {
            EXPECT_TRUE(c.refused) << e.description().toStdString();
            EXPECT_EQ(view.unreadableLosses,
                      S("INCOME_ADJUSTED row ADJ_KEY %1: ADJ_INCOME_LOSS holds \"%2\", which is not an amount")
                          .arg(second)
                          .arg(c.second));
            EXPECT_TRUE(e.description().contains(view.unreadableLosses))
                << e.description().toStdString() << "\nthe view: " << view.unreadableLosses.toStdString();
        }
    }
}

// What each stored text of an amount column reads as, worked out by hand: a NULL, an empty and a
// blank text none; "1,234.50", "-7" and 12,345,678,901.25 (beyond 32 bits) their amounts; "abc"
// and "1e5" none, each named with the row's key; a whole number of a column of numbers (the key)
// its value. A column the row lacks, and a row past the last, fail as reading them by name does.
TEST_P(UnreadableSourceAmounts, ServerSpeedEachStoredAmountReadsAsItsTextReadsIt)
{
    const QString ref = S("9107");
    const qint64 os = addOtherSource(ya, ref,
                                     {{S("OS_DV_STAT_INCOME"), S("")},
                                      {S("OS_RT_RENTAL_BF"), S("   ")},
                                      {S("OS_INT_NET_INTEREST"), S("1,234.50")},
                                      {S("OS_RY_GROSS_ROYALTY"), S("-7")},
                                      {S("OS_SEC4A"), S("12,345,678,901.25")},
                                      {S("OS_PENSION_AND_ETC"), S("abc")},
                                      {S("OS_OTHER_GAINS_TOTAL"), S("1e5")}});
    db::Recordset rs = db().query(computation::loading::kOtherSourceOfYear, {ya, ref});
    ASSERT_TRUE(rs.next());
    struct Case {
        const char* column;
        std::optional<double> amount;
    };
    const Case cases[] = {
        {"OS_DV_TAX_DEDUCTION", std::nullopt},  // never written: NULL
        {"OS_DV_STAT_INCOME", std::nullopt},
        {"OS_RT_RENTAL_BF", std::nullopt},
        {"OS_INT_NET_INTEREST", 1234.5},
        {"OS_RY_GROSS_ROYALTY", -7.0},
        {"OS_SEC4A", 12345678901.25},
        {"OS_PENSION_AND_ETC", std::nullopt},
        {"OS_OTHER_GAINS_TOTAL", std::nullopt},
        {"OS_KEY", static_cast<double>(os)},
    };
    computation::SourceAmounts amounts;
    for (const Case& c : cases)
        EXPECT_EQ(amounts.read(rs, computation::kOtherSourceTable, c.column), c.amount) << c.column;
    EXPECT_EQ(amounts.notice(),
              S("INCOME_OTHERSOURCE row OS_KEY %1: OS_PENSION_AND_ETC holds \"abc\", which is not an amount\n"
                "INCOME_OTHERSOURCE row OS_KEY %1: OS_OTHER_GAINS_TOTAL holds \"1e5\", which is not an amount")
                  .arg(os));
    EXPECT_THROW((void)amounts.read(rs, computation::kOtherSourceTable, "OS_NO_SUCH_AMOUNT"), db::DbError);
    EXPECT_FALSE(rs.next());
    EXPECT_THROW((void)amounts.read(rs, computation::kOtherSourceTable, "OS_SEC4A"), db::DbError);
}

// A column is found once for every set of rows that shares a list of names, and found again for
// rows of another shape: the same literal names another place in each of three statements read
// in turns, in a copy of the rows, through a name at another address, and through a buffer whose
// text changed after it was looked up; a column the rows lack fails every time it is asked for.
TEST_P(UnreadableSourceAmounts, ServerSpeedAColumnFoundOnceIsFoundAgainInRowsOfEveryShape)
{
    const QString ref = S("9108");
    const qint64 os = addOtherSource(ya, ref, {{S("OS_SEC4A"), S("12,345.00")}, {S("OS_PENSION_AND_ETC"), S("7.50")}});
    const QString where = S(" FROM INCOME_OTHERSOURCE WHERE OS_YA = ? AND OS_REF_NO = ?");
    db::Recordset first = db().query(S("SELECT OS_SEC4A, OS_KEY, OS_PENSION_AND_ETC") + where, {ya, ref});
    db::Recordset second = db().query(S("SELECT OS_PENSION_AND_ETC, OS_SEC4A, OS_KEY") + where, {ya, ref});
    db::Recordset whole = db().query(computation::loading::kOtherSourceOfYear, {ya, ref});
    for (db::Recordset* rs : {&first, &second, &whole})
        ASSERT_TRUE(rs->next());
    db::Recordset copy = second;
    static const char* const sec4a = "OS_SEC4A";
    static const char* const pension = "OS_PENSION_AND_ETC";
    char buffer[] = "OS_SEC4A";
    for (int round = 0; round < 3; ++round) {
        for (const db::Recordset* rs : {&first, &second, &whole, &copy}) {
            computation::SourceAmounts amounts;
            EXPECT_EQ(amounts.read(*rs, computation::kOtherSourceTable, sec4a), 12345.0) << round;
            EXPECT_EQ(amounts.read(*rs, computation::kOtherSourceTable, pension), 7.5) << round;
            EXPECT_EQ(computation::loading::amountOf(*rs, "OS_KEY"), static_cast<double>(os)) << round;
            EXPECT_EQ(rs->columnNames().at(computation::loading::columnOf(*rs, buffer)).toUpper(), S("OS_SEC4A"));
            EXPECT_TRUE(amounts.allRead());
        }
        EXPECT_THROW((void)computation::loading::columnOf(first, "OS_NO_SUCH_AMOUNT"), db::DbError) << round;
    }
    // The same buffer holding another name.
    std::strcpy(buffer, "OS_KEY");
    for (const db::Recordset* rs : {&first, &second, &whole, &copy})
        EXPECT_EQ(rs->columnNames().at(computation::loading::columnOf(*rs, buffer)).toUpper(), S("OS_KEY"));
}

MOVREL_ON_BOTH_ENGINES(UnreadableSourceAmounts);

}  // namespace source_amounts_test
