#pragma once
// A list window of taxpayers' records of a year that searches as the shared record list does
// (by reference number, file number or year of assessment, or every record): its option buttons
// under their names, and the search, the refresh after a save and the "All Record" option,
// which fill it again. A kind supplies how the list is filled.

#include "shell/forms/RecordListWindow.h"

class QRadioButton;

namespace income_ui {

class TaxpayerYearList : public forms::RecordListWindow {
public:
    void cmdSearch_Click() override;
    void refreshListed() override;
    void optAll_Click();

    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optYA = nullptr;
    QRadioButton* optAll = nullptr;

protected:
    // `yearColumn` and `refNoColumn` are the list columns of a row's year and reference number.
    TaxpayerYearList(const QString& objectName, const QString& caption, int yearColumn, int refNoColumn,
                     forms::RecordListRights::Allow allow);

    // Fills the list again by the chosen option and the search text.
    virtual void refill() = 0;
};

}  // namespace income_ui
