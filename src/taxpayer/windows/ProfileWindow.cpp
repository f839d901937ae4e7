#include "taxpayer/windows/ProfileWindow.h"

#include "platform/amount.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables/CodeFamilies.h"
#include "reference/code_tables/frmState.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/TabRows.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmClientFileBusinessSource.h"
#include "taxpayer/windows/frmClientFileEmployment.h"
#include "taxpayer/windows/frmClientFilePartnership.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace taxpayer;
using tpui::DatePicker;
using tpui::LookupBar;

namespace {

// Sets a value without running the window's field rules.
class Updating {
public:
    explicit Updating(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Updating() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};

void setText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

void setComboText(QComboBox* combo, const QString& text)
{
    if (combo->currentText() != text)
        combo->setEditText(text);
}

// Removes a source list's selected row and numbers the rest again.
template <class Row>
void removeSelected(QTreeWidget* list)
{
    std::vector<Row> rows = tpui::Rows<Row>(list);
    if (RemoveSourceRow(rows, tpui::SelectedIndex(list)))
        tpui::SetRows(list, rows);
}

}  // namespace

// ---- the rules ----

void ProfileWindow::connectRules()
{
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    connectChoices();
    connectReferenceNumbers();
    connectBilling();
    connectLookups();
    connectListButtons();
}

// The options and ticks, and the correspondence address the agent's tick fills.
void ProfileWindow::connectChoices()
{
    connect(optStatus.group, &QButtonGroup::idClicked, this, [this] { optStatus_Click(); });
    connect(optType.group, &QButtonGroup::idClicked, this, [this] { optType_Click(); });
    connect(optGender.group, &QButtonGroup::idClicked, this, [this] { optGender_Click(); });

    connect(chkAgentAddress, &QCheckBox::toggled, this, [this] { chkAgentAddress_Click(); });
    connect(chkSameAddress, &QCheckBox::toggled, this, [this] { chkSameAddress_Click(); });
    connect(chkPRC1, &QCheckBox::toggled, this, [this] { chkPRC1_Click(); });
    connect(chkPRC2, &QCheckBox::toggled, this, [this] { chkPRC2_Click(); });
    // A typed key in a correspondence line means the address is no longer the agent's.
    for (QLineEdit* b : {corr.line1, corr.line2, corr.line3, corr.postcode, corr.city})
        b->installEventFilter(this);
    connect(corr.state, &QComboBox::activated, this, [this] {
        if (updating_ || !chkAgentAddress->isChecked())
            return;
        // The state just picked stays: clearing the tick empties the address around it.
        const QString picked = corr.state->currentText();
        chkAgentAddress->setChecked(false);
        corr.state->setEditText(picked);
    });
}

void ProfileWindow::connectReferenceNumbers()
{
    connect(txtHWRefNo, &QLineEdit::textChanged, this, [this] { txtHWRefNo_Change(); });
    if (mode_ == ProfileMode::Add) {
        for (QLineEdit* b : {txtRefNo1, txtRefNo2, txtRefNo3})
            connect(b, &QLineEdit::textChanged, this, [this] { txtRefNo_Change(); });
        OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    }
}

void ProfileWindow::connectBilling()
{
    for (QLineEdit* b : {txtDetailsTaxFee, txtDisbursement, txtSalesTax}) {
        // Ringgit and sen, as leaving writes them: a fee with more decimals is refused.
        if (auto* a = qobject_cast<AmountBox*>(b))
            a->setShownDecimals(2);
        connect(b, &QLineEdit::textChanged, this, [this, b] { billing_Change(b); });
        OnLostFocus(b, [this, b] { billing_LostFocus(b); });
    }
}

void ProfileWindow::connectLookups()
{
    // Lookup boxes: the typed value is completed when the box is left, and the lists of the
    // state and bank boxes are read afresh whenever they drop down.
    OnLostFocus(cboCountryRes, [this] { typedValueCheck(cboCountryRes, LookupList::Country, false); });
    for (AddressBoxes* a : {&corr, &res, &bs, &bank}) {
        DropDownCombo* state = a->state;
        const bool keep = a == &bank && mode_ == ProfileMode::Add;
        OnLostFocus(state, [this, state, keep] { typedValueCheck(state, LookupList::State, keep); });
        state->onDropDown = [this, state] { refillKeepingText(state, LookupList::State); };
    }
    cboBank->onDropDown = [this] { refillKeepingText(cboBank, LookupList::Bank); };

    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
    Toolbar6->onButton = [this](const QString& key) { Toolbar6_ButtonClick(key); };
    res.toolbar->onButton = [this](const QString& key) { Toolbar7_ButtonClick(key); };
    corr.toolbar->onButton = [this](const QString& key) { Toolbar8_ButtonClick(key); };
    bs.toolbar->onButton = [this](const QString& key) { Toolbar9_ButtonClick(key); };
    bank.toolbar->onButton = [this](const QString& key) { Toolbar10_ButtonClick(key); };
}

// The buttons and double-clicks of the list of husbands or wives and of the three source lists.
void ProfileWindow::connectListButtons()
{
    connect(cmdUpdate, &QPushButton::clicked, this, &ProfileWindow::cmdUpdate_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &ProfileWindow::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &ProfileWindow::cmdDelete_Click);
    connect(lstHWInfo, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });

    connect(cmdBusinessAdd, &QPushButton::clicked, this, &ProfileWindow::cmdBusinessAdd_Click);
    connect(cmdBusinessEdit, &QPushButton::clicked, this, &ProfileWindow::cmdBusinessEdit_Click);
    connect(cmdBusinessDelete, &QPushButton::clicked, this, &ProfileWindow::cmdBusinessDelete_Click);
    connect(cmdEmploymentAdd, &QPushButton::clicked, this, &ProfileWindow::cmdEmploymentAdd_Click);
    connect(cmdEmploymentEdit, &QPushButton::clicked, this, &ProfileWindow::cmdEmploymentEdit_Click);
    connect(cmdEmploymentDelete, &QPushButton::clicked, this, &ProfileWindow::cmdEmploymentDelete_Click);
    connect(cmdPartnershipAdd, &QPushButton::clicked, this, &ProfileWindow::cmdPartnershipAdd_Click);
    connect(cmdPartnershipEdit, &QPushButton::clicked, this, &ProfileWindow::cmdPartnershipEdit_Click);
    connect(cmdPartnershipDelete, &QPushButton::clicked, this, &ProfileWindow::cmdPartnershipDelete_Click);
    connect(lstViewBusiness, &QTreeWidget::itemDoubleClicked, this, [this] { cmdBusinessEdit_Click(); });
    connect(lstViewEmployment, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEmploymentEdit_Click(); });
    connect(lstViewPartnership, &QTreeWidget::itemDoubleClicked, this, [this] { cmdPartnershipEdit_Click(); });
}

bool ProfileWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (tpui::IsPlainDeleteKey(event)) {
        if (watched == lstViewBusiness) {
            cmdBusinessDelete_Click();
            return true;
        }
        if (watched == lstViewEmployment) {
            cmdEmploymentDelete_Click();
            return true;
        }
        if (watched == lstViewPartnership) {
            cmdPartnershipDelete_Click();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && !updating_) {
        for (QLineEdit* b : {corr.line1, corr.line2, corr.line3, corr.postcode, corr.city}) {
            if (watched != b)
                continue;
            auto* k = static_cast<QKeyEvent*>(event);
            // A typed character, Backspace or a control character: the box then takes the key.
            if (!k->text().isEmpty() || k->key() == Qt::Key_Backspace)
                chkAgentAddress->setChecked(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProfileWindow::optStatus_Click()
{
    if (updating_)
        return;
    AssessmentOptions o = readAssessment();
    o.applyStatusRule();
    showAssessment(o);
}

void ProfileWindow::optType_Click()
{
    if (updating_)
        return;
    AssessmentOptions o = readAssessment();
    o.applyTypeRule();
    showAssessment(o);
}

void ProfileWindow::optGender_Click()
{
    if (updating_)
        return;
    SpouseList l;
    l.setGender(optGender.selected());
    spouseLimit_ = l.limit;
}

void ProfileWindow::chkAgentAddress_Click()
{
    if (updating_)
        return;
    const bool ticked = chkAgentAddress->isChecked();
    TaxpayerProfile m;
    m.agentAddress = !ticked;
    m.agentAddressFlag = agentAddressFlag_;
    m.correspondence = readAddress(corr);
    std::optional<Address> agent;
    if (ticked) {
        forms::Reported([&] { agent = DefaultTaxAgentAddress(gConnMain); });
    }
    m.setAgentAddress(ticked, agent);
    Updating u(updating_);
    showAddress(corr, m.correspondence);
    agentAddressFlag_ = m.agentAddressFlag;
}

void ProfileWindow::chkSameAddress_Click()
{
    if (updating_)
        return;
    TaxpayerProfile m;
    m.sameAddress = !chkSameAddress->isChecked();
    m.correspondence = readAddress(corr);
    m.residenceAddress = readAddress(res);
    m.setSameAddress(chkSameAddress->isChecked());
    Updating u(updating_);
    showAddress(res, m.residenceAddress);
}

void ProfileWindow::chkPRC1_Click()
{
    if (!updating_ && chkPRC1->isChecked() && chkPRC2->isChecked())
        chkPRC2->setChecked(false);
}

void ProfileWindow::chkPRC2_Click()
{
    if (!updating_ && chkPRC2->isChecked() && chkPRC1->isChecked())
        chkPRC1->setChecked(false);
}

void ProfileWindow::txtHWRefNo_Change()
{
    if (updating_)
        return;
    SpouseFields f = readSpouseFields();
    if (!forms::Reported([&] { FillSpouseFromRegister(gConnMain, f); }))
        return;
    Updating u(updating_);
    showSpouseFields(f);
}

void ProfileWindow::txtRefNo_Change()
{
    if (updating_)
        return;
    SpouseFields f = readSpouseFields();
    if (!forms::Reported(
            [&] { FindSpouseTaxpayer(gConnMain, txtRefNo1->text(), txtRefNo2->text(), txtRefNo3->text(), f); }))
        return;
    Updating u(updating_);
    showSpouseFields(f);
}

void ProfileWindow::cboRefNo_LostFocus()
{
    QString prefix = cboRefNo->currentText();
    const auto refusal = CheckProfilePrefix(prefix);
    setComboText(cboRefNo, prefix);
    if (refusal)
        tpui::ShowRefusal(this, *refusal);
}

void ProfileWindow::billing_Change(QLineEdit* box)
{
    // The total follows what the boxes stand for: a text being typed that is not yet an amount,
    // or one a box refused, counts as the figure the box held before.
    if (updating_ || !amount::isNumeric(FigureOf(box)))
        return;
    txtTotal->setText(BillingTotal(FigureOf(txtDetailsTaxFee), FigureOf(txtDisbursement), FigureOf(txtSalesTax)));
}

void ProfileWindow::billing_LostFocus(QLineEdit* box)
{
    setText(box, NormaliseBillingAmount(box->text()));
}

void ProfileWindow::typedValueCheck(QComboBox* box, LookupList list, bool keepText)
{
    if (box->currentText().isEmpty())
        return;
    std::optional<QString> value;
    if (!forms::Reported([&] { value = FirstStartingWith(gConnMain, list, box->currentText()); }))
        return;
    if (value) {
        setComboText(box, *value);
        return;
    }
    msgbox::MsgBox(NotFoundMessage(list, box->currentText()), msgbox::vbExclamation, msgbox::kCaution);
    if (!keepText)
        box->setEditText(QString());
    box->setFocus();
}

void ProfileWindow::refillKeepingText(QComboBox* combo, LookupList list)
{
    // Looking at the list is no choice: what the box held stays until a value is picked.
    forms::Reported([&] { RefillKeepingText(combo, list == LookupList::Bank ? FillBankCombo : FillStateCombo); });
}

void ProfileWindow::lookupButton(QWidget* box, LookupList list, const QString& key, const std::function<void()>& addNew,
                                 const std::function<void()>& search)
{
    forms::Reported([&] {
        if (auto* combo = qobject_cast<QComboBox*>(box))
            tpui::ClearUnlessListed(combo, list);
        else if (auto* line = qobject_cast<QLineEdit*>(box))
            tpui::ClearUnlessListed(line, list);
        if (key == QLatin1String("New") && addNew) {
            addNew();
        } else if (key == QLatin1String("Search")) {
            gFinderTarget = box;
            search();
        }
    });
}

void ProfileWindow::Toolbar1_ButtonClick(const QString& key)
{
    lookupButton(txtHWRefNo, LookupList::ReferenceNumber, key, nullptr,
                 [] { FindTaxpayer(QString(), QStringLiteral("Tax Payer Information")); });
}

void ProfileWindow::Toolbar2_ButtonClick(const QString& key)
{
    lookupButton(
        cboBank, LookupList::Bank, key, [this] { codetable::ShowEntry<frmBankAdd>(this); }, [] { FindBank(); });
}

void ProfileWindow::Toolbar6_ButtonClick(const QString& key)
{
    lookupButton(
        cboCountryRes, LookupList::Country, key, [this] { codetable::ShowEntry<frmCountryCodeAdd>(this); },
        [] { FindCountry(); });
}

void ProfileWindow::Toolbar7_ButtonClick(const QString& key)
{
    lookupButton(
        res.state, LookupList::State, key, [this] { codetable::ShowEntry<frmStateAdd>(this); }, [] { FindState(); });
}

void ProfileWindow::Toolbar8_ButtonClick(const QString& key)
{
    lookupButton(
        corr.state, LookupList::State, key, [this] { codetable::ShowEntry<frmStateAdd>(this); }, [] { FindState(); });
}

void ProfileWindow::Toolbar9_ButtonClick(const QString& key)
{
    lookupButton(
        bs.state, LookupList::State, key, [this] { codetable::ShowEntry<frmStateAdd>(this); }, [] { FindState(); });
}

void ProfileWindow::Toolbar10_ButtonClick(const QString& key)
{
    lookupButton(
        bank.state, LookupList::State, key, [this] { codetable::ShowEntry<frmStateAdd>(this); }, [] { FindState(); });
}

// ---- the spouse list ----

void ProfileWindow::cmdUpdate_Click()
{
    if (!AmountBoxesReadable(this))
        return;
    SpouseFields f = readSpouseFields();
    SpouseList l = readSpouseList();
    if (const auto refusal = l.insertOrUpdate(f, chkTaxpayerResident->isChecked(), optType.selected() == 1, mode_)) {
        if (!refusal->silent())
            tpui::ShowRefusal(this, *refusal, SSTab1);
        return;
    }
    Updating u(updating_);
    showSpouseList(l);
    showSpouseFields(f);
}

void ProfileWindow::cmdEdit_Click()
{
    SpouseFields f = readSpouseFields();
    SpouseList l = readSpouseList();
    std::optional<Refusal> refusal;
    if (!forms::Reported([&] { refusal = l.edit(tpui::SelectedIndex(lstHWInfo) + 1, f, &gConnMain); }))
        return;
    if (refusal) {
        tpui::ShowRefusal(this, *refusal);
        return;
    }
    Updating u(updating_);
    showSpouseFields(f);
    loadedSpouseOrder_ = l.loadedOrder;
}

void ProfileWindow::cmdDelete_Click()
{
    SpouseList l = readSpouseList();
    if (const auto refusal = l.checkDelete()) {
        tpui::ShowRefusal(this, *refusal);
        return;
    }
    if (msgbox::MsgBox(QStringLiteral("Confirm to delete the record?"), msgbox::vbYesNo | msgbox::vbQuestion) !=
        msgbox::vbYes)
        return;
    SpouseFields f = readSpouseFields();
    l.remove(tpui::SelectedIndex(lstHWInfo) + 1, f);
    Updating u(updating_);
    showSpouseList(l);
    showSpouseFields(f);
}

// ---- the source lists ----

bool ProfileWindow::referenceTaken()
{
    if (mode_ != ProfileMode::Add)
        return false;
    // A number that cannot be looked up is taken as taken: no source is added to it.
    bool taken = true;
    if (!forms::Reported([&] {
            taken =
                FindTaxpayer(gConnMain, JoinRefNo(txtRefNo1->text(), txtRefNo2->text(), txtRefNo3->text())).has_value();
        }))
        return true;
    if (!taken)
        return false;
    msgbox::MsgBox(QStringLiteral("Reference No. already exists !"), msgbox::vbInformation, msgbox::kCaution);
    SSTab1->setCurrentIndex(0);
    txtRefNo1->setFocus();
    return true;
}

void ProfileWindow::deleteSourceRow(QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    if (msgbox::Show(questions::DeleteQuestion()) != msgbox::vbYes)
        return;
    if (list == lstViewBusiness)
        removeSelected<BusinessSourceRow>(list);
    else if (list == lstViewEmployment)
        removeSelected<EmploymentSourceRow>(list);
    else
        removeSelected<PartnershipSourceRow>(list);
}

void ProfileWindow::cmdBusinessAdd_Click()
{
    if (!referenceTaken())
        frmClientFileBusinessSourceAdd::Open(this);
}

void ProfileWindow::cmdBusinessEdit_Click()
{
    if (tpui::SelectedIndex(lstViewBusiness) >= 0)
        frmClientFileBusinessSourceEdit::Open(this);
}

void ProfileWindow::cmdBusinessDelete_Click()
{
    deleteSourceRow(lstViewBusiness);
}

void ProfileWindow::cmdEmploymentAdd_Click()
{
    if (!referenceTaken())
        frmClientFileEmploymentAdd::Open(this);
}

void ProfileWindow::cmdEmploymentEdit_Click()
{
    if (tpui::SelectedIndex(lstViewEmployment) >= 0)
        frmClientFileEmploymentEdit::Open(this);
}

void ProfileWindow::cmdEmploymentDelete_Click()
{
    deleteSourceRow(lstViewEmployment);
}

void ProfileWindow::cmdPartnershipAdd_Click()
{
    if (!referenceTaken())
        frmClientFilePartnershipAdd::Open(this);
}

void ProfileWindow::cmdPartnershipEdit_Click()
{
    if (tpui::SelectedIndex(lstViewPartnership) >= 0)
        frmClientFilePartnershipEdit::Open(this);
}

void ProfileWindow::cmdPartnershipDelete_Click()
{
    deleteSourceRow(lstViewPartnership);
}

std::vector<BusinessSourceRow> ProfileWindow::businessRows() const
{
    return tpui::Rows<BusinessSourceRow>(lstViewBusiness);
}

std::vector<EmploymentSourceRow> ProfileWindow::employmentRows() const
{
    return tpui::Rows<EmploymentSourceRow>(lstViewEmployment);
}

std::vector<PartnershipSourceRow> ProfileWindow::partnershipRows() const
{
    return tpui::Rows<PartnershipSourceRow>(lstViewPartnership);
}

void ProfileWindow::setBusinessRows(const std::vector<BusinessSourceRow>& rows)
{
    tpui::SetRows(lstViewBusiness, rows);
}

void ProfileWindow::setEmploymentRows(const std::vector<EmploymentSourceRow>& rows)
{
    tpui::SetRows(lstViewEmployment, rows);
}

void ProfileWindow::setPartnershipRows(const std::vector<PartnershipSourceRow>& rows)
{
    tpui::SetRows(lstViewPartnership, rows);
}

// ---- the window and the model ----

Address ProfileWindow::readAddress(const AddressBoxes& a) const
{
    return Address{a.line1->text(),    a.line2->text(), a.line3->text(),
                   a.postcode->text(), a.city->text(),  a.state->currentText()};
}

void ProfileWindow::showAddress(const AddressBoxes& a, const Address& v)
{
    setText(a.line1, v.line1);
    setText(a.line2, v.line2);
    setText(a.line3, v.line3);
    setText(a.postcode, v.postcode);
    setText(a.city, v.city);
    setComboText(a.state, v.state);
}

ProfileWindow::SpouseBoxes ProfileWindow::spouseNameBoxes() const
{
    return {{txtHWOrder, &SpouseFields::order}, {txtHWKey, &SpouseFields::key}, {txtHWName, &SpouseFields::name}};
}

ProfileWindow::SpouseBoxes ProfileWindow::spouseNumberBoxes() const
{
    return {{txtHWRefNo, &SpouseFields::refNo},
            {txtHWIC_No1, &SpouseFields::ic1},
            {txtHWIC_No2, &SpouseFields::ic2},
            {txtHWIC_No3, &SpouseFields::ic3},
            {txtHWIC_Old, &SpouseFields::icOld},
            {txtHWPolice_No, &SpouseFields::policeNo},
            {txtHWArmy_No, &SpouseFields::armyNo},
            {txtHWPassport_No, &SpouseFields::passportNo},
            {txtHWPassport_No_Last, &SpouseFields::lastPassportNo}};
}

SpouseFields ProfileWindow::readSpouseFields() const
{
    SpouseFields f;
    tpui::ReadTexts(spouseNameBoxes(), f);
    f.prefix = cboHWPrefix->currentText();
    tpui::ReadTexts(spouseNumberBoxes(), f);
    f.passportDue = dtppassport2->date();
    f.dateOfBirth = dtpHW_DOB->date();
    f.nonResident = chkNonResident->isChecked();
    f.withBusinessIncome = chkTypeofIncome->isChecked();
    return f;
}

void ProfileWindow::showSpouseFields(const SpouseFields& f)
{
    for (const auto& [box, field] : spouseNameBoxes())
        setText(box, f.*field);
    setComboText(cboHWPrefix, f.prefix);
    for (const auto& [box, field] : spouseNumberBoxes())
        setText(box, f.*field);
    dtppassport2->setDate(f.passportDue);
    dtpHW_DOB->setDate(f.dateOfBirth);
    chkNonResident->setChecked(f.nonResident);
    chkTypeofIncome->setChecked(f.withBusinessIncome);
}

SpouseList ProfileWindow::readSpouseList() const
{
    SpouseList l;
    l.entries = tpui::Rows<SpouseEntry>(lstHWInfo);
    l.loadedOrder = loadedSpouseOrder_;
    l.limit = spouseLimit_;
    return l;
}

void ProfileWindow::showSpouseList(const SpouseList& l)
{
    tpui::SetRows(lstHWInfo, l.entries);
    loadedSpouseOrder_ = l.loadedOrder;
    spouseLimit_ = l.limit;
}

AssessmentOptions ProfileWindow::readAssessment() const
{
    AssessmentOptions o;
    o.status = optStatus.selected();
    o.type = optType.selected();
    o.under = optUnder.selected();
    o.combinedEnabled = optType.button(1)->isEnabled();
    o.separatedEnabled = optType.button(2)->isEnabled();
    o.husbandEnabled = optUnder.button(1)->isEnabled();
    o.wifeEnabled = optUnder.button(2)->isEnabled();
    return o;
}

void ProfileWindow::showAssessment(const AssessmentOptions& o)
{
    Updating u(updating_);
    optStatus.select(o.status);
    optType.select(o.type);
    optUnder.select(o.under);
    optType.button(1)->setEnabled(o.combinedEnabled);
    optType.button(2)->setEnabled(o.separatedEnabled);
    optUnder.button(1)->setEnabled(o.husbandEnabled);
    optUnder.button(2)->setEnabled(o.wifeEnabled);
}

// The taxpayer's name, numbers, residence, family status and ruling.
void ProfileWindow::readIdentity(TaxpayerProfile& p) const
{
    p.name = txtName->text();
    p.prefix = cboRefNo->currentText();
    p.refNo1 = txtRefNo1->text();
    p.refNo2 = txtRefNo2->text();
    p.refNo3 = txtRefNo3->text();
    p.ic1 = txtIC_No1->text();
    p.ic2 = txtIC_No2->text();
    p.ic3 = txtIC_No3->text();
    p.icOld = txtIC_Old->text();
    p.policeNo = txtPoliceNo->text();
    p.armyNo = txtArmyNo->text();
    p.passportNo = txtPassportNo->text();
    p.fileNo = txtFileNo->text();
    p.passportDue = dtppassport->date();
    p.dateOfBirth = dtpDOB->date();
    p.residence = optResidence.selected();
    p.nonResident = chkTaxpayerResident->isChecked();
    p.country = cboCountryRes->currentText();
    p.gender = optGender.selected();
    p.assessment = readAssessment();
    p.marriage = dtpMarriage->date();
    p.divorce = dtpDivorced->date();
    p.knowledgeWorker = dtpKWorker->date();
    p.lastPassportNo = txtPassportNoLast->text();
    p.rulingYes = chkPRC1->isChecked();
    p.rulingNo = chkPRC2->isChecked();
    p.branch = txtBranch->text();
}

// The taxpayer's telephones, mail and addresses.
void ProfileWindow::readContact(TaxpayerProfile& p) const
{
    p.mobile1 = txtMobileNo1->text();
    p.mobile2 = txtMobileNo2->text();
    p.tel1 = txtTelNo1->text();
    p.tel2 = txtTelNo2->text();
    p.fax1 = txtFaxNo1->text();
    p.fax2 = txtFaxNo2->text();
    p.email = txtEMail->text();
    p.webAddress = txtBWA->text();
    p.correspondence = readAddress(corr);
    p.residenceAddress = readAddress(res);
    p.businessAddress = readAddress(bs);
    p.agentAddress = chkAgentAddress->isChecked();
    p.agentAddressFlag = agentAddressFlag_;
    p.sameAddress = chkSameAddress->isChecked();
}

TaxpayerProfile ProfileWindow::readProfile() const
{
    TaxpayerProfile p = TaxpayerProfile::forNewTaxpayer();
    readIdentity(p);
    readContact(p);

    p.employerName = txtEmpName->text();
    p.staffNo = txtStaff_No->text();
    p.employerNo1 = txtEmployer_No1->text();
    p.employerNo2 = txtEmployer_No2->text();
    p.employerTel1 = txtEmp_Tel1->text();
    p.employerTel2 = txtEmp_Tel2->text();
    p.bank = cboBank->currentText();
    p.bankAccount = txtBankAcc->text();
    p.bankAddress = readAddress(bank);

    p.spouse = readSpouseFields();
    p.spouses = readSpouseList();

    p.adName = txtAdName->text();
    p.adIc1 = txtAdIC_No1->text();
    p.adIc2 = txtAdIC_No2->text();
    p.adIc3 = txtAdIC_No3->text();
    p.adIcOld = txtAdIC_Old->text();
    p.adPoliceNo = txtAdPolice_No->text();
    p.adArmyNo = txtAdArmy_No->text();
    p.adPassportNo = txtAdPassport_No->text();

    p.sources.business = businessRows();
    p.sources.employment = employmentRows();
    p.sources.partnership = partnershipRows();

    p.anniversary = DTPAnnDate->dateTime();
    p.taxFee = txtDetailsTaxFee->text();
    p.disbursement = txtDisbursement->text();
    p.salesTax = txtSalesTax->text();
    p.total = txtTotal->text();
    p.collected = collected_;
    return p;
}

void ProfileWindow::showIdentity(const TaxpayerProfile& p)
{
    setText(txtName, p.name);
    setComboText(cboRefNo, p.prefix);
    setText(txtRefNo1, p.refNo1);
    setText(txtRefNo2, p.refNo2);
    setText(txtRefNo3, p.refNo3);
    setText(txtIC_No1, p.ic1);
    setText(txtIC_No2, p.ic2);
    setText(txtIC_No3, p.ic3);
    setText(txtIC_Old, p.icOld);
    setText(txtPoliceNo, p.policeNo);
    setText(txtArmyNo, p.armyNo);
    setText(txtPassportNo, p.passportNo);
    setText(txtFileNo, p.fileNo);
    dtppassport->setDate(p.passportDue);
    dtpDOB->setDate(p.dateOfBirth);
    optResidence.select(p.residence);
    chkTaxpayerResident->setChecked(p.nonResident);
    setComboText(cboCountryRes, p.country);
    optGender.select(p.gender);
    showAssessment(p.assessment);
    dtpMarriage->setDate(p.marriage);
    dtpDivorced->setDate(p.divorce);
    dtpKWorker->setDate(p.knowledgeWorker);
    setText(txtPassportNoLast, p.lastPassportNo);
    chkPRC1->setChecked(p.rulingYes);
    chkPRC2->setChecked(p.rulingNo);
    setText(txtBranch, p.branch);
}

void ProfileWindow::showContact(const TaxpayerProfile& p)
{
    setText(txtMobileNo1, p.mobile1);
    setText(txtMobileNo2, p.mobile2);
    setText(txtTelNo1, p.tel1);
    setText(txtTelNo2, p.tel2);
    setText(txtFaxNo1, p.fax1);
    setText(txtFaxNo2, p.fax2);
    setText(txtEMail, p.email);
    setText(txtBWA, p.webAddress);
    chkAgentAddress->setChecked(p.agentAddress);
    agentAddressFlag_ = p.agentAddressFlag;
    chkSameAddress->setChecked(p.sameAddress);
    showAddress(corr, p.correspondence);
    showAddress(res, p.residenceAddress);
    showAddress(bs, p.businessAddress);
}

void ProfileWindow::showProfile(const TaxpayerProfile& p)
{
    Updating u(updating_);
    showIdentity(p);
    showContact(p);

    setText(txtEmpName, p.employerName);
    setText(txtStaff_No, p.staffNo);
    setText(txtEmployer_No1, p.employerNo1);
    setText(txtEmployer_No2, p.employerNo2);
    setText(txtEmp_Tel1, p.employerTel1);
    setText(txtEmp_Tel2, p.employerTel2);
    setComboText(cboBank, p.bank);
    setText(txtBankAcc, p.bankAccount);
    showAddress(bank, p.bankAddress);

    showSpouseFields(p.spouse);
    showSpouseList(p.spouses);

    setText(txtAdName, p.adName);
    setText(txtAdIC_No1, p.adIc1);
    setText(txtAdIC_No2, p.adIc2);
    setText(txtAdIC_No3, p.adIc3);
    setText(txtAdIC_Old, p.adIcOld);
    setText(txtAdPolice_No, p.adPoliceNo);
    setText(txtAdArmy_No, p.adArmyNo);
    setText(txtAdPassport_No, p.adPassportNo);

    setBusinessRows(p.sources.business);
    setEmploymentRows(p.sources.employment);
    setPartnershipRows(p.sources.partnership);

    DTPAnnDate->setDateTime(p.anniversary);
    setText(txtDetailsTaxFee, p.taxFee);
    setText(txtDisbursement, p.disbursement);
    setText(txtSalesTax, p.salesTax);
    setText(txtTotal, p.total);
    collected_ = p.collected;
}

void ProfileWindow::presetWindow()
{
    Updating u(updating_);
    if (mode_ == ProfileMode::Add)
        chkSameAddress->setChecked(false);
    SSTab1->setCurrentIndex(0);
    SSTab2->setCurrentIndex(0);
    for (DatePicker* d : {dtpMarriage, dtpKWorker, dtpDivorced, dtppassport, dtppassport2, dtpDOB, dtpHW_DOB}) {
        d->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        d->clearToToday();
    }
    DTPAnnDate->clearToToday();
    if (mode_ == ProfileMode::Add)
        spouseLimit_ = 4;
    else
        tpui::SetListRows(lstHWInfo, {});
    forms::Reported([&] {
        FillCountryCombo(cboCountryRes);
        FillBankCombo(cboBank);
    });
    // Filling an editable combo shows its first entry; no bank is chosen until the user picks
    // one (an edit load then shows the stored bank).
    cboBank->setCurrentIndex(-1);
    cboBank->setEditText(QString());
    if (mode_ == ProfileMode::Add)
        cboCountryRes->setEditText(QStringLiteral("Malaysia"));
    for (QComboBox* c : {cboRefNo, cboHWPrefix}) {
        FillRefPrefixCombo(c);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

store::Answer ProfileWindow::store()
{
    TaxpayerProfile p = readProfile();
    const store::Answer answer = saveProfile(p);
    // The save may have taken the first spouse of the list into the spouse fields and turned
    // the type of assessment: the window shows what was (or would have been) stored.
    if (answer.kind() == store::Answer::Kind::Stored || answer.kind() == store::Answer::Kind::Refused)
        showProfile(p);
    return answer;
}

void ProfileWindow::showRefusal(const store::Refusal& refusal)
{
    tpui::ShowRefusal(this, refusal, SSTab1, SSTab2);
}

int ProfileWindow::selectedBusiness() const
{
    return tpui::SelectedIndex(lstViewBusiness);
}

int ProfileWindow::selectedEmployment() const
{
    return tpui::SelectedIndex(lstViewEmployment);
}

int ProfileWindow::selectedPartnership() const
{
    return tpui::SelectedIndex(lstViewPartnership);
}
