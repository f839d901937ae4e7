// The program: `movrel [--folder DIR]` starts the main window on a program folder;
// `movrel --setup DIR [--server postgresql://user@host:port/prefix] [--restore BACKUP | --from-access
// FOLDER [--even-if-open] [--even-with-password]]` prepares one.
// The window tests build this file with MOVREL_NO_MAIN, for the registrations alone.

#include "app/registerWindows.h"

#include "administration/AccountWindows.h"
#include "administration/BackupWindow.h"
#include "administration/ProgramSetup.h"
#include "administration/access_import.h"
#include "administration/SecurityWindows.h"
#include "yearend/frmUpdateYear.h"
#include "app/frmMainMenu.h"
#include "capital_allowances/frmCARecalculate.h"
#include "capital_allowances/frmCapitalAllowancesAddition.h"
#include "capital_allowances/frmCapitalAllowancesDisposal.h"
#include "capital_allowances/frmCapitalAllowancesOpening.h"
#include "capital_allowances/frmCapitalAllowancesSummary.h"
#include "computation/windows/WorksheetWindows.h"
#include "form_export/FormExportWindows.h"
#include "form_export/form_b/FillFormB.h"
#include "form_export/form_be/FillFormBE.h"
#include "form_export/form_m/FillFormM.h"
#include "income/adjusted/AdjustedIncomeWindows.h"
#include "income/balance_sheet/BalanceSheetWindows.h"
#include "income/employment/frmEmploymentIncome.h"
#include "income/instalments/frmInstalment.h"
#include "income/opening_balance/frmOpeningBalance.h"
#include "income/other_source/frmOtherSourceIncome.h"
#include "income/partnership/frmPartnershipIncome.h"
#include "income/preceding_year/frmPrecedingYear.h"
#include "income/profit_loss/frmProfitLossAccount.h"
#include "law/report_functions.h"
#include "partnership/cp30/FillCP30.h"
#include "partnership/form_p/FillFormP.h"
#include "partnership/windows/PartnershipWindows.h"
#include "platform/display.h"
#include "platform/process_memory.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/report/pdf_document.h"
#include "platform/ui/qt_providers.h"
#include "reference/windows/ReferenceWindows.h"
#include "reports/ReportWindows.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"
#include "shell/dialogs/frmProcessing.h"
#include "shell/forms/EventGuard.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/SingleCopy.h"
#include "shell/forms/TextEntry.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>
#include <memory>

#ifndef MOVREL_NO_MAIN
namespace {

struct Options {
    QString folder;
    QString setupFolder;
    QString server;
    QString adminPasswordFile;
    QString restore;
    QString fromAccess;
    bool evenIfOpen = false;
    bool evenWithPassword = false;
    bool setup = false;
};

Options parse(const QStringList& arguments)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Tax computations and returns for a tax agent's office."));
    p.addHelpOption();
    QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Program folder to work in."),
                              QStringLiteral("DIR"));
    QCommandLineOption setup(QStringLiteral("setup"), QStringLiteral("Set up a new program folder and exit."),
                             QStringLiteral("DIR"));
    QCommandLineOption server(QStringLiteral("server"),
                              QStringLiteral("With --setup: create the databases on this PostgreSQL server "
                                             "(postgresql://user@host:port/prefix)."),
                              QStringLiteral("URL"));
    QCommandLineOption adminPassword(QStringLiteral("admin-password-file"),
                                     QStringLiteral("With --setup: read the first administrator's password from the "
                                                    "first line of this file (else it is asked at the terminal)."),
                                     QStringLiteral("FILE"));
    QCommandLineOption restore(QStringLiteral("restore"),
                               QStringLiteral("With --setup: make the databases from this backup of an office (K.1 "
                                              "Backup Database), every row of it, instead of new ones."),
                               QStringLiteral("BACKUP"));
    p.addOption(folder);
    p.addOption(setup);
    p.addOption(server);
    p.addOption(adminPassword);
    QCommandLineOption fromAccess(QStringLiteral("from-access"),
                                  QStringLiteral("With --setup: make the databases from the Access files (.mdb, "
                                                 ".accdb) in this folder, every row of them, instead of new ones."),
                                  QStringLiteral("FOLDER"));
    QCommandLineOption evenIfOpen(QStringLiteral("even-if-open"),
                                  QStringLiteral("With --from-access: bring a file over even where Access's lock file "
                                                 "beside it says it may be open on a workstation."));
    QCommandLineOption evenWithPassword(QStringLiteral("even-with-password"),
                                        QStringLiteral("With --from-access: bring a file over even where it is protected "
                                                       "by a database password."));
    p.addOption(restore);
    p.addOption(fromAccess);
    p.addOption(evenIfOpen);
    p.addOption(evenWithPassword);
    QCommandLineOption checkDisplay(QStringLiteral("check-display"),
                                    QStringLiteral("Say whether this session has a graphical desktop to open the "
                                                   "windows on, and exit (0 when it has)."));
    p.addOption(checkDisplay);
    p.process(arguments);
    Options o;
    o.folder = p.value(folder);
    o.setup = p.isSet(setup);
    o.setupFolder = p.value(setup);
    o.server = p.value(server);
    o.adminPasswordFile = p.value(adminPassword);
    o.restore = p.value(restore);
    o.fromAccess = p.value(fromAccess);
    o.evenIfOpen = p.isSet(evenIfOpen);
    o.evenWithPassword = p.isSet(evenWithPassword);
    if ((o.evenIfOpen || o.evenWithPassword) && o.fromAccess.isEmpty()) {
        QTextStream(stderr) << "--even-if-open and --even-with-password go with --from-access" << Qt::endl;
        std::exit(1);
    }
    if ((!o.server.isEmpty() || !o.adminPasswordFile.isEmpty() || !o.restore.isEmpty() || !o.fromAccess.isEmpty()) &&
        !o.setup) {
        QTextStream(stderr) << "--server, --admin-password-file, --restore and --from-access go with --setup" << Qt::endl;
        std::exit(1);
    }
    if (!o.restore.isEmpty() && !o.fromAccess.isEmpty()) {
        QTextStream(stderr) << "--restore and --from-access cannot go together" << Qt::endl;
        std::exit(1);
    }
    return o;
}

int runSetup(const Options& o)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        std::optional<setup::ServerOptions> server;
        if (!o.server.isEmpty())
            server = setup::ServerOptions::parse(o.server);
        // The set-up's last word, that the folder is ready, waits until the first administrator
        // is made: the password is asked for before it, and a refused password leaves the folder
        // not ready to sign in to.
        QString ready;
        const auto say = [&](const QString& line) {
            if (line.startsWith(QLatin1String("Program folder ")) && line.contains(QLatin1String(" is ready")))
                ready = line;
            else
                out << line << Qt::endl;
        };
        if (!o.fromAccess.isEmpty())
            setup::setUpFromAccessFiles(o.setupFolder, server, say, o.fromAccess, {o.evenIfOpen, o.evenWithPassword});
        else
            setup::setUpProgramFolder(o.setupFolder, server, say, o.restore);
        const int done = setup::createFirstAdministrator(o.adminPasswordFile,
                                                         [&](const QString& line) { out << line << Qt::endl; });
        if (done == 0 && !ready.isEmpty())
            out << ready << Qt::endl;
        return done;
    } catch (const setup::SetupError& e) {
        err << "Set-up failed: " << e.message() << Qt::endl;
        return e.kind();
    }
}

}  // namespace
#endif

// Each subsystem registers the windows that the menu opens; add a subsystem's function here
// when its windows are built.
void registerWindows()
{
    menu::registerShellWindows();
    registerReferenceWindows();
    registerTaxpayerWindows();
    computation::registerComputationWindows();
    registerAdjustedIncomeWindows();
    registerEmploymentWindows();
    reports::registerReportWindows();
    registerFormExportWindows();
    formfill::RegisterFill(formfill::FormKind::B, formb::FillFormB, gConnMain);
    formfill::RegisterFill(formfill::FormKind::BE, formbe::FillFormBE, gConnMain);
    formfill::RegisterFill(formfill::FormKind::M, formm::FillFormM, gConnMain);
    formfill::RegisterFill(formfill::FormKind::CP30, cp30form::FillCP30, gConnP);
    formp_form::RegisterFormPFills();
    registerOtherSourceWindows();
    registerPartnershipIncomeWindows();
    registerOpeningBalanceWindows();
    registerCapitalAllowanceWindows();
    registerCapitalAllowanceAdditionWindows();
    registerCapitalAllowanceDisposalWindows();
    registerCAScheduleWindows();
    registerCARecalculateWindow();
    registerPartnershipWindows();
    registerInstalmentWindows();
    registerPrecedingYearWindows();
    registerProfitLossWindows();
    registerBalanceSheetWindows();
    registerAccountWindows();
    registerSecurityWindows();
    registerYearEndWindow();
    registerBackupWindow();
}

void registerAtStart()
{
    law::registerReportFunctions();
    registerWindows();
}

#ifndef MOVREL_NO_MAIN
int runProgram(int argc, char* argv[], std::shared_ptr<signin::Prompt> prompt)
{
    // Before any thread: the start's checks and a backup run in threads of their own.
    platform::keepFewMemoryPools();
    bool setupMode = false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--setup") == 0 || qstrncmp(argv[i], "--setup=", 8) == 0)
            setupMode = true;

    if (setupMode) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(msgbox::appTitle());
        return runSetup(parse(app.arguments()));
    }

    // Without a graphical desktop the program says so in its own words, before anything is asked
    // or opened (scripts/run asks the same with --check-display before its set-up's questions);
    // the help needs none.
    bool helpOnly = false;
    bool checkOnly = false;
    for (int i = 1; i < argc; ++i) {
        helpOnly = helpOnly || qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0 ||
                   qstrcmp(argv[i], "--help-all") == 0 || qstrcmp(argv[i], "-?") == 0;
        checkOnly = checkOnly || qstrcmp(argv[i], "--check-display") == 0;
    }
    if (helpOnly) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(msgbox::appTitle());
        parse(app.arguments());  // prints the help and ends the program
        return 0;
    }
    if (const QString missing = platform::MissingDisplay(); !missing.isEmpty()) {
        QTextStream(stderr) << missing << Qt::endl;
        return 1;
    }
    if (checkOnly)
        return 0;

    event_guard::ProgramApplication app(argc, argv);
    QApplication::setApplicationName(msgbox::appTitle());
    QApplication::setApplicationVersion(QStringLiteral(MOVREL_VERSION));
    const Options o = parse(app.arguments());
    files::setProgramFolder(files::resolveProgramFolder(o.folder));
    platform::installQtProviders();
    forms::InstallTextEntryRules();

    // One copy per program folder: a later one brings the running one forward instead.
    frmMainMenu* main = nullptr;
    single_copy::ProgramFolderClaim claim;
    const single_copy::Start start = claim.claim(files::programFolder(), [&main] {
        // Before the sign-in has ended the main window is not shown yet: only the sign-in comes
        // forward then.
        if (main && main->isVisible()) {
            main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
            main->show();
            main->raise();
            main->activateWindow();
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
    });
    if (start == single_copy::Start::End)
        return 0;
    SetWritesDefaultAccountFiles(start == single_copy::Start::Owner);

    installProgressDialog();
    document::installPdfWriter();
    registerAtStart();
    signin::setPrompt(std::move(prompt));

    main = forms::form<frmMainMenu>();
    if (!main->Form_Load()) {
        CloseConnections();
        return ProgramExitCode();
    }
    main->show();
    const int exitCode = app.exec();
    CloseConnections();
    return exitCode;
}

#ifndef MOVREL_NO_MAIN_FUNCTION
int main(int argc, char* argv[])
{
    return runProgram(argc, argv, std::make_shared<LoginDialogPrompt>());
}
#endif
#endif
