#pragma once
// What the partnership windows do alike: open an entry window that refills its list, refuse a
// search of an empty database, ask for a box left empty or holding no number, describe a
// partnership source beside its list.

#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordEntryWindow.h"

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

// Opens an entry window of kind W for a list (`open` returns it): a window it opens afresh
// refills the list at each save (`refill` is handed the window); one already open keeps the
// list it serves.
template <class W, class Open, class Refill>
W* OpenRefilling(QWidget* list, Open open, Refill refill)
{
    const bool wasOpen = forms::loaded<W>() != nullptr;
    W* w = open();
    if (!wasOpen)
        forms::RefillOnSave(w, list, [w, refill] { refill(w); });
    return w;
}

// Whether a list may search: not when the database holds no record of its kind (`records`
// counts them), which the user is told, nor when it cannot be read.
bool HasRecordsToSearch(const std::function<qint64()>& records);

// Whether a box the work needs holds a text (`text`, as the caller reads it): when it is empty
// the user is told (`message`) and the focus goes into the box when it may take it.
bool FilledOrTold(QWidget* box, const QString& text, const QString& message);

// A box left holding no number: the user is told (`message`), and the box takes `fallback` and
// the focus back. Whether the box held a number.
bool KeepNumberOr(QLineEdit* box, const QString& message, const QString& fallback);

// Shows a partnership source's business and company in the two boxes beside its list, both
// cleared first (and left clear for no source number or a source that is not found).
void ShowSourceDescription(QLineEdit* business, QLineEdit* company, const QString& refNo, const QString& ya,
                           const QString& sourceNo);
