// The dates of a record's entries, typed as the staff type them: a dividend voucher, a payment
// to a non-resident, a gratuity, a compensation for loss of employment and a rented property start
// in the basis year of the record's year of assessment (a voucher's dates choose the rate of tax it
// is checked against and re-grossed at, the date an employment ceased the exemption of a
// compensation), and a date outside it is asked about at the save. A single-tier dividend of YA
// 2014 typed into its record, kept as entered and exempt. Followed to the stored record, the
// computation, the printed computation and the return, on both engines.

#include "TestText.h"
#include "TaxpayerUiTest.h"
#include "TypeKeys.h"
#include "figure_follow.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/frmIncomeCALDividendIncome.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/employment/EmploymentItemDialogs.h"
#include "income/employment/frmEmploymentIncome.h"
#include "income/employment/frmEmploymentIncomeEntry.h"
#include "income/instalments/frmInstalment.h"
#include "income/instalments/frmNonResidentPaymentDetail.h"
#include "income/instalments/frmNonResidentPaymentEntry.h"
#include "income/other_source/frmOtherSourceIncome.h"
#include "income/other_source/frmOtherSourceIncomeDividend.h"
#include "income/other_source/frmOtherSourceIncomeEntry.h"
#include "income/other_source/frmOtherSourceIncomeRental.h"
#include "income/other_source/OtherSourceRecord.h"
#include "platform/amount.h"
#include "platform/report/report.h"
#include "session/MainModule.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace taxpayer_ui;

namespace {

class FiguresKeptIncome : public TaxpayerUiBothEnginesTest {
protected:
    void SetUp() override
    {
        TaxpayerUiBothEnginesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerOtherSourceWindows();
        registerInstalmentWindows();
        addTaxpayer(S("7661"), {}, {}, S("Chong"), S("SG"));
        gCurRefNo = S("7661");
    }
    template <class W>
    W* openList(const char* name, int moduleNo)
    {
        openedAs(moduleNo);
        QWidget* w = menu::findMenuWindow(QLatin1String(name))();
        forms::ShowMenuForm(w);
        return static_cast<W*>(w);
    }
    static void typeAmount(QLineEdit* box, const char* text)
    {
        testing_support::typeInto(box, S(text));
        testing_support::leaveBox(box);
    }
    // Dates typed as the user types them: day, month, year in digits.
    static void typeDay(QDateEdit* box, const char* digits) { testing_support::typeDate(box, S(digits)); }
    QString computed(const char* column)
    {
        return stored(S("TAX_COMPUTATION"), S(column), S("TC_REF_NO = '7661'"), {}).toString();
    }
    // The particulars a return needs.
    void returnParticulars()
    {
        mainDb().execute(
            S("UPDATE TAXP_PROFILE SET TP_RESIDENCE = '1', TP_COUNTRY = 'MY', TP_HW_REF_NO_PREFIX = "
                     "'SG', TP_CURR_ADD_LINE1 = '1 Jalan Satu', TP_CURR_POSTCODE = '50000', TP_CURR_CITY = "
                     "'Kuala Lumpur', TP_REG_ADD_LINE1 = '1 Jalan Satu', TP_REG_POSTCODE = '50000', "
                     "TP_REG_CITY = 'Kuala Lumpur', TP_COM_ADD_LINE1 = '2 Jalan Dua', TP_COM_POSTCODE = '50100', "
                     "TP_COM_CITY = 'Kuala Lumpur', TP_BANK_POSTCODE = '50200', TP_BANK_CITY = 'Kuala Lumpur' "
                     "WHERE TP_REF_NO1 = '7661'"));
    }
    // The employment source of the year, and the entry window opened for a new record of it.
    frmEmploymentIncomeAdd* newEmployment(const char* ya)
    {
        registerEmploymentWindows();
        mainDb().insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_PREFIX"), S("SG")},
                                                         {S("EM_KEY"), S("7661")},
                                                         {S("EM_YA"), S(ya)},
                                                         {S("EM_SOURCENO"), 1},
                                                         {S("EM_SOURCEKEY"), 1},
                                                         {S("EM_EMP_NAME"), S("Alpha Sdn Bhd")},
                                                         {S("EM_EMP_NO1"), S("E")},
                                                         {S("EM_EMP_NO2"), S("1111")},
                                                         {S("EM_EMP_NO3"), S("01")}});
        gCurYA = S(ya);
        auto* list = openList<frmEmploymentIncome>("frmEmploymentIncome", 401);
        list->cmdAdd_Click();
        auto* add = forms::loaded<frmEmploymentIncomeAdd>();
        EXPECT_NE(add, nullptr);
        if (!add)
            return nullptr;
        add->cboRefNo_LostFocus();
        add->cboYA_LostFocus();
        type(add, S("cboSourceNo"), S("1"));
        add->cboSourceNo_LostFocus();
        return add;
    }
    // The printed computation, the box of Form BE and the item of its e-filing data file that
    // carry a figure of the computation of the year.
    void followedToTheReturn(const char* ya, const char* printed, const char* box, const char* beKey, const char* item,
                             const char* efilingCode)
    {
        returnParticulars();
        const QString print = figure_follow::printedComputation(mainDb(), S("7661"), S(ya));
        EXPECT_TRUE(print.contains(S(printed))) << print.toStdString();
        EXPECT_EQ(
            figure_follow::formBox(mainDb(), formfill::FormKind::BE, S("7661"), S(ya), S(beKey)),
            S(box));
        EXPECT_EQ(figure_follow::efilingItem(mainDb(), true, S("7661"), S(ya), S(efilingCode)),
                  S(item));
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, FiguresKeptIncome, MOVREL_ENGINES);

// The law of the year as the dividend windows show it.
class LawOfTheYearIncome : public FiguresKeptIncome {};

INSTANTIATE_TEST_SUITE_P(Engines, LawOfTheYearIncome, MOVREL_ENGINES);

// YA 2009, whose dividends carry the tax of the company's year (25 % for 2009, TaxRate.txt). A
// voucher of 10,000 gross and 2,500 tax starts dated 31 Dec 2009, so it is checked against 25 %
// and saved without a question (dated today, it was checked against today's 24 % and the save
// suggested re-grossing at it). A second voucher, 7,500 net paid without tax, re-grossed: the rate
// proposed is 25 %, 10,000 gross and 2,500 tax. Its date typed as 15 Jan 2011 is asked about;
// No keeps it in the dialog, and typed as 30 Jun 2009 it is taken.
// The computation: dividends 20,000, less the relief of 8,000: 12,000 chargeable, taxed 175 +
// 2,000 x 3 % = 235.00, all of it rebated (the rebate of 350 is limited to the tax); the
// section 110 set-off of 5,000.00 is repaid.
TEST_P(FiguresKeptIncome, ADividendVoucherIsDatedAndRatedInTheBasisYearOfItsRecord)
{
    gCurYA = S("2009");
    auto* list = openList<frmOtherSourceIncome>("frmOtherSourceIncome", 402);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeAdd>();
    ASSERT_NE(w, nullptr);
    w->header->cboRefNo_Click();
    w->header->cboYA_Click();

    w->cmdDividendAdd_Click();
    auto* dividend = forms::loaded<frmOtherSourceIncomeDividendAdd>();
    ASSERT_NE(dividend, nullptr);
    EXPECT_EQ(dividend->DTPDate->date(), QDate(2009, 12, 31));
    EXPECT_EQ(dividend->DTPEnd->date(), QDate(2009, 12, 31));
    type(dividend, S("txtCompany"), S("Syarikat A"));
    typeAmount(dividend->txtGross, "10,000");
    typeAmount(dividend->txtTax, "2,500");
    const size_t before = boxes->shown.size();
    dividend->cmdSave_Click();
    ASSERT_EQ(boxes->shown.size(), before + 1) << boxes->shown.back().text.toStdString();
    EXPECT_EQ(boxes->shown.back().text, S("Record Added !"));

    typeDay(dividend->DTPDate, "15012011");
    type(dividend, S("txtCompany"), S("Syarikat B"));
    typeAmount(dividend->txtGross, "7,500");
    dividend->chkReGross->click();
    EXPECT_EQ(dividend->txtTaxRate->text(), S("25"));
    EXPECT_EQ(dividend->txtReGrossDividend->text(), S("10,000.00"));
    boxes->queue(msgbox::vbNo);
    dividend->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(
        S("Payment Date 15 Jan 2011 lies outside the basis year of the year of assessment 2009 (01 Jan 2009 "
                 "to 31 Dec 2009).\r\nSave it all the same ?")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(w->lstView1->topLevelItemCount(), 1);
    typeDay(dividend->DTPDate, "30062009");
    dividend->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Record Added !"));
    dividend->close();
    processEvents();
    ASSERT_EQ(w->lstView1->topLevelItemCount(), 2);
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));

    EXPECT_EQ(count(S("INCOME_OS_DIVIDEND"), S("DIV_DATE IS NOT NULL"), {}), 2);
    EXPECT_EQ(computed("TC_DIVIDEND"), S("20,000"));
    EXPECT_EQ(computed("TC_CHARGEABLE_INCOME"), S("12,000"));
    EXPECT_EQ(computed("TC_TOTAL_INCOME_TAX"), S("235.00"));
    EXPECT_EQ(computed("TC_SEC110_DIVIDEND"), S("5,000.00"));
    EXPECT_EQ(computed("TC_TAX_REPAYMENT"), S("5,000.00"));
    EXPECT_TRUE(figure_follow::printedComputation(mainDb(), S("7661"), S("2009"))
                    .contains(S("Less: Section 110 set-off (dividends) 5,000.00")));
    w->close();
    processEvents();
}

// YA 2007: a payment under section 107A starts dated 31 Dec 2007; typed as 5 Jan 2008 it is
// asked about at the save, and No keeps it out of the record. The payment of 10,000 gross with
// 1,000 withheld reaches Form B's line of section 107A and the e-filing data file's K3a.
TEST_P(FiguresKeptIncome, APaymentToANonResidentIsDatedInTheBasisYearOfItsRecord)
{
    gCurYA = S("2007");
    auto* list = openList<frmNonResidentPayment>("frmNonResidentPayment", 702);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmNonResidentPaymentAdd>();
    ASSERT_NE(w, nullptr);
    w->optSelect[0]->click();
    w->cmdAdd_Click();
    auto* line = forms::loaded<frmNonResidentPaymentDetailAdd>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->DTPDate->date(), QDate(2007, 12, 31));
    type(line, S("txtReceiptNo"), S("R-1"));
    typeDay(line->DTPDate, "05012008");
    typeAmount(line->txtGrossTotal, "10,000");
    typeAmount(line->txtWithHold, "1,000");
    typeAmount(line->txtNetPayment, "9,000");
    boxes->queue(msgbox::vbNo);
    line->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(
        S("Payment Date 05 Jan 2008 lies outside the basis year of the year of assessment 2007 (01 Jan 2007 "
                 "to 31 Dec 2007).\r\nSave it all the same ?")));
    EXPECT_EQ(w->lstView->topLevelItemCount(), 0);
    typeDay(line->DTPDate, "20122007");
    line->cmdSave_Click();
    line->close();
    processEvents();
    ASSERT_EQ(w->lstView->topLevelItemCount(), 1);
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    w->close();
    processEvents();

    const QVariant paid =
        stored(S("NON_RESIDENT_DETAIL"), S("NRD_PAYMENTDATE"), S("NRD_RECEIPTNO = 'R-1'"), {});
    EXPECT_EQ(paid.toDate(), QDate(2007, 12, 20)) << paid.toString().toStdString();
    // The particulars a return needs.
    mainDb().execute(
        S("UPDATE TAXP_PROFILE SET TP_RESIDENCE = '1', TP_COUNTRY = 'MY', TP_HW_REF_NO_PREFIX = "
                 "'SG', TP_CURR_ADD_LINE1 = '1 Jalan Satu', TP_CURR_POSTCODE = '50000', TP_CURR_CITY = "
                 "'Kuala Lumpur', TP_REG_ADD_LINE1 = '1 Jalan Satu', TP_REG_POSTCODE = '50000', "
                 "TP_REG_CITY = 'Kuala Lumpur', TP_COM_ADD_LINE1 = '2 Jalan Dua', TP_COM_POSTCODE = '50100', "
                 "TP_COM_CITY = 'Kuala Lumpur', TP_BANK_POSTCODE = '50200', TP_BANK_CITY = 'Kuala Lumpur' "
                 "WHERE TP_REF_NO1 = '7661'"));
    computation::ComputationContext ctx(mainDb());
    computation::UpdateComputation(ctx, S("2007"), S("SG"), S("7661"), {}, S("Chong"), {});
    EXPECT_EQ(figure_follow::formBox(mainDb(), formfill::FormKind::B, S("7661"), S("2007"),
                                     S("SEKSYEN1K"), 1),
              S("10000"));
    EXPECT_EQ(figure_follow::efilingItem(mainDb(), false, S("7661"), S("2007"), S("K3a_1")),
              S("10000"));
}

// YA 2007: a gratuity's dates start at 31 Dec 2007, the last day of the basis year (at today's
// date, the service ended in a year that is not the year of assessment and the save refused it).
// 180,000 paid for the service from 1 Jan 2005 to 31 Dec 2007, three calendar years, so shared by
// the days of each (six years or fewer before YA 2014): 365 / 1,095 of it a year, 60,000 for YA
// 2007. Paid 15 Jan 2008, it is asked about and No keeps it out; paid 31 Dec 2007, it is taken.
// The computation: employment 60,000, less the relief of 8,000: 52,000 chargeable, taxed 3,475 +
// 2,000 x 19 % = 3,855.00; Form BE's employment box and the e-filing item C1 carry the 60,000.
TEST_P(FiguresKeptIncome, AGratuityIsDatedInTheBasisYearOfItsRecord)
{
    auto* add = newEmployment("2007");
    ASSERT_NE(add, nullptr);
    add->cmdAdd_Click(1);
    auto* gratuity = forms::loaded<employment_ui::frmEmploymentIncome2Add>();
    ASSERT_NE(gratuity, nullptr);
    for (QDateEdit* d : {gratuity->dtpPaymentDate, gratuity->dtpPeriodService[0], gratuity->dtpPeriodService[1]})
        EXPECT_EQ(d->date(), QDate(2007, 12, 31)) << d->objectName().toStdString();
    typeAmount(gratuity->txtTotalGratuity, "180,000");
    typeDay(gratuity->dtpPeriodService[0], "01012005");
    typeDay(gratuity->dtpPaymentDate, "15012008");
    boxes->queue(msgbox::vbNo);
    gratuity->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(
        S("Payment Date 15 Jan 2008 lies outside the basis year of the year of assessment 2007 (01 Jan 2007 "
                 "to 31 Dec 2007).\r\nSave it all the same ?")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(textOf(add, S("txtGranuity")), S("0"));
    typeDay(gratuity->dtpPaymentDate, "31122007");
    gratuity->cmdSave->click();
    EXPECT_EQ(boxes->shown.back().text, S("Record added !"));
    gratuity->close();
    processEvents();
    EXPECT_EQ(textOf(add, S("txtGranuity")), S("60,000"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    add->close();
    processEvents();

    EXPECT_EQ(stored(S("INCOME_EMPLOYMENT2"), S("EIG_PAYMENTDATE"), S("1 = 1"), {}).toDate(),
              QDate(2007, 12, 31));
    EXPECT_EQ(computed("TC_EMPLOYMENT_INCOME"), S("60,000"));
    EXPECT_EQ(computed("TC_CHARGEABLE_INCOME"), S("52,000"));
    EXPECT_EQ(computed("TC_TOTAL_INCOME_TAX"), S("3,855.00"));
    followedToTheReturn("2007", "Employment 60,000", "60000", "PENGGAJIAN", "60000", "C1");
}

// YA 2007: a compensation's dates start at 31 Dec 2007, so that a service from 1 Jan 2000 counts
// 8 completed years at RM6,000 each, the exemption of an employment that ceased before 1 July 2008
// (at today's date the cessation gave 10,000 a year, and years of service up to today). 100,000 of
// compensation less 48,000 exempt: 52,000 taxed. Ceased 15 Jan 2008, a date outside the basis year,
// it is asked about and No keeps it out. The computation: employment 52,000, less the relief of
// 8,000: 44,000 chargeable, taxed 1,525 + 9,000 x 13 % = 2,695.00; Form BE's employment box and the
// e-filing item C1 carry the 52,000.
TEST_P(FiguresKeptIncome, ACompensationIsDatedInTheBasisYearOfItsRecord)
{
    auto* add = newEmployment("2007");
    ASSERT_NE(add, nullptr);
    add->cmdAdd_Click(6);
    auto* comp = forms::loaded<employment_ui::frmEmploymentIncome7Add>();
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->dtpCommence->date(), QDate(2007, 12, 31));
    EXPECT_EQ(comp->dtpCease->date(), QDate(2007, 12, 31));
    EXPECT_EQ(comp->txtCEexception->text(), S("6,000"));
    typeDay(comp->dtpCommence, "01012000");
    typeAmount(comp->txtCompensation, "100,000");
    EXPECT_EQ(comp->txtCompletedYear->text(), S("8"));
    EXPECT_EQ(comp->txtComExemption->text(), S("48,000"));
    typeDay(comp->dtpCease, "15012008");
    boxes->queue(msgbox::vbNo);
    comp->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(
        S("Date Ceased 15 Jan 2008 lies outside the basis year of the year of assessment 2007 (01 Jan 2007 "
                 "to 31 Dec 2007).\r\nSave it all the same ?")))
        << boxes->shown.back().text.toStdString();
    ASSERT_NE(forms::loaded<employment_ui::frmEmploymentIncome7Add>(), nullptr);
    EXPECT_EQ(textOf(add, S("txtLossOfJob")), S("0"));
    typeDay(comp->dtpCease, "31122007");
    EXPECT_EQ(comp->txtComTax->text(), S("52,000"));
    comp->cmdSave->click();
    processEvents();
    EXPECT_EQ(textOf(add, S("txtLossOfJob")), S("52,000"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    add->close();
    processEvents();

    EXPECT_EQ(stored(S("INCOME_EMPLOYMENT2"), S("EILJ_DATE_CEASE"), S("1 = 1"), {}).toDate(),
              QDate(2007, 12, 31));
    EXPECT_EQ(computed("TC_EMPLOYMENT_INCOME"), S("52,000"));
    EXPECT_EQ(computed("TC_CHARGEABLE_INCOME"), S("44,000"));
    EXPECT_EQ(computed("TC_TOTAL_INCOME_TAX"), S("2,695.00"));
    followedToTheReturn("2007", "Employment 52,000", "52000", "PENGGAJIAN", "52000", "C1");
}

// YA 2007: a rented property starts dated 31 Dec 2007; typed as 15 Jan 2008 it is asked about at
// the save and No keeps it out of the list; typed as 1 Mar 2007 it is taken. Rent of 48,000
// without expenses: statutory income 48,000, less the relief of 8,000: 40,000 chargeable, taxed
// 1,525 + 5,000 x 13 % = 2,175.00; Form BE's rent box and the e-filing item C4 carry the 48,000.
TEST_P(FiguresKeptIncome, ARentedPropertyIsDatedInTheBasisYearOfItsRecord)
{
    gCurYA = S("2007");
    auto* list = openList<frmOtherSourceIncome>("frmOtherSourceIncome", 402);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeAdd>();
    ASSERT_NE(w, nullptr);
    w->header->cboRefNo_Click();
    w->header->cboYA_Click();
    w->cmdRentalAdd_Click();
    auto* rental = forms::loaded<frmOtherSourceIncomeRentalAdd>();
    ASSERT_NE(rental, nullptr);
    ASSERT_TRUE(rental->DTPDate->date().has_value());
    EXPECT_EQ(*rental->DTPDate->date(), QDate(2007, 12, 31));
    rental->cboType->setEditText(S("House"));
    typeAmount(rental->txtAmount, "48,000");
    testing_support::typeDate(rental->DTPDate->edit, S("15012008"));
    boxes->queue(msgbox::vbNo);
    rental->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(
        S("Date Of Rental 15 Jan 2008 lies outside the basis year of the year of assessment 2007 (01 Jan "
                 "2007 to 31 Dec 2007).\r\nSave it all the same ?")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(w->lstView2->topLevelItemCount(), 0);
    testing_support::typeDate(rental->DTPDate->edit, S("01032007"));
    rental->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Record Added !"));
    rental->close();
    processEvents();
    ASSERT_EQ(w->lstView2->topLevelItemCount(), 1);
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    w->close();
    processEvents();

    EXPECT_EQ(stored(S("INCOME_OS_RENTAL"), S("RT_DATE"), S("1 = 1"), {}).toDate(),
              QDate(2007, 3, 1));
    EXPECT_EQ(computed("TC_RENTAL_ROYALTY"), S("48,000"));
    EXPECT_EQ(computed("TC_CHARGEABLE_INCOME"), S("40,000"));
    EXPECT_EQ(computed("TC_TOTAL_INCOME_TAX"), S("2,175.00"));
    followedToTheReturn("2007", "Rents, royalties and premiums 48,000", "48000", "SEWA", "48000", "C4");
}

// YA 2007: a record brought from another office holds a statutory dividend income of 12,000.00
// and the 3,240.00 of tax deducted from it (27 %, the company rate of YA 2007), with no voucher
// and a gross dividend of 0 (the tests' Access office holds records so). Opened and saved
// unchanged in the window, it keeps its figures (the window showed 0.00 and stored 0.00). The
// computation, worked by hand: dividends 12,000, less the relief of 8,000: 4,000 chargeable,
// taxed 2,500 x 0 % + 1,500 x 1 % = 15.00 (the resident individuals' scale from YA 2002, the
// revenue authority's "Income Tax Rates For Resident Individuals"), rebated in full; the section
// 110 set-off of 3,240.00 is repaid. Form B's dividend box carries 12000, its set-off 3240.00.
TEST_P(FiguresKeptIncome, HouseFourABroughtStatutoryDividendWithoutVouchersKeepsItsFigure)
{
    returnParticulars();
    db::Row row{{S("OS_YA"), S("2007")}, {S("OS_REF_PREFIX"), S("SG")}, {S("OS_REF_NO"), S("7661")},
                {S("OS_NAME"), S("Chong")}};
    for (const other_source::AmountField& f : other_source::amountFields()) {
        const QString column = QString::fromLatin1(f.column);
        row.emplace_back(column, column == QLatin1String("OS_DV_STAT_INCOME")     ? S("12000.00")
                                 : column == QLatin1String("OS_DV_TAX_DEDUCTION") ? S("3240.00")
                                                                                  : S("0"));
    }
    mainDb().insertWithNewKey(S("INCOME_OTHERSOURCE"), S("OS_KEY"), row);
    computation::ComputationContext ctx(mainDb());
    computation::UpdateComputation(ctx, S("2007"), S("SG"), S("7661"), {}, S("Chong"), {});
    ASSERT_EQ(computed("TC_DIVIDEND"), S("12,000"));

    gCurYA = S("2007");
    auto* list = openList<frmOtherSourceIncome>("frmOtherSourceIncome", 402);
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    list->cmdEdit_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeEdit>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lstView1->topLevelItemCount(), 0);
    EXPECT_EQ(amount::parse(w->box(S("txtDividendIncome"))->text()), 12000.0)
        << w->box(S("txtDividendIncome"))->text().toStdString();
    EXPECT_EQ(amount::parse(w->box(S("txtTaxDeduction"))->text()), 3240.0);
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    processEvents();

    const auto storedAmount = [&](const char* column) {
        return amount::parse(stored(S("INCOME_OTHERSOURCE"), S(column), S("OS_REF_NO = '7661'"), {}).toString());
    };
    EXPECT_EQ(storedAmount("OS_DV_STAT_INCOME"), 12000.0);
    EXPECT_EQ(storedAmount("OS_DV_TAX_DEDUCTION"), 3240.0);
    EXPECT_EQ(computed("TC_DIVIDEND"), S("12,000"));
    EXPECT_EQ(computed("TC_CHARGEABLE_INCOME"), S("4,000"));
    EXPECT_EQ(computed("TC_TOTAL_INCOME_TAX"), S("15.00"));
    EXPECT_EQ(computed("TC_SEC110_DIVIDEND"), S("3,240.00"));
    EXPECT_EQ(computed("TC_TAX_REPAYMENT"), S("3,240.00"));
    EXPECT_EQ(figure_follow::formBox(mainDb(), formfill::FormKind::B, S("7661"), S("2007"), S("DIVIDEN")), S("12000"));
    EXPECT_EQ(figure_follow::formBox(mainDb(), formfill::FormKind::B, S("7661"), S("2007"), S("TOLAKDIVIDEN")),
              S("324000"));
    list->close();
    processEvents();
}

// YA 2014, whose dividends are single-tier: exempt from tax (Income Tax Act 1967, Schedule 6
// paragraph 12B; the sources are named beside the engine's test, LawOfTheYear.
// SingleTierDividendsAreExemptFromYa2014). A voucher of 10,000 gross, no tax deducted, typed key by
// key: the dividend window and its dialog say the dividends are exempt, the dialog offers no
// re-gross and asks nothing. The record keeps the 10,000.00 as entered; the computation counts
// none of it: employment 50,000, less the relief of 9,000: 41,000 chargeable, taxed 1,200 + 6,000 x
// 11 % = 1,860.00. The worksheet's dividend row shows 0 and says why; its dividend view, the
// printed computation and the other-source report show the 10,000.00 as exempt; the e-filing
// data file's dividend item C2 carries 0.
TEST_P(LawOfTheYearIncome, ASingleTierDividendTypedIsKeptAsEnteredAndExempt)
{
    mainDb().insertWithNewKey(S("INCOME_EMPLOYMENT"), S("EI_KEY"),
                              {{S("EI_YA"), S("2014")},
                               {S("EI_REF_NO"), S("7661")},
                               {S("EI_STATUTORY_INCOME"), S("50,000")}});
    gCurYA = S("2014");
    auto* list = openList<frmOtherSourceIncome>("frmOtherSourceIncome", 402);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeAdd>();
    ASSERT_NE(w, nullptr);
    w->header->cboRefNo_Click();
    w->header->cboYA_Click();
    const QString notice = S(
        "Single-tier dividends are exempt from tax (Income Tax Act 1967, Schedule 6 paragraph 12B): the dividends "
        "of YA 2014 are kept as entered and add nothing to the income.");
    EXPECT_FALSE(w->lblDividendExempt->isHidden());
    EXPECT_EQ(w->lblDividendExempt->text(), notice);

    w->cmdDividendAdd_Click();
    auto* dividend = forms::loaded<frmOtherSourceIncomeDividendAdd>();
    ASSERT_NE(dividend, nullptr);
    EXPECT_EQ(dividend->DTPDate->date(), QDate(2014, 12, 31));
    EXPECT_FALSE(dividend->lblExempt->isHidden());
    EXPECT_EQ(dividend->lblExempt->text(), notice);
    EXPECT_FALSE(dividend->chkReGross->isEnabled());
    typeDay(dividend->DTPDate, "30062014");
    type(dividend, S("txtCompany"), S("Syarikat A"));
    typeAmount(dividend->txtGross, "10,000");
    const size_t before = boxes->shown.size();
    dividend->cmdSave_Click();
    ASSERT_EQ(boxes->shown.size(), before + 1) << boxes->shown.back().text.toStdString();
    EXPECT_EQ(boxes->shown.back().text, S("Record Added !"));
    dividend->close();
    processEvents();
    EXPECT_EQ(textOf(w, S("txtDividendIncome")), S("10,000.00"));
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    w->close();
    processEvents();

    EXPECT_EQ(stored(S("INCOME_OS_DIVIDEND"), S("DIV_GROSS"), S("1 = 1"), {}).toString(),
              S("10,000.00"));
    EXPECT_EQ(stored(S("INCOME_OTHERSOURCE"), S("OS_DV_STAT_INCOME"), S("1 = 1"), {}).toString(),
              S("10,000.00"));
    EXPECT_EQ(computed("TC_DIVIDEND"), S("0"));
    EXPECT_EQ(computed("TC_AGGREGATE_INCOME"), S("50,000"));
    EXPECT_EQ(computed("TC_CHARGEABLE_INCOME"), S("41,000"));
    EXPECT_EQ(computed("TC_TOTAL_INCOME_TAX"), S("1,860.00"));
    EXPECT_EQ(computed("TC_TAX_PAYABLE"), S("1,860.00"));

    // The worksheet and its dividend view.
    computation::registerComputationWindows();
    auto* ws = forms::form<frmIncomeCalculationEdit>();
    ASSERT_TRUE(ws->Form_Load(computed("TC_KEY").toLongLong(), nullptr));
    EXPECT_EQ(ws->box(S("txtDividend"))->text(), S("0"));
    EXPECT_EQ(ws->findChild<QLabel*>(S("lblDividend"))->text(), S("Dividend (single-tier: exempt)"));
    ws->findChild<QPushButton*>(S("cmdView(2)"))->click();
    processEvents();
    auto* view = forms::loaded<frmIncomeCALDividendIncome>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(view->findChild<QLineEdit*>(S("txtTotalX"))->text(), S("10,000.00"));
    // Beside the note that they add nothing, the dividends give no statutory income.
    EXPECT_EQ(view->findChild<QLineEdit*>(S("txtDividendIncome"))->text(), S("0"));
    ASSERT_NE(view->findChild<QLabel*>(S("lblDividendExempt")), nullptr);
    EXPECT_EQ(view->findChild<QLabel*>(S("lblDividendExempt"))->text(), notice);
    view->close();
    ws->close();
    processEvents();

    const QString print = figure_follow::printedComputation(mainDb(), S("7661"), S("2014"));
    for (const char* line : {"Single-tier: exempt from tax 10,000.00", "Dividends (single-tier: exempt) 0",
                             "Aggregate income 50,000", "Tax payable 1,860.00"})
        EXPECT_TRUE(print.contains(S(line))) << line << "\n" << print.toStdString();
    report::Request r;
    r.file = S("rptOtherSourceIncome.rpt");
    r.selection = S("{INCOME_OTHERSOURCE.OS_REF_NO} = \"7661\" and {INCOME_OTHERSOURCE.OS_YA} = \"2014\"");
    r.connection = &mainDb();
    r.printDate = QDate(2015, 4, 30);
    const QString report = report::build(r).plainText().simplified();
    EXPECT_TRUE(report.contains(S("Dividends exempt from tax (single-tier) 10,000.00"))) << report.toStdString();
    EXPECT_TRUE(report.contains(notice)) << report.toStdString();
    returnParticulars();
    EXPECT_EQ(figure_follow::efilingItem(mainDb(), true, S("7661"), S("2014"), S("C2")),
              S("0"));
}

}  // namespace
