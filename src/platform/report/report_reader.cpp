// The statements a report reads its records with, built from its layout with every value bound,
// and what is done with the rows they give: the rights applied, the taxpayers' heads read.

#include "platform/report/report_reader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace report::detail {

namespace {

// The data source of the report being built (reports are built one at a time, on the window
// thread).
schema::DataSource gReportSource = schema::DataSource::MovrelB;

const schema::Table& tableOf(const QString& name)
{
    const schema::Table* t = schema::registry().find(gReportSource, name);
    if (!t)
        throw ReportError(QStringLiteral("The report reads the table %1, which the database does not hold.").arg(name));
    return *t;
}

bool numericColumn(const QString& table, const QString& column)
{
    const schema::Table* t = schema::registry().find(gReportSource, table);
    const schema::Column* c = t ? t->column(column) : nullptr;
    if (!c)
        return false;
    const QString type = c->type.toUpper();
    return type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT") ||
           type.startsWith(QLatin1String("DOUBLE"));
}

bool hasSession(const QString& table)
{
    return tableOf(table).column(QStringLiteral("SESSION_ID")) != nullptr;
}

// The work tables among `tables` show this workstation's session's rows only.
void sessionConditions(const QStringList& tables, QStringList& where, db::Params& params)
{
    for (const QString& t : tables) {
        if (hasSession(t)) {
            where << QStringLiteral("%1.SESSION_ID = ?").arg(t);
            params << db::sessionId();
        }
    }
}

}  // namespace

SourceScope::SourceScope(schema::DataSource source)
{
    gReportSource = source;
}

SourceScope::~SourceScope()
{
    gReportSource = schema::DataSource::MovrelB;
}

QString fieldKey(const QString& table, const QString& column)
{
    return table + QLatin1Char('.') + column;
}

void SelectList::add(const QString& table, const QString& column)
{
    const QString k = fieldKey(table, column);
    if (index.contains(k))
        return;
    if (!tableOf(table).column(column))
        throw ReportError(QStringLiteral("The report reads {%1}, which the database does not hold.").arg(k));
    index.insert(k, static_cast<int>(keys.size()));
    keys << k;
}

Reader::Reader(const Definition& def, const Request& req, const std::map<QString, QString>& params)
    : def_(def), req_(req), params_(params)
{
    for (const QString& t : def.tables()) {
        tableOf(t);
        masterTables_ << t;
    }
}

Data Reader::prepare()
{
    Data d;
    collect(d);
    return d;
}

std::vector<Row> Reader::masterRows(Data& d)
{
    db::Params params;
    const QString sql = masterSql(params, d.master.sql());
    return rowsOf(conn().query(sql, params), d.master);
}

namespace {

// What tells the rows of a table apart, as the report's statement names it, and its type on the
// server; none where nothing does.
struct RowKey {
    QString key;
    QString type = QStringLiteral("text");
};

RowKey rowKeyOf(const schema::Table& table, const QString& from, bool server)
{
    RowKey k;
    if (table.key.size() == 1) {
        k.key = fieldKey(from, table.key.front());
        const QString type = table.column(table.key.front())->type.toUpper();
        if (type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT") || type == QLatin1String("BIGINT"))
            k.type = QStringLiteral("bigint");
    } else if (!table.identity.isEmpty()) {
        k.key = table.identity;
    } else if (!server) {
        // The embedded engine keeps a row's number through every change of the row.
        k.key = fieldKey(from, QStringLiteral("rowid"));
        k.type = QStringLiteral("bigint");
    }
    return k;
}

// The keys the rows hold, each once, in their order; `keyless` when a row holds none.
std::vector<QVariant> distinctKeys(const db::Recordset& keySet, bool& keyless)
{
    std::vector<QVariant> keys;
    keys.reserve(static_cast<size_t>(keySet.recordCount()));
    QSet<QString> seen;
    keyless = false;
    for (int r = 0; r < keySet.recordCount(); ++r) {
        const QVariant key = keySet.at(r, 0);
        if (key.isNull()) {
            keyless = true;
            continue;
        }
        const QString text = key.toString();
        if (!seen.contains(text)) {
            seen.insert(text);
            keys.push_back(key);
        }
    }
    return keys;
}

// Lays the rows read so far but the last group's, which may go on in the next batch and waits
// for it.
void layCompleteGroups(std::vector<Row>& pending, const std::function<QString(const Row&)>& groupOf,
                       const std::function<void(std::vector<Row>&&)>& lay)
{
    const QString open = groupOf(pending.back());
    size_t done = pending.size();
    while (done > 0 && groupOf(pending[done - 1]) == open)
        --done;
    if (done == 0)
        return;
    std::vector<Row> ready(std::make_move_iterator(pending.begin()),
                           std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(done)));
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(done));
    lay(std::move(ready));
}

}  // namespace

void Reader::masterRowsInGroups(Data& d, size_t batchKeys, const std::function<QString(const Row&)>& groupOf,
                                const std::function<void(std::vector<Row>&&)>& lay)
{
    const bool server = conn().dialect() == db::Dialect::PostgreSQL;
    const RowKey rowKey = rowKeyOf(tableOf(def_.from), def_.from, server);
    const auto layAll = [&] {
        std::vector<Row> rows = masterRows(d);
        if (!rows.empty())
            lay(std::move(rows));
    };
    // Nothing tells the rows apart: they are read at once.
    if (rowKey.key.isEmpty())
        return layAll();
    const bool numberKey = rowKey.type == QLatin1String("bigint");
    db::Params keyParams;
    const db::Recordset keySet = conn().query(masterSql(keyParams, rowKey.key), keyParams);
    bool keyless = false;
    const std::vector<QVariant> keys = distinctKeys(keySet, keyless);
    // A report of a few taxpayers reads its rows at once, as it always did (also a row whose
    // key is empty, which no list of keys finds).
    if (keys.size() <= batchKeys || keyless)
        return layAll();
    // The keys of a batch go as one value, an array the index of the key finds each in.
    const QString inBatch = server ? QStringLiteral("%1 = ANY(CAST(? AS %2[]))").arg(rowKey.key, rowKey.type)
                                   : QStringLiteral("%1 IN (SELECT value FROM json_each(?))").arg(rowKey.key);
    std::vector<Row> pending;
    for (size_t first = 0; first < keys.size(); first += batchKeys) {
        const size_t end = std::min(keys.size(), first + batchKeys);
        db::Params params;
        const QString sql = masterSql(params, d.master.sql(), inBatch);
        params << keyList(keys, first, end, server, numberKey);
        for (Row& r : rowsOf(conn().query(sql, params), d.master))
            pending.push_back(std::move(r));
        if (end == keys.size())
            break;
        if (pending.empty())
            continue;
        if (!groupOf) {
            lay(std::move(pending));
            pending.clear();
            continue;
        }
        layCompleteGroups(pending, groupOf, lay);
    }
    if (!pending.empty())
        lay(std::move(pending));
}

std::vector<Row> Reader::listRows(const Item& item, const SelectList& cols, const SelectList& master, const Row& parent)
{
    const ListSpec& l = item.list;
    db::Params params;
    QSet<QString> tables{l.table};
    for (const Join& j : l.joins)
        tables.insert(j.table);
    formula::SqlScope scope = sqlScope(l.table, tables);
    scope.outerValue = [&](const QString& table, const QString& column) -> QVariant {
        const int i = master.index.value(fieldKey(table, column), -1);
        return i < 0 ? QVariant() : parent[static_cast<size_t>(i)];
    };
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.sql(), l.table);
    for (const Join& j : l.joins)
        sql += QStringLiteral(" LEFT JOIN %1 ON %2").arg(j.table, formula::toSql(j.on, scope, params));
    QStringList where;
    if (l.link)
        where << formula::toSql(l.link, scope, params);
    if (l.where)
        where << formula::toSql(l.where, scope, params);
    QStringList listTables{l.table};
    for (const Join& j : l.joins)
        listTables << j.table;
    sessionConditions(listTables, where, params);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList order;
    for (const OrderKey& k : l.order)
        order << fieldKey(resolved(*k.field, l.table), k.field->column) +
                     (k.descending ? QStringLiteral(" DESC") : QString());
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return rowsOf(conn().query(sql, params), cols);
}

db::Connection& Reader::conn() const
{
    return *req_.connection;
}

QString Reader::keyList(const std::vector<QVariant>& keys, size_t first, size_t end, bool server, bool numbers)
{
    if (server) {
        QStringList some;
        for (size_t k = first; k < end; ++k) {
            QString v = keys[k].toString();
            if (!numbers)
                v = QLatin1Char('"') +
                    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                        .replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                    QLatin1Char('"');
            some << v;
        }
        return QLatin1Char('{') + some.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    QJsonArray some;
    for (size_t k = first; k < end; ++k)
        some.append(numbers ? QJsonValue(keys[k].toLongLong()) : QJsonValue(keys[k].toString()));
    return QString::fromUtf8(QJsonDocument(some).toJson(QJsonDocument::Compact));
}

QString Reader::resolved(const formula::Node& n, const QString& defaultTable)
{
    return n.table.isEmpty() ? defaultTable : n.table;
}

formula::SqlScope Reader::sqlScope(const QString& defaultTable, const QSet<QString>& tables) const
{
    formula::SqlScope s;
    s.defaultTable = defaultTable;
    s.fieldSql = [tables](const QString& table, const QString& column) {
        if (!tables.contains(table))
            return QString();
        if (!tableOf(table).column(column))
            throw ReportError(QStringLiteral("The report reads {%1}, which the database does not hold.")
                                  .arg(fieldKey(table, column)));
        return fieldKey(table, column);
    };
    s.numeric = numericColumn;
    s.parameter = [this](const QString& name) { return parameter(name); };
    return s;
}

QString Reader::parameter(const QString& name) const
{
    const auto it = params_.find(name);
    return it == params_.end() ? QString() : it->second;
}

void Reader::addFields(const formula::NodePtr& node, const QString& scopeTable, SelectList& master, SelectList* list,
                       const QSet<QString>& listTables)
{
    std::vector<const formula::Node*> fields;
    formula::collectFields(node, fields);
    for (const formula::Node* f : fields) {
        const QString table = resolved(*f, scopeTable);
        if (list && listTables.contains(table)) {
            list->add(table, f->column);
            continue;
        }
        if (!masterTables_.contains(table))
            throw ReportError(QStringLiteral("The report %1 shows {%2}, but does not read the table %3.")
                                  .arg(def_.name, fieldKey(table, f->column), table));
        master.add(table, f->column);
    }
}

void Reader::collect(Data& d)
{
    SelectList& m = d.master;
    const QString from = def_.from;
    addFields(def_.refField, from, m, nullptr, {});
    for (const formula::NodePtr& f : def_.sumBy)
        addFields(f, from, m, nullptr, {});
    addFields(def_.yearField, from, m, nullptr, {});
    for (const GroupSpec& g : def_.groups)
        addFields(g.value, from, m, nullptr, {});
    for (const Column& c : def_.columns)
        addFields(c.value, from, m, nullptr, {});
    d.listColumns.resize(def_.items.size());
    for (size_t i = 0; i < def_.items.size(); ++i) {
        const Item& it = def_.items[i];
        addFields(it.condition, from, m, nullptr, {});
        if (it.kind != Item::List) {
            addFields(it.value, from, m, nullptr, {});
            addFields(it.labelValue, from, m, nullptr, {});
            addFields(it.inner, from, m, nullptr, {});
            continue;
        }
        const ListSpec& l = it.list;
        QSet<QString> lt{l.table};
        tableOf(l.table);
        for (const Join& j : l.joins) {
            tableOf(j.table);
            lt.insert(j.table);
        }
        SelectList& lc = d.listColumns[i];
        for (const Join& j : l.joins)
            addFields(j.on, l.table, m, &lc, lt);
        addFields(l.link, l.table, m, &lc, lt);
        addFields(l.where, l.table, m, &lc, lt);
        for (const OrderKey& k : l.order)
            addFields(k.field, l.table, m, &lc, lt);
        for (const Column& c : l.columns) {
            addFields(c.value, l.table, m, &lc, lt);
            // What a column shares out is a figure of the record the list belongs to.
            addFields(c.within, from, m, nullptr, {});
        }
    }
}

std::vector<Row> Reader::rowsOf(const db::Recordset& rs, const SelectList& cols) const
{
    std::vector<Row> out;
    out.reserve(static_cast<size_t>(rs.recordCount()));
    const int n = static_cast<int>(cols.keys.size());
    for (int r = 0; r < rs.recordCount(); ++r) {
        Row row(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c)
            row[static_cast<size_t>(c)] = rs.at(r, c);
        out.push_back(std::move(row));
    }
    return out;
}

QString Reader::masterSql(db::Params& params, const QString& select, const QString& condition)
{
    const QSet<QString> tables(masterTables_.begin(), masterTables_.end());
    const formula::SqlScope scope = sqlScope(def_.from, tables);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select, def_.from);
    for (const Join& j : def_.joins)
        sql += QStringLiteral(" LEFT JOIN %1 ON %2").arg(j.table, formula::toSql(j.on, scope, params));
    QStringList where;
    const formula::NodePtr selection = formula::parse(req_.selection);
    if (selection)
        where << formula::toSql(selection, scope, params);
    if (def_.where)
        where << formula::toSql(def_.where, scope, params);
    sessionConditions(masterTables_, where, params);
    if (!condition.isEmpty())
        where << condition;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList order;
    const auto addOrder = [&](const formula::NodePtr& f, bool desc) {
        if (!f || f->kind != formula::Node::Field)
            return;
        const QString k = fieldKey(resolved(*f, def_.from), f->column) + (desc ? QStringLiteral(" DESC") : QString());
        if (!order.contains(k))
            order << k;
    };
    if (def_.head) {
        addOrder(def_.refField, false);
        addOrder(def_.yearField, false);
    }
    for (const GroupSpec& g : def_.groups)
        addOrder(g.value, false);
    for (const OrderKey& k : def_.order)
        addOrder(k.field, k.descending);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

formula::EvalScope rowScope(const Definition& def, const SelectList& master, const Row& row,
                            const std::map<QString, QString>& params)
{
    formula::EvalScope s;
    s.defaultTable = def.from;
    s.field = [&master, &row](const QString& table, const QString& column) -> QVariant {
        const int i = master.index.value(fieldKey(table, column), -1);
        return i < 0 ? QVariant() : row[static_cast<size_t>(i)];
    };
    s.parameter = [&params](const QString& name) {
        const auto it = params.find(name);
        return it == params.end() ? QString() : it->second;
    };
    return s;
}

void applyRights(const Definition& def, const Request& req, const std::map<QString, QString>& params, Data& d,
                 QSet<QString>& refused)
{
    if (!req.allowed || !def.refField)
        return;
    const QStringList printed = def.printedTables();
    QHash<QString, bool> decided;
    std::vector<Row> kept;
    for (Row& r : d.rows) {
        const formula::EvalScope s = rowScope(def, d.master, r, params);
        const QString ref = formula::evaluate(def.refField, s).text.trimmed();
        const QString ya = def.yearField ? formula::evaluate(def.yearField, s).text.trimmed() : QString();
        const QString key = ref + QChar(0x1f) + ya;
        auto it = decided.find(key);
        if (it == decided.end())
            it = decided.insert(key, req.allowed(ref, ya, printed));
        if (*it)
            kept.push_back(std::move(r));
        else
            refused.insert(ref);
    }
    d.rows = std::move(kept);
    d.leftOutTaxpayers = static_cast<int>(refused.size());
}

QHash<QString, Head> readProfiles(db::Connection& conn, const QStringList& refs)
{
    QHash<QString, Head> out;
    constexpr qsizetype kPerStatement = 200;
    for (qsizetype first = 0; first < refs.size(); first += kPerStatement) {
        const QStringList some = refs.mid(first, kPerStatement);
        QString marks = QStringLiteral("?");
        for (qsizetype i = 1; i < some.size(); ++i)
            marks += QStringLiteral(", ?");
        const db::Recordset rs = conn.query(
            QStringLiteral(
                "SELECT COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || COALESCE(TP_REF_NO3, ''), "
                "TP_REF_NO_PREFIX, TP_NAME, TP_FILE_NO FROM TAXP_PROFILE "
                "WHERE COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || COALESCE(TP_REF_NO3, '') IN (%1)")
                .arg(marks),
            db::Params(some.begin(), some.end()));
        for (int r = 0; r < rs.recordCount(); ++r) {
            Head h;
            h.ref = rs.at(r, 0).toString().trimmed();
            h.prefix = rs.at(r, 1).toString().trimmed();
            h.name = rs.at(r, 2).toString().trimmed();
            h.fileNo = rs.at(r, 3).toString().trimmed();
            if (!out.contains(h.ref))
                out.insert(h.ref, h);
        }
    }
    return out;
}

QString defaultFirm(db::Connection& conn)
{
    const QVariant v =
        conn.scalar(QStringLiteral("SELECT TA_CO_NAME FROM TAXA_PROFILE WHERE TA_DEFAULT = ? ORDER BY TA_KEY"),
                    {QStringLiteral("1")});
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace report::detail
