#include "shell/dialogs/frmPartnershipDefaultAccount.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/PartnershipCheck.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

frmPartnershipDefaultAccount::frmPartnershipDefaultAccount()
{
    forms::setUpDialog(this, QStringLiteral("frmPartnershipDefaultAccount"), QStringLiteral("Default Account (Partnership)"), 5000, 1900);
    lblRefNo = forms::labelTwips(this, QStringLiteral("Reference No"), {120, 180, 1400, 300});
    cboRefNo = forms::placedTwips<QComboBox>(this, QStringLiteral("cboRefNo"), {1560, 150, 3240, 315});
    lblYA = forms::labelTwips(this, QStringLiteral("Y/A"), {120, 600, 1400, 300});
    cboYA = forms::placedTwips<QComboBox>(this, QStringLiteral("cboYA"), {1560, 570, 1400, 315});
    cmdOk =
        forms::placedTwips<QPushButton>(this, QStringLiteral("cmdOk"), {2280, 1140, 1200, 420}, QStringLiteral("&Ok"));
    cmdClose = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdClose"), {3600, 1140, 1200, 420},
                                               QStringLiteral("&Close"));
    connect(cmdOk, &QPushButton::clicked, this, &frmPartnershipDefaultAccount::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmPartnershipDefaultAccount::Form_Load()
{
    FillPartnershipRefNoCombo2(cboRefNo);
    cboYA->clear();
    db::Recordset rs = gConnP.query(QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT ORDER BY YA DESC"));
    while (rs.next())
        cboYA->addItem(rs.text(0).trimmed());
    // The choice stored last is offered again.
    const QString path = ProgramFile(QStringLiteral("DefaultAccP.ini"));
    if (QFileInfo::exists(path)) {
        try {
            const QStringList parts = files::readFirstLine(path).split(QLatin1Char(','));
            cboRefNo->setCurrentIndex(std::max(0, cboRefNo->findText(parts.value(0).trimmed())));
            cboYA->setCurrentIndex(std::max(0, cboYA->findText(parts.value(1).trimmed())));
        } catch (const files::FileError&) {
            // a blanked or unreadable file offers nothing
        }
    }
}

void frmPartnershipDefaultAccount::cmdOk_Click()
{
    try {
        WriteDefaultAccountFile(QStringLiteral("DefaultAccP.ini"),
                                cboRefNo->currentText().trimmed() + QLatin1Char(',') + cboYA->currentText().trimmed());
    } catch (const files::FileError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
        return;
    }
    close();
}

namespace menu {

void registerShellWindows()
{
    registerComponentWindow(QStringLiteral("PartnershipDefaultAccountForm"), QString(),
                            [](const QStringList&) -> QWidget* {
                                if (!CheckPartnershipConnection())
                                    return nullptr;
                                if (auto* open = forms::loaded<frmPartnershipDefaultAccount>())
                                    return open;
                                auto* w = forms::form<frmPartnershipDefaultAccount>();
                                try {
                                    w->Form_Load();
                                } catch (const db::DbError& e) {
                                    msgbox::MsgBox(e.description(), msgbox::vbCritical);
                                    w->close();
                                    return nullptr;
                                }
                                return w;
                            });
}

}  // namespace menu
