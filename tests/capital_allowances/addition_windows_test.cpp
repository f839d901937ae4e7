// The additions, the recalculation and the workbook windows as the staff use them: each from
// its own menu item, an addition entered, listed with its rate's total, amended and deleted with
// the pool's allowance stored at each step; the current amounts recalculated; balances exported
// to a workbook and the workbook imported back.

#include "TestText.h"
#include "AmountInput.h"
#include "TaxpayerUiTest.h"
#include "TypeKeys.h"

#include "capital_allowances/frmCARecalculate.h"
#include "capital_allowances/frmCapitalAllowancesAddition.h"
#include "capital_allowances/frmCapitalAllowancesOpening.h"
#include "capital_allowances/frmIECAOpening.h"
#include "platform/workbook.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MenuWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace taxpayer_ui;

namespace {

constexpr int kAdditionModule = 214;
constexpr int kRecalculateModule = 215;

void leave(QWidget* w)
{
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &left);
}

class AdditionWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerCapitalAllowanceWindows();
        registerCapitalAllowanceAdditionWindows();
        registerCARecalculateWindow();
        addTaxpayer(S("1001"), S(""), S(""), S("Aminah"), S("SG"));
        mainDb().insertRow(S("CA_CATEGORY"), {{S("CA_CODE"), S("C1")}, {S("CA_CATEGORY"), S("Machinery")}});
        for (const char* ya : {"2008", "2009"})
            mainDb().insertRow(S("BUSINESS_SOURCE"), {{S("BC_KEY"), S("1001")},
                                                      {S("BC_YA"), S(ya)},
                                                      {S("BC_COMPANY"), S("1")},
                                                      {S("BC_SOURCENO"), 1},
                                                      {S("BC_CODE"), S("B01")},
                                                      {S("BC_TYPE"), S("Trading")}});
    }

    template <class W>
    W* openItem(int module, const char* entry)
    {
        openedAs(module);
        const menu::ComponentWindowFactory f = menu::findComponentWindow(S("CapitalAllowanceForm"), S(entry));
        EXPECT_TRUE(f);
        return f ? static_cast<W*>(f({})) : nullptr;
    }

    QStringList column(const char* table, const char* col, const char* key)
    {
        db::Recordset rs = mainDb().query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                              .arg(QLatin1String(col), QLatin1String(table), QLatin1String(key)));
        QStringList out;
        while (rs.next())
            out << rs.text(0);
        return out;
    }

    // A lorry brought forward from 2008 into 2009, with what is left of its qualifying cost.
    void addLorryBroughtForward(const char* remaining)
    {
        mainDb().insertWithNewKey(S("CA_OPENING"), S("CA_OPN_KEY"),
                                  {{S("CA_OPN_REF_NO"), S("1001")},
                                   {S("CA_OPN_PREFIX"), S("SG")},
                                   {S("CA_OPN_YA"), S("2008")},
                                   {S("CA_OPN_CURR_YEAR"), S("2009")},
                                   {S("CA_OPN_RATE"), 20.0},
                                   {S("CA_OPN_SOURCENO"), S("1-1")},
                                   {S("CA_OPN_DESC"), S("Lorry")},
                                   {S("CA_OPN_CATEGORY_CODE"), S("C1")},
                                   {S("CA_OPN_PURCHASE_COST"), S("10,000.00")},
                                   {S("CA_OPN_QC_BAL"), S("10,000.00")},
                                   {S("CA_OPN_TWDV_BAL"), S("6,000.00")},
                                   {S("CA_OPN_CURR_AMT"), S(remaining)}});
    }

    void enterAddition(frmCapitalAllowancesAdditionAdd* add, const char* assets, const char* amount)
    {
        type(add, S("txtAssets"), S(assets));
        type(add, S("txtAmount"), S(amount));
        leave(add->txtAmount);
        add->cmdSave_Click();
    }
};

}  // namespace

TEST_F(AdditionWindows, AnAdditionEnteredListedAmendedAndDeleted)
{
    gCurRefNo = S("1001");
    gCurYA = S("2008");
    auto* list = openItem<frmCapitalAllowancesAddition>(kAdditionModule, "ADDITION");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Capital Allowances - Addition during the year"));
    EXPECT_EQ(list->lstView->headerItem()->text(4), S("Y/A"));
    EXPECT_EQ(list->lstView->headerItem()->text(9).right(1), S("%"));
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);

    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesAdditionAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(add->windowTitle(), S("Addition - Add"));
    EXPECT_EQ(add->txtName->text(), S("Aminah"));
    EXPECT_EQ(add->lblPrefix->text(), S("SG"));
    EXPECT_EQ(add->cboYA->currentText(), S("2008"));
    type(add, S("cboSourceNo"), S("1-1"));
    leave(add->cboSourceNo);
    EXPECT_EQ(add->txtBusiness->text(), S("B01-Trading"));
    // The initial allowance follows the annual rate.
    for (const auto& [aa, ia] : {std::pair{"2", "10"}, {"0", "0"}, {"14", "20"}}) {
        type(add, S("cboRate"), S(aa));
        EXPECT_EQ(add->txtIARate->text(), S(ia)) << aa;
    }
    type(add, S("cboCategory"), S("C"));
    leave(add->cboCategory);
    EXPECT_EQ(add->txtCategory->text(), S("Machinery"));
    type(add, S("txtAmount"), S("10000"));
    EXPECT_EQ(add->txtQC->text(), S("10000"));
    leave(add->txtAmount);
    EXPECT_EQ(add->txtAmount->text(), S("10,000.00"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Assets Description expected !")));
    EXPECT_EQ(mainDb().scalar(S("SELECT COUNT(*) FROM CA_ADDITION")).toInt(), 0);

    // The date of purchase starts at today's date, outside the basis period of YA 2008: the save
    // asks, and No stores nothing and goes to the date, typed in digits.
    type(add, S("txtAssets"), S("Lorry"));
    boxes->queue(msgbox::vbNo);
    add->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("lies outside the basis period of the year of assessment 2008 (accounts "
                                            "closing in 2008: 01 Jan 2007 to 31 Dec 2008)")));
    EXPECT_EQ(mainDb().scalar(S("SELECT COUNT(*) FROM CA_ADDITION")).toInt(), 0);
    testing_support::typeDate(add->DTPDate, S("15032008"));
    EXPECT_EQ(add->DTPDate->date(), QDate(2008, 3, 15));
    boxes->shown.clear();
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_FALSE(sawTextContaining(*boxes, S("basis period")));
    EXPECT_EQ(mainDb().scalar(S("SELECT CA_ADD_DATE FROM CA_ADDITION")).toDate(), QDate(2008, 3, 15));
    // 14% of 10,000 is below the residue 10,000 - 2,000.
    EXPECT_EQ(column("CA_TWDV_AA", "CA_TWDV_AA", "CA_TWDV_AA_KEY"), QStringList{S("1,400.00")});
    EXPECT_EQ(add->txtAssets->text(), QString());
    EXPECT_EQ(add->txtAmount->text(), S("0"));
    EXPECT_EQ(add->cboRate->currentText(), S("14"));  // kept for the next asset

    // The rate's total is the rounded sum, not a sum of rounded running totals: 1,234.56 and
    // 100.70 make 1,335.
    enterAddition(add, "Desk", "1,234.56");
    enterAddition(add, "Chair", "100.70");
    add->close();  // nothing changed since the save: nothing asked
    processEvents();
    EXPECT_TRUE(list->isEnabled());
    ASSERT_EQ(list->lstView->topLevelItemCount(), 3);
    int rateColumn = -1;
    for (int c = 0; c < list->lstView2->columnCount(); ++c)
        if (list->lstView2->headerItem()->text(c) == S("14%"))
            rateColumn = c;
    ASSERT_GT(rateColumn, 0);
    ASSERT_EQ(list->lstView2->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView2->topLevelItem(0)->text(0), S("Total"));
    EXPECT_EQ(list->lstView2->topLevelItem(0)->text(rateColumn), S("11,335"));
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(8 + rateColumn), S("10,000.00"));

    // Amend the lorry: 12,000 of qualifying cost.
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmCapitalAllowancesAdditionEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), S("Addition - Edit"));
    EXPECT_EQ(edit->txtRefNo->text(), S("1001"));
    EXPECT_EQ(edit->txtRate->text(), S("14"));
    EXPECT_EQ(edit->txtIARate->text(), S("20"));
    EXPECT_EQ(edit->txtBusiness->text(), S("B01-Trading"));
    type(edit, S("txtAssets"), S(""));
    edit->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Asset Description expected !")));
    type(edit, S("txtAssets"), S("Lorry"));
    type(edit, S("txtAmount"), S("12000"));
    leave(edit->txtAmount);
    edit->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Updated !")));
    processEvents();
    EXPECT_EQ(forms::loaded<frmCapitalAllowancesAdditionEdit>(), nullptr);
    // 14% of 13,335.26.
    EXPECT_EQ(column("CA_TWDV_AA", "CA_TWDV_AA", "CA_TWDV_AA_KEY"), QStringList{S("1,866.94")});
    EXPECT_EQ(list->lstView2->topLevelItem(0)->text(rateColumn), S("13,335"));

    boxes->queue(msgbox::vbYes);
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    list->cmdDelete_Click();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 2);
    EXPECT_EQ(column("CA_ADDITION", "CA_ADD_ASSET", "CA_ADD_KEY"), (QStringList{S("Desk"), S("Chair")}));
    list->close();
    processEvents();
}

// Every input of an office in the purchase amount of an addition, typed key by key and pasted:
// taken as the amount written (with two decimals) or refused by the row's caption. Typed and
// saved without leaving the box, with its date typed in digits, the amount is the qualifying
// cost, and the pool's annual allowance at 14 % is 3,500.07 (the initial one of 20 % is 5,000.10,
// within the cost).
TEST_F(AdditionWindows, AmountInputOfAnAdditionReachesItsAllowance)
{
    gCurRefNo = S("1001");
    gCurYA = S("2008");
    auto* list = openItem<frmCapitalAllowancesAddition>(kAdditionModule, "ADDITION");
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesAdditionAdd>();
    ASSERT_NE(add, nullptr);
    type(add, S("cboSourceNo"), S("1-1"));
    leave(add->cboSourceNo);
    type(add, S("cboRate"), S("14"));
    type(add, S("cboCategory"), S("C"));
    leave(add->cboCategory);
    type(add, S("txtAssets"), S("Lorry"));
    QLineEdit* purchase = add->txtAmount;
    testing_support::checkAmountInputs(purchase, S("Purchase Amount"), 2, *boxes,
                                       [purchase] { purchase->setText(S("0.00")); });
    testing_support::typeDate(add->DTPDate, S("15032008"));
    testing_support::typeInto(purchase, S("12,34"));
    add->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("Purchase Amount: \"12,34\" is not an amount")));
    EXPECT_EQ(mainDb().scalar(S("SELECT COUNT(*) FROM CA_ADDITION")).toInt(), 0);

    testing_support::typeInto(purchase, S("RM 25,000.50"));
    EXPECT_EQ(add->txtQC->text(), S("25,000.50"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(column("CA_ADDITION", "CA_ADD_AMOUNT", "CA_ADD_KEY"), QStringList{S("25,000.50")});
    EXPECT_EQ(column("CA_ADDITION", "CA_ADD_QC", "CA_ADD_KEY"), QStringList{S("25,000.50")});
    EXPECT_EQ(column("CA_TWDV_AA", "CA_TWDV_AA", "CA_TWDV_AA_KEY"), QStringList{S("3,500.07")});
    add->close();
    processEvents();
}

// At the window's first size a rate's column shows a seven-figure cost whole, in the list as it is
// stored and in the strip as its rounded total, where it showed "1,234,..." before.
TEST_F(AdditionWindows, ServerSpeedARateColumnShowsASevenFigureCostWholeAtTheFirstSize)
{
    mainDb().insertWithNewKey(S("CA_ADDITION"), S("CA_ADD_KEY"),
                              {{S("CA_ADD_REF_NO"), S("1001")},
                               {S("CA_ADD_PREFIX"), S("SG")},
                               {S("CA_ADD_YA"), S("2008")},
                               {S("CA_ADD_RATE"), 20.0},
                               {S("CA_ADD_SOURCENO"), S("1-1")},
                               {S("CA_ADD_ASSET"), S("Crane")},
                               {S("CA_ADD_AMOUNT"), S("1,234,567.00")},
                               {S("CA_ADD_QC"), S("1,234,567.00")},
                               {S("CA_ADD_CURR_AMT"), S("1,234,567.00")}});
    auto* list = openItem<frmCapitalAllowancesAddition>(kAdditionModule, "ADDITION");
    ASSERT_NE(list, nullptr);
    list->optAll->setChecked(true);
    list->cmdSearch_Click();
    list->finishTotals();
    processEvents();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    ASSERT_EQ(list->lstView2->topLevelItemCount(), 1);
    // The width a column's texts need.
    const auto needs = [](QAbstractItemView* view, int column) { return view->sizeHintForColumn(column); };
    int rated = 0;
    for (int c = 9; c < list->lstView->columnCount(); ++c) {
        if (list->lstView->headerItem()->text(c) != S("20%"))
            continue;
        ++rated;
        EXPECT_EQ(list->lstView->topLevelItem(0)->text(c), S("1,234,567.00"));
        EXPECT_GE(list->lstView->header()->sectionSize(c), needs(list->lstView, c));
        const int total = c - 9 + 1;
        EXPECT_EQ(list->lstView2->topLevelItem(0)->text(total), S("1,234,567"));
        EXPECT_GE(list->lstView2->header()->sectionSize(total), needs(list->lstView2, total));
    }
    EXPECT_EQ(rated, 1);
    list->close();
    processEvents();
}

TEST_F(AdditionWindows, SearchMessages)
{
    auto* list = openItem<frmCapitalAllowancesAddition>(kAdditionModule, "ADDITION");
    ASSERT_NE(list, nullptr);
    list->optAll->setChecked(true);
    list->cmdSearch_Click();
    EXPECT_TRUE(boxes->sawText(S("No record in the database !")));
    list->cmdEdit_Click();
    EXPECT_TRUE(boxes->sawText(S("No record is listed !")));
    list->close();
    processEvents();
}

TEST_F(AdditionWindows, RecalculationSetsTheCurrentAmounts)
{
    const qint64 key = mainDb().insertWithNewKey(S("CA_OPENING"), S("CA_OPN_KEY"),
                                                 {{S("CA_OPN_REF_NO"), S("1001")},
                                                  {S("CA_OPN_YA"), S("2008")},
                                                  {S("CA_OPN_RATE"), 20.0},
                                                  {S("CA_OPN_SOURCENO"), S("1-1")},
                                                  {S("CA_OPN_QC_BAL"), S("1,000.00")},
                                                  {S("CA_OPN_CURR_AMT"), S("1.00")}});
    mainDb().insertWithNewKey(S("CA_DISPOSAL"), S("CA_DISP_KEY"),
                              {{S("CA_DISP_REF_NO"), S("1001")},
                               {S("CA_DISP_QC"), S("300.00")},
                               {S("CA_OPN_ADD_KEY"), key},
                               {S("CA_OPN_ADD_TBL"), S("OPN")}});
    gCurRefNo = S("1001");
    auto* w = openItem<frmCARecalculate>(kRecalculateModule, "RECALCULATE");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), S("ReCalculate Capital Allowances"));
    EXPECT_EQ(w->lblPrefix->text(), S("SG"));
    w->cmdRecalculate_Click();
    EXPECT_TRUE(boxes->sawText(S("Source No. expected !")));
    type(w, S("cboSourceNo"), S("1-1"));
    w->cmdRecalculate_Click();
    EXPECT_TRUE(boxes->sawText(S("Capital Allowances recalculated !")));
    EXPECT_EQ(column("CA_OPENING", "CA_OPN_CURR_AMT", "CA_OPN_KEY"), QStringList{S("700.00")});
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_TRUE(w->cmdRecalculate->isEnabled());
    w->close();
    processEvents();
}

// A taxpayer whose assets brought forward have all been disposed of: the list shows them, and
// the export says why it writes nothing rather than that there is no record.
TEST_F(AdditionWindows, AnExportOfBalancesWhoseAssetsAreAllDisposedOfSaysSo)
{
    addLorryBroughtForward("0.00");
    auto* list = openItem<frmCapitalAllowancesOpening>(213, "OPENING");
    ASSERT_NE(list, nullptr);
    list->cmdIE_Click();
    auto* ie = forms::loaded<frmIECAOpening>();
    ASSERT_NE(ie, nullptr);
    ie->optExport_Click();
    type(ie, S("cboRefNo"), S("1001"));
    ie->cmdExport_Click();
    EXPECT_TRUE(boxes->sawText(S("No Record Found: the assets of the opening balances have all been disposed of, "
                                 "and disposed assets are left out of the export.")));
    EXPECT_TRUE(dialogs->requests.empty());  // no workbook asked for
    ie->close();
    list->close();
    processEvents();
}

TEST_F(AdditionWindows, BalancesExportedToAWorkbookAndImportedBack)
{
    addLorryBroughtForward("10,000.00");
    QTemporaryDir dir;
    const QString path = dir.filePath(S("lorry"));
    auto* list = openItem<frmCapitalAllowancesOpening>(213, "OPENING");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->cmdIE->isEnabled());
    list->cmdIE_Click();
    auto* ie = forms::loaded<frmIECAOpening>();
    ASSERT_NE(ie, nullptr);
    EXPECT_EQ(ie->windowTitle(), S("Import / Export Capital Allowances Opening"));
    EXPECT_TRUE(ie->optImport->isChecked());
    EXPECT_FALSE(ie->cmdExport->isEnabled());

    ie->optExport_Click();
    ie->cmdExport_Click();
    EXPECT_TRUE(boxes->sawText(S("Please select Reference No")));
    type(ie, S("cboRefNo"), S("1001"));
    EXPECT_EQ(ie->lblPrefix->text(), S("SG"));
    // The workbook opens in the spreadsheet program only when the user asks for it.
    EXPECT_FALSE(ie->chkOpenWorkbook->isChecked());
    dialogs->answers.push_back(path);
    ie->cmdExport_Click();
    EXPECT_EQ(ie->statusText(), S("Export completed"));
    EXPECT_TRUE(starter->calls.empty());
    ie->chkOpenWorkbook->setChecked(true);
    // The name chosen again is the workbook written just now, once ".xlsx" is added: it is
    // replaced only when the user agrees.
    dialogs->answers.push_back(path);
    boxes->queue(msgbox::vbYes);
    ie->cmdExport_Click();
    EXPECT_TRUE(boxes->sawText(path + S(".xlsx already exists.\nDo you want to replace it?")));
    ASSERT_FALSE(starter->calls.empty());
    EXPECT_EQ(starter->calls.back().target, path + S(".xlsx"));

    // The user changes the written-down value in the spreadsheet program and imports it again.
    workbook::Workbook wb = workbook::Workbook::open(path + S(".xlsx"));
    EXPECT_EQ(wb.read(1, 2, 1), S("1"));
    wb.unprotect(1, S("quartzmellow"));
    wb.write(1, 2, 14, S("5,500.00"));
    wb.save();
    ie->optImport_Click();
    dialogs->answers.push_back(path + S(".xlsx"));
    ie->cmdBrowse_Click();
    ie->cmdImport_Click();
    EXPECT_EQ(ie->statusText(), S("Import Completed"));
    EXPECT_EQ(column("CA_OPENING", "CA_OPN_TWDV_BAL", "CA_OPN_KEY"), QStringList{S("5,500.00")});
    EXPECT_EQ(workbook::Workbook::open(path + S(".xlsx")).read(1, 2, 15), S("Imported - End Of Import"));
    EXPECT_EQ(starter->calls.size(), 2u);  // the import's workbook opened too: the tick is on
    ie->close();
    processEvents();

    // The tick is remembered for the next time the window opens; a header that is not the
    // layout's is named, and the workbook is left as it was.
    list->cmdIE_Click();
    ie = forms::loaded<frmIECAOpening>();
    ASSERT_NE(ie, nullptr);
    EXPECT_TRUE(ie->chkOpenWorkbook->isChecked());
    workbook::Workbook other;
    other.write(1, 1, 1, S("Employer"));
    other.saveAs(path + S("-other.xlsx"));
    ie->txtFilePath->setText(path + S("-other.xlsx"));
    ie->cmdImport_Click();
    EXPECT_EQ(ie->statusText(), S("No Data Imported"));
    EXPECT_TRUE(
        boxes->sawText(S("This is not an opening-balance workbook: cell B1 of the header row should read "
                         "\"OG/SG\" but reads \"\".\rNo data was imported.")));
    EXPECT_EQ(starter->calls.size(), 2u);
    ie->close();
    list->close();
    processEvents();
}
