// The trail of every figure a user enters: entered through the stores the windows call, each
// figure must reach its line of the stored computation, the chargeable income and the tax, the
// box of Form B that prints it and the item of the e-filing data file. The expected figures are
// worked out by hand from the law of the year (the comments beside each row), on both engines.
//
// The scale of tax charged on a resident individual for the years of assessment 2006 and 2007:
//   first 2,500 nil; next 2,500 at 1% (25); next 5,000 at 3% (150; 175 on 10,000); next 10,000
//   at 3% (300; 475 on 20,000); next 15,000 at 7% (1,050; 1,525 on 35,000); next 15,000 at 13%
//   (1,950; 3,475 on 50,000); next 20,000 at 19% (3,800; 7,275 on 70,000); next 30,000 at 24%
//   (7,200; 14,475 on 100,000); next 50,000 at 27% (13,500; 27,975 on 150,000); next 100,000
//   at 27% (27,000; 54,975 on 250,000); above 250,000 at 28%.
// Reliefs of those years: the individual 8,000; a wife without income 3,000.

#include "partnership_facts.h"
#include "EveryRight.h"
#include "TestText.h"
#include "StoreAnswers.h"
#include "engine_fixture.h"
#include "statutory_fixture.h"

#include "StoreAnswers.h"
#include "capital_allowances/addition_store.h"
#include "capital_allowances/disposal_store.h"
#include "capital_allowances/opening_store.h"
#include "computation/dialog_models/relief_dialogs.h"
#include "computation/save/worksheet_save.h"
#include "form_export/efiling/DataFileItems.h"
#include "form_export/engine/field_writer.h"
#include "form_export/engine/fill_run.h"
#include "form_export/engine/form_year.h"
#include "form_export/engine/layout_file.h"
#include "form_export/form_b/FillFormB.h"
#include "form_export/form_m/FillFormM.h"
#include "income/adjusted/adjusted_store.h"
#include "income/employment/employment_amounts.h"
#include "income/employment/employment_store.h"
#include "income/instalments/instalment_store.h"
#include "income/opening_balance/opening_balance.h"
#include "income/other_source/other_source_rules.h"
#include "income/other_source/other_source_store.h"
#include "income/partnership/partnership_store.h"
#include "income/profit_loss/pl_store.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/document.h"
#include "platform/report/report.h"
#include "reports/report_runs.h"
#include "taxpayer/sources/source_lists.h"

#include <gtest/gtest.h>

#include <functional>

using namespace computation;

namespace {

// What one entry must have reached: a column of the stored computation, a box of Form B (its
// row, for a block of rows), an item of the e-filing data file.
struct Reached {
    const char* column;
    const char* value;
};

// One entry of the trail: what the user enters, the lines of the stored computation it must
// reach, the chargeable income, the tax on it and the tax payable that follow, and the box of
// Form B and the item of the e-filing data file that print it.
struct Step {
    const char* kind;
    std::function<void()> enter;
    std::vector<Reached> lines;
    const char* chargeable;  // TC_CHARGEABLE_INCOME
    const char* tax;         // TC_TOTAL_INCOME_TAX: the scale's tax on it
    const char* payable;     // TC_TAX_PAYABLE: after rebates and set-offs
    const char* box;         // Form B
    int index;               // the row of an indexed block of Form B (0: none)
    const char* boxText;
    const char* item;  // e-filing
    const char* itemText;
};

class FigureTrail : public engine_test::BothEnginesTest {
protected:
    db::Connection& p() { return connection(schema::DataSource::MovrelP); }

    // The taxpayer's profile, with the particulars a return needs, and business sources.
    void addTaxpayer(const QString& ref, const std::map<QString, QString>& fields)
    {
        std::map<QString, QString> all = {{S("TP_RESIDENCE"), S("1")},
                                          {S("TP_COUNTRY"), S("MY")},
                                          {S("TP_IC_NEW_1"), S("650312")},
                                          {S("TP_IC_NEW_2"), S("10")},
                                          {S("TP_IC_NEW_3"), S("5533")},
                                          {S("TP_HW_REF_NO_PREFIX"), S("SG")},
                                          {S("TP_CURR_ADD_LINE1"), S("1 Jalan Satu")},
                                          {S("TP_CURR_POSTCODE"), S("50000")},
                                          {S("TP_CURR_CITY"), S("Kuala Lumpur")},
                                          {S("TP_REG_ADD_LINE1"), S("1 Jalan Satu")},
                                          {S("TP_REG_POSTCODE"), S("50000")},
                                          {S("TP_REG_CITY"), S("Kuala Lumpur")},
                                          {S("TP_COM_ADD_LINE1"), S("2 Jalan Dua")},
                                          {S("TP_COM_POSTCODE"), S("50100")},
                                          {S("TP_COM_CITY"), S("Kuala Lumpur")},
                                          {S("TP_BANK_POSTCODE"), S("50200")},
                                          {S("TP_BANK_CITY"), S("Kuala Lumpur")}};
        for (const auto& [k, v] : fields)
            all[k] = v;
        addProfile(ref, all);
    }
    void addBusinessSource(const QString& ref, const QString& ya, const QString& company, int sourceNo)
    {
        db().insertRow(S("BUSINESS_SOURCE"),
                       {{S("BC_KEY"), ref},
                        {S("BC_YA"), ya},
                        {S("BC_COMPANY"), company},
                        {S("BC_SOURCENO"), sourceNo},
                        {S("BC_BUSINESSSOURCE"), company + QLatin1Char('-') + QString::number(sourceNo)},
                        {S("BC_TYPE"), S("Trading")},
                        {S("BC_CODE"), S("46100")}});
    }

    QString column(const QString& ref, const QString& ya, const char* name)
    {
        return stored(keyOf(ya, ref), QLatin1String(name));
    }

    // Form B (or Form M) of the taxpayer and year, filled from the shipped layout.
    std::unique_ptr<formfill::FormFill> formB(const QString& ref, const QString& ya,
                                              formfill::FormKind kind = formfill::FormKind::B)
    {
        formfill::ExportRequest r;
        r.form = kind;
        r.prefix = S("SG");
        r.refNo = ref;
        r.ya = ya;
        r.declarationDate = QDate(2008, 4, 15);
        r.declarationKind = 1;
        r.keepRecord = 1;
        const QString year = formfill::LayoutYear(r.form, ya).value_or(QString());
        const formfill::FormYear config = formfill::FormYear::load(formfill::ConfigPath(r.form, year));
        const formfill::Layout layout = formfill::Layout::load(formfill::LayoutPath(r.form, year), config);
        auto f = std::make_unique<formfill::FormFill>(config, layout);
        if (kind == formfill::FormKind::M)
            formm::FillFormM(*f, r, db(), QDate(2008, 4, 30));
        else
            formb::FillFormB(*f, r, db(), QDate(2008, 4, 30));
        return f;
    }
    // The text of a box of the form (row `row` of a block of rows, the row of index `index` of
    // an indexed block), trimmed; "<none>" when nothing was laid there.
    static QString box(const formfill::FormFill& f, const QString& key, int index = 0, int row = 1)
    {
        for (const formfill::Placement& p : f.layout().placements()) {
            if (p.key != key || (index != 0 && p.index != index))
                continue;
            const double top = p.y1 + (row - 1) * p.step;
            for (const document::TextBox& b : f.document().boxes())
                if (b.page == p.page && qFuzzyCompare(b.rect.left(), p.x1) && qFuzzyCompare(b.rect.top(), top))
                    return b.text.trimmed();
        }
        return S("<none>");
    }
    // The last text the e-filing data file writes for an item.
    QString item(const QString& ref, const QString& ya, const QString& code)
    {
        efiling::Request r;
        r.prefix = S("SG");
        r.refNo = ref;
        r.ya = ya;
        r.today = QDate(2008, 4, 30);
        QString value = S("<none>");
        for (const efiling::Item& i : efiling::FormBItems(db(), r).items)
            if (i.code == code)
                value = i.value;
        return value;
    }

    // A partnership of the register with one source in the year (46100 Wholesale) and partners
    // (reference number, share of 100).
    void registerFirm(const QString& firm, const QString& name, const QString& ya,
                      const std::vector<std::pair<QString, QString>>& partners)
    {
        partnership::PartnershipRecord r;
        r.profile.name = name;
        r.profile.refNo = firm;
        r.profile.registerNo = S("REG-") + firm.left(6);
        r.profile.apportionment = S("100");
        partnership::SourceRow source;
        source.no = S("1");
        source.year = ya;
        source.refNo = firm;
        source.sourceNo = S("1");
        source.code = S("46100");
        source.type = S("Wholesale");
        source.regNo = r.profile.registerNo;
        source.name = name;
        r.sources = {source};
        int n = 0;
        for (const auto& [partner, share] : partners) {
            partnership::PartnerRow pr;
            pr.no = QString::number(++n);
            pr.name = S("Partner ") + partner;
            pr.prefix = S("SG");
            pr.refNo = partner;
            pr.share = share;
            r.partners.push_back(pr);
        }
        ASSERT_TRUE(partnership::InsertPartnership(p(), r));
    }
    // Saves the Form P record (the partners' CP30 statements follow) and links the partner.
    partnership::LinkOutcome saveAndLinkPartner(formp::FormPRecord& f, const QString& ref)
    {
        const store::Answer saved = f.key == 0 ? formp::SaveNewFormP(p(), f) : formp::SaveChangedFormP(p(), f);
        EXPECT_TRUE(saved.isStored());
        f.key = saved.key() ? saved.key() : f.key;
        partnership::LinkTaxpayer who;
        who.refNo = ref;
        who.prefix = S("SG");
        who.fileNo = S("F-") + ref;
        who.name = S("Taxpayer ") + ref;
        who.ic = S("IC-") + ref;
        const partnership::LinkOutcome linked = partnership::LinkPartnership(
            ctx(), p(), who, taxpayer::PartnershipSourcesOfClient(p(), ref, S("SG")), taxpayer::RightCheck{});
        EXPECT_EQ(linked.transferred, 1);
        return linked;
    }

    // Enters the steps one after the other, each checked once it is entered, on Form B (or
    // Form M, which has no e-filing data file).
    void walk(const QString& ref, const QString& ya, const std::vector<Step>& steps,
              formfill::FormKind kind = formfill::FormKind::B);

    // The taxpayer's computation of the year loaded, changed by `change` as the user changes it in
    // the worksheet's dialogs, and saved by the user.
    void inWorksheet(const QString& ref, const QString& ya, const std::function<void(Worksheet&)>& change)
    {
        auto ws = load(keyOf(ya, ref));
        change(*ws);
        SaveComputation(*ws);
    }
};

void FigureTrail::walk(const QString& ref, const QString& ya, const std::vector<Step>& steps, formfill::FormKind kind)
{
    for (const Step& step : steps) {
        SCOPED_TRACE(step.kind);
        step.enter();
        if (HasFatalFailure())
            return;
        for (const Reached& r : step.lines)
            EXPECT_EQ(column(ref, ya, r.column), S(r.value)) << r.column;
        EXPECT_EQ(column(ref, ya, "TC_CHARGEABLE_INCOME"), S(step.chargeable));
        EXPECT_EQ(column(ref, ya, "TC_TOTAL_INCOME_TAX"), S(step.tax));
        EXPECT_EQ(column(ref, ya, "TC_TAX_PAYABLE"), S(step.payable));
        const auto form = formB(ref, ya, kind);
        EXPECT_EQ(box(*form, S(step.box), step.index), S(step.boxText)) << step.box;
        if (step.item) {
            EXPECT_EQ(item(ref, ya, S(step.item)), S(step.itemText)) << step.item;
        }
    }
}

MOVREL_ON_BOTH_ENGINES(FigureTrail);

}  // namespace

namespace {

// A sole proprietor for YA 2007, married, assessed separately, his wife without income; his
// figures entered one kind after another through the stores the windows call.
TEST_P(FigureTrail, EachFigureASoleProprietorEntersReachesHisTaxAndReturn)
{
    const QString ref = S("7001");
    const QString ya = S("2007");
    addTaxpayer(ref, {{S("TP_STATUS"), S("2")}, {S("TP_TYPE_ASSESSMENT"), S("3")}});
    addBusinessSource(ref, ya, S("1"), 1);
    db().insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_PREFIX"), S("SG")},
                                          {S("EM_KEY"), ref},
                                          {S("EM_YA"), ya},
                                          {S("EM_SOURCENO"), 1},
                                          {S("EM_SOURCEKEY"), 1},
                                          {S("EM_EMP_NAME"), S("Syarikat Majikan Sdn Bhd")},
                                          {S("EM_EMP_NO1"), S("E")},
                                          {S("EM_EMP_NO2"), S("1234")},
                                          {S("EM_EMP_NO3"), S("5678")}});

    // The other-source record, added to kind by kind as the entry window adds to it.
    other_source::Record os;
    os.header = other_source::emptyHeader();
    os.header.ya = ya;
    os.header.prefix = S("SG");
    os.header.refNo = ref;
    os.header.fileNo = S("F-") + ref;
    os.header.name = S("Taxpayer ") + ref;
    const auto saveOtherSource = [&] {
        if (os.header.key == 0)
            os.header.key = StoredOrThrow(other_source::SaveNewRecord(ctx(), os, allowAll));
        else
            StoredOrThrow(other_source::SaveRecord(ctx(), os, allowAll));
    };

    // Capital allowances: three pools brought forward into 2007 (bought in 2005) and an addition.
    const auto pool = [&](const char* assets, const char* rate, const char* qc, const char* twdv) {
        capital_allowances::OpeningBalance b;
        b.prefix = S("SG");
        b.refNo = ref;
        b.fileNo = S("F-") + ref;
        b.purchaseYa = S("2005");
        b.currentYa = ya;
        b.sourceNo = S("1-1");
        b.rate = S(rate);
        b.category = S("C1");
        b.assets = S(assets);
        b.purchaseCost = b.qualifyingCost = b.remainingQc = S(qc);
        b.writtenDownValue = S(twdv);
        return StoredOrThrow(capital_allowances::AddOpeningBalance(ctx(), b, allowAll));
    };
    std::map<QString, qint64> pools;
    // A whole pool sold in 2007, as the disposal window works it out; the value disposed of is
    // the pool's written-down value brought into the year.
    const auto sell = [&](const char* assets, const char* proceeds, const char* expectedValue) {
        using namespace capital_allowances;
        const qint64 key = pools.at(S(assets));
        const auto f = LoadAssetFigures(db(), S("OPN"), key);
        ASSERT_TRUE(f.has_value());
        Disposal d;
        d.prefix = S("SG");
        d.refNo = ref;
        d.fileNo = S("F-") + ref;
        d.ya = ya;
        d.boughtYa = f->boughtYa;
        d.sourceNo = f->sourceNo;
        d.rate = f->rate;
        d.iaRate = f->iaRate;
        d.assets = f->description;
        d.qualifyingCost = amount::formatTwo(f->currentAmount);
        d.amount = amount::formatTwo(f->purchaseAmountLeft);
        d.proceeds = S(proceeds);
        d.purchaseDate = f->purchaseDate;
        d.disposalDate = QDate(2007, 6, 30);
        d.within = Within::No;
        d.table = S("OPN");
        d.assetKey = key;
        d.category = f->category;
        d.hpCode = f->hpCode;
        const auto value = DisposedWrittenDownValue(db(), {d.refNo, d.prefix, d.fileNo, d.sourceNo, d.ya, d.table, key,
                                                           d.category, d.rate, d.iaRate, f->currentAmount, 0});
        d.twdv = amount::formatTwo(value.value_or(0));
        ASSERT_EQ(d.twdv, S(expectedValue));
        d.balancing = amount::formatTwo(BalancingAmount(d.within, f->currentAmount, f->purchaseAmountLeft,
                                                        value.value_or(0), amount::parse(d.proceeds))
                                            .value_or(0));
        StoredOrThrow(RecordDisposal(ctx(), d, false, allowAll));
    };

    const std::vector<Step> steps = {
        {"employment income and its benefits",
         [&] {
             employment::EmploymentRecord r;
             r.ya = ya;
             r.prefix = S("SG");
             r.refNo = ref;
             r.fileNo = S("F-") + ref;
             r.name = S("Taxpayer ") + ref;
             r.ic = S("IC-") + ref;
             r.sourceNo = S("1");
             r.source = S("Syarikat Majikan Sdn Bhd");
             r.amounts[employment::Amount::CashReceipt] = S("54,000");
             r.amounts[employment::Amount::BenefitInKind] = S("6,000");
             employment::RecalcTotals(r.amounts);
             const store::Answer added = employment::AddEmploymentRecord(ctx(), r, {}, {});
             ASSERT_TRUE(added.isStored());
         },
         // Statutory employment income 54,000 + 6,000 = 60,000. Reliefs 8,000 + wife 3,000.
         // Chargeable 60,000 - 11,000 = 49,000; tax 1,525 + 14,000 x 13% = 1,525 + 1,820.
         {{"TC_EMPLOYMENT_INCOME", "60,000"}, {"TC_RELIEF", "11,000"}},
         "49,000",
         "3,345.00",
         "3,345.00",
         "PENGGAJIAN",
         0,
         "60000",
         "C10",
         "60000"},

        {"dividends with tax deducted",
         [&] {
             other_source::DividendLine d;
             d.no = S("1");
             d.paymentDate = S("15 Mar 2007");
             d.serialNo = S("D-1");
             d.company = S("Syarikat Dividen Bhd");
             d.gross = S("10,000.00");
             d.tax = S("2,700.00");
             d.net = S("7,300.00");
             const auto g = other_source::ReGross(false, S("27"), d.gross, d.tax, d.net);
             d.reGross = S("No");
             d.reGrossRate = g.rate;
             d.reGrossDividend = g.dividend;
             d.reGrossTax = g.tax;
             d.reGrossNet = g.net;
             d.rate = other_source::VoucherRate(d.gross, d.tax);
             os.dividends = {d};
             other_source::ApplyDividendTotals(os.header, os.dividends);
             saveOtherSource();
         },
         // Gross dividend 10,000, tax of 27% deducted 2,700 set off. Aggregate 70,000,
         // chargeable 59,000: tax 3,475 + 9,000 x 19% = 5,185; payable 5,185 - 2,700.
         {{"TC_DIVIDEND", "10,000"}, {"TC_SEC110_DIVIDEND", "2,700.00"}},
         "59,000",
         "5,185.00",
         "2,485.00",
         "DIVIDEN",
         0,
         "10000",
         "C11",
         "10000"},

        {"interest",
         [&] {
             os.header.amounts[S("txtInterestLoan")] = S("1,500.00");
             other_source::ApplyInterest(os.header);
             saveOtherSource();
         },
         // Aggregate 71,500, chargeable 60,500: 3,475 + 10,500 x 19% = 5,470; less 2,700.
         {{"TC_INTEREST", "1,500"}},
         "60,500",
         "5,470.00",
         "2,770.00",
         "FAEDAH",
         0,
         "1500",
         "C12",
         "1500"},

        {"rentals",
         [&] {
             other_source::RentalProperty r;
             r.no = S("1");
             r.type = S("Shop house");
             r.address = S("12 Jalan Niaga");
             r.rent = S("15,000");
             r.directExpenses = S("3,000");
             r.total = S("12,000");
             os.properties = {r};
             other_source::ApplyRentalTotals(os.header, os.properties, ya);
             saveOtherSource();
         },
         // Rent 15,000 less expenses 3,000. Aggregate 83,500, chargeable 72,500:
         // 7,275 + 2,500 x 24% = 7,875; less 2,700.
         {{"TC_RENTAL_ROYALTY", "12,000"}},
         "72,500",
         "7,875.00",
         "5,175.00",
         "SEWA",
         0,
         "12000",
         "C13",
         "12000"},

        {"royalties",
         [&] {
             os.header.amounts[S("txtRoyaltyGross")] = S("2,000.00");
             other_source::ApplyRoyalty(os.header);
             saveOtherSource();
         },
         // Rents and royalties 14,000. Aggregate 85,500, chargeable 74,500:
         // 7,275 + 4,500 x 24% = 8,355; less 2,700.
         {{"TC_RENTAL_ROYALTY", "14,000"}},
         "74,500",
         "8,355.00",
         "5,655.00",
         "SEWA",
         0,
         "14000",
         "C13",
         "14000"},

        {"profit and loss account with disallowed expenses, and the adjusted income",
         [&] {
             pl::Account a;
             a.prefix = S("SG");
             a.refNo = ref;
             a.fileNo = S("F-") + ref;
             a.name = S("Taxpayer ") + ref;
             a.ya = ya;
             a.company = S("1");
             a.mainBusiness = S("1-1");
             a.declareInFormB = true;
             const auto line = [](const char* amount, const char* flag) {
                 pl::Line l;
                 l.source = S("1-1");
                 l.description = S("line");
                 l.amount = S(amount);
                 l.flag = S(flag);
                 return l;
             };
             a.setLines(1, {line("500,000", "No")});   // sales
             a.setLines(3, {line("200,000", "Yes")});  // purchases
             a.setLines(12, {line("52,000", "Yes")});  // salaries
             a.setLines(25, {line("28,000", "No")});   // depreciation: not deductible
             a.setLines(26, {line("5,000", "No")});    // entertainment: not deductible
             StoredOrThrow(pl::SaveNewAccount(ctx(), a, allowAll));
             const adjusted::AdjustedIncomeRecord r = adjusted::NewAdjustedIncome(db(), ref, ya, S("1-1"));
             StoredOrThrow(adjusted::SaveNewAdjustedIncome(ctx(), r));
         },
         // Net profit 500,000 - 200,000 - 52,000 - 28,000 - 5,000 = 215,000; the disallowed
         // 33,000 added back: adjusted income 248,000, the statutory income without allowances.
         // Aggregate 333,500, chargeable 322,500: 54,975 + 72,500 x 28% = 75,275; less 2,700.
         {{"TC_BUSINESS", "248,000"}},
         "322,500",
         "75,275.00",
         "72,575.00",
         "UNTUNGRUGIBERSIHN",
         0,
         "215000",
         "N23_2",
         "215000"},

        {"capital-allowance opening balances",
         [&] {
             pools[S("Machinery")] = pool("Machinery", "10", "224,000.00", "180,000.00");
             pools[S("Van")] = pool("Van", "20", "80,000.00", "48,000.00");
             pools[S("Furniture")] = pool("Furniture", "10", "20,000.00", "6,000.00");
         },
         // Annual allowances 22,400 + 16,000 + 2,000 = 40,400: statutory income 207,600.
         // Aggregate 293,100, chargeable 282,100: 54,975 + 32,100 x 28% = 63,963; less 2,700.
         {{"TC_BUSINESS", "207,600"}},
         "282,100",
         "63,963.00",
         "61,263.00",
         "ELAUNDITUNTUT",
         0,
         "40400",
         "K2a_1",
         "40400"},

        {"capital-allowance addition",
         [&] {
             capital_allowances::Addition a;
             a.prefix = S("SG");
             a.refNo = ref;
             a.fileNo = S("F-") + ref;
             a.ya = ya;
             a.sourceNo = S("1-1");
             a.rate = S("20");
             a.iaRate = S("20");
             a.assets = S("Lorry");
             a.purchaseDate = QDate(2007, 3, 1);
             a.amount = a.qualifyingCost = S("100,000.00");
             a.category = S("C2");
             StoredOrThrow(capital_allowances::AddAddition(ctx(), a, allowAll));
         },
         // Initial allowance 20% and annual allowance 20% of 100,000: 40,000 more, 80,400 in
         // all: statutory income 167,600. Aggregate 253,100, chargeable 242,100:
         // 27,975 + 92,100 x 27% = 52,842; less 2,700.
         {{"TC_BUSINESS", "167,600"}},
         "242,100",
         "52,842.00",
         "50,142.00",
         "ELAUNDITUNTUT",
         0,
         "80400",
         "K2a_1",
         "80400"},

        {"disposal with a balancing charge",
         [&] { sell("Van", "50,000.00", "48,000.00"); },
         // The van sold for 50,000, its written-down value 48,000: a balancing charge of 2,000,
         // and no annual allowance on it (64,400 left). 248,000 + 2,000 - 64,400 = 185,600.
         // Aggregate 271,100, chargeable 260,100: 54,975 + 10,100 x 28% = 57,803; less 2,700.
         {{"TC_BUSINESS", "185,600"}},
         "260,100",
         "57,803.00",
         "55,103.00",
         "AMAUNPERNIAGAAN",
         0,
         "185600",
         "C1_2",
         "185600"},

        {"disposal with a balancing allowance",
         [&] { sell("Furniture", "2,000.00", "6,000.00"); },
         // The furniture sold for 2,000, its written-down value 6,000: a balancing allowance of
         // 4,000 in place of its annual allowance of 2,000: allowances 66,400, statutory income
         // 183,600. Aggregate 269,100, chargeable 258,100: 54,975 + 8,100 x 28% = 57,243.
         {{"TC_BUSINESS", "183,600"}},
         "258,100",
         "57,243.00",
         "54,543.00",
         "ELAUNDITUNTUT",
         0,
         "66400",
         "K2a_1",
         "66400"},

        {"business loss brought forward",
         [&] {
             // A loss of a business (company 2) that has no source this year: it is set off all
             // the same, against the aggregate business income.
             opening_balance::Record r;
             r.prefix = S("SG");
             r.refNo = ref;
             r.ya = ya;
             r.name = S("Taxpayer ") + ref;
             r.fileNo = S("F-") + ref;
             for (const opening_balance::Kind& k : opening_balance::Kinds())
                 if (k.lineType == 1)
                     r.list(k.list).push_back({S("2"), QString(), S("30,000.00")});
             StoredOrThrow(opening_balance::SaveNew(ctx(), r, allowAll));
         },
         // Aggregate business income 183,600 - 30,000 = 153,600; aggregate 239,100,
         // chargeable 228,100: 27,975 + 78,100 x 27% = 49,062; less 2,700.
         {{"TC_BUSINESSLOSS_BF", "30,000"}, {"TC_AGGREGATE_BUS_INCOME", "153,600"}},
         "228,100",
         "49,062.00",
         "46,362.00",
         "TOLAKC",
         0,
         "30000",
         "C8",
         "30000"},

        {"reliefs",
         [&] {
             inWorksheet(ref, ya, [](Worksheet& ws) {
                 ReliefsDialog reliefs(ws);
                 reliefs.set(ReliefsDialog::amountBox(1), S("5,000"));  // medical expenses for parents
                 reliefs.set(ReliefsDialog::amountBox(4), S("3,000"));  // education fees
                 ASSERT_TRUE(reliefs.save());
             });
         },
         // Reliefs 8,000 + 5,000 + 3,000 + wife 3,000 = 19,000. Chargeable 239,100 - 19,000 =
         // 220,100: 27,975 + 70,100 x 27% = 46,902; less 2,700.
         {{"TC_RELIEF", "19,000"}},
         "220,100",
         "46,902.00",
         "44,202.00",
         "JUMLAHPELEPASAN",
         0,
         "19000",
         "D2",
         "5000"},

        {"a relief set by hand, then a save elsewhere",
         [&] {
             // The wife has an income after all: the user takes her relief off.
             inWorksheet(ref, ya, [](Worksheet& ws) {
                 ReliefsDialog reliefs(ws);
                 reliefs.set(ReliefsDialog::amountBox(9), S("0"));
                 ASSERT_TRUE(reliefs.save());
             });
             // The other-source record saved again unchanged recomputes the computation.
             os = *other_source::LoadRecord(db(), os.header.key, false);
             saveOtherSource();
         },
         // Reliefs 16,000; chargeable 223,100: 27,975 + 73,100 x 27% = 47,712; less 2,700.
         {{"TC_RELIEF", "16,000"}},
         "223,100",
         "47,712.00",
         "45,012.00",
         "JUMLAHPELEPASAN",
         0,
         "16000",
         "D10",
         ""},

        {"rebates",
         [&] {
             inWorksheet(ref, ya, [](Worksheet& ws) {
                 RebatesDialog rebates(ws);
                 rebates.items = {{S("3"), S("1"), S("Zakat"), S("1,000.00")}};
                 rebates.set("txtZakatFitrah", S("1,000.00"));
                 ASSERT_TRUE(rebates.save());
             });
         },
         // Zakat 1,000 rebated: tax charged 47,712 - 1,000 = 46,712; less 2,700.
         {{"TC_REBATES", "1,000.00"}, {"TC_INCOME_TAX_CHARGED", "46,712.00"}},
         "223,100",
         "47,712.00",
         "44,012.00",
         "JUMLAHREBAT",
         0,
         "100000",
         "E6",
         "100000"},

        {"instalments paid",
         [&] {
             instalments::InstalmentRecord r;
             r.ya = ya;
             r.prefix = S("SG");
             r.refNo = ref;
             r.name = S("Taxpayer ") + ref;
             r.fileNo = S("F-") + ref;
             r.payment = S("20,000.00");
             StoredOrThrow(instalments::SaveNewInstalment(ctx(), r, allowAll));
         },
         // Instalments of 20,000 paid: the balance payable 44,012 - 20,000.
         {{"TC_INSTALLMENT_PAYMENT_SELF", "20,000.00"}, {"TC_BALANCE_TAX_PAYABLE", "24,012.00"}},
         "223,100",
         "47,712.00",
         "44,012.00",
         "BAKICUKAI",
         0,
         "2401200",
         "F2",
         "2000000"},
    };
    walk(ref, ya, steps);
}

}  // namespace

namespace {

// A partner of a partnership of three (shares 50, 30 and 20) for YA 2006, single: each figure of
// the partnership's Form P, apportioned into his CP30 statement and carried into his own
// records by the link, reaches his computation and his Form B.
TEST_P(FigureTrail, EachFigureOfAPartnersStatementReachesHisTaxAndReturn)
{
    const QString ref = S("6002");
    const QString ya = S("2006");
    const QString firm = S("1234567806");
    addTaxpayer(ref, {});
    registerFirm(firm, S("Tiga Rakan Trading"), ya, {{S("6002"), S("50")}, {S("6003"), S("30")}, {S("6004"), S("20")}});
    // Another partnership, in which this one is a partner.
    const QString otherFirm = S("7654321099");
    registerFirm(otherFirm, S("Syarikat Lain"), ya, {});
    // His partnership lists the other partnership among its sources, as a line of the Form P for
    // its income needs: it is a partnership source of his as well.
    p().insertRow(S("TAXP_PSOURCE"),
                  {{S("PT_KEY"), p().scalar(S("SELECT PT_KEY FROM TAXP_PROFILE WHERE PT_REF_NO = ?"), {firm})},
                   {S("PS_KEY"), p().scalar(S("SELECT MAX(PS_KEY) + 1 FROM TAXP_PSOURCE"))},
                   {S("PS_YA"), ya},
                   {S("PS_PREFIX"), S("D")},
                   {S("PS_REF_NO"), otherFirm},
                   {S("PS_SOURCENO"), 2},
                   {S("PS_CODE"), S("47190")},
                   {S("PS_TYPE"), S("Retail")},
                   {S("PS_COM_REG_NO"), S("REG-765432")},
                   {S("PS_COM_NAME"), S("Syarikat Lain")}});

    // The Form P record, changed figure by figure; each change is saved (the partners' CP30
    // statements follow) and linked into the partner's records.
    formp::FormPRecord f = partnership_facts::OwnBusinessFormP(firm, ya, S("300,000"));
    const formp::BusinessLine b = f.business.front();
    const auto saveAndLink = [&] { saveAndLinkPartner(f, ref); };

    const std::vector<Step> steps = {
        {"partnership share by the link: business",
         [&] { saveAndLink(); },
         // Half of the divisible income of 300,000: statutory income 150,000. Relief 8,000;
         // chargeable 142,000: 14,475 + 42,000 x 27% = 25,815.
         {{"TC_PARTNERSHIP", "150,000"}},
         "142,000",
         "25,815.00",
         "25,815.00",
         "AMAUNPERKONGSIAN",
         0,
         "150000",
         "C4_2",
         "150000"},

        {"partnership share by the link: dividend with tax deducted",
         [&] {
             f.amounts[S("P_DIV_MALDIV")] = S("10,000");
             f.amounts[S("P_TAX_MALDIV")] = S("2,800.00");
             saveAndLink();
         },
         // Half of 10,000 and of the 28% deducted from it: 5,000 and 1,400 set off. Aggregate
         // 155,000, chargeable 147,000: 14,475 + 47,000 x 27% = 27,165; less 1,400.
         {{"TC_DIVIDEND", "5,000"}, {"TC_SEC110_DIVIDEND", "1,400.00"}},
         "147,000",
         "27,165.00",
         "25,765.00",
         "TOLAKDIVIDEN",
         0,
         "140000",
         "C11",
         "5000"},

        {"partnership share by the link: interest",
         [&] {
             f.amounts[S("P_DIVISIBLE_INT_DIS")] = S("5,000");
             saveAndLink();
         },
         // Half of 5,000. Aggregate 157,500, chargeable 149,500: 14,475 + 49,500 x 27% = 27,840;
         // less 1,400.
         {{"TC_INTEREST", "2,500"}},
         "149,500",
         "27,840.00",
         "26,440.00",
         "FAEDAH",
         0,
         "2500",
         "C12",
         "2500"},

        {"partnership share by the link: rents, royalties and premiums",
         [&] {
             f.amounts[S("P_DIVISIBLE_RENT_ROY_PRE")] = S("6,000");
             saveAndLink();
         },
         // Half of 6,000. Aggregate 160,500, chargeable 152,500: 27,975 + 2,500 x 27% = 28,650;
         // less 1,400.
         {{"TC_RENTAL_ROYALTY", "3,000"}},
         "152,500",
         "28,650.00",
         "27,250.00",
         "SEWA",
         0,
         "3000",
         "C13",
         "3000"},

        {"partnership share by the link: other income",
         [&] {
             f.amounts[S("P_DIVISIBLE_NOTLISTED")] = S("1,000");
             saveAndLink();
         },
         // Half of 1,000, an other gain. Aggregate 161,000, chargeable 153,000:
         // 27,975 + 3,000 x 27% = 28,785; less 1,400.
         {{"TC_OTHER_GAIN_PROFIT", "500"}},
         "153,000",
         "28,785.00",
         "27,385.00",
         "PEROLEHAN",
         0,
         "500",
         "C15",
         "500"},

        {"partnership share by the link: additions under paragraph 43(1)(c)",
         [&] {
             f.amounts[S("P_DIVISIBLE_ADD_43")] = S("2,000");
             saveAndLink();
         },
         // Half of 2,000. Aggregate 162,000, chargeable 154,000: 27,975 + 4,000 x 27% = 29,055;
         // less 1,400.
         {{"TC_ADDITION_43", "1,000"}},
         "154,000",
         "29,055.00",
         "27,655.00",
         "TAMBAHAN",
         0,
         "1000",
         "C16",
         "1000"},

        {"partnership share by the link: tax deducted under section 110",
         [&] {
             f.amounts[S("P_TAXDED_110")] = S("600.00");
             saveAndLink();
         },
         // Half of 600 set off as well: payable 29,055 - 1,400 - 300.
         {{"TC_SEC110_OTHERS", "300.00"}},
         "154,000",
         "29,055.00",
         "27,355.00",
         "TOLAKLAIN",
         0,
         "30000",
         "E12",
         "30000"},

        {"partnership share by the link: qualifying prospecting expenditure",
         [&] {
             f.amounts[S("P_DIVS_EXP_1")] = S("4,000");
             saveAndLink();
         },
         // Half of 4,000 deducted from the aggregate income: total income 160,000, chargeable
         // 152,000: 27,975 + 2,000 x 27% = 28,515; less 1,700.
         {{"TC_PROSPECTING", "2,000"}},
         "152,000",
         "28,515.00",
         "26,815.00",
         "PERBELANJAANC21",
         0,
         "2000",
         "C21",
         "2000"},

        {"partnership share by the link: qualifying farm expenditure",
         [&] {
             f.amounts[S("P_DIVS_EXP_2")] = S("2,000");
             saveAndLink();
         },
         // Half of 2,000: total income 159,000, chargeable 151,000: 27,975 + 1,000 x 27% = 28,245;
         // less 1,700.
         {{"TC_QUALIFYING_AG_EXP", "1,000"}},
         "151,000",
         "28,245.00",
         "26,545.00",
         "PERBELANJAANC22",
         0,
         "1000",
         "C22",
         "1000"},

        {"partnership share by the link: gift",
         [&] {
             f.amounts[S("P_DIVS_EXP_3")] = S("3,000");
             saveAndLink();
         },
         // Half of a gift of money of 3,000 to an approved institution: total income 157,500,
         // chargeable 149,500: 14,475 + 49,500 x 27% = 27,840; less 1,700.
         {{"TC_DONATION_GIFT", "1,500"}},
         "149,500",
         "27,840.00",
         "26,140.00",
         "HADIAH",
         0,
         "1500",
         "C24",
         "1500"},

        {"partnership share by the link: claim",
         [&] {
             formp::ClaimLine c;
             c.no = S("1");
             c.code = S("114");
             c.claim = S("Deduction for information technology-related expenditure");
             c.description = S("Computers");
             c.amount = S("4,000.00");
             f.claims = {c};
             saveAndLink();
         },
         // Half of the claim of 4,000, already deducted in the divisible income: the return
         // shows it among the further deductions, the tax does not change.
         {{"TC_PARTNERSHIP", "150,000"}},
         "149,500",
         "27,840.00",
         "26,140.00",
         "AMAUNL",
         1,
         "2000",
         "L1_2",
         "2000"},

        {"partnership share by the link: another partnership's income (block 2), PartnerLink",
         [&] {
             formp::BusinessLine o = b;
             o.type.clear();
             o.refNo = otherFirm;
             o.incomeLoss = S("40,000");
             o.balancingCharge = S("2,000");
             o.balancingAllowance = S("6,000");
             f.business = {b, o};
             saveAndLink();
         },
         // Half of the other partnership's 40,000, of its balancing charge of 2,000 and of its
         // allowance of 6,000: his income from that partnership 20,000 + 1,000 - 3,000 = 18,000,
         // a second partnership of his. Total income 175,500, chargeable 167,500:
         // 27,975 + 17,500 x 27% = 32,700; less 1,700.
         {{"TC_PARTNERSHIP", "168,000"}},
         "167,500",
         "32,700.00",
         "31,000.00",
         "AMAUNPERKONGSIAN",
         2,
         "18000",
         "C5_2",
         "18000"},
    };
    walk(ref, ya, steps);

    // The other partnership is the partnership source of his that his partnership lists, named as
    // it names it, with its reference number on the return; no second source is made for it.
    EXPECT_EQ(
        db().scalar(S("SELECT COUNT(*) FROM TAXP_PARTNERSHIP WHERE PS_KEY = ? AND PS_YA = ?"), {ref, ya}).toLongLong(),
        2);
    EXPECT_EQ(db().scalar(S("SELECT PS_COM_NAME FROM TAXP_PARTNERSHIP WHERE PS_KEY = ? AND PS_YA = ? AND "
                            "PS_SOURCENO = 2"),
                          {ref, ya})
                  .toString(),
              S("Syarikat Lain"));
    EXPECT_EQ(box(*formB(ref, ya), S("KODPERKONGSIAN"), 2), S("7654321099"));
    EXPECT_EQ(item(ref, ya, S("C5_1")), S("7654321099"));

    // The claim's code beside it.
    EXPECT_EQ(box(*formB(ref, ya), S("KODTUNTUTAN"), 1), S("114"));
    EXPECT_EQ(item(ref, ya, S("L1_1")), S("114"));

    // The other partnership's line taken off the Form P and linked again: his income from it goes
    // (its source stays, listed by his partnership), and his computation is that of the step
    // before it.
    const std::vector<Step> gone = {
        {"PartnerLink: another partnership's share no longer carried",
         [&] {
             f.business = {b};
             saveAndLink();
         },
         {{"TC_PARTNERSHIP", "150,000"}},
         "149,500",
         "27,840.00",
         "26,140.00",
         "AMAUNPERKONGSIAN",
         1,
         "150000",
         "C4_2",
         "150000"},
    };
    walk(ref, ya, gone);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM INCOME_PARTNERSHIP WHERE PN_REF_NO = ? AND PN_YA = ?"), {ref, ya})
                  .toLongLong(),
              1);
    EXPECT_EQ(
        db().scalar(S("SELECT COUNT(*) FROM TAXP_PARTNERSHIP WHERE PS_KEY = ? AND PS_YA = ?"), {ref, ya}).toLongLong(),
        2);
}

// A non-resident partner (YA 2006, no personal reliefs): his share of the partnership's business
// and of its other income is carried by the link and taxed at the rate of a non-resident, 28%
// on the chargeable income, less the tax deducted at source; Form M prints it.
TEST_P(FigureTrail, PartnerLinkNonResidentPartnersShareTaxedAtNonResidentRates)
{
    const QString ref = S("6102");
    const QString ya = S("2006");
    const QString firm = S("1234567807");
    addTaxpayer(ref, {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_RESIDENCE"), S("2")}, {S("TP_COUNTRY"), S("SG")}});
    registerFirm(firm, S("Rakan Luar Trading"), ya, {{ref, S("50")}, {S("6103"), S("50")}});
    formp::FormPRecord f = partnership_facts::OwnBusinessFormP(firm, ya, S("300,000"));
    const auto saveAndLink = [&] { saveAndLinkPartner(f, ref); };
    const std::vector<Step> steps = {
        {"business",
         [&] { saveAndLink(); },
         // Half of 300,000; no reliefs: chargeable 150,000 at 28%.
         {{"TC_PARTNERSHIP", "150,000"}, {"TC_RELIEF", "0"}},
         "150,000",
         "42,000.00",
         "42,000.00",
         "AMAUNPERKONGSIAN",
         1,
         "150000",
         nullptr,
         nullptr},
        {"interest",
         [&] {
             f.amounts[S("P_DIVISIBLE_INT_DIS")] = S("5,000");
             saveAndLink();
         },
         // Half of 5,000: chargeable 152,500 at 28%.
         {{"TC_INTEREST", "2,500"}},
         "152,500",
         "42,700.00",
         "42,700.00",
         "FAEDAH",
         0,
         "2500",
         nullptr,
         nullptr},
        {"rents, royalties and premiums",
         [&] {
             f.amounts[S("P_DIVISIBLE_RENT_ROY_PRE")] = S("6,000");
             saveAndLink();
         },
         // Half of 6,000: chargeable 155,500 at 28%.
         {{"TC_RENTAL_ROYALTY", "3,000"}},
         "155,500",
         "43,540.00",
         "43,540.00",
         "SEWA",
         0,
         "3000",
         nullptr,
         nullptr},
        {"other income",
         [&] {
             f.amounts[S("P_DIVISIBLE_NOTLISTED")] = S("1,000");
             saveAndLink();
         },
         // Half of 1,000: chargeable 156,000 at 28%.
         {{"TC_OTHER_GAIN_PROFIT", "500"}},
         "156,000",
         "43,680.00",
         "43,680.00",
         "PEROLEHAN",
         0,
         "500",
         nullptr,
         nullptr},
        {"dividend and tax deducted under section 110",
         [&] {
             f.amounts[S("P_DIV_MALDIV")] = S("10,000");
             f.amounts[S("P_TAX_MALDIV")] = S("2,800.00");
             f.amounts[S("P_TAXDED_110")] = S("600.00");
             saveAndLink();
         },
         // Half of 10,000: chargeable 161,000 at 28% = 45,080; less 1,400 and 300 set off.
         {{"TC_DIVIDEND", "5,000"}, {"TC_SEC110_DIVIDEND", "1,400.00"}, {"TC_SEC110_OTHERS", "300.00"}},
         "161,000",
         "45,080.00",
         "43,380.00",
         "DIVIDEN",
         0,
         "5000",
         nullptr,
         nullptr},
    };
    walk(ref, ya, steps, formfill::FormKind::M);
}

// Three partners of 33.33, 33.33 and 33.34 per cent (YA 2006, each single): each carries his
// whole share into his computation, onto his dividend working sheet HK-3 and into the row of his
// printed computation, and the shares add back to the partnership's figures. Shares by largest
// remainder: of a balancing charge of 1,001 the partners get 334, 333 and 334; of a balancing
// allowance of 3,001 and of dividends of 3,001, 1,000, 1,000 and 1,001; of the tax of 840.28
// deducted from the dividends 280.07, 280.06 and 280.15.
TEST_P(FigureTrail, PartnerLinkThreePartnersEachCarryTheirWholeShare)
{
    const QString ya = S("2006");
    const QString firm = S("1234567809");
    const QStringList partners = {S("6201"), S("6202"), S("6203")};
    for (const QString& ref : partners)
        addTaxpayer(ref, {});
    registerFirm(firm, S("Tiga Sekutu Trading"), ya,
                 {{partners[0], S("33.33")}, {partners[1], S("33.33")}, {partners[2], S("33.34")}});
    formp::FormPRecord f = partnership_facts::OwnBusinessFormP(firm, ya, S("300,000"));
    f.business[0].balancingCharge = S("1,001");
    f.business[0].balancingAllowance = S("3,001");
    f.amounts[S("P_DIV_MALDIV")] = S("3,001");
    f.amounts[S("P_TAX_MALDIV")] = S("840.28");
    for (const QString& ref : partners)
        saveAndLinkPartner(f, ref);

    struct Expected {
        const char* partnership;  // 99,990 (100,020) + balancing charge - balancing allowance
        const char* dividend;
        const char* setOff;
        const char* chargeable;  // partnership + dividend - relief of 8,000
        const char* tax;         // 7,275 on 70,000, the rest at 24%
        const char* payable;
        const char* row;  // of the printed computation: the partnership by its letter, file number and
                          // name; adjusted, charge, allowance, Sch 7A, statutory
    };
    const Expected expected[] = {
        // 99,990 + 334 - 1,000; chargeable 92,324: 7,275 + 22,324 x 24% = 12,632.76.
        {"99,324", "1,000", "280.07", "92,324", "12,632.76", "12,352.69",
         "D12345678-09 Tiga Sekutu Trading 99,990 334 1,000 0 99,324"},
        // 99,990 + 333 - 1,000; chargeable 92,323: 7,275 + 22,323 x 24% = 12,632.52.
        {"99,323", "1,000", "280.06", "92,323", "12,632.52", "12,352.46",
         "D12345678-09 Tiga Sekutu Trading 99,990 333 1,000 0 99,323"},
        // 100,020 + 334 - 1,001; chargeable 92,354: 7,275 + 22,354 x 24% = 12,639.96.
        {"99,353", "1,001", "280.15", "92,354", "12,639.96", "12,359.81",
         "D12345678-09 Tiga Sekutu Trading 100,020 334 1,001 0 99,353"},
    };
    double partnership = 0;
    double dividends = 0;
    double setOff = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& ref = partners[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(ref.toStdString());
        EXPECT_EQ(column(ref, ya, "TC_PARTNERSHIP"), S(e.partnership));
        EXPECT_EQ(column(ref, ya, "TC_DIVIDEND"), S(e.dividend));
        EXPECT_EQ(column(ref, ya, "TC_SEC110_DIVIDEND"), S(e.setOff));
        EXPECT_EQ(column(ref, ya, "TC_CHARGEABLE_INCOME"), S(e.chargeable));
        EXPECT_EQ(column(ref, ya, "TC_TOTAL_INCOME_TAX"), S(e.tax));
        EXPECT_EQ(column(ref, ya, "TC_TAX_PAYABLE"), S(e.payable));
        partnership += amount::parse(column(ref, ya, "TC_PARTNERSHIP"));
        dividends += amount::parse(column(ref, ya, "TC_DIVIDEND"));
        setOff += amount::parse(column(ref, ya, "TC_SEC110_DIVIDEND"));

        const auto printed = [&](const char* file, const QStringList& parameters) {
            report::Request r;
            r.file = S(file);
            r.parameterFields = parameters;
            r.selection = S("{TAX_COMPUTATION.TC_REF_NO} = \"%1\" and {TAX_COMPUTATION.TC_YA} = \"%2\"").arg(ref, ya);
            r.connection = &db();
            r.printDate = QDate(2007, 4, 30);
            return report::build(r).plainText().simplified();
        };
        // His share of the dividends and of the tax deducted from them on his working sheet, and
        // what his computation takes of them.
        const QString hk3 = printed("rptHK3.rpt", {});
        const double net = amount::parse(S(e.dividend)) - amount::parse(S(e.setOff));
        EXPECT_TRUE(hk3.contains(S("12345678-09 %1.00 %2 %3").arg(S(e.dividend), S(e.setOff), amount::formatTwo(net))))
            << hk3.toStdString();
        EXPECT_TRUE(hk3.contains(S("Tax deducted under section 110 set off in the computation %1").arg(S(e.setOff))))
            << hk3.toStdString();
        // The partnership row of his printed computation adds across.
        reports::IncomeCalculationChoice details;
        details.partnership = true;
        const QString computation = printed("rptIncomeCalculation.rpt", reports::IncomeCalculationParameters(details));
        EXPECT_TRUE(computation.contains(S(e.row))) << computation.toStdString();
    }
    // 300,000 + 1,001 - 3,001; the dividends and the tax deducted from them.
    EXPECT_EQ(partnership, 298000);
    EXPECT_EQ(dividends, 3001);
    EXPECT_NEAR(setOff, 840.28, 1e-9);
}

// Every save that starts a recomputation stores its rows and what the recomputation works out
// in one commit: a recomputation that fails as it stores the computation (a workstation stopped
// at that moment) leaves the rows of the save as they were, and the save made again stores both.
TEST_P(FigureTrail, PartnerLinkEachSaveAndItsRecomputationAreOneCommit)
{
    const QString ref = S("7101");
    const QString ya = S("2007");
    const QString firm = S("1234567811");
    addTaxpayer(ref, {});
    addBusinessSource(ref, ya, S("1"), 1);
    db().insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_PREFIX"), S("SG")},
                                          {S("EM_KEY"), ref},
                                          {S("EM_YA"), ya},
                                          {S("EM_SOURCENO"), 1},
                                          {S("EM_SOURCEKEY"), 1},
                                          {S("EM_EMP_NAME"), S("Syarikat Majikan Sdn Bhd")},
                                          {S("EM_EMP_NO1"), S("E")},
                                          {S("EM_EMP_NO2"), S("1234")},
                                          {S("EM_EMP_NO3"), S("5678")}});
    registerFirm(firm, S("Satu Rakan Trading"), ya, {{ref, S("100")}});
    update(ya, ref);
    formp::FormPRecord formP = partnership_facts::OwnBusinessFormP(firm, ya, S("40,000"));

    // The recomputation's store of the computation fails while `failing` is set.
    bool failing = false;
    db::setStatementObserver([&failing](const QString& sql) {
        if (failing && sql.startsWith(QLatin1String("UPDATE TAX_COMPUTATION ")))
            throw db::DbError(S("stopped before the computation was stored"), sql, QString());
    });
    struct Reset {
        ~Reset() { db::setStatementObserver({}); }
    } reset;

    // The taxpayer's rows of a table, every column, in key order.
    const auto rowsOf = [&](const char* table, const char* where) {
        db::Recordset rs = db().query(S("SELECT * FROM %1 WHERE %2 ORDER BY 1").arg(S(table), S(where)), {ref});
        QStringList out;
        while (rs.next())
            for (int i = 0; i < rs.columnCount(); ++i)
                out << rs.text(i);
        return out;
    };
    // A profit and loss account alone changes no computation: its adjusted income does.
    const qint64 account = [&] {
        pl::Account a;
        a.prefix = S("SG");
        a.refNo = ref;
        a.ya = ya;
        a.company = S("1");
        a.mainBusiness = S("1-1");
        pl::Line l;
        l.source = S("1-1");
        l.description = S("line");
        l.amount = S("50,000");
        l.flag = S("No");
        a.setLines(1, {l});
        return StoredOrThrow(pl::SaveNewAccount(ctx(), a, allowAll));
    }();
    struct Save {
        const char* kind;
        const char* table;  // whose rows the save writes
        const char* where;  // the taxpayer's rows
        std::function<void()> save;
    };
    const std::vector<Save> saves = {
        {"employment income", "INCOME_EMPLOYMENT", "EI_REF_NO = ?",
         [&] {
             employment::EmploymentRecord r;
             r.ya = ya;
             r.prefix = S("SG");
             r.refNo = ref;
             r.fileNo = S("F-") + ref;
             r.name = S("Taxpayer ") + ref;
             r.ic = S("IC-") + ref;
             r.sourceNo = S("1");
             r.source = S("Syarikat Majikan Sdn Bhd");
             r.amounts[employment::Amount::CashReceipt] = S("30,000");
             employment::RecalcTotals(r.amounts);
             const store::Answer answer = employment::AddEmploymentRecord(ctx(), r, {}, {});
             ASSERT_TRUE(answer.isStored());
         }},
        {"other-source income", "INCOME_OTHERSOURCE", "OS_REF_NO = ?",
         [&] {
             other_source::Record os;
             os.header = other_source::emptyHeader();
             os.header.ya = ya;
             os.header.prefix = S("SG");
             os.header.refNo = ref;
             os.header.amounts[S("txtInterestLoan")] = S("400.00");
             other_source::ApplyInterest(os.header);
             StoredOrThrow(other_source::SaveNewRecord(ctx(), os, allowAll));
         }},
        {"adjusted income", "INCOME_ADJUSTED", "ADJ_REF_NO = ?",
         [&] {
             const adjusted::AdjustedIncomeRecord r = adjusted::NewAdjustedIncome(db(), ref, ya, S("1-1"));
             StoredOrThrow(adjusted::SaveNewAdjustedIncome(ctx(), r));
         }},
        {"profit and loss account", "PROFIT_LOSS_ACCOUNT", "PL_REF_NO = ?",
         [&] {
             pl::Account a = *pl::LoadAccount(db(), account);
             pl::Line l;
             l.source = S("1-1");
             l.description = S("line");
             l.amount = S("60,000");
             l.flag = S("No");
             a.setLines(1, {l});
             StoredOrThrow(pl::SaveAccount(ctx(), a, allowAll, nullptr));
         }},
        {"instalments", "TAX_INSTALMENT", "IN_REF_NO = ?",
         [&] {
             instalments::InstalmentRecord r;
             r.ya = ya;
             r.prefix = S("SG");
             r.refNo = ref;
             r.payment = S("1,000.00");
             StoredOrThrow(instalments::SaveNewInstalment(ctx(), r, allowAll));
         }},
        {"partnership income", "INCOME_PARTNERSHIP", "PN_REF_NO = ?",
         [&] {
             partnership_income::Record r;
             r.ya = ya;
             r.prefix = S("SG");
             r.refNo = ref;
             r.sourceNo = 5;
             r.figures.a1 = S("5,000");
             partnership_income::Recalc(r.figures, partnership_income::Box::A1);
             StoredOrThrow(partnership_income::SaveNewRecord(ctx(), r, allowAll));
         }},
        {"business loss brought forward", "OPENING_BALANCE_DE",
         "OB_KEY IN (SELECT OB_KEY FROM OPENING_BALANCE WHERE OB_REF_NO = ?)",
         [&] {
             opening_balance::Record r;
             r.prefix = S("SG");
             r.refNo = ref;
             r.ya = ya;
             for (const opening_balance::Kind& k : opening_balance::Kinds())
                 if (k.lineType == 1)
                     r.list(k.list).push_back({S("1"), QString(), S("2,000.00")});
             StoredOrThrow(opening_balance::SaveNew(ctx(), r, allowAll));
         }},
        {"capital-allowance balance", "CA_OPENING", "CA_OPN_REF_NO = ?",
         [&] {
             capital_allowances::OpeningBalance b;
             b.prefix = S("SG");
             b.refNo = ref;
             b.purchaseYa = S("2005");
             b.currentYa = ya;
             b.sourceNo = S("1-1");
             b.rate = S("10");
             b.category = S("C1");
             b.assets = S("Machinery");
             b.purchaseCost = b.qualifyingCost = b.remainingQc = b.writtenDownValue = S("10,000.00");
             StoredOrThrow(capital_allowances::AddOpeningBalance(ctx(), b, allowAll));
         }},
        {"link to partnership", "INCOME_PARTNERSHIP", "PN_REF_NO = ?", [&] { saveAndLinkPartner(formP, ref); }},
    };
    for (const Save& s : saves) {
        SCOPED_TRACE(s.kind);
        const QStringList rows = rowsOf(s.table, s.where);
        const QStringList computation = rowsOf("TAX_COMPUTATION", "TC_REF_NO = ?");
        failing = true;
        EXPECT_ANY_THROW(s.save());
        failing = false;
        EXPECT_EQ(rowsOf(s.table, s.where), rows);
        EXPECT_EQ(rowsOf("TAX_COMPUTATION", "TC_REF_NO = ?"), computation);
        s.save();
        EXPECT_NE(rowsOf(s.table, s.where), rows);
        EXPECT_NE(rowsOf("TAX_COMPUTATION", "TC_REF_NO = ?"), computation);
    }
    // What the saves stored is in the computation: employment 30,000; interest 400; the business
    // 60,000 less the capital allowance of 1,000 and the loss brought forward of 2,000; the
    // partnership 5,000 and the link's 40,000.
    EXPECT_EQ(column(ref, ya, "TC_EMPLOYMENT_INCOME"), S("30,000"));
    EXPECT_EQ(column(ref, ya, "TC_INTEREST"), S("400"));
    EXPECT_EQ(column(ref, ya, "TC_BUSINESS"), S("59,000"));
    EXPECT_EQ(column(ref, ya, "TC_BUSINESSLOSS_BF"), S("2,000"));
    EXPECT_EQ(column(ref, ya, "TC_PARTNERSHIP"), S("45,000"));
    EXPECT_EQ(column(ref, ya, "TC_INSTALLMENT_PAYMENT_SELF"), S("1,000.00"));
}

// The printed computation's total income after the transfers between husband and wife is the
// income the reliefs come off: for a taxpayer assessed alone, his total income.
TEST_P(FigureTrail, PrintedComputationShowsTheTotalIncomeAfterTransfers)
{
    const QString ref = S("5001");
    const QString ya = S("2007");
    addTaxpayer(ref, {});
    addEmployment(ya, ref, S("175,840"));
    update(ya, ref);
    reports::IncomeCalculationChoice choice;
    report::Request r;
    r.file = S("rptIncomeCalculation.rpt");
    r.parameterFields = reports::IncomeCalculationParameters(choice);
    r.selection = S("{TAX_COMPUTATION.TC_REF_NO} = \"%1\" and {TAX_COMPUTATION.TC_YA} = \"%2\"").arg(ref, ya);
    r.connection = &db();
    r.printDate = QDate(2008, 4, 30);
    const QString text = report::build(r).plainText().simplified();
    // Employment income 175,840; relief 8,000; chargeable 167,840.
    EXPECT_TRUE(
        text.contains(S("Total income 175,840 Total income after transfers 175,840 Less: Personal reliefs "
                        "8,000 Chargeable income 167,840")))
        << text.toStdString();
}

}  // namespace

namespace {

// The balancing adjustments of the year's disposals that the disposal windows record: an asset
// not on hire purchase one disposal at a time by the sign of its balance, the assets of one
// hire-purchase code netted, pools and additions alike; other years' disposals and sources
// without a disposal of the year left as they stand.
TEST_P(FigureTrail, BalancingAdjustmentsOfTheYearsDisposalsReachTheirSources)
{
    const QString ref = S("8001");
    const QString ya = S("2007");
    addTaxpayer(ref, {});
    for (const char* source : {"1-1", "1-2"})
        statutory_test::addAdjusted(db(), ya, ref, S(source),
                                    {{S("ADJ_INCOME_LOSS"), S("100,000")}, {S("ADJ_TOT_BS_IN"), S("100,000")}});
    // A source without a disposal of the year keeps what its record holds.
    statutory_test::addAdjusted(db(), ya, ref, S("1-3"),
                                {{S("ADJ_INCOME_LOSS"), S("100,000")},
                                 {S("ADJ_TOT_BS_IN"), S("100,000")},
                                 {S("ADCA_BA"), S("1,234")},
                                 {S("ADJSI_BALANCING_CHARGES"), S("321")}});

    // Pools of 2005 (hire-purchase code "0": none) and an addition; no written-down value is
    // left in any of them, so that only the balancing adjustments count.
    const auto asset = [&](const char* table, int key, const char* source, const char* hpCode) {
        if (QByteArray(table) == "OPN")
            db().insertRow(S("CA_OPENING"), {{S("CA_OPN_KEY"), key},
                                             {S("CA_OPN_REF_NO"), ref},
                                             {S("CA_OPN_YA"), S("2005")},
                                             {S("CA_OPN_RATE"), 20.0},
                                             {S("CA_OPN_QC_BAL"), S("0.00")},
                                             {S("CA_OPN_SOURCENO"), S(source)},
                                             {S("CA_OPN_CURR_YEAR"), ya},
                                             {S("CA_OPN_SUB_CATEGORY_CODE"), S(hpCode)}});
        else
            db().insertRow(S("CA_ADDITION"), {{S("CA_ADD_KEY"), key},
                                              {S("CA_ADD_REF_NO"), ref},
                                              {S("CA_ADD_YA"), S("2006")},
                                              {S("CA_ADD_SOURCENO"), S(source)},
                                              {S("CA_ADD_RATE"), 20.0},
                                              {S("CA_ADD_QC"), S("0.00")},
                                              {S("CA_ADD_SUB_CATEGORY_CODE"), S(hpCode)}});
    };
    asset("OPN", 1, "1-1", "0");
    asset("OPN", 2, "1-1", "HP1");
    asset("OPN", 3, "1-1", "HP1");
    asset("OPN", 4, "1-2", "0");
    asset("ADD", 1, "1-2", "HP2");
    int key = 0;
    const auto disposal = [&](const char* table, int assetKey, const char* source, const char* year,
                              const char* balance) {
        db().insertRow(S("CA_DISPOSAL"), {{S("CA_DISP_KEY"), ++key},
                                          {S("CA_DISP_REF_NO"), ref},
                                          {S("CA_DISP_YA"), S(year)},
                                          {S("CA_DISP_SOURCENO"), S(source)},
                                          {S("CA_DISP_QC"), S("0.00")},
                                          {S("CA_DISP_TWDV"), S("0.00")},
                                          {S("CA_DISP_BALANCE"), S(balance)},
                                          {S("CA_OPN_ADD_KEY"), assetKey},
                                          {S("CA_OPN_ADD_TBL"), S(table)}});
    };
    disposal("OPN", 1, "1-1", "2007", "2,000.00");   // a charge
    disposal("OPN", 2, "1-1", "2007", "1,000.00");   // code HP1: a charge of 1,000 and an
    disposal("OPN", 3, "1-1", "2007", "-1,500.00");  // allowance of 1,500 net to an allowance of 500
    disposal("OPN", 4, "1-2", "2007", "-3,000.00");  // an allowance
    disposal("ADD", 1, "1-2", "2007", "700.00");     // code HP2 alone: a charge
    disposal("OPN", 1, "1-1", "2006", "9,999.00");   // another year's

    auto ws = load(update(ya, ref));
    const StatutoryState& s = *ws->statutory;
    const auto rowOf = [](const auto& list, const char* source) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].item() == S(source))
                return static_cast<int>(i);
        return -1;
    };
    struct Case {
        const char* source;
        const char* charge;
        const char* allowance;
        const char* statutory;
    };
    const Case cases[] = {
        {"1-1", "2,000", "500", "101,500"},  // 100,000 + 2,000 - 500
        {"1-2", "700", "3,000", "97,700"},   // 100,000 + 700 - 3,000
        {"1-3", "321", "1,234", "99,087"},   // 100,000 + 321 - 1,234
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const int b = rowOf(s.lstView, c.source);
        const int a = rowOf(s.lstViewCA, c.source);
        ASSERT_GE(b, 0);
        ASSERT_GE(a, 0);
        EXPECT_EQ(s.lstView[static_cast<size_t>(b)][BusinessRow::BalancingCharge], S(c.charge));
        EXPECT_EQ(s.lstViewCA[static_cast<size_t>(a)][CapitalAllowanceRow::BalancingAllowances], S(c.allowance));
        EXPECT_EQ(s.lstView[static_cast<size_t>(b)][BusinessRow::StatutoryBusinessIncome], S(c.statutory));
    }
    // 101,500 + 97,700 + 99,087.
    EXPECT_EQ(column(ref, ya, "TC_BUSINESS"), S("298,287"));
}

}  // namespace
