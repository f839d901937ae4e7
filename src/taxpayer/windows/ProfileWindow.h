#pragma once
// The profile window of a taxpayer, one layout for its two modes: the new-taxpayer window
// (frmClientFileDetailsAdd) and the edit window (frmClientFileDetailsEdit). It shows the profile
// model of src/taxpayer/profile/profile.h on nine pages and runs the model's rules as the user changes
// the controls; the modes differ in their load, their save and a few field rules.

#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/AddressBoxes.h"
#include "taxpayer/windows/ProfileSourceLists.h"
#include "taxpayer/windows/TextBoxes.h"

#include <QPointer>

#include <vector>

namespace tpui {
class DatePicker;
class LookupBar;
}  // namespace tpui

class ProfileWindow : public forms::RecordEntryWindow, public ProfileSourceLists {
public:
    // The option groups; a button's index is the number its caption begins with.
    struct OptionGroup {
        QButtonGroup* group = nullptr;
        std::vector<QRadioButton*> buttons;  // [0] unused: buttons are numbered from 1
        int selected() const;                // 0 for none
        void select(int index);              // 0 clears every button
        QRadioButton* button(int index) const { return buttons.at(static_cast<size_t>(index)); }
    };

    explicit ProfileWindow(taxpayer::ProfileMode mode);

    taxpayer::ProfileMode mode() const { return mode_; }

    // The window as the profile model, and the model shown on the window.
    taxpayer::TaxpayerProfile readProfile() const;
    void showProfile(const taxpayer::TaxpayerProfile& p);

    // The source lists as the source dialogs change them.
    std::vector<taxpayer::BusinessSourceRow> businessRows() const override;
    std::vector<taxpayer::EmploymentSourceRow> employmentRows() const override;
    std::vector<taxpayer::PartnershipSourceRow> partnershipRows() const override;
    void setBusinessRows(const std::vector<taxpayer::BusinessSourceRow>& rows) override;
    void setEmploymentRows(const std::vector<taxpayer::EmploymentSourceRow>& rows) override;
    void setPartnershipRows(const std::vector<taxpayer::PartnershipSourceRow>& rows) override;
    int selectedBusiness() const override;
    int selectedEmployment() const override;
    int selectedPartnership() const override;

    // The lookups beside the country, state, bank and spouse reference boxes.
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    void Toolbar6_ButtonClick(const QString& key);
    void Toolbar7_ButtonClick(const QString& key);
    void Toolbar8_ButtonClick(const QString& key);
    void Toolbar9_ButtonClick(const QString& key);
    void Toolbar10_ButtonClick(const QString& key);

    // The spouse list.
    void cmdUpdate_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    // The source lists.
    void cmdBusinessAdd_Click();
    void cmdBusinessEdit_Click();
    void cmdBusinessDelete_Click();
    void cmdEmploymentAdd_Click();
    void cmdEmploymentEdit_Click();
    void cmdEmploymentDelete_Click();
    void cmdPartnershipAdd_Click();
    void cmdPartnershipEdit_Click();
    void cmdPartnershipDelete_Click();

    // The pages.
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* SSTab2 = nullptr;
    QPushButton* cmdSave = nullptr;

    // General Info
    QLineEdit* txtName = nullptr;
    QComboBox* cboRefNo = nullptr;
    QLineEdit* txtRefNo1 = nullptr;
    QLineEdit* txtRefNo2 = nullptr;
    QLineEdit* txtRefNo3 = nullptr;
    QLineEdit* txtIC_No1 = nullptr;
    QLineEdit* txtIC_No2 = nullptr;
    QLineEdit* txtIC_No3 = nullptr;
    QLineEdit* txtIC_Old = nullptr;
    QLineEdit* txtPoliceNo = nullptr;
    QLineEdit* txtArmyNo = nullptr;
    QLineEdit* txtPassportNo = nullptr;
    QLineEdit* txtFileNo = nullptr;
    tpui::DatePicker* dtppassport = nullptr;
    tpui::DatePicker* dtpDOB = nullptr;
    OptionGroup optResidence;
    QCheckBox* chkTaxpayerResident = nullptr;
    QComboBox* cboCountryRes = nullptr;
    tpui::LookupBar* Toolbar6 = nullptr;
    OptionGroup optGender;
    OptionGroup optStatus;
    tpui::DatePicker* dtpMarriage = nullptr;
    tpui::DatePicker* dtpDivorced = nullptr;
    OptionGroup optType;
    OptionGroup optUnder;
    QLineEdit* txtPassportNoLast = nullptr;
    QCheckBox* chkPRC1 = nullptr;
    QCheckBox* chkPRC2 = nullptr;
    tpui::DatePicker* dtpKWorker = nullptr;
    QLineEdit* txtBranch = nullptr;

    // General Info 2
    QLineEdit* txtMobileNo1 = nullptr;
    QLineEdit* txtMobileNo2 = nullptr;
    QLineEdit* txtTelNo1 = nullptr;
    QLineEdit* txtTelNo2 = nullptr;
    QLineEdit* txtFaxNo1 = nullptr;
    QLineEdit* txtFaxNo2 = nullptr;
    QLineEdit* txtEMail = nullptr;
    QLineEdit* txtBWA = nullptr;
    QCheckBox* chkAgentAddress = nullptr;
    QCheckBox* chkSameAddress = nullptr;
    using AddressBoxes = tpui::AddressBoxes;
    AddressBoxes corr;  // txtCorrAdd1.., cboCorrAddState, Toolbar8
    AddressBoxes res;   // txtResAdd1.., cboResAddState, Toolbar7
    AddressBoxes bs;    // txtBsAdd1.., cboBsAddState, Toolbar9

    // General Info 3
    QLineEdit* txtEmpName = nullptr;
    QLineEdit* txtStaff_No = nullptr;
    QLineEdit* txtEmployer_No1 = nullptr;
    QLineEdit* txtEmployer_No2 = nullptr;
    QLineEdit* txtEmp_Tel1 = nullptr;
    QLineEdit* txtEmp_Tel2 = nullptr;
    DropDownCombo* cboBank = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    QLineEdit* txtBankAcc = nullptr;
    AddressBoxes bank;  // txtBankAdd1.., cboBankAddState, Toolbar10

    // Husband / Wife
    QLineEdit* txtHWOrder = nullptr;
    QLineEdit* txtHWKey = nullptr;
    QLineEdit* txtHWName = nullptr;
    QComboBox* cboHWPrefix = nullptr;
    QLineEdit* txtHWRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    QLineEdit* txtHWIC_No1 = nullptr;
    QLineEdit* txtHWIC_No2 = nullptr;
    QLineEdit* txtHWIC_No3 = nullptr;
    QLineEdit* txtHWIC_Old = nullptr;
    QLineEdit* txtHWPolice_No = nullptr;
    QLineEdit* txtHWArmy_No = nullptr;
    QLineEdit* txtHWPassport_No = nullptr;
    QLineEdit* txtHWPassport_No_Last = nullptr;
    tpui::DatePicker* dtppassport2 = nullptr;
    tpui::DatePicker* dtpHW_DOB = nullptr;
    QCheckBox* chkNonResident = nullptr;
    QCheckBox* chkTypeofIncome = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QTreeWidget* lstHWInfo = nullptr;

    // Administrator Information
    QLineEdit* txtAdName = nullptr;
    QLineEdit* txtAdIC_No1 = nullptr;
    QLineEdit* txtAdIC_No2 = nullptr;
    QLineEdit* txtAdIC_No3 = nullptr;
    QLineEdit* txtAdIC_Old = nullptr;
    QLineEdit* txtAdPolice_No = nullptr;
    QLineEdit* txtAdArmy_No = nullptr;
    QLineEdit* txtAdPassport_No = nullptr;

    // The source pages
    QTreeWidget* lstViewBusiness = nullptr;
    QTreeWidget* lstViewPartnership = nullptr;
    QTreeWidget* lstViewEmployment = nullptr;
    QPushButton* cmdBusinessAdd = nullptr;
    QPushButton* cmdBusinessEdit = nullptr;
    QPushButton* cmdBusinessDelete = nullptr;
    QPushButton* cmdPartnershipAdd = nullptr;
    QPushButton* cmdPartnershipEdit = nullptr;
    QPushButton* cmdPartnershipDelete = nullptr;
    QPushButton* cmdEmploymentAdd = nullptr;
    QPushButton* cmdEmploymentEdit = nullptr;
    QPushButton* cmdEmploymentDelete = nullptr;

    // Billing Page
    tpui::DatePicker* DTPAnnDate = nullptr;
    QLineEdit* txtDetailsTaxFee = nullptr;
    QLineEdit* txtDisbursement = nullptr;
    QLineEdit* txtSalesTax = nullptr;
    QLineEdit* txtTotal = nullptr;

protected:
    // The lists of a new window: countries, banks, the two prefix boxes; the date boxes empty.
    void presetWindow();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- the save ---
    // The mode's save of the profile the window holds; the save may take the first spouse of the
    // list into the spouse fields and turn the type of assessment.
    virtual store::Answer saveProfile(taxpayer::TaxpayerProfile& p) = 0;
    // Runs saveProfile; the window then shows what was (or would have been) stored.
    store::Answer store() override;
    // A refusal turns the pages to its control.
    void showRefusal(const store::Refusal& refusal) override;

    QPointer<QWidget> opener_;
    // Whether the window itself is writing its controls: the field rules wait.
    bool updating_ = false;

private:
    // The husband's or wife's texts, each with its box: those before the prefix combo (order, key
    // and name), and the numbers after it.
    using SpouseBoxes = tpui::TextBoxes<taxpayer::SpouseFields>;
    SpouseBoxes spouseNameBoxes() const;
    SpouseBoxes spouseNumberBoxes() const;
    void readIdentity(taxpayer::TaxpayerProfile& p) const;
    void readContact(taxpayer::TaxpayerProfile& p) const;
    void showIdentity(const taxpayer::TaxpayerProfile& p);
    void showContact(const taxpayer::TaxpayerProfile& p);
    void buildGeneralInfo(QWidget* page);
    void buildIdentityRows(QWidget* page, QGridLayout* g, int& r);
    void buildResidenceRows(QWidget* page, QGridLayout* g, int& r);
    void buildStatusRows(QWidget* page, QGridLayout* g, int& r);
    void buildRulingRows(QWidget* page, QGridLayout* g, int& r);
    void setGeneralInfoDesignState();
    void buildGeneralInfo2(QWidget* page);
    void buildGeneralInfo3(QWidget* page);
    void buildSpouse(QWidget* page);
    void buildSpouseRows(QWidget* page, QGridLayout* g, int& r);
    void buildSpouseDateRows(QWidget* page, QGridLayout* g, int& r);
    QGroupBox* buildSpouseList(QWidget* page);
    void buildAdministrator(QWidget* page);
    QWidget* buildSourcePage(QTreeWidget*& list, QPushButton*& add, QPushButton*& edit, QPushButton*& del,
                             const QString& kind, const QStringList& headers, const std::vector<int>& widths);
    void buildBilling(QWidget* page);
    AddressBoxes buildAddress(QGridLayout* grid, int row, const QString& base, const QString& stateName,
                              const QString& toolbarName);
    OptionGroup buildOptions(QWidget* parent, const QString& name, const QStringList& captions);
    QWidget* optionRow(QWidget* page, OptionGroup& group, const QString& name, const QStringList& captions);
    void buildSourceTabs(bool edit);
    void selectAllOnFocus(bool edit);
    void connectRules();
    void connectChoices();
    void connectReferenceNumbers();
    void connectBilling();
    void connectLookups();
    void connectListButtons();

    taxpayer::Address readAddress(const AddressBoxes& a) const;
    void showAddress(const AddressBoxes& a, const taxpayer::Address& value);
    taxpayer::SpouseFields readSpouseFields() const;
    void showSpouseFields(const taxpayer::SpouseFields& f);
    taxpayer::SpouseList readSpouseList() const;
    void showSpouseList(const taxpayer::SpouseList& list);
    taxpayer::AssessmentOptions readAssessment() const;
    void showAssessment(const taxpayer::AssessmentOptions& o);

    // The field rules.
    void optStatus_Click();
    void optType_Click();
    void optGender_Click();
    void chkAgentAddress_Click();
    void chkSameAddress_Click();
    void chkPRC1_Click();
    void chkPRC2_Click();
    void txtHWRefNo_Change();
    void txtRefNo_Change();
    void cboRefNo_LostFocus();
    void billing_Change(QLineEdit* box);
    void billing_LostFocus(QLineEdit* box);
    void typedValueCheck(QComboBox* box, taxpayer::LookupList list, bool keepText);
    void lookupButton(QWidget* box, taxpayer::LookupList list, const QString& key, const std::function<void()>& addNew,
                      const std::function<void()>& search);
    void refillKeepingText(QComboBox* combo, taxpayer::LookupList list);
    bool referenceTaken();
    void deleteSourceRow(QTreeWidget* list);

    taxpayer::ProfileMode mode_;
    // AgentAddressFlag, SpouseLimit, LoadedSpouseOrder and the codes of the last save.
    QString agentAddressFlag_;
    int spouseLimit_ = 4;
    QString loadedSpouseOrder_ = QStringLiteral("1");
    taxpayer::ProfileCodes collected_;
};
