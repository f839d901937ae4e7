#include "partnership/windows/frmPartnershipIncomeP.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "form_export/PartnershipRefNoBox.h"
#include "form_export/export_lookups.h"
#include "income/adjusted/frmAdjustedIncomeFurtherDeduct.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/preceding_year/frmPrecedingYearDetail.h"
#include "partnership/cp30/partners_carry.h"
#include "partnership/form_p/cp30_rows.h"
#include "partnership/partnership_text.h"
#include "partnership/register/partnership_register.h"
#include "partnership/windows/EntryHelpers.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/frmPartnershipIncomePDetailsAdd.h"
#include "partnership/windows/frmPartnershipReport.h"
#include "partnership/windows/frmPartnershipTransfer.h"
#include "platform/amount.h"
#include "platform/db/schema.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/Questions.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ChangedRecord.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/StoreWork.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/sources/source_lists.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace formp;

namespace {

using partnership_text::S;

std::optional<QDate> dateOf(const QDateEdit* d)
{
    if (d->date() == d->minimumDate())
        return std::nullopt;
    return d->date();
}

void setDate(QDateEdit* d, const std::optional<QDate>& date)
{
    d->setDate(date ? *date : d->minimumDate());
}

QString claimsTotal(const std::vector<ClaimLine>& lines)
{
    double total = 0;
    for (const ClaimLine& c : lines)
        total += amount::parse(c.amount);
    return amount::formatTwo(total);
}

}  // namespace

// ---- the list window ----

frmPartnershipIncomeP::frmPartnershipIncomeP()
    : forms::RecordListWindow(S("frmPartnershipIncomeP"), S("Form P - Partnership Income"),
                              TaxpayerYearOptions(),
                              4, 2, forms::RecordListRights::AllowEveryone)
{
    optRefNo = option(0);
    optFileNo = option(1);
    optYA = option(2);
    optAll = option(3);
    rights_->onClick = nullptr;
    printNeedsRight_ = false;
    auto* h = new QHBoxLayout(Frame1);
    for (QRadioButton* o : {optRefNo, optFileNo, optYA, optAll})
        h->addWidget(o);
    h->addWidget(txtSearch, 1);
    h->addWidget(cmdSearch);

    std::vector<int> widths(13, 1440);
    widths[0] = 600;
    widths[1] = 300;
    setColumns(partnership::IncomeListHeaders(), widths);
    for (int c = 7; c <= 12; ++c)
        lstView->headerItem()->setTextAlignment(c, Qt::AlignRight);
    placeInColumn({}, {});

    SelectAllOnFocus(txtSearch);
    connect(optAll, &QRadioButton::clicked, this, [this] { RefreshPartnershipIncomePList(true); });
    resize(forms::twipsToPixels(11500), forms::twipsToPixels(6800));
}

void frmPartnershipIncomeP::Form_Load()
{
    RefreshPartnershipIncomePList(false);
}

void frmPartnershipIncomeP::RefreshPartnershipIncomePList(bool reportNotFound)
{
    lstView->clear();
    using partnership::IncomeSearch;
    const IncomeSearch option = optAll->isChecked()      ? IncomeSearch::All
                                : optRefNo->isChecked()  ? IncomeSearch::ReferenceNumber
                                : optFileNo->isChecked() ? IncomeSearch::FileNumber
                                                         : IncomeSearch::Year;
    if (option != IncomeSearch::All && txtSearch->text().trimmed().isEmpty())
        return;
    std::vector<QStringList> rows;
    if (!forms::Reported([&] { rows = partnership::IncomeListRows(gConnP, option, txtSearch->text()); }))
        return;
    if (rows.empty()) {
        if (reportNotFound)
            msgbox::MsgBox(searchNotFound(S("Record not found !")), msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    for (const QStringList& row : rows) {
        auto* item = new QTreeWidgetItem(lstView, row);
        for (int c = 7; c <= 12; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    lstView->setCurrentItem(lstView->topLevelItem(0));
}

void frmPartnershipIncomeP::refreshListed()
{
    RefreshPartnershipIncomePList(false);
}

void frmPartnershipIncomeP::cmdSearch_Click()
{
    if (HasRecordsToSearch([] { return gConnP.scalar(S("SELECT COUNT(*) FROM PARTNERSHIP_INCOME")).toLongLong(); }))
        RefreshPartnershipIncomePList(true);
}

void frmPartnershipIncomeP::addRecord()
{
    // A list that searched for no partnership yet shows the record added.
    OpenRefilling<frmPartnershipIncomePAdd>(
        this, [this] { return frmPartnershipIncomePAdd::Open(this); },
        [this](frmPartnershipIncomePAdd* w) { showAdded(w->storedRefNo()); });
}

void frmPartnershipIncomeP::editRecord(const Selection& row)
{
    OpenRefilling<frmPartnershipIncomePEdit>(
        this, [&] { return frmPartnershipIncomePEdit::Open(this, row.key); },
        [this](auto*) { RefreshPartnershipIncomePList(false); });
}

bool frmPartnershipIncomeP::deleteRecord(const Selection& row)
{
    return forms::RunDelete(this, [&] { return DeleteFormP(gConnP, row.key); });
}

void frmPartnershipIncomeP::printRecords(const std::optional<Selection>& row)
{
    ShowPartnershipReportOf(this,
                            row ? std::optional(std::pair(row->cells.value(2), row->cells.value(4))) : std::nullopt);
}

// ---- the figures window ----

void PartnershipIncomePWindow::recalculate()
{
    if (loading_)
        return;
    std::map<QString, QString> amounts;
    for (const auto& [column, b] : boxes_)
        amounts[column] = FigureOf(b);  // the totals follow the typing only as an amount
    ApplyTotals(amounts);
    for (const auto& pages : {ProfitLossPages(), BalanceSheetPages()})
        for (const auto& page : pages)
            for (const Field& f : page)
                if (f.kind == FieldKind::Total)
                    boxes_[S(f.column)]->setText(amounts[S(f.column)]);
}

QString PartnershipIncomePWindow::yearText() const
{
    if (mode_ == Mode::Add)
        return static_cast<const frmPartnershipIncomePAdd*>(this)->cboYA->currentText();
    return static_cast<const frmPartnershipIncomePEdit*>(this)->txtYA->text();
}

QString PartnershipIncomePWindow::refNoText() const
{
    if (mode_ == Mode::Add)
        return static_cast<const frmPartnershipIncomePAdd*>(this)->cboRefNo->currentText();
    return static_cast<const frmPartnershipIncomePEdit*>(this)->txtRefNo->text();
}

bool PartnershipIncomePWindow::CheckYAAndRefNo()
{
    QWidget* yearBox = mode_ == Mode::Add ? static_cast<QWidget*>(static_cast<frmPartnershipIncomePAdd*>(this)->cboYA)
                                          : static_cast<frmPartnershipIncomePEdit*>(this)->txtYA;
    QWidget* refBox = mode_ == Mode::Add ? static_cast<QWidget*>(static_cast<frmPartnershipIncomePAdd*>(this)->cboRefNo)
                                         : static_cast<frmPartnershipIncomePEdit*>(this)->txtRefNo;
    if (yearText().isEmpty()) {
        msgbox::MsgBox(S("Year of Assessment expected !"), msgbox::vbCritical);
        yearBox->setFocus();
        return false;
    }
    return FilledOrTold(refBox, refNoText(), S("Reference No. expected !"));
}

bool PartnershipIncomePWindow::CheckPNLSourceNo()
{
    if (!cboPNLSourceNo->currentText().trimmed().isEmpty())
        return true;
    bool allZero = true;
    for (const auto& page : ProfitLossPages())
        for (const Field& f : page)
            if (f.kind != FieldKind::Total && boxes_[S(f.column)]->text() != QLatin1String("0"))
                allZero = false;
    if (allZero)
        return true;
    msgbox::MsgBox(S("Source No expected !"), msgbox::vbCritical);
    SSTab1->setCurrentIndex(4);
    ssTab_PNL->setCurrentIndex(0);
    return false;
}

void PartnershipIncomePWindow::ClearFormPWindow()
{
    lstView_P->clear();
    lstView->clear();
    txtTotalClaims->setText(S("0.00"));
    cboPNLSourceNo->clear();
    cboPNLSourceNo->setEditText(QString());
    txtSource->clear();
    txtPSource->clear();
    for (const auto& [b, zero] : zeroText_)
        b->setText(zero);
    if (mode_ == Mode::Edit) {
        setDate(dtpCP30Original, std::nullopt);
        setDate(dtpCP30Revised, std::nullopt);
    }
}

bool PartnershipIncomePWindow::HoldsEntries() const
{
    if (lstView_P->topLevelItemCount() > 0 || lstView->topLevelItemCount() > 0 ||
        !cboPNLSourceNo->currentText().trimmed().isEmpty())
        return true;
    for (const auto& [b, zero] : zeroText_)
        if (b->text() != zero)
            return true;
    return false;
}

std::vector<BusinessLine> PartnershipIncomePWindow::businessLines() const
{
    return tpui::Rows<BusinessLine>(lstView_P);
}

void PartnershipIncomePWindow::setBusinessLines(const std::vector<BusinessLine>& lines)
{
    tpui::SetRows(lstView_P, lines);
    for (int i = 0; i < lstView_P->topLevelItemCount(); ++i)
        for (int c = 6; c <= 11; ++c)
            lstView_P->topLevelItem(i)->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

std::vector<ClaimLine> PartnershipIncomePWindow::claimLines() const
{
    return tpui::Rows<ClaimLine>(lstView);
}

void PartnershipIncomePWindow::showClaims(const std::vector<ClaimLine>& lines)
{
    tpui::SetRows(lstView, lines);
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        lstView->topLevelItem(i)->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    txtTotalClaims->setText(claimsTotal(lines));
}

std::vector<PrecedingLine> PartnershipIncomePWindow::precedingLines() const
{
    std::vector<PrecedingLine> out;
    for (const auto& l : tpui::Rows<preceding_year::IncomeLine>(lstView_PrecIncome))
        out.push_back(PrecedingLine::fromCells(l.cells()));
    return out;
}

void PartnershipIncomePWindow::setPrecedingLines(const std::vector<PrecedingLine>& lines)
{
    std::vector<preceding_year::IncomeLine> rows;
    for (const PrecedingLine& l : lines)
        rows.push_back(preceding_year::IncomeLine::fromCells(l.cells()));
    tpui::SetRows(lstView_PrecIncome, rows);
}

FormPRecord PartnershipIncomePWindow::readRecord() const
{
    FormPRecord r;
    if (mode_ == Mode::Edit)
        r.key = static_cast<const frmPartnershipIncomePEdit*>(this)->txtKey->text().trimmed().toLongLong();
    r.refNo = refNoText().trimmed();
    r.ya = yearText().trimmed();
    for (const auto& [column, b] : boxes_)
        r.amounts[column] = b->text();
    r.cp30Original = optCP30Original[0]->isChecked();
    r.cp30OriginalDate = dateOf(dtpCP30Original);
    r.cp30Revised = txtCP30Revised->text();
    r.cp30RevisedDate = dateOf(dtpCP30Revised);
    r.disposal = optDisposalYes->isChecked();
    if (optDeclareYes->isChecked())
        r.disposalDeclared = true;
    else if (optDeclareNo->isChecked())
        r.disposalDeclared = false;
    r.pnlSourceNo = cboPNLSourceNo->currentText();
    r.business = businessLines();
    r.claims = claimLines();
    r.preceding = precedingLines();
    return r;
}

void PartnershipIncomePWindow::showRecord(const FormPRecord& r)
{
    // The stored totals are shown as they were stored; only the balance carried forward is
    // worked out again, below.
    loading_ = true;
    for (const auto& [column, b] : boxes_) {
        const QString v = r.amount(column);
        // A stored empty amount shows as the box's zero.
        if (!v.trimmed().isEmpty())
            b->setText(v);
    }
    loading_ = false;
    optCP30Original[r.cp30Original ? 0 : 1]->setChecked(true);
    optCP30Original_Click();
    setDate(dtpCP30Original, r.cp30OriginalDate);
    txtCP30Revised->setText(r.cp30Revised);
    setDate(dtpCP30Revised, r.cp30RevisedDate);
    (r.disposal ? optDisposalYes : optDisposalNo)->setChecked(true);
    optDisposal_Click();
    optDeclareYes->setChecked(r.disposalDeclared == true);
    optDeclareNo->setChecked(r.disposalDeclared == false);
    if (!r.disposalDeclared) {
        optDeclareYes->setAutoExclusive(false);
        optDeclareNo->setChecked(false);
        optDeclareYes->setChecked(false);
        optDeclareYes->setAutoExclusive(true);
    }
    cboPNLSourceNo->setEditText(r.pnlSourceNo);
    setBusinessLines(r.business);
    showClaims(r.claims);
    setPrecedingLines(r.preceding);
    const auto text = [this](const char* column) { return boxes_[S(column)]->text(); };
    boxes_[S("BS_CARRIED_FORWARD")]->setText(BalanceCarriedForward(
        text("BS_CAPITALACCOUNT"), text("BS_BROUGHT_FORWARD"), text("BS_CY_PROFITLOSS"), text("BS_DRAWING")));
}

void PartnershipIncomePWindow::optDisposal_Click()
{
    const bool yes = optDisposalYes->isChecked();
    optDeclareYes->setEnabled(yes);
    optDeclareNo->setEnabled(yes);
    optDeclareYes->setAutoExclusive(false);
    optDeclareNo->setAutoExclusive(false);
    optDeclareYes->setChecked(false);
    optDeclareNo->setChecked(yes);
    optDeclareYes->setAutoExclusive(true);
    optDeclareNo->setAutoExclusive(true);
}

void PartnershipIncomePWindow::optCP30Original_Click()
{
    dtpCP30Original->setEnabled(optCP30Original[0]->isChecked());
}

// ---- the source of the account ----

void PartnershipIncomePWindow::cboPNLSourceNo_DropDown()
{
    if (!CheckYAAndRefNo())
        return;
    forms::Reported([&] {
        const qint64 key = partnership::GetPartnershipKey(gConnP, refNoText());
        cboPNLSourceNo->clear();
        cboPNLSourceNo->setEditText(QString());
        FillPartnerSourceNoCombo(cboPNLSourceNo, refNoText(), yearText(), key);
    });
}

void PartnershipIncomePWindow::cboPNLSourceNo_Change()
{
    ShowSourceDescription(txtSource, txtPSource, refNoText(), yearText(), cboPNLSourceNo->currentText());
}

void PartnershipIncomePWindow::cboPNLSourceNo_Click()
{
    cboPNLSourceNo_Change();
    if (cboPNLSourceNo->currentText().trimmed().isEmpty())
        return;
    std::optional<SourceDescription> d;
    if (!forms::Reported([&] { d = DescribeSource(gConnP, refNoText(), yearText(), cboPNLSourceNo->currentText()); }))
        return;
    if (!d) {
        msgbox::MsgBox(S("Invalid Source No !"), msgbox::vbCritical);
        cboPNLSourceNo->setEditText(QString());
        cboPNLSourceNo->setFocus();
    }
}

// ---- the lists ----

bool PartnershipIncomePWindow::confirmLineDelete(QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0) {
        msgbox::MsgBox(S("No record is listed !"), msgbox::vbExclamation, msgbox::kCaution);
        return false;
    }
    return msgbox::Show(questions::DeleteQuestion()) == msgbox::vbYes;
}

void PartnershipIncomePWindow::cmdAdd_Click()
{
    if (!CheckYAAndRefNo())
        return;
    QPointer<PartnershipIncomePWindow> self = this;
    frmPartnershipIncomePDetailsAdd::Open(this, yearText(), refNoText(), businessLines(), -1,
                                          [self](const std::vector<BusinessLine>& lines) {
                                              if (self)
                                                  self->setBusinessLines(lines);
                                          });
}

void PartnershipIncomePWindow::cmdEdit_Click()
{
    if (lstView_P->topLevelItemCount() == 0) {
        msgbox::MsgBox(S("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    QPointer<PartnershipIncomePWindow> self = this;
    frmPartnershipIncomePDetailsAdd::Open(this, yearText(), refNoText(), businessLines(),
                                          std::max(0, tpui::SelectedIndex(lstView_P)),
                                          [self](const std::vector<BusinessLine>& lines) {
                                              if (self)
                                                  self->setBusinessLines(lines);
                                          });
}

void PartnershipIncomePWindow::cmdDelete_Click()
{
    if (!confirmLineDelete(lstView_P))
        return;
    std::vector<BusinessLine> lines = businessLines();
    taxpayer::RemoveSourceRow(lines, std::max(0, tpui::SelectedIndex(lstView_P)));
    setBusinessLines(lines);
}

void PartnershipIncomePWindow::cmdAddClaims_Click()
{
    if (!CheckYAAndRefNo())
        return;
    QPointer<PartnershipIncomePWindow> self = this;
    forms::showModeless(forms::loadedOr<frmAdjustedIncomeFurtherDeductAdd>([&](frmAdjustedIncomeFurtherDeductAdd* w) {
        w->setWindowTitle(S("Claims - Add"));
        w->Form_Load(this, [self](const adjusted::FurtherDeduction& d) {
            if (!self)
                return;
            std::vector<ClaimLine> lines = self->claimLines();
            lines.push_back({QString::number(lines.size() + 1), d.claimCode.trimmed(), d.claim.trimmed(),
                             d.deduction.trimmed(), d.amount.trimmed()});
            self->showClaims(lines);
        });
    }));
}

void PartnershipIncomePWindow::cmdEditClaims_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(S("No record is listed !"), msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    if (forms::loaded<frmAdjustedIncomeFurtherDeductEdit>())
        return;
    const int index = std::max(0, tpui::SelectedIndex(lstView));
    const ClaimLine c = claimLines()[static_cast<size_t>(index)];
    QPointer<PartnershipIncomePWindow> self = this;
    auto* w = forms::form<frmAdjustedIncomeFurtherDeductEdit>();
    w->setWindowTitle(S("Claims - Edit"));
    w->Form_Load(this, {c.no, c.code, c.claim, c.description, c.amount},
                 [self, index](const adjusted::FurtherDeduction& d) {
                     if (!self)
                         return;
                     std::vector<ClaimLine> lines = self->claimLines();
                     if (index >= static_cast<int>(lines.size()))
                         return;
                     ClaimLine& l = lines[static_cast<size_t>(index)];
                     l.description = d.deduction.trimmed();
                     l.amount = d.amount.trimmed();
                     self->showClaims(lines);
                 });
    forms::showModeless(w);
}

void PartnershipIncomePWindow::cmdDeleteClaims_Click()
{
    if (!confirmLineDelete(lstView))
        return;
    std::vector<ClaimLine> lines = claimLines();
    const int index = std::max(0, tpui::SelectedIndex(lstView));
    if (index < static_cast<int>(lines.size())) {
        lines.erase(lines.begin() + index);
        taxpayer::RenumberRows(lines);
    }
    showClaims(lines);
}

void PartnershipIncomePWindow::cmdAdd2_Click()
{
    if (!CheckYAAndRefNo())
        return;
    QPointer<PartnershipIncomePWindow> self = this;
    forms::showModeless(forms::loadedOr<frmPrecedingYearDetailAdd>([&](frmPrecedingYearDetailAdd* w) {
        const PrecedingYearDetailHeader header{partnership::kRefPrefix, refNoText(), txtFileNo->text(), yearText(),
                                               true};
        w->Form_Load(this, header, [self](const preceding_year::IncomeLine& line) {
            if (!self)
                return;
            std::vector<PrecedingLine> lines = self->precedingLines();
            PrecedingLine l = PrecedingLine::fromCells(line.cells());
            l.mode = S("P");
            lines.push_back(l);
            taxpayer::RenumberRows(lines);
            self->setPrecedingLines(lines);
        });
    }));
}

void PartnershipIncomePWindow::cmdEdit2_Click()
{
    if (!CheckYAAndRefNo())
        return;
    if (lstView_PrecIncome->topLevelItemCount() == 0) {
        msgbox::MsgBox(S("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    if (forms::loaded<frmPrecedingYearDetailEdit>())
        return;
    const int index = std::max(0, tpui::SelectedIndex(lstView_PrecIncome));
    const auto rows = tpui::Rows<preceding_year::IncomeLine>(lstView_PrecIncome);
    const PrecedingYearDetailHeader header{partnership::kRefPrefix, refNoText(), txtFileNo->text(), yearText(), true};
    QPointer<PartnershipIncomePWindow> self = this;
    auto* w = forms::form<frmPrecedingYearDetailEdit>();
    w->Form_Load(this, header, rows[static_cast<size_t>(index)], [self, index](const preceding_year::IncomeLine& line) {
        if (!self)
            return;
        std::vector<PrecedingLine> lines = self->precedingLines();
        if (index >= static_cast<int>(lines.size()))
            return;
        lines[static_cast<size_t>(index)].amount = line.amount;
        lines[static_cast<size_t>(index)].taxDeduction = line.epf;
        self->setPrecedingLines(lines);
    });
    forms::showModeless(w);
}

void PartnershipIncomePWindow::cmdDelete2_Click()
{
    if (!confirmLineDelete(lstView_PrecIncome))
        return;
    std::vector<PrecedingLine> lines = precedingLines();
    taxpayer::RemoveSourceRow(lines, std::max(0, tpui::SelectedIndex(lstView_PrecIncome)));
    setPrecedingLines(lines);
}

// ---- saving and closing ----

std::optional<store::Refusal> PartnershipIncomePWindow::checkEntries()
{
    // Each check says its refusal itself.
    if (!CheckYAAndRefNo() || !CheckPNLSourceNo())
        return store::Refusal{};
    return std::nullopt;
}

QString PartnershipIncomePWindow::storedMessage() const
{
    QString text = S("Record Saved !");
    if (!notCarried_.isEmpty())
        text += S("\r\r") + partnership::NotCarriedMessage(notCarried_);
    if (!partnersMessage_.isEmpty())
        text += S("\r\r") + partnersMessage_;
    return text;
}

store::Answer PartnershipIncomePWindow::storeWithPartners(db::RecordVersion* version)
{
    notCarried_.clear();
    partnersMessage_.clear();
    FormPRecord record = readRecord();
    // A year divided for the first time at shares no year divided before gives: the clerk
    // confirms them first, or nothing is saved.
    // A year that no partner of its basis period can take is refused before anything is asked.
    std::optional<std::vector<partnership::YearShare>> confirmed;
    if (!forms::Reported([&] {
            const partnership::SharesToConfirm shares = partnership::ConfirmYearShares(
                gConnP, record.refNo, record.ya, formp::DivisibleIncome(record.business));
            if (shares.refusal)
                msgbox::Show(*shares.refusal);
            else if (!shares.question || msgbox::Show(*shares.question) == msgbox::vbYes)
                confirmed = shares.partners;
        }) ||
        !confirmed)
        return store::Answer::refused(store::Refusal{});
    record.sharesConfirmed = *confirmed;
    const auto ask = [&record](const std::vector<partnership::LinkTaxpayer>& behind) {
        return msgbox::MsgBox(partnership::CarryQuestionText(record.refNo, record.ya, behind),
                              msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) == msgbox::vbYes;
    };
    computation::ComputationContext ctx = computation::ProgramContext();
    partnership::PartnersOfChange partners;
    const store::Answer answer =
        partnership::SaveFormPWithPartners(ctx, gConnP, record, version, &notCarried_, ask, LinkRights(), &partners);
    partnersMessage_ = partnership::PartnersMessage(partners);
    return answer;
}

// ---- the add window ----

frmPartnershipIncomePAdd::frmPartnershipIncomePAdd() : PartnershipIncomePWindow(Mode::Add)
{
    auto* grid = new QGridLayout(header_);
    grid->setContentsMargins(0, 0, 0, 0);
    cboYA = new DropDownCombo(header_);
    cboYA->setObjectName(S("cboYA"));
    cboYA->setEditable(true);
    auto* ref = new PartnershipRefNoBox(header_, lblPrefix);
    cboRefNo = ref->cboRefNo;
    Toolbar1 = ref->Toolbar1;
    Toolbar2 = new tpui::LookupBar(header_, S("Toolbar2"), true);
    forms::addGridRow(grid, 0,
                      {tpui::NewLabel(header_, S("Year of Assessment")), tpui::FillingRow(header_, {cboYA, Toolbar2}),
                       tpui::NewLabel(header_, S("Reference No.")), ref});
    forms::addGridRow(grid, 1,
                      {tpui::NewLabel(header_, S("File No")), txtFileNo, tpui::NewLabel(header_, S("Name")), txtName});
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);

    // Opening a list leaves the box as it was: only the item the user picks changes it.
    cboYA->onDropDown = [this] { forms::Reported([&] { RefillKeepingText(cboYA, FillYearCombo); }); };
    cboRefNo->onDropDown = [this] {
        forms::Reported([&] { RefillKeepingText(cboRefNo, [](QComboBox* c) { FillPartnershipRefNoCombo2(c); }); });
    };
    connect(cboYA, qOverload<int>(&QComboBox::activated), this, [this] { cboYA_Click(); });
    connect(cboRefNo, qOverload<int>(&QComboBox::activated), this, [this] { cboRefNo_Click(); });
    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
    OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
}

void frmPartnershipIncomePAdd::Toolbar1_ButtonClick(const QString& key)
{
    if (key != QLatin1String("Search"))
        return;
    SearchPartnershipRefNo(cboRefNo, cboYA->currentText(), S("FormP - Partnership Income"),
                           [this] { return partnership::GetPartnershipKey(gConnP, cboRefNo->currentText()); });
}

void frmPartnershipIncomePAdd::Toolbar2_ButtonClick(const QString& key)
{
    income_ui::YearLookupButton(cboYA, this, S("Partnership Income"), key);
}

frmPartnershipIncomePAdd* frmPartnershipIncomePAdd::Open(QWidget* opener)
{
    return forms::OpenEntryFormFor<frmPartnershipIncomePAdd>(opener);
}

void frmPartnershipIncomePAdd::Form_Load(QWidget* opener)
{
    opener_ = opener;
    forms::disableCallerWhileOpen(this, opener);
    // The working partnership and year ("reference,year" on the first line of the partnership's
    // default account), never the working individual's reference number beside the prefix D.
    QStringList working;
    try {
        working = files::readFirstLine(ProgramFile(QStringLiteral("DefaultAccP.ini"))).split(QLatin1Char(','));
    } catch (const files::FileError&) {
    }
    cboRefNo->setEditText(working.value(0).trimmed());
    cboYA->setEditText(working.size() >= 2 && !working[1].trimmed().isEmpty() ? working[1].trimmed() : gCurYA.trimmed());
    lastYA_ = cboYA->currentText();
    lastRefNo_ = cboRefNo->currentText();
    SSTab1->setCurrentIndex(0);
    ssTab_PNL->setCurrentIndex(0);
    ssTab_BS->setCurrentIndex(0);
    // The clerk types at once where the record starts: the year, or the reference number when
    // the working year stands there already.
    (cboYA->currentText().trimmed().isEmpty() || !cboRefNo->currentText().trimmed().isEmpty() ? cboYA : cboRefNo)
        ->setFocus();
    SnapshotFormValues(this);
}

bool frmPartnershipIncomePAdd::askReset()
{
    return msgbox::MsgBox(S("This action will reset all entries for this record !\rAre you sure you want to proceed ?"),
                          msgbox::vbYesNoCancel) == msgbox::vbYes;
}

bool frmPartnershipIncomePAdd::completeTyped(QComboBox* combo, const QString& last, notfound::Kind kind,
                                             const std::function<std::optional<QString>(const QString&)>& first)
{
    if (combo->currentText().isEmpty())
        return true;
    std::optional<QString> found;
    if (!forms::Reported([&] { found = first(combo->currentText()); }))
        return false;
    if (!found) {
        msgbox::MsgBox(notfound::Message(kind, combo->currentText()), msgbox::vbExclamation, msgbox::kCaution);
        combo->setEditText(last);
        return false;
    }
    combo->setEditText(*found);
    return true;
}

bool frmPartnershipIncomePAdd::confirmChoice(QComboBox* combo, const QString& last)
{
    const QString text = combo->currentText().trimmed();
    // The entry the box shows picked again changes nothing: nothing to ask (a record of that year
    // and partnership is refused by the save).
    if (!text.isEmpty() && text == last.trimmed())
        return false;
    if (!text.isEmpty() && !cboYA->currentText().trimmed().isEmpty() &&
        !cboRefNo->currentText().trimmed().isEmpty() && CheckFormPDuplicate()) {
        combo->setEditText(last);
        return false;
    }
    if (text.isEmpty() || last.isEmpty() || text == last.trimmed())
        return false;
    // With nothing entered yet there is nothing to reset.
    if (!HoldsEntries())
        return false;
    if (askReset()) {
        ClearFormPWindow();
        return true;
    }
    combo->setEditText(last);
    return false;
}

void frmPartnershipIncomePAdd::cboYA_LostFocus()
{
    if (completeTyped(cboYA, lastYA_, notfound::Kind::Year, [](const QString& text) {
            return taxpayer::FirstStartingWith(gConnMain, taxpayer::LookupList::Year, text);
        }))
        cboYA_Click();
}

void frmPartnershipIncomePAdd::cboYA_Click()
{
    if (confirmChoice(cboYA, lastYA_)) {
        txtName->clear();
        txtFileNo->clear();
    }
    lastYA_ = cboYA->currentText();
}

void frmPartnershipIncomePAdd::cboRefNo_Change()
{
    txtName->clear();
    txtFileNo->clear();
    if (cboRefNo->currentText().trimmed().isEmpty())
        return;
    forms::Reported([&] {
        if (const auto n = PartnershipNameOf(gConnP, cboRefNo->currentText())) {
            txtName->setText(n->name);
            txtFileNo->setText(n->fileNo);
        }
    });
}

void frmPartnershipIncomePAdd::cboRefNo_LostFocus()
{
    if (completeTyped(cboRefNo, lastRefNo_, notfound::Kind::Partnership,
                      [](const QString& text) { return PartnershipRefStartingWith(gConnP, text); }))
        cboRefNo_Click();
}

void frmPartnershipIncomePAdd::cboRefNo_Click()
{
    confirmChoice(cboRefNo, lastRefNo_);
    cboRefNo_Change();
    lastRefNo_ = cboRefNo->currentText().trimmed();
}

bool frmPartnershipIncomePAdd::CheckFormPDuplicate()
{
    qint64 key = 0;
    if (!forms::Reported([&] { key = FormPKey(gConnP, cboRefNo->currentText(), cboYA->currentText()); }))
        return true;
    if (key == 0)
        return false;
    msgbox::MsgBox(S("Record of selected Year of Assessment and Reference No is existed ! "), msgbox::vbCritical,
                   msgbox::kCaution);
    return true;
}

store::Answer frmPartnershipIncomePAdd::store()
{
    store::Answer answer = storeWithPartners(nullptr);
    if (answer.isStored())
        storedRefNo_ = cboRefNo->currentText().trimmed();
    return answer;
}

void frmPartnershipIncomePAdd::readyForNext()
{
    cboYA->setEditText(QString());
    cboRefNo->setEditText(QString());
    // The preceding-year lines, like the CP30 and disposal answers, stay for the next record.
    ClearFormPWindow();
    SSTab1->setCurrentIndex(0);
    ssTab_PNL->setCurrentIndex(0);
    ssTab_BS->setCurrentIndex(0);
}

// ---- the edit window ----

frmPartnershipIncomePEdit::frmPartnershipIncomePEdit() : PartnershipIncomePWindow(Mode::Edit)
{
    auto* grid = new QGridLayout(header_);
    grid->setContentsMargins(0, 0, 0, 0);
    txtYA = tpui::NewBox(header_, S("txtYA"));
    tpui::Lock(txtYA);
    txtRefNo = tpui::NewBox(header_, S("txtRefNo"));
    tpui::Lock(txtRefNo);
    txtKey = tpui::NewBox(header_, S("txtKey"));
    tpui::Lock(txtKey);
    txtKey->setAlignment(Qt::AlignHCenter);
    txtKey->setMaximumWidth(forms::twipsToPixels(900));
    forms::addGridRow(
        grid, 0,
        {tpui::NewLabel(header_, S("Year of Assessment")), txtYA, tpui::NewLabel(header_, S("Reference No."))});
    auto* ref = new QWidget(header_);
    auto* rl = new QHBoxLayout(ref);
    rl->setContentsMargins(0, 0, 0, 0);
    lblPrefix->setParent(ref);
    rl->addWidget(lblPrefix);
    rl->addWidget(txtRefNo, 1);
    grid->addWidget(ref, 0, 3);
    grid->addWidget(txtKey, 0, 4);
    forms::addGridRow(grid, 1, {tpui::NewLabel(header_, S("File No")), txtFileNo, tpui::NewLabel(header_, S("Name"))});
    grid->addWidget(txtName, 1, 3, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
}

frmPartnershipIncomePEdit* frmPartnershipIncomePEdit::Open(QWidget* opener, qint64 key)
{
    return forms::OpenEntryForm<frmPartnershipIncomePEdit>(
        [&](frmPartnershipIncomePEdit* w) { return w->Form_Load(opener, key); });
}

bool frmPartnershipIncomePEdit::Form_Load(QWidget* opener, qint64 key)
{
    opener_ = opener;
    forms::disableCallerWhileOpen(this, opener);
    ClearFormPWindow();
    std::optional<FormPRecord> r;
    std::optional<PartnershipName> name;
    if (!forms::Reported([&] {
            version_ = FormPVersion(gConnP, key);
            r = LoadFormP(gConnP, key);
            if (r)
                name = PartnershipNameOf(gConnP, r->refNo);
        }))
        return false;
    if (!r) {
        msgbox::MsgBox(S("No record found !"), msgbox::vbExclamation, msgbox::kCaution);
        return false;
    }
    txtKey->setText(QString::number(key));
    txtYA->setText(r->ya);
    txtRefNo->setText(r->refNo);
    if (name) {
        txtName->setText(name->name);
        txtFileNo->setText(name->fileNo);
    } else {
        // The figures stay reachable when the partnership itself was deleted from the register.
        msgbox::MsgBox(S("Partnership Information of selected reference no is deleted !"), msgbox::vbCritical);
    }
    showRecord(*r);
    cboPNLSourceNo_Change();
    SSTab1->setCurrentIndex(0);
    ssTab_PNL->setCurrentIndex(0);
    ssTab_BS->setCurrentIndex(0);
    SnapshotFormValues(this);
    return true;
}

store::Answer frmPartnershipIncomePEdit::store()
{
    return storeWithPartners(&version_);
}

void frmPartnershipIncomePEdit::reloadStored()
{
    // The stored record in place of the entry; the window stays open on it.
    Form_Load(opener_, readRecord().key);
}

// ---- registration ----

void registerFormPWindows()
{
    // "C.3.1   Partnership Income" starts the partnership component with this entry.
    menu::registerComponentWindow(S("PartnershipForm"), S("PartnershipIncomeCalculation"),
                                  [](const QStringList&) { return PartnershipWindow<frmPartnershipIncomeP>(); });
}
