#pragma once
// A partnership's reference number where a window chooses one: the prefix, the editable box and
// its look-up bar ("Search") side by side, and what the bar's "Search" does in every such window.

#include "shell/forms/WidgetsFwd.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace tpui {
class LookupBar;
}

class PartnershipRefNoBox : public QWidget {
public:
    // `prefix` is the window's prefix label, placed first; the box and the bar are made here,
    // under their usual names (cboRefNo, Toolbar1), the box taking the rest of the row.
    PartnershipRefNoBox(QWidget* parent, QLabel* prefix);

    QLabel* lblPrefix = nullptr;
    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
};

// The "Search" of a partnership's reference box: a typed number that no partnership's number
// begins with is emptied first, then the partnership finder opens for `caller` (with the year
// `ya`, at the partnership that `startKey` gives, asked after the emptying) and writes its choice
// into `box`. A failure to read the partnerships is reported and nothing opens.
void SearchPartnershipRefNo(QComboBox* box, const QString& ya, const QString& caller,
                            const std::function<qint64()>& startKey);
