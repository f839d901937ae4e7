#include "reports/frmReportHelaianKerjaHK2.h"

#include "reports/RangePanel.h"
#include "reports/report_runs.h"
#include "shell/forms/FormHelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmReportHelaianKerjaHK2::frmReportHelaianKerjaHK2()
{
    setObjectName(QStringLiteral("frmReportHelaianKerjaHK2"));
    setWindowTitle(QStringLiteral("HK2: Computation of Statutory Employment Income"));
    auto* question = new QLabel(QStringLiteral("Confirm print HK2 : Computation Of Statutory Employment Income ?"), this);
    lstView = forms::namedChild<QTreeWidget>(this, QStringLiteral("lstView"));
    lstView->setColumnCount(2);
    lstView->setHeaderHidden(true);
    lstView->setRootIsDecorated(false);
    lstView->setColumnWidth(0, 110);
    lstView->setMinimumSize(520, 190);
    cmdPrint = forms::namedChild<QPushButton>(this, QStringLiteral("cmdPrint"), QStringLiteral("&OK"));
    Command1 = forms::namedChild<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Cancel"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(question);
    v->addWidget(lstView);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(Command1);
    v->addLayout(buttons);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportHelaianKerjaHK2::cmdPrint_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void frmReportHelaianKerjaHK2::Form_Load(QWidget* opener)
{
    reportui::LoadFromOpener(this, opener, rights_, OpenerForm);
    FillSubSheetList();
}

void frmReportHelaianKerjaHK2::FillSubSheetList()
{
    lstView->clear();
    for (const reports::SubSheet& s : reports::HK2SubSheets()) {
        auto* item = new QTreeWidgetItem(lstView, {QLatin1String(s.code), QLatin1String(s.title)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
}

void frmReportHelaianKerjaHK2::cmdPrint_Click()
{
    reportui::BusyPointer busy;
    cmdPrint->setEnabled(false);
    reports::HK2Choice c;
    c.ref = {fromReferenceNo.trimmed(), toReferenceNo.trimmed()};
    c.ya = {fromYearAssess.trimmed(), toYearAssess.trimmed()};
    c.reportPath = HKReportName;
    for (int i = 0; i < lstView->topLevelItemCount() && i < 7; ++i)
        c.ticked[static_cast<size_t>(i)] = lstView->topLevelItem(i)->checkState(0) == Qt::Checked;
    reportui::Guarded([&] { reports::PrintHK2(c, rights_); });
    cmdPrint->setEnabled(true);
}
