// The link to partnership: a partner's CP30 figures carried into his own partnership sources,
// opening balances and partnership income, on both engines of the main database.

#include "TestText.h"
#include "engine_fixture.h"
#include "golden.h"
#include "partnership_facts.h"

#include "YearEndAnswered.h"
#include "yearend/yearend.h"
#include "computation/ComputationContext.h"
#include "computation/dialog_models/allowance_dialogs.h"
#include "computation/dialog_models/income_dialogs.h"
#include "computation/engine/Worksheet.h"
#include "computation/linked_partnerships.h"
#include "computation/save/worksheet_save.h"
#include "income/opening_balance/opening_balance.h"
#include "income/partnership/partnership_store.h"
#include "partnership/cp30/partners_carry.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "platform/db/store_answer.h"

#include <gtest/gtest.h>

using namespace partnership;
using schema::DataSource;

namespace {

TEST(LinkIncomeRow, FiguresFromTheCP30Statement)
{
    struct Case {
        const char* what;
        const char *adj, *bc, *ba;
        double caBroughtForward;
        const char *adjIncome, *adjLoss, *total, *statutory, *caBf, *caAvailable, *utilised, *caCf;
    };
    const Case cases[] = {
        {"profit, 1,500 carried from last year", "10,000", "2,000", "3,000", 4500, "10,000", "0", "12,000", "9,000",
         "4500", "4500", "4500", "0"},
        {"a loss smaller than the balancing charge", "-1,000", "3,000", "500", 0, "0", "1,000", "3,000", "2,500", "0",
         "0", "0", "0"},
        // The loss is set against the aggregate income (ITA 1967 s.44(2)); the balancing charge
        // less the allowance stays the source's statutory income (Sch. 3 paras 70 and 71).
        {"a loss larger than the balancing charge", "-5,000", "3,000", "500", 0, "0", "5,000", "3,000", "2,500", "0",
         "0", "0", "0"},
        {"no income and no loss", "0", "700", "200", 0, "0", "0", "700", "500", "0", "0", "0", "0"},
        {"allowance beyond the adjusted income is carried", "1,000", "0", "0", 1800.5, "1,000", "0", "1,000", "1,000",
         "1800.5", "1800.5", "1000", "801"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CP30Figures f;
        f.adjustedIncomeLoss = S(c.adj);
        f.balancingCharge = S(c.bc);
        f.balancingAllowance = S(c.ba);
        f.allowance7A = S("0");
        f.exportAllowance = S("");
        BroughtForward bf;
        bf.capitalAllowance = c.caBroughtForward;
        std::map<QString, QString> got;
        for (const auto& [column, value] : IncomeAmounts(f, bf))
            got[column] = value;
        EXPECT_EQ(got[S("PS_ADJ_INCOME")], S(c.adjIncome));
        EXPECT_EQ(got[S("PS_ADJ_LOSS")], S(c.adjLoss));
        EXPECT_EQ(got[S("PS_TOTAL")], S(c.total));
        EXPECT_EQ(got[S("PS_STAT_INCOME")], S(c.statutory));
        EXPECT_EQ(got[S("PSCA_BAL_BF")], S(c.caBf));
        EXPECT_EQ(got[S("PSCA_CURR_BA")], S(c.caAvailable));
        EXPECT_EQ(got[S("PSCA_UTIL")], S(c.utilised));
        EXPECT_EQ(got[S("PS_CA_BA")], S(c.utilised));
        EXPECT_EQ(got[S("PSCA_BAL_CF")], S(c.caCf));
        // The statutory income after the allowances is a statutory income, not an allowance.
        EXPECT_EQ(got[S("PS_SCH_7A_STAT_INCOME")], S(c.statutory));
        EXPECT_EQ(got[S("PS_ESA")], S("0"));
    }
}

class PartnershipLink : public engine_test::BothEnginesTest {
protected:
    db::Connection& p() { return connection(DataSource::MovrelP); }

    LinkTaxpayer taxpayer(const QString& refNo = S("1001"))
    {
        LinkTaxpayer t;
        t.refNo = refNo;
        t.prefix = S("SG");
        t.fileNo = S("F-") + refNo;
        t.name = S("Taxpayer ") + refNo;
        t.ic = S("IC-") + refNo;
        return t;
    }

    // A partnership with a source in each year and its partners (reference number and share of
    // 100): by default two, 60/40, the taxpayer the first.
    void addFirm(const char* refNo, const char* name, const QStringList& years,
                 const std::vector<std::pair<QString, QString>>& partners = {{S("1001"), S("60")},
                                                                              {S("2002"), S("40")}})
    {
        PartnershipRecord r;
        r.profile.name = S(name);
        r.profile.refNo = S(refNo);
        r.profile.registerNo = S("REG-") + S(refNo).left(4);
        r.profile.apportionment = S("100");
        int n = 0;
        for (const QString& ya : years) {
            SourceRow s;
            s.no = QString::number(++n);
            s.year = ya;
            s.refNo = S(refNo);
            s.sourceNo = S("1");
            s.code = S("46100");
            s.type = S("Wholesale");
            s.regNo = r.profile.registerNo;
            s.name = S(name);
            r.sources.push_back(s);
        }
        int no = 0;
        for (const auto& [ref, share] : partners) {
            PartnerRow pr;
            pr.no = QString::number(++no);
            pr.name = S("Partner ") + pr.no;
            pr.prefix = S("SG");
            pr.refNo = ref;
            pr.share = share;
            r.partners.push_back(pr);
        }
        ASSERT_TRUE(InsertPartnership(p(), r));
    }

    // A Form P record of the partnership's own business of `income` in source 1, every other
    // figure 0.
    static formp::FormPRecord ownBusiness(const char* refNo, const char* ya, const char* income)
    {
        return partnership_facts::OwnBusinessFormP(S(refNo), S(ya), S(income));
    }

    // The partnership's Form P figures of a year; saving them writes the partners' CP30 rows.
    void addFormP(const char* refNo, const char* ya, const char* income, const char* allowance)
    {
        formp::FormPRecord r = ownBusiness(refNo, ya, income);
        r.business[0].balancingCharge = S("500");
        r.business[0].balancingAllowance = S(allowance);
        ASSERT_TRUE(formp::SaveNewFormP(p(), r));
    }

    void addOwnSource(const char* ya, int sourceNo, const char* company)
    {
        db().insertRow(S("TAXP_PARTNERSHIP"), {{S("PS_KEY"), S("1001")},
                                               {S("PS_PREFIX"), S("SG")},
                                               {S("PS_YA"), S(ya)},
                                               {S("PS_SOURCENO"), sourceNo},
                                               {S("PS_FILE_NO1"), S("D")},
                                               {S("PS_FILE_NO2"), S("99999999")},
                                               {S("PS_FILE_NO3"), S("01")},
                                               {S("PS_COM_NAME"), S(company)}});
    }

    // The Form P of a firm in YA 2010: its own business income of 10,000 and, with `otherIncome`,
    // a share of the income of partnership D5555555501.
    void firmP(const char* refNo, std::map<QString, QString> amounts, const char* otherIncome = nullptr)
    {
        formp::FormPRecord r;
        r.refNo = S(refNo);
        r.ya = S("2010");
        formp::BusinessLine b;
        b.type = S("Yes");
        b.pioneer = S("0");
        b.refNo = S(refNo);
        b.sourceNo = S("1");
        b.incomeLoss = S("10,000");
        b.benefitTotal = b.balancingCharge = b.balancingAllowance = b.allowance7A = b.exportAllowance = S("0");
        b.benefits.fill(S("0"));
        r.business = {b};
        if (otherIncome) {
            formp::BusinessLine o = b;
            o.type.clear();
            o.refNo = S("5555555501");
            o.incomeLoss = S(otherIncome);
            r.business.push_back(o);
        }
        r.amounts = std::move(amounts);
        ASSERT_TRUE(formp::SaveNewFormP(p(), r));
    }

    LinkOutcome link(const QString& refNo = S("1001"))
    {
        return LinkPartnership(ctx(), p(), taxpayer(refNo), taxpayer::PartnershipSourcesOfClient(p(), refNo, S("SG")),
                               taxpayer::RightCheck{});
    }

    // The taxpayer's rows in the tables the link writes, one column a line.
    QString dump()
    {
        struct Table {
            const char* name;
            const char* where;
            const char* order;
        };
        const Table tables[] = {
            {"TAXP_PARTNERSHIP", "PS_KEY = ?", "PS_YA, PS_SOURCENO"},
            {"OPENING_BALANCE", "OB_REF_NO = ?", "OB_YA"},
            {"OPENING_BALANCE_DE", "OB_KEY IN (SELECT OB_KEY FROM OPENING_BALANCE WHERE OB_REF_NO = ?)",
             "OB_KEY, OBD_ID, OBD_SOURCENO"},
            {"INCOME_PARTNERSHIP", "PN_REF_NO = ?", "PN_YA, PS_SOURCE"},
        };
        QString out;
        for (const Table& t : tables) {
            db::Recordset rs = db().query(
                S("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(S(t.name), S(t.where), S(t.order)), {S("1001")});
            out += S("== %1\n").arg(S(t.name));
            while (rs.next()) {
                for (int i = 0; i < rs.columnCount(); ++i) {
                    const QVariant v = rs.value(i);
                    out += rs.columnNames()[i].toUpper() + QLatin1Char('=') +
                           (v.isNull() ? S("<null>") : v.toString()) + QLatin1Char('\n');
                }
                out += S("--\n");
            }
        }
        db::Recordset tc = db().query(
            S("SELECT TC_YA, TC_PARTNERSHIP FROM TAX_COMPUTATION WHERE TC_REF_NO = ? ORDER BY TC_YA"), {S("1001")});
        out += S("== TAX_COMPUTATION\n");
        while (tc.next())
            out += tc.text(0) + S(" TC_PARTNERSHIP=") + tc.text(1) + QLatin1Char('\n');
        return out;
    }
    qint64 rows(const char* table) { return db().scalar(S("SELECT COUNT(*) FROM %1").arg(S(table))).toLongLong(); }

    // The amount of the opening-balance line of a kind (OBD_ID) of the taxpayer's year; "<none>"
    // without one.
    QString openingLine(const QString& refNo, const char* ya, int kind)
    {
        db::Recordset rs = db().query(S("SELECT D.OBD_AMOUNT FROM OPENING_BALANCE H, OPENING_BALANCE_DE D WHERE "
                                        "H.OB_KEY = D.OB_KEY AND H.OB_REF_NO = ? AND H.OB_YA = ? AND D.OBD_ID = ? "
                                        "ORDER BY H.OB_KEY, D.OBD_LINE"),
                                      {refNo, S(ya), kind});
        return rs.next() ? amount::formatWhole(amount::parse(rs.text(0))) : S("<none>");
    }
    QString incomeColumn(const QString& refNo, const char* ya, const char* column)
    {
        return db()
            .scalar(S("SELECT %1 FROM INCOME_PARTNERSHIP WHERE PN_REF_NO = ? AND PN_YA = ? ORDER BY PN_KEY")
                        .arg(S(column)),
                    {refNo, S(ya)})
            .toString();
    }
    QString computed(const QString& refNo, const char* ya, const char* column)
    {
        return stored(keyOf(S(ya), refNo), S(column));
    }
    // A column of an income row read as an amount, in whole ringgit.
    QString incomeAmount(const QString& refNo, const char* ya, const char* column)
    {
        return amount::formatWhole(amount::parse(incomeColumn(refNo, ya, column)));
    }
    // The claim and the balance carried forward of an incentive line of the stored computation.
    QString incentiveClaim(const QString& refNo, const char* ya, const QString& type)
    {
        db::Recordset rs =
            db().query(S("SELECT TIC_CLAIM, TIC_CF FROM TAX_INCENTIVE_CLAIM WHERE TC_KEY = ? AND TIC_TYPE = ?"),
                       {keyOf(S(ya), refNo), type});
        return rs.next() ? rs.text(0) + S(" / ") + rs.text(1) : S("<none>");
    }
    // The year end of the taxpayer's year with "Update Current Y/A to next year" alone: his
    // sources and the balances he carries forward.
    void yearEnd(const QString& refNo, const char* ya)
    {
        yearend::Request r;
        r.refNo = refNo;
        r.ya = S(ya);
        r.options.currentYear = true;
        r.allowed = [](const QString&, const QString&, const QString&) { return true; };
        boxes->queue(msgbox::vbYes);  // the next year's partnership sources are replaced
        boxes->queue(msgbox::vbYes);  // "Are you sure you want to update the current year ..."
        ASSERT_EQ(yearendtest::RunAnswered(ctx(), r).outcome, yearend::Outcome::Done);
    }
    // A partner, 50/50 with one other, of a partnership with a loss of 100,000 in YA 2006 and an
    // income of 200,000 in YA 2007, each with an allowance of the kind `figure` (20,000, then
    // 10,000), and his employment of 30,000 in YA 2007; linked, without the year end.
    void linkTwoYears(const QString& partner, const QByteArray& firm, QString formp::BusinessLine::*figure)
    {
        addProfile(partner);
        addFirm(firm.constData(), "Kongsi Dua", {S("2006"), S("2007")},
                {{partner, S("50")}, {partner + S("0"), S("50")}});
        addEmployment(S("2007"), partner, S("30,000"));
        formp::FormPRecord y2006 = ownBusiness(firm.constData(), "2006", "-100,000");
        y2006.business[0].*figure = S("20,000");
        ASSERT_TRUE(formp::SaveNewFormP(p(), y2006));
        formp::FormPRecord y2007 = ownBusiness(firm.constData(), "2007", "200,000");
        y2007.business[0].*figure = S("10,000");
        ASSERT_TRUE(formp::SaveNewFormP(p(), y2007));
        link(partner);
    }
};

TEST_P(PartnershipLink, CarriesTheCP30FiguresAndTwiceIsOnce)
{
    addProfile(S("1001"));
    addFirm("1234567801", "Lim & Tan Trading", {S("2010"), S("2011")});
    addFirm("7654321002", "Kedai Maju", {S("2010"), S("2011")});
    addFormP("1234567801", "2010", "10,000", "2,500");
    addFormP("1234567801", "2011", "-2,000", "1,000");
    addFormP("7654321002", "2011", "5,000", "0");
    addFormP("7654321002", "2012", "8,000", "0");  // no source of 2012 is listed
    // Sources of a year the link lists are replaced; those of other years stay.
    addOwnSource("2009", 1, "Kedai Maju");
    addOwnSource("2010", 5, "Stale source");

    const LinkOutcome first = link();
    EXPECT_EQ(first.transferred, 3);
    EXPECT_EQ(first.computedYears, (QStringList{S("2010"), S("2011")}));
    ASSERT_EQ(first.unlinked.size(), 1u);
    EXPECT_EQ(first.unlinked[0].partnership, S("D7654321002"));
    EXPECT_EQ(first.unlinked[0].ya, S("2012"));
    const QString once = dump();
    ExpectGolden(S("partnership_link.txt"), once);

    const LinkOutcome second = link();
    EXPECT_EQ(second.transferred, 3);
    EXPECT_EQ(dump(), once);
}

// The link's rows and the computations they change are stored together or not at all: a write
// that fails half-way, or a computation that cannot be worked out once every row is written,
// leaves the sources, the income rows and the computation as they were.
TEST_P(PartnershipLink, PartnerLinkWritesAndComputationsTogetherOrNotAtAll)
{
    addProfile(S("1001"));
    addFirm("1234567801", "Lim & Tan Trading", {S("2010")});
    addFormP("1234567801", "2010", "10,000", "2,500");
    addOwnSource("2010", 5, "Own source");
    const auto unchanged = [&] {
        EXPECT_EQ(rows("TAXP_PARTNERSHIP"), 1);
        EXPECT_EQ(db().scalar(S("SELECT PS_COM_NAME FROM TAXP_PARTNERSHIP")).toString(), S("Own source"));
        EXPECT_EQ(rows("INCOME_PARTNERSHIP"), 0);
        EXPECT_EQ(rows("OPENING_BALANCE"), 0);
    };

    db().execute(S("ALTER TABLE OPENING_BALANCE_DE RENAME TO OBDE_AWAY"));
    EXPECT_THROW(link(), db::DbError);
    unchanged();
    db().execute(S("ALTER TABLE OBDE_AWAY RENAME TO OPENING_BALANCE_DE"));

    // The computation's own table gone: the last step of the link fails.
    db().execute(S("ALTER TABLE TAX_COMPUTATION RENAME TO TC_AWAY"));
    EXPECT_THROW(link(), computation::ComputationError);
    db().execute(S("ALTER TABLE TC_AWAY RENAME TO TAX_COMPUTATION"));
    unchanged();
    EXPECT_EQ(rows("TAX_COMPUTATION"), 0);

    const LinkOutcome outcome = link();
    EXPECT_EQ(outcome.transferred, 1);
    EXPECT_EQ(rows("INCOME_PARTNERSHIP"), 1);
    // 60% of 10,000 and of the balancing charge of 500, less 60% of the allowance of 2,500.
    EXPECT_EQ(db().scalar(S("SELECT TC_PARTNERSHIP FROM TAX_COMPUTATION")).toString(), S("4,800"));
}

// What the partner's records cannot carry is named at linking, with where the user enters it:
// the credits of sections 132 and 133, and a share of another partnership whose statement names
// no reference number of that partnership. Two statements of a year that carry shares of the
// same other partnership are one income from it.
TEST_P(PartnershipLink, PartnerLinkNamesWhatItDoesNotCarry)
{
    addProfile(S("1001"));
    addFirm("1234567801", "Lim & Tan Trading", {S("2010")});
    addFirm("7654321002", "Kedai Maju", {S("2010")});
    firmP("1234567801", {{S("P_TAXDED_132"), S("201.00")}, {S("P_TAXDED_133"), S("100.00")}}, "5,000");
    firmP("7654321002", {}, "-1,000");

    const LinkOutcome first = link();
    EXPECT_EQ(first.transferred, 2);
    ASSERT_EQ(first.otherPartnerships.size(), 1u);
    EXPECT_EQ(first.otherPartnerships[0].partnership, S("D5555555501"));
    // 60% of 5,000 less 60% of a loss of 1,000 from the other partnership, through two firms.
    EXPECT_EQ(
        db().scalar(S("SELECT PS_ADJ_INCOME FROM INCOME_PARTNERSHIP WHERE PS_PFILENO = '55555555-01'")).toString(),
        S("2,400"));
    ASSERT_EQ(first.notCarried.size(), 2u);
    EXPECT_EQ(first.notCarried[0].what, S("Tax deducted under section 132"));
    EXPECT_EQ(first.notCarried[0].amount, S("120.60"));
    EXPECT_EQ(first.notCarried[1].amount, S("60.00"));
    EXPECT_FALSE(first.clean());
    const QString message = LinkMessage(first);
    EXPECT_TRUE(
        message.contains(S("D1234567801   Y/A 2010: Tax deducted under section 133 of 60.00; enter it in the "
                           "computation: tab \"Income Tax Payable\", \"Tax relief S133\", button \"Add\".")))
        << message.toStdString();
    EXPECT_TRUE(
        message.contains(S("Carried as income from the partnership its share comes from:\r   D5555555501   Y/A 2010")))
        << message.toStdString();

    // A statement edited to name no other partnership keeps its share out, and says so.
    p().execute(S("UPDATE CP30 SET CP_OP_REF_NO = '0' WHERE P_REF_NO = '7654321002'"));
    const LinkOutcome second = link();
    ASSERT_EQ(second.notCarried.size(), 3u);
    EXPECT_EQ(second.notCarried[2].partnership, S("D7654321002"));
    EXPECT_EQ(second.notCarried[2].amount, S("-600"));
    EXPECT_EQ(
        db().scalar(S("SELECT PS_ADJ_INCOME FROM INCOME_PARTNERSHIP WHERE PS_PFILENO = '55555555-01'")).toString(),
        S("3,000"));
    EXPECT_TRUE(second.takenOut.empty());

    // No statement gives him a share of the other partnership any more: the income the link
    // carried from it goes with its source, and the message says so. Income entered by hand for
    // a partnership outside the register stays.
    p().execute(S("UPDATE CP30 SET CP_OP_REF_NO = '0', CP_OP_DIV_INCOME_LOSS = '0'"));
    db().insertRow(S("INCOME_PARTNERSHIP"), {{S("PN_KEY"), 900},
                                             {S("PN_YA"), S("2010")},
                                             {S("PN_PREFIX"), S("SG")},
                                             {S("PN_REF_NO"), S("1001")},
                                             {S("PS_SOURCE"), 9},
                                             {S("PS_PFILENO"), S("88888888-01")},
                                             {S("PS_ADJ_INCOME"), S("1,000")},
                                             {S("PS_TOTAL"), S("1,000")},
                                             {S("PS_STAT_INCOME"), S("1,000")},
                                             {S("PS_SCH_7A_STAT_INCOME"), S("1,000")}});
    const LinkOutcome third = link();
    ASSERT_EQ(third.takenOut.size(), 1u);
    EXPECT_EQ(third.takenOut[0].partnership, S("D5555555501"));
    EXPECT_EQ(third.takenOut[0].ya, S("2010"));
    EXPECT_EQ(rows("INCOME_PARTNERSHIP"), 3);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM INCOME_PARTNERSHIP WHERE PS_PFILENO = '55555555-01'")).toLongLong(),
              0);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAXP_PARTNERSHIP WHERE PS_FILE_NO2 = '55555555'")).toLongLong(), 0);
    EXPECT_TRUE(LinkMessage(third).contains(
        S("Taken out (the statements no longer give him a share of it in the year):\r   D5555555501   Y/A 2010")))
        << LinkMessage(third).toStdString();
    // 60% of each firm's 10,000, and the 1,000 entered by hand.
    EXPECT_EQ(db().scalar(S("SELECT TC_PARTNERSHIP FROM TAX_COMPUTATION WHERE TC_YA = '2010'")).toString(),
              S("13,000"));
}

// A partnership that the partner's partnership lists among its sources (as the Form P needs for
// a line of its income) is a listed source of his: his share of it goes into that source. A
// source an earlier link made for it beside the listed one goes, its income with it, and is not
// reported as taken out: the share is carried.
// A non-resident partner's computation calls the section 132 row "Tax relief S130" and gives it
// no button: the link points him to that row, not to one he does not have.
TEST_P(PartnershipLink, ClerkDayANonResidentPartnerIsPointedToTheRowHeHas)
{
    addProfile(S("1001"), {{S("TP_NONRESIDENT"), S("Yes")}});
    addFirm("1234567801", "Lim & Tan Trading", {S("2010")});
    firmP("1234567801", {{S("P_TAXDED_132"), S("200.00")}, {S("P_TAXDED_133"), S("100.00")}});

    const QString message = LinkMessage(link());
    EXPECT_TRUE(
        message.contains(S("Tax deducted under section 132 of 120.00; enter it in the computation: tab "
                           "\"Income Tax Payable\", box \"Tax relief S130\".")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(S("Tax relief S132"))) << message.toStdString();
    EXPECT_TRUE(message.contains(S("\"Tax relief S133\", button \"Add\""))) << message.toStdString();
}

TEST_P(PartnershipLink, PartnerLinkCarriesAShareIntoTheSourceListedForIt)
{
    addProfile(S("1001"));
    addFirm("1234567801", "Lim & Tan Trading", {S("2010")});
    p().insertRow(S("TAXP_PSOURCE"),
                  {{S("PT_KEY"), p().scalar(S("SELECT PT_KEY FROM TAXP_PROFILE WHERE PT_REF_NO = '1234567801'"))},
                   {S("PS_KEY"), p().scalar(S("SELECT MAX(PS_KEY) + 1 FROM TAXP_PSOURCE"))},
                   {S("PS_YA"), S("2010")},
                   {S("PS_PREFIX"), S("D")},
                   {S("PS_REF_NO"), S("5555555501")},
                   {S("PS_SOURCENO"), 2},
                   {S("PS_CODE"), S("47190")},
                   {S("PS_TYPE"), S("Retail")},
                   {S("PS_COM_NAME"), S("Kongsi Lain")}});
    formp::FormPRecord r;
    r.refNo = S("1234567801");
    r.ya = S("2010");
    formp::BusinessLine b;
    b.type = S("Yes");
    b.pioneer = S("0");
    b.refNo = r.refNo;
    b.sourceNo = S("1");
    b.incomeLoss = S("10,000");
    b.benefitTotal = b.balancingCharge = b.balancingAllowance = b.allowance7A = b.exportAllowance = S("0");
    b.benefits.fill(S("0"));
    formp::BusinessLine o = b;
    o.type.clear();
    o.refNo = S("5555555501");
    o.sourceNo = S("2");
    o.incomeLoss = S("5,000");
    r.business = {b, o};
    ASSERT_TRUE(formp::SaveNewFormP(p(), r));
    // What an earlier link left: a source of its own for the other partnership, with his share.
    db().insertRow(S("TAXP_PARTNERSHIP"), {{S("PS_KEY"), S("1001")},
                                           {S("PS_PREFIX"), S("SG")},
                                           {S("PS_YA"), S("2010")},
                                           {S("PS_SOURCENO"), 3},
                                           {S("PS_FILE_NO1"), S("D")},
                                           {S("PS_FILE_NO2"), S("55555555")},
                                           {S("PS_FILE_NO3"), S("01")},
                                           {S("PS_COM_NAME"), S("D55555555-01")}});
    db().insertRow(S("INCOME_PARTNERSHIP"), {{S("PN_KEY"), 50},
                                             {S("PN_YA"), S("2010")},
                                             {S("PN_PREFIX"), S("SG")},
                                             {S("PN_REF_NO"), S("1001")},
                                             {S("PS_SOURCE"), 3},
                                             {S("PS_PFILENO"), S("55555555-01")},
                                             {S("PS_ADJ_INCOME"), S("3,000")},
                                             {S("PS_TOTAL"), S("3,000")},
                                             {S("PS_STAT_INCOME"), S("3,000")},
                                             {S("PS_SCH_7A_STAT_INCOME"), S("3,000")}});

    const LinkOutcome linked = link();
    ASSERT_EQ(linked.otherPartnerships.size(), 1u);
    EXPECT_TRUE(linked.takenOut.empty());
    EXPECT_EQ(rows("TAXP_PARTNERSHIP"), 2);
    db::Recordset other =
        db().query(S("SELECT PS_SOURCE, PS_ADJ_INCOME FROM INCOME_PARTNERSHIP WHERE PS_PFILENO = '55555555-01'"));
    ASSERT_TRUE(other.next());
    EXPECT_EQ(other.value(0).toLongLong(), 2);
    EXPECT_EQ(other.text(1), S("3,000"));
    EXPECT_FALSE(other.next());
    // 60% of 10,000 and of the other partnership's 5,000.
    EXPECT_EQ(db().scalar(S("SELECT TC_PARTNERSHIP FROM TAX_COMPUTATION")).toString(), S("9,000"));
}


// A partner's allowance that his share of the partnership's income does not absorb is carried
// forward to the next year, where his share of that year's allowance joins it. The link brings
// forward what the source's row of the year before carries forward as that year's computation
// leaves it, whether or not the year end has already carried it into the next year's opening
// balance. Linked again with the next year's figures, the link rewrites the year before in the
// same run and must not hand the next year the figures it has only begun to rewrite there (it
// brought forward the year's own share alone, 5,000, and overwrote the 10,000 the year end had
// carried). The same holds for the Schedule 7A and export allowances of the same table.
//
// Partnership of two partners, 50/50. Form P YA 2006: business loss 100,000 and an allowance of
// 20,000; YA 2007: income 200,000 and an allowance of 10,000. The partner's employment is
// 30,000 in each year.
//   YA 2006: his share is a loss of 50,000 and an allowance of 10,000 that nothing absorbs:
//   10,000 carried forward. The loss set against his employment leaves 20,000 to carry forward
//   (ITA 1967 s.43(2), s.44(2)).
//   YA 2007: his share is 100,000 with an allowance of 5,000: available 10,000 + 5,000 = 15,000.
//   An allowance not absorbed is carried forward to be set against his later income from the
//   partnership (capital allowances: ITA 1967 Sch. 3 para 75, IRB Public Ruling "Taxation of
//   Partnerships Part II - Computation and Allocation of Income", capital allowances; Schedule 7A:
//   ITA 1967 Sch. 7A; increased exports: Income Tax (Exemption) (No. 9) Order 2002, which Form P's
//   guidebook refers to for its items A6 and A7).
//   Capital allowance: statutory income 100,000 - 15,000 = 85,000. With the loss brought
//   forward, by the year end or by the link alone, chargeable income 30,000 + 85,000 - 20,000 -
//   8,000 = 87,000, tax 7,275 + 17,000 x 24% = 11,355.00.
//   The scale of YA 2007: IRB, "Income Tax Rates For Resident Individuals With Effect from Year of
//   Assessment 2002" (hasil.org.my): 7,275 on the first 70,000, the next 30,000 at 24% (14,475 on
//   100,000), the next 50,000 at 27%. The individual's relief 8,000 (ITA 1967 s.46(1)(a); IRB list
//   of reliefs, "Individual and dependent relatives 8,000", until YA 2009); no rebate above a
//   chargeable income of 35,000 (IRB, rebates of YA 2001 to 2008).
TEST_P(PartnershipLink, PartnersAllowanceFiguresCarriedIntoTheNextYear)
{
    struct Kind {
        const char* what;
        QString formp::BusinessLine::*figure;
        int line;                    // OBD_ID of its opening-balance line
        const char* broughtForward;  // the columns of the income row its computation stores
        const char* carriedForward;
    };
    const Kind kinds[] = {
        {"capital allowance", &formp::BusinessLine::balancingAllowance, 6, "PSCA_BAL_BF", "PSCA_BAL_CF"},
        {"Schedule 7A allowance", &formp::BusinessLine::allowance7A, 4, "PS_P7A_BF", "PS_P7A_CF"},
        {"export allowance", &formp::BusinessLine::exportAllowance, 9, "PS_EA_BF", "PS_EA_CF"},
    };
    int n = 0;
    for (const Kind& kind : kinds) {
        for (const bool withYearEnd : {true, false}) {
            ++n;
            SCOPED_TRACE(std::string(kind.what) + (withYearEnd ? ", with the year end" : ", without the year end"));
            const QString partner = QString::number(3000 + n);
            const QByteArray firm = QByteArray::number(4000000000LL + n);
            addProfile(partner);
            addProfile(QString::number(3500 + n));
            addFirm(firm.constData(), "Kongsi Dua", {S("2006"), S("2007")},
                    {{partner, S("50")}, {QString::number(3500 + n), S("50")}});
            addEmployment(S("2006"), partner, S("30,000"));
            addEmployment(S("2007"), partner, S("30,000"));

            formp::FormPRecord y2006 = ownBusiness(firm.constData(), "2006", "-100,000");
            y2006.business[0].*kind.figure = S("20,000");
            ASSERT_TRUE(formp::SaveNewFormP(p(), y2006));
            link(partner);
            // 2006: his 10,000 is carried forward whole, and 20,000 of his loss.
            EXPECT_EQ(amount::formatWhole(amount::parse(incomeColumn(partner, "2006", kind.carriedForward))),
                      S("10,000"));
            if (withYearEnd) {
                yearEnd(partner, "2006");
                EXPECT_EQ(openingLine(partner, "2007", kind.line), S("10,000"));
                EXPECT_EQ(openingLine(partner, "2007", 7), S("20,000"));
            }

            formp::FormPRecord y2007 = ownBusiness(firm.constData(), "2007", "200,000");
            y2007.business[0].*kind.figure = S("10,000");
            ASSERT_TRUE(formp::SaveNewFormP(p(), y2007));
            link(partner);
            EXPECT_EQ(openingLine(partner, "2007", kind.line), S("15,000"));
            EXPECT_EQ(amount::formatWhole(amount::parse(incomeColumn(partner, "2007", kind.broughtForward))),
                      S("15,000"));
            if (kind.line == 6) {
                EXPECT_EQ(incomeColumn(partner, "2007", "PSCA_UTIL"), S("15,000"));
                EXPECT_EQ(incomeColumn(partner, "2007", "PSCA_BAL_CF"), S("0"));
                EXPECT_EQ(computed(partner, "2007", "TC_PARTNERSHIP"), S("85,000"));
                EXPECT_EQ(openingLine(partner, "2007", 7), S("20,000"));
                EXPECT_EQ(computed(partner, "2007", "TC_CHARGEABLE_INCOME"), S("87,000"));
                EXPECT_EQ(computed(partner, "2007", "TC_TOTAL_INCOME_TAX"), S("11,355.00"));
            }
            // Linked once more on the same figures, nothing moves.
            link(partner);
            EXPECT_EQ(openingLine(partner, "2007", kind.line), S("15,000"));
        }
    }
}

// A year whose partnership gives the partner no allowance of its own still brings forward what
// the year before carries forward, also without the year end; once the year before carries
// nothing forward, the line the link wrote goes.
//   As above, YA 2006: 10,000 carried forward. YA 2007: income 200,000 and no allowance: the
//   line of YA 2007 is 10,000, statutory income 100,000 - 10,000 = 90,000 (ITA 1967 Sch. 3 para 75).
//   YA 2006 changed to an income of 100,000 with its allowance of 20,000: his share 50,000
//   absorbs his 10,000 (statutory income 40,000), nothing is carried forward, and YA 2007's
//   statutory income is his 100,000 whole.
TEST_P(PartnershipLink, PartnersAllowanceFiguresCarriedIntoAYearWithoutOne)
{
    addProfile(S("1001"));
    addFirm("4100000001", "Kongsi Dua", {S("2006"), S("2007")}, {{S("1001"), S("50")}, {S("2002"), S("50")}});
    formp::FormPRecord y2006 = ownBusiness("4100000001", "2006", "-100,000");
    y2006.business[0].balancingAllowance = S("20,000");
    ASSERT_TRUE(formp::SaveNewFormP(p(), y2006));
    ASSERT_TRUE(formp::SaveNewFormP(p(), ownBusiness("4100000001", "2007", "200,000")));
    link();
    EXPECT_EQ(openingLine(S("1001"), "2007", 6), S("10,000"));
    EXPECT_EQ(computed(S("1001"), "2007", "TC_PARTNERSHIP"), S("90,000"));

    formp::FormPRecord changed = *formp::LoadFormP(p(), formp::FormPKey(p(), S("4100000001"), S("2006")));
    changed.business[0].incomeLoss = S("100,000");
    ASSERT_TRUE(formp::SaveChangedFormP(p(), changed));
    link();
    EXPECT_EQ(computed(S("1001"), "2006", "TC_PARTNERSHIP"), S("40,000"));
    EXPECT_EQ(openingLine(S("1001"), "2007", 6), S("<none>"));
    EXPECT_EQ(computed(S("1001"), "2007", "TC_PARTNERSHIP"), S("100,000"));
}

// The year end of a year run after the next year was linked: it rebuilds the next year's opening
// balance from what the year carries forward, and keeps the next year's own share of each
// allowance, which the link put into the same lines. The next year's computation is then the one
// a link run after the year end gives.
//   As above: 50/50, Form P YA 2006 a loss of 100,000 and an allowance of 20,000, YA 2007 an
//   income of 200,000 and an allowance of 10,000; his employment 30,000 in each year. Linked for
//   both years at once, then the year end of YA 2006: it carries his 10,000 of the allowance and
//   20,000 of his loss forward; YA 2007 brings forward 10,000 + his own 5,000 = 15,000 (ITA 1967
//   Sch. 3 para 75; Sch. 7A; Income Tax (Exemption) (No. 9) Order 2002), within 70 % of 100,000:
//   statutory income 85,000, chargeable 30,000 + 85,000 - 20,000 - 8,000 = 87,000, tax 7,275 +
//   17,000 x 24% = 11,355.00 (scale of YA 2007 and relief 8,000 as above). Earlier the year end
//   left the line at 10,000: statutory income 90,000, chargeable 92,000, tax 12,555.00.
TEST_P(PartnershipLink, PartnersAllowanceFiguresCarriedByAYearEndAfterTheNextYearsLink)
{
    struct Kind {
        const char* what;
        QString formp::BusinessLine::*figure;
        int line;  // OBD_ID of its opening-balance line
    };
    const Kind kinds[] = {
        {"capital allowance", &formp::BusinessLine::balancingAllowance, 6},
        {"Schedule 7A allowance", &formp::BusinessLine::allowance7A, 4},
        {"export allowance", &formp::BusinessLine::exportAllowance, 9},
    };
    int n = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        ++n;
        const QString partner = QString::number(3700 + n);
        const QByteArray firm = QByteArray::number(4050000000LL + n);
        linkTwoYears(partner, firm, kind.figure);
        addEmployment(S("2006"), partner, S("30,000"));
        link(partner);
        EXPECT_EQ(openingLine(partner, "2007", kind.line), S("15,000"));
        EXPECT_EQ(openingLine(partner, "2007", 7), S("20,000"));
        EXPECT_EQ(computed(partner, "2007", "TC_CHARGEABLE_INCOME"), S("87,000"));

        boxes->queue(msgbox::vbYes);  // the opening balance the link wrote for 2007 is replaced
        yearEnd(partner, "2006");
        const auto expectLinked = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(openingLine(partner, "2007", kind.line), S("15,000"));
            EXPECT_EQ(openingLine(partner, "2007", 7), S("20,000"));
            EXPECT_EQ(computed(partner, "2007", "TC_PARTNERSHIP"), S("85,000"));
            EXPECT_EQ(computed(partner, "2007", "TC_CHARGEABLE_INCOME"), S("87,000"));
            EXPECT_EQ(computed(partner, "2007", "TC_TOTAL_INCOME_TAX"), S("11,355.00"));
        };
        expectLinked("after the year end");
        link(partner);
        expectLinked("linked again after the year end");
    }
}

// A balance the user brought forward himself on a partnership source's line, in a year the
// program holds no year before of (the partner's first year here), stays through the link: the
// link adds its share of the year's allowance to it, and linking again replaces that share alone.
//   Partnership of two partners, 50/50, YA 2007 only: income 200,000, an allowance of 10,000 of
//   the kind; the partner's employment 30,000, and 12,000 of the kind brought forward entered in
//   his opening balance of YA 2007. His share: income 100,000, allowance 5,000; brought forward
//   12,000 + 5,000 = 17,000 (ITA 1967 Sch. 3 para 75 for the capital allowance; Sch. 7A para 8
//   and the Income Tax (Exemption) (No. 9) Order 2002 for the other two, within 70 % of 100,000):
//   statutory income 83,000, chargeable 30,000 + 83,000 - 8,000 = 105,000, tax 14,475 + 5,000 x
//   27 % = 15,825.00. The link wrote the line as his share alone: 5,000, chargeable 117,000, tax
//   19,065.00. The allowance changed to 6,000: his 3,000 with his own 12,000, 15,000; statutory
//   income 85,000, chargeable 107,000, tax 14,475 + 7,000 x 27 % = 16,365.00.
//   The scale of YA 2007: IRB, "Income Tax Rates For Resident Individuals With Effect from Year of
//   Assessment 2002" (hasil.org.my): 14,475 on the first 100,000, the next 50,000 at 27 %; the
//   individual's relief 8,000 (ITA 1967 s.46(1)(a)); no rebate above a chargeable income of 35,000.
TEST_P(PartnershipLink, PartnersOwnBroughtForwardFiguresCarriedThroughTheLink)
{
    struct Kind {
        const char* what;
        QString formp::BusinessLine::*figure;
        int list;  // of the opening-balance window
        int line;  // OBD_ID of its line
    };
    const Kind kinds[] = {
        {"capital allowance", &formp::BusinessLine::balancingAllowance, 2, 6},
        {"Schedule 7A allowance", &formp::BusinessLine::allowance7A, 5, 4},
        {"export allowance", &formp::BusinessLine::exportAllowance, 9, 9},
    };
    int n = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        ++n;
        const QString partner = QString::number(3800 + n);
        const QByteArray firm = QByteArray::number(4060000000LL + n);
        addProfile(partner);
        addFirm(firm.constData(), "Kongsi Dua", {S("2007")}, {{partner, S("50")}, {partner + S("0"), S("50")}});
        addEmployment(S("2007"), partner, S("30,000"));
        opening_balance::Record own;
        own.prefix = S("SG");
        own.refNo = partner;
        own.ya = S("2007");
        own.list(kind.list).push_back({S("1"), QString(), S("12,000.00")});
        ASSERT_TRUE(opening_balance::SaveNew(ctx(), own, taxpayer::RightCheck{}));

        formp::FormPRecord y2007 = ownBusiness(firm.constData(), "2007", "200,000");
        y2007.business[0].*kind.figure = S("10,000");
        ASSERT_TRUE(formp::SaveNewFormP(p(), y2007));
        const auto expectLinked = [&](const char* line, const char* partnership, const char* chargeable,
                                      const char* tax) {
            EXPECT_EQ(openingLine(partner, "2007", kind.line), S(line));
            EXPECT_EQ(computed(partner, "2007", "TC_PARTNERSHIP"), S(partnership));
            EXPECT_EQ(computed(partner, "2007", "TC_CHARGEABLE_INCOME"), S(chargeable));
            EXPECT_EQ(computed(partner, "2007", "TC_TOTAL_INCOME_TAX"), S(tax));
        };
        for (const char* when : {"linked", "linked again"}) {
            SCOPED_TRACE(when);
            link(partner);
            expectLinked("17,000", "83,000", "105,000", "15,825.00");
        }

        formp::FormPRecord changed = *formp::LoadFormP(p(), formp::FormPKey(p(), S(firm.constData()), S("2007")));
        changed.business[0].*kind.figure = S("6,000");
        ASSERT_TRUE(formp::SaveChangedFormP(p(), changed));
        link(partner);
        expectLinked("15,000", "85,000", "107,000", "16,365.00");
    }
}

// A change of a partnership's figures after its partners were linked: the save finds the linked
// partners whose computations were made of other figures and asks whether to carry the change to
// them. Yes links them again in the same change of both databases; No stores the figures alone,
// names them, and each partner's computation says so until he is linked again.
//   Partnership of two partners, 50/50, YA 2007: income 200,000, capital allowance 7,500, then
//   10,000. Each partner: share 100,000, allowance 3,750: statutory income 96,250, chargeable
//   96,250 - 8,000 = 88,250, tax 7,275 + 18,250 x 24% = 11,655.00; after the change allowance
//   5,000: 95,000, chargeable 87,000, tax 7,275 + 17,000 x 24% = 11,355.00 (scale of YA 2007:
//   IRB, "Income Tax Rates For Resident Individuals With Effect from Year of Assessment 2002";
//   relief 8,000, ITA 1967 s.46(1)(a)).
TEST_P(PartnershipLink, PartnershipChangedAfterItsPartnersWereLinkedFiguresCarriedOrNamed)
{
    const QString a = S("6001"), b = S("6002");
    addProfile(a);
    addProfile(b);
    addFirm("6100000001", "Kongsi Baru", {S("2007")}, {{a, S("50")}, {b, S("50")}});
    formp::FormPRecord record = ownBusiness("6100000001", "2007", "200,000");
    record.business[0].balancingAllowance = S("7,500");
    const store::Answer added = formp::SaveNewFormP(p(), record);
    ASSERT_TRUE(added);
    record.key = added.key();
    link(a);
    link(b);
    for (const QString& partner : {a, b})
        EXPECT_EQ(computed(partner, "2007", "TC_TOTAL_INCOME_TAX"), S("11,655.00"));
    // Saved again unchanged: nobody is left behind and nobody is asked.
    PartnersOfChange partners;
    int asked = 0;
    const auto answer = [&asked](bool carry) {
        return [&asked, carry](const std::vector<LinkTaxpayer>&) {
            ++asked;
            return carry;
        };
    };
    ASSERT_TRUE(SaveFormPWithPartners(ctx(), p(), record, nullptr, nullptr, answer(true), {}, &partners));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(partners.differing.empty());

    // No: the figures are stored alone, both partners are named, and their computations say so.
    record.business[0].balancingAllowance = S("10,000");
    std::vector<LinkTaxpayer> behind;
    ASSERT_TRUE(SaveFormPWithPartners(
        ctx(), p(), record, nullptr, nullptr,
        [&](const std::vector<LinkTaxpayer>& who) {
            behind = who;
            return false;
        },
        {}, &partners));
    ASSERT_EQ(behind.size(), 2u);
    EXPECT_EQ(behind[0].refNo, a);
    EXPECT_EQ(behind[1].name, S("Taxpayer 6002"));
    ASSERT_EQ(partners.differing.size(), 2u);
    EXPECT_TRUE(partners.carried.empty());
    EXPECT_EQ(p().scalar(S("SELECT CP_B_BAL_ALLOWANCE FROM CP30 WHERE CP_REF_NO = ?"), {a}).toString(), S("5,000"));
    const QString message = PartnersMessage(partners);
    EXPECT_TRUE(message.contains(S("now differ from its figures, until each is linked again (A.17 Link to "
                                   "Partnership):\r   SG 6001   Taxpayer 6001\r   SG 6002   Taxpayer 6002")))
        << message.toStdString();
    for (const QString& partner : {a, b}) {
        EXPECT_EQ(computed(partner, "2007", "TC_TOTAL_INCOME_TAX"), S("11,655.00"));
        const auto changed = computation::PartnershipsChangedSinceLinked(db(), p(), partner, S("2007"));
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].partnership, S("D61000000-01"));
        EXPECT_EQ(changed[0].ya, S("2007"));
        EXPECT_TRUE(computation::ChangedSinceLinkedNotice(changed).startsWith(
            S("The partnership figures of D61000000-01 (Y/A 2007) have changed since they were linked")));
        // A later year's computation follows the allowances of this one: it is told too; an
        // earlier one is not.
        EXPECT_EQ(computation::PartnershipsChangedSinceLinked(db(), p(), partner, S("2008")), changed);
        EXPECT_TRUE(computation::PartnershipsChangedSinceLinked(db(), p(), partner, S("2006")).empty());
    }
    // Linked again, the partner follows the figures and his computation says nothing more.
    link(a);
    EXPECT_EQ(computed(a, "2007", "TC_TOTAL_INCOME_TAX"), S("11,355.00"));
    EXPECT_TRUE(computation::PartnershipsChangedSinceLinked(db(), p(), a, S("2007")).empty());
    EXPECT_EQ(PartnersDiffering(db(), p(), S("6100000001"), S("2007")).size(), 1u);

    // Yes, the allowance back at 7,500: the partner it leaves behind is linked again in the same
    // change; the other, linked from these figures all along, is left as he is.
    record.business[0].balancingAllowance = S("7,500");
    ASSERT_TRUE(SaveFormPWithPartners(ctx(), p(), record, nullptr, nullptr, answer(true), {}, &partners));
    ASSERT_EQ(partners.carried.size(), 1u);
    EXPECT_EQ(partners.carried[0].refNo, a);
    EXPECT_TRUE(partners.differing.empty());
    EXPECT_TRUE(PartnersMessage(partners).startsWith(
        S("Carried to the computations of the partners linked to it (each linked again):\r   SG 6001   Taxpayer 6001")));
    for (const QString& partner : {a, b}) {
        EXPECT_EQ(computed(partner, "2007", "TC_TOTAL_INCOME_TAX"), S("11,655.00"));
        EXPECT_TRUE(computation::PartnershipsChangedSinceLinked(db(), p(), partner).empty());
    }

    // A partner the user may not link is left behind, and the message says why.
    record.business[0].balancingAllowance = S("10,000");
    const taxpayer::RightCheck notB = [&](const QString&, const QString& refNo, const QString&) {
        return refNo != b;
    };
    ASSERT_TRUE(SaveFormPWithPartners(ctx(), p(), record, nullptr, nullptr, answer(true), notB, &partners));
    ASSERT_EQ(partners.carried.size(), 1u);
    ASSERT_EQ(partners.refused.size(), 1u);
    EXPECT_EQ(partners.refused[0].first.refNo, b);
    ASSERT_EQ(partners.differing.size(), 1u);
    EXPECT_EQ(computed(a, "2007", "TC_TOTAL_INCOME_TAX"), S("11,355.00"));
    EXPECT_EQ(computed(b, "2007", "TC_TOTAL_INCOME_TAX"), S("11,655.00"));
}

// The figures and the partners' computations carried with them are one change: a computation that
// cannot be worked out leaves the partnership's figures, its statements and every partner's
// records as they were.
TEST_P(PartnershipLink, PartnershipChangeFiguresCarriedAllOrNothing)
{
    addProfile(S("6001"));
    addFirm("6100000001", "Kongsi Baru", {S("2007")}, {{S("6001"), S("50")}, {S("6002"), S("50")}});
    formp::FormPRecord record = ownBusiness("6100000001", "2007", "200,000");
    record.business[0].balancingAllowance = S("7,500");
    record.key = formp::SaveNewFormP(p(), record).key();
    link(S("6001"));
    const QString linked = incomeColumn(S("6001"), "2007", "PS_LINKED_CP30");

    record.business[0].balancingAllowance = S("10,000");
    db().execute(S("ALTER TABLE TAX_COMPUTATION RENAME TO TC_AWAY"));
    EXPECT_THROW(SaveFormPWithPartners(
                     ctx(), p(), record, nullptr, nullptr, [](const std::vector<LinkTaxpayer>&) { return true; }, {},
                     nullptr),
                 computation::ComputationError);
    db().execute(S("ALTER TABLE TC_AWAY RENAME TO TAX_COMPUTATION"));
    EXPECT_EQ(p().scalar(S("SELECT CP_B_BAL_ALLOWANCE FROM CP30 WHERE CP_REF_NO = '6001'")).toString(), S("3,750"));
    EXPECT_EQ(formp::LoadFormP(p(), record.key)->business[0].balancingAllowance, S("7,500"));
    EXPECT_EQ(incomeColumn(S("6001"), "2007", "PS_LINKED_CP30"), linked);
    EXPECT_EQ(computed(S("6001"), "2007", "TC_TOTAL_INCOME_TAX"), S("11,655.00"));
}

// A partner's Schedule 7A (reinvestment) allowance and export allowance from a partnership source:
// what he has of each in a year, his share of the year's allowance with what the years before
// left unabsorbed, is set off against his statutory income from that source within 70 % of it;
// what is set off is utilised, and only what remains is carried forward to the next year (ITA
// 1967 Sch. 7A paras 1 to 3, IRB Public Rulings No. 2/2008 and No. 6/2012 "Reinvestment
// Allowance"; Income Tax (Exemption) (No. 9) Order 2002 [P.U.(A) 57/2002] para 4, ACCA "The export
// incentives regime in Malaysia", May 2011, B.1(a); IRB Guidebook Form P, items A6 and A7). The
// statutory income is the source's after its capital allowance.
//
// The partnership of the test above, two partners 50/50; the partner's employment 30,000 in each
// year. Form P YA 2006: loss 100,000 and an allowance of 20,000: his 10,000 meets no income and is
// carried forward whole, as is 20,000 of his loss of 50,000. YA 2007: income 200,000 and the
// allowance below: his share is 100,000 and half the allowance.
//   Allowance 10,000: he has 10,000 + 5,000 = 15,000, within 70 % of 100,000 (70,000): set off
//   whole, nothing carried forward; statutory income 85,000, chargeable 30,000 + 85,000 - 20,000 -
//   8,000 = 87,000, tax 7,275 + 17,000 x 24% = 11,355.00.
//   Allowance 150,000: he has 10,000 + 75,000 = 85,000, of which 70,000 is set off and 15,000 is
//   carried into YA 2008; statutory income 30,000, chargeable 30,000 + 30,000 - 20,000 - 8,000 =
//   32,000, tax 475 + 12,000 x 7% = 1,315.00.
//   A capital allowance of 20,000 and 10,000 as well: his 15,000 of it leaves 85,000, of which
//   70 % is 59,500; his Schedule 7A allowance of 15,000 is set off whole: statutory income 70,000,
//   chargeable 72,000, tax 7,275 + 2,000 x 24% = 7,755.00.
// The loss is brought forward alike by the year end and by the link alone (ITA 1967 s.43(2)). The
// scale and the relief of YA 2007 as in the test above.
TEST_P(PartnershipLink, PartnersIncentiveFiguresCarriedAfterTheirSetOff)
{
    struct Kind {
        QString formp::BusinessLine::*figure;
        int line;              // OBD_ID of its opening-balance line
        const char* setOff;    // the income row's figure the computation deducts
        const char* utilised;  // and its allowance account
        const char* carriedForward;
        const char* claimLine;  // of TAX_INCENTIVE_CLAIM
    };
    const Kind sch7A{&formp::BusinessLine::allowance7A, 4,           "PS_SCH_7A",
                     "PS_P7A_CURR_CLAIM_UTIL",          "PS_P7A_CF", "Allowance Section 7A"};
    const Kind exports{&formp::BusinessLine::exportAllowance, 9, "PS_ESA", "PS_EA_CURR_CLAIM_UTIL", "PS_EA_CF",
                       "Increase In Export Allowance"};
    struct Case {
        const char* what;
        const Kind* kind;
        const char* allowance2007;
        bool capitalAllowance;
        const char *setOff, *carried, *partnership;
        const char* chargeable;  // with the year end or without
        const char* tax;
        const char* line2008;
    };
    // clang-format off
    const Case cases[] = {
        {"Schedule 7A allowance", &sch7A, "10,000", false, "15,000", "0", "85,000", "87,000", "11,355.00", "<none>"},
        {"export allowance", &exports, "10,000", false, "15,000", "0", "85,000", "87,000", "11,355.00", "<none>"},
        {"Schedule 7A allowance above 70 %", &sch7A, "150,000", false, "70,000", "15,000", "30,000",
         "32,000", "1,315.00", "15,000"},
        {"export allowance above 70 %", &exports, "150,000", false, "70,000", "15,000", "30,000",
         "32,000", "1,315.00", "15,000"},
        {"Schedule 7A with a capital allowance", &sch7A, "10,000", true, "15,000", "0", "70,000",
         "72,000", "7,755.00", "<none>"},
    };
    // clang-format on
    int n = 0;
    for (const Case& c : cases) {
        for (const bool withYearEnd : {true, false}) {
            ++n;
            SCOPED_TRACE(std::string(c.what) + (withYearEnd ? ", with the year end" : ", without the year end"));
            const Kind& k = *c.kind;
            const QString partner = QString::number(5000 + n);
            const QString other = QString::number(5500 + n);
            const QByteArray firm = QByteArray::number(4200000000LL + n);
            addProfile(partner);
            addProfile(other);
            addFirm(firm.constData(), "Kongsi Dua", {S("2006"), S("2007"), S("2008")},
                    {{partner, S("50")}, {other, S("50")}});
            addEmployment(S("2006"), partner, S("30,000"));
            addEmployment(S("2007"), partner, S("30,000"));

            formp::FormPRecord y2006 = ownBusiness(firm.constData(), "2006", "-100,000");
            y2006.business[0].*k.figure = S("20,000");
            if (c.capitalAllowance)
                y2006.business[0].balancingAllowance = S("20,000");
            ASSERT_TRUE(formp::SaveNewFormP(p(), y2006));
            link(partner);
            EXPECT_EQ(incomeAmount(partner, "2006", k.setOff), S("0"));
            EXPECT_EQ(incomeAmount(partner, "2006", k.utilised), S("0"));
            EXPECT_EQ(incomeAmount(partner, "2006", k.carriedForward), S("10,000"));
            if (withYearEnd)
                yearEnd(partner, "2006");

            formp::FormPRecord y2007 = ownBusiness(firm.constData(), "2007", "200,000");
            y2007.business[0].*k.figure = S(c.allowance2007);
            if (c.capitalAllowance)
                y2007.business[0].balancingAllowance = S("10,000");
            ASSERT_TRUE(formp::SaveNewFormP(p(), y2007));
            link(partner);
            EXPECT_EQ(incomeAmount(partner, "2007", k.setOff), S(c.setOff));
            EXPECT_EQ(incomeAmount(partner, "2007", k.utilised), S(c.setOff));
            EXPECT_EQ(incomeAmount(partner, "2007", k.carriedForward), S(c.carried));
            EXPECT_EQ(computed(partner, "2007", "TC_PARTNERSHIP"), S(c.partnership));
            EXPECT_EQ(computed(partner, "2007", "TC_CHARGEABLE_INCOME"), S(c.chargeable));
            EXPECT_EQ(computed(partner, "2007", "TC_TOTAL_INCOME_TAX"), S(c.tax));
            EXPECT_EQ(incentiveClaim(partner, "2007", S(k.claimLine)), S(c.setOff) + S(" / ") + S(c.carried));
            // Worked out again, with nothing changed, nothing moves: the set-off is not taken twice.
            update(S("2007"), partner);
            EXPECT_EQ(incomeAmount(partner, "2007", k.carriedForward), S(c.carried));
            EXPECT_EQ(computed(partner, "2007", "TC_CHARGEABLE_INCOME"), S(c.chargeable));
            if (withYearEnd) {
                yearEnd(partner, "2007");
                EXPECT_EQ(openingLine(partner, "2008", k.line), S(c.line2008));
            }
        }
    }
}

// The allowance a partner sets off that the user set himself in the worksheet's partnership
// income holds: through the worksheet's save, a recomputation that a save elsewhere starts, and a
// link again of the same partner; set back to what the law gives, it follows the law again.
//   As in the test above, without the year end: he has 15,000 of the allowance in YA 2007 and the
//   user sets off 10,000 of it: utilised 10,000, carried forward 5,000; statutory income 100,000 -
//   10,000 = 90,000. His loss of YA 2006, 50,000 (no other income absorbed it), is brought forward
//   by the link and set off against it (ITA 1967 s.43(2)): aggregate income 30,000 + 40,000 =
//   70,000, chargeable 62,000, tax 3,475 + 12,000 x 19% = 5,755.00 (scale of YA 2007 and relief
//   8,000 as above: 3,475 on the first 50,000, the next 20,000 at 19%).
TEST_P(PartnershipLink, PartnersOwnIncentiveFiguresCarriedThroughRecomputations)
{
    struct Kind {
        const char* what;
        QString formp::BusinessLine::*figure;
        const char* box;  // of the partnership income dialog
        int cell;         // of the worksheet's partnership row
        const char* setOff;
        const char* byHand;
        const char* utilised;
        const char* carriedForward;
    };
    const Kind kinds[] = {
        {"Schedule 7A allowance", &formp::BusinessLine::allowance7A, "txtAllowanceSCH7A",
         computation::PartnershipRow::AllowanceSch7A, "PS_SCH_7A", "PS_SCH_7A_BY_HAND", "PS_P7A_CURR_CLAIM_UTIL",
         "PS_P7A_CF"},
        {"export allowance", &formp::BusinessLine::exportAllowance, "txtExportsAllowance",
         computation::PartnershipRow::ExportsAllowance, "PS_ESA", "PS_ESA_BY_HAND", "PS_EA_CURR_CLAIM_UTIL",
         "PS_EA_CF"},
    };
    int n = 0;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        ++n;
        const QString partner = QString::number(7000 + n);
        linkTwoYears(partner, QByteArray::number(4300000000LL + n), k.figure);
        ASSERT_EQ(incomeAmount(partner, "2007", k.setOff), S("15,000"));

        // The user sets off 10,000 in the worksheet and saves it.
        const auto setInWorksheet = [&](const char* figure) {
            auto ws = load(keyOf(S("2007"), partner));
            computation::PartnershipIncomeView view(*ws);
            computation::PartnershipIncomeDialog dlg(view, 0);
            dlg.set(k.box, S(figure));
            ASSERT_TRUE(dlg.update());
            view.close();
            ASSERT_TRUE(computation::SaveComputation(*ws));
        };
        const auto expectHis = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(incomeAmount(partner, "2007", k.setOff), S("10,000"));
            EXPECT_EQ(incomeColumn(partner, "2007", k.byHand), S("1"));
            EXPECT_EQ(incomeAmount(partner, "2007", k.utilised), S("10,000"));
            EXPECT_EQ(incomeAmount(partner, "2007", k.carriedForward), S("5,000"));
            EXPECT_EQ(computed(partner, "2007", "TC_PARTNERSHIP"), S("90,000"));
            EXPECT_EQ(computed(partner, "2007", "TC_CHARGEABLE_INCOME"), S("62,000"));
            EXPECT_EQ(computed(partner, "2007", "TC_TOTAL_INCOME_TAX"), S("5,755.00"));
        };
        setInWorksheet("10,000");
        expectHis("saved from the worksheet");
        update(S("2007"), partner);
        expectHis("worked out again");
        link(partner);
        expectHis("linked again");
        // The worksheet opened again shows what the recomputation stored.
        auto ws = load(keyOf(S("2007"), partner));
        EXPECT_EQ(ws->statutory->lstViewP.at(0)[k.cell], S("10,000"));

        // Back at the law's figure, it follows the law again.
        setInWorksheet("15,000");
        EXPECT_EQ(incomeColumn(partner, "2007", k.byHand), S("0"));
        EXPECT_EQ(incomeAmount(partner, "2007", k.carriedForward), S("0"));
        EXPECT_EQ(computed(partner, "2007", "TC_PARTNERSHIP"), S("85,000"));
    }
}

// A share of partnership income the user entered himself (C.1 Partnership Income), with his
// Schedule 7A allowance of the year: the computation sets off what was entered, and what it sets
// off is utilised out of what he brings forward, so that only the rest is carried into the next
// year (ITA 1967 Sch. 7A paras 2 and 3; IRB Public Ruling No. 2/2008 "Reinvestment Allowance").
//   YA 2007: adjusted income 50,000, Schedule 7A allowance 4,000 entered, 10,000 brought forward:
//   utilised 4,000, carried forward 6,000; statutory income 46,000, chargeable 46,000 - 8,000 =
//   38,000, tax 1,525 + 3,000 x 13% = 1,915.00 (scale of YA 2007 and relief 8,000 as above).
TEST_P(PartnershipLink, PartnersEnteredIncentiveFiguresCarriedLessWhatTheYearSetOff)
{
    addProfile(S("8001"));
    for (const char* ya : {"2007", "2008"})
        db().insertRow(S("TAXP_PARTNERSHIP"), {{S("PS_KEY"), S("8001")},
                                               {S("PS_PREFIX"), S("SG")},
                                               {S("PS_YA"), S(ya)},
                                               {S("PS_SOURCENO"), 1},
                                               {S("PS_COM_NAME"), S("Kongsi Tiga")}});
    const qint64 ob =
        db().insertWithNewKey(S("OPENING_BALANCE"), S("OB_KEY"),
                              {{S("OB_PREFIX"), S("SG")}, {S("OB_REF_NO"), S("8001")}, {S("OB_YA"), S("2007")}});
    db().insertRow(S("OPENING_BALANCE_DE"), {{S("OB_KEY"), ob},
                                             {S("OBD_ID"), 4},
                                             {S("OBD_TYPE"), S("Reinvestment Partnership")},
                                             {S("OBD_LINE"), 1},
                                             {S("OBD_SOURCENO"), S("1")},
                                             {S("OBD_AMOUNT"), S("10,000.00")}});
    partnership_income::Record r;
    r.ya = S("2007");
    r.prefix = S("SG");
    r.refNo = S("8001");
    r.fileNo = S("F-8001");
    r.name = S("Taxpayer 8001");
    r.sourceNo = 1;
    r.figures.a1 = S("50,000");
    partnership_income::Recalc(r.figures, partnership_income::Box::A1);
    r.figures.f = S("4,000");
    partnership_income::Recalc(r.figures, partnership_income::Box::F);
    ASSERT_TRUE(partnership_income::SaveNewRecord(ctx(), r, taxpayer::RightCheck{}));

    EXPECT_EQ(incomeAmount(S("8001"), "2007", "PS_SCH_7A"), S("4,000"));
    EXPECT_EQ(incomeAmount(S("8001"), "2007", "PS_P7A_CURR_CLAIM_UTIL"), S("4,000"));
    EXPECT_EQ(incomeAmount(S("8001"), "2007", "PS_P7A_CF"), S("6,000"));
    EXPECT_EQ(computed(S("8001"), "2007", "TC_PARTNERSHIP"), S("46,000"));
    EXPECT_EQ(computed(S("8001"), "2007", "TC_CHARGEABLE_INCOME"), S("38,000"));
    EXPECT_EQ(computed(S("8001"), "2007", "TC_TOTAL_INCOME_TAX"), S("1,915.00"));
    EXPECT_EQ(incentiveClaim(S("8001"), "2007", S("Allowance Section 7A")), S("4,000 / 6,000"));
    yearEnd(S("8001"), "2007");
    EXPECT_EQ(openingLine(S("8001"), "2008", 4), S("6,000"));
}

// What a partner has of an allowance changed in the worksheet's allowance dialog: the worksheet
// sets off what the law then gives at once, as the recomputation after its save works it out.
//   As above, without the year end: he has 15,000 in YA 2007; 5,000 more for the year gives
//   20,000, within 70 % of 100,000: set off whole, statutory income 80,000.
TEST_P(PartnershipLink, PartnersIncentiveFiguresCarriedAlikeByTheWorksheetAndTheRecomputation)
{
    struct Kind {
        const char* what;
        QString formp::BusinessLine::*figure;
        const char* setOff;
    };
    const Kind kinds[] = {{"Schedule 7A allowance", &formp::BusinessLine::allowance7A, "PS_SCH_7A"},
                          {"export allowance", &formp::BusinessLine::exportAllowance, "PS_ESA"}};
    int n = 0;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        ++n;
        const QString partner = QString::number(9000 + n);
        linkTwoYears(partner, QByteArray::number(4400000000LL + n), k.figure);

        auto ws = load(keyOf(S("2007"), partner));
        const bool sch7A = k.figure == &formp::BusinessLine::allowance7A;
        if (sch7A) {
            computation::RADialog dlg(*ws, S("Partnership"), S("Reinvestment Allowance (Partnership)"), 0);
            dlg.set("txtRAReinvest", S("5,000"));
            ASSERT_TRUE(dlg.save());
        } else {
            computation::EADialog dlg(*ws, S("Partnership"), 0);
            dlg.set("txtEAReinvest", S("5,000"));
            ASSERT_TRUE(dlg.save());
        }
        const computation::PartnershipRow& row = ws->statutory->lstViewP.at(0);
        EXPECT_EQ(
            row[sch7A ? computation::PartnershipRow::AllowanceSch7A : computation::PartnershipRow::ExportsAllowance],
            S("20,000"));
        EXPECT_EQ(ws->text(computation::Fig::txtStatPartnership), S("80,000"));
        ASSERT_TRUE(computation::SaveComputation(*ws));
        update(S("2007"), partner);
        EXPECT_EQ(incomeAmount(partner, "2007", k.setOff), S("20,000"));
        EXPECT_EQ(computed(partner, "2007", "TC_PARTNERSHIP"), S("80,000"));
    }
}
}  // namespace

MOVREL_ON_BOTH_ENGINES(PartnershipLink);
