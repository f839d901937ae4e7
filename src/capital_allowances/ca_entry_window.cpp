#include "capital_allowances/ca_entry_window.h"

#include "capital_allowances/opening_store.h"
#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/taxpayer_identity.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ca_ui {

EntryWindow::EntryWindow(bool edit, const char* kind, void (*refreshList)()) : edit_(edit), refreshList_(refreshList)
{
    setWindowTitle(QLatin1String(kind) + (edit ? QStringLiteral(" - Edit") : QStringLiteral(" - Add")));
}

void EntryWindow::makeKeyBoxes(std::initializer_list<KeyBox> boxes, std::initializer_list<Bar> bars)
{
    lblPrefix = tpui::NewPrefixLabel(this);
    for (const KeyBox& b : boxes) {
        const QByteArray name = b.name;
        if (edit_)
            *b.locked = LockedBox(this, QByteArray("txt" + name).constData());
        else
            *b.combo = NewCodeCombo(this, QByteArray("cbo" + name).constData());
    }
    if (edit_)
        return;
    for (const Bar& b : bars)
        *b.bar = new tpui::LookupBar(this, QLatin1String(b.name));
}

QHBoxLayout* EntryWindow::addRefNoRow(QGridLayout* grid, int& row)
{
    auto* h = new QHBoxLayout;
    h->addWidget(lblPrefix);
    QWidget* refNo = edit_ ? static_cast<QWidget*>(txtRefNo) : cboRefNo;
    // Wide enough for a whole reference number where the file number shares the row.
    refNo->setMinimumWidth(forms::twipsToPixels(1900));
    h->addWidget(refNo, 1);
    if (Toolbar1)
        h->addWidget(Toolbar1);
    grid->addWidget(tpui::NewLabel(this, QStringLiteral("Reference No.")), row, 0);
    grid->addLayout(h, row++, 1);
    return h;
}

void EntryWindow::addLine(QGridLayout* grid, int& row, const char* caption, QWidget* box, QWidget* after,
                          QWidget* after2)
{
    grid->addWidget(tpui::NewLabel(this, QLatin1String(caption)), row, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(box, 1);
    if (after)
        h->addWidget(after);
    if (after2)
        h->addWidget(after2);
    grid->addLayout(h, row++, 1);
}

void EntryWindow::showIdentity(const income::TaxpayerIdentity& who, bool trimmed)
{
    lblPrefix->setText(trimmed ? who.prefix.trimmed() : who.prefix);
    txtFileNo->setText(trimmed ? who.fileNo.trimmed() : who.fileNo);
    txtName->setText(trimmed ? who.name.trimmed() : who.name);
}

void EntryWindow::showTaxpayerOfRefNo(bool trimmed)
{
    lblPrefix->clear();
    txtFileNo->clear();
    txtName->clear();
    const QString ref = cboRefNo->currentText().trimmed();
    if (ref.isEmpty())
        return;
    forms::Reported([&] {
        if (const auto who = income::FindTaxpayerIdentity(gConnMain, ref))
            showIdentity(*who, trimmed);
    });
}

void EntryWindow::showStoredNames(const QString& refNo, const QString& sourceNo,
                                  std::initializer_list<QString> sourceYears)
{
    if (const auto who = income::FindTaxpayerIdentity(gConnMain, refNo.trimmed()))
        txtName->setText(who->name.trimmed());
    for (const QString& ya : sourceYears) {
        if (const auto business = capital_allowances::BusinessOfSource(gConnMain, sourceNo, refNo, ya)) {
            txtBusiness->setText(*business);
            return;
        }
    }
}

void EntryWindow::followAddRight(QComboBox* year)
{
    rightYear_ = year;
    connect(year, &QComboBox::currentTextChanged, this, [this] { applyAddRight(); });
}

void EntryWindow::applyAddRight()
{
    if (!cboRefNo->currentText().isEmpty() || !rightYear_->currentText().isEmpty())
        EnableSaveByRights(rightYear_->currentText(), cboRefNo->currentText());
}

void EntryWindow::EnableSaveByRights(const QString& ya, const QString& refNo)
{
    tpui::EnableForRight(cmdSave, moduleNo_, ya, refNo, QStringLiteral("Add"));
}

bool EntryWindow::readStored(const std::function<bool(db::Connection&)>& read)
{
    bool found = false;
    if (!forms::Reported([&] { found = read(gConnMain); }))
        return false;
    if (!found)
        RecordNotFound();
    return found;
}

void EntryWindow::makeIARateBox()
{
    txtIARate = new AmountBox(this, QStringLiteral("txtIARate"));
    txtIARate->setText(QStringLiteral("0"));
    if (edit_)
        tpui::Lock(txtIARate);
}

void EntryWindow::makeNoteBox()
{
    txtNote = forms::namedChild<QPlainTextEdit>(this, QStringLiteral("txtNote"));
    txtNote->setTabChangesFocus(true);
}

void EntryWindow::wireAmountBox(QLineEdit* box, const std::function<void(const QString&)>& changed)
{
    // The figures follow each key that leaves an amount. A box left empty, or emptied by the
    // program, shows 0; the user's own empty box waits until he leaves it.
    auto* a = static_cast<AmountBox*>(box);
    a->setFollowsKeys(true);
    connect(a, &AmountBox::figureEntered, this, [a, changed](const QString& t) {
        if (t.isEmpty()) {
            if (!a->isBeingEdited())
                a->setText(QStringLiteral("0"));
            return;
        }
        if (changed)
            changed(t);
    });
}

void EntryWindow::placeBodyAndSave(QLayout* body, bool rule, QWidget* note)
{
    auto* bottom = new QHBoxLayout;
    if (note)
        bottom->addWidget(note, 1);
    else
        bottom->addStretch(1);
    bottom->addWidget(cmdSave);
    auto* v = new QVBoxLayout(this);
    v->addLayout(body, 1);
    if (rule) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        v->addWidget(line);
    }
    v->addLayout(bottom);
}

void EntryWindow::makeSaveButton()
{
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

bool EntryWindow::askCaution(const QString& prompt)
{
    return msgbox::MsgBox(prompt, msgbox::vbYesNo | msgbox::vbCritical, msgbox::kCaution) == msgbox::vbYes;
}

std::optional<store::Refusal> EntryWindow::checkEntries()
{
    return tpui::CheckedEntries([this] { return checkRecord(); });
}

QString EntryWindow::storedMessage() const
{
    return edit_ ? QStringLiteral("Record Updated !") : QStringLiteral("Record Saved !");
}

store::Answer EntryWindow::storeWithRights(
    const QString& moduleNo,
    const std::function<store::Answer(computation::ComputationContext&, const taxpayer::RightCheck&)>& store)
{
    computation::ComputationContext ctx = computation::ProgramContext();
    return store(ctx, tpui::Rights(moduleNo));
}

void EntryWindow::closeEvent(QCloseEvent* event)
{
    forms::RecordEntryWindow::closeEvent(event);
    if (event->isAccepted() && isEdit() && refreshList_)
        refreshList_();
}

// --- the pool entries ----------------------------------------------------------------------

void PoolEntryWindow::makePoolKeyBoxes(std::initializer_list<Bar> bars)
{
    makeKeyBoxes({{"RefNo", &cboRefNo, &txtRefNo},
                  {"YA", &cboYA, &txtYA},
                  {"SourceNo", &cboSourceNo, &txtSourceNo},
                  {"Rate", &cboRate, &txtRate}},
                 bars);
    if (edit_)
        txtRate->setAlignment(Qt::AlignRight);
}

void PoolEntryWindow::wireCategory()
{
    SelectAllOnFocus(txtAssets);
    SelectAllOnFocus(txtHPCode);
    connect(txtHPCode, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            txtHPCode->setText(QStringLiteral("0"));
    });
    connect(cboCategory, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        try {
            txtCategory->setText(capital_allowances::CACategoryName(gConnMain, t));
        } catch (const db::DbError&) {
            txtCategory->clear();
        }
    });
    OnLostFocus(cboCategory, [this] { categoryLeft(); });
}

void PoolEntryWindow::wireSourceAndRate()
{
    OnGotFocus(cboSourceNo, [this] {
        txtBusiness->clear();
        forms::Reported([this] {
            FillBusinessSourceCombo(sourceYear()->currentText(), cboRefNo->currentText(), cboSourceNo, QString());
        });
    });
    connect(cboSourceNo, qOverload<int>(&QComboBox::activated), this, [this] {
        if (sourceClearsBusiness_)
            txtBusiness->clear();
        sourceLeft();
    });
    OnLostFocus(cboSourceNo, [this] { sourceLeft(); });
    OnLostFocus(cboRate, [this] { rateLeft(); });
}

void PoolEntryWindow::refNoLeft()
{
    if (!CompleteFromList(cboRefNo, taxpayer::LookupList::ReferenceNumber) && refusedRefNoClearsName_)
        txtName->clear();
}

void PoolEntryWindow::sourceLeft()
{
    if (SkipSourceCheck) {
        // The year box has just said why; the source does not say it again.
        SkipSourceCheck = false;
        return;
    }
    const QString text = cboSourceNo->currentText().trimmed();
    if (text.isEmpty()) {
        if (sourceClearsBusiness_)
            txtBusiness->clear();
        return;
    }
    forms::Reported([&] {
        const auto business =
            capital_allowances::BusinessOfSource(gConnMain, text, cboRefNo->currentText(), sourceYear()->currentText());
        if (!business) {
            RecordNotFound(notfound::SourceMessage(notfound::SourceTab::Business, text, cboRefNo->currentText(),
                                                   sourceYear()->currentText()));
            cboSourceNo->setFocus();
            return;
        }
        cboSourceNo->setCurrentText(text);
        txtBusiness->setText(*business);
    });
}

void PoolEntryWindow::rateLeft()
{
    CompleteRate(cboRate);
}

void PoolEntryWindow::amountLeft(QLineEdit* box)
{
    box->setText(amount::formatTwo(amount::parse(box->text())));
}

void PoolEntryWindow::showStoredPool(const QString& category, const QString& refNo, const QString& sourceNo,
                                     std::initializer_list<QString> sourceYears)
{
    forms::Reported([&] {
        txtCategory->setText(capital_allowances::CACategoryName(gConnMain, category));
        showStoredNames(refNo, sourceNo, sourceYears);
    });
}

void PoolEntryWindow::categoryLeft()
{
    const QString text = cboCategory->currentText().trimmed();
    if (text.isEmpty())
        return;
    forms::Reported([&] {
        const auto found = taxpayer::FirstStartingWith(gConnMain, taxpayer::LookupList::CACategory, text);
        if (!found) {
            RecordNotFound(notfound::Message(notfound::Kind::CACategory, text));
            cboCategory->setCurrentText(QString());
            cboCategory->setFocus();
            return;
        }
        cboCategory->setCurrentText(*found);
        txtCategory->setText(capital_allowances::CACategoryName(gConnMain, *found));
    });
}

}  // namespace ca_ui
