#pragma once
// The profile window of a partnership, one layout for its two modes: the add window
// (frmPartnershipInformationAdd), which stays open, emptied, after each save, and the edit window
// (frmPartnershipInformationEdit) on one partnership of the register, which closes after its
// save. The window shows the record of partnership_register.h; the source and partner dialogs
// are handed its two lists and give them back changed.

#include "partnership/register/partnership_register.h"
#include "partnership/windows/ProfileLists.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"
#include "taxpayer/windows/AddressBoxes.h"

#include <QPointer>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace tpui {
class LookupBar;
}

class PartnershipProfileWindow : public forms::RecordEntryWindow, public PartnershipProfileLists {
public:
    enum class Mode { Add, Edit };

    using AddressBlock = tpui::AddressBoxes;

    Mode mode() const { return mode_; }

    // The window as a record (the key is the edited partnership's, 0 in the add window), and a
    // record shown on the window.
    partnership::PartnershipRecord readRecord() const;
    void showRecord(const partnership::PartnershipRecord& record);

    // The two lists as the dialogs work on them. The selected row is the one the dialogs and
    // the Delete buttons act on; with rows listed and none selected, the first.
    std::vector<partnership::SourceRow> sourceRows() const override;
    void setSourceRows(const std::vector<partnership::SourceRow>& rows) override;
    int selectedSource() const override;
    std::vector<partnership::PartnerRow> partnerRows() const override;
    void setPartnerRows(const std::vector<partnership::PartnerRow>& rows) override;
    int selectedPartner() const override;
    QString apportionmentText() const override;

    // Every field back to a new partnership's defaults, both lists empty.
    void ResetProfileFields();

    void chkPRC_Click(int index);
    void chkSameAddress_Click();
    void chkSameAddress2_Click(int index);
    void chkSameAddress3_Click();
    void Toolbar_ButtonClick(const AddressBlock& block, const QString& key);
    void txtNumberOfPartners_LostFocus();
    void txtApportionment_LostFocus();
    void cmdAdd1_Click();
    void cmdEdit1_Click();
    void cmdDelete1_Click();
    void cmdAdd2_Click();
    void cmdEdit2_Click();
    void cmdDelete2_Click();
    // Enter on the partner list: the selected partner becomes the precedent partner.
    void lstViewPartner_Enter();

    QLabel* lblPrefix = nullptr;
    QLineEdit* txtRefNo = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtName = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* SSTab2 = nullptr;
    QPushButton* cmdSave = nullptr;

    // General Info
    QLineEdit* txtRegistration = nullptr;
    QLineEdit* txtNumberOfPartners = nullptr;
    QLineEdit* txtApportionment = nullptr;
    QCheckBox* chkPRC[2] = {nullptr, nullptr};
    QLineEdit* txtEmployerNo = nullptr;
    QDateEdit* dtpBasisPeriodFr = nullptr;
    QDateEdit* dtpBasisPeriodTo = nullptr;

    // Address
    AddressBlock res;   // registered: txtResAdd1.., cboResAddState, Toolbar7
    AddressBlock bs;    // main business: txtBsAdd1.., cboBsAddState, Toolbar9
    AddressBlock corr;  // correspondence: txtCorrAdd1.., cboCorrAddState, Toolbar8
    AddressBlock acc;   // where the accounts are kept: txtAccAdd1.., cboAccAddState, Toolbar1
    QCheckBox* chkSameAddress = nullptr;
    QCheckBox* chkSameAddress2[2] = {nullptr, nullptr};
    QCheckBox* chkSameAddress3 = nullptr;

    // Partnership Source
    QTreeWidget* lstViewSource = nullptr;
    QPushButton* cmdAdd1 = nullptr;
    QPushButton* cmdEdit1 = nullptr;
    QPushButton* cmdDelete1 = nullptr;

    // Particulars of Partners
    QTreeWidget* lstViewPartner = nullptr;
    QPushButton* cmdAdd2 = nullptr;
    QPushButton* cmdEdit2 = nullptr;
    QPushButton* cmdDelete2 = nullptr;
    QLineEdit* txtPrecedentPartner = nullptr;
    QLineEdit* txtTel[2] = {nullptr, nullptr};
    QLineEdit* txtMobile[2] = {nullptr, nullptr};
    QLineEdit* txtEMail = nullptr;
    QLineEdit* txtBWA = nullptr;

protected:
    explicit PartnershipProfileWindow(Mode mode);

    // The partner count against the partner list; shows why it refuses, on the first tab.
    bool CheckPartnerCount();
    // Asks before keeping partners who share none of the years of the sources; a refusal (said)
    // when the clerk would rather correct them.
    std::optional<store::Refusal> partnersOfNoYear();
    // Shows a refusal on this window's tabs.
    void refuse(const taxpayer::Refusal& r);
    void showRefusal(const store::Refusal& refusal) override { refuse(refusal); }

    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> opener_;

private:
    QWidget* buildGeneralInfo();
    QWidget* buildAddresses();
    QWidget* buildSources();
    QWidget* buildPartners();
    // A button of a list and what a click on it does.
    struct ListButton {
        QPushButton** button;
        void (PartnershipProfileWindow::*click)();
    };
    void addListButtons(QWidget* page, QVBoxLayout* v, QTreeWidget* list, int n, ListButton add, ListButton edit,
                        ListButton remove);
    AddressBlock buildAddress(QWidget* page, const QString& label, const QString& base, const QString& stateName,
                              const QString& toolbarName, const std::vector<QCheckBox*>& copyBoxes);
    taxpayer::Address readAddress(const AddressBlock& a) const;
    void showAddress(const AddressBlock& a, const taxpayer::Address& value);
    void deleteRow(QTreeWidget* list);

    Mode mode_;
};

class frmPartnershipInformationAdd : public PartnershipProfileWindow {
public:
    frmPartnershipInformationAdd();
    // Told the reference number of each partnership the window adds.
    using Added = std::function<void(const QString& refNo)>;
    // Shows the loaded window, or loads one for the opener (disabled while it is open).
    static frmPartnershipInformationAdd* Open(QWidget* opener, Added added = {});

    void Form_Load(QWidget* opener, Added added = {});

protected:
    bool editsStored() const override { return false; }
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void afterStored() override;
    void readyForNext() override;

private:
    Added added_;
    QString storedRefNo_;  // of the partnership the last save stored
};

class frmPartnershipInformationEdit : public PartnershipProfileWindow {
public:
    frmPartnershipInformationEdit();
    // Loads the window on the partnership of `key`; nullptr (after telling why) when it cannot.
    static frmPartnershipInformationEdit* Open(QWidget* opener, qint64 key);

    bool Form_Load(QWidget* opener, qint64 key);

    qint64 key() const { return key_; }

protected:
    bool editsStored() const override { return true; }
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void reloadStored() override;

private:
    qint64 key_ = 0;
    db::RecordVersion version_;  // of the partnership as loaded, or as this window last saved it
};
