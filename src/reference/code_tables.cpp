#include "reference/code_tables.h"

#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/db/transaction_group.h"


namespace reference {

namespace {

QString identifier(const QString& name)
{
    if (!db::isIdentifier(name))
        throw db::DbError(QStringLiteral("Invalid table or column name \"%1\"").arg(name));
    return name;
}

// A number as the list shows it: 14 rather than 14.0, the integer key without a fraction.
QString cellText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

}  // namespace

QString beginsWith(const QString& column)
{
    return QStringLiteral("UPPER(%1) LIKE UPPER(?) %2").arg(identifier(column), QLatin1String(db::kLikeEscape));
}

QVariant beginsWithPattern(const QString& text)
{
    return db::likeBeginsWith(text);
}

QString sameText(const QString& column)
{
    return QStringLiteral("UPPER(%1) = UPPER(?)").arg(identifier(column));
}

QString sameTrimmedText(const QString& column)
{
    return QStringLiteral("UPPER(TRIM(%1)) = UPPER(?)").arg(identifier(column));
}

std::vector<QStringList> listRows(db::Connection& conn, const ListQuery& q)
{
    QStringList columns;
    for (const QString& c : q.columns)
        columns << identifier(c);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), identifier(q.table));
    db::Params params;
    const bool textSearch = !q.searchColumn.isEmpty() && !q.numberSearch;
    if (textSearch) {
        sql += QStringLiteral(" WHERE ") + beginsWith(q.searchColumn);
        params << beginsWithPattern(q.searchText);
    }
    if (!q.order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + q.order.join(QStringLiteral(", "));
    db::Recordset rs = conn.query(sql, params);

    int searched = -1;
    if (q.numberSearch && !q.searchColumn.isEmpty()) {
        searched = rs.columnIndex(q.searchColumn);
        if (searched < 0)
            throw db::DbError(QStringLiteral("The column %1 is not listed").arg(q.searchColumn));
    }
    std::vector<QStringList> rows;
    while (rs.next()) {
        QStringList row;
        for (int i = 0; i < rs.columnCount(); ++i)
            row << cellText(rs.value(i));
        if (searched >= 0 && !row[searched].startsWith(q.searchText, Qt::CaseInsensitive))
            continue;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool tableHasRows(db::Connection& conn, const QString& table)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(identifier(table))).toLongLong() > 0;
}

bool textRowExists(db::Connection& conn, const QString& table, const std::vector<std::pair<QString, QString>>& match)
{
    QStringList conditions;
    db::Params params;
    for (const auto& [column, value] : match) {
        conditions << sameText(column);
        params << value;
    }
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                            .arg(identifier(table), conditions.join(QStringLiteral(" AND ")));
    return conn.scalar(sql, params).toLongLong() > 0;
}

db::RecordRows CodeRecordRows(const QString& table, const std::vector<CodeKey>& key)
{
    db::RecordRows rows{table, {}};
    QStringList conditions;
    for (const CodeKey& k : key) {
        conditions << (k.number ? identifier(k.column) + QStringLiteral(" = ?") : sameTrimmedText(k.column));
        rows.params << (k.number ? k.value : QVariant(k.value.toString().trimmed()));
    }
    rows.condition = conditions.join(QStringLiteral(" AND "));
    return rows;
}

store::Refusal RecordNotFound()
{
    return {.message = QStringLiteral("Record not found !"), .style = msgbox::vbExclamation};
}

store::Answer SaveCodeRecord(db::Connection& conn, const std::function<std::vector<db::RecordRows>()>& record,
                             db::RecordVersion* version, const std::function<bool()>& store)
{
    return store::Answered([&] {
        // One unit, which a store that writes another database as well (an edited business code
        // reaches the partnership database's sources) joins.
        db::TransactionGroup unit;
        unit.join(conn, conn.dataSource());
        if (version)
            db::checkUnchanged(conn, record(), *version);
        if (!store())
            throw store::Refused(RecordNotFound());
        const db::RecordVersion saved = version ? db::RecordVersion::read(conn, record()) : db::RecordVersion();
        unit.commitAll();
        if (version)
            *version = saved;
    });
}

const std::vector<YearUse>& mainTablesUsingYear()
{
    // Every table of a taxpayer's rows that carries a year, as the catalogue declares them.
    static const std::vector<YearUse> tables = [] {
        std::vector<YearUse> out;
        for (const schema::Table* t : schema::registry().tables(schema::DataSource::MovrelB)) {
            const QString year = t->columnOf(schema::Role::Year);
            if (t->taxpayerRows != schema::TaxpayerRows::None && !year.isEmpty())
                out.push_back({t->name, year});
        }
        return out;
    }();
    return tables;
}

const YearUse& partnershipTableUsingYear()
{
    static const YearUse table{QStringLiteral("PARTNERSHIP_INCOME"), QStringLiteral("P_YA")};
    return table;
}

std::optional<QString> tableUsingYear(db::Connection& main, db::Connection& partnership, const QString& year)
{
    auto holds = [&](db::Connection& conn, const YearUse& use) {
        // Only whether a row exists matters: the first one found answers.
        return !conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?")
                                .arg(identifier(use.column), identifier(use.table)),
                            {year})
                    .isNull();
    };
    for (const YearUse& use : mainTablesUsingYear())
        if (holds(main, use))
            return use.table;
    if (holds(partnership, partnershipTableUsingYear()))
        return partnershipTableUsingYear().table;
    return std::nullopt;
}

}  // namespace reference
