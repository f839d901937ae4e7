#include "reports/report_support.h"

#include "computation/schema/partnership_columns.h"
#include "platform/msgbox.h"
#include "platform/report/report_formula.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "shell/MenuData.h"
#include "taxpayer/register/taxpayer_records.h"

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
    return askPrint(ya, refNo) == RightAnswer::Allowed;
}

RightAnswer PrintRights::askPrint(const QString& ya, const QString& refNo) const
{
    const RightAsked asked =
        AskRight([&] { return gSecurity.SecAll(gUserId, ya, refNo, moduleNo, QStringLiteral("Print")); });
    if (asked.failure)
        msgbox::Asked(ask, *asked.failure);
    return asked.answer;
}

QString PrintRights::whyNot(const QString& ya, const QString& refNo) const
{
    try {
        return gSecurity.WhyRefused(gUserId, ya, refNo, moduleNo, QStringLiteral("Print")).value_or(QString());
    } catch (const db::DbError&) {
        return {};
    }
}

namespace {

// Table names by their beginning, the longer beginnings first, and the menu code of the module
// whose window keeps their rows.
const std::pair<const char*, const char*> kDataModules[] = {
    {"TAX_INSTALMENT", "G.1"},
    {"NON_RESIDENT", "G.2"},
    {"TAXSUMRPT_", "F.1"},
    {"TAX_", "F.1"},
    {"CHARGEABLE_INCOME", "F.1"},
    {"NOTIONAL_ALLOWANCE", "F.1"},
    {"INCOME_EMP", "D.1"},
    {"INCOME_OS", "D.2"},
    {"INCOME_OTHERSOURCE", "D.2"},
    {"INCOME_ADJ", "B.4"},
    {source_columns::kPartnership.record.table, "C.1"},
    {"PROFIT_LOSS", "B.2"},
    {"PL_", "B.2"},
    {"OTHER_BUSINESS_INCOME", "B.2"},
    {"BALANCE_SHEET", "B.1"},
    {"OPENING_BALANCE", "A.11"},
    {"PRECEDING_YEAR", "E.1"},
    {"DISPOSAL", "E.2"},
    {"CA_OPENING", "B.3.6"},
    {"CA_ADDITION", "B.3.7"},
    {"CA_DISPOSAL", "B.3.9"},
};

// The module number of each menu code, from the menu table (the locks name codes, the suite's
// rights numbers).
QStringList moduleNumbers(const QStringList& codes)
{
    QStringList numbers;
    if (codes.isEmpty())
        return numbers;
    db::Recordset rs = gConnMain.query(QStringLiteral("SELECT NO, MODULENAME FROM MODULE"));
    while (rs.next()) {
        const QString code = rs.text(1).trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (codes.contains(code, Qt::CaseInsensitive))
            numbers << QString::number(rs.value(0).toInt());
    }
    numbers.removeDuplicates();
    return numbers;
}

}  // namespace

QStringList DataModules(const QStringList& tables)
{
    QStringList codes;
    for (const QString& table : tables)
        for (const auto& [beginning, code] : kDataModules)
            if (table.trimmed().toUpper().startsWith(QLatin1String(beginning))) {
                codes << QString::fromLatin1(code);
                break;
            }
    codes.removeDuplicates();
    return codes;
}

QStringList TaxpayerRecordTables()
{
    QStringList tables;
    for (const taxpayer::TaxpayerTable& t : taxpayer::TaxpayerTables())
        if (t.source == schema::DataSource::MovrelB)
            tables << t.table;
    for (const taxpayer::LeftAlone& l : taxpayer::ColumnsLeftAlone())
        if (l.source == schema::DataSource::MovrelB)
            tables << l.table;
    tables.removeDuplicates();
    return tables;
}

bool PrintRights::mayPrintIn(const QString& refNo, const QString& ya, const QStringList& dataModules) const
{
    try {
        if (!gSecurity.SecListViewPayer(gUserId, QString(), refNo) ||
            !gSecurity.SecAll(gUserId, ya, refNo, moduleNo, QStringLiteral("Print")))
            return false;
        for (const QString& module : dataModules)
            if (module != moduleNo.trimmed() && !gSecurity.SecAll(gUserId, ya, refNo, module, QStringLiteral("Print")))
                return false;
        return true;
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
    r.taxpayerTables = TaxpayerRecordTables();
    // The modules of the printed tables are looked up once for the report, not once a record.
    auto modules = std::make_shared<std::optional<QStringList>>();
    r.allowed = [rights, modules](const QString& refNo, const QString& ya, const QStringList& tables) {
        if (!*modules) {
            try {
                *modules = moduleNumbers(DataModules(tables));
            } catch (const db::DbError&) {
                return false;
            }
        }
        return rights.mayPrintIn(refNo, ya, **modules);
    };
    return r;
}

QString ReportFile(const QString& name)
{
    return report::reportPath(name);
}

std::optional<msgbox::Box> ReportFileMissing(const QString& path)
{
    if (QFileInfo(path).isFile())
        return std::nullopt;
    return msgbox::Box{QStringLiteral("Report file %1 not found !").arg(QDir::toNativeSeparators(path)),
                       msgbox::vbExclamation, msgbox::kCaution};
}

}  // namespace reports
