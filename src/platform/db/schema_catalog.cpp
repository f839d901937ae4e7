#include "platform/db/schema_catalog.h"

#include "platform/db/db_internal.h"

#include "platform/db/record_version.h"
#include "platform/db/schema.h"
#include "platform/db/transaction_group.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace schema {

void registerAllSchemas(Registry& r)
{
    registerShellSchema(r);
    registerReferenceSchema(r);
    registerTaxpayerSchema(r);
    registerComputationSchema(r);
    registerIncomeSchema(r);
    registerCapitalAllowancesSchema(r);
    registerReportsSchema(r);
    registerFormExportSchema(r);
    registerPartnershipSchema(r);
    // The session's tables, then the administration's, as the catalogue has always listed them.
    registerSessionSchema(r);
    registerAdministrationSchema(r);
    db::registerUnitTables(r);
}

const Registry& registry()
{
    static const Registry r = [] {
        Registry reg;
        registerAllSchemas(reg);
        reg.checkRoles();
        return reg;
    }();
    return r;
}

std::vector<db::RecordRows> RecordRowsOf(DataSource source, const QString& table, const QVariant& key)
{
    const Table* t = registry().find(source, table);
    if (!t || t->key.size() != 1)
        throw std::logic_error(
            QStringLiteral("%1 is no table of records with a key of one column").arg(table).toStdString());
    std::vector<db::RecordRows> rows{{t->name, {{t->key.front(), key}}}};
    for (const Table::Detail& d : t->details)
        rows.push_back({d.table, {{d.column, key}}});
    return rows;
}

namespace {

// Every text column's width, by data source and by table alone (the widest of the data sources
// that have the table) for a connection opened on a connection text. The names are upper case, as
// the program writes them: a look-up takes no new text on the way of every write.
using ColumnKey = std::pair<QString, QString>;  // table, column
struct Widths {
    QHash<QString, QHash<ColumnKey, int>> bySource;  // "MOVREL_B" -> (table, column) -> width
    QHash<ColumnKey, int> byTable;
};

const Widths& widths()
{
    static const Widths w = [] {
        Widths out;
        for (DataSource ds : allDataSources()) {
            QHash<ColumnKey, int>& own = out.bySource[dsnName(ds)];
            for (const Table* t : registry().tables(ds)) {
                for (const Column& c : t->columns) {
                    const int width = c.width();
                    if (width <= 0)
                        continue;
                    const ColumnKey key{t->name.toUpper(), c.name.toUpper()};
                    own.insert(key, width);
                    int& widest = out.byTable[key];
                    widest = std::max(widest, width);
                }
            }
        }
        out.bySource.insert(QString::fromLatin1(kReportDsn), out.bySource.value(dsnName(DataSource::MovrelB)));
        return out;
    }();
    return w;
}

int widthOf(const QString& dataSource, const QString& table, const QString& column)
{
    const Widths& w = widths();
    const auto source = w.bySource.constFind(dataSource);
    const QHash<ColumnKey, int>& columns = source != w.bySource.constEnd() ? *source : w.byTable;
    const auto it = columns.constFind(ColumnKey{table, column});
    if (it != columns.constEnd())
        return *it;
    // A name written in other letters than the catalogue's.
    const ColumnKey upper{table.toUpper(), column.toUpper()};
    return upper.first == table && upper.second == column ? 0 : columns.value(upper, 0);
}

// Whole-row writes check their texts against the catalogue from the start of the program.
[[maybe_unused]] const bool kWidthsChecked = (db::setColumnWidths(widthOf), true);

// The catalogue's whole-number columns, by table and column in upper case, in every data source.
bool holdsWholeNumbers(const QString& table, const QString& column)
{
    static const QSet<ColumnKey> whole = [] {
        QSet<ColumnKey> out;
        for (DataSource ds : allDataSources())
            for (const Table* t : registry().tables(ds))
                for (const Column& c : t->columns)
                    if (c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 ||
                        c.type.compare(QLatin1String("SMALLINT"), Qt::CaseInsensitive) == 0)
                        out.insert(ColumnKey{t->name.toUpper(), c.name.toUpper()});
        return out;
    }();
    return whole.contains(ColumnKey{table.toUpper(), column.toUpper()});
}
[[maybe_unused]] const bool kWholeNumbersKnown = (db::detail::wholeNumberColumns() = holdsWholeNumbers, true);

}  // namespace

}  // namespace schema
