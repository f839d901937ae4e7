#include "partnership/windows/frmPartnershipInfoPartnersAdd.h"

#include "income/common/taxpayer_identity.h"
#include "partnership/register/partnership_lists.h"
#include "partnership/windows/EntryHelpers.h"
#include "partnership/windows/ProfileFields.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace partnership;

frmPartnershipInfoPartnersAdd::frmPartnershipInfoPartnersAdd() : forms::LineDialog(false)
{
    setObjectName(QStringLiteral("frmPartnershipInfoPartnersAdd"));
    setWindowTitle(QStringLiteral("Partnership Information - Partner's Particulars - Add"));
    setWindowFlag(Qt::Dialog);
    auto* g = new QGridLayout(this);
    int r = 0;
    buildPartnerRows(g, r);
    buildShareRows(g, r);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, r++, 1, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    connectEntryRules();
}

// The caption of the grid's row `r`.
void frmPartnershipInfoPartnersAdd::rowCaption(QGridLayout* g, int r, const char* caption)
{
    g->addWidget(tpui::NewLabel(this, QString::fromLatin1(caption)), r, 0);
}

// Who the partner is: name, country, identity, tax reference and dates in the partnership.
void frmPartnershipInfoPartnersAdd::buildPartnerRows(QGridLayout* g, int& r)
{
    const auto label = [&](const char* caption) { rowCaption(g, r, caption); };
    txtName = tpui::NewBox(this, QStringLiteral("txtName"), 255);
    label("Partner's Name");
    g->addWidget(txtName, r++, 1);

    txtCountry = tpui::NewBox(this, QStringLiteral("txtCountry"));
    tpui::Lock(txtCountry);
    txtCountry->setMaximumWidth(forms::twipsToPixels(700));
    cboCountry = forms::namedChild<QComboBox>(this, QStringLiteral("cboCountry"));
    cboCountry->setEditable(true);
    cboCountry->setMinimumWidth(forms::twipsToPixels(3000));
    label("Country of Residence");
    g->addWidget(tpui::InRow(this, {txtCountry, cboCountry}), r++, 1);

    txtIdentity = tpui::NewBox(this, QStringLiteral("txtIdentity"), 255);
    label("Identity Card no / Passport No / Company Registration No");
    g->addWidget(txtIdentity, r++, 1);

    cboPrefix = forms::namedChild<QComboBox>(this, QStringLiteral("cboPrefix"));
    cboPrefix->setEditable(true);
    cboPrefix->setMaximumWidth(forms::twipsToPixels(900));
    txtRefNo = tpui::NewBox(this, QStringLiteral("txtRefNo"), 20);
    Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"), false);
    label("Tax Reference No");
    g->addWidget(tpui::InRow(this, {cboPrefix, txtRefNo, Toolbar1}), r++, 1);
    chosen_ = forms::namedChild<QLineEdit>(this, QStringLiteral("txtChosenTaxpayer"));
    chosen_->hide();
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    connect(chosen_, &QLineEdit::textChanged, this, [this](const QString& refNo) { partnerChosen(refNo); });

    dtpAppointment = new tpui::DatePicker(this, QStringLiteral("dtpAppointment"), QStringLiteral("dd MMM yyyy"));
    label("Date of Appointment in Partnership");
    g->addWidget(dtpAppointment, r++, 1, Qt::AlignLeft);
    dtpCessation = new tpui::DatePicker(this, QStringLiteral("dtpCessation"), QStringLiteral("dd MMM yyyy"));
    label("Date of Cessation from Partnership");
    g->addWidget(dtpCessation, r++, 1, Qt::AlignLeft);
}

// His share, his benefits, the apportionment and its amendment.
void frmPartnershipInfoPartnersAdd::buildShareRows(QGridLayout* g, int& r)
{
    const auto label = [&](const char* caption) { rowCaption(g, r, caption); };
    txtShare = tpui::NewBox(this, QStringLiteral("txtShare"), 25);
    txtApportionment = tpui::NewBox(this, QStringLiteral("txtApportionment"), 25);
    tpui::Lock(txtApportionment);
    for (QLineEdit* b : {txtShare, txtApportionment}) {
        b->setAlignment(Qt::AlignRight);
        b->setMaximumWidth(forms::twipsToPixels(1500));
    }
    label("Share");
    g->addWidget(txtShare, r++, 1);
    label("Basis of Apportionment");
    g->addWidget(txtApportionment, r++, 1);

    {
        auto* frame = new QWidget(this);
        auto* fv = new QVBoxLayout(frame);
        fv->setContentsMargins(0, 0, 0, 0);
        // "&&" shows an ampersand: a single one would mark the key of a mnemonic.
        const char* captions[] = {"1. Saraan, Gaji, Elaun-elaun termasuk Bonus && Komisen", "2. Faedah",
                                  "3. Other Benefits"};
        for (int i = 0; i < 3; ++i) {
            chkPartnerBenefit[i] = new QCheckBox(QString::fromUtf8(captions[i]), frame);
            chkPartnerBenefit[i]->setObjectName(QStringLiteral("chkPartnerBenefit(%1)").arg(i));
            fv->addWidget(chkPartnerBenefit[i]);
        }
        label("Partner's Benefits");
        g->addWidget(frame, r++, 1);
    }
    {
        auto* frame = new QWidget(this);
        auto* fh = new QHBoxLayout(frame);
        fh->setContentsMargins(0, 0, 0, 0);
        const char* captions[] = {"Original Apportionment", "Amended Apportionment"};
        for (int i = 0; i < 2; ++i) {
            chkApportionment[i] = new QCheckBox(QString::fromLatin1(captions[i]), frame);
            chkApportionment[i]->setObjectName(QStringLiteral("chkApportionment(%1)").arg(i));
            fh->addWidget(chkApportionment[i]);
        }
        fh->addStretch(1);
        label("Appotionment");
        g->addWidget(frame, r++, 1);
    }
    txtAmendNo = tpui::NewBox(this, QStringLiteral("txtAmendNo"), 25);
    txtAmendNo->setAlignment(Qt::AlignRight);
    txtAmendNo->setMaximumWidth(forms::twipsToPixels(1500));
    label("Amendment No");
    g->addWidget(txtAmendNo, r++, 1);
}

// What each box lets the user type, and what leaving it does.
void frmPartnershipInfoPartnersAdd::connectEntryRules()
{
    for (QLineEdit* b : {txtName, txtIdentity, txtRefNo, txtShare, txtAmendNo})
        SelectAllOnFocus(b);
    InstallKeyFilter(txtName, FilterTextKey);
    InstallKeyFilter(txtIdentity, FilterTextKey);
    InstallKeyFilter(txtRefNo, FilterRefNoKey);
    InstallKeyFilter(txtShare, FilterCountKey);
    InstallKeyFilter(txtAmendNo, FilterCountKey);
    OnLostFocus(txtShare, [this] { txtShare_LostFocus(); });
    OnLostFocus(txtAmendNo, [this] { txtAmendNo_LostFocus(); });
    OnLostFocus(cboPrefix, [this] { cboPrefix->setEditText(cboPrefix->currentText().toUpper()); });
    OnLostFocus(cboCountry, [this] { cboCountry_Click(); });
    connect(cboCountry, &QComboBox::activated, this, [this] { cboCountry_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

frmPartnershipInfoPartnersAdd* frmPartnershipInfoPartnersAdd::Open(QWidget* opener, Mode mode)
{
    return forms::OpenEntryForm<frmPartnershipInfoPartnersAdd>(
        [&](frmPartnershipInfoPartnersAdd* w) { return w->Form_Load(opener, mode); });
}

bool frmPartnershipInfoPartnersAdd::Form_Load(QWidget* opener, Mode mode)
{
    opener_ = opener;
    mode_ = mode;
    edit_ = mode == Mode::Edit;
    setWindowTitle(edit_ ? QStringLiteral("Partnership Information - Partner's Particulars - Edit")
                         : QStringLiteral("Partnership Information - Partner's Particulars - Add"));
    forms::disableCallerWhileOpen(this, opener);
    cboPrefix->clear();
    cboPrefix->addItems({QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("OG"), QStringLiteral("SG"),
                         QStringLiteral("TA"), QStringLiteral("TC"), QStringLiteral("TP"), QStringLiteral("F"),
                         QStringLiteral("J"), QStringLiteral("CS")});
    forms::Reported([&] { FillCountryCombo(cboCountry); });
    ClearPartnerFields();
    if (mode == Mode::Edit) {
        row_ = opener_ ? opener_->selectedPartner() : -1;
        if (row_ < 0)
            return false;
        loadRow(row_);
    }
    txtApportionment->setText(opener_ ? opener_->apportionmentText() : QString());
    SnapshotFormValues(this);
    return true;
}

void frmPartnershipInfoPartnersAdd::ClearPartnerFields()
{
    txtName->clear();
    txtIdentity->clear();
    cboPrefix->setCurrentIndex(-1);
    cboPrefix->setEditText(QString());
    txtRefNo->clear();
    dtpAppointment->setDate(QDate::currentDate());
    dtpCessation->clearToToday();
    txtShare->setText(QStringLiteral("0"));
    for (QCheckBox* c : chkPartnerBenefit)
        c->setChecked(false);
    txtAmendNo->setText(QStringLiteral("0"));
    cboCountry->setEditText(QStringLiteral("Malaysia"));
    cboCountry_Click();
}

void frmPartnershipInfoPartnersAdd::loadRow(int index)
{
    const std::vector<PartnerRow> rows = opener_->partnerRows();
    const PartnerRow& p = rows.at(static_cast<size_t>(index));
    txtName->setText(p.name);
    txtCountry->setText(p.country);
    forms::Reported([&] {
        const std::optional<QString> country = CountryName(gConnMain, p.country);
        if (country)
            cboCountry->setEditText(*country);
    });
    txtIdentity->setText(p.identity);
    cboPrefix->setEditText(p.prefix);
    txtRefNo->setText(p.refNo);
    bool ok = true;
    if (p.appointed.trimmed().isEmpty()) {
        dtpAppointment->setDate(std::nullopt);
    } else if (const auto d = taxpayer::ListDateFromText(p.appointed, &ok); ok && d) {
        dtpAppointment->setDate(d);
    }
    if (const auto d = taxpayer::ListDateFromText(p.ceased, &ok); ok && d)
        dtpCessation->setDate(d);
    if (amount::isNumeric(p.share))
        txtShare->setText(p.share);
    const QString benefits[] = {p.benefit1, p.benefit2, p.benefit3};
    for (int i = 0; i < 3; ++i)
        chkPartnerBenefit[i]->setChecked(benefits[i].trimmed() == QLatin1String("1"));
    // The partner's number identifies the row: it is not changed here.
    cboPrefix->setEnabled(false);
    tpui::Lock(txtRefNo);
    Toolbar1->setEnabled(false);
    chkApportionment[0]->setChecked(p.originalApp.trimmed() == QLatin1String("1"));
    chkApportionment[1]->setChecked(p.amendedApp.trimmed() == QLatin1String("1"));
    txtAmendNo->setText(p.amendNo);
}

void frmPartnershipInfoPartnersAdd::cboCountry_Click()
{
    if (cboCountry->currentText().isEmpty())
        return;
    std::optional<Country> found;
    if (!forms::Reported([&] { found = CountryStartingWith(gConnMain, cboCountry->currentText()); }))
        return;
    if (found) {
        cboCountry->setEditText(found->name);
        txtCountry->setText(found->code.trimmed());
        return;
    }
    msgbox::MsgBox(notfound::Message(notfound::Kind::Country, cboCountry->currentText()), msgbox::vbExclamation,
                   msgbox::kCaution);
    cboCountry->setEditText(QString());
    txtCountry->clear();
    cboCountry->setFocus();
}

void frmPartnershipInfoPartnersAdd::Toolbar1_ButtonClick(const QString& key)
{
    if (key != QLatin1String("Search") || !txtRefNo->isEnabled() || txtRefNo->isReadOnly())
        return;
    {
        const QSignalBlocker quiet(chosen_);
        chosen_->clear();
    }
    gFinderTarget = chosen_;
    FindTaxpayer(QString(), QStringLiteral("Partner's Particulars"));
}

void frmPartnershipInfoPartnersAdd::partnerChosen(const QString& refNo)
{
    if (refNo.trimmed().isEmpty())
        return;
    forms::Reported([&] {
        const std::optional<income::TaxpayerIdentity> t = income::FindTaxpayerIdentity(gConnMain, refNo);
        if (!t)
            return;
        cboPrefix->setEditText(t->prefix);
        txtRefNo->setText(refNo.trimmed());
        txtName->setText(t->name);
        txtIdentity->setText(income::DashedIc(t->icParts));
    });
    txtShare->setFocus();
}

void frmPartnershipInfoPartnersAdd::txtShare_LostFocus()
{
    KeepNumberOr(txtShare, QStringLiteral("Invalid Share value !"), QStringLiteral("0"));
}

void frmPartnershipInfoPartnersAdd::txtAmendNo_LostFocus()
{
    KeepNumberOr(txtAmendNo, QStringLiteral("Invalid Amendment No value !"), QStringLiteral("1"));
}

std::optional<store::Refusal> frmPartnershipInfoPartnersAdd::checkLine()
{
    if (!opener_)
        return std::nullopt;
    PartnerEntry e;
    e.name = txtName->text();
    e.country = txtCountry->text();
    e.identity = txtIdentity->text();
    e.prefix = cboPrefix->currentText();
    e.refNo = txtRefNo->text();
    e.appointed = dtpAppointment->date();
    e.ceased = dtpCessation->date();
    e.share = txtShare->text();
    e.benefit1 = chkPartnerBenefit[0]->isChecked();
    e.benefit2 = chkPartnerBenefit[1]->isChecked();
    e.benefit3 = chkPartnerBenefit[2]->isChecked();
    e.originalApp = chkApportionment[0]->isChecked();
    e.amendedApp = chkApportionment[1]->isChecked();
    e.amendNo = txtAmendNo->text();

    rows_ = opener_->partnerRows();
    const auto refusal = mode_ == Mode::Add ? AddPartnerRow(rows_, e, txtApportionment->text())
                                            : UpdatePartnerRow(rows_, row_, e, txtApportionment->text());
    if (!refusal)
        return std::nullopt;
    if (refusal->kind == PartnerRefusal::ShareAboveBasis)
        txtShare->setText(QStringLiteral("0"));
    else if (refusal->kind == PartnerRefusal::AlreadyListed)
        txtRefNo->clear();
    return refusal->box;
}

bool frmPartnershipInfoPartnersAdd::handBack()
{
    // The profile window that opened the dialog is gone: nothing takes the partner.
    if (!opener_)
        return false;
    opener_->setPartnerRows(rows_);
    return true;
}
