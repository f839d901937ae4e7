#include "capital_allowances/ca_window_support.h"

#include "capital_allowances/opening_store.h"
#include "computation/ComputationContext.h"
#include "computation/MduOmbri.h"
#include "income/common/entry_lines.h"
#include "income/common/taxpayer_identity.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/CodeTableWindows.h"
#include "reference/frmCapitalAllowancesCategory.h"
#include "reference/frmCapitalAllowancesRate.h"
#include "reference/frmYearAssessment.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/mduFinderB.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace ca_ui {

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

void RecordNotFound()
{
    msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, QStringLiteral("Caution"));
}

void NoRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
}

bool DeleteListedRecord(QWidget* window, QTreeWidget* list, QPushButton* cmdDelete, income_ui::RecordListRights* rights,
                        qint64 key, DeleteRecord remove)
{
    if (list->topLevelItemCount() == 0) {
        NoRecordListed();
        return false;
    }
    if (!rights->allowed(rights->selectedYear(), rights->selectedRefNo(), QStringLiteral("Delete"))) {
        cmdDelete->setEnabled(false);
        return false;
    }
    if (msgbox::MsgBox(QStringLiteral("Do you really want to delete this record ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, QStringLiteral("Caution")) != msgbox::vbYes)
        return false;
    income_ui::RunDelete(window, [&] {
        computation::ComputationContext ctx = computation::ProgramContext();
        remove(ctx, key, rights->check());
    });
    return true;
}

bool CompleteFromList(QComboBox* box, taxpayer::LookupList list)
{
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        return true;
    try {
        const auto found = taxpayer::FirstStartingWith(gConnMain, list, text);
        if (!found) {
            RecordNotFound();
            box->setFocus();
            return false;
        }
        box->setCurrentText(*found);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    return true;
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
    RecordNotFound();
    box->setFocus();
    return false;
}

void ShowTaxpayerPrefix(const SourceBoxes& b)
{
    b.prefix->clear();
    const QString ref = b.refNo->currentText().trimmed();
    if (ref.isEmpty())
        return;
    try {
        if (const auto who = income::FindTaxpayerIdentity(gConnMain, ref))
            b.prefix->setText(who->prefix.trimmed());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

void FillSourcesOnFocus(const SourceBoxes& b)
{
    OnGotFocus(b.source, [b] {
        try {
            const QString typed = b.source->currentText();
            FillBusinessSourceCombo(b.ya->currentText(), b.refNo->currentText(), b.source, QString());
            b.source->setEditText(typed);
        } catch (const db::DbError& e) {
            tpui::ReportFailure(e.description());
        }
    });
}

bool CheckSourceLeft(const SourceBoxes& b, bool emptyWhenNotFound)
{
    const QString text = b.source->currentText().trimmed();
    if (text.isEmpty())
        return true;
    try {
        if (!capital_allowances::BusinessOfSource(gConnMain, text, b.refNo->currentText(), b.ya->currentText())) {
            RecordNotFound();
            if (emptyWhenNotFound)
                b.source->setEditText(QString());
            b.source->setFocus();
            return false;
        }
        b.source->setEditText(text);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    return true;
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
    const QString caution = QStringLiteral("Caution");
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

QGroupBox* NewSearchFrame(QWidget* parent, std::initializer_list<SearchOption> options, QLineEdit*& box,
                          QPushButton*& button)
{
    auto* frame = new QGroupBox(QStringLiteral("Search"), parent);
    auto* row = new QHBoxLayout(frame);
    for (const SearchOption& o : options) {
        *o.button = new QRadioButton(QLatin1String(o.caption), frame);
        (*o.button)->setObjectName(QLatin1String(o.name));
        row->addWidget(*o.button);
    }
    if (options.size() > 0)
        (*options.begin()->button)->setChecked(true);
    box = tpui::NewBox(frame, QStringLiteral("txtSearch"));
    button = tpui::NewButton(frame, QStringLiteral("cmdSearch"), QStringLiteral("..."));
    button->setFixedWidth(forms::twipsToPixels(400));
    row->addStretch(1);
    row->addWidget(box, 2);
    row->addWidget(button);
    return frame;
}

QTreeWidget* NewTotalsStrip(QWidget* parent, QTreeWidget* list, int fixedColumns)
{
    QTreeWidget* strip = tpui::NewList(parent, QStringLiteral("lstView2"), {}, {});
    strip->setFixedHeight(forms::twipsToPixels(750));
    strip->setSelectionMode(QAbstractItemView::NoSelection);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, strip->horizontalScrollBar(),
                     &QScrollBar::setValue);
    QObject::connect(list->header(), &QHeaderView::sectionResized, strip,
                     [list, strip, fixedColumns](int column, int, int size) {
                         if (column >= fixedColumns) {
                             strip->header()->resizeSection(column - fixedColumns + 1, size);
                             return;
                         }
                         int fixed = 0;
                         for (int c = 0; c < fixedColumns; ++c)
                             fixed += list->header()->sectionSize(c);
                         strip->header()->resizeSection(0, fixed);
                     });
    return strip;
}

void TabChain(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (!w || w->focusPolicy() == Qt::NoFocus)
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
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbInformation, QStringLiteral("Caution"));
        refNo->setFocus();
        return;
    }
    if (ya->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(yearMissing, msgbox::vbInformation, QStringLiteral("Caution"));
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

}  // namespace ca_ui
