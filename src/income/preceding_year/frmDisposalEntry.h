#pragma once
// The disposal declaration of a taxpayer and year: whether shares or real property were
// disposed of, and, when so, whether the disposal was declared to the revenue board. Add mode
// ("Disposal of Shares or Real Property - Add") chooses a taxpayer and year that have no
// declaration yet and stays open for the next; edit mode ("... - Edit") changes the answers of
// a stored declaration and closes.

#include "income/common/TaxpayerYearHeader.h"
#include "income/preceding_year/preceding_year_store.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"

// The taxpayer and year boxes are income_ui::TaxpayerYearBoxes' (none for a name or an identity
// number).
class DisposalWindow : public forms::RecordEntryWindow, public income_ui::TaxpayerYearBoxes {
public:
    preceding_year::DisposalRecord record() const;

    void optDisposalYes_Click();
    void optDisposalNo_Click();
    // Add mode: a year and a reference number are given.
    bool ValidateDisposalEntry();

    QGroupBox* frDisposal = nullptr;
    QRadioButton* optDisposalYes = nullptr;
    QRadioButton* optDisposalNo = nullptr;
    QGroupBox* frDeclare = nullptr;
    QRadioButton* optDeclareYes = nullptr;
    QRadioButton* optDeclareNo = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit DisposalWindow(bool edit);
    // No disposal, the declaration options off and clear.
    void resetAnswers();
    void clearDeclaration();

    // The save: an add stores a new declaration ("Record Saved !") and is ready for the next
    // taxpayer; an edit stores the answers ("Record Updated !") and closes.
    bool editsStored() const override { return edit_; }
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    QString storedMessage() const override;
    void readyForNext() override;

    QString moduleNo_;
    preceding_year::DisposalRecord loaded_;
    db::RecordVersion version_;  // edit mode: of the declaration as it was opened

private:
    bool edit_;
};

class frmDisposalAdd : public DisposalWindow {
public:
    frmDisposalAdd();
    bool Form_Load(QWidget* list, const QString& moduleNo, qint64 key = 0);
};

class frmDisposalEdit : public DisposalWindow {
public:
    frmDisposalEdit();
    bool Form_Load(QWidget* list, const QString& moduleNo, qint64 key);
    qint64 key() const { return loaded_.key; }

protected:
    // The stored declaration in place of the entry after a stale save.
    void reloadStored() override { Form_Load(nullptr, moduleNo_, loaded_.key); }
};
