// The five export windows on a program folder set up as the installer does: each opens from its
// menu item with its controls, fills itself from the working taxpayer or partnership, and Post
// writes the companion's request from 2008 and refuses a year without a layout.

#include "TestText.h"
#include "TestEnvironment.h"

#include "app/frmMainMenu.h"
#include "form_b_seed.h"
#include "form_ea_seed.h"
#include "form_export/FormExportWindows.h"
#include "form_export/ReturnExportDialog.h"
#include "form_export/export_road.h"
#include "form_export/form_b/FillFormB.h"
#include "form_export/form_be/FillFormBE.h"
#include "form_export/form_ea/frmExportToEA.h"
#include "form_export/frmEFiling.h"
#include "form_export/integration/frmIntegration.h"
#include "partnership/cp30/FillCP30.h"
#include "partnership/form_p/FillFormP.h"
#include "partnership/register/partner_years.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/frmPartnershipExportFormCP30.h"
#include "partnership/windows/frmPartnershipExportFormP.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/report/pdf_document.h"
#include "platform/workbook.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <tuple>

namespace {

class ExportWindowsTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ResetMainModule();
        menu::clearRegistrations();
        registerFormExportWindows();
        registerPartnershipWindows();
        gUserId = S("ADMIN");
        gConnMain.open(S("MOVREL_B"));
        gSecurity.DBF.open(S("QUENDARIS"));
        gConnP.open(S("MOVREL_P"));
        mainWindow = forms::form<frmMainMenu>();
        boxes->onUnexpected = [](const QString& text) { ADD_FAILURE() << "unexpected box: " << text.toStdString(); };
    }

    void TearDown() override
    {
        for (QWidget* w : forms::loadedForms()) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        gConnP.close();
        ResetMainModule();
        menu::clearRegistrations();
        ProgramFolderTest::TearDown();
    }

    db::Connection& mainDb() { return connection(schema::DataSource::MovrelB); }
    db::Connection& firmDb() { return connection(schema::DataSource::MovrelP); }

    void addTaxpayer(const QString& ref, const QString& name, const QString& nonResident)
    {
        mainDb().insertRow(S("TAXP_PROFILE"), {{S("TP_REF_NO_PREFIX"), S("OG")},
                                               {S("TP_REF_NO1"), ref.left(8)},
                                               {S("TP_REF_NO2"), ref.mid(8)},
                                               {S("TP_REF_NO3"), QString()},
                                               {S("TP_NAME"), name},
                                               {S("TP_FILE_NO"), S("F") + ref},
                                               {S("TP_NONRESIDENT"), nonResident}});
        mainDb().insertRow(S("TAX_COMPUTATION"), {{S("TC_KEY"), mainDb().nextKey(S("TAX_COMPUTATION"), S("TC_KEY"))},
                                                  {S("TC_REF_NO"), ref},
                                                  {S("TC_YA"), S("2009")},
                                                  {S("TC_INSTALLMENT_PAYMENT_SELF"), S("100.00")}});
    }

    void addAgent(int key, const QString& name, bool isDefault)
    {
        mainDb().insertRow(
            S("TAXA_PROFILE"),
            {{S("TA_KEY"), key}, {S("TA_CO_NAME"), name}, {S("TA_DEFAULT"), isDefault ? S("1") : S("0")}});
    }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString file = files::programPath(name);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray requestFile()
    {
        QFile f(files::programPath(S("MovrelOmbri.csv")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A computation of the year with instalments paid and a balance to pay.
    void addComputation(const QString& ref, const QString& ya)
    {
        mainDb().insertRow(S("TAX_COMPUTATION"), {{S("TC_KEY"), mainDb().nextKey(S("TAX_COMPUTATION"), S("TC_KEY"))},
                                                  {S("TC_REF_NO"), ref},
                                                  {S("TC_YA"), ya},
                                                  {S("TC_INSTALLMENT_PAYMENT_SELF"), S("100.00")},
                                                  {S("TC_BALANCE_TAX_PAYABLE"), S("1,234")}});
    }

    // The partnership D123, ALPHA TRADING, with these columns besides.
    void addFirm(const db::Row& more = {})
    {
        db::Row row = {{S("PT_KEY"), 5},
                       {S("PT_REF_PREFIX"), S("D")},
                       {S("PT_REF_NO"), S("123")},
                       {S("PT_FILE_NO"), S("F5")},
                       {S("PT_NAME"), S("ALPHA TRADING")}};
        row.insert(row.end(), more.begin(), more.end());
        firmDb().insertRow(S("TAXP_PROFILE"), row);
    }

    // A partnership with its Form P figures of 2005 to 2007 and one partner.
    void seedFormPFirm()
    {
        addFirm({{S("PT_REGISTER_NO"), S("RC-778")},
                 {S("PT_REG_ADDRESS1"), S("12 Jalan Ampang")},
                 {S("PT_REG_CITY"), S("Kuala Lumpur")}});
        for (const auto& [key, ya] : {std::pair{9, "2005"}, std::pair{10, "2006"}, std::pair{11, "2007"}})
            firmDb().insertRow(S("PARTNERSHIP_INCOME"), {{S("P_KEY"), key},
                                                         {S("P_REF_NO"), S("123")},
                                                         {S("P_YA"), S(ya)},
                                                         {S("P_DIV_MALDIV"), S("4,321")},
                                                         {S("P_TAX_MALDIV"), S("617.28")}});
        firmDb().insertRow(S("TAXP_PARTNERS"), {{S("PT_KEY"), 5},
                                                {S("PN_KEY"), 7},
                                                {S("PN_NAME"), S("LEE CHONG WEI")},
                                                {S("PN_IDENTITY"), S("700101105555")},
                                                {S("PN_SHARE"), S("50")}});
    }

    // Posts, answering Yes to the question, and gives the last box shown.
    template <class W>
    QString postAnsweringYes(W* w)
    {
        boxes->shown.clear();
        boxes->queue(msgbox::vbYes);
        w->cmdPost_Click();
        return boxes->texts().empty() ? QString() : boxes->texts().back();
    }

    template <class W>
    W* openFromMenu(const char* caption, int moduleNo)
    {
        mainWindow->ModuleNo = moduleNo;
        const menu::MenuEntry* entry = menu::FindCaption(S(caption));
        EXPECT_NE(entry, nullptr) << caption;
        if (!entry)
            return nullptr;
        const menu::WindowFactory factory = menu::findMenuWindow(entry->name);
        EXPECT_TRUE(factory) << caption << " has no window";
        return factory ? dynamic_cast<W*>(factory()) : nullptr;
    }

    frmMainMenu* mainWindow = nullptr;
};

}  // namespace

TEST_F(ExportWindowsTest, EveryExportWindowOpensFromItsMenuItem)
{
    struct Case {
        const char* caption;
        const char* window;
        const char* title;
        QStringList controls;
    };
    const QStringList common = {S("cboRefNo"),  S("Toolbar1"),   S("lblPrefix"),   S("txtFileNo"),  S("txtName"),
                                S("cboYA"),     S("Toolbar2"),   S("txtOpenFile"), S("cmdBrowse0"), S("cmdBrowse1"),
                                S("txtSaveAs"), S("cmdRefresh"), S("cmdPost")};
    const QStringList declaration = {S("cboTaxAgent"), S("optAkuan0"),      S("optAkuan1"),     S("txtBy"),
                                     S("txtIdentity"), S("dtpDeclaration"), S("chkKeepRecord"), S("lblRemark")};
    const Case cases[] = {
        {"H.1   Form B", "frmExportToPDF2", "Form B - Export to PDF", declaration},
        {"H.2   Form BE", "frmExportToPDF", "Form BE - Export to PDF", declaration},
        {"H.3   Form M", "frmExportToFormM", "Form M - Export to PDF", declaration},
        {"D.1   Form P",
         "frmPartnershipExportFormP",
         "Form P - Export to PDF",
         {S("cboTaxAgent"), S("chkKeepRecord"), S("txtPositionAkuan"), S("dtpDeclaration"), S("txtPositionFirma"),
          S("lblRemark")}},
        {"D.2   Form CP30",
         "frmPartnershipExportFormCP30",
         "Form CP30 - Export to PDF",
         {S("txtPrimary"), S("lstView"), S("cmdRefreshIncome"), S("cmdEdit"), S("txtPosition")}},
    };
    for (const Case& c : cases) {
        const menu::MenuEntry* entry = menu::FindCaption(S(c.caption));
        ASSERT_NE(entry, nullptr) << c.caption;
        EXPECT_EQ(entry->name, S(c.window));
        const menu::WindowFactory factory = menu::findMenuWindow(entry->name);
        ASSERT_TRUE(factory) << c.caption << " says it is not available";
        QWidget* w = factory();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), S(c.window));
        EXPECT_EQ(w->windowTitle(), S(c.title));
        for (const QString& name : common + c.controls)
            EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << c.window << ": " << name.toStdString();
        EXPECT_FALSE(mainWindow->isEnabled()) << c.window;
        forms::ShowMenuForm(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(mainWindow->isEnabled()) << c.window;
    }
}

TEST_F(ExportWindowsTest, FormBFillsItselfAndPostsTheCompanionsRequest)
{
    addTaxpayer(S("1234567890"), S("TAN AH KOW"), S("No"));
    addAgent(1, S("AUDIT ONE"), false);
    addAgent(3, S("AUDIT THREE"), true);
    writeFile(S("Template/FormB_2009.pdf"), "%PDF");
    gCurRefNo = S("1234567890");
    gCurYA = S("2009");
    auto* w = openFromMenu<frmExportToPDF2>("H.1   Form B", 1101);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblPrefix->text(), S("OG"));
    EXPECT_EQ(w->txtName->text(), S("TAN AH KOW"));
    EXPECT_EQ(w->txtFileNo->text(), S("F1234567890"));
    EXPECT_EQ(w->txtOpenFile->text(), QDir::toNativeSeparators(files::programPath(S("Template/FormB_2009.pdf"))));
    EXPECT_FALSE(w->lblRemark->isHidden());
    EXPECT_EQ(w->cboTaxAgent->currentText(), S("AUDIT THREE"));
    EXPECT_TRUE(w->cmdPost->isEnabled());

    // The declarer's boxes open only for a return made on the taxpayer's behalf; the identity
    // box takes no blank.
    EXPECT_FALSE(w->txtBy->isEnabled());
    w->optAkuan[1]->click();
    EXPECT_TRUE(w->txtIdentity->isEnabled());
    w->txtIdentity->setFocus();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, S(" "));
    QCoreApplication::sendEvent(w->txtIdentity, &space);
    EXPECT_EQ(boxes->beeps, 1);
    EXPECT_EQ(w->txtIdentity->text(), QString());
    w->txtBy->setText(S("AHMAD"));
    w->optAkuan[0]->click();
    EXPECT_EQ(w->txtBy->text(), QString());
    EXPECT_FALSE(w->txtBy->isEnabled());

    // Save As proposes FormB<prefix><reference>_<year>.pdf in the folder the user saves into.
    dialogs->answers.push_back(std::nullopt);
    w->cmdBrowse_Click(1);
    const QString output =
        QDir::toNativeSeparators(QDir(files::savingFolder()).filePath(S("FormBOG1234567890_2009.pdf")));
    EXPECT_EQ(w->txtSaveAs->text(), output);

    // Without the form-filling program the year is refused at once, naming the years filled here.
    boxes->shown.clear();
    w->cmdPost_Click();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S(
        "Form B for YA 2009 is produced by the form-filling program MovrelOmbri, which is not in the program folder")));
    EXPECT_TRUE(boxes->shown[0].text.endsWith(S("Form B is filled here for the years of assessment up to 2007.")));
    EXPECT_TRUE(requestFile().isEmpty());
    writeFile(S("MovrelOmbri"), "x");
    boxes->queue(msgbox::vbYes);
    w->cmdPost_Click();
    EXPECT_EQ(QString::fromLatin1(requestFile()),
              QStringLiteral("B,OG,1234567890,2009,%1,%2,%3,1,,,1,3\r\n")
                  .arg(w->txtOpenFile->text(), output, QDate::currentDate().toString(S("ddMMyyyy"))));
    QFile::remove(files::programPath(S("MovrelOmbri")));
    EXPECT_TRUE(w->cmdPost->isEnabled());

    // The same taxpayer in 2006: before Form B's layouts are registered the year is refused
    // before anything is chosen or written; then the form is filled as a PDF, its value list
    // beside it, and opened.
    boxes->shown.clear();
    w->cboYA->setEditText(S("2006"));
    EXPECT_TRUE(w->lblRemark->isHidden());
    EXPECT_EQ(w->txtOpenFile->text(), QDir::toNativeSeparators(files::programPath(S("Template/FormB_2006.pdf"))));
    w->cmdPost_Click();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(
        S("There is no Form B layout for YA 2006 in this version: nothing was written. Form B is filled here for")));

    formfill::RegisterFill(formfill::FormKind::B, formb::FillFormB, gConnMain);
    document::installPdfWriter();
    addComputation(S("1234567890"), S("2006"));
    dialogs->answers.push_back(std::nullopt);
    w->cmdBrowse_Click(1);
    const QString pdf = QDir(files::savingFolder()).filePath(S("FormBOG1234567890_2006.pdf"));
    const QString done = postAnsweringYes(w);
    EXPECT_TRUE(done.startsWith(S("Export completed !"))) << done.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    QFile list(QDir(files::savingFolder()).filePath(S("FormBOG1234567890_2006.txt")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray line = list.readAll();
    EXPECT_TRUE(line.startsWith("TAN AH KOW|OG|1234567890|")) << line.left(40).constData();
    EXPECT_EQ(line.count('|'), 301);
    ASSERT_FALSE(starter->calls.empty());
    EXPECT_EQ(QFileInfo(starter->calls.back().target).fileName(), QFileInfo(pdf).fileName());
    formfill::ClearFills();
}

TEST_F(ExportWindowsTest, FormBEPostsEveryYearUpTo2007AsAPdf)
{
    addTaxpayer(S("1234567890"), S("TAN AH KOW"), S("No"));
    addAgent(3, S("AUDIT THREE"), true);
    formfill::RegisterFill(formfill::FormKind::BE, formbe::FillFormBE, gConnMain);
    document::installPdfWriter();
    gCurRefNo = S("1234567890");
    gCurYA = S("2009");
    auto* w = openFromMenu<frmExportToPDF>("H.2   Form BE", 1102);
    ASSERT_NE(w, nullptr);
    for (const char* year : {"2003", "2004", "2005", "2006", "2007"}) {
        SCOPED_TRACE(year);
        const QString ya = S(year);
        addComputation(S("1234567890"), ya);
        w->cboYA->setEditText(ya);
        dialogs->answers.push_back(std::nullopt);
        w->cmdBrowse_Click(1);
        const QString pdf = QDir::fromNativeSeparators(w->txtSaveAs->text());
        EXPECT_TRUE(pdf.endsWith(QStringLiteral("_%1.pdf").arg(ya))) << pdf.toStdString();
        const QString done = postAnsweringYes(w);
        EXPECT_TRUE(done.startsWith(S("Export completed !"))) << done.toStdString();
        EXPECT_TRUE(QFileInfo(pdf).isFile());
        // 2006 and 2007 keep their value lists beside the form: 172 and 175 slots.
        QFile list(pdf.left(pdf.size() - 4) + S(".txt"));
        const int slots = ya == QLatin1String("2006") ? 172 : ya == QLatin1String("2007") ? 175 : 0;
        EXPECT_EQ(list.exists(), slots > 0);
        if (slots > 0) {
            ASSERT_TRUE(list.open(QIODevice::ReadOnly));
            const QByteArray line = list.readAll();
            EXPECT_TRUE(line.startsWith("TAN AH KOW|OG|1234567890|")) << line.left(40).constData();
            EXPECT_EQ(line.count('|') + 1, slots);
        }
    }
    formfill::ClearFills();
}

// Form BE's "..." proposes the form in the user's documents folder at first, then in the folder he
// last saved into, never in the program folder beside the office's databases; Post says where it
// wrote the value list of the form's values (the taxpayer's particulars among them) besides the
// PDF.
TEST_F(ExportWindowsTest, ClerkFifthFormBEProposesTheDocumentsFolderAndPostNamesTheValueList)
{
    const QByteArray home = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
    qputenv("HOME", path(S("home")).toLocal8Bit());
    QDir().mkpath(path(S("home/Documents")));
    files::setSavingFolder(QString());
    addTaxpayer(S("1234567890"), S("TAN AH KOW"), S("No"));
    addAgent(3, S("AUDIT THREE"), true);
    formfill::RegisterFill(formfill::FormKind::BE, formbe::FillFormBE, gConnMain);
    document::installPdfWriter();
    const auto clearFills = qScopeGuard([] { formfill::ClearFills(); });
    gCurRefNo = S("1234567890");
    gCurYA = S("2007");
    addComputation(S("1234567890"), S("2007"));
    addComputation(S("1234567890"), S("2006"));
    auto* w = openFromMenu<frmExportToPDF>("H.2   Form BE", 1102);
    ASSERT_NE(w, nullptr);
    w->cboYA->setEditText(S("2007"));

    dialogs->answers.push_back(std::nullopt);
    w->cmdBrowse_Click(1);
    ASSERT_FALSE(dialogs->requests.empty());
    EXPECT_EQ(QDir::fromNativeSeparators(dialogs->requests.back().folder),
              path(S("home/Documents/FormBEOG1234567890_2007.pdf")));
    EXPECT_FALSE(dialogs->requests.back().folder.startsWith(files::programFolder()));

    QDir().mkpath(path(S("clients/tan")));
    dialogs->answers.push_back(path(S("clients/tan/be2007.pdf")));
    w->cmdBrowse_Click(1);
    const QString done = postAnsweringYes(w);
    EXPECT_TRUE(done.startsWith(S("Export completed !"))) << done.toStdString();
    const QString list = QDir::toNativeSeparators(path(S("clients/tan/be2007.txt")));
    EXPECT_TRUE(done.contains(S("The form's values, with the taxpayer's particulars, were also written beside it as ") +
                              list))
        << done.toStdString();
    EXPECT_TRUE(QFileInfo(path(S("clients/tan/be2007.txt"))).isFile());

    // The next form is proposed where the last one went.
    w->cboYA->setEditText(S("2006"));
    dialogs->answers.push_back(std::nullopt);
    w->cmdBrowse_Click(1);
    EXPECT_EQ(QDir::fromNativeSeparators(dialogs->requests.back().folder),
              path(S("clients/tan/FormBEOG1234567890_2006.pdf")));
    w->close();
}

// The red remark of the years the companion program fills has its place kept while it is
// hidden: choosing a year from 2008 and back again neither grows the window nor moves Post from
// under the pointer.
TEST_F(ExportWindowsTest, ClerkRoundChoosingAYearKeepsTheWindowAndItsButtonsWhereTheyWere)
{
    addTaxpayer(S("1234567890"), S("TAN AH KOW"), S("No"));
    addTaxpayer(S("5550000001"), S("JOHN DOE"), S("Yes"));
    const struct {
        const char* caption;
        int moduleNo;
        const char* refNo;
    } cases[] = {
        {"H.1   Form B", 1101, "1234567890"},
        {"H.2   Form BE", 1102, "1234567890"},
        {"H.3   Form M", 1103, "5550000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* w = openFromMenu<ExportDialogBase>(c.caption, c.moduleNo);
        ASSERT_NE(w, nullptr);
        w->cboRefNo->setEditText(S(c.refNo));
        w->cboYA->setEditText(S("2007"));
        forms::ShowMenuForm(w);
        QApplication::processEvents();
        ASSERT_TRUE(w->lblRemark->isHidden());
        const QSize size = w->size();
        const auto placeOf = [w](QWidget* b) { return b->mapTo(w, QPoint(0, 0)); };
        const QPoint post = placeOf(w->cmdPost);
        const QPoint refresh = placeOf(w->cmdRefresh);
        for (const char* year : {"2009", "2006", "2010"}) {
            SCOPED_TRACE(year);
            w->cboYA->setEditText(S(year));
            QApplication::processEvents();
            EXPECT_EQ(w->lblRemark->isHidden(), QString::fromLatin1(year) < QLatin1String("2008"));
            EXPECT_EQ(w->size(), size);
            EXPECT_EQ(placeOf(w->cmdPost), post);
            EXPECT_EQ(placeOf(w->cmdRefresh), refresh);
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// ClerkFourth: a year the form-filling program makes says in red that its PDF is no submission
// only where that program is in the program folder; without it the remark says that Post writes
// no PDF, in the window's own colour.
TEST_F(ExportWindowsTest, ClerkFourthTheRemarkOfACompanionYearSaysWhatPostWrites)
{
    addTaxpayer(S("1234567890"), S("TAN AH KOW"), S("No"));
    auto* w = openFromMenu<ExportDialogBase>("H.2   Form BE", 1102);
    ASSERT_NE(w, nullptr);
    w->cboRefNo->setEditText(S("1234567890"));
    forms::ShowMenuForm(w);
    for (const bool companion : {false, true}) {
        SCOPED_TRACE(companion ? "with the form-filling program" : "without it");
        if (companion)
            writeFile(S("MovrelOmbri"), "x");
        w->cboYA->setEditText(S("2006"));
        QApplication::processEvents();
        w->cboYA->setEditText(S("2009"));
        QApplication::processEvents();
        EXPECT_FALSE(w->lblRemark->isHidden());
        EXPECT_EQ(w->lblRemark->text().contains(S("Post writes no PDF")), !companion) << w->lblRemark->text().toStdString();
        EXPECT_EQ(w->lblRemark->styleSheet().contains(S("red")), companion);
    }
    QFile::remove(files::programPath(S("MovrelOmbri")));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Each partner's CP30 goes into a file of his own: a Save As chosen for one partner (in a folder
// the clerk picked) takes the next partner's name when he is chosen, and another partnership's
// or year's when those change; the question before the export names the partner.
TEST_F(ExportWindowsTest, ClerkRoundEachPartnersCP30IsProposedAndAskedAboutByItsOwnName)
{
    addFirm();
    for (const auto& [key, ya] : {std::pair{9, "2009"}, std::pair{10, "2010"}})
        firmDb().insertRow(S("PARTNERSHIP_INCOME"), {{S("P_KEY"), key}, {S("P_REF_NO"), S("123")}, {S("P_YA"), S(ya)}});
    for (const auto& [key, ref, name] :
         {std::tuple{7, "7001", "LEE CHONG WEI"}, std::tuple{8, "7002", "TAN BEE LIAN"}}) {
        firmDb().insertRow(S("TAXP_PARTNERS"), {{S("PT_KEY"), 5},
                                                {S("PN_KEY"), key},
                                                {S("PN_PREFIX"), S("SG")},
                                                {S("PN_REF_NO"), S(ref)},
                                                {S("PN_NAME"), S(name)}});
        for (const int pKey : {9, 10})
            firmDb().insertRow(S("CP30"), {{S("P_KEY"), pKey}, {S("CP_KEY"), key}});
    }
    for (const char* ya : {"2009", "2010"})
        if (mainDb().query(S("SELECT 1 FROM YEAR_ASSESSMENT WHERE YA = ?"), {S(ya)}).isEmpty())
            mainDb().insertRow(S("YEAR_ASSESSMENT"), {{S("YA"), S(ya)}});
    writeFile(S("DefaultAccP.ini"), "123,2009\r\n");
    writeFile(S("Template/CP30_2009.pdf"), "%PDF");
    writeFile(S("MovrelOmbri"), "x");

    auto* cp30 = openFromMenu<frmPartnershipExportFormCP30>("D.2   Form CP30", 2015);
    ASSERT_NE(cp30, nullptr);
    ASSERT_EQ(cp30->lstView->topLevelItemCount(), 2);
    const QString folder = files::programPath(S("statements"));
    const auto inFolder = [&](const char* name) { return QDir::toNativeSeparators(QDir(folder).filePath(S(name))); };
    dialogs->answers.push_back(inFolder("lee.pdf"));
    cp30->cmdBrowse_Click(1);
    EXPECT_EQ(cp30->txtSaveAs->text(), inFolder("lee.pdf"));

    cp30->lstView->setCurrentItem(cp30->lstView->topLevelItem(1));
    EXPECT_EQ(cp30->txtSaveAs->text(), inFolder("CP30D123_2009_SG7002.pdf"));
    cp30->cboYA->setEditText(S("2010"));
    cp30->cboYA_Click();
    cp30->lstView->setCurrentItem(cp30->lstView->topLevelItem(1));
    EXPECT_EQ(cp30->txtSaveAs->text(), inFolder("CP30D123_2010_SG7002.pdf"));
    cp30->cboYA->setEditText(S("2009"));
    cp30->cboYA_Click();
    cp30->lstView->setCurrentItem(cp30->lstView->topLevelItem(1));

    boxes->shown.clear();
    boxes->queue(msgbox::vbNo);
    cp30->cmdPost_Click();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_EQ(boxes->shown.back().text, S("Export TAN BEE LIAN (SG 7002)'s file to PDF ?"));
    EXPECT_TRUE(requestFile().isEmpty());
}

// The tax agent list is never an empty mystery: without a firm in A.6 it says, from the moment
// the window opens, that the firm is entered there first; with one it offers it.
TEST_F(ExportWindowsTest, ClerkDayAnEmptyTaxAgentListSaysWhereTheFirmIsEntered)
{
    gCurRefNo.clear();
    gCurYA.clear();
    auto* w = openFromMenu<frmExportToPDF>("H.2   Form BE", 1102);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboTaxAgent->count(), 0);
    EXPECT_TRUE(w->cboTaxAgent->lineEdit()->placeholderText().contains(S("\"A.6   Tax Agent Information\" first")))
        << w->cboTaxAgent->lineEdit()->placeholderText().toStdString();
    w->close();
    QApplication::processEvents();
    addAgent(3, S("AUDIT THREE"), true);
    w = openFromMenu<frmExportToPDF>("H.2   Form BE", 1102);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboTaxAgent->currentText(), S("AUDIT THREE"));
    EXPECT_TRUE(w->cboTaxAgent->lineEdit()->placeholderText().isEmpty());
}

TEST_F(ExportWindowsTest, FormMServesNonResidentsFrom2005)
{
    addTaxpayer(S("1234567890"), S("TAN AH KOW"), S("No"));
    addTaxpayer(S("5550000001"), S("JOHN SMITH"), S("Yes"));
    auto* w = openFromMenu<frmExportToFormM>("H.3   Form M", 1103);
    ASSERT_NE(w, nullptr);
    w->cboRefNo->setEditText(S("555"));
    w->cboRefNo_LostFocus();
    EXPECT_EQ(w->cboRefNo->currentText(), S("5550000001"));
    EXPECT_EQ(w->txtName->text(), S("JOHN SMITH"));
    // A resident's number is no Form M taxpayer.
    w->cboRefNo->setEditText(S("123"));
    w->cboRefNo_LostFocus();
    EXPECT_EQ(boxes->texts().back().section(QLatin1Char('\n'), 0, 0), S("Record not found !"));
    w->cboRefNo->setEditText(S("5550000001"));
    w->cboYA->setEditText(S("2004"));
    EXPECT_EQ(w->txtOpenFile->text(), QString());
    w->cmdPost_Click();
    EXPECT_EQ(boxes->texts().back(), S("There is no Form M layout for YA 2004 in this version: nothing was written. "
                                       "Form M is filled here for the years of assessment 2005 to 2007, and from 2008 "
                                       "by the form-filling program MovrelOmbri."));

    // The declarer's identity box takes passport and card numbers as typed, commas and full
    // stops, and refuses blanks, dashes and slashes with a beep.
    w->optAkuan[1]->click();
    w->txtIdentity->setFocus();
    const int beeps = boxes->beeps;
    for (const QChar c : S("a1234567 -/,.B")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w->txtIdentity, &key);
    }
    EXPECT_EQ(w->txtIdentity->text(), S("a1234567,.B"));
    EXPECT_EQ(boxes->beeps - beeps, 3);
}

// Form M opened while a resident is the working taxpayer opens empty, without a "Record not
// found"; on a working non-resident it opens on him.
TEST_F(ExportWindowsTest, ClerkThirdFormMOpensEmptyOnAResidentAndOnANonResident)
{
    addTaxpayer(S("1234567890"), S("TAN AH KOW"), S("No"));
    addTaxpayer(S("5550000001"), S("JOHN SMITH"), S("Yes"));
    gCurRefNo = S("1234567890");
    gCurYA = S("2009");
    boxes->shown.clear();
    auto* w = openFromMenu<frmExportToFormM>("H.3   Form M", 1103);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboRefNo->currentText(), QString());
    w->cboRefNo_LostFocus();
    EXPECT_TRUE(boxes->texts().empty()) << boxes->texts().front().toStdString();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    gCurRefNo = S("5550000001");
    w = openFromMenu<frmExportToFormM>("H.3   Form M", 1103);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboRefNo->currentText(), S("5550000001"));
    w->close();
}

TEST_F(ExportWindowsTest, PartnershipWindowsTakeTheWorkingPartnershipAndPost)
{
    addFirm();
    firmDb().insertRow(S("PARTNERSHIP_INCOME"), {{S("P_KEY"), 9}, {S("P_REF_NO"), S("123")}, {S("P_YA"), S("2009")}});
    firmDb().insertRow(S("TAXP_PARTNERS"), {{S("PT_KEY"), 5},
                                            {S("PN_KEY"), 7},
                                            {S("PN_PREFIX"), S("SG")},
                                            {S("PN_REF_NO"), S("XYZ")},
                                            {S("PN_NAME"), S("LEE")}});
    firmDb().insertRow(S("CP30"), {{S("P_KEY"), 9}, {S("CP_KEY"), 7}});
    addAgent(3, S("AUDIT THREE"), true);
    writeFile(S("DefaultAccP.ini"), "123,2009\r\n");
    writeFile(S("Template/FormP_2009.pdf"), "%PDF");
    writeFile(S("Template/CP30_2009.pdf"), "%PDF");
    writeFile(S("MovrelOmbri"), "x");

    auto* p = openFromMenu<frmPartnershipExportFormP>("D.1   Form P", 2014);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lblPrefix->text(), S("D"));
    EXPECT_EQ(p->txtName->text(), S("ALPHA TRADING"));
    EXPECT_EQ(p->txtOpenFile->text(), QDir::toNativeSeparators(files::programPath(S("Template/FormP_2009.pdf"))));
    EXPECT_FALSE(p->lblRemark->isHidden());
    p->txtPositionAkuan->setText(S("Partner"));
    p->txtPositionFirma->setText(S("Manager"));
    dialogs->answers.push_back(std::nullopt);
    p->cmdBrowse_Click(1);
    boxes->queue(msgbox::vbYes);
    p->cmdPost_Click();
    EXPECT_EQ(QString::fromLatin1(requestFile()),
              QStringLiteral("P,D,123,2009,%1,%2,%3,Partner,Manager,1,3\r\n")
                  .arg(p->txtOpenFile->text(), p->txtSaveAs->text(), QDate::currentDate().toString(S("ddMMyyyy"))));
    ASSERT_EQ(starter->calls.size(), 1u);
    p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    auto* cp30 = openFromMenu<frmPartnershipExportFormCP30>("D.2   Form CP30", 2015);
    ASSERT_NE(cp30, nullptr);
    EXPECT_EQ(cp30->txtPrimary->text(), S("9"));
    ASSERT_EQ(cp30->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(cp30->lstView->topLevelItem(0)->text(3), S("LEE"));
    cp30->txtPosition->setText(S("Partner"));
    dialogs->answers.push_back(std::nullopt);
    cp30->cmdBrowse_Click(1);
    boxes->queue(msgbox::vbYes);
    cp30->cmdPost_Click();
    EXPECT_EQ(QString::fromLatin1(requestFile()), QStringLiteral("CP30,D,123,2009,%1,%2,7,XYZ,Partner\r\n")
                                                      .arg(cp30->txtOpenFile->text(), cp30->txtSaveAs->text()));

    // A year that is not stored is refused when the box is left, and the list empties.
    cp30->cboYA->setEditText(S("1999"));
    cp30->cboYA_Click();
    EXPECT_EQ(boxes->texts().back().section(QLatin1Char('\n'), 0, 0), S("Record not found !"));
    EXPECT_EQ(cp30->cboYA->currentText(), QString());
    EXPECT_EQ(cp30->lstView->topLevelItemCount(), 0);
    EXPECT_EQ(cp30->txtPrimary->text(), S("0"));
    cp30->cmdPost_Click();
    EXPECT_EQ(boxes->texts().back(), S("Please select a Reference No and Year of Assessment to proceed !"));
}

// A partner's CP30 of 2006 posted from "D.2   Form CP30" as a PDF (a layout copy: no blank at
// hand), its first page read back: the partnership, the partner and the business figures.
TEST_F(ExportWindowsTest, CP30PostsAPartnersStatementAsAPdf)
{
    addFirm({{S("PT_DATE_BASIS_FROM"), QDate(2005, 1, 1)}, {S("PT_DATE_BASIS_TO"), QDate(2005, 12, 31)}});
    firmDb().insertRow(S("PARTNERSHIP_INCOME"), {{S("P_KEY"), 9}, {S("P_REF_NO"), S("123")}, {S("P_YA"), S("2006")}});
    firmDb().insertRow(S("TAXP_PARTNERS"), {{S("PT_KEY"), 5},
                                            {S("PN_KEY"), 7},
                                            {S("PN_PREFIX"), S("SG")},
                                            {S("PN_REF_NO"), S("1234567890")},
                                            {S("PN_NAME"), S("LEE CHONG WEI")},
                                            {S("PN_IDENTITY"), S("700101105555")},
                                            {S("PN_SHARE"), S("50")},
                                            {S("PN_BASIS_APP"), S("100")},
                                            {S("PN_ORIGINAL_APP"), S("1")}});
    firmDb().insertRow(S("CP30"), {{S("P_KEY"), 9},
                                   {S("CP_KEY"), 7},
                                   {S("P_REF_NO"), S("123")},
                                   {S("P_YA"), S("2006")},
                                   {S("P_BISINESS_CODE"), S("46100")},
                                   {S("CP_B_PIONEER_INCOME"), S("0")},
                                   {S("CP_OP_PIONEER_INCOME"), S("0")},
                                   {S("CP_B_DIV_INCOME_LOSS"), S("12,345")},
                                   {S("CP_B_P_BEBEFIT1"), S("500")},
                                   {S("CP_TAX_MALDIV"), S("617.28")}});
    writeFile(S("DefaultAccP.ini"), "123,2006\r\n");
    formfill::RegisterFill(formfill::FormKind::CP30, cp30form::FillCP30, gConnP);
    document::installPdfWriter();

    auto* cp30 = openFromMenu<frmPartnershipExportFormCP30>("D.2   Form CP30", 2015);
    ASSERT_NE(cp30, nullptr);
    ASSERT_EQ(cp30->lstView->topLevelItemCount(), 1);
    cp30->txtPosition->setText(S("Partner"));
    dialogs->answers.push_back(std::nullopt);
    cp30->cmdBrowse_Click(1);
    const QString pdf = QDir::fromNativeSeparators(cp30->txtSaveAs->text());
    const QString done = postAnsweringYes(cp30);
    EXPECT_TRUE(done.startsWith(S("Export completed !"))) << done.toStdString();
    formfill::ClearFills();

    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), 2);
    // Each character sits in its own box, so the text reads back spaced: compare it without blanks.
    QString text = doc.getAllText(0).text();
    text.remove(QRegularExpression(S("\\s")));
    // The partnership keeps its accounts' year, 2005; YA 2006's statement prints YA 2006's basis period.
    for (const char* expected : {"ALPHATRADING", "123", "01012006", "31122006", "46100", "2006", "LEECHONGWEI",
                                 "1234567890", "700101105555", "SG", "5000", "12345", "500"})
        EXPECT_TRUE(text.contains(S(expected))) << expected << " not in " << text.toStdString();
    text = doc.getAllText(1).text();
    text.remove(QRegularExpression(S("\\s")));
    EXPECT_TRUE(text.contains(S("61728"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("PARTNER"))) << text.toStdString();
}

// A partnership's Form P of 2005 posted from "D.1   Form P" as a PDF (a layout copy: no blank
// at hand): eight pages, read back: the particulars, the dividends page, the partners, the
// declaration with the tax agent.
TEST_F(ExportWindowsTest, FormPPostsAPartnershipsReturnAsAPdf)
{
    seedFormPFirm();
    addAgent(3, S("AUDIT THREE"), true);
    formp_form::RegisterFormPFills();
    document::installPdfWriter();

    // Each year's form: the sheets of its layout copy, and on which page of the form the figures
    // land (the later forms keep the return on pages 3 to 10; the layout copy leaves out the
    // guidance pages before them, which hold no field, and names the form's page on each sheet).
    struct Case {
        const char* ya;
        int pages;
        std::vector<std::pair<int, const char*>> expected;
    };
    const Case cases[] = {
        {"2005",
         8,
         {{1, "ALPHATRADING"},
          {1, "RC-778"},
          {2, "4321"},
          {2, "61728"},
          {3, "12JALANAMPANG"},
          {3, "KUALALUMPUR"},
          {4, "LEECHONG"},
          {4, "700101105555"},
          {5, "5000"},
          {8, "AUDITTHREE"},
          {8, "Partner"},
          {8, "Manager"}}},
        {"2006",
         8,
         {{3, "ALPHATRADING"},
          {3, "RC-778"},
          {4, "4321"},
          {4, "61728"},
          {5, "12JALANAMPANG"},
          {5, "KUALALUMPUR"},
          {6, "LEECHONG"},
          {6, "700101105555"},
          {7, "5000"},
          {10, "AUDITTHREE"},
          {10, "PARTNER"},
          {10, "MANAGER"}}},
        {"2007",
         8,
         {{3, "ALPHATRADING"},
          {4, "61728"},
          {5, "12JALANAMPANG"},
          {6, "LEECHONG"},
          {7, "5000"},
          {10, "AUDITTHREE"},
          {10, "MANAGER"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ya);
        writeFile(S("DefaultAccP.ini"), QByteArray("123,") + c.ya + "\r\n");
        auto* p = openFromMenu<frmPartnershipExportFormP>("D.1   Form P", 2014);
        ASSERT_NE(p, nullptr);
        p->txtPositionAkuan->setText(S("Partner"));
        p->txtPositionFirma->setText(S("Manager"));
        dialogs->answers.push_back(std::nullopt);
        p->cmdBrowse_Click(1);
        const QString pdf = QDir::fromNativeSeparators(p->txtSaveAs->text());
        const QString done = postAnsweringYes(p);
        EXPECT_TRUE(done.startsWith(S("Export completed !"))) << done.toStdString();
        p->close();

        QPdfDocument doc;
        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
        ASSERT_EQ(doc.pageCount(), c.pages);
        auto page = [&](int n) {
            for (int sheet = 0; sheet < doc.pageCount(); ++sheet) {
                QString text = doc.getAllText(sheet).text();
                text.remove(QRegularExpression(S("\\s")));
                if (text.contains(QStringLiteral("-page%1-layoutcopy").arg(n)))
                    return text;
            }
            return QString();
        };
        for (const auto& [n, text] : c.expected)
            EXPECT_TRUE(page(n).contains(S(text))) << text << " not on page " << n << ": " << page(n).toStdString();
    }
    formfill::ClearFills();
}

// A tax agent's licence number longer than Form P's boxes is asked about before the PDF is
// written: No leaves no file on disk; Yes writes it.
TEST_F(ExportWindowsTest, ClerkRoundFormPAsksAboutTheLicenceNumberBeforeThePdfIsWritten)
{
    seedFormPFirm();
    addAgent(3, S("AUDIT THREE"), true);
    mainDb().execute(S("UPDATE TAXA_PROFILE SET TA_LICENSE = ? WHERE TA_KEY = 3"), {S("AL/2006/0012345/KL-HQ")});
    formp_form::RegisterFormPFills();
    document::installPdfWriter();
    writeFile(S("DefaultAccP.ini"), "123,2006\r\n");
    auto* p = openFromMenu<frmPartnershipExportFormP>("D.1   Form P", 2014);
    ASSERT_NE(p, nullptr);
    p->txtPositionAkuan->setText(S("Partner"));
    p->txtPositionFirma->setText(S("Manager"));
    dialogs->answers.push_back(std::nullopt);
    p->cmdBrowse_Click(1);
    const QString pdf = QDir::fromNativeSeparators(p->txtSaveAs->text());

    boxes->shown.clear();
    boxes->queue(msgbox::vbYes);
    boxes->queue(msgbox::vbNo);
    p->cmdPost_Click();
    ASSERT_EQ(boxes->shown.size(), 2u) << boxes->texts().back().toStdString();
    EXPECT_TRUE(boxes->shown[1].text.contains(S("Tax Agent's Licence No"))) << boxes->shown[1].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(QDir(QFileInfo(pdf).absolutePath())
                    .entryList({QFileInfo(pdf).completeBaseName() + S("*")}, QDir::Files)
                    .isEmpty());

    boxes->shown.clear();
    boxes->queue(msgbox::vbYes);
    boxes->queue(msgbox::vbYes);
    p->cmdPost_Click();
    EXPECT_TRUE(boxes->texts().back().startsWith(S("Export completed !"))) << boxes->texts().back().toStdString();
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    p->close();
    formfill::ClearFills();
}

// OwnFacts: a year whose partners' shares no year divided before gives (a partner appointed
// after its basis period is listed) is not posted at today's shares: Post names the year and
// where its shares are confirmed, and writes nothing.
TEST_F(ExportWindowsTest, OwnFactsFormPIsNotMadeAtSharesNobodyConfirmed)
{
    seedFormPFirm();
    firmDb().insertRow(S("TAXP_PARTNERS"), {{S("PT_KEY"), 5},
                                            {S("PN_KEY"), 8},
                                            {S("PN_NAME"), S("TAN JOINED LATER")},
                                            {S("PN_DATE_APPOINTNENT"), QDate(2007, 1, 1)},
                                            {S("PN_SHARE"), S("50")}});
    ASSERT_TRUE(partnership::YearShares(firmDb(), S("123"), S("2006")).needsConfirming());
    addAgent(3, S("AUDIT THREE"), true);
    formp_form::RegisterFormPFills();
    document::installPdfWriter();
    writeFile(S("DefaultAccP.ini"), "123,2006\r\n");
    auto* p = openFromMenu<frmPartnershipExportFormP>("D.1   Form P", 2014);
    ASSERT_NE(p, nullptr);
    dialogs->answers.push_back(std::nullopt);
    p->cmdBrowse_Click(1);
    const QString pdf = QDir::fromNativeSeparators(p->txtSaveAs->text());

    boxes->shown.clear();
    p->cmdPost_Click();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, partnership::UnconfirmedFormPMessage(S("2006")));
    EXPECT_TRUE(boxes->shown[0].text.contains(S("Y/A 2006"))) << boxes->shown[0].text.toStdString();
    EXPECT_TRUE(QDir(QFileInfo(pdf).absolutePath())
                    .entryList({QFileInfo(pdf).completeBaseName() + S("*")}, QDir::Files)
                    .isEmpty());
    EXPECT_EQ(firmDb().scalar(S("SELECT COUNT(*) FROM TAXP_PARTNER_YEAR")).toInt(), 0);
    p->close();
    formfill::ClearFills();
}

// The e-filing windows: a full return of 2005 written into a copy of the form's data file.
TEST_F(ExportWindowsTest, EFilingWindowsWriteTheDataFileOfTheReturn)
{
    const QString ref = S("1234567890");
    SeedFormBReturn(mainDb(), ref, S("2005"));
    struct Case {
        const char* caption;
        int moduleNo;
        const char* title;
        const char* templateName;
        const char* button;
    };
    const Case cases[] = {
        {"H.4   e-Filing - Form B", 1104, "e-Filing - Form B", "BorangB2005_Data.xml", "Form B Template (PDF)"},
        {"H.5   e-Filing - Form BE", 1105, "E-Filing - Form BE", "BorangBE2005_Data.xml", "Form BE Template (PDF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* w = openFromMenu<EFilingDialog>(c.caption, c.moduleNo);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), S(c.title));
        EXPECT_EQ(w->cmdFormB->text(), S(c.button));
        w->cboRefNo->setEditText(ref);
        w->cboYA->setEditText(S("2005"));
        EXPECT_EQ(w->lblPrefix->text(), S("OG"));
        EXPECT_TRUE(w->cmdPost->isEnabled());

        const QString tpl = files::programPath(S("Template/XML/") + S(c.templateName));
        QDir().mkpath(QFileInfo(tpl).path());
        QFile::copy(S(MOVREL_EFILING_DATA_DIR "/") + S(c.templateName), tpl);
        dialogs->answers.push_back(tpl);
        w->cmdBrowse_Click(0);
        EXPECT_EQ(w->txtOpenFile->text(), QDir::toNativeSeparators(tpl));
        const QString out = files::programPath(S("filled.xml"));
        dialogs->answers.push_back(out);
        w->cmdBrowse_Click(1);
        EXPECT_EQ(w->txtSaveAs->text(), QDir::toNativeSeparators(out));

        EXPECT_TRUE(postAnsweringYes(w).startsWith(S("Export completed !")));
        // With MOVREL_REVIEW_PAGES set, a picture of the window for a person to look at.
        if (qEnvironmentVariableIsSet("MOVREL_REVIEW_PAGES")) {
            QDir().mkpath(S(MOVREL_REVIEW_DIR));
            w->show();
            w->grab().save(S(MOVREL_REVIEW_DIR "/") + w->objectName() + S(".png"));
        }
        EXPECT_TRUE(QFile::exists(out));
        EXPECT_TRUE(w->cmdPost->isEnabled());
        QFile::remove(out);
        // The printed form the button opens is the one of the year chosen.
        for (const char* year : {"2005", "2006"}) {
            w->cboYA->setEditText(S(year));
            w->cmdFormB->click();
            ASSERT_FALSE(starter->calls.empty());
            EXPECT_EQ(QFileInfo(starter->calls.back().target).fileName(),
                      S(c.templateName).section(QLatin1Char('2'), 0, 0) + S(" ") + S(year) + S(".pdf"));
        }
        w->close();
    }
}

TEST_F(ExportWindowsTest, FormEASavesTheFilledStatementAndHandsItOver)
{
    SeedFormEA(mainDb());
    gCurRefNo = S(kEARef);
    gCurYA = S(kEAYear);
    auto* w = openFromMenu<frmExportToEA>("H.6   Form EA", 1106);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), S("Form EA - Export To Excel"));
    EXPECT_EQ(w->lblPrefix->text(), S("SG"));
    EXPECT_EQ(w->txtName->text(), S("Siti binti Ahmad"));
    EXPECT_TRUE(w->OptMal->isChecked());
    const QString malay = files::programPath(S("Template/FormEA_2010_MAL.xlsx"));
    EXPECT_EQ(w->txtOpenFile->text(), QDir::toNativeSeparators(malay));
    EXPECT_TRUE(QFile::exists(malay)) << "the set-up installs the templates";
    w->OptEng->click();
    EXPECT_TRUE(w->txtOpenFile->text().endsWith(S("FormEA_2010_ENG.xlsx")));
    w->OptMal->click();

    // The checks of Post, in their order.
    w->cmdPost_Click();
    EXPECT_EQ(boxes->texts().back(), S("Please select a Employee File No to proceed !"));
    w->cboEmpNo->setEditText(S("12345"));
    w->cboEmpNo_LostFocus();
    // Completed to the employer's number as A.7 shows it; the statement looks him up by the
    // number as stored ("1234567").
    EXPECT_EQ(w->cboEmpNo->currentText(), S("12345-67"));
    w->cmdPost_Click();
    EXPECT_EQ(boxes->texts().back(), S("Please select a Save As file !"));
    w->txtSaveAs->setText(files::programPath(S("EA.XLSX")));
    w->cmdPost_Click();
    EXPECT_EQ(boxes->texts().back(), S("Invalid File Name !"));
    w->txtSaveAs->setText(QString());

    const QString out = files::programPath(S("FormEASG1234567890_2010.xlsx"));
    dialogs->answers.push_back(out);
    w->cmdBrowse_Click(1);
    EXPECT_EQ(w->txtSaveAs->text(), QDir::toNativeSeparators(out));
    w->txtBy->setText(S("Tan Ah Kow"));
    boxes->shown.clear();
    w->cmdPost_Click();
    EXPECT_TRUE(boxes->texts().empty()) << boxes->texts().front().toStdString();
    ASSERT_TRUE(QFile::exists(out));
    const workbook::Workbook filled = workbook::Workbook::open(out);
    EXPECT_EQ(filled.read(1, 10, 17), S("Siti binti Ahmad"));
    EXPECT_EQ(filled.read(1, 66, 24), S("Tan Ah Kow"));
    EXPECT_EQ(filled.read(1, 23, 37), S("150"));
    ASSERT_FALSE(starter->calls.empty());
    EXPECT_EQ(starter->calls.back().target, out);

    // A figure that is no amount: an error box, and the earlier statement stays as it was.
    mainDb().execute(S("UPDATE INCOME_EMP_RECEIPT SET EIR_AMOUNT = 'x' WHERE EIR_ID = 1"));
    boxes->queue(msgbox::vbYes);  // replace the earlier statement
    w->cmdPost_Click();
    EXPECT_TRUE(boxes->texts().back().contains(S("receipt item 1"))) << boxes->texts().back().toStdString();
    EXPECT_EQ(workbook::Workbook::open(out).read(1, 66, 24), S("Tan Ah Kow"));
    w->close();
}

// A year before the statements the shipped template is for is refused by name, never written on
// the template of YA 2010.
TEST_F(ExportWindowsTest, ClerkThirdFormEARefusesAYearItsTemplateDoesNotCover)
{
    SeedFormEA(mainDb());
    gCurRefNo = S(kEARef);
    gCurYA = S(kEAYear);
    auto* w = openFromMenu<frmExportToEA>("H.6   Form EA", 1106);
    ASSERT_NE(w, nullptr);
    w->cboYA->setEditText(S("2007"));
    const QString out = files::programPath(S("FormEASG1234567890_2007.xlsx"));
    w->txtSaveAs->setText(out);
    boxes->shown.clear();
    w->cmdPost_Click();
    ASSERT_FALSE(boxes->texts().empty());
    EXPECT_EQ(boxes->texts().back(),
              S("Form EA is filled here for the years of assessment from 2010, on the templates "
                "Template/FormEA_2010_MAL.xlsx and Template/FormEA_2010_ENG.xlsx: YA 2007 has no Form EA template in "
                "this version, and nothing was written."));
    EXPECT_FALSE(QFile::exists(out));
    w->close();
}

TEST_F(ExportWindowsTest, TheDatabaseExportSaysCompleteOnlyWhenItIs)
{
    addTaxpayer(S("2345678901"), S("SYARIKAT SATU"), S("No"));
    mainDb().insertRow(S("BALANCE_SHEET"), {{S("BS_KEY"), 1},
                                            {S("BS_REF_NO"), S("2345678901")},
                                            {S("BS_YA"), S("2009")},
                                            {S("BS_CASH"), S("1,000")},
                                            {S("BS_CAPITAL"), S("100")}});
    QAction* item = mainWindow->findChild<QAction*>(S("mnuIntegration"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), S("e-Filing Database Export"));
    item->trigger();
    auto* w = forms::loaded<frmIntegration>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), S("Integration"));
    EXPECT_FALSE(mainWindow->isEnabled());
    w->cmdExport_Click();
    EXPECT_EQ(boxes->texts().back(), S("Reference No. expected !"));

    w->cboRefNo->setEditText(S("23456"));
    w->cboRefNo_LostFocus();
    EXPECT_EQ(w->cboRefNo->currentText(), S("2345678901"));
    w->txtYA->setText(S("2009"));
    w->cmdExport_Click();
    EXPECT_EQ(boxes->texts().back(), S("Process Complete !"));
    db::Connection& x = connection(schema::DataSource::EFilingSystem);
    EXPECT_EQ(x.scalar(S("SELECT RF_CASH FROM EFILLING4")).toString(), S("1000"));

    mainDb().execute(S("UPDATE BALANCE_SHEET SET BS_CASH = 'abc'"));
    boxes->shown.clear();
    w->cmdExport_Click();
    ASSERT_EQ(boxes->texts().size(), 1u);
    EXPECT_TRUE(boxes->texts().back().contains(S("keeps its previous export"))) << boxes->texts().back().toStdString();
    EXPECT_EQ(x.scalar(S("SELECT RF_CASH FROM EFILLING4")).toString(), S("1000"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(mainWindow->isEnabled());
}

// ClerkThird: in Form CP30's window the partners' list stands whole above its buttons: its
// scroll bar is not hidden under "Refresh Partner's Income" and "Edit".
TEST_F(ExportWindowsTest, ClerkThirdTheCP30PartnersListIsNotHiddenUnderItsButtons)
{
    const menu::MenuEntry* entry = menu::FindCaption(S("D.2   Form CP30"));
    ASSERT_NE(entry, nullptr);
    QWidget* w = menu::findMenuWindow(entry->name)();
    ASSERT_NE(w, nullptr);
    auto* cp30 = static_cast<frmPartnershipExportFormCP30*>(w);
    forms::ShowMenuForm(w);
    QApplication::processEvents();
    const auto inWindow = [w](const QWidget* c) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); };
    const QRect list = inWindow(cp30->lstView);
    for (const QWidget* b : {static_cast<QWidget*>(cp30->cmdRefreshIncome), static_cast<QWidget*>(cp30->cmdEdit)})
        EXPECT_FALSE(list.intersects(inWindow(b)))
            << b->objectName().toStdString() << " " << list.bottom() << " " << inWindow(b).top();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}
