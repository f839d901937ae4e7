#pragma once
// The partnership reports: the partnership's Form P figures ("Partnership Income") and its
// particulars ("Partnership Information"), printed from the partnership database for a range of
// reference numbers and years of assessment.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace partnership {

enum class ReportKind { None, Income, Information };

struct ReportKindSetup {
    ReportKind kind = ReportKind::None;
    QString file;     // the report file
    QString title;    // the preview's title
    QString caption;  // the dialog's caption
};
// What the window that opens the dialog prints, by that window's caption.
ReportKindSetup ReportKindOfCaller(const QString& callerCaption);

// The dialog's choices, the box texts as they stand.
struct ReportChoice {
    QString refFrom, refTo;
    QString yaFrom, yaTo;
    bool allPartnerships = false;  // "Print All" of the reference numbers
    bool allYears = false;         // "Print All" of the years
};

// Whether the partnership database holds anything to print for the choice: with every
// partnership, any record; else a record whose reference number or year lies in its range (a
// range runs from the smaller of its two texts to the larger, an empty To included).
bool HasRecordsToPrint(db::Connection& p, ReportKind kind, const ReportChoice& c);
// The record-selection formula of the report (empty: every record).
QString ReportSelection(ReportKind kind, const ReportChoice& c);
// The report's parameter fields.
QStringList ReportParameters(ReportKind kind, const ReportChoice& c);

}  // namespace partnership
