#pragma once
// The list window of an income record kind (employment income, other-source income, ...): the
// search frame (reference number, file number, year of assessment, all records), the list of the
// records the user may see, and the buttons Add, Edit, Delete and Print.
//
// The buttons follow the rights of the selected row however it was selected (mouse or keys), and
// Edit, Delete and Print ask for the right of the row selected at that moment again before they
// act, so a stale button state never lets a refused action through (RecordListRights). A kind of
// record derives from this window and supplies what its buttons do.

#include "income/common/RecordListRights.h"
#include "income/common/record_list.h"

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace income {

class IncomeListWindow : public QWidget {
public:
    // The cells of the selected row, or nothing when the list is empty.
    struct Selection {
        qint64 key = 0;
        QStringList cells;
    };

    void Form_Load(QWidget* caller);
    // Refills the list with the current search option and text.
    void RefreshList();

    void cmdSearch_Click();
    void optAll_Click();
    void lstView_Click();
    void lstView_DblClick();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

    std::optional<Selection> selected() const;
    // Whether the current user may use `function` on the selected row (on the module as a whole
    // when the list is empty).
    bool selectedRowAllows(const QString& function) const;
    const QString& moduleText() const { return rights_->moduleNo(); }

    QGroupBox* Frame1 = nullptr;
    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optYA = nullptr;
    QRadioButton* optAll = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPrint = nullptr;

protected:
    // `yaCell` and `refCell` are the positions of the year and the reference number in a row.
    IncomeListWindow(const QString& objectName, const QString& caption, const ListSource& source, int yaCell,
                     int refCell);

    // What the buttons do once the checks have passed. Delete is asked after the user confirmed;
    // it returns whether the list is to be refilled.
    virtual void addRecord() = 0;
    virtual void editRecord(const Selection& row) = 0;
    virtual bool deleteRecord(const Selection& row) = 0;
    virtual void printRecords(const std::optional<Selection>& row) = 0;
    // The rows of a search (`searching`: the search button's, else a refresh's).
    virtual ListRows listRows(ListSearch search, const QString& text, bool searching);
    // A check before the delete question; false (said so) stops the delete.
    virtual bool mayDelete(const Selection&) { return true; }
    // For a kind of record that has no report: no Print button, Add, Edit and Delete at the right.
    void withoutPrint();

private:
    ListSearch search() const;
    void fill(const std::vector<QStringList>& rows);
    void showRowRights();

    ListSource source_;
    income_ui::RecordListRights* rights_ = nullptr;
};

}  // namespace income
