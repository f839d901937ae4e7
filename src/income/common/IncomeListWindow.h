#pragma once
// The list window of an income record kind (employment income, other-source income, ...): the
// shared record list (shell/RecordListWindow.h) with the search frame of the income lists
// (reference number, file number, year of assessment, all records), its statement of the records
// the user may see, and the buttons Add, Edit, Delete and Print placed as the income lists place
// them. A kind of record derives from this window and supplies what its buttons do: the windows
// Add and Edit open, the report Print opens (none: no Print button), and its delete.

#include "income/common/TaxpayerYearList.h"
#include "income/common/record_list.h"
#include "income/common/record_windows.h"

#include <functional>

class QRadioButton;

namespace income {

class IncomeListWindow : public income_ui::TaxpayerYearList {
public:
    void Form_Load(QWidget* caller);
    // Refills the list with the current search option and text.
    void RefreshList();

    void cmdSearch_Click() override;

    const QString& moduleText() const { return moduleNo(); }
    // What the list shows of its table, and in which orders it reads them.
    const ListSource& source() const { return source_; }

protected:
    // `yaCell` and `refCell` are the positions of the year and the reference number in a row.
    IncomeListWindow(const QString& objectName, const QString& caption, const ListSource& source, int yaCell,
                     int refCell);

    // The rows of a search (`searching`: the search button's, else a refresh's), a page at a
    // time. Throws db::DbError.
    virtual std::unique_ptr<db::RowPages> listPages(ListSearch search, const QString& text, bool searching);
    // For a kind of record that has no report: no Print button, Add, Edit and Delete at the right.
    void withoutPrint();

    // Add opens the kind's window Add, Edit the window Edit on the selected record
    // (OpenRecordWindow).
    template <class Add, class Edit>
    void opensRecordWindows()
    {
        openAdd_ = [this] { income_ui::OpenRecordWindow<Add>(this, moduleText(), 0); };
        openEdit_ = [this](qint64 key) { income_ui::OpenRecordWindow<Edit>(this, moduleText(), key); };
    }
    // The same for windows that load as Add::Form_Load(list, moduleNo) and
    // Edit::Form_Load(list, key, moduleNo) (OpenAddWindow, OpenEditWindow).
    template <class Add, class Edit>
    void opensEntryWindows()
    {
        openAdd_ = [this] { income_ui::OpenAddWindow<Add>(this, moduleText()); };
        openEdit_ = [this](qint64 key) { income_ui::OpenEditWindow<Edit>(this, key, moduleText()); };
    }
    // Print opens the print dialog of `report`, preset to the reference number and year of the
    // selected row (their cells as listed, or trimmed), or to none on an empty list.
    void printsReport(const QString& report, bool trimmed);

    void addRecord() override;
    void editRecord(const Selection& row) override;
    void printRecords(const std::optional<Selection>& row) override;
    // A refresh and the "All Record" option: RefreshList, a failure reported.
    void refill() override;

private:
    ListSearch search() const;
    // Shows the rows of `pages`, the first one selected.
    void fill(std::unique_ptr<db::RowPages> pages);

    ListSource source_;
    int yaCell_;
    int refCell_;
    std::function<void()> openAdd_;
    std::function<void(qint64 key)> openEdit_;
    QString report_;
    bool trimmedReportKey_ = false;
};

}  // namespace income
