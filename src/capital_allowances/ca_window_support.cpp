#include "capital_allowances/ca_window_support.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/MainModule.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QComboBox>
#include <QLineEdit>

namespace ca_ui {

QComboBox* NewCodeCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLineEdit* LockedBox(QWidget* parent, const char* name)
{
    QLineEdit* b = tpui::NewBox(parent, QLatin1String(name));
    tpui::Lock(b);
    return b;
}

void RecordNotFound()
{
    msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, QStringLiteral("Caution"));
}

void NoRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
}

bool CompleteFromList(QComboBox* box, taxpayer::LookupList list)
{
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        return true;
    try {
        const auto found = taxpayer::FirstStartingWith(gConnMain, list, text);
        if (!found) {
            RecordNotFound();
            box->setFocus();
            return false;
        }
        box->setCurrentText(*found);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    return true;
}

bool CompleteRate(QComboBox* box)
{
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        return true;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).trimmed().startsWith(text)) {
            box->setCurrentText(box->itemText(i).trimmed());
            return true;
        }
    }
    RecordNotFound();
    box->setFocus();
    return false;
}

}  // namespace ca_ui
