#pragma once
// The working-sheet dialog ("Helaian Kerja"): prints one working sheet (HK-1 to HK-14) or
// appendix H at a time, in English or Malay, for a range of reference numbers and years.

#include "reports/RangePanel.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

class frmReportHelaianKerja : public QWidget {
    Q_OBJECT
public:
    frmReportHelaianKerja();

    void Form_Load(QWidget* opener);
    void FillWorkingSheetList();
    void lstView_Click();
    void cmdPrint_Click();

    reportui::RangePanel* panel = nullptr;
    QRadioButton* optEnglish = nullptr;
    QRadioButton* optMalaysia = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdPrint = nullptr;

    // The report file chosen by the last print.
    const QString& reportPath() const { return reportPath_; }

private:
    void printAppendixH();
    void printSheet(int row);

    QString reportPath_;
};
