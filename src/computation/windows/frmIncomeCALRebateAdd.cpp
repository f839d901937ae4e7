#include "computation/windows/frmIncomeCALRebateAdd.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmNote.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

dialogs::Taxpayer taxpayerOf(const computation::ComputationRecord& rec)
{
    return {rec.YA, rec.RefPrefix, rec.RefNo, rec.IcNo, rec.TaxpayerName, std::nullopt};
}

}  // namespace

// --- frmIncomeCALRebateAdd -----------------------------------------------------------------------

// The dialog edits the worksheet's rebates: it closes once it handed them back.
frmIncomeCALRebateAdd::frmIncomeCALRebateAdd()
    : ModelDialog(QStringLiteral("frmIncomeCALRebateAdd"), QStringLiteral("Income Calculation - Rebate - Add"))
{
}

void frmIncomeCALRebateAdd::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    model_ = std::make_unique<computation::RebatesDialog>(worksheet->model());
    auto* top = new QVBoxLayout(this);
    top->addWidget(dialogs::taxpayerHeader(this, taxpayerOf(model_->record()), QStringLiteral("txtIC")));
    auto* g = new QGridLayout;
    top->addLayout(g);
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), 0, 1, Qt::AlignRight);
    createLines();
    placeLines(g);
    txtTotal = dialogs::shownBox(this, QStringLiteral("txtTotal"));
    g->addWidget(dialogs::label(this, QStringLiteral("Total Rebates")), 8, 0, Qt::AlignRight);
    g->addWidget(txtTotal, 8, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, 9, 3);
    lvOther =
        dialogs::list(this, QStringLiteral("lvOther"),
                      {QStringLiteral("ID"), QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Amount")});
    lvOther->hide();
    dialogs::fillList(lvOther, model_->items);

    connect(cmdZakatFitrah, &QPushButton::clicked, this, &frmIncomeCALRebateAdd::cmdZakatFitrah_Click);
    connect(cmdPurPerComputer, &QPushButton::clicked, this, &frmIncomeCALRebateAdd::cmdPurPerComputer_Click);
    connect(cmdLevy, &QPushButton::clicked, this, &frmIncomeCALRebateAdd::cmdLevy_Click);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    dialogs::bindBoxes(this, model_->boxes(), [this](const std::string& name) { return model_->leaveTyped(name); });

    cmdZakatFitrah->setEnabled(model_->zakatOpen());
    cmdPurPerComputer->setEnabled(model_->computerOpen());
    Label5->setEnabled(model_->computerOpen());
    cmdLevy->setEnabled(model_->levyOpen());
    if (model_->nonResident())
        for (int i = 0; i < 4; ++i)
            lblRebate[i]->setEnabled(false);
    SnapshotFormValues(this);
}

// Every line's caption, box, limit and button.
void frmIncomeCALRebateAdd::createLines()
{
    const char* const captions[5] = {"Tax Rebate Individual", "Tax Rebate of Husband/ Wife", "Zakat or Fitrah",
                                     "Purchase of Personal Computer", "Levy"};
    for (int i = 0; i < 5; ++i) {
        lblRebate[i] = dialogs::label(this, QLatin1String(captions[i]), false, QStringLiteral("lblRebate(%1)").arg(i));
        lblRebate[i]->setMinimumWidth(forms::twipsToPixels(3400));
    }
    txtRebateIndividual = dialogs::shownBox(this, QStringLiteral("txtRebateIndividual"));
    AmountBox* spouse = dialogs::amountBox(this, QStringLiteral("txtRebateHW"));
    spouse->setShownDecimals(0);  // whole ringgit once entered
    txtRebateHW = spouse;
    txtZakatFitrah = dialogs::shownBox(this, QStringLiteral("txtZakatFitrah"));
    txtPurPerComputer = dialogs::shownBox(this, QStringLiteral("txtPurPerComputer"));
    txtLevy = dialogs::shownBox(this, QStringLiteral("txtLevy"));
    Label21 = dialogs::label(this, model_->selfRebateLabel(), false, QStringLiteral("Label21"));
    Label3 = dialogs::label(this, model_->spouseRebateLabel(), false, QStringLiteral("Label3"));
    Label5 = dialogs::label(this, model_->computerLimitLabel(), false, QStringLiteral("Label5"));
    cmdZakatFitrah = tpui::NewButton(this, QStringLiteral("cmdZakatFitrah"), QStringLiteral("Add"));
    cmdPurPerComputer = tpui::NewButton(this, QStringLiteral("cmdPurPerComputer"), QStringLiteral("Add"));
    cmdLevy = tpui::NewButton(this, QStringLiteral("cmdLevy"), QStringLiteral("Add"));
}

// The lines on the grid with the conditions of the two rebates worked out.
void frmIncomeCALRebateAdd::placeLines(QGridLayout* g)
{
    g->addWidget(lblRebate[0], 1, 0);
    g->addWidget(txtRebateIndividual, 1, 1);
    g->addWidget(Label21, 1, 2);
    g->addWidget(dialogs::label(this, QStringLiteral("(If chargeable income not exceeding 35,000)"), false,
                                QStringLiteral("Label9")),
                 2, 0);
    g->addWidget(lblRebate[1], 3, 0);
    g->addWidget(txtRebateHW, 3, 1);
    g->addWidget(Label3, 3, 2);
    g->addWidget(
        dialogs::label(this,
                       QStringLiteral("(If chargeable income not exceeding 35,000 and claiming Husband/Wife relief)"),
                       true, QStringLiteral("Label10")),
        4, 0);
    g->addWidget(lblRebate[2], 5, 0);
    g->addWidget(txtZakatFitrah, 5, 1);
    g->addWidget(cmdZakatFitrah, 5, 3);
    g->addWidget(lblRebate[3], 6, 0);
    g->addWidget(txtPurPerComputer, 6, 1);
    g->addWidget(Label5, 6, 2);
    g->addWidget(cmdPurPerComputer, 6, 3);
    g->addWidget(lblRebate[4], 7, 0);
    g->addWidget(txtLevy, 7, 1);
    g->addWidget(cmdLevy, 7, 3);
}

void frmIncomeCALRebateAdd::openItems(const QString& title, const QString& type, QLineEdit* target)
{
    dialogs::editItems(this, lvOther, title, type, target,
                       [this](std::vector<QStringList> rows) { model_->items = std::move(rows); });
}

void frmIncomeCALRebateAdd::cmdZakatFitrah_Click()
{
    openItems(QStringLiteral("Income Calculation - Zakat and Fitrah"), QStringLiteral("3"), txtZakatFitrah);
}

void frmIncomeCALRebateAdd::cmdPurPerComputer_Click()
{
    openItems(QStringLiteral("Income Calculation - Purchase of Personal Computer"), QStringLiteral("4"),
              txtPurPerComputer);
}

void frmIncomeCALRebateAdd::cmdLevy_Click()
{
    openItems(QStringLiteral("Income Calculation - Levy"), QStringLiteral("5"), txtLevy);
}

bool frmIncomeCALRebateAdd::handBack()
{
    if (model_->save())
        return true;
    cmdPurPerComputer_Click();
    return false;
}

void frmIncomeCALRebateAdd::closeEvent(QCloseEvent* event)
{
    forms::LineDialog::closeEvent(event);
    if (event->isAccepted())
        gDetailTargetBox = nullptr;
}

// --- frmIncomeCALGiftAndDonationAdd --------------------------------------------------------------

frmIncomeCALGiftAndDonationAdd::frmIncomeCALGiftAndDonationAdd()
    : ModelDialog(QStringLiteral("frmIncomeCALGiftAndDonationAdd"),
                  QStringLiteral("Income Calculation - Donation and Gifts - Add"))
{
}

void frmIncomeCALGiftAndDonationAdd::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    model_ = std::make_unique<computation::GiftsDialog>(worksheet->model());
    auto* top = new QVBoxLayout(this);
    top->addWidget(dialogs::taxpayerHeader(this, taxpayerOf(model_->record()), QStringLiteral("txtIC")));
    auto* g = new QGridLayout;
    top->addLayout(g);
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), 0, 1, Qt::AlignRight);
    // Line 9 stands at the top, then lines 1 to 8.
    const int order[] = {9, 1, 2, 3, 4, 5, 6, 7, 8};
    int r = 1;
    for (int k : order) {
        const int i = k - 1;
        lblGift[i] = dialogs::label(this, model_->caption(k), true, QStringLiteral("lblGift(%1)").arg(i));
        lblGift[i]->setMinimumWidth(forms::twipsToPixels(6000));
        AmountBox* gift = dialogs::amountBox(this, QString::fromStdString(computation::GiftsDialog::amountBox(i)));
        gift->setShownDecimals(0);  // whole ringgit once entered
        txtAmount[i] = gift;
        cmdNote[i] = tpui::NewButton(this, QStringLiteral("cmdNote(%1)").arg(i), QStringLiteral("Note"));
        g->addWidget(lblGift[i], r, 0);
        g->addWidget(txtAmount[i], r, 1);
        g->addWidget(cmdNote[i], r, 2);
        ++r;
        connect(cmdNote[i], &QPushButton::clicked, this, [this, i] { cmdNote_Click(i); });
        // A line the year does not have takes no amount.
        txtAmount[i]->setEnabled(model_->lineApplies(k));
        cmdNote[i]->setEnabled(model_->lineApplies(k));
    }
    txtTotal = dialogs::shownBox(this, QStringLiteral("txtTotal"));
    g->addWidget(dialogs::label(this, QStringLiteral("Total Gifts")), r, 0, Qt::AlignRight);
    g->addWidget(txtTotal, r++, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, r, 2);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);

    lvNote = dialogs::list(this, QStringLiteral("lvNote"), {QStringLiteral("ID"), QStringLiteral("Note")});
    lvNote->hide();
    std::vector<QStringList> notes;
    for (int k = 1; k <= 9; ++k)
        if (!model_->notes[static_cast<size_t>(k)].isEmpty())
            notes.push_back({QString::number(k), model_->notes[static_cast<size_t>(k)]});
    dialogs::fillList(lvNote, notes);
    dialogs::bindBoxes(this, model_->boxes(), [this](const std::string& name) {
        for (int i = 0; i < 9; ++i)
            if (computation::GiftsDialog::amountBox(i) == name)
                return model_->leaveAmount(i);
        return false;
    });
    SnapshotFormValues(this);
}

void frmIncomeCALGiftAndDonationAdd::cmdNote_Click(int index)
{
    gDetailTitle = lblGift[index]->text();
    gDetailIndex = QString::number(index + 1);
    frmNote::Show(this);
}

bool frmIncomeCALGiftAndDonationAdd::handBack()
{
    for (const QStringList& n : dialogs::rowsOf(lvNote)) {
        bool ok = false;
        const int k = n.value(0).trimmed().toInt(&ok);
        if (ok && k >= 1 && k <= 9)
            model_->notes[static_cast<size_t>(k)] = n.value(1);
    }
    model_->save();
    return true;
}

void frmIncomeCALGiftAndDonationAdd::closeEvent(QCloseEvent* event)
{
    forms::LineDialog::closeEvent(event);
    if (event->isAccepted())
        gDetailTargetBox = nullptr;
}
