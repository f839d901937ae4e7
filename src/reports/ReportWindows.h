#pragma once
// The report windows as the rest of the program reaches them.
//
// A list window's Print button opens the printing dialog of its report with one call:
//
//     reports::OpenReportDialog(this, QStringLiteral("Employment Income"), refNoOfRow, yearOfRow);
//
// `report` names the report: "Employment Income", "Profit And Loss", "Adjusted Income" (the
// income report dialog), "Other Source Income", "Client File Details", "Opening Balance",
// "Partnership Income", "Balance Sheet" (the taxpayer records dialog), "Capital Allowances
// Opening", "Capital Allowances Addition", "Capital Allowances Disposal" (the capital-allowance
// dialog) or "Income Calculation". The reference number and year are the selected row's (empty
// when the list is empty); the dialog presets its first boxes from them (the capital-allowance
// dialog from the default taxpayer and year instead), disables `opener` while it is open and
// checks the user's Print right itself. A dialog that is open already only comes to the front.

#include <QString>

class QWidget;

namespace reports {

// Returns the dialog shown, or nullptr for a report name it does not know (after saying so).
QWidget* OpenReportDialog(QWidget* opener, const QString& report, const QString& refNo, const QString& ya);

// Registers the menu's report windows ("G.3   Lampiran & Helaian Kerja", "G.5   Printing
// Reports") and the computation list's report dialog. Called once at start-up.
void registerReportWindows();

}  // namespace reports
