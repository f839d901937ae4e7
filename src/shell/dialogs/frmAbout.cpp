#include "shell/dialogs/frmAbout.h"

#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "session/MainModule.h"
#include "shell/forms/FormHelpers.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVersionNumber>

frmAbout::frmAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    forms::sizeTwips(this, 5700, 2700);
    picIcon = forms::placedTwips<QLabel>(this, QStringLiteral("picIcon"), {240, 240, 540, 540});
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    lblTitle = forms::namedChild<QLabel>(this, QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblTitle->setFont(big);
    forms::placeTwips(lblTitle, 1050, 240, 4400, 480);
    lblVersion = forms::placedTwips<QLabel>(this, QStringLiteral("lblVersion"), {1050, 780, 4400, 300});
    lblDescription = forms::placedTwips<QLabel>(this, QStringLiteral("lblDescription"), {1050, 1140, 4400, 300},
                                                QStringLiteral("Form B Tax Computation"));
    cmdOk =
        forms::placedTwips<QPushButton>(this, QStringLiteral("cmdOk"), {4140, 1680, 1300, 380}, QStringLiteral("OK"));
    cmdOk->setDefault(true);
    cmdSysInfo = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdSysInfo"), {4140, 2130, 1300, 380},
                                                 QStringLiteral("&System Info..."));
    connect(cmdOk, &QPushButton::clicked, this, &frmAbout::cmdOk_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    Form_Load();
}

void frmAbout::Form_Load()
{
    const QVersionNumber v = QVersionNumber::fromString(QApplication::applicationVersion());
    const QString text = VersionText(v.majorVersion(), v.minorVersion(), v.microVersion());
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(kProductTitle) + QStringLiteral(" v") + text +
                   QLatin1Char(' '));
    lblTitle->setText(QString::fromLatin1(kProductTitle));
    lblVersion->setText(QStringLiteral("Version ") + text + QLatin1Char(' '));
}

void frmAbout::cmdOk_Click()
{
    accept();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

bool frmAbout::GetKeyValue(const QString& root, const QString& keyPath, const QString& valueName, QString& value)
{
    // The settings store stands in for the registry: root and key path form the section.
    static const QString absent = QStringLiteral("\x01");
    QString section = root + QLatin1Char('/') + keyPath;
    section.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString v = settings::GetSetting(section, valueName, absent);
    if (v == absent) {
        value.clear();
        return false;
    }
    value = v;
    return true;
}

void frmAbout::StartSysInfo()
{
    const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
    QString path;
    if (GetKeyValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"), path)) {
        if (QFileInfo(path).isFile() && shell::StartProgram(path))
            return;
    } else if (GetKeyValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"),
                           path)) {
        const QString program = path + QStringLiteral("/MSINFO32.EXE");
        if (QFileInfo(program).isFile() && shell::StartProgram(program))
            return;
    }
    msgbox::MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), msgbox::vbOKOnly);
}
