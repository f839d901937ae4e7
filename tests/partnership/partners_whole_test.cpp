// A partnership's year is divided whole among the partners of its basis period, and its forms
// print that year's facts; a partner's loss is brought forward by the link as by the year end.
// Both databases on each engine.
//
// The law: the divisible income of a partnership for the basis period of a year of assessment is
// divided among the persons who were its partners in that period, each his share of it (ITA 1967
// s.55(1), (2)); none of it is left to nobody. The basis period of a year of assessment from YA
// 2000 is the calendar year, or the twelve months of the accounts that close in it (ITA 1967
// s.21A). A partner's adjusted loss not absorbed in its year is brought forward and set off
// against his statutory income from his businesses of the later years (ITA 1967 s.43(2)).

#include "TestText.h"
#include "form_boxes.h"
#include "partnership_engines.h"
#include "partnership_facts.h"

#include "YearEndAnswered.h"
#include "form_export/engine/layout_file.h"
#include "partnership/cp30/FillCP30.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/form_p/FillFormP.h"
#include "partnership/form_p/cp30_rows.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partner_years.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/record_version.h"
#include "platform/db/schema.h"
#include "platform/db/store_answer.h"
#include "platform/msgbox.h"
#include "taxpayer/profile/profile.h"
#include "yearend/yearend.h"

#include <gtest/gtest.h>

#include <memory>

using namespace partnership;
using schema::DataSource;

namespace {

using partnership_facts::Partner;

class PartnersWhole : public partnership_facts::PartnershipEnginesTest {
protected:
    static PartnerRow row(int no, const Partner& n) { return partnership_facts::RowOf(no, n, "SG"); }

    // A partnership with its own business (source 1) in each of `years`, its accounts' year
    // `from` to `to`, these partners and the basis `basis`; each partner has a profile.
    PartnershipRecord firm(const char* refNo, const std::vector<Partner>& partners, const char* basis,
                           const QStringList& years, const QDate& from, const QDate& to)
    {
        PartnershipRecord r;
        r.profile.name = S("Kongsi ") + S(refNo).left(4);
        r.profile.refNo = S(refNo);
        r.profile.registerNo = S("REG-") + S(refNo).left(4);
        r.profile.apportionment = S(basis);
        r.profile.noPartners = QString::number(partners.size());
        r.profile.basisFrom = from;
        r.profile.basisTo = to;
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
            s.name = r.profile.name;
            r.sources.push_back(s);
        }
        for (size_t i = 0; i < partners.size(); ++i) {
            r.partners.push_back(row(static_cast<int>(i + 1), partners[i]));
            if (!keyOfProfile(S(partners[i].refNo)))
                addProfile(S(partners[i].refNo));
        }
        return r;
    }
    void addFirm(const char* refNo, const std::vector<Partner>& partners, const char* basis, const QStringList& years,
                 const QDate& from = QDate(2009, 1, 1), const QDate& to = QDate(2009, 12, 31))
    {
        ASSERT_TRUE(InsertPartnership(p(), firm(refNo, partners, basis, years, from, to)));
    }
    bool keyOfProfile(const QString& refNo)
    {
        return db()
                   .scalar(S("SELECT COUNT(*) FROM TAXP_PROFILE WHERE %1 = ?").arg(taxpayer::JoinedRefSql()), {refNo})
                   .toLongLong() > 0;
    }

    // The Form P of a year: the partnership's own business of `income` (its divisible income),
    // every other figure 0.
    static formp::FormPRecord formP(const char* refNo, const char* ya, const char* income)
    {
        return partnership_facts::OwnBusinessFormP(S(refNo), S(ya), S(income));
    }

    // Every partner's CP30 share of the divisible income of the year, "7102 20,000/7103 20,000".
    QString divided(const char* refNo, const char* ya)
    {
        QStringList out;
        db::Recordset rs = p().query(S("SELECT CP_REF_NO, CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_REF_NO = ? AND "
                                       "P_YA = ? ORDER BY CP_KEY"),
                                     {S(refNo), S(ya)});
        while (rs.next())
            out << rs.text(0).trimmed() + S(" ") + rs.text(1).trimmed();
        return out.join(QLatin1Char('/'));
    }
    // The shares the year keeps, "7102 6 of 12/7103 6 of 12".
    QString kept(const char* refNo, const char* ya)
    {
        QStringList out;
        db::Recordset rs = p().query(S("SELECT Y.PNY_REF_NO, Y.PNY_SHARE, Y.PNY_BASIS FROM TAXP_PARTNER_YEAR Y, "
                                       "TAXP_PROFILE T WHERE T.PT_KEY = Y.PT_KEY AND T.PT_REF_NO = ? AND "
                                       "Y.PNY_YA = ? ORDER BY Y.PN_KEY"),
                                     {S(refNo), S(ya)});
        while (rs.next())
            out << rs.text(0).trimmed() + S(" ") + rs.text(1).trimmed() + S(" of ") + rs.text(2).trimmed();
        return out.join(QLatin1Char('/'));
    }
    qint64 count(const char* table, const char* refColumn, const char* refNo)
    {
        return p().scalar(S("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(S(table), S(refColumn)), {S(refNo)}).toLongLong();
    }

    LinkOutcome link(const char* partner)
    {
        LinkTaxpayer t;
        t.refNo = S(partner);
        t.prefix = S("SG");
        t.fileNo = S("F-") + t.refNo;
        t.name = S("Taxpayer ") + t.refNo;
        t.ic = S("IC-") + t.refNo;
        return LinkPartnership(ctx(), p(), t, PartnerSourcesOfClient(p(), t.refNo, t.prefix), taxpayer::RightCheck{});
    }
    // A stored column of the partner's computation of a year; "<none>" without one.
    QString computed(const char* partner, const char* ya, const char* column)
    {
        const qint64 key = keyOf(S(ya), S(partner));
        return key == 0 ? S("<none>") : stored(key, S(column));
    }
    // The amount of the partner's opening-balance line of a kind (OBD_ID) of the year.
    QString openingLine(const char* partner, const char* ya, int kind)
    {
        db::Recordset rs = db().query(S("SELECT D.OBD_AMOUNT FROM OPENING_BALANCE H, OPENING_BALANCE_DE D WHERE "
                                        "H.OB_KEY = D.OB_KEY AND H.OB_REF_NO = ? AND H.OB_YA = ? AND D.OBD_ID = ? "
                                        "ORDER BY H.OB_KEY, D.OBD_LINE"),
                                      {S(partner), S(ya), kind});
        return rs.next() ? amount::formatWhole(amount::parse(rs.text(0))) : S("<none>");
    }
    // The year end of the partner's year, his sources and the balances he carries forward.
    void yearEnd(const char* partner, const char* ya)
    {
        yearend::Request r;
        r.refNo = S(partner);
        r.ya = S(ya);
        r.options.currentYear = true;
        r.allowed = [](const QString&, const QString&, const QString&) { return true; };
        boxes->queue(msgbox::vbYes);  // the next year's partnership sources are replaced
        boxes->queue(msgbox::vbYes);  // "Are you sure you want to update the current year ..."
        ASSERT_EQ(yearendtest::RunAnswered(ctx(), r).outcome, yearend::Outcome::Done);
    }

    // What a form of the last layout held, YA 2007's (the later years' forms are laid on it),
    // lays at a position of a page.
    std::unique_ptr<formfill::FormFill> layout(const char* form)
    {
        const QString base = QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms/") + S(form) + S("/2007");
        const formfill::FormYear config = formfill::FormYear::load(base + QStringLiteral(".conf"));
        return std::make_unique<formfill::FormFill>(config, formfill::Layout::load(base + QStringLiteral(".tsv"), config));
    }
    std::unique_ptr<formfill::FormFill> printedFormP(const char* refNo, const char* ya)
    {
        auto fill = layout("P");
        formfill::ExportRequest r;
        r.form = formfill::FormKind::P;
        r.prefix = S("D");
        r.refNo = S(refNo);
        r.ya = S(ya);
        formp_form::FillFormP(*fill, r, p(), db(), QDate(2010, 4, 30));
        return fill;
    }
    std::unique_ptr<formfill::FormFill> printedCP30(const char* refNo, const char* ya, qint64 partnerKey)
    {
        auto fill = layout("CP30");
        formfill::ExportRequest r;
        r.form = formfill::FormKind::CP30;
        r.prefix = S("D");
        r.refNo = S(refNo);
        r.ya = S(ya);
        r.partnershipIncomeKey = formp::FormPKey(p(), S(refNo), S(ya));
        r.partnerKey = QString::number(partnerKey);
        r.position = S("Partner");
        cp30form::FillCP30(*fill, r, p(), QDate(2010, 4, 30));
        return fill;
    }
};

// Fault 1 of the issue: a partnership of three, 2, 5 and 5 of a basis of 12, accounts to 31
// December; the partner with 2 ceased on 30 June 2009. YA 2009's basis period (2009) had all
// three: its divisible income of 36,000 goes 2/12, 5/12, 5/12: 6,000, 15,000, 15,000. YA 2010's
// had the other two alone, whose shares make up 10 of 12: divided at them, 40,000 x 2/12 =
// 6,666.67, so 6,667, would be on no partner's return. The whole goes to them (s.55): at 6 of 12
// each, 20,000 and 20,000. The save is refused until the clerk confirms the shares scaled to the
// whole, which the question names with what they were and the amount left to nobody.
//   A partner of 5 ceased, 2 and 5 left: 7 of 12; scaled, 2 of 7 and 5 of 7 (the sen would
//   round 2/7 of 12 to 3.43); 40,000 x 2/7 = 11,428.57 and x 5/7 = 28,571.43: 11,429 and
//   28,571 (largest remainder); 40,000 x 5/12 = 16,666.67, 16,667, left to nobody.
//   Older data: YA 2010 kept at 30 and 30 of 100 (brought so): 10,001 x 40% = 4,000.40, 4,000
//   left to nobody; scaled, 50 and 50: 5,001 and 5,000.
TEST_P(PartnersWhole, PartnersWholeAYearIsDividedWholeAmongThePartnersOfItsBasisPeriod)
{
    struct Case {
        const char* what;
        const char* firm;
        std::vector<Partner> partners;
        const char* basis;
        const char* brought;  // the shares a brought YA 2010 keeps, of its partners 1 and 2
        const char* divided2009;
        const char* income2010;
        const char* left;
        const char* questionLine;  // the first partner's line of the question
        const char* kept2010;
        const char* divided2010;
        const char* partner;  // whose computations are looked at
        const char* computed;
    };
    const Case cases[] = {
        {"a partner of 2 ceased: 5 and 5 of 12", "7100000001",
         {{"7101", "2", "", "30 Jun 2009"}, {"7102", "5"}, {"7103", "5"}}, "12", nullptr,
         "7101 6,000/7102 15,000/7103 15,000", "40,000", "6,667", "SG 7102   Partner 7102   6 of 12 (in place of 5 of 12)",
         "7102 6 of 12/7103 6 of 12", "7102 20,000/7103 20,000", "7102", "15,000 20,000"},
        {"a partner of 5 ceased: 2 and 5 of 12", "7100000002",
         {{"7111", "5", "", "30 Jun 2009"}, {"7112", "2"}, {"7113", "5"}}, "12", nullptr,
         "7111 15,000/7112 6,000/7113 15,000", "40,000", "16,667", "SG 7112   Partner 7112   2 of 7 (in place of 2 of 12)",
         "7112 2 of 7/7113 5 of 7", "7112 11,429/7113 28,571", "7112", "6,000 11,429"},
        {"older data kept at 30 and 30 of 100", "7100000003", {{"7122", "50"}, {"7123", "50"}}, "100", "30",
         "7122 18,000/7123 18,000", "10,001", "4,000", "SG 7122   Partner 7122   50 of 100 (in place of 30 of 100)",
         "7122 50 of 100/7123 50 of 100", "7122 5,001/7123 5,000", "7122", "18,000 5,001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addFirm(c.firm, c.partners, c.basis, {S("2009"), S("2010")});
        // YA 2009: every listed partner is of its basis period, at shares that make up the basis.
        ASSERT_TRUE(formp::SaveNewFormP(p(), formP(c.firm, "2009", "36,000")));
        EXPECT_EQ(divided(c.firm, "2009"), S(c.divided2009));
        if (c.brought) {
            const std::vector<YearShare> brought = {
                {2, S("SG"), S(c.partners[0].refNo), S("Partner ") + S(c.partners[0].refNo), S(c.brought), S(c.basis)},
                {3, S("SG"), S(c.partners[1].refNo), S("Partner ") + S(c.partners[1].refNo), S(c.brought), S(c.basis)}};
            std::vector<YearShare> keys = brought;
            keys[0].partnerKey = 1;
            keys[1].partnerKey = 2;
            KeepYearShares(p(), GetPartnershipKey(p(), S(c.firm)), S("2010"), keys);
        }
        const QString keptBefore = kept(c.firm, "2010");

        // Saved unasked: refused, naming what would go to nobody; nothing is stored.
        const store::Answer unasked = formp::SaveNewFormP(p(), formP(c.firm, "2010", c.income2010));
        ASSERT_EQ(unasked.kind(), store::Answer::Kind::Refused);
        EXPECT_TRUE(unasked.refusal().message.contains(
            S("%1 of the divisible income of %2").arg(S(c.left), S(c.income2010))))
            << unasked.refusal().message.toStdString();
        EXPECT_TRUE(unasked.refusal().message.contains(S("Nothing was saved")));
        EXPECT_EQ(formp::FormPKey(p(), S(c.firm), S("2010")), 0);
        EXPECT_EQ(kept(c.firm, "2010"), keptBefore);

        // The question proposes the shares scaled to the whole, said as such.
        const SharesToConfirm asked = ConfirmYearShares(p(), S(c.firm), S("2010"), S(c.income2010));
        ASSERT_TRUE(asked.question);
        EXPECT_FALSE(asked.refusal);
        const QString question = asked.question->text;
        EXPECT_TRUE(question.contains(S(c.questionLine))) << question.toStdString();
        EXPECT_TRUE(question.contains(S("%1 of the divisible income of %2").arg(S(c.left), S(c.income2010))))
            << question.toStdString();
        EXPECT_TRUE(question.contains(S("scaled to the whole?"))) << question.toStdString();

        formp::FormPRecord record = formP(c.firm, "2010", c.income2010);
        record.sharesConfirmed = asked.partners;
        ASSERT_TRUE(formp::SaveNewFormP(p(), record));
        EXPECT_EQ(kept(c.firm, "2010"), S(c.kept2010));
        EXPECT_EQ(divided(c.firm, "2010"), S(c.divided2010));
        // Saved again, the year keeps the whole: nobody is asked.
        EXPECT_FALSE(YearShares(p(), S(c.firm), S("2010")).needsConfirming());

        // The partner's own computations take his shares of both years.
        EXPECT_TRUE(link(c.partner).clean());
        EXPECT_EQ(computed(c.partner, "2009", "TC_PARTNERSHIP") + S(" ") + computed(c.partner, "2010", "TC_PARTNERSHIP"),
                  S(c.computed));
    }
    // The partner who ceased has YA 2009 alone.
    EXPECT_TRUE(link("7101").clean());
    EXPECT_EQ(computed("7101", "2009", "TC_PARTNERSHIP"), S("6,000"));
    EXPECT_EQ(computed("7101", "2010", "TC_PARTNERSHIP"), S("<none>"));
}

// Fault 2: a year no partner of its basis period can take is refused, naming the partners listed
// and their dates, and nothing is stored (no Form P, no CP30 row, no shares kept); the question
// is never put over an empty list. The partnership's accounts run to 31 December: YA 2010's basis
// period is 01 Jan 2010 to 31 Dec 2010.
TEST_P(PartnersWhole, PartnersWholeAYearWithoutAPartnerOfItsPeriodIsRefused)
{
    struct Case {
        const char* what;
        const char* firm;
        std::vector<Partner> partners;
        const char* named;
    };
    const Case cases[] = {
        {"appointed after every year", "7200000001",
         {{"7201", "50", "15 Mar 2012"}, {"7202", "50", "15 Mar 2012"}},
         "SG 7201   Partner 7201   appointed 15 Mar 2012\r   SG 7202   Partner 7202   appointed 15 Mar 2012"},
        {"no partner listed", "7200000002", {}, "The list of partners holds none."},
        {"shares of nothing", "7200000003", {{"7221", "0"}, {"7222", "0"}}, "(0/0 of 100) make up nothing"},
        {"ceased before it", "7200000004", {{"7231", "100", "01 Jan 2005", "31 Dec 2009"}},
         "SG 7231   Partner 7231   appointed 01 Jan 2005, ceased 31 Dec 2009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addFirm(c.firm, c.partners, "100", {S("2009"), S("2010")}, QDate(2010, 1, 1), QDate(2010, 12, 31));
        const SharesToConfirm asked = ConfirmYearShares(p(), S(c.firm), S("2010"), S("40,000"));
        EXPECT_FALSE(asked.question);
        ASSERT_TRUE(asked.refusal);
        EXPECT_TRUE(asked.refusal->text.contains(S(c.named))) << asked.refusal->text.toStdString();
        EXPECT_TRUE(asked.refusal->text.contains(S("basis period (01 Jan 2010 to 31 Dec 2010)")))
            << asked.refusal->text.toStdString();

        formp::FormPRecord record = formP(c.firm, "2010", "40,000");
        record.sharesConfirmed = asked.partners;
        const store::Answer saved = formp::SaveNewFormP(p(), record);
        ASSERT_EQ(saved.kind(), store::Answer::Kind::Refused);
        EXPECT_EQ(saved.refusal().message, asked.refusal->text);
        EXPECT_EQ(formp::FormPKey(p(), S(c.firm), S("2010")), 0);
        EXPECT_EQ(count("CP30", "P_REF_NO", c.firm), 0);
        EXPECT_EQ(kept(c.firm, "2010"), QString());
    }
}

// A.1's save asks before it keeps partners appointed after the basis period of the last year of
// the partnership's sources (YA 2010, to 31 Dec 2010): they would share none of them. A partner
// appointed within it, or one without a date, is none of them; a partnership without sources
// asks nothing.
TEST_P(PartnersWhole, PartnersWholeA1NamesThePartnersAppointedAfterEveryYear)
{
    struct Case {
        const char* what;
        std::vector<Partner> partners;
        QStringList years;
        const char* named;  // nullptr: no question
    };
    const Case cases[] = {
        {"both after", {{"7301", "50", "15 Mar 2012"}, {"7302", "50", "16 Mar 2012"}}, {S("2009"), S("2010")},
         "   SG 7301   Partner 7301   appointed 15 Mar 2012\r   SG 7302   Partner 7302   appointed 16 Mar 2012\r"},
        {"one within the last year", {{"7301", "50", "01 Jan 2010"}, {"7302", "50", "15 Mar 2012"}},
         {S("2009"), S("2010")}, "\r   SG 7302   Partner 7302   appointed 15 Mar 2012\r"},
        {"within, or without a date", {{"7301", "50", "31 Dec 2010"}, {"7302", "50"}}, {S("2009"), S("2010")}, nullptr},
        {"no source", {{"7301", "50", "15 Mar 2012"}, {"7302", "50", "15 Mar 2012"}}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PartnershipRecord record =
            firm("7300000001", c.partners, "100", c.years, QDate(2010, 1, 1), QDate(2010, 12, 31));
        const std::optional<msgbox::Box> question = PartnersAfterLastYearQuestion(record);
        if (!c.named) {
            EXPECT_FALSE(question);
            continue;
        }
        ASSERT_TRUE(question);
        EXPECT_TRUE(question->text.contains(S(c.named))) << question->text.toStdString();
        EXPECT_TRUE(question->text.startsWith(S("These partners were appointed after 31 Dec 2010, the end of the "
                                                "basis period of Y/A 2010")))
            << question->text.toStdString();
        EXPECT_EQ(question->style, msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2);
    }
}

// Fault 3: the partnership keeps one pair of basis-period dates, its accounts' year; a year's
// forms print that year's own period on its day and month (s.21A), or the dates themselves in the
// year they close in.
TEST(PartnersWholeBasisPeriod, PartnersWholeAYearsFormsPrintItsOwnBasisPeriod)
{
    struct Case {
        const char* what;
        QDate from, to;
        const char* ya;
        QDate printedFrom, printedTo;
    };
    const Case cases[] = {
        {"accounts to 31 December, an earlier year", {2008, 1, 1}, {2008, 12, 31}, "2007", {2007, 1, 1}, {2007, 12, 31}},
        {"the accounts' own year", {2008, 1, 1}, {2008, 12, 31}, "2008", {2008, 1, 1}, {2008, 12, 31}},
        {"accounts to 30 June", {2007, 7, 1}, {2008, 6, 30}, "2007", {2006, 7, 1}, {2007, 6, 30}},
        {"a later year", {2007, 7, 1}, {2008, 6, 30}, "2010", {2009, 7, 1}, {2010, 6, 30}},
        {"a long first period, in its own year", {2007, 7, 1}, {2008, 12, 31}, "2008", {2007, 7, 1}, {2008, 12, 31}},
        {"accounts to 29 February, a year without one", {2007, 3, 1}, {2008, 2, 29}, "2009", {2008, 3, 1}, {2009, 2, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<law::DatePeriod> printed = PrintedBasisPeriod(c.from, c.to, S(c.ya));
        ASSERT_TRUE(printed);
        EXPECT_EQ(printed->from, c.printedFrom);
        EXPECT_EQ(printed->to, c.printedTo);
    }
    EXPECT_FALSE(PrintedBasisPeriod(QDate(), QDate(), S("2007")));
}

// The CP30 and Form P of a year print that year's facts: its basis period, its partners and
// their number. Accounts 01 Jan 2008 to 31 Dec 2008; C and D at 50/50 for YA 2007, E joins on 1
// January 2009 (40/40/20 for YA 2009, Number of Partners 3).
TEST_P(PartnersWhole, PartnersWholeEveryBoxOfAYearsFormsIsThatYears)
{
    const char* const firmNo = "7400000001";
    addFirm(firmNo, {{"7401", "50"}, {"7402", "50"}}, "100", {S("2007"), S("2009")}, QDate(2008, 1, 1),
            QDate(2008, 12, 31));
    ASSERT_TRUE(formp::SaveNewFormP(p(), formP(firmNo, "2007", "10,000")));
    LoadedPartnership loaded = LoadPartnership(p(), GetPartnershipKey(p(), S(firmNo)));
    loaded.record.profile.noPartners = S("3");
    loaded.record.partners = {row(1, {"7401", "40"}), row(2, {"7402", "40"}), row(3, {"7403", "20", "01 Jan 2009"})};
    addProfile(S("7403"));
    ASSERT_TRUE(UpdatePartnershipWithShares(p(), loaded.record, nullptr, S("2009"), {}));
    ASSERT_TRUE(formp::SaveNewFormP(p(), formP(firmNo, "2009", "10,000")));
    EXPECT_EQ(divided(firmNo, "2007"), S("7401 5,000/7402 5,000"));
    EXPECT_EQ(divided(firmNo, "2009"), S("7401 4,000/7402 4,000/7403 2,000"));

    // CP30 page 1: "Basis period from" at 173,130 and "to" at 423,130 of the layout.
    const auto cp30 = printedCP30(firmNo, "2007", 1);
    EXPECT_EQ(textAt(*cp30, 1, 173, 130), S("01012007"));
    EXPECT_EQ(textAt(*cp30, 1, 423, 130), S("31122007"));
    const auto cp30Later = printedCP30(firmNo, "2009", 3);
    EXPECT_EQ(textAt(*cp30Later, 1, 173, 130), S("01012009"));
    EXPECT_EQ(textAt(*cp30Later, 1, 423, 130), S("31122009"));
    // Form P page 3: "Number of partners" at 153,198, "Basis of apportionment" at 462,150.
    const auto formP2007 = printedFormP(firmNo, "2007");
    EXPECT_EQ(textAt(*formP2007, 3, 153, 198), S("2"));
    EXPECT_EQ(textAt(*formP2007, 3, 462, 150), S("100"));
    EXPECT_EQ(textAt(*printedFormP(firmNo, "2009"), 3, 153, 198), S("3"));
}

// Fault 4: the link brings a partner's loss forward into his later years as the year end does.
// Two partners at 50/50, no other income. Form P: YA 2006 a loss of 20,000, YA 2007 an income of
// 15,600, YA 2008 of 35,800.
//   YA 2006: his share is a loss of 10,000, which no income absorbs: 10,000 carried forward.
//   YA 2007: his share 7,800; the 10,000 brought forward (s.43(2)) takes 7,800 of it: aggregate
//   income 0, 2,200 carried forward; chargeable 0, tax 0.00.
//   YA 2008: his share 17,900, less the 2,200: aggregate income 15,700, less the individual's
//   relief of 8,000 (ITA 1967 s.46(1)(a); IRB, "Individual and dependent relatives 8,000" until
//   YA 2009): chargeable 7,700; tax on the scale of YA 2008 (IRB, "Income Tax Rates For Resident
//   Individuals", YA 2008: 0% on the first 2,500, 1% on the next 2,500, 3% on the next 15,000):
//   25 + 2,700 x 3% = 106.00 (without the loss: 9,900, tax 25 + 4,900 x 3% = 172.00).
// Linked alone, or with the year end of each year run between, the figures are the same.
TEST_P(PartnersWhole, PartnersWholeTheLinkBringsALossForwardAsTheYearEndDoes)
{
    struct Case {
        const char* what;
        const char* firm;
        const char* partner;
        bool yearEnd;
    };
    const Case cases[] = {
        {"the link alone", "7500000001", "7501", false},
        {"the year end of each year between", "7500000002", "7511", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray other = QByteArray(c.partner) + "0";
        addFirm(c.firm, {{c.partner, "50"}, {other.constData(), "50"}}, "100", {S("2006"), S("2007"), S("2008")},
                QDate(2006, 1, 1), QDate(2006, 12, 31));
        const std::pair<const char*, const char*> years[] = {{"2006", "-20,000"}, {"2007", "15,600"}, {"2008", "35,800"}};
        for (const auto& [ya, income] : years) {
            ASSERT_TRUE(formp::SaveNewFormP(p(), formP(c.firm, ya, income)));
            EXPECT_TRUE(link(c.partner).clean());
            if (c.yearEnd && QLatin1String(ya) != QLatin1String("2008"))
                yearEnd(c.partner, ya);
        }
        EXPECT_EQ(openingLine(c.partner, "2007", 7), S("10,000"));
        EXPECT_EQ(computed(c.partner, "2007", "TC_PARTNERSHIP"), S("7,800"));
        EXPECT_EQ(computed(c.partner, "2007", "TC_BUSINESSLOSS_BF"), S("7,800"));
        EXPECT_EQ(computed(c.partner, "2007", "TC_AGGREGATE_INCOME"), S("0"));
        EXPECT_EQ(computed(c.partner, "2007", "TC_CHARGEABLE_INCOME"), S("0"));
        EXPECT_EQ(openingLine(c.partner, "2008", 7), S("2,200"));
        EXPECT_EQ(computed(c.partner, "2008", "TC_PARTNERSHIP"), S("17,900"));
        EXPECT_EQ(computed(c.partner, "2008", "TC_AGGREGATE_INCOME"), S("15,700"));
        EXPECT_EQ(computed(c.partner, "2008", "TC_CHARGEABLE_INCOME"), S("7,700"));
        EXPECT_EQ(computed(c.partner, "2008", "TC_TOTAL_INCOME_TAX"), S("106.00"));
        // Linked again on the same figures, nothing moves.
        EXPECT_TRUE(link(c.partner).clean());
        EXPECT_EQ(openingLine(c.partner, "2008", 7), S("2,200"));
        EXPECT_EQ(computed(c.partner, "2008", "TC_CHARGEABLE_INCOME"), S("7,700"));
    }
}

// Fault 5: a profile opened before a year end elsewhere stays saveable when the year end changed
// none of what the window holds (it rewrote the partner's partnership sources of the next year,
// numbering their rows anew). A real change elsewhere is refused, naming what changed.
TEST_P(PartnersWhole, PartnersWholeAProfileOpenAtAYearEndElsewhereStaysSaveable)
{
    const char* const firmNo = "7600000001";
    // The partner's profile as the profile window saves it: his number in its three parts, the
    // addresses the save requires.
    taxpayer::TaxpayerProfile profile = taxpayer::TaxpayerProfile::forNewTaxpayer();
    profile.name = S("Taxpayer 7601");
    profile.prefix = S("SG");
    profile.refNo1 = S("76");
    profile.refNo2 = S("0");
    profile.refNo3 = S("1");
    profile.correspondence = {S("1 Jalan Satu"), {}, {}, S("50450"), S("Kuala Lumpur"), S("WP Kuala Lumpur")};
    profile.residenceAddress = profile.correspondence;
    ASSERT_TRUE(taxpayer::SaveNewProfile(db(), profile, taxpayer::RightCheck{}));
    addFirm(firmNo, {{"7601", "50"}, {"7602", "50"}}, "100", {S("2009"), S("2010")});
    ASSERT_TRUE(formp::SaveNewFormP(p(), formP(firmNo, "2009", "10,000")));
    ASSERT_TRUE(formp::SaveNewFormP(p(), formP(firmNo, "2010", "10,000")));
    EXPECT_TRUE(link("7601").clean());

    // Workstation 1 opens the profile and types an e-mail address; workstation 2 runs the year end.
    std::optional<taxpayer::TaxpayerProfile> open = taxpayer::LoadProfile(db(), S("7601"));
    ASSERT_TRUE(open);
    db::RecordVersion version = taxpayer::ProfileVersion(db(), S("7601"));
    const QString before =
        db().scalar(S("SELECT PS_SOURCEKEY FROM TAXP_PARTNERSHIP WHERE PS_KEY = '7601' AND PS_YA = '2010'")).toString();
    yearEnd("7601", "2009");
    EXPECT_NE(db().scalar(S("SELECT PS_SOURCEKEY FROM TAXP_PARTNERSHIP WHERE PS_KEY = '7601' AND PS_YA = '2010'"))
                  .toString(),
              before);
    open->email = S("partner@example.com");
    const store::Answer saved = taxpayer::SaveEditedProfile(db(), *open, &version);
    ASSERT_TRUE(saved) << saved.refusal().message.toStdString();
    EXPECT_EQ(taxpayer::LoadProfile(db(), S("7601"))->email, S("partner@example.com"));
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAXP_PARTNERSHIP WHERE PS_KEY = '7601'")).toLongLong(), 2);

    // Another workstation renames the firm of the partner's YA 2010 source: a change the window
    // would undo. Refused, naming it; nothing is saved.
    db().execute(S("UPDATE TAXP_PARTNERSHIP SET PS_COM_NAME = 'Kongsi Baru' WHERE PS_KEY = '7601' AND PS_YA = '2010'"));
    open->email = S("other@example.com");
    const store::Answer stale = taxpayer::SaveEditedProfile(db(), *open, &version);
    ASSERT_EQ(stale.kind(), store::Answer::Kind::Stale);
    EXPECT_EQ(stale.refusal().message,
              S("This record was changed at another workstation or in another window after it was opened here: its "
                "partnership sources. Nothing was saved."));
    EXPECT_EQ(taxpayer::LoadProfile(db(), S("7601"))->email, S("partner@example.com"));
}

// Fault 7: Form P page 9 prints the balance sheet of the lowest source number where a record has
// two (brought or older data), whichever has the lower key; the figures window shows the same.
TEST_P(PartnersWhole, PartnersWholeFormPPrintsTheBalanceSheetOfTheLowestSource)
{
    struct Case {
        const char* what;
        const char* firm;
        const char* savedSource;
        const char* broughtSource;
        const char* land;  // BS_LAND of the sheet printed
    };
    const Case cases[] = {
        {"the brought row of the lower source", "7700000001", "2", "1", "111,111"},
        {"the saved row of the lower source", "7700000002", "1", "2", "222,222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addFirm(c.firm, {{"7701", "50"}, {"7702", "50"}}, "100", {S("2007")}, QDate(2007, 1, 1), QDate(2007, 12, 31));
        formp::FormPRecord record = formP(c.firm, "2007", "10,000");
        record.pnlSourceNo = S(c.savedSource);
        record.amounts[S("BS_LAND")] = S("222,222");
        formp::ApplyTotals(record.amounts);
        const store::Answer saved = formp::SaveNewFormP(p(), record);
        ASSERT_TRUE(saved);
        db::Recordset sheet = p().query(S("SELECT * FROM P_BALANCE_SHEET WHERE P_KEY = ?"), {saved.key()});
        ASSERT_TRUE(sheet.next());
        db::Row brought;
        for (int i = 0; i < sheet.columnCount(); ++i)
            brought.push_back({sheet.columnNames()[i], sheet.value(i)});
        for (auto& [column, value] : brought) {
            if (column.toUpper() == QLatin1String("BS_KEY"))
                value = sheet.value(S("BS_KEY")).toLongLong() + 1;
            else if (column.toUpper() == QLatin1String("BS_SOURCENO"))
                value = S(c.broughtSource);
            else if (column.toUpper() == QLatin1String("BS_LAND"))
                value = S("111,111");
        }
        p().insertRow(S("P_BALANCE_SHEET"), brought);

        EXPECT_EQ(formp::LoadFormP(p(), saved.key())->amount(S("BS_LAND")), S(c.land));
        // Page 9: "Land and buildings" at 218,90.
        EXPECT_EQ(textAt(*printedFormP(c.firm, "2007"), 9, 218, 90), S(c.land).remove(QLatin1Char(',')));
    }
}

MOVREL_ON_BOTH_ENGINES(PartnersWhole);

}  // namespace
