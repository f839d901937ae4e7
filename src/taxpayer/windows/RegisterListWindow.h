#pragma once
// A register of taxpayers or of partnerships: the shared record list (shell/RecordListWindow.h)
// searched by reference number, file number or name, or listing every record.

#include "shell/forms/RecordListWindow.h"
#include "taxpayer/register/lookups.h"

namespace tpui {

class RegisterListWindow : public forms::RecordListWindow {
public:
    QGroupBox* fraSearch = nullptr;
    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optName = nullptr;
    QRadioButton* optAll = nullptr;

protected:
    // The rows hold the reference number in their second column and no year.
    RegisterListWindow(const QString& objectName, const QString& caption, forms::RecordListRights::Allow allow);

    // The search the option buttons choose.
    taxpayer::ClientSearch chosenSearch() const;
};

}  // namespace tpui
