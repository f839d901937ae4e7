#include "income/instalments/frmNonResidentPaymentEntry.h"

#include "income/common/TaxpayerYearHeader.h"
#include "income/common/entry_lines.h"
#include "income/instalments/frmNonResidentPaymentDetail.h"
#include "income/instalments/non_resident_store.h"
#include "income/common/entry_boxes.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace non_resident;

namespace {

QTreeWidget* paymentList(QWidget* parent)
{
    const QStringList headers{QStringLiteral("No"),
                              QStringLiteral("Receipt No"),
                              QStringLiteral("Payment Date"),
                              QStringLiteral("Grand Total"),
                              QStringLiteral("Withholding Tax remitted to IRB"),
                              QStringLiteral("Withholding Tax remitted to IRB (Note)"),
                              QStringLiteral("Withholding Tax remitted to IRB [ for para 107A (1) (b) only (3%) ]"),
                              QStringLiteral("Withholding Tax remitted to IRB [ for para 107A (1) (b) only (3%) ] (Note)"),
                              QStringLiteral("Net Payment")};
    QTreeWidget* list = tpui::NewList(parent, QStringLiteral("lstView"), headers,
                                      {600, 1500, 1400, 1500, 2600, 0, 4600, 0, 1500});
    for (int c : {3, 4, 6, 8})
        list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // The notes are kept with the line but not shown in the list.
    list->setColumnHidden(5, true);
    list->setColumnHidden(7, true);
    return list;
}

}  // namespace

NonResidentPaymentWindow::NonResidentPaymentWindow(bool edit) : LinesEntryWindow(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmNonResidentPayment"),
                           QStringLiteral("Basis Year Payment to Non-Resident (Withholding Tax)"));

    auto* v = new QVBoxLayout(this);
    // A taxpayer has one record per section of a year; the section decides, when chosen.
    v->addLayout(headerRows(QStringLiteral("Non-Resident"), [](const QString&, const QString&) { return false; }));
    if (header) {
        header->icWithDashes = true;
        header->refNoNotFound = QStringLiteral("Invalid Reference No !");
    }

    auto* sections = new QGroupBox(this);
    sections->setObjectName(QStringLiteral("Frame1"));
    auto* sg = new QGridLayout(sections);
    sg->addWidget(new QLabel(QStringLiteral("Payment In Basis Year to Non-Resident with Withholding Tax under the "
                                            "following section :-"),
                             sections),
                  0, 0, 1, 2);
    auto* group = new QButtonGroup(sections);
    for (int i = 0; i < kSections; ++i) {
        auto* o = new QRadioButton(QStringLiteral(" ") + SectionCaption(SectionCode(i)), sections);
        o->setObjectName(QStringLiteral("optSelect_%1").arg(i));
        optSelect[static_cast<size_t>(i)] = o;
        group->addButton(o, i);
        sg->addWidget(o, 1 + i % 3, i / 3);
        if (!edit)
            connect(o, &QRadioButton::clicked, this, [this, i] { optSelect_Click(i); });
    }
    if (!edit) {
        auto* hint = new QLabel(QStringLiteral("<-- Click on the relevant option box."), sections);
        hint->setObjectName(QStringLiteral("lblHint"));
        sg->addWidget(hint, 4, 1, Qt::AlignRight);
    }
    v->addWidget(sections);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame2"));
    QVBoxLayout* fv = linesFrame(frame, paymentList(frame));
    txtGrandTotal = entryboxes::NewAmountBox(frame, QStringLiteral("txtGrandTotal"), true);
    txtWithHoldIRB = entryboxes::NewAmountBox(frame, QStringLiteral("txtWithHoldIRB"), true);
    txtWithHoldIRB107A = entryboxes::NewAmountBox(frame, QStringLiteral("txtWithHoldIRB107A"), true);
    txtNetPayment = entryboxes::NewAmountBox(frame, QStringLiteral("txtNetPayment"), true);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Total"), frame), 1, Qt::AlignRight);
    for (QLineEdit* b : {txtGrandTotal, txtWithHoldIRB, txtWithHoldIRB107A, txtNetPayment}) {
        b->setFixedWidth(forms::twipsToPixels(1500));
        totals->addWidget(b);
    }
    fv->addLayout(totals);
    v->addWidget(frame, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    resize(forms::twipsToPixels(11000), forms::twipsToPixels(8000));
    showTotals({});

    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

QString NonResidentPaymentWindow::sectionCode() const
{
    for (int i = 0; i < kSections; ++i)
        if (optSelect[static_cast<size_t>(i)]->isChecked())
            return SectionCode(i);
    return {};
}

NonResidentRecord NonResidentPaymentWindow::record() const
{
    NonResidentRecord r = headerRecord();
    if (!isEdit())
        r.section = sectionCode();
    r.totals = {txtGrandTotal->text(), txtWithHoldIRB->text(), txtWithHoldIRB107A->text(), txtNetPayment->text()};
    return r;
}

void NonResidentPaymentWindow::showTotals(const PaymentTotals& t)
{
    txtGrandTotal->setText(t.gross);
    txtWithHoldIRB->setText(t.withhold);
    txtWithHoldIRB107A->setText(t.withhold107A);
    txtNetPayment->setText(t.net);
}

void NonResidentPaymentWindow::Calculate_Total()
{
    showTotals(TotalsOf(lines_));
}

void NonResidentPaymentWindow::showLines()
{
    showLineCells({3, 4, 6, 8});
    Calculate_Total();
}

void NonResidentPaymentWindow::clearSection()
{
    auto* group = optSelect[0]->group();
    group->setExclusive(false);
    for (QRadioButton* o : optSelect)
        o->setChecked(false);
    group->setExclusive(true);
}

void NonResidentPaymentWindow::resetEntries()
{
    clearSection();
    lines_.clear();
    showLines();
}

void NonResidentPaymentWindow::refuseDuplicate()
{
    tpui::ShowRefusal(this, DuplicateSection());
    // The taxpayer is chosen again, and the entry with it.
    resetEntries();
    header->cboRefNo->setEditText(QString());
    header->cboRefNo_Click();
    header->cboRefNo->setFocus();
}

void NonResidentPaymentWindow::optSelect_Click(int index)
{
    if (isEdit() || index < 0 || index >= kSections)
        return;
    forms::Reported([&] {
        if (RecordExists(gConnMain, header->cboYA->currentText(), header->cboRefNo->currentText(), SectionCode(index)))
            refuseDuplicate();
    });
}

bool NonResidentPaymentWindow::ValidateNonResidentEntry()
{
    if (isEdit())
        return true;
    if (!header->ExpectYearAndRefNo(QStringLiteral("Year of Assessment expected !"),
                                    QStringLiteral("Reference No expected !"), msgbox::vbCritical))
        return false;
    if (sectionCode().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please select a section !"), msgbox::vbCritical, msgbox::kCaution);
        header->cboRefNo->setFocus();
        return false;
    }
    // However the year, taxpayer and section were reached, they may have a record by now.
    bool taken = false;
    if (!forms::Reported([&] {
            taken =
                RecordExists(gConnMain, header->cboYA->currentText(), header->cboRefNo->currentText(), sectionCode());
        }))
        return false;
    if (!taken)
        return true;
    refuseDuplicate();
    return false;
}

std::optional<store::Refusal> NonResidentPaymentWindow::checkEntries()
{
    // The header's checks say their own refusal.
    if (!ValidateNonResidentEntry())
        return store::Refusal{};
    if (lines_.empty())
        return LinesExpected();
    return std::nullopt;
}

store::Answer NonResidentPaymentWindow::store()
{
    return storeShown(gConnMain, SaveRecord, SaveNewRecord);
}

bool NonResidentPaymentWindow::loadStored(qint64 key)
{
    const std::optional<NonResidentRecord> r = loadShown(key, RecordVersionOf, LoadRecord);
    if (!r)
        return false;
    // Only the stored section shows, and it cannot be changed.
    for (int i = 0; i < kSections; ++i) {
        QRadioButton* o = optSelect[static_cast<size_t>(i)];
        o->setChecked(SectionCode(i) == r->section);
        o->setEnabled(o->isChecked());
    }
    lines_ = r->lines;
    showLines();
    // The totals as stored.
    showTotals(r->totals);
    return true;
}

// ---- the two modes ---------------------------------------------------------------------------

frmNonResidentPaymentAdd::frmNonResidentPaymentAdd() : NonResidentPaymentWindow(false)
{
    headerOrder(header->cboYA, header->cboRefNo);
}

frmNonResidentPaymentEdit::frmNonResidentPaymentEdit() : NonResidentPaymentWindow(true) {}
