// The opening-balance windows as the staff use them: the list from its menu item, a balance
// entered in the add window, amended in the edit window and deleted from the list, with the
// pool's allowance stored at each step.

#include "TestText.h"
#include "TaxpayerUiTest.h"
#include "TypeKeys.h"

#include "capital_allowances/frmCapitalAllowancesOpening.h"
#include "reference/code_tables/frmCapitalAllowancesRate.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmFinderB.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

using namespace taxpayer_ui;

namespace {

constexpr int kOpeningModule = 213;

void leave(QWidget* w)
{
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &left);
}

class OpeningWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerCapitalAllowanceWindows();
        openedAs(kOpeningModule);
        addTaxpayer(S("1001"), S(""), S(""), S("Aminah"), S("SG"));
        mainDb().insertRow(S("CA_CATEGORY"), {{S("CA_CODE"), S("C1")}, {S("CA_CATEGORY"), S("Machinery")}});
        mainDb().insertRow(S("BUSINESS_SOURCE"), {{S("BC_KEY"), S("1001")},
                                                  {S("BC_YA"), S("2008")},
                                                  {S("BC_COMPANY"), S("1")},
                                                  {S("BC_SOURCENO"), 1},
                                                  {S("BC_CODE"), S("B01")},
                                                  {S("BC_TYPE"), S("Trading")}});
    }

    frmCapitalAllowancesOpening* openList()
    {
        const menu::ComponentWindowFactory f = menu::findComponentWindow(S("CapitalAllowanceForm"), S("OPENING"));
        EXPECT_TRUE(f);
        return f ? static_cast<frmCapitalAllowancesOpening*>(f({})) : nullptr;
    }

    QString poolAA() { return stored(S("CA_TWDV_AA"), S("CA_TWDV_AA"), S("1 = 1"), {}).toString(); }

    // The taxpayer's business 1-1 in another year as well.
    void addSource(const QString& ya)
    {
        mainDb().insertRow(S("BUSINESS_SOURCE"), {{S("BC_KEY"), S("1001")},
                                                  {S("BC_YA"), ya},
                                                  {S("BC_COMPANY"), S("1")},
                                                  {S("BC_SOURCENO"), 1},
                                                  {S("BC_CODE"), S("B01")},
                                                  {S("BC_TYPE"), S("Trading")}});
    }
};

}  // namespace

TEST_F(OpeningWindows, ABalanceEnteredAmendedAndDeleted)
{
    gCurRefNo = S("1001");
    addSource(S("2009"));
    frmCapitalAllowancesOpening* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Capital Allowances - Opening"));
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);

    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesOpeningAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(add->txtName->text(), S("Aminah"));
    EXPECT_EQ(add->lblPrefix->text(), S("SG"));
    for (const char* empty : {"cboCurrYA", "cboYA", "cboRate", "cboCategory"})
        EXPECT_TRUE(textOf(add, S(empty)).isEmpty()) << empty;

    type(add, S("cboCurrYA"), S("2009"));
    type(add, S("cboYA"), S("2008"));
    type(add, S("cboSourceNo"), S("1-1"));
    leave(add->cboSourceNo);
    EXPECT_EQ(add->txtBusiness->text(), S("B01-Trading"));
    type(add, S("cboRate"), S("20"));
    leave(add->cboRate);
    EXPECT_EQ(add->cboRate->currentText(), S("20"));
    type(add, S("cboRate"), S("7"));
    leave(add->cboRate);
    EXPECT_TRUE(boxes->sawTextBeginning(S("Record not found !")));
    type(add, S("cboRate"), S("20"));
    type(add, S("cboCategory"), S("c"));
    leave(add->cboCategory);
    EXPECT_EQ(add->cboCategory->currentText(), S("C1"));
    EXPECT_EQ(add->txtCategory->text(), S("Machinery"));
    type(add, S("txtPurCost"), S("10000"));
    type(add, S("txtQCBal"), S("1234.5"));
    EXPECT_EQ(add->txtRQC->text(), S("1,234.50"));
    type(add, S("txtQCBal"), S("10000"));
    leave(add->txtQCBal);
    EXPECT_EQ(add->txtQCBal->text(), S("10,000.00"));
    testing_support::typeInto(add->txtTWDVBal, S("1.2.3"));
    leave(add->txtTWDVBal);
    EXPECT_TRUE(sawTextContaining(*boxes, S("\"1.2.3\" is not an amount")));
    EXPECT_EQ(add->txtTWDVBal->text(), S("1.2.3"));
    type(add, S("txtTWDVBal"), S("3,000.00"));

    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(poolAA(), S("2,000.00"));
    EXPECT_EQ(add->txtQCBal->text(), S("0.00"));
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(4), S("2009"));
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(10), S("10,000.00"));
    add->close();  // nothing changed since the save: nothing asked
    processEvents();
    EXPECT_TRUE(list->isEnabled());

    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmCapitalAllowancesOpeningEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), S("Opening - Edit"));
    EXPECT_EQ(edit->txtRefNo->text(), S("1001"));
    EXPECT_EQ(edit->txtRate->text(), S("20"));
    EXPECT_EQ(edit->txtBusiness->text(), S("B01-Trading"));
    type(edit, S("txtTWDVBal"), S("1,500.00"));
    edit->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Updated !")));
    processEvents();
    EXPECT_EQ(forms::loaded<frmCapitalAllowancesOpeningEdit>(), nullptr);
    EXPECT_EQ(poolAA(), S("1,500.00"));

    boxes->queue(msgbox::vbYes);
    list->cmdDelete_Click();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    EXPECT_EQ(count(S("CA_OPENING"), S("1 = 1"), {}), 0);
    list->close();
    processEvents();
}

// An asset bought years before the source was first kept here: the window starts at the working
// year, its source list offers the businesses of that year (not of the purchase year), and the
// business shows as soon as one is chosen.
TEST_F(OpeningWindows, TheSourceListOffersTheBusinessesOfTheCurrentYear)
{
    gCurRefNo = S("1001");
    gCurYA = S("2008");
    frmCapitalAllowancesOpening* list = openList();
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesOpeningAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->cboCurrYA->currentText(), S("2008"));
    type(add, S("cboYA"), S("2005"));
    leave(add->cboYA);
    QFocusEvent entered(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(add->cboSourceNo, &entered);
    ASSERT_EQ(add->cboSourceNo->count(), 1);
    EXPECT_EQ(add->cboSourceNo->itemText(0), S("1-1"));
    add->cboSourceNo->setCurrentIndex(0);
    Q_EMIT add->cboSourceNo->activated(0);
    EXPECT_EQ(add->txtBusiness->text(), S("B01-Trading"));
    EXPECT_FALSE(boxes->sawTextBeginning(S("Record not found !")));
    boxes->queue(msgbox::vbNo);
    add->close();
    list->close();
    processEvents();
}

// A name longer than its box is read from its beginning, and whole in the box's tool tip.
TEST_F(OpeningWindows, ALongNameShowsFromItsBeginning)
{
    const QString name = S("AHMAD BIN ABDULLAH SUNDRY GOODS TRADER AND GENERAL CONTRACTOR");
    addTaxpayer(S("2002"), S(""), S(""), name, S("SG"));
    gCurRefNo = S("2002");
    frmCapitalAllowancesOpening* list = openList();
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesOpeningAdd>();
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(add->txtName->text(), name);
    EXPECT_EQ(add->txtName->cursorPosition(), 0);
    EXPECT_EQ(add->txtName->toolTip(), name);
    // Shown again, as the reference number's handling does, it still shows its beginning.
    add->txtName->setText(name);
    EXPECT_EQ(add->txtName->cursorPosition(), 0);
    add->close();
    list->close();
    processEvents();
}

TEST_F(OpeningWindows, RefusalsFocusTheirBox)
{
    frmCapitalAllowancesOpening* list = openList();
    ASSERT_NE(list, nullptr);
    list->cmdEdit_Click();
    EXPECT_TRUE(boxes->sawText(S("No record is listed !")));
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesOpeningAdd>();
    ASSERT_NE(add, nullptr);
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Reference No. expected !")));
    type(add, S("cboRefNo"), S("99"));
    leave(add->cboRefNo);
    EXPECT_TRUE(boxes->sawTextBeginning(S("Record not found !")));
    EXPECT_TRUE(add->lblPrefix->text().isEmpty());
    EXPECT_EQ(count(S("CA_OPENING"), S("1 = 1"), {}), 0);
    boxes->queue(msgbox::vbNo);
    add->close();
    list->close();
    processEvents();
}

// The Save button of the add window follows the Add right of the year the save checks, the
// current year, whichever box changed last: it is never enabled for a save that is refused.
TEST_F(OpeningWindows, SaveFollowsTheAddRightOfTheCurrentYear)
{
    deny({S("Y"), kOpeningModule, S("2009"), {}, {{2, S("x")}}});
    frmCapitalAllowancesOpening* list = openList();
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesOpeningAdd>();
    ASSERT_NE(add, nullptr);
    type(add, S("cboCurrYA"), S("2009"));
    EXPECT_FALSE(add->cmdSave->isEnabled());
    type(add, S("cboYA"), S("2008"));
    type(add, S("cboRefNo"), S("1001"));  // a change of taxpayer: still the current year's right
    EXPECT_FALSE(add->cmdSave->isEnabled());
    type(add, S("cboCurrYA"), S("2010"));
    EXPECT_TRUE(add->cmdSave->isEnabled());
    type(add, S("cboRefNo"), S("1001 "));
    EXPECT_TRUE(add->cmdSave->isEnabled());
    boxes->queue(msgbox::vbNo);
    add->close();
    list->close();
    processEvents();
}

// Beside each code box of the entry window stand "New" and "Search": New opens the code's add
// dialog over the window, Search the lookup; a typed code that is not stored is emptied first.
TEST_F(OpeningWindows, CodeBoxesHaveNewAndSearch)
{
    gCurRefNo = S("1001");
    frmCapitalAllowancesOpening* list = openList();
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesOpeningAdd>();
    ASSERT_NE(add, nullptr);
    for (tpui::LookupBar* bar :
         {add->Toolbar1, add->Toolbar2, add->Toolbar3, add->Toolbar4, add->Toolbar5, add->Toolbar6}) {
        ASSERT_NE(bar, nullptr);
        EXPECT_NE(bar->button(S("New")), nullptr) << bar->objectName().toStdString();
        EXPECT_NE(bar->button(S("Search")), nullptr) << bar->objectName().toStdString();
    }
    // The Tab key goes from box to box in the window's order; the toolbars take no focus.
    const auto nextTab = [](QWidget* w) {
        QWidget* n = w->nextInFocusChain();
        while (n != w && (!(n->focusPolicy() & Qt::TabFocus) || w->isAncestorOf(n) || n->focusProxy()))
            n = n->nextInFocusChain();
        return n;
    };
    EXPECT_EQ(nextTab(add->cboRefNo), add->cboCurrYA);
    EXPECT_EQ(nextTab(add->cboCurrYA), add->cboYA);
    EXPECT_EQ(nextTab(add->cboSourceNo), add->cboRate);
    EXPECT_EQ(nextTab(add->cboRate), add->txtAssets);
    EXPECT_EQ(nextTab(add->cboCategory), add->txtHPCode);
    const auto closeFinder = [&](int rows) {
        auto* finder = forms::loaded<frmFinderB>();
        ASSERT_NE(finder, nullptr);
        EXPECT_EQ(finder->lstView->topLevelItemCount(), rows);
        finder->close();
        processEvents();
    };

    // The source needs a taxpayer and a current year; an unknown source is emptied; the lookup
    // lists the taxpayer's sources of the current year.
    add->cboRefNo->setEditText(QString());
    add->Toolbar4->click(S("Search"));
    EXPECT_TRUE(boxes->sawText(S("Reference No. expected !")));
    add->cboRefNo->setEditText(S("1001"));
    add->Toolbar4->click(S("Search"));
    EXPECT_TRUE(boxes->sawText(S("Year expected !")));
    add->cboYA->setEditText(S("2008"));
    add->cboCurrYA->setEditText(S("2008"));
    add->cboSourceNo->setEditText(S("9-9"));
    add->Toolbar4->click(S("Search"));
    EXPECT_TRUE(add->cboSourceNo->currentText().isEmpty());
    closeFinder(1);

    add->cboCategory->setEditText(S("ZZ"));
    add->Toolbar5->click(S("Search"));
    EXPECT_TRUE(add->cboCategory->currentText().isEmpty());
    EXPECT_TRUE(add->txtCategory->text().isEmpty());
    closeFinder(2);  // the shipped category and C1

    add->Toolbar1->click(S("Search"));
    closeFinder(1);

    // "New" beside the rate: the rate typed is not stored, so it goes; the dialog holds the
    // window until it closes.
    add->cboRate->setEditText(S("7"));
    add->Toolbar3->click(S("New"));
    EXPECT_TRUE(add->cboRate->currentText().isEmpty());
    auto* rate = forms::loaded<frmCapitalAllowancesRateAdd>();
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(add->isEnabled());
    rate->close();
    processEvents();
    EXPECT_TRUE(add->isEnabled());
    for (tpui::LookupBar* bar : {add->Toolbar2, add->Toolbar6}) {
        bar->click(S("New"));
        auto* year = forms::loaded<frmYearAssessmentAdd>();
        ASSERT_NE(year, nullptr) << bar->objectName().toStdString();
        year->close();
        processEvents();
    }
    add->cmdSave->setFocus();
    boxes->queue(msgbox::vbNo);
    add->close();
    processEvents();

    // The edit window: the category and the current year only; a current year in which the
    // balance's source does not exist is emptied before the lookup opens.
    mainDb().insertRow(S("CA_OPENING"), {{S("CA_OPN_KEY"), 1},
                                         {S("CA_OPN_REF_NO"), S("1001")},
                                         {S("CA_OPN_YA"), S("2008")},
                                         {S("CA_OPN_CURR_YEAR"), S("2008")},
                                         {S("CA_OPN_RATE"), 20.0},
                                         {S("CA_OPN_SOURCENO"), S("1-1")},
                                         {S("CA_OPN_QC_BAL"), S("1,000.00")}});
    mainDb().insertRow(S("CA_TWDV_BALANCE"), {{S("CA_TWDV_BAL_KEY"), 1}, {S("CA_OPN_KEY"), 1}, {S("CA_ADD_KEY"), 0}});
    list->RefreshCAOpeningList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmCapitalAllowancesOpeningEdit>();
    ASSERT_NE(edit, nullptr);
    for (tpui::LookupBar* absent : {edit->Toolbar1, edit->Toolbar2, edit->Toolbar3, edit->Toolbar4})
        EXPECT_EQ(absent, nullptr);
    ASSERT_NE(edit->Toolbar5, nullptr);
    ASSERT_NE(edit->Toolbar6, nullptr);
    edit->cboCurrYA->setEditText(S("2009"));
    edit->Toolbar6->click(S("Search"));
    EXPECT_TRUE(edit->cboCurrYA->currentText().isEmpty());
    closeFinder(26);
    boxes->queue(msgbox::vbNo);
    edit->close();
    list->close();
    processEvents();
}
