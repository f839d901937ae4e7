#include "partnership/windows/PartnershipExportDialog.h"

#include "form_export/PartnershipRefNoBox.h"
#include "form_export/export_lookups.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "session/PartnershipConnection.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

PartnershipExportDialog::PartnershipExportDialog(formfill::FormKind form, const QString& name, const QString& caption)
    : ExportDialogBase(form, name, caption)
{
    lblPrefix->setText(QStringLiteral("D"));
    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
    connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_Click(); });
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    cboRefNo->onDropDown = [this] {
        const QString text = cboRefNo->currentText();
        cboRefNo->clear();
        forms::Reported([&] { PartnershipRefNoItems([this](const QString& ref) { cboRefNo->addItem(ref); }); });
        cboRefNo->setEditText(text);
    };
    cboYA->onDropDown = [this] {
        const QString text = cboYA->currentText();
        cboYA->clear();
        forms::Reported([&] { YearItems([this](const QString& year) { cboYA->addItem(year); }); });
        cboYA->setEditText(text);
    };
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
}

void PartnershipExportDialog::loadDefaults(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    // The stored working partnership and year: "reference,year" on the first line. A missing
    // or unreadable file leaves the boxes empty.
    QStringList parts;
    try {
        parts = files::readFirstLine(ProgramFile(QStringLiteral("DefaultAccP.ini"))).split(QLatin1Char(','));
    } catch (const files::FileError&) {
    }
    forms::disableCallerWhileOpen(this, caller);
    if (parts.size() >= 2) {
        cboRefNo->setEditText(parts[0]);
        cboYA->setEditText(parts[1]);
    }
}

void PartnershipExportDialog::cboRefNo_Change()
{
    txtName->clear();
    txtFileNo->clear();
    const QString text = cboRefNo->currentText();
    if (!text.trimmed().isEmpty() && IsPartnershipConnected()) {
        forms::Reported([&] {
            if (const auto firm = formexport::FindPartnership(gConnP, text)) {
                txtFileNo->setText(firm->fileNo);
                txtName->setText(firm->name);
            }
        });
    }
    if (form_ == formfill::FormKind::P && (!text.isEmpty() || !cboYA->currentText().isEmpty()))
        ApplyExportRights(cboYA->currentText(), text);
}

void PartnershipExportDialog::cboRefNo_Click()
{
    const QString text = cboRefNo->currentText().trimmed();
    if (!text.isEmpty()) {
        bool found = false;
        if (!forms::Reported([&] { found = static_cast<bool>(formexport::FindPartnership(gConnP, text)); }))
            return;
        if (!found) {
            msgbox::MsgBox(notfound::Message(notfound::Kind::Partnership, text), msgbox::vbExclamation, msgbox::kCaution);
            return;
        }
    }
    cboRefNo_Change();
    afterRefNoChosen();
}

void PartnershipExportDialog::cboRefNo_LostFocus()
{
    const QString text = cboRefNo->currentText();
    if (!text.isEmpty()) {
        if (!forms::Reported([&] {
                if (const auto first = formexport::FirstPartnershipStartingWith(gConnP, text))
                    cboRefNo->setEditText(*first);
            }))
            return;
    }
    cboRefNo_Click();
}

void PartnershipExportDialog::Toolbar1_ButtonClick(const QString& key)
{
    if (key != QLatin1String("Search"))
        return;
    SearchPartnershipRefNo(cboRefNo, cboYA->currentText(), partnershipFinderCaller(), [this]() -> qint64 {
        if (form_ != formfill::FormKind::P)
            return 0;
        const auto firm = formexport::FindPartnership(gConnP, cboRefNo->currentText());
        return firm ? firm->key : 0;
    });
}

bool PartnershipExportDialog::completeYear()
{
    const QString text = cboYA->currentText();
    if (text.trimmed().isEmpty())
        return true;
    std::optional<QString> year;
    if (!forms::Reported([&] { year = formexport::FirstYearStartingWith(gConnMain, text); }))
        return false;
    if (year)
        cboYA->setEditText(*year);
    return true;
}

bool PartnershipExportDialog::acceptYear()
{
    const QString year = cboYA->currentText().trimmed();
    if (year.isEmpty())
        return true;
    bool stored = false;
    if (!forms::Reported([&] { stored = formexport::YearStored(gConnMain, year); }))
        return false;
    if (stored)
        return true;
    msgbox::MsgBox(notfound::Message(notfound::Kind::Year, year), msgbox::vbExclamation, msgbox::kCaution);
    cboYA->setEditText(QString());
    cboYA->setFocus();
    return false;
}

QGridLayout* PartnershipExportDialog::positionFrame(QGroupBox*& frame, const char* frameName, const char* title,
                                                    QLineEdit*& position, const char* boxName, const char* caption)
{
    frame = forms::namedChild<QGroupBox>(this, QLatin1String(frameName), QLatin1String(title));
    auto* grid = new QGridLayout(frame);
    position = tpui::NewBox(frame, QLatin1String(boxName));
    grid->addWidget(tpui::NewLabel(frame, QLatin1String(caption)), 0, 0);
    grid->addWidget(position, 0, 1);
    return grid;
}
