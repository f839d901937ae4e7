#include "computation/windows/frmIncomeCALReliefsAdd.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/lookups/MduOmbri.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordListRights.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using computation::ChildKind;
using computation::PremiumKind;
using computation::ReliefsDialog;

namespace {

constexpr ChildKind kKinds[] = {ChildKind::Studying, ChildKind::Below18, ChildKind::Disabled};

QStringList childHeaders()
{
    return {QStringLiteral("No"),
            QStringLiteral("Name"),
            QStringLiteral("Date of Birth"),
            QStringLiteral("Name of School / College / University / Institution of Higher Education"),
            QStringLiteral("In Malaysia "),
            QStringLiteral("Outside Malaysia"),
            QStringLiteral("Actual Amount Contributed for the Child's Education or Maintenance"),
            QStringLiteral("100 %"),
            QStringLiteral("50 %")};
}

QString boxName(int line)
{
    return QString::fromStdString(ReliefsDialog::amountBox(line));
}

}  // namespace

// --- frmIncomeCALReliefsAdd ----------------------------------------------------------------------

// The dialog edits the worksheet's reliefs: it closes once it handed them back.
frmIncomeCALReliefsAdd::frmIncomeCALReliefsAdd()
    : ModelDialog(QStringLiteral("frmIncomeCALReliefsAdd"), QStringLiteral("Income Calculation - Reliefs - Add"))
{
}

void frmIncomeCALReliefsAdd::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    worksheet_ = worksheet;
    model_ = std::make_unique<ReliefsDialog>(worksheet->model());
    const computation::ComputationRecord& rec = model_->record();

    auto* top = new QVBoxLayout(this);
    top->addWidget(
        dialogs::taxpayerHeader(this, {rec.YA, rec.RefPrefix, rec.RefNo, rec.IcNo, rec.TaxpayerName, std::nullopt}));
    SSTab1 = forms::namedChild<QTabWidget>(this, QStringLiteral("SSTab1"));
    top->addWidget(SSTab1);

    createLines();
    addLinesPage(QStringLiteral("Reliefs 1"), {0, 1, 2, 3, 4, 5, 6, 7});
    addLinesPage(QStringLiteral("Reliefs 2"), {20, 21, 22, 8, 9, 10, 11, 12, 23});
    // The three children pages.
    addChildPage(QStringLiteral("Reliefs 3 (Children a)"), 13, ChildKind::Below18, QStringLiteral("lvChildren2"));
    addChildPage(QStringLiteral("Reliefs 3 (Children b)"), 14, ChildKind::Studying, QStringLiteral("lvChildren"));
    addChildPage(QStringLiteral("Reliefs 3 (Children c)"), 15, ChildKind::Disabled, QStringLiteral("lvChildren3"));
    addPremiumsPage();
    addCommandButtons(top);

    // The items of the other reliefs, for the itemised-amount dialog.
    lvOther =
        dialogs::list(this, QStringLiteral("lvOther"),
                      {QStringLiteral("ID"), QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Amount")});
    lvOther->hide();

    dialogs::bindBoxes(this, model_->boxes(), [this](const std::string& name) {
        for (int n = 0; n < law::kReliefLines; ++n)
            if (ReliefsDialog::amountBox(n) == name)
                return model_->leaveAmount(n);
        return false;
    });
    showYear();
    showAll();
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
}

// Every line: its caption, its box and the limit that applies.
void frmIncomeCALReliefsAdd::createLines()
{
    for (int n = 0; n < law::kReliefLines; ++n) {
        lblRelief[n] = dialogs::label(this, QString(), true, QStringLiteral("lblRelief(%1)").arg(n));
        lblRelief[n]->setMinimumWidth(forms::twipsToPixels(5200));
        txtAmount[n] = ReliefsDialog::isComputedLine(n) ? dialogs::shownBox(this, boxName(n))
                                                        : dialogs::amountBox(this, boxName(n));
        if (auto* typed = qobject_cast<AmountBox*>(txtAmount[n]))
            typed->setShownDecimals(0);  // a relief is claimed in whole ringgit
        lblLimit[n] = dialogs::label(this, QString(), false, QStringLiteral("lblLimit(%1)").arg(n));
    }
    lblJointLimit = dialogs::label(this, QString(), false, QStringLiteral("lblJointLimit"));
}

// A page of the tab with the lines given, one a row.
QWidget* frmIncomeCALReliefsAdd::addLinesPage(const QString& caption, const std::vector<int>& lines,
                                              QGridLayout** gridOut)
{
    auto* w = new QWidget(SSTab1);
    auto* g = new QGridLayout(w);
    g->addWidget(dialogs::label(w, QStringLiteral("RM")), 0, 1, Qt::AlignRight);
    int r = 1;
    for (int n : lines) {
        g->addWidget(lblRelief[n], r, 0);
        g->addWidget(txtAmount[n], r, 1);
        g->addWidget(lblLimit[n], r, 2);
        ++r;
    }
    g->setRowStretch(r + 10, 1);
    g->setColumnStretch(0, 1);
    SSTab1->addTab(w, caption);
    if (gridOut)
        *gridOut = g;
    return w;
}

// A children page: the line, the list of the children of the kind with its buttons and, but
// for the children studying, their counts.
void frmIncomeCALReliefsAdd::addChildPage(const QString& caption, int line, ChildKind kind, const QString& listName)
{
    QGridLayout* g = nullptr;
    QWidget* w = addLinesPage(caption, {line}, &g);
    QTreeWidget* list = dialogs::list(w, listName, childHeaders(), 6);
    list->setMinimumHeight(140);
    g->addWidget(list, 2, 0, 1, 4);
    const int index = static_cast<int>(kind);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const auto& [name, text] : {std::pair{"cmdAdd", "&Add"}, {"cmdEdit", "&Edit"}, {"cmdDelete", "&Delete"}}) {
        QPushButton* b =
            tpui::NewButton(w, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index), QLatin1String(text));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, index, name] {
            if (std::string_view(name) == "cmdAdd")
                cmdAdd_Click(index);
            else if (std::string_view(name) == "cmdEdit")
                cmdEdit_Click(index);
            else
                cmdDelete_Click(index);
        });
    }
    g->addLayout(buttons, 3, 0, 1, 4);
    OnDoubleClick(list, [this, index] { cmdEdit_Click(index); });
    forms::OnDeleteKey(list, [this, index] { cmdDelete_Click(index); });
    if (kind == ChildKind::Below18)
        lvChildren2 = list;
    else if (kind == ChildKind::Studying)
        lvChildren = list;
    else
        lvChildren3 = list;
    if (kind != ChildKind::Studying)
        addChildCounts(w, g, kind);
}

// The counts of children below 18 or of disabled children, with what they qualify for.
void frmIncomeCALReliefsAdd::addChildCounts(QWidget* w, QGridLayout* g, ChildKind kind)
{
    const bool below = kind == ChildKind::Below18;
    auto* counts = new QGridLayout;
    auto count = [w](const char* name) {
        QLineEdit* b = dialogs::shownBox(w, QLatin1String(name));
        b->setAlignment(Qt::AlignCenter);
        b->setMinimumWidth(60);
        return b;
    };
    counts->addWidget(dialogs::label(w, QStringLiteral("No of Children")), 0, 0);
    counts->addWidget(count(below ? "txtNoBelow18" : "txtNoDisabled"), 0, 1);
    counts->addWidget(dialogs::label(w, QStringLiteral("100 %")), 1, 0);
    counts->addWidget(count(below ? "txtNoBelow18_100" : "txtNoDisable18_100"), 1, 1);
    // What a child stands for in the year: "x 1,000 =" (800 before YA 2004), "x 5,000 =" (6,000
    // in YA 2015), and half of it.
    const double perChild = model_->perChild(kind);
    auto times = [](double amount) { return QStringLiteral("x %1 =").arg(amount::formatWhole(amount)); };
    counts->addWidget(dialogs::label(w, times(perChild)), 1, 2);
    counts->addWidget(
        dialogs::shownBox(w, below ? QStringLiteral("txtQAmtBelow18_100") : QStringLiteral("txtQAmtDisable_100")), 1,
        3);
    counts->addWidget(dialogs::label(w, QStringLiteral("50 %")), 2, 0);
    counts->addWidget(count(below ? "txtNoBelow18_50" : "txtNoDisable18_50"), 2, 1);
    counts->addWidget(dialogs::label(w, times(perChild / 2)), 2, 2);
    counts->addWidget(
        dialogs::shownBox(w, below ? QStringLiteral("txtQAmtBelow18_50") : QStringLiteral("txtQAmtDisable_50")), 2, 3);
    counts->setColumnStretch(4, 1);
    g->addLayout(counts, 4, 0, 1, 4);
}

// Reliefs 4: the premiums, the deferred annuity, the other reliefs and the total.
void frmIncomeCALReliefsAdd::addPremiumsPage()
{
    QGridLayout* g = nullptr;
    QWidget* w = addLinesPage(QStringLiteral("Reliefs 4"), {}, &g);
    auto add = [&](int r, int line, QPushButton* b) {
        g->addWidget(lblRelief[line], r, 0);
        g->addWidget(txtAmount[line], r, 1);
        g->addWidget(lblLimit[line], r, 2);
        if (b)
            g->addWidget(b, r, 3);
    };
    QPushButton* life = tpui::NewButton(w, QStringLiteral("cmdLife"), QStringLiteral("Add"));
    QPushButton* edu = tpui::NewButton(w, QStringLiteral("cmdEduMedi"), QStringLiteral("Add"));
    QPushButton* premium = tpui::NewButton(w, QStringLiteral("cmdPremium"), QStringLiteral("Add"));
    QPushButton* other = tpui::NewButton(w, QStringLiteral("cmdAddOther"), QStringLiteral("Add"));
    add(1, 16, life);
    add(2, 24, nullptr);
    g->addWidget(lblJointLimit, 1, 2, 2, 1);
    add(3, 17, edu);
    add(4, 18, premium);
    add(5, 19, other);
    txtTotal = dialogs::shownBox(w, QStringLiteral("txtTotal"));
    g->addWidget(dialogs::label(w, QStringLiteral("Total Reliefs")), 6, 0, Qt::AlignRight);
    g->addWidget(txtTotal, 6, 1);
    connect(life, &QPushButton::clicked, this, &frmIncomeCALReliefsAdd::cmdLife_Click);
    connect(edu, &QPushButton::clicked, this, &frmIncomeCALReliefsAdd::cmdEduMedi_Click);
    connect(premium, &QPushButton::clicked, this, &frmIncomeCALReliefsAdd::cmdPremium_Click);
    connect(other, &QPushButton::clicked, this, &frmIncomeCALReliefsAdd::cmdAddOther_Click);
}

void frmIncomeCALReliefsAdd::addCommandButtons(QBoxLayout* top)
{
    auto* bottom = new QHBoxLayout;
    cmdCarry = tpui::NewButton(this, QStringLiteral("cmdCarry"), QStringLiteral("&Carry forward last year reliefs"));
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    bottom->addWidget(cmdCarry);
    bottom->addStretch();
    bottom->addWidget(cmdSave);
    top->addLayout(bottom);
    connect(cmdCarry, &QPushButton::clicked, this, &frmIncomeCALReliefsAdd::cmdCarry_Click);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

namespace {

// A limit beside its line in the form of the amounts in the boxes: "Limited To 5,000", "8,000".
QString shownLimit(const QString& label)
{
    static const QRegularExpression figure(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch m = figure.match(label);
    if (!m.hasMatch())
        return label;
    return label.left(m.capturedStart(1)) + amount::formatWhole(m.captured(1).toDouble());
}

}  // namespace

void frmIncomeCALReliefsAdd::showYear()
{
    const auto& year = model_->year();
    for (int n = 0; n < law::kReliefLines; ++n) {
        const auto& line = year.lines[static_cast<size_t>(n)];
        lblRelief[n]->setText(line.caption);
        // A line the year does not have takes no amount; one that holds an amount stored before
        // is open so that the amount can be cleared, and says that it is not counted.
        const bool stored = amount::parse(model_->text(ReliefsDialog::amountBox(n))) != 0;
        // So does a relief for a husband or wife the law does not give the taxpayer (the box
        // refuses an amount typed for it, saying why).
        const bool counted = line.inYear && model_->refusal(n).isEmpty();
        lblLimit[n]->setText(counted || !stored ? shownLimit(line.limitLabel) : QStringLiteral("Not counted"));
        txtAmount[n]->setEnabled(line.inYear || stored);
        // A line the year does not have at all is not shown, unless it holds an amount.
        const bool shown = (line.shown && !(!line.inYear && line.caption.isEmpty())) || (!line.inYear && stored);
        if (!line.inYear && stored)
            lblRelief[n]->setText(law::reliefName(n) + QStringLiteral(" (not a relief of YA ") +
                                  model_->record().YA.trimmed() + QLatin1Char(')'));
        for (QWidget* w : {static_cast<QWidget*>(lblRelief[n]), static_cast<QWidget*>(txtAmount[n]),
                           static_cast<QWidget*>(lblLimit[n])})
            w->setVisible(shown);
    }
    lblJointLimit->setText(shownLimit(year.jointLimitLabel));
    lblJointLimit->setVisible(!year.jointLimitLabel.isEmpty());
    // The lists behind the lines the year does not have stay closed, unless they hold lines
    // stored before, which may be taken out.
    findChild<QPushButton*>(QStringLiteral("cmdPremium"))
        ->setEnabled(model_->inYear(law::kAnnuityPremiumLine) || model_->premiums(PremiumKind::Annuity).count() > 0 ||
                     amount::parse(model_->text(ReliefsDialog::amountBox(law::kAnnuityPremiumLine))) != 0);
    findChild<QPushButton*>(QStringLiteral("cmdAddOther"))
        ->setEnabled(model_->inYear(law::kOtherReliefsLine) || !model_->otherReliefs.empty());
}

void frmIncomeCALReliefsAdd::showAll()
{
    for (ChildKind k : kKinds)
        showChildren(k);
    dialogs::fillList(lvOther, model_->otherReliefs);
}

QTreeWidget* frmIncomeCALReliefsAdd::childList(ChildKind kind) const
{
    switch (kind) {
        case ChildKind::Studying:
            return lvChildren;
        case ChildKind::Below18:
            return lvChildren2;
        case ChildKind::Disabled:
            break;
    }
    return lvChildren3;
}

void frmIncomeCALReliefsAdd::showChildren(ChildKind kind)
{
    dialogs::fillList(childList(kind), model_->children(kind), 6);
}

void frmIncomeCALReliefsAdd::cmdAdd_Click(int index)
{
    frmIncomeCALReliefsOtherAdd::Show(this, kKinds[index], false);
}

void frmIncomeCALReliefsAdd::cmdEdit_Click(int index)
{
    // Editing needs a child to edit.
    if (model_->children(kKinds[index]).empty())
        return;
    frmIncomeCALReliefsOtherAdd::Show(this, kKinds[index], true);
}

void frmIncomeCALReliefsAdd::cmdDelete_Click(int index)
{
    const ChildKind kind = kKinds[index];
    const int row = dialogs::selectedRow(childList(kind));
    if (row < 0 || model_->children(kind).empty())
        return;
    model_->deleteChild(kind, static_cast<size_t>(row));
    showChildren(kind);
}

void frmIncomeCALReliefsAdd::cmdAddOther_Click()
{
    dialogs::fillList(lvOther, model_->otherReliefs);
    dialogs::editItems(this, lvOther, QStringLiteral("Income Calculation - Other Reliefs"), QStringLiteral("20"),
                       txtAmount[19],
                       [this](std::vector<QStringList> rows) { model_->otherReliefs = std::move(rows); });
}

void frmIncomeCALReliefsAdd::openPremiums(PremiumKind kind)
{
    if (forms::loaded<frmIncomeCALReliefsHK14Add>())
        return;
    gItemTitle = computation::PremiumList::title(kind);
    auto* w = forms::form<frmIncomeCALReliefsHK14Add>();
    w->Form_Load(this, kind);
    forms::disableCallerWhileOpen(w, this);
    forms::showModeless(w);
}

void frmIncomeCALReliefsAdd::cmdLife_Click()
{
    openPremiums(PremiumKind::Life);
}

void frmIncomeCALReliefsAdd::cmdEduMedi_Click()
{
    openPremiums(PremiumKind::Education);
}

void frmIncomeCALReliefsAdd::cmdPremium_Click()
{
    openPremiums(PremiumKind::Annuity);
}

void frmIncomeCALReliefsAdd::cmdCarry_Click()
{
    if (!model_->carryForward())
        return;
    showAll();
}

bool frmIncomeCALReliefsAdd::handBack()
{
    if (model_->save())
        return true;
    dialogs::focusBox(this, model_->focusBox);
    return false;
}

void frmIncomeCALReliefsAdd::closeEvent(QCloseEvent* event)
{
    forms::LineDialog::closeEvent(event);
    if (event->isAccepted())
        gDetailTargetBox = nullptr;
}

// --- frmIncomeCALReliefsOtherAdd -----------------------------------------------------------------

frmIncomeCALReliefsOtherAdd::frmIncomeCALReliefsOtherAdd() : EntryLineDialog(false)
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCALReliefsOtherAdd"), QStringLiteral("Child Relief - Add"));
    auto* g = new QGridLayout(this);
    dialogs::Rows rows(g, forms::twipsToPixels(3600));
    txtName = dialogs::textBox(this, QStringLiteral("txtName"));
    txtName->setMinimumWidth(300);
    rows.add(QStringLiteral("Name"), {txtName});
    chkDOB = forms::namedChild<QCheckBox>(this, QStringLiteral("chkDOB"));
    dtpDOB = forms::namedChild<QDateEdit>(this, QStringLiteral("dtpDOB"));
    dtpDOB->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    TypeDatesInDigits(dtpDOB);
    dtpDOB->setCalendarPopup(true);
    dtpDOB->setEnabled(false);
    auto* dob = new QWidget(this);
    auto* dobLayout = new QHBoxLayout(dob);
    dobLayout->setContentsMargins(0, 0, 0, 0);
    dobLayout->addWidget(chkDOB);
    dobLayout->addWidget(dtpDOB);
    dobLayout->addStretch();
    connect(chkDOB, &QCheckBox::toggled, dtpDOB, &QWidget::setEnabled);
    rows.add(QStringLiteral("Date of Birth"), {dob});
    txtSchool = dialogs::textBox(this, QStringLiteral("txtSchool"));
    rows.add(QStringLiteral("Name of School / College / University / Institution of Higher Education"), {txtSchool});
    lblEducation = dialogs::label(this, QString(), true, QStringLiteral("lblEducation"));
    g->addWidget(lblEducation, rows.row(), 0, 1, 2);
    rows.skip();
    txtCommDateMal = dialogs::textBox(this, QStringLiteral("txtCommDateMal"));
    txtCommDateOMal = dialogs::textBox(this, QStringLiteral("txtCommDateOMal"));
    LimitTyping(txtCommDateMal, 20);
    LimitTyping(txtCommDateOMal, 20);
    rows.add(QStringLiteral("In Malaysia"), {txtCommDateMal});
    rows.add(QStringLiteral("Outside Malaysia"), {txtCommDateOMal});
    AmountBox* actual = dialogs::amountBox(this, QStringLiteral("txtActAmount"));
    actual->setShownDecimals(0);  // whole ringgit once entered
    txtActAmount = actual;
    rows.add(QStringLiteral("Actual Amount Contributed for the Child's Education or Maintenance (RM)"), {txtActAmount});
    cboRelief = forms::namedChild<QComboBox>(this, QStringLiteral("cboRelief"));
    rows.add(QStringLiteral("Relief (RM)"), {cboRelief});
    optRate[0] = new QRadioButton(QStringLiteral("100 %"), this);
    optRate[0]->setObjectName(QStringLiteral("optRate(0)"));
    optRate[1] = new QRadioButton(QStringLiteral("50 %"), this);
    optRate[1]->setObjectName(QStringLiteral("optRate(1)"));
    auto* rates = new QWidget(this);
    auto* ratesLayout = new QHBoxLayout(rates);
    ratesLayout->setContentsMargins(0, 0, 0, 0);
    ratesLayout->addWidget(optRate[0]);
    ratesLayout->addWidget(optRate[1]);
    ratesLayout->addStretch();
    rows.add(QStringLiteral("Eligible Rate"), {rates});
    txtAmount = dialogs::shownBox(this, QStringLiteral("txtAmount"));
    rows.add(QStringLiteral("Relief Claim (RM)"), {txtAmount});
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, rows.row(), 1, Qt::AlignRight);

    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    connect(cboRelief, &QComboBox::currentIndexChanged, this, [this] { RefreshReliefClaim(); });
    connect(optRate[0], &QRadioButton::toggled, this, [this] { RefreshReliefClaim(); });
    optRate[0]->setChecked(true);
}

frmIncomeCALReliefsOtherAdd* frmIncomeCALReliefsOtherAdd::Show(frmIncomeCALReliefsAdd* reliefs, ChildKind kind,
                                                               bool edit)
{
    return forms::OpenEntryForm<frmIncomeCALReliefsOtherAdd>([&](frmIncomeCALReliefsOtherAdd* w) {
        w->Form_Load(reliefs, kind, edit);
        forms::disableCallerWhileOpen(w, reliefs);
    });
}

void frmIncomeCALReliefsOtherAdd::Form_Load(frmIncomeCALReliefsAdd* reliefs, ChildKind kind, bool edit)
{
    reliefs_ = reliefs;
    kind_ = kind;
    edit_ = edit;
    setWindowTitle(edit ? QStringLiteral("Child Relief - Edit") : QStringLiteral("Child Relief - Add"));
    const QString ya = reliefs->model().record().YA;
    lblEducation->setText(
        law::asksLevelOfEducation(ya)
            ? QStringLiteral("Level of Education at the Institution of Higher Education")
            : QStringLiteral("Commencement Date of Education in the Institution of Higher Education"));
    cboRelief->clear();
    cboRelief->addItems(law::childReliefAmounts(computation::childAmountKind(kind), ya));
    cboRelief->setCurrentIndex(0);
    clearFields();
    if (edit) {
        const auto& rows = reliefs->model().children(kind);
        // Without a selected child the first one is edited.
        row_ = std::max(0, dialogs::selectedRow(reliefs->childList(kind)));
        if (static_cast<size_t>(row_) < rows.size())
            showEntry(computation::ChildEntryOf(rows[static_cast<size_t>(row_)]));
    }
}

void frmIncomeCALReliefsOtherAdd::showEntry(const computation::ChildEntry& e)
{
    txtName->setText(e.name);
    chkDOB->setChecked(e.dateOfBirth.has_value());
    if (e.dateOfBirth)
        dtpDOB->setDate(*e.dateOfBirth);
    txtSchool->setText(e.school);
    txtCommDateMal->setText(e.inMalaysia);
    txtCommDateOMal->setText(e.outsideMalaysia);
    txtActAmount->setText(e.contributed);
    optRate[e.fullRate ? 0 : 1]->setChecked(true);
    if (!e.choice.isEmpty()) {
        // A relief stored under another year's amounts stays what it was.
        int i = cboRelief->findText(e.choice);
        if (i < 0) {
            cboRelief->addItem(e.choice);
            i = cboRelief->count() - 1;
        }
        cboRelief->setCurrentIndex(i);
    }
    RefreshReliefClaim();
}

computation::ChildEntry frmIncomeCALReliefsOtherAdd::entry() const
{
    computation::ChildEntry e;
    e.name = txtName->text();
    if (chkDOB->isChecked())
        e.dateOfBirth = dtpDOB->date();
    e.school = txtSchool->text();
    e.inMalaysia = txtCommDateMal->text();
    e.outsideMalaysia = txtCommDateOMal->text();
    e.contributed = txtActAmount->text();
    e.choice = cboRelief->currentText();
    e.fullRate = optRate[0]->isChecked();
    return e;
}

void frmIncomeCALReliefsOtherAdd::RefreshReliefClaim()
{
    txtAmount->setText(computation::ChildReliefClaim(cboRelief->currentText(), optRate[0]->isChecked()));
}

void frmIncomeCALReliefsOtherAdd::clearFields()
{
    txtName->clear();
    chkDOB->setChecked(false);
    // A disabled child's school and education are often those of the next one.
    if (kind_ != ChildKind::Disabled) {
        txtSchool->clear();
        txtCommDateMal->clear();
        txtCommDateOMal->clear();
        txtActAmount->setText(QStringLiteral("0"));
    }
    optRate[0]->setChecked(true);
    cboRelief->setCurrentIndex(0);
    RefreshReliefClaim();
}

bool frmIncomeCALReliefsOtherAdd::handBack()
{
    if (!reliefs_)
        return false;
    const std::optional<QStringList> cells = computation::ChildCells(entry(), reliefs_->model().boxes().told);
    if (!cells) {
        if (txtName->text().trimmed().isEmpty())
            txtName->setFocus();
        else if (!chkDOB->isChecked())
            chkDOB->setFocus();
        else
            txtActAmount->setFocus();
        return false;
    }
    computation::ReliefsDialog& m = reliefs_->model();
    if (isEdit())
        m.replaceChild(kind_, static_cast<size_t>(row_), *cells);
    else
        m.addChild(kind_, *cells);
    reliefs_->showChildren(kind_);
    return true;
}

// --- frmIncomeCALReliefsHK14Add -----------------------------------------------------------------

frmIncomeCALReliefsHK14Add::frmIncomeCALReliefsHK14Add()
    : ModelWindow(QStringLiteral("frmIncomeCALReliefsHK14Add"), QString())
{
    auto* top = new QVBoxLayout(this);
    lvInsurance =
        dialogs::list(this, QStringLiteral("lvInsurance"),
                      {QStringLiteral("No"), QStringLiteral("Name of Insurance Company"), QStringLiteral("Policy No"),
                       QStringLiteral("Type"), QStringLiteral("Contribution Premium\n(Restriction Portion)"),
                       QStringLiteral("Annual Premium"), QStringLiteral("Employer File Prefix"),
                       QStringLiteral("Employer File No"), QStringLiteral("Shown in EA Form")},
                      4);
    lvInsurance->setColumnWidth(1, forms::twipsToPixels(2500));
    lvInsurance->headerItem()->setTextAlignment(6, Qt::AlignLeft | Qt::AlignVCenter);
    // Wide enough to show the two amounts beside the insurer, the policy and its type, and narrow
    // enough for the window, its OK and its Close to stand whole on an 800 x 600 screen.
    lvInsurance->setMinimumSize(forms::twipsToPixels(10800), forms::twipsToPixels(2800));
    top->addWidget(lvInsurance);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(dialogs::label(this, QStringLiteral("Total Amount (RM)")));
    txtAmount = dialogs::shownBox(this, QStringLiteral("txtAmount"));
    bottom->addWidget(txtAmount);
    bottom->addStretch();
    dialogs::addLineButtons(this, bottom, false);
    // The lines go back to the reliefs whenever the list closes: OK, Close, Escape and the title
    // bar's cross all hand them back as they stand.
    auto* ok = tpui::NewButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    bottom->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    auto* close = tpui::NewButton(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    close->setToolTip(QStringLiteral("Closes the list; its lines go to the reliefs as they stand"));
    bottom->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    top->addLayout(bottom);
    OnDoubleClick(lvInsurance, [this] { cmdEdit_Click(); });
}

void frmIncomeCALReliefsHK14Add::Form_Load(frmIncomeCALReliefsAdd* reliefs, PremiumKind kind)
{
    reliefs_ = reliefs;
    model_ = std::make_unique<computation::PremiumList>(reliefs->model(), kind);
    setWindowTitle(gItemTitle);
    showRows();
}

void frmIncomeCALReliefsHK14Add::showRows()
{
    std::vector<QStringList> rows;
    int n = 0;
    for (const QStringList& r : model_->rows())
        rows.push_back(QStringList{QString::number(++n)} + r);
    dialogs::fillList(lvInsurance, rows, 4);
    for (int i = 0; i < lvInsurance->topLevelItemCount(); ++i)
        for (int c = 6; c < 9; ++c)
            lvInsurance->topLevelItem(i)->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    txtAmount->setText(model_->total());
}

void frmIncomeCALReliefsHK14Add::cmdAdd_Click()
{
    openDetails(false);
}

void frmIncomeCALReliefsHK14Add::cmdEdit_Click()
{
    if (model_->rows().empty() || dialogs::selectedRow(lvInsurance) < 0)
        return;
    openDetails(true);
}

// The line dialog, for a new line or the selected one; one at a time.
void frmIncomeCALReliefsHK14Add::openDetails(bool edit)
{
    if (forms::loaded<frmIncomeCALReliefsHK14DetailsAdd>())
        return;
    auto* w = forms::form<frmIncomeCALReliefsHK14DetailsAdd>();
    w->Form_Load(this, edit);
    forms::disableCallerWhileOpen(w, this);
    forms::showModeless(w);
}

void frmIncomeCALReliefsHK14Add::cmdDelete_Click()
{
    const int row = dialogs::selectedRow(lvInsurance);
    if (row < 0)
        return;
    model_->deleteRow(static_cast<size_t>(row));
    showRows();
}

void frmIncomeCALReliefsHK14Add::closeEvent(QCloseEvent* event)
{
    // Closing commits the lines to the reliefs dialog, which keeps them until its own save.
    handBackOnClose(event);
}

// --- frmIncomeCALReliefsHK14DetailsAdd -----------------------------------------------------------

frmIncomeCALReliefsHK14DetailsAdd::frmIncomeCALReliefsHK14DetailsAdd() : EntryLineDialog(false)
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCALReliefsHK14DetailsAdd"));
    auto* g = new QGridLayout(this);
    Label6 = dialogs::label(this, QStringLiteral("Employment File No"), false, QStringLiteral("Label6"));
    Label7 = dialogs::label(this, QStringLiteral("E"), false, QStringLiteral("Label7"));
    dialogs::makeBold(Label7);
    cboEmpNo = new DropDownCombo(this);
    cboEmpNo->setObjectName(QStringLiteral("cboEmpNo"));
    cboEmpNo->setEditable(true);
    g->addWidget(Label6, 0, 0);
    auto* emp = new QHBoxLayout;
    emp->addWidget(Label7);
    emp->addWidget(cboEmpNo, 1);
    g->addLayout(emp, 0, 1);
    // The fields in the order of the focus: name, policy, type, annual premium, restriction.
    const int order[] = {0, 1, 2, 4, 3};
    int r = 1;
    for (int i : order) {
        Label[i] = dialogs::label(this, QString(), true, QStringLiteral("Label%1").arg(i + 1));
        Label[i]->setMinimumWidth(forms::twipsToPixels(4200));
        if (i >= 3) {
            AmountBox* premium = dialogs::amountBox(this, QStringLiteral("txtAmount(%1)").arg(i));
            premium->setShownDecimals(0);  // whole ringgit once entered
            txtAmount[i] = premium;
        } else {
            txtAmount[i] = dialogs::textBox(this, QStringLiteral("txtAmount(%1)").arg(i));
        }
        txtAmount[i]->setMinimumWidth(220);
        g->addWidget(Label[i], r, 0);
        g->addWidget(txtAmount[i], r++, 1);
    }
    chkEAShow = forms::namedChild<QCheckBox>(this, QStringLiteral("chkEAShow"),
                                             QStringLiteral("Show provident fund amount in EA form"));
    g->addWidget(chkEAShow, r++, 0, 1, 2);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, r, 1, Qt::AlignRight);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    for (int i = 0; i < 5; ++i)
        OnLostFocus(txtAmount[i], [this, i] { amountLeft(i == 4); });
    // The employers of the computation's taxpayer and year, read when the list is dropped down.
    cboEmpNo->onDropDown = [this] {
        if (!list_)
            return;
        const computation::ComputationRecord& rec = list_->model().record();
        const QString text = cboEmpNo->currentText();
        forms::Reported([&] { FillEmployerNoCombo(rec.RefNo.trimmed(), rec.YA.trimmed(), cboEmpNo); });
        cboEmpNo->setEditText(text);
    };
    setTabOrder(cboEmpNo, txtAmount[0]);
}

void frmIncomeCALReliefsHK14DetailsAdd::Form_Load(frmIncomeCALReliefsHK14Add* list, bool edit)
{
    list_ = list;
    edit_ = edit;
    computation::PremiumList& m = list->model();
    setWindowTitle(gItemTitle + (edit ? QStringLiteral(" - Edit") : QStringLiteral(" - Add")));
    const auto captions = computation::PremiumList::lineCaptions(m.kind());
    for (int i = 0; i < 5; ++i)
        Label[i]->setText(captions[static_cast<size_t>(i)]);
    for (QWidget* w : {static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7), static_cast<QWidget*>(cboEmpNo),
                       static_cast<QWidget*>(chkEAShow)})
        w->setEnabled(m.hasEmployer());
    clearFields();
    if (edit) {
        row_ = dialogs::selectedRow(list->lvInsurance);
        const computation::PremiumList::Line l = m.lineOf(static_cast<size_t>(row_));
        txtAmount[0]->setText(l.name);
        txtAmount[1]->setText(l.policyNo);
        txtAmount[2]->setText(l.type);
        txtAmount[3]->setText(l.restriction);
        txtAmount[4]->setText(l.annual);
        if (m.hasEmployer()) {
            const computation::ComputationRecord& rec = m.record();
            cboEmpNo->setEditText(ShownEmployerNo(rec.RefNo, rec.YA, l.employerNo));
            chkEAShow->setChecked(l.showOnEA);
        }
    }
}

void frmIncomeCALReliefsHK14DetailsAdd::amountLeft(bool annual)
{
    QString restriction = txtAmount[3]->text();
    QString premium = txtAmount[4]->text();
    computation::Told told;
    told.show = [](const msgbox::Box& box) { msgbox::Show(box); };
    const bool ok = computation::PremiumLineLeave(
        told, restriction, premium, annual,
        list_ ? list_->model().room(isEdit() ? std::optional<size_t>(static_cast<size_t>(row_)) : std::nullopt) : -1);
    txtAmount[4]->setText(premium);
    txtAmount[3]->setText(restriction);
    if (!ok)
        txtAmount[3]->setFocus();
}

void frmIncomeCALReliefsHK14DetailsAdd::clearFields()
{
    for (int i = 0; i < 3; ++i)
        txtAmount[i]->clear();
    txtAmount[3]->setText(QStringLiteral("0"));
    txtAmount[4]->setText(QStringLiteral("0"));
    chkEAShow->setChecked(false);
}

bool frmIncomeCALReliefsHK14DetailsAdd::handBack()
{
    if (!list_)
        return false;
    computation::PremiumList& m = list_->model();
    computation::PremiumList::Line l;
    l.name = txtAmount[0]->text();
    l.policyNo = txtAmount[1]->text();
    l.type = txtAmount[2]->text();
    l.restriction = txtAmount[3]->text();
    l.annual = txtAmount[4]->text();
    l.employerNo = StoredEmployerNo(cboEmpNo->currentText());
    l.showOnEA = chkEAShow->isChecked();
    QString counts;
    if (!m.saveLine(isEdit() ? std::optional<size_t>(static_cast<size_t>(row_)) : std::nullopt, l, &counts)) {
        if (!counts.isEmpty())
            txtAmount[3]->setText(counts);
        txtAmount[l.name.isEmpty() ? 0 : 3]->setFocus();
        return false;
    }
    list_->showRows();
    return true;
}
