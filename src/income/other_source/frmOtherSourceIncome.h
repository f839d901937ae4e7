#pragma once
// "Tax Computation - Other Source Income": the other-source records the user may see, searched
// by reference number, file number or year; opens the entry window to add a record or edit the
// selected one, deletes a record with all its lines, and opens the other-source report dialog.
// Its buttons follow the rights of the selected row, and each action asks again.

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace income_ui {
class RecordListRights;
}

class frmOtherSourceIncome : public QWidget {
public:
    frmOtherSourceIncome();

    void Form_Load(QWidget* caller);
    void RefreshOtherSourceIncomeList();

    void cmdSearch_Click();
    void optAll_Click();
    void lstView_Click();
    void lstView_DblClick();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

    // The key of the selected row (the first row when none is selected); 0 for an empty list.
    qint64 selectedKey() const;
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
    void select(int row);
    income_ui::RecordListRights* rights_ = nullptr;
};

// Registers the menu's window (called once at start-up).
void registerOtherSourceWindows();
