// The other-source windows as the staff use them: the list from the menu, a record entered with
// its dividends, rents, interest and other gains through the item dialogs, saved and found in
// the recomputed computation; a stored record opened, changed and closed; the rights of the
// list's rows.

#include "TestText.h"
#include "AmountInput.h"
#include "StoreAnswers.h"
#include "TaxpayerUiTest.h"
#include "TypeKeys.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/other_source/frmOtherSourceIncome.h"
#include "income/other_source/frmOtherSourceIncomeDividend.h"
#include "income/other_source/frmOtherSourceIncomeEntry.h"
#include "income/other_source/frmOtherSourceIncomeRental.h"
#include "income/other_source/frmOtherSourceIncomeTaxDeduction.h"
#include "income/other_source/other_source_rules.h"
#include "income/other_source/other_source_store.h"
#include "platform/files.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MenuWindows.h"
#include "shell/dialogs/frmOther.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

using namespace taxpayer_ui;
using namespace other_source;

namespace {

constexpr int kOtherSourceModule = 402;

class OtherSourceWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerOtherSourceWindows();
        openedAs(kOtherSourceModule);
        addTaxpayer(S("1001"), S(""), S(""), S("Aminah"), S("SG"));
    }

    frmOtherSourceIncome* openList()
    {
        const menu::WindowFactory f = menu::findMenuWindow(S("frmOtherSourceIncome"));
        EXPECT_TRUE(f);
        return f ? static_cast<frmOtherSourceIncome*>(f()) : nullptr;
    }

    QString box(OtherSourceIncomeWindow* w, const char* name) { return w->box(S(name))->text(); }

    // Stores a record as the add window would, for the tests that start from a stored one.
    qint64 storeRecord(const QString& ya, int properties)
    {
        Record r;
        r.header = emptyHeader();
        r.header.ya = ya;
        r.header.prefix = S("SG");
        r.header.refNo = S("1001");
        r.header.name = S("Aminah");
        for (int i = 1; i <= properties; ++i) {
            r.properties.push_back({QString::number(i), S("House"), S("Jalan"), S(""), S("1,000"), S("0"), S("1,000")});
            r.expenses.push_back({kFixedExpense, S("1"), S(""), S("0"), QString::number(i)});
        }
        ApplyRentalTotals(r.header, r.properties, ya);
        computation::ComputationContext ctx(gConnMain);
        return StoredOrThrow(SaveNewRecord(ctx, r, nullptr));
    }
};

}  // namespace

TEST_F(OtherSourceWindows, ARecordEnteredFromTheMenuReachesTheComputation)
{
    gCurRefNo = S("1001");
    gCurYA = S("2010");
    frmOtherSourceIncome* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Tax Computation - Other Source Income"));
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);

    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(w->txtName->text(), S("Aminah"));
    EXPECT_EQ(w->lblPrefix->text(), S("SG"));
    w->header->cboRefNo_Click();
    w->header->cboYA_Click();
    EXPECT_TRUE(w->cmdSave->isEnabled());

    // Two vouchers: one taxed at the year's rate, one re-grossed at the rate proposed for it.
    w->cmdDividendAdd_Click();
    auto* dividend = forms::loaded<frmOtherSourceIncomeDividendAdd>();
    ASSERT_NE(dividend, nullptr);
    EXPECT_FALSE(w->isEnabled());
    dividend->DTPDate->setDate(QDate(2010, 3, 15));
    dividend->DTPEnd->setDate(QDate(2009, 12, 31));
    dividend->txtCompany->setText(S("Syarikat A"));
    dividend->txtGross->setText(S("1,000.00"));
    dividend->txtTax->setText(S("250.00"));
    EXPECT_EQ(dividend->txtRate->text(), S("25"));
    EXPECT_EQ(dividend->txtNet->text(), S("750.00"));
    dividend->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Added !")));
    dividend->DTPDate->setDate(QDate(2010, 6, 1));
    dividend->DTPEnd->setDate(QDate(2009, 12, 31));
    dividend->txtCompany->setText(S("Syarikat B"));
    dividend->txtGross->setText(S("75.00"));
    dividend->chkReGross->setChecked(true);
    EXPECT_EQ(dividend->txtTaxRate->text(), S("25"));
    EXPECT_EQ(dividend->txtReGrossDividend->text(), S("100.00"));
    dividend->cmdSave_Click();
    dividend->close();
    processEvents();
    EXPECT_TRUE(w->isEnabled());
    ASSERT_EQ(w->lstView1->topLevelItemCount(), 2);
    EXPECT_EQ(w->lstView1->topLevelItem(1)->text(0), S("2"));
    EXPECT_EQ(box(w, "txtTotalX"), S("1,075.00"));
    EXPECT_EQ(box(w, "txtReGrossDividend"), S("1,100.00"));
    EXPECT_EQ(box(w, "txtDividendIncome"), S("1,100.00"));

    // Two properties with their expenses; the second is section 4(a) rental income.
    w->cmdRentalAdd_Click();
    auto* rental = forms::loaded<frmOtherSourceIncomeRentalAdd>();
    ASSERT_NE(rental, nullptr);
    EXPECT_EQ(rental->txtNo->text(), S("1"));
    rental->cboType->setEditText(S("House"));
    rental->txtAmount->setText(S("12,000"));
    rental->txtDE[2]->setText(S("2,000"));
    rental->cmdOthers_Click();
    auto* others = forms::loaded<frmOther>();
    ASSERT_NE(others, nullptr);
    others->cmdAdd_Click();
    auto* line = forms::loaded<frmOtherAdd>();
    ASSERT_NE(line, nullptr);
    line->txtDesc->setText(S("Paint"));
    line->txtAmount->setText(S("500"));
    line->cmdSave_Click();
    line->close();
    others->close();
    processEvents();
    EXPECT_EQ(rental->txtTotalExpenses->text(), S("2,500"));
    EXPECT_EQ(rental->txtRentalNet->text(), S("9,500"));
    rental->cmdSave_Click();
    EXPECT_EQ(rental->txtNo->text(), S("2"));
    rental->cboType->setEditText(S("Shop"));
    rental->txtAmount->setText(S("6,000"));
    rental->txtDE[1]->setText(S("1,000"));
    rental->cmdSave_Click();
    rental->close();
    processEvents();
    ASSERT_EQ(w->lstView2->topLevelItemCount(), 2);
    EXPECT_EQ(box(w, "txtRentalIncome"), S("14,500"));
    w->lstView2->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(box(w, "txtRentalIncome"), S("9,500"));
    EXPECT_EQ(box(w, "txtSec4A"), S("5,000"));
    EXPECT_EQ(box(w, "txtRentReceived"), S("12,000"));

    // Interest: a loan typed in and a voucher taxed at source.
    w->box(S("txtInterestLoan"))->setText(S("500"));
    w->cmdSec110_Click(S("3"));
    auto* sec110 = forms::loaded<frmOtherSourceIncomeTaxDeduction>();
    ASSERT_NE(sec110, nullptr);
    EXPECT_EQ(sec110->Label1->text(), S("Gross Interest Income (Under Section 110)"));
    EXPECT_EQ(sec110->txtRefNo->text(), S("1001"));
    sec110->cmdAdd_Click();
    auto* entry = forms::loaded<frmOtherSourceIncomeTaxDeductionAdd>();
    ASSERT_NE(entry, nullptr);
    entry->txtPayer->setText(S("Bank A"));
    entry->txtReceiptNo->setText(S("R-1"));
    entry->txtGrossIncome->setText(S("1000"));
    entry->cmdConfirm_Click();
    processEvents();
    EXPECT_EQ(sec110->txtGrossIncome->text(), S("1,000.00"));
    sec110->cmdSave_Click();
    processEvents();
    EXPECT_EQ(box(w, "txtInterestGrossInterest100"), S("1,000.00"));
    EXPECT_EQ(box(w, "txtInterestIncome"), S("1,500.00"));

    // Other gains, itemised.
    w->cmdOtherItems_Click(S("3"));
    others = forms::loaded<frmOther>();
    ASSERT_NE(others, nullptr);
    others->cmdAdd_Click();
    line = forms::loaded<frmOtherAdd>();
    ASSERT_NE(line, nullptr);
    line->txtDesc->setText(S("Commission"));
    line->txtAmount->setText(S("300.00"));
    line->cmdSave_Click();
    line->close();
    others->close();
    processEvents();
    EXPECT_EQ(box(w, "txtOtherGainProfit"), S("300.00"));
    EXPECT_EQ(box(w, "txtOtherGainsProfitTotal"), S("300.00"));

    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    // The window is empty for the next record; the list shows the new one.
    EXPECT_EQ(w->lstView1->topLevelItemCount(), 0);
    EXPECT_TRUE(w->header->cboRefNo->currentText().isEmpty());
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(7), S("1,100.00"));
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(8), S("9,500"));

    const qint64 key = list->selectedKey();
    EXPECT_EQ(count(S("INCOME_OS_DIVIDEND"), S("OS_KEY = ?"), {key}), 2);
    EXPECT_EQ(count(S("INCOME_OS_RENTAL_DE"), S("OS_KEY = ? AND RTE_KEY = 7"), {key}), 1);
    EXPECT_EQ(stored(S("INCOME_OS_RENTAL"), S("RT_1"), S("OS_KEY = ? AND RT_KEY = 2"), {key}).toString(), S("1"));
    EXPECT_EQ(count(S("INCOME_OS_OTHERS"), S("OS_KEY = ? AND OSD_KEY = 3"), {key}), 1);
    EXPECT_EQ(count(S("INCOME_OS_SEC110"), S("OS_KEY = ? AND SEC_KEY = 3"), {key}), 1);

    // Dividend 1,100 + interest 1,500 + rental 9,500 + other gains 300; the section 4(a) rental
    // is taxed as business income.
    const QString where = S("TC_YA = '2010' AND TC_REF_NO = '1001'");
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_AGGREGATE_OTHER_SRC"), where, {}).toString(), S("12,400"));
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_AGGREGATE_INCOME"), where, {}).toString(), S("17,400"));

    // Closing the emptied window asks nothing.
    w->close();
    processEvents();
    EXPECT_EQ(forms::loaded<frmOtherSourceIncomeAdd>(), nullptr);
    EXPECT_TRUE(list->isEnabled());
}

// A voucher or property handed to the record says that it was added, an edited one that it was
// updated: neither is stored until the record is saved. The list opened with no taxpayer
// searched for shows the record added from it.
TEST_F(OtherSourceWindows, ClerkRoundALineAddedSaysAddedAndTheListShowsTheRecordAdded)
{
    gCurRefNo.clear();
    gCurYA = S("2010");
    frmOtherSourceIncome* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->txtSearch->text().isEmpty());
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeAdd>();
    ASSERT_NE(w, nullptr);
    w->header->cboRefNo->setEditText(S("1001"));
    w->header->cboRefNo_Click();
    w->header->cboYA_Click();

    const auto said = [&](const std::function<void()>& save) {
        boxes->shown.clear();
        save();
        return boxes->texts().empty() ? QString() : boxes->texts().back();
    };
    w->cmdDividendAdd_Click();
    auto* dividend = forms::loaded<frmOtherSourceIncomeDividendAdd>();
    ASSERT_NE(dividend, nullptr);
    dividend->txtCompany->setText(S("Syarikat A"));
    dividend->txtGross->setText(S("1,000.00"));
    dividend->txtTax->setText(S("250.00"));
    EXPECT_EQ(said([&] { dividend->cmdSave_Click(); }), S("Record Added !"));
    dividend->close();
    processEvents();
    w->lstView1->setCurrentItem(w->lstView1->topLevelItem(0));
    w->cmdDividendEdit_Click();
    auto* edited = forms::loaded<frmOtherSourceIncomeDividendEdit>();
    ASSERT_NE(edited, nullptr);
    edited->txtCompany->setText(S("Syarikat B"));
    EXPECT_EQ(said([&] { edited->cmdSave_Click(); }), S("Record Updated !"));
    processEvents();

    w->cmdRentalAdd_Click();
    auto* rental = forms::loaded<frmOtherSourceIncomeRentalAdd>();
    ASSERT_NE(rental, nullptr);
    rental->cboType->setEditText(S("House"));
    rental->txtAmount->setText(S("12,000"));
    EXPECT_EQ(said([&] { rental->cmdSave_Click(); }), S("Record Added !"));
    rental->close();
    processEvents();

    EXPECT_EQ(said([&] { w->cmdSave_Click(); }), S("Record Saved !"));
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(2), S("1001"));
    EXPECT_EQ(list->txtSearch->text(), S("1001"));
    w->close();
    processEvents();
}

TEST_F(OtherSourceWindows, ADeletedPropertyStaysStoredUntilTheRecordIsSaved)
{
    const qint64 key = storeRecord(S("2010"), 3);
    gCurRefNo = S("1001");
    frmOtherSourceIncome* list = openList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);

    list->cmdEdit_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeEdit>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtYA->text(), S("2010"));
    EXPECT_EQ(box(w, "txtRentalIncome"), S("3,000"));
    w->lstView2->setCurrentItem(w->lstView2->topLevelItem(1));
    boxes->queue(msgbox::vbYes);
    w->cmdRentalDelete_Click();
    EXPECT_EQ(w->lstView2->topLevelItemCount(), 2);
    EXPECT_EQ(w->lstView2->topLevelItem(1)->text(0), S("2"));
    EXPECT_EQ(box(w, "txtRentalIncome"), S("2,000"));
    EXPECT_EQ(count(S("INCOME_OS_RENTAL"), S("OS_KEY = ?"), {key}), 3);

    // Closed without saving: the stored record is as it was.
    boxes->queue(msgbox::vbNo);
    w->close();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Do you want to save changes?")));
    EXPECT_EQ(count(S("INCOME_OS_RENTAL"), S("OS_KEY = ?"), {key}), 3);
    EXPECT_EQ(count(S("INCOME_OS_RENTAL_DE"), S("OS_KEY = ?"), {key}), 3);

    list->cmdEdit_Click();
    w = forms::loaded<frmOtherSourceIncomeEdit>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lstView2->topLevelItemCount(), 3);
    boxes->queue(msgbox::vbYes);
    w->cmdRentalDelete_Click();
    // A new property gets a number of its own.
    w->cmdRentalAdd_Click();
    auto* rental = forms::loaded<frmOtherSourceIncomeRentalAdd>();
    ASSERT_NE(rental, nullptr);
    EXPECT_EQ(rental->txtNo->text(), S("3"));
    rental->close();
    processEvents();
    w->cmdSave_Click();
    processEvents();
    EXPECT_EQ(forms::loaded<frmOtherSourceIncomeEdit>(), nullptr);
    EXPECT_EQ(count(S("INCOME_OS_RENTAL"), S("OS_KEY = ?"), {key}), 2);
    EXPECT_EQ(count(S("INCOME_OS_RENTAL_DE"), S("OS_KEY = ?"), {key}), 2);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(8), S("2,000"));
}

TEST_F(OtherSourceWindows, ListRightsFollowTheRowAndAreAskedAgainAtTheAction)
{
    storeRecord(S("2010"), 0);
    storeRecord(S("2011"), 0);
    // The user may not edit or delete the records of 2011.
    deny({S("Y"), kOtherSourceModule, S("2011"), {}, {{3, S("x")}, {4, S("x")}}});
    gCurRefNo = S("1001");
    frmOtherSourceIncome* list = openList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 2);
    EXPECT_TRUE(list->cmdEdit->isEnabled());  // at opening: no year, no taxpayer

    list->lstView->setCurrentItem(list->lstView->topLevelItem(1));
    list->lstView_Click();
    EXPECT_FALSE(list->cmdEdit->isEnabled());
    EXPECT_FALSE(list->cmdDelete->isEnabled());
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    list->lstView_Click();
    EXPECT_TRUE(list->cmdDelete->isEnabled());

    // The selection moves without a click: the buttons are stale, the actions are not.
    list->lstView->setCurrentItem(list->lstView->topLevelItem(1));
    list->cmdEdit_Click();
    EXPECT_EQ(forms::loaded<frmOtherSourceIncomeEdit>(), nullptr);
    boxes->queue(msgbox::vbYes);
    list->cmdDelete_Click();
    // Each refusal names the right that refuses it: the list's, and the store's after the question.
    EXPECT_EQ(boxes->texts(), (std::vector<QString>{
                                  S("You have no right to access to this module !\r\rNot allowed: your rights in Y/A "
                                    "2011 do not allow Edit."),
                                  S("Do you really want to delete this record ?"),
                                  S("You have no right to access to this module !\r\rNot allowed: your rights in Y/A "
                                    "2011 do not allow Delete."),
                              }));
    EXPECT_EQ(count(S("INCOME_OTHERSOURCE"), S("OS_YA = '2011'"), {}), 1);
}

TEST_F(OtherSourceWindows, AddWindowRefusesATaxpayerAndYearThatHaveARecord)
{
    storeRecord(S("2010"), 0);
    frmOtherSourceIncome* list = openList();
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeAdd>();
    ASSERT_NE(w, nullptr);
    w->header->cboYA->setEditText(S("2010"));
    w->header->cboYA_Click();
    w->header->cboRefNo->setEditText(S("1001"));
    w->header->cboRefNo_Click();
    EXPECT_TRUE(boxes->sawText(S("Record already exists for the selected Reference No.")));
    EXPECT_TRUE(w->header->cboRefNo->currentText().isEmpty());

    // A negative amount pasted into a box is refused when the box is left.
    w->header->cboRefNo->setEditText(S("1001"));
    w->header->cboYA->setEditText(S("2011"));
    w->header->cboYA_Click();
    QLineEdit* interest = w->box(S("txtDividendInterest"));
    const QString income = w->box(S("txtDividendIncome"))->text();
    testing_support::pasteInto(interest, S("-50"));
    EXPECT_EQ(w->box(S("txtDividendIncome"))->text(), income);
    testing_support::leaveBox(interest);
    EXPECT_TRUE(boxes->shown.back().text.contains(S("takes no negative amount: \"-50\"")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(interest->text(), S("-50"));
    EXPECT_EQ(w->box(S("txtDividendIncome"))->text(), income);
    boxes->queue(msgbox::vbNo);
    w->close();
    processEvents();
}

// Every input of an office in the interest on a loan, typed key by key and pasted: taken as the
// amount written (with two decimals) or refused by the box's caption. A text that is no amount,
// saved while still in its box, stores nothing; an amount typed and saved reaches the record
// and, with the rents, the other-source income of the computation.
TEST_F(OtherSourceWindows, AmountInputOfTheRecordReachesTheComputation)
{
    gCurRefNo = S("1001");
    gCurYA = S("2010");
    frmOtherSourceIncome* list = openList();
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeAdd>();
    ASSERT_NE(w, nullptr);
    w->header->cboRefNo_Click();
    w->header->cboYA_Click();
    processEvents();
    QLineEdit* loan = w->box(S("txtInterestLoan"));
    testing_support::checkAmountInputs(loan, S("Loan to outsider to obtain interest"), 2, *boxes,
                                       [loan] { loan->setText(S("0.00")); });
    testing_support::checkRefusedTextLeavesTheFigures(w, loan, S("5,000"), S("12,34"), *boxes);

    testing_support::typeInto(loan, S("1,2"));
    w->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("Loan to outsider to obtain interest: \"1,2\" is not an amount")));
    EXPECT_EQ(count(S("INCOME_OTHERSOURCE"), S("OS_REF_NO = ?"), {S("1001")}), 0);

    const double rents = amount::parse(box(w, "txtRentalIncome"));
    testing_support::typeInto(loan, S("RM 5,000.00"));
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(stored(S("INCOME_OTHERSOURCE"), S("OS_INT_LOAN"), S("OS_REF_NO = ?"), {S("1001")}).toString(),
              S("5,000.00"));
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_AGGREGATE_OTHER_SRC"), S("TC_YA = '2010' AND TC_REF_NO = '1001'"), {})
                  .toString(),
              amount::formatWhole(rents + 5000));
    w->close();
    processEvents();
}

TEST_F(OtherSourceWindows, DividendDialogWorksWithoutTheRateFile)
{
    QFile::remove(files::programPath(S("TaxRate.txt")));
    gCurRefNo = S("1001");
    gCurYA = S("2010");
    frmOtherSourceIncome* list = openList();
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOtherSourceIncomeAdd>();
    ASSERT_NE(w, nullptr);
    w->cmdDividendAdd_Click();
    auto* dividend = forms::loaded<frmOtherSourceIncomeDividendAdd>();
    ASSERT_NE(dividend, nullptr);
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_EQ(boxes->shown.back().title, S("Caution"));
    EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Exclamation);

    dividend->DTPDate->setDate(QDate(2010, 3, 15));
    dividend->DTPEnd->setDate(QDate(2009, 12, 31));
    dividend->txtCompany->setText(S("Syarikat A"));
    dividend->txtGross->setText(S("1,000.00"));
    dividend->txtTax->setText(S("250.00"));
    // What is pasted stays as pasted until the box is left, which refuses a sign or an exponent by
    // the box's caption; the net dividend follows none of it.
    for (const auto& [box, pasted] : {std::pair{dividend->txtGross, "-1,000"}, std::pair{dividend->txtGross, "1e308"},
                                      std::pair{dividend->txtTax, "(250)"}}) {
        const QString before = box->text();
        testing_support::pasteInto(box, S(pasted));
        EXPECT_EQ(box->text(), S(pasted));
        EXPECT_EQ(dividend->txtNet->text(), S("750.00"));
        testing_support::leaveBox(box);
        EXPECT_TRUE(boxes->shown.back().text.contains(S("\"%1\"").arg(S(pasted))))
            << boxes->shown.back().text.toStdString();
        box->setText(before);
    }
    // Typed key by key, the net dividend follows what is an amount ("1", "12") and goes back to
    // the gross taken before once the box refuses the rest.
    testing_support::typeInto(dividend->txtGross, S("12,34"));
    EXPECT_EQ(dividend->txtNet->text(), S("-238.00"));
    testing_support::leaveBox(dividend->txtGross);
    EXPECT_TRUE(boxes->shown.back().text.contains(S("\"12,34\" is not an amount")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(dividend->txtGross->text(), S("12,34"));
    EXPECT_EQ(dividend->txtNet->text(), S("750.00"));
    EXPECT_EQ(dividend->txtRate->text(), S("25"));
    dividend->txtGross->setText(S("1,000.00"));
    // No rate to compare with: the user is asked, and may keep the voucher as it is.
    boxes->queue(msgbox::vbNo);
    dividend->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(ReGrossQuestion(QString())));
    // Re-grossing still starts from the rate of a resident company for the year.
    dividend->DTPDate->setDate(QDate(2010, 6, 1));
    dividend->DTPEnd->setDate(QDate(2009, 12, 31));
    dividend->txtCompany->setText(S("Syarikat B"));
    dividend->txtGross->setText(S("720.00"));
    dividend->chkReGross->setChecked(true);
    EXPECT_EQ(dividend->txtTaxRate->text(), S("25"));
    EXPECT_EQ(dividend->txtReGrossDividend->text(), S("960.00"));
    // The rate is a whole number: a fraction is refused when the box is left, and the re-grossed
    // dividend stays that of the last rate taken.
    testing_support::pasteInto(dividend->txtTaxRate, S("2.5"));
    EXPECT_EQ(dividend->txtReGrossDividend->text(), S("960.00"));
    testing_support::leaveBox(dividend->txtTaxRate);
    EXPECT_TRUE(boxes->shown.back().text.contains(S("takes whole numbers only: \"2.5\"")))
        << boxes->shown.back().text.toStdString();
    dividend->txtTaxRate->setText(S("25"));
    // A voucher whose tax is above its gross is refused.
    dividend->txtTax->setText(S("800.00"));
    dividend->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Tax Deduction cannot be greater than Gross Dividend !")));
    boxes->queue(msgbox::vbNo);  // the refused voucher is not kept
    dividend->close();
    processEvents();
    EXPECT_EQ(w->lstView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->box(S("txtTotalX"))->text(), S("1,000.00"));
    boxes->queue(msgbox::vbNo);
    w->close();
    processEvents();
}
