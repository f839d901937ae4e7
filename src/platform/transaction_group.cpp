#include "platform/transaction_group.h"

#include "platform/schema.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace db {

namespace {

const QString kJournal = QString::fromLatin1(kUnitJournalTable);
const QString kDone = QString::fromLatin1(kUnitDoneTable);

schema::Table unitTable(schema::DataSource source, const QString& name)
{
    schema::Table t;
    t.source = source;
    t.name = name;
    if (name == kJournal) {
        t.key = {QStringLiteral("UNIT_ID"), QStringLiteral("SEQ")};
        t.columns = {{QStringLiteral("UNIT_ID"), QStringLiteral("VARCHAR(80)")},
                     {QStringLiteral("SEQ"), QStringLiteral("INTEGER")},
                     // The other database: its data source, as its connection was opened.
                     {QStringLiteral("TARGET"), QStringLiteral("TEXT")},
                     {QStringLiteral("TARGET_NAME"), QStringLiteral("VARCHAR(50)")},
                     {QStringLiteral("STATEMENTS"), QStringLiteral("TEXT")}};
    } else {
        t.key = {QStringLiteral("UNIT_ID")};
        t.columns = {{QStringLiteral("UNIT_ID"), QStringLiteral("VARCHAR(80)")}};
    }
    return t;
}

bool hasTable(Connection& conn, const QString& table)
{
    switch (conn.dialect()) {
        case Dialect::SQLite:
            return conn
                       .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND UPPER(name) = ?"),
                               {table.toUpper()})
                       .toLongLong() > 0;
        case Dialect::PostgreSQL:
            return conn
                       .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                                              "current_schema() AND UPPER(table_name) = ?"),
                               {table.toUpper()})
                       .toLongLong() > 0;
        case Dialect::Other:
            break;
    }
    return conn.tableExists(table);
}

// A database made before units existed, or one whose structure no upgrade keeps (the suite's),
// gains the table when a unit first needs it.
void ensureTable(Connection& conn, const QString& table)
{
    if (!hasTable(conn, table))
        conn.execute(schema::createTableSql(unitTable(schema::DataSource::MovrelB, table)));
}

// The unit table that a statement creates, or an empty text.
QString unitTableMadeBy(const QString& sql)
{
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(UNIT_JOURNAL|UNIT_DONE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = create.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// The data source a journal names: as the connection was opened, without a password it may
// carry (the journal is no place for one).
QString targetOf(const Connection& conn)
{
    static const QRegularExpression secret(QStringLiteral("(^|;)\\s*(PWD|PASSWORD)\\s*=[^;]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString t = conn.dataSource();
    t.remove(secret);
    return t;
}

QString encode(const std::vector<Query>& statements)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << static_cast<qint32>(statements.size());
    for (const Query& q : statements)
        out << q.sql << q.params;
    return QString::fromLatin1(bytes.toBase64());
}

std::vector<Query> decode(const QString& text, const QString& name)
{
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 n = 0;
    in >> n;
    std::vector<Query> statements;
    for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        Query q;
        in >> q.sql >> q.params;
        statements.push_back(std::move(q));
    }
    if (n < 0 || in.status() != QDataStream::Ok || static_cast<qint32>(statements.size()) != n)
        throw DbError(QStringLiteral("The journal of the change for %1 cannot be read").arg(name));
    return statements;
}

QString newUnitId()
{
    static QAtomicInt seq;
    return sessionId() + QLatin1Char('-') + QString::number(seq.fetchAndAddRelaxed(1) + 1);
}

// Stores one database's part of a unit with its mark, in one transaction. Answers false, storing
// nothing, when the database has the part already, or when `stillPending` says the unit was
// completed meanwhile (by the program that made it: its marks are cleared after its journal).
bool storePart(Connection& conn, const QString& unit, const std::vector<Query>& statements,
               const std::function<bool()>& stillPending)
{
    const auto marked = [&] {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UNIT_ID = ?").arg(kDone), {unit}).toLongLong() > 0;
    };
    Transaction tx(conn);
    ensureTable(conn, kDone);
    if (marked())
        return false;
    try {
        // The mark first: on a server it waits for another program that is storing the same part
        // at this moment, and then finds it taken.
        conn.insertRow(kDone, {{QStringLiteral("UNIT_ID"), unit}});
    } catch (const DbError&) {
        tx.rollback();
        if (marked())
            return false;
        throw;
    }
    if (stillPending && !stillPending()) {
        tx.rollback();
        return false;
    }
    for (const Query& q : statements) {
        // The unit's own tables are made by the unit: a part that made one (an upgrade of the
        // structure) finds it made already.
        if (const QString made = unitTableMadeBy(q.sql); !made.isEmpty()) {
            ensureTable(conn, made);
            continue;
        }
        conn.execute(q.sql, q.params);
    }
    tx.commit();
    return true;
}

// The units that lead their connections now, innermost last (one thread).
std::vector<TransactionGroup*>& openUnits()
{
    static std::vector<TransactionGroup*> units;
    return units;
}

void clearMarks(const std::vector<Connection*>& connections, const QString& unit)
{
    for (Connection* c : connections) {
        try {
            c->execute(QStringLiteral("DELETE FROM %1 WHERE UNIT_ID = ?").arg(kDone), {unit});
        } catch (const DbError&) {
            // A mark without its journal stands for nothing.
        }
    }
}

}  // namespace

struct TransactionGroup::Member {
    Connection* conn;
    QString name;
    std::unique_ptr<Transaction> tx;
    bool nested;
    std::vector<Query> statements;  // what it ran, to be repeated from the journal
};

TransactionGroup::TransactionGroup() = default;

TransactionGroup::~TransactionGroup()
{
    if (outer_) {
        if (!innerCommitted_)
            outer_->doomed_ = true;
        return;
    }
    std::erase(openUnits(), this);
    stopRecording();
    // Each transaction still open rolls back as its guard goes.
}

void TransactionGroup::stopRecording()
{
    for (const auto& m : members_)
        m->conn->recordStatements(nullptr);
}

Connection& TransactionGroup::join(Connection& conn, const QString& name)
{
    if (outer_)
        return outer_->join(conn, name);
    if (joined(conn))
        return conn;
    if (members_.empty()) {
        for (TransactionGroup* open : openUnits())
            if (open->joined(conn)) {
                outer_ = open;
                return conn;
            }
        openUnits().push_back(this);
    }
    auto m = std::make_unique<Member>();
    m->conn = &conn;
    m->name = name;
    m->nested = conn.transactionDepth() > 0;
    m->tx = std::make_unique<Transaction>(conn);
    // The lead's own statements are committed with its journal; only the others are repeated.
    if (!members_.empty())
        conn.recordStatements(&m->statements);
    members_.push_back(std::move(m));
    return conn;
}

bool TransactionGroup::joined(const Connection& conn) const
{
    if (outer_)
        return outer_->joined(conn);
    for (const auto& m : members_)
        if (m->conn == &conn)
            return true;
    return false;
}

void TransactionGroup::commitAll()
{
    if (outer_) {
        innerCommitted_ = true;
        return;
    }
    // From here on no change joins this one: a unit begun after it is a unit of its own.
    std::erase(openUnits(), this);
    stopRecording();
    if (doomed_)
        throw DbError(QStringLiteral("The change was not stored because a part of it failed"));
    if (members_.size() < 2) {
        for (const auto& m : members_) {
            m->tx->commit();
            committed_ << m->name;
        }
        return;
    }
    for (const auto& m : members_)
        if (m->nested)
            throw DbError(QStringLiteral("A change of several databases cannot be part of a larger transaction"));

    Member& lead = *members_.front();
    const QString unit = newUnitId();
    std::vector<Connection*> others;
    int seq = 0;
    for (size_t i = 1; i < members_.size(); ++i) {
        Member& m = *members_[i];
        ensureTable(*m.conn, kDone);
        m.conn->insertRow(kDone, {{QStringLiteral("UNIT_ID"), unit}});
        others.push_back(m.conn);
        if (i == 1)
            ensureTable(*lead.conn, kJournal);
        lead.conn->insertRow(kJournal, {{QStringLiteral("UNIT_ID"), unit},
                                        {QStringLiteral("SEQ"), ++seq},
                                        {QStringLiteral("TARGET"), targetOf(*m.conn)},
                                        {QStringLiteral("TARGET_NAME"), m.name},
                                        {QStringLiteral("STATEMENTS"), encode(m.statements)}});
    }
    // Nothing is stored anywhere until this commit; everything is, or will be, after it.
    lead.tx->commit();
    committed_ << lead.name;

    QStringList behind;
    QString why;
    for (size_t i = 1; i < members_.size(); ++i) {
        Member& m = *members_[i];
        try {
            m.tx->commit();
        } catch (const DbError&) {
            // Its transaction is gone; the journal holds its part: once more, on its own.
            try {
                storePart(*m.conn, unit, m.statements, {});
            } catch (const DbError& e) {
                behind << m.name;
                why = e.description();
                continue;
            }
        }
        committed_ << m.name;
    }
    if (!behind.isEmpty())
        throw DbError(QStringLiteral("The change is stored in %1 but not yet in %2: it is completed the next time "
                                     "Movrel Ombri starts with %3 connected")
                          .arg(committed_.join(QStringLiteral(", ")), behind.join(QStringLiteral(", ")),
                               behind.size() == 1 ? QStringLiteral("that database") : QStringLiteral("those databases")),
                      {}, why);
    try {
        lead.conn->execute(QStringLiteral("DELETE FROM %1 WHERE UNIT_ID = ?").arg(kJournal), {unit});
    } catch (const DbError&) {
        return;  // the next start finds every part marked and clears the journal then
    }
    clearMarks(others, unit);
}

InterruptedUnits finishInterruptedUnits(const std::vector<Connection*>& connections)
{
    InterruptedUnits out;
    auto find = [&](const QString& target) -> Connection* {
        for (Connection* c : connections)
            if (c && c->isOpen() && targetOf(*c) == target)
                return c;
        return nullptr;
    };
    for (Connection* lead : connections) {
        if (!lead || !lead->isOpen())
            continue;
        struct Part {
            QString target;
            QString name;
            QString statements;
        };
        std::map<QString, std::vector<Part>> units;
        try {
            if (!hasTable(*lead, kJournal))
                continue;
            Recordset rs = lead->query(
                QStringLiteral("SELECT UNIT_ID, TARGET, TARGET_NAME, STATEMENTS FROM %1 ORDER BY UNIT_ID, SEQ").arg(kJournal));
            while (rs.next())
                units[rs.text(0)].push_back({rs.text(1), rs.text(2), rs.text(3)});
        } catch (const DbError& e) {
            out.pending << QStringLiteral("%1: %2").arg(lead->dataSource(), e.description());
            continue;
        }
        for (const auto& [unit, parts] : units) {
            const auto stillPending = [&, unitId = unit] {
                return lead
                           ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UNIT_ID = ?").arg(kJournal), {unitId})
                           .toLongLong() > 0;
            };
            bool complete = true;
            std::vector<Connection*> reached;
            for (const Part& p : parts) {
                Connection* target = find(p.target);
                if (!target) {
                    out.pending << QStringLiteral("%1: the database is not connected").arg(p.name);
                    complete = false;
                    continue;
                }
                try {
                    storePart(*target, unit, decode(p.statements, p.name), stillPending);
                    reached.push_back(target);
                } catch (const DbError& e) {
                    out.pending << QStringLiteral("%1: %2").arg(p.name, e.description());
                    complete = false;
                }
            }
            if (!complete)
                continue;
            try {
                lead->execute(QStringLiteral("DELETE FROM %1 WHERE UNIT_ID = ?").arg(kJournal), {unit});
            } catch (const DbError& e) {
                out.pending << QStringLiteral("%1: %2").arg(lead->dataSource(), e.description());
                continue;
            }
            clearMarks(reached, unit);
            ++out.finished;
        }
    }
    return out;
}

void registerUnitTables(schema::Registry& r)
{
    // Not in the e-filing database, which holds the exchange copies that the e-filing program
    // reads and which no change shares with another database.
    for (schema::DataSource ds : schema::allDataSources())
        if (ds != schema::DataSource::EFilingSystem)
            for (const QString& name : {kJournal, kDone})
                r.add(unitTable(ds, name));
}

}  // namespace db
