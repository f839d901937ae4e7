#include "income/employment/EmploymentItemDialogs.h"
#include "income/employment/item_rules.h"
#include "platform/msgbox.h"
#include "shell/forms/ChangeTracking.h"

#include <QLineEdit>
#include <QPushButton>

namespace employment_ui {

ItemDialog::ItemDialog(const QString& objectName, const QString& caption, int width, int height)
    : forms::LineDialog(false)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    forms::sizeTwips(this, width, height);
}

void ItemDialog::addSaveButton(int top)
{
    cmdSave = button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), 7740, top, 1140);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

void ItemDialog::openFor(QWidget* caller, const EntryHeader& header, const employment::EmploymentDetails& details,
                         Saved onSaved)
{
    header_ = header;
    details_ = details;
    onSaved_ = std::move(onSaved);
    addHeader(this, header_, 120);
    showFor(this, caller);
    load();
    SnapshotFormValues(this);
}

void ItemDialog::giveBack(const QString& total)
{
    if (onSaved_)
        onSaved_(details_, total);
}

}  // namespace employment_ui
