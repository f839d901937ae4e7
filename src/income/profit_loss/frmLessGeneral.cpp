#include "income/profit_loss/frmLessGeneral.h"

#include "income/ProfitLossItemNames.h"
#include "income/common/header_controls.h"
#include "income/profit_loss/pl_store.h"
#include "platform/amount.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/AmountBox.h"
#include "shell/ChangeTracking.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MduOmbri.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCaution = QStringLiteral("Caution");

void noRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
}

bool confirmDelete()
{
    return msgbox::MsgBox(QStringLiteral("Do you really want to delete this record ?"),
                          msgbox::vbYesNo | msgbox::vbQuestion, kCaution) == msgbox::vbYes;
}

// The Delete key without Shift, Ctrl or Alt on a list runs `f`.
void onDeleteKey(QTreeWidget* list, std::function<void()> f)
{
    struct Filter : QObject {
        std::function<void()> f;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (tpui::IsPlainDeleteKey(e)) {
                f();
                return true;
            }
            return false;
        }
    };
    auto* filter = new Filter;
    filter->setParent(list);
    filter->f = std::move(f);
    list->installEventFilter(filter);
}

// An amount box of a line or of its breakdown: it may be negative, and once left it shows in
// whole ringgit.
AmountBox* amountEntry(QWidget* parent)
{
    auto* box = new AmountBox(parent, QStringLiteral("txtAmount"), {true, false});
    box->setText(QStringLiteral("0"));
    box->setShownDecimals(0);
    return box;
}

void setLocked(QLineEdit* box, bool locked)
{
    box->setReadOnly(locked);
    box->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
    box->setBackgroundRole(locked ? QPalette::Button : QPalette::Base);
    box->setAutoFillBackground(locked);
}

QRadioButton* option(QWidget* parent, const char* name, const char* caption)
{
    auto* o = new QRadioButton(QLatin1String(caption), parent);
    o->setObjectName(QLatin1String(name));
    return o;
}

// Sets the flag choice by the item's class: fixed for "DED" and "NONDED", and for the items
// whose lines are deductible as a rule, "Yes" to start with.
void applyClass(int item, QRadioButton* yes, QRadioButton* no, QGroupBox* frame, QLabel* label, bool editing)
{
    const auto kind = pl::itemKind(item);
    const pl::ItemClass c = kind ? kind->itemClass : pl::ItemClass::NonDeductible;
    yes->setEnabled(c != pl::ItemClass::NonDeductible);
    no->setEnabled(c != pl::ItemClass::Deductible);
    const bool startYes = c == pl::ItemClass::Deductible || (c == pl::ItemClass::Both && !editing &&
                                                            pl::defaultFlag(item) == pl::kYes);
    (startYes ? yes : no)->setChecked(true);
    frame->setVisible(pl::flagShown(item));
    label->setVisible(pl::flagShown(item));
    label->setText(pl::flagIsTaxable(item) ? QStringLiteral("Taxable") : QStringLiteral("Deductible"));
}

}  // namespace

QString LessGeneralContext::caption() const
{
    if (gPLLineNames.size() <= pl::kLastItem)
        InitProfitLossItemNames();
    return item >= 0 && item < gPLLineNames.size() ? gPLLineNames.at(item) : QString();
}

QString LessGeneralContext::flagText() const
{
    const auto kind = pl::itemKind(item);
    const QString fixed = kind ? pl::fixedFlag(kind->itemClass) : pl::kNo;
    return fixed.isEmpty() ? QStringLiteral("Yes/No") : fixed;
}

// ---------------------------------------------------------------------------------------------
// The breakdown list

frmLessGeneral::frmLessGeneral()
{
    setObjectName(QStringLiteral("frmLessGeneral"));
    lstView = tpui::NewList(this, QStringLiteral("lstView"),
                            {"No.", "Business Source", "Description", "Amount", "Deductible", "Note", "Detail"},
                            {600, 1000, 2000, 1200, 1200, 2000, 1000});
    lstView->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    cmdAdd = tpui::NewButton(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = tpui::NewButton(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = tpui::NewButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(lstView, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    for (QPushButton* p : {cmdAdd, cmdEdit, cmdDelete})
        b->addWidget(p);
    v->addLayout(b);
    resize(forms::twipsToPixels(10200), forms::twipsToPixels(3900));
    connect(cmdAdd, &QPushButton::clicked, this, &frmLessGeneral::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmLessGeneral::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmLessGeneral::cmdDelete_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    onDeleteKey(lstView, [this] { cmdDelete_Click(); });
}

frmLessGeneral* frmLessGeneral::Open(QWidget* caller, const LessGeneralContext& context,
                                     const std::vector<pl::Line>& lines, Done done)
{
    if (auto* open = forms::loaded<frmLessGeneral>()) {
        forms::showModeless(open);
        return open;
    }
    auto* w = forms::form<frmLessGeneral>();
    w->context_ = context;
    w->lines_ = lines;
    w->done_ = std::move(done);
    w->caller_ = caller;
    if (caller)
        forms::disableCallerWhileOpen(w, caller);
    w->setWindowTitle(QStringLiteral("Profit and Loss - ") + context.caption());
    // The flag column: hidden for the sales, stock and non-business income kinds.
    w->lstView->headerItem()->setText(4, pl::flagIsTaxable(context.item) ? QStringLiteral("Taxable")
                                                                         : QStringLiteral("Deductible"));
    const bool shown = context.item != 1 && context.item != 2 && context.item != 3 && context.item != 5 &&
                       !(context.item >= 47 && context.item <= 51);
    w->lstView->setColumnHidden(4, !shown);
    w->refresh(0);
    forms::ShowListForm(w);
    return w;
}

void frmLessGeneral::refresh(int select)
{
    lstView->clear();
    for (const pl::Line& l : lines_) {
        auto* row = new QTreeWidgetItem(
            lstView, QStringList{QString::number(l.key), l.source, l.description, l.amount,
                                 l.hasDetails() ? context_.flagText() : l.flag, l.hasDetails() ? QString() : l.note,
                                 l.hasDetails() ? pl::kYes : pl::kNo});
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(std::clamp(select, 0, lstView->topLevelItemCount() - 1)));
}

int frmLessGeneral::selectedIndex() const
{
    if (lstView->topLevelItemCount() == 0)
        return -1;
    const int i = lstView->indexOfTopLevelItem(lstView->currentItem());
    return i < 0 ? 0 : i;
}

void frmLessGeneral::addLine(pl::Line line)
{
    lines_.push_back(std::move(line));
    pl::renumber(lines_);
    refresh(static_cast<int>(lines_.size()) - 1);
}

void frmLessGeneral::replaceLine(int index, pl::Line line)
{
    if (index < 0 || index >= static_cast<int>(lines_.size()))
        return;
    line.key = lines_[static_cast<size_t>(index)].key;
    lines_[static_cast<size_t>(index)] = std::move(line);
    refresh(index);
}

void frmLessGeneral::cmdAdd_Click()
{
    if (forms::loaded<frmLessGeneralAdd>())
        return;
    auto* w = forms::form<frmLessGeneralAdd>();
    w->setWindowTitle(context_.caption() + QStringLiteral(" - Add"));
    w->Form_Load(this);
    forms::ShowListForm(w);
    w->cboSourceNo->setFocus();
}

void frmLessGeneral::cmdEdit_Click()
{
    if (lines_.empty()) {
        noRecordListed();
        return;
    }
    if (forms::loaded<frmLessGeneralEdit>())
        return;
    auto* w = forms::form<frmLessGeneralEdit>();
    w->setWindowTitle(context_.caption() + QStringLiteral(" - Edit"));
    w->Form_Load(this);
    forms::ShowListForm(w);
}

void frmLessGeneral::cmdDelete_Click()
{
    if (lines_.empty()) {
        noRecordListed();
        return;
    }
    const int n = selectedIndex();
    if (!confirmDelete())
        return;
    // The lines that follow move up, with their sub-lines: keys stay 1 to n.
    lines_.erase(lines_.begin() + n);
    pl::renumber(lines_);
    refresh(n);
}

void frmLessGeneral::closeEvent(QCloseEvent* event)
{
    if (done_) {
        Done done = std::move(done_);
        done_ = nullptr;
        done(lines_);
    }
    if (caller_)
        caller_->setEnabled(true);
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// A line

LessGeneralLine::LessGeneralLine(Mode mode) : mode_(mode)
{
    setObjectName(mode == Mode::Add ? QStringLiteral("frmLessGeneralAdd") : QStringLiteral("frmLessGeneralEdit"));
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Less General - Add") : QStringLiteral("Less General - Edit"));

    cboSourceNo = income_ui::NewEntryCombo(this, QStringLiteral("cboSourceNo"));
    txtDesc = tpui::NewBox(this, QStringLiteral("txtDesc"));
    auto* Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    optYesD = option(Frame3, "optYesD", "Yes");
    optNoD = option(Frame3, "optNoD", "No");
    auto* f3 = new QHBoxLayout(Frame3);
    f3->addWidget(optYesD);
    f3->addWidget(optNoD);
    txtAmount = amountEntry(this);

    auto* top = new QGridLayout;
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Business Source")), 0, 0);
    top->addWidget(cboSourceNo, 0, 1);
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Description")), 1, 0);
    top->addWidget(txtDesc, 1, 1, 1, 3);
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Detail")), 2, 0);
    top->addWidget(Frame3, 2, 1);
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Amount")), 3, 0);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(tpui::NewLabel(this, QStringLiteral("RM")));
    amountRow->addWidget(txtAmount);
    top->addLayout(amountRow, 3, 1);
    top->setColumnStretch(3, 1);

    // The plain line's panel.
    Frame7 = new QGroupBox(this);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    fraDeduct = new QGroupBox(Frame7);
    fraDeduct->setObjectName(QStringLiteral("fraDeduct"));
    optYes = option(fraDeduct, "optYes", "Yes");
    optNo = option(fraDeduct, "optNo", "No");
    auto* fd = new QHBoxLayout(fraDeduct);
    fd->addWidget(optYes);
    fd->addWidget(optNo);
    lblDeduct = tpui::NewLabel(Frame7, QStringLiteral("Deductible"));
    lblDeduct->setObjectName(QStringLiteral("lblDeduct"));
    txtNote = tpui::NewBox(Frame7, QStringLiteral("txtNote"));
    cmdSave = tpui::NewButton(Frame7, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    auto* f7 = new QGridLayout(Frame7);
    f7->addWidget(lblDeduct, 0, 0);
    f7->addWidget(fraDeduct, 0, 1);
    f7->addWidget(tpui::NewLabel(Frame7, QStringLiteral("Note")), 1, 0);
    f7->addWidget(txtNote, 1, 1, 1, 2);
    f7->addWidget(cmdSave, 2, 2, Qt::AlignRight);
    f7->setColumnStretch(2, 1);

    // The panel of a line made of sub-lines.
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    cmdAddD = tpui::NewButton(Frame4, QStringLiteral("cmdAddD"), QStringLiteral("&Add"));
    cmdEditD = tpui::NewButton(Frame4, QStringLiteral("cmdEditD"), QStringLiteral("&Edit"));
    cmdDeleteD = tpui::NewButton(Frame4, QStringLiteral("cmdDeleteD"), QStringLiteral("&Delete"));
    lstView = tpui::NewList(Frame4, QStringLiteral("lstView"),
                            {"No", "Desciption", "Deductible", "Non Deductible", "Note"}, {450, 2000, 1100, 1100, 2000});
    txtAmountD = tpui::NewBox(Frame4, QStringLiteral("txtAmountD"));
    txtAmountDN = tpui::NewBox(Frame4, QStringLiteral("txtAmountDN"));
    for (QLineEdit* b : {txtAmountD, txtAmountDN}) {
        tpui::Lock(b);
        b->setAlignment(Qt::AlignRight);
    }
    cmdSaveD = tpui::NewButton(Frame4, QStringLiteral("cmdSaveD"), QStringLiteral("&Save"));
    auto* f4 = new QVBoxLayout(Frame4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* p : {cmdAddD, cmdEditD, cmdDeleteD})
        buttons->addWidget(p);
    buttons->addStretch(1);
    f4->addLayout(buttons);
    f4->addWidget(lstView, 1);
    auto* sums = new QHBoxLayout;
    sums->addStretch(1);
    sums->addWidget(txtAmountD);
    sums->addWidget(txtAmountDN);
    sums->addWidget(cmdSaveD);
    f4->addLayout(sums);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(Frame7);
    v->addWidget(Frame4, 1);
    resize(forms::twipsToPixels(8400), forms::twipsToPixels(5400));

    connect(optYesD, &QRadioButton::clicked, this, &LessGeneralLine::optYesD_Click);
    connect(optNoD, &QRadioButton::clicked, this, &LessGeneralLine::optNoD_Click);
    connect(cmdAddD, &QPushButton::clicked, this, &LessGeneralLine::cmdAddD_Click);
    connect(cmdEditD, &QPushButton::clicked, this, &LessGeneralLine::cmdEditD_Click);
    connect(cmdDeleteD, &QPushButton::clicked, this, &LessGeneralLine::cmdDeleteD_Click);
    connect(cmdSave, &QPushButton::clicked, this, &LessGeneralLine::cmdSave_Click);
    connect(cmdSaveD, &QPushButton::clicked, this, &LessGeneralLine::cmdSaveD_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEditD_Click(); });
    onDeleteKey(lstView, [this] { cmdDeleteD_Click(); });
    OnLostFocus(cboSourceNo, [this] {
        const QString s = cboSourceNo->currentText().trimmed();
        if (s.isEmpty())
            return;
        if (!sourceOfCompany(s)) {
            msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, kCaution);
            cboSourceNo->setFocus();
            return;
        }
        if (cboSourceNo->currentText() != s)
            cboSourceNo->setEditText(s);
    });
}

void LessGeneralLine::Form_Load(frmLessGeneral* breakdown)
{
    breakdown_ = breakdown;
    context_ = breakdown->context();
    forms::disableCallerWhileOpen(this, breakdown);
    const int item = context_.item;
    applyClass(item, optYes, optNo, fraDeduct, lblDeduct, mode_ == Mode::Edit);
    // The sub-line columns by item.
    const bool taxable = pl::flagIsTaxable(item);
    lstView->headerItem()->setText(2, taxable ? QStringLiteral("Taxable") : QStringLiteral("Deductible"));
    lstView->headerItem()->setText(3, item == 1 || item == 2 || item == 5 ? QStringLiteral("Amount")
                                      : taxable                           ? QStringLiteral("Non Taxable")
                                                                          : QStringLiteral("Non Deductible"));
    lstView->setColumnHidden(2, !pl::flagShown(item));
    try {
        FillBusinessSourceCombo(context_.ya, context_.refNo, cboSourceNo, context_.company);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    optNoD->setChecked(true);
    optNoD_Click();
    if (mode_ == Mode::Edit) {
        index_ = breakdown->selectedIndex();
        const pl::Line& l = breakdown->lines().at(static_cast<size_t>(index_));
        cboSourceNo->setEditText(l.source);
        cboSourceNo->setEnabled(false);
        txtDesc->setText(l.description);
        if (l.hasDetails()) {
            subs_ = l.details;
            optYesD->setChecked(true);
            optYesD_Click();
        } else {
            txtAmount->setText(l.amount);
            (l.flag.trimmed() == pl::kYes && optYes->isEnabled() ? optYes : optNo)->setChecked(true);
            txtNote->setText(l.note);
        }
    }
    CalculateTotal();
    SnapshotFormValues(this);
}

QString LessGeneralLine::detailMode() const
{
    return optYesD->isChecked() ? QStringLiteral("DETAIL") : QStringLiteral("NONDETAIL");
}

void LessGeneralLine::optYesD_Click()
{
    Frame7->hide();
    Frame4->show();
    CalculateTotal();
    setLocked(txtAmount, true);
    setLocked(txtNote, true);
}

void LessGeneralLine::optNoD_Click()
{
    Frame7->show();
    Frame4->hide();
    setLocked(txtAmount, false);
    setLocked(txtNote, false);
}

void LessGeneralLine::CalculateTotal()
{
    lstView->clear();
    double d = 0;
    double n = 0;
    for (const pl::SubLine& s : subs_) {
        const QString value = amount::formatWhole(amount::parse(s.amount));
        auto* row = new QTreeWidgetItem(lstView, QStringList{QString::number(s.key), s.description,
                                                             s.yes ? value : QStringLiteral("0"),
                                                             s.yes ? QStringLiteral("0") : value, s.note});
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        (s.yes ? d : n) += amount::parse(s.amount);
    }
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
    if (subs_.empty()) {
        if (optYesD->isChecked()) {
            txtAmountD->setText(QStringLiteral("0"));
            txtAmountDN->setText(QStringLiteral("0"));
        }
        return;
    }
    txtAmountD->setText(amount::formatWhole(d));
    txtAmountDN->setText(amount::formatWhole(n));
    if (optYesD->isChecked())
        txtAmount->setText(amount::formatWhole(d + n));
}

int LessGeneralLine::selectedSubLine() const
{
    if (lstView->topLevelItemCount() == 0)
        return -1;
    const int i = lstView->indexOfTopLevelItem(lstView->currentItem());
    return i < 0 ? 0 : i;
}

void LessGeneralLine::addSubLine(pl::SubLine sub)
{
    subs_.push_back(std::move(sub));
    pl::renumber(subs_);
    CalculateTotal();
    lstView->setCurrentItem(lstView->topLevelItem(lstView->topLevelItemCount() - 1));
}

void LessGeneralLine::replaceSubLine(int index, pl::SubLine sub)
{
    if (index < 0 || index >= static_cast<int>(subs_.size()))
        return;
    sub.key = subs_[static_cast<size_t>(index)].key;
    subs_[static_cast<size_t>(index)] = std::move(sub);
    CalculateTotal();
    lstView->setCurrentItem(lstView->topLevelItem(index));
}

void LessGeneralLine::cmdAddD_Click()
{
    if (forms::loaded<frmLessGeneralDetailAdd>())
        return;
    auto* w = forms::form<frmLessGeneralDetailAdd>();
    w->setWindowTitle(context_.caption() + QStringLiteral(" Detail - Add"));
    w->Form_Load(this);
    forms::ShowListForm(w);
}

void LessGeneralLine::cmdEditD_Click()
{
    if (subs_.empty()) {
        noRecordListed();
        return;
    }
    if (forms::loaded<frmLessGeneralDetailEdit>())
        return;
    auto* w = forms::form<frmLessGeneralDetailEdit>();
    w->setWindowTitle(context_.caption() + QStringLiteral(" Detail - Edit"));
    w->Form_Load(this);
    forms::ShowListForm(w);
}

void LessGeneralLine::cmdDeleteD_Click()
{
    if (subs_.empty()) {
        noRecordListed();
        return;
    }
    const int p = selectedSubLine();
    if (!confirmDelete())
        return;
    subs_.erase(subs_.begin() + p);
    pl::renumber(subs_);
    txtAmount->setText(QStringLiteral("0"));
    txtAmountD->setText(QStringLiteral("0"));
    txtAmountDN->setText(QStringLiteral("0"));
    CalculateTotal();
}

bool LessGeneralLine::sourceOfCompany(const QString& source)
{
    try {
        return pl::CompanySources(gConnMain, context_.refNo, context_.ya, context_.company).contains(source.trimmed());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return false;
    }
}

bool LessGeneralLine::ValidateLineEntry()
{
    auto refuse = [](const char* message, QWidget* focus) {
        msgbox::MsgBox(QLatin1String(message), msgbox::vbInformation, kCaution);
        if (focus)
            focus->setFocus();
        return false;
    };
    const QString source = cboSourceNo->currentText().trimmed();
    if (source.isEmpty())
        return refuse("Source No. expected !", cboSourceNo);
    // A line belongs to one of the account's company's sources, never another company's.
    if (!sourceOfCompany(source)) {
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, kCaution);
        cboSourceNo->setFocus();
        return false;
    }
    if (optNoD->isChecked() && amount::parse(txtAmount->text()) == 0)
        return refuse("Amount expected !", txtAmount);
    if (optYesD->isChecked() && subs_.empty()) {
        txtAmount->setText(QStringLiteral("0"));
        return refuse("Detail expected !", nullptr);
    }
    if (txtDesc->text().trimmed().isEmpty())
        return refuse("Description expected !", txtDesc);
    return true;
}

void LessGeneralLine::store(pl::Line line)
{
    line.source = cboSourceNo->currentText().trimmed();
    line.description = txtDesc->text().trimmed();
    if (!breakdown_)
        return;
    if (mode_ == Mode::Edit) {
        breakdown_->replaceLine(index_, std::move(line));
        gSaveOK = true;
        saved_ = true;
        SnapshotFormValues(this);
        close();
        return;
    }
    breakdown_->addLine(std::move(line));
    clearForNext();
    gSaveOK = true;
    SnapshotFormValues(this);
    msgbox::MsgBox(QStringLiteral("Record Added !"), msgbox::vbInformation);
    cboSourceNo->setFocus();
}

void LessGeneralLine::clearForNext()
{
    cboSourceNo->setEditText(QString());
    txtDesc->clear();
    txtNote->clear();
    txtAmount->setText(QStringLiteral("0"));
    if (optYesD->isChecked()) {
        subs_.clear();
        txtAmountD->clear();
        txtAmountDN->clear();
        CalculateTotal();
    } else {
        optNoD->setChecked(true);
    }
}

void LessGeneralLine::cmdSave_Click()
{
    if (!AmountBoxesReadable(this))
        return;
    if (!ValidateLineEntry())
        return;
    pl::Line l;
    l.amount = amount::formatWhole(amount::parse(txtAmount->text()));
    l.flag = optYes->isChecked() ? pl::kYes : pl::kNo;
    l.note = txtNote->text().trimmed();
    store(std::move(l));
}

void LessGeneralLine::cmdSaveD_Click()
{
    if (!AmountBoxesReadable(this))
        return;
    if (!ValidateLineEntry())
        return;
    pl::Line l;
    l.details = subs_;
    l.flag = context_.flagText();
    l.takeSumOfDetails();
    store(std::move(l));
}

void LessGeneralLine::closeEvent(QCloseEvent* event)
{
    if (!saved_ && ConfirmSaveChangesDetail(this, detailMode())) {
        event->ignore();
        return;
    }
    if (breakdown_)
        breakdown_->setEnabled(true);
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// A sub-line

LessGeneralDetail::LessGeneralDetail(Mode mode) : mode_(mode)
{
    setObjectName(mode == Mode::Add ? QStringLiteral("frmLessGeneralDetailAdd")
                                    : QStringLiteral("frmLessGeneralDetailEdit"));
    txtDesc = tpui::NewBox(this, QStringLiteral("txtDesc"));
    txtAmount = amountEntry(this);
    fraDeduct = new QGroupBox(this);
    fraDeduct->setObjectName(QStringLiteral("fraDeduct"));
    optYes = option(fraDeduct, "optYes", "Yes");
    optNo = option(fraDeduct, "optNo", "No");
    auto* fd = new QHBoxLayout(fraDeduct);
    fd->addWidget(optYes);
    fd->addWidget(optNo);
    lblDeduct = tpui::NewLabel(this, QStringLiteral("Deductible"));
    lblDeduct->setObjectName(QStringLiteral("lblDeduct"));
    txtNote = tpui::NewBox(this, QStringLiteral("txtNote"));
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    auto* g = new QGridLayout(this);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Description")), 0, 0);
    g->addWidget(txtDesc, 0, 1, 1, 2);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Amount")), 1, 0);
    g->addWidget(txtAmount, 1, 1);
    g->addWidget(lblDeduct, 2, 0);
    g->addWidget(fraDeduct, 2, 1);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Note")), 3, 0);
    g->addWidget(txtNote, 3, 1, 1, 2);
    g->addWidget(cmdSave, 4, 2, Qt::AlignRight);
    g->setColumnStretch(2, 1);
    resize(forms::twipsToPixels(6000), forms::twipsToPixels(2600));
    connect(cmdSave, &QPushButton::clicked, this, &LessGeneralDetail::cmdSave_Click);
}

void LessGeneralDetail::Form_Load(LessGeneralLine* line)
{
    line_ = line;
    forms::disableCallerWhileOpen(this, line);
    applyClass(line->context().item, optYes, optNo, fraDeduct, lblDeduct, mode_ == Mode::Edit);
    if (mode_ == Mode::Edit) {
        index_ = line->selectedSubLine();
        const pl::SubLine& s = line->subLines().at(static_cast<size_t>(index_));
        txtDesc->setText(s.description);
        txtAmount->setText(amount::formatWhole(amount::parse(s.amount)));
        (s.yes && optYes->isEnabled() ? optYes : optNo)->setChecked(true);
        txtNote->setText(s.note);
    }
    SnapshotFormValues(this);
}

void LessGeneralDetail::cmdSave_Click()
{
    if (!AmountBoxesReadable(this))
        return;
    if (txtDesc->text().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Description expected !"), msgbox::vbInformation, kCaution);
        txtDesc->setFocus();
        return;
    }
    if (amount::parse(txtAmount->text()) == 0) {
        msgbox::MsgBox(QStringLiteral("Amount expected !"), msgbox::vbInformation, kCaution);
        txtAmount->setFocus();
        return;
    }
    if (!line_)
        return;
    pl::SubLine s;
    s.description = txtDesc->text().trimmed();
    s.amount = amount::formatWhole(amount::parse(txtAmount->text()));
    s.yes = optYes->isChecked();
    s.note = txtNote->text().trimmed();
    if (mode_ == Mode::Edit) {
        line_->replaceSubLine(index_, s);
        gSaveOK = true;
        saved_ = true;
        SnapshotFormValues(this);
        close();
        return;
    }
    line_->addSubLine(s);
    txtAmount->setText(QStringLiteral("0"));
    txtDesc->clear();
    txtNote->clear();
    gSaveOK = true;
    SnapshotFormValues(this);
    msgbox::MsgBox(QStringLiteral("Record Added !"), msgbox::vbInformation);
    txtDesc->setFocus();
}

void LessGeneralDetail::closeEvent(QCloseEvent* event)
{
    if (!saved_ && ConfirmSaveChanges(this)) {
        event->ignore();
        return;
    }
    if (line_)
        line_->setEnabled(true);
    event->accept();
}
