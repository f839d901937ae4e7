// The partnership windows around the partners' shares, driven as a user would, with the
// partnership database on either engine: the register refuses shares above the basis, the Form
// P windows show and keep what they should, the CP30 rebuild names the lines no partner's row
// holds, each partner's CP30 is offered under a name of its own, and the CP30 editor carries
// the headings of its blocks.

#include "TestText.h"
#include "TaxpayerUiTest.h"

#include "app/frmMainMenu.h"
#include "partnership/windows/PartnershipProfileWindow.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/windows/frmPartnershipCP30.h"
#include "partnership/windows/frmPartnershipExportFormCP30.h"
#include "partnership/windows/frmPartnershipIncomeP.h"
#include "partnership/windows/frmPartnershipInfoPartnersAdd.h"
#include "partnership/windows/frmPartnershipInformation.h"
#include "partnership/register/partnership_register.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/db/schema.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "session/PartnershipConnection.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QDateEdit>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

using namespace taxpayer_ui;
using testing_support::Engine;

namespace {

class PartnershipSharesWindows : public TaxpayerUiTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerPartnershipWindows();
        // The partnership database on the engine of the run; the main one stays the program
        // folder's.
        if (GetParam() == Engine::PostgreSQL) {
            const auto server = testing_support::testPgServer();
            if (!server)
                GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
            pg_ = std::make_unique<testing_support::PgScratchDatabase>(*server);
            gConnP.open(pg_->connectionText());
            schema::createDatabase(gConnP, schema::DataSource::MovrelP);
        } else {
            gConnP.open(S("MOVREL_P"));
        }
        gConnCAP.open(S("MOVREL_CA_P"));
    }
    void TearDown() override
    {
        TaxpayerUiTest::TearDown();
        gConnP.close();
        gConnCAP.close();
        pg_.reset();
    }

    // The partnership 1001 with its source 1 of 2010 and partners of these shares of 100.
    void registerFirm(const QStringList& shares)
    {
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
        firm.sources = {source};
        for (int i = 0; i < shares.size(); ++i) {
            partnership::PartnerRow n;
            n.no = QString::number(i + 1);
            n.name = S("Partner %1").arg(i + 1);
            n.prefix = S("OG");
            n.refNo = QString::number(7001 + i);
            n.share = shares[i];
            firm.partners.push_back(n);
        }
        ASSERT_TRUE(partnership::InsertPartnership(gConnP, firm));
    }

    static formp::BusinessLine line(const char* type, const char* refNo, const char* sourceNo, const char* income)
    {
        formp::BusinessLine b;
        b.type = S(type);
        b.pioneer = S("0");
        b.refNo = S(refNo);
        b.sourceNo = S(sourceNo);
        b.incomeLoss = S(income);
        b.benefitTotal = S("0");
        b.benefits.fill(S("0"));
        return b;
    }

    qint64 saveRecord(const std::vector<formp::BusinessLine>& lines, const QString& ya = S("2010"))
    {
        formp::FormPRecord r;
        r.refNo = S("1001");
        r.ya = ya;
        r.business = lines;
        const store::Answer saved = formp::SaveNewFormP(gConnP, r);
        EXPECT_TRUE(saved.isStored());
        return saved.key();
    }

    frmPartnershipIncomeP* openFormPList()
    {
        QWidget* w = menu::findComponentWindow(S("PartnershipForm"), S("PartnershipIncomeCalculation"))({});
        EXPECT_NE(w, nullptr);
        forms::ShowMenuForm(w);
        return static_cast<frmPartnershipIncomeP*>(w);
    }

    // "D.2   Form CP30" opened on the working partnership and year.
    frmPartnershipExportFormCP30* openCP30Export()
    {
        QFile ini(files::programPath(S("DefaultAccP.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("1001,2010\r\n");
        ini.close();
        auto* w = forms::form<frmPartnershipExportFormCP30>();
        w->Form_Load(mainWindow);
        forms::showModeless(w);
        return w;
    }

    QString storedText(const QString& sql, const db::Params& params = {})
    {
        return gConnP.scalar(sql, params).toString();
    }

    std::unique_ptr<testing_support::PgScratchDatabase> pg_;
};

bool hasLabel(QWidget* w, const char* text)
{
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == QLatin1String(text))
            return true;
    return false;
}

}  // namespace

// Shares that add up to more than the basis are refused when the partnership is saved, whether
// added or changed: nothing is stored. Shares that make up the basis exactly (33.33 + 33.33 +
// 33.34) are stored.
TEST_P(PartnershipSharesWindows, SharesAboveTheBasisRefusedAtSave)
{
    const QString refused = S("Total Number Shares of partners updated is greater than Basis of Apportionment ! "
                              "\r\rPlease double check the figures !");
    auto* add = frmPartnershipInformationAdd::Open(mainWindow);
    ASSERT_NE(add, nullptr);
    type(add, S("txtName"), S("Lim & Tan Trading"));
    type(add, S("txtRefNo"), S("1001"));
    type(add, S("txtNumberOfPartners"), S("2"));
    add->dtpBasisPeriodFr->setDate(QDate(2010, 1, 1));
    add->dtpBasisPeriodTo->setDate(QDate(2010, 12, 31));
    partnership::PartnerRow a, b;
    a.no = S("1");
    a.name = S("Lim");
    a.share = S("60");
    b.no = S("2");
    b.name = S("Tan");
    b.share = S("50");
    tpui::SetRows(add->lstViewPartner, std::vector<partnership::PartnerRow>{a, b});
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), refused);
    EXPECT_EQ(gConnP.scalar(S("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong(), 0);

    b.share = S("40");
    tpui::SetRows(add->lstViewPartner, std::vector<partnership::PartnerRow>{a, b});
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    add->close();
    processEvents();

    const qint64 key = partnership::GetPartnershipKey(gConnP, S("1001"));
    ASSERT_GT(key, 0);
    auto* edit = frmPartnershipInformationEdit::Open(mainWindow, key);
    ASSERT_NE(edit, nullptr);
    b.share = S("40.01");
    tpui::SetRows(edit->lstViewPartner, std::vector<partnership::PartnerRow>{a, b});
    edit->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), refused);
    EXPECT_EQ(storedText(S("SELECT PN_SHARE FROM TAXP_PARTNERS WHERE PN_KEY = 2")), S("40"));

    partnership::PartnerRow c = b;
    a.share = S("33.33");
    b.share = S("33.33");
    c.no = S("3");
    c.name = S("Wong");
    c.share = S("33.34");
    type(edit, S("txtNumberOfPartners"), S("3"));
    tpui::SetRows(edit->lstViewPartner, std::vector<partnership::PartnerRow>{a, b, c});
    edit->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    EXPECT_EQ(storedText(S("SELECT PN_SHARE FROM TAXP_PARTNERS WHERE PN_KEY = 3")), S("33.34"));
}

// The edit window shows the record as it was stored: its totals (a cost of sales that is not
// the stocks and purchases worked out), a source "0" stored for an account without a source,
// and the balance carried forward worked out again; it says when the partnership itself was
// deleted from the register, and still opens the figures.
TEST_P(PartnershipSharesWindows, EditWindowShowsWhatWasStored)
{
    registerFirm({S("60"), S("40")});
    formp::FormPRecord r;
    r.refNo = S("1001");
    r.ya = S("2010");
    r.amounts = {{S("PPL_SALES"), S("1,000")},         {S("PPL_OP_STK"), S("200")},
                 {S("PPL_PURCHASES_COST"), S("500")},  {S("PPL_CLS_STK"), S("100")},
                 {S("BS_BROUGHT_FORWARD"), S("10,000")}, {S("BS_CY_PROFITLOSS"), S("2,500")},
                 {S("BS_DRAWING"), S("500")}};
    formp::ApplyTotals(r.amounts);
    const qint64 key = formp::SaveNewFormP(gConnP, r).key();
    ASSERT_GT(key, 0);
    gConnP.execute(S("UPDATE P_PROFIT_AND_LOSS SET PPL_COGS = '650', PPL_GROSS_PROFIT = '350', PPL_MAIN_BUSINESS = '0'"));
    gConnP.execute(S("UPDATE P_BALANCE_SHEET SET BS_CARRIED_FORWARD = '0'"));

    frmPartnershipIncomeP* list = openFormPList();
    auto* edit = frmPartnershipIncomePEdit::Open(list, key);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->box(S("txtPNLCostOfSales"))->text(), S("650"));
    EXPECT_EQ(edit->box(S("txtPNLGrossLoss"))->text(), S("350"));
    EXPECT_EQ(edit->box(S("txtBSBalanceCF"))->text(), S("12,000"));
    EXPECT_EQ(edit->cboPNLSourceNo->currentText(), S("0"));
    // Opening changed nothing: closing asks nothing.
    edit->close();
    processEvents();
    EXPECT_EQ(forms::loaded<frmPartnershipIncomePEdit>(), nullptr);

    gConnP.execute(S("DELETE FROM TAXP_PARTNERS"));
    gConnP.execute(S("DELETE FROM TAXP_PROFILE"));
    edit = frmPartnershipIncomePEdit::Open(list, key);
    ASSERT_NE(edit, nullptr);
    ASSERT_FALSE(boxes->texts().empty());
    EXPECT_EQ(boxes->texts().back(), S("Partnership Information of selected reference no is deleted !"));
    EXPECT_EQ(edit->txtRefNo->text(), S("1001"));
    EXPECT_TRUE(edit->txtName->text().isEmpty());
    EXPECT_EQ(edit->box(S("txtPNLSales"))->text(), S("1,000"));
}

// After a new record is saved the add window keeps its preceding-year lines for the next
// record, as it keeps the CP30 and disposal answers.
TEST_P(PartnershipSharesWindows, AddWindowKeepsPrecedingYearLines)
{
    registerFirm({S("60"), S("40")});
    frmPartnershipIncomeP* list = openFormPList();
    list->cmdAdd->click();
    auto* add = forms::loaded<frmPartnershipIncomePAdd>();
    ASSERT_NE(add, nullptr);
    add->cboYA->setEditText(S("2010"));
    add->cboRefNo->setEditText(S("1001"));
    const QStringList cells = {S("1"), S("Interest"), S("2008"), S("1,000"), S("100"), S("P")};
    new QTreeWidgetItem(add->lstView_PrecIncome, cells);
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    EXPECT_EQ(storedText(S("SELECT PY_AMOUNT FROM PRECEDING_YEAR")), S("1,000"));
    ASSERT_EQ(add->lstView_PrecIncome->topLevelItemCount(), 1);
    EXPECT_EQ(add->lstView_PrecIncome->topLevelItem(0)->text(1), S("Interest"));
    EXPECT_TRUE(add->cboYA->currentText().isEmpty());
    add->close();
    processEvents();
}

// "Refresh Partner's Income" names the lines of the Form P record that no partner's row holds,
// as the Form P save does; with none it says nothing.
TEST_P(PartnershipSharesWindows, RefreshNamesTheLinesNoPartnerHolds)
{
    registerFirm({S("60"), S("40")});
    saveRecord({line("Yes", "1001", "1", "10,000"), line("", "3003", "1", "500"), line("", "2002", "4", "800")});
    auto* w = openCP30Export();
    ASSERT_EQ(w->lstView->topLevelItemCount(), 2);

    boxes->queue(msgbox::vbYes);
    w->cmdRefreshIncome_Click();
    EXPECT_EQ(boxes->texts().back(),
              S("A partner's CP30 holds the partnership's own business and one other partnership's income; these "
                "lines are not in the partners' CP30 rows:\rD3003 source 1"));
    EXPECT_EQ(storedText(S("SELECT CP_OP_REF_NO FROM CP30 WHERE CP_KEY = 1")), S("2002"));
    ASSERT_EQ(w->lstView->topLevelItemCount(), 2);

    gConnP.execute(S("DELETE FROM P_BUSINESS_INCOME WHERE PI_REF_NO = '3003'"));
    const qsizetype shown = boxes->texts().size();
    boxes->queue(msgbox::vbYes);
    w->cmdRefreshIncome_Click();
    EXPECT_EQ(boxes->texts().size(), shown + 1);  // the question alone
}

// Each partner's CP30 is proposed under a name of its own, which follows the partner chosen,
// also in a folder the user picked: a name picked for one partner never stays for another.
TEST_P(PartnershipSharesWindows, EachPartnersStatementHasItsOwnFileName)
{
    registerFirm({S("60"), S("40")});
    saveRecord({line("Yes", "1001", "1", "10,000")});
    auto* w = openCP30Export();
    ASSERT_EQ(w->lstView->topLevelItemCount(), 2);
    w->lstView->setCurrentItem(w->lstView->topLevelItem(0));
    dialogs->answers.push_back(std::nullopt);
    w->cmdBrowse_Click(1);
    const QString first = w->txtSaveAs->text();
    const QDir saving(files::savingFolder());
    EXPECT_EQ(first, QDir::toNativeSeparators(saving.filePath(S("CP30D1001_2010_OG7001.pdf"))));
    w->lstView->setCurrentItem(w->lstView->topLevelItem(1));
    EXPECT_EQ(w->txtSaveAs->text(), QDir::toNativeSeparators(saving.filePath(S("CP30D1001_2010_OG7002.pdf"))));

    const QString picked = QDir::toNativeSeparators(files::programPath(S("statements/tan.pdf")));
    dialogs->answers.push_back(picked);
    w->cmdBrowse_Click(1);
    EXPECT_EQ(w->txtSaveAs->text(), picked);
    w->lstView->setCurrentItem(w->lstView->topLevelItem(0));
    EXPECT_EQ(w->txtSaveAs->text(),
              QDir::toNativeSeparators(files::programPath(S("statements/CP30D1001_2010_OG7001.pdf"))));

    // Partners without a reference number are told apart by their names, and partners of the
    // same name by their place in the partnership as well.
    struct Case {
        const char* name1;
        const char* name2;
        const char* file1;
        const char* file2;
    };
    const Case cases[] = {
        {"Lim Ah Kow", "Tan/Bee Lian", "CP30D1001_2010_Lim_Ah_Kow.pdf", "CP30D1001_2010_Tan_Bee_Lian.pdf"},
        {"Lim Ah Kow", "Lim Ah Kow", "CP30D1001_2010_Lim_Ah_Kow_1.pdf", "CP30D1001_2010_Lim_Ah_Kow_2.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file1);
        gConnP.execute(S("UPDATE TAXP_PARTNERS SET PN_REF_NO = '', PN_NAME = ? WHERE PN_KEY = 1"), {S(c.name1)});
        gConnP.execute(S("UPDATE TAXP_PARTNERS SET PN_REF_NO = '', PN_NAME = ? WHERE PN_KEY = 2"), {S(c.name2)});
        w->LoadCP30PartnerList();
        for (int i = 0; i < 2; ++i) {
            w->lstView->setCurrentItem(w->lstView->topLevelItem(i));
            dialogs->answers.push_back(std::nullopt);
            w->cmdBrowse_Click(1);
            EXPECT_EQ(w->txtSaveAs->text(),
                      QDir::toNativeSeparators(QDir(files::savingFolder()).filePath(S(i == 0 ? c.file1 : c.file2))));
        }
    }
}

// The CP30 editor heads its blocks as the Form P window does: the partner's benefits, the
// dividends with their tax, the other income with the sections its tax is deducted under, and
// the divisible expenses, gifts and claims.
TEST_P(PartnershipSharesWindows, EditorHeadsItsBlocks)
{
    registerFirm({S("60"), S("40")});
    const qint64 key = saveRecord({line("Yes", "1001", "1", "10,000")});
    frmPartnershipIncomeP* list = openFormPList();
    CP30EditorContext c{S("2010"), S("1001"), S("F/12"), S("Lim & Tan Trading"), key, 1, S("OG"), S("7001")};
    auto* editor = frmPartnershipCP30::Open(list, c);
    ASSERT_NE(editor, nullptr);
    for (const char* heading : {"Partner's Benefits", "Divisible Income from Original Partnership and Other Partnerships",
                                "Other Income", "Divisible Dividends", "Tax Deducted", "Tax Deduction For",
                                "Divisible Expenses /Gifts /Claims", "Section 110 (Others)", "Section 132", "Section 133"})
        EXPECT_TRUE(hasLabel(editor, heading)) << heading;
    // Every amount is still there, on the tab it belongs to.
    QWidget* otherIncome = editor->SSTab1->widget(3);
    EXPECT_EQ(editor->SSTab1->tabText(3), S("Other Income"));
    for (const char* box : {"txtMalaysianDiv", "txtMalaysianTax", "txtInterestAndDiscTax", "txtParagraph43"})
        EXPECT_TRUE(otherIncome->isAncestorOf(editor->box(S(box)))) << box;
    EXPECT_EQ(editor->box(S("txtBDivIncomeLoss"))->text(), S("6,000"));
    editor->close();
    processEvents();
}

// The partners' shares changed in the register are asked the year they are for: the years before
// it keep the shares they were divided at, a later year takes them only when the clerk says so,
// and D.2 lists and rebuilds a year at its own shares. 10,000 of own business in each year: at
// 60/40 6,000 and 4,000, at 50/50 5,000 each.
TEST_P(PartnershipSharesWindows, YearsApartAChangeOfSharesIsForTheYearTheClerkNames)
{
    registerFirm({S("60"), S("40")});
    for (const char* ya : {"2010", "2011", "2012"})
        saveRecord({line("Yes", "1001", "1", "10,000")}, S(ya));
    const auto divided = [&](const char* ya) {
        return storedText(S("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_YA = ? AND CP_KEY = 1"), {S(ya)}) + S("/") +
               storedText(S("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_YA = ? AND CP_KEY = 2"), {S(ya)});
    };
    const qint64 key = partnership::GetPartnershipKey(gConnP, S("1001"));
    auto* edit = frmPartnershipInformationEdit::Open(mainWindow, key);
    ASSERT_NE(edit, nullptr);
    partnership::LoadedPartnership loaded = partnership::LoadPartnership(gConnP, key);
    std::vector<partnership::PartnerRow> partners = loaded.record.partners;
    partners[0].share = S("50");
    partners[1].share = S("50");
    type(edit, S("txtNumberOfPartners"), S("2"));
    tpui::SetRows(edit->lstViewPartner, partners);
    boxes->queueInput(S("2011"));
    boxes->queue(msgbox::vbNo);  // not Y/A 2012
    edit->cmdSave->click();
    ASSERT_FALSE(boxes->prompts.empty());
    EXPECT_TRUE(boxes->prompts.back().startsWith(S("The partners' shares have changed. For which Year of Assessment")))
        << boxes->prompts.back().toStdString();
    // ClerkFourth: the years kept are offered in a list, the year after them last (and first chosen).
    ASSERT_FALSE(boxes->choices.empty());
    EXPECT_EQ(boxes->choices.back(), (QStringList{S("2010"), S("2011"), S("2012"), S("2013")}));
    EXPECT_TRUE(boxes->sawText(S("Apply the new shares to Y/A 2012 as well? Its partners' CP30 figures are worked "
                                 "out again at them.")));
    EXPECT_TRUE(boxes->sawTextBeginning(S("The partners' CP30 figures of Y/A 2011 were worked out again")));
    EXPECT_EQ(storedText(S("SELECT PN_SHARE FROM TAXP_PARTNERS WHERE PN_KEY = 1")), S("50"));
    EXPECT_EQ(divided("2010"), S("6,000/4,000"));
    EXPECT_EQ(divided("2011"), S("5,000/5,000"));
    EXPECT_EQ(divided("2012"), S("6,000/4,000"));
    processEvents();

    // D.2 on Y/A 2010 lists its own shares and refreshes at them.
    auto* w = openCP30Export();
    ASSERT_EQ(w->lstView->topLevelItemCount(), 2);
    EXPECT_EQ(w->lstView->topLevelItem(0)->text(4), S("60"));
    EXPECT_EQ(w->lstView->topLevelItem(1)->text(4), S("40"));
    boxes->queue(msgbox::vbYes);
    w->cmdRefreshIncome_Click();
    EXPECT_EQ(divided("2010"), S("6,000/4,000"));
    EXPECT_EQ(w->lstView->topLevelItem(0)->text(4), S("60"));
}

// ClerkFourth: D.2's list shows a partner's reference number whole, however long.
TEST_P(PartnershipSharesWindows, ClerkFourthTheCP30ListShowsReferenceNumbersWhole)
{
    registerFirm({S("60"), S("40")});
    gConnP.execute(S("UPDATE TAXP_PARTNERS SET PN_REF_NO = '444444440123' WHERE PN_REF_NO = '7001'"));
    saveRecord({line("Yes", "1001", "1", "10,000")});
    auto* w = openCP30Export();
    ASSERT_EQ(w->lstView->topLevelItemCount(), 2);
    QString longest;
    for (int i = 0; i < 2; ++i)
        if (w->lstView->topLevelItem(i)->text(2).size() > longest.size())
            longest = w->lstView->topLevelItem(i)->text(2);
    EXPECT_TRUE(longest.contains(S("444444440123"))) << longest.toStdString();
    EXPECT_GE(w->lstView->columnWidth(2), w->lstView->fontMetrics().horizontalAdvance(longest));
    w->close();
    processEvents();
}

INSTANTIATE_TEST_SUITE_P(Engines, PartnershipSharesWindows, MOVREL_ENGINES);
