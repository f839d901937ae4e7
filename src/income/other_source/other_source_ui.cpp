/*
 * Builds and adjusts small widgets for the other-source windows, converts their dates to and from
 * text, and filters the keys of amount boxes. Dates are written in the C locale, so month names do
 * not depend on the computer's language.
 */
#include "income/other_source/other_source_ui.h"

#include "platform/msgbox.h"
#include "shell/MduOmbri.h"
#include "taxpayer/TaxpayerWindows.h"
#include "taxpayer/common.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>
#include <QLineEdit>
#include <QLocale>

namespace osui {

QLineEdit* NewAmountBox(QWidget* parent, const QString& name, bool locked)
{
    QLineEdit* box = tpui::NewBox(parent, name);
    box->setAlignment(Qt::AlignRight);
    if (locked)
        tpui::Lock(box);
    return box;
}

void SetLocked(QLineEdit* box, bool locked)
{
    if (locked) {
        tpui::Lock(box);
        return;
    }
    // Sets the editable state, strong focus and the default palette; a palette given to the box
    // before it was locked does not come back.
    box->setReadOnly(false);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setPalette(QPalette());
}

QDateEdit* NewDatePicker(QWidget* parent, const QString& name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setLocale(QLocale::c());
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    d->setDate(QDate::currentDate());
    return d;
}

void FitColumnsToHeaders(QTreeWidget* list)
{
    const QFontMetrics fm(list->header()->font());
    for (int c = 0; c < list->columnCount(); ++c) {
        // Room for the caption and the header's own margins and sort mark.
        const int wanted = fm.horizontalAdvance(list->headerItem()->text(c)) + 24;
        // Columns are only widened: with 104 wanted, one of 100 grows to 104 and one of 150 keeps
        // its width.
        if (list->columnWidth(c) < wanted)
            list->setColumnWidth(c, wanted);
    }
}

QString DateText(const QDate& date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd MMM yyyy")) : QString();
}

std::optional<QDate> DateOf(const QString& text)
{
    return taxpayer::ListDateFromText(text);
}

void RefuseKey(int& key)
{
    key = kRefusedKey;
    msgbox::Beep();
}

// Judges one key by its code, 8 being backspace; the text already in the box is not looked at.
void AmountKeyFilter(int& key)
{
    if (!((key >= '0' && key <= '9') || key == ',' || key == '.' || key == 8))
        RefuseKey(key);
}

}  // namespace osui
