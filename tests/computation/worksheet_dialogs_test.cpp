// The worksheet's dialogs and views as the user meets them: every button and list of the
// worksheet opens its window, and the reliefs, rebates, gifts, statutory income and section
// 132 windows hand what the user enters to the worksheet, whose save stores it.

#include "TestText.h"
#include "statutory_fixture.h"
#include "window_fixture.h"

#include "AmountInput.h"
#include "TypeKeys.h"

#include "computation/windows/frmIncomeCALAdjustedLoss.h"
#include "computation/windows/frmIncomeCALRebateAdd.h"
#include "computation/windows/frmIncomeCALReliefsAdd.h"
#include "computation/windows/frmIncomeCALStatutoryIncome.h"
#include "computation/windows/frmIncomeCALTaxRelief.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "computation/windows/frmRA.h"
#include "computation/engine/statutory_state.h"
#include "shell/dialogs/frmNote.h"
#include "shell/dialogs/frmOther.h"
#include "shell/Questions.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ComboFillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

using namespace statutory_test;

namespace {

QWidget* loadedNamed(const QString& name)
{
    for (QWidget* w : forms::loadedForms())
        if (w->objectName() == name && w->testAttribute(Qt::WA_DeleteOnClose))
            return w;
    return nullptr;
}

// The user types into a box key by key and leaves it.
void type(QLineEdit* box, const QString& text)
{
    testing_support::typeInto(box, text);
    testing_support::leaveBox(box);
}

void closeNow(QWidget* w)
{
    w->close();
    QApplication::processEvents();
}

class WorksheetDialogsTest : public StatutoryTest {
protected:
    void SetUp() override
    {
        StatutoryTest::SetUp();
        if (HasFatalFailure())
            return;
        window_test::StartWindows(*boxes);
    }

    void TearDown() override
    {
        window_test::EndWindows();
        StatutoryTest::TearDown();
    }

    // A resident with employment income, instalments, a business source and a partnership
    // source in YA 2010; returns the computation's key.
    qint64 seed(const QString& ref)
    {
        addProfile(ref);
        addEmployment(S("2010"), ref, S("60,000"));
        addInstalment(S("2010"), ref, S("1,200.00"));
        addBusinessSource(S("2010"), ref, S("1"), 1, S("Trading"));
        addAdjusted(S("2010"), ref, S("1-1"),
                    {{S("ADJ_INCOME_LOSS"), S("20,000")}, {S("ADJ_TOT_BS_IN"), S("20,000")}, {S("ADJ_02"), S("1")}});
        addPartnership(S("2010"), ref, 3, {{S("PS_ADJ_INCOME"), S("8,000")}, {S("PS_TOTAL"), S("8,000")}});
        return update(S("2010"), ref);
    }

    frmIncomeCalculationEdit* open(qint64 key)
    {
        auto* ws = forms::form<frmIncomeCalculationEdit>();
        EXPECT_TRUE(ws->Form_Load(key, nullptr));
        return ws;
    }

    // The reliefs window of the worksheet, the life premium list of the reliefs window and a new
    // line of that list, each as its button opens it (nullptr when it opened none).
    static frmIncomeCALReliefsAdd* openReliefs(frmIncomeCalculationEdit* ws)
    {
        ws->cmdReliefs_Click();
        return forms::loaded<frmIncomeCALReliefsAdd>();
    }
    static frmIncomeCALReliefsHK14Add* openPremiums(frmIncomeCALReliefsAdd* reliefs)
    {
        reliefs->cmdLife_Click();
        return forms::loaded<frmIncomeCALReliefsHK14Add>();
    }
    static frmIncomeCALReliefsHK14DetailsAdd* addPremiumLine(frmIncomeCALReliefsHK14Add* premiums)
    {
        premiums->cmdAdd_Click();
        return forms::loaded<frmIncomeCALReliefsHK14DetailsAdd>();
    }

    bool saidNotAvailable() const
    {
        for (const QString& t : boxes->texts())
            if (t.contains(S("is not available")))
                return true;
        return false;
    }
};

}  // namespace

// Every button and list of the worksheet opens its window (none says it is not available);
// the window keeps the worksheet waiting until it closes.
TEST_F(WorksheetDialogsTest, EveryControlOfTheWorksheetOpensItsWindow)
{
    frmIncomeCalculationEdit* ws = open(seed(S("WD1")));
    ASSERT_TRUE(ws);
    const std::pair<std::function<void()>, const char*> controls[] = {
        {[ws] { ws->cmdReliefs_Click(); }, "frmIncomeCALReliefsAdd"},
        {[ws] { ws->cmdRebate_Click(); }, "frmIncomeCALRebateAdd"},
        {[ws] { ws->cmdDonationGift_Click(); }, "frmIncomeCALGiftAndDonationAdd"},
        {[ws] { ws->cmdSec132_Click(); }, "frmIncomeCALTaxRelief"},
        {[ws] { ws->cmdSec133_Click(); }, "frmIncomeCALTaxRelief"},
        {[ws] { ws->cmdEdit_Click(); }, "frmIncomeCALStatutoryIncome"},
        {[ws] { ws->cmdEditCA_Click(); }, "frmIncomeCALCAComputation"},
        {[ws] { ws->cmdEditCA_PI_Click(); }, "frmIncomeCALCAPartnership"},
        {[ws] { ws->cmdEditEAB_Click(); }, "frmEA"},
        {[ws] { ws->cmdEditEAP_Click(); }, "frmEA"},
        {[ws] { ws->cmdEditRAB_Click(); }, "frmRA"},
        {[ws] { ws->cmdEditRAP_Click(); }, "frmRA"},
        {[ws] { ws->cmdView_Click(0); }, "frmIncomeCALPartnershipIncomeView"},
        {[ws] { ws->cmdView_Click(2); }, "frmIncomeCALDividendIncome"},
        {[ws] { ws->cmdView_Click(4); }, "frmIncomeCALRentalIncome"},
        {[ws] { ws->cmdView_Click(8); }, "frmIncomeCalculationGrossIncome"},
        {[ws] { ws->cmdView_Click(10); }, "frmIncomeCALAdjustedLoss"},
        {[ws] { ws->cmdView_Click(11); }, "frmIncomeCALAdjustedLoss"},
        {[ws] { ws->cmdView_Click(13); }, "frmIncomeCALDividendIncome"},
    };
    for (const auto& [click, window] : controls) {
        SCOPED_TRACE(window);
        click();
        QWidget* w = loadedNamed(QLatin1String(window));
        ASSERT_TRUE(w) << (boxes->shown.empty() ? std::string() : boxes->shown.back().text.toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(ws->isEnabled());
        closeNow(w);
        EXPECT_TRUE(ws->isEnabled());
    }

    // The knowledge worker's view is modal: the button returns when it closes.
    QTimer::singleShot(0, [] {
        if (QWidget* w = loadedNamed(S("frmIncomeCALKnowledgeWorker")))
            w->close();
    });
    ws->cmdView_Click(12);
    EXPECT_FALSE(loadedNamed(S("frmIncomeCALKnowledgeWorker")));

    // A double-click on the business list opens its statutory income.
    auto* list = qobject_cast<QTreeWidget*>(ws->control(S("lstView")));
    ASSERT_GT(list->topLevelItemCount(), 0);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &twice);
    QWidget* statutory = loadedNamed(S("frmIncomeCALStatutoryIncome"));
    ASSERT_TRUE(statutory);
    closeNow(statutory);
    EXPECT_FALSE(saidNotAvailable());
    boxes->queue(msgbox::vbNo);
    ws->close();
}

// The reliefs entered in their windows (a typed line, a child, a premium) reach the worksheet
// only with the reliefs window's save, and the worksheet's save stores them.
// A view of a source that the clerk only looked at changes nothing: closing the worksheet after
// it asks no "Do you want to save changes?".
TEST_F(WorksheetDialogsTest, ClerkDayLookingAtASourceLeavesNothingToSave)
{
    const qint64 key = seed(S("WD9"));
    const std::pair<int, const char*> views[] = {
        {0, "frmIncomeCALPartnershipIncomeView"}, {2, "frmIncomeCALDividendIncome"}, {4, "frmIncomeCALRentalIncome"},
        {8, "frmIncomeCalculationGrossIncome"},   {10, "frmIncomeCALAdjustedLoss"},
    };
    for (const auto& [button, name] : views) {
        SCOPED_TRACE(name);
        frmIncomeCalculationEdit* ws = open(key);
        ASSERT_TRUE(ws);
        ws->show();
        ws->cmdView_Click(button);
        QWidget* view = loadedNamed(QString::fromLatin1(name));
        ASSERT_TRUE(view);
        closeNow(view);
        boxes->shown.clear();
        closeNow(ws);
        EXPECT_FALSE(boxes->sawText(S("Do you want to save changes?")));
        if (QWidget* left = loadedNamed(S("frmIncomeCalculationEdit"))) {
            left->setAttribute(Qt::WA_DeleteOnClose, false);
            delete left;
        }
    }
}

TEST_F(WorksheetDialogsTest, ReliefsEnteredInTheirWindowsReachTheWorksheet)
{
    const qint64 key = seed(S("WD2"));
    frmIncomeCalculationEdit* ws = open(key);
    const QString reliefBefore = ws->box(S("txtRelief"))->text();

    // Closed without saving: the user is asked, and No changes nothing.
    auto* reliefs = openReliefs(ws);
    ASSERT_TRUE(reliefs);
    type(reliefs->txtAmount[4], S("2500"));
    EXPECT_EQ(reliefs->txtAmount[4]->text(), S("2,500"));
    boxes->queue(msgbox::vbNo);
    closeNow(reliefs);
    EXPECT_TRUE(boxes->sawText(S("Do you want to save changes?")));
    EXPECT_EQ(ws->box(S("txtRelief"))->text(), reliefBefore);
    EXPECT_EQ(ws->model().gCurComputation.ReliefRows[5][1], S("0"));

    reliefs = openReliefs(ws);
    ASSERT_TRUE(reliefs);
    EXPECT_EQ(reliefs->lblLimit[0]->text(), S("9,000"));
    // Over the limit of the year: cut to it, with the message.
    type(reliefs->txtAmount[4], S("6000"));
    EXPECT_EQ(reliefs->txtAmount[4]->text(), S("5,000"));
    const auto said = boxes->texts();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const QString& t) {
        return t.startsWith(
            S("Amount of Education Expenditure (self) for acquiring law, accounting, Islamic "
              "financing, technical, vocational, industrial, scientific or technological skills "
              "or qualifications at tertiary level or any course of study at post graduate level "
              "is limited to RM 5,000 only !"));
    }));

    // A child below 18.
    reliefs->cmdAdd_Click(1);
    auto* child = forms::loaded<frmIncomeCALReliefsOtherAdd>();
    ASSERT_TRUE(child);
    EXPECT_FALSE(reliefs->isEnabled());
    child->txtName->setText(S("Ali"));
    child->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Date of Birth expected !"));
    child->chkDOB->setChecked(true);
    child->dtpDOB->setDate(QDate(2004, 7, 1));
    child->cmdSave_Click();
    EXPECT_EQ(child->txtName->text(), QString());  // ready for the next child
    closeNow(child);
    EXPECT_TRUE(reliefs->isEnabled());
    EXPECT_EQ(reliefs->lvChildren2->topLevelItemCount(), 1);
    EXPECT_EQ(reliefs->txtAmount[13]->text(), S("1,000"));

    // A life insurance premium.
    auto* premiums = openPremiums(reliefs);
    ASSERT_TRUE(premiums);
    auto* line = addPremiumLine(premiums);
    ASSERT_TRUE(line);
    line->txtAmount[0]->setText(S("Insurer Bhd"));
    type(line->txtAmount[4], S("1500"));
    EXPECT_EQ(line->txtAmount[3]->text(), S("1,500"));
    line->cmdSave_Click();
    closeNow(line);
    EXPECT_EQ(premiums->txtAmount->text(), S("1,500"));
    closeNow(premiums);
    EXPECT_EQ(reliefs->txtAmount[16]->text(), S("1,500"));
    EXPECT_EQ(reliefs->txtTotal->text(), S("16,500"));

    reliefs->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_FALSE(forms::loaded<frmIncomeCALReliefsAdd>());
    EXPECT_TRUE(ws->isEnabled());
    EXPECT_EQ(ws->box(S("txtRelief"))->text(), S("16,500"));

    ws->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Record Saved !"));
    QApplication::processEvents();
    EXPECT_EQ(stored(key, S("TC_RELIEF")), S("16,500"));
    EXPECT_EQ(db().scalar(S("SELECT TCC_NAME FROM TAX_RELIEF_CHILD WHERE TC_KEY = ?"), {key}).toString(), S("Ali"));
    EXPECT_EQ(db().scalar(S("SELECT TCR_NAME FROM TAX_RELIEF_14 WHERE TC_KEY = ?"), {key}).toString(),
              S("Insurer Bhd"));
}

// A life premium's "Employment File No" list names the employer as A.7 shows him beside his "E"
// ("12345678-09"), never the parts run together; the line stores the number as the records have
// always held it ("1234567809", which the EA statement looks the premium up by), and the line
// opened again shows it as the list does.
TEST_F(WorksheetDialogsTest, ClerkFifthThePremiumsEmployerNumberShowsAsTheProfileShowsIt)
{
    const qint64 key = seed(S("WD5"));
    db().insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_KEY"), S("WD5")},
                                          {S("EM_YA"), S("2010")},
                                          {S("EM_SOURCENO"), 1},
                                          {S("EM_SOURCEKEY"), 1},
                                          {S("EM_EMP_NAME"), S("Syarikat Maju")},
                                          {S("EM_EMP_NO1"), S("E")},
                                          {S("EM_EMP_NO2"), S("12345678")},
                                          {S("EM_EMP_NO3"), S("09")}});
    frmIncomeCalculationEdit* ws = open(key);
    auto* reliefs = openReliefs(ws);
    ASSERT_TRUE(reliefs);
    auto* premiums = openPremiums(reliefs);
    ASSERT_TRUE(premiums);
    auto* line = addPremiumLine(premiums);
    ASSERT_TRUE(line);
    line->cboEmpNo->showPopup();
    line->cboEmpNo->hidePopup();
    ASSERT_EQ(line->cboEmpNo->count(), 1);
    EXPECT_EQ(line->cboEmpNo->itemText(0), S("12345678-09"));
    line->cboEmpNo->setCurrentIndex(0);
    line->txtAmount[0]->setText(S("Insurer Bhd"));
    type(line->txtAmount[4], S("1500"));
    line->cmdSave_Click();
    closeNow(line);

    premiums->lvInsurance->setCurrentItem(premiums->lvInsurance->topLevelItem(0));
    premiums->cmdEdit_Click();
    line = forms::loaded<frmIncomeCALReliefsHK14DetailsAdd>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->cboEmpNo->currentText(), S("12345678-09"));
    closeNow(line);
    closeNow(premiums);
    reliefs->cmdSave_Click();
    QApplication::processEvents();
    ws->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(db().scalar(S("SELECT TCR_EMP_NO FROM TAX_RELIEF_14 WHERE TC_KEY = ?"), {key}).toString(), S("1234567809"));
}

// ClerkFourth: the reliefs show every amount and limit in one form (thousands separated, whole
// ringgit), whatever form a relief was stored in; a relief left without a date of birth is a
// warning; the premium list has its OK and Close, and Escape, each handing the lines back; the
// carry forward of a first year says which year has none. A relief of 3,000 stored as "3000"
// (YA 2010: individual 9,000 + education fees 3,000 + premium 1,500 = 13,500) reaches the
// worksheet as the total of the lines.
TEST_F(WorksheetDialogsTest, ClerkFourthReliefsShowOneNumberFormAndThePremiumListsHaveTheirWayOut)
{
    const qint64 key = seed(S("WD4"));
    frmIncomeCalculationEdit* ws = open(key);
    ws->model().gCurComputation.ReliefRows[5][computation::ComputationRecord::Amount] = S("3000");
    auto* reliefs = openReliefs(ws);
    ASSERT_TRUE(reliefs);
    EXPECT_EQ(reliefs->txtAmount[4]->text(), S("3,000"));
    EXPECT_EQ(reliefs->txtAmount[0]->text(), S("9,000"));
    static const QRegularExpression unseparated(S("\\d{4}"));
    for (QLabel* l : reliefs->findChildren<QLabel*>()) {
        if (l->isVisibleTo(reliefs) && (l->objectName().startsWith(S("lblLimit")) || l == reliefs->lblJointLimit)) {
            EXPECT_FALSE(unseparated.match(l->text()).hasMatch()) << l->text().toStdString();
        }
    }

    // The first year of the taxpayer: the year that holds nothing is named.
    boxes->shown.clear();
    reliefs->cmdCarry->click();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown.back().text.contains(S("no computation of Y/A 2009"))) << boxes->shown.back().text.toStdString();

    reliefs->cmdAdd_Click(1);
    auto* child = forms::loaded<frmIncomeCALReliefsOtherAdd>();
    ASSERT_TRUE(child);
    child->txtName->setText(S("Ali"));
    child->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Date of Birth expected !"));
    EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Exclamation);
    child->txtName->clear();
    closeNow(child);

    auto* premiums = openPremiums(reliefs);
    ASSERT_TRUE(premiums);
    QPushButton* ok = premiums->findChild<QPushButton*>(S("cmdOK"));
    QPushButton* close = premiums->findChild<QPushButton*>(S("cmdClose"));
    ASSERT_TRUE(ok && close);
    EXPECT_EQ(close->text(), S("&Close"));
    auto* line = addPremiumLine(premiums);
    ASSERT_TRUE(line);
    line->txtAmount[0]->setText(S("Insurer Bhd"));
    type(line->txtAmount[4], S("1500"));
    line->cmdSave_Click();
    closeNow(line);
    close->click();
    QApplication::processEvents();
    EXPECT_FALSE(forms::loaded<frmIncomeCALReliefsHK14Add>());
    EXPECT_EQ(reliefs->txtAmount[16]->text(), S("1,500"));
    // Escape leaves the list as Close does, with its lines.
    premiums = openPremiums(reliefs);
    ASSERT_TRUE(premiums);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(premiums->focusWidget() ? premiums->focusWidget() : premiums, &escape);
    QApplication::processEvents();
    EXPECT_FALSE(forms::loaded<frmIncomeCALReliefsHK14Add>());
    EXPECT_EQ(reliefs->txtAmount[16]->text(), S("1,500"));
    EXPECT_EQ(reliefs->txtTotal->text(), S("13,500"));

    reliefs->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(ws->box(S("txtRelief"))->text(), S("13,500"));
    ws->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(stored(key, S("TC_RELIEF")), S("13,500"));
}

// ClerkFourth: the statutory income from a partnership names the source's registration number
// when its income row was stored without one.
TEST_F(WorksheetDialogsTest, ClerkFourthThePartnershipIncomeNamesItsSourcesRegistrationNumber)
{
    addProfile(S("WD6"));
    addEmployment(S("2010"), S("WD6"), S("60,000"));
    addPartnership(S("2010"), S("WD6"), 3, {{S("PS_ADJ_INCOME"), S("8,000")}, {S("PS_TOTAL"), S("8,000")}});
    db().execute(S("UPDATE INCOME_PARTNERSHIP SET PS_REG_NO = '' WHERE PN_REF_NO = 'WD6'"));
    frmIncomeCalculationEdit* ws = open(update(S("2010"), S("WD6")));
    const auto& rows = ws->model().statutory->lstViewP;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][computation::PartnershipRow::BusinessRegNo], S("P-REG-3"));
    closeNow(ws);
}

// ClerkFourth: a save with no instalment entered asks with the question's icon.
TEST_F(WorksheetDialogsTest, ClerkFourthTheInstalmentQuestionShowsTheQuestionIcon)
{
    addProfile(S("WD5"));
    addEmployment(S("2010"), S("WD5"), S("60,000"));
    frmIncomeCalculationEdit* ws = open(update(S("2010"), S("WD5")));
    boxes->queue(msgbox::vbNo);
    ws->cmdSave_Click();
    const auto asked = std::find_if(boxes->shown.begin(), boxes->shown.end(), [](const auto& b) {
        return b.text.startsWith(S("Is your instalment made figure equal to RM 0.00 ?"));
    });
    ASSERT_NE(asked, boxes->shown.end());
    EXPECT_EQ(asked->icon, msgbox::Icon::Question);
    closeNow(ws);
}

// Rebate items and gift notes entered through the shared item and note dialogs.
TEST_F(WorksheetDialogsTest, RebatesAndGiftsThroughTheirWindows)
{
    const qint64 key = seed(S("WD3"));
    frmIncomeCalculationEdit* ws = open(key);

    ws->cmdRebate_Click();
    auto* rebates = forms::loaded<frmIncomeCALRebateAdd>();
    ASSERT_TRUE(rebates);
    EXPECT_FALSE(rebates->cmdPurPerComputer->isEnabled());
    EXPECT_TRUE(rebates->cmdLevy->isEnabled());  // up to YA 2010
    rebates->cmdZakatFitrah_Click();
    auto* items = forms::loaded<frmOther>();
    ASSERT_TRUE(items);
    items->cmdAdd_Click();
    auto* add = forms::loaded<frmOtherAdd>();
    ASSERT_TRUE(add);
    add->txtDesc->setText(S("Zakat fitrah"));
    add->txtAmount->setText(S("250.00"));
    add->cmdSave_Click();
    closeNow(add);
    closeNow(items);
    EXPECT_EQ(rebates->txtZakatFitrah->text(), S("250.00"));
    rebates->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Record Updated !"));
    QApplication::processEvents();
    EXPECT_FALSE(forms::loaded<frmIncomeCALRebateAdd>());

    ws->cmdDonationGift_Click();
    auto* gifts = forms::loaded<frmIncomeCALGiftAndDonationAdd>();
    ASSERT_TRUE(gifts);
    type(gifts->txtAmount[1], S("1500"));
    EXPECT_EQ(gifts->txtAmount[1]->text(), S("1,500"));
    gifts->cmdNote_Click(1);
    auto* note = forms::loaded<frmNote>();
    ASSERT_TRUE(note);
    note->txtDesc->setPlainText(S("Painting of the old mosque"));
    note->cmdSave_Click();
    QApplication::processEvents();
    gifts->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(ws->box(S("txtApprDonation"))->text(), S("1,500"));

    ws->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(db().scalar(S("SELECT TCR_NOTE FROM TAX_REBATE_DETAIL WHERE TC_KEY = ?"), {key}).toString(),
              S("Zakat fitrah"));
    EXPECT_EQ(db().scalar(S("SELECT TCG_NOTE FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_KEY = 2"), {key}).toString(),
              S("Painting of the old mosque"));
    EXPECT_EQ(stored(key, S("TC_DONATION_GIFT")), S("1,500"));
}

// Gifts entered when the aggregate income was higher: the worksheet deducts of the limited lines
// no more than 7 % of this year's aggregate income and shows the rest beside the deduction; the
// gifts window still holds what was entered, and a line outside the limit adds in whole.
TEST_F(WorksheetDialogsTest, GiftsAboveTheLimitOfTheYearShowBesideTheDeduction)
{
    const QString ref = S("WD5");
    addProfile(ref);
    addEmployment(S("2010"), ref, S("30,000"));
    addInstalment(S("2010"), ref, S("1,200.00"));
    const qint64 key = update(S("2010"), ref);
    db().execute(S("UPDATE TAX_GIFTS SET TCG_AMOUNT = '5,000' WHERE TC_KEY = ? AND TCG_KEY = 1"), {key});
    frmIncomeCalculationEdit* ws = open(key);

    // 7% of 30,000 is 2,100.
    EXPECT_EQ(ws->box(S("txtApprDonation"))->text(), S("2,100"));
    QLineEdit* above = ws->box(S("txtGiftsAboveLimit"));
    EXPECT_EQ(above->text(), S("2,900"));
    const QList<QLabel*> labels = ws->findChildren<QLabel*>();
    const auto caption = std::find_if(labels.begin(), labels.end(), [](const QLabel* l) {
        return l->text() == S("Gifts above 7% of aggregate income, not deducted");
    });
    ASSERT_NE(caption, labels.end());
    EXPECT_EQ((*caption)->parentWidget(), above->parentWidget());
    EXPECT_LT((*caption)->x() + (*caption)->fontMetrics().horizontalAdvance((*caption)->text()), above->x());

    ws->cmdDonationGift_Click();
    auto* gifts = forms::loaded<frmIncomeCALGiftAndDonationAdd>();
    ASSERT_TRUE(gifts);
    EXPECT_EQ(gifts->txtAmount[0]->text(), S("5,000"));
    type(gifts->txtAmount[1], S("300"));
    gifts->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(ws->box(S("txtApprDonation"))->text(), S("2,400"));
    EXPECT_EQ(above->text(), S("2,900"));
    // 30,000 - 2,400 - 9,000.
    EXPECT_EQ(ws->box(S("txtChargeableIncome(0)"))->text(), S("18,600"));

    ws->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(stored(key, S("TC_DONATION_GIFT")), S("2,400"));
    EXPECT_EQ(stored(key, S("TC_DONATION_GIFT_ABOVE_LIMIT")), S("2,900"));
    EXPECT_EQ(db().scalar(S("SELECT TCG_AMOUNT FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_KEY = 1"), {key}).toString(),
              S("5,000"));
}

// The statutory income of a business source with its withdrawals of RA, and the section 132
// relief lines: each window chain hands its figures to the worksheet. The windows show what
// their models tell and ask before a delete (HouseFour).
TEST_F(WorksheetDialogsTest, StatutoryIncomeAndSection132ChainsReachTheWorksheet)
{
    const qint64 key = seed(S("WD4"));
    frmIncomeCalculationEdit* ws = open(key);

    ws->cmdEdit_Click();
    auto* statutory = forms::loaded<frmIncomeCALStatutoryIncome>();
    ASSERT_TRUE(statutory);
    statutory->cmdWithdrawal_Click();
    auto* withdrawals = forms::loaded<frmRAITA>();
    ASSERT_TRUE(withdrawals);
    EXPECT_EQ(withdrawals->windowTitle(), S("Withdrawal of RA"));
    withdrawals->cmdAdd_Click();
    auto* detail = forms::loaded<frmRAITADetail>();
    ASSERT_TRUE(detail);
    detail->txtDesc->setText(S("Asset sold within 5 years"));
    type(detail->txtAmount, S("-10"));
    EXPECT_TRUE(boxes->shown.back().text.startsWith(S("Amount takes no negative amount: \"-10\"")))
        << boxes->shown.back().text.toStdString();
    type(detail->txtAmount, S("700"));
    detail->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Record Added !"));
    closeNow(detail);
    // Delete asks first; No keeps the item.
    withdrawals->lstViewRAITA->setCurrentItem(withdrawals->lstViewRAITA->topLevelItem(0));
    boxes->queue(msgbox::vbNo);
    withdrawals->cmdDelete_Click();
    EXPECT_EQ(boxes->shown.back().text, questions::DeleteQuestion().text);
    EXPECT_EQ(withdrawals->lstViewRAITA->topLevelItemCount(), 1);
    closeNow(withdrawals);
    auto* withdrawal = statutory->findChild<QLineEdit*>(S("txtWithdrawal"));
    EXPECT_EQ(withdrawal->text(), S("700"));
    EXPECT_EQ(statutory->findChild<QLineEdit*>(S("txtNetStat"))->text(), S("20,700"));
    statutory->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_FALSE(forms::loaded<frmIncomeCALStatutoryIncome>());
    auto* list = qobject_cast<QTreeWidget*>(ws->control(S("lstView")));
    EXPECT_EQ(list->topLevelItem(0)->text(31), S("700"));

    ws->cmdSec132_Click();
    auto* relief = forms::loaded<frmIncomeCALTaxRelief>();
    ASSERT_TRUE(relief);
    relief->cmdAdd_Click();
    auto* lineDialog = forms::loaded<frmIncomeCALTaxReliefDetails>();
    ASSERT_TRUE(lineDialog);
    lineDialog->cboIncomeCode->setCurrentIndex(1);
    lineDialog->cboIncomeCode_Click();
    EXPECT_EQ(lineDialog->txtIncomeDesc->text(), S("Dividend"));
    type(lineDialog->txtGrossIncome, S("5000"));
    type(lineDialog->txtStatIncome, S("4000"));
    type(lineDialog->txtTaxDeducted, S("100"));
    lineDialog->cmdConfirm_Click();
    EXPECT_EQ(relief->lstViewS132->topLevelItemCount(), 1);
    closeNow(lineDialog);
    boxes->queue(msgbox::vbNo);
    relief->cmdDelete_Click();
    EXPECT_EQ(boxes->shown.back().text, questions::DeleteQuestion().text);
    EXPECT_EQ(relief->lstViewS132->topLevelItemCount(), 1);
    const QString claim = relief->txtReliefClaim->text();
    EXPECT_EQ(claim, S("100.00"));
    closeNow(relief);
    EXPECT_EQ(ws->box(S("txtSec132"))->text(), claim);

    ws->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(db().scalar(S("SELECT WITH_ITEM FROM TAX_WITHDRAWAL_RAITA WHERE WITH_KEY = ?"), {key}).toString(),
              S("Asset sold within 5 years"));
    EXPECT_EQ(db().scalar(S("SELECT TCS_STATUTORY_INCOME FROM TAX_RELIEF_SEC WHERE TC_KEY = ?"), {key}).toString(),
              S("4,000.00"));
}

// Every input of an office in a relief line and a gift line, typed key by key and pasted: taken
// as the amount written (in whole ringgit) or refused by the line's caption. A gift typed and
// saved without leaving its box reaches the worksheet and the stored computation, where it comes
// off the aggregate income ringgit for ringgit.
TEST_F(WorksheetDialogsTest, AmountInputOfTheReliefsAndGiftsReachesTheComputation)
{
    const qint64 key = seed(S("WD5"));
    frmIncomeCalculationEdit* ws = open(key);
    auto* reliefs = openReliefs(ws);
    ASSERT_TRUE(reliefs);
    QLineEdit* education = reliefs->txtAmount[4];
    testing_support::checkAmountInputs(
        education, S("Education Expenditure (self)"), 0, *boxes, [education] { education->setText(S("0")); },
        testing_support::kSmallAmountInputs);
    closeNow(reliefs);  // as it was: nothing asked

    ws->cmdDonationGift_Click();
    auto* gifts = forms::loaded<frmIncomeCALGiftAndDonationAdd>();
    ASSERT_TRUE(gifts);
    QLineEdit* library = gifts->txtAmount[2];
    testing_support::checkAmountInputs(library, S("Gifts of Money to Library"), 0, *boxes,
                                       [library] { library->setText(S("0")); });
    testing_support::typeInto(library, S("RM 5,000.00"));
    gifts->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(ws->box(S("txtApprDonation"))->text(), S("5,000"));
    ws->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(stored(key, S("TC_DONATION_GIFT")), S("5,000"));
    const double aggregate = amount::parse(stored(key, S("TC_AGGREGATE_INCOME")));
    EXPECT_GT(aggregate, 5000);
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_1")), amount::formatWhole(aggregate - 5000));
}

// The loss dialog has no save: closing it hands the carry-back to the worksheet. A carry-back
// typed that is no amount keeps the dialog open with a message naming its line, and the
// worksheet's figure stays; once corrected, closing hands it on.
TEST_F(WorksheetDialogsTest, AmountInputOfTheCarryBackIsCheckedOnClosing)
{
    frmIncomeCalculationEdit* ws = open(seed(S("WD6")));
    const QString before = ws->box(S("txtCBL"))->text();
    ws->cmdView_Click(10);
    QWidget* loss = loadedNamed(S("frmIncomeCALAdjustedLoss"));
    ASSERT_TRUE(loss);
    auto* carryBack = loss->findChild<QLineEdit*>(S("txtCBL"));
    ASSERT_TRUE(carryBack);
    boxes->shown.clear();
    testing_support::typeInto(carryBack, S("12,34"));
    closeNow(loss);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S("Carry back losses"))) << boxes->shown[0].text.toStdString();
    EXPECT_TRUE(loss->isVisible());
    EXPECT_EQ(carryBack->text(), S("12,34"));
    EXPECT_EQ(ws->box(S("txtCBL"))->text(), before);

    carryBack->selectAll();
    testing_support::typeInto(carryBack, S("0"));
    closeNow(loss);
    EXPECT_FALSE(loadedNamed(S("frmIncomeCALAdjustedLoss")));
    EXPECT_EQ(amount::parse(ws->box(S("txtCBL"))->text()), 0);
    boxes->queue(msgbox::vbNo);
    ws->close();
}
