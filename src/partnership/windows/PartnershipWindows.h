#pragma once
// The windows of the partnership register as the menu reaches them, and the partnership
// fillers that work on controls.

#include "session/PartnershipConnection.h"
#include "shell/forms/PartnershipCheck.h"
#include "shell/forms/FormHelpers.h"

#include <QString>

class QComboBox;
class QWidget;

// A window of kind W that works on the partnership database, as the menu opens it: nothing
// without the database (CheckPartnershipConnection says why), else the loaded one or a new one
// (W::Form_Load()).
template <class W>
QWidget* PartnershipWindow()
{
    if (!CheckPartnershipConnection())
        return nullptr;
    return forms::loadedOr<W>([](W* w) { w->Form_Load(); });
}

// Registers the register (the partnership component's "Partnership Information"), the Form P
// list ("Partnership Income"), the change
// of a partnership's reference number and the partnership database configuration
// (PartnershipRegistration.cpp).
void registerPartnershipWindows();

// The reference numbers of a partnership's source rows in a year; the source numbers of its
// rows under a reference number and year (the texts of the two boxes, trimmed). Throw
// db::DbError.
void FillPartnerRefNoCombo(QComboBox* combo, const QString& ya, const QString& partnershipRefNo);
void FillPartnerSourceNoCombo(QComboBox* combo, const QString& refNo, const QString& ya, qint64 partnershipKey);

// Refills the register list, when it is open, by its current search.
void RefreshPartnershipProfileList(bool reportNotFound);

// A page of a tab control that scrolls when the window is too small for it.
QWidget* ScrolledPage(QWidget* page);
