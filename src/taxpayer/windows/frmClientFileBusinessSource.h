#pragma once
// The business source dialogs. The add window enters one source (company code and source number)
// for every ticked year: opened from a profile window it adds rows to that window's business
// list, opened from an entry window of accounts or capital allowances it stores the rows at once
// for the taxpayer chosen there. The edit window changes one row of the profile's list, and
// "Update All" carries a changed business to the other years of the same source.

#include "shell/forms/WidgetsFwd.h"
#include "taxpayer/sources/source_lists.h"
#include "taxpayer/windows/SourceDialog.h"
#include "taxpayer/windows/TextBoxes.h"

namespace tpui {
class LookupBar;
}

class BusinessSourceWindow : public SourceDialog {
public:
    void Toolbar2_ButtonClick(const QString& key);
    void cboBusiness_LostFocus();

    taxpayer::BusinessEntry entry() const;

    QLineEdit* txtCompanyCode = nullptr;
    QLineEdit* txtRegNo = nullptr;
    QLineEdit* txtEntity = nullptr;
    QComboBox* cboBusiness = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdSaveAll = nullptr;  // edit only

protected:
    explicit BusinessSourceWindow(bool edit);
    bool editsStored() const override { return edit_; }
    // The entry's texts, each with its box (the business apart: its combo).
    tpui::TextBoxes<taxpayer::BusinessEntry> textBoxes() const;
    bool edit_;

private:
    int addCodeAndSourceRows(QGridLayout* g, int r);
    void addButtons(QGridLayout* g, int r);
};

class frmClientFileBusinessSourceAdd : public BusinessSourceWindow {
public:
    frmClientFileBusinessSourceAdd();
    static frmClientFileBusinessSourceAdd* Open(QWidget* caller);

    bool Form_Load(QWidget* caller);

private:
    // The entry's checks (none ticked stops without a message), then (database mode) the entry
    // window's taxpayer.
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    QString storedMessage() const override { return QStringLiteral("Record Added !"); }
    // No year ticked and the boxes emptied for the next source.
    void readyForNext() override;
};

class frmClientFileBusinessSourceEdit : public BusinessSourceWindow {
public:
    frmClientFileBusinessSourceEdit();
    static frmClientFileBusinessSourceEdit* Open(QWidget* caller);

    bool Form_Load(QWidget* caller);
    // "Update All": the save that carries the business to the other years of the source.
    void cmdSaveAll_Click();

private:
    std::optional<store::Refusal> checkEntries() override;
    // The row of the profile's list changed (with "Update All" the business of every year of the
    // source).
    store::Answer store() override;
    QString storedMessage() const override { return updatedMessage(allOfSource_); }

    int row_ = -1;
    bool allOfSource_ = false;  // the save runs for "Update All"
};
