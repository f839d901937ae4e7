#include "income/partnership/frmPartnershipIncomeEntry.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/common/record_windows.h"
#include "income/common/taxpayer_identity.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmClientFilePartnership.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace partnership_income;

namespace {

const QString kZero = QStringLiteral("0");

QLabel* label(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace

PartnershipIncomeWindow::PartnershipIncomeWindow(bool edit) : edit_(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmPartnershipIncome"), QStringLiteral("Partnership Income"));

    auto* v = new QVBoxLayout(this);
    v->addLayout(income_ui::EntryHeaderRows(this, edit, QStringLiteral("Partnership Income"), header, txtYA, lblPrefix,
                                            txtRefNo, txtFileNo, txtName, txtIc, false));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(page1(), QStringLiteral("Page 1"));
    SSTab1->addTab(page2(), QStringLiteral("Page 2"));
    v->addWidget(SSTab1, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    resize(forms::twipsToPixels(10400), forms::twipsToPixels(8400));

    figureRules(txtAdjBusinessIncome, Box::A1);
    figureRules(txtAdjBusinessLoss, Box::A2);
    figureRules(txtBalancingCharges, Box::B);

    if (header) {
        // A record is one per source: the taxpayer and year alone never make it a duplicate.
        header->recordExists = [](const QString&, const QString&) { return false; };
        header->isEntryEmpty = [this] {
            const Figures f = figures();
            return f.a1 == kZero && f.b == kZero && f.d == kZero && f.f == kZero && f.h == kZero;
        };
        header->resetEntries = [this] { ResetPartnershipFigures(); };
        header->SaveFollowsAddRight(cmdSave, moduleNo_);
        // A source belongs to the taxpayer and year it was taken for.
        const auto forgetSource = [this] {
            if (!showing_ && !cboSourceNo->currentText().isEmpty()) {
                cboSourceNo->setEditText(QString());
                sourceTaken_.clear();
            }
        };
        connect(header->cboRefNo, &QComboBox::editTextChanged, this, forgetSource);
        connect(header->cboYA, &QComboBox::editTextChanged, this, forgetSource);
    }
}

QLineEdit* PartnershipIncomeWindow::figureBox(QWidget* parent, const char* name, bool editable)
{
    auto* b = new AmountBox(parent, QString::fromLatin1(name));
    b->setText(kZero);
    if (!editable)
        tpui::Lock(b);
    return b;
}

QWidget* PartnershipIncomeWindow::page1()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    int r = 0;
    if (edit_) {
        txtSourceNo = tpui::NewBox(page, QStringLiteral("txtSourceNo"));
        tpui::Lock(txtSourceNo);
        g->addWidget(label(page, "Source No"), r, 0);
        g->addWidget(txtSourceNo, r++, 1);
    } else {
        cboSourceNo = new DropDownCombo(page);
        cboSourceNo->setObjectName(QStringLiteral("cboSourceNo"));
        cboSourceNo->setEditable(true);
        cboSourceNo->setInsertPolicy(QComboBox::NoInsert);
        Toolbar3 = new tpui::LookupBar(page, QStringLiteral("Toolbar3"));
        g->addWidget(label(page, "Source No"), r, 0);
        g->addWidget(income_ui::RecordHeaderRow(page, {cboSourceNo, Toolbar3}), r++, 1);
        wireSourcePicker();
    }
    addPartnershipRows(page, g, r);
    addFigureRows(page, g, r);
    g->setColumnStretch(1, 1);
    g->setRowStretch(r, 1);
    return page;
}

// The add window's source number: picked from the taxpayer's partnership sources of the year,
// found, or added.
void PartnershipIncomeWindow::wireSourcePicker()
{
    cboSourceNo->onDropDown = [this] {
        const QString text = cboSourceNo->currentText();
        const QSignalBlocker block(cboSourceNo);
        cboSourceNo->clear();
        forms::Reported([&] {
            cboSourceNo->addItems(
                SourceNumbers(gConnMain, header->cboRefNo->currentText(), header->cboYA->currentText()));
        });
        cboSourceNo->setEditText(text);
    };
    connect(cboSourceNo, &QComboBox::activated, this, [this] { takeSource(); });
    OnLostFocus(cboSourceNo, [this] { takeSource(); });
    OnGotFocus(cboSourceNo, [this] {
        if (header->cboRefNo->currentText().trimmed().isEmpty()) {
            msgbox::MsgBox(QStringLiteral("Please select a Reference No. first !"), msgbox::vbExclamation,
                           msgbox::kCaution);
            header->cboRefNo->setFocus();
        } else if (header->cboYA->currentText().trimmed().isEmpty()) {
            msgbox::MsgBox(QStringLiteral("Please select a Year of Assessment first !"), msgbox::vbExclamation,
                           msgbox::kCaution);
            header->cboYA->setFocus();
        }
    });
    Toolbar3->onButton = [this](const QString& key) { Toolbar3_ButtonClick(key); };
}

void PartnershipIncomeWindow::Toolbar3_ButtonClick(const QString& key)
{
    const QString ya = header->cboYA->currentText().trimmed();
    const QString refNo = header->cboRefNo->currentText().trimmed();
    if (ya.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year of Assessment expected !"), msgbox::vbCritical);
        header->cboYA->setFocus();
        return;
    }
    if (refNo.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No expected !"), msgbox::vbCritical);
        header->cboRefNo->setFocus();
        return;
    }
    if (key == QLatin1String("New")) {
        frmClientFilePartnershipAdd::Open(this);
        return;
    }
    gFinderTarget = cboSourceNo;
    FindPartnershipSource(QStringLiteral("Partnership Income"), header->cboYA->currentText(),
                          header->cboRefNo->currentText());
}

// The partnership the source names: its file number, business, registration and name.
void PartnershipIncomeWindow::addPartnershipRows(QWidget* page, QGridLayout* g, int& r)
{
    txtPFileNo1 = tpui::NewBox(page, QStringLiteral("txtPFileNo1"));
    txtPSource = tpui::NewBox(page, QStringLiteral("txtPSource"));
    txtPReg = tpui::NewBox(page, QStringLiteral("txtPReg"));
    txtPName = tpui::NewBox(page, QStringLiteral("txtPName"));
    for (QLineEdit* b : {txtPFileNo1, txtPSource, txtPReg, txtPName})
        tpui::Lock(b);
    g->addWidget(label(page, "File No"), r, 0);
    g->addWidget(income_ui::RecordHeaderRow(page, {label(page, "D"), txtPFileNo1}), r++, 1);
    g->addWidget(label(page, "Type of Business"), r, 0);
    g->addWidget(txtPSource, r++, 1);
    g->addWidget(label(page, "Business Registration No"), r, 0);
    g->addWidget(txtPReg, r++, 1);
    g->addWidget(label(page, "Business Name"), r, 0);
    g->addWidget(txtPName, r++, 1);
}

// The figures of the partner's share, from the adjusted income to the statutory income.
void PartnershipIncomeWindow::addFigureRows(QWidget* page, QGridLayout* g, int& r)
{
    txtAdjBusinessIncome = figureBox(page, "txtAdjBusinessIncome", true);
    txtAdjBusinessLoss = figureBox(page, "txtAdjBusinessLoss", true);
    txtBalancingCharges = figureBox(page, "txtBalancingCharges", true);
    txtTotal = figureBox(page, "txtTotal", false);
    txtCA = figureBox(page, "txtCA", false);
    txtStatutoryIncome = figureBox(page, "txtStatutoryIncome", false);
    const struct {
        const char* before;
        const char* caption;
        QLineEdit* box;
        const char* after;
    } rows[] = {
        {"", "A.1   Adjusted Business Income (Partnership)", txtAdjBusinessIncome, ""},
        {"", "A.2   Adjusted Business Loss (Partnership)", txtAdjBusinessLoss, ""},
        {"Add : ", "B.   Balancing Charges", txtBalancingCharges, ""},
        {"", "C.   Total", txtTotal, ""},
        {"Less : ", "D.   Capital Allowance / Balancing Allowance Utilised", txtCA, "Restricted to Amount in C"},
        {"", "E.   Statutory Income (C - D)", txtStatutoryIncome, ""},
    };
    for (const auto& row : rows) {
        g->addWidget(label(page, row.before), r, 0, Qt::AlignRight);
        g->addWidget(label(page, row.caption), r, 1);
        g->addWidget(row.box, r, 2);
        g->addWidget(label(page, row.after), r++, 3);
    }
}

QWidget* PartnershipIncomeWindow::page2()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    txtAllowance7A = figureBox(page, "txtAllowance7A", false);
    txtStatutoryIncome7A = figureBox(page, "txtStatutoryIncome7A", false);
    txtClaimAllowance = figureBox(page, "txtClaimAllowance", false);
    txtStatutoryIncomeClaimAllowance = figureBox(page, "txtStatutoryIncomeClaimAllowance", false);
    const char* limited = "( Limited to 70 % of Statutory Income in E )";
    int r = 0;
    // A claim of an allowance: the line that says when it applies, the claim limited, and the
    // statutory income after it.
    const auto claim = [&](const char* applies, const char* less, const char* claimed, QLineEdit* claimBox,
                           const char* after, QLineEdit* afterBox) {
        g->addWidget(label(page, applies), r++, 0, 1, 4);
        g->addWidget(label(page, less), r, 0, Qt::AlignRight);
        g->addWidget(label(page, claimed), r, 1);
        g->addWidget(claimBox, r, 2);
        g->addWidget(label(page, limited), r++, 3);
        g->addWidget(label(page, after), r, 1);
        g->addWidget(afterBox, r++, 2);
    };
    claim("If eligible to claim allowance under SCH 7A, continue with the following computation",
          "Tolak :", "F.   Allowance Sch 7A", txtAllowance7A, "G.   Statutory Income after deducting SCH 7A ( E - F )",
          txtStatutoryIncome7A);
    claim("If eligible to claim allowance under Increased Exports Allowance, continue with the following computation",
          "Tolak : ", "H.   Claim on increased export services allowance ", txtClaimAllowance,
          "J.   Statutory Income after deducting Increased Export Services Allowance",
          txtStatutoryIncomeClaimAllowance);
    // The figures as wide as those of the first page, whole beside the long captions.
    g->setColumnMinimumWidth(2, forms::twipsToPixels(1800));
    g->setColumnStretch(1, 1);
    g->setRowStretch(r, 1);
    return page;
}

void PartnershipIncomeWindow::figureRules(QLineEdit* b, Box which)
{
    OnGotFocus(b, [this, b] {
        if (!edit_ && !requireChoice())
            return;
        QTimer::singleShot(0, b, [b] { b->selectAll(); });
    });
    // The figures follow each key that leaves an amount; once left, it shows in whole ringgit.
    auto* box = static_cast<AmountBox*>(b);
    box->setShownDecimals(0);
    box->setFollowsKeys(true);
    connect(box, &AmountBox::figureEntered, this, [this, which] {
        if (!showing_)
            recalc(which);
    });
}

bool PartnershipIncomeWindow::requireChoice()
{
    if (header->cboRefNo->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Pleases choose a Reference No. first !"), msgbox::vbCritical);
        header->cboRefNo->setFocus();
        return false;
    }
    if (header->cboYA->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please choose a Y/A first."), msgbox::vbCritical);
        header->cboYA->setFocus();
        return false;
    }
    if (cboSourceNo->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please choose a source no. first."), msgbox::vbCritical);
        SSTab1->setCurrentIndex(0);
        cboSourceNo->setFocus();
        return false;
    }
    return true;
}

QLineEdit* PartnershipIncomeWindow::box(Box b) const
{
    switch (b) {
        case Box::A1:
            return txtAdjBusinessIncome;
        case Box::A2:
            return txtAdjBusinessLoss;
        case Box::B:
            return txtBalancingCharges;
        case Box::D:
            return txtCA;
        case Box::F:
            return txtAllowance7A;
        case Box::H:
            break;
    }
    return txtClaimAllowance;
}

Figures PartnershipIncomeWindow::figures(bool asTyped) const
{
    // As typed: what each box stands for while the user types (a text that is not yet an amount,
    // or one its box refused, counts as the figure the box held before).
    const auto of = [asTyped](const QLineEdit* b) { return asTyped ? FigureOf(b) : b->text(); };
    Figures f;
    f.a1 = of(txtAdjBusinessIncome);
    f.a2 = of(txtAdjBusinessLoss);
    f.b = of(txtBalancingCharges);
    f.c = of(txtTotal);
    f.d = of(txtCA);
    f.e = of(txtStatutoryIncome);
    f.f = of(txtAllowance7A);
    f.g = of(txtStatutoryIncome7A);
    f.h = of(txtClaimAllowance);
    f.j = of(txtStatutoryIncomeClaimAllowance);
    return f;
}

void PartnershipIncomeWindow::showFigures(const Figures& f)
{
    const bool was = showing_;
    showing_ = true;
    const std::pair<QLineEdit*, QString> pairs[] = {{txtAdjBusinessIncome, f.a1},
                                                    {txtAdjBusinessLoss, f.a2},
                                                    {txtBalancingCharges, f.b},
                                                    {txtTotal, f.c},
                                                    {txtCA, f.d},
                                                    {txtStatutoryIncome, f.e},
                                                    {txtAllowance7A, f.f},
                                                    {txtStatutoryIncome7A, f.g},
                                                    {txtClaimAllowance, f.h},
                                                    {txtStatutoryIncomeClaimAllowance, f.j}};
    // The box being typed in keeps the user's text until he leaves it.
    for (const auto& [b, text] : pairs)
        static_cast<AmountBox*>(b)->showFigure(text);
    showing_ = was;
}

void PartnershipIncomeWindow::recalc(Box changed)
{
    Figures f = figures(true);
    Recalc(f, changed, caps_);
    showFigures(f);
}

void PartnershipIncomeWindow::ResetPartnershipFigures()
{
    for (QLineEdit* b : {txtPFileNo1, txtPSource, txtPReg, txtPName})
        b->clear();
    showFigures(Figures{});
}

void PartnershipIncomeWindow::showSource(const std::optional<Source>& s)
{
    txtPFileNo1->setText(s ? s->fileNo : QString());
    txtPSource->setText(s ? s->type : QString());
    txtPReg->setText(s ? s->regNo : QString());
    txtPName->setText(s ? s->name : QString());
}

void PartnershipIncomeWindow::takeSource()
{
    const QString text = cboSourceNo->currentText().trimmed();
    if (text == sourceTaken_)
        return;
    if (!header->isEntryEmpty()) {
        const int answer = msgbox::MsgBox(
            QStringLiteral("This action will reset all entries for this record !\rAre you sure you want to proceed ?"),
            msgbox::vbYesNoCancel);
        if (answer != msgbox::vbYes) {
            cboSourceNo->setEditText(sourceTaken_);
            return;
        }
    }
    ResetPartnershipFigures();
    if (text.isEmpty()) {
        sourceTaken_.clear();
        return;
    }
    const QString ya = header->cboYA->currentText().trimmed();
    const QString refNo = header->cboRefNo->currentText().trimmed();
    bool isNumber = false;
    const qint64 sourceNo = text.toLongLong(&isNumber);
    forms::Reported([&] {
        if (isNumber && RecordExists(gConnMain, ya, refNo, sourceNo)) {
            msgbox::MsgBox(QStringLiteral("A Record already exists for the selected Source No ."), msgbox::vbCritical);
            cboSourceNo->setEditText(QString());
            sourceTaken_.clear();
            cboSourceNo->setFocus();
            return;
        }
        const std::optional<Source> s = isNumber ? FindSource(gConnMain, refNo, ya, sourceNo) : std::nullopt;
        if (!s) {
            msgbox::MsgBox(notfound::SourceMessage(notfound::SourceTab::Partnership, text, refNo, ya),
                           msgbox::vbExclamation, msgbox::kCaution);
            cboSourceNo->setEditText(sourceTaken_);
            cboSourceNo->setFocus();
            return;
        }
        showSource(s);
        sourceTaken_ = text;
    });
}

bool PartnershipIncomeWindow::ValidatePartnershipFigures()
{
    if (header) {
        if (header->cboRefNo->currentText().trimmed().isEmpty()) {
            msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbCritical);
            header->cboRefNo->setFocus();
            return false;
        }
        if (header->cboYA->currentText().trimmed().isEmpty()) {
            msgbox::MsgBox(QStringLiteral("Year of Assessment expected !"), msgbox::vbCritical);
            header->cboYA->setFocus();
            return false;
        }
        if (cboSourceNo->currentText().trimmed().isEmpty() || sourceTaken_.isEmpty()) {
            msgbox::MsgBox(QStringLiteral("Source No. expected !"), msgbox::vbCritical);
            SSTab1->setCurrentIndex(0);
            cboSourceNo->setFocus();
            return false;
        }
    }
    const Check c = CheckFigures(figures(), record().ya);
    if (c.problem == Problem::None)
        return true;
    msgbox::MsgBox(c.message, msgbox::vbExclamation, msgbox::kCaution);
    SSTab1->setCurrentIndex(c.onSecondPage ? 1 : 0);
    (c.onSecondPage ? txtAllowance7A : txtCA)->setFocus();
    return false;
}

Record PartnershipIncomeWindow::record() const
{
    Record r = loaded_;
    if (header) {
        r.ya = header->cboYA->currentText().trimmed();
        r.refNo = header->cboRefNo->currentText().trimmed();
        r.prefix = lblPrefix->text().trimmed();
        r.fileNo = txtFileNo->text().trimmed();
        r.name = txtName->text().trimmed();
        r.sourceNo = sourceTaken_.toLongLong();
        r.pFileNo = txtPFileNo1->text().trimmed();
        r.type = txtPSource->text().trimmed();
        r.regNo = txtPReg->text().trimmed();
    }
    r.ic = txtIc->text();
    r.figures = figures();
    return r;
}

std::optional<store::Refusal> PartnershipIncomeWindow::checkEntries()
{
    // The checks say their own refusal.
    return forms::SilentRefusalUnless(ValidatePartnershipFigures());
}

store::Answer PartnershipIncomeWindow::store()
{
    const Record r = record();
    computation::ComputationContext ctx = computation::ProgramContext();
    const taxpayer::RightCheck rights = tpui::Rights(moduleNo_);
    return edit_ ? SaveRecord(ctx, r, rights, &version_) : SaveNewRecord(ctx, r, rights);
}

void PartnershipIncomeWindow::readyForNext()
{
    showing_ = true;
    ResetPartnershipFigures();
    cboSourceNo->setEditText(QString());
    sourceTaken_.clear();
    header->clear();
    lblPrefix->clear();
    showing_ = false;
    SSTab1->setCurrentIndex(0);
}

frmPartnershipIncomeAdd::frmPartnershipIncomeAdd() : PartnershipIncomeWindow(false)
{
    setTabOrder(header->cboYA, header->cboRefNo);
    setTabOrder(header->cboRefNo, cboSourceNo);
    setTabOrder(cboSourceNo, txtAdjBusinessIncome);
    setTabOrder(txtAdjBusinessIncome, txtAdjBusinessLoss);
    setTabOrder(txtAdjBusinessLoss, txtBalancingCharges);
    setTabOrder(txtBalancingCharges, cmdSave);
}

void frmPartnershipIncomeAdd::Form_Load(QWidget* list, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    forms::disableCallerWhileOpen(this, list);
    ResetPartnershipFigures();
    header->preset(gCurRefNo, gCurYA);
    cboSourceNo->setEditText(QString());
    sourceTaken_.clear();
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
}

frmPartnershipIncomeEdit::frmPartnershipIncomeEdit() : PartnershipIncomeWindow(true) {}

bool frmPartnershipIncomeEdit::Form_Load(QWidget* list, qint64 key, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    std::optional<Source> source;
    std::optional<income::TaxpayerIdentity> who;
    const std::optional<Record> r = income_ui::LoadForEdit(this, [&] {
        version_ = RecordVersionOf(gConnMain, key);
        std::optional<Record> stored = LoadRecord(gConnMain, key);
        if (stored) {
            source = FindSource(gConnMain, stored->refNo, stored->ya, stored->sourceNo);
            who = income::FindTaxpayerIdentity(gConnMain, stored->refNo.trimmed());
        }
        return stored;
    });
    if (!r)
        return false;
    loaded_ = *r;
    // The allowances stored with the record are the ceilings of D, F and H from now on.
    caps_ = Caps{r->figures.d, r->figures.f, r->figures.h, r->ya};
    showing_ = true;
    income_ui::ShowTaxpayerAndYear(income_ui::TaxpayerAndYearOf(*r), txtYA, lblPrefix, txtRefNo, txtFileNo, txtName);
    txtIc->setText(who ? who->icDashed : QString());
    txtSourceNo->setText(QString::number(r->sourceNo));
    txtPSource->setText(r->type);
    txtPFileNo1->setText(r->pFileNo);
    txtPReg->setText(r->regNo);
    txtPName->setText(source ? source->name : QString());
    showing_ = false;
    // A record stored with both an income and a loss above zero opens with the loss winning,
    // and every figure follows the ceilings.
    Figures f = r->figures;
    Recalc(f, Box::A2, caps_);
    showFigures(f);
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
    return true;
}
