#include "income/employment/EmploymentItemDialogs.h"

#include "income/common/entry_lines.h"
#include "income/common/header_controls.h"
#include "income/employment/item_rules.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordListRights.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QDateEdit>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace employment_ui {

using namespace employment;

namespace {

QString dateText(const QDate& d)
{
    return QLocale::c().toString(d, QStringLiteral("dd MMM yyyy"));
}

}  // namespace

frmEmploymentIncome3Add::frmEmploymentIncome3Add()
    : ItemDialog(QStringLiteral("frmEmploymentIncome3Add"), QStringLiteral("Tax Allowance"), 9000, 6300)
{
    heading(this, QStringLiteral("Computation of Tax Allowance"), 120, 1440);
    caption(this, QStringLiteral("Preceding Year of Assessment "), 120, 1800, 3000);
    txtPreYA = numberBox(this, QStringLiteral("txtPreYA"), 4);
    txtPreYA->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    forms::placeTwips(txtPreYA, 3180, 1800, 900, 315);
    heading(this, QStringLiteral("Tax Allowance"), 120, 2220, 3000);
    lstView = tpui::NewList(
        this, QStringLiteral("lstView"),
        {QStringLiteral("No"), QStringLiteral("Year of Assessment"),
         QStringLiteral("Date of Notice of Assessment (FJ)"), QStringLiteral("Tax Amount / Additional Tax")},
        {600, 1800, 3300, 2400});
    lstView->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    forms::placeTwips(lstView, 120, 2580, 8760, 2400);
    forms::OnDeleteKey(lstView, [this] { cmdDelete_Click(); });
    cmdAdd = button(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"), 120, 5100);
    cmdEdit = button(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), 1200, 5100);
    cmdDelete = button(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), 2280, 5100);
    caption(this, QStringLiteral("Total"), 5400, 5100, 700);
    txtTotal = amountBox(this, QStringLiteral("txtTotal"), false);
    forms::placeTwips(txtTotal, 6120, 5100, 1800, 315);
    addSaveButton(5700);

    connect(cmdAdd, &QPushButton::clicked, this, &frmEmploymentIncome3Add::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmEmploymentIncome3Add::cmdEdit_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmEmploymentIncome3Add::cmdDelete_Click);
}

void frmEmploymentIncome3Add::load()
{
    txtPreYA->setText(details_.TaxAllowancePreYA);
    lstView->clear();
    double sum = 0;
    for (const TaxAllowanceLine& l : details_.TaxAllowanceLines) {
        auto* item = new QTreeWidgetItem(lstView, {l.number, l.ya, l.date, l.amount});
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        sum += amount::parse(l.amount);
    }
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
    txtTotal->setText(amount::formatWhole(sum));
}

std::vector<TaxAllowanceLine> frmEmploymentIncome3Add::lines() const
{
    std::vector<TaxAllowanceLine> out;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstView->topLevelItem(i);
        out.push_back({item->text(0), item->text(1), item->text(2), item->text(3)});
    }
    return out;
}

void frmEmploymentIncome3Add::setLines(std::vector<TaxAllowanceLine> lines, int select)
{
    txtTotal->setText(renumberTaxAllowance(lines));
    lstView->clear();
    for (const TaxAllowanceLine& l : lines) {
        auto* item = new QTreeWidgetItem(lstView, {l.number, l.ya, l.date, l.amount});
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    const int n = lstView->topLevelItemCount();
    if (n > 0)
        lstView->setCurrentItem(lstView->topLevelItem(select >= 0 && select < n ? select : 0));
}

void frmEmploymentIncome3Add::cmdAdd_Click()
{
    auto* w = forms::form<frmEmploymentIncome3DetailAdd>();
    w->Form_Load(this);
}

void frmEmploymentIncome3Add::cmdEdit_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        income_ui::SayNoRecordListed();
        return;
    }
    if (!lstView->currentItem())
        lstView->setCurrentItem(lstView->topLevelItem(0));
    auto* w = forms::form<frmEmploymentIncome3DetailEdit>();
    w->Form_Load(this);
}

void frmEmploymentIncome3Add::cmdDelete_Click()
{
    // A listed line is deleted only once one is chosen.
    if (lstView->topLevelItemCount() > 0 && !lstView->currentItem())
        return;
    if (!income_ui::ConfirmLineDelete(lstView))
        return;
    std::vector<TaxAllowanceLine> all = lines();
    const int row = lstView->indexOfTopLevelItem(lstView->currentItem());
    all.erase(all.begin() + row);
    setLines(std::move(all), row);
    income_ui::SayLineDeleted();
}

bool frmEmploymentIncome3Add::handBack()
{
    details_.TaxAllowanceLines = lines();
    details_.TaxAllowancePreYA = txtPreYA->text();
    giveBack(txtTotal->text());
    return true;
}

// ---------------------------------------------------------------------------------------------

frmEmploymentIncome3Detail::frmEmploymentIncome3Detail(bool edit) : forms::LineDialog(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmEmploymentIncome3Detail"),
                           QStringLiteral("Tax Allowance Details"));
    forms::sizeTwips(this, 6600, 2700);
    auto* frame = new QGroupBox(this);
    forms::placeTwips(frame, 120, 60, 6360, 1920);
    caption(frame, QStringLiteral("Year of Assessment"), 120, 240, 3200);
    txtYA = numberBox(frame, QStringLiteral("txtYA"), 5);
    txtYA->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    forms::placeTwips(txtYA, 3420, 240, 1200, 315);
    caption(frame, QStringLiteral("Date of Notice of Assessment (FJ)"), 120, 720, 3200);
    DTPDate = datePicker(frame, QStringLiteral("DTPDate"));
    forms::placeTwips(DTPDate, 3420, 720, 1800, 315);
    caption(frame, QStringLiteral("Tax Amount / Additional Tax"), 120, 1200, 3200);
    AmountBox* taxAmount = amountBox(frame, QStringLiteral("txtTaxAmount"), true);
    taxAmount->setShownDecimals(0);  // whole ringgit once entered
    txtTaxAmount = taxAmount;
    forms::placeTwips(txtTaxAmount, 3420, 1200, 1800, 315);
    cmdSave = button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), 5340, 2160, 1140);
    if (edit)
        tpui::Lock(txtYA);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

void frmEmploymentIncome3Detail::Form_Load(frmEmploymentIncome3Add* list)
{
    list_ = list;
    if (edit_) {
        const QTreeWidgetItem* item = list->lstView->currentItem();
        txtYA->setText(item ? item->text(1) : QString());
        const QDate d = item ? QLocale::c().toDate(item->text(2).trimmed(), QStringLiteral("dd MMM yyyy")) : QDate();
        DTPDate->setDate(d.isValid() ? d : QDate::currentDate());
        txtTaxAmount->setText(item ? item->text(3) : QStringLiteral("0"));
    } else {
        txtYA->clear();
        DTPDate->setDate(QDate::currentDate());
        txtTaxAmount->setText(QStringLiteral("0"));
    }
    showFor(this, list);
    SnapshotFormValues(this);
}

std::optional<store::Refusal> frmEmploymentIncome3Detail::checkLine()
{
    if (!list_)
        return store::Refusal{};
    if (!edit_ && taxAllowanceYearListed(list_->lines(), txtYA->text()))
        return store::Refusal{QStringLiteral("Year of Assessment existed !"), msgbox::vbCritical,
                              msgbox::kCaution, QStringLiteral("txtYA")};
    if (const auto refused = taxAllowanceAmountRefusal(txtTaxAmount->text()))
        return store::Refusal{*refused, msgbox::vbCritical, msgbox::kCaution, QStringLiteral("txtTaxAmount")};
    return std::nullopt;
}

bool frmEmploymentIncome3Detail::handBack()
{
    std::vector<TaxAllowanceLine> lines = list_->lines();
    if (edit_) {
        const int row = list_->lstView->indexOfTopLevelItem(list_->lstView->currentItem());
        if (row < 0)
            return false;
        lines[static_cast<size_t>(row)].date = dateText(DTPDate->date());
        lines[static_cast<size_t>(row)].amount = txtTaxAmount->text();
        list_->setLines(std::move(lines), row);
        return true;
    }
    lines.push_back({QString(), txtYA->text(), dateText(DTPDate->date()), txtTaxAmount->text()});
    const int added = static_cast<int>(lines.size()) - 1;
    list_->setLines(std::move(lines), added);
    return true;
}

void frmEmploymentIncome3Detail::readyForNext()
{
    txtYA->clear();
    txtTaxAmount->setText(QStringLiteral("0"));
    txtYA->setFocus();
}

}  // namespace employment_ui
