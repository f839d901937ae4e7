// The adjusted-income windows on a set-up program folder: list, add and edit modes, the item
// dialogs, the view of the account lines, and what reaches the tax computation.

#include "AmountInput.h"
#include "StoreAnswers.h"
#include "TaxpayerUiTest.h"
#include "TypeKeys.h"
#include "profit_loss_seed.h"

#include "app/frmMainMenu.h"
#include "computation/ComputationContext.h"
#include "income/adjusted/AdjustedIncomeWindow.h"
#include "income/adjusted/AdjustedIncomeWindows.h"
#include "income/adjusted/adjusted_store.h"
#include "income/adjusted/frmAdjustedIncome.h"
#include "income/adjusted/frmAdjustedIncomeFurtherDeduct.h"
#include "income/adjusted/frmAdjustedIncomeView.h"
#include "platform/db/record_version.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmOther.h"
#include "shell/dialogs/mduFinderB.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <tuple>

using adjusted::Box;
using namespace taxpayer_ui;

namespace {

const QString kYA = QStringLiteral("2010");
const int kModule = 212;

class AdjustedIncomeWindowsTest : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerAdjustedIncomeWindows();
        openedAs(kModule);
        // A100 has an account with a main business and another source; A1001 has one too.
        addTaxpayer(QStringLiteral("A100"), QString(), QString(), QStringLiteral("Siti Aminah"));
        addTaxpayer(QStringLiteral("A1001"), QString(), QString(), QStringLiteral("Other Person"));
        for (int n = 1; n <= 2; ++n)
            pl_seed::addBusinessSource(mainDb(), kYA, QStringLiteral("A100"), QStringLiteral("1"), n);
        pl_seed::addAccount(mainDb(), kYA, QStringLiteral("A100"), QStringLiteral("1"), QStringLiteral("1-1"),
                            {{1, "1-1", "50,000"},
                             {12, "1-1", "8,000"},
                             {26, "1-1", "2,000", "No"},
                             {22, "1-1", "700", "No"},
                             {1, "1-2", "10,000"},
                             {38, "1-2", "150", "No"},
                             {48, "1-2", "1,200"}});
        pl_seed::addBusinessSource(mainDb(), kYA, QStringLiteral("A1001"), QStringLiteral("1"), 1);
        pl_seed::addAccount(mainDb(), kYA, QStringLiteral("A1001"), QStringLiteral("1"), QStringLiteral("1-1"),
                            {{1, "1-1", "1,000"}});
        mainDb().insertRow(QStringLiteral("CLAIM"), {{QStringLiteral("CL_CODE"), QStringLiteral("A12")},
                                                     {QStringLiteral("CL_DESC"), QStringLiteral("Training")},
                                                     {QStringLiteral("CL_ACTIVATE"), QStringLiteral("Yes")}});
        mainDb().insertRow(QStringLiteral("CLAIM"), {{QStringLiteral("CL_CODE"), QStringLiteral("B7")},
                                                     {QStringLiteral("CL_DESC"), QStringLiteral("Export")},
                                                     {QStringLiteral("CL_ACTIVATE"), QStringLiteral("No")}});
        gCurYA = kYA;
        gCurRefNo = QStringLiteral("A100");
    }

    frmAdjustedIncome* openList()
    {
        auto* list = forms::form<frmAdjustedIncome>();
        list->Form_Load(mainWindow);
        return list;
    }

    // The add window with the working year and taxpayer accepted and a source taken up.
    frmAdjustedIncomeAdd* addFor(frmAdjustedIncome* list, const QString& source)
    {
        list->cmdAdd_Click();
        auto* add = forms::loaded<frmAdjustedIncomeAdd>();
        EXPECT_NE(add, nullptr);
        if (!add)
            return nullptr;
        add->cboYA_LostFocus();
        add->cboRefNo_LostFocus();
        add->cboSourceNo->setEditText(source);
        add->cboSourceNo_Click();
        return add;
    }

    // Adds further deductions through the list dialog and its line dialog, then closes both.
    void addFurtherDeductions(AdjustedIncomeWindow* w, const std::vector<std::pair<QString, QString>>& lines)
    {
        w->ItemButton_Click(QStringLiteral("7"));
        auto* fd = forms::loaded<frmAdjustedIncomeFurtherDeduct>();
        ASSERT_NE(fd, nullptr);
        EXPECT_FALSE(w->isEnabled());
        fd->cmdAdd_Click();
        auto* line = forms::loaded<frmAdjustedIncomeFurtherDeductAdd>();
        ASSERT_NE(line, nullptr);
        for (const auto& [code, amount] : lines) {
            line->cboClaim->setEditText(code);
            type(line, QStringLiteral("txtDesc"), QStringLiteral("Deduction ") + code);
            type(line, QStringLiteral("txtAmount"), amount);
            line->cmdSave_Click();
        }
        line->close();
        fd->close();
        processEvents();
    }

    QString figure(AdjustedIncomeWindow* w, Box b) { return w->box(b)->text(); }
    QString business()
    {
        return stored(QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TC_BUSINESS"),
                      QStringLiteral("TC_REF_NO = 'A100'"), {})
            .toString();
    }
};

TEST_F(AdjustedIncomeWindowsTest, DeriveItemiseSaveListAndEditReachTheComputation)
{
    frmAdjustedIncome* list = openList();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    frmAdjustedIncomeAdd* add = addFor(list, QStringLiteral("1-2"));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(textOf(add, QStringLiteral("txtName")), QStringLiteral("Siti Aminah"));
    EXPECT_EQ(textOf(add, QStringLiteral("txtSource")), QStringLiteral("46100 - Trading"));
    EXPECT_EQ(add->lblSourceNo[0]->text(), QStringLiteral("( Source 1-2 )"));
    // The other source's share: 10,000 + 1,200 - 150.
    EXPECT_EQ(figure(add, Box::BalProfit), QStringLiteral("11,050"));
    EXPECT_EQ(figure(add, Box::TotNonBs), QStringLiteral("1,200"));
    EXPECT_EQ(figure(add, Box::NonAllowExpCharges), QStringLiteral("150"));
    EXPECT_EQ(figure(add, Box::AdIn), QStringLiteral("10,000"));

    addFurtherDeductions(
        add, {{QStringLiteral("A12"), QStringLiteral("100.40")}, {QStringLiteral("B7"), QStringLiteral("200.40")}});
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(figure(add, Box::FurtherDeduct), QStringLiteral("301"));
    EXPECT_EQ(figure(add, Box::AdIn), QStringLiteral("9,699"));
    EXPECT_EQ(rowsOf(add->lvOtherFD).size(), 2u);
    EXPECT_EQ(rowsOf(add->lvOtherFD)[1][3], QStringLiteral("Export"));  // an inactive code typed in full

    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(business(), QStringLiteral("9,699"));
    // The further deductions counted are the record's own, by its key.
    const QVariant record = stored(QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("ADJ_KEY"),
                                   QStringLiteral("ADJ_REF_NO = ? AND ADJ_YA = ? AND ADJ_BUSINESS = ?"),
                                   {QStringLiteral("A100"), kYA, QStringLiteral("1-2")});
    ASSERT_FALSE(record.isNull());
    EXPECT_EQ(count(QStringLiteral("INCOME_ADJ_FURTHER"), QStringLiteral("ADJ_KEY = ?"), {record}), 2);
    // Ready for the next record; the list shows the new one.
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QString());
    EXPECT_EQ(figure(add, Box::AdIn), QStringLiteral("0"));
    EXPECT_EQ(list->lstView->topLevelItemCount(), 1);
    add->close();
    processEvents();
    EXPECT_TRUE(list->isEnabled());

    // Edit: an other adjustment through the itemised-amount dialog.
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmAdjustedIncomeEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(textOf(edit, QStringLiteral("txtSourceNo")), QStringLiteral("1-2"));
    EXPECT_EQ(figure(edit, Box::FurtherDeduct), QStringLiteral("301"));
    edit->ItemButton_Click(QStringLiteral("8"));
    auto* items = forms::loaded<frmOther>();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->windowTitle(), QStringLiteral("Other Adjustment"));
    items->cmdAdd_Click();
    auto* itemLine = forms::loaded<frmOtherAdd>();
    ASSERT_NE(itemLine, nullptr);
    type(itemLine, QStringLiteral("txtDesc"), QStringLiteral("Private use"));
    type(itemLine, QStringLiteral("txtAmount"), QStringLiteral("1,000"));
    itemLine->cmdSave_Click();
    itemLine->close();
    items->close();
    processEvents();
    EXPECT_EQ(figure(edit, Box::OtherAdj), QStringLiteral("1,000.00"));
    EXPECT_EQ(figure(edit, Box::AdIn), QStringLiteral("10,699"));
    edit->cmdSave_Click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Updated !")));
    EXPECT_EQ(forms::loaded<frmAdjustedIncomeEdit>(), nullptr);
    EXPECT_EQ(business(), QStringLiteral("10,699"));
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(32), QStringLiteral("10,699"));
    EXPECT_EQ(count(QStringLiteral("INCOME_ADJ_DETAILS"), QStringLiteral("ADJD_ID = '8'"), {}), 1);

    // Print: the income report dialog, for the adjusted income of the selected row.
    list->cmdPrint_Click();
    QWidget* report = forms::loadedForms().isEmpty() ? nullptr : forms::loadedForms().last();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Report : Adjusted Income"));
    EXPECT_FALSE(list->isEnabled());
    report->close();
    processEvents();

    // Delete: after the question, with its lines, and the computation follows.
    boxes->queue(msgbox::vbYes);
    list->cmdDelete_Click();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    EXPECT_EQ(count(QStringLiteral("INCOME_ADJ_FURTHER"), QStringLiteral("1 = 1"), {}), 0);
    EXPECT_EQ(business(), QStringLiteral("0"));
}

TEST_F(AdjustedIncomeWindowsTest, AStaleSaveStoresNothingAndOffersTheStoredRecord)
{
    computation::ComputationContext ctx(mainDb());
    adjusted::AdjustedIncomeRecord r =
        adjusted::NewAdjustedIncome(mainDb(), QStringLiteral("A100"), kYA, QStringLiteral("1-2"));
    r.key = StoredOrThrow(adjusted::SaveNewAdjustedIncome(ctx, r));
    auto* edit = frmAdjustedIncomeEdit::Open(mainWindow, QString::number(kModule), r.key);
    ASSERT_NE(edit, nullptr);
    // Another window stores an other adjustment of the record meanwhile.
    adjusted::AdjustedIncomeRecord elsewhere = *adjusted::LoadAdjustedIncome(mainDb(), r.key);
    elsewhere.setAdjustments(QStringLiteral("8"), {{QStringLiteral("8"), QStringLiteral("1"),
                                                    QStringLiteral("Private use"), QStringLiteral("300.00")}});
    StoredOrThrow(adjusted::SaveAdjustedIncome(ctx, elsewhere));
    const db::RecordVersion storedElsewhere = adjusted::AdjustedIncomeVersion(mainDb(), r.key);
    edit->box(Box::BalProfit)->setText(QStringLiteral("12,000"));

    // No keeps the entry in the window; nothing was stored.
    boxes->queue(msgbox::vbNo);
    edit->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, QStringLiteral("This record was changed at another workstation")));
    EXPECT_FALSE(boxes->sawText(QStringLiteral("Record Updated !")));
    ASSERT_EQ(forms::loaded<frmAdjustedIncomeEdit>(), edit);
    EXPECT_EQ(figure(edit, Box::BalProfit), QStringLiteral("12,000"));
    EXPECT_EQ(adjusted::AdjustedIncomeVersion(mainDb(), r.key), storedElsewhere);

    // Yes shows the stored record, which then saves.
    boxes->queue(msgbox::vbYes);
    edit->cmdSave_Click();
    ASSERT_EQ(forms::loaded<frmAdjustedIncomeEdit>(), edit);
    EXPECT_EQ(figure(edit, Box::OtherAdj), QStringLiteral("300.00"));
    EXPECT_EQ(figure(edit, Box::BalProfit), QStringLiteral("11,050"));
    EXPECT_EQ(adjusted::AdjustedIncomeVersion(mainDb(), r.key), storedElsewhere);
    addFurtherDeductions(edit, {{QStringLiteral("A12"), QStringLiteral("50")}});
    edit->cmdSave_Click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Updated !")));
    EXPECT_EQ(forms::loaded<frmAdjustedIncomeEdit>(), nullptr);
    EXPECT_EQ(count(QStringLiteral("INCOME_ADJ_DETAILS"), QStringLiteral("ADJD_ID = '8'"), {}), 1);
    EXPECT_EQ(count(QStringLiteral("INCOME_ADJ_FURTHER"), QStringLiteral("1 = 1"), {}), 1);
}

TEST_F(AdjustedIncomeWindowsTest, TotalsAreNeverTyped)
{
    frmAdjustedIncome* list = openList();
    frmAdjustedIncomeAdd* add = addFor(list, QStringLiteral("1-1"));
    ASSERT_NE(add, nullptr);
    for (int i = 0; i < adjusted::kBoxCount; ++i) {
        const Box b = static_cast<Box>(i);
        EXPECT_EQ(add->box(b)->isReadOnly(), !adjusted::IsTypeable(b)) << adjusted::BoxName(b).toStdString();
    }
    // The balance may be overtyped; the totals follow, and an emptied box is 0 at once.
    EXPECT_EQ(figure(add, Box::BalProfit), QStringLiteral("50,350"));
    EXPECT_EQ(figure(add, Box::OtherSourceIncome), QStringLiteral("11,050"));
    add->box(Box::BalProfit)->setText(QStringLiteral("41,000"));
    EXPECT_EQ(figure(add, Box::TotBsIncome), QStringLiteral("29,950"));
    add->box(Box::BalProfit)->setText(QString());
    EXPECT_EQ(figure(add, Box::BalProfit), QStringLiteral("0"));
    EXPECT_EQ(figure(add, Box::TotBsLoss), QStringLiteral("11,050"));  // the other source taken out
    // Only the loss takes a sign, and no box an exponent: a paste stays as pasted, the totals
    // follow only an amount the box takes, and leaving the box refuses the rest by its caption.
    for (const auto& [b, pasted, taken] :
         {std::tuple{Box::BalProfit, "-500", false}, std::tuple{Box::BalProfit, "1e308", false},
          std::tuple{Box::BalLoss, "1e308", false}, std::tuple{Box::BalLoss, "-500", true}}) {
        SCOPED_TRACE(pasted);
        QLineEdit* box = add->box(b);
        const QString before = box->text();
        const QString total = figure(add, Box::TotBsLoss);
        boxes->shown.clear();
        testing_support::pasteInto(box, QString::fromLatin1(pasted));
        EXPECT_EQ(box->text(), QString::fromLatin1(pasted));
        if (!taken) {
            EXPECT_EQ(figure(add, Box::TotBsLoss), total);
        }
        testing_support::leaveBox(box);
        EXPECT_EQ(boxes->shown.size(), taken ? 0u : 1u);
        if (!taken)
            box->setText(before);
    }
}

// Every input of an office in the balance of the account, typed key by key and pasted: taken as
// the amount written (in whole ringgit) or refused by the row's caption. Typed and saved without
// leaving the box, a balance with sen is refused and nothing is stored; a balance of whole ringgit
// reaches the computation: the adjusted income is the balance less the non-business income
// (1,200) plus the expenses not allowed (150).
TEST_F(AdjustedIncomeWindowsTest, AmountInputOfTheBalanceReachesTheComputation)
{
    frmAdjustedIncome* list = openList();
    frmAdjustedIncomeAdd* add = addFor(list, QStringLiteral("1-2"));
    ASSERT_NE(add, nullptr);
    QLineEdit* balance = add->box(Box::BalProfit);
    testing_support::checkAmountInputs(balance, QStringLiteral("A. Balance in Profit and Loss Account"), 0, *boxes,
                                       [balance] { balance->setText(QStringLiteral("11,050")); });
    testing_support::checkRefusedTextLeavesTheFigures(add, balance, QStringLiteral("5,000"), QStringLiteral("12,34"),
                                                      *boxes);
    balance->setText(QStringLiteral("11,050"));
    EXPECT_EQ(figure(add, Box::AdIn), QStringLiteral("10,000"));

    testing_support::typeInto(balance, QStringLiteral("5,00"));
    add->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, QStringLiteral("\"5,00\" is not an amount")));
    EXPECT_EQ(count(QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("1 = 1"), {}), 0);

    const QString businessBefore = business();
    boxes->shown.clear();
    testing_support::typeInto(balance, QStringLiteral("RM 25,000.50"));
    add->cmdSave_Click();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown[0].text.startsWith(
        QStringLiteral("A. Balance in Profit and Loss Account takes whole ringgit: \"RM 25,000.50\"")))
        << boxes->shown[0].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("1 = 1"), {}), 0);
    EXPECT_EQ(business(), businessBefore);

    testing_support::typeInto(balance, QStringLiteral("RM 25,000.00"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(business(), QStringLiteral("23,950"));
    add->close();
    processEvents();
}

TEST_F(AdjustedIncomeWindowsTest, OnlyAnExactReferenceNumberSelectsATaxpayer)
{
    gCurRefNo.clear();
    frmAdjustedIncome* list = openList();
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmAdjustedIncomeAdd>();
    ASSERT_NE(add, nullptr);
    add->cboYA_LostFocus();

    struct Case {
        const char* typed;
        const char* message;  // nullptr: accepted
        const char* after;
    };
    // A1001 has an account; A100 has one too, A10 is nobody. Deleting A100's account, its
    // number must not be completed to A1001's.
    mainDb().execute(QStringLiteral("UPDATE PROFIT_LOSS_ACCOUNT SET PL_YA = '2011' WHERE PL_REF_NO = 'A100'"));
    const Case cases[] = {
        {"A10", "Reference No not found !", ""},
        {"A100", "Profit & Loss Account not found\nfor the selected year!", ""},
        {" A1001 ", nullptr, "A1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes->shown.clear();
        add->cboRefNo->setEditText(QLatin1String(c.typed));
        add->cboRefNo_LostFocus();
        if (c.message)
            EXPECT_TRUE(boxes->sawTextBeginning(QLatin1String(c.message)));
        else
            EXPECT_TRUE(boxes->shown.empty());
        EXPECT_EQ(add->cboRefNo->currentText(), QLatin1String(c.after));
    }
    EXPECT_EQ(textOf(add, QStringLiteral("txtName")), QStringLiteral("Other Person"));

    // A year no account begins with says what was looked for and where an account is entered.
    boxes->shown.clear();
    add->cboYA->setEditText(QStringLiteral("19"));
    add->cboYA_LostFocus();
    EXPECT_EQ(boxes->texts(),
              std::vector<QString>{QStringLiteral(
                  "Profit & Loss Account does not exist\nfor the selected year !\n\nNo profit and loss account is "
                  "on file for a year of assessment beginning with \"19\".\nAn account is entered first in \"B.2   "
                  "Profit & Loss Account\" (Management Account): Add; its adjusted income is worked out from it.")});
}

TEST_F(AdjustedIncomeWindowsTest, ChoosingTheSource)
{
    frmAdjustedIncome* list = openList();
    frmAdjustedIncomeAdd* add = addFor(list, QStringLiteral("1-1"));
    ASSERT_NE(add, nullptr);
    // An item button needs the source; the question comes before the window is cleared.
    add->ItemButton_Click(QStringLiteral("1"));
    ASSERT_NE(forms::loaded<frmOther>(), nullptr);
    forms::loaded<frmOther>()->close();
    processEvents();
    EXPECT_TRUE(add->ItemsEntered);
    boxes->queue(msgbox::vbNo);
    add->cboRefNo->setEditText(QStringLiteral("A1001"));
    add->cboRefNo_LostFocus();
    EXPECT_EQ(add->cboRefNo->currentText(), QStringLiteral("A100"));
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QStringLiteral("1-1"));

    // A source that has a record already is refused; one that is not registered too.
    add->cmdSave_Click();
    add->cboSourceNo->setEditText(QStringLiteral("1-1"));
    add->cboSourceNo_Click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Source already exists for selected\nReference No. and Year !")));
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QString());
    add->cboSourceNo->setEditText(QStringLiteral("9-9"));
    add->cboSourceNo_LostFocus();
    EXPECT_TRUE(boxes->sawTextBeginning(QStringLiteral("Record not found !")));
    add->ItemButton_Click(QStringLiteral("5"));
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Source No. expected !")));
    EXPECT_EQ(forms::loaded<frmOther>(), nullptr);
}

TEST_F(AdjustedIncomeWindowsTest, RightsFollowTheRowAndTheSave)
{
    // Without the Edit right for 2010, a 2010 row cannot be edited nor its record saved.
    for (const char* year : {"2009", "2010"}) {
        pl_seed::addAccount(mainDb(), QLatin1String(year), QStringLiteral("A100"), QStringLiteral("2"),
                            QStringLiteral("2-1"), {{1, "2-1", "100"}});
        pl_seed::addBusinessSource(mainDb(), QLatin1String(year), QStringLiteral("A100"), QStringLiteral("2"), 1);
        const adjusted::AdjustedIncomeRecord r =
            adjusted::NewAdjustedIncome(mainDb(), QStringLiteral("A100"), QLatin1String(year), QStringLiteral("2-1"));
        computation::ComputationContext ctx(mainDb());
        StoredOrThrow(adjusted::SaveNewAdjustedIncome(ctx, r));
    }
    frmAdjustedIncome* list = openList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 2);
    frmAdjustedIncomeEdit* edit = nullptr;
    {
        // Opened while allowed, refused by the time it saves.
        list->lstView->setCurrentItem(list->lstView->topLevelItem(1));
        list->cmdEdit_Click();
        edit = forms::loaded<frmAdjustedIncomeEdit>();
        ASSERT_NE(edit, nullptr);
    }
    deny({QStringLiteral("Y"), QVariant(), kYA, QString(), {{3, QStringLiteral("x")}, {4, QStringLiteral("x")}}});
    edit->box(Box::BalProfit)->setText(QStringLiteral("500"));
    edit->cmdSave_Click();
    // The refusal names the right that refuses it.
    EXPECT_TRUE(
        boxes->sawText(QStringLiteral("You have no right to access to this module !\r\rNot allowed: your "
                                      "rights in Y/A 2010 do not allow Edit.")))
        << boxes->texts().back().toStdString();
    EXPECT_EQ(
        stored(QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("ADJ_PNL_BAL"), QStringLiteral("ADJ_YA = '2010'"), {})
            .toString(),
        QStringLiteral("100"));
    boxes->queue(msgbox::vbNo);  // do not save the change
    edit->close();
    processEvents();

    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    EXPECT_TRUE(list->cmdEdit->isEnabled());
    EXPECT_TRUE(list->cmdDelete->isEnabled());
    list->lstView->setCurrentItem(list->lstView->topLevelItem(1));
    EXPECT_FALSE(list->cmdEdit->isEnabled());
    EXPECT_FALSE(list->cmdDelete->isEnabled());
    boxes->shown.clear();
    list->cmdDelete_Click();  // refused before the question
    EXPECT_TRUE(
        boxes->sawText(QStringLiteral("You have no right to access to this module !\r\rNot allowed: your "
                                      "rights in Y/A 2010 do not allow Delete.")))
        << boxes->texts().back().toStdString();
    EXPECT_EQ(count(QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("1 = 1"), {}), 2);
}

TEST_F(AdjustedIncomeWindowsTest, TheSearchSaysWhatItCannotFindAndShowsWhatItFinds)
{
    frmAdjustedIncome* list = openList();
    list->optAll->setChecked(true);
    list->cmdSearch_Click();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("No record in the database  !"));
    EXPECT_EQ(boxes->shown.back().title, QStringLiteral("Caution"));

    computation::ComputationContext ctx(mainDb());
    for (const auto& [ref, source] : {std::pair{"A100", "1-1"}, std::pair{"A100", "1-2"}, std::pair{"A1001", "1-1"}})
        StoredOrThrow(adjusted::SaveNewAdjustedIncome(
            ctx, adjusted::NewAdjustedIncome(mainDb(), QLatin1String(ref), kYA, QLatin1String(source))));
    list->optAll->setChecked(true);
    list->cmdSearch_Click();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 3);

    struct Case {
        QRadioButton* option;
        const char* text;
        const char* message;  // null: no box, the rows found listed
        int rows;             // listed afterwards
    } cases[] = {
        {list->optRefNo, "", "Reference No. expected !", 3},
        {list->optFileNo, " ", "File No expected !", 3},
        {list->optYA, "", "Year of Assessment expected !", 3},
        {list->optRefNo, "B9", "Record not found  !", 3},
        {list->optRefNo, "A1001", nullptr, 1},
        {list->optYA, "2010", nullptr, 3},
        {list->optRefNo, "A100", nullptr, 3},  // A100 and A1001 both begin so
        {list->optAll, "B9", nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.option->objectName().toStdString());
        c.option->setChecked(true);
        list->txtSearch->setText(QLatin1String(c.text));
        const size_t before = boxes->shown.size();
        list->cmdSearch_Click();
        if (c.message) {
            ASSERT_EQ(boxes->shown.size(), before + 1);
            EXPECT_TRUE(boxes->shown.back().text.startsWith(QLatin1String(c.message)))
                << boxes->shown.back().text.toStdString();
            EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Exclamation);
        } else {
            EXPECT_EQ(boxes->shown.size(), before);
        }
        EXPECT_EQ(list->lstView->topLevelItemCount(), c.rows);
    }
}

TEST_F(AdjustedIncomeWindowsTest, ViewsShowTheLinesOfTheirKind)
{
    frmAdjustedIncome* list = openList();
    frmAdjustedIncomeAdd* add = addFor(list, QStringLiteral("1-1"));
    ASSERT_NE(add, nullptr);
    const std::pair<int, QStringList> cases[] = {{0, {"22"}}, {1, {}}, {2, {"26"}}};
    for (const auto& [index, types] : cases) {
        add->cmdViewPL_Click(index);
        auto* view = forms::loaded<frmAdjustedIncomeView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), frmAdjustedIncomeView::ViewModeOf(index));
        QStringList shown;
        for (const QStringList& row : rowsOf(view->lvView))
            shown << row[0];
        EXPECT_EQ(shown, types) << index;
        EXPECT_FALSE(add->isEnabled());
        view->close();
        processEvents();
        EXPECT_TRUE(add->isEnabled());
    }
}

TEST_F(AdjustedIncomeWindowsTest, FurtherDeductionLines)
{
    std::vector<adjusted::FurtherDeduction> result;
    auto* caller = new QWidget;
    caller->setObjectName(QStringLiteral("caller"));
    frmAdjustedIncomeFurtherDeduct* fd = frmAdjustedIncomeFurtherDeduct::Open(
        caller, QStringLiteral("Further Deductions"),
        {{"1", "A12", "Training", "One", "10.00"},
         {"2", "A12", "Training", "Two", "20.00"},
         {"3", "A12", "Training", "Three", "30.00"}},
        [&result](const std::vector<adjusted::FurtherDeduction>& lines) { result = lines; });
    // Deleting the second renumbers; the next line added is the third.
    fd->lstView->setCurrentItem(fd->lstView->topLevelItem(1));
    boxes->queue(msgbox::vbYes);
    fd->cmdDelete_Click();
    fd->cmdAdd_Click();
    auto* line = forms::loaded<frmAdjustedIncomeFurtherDeductAdd>();
    ASSERT_NE(line, nullptr);
    struct Check {
        const char* code;
        const char* desc;
        const char* amount;
        const char* message;
    };
    const Check checks[] = {
        {"", "x", "1.00", "Claim Code expected !"},          {"A12", "", "1.00", "Description expected !"},
        {"A12", "x", "1.2.3", "\"1.2.3\" is not an amount"}, {"A12", "x", "0.00", "Invalid Amount value !"},
        {"ZZ", "x", "5.00", "Invalid Claim Code !"},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.message);
        boxes->shown.clear();
        line->cboClaim->setEditText(QLatin1String(c.code));
        type(line, QStringLiteral("txtDesc"), QLatin1String(c.desc));
        type(line, QStringLiteral("txtAmount"), QLatin1String(c.amount));
        line->cmdSave_Click();
        ASSERT_FALSE(boxes->shown.empty());
        EXPECT_TRUE(boxes->shown.back().text.contains(QLatin1String(c.message)))
            << boxes->shown.back().text.toStdString();
    }
    // A typed beginning is completed on leaving the box; the toolbar keeps a code as typed.
    line->cboClaim->setEditText(QStringLiteral("a1"));
    line->cboClaim_LostFocus();
    EXPECT_EQ(line->cboClaim->currentText(), QStringLiteral("A12"));
    EXPECT_EQ(line->txtClaim->text(), QStringLiteral("Training"));
    line->Toolbar3_ButtonClick(QStringLiteral("Neither"));
    EXPECT_EQ(line->cboClaim->currentText(), QStringLiteral("A12"));
    type(line, QStringLiteral("txtDesc"), QStringLiteral("Four"));
    type(line, QStringLiteral("txtAmount"), QStringLiteral("1234.5"));
    line->txtAmount_LostFocus();
    EXPECT_EQ(line->txtAmount->text(), QStringLiteral("1,234.50"));
    line->cmdSave_Click();
    line->close();
    processEvents();
    fd->close();
    processEvents();
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[1].deduction, QStringLiteral("Three"));
    EXPECT_EQ(result[1].number, QStringLiteral("2"));
    EXPECT_EQ(result[2].number, QStringLiteral("3"));
    EXPECT_EQ(adjusted::FurtherDeductionTotalText(result), QStringLiteral("1,275"));
    delete caller;
}

}  // namespace
