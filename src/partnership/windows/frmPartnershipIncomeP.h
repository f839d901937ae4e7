#pragma once
// The Form P windows: the list of Form P records (frmPartnershipIncomeP) and the figures window
// of one record in its two modes, the add window (frmPartnershipIncomePAdd), which stays open,
// emptied, after each save, and the edit window (frmPartnershipIncomePEdit) on one stored
// record, which closes after its save. The figures window shows a formp::FormPRecord; its line
// dialogs are handed the line they edit and give it back.

#include "partnership/form_p/formp_record.h"
#include "shell/NotFound.h"
#include "shell/forms/ListButtons.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/RecordListWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

// The shared record list (shell/RecordListWindow.h) over the partnership database, whose records
// carry no rights of their own: every button stays open, and a click on the list says nothing.
class frmPartnershipIncomeP : public forms::RecordListWindow {
public:
    frmPartnershipIncomeP();

    void Form_Load();
    void RefreshPartnershipIncomePList(bool reportNotFound);
    void cmdSearch_Click() override;
    void refreshListed() override;

    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optYA = nullptr;
    QRadioButton* optAll = nullptr;

protected:
    void addRecord() override;
    void editRecord(const Selection& row) override;
    bool deleteRecord(const Selection& row) override;
    void printRecords(const std::optional<Selection>& row) override;
};

namespace tpui {
class LookupBar;
}

class PartnershipIncomePWindow : public forms::RecordEntryWindow, public forms::ListButtons {
public:
    enum class Mode { Add, Edit };
    Mode mode() const { return mode_; }

    // The window as a record (key, reference number and year from the header), and a record
    // shown on the window.
    formp::FormPRecord readRecord() const;
    void showRecord(const formp::FormPRecord& record);
    QString yearText() const;
    QString refNoText() const;

    // The lines of the three lists.
    std::vector<formp::BusinessLine> businessLines() const;
    void setBusinessLines(const std::vector<formp::BusinessLine>& lines);

    bool CheckYAAndRefNo();
    bool CheckPNLSourceNo();
    void ClearFormPWindow();
    // Whether anything is entered that ClearFormPWindow would clear.
    bool HoldsEntries() const;
    // Works out every running total from the boxes.
    void recalculate();

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdAddClaims_Click();
    void cmdEditClaims_Click();
    void cmdDeleteClaims_Click();
    void cmdAdd2_Click();
    void cmdEdit2_Click();
    void cmdDelete2_Click();
    void cboPNLSourceNo_DropDown();
    void cboPNLSourceNo_Change();
    void cboPNLSourceNo_Click();
    void optDisposal_Click();
    void optCP30Original_Click();

    QLineEdit* box(const QString& control) const;  // an amount box by its name

    QLabel* lblPrefix = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtName = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* ssTab_PNL = nullptr;
    QTabWidget* ssTab_BS = nullptr;
    QTreeWidget* lstView_P = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdAddClaims = nullptr;
    QPushButton* cmdEditClaims = nullptr;
    QPushButton* cmdDeleteClaims = nullptr;
    QLineEdit* txtTotalClaims = nullptr;
    QTreeWidget* lstView_PrecIncome = nullptr;
    QPushButton* cmdAdd2 = nullptr;
    QPushButton* cmdEdit2 = nullptr;
    QPushButton* cmdDelete2 = nullptr;
    DropDownCombo* cboPNLSourceNo = nullptr;
    QLineEdit* txtSource = nullptr;
    QLineEdit* txtPSource = nullptr;
    QRadioButton* optDisposalYes = nullptr;
    QRadioButton* optDisposalNo = nullptr;
    QRadioButton* optDeclareYes = nullptr;
    QRadioButton* optDeclareNo = nullptr;
    QRadioButton* optCP30Original[2] = {nullptr, nullptr};
    QDateEdit* dtpCP30Original = nullptr;
    QLineEdit* txtCP30Revised = nullptr;
    QDateEdit* dtpCP30Revised = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit PartnershipIncomePWindow(Mode mode);

    // The save's hooks shared by both modes: the year, the partnership and the account's source
    // checked (each says its refusal), and "Record Saved !" with the lines the CP30 rows could
    // not carry.
    std::optional<store::Refusal> checkEntries() override;
    QString storedMessage() const override;

    // Stores the record with what it changes for the partners linked to the partnership: asks
    // whether to carry it to those it leaves behind, and keeps what to tell of them.
    store::Answer storeWithPartners(db::RecordVersion* version);

    QPointer<QWidget> opener_;
    QStringList notCarried_;     // by the last save that stored
    QString partnersMessage_;    // what the last save did for the linked partners
    QWidget* header_ = nullptr;  // the mode's own header row

private:
    // A button of a list and what a click on it does.
    struct ListButton {
        QPushButton** button;
        void (PartnershipIncomePWindow::*click)();
    };
    void listButtons(QWidget* parent, QTreeWidget* list, const char* suffix, ListButton add, ListButton edit,
                     ListButton remove);
    QWidget* buildIncomePage();
    QWidget* buildFieldsPage(const std::vector<formp::Field>& fields, const QString& heading);
    QWidget* buildOtherDeductions();
    QWidget* buildAccountPages(const std::vector<std::vector<formp::Field>>& pages, QTabWidget* tabs,
                               const QStringList& captions, bool profitAndLoss);
    QWidget* buildDisposal();
    QWidget* buildPreceding();
    QWidget* buildCP30();
    QLineEdit* amountBox(QWidget* parent, const formp::Field& field);
    void showClaims(const std::vector<formp::ClaimLine>& lines);
    std::vector<formp::ClaimLine> claimLines() const;
    std::vector<formp::PrecedingLine> precedingLines() const;
    void setPrecedingLines(const std::vector<formp::PrecedingLine>& lines);
    bool confirmLineDelete(QTreeWidget* list);

    Mode mode_;
    std::map<QString, QLineEdit*> boxes_;  // by column
    std::map<QString, QLineEdit*> byControl_;
    std::map<QLineEdit*, QString> zeroText_;  // what each entry box shows when cleared
    bool loading_ = false;                    // a stored record is being shown: no totals worked out
};

class frmPartnershipIncomePAdd : public PartnershipIncomePWindow {
public:
    frmPartnershipIncomePAdd();
    static frmPartnershipIncomePAdd* Open(QWidget* opener);
    void Form_Load(QWidget* opener);
    void cboYA_LostFocus();
    void cboYA_Click();
    void cboRefNo_Change();
    void cboRefNo_LostFocus();
    void cboRefNo_Click();
    bool CheckFormPDuplicate();
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    // The partnership of the record the last save stored (empty before one).
    const QString& storedRefNo() const { return storedRefNo_; }

    DropDownCombo* cboYA = nullptr;
    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;  // "Search" beside the reference number
    tpui::LookupBar* Toolbar2 = nullptr;  // "New" and "Search" beside the year

protected:
    bool editsStored() const override { return false; }
    store::Answer store() override;
    void readyForNext() override;

private:
    QString storedRefNo_;
    bool askReset();
    // Leaving a combo: a typed beginning is completed from the stored values; when none begins
    // so, "Record not found !" with what of `kind` was looked for, and the last accepted text
    // comes back (false).
    bool completeTyped(QComboBox* combo, const QString& last, notfound::Kind kind,
                       const std::function<std::optional<QString>(const QString&)>& first);
    // A year or partnership chosen: a pair already stored, or a change the user does not confirm
    // (it empties the figures), brings the last accepted text back. True when the figures were
    // emptied.
    bool confirmChoice(QComboBox* combo, const QString& last);
    QString lastYA_;
    QString lastRefNo_;
};

class frmPartnershipIncomePEdit : public PartnershipIncomePWindow {
public:
    frmPartnershipIncomePEdit();
    static frmPartnershipIncomePEdit* Open(QWidget* opener, qint64 key);
    bool Form_Load(QWidget* opener, qint64 key);

    QLineEdit* txtKey = nullptr;
    QLineEdit* txtYA = nullptr;
    QLineEdit* txtRefNo = nullptr;

protected:
    bool editsStored() const override { return true; }
    store::Answer store() override;
    void reloadStored() override;

private:
    db::RecordVersion version_;  // of the record as loaded, or as this window last saved it
};

// Registers the Form P list with the partnership component's "Partnership Income" entry.
void registerFormPWindows();
