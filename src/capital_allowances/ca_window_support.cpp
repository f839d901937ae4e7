#include "capital_allowances/ca_window_support.h"

#include "capital_allowances/opening_store.h"
#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/entry_lines.h"
#include "income/common/taxpayer_identity.h"
#include "law/year.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/code_tables/CodeFamilies.h"
#include "reference/code_tables/CodeTableWindows.h"
#include "reference/code_tables/frmCapitalAllowancesRate.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "reports/ReportWindows.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/BasisDates.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/WhyDisabled.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QLocale>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace ca_ui {

bool DateFitsBasisPeriod(QDateTimeEdit* box, const QString& caption, const QString& ya, bool onlyLater)
{
    const auto period = law::basisPeriodDates(ya);
    const QDate date = box->date();
    if (!period || !date.isValid() || period->holds(date) || (onlyLater && date < period->from))
        return true;
    return forms::OutsideSavedAllTheSame(box, caption, ya, QStringLiteral("basis period"), *period,
                                         QStringLiteral("accounts closing in %1: ").arg(period->to.year()));
}

QComboBox* NewCodeCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLineEdit* LockedBox(QWidget* parent, const char* name)
{
    QLineEdit* b = tpui::NewBox(parent, QLatin1String(name));
    tpui::Lock(b);
    return b;
}

QLineEdit* FileNoBox(QWidget* parent)
{
    QLineEdit* b = LockedBox(parent, "txtFileNo");
    const QMargins m = b->textMargins();
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('0'))) + m.left() + m.right() + 12);
    return b;
}

void RecordNotFound(const QString& message)
{
    msgbox::MsgBox(message, msgbox::vbExclamation, msgbox::kCaution);
}

void NoRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
}

bool CompleteFromList(QComboBox* box, taxpayer::LookupList list)
{
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        return true;
    // A failure of the lookup is said and lets the box pass.
    bool passed = true;
    forms::Reported([&] {
        const auto found = taxpayer::FirstStartingWith(gConnMain, list, text);
        if (!found) {
            RecordNotFound(taxpayer::NotFoundMessage(list, text));
            box->setFocus();
            passed = false;
            return;
        }
        box->setCurrentText(*found);
    });
    return passed;
}

bool CompleteRate(QComboBox* box)
{
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        return true;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).trimmed().startsWith(text)) {
            box->setCurrentText(box->itemText(i).trimmed());
            return true;
        }
    }
    RecordNotFound(notfound::Message(notfound::Kind::CARate, text));
    box->setFocus();
    return false;
}

void ShowTaxpayerPrefix(const SourceBoxes& b)
{
    b.prefix->clear();
    const QString ref = b.refNo->currentText().trimmed();
    if (ref.isEmpty())
        return;
    forms::Reported([&] {
        if (const auto who = income::FindTaxpayerIdentity(gConnMain, ref))
            b.prefix->setText(who->prefix.trimmed());
    });
}

void FillSourcesOnFocus(const SourceBoxes& b)
{
    OnGotFocus(b.source, [b] {
        forms::Reported([&] {
            const QString typed = b.source->currentText();
            FillBusinessSourceCombo(b.ya->currentText(), b.refNo->currentText(), b.source, QString());
            b.source->setEditText(typed);
        });
    });
}

bool CheckSourceLeft(const SourceBoxes& b, bool emptyWhenNotFound)
{
    const QString text = b.source->currentText().trimmed();
    if (text.isEmpty())
        return true;
    bool passed = true;
    forms::Reported([&] {
        if (!capital_allowances::BusinessOfSource(gConnMain, text, b.refNo->currentText(), b.ya->currentText())) {
            RecordNotFound(notfound::SourceMessage(notfound::SourceTab::Business, text, b.refNo->currentText(),
                                                   b.ya->currentText()));
            if (emptyWhenNotFound)
                b.source->setEditText(QString());
            b.source->setFocus();
            passed = false;
            return;
        }
        b.source->setEditText(text);
    });
    return passed;
}

void SearchTaxpayer(const SourceBoxes& b, const QString& callerTitle)
{
    tpui::ClearUnlessListed(b.refNo, taxpayer::LookupList::ReferenceNumber);
    gFinderTarget = b.refNo;
    FindTaxpayer(QString(), callerTitle);
}

void SearchYear(const SourceBoxes& b, const QString& callerTitle)
{
    tpui::ClearUnlessListed(b.ya, taxpayer::LookupList::Year);
    gFinderTarget = b.ya;
    FindYearOfAssessment(callerTitle);
}

void SearchSource(const SourceBoxes& b, const QString& callerTitle)
{
    const QString caution = msgbox::kCaution;
    if (b.refNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbInformation, caution);
        b.refNo->setFocus();
        return;
    }
    if (b.ya->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year of Assessment expected !"), msgbox::vbInformation, caution);
        b.ya->setFocus();
        return;
    }
    if (!b.source->currentText().trimmed().isEmpty() &&
        !capital_allowances::BusinessOfSource(gConnMain, b.source->currentText(), b.refNo->currentText(),
                                              b.ya->currentText()))
        b.source->setEditText(QString());
    gFinderTarget = b.source;
    FindBusinessSource(callerTitle, b.ya->currentText(), b.refNo->currentText(), QString());
}

void SourceChoiceWindow::makeSourceBoxes(QWidget* parent, QGridLayout* grid, const QString& refNoCaption)
{
    lblPrefix = tpui::NewPrefixLabel(parent);
    cboRefNo = NewCodeCombo(parent, "cboRefNo");
    cboYA = NewCodeCombo(parent, "cboYA");
    cboSourceNo = NewCodeCombo(parent, "cboSourceNo");
    Toolbar1 = new tpui::LookupBar(parent, QStringLiteral("Toolbar1"), false);
    Toolbar3 = new tpui::LookupBar(parent, QStringLiteral("Toolbar3"), false);
    Toolbar2 = new tpui::LookupBar(parent, QStringLiteral("Toolbar2"), false);
    const auto line = [&](int row, const QString& caption, QWidget* before, QComboBox* box, QWidget* bar) {
        grid->addWidget(tpui::NewLabel(parent, caption), row, 0);
        if (before)
            grid->addWidget(before, row, 1);
        grid->addWidget(box, row, 2);
        grid->addWidget(bar, row, 3);
    };
    line(0, refNoCaption, lblPrefix, cboRefNo, Toolbar1);
    line(1, QStringLiteral("Year of Assessment"), nullptr, cboYA, Toolbar3);
    line(2, QStringLiteral("Source No."), nullptr, cboSourceNo, Toolbar2);
    grid->setColumnStretch(2, 1);
}

void SourceChoiceWindow::wireSourceBoxes(bool emptyUnknownSource)
{
    connect(cboRefNo, &QComboBox::currentTextChanged, this, [this] { refNoChanged(); });
    connect(cboYA, &QComboBox::currentTextChanged, this, [this] { applyRightIfGiven(); });
    FillSourcesOnFocus(sourceBoxes());
    OnLostFocus(cboSourceNo, [this, emptyUnknownSource] {
        if (skipSourceCheck_) {
            // The year box has just said why; the source does not say it again.
            skipSourceCheck_ = false;
            return;
        }
        CheckSourceLeft(sourceBoxes(), emptyUnknownSource);
    });
    for (tpui::LookupBar* bar : {Toolbar1, Toolbar3, Toolbar2})
        bar->onButton = [this, bar](const QString& key) {
            if (key == QLatin1String("Search"))
                searchClicked(bar);
        };
}

void SourceChoiceWindow::beginSourceLoad(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, caller);
}

void SourceChoiceWindow::applyRight(const QString& ya, const QString& refNo)
{
    tpui::EnableForRight(action_, moduleNo_, ya, refNo, function_);
}

void SourceChoiceWindow::applyRightIfGiven()
{
    if (!cboRefNo->currentText().isEmpty() || !cboYA->currentText().isEmpty())
        applyRight(cboYA->currentText(), cboRefNo->currentText());
}

void SourceChoiceWindow::refNoChanged()
{
    ShowTaxpayerPrefix(sourceBoxes());
    applyRightIfGiven();
}

void SourceChoiceWindow::searchSourceBoxes(tpui::LookupBar* bar, const QString& callerTitle)
{
    forms::Reported([&] {
        if (bar == Toolbar1)
            SearchTaxpayer(sourceBoxes(), callerTitle);
        else if (bar == Toolbar3)
            SearchYear(sourceBoxes(), callerTitle);
        else if (bar == Toolbar2)
            SearchSource(sourceBoxes(), callerTitle);
    });
}

void TabChain(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (!w || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void TaxpayerButton(QWidget* window, QComboBox* refNo, const QString& year, const QString& key,
                    const QString& callerTitle)
{
    tpui::ClearUnlessListed(refNo, taxpayer::LookupList::ReferenceNumber);
    if (key == QLatin1String("New")) {
        OpenNewProfile(window);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = refNo;
        FindTaxpayer(year, callerTitle);
    }
}

void YearButton(QWidget* window, QComboBox* ya, const QString& key, const QString& callerTitle)
{
    tpui::ClearUnlessListed(ya, taxpayer::LookupList::Year);
    if (key == QLatin1String("New")) {
        codetable::ShowEntry<frmYearAssessmentAdd>(window);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = ya;
        FindYearOfAssessment(callerTitle);
    }
}

void RateButton(QWidget* window, QComboBox* rate, const QString& key)
{
    const QString typed = rate->currentText().trimmed();
    if (!typed.isEmpty() && rate->findText(typed, Qt::MatchStartsWith) < 0)
        rate->setEditText(QString());
    if (key == QLatin1String("New")) {
        codetable::ShowEntry<frmCapitalAllowancesRateAdd>(window);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = rate;
        FindCARate();
    }
}

void CategoryButton(QWidget* window, QComboBox* category, QLineEdit* name, const QString& key)
{
    tpui::ClearUnlessListed(category, taxpayer::LookupList::CACategory);
    if (category->currentText().isEmpty())
        name->clear();
    if (key == QLatin1String("New")) {
        codetable::ShowEntry<frmCapitalAllowancesCategoryAdd>(window);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = category;
        FindCACategory();
    }
}

void SourceButton(QWidget* window, QComboBox* refNo, QComboBox* ya, QComboBox* source, const QString& lookupYear,
                  const QString& key, const QString& callerTitle, const QString& yearMissing)
{
    if (refNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbInformation, msgbox::kCaution);
        refNo->setFocus();
        return;
    }
    if (ya->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(yearMissing, msgbox::vbInformation, msgbox::kCaution);
        ya->setFocus();
        return;
    }
    if (!source->currentText().trimmed().isEmpty() &&
        !capital_allowances::BusinessOfSource(gConnMain, source->currentText(), refNo->currentText(),
                                              ya->currentText()))
        source->setEditText(QString());
    if (key == QLatin1String("New")) {
        OpenBusinessSourceAdd(window);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = source;
        FindBusinessSource(callerTitle, lookupYear, refNo->currentText(), QString());
    }
}

RecordList::RecordList(const QString& objectName, const QString& caption, const SearchOptionTexts& options,
                       const Kind& kind)
    : forms::RecordListWindow(objectName, caption, options, 4, 2, tpui::AskAllowed),
      table_(kind.table),
      clearWhenTableEmpty_(kind.clearWhenTableEmpty),
      remove_(kind.remove),
      report_(QLatin1String(kind.report)),
      reportsSelection_(kind.reportsSelection)
{
    for (const char* e : kind.expected)
        words_.textExpected.push_back(QLatin1String(e));
    optRefNo = option(0);
    optFileNo = option(1);
    optYA = option(2);
    optAll = option(static_cast<int>(options.size()) - 1);
    printNeedsRight_ = false;
    arrangeSearchInRow();
}

void RecordList::cmdSearch_Click()
{
    runSearch(words_);
}

bool RecordList::holdsNoRecord()
{
    return gConnMain.query(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QLatin1String(table_))).isEmpty();
}

void RecordList::noRecordShown()
{
    if (!clearWhenTableEmpty_)
        return;
    lstView->clear();
    if (lstView2)
        clearTotals();
}

void RecordList::refreshListed()
{
    forms::Reported([this] { fillList(false); });
}

bool RecordList::deleteRecord(const Selection& row)
{
    income_ui::RunDelete(
        this, [&](computation::ComputationContext& ctx) { return remove_(ctx, row.key, tpui::Rights(moduleNo())); });
    return true;
}

void RecordList::printRecords(const std::optional<Selection>& row)
{
    QString refNo;
    QString ya;
    if (reportsSelection_ && row) {
        refNo = rights_->selectedRefNo();
        ya = rights_->selectedYear();
    }
    reports::OpenReportDialog(this, report_, refNo, ya);
}

void RecordList::showTotals(const QStringList& cells)
{
    auto* row = new QTreeWidgetItem(lstView2, cells);
    for (int c = 1; c < cells.size(); ++c)
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void RecordList::sumInTurn(std::function<bool()> read, std::function<QStringList()> cells)
{
    clearTotals();
    readTotals_ = std::move(read);
    totalsCells_ = std::move(cells);
    if (!totalsTimer_) {
        totalsTimer_ = new QTimer(this);
        totalsTimer_->setInterval(0);
        connect(totalsTimer_, &QTimer::timeout, this, &RecordList::readTotals);
    }
    readTotals();
    if (readTotals_)
        totalsTimer_->start();
}

void RecordList::readTotals()
{
    if (!readTotals_)
        return;
    bool whole = false;
    const bool read = forms::Reported([this, &whole] {
        // The rights of the taxpayers of a page are asked once each.
        const Security::AnswersKept kept(gSecurity);
        whole = readTotals_();
    });
    if (!read || whole) {
        const std::function<QStringList()> cells = std::move(totalsCells_);
        readTotals_ = nullptr;
        totalsCells_ = nullptr;
        if (totalsTimer_)
            totalsTimer_->stop();
        if (read)
            showTotals(cells());
    }
}

void RecordList::clearTotals()
{
    readTotals_ = nullptr;
    totalsCells_ = nullptr;
    if (totalsTimer_)
        totalsTimer_->stop();
    lstView2->clear();
}

void RecordList::finishTotals()
{
    while (readTotals_)
        readTotals();
}

void RecordList::selectFirstRow()
{
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

void RecordList::addImportExport(void (*open)(QWidget* opener, const QString& moduleNo))
{
    openImportExport_ = open;
    cmdIE = tpui::NewButton(this, QStringLiteral("cmdIE"), QStringLiteral("Import/Export"));
    connect(cmdIE, &QPushButton::clicked, this, &RecordList::cmdIE_Click);
}

void RecordList::cmdIE_Click()
{
    openImportExport_(this, moduleNo());
}

void RecordList::applyRowRights(const QString& year, const QString& refNo)
{
    forms::RecordListWindow::applyRowRights(year, refNo);
    if (cmdIE)
        forms::EnableByRight(cmdIE, rights_->allowed(year, refNo, QStringLiteral("ImportExport")), rights_->moduleNo(),
                             year, refNo, QStringLiteral("ImportExport"));
}

}  // namespace ca_ui
