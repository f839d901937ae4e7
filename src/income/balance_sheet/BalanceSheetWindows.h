#pragma once
// "Balance Sheet" (menu item B.1): the list of balance sheets, and the balance-sheet window in
// its two modes (frmBalanceSheetAdd enters one for a taxpayer, year and business source and
// stays open for the next; frmBalanceSheetEdit changes the amounts of a stored one and closes).
// The amounts sit on four tabs with their running totals; the save checks that assets equal
// liability plus capital and asks before it stores a sheet that does not balance. The
// balance-sheet window saves as the shared entry window does (shell/RecordEntryWindow.h): it asks
// on closing with unsaved changes and tells the list of a save.

#include "income/balance_sheet/bs_store.h"
#include "income/common/IncomeListWindow.h"
#include "income/common/header_controls.h"
#include "platform/msgbox.h"
#include "shell/forms/RecordEntryWindow.h"

#include <QPointer>

#include <map>

class QLineEdit;
class QTabWidget;

class frmBalanceSheet : public income::IncomeListWindow {
public:
    frmBalanceSheet();

protected:
    bool deleteRecord(const Selection& row) override;
};

// Registers the list of balance sheets with the menu (once at start-up).
void registerBalanceSheetWindows();

class BalanceSheetWindow : public forms::RecordEntryWindow,
                           public income_ui::RecordKeyBoxes,
                           public income_ui::SourceKeyBoxes {
public:
    enum class Mode { Add, Edit };
    explicit BalanceSheetWindow(Mode mode);
    bool adding() const { return mode_ == Mode::Add; }

    bool Form_Load(QWidget* caller, const QString& moduleNo, qint64 key);

    // Add mode: the taxpayer, year and business source. Change runs on every change of a
    // combo's text, Click confirms a value (picked from the list, or at the end of LostFocus,
    // which first completes a typed beginning).
    void cboYA_Change();
    void cboYA_Click();
    void cboYA_LostFocus();
    void cboRefNo_Change();
    void cboRefNo_Click();
    void cboRefNo_LostFocus();
    void cboSourceNo_Change();
    void cboSourceNo_Click();
    void cboSourceNo_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    void Toolbar3_ButtonClick(const QString& key);
    // An amount box got the focus: true when the key is complete; otherwise says which part is
    // missing and moves the focus there.
    bool CheckKeyBeforeEntry();
    // The capital brought forward of the chosen source: its equity line in the opening balances,
    // which the box then follows; without one (a new client's first year) the box takes what the
    // user types.
    void ShowBroughtForwardCapital();
    // Every amount, total and brought-forward box "0" (the capital account keeps its text).
    bool IsBalanceSheetBlank() const;
    void ClearBalanceSheetAmounts();

    QLineEdit* amountBox(const QString& name) const;
    bs::BalanceSheet sheet() const;

    // The year, reference number, source and taxpayer, and the save: RecordKeyBoxes and
    // SourceKeyBoxes.
    QLineEdit* txtBCompanyDesc = nullptr;
    QTabWidget* SSTab1 = nullptr;

protected:
    bool editsStored() const override { return !adding(); }
    // Add mode: the user's right to add for the year and taxpayer, asked again.
    bool saveAllowed() const override;
    // The header (add mode), the amounts in whole ringgit, then the balance.
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void reloadStored() override;
    void recordStored(const store::Answer& answer) override;
    void afterStored() override;
    void readyForNext() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildHeader();
    void buildTabs();
    void recompute();
    QString sourceText() const;
    void ApplyAddRight() const;
    // The reset question before a confirmed change throws the entries away.
    msgbox::Answer askReset(int icon);
    void existenceCheck();
    void emptySource();
    // The brought-forward box takes typing only while the source has no equity line.
    void setBroughtForwardTyped(bool typed);

    Mode mode_;
    QString moduleNo_;
    QPointer<QWidget> caller_;
    qint64 key_ = 0;
    db::RecordVersion version_;  // edit: of the sheet as opened
    std::map<QString, QLineEdit*> boxes_;
    bool recomputing_ = false;
    bool saved_ = false;
    // Add mode: the values last confirmed, and the flags of the source's existence check.
    QString PrevRefNo;
    QString PrevYA;
    QString PrevSourceNo;
    bool RefNoReconfirmed = false;
    bool SourceChecked = false;
};

class frmBalanceSheetAdd : public BalanceSheetWindow {
public:
    frmBalanceSheetAdd() : BalanceSheetWindow(Mode::Add) {}
};
class frmBalanceSheetEdit : public BalanceSheetWindow {
public:
    frmBalanceSheetEdit() : BalanceSheetWindow(Mode::Edit) {}
};
