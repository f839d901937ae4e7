#include "partnership/windows/frmPartnershipCP30.h"

#include "income/preceding_year/frmPrecedingYearDetail.h"
#include "partnership/partnership_text.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/lookups/MduOmbri.h"
#include "session/PartnershipConnection.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <map>

using namespace partnership;

namespace {

using partnership_text::S;

QLineEdit* locked(QWidget* parent, const char* name)
{
    QLineEdit* b = tpui::NewBox(parent, S(name));
    tpui::Lock(b);
    return b;
}

bool isTax(const QString& column)
{
    return column.startsWith(QLatin1String("CP_TAX")) || column.startsWith(QLatin1String("CP_TAXDED"));
}

}  // namespace

frmPartnershipCP30::frmPartnershipCP30()
{
    setObjectName(S("frmPartnershipCP30"));
    setWindowTitle(S("Partnership Income - CP30"));
    auto* v = new QVBoxLayout(this);
    v->addLayout(buildHead());

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(S("SSTab1"));
    v->addWidget(SSTab1, 1);
    buildGeneralTab();
    // The amounts, four tabs; every box is checked when it is left and again at the save.
    buildIncomeTabs();
    buildOtherIncomeTab();
    amountPage("Divisible Income", 33, 41, {{33, "Divisible Expenses /Gifts /Claims"}});
    buildPrecedingYearTab();

    cmdSave = tpui::NewButton(this, S("cmdSave"), S("&Save"));
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);

    for (int i = 1; i <= 10; ++i)
        connect(boxes_[QStringLiteral("CP_B_P_BEBEFIT%1").arg(i)], &QLineEdit::textChanged, this,
                [this] { RecalcBenefitTotal(); });
    connect(boxes_[S("CP_B_DIV_INCOME_LOSS")], &QLineEdit::textChanged, this, [this] { RecalcAdjustedIncome(); });
    connect(boxes_[S("CP_B_P_BEBEFIT_TOTAL")], &QLineEdit::textChanged, this, [this] { RecalcAdjustedIncome(); });
    resize(forms::twipsToPixels(10500), forms::twipsToPixels(7800));
}

QGridLayout* frmPartnershipCP30::buildHead()
{
    auto* head = new QGridLayout;
    txtPrimary = locked(this, "txtPrimary");
    txtPrimary->hide();
    txtID = locked(this, "txtID");
    txtID->hide();
    txtYA = locked(this, "txtYA");
    lblPrefix = tpui::NewLabel(this, kRefPrefix, true);
    lblPrefix->setObjectName(S("lblPrefix"));
    txtRefNo = locked(this, "txtRefNo");
    txtFileNo = locked(this, "txtFileNo");
    txtName = locked(this, "txtName");
    head->addWidget(tpui::NewLabel(this, S("Year of Assessment")), 0, 0);
    head->addWidget(txtYA, 0, 1);
    head->addWidget(tpui::NewLabel(this, S("Partnership Reference No.")), 0, 2);
    auto* ref = new QHBoxLayout;
    ref->addWidget(lblPrefix);
    ref->addWidget(txtRefNo, 1);
    head->addLayout(ref, 0, 3);
    head->addWidget(tpui::NewLabel(this, S("File No")), 1, 0);
    head->addWidget(txtFileNo, 1, 1);
    head->addWidget(tpui::NewLabel(this, S("Name")), 1, 2);
    head->addWidget(txtName, 1, 3);
    head->setColumnStretch(3, 1);
    return head;
}

// General Info: shown only.
void frmPartnershipCP30::buildGeneralTab()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    int row = 0;
    auto add = [&](const char* caption, QWidget* w) {
        g->addWidget(tpui::NewLabel(page, S(caption)), row, 0);
        g->addWidget(w, row++, 1);
    };
    txtBusinessCode = locked(page, "txtBusinessCode");
    txtDateAppointment = locked(page, "txtDateAppointment");
    txtDateCessation = locked(page, "txtDateCessation");
    txtPartnerName = locked(page, "txtPartnerName");
    add("Business Code", txtBusinessCode);
    add("Date of Appointment to Partnership", txtDateAppointment);
    add("Date of Cessation from Partnership", txtDateCessation);
    g->addWidget(tpui::NewLabel(page, S("Partner's Particulars"), true), row++, 0);
    add("Partner's Name", txtPartnerName);
    auto* refs = new QWidget(page);
    auto* rl = new QHBoxLayout(refs);
    rl->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        txtParRefNo[i] = locked(refs, i == 0 ? "txtParRefNo_0" : "txtParRefNo_1");
        rl->addWidget(txtParRefNo[i], i);
    }
    add("Reference No", refs);
    txtRefIdentity = locked(page, "txtRefIdentity");
    add("Identity Card no / Passport No / Company Registration No", txtRefIdentity);
    txtShare = locked(page, "txtShare");
    add("Share", txtShare);
    txtApportionment = locked(page, "txtApportionment");
    add("Basis of Apportionment", txtApportionment);
    chkApportionment[0] = new QCheckBox(S("Original Apportionment"), page);
    chkApportionment[0]->setObjectName(S("chkApportionment_0"));
    chkApportionment[1] = new QCheckBox(S("Amended Apportionment"), page);
    chkApportionment[1]->setObjectName(S("chkApportionment_1"));
    for (QCheckBox* c : chkApportionment)
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
    g->addWidget(chkApportionment[0], row, 0);
    g->addWidget(chkApportionment[1], row++, 1);
    txtAmendNo = locked(page, "txtAmendNo");
    add("Amendment No", txtAmendNo);
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
    SSTab1->addTab(ScrolledPage(page), S("General Info"));
}

// The box of one statement amount, kept by its column and its control's name.
AmountBox* frmPartnershipCP30::amountBox(QWidget* parent, const partnership::StatementField& f)
{
    auto* b = new AmountBox(parent, S(f.control), {true, false});
    const QString column = S(f.column);
    boxes_[column] = b;
    byControl_[S(f.control)] = b;
    b->setText(isTax(column) ? S("0.00") : S("0"));
    if (column == QLatin1String("CP_B_P_BEBEFIT_TOTAL") || column == QLatin1String("CP_B_ADJ_INCOMELOSS")) {
        tpui::Lock(b);
        return b;
    }
    // Once left, a tax shows with two decimals, any other amount in whole ringgit.
    b->setShownDecimals(isTax(column) ? 2 : 0);
    return b;
}

// A tab of the statement amounts `first` to `last`, each under its caption, with the headings
// that come before some of them.
QGridLayout* frmPartnershipCP30::amountPage(const char* title, int first, int last,
                                            const std::map<int, const char*>& headings,
                                            const std::function<void(QWidget*, QGridLayout*, int&)>& top)
{
    const auto& fields = partnership::StatementFields();
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    int row = 0;
    if (top)
        top(p, g, row);
    for (int i = first; i <= last; ++i) {
        if (const auto h = headings.find(i); h != headings.end())
            g->addWidget(tpui::NewLabel(p, S(h->second), true), row++, 0, 1, 2);
        const partnership::StatementField& f = fields[static_cast<size_t>(i)];
        auto* l = tpui::NewLabel(p, S(f.caption));
        l->setWordWrap(true);
        g->addWidget(l, row, 0);
        g->addWidget(amountBox(p, f), row++, 1);
    }
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 1);
    g->setRowStretch(row, 1);
    SSTab1->addTab(ScrolledPage(p), S(title));
    return g;
}

// Adds the statement amounts `first` to `last` below what a tab holds, with what `between`
// puts before them.
void frmPartnershipCP30::appendAmounts(QGridLayout* g, int first, int last,
                                       const std::function<void(QWidget*, int&)>& between)
{
    const auto& fields = partnership::StatementFields();
    QWidget* p = g->parentWidget();
    int row = g->rowCount();
    g->setRowStretch(row - 1, 0);
    if (between)
        between(p, row);
    for (int i = first; i <= last; ++i) {
        const partnership::StatementField& f = fields[static_cast<size_t>(i)];
        g->addWidget(tpui::NewLabel(p, S(f.caption)), row, 0);
        g->addWidget(amountBox(p, f), row++, 1);
    }
    g->setRowStretch(row, 1);
}

void frmPartnershipCP30::buildIncomeTabs()
{
    QGridLayout* income1 =
        amountPage("Income 1", 0, 10, {{1, "Partner's Benefits"}}, [this](QWidget* p, QGridLayout* g, int& row) {
            g->addWidget(tpui::NewLabel(p, S("Business Income"), true), row, 0);
            chkPioneer = new QCheckBox(S("Pioneer Business"), p);
            chkPioneer->setObjectName(S("chkPioneer"));
            g->addWidget(chkPioneer, row++, 1);
        });
    appendAmounts(income1, 42, 43);
    QGridLayout* income2 = amountPage("Income 2", 11, 14);
    // The other partnership's reference number and pioneer flag head its amounts.
    appendAmounts(income2, 15, 19, [this, income2](QWidget* p, int& row) {
        txtPIRefNo = locked(p, "txtPIRefNo");
        chkPIPioneer = new QCheckBox(S("Pioneer Business"), p);
        chkPIPioneer->setObjectName(S("chkPIPioneer"));
        income2->addWidget(tpui::NewLabel(p, S("Partnership Income"), true), row, 0);
        income2->addWidget(chkPIPioneer, row++, 1);
        income2->addWidget(tpui::NewLabel(p, S("Reference No.  D")), row, 0);
        income2->addWidget(txtPIRefNo, row++, 1);
    });
}

// Dividends and other income: each row's divisible amount beside its tax, under the column
// heads of the Form P window.
void frmPartnershipCP30::buildOtherIncomeTab()
{
    const auto& fields = partnership::StatementFields();
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    int row = 0;
    auto heading = [&](const char* text, int column = 0, int span = 3) {
        g->addWidget(tpui::NewLabel(p, S(text), true), row, column, 1, span);
    };
    heading("Divisible Income from Original Partnership and Other Partnerships");
    ++row;
    heading("Divisible Dividends", 1, 1);
    heading("Tax Deducted", 3, 1);
    ++row;
    auto line = [&](int div, int tax, const char* caption, const char* taxCaption) {
        auto* l = tpui::NewLabel(p, S(caption));
        l->setWordWrap(true);
        g->addWidget(l, row, 0);
        g->addWidget(amountBox(p, fields[static_cast<size_t>(div)]), row, 1);
        if (taxCaption)
            g->addWidget(tpui::NewLabel(p, S(taxCaption)), row, 2);
        if (tax >= 0)
            g->addWidget(amountBox(p, fields[static_cast<size_t>(tax)]), row, 3);
        ++row;
    };
    line(20, 21, "Malaysian Dividend", nullptr);
    line(22, 23, "Dividends from Countries WITH avoidance of Double Taxation Agreement", nullptr);
    line(24, 25, "Dividends from Countries WITHOUT avoidance of Double Taxation Agreement", nullptr);
    heading("Other Income");
    ++row;
    heading("Divisible Dividends", 1, 1);
    heading("Tax Deduction For", 2, 2);
    ++row;
    line(26, 27, "Interest and Discount", "Section 110 (Others)");
    line(28, 29, "Rents, Royalties and Premiums", "Section 132");
    line(30, 31, "Other Income Not Listed", "Section 133");
    line(32, -1, "Additions Pursuant to Paragraph 43(1)(c)", nullptr);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(row, 1);
    SSTab1->addTab(ScrolledPage(p), S("Other Income"));
}

void frmPartnershipCP30::buildPrecedingYearTab()
{
    auto* p = new QWidget;
    auto* pv = new QVBoxLayout(p);
    pv->addWidget(tpui::NewLabel(p, S("Preceding Year's Income"), true));
    lstView = tpui::NewList(
        p, S("lstView"),
        {S("No"), S("Type of Income"), S("Payment for Year"), S("Gross Amount"), S("EPF Contribution"), S("Mode")},
        {500, 3000, 1600, 1600, 1600, 700});
    pv->addWidget(lstView, 1);
    cmdEdit2 = tpui::NewButton(p, S("cmdEdit2"), S("&Edit"));
    pv->addWidget(cmdEdit2, 0, Qt::AlignRight);
    SSTab1->addTab(p, S("Preceding Year's Income"));
    connect(cmdEdit2, &QPushButton::clicked, this, &frmPartnershipCP30::cmdEdit2_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit2_Click(); });
}

QLineEdit* frmPartnershipCP30::box(const QString& control) const
{
    const auto it = byControl_.find(control);
    return it == byControl_.end() ? nullptr : it->second;
}

frmPartnershipCP30* frmPartnershipCP30::Open(QWidget* opener, const CP30EditorContext& context)
{
    auto* w = forms::loadedOr<frmPartnershipCP30>([&](frmPartnershipCP30* f) { f->Form_Load(opener, context); });
    forms::showModeless(w);
    return w;
}

void frmPartnershipCP30::Form_Load(QWidget* opener, const CP30EditorContext& context)
{
    forms::disableCallerWhileOpen(this, opener);
    context_ = context;
    LoadCP30Statement();
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
}

void frmPartnershipCP30::LoadCP30Statement()
{
    txtYA->setText(context_.ya);
    txtRefNo->setText(context_.refNo);
    txtFileNo->setText(context_.fileNo);
    txtName->setText(context_.name);
    txtPrimary->setText(QString::number(context_.pKey));
    txtID->setText(QString::number(context_.partnerKey));
    txtParRefNo[0]->setText(context_.partnerPrefix);
    txtParRefNo[1]->setText(context_.partnerRefNo);
    CP30Statement s;
    if (!forms::Reported([&] {
            version_ = CP30StatementVersion(gConnP, context_.pKey, context_.partnerKey);
            s = partnership::LoadCP30Statement(gConnP, context_.pKey, context_.partnerKey, context_.refNo);
        }))
        return;
    if (s.partnerFound) {
        txtDateAppointment->setText(s.appointed);
        txtDateCessation->setText(s.ceased);
        txtPartnerName->setText(s.name);
        txtRefIdentity->setText(s.identity);
        txtShare->setText(s.share);
        txtApportionment->setText(s.basis);
        txtAmendNo->setText(s.amendNo);
        chkApportionment[0]->setChecked(s.originalApp);
        chkApportionment[1]->setChecked(s.amendedApp);
    }
    chkApportionment[0]->setEnabled(chkApportionment[0]->isChecked());
    chkApportionment[1]->setEnabled(chkApportionment[1]->isChecked());
    if (s.found) {
        txtBusinessCode->setText(s.businessCode);
        chkPioneer->setChecked(s.pioneer);
        chkPIPioneer->setChecked(s.otherPioneer);
        txtPIRefNo->setText(s.otherRefNo);
        for (const StatementField& f : StatementFields())
            boxes_[S(f.column)]->setText(s.amounts[S(f.column)]);
    }
    RecalcAdjustedIncome();
    lstView->clear();
    for (const StatementLine& l : s.lines) {
        auto* item = new QTreeWidgetItem(lstView, {l.no, l.incomeType, l.paymentYear, l.amount, l.taxDeduction, l.mode});
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void frmPartnershipCP30::RecalcBenefitTotal()
{
    // The totals follow the typing only as far as the text typed is an amount; the box keeps
    // what is typed.
    double total = 0;
    for (int i = 1; i <= 10; ++i)
        total += amount::parse(FigureOf(boxes_[QStringLiteral("CP_B_P_BEBEFIT%1").arg(i)]));
    boxes_[S("CP_B_P_BEBEFIT_TOTAL")]->setText(amount::general(total));
}

void frmPartnershipCP30::RecalcAdjustedIncome()
{
    QLineEdit* income = boxes_[S("CP_B_DIV_INCOME_LOSS")];
    QLineEdit* total = boxes_[S("CP_B_P_BEBEFIT_TOTAL")];
    boxes_[S("CP_B_ADJ_INCOMELOSS")]->setText(
        amount::formatWhole(amount::parse(FigureOf(income)) + amount::parse(FigureOf(total))));
}

void frmPartnershipCP30::cmdEdit2_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(S("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    if (forms::loaded<frmPrecedingYearDetailEdit>())
        return;
    QTreeWidgetItem* row = lstView->currentItem() ? lstView->currentItem() : lstView->topLevelItem(0);
    preceding_year::IncomeLine line;
    line.no = row->text(0);
    line.type = row->text(1);
    line.paymentYear = row->text(2);
    line.amount = row->text(3);
    line.epf = row->text(4);
    line.mode = row->text(5);
    const PrecedingYearDetailHeader header{kRefPrefix, txtRefNo->text(), txtFileNo->text(), txtYA->text(), true};
    QPointer<QTreeWidget> list = lstView;
    const int index = lstView->indexOfTopLevelItem(row);
    auto* w = forms::form<frmPrecedingYearDetailEdit>();
    w->Form_Load(this, header, line, [list, index](const preceding_year::IncomeLine& changed) {
        if (!list || index >= list->topLevelItemCount())
            return;
        list->topLevelItem(index)->setText(3, changed.amount);
        list->topLevelItem(index)->setText(4, changed.epf);
    });
    forms::showModeless(w);
}

CP30Statement frmPartnershipCP30::readStatement() const
{
    CP30Statement s;
    for (const auto& [column, b] : boxes_)
        s.amounts[column] = b->text();
    s.pioneer = chkPioneer->isChecked();
    s.otherPioneer = chkPIPioneer->isChecked();
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = lstView->topLevelItem(i);
        s.lines.push_back({r->text(0), r->text(1), r->text(2), r->text(3), r->text(4), r->text(5)});
    }
    return s;
}

store::Answer frmPartnershipCP30::store()
{
    return SaveCP30Statement(gConnP, context_.pKey, context_.partnerKey, readStatement(), &version_);
}
