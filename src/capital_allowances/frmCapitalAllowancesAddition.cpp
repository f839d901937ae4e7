#include "capital_allowances/frmCapitalAllowancesAddition.h"

#include "capital_allowances/ca_window_support.h"
#include "capital_allowances/frmIECAOpening.h"
#include "computation/ComputationContext.h"
#include "computation/MduOmbri.h"
#include "income/common/RecordListRights.h"
#include "income/common/entry_lines.h"
#include "income/common/taxpayer_identity.h"
#include "income/other_source/other_source_ui.h"
#include "platform/amount.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/CodeTableWindows.h"
#include "reference/ReferenceCombos.h"
#include "reference/frmCapitalAllowancesCategory.h"
#include "reference/frmCapitalAllowancesRate.h"
#include "reference/frmYearAssessment.h"
#include "reports/ReportWindows.h"
#include "shell/AmountBoxes.h"
#include "shell/ChangeTracking.h"
#include "shell/ChangedRecord.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MduOmbri.h"
#include "shell/MenuWindows.h"
#include "shell/mduFinderB.h"
#include "taxpayer/TaxpayerWindows.h"
#include "taxpayer/lookups.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace capital_allowances;

namespace {

const QString kCaution = QStringLiteral("Caution");
const QString kCaller = QStringLiteral("Capital Allowance - Addition");
constexpr int kFixedColumns = 9;
constexpr int kFixedWidth = 8500;  // twips: the nine fixed columns together
constexpr int kRateWidth = 950;

QString rateCaption(double rate)
{
    return amount::general(rate) + QLatin1Char('%');
}

struct AdditionSearch {
    QString column;  // empty: every addition
    QString text;
};

// The additions of the selection in the list's order. "Begins with" compares the leading
// characters, so a "%" or "_" typed in the search box is matched as itself.
db::Recordset queryAdditions(const AdditionSearch& s)
{
    QString sql = QStringLiteral(
        "SELECT CA_ADD_KEY, CA_ADD_PREFIX, CA_ADD_REF_NO, CA_ADD_FILENO, CA_ADD_YA, CA_ADD_SOURCENO, "
        "CA_ADD_IA_RATE, CA_ADD_ASSET, CA_ADD_DATE, CA_ADD_RATE, CA_ADD_QC FROM CA_ADDITION");
    db::Params params;
    if (s.column.isEmpty()) {
        sql += QStringLiteral(" ORDER BY CA_ADD_REF_NO, CA_ADD_YA, CA_ADD_RATE, CA_ADD_KEY");
    } else {
        sql += QStringLiteral(" WHERE SUBSTR(%1, 1, ?) = ? ORDER BY CA_ADD_REF_NO, CA_ADD_YA, CA_ADD_SOURCENO, "
                              "CA_ADD_RATE, CA_ADD_KEY")
                   .arg(s.column);
        params << static_cast<int>(s.text.size()) << s.text;
    }
    return gConnMain.query(sql, params);
}

QString dateText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    const QDate d = v.toDate();
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
}

void setSection(QTreeWidget* list, int column, int twips, bool right)
{
    list->header()->resizeSection(column, forms::twipsToPixels(twips));
    if (right)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

// --- the list ------------------------------------------------------------------------------

frmCapitalAllowancesAddition::frmCapitalAllowancesAddition()
    : ca_ui::RecordList(QStringLiteral("frmCapitalAllowancesAddition"),
                        QStringLiteral("Capital Allowances - Addition during the year"),
                        {{"optRefNo", "Reference No"},
                         {"optFileNo", "File No"},
                         {"optYA", "Year of Assessment"},
                         {"optAll", "All Record"}},
                        {"CA_ADDITION",
                         {"Reference No. expected !", "File No expected !", "Year of Assessment expected !"},
                         true,
                         DeleteAddition,
                         "Capital Allowances Addition",
                         true})
{
    optRefNo = option(0);
    optFileNo = option(1);
    optYA = option(2);
    optAll = option(3);
    addTotalsStrip(kFixedColumns);
    cmdIE = tpui::NewButton(this, QStringLiteral("cmdIE"), QStringLiteral("Import/Export"));
    QWidget::setTabOrder(lstView2, cmdIE);
    placeInColumn({cmdIE}, {});
    resize(forms::twipsToPixels(14500), forms::twipsToPixels(6600));

    connect(optAll, &QRadioButton::clicked, this, &frmCapitalAllowancesAddition::cmdSearch_Click);
    connect(cmdIE, &QPushButton::clicked, this, &frmCapitalAllowancesAddition::cmdIE_Click);
}

void frmCapitalAllowancesAddition::buildColumns()
{
    rates_.clear();
    db::Recordset rs = gConnMain.query(QStringLiteral("SELECT CA_RATE FROM CA_RATE ORDER BY CA_RATE"));
    while (rs.next())
        rates_.push_back(rs.number(QStringLiteral("CA_RATE")));

    QStringList headers = {QStringLiteral("No."),  QStringLiteral("OG/SG"),   QStringLiteral("Reference No."),
                           QStringLiteral("File No"), QStringLiteral("Y/A"), QStringLiteral("Source No."),
                           QStringLiteral("IA Rate"), QStringLiteral("Assets"), QStringLiteral("Date of Purchase")};
    QStringList strip = {QString()};
    for (const double r : rates_) {
        headers << rateCaption(r);
        strip << rateCaption(r);
    }
    lstView->clear();
    lstView->setColumnCount(headers.size());
    lstView->setHeaderLabels(headers);
    lstView2->clear();
    lstView2->setColumnCount(strip.size());
    lstView2->setHeaderLabels(strip);
    const int widths[kFixedColumns] = {500, 500, 1200, 1200, 800, 800, 800, 1500, 1200};
    for (int c = 0; c < kFixedColumns; ++c)
        setSection(lstView, c, widths[c], false);
    setSection(lstView2, 0, kFixedWidth, false);
    for (int i = 0; i < static_cast<int>(rates_.size()); ++i) {
        setSection(lstView, kFixedColumns + i, kRateWidth, true);
        setSection(lstView2, 1 + i, kRateWidth, true);
    }
}

void frmCapitalAllowancesAddition::Form_Load(QWidget* caller)
{
    beginLoad(caller, tpui::ModuleNoText());
    try {
        buildColumns();
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    RefreshCapitalAllowancesAdditionList();
    endLoad();
}

bool frmCapitalAllowancesAddition::fillList(bool /*searching*/)
{
    AdditionSearch s;
    if (!optAll->isChecked()) {
        s.column = optRefNo->isChecked()    ? QStringLiteral("CA_ADD_REF_NO")
                   : optFileNo->isChecked() ? QStringLiteral("CA_ADD_FILENO")
                                            : QStringLiteral("CA_ADD_YA");
        s.text = txtSearch->text().trimmed();
    }
    const QSignalBlocker quiet(lstView);
    lstView->clear();
    lstView2->clear();
    if (!s.column.isEmpty() && s.text.isEmpty())
        return true;
    db::Recordset rs = queryAdditions(s);
    if (rs.isEmpty())
        return false;
    const taxpayer::VisibleCheck visible = tpui::YearAndPayerVisible();
    // Each rate's total is summed exactly and rounded once, so many small amounts add up to what
    // the rows show.
    std::vector<double> totals(rates_.size(), 0.0);
    while (rs.next()) {
        const QString year = rs.text(QStringLiteral("CA_ADD_YA"));
        const QString refNo = rs.text(QStringLiteral("CA_ADD_REF_NO"));
        if (visible && !visible(year, refNo))
            continue;
        QStringList cells;
        for (int c = 0; c < 8; ++c)
            cells << (c == 6 && !rs.isNull(QStringLiteral("CA_ADD_IA_RATE"))
                          ? amount::general(rs.number(QStringLiteral("CA_ADD_IA_RATE")))
                          : rs.text(c));
        cells << dateText(rs.value(QStringLiteral("CA_ADD_DATE")));
        const double rate = rs.number(QStringLiteral("CA_ADD_RATE"));
        const QString qc = rs.text(QStringLiteral("CA_ADD_QC"));
        for (size_t i = 0; i < rates_.size(); ++i) {
            if (rates_[i] == rate) {
                cells << qc;
                totals[i] += amount::parse(qc);
            } else {
                cells << QString();
            }
        }
        auto* item = new QTreeWidgetItem(lstView, cells);
        for (int c = kFixedColumns; c < cells.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    QStringList total = {QStringLiteral("Total")};
    for (const double t : totals)
        total << amount::formatWhole(amount::round(t, 0));
    auto* row = new QTreeWidgetItem(lstView2, total);
    for (int c = 1; c < total.size(); ++c)
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
    return true;
}

void frmCapitalAllowancesAddition::RefreshCapitalAllowancesAdditionList()
{
    refreshListed();
}

void frmCapitalAllowancesAddition::SearchCapitalAllowancesAdditionList()
{
    cmdSearch_Click();
}

void frmCapitalAllowancesAddition::addRecord()
{
    ca_ui::OpenAddWindow<frmCapitalAllowancesAdditionAdd>([this](frmCapitalAllowancesAdditionAdd* w) {
        forms::RefillOnSave(w, this, [this] { refreshListed(); });
        w->Form_Load(this, moduleNo());
    });
}

void frmCapitalAllowancesAddition::editRecord(const Selection& row)
{
    ca_ui::OpenEditWindow<frmCapitalAllowancesAdditionEdit>([this, &row](frmCapitalAllowancesAdditionEdit* w) {
        forms::RefillOnSave(w, this, [this] { refreshListed(); });
        return w->Form_Load(this, row.key, moduleNo());
    });
}

void frmCapitalAllowancesAddition::cmdIE_Click()
{
    OpenCAWorkbookWindow(this, moduleNo());
}

void RefreshCapitalAllowancesAdditionList()
{
    if (auto* list = forms::loaded<frmCapitalAllowancesAddition>())
        list->RefreshCapitalAllowancesAdditionList();
}

// --- the entry and amendment windows -------------------------------------------------------

CapitalAllowancesAdditionEntry::CapitalAllowancesAdditionEntry(bool edit) : edit_(edit)
{
    setWindowTitle(edit ? QStringLiteral("Addition - Edit") : QStringLiteral("Addition - Add"));

    lblPrefix = tpui::NewLabel(this, QString(), true);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    lblPrefix->setMinimumWidth(forms::twipsToPixels(400));
    if (edit) {
        txtRefNo = ca_ui::LockedBox(this, "txtRefNo");
        txtYA = ca_ui::LockedBox(this, "txtYA");
        txtSourceNo = ca_ui::LockedBox(this, "txtSourceNo");
        txtRate = ca_ui::LockedBox(this, "txtRate");
        txtRate->setAlignment(Qt::AlignRight);
    } else {
        cboRefNo = ca_ui::NewCodeCombo(this, "cboRefNo");
        cboYA = ca_ui::NewCodeCombo(this, "cboYA");
        cboSourceNo = ca_ui::NewCodeCombo(this, "cboSourceNo");
        cboRate = ca_ui::NewCodeCombo(this, "cboRate");
        Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"));
        Toolbar4 = new tpui::LookupBar(this, QStringLiteral("Toolbar4"));
        Toolbar3 = new tpui::LookupBar(this, QStringLiteral("Toolbar3"));
        Toolbar2 = new tpui::LookupBar(this, QStringLiteral("Toolbar2"));
    }
    txtFileNo = ca_ui::FileNoBox(this);
    txtName = ca_ui::LockedBox(this, "txtName");
    txtBusiness = ca_ui::LockedBox(this, "txtBusiness");
    txtIARate = tpui::NewBox(this, QStringLiteral("txtIARate"));
    txtIARate->setAlignment(Qt::AlignRight);
    txtIARate->setText(QStringLiteral("0"));
    if (edit)
        tpui::Lock(txtIARate);
    txtAssets = tpui::NewBox(this, QStringLiteral("txtAssets"), 255);
    cboCategory = ca_ui::NewCodeCombo(this, "cboCategory");
    Toolbar5 = new tpui::LookupBar(this, QStringLiteral("Toolbar5"));
    txtCategory = ca_ui::LockedBox(this, "txtCategory");
    txtHPCode = tpui::NewBox(this, QStringLiteral("txtHPCode"), 255);
    txtHPCode->setText(QStringLiteral("0"));
    DTPDate = new QDateEdit(QDate::currentDate(), this);
    DTPDate->setObjectName(QStringLiteral("DTPDate"));
    DTPDate->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    DTPDate->setCalendarPopup(true);
    txtAmount = osui::NewAmountBox(this, QStringLiteral("txtAmount"), false);
    txtQC = osui::NewAmountBox(this, QStringLiteral("txtQC"), false);
    txtAmount->setText(QStringLiteral("0.00"));
    txtQC->setText(QStringLiteral("0.00"));
    txtNote = new QPlainTextEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setTabChangesFocus(true);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));

    auto* left = new QGridLayout;
    int row = 0;
    auto line = [&](const char* caption, QWidget* w, QWidget* after = nullptr, QWidget* after2 = nullptr) {
        left->addWidget(tpui::NewLabel(this, QLatin1String(caption)), row, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(w, 1);
        if (after)
            h->addWidget(after);
        if (after2)
            h->addWidget(after2);
        left->addLayout(h, row, 1);
        ++row;
    };
    {
        auto* h = new QHBoxLayout;
        h->addWidget(lblPrefix);
        h->addWidget(edit ? static_cast<QWidget*>(txtRefNo) : cboRefNo, 1);
        if (Toolbar1)
            h->addWidget(Toolbar1);
        h->addWidget(tpui::NewLabel(this, QStringLiteral("File No")));
        h->addWidget(txtFileNo, 1);
        left->addWidget(tpui::NewLabel(this, QStringLiteral("Reference No.")), row, 0);
        left->addLayout(h, row++, 1);
    }
    line("Name", txtName);
    line("Year of Assessment", edit ? static_cast<QWidget*>(txtYA) : cboYA, Toolbar4);
    line("Source No.", edit ? static_cast<QWidget*>(txtSourceNo) : cboSourceNo, Toolbar3);
    line("Type of Business", txtBusiness);
    line("AA Rate", edit ? static_cast<QWidget*>(txtRate) : cboRate, Toolbar2, tpui::NewLabel(this, QStringLiteral("%")));
    line("IA Rate", txtIARate, tpui::NewLabel(this, QStringLiteral("%")));
    line("Assets", txtAssets);
    line("Category Code", cboCategory, Toolbar5);
    left->addWidget(txtCategory, row++, 1);
    line("Hire Purchase Code", txtHPCode);
    line("Date of Purchase", DTPDate);
    line("Purchase Amount", txtAmount, tpui::NewLabel(this, QStringLiteral("RM")));
    line("Qualifying Cost", txtQC, tpui::NewLabel(this, QStringLiteral("RM")));

    auto* right = new QVBoxLayout;
    right->addWidget(tpui::NewLabel(this, QStringLiteral("Description / Note")));
    right->addWidget(txtNote, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdSave);
    auto* v = new QVBoxLayout(this);
    v->addLayout(body, 1);
    v->addLayout(bottom);
    resize(forms::twipsToPixels(11500), forms::twipsToPixels(6800));

    // Amount boxes: digits, comma, point and backspace; an emptied box shows 0; the qualifying
    // cost follows the purchase amount; leaving formats.
    for (QLineEdit* b : {txtAmount, txtQC}) {
        osui::AmountKeys(b);
        SelectAllOnFocus(b);
        connect(b, &QLineEdit::textChanged, this, [this, b](const QString& t) {
            if (t.isEmpty()) {
                b->setText(QStringLiteral("0"));
                return;
            }
            if (b == txtAmount && amount::isNumeric(t))
                txtQC->setText(t);
        });
        OnLostFocus(b, [this, b] { amountLeft(b); });
    }
    SelectAllOnFocus(txtAssets);
    SelectAllOnFocus(txtHPCode);
    connect(txtHPCode, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            txtHPCode->setText(QStringLiteral("0"));
    });
    connect(cboCategory, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        try {
            txtCategory->setText(CACategoryName(gConnMain, t));
        } catch (const db::DbError&) {
            txtCategory->clear();
        }
    });
    OnLostFocus(cboCategory, [this] { categoryLeft(); });
    Toolbar5->onButton = [this](const QString& k) { Toolbar_ButtonClick(Toolbar5, k); };
    connect(cmdSave, &QPushButton::clicked, this, &CapitalAllowancesAdditionEntry::cmdSave_Click);
    if (edit)
        return;

    osui::AmountKeys(txtIARate);
    SelectAllOnFocus(txtIARate);
    connect(txtIARate, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            txtIARate->setText(QStringLiteral("0"));
    });
    OnLostFocus(txtIARate, [this] { iaRateLeft(); });
    connect(cboRefNo, &QComboBox::currentTextChanged, this, [this] { refNoChanged(); });
    OnLostFocus(cboRefNo, [this] { refNoLeft(); });
    connect(cboYA, &QComboBox::currentTextChanged, this, [this] {
        if (!cboRefNo->currentText().isEmpty() || !cboYA->currentText().isEmpty())
            ApplySaveRight(cboYA->currentText(), cboRefNo->currentText());
    });
    OnLostFocus(cboYA, [this] { yearLeft(); });
    OnGotFocus(cboSourceNo, [this] {
        txtBusiness->clear();
        try {
            FillBusinessSourceCombo(cboYA->currentText(), cboRefNo->currentText(), cboSourceNo, QString());
        } catch (const db::DbError& e) {
            tpui::ReportFailure(e.description());
        }
    });
    connect(cboSourceNo, qOverload<int>(&QComboBox::activated), this, [this] { sourceLeft(); });
    OnLostFocus(cboSourceNo, [this] { sourceLeft(); });
    connect(cboRate, &QComboBox::currentTextChanged, this, [this] { rateChanged(); });
    OnLostFocus(cboRate, [this] { rateLeft(); });
    for (tpui::LookupBar* bar : {Toolbar1, Toolbar4, Toolbar3, Toolbar2})
        bar->onButton = [this, bar](const QString& k) { Toolbar_ButtonClick(bar, k); };
    ca_ui::TabChain({cboRefNo, Toolbar1, cboYA, Toolbar4, cboSourceNo, Toolbar3, cboRate, Toolbar2, txtIARate,
                     txtAssets, cboCategory, Toolbar5, txtHPCode, DTPDate, txtAmount, txtQC, txtNote, cmdSave});
}

void CapitalAllowancesAdditionEntry::loadCommon(QWidget* caller)
{
    if (caller)
        forms::disableCallerWhileOpen(this, caller);
    forms::whenClosed(this, [] {
        if (auto* list = forms::loaded<frmCapitalAllowancesAddition>())
            list->setEnabled(true);
    });
    try {
        FillCACategoryCombo(cboCategory);
        if (!isEdit()) {
            FillCARateCombo(cboRate);
            FillRefNoCombo(cboRefNo);
            FillYearCombo(cboYA);
        }
        for (QComboBox* c : {cboCategory, cboYA, cboRate})
            if (c)
                c->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

void CapitalAllowancesAdditionEntry::refNoChanged()
{
    lblPrefix->clear();
    txtFileNo->clear();
    txtName->clear();
    const QString ref = cboRefNo->currentText().trimmed();
    if (!ref.isEmpty()) {
        try {
            if (const auto who = income::FindTaxpayerIdentity(gConnMain, ref)) {
                lblPrefix->setText(who->prefix.trimmed());
                txtFileNo->setText(who->fileNo.trimmed());
                txtName->setText(who->name.trimmed());
            }
        } catch (const db::DbError& e) {
            tpui::ReportFailure(e.description());
        }
    }
    if (!cboRefNo->currentText().isEmpty() || !cboYA->currentText().isEmpty())
        ApplySaveRight(cboYA->currentText(), cboRefNo->currentText());
}

void CapitalAllowancesAdditionEntry::ApplySaveRight(const QString& ya, const QString& refNo)
{
    cmdSave->setEnabled(tpui::Allowed(moduleNo_, ya, refNo, QStringLiteral("Add")));
}

void CapitalAllowancesAdditionEntry::refNoLeft()
{
    if (!ca_ui::CompleteFromList(cboRefNo, taxpayer::LookupList::ReferenceNumber))
        txtName->clear();
}

void CapitalAllowancesAdditionEntry::yearLeft()
{
    // A refused year: the source box, left next, does not say it again.
    SkipSourceCheck = !ca_ui::CompleteFromList(cboYA, taxpayer::LookupList::Year);
}

void CapitalAllowancesAdditionEntry::sourceLeft()
{
    if (SkipSourceCheck) {
        // The year box has just said why; the source does not say it again.
        SkipSourceCheck = false;
        return;
    }
    const QString text = cboSourceNo->currentText().trimmed();
    if (text.isEmpty())
        return;
    try {
        const auto business = BusinessOfSource(gConnMain, text, cboRefNo->currentText(), cboYA->currentText());
        if (!business) {
            ca_ui::RecordNotFound();
            cboSourceNo->setFocus();
            return;
        }
        cboSourceNo->setCurrentText(text);
        txtBusiness->setText(*business);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

// The initial allowance follows the annual rate (the law's rate for the kind of asset the annual
// rate names); the user may type another rate afterwards.
void CapitalAllowancesAdditionEntry::rateChanged()
{
    bool ok = false;
    const double rate = amount::parse(cboRate->currentText(), &ok);
    if (!ok || cboRate->currentText().trimmed().isEmpty())
        return;
    txtIARate->setText(amount::general(DefaultInitialAllowanceRate(rate)));
}

void CapitalAllowancesAdditionEntry::rateLeft()
{
    ca_ui::CompleteRate(cboRate);
}

void CapitalAllowancesAdditionEntry::categoryLeft()
{
    const QString text = cboCategory->currentText().trimmed();
    if (text.isEmpty())
        return;
    try {
        const auto found = taxpayer::FirstStartingWith(gConnMain, taxpayer::LookupList::CACategory, text);
        if (!found) {
            ca_ui::RecordNotFound();
            cboCategory->setCurrentText(QString());
            cboCategory->setFocus();
            return;
        }
        cboCategory->setCurrentText(*found);
        txtCategory->setText(CACategoryName(gConnMain, *found));
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

void CapitalAllowancesAdditionEntry::amountLeft(QLineEdit* box)
{
    bool ok = false;
    const double v = amount::parse(box->text(), &ok);
    if (ok && !box->text().trimmed().isEmpty()) {
        box->setText(amount::formatTwo(v));
        return;
    }
    msgbox::MsgBox(QStringLiteral("Not a valid number !"), msgbox::vbCritical, kCaution);
    box->setText(QStringLiteral("0"));
}

void CapitalAllowancesAdditionEntry::iaRateLeft()
{
    if (amount::isNumeric(txtIARate->text()))
        return;
    msgbox::MsgBox(QStringLiteral("Not a valid number !"), msgbox::vbCritical, kCaution);
    txtIARate->setText(QStringLiteral("0"));
}

void CapitalAllowancesAdditionEntry::Toolbar_ButtonClick(tpui::LookupBar* bar, const QString& key)
{
    try {
        if (bar == Toolbar1)
            ca_ui::TaxpayerButton(this, cboRefNo, cboYA->currentText(), key, kCaller);
        else if (bar == Toolbar4)
            ca_ui::YearButton(this, cboYA, key, kCaller);
        else if (bar == Toolbar3)
            ca_ui::SourceButton(this, cboRefNo, cboYA, cboSourceNo, cboYA->currentText(), key, kCaller,
                                QStringLiteral("Year of Assessment expected !"));
        else if (bar == Toolbar2)
            ca_ui::RateButton(this, cboRate, key);
        else if (bar == Toolbar5)
            ca_ui::CategoryButton(this, cboCategory, txtCategory, key);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

Addition CapitalAllowancesAdditionEntry::addition() const
{
    Addition a;
    a.key = key_;
    a.prefix = lblPrefix->text();
    a.fileNo = txtFileNo->text();
    a.refNo = isEdit() ? txtRefNo->text() : cboRefNo->currentText();
    a.ya = isEdit() ? txtYA->text() : cboYA->currentText();
    a.sourceNo = isEdit() ? txtSourceNo->text() : cboSourceNo->currentText();
    a.rate = isEdit() ? txtRate->text() : cboRate->currentText();
    a.iaRate = txtIARate->text();
    a.assets = txtAssets->text();
    a.purchaseDate = DTPDate->date();
    a.amount = txtAmount->text();
    a.qualifyingCost = txtQC->text();
    a.category = cboCategory->currentText();
    a.hpCode = txtHPCode->text();
    a.note = txtNote->toPlainText();
    return a;
}

void CapitalAllowancesAdditionEntry::cmdSave_Click()
{
    // A save started while the focus is still in an amount box comes before the box's own check.
    if (!AmountBoxesReadable(this))
        return;
    gSaveOK = false;
    if (!isEdit() && !cmdSave->isEnabled())
        return;
    const Addition a = addition();
    try {
        taxpayer::Refusal refusal;
        const Ask ask = [](const QString& prompt) {
            return msgbox::MsgBox(prompt, msgbox::vbYesNo | msgbox::vbCritical, kCaution) == msgbox::vbYes;
        };
        // The amendment asks only for what it can change; the description has its own wording.
        if (isEdit() && a.assets.trimmed().isEmpty()) {
            refusal.message = QStringLiteral("Asset Description expected !");
            refusal.control = QStringLiteral("txtAssets");
        }
        if (!refusal.message.isEmpty() || !ValidateAddition(gConnMain, a, ask, &refusal)) {
            if (!refusal.message.isEmpty())
                tpui::ShowRefusal(this, refusal);
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        computation::ComputationContext ctx = computation::ProgramContext();
        const taxpayer::RightCheck rights = tpui::Rights(moduleNo_);
        if (isEdit())
            UpdateAddition(ctx, a, rights, &version_);
        else
            AddAddition(ctx, a, rights);
        QApplication::restoreOverrideCursor();
    } catch (const db::RecordChanged& changed) {
        QApplication::restoreOverrideCursor();
        if (AskReloadChangedRecord(changed)) {
            // The stored addition in place of the entry; the window stays open on it.
            const QString moduleNo = moduleNo_;
            if (auto* edit = dynamic_cast<frmCapitalAllowancesAdditionEdit*>(this))
                edit->Form_Load(nullptr, key_, moduleNo);
        }
        return;
    } catch (const Refused& r) {
        QApplication::restoreOverrideCursor();
        tpui::ShowRefusal(this, r.refusal());
        return;
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        tpui::ReportFailure(e.description());
        return;
    } catch (const computation::ComputationError& e) {
        QApplication::restoreOverrideCursor();
        tpui::ReportFailure(e.description());
        return;
    }
    if (isEdit()) {
        msgbox::MsgBox(QStringLiteral("Record Updated !"), msgbox::vbInformation);
        savedAndStored(true);
        return;
    }
    txtAssets->clear();
    txtAmount->setText(QStringLiteral("0"));
    txtQC->setText(QStringLiteral("0"));
    txtNote->clear();
    msgbox::MsgBox(QStringLiteral("Record Saved !"), msgbox::vbInformation);
    savedAndStored(false);
    txtAssets->setFocus();
}

void CapitalAllowancesAdditionEntry::closeEvent(QCloseEvent* event)
{
    forms::RecordEntryWindow::closeEvent(event);
    if (event->isAccepted() && isEdit())
        ::RefreshCapitalAllowancesAdditionList();
}

frmCapitalAllowancesAdditionAdd::frmCapitalAllowancesAdditionAdd() : CapitalAllowancesAdditionEntry(false)
{
    setObjectName(QStringLiteral("frmCapitalAllowancesAdditionAdd"));
}

void frmCapitalAllowancesAdditionAdd::Form_Load(QWidget* caller, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    loadCommon(caller);
    DTPDate->setDate(QDate::currentDate());
    cboRefNo->setCurrentText(gCurRefNo.trimmed());
    refNoChanged();
    if (!gCurYA.trimmed().isEmpty())
        cboYA->setCurrentText(gCurYA.trimmed());
    SnapshotFormValues(this);
}

frmCapitalAllowancesAdditionEdit::frmCapitalAllowancesAdditionEdit() : CapitalAllowancesAdditionEntry(true)
{
    setObjectName(QStringLiteral("frmCapitalAllowancesAdditionEdit"));
}

bool frmCapitalAllowancesAdditionEdit::Form_Load(QWidget* caller, qint64 key, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    std::optional<Addition> a;
    try {
        version_ = AdditionVersion(gConnMain, key);
        a = LoadAddition(gConnMain, key);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return false;
    }
    if (!a) {
        ca_ui::RecordNotFound();
        return false;
    }
    loadCommon(caller);
    key_ = key;
    txtRefNo->setText(a->refNo);
    lblPrefix->setText(a->prefix.trimmed());
    txtFileNo->setText(a->fileNo.trimmed());
    txtYA->setText(a->ya);
    txtRate->setText(a->rate);
    txtAssets->setText(a->assets);
    txtAmount->setText(a->amount);
    txtSourceNo->setText(a->sourceNo);
    txtIARate->setText(a->iaRate);
    DTPDate->setDate(a->purchaseDate.isValid() ? a->purchaseDate : QDate::currentDate());
    txtQC->setText(a->qualifyingCost);
    cboCategory->setCurrentText(a->category);
    txtHPCode->setText(a->hpCode.isEmpty() ? QStringLiteral("0") : a->hpCode);
    txtNote->setPlainText(a->note);
    try {
        txtCategory->setText(CACategoryName(gConnMain, a->category));
        if (const auto who = income::FindTaxpayerIdentity(gConnMain, a->refNo.trimmed()))
            txtName->setText(who->name.trimmed());
        if (const auto business = BusinessOfSource(gConnMain, a->sourceNo, a->refNo, a->ya))
            txtBusiness->setText(*business);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    txtAssets->setFocus();
    SnapshotFormValues(this);
    return true;
}

// The additions have a menu item of their own (the component stand-in's "ADDITION" entry),
// with its own module number for the rights.
void registerCapitalAllowanceAdditionWindows()
{
    menu::registerComponentWindow(QStringLiteral("CapitalAllowanceForm"), QStringLiteral("ADDITION"),
                                  [](const QStringList&) -> QWidget* {
                                      if (auto* open = forms::loaded<frmCapitalAllowancesAddition>())
                                          return open;
                                      auto* w = forms::form<frmCapitalAllowancesAddition>();
                                      w->Form_Load(nullptr);
                                      return w;
                                  });
}
