#include "income/employment/EmploymentItemDialogs.h"
#include "income/employment/item_rules.h"
#include "platform/msgbox.h"
#include "shell/ChangeTracking.h"

#include <QLineEdit>

namespace employment_ui {

ItemDialog::ItemDialog(const QString& objectName, const QString& caption)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // What was typed is handed back only by Save: closing with changes asks first.
    AskBeforeClosing(this);
}

void ItemDialog::begin(QWidget* caller, const EntryHeader& header, const employment::EmploymentDetails& details,
                       Saved onSaved)
{
    header_ = header;
    details_ = details;
    onSaved_ = std::move(onSaved);
    addHeader(this, header_, 120);
    showFor(this, caller);
}

void ItemDialog::handBack(const QString& total)
{
    if (onSaved_)
        onSaved_(details_, total);
    MarkFormSaved(this);
}

}  // namespace employment_ui
