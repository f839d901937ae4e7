#pragma once
// The opening-balance windows. "Opening Balance - Add" enters the opening balance of a taxpayer
// and year chosen in its header and stays open, cleared, for the next one after each save;
// "Opening Balance - Edit" changes the lines of a stored one (its taxpayer and year shown
// read-only) and closes after its save. Both hold the nine line lists on eight tabs, each list
// with Add, Edit and Delete buttons that open the line dialogs; a save stores the record in one
// go with the loss brought forward written into the computation of the year.

#include "income/common/TaxpayerYearHeader.h"
#include "income/opening_balance/opening_balance.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <array>

class QVBoxLayout;

// The taxpayer and year boxes are income_ui::TaxpayerYearBoxes' (none for an identity number).
class OpeningBalanceWindow : public forms::RecordEntryWindow, public income_ui::TaxpayerYearBoxes {
public:
    // List n (1 to 9) and its buttons.
    QTreeWidget* list(int n) const { return lists_[static_cast<size_t>(n - 1)]; }
    QPushButton* addButton(int n) const { return cmdAdd_[static_cast<size_t>(n - 1)]; }
    QPushButton* editButton(int n) const { return cmdEdit_[static_cast<size_t>(n - 1)]; }
    QPushButton* deleteButton(int n) const { return cmdDelete_[static_cast<size_t>(n - 1)]; }
    const opening_balance::Record& record() const { return rec_; }

    void cmdAdd_Click(int n);
    void cmdEdit_Click(int n);
    void cmdDelete_Click(int n);

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtLoss = nullptr;
    QLineEdit* txtBalanceSheet = nullptr;   // add mode
    // The totals of the reinvestment lists (4 and 5), shown only.
    QLineEdit* txtReinvestmentB = nullptr;
    QLineEdit* txtReinvestmentP = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit OpeningBalanceWindow(bool edit);
    void showList(int n);
    void showAllLists();
    // The taxpayer and year the line dialogs are handed.
    QString refNoText() const;
    QString yaText() const;
    // Add mode: whether nothing was entered (amounts zero, no line).
    bool entryEmpty() const;
    void clearEntries();

    // The save: the record stored in one go with the loss brought forward carried into the
    // computation of the year; an add window is then cleared for the next one.
    bool editsStored() const override { return edit_; }
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void recordStored(const store::Answer&) override;
    void readyForNext() override;

    bool edit_;
    QString moduleNo_;
    opening_balance::Record rec_;
    db::RecordVersion version_;             // edit mode: of the record as it was opened
    opening_balance::CarriedLoss carried_;  // what the last save carried into the computation
    std::array<QTreeWidget*, opening_balance::kLists> lists_{};
    std::array<QPushButton*, opening_balance::kLists> cmdAdd_{};
    std::array<QPushButton*, opening_balance::kLists> cmdEdit_{};
    std::array<QPushButton*, opening_balance::kLists> cmdDelete_{};

private:
    QGridLayout* buildEditHeader();
    std::array<QVBoxLayout*, 8> buildPages();
    void buildTotals(const std::array<QVBoxLayout*, 8>& pages);
    void wireHeader();
    QWidget* listBlock(QWidget* page, int n);
    QLineEdit* amountBox(QWidget* page, const char* name, const char* text);
};

class frmOpeningBalanceAdd : public OpeningBalanceWindow {
public:
    frmOpeningBalanceAdd();
    void Form_Load(QWidget* list, const QString& moduleNo);
};

class frmOpeningBalanceEdit : public OpeningBalanceWindow {
public:
    frmOpeningBalanceEdit();
    // Opens the stored opening balance of that key; false (and the window closed) when it
    // cannot be read.
    bool Form_Load(QWidget* list, qint64 key, const QString& moduleNo);

protected:
    // The stored record in place of the entry after a stale save.
    void reloadStored() override { Form_Load(nullptr, rec_.key, moduleNo_); }
};
