#pragma once
// The source dialogs of a partnership profile window, handing their rows back through the line
// dialog's save. The add dialog enters one business source for every ticked year and appends the
// rows to the window's source list (it stays open for the next source); the edit dialog changes
// the selected row, and "Update All" gives its business to the same source in its other years.
// Nothing is stored until the profile window is saved.

#include "partnership/register/partnership_lists.h"
#include "partnership/windows/ProfileLists.h"
#include "taxpayer/windows/SourceDialog.h"

class QComboBox;

namespace tpui {
class LookupBar;
}

class PartnershipSourceDialog : public SourceDialog {
public:
    partnership::SourceEntry entry() const;

    QLineEdit* txtRefNo = nullptr;  // "File No": the partnership the source stands under
    QComboBox* cboBusiness = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    QLineEdit* txtRegNo = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdSaveAll = nullptr;  // edit only

protected:
    explicit PartnershipSourceDialog(bool edit);
    bool takeOpener(QWidget* caller);
    bool editsStored() const override { return edit_; }
    // The rows checked into the opener's list go back to it; nothing is stored until the profile
    // window is saved.
    store::Answer store() override;

    bool edit_;
    ProfileListsOpener opener_;
    std::vector<partnership::SourceRow> rows_;  // the opener's list with the entry, as checked
};

class frmPartnershipInfoPSourceAdd : public PartnershipSourceDialog {
public:
    frmPartnershipInfoPSourceAdd();
    static frmPartnershipInfoPSourceAdd* Open(QWidget* caller);

    bool Form_Load(QWidget* caller);
    // A number of a registered partnership brings its registration number and name.
    void txtRefNo_Change();

protected:
    std::optional<store::Refusal> checkEntries() override;
    QString storedMessage() const override { return QStringLiteral("Record Added !"); }
    void readyForNext() override;
};

class frmPartnershipInfoPSourceEdit : public PartnershipSourceDialog {
public:
    frmPartnershipInfoPSourceEdit();
    static frmPartnershipInfoPSourceEdit* Open(QWidget* caller);

    bool Form_Load(QWidget* caller);
    void cmdSaveAll_Click();

protected:
    std::optional<store::Refusal> checkEntries() override;
    QString storedMessage() const override;

private:
    int row_ = -1;
    bool allOfSource_ = false;  // the save is "Update All"
};
