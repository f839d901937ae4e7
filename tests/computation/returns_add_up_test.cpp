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

#include "computation/save/recompute.h"
#include "form_export/engine/field_writer.h"
#include "form_export/engine/form_year.h"
#include "form_export/engine/layout_file.h"
#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillFormB.h"
#include "form_export/form_be/FillFormBE.h"
#include "form_export/form_m/FillFormM.h"
#include "law/year.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/document.h"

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

MOVREL_ON_BOTH_ENGINES(ReturnsAddUp);

}  // namespace returns_add_up_test
