#pragma once
// The line dialogs of the opening-balance windows. The add dialog appends lines to one of the
// nine lists (a source of the taxpayer's year and an amount brought forward; a partnership's
// registration number shown beside its source) and stays open for the next line; the edit
// dialog changes the amount of one line and closes. Both are handed the list number, the
// taxpayer and year, and what the list holds; each confirmed line goes back to the caller
// through a callback. Nothing is stored before the caller saves.

#include "income/opening_balance/opening_balance.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <functional>

class OpeningBalanceScheduleDialog : public forms::LineDialog {
public:
    QLabel* lblDesc = nullptr;
    DropDownCombo* cboSourceNo = nullptr;  // add dialog
    QLineEdit* txtSourceNo = nullptr;      // edit dialog
    QLabel* Label2 = nullptr;
    QLineEdit* txtRegNo = nullptr;
    QLabel* Label1 = nullptr;
    AmountBox* txtAmount = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdSave = nullptr;

    int list() const { return list_; }

protected:
    explicit OpeningBalanceScheduleDialog(bool edit);
    // Caption, labels and layout by the list's kind.
    void ApplyScheduleKindLayout(const QString& title);
    void load(QWidget* caller, int list, const QString& refNo, const QString& ya, const QString& title);
    // The equity test of list 3: true to go on (no balance sheet, the amounts agree, or Yes).
    bool equityAgrees(const QString& source);

    // The hand-back: an amount, and for a new line a source the list does not hold yet; the add
    // dialog says "Record Added !" and stays for the next line, the edit dialog closes silently.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;
    QString handedMessage() const override;
    void readyForNext() override;

    int list_ = 1;
    QString refNo_;
    QString ya_;
    QStringList listed_;  // the sources the list holds (add dialog)
    std::function<void(const opening_balance::Line&)> done_;
};

class frmOpeningBalanceScheduleAdd : public OpeningBalanceScheduleDialog {
public:
    frmOpeningBalanceScheduleAdd();
    // `caller` stays disabled while the dialog is open; each added line goes to `added`.
    void Form_Load(QWidget* caller, int list, const QString& refNo, const QString& ya,
                   const std::vector<opening_balance::Line>& lines,
                   std::function<void(const opening_balance::Line&)> added);
    void cboSourceNo_Click();
};

class frmOpeningBalanceScheduleEdit : public OpeningBalanceScheduleDialog {
public:
    frmOpeningBalanceScheduleEdit();
    void Form_Load(QWidget* caller, int list, const QString& refNo, const QString& ya,
                   const opening_balance::Line& line, std::function<void(const opening_balance::Line&)> saved);
};
