/*
 * Edits one balance held as a row in the calling window's note list, with the code in column 0 and
 * the balance in column 1. The caller sets the code and caption in gDetailIndex and gDetailTitle
 * before Show. Loading reads the row with that code, and saving looks it up again to rewrite or
 * add it.
 */
#include "computation/windows/frmIncomeCALcf.h"

#include "computation/windows/dialog_widgets.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

frmIncomeCALcf::frmIncomeCALcf() : forms::LineDialog(true)
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCALcf"), QStringLiteral("Other - Add"));
    forms::sizeTwips(this, 4800, 1500);
    lblDesc = forms::placedTwips<QLabel>(this, QStringLiteral("lblDesc"), {120, 210, 1300, 255},
                                         QStringLiteral("Balance c/f"));
    // The balance may be negative; it shows in whole ringgit once entered.
    auto* balance = new AmountBox(this, QStringLiteral("txtDesc"), {true, false});
    balance->setShownDecimals(0);
    txtDesc = balance;
    forms::placeTwips(txtDesc, 1500, 180, 3120, 315);
    cmdSave = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdSave"), {3420, 720, 1200, 375},
                                              QStringLiteral("&Save"));
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

frmIncomeCALcf* frmIncomeCALcf::Show(QWidget* caller)
{
    return forms::OpenEntryFormFor<frmIncomeCALcf>(caller);
}

// The caller is reached only by the name of its list, "lvNote", so renaming that widget cuts the
// dialog off. Null when the caller is gone or has no such list.
QTreeWidget* frmIncomeCALcf::notes() const
{
    return CallerForm ? CallerForm->findChild<QTreeWidget*>(QStringLiteral("lvNote")) : nullptr;
}

QTreeWidgetItem* frmIncomeCALcf::noteRow() const
{
    QTreeWidget* list = notes();
    if (!list)
        return nullptr;
    // Codes are compared without surrounding blanks, and the first match wins: " 12" in the list
    // matches "12".
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).trimmed() == gDetailIndex.trimmed())
            return list->topLevelItem(i);
    return nullptr;
}

void frmIncomeCALcf::Form_Load(QWidget* caller)
{
    // The caller must be set before noteRow, which searches in it.
    CallerForm = caller;
    forms::disableCallerWhileOpen(this, caller);
    setWindowTitle(gDetailTitle);
    // Zero stands for a code that has no row yet; an existing row overwrites it.
    txtDesc->setText(QStringLiteral("0"));
    if (QTreeWidgetItem* row = noteRow())
        txtDesc->setText(row->text(1));
    // Taken last, so that the values just loaded are the ones later changes are measured against.
    SnapshotFormValues(this);
}

std::optional<store::Refusal> frmIncomeCALcf::checkLine()
{
    // Blanks alone count as empty, while "0" is accepted as a balance.
    if (txtDesc->text().trimmed().isEmpty())
        return store::Refusal{QStringLiteral("Note expected !"), msgbox::vbCritical, msgbox::kCaution,
                              QStringLiteral("txtDesc")};
    return std::nullopt;
}

bool frmIncomeCALcf::handBack()
{
    const QString balance = txtDesc->text().trimmed();
    // For code "5" and balance "-200", an existing row gets "-200" in column 1; without one, a row
    // "5", "-200" is appended.
    if (QTreeWidgetItem* row = noteRow())
        row->setText(1, balance);
    else if (QTreeWidget* list = notes())
        new QTreeWidgetItem(list, {gDetailIndex, balance});
    return true;
}
