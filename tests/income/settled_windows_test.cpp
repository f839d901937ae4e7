// The windows of tax settled, payments to non-residents, preceding-year income and disposal
// declarations as the staff use them: each list from its menu item, a record entered through
// its line dialogs, saved and listed; the entries that must not be lost or repeated.

#include "TestText.h"
#include "AmountInput.h"
#include "StoreAnswers.h"
#include "TaxpayerUiTest.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/instalments/frmInstalment.h"
#include "income/instalments/frmInstalmentDeduction.h"
#include "income/instalments/frmInstalmentEntry.h"
#include "income/instalments/frmNonResidentPaymentDetail.h"
#include "income/instalments/frmNonResidentPaymentEntry.h"
#include "income/instalments/instalment_store.h"
#include "income/instalments/non_resident_store.h"
#include "income/preceding_year/frmDisposalEntry.h"
#include "income/preceding_year/frmPrecedingYear.h"
#include "income/preceding_year/frmPrecedingYearDetail.h"
#include "income/preceding_year/frmPrecedingYearEntry.h"
#include "income/preceding_year/preceding_year_store.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace taxpayer_ui;

namespace {

class SettledWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerInstalmentWindows();
        registerPrecedingYearWindows();
        addTaxpayer(S("1001"), S(""), S(""), S("Aminah"), S("SG"));
        gCurRefNo = S("1001");
        gCurYA = S("2010");
    }

    template <class W>
    W* openList(const char* name, int moduleNo)
    {
        openedAs(moduleNo);
        const menu::WindowFactory f = menu::findMenuWindow(S(name));
        EXPECT_TRUE(f);
        return f ? static_cast<W*>(f()) : nullptr;
    }

    QString storedText(const char* table, const char* column, const char* where, const db::Params& params)
    {
        const QVariant v = stored(S(table), S(column), S(where), params);
        return v.isNull() ? S("<null>") : v.toString();
    }

    // Drives the edit window W of a stored record with two lines: the second line changed through
    // the line dialog D (`change` edits the open dialog's line), the first deleted (the rest
    // numbered again), the record saved (the window closes); a key with no record opens nothing.
    template <class W, class D, class Change>
    void editTwoLineRecord(qint64 key, Change change)
    {
        auto* w = forms::form<W>();
        ASSERT_TRUE(w->Form_Load(nullptr, S("701"), key));
        ASSERT_EQ(w->lines().size(), 2u);
        ASSERT_EQ(w->lstView->topLevelItemCount(), 2);

        w->lstView->setCurrentItem(w->lstView->topLevelItem(1));
        w->cmdEdit_Click();
        auto* dialog = forms::loaded<D>();
        ASSERT_NE(dialog, nullptr);
        change(dialog);
        dialog->close();
        processEvents();
        const auto changed = w->lines()[1];

        w->lstView->setCurrentItem(w->lstView->topLevelItem(0));
        boxes->queue(msgbox::vbYes);
        w->cmdDelete_Click();
        EXPECT_TRUE(boxes->sawText(S("Record deleted !")));
        ASSERT_EQ(w->lines().size(), 1u);
        auto renumbered = changed;
        renumbered.no = S("1");
        EXPECT_EQ(w->lines()[0], renumbered);

        w->cmdSave_Click();
        EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
        processEvents();
        EXPECT_EQ(forms::loaded<W>(), nullptr);

        // A record gone meanwhile: said so, and the window closes without a question.
        auto* gone = forms::form<W>();
        EXPECT_FALSE(gone->Form_Load(nullptr, S("701"), key + 100));
        EXPECT_TRUE(boxes->sawText(S("Record not found !")));
        EXPECT_FALSE(boxes->sawText(S("Do you want to save changes?")));
        processEvents();
    }
};

}  // namespace

TEST_F(SettledWindows, TaxSettledEnteredFromTheMenu)
{
    auto* list = openList<frmInstalment>("frmInstalment", 701);
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmInstalmentAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(w->txtName->text(), S("Aminah"));
    // Blank identity parts show (and store) nothing, not two hyphens.
    EXPECT_EQ(w->txtIC->text(), QString());

    w->cmdAdd_Click();
    auto* deduction = forms::loaded<frmInstalmentDeductionAdd>();
    ASSERT_NE(deduction, nullptr);
    deduction->txtEmpFileNo->setText(S("E 123"));
    deduction->txtyear->setText(S("2010 "));  // a blank typed after the year still counts
    deduction->cmdAdd_Click(0);
    auto* detail = forms::loaded<frmInstalmentDeductionDetailAdd>();
    ASSERT_NE(detail, nullptr);
    detail->txtReceipt->setText(S("OR-1"));
    detail->txtAmount->setText(S("1,000.00"));
    detail->cmdSave_Click();  // no payment date ticked
    processEvents();
    deduction->cmdAdd_Click(1);
    detail = forms::loaded<frmInstalmentDeductionDetailAdd>();
    ASSERT_NE(detail, nullptr);
    detail->txtAmount->setText(S("300.00"));
    detail->cmdSave_Click();
    processEvents();
    deduction->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Added !")));
    // The next line starts without the details of the last one.
    for (const instalments::Deduction& d : deduction->kinds())
        EXPECT_EQ(d, instalments::Deduction{});
    EXPECT_EQ(deduction->txtSTD->text(), S("0.00"));
    deduction->close();
    processEvents();
    EXPECT_TRUE(w->isEnabled());

    EXPECT_EQ(w->txtTotalSTD->text(), S("1,000.00"));
    EXPECT_EQ(w->txtTotalCP38->text(), S("300.00"));
    w->txtPayment->setText(S("500"));
    EXPECT_EQ(w->txtGrandTotal->text(), S("1,500.00"));

    // Typing in the reference box does not throw the entered lines away.
    const size_t shown = boxes->shown.size();
    w->header->cboRefNo->setEditText(S("100"));
    w->header->cboRefNo->setEditText(S("1001"));
    EXPECT_EQ(boxes->shown.size(), shown);
    EXPECT_EQ(w->lines().size(), 1u);

    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    const db::Params pair{S("2010"), S("1001")};
    EXPECT_EQ(storedText("TAX_INSTALMENT", "IN_GRAND_TOTAL", "IN_YA = ? AND IN_REF_NO = ?", pair), S("1,500.00"));
    EXPECT_EQ(storedText("TAX_INSTALMENT", "IN_IC", "IN_YA = ? AND IN_REF_NO = ?", pair), QString());
    EXPECT_EQ(storedText("TAX_INSTALMENT_DETAIL", "IND_STD_RECEIPT", "IND_KEY = ?", {1}), S("OR-1"));
    EXPECT_EQ(storedText("TAX_INSTALMENT_DETAIL", "IND_STD_DATE", "IND_KEY = ?", {1}), S("<null>"));
    EXPECT_EQ(list->lstView->topLevelItemCount(), 1);
    // Ready for the next taxpayer of the year.
    EXPECT_EQ(w->header->cboYA->currentText(), S("2010"));
    EXPECT_TRUE(w->lines().empty());
    w->close();
    processEvents();
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(SettledWindows, APresetTaxpayerAndYearWithARecordAreRefusedAtTheFirstStep)
{
    instalments::InstalmentRecord r;
    r.ya = S("2010");
    r.refNo = S("1001");
    r.payment = S("100.00");
    computation::ComputationContext ctx(gConnMain);
    StoredOrThrow(instalments::SaveNewInstalment(ctx, r, nullptr));

    auto* list = openList<frmInstalment>("frmInstalment", 701);
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmInstalmentAdd>();
    ASSERT_NE(w, nullptr);
    w->cmdAdd_Click();
    EXPECT_EQ(forms::loaded<frmInstalmentDeductionAdd>(), nullptr);
    EXPECT_TRUE(boxes->sawText(S("Reference No. already existed for the selected year !")));
    EXPECT_EQ(w->header->cboRefNo->currentText(), QString());
    boxes->queue(msgbox::vbNo);  // the emptied reference box is a change to save or not
    w->close();
    processEvents();
}

TEST_F(SettledWindows, APaymentToANonResidentEnteredFromTheMenu)
{
    auto* list = openList<frmNonResidentPayment>("frmNonResidentPayment", 702);
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmNonResidentPaymentAdd>();
    ASSERT_NE(w, nullptr);
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Please select a section !")));

    w->optSelect[5]->setChecked(true);
    w->optSelect_Click(5);
    w->cmdAdd_Click();
    auto* line = forms::loaded<frmNonResidentPaymentDetailAdd>();
    ASSERT_NE(line, nullptr);
    // A new payment starts in the basis year of the record's year of assessment, YA 2010.
    EXPECT_EQ(line->DTPDate->date(), QDate(2010, 12, 31));
    line->txtReceiptNo->setText(S("R-1"));
    line->txtGrossTotal->setText(S("10,000"));
    line->txtWithHold->setText(S("1,000"));
    line->txtNetPayment->setText(S("9,000"));
    line->cmdSave_Click();
    line->close();
    processEvents();
    EXPECT_EQ(w->txtGrandTotal->text(), S("10,000"));
    EXPECT_EQ(w->txtNetPayment->text(), S("9,000"));

    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    // The list names the section as the window does.
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(7), w->optSelect[5]->text().trimmed());
    EXPECT_EQ(storedText("NON_RESIDENT_DETAIL", "NRD_PAYMENTDATE", "NRD_KEY = ?", {1}) == S("<null>"), false);
    w->close();
    processEvents();
}

TEST_F(SettledWindows, PrecedingYearIncomeAndADisposalDeclarationFromTheMenu)
{
    auto* list = openList<frmPrecedingYear>("frmPrecedingYear", 501);
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmPrecedingYearAdd>();
    ASSERT_NE(w, nullptr);
    w->cmdAdd_Click();
    auto* line = forms::loaded<frmPrecedingYearDetailAdd>();
    ASSERT_NE(line, nullptr);
    line->txtType->setText(S("Bonus"));
    line->txtPaymentYear->setText(S("2008"));
    line->txtAmount->setText(S("1,000"));
    line->txtEPF->setText(S("1,500"));
    line->txtEPF_LostFocus();
    EXPECT_TRUE(boxes->sawText(S("Tax Deduction cannot greater than Gross Amount !")));
    EXPECT_EQ(line->txtEPF->text(), S("0"));
    line->txtEPF->setText(S("110"));
    line->cmdSave_Click();
    EXPECT_EQ(line->txtType->text(), QString());
    line->close();
    processEvents();
    ASSERT_EQ(w->lines().size(), 1u);
    EXPECT_EQ(w->lines()[0].mode, S("P"));

    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(storedText("PRECEDING_YEAR_DETAIL", "PY_AMOUNT", "PY_DKEY = ?", {1}), S("1,000"));
    EXPECT_EQ(list->lstView->topLevelItemCount(), 1);
    w->close();
    processEvents();
    list->close();
    processEvents();

    auto* disposals = openList<frmDisposal>("frmDisposal", 502);
    ASSERT_NE(disposals, nullptr);
    disposals->cmdAdd_Click();
    auto* d = forms::loaded<frmDisposalAdd>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->cmdSave->isEnabled());
    d->optDisposalYes->setChecked(true);
    d->optDisposalYes_Click();
    d->optDeclareYes->setChecked(true);
    d->cmdSave_Click();
    EXPECT_EQ(storedText("DISPOSAL", "DP_DISPOSAL", "DP_REF_NO = ?", {S("1001")}), S("Yes"));
    EXPECT_EQ(disposals->lstView->topLevelItemCount(), 1);
    d->close();
    processEvents();
}

// Every input of an office in the instalments paid, a payment to a non-resident and an income of
// a preceding year, typed key by key and pasted: taken as the amount written (in each box's
// format) or refused by the box's caption, and a text that is no amount is never saved. Typed and
// saved without leaving the box, the amount is stored (the instalments paid in their total) and
// the instalments come off the tax: for YA 2010 an employment income of 60,000 less the self
// relief of 9,000 leaves 51,000 chargeable, taxed 3,325 on the first 50,000 and 19 % on the next
// 1,000 (3,515 in all); 1,234.56 paid leaves 2,280.44.
TEST_F(SettledWindows, AmountInputOfEachKindIsStoredAsTyped)
{
    mainDb().insertWithNewKey(
        S("INCOME_EMPLOYMENT"), S("EI_KEY"),
        {{S("EI_YA"), S("2010")}, {S("EI_REF_NO"), S("1001")}, {S("EI_STATUTORY_INCOME"), S("60,000")}});
    computation::ComputationContext ctx(gConnMain);
    computation::UpdateComputation(ctx, S("2010"), S("SG"), S("1001"), S("F1"), S("Aminah"), S("800101-01-5555"));
    const db::Params pair{S("2010"), S("1001")};
    ASSERT_EQ(storedText("TAX_COMPUTATION", "TC_BALANCE_TAX_PAYABLE", "TC_YA = ? AND TC_REF_NO = ?", pair),
              S("3,515.00"));

    auto* instalments = openList<frmInstalment>("frmInstalment", 701);
    ASSERT_NE(instalments, nullptr);
    instalments->cmdAdd_Click();
    auto* w = forms::loaded<frmInstalmentAdd>();
    ASSERT_NE(w, nullptr);
    QLineEdit* payment = w->txtPayment;
    testing_support::checkAmountInputs(payment, S("Instalment Payment Deduction ( CP 500 or CP 503 )"), 2, *boxes,
                                       [payment] { payment->setText(S("0.00")); });
    testing_support::typeInto(payment, S("1.2.3"));
    w->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("\"1.2.3\" is not an amount")));
    EXPECT_FALSE(boxes->sawText(S("Record Saved !")));
    testing_support::typeInto(payment, S("RM 1,234.56"));
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(storedText("TAX_INSTALMENT", "IN_INT_PAYMENT_DEDUCT", "IN_YA = ? AND IN_REF_NO = ?", pair),
              S("1,234.56"));
    EXPECT_EQ(storedText("TAX_INSTALMENT", "IN_GRAND_TOTAL", "IN_YA = ? AND IN_REF_NO = ?", pair), S("1,234.56"));
    EXPECT_EQ(storedText("TAX_COMPUTATION", "TC_INSTALLMENT_PAYMENT_SELF", "TC_YA = ? AND TC_REF_NO = ?", pair),
              S("1,234.56"));
    EXPECT_EQ(storedText("TAX_COMPUTATION", "TC_BALANCE_TAX_PAYABLE", "TC_YA = ? AND TC_REF_NO = ?", pair),
              S("2,280.44"));
    w->close();
    processEvents();

    auto* payments = openList<frmNonResidentPayment>("frmNonResidentPayment", 702);
    ASSERT_NE(payments, nullptr);
    payments->cmdAdd_Click();
    auto* nr = forms::loaded<frmNonResidentPaymentAdd>();
    ASSERT_NE(nr, nullptr);
    nr->optSelect[5]->setChecked(true);
    nr->optSelect_Click(5);
    nr->cmdAdd_Click();
    auto* line = forms::loaded<frmNonResidentPaymentDetailAdd>();
    ASSERT_NE(line, nullptr);
    line->txtReceiptNo->setText(S("R-1"));
    QLineEdit* gross = line->txtGrossTotal;
    testing_support::checkAmountInputs(gross, S("Gross Total"), 0, *boxes, [gross] { gross->setText(S("0")); });
    // A payment of whole ringgit: sen are refused at the save by the box's caption and the line
    // is not taken; written without sen, the payment is taken and stored as typed.
    boxes->shown.clear();
    testing_support::typeInto(gross, S("25,000.50"));
    line->cmdSave_Click();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S("Gross Total takes whole ringgit")))
        << boxes->shown[0].text.toStdString();
    EXPECT_EQ(nr->txtGrandTotal->text(), S("0"));
    testing_support::typeInto(gross, S("25,000.00"));
    line->cmdSave_Click();
    line->close();
    processEvents();
    EXPECT_EQ(nr->txtGrandTotal->text(), S("25,000"));
    nr->cmdSave_Click();
    EXPECT_EQ(storedText("NON_RESIDENT_DETAIL", "NRD_GROSS_TOTAL", "NRD_KEY = ?", {1}), S("25,000"));
    nr->close();
    processEvents();

    auto* years = openList<frmPrecedingYear>("frmPrecedingYear", 501);
    ASSERT_NE(years, nullptr);
    years->cmdAdd_Click();
    auto* py = forms::loaded<frmPrecedingYearAdd>();
    ASSERT_NE(py, nullptr);
    py->cmdAdd_Click();
    auto* income = forms::loaded<frmPrecedingYearDetailAdd>();
    ASSERT_NE(income, nullptr);
    income->txtType->setText(S("Bonus"));
    income->txtPaymentYear->setText(S("2008"));
    QLineEdit* amountBox = income->txtAmount;
    testing_support::checkAmountInputs(amountBox, S("Gross Amount"), 0, *boxes,
                                       [amountBox] { amountBox->setText(S("0")); });
    testing_support::typeInto(amountBox, S("5,000"));
    income->cmdSave_Click();
    income->close();
    processEvents();
    py->cmdSave_Click();
    EXPECT_EQ(storedText("PRECEDING_YEAR_DETAIL", "PY_AMOUNT", "PY_DKEY = ?", {1}), S("5,000"));
    py->close();
    processEvents();
}

TEST_F(SettledWindows, ClerkFifthStoredRecordsLinesChangedDeletedAndSaved)
{
    // Each kind's record edited is not the first of its table: a record of 2009 with a line of its
    // own is stored before it, so that its key is not 1 and its lines are read by its own key.
    computation::ComputationContext ctx(gConnMain);
    const auto linesOf = [this](const char* table, const char* keyColumn, qint64 key) {
        return count(S(table), QStringLiteral("%1 = ?").arg(S(keyColumn)), {key});
    };
    {
        const auto record = [](const char* ya, std::initializer_list<const char*> files) {
            instalments::InstalmentRecord r;
            r.ya = S(ya);
            r.refNo = S("1001");
            for (const char* file : files) {
                instalments::DeductionLine l;
                l.empFileNo = S(file);
                l.period = S(ya);
                l.kinds[instalments::STD].amount = S("100.00");
                r.lines.push_back(l);
            }
            instalments::Renumber(r.lines);
            return r;
        };
        const qint64 other = StoredOrThrow(instalments::SaveNewInstalment(ctx, record("2009", {"E 9"}), nullptr));
        const qint64 key = StoredOrThrow(instalments::SaveNewInstalment(ctx, record("2010", {"E 1", "E 2"}), nullptr));
        ASSERT_NE(key, 1);
        editTwoLineRecord<frmInstalmentEdit, frmInstalmentDeductionEdit>(key, [](auto* d) {
            d->cmdAdd_Click(instalments::CP38);
            auto* detail = forms::loaded<frmInstalmentDeductionDetailAdd>();
            ASSERT_NE(detail, nullptr);
            detail->txtAmount->setText(S("300.00"));
            detail->cmdSave_Click();
            processEvents();
            d->cmdSave_Click();
        });
        EXPECT_EQ(linesOf("TAX_INSTALMENT_DETAIL", "IN_KEY", key), 1);
        EXPECT_EQ(storedText("TAX_INSTALMENT_DETAIL", "IND_EMP_FILENO", "IN_KEY = ? AND IND_KEY = 1", {key}), S("E 2"));
        EXPECT_EQ(storedText("TAX_INSTALMENT_DETAIL", "IND_CP38", "IN_KEY = ? AND IND_KEY = 1", {key}), S("300.00"));
        EXPECT_EQ(linesOf("TAX_INSTALMENT_DETAIL", "IN_KEY", other), 1);
        EXPECT_EQ(storedText("TAX_INSTALMENT_DETAIL", "IND_EMP_FILENO", "IN_KEY = ?", {other}), S("E 9"));
    }
    {
        const auto record = [](const char* ya, std::initializer_list<const char*> receipts) {
            non_resident::NonResidentRecord r;
            r.ya = S(ya);
            r.refNo = S("1001");
            r.section = non_resident::SectionCode(0);
            for (const char* receipt : receipts) {
                non_resident::PaymentLine l;
                l.receiptNo = S(receipt);
                l.date = QStringLiteral("01 Mar %1").arg(S(ya));
                l.gross = S("1,000");
                l.withhold = S("100");
                l.net = S("900");
                r.lines.push_back(l);
            }
            non_resident::Renumber(r.lines);
            return r;
        };
        const qint64 other = StoredOrThrow(non_resident::SaveNewRecord(gConnMain, record("2009", {"R-9"}), nullptr));
        const qint64 key = StoredOrThrow(non_resident::SaveNewRecord(gConnMain, record("2010", {"R-1", "R-2"}), nullptr));
        ASSERT_NE(key, 1);
        editTwoLineRecord<frmNonResidentPaymentEdit, frmNonResidentPaymentDetailEdit>(key, [](auto* d) {
            d->txtGrossTotal->setText(S("2,000"));
            d->txtNetPayment->setText(S("1,900"));
            d->cmdSave_Click();
        });
        EXPECT_EQ(linesOf("NON_RESIDENT_DETAIL", "NR_KEY", key), 1);
        EXPECT_EQ(storedText("NON_RESIDENT_DETAIL", "NRD_RECEIPTNO", "NR_KEY = ? AND NRD_KEY = 1", {key}), S("R-2"));
        EXPECT_EQ(storedText("NON_RESIDENT_DETAIL", "NRD_GROSS_TOTAL", "NR_KEY = ? AND NRD_KEY = 1", {key}), S("2,000"));
        EXPECT_EQ(linesOf("NON_RESIDENT_DETAIL", "NR_KEY", other), 1);
        EXPECT_EQ(storedText("NON_RESIDENT_DETAIL", "NRD_RECEIPTNO", "NR_KEY = ?", {other}), S("R-9"));
    }
    {
        const auto record = [](const char* ya, std::initializer_list<const char*> types) {
            preceding_year::PrecedingYearRecord r;
            r.ya = S(ya);
            r.refNo = S("1001");
            for (const char* type : types) {
                preceding_year::IncomeLine l;
                l.type = S(type);
                l.paymentYear = S("2008");
                l.amount = S("1,000");
                l.epf = S("0");
                r.lines.push_back(l);
            }
            preceding_year::Renumber(r.lines);
            return r;
        };
        const qint64 other = StoredOrThrow(preceding_year::SaveNewRecord(gConnMain, record("2009", {"Gratuity"}), nullptr));
        const qint64 key =
            StoredOrThrow(preceding_year::SaveNewRecord(gConnMain, record("2010", {"Bonus", "Arrears"}), nullptr));
        ASSERT_NE(key, 1);
        editTwoLineRecord<frmPrecedingYearEdit, frmPrecedingYearDetailEdit>(key, [](auto* d) {
            d->txtAmount->setText(S("2,000"));
            d->cmdSave_Click();
        });
        EXPECT_EQ(linesOf("PRECEDING_YEAR_DETAIL", "PY_KEY", key), 1);
        EXPECT_EQ(storedText("PRECEDING_YEAR_DETAIL", "PY_INCOME_TYPE", "PY_KEY = ?", {key}), S("Arrears"));
        EXPECT_EQ(storedText("PRECEDING_YEAR_DETAIL", "PY_AMOUNT", "PY_KEY = ?", {key}), S("2,000"));
        EXPECT_EQ(linesOf("PRECEDING_YEAR_DETAIL", "PY_KEY", other), 1);
        EXPECT_EQ(storedText("PRECEDING_YEAR_DETAIL", "PY_INCOME_TYPE", "PY_KEY = ?", {other}), S("Gratuity"));
    }
}
