#pragma once
// The employment source dialog: the add window records one employer for every ticked year, the
// edit window changes the employer details of one source of the profile's list. Opened from a
// profile window it works on that window's employment list; opened from an employment income
// window it stores the sources at once for the taxpayer chosen there.

#include "shell/forms/WidgetsFwd.h"
#include "taxpayer/sources/source_lists.h"
#include "taxpayer/windows/SourceKindDialog.h"
#include "taxpayer/windows/TextBoxes.h"

namespace tpui {
class DatePicker;
}

// The profile's employment list, as the dialog works on it.
struct EmploymentSources {
    using Entry = taxpayer::EmploymentEntry;
    using Row = taxpayer::EmploymentSourceRow;
    static constexpr auto rows = &ProfileSourceLists::employmentRows;
    static constexpr auto setRows = &ProfileSourceLists::setEmploymentRows;
    static constexpr auto selected = &ProfileSourceLists::selectedEmployment;
    static constexpr auto validateAdd = &taxpayer::ValidateEmploymentAdd;
    static constexpr auto validateEdit = &taxpayer::ValidateEmploymentEdit;
    static constexpr auto addRows = &taxpayer::AddEmploymentRows;
    static constexpr auto store = &taxpayer::StoreEmploymentSources;
    static constexpr auto update = &taxpayer::UpdateEmploymentRow;
};

class EmploymentSourceWindow : public SourceKindDialog<EmploymentSources> {
public:
    // The entry as the fields hold it.
    taxpayer::EmploymentEntry entry() const override;

    QLineEdit* txtEmpName = nullptr;
    QLineEdit* txtStaffNo = nullptr;
    QLabel* lblEmpNo = nullptr;
    QLineEdit* txtEmpNo1 = nullptr;
    QLineEdit* txtEmpNo2 = nullptr;
    QLineEdit* txtEmpTel1 = nullptr;
    QLineEdit* txtEmpTel2 = nullptr;
    QLineEdit* txtDesignation = nullptr;
    tpui::DatePicker* dtpCommence = nullptr;
    tpui::DatePicker* dtpCessation = nullptr;
    QLineEdit* txtCorrAdd1 = nullptr;
    QLineEdit* txtCorrAdd2 = nullptr;
    QLineEdit* txtCorrAdd3 = nullptr;
    QLineEdit* txtCorrAddPost = nullptr;
    QLineEdit* txtCorrAddCity = nullptr;
    DropDownCombo* cboCorrAddState = nullptr;

protected:
    explicit EmploymentSourceWindow(bool edit);

    // The dates start at today; they stay as they were from one employer to the next.
    void startAdd() override;
    void showSource(const taxpayer::EmploymentSourceRow& source) override;
    void clearEntry() override;

private:
    void addCorrespondenceRows(QGridLayout* g, int& r);
    // The entry's texts, each with its box (the source number apart: the dialog's own).
    tpui::TextBoxes<taxpayer::EmploymentEntry> textBoxes() const;
};

class frmClientFileEmploymentAdd : public SourceDialogMode<frmClientFileEmploymentAdd, EmploymentSourceWindow, false> {};
class frmClientFileEmploymentEdit : public SourceDialogMode<frmClientFileEmploymentEdit, EmploymentSourceWindow, true> {};
