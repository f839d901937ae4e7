#pragma once
// The other-source income entry window: one record of a taxpayer and year, in four tabs
// ("Dividend", "Rental", "Interest Income", "Royalty Income and Others"). In its add mode
// ("Other Source Income - Add") the user chooses the taxpayer and year and the window stays
// open after each save for the next record; in its edit mode ("Other Source Income - Edit") it
// opens a stored record and closes after its save.
//
// The window edits one record: the amounts in its boxes and the lines of the record, which
// the item dialogs are handed and give back. Its save stores the record and works out the
// taxpayer's computation for the year in one go.

#include "income/common/TaxpayerYearHeader.h"
#include "income/other_source/OtherSourceRecord.h"
#include "platform/db/record_version.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <QMap>
#include <QPointer>

#include <vector>

// The taxpayer and year boxes are income_ui::TaxpayerYearBoxes'.
class OtherSourceIncomeWindow : public forms::RecordEntryWindow, public income_ui::TaxpayerYearBoxes {
public:
    bool isEdit() const { return edit_; }
    // The reference number of the record the last save stored (empty before one).
    const QString& storedRefNo() const { return storedRefNo_; }

    // The record as the window holds it.
    other_source::Record record() const;
    // The year and reference number of the record.
    QString yearText() const;
    QString refNoText() const;

    // Shared by both modes.
    void ResetEntries();
    bool IsEntryEmpty() const;

    // Dividends.
    void cmdDividendAdd_Click();
    void cmdDividendEdit_Click();
    void cmdDividendDelete_Click();
    // Rentals.
    void cmdRentalAdd_Click();
    void cmdRentalEdit_Click();
    void cmdRentalDelete_Click();
    void cmdBreakdown_Click();
    void RecalcRentalTotals();
    // Section 110 lines of a kind ("3", "5", "6", "7", "8"), and the itemised pensions ("2")
    // and other gains ("3").
    void cmdSec110_Click(const QString& code);
    void cmdOtherItems_Click(const QString& type);

    // Amount boxes by name (txtTotalX, ..., txtOtherGainsProfitTotal).
    QLineEdit* box(const QString& name) const { return boxes_.value(name); }

    QTabWidget* SSTab1 = nullptr;
    QPushButton* cmdSave = nullptr;

    QTreeWidget* lstView1 = nullptr;
    // What the dividend tab says of a year whose dividends are exempt (single-tier); hidden in
    // another year.
    QLabel* lblDividendExempt = nullptr;
    QPushButton* cmdDividendAdd = nullptr;
    QPushButton* cmdDividendEdit = nullptr;
    QPushButton* cmdDividendDelete = nullptr;

    QTreeWidget* lstView2 = nullptr;
    QPushButton* cmdRentalAdd = nullptr;
    QPushButton* cmdRentalEdit = nullptr;
    QPushButton* cmdRentalDelete = nullptr;
    QPushButton* cmdBreakdown = nullptr;

    QPushButton* cmdGrossInterest = nullptr;
    QPushButton* cmdRoyalty110 = nullptr;
    QPushButton* cmdOtherSec4A = nullptr;
    QPushButton* cmdOtherPayment = nullptr;
    QPushButton* cmdOtherGainProfit = nullptr;
    QPushButton* cmdOtherGainProfit110 = nullptr;
    QPushButton* cmdIncomeTrust110 = nullptr;

    // Hidden lists that mirror the record's lines: the itemised-amount dialog edits lvOther in
    // place; the others let the save prompt see a changed line.
    QTreeWidget* lvOther = nullptr;
    QTreeWidget* lvOther2 = nullptr;
    QTreeWidget* lvNote = nullptr;

protected:
    explicit OtherSourceIncomeWindow(bool edit);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Fills the boxes and lines from a record (no change handling runs).
    void showRecord(const other_source::Record& r);
    // Writes the record's header amounts into the boxes.
    void showAmounts(const other_source::Header& h);
    // The amounts as the boxes hold them; `asTyped`, as far as what is being typed is an amount.
    other_source::Header amounts(bool asTyped = false) const;
    void showLines();
    // Asks for the taxpayer and year first (add mode); true when they are chosen.
    bool requireTaxpayerAndYear();
    // The dividend tab's word on the regime of the year shown.
    void showDividendRegime();

    // The save: a new record (the window then stays open for the next) or the record opened,
    // with the taxpayer's computation of the year worked out again.
    bool editsStored() const override { return edit_; }
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void reloadStored() override;
    void readyForNext() override;

    QString moduleNo_;
    QString storedRefNo_;
    other_source::Header loaded_;  // edit mode: the key and identity of the opened record
    db::RecordVersion version_;    // edit mode: of the record as it was opened

private:
    // The lists that hold the itemised lines the item dialogs hand back, never shown.
    void buildHiddenLists();
    // What the boxes and the header do as they change.
    void connectRules();
    QWidget* dividendTab();
    QGridLayout* dividendTotals(QWidget* frame);
    QGridLayout* dividendComputation(QWidget* page);
    QWidget* rentalTab();
    QGroupBox* rentalList(QWidget* page);
    QGridLayout* rentalComputation(QWidget* page);
    QWidget* interestTab();
    QWidget* royaltyTab();
    QLineEdit* newBox(QWidget* parent, const char* name, bool editable);
    void amountBoxRules(QLineEdit* box);
    void editableChanged(AmountBox* box);
    void recalcDividends();
    void recalcInterest();
    void recalcRoyalty();
    void recalcGains();
    void readOtherLines();
    void rentalItemChanged(QTreeWidgetItem* item);
    int selectedDividend() const;
    int selectedProperty() const;

    bool edit_;
    bool showing_ = false;
    // A stored record opened without dividend vouchers: its dividend figures stand as stored
    // (one brought from elsewhere may hold its statutory dividend income alone) until the user
    // gives vouchers to work them out from.
    bool dividendsAsStored_ = false;
    QMap<QString, QLineEdit*> boxes_;
    std::vector<other_source::DividendLine> dividends_;
    std::vector<other_source::RentalProperty> properties_;
    std::vector<other_source::RentalExpense> expenses_;
    std::vector<other_source::Sec110Line> sec110_;
    std::vector<other_source::OtherIncomeLine> others_;
};

class frmOtherSourceIncomeAdd : public OtherSourceIncomeWindow {
public:
    frmOtherSourceIncomeAdd();
    // Opens the window from the list window (disabled while it is open) for the module.
    void Form_Load(QWidget* list, const QString& moduleNo);
    void ApplyAddRight(const QString& ya, const QString& refNo);
    const QString& refNo() const;
    const QString& ya() const;
};

class frmOtherSourceIncomeEdit : public OtherSourceIncomeWindow {
public:
    frmOtherSourceIncomeEdit();
    // Opens the stored record of that key; false (and the window closed) when it cannot be read.
    bool Form_Load(QWidget* list, qint64 key, const QString& moduleNo);
    qint64 key() const { return loaded_.key; }
};
