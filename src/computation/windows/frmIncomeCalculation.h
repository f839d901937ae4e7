#pragma once
// The computation list ("Tax Computation - Income Calculation"): the stored computations the
// user may see, searched by reference number, file number or year of assessment; from it the
// worksheet of a computation, its report and the scale of tax charged are opened and a
// computation is deleted (with the Delete key: the list has no Add or Delete button).
// The shared record list (shell/RecordListWindow.h) with this kind's columns, search and store.

#include "shell/forms/RecordListWindow.h"

#include <QString>

#include <memory>

namespace computation {
class ComputationListPages;
}

class frmIncomeCalculation : public forms::RecordListWindow {
    Q_OBJECT
public:
    frmIncomeCalculation();
    ~frmIncomeCalculation() override;

    void Form_Load();
    // Fills the list from the selected option and the search text.
    void RefreshComputationList();
    void cmdSearch_Click() override;
    void refreshListed() override;
    void optAll_Click();
    void cmdSchedule_Click();
    void DeleteSelectedComputation();

    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optYA = nullptr;
    QRadioButton* optAll = nullptr;
    QPushButton* cmdSchedule = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void addRecord() override {}
    void editRecord(const Selection& row) override;
    bool deleteRecord(const Selection& row) override;
    void printRecords(const std::optional<Selection>& row) override;

private:
    // Shows the rows of a search: a first page, and the next ones as the list is scrolled to its
    // end, so that the list of a large office opens at once. Throws db::DbError.
    void showRows(std::unique_ptr<computation::ComputationListPages> pages);
    // The search behind the "..." button and Enter in the search box. Throws db::DbError.
    void search();
};
