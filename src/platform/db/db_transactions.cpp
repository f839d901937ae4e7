// Units of work: the transaction scopes of a connection (only the outermost begins and commits;
// an inner one that rolls back dooms it), the savepoints that undo a part alone, and the names a
// transaction holds so that saves of the same figures run one at a time.

#include "platform/db/db.h"
#include "platform/db/group_writer.h"
#include "platform/db/db_internal.h"
#include "platform/files.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <exception>
#include <vector>

namespace db {

// After some failures (a full disk, an I/O error, no memory) the embedded engine rolls the whole
// transaction back by itself; the statements that followed would then run, and commit, each on
// its own. BEGIN tells: the engine refuses it within a transaction.
bool Connection::engineEndedTransaction()
{
    // The file reached through the engine's own library says so itself.
    if (embedded())
        return sqlite3_get_autocommit(cache_->file.db) != 0;
    QSqlQuery probe(database());
    if (!probe.exec(QStringLiteral("BEGIN")))
        return !detail::driverText(probe.lastError())
                    .contains(QLatin1String("within a transaction"), Qt::CaseInsensitive);
    probe.exec(QStringLiteral("ROLLBACK"));
    return true;
}

void Connection::lockName(const QString& name)
{
    if (txDepth_ == 0)
        throw DbError(QStringLiteral("A lock on \"%1\" is held only within a transaction").arg(name));
    if (dialect_ != Dialect::PostgreSQL || heldNames_.contains(name))
        return;
    // Names live in a key space of their own (two keys), apart from the per-table key locks.
    const QString lock = QString::fromLatin1(kNameLockStatement);
    if (serverLibrary() && cache_->server) {
        // Sent with the next statement, as BEGIN is: the server takes the lock before it runs
        // that statement, and a lock not granted in time fails it, named as the lock. The name
        // is bound to the lock's statement kept prepared (parsed and planned once a connection);
        // the text shown of it has the name as a literal the client library quotes.
        const QByteArray utf8 = name.toUtf8();
        char* literal = PQescapeLiteral(cache_->server, utf8.constData(), static_cast<size_t>(utf8.size()));
        if (!literal)
            throw failure(lock, server::failureText(cache_->server, nullptr, false));
        QString text = lock;
        cache_->held.push_back({text.replace(QLatin1Char('?'), QString::fromUtf8(literal)), utf8});
        PQfreemem(literal);
    } else {
        scalar(lock, {name});
    }
    heldNames_ << name;
}

void Connection::beginScope()
{
    if (txDepth_ == 0) {
        if (detail::gWriteGate)
            detail::gWriteGate(*this);
        if (lost_)
            reconnect(false);
        openTransaction();
    }
    ++txDepth_;
}

void Connection::openTransaction()
{
    QSqlDatabase db = database();
    if (!embedded() && !serverLibrary() && !db.isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    if (serverLibrary()) {
        // Sent with the transaction's first statement, as the driver sends it.
        beginPending_ = true;
    } else if (dialect_ == Dialect::SQLite) {
        // Take the write lock when the transaction begins, waiting up to the data source's
        // timeout: a transaction that starts as a reader and later writes can be refused at
        // once, halfway through a save, when another workstation writes meanwhile.
        run(QStringLiteral("BEGIN IMMEDIATE"), {});
    } else {
        detail::countStatement(QStringLiteral("BEGIN"));
        if (!db.transaction())
            throw failure({}, detail::driverText(db.lastError()), QStringLiteral("Cannot start a transaction"));
    }
    txDoomed_ = false;
    txEnded_.clear();
    txStatements_ = 0;
    cache_->savepoints = 0;
    cache_->parts = 0;
    cache_->heldBeforeFirst.clear();
}

// Ends the outermost transaction. The embedded database's transactions are begun by statement
// (see openTransaction), so they end by statement too; the driver's own calls would not see them.
bool Connection::endTransaction(QSqlDatabase& db, bool commit, QString* failure)
{
    if (serverLibrary()) {
        // A transaction that sent nothing has nothing to end.
        if (beginPending_) {
            beginPending_ = false;
            cache_->held.clear();
            cache_->savepoints = 0;
            cache_->parts = 0;
            return true;
        }
        const QString word = commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
        // Whatever was sent ahead is undone with the rest on a rollback (a commit has had it
        // answered first); a savepoint or release held back is ended with the transaction.
        if (!commit)
            dropSent(QStringLiteral("The transaction was rolled back before the server answered the statement"));
        cache_->held.clear();
        cache_->savepoints = 0;
        cache_->parts = 0;
        detail::countStatement(word);
        detail::countRoundTrip(*this);
        PGresult* r = PQexec(cache_->server, commit ? "COMMIT" : "ROLLBACK");
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok && failure)
            *failure = server::failureText(cache_->server, r, false);
        PQclear(r);
        return ok;
    }
    if (dialect_ != Dialect::SQLite) {
        detail::countStatement(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        if (!commit)
            return db.rollback();
        if (db.commit())
            return true;
        if (failure)
            *failure = detail::driverText(db.lastError());
        return false;
    }
    try {
        run(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), {});
        return true;
    } catch (const DbError& e) {
        if (failure)
            *failure = e.driverText();
        return false;
    }
}

void Connection::commitScope()
{
    if (txDepth_ <= 0)
        return;
    if (txDepth_ > 1) {
        --txDepth_;
        return;
    }
    QSqlDatabase db = database();
    heldNames_.clear();
    if (!txEnded_.isEmpty()) {
        const QString why = txEnded_;
        txDepth_ = 0;
        txDoomed_ = false;
        txEnded_.clear();
        throw DbError(QString::fromLatin1(kTransactionEndedMessage), {}, why);
    }
    if (txDoomed_) {
        txDepth_ = 0;
        endTransaction(db, false);
        txDoomed_ = false;
        throw DbError(QStringLiteral("The transaction was rolled back because a part of it failed"));
    }
    txDepth_ = 0;
    QString text;
    // The writes sent ahead are answered before the commit is sent: one that failed fails the
    // transaction as it would have failed at its own statement, and nothing is committed.
    try {
        settleSent();
    } catch (const DbError&) {
        endTransaction(db, false);
        throw;
    }
    const bool committed = endTransaction(db, true, &text);
    if (!committed) {
        DbError e = failure({}, text, QStringLiteral("Cannot commit the transaction"));
        if (lost_)
            throw DbError(QString::fromLatin1(kServerGoneAtCommitMessage), {}, text);
        endTransaction(db, false);
        throw e;
    }
}

void Connection::rollbackScope()
{
    if (txDepth_ <= 0)
        return;
    if (txDepth_ > 1) {
        --txDepth_;
        txDoomed_ = true;
        return;
    }
    txDepth_ = 0;
    txDoomed_ = false;
    heldNames_.clear();
    // A transaction the engine ended has nothing left to roll back.
    const bool ended = !txEnded_.isEmpty();
    txEnded_.clear();
    QSqlDatabase db = database();
    if ((embedded() || serverLibrary() || db.isOpen()) && !ended)
        endTransaction(db, false);
}

namespace {

// A scope left uncommitted (by a failure, mostly) rolls back in its destructor, where nothing may
// be thrown on: a rollback that fails there (the server gone, the file no longer written) goes
// to the log, and the engine ends what is left of the transaction when the connection goes.
void logUnfinishedRollback(const char* what, const QString& why)
{
    files::appendToLog(QStringLiteral("A %1 left uncommitted could not be rolled back: %2").arg(QLatin1String(what), why));
}

}  // namespace

Transaction::Transaction(Connection& conn) : conn_(conn)
{
    conn_.beginScope();
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        conn_.rollbackScope();
    } catch (const DbError& e) {
        logUnfinishedRollback("transaction", e.description());
    } catch (const std::exception& e) {  // no memory left, mostly
        logUnfinishedRollback("transaction", QString::fromUtf8(e.what()));
    }
}

void Transaction::commit()
{
    if (!open_)
        throw DbError(QStringLiteral("The transaction is already finished"));
    open_ = false;
    conn_.commitScope();
}

void Transaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    conn_.rollbackScope();
}

namespace {

// The texts of the part of a transaction at a depth: its name and its statements, made once on
// a thread (the same characters each time, so that each is found at once among the connection's
// statements, and nothing is made for a part).
struct PartTexts {
    QString name, savepoint, rollback, release;
};

const PartTexts& partTexts(int depth)
{
    thread_local std::vector<PartTexts> made;
    const auto at = static_cast<size_t>(std::max(0, depth));
    while (made.size() <= at) {
        const QString name = QStringLiteral("MOVREL_PART_%1").arg(made.size());
        made.push_back({name, QStringLiteral("SAVEPOINT ") + name, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name,
                        QStringLiteral("RELEASE SAVEPOINT ") + name});
    }
    return made[at];
}

}  // namespace

Savepoint::Savepoint(Connection& conn) : conn_(conn)
{
    if (conn_.txDepth_ == 0)
        throw DbError(QStringLiteral("A part of a transaction is made only within a transaction"));
    depth_ = conn_.txDepth_;
    doomedBefore_ = conn_.txDoomed_;
    namesBefore_ = conn_.heldNames_.size();
    if (conn_.writer_)
        writerMark_ = conn_.writer_->mark();
    name_ = partTexts(depth_).name;
    if (conn_.serverLibrary()) {
        // A write sent ahead is answered before the part begins: its failure is not the part's.
        conn_.settleSent();
        // Sent with the first statement inside the part; a part that runs none costs nothing.
        conn_.cache_->held.push_back({partTexts(depth_).savepoint, std::nullopt});
        ++conn_.cache_->parts;
    } else {
        conn_.execute(partTexts(depth_).savepoint);
    }
    // The guards inside the part nest in the transaction as they would without it.
    ++conn_.txDepth_;
}

Savepoint::~Savepoint()
{
    if (!open_)
        return;
    try {
        rollback();
    } catch (const DbError& e) {
        logUnfinishedRollback("part of a transaction", e.description());
    } catch (const std::exception& e) {  // no memory left, mostly
        logUnfinishedRollback("part of a transaction", QString::fromUtf8(e.what()));
    }
}

bool Savepoint::heldBack()
{
    if (!conn_.serverLibrary())
        return false;
    if (conn_.cache_->parts > 0)
        --conn_.cache_->parts;
    std::vector<Connection::Held>& held = conn_.cache_->held;
    if (held.empty() || held.back().sql != partTexts(depth_).savepoint)
        return false;
    held.pop_back();
    return true;
}

void Savepoint::rollback()
{
    open_ = false;
    conn_.txDepth_ = depth_;
    // The part's writes sent ahead are answered before it is taken back: one that failed would
    // otherwise make the server skip the rollback sent behind it. What they met is undone with
    // them.
    if (conn_.serverLibrary() && !conn_.cache_->sent.empty()) {
        try {
            conn_.settleSent();
        } catch (const DbError&) {
        }
    }
    // A lock on a name taken inside the part goes with it: a later lockName of that name in the
    // transaction has to take it again, or its writes would run unlocked.
    if (conn_.heldNames_.size() > namesBefore_)
        conn_.heldNames_.erase(conn_.heldNames_.begin() + namesBefore_, conn_.heldNames_.end());
    // The rows the part gave a group writer, and their keys, go with it.
    if (conn_.writer_ && writerMark_ >= 0)
        conn_.writer_->backTo(writerMark_);
    if (!heldBack()) {
        const PartTexts& texts = partTexts(depth_);
        conn_.execute(texts.rollback);
        conn_.execute(texts.release);
    }
    conn_.txDoomed_ = doomedBefore_;
}

void Savepoint::release()
{
    if (!open_)
        throw DbError(QStringLiteral("The part of the transaction is already finished"));
    if (conn_.txDoomed_ && !doomedBefore_) {
        rollback();
        throw DbError(QStringLiteral("The part of the transaction was rolled back because a part of it failed"));
    }
    // The part's writes sent ahead are answered before it is released, so that one that failed
    // fails the part, which is then undone as it would have been at its own statement.
    if (conn_.serverLibrary() && !conn_.cache_->sent.empty()) {
        try {
            conn_.settleSent();
        } catch (const DbError&) {
            try {
                rollback();
            } catch (const DbError&) {
            }
            throw;
        }
    }
    open_ = false;
    conn_.txDepth_ = depth_;
    if (heldBack())
        return;
    // On the server the release goes with the next statement.
    if (conn_.serverLibrary())
        conn_.cache_->held.push_back({partTexts(depth_).release, std::nullopt});
    else
        conn_.execute(partTexts(depth_).release);
}

}  // namespace db
