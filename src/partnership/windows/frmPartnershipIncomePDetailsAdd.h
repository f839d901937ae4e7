#pragma once
// The business-income line dialog of the Form P window ("Partnership Income - Add"), and the
// partner's benefits dialog it opens for the main business line. The line dialog is handed the
// caller's lines (and, to edit one, its index) and hands the changed lines back after each save;
// the benefits dialog is handed the ten benefits and hands them back with their total.

#include "partnership/form_p/formp_record.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

namespace tpui {
class LookupBar;
}

class frmPartnershipIncomePDetailsAdd : public forms::LineDialog {
public:
    using Lines = std::vector<formp::BusinessLine>;
    using Changed = std::function<void(const Lines&)>;

    frmPartnershipIncomePDetailsAdd();

    // `editIndex` -1 adds lines (the dialog stays open after each save), else edits that line
    // (the dialog closes after its save). The caller stays disabled while the dialog is open.
    static frmPartnershipIncomePDetailsAdd* Open(QWidget* caller, const QString& ya, const QString& partnershipRefNo,
                                                 const Lines& lines, int editIndex, Changed changed);
    void Form_Load(QWidget* caller, const QString& ya, const QString& partnershipRefNo, const Lines& lines,
                   int editIndex, Changed changed);

    void optType_Click(int index);
    void cboRefNo_Change();
    void cboRefNo_LostFocus();
    void cboSourceNo_Change();
    void cboSourceNo_GotFocus();
    void cboSourceNo_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar3_ButtonClick(const QString& key);
    bool CheckSourceChosen();
    void ResetDetailAmounts();
    void LockMainBusinessOption();
    void cmdAdd_Click();

    QLineEdit* txtYA = nullptr;
    QRadioButton* optType[2] = {nullptr, nullptr};
    QLabel* lblPrefix = nullptr;
    DropDownCombo* cboRefNo = nullptr;
    QLineEdit* txtName = nullptr;
    DropDownCombo* cboSourceNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;  // "Search" beside the reference number
    tpui::LookupBar* Toolbar3 = nullptr;  // "Search" beside the source number
    QLineEdit* txtSource = nullptr;
    QLineEdit* txtPSource = nullptr;
    QLabel* lblDivIncLoss = nullptr;
    QLineEdit* txtDivIncLoss = nullptr;
    QLabel* lblPartnerBenefits = nullptr;
    QPushButton* cmdAdd = nullptr;
    QLineEdit* txtPartnerBenefits = nullptr;
    QLineEdit* txtBalancingCharges = nullptr;
    QLineEdit* txtBalCapAllowance = nullptr;
    QLineEdit* txtSched7AAllowance = nullptr;
    QLineEdit* txtExportsAllowance = nullptr;
    QCheckBox* chkPioneer = nullptr;
    QPushButton* cmdSave = nullptr;

    std::array<QString, 10> benefits;  // the ten partner's benefits of the line

protected:
    // The source chosen, then the line checked against the caller's lines (a new line's source
    // number refused has its box emptied).
    std::optional<store::Refusal> checkLine() override;
    // The line is handed to the Form P record, which stores it with its own save: "Record Added
    // !" ("Record Updated !" for an edit), as every line dialog says.
    bool handBack() override;
    // An add dialog: the next line starts from no partnership, no source and zero amounts.
    void readyForNext() override;

private:
    // The dialog's parts, built in order.
    void buildSourceRows(QGridLayout* grid, int& row);
    void buildAmountRows(QGridLayout* grid, int& row);
    void offerListsWithHelp();
    void connectEvents();

    void PresetPartnershipRefNo();
    bool edit() const { return editIndex_ >= 0; }
    // Where the other partnerships offered in block 2 are entered: the partnership's sources.
    QString whereSourcesAreEntered() const;

    QPointer<QWidget> caller_;
    QString partnershipRefNo_;
    qint64 partnershipKey_ = 0;
    QString lastRefNo_;
    QString lastSourceNo_;
    Lines lines_;
    Lines checked_;  // the lines with the entered one, as checkLine accepted them
    int editIndex_ = -1;
    Changed changed_;
};

class frmPartnershipIncomePDetailsBenfAdd : public forms::LineDialog {
public:
    using Saved = std::function<void(const std::array<QString, 10>& benefits, const QString& total)>;

    frmPartnershipIncomePDetailsBenfAdd();
    void Form_Load(QWidget* caller, const std::array<QString, 10>& benefits, Saved saved);
    void RecalcBenefitTotal();

    QLineEdit* txtBenefit[10] = {};
    QLineEdit* txtBParBenefitTotal = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    bool handBack() override;
    QString handedMessage() const override { return QStringLiteral("Record Saved !"); }

private:
    Saved saved_;
};
