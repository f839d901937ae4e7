#include "capital_allowances/ca_window_support.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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

void RecordNotFound()
{
    msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, QStringLiteral("Caution"));
}

void NoRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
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
    QObject::connect(list->header(), &QHeaderView::sectionResized, strip, [list, strip, fixedColumns](int column, int, int size) {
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

}  // namespace ca_ui
