#include "income/preceding_year/frmPrecedingYearEntry.h"

#include "income/common/TaxpayerYearHeader.h"
#include "income/common/entry_lines.h"
#include "income/preceding_year/frmPrecedingYearDetail.h"
#include "income/preceding_year/preceding_year_store.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace preceding_year;

namespace {

QTreeWidget* incomeList(QWidget* parent)
{
    const QStringList headers{QStringLiteral("No"),           QStringLiteral("Type of Income"),
                              QStringLiteral("Payment for Year"), QStringLiteral("Gross Amount"),
                              QStringLiteral("EPF Contribution"), QStringLiteral("Mode"),
                              QStringLiteral("Employer File Prefix"), QStringLiteral("Employer File No"),
                              QStringLiteral("Standard Deduction")};
    QTreeWidget* list =
        tpui::NewList(parent, QStringLiteral("lstView"), headers, {800, 2200, 1440, 1440, 1440, 800, 1100, 1440, 1440});
    for (int c : {3, 4, 8})
        list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    list->headerItem()->setTextAlignment(5, Qt::AlignHCenter | Qt::AlignVCenter);
    return list;
}

}  // namespace

PrecedingYearWindow::PrecedingYearWindow(bool edit) : LinesEntryWindow(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmPrecedingYear"), QStringLiteral("Preceding Year's Income"));

    if (!edit)
        makeHeader(QStringLiteral("Preceding Year Income"), [](const QString& ya, const QString& refNo) {
            return RecordExists(gConnMain, ya, refNo);
        });
    // This record shows no name or identity number.
    const auto cells = income_ui::RefNoAndYearOnly(this, header, lblPrefix, txtRefNo, txtFileNo, txtYA);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Reference No"), this), 0, 0);
    g->addWidget(cells.refNo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("File No"), this), 0, 2);
    g->addWidget(txtFileNo, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Year of Assessment"), this), 1, 0);
    g->addWidget(cells.year, 1, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    linesFrame(frame, incomeList(frame));
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));

    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(frame, 1);
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    resize(forms::twipsToPixels(10000), forms::twipsToPixels(6000));

    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

PrecedingYearRecord PrecedingYearWindow::record() const
{
    return headerRecord();
}

void PrecedingYearWindow::showLines()
{
    showLineCells({3, 4, 8});
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        lstView->topLevelItem(i)->setTextAlignment(5, Qt::AlignHCenter | Qt::AlignVCenter);
}

void PrecedingYearWindow::resetEntries()
{
    lines_.clear();
    showLines();
}

bool PrecedingYearWindow::checkRefNoAndYear()
{
    if (isEdit())
        return true;
    if (header->cboRefNo->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No expected !"), msgbox::vbCritical);
        header->cboRefNo->setFocus();
        return false;
    }
    if (header->cboYA->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year of assessment expected !"), msgbox::vbCritical);
        header->cboYA->setFocus();
        return false;
    }
    // The pair may have a record by now, perhaps one the taxpayer's employment arrears made.
    return header->PairStillFree();
}

std::tuple<PrecedingYearDetailHeader> PrecedingYearWindow::lineDialogHead() const
{
    const PrecedingYearRecord r = record();
    return {{r.prefix, r.refNo, r.fileNo, r.ya, false}};
}

bool PrecedingYearWindow::ValidatePrecedingYearEntry()
{
    if (isEdit())
        return true;
    if (!header->ExpectYearAndRefNo(QStringLiteral("Y/A expected !"), QStringLiteral("Reference No. expected !"),
                                    msgbox::vbInformation))
        return false;
    if (lines_.empty()) {
        msgbox::MsgBox(QStringLiteral("Detail of Preceding Year's Income expected !"), msgbox::vbInformation,
                       msgbox::kCaution);
        lstView->setFocus();
        return false;
    }
    return true;
}

std::optional<store::Refusal> PrecedingYearWindow::checkEntries()
{
    // The checks say their own refusal.
    return forms::SilentRefusalUnless(ValidatePrecedingYearEntry());
}

store::Answer PrecedingYearWindow::store()
{
    return storeShown(gConnMain, SaveRecord, SaveNewRecord);
}

bool PrecedingYearWindow::loadStored(qint64 key)
{
    const std::optional<PrecedingYearRecord> r = loadShown(key, RecordVersionOf, LoadRecord);
    if (!r)
        return false;
    lines_ = r->lines;
    showLines();
    return true;
}

// ---- the two modes ---------------------------------------------------------------------------

frmPrecedingYearAdd::frmPrecedingYearAdd() : PrecedingYearWindow(false)
{
    headerOrder(header->cboRefNo, header->cboYA);
}

frmPrecedingYearEdit::frmPrecedingYearEdit() : PrecedingYearWindow(true) {}
