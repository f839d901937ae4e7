// The employment windows as a user drives them: a record entered from the menu through every
// item dialog and saved, with the tax computation it brings about; a stored record reopened and
// saved unchanged; the list's buttons under the rights of the selected row; the header's
// refusal of a taxpayer the user may not see; and the checks of the Schedule 1 days, the
// provident-fund refund and the exemption guide.

#include "TestText.h"
#include "AmountInput.h"
#include "ServerOutage.h"
#include "TaxpayerUiTest.h"
#include "TypeKeys.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "income/employment/EmploymentItemDialogs.h"
#include "income/employment/employment_amounts.h"
#include "income/employment/employment_store.h"
#include "income/employment/frmEmploymentIncome.h"
#include "income/employment/frmEmploymentIncomeEntry.h"
#include "platform/amount.h"
#include "reference/windows/ReferenceWindows.h"
#include "reports/frmReportIncome.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/EventGuard.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

using namespace taxpayer_ui;
using namespace employment;
using namespace employment_ui;

namespace {

class EmploymentWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerEmploymentWindows();
        addTaxpayer(S("7001"), {}, {}, S("Ali"), S("SG"));
        addTaxpayer(S("7002"), {}, {}, S("Abu"), S("SG"));
        addSource(S("7001"), 1, S("Alpha Sdn Bhd"), S("1111"));
        addSource(S("7002"), 1, S("Beta Bhd"), S("2222"));
        openedAs(401);
        gCurRefNo = S("7001");
        gCurYA = S("2013");
    }

    void addSource(const QString& ref, int no, const QString& employer, const QString& empNo)
    {
        mainDb().insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_PREFIX"), S("SG")},
                                                  {S("EM_KEY"), ref},
                                                  {S("EM_YA"), S("2013")},
                                                  {S("EM_SOURCENO"), no},
                                                  {S("EM_SOURCEKEY"), no},
                                                  {S("EM_EMP_NAME"), employer},
                                                  {S("EM_EMP_NO1"), S("E")},
                                                  {S("EM_EMP_NO2"), empNo},
                                                  {S("EM_EMP_NO3"), S("01")}});
    }

    frmEmploymentIncome* openList()
    {
        QWidget* w = menu::findMenuWindow(S("frmEmploymentIncome"))();
        forms::ShowMenuForm(w);
        return static_cast<frmEmploymentIncome*>(w);
    }

    // The entry window of the one stored record, opened from the list by its Edit button.
    frmEmploymentIncomeEdit* openStoredRecord()
    {
        openList()->cmdEdit_Click();
        return forms::loaded<frmEmploymentIncomeEdit>();
    }

    // A stored record of a taxpayer, as the store writes it.
    qint64 storeRecord(const QString& ref, const QString& cash)
    {
        EmploymentRecord r;
        r.ya = S("2013");
        r.prefix = S("SG");
        r.refNo = ref;
        r.name = S("Someone");
        r.sourceNo = S("1");
        r.amounts[Amount::CashReceipt] = cash;
        r.details.ReceiptItems[0].amount = cash;
        r.accommodation = {{S("1"),
                            S("2"),
                            S("1"),
                            S("1"),
                            {},
                            {},
                            {},
                            {},
                            S("12"),
                            S("12"),
                            S("1,500"),
                            S("18,000"),
                            S("2"),
                            S("15,000")}};
        r.amounts[Amount::BenefitAccom] = S("15,000");
        r.yearEnd = S("2013");
        RecalcTotals(r.amounts);
        computation::ComputationContext ctx = computation::ProgramContext();
        const store::Answer added = AddEmploymentRecord(ctx, r, {}, {});
        EXPECT_TRUE(added.isStored());
        return added.key();
    }

    static void saveDialog(QWidget* dialog)
    {
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>(S("cmdSave"))->click();
        processEvents();
    }
};

// Cells of every row of a record's tables, to compare a record before and after a save.
QStringList recordRows(db::Connection& c, qint64 key)
{
    QStringList out;
    for (const char* t :
         {"INCOME_EMPLOYMENT", "INCOME_EMPLOYMENT2", "INCOME_EMP_RECEIPT", "INCOME_EMP_RECEIPT_DET",
          "INCOME_EMP_GRATUITY", "INCOME_EMP_TA", "INCOME_EMP_BENEFIT", "INCOME_EMP_BENEFIT_DET", "INCOME_EMP_ACCOM"}) {
        db::Recordset rs = c.query(QStringLiteral("SELECT * FROM %1 WHERE EI_KEY = ?").arg(QLatin1String(t)), {key});
        while (rs.next()) {
            QStringList cells;
            for (int i = 0; i < rs.columnCount(); ++i)
                cells << rs.text(i);
            out << QLatin1String(t) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

}  // namespace

TEST_F(EmploymentWindows, ARecordEnteredThroughEveryDialogIsSavedAndComputed)
{
    frmEmploymentIncome* list = openList();
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmEmploymentIncomeAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(textOf(add, S("txtName")), S("Ali"));
    EXPECT_EQ(add->lblPrefix->text(), S("SG"));
    add->cboRefNo_LostFocus();
    add->cboYA_LostFocus();
    type(add, S("cboSourceNo"), S("1"));
    add->cboSourceNo_LostFocus();
    EXPECT_EQ(textOf(add, S("txtSource")), S("Alpha Sdn Bhd"));

    // Cash receipts with perquisites less an award.
    add->cmdAdd_Click(0);
    auto* cash = forms::loaded<frmEmploymentIncome1Add>();
    ASSERT_NE(cash, nullptr);
    EXPECT_FALSE(add->isEnabled());
    cash->txtReceipt[0]->setText(S("60000"));
    cash->txtReceipt[6]->setText(S("5000"));
    cash->txtReceiptDet[0]->setText(S("2000"));
    cash->txtReceiptDet[1]->setText(S("500"));
    EXPECT_EQ(cash->txtReceipt[8]->text(), S("1,500"));
    saveDialog(cash);
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(textOf(add, S("txtCashReceipt")), S("66,500"));
    EXPECT_TRUE(add->isEnabled());

    // Gratuity over five years: the year's share comes to A2.
    add->cmdAdd_Click(1);
    auto* gratuity = forms::loaded<frmEmploymentIncome2Add>();
    ASSERT_NE(gratuity, nullptr);
    gratuity->txtTotalGratuity->setText(S("100000"));
    gratuity->dtpPeriodService[0]->setDate(QDate(2008, 7, 1));
    gratuity->dtpPeriodService[1]->setDate(QDate(2013, 6, 30));
    saveDialog(gratuity);
    EXPECT_EQ(gratuity->lstView->topLevelItemCount(), 6);
    gratuity->close();
    processEvents();
    EXPECT_EQ(textOf(add, S("txtGranuity")), S("9,912"));

    // Tax allowance: one year line.
    add->cmdAdd_Click(2);
    auto* allowance = forms::loaded<frmEmploymentIncome3Add>();
    ASSERT_NE(allowance, nullptr);
    allowance->cmdAdd_Click();
    auto* line = forms::loaded<frmEmploymentIncome3DetailAdd>();
    ASSERT_NE(line, nullptr);
    line->txtYA->setText(S("2012"));
    line->txtTaxAmount->setText(S("1300"));
    line->cmdSave_Click();
    line->close();
    processEvents();
    EXPECT_EQ(allowance->txtTotal->text(), S("1,300"));
    saveDialog(allowance);
    EXPECT_EQ(textOf(add, S("txtTaxAllowance")), S("1,300"));

    // Benefits in kind, saved as they are.
    add->cmdAdd_Click(3);
    saveDialog(forms::loaded<frmEmploymentIncome4Add>());
    EXPECT_EQ(textOf(add, S("txtBenefitInKind")), S("0"));

    // Living accommodation: an employee's own normal accommodation for the whole year.
    add->cmdAdd_Click(4);
    auto* accomList = forms::loaded<frmEmploymentIncome5List>();
    ASSERT_NE(accomList, nullptr);
    accomList->cmdAdd_Click();
    auto* accom = forms::loaded<frmEmploymentIncome5Add>();
    ASSERT_NE(accom, nullptr);
    EXPECT_FALSE(accom->optPost[0]->isEnabled());  // no government officers in 2013
    accom->optPost[1]->click();
    accom->optType[0]->click();
    accom->optOccupancy[0]->click();
    accom->txtOccupPeriod->setText(S("12"));
    accom->txtEmpPeriod->setText(S("12"));
    accom->txtMonthlyRate->setText(S("1500"));
    EXPECT_EQ(accom->txtDefineValue->text(), S("18,000"));
    EXPECT_EQ(accom->txt30Income->text(), S("23,314"));  // 30% of 77,712
    saveDialog(accom);
    EXPECT_EQ(accomList->txtAccomTotal->text(), S("18,000"));
    accomList->close();
    processEvents();
    EXPECT_EQ(textOf(add, S("txtBenefitAccom")), S("18,000"));

    // The refund: item D takes the employer's part only.
    add->cmdAdd_Click(5);
    auto* refund = forms::loaded<frmEmploymentIncome6Add>();
    ASSERT_NE(refund, nullptr);
    refund->txtEmployer->setText(S("1,000"));
    refund->txtEmployee->setText(S("2,000"));
    EXPECT_EQ(refund->txtTotal->text(), S("3,000"));
    saveDialog(refund);
    EXPECT_EQ(textOf(add, S("txtProvidentRefund")), S("1,000"));

    // Compensation after 13 completed years, ceased after 1 July 2008.
    add->cmdAdd_Click(6);
    auto* comp = forms::loaded<frmEmploymentIncome7Add>();
    ASSERT_NE(comp, nullptr);
    comp->dtpCommence->setDate(QDate(2000, 1, 1));
    comp->dtpCease->setDate(QDate(2013, 6, 30));
    comp->txtCompensation->setText(S("150000"));
    EXPECT_EQ(comp->txtCompletedYear->text(), S("13"));
    EXPECT_EQ(comp->txtComExemption->text(), S("130,000"));
    saveDialog(comp);
    EXPECT_EQ(textOf(add, S("txtLossOfJob")), S("20,000"));

    type(add, S("txtSubscription"), S("500"));
    EXPECT_EQ(textOf(add, S("txtGross")), S("116,712"));
    EXPECT_EQ(textOf(add, S("txtStatutoryIncome")), S("116,212"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    // Cleared for the next record, the year kept.
    EXPECT_EQ(textOf(add, S("cboRefNo")), QString());
    EXPECT_EQ(textOf(add, S("txtStatutoryIncome")), S("0"));
    EXPECT_EQ(textOf(add, S("cboYA")), S("2013"));

    EXPECT_EQ(count(S("INCOME_EMPLOYMENT"), S("EI_REF_NO = ?"), {S("7001")}), 1);
    EXPECT_EQ(stored(S("INCOME_EMPLOYMENT"), S("EI_STATUTORY_INCOME"), S("EI_REF_NO = ?"), {S("7001")}).toString(),
              S("116,212"));
    EXPECT_EQ(count(S("PRECEDING_YEAR_DETAIL"), S("PY_MODE = 'E' AND PY_EMP_NO = ?"), {S("111101")}), 5);
    // The computation of the year, stored by the save.
    const QString where = S("TC_REF_NO = ? AND TC_YA = ?");
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_EMPLOYMENT_INCOME"), where, {S("7001"), S("2013")}).toString(),
              S("116,212"));
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_CHARGEABLE_INCOME"), where, {S("7001"), S("2013")}).toString(),
              S("107,212"));
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_TOTAL_INCOME_TAX"), where, {S("7001"), S("2013")}).toString(),
              S("15,725.12"));  // 13,850 on the first 100,000, 26% on the rest
    // The list shows the new record.
    EXPECT_EQ(list->lstView->topLevelItemCount(), 1);
}

TEST_F(EmploymentWindows, AStoredRecordReopensAndSavesUnchanged)
{
    const qint64 key = storeRecord(S("7001"), S("48,000"));
    const QStringList before = recordRows(mainDb(), key);
    frmEmploymentIncome* list = openList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmEmploymentIncomeEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(textOf(edit, S("txtCashReceipt")), S("48,000"));
    EXPECT_EQ(textOf(edit, S("txtBenefitAccom")), S("15,000"));
    EXPECT_EQ(edit->accommodation().size(), 1u);
    EXPECT_EQ(edit->lvNote->topLevelItemCount(), 1);
    // Nothing changed: closing asks nothing.
    EXPECT_FALSE(IsFormDirty(edit));
    edit->cmdSave_Click();
    processEvents();
    EXPECT_EQ(forms::loaded<frmEmploymentIncomeEdit>(), nullptr);
    EXPECT_EQ(recordRows(mainDb(), key), before);
}

// A cash receipt stored with sen (a line of whole ringgit, brought in or entered before) reopens
// in its dialog as stored: saving the dialog for a note leaves the amount and the record as they
// were, never rounded to whole ringgit behind the user's back.
TEST_F(EmploymentWindows, AStoredReceiptWithSenReopensInItsDialogAsStored)
{
    const qint64 key = storeRecord(S("7001"), S("48,000.50"));
    const QStringList before = recordRows(mainDb(), key);
    auto* edit = openStoredRecord();
    ASSERT_NE(edit, nullptr);
    edit->cmdAdd_Click(0);
    auto* cash = forms::loaded<frmEmploymentIncome1Add>();
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(amount::parse(cash->txtReceipt[0]->text()), 48000.5);
    saveDialog(cash);
    EXPECT_EQ(amount::parse(edit->details().ReceiptItems[0].amount), 48000.5);
    EXPECT_EQ(textOf(edit, S("txtCashReceipt")), S("48,000.50"));
    edit->cmdSave_Click();
    processEvents();
    // The record stored as it was (the line's figure, written as the dialog writes its lines),
    // and the cash receipt and the income it makes as they were.
    const auto rowOf = [](const QStringList& rows, const QString& head) {
        for (const QString& r : rows)
            if (r.startsWith(head))
                return r;
        return QString();
    };
    const QStringList after = recordRows(mainDb(), key);
    EXPECT_EQ(rowOf(after, S("INCOME_EMPLOYMENT:")), rowOf(before, S("INCOME_EMPLOYMENT:")));
    const QString line = rowOf(after, S("INCOME_EMP_RECEIPT:1|1|"));
    EXPECT_EQ(amount::parse(line.section(QLatin1Char('|'), 4, 4)), 48000.5) << line.toStdString();
}

TEST_F(EmploymentWindows, ChangedItemLinesAskBeforeClosing)
{
    storeRecord(S("7001"), S("48,000"));
    auto* edit = openStoredRecord();
    ASSERT_NE(edit, nullptr);
    // A note on a receipt line changes no total, yet the record changed.
    edit->cmdAdd_Click(0);
    auto* cash = forms::loaded<frmEmploymentIncome1Add>();
    ASSERT_NE(cash, nullptr);
    cash->lvNote->topLevelItem(0)->setText(1, S("January to December"));
    saveDialog(cash);
    EXPECT_EQ(edit->details().ReceiptItems[0].note, S("January to December"));
    boxes->queue(msgbox::vbNo);
    edit->close();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Do you want to save changes?")));
    EXPECT_EQ(forms::loaded<frmEmploymentIncomeEdit>(), nullptr);
}

// An item dialog hands its typing back only through Save: closing it with a changed amount
// asks first, as the entry window does. Tidying a figure is no change.
TEST_F(EmploymentWindows, AnItemDialogWithTypedAmountsAsksBeforeClosing)
{
    storeRecord(S("7001"), S("48,000"));
    auto* edit = openStoredRecord();
    ASSERT_NE(edit, nullptr);
    edit->cmdAdd_Click(0);
    auto* cash = forms::loaded<frmEmploymentIncome1Add>();
    ASSERT_NE(cash, nullptr);
    const QString before = cash->txtReceipt[0]->text();
    cash->txtReceipt[0]->setText(amount::formatWhole(amount::parse(before)));  // "48000" shown as "48,000"
    EXPECT_TRUE(cash->close());
    EXPECT_FALSE(boxes->sawText(S("Do you want to save changes?")));
    processEvents();

    edit->cmdAdd_Click(0);
    cash = forms::loaded<frmEmploymentIncome1Add>();
    ASSERT_NE(cash, nullptr);
    cash->txtReceipt[0]->setText(S("52000"));
    boxes->queue(msgbox::vbCancel);
    EXPECT_FALSE(cash->close());
    EXPECT_TRUE(boxes->sawText(S("Do you want to save changes?")));
    EXPECT_EQ(forms::loaded<frmEmploymentIncome1Add>(), cash);
    EXPECT_FALSE(edit->isEnabled());

    boxes->shown.clear();
    boxes->queue(msgbox::vbNo);
    EXPECT_TRUE(cash->close());
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Do you want to save changes?")));
    EXPECT_EQ(textOf(edit, S("txtCashReceipt")), S("48,000"));
    EXPECT_TRUE(edit->isEnabled());

    // Yes saves the lines into the entry window as Save does.
    edit->cmdAdd_Click(0);
    cash = forms::loaded<frmEmploymentIncome1Add>();
    ASSERT_NE(cash, nullptr);
    cash->txtReceipt[0]->setText(S("52000"));
    boxes->queue(msgbox::vbYes);
    EXPECT_TRUE(cash->close());
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(textOf(edit, S("txtCashReceipt")), S("52,000"));
    boxes->queue(msgbox::vbNo);
    edit->close();
    processEvents();
}

TEST_F(EmploymentWindows, ListButtonsFollowTheRightsOfTheSelectedRow)
{
    storeRecord(S("7001"), S("10,000"));
    const qint64 denied = storeRecord(S("7002"), S("20,000"));
    deny({S("P"), {}, {}, S("7002"), {{4, S("x")}}});  // no Delete on 7002
    frmEmploymentIncome* list = openList();
    list->optAll->click();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 2);
    QTreeWidgetItem* rowOf7002 = list->lstView->topLevelItem(1);
    ASSERT_EQ(rowOf7002->text(3), S("7002"));
    // Selected by the keys, as by the mouse.
    list->lstView->setCurrentItem(rowOf7002);
    EXPECT_FALSE(list->cmdDelete->isEnabled());
    EXPECT_TRUE(list->cmdEdit->isEnabled());
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    EXPECT_TRUE(list->cmdDelete->isEnabled());

    // A button left enabled from another row does not delete the selected one.
    {
        const QSignalBlocker quiet(list->lstView);
        list->lstView->setCurrentItem(rowOf7002);
    }
    ASSERT_TRUE(list->cmdDelete->isEnabled());
    list->cmdDelete_Click();
    EXPECT_FALSE(boxes->sawText(S("Do you really want to delete this record ?")));
    EXPECT_EQ(count(S("INCOME_EMPLOYMENT"), S("EI_KEY = ?"), {denied}), 1);

    // The allowed row is deleted with its details.
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    boxes->queue(msgbox::vbYes);
    list->cmdDelete_Click();
    EXPECT_EQ(count(S("INCOME_EMPLOYMENT"), S("EI_REF_NO = ?"), {S("7001")}), 0);
    EXPECT_EQ(count(S("INCOME_EMP_ACCOM"), S("1 = 1"), {}), 1);
    EXPECT_EQ(list->lstView->topLevelItemCount(), 1);
}

// "All Record" in a large office shows a first page at once and reads the next records, with
// their rights, as the list is scrolled to its end.
TEST_F(EmploymentWindows, TheListOfAllRecordsReadsMoreAsItIsScrolled)
{
    for (int i = 1; i <= 250; ++i)
        mainDb().insertRow(S("INCOME_EMPLOYMENT"), {{S("EI_KEY"), i},
                                                    {S("EI_YA"), S("2013")},
                                                    {S("EI_REF_PREFIX"), S("SG")},
                                                    {S("EI_REF_NO"), QString::number(10000 + i)},
                                                    {S("EI_SOURCE_NO"), 1}});
    deny({S("P"), {}, {}, S("10240"), {{1, S("x")}}});
    frmEmploymentIncome* list = openList();
    list->resize(800, 500);
    list->optAll->click();
    QApplication::processEvents();
    const auto refs = [list] {
        QStringList out;
        for (int i = 0; i < list->lstView->topLevelItemCount(); ++i)
            out << list->lstView->topLevelItem(i)->text(3);
        return out;
    };
    EXPECT_EQ(refs().size(), 200);
    EXPECT_EQ(refs().front(), S("10001"));
    QScrollBar* bar = list->lstView->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const QStringList all = refs();
    EXPECT_EQ(all.size(), 249);
    EXPECT_EQ(all.back(), S("10250"));
    EXPECT_FALSE(all.contains(S("10240")));
}

// A reference number or a year that is not on file is refused with what was looked for and the
// menu item where it is entered first: the clerk knows where to go, not only that it failed.
TEST_F(EmploymentWindows, ClerkDayANumberNotOnFileSaysWhereItIsEnteredFirst)
{
    openList()->cmdAdd_Click();
    auto* add = forms::loaded<frmEmploymentIncomeAdd>();
    ASSERT_NE(add, nullptr);
    type(add, S("cboRefNo"), S("98765"));
    add->cboRefNo_LostFocus();
    const QString ref = boxes->texts().back();
    EXPECT_TRUE(ref.startsWith(S("Record not found !"))) << ref.toStdString();
    EXPECT_TRUE(ref.contains(S("No taxpayer you may work on has a reference number beginning with \"98765\".")))
        << ref.toStdString();
    EXPECT_TRUE(ref.contains(S("\"A.7   Tax Payer Information\" (Master Data): Add"))) << ref.toStdString();
    type(add, S("cboYA"), S("1899"));
    add->cboYA_LostFocus();
    const QString ya = boxes->texts().back();
    EXPECT_TRUE(ya.contains(S("No year of assessment begins with \"1899\"."))) << ya.toStdString();
    EXPECT_TRUE(ya.contains(S("\"A.1   Year of Assessment\" (Master Data): Add"))) << ya.toStdString();
}

TEST_F(EmploymentWindows, AHiddenTaxpayerCannotBeChosen)
{
    addTaxpayer(S("7009"), {}, {}, S("Hidden"), S("SG"));
    deny({S("P"), {}, {}, S("7009"), {{1, S("x")}}});
    gCurRefNo.clear();
    openList()->cmdAdd_Click();
    auto* add = forms::loaded<frmEmploymentIncomeAdd>();
    ASSERT_NE(add, nullptr);
    type(add, S("cboRefNo"), S("7009"));
    EXPECT_EQ(textOf(add, S("txtName")), QString());
    add->cboRefNo_LostFocus();
    EXPECT_TRUE(boxes->texts().back().startsWith(S("Record not found !")));
    EXPECT_EQ(textOf(add, S("cboRefNo")), QString());
    // Nor can an item dialog be opened for it.
    add->cboRefNo->setEditText(S("7009"));
    type(add, S("cboSourceNo"), S("1"));
    add->cmdAdd_Click(0);
    EXPECT_EQ(forms::loaded<frmEmploymentIncome1Add>(), nullptr);
}

TEST_F(EmploymentWindows, CommencedDaysAreCheckedAgainWhenTheYearChanges)
{
    openList()->cmdAdd_Click();
    auto* add = forms::loaded<frmEmploymentIncomeAdd>();
    ASSERT_NE(add, nullptr);
    add->chkSchedule1Apply->setChecked(true);
    add->DTPYearEnd->setDate(QDate(2012, 12, 31));
    type(add, S("txtCommencedDay"), S("366"));
    EXPECT_FALSE(boxes->sawText(S("Number of days commenced cannot more than 366 !")));
    add->DTPYearEnd->setDate(QDate(2011, 12, 31));
    EXPECT_TRUE(boxes->sawText(S("Number of days commenced cannot more than 365 !")));
    EXPECT_EQ(textOf(add, S("txtCommencedDay")), S("0"));
    EXPECT_EQ(textOf(add, S("txtSchedule1")), S("0"));
}

TEST_F(EmploymentWindows, RefundRefusesNegativeParts)
{
    storeRecord(S("7001"), S("10,000"));
    frmEmploymentIncome* list = openList();
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmEmploymentIncomeEdit>();
    ASSERT_NE(edit, nullptr);
    edit->cmdAdd_Click(5);
    auto* refund = forms::loaded<frmEmploymentIncome6Add>();
    ASSERT_NE(refund, nullptr);
    // What is pasted stays as pasted; leaving the box refuses a sign, and whatever the amount
    // module cannot read, by the box's caption.
    for (const char* pasted : {"-500", "(500)", "1e308"}) {
        testing_support::pasteInto(refund->txtEmployer, S(pasted));
        EXPECT_EQ(refund->txtEmployer->text(), S(pasted));
        boxes->shown.clear();
        testing_support::leaveBox(refund->txtEmployer);
        ASSERT_EQ(boxes->shown.size(), 1u) << pasted;
        EXPECT_TRUE(boxes->shown[0].text.contains(S("\"%1\"").arg(S(pasted)))) << boxes->shown[0].text.toStdString();
    }
    // The save refuses it again, however it started.
    refund->txtEmployer->setText(S("-500"));
    refund->cmdSave_Click();
    EXPECT_TRUE(boxes->shown.back().text.contains(S("takes no negative amount: \"-500\"")));
    EXPECT_NE(forms::loaded<frmEmploymentIncome6Add>(), nullptr);
    EXPECT_EQ(textOf(edit, S("txtProvidentRefund")), S("0"));
    boxes->queue(msgbox::vbNo);  // the typed part is not kept
    refund->close();
    processEvents();
    EXPECT_EQ(forms::loaded<frmEmploymentIncome6Add>(), nullptr);
}

// The database server stopped and started again under an open employment window (the main and
// the rights databases on it). A save while it is away says so and what to do, never that the
// user has no right, and stores nothing; the next save once it is back connects again and stores
// the record.
TEST_F(EmploymentWindows, ASaveWhileTheServerIsAwayIsSaidSoAndTheNextOneIsStored_CompletionExact)
{
    const auto server = testing_support::testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    testing_support::ServerOutage outage(server->host, server->port);
    ASSERT_TRUE(mainOnPostgres(outage.port(), true));
    addTaxpayer(S("7001"), {}, {}, S("Ali"), S("SG"));
    addSource(S("7001"), 1, S("Alpha Sdn Bhd"), S("1111"));
    const qint64 key = storeRecord(S("7001"), S("48,000"));
    frmEmploymentIncome* list = openList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmEmploymentIncomeEdit>();
    ASSERT_NE(edit, nullptr);
    testing_support::typeInto(control<QLineEdit>(edit, S("txtSubscription")), S("1,000"));
    const auto said = [&] {
        QStringList texts;
        for (const QString& t : boxes->texts())
            texts << t;
        return texts.join(S(" | ")).toStdString();
    };

    outage.stop();
    boxes->shown.clear();
    edit->cmdSave_Click();
    ASSERT_EQ(boxes->shown.size(), 1u) << said();
    EXPECT_TRUE(boxes->shown[0].text.startsWith(QString::fromLatin1(db::kServerGoneMessage) + S("\n\n")))
        << boxes->shown[0].text.toStdString();
    EXPECT_FALSE(sawTextContaining(*boxes, S("no right")));
    EXPECT_EQ(forms::loaded<frmEmploymentIncomeEdit>(), edit);

    outage.start();
    boxes->shown.clear();
    edit->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !"))) << said();
    processEvents();
    EXPECT_EQ(stored(S("INCOME_EMPLOYMENT"), S("EI_SUBSCRIPTION"), S("EI_KEY = ?"), {key}).toString(), S("1,000"));
    EXPECT_EQ(count(S("INCOME_EMPLOYMENT"), S("1 = 1"), {}), 1);
}

// A save pressed while the server is away says that nothing was saved, whatever part of the save
// first finds the server gone (the checks' reads, the store's), never that what was asked could
// not be read: a new record, an edited one and the worksheet. The button is pressed as the
// program delivers a click, so that an error no window reports itself is shown as the program
// shows it.
TEST_F(EmploymentWindows, ClerkFifthASavePressedWhileTheServerIsAwaySaysNothingWasSaved_CompletionExact)
{
    const auto server = testing_support::testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    testing_support::ServerOutage outage(server->host, server->port);
    ASSERT_TRUE(mainOnPostgres(outage.port(), true));
    addTaxpayer(S("7001"), {}, {}, S("Ali"), S("SG"));
    addSource(S("7001"), 1, S("Alpha Sdn Bhd"), S("1111"));
    const qint64 key = storeRecord(S("7001"), S("48,000"));
    computation::registerComputationWindows();
    const auto said = [&] {
        QStringList texts;
        for (const QString& t : boxes->texts())
            texts << t;
        return texts.join(S(" | ")).toStdString();
    };
    const auto pressSave = [](QWidget* w) {
        QPushButton* save = w->findChild<QPushButton*>(S("cmdSave"));
        ASSERT_NE(save, nullptr);
        event_guard::Deliver(save, nullptr, [save] {
            save->click();
            return true;
        });
    };
    const struct {
        const char* what;
        std::function<QWidget*()> open;
    } cases[] = {
        {"a new record",
         [&]() -> QWidget* {
             openList()->cmdAdd_Click();
             auto* add = forms::loaded<frmEmploymentIncomeAdd>();
             if (!add)
                 return nullptr;
             add->cboRefNo_LostFocus();
             add->cboYA_LostFocus();
             type(add, S("cboSourceNo"), S("1"));
             add->cboSourceNo_LostFocus();
             testing_support::typeInto(control<QLineEdit>(add, S("txtSubscription")), S("500"));
             return add;
         }},
        {"an edited record",
         [&]() -> QWidget* {
             openList()->cmdEdit_Click();
             auto* edit = forms::loaded<frmEmploymentIncomeEdit>();
             if (edit)
                 testing_support::typeInto(control<QLineEdit>(edit, S("txtSubscription")), S("1,000"));
             return edit;
         }},
        {"the worksheet",
         [&]() -> QWidget* {
             const QVariant tc = stored(S("TAX_COMPUTATION"), S("TC_KEY"), S("TC_REF_NO = ? AND TC_YA = ?"),
                                        {S("7001"), S("2013")});
             auto* ws = forms::form<frmIncomeCalculationEdit>();
             if (!ws->Form_Load(tc.toLongLong(), nullptr))
                 return nullptr;
             forms::ShowListForm(ws);
             // No instalment is paid, but the question is asked only of a save that can go ahead:
             // the read of what is stored now, before it, finds the server gone.
             return ws;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* w = c.open();
        ASSERT_NE(w, nullptr);
        const QStringList before = recordRows(mainDb(), key);
        outage.stop();
        boxes->shown.clear();
        pressSave(w);
        EXPECT_FALSE(sawTextContaining(*boxes, S("could not be read"))) << said();
        EXPECT_TRUE(sawTextContaining(*boxes, S("Nothing was saved"))) << said();
        EXPECT_FALSE(boxes->sawText(S("Record Saved !"))) << said();
        outage.start();
        EXPECT_EQ(recordRows(mainDb(), key), before);
        boxes->queue(msgbox::vbNo);  // leave the changes not saved
        w->close();
        processEvents();
    }
}

// The rights database's server stopped and started again under open list windows. A row clicked
// while it is away says that the server cannot be reached, never that the user has no right, and
// leaves the buttons as they were; Edit pressed then says the same and opens nothing; once the
// server is back, the same Edit opens the record.
TEST_F(EmploymentWindows, AListThroughAServerOutageKeepsItsButtonsAndWorksOnceTheServerIsBack_CompletionExact)
{
    const auto server = testing_support::testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    testing_support::ServerOutage outage(server->host, server->port);
    ASSERT_TRUE(mainOnPostgres(outage.port(), true));
    addTaxpayer(S("7001"), {}, {}, S("Ali"), S("SG"));
    addSource(S("7001"), 1, S("Alpha Sdn Bhd"), S("1111"));
    storeRecord(S("7001"), S("48,000"));
    ASSERT_TRUE(computation::UpdateComputation(S("2013"), S("SG"), S("7001"), QString(), S("Ali"), QString()));
    computation::registerComputationWindows();
    registerReferenceWindows();
    const auto menuList = [](const char* name) {
        return [name]() -> forms::RecordListWindow* {
            QWidget* w = menu::findMenuWindow(S(name))();
            forms::ShowMenuForm(w);
            return dynamic_cast<forms::RecordListWindow*>(w);
        };
    };
    const struct {
        const char* what;
        std::function<forms::RecordListWindow*()> open;
    } lists[] = {
        {"the employment records", menuList("frmEmploymentIncome")},
        {"the computations", menuList("frmIncomeCalculation")},
        {"a code table", menuList("frmState")},
    };
    const auto said = [&] {
        QStringList texts;
        for (const QString& t : boxes->texts())
            texts << t;
        return texts.join(S(" | ")).toStdString();
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        forms::RecordListWindow* list = l.open();
        ASSERT_NE(list, nullptr);
        list->findChild<QRadioButton*>(S("optAll"))->click();
        processEvents();
        ASSERT_GT(list->lstView->topLevelItemCount(), 0);
        list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
        list->lstView_Click();
        ASSERT_TRUE(list->cmdEdit->isEnabled());
        const int open = static_cast<int>(forms::loadedForms().size());

        outage.stop();
        boxes->shown.clear();
        list->lstView_Click();
        ASSERT_EQ(boxes->shown.size(), 1u) << said();
        EXPECT_TRUE(boxes->shown[0].text.startsWith(QString::fromLatin1(db::kServerGoneReadMessage))) << said();
        EXPECT_TRUE(list->cmdEdit->isEnabled());
        processEvents();
        list->cmdEdit->click();
        processEvents();
        EXPECT_FALSE(sawTextContaining(*boxes, S("no right"))) << said();
        EXPECT_TRUE(list->cmdEdit->isEnabled());
        EXPECT_EQ(static_cast<int>(forms::loadedForms().size()), open);

        outage.start();
        boxes->shown.clear();
        list->cmdEdit->click();
        processEvents();
        EXPECT_EQ(static_cast<int>(forms::loadedForms().size()), open + 1) << said();
        for (QWidget* w : forms::loadedForms())
            if (w != list && w->objectName() != S("frmMainMenu")) {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                delete w;
            }
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        delete list;
        processEvents();
    }
}

// Every input of an office in a deduction of the employment record, typed key by key and
// pasted: taken as the amount written (in whole ringgit) or refused by the box's caption. A text
// that is no amount, or an amount with sen, saved while still in its box, stores nothing and
// leaves the tax as it was; a subscription typed and saved
// comes off the statutory employment income ringgit for ringgit, in the record and in the
// computation of the year, and the tax follows: for YA 2013 the cash of 48,000 and the
// accommodation of 15,000 less the subscription of 1,235, the self relief of 9,000 and the
// special relief of 2,000 (an aggregate income below 96,000) leave 50,765 chargeable, taxed 2,850
// on the first 50,000 and 19 % on the next 765 (2,995.35).
TEST_F(EmploymentWindows, AmountInputOfTheRecordReachesTheComputation)
{
    const qint64 key = storeRecord(S("7001"), S("48,000"));
    const QStringList before = recordRows(mainDb(), key);
    frmEmploymentIncome* list = openList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmEmploymentIncomeEdit>();
    ASSERT_NE(edit, nullptr);
    const double statutory = amount::parse(textOf(edit, S("txtStatutoryIncome")));
    ASSERT_EQ(statutory, 63000);
    QLineEdit* subscription = control<QLineEdit>(edit, S("txtSubscription"));
    testing_support::checkAmountInputs(subscription, S("G. Subscription to Professional Body"), 0, *boxes,
                                       [subscription] { subscription->setText(S("0")); });
    testing_support::checkRefusedTextLeavesTheFigures(edit, subscription, S("1,000"), S("12,34"), *boxes);
    subscription->setText(S("0"));

    testing_support::typeInto(subscription, S("12,34"));
    edit->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("G. Subscription to Professional Body: \"12,34\" is not an amount")));
    EXPECT_EQ(recordRows(mainDb(), key), before);

    auto taxOfTheYear = [this] {
        return stored(S("TAX_COMPUTATION"), S("TC_BALANCE_TAX_PAYABLE"), S("TC_REF_NO = ? AND TC_YA = ?"),
                      {S("7001"), S("2013")})
            .toString();
    };
    const QString taxBefore = taxOfTheYear();
    boxes->shown.clear();
    testing_support::typeInto(subscription, S("RM 1,234.56"));
    edit->cmdSave_Click();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S("G. Subscription to Professional Body takes whole ringgit")))
        << boxes->shown[0].text.toStdString();
    EXPECT_FALSE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(recordRows(mainDb(), key), before);
    EXPECT_EQ(taxOfTheYear(), taxBefore);

    testing_support::typeInto(subscription, S("RM 1,235.00"));
    edit->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    processEvents();
    const QString expected = amount::formatWhole(statutory - 1235);
    EXPECT_EQ(stored(S("INCOME_EMPLOYMENT"), S("EI_SUBSCRIPTION"), S("EI_KEY = ?"), {key}).toString(), S("1,235"));
    EXPECT_EQ(stored(S("INCOME_EMPLOYMENT"), S("EI_STATUTORY_INCOME"), S("EI_KEY = ?"), {key}).toString(), expected);
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_EMPLOYMENT_INCOME"), S("TC_REF_NO = ? AND TC_YA = ?"),
                     {S("7001"), S("2013")})
                  .toString(),
              expected);
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_BALANCE_TAX_PAYABLE"), S("TC_REF_NO = ? AND TC_YA = ?"),
                     {S("7001"), S("2013")})
                  .toString(),
              S("2,995.35"));
}

// A running total follows the typing only as far as the text typed is an amount: "12,34" typed
// into the wages after a salary adds "12" for a moment, then nothing, and once the box refused it
// the total is the salary alone; the total never shows a figure the user did not enter.
TEST_F(EmploymentWindows, AmountInputOfACashReceiptLeavesTheTotalAtWhatWasEntered)
{
    storeRecord(S("7001"), S("48,000"));
    openList()->cmdEdit_Click();
    auto* edit = forms::loaded<frmEmploymentIncomeEdit>();
    ASSERT_NE(edit, nullptr);
    edit->cmdAdd_Click(0);
    auto* cash = forms::loaded<frmEmploymentIncome1Add>();
    ASSERT_NE(cash, nullptr);
    QLineEdit* salary = cash->txtReceipt[0];
    QLineEdit* wages = cash->txtReceipt[1];
    testing_support::typeInto(salary, S("120,000"));
    testing_support::leaveBox(salary);
    ASSERT_EQ(cash->txtTotal->text(), S("120,000"));
    const QStringList totals = {S("120,001"), S("120,012"), S("120,000"), S("120,000"), S("120,000")};
    int key = 0;
    testing_support::typeInto(wages, S("12,34"), [&](const QString& soFar) {
        EXPECT_EQ(wages->text(), soFar);
        EXPECT_EQ(cash->txtTotal->text(), totals.at(key++)) << soFar.toStdString();
    });
    boxes->shown.clear();
    testing_support::leaveBox(wages);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S("Wages"))) << boxes->shown[0].text.toStdString();
    EXPECT_EQ(wages->text(), S("12,34"));
    EXPECT_EQ(cash->txtTotal->text(), S("120,000"));
    testing_support::typeInto(wages, S("1,234"));
    testing_support::leaveBox(wages);
    EXPECT_EQ(cash->txtTotal->text(), S("121,234"));
    saveDialog(cash);
    EXPECT_EQ(textOf(edit, S("txtCashReceipt")), S("121,234"));
}

TEST_F(EmploymentWindows, TheExemptionGuideOpensFromTheProgramFolder)
{
    storeRecord(S("7001"), S("10,000"));
    openList()->cmdEdit_Click();
    auto* edit = forms::loaded<frmEmploymentIncomeEdit>();
    ASSERT_NE(edit, nullptr);
    edit->cmdAdd_Click(3);
    auto* benefits = forms::loaded<frmEmploymentIncome4Add>();
    ASSERT_NE(benefits, nullptr);
    benefits->cmdExemption_Click();
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_TRUE(starter->calls[0].target.endsWith(S("/Exemption.pdf")));
    // Without the guide the user is told.
    QFile::remove(starter->calls[0].target);
    benefits->cmdExemption_Click();
    EXPECT_EQ(starter->calls.size(), 1u);
    EXPECT_TRUE(boxes->texts().back().contains(S("Exemption.pdf")));
    benefits->close();
    processEvents();
}

namespace {

// The windows on each engine: the taxpayer 7001 with one employment source in 2013.
class EmploymentWindowsOnEngines : public TaxpayerUiBothEnginesTest {
protected:
    void SetUp() override
    {
        TaxpayerUiBothEnginesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerEmploymentWindows();
        addTaxpayer(S("7001"), {}, {}, S("Ali"), S("SG"));
        mainDb().insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_PREFIX"), S("SG")},
                                                  {S("EM_KEY"), S("7001")},
                                                  {S("EM_YA"), S("2013")},
                                                  {S("EM_SOURCENO"), 1},
                                                  {S("EM_SOURCEKEY"), 1},
                                                  {S("EM_EMP_NAME"), S("Alpha Sdn Bhd")},
                                                  {S("EM_EMP_NO1"), S("E")},
                                                  {S("EM_EMP_NO2"), S("1111")},
                                                  {S("EM_EMP_NO3"), S("01")}});
        openedAs(401);
        gCurRefNo = S("7001");
        gCurYA = S("2013");
    }

    frmEmploymentIncome* openList()
    {
        QWidget* w = menu::findMenuWindow(S("frmEmploymentIncome"))();
        forms::ShowMenuForm(w);
        return static_cast<frmEmploymentIncome*>(w);
    }

    // A stored record of the taxpayer's employment: cash receipts of 48,000.
    EmploymentRecord storedRecord()
    {
        EmploymentRecord r;
        r.ya = S("2013");
        r.prefix = S("SG");
        r.refNo = S("7001");
        r.sourceNo = S("1");
        r.amounts[Amount::CashReceipt] = S("48,000");
        RecalcTotals(r.amounts);
        computation::ComputationContext ctx = computation::ProgramContext();
        const store::Answer added = AddEmploymentRecord(ctx, r, {}, {});
        EXPECT_TRUE(added.isStored());
        r.key = added.key();
        return r;
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, EmploymentWindowsOnEngines, MOVREL_ENGINES);

TEST_P(EmploymentWindowsOnEngines, ASaveWhoseChecksCannotReadTheDatabaseSaysSoAndKeepsTheEntry)
{
    frmEmploymentIncome* list = openList();
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmEmploymentIncomeAdd>();
    ASSERT_NE(add, nullptr);
    add->cboRefNo_LostFocus();
    add->cboYA_LostFocus();
    type(add, S("cboSourceNo"), S("1"));
    add->cboSourceNo_LostFocus();
    type(add, S("txtCashReceipt"), S("48,000"));  // as the cash receipts dialog hands it back
    type(add, S("txtSubscription"), S("500"));
    // The check for a record of the same source fails: the table cannot be read.
    mainDb().execute(S("ALTER TABLE INCOME_EMPLOYMENT RENAME TO INCOME_EMPLOYMENT_AWAY"));
    add->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("The employment income was not saved; nothing was stored.")));
    ASSERT_EQ(forms::loaded<frmEmploymentIncomeAdd>(), add);
    EXPECT_EQ(textOf(add, S("cboSourceNo")), S("1"));
    EXPECT_EQ(textOf(add, S("txtSubscription")), S("500"));
    // Once the table is back, the same entry saves.
    mainDb().execute(S("ALTER TABLE INCOME_EMPLOYMENT_AWAY RENAME TO INCOME_EMPLOYMENT"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !"))) << boxes->shown.back().text.toStdString();
    EXPECT_EQ(count(S("INCOME_EMPLOYMENT"), S("EI_REF_NO = ?"), {S("7001")}), 1);
}

TEST_P(EmploymentWindowsOnEngines, PrintOpensTheEmploymentIncomeReport)
{
    const EmploymentRecord r = storedRecord();
    frmEmploymentIncome* list = openList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    list->cmdPrint_Click();
    EXPECT_FALSE(sawTextContaining(*boxes, S("is not available")));
    auto* dialog = forms::loaded<frmReportIncome>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), S("Report : Employment Income"));
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(gPrintRefNo, S("7001"));
}

// Another workstation changes the record while it is open here: the save stores nothing and
// asks whether to load the stored record. No keeps the entry; Yes shows what is stored now, and
// the window's save of that goes through.
TEST_P(EmploymentWindowsOnEngines, StaleSaveOfTheEntryWindowKeepsTheEntryOrLoadsTheStoredRecord)
{
    const EmploymentRecord r = storedRecord();
    frmEmploymentIncome* list = openList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmEmploymentIncomeEdit>();
    ASSERT_NE(edit, nullptr);

    EmploymentRecord elsewhere = *LoadEmploymentRecord(mainDb(), r.key);
    elsewhere.amounts[Amount::CashReceipt] = S("60,000");
    RecalcTotals(elsewhere.amounts);
    computation::ComputationContext ctx = computation::ProgramContext();
    ASSERT_TRUE(UpdateEmploymentRecord(ctx, elsewhere, {}).isStored());
    type(edit, S("txtSubscription"), S("500"));

    boxes->queue(msgbox::vbNo);
    edit->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("This record was changed at another workstation or in another window")));
    EXPECT_FALSE(boxes->sawText(S("Record Saved !")));
    ASSERT_EQ(forms::loaded<frmEmploymentIncomeEdit>(), edit);
    EXPECT_EQ(textOf(edit, S("txtSubscription")), S("500"));
    EXPECT_EQ(LoadEmploymentRecord(mainDb(), r.key), elsewhere);

    boxes->queue(msgbox::vbYes);
    edit->cmdSave_Click();
    EXPECT_EQ(LoadEmploymentRecord(mainDb(), r.key), elsewhere);
    ASSERT_EQ(forms::loaded<frmEmploymentIncomeEdit>(), edit);
    EXPECT_EQ(textOf(edit, S("txtCashReceipt")), S("60,000"));
    EXPECT_EQ(edit->lvNote->topLevelItemCount(), 1);

    type(edit, S("txtSubscription"), S("700"));
    edit->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    processEvents();
    EXPECT_EQ(forms::loaded<frmEmploymentIncomeEdit>(), nullptr);
    const auto stored = LoadEmploymentRecord(mainDb(), r.key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->amounts[Amount::CashReceipt], S("60,000"));
    EXPECT_EQ(stored->amounts[Amount::Subscription], S("700"));
}

namespace {

// A new employment record of YA 2012 whose income is taxed under Schedule 1, Part XIV, typed in
// the add window on each engine.
class FiguresKeptEmployment : public TaxpayerUiBothEnginesTest {
protected:
    void SetUp() override
    {
        TaxpayerUiBothEnginesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerEmploymentWindows();
        addTaxpayer(S("7651"), {}, {}, S("Ravi"), S("SG"));
        mainDb().insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_PREFIX"), S("SG")},
                                                  {S("EM_KEY"), S("7651")},
                                                  {S("EM_YA"), S("2012")},
                                                  {S("EM_SOURCENO"), 1},
                                                  {S("EM_SOURCEKEY"), 1},
                                                  {S("EM_EMP_NAME"), S("Iskandar Tech Sdn Bhd")},
                                                  {S("EM_EMP_NO1"), S("E")},
                                                  {S("EM_EMP_NO2"), S("7651")},
                                                  {S("EM_EMP_NO3"), S("01")}});
        openedAs(401);
        gCurRefNo = S("7651");
        gCurYA = S("2012");
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, FiguresKeptEmployment, MOVREL_ENGINES);

// The Schedule 1 days of a new record count in the basis year of its year of assessment: YA 2012,
// the year 2012 of 366 days. Gross employment income 73,200, employed 183 days under Schedule 1:
// 183 / 366 x 73,200 = 36,600 (with the 365 days of 2010: 36,700). The computation: 73,200 less
// the individual's relief of 9,000 is 64,200 chargeable, of which 64,200 x 36,600 / 73,200 =
// 32,100 is taxed under Schedule 1 at 15 % (4,815.00) and the rest, 32,100, by the scale of YA
// 2012 (the scale of YA 2010: 475 on the first 20,000, 7 % on the next 15,000: 475 + 12,100 x 7 %
// = 1,322.00): 6,137.00 in all. The return of YA 2012 is filled by the companion form filler
// from the stored computation.
TEST_P(FiguresKeptEmployment, ScheduleOneDaysCountInTheBasisYearOfTheRecord)
{
    QWidget* w = menu::findMenuWindow(S("frmEmploymentIncome"))();
    forms::ShowMenuForm(w);
    auto* list = static_cast<frmEmploymentIncome*>(w);
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmEmploymentIncomeAdd>();
    ASSERT_NE(add, nullptr);
    add->cboRefNo_LostFocus();
    add->cboYA_LostFocus();
    type(add, S("cboSourceNo"), S("1"));
    add->cboSourceNo_LostFocus();
    EXPECT_EQ(add->DTPYearEnd->date().year(), 2012);
    type(add, S("txtCashReceipt"), S("73,200"));
    add->chkSchedule1Apply->click();
    auto* days = control<QLineEdit>(add, S("txtCommencedDay"));
    testing_support::typeInto(days, S("183"));
    testing_support::leaveBox(days);
    EXPECT_EQ(textOf(add, S("txtYearEndDay")), S("366"));
    EXPECT_EQ(textOf(add, S("txtSchedule1")), S("36,600"));
    add->cmdSave_Click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !"))) << boxes->shown.back().text.toStdString();

    const QString where = S("EI_REF_NO = '7651' AND EI_YA = '2012'");
    EXPECT_EQ(stored(S("INCOME_EMPLOYMENT"), S("EI_SCHEDULE1"), where, {}).toString(), S("36,600"));
    EXPECT_EQ(stored(S("INCOME_EMPLOYMENT"), S("EI_YE_DATE"), where, {}).toString(), S("2012"));
    const QString computation = S("TC_REF_NO = '7651' AND TC_YA = '2012'");
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_CHARGEABLE_INCOME"), computation, {}).toString(), S("64,200"));
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_TAX_SCH1_INCOME"), computation, {}).toString(), S("32,100"));
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_TAX_SCH1_TAX"), computation, {}).toString(), S("4,815.00"));
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_TOTAL_INCOME_TAX"), computation, {}).toString(), S("6,137.00"));
}
