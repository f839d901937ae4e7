#include "partnership/windows/frmPartnershipSystemConf.h"

#include "administration/access_import.h"
#include "partnership/form_p/MduFormP.h"
#include "partnership/register/partnership_config.h"
#include "platform/access_file.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/Progress.h"
#include "shell/forms/PartnershipCheck.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace partnership;

namespace {

const QString kDsn = QStringLiteral("MOVREL_P");

}  // namespace

frmPartnershipSystemConf::frmPartnershipSystemConf()
{
    setObjectName(QStringLiteral("frmPartnershipSystemConf"));
    setWindowTitle(QStringLiteral("Form P - System Configuration"));
    auto* v = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    auto* h = new QHBoxLayout(Frame1);
    h->addWidget(tpui::NewLabel(Frame1, QStringLiteral("Database")));
    txtServer = tpui::NewBox(Frame1, QStringLiteral("txtServer"));
    tpui::Lock(txtServer);
    txtServer->setMinimumWidth(forms::twipsToPixels(5000));
    h->addWidget(txtServer, 1);
    cmdBrowse = tpui::NewButton(Frame1, QStringLiteral("cmdBrowse"), QStringLiteral("..."));
    cmdBrowse->setToolTip(QStringLiteral("Browse of Movrel Ombri Database File"));
    cmdBrowse->setMaximumWidth(forms::twipsToPixels(400));
    h->addWidget(cmdBrowse);
    v->addWidget(Frame1);
    cmdOk = tpui::NewButton(this, QStringLiteral("cmdOk"), QStringLiteral("&Ok"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    v->addLayout(buttons);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmPartnershipSystemConf::cmdBrowse_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmPartnershipSystemConf::cmdOk_Click);
    cmdOk->setDefault(true);
}

void frmPartnershipSystemConf::Form_Load(QWidget* caller)
{
    forms::disableCallerWhileOpen(this, caller);
    storedPath_ = ConfiguredLocation();
    showLocation(storedPath_);
    cmdOk->setFocus();
}

void frmPartnershipSystemConf::showLocation(const QString& location)
{
    txtServer->setText(location);
    // A long path is read whole in the tool tip.
    txtServer->setToolTip(location);
}

void frmPartnershipSystemConf::cmdBrowse_Click()
{
    // Choosing a file only proposes it: nothing changes before OK has checked it.
    const QString folder =
        IsFileLocation(txtServer->text()) ? QFileInfo(txtServer->text().trimmed()).absolutePath() : QString();
    const std::optional<QString> chosen =
        files::getOpenFileName(QString(), folder,
                               QStringLiteral("Partnership database (*.sqlite *.db);;Microsoft Access Databases (*.mdb "
                                              "*.accdb)"));
    if (chosen && !chosen->isEmpty())
        showLocation(*chosen);
}

bool frmPartnershipSystemConf::isAccessFile(const QString& location)
{
    return accessdb::looksLikeAccessFile(location) || location.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ||
           location.endsWith(QLatin1String(".accdb"), Qt::CaseInsensitive);
}

// An Access file is never the program's database itself: what it holds is named, and once the
// clerk agrees it is brought into a partnership database file of the program beside the one
// configured now (the Access file is only read). Answers that file, or nothing when it was
// refused or the clerk declined.
std::optional<QString> frmPartnershipSystemConf::bringAccessFileOver(const QString& file)
{
    QString holds;
    try {
        holds = setup::describePartnershipAccessFile(file);
    } catch (const setup::SetupError& e) {
        msgbox::MsgBox(e.message(), msgbox::vbExclamation, msgbox::kCaution);
        return std::nullopt;
    }
    const QString current = DataSourceFile(kDsn);
    const QString folder = current.isEmpty() ? files::programFolder() + QStringLiteral("/Database") : QFileInfo(current).absolutePath();
    const QString stem = QFileInfo(file).completeBaseName();
    QString target = folder + QLatin1Char('/') + stem + QStringLiteral("_from_access.sqlite");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder + QLatin1Char('/') + stem + QStringLiteral("_from_access_%1.sqlite").arg(n);
    const QString question = QStringLiteral("%1 is an Access database, which the program does not open as its own. It "
                                            "holds the partnership database (%2).\r\rBring it over into the partnership "
                                            "database %3 and configure Form P on it? The Access file is only read.")
                                 .arg(file, holds, target);
    if (msgbox::MsgBox(question, msgbox::vbYesNo | msgbox::vbQuestion) != msgbox::vbYes)
        return std::nullopt;
    try {
        const QStringList leftOut = setup::bringPartnershipDatabaseOver(file, target);
        if (!leftOut.isEmpty())
            msgbox::MsgBox(QStringLiteral("Not brought over (no part of this program's databases): %1")
                               .arg(leftOut.join(QStringLiteral("; "))),
                           msgbox::vbInformation);
    } catch (const setup::SetupError& e) {
        msgbox::MsgBox(e.message(), msgbox::vbExclamation, msgbox::kCaution);
        return std::nullopt;
    }
    return target;
}

// The file is looked at before the data source is moved onto it: a refused file leaves the
// configuration as it was. Whether the data source names the file now.
bool frmPartnershipSystemConf::pointDataSourceAtFile(const QString& location)
{
    {
        db::Connection probe;
        try {
            OpenDatabaseFile(probe, location);
        } catch (const db::DbError& e) {
            msgbox::MsgBox(QStringLiteral("Connection error to Partnership database, please re-configure !\r\r") +
                               e.description() + QStringLiteral(" !"),
                           msgbox::vbCritical, msgbox::kError);
            return false;
        }
        if (!IsPartnershipDatabase(probe)) {
            msgbox::MsgBox(QStringLiteral("Invalid Database !"), msgbox::vbExclamation, msgbox::kCaution);
            return false;
        }
    }
    QString error;
    if (!PointDataSourceAt(kDsn, location, &error)) {
        msgbox::MsgBox(QStringLiteral("The data source %1 could not be registered: %2").arg(kDsn, error),
                       msgbox::vbCritical);
        return false;
    }
    return true;
}

// The partnership side goes on at once on the database now configured, after the same
// structure check as at start-up. False when the program ends, its database refused.
bool frmPartnershipSystemConf::goOnAtConfiguredDatabase(const QString& location)
{
    if (!ConnectAndUpgradePartnershipDatabases(QString(), location, msgbox::Show)) {
        EndProgram();
        return false;
    }
    return true;
}

void frmPartnershipSystemConf::cmdOk_Click()
{
    // The data source and the file it names are the whole office's: an administrator's to change.
    if (gAdminUserType != QLatin1String("Admin")) {
        msgbox::MsgBox(QStringLiteral("You have no right to access to this module !"), msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    QString location = txtServer->text().trimmed();
    if (location.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Database path expected !"), msgbox::vbExclamation, msgbox::kCaution);
        txtServer->setFocus();
        return;
    }
    try {
        if (IsFileLocation(location) && isAccessFile(location)) {
            const std::optional<QString> brought = bringAccessFileOver(location);
            if (!brought)
                return;
            location = *brought;
            showLocation(location);
        }
        if (IsFileLocation(location) && location != DataSourceFile(kDsn) && !pointDataSourceAtFile(location))
            return;
        if (location != storedPath_) {
            SetConfiguredLocation(location);
            storedPath_ = location;
        }
        if (const auto told = ConnectPartnershipDatabases(QString()))
            msgbox::Show(*told);
        if (!CheckPartnershipConnection())
            return;
        if (!IsPartnershipDatabase(gConnP)) {
            msgbox::MsgBox(QStringLiteral("Invalid Database !"), msgbox::vbExclamation, msgbox::kCaution);
            return;
        }
        msgbox::MsgBox(QStringLiteral("Configuration of Database for System Form P is completed successfully !"),
                       msgbox::vbInformation);
        if (!version_upgrade(location) || !goOnAtConfiguredDatabase(location))
            return;
        close();
    } catch (const files::FileError& e) {
        forms::ReportFailure(e.description());
    } catch (const platform::Failure& f) {
        forms::ReportFailure(f);
    }
}

bool frmPartnershipSystemConf::version_upgrade(const QString& path)
{
    (void)path;  // the data source names the same database: the steps run on its connection
    const QString question =
        QStringLiteral("Your version of Partnership database is not updated.\rDo you wish to update your database ?");
    auto declined = [] {
        msgbox::MsgBox(QStringLiteral("Movrel Ombri will now exit."), msgbox::vbInformation);
        gConnP.close();
        EndProgram();
        return false;
    };
    const QString mark = QString::fromLatin1(kConfigurationVersion);
    if (!HasVersionTable(gConnP)) {
        if (msgbox::MsgBox(question, msgbox::vbYesNo) != msgbox::vbYes)
            return declined();
    } else {
        if (HasVersionMark(gConnP, mark))
            return true;
        if (msgbox::MsgBox(question, msgbox::vbYesNo | msgbox::vbCritical) != msgbox::vbYes)
            return declined();
    }
    progress::Show(QStringLiteral("Updating Database"));
    try {
        ApplyVersion2009_4(gConnP);
    } catch (const db::DbError& e) {
        progress::Close();
        if (msgbox::MsgBox(e.description() + QStringLiteral(" !\r\rResume ?"), msgbox::vbYesNo | msgbox::vbCritical,
                           msgbox::kError) == msgbox::vbYes)
            return true;
        EndProgram();
        return false;
    }
    progress::SetValue(100);
    progress::Close();
    msgbox::MsgBox(QStringLiteral("Database Updated !"), msgbox::vbInformation);
    return true;
}
