#include "reports/report_support.h"

#include "platform/msgbox.h"
#include "platform/report_formula.h"
#include "shell/MainModule.h"
#include "shell/Security.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

QString ParameterField(const QString& nameWithSemicolon, const QString& value)
{
    return nameWithSemicolon + value + QStringLiteral(";TRUE");
}

QString FlagValue(bool ticked)
{
    return ticked ? QStringLiteral(" 1") : QStringLiteral(" 0");
}

Bounds RangeBounds(const QString& fromBox, const QString& toBox, bool printAllTicked, const QString& top,
                   bool autoTick)
{
    Bounds b;
    if (autoTick && fromBox.isEmpty() && toBox.isEmpty() && !printAllTicked) {
        b.tickPrintAll = true;
        printAllTicked = true;
    }
    if (printAllTicked) {
        b.range = {QString(), top};
        return b;
    }
    const QString from = fromBox.trimmed();
    const QString to = toBox.trimmed();
    b.range.from = from.isEmpty() ? to : from;
    b.range.to = to.isEmpty() ? from : to;
    return b;
}

QString RangeFormula(const QString& refField, const Range& ref, const QString& yearField, const Range& year)
{
    using report::formula::quoted;
    QString f = QStringLiteral("%1 >= %2 and %1 <= %3").arg(refField, quoted(ref.from.trimmed()), quoted(ref.to.trimmed()));
    if (!yearField.isEmpty())
        f += QStringLiteral(" and %1 >= %2 and %1 <= %3")
                 .arg(yearField, quoted(year.from.trimmed()), quoted(year.to.trimmed()));
    return f;
}

bool AnyRow(db::Connection& conn, const QString& sql, const db::Params& params)
{
    return !conn.query(sql + QStringLiteral(" LIMIT 1"), params).isEmpty();
}

bool AnyRowInRanges(db::Connection& conn, const QString& table, const QString& refColumn, const Range& ref,
                    const QString& yearColumn, const Range& year, const QString& extraCondition)
{
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 >= ? AND %2 <= ?").arg(table, refColumn);
    db::Params params{ref.from.trimmed(), ref.to.trimmed()};
    if (!yearColumn.isEmpty()) {
        sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(yearColumn);
        params << year.from.trimmed() << year.to.trimmed();
    }
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" AND ") + extraCondition;
    return AnyRow(conn, sql, params);
}

bool PrintRights::mayPrint(const QString& ya, const QString& refNo) const
{
    try {
        return gSecurity.SecAll(gUserId, ya, refNo, moduleNo, QStringLiteral("Print"));
    } catch (const db::DbError&) {
        return false;
    }
}

bool PrintRights::mayPrintRecords(const QString& refNo, const QString& ya) const
{
    try {
        return gSecurity.SecListViewPayer(gUserId, QString(), refNo) &&
               gSecurity.SecAll(gUserId, ya, refNo, moduleNo, QStringLiteral("Print"));
    } catch (const db::DbError&) {
        return false;
    }
}

report::Request NewRequest(const QString& file, const QString& title, const PrintRights& rights)
{
    report::Request r;
    r.file = file;
    r.title = title;
    r.connection = &gConnMain;
    r.allowed = [rights](const QString& refNo, const QString& ya) { return rights.mayPrintRecords(refNo, ya); };
    return r;
}

QString ReportFile(const QString& name)
{
    return report::reportPath(name);
}

bool ReportFileReady(const QString& path)
{
    if (QFileInfo(path).isFile())
        return true;
    msgbox::MsgBox(QStringLiteral("Report file %1 not found !").arg(QDir::toNativeSeparators(path)),
                   msgbox::vbExclamation, QStringLiteral("Caution"));
    return false;
}

}  // namespace reports
