#include "reports/frmReportHelaianKerja.h"

#include "platform/msgbox.h"
#include "reports/frmReportHelaianKerjaHK2.h"
#include "reports/frmReportHelaianKerjaLampiranH.h"
#include "reports/report_runs.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/WhyDisabled.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kAppendixH = QStringLiteral("Lampiran H");

}  // namespace

frmReportHelaianKerja::frmReportHelaianKerja()
{
    panel = reportui::SetUpPrintDialog(this, QStringLiteral("frmReportHelaianKerja"), QStringLiteral("Helaian Kerja"),
                                       cmdPrint, reports::kAllYears);
    auto* language = new QGroupBox(QStringLiteral("Language"), this);
    auto* lh = new QHBoxLayout(language);
    optEnglish = forms::namedChild<QRadioButton>(language, QStringLiteral("optEnglish"), QStringLiteral("English"));
    optMalaysia =
        forms::namedChild<QRadioButton>(language, QStringLiteral("optMalaysia"), QStringLiteral("Bahasa Malaysia"));
    optMalaysia->setChecked(true);
    lh->addWidget(optEnglish);
    lh->addWidget(optMalaysia);
    lh->addStretch();
    auto* label = new QLabel(QStringLiteral("Select a Working Paper to print "), this);
    lstView = forms::namedChild<QTreeWidget>(this, QStringLiteral("lstView"));
    lstView->setColumnCount(3);
    lstView->setHeaderHidden(true);
    lstView->setRootIsDecorated(false);
    lstView->setColumnWidth(0, forms::twipsToPixels(1000));
    lstView->setColumnWidth(1, forms::twipsToPixels(5000));
    lstView->setColumnHidden(2, true);
    lstView->setMinimumSize(720, 300);
    auto* v = new QVBoxLayout(this);
    v->addWidget(panel);
    v->addWidget(language);
    v->addWidget(label);
    v->addWidget(lstView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    v->addLayout(buttons);
    connect(lstView, &QTreeWidget::currentItemChanged, this, [this] { lstView_Click(); });
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (cmdPrint->isEnabled())
            cmdPrint_Click();
    });
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportHelaianKerja::cmdPrint_Click);
}

void frmReportHelaianKerja::Form_Load(QWidget* opener)
{
    panel->Load(this, opener, gCurRefNo.trimmed(), gCurYA.trimmed());
    FillWorkingSheetList();
    forms::EnableByRight(cmdPrint, panel->rights.askPrint(QString(), QString()), panel->rights.moduleNo, QString(),
                         QString(), QStringLiteral("Print"));
}

void frmReportHelaianKerja::FillWorkingSheetList()
{
    lstView->clear();
    for (const reports::WorkingSheet& s : reports::WorkingSheets())
        new QTreeWidgetItem(lstView, {QLatin1String(s.code), QString::fromLatin1(s.title), QLatin1String(s.base)});
    // Codes and titles in full; the longest title's tail shows in its tooltip.
    lstView->resizeColumnToContents(0);
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        lstView->topLevelItem(i)->setToolTip(1, lstView->topLevelItem(i)->text(1));
    lstView->setCurrentItem(lstView->topLevelItem(0));
}

void frmReportHelaianKerja::lstView_Click()
{
    const QTreeWidgetItem* item = lstView->currentItem();
    if (!item)
        return;
    if (item->text(0) == kAppendixH) {
        // Appendix H belongs to one taxpayer: only the first reference number counts.
        panel->chkAllReferenceNO->setChecked(false);
        panel->chkAllYa->setChecked(false);
        panel->chkAllReferenceNO->setEnabled(false);
        panel->chkAllYa->setEnabled(false);
        panel->ref[0]->setEnabled(true);
        panel->ref[1]->setEnabled(false);
        panel->year[0]->setEnabled(false);
        panel->year[1]->setEnabled(false);
        return;
    }
    panel->chkAllReferenceNO->setEnabled(true);
    panel->chkAllYa->setEnabled(true);
    for (int i = 0; i < 2; ++i) {
        panel->ref[i]->setEnabled(true);
        panel->year[i]->setEnabled(true);
    }
}

void frmReportHelaianKerja::cmdPrint_Click()
{
    QTreeWidgetItem* item = lstView->currentItem();
    if (!item)
        return;
    const int row = lstView->indexOfTopLevelItem(item);
    const reports::WorkingSheet& sheet = reports::WorkingSheets()[static_cast<size_t>(row)];
    const QString code = QLatin1String(sheet.code);
    panel->ComputeRangeBounds(code != kAppendixH);
    reportPath_ = reports::WorkingSheetFile(QLatin1String(sheet.base), optMalaysia->isChecked(), panel->YARange.from);
    if (const std::optional<msgbox::Box> missing = reports::ReportFileMissing(reportPath_)) {
        msgbox::Show(*missing);
        return;
    }
    if (code == QLatin1String("HK-2")) {
        auto* hk2 = forms::form<frmReportHelaianKerjaHK2>();
        hk2->fromReferenceNo = panel->RefNoRange.from;
        hk2->toReferenceNo = panel->RefNoRange.to;
        hk2->fromYearAssess = panel->YARange.from;
        hk2->toYearAssess = panel->YARange.to;
        hk2->HKReportName = reportPath_;
        if (!hk2->isVisible())
            hk2->Form_Load(this);
        forms::showModeless(hk2);
        return;
    }
    if (code == kAppendixH) {
        printAppendixH();
        return;
    }
    printSheet(row);
}

void frmReportHelaianKerja::printAppendixH()
{
    const QString refNo = panel->RefNoRange.from;
    if (refNo.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No required !"), msgbox::vbCritical, msgbox::kCaution);
        return;
    }
    std::optional<QString> kup;
    reportui::Guarded([&] { kup = reports::TaxpayerKup(refNo); });
    if (!kup) {
        msgbox::MsgBox(notfound::Message(notfound::Kind::Taxpayer, refNo, notfound::Match::Whole),
                       msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    if (*kup == QLatin1String("1")) {
        reportui::BusyPointer busy;
        cmdPrint->setEnabled(false);
        reportui::Guarded([&] { reports::PrintAppendixH(refNo, reportPath_, true, panel->rights); });
        cmdPrint->setEnabled(true);
        return;
    }
    auto* h = forms::form<frmReportHelaianKerjaLampiranH>();
    h->ReferenceNo = refNo;
    h->HKReportName = reportPath_;
    if (!h->isVisible())
        h->Form_Load(this);
    else
        h->FillPublicRulingsAnswers();
    forms::showModeless(h);
}

void frmReportHelaianKerja::printSheet(int row)
{
    const reports::WorkingSheet& sheet = reports::WorkingSheets()[static_cast<size_t>(row)];
    const QString code = QLatin1String(sheet.code);
    if (msgbox::MsgBox(QStringLiteral("Confirm print   ") + code.trimmed() + QStringLiteral(": ") +
                           QString::fromLatin1(sheet.title).trimmed() + QStringLiteral(" ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kReportPrinting) != msgbox::vbYes)
        return;
    reportui::BusyPointer busy;
    cmdPrint->setEnabled(false);
    reportui::Guarded([&] {
        const std::optional<QString> formula =
            reports::CheckWorkingSheetData(code, panel->RefNoRange, panel->YARange, msgbox::Show);
        if (!formula)
            return;
        reports::PrintWorkingSheet(sheet, optMalaysia->isChecked(), reportPath_, *formula, panel->RefNoRange,
                                   panel->YARange, panel->rights);
    });
    cmdPrint->setEnabled(true);
}
