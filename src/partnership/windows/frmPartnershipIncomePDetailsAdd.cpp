/*
 * Lets the clerk enter or change one business line of a partnership's Form P, and break the
 * partner's benefits of that line down into ten amounts. The line dialog takes a copy of the
 * caller's lines, checks an entry on a second copy and gives the whole list back through a
 * callback. The benefits dialog opens over it and returns its ten texts and their total in the
 * same way, so they reach the Form P list when the line itself is saved. The reference number and
 * year decide which sources may be chosen, so the reference number comes before the source, and
 * the source before the amounts. Both dialogs disable their caller while they are open.
 */
#include "partnership/windows/frmPartnershipIncomePDetailsAdd.h"

#include "form_export/PartnershipRefNoBox.h"
#include "form_export/export_lookups.h"
#include "partnership/partnership_text.h"
#include "partnership/register/partnership_register.h"
#include "partnership/windows/EntryHelpers.h"
#include "partnership/windows/PartnershipWindows.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "session/PartnershipConnection.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace formp;

namespace {

using partnership_text::S;

// An amount box of the dialog: it may be negative, and once left it shows in whole ringgit.
AmountBox* amountBox(QWidget* parent, const QString& name, std::function<bool()> mayEnter)
{
    auto* b = new AmountBox(parent, name, {true, false});
    b->setText(S("0"));
    b->setShownDecimals(0);
    // With no condition given, entering the box simply selects its text. With one, the text is
    // selected when the condition holds; a condition that fails has already told the clerk why, so
    // nothing more is said here.
    OnGotFocus(b, [b, mayEnter] {
        if (!mayEnter || mayEnter())
            b->selectAll();
    });
    return b;
}

}  // namespace

// ---- the business-income line ----

frmPartnershipIncomePDetailsAdd::frmPartnershipIncomePDetailsAdd() : forms::LineDialog(false)
{
    setObjectName(S("frmPartnershipIncomePDetailsAdd"));
    setWindowTitle(S("Partnership Income - Add"));
    setWindowFlag(Qt::Dialog);
    auto* grid = new QGridLayout(this);
    int row = 0;
    buildSourceRows(grid, row);
    buildAmountRows(grid, row);
    grid->setColumnStretch(1, 1);
    // Both calls use the combos, toolbars and buttons that the two builders above create, so they
    // have to come after them. Moved earlier, they would work on pointers that are not set yet.
    offerListsWithHelp();
    connectEvents();
}

// The year, the kind of line, the partnership and its source.
void frmPartnershipIncomePDetailsAdd::buildSourceRows(QGridLayout* grid, int& row)
{
    txtYA = tpui::NewBox(this, S("txtYA"));
    tpui::Lock(txtYA);
    grid->addWidget(tpui::NewLabel(this, S("Year of Assessment")), row, 0);
    grid->addWidget(txtYA, row++, 1);
    auto* types = new QWidget(this);
    auto* tl = new QHBoxLayout(types);
    tl->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        optType[i] = new QRadioButton(i == 0 ? S("Business Income") : S("Other Partnership Income"), types);
        optType[i]->setObjectName(QStringLiteral("optType_%1").arg(i));
        tl->addWidget(optType[i]);
        // `clicked` comes from the user and is not sent by setChecked. Code that switches the kind
        // itself therefore has to call optType_Click as well, or the labels, the benefits box and
        // the reference number stay as they were for the other kind.
        connect(optType[i], &QRadioButton::clicked, this, [this, i] { optType_Click(i); });
    }
    optType[0]->setChecked(true);
    grid->addWidget(types, row++, 0, 1, 3);

    lblPrefix = tpui::NewLabel(this, partnership::kRefPrefix, true);
    lblPrefix->setObjectName(S("lblPrefix"));
    auto* ref = new PartnershipRefNoBox(this, lblPrefix);
    cboRefNo = ref->cboRefNo;
    Toolbar1 = ref->Toolbar1;
    grid->addWidget(tpui::NewLabel(this, S("Reference No.")), row, 0);
    grid->addWidget(ref, row++, 1, 1, 2);
    txtName = tpui::NewBox(this, S("txtName"));
    tpui::Lock(txtName);
    grid->addWidget(tpui::NewLabel(this, S("Name")), row, 0);
    grid->addWidget(txtName, row++, 1, 1, 2);
    cboSourceNo = new DropDownCombo(this);
    cboSourceNo->setObjectName(S("cboSourceNo"));
    cboSourceNo->setEditable(true);
    grid->addWidget(tpui::NewLabel(this, S("Business Source")), row, 0);
    {
        auto* src = new QWidget(this);
        auto* sl = new QHBoxLayout(src);
        sl->setContentsMargins(0, 0, 0, 0);
        cboSourceNo->setParent(src);
        Toolbar3 = new tpui::LookupBar(src, S("Toolbar3"), false);
        sl->addWidget(cboSourceNo, 1);
        sl->addWidget(Toolbar3);
        grid->addWidget(src, row++, 1);
    }
    txtSource = tpui::NewBox(this, S("txtSource"));
    tpui::Lock(txtSource);
    grid->addWidget(txtSource, row++, 1, 1, 2);
    txtPSource = tpui::NewBox(this, S("txtPSource"));
    tpui::Lock(txtPSource);
    grid->addWidget(txtPSource, row++, 1, 1, 2);
}

// The amounts of the line, each entered only once its source is chosen.
void frmPartnershipIncomePDetailsAdd::buildAmountRows(QGridLayout* grid, int& row)
{
    // The guard runs each time a box gets the focus, not while the dialog is being built, so it
    // judges the reference number and source as they stand at that moment.
    auto guard = [this] { return CheckSourceChosen(); };
    lblDivIncLoss = tpui::NewLabel(this, S("Divisible Income / Loss"));
    txtDivIncLoss = amountBox(this, S("txtDivIncLoss"), guard);
    grid->addWidget(lblDivIncLoss, row, 0);
    grid->addWidget(txtDivIncLoss, row++, 1);
    lblPartnerBenefits = tpui::NewLabel(this, S("Partner's Benefits"));
    txtPartnerBenefits = amountBox(this, S("txtPartnerBenefits"), guard);
    cmdAdd = tpui::NewButton(this, S("cmdAdd"), S("&Add"));
    grid->addWidget(lblPartnerBenefits, row, 0);
    grid->addWidget(txtPartnerBenefits, row, 1);
    grid->addWidget(cmdAdd, row++, 2);
    // Each entry holds the address of a member pointer, so the loop makes the box and sets the
    // member in one go. The order of the entries is the order of the rows on the window.
    const std::pair<QLineEdit**, std::pair<const char*, const char*>> others[] = {
        {&txtBalancingCharges, {"txtBalancingCharges", "Balancing Charges"}},
        {&txtBalCapAllowance, {"txtBalCapAllowance", "Balancing and Capital Allowance"}},
        {&txtSched7AAllowance, {"txtSched7AAllowance", "Schedule 7A Allowance"}},
        {&txtExportsAllowance, {"txtExportsAllowance", "Increase Exports Allowance for Qualifying Services"}},
    };
    for (const auto& [member, names] : others) {
        *member = amountBox(this, S(names.first), guard);
        grid->addWidget(tpui::NewLabel(this, S(names.second)), row, 0);
        grid->addWidget(*member, row++, 1);
    }
    chkPioneer = new QCheckBox(S("Pioneer Business"), this);
    chkPioneer->setObjectName(S("chkPioneer"));
    grid->addWidget(chkPioneer, row++, 1);
    cmdSave = tpui::NewButton(this, S("cmdSave"), S("&Save"));
    grid->addWidget(cmdSave, row++, 2);
}

// The two lists are filled when they drop down; an empty one tells the clerk where its entries
// come from.
void frmPartnershipIncomePDetailsAdd::offerListsWithHelp()
{
    // The list is filled anew at each drop-down, from the year and partnership held at that
    // moment. The first text gets its own arguments before the second is appended, because
    // whereSourcesAreEntered has already filled in its own.
    cboRefNo->onDropDown = [this] {
        forms::Reported([&] { FillPartnerRefNoCombo(cboRefNo, txtYA->text(), partnershipRefNo_); });
        // An empty list is no dead end: the clerk is told where its partnerships come from.
        if (cboRefNo->count() == 0 && optType[1]->isChecked())
            msgbox::MsgBox(S("No other partnership is offered: partnership D%1 has no partnership source for YA %2.\n")
                                   .arg(partnershipRefNo_.trimmed(), txtYA->text().trimmed()) +
                               whereSourcesAreEntered(),
                           msgbox::vbInformation, msgbox::kCaution);
    };
    cboSourceNo->onDropDown = [this] {
        forms::Reported(
            [&] { FillPartnerSourceNoCombo(cboSourceNo, cboRefNo->currentText(), txtYA->text(), partnershipKey_); });
        // The partnership's own business sources come from its "Partnership Source" tab too.
        if (cboSourceNo->count() == 0 && optType[0]->isChecked())
            msgbox::MsgBox(S("No business source is offered: partnership D%1 has no business source of its own for YA "
                             "%2.\nThe business sources of D%1 are entered first in \"A.1   Partnership Information\" "
                             "(Partnership Master Data): Edit D%1, tab \"Partnership Source\", Add, under its own "
                             "reference number %1, for YA %2. They are then offered in this list.")
                               .arg(partnershipRefNo_.trimmed(), txtYA->text().trimmed()),
                           msgbox::vbInformation, msgbox::kCaution);
    };
}

void frmPartnershipIncomePDetailsAdd::connectEvents()
{
    // editTextChanged fires for typing and for setEditText alike, so the name follows every change
    // of the text. `activated` fires when the user picks an entry, and only then is the text also
    // kept as the last accepted one. Typed text has to pass the check in cboRefNo_LostFocus first.
    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
    connect(cboRefNo, qOverload<int>(&QComboBox::activated), this, [this] {
        cboRefNo_Change();
        lastRefNo_ = cboRefNo->currentText().trimmed();
    });
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    connect(cboSourceNo, &QComboBox::editTextChanged, this, [this] { cboSourceNo_Change(); });
    connect(cboSourceNo, qOverload<int>(&QComboBox::activated), this, [this] {
        cboSourceNo_Change();
        lastSourceNo_ = cboSourceNo->currentText();
    });
    OnGotFocus(cboSourceNo, [this] { cboSourceNo_GotFocus(); });
    OnLostFocus(cboSourceNo, [this] { cboSourceNo_LostFocus(); });
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    Toolbar3->onButton = [this](const QString& key) { Toolbar3_ButtonClick(key); };
    connect(cmdAdd, &QPushButton::clicked, this, &frmPartnershipIncomePDetailsAdd::cmdAdd_Click);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

frmPartnershipIncomePDetailsAdd* frmPartnershipIncomePDetailsAdd::Open(QWidget* caller, const QString& ya,
                                                                       const QString& partnershipRefNo,
                                                                       const Lines& lines, int editIndex,
                                                                       Changed changed)
{
    // The lambda moves `changed` into the dialog, so it can serve one load; a second run would
    // hand over an emptied callback.
    auto* w = forms::loadedOr<frmPartnershipIncomePDetailsAdd>([&](frmPartnershipIncomePDetailsAdd* f) {
        f->Form_Load(caller, ya, partnershipRefNo, lines, editIndex, std::move(changed));
    });
    forms::showModeless(w);
    return w;
}

// Prepares the dialog for a new line or for the line at editIndex. The year and the partnership
// key are set before any combo text, because setting a combo's text at once runs its change
// handler, which looks names and descriptions up with them. The last accepted texts and the
// snapshot are taken at the end, so that they hold the values as loaded.
void frmPartnershipIncomePDetailsAdd::Form_Load(QWidget* caller, const QString& ya, const QString& partnershipRefNo,
                                                const Lines& lines, int editIndex, Changed changed)
{
    caller_ = caller;
    forms::disableCallerWhileOpen(this, caller);
    lines_ = lines;
    // An index past the end counts as adding: with three lines, 2 edits the last one, while 3
    // becomes -1. This keeps the later lines_[editIndex_] within the list.
    editIndex_ = editIndex < static_cast<int>(lines.size()) ? editIndex : -1;
    edit_ = edit();
    // The caption says what the dialog does: a line changed is not a line added.
    setWindowTitle(edit_ ? S("Partnership Income - Edit") : S("Partnership Income - Add"));
    changed_ = std::move(changed);
    txtYA->setText(ya);
    partnershipRefNo_ = partnershipRefNo;
    benefits.fill(S("0"));
    forms::Reported([&] { partnershipKey_ = partnership::GetPartnershipKey(gConnP, partnershipRefNo); });
    if (edit()) {
        const BusinessLine& l = lines_[static_cast<size_t>(editIndex_)];
        const bool main = l.type == QLatin1String("Yes");
        optType[main ? 0 : 1]->setChecked(true);
        // The other kind is closed, so an edited line keeps its kind. The handler is run just for
        // the other kind, since the window is built in the state of a main line; running it for a
        // main line would also put the partnership's own number in the box.
        optType[main ? 1 : 0]->setEnabled(false);
        if (!main)
            optType_Click(1);
        chkPioneer->setChecked(l.pioneer.trimmed().toInt() != 0);
        // The reference number goes in before the source number, because the source's change
        // handler looks its description up under the reference number then in the box. Both are
        // locked: an edit changes the figures of a line, not which source it belongs to.
        cboRefNo->setEditText(l.refNo);
        cboRefNo->setEnabled(false);
        Toolbar1->setEnabled(false);
        cboSourceNo->setEditText(l.sourceNo);
        cboSourceNo->setEnabled(false);
        Toolbar3->setEnabled(false);
        txtDivIncLoss->setText(l.incomeLoss);
        txtPartnerBenefits->setText(l.benefitTotal);
        txtBalancingCharges->setText(l.balancingCharge);
        txtBalCapAllowance->setText(l.balancingAllowance);
        txtSched7AAllowance->setText(l.allowance7A);
        txtExportsAllowance->setText(l.exportAllowance);
        benefits = l.benefits;
    } else {
        PresetPartnershipRefNo();
        LockMainBusinessOption();
        // If a main line is already in the list, LockMainBusinessOption has disabled this option
        // and chosen the other kind, and nothing is left to do. Otherwise a new line starts as the
        // main one when the partnership has a reference number, and as the other kind when that
        // number is empty.
        if (optType[0]->isEnabled()) {
            const int option = cboRefNo->currentText().isEmpty() ? 1 : 0;
            optType[option]->setChecked(true);
            optType_Click(option);
        }
        cboSourceNo->setEditText(QString());
    }
    lastRefNo_ = cboRefNo->currentText();
    lastSourceNo_ = cboSourceNo->currentText();
    SnapshotFormValues(this);
}

void frmPartnershipIncomePDetailsAdd::Toolbar1_ButtonClick(const QString& key)
{
    if (key != QLatin1String("Search"))
        return;
    SearchPartnershipRefNo(cboRefNo, txtYA->text(), S("FormP - Partnership Income - Details"),
                           [this] { return partnershipKey_; });
}

void frmPartnershipIncomePDetailsAdd::Toolbar3_ButtonClick(const QString& key)
{
    if (!FilledOrTold(cboRefNo, cboRefNo->currentText().trimmed(), S("Reference No expected !")))
        return;
    // For any button of this toolbar, a source number that has no description under the chosen
    // partnership and year is emptied first, together with both description boxes. A search then
    // starts from an empty box instead of a wrong number. If the lookup itself fails, the click
    // ends here and the text stays.
    if (!forms::Reported([&] {
            if (!cboSourceNo->currentText().trimmed().isEmpty() &&
                !DescribeSource(gConnP, cboRefNo->currentText(), txtYA->text(), cboSourceNo->currentText())) {
                cboSourceNo->setEditText(QString());
                txtSource->clear();
                txtPSource->clear();
            }
        }))
        return;
    if (key != QLatin1String("Search"))
        return;
    // The finder is told through this global which combo the search is for, so it has to be set
    // before the search opens.
    gFinderTarget = cboSourceNo;
    FindPartnerSource(S("Partnership Income - Details"), txtYA->text(), cboRefNo->currentText(),
                      static_cast<int>(partnershipKey_));
}

// Puts the partnership's own number in the box and also makes it the last accepted one, so that a
// wrong entry typed afterwards falls back to it.
void frmPartnershipIncomePDetailsAdd::PresetPartnershipRefNo()
{
    cboRefNo->setEditText(partnershipRefNo_);
    lastRefNo_ = partnershipRefNo_;
}

// Keeps the list to one main business line: as soon as a line of type "Yes" is in lines_, the main
// option is disabled and the other kind chosen. It reads lines_, not checked_, so a line counts
// once handBack has taken it over. It does not enable the option again.
void frmPartnershipIncomePDetailsAdd::LockMainBusinessOption()
{
    for (const BusinessLine& l : lines_)
        if (l.type == QLatin1String("Yes")) {
            optType[0]->setEnabled(false);
            optType[1]->setChecked(true);
            optType_Click(1);
            return;
        }
}

// Fits the window to the kind of line. A main line belongs to the partnership itself, so its
// number is filled in and locked and the benefits row is shown. The other kind opens the reference
// number for choice, except in an edit, where it stays locked.
void frmPartnershipIncomePDetailsAdd::optType_Click(int index)
{
    const bool main = index == 0;
    if (main) {
        PresetPartnershipRefNo();
        cboRefNo->setEnabled(false);
        Toolbar1->setEnabled(false);
    } else if (!edit()) {
        cboRefNo->setEnabled(true);
        Toolbar1->setEnabled(true);
    }
    lblDivIncLoss->setText(main ? S("Divisible Income / Loss") : S("Share of Adjusted Income /Loss"));
    lblPartnerBenefits->setVisible(main);
    txtPartnerBenefits->setVisible(main);
    cmdAdd->setVisible(main);
    if (main) {
        // Called outright because setting a text equal to the one already in the box sends no
        // change signal, and the name would then not be looked up.
        cboRefNo_Change();
        lastRefNo_ = cboRefNo->currentText().trimmed();
    }
}

// Clears the name before the lookup, so a number that is unknown or only half typed shows no name
// instead of the previous one. It gives no message for a missing match, as it runs at every
// keystroke; cboRefNo_LostFocus does that.
void frmPartnershipIncomePDetailsAdd::cboRefNo_Change()
{
    txtName->clear();
    if (cboRefNo->currentText().trimmed().isEmpty())
        return;
    forms::Reported([&] {
        if (const auto name = SourceCompanyName(gConnP, partnershipKey_, cboRefNo->currentText(), txtYA->text()))
            txtName->setText(*name);
    });
}

// Accepts or refuses the typed partnership. With "1234" accepted before and "9999" typed, which is
// no source of this partnership, the clerk is told, "1234" comes back and the source number is
// emptied. An empty box is accepted and clears the name. If the lookup fails, the text and the
// last accepted number are left alone, since nothing was learned about either.
void frmPartnershipIncomePDetailsAdd::cboRefNo_LostFocus()
{
    if (!cboRefNo->currentText().isEmpty()) {
        std::optional<QString> found;
        if (!forms::Reported(
                [&] { found = SourceCompanyName(gConnP, partnershipKey_, cboRefNo->currentText(), txtYA->text()); }))
            return;
        if (!found) {
            msgbox::MsgBox(notfound::Message(S("Partnership D%1 is not a partnership source of D%2 for YA %3.")
                                                 .arg(cboRefNo->currentText().trimmed(), partnershipRefNo_.trimmed(),
                                                      txtYA->text().trimmed()),
                                             whereSourcesAreEntered()),
                           msgbox::vbExclamation, msgbox::kCaution);
            cboRefNo->setEditText(lastRefNo_);
            cboSourceNo->setEditText(QString());
            return;
        }
    }
    cboRefNo_Change();
    lastRefNo_ = cboRefNo->currentText().trimmed();
}

QString frmPartnershipIncomePDetailsAdd::whereSourcesAreEntered() const
{
    // The two-argument arg() fills every %1 and %2 in one pass, so the reference number appears in
    // both places where %1 stands.
    return S("The partnerships that D%1 is a partner of are entered first in \"A.1   Partnership Information\" "
             "(Partnership Master Data): Edit D%1, tab \"Partnership Source\", Add, for YA %2. They are then "
             "offered in this list.")
        .arg(partnershipRefNo_.trimmed(), txtYA->text().trimmed());
}

void frmPartnershipIncomePDetailsAdd::cboSourceNo_Change()
{
    ShowSourceDescription(txtSource, txtPSource, cboRefNo->currentText(), txtYA->text(), cboSourceNo->currentText());
}

void frmPartnershipIncomePDetailsAdd::cboSourceNo_GotFocus()
{
    if (!cboRefNo->currentText().trimmed().isEmpty())
        return;
    msgbox::MsgBox(S("Please select a Reference No. first !"), msgbox::vbExclamation, msgbox::kCaution);
    // A disabled combo cannot take the focus, so the cursor is sent back only when the number can
    // be entered there.
    if (cboRefNo->isEnabled())
        cboRefNo->setFocus();
}

// Leaving the source empty sets all amounts back to zero, because they belong to a source. A
// number without a description is refused: the last accepted one returns and the cursor goes back
// to the box. While the reference number is empty no lookup is possible, and CheckSourceChosen
// refuses that case when an amount is entered or the line is saved.
void frmPartnershipIncomePDetailsAdd::cboSourceNo_LostFocus()
{
    if (cboSourceNo->currentText().trimmed().isEmpty()) {
        ResetDetailAmounts();
    } else if (!cboRefNo->currentText().trimmed().isEmpty()) {
        std::optional<SourceDescription> d;
        if (!forms::Reported([&] {
                d = DescribeSource(gConnP, cboRefNo->currentText(), txtYA->text(), cboSourceNo->currentText());
            }))
            return;
        if (!d) {
            msgbox::MsgBox(S("Invalid Source No !"), msgbox::vbCritical);
            cboSourceNo->setEditText(lastSourceNo_);
            cboSourceNo->setFocus();
        }
    }
    cboSourceNo_Change();
    lastSourceNo_ = cboSourceNo->currentText();
}

// Serves both as the guard of the amount boxes and as the first check of a save. The && stops at
// the first missing entry, so the clerk gets one message at a time, and blanks alone count as
// empty.
bool frmPartnershipIncomePDetailsAdd::CheckSourceChosen()
{
    return FilledOrTold(cboRefNo, cboRefNo->currentText().trimmed(), S("Reference No. expected !")) &&
           FilledOrTold(cboSourceNo, cboSourceNo->currentText().trimmed(), S("Source No. expected !"));
}

void frmPartnershipIncomePDetailsAdd::ResetDetailAmounts()
{
    LockMainBusinessOption();
    for (QLineEdit* b : {txtDivIncLoss, txtPartnerBenefits, txtBalancingCharges, txtBalCapAllowance,
                         txtSched7AAllowance, txtExportsAllowance})
        b->setText(S("0"));
    // The breakdown is cleared together with its total box; otherwise the benefits dialog would
    // open with amounts that the zero total no longer shows.
    benefits.fill(S("0"));
}

void frmPartnershipIncomePDetailsAdd::cmdAdd_Click()
{
    if (forms::loaded<frmPartnershipIncomePDetailsBenfAdd>())
        return;
    // The callback may come after this dialog has been closed. The QPointer turns null in that
    // case and the result is dropped, where a plain pointer would reach a deleted window. The ten
    // texts and the total are taken over together so that they keep agreeing.
    QPointer<frmPartnershipIncomePDetailsAdd> self = this;
    auto* w = forms::form<frmPartnershipIncomePDetailsBenfAdd>();
    w->Form_Load(this, benefits, [self](const std::array<QString, 10>& changed, const QString& total) {
        if (!self)
            return;
        self->benefits = changed;
        self->txtPartnerBenefits->setText(total);
    });
    forms::showModeless(w);
}

// Builds the new list in checked_, a fresh copy of lines_, so a refused entry leaves the accepted
// lines as they were. An edit overwrites the figures of its own line and keeps that line's type
// and reference number. A new line goes through AddBusinessLine, which returns a text when it
// refuses. An empty result means handBack may follow.
std::optional<store::Refusal> frmPartnershipIncomePDetailsAdd::checkLine()
{
    // The check says its refusal itself.
    if (!CheckSourceChosen())
        return store::Refusal{};
    checked_ = lines_;
    if (edit()) {
        BusinessLine& l = checked_[static_cast<size_t>(editIndex_)];
        l.pioneer = chkPioneer->isChecked() ? S("1") : S("0");
        l.sourceNo = cboSourceNo->currentText();
        l.incomeLoss = txtDivIncLoss->text();
        l.benefitTotal = txtPartnerBenefits->text();
        l.balancingCharge = txtBalancingCharges->text();
        l.balancingAllowance = txtBalCapAllowance->text();
        l.allowance7A = txtSched7AAllowance->text();
        l.exportAllowance = txtExportsAllowance->text();
        l.benefits = benefits;
        return std::nullopt;
    }
    BusinessLine l;
    // "Yes" marks the main business line and an empty type the other kind; Form_Load and
    // LockMainBusinessOption test for exactly this text.
    l.type = optType[0]->isChecked() ? S("Yes") : QString();
    l.pioneer = chkPioneer->isChecked() ? S("1") : S("0");
    l.refNo = cboRefNo->currentText();
    l.sourceNo = cboSourceNo->currentText();
    l.incomeLoss = txtDivIncLoss->text();
    // Only the main business line has partner's benefits.
    l.benefitTotal = optType[0]->isChecked() ? txtPartnerBenefits->text() : S("0");
    l.balancingCharge = txtBalancingCharges->text();
    l.balancingAllowance = txtBalCapAllowance->text();
    l.allowance7A = txtSched7AAllowance->text();
    l.exportAllowance = txtExportsAllowance->text();
    l.benefits = benefits;
    const auto refused = AddBusinessLine(checked_, l);
    if (!refused)
        return std::nullopt;
    store::Refusal r;
    r.message = *refused;
    r.style = msgbox::vbCritical;
    r.title = QString();
    // The kind of refusal is recognised by how its text begins, so this has to stay in step with
    // the wording AddBusinessLine uses. The refused number is emptied and forgotten, so that a
    // later wrong entry does not bring back an older one.
    if (refused->startsWith(QLatin1String("Source Number"))) {
        cboSourceNo->setEditText(QString());
        lastSourceNo_.clear();
        r.control = cboSourceNo->objectName();
    }
    return r;
}

// Relies on checkLine having filled checked_ for this save. lines_ is replaced before the caller
// is told, so the next line starts from the list with this one in it, and lines entered one after
// another add up.
bool frmPartnershipIncomePDetailsAdd::handBack()
{
    lines_ = checked_;
    if (changed_)
        changed_(lines_);
    return true;
}

// Empties the dialog for another line. The last accepted texts are cleared too, or a wrong entry
// in the next line would bring back the number of the line before. ResetDetailAmounts comes last
// and also closes the main option once the list holds a main line; choosing the other kind leaves
// the emptied reference number empty.
void frmPartnershipIncomePDetailsAdd::readyForNext()
{
    cboRefNo->setEditText(QString());
    cboSourceNo->setEditText(QString());
    lastSourceNo_.clear();
    lastRefNo_.clear();
    ResetDetailAmounts();
}

// ---- the partner's benefits ----

frmPartnershipIncomePDetailsBenfAdd::frmPartnershipIncomePDetailsBenfAdd() : forms::LineDialog(true)
{
    setObjectName(S("frmPartnershipIncomePDetailsBenfAdd"));
    // Named after what it breaks down: it opens over the line dialog of the same caption.
    setWindowTitle(S("Partnership Income - Add (Partner's Benefits)"));
    setWindowFlag(Qt::Dialog);
    auto* grid = new QGridLayout(this);
    grid->addWidget(tpui::NewLabel(this, S("Partner's Benefits"), true), 0, 0, 1, 2);
    static const char* const captions[] = {"Interest",
                                           "Allowance, Salary, Bonus, KWSP",
                                           "Drawing - Stock",
                                           "Drawing - Cash",
                                           "Travelling & Accommodation",
                                           "Transport Benefit",
                                           "Telephone",
                                           "Fee",
                                           "Medical",
                                           "General Expenses"};
    // The position of a caption is also the position of its amount in the array passed in and out,
    // so reordering the captions would put stored amounts under other names. Row 0 holds the
    // heading: "Fee" at index 7 is txtBenefit_7 in grid row 8, and the last amount is in row 10,
    // just above the total.
    for (int i = 0; i < 10; ++i) {
        QLineEdit* b = amountBox(this, QStringLiteral("txtBenefit_%1").arg(i), {});
        txtBenefit[i] = b;
        grid->addWidget(tpui::NewLabel(this, S(captions[i])), i + 1, 0);
        grid->addWidget(b, i + 1, 1);
        // Connected after amountBox has put "0" in the box. RecalcBenefitTotal reads all ten boxes
        // and writes the total box, which is made after this loop, so a signal during building
        // would meet pointers not yet set.
        connect(b, &QLineEdit::textChanged, this, [this] { RecalcBenefitTotal(); });
    }
    txtBParBenefitTotal = tpui::NewBox(this, S("txtBParBenefitTotal"));
    txtBParBenefitTotal->setAlignment(Qt::AlignRight);
    txtBParBenefitTotal->setText(S("0"));
    tpui::Lock(txtBParBenefitTotal);
    grid->addWidget(tpui::NewLabel(this, S("Total Partner's Benefits")), 11, 0);
    grid->addWidget(txtBParBenefitTotal, 11, 1);
    cmdSave = tpui::NewButton(this, S("cmdSave"), S("&Save"));
    grid->addWidget(cmdSave, 12, 1);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

// Shows the ten amounts handed in, with "0" for a blank one, and keeps the callback for the save.
// Each changed text already works out the total; the call after the loop covers boxes whose text
// did not change and so sent no signal. The snapshot follows the total so that it includes it.
void frmPartnershipIncomePDetailsBenfAdd::Form_Load(QWidget* caller, const std::array<QString, 10>& benefits,
                                                    Saved saved)
{
    forms::disableCallerWhileOpen(this, caller);
    saved_ = std::move(saved);
    for (int i = 0; i < 10; ++i) {
        const QString& v = benefits[static_cast<size_t>(i)];
        txtBenefit[i]->setText(v.trimmed().isEmpty() ? S("0") : v);
    }
    RecalcBenefitTotal();
    SnapshotFormValues(this);
}

void frmPartnershipIncomePDetailsBenfAdd::RecalcBenefitTotal()
{
    std::array<QString, 10> texts;
    for (int i = 0; i < 10; ++i)
        texts[static_cast<size_t>(i)] = FigureOf(txtBenefit[i]);  // the total follows the typing only as an amount
    txtBParBenefitTotal->setText(BenefitTotal(texts));
}

// Returns the texts in the order in which Form_Load received them, with the total as shown, so the
// caller need not work it out again. The callback is tested first because calling an empty
// std::function throws.
bool frmPartnershipIncomePDetailsBenfAdd::handBack()
{
    std::array<QString, 10> texts;
    for (int i = 0; i < 10; ++i)
        texts[static_cast<size_t>(i)] = txtBenefit[i]->text();
    if (saved_)
        saved_(texts, txtBParBenefitTotal->text());
    return true;
}
