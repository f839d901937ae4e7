// What a clerk meets in the fourth round of trying the program as a new user: a way out of the
// windows that had none but the title bar's cross, questions and notices that say what they are,
// the tax scale that says its year, and a README whose commands and paths are the program's.

#include "ShellFixture.h"
#include "TestText.h"

#include "computation/dialog_models/relief_dialogs.h"
#include "partnership/register/partnership_lists.h"
#include "platform/report/pages.h"
#include "platform/report/report_render.h"
#include "reference/windows/frmScheduleofTaxCharged.h"
#include "session/MainModule.h"
#include "session/SignIn.h"
#include "session/accounts.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/sources/source_lists.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace shelltest;

namespace clerk_fourth {

class ClerkFourthTest : public ShellTest {
protected:
    static void pressEscape(QWidget* window)
    {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        processEvents();
    }

    static QString readSource(const QString& relative)
    {
        QFile f(QStringLiteral(MOVREL_SOURCE_DIR "/") + relative);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
        return QString::fromUtf8(f.readAll());
    }
};

// Every window that opens on its own over the others has a button that leaves it, seen whole on
// the smallest screen the office uses as on the usual one, and Escape closes it as that button
// does.
TEST_F(ClerkFourthTest, ClerkFourthEveryWindowOpeningOnItsOwnHasItsWayOutOnTheScreenAndEscape)
{
    openShared();
    gScheduleYA.clear();
    const struct {
        const char* what;
        const char* wayOut;
        std::function<QWidget*()> open;
    } windows[] = {
        {"print preview", "Close",
         [] {
             report::Document doc;
             doc.title = S("Report : Income Calculation");
             doc.pages.emplace_back();
             return report::openPreview(doc);
         }},
        {"schedule of tax charged", "Close",
         [] {
             auto* w = forms::form<frmScheduleofTaxCharged>();
             w->Form_Load(nullptr);
             forms::showModeless(w);
             return static_cast<QWidget*>(w);
         }},
    };
    for (const auto& w : windows) {
        for (const QSize screen : {QSize(800, 600), QSize(1024, 768)}) {
            SCOPED_TRACE(std::string(w.what) + " at " + std::to_string(screen.width()));
            const QPointer<QWidget> window = w.open();
            ASSERT_TRUE(window);
            window->setWindowState(Qt::WindowNoState);
            window->resize(screen);
            processEvents();
            QPushButton* out = nullptr;
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->text().remove(QLatin1Char('&')) == QLatin1String(w.wayOut))
                    out = b;
            ASSERT_NE(out, nullptr);
            EXPECT_TRUE(out->isVisible()) << "pushed off its bar";
            EXPECT_TRUE(out->isEnabled());
            const QRect at(out->mapTo(window, QPoint(0, 0)), out->size());
            EXPECT_TRUE(window->rect().contains(at)) << "outside the window";
            pressEscape(window);
            EXPECT_TRUE(!window || !window->isVisible()) << "Escape leaves it open";
            if (window)
                window->close();
            processEvents();
        }
    }
    // Close itself leaves the preview.
    report::Document doc;
    doc.pages.emplace_back();
    const QPointer<QWidget> preview = report::openPreview(doc);
    ASSERT_TRUE(preview);
    preview->findChild<QPushButton*>(S("cmdClose"))->click();
    processEvents();
    EXPECT_TRUE(!preview || !preview->isVisible());
}

// The scale of tax opened with its year box empty says which year it lists, and that the law of
// a year the program does not hold is another year's.
TEST_F(ClerkFourthTest, ClerkFourthTheTaxScaleSaysWhichYearItShows)
{
    openShared();
    const struct {
        QString box;
        QString year;  // the year the list shows
    } cases[] = {
        {QString(), QString::number(QDate::currentDate().year() - 1)},
        {S("2009"), S("2009")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year.toStdString());
        gScheduleYA = c.box;
        auto* w = forms::form<frmScheduleofTaxCharged>();
        w->Form_Load(nullptr);
        EXPECT_TRUE(w->lblYear->text().startsWith(S("Year of Assessment ") + c.year)) << w->lblYear->text().toStdString();
        const bool held = c.year.toInt() <= 2015;
        EXPECT_EQ(w->lblYear->text().contains(S("figures follow YA 2015")), !held) << w->lblYear->text().toStdString();
        w->close();
        processEvents();
    }
    gScheduleYA.clear();
}

// A box left empty is a warning; a question asks with the question's icon; the last refused
// sign-in says that the program ends.
TEST_F(ClerkFourthTest, ClerkFourthEachNoticeShowsTheIconOfItsKind)
{
    openShared();
    const auto style = [](const std::optional<store::Refusal>& r) { return r ? r->style : -1; };
    taxpayer::PartnershipEntry source;
    source.sourceNo = S("1");
    partnership::SourceEntry firmSource;
    firmSource.years = {S("2009")};
    firmSource.refNo = S("1001");
    firmSource.sourceNo = S("1");
    taxpayer::EmploymentEntry job;
    job.sourceNo = S("1");
    const struct {
        const char* what;
        int style;
    } refusals[] = {
        {"A.7 partnership source without its registration number",
         style(taxpayer::ValidatePartnershipAdd({S("2009")}, source))},
        {"A.7 partnership source edited without its registration number",
         style(taxpayer::ValidatePartnershipEdit(source))},
        {"A.7 employment source without its employer number", style(taxpayer::ValidateEmploymentAdd({S("2009")}, job))},
        {"A.1 partnership source without its registration number", style(partnership::CheckSourceAdd(firmSource))},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(r.style, msgbox::vbExclamation) << r.what;

    computation::ChildEntry child;
    child.name = S("Ali");
    computation::Told told;
    EXPECT_FALSE(computation::ChildCells(child, told));
    ASSERT_EQ(told.boxes.size(), 1u);
    EXPECT_EQ(told.boxes[0].text, S("Date of Birth expected !"));
    EXPECT_EQ(msgbox::iconOf(told.boxes[0].style), msgbox::Icon::Exclamation);

    // Three refused sign-ins: the third says that the program ends, and it does.
    boxes->shown.clear();
    signIn->credentials = {signin::Credentials{S("ADMIN"), S("a")}, signin::Credentials{S("ADMIN"), S("b")},
                           signin::Credentials{S("ADMIN"), S("c")}};
    EXPECT_FALSE(signin::SignIn(S("ADMIN")));
    ASSERT_EQ(boxes->shown.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(boxes->shown[i].text.startsWith(QString::fromLatin1(accounts::kInvalidSignIn)));
        EXPECT_EQ(boxes->shown[i].text.contains(S("the program ends")), i == 2) << boxes->shown[i].text.toStdString();
    }
}

// The README's commands are the program's: scripts/run refuses what it does not know with its
// usage, the first start is the one without MovrelB.ini as scripts/run looks for it, the set-up
// says the folder is ready only once its administrator is made, every benchmark built is listed,
// and every file and folder named is there.
TEST_F(ClerkFourthTest, ClerkFourthTheReadmesCommandsAndPathsRunAsWritten)
{
    const QString readme = readSource(S("README.md"));
    const QString run = readSource(S("scripts/run"));

    QProcess refused;
    refused.start(S(MOVREL_SOURCE_DIR "/scripts/run"), {S("--no-such-option")});
    ASSERT_TRUE(refused.waitForFinished(30000));
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(refused.readAllStandardError()).contains(S("usage: scripts/run")));

    // The first start as scripts/run finds it.
    EXPECT_TRUE(run.contains(S("[ ! -f \"$folder/MovrelB.ini\" ]")));
    EXPECT_TRUE(readme.contains(S("holds no `MovrelB.ini` yet")));

    // Every benchmark the build makes is named as it is run, and every one named is built.
    const QString benches = readSource(S("bench/CMakeLists.txt"));
    static const QRegularExpression made(S("add_executable\\((bench_[a-z_]+)"));
    static const QRegularExpression named(S("build-release/bench/(bench_[a-z_]+)"));
    QStringList built;
    for (auto m = made.globalMatch(benches); m.hasNext();)
        built << m.next().captured(1);
    ASSERT_FALSE(built.isEmpty());
    for (const QString& b : built)
        EXPECT_TRUE(readme.contains(S("build-release/bench/") + b)) << b.toStdString();
    for (auto m = named.globalMatch(readme); m.hasNext();) {
        const QString b = m.next().captured(1);
        EXPECT_TRUE(built.contains(b)) << b.toStdString();
    }

    // The files and folders of the repository it names.
    for (const char* path : {"scripts/run", "scripts/test", "scripts/bench", "scripts/test-postgres", "data/Help",
                             "src/platform/report/report_definition.h", "data/forms/B", "data/forms/BE",
                             "data/forms/M", "data/forms/P", "data/forms/CP30"})
        EXPECT_TRUE(QFileInfo::exists(S(MOVREL_SOURCE_DIR "/") + QLatin1String(path))) << path;

    // The set-up, as the README runs it, says that the folder is ready after the administrator.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile password(home.filePath(S("password")));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("first-admin-pw\n");
    password.close();
    QProcess setUp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("HOME"), home.path());
    env.insert(S("ODBCINI"), home.filePath(S("odbc.ini")));
    env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
    setUp.setProcessEnvironment(env);
    setUp.start(S(MOVREL_PROGRAM), {S("--setup"), home.filePath(S("office/movrel")), S("--admin-password-file"),
                                    password.fileName()});
    ASSERT_TRUE(setUp.waitForFinished(240000));
    const QString said = QString::fromUtf8(setUp.readAllStandardOutput());
    EXPECT_EQ(setUp.exitCode(), 0) << said.toStdString() << setUp.readAllStandardError().toStdString();
    const qsizetype created = said.indexOf(S("Created the administrator ADMIN"));
    const qsizetype ready = said.indexOf(S("is ready"));
    EXPECT_GE(created, 0) << said.toStdString();
    EXPECT_GT(ready, created) << said.toStdString();
}

}  // namespace clerk_fourth
