#pragma once
// The profit and loss entry window in its two modes: frmProfitLossAccountAdd enters a new
// account for a taxpayer, year and company chosen in its header (one account per company), and
// stays open for the next; frmProfitLossAccountEdit corrects a stored account, whose reference
// number, year and company stay as they are, and closes after its save. Both show the 52 item
// boxes and the ten totals over five tabs; an item's "Add" button opens its breakdown, which
// hands the item's lines back to the account the window edits (pl::Account). The save is the
// shared entry window's (shell/RecordEntryWindow.h): the header check, then one call of the store
// (pl_store.h) while the progress dialog shows its steps; it asks on closing with unsaved
// changes and tells the list of a save.

#include "income/common/header_controls.h"
#include "income/profit_loss/pl_record.h"
#include "platform/db/record_version.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QString>

#include <map>

namespace tpui {
class LookupBar;
}

class ProfitLossWindow : public forms::RecordEntryWindow, public income_ui::RecordKeyBoxes {
public:
    enum class Mode { Add, Edit };
    explicit ProfitLossWindow(Mode mode);

    bool adding() const { return mode_ == Mode::Add; }

    // Add mode (key 0): presets the working taxpayer and year. Edit mode: the stored account
    // of `key`; false (and the user told) when there is none. The list `caller` stays disabled
    // while the window is open.
    bool Form_Load(QWidget* caller, const QString& moduleNo, qint64 key);

    // The header check before a breakdown or the save.
    bool CheckHeader();
    // Opens the breakdown of an item; its lines come back when the breakdown closes.
    void OpenItemBreakdown(int item);

    // Add mode: the header cascade.
    void cboRefNo_LostFocus();
    void cboYA_LostFocus();
    void cboCompany_LostFocus();
    void cboSourceNo_Change();
    void cboSourceNo_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    void Toolbar3_ButtonClick(const QString& key);

    // The account as the window holds it now.
    pl::Account account() const;
    // Takes an item's lines (as its breakdown hands them back) and shows the totals again.
    void setItemLines(int item, std::vector<pl::Line> lines);

    QLineEdit* itemBox(int item) const;
    QPushButton* itemButton(int item) const;
    QLineEdit* totalBox(const QString& name) const;

    // The year, reference number and taxpayer, and the save: RecordKeyBoxes.
    // Add mode
    DropDownCombo* cboCompany = nullptr;
    tpui::LookupBar* Toolbar3 = nullptr;
    // Edit mode
    QLineEdit* txtCompany = nullptr;
    // Both
    QCheckBox* chkDeclareInFormB = nullptr;
    DropDownCombo* cboSourceNo = nullptr;
    QLineEdit* txtBusEntity = nullptr;
    QLineEdit* txtSource = nullptr;
    QTabWidget* SSTab1 = nullptr;

protected:
    bool editsStored() const override { return !adding(); }
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void reloadStored() override;
    // Edit: the stored state taken; add: the window emptied for the next record (before the
    // message, as it always has been).
    void recordStored(const store::Answer& answer) override;
    QString storedMessage() const override;
    void readyForNext() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildHeader();
    void buildTabs();
    QGridLayout* buildSourceRows(QWidget* page);
    QGridLayout* buildLineRows(QWidget* page, int tab);
    void showTotals();
    void showSource(const QString& source, bool reportMissing);
    // A header value changed while lines exist: whether the user lets the lines go.
    bool confirmHeaderChange(const QString& remembered, const QString& now);
    void clearItems();
    void clearBusinessSource();
    // Whether the taxpayer has an account of the year for that company already.
    bool accountTaken(const QString& company);
    // The reference number's (`refNo`) or the year's box left: completed from the list, checked
    // free, and remembered.
    void keyLostFocus(QComboBox* box, QString& remembered, bool refNo);
    QString companyText() const;
    void applyAddRight();

    Mode mode_;
    QString moduleNo_;
    QPointer<QWidget> caller_;
    pl::Account account_;
    db::RecordVersion version_;  // edit: of the account as opened
    std::map<int, QLineEdit*> itemBoxes_;
    std::map<int, QPushButton*> itemButtons_;
    std::map<QString, QLineEdit*> totalBoxes_;
    QLineEdit* txtNAllowExp = nullptr;
    QString rememberedRefNo_;
    QString rememberedYA_;
    QString rememberedCompany_;
    QString rememberedSourceNo_;
    bool saved_ = false;
};

class frmProfitLossAccountAdd : public ProfitLossWindow {
public:
    frmProfitLossAccountAdd() : ProfitLossWindow(Mode::Add) {}
};

class frmProfitLossAccountEdit : public ProfitLossWindow {
public:
    frmProfitLossAccountEdit() : ProfitLossWindow(Mode::Edit) {}
};

// Refills the account list when it is open (after a save of the entry window).
void RefreshProfitLossList();
