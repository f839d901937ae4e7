#include "administration/BackupWindow.h"

#include "administration/DataSources.h"
#include "administration/window_parts.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("Backup of the office (*.zip);;All files (*)");

// Every database file of the program folder: a backup never writes over one of them.
QStringList liveDatabaseFiles()
{
    QStringList out;
    for (const setup::DataSourceBinding& b : setup::folderBindings(files::programFolder()))
        if (!b.server)
            out << b.location;
    return out;
}

// The office's databases as the backup reads them: each by its data source, which leads to this
// program folder's database.
std::vector<db::OfficeDatabase> officeDatabases()
{
    std::vector<db::OfficeDatabase> out;
    for (const setup::DataSourceBinding& b : setup::officeDatabases(files::programFolder()))
        for (schema::DataSource ds : schema::allDataSources())
            if (schema::dsnName(ds) == b.dsn)
                out.push_back({ds, b.dsn, b.describe()});
    return out;
}

}  // namespace

frmBackupDatabase::frmBackupDatabase()
{
    setObjectName(QStringLiteral("frmBackupDatabase"));
    setWindowTitle(QStringLiteral("Backup Database"));
    Frame1 = forms::namedChild<QGroupBox>(this, QStringLiteral("Frame1"));
    Label5 = forms::namedChild<QLabel>(Frame1, QStringLiteral("Label5"), QStringLiteral("Database"));
    txtSource = adminui::readOnlyBox(Frame1, "txtSource");
    Label1 = forms::namedChild<QLabel>(Frame1, QStringLiteral("Label1"), QStringLiteral("Save As"));
    txtDestination = adminui::lineEdit(Frame1, "txtDestination");
    cmdDestination = adminui::button(Frame1, "cmdDestination", QStringLiteral("..."));
    cmdDestination->setFixedWidth(32);
    lblContents = forms::namedChild<QLabel>(Frame1, QStringLiteral("lblContents"),
                                            QStringLiteral("The backup holds every database of this office:"));
    lvDatabases = forms::namedChild<QTreeWidget>(Frame1, QStringLiteral("lvDatabases"));
    lvDatabases->setHeaderLabels(
        {QStringLiteral("Database"), QStringLiteral("Data source"), QStringLiteral("Kept in")});
    lvDatabases->setRootIsDecorated(false);
    lvDatabases->setSelectionMode(QAbstractItemView::NoSelection);
    lvDatabases->setFocusPolicy(Qt::NoFocus);
    lvDatabases->header()->setStretchLastSection(true);
    cmdBackup = adminui::button(this, "cmdBackup", QStringLiteral("&Backup"));
    // The main window stays disabled while this one is open: a button out beside the title bar's.
    cmdClose = adminui::button(this, "cmdClose", QStringLiteral("&Close"));

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Label5, 0, 0);
    grid->addWidget(txtSource, 0, 1, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(txtDestination, 1, 1);
    grid->addWidget(cmdDestination, 1, 2);
    grid->addWidget(lblContents, 2, 0, 1, 3);
    grid->addWidget(lvDatabases, 3, 0, 1, 3);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Frame1);
    l->addLayout(adminui::buttonRow({cmdBackup, cmdClose}));
    resize(720, 330);

    connect(cmdDestination, &QPushButton::clicked, this, &frmBackupDatabase::cmdDestination_Click);
    connect(cmdBackup, &QPushButton::clicked, this, &frmBackupDatabase::cmdBackup_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmBackupDatabase::Form_Load(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, caller);
    txtSource->setText(gDbPath.trimmed());
    lvDatabases->clear();
    const std::vector<setup::DataSourceBinding> held = setup::officeDatabases(files::programFolder());
    for (schema::DataSource ds : schema::allDataSources()) {
        QString where = QStringLiteral("not configured: not in the backup");
        for (const setup::DataSourceBinding& b : held)
            if (b.dsn == schema::dsnName(ds))
                where = b.describe();
        auto* row = new QTreeWidgetItem(lvDatabases, {schema::databaseTitle(ds), schema::dsnName(ds), where});
        row->setToolTip(2, where);
    }
    for (int c = 0; c < 2; ++c)
        lvDatabases->resizeColumnToContents(c);
    tpui::EnableForRight(cmdBackup, moduleNo_, QString(), QString(), QStringLiteral("Posting"));
}

void frmBackupDatabase::cmdDestination_Click()
{
    txtDestination->clear();
    agreedToReplace_.clear();
    // The save dialog asks before it names an existing file.
    const auto chosen =
        files::getSaveFileName(QStringLiteral("Save As"), {}, kFilter, QStringLiteral(".zip"), msgbox::Show);
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    txtDestination->setText(*chosen);
    if (db::overwritesLiveDatabase(*chosen, liveDatabaseFiles())) {
        msgbox::MsgBox(QStringLiteral("Cannot Overwrite Original Database!"), msgbox::vbOKOnly);
        txtDestination->clear();
        return;
    }
    if (QFileInfo::exists(*chosen))
        agreedToReplace_ = QFileInfo(*chosen).absoluteFilePath();
}

void frmBackupDatabase::cmdBackup_Click()
{
    const QString destination = txtDestination->text().trimmed();
    if (destination.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Invalid Database / Save As Information"), msgbox::vbOKOnly);
        return;
    }
    // A name typed into the box is checked as a chosen one is.
    if (db::overwritesLiveDatabase(destination, liveDatabaseFiles())) {
        msgbox::MsgBox(QStringLiteral("Cannot Overwrite Original Database!"), msgbox::vbOKOnly);
        txtDestination->clear();
        return;
    }
    const QFileInfo target(destination);
    if (target.isFile() && target.absoluteFilePath() != agreedToReplace_ &&
        msgbox::Show(files::ReplaceQuestion(destination)) != msgbox::vbYes)
        return;
    try {
        std::vector<db::BackedUpDatabase> held;
        {
            forms::WaitCursor wait;
            held = db::backupOffice(officeDatabases(), destination);
        }
        // A later backup to the same name asks again before it replaces this one.
        agreedToReplace_.clear();
        // The archive was read back and checked before it replaced the destination.
        QString contents;
        const QLocale c(QLocale::English);
        for (const db::BackedUpDatabase& d : held)
            contents += QStringLiteral("\n%1 (%2): %3 rows")
                            .arg(schema::databaseTitle(d.source), schema::dsnName(d.source), c.toString(d.rows));
        msgbox::MsgBox(QStringLiteral("Back Up Completed !\n\n%1 holds every database of this office:%2")
                           .arg(QDir::toNativeSeparators(target.absoluteFilePath()), contents),
                       msgbox::vbInformation | msgbox::vbOKOnly);
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbOKOnly);
    }
}

void registerBackupWindow()
{
    menu::registerCallerWindow<frmBackupDatabase>("frmBackupDatabase");
}
