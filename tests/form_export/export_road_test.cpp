// Post and Refresh of the export windows without a window: the templates proposed, the request
// lines of the five forms, the checks and questions in their order, the two roads, and the
// restoring of a template.

#include "TestText.h"
#include "golden.h"

#include "TestEnvironment.h"
#include "form_export/export_road.h"
#include "platform/db/db.h"
#include "platform/document.h"
#include "platform/files.h"
#include "platform/db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace formexport;
using formfill::FieldValue;
using formfill::FormFill;

namespace {

// Records what would be written as a PDF and leaves a small file in its place.
class RecordingWriter : public document::Writer {
public:
    struct Call {
        QString path;
        QString background;
        QString dump;
    };
    document::SaveResult write(const document::Document& doc, const QString& path, const QString& background) override
    {
        calls.push_back({path, background, doc.dump()});
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw document::DocumentError(QStringLiteral("%1 cannot be written").arg(path));
        f.write("%PDF-1.4 stand-in");
        document::SaveResult r;
        r.layoutCopy = background.isEmpty();
        return r;
    }
    std::vector<Call> calls;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportRoadTest : public testing_support::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        QDir().mkpath(path(S("prog/Template/Backup")));
        files::setProgramFolder(path(S("prog")));
        main_.open(QStringLiteral("DRIVER={SQLite3};Database=%1;Timeout=5000").arg(path(S("main.sqlite"))));
        schema::createDatabase(main_, schema::DataSource::MovrelB);
        writer_ = std::make_shared<RecordingWriter>();
        previousWriter_ = document::install(writer_);
        formfill::ClearFills();
    }

    void TearDown() override
    {
        formfill::ClearFills();
        document::install(previousWriter_);
        main_.close();
        IsolatedTest::TearDown();
    }

    QString prog(const QString& name) const { return files::programPath(name); }

    void addComputation(const QString& ref, const QString& ya, const QString& self, const QString& hw)
    {
        main_.insertRow(S("TAX_COMPUTATION"), {{S("TC_KEY"), main_.nextKey(S("TAX_COMPUTATION"), S("TC_KEY"))},
                                               {S("TC_REF_NO"), ref},
                                               {S("TC_YA"), ya},
                                               {S("TC_INSTALLMENT_PAYMENT_SELF"), self},
                                               {S("TC_INSTALLMENT_PAYMENT_HW"), hw}});
    }

    // A Form B layout of 2006 with two sections, filled by a procedure of the test.
    void registerFormB2006(std::function<void(FormFill&)> fill)
    {
        QDir().mkpath(prog(S("forms/B")));
        QFile::copy(QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms/B/2006.conf"), prog(S("forms/B/2006.conf")));
        writeFile(prog(S("forms/B/2006.tsv")),
                  "particulars\t3\tL\tNAME\t150\t150\t108\t130\t56\t2\n"
                  "gifts\t5\tR2\tHADIAH\t300\t0\t100\t0\t10\t1\trows=6\tstep=20\n");
        formfill::RegisterFill(FormKind::B, S("2006"), [fill](FormFill& f, const ExportRequest&) { fill(f); });
    }

    // A Post of Form B for a taxpayer with instalments paid, as the window would hand it over.
    PostInput formB(const QString& ya)
    {
        PostInput in;
        ExportRequest& r = in.request;
        r.prefix = S("OG");
        r.refNo = S("1234567890");
        r.ya = ya;
        r.templatePath = TemplatePath(FormKind::B, ya);
        r.outputPath = prog(QStringLiteral("out/FormBOG1234567890_%1.pdf").arg(ya));
        r.declarationDate = QDate(2009, 3, 5);
        r.declarationKind = 1;
        r.keepRecord = 1;
        r.taxAgentKey = S("3");
        in.allowed = [] { return RightAnswer::Allowed; };
        in.main = &main_;
        // The window shows each box the Post gives it; so does the scripted box layer here.
        in.ask = msgbox::Show;
        addComputation(r.refNo, ya, S("1,200.00"), QString());
        QDir().mkpath(prog(S("out")));
        return in;
    }

    db::Connection main_;
    std::shared_ptr<RecordingWriter> writer_;
    std::shared_ptr<document::Writer> previousWriter_;
};

}  // namespace

// Open File and Refresh name a year's template by one rule: the file Refresh restores, or tells
// the office to put the official form at, is the file Open File shows (BE 2009: FormBE_2009.pdf).
TEST_F(ExportRoadTest, OwnFactsProposesTemplatesBackupsAndOutputsByFormAndYear)
{
    struct Case {
        FormKind form;
        const char* ya;
        const char* file;  // under the program folder, empty for none
    };
    const Case cases[] = {
        {FormKind::B, "2004", "Template/FormB.pdf"},
        {FormKind::B, "2006", "Template/FormB_2006.pdf"},
        {FormKind::B, "2011", "Template/FormB_2011.pdf"},
        {FormKind::BE, "2003", "Template/FormBE.pdf"},
        {FormKind::BE, "2009", "Template/FormBE_2009.pdf"},
        {FormKind::M, "2004", ""},
        {FormKind::M, "2007", "Template/FormM_2007.pdf"},
        {FormKind::CP30, "2009", "Template/CP30_2009.pdf"},
        {FormKind::P, "2005", "Template/FormP_2005.pdf"},
        {FormKind::B, "", ""},
    };
    for (const Case& c : cases) {
        const QString expected = *c.file ? prog(S(c.file)) : QString();
        EXPECT_EQ(TemplatePath(c.form, S(c.ya)), expected) << c.ya;
        if (*c.file) {
            EXPECT_EQ(RefreshPaths(c.form, S(c.ya)).target, expected) << c.ya;
        }
    }
    EXPECT_EQ(RefreshPaths(FormKind::B, S("2006")).backup, prog(S("Template/Backup/CopyFormB_2006.pdf")));
    EXPECT_EQ(RefreshPaths(FormKind::B, S("2009")).target, prog(S("Template/FormB_2009.pdf")));
    EXPECT_EQ(RefreshPaths(FormKind::BE, S("2009")).backup, prog(S("Template/Backup/CopyFormBE_2009.pdf")));
    // A year no template is opened for names the form's one file.
    EXPECT_EQ(RefreshPaths(FormKind::M, S("2004")).target, prog(S("Template/FormM.pdf")));
    EXPECT_EQ(RefreshPaths(FormKind::CP30, S("2005")).backup, prog(S("Template/Backup/CopyCP30_2005.pdf")));
    const QDir saving(files::savingFolder());
    EXPECT_EQ(ProposedOutput(FormKind::M, S("SG"), S("123"), S("2008")), saving.filePath(S("FormMSG123_2008.pdf")));
    EXPECT_EQ(ProposedOutput(FormKind::CP30, S("D"), S("ABC"), S("2009")), saving.filePath(S("CP30DABC_2009.pdf")));
}

TEST_F(ExportRoadTest, RequestLinesOfTheFiveForms)
{
    ExportRequest b;
    b.form = FormKind::B;
    b.prefix = S("OG");
    b.refNo = S("1234567890");
    b.ya = S("2009");
    b.templatePath = S("/prog/Template/FormB_2009.pdf");
    b.outputPath = S("/prog/FormBOG1234567890_2009.pdf");
    b.declarationDate = QDate(2009, 3, 5);
    b.declarationKind = 1;
    b.keepRecord = 1;
    b.taxAgentKey = S("3");

    ExportRequest behalf = b;
    behalf.declarationKind = 2;
    behalf.declarerName = S("AHMAD BIN ALI");
    behalf.declarerIdentity = S("700101015555");
    ExportRequest none = b;
    none.declarationKind = 0;
    none.taxAgentKey.clear();
    ExportRequest be = b;
    be.form = FormKind::BE;
    be.templatePath = S("/prog/Template/FormBE_2009.pdf");
    ExportRequest m = b;
    m.form = FormKind::M;
    m.prefix = S("SG");
    m.ya = S("2008");
    ExportRequest cp30;
    cp30.form = FormKind::CP30;
    cp30.prefix = S("D");
    cp30.refNo = S("ABC");
    cp30.ya = S("2009");
    cp30.templatePath = S("/prog/Template/CP30_2009.pdf");
    cp30.outputPath = S("/prog/CP30DABC_2009.pdf");
    cp30.partnerKey = S(" 7 ");
    cp30.partnerRefNo = S("XYZ");
    cp30.position = S("Partner");
    ExportRequest p;
    p.form = FormKind::P;
    p.prefix = S("D");
    p.refNo = S("123");
    p.ya = S("2009");
    p.templatePath = S("/prog/Template/FormP_2009.pdf");
    p.outputPath = S("/prog/FormPD123_2009.pdf");
    p.declarationDate = QDate(2010, 4, 30);
    p.positionAkuan = S("Partner");
    p.positionFirma = S("Manager");
    p.keepRecord = 1;
    p.taxAgentKey = S("3");

    QString lines;
    for (const ExportRequest* r : {&b, &behalf, &none, &be, &m, &cp30, &p})
        lines += RequestLine(*r) + QLatin1Char('\n');
    ExpectGolden(S("request_lines.txt"), lines);
}

TEST_F(ExportRoadTest, NamesTheBoxWhoseCommaWouldShiftTheLine)
{
    ExportRequest r;
    r.form = FormKind::B;
    r.refNo = S("123");
    EXPECT_EQ(CommaField(r), std::nullopt);
    r.outputPath = S("/home/a,b/out.pdf");
    EXPECT_EQ(CommaField(r), S("Save As"));
    r.outputPath.clear();
    r.declarerName = S("TAN, AH KOW");
    EXPECT_EQ(CommaField(r), S("By"));
    r.form = FormKind::P;
    EXPECT_EQ(CommaField(r), std::nullopt);  // Form P has no declarer's name
    r.positionFirma = S("Manager, Tax");
    EXPECT_EQ(CommaField(r), S("Position (Tax Agent)"));
}

TEST_F(ExportRoadTest, RequestFileHoldsOneLineAndTheCompanionIsLookedFor)
{
    WriteRequestFile(S("B,OG,1"));
    WriteRequestFile(S("P,D,2"));
    EXPECT_EQ(readFile(prog(S("MovrelOmbri.csv"))), QByteArray("P,D,2\r\n"));

    QString program;
    EXPECT_EQ(StartCompanion(&program), CompanionStart::Missing);
    EXPECT_TRUE(starter->calls.empty());
    writeFile(prog(S("MovrelOmbri.exe")), "x");
    EXPECT_EQ(StartCompanion(&program), CompanionStart::Started);
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_EQ(starter->calls[0].target, prog(S("MovrelOmbri.exe")));
    starter->succeed = false;
    EXPECT_EQ(StartCompanion(), CompanionStart::Failed);
}

// The form-filling program lies in the program folder: in a folder a group may write, another
// member could put a program of his own in its place, so it starts only when the user agrees.
TEST_F(ExportRoadTest, HostileCompanionInAFolderOthersMayWriteStartsOnlyWhenAgreed)
{
    writeFile(prog(S("MovrelOmbri")), "x");
    const QByteArray folder = QFile::encodeName(files::programFolder());
    ::chmod(folder.constData(), 02770);
    boxes->queue(msgbox::vbNo);
    QString program;
    EXPECT_EQ(StartCompanion(&program, msgbox::Show), CompanionStart::Declined);
    EXPECT_TRUE(starter->calls.empty());
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown.back().text.contains(S("the accounts of the group")))
        << boxes->shown.back().text.toStdString();
    boxes->queue(msgbox::vbYes);
    EXPECT_EQ(StartCompanion(nullptr, msgbox::Show), CompanionStart::Started);
    ::chmod(folder.constData(), 0700);
    EXPECT_EQ(StartCompanion(nullptr, msgbox::Show), CompanionStart::Started);
    EXPECT_EQ(starter->calls.size(), 2u);
}

TEST_F(ExportRoadTest, PostRefusesInTheFormsOrderWithEachFormsText)
{
    registerFormB2006([](FormFill&) {});
    writeFile(prog(S("MovrelOmbri")), "x");
    writeFile(prog(S("Template/FormB_2009.pdf")), "%PDF");
    writeFile(prog(S("Template/FormM_2009.pdf")), "%PDF");
    struct Case {
        const char* what;
        FormKind form;
        std::function<void(PostInput&)> change;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {"no year", FormKind::B, [](PostInput& in) { in.request.ya.clear(); },
         "Please select a Reference No and Year of Assessment to proceed ", "cboRefNo"},
        {"Form M without a year", FormKind::M, [](PostInput& in) { in.request.ya.clear(); },
         "Please select a Reference No and Year of Assessment to proceed ", "cboYA"},
        {"CP30 without a year", FormKind::CP30, [](PostInput& in) { in.request.ya.clear(); },
         "Please select a Reference No and Year of Assessment to proceed !", "cboRefNo"},
        {"CP30 without partners", FormKind::CP30, [](PostInput& in) { in.partnerListed = false; },
         "Please select a partner from Partner's List to proceed !", "lstView"},
        {"right taken away", FormKind::B, [](PostInput& in) { in.allowed = [] { return RightAnswer::Refused; }; },
         "You have no right to export this form for the reference number and year chosen !", ""},
        {"right taken away by a lock", FormKind::B,
         [](PostInput& in) {
             in.allowed = [] { return RightAnswer::Refused; };
             in.whyRefused = [] { return S("Locked: Y/A 2006 is locked for you (Posting is not allowed)."); };
         },
         "You have no right to export this form for the reference number and year chosen !\r\rLocked: Y/A 2006 is "
         "locked for you (Posting is not allowed).",
         ""},
        {"declarer's name only", FormKind::B,
         [](PostInput& in) {
             in.onBehalf = true;
             in.request.declarerName = S("AHMAD");
         },
         "Identity expected!", "txtIdentity"},
        {"declarer's identity only", FormKind::BE,
         [](PostInput& in) {
             in.onBehalf = true;
             in.request.declarerIdentity = S("7001");
         },
         "Name expected!", "txtBy"},
        {"no declarer", FormKind::M, [](PostInput& in) { in.onBehalf = true; }, "Name and identity are expected!",
         "txtBy"},
        {"a year without a layout", FormKind::B, [](PostInput& in) { in.request.ya = S("2007"); },
         "There is no Form B layout for YA 2007 in this version: nothing was written. Form B is filled here for "
         "the years of assessment up to 2007, and from 2008 by the form-filling program MovrelOmbri.",
         "cboYA"},
        {"Form M before 2005", FormKind::M, [](PostInput& in) { in.request.ya = S("2004"); },
         "There is no Form M layout for YA 2004 in this version: nothing was written. Form M is filled here for "
         "the years of assessment 2005 to 2007, and from 2008 by the form-filling program MovrelOmbri.",
         "cboYA"},
        {"no template", FormKind::B, [](PostInput& in) { in.request.templatePath.clear(); },
         "Please select an export file !", "cmdBrowse0"},
        {"template missing from 2008", FormKind::B,
         [](PostInput& in) {
             in.request.ya = S("2010");
             in.request.templatePath = TemplatePath(FormKind::B, S("2010"));
         },
         "Select file not found !", "cmdBrowse0"},
        {"the browse pattern left", FormKind::B,
         [](PostInput& in) { in.request.templatePath = files::programPath(S("Template/*.pdf")); },
         "Invalid File Name !", "cmdBrowse0"},
        {"Form M's browse pattern", FormKind::M,
         [](PostInput& in) {
             in.request.ya = S("2009");
             in.request.templatePath = files::programPath(S("Template/*.pdf"));
         },
         "Invalid File Name !1", "cmdBrowse0"},
        {"no output", FormKind::B, [](PostInput& in) { in.request.outputPath = S("  "); },
         "Please select a Save As file !", "cmdBrowse1"},
        {"output not a PDF", FormKind::B, [](PostInput& in) { in.request.outputPath += S(".doc"); },
         "Invalid File Name !", "cmdBrowse1"},
        {"template of another form", FormKind::B,
         [](PostInput& in) { in.request.templatePath = files::programPath(S("Template/FormM_2009.pdf")); },
         "Invalid file !", "cmdBrowse0"},
        {"Form BE's own text", FormKind::BE,
         [](PostInput& in) {
             in.request.ya = S("2009");
             in.request.templatePath = files::programPath(S("Template/FormB_2009.pdf"));
         },
         "Invalid file!", "cmdBrowse0"},
        {"template of another year", FormKind::B,
         [](PostInput& in) {
             in.request.ya = S("2010");
             in.request.templatePath = files::programPath(S("Template/FormB_2009.pdf"));
         },
         "Invalid Open file !", "cmdBrowse0"},
        {"output over the template", FormKind::B,
         [](PostInput& in) {
             in.request.ya = S("2009");
             in.request.templatePath = files::programPath(S("Template/FormB_2009.pdf"));
             in.request.outputPath = in.request.templatePath;
         },
         "The file to produce cannot be the template itself: please choose another Save As file !", "cmdBrowse1"},
    };
    for (const Case& c : cases) {
        boxes->shown.clear();
        PostInput in = formB(S("2006"));
        in.request.form = c.form;
        if (c.form == FormKind::M)
            in.request.templatePath = TemplatePath(FormKind::M, S("2009"));
        c.change(in);
        const PostResult r = Post(Profile(c.form), in);
        EXPECT_EQ(r.outcome, PostResult::Refused) << c.what;
        ASSERT_EQ(boxes->shown.size(), 1u) << c.what;
        EXPECT_EQ(boxes->shown[0].text.toStdString(), std::string(c.message)) << c.what;
        EXPECT_EQ(r.focus.toStdString(), std::string(c.focus)) << c.what;
    }
    // A rights table that could not answer has said what happened: the Post stops without a word
    // about rights.
    boxes->shown.clear();
    PostInput unanswered = formB(S("2006"));
    unanswered.allowed = [] { return RightAnswer::Unanswered; };
    EXPECT_EQ(Post(Profile(FormKind::B), unanswered).outcome, PostResult::Refused);
    EXPECT_TRUE(boxes->shown.empty()) << boxes->texts().front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(prog(S("MovrelOmbri.csv"))));
    EXPECT_TRUE(writer_->calls.empty());
}

// The Post asks nothing itself: its questions come back to the window as boxes, in order, and
// the Post goes on from the answers. A No (or no one to ask) writes nothing.
TEST_F(ExportRoadTest, HouseFourThePostsQuestionsAreBoxesAndADeclineWritesNothing)
{
    writeFile(prog(S("MovrelOmbri")), "x");
    writeFile(prog(S("Template/FormB_2009.pdf")), "%PDF");
    const msgbox::Box exportIt{S("Export 1234567890's file to PDF ?"), msgbox::vbYesNo | msgbox::vbQuestion, {}};
    const struct {
        const char* what;
        bool outputThere;
        std::optional<std::vector<msgbox::Answer>> answers;  // none: no one asks
        int asked;                                           // how many of the two questions come
        PostResult::Outcome outcome;
    } cases[] = {
        {"the export declined", false, std::vector{msgbox::vbNo}, 1, PostResult::Declined},
        {"the file kept", true, std::vector{msgbox::vbYes, msgbox::vbNo}, 2, PostResult::Declined},
        {"no one to ask", true, std::nullopt, 0, PostResult::Declined},
        {"both agreed", true, std::vector{msgbox::vbYes, msgbox::vbYes}, 2, PostResult::Requested},
        {"agreed, no file there", false, std::vector{msgbox::vbYes}, 1, PostResult::Requested},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(prog(S("MovrelOmbri.csv")));
        PostInput in = formB(S("2009"));
        QFile::remove(in.request.outputPath);
        if (c.outputThere)
            writeFile(in.request.outputPath, "earlier");
        const msgbox::Box replace{
            QDir::toNativeSeparators(in.request.outputPath) + S(" already exists.\rDo you want to replace it ?"),
            msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution};
        std::vector<msgbox::Box> asked;
        in.ask = {};
        if (c.answers)
            in.ask = [&, queued = *c.answers](const msgbox::Box& box) mutable {
                asked.push_back(box);
                EXPECT_FALSE(queued.empty()) << box.text.toStdString();
                const msgbox::Answer a = queued.empty() ? msgbox::vbNo : queued.front();
                if (!queued.empty())
                    queued.erase(queued.begin());
                return a;
            };
        const PostResult r = Post(Profile(FormKind::B), in);
        EXPECT_EQ(r.outcome, c.outcome);
        std::vector<msgbox::Box> expected;
        if (c.asked >= 1)
            expected.push_back(exportIt);
        if (c.asked >= 2)
            expected.push_back(replace);
        EXPECT_EQ(asked, expected);
        const bool written = c.outcome == PostResult::Requested;
        EXPECT_EQ(QFileInfo::exists(prog(S("MovrelOmbri.csv"))), written);
        if (c.outputThere) {
            EXPECT_EQ(readFile(in.request.outputPath), QByteArray("earlier"));
        }
    }
    EXPECT_TRUE(boxes->shown.empty()) << "the core showed a box itself";
}

// A refusal of the Post and the box of a Refresh come back as boxes too, with their titles and
// icons.
TEST_F(ExportRoadTest, HouseFourARefusalAndARefreshAreToldAsBoxes)
{
    std::vector<msgbox::Box> told;
    const msgbox::Ask ask = [&](const msgbox::Box& box) {
        told.push_back(box);
        return msgbox::vbOK;
    };
    PostInput in = formB(S("2006"));
    in.request.refNo.clear();
    in.ask = ask;
    EXPECT_EQ(Post(Profile(FormKind::B), in).outcome, PostResult::Refused);
    EXPECT_EQ(told, (std::vector<msgbox::Box>{{S("Please select a Reference No and Year of Assessment to proceed "),
                                               msgbox::vbCritical, msgbox::kCaution}}));
    told.clear();
    EXPECT_EQ(Refresh(Profile(FormKind::B), S(" "), {}, ask), S("cboYA"));
    EXPECT_EQ(Refresh(
                  Profile(FormKind::B), S("2006"), [] { return RightAnswer::Refused; }, ask),
              QString());
    EXPECT_EQ(told, (std::vector<msgbox::Box>{{S("YA of form to refresh expected !"), msgbox::vbCritical, {}},
                                              {S("You have no right to refresh the templates of this form !"),
                                               msgbox::vbExclamation, msgbox::kCaution}}));
    EXPECT_TRUE(boxes->shown.empty()) << "the core showed a box itself";
}

TEST_F(ExportRoadTest, QuestionsBeforeAnythingIsWritten)
{
    writeFile(prog(S("MovrelOmbri")), "x");
    writeFile(prog(S("Template/FormB_2009.pdf")), "%PDF");
    // The confirmation answered No.
    PostInput in = formB(S("2009"));
    boxes->queue(msgbox::vbNo);
    EXPECT_EQ(Post(Profile(FormKind::B), in).outcome, PostResult::Declined);
    EXPECT_EQ(boxes->shown.back().text, S("Export 1234567890's file to PDF ?"));

    // No tax computation for the taxpayer and year.
    boxes->shown.clear();
    in.request.refNo = S("999");
    boxes->queue(msgbox::vbYes);
    EXPECT_EQ(Post(Profile(FormKind::B), in).outcome, PostResult::Declined);
    EXPECT_EQ(boxes->shown.back().text, S("No Record Found!"));
    EXPECT_EQ(boxes->shown.back().title, S("Movrel Ombri"));

    // No instalment paid: the user is asked.
    boxes->shown.clear();
    addComputation(S("555"), S("2009"), S("0"), QString());
    in.request.refNo = S("555");
    boxes->queue(msgbox::vbYes);
    boxes->queue(msgbox::vbNo);
    EXPECT_EQ(Post(Profile(FormKind::B), in).outcome, PostResult::Declined);
    EXPECT_TRUE(boxes->shown.back().text.startsWith(S("Is your instalment made figure equal to RM 0.00 ?")));
    EXPECT_TRUE(boxes->shown.back().text.contains(S("Yes: none was paid; the form is made")));

    // An output that exists is replaced only when the user says so.
    boxes->shown.clear();
    in.request.refNo = S("1234567890");
    writeFile(in.request.outputPath, "earlier");
    boxes->queue(msgbox::vbYes);
    boxes->queue(msgbox::vbNo);
    const PostResult kept = Post(Profile(FormKind::B), in);
    EXPECT_EQ(kept.outcome, PostResult::Declined);
    EXPECT_EQ(kept.focus, S("cmdBrowse1"));
    EXPECT_TRUE(boxes->shown.back().text.endsWith(S("already exists.\rDo you want to replace it ?")));
    EXPECT_FALSE(QFileInfo::exists(prog(S("MovrelOmbri.csv"))));
}

TEST_F(ExportRoadTest, FromTwoThousandEightTheRequestGoesToTheCompanion)
{
    writeFile(prog(S("Template/FormB_2009.pdf")), "%PDF");
    PostInput in = formB(S("2009"));
    // No companion in the program folder: refused before anything is asked or written, saying
    // which years the program fills itself.
    const PostResult refused = Post(Profile(FormKind::B), in);
    EXPECT_EQ(refused.outcome, PostResult::Refused);
    EXPECT_EQ(refused.focus, S("cboYA"));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text,
              S("Form B for YA 2009 is produced by the form-filling program MovrelOmbri, which is "
                "not in the program folder ") +
                  QDir::toNativeSeparators(files::programFolder()) +
                  S(": nothing was written. Form B is filled here for the years of assessment up "
                    "to 2007."));
    EXPECT_FALSE(QFileInfo::exists(prog(S("MovrelOmbri.csv"))));

    // With the companion there, the request is written, the companion started and nothing more
    // is said.
    writeFile(prog(S("MovrelOmbri")), "x");
    boxes->shown.clear();
    boxes->queue(msgbox::vbYes);
    EXPECT_EQ(Post(Profile(FormKind::B), in).outcome, PostResult::Requested);
    EXPECT_EQ(readFile(prog(S("MovrelOmbri.csv"))), (RequestLine(in.request) + S("\r\n")).toLatin1());
    EXPECT_EQ(boxes->shown.size(), 1u);
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_EQ(starter->calls[0].target, prog(S("MovrelOmbri")));

    // A comma in a box would shift the companion's fields: refused, and the request stays.
    boxes->shown.clear();
    in.request.declarerIdentity = S("7001,0101");
    boxes->queue(msgbox::vbYes);
    EXPECT_EQ(Post(Profile(FormKind::B), in).outcome, PostResult::Refused);
    EXPECT_TRUE(boxes->shown.back().text.contains(S("\"Identity\""))) << boxes->shown.back().text.toStdString();
    EXPECT_EQ(starter->calls.size(), 1u);
}

TEST_F(ExportRoadTest, BeforeTwoThousandEightTheEngineFillsTheForm)
{
    registerFormB2006([](FormFill& f) {
        f.place(S("particulars"), S("NAME"), FieldValue::ofText(S("Tan Ah Kow")).withList(S("TAN AH KOW")));
        f.placeRows(S("gifts"), 7, [](const formfill::Placement&, int row) { return FieldValue::ofWhole(row * 10); });
    });
    PostInput in = formB(S("2006"));
    // No blank form in the Template folder: a layout copy, and the user is told so. Gift 7 has
    // no room on the form.
    boxes->queue(msgbox::vbYes);
    boxes->queue(msgbox::vbYes);
    const PostResult r = Post(Profile(FormKind::B), in);
    EXPECT_EQ(r.outcome, PostResult::Filled);
    ASSERT_EQ(writer_->calls.size(), 1u);
    EXPECT_EQ(writer_->calls[0].path, in.request.outputPath);
    EXPECT_TRUE(writer_->calls[0].background.isEmpty());
    EXPECT_TRUE(writer_->calls[0].dump.contains(S("|TAN AH KOW|")));
    ASSERT_EQ(boxes->shown.size(), 3u);
    EXPECT_EQ(boxes->shown[1].text, S("The following fields cannot fit into the form: HADIAH\rDo you want to continue "
                                      "loading the PDF Form ?"));
    EXPECT_TRUE(boxes->shown[2].text.startsWith(S("Export completed ! The form was saved as ") +
                                                QDir::toNativeSeparators(in.request.outputPath) + S(".")));
    EXPECT_TRUE(boxes->shown[2].text.contains(S("layout copy, not the official form")));
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_EQ(starter->calls[0].target, in.request.outputPath);
    // The value list beside it: 302 slots, the name in the first, the gifts in 96 to 101.
    const QList<QByteArray> slots = readFile(prog(S("out/FormBOG1234567890_2006.txt"))).chopped(2).split('|');
    ASSERT_EQ(slots.size(), 302);
    EXPECT_EQ(slots[0], QByteArray("TAN AH KOW"));
    EXPECT_EQ(slots[95], QByteArray("10"));
    EXPECT_EQ(slots[100], QByteArray("60"));

    // With the blank form at hand it lies under the fill.
    writeFile(prog(S("Template/FormB_2006.pdf")), "%PDF");
    QFile::remove(in.request.outputPath);
    boxes->shown.clear();
    boxes->queue(msgbox::vbYes);
    boxes->queue(msgbox::vbYes);
    Post(Profile(FormKind::B), in);
    EXPECT_EQ(writer_->calls.back().background, prog(S("Template/FormB_2006.pdf")));
    EXPECT_EQ(starter->calls.size(), 2u);
}

// A workstation without a PDF viewer is told so, with where the form was saved.
TEST_F(ExportRoadTest, ClerkThirdNoPdfViewerIsNamedWithWhereTheFormWasSaved)
{
    registerFormB2006([](FormFill& f) {
        f.place(S("particulars"), S("NAME"), FieldValue::ofText(S("Tan Ah Kow")).withList(S("TAN AH KOW")));
    });
    PostInput in = formB(S("2006"));
    starter->succeed = false;
    boxes->queue(msgbox::vbYes);
    EXPECT_EQ(Post(Profile(FormKind::B), in).outcome, PostResult::Filled);
    ASSERT_GE(boxes->shown.size(), 2u);
    const QString saved = QDir::toNativeSeparators(in.request.outputPath);
    EXPECT_TRUE(boxes->shown[boxes->shown.size() - 2].text.startsWith(S("Export completed ! The form was saved as ") +
                                                                      saved));
    EXPECT_EQ(boxes->shown.back().text,
              S("No PDF viewer is installed on this workstation to show the form. It was saved as ") + saved +
                  S(": open it there with a PDF viewer (or on another workstation) to read or print it."));
    EXPECT_EQ(boxes->shown.back().title, S("No PDF Viewer"));
}

// What does not fit (a tax agent's licence number too long for its boxes, a seventh gift) is put
// to the user before the form is written: No leaves neither the PDF nor its value list on disk,
// and opens nothing.
TEST_F(ExportRoadTest, ClerkRoundWhatDoesNotFitIsAskedBeforeTheFormIsWritten)
{
    registerFormB2006([](FormFill& f) {
        f.place(S("particulars"), S("NAME"), FieldValue::ofText(S("Tan Ah Kow")).withList(S("TAN AH KOW")));
        f.placeRows(S("gifts"), 7, [](const formfill::Placement&, int row) { return FieldValue::ofWhole(row * 10); });
    });
    PostInput in = formB(S("2006"));
    QFile::remove(in.request.outputPath);
    boxes->queue(msgbox::vbYes);
    boxes->queue(msgbox::vbNo);
    const PostResult r = Post(Profile(FormKind::B), in);
    EXPECT_EQ(r.outcome, PostResult::Declined);
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_TRUE(boxes->shown[1].text.startsWith(S("The following fields cannot fit into the form: HADIAH")));
    EXPECT_TRUE(writer_->calls.empty());
    EXPECT_FALSE(QFileInfo::exists(in.request.outputPath));
    EXPECT_FALSE(QFileInfo::exists(prog(S("out/FormBOG1234567890_2006.txt"))));
    EXPECT_TRUE(starter->calls.empty());
}

TEST_F(ExportRoadTest, AFailureInTheLayoutIsReportedNeverCompleted)
{
    registerFormB2006([](FormFill& f) {
        f.place(S("particulars"), S("NAME"), FieldValue::ofText(S("Tan Ah Kow")));
        f.enterSection(S("gifts"));
        throw db::DbError(S("TAX_GIFTS cannot be read"));
    });
    PostInput in = formB(S("2006"));
    boxes->queue(msgbox::vbYes);
    const PostResult r = Post(Profile(FormKind::B), in);
    EXPECT_EQ(r.outcome, PostResult::Failed);
    const QString incomplete = prog(S("out/FormBOG1234567890_2006_incomplete.pdf"));
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_TRUE(boxes->shown[1].text.startsWith(S("Export failed at gifts: TAX_GIFTS cannot be read")))
        << boxes->shown[1].text.toStdString();
    EXPECT_EQ(boxes->shown[1].title, S("Error"));
    EXPECT_TRUE(QFileInfo::exists(incomplete));
    EXPECT_FALSE(QFileInfo::exists(in.request.outputPath));
    EXPECT_FALSE(QFileInfo::exists(prog(S("out/FormBOG1234567890_2006.txt"))));
    EXPECT_TRUE(starter->calls.empty());
}

TEST_F(ExportRoadTest, ClerkThirdRefreshRestoresTheTemplateFromItsBackupOrTheInstalledLayout)
{
    EXPECT_EQ(Refresh(Profile(FormKind::B), S(" "), {}, msgbox::Show), S("cboYA"));
    EXPECT_EQ(boxes->shown.back().text, S("YA of form to refresh expected !"));

    // Without a copy of the blank form a year filled here is refreshed from the layout the
    // program installs; a later year is told that no blank form ships.
    writeFile(prog(S("forms/B/2006.tsv")), "spoilt");
    Refresh(
        Profile(FormKind::B), S("2006"), [] { return RightAnswer::Allowed; }, msgbox::Show);
    EXPECT_EQ(boxes->shown.back().text,
              S("Form B of YA 2006 has been refreshed from the layout the program installs (forms/B/2006.tsv). No "
                "blank form is kept to refresh: the official blank form, where the office has one, goes to ") +
                  QDir::toNativeSeparators(prog(S("Template/FormB_2006.pdf"))) + S("."));
    EXPECT_EQ(readFile(prog(S("forms/B/2006.tsv"))), readFile(S(MOVREL_SOURCE_DATA_DIR "/forms/B/2006.tsv")));
    Refresh(
        Profile(FormKind::B), S("2009"), [] { return RightAnswer::Allowed; }, msgbox::Show);
    EXPECT_EQ(boxes->shown.back().text,
              S("Form B of YA 2009 was not refreshed: no copy of its blank form is kept in ") +
                  QDir::toNativeSeparators(prog(S("Template/Backup"))) +
                  S(" to refresh ") + QDir::toNativeSeparators(prog(S("Template/FormB_2009.pdf"))) +
                  S(" from. The program ships no blank forms; the office puts the official form at ") +
                  QDir::toNativeSeparators(prog(S("Template/FormB_2009.pdf"))) + S("."));

    writeFile(prog(S("Template/Backup/CopyFormB_2006.pdf")), "blank 2006");
    writeFile(prog(S("Template/FormB_2006.pdf")), "spoilt");
    Refresh(
        Profile(FormKind::B), S("2006"), [] { return RightAnswer::Allowed; }, msgbox::Show);
    EXPECT_EQ(boxes->shown.back().text, S("Form B has been refreshed!"));
    EXPECT_EQ(readFile(prog(S("Template/FormB_2006.pdf"))), QByteArray("blank 2006"));

    // The right to refresh counts when the button is pressed; CP30 consults none.
    Refresh(
        Profile(FormKind::B), S("2006"), [] { return RightAnswer::Refused; }, msgbox::Show);
    EXPECT_EQ(boxes->shown.back().text, S("You have no right to refresh the templates of this form !"));
    writeFile(prog(S("Template/Backup/CopyCP30_2009.pdf")), "blank");
    Refresh(
        Profile(FormKind::CP30), S("2009"), [] { return RightAnswer::Refused; }, msgbox::Show);
    EXPECT_EQ(boxes->shown.back().text, S("Form CP30 has been refreshed!"));
    EXPECT_EQ(readFile(prog(S("Template/CP30_2009.pdf"))), QByteArray("blank"));
}

// Form BE is the return of a resident who does not carry on business (LHDN, Form BE explanatory
// notes: "individual who does not carry on business"; one who does files Form B). A sole
// proprietor with employment of 30,000 and business income of 60,000 is sent to Form B before
// anything is asked or written; a partner likewise; one without a business or partnership source
// is asked as before.
TEST_F(ExportRoadTest, OwnFactsFormBEForATaxpayerWithBusinessIncomeNamesFormB)
{
    writeFile(prog(S("MovrelOmbri")), "x");
    writeFile(prog(S("Template/FormBE_2009.pdf")), "%PDF");
    for (const char* ya : {"2009"}) {
        PostInput in = formB(S(ya));
        in.request.templatePath = TemplatePath(FormKind::BE, S(ya));
        in.request.outputPath = prog(QStringLiteral("out/FormBEOG1234567890_%1.pdf").arg(S(ya)));
        main_.execute(S("UPDATE TAX_COMPUTATION SET TC_EMPLOYMENT_INCOME = '30,000', TC_BUSINESS = '60,000', "
                        "TC_AGGREGATE_INCOME = '90,000' WHERE TC_YA = ?"),
                      {S(ya)});
        const qint64 adjusted = main_.nextKey(S("INCOME_ADJUSTED"), S("ADJ_KEY"));
        main_.insertRow(S("INCOME_ADJUSTED"), {{S("ADJ_KEY"), adjusted},
                                               {S("ADJ_REF_NO"), in.request.refNo},
                                               {S("ADJ_YA"), S(ya)},
                                               {S("ADJ_BUSINESS"), S("1-1")}});
        boxes->shown.clear();
        const PostResult refused = Post(Profile(FormKind::BE), in);
        EXPECT_EQ(refused.outcome, PostResult::Refused);
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_EQ(boxes->shown.back().text,
                  S("Form BE is the return of an individual who does not carry on business, and 1234567890 has "
                    "business income 60,000 in YA %1: his return is Form B (H.1   Form B). Nothing was written.")
                      .arg(S(ya)));
        EXPECT_FALSE(QFileInfo::exists(in.request.outputPath));
        EXPECT_FALSE(QFileInfo::exists(prog(S("MovrelOmbri.csv"))));

        // A partner of a partnership, without a business of his own.
        main_.execute(S("DELETE FROM INCOME_ADJUSTED"));
        main_.insertRow(S("INCOME_PARTNERSHIP"), {{S("PN_KEY"), main_.nextKey(S("INCOME_PARTNERSHIP"), S("PN_KEY"))},
                                                  {S("PN_REF_NO"), in.request.refNo},
                                                  {S("PN_YA"), S(ya)}});
        main_.execute(S("UPDATE TAX_COMPUTATION SET TC_BUSINESS = '0', TC_PARTNERSHIP = '12,000' WHERE TC_YA = ?"),
                      {S(ya)});
        boxes->shown.clear();
        EXPECT_EQ(Post(Profile(FormKind::BE), in).outcome, PostResult::Refused);
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown.back().text.contains(S("has partnership income 12,000 in YA %1").arg(S(ya))))
            << boxes->shown.back().text.toStdString();

        // Without either, the question is asked.
        main_.execute(S("DELETE FROM INCOME_PARTNERSHIP"));
        boxes->shown.clear();
        boxes->queue(msgbox::vbNo);
        EXPECT_EQ(Post(Profile(FormKind::BE), in).outcome, PostResult::Declined);
        EXPECT_EQ(boxes->shown.back().text, S("Export 1234567890's file to PDF ?"));
    }
}
