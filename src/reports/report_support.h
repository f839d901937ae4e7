#pragma once
// What every printing window of the reports shares and that needs no window: the parameter
// fields, the reference-number and year ranges with their open upper bounds, the range
// formulas, the existence tests, the rights a print runs under, and the report request.

#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "platform/report/report.h"
#include "session/RightAnswer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace reports {

// Upper bounds of a whole range: twenty Z for reference numbers, nineteen Z for years (five Z
// in the income report dialog).
inline const QString kAllReferences = QStringLiteral("ZZZZZZZZZZZZZZZZZZZZ");
inline const QString kAllYears = QStringLiteral("ZZZZZZZZZZZZZZZZZZZ");
inline const QString kAllYearsShort = QStringLiteral("ZZZZZ");

// A parameter field of the report engine: `name` (with its semicolon, "PrintDetails;"), the
// value and ";TRUE".
QString ParameterField(const QString& nameWithSemicolon, const QString& value);
// A check box's value as a parameter field writes it: a blank, then 1 or 0.
QString FlagValue(bool ticked);

struct Range {
    QString from;
    QString to;
};

// The bounds of one range from its From and To boxes as they stand. Both boxes empty tick the
// "Print All" box (when `autoTick`); a ticked box gives the whole range from the empty text to
// `top`; otherwise a blank bound takes the other one, so one given bound selects that value.
struct Bounds {
    Range range;
    bool tickPrintAll = false;  // the print ticked "Print All"
};
Bounds RangeBounds(const QString& fromBox, const QString& toBox, bool printAllTicked, const QString& top,
                   bool autoTick = true);

// " {T.R} >= "a" and {T.R} <= "b"" and, with a year field, " and {T.Y} >= "c" and {T.Y} <= "d"";
// the bounds as double-quoted formula texts. The formula begins with no blank.
QString RangeFormula(const QString& refField, const Range& ref, const QString& yearField = {}, const Range& year = {});

// Whether a statement finds a row.
bool AnyRow(db::Connection& conn, const QString& sql, const db::Params& params);
// Whether a table holds a row whose reference column and year column lie in the ranges (text
// comparison, both ends included, the bounds trimmed).
bool AnyRowInRanges(db::Connection& conn, const QString& table, const QString& refColumn, const Range& ref,
                    const QString& yearColumn, const Range& year, const QString& extraCondition = {});

// The print rights of one window, bound to the current user and the window's module number. A
// rights question that cannot be answered refuses, after saying what happened (a server out of
// reach as such, never as a missing right).
struct PrintRights {
    QString moduleNo;
    // The window that prints: it is handed each box a print says or asks on its way (a report or
    // a record not found, a right refused, the confirmation before the print), in turn, and the
    // print goes on from its answer. The windows show them (msgbox::Show); without it a question
    // is declined, nothing is printed and nothing said.
    msgbox::Ask ask = {};
    // The Print right on a year and taxpayer (either may be empty).
    bool mayPrint(const QString& ya, const QString& refNo) const;
    // The same, Unanswered when the rights table could not tell: a Print button keeps its state.
    RightAnswer askPrint(const QString& ya, const QString& refNo) const;
    // What refuses it, for the user (the lock, or the rights table); empty when that is not known.
    QString whyNot(const QString& ya, const QString& refNo) const;
    // Whether the records of one taxpayer and year may go into a report: the user may see the
    // taxpayer and holds the Print right on it and the year, in this window's module and in the
    // modules whose data the report prints (their numbers, from DataModules).
    bool mayPrintIn(const QString& refNo, const QString& ya, const QStringList& dataModules) const;
};

// The menu codes of the modules whose windows keep the rows of these tables ("F.1" for the tax
// computation and its work tables, "D.1" for employment income, ...): a report that prints those
// rows answers to the locks of those modules too, whatever window prints it. Tables of no such
// module (the profile, reference lists) give none.
QStringList DataModules(const QStringList& tables);

// The tables whose rows are taxpayers' records (a report layout reading them must name the
// taxpayer of each record).
QStringList TaxpayerRecordTables();

// A report request on the program's main connection, under the window's rights: every report
// window's request is made here, so its records are left out where the user may not print them
// (in the window's module and in the modules of the data it prints), and a layout that does not
// name the taxpayer of its records is refused.
report::Request NewRequest(const QString& file, const QString& title, const PrintRights& rights);

// The path of a report file name in the reports folder, and for a report file that is not
// there the box its window shows ("Report file ... not found !").
QString ReportFile(const QString& name);
std::optional<msgbox::Box> ReportFileMissing(const QString& path);

}  // namespace reports
