#include "reports/frmReportHelaianKerjaLampiranH.h"

#include "reports/RangePanel.h"
#include "reports/report_runs.h"
#include "reports/work_tables.h"
#include "session/MainModule.h"
#include "shell/forms/FormHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kYes = 4;
constexpr int kNo = 5;
}  // namespace

frmReportHelaianKerjaLampiranH::frmReportHelaianKerjaLampiranH()
{
    setObjectName(QStringLiteral("frmReportHelaianKerjaLampiranH"));
    setWindowTitle(QStringLiteral("Lampiran H: Public Rulings"));
    auto* Label1 = forms::namedChild<QLabel>(this, QStringLiteral("Label1"),
                                             QStringLiteral("Double click the Public Rulings which is compliance"));
    lstView = forms::namedChild<QTreeWidget>(this, QStringLiteral("lstView"));
    lstView->setHeaderLabels({QStringLiteral("Key"), QStringLiteral("No"), QStringLiteral("Public Rulings"),
                              QStringLiteral("Release"), QStringLiteral("Compliances (Yes)"),
                              QStringLiteral("Compliances (No)")});
    lstView->setRootIsDecorated(false);
    lstView->setColumnHidden(0, true);
    lstView->setColumnWidth(1, 90);
    lstView->setColumnWidth(2, 380);
    lstView->setColumnWidth(3, 110);
    lstView->headerItem()->setTextAlignment(kYes, Qt::AlignCenter);
    lstView->headerItem()->setTextAlignment(kNo, Qt::AlignCenter);
    lstView->setMinimumSize(860, 320);
    auto* Label3 = forms::namedChild<QLabel>(
        this, QStringLiteral("Label3"), QStringLiteral("Confirm print Lampiran H : Ketetapan Umum Ketua Pengarah ?"));
    cmdPrint = forms::namedChild<QPushButton>(this, QStringLiteral("cmdPrint"), QStringLiteral("&OK"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(lstView);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label3);
    bottom->addStretch();
    bottom->addWidget(cmdPrint);
    v->addLayout(bottom);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportHelaianKerjaLampiranH::cmdPrint_Click);
}

void frmReportHelaianKerjaLampiranH::Form_Load(QWidget* opener)
{
    reportui::LoadFromOpener(this, opener, rights_, OpenerForm);
    FillPublicRulingsAnswers();
}

void frmReportHelaianKerjaLampiranH::FillPublicRulingsAnswers()
{
    lstView->clear();
    reportui::Guarded([&] {
        for (const reports::RulingAnswer& a : reports::FillPublicRulingsAnswers(gConnMain, ReferenceNo)) {
            auto* item = new QTreeWidgetItem(
                lstView, {QString::number(a.key), a.number, a.description, a.releaseDate, a.yes, a.no});
            item->setTextAlignment(kYes, Qt::AlignCenter);
            item->setTextAlignment(kNo, Qt::AlignCenter);
        }
    });
}

void frmReportHelaianKerjaLampiranH::lstView_DblClick()
{
    QTreeWidgetItem* item = lstView->currentItem();
    if (!item)
        return;
    const bool yes = !item->text(kYes).isEmpty();
    item->setText(kYes, yes ? QString() : QStringLiteral("X"));
    item->setText(kNo, yes ? QStringLiteral("X") : QString());
}

void frmReportHelaianKerjaLampiranH::cmdPrint_Click()
{
    reportui::BusyPointer busy;
    cmdPrint->setEnabled(false);
    reportui::Guarded([&] {
        if (!reports::PrintStarts(rights_, QString(), ReferenceNo))
            return;
        std::vector<reports::RulingAnswer> answers;
        for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lstView->topLevelItem(i);
            reports::RulingAnswer a;
            a.key = item->text(0).trimmed().toLongLong();
            a.yes = item->text(kYes);
            a.no = item->text(kNo);
            answers.push_back(a);
        }
        reports::SavePublicRulingsAnswers(gConnMain, ReferenceNo, answers);
        reports::PrintAppendixH(ReferenceNo, HKReportName, false, rights_);
    });
    cmdPrint->setEnabled(true);
}
