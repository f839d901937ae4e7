#include "reports/frmReports.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/report/report_render.h"
#include "reports/content_document.h"
#include "reports/work_tables.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/WhyDisabled.h"
#include "taxpayer/register/lookups.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The reference and year boxes take digits, letters and the like; the blank and the punctuation
// below the digit zero (other than the comma and the point) type nothing.
void referenceKey(int& key)
{
    if (key >= 48 || key == 44 || key == 46 || key == 8)
        return;
    key = 3;
    msgbox::Beep();
}

}  // namespace

frmReports::frmReports()
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Printing Reports"));

    QGroupBox* Frame1 = buildReportList();
    QGridLayout* picks = buildPicks();

    cmdPrint = forms::namedChild<QPushButton>(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print Report"));
    cmdContent = forms::namedChild<QPushButton>(this, QStringLiteral("cmdContent"), QStringLiteral("Table of Content"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdContent);
    buttons->addWidget(cmdPrint);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1, 1);
    v->addLayout(picks);
    v->addLayout(buttons);
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, cboSourceNo, Toolbar3})
        w->hide();

    connectEvents();
}

// The reports to choose from, each with a tick, and "Select All".
QGroupBox* frmReports::buildReportList()
{
    auto* Frame1 =
        forms::namedChild<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Select a report to Print"));
    auto* fv = new QVBoxLayout(Frame1);
    lstView = forms::namedChild<QTreeWidget>(Frame1, QStringLiteral("lstView"));
    lstView->setHeaderLabels(
        {QStringLiteral("Report"), QStringLiteral("Description"), QString(), QString(), QString()});
    lstView->setRootIsDecorated(false);
    lstView->setColumnWidth(0, 230);
    lstView->setColumnWidth(1, 330);
    for (int c = 2; c < 5; ++c)
        lstView->setColumnHidden(c, true);
    lstView->setMinimumSize(600, 290);
    chkSelectAll = forms::namedChild<QCheckBox>(Frame1, QStringLiteral("chkSelectAll"), QStringLiteral("Select All"));
    fv->addWidget(lstView);
    fv->addWidget(chkSelectAll);
    return Frame1;
}

// The taxpayer, the year and the business source the reports are printed for.
QGridLayout* frmReports::buildPicks()
{
    auto* picks = new QGridLayout;
    refNo = new reportui::RefPicker(this, QStringLiteral("cboRefNo"), QStringLiteral("lblPrefix"),
                                    QStringLiteral("Toolbar1"));
    txtName = forms::namedChild<QLineEdit>(this, QStringLiteral("txtName"));
    forms::setReadOnlyBox(txtName);
    txtFileNo = forms::namedChild<QLineEdit>(this, QStringLiteral("txtFileNo"));
    forms::setReadOnlyBox(txtFileNo);
    ya = new reportui::YearPicker(this, QStringLiteral("cboYA"), QStringLiteral("Toolbar2"), reportui::OnMiss::Empty);
    Label5 = forms::namedChild<QLabel>(this, QStringLiteral("Label5"), QStringLiteral("Source No"));
    cboSourceNo = NewDropDownCombo(this, QStringLiteral("cboSourceNo"));
    cboSourceNo->setInsertPolicy(QComboBox::NoInsert);
    Toolbar3 = new tpui::LookupBar(this, QStringLiteral("Toolbar3"), false);
    auto* refRow = new QHBoxLayout;
    refRow->addWidget(refNo->combo, 1);
    refRow->addWidget(refNo->prefix);
    refRow->addWidget(refNo->bar);
    auto* yaRow = new QHBoxLayout;
    yaRow->addWidget(ya->combo, 1);
    yaRow->addWidget(ya->bar);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(cboSourceNo, 1);
    sourceRow->addWidget(Toolbar3);
    picks->addWidget(new QLabel(QStringLiteral("Reference No"), this), 0, 0);
    picks->addLayout(refRow, 0, 1);
    picks->addWidget(new QLabel(QStringLiteral("Tax Payer"), this), 1, 0);
    picks->addWidget(txtName, 1, 1, 1, 3);
    picks->addWidget(new QLabel(QStringLiteral("File No"), this), 0, 2);
    picks->addWidget(txtFileNo, 0, 3);
    picks->addWidget(new QLabel(QStringLiteral("Year of Assessment"), this), 2, 0);
    picks->addLayout(yaRow, 2, 1);
    picks->addWidget(Label5, 2, 2);
    picks->addLayout(sourceRow, 2, 3);
    picks->setColumnStretch(1, 1);
    picks->setColumnStretch(3, 1);
    return picks;
}

void frmReports::connectEvents()
{
    refNo->onChange = [this] { cboRefNo_Change(); };
    ya->onChange = [this] { cboYA_Change(); };
    InstallKeyFilter(refNo->combo, referenceKey);
    InstallKeyFilter(ya->combo, referenceKey);
    cboSourceNo->onDropDown = [this] {
        const QString text = cboSourceNo->currentText();
        reportui::Guarded([&] {
            const QSignalBlocker block(cboSourceNo);
            FillBusinessSourceCombo(ya->text(), refNo->text(), cboSourceNo, QString());
            cboSourceNo->setEditText(text);
        });
    };
    OnLostFocus(cboSourceNo, [this] { cboSourceNo_LostFocus(); });
    Toolbar3->onButton = [this](const QString& key) { Toolbar3_ButtonClick(key); };
    connect(chkSelectAll, &QCheckBox::toggled, this, [this] { chkSelectAll_Click(); });
    connect(lstView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == 0 && !settingTicks_)
            lstView_ItemCheck();
    });
    connect(lstView, &QTreeWidget::currentItemChanged, this, [this] { lstView_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmReports::cmdPrint_Click);
    connect(cmdContent, &QPushButton::clicked, this, &frmReports::cmdContent_Click);
}

void frmReports::Form_Load(QWidget* opener)
{
    mModuleNo = tpui::ModuleNoText();
    run = reports::ReportsMenuRun(reports::PrintRights{mModuleNo, msgbox::Show});
    OpenerForm = opener;
    if (opener)
        forms::disableCallerWhileOpen(this, opener);
    refNo->setText(gCurRefNo.trimmed());
    ya->setText(gCurYA.trimmed());
    LoadReportsList();
    CheckPrintRight(ya->text(), refNo->text());
}

void frmReports::LoadReportsList()
{
    lstView->clear();
    const reports::ReportsList list = reports::LoadReportsList(files::programPath(QStringLiteral("Reports.txt")));
    settingTicks_ = true;
    for (const reports::ReportsListRow& r : list.rows) {
        QStringList cells{r.text};
        cells << r.subItems;
        auto* item = new QTreeWidgetItem(lstView, cells);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    settingTicks_ = false;
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
    if (!list.failure.isEmpty())
        msgbox::MsgBox(list.failure, msgbox::vbExclamation, msgbox::kCaution);
}

bool frmReports::AllRowsTicked() const
{
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        if (lstView->topLevelItem(i)->checkState(0) != Qt::Checked)
            return false;
    return true;
}

void frmReports::CheckPrintRight(const QString& yaText, const QString& refText)
{
    // A lock or a right that greys them is named in their tool tips and the status line.
    const RightAnswer allowed = reports::PrintRights{mModuleNo, msgbox::Show}.askPrint(yaText, refText);
    for (QWidget* button : {static_cast<QWidget*>(cmdPrint), static_cast<QWidget*>(cmdContent)})
        forms::EnableByRight(button, allowed, mModuleNo, yaText, refText, QStringLiteral("Print"));
}

void frmReports::cboRefNo_Change()
{
    txtName->clear();
    txtFileNo->clear();
    const QString t = refNo->text();
    if (!t.isEmpty()) {
        reportui::Guarded([&] {
            if (const auto found = taxpayer::FindTaxpayer(gConnMain, t)) {
                txtName->setText(found->name);
                txtFileNo->setText(found->fileNo);
            }
        });
    }
    if (!refNo->text().isEmpty() || !ya->text().isEmpty())
        CheckPrintRight(ya->text(), refNo->text());
}

void frmReports::cboYA_Change()
{
    cboSourceNo->setEditText(QString());
    if (!refNo->text().isEmpty() || !ya->text().isEmpty())
        CheckPrintRight(ya->text(), refNo->text());
}

namespace {

// Whether the taxpayer has the business source in the year (exact identifier, no completion).
bool sourceExists(const QString& refNo, const QString& ya, const QString& sourceNo)
{
    return reports::AnyRow(gConnMain,
                           QStringLiteral("SELECT 1 FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? AND %1 = ?")
                               .arg(reports::BusinessSourceIdSql()),
                           {refNo.trimmed(), ya.trimmed(), sourceNo.trimmed()});
}

}  // namespace

void frmReports::cboSourceNo_LostFocus()
{
    const QString text = cboSourceNo->currentText();
    if (text.isEmpty())
        return;
    reportui::Guarded([&] {
        if (!sourceExists(refNo->text(), ya->text(), text)) {
            msgbox::MsgBox(notfound::SourceMessage(notfound::SourceTab::Business, text, refNo->text(), ya->text()),
                           msgbox::vbExclamation, msgbox::kCaution);
            cboSourceNo->setEditText(QString());
            cboSourceNo->setFocus();
        }
    });
}

void frmReports::Toolbar3_ButtonClick(const QString& key)
{
    if (refNo->text().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbInformation, msgbox::kCaution);
        refNo->combo->setFocus();
        return;
    }
    if (ya->text().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year of Assessment expected !"), msgbox::vbInformation, msgbox::kCaution);
        ya->combo->setFocus();
        return;
    }
    if (!cboSourceNo->currentText().isEmpty()) {
        reportui::Guarded([&] {
            if (!sourceExists(refNo->text(), ya->text(), cboSourceNo->currentText()))
                cboSourceNo->setEditText(QString());
        });
    }
    if (key == QLatin1String("Search")) {
        gFinderTarget = cboSourceNo;
        FindBusinessSource(QStringLiteral("Capital Allowance - Summary Report"), ya->text(), refNo->text(), QString());
    }
}

void frmReports::chkSelectAll_Click()
{
    if (settingTicks_)
        return;
    const bool ticked = chkSelectAll->isChecked();
    if (!ticked && !AllRowsTicked())
        return;
    settingTicks_ = true;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        lstView->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    settingTicks_ = false;
    showSourcePicker();
}

void frmReports::lstView_ItemCheck()
{
    // "Select All" follows the rows; setting it here leaves the rows' ticks as they are.
    const bool all = AllRowsTicked();
    settingTicks_ = true;
    chkSelectAll->setChecked(all);
    settingTicks_ = false;
    showSourcePicker();
}

void frmReports::lstView_Click()
{
    showSourcePicker();
}

namespace {

// The capital-allowance summary, detail and fixed-assets reconciliation read a business source.
bool needsSource(int position)
{
    return position == 6 || position == 7 || position == 10;
}

}  // namespace

void frmReports::showSourcePicker()
{
    // The source is asked for while such a report is highlighted or ticked for printing.
    bool show = needsSource(position());
    for (int i = 0; i < lstView->topLevelItemCount() && !show; ++i)
        show = needsSource(i + 1) && lstView->topLevelItem(i)->checkState(0) == Qt::Checked;
    Label5->setVisible(show);
    cboSourceNo->setVisible(show);
    Toolbar3->setVisible(show);
}

int frmReports::position() const
{
    QTreeWidgetItem* item = lstView->currentItem();
    return item ? lstView->indexOfTopLevelItem(item) + 1 : 0;
}

reports::ReportsChoice frmReports::choice() const
{
    return choiceOf(lstView->currentItem());
}

reports::ReportsChoice frmReports::choiceOf(const QTreeWidgetItem* item) const
{
    reports::ReportsChoice c;
    if (item) {
        c.position = lstView->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) + 1;
        c.row.text = item->text(0);
        for (int i = 1; i < lstView->columnCount(); ++i)
            c.row.subItems << item->text(i);
    }
    c.refNo = refNo->text();
    c.ya = ya->text();
    c.sourceNo = cboSourceNo->currentText();
    c.prefix = refNo->prefix->text();
    c.name = txtName->text();
    c.fileNo = txtFileNo->text();
    return c;
}

std::vector<reports::ReportsChoice> frmReports::tickedChoices() const
{
    std::vector<reports::ReportsChoice> out;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        if (lstView->topLevelItem(i)->checkState(0) == Qt::Checked)
            out.push_back(choiceOf(lstView->topLevelItem(i)));
    return out;
}

void frmReports::cmdPrint_Click()
{
    // The ticked reports, one preview after another; without a tick the highlighted report.
    std::vector<reports::ReportsChoice> chosen = tickedChoices();
    if (chosen.empty())
        chosen.push_back(choice());
    std::optional<reportui::BusyPointer> busy;
    run.preparing = [&] {
        if (!busy)
            busy.emplace();
        cmdPrint->setEnabled(false);
    };
    reportui::Guarded([&] { run.PrintTicked(chosen); });
    run.preparing = nullptr;
    if (busy)
        cmdPrint->setEnabled(true);
}

void frmReports::cmdContent_Click()
{
    if (msgbox::MsgBox(QStringLiteral("Comfirm to Print Table of Content?"), msgbox::vbYesNo | msgbox::vbInformation) !=
        msgbox::vbYes)
        return;
    std::vector<reports::ContentsEntry> entries;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstView->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            entries.push_back({item->text(0), item->text(1), std::nullopt});
    }
    // The page each report begins on, as the ticked reports print one after another.
    std::vector<std::optional<int>> pages;
    {
        reportui::BusyPointer busy;
        reportui::Guarded([&] { pages = run.StartingPages(tickedChoices()); });
    }
    for (size_t i = 0; i < entries.size() && i < pages.size(); ++i)
        entries[i].page = pages[i];
    const reports::ContentsHead head{txtName->text(), refNo->prefix->text(), refNo->text(), ya->text(),
                                     txtFileNo->text()};
    const QString path = reports::ContentsPath();
    report::Document doc = reports::ContentsDocument(head, entries);
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        report::writePdf(doc, path);
    } catch (const report::ReportError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    // Shown in the program's own preview, whose title says where the file was saved: a desktop
    // without a PDF viewer would open nothing and say nothing.
    doc.title = QStringLiteral("Table of Contents - saved as %1").arg(QDir::toNativeSeparators(path));
    report::Present(doc, reports::NewRequest(path, doc.title, reports::PrintRights{mModuleNo}));
}
