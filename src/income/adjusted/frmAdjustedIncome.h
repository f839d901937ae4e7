#pragma once
// The list of adjusted-income records ("Adjusted Income", menu item "B.4   Adjusted Income"):
// the records the user may see, searched by reference number, file number or year of
// assessment; from it a record is added, edited, deleted with its lines (the computation
// follows) or printed. The shared record list (shell/RecordListWindow.h) with this kind's
// columns, search and store: the buttons follow the user's rights on the selected row, and an
// action the row's right refuses says so.

#include "income/common/TaxpayerYearList.h"
#include "shell/forms/RecordSearch.h"

#include <QString>

class frmAdjustedIncome : public income_ui::TaxpayerYearList {
public:
    frmAdjustedIncome();

    void Form_Load(QWidget* caller);
    // Refills the list by the selected option and search text, without a message.
    void RefreshAdjustedIncomeList();

protected:
    void refill() override { RefreshAdjustedIncomeList(); }
    void addRecord() override;
    void editRecord(const Selection& row) override;
    bool deleteRecord(const Selection& row) override;
    void printRecords(const std::optional<Selection>& row) override;
    void rowRefused(QPushButton* button, const QString& why) override;
    // The search step's hooks.
    bool holdsNoRecord() override;
    bool listSearched(bool narrowed) override;

private:
    void fill(std::unique_ptr<db::RowPages> pages);

    search::Frame search_;
};
