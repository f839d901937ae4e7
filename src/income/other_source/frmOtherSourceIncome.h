#pragma once
// "Tax Computation - Other Source Income": the other-source records the user may see, searched
// by reference number, file number or year; opens the entry window to add a record or edit the
// selected one, deletes a record with all its lines, and opens the other-source report dialog.
// The shared record list (shell/RecordListWindow.h) with this kind's columns, search and store:
// the store itself asks the right of a delete, after the question, and the list is refilled
// whatever the answer.

#include "income/common/TaxpayerYearList.h"

class frmOtherSourceIncome : public income_ui::TaxpayerYearList {
public:
    frmOtherSourceIncome();

    void Form_Load(QWidget* caller);
    void RefreshOtherSourceIncomeList();

protected:
    void refill() override { RefreshOtherSourceIncomeList(); }
    bool holdsNoRecord() override;
    bool listSearched(bool narrowed) override;
    void addRecord() override;
    void editRecord(const Selection& row) override;
    bool deleteRecord(const Selection& row) override;
    void printRecords(const std::optional<Selection>& row) override;
    // An edit the row's right refuses says so.
    void rowRefused(QPushButton* button, const QString& why) override;
};

// Registers the menu's window (called once at start-up).
void registerOtherSourceWindows();
