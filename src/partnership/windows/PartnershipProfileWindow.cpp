#include "partnership/windows/PartnershipProfileWindow.h"

#include "partnership/cp30/partners_carry.h"
#include "partnership/form_p/cp30_rows.h"
#include "partnership/register/partner_years.h"
#include "partnership/windows/EntryHelpers.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/ProfileFields.h"
#include "partnership/windows/frmPartnershipInfoPSource.h"
#include "partnership/windows/frmPartnershipInfoPartnersAdd.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables/CodeTableWindows.h"
#include "reference/code_tables/frmState.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/Questions.h"
#include "session/connections.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/sources/source_lists.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QDateEdit>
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

using namespace partnership;

namespace {

QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength = 255)
{
    QLineEdit* box = tpui::NewBox(parent, name, maxLength);
    InstallKeyFilter(box, FilterTextKey);
    SelectAllOnFocus(box);
    return box;
}

QDateEdit* datePicker(QWidget* parent, const QString& name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    // Month names in English whatever the workstation's language.
    d->setLocale(QLocale::c());
    d->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    d->setCalendarPopup(true);
    d->setDate(QDate::currentDate());
    TypeDatesInDigits(d);
    return d;
}

// A date box that may stand empty (a basis period not entered yet): its smallest date shows as
// a blank. The first key or click in an empty box starts it at today's date, which the clerk
// then types over.
const QDate kNoDate(1900, 1, 1);

class StartsEmpty : public QObject {
public:
    explicit StartsEmpty(QDateEdit* box) : QObject(box), box_(box)
    {
        box->installEventFilter(this);
        if (auto* text = box->findChild<QLineEdit*>())
            text->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        const bool starts = e->type() == QEvent::MouseButtonPress ||
                            (e->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(e)->text().trimmed().isEmpty());
        if (starts && box_->date() == kNoDate)
            box_->setDate(QDate::currentDate());
        return false;
    }

private:
    QDateEdit* box_;
};

QDateEdit* emptyDatePicker(QWidget* parent, const QString& name)
{
    QDateEdit* d = datePicker(parent, name);
    d->setMinimumDate(kNoDate);
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(kNoDate);
    new StartsEmpty(d);
    return d;
}

QDate dateOrNone(const QDateEdit* box)
{
    return box->date() == kNoDate ? QDate() : box->date();
}

void showDateOrNone(QDateEdit* box, const QDate& date)
{
    box->setDate(date.isValid() && date > kNoDate ? date : kNoDate);
}

void align(QTreeWidget* list, const std::vector<std::pair<int, Qt::Alignment>>& columns)
{
    for (const auto& [column, alignment] : columns) {
        list->headerItem()->setTextAlignment(column, alignment);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setTextAlignment(column, alignment | Qt::AlignVCenter);
    }
}

const std::vector<std::pair<int, Qt::Alignment>> kSourceAlignment = {{1, Qt::AlignHCenter}, {4, Qt::AlignHCenter}};
const std::vector<std::pair<int, Qt::Alignment>> kPartnerAlignment = {
    {2, Qt::AlignHCenter},  {4, Qt::AlignHCenter},  {8, Qt::AlignRight},
    {9, Qt::AlignHCenter},  {10, Qt::AlignHCenter}, {11, Qt::AlignHCenter},
    {12, Qt::AlignHCenter}, {13, Qt::AlignHCenter}, {14, Qt::AlignRight}};

}  // namespace

PartnershipProfileWindow::PartnershipProfileWindow(Mode mode) : mode_(mode)
{
    const bool edit = mode == Mode::Edit;
    setObjectName(edit ? QStringLiteral("frmPartnershipInformationEdit")
                       : QStringLiteral("frmPartnershipInformationAdd"));
    setWindowTitle(edit ? QStringLiteral("Partnership Information  -  Edit")
                        : QStringLiteral("Partnership Information  -  Add"));
    auto* v = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    lblPrefix = tpui::NewLabel(this, kRefPrefix, true);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    txtRefNo = tpui::NewBox(this, QStringLiteral("txtRefNo"), 20);
    if (edit) {
        tpui::Lock(txtRefNo);
    } else {
        InstallKeyFilter(txtRefNo, FilterRefNoKey);
        SelectAllOnFocus(txtRefNo);
    }
    txtFileNo = textBox(this, QStringLiteral("txtFileNo"));
    txtName = textBox(this, QStringLiteral("txtName"));
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Reference No.")), 0, 0);
    // The number fills its column: no stretch after it.
    auto* refNoRow = new QWidget(this);
    auto* refNoLayout = new QHBoxLayout(refNoRow);
    refNoLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : {static_cast<QWidget*>(lblPrefix), static_cast<QWidget*>(txtRefNo)}) {
        x->setParent(refNoRow);
        refNoLayout->addWidget(x);
    }
    top->addWidget(refNoRow, 0, 1);
    top->addWidget(tpui::NewLabel(this, QStringLiteral("File No")), 0, 2);
    top->addWidget(txtFileNo, 0, 3);
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Name of Partnership")), 1, 0);
    top->addWidget(txtName, 1, 1, 1, 3);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    v->addLayout(top);

    SSTab1 = forms::namedChild<QTabWidget>(this, QStringLiteral("SSTab1"));
    SSTab1->addTab(buildGeneralInfo(), QStringLiteral("General Info"));
    SSTab1->addTab(buildAddresses(), QStringLiteral("Address"));
    SSTab1->addTab(buildSources(), QStringLiteral("Partnership Source"));
    SSTab1->addTab(buildPartners(), QStringLiteral("Particulars of Partners"));
    v->addWidget(SSTab1, 1);

    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    v->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    resize(forms::twipsToPixels(11000), forms::twipsToPixels(7600));
}

QWidget* PartnershipProfileWindow::buildGeneralInfo()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    int r = 0;
    txtRegistration = textBox(page, QStringLiteral("txtRegistration"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Partnership Registration No.")), r, 0);
    g->addWidget(txtRegistration, r++, 1);

    txtNumberOfPartners = tpui::NewBox(page, QStringLiteral("txtNumberOfPartners"), 25);
    txtApportionment = tpui::NewBox(page, QStringLiteral("txtApportionment"), 25);
    for (QLineEdit* box : {txtNumberOfPartners, txtApportionment}) {
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(forms::twipsToPixels(1500));
        InstallKeyFilter(box, FilterCountKey);
        SelectAllOnFocus(box);
    }
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Number of Partners")), r, 0);
    g->addWidget(txtNumberOfPartners, r++, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Basis of Apportionment")), r, 0);
    g->addWidget(txtApportionment, r++, 1);
    OnLostFocus(txtNumberOfPartners, [this] { txtNumberOfPartners_LostFocus(); });
    OnLostFocus(txtApportionment, [this] { txtApportionment_LostFocus(); });

    auto* frame = new QGroupBox(page);
    auto* fh = new QHBoxLayout(frame);
    for (int i = 0; i < 2; ++i) {
        chkPRC[i] = new QCheckBox(i == 0 ? QStringLiteral("1 = Yes") : QStringLiteral("2 = No"), frame);
        chkPRC[i]->setObjectName(QStringLiteral("chkPRC(%1)").arg(i));
        fh->addWidget(chkPRC[i]);
        connect(chkPRC[i], &QCheckBox::clicked, this, [this, i] { chkPRC_Click(i); });
    }
    fh->addStretch(1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Public Ruling Complied")), r, 0);
    g->addWidget(frame, r++, 1);

    txtEmployerNo = textBox(page, QStringLiteral("txtEmployerNo"), 20);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Employer's No")), r, 0);
    g->addWidget(tpui::InRow(page, {tpui::NewLabel(page, kEmployerPrefix, true), txtEmployerNo}), r++, 1);

    dtpBasisPeriodFr = emptyDatePicker(page, QStringLiteral("dtpBasisPeriodFr"));
    dtpBasisPeriodTo = emptyDatePicker(page, QStringLiteral("dtpBasisPeriodTo"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Basis Period")), r, 0);
    g->addWidget(tpui::InRow(page, {dtpBasisPeriodFr, tpui::NewLabel(page, QStringLiteral("To")), dtpBasisPeriodTo}),
                 r++, 1);
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    return page;
}

PartnershipProfileWindow::AddressBlock PartnershipProfileWindow::buildAddress(QWidget* page, const QString& label,
                                                                              const QString& base,
                                                                              const QString& stateName,
                                                                              const QString& toolbarName,
                                                                              const std::vector<QCheckBox*>& copyBoxes)
{
    auto* g = new QGridLayout(page);
    AddressBlock a;
    a.line1 = textBox(page, base + QStringLiteral("1"), 40);
    a.line2 = textBox(page, base + QStringLiteral("2"), 40);
    a.line3 = textBox(page, base + QStringLiteral("3"), 40);
    a.postcode = textBox(page, base + QStringLiteral("Post"), 10);
    a.city = textBox(page, base + QStringLiteral("City"), 30);
    a.state = new DropDownCombo(page);
    a.state->setObjectName(stateName);
    a.state->setEditable(true);
    a.state->setMinimumWidth(forms::twipsToPixels(2500));
    a.toolbar = new tpui::LookupBar(page, toolbarName);
    int r = 0;
    g->addWidget(tpui::NewLabel(page, label), r, 0);
    g->addWidget(a.line1, r++, 1);
    g->addWidget(a.line2, r++, 1);
    g->addWidget(a.line3, r++, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Postal Code")), r, 0);
    g->addWidget(a.postcode, r++, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("City")), r, 0);
    g->addWidget(a.city, r++, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("State")), r, 0);
    g->addWidget(tpui::InRow(page, {a.state, a.toolbar}), r++, 1);
    for (QCheckBox* box : copyBoxes) {
        box->setParent(page);
        g->addWidget(box, r++, 1);
    }
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);

    DropDownCombo* state = a.state;
    state->onDropDown = [state] { forms::Reported([&] { FillStateCombo(state); }); };
    OnLostFocus(state, [state] { forms::Reported([&] { ValidateStateCombo(state); }); });
    return a;
}

QWidget* PartnershipProfileWindow::buildAddresses()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    SSTab2 = forms::namedChild<QTabWidget>(page, QStringLiteral("SSTab2"));
    v->addWidget(SSTab2);
    auto box = [this](const QString& name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        return c;
    };
    chkSameAddress = box(QStringLiteral("chkSameAddress"), QStringLiteral("Same as Registered Address"));
    chkSameAddress2[0] = box(QStringLiteral("chkSameAddress2(0)"), QStringLiteral("Same as Registered Address"));
    chkSameAddress2[1] = box(QStringLiteral("chkSameAddress2(1)"), QStringLiteral("Same as Main Business Address"));
    chkSameAddress3 = box(QStringLiteral("chkSameAddress3"), QStringLiteral("Same as Correspondence Address"));

    struct Tab {
        const char* caption;
        const char* label;
        const char* base;
        const char* state;
        const char* toolbar;
        AddressBlock* block;
        std::vector<QCheckBox*> copies;
    };
    const Tab tabs[] = {
        {"Registered Address", "Registered Address", "txtResAdd", "cboResAddState", "Toolbar7", &res, {}},
        {"Main Business Address", "Business Address", "txtBsAdd", "cboBsAddState", "Toolbar9", &bs, {chkSameAddress}},
        {"Correspondence Address",
         "Correspondence Address",
         "txtCorrAdd",
         "cboCorrAddState",
         "Toolbar8",
         &corr,
         {chkSameAddress2[0], chkSameAddress2[1]}},
        {"Address Where Account Are Kept",
         "Accounts Address",
         "txtAccAdd",
         "cboAccAddState",
         "Toolbar1",
         &acc,
         {chkSameAddress3}},
    };
    for (const Tab& t : tabs) {
        auto* tab = new QWidget(SSTab2);
        *t.block = buildAddress(tab, QString::fromLatin1(t.label), QString::fromLatin1(t.base),
                                QString::fromLatin1(t.state), QString::fromLatin1(t.toolbar), t.copies);
        AddressBlock* block = t.block;
        block->toolbar->onButton = [this, block](const QString& key) { Toolbar_ButtonClick(*block, key); };
        SSTab2->addTab(tab, QString::fromLatin1(t.caption));
    }
    connect(chkSameAddress, &QCheckBox::clicked, this, [this] { chkSameAddress_Click(); });
    connect(chkSameAddress2[0], &QCheckBox::clicked, this, [this] { chkSameAddress2_Click(0); });
    connect(chkSameAddress2[1], &QCheckBox::clicked, this, [this] { chkSameAddress2_Click(1); });
    connect(chkSameAddress3, &QCheckBox::clicked, this, [this] { chkSameAddress3_Click(); });
    return page;
}

// The Add, Edit and Delete buttons under a list (named with the list's number), each with what
// it does; a double click on the list edits its row.
void PartnershipProfileWindow::addListButtons(QWidget* page, QVBoxLayout* v, QTreeWidget* list, int n, ListButton add,
                                              ListButton edit, ListButton remove)
{
    const std::pair<ListButton*, const char*> buttons[] = {{&add, "Add"}, {&edit, "Edit"}, {&remove, "Delete"}};
    for (const auto& [button, caption] : buttons)
        *button->button = tpui::NewButton(page, QStringLiteral("cmd%1%2").arg(QLatin1String(caption)).arg(n),
                                          QStringLiteral("&") + QLatin1String(caption));
    v->addWidget(tpui::InRow(page, {*add.button, *edit.button, *remove.button}));
    for (const auto& [button, caption] : buttons)
        connect(*button->button, &QPushButton::clicked, this, button->click);
    OnDoubleClick(list, [this, click = edit.click] { (this->*click)(); });
}

QWidget* PartnershipProfileWindow::buildSources()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    lstViewSource =
        tpui::NewList(page, QStringLiteral("lstViewSource"),
                      {QStringLiteral("No"), QStringLiteral("YA"), QString(), QStringLiteral("Reference No"),
                       QStringLiteral("Source No"), QStringLiteral("Business Code"), QStringLiteral("Business Type"),
                       QStringLiteral("Company Reg No"), QStringLiteral("Company Name")},
                      {800, 1000, 300, 1440, 1000, 1440, 2000, 1440, 2000});
    align(lstViewSource, kSourceAlignment);
    v->addWidget(lstViewSource, 1);
    addListButtons(page, v, lstViewSource, 1, {&cmdAdd1, &PartnershipProfileWindow::cmdAdd1_Click},
                   {&cmdEdit1, &PartnershipProfileWindow::cmdEdit1_Click},
                   {&cmdDelete1, &PartnershipProfileWindow::cmdDelete1_Click});
    return page;
}

QWidget* PartnershipProfileWindow::buildPartners()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    lstViewPartner = tpui::NewList(
        page, QStringLiteral("lstViewPartner"),
        {QStringLiteral("No"), QStringLiteral("Name"), QStringLiteral("Country of Residence"),
         QStringLiteral("Identity"), QString(), QStringLiteral("Reference No"), QStringLiteral("Date of Appointment"),
         QStringLiteral("Date of Cessation"), QStringLiteral("Share"), QStringLiteral("Partner's Benefits 1"),
         QStringLiteral("Partner's Benefits 2"), QStringLiteral("Partner's Benefits 3"),
         QStringLiteral("Original Apportionment"), QStringLiteral("Amended Apportionment"),
         QStringLiteral("Amendment No")},
        {800, 1440, 1000, 1440, 500, 1440, 1440, 1440, 1440, 1000, 1000, 1000, 1000, 1000, 1000});
    align(lstViewPartner, kPartnerAlignment);
    lstViewPartner->installEventFilter(this);
    v->addWidget(lstViewPartner, 1);
    addListButtons(page, v, lstViewPartner, 2, {&cmdAdd2, &PartnershipProfileWindow::cmdAdd2_Click},
                   {&cmdEdit2, &PartnershipProfileWindow::cmdEdit2_Click},
                   {&cmdDelete2, &PartnershipProfileWindow::cmdDelete2_Click});

    auto* g = new QGridLayout;
    int r = 0;
    txtPrecedentPartner = textBox(page, QStringLiteral("txtPrecedentPartner"));
    if (mode_ == Mode::Edit)
        tpui::Lock(txtPrecedentPartner);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Name of Precedent Partner")), r, 0);
    g->addWidget(
        tpui::InRow(page, {txtPrecedentPartner,
                           tpui::NewLabel(page, QStringLiteral("Please select and press \"Enter\" for Precedent "
                                                               "Partner"))}),
        r++, 1);
    for (int i = 0; i < 2; ++i) {
        txtTel[i] = textBox(page, QStringLiteral("txtTel(%1)").arg(i), i == 0 ? 3 : 10);
        txtMobile[i] = textBox(page, QStringLiteral("txtMobile(%1)").arg(i), i == 0 ? 3 : 10);
    }
    txtTel[0]->setMaximumWidth(forms::twipsToPixels(600));
    txtMobile[0]->setMaximumWidth(forms::twipsToPixels(600));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Tel No")), r, 0);
    g->addWidget(tpui::InRow(page, {txtTel[0], tpui::NewLabel(page, QStringLiteral("-")), txtTel[1]}), r++, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Mobile No")), r, 0);
    g->addWidget(tpui::InRow(page, {txtMobile[0], tpui::NewLabel(page, QStringLiteral("-")), txtMobile[1]}), r++, 1);
    txtEMail = textBox(page, QStringLiteral("txtEMail"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("E-mail")), r, 0);
    g->addWidget(txtEMail, r++, 1);
    txtBWA = textBox(page, QStringLiteral("txtBWA"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Blog/ Web Address")), r, 0);
    g->addWidget(txtBWA, r++, 1);
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    return page;
}

// ---- the record ----

taxpayer::Address PartnershipProfileWindow::readAddress(const AddressBlock& a) const
{
    taxpayer::Address out;
    out.line1 = a.line1->text();
    out.line2 = a.line2->text();
    out.line3 = a.line3->text();
    out.postcode = a.postcode->text();
    out.city = a.city->text();
    out.state = a.state->currentText();
    return out;
}

void PartnershipProfileWindow::showAddress(const AddressBlock& a, const taxpayer::Address& value)
{
    a.line1->setText(value.line1);
    a.line2->setText(value.line2);
    a.line3->setText(value.line3);
    a.postcode->setText(value.postcode);
    a.city->setText(value.city);
    // The stored state is shown whether or not the state list holds it.
    a.state->setEditText(value.state);
}

PartnershipRecord PartnershipProfileWindow::readRecord() const
{
    PartnershipRecord r;
    Profile& f = r.profile;
    f.name = txtName->text();
    f.refNo = txtRefNo->text();
    f.fileNo = txtFileNo->text();
    f.registerNo = txtRegistration->text();
    f.noPartners = txtNumberOfPartners->text();
    f.apportionment = txtApportionment->text();
    f.compliance = ComplianceCode(chkPRC[0]->isChecked(), chkPRC[1]->isChecked());
    f.employerNo = txtEmployerNo->text();
    f.prePartner = txtPrecedentPartner->text();
    f.tel1 = txtTel[0]->text();
    f.tel2 = txtTel[1]->text();
    f.mobile1 = txtMobile[0]->text();
    f.mobile2 = txtMobile[1]->text();
    f.email = txtEMail->text();
    f.bwa = txtBWA->text();
    f.basisFrom = dateOrNone(dtpBasisPeriodFr);
    f.basisTo = dateOrNone(dtpBasisPeriodTo);
    f.registered = readAddress(res);
    f.business = readAddress(bs);
    f.correspondence = readAddress(corr);
    f.accounts = readAddress(acc);
    r.sources = sourceRows();
    r.partners = partnerRows();
    return r;
}

void PartnershipProfileWindow::showRecord(const PartnershipRecord& r)
{
    const Profile& f = r.profile;
    txtName->setText(f.name);
    txtRefNo->setText(f.refNo);
    txtFileNo->setText(f.fileNo);
    txtRegistration->setText(f.registerNo);
    txtNumberOfPartners->setText(f.noPartners);
    txtApportionment->setText(f.apportionment);
    chkPRC[0]->setChecked(f.compliance == QLatin1String("0"));
    chkPRC[1]->setChecked(f.compliance == QLatin1String("1"));
    txtEmployerNo->setText(f.employerNo);
    txtPrecedentPartner->setText(f.prePartner);
    txtTel[0]->setText(f.tel1);
    txtTel[1]->setText(f.tel2);
    txtMobile[0]->setText(f.mobile1);
    txtMobile[1]->setText(f.mobile2);
    txtEMail->setText(f.email);
    txtBWA->setText(f.bwa);
    showDateOrNone(dtpBasisPeriodFr, f.basisFrom);
    showDateOrNone(dtpBasisPeriodTo, f.basisTo);
    showAddress(res, f.registered);
    showAddress(bs, f.business);
    showAddress(corr, f.correspondence);
    showAddress(acc, f.accounts);
    setSourceRows(r.sources);
    setPartnerRows(r.partners);
}

std::vector<SourceRow> PartnershipProfileWindow::sourceRows() const
{
    return tpui::Rows<SourceRow>(lstViewSource);
}

void PartnershipProfileWindow::setSourceRows(const std::vector<SourceRow>& rows)
{
    tpui::SetRows(lstViewSource, rows);
    align(lstViewSource, kSourceAlignment);
}

std::vector<PartnerRow> PartnershipProfileWindow::partnerRows() const
{
    return tpui::Rows<PartnerRow>(lstViewPartner);
}

void PartnershipProfileWindow::setPartnerRows(const std::vector<PartnerRow>& rows)
{
    tpui::SetRows(lstViewPartner, rows);
    align(lstViewPartner, kPartnerAlignment);
}

int PartnershipProfileWindow::selectedSource() const
{
    const int i = tpui::SelectedIndex(lstViewSource);
    return i >= 0 ? i : (lstViewSource->topLevelItemCount() > 0 ? 0 : -1);
}

QString PartnershipProfileWindow::apportionmentText() const
{
    return txtApportionment->text();
}

int PartnershipProfileWindow::selectedPartner() const
{
    const int i = tpui::SelectedIndex(lstViewPartner);
    return i >= 0 ? i : (lstViewPartner->topLevelItemCount() > 0 ? 0 : -1);
}

void PartnershipProfileWindow::ResetProfileFields()
{
    PartnershipRecord fresh;
    // A new partnership's basis period is entered, never taken as today's date.
    fresh.profile.basisFrom = QDate();
    fresh.profile.basisTo = QDate();
    showRecord(fresh);
    for (QCheckBox* c : {chkSameAddress, chkSameAddress2[0], chkSameAddress2[1], chkSameAddress3})
        c->setChecked(false);
}

// ---- field rules ----

void PartnershipProfileWindow::chkPRC_Click(int index)
{
    if (chkPRC[index]->isChecked())
        chkPRC[1 - index]->setChecked(false);
}

void PartnershipProfileWindow::chkSameAddress_Click()
{
    showAddress(bs, readAddress(res));
}

void PartnershipProfileWindow::chkSameAddress2_Click(int index)
{
    showAddress(corr, readAddress(index == 0 ? res : bs));
    // The correspondence address is the one the ticked box names.
    if (chkSameAddress2[index]->isChecked())
        chkSameAddress2[1 - index]->setChecked(false);
}

void PartnershipProfileWindow::chkSameAddress3_Click()
{
    showAddress(acc, readAddress(corr));
}

void PartnershipProfileWindow::Toolbar_ButtonClick(const AddressBlock& block, const QString& key)
{
    if (!forms::Reported([&] { tpui::ClearUnlessListed(block.state, taxpayer::LookupList::State); }))
        return;
    if (key == QLatin1String("New")) {
        codetable::ShowEntry<frmStateAdd>(this);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = block.state;
        FindState();
    }
}

void PartnershipProfileWindow::txtNumberOfPartners_LostFocus()
{
    KeepNumberOr(txtNumberOfPartners, QStringLiteral("Invalid number of partners value !"), QStringLiteral("1"));
}

void PartnershipProfileWindow::txtApportionment_LostFocus()
{
    // The default basis, also in the edit window: a basis of 0 would give every partner a
    // share of nothing.
    KeepNumberOr(txtApportionment, QStringLiteral("Invalid basis of apportionment value !"), QStringLiteral("100"));
}

// ---- the lists ----

void PartnershipProfileWindow::cmdAdd1_Click()
{
    // The dialog starts from this partnership's number, registration number and name.
    if (auto* dialog = frmPartnershipInfoPSourceAdd::Open(this)) {
        dialog->txtRefNo->setText(txtRefNo->text());
        dialog->txtRegNo->setText(txtRegistration->text());
        dialog->txtCompanyName->setText(txtName->text());
    }
}

void PartnershipProfileWindow::cmdEdit1_Click()
{
    if (lstViewSource->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    frmPartnershipInfoPSourceEdit::Open(this);
}

void PartnershipProfileWindow::deleteRow(QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    if (msgbox::Show(questions::DeleteQuestion()) != msgbox::vbYes)
        return;
    if (list == lstViewSource) {
        std::vector<SourceRow> rows = sourceRows();
        taxpayer::RemoveSourceRow(rows, selectedSource());
        setSourceRows(rows);
    } else {
        std::vector<PartnerRow> rows = partnerRows();
        taxpayer::RemoveSourceRow(rows, selectedPartner());
        setPartnerRows(rows);
    }
}

void PartnershipProfileWindow::cmdDelete1_Click()
{
    deleteRow(lstViewSource);
}

void PartnershipProfileWindow::cmdAdd2_Click()
{
    frmPartnershipInfoPartnersAdd::Open(this, frmPartnershipInfoPartnersAdd::Mode::Add);
}

void PartnershipProfileWindow::cmdEdit2_Click()
{
    if (lstViewPartner->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    frmPartnershipInfoPartnersAdd::Open(this, frmPartnershipInfoPartnersAdd::Mode::Edit);
}

void PartnershipProfileWindow::cmdDelete2_Click()
{
    deleteRow(lstViewPartner);
}

void PartnershipProfileWindow::lstViewPartner_Enter()
{
    const int i = selectedPartner();
    if (i < 0)
        return;
    txtPrecedentPartner->setText(lstViewPartner->topLevelItem(i)->text(1));
}

// ---- the checks of the saves ----

void PartnershipProfileWindow::refuse(const taxpayer::Refusal& r)
{
    tpui::ShowRefusal(this, r, SSTab1, SSTab2);
}

bool PartnershipProfileWindow::CheckPartnerCount()
{
    const int listed = lstViewPartner->topLevelItemCount();
    switch (partnership::CheckPartnerCount(txtNumberOfPartners->text(), listed)) {
        case PartnerCount::Fits:
            return true;
        case PartnerCount::TooMany:
            msgbox::MsgBox(partnership::TooManyPartnersMessage(txtNumberOfPartners->text(), listed),
                           msgbox::vbExclamation);
            txtNumberOfPartners->setText(QString::number(listed));
            break;
        case PartnerCount::NotANumber:
            msgbox::MsgBox(QStringLiteral("Invalid number of partners value !"), msgbox::vbCritical);
            break;
    }
    SSTab1->setCurrentIndex(0);
    txtNumberOfPartners->setFocus();
    return false;
}

std::optional<store::Refusal> PartnershipProfileWindow::partnersOfNoYear()
{
    // A partner appointed after the last year of the sources (a date of appointment left at the
    // day he was entered, say) would share none of their income: kept only once the clerk agrees.
    const std::optional<msgbox::Box> question = PartnersAfterLastYearQuestion(readRecord());
    if (!question || msgbox::Show(*question) == msgbox::vbYes)
        return std::nullopt;
    SSTab1->setCurrentIndex(3);
    lstViewPartner->setFocus();
    return store::Refusal{};
}

bool PartnershipProfileWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstViewPartner && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
            lstViewPartner_Enter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the add window ----

frmPartnershipInformationAdd::frmPartnershipInformationAdd() : PartnershipProfileWindow(Mode::Add) {}

frmPartnershipInformationAdd* frmPartnershipInformationAdd::Open(QWidget* opener, Added added)
{
    return forms::OpenEntryForm<frmPartnershipInformationAdd>(
        [&](frmPartnershipInformationAdd* w) { w->Form_Load(opener, std::move(added)); });
}

void frmPartnershipInformationAdd::Form_Load(QWidget* opener, Added added)
{
    opener_ = opener;
    added_ = std::move(added);
    forms::disableCallerWhileOpen(this, opener);
    ResetProfileFields();
    SSTab1->setCurrentIndex(0);
    SSTab2->setCurrentIndex(0);
    SnapshotFormValues(this);
}

std::optional<store::Refusal> frmPartnershipInformationAdd::checkEntries()
{
    const Profile profile = readRecord().profile;
    if (auto r = CheckNewPartnership(profile))
        return r;
    // The basis period prints on the partners' CP30: it is entered, never taken as today.
    for (const auto& [date, box] : {std::pair{profile.basisFrom, "dtpBasisPeriodFr"},
                                    std::pair{profile.basisTo, "dtpBasisPeriodTo"}})
        if (!date.isValid()) {
            return store::Refusal{.message = QStringLiteral("Basis Period expected !"),
                                  .style = msgbox::vbExclamation,
                                  .control = QLatin1String(box),
                                  .tab = 0};
        }
    // The count says its refusal itself.
    if (!CheckPartnerCount())
        return store::Refusal{};
    return partnersOfNoYear();
}

store::Answer frmPartnershipInformationAdd::store()
{
    const PartnershipRecord record = readRecord();
    storedRefNo_ = record.profile.refNo.trimmed();
    return InsertPartnership(gConnP, record);
}

void frmPartnershipInformationAdd::afterStored()
{
    if (added_)
        added_(storedRefNo_);
}

void frmPartnershipInformationAdd::readyForNext()
{
    ResetProfileFields();
    SSTab1->setCurrentIndex(0);
    SSTab2->setCurrentIndex(0);
}

// ---- the edit window ----

frmPartnershipInformationEdit::frmPartnershipInformationEdit() : PartnershipProfileWindow(Mode::Edit) {}

frmPartnershipInformationEdit* frmPartnershipInformationEdit::Open(QWidget* opener, qint64 key)
{
    return forms::OpenEntryForm<frmPartnershipInformationEdit>(
        [&](frmPartnershipInformationEdit* w) { return w->Form_Load(opener, key); });
}

bool frmPartnershipInformationEdit::Form_Load(QWidget* opener, qint64 key)
{
    opener_ = opener;
    key_ = key;
    forms::disableCallerWhileOpen(this, opener);
    ResetProfileFields();
    LoadedPartnership loaded;
    if (!forms::Reported([&] {
            version_ = PartnershipVersion(gConnP, key);
            loaded = LoadPartnership(gConnP, key);
        }))
        return false;
    if (!loaded.profileFound) {
        // Deleted on another workstation since the list was filled.
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, msgbox::kCaution);
        return false;
    }
    showRecord(loaded.record);
    SSTab1->setCurrentIndex(0);
    SSTab2->setCurrentIndex(0);
    SnapshotFormValues(this);
    return true;
}

std::optional<store::Refusal> frmPartnershipInformationEdit::checkEntries()
{
    // The count says its refusal itself.
    if (!CheckPartnerCount())
        return store::Refusal{};
    return partnersOfNoYear();
}

store::Answer frmPartnershipInformationEdit::store()
{
    PartnershipRecord record = readRecord();
    record.key = key_;
    // A change of the partners' shares reaches the year the clerk makes it for and the later
    // years he applies it to; every other stored year keeps the shares it was divided at.
    bool changed = false;
    QStringList stored;
    db::RecordVersion now;
    if (!forms::Reported([&] {
            changed = SharesChanged(gConnP, record);
            if (changed) {
                stored = YearsAfter(gConnP, record.profile.refNo, QStringLiteral("0"));
                now = PartnershipVersion(gConnP, key_);
            }
        }))
        return store::Answer::refused(store::Refusal{});
    if (!changed || stored.isEmpty())
        return UpdatePartnership(gConnP, record, &version_);
    // Changed or deleted on another workstation since the window read it: refused before any
    // question about shares, which would be put of figures that are no longer stored.
    if (version_.isRead() && now != version_)
        return store::Answer::changed(db::RecordChanged(!now.exists()));
    // The years kept are offered in a list, the year after the last of them first; another year
    // may be typed.
    const QString next = QString::number(stored.last().toInt() + 1);
    const std::optional<QString> typed = msgbox::ChooseOrCancel(
        QStringLiteral("The partners' shares have changed. For which Year of Assessment are the new shares?\r"
                       "Years divided before it keep the shares they were divided at."),
        QStringLiteral("Partners' Shares"), stored + QStringList{next}, next);
    if (!typed)
        return store::Answer::refused(store::Refusal{});
    const QString ya = typed->trimmed();
    bool number = false;
    ya.toInt(&number);
    if (!number || ya.size() != 4) {
        msgbox::MsgBox(QStringLiteral("Year of Assessment expected !"), msgbox::vbExclamation, msgbox::kCaution);
        return store::Answer::refused(store::Refusal{});
    }
    // A year divided and linked already is divided again only once the clerk has been told at
    // which shares and whose computations follow; so is each later year he applies them to.
    const auto dividedAgain = [&](const QString& year) {
        QString text;
        forms::Reported([&] { text = DividedAgainText(gConnMain, gConnP, record, year); });
        return text;
    };
    if (const QString again = dividedAgain(ya); !again.isEmpty() &&
        msgbox::MsgBox(again + QStringLiteral("\r\rDivide Y/A %1 again at the new shares?").arg(ya),
                       msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2,
                       QStringLiteral("Partners' Shares")) != msgbox::vbYes)
        return store::Answer::refused(store::Refusal{});
    QStringList later;
    for (const QString& year : stored) {
        if (year.toInt() <= ya.toInt())
            continue;
        const QString again = dividedAgain(year);
        if (msgbox::MsgBox(QStringLiteral("Apply the new shares to Y/A %1 as well? Its partners' CP30 figures are "
                                          "worked out again at them.")
                                   .arg(year) +
                               (again.isEmpty() ? QString() : QStringLiteral("\r\r") + again),
                           msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2) == msgbox::vbYes)
            later << year;
    }
    QStringList rebuilt;
    const store::Answer answer = UpdatePartnershipWithShares(gConnP, record, &version_, ya, later, &rebuilt);
    if (answer.isStored() && !rebuilt.isEmpty())
        msgbox::MsgBox(QStringLiteral("The partners' CP30 figures of Y/A %1 were worked out again at the new shares; "
                                      "the computations linked from them follow when each partner is linked again.")
                           .arg(rebuilt.join(QStringLiteral(", "))),
                       msgbox::vbInformation);
    return answer;
}

void frmPartnershipInformationEdit::reloadStored()
{
    // The stored partnership in place of the entry; the window stays open on it.
    Form_Load(opener_, key_);
}
