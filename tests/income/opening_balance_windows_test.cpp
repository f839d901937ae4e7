// The opening-balance and partnership income windows as the staff use them: each list from its
// menu item, a record entered (line by line through the line dialogs for an opening balance),
// saved, listed, edited and deleted.

#include "TestText.h"
#include "AmountInput.h"
#include "TaxpayerUiTest.h"

#include "income/common/TaxpayerYearHeader.h"
#include "income/opening_balance/frmOpeningBalance.h"
#include "income/opening_balance/frmOpeningBalanceEntry.h"
#include "income/opening_balance/frmOpeningBalanceSchedule.h"
#include "income/partnership/frmPartnershipIncome.h"
#include "income/partnership/frmPartnershipIncomeEntry.h"
#include "platform/amount.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MenuWindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace taxpayer_ui;

namespace {

class OpeningBalanceWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerOpeningBalanceWindows();
        registerPartnershipIncomeWindows();
        addTaxpayer(S("1001"), S(""), S(""), S("Aminah"), S("SG"));
        mainDb().insertRow(
            S("BUSINESS_SOURCE"),
            {{S("BC_KEY"), S("1001")}, {S("BC_YA"), S("2010")}, {S("BC_COMPANY"), S("1")}, {S("BC_SOURCENO"), 1}});
        mainDb().insertRow(S("TAXP_PARTNERSHIP"), {{S("PS_KEY"), S("1001")},
                                                   {S("PS_PREFIX"), S("SG")},
                                                   {S("PS_YA"), S("2010")},
                                                   {S("PS_SOURCENO"), 2},
                                                   {S("PS_FILE_NO2"), S("123")},
                                                   {S("PS_FILE_NO3"), S("45")},
                                                   {S("PS_TYPE"), S("Trading")},
                                                   {S("PS_COM_REG_NO"), S("REG-2")},
                                                   {S("PS_COM_NAME"), S("Kedai Maju")}});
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

    // Adds one line through the add dialog of list n.
    void addLine(OpeningBalanceWindow* w, int n, const char* source, const char* amount)
    {
        w->cmdAdd_Click(n);
        auto* d = forms::loaded<frmOpeningBalanceScheduleAdd>();
        ASSERT_NE(d, nullptr);
        d->cboSourceNo->setCurrentIndex(d->cboSourceNo->findText(S(source)));
        d->cboSourceNo_Click();
        d->txtAmount->setText(S(amount));
        d->cmdSave_Click();
        // A line that was not added is typing the user is asked about on closing: not kept.
        if (IsFormDirty(d))
            boxes->queue(msgbox::vbNo);
        d->close();
        processEvents();
    }
};

}  // namespace

TEST_F(OpeningBalanceWindows, AnOpeningBalanceEnteredEditedAndDeletedFromTheMenu)
{
    auto* list = openList<frmOpeningBalance>("frmOpeningBalance", 111);
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOpeningBalanceAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(w->txtName->text(), S("Aminah"));

    // List 6 (business losses) offers the company codes; a source already listed is refused.
    addLine(w, 6, "1", "1,000.00");
    w->cmdAdd_Click(6);
    auto* d = forms::loaded<frmOpeningBalanceScheduleAdd>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), S("Business Loss - Add"));
    EXPECT_FALSE(d->txtRegNo->isVisibleTo(d));
    d->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Amount expected !")));
    d->txtAmount->setText(S("5.00"));
    d->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Source No. expected !")));
    d->cboSourceNo->setCurrentIndex(0);
    d->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Entry already exists for Company Code 1 !")));
    boxes->queue(msgbox::vbNo);  // the refused line is not kept
    d->close();
    processEvents();
    EXPECT_TRUE(w->isEnabled());

    // A partnership loss shows the firm's registration number beside its source.
    addLine(w, 7, "2", "300.00");
    ASSERT_EQ(w->list(7)->topLevelItemCount(), 1);
    EXPECT_EQ(rowsOf(w->list(7))[0], (QStringList{S("1"), S("2"), S("REG-2"), S("300.00")}));

    // Equity that does not tally with the balance sheet is asked about; No adds nothing.
    mainDb().insertRow(S("BALANCE_SHEET"), {{S("BS_KEY"), 1},
                                            {S("BS_REF_NO"), S("1001")},
                                            {S("BS_YA"), S("2010")},
                                            {S("BS_SOURCENO"), S("1-1")},
                                            {S("BS_BROUGHT_FORWARD"), S("700.00")}});
    boxes->queue(msgbox::vbNo);
    addLine(w, 3, "1-1", "-500.00");
    EXPECT_TRUE(
        boxes->sawText(S("Equity b/f does not tally with existing Ref. No. and Y/A in Balance Sheet !\rAre "
                         "you sure you want to save this record ?")));
    EXPECT_EQ(w->list(3)->topLevelItemCount(), 0);
    boxes->queue(msgbox::vbYes);
    addLine(w, 3, "1-1", "-500.00");
    EXPECT_EQ(w->list(3)->topLevelItemCount(), 1);

    // Saved without a computation of the year: said so, and none is created.
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(count(S("TAX_COMPUTATION"), S("1 = 1"), {}), 0);
    // The lines counted are the record's own, by its key.
    const QVariant record = stored(S("OPENING_BALANCE"), S("OB_KEY"), S("OB_REF_NO = ? AND OB_YA = ?"), {S("1001"), S("2010")});
    ASSERT_FALSE(record.isNull());
    EXPECT_EQ(count(S("OPENING_BALANCE_DE"), S("OB_KEY = ?"), {record}), 3);
    EXPECT_EQ(w->list(6)->topLevelItemCount(), 0);  // cleared for the next one
    // The same taxpayer and year again: the choice is refused, naming the opening balance.
    w->header->cboYA->setEditText(S("2010"));
    w->header->cboRefNo->setEditText(S("1001"));
    w->header->cboRefNo_Click();
    w->header->cboYA_Click();
    EXPECT_TRUE(boxes->sawText(S("Opening balance already exists for the selected Y/A .")) ||
                boxes->sawText(S("Opening balance already exists for the selected Reference No")));
    boxes->queue(msgbox::vbNo);
    w->close();
    processEvents();
    EXPECT_TRUE(list->isEnabled());

    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(6), S("1,000.00"));
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(7), S("-500.00"));
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(12), S("300.00"));

    // Edit: a line deleted and the lines saved again; the window closes.
    list->cmdEdit_Click();
    auto* e = forms::loaded<frmOpeningBalanceEdit>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtRefNo->text(), S("1001"));
    EXPECT_EQ(rowsOf(e->list(7))[0], (QStringList{S("1"), S("2"), S("REG-2"), S("300.00")}));
    boxes->queue(msgbox::vbYes);
    e->cmdDelete_Click(7);
    EXPECT_EQ(e->list(7)->topLevelItemCount(), 0);
    e->cmdSave_Click();
    processEvents();
    EXPECT_EQ(forms::loaded<frmOpeningBalanceEdit>(), nullptr);
    EXPECT_EQ(count(S("OPENING_BALANCE_DE"), S("OB_KEY = ?"), {record}), 2);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(12), S("0.00"));

    // A balance sheet of the year uses it: refused before the question.
    const size_t before = boxes->shown.size();
    list->cmdDelete_Click();
    ASSERT_EQ(boxes->shown.size(), before + 1);
    EXPECT_TRUE(boxes->shown.back().text.startsWith(S("Record cannot be deleted !")));
    mainDb().execute(S("DELETE FROM BALANCE_SHEET"));
    boxes->queue(msgbox::vbYes);
    list->cmdDelete_Click();
    EXPECT_EQ(count(S("OPENING_BALANCE"), S("1 = 1"), {}), 0);
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);

    // A search by file number without a text asks for a file number.
    list->optFileNo->setChecked(true);
    list->txtSearch->clear();
    mainDb().insertRow(S("OPENING_BALANCE"), {{S("OB_KEY"), 5}, {S("OB_REF_NO"), S("1001")}, {S("OB_YA"), S("2011")}});
    list->cmdSearch_Click();
    EXPECT_TRUE(boxes->sawText(S("File No. expected !")));
    list->close();
    processEvents();
}

// ClerkThird: an amount typed without sen ("38,800") shows in the one format of the amounts beside
// it, "38,800.00", in the window's list as in its total and the list of opening balances, and is
// kept as typed.
TEST_F(OpeningBalanceWindows, ClerkThirdALinesAmountShowsInTheListsOneFormat)
{
    auto* list = openList<frmOpeningBalance>("frmOpeningBalance", 111);
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOpeningBalanceAdd>();
    ASSERT_NE(w, nullptr);
    w->SSTab1->setCurrentIndex(5);
    addLine(w, 5, "2", "38,800");
    ASSERT_EQ(w->list(5)->topLevelItemCount(), 1);
    EXPECT_EQ(rowsOf(w->list(5))[0], (QStringList{S("1"), S("2"), S("38,800.00")}));
    EXPECT_EQ(w->txtReinvestmentP->text(), S("38,800.00"));
    w->cmdSave_Click();
    EXPECT_EQ(stored(S("OPENING_BALANCE_DE"), S("OBD_AMOUNT"), S("OBD_ID = ?"), {4}).toString(), S("38,800"));
    w->close();
    processEvents();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(9), S("38,800.00"));
    list->close();
    processEvents();
}

// The reinvestment allowance a partner brings forward from a partnership source, entered on the
// tab "RA (Partnership)": the total beside the list is the line entered, when it is added and
// when the stored record is opened again, and the line reaches his computation.
//   YA 2010, partnership source 2: adjusted income 100,000 (statutory income 100,000); Schedule
//   7A allowance brought forward 80,000, of which the clerk claims 70,000 in his partnership
//   income, the most the law allows (70 % of the statutory income of the source: ITA 1967 Sch. 7A
//   para 8, as the Income Tax (Amendment) Act 2003 restricts it): statutory income from the
//   partnership 30,000, 10,000 carried forward.
TEST_F(OpeningBalanceWindows, AReinvestmentAllowanceBroughtForwardShownAsStoredAndComputed)
{
    auto* list = openList<frmOpeningBalance>("frmOpeningBalance", 111);
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmOpeningBalanceAdd>();
    ASSERT_NE(w, nullptr);
    w->SSTab1->setCurrentIndex(5);
    EXPECT_EQ(w->SSTab1->tabText(5), S("RA (Partnership)"));
    EXPECT_EQ(w->txtReinvestmentP->text(), S("0.00"));
    addLine(w, 5, "2", "80,000.00");
    ASSERT_EQ(w->list(5)->topLevelItemCount(), 1);
    EXPECT_EQ(rowsOf(w->list(5))[0], (QStringList{S("1"), S("2"), S("80,000.00")}));
    EXPECT_EQ(w->txtReinvestmentP->text(), S("80,000.00"));
    EXPECT_EQ(w->txtReinvestmentB->text(), S("0.00"));
    w->cmdSave_Click();
    EXPECT_EQ(stored(S("OPENING_BALANCE_DE"), S("OBD_AMOUNT"), S("OBD_ID = ?"), {4}).toString(), S("80,000.00"));
    EXPECT_EQ(w->txtReinvestmentP->text(), S("0.00"));  // cleared for the next one
    w->close();
    processEvents();

    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(9), S("80,000.00"));
    list->cmdEdit_Click();
    auto* e = forms::loaded<frmOpeningBalanceEdit>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(rowsOf(e->list(5))[0], (QStringList{S("1"), S("2"), S("80,000.00")}));
    EXPECT_EQ(e->txtReinvestmentP->text(), S("80,000.00"));
    e->close();
    list->close();
    processEvents();

    auto* income = openList<frmPartnershipIncome>("frmPartnershipIncome", 301);
    ASSERT_NE(income, nullptr);
    income->cmdAdd_Click();
    auto* p = forms::loaded<frmPartnershipIncomeAdd>();
    ASSERT_NE(p, nullptr);
    p->cboSourceNo->addItem(S("2"));
    p->cboSourceNo->setCurrentIndex(0);
    Q_EMIT p->cboSourceNo->activated(0);
    p->txtAdjBusinessIncome->setText(S("100000"));
    p->txtAllowance7A->setText(S("70000"));
    p->cmdSave_Click();
    ASSERT_TRUE(boxes->sawText(S("Record Saved !")));
    p->close();
    income->close();
    processEvents();

    const auto partnership = [&](const char* column) {
        return amount::formatWhole(
            amount::parse(stored(S("INCOME_PARTNERSHIP"), S(column), S("PS_SOURCE = ?"), {2}).toString()));
    };
    EXPECT_EQ(partnership("PS_P7A_BF"), S("80,000"));
    EXPECT_EQ(partnership("PS_SCH_7A"), S("70,000"));
    EXPECT_EQ(partnership("PS_P7A_CF"), S("10,000"));
    EXPECT_EQ(
        stored(S("TAX_COMPUTATION"), S("TC_PARTNERSHIP"), S("TC_REF_NO = ? AND TC_YA = ?"), {S("1001"), S("2010")})
            .toString(),
        S("30,000"));
}

// Every input of an office in a partner's adjusted income, typed key by key and pasted: taken
// as the amount written (in whole ringgit) or refused by the row's caption. Typed and saved
// without leaving the box, it reaches the share and the computation: with balancing charges of
// 200, a statutory income of 5,200 from the partnership.
TEST_F(OpeningBalanceWindows, AmountInputOfAPartnershipShareReachesTheComputation)
{
    auto* list = openList<frmPartnershipIncome>("frmPartnershipIncome", 301);
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmPartnershipIncomeAdd>();
    ASSERT_NE(w, nullptr);
    w->cboSourceNo->addItem(S("2"));
    w->cboSourceNo->setCurrentIndex(0);
    Q_EMIT w->cboSourceNo->activated(0);
    QLineEdit* income = w->txtAdjBusinessIncome;
    testing_support::checkAmountInputs(income, S("A.1 Adjusted Business Income (Partnership)"), 0, *boxes,
                                       [income] { income->setText(S("0")); });
    testing_support::checkRefusedTextLeavesTheFigures(w, income, S("5,000"), S("12,34"), *boxes);
    w->txtBalancingCharges->setText(S("200"));
    testing_support::typeInto(income, S("1e9"));
    w->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("\"1e9\" is not an amount")));
    EXPECT_EQ(count(S("INCOME_PARTNERSHIP"), S("1 = 1"), {}), 0);
    testing_support::typeInto(income, S("RM 5,000.00"));
    EXPECT_EQ(w->txtTotal->text(), S("5,200"));
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(stored(S("INCOME_PARTNERSHIP"), S("PS_TOTAL"), S("PS_SOURCE = ?"), {2}).toString(), S("5,200"));
    EXPECT_EQ(
        stored(S("TAX_COMPUTATION"), S("TC_PARTNERSHIP"), S("TC_REF_NO = ? AND TC_YA = ?"), {S("1001"), S("2010")})
            .toString(),
        S("5,200"));
    w->close();
    processEvents();
}

TEST_F(OpeningBalanceWindows, APartnershipShareEnteredAndEditedFromTheMenu)
{
    auto* list = openList<frmPartnershipIncome>("frmPartnershipIncome", 301);
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* w = forms::loaded<frmPartnershipIncomeAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtName->text(), S("Aminah"));
    w->cboSourceNo->addItem(S("2"));
    w->cboSourceNo->setCurrentIndex(0);
    Q_EMIT w->cboSourceNo->activated(0);
    EXPECT_EQ(w->txtPReg->text(), S("REG-2"));
    EXPECT_EQ(w->txtPFileNo1->text(), S("123-45"));
    w->txtAdjBusinessIncome->setText(S("5000"));
    w->txtBalancingCharges->setText(S("200"));
    EXPECT_EQ(w->txtTotal->text(), S("5,200"));
    EXPECT_EQ(w->txtStatutoryIncomeClaimAllowance->text(), S("5,200"));
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(count(S("INCOME_PARTNERSHIP"), S("PS_SOURCE = ?"), {2}), 1);
    // The save created the computation of the year and worked it out.
    EXPECT_EQ(count(S("TAX_COMPUTATION"), S("TC_REF_NO = ? AND TC_YA = ?"), {S("1001"), S("2010")}), 1);
    w->close();
    processEvents();

    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(9), S("D123-45"));
    list->cmdEdit_Click();
    auto* e = forms::loaded<frmPartnershipIncomeEdit>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtPName->text(), S("Kedai Maju"));
    e->txtAdjBusinessIncome->setText(S("1000"));
    EXPECT_EQ(e->txtTotal->text(), S("1,200"));
    e->cmdSave_Click();
    processEvents();
    EXPECT_EQ(forms::loaded<frmPartnershipIncomeEdit>(), nullptr);
    EXPECT_EQ(stored(S("INCOME_PARTNERSHIP"), S("PS_TOTAL"), S("PS_SOURCE = ?"), {2}).toString(), S("1,200"));

    boxes->queue(msgbox::vbYes);
    list->cmdDelete_Click();
    EXPECT_EQ(count(S("INCOME_PARTNERSHIP"), S("1 = 1"), {}), 0);
    list->close();
    processEvents();
}
