#include "administration/BackupWindow.h"

#include "administration/DataSources.h"
#include "administration/window_parts.h"
#include "platform/db.h"
#include "platform/db_backup.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/odbc_dsn.h"
#include "shell/MainModule.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("Database (*.sqlite *.db);;All files (*)");

bool isServerLocation(const QString& text)
{
    return text.trimmed().startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive);
}

// Every database file of the program folder: a backup never writes over one of them.
QStringList liveDatabaseFiles(const QString& source)
{
    QStringList out{source};
    for (const setup::DataSourceBinding& b : setup::folderBindings(files::programFolder()))
        if (!b.server)
            out << b.location;
    return out;
}

// The main database on its server, as its data source leads there.
db::ServerDatabase mainServerDatabase()
{
    const QString dsn = QStringLiteral("MOVREL_B");
    db::ServerDatabase s;
    s.host = db::readDsnValue(dsn, QStringLiteral("Servername"));
    s.port = db::readDsnValue(dsn, QStringLiteral("Port")).toInt();
    if (s.port <= 0)
        s.port = 5432;
    s.user = db::readDsnValue(dsn, QStringLiteral("Username"));
    s.database = db::readDsnValue(dsn, QStringLiteral("Database"));
    return s;
}

}  // namespace

frmBackupDatabase::frmBackupDatabase()
{
    setObjectName(QStringLiteral("frmBackupDatabase"));
    setWindowTitle(QStringLiteral("Backup Database"));
    Frame1 = forms::namedChild<QGroupBox>(this, QStringLiteral("Frame1"));
    Label5 = forms::namedChild<QLabel>(Frame1, QStringLiteral("Label5"), QStringLiteral("Database"));
    txtSource = adminui::lineEdit(Frame1, "txtSource");
    cmdSource = adminui::button(Frame1, "cmdSource", QStringLiteral("..."));
    Label1 = forms::namedChild<QLabel>(Frame1, QStringLiteral("Label1"), QStringLiteral("Save As"));
    txtDestination = adminui::lineEdit(Frame1, "txtDestination");
    cmdDestination = adminui::button(Frame1, "cmdDestination", QStringLiteral("..."));
    cmdBackup = adminui::button(this, "cmdBackup", QStringLiteral("&Backup"));
    for (QPushButton* b : {cmdSource, cmdDestination})
        b->setFixedWidth(32);

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Label5, 0, 0);
    grid->addWidget(txtSource, 0, 1);
    grid->addWidget(cmdSource, 0, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(txtDestination, 1, 1);
    grid->addWidget(cmdDestination, 1, 2);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Frame1);
    l->addLayout(adminui::buttonRow({cmdBackup}));
    resize(560, 150);

    connect(cmdSource, &QPushButton::clicked, this, &frmBackupDatabase::cmdSource_Click);
    connect(cmdDestination, &QPushButton::clicked, this, &frmBackupDatabase::cmdDestination_Click);
    connect(cmdBackup, &QPushButton::clicked, this, &frmBackupDatabase::cmdBackup_Click);
}

void frmBackupDatabase::Form_Load(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, caller);
    txtSource->setText(gDbPath.trimmed());
    // A database on a server has no file to choose: the main database is backed up from there.
    const bool server = isServerLocation(gDbPath);
    cmdSource->setEnabled(!server);
    adminui::greyReadOnly(txtSource, server);
    tpui::EnableForRight(cmdBackup, moduleNo_, QString(), QString(), QStringLiteral("Posting"));
}

void frmBackupDatabase::cmdSource_Click()
{
    txtSource->clear();
    if (const auto chosen = files::getOpenFileName(QStringLiteral("Database"), {}, kFilter))
        txtSource->setText(*chosen);
    if (!QFileInfo(txtSource->text()).isFile())
        txtSource->clear();
    if (txtSource->text().isEmpty() &&
        msgbox::MsgBox(QStringLiteral("No database selected. Do you want to backup the current database?"),
                       msgbox::vbQuestion | msgbox::vbYesNo, QStringLiteral("No Database Selected")) == msgbox::vbYes)
        txtSource->setText(gDbPath.trimmed());
}

void frmBackupDatabase::cmdDestination_Click()
{
    txtDestination->clear();
    const auto chosen = files::getSaveFileName(QStringLiteral("Save As"), {}, kFilter);
    if (!chosen)
        return;
    txtDestination->setText(*chosen);
    if (!isServerLocation(txtSource->text()) &&
        db::overwritesLiveDatabase(*chosen, liveDatabaseFiles(txtSource->text().trimmed()))) {
        msgbox::MsgBox(QStringLiteral("Cannot Overwrite Original Database!"), msgbox::vbOKOnly);
        txtDestination->clear();
    }
}

void frmBackupDatabase::cmdBackup_Click()
{
    const QString source = txtSource->text().trimmed();
    const QString destination = txtDestination->text().trimmed();
    const bool server = isServerLocation(source);
    if (destination.isEmpty() || (!server && !QFileInfo(source).isFile())) {
        msgbox::MsgBox(QStringLiteral("Invalid Database / Save As Information"), msgbox::vbOKOnly);
        return;
    }
    try {
        {
            forms::WaitCursor wait;
            if (server) {
                if (destination.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive))
                    throw db::DbError(QStringLiteral("The backup must be written to a file."));
                db::backupServerDatabase(mainServerDatabase(), destination);
            } else {
                // A destination typed into the box is checked as a chosen one is.
                if (db::overwritesLiveDatabase(destination, liveDatabaseFiles(source))) {
                    wait.restore();
                    msgbox::MsgBox(QStringLiteral("Cannot Overwrite Original Database!"), msgbox::vbOKOnly);
                    txtDestination->clear();
                    return;
                }
                db::backupDatabaseFile(source, destination);
            }
        }
        // The copy was read back and checked before it replaced the destination.
        msgbox::MsgBox(QStringLiteral("Back Up Completed !"), msgbox::vbInformation | msgbox::vbOKOnly);
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbOKOnly);
    }
}

void registerBackupWindow()
{
    menu::registerCallerWindow<frmBackupDatabase>("frmBackupDatabase");
}
