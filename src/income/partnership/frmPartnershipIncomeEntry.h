#pragma once
// The partnership income windows: "Partnership Income - Add" enters a taxpayer's share of one
// partnership source of a year (the year, the taxpayer and the source chosen in the header) and
// stays open for the next record after each save; "Partnership Income - Edit" changes the figures
// of a stored record, its stored allowances capped by the total and by 70% of the statutory
// income, and closes after its save. Both work the figures out as they are typed
// (partnership_figures.h) and save them in one go with the recomputation of the computation.

#include "income/common/TaxpayerYearHeader.h"
#include "income/partnership/partnership_store.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <QMap>
#include <QPointer>

namespace tpui {
class LookupBar;
}

// The taxpayer and year boxes are income_ui::TaxpayerYearBoxes'.
class PartnershipIncomeWindow : public forms::RecordEntryWindow, public income_ui::TaxpayerYearBoxes {
public:
    // The figures as the boxes hold them; `asTyped`, as far as what is being typed is an amount.
    partnership_income::Figures figures(bool asTyped = false) const;
    QLineEdit* box(partnership_income::Box b) const;

    void ResetPartnershipFigures();
    // The checks of the save; false (said so, focus moved) when the figures may not be saved.
    bool ValidatePartnershipFigures();

    // Add mode: the source chosen beside the year and taxpayer.
    DropDownCombo* cboSourceNo = nullptr;
    tpui::LookupBar* Toolbar3 = nullptr;
    // Edit mode: the stored source.
    QLineEdit* txtSourceNo = nullptr;

    QLineEdit* txtPFileNo1 = nullptr;
    QLineEdit* txtPSource = nullptr;
    QLineEdit* txtPReg = nullptr;
    QLineEdit* txtPName = nullptr;
    QLineEdit* txtAdjBusinessIncome = nullptr;
    QLineEdit* txtAdjBusinessLoss = nullptr;
    QLineEdit* txtBalancingCharges = nullptr;
    QLineEdit* txtTotal = nullptr;
    QLineEdit* txtCA = nullptr;
    QLineEdit* txtStatutoryIncome = nullptr;
    QLineEdit* txtAllowance7A = nullptr;
    QLineEdit* txtStatutoryIncome7A = nullptr;
    QLineEdit* txtClaimAllowance = nullptr;
    QLineEdit* txtStatutoryIncomeClaimAllowance = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit PartnershipIncomeWindow(bool edit);

    void showFigures(const partnership_income::Figures& f);
    void recalc(partnership_income::Box changed);
    // Add mode: the source number taken, checked against the stored records.
    void takeSource();
    void showSource(const std::optional<partnership_income::Source>& s);

    // The save: the figures checked, stored with the computation of the year worked out again;
    // an add window is then cleared for the next record.
    bool editsStored() const override { return edit_; }
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void readyForNext() override;

    bool edit_;
    bool showing_ = false;
    QString moduleNo_;
    QString sourceTaken_;
    partnership_income::Record loaded_;
    db::RecordVersion version_;  // edit mode: of the record as it was opened
    std::optional<partnership_income::Caps> caps_;

private:
    QWidget* page1();
    void wireSourcePicker();
    void Toolbar3_ButtonClick(const QString& key);
    void addPartnershipRows(QWidget* page, QGridLayout* g, int& r);
    void addFigureRows(QWidget* page, QGridLayout* g, int& r);
    QWidget* page2();
    QLineEdit* figureBox(QWidget* parent, const char* name, bool editable);
    void figureRules(QLineEdit* b, partnership_income::Box which);
    bool requireChoice();
    partnership_income::Record record() const;
};

class frmPartnershipIncomeAdd : public PartnershipIncomeWindow {
public:
    frmPartnershipIncomeAdd();
    void Form_Load(QWidget* list, const QString& moduleNo);
};

class frmPartnershipIncomeEdit : public PartnershipIncomeWindow {
public:
    frmPartnershipIncomeEdit();
    // Opens the stored record of that key; false (and the window closed) when it cannot be read.
    bool Form_Load(QWidget* list, qint64 key, const QString& moduleNo);

protected:
    // The stored record in place of the entry after a stale save.
    void reloadStored() override { Form_Load(nullptr, loaded_.key, moduleNo_); }
};
