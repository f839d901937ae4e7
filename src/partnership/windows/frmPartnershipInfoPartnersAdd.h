#pragma once
// "Partnership Information - Partner's Particulars - Add": adds partners to the partner list of
// a partnership profile window (the dialog stays open for the next one) or changes the selected
// partner (the dialog then closes). Nothing is stored until the profile window is saved.

#include "partnership/register/partnership_lists.h"
#include "partnership/windows/ProfileLists.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

namespace tpui {
class DatePicker;
class LookupBar;
}  // namespace tpui

class frmPartnershipInfoPartnersAdd : public forms::LineDialog {
public:
    enum class Mode { Add, Edit };

    frmPartnershipInfoPartnersAdd();
    // Shows the loaded dialog, or loads one for the opener in that mode.
    static frmPartnershipInfoPartnersAdd* Open(QWidget* opener, Mode mode);

    bool Form_Load(QWidget* opener, Mode mode);
    void ClearPartnerFields();
    void cboCountry_Click();
    void txtShare_LostFocus();
    void txtAmendNo_LostFocus();
    // "Search": the taxpayer finder; the taxpayer chosen fills the partner's name, identity,
    // prefix and tax reference number, which stay as they are when nothing is chosen.
    void Toolbar1_ButtonClick(const QString& key);
    // Fills the partner's boxes from the taxpayer of that joined reference number.
    void partnerChosen(const QString& refNo);

    Mode mode() const { return mode_; }

    QLineEdit* txtName = nullptr;
    QLineEdit* txtCountry = nullptr;
    QComboBox* cboCountry = nullptr;
    QLineEdit* txtIdentity = nullptr;
    QComboBox* cboPrefix = nullptr;
    QLineEdit* txtRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    tpui::DatePicker* dtpAppointment = nullptr;
    tpui::DatePicker* dtpCessation = nullptr;
    QLineEdit* txtShare = nullptr;
    QLineEdit* txtApportionment = nullptr;
    QCheckBox* chkPartnerBenefit[3] = {nullptr, nullptr, nullptr};
    QCheckBox* chkApportionment[2] = {nullptr, nullptr};
    QLineEdit* txtAmendNo = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // The partner entered, checked against the list it goes into; a partner refused for his
    // share or his number has that box emptied.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;
    QString handedMessage() const override { return partnership::PartnerKeptMessage(); }
    void readyForNext() override { ClearPartnerFields(); }

private:
    // The dialog's parts, built in order.
    void buildPartnerRows(QGridLayout* g, int& r);
    void buildShareRows(QGridLayout* g, int& r);
    void rowCaption(QGridLayout* g, int r, const char* caption);
    void connectEntryRules();

    void loadRow(int index);
    ProfileListsOpener opener_;
    Mode mode_ = Mode::Add;
    int row_ = -1;
    std::vector<partnership::PartnerRow> rows_;  // the list with the partner checked in
    QLineEdit* chosen_ = nullptr;                // where the finder writes the taxpayer chosen (never shown)
};
