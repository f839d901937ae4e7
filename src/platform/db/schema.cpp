#include "platform/db/schema.h"
#include "platform/db/server_session.h"

#include "platform/text_chars.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace schema {

namespace {

// Each database of the system: its data source's name, and how the program names it to the user.
struct Database {
    DataSource source;
    const char* dsn;
    const char* title;
    const char* named;
};

constexpr Database kDatabases[] = {
    {DataSource::MovrelB, "MOVREL_B", "Main database", "the main database"},
    {DataSource::MovrelCaB, "MOVREL_CA_B", "Capital allowances", "the capital-allowance database"},
    {DataSource::MovrelP, "MOVREL_P", "Partnerships", "the partnership database"},
    {DataSource::MovrelCaP, "MOVREL_CA_P", "Partnership capital allowances",
     "the partnership capital-allowance database"},
    {DataSource::Quendaris, "QUENDARIS", "Rights", "the rights database"},
    {DataSource::EFilingSystem, "EFILLINGSYSTEM", "e-Filing", "the e-filing database"},
};

const Database* databaseOf(DataSource ds)
{
    for (const Database& d : kDatabases)
        if (d.source == ds)
            return &d;
    return nullptr;
}

const Database& captionOf(DataSource ds)
{
    const Database* d = databaseOf(ds);
    return d ? *d : kDatabases[0];
}

}  // namespace

QString dsnName(DataSource ds)
{
    const Database* d = databaseOf(ds);
    return d ? QString::fromLatin1(d->dsn) : QString();
}

QString fileName(DataSource ds)
{
    return dsnName(ds) + QStringLiteral(".sqlite");
}

const std::vector<DataSource>& allDataSources()
{
    static const std::vector<DataSource> all = [] {
        std::vector<DataSource> sources;
        for (const Database& d : kDatabases)
            sources.push_back(d.source);
        return sources;
    }();
    return all;
}

QString databaseTitle(DataSource ds)
{
    return QLatin1String(captionOf(ds).title);
}

QString databaseNamed(DataSource ds)
{
    return QLatin1String(captionOf(ds).named);
}

QString databaseNamed(const QString& dsn)
{
    for (const Database& d : kDatabases)
        if (dsn == QLatin1String(d.dsn))
            return QLatin1String(d.named);
    return dsn;
}

int Column::width() const
{
    static const QRegularExpression re(QStringLiteral("^VARCHAR\\((\\d+)\\)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(type.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

const Column* Table::column(const QString& n) const
{
    for (const Column& c : columns)
        if (text::sameButCase(c.name, n))
            return &c;
    return nullptr;
}

QString Table::columnOf(Role role) const
{
    for (const Column& c : columns)
        if (c.role == role)
            return c.name;
    return {};
}

namespace {
bool validType(const QString& type)
{
    static const QRegularExpression re(
        QStringLiteral("^(INTEGER|SMALLINT|BIGINT|DOUBLE PRECISION|TEXT|DATE|TIMESTAMP|VARCHAR\\(\\d+\\))$"));
    return re.match(type).hasMatch();
}

// A literal that both databases read alike; expressions and keywords are not accepted.
bool validDefault(const QString& literal)
{
    static const QRegularExpression re(QStringLiteral("^(-?[0-9]+(\\.[0-9]+)?|'[^']*')$"));
    return literal.isEmpty() || re.match(literal).hasMatch();
}
}  // namespace

void Registry::table(DataSource source, int owner, const QString& name, const QString& key,
                     std::initializer_list<Column> columns)
{
    Table t;
    t.source = source;
    t.owner = owner;
    t.name = name;
    for (const QString& k : key.split(QLatin1Char(','), Qt::SkipEmptyParts))
        t.key << k.trimmed();
    t.columns.assign(columns.begin(), columns.end());
    add(std::move(t));
}

void Registry::add(Table t)
{
    // A table is a programming fact, not user data: a wrong definition is a bug to stop on.
    auto fail = [&](const QString& why) {
        throw std::logic_error(QStringLiteral("table %1 in %2: %3").arg(t.name, dsnName(t.source), why).toStdString());
    };
    if (!db::isIdentifier(t.name))
        fail(QStringLiteral("bad name"));
    if (find(t.source, t.name))
        fail(QStringLiteral("registered twice"));
    if (t.columns.empty())
        fail(QStringLiteral("no columns"));
    QStringList seen;
    for (const Column& c : t.columns) {
        if (!db::isIdentifier(c.name))
            fail(QStringLiteral("bad column name %1").arg(c.name));
        if (!validType(c.type))
            fail(QStringLiteral("column %1 has the unportable type %2").arg(c.name, c.type));
        if (!validDefault(c.defaultValue))
            fail(QStringLiteral("column %1 has the unportable default %2").arg(c.name, c.defaultValue));
        if (seen.contains(c.name.toUpper()))
            fail(QStringLiteral("column %1 twice").arg(c.name));
        seen << c.name.toUpper();
    }
    for (const QString& k : t.key)
        if (!t.column(k))
            fail(QStringLiteral("key column %1 is not a column").arg(k));
    for (const ForeignKey& fk : t.foreignKeys) {
        const Table* parent = find(t.source, fk.parent);
        if (!t.column(fk.column) || !parent || parent->key != QStringList{fk.parentColumn} ||
            !db::isIdentifier(fk.name))
            fail(QStringLiteral("the link of %1 to %2 names no column and registered key").arg(fk.column, fk.parent));
    }
    tables_.push_back(std::move(t));
}

namespace {

std::vector<Table::Detail> detailsUnder(const QString& detailColumn, std::initializer_list<const char*> detailTables)
{
    std::vector<Table::Detail> details;
    for (const char* d : detailTables)
        details.push_back({QString::fromLatin1(d), detailColumn});
    return details;
}

void giveRole(Table& t, Role role, const char* name)
{
    auto column = std::find_if(t.columns.begin(), t.columns.end(), [&](const Column& c) {
        return c.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
    if (column == t.columns.end())
        throw std::logic_error(QStringLiteral("rows of %1 in %2: no column %3")
                                   .arg(t.name, dsnName(t.source), QLatin1String(name))
                                   .toStdString());
    column->role = role;
}

}  // namespace

Table& Registry::rowsOf(DataSource source, const QString& table)
{
    auto it = std::find_if(tables_.begin(), tables_.end(), [&](const Table& t) {
        return t.source == source && t.name.compare(table, Qt::CaseInsensitive) == 0;
    });
    if (it == tables_.end())
        throw std::logic_error(
            QStringLiteral("rows of %1 in %2: no such table").arg(table, dsnName(source)).toStdString());
    return *it;
}

void Registry::taxpayerRows(DataSource source, const QString& table, TaxpayerRows rows, Roles roles,
                            std::vector<Table::Detail> details)
{
    Table& t = rowsOf(source, table);
    for (const auto& [role, name] : roles)
        giveRole(t, role, name);
    t.taxpayerRows = rows;
    t.details = std::move(details);
}

void Registry::taxpayerRows(DataSource source, const QString& table, TaxpayerRows rows, Roles roles,
                            const QString& detailColumn, std::initializer_list<const char*> detailTables)
{
    taxpayerRows(source, table, rows, roles, detailsUnder(detailColumn, detailTables));
}

void Registry::taxpayerRows(DataSource source, const RecordColumns& columns, TaxpayerRows rows,
                            std::vector<Table::Detail> details)
{
    Table& t = rowsOf(source, QLatin1String(columns.table));
    if (t.key.size() != 1 || t.key.front().compare(QLatin1String(columns.key), Qt::CaseInsensitive) != 0)
        throw std::logic_error(QStringLiteral("rows of %1 in %2: %3 is not its key")
                                   .arg(t.name, dsnName(source), QLatin1String(columns.key))
                                   .toStdString());
    for (const auto& [role, name] :
         {std::pair{Role::Year, columns.year}, std::pair{Role::RefNo, columns.refNo},
          std::pair{Role::Prefix, columns.prefix}, std::pair{Role::FileNo, columns.fileNo},
          std::pair{Role::Name, columns.name}, std::pair{Role::IdentityCard, columns.identityCard}})
        if (name)
            giveRole(t, role, name);
    t.taxpayerRows = rows;
    t.details = std::move(details);
}

void Registry::taxpayerRows(DataSource source, const RecordColumns& columns, TaxpayerRows rows,
                            const QString& detailColumn, std::initializer_list<const char*> detailTables)
{
    taxpayerRows(source, columns, rows, detailsUnder(detailColumn, detailTables));
}

void Registry::checkRoles() const
{
    for (const Table& t : tables_) {
        auto fail = [&](const QString& why) {
            throw std::logic_error(
                QStringLiteral("table %1 in %2: %3").arg(t.name, dsnName(t.source), why).toStdString());
        };
        const bool numbered = !t.columnOf(Role::RefNo).isEmpty() || !t.columnOf(Role::RefNoPart).isEmpty();
        if ((t.taxpayerRows == TaxpayerRows::None) == numbered)
            fail(numbered ? QStringLiteral("a reference number of no taxpayer's rows")
                          : QStringLiteral("a taxpayer's rows without his reference number"));
        if (!t.details.empty() && t.key.size() != 1)
            fail(QStringLiteral("detail tables of a header without a key of one column"));
        for (const Table::Detail& d : t.details) {
            const Table* detail = find(t.source, d.table);
            if (!detail || !detail->column(d.column))
                fail(QStringLiteral("detail %1.%2 is no table and column").arg(d.table, d.column));
        }
    }
}

void Registry::seed(DataSource source, int order, const QString& name, std::function<void(db::Connection&)> insert)
{
    seeds_.push_back({source, order, name, std::move(insert)});
}

void Registry::index(DataSource source, const QString& table, const QStringList& columns)
{
    expressionIndex(source, table, {}, columns);
}

namespace {

// The number the next IX_ index of a table takes: one after those registered for the table so far
// (the list indexes made among them, as the names of the stored ones were numbered) and the retired ones.
int nextIndexNumber(const std::vector<Index>& made, const std::vector<Index>& retired, DataSource source,
                    const QString& table)
{
    int n = 1;
    for (const Index& i : made)
        if (i.source == source && i.table == table)
            ++n;
    for (const Index& i : retired)
        if (i.source == source && i.table == table && i.name.startsWith(QLatin1String("IX_")))
            ++n;
    return n;
}

}  // namespace

void Registry::expressionIndex(DataSource source, const QString& table, const QStringList& expressions,
                               const QStringList& columns)
{
    const int n = nextIndexNumber(indexes_, noLongerMade_, source, table);
    indexes_.push_back({source, table, columns, QStringLiteral("IX_%1_%2").arg(table).arg(n), expressions});
}

void Registry::retiredIndex(DataSource source, const QString& table, const QStringList& columns)
{
    const int n = nextIndexNumber(indexes_, noLongerMade_, source, table);
    noLongerMade_.push_back({source, table, columns, QStringLiteral("IX_%1_%2").arg(table).arg(n), {}});
}

void Registry::termIndex(DataSource source, const QString& table, const std::vector<db::ListTerm>& terms)
{
    QStringList columns;
    for (const db::ListTerm& t : terms)
        if (db::isIdentifier(t.column) && !columns.contains(t.column))
            columns << t.column;
    expressionIndex(source, table, {}, columns);
    indexes_.back().listTerms = terms;
}

void Registry::identify(DataSource source, const QString& table, const QString& expression)
{
    const auto t = std::find_if(tables_.begin(), tables_.end(), [&](const Table& x) {
        return x.source == source && x.name.compare(table, Qt::CaseInsensitive) == 0;
    });
    const bool indexed = std::any_of(indexes_.begin(), indexes_.end(), [&](const Index& i) {
        return i.source == source && i.table.compare(table, Qt::CaseInsensitive) == 0 &&
               i.expressions.contains(expression);
    });
    if (t == tables_.end() || !t->key.isEmpty() || !indexed)
        throw std::logic_error(QStringLiteral("identity of %1: no such table without a key and an index on %2")
                                   .arg(table, expression)
                                   .toStdString());
    t->identity = expression;
}

void Registry::numberRows(DataSource source, const QString& table, const QString& column)
{
    const auto t = std::find_if(tables_.begin(), tables_.end(), [&](const Table& x) {
        return x.source == source && x.name.compare(table, Qt::CaseInsensitive) == 0;
    });
    if (t == tables_.end() || !t->key.isEmpty() || !t->identity.isEmpty() || !db::isIdentifier(column) ||
        t->column(column))
        throw std::logic_error(
            QStringLiteral("numbered key %1 of %2: no such table without a key, or the column exists").arg(column, table)
                .toStdString());
    Column key{column, QStringLiteral("INTEGER")};
    key.numbered = true;
    t->columns.push_back(key);
    t->key = {column};
}

db::ListTerm Registry::listTerm(DataSource source, const QString& table, const QString& column) const
{
    const Table* t = find(source, table);
    const Column* c = t ? t->column(column) : nullptr;
    if (!c)
        throw std::logic_error(QStringLiteral("list order: no column %1 in %2").arg(column, table).toStdString());
    if (t->key.size() == 1 && t->key.front().compare(column, Qt::CaseInsensitive) == 0)
        return {column, db::ListTerm::Plain};
    const QString type = c->type.toUpper();
    if (type.startsWith(QLatin1String("INTEGER")) || type.startsWith(QLatin1String("SMALLINT")) ||
        type.startsWith(QLatin1String("DOUBLE")) || type.startsWith(QLatin1String("BIGINT")))
        return {column, db::ListTerm::Number};
    return {column, db::ListTerm::Text};
}

void Registry::listIndexes(DataSource source, const db::ListShape& list)
{
    const Table* table = find(source, list.table);
    for (const std::vector<db::ListTerm>& terms : list.orders()) {
        int n = 1;
        bool known = false;
        for (const std::vector<Index>* among : {&indexes_, &noLongerMade_})
            for (const Index& i : *among) {
                if (i.source != source || i.table != list.table || !i.name.startsWith(QLatin1String("LX_")))
                    continue;
                ++n;
                known = known || i.listTerms == terms;
            }
        if (known)
            continue;
        // An order by the table's own key alone is its primary key's: an index of it would only
        // be written again at every insert. Its name stays taken, so that the others keep theirs.
        const bool byKeyAlone = table && table->key.size() == 1 && terms.size() == 1 &&
                                terms.front().kind == db::ListTerm::Plain &&
                                terms.front().column.compare(table->key.front(), Qt::CaseInsensitive) == 0;
        // The columns a term reads, where it is a column (an expression's are its own).
        QStringList columns;
        for (const db::ListTerm& t : terms)
            if (db::isIdentifier(t.column) && !columns.contains(t.column))
                columns << t.column;
        Index index{source, list.table, columns, QStringLiteral("LX_%1_%2").arg(list.table).arg(n)};
        index.listTerms = terms;
        (byKeyAlone ? noLongerMade_ : indexes_).push_back(std::move(index));
    }
}

std::vector<QString> Registry::indexesNoLongerMade(DataSource source, const QString& table) const
{
    std::vector<QString> names;
    for (const Index& i : noLongerMade_)
        if (i.source == source && i.table.compare(table, Qt::CaseInsensitive) == 0)
            names.push_back(i.name);
    return names;
}

namespace {

// The declarations of `source` among `all`, in their order.
template <typename Declared>
std::vector<const Declared*> ofSource(const std::vector<Declared>& all, DataSource source)
{
    std::vector<const Declared*> out;
    for (const Declared& d : all)
        if (d.source == source)
            out.push_back(&d);
    return out;
}

}  // namespace

std::vector<const Index*> Registry::indexes(DataSource source) const
{
    const std::vector<const Index*> out = ofSource(indexes_, source);
    for (const Index* index : out) {
        const Index& i = *index;
        const Table* t = find(source, i.table);
        if (!t)
            throw std::logic_error(QStringLiteral("index %1: no table %2").arg(i.name, i.table).toStdString());
        for (const QString& c : i.columns)
            if (!t->column(c))
                throw std::logic_error(QStringLiteral("index %1: no column %2").arg(i.name, c).toStdString());
    }
    return out;
}

std::vector<const Table*> Registry::tables(DataSource source) const
{
    return ofSource(tables_, source);
}

const Table* Registry::find(DataSource source, const QString& name) const
{
    for (const Table& t : tables_)
        if (t.source == source && text::sameButCase(t.name, name))
            return &t;
    return nullptr;
}

std::vector<const Seed*> Registry::seeds(DataSource source) const
{
    std::vector<const Seed*> out = ofSource(seeds_, source);
    std::stable_sort(out.begin(), out.end(), [](const Seed* a, const Seed* b) { return a->order < b->order; });
    return out;
}

int columnWidth(DataSource source, const QString& table, const QString& column)
{
    const Table* t = registry().find(source, table);
    const Column* c = t ? t->column(column) : nullptr;
    return c ? c->width() : 0;
}

void requireFits(DataSource source, const QString& table, const QString& column, const QString& value,
                 const QString& field)
{
    const int width = columnWidth(source, table, column);
    if (width > 0 && value.size() > width)
        throw ValueTooLong(table, column, field, width, value);
}

void requireRowFits(DataSource source, const QString& table, const db::Row& row,
                    const std::function<QString(const QString& column)>& fieldOf)
{
    for (const auto& [column, value] : row) {
        if (value.isNull() || value.typeId() != QMetaType::QString)
            continue;
        requireFits(source, table, column, value.toString(), fieldOf ? fieldOf(column) : QString());
    }
}

QString ForeignKey::description() const
{
    return QStringLiteral("%1>%2(%3) CASCADE").arg(column, parent, parentColumn).toUpper();
}

QString createTableSql(const Table& table, db::Dialect dialect)
{
    QStringList parts;
    for (const Column& c : table.columns) {
        QString def = c.name + QLatin1Char(' ') + c.type;
        if (!c.defaultValue.isEmpty())
            def += QStringLiteral(" DEFAULT ") + c.defaultValue;
        // The embedded engine numbers a key that is one INTEGER column by itself; a server is told.
        if (c.numbered && dialect == db::Dialect::PostgreSQL)
            def += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
        if (table.key.contains(c.name))
            def += QStringLiteral(" NOT NULL");
        parts << def;
    }
    if (!table.key.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(table.key.join(QStringLiteral(", ")));
    for (const ForeignKey& fk : table.foreignKeys)
        parts << QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4) ON DELETE CASCADE")
                     .arg(fk.name, fk.column, fk.parent, fk.parentColumn);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, parts.join(QStringLiteral(", ")));
}

void numberAfterRows(db::Connection& conn, const Table& table)
{
    const Column* k = table.key.size() == 1 ? table.column(table.key.front()) : nullptr;
    if (!k || !k->numbered || conn.dialect() != db::Dialect::PostgreSQL)
        return;
    conn.execute(QStringLiteral("SELECT pg_catalog.setval(pg_catalog.pg_get_serial_sequence(?, ?), COALESCE(pg_catalog.max(%1), 0) + 1, false) FROM %2")
                     .arg(k->name, table.name),
                 {table.name.toLower(), k->name.toLower()});
}

QString createIndexSql(const Index& index, db::Dialect dialect)
{
    QStringList terms;
    if (!index.listTerms.empty()) {
        for (const db::ListTerm& t : index.listTerms) {
            const QString sql = db::listTermSql(dialect, t);
            terms << (db::isIdentifier(sql) ? sql : QLatin1Char('(') + sql + QLatin1Char(')'));
        }
    } else if (index.expressions.isEmpty()) {
        terms = index.columns;
    }
    // Both engines take an expression in parentheses of its own where a column may stand.
    for (const QString& e : index.expressions)
        terms << (db::isIdentifier(e) ? e : QLatin1Char('(') + e + QLatin1Char(')'));
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.name, index.table, terms.join(QStringLiteral(", ")));
}

void createDatabase(db::Connection& conn, DataSource source)
{
    const Registry& reg = registry();
    db::Transaction tx(conn);
    db::createOfficeSchema(conn);
    for (const Table* t : reg.tables(source))
        conn.execute(createTableSql(*t, conn.dialect()));
    for (const Index* i : reg.indexes(source))
        conn.execute(createIndexSql(*i, conn.dialect()));
    for (const Seed* s : reg.seeds(source)) {
        try {
            s->insert(conn);
        } catch (const db::DbError& e) {
            throw db::DbError(QStringLiteral("Shipped rows \"%1\": %2").arg(s->name, e.message()), e.statement(),
                              e.driverText());
        }
    }
    tx.commit();
}

}  // namespace schema
