#include "reports/RangePanel.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/WhyDisabled.h"
#include "taxpayer/register/lookups.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace reportui {

namespace {

DropDownCombo* newCombo(QWidget* parent, const QString& name)
{
    auto* c = new DropDownCombo(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(90);
    return c;
}

// Refills a box's list while keeping what it shows.
void refill(QComboBox* combo, const std::function<void(QComboBox*)>& fill)
{
    forms::Reported([&] { RefillKeepingText(combo, fill); });
}

}  // namespace

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}

RangePanel* SetUpPrintDialog(QWidget* dialog, const QString& name, const QString& title, QPushButton*& print,
                             const QString& yearTop)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    print = forms::namedChild<QPushButton>(dialog, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    return new RangePanel(dialog, print, yearTop);
}

void LoadFromOpener(QWidget* dialog, QWidget* opener, reports::PrintRights& rights, QPointer<QWidget>& openerForm)
{
    rights.moduleNo = tpui::ModuleNoText();
    rights.ask = msgbox::Show;
    openerForm = opener;
    if (opener)
        forms::disableCallerWhileOpen(dialog, opener);
}

void Guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbExclamation, msgbox::kCaution);
    }
}

void RangePanel::PrintConfirmed(const std::function<void()>& print)
{
    if (msgbox::Show(questions::PrintingQuestion()) != msgbox::vbYes)
        return;
    BusyPointer busy;
    ComputeRangeBounds();
    Guarded(print);
}

void LayOut(QWidget* dialog, std::initializer_list<QWidget*> rows, QPushButton* print)
{
    auto* v = new QVBoxLayout(dialog);
    for (QWidget* w : rows)
        v->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    auto* close = forms::namedChild<QPushButton>(dialog, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, dialog, &QWidget::close);
    buttons->addWidget(close);
    v->addLayout(buttons);
    QWidget::setTabOrder(print, close);
}

void SetBoxText(QComboBox* combo, const QString& text)
{
    combo->setEditText(text);
}

QString CaptionOf(const QWidget* w)
{
    return w ? w->window()->windowTitle() : QString();
}

// --- The boxes -----------------------------------------------------------------------------------

LookupPicker::LookupPicker(QWidget* parent, const QString& comboName, const QString& barName, taxpayer::LookupList list,
                           OnMiss onMiss)
    : list_(list), onMiss_(onMiss)
{
    combo = newCombo(parent, comboName);
    bar = new tpui::LookupBar(parent, barName, false);
    // The box's signals, its drop-down and its focus handler call back into the picker, so the
    // picker lives exactly as long as its box.
    QObject::connect(combo, &QObject::destroyed, [this] { delete this; });
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [this] { changed(); });
    QObject::connect(combo, &QComboBox::activated, combo, [this] { changed(); });
    combo->onDropDown = [this] {
        refill(combo, [this](QComboBox* c) {
            if (list_ == taxpayer::LookupList::ReferenceNumber)
                FillRefNoCombo(c);
            else
                FillYearCombo(c);
        });
    };
    OnLostFocus(combo, [this] { lostFocus(); });
    bar->onButton = [this](const QString& key) { button(key); };
}

void LookupPicker::setEnabled(bool on)
{
    combo->setEnabled(on);
    bar->setEnabled(on);
}

void LookupPicker::changed()
{
    if (onChange)
        onChange();
}

void LookupPicker::lostFocus()
{
    if (!combo->currentText().isEmpty()) {
        try {
            const auto first = taxpayer::FirstStartingWith(gConnMain, list_, combo->currentText());
            if (!first) {
                msgbox::MsgBox(taxpayer::NotFoundMessage(list_, combo->currentText()), msgbox::vbExclamation, msgbox::kCaution);
                if (onMiss_ == OnMiss::Empty)
                    combo->setEditText(QString());
                combo->setFocus();
                return;
            }
            if (*first != combo->currentText())
                combo->setEditText(*first);
        } catch (const db::DbError& e) {
            tpui::ReportFailure(e.description());
            return;
        }
    }
    if (afterLostFocus)
        afterLostFocus();
}

void LookupPicker::button(const QString& key)
{
    if (!forms::Reported([&] { tpui::ClearUnlessListed(combo, list_); }))
        return;
    if (key != QLatin1String("Search"))
        return;
    gFinderTarget = combo;
    if (list_ == taxpayer::LookupList::ReferenceNumber)
        FindTaxpayer(QString(), lookupCaller);
    else
        FindYearOfAssessment(lookupCaller);
}

RefPicker::RefPicker(QWidget* parent, const QString& comboName, const QString& prefixName, const QString& barName)
    : LookupPicker(parent, comboName, barName, taxpayer::LookupList::ReferenceNumber, OnMiss::Empty)
{
    combo->setMinimumWidth(150);
    prefix = new QLabel(parent);
    prefix->setObjectName(prefixName);
    prefix->setMinimumWidth(28);
    QFont f = prefix->font();
    f.setBold(true);
    prefix->setFont(f);
}

void RefPicker::changed()
{
    prefix->clear();
    const QString t = combo->currentText();
    if (!t.isEmpty()) {
        forms::Reported([&] {
            if (const auto found = taxpayer::FindTaxpayer(gConnMain, t))
                prefix->setText(found->prefix);
        });
    }
    LookupPicker::changed();
}

// --- RangePanel ---------------------------------------------------------------------------------

RangePanel::RangePanel(QWidget* parent, QPushButton* print, QString yearTop)
    : QWidget(parent), print_(print), yearTop_(std::move(yearTop))
{
    setObjectName(QStringLiteral("RangePanel"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* refFrame = new QGroupBox(QStringLiteral("Reference No"), this);
    auto* yaFrame = new QGroupBox(QStringLiteral("Year of Assessment"), this);
    auto* refGrid = new QGridLayout(refFrame);
    auto* yaGrid = new QGridLayout(yaFrame);
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        ref[i] = new RefPicker(refFrame, QStringLiteral("cboRefNo") + n, QStringLiteral("lblPrefix") + n,
                               QStringLiteral("Toolbar1_") + n);
        year[i] = new YearPicker(yaFrame, QStringLiteral("cboYA") + n, QStringLiteral("Toolbar3_") + n, OnMiss::Keep);
        const QString caption = i == 0 ? QStringLiteral("From") : QStringLiteral("To");
        refGrid->addWidget(new QLabel(caption, refFrame), i, 0);
        refGrid->addWidget(ref[i]->combo, i, 1);
        refGrid->addWidget(ref[i]->prefix, i, 2);
        refGrid->addWidget(ref[i]->bar, i, 3);
        yaGrid->addWidget(new QLabel(caption, yaFrame), i, 0);
        yaGrid->addWidget(year[i]->combo, i, 1);
        yaGrid->addWidget(year[i]->bar, i, 2);
        ref[i]->onChange = [this, i] { rowChanged(i); };
        year[i]->onChange = [this, i] { rowChanged(i); };
    }
    refGrid->setColumnStretch(1, 1);
    yaGrid->setColumnStretch(3, 1);
    chkAllReferenceNO =
        forms::namedChild<QCheckBox>(refFrame, QStringLiteral("chkAllReferenceNO"), QStringLiteral("Print All"));
    refGrid->addWidget(chkAllReferenceNO, 0, 4);
    chkAllYa = forms::namedChild<QCheckBox>(yaFrame, QStringLiteral("chkAllYa"), QStringLiteral("Print All"));
    yaGrid->addWidget(chkAllYa, 0, 4);
    grid->addWidget(refFrame, 0, 0);
    grid->addWidget(yaFrame, 1, 0);
    connect(chkAllReferenceNO, &QCheckBox::toggled, this, [this] { chkAllReferenceNO_Click(); });
    connect(chkAllYa, &QCheckBox::toggled, this, [this] { chkAllYa_Click(); });
}

void RangePanel::Load(QWidget* dialog, QWidget* opener, const QString& refNo, const QString& ya)
{
    LoadFromOpener(dialog, opener, rights, OpenerForm);
    ref[0]->setText(refNo);
    year[0]->setText(ya);
    ref[0]->changed();
    ref[1]->changed();
}

void RangePanel::rowChanged(int i)
{
    if (!ref[i]->text().isEmpty() || !year[i]->text().isEmpty())
        CheckPrintRight(year[i]->text(), ref[i]->text());
}

void RangePanel::CheckPrintRight(const QString& ya, const QString& refNo)
{
    forms::EnableByRight(print_, rights.askPrint(ya, refNo), rights.moduleNo, ya, refNo, QStringLiteral("Print"));
}

void RangePanel::chkAllReferenceNO_Click()
{
    const bool on = !chkAllReferenceNO->isChecked();
    for (RefPicker* p : ref)
        p->setEnabled(on);
}

void RangePanel::chkAllYa_Click()
{
    const bool on = !chkAllYa->isChecked();
    for (YearPicker* p : year)
        p->setEnabled(on);
    if (afterAllYa)
        afterAllYa();
}

void RangePanel::ComputeRangeBounds(bool autoTick)
{
    const reports::Bounds r = reports::RangeBounds(ref[0]->text(), ref[1]->text(), chkAllReferenceNO->isChecked(),
                                                   reports::kAllReferences, autoTick);
    if (r.tickPrintAll)
        chkAllReferenceNO->setChecked(true);
    RefNoRange = r.range;
    const reports::Bounds y =
        reports::RangeBounds(year[0]->text(), year[1]->text(), chkAllYa->isChecked(), yearTop_, autoTick);
    if (y.tickPrintAll)
        chkAllYa->setChecked(true);
    YARange = y.range;
}

}  // namespace reportui
