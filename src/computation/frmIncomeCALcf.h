#pragma once
// The balance carried forward of the prospecting (Schedule 4) or qualifying agriculture
// (Schedule 4A) expenditure: one row of the calling worksheet's note list, its code in
// gDetailIndex, the caption in gDetailTitle.

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmIncomeCALcf : public QWidget {
public:
    frmIncomeCALcf();

    // Loads the dialog for `caller` (disabled until the dialog closes) and shows it, not modal.
    static frmIncomeCALcf* Show(QWidget* caller);

    void Form_Load(QWidget* caller);
    void cmdSave_Click();

    QLabel* lblDesc = nullptr;
    QLineEdit* txtDesc = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTreeWidget* notes() const;
    QTreeWidgetItem* noteRow() const;
    QPointer<QWidget> CallerForm;
};
