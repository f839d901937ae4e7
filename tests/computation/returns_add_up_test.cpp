// Every box of a return the sum it says, and the husband's and wife's reliefs as the law of each
// year gives them: the figures worked out by hand from the law of the year, followed from the
// stored computation to the boxes of Forms B, BE and M, the e-filing data file and the printed
// computation, on both engines.
//
// Sources: the Income Tax Act 1967 as amended for each year of assessment. Rebates: s.6A(1) (the
// tax is rebated "in accordance with subsections (2), (3) and (3A)", in that order), s.6A(2) (350,
// from YA 2009 400, for the individual and for a husband or wife whose deduction is given, on a
// chargeable income up to 35,000), s.6A(3) (zakat and fitrah), s.6A(4) (a rebate above the tax
// charged is neither paid nor carried), s.6C (the fees for a foreign worker's pass, with the same
// proviso); the Inland Revenue Board's explanatory notes of Forms B and BE and its table of
// rebates: zakat and the levy "subject to the maximum of tax charged", the boxes in the order
// individual, husband or wife, zakat, computer, levy. Reliefs: s.46(1)(a) (8,000 for the
// individual, 9,000 from YA 2010), s.47(1) (3,000 for a wife living with her husband), s.47(4) (none
// "where an individual's wife is assessed separately in her name ... on her income"), s.47(5) (given
// where the wife has no total income), s.45A (inserted by the Finance (No. 2) Act 2000, Act 608
// s.10: 3,000 to the wife for a husband who has no total income or who elected under s.45(2)(b) to
// be assessed jointly in her name, and a further 2,500 if he is disabled).
//
// The scale of YA 2002 to 2008 (the Board's "Income Tax Rates For Resident Individuals With Effect
// from Year of Assessment 2002"): 0 on the first 2,500, 1 % on the next 2,500 (25 on 5,000), 3 % to
// 20,000 (475 on 20,000), 7 % to 35,000 (1,525 on 35,000), 13 % to 50,000, 19 % to 70,000.

#include "TestText.h"
#include "engine_fixture.h"
#include "figure_follow.h"
#include "worksheet_on_both_engines.h"

#include "computation/dialog_models/relief_dialogs.h"
#include "computation/save/recompute.h"
#include "computation/windows/frmIncomeCALReliefsAdd.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "form_export/engine/field_writer.h"
#include "form_export/engine/form_year.h"
#include "form_export/engine/layout_file.h"
#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillFormB.h"
#include "form_export/form_be/FillFormBE.h"
#include "form_export/form_m/FillFormM.h"
#include "law/reliefs.h"
#include "law/year.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/document.h"
#include "platform/report/report.h"

#include <map>

namespace returns_add_up_test {

using namespace engine_test;
using formfill::FormKind;

// The boxes of one return as filled: each placement of the layout with the text laid into it.
struct FilledReturn {
    struct Filled {
        formfill::Placement at;
        QString text;
    };
    std::vector<Filled> boxes;
    QString box(const char* key, int index = 0) const
    {
        for (const Filled& b : boxes)
            if (b.at.key == QLatin1String(key) && b.at.index == index)
                return b.text;
        return QStringLiteral("<none>");
    }
    // A box read as an amount: whole ringgit, or sen digits (`sen`); an empty box or none is 0.
    static double amountOf(const QString& t, bool sen)
    {
        if (t == QLatin1String("<none>") || t.isEmpty())
            return 0;
        const double v = amount::parseOrZero(t);
        return sen ? v / 100 : v;
    }
    double amountOf(const char* key, int index, bool sen) const { return amountOf(box(key, index), sen); }
};

FilledReturn fillReturn(db::Connection& conn, FormKind form, const QString& ref, const QString& ya)
{
    formfill::ExportRequest r;
    r.form = form;
    r.prefix = QStringLiteral("SG");
    r.refNo = ref;
    r.ya = ya;
    r.declarationDate = QDate(2008, 4, 15);
    r.declarationKind = 1;
    r.keepRecord = 1;
    const QString year = formfill::LayoutYear(form, ya).value_or(QString());
    const formfill::FormYear config = formfill::FormYear::load(formfill::ConfigPath(form, year));
    const formfill::Layout layout = formfill::Layout::load(formfill::LayoutPath(form, year), config);
    formfill::FormFill f(config, layout);
    const QDate printed(2008, 4, 30);
    if (form == FormKind::M)
        formm::FillFormM(f, r, conn, printed);
    else if (form == FormKind::BE)
        formbe::FillFormBE(f, r, conn, printed);
    else
        formb::FillFormB(f, r, conn, printed);
    FilledReturn out;
    for (const formfill::Placement& p : f.layout().placements())
        for (const document::TextBox& b : f.document().boxes())
            if (b.page == p.page && qFuzzyCompare(b.rect.left(), p.x1) && qFuzzyCompare(b.rect.top(), p.y1)) {
                out.boxes.push_back({p, b.text.trimmed()});
                break;
            }
    return out;
}

class ReturnsAddUp : public window_test::WorksheetOnBothEngines {
protected:
    // A resident's profile with the particulars a return and an e-filing data file need;
    // `fields` are further TAXP_PROFILE columns (the default: a single man assessed alone).
    void addTaxpayer(const QString& ref, std::map<QString, QString> fields = {})
    {
        const std::map<QString, QString> particulars = {{S("TP_RESIDENCE"), S("1")},
                                                        {S("TP_COUNTRY"), S("MY")},
                                                        {S("TP_HW_REF_NO_PREFIX"), S("SG")},
                                                        {S("TP_CURR_ADD_LINE1"), S("1 Jalan Satu")},
                                                        {S("TP_CURR_POSTCODE"), S("50000")},
                                                        {S("TP_CURR_CITY"), S("Kuala Lumpur")},
                                                        {S("TP_REG_ADD_LINE1"), S("1 Jalan Satu")},
                                                        {S("TP_REG_POSTCODE"), S("50000")},
                                                        {S("TP_REG_CITY"), S("Kuala Lumpur")},
                                                        {S("TP_BANK_POSTCODE"), S("50200")},
                                                        {S("TP_BANK_CITY"), S("Kuala Lumpur")},
                                                        {S("TP_COM_ADD_LINE1"), S("2 Jalan Dua")},
                                                        {S("TP_COM_POSTCODE"), S("50000")},
                                                        {S("TP_COM_CITY"), S("Kuala Lumpur")}};
        fields.insert(particulars.begin(), particulars.end());
        addProfile(ref, fields);
    }
    // A rebate line of a stored computation, as the rebates dialog would leave it.
    void setRebate(qint64 key, int line, const char* amount)
    {
        db().updateRow(S("TAX_REBATE"), {{S("TCR_AMOUNT"), S(amount)}}, {{S("TC_KEY"), key}, {S("TCR_KEY"), line}});
    }
    void recompute(const QString& ya, const QString& ref) { computation::RecalcComputation(ctx(), ya, S("SG"), ref); }
};

// The rebates held to the tax: each rebate box prints what was given of its line, the earlier
// lines first, so that the boxes add up to the total of rebates, on every layout; the printed
// computation and the e-filing data file say the same.
//
// | case | YA, form | income | chargeable | tax | lines entered | given | tax charged |
// | a | 2006 BE | employment 20,000 | 12,000 | 25 + 7,000 x 3 % = 235.00 | self 350 | self 235.00 | 0.00 |
// | b | 2007 BE | employment 40,000 | 32,000 | 475 + 12,000 x 7 % = 1,315.00 | self 350, zakat 1,200.00 | 350, 965.00 |
// 0.00 | | c | 2007 B | employment 10,000 | 2,000 | 0.00 | self 350 | 0 | 0.00 | | d | 2006 B | employment 20,000 |
// 12,000 | 235.00 | self 350, zakat 100.00, levy 50.00 | 235, 0, 0 | 0.00 | | e | 2005 BE | employment 30,000 | 22,000
// | 475 + 2,000 x 7 % = 615.00 | self 350, zakat 200.00, levy 90.00 | 350, 200.00, 65.00 | 0.00 |
TEST_P(ReturnsAddUp, TheRebateBoxesAddUpToTheTotalWhenTheRebateIsHeldToTheTax)
{
    struct Case {
        const char* ref;
        const char* ya;
        FormKind form;
        const char* employment;
        std::map<int, const char*> entered;  // rebate lines 3 to 5
        const char* tax;
        std::map<int, double> given;  // each rebate line, by hand
        const char* total;
    };
    const std::vector<Case> cases = {
        {"8101", "2006", FormKind::BE, "20,000", {}, "235.00", {{1, 235}}, "235.00"},
        {"8102", "2007", FormKind::BE, "40,000", {{3, "1,200.00"}}, "1,315.00", {{1, 350}, {3, 965}}, "1,315.00"},
        {"8103", "2007", FormKind::B, "10,000", {}, "0.00", {{1, 0}}, "0.00"},
        {"8104",
         "2006",
         FormKind::B,
         "20,000",
         {{3, "100.00"}, {5, "50.00"}},
         "235.00",
         {{1, 235}, {3, 0}, {5, 0}},
         "235.00"},
        {"8105",
         "2005",
         FormKind::BE,
         "30,000",
         {{3, "200.00"}, {5, "90.00"}},
         "615.00",
         {{1, 350}, {3, 200}, {5, 65}},
         "615.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ref) + " YA " + c.ya);
        const QString ref = S(c.ref);
        const QString ya = S(c.ya);
        addTaxpayer(ref);
        addEmployment(ya, ref, S(c.employment));
        const qint64 key = update(ya, ref);
        for (const auto& [line, amount] : c.entered)
            setRebate(key, line, amount);
        recompute(ya, ref);
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
        EXPECT_EQ(stored(key, S("TC_REBATES")), S(c.total));
        EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S("0.00"));
        // What was entered stays as entered: the next computation with more tax gives more of it.
        for (const auto& [line, amount] : c.entered)
            EXPECT_EQ(db().scalar(S("SELECT TCR_AMOUNT FROM TAX_REBATE WHERE TC_KEY = ? AND TCR_KEY = ?"), {key, line})
                          .toString(),
                      S(amount));

        const FilledReturn filled = fillReturn(db(), c.form, ref, ya);
        double sum = 0;
        for (const auto& [line, given] : c.given) {
            // Zakat and the levy are printed to the sen, the individual's rebate in whole ringgit.
            const bool sen = line == 3 || line == 5;
            const double printed = filled.amountOf("REBAT", line, sen);
            EXPECT_DOUBLE_EQ(printed, given)
                << "rebate line " << line << ": " << filled.box("REBAT", line).toStdString();
            sum += printed;
        }
        EXPECT_DOUBLE_EQ(filled.amountOf("JUMLAHREBAT", 0, true), amount::parse(S(c.total)));
        EXPECT_DOUBLE_EQ(sum, amount::parse(S(c.total)));
        EXPECT_DOUBLE_EQ(filled.amountOf("JUMLAHCUKAI", 0, true), 0);

        // The e-filing data file's zakat (E6) and levy (E8), in sen.
        const bool be = c.form == FormKind::BE;
        for (const int line : {3, 5}) {
            if (c.entered.contains(line)) {
                EXPECT_EQ(figure_follow::efilingItem(db(), be, ref, ya, QStringLiteral("E%1").arg(line + 3)),
                          formfill::WholeNumber(c.given.at(line) * 100));
            }
        }

        // The printed computation: beside each line entered, what was given of it, and the total.
        const QString printed = figure_follow::printedComputation(db(), ref, ya);
        if (c.given.at(1) != 0) {
            EXPECT_TRUE(printed.contains(S("Less: Rebates (no more than the income tax) ") + S(c.total)))
                << printed.toStdString();
            EXPECT_TRUE(printed.contains(S("350.00 ") + amount::formatTwo(c.given.at(1)))) << printed.toStdString();
            for (const auto& [line, amount] : c.entered)
                EXPECT_TRUE(printed.contains(S(amount) + S(" ") + amount::formatTwo(c.given.at(line))))
                    << line << ": " << printed.toStdString();
        }
    }
}

// Every relief box of Forms B and BE adds up to the total relief, on the layout copy as on the
// official form: the individual's own relief (D1 / F1), which the official form prints itself,
// is on the layout copy too. The boxes added are those of the right-hand column: the reliefs by
// number, the totals of lines 6 and 7 (and up to YA 2005 of lines 10 and 11) in place of the
// lines themselves, the other reliefs and the children studying.
//
// A married man whose wife has no income (assessment type 3), the lines stored:
// | line | relief | 2004, 2005 | 2006, 2007 |
// | 1 | individual (s.46(1)(a)) | 8,000 | 8,000 |
// | 2 | parents' medical expenses | 1,000 | 1,000 |
// | 5 | education fees | 500 | 500 |
// | 6, 7 | medical expenses 800 and check-up 200 (within 5,000) | 1,000 | 1,000 |
// | 8 | books | 300 | 300 |
// | 9 | housing loan interest (s.46A, YA 2003 to 2005 only) | 1,000 | not a relief: 0 |
// | 10 | wife (s.47(1)(a), 3,000 where she has no income) | 3,000 | 3,000 |
// | 14 | children below 18 | 2,000 | 2,000 |
// | 17 | life insurance and EPF | 4,000 | 4,000 |
// | 18 | education and medical insurance | 1,000 | 1,000 |
// | 19 | EPF annuity premiums (up to YA 2005) | 500 | not a relief: 0 |
// | | total relief | 22,300 | 20,800 |
// The individual's rebate has whole-ringgit boxes only: held to a tax with sen, its box shows the
// ringgit given, never more, and the total of rebates the sen. YA 2006, employment 20,345:
// chargeable 12,345, 175 + 2,345 x 3 % = 245.35, the rebate of 350 held to 245.35.
TEST_P(ReturnsAddUp, ARebateHeldToATaxWithSenShowsTheRinggitGivenInItsWholeRinggitBox)
{
    const QString ref = S("8106");
    addTaxpayer(ref);
    addEmployment(S("2006"), ref, S("20,345"));
    const qint64 key = update(S("2006"), ref);
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("245.35"));
    EXPECT_EQ(stored(key, S("TC_REBATES")), S("245.35"));
    const FilledReturn filled = fillReturn(db(), FormKind::BE, ref, S("2006"));
    EXPECT_EQ(filled.box("REBAT", 1), S("245"));
    EXPECT_EQ(filled.box("JUMLAHREBAT"), S("24535"));
}

TEST_P(ReturnsAddUp, EveryReliefBoxOfFormsBAndBEAddsUpToTheTotalRelief)
{
    const std::vector<std::pair<int, const char*>> lines = {{2, "1,000"},  {5, "500"},   {6, "800"},    {7, "200"},
                                                            {8, "300"},    {9, "1,000"}, {14, "2,000"}, {17, "4,000"},
                                                            {18, "1,000"}, {19, "500"}};
    int n = 0;
    for (const char* year : {"2004", "2005", "2006", "2007"}) {
        const QString ya = S(year);
        const bool before2006 = law::yearOf(ya) < 2006;
        const QString ref = S("82%1").arg(++n);
        addTaxpayer(ref, {{S("TP_GENDER"), S("1")}, {S("TP_STATUS"), S("2")}, {S("TP_TYPE_ASSESSMENT"), S("3")}});
        addEmployment(ya, ref, S("60,000"));
        const qint64 key = update(ya, ref);
        for (const auto& [line, amount] : lines)
            addRelief(key, line, S(amount));
        recompute(ya, ref);
        const char* total = before2006 ? "22,300" : "20,800";
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S(total)) << year;
        for (const FormKind form : {FormKind::B, FormKind::BE}) {
            SCOPED_TRACE(std::string(form == FormKind::B ? "Form B " : "Form BE ") + year);
            const FilledReturn filled = fillReturn(db(), form, ref, ya);
            bool restrictedSpouse = false;
            for (const FilledReturn::Filled& b : filled.boxes)
                restrictedSpouse = restrictedSpouse || b.at.key == QLatin1String("PELEPASANTOTAL2");
            double sum = 0;
            QStringList added;
            for (const FilledReturn::Filled& b : filled.boxes) {
                const QString& k = b.at.key;
                const int i = b.at.index;
                const bool inner =
                    k == QLatin1String("PELEPASAN") && (i == 6 || i == 7 || (restrictedSpouse && (i == 10 || i == 11)));
                if (!k.startsWith(QLatin1String("PELEPASAN")) || k == QLatin1String("PELEPASANE15") || inner)
                    continue;
                sum += FilledReturn::amountOf(b.text, false);
                added << QStringLiteral("%1#%2=%3").arg(k).arg(i).arg(b.text);
            }
            EXPECT_EQ(filled.box("PELEPASAN", 1), S("8000"));
            EXPECT_DOUBLE_EQ(FilledReturn::amountOf(filled.box("JUMLAHPELEPASAN"), false), amount::parse(S(total)));
            EXPECT_DOUBLE_EQ(sum, amount::parse(S(total))) << added.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// The relief for a husband or wife by the law of every year the program holds, with its rebate,
// and the returns that print them adding up. Employment 40,000 in every case; the relief for the
// husband or wife is 3,000 (s.47(1)(a), s.45A). "Without income": assessment type 3, the relief
// given whatever is stored (s.47(5), s.45A(a)), on the wife's line for a man, and up to YA 2005 on
// the husband's line for a woman; "separate": type 2, the husband or wife has income and is
// assessed separately, 3,000 stored on the line (typed before, or brought by an import), which the
// law does not give (s.47(4); s.45A gives a wife nothing for such a husband) and so neither its
// rebate (s.6A(2)(b)).
//
// | YA | scale (the Board's rates of the year) | without income: relief, chargeable, tax, rebates, charged | separate:
// relief, chargeable, tax, rebates, charged | | 2001 | 675 on 20,000, 9 % to 35,000 | 11,000, 29,000, 1,485.00, 700.00,
// 785.00 | 8,000, 32,000, 1,755.00, 350.00, 1,405.00 | | 2002-2008 | 475 on 20,000, 7 % to 35,000 | 11,000, 29,000,
// 1,105.00, 700.00, 405.00 | 8,000, 32,000, 1,315.00, 350.00, 965.00 | | 2009 | as 2008; rebates 400 (Finance Act 2009)
// | 11,000, 29,000, 1,105.00, 800.00, 305.00 | 8,000, 32,000, 1,315.00, 400.00, 915.00 | | 2010-2012 | as 2009; self
// relief 9,000 | 12,000, 28,000, 1,035.00, 800.00, 235.00 | 9,000, 31,000, 1,245.00, 400.00, 845.00 | | 2013 | 300 on
// 20,000, 6 % to 35,000; special relief 2,000 | 12,000, 26,000, 660.00, 660.00, 0.00 | 9,000, 29,000, 840.00, 400.00,
// 440.00 | | 2014 | as 2013, no special relief | 12,000, 28,000, 780.00, 780.00, 0.00 | 9,000, 31,000, 960.00, 400.00,
// 560.00 | | 2015 | 150 on 20,000, 5 % to 35,000; special relief 2,000 | 12,000, 26,000, 450.00, 450.00, 0.00 | 9,000,
// 29,000, 600.00, 400.00, 200.00 |
//
// (The chargeable income is the one taxed, after the special relief of YA 2013 and 2015 for an
// aggregate income up to 96,000.) The rebates are held to the tax (s.6A(4)). A man and a woman
// alike: the woman's relief for her husband is s.45A's, the man's for his wife s.47's.
TEST_P(ReturnsAddUp, TheReliefForAHusbandOrWifeAndItsRebateFollowTheLawOfEveryYear)
{
    struct Year {
        int from, to;
        const char* free[5];      // without income: relief, chargeable, tax, rebates, charged
        const char* separate[5];  // separate
    };
    const Year years[] = {
        {2001,
         2001,
         {"11,000", "29,000", "1,485.00", "700.00", "785.00"},
         {"8,000", "32,000", "1,755.00", "350.00", "1,405.00"}},
        {2002,
         2008,
         {"11,000", "29,000", "1,105.00", "700.00", "405.00"},
         {"8,000", "32,000", "1,315.00", "350.00", "965.00"}},
        {2009,
         2009,
         {"11,000", "29,000", "1,105.00", "800.00", "305.00"},
         {"8,000", "32,000", "1,315.00", "400.00", "915.00"}},
        {2010,
         2012,
         {"12,000", "28,000", "1,035.00", "800.00", "235.00"},
         {"9,000", "31,000", "1,245.00", "400.00", "845.00"}},
        {2013,
         2013,
         {"12,000", "26,000", "660.00", "660.00", "0.00"},
         {"9,000", "29,000", "840.00", "400.00", "440.00"}},
        {2014,
         2014,
         {"12,000", "28,000", "780.00", "780.00", "0.00"},
         {"9,000", "31,000", "960.00", "400.00", "560.00"}},
        {2015,
         2015,
         {"12,000", "26,000", "450.00", "450.00", "0.00"},
         {"9,000", "29,000", "600.00", "400.00", "200.00"}},
    };
    int n = 0;
    for (const Year& y : years)
        for (int year = y.from; year <= y.to; ++year)
            for (const char* gender : {"1", "2"})
                for (const bool separate : {false, true}) {
                    const QString ya = QString::number(year);
                    const bool woman = QLatin1String(gender) == QLatin1String("2");
                    SCOPED_TRACE(ya.toStdString() + (woman ? " woman" : " man") +
                                 (separate ? " separate" : " without income"));
                    const QString ref = S("83%1").arg(++n, 2, 10, QLatin1Char('0'));
                    addTaxpayer(ref, {{S("TP_GENDER"), S(gender)},
                                      {S("TP_STATUS"), S("2")},
                                      {S("TP_TYPE_ASSESSMENT"), S(separate ? "2" : "3")}});
                    addEmployment(ya, ref, S("40,000"));
                    const qint64 key = update(ya, ref);
                    // The line of the relief: the husband's, for a woman up to YA 2005.
                    const int row = woman && year <= 2005 ? 12 : 10;
                    if (separate) {
                        addRelief(key, row, S("3,000"));
                        recompute(ya, ref);
                    }
                    const char* const* want = separate ? y.separate : y.free;
                    EXPECT_EQ(stored(key, S("TC_RELIEF")), S(want[0]));
                    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(want[2]));
                    EXPECT_EQ(stored(key, S("TC_REBATES")), S(want[3]));
                    EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S(want[4]));
                    const auto ws = load(key);
                    EXPECT_EQ(ws->text(computation::Fig::txtChargeableIncome_1), S(want[1]));
                    // The line holds what was stored, or the 3,000 the law gives; a line not given
                    // is kept, and the worksheet says why it does not count.
                    EXPECT_EQ(
                        db().scalar(S("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = ?"), {key, row})
                            .toString()
                            .remove(QLatin1Char(',')),
                        S("3000"));
                    const QString notice = ws->text(computation::Fig::lblLawNotice);
                    EXPECT_EQ(notice.contains(S("of 3,000 is stored, but")), separate) << notice.toStdString();
                    if (separate) {
                        EXPECT_TRUE(notice.contains(woman ? S("(s.45A") : S("(s.47(4))"))) << notice.toStdString();
                    }

                    // The returns of the years they are laid out for add up: their relief boxes to
                    // the total relief, their rebate boxes to the total of rebates.
                    if (year < 2004 || year > 2007)
                        continue;
                    const FilledReturn filled = fillReturn(db(), FormKind::BE, ref, ya);
                    bool restrictedSpouse = false;
                    for (const FilledReturn::Filled& b : filled.boxes)
                        restrictedSpouse = restrictedSpouse || b.at.key == QLatin1String("PELEPASANTOTAL2");
                    double reliefs = 0;
                    double rebates = 0;
                    for (const FilledReturn::Filled& b : filled.boxes) {
                        const QString& k = b.at.key;
                        const int i = b.at.index;
                        if (k == QLatin1String("REBAT"))
                            rebates += FilledReturn::amountOf(b.text, i == 3 || i == 5);
                        const bool inner = k == QLatin1String("PELEPASAN") &&
                                           (i == 6 || i == 7 || (restrictedSpouse && (i == 10 || i == 11)));
                        if (k.startsWith(QLatin1String("PELEPASAN")) && k != QLatin1String("PELEPASANE15") && !inner)
                            reliefs += FilledReturn::amountOf(b.text, false);
                    }
                    EXPECT_DOUBLE_EQ(reliefs, amount::parse(S(want[0])));
                    EXPECT_DOUBLE_EQ(rebates, amount::parse(S(want[3])));
                    EXPECT_EQ(filled.box("PELEPASAN", row), S(separate ? "0" : "3000"));
                }
}

// The reliefs window takes what the law gives the taxpayer and refuses, saying why, what it does
// not; what it takes is kept by the save, the next load and every recomputation after it.
//
// YA 2007, a married man assessed separately from his wife, who has income (type 2), employment
// 40,000: 3,000 typed for his wife is refused (s.47(4)): relief 8,000, chargeable 32,000, 475 +
// 12,000 x 7 % = 1,315.00, less his rebate of 350: 965.00 (not 11,000 of relief and 700 of
// rebates, 405.00).
//
// YA 2005, a wife assessed jointly in her own name (her husband elected under s.45(2)(b)): her
// employment 50,000 and her husband's 10,000 transferred to her; 3,000 typed for her husband is
// given (s.45A(b)): relief 8,000 + 3,000 = 11,000, chargeable 49,000, 1,525 + 14,000 x 13 % =
// 3,345.00 (not 8,000, 52,000 and 3,855.00 once the next load wiped the line).
TEST_P(ReturnsAddUp, TheReliefsWindowTakesTheSpouseReliefTheLawGivesAndRefusesTheOneItDoesNot)
{
    const auto reliefsOf = [&](frmIncomeCalculationEdit* ws) {
        ws->cmdReliefs_Click();
        auto* reliefs = forms::loaded<frmIncomeCALReliefsAdd>();
        EXPECT_TRUE(reliefs);
        return reliefs;
    };
    const auto saveWorksheet = [&](frmIncomeCalculationEdit* ws) {
        boxes->queue(msgbox::vbYes);  // no instalment was paid
        ws->cmdSave_Click();
        QApplication::processEvents();
        boxes->answers.clear();
        if (forms::loaded<frmIncomeCalculationEdit>())
            ws->close();
        QApplication::processEvents();
    };
    {
        const QString ref = S("8401");
        addTaxpayer(ref, {{S("TP_STATUS"), S("2")}, {S("TP_TYPE_ASSESSMENT"), S("2")}});
        addEmployment(S("2007"), ref, S("40,000"));
        const qint64 key = update(S("2007"), ref);
        frmIncomeCalculationEdit* ws = open(key);
        ws->show();
        frmIncomeCALReliefsAdd* reliefs = reliefsOf(ws);
        ASSERT_TRUE(reliefs);
        type(reliefs->txtAmount[law::kWifeLine], S("3000"));
        EXPECT_TRUE(boxes->sawText(
            S("Husband / Wife is not given in YA 2007: a husband whose wife is "
              "assessed separately on her own income has no relief for her (s.47(4)). It takes no amount, nor is the "
              "rebate for a husband or wife given with it. An amount stored for it before can only be kept or cleared "
              "(0).")));
        EXPECT_EQ(reliefs->txtAmount[law::kWifeLine]->text(), S("0"));
        EXPECT_EQ(reliefs->txtTotal->text(), S("8,000"));
        reliefs->cmdSave_Click();
        QApplication::processEvents();
        saveWorksheet(ws);
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S("8,000"));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("1,315.00"));
        EXPECT_EQ(stored(key, S("TC_REBATES")), S("350.00"));
        EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S("965.00"));
    }
    {
        const QString wife = S("8402");
        const QString husband = S("8403");
        const QString ya = S("2005");
        addTaxpayer(wife, {{S("TP_GENDER"), S("2")},
                           {S("TP_STATUS"), S("2")},
                           {S("TP_TYPE_ASSESSMENT"), S("1")},
                           {S("TP_ASSESSMENTON"), S("2")},
                           {S("TP_HW_REF_NO1"), husband}});
        addEmployment(ya, wife, S("50,000"));
        db().insertRow(S("TAX_COMPUTATION"), {{S("TC_KEY"), 8403},
                                              {S("TC_YA"), ya},
                                              {S("TC_REF_NO"), husband},
                                              {S("TC_INCOME_TRANSFER_TO_HW"), S("10,000")}});
        const qint64 key = update(ya, wife);
        EXPECT_EQ(stored(key, S("TC_INCOME_TRANSFER_FROM_HW")), S("10,000"));
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S("8,000"));
        frmIncomeCalculationEdit* ws = open(key);
        ws->show();
        frmIncomeCALReliefsAdd* reliefs = reliefsOf(ws);
        ASSERT_TRUE(reliefs);
        type(reliefs->txtAmount[law::kHusbandLine], S("3000"));
        EXPECT_EQ(reliefs->txtAmount[law::kHusbandLine]->text(), S("3,000"));
        EXPECT_EQ(reliefs->txtTotal->text(), S("11,000"));
        // The relief for a wife is her husband's, not hers: refused, saying where hers goes.
        type(reliefs->txtAmount[law::kWifeLine], S("3000"));
        EXPECT_TRUE(
            boxes->sawTextBeginning(S("Wife is not given in YA 2005: the relief for a wife is her husband's "
                                      "(s.47(1)); a wife's relief for her husband is the line \"Husband\" "
                                      "(s.45A).")));
        EXPECT_EQ(reliefs->txtAmount[law::kWifeLine]->text(), S("0"));
        reliefs->cmdSave_Click();
        QApplication::processEvents();
        saveWorksheet(ws);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "saved" : "recomputed");
            EXPECT_EQ(stored(key, S("TC_RELIEF")), S("11,000"));
            EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("49,000"));
            EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("3,345.00"));
            EXPECT_EQ(
                db().scalar(S("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = 12"), {key}).toString(),
                S("3,000"));
            recompute(ya, wife);
        }
        frmIncomeCalculationEdit* again = open(key);
        EXPECT_EQ(again->box(S("txtRelief"))->text(), S("11,000"));
        frmIncomeCALReliefsAdd* shown = reliefsOf(again);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->txtAmount[law::kHusbandLine]->text(), S("3,000"));
        shown->close();
        boxes->queue(msgbox::vbNo);
        again->close();
        QApplication::processEvents();
        boxes->answers.clear();
        const FilledReturn filled = fillReturn(db(), FormKind::BE, wife, ya);
        EXPECT_EQ(filled.box("PELEPASAN", 12), S("3000"));
        EXPECT_EQ(filled.box("JUMLAHPELEPASAN"), S("11000"));
    }
}

// The profile's other bases, whose relief lines a rule once set to a fixed figure over what was
// typed: each line now given where the law gives it, and otherwise kept as stored, not counted,
// and named on the worksheet and in the print of the reliefs. Employment 40,000, 3,000 stored on
// the wife's line (row 10):
// | case | YA | by the law | relief |
// | a single man | 2005 | no wife: refused (was set to 0 without a word) | 8,000 |
// | a deceased man's last return | 2007 | a wife living with him in the basis year: s.47(1) gives it (was set to 0) |
// 11,000 | | a husband whose joint assessment is raised in his wife's name | 2007 | the relief goes to her (s.45(4),
// s.45A(b)) | 0 (no self relief either) |
TEST_P(ReturnsAddUp, AReliefARuleSetOverWhatWasTypedIsGivenWhereTheLawGivesItAndNamedWhereNot)
{
    struct Case {
        const char* ref;
        const char* ya;
        std::map<QString, QString> profile;
        const char* relief;
        const char* why;  // what the worksheet and the print say; nullptr: given
    };
    const std::vector<Case> cases = {
        {"8501", "2005", {{S("TP_STATUS"), S("1")}}, "8,000", "a single taxpayer has no husband or wife"},
        {"8502", "2007", {{S("TP_STATUS"), S("4")}, {S("TP_TYPE_ASSESSMENT"), S("2")}}, "11,000", nullptr},
        {"8503",
         "2007",
         {{S("TP_STATUS"), S("2")}, {S("TP_TYPE_ASSESSMENT"), S("1")}, {S("TP_ASSESSMENTON"), S("2")}},
         "0",
         "the joint assessment is raised in the name of the husband or wife, to whom the relief is given (s.45(4))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        const QString ref = S(c.ref);
        const QString ya = S(c.ya);
        addTaxpayer(ref, c.profile);
        addEmployment(ya, ref, S("40,000"));
        const qint64 key = update(ya, ref);
        addRelief(key, 10, S("3,000"));
        recompute(ya, ref);
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S(c.relief));
        EXPECT_EQ(
            db().scalar(S("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = 10"), {key}).toString(),
            S("3,000"));
        const QString notice = load(key)->text(computation::Fig::lblLawNotice);
        report::Request r;
        r.file = S("rptReliefs.rpt");
        r.selection = S("{TAX_COMPUTATION.TC_REF_NO} = \"%1\" and {TAX_COMPUTATION.TC_YA} = \"%2\"").arg(ref, ya);
        r.connection = &db();
        r.printDate = QDate(2008, 4, 30);
        const QString printed = report::build(r).plainText().simplified();
        if (c.why) {
            EXPECT_TRUE(notice.contains(S(c.why))) << notice.toStdString();
            EXPECT_TRUE(printed.contains(S("Not given: ") + S(c.why).left(40))) << printed.toStdString();
        } else {
            EXPECT_EQ(notice, QString());
            EXPECT_FALSE(printed.contains(S("Not given"))) << printed.toStdString();
        }
    }
}

// The rebate for a husband or wife in the rebates window is the one the computation gives with
// the relief (s.6A(2)(b)): a figure typed over it, which the next computation would replace without
// a word, is refused. YA 2007, employment 30,000: a married man whose wife has no income is given
// the rebate of 350 for her (chargeable 19,000, 25 + 14,000 x 3 % = 445.00, which holds the
// rebates of 700 to 445.00); one assessed separately from a wife with income, nothing (22,000,
// 475 + 2,000 x 7 % = 615.00, his own rebate of 350).
TEST_P(ReturnsAddUp, TheRebateForAHusbandOrWifeIsTheComputationsAndATypedOneIsRefused)
{
    for (const char* type : {"3", "2"}) {
        SCOPED_TRACE(type);
        const bool given = QLatin1String(type) == QLatin1String("3");
        const QString ref = S("860") + S(type);
        addTaxpayer(ref, {{S("TP_STATUS"), S("2")}, {S("TP_TYPE_ASSESSMENT"), S(type)}});
        addEmployment(S("2007"), ref, S("30,000"));
        const qint64 key = update(S("2007"), ref);
        EXPECT_EQ(stored(key, S("TC_REBATES")), S(given ? "445.00" : "350.00"));
        const auto ws = load(key);
        computation::RebatesDialog dlg(*ws);
        dlg.boxes().told.show = [](const msgbox::Box& box) { msgbox::Show(box); };  // as the window shows them
        EXPECT_EQ(dlg.text("txtRebateHW"), S(given ? "350" : "0"));
        dlg.set("txtRebateHW", S("350"));
        EXPECT_EQ(dlg.leaveTyped("txtRebateHW"), !given);
        EXPECT_EQ(dlg.text("txtRebateHW"), S(given ? "350" : "0"));
        ASSERT_EQ(boxes->shown.empty(), given);
        if (!given) {
            EXPECT_TRUE(boxes->shown.back().text.contains(S("and RM 0 to this one")))
                << boxes->shown.back().text.toStdString();
        }
    }
}

MOVREL_ON_BOTH_ENGINES(ReturnsAddUp);

}  // namespace returns_add_up_test
