#include "reference/windows/frmScheduleofTaxCharged.h"

#include "law/year.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "reference/code_lists.h"
#include "reference/code_tables.h"
#include "reference/code_tables/CodeTableWindows.h"
#include "reference/reloads.h"
#include "reference/tax_scale.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

frmScheduleofTaxCharged::frmScheduleofTaxCharged()
{
    setObjectName(QStringLiteral("frmScheduleofTaxCharged"));
    setWindowTitle(QStringLiteral("Schedule Of Tax Charged On Income"));
    setWindowFlag(Qt::Window);
    forms::sizeTwips(this, 11000, 7000);

    auto* frame = new QGroupBox(QStringLiteral("Year of Assessment"), this);
    cboYA = new DropDownCombo(frame);
    cboYA->setObjectName(QStringLiteral("cboYA"));
    cboYA->setEditable(true);
    cboYA->setInsertPolicy(QComboBox::NoInsert);
    auto* h = new QHBoxLayout(frame);
    h->addWidget(new QLabel(QStringLiteral("Year of Assessment"), frame));
    h->addWidget(cboYA);
    h->addStretch();

    auto* title = new QLabel(QStringLiteral("SCHEDULE OF TAX CHARGED ON INCOME"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    lblYear = forms::namedChild<QLabel>(this, QStringLiteral("lblYear"));
    lblYear->setAlignment(Qt::AlignCenter);
    lblYear->setWordWrap(true);

    lstView = forms::namedChild<QTreeWidget>(this, QStringLiteral("lstView"));
    lstView->setRootIsDecorated(false);
    lstView->setHeaderLabels({QStringLiteral("Kategori"), QStringLiteral("Banjaran Pendapatan Bercukai (a)"),
                              QStringLiteral("Pengiraan Cukai RM (b)"), QStringLiteral("Kadar % (c)"),
                              QStringLiteral("Cukai RM (d)")});
    const int widths[] = {1000, 2800, 3400, 1200, 1600};
    for (int i = 0; i < 5; ++i)
        lstView->setColumnWidth(i, forms::twipsToPixels(widths[i]));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(title);
    layout->addWidget(lblYear);
    layout->addWidget(lstView, 1);

    cboYA->onDropDown = [this] { cboYA_DropDown(); };
    connect(cboYA, &QComboBox::activated, this, [this] { cboYA_Click(); });
    OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
}

QString frmScheduleofTaxCharged::year() const
{
    // The box's text counts as it stands; an empty box is the last year whose returns are due.
    const QString text = cboYA->currentText();
    return text.isEmpty() ? QString::number(QDate::currentDate().year() - 1) : text;
}

void frmScheduleofTaxCharged::Form_Load(QWidget* caller)
{
    forms::disableCallerWhileOpen(this, caller);
    cboYA->setCurrentText(gScheduleYA);
    loadAndShow();
}

void frmScheduleofTaxCharged::LoadCurrentYear()
{
    reference::loadTaxScaleYear(gConnMain, year());
}

void frmScheduleofTaxCharged::ShowTaxScale()
{
    // The year is said also when the box is empty and stands for last year; a year whose law the
    // program does not hold says which year's scale it shows.
    const QString ya = year().trimmed();
    const QString notice = law::notice(ya);
    lblYear->setText(QStringLiteral("Year of Assessment %1").arg(ya) +
                     (notice.isEmpty() ? QString() : QStringLiteral("\n") + notice));
    lstView->clear();
    for (const reference::ScaleListLine& line :
         reference::scaleListLines(reference::storedTaxScale(gConnMain, year()))) {
        auto* item = new QTreeWidgetItem(lstView);
        for (int i = 0; i < 5; ++i)
            item->setText(i, line[size_t(i)]);
    }
}

void frmScheduleofTaxCharged::loadAndShow()
{
    try {
        LoadCurrentYear();
    } catch (const files::FileError& e) {
        codetable::warn(e.description());
    } catch (const reference::CodeListError& e) {
        codetable::warn(e.error().description());
    } catch (const db::DbError& e) {
        codetable::warn(e.description());
    }
    // The list shows what the table holds for the year, also when the file could not be read.
    forms::Reported([&] { ShowTaxScale(); });
}

void frmScheduleofTaxCharged::cboYA_DropDown()
{
    const QString kept = cboYA->currentText();
    forms::Reported([&] { FillYearCombo(cboYA); });
    cboYA->setCurrentText(kept);
}

void frmScheduleofTaxCharged::cboYA_LostFocus()
{
    if (!cboYA->currentText().isEmpty()) {
        try {
            const QVariant first =
                gConnMain.scalar(QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT WHERE %1 ORDER BY YA")
                                     .arg(reference::beginsWith(QStringLiteral("YA"))),
                                 {reference::beginsWithPattern(cboYA->currentText().trimmed())});
            if (first.isNull()) {
                codetable::warn(notfound::Message(notfound::Kind::Year, cboYA->currentText()));
                cboYA->setCurrentText(QString());
                cboYA->setFocus();
                return;
            }
            cboYA->setCurrentText(first.toString().trimmed());
        } catch (const db::DbError& e) {
            codetable::failed(e.description());
            return;
        }
    }
    loadAndShow();
}

void frmScheduleofTaxCharged::cboYA_Click()
{
    cboYA_LostFocus();
}
