#include "income/opening_balance/frmOpeningBalanceEntry.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/windows/dialog_widgets.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/common/entry_boxes.h"
#include "income/common/entry_lines.h"
#include "income/common/record_windows.h"
#include "income/opening_balance/frmOpeningBalanceSchedule.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordListRights.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace opening_balance;

namespace {

const QString kZeroAmount = QStringLiteral("0.00");

// The cells of a line as its list shows them: number, source, (registration number,) amount.
// The amount shows in the one format of the amounts beside it (the totals, the list of the
// opening balances): with its sen, "38,800.00"; the line keeps it as typed.
QStringList cells(const Kind& k, int number, const Line& l)
{
    QStringList c{QString::number(number), l.source};
    if (k.withRegNo)
        c << l.regNo;
    c << amount::formatTwo(amount::parse(l.amount));
    return c;
}

}  // namespace

OpeningBalanceWindow::OpeningBalanceWindow(bool edit) : edit_(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmOpeningBalance"), QStringLiteral("Opening Balance"));

    auto* v = new QVBoxLayout(this);
    if (edit) {
        v->addLayout(buildEditHeader());
    } else {
        header = new income_ui::TaxpayerYearHeader(this, QStringLiteral("Opening Balance"));
        lblPrefix = header->lblPrefix;
        txtName = header->txtName;
        txtFileNo = header->txtFileNo;
        v->addLayout(header->layout());
    }

    const std::array<QVBoxLayout*, 8> pages = buildPages();
    buildTotals(pages);
    v->addWidget(SSTab1, 1);

    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    forms::sizeTwips(this, 15000, 8400);
    wireHeader();
}

// The edit window's header: the record's taxpayer and year, shown and never typed.
QGridLayout* OpeningBalanceWindow::buildEditHeader()
{
    txtRefNo = tpui::NewBox(this, QStringLiteral("txtRefNo"));
    txtYA = tpui::NewBox(this, QStringLiteral("txtYA"));
    lblPrefix = new QLabel(this);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    txtName = tpui::NewBox(this, QStringLiteral("txtName"));
    txtFileNo = tpui::NewBox(this, QStringLiteral("txtFileNo"));
    auto* g = new QGridLayout;
    forms::addGridRow(
        g, 0,
        {new QLabel(QStringLiteral("Reference No.")), income_ui::RecordHeaderRow(this, {lblPrefix, txtRefNo}),
         new QLabel(QStringLiteral("Year of Assessment")), txtYA});
    forms::addGridRow(g, 1,
                      {new QLabel(QStringLiteral("Name")), txtName, new QLabel(QStringLiteral("File No.")), txtFileNo});
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 1);
    for (QLineEdit* b : {txtRefNo, txtYA, txtName, txtFileNo})
        tpui::Lock(b);
    return g;
}

// The eight pages, each with its lists in the order they stand on it.
std::array<QVBoxLayout*, 8> OpeningBalanceWindow::buildPages()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    const char* const tabs[] = {"Opening Balance 1", "Opening Balance 2", "Opening Balance 3", "Opening Balance 4",
                                "RA (Business)",     "RA (Partnership)",  "Opening Balance 7", "Opening Balance 8"};
    std::array<QVBoxLayout*, 8> pages{};
    for (int t = 0; t < 8; ++t) {
        auto* page = new QWidget;
        pages[static_cast<size_t>(t)] = new QVBoxLayout(page);
        SSTab1->addTab(page, QString::fromLatin1(tabs[t]));
    }
    // The lists in the order they stand on their pages (the two losses share the first).
    for (int n : {6, 7, 3, 1, 2, 4, 5, 8, 9}) {
        const int tab = KindOfList(n).tab;
        QWidget* page = SSTab1->widget(tab);
        pages[static_cast<size_t>(tab)]->addWidget(listBlock(page, n), 1);
    }
    return pages;
}

// The totals brought forward: the loss and the equity on the first page, each reinvestment
// list's under it.
void OpeningBalanceWindow::buildTotals(const std::array<QVBoxLayout*, 8>& pages)
{
    txtLoss = amountBox(SSTab1->widget(0), "txtLoss", "0.00");
    // Under each reinvestment list the total it brings forward: the sum of its lines, which is
    // what the save stores and the computation reads, never a figure of its own (one typed there
    // was stored nowhere).
    txtReinvestmentB = amountBox(SSTab1->widget(4), "txtReinvestmentB", "0.00");
    txtReinvestmentP = amountBox(SSTab1->widget(5), "txtReinvestmentP", "0.00");
    for (auto [tab, box] : {std::pair{4, txtReinvestmentB}, std::pair{5, txtReinvestmentP}}) {
        tpui::Lock(box);
        box->setFocusPolicy(Qt::NoFocus);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Total b/f")));
        row->addWidget(box);
        row->addStretch(1);
        pages[static_cast<size_t>(tab)]->addLayout(row);
    }
    if (edit_) {
        // The loss total is worked out by the save; the edit window keeps it out of sight.
        txtLoss->hide();
    } else {
        txtBalanceSheet = amountBox(SSTab1->widget(0), "txtBalanceSheet", "0");
        auto* g = new QGridLayout;
        forms::addGridRow(g, 0,
                          {new QLabel(QStringLiteral("Loss b/f")), txtLoss, new QLabel(QStringLiteral("Equity b/f")),
                           txtBalanceSheet});
        g->setColumnStretch(4, 1);
        pages[0]->addLayout(g);
        for (QLineEdit* b : {txtLoss, txtReinvestmentB, txtReinvestmentP}) {
            OnGotFocus(b, [this, b] {
                if (header->cboYA->currentText().isEmpty()) {
                    msgbox::MsgBox(QStringLiteral("Please specify the Year of Assessment for this record first."),
                                   msgbox::vbCritical);
                    header->cboYA->setFocus();
                } else if (header->cboRefNo->currentText().isEmpty()) {
                    msgbox::MsgBox(QStringLiteral("Please specify the Reference No. for this record first."),
                                   msgbox::vbCritical);
                    header->cboRefNo->setFocus();
                } else {
                    b->selectAll();
                }
            });
            static_cast<AmountBox*>(b)->setShownDecimals(2);  // once left, with two decimals
        }
    }
}

// The add window's header checks whether the taxpayer's year has a record already.
void OpeningBalanceWindow::wireHeader()
{
    if (!header)
        return;
    header->recordExists = [](const QString& ya, const QString& refNo) { return Exists(gConnMain, refNo, ya); };
    header->refNoTaken = QStringLiteral("Opening balance already exists for the selected Reference No");
    header->yearTaken = QStringLiteral("Opening balance already exists for the selected Y/A .");
    header->isEntryEmpty = [this] { return entryEmpty(); };
    header->resetEntries = [this] { clearEntries(); };
    header->SaveFollowsAddRight(cmdSave, moduleNo_);
}

QLineEdit* OpeningBalanceWindow::amountBox(QWidget* page, const char* name, const char* text)
{
    AmountBox* b = entryboxes::NewAmountBox(page, QString::fromLatin1(name), false);
    b->setText(QString::fromLatin1(text));
    b->setMaximumWidth(forms::twipsToPixels(1800));
    return b;
}

QWidget* OpeningBalanceWindow::listBlock(QWidget* page, int n)
{
    const Kind& k = KindOfList(n);
    auto* block = new QWidget(page);
    auto* v = new QVBoxLayout(block);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(QString::fromLatin1(k.heading), block));
    std::vector<int> widths{600};
    for (int c = 1; c < k.headers.size(); ++c)
        widths.push_back(c == k.amountColumn() ? 1800 : 2000);
    QTreeWidget* list = tpui::NewList(block, QString::fromLatin1(k.control), k.headers, widths);
    list->headerItem()->setTextAlignment(k.amountColumn(), Qt::AlignRight | Qt::AlignVCenter);
    v->addWidget(list, 1);
    lists_[static_cast<size_t>(n - 1)] = list;

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [&](const char* name, const char* caption) {
        QPushButton* b = tpui::NewButton(block, QString::fromLatin1(name) + QString::number(n),
                                         QString::fromLatin1(caption));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* add = cmdAdd_[static_cast<size_t>(n - 1)] = button("cmdAdd", "Add");
    QPushButton* edit = cmdEdit_[static_cast<size_t>(n - 1)] = button("cmdEdit", "Edit");
    QPushButton* del = cmdDelete_[static_cast<size_t>(n - 1)] = button("cmdDelete", "Delete");
    v->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this, n] { cmdAdd_Click(n); });
    connect(edit, &QPushButton::clicked, this, [this, n] { cmdEdit_Click(n); });
    connect(del, &QPushButton::clicked, this, [this, n] { cmdDelete_Click(n); });
    OnDoubleClick(list, [this, n] { cmdEdit_Click(n); });
    if (k.deleteKey)
        forms::OnDeleteKey(list, [this, n] { cmdDelete_Click(n); });
    return block;
}

void OpeningBalanceWindow::showList(int n)
{
    const Kind& k = KindOfList(n);
    std::vector<QStringList> rows;
    int number = 0;
    for (const Line& l : rec_.list(n))
        rows.push_back(cells(k, ++number, l));
    income_ui::ShowLines(list(n), rows, {k.amountColumn()});
    if (QLineEdit* total = n == 4 ? txtReinvestmentB : n == 5 ? txtReinvestmentP : nullptr) {
        double sum = 0;
        for (const Line& l : rec_.list(n))
            sum += amount::parse(l.amount);
        total->setText(amount::formatTwo(sum));
    }
}

void OpeningBalanceWindow::showAllLists()
{
    for (int n = 1; n <= kLists; ++n)
        showList(n);
}

QString OpeningBalanceWindow::refNoText() const
{
    return header ? header->cboRefNo->currentText() : txtRefNo->text();
}

QString OpeningBalanceWindow::yaText() const
{
    return header ? header->cboYA->currentText() : txtYA->text();
}

bool OpeningBalanceWindow::entryEmpty() const
{
    // Lines entered count as much as the amounts: they belong to the taxpayer and year chosen.
    for (const auto& l : rec_.lists)
        if (!l.empty())
            return false;
    for (QLineEdit* b : {txtLoss, txtReinvestmentB, txtReinvestmentP})
        if (b && amount::parse(b->text()) != 0)
            return false;
    return true;
}

void OpeningBalanceWindow::clearEntries()
{
    if (header) {
        txtName->clear();
        txtFileNo->clear();
    }
    for (QLineEdit* b : {txtLoss, txtReinvestmentB, txtReinvestmentP})
        if (b)
            b->setText(kZeroAmount);
    for (auto& l : rec_.lists)
        l.clear();
    showAllLists();
}

void OpeningBalanceWindow::cmdAdd_Click(int n)
{
    if (header) {
        if (header->cboYA->currentText().isEmpty()) {
            msgbox::MsgBox(QStringLiteral("Please choose a Year of Assessment first."), msgbox::vbCritical);
            header->cboYA->setFocus();
            return;
        }
        if (header->cboRefNo->currentText().isEmpty()) {
            msgbox::MsgBox(QStringLiteral("Please choose a Reference No. first."), msgbox::vbCritical);
            header->cboRefNo->setFocus();
            return;
        }
    }
    QPointer<OpeningBalanceWindow> self = this;
    income_ui::ShowLineDialog<frmOpeningBalanceScheduleAdd>([&](frmOpeningBalanceScheduleAdd* w) {
        w->Form_Load(this, n, refNoText(), yaText(), rec_.list(n), [self, n](const Line& l) {
            if (!self)
                return;
            self->rec_.list(n).push_back(l);
            self->showList(n);
        });
    });
}

void OpeningBalanceWindow::cmdEdit_Click(int n)
{
    const int i = income_ui::SelectedLine(list(n));
    if (i < 0) {
        income_ui::SayNoRecordListed();
        return;
    }
    QPointer<OpeningBalanceWindow> self = this;
    income_ui::ShowEditDialog<frmOpeningBalanceScheduleEdit>([&](frmOpeningBalanceScheduleEdit* w) {
        w->Form_Load(this, n, refNoText(), yaText(), rec_.list(n)[static_cast<size_t>(i)], [self, n, i](const Line& l) {
            if (!self || i >= static_cast<int>(self->rec_.list(n).size()))
                return;
            self->rec_.list(n)[static_cast<size_t>(i)] = l;
            self->showList(n);
        });
    });
}

void OpeningBalanceWindow::cmdDelete_Click(int n)
{
    const int i = income_ui::SelectedLine(list(n));
    if (!income_ui::LineDeleteAsked(i >= 0))
        return;
    auto& lines = rec_.list(n);
    lines.erase(lines.begin() + i);
    // Renumbered 1 to n by showing them again.
    showList(n);
}

std::optional<store::Refusal> OpeningBalanceWindow::checkEntries()
{
    if (!header)
        return std::nullopt;
    const auto expected = [](const char* message, const char* control) {
        return store::Refusal{QString::fromLatin1(message), msgbox::vbCritical, msgbox::kCaution,
                              QString::fromLatin1(control)};
    };
    if (header->cboYA->currentText().trimmed().isEmpty())
        return expected("Y/A expected !", "cboYA");
    if (header->cboRefNo->currentText().trimmed().isEmpty())
        return expected("Reference No. expected !", "cboRefNo");
    return std::nullopt;
}

store::Answer OpeningBalanceWindow::store()
{
    Record r = rec_;
    if (header) {
        r.prefix = lblPrefix->text();
        r.refNo = header->cboRefNo->currentText();
        r.ya = header->cboYA->currentText();
        r.name = txtName->text();
        r.fileNo = txtFileNo->text();
    }
    computation::ComputationContext ctx = computation::ProgramContext();
    const taxpayer::RightCheck rights = tpui::Rights(moduleNo_);
    return edit_ ? SaveLines(ctx, r, rights, &version_, &carried_) : SaveNew(ctx, r, rights, &carried_);
}

void OpeningBalanceWindow::recordStored(const store::Answer&)
{
    // Said whether or not the taxpayer had a computation for the year: the record is stored.
    txtLoss->setText(carried_.loss);
}

void OpeningBalanceWindow::readyForNext()
{
    header->clear();
    lblPrefix->clear();
    clearEntries();
    SSTab1->setCurrentIndex(0);
}

frmOpeningBalanceAdd::frmOpeningBalanceAdd() : OpeningBalanceWindow(false) {}

void frmOpeningBalanceAdd::Form_Load(QWidget* list, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    rec_ = Record{};
    header->preset(gCurRefNo, gCurYA);
    showAllLists();
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
}

frmOpeningBalanceEdit::frmOpeningBalanceEdit() : OpeningBalanceWindow(true) {}

bool frmOpeningBalanceEdit::Form_Load(QWidget* list, qint64 key, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    const std::optional<Record> r = income_ui::LoadForEdit(this, [this, key] {
        version_ = RecordVersionOf(gConnMain, key);
        return Load(gConnMain, key);
    });
    if (!r)
        return false;
    rec_ = *r;
    income_ui::ShowTaxpayerAndYear(income_ui::TaxpayerAndYearOf(*r), txtYA, lblPrefix, txtRefNo, txtFileNo, txtName);
    showAllLists();
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
    return true;
}
