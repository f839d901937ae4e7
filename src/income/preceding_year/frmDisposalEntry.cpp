#include "income/preceding_year/frmDisposalEntry.h"

#include "income/common/TaxpayerYearHeader.h"
#include "income/common/record_windows.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace preceding_year;

namespace {

// A pair of options in a borderless frame of their own.
QGroupBox* optionPair(QWidget* parent, const char* name, QRadioButton*& yes, const char* yesName, QRadioButton*& no,
                      const char* noName)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFlat(true);
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: 0; }"));
    yes = new QRadioButton(QStringLiteral(" 1 = Yes"), frame);
    yes->setObjectName(QLatin1String(yesName));
    no = new QRadioButton(QStringLiteral(" 2 = No"), frame);
    no->setObjectName(QLatin1String(noName));
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(yes);
    h->addWidget(no);
    h->addStretch(1);
    return frame;
}

}  // namespace

DisposalWindow::DisposalWindow(bool edit) : edit_(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmDisposal"),
                           QStringLiteral("Disposal of Shares or Real Property"));

    if (!edit) {
        header = new income_ui::TaxpayerYearHeader(this, QStringLiteral("Disposal"));
        header->recordExists = [](const QString& ya, const QString& refNo) {
            return DisposalExists(gConnMain, ya, refNo);
        };
        // Two answers are no entry worth a question: a change of taxpayer or year keeps them.
        header->isEntryEmpty = [] { return true; };
        header->SaveFollowsAddRight(cmdSave, moduleNo_);
    }
    const auto cells = income_ui::RefNoAndYearOnly(this, header, lblPrefix, txtRefNo, txtFileNo, txtYA);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Reference No"), this), 0, 0);
    g->addWidget(cells.refNo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("File No"), this), 1, 0);
    g->addWidget(txtFileNo, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Year of Assessment"), this), 2, 0);
    g->addWidget(cells.year, 2, 1);
    g->setColumnStretch(1, 1);

    frDisposal = optionPair(this, "frDisposal", optDisposalYes, "optDisposalYes", optDisposalNo, "optDisposalNo");
    frDeclare = optionPair(this, "frDeclare", optDeclareYes, "optDeclareYes", optDeclareNo, "optDeclareNo");
    auto* answers = new QGridLayout;
    answers->addWidget(new QLabel(QStringLiteral("Any disposal of shares and/or real property?"), this), 0, 0);
    answers->addWidget(frDisposal, 0, 1);
    auto* declared = new QLabel(QStringLiteral("Has disposal been declared to IRB?\n"
                                               "( If Disposal of Shares and/or real property = 1 (Yes) )"),
                                this);
    answers->addWidget(declared, 1, 0);
    answers->addWidget(frDeclare, 1, 1);
    answers->setColumnStretch(1, 1);

    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addSpacing(12);
    v->addLayout(answers);
    v->addStretch(1);
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    resize(forms::twipsToPixels(8400), forms::twipsToPixels(3900));

    connect(optDisposalYes, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optDisposalYes_Click();
    });
    connect(optDisposalNo, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optDisposalNo_Click();
    });
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    resetAnswers();
}

void DisposalWindow::clearDeclaration()
{
    // An exclusive pair cannot be cleared while it holds its exclusivity.
    for (QRadioButton* o : {optDeclareYes, optDeclareNo}) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

void DisposalWindow::resetAnswers()
{
    optDisposalNo->setChecked(true);
    optDisposalNo_Click();
}

void DisposalWindow::optDisposalYes_Click()
{
    if (!optDisposalYes->isChecked())
        return;
    frDeclare->setEnabled(true);
    optDeclareNo->setChecked(true);
}

void DisposalWindow::optDisposalNo_Click()
{
    if (!optDisposalNo->isChecked())
        return;
    clearDeclaration();
    frDeclare->setEnabled(false);
}

DisposalRecord DisposalWindow::record() const
{
    DisposalRecord r;
    if (edit_)
        r = loaded_;
    else
        income_ui::SetTaxpayerAndYear(r, header->chosen());
    std::optional<bool> declared;
    if (optDeclareYes->isChecked())
        declared = true;
    else if (optDeclareNo->isChecked())
        declared = false;
    SetAnswers(r, optDisposalYes->isChecked(), declared);
    return r;
}

bool DisposalWindow::ValidateDisposalEntry()
{
    if (edit_)
        return true;
    return header->ExpectYearAndRefNo(QStringLiteral("Y/A expected !"), QStringLiteral("Reference No. expected !"),
                                      msgbox::vbInformation);
}

std::optional<store::Refusal> DisposalWindow::checkEntries()
{
    // The check says its own refusal.
    return forms::SilentRefusalUnless(ValidateDisposalEntry());
}

store::Answer DisposalWindow::store()
{
    const DisposalRecord r = record();
    const taxpayer::RightCheck rights = tpui::Rights(moduleNo_);
    return edit_ ? SaveDisposal(gConnMain, r, rights, &version_) : SaveNewDisposal(gConnMain, r, rights);
}

QString DisposalWindow::storedMessage() const
{
    return edit_ ? QStringLiteral("Record Updated !") : QStringLiteral("Record Saved !");
}

void DisposalWindow::readyForNext()
{
    header->clear();
    lblPrefix->clear();
    resetAnswers();
    header->cboYA->setFocus();
}

// ---- the two modes ---------------------------------------------------------------------------

frmDisposalAdd::frmDisposalAdd() : DisposalWindow(false)
{
    setTabOrder(header->cboRefNo, header->cboYA);
}

bool frmDisposalAdd::Form_Load(QWidget* list, const QString& moduleNo, qint64)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    resetAnswers();
    header->preset(gCurRefNo, gCurYA);
    header->cboRefNo->setFocus();
    SnapshotFormValues(this);
    return true;
}

frmDisposalEdit::frmDisposalEdit() : DisposalWindow(true) {}

bool frmDisposalEdit::Form_Load(QWidget* list, const QString& moduleNo, qint64 key)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    const std::optional<DisposalRecord> r = income_ui::LoadForEdit(this, [this, key] {
        version_ = DisposalVersionOf(gConnMain, key);
        return LoadDisposal(gConnMain, key);
    });
    if (!r)
        return false;
    loaded_ = *r;
    income_ui::ShowTaxpayerAndYear(income_ui::TaxpayerAndYearOf(*r), txtYA, lblPrefix, txtRefNo, txtFileNo);
    if (r->disposal.trimmed() == QLatin1String("Yes")) {
        optDisposalYes->setChecked(true);
        (r->declare.trimmed() == QLatin1String("Yes") ? optDeclareYes : optDeclareNo)->setChecked(true);
    } else {
        resetAnswers();
    }
    SnapshotFormValues(this);
    return true;
}
