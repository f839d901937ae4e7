#pragma once
// The itemised-amount dialog and its two line windows. The calling window sets gItemTitle,
// gItemType and gItemTargetBox, then opens frmOther; the lines of that type come from the
// caller's list view lvOther and go back there when the dialog closes, with their total in the
// target box. See ItemisedAmounts.h for the rows.

#include "shell/forms/AmountBox.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"
#include "shell/lookups/ItemisedAmounts.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

// The caller's amount box that receives the total; cleared when the dialog closes.
extern QPointer<QLineEdit> gItemTargetBox;

class frmOther : public QWidget {
public:
    frmOther();

    // Loads the dialog for `caller` (disabled until the dialog closes) and shows it, not modal.
    static frmOther* Show(QWidget* caller);

    void Form_Load(QWidget* caller);
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void Form_Unload();

    // Year of assessment taken from the caller.
    QString ya;
    bool rateShown() const { return rateShown_; }
    std::vector<itemised::Line> lines() const;

    QTreeWidget* lstView = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* callerLines() const;
    QPointer<QWidget> caller_;
    bool rateShown_ = false;
};

// The window that adds or edits one line of frmOther.
class frmOtherLine : public forms::LineDialog {
public:
    explicit frmOtherLine(bool edit);

    void Form_Load(frmOther* caller);
    void cboEmpNo_DropDown();
    void txtAmount_GotFocus();
    void txtAmount_LostFocus();

    QLabel* lblDesc = nullptr;
    QLineEdit* txtDesc = nullptr;
    QLabel* lblAmount = nullptr;
    AmountBox* txtAmount = nullptr;
    QLabel* lblRate = nullptr;
    AmountBox* txtRate = nullptr;
    QLabel* lblPercent = nullptr;
    QLabel* lblEmpNo = nullptr;
    QLabel* lblE = nullptr;
    DropDownCombo* cboEmpNo = nullptr;
    QGroupBox* PostEAfra = nullptr;
    QRadioButton* optNotPost = nullptr;
    QRadioButton* optAnnuties = nullptr;
    QRadioButton* optPension = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // An item and an amount; the line added to the caller's list, or the selected line changed.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;
    QString handedMessage() const override;
    void readyForNext() override;

private:
    QString chosenEA() const;
    void chooseEA(const QString& caption);
    bool isEdit_;
    bool rateCase_ = false;
    bool pensionCase_ = false;
    QPointer<frmOther> caller_;
};

class frmOtherAdd : public frmOtherLine {
public:
    frmOtherAdd() : frmOtherLine(false) {}
};

class frmOtherEdit : public frmOtherLine {
public:
    frmOtherEdit() : frmOtherLine(true) {}
};
