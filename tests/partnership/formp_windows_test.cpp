// The Form P windows as a user drives them from "Partnership Income": a record added with a
// business line, its account's running totals, saved, listed, edited and deleted, and the
// partners' CP30 rows that follow every save.

#include "TestText.h"
#include "AmountInput.h"
#include "TaxpayerUiTest.h"
#include "TypeKeys.h"

#include "partnership/register/partnership_register.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/frmPartnershipCP30.h"
#include "partnership/windows/frmPartnershipIncomeP.h"
#include "partnership/windows/frmPartnershipIncomePDetailsAdd.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace taxpayer_ui;

namespace {

class FormPWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerPartnershipWindows();
        gConnP.open(S("MOVREL_P"));
        gConnCAP.open(S("MOVREL_CA_P"));
        partnership::PartnershipRecord firm;
        firm.profile.name = S("Lim & Tan Trading");
        firm.profile.refNo = S("1001");
        firm.profile.fileNo = S("F/12");
        partnership::SourceRow source;
        source.no = S("1");
        source.year = S("2010");
        source.refNo = S("1001");
        source.sourceNo = S("1");
        source.code = S("46100");
        source.type = S("Wholesale");
        firm.sources = {source};
        partnership::PartnerRow a, b;
        a.no = S("1");
        a.name = S("Lim");
        a.refNo = S("7001");
        a.share = S("60");
        b.no = S("2");
        b.name = S("Tan");
        b.refNo = S("7002");
        b.share = S("40");
        firm.partners = {a, b};
        partnership::InsertPartnership(gConnP, firm);
    }
    void TearDown() override
    {
        TaxpayerUiTest::TearDown();
        gConnP.close();
        gConnCAP.close();
    }

    frmPartnershipIncomeP* openList()
    {
        QWidget* w = menu::findComponentWindow(S("PartnershipForm"), S("PartnershipIncomeCalculation"))({});
        EXPECT_NE(w, nullptr);
        forms::ShowMenuForm(w);
        return static_cast<frmPartnershipIncomeP*>(w);
    }
    struct CP30EditorOpened {
        frmPartnershipIncomeP* list = nullptr;
        frmPartnershipCP30* editor = nullptr;  // nullptr: the set-up failed
        qint64 key = 0;
        CP30EditorContext context;
    };

    // Saves a Form P of the firm's own business line (an income of 10,000) and opens the CP30
    // editor on the second partner's statement from the Form P list.
    CP30EditorOpened openCP30Editor()
    {
        formp::FormPRecord r;
        r.refNo = S("1001");
        r.ya = S("2010");
        formp::BusinessLine own;
        own.type = S("Yes");
        own.refNo = S("1001");
        own.sourceNo = S("1");
        own.incomeLoss = S("10,000");
        own.benefitTotal = S("0");
        own.benefits.fill(S("0"));
        r.business = {own};
        const qint64 key = formp::SaveNewFormP(gConnP, r).key();
        CP30EditorOpened opened;
        EXPECT_GT(key, 0);
        if (key <= 0)
            return opened;
        opened.key = key;
        opened.list = openList();
        opened.context =
            CP30EditorContext{S("2010"), S("1001"), S("F/12"), S("Lim & Tan Trading"), key, 2, S("OG"), S("7002")};
        opened.editor = frmPartnershipCP30::Open(opened.list, opened.context);
        return opened;
    }

    // The add window of the Form P list, on the firm's year 2010.
    frmPartnershipIncomePAdd* openAddOfTheFirmIn2010()
    {
        frmPartnershipIncomeP* list = openList();
        if (!list)
            return nullptr;
        list->cmdAdd->click();
        auto* add = forms::loaded<frmPartnershipIncomePAdd>();
        EXPECT_NE(add, nullptr);
        if (add) {
            add->cboYA->setEditText(S("2010"));
            add->cboRefNo->setEditText(S("1001"));
        }
        return add;
    }

    QStringList cp30Income()
    {
        db::Recordset rs = gConnP.query(S("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 ORDER BY CP_KEY"));
        QStringList out;
        while (rs.next())
            out << rs.text(0);
        return out;
    }
};

TEST_F(FormPWindows, AddListEditDelete)
{
    frmPartnershipIncomeP* list = openList();
    ASSERT_NE(list, nullptr);
    list->cmdAdd->click();
    auto* add = forms::loaded<frmPartnershipIncomePAdd>();
    ASSERT_NE(add, nullptr);

    // Nothing can be entered before the year and the partnership are chosen.
    add->cboYA->setEditText(QString());
    add->cboRefNo->setEditText(QString());
    add->cmdAdd->click();
    EXPECT_EQ(boxes->texts().back(), S("Year of Assessment expected !"));
    EXPECT_EQ(forms::loaded<frmPartnershipIncomePDetailsAdd>(), nullptr);
    add->cboYA->setEditText(S("2010"));
    add->cboRefNo->setEditText(S("1001"));
    EXPECT_EQ(add->txtName->text(), S("Lim & Tan Trading"));
    EXPECT_EQ(add->txtFileNo->text(), S("F/12"));

    // The business line: the dialog starts on the partnership's own business.
    add->cmdAdd->click();
    auto* detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->optType[0]->isChecked());
    EXPECT_EQ(detail->cboRefNo->currentText(), S("1001"));
    detail->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Source No. expected !"));
    detail->cboSourceNo->setEditText(S("1"));
    EXPECT_EQ(detail->txtSource->text(), S("46100 - Wholesale"));
    detail->txtDivIncLoss->setText(S("10,000"));
    detail->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Added !"));
    // A second main business line is not offered; the line is in the window's list.
    EXPECT_FALSE(detail->optType[0]->isEnabled());
    EXPECT_TRUE(detail->optType[1]->isChecked());
    ASSERT_EQ(add->lstView_P->topLevelItemCount(), 1);
    EXPECT_EQ(add->lstView_P->topLevelItem(0)->text(1), S("Yes"));
    detail->close();
    processEvents();

    // The running totals follow each figure.
    add->box(S("txtPNLSales"))->setText(S("1,000"));
    add->box(S("txtPNLOpeningStock"))->setText(S("200"));
    add->box(S("txtPNLPurchaseProCost"))->setText(S("500"));
    add->box(S("txtPNLClosingStock"))->setText(S("100"));
    EXPECT_EQ(add->box(S("txtPNLCostOfSales"))->text(), S("600"));
    EXPECT_EQ(add->box(S("txtPNLGrossLoss"))->text(), S("400"));
    EXPECT_EQ(add->box(S("txtPNLNetProfitLoss"))->text(), S("400"));
    add->box(S("txtBSBalanceBF"))->setText(S("10,000"));
    add->box(S("txtBSDrawing"))->setText(S("-3,000"));
    EXPECT_EQ(add->box(S("txtBSBalanceCF"))->text(), S("7,000"));

    // Figures of an account need the business source they belong to.
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Source No expected !"));
    EXPECT_EQ(add->SSTab1->currentIndex(), 4);
    add->cboPNLSourceNo->setEditText(S("1"));
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    EXPECT_EQ(cp30Income(), (QStringList{S("6,000"), S("4,000")}));
    // The window is ready for the next record.
    EXPECT_TRUE(add->cboYA->currentText().isEmpty());
    EXPECT_EQ(add->lstView_P->topLevelItemCount(), 0);
    add->close();
    processEvents();

    list->optAll->click();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(7), S("10,000"));

    list->cmdEdit->click();
    auto* edit = forms::loaded<frmPartnershipIncomePEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->txtRefNo->text(), S("1001"));
    EXPECT_EQ(edit->box(S("txtPNLGrossLoss"))->text(), S("400"));
    EXPECT_EQ(edit->box(S("txtBSBalanceCF"))->text(), S("7,000"));
    EXPECT_EQ(edit->cboPNLSourceNo->currentText(), S("1"));
    ASSERT_EQ(edit->lstView_P->topLevelItemCount(), 1);
    edit->lstView_P->setCurrentItem(edit->lstView_P->topLevelItem(0));
    edit->cmdEdit->click();
    detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->cboRefNo->isEnabled());
    detail->txtDivIncLoss->setText(S("20,000"));
    detail->cmdSave->click();
    processEvents();
    EXPECT_EQ(forms::loaded<frmPartnershipIncomePDetailsAdd>(), nullptr);
    edit->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    processEvents();
    EXPECT_EQ(forms::loaded<frmPartnershipIncomePEdit>(), nullptr);
    EXPECT_EQ(cp30Income(), (QStringList{S("12,000"), S("8,000")}));
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(7), S("20,000"));

    // Closing the edit window with a change asks first; Yes saves it, and the list follows.
    list->cmdEdit->click();
    edit = forms::loaded<frmPartnershipIncomePEdit>();
    ASSERT_NE(edit, nullptr);
    edit->lstView_P->setCurrentItem(edit->lstView_P->topLevelItem(0));
    edit->cmdEdit->click();
    detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
    ASSERT_NE(detail, nullptr);
    detail->txtDivIncLoss->setText(S("30,000"));
    detail->cmdSave->click();
    processEvents();
    boxes->queue(msgbox::vbYes);
    edit->close();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Do you want to save changes?")));
    EXPECT_EQ(forms::loaded<frmPartnershipIncomePEdit>(), nullptr);
    EXPECT_EQ(cp30Income(), (QStringList{S("18,000"), S("12,000")}));
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(7), S("30,000"));

    boxes->queue(msgbox::vbYes);
    list->cmdDelete->click();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    EXPECT_TRUE(cp30Income().isEmpty());
    EXPECT_EQ(gConnP.scalar(S("SELECT COUNT(*) FROM PRECEDING_YEAR")).toLongLong(), 0);
}

// The partner's benefits dialog hands its ten amounts and their total to the line.
// The add window opens on the working partnership and year of the partnership's default
// account, never on the working individual's reference number.
// Block 2 offers the partnerships this one is a partner of: they come from its "Partnership
// Source" tab. A number typed that is none of them is refused with what was looked for and where
// it is entered first; once entered there, it is taken.
TEST_F(FormPWindows, ClerkDayBlockTwoSaysWhereAnotherPartnershipIsEnteredFirst)
{
    frmPartnershipIncomePAdd* add = openAddOfTheFirmIn2010();
    ASSERT_NE(add, nullptr);
    add->cmdAdd->click();
    auto* detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
    ASSERT_NE(detail, nullptr);
    detail->optType[1]->click();
    ASSERT_TRUE(detail->cboRefNo->isEnabled());

    detail->cboRefNo->setEditText(S("2002"));
    testing_support::leaveBox(detail->cboRefNo);
    const QString refused = boxes->texts().back();
    EXPECT_TRUE(refused.startsWith(S("Record not found !"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(S("Partnership D2002 is not a partnership source of D1001 for YA 2010.")))
        << refused.toStdString();
    EXPECT_TRUE(
        refused.contains(S("\"A.1   Partnership Information\" (Partnership Master Data): Edit D1001, tab "
                           "\"Partnership Source\", Add")))
        << refused.toStdString();
    EXPECT_NE(detail->cboRefNo->currentText(), S("2002"));

    // Entered as a source of D1001 for the year, it is offered and taken.
    const qint64 key = partnership::GetPartnershipKey(gConnP, S("1001"));
    gConnP.insertRow(S("TAXP_PSOURCE"), {{S("PS_KEY"), 99},
                                         {S("PT_KEY"), key},
                                         {S("PS_YA"), S("2010")},
                                         {S("PS_REF_NO"), S("2002")},
                                         {S("PS_SOURCENO"), S("1")},
                                         {S("PS_COM_NAME"), S("Upstream Partners")}});
    const int shown = static_cast<int>(boxes->shown.size());
    detail->cboRefNo->setEditText(S("2002"));
    testing_support::leaveBox(detail->cboRefNo);
    EXPECT_EQ(static_cast<int>(boxes->shown.size()), shown) << boxes->texts().back().toStdString();
    EXPECT_EQ(detail->txtName->text(), S("Upstream Partners"));
    boxes->queue(msgbox::vbNo);
    detail->close();
    boxes->queue(msgbox::vbNo);
    add->close();
}

// ClerkThird: the Form P window opens with the caret where the record starts, so that what the
// clerk types first goes into a box and not into the tab button: the year of assessment, or the
// reference number when the working year fills the year already.
TEST_F(FormPWindows, ClerkThirdTheAddWindowOpensWithTheCaretInItsFirstEmptyBox)
{
    frmPartnershipIncomeP* list = openList();
    ASSERT_NE(list, nullptr);
    for (const QString& workingYear : {S(""), S("2011")}) {
        SCOPED_TRACE(workingYear.toStdString());
        gCurYA = workingYear;
        list->cmdAdd->click();
        auto* add = forms::loaded<frmPartnershipIncomePAdd>();
        ASSERT_NE(add, nullptr);
        add->activateWindow();
        processEvents();
        QWidget* caret = add->focusWidget();
        ASSERT_NE(caret, nullptr);
        QWidget* expected = workingYear.isEmpty() ? static_cast<QWidget*>(add->cboYA) : add->cboRefNo;
        EXPECT_TRUE(caret == expected || expected->isAncestorOf(caret)) << caret->objectName().toStdString();
        testing_support::typeKey(caret, QLatin1Char('2'));
        EXPECT_EQ(static_cast<QComboBox*>(expected)->currentText(), S("2"));
        boxes->queue(msgbox::vbNo);
        add->close();
        processEvents();
    }
}

TEST_F(FormPWindows, TheAddWindowOpensOnTheWorkingPartnership)
{
    gCurRefNo = S("2002");
    gCurYA = S("2011");
    frmPartnershipIncomeP* list = openList();
    ASSERT_NE(list, nullptr);
    list->cmdAdd->click();
    auto* add = forms::loaded<frmPartnershipIncomePAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->cboRefNo->currentText(), QString());
    EXPECT_EQ(add->cboYA->currentText(), S("2011"));
    add->close();
    processEvents();

    files::writeLines(ProgramFile(S("DefaultAccP.ini")), {S("1001,2010")});
    list->cmdAdd->click();
    add = forms::loaded<frmPartnershipIncomePAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->cboRefNo->currentText(), S("1001"));
    EXPECT_EQ(add->cboYA->currentText(), S("2010"));
    add->close();
    processEvents();
}

// On a new record of the working partnership, opening the reference number's or the year's list
// leaves the box as it was: nothing asks to reset the entries, the partnership shown stays, and
// only the item picked changes it; a record with nothing entered has nothing to reset. A partnership line asked for with no business source of the
// partnership's own in the year says where those are entered. The list, opened on no
// partnership, shows the record saved.
TEST_F(FormPWindows, ClerkRoundOpeningAListOnANewRecordChangesNothing)
{
    partnership::PartnershipRecord other;
    other.profile.name = S("Alpha Trading");
    other.profile.refNo = S("0900");
    partnership::InsertPartnership(gConnP, other);
    // The working partnership has its record of the year already: picking the entry the box
    // shows again asks nothing (the save refuses such a record).
    gConnP.insertRow(S("PARTNERSHIP_INCOME"), {{S("P_KEY"), 50}, {S("P_REF_NO"), S("1001")}, {S("P_YA"), S("2010")}});
    files::writeLines(ProgramFile(S("DefaultAccP.ini")), {S("1001,2010")});
    frmPartnershipIncomeP* list = openList();
    ASSERT_NE(list, nullptr);
    list->cmdAdd->click();
    auto* add = forms::loaded<frmPartnershipIncomePAdd>();
    ASSERT_NE(add, nullptr);
    add->show();
    boxes->shown.clear();
    for (DropDownCombo* box : {add->cboRefNo, add->cboYA}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        box->showPopup();
        EXPECT_GT(box->count(), 1);
        box->hidePopup();
        Q_EMIT box->activated(box->currentIndex());
        testing_support::leaveBox(box);
    }
    EXPECT_TRUE(boxes->shown.empty()) << boxes->texts().back().toStdString();
    EXPECT_EQ(add->cboRefNo->currentText(), S("1001"));
    EXPECT_EQ(add->txtName->text(), S("Lim & Tan Trading"));
    EXPECT_EQ(add->cboYA->currentText(), S("2010"));

    // Another year on a record with nothing entered yet has nothing to reset; once a figure is
    // entered, it asks first.
    add->cboYA->setEditText(S("2011"));
    add->cboYA_Click();
    EXPECT_TRUE(boxes->shown.empty()) << boxes->texts().back().toStdString();
    add->box(S("txtPNLSales"))->setText(S("1,000"));
    add->cboYA->setEditText(S("2012"));
    boxes->queue(msgbox::vbNo);
    add->cboYA_Click();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S("This action will reset all entries for this record !")));
    EXPECT_EQ(add->cboYA->currentText(), S("2011"));
    add->box(S("txtPNLSales"))->setText(S("0"));

    add->cmdAdd->click();
    auto* detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
    ASSERT_NE(detail, nullptr);
    detail->cboSourceNo->showPopup();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->texts().back().startsWith(
        S("No business source is offered: partnership D1001 has no business source of its own for YA 2011.")))
        << boxes->texts().back().toStdString();
    EXPECT_TRUE(boxes->texts().back().contains(S("Edit D1001, tab \"Partnership Source\", Add")));
    detail->close();
    processEvents();

    ASSERT_EQ(list->lstView->topLevelItemCount(), 0);
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    processEvents();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 2);  // 2010 and the new 2011
    EXPECT_EQ(list->txtSearch->text(), S("1001"));
    add->close();
    processEvents();
}

TEST_F(FormPWindows, PartnerBenefits)
{
    frmPartnershipIncomePAdd* add = openAddOfTheFirmIn2010();
    ASSERT_NE(add, nullptr);
    add->cmdAdd->click();
    auto* detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
    ASSERT_NE(detail, nullptr);
    detail->cboSourceNo->setEditText(S("1"));
    detail->cmdAdd->click();
    auto* benefits = forms::loaded<frmPartnershipIncomePDetailsBenfAdd>();
    ASSERT_NE(benefits, nullptr);
    EXPECT_EQ(benefits->txtBParBenefitTotal->text(), S("0"));
    benefits->txtBenefit[0]->setText(S("1,000"));
    benefits->txtBenefit[3]->setText(S("-200"));
    EXPECT_EQ(benefits->txtBParBenefitTotal->text(), S("800"));
    benefits->cmdSave->click();
    processEvents();
    EXPECT_EQ(detail->txtPartnerBenefits->text(), S("800"));
    detail->cmdSave->click();
    ASSERT_EQ(add->lstView_P->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = add->lstView_P->topLevelItem(0);
    EXPECT_EQ(row->text(7), S("800"));
    EXPECT_EQ(row->text(12), S("1,000"));
    EXPECT_EQ(row->text(15), S("-200"));
    detail->close();
    boxes->queue(msgbox::vbNo);  // the record was never saved
    add->close();
    processEvents();
}

// Every input of an office in a figure of Form P and in the divisible income of its business
// line, typed key by key and pasted: taken as the amount written (in whole ringgit) or refused by
// the box's caption. The divisible income typed and saved without leaving its box reaches the
// partners' CP30 statements in their shares of 60 % and 40 %.
TEST_F(FormPWindows, AmountInputOfFormPReachesThePartnersStatements)
{
    frmPartnershipIncomePAdd* add = openAddOfTheFirmIn2010();
    ASSERT_NE(add, nullptr);
    QLineEdit* sales = add->box(S("txtPNLSales"));
    testing_support::checkAmountInputs(sales, S("Sales / Turnover"), 0, *boxes, [sales] { sales->setText(S("0")); });

    add->cmdAdd->click();
    auto* detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
    ASSERT_NE(detail, nullptr);
    detail->cboSourceNo->setEditText(S("1"));
    QLineEdit* divisible = detail->txtDivIncLoss;
    testing_support::checkAmountInputs(divisible, S("Divisible Income / Loss"), 0, *boxes,
                                       [divisible] { divisible->setText(S("0")); });
    testing_support::typeInto(divisible, S("5,00"));
    detail->cmdSave->click();
    EXPECT_TRUE(boxes->texts().back().startsWith(S("Divisible Income / Loss: \"5,00\" is not an amount")));
    EXPECT_EQ(add->lstView_P->topLevelItemCount(), 0);
    testing_support::typeInto(divisible, S("RM 5,000.00"));
    detail->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Added !"));
    detail->close();
    processEvents();
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    EXPECT_EQ(cp30Income(), (QStringList{S("3,000"), S("2,000")}));
    add->close();
    processEvents();
}

// Every input of an office in a figure of a partner's CP30 statement, typed key by key and
// pasted: taken as the amount written (in whole ringgit) or refused by the box's caption; the
// figure typed and saved without leaving its box is stored.
TEST_F(FormPWindows, AmountInputOfTheCP30EditorIsStoredAsTyped)
{
    const CP30EditorOpened opened = openCP30Editor();
    ASSERT_NE(opened.editor, nullptr);
    frmPartnershipCP30* editor = opened.editor;
    QLineEdit* additions = editor->box(S("txtParagraph43"));
    testing_support::checkAmountInputs(additions, S("Additions Pursuant to Paragraph 43(1)(c)"), 0, *boxes,
                                       [additions] { additions->setText(S("0")); });
    // A partner's benefit runs the adjusted income as it is typed: the box keeps every key, and
    // the adjusted income follows only what is an amount.
    QLineEdit* interest = editor->box(S("txtBPartnersBenefit_0"));
    QLineEdit* adjusted = editor->box(S("txtBAdjustIncomeLoss"));
    testing_support::checkAmountInputs(interest, S("Interest"), 0, *boxes, [interest] { interest->setText(S("0")); });
    testing_support::checkRefusedTextLeavesTheFigures(editor, interest, S("1,000"), S("12,34"), *boxes);
    interest->setText(S("0"));
    const double before = amount::parse(adjusted->text());
    testing_support::typeInto(interest, S("1,5"));
    EXPECT_EQ(interest->text(), S("1,5"));
    EXPECT_EQ(amount::parse(adjusted->text()), before);
    testing_support::typeInto(interest, S("1,500"));
    EXPECT_EQ(adjusted->text(), amount::formatWhole(before + 1500));
    // The additions are whole ringgit: sen typed into them are refused at the save by the box's
    // caption and nothing is stored; written with no sen, the figure is stored as typed.
    auto storedFigures = [] {
        return gConnP.scalar(S("SELECT CP_DIVISIBLE_ADD_43 || '/' || CP_B_ADJ_INCOMELOSS FROM CP30 WHERE CP_KEY = 2"))
            .toString();
    };
    const QString storedBefore = storedFigures();
    testing_support::typeInto(additions, S("25,000.50"));
    boxes->shown.clear();
    editor->cmdSave->click();
    processEvents();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S("Additions Pursuant to Paragraph 43(1)(c) takes whole ringgit")))
        << boxes->shown[0].text.toStdString();
    EXPECT_EQ(storedFigures(), storedBefore);
    testing_support::typeInto(additions, S("25,000.00"));
    editor->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    processEvents();
    EXPECT_EQ(gConnP.scalar(S("SELECT CP_DIVISIBLE_ADD_43 FROM CP30 WHERE CP_KEY = 2")).toString(), S("25,000"));
    EXPECT_EQ(gConnP.scalar(S("SELECT CP_B_ADJ_INCOMELOSS FROM CP30 WHERE CP_KEY = 2")).toString(),
              amount::formatWhole(before + 1500));
}

// The CP30 editor corrects one partner's statement: every amount must be a figure, and a
// statement whose row is gone is not saved.
TEST_F(FormPWindows, CP30Editor)
{
    const CP30EditorOpened opened = openCP30Editor();
    ASSERT_NE(opened.editor, nullptr);
    frmPartnershipIncomeP* list = opened.list;
    frmPartnershipCP30* editor = opened.editor;
    const qint64 key = opened.key;
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(editor->box(S("txtBDivIncomeLoss"))->text(), S("4,000"));
    EXPECT_EQ(editor->txtPartnerName->text(), S("Tan"));
    editor->box(S("txtBPartnersBenefit_0"))->setText(S("1500"));
    EXPECT_EQ(editor->box(S("txtBParBenefitTotal"))->text(), S("1500"));
    EXPECT_EQ(editor->box(S("txtBAdjustIncomeLoss"))->text(), S("5,500"));
    editor->box(S("txtParagraph43"))->setText(S("1-2"));
    editor->cmdSave->click();
    EXPECT_TRUE(
        boxes->texts().back().startsWith(S("Additions Pursuant to Paragraph 43(1)(c): \"1-2\" is not an amount")))
        << boxes->texts().back().toStdString();
    editor->box(S("txtParagraph43"))->setText(QString());
    editor->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Numeric Data Expected !\rAdditions Pursuant to Paragraph 43(1)(c)"));
    editor->box(S("txtParagraph43"))->setText(S("12"));
    editor->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    processEvents();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(gConnP.scalar(S("SELECT CP_B_ADJ_INCOMELOSS FROM CP30 WHERE CP_KEY = 2")).toString(), S("5,500"));

    editor = frmPartnershipCP30::Open(list, opened.context);
    EXPECT_EQ(editor->box(S("txtParagraph43"))->text(), S("12"));
    formp::DeleteFormP(gConnP, key);
    editor->box(S("txtParagraph43"))->setText(S("13"));
    editor->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("This record was deleted at another workstation or in another window after it "
                                       "was opened here. Nothing was saved."));
    boxes->queue(msgbox::vbNo);
    editor->close();
    processEvents();
}

// The partnership database keeps no rights per record: a click on an empty Form P list says
// nothing, and the buttons stay open.
TEST_F(FormPWindows, TheListHasNoRowRightsAndAClickOnItsEmptyListSaysNothing)
{
    frmPartnershipIncomeP* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->lstView->topLevelItemCount(), 0);
    const QPointF at(10, 10);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->lstView->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->lstView->viewport(), &release);
    EXPECT_TRUE(boxes->shown.empty());
    for (QPushButton* b : {list->cmdAdd, list->cmdEdit, list->cmdDelete, list->cmdPrint})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    list->cmdEdit->click();
    EXPECT_TRUE(boxes->sawText(S("No record is listed !")));
    // ClerkFourth: a list with nothing to edit warns; it is no error.
    EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Exclamation);
}

}  // namespace
