#pragma once
// The partnership source dialog: the add window records one partnership for every ticked year,
// the edit window changes one source of the profile's list. Opened from a profile window it
// works on that window's partnership list; opened from a partnership income window it stores the
// sources at once for the taxpayer chosen there.

#include "taxpayer/sources/source_lists.h"
#include "taxpayer/windows/SourceKindDialog.h"
#include "taxpayer/windows/TextBoxes.h"

class QLabel;
class QLineEdit;

// The profile's partnership list, as the dialog works on it.
struct PartnershipSources {
    using Entry = taxpayer::PartnershipEntry;
    using Row = taxpayer::PartnershipSourceRow;
    static constexpr auto rows = &ProfileSourceLists::partnershipRows;
    static constexpr auto setRows = &ProfileSourceLists::setPartnershipRows;
    static constexpr auto selected = &ProfileSourceLists::selectedPartnership;
    static constexpr auto validateAdd = &taxpayer::ValidatePartnershipAdd;
    static constexpr auto validateEdit = &taxpayer::ValidatePartnershipEdit;
    static constexpr auto addRows = &taxpayer::AddPartnershipRows;
    static constexpr auto store = &taxpayer::StorePartnershipSources;
    static constexpr auto update = &taxpayer::UpdatePartnershipRow;
};

class PartnershipSourceWindow : public SourceKindDialog<PartnershipSources> {
public:
    taxpayer::PartnershipEntry entry() const override;

    QLabel* lblFileNo1 = nullptr;
    QLineEdit* txtFileNo1 = nullptr;
    QLineEdit* txtFileNo2 = nullptr;
    QLineEdit* txtType = nullptr;
    QLineEdit* txtRegNo = nullptr;
    QLineEdit* txtCompanyName = nullptr;

protected:
    explicit PartnershipSourceWindow(bool edit);

    void showSource(const taxpayer::PartnershipSourceRow& source) override;
    void clearEntry() override;

private:
    // The entry's texts, each with its box (the source number apart: the dialog's own).
    tpui::TextBoxes<taxpayer::PartnershipEntry> textBoxes() const;
};

class frmClientFilePartnershipAdd : public SourceDialogMode<frmClientFilePartnershipAdd, PartnershipSourceWindow, false> {};
class frmClientFilePartnershipEdit : public SourceDialogMode<frmClientFilePartnershipEdit, PartnershipSourceWindow, true> {};
