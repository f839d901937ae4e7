#pragma once
// The computation list ("Tax Computation - Income Calculation"): the stored computations the
// user may see, searched by reference number, file number or year of assessment; from it the
// worksheet of a computation, its report and the scale of tax charged are opened and a
// computation is deleted.

#include "shell/RecordSearch.h"

#include <QString>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmIncomeCalculation : public QWidget {
    Q_OBJECT
public:
    frmIncomeCalculation();

    void Form_Load();
    // Fills the list from the selected option and the search text.
    void RefreshComputationList();
    void cmdSearch_Click();
    void optAll_Click();
    void lstView_Click();
    void lstView_DblClick();
    void cmdEdit_Click();
    void cmdPrint_Click();
    void cmdSchedule_Click();
    void DeleteSelectedComputation();

    // The module number of the menu item, as the rights checks take it.
    const QString& moduleNo() const { return module_; }

    QGroupBox* Frame1 = nullptr;
    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optYA = nullptr;
    QRadioButton* optAll = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSchedule = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the user may do `function` with the computation of the selected row (with no
    // row: by the module alone).
    bool selectedRowAllows(const char* function) const;
    // Edit and Print as the selected row allows them.
    void showRowRights();
    void fill(const std::vector<QStringList>& rows);
    // The search behind the "..." button and Enter in the search box. Throws db::DbError.
    void search();
    QString selectedCell(int column) const;

    QString module_;
    search::Frame search_;
};
