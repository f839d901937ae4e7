#pragma once
// What the report runs share and nothing else includes: the message of a print that stops, the
// report files, the joins to the taxpayer, the module right, the hand-over to the report layer and
// whether the employment records are up to date.

#include "platform/msgbox.h"
#include "reports/report_support.h"

#include <QString>
#include <QStringList>

namespace reports::internal {

// Hands the window a box titled "Caution" (the critical icon unless told).
void caution(const PrintRights& rights, const QString& text, int icon = msgbox::vbCritical);
// The report file `base`.rpt of the reports folder.
QString reportFile(const QString& base);
// Whether the report file is there; a missing one is said ("Report file ... not found !").
bool reportFileReady(const QString& path, const PrintRights& rights);
// The taxpayer's joined reference number, as an expression over TAXP_PROFILE.
QString joinedRef();
// The condition that joins a computation to its taxpayer. The computation's number is compared as
// a text of its own: the embedded engine would otherwise give the comparison the column's text
// affinity, which keeps it from the index of the taxpayer's joined number.
QString taxpayerOfComputation();
// The module right alone: a print over ranges leaves out, record by record, the taxpayers and
// years the user may not print.
bool mayPrintHere(const PrintRights& rights);
// `subject`: whom the report is about, when it is one taxpayer (the name proposed for its PDF).
bool print(const QString& path, const QString& title, const QStringList& parameters, const QString& formula,
           const PrintRights& rights, const QString& subject = QString());
// Whether every employment record in the ranges has its cash-receipt detail lines.
bool employmentRecordsUpToDate(const Range& ref, const Range& ya);

}  // namespace reports::internal
