#pragma once
// The list of adjusted-income records ("Adjusted Income", menu item "B.4   Adjusted Income"):
// the records the user may see, searched by reference number, file number or year of
// assessment; from it a record is added, edited, deleted with its lines (the computation
// follows) or printed. The buttons follow the user's rights on the selected row, and every
// action asks the right of the row it acts on.

#include "shell/RecordSearch.h"

#include <QString>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace income_ui {
class RecordListRights;
}

class frmAdjustedIncome : public QWidget {
public:
    frmAdjustedIncome();

    void Form_Load(QWidget* caller);
    // Refills the list by the selected option and search text, without a message.
    void RefreshAdjustedIncomeList();

    void cmdSearch_Click();
    void optAll_Click();
    void lstView_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

    const QString& moduleNo() const;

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

private:
    void fill(const std::vector<QStringList>& rows);
    QString selectedCell(int column) const;
    bool rowAllows(const QString& function) const;

    income_ui::RecordListRights* rights_ = nullptr;
    search::Frame search_;
};
