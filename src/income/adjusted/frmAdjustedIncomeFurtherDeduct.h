#pragma once
// Further deductions line by line under claim codes: the list dialog, and the line dialog in its
// add and edit modes.
//
// The list dialog edits the lines it is given and hands them back when it closes (through its
// `done` function); its caller writes them where it keeps them and shows their total
// (adjusted::FurtherDeductionTotal). The line dialog can also be used alone, on the caller's own
// list: its add mode hands each new line to `saved` (the caller numbers it), its edit mode hands
// back the changed line once, as the shared line dialog does (shell/LineDialog.h). Neither writes
// the database; they read the claim codes only.

#include "income/adjusted/adjusted_income.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/ListButtons.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace tpui {
class LookupBar;
}

class frmAdjustedIncomeFurtherDeduct : public QWidget, public forms::ListButtons {
public:
    using Lines = std::vector<adjusted::FurtherDeduction>;
    using Done = std::function<void(const Lines&)>;

    frmAdjustedIncomeFurtherDeduct();

    // Shows the lines for `caller` (disabled until the dialog closes) under `title`; `done` gets
    // the lines when the dialog closes, however it is closed.
    static frmAdjustedIncomeFurtherDeduct* Open(QWidget* caller, const QString& title, const Lines& lines, Done done);

    void Form_Load(QWidget* caller, const QString& title, const Lines& lines, Done done);
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    Lines lines() const;

    QTreeWidget* lstView = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addLine(adjusted::FurtherDeduction line);
    // The line Edit and Delete work on: none, and "No record is listed !" for an empty list.
    QTreeWidgetItem* chosenLine() const;
    QPointer<QWidget> caller_;
    QString title_;
    Done done_;
};

// One further-deduction line.
class FurtherDeductionLine : public forms::LineDialog {
public:
    using Saved = std::function<void(const adjusted::FurtherDeduction&)>;

    explicit FurtherDeductionLine(bool edit);

    // Add mode: every save hands a new line to `saved` and empties the dialog for the next.
    void Form_Load(QWidget* caller, Saved saved);
    // Edit mode: the line's description and amount can be changed; the save hands the line back
    // and closes the dialog.
    void Form_Load(QWidget* caller, const adjusted::FurtherDeduction& line, Saved saved);

    void cboClaim_DropDown();
    void cboClaim_Change();
    void cboClaim_LostFocus();
    void Toolbar3_ButtonClick(const QString& key);
    void txtAmount_GotFocus();
    void txtAmount_LostFocus();

    DropDownCombo* cboClaim = nullptr;  // add mode
    QLineEdit* txtClaimCode = nullptr;  // edit mode
    QLineEdit* txtClaim = nullptr;
    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtAmount = nullptr;
    QPushButton* cmdSave = nullptr;
    tpui::LookupBar* Toolbar3 = nullptr;  // add mode

protected:
    std::optional<store::Refusal> checkLine() override;
    // The line to `saved`; the add mode then empties the dialog for the next line.
    bool handBack() override;
    QString handedMessage() const override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString claimCode() const;
    adjusted::FurtherDeduction line_;
    Saved saved_;
    QPointer<QWidget> caller_;
    QString amountOnFocus_;
};

class frmAdjustedIncomeFurtherDeductAdd : public FurtherDeductionLine {
public:
    frmAdjustedIncomeFurtherDeductAdd() : FurtherDeductionLine(false) {}
};

class frmAdjustedIncomeFurtherDeductEdit : public FurtherDeductionLine {
public:
    frmAdjustedIncomeFurtherDeductEdit() : FurtherDeductionLine(true) {}
};
