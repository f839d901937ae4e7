// The disposal windows as the staff use them: the list from its own menu item, the entry window
// with the asset picker (the asset's figures, its written-down value and the balancing amount
// worked out while typing), the save, the amendment and the delete.

#include "TestText.h"
#include "AmountInput.h"
#include "TaxpayerUiTest.h"

#include "StoreAnswers.h"
#include "capital_allowances/addition_store.h"
#include "capital_allowances/disposal_store.h"
#include "capital_allowances/frmCapitalAllowancesDisposal.h"
#include "capital_allowances/opening_store.h"
#include "computation/ComputationContext.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MenuWindows.h"
#include "shell/Progress.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace taxpayer_ui;
using namespace capital_allowances;

namespace {

constexpr int kDisposalModule = 216;

// The progress dialog's captions as they were shown, and whether it is open.
struct ProgressRecorder : progress::Provider {
    void show(const QString& caption) override
    {
        captions << caption;
        open = true;
    }
    void setValue(double v) override { value_ = v; }
    double value() const override { return value_; }
    void close() override { open = false; }
    QStringList captions;
    bool open = false;
    double value_ = 0;
};

void leave(QWidget* w)
{
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &left);
}

class DisposalWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerCapitalAllowanceDisposalWindows();
        addTaxpayer(S("1001"), S(""), S(""), S("Aminah"), S("SG"));
        mainDb().insertRow(S("CA_CATEGORY"), {{S("CA_CODE"), S("C1")}, {S("CA_CATEGORY"), S("Machinery")}});
        mainDb().insertRow(S("BUSINESS_SOURCE"), {{S("BC_KEY"), S("1001")},
                                                  {S("BC_YA"), S("2011")},
                                                  {S("BC_COMPANY"), S("1")},
                                                  {S("BC_SOURCENO"), 1},
                                                  {S("BC_CODE"), S("B01")},
                                                  {S("BC_TYPE"), S("Trading")}});
        Addition a;
        a.prefix = S("SG");
        a.refNo = S("1001");
        a.ya = S("2011");
        a.sourceNo = S("1-1");
        a.rate = S("20");
        a.iaRate = S("20");
        a.assets = S("Lorry");
        a.purchaseDate = QDate(2011, 3, 1);
        a.amount = a.qualifyingCost = S("10,000.00");
        a.category = S("C1");
        computation::ComputationContext ctx(mainDb());
        StoredOrThrow(AddAddition(ctx, a, nullptr));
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
};

}  // namespace

// Every input of an office in the proceeds of a disposal, typed key by key and pasted: taken as
// the amount written (with two decimals) or refused by the row's caption. The balancing amount
// follows only what is an amount and, when the box refuses a text, goes back to what the box held
// before. Half of the lorry goes (its value left 3,000.00) for 4,000.00, not within two years:
// a balancing charge of 1,000.00, stored with the proceeds typed and saved without leaving the box.
TEST_F(DisposalWindows, AmountInputOfTheProceedsReachesTheBalancingCharge)
{
    gCurRefNo = S("1001");
    gCurYA = S("2012");
    openedAs(kDisposalModule);
    const menu::ComponentWindowFactory f = menu::findComponentWindow(S("CapitalAllowanceForm"), S("DISPOSAL"));
    ASSERT_TRUE(f);
    auto* list = static_cast<frmCapitalAllowancesDisposal*>(f({}));
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesDisposalAdd>();
    ASSERT_NE(add, nullptr);
    auto* picker = forms::loaded<frmCAItemDisposal>();
    ASSERT_NE(picker, nullptr);
    picker->cmdSelect_Click();
    processEvents();
    type(add, S("txtQC"), S("5000"));
    leave(add->txtQC);
    type(add, S("txtAmount"), S("5000"));
    add->DTPDateDisposal->setDate(QDate(2012, 6, 30));
    add->optWithin2Years[1]->click();
    ASSERT_EQ(add->txtTWDV->text(), S("3,000.00"));

    QLineEdit* proceeds = add->txtProceeds;
    testing_support::checkAmountInputs(proceeds, S("Proceeds"), 2, *boxes,
                                       [proceeds] { proceeds->setText(S("0.00")); });
    testing_support::typeInto(proceeds, S("3,500"));
    leave(proceeds);
    EXPECT_EQ(add->txtBalancing->text(), S("500.00"));
    testing_support::typeInto(proceeds, S("1,2"));
    leave(proceeds);
    EXPECT_TRUE(sawTextContaining(*boxes, S("Proceeds: \"1,2\" is not an amount")));
    EXPECT_EQ(add->txtBalancing->text(), S("500.00"));

    testing_support::typeInto(proceeds, S("RM 4,000.00"));
    EXPECT_EQ(add->txtBalancing->text(), S("1,000.00"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(column("CA_DISPOSAL", "CA_DISP_PROCEEDS", "CA_DISP_KEY"), QStringList{S("4,000.00")});
    EXPECT_EQ(column("CA_DISPOSAL", "CA_DISP_BALANCE", "CA_DISP_KEY"), QStringList{S("1,000.00")});
    add->close();
    processEvents();
}

TEST_F(DisposalWindows, ADisposalPickedEnteredListedAmendedAndDeleted)
{
    gCurRefNo = S("1001");
    gCurYA = S("2012");
    openedAs(kDisposalModule);
    const menu::ComponentWindowFactory f = menu::findComponentWindow(S("CapitalAllowanceForm"), S("DISPOSAL"));
    ASSERT_TRUE(f);
    auto* list = static_cast<frmCapitalAllowancesDisposal*>(f({}));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Capital Allowances - Disposal"));
    // The last column holds balancing charges and, with their minus sign, allowances, and says
    // so; every caption of the list and of its totals stands whole, in its lines, and the list's
    // columns fit a window on a screen 1024 pixels wide.
    forms::ShowMenuForm(list);
    processEvents();
    auto caption = [](QTreeWidget* view, int column) {
        return view->headerItem()->text(column).split(QLatin1Char('\n')).join(QLatin1Char(' '));
    };
    EXPECT_EQ(caption(list->lstView, 6), S("Bought In Y/E"));
    EXPECT_EQ(caption(list->lstView, 9), S("Qualifying Cost"));
    EXPECT_EQ(caption(list->lstView, 12), S("Balancing Charges / Allowances"));
    EXPECT_EQ(caption(list->lstView2, 4), S("Balancing Charges / Allowances"));
    for (QTreeWidget* view : {list->lstView, list->lstView2}) {
        QHeaderView* header = view->header();
        const int last = view->columnCount() - 1;
        EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), view->viewport()->width())
            << view->objectName().toStdString();
        for (int c = 0; c <= last; ++c)
            for (const QString& line : view->headerItem()->text(c).split(QLatin1Char('\n')))
                EXPECT_LE(header->fontMetrics().horizontalAdvance(line), header->sectionSize(c)) << line.toStdString();
    }

    // Add with a current taxpayer: the picker offers the addition.
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesDisposalAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(list->isEnabled());
    auto* picker = forms::loaded<frmCAItemDisposal>();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(add->isEnabled());
    ASSERT_EQ(picker->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(picker->lstView->topLevelItem(0)->text(0), S("ADD"));
    EXPECT_EQ(picker->lstView->topLevelItem(0)->text(6), S("10,000.00"));
    auto progressShown = std::make_shared<ProgressRecorder>();
    progress::install(progressShown);
    picker->cmdSelect_Click();
    processEvents();
    progress::install(nullptr);
    EXPECT_EQ(progressShown->captions, QStringList{S("Calculating TWDV")});
    EXPECT_FALSE(progressShown->open);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(add->cboBYA->currentText(), S("2011"));
    EXPECT_EQ(add->txtIARate->text(), S("20"));
    EXPECT_EQ(add->txtBusiness->text(), S("B01-Trading"));
    EXPECT_EQ(add->txtCategoryDesc->text(), S("Machinery"));
    EXPECT_EQ(add->DTPDatePurchase->date(), QDate(2011, 3, 1));
    EXPECT_EQ(add->txtQC->text(), S("10,000.00"));
    // 2011 took 2,000 initial and 2,000 annual allowance: 6,000 is left in 2012.
    EXPECT_EQ(add->txtTWDV->text(), S("6,000.00"));

    // Half of it goes: the rest, the share of the value and the balancing amount follow.
    type(add, S("txtQC"), S("5000"));
    EXPECT_EQ(add->txtRQC->text(), S("5,000.00"));
    leave(add->txtQC);
    EXPECT_EQ(add->txtQC->text(), S("5,000.00"));
    EXPECT_EQ(add->txtTWDV->text(), S("3,000.00"));
    type(add, S("txtAmount"), S("5000"));
    type(add, S("txtProceeds"), S("4000"));
    EXPECT_EQ(add->txtBalancing->text(), S("1,000.00"));
    // Sold within two years of the purchase: the charge is all the allowances given.
    add->DTPDateDisposal->setDate(QDate(2012, 6, 30));
    EXPECT_TRUE(add->optWithin2Years[0]->isChecked());
    EXPECT_EQ(add->txtBalancing->text(), S("2,000.00"));
    // A sale dated before the purchase is refused.
    add->DTPDateDisposal->setDate(QDate(2011, 1, 31));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Date of Disposal cannot be earlier than Date of Purchase !")));
    EXPECT_TRUE(column("CA_DISPOSAL", "CA_DISP_KEY", "CA_DISP_KEY").isEmpty());

    // A sale dated after the basis period of YA 2012 (the box starts at today's date) is asked
    // about, and No stores nothing.
    add->DTPDateDisposal->setDate(QDate(2013, 1, 2));
    boxes->queue(msgbox::vbNo);
    add->cmdSave_Click();
    EXPECT_TRUE(
        boxes->sawText(S("Date of Disposal 02 Jan 2013 lies outside the basis period of the year of "
                         "assessment 2012 (accounts closing in 2012: 01 Jan 2011 to 31 Dec 2012).\r\n"
                         "Save it all the same ?")));
    EXPECT_TRUE(column("CA_DISPOSAL", "CA_DISP_KEY", "CA_DISP_KEY").isEmpty());

    add->DTPDateDisposal->setDate(QDate(2012, 6, 30));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(column("CA_DISPOSAL", "CA_DISP_BALANCE", "CA_DISP_KEY"), QStringList{S("2,000.00")});
    EXPECT_EQ(column("CA_DISPOSAL", "CA_DISP_WITHIN", "CA_DISP_KEY"), QStringList{S("Yes")});
    EXPECT_EQ(column("CA_DISPOSAL", "CA_DISP_PREFIX", "CA_DISP_KEY"), QStringList{S("SG")});
    EXPECT_EQ(column("CA_ADDITION", "CA_ADD_CURR_AMT", "CA_ADD_KEY"), QStringList{S("5,000.00")});
    EXPECT_EQ(add->txtKey->text(), QString());  // ready for the next disposal
    EXPECT_EQ(add->cboYA->currentText(), S("2012"));
    add->close();
    processEvents();
    EXPECT_TRUE(list->isEnabled());
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(9), S("5,000.00"));
    EXPECT_EQ(list->lstView2->topLevelItem(0)->text(4), S("2,000"));
    // The totals show whole under the strip's taller header.
    processEvents();
    const QRect totals = list->lstView2->visualItemRect(list->lstView2->topLevelItem(0));
    EXPECT_TRUE(list->lstView2->viewport()->rect().contains(totals)) << totals.y() << " " << totals.height();

    // The amendment shows the stored figures and changes the value.
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmCapitalAllowancesDisposalEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), S("Disposal - Edit"));
    EXPECT_EQ(edit->txtRQC->text(), S("5,000.00"));
    EXPECT_EQ(edit->txtBalancing->text(), S("2,000.00"));
    EXPECT_TRUE(edit->optWithin2Years[0]->isChecked());
    type(edit, S("txtTWDV"), S("2500"));
    leave(edit->txtTWDV);
    edit->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Updated !")));
    processEvents();
    EXPECT_EQ(forms::loaded<frmCapitalAllowancesDisposalEdit>(), nullptr);
    EXPECT_EQ(column("CA_TWDV_DISPOSAL", "CA_TWDV_DISP", "CA_TWDV_DISP_KEY"), QStringList{S("2,500.00")});
    EXPECT_EQ(column("CA_DISPOSAL", "CA_DISP_BALANCE", "CA_DISP_KEY"), QStringList{S("2,500.00")});

    boxes->queue(msgbox::vbYes);
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    list->cmdDelete_Click();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    EXPECT_EQ(column("CA_ADDITION", "CA_ADD_CURR_AMT", "CA_ADD_KEY"), QStringList{S("10,000.00")});
    list->close();
    processEvents();
}

TEST_F(DisposalWindows, AStaleAmendmentStoresNothingAndOffersTheStoredDisposal)
{
    computation::ComputationContext ctx(mainDb());
    Disposal d;
    d.prefix = S("SG");
    d.refNo = S("1001");
    d.ya = S("2012");
    d.boughtYa = S("2011");
    d.sourceNo = S("1-1");
    d.rate = S("20");
    d.iaRate = S("20");
    d.assets = S("Lorry");
    d.qualifyingCost = d.amount = S("5,000.00");
    d.proceeds = S("4,000.00");
    d.purchaseDate = QDate(2011, 3, 1);
    d.disposalDate = QDate(2012, 6, 30);
    d.within = Within::Yes;
    d.table = S("ADD");
    d.assetKey = column("CA_ADDITION", "CA_ADD_KEY", "CA_ADD_KEY").value(0).toLongLong();
    d.category = S("C1");
    const qint64 key = StoredOrThrow(RecordDisposal(ctx, d, false, nullptr));
    auto* edit = forms::form<frmCapitalAllowancesDisposalEdit>();
    ASSERT_TRUE(edit->Form_Load(nullptr, key));
    edit->show();
    // Another window stores a note meanwhile.
    Disposal elsewhere = *LoadDisposal(mainDb(), key);
    elsewhere.note = S("Sold to Ali");
    StoredOrThrow(UpdateDisposal(ctx, elsewhere, nullptr));
    type(edit, S("txtAssets"), S("Lorry, half"));

    // No keeps the entry in the window; nothing was stored.
    boxes->queue(msgbox::vbNo);
    edit->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("This record was changed at another workstation")));
    EXPECT_FALSE(boxes->sawText(S("Record Updated !")));
    ASSERT_EQ(forms::loaded<frmCapitalAllowancesDisposalEdit>(), edit);
    EXPECT_EQ(edit->txtAssets->text(), S("Lorry, half"));
    EXPECT_EQ(column("CA_DISPOSAL", "CA_DISP_ASSET", "CA_DISP_KEY"), QStringList{S("Lorry")});

    // Yes shows the stored disposal, which then saves.
    boxes->queue(msgbox::vbYes);
    edit->cmdSave_Click();
    ASSERT_EQ(forms::loaded<frmCapitalAllowancesDisposalEdit>(), edit);
    EXPECT_EQ(edit->txtNote->toPlainText(), S("Sold to Ali"));
    EXPECT_EQ(edit->txtAssets->text(), S("Lorry"));
    type(edit, S("txtAssets"), S("Lorry, half"));
    edit->cmdSave_Click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Record Updated !")));
    EXPECT_EQ(forms::loaded<frmCapitalAllowancesDisposalEdit>(), nullptr);
    EXPECT_EQ(column("CA_DISPOSAL", "CA_DISP_ASSET", "CA_DISP_KEY"), QStringList{S("Lorry, half")});
    EXPECT_EQ(column("CA_DISPOSAL", "CA_DISP_NOTE", "CA_DISP_KEY"), QStringList{S("Sold to Ali")});
}

// An asset brought forward was bought in a year before its business was kept here: picked for a
// disposal of the year, it shows the business as it stands in that year, whether the year is the
// working year the window starts at or is chosen after the asset.
TEST_F(DisposalWindows, APickedAssetShowsItsBusinessOfTheDisposalYear)
{
    OpeningBalance lorry;
    lorry.prefix = S("SG");
    lorry.refNo = S("1001");
    lorry.purchaseYa = S("2008");
    lorry.currentYa = S("2011");
    lorry.sourceNo = S("1-1");
    lorry.rate = S("20");
    lorry.category = S("C1");
    lorry.assets = S("Old lorry");
    lorry.purchaseCost = lorry.qualifyingCost = lorry.remainingQc = S("8,000.00");
    lorry.writtenDownValue = S("4,000.00");
    computation::ComputationContext ctx(mainDb());
    StoredOrThrow(AddOpeningBalance(ctx, lorry, nullptr));
    openedAs(kDisposalModule);

    for (const QString& workingYear : {S("2011"), S("")}) {
        SCOPED_TRACE(workingYear.isEmpty() ? "year chosen after the asset" : "the working year");
        gCurRefNo = S("1001");
        gCurYA = workingYear;
        auto* list = static_cast<frmCapitalAllowancesDisposal*>(
            menu::findComponentWindow(S("CapitalAllowanceForm"), S("DISPOSAL"))({}));
        ASSERT_NE(list, nullptr);
        list->cmdAdd_Click();
        auto* add = forms::loaded<frmCapitalAllowancesDisposalAdd>();
        auto* picker = forms::loaded<frmCAItemDisposal>();
        ASSERT_NE(add, nullptr);
        ASSERT_NE(picker, nullptr);
        for (int row = 0; row < picker->lstView->topLevelItemCount(); ++row)
            if (picker->lstView->topLevelItem(row)->text(0) == S("OPN"))
                picker->lstView->setCurrentItem(picker->lstView->topLevelItem(row));
        picker->cmdSelect_Click();
        processEvents();
        EXPECT_EQ(add->cboBYA->currentText(), S("2008"));
        if (workingYear.isEmpty()) {
            // No source of the year bought: nothing to show until the year is chosen.
            EXPECT_EQ(add->txtBusiness->text(), QString());
            add->cboYA->setCurrentText(S("2011"));
            leave(add->cboYA);
            processEvents();
        }
        EXPECT_EQ(add->txtBusiness->text(), S("B01-Trading"));
        boxes->queue(msgbox::vbNo);
        add->close();
        list->close();
        processEvents();
    }
}

// ClerkThird: the year of the disposal typed key by key after the asset was picked, and Return
// pressed in its box, moves on to the next box as Return does elsewhere: the "Item to Dispose"
// picker does not open again, and the asset picked stays in the window.
TEST_F(DisposalWindows, ClerkThirdReturnInTheYearBoxMovesOnWithoutReopeningThePicker)
{
    gCurRefNo = S("1001");
    gCurYA = S("");
    openedAs(kDisposalModule);
    auto* list = static_cast<frmCapitalAllowancesDisposal*>(
        menu::findComponentWindow(S("CapitalAllowanceForm"), S("DISPOSAL"))({}));
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmCapitalAllowancesDisposalAdd>();
    ASSERT_NE(add, nullptr);
    auto* picker = forms::loaded<frmCAItemDisposal>();
    ASSERT_NE(picker, nullptr);
    picker->cmdSelect_Click();
    processEvents();
    ASSERT_EQ(forms::loaded<frmCAItemDisposal>(), nullptr);
    ASSERT_EQ(add->txtAssets->text(), S("Lorry"));

    add->activateWindow();
    add->cboYA->setFocus();
    processEvents();
    const auto press = [](int key, const QString& text) {
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &up);
        processEvents();
    };
    for (const QChar c : S("2012"))
        press(Qt::Key_0 + c.digitValue(), QString(c));
    EXPECT_EQ(add->cboYA->currentText(), S("2012"));
    press(Qt::Key_Return, S("\r"));
    processEvents();
    auto* reopened = forms::loaded<frmCAItemDisposal>();
    EXPECT_TRUE(reopened == nullptr || !reopened->isVisible());
    EXPECT_EQ(add->cboYA->currentText(), S("2012"));
    EXPECT_EQ(add->txtAssets->text(), S("Lorry"));
    EXPECT_NE(QApplication::focusWidget(), add->cboYA);
    EXPECT_NE(QApplication::focusWidget(), add->cboRefNo);
    boxes->queue(msgbox::vbNo);
    add->close();
    list->close();
    processEvents();
}
