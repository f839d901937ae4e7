// Statements on the server reached through its client library: each prepared on the server the
// first time it runs and kept, the transaction's BEGIN and the savepoints held back sent with the
// statement that follows them, several queries sent together in one pipeline, and a write inside
// a transaction sent ahead of its answer, which comes with the next statement (see Rows).

#include "platform/db/db.h"
#include "platform/db/db_internal.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace db {

namespace {

bool serverSucceeded(const PGresult* r)
{
    const ExecStatusType status = PQresultStatus(r);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

// Binds a statement's values as the driver sends them: each a text of no declared type (binary
// data as itself), a NULL as none. The texts are kept in `texts` until the statement has run.
void bindServer(std::vector<QByteArray>& texts, const Params& params, std::vector<const char*>& values,
                std::vector<int>& lengths, std::vector<int>& formats, std::vector<Oid>& types)
{
    const size_t n = static_cast<size_t>(params.size());
    texts.resize(n);
    values.assign(n, nullptr);
    lengths.assign(n, 0);
    formats.assign(n, 0);
    types.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const QVariant& given = params[static_cast<qsizetype>(i)];
        unsigned int type = 0;
        if (typeOf(given) == QMetaType::QString) {
            // What boundValue() gives a text: a null of its type goes as NULL, a null text as an
            // empty one; its UTF-8 written into the bytes kept for this mark.
            if (given.data_ptr().is_null)
                continue;
            embedded::utf8Into(*static_cast<const QString*>(given.constData()), texts[i]);
        } else {
            const QVariant v = detail::boundValue(given);
            if (detail::nullValue(v))
                continue;
            server::text(v, texts[i], type);
        }
        values[i] = texts[i].constData();
        lengths[i] = static_cast<int>(texts[i].size());
        formats[i] = type != 0 ? 1 : 0;
        types[i] = type;
    }
}

// The statement a WITH's list of named statements leads to ("WITH a AS (...), b AS (...) DELETE
// ..." gives "DELETE ..."), found by the parentheses outside quotes. A text it cannot read so
// plainly (a "$", "-" or "/" in the list, which may begin dollar quotes or a comment) gives
// nothing, and one whose names carry their columns gives no statement's word: either is then
// taken for a query, which waits for its answer.
QStringView statementAfterWith(QStringView sql)
{
    qsizetype at = 4;
    const auto skipSpace = [&] {
        while (at < sql.size() && sql.at(at).isSpace())
            ++at;
    };
    for (;;) {
        skipSpace();
        // The name, AS, and the parentheses of its statement.
        while (at < sql.size() && sql.at(at) != QLatin1Char('('))
            ++at;
        int depth = 0;
        for (; at < sql.size(); ++at) {
            const QChar ch = sql.at(at);
            if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                const qsizetype close = sql.indexOf(ch, at + 1);
                if (close < 0)
                    return {};
                at = close;
            } else if (ch == QLatin1Char('$') || ch == QLatin1Char('-') || ch == QLatin1Char('/')) {
                return {};
            } else if (ch == QLatin1Char('(')) {
                ++depth;
            } else if (ch == QLatin1Char(')') && --depth == 0) {
                ++at;
                break;
            }
        }
        if (depth != 0)
            return {};
        skipSpace();
        if (at < sql.size() && sql.at(at) == QLatin1Char(','))
            ++at;
        else
            return sql.mid(at);
    }
}

}  // namespace

void Connection::execServer(Statement& st, const QString& sql, const Params& params)
{
    std::vector<ServerCall>& calls = cache_->serverCall;
    ServerCall& call = calls[0];
    call.statement = &st;
    call.sql = &sql;
    call.prepare = false;
    call.name.clear();
    call.result = nullptr;
    bindServer(st.texts, params, call.values, call.lengths, call.formats, call.types);
    if (cache_->sendWriteAhead) {
        cache_->sendWriteAhead = false;
        sendAhead(call);
        st.serverResult = nullptr;
        st.cursor = false;
        return;
    }
    exchangeServer(calls);
    st.serverResult = call.result;
    st.cursor = PQresultStatus(call.result) == PGRES_TUPLES_OK;
}

// What the answers of a pipeline tell, read one command at a time: the first failure's text and
// statement, and whether the connection broke so that nothing more comes.
struct Connection::PipelineAnswers {
    PGconn* c = nullptr;
    QString failedText;
    const QString* failedSql = nullptr;
    bool failedBegin = false;
    bool broken = false;

    // The result of one command sent, and the end of its results; false once nothing more comes.
    bool take(bool preparing, const QString* sql, PGresult** keep)
    {
        if (broken)
            return false;
        PGresult* r = PQgetResult(c);
        if (!r) {
            broken = true;
            if (failedText.isEmpty()) {
                failedText = server::failureText(c, nullptr, preparing);
                failedSql = sql;
            }
            return false;
        }
        const ExecStatusType status = PQresultStatus(r);
        bool ok = false;
        if (serverSucceeded(r)) {
            ok = true;
            if (keep)
                *keep = r;
            else
                PQclear(r);
        } else {
            if (status != PGRES_PIPELINE_ABORTED && failedText.isEmpty()) {
                failedText = server::failureText(c, r, preparing);
                failedSql = sql;
                failedBegin = sql == nullptr;
            }
            PQclear(r);
            if (PQstatus(c) == CONNECTION_BAD) {
                broken = true;
                return false;
            }
        }
        if (PGresult* end = PQgetResult(c))
            PQclear(end);
        return ok;
    }

    // Reads what is left up to the pipeline's end, unless the connection broke.
    void skipToSync()
    {
        if (broken)
            return;
        PGresult* r = PQgetResult(c);
        while (r && PQresultStatus(r) != PGRES_PIPELINE_SYNC) {
            PQclear(r);
            r = PQgetResult(c);
        }
        PQclear(r);
    }
};

bool Connection::nameServerCalls(std::vector<ServerCall>& calls)
{
    bool preparing = false;
    for (size_t i = 0; i < calls.size(); ++i) {
        ServerCall& call = calls[i];
        Statement& st = *call.statement;
        if (!st.serverName.isEmpty() && st.serverTypes == call.types) {
            call.name = st.serverName;
            continue;
        }
        // The same statement twice among those sent together is prepared once.
        for (size_t k = 0; k < i && call.name.isEmpty(); ++k)
            if (calls[k].statement == &st && calls[k].prepare && calls[k].types == call.types)
                call.name = calls[k].name;
        if (!call.name.isEmpty())
            continue;
        call.prepare = true;
        call.name = QByteArrayLiteral("movrel_") + QByteArray::number(++cache_->serverStatements);
        preparing = true;
    }
    return preparing;
}

void Connection::execServerAlone(ServerCall& one)
{
    PGconn* c = cache_->server;
    detail::countRoundTrip(*this);
    PGresult* r = PQexecPrepared(c, one.name.constData(), static_cast<int>(one.values.size()), one.values.data(),
                                 one.lengths.data(), one.formats.data(), 0);
    if (!r || !serverSucceeded(r)) {
        const QString text = server::failureText(c, r, false);
        PQclear(r);
        throw failure(*one.sql, text);
    }
    one.result = r;
}

bool Connection::sendPipeline(bool begin, const std::vector<Held>& held, std::vector<ServerCall>& calls,
                              std::vector<SentStep>& steps)
{
    PGconn* c = cache_->server;
    bool sent = true;
    if (begin) {
        sent = PQsendQueryParams(c, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        SentStep step;
        step.begin = true;
        steps.push_back(std::move(step));
    }
    // The lock's statement, prepared with the first lock a connection sends.
    QByteArray lockStatement = cache_->lockStatement;
    for (const Held& one : held) {
        detail::countStatement(one.sql);
        if (one.lockedName)
            detail::trace(*this, QString::fromLatin1(kNameLockStatement), {QString::fromUtf8(*one.lockedName)});
        else
            detail::trace(*this, one.sql, {});
        if (sent && one.lockedName && lockStatement.isEmpty()) {
            lockStatement = QByteArrayLiteral("movrel_") + QByteArray::number(++cache_->serverStatements);
            int markers = 0;
            const QByteArray text = server::numbered(QString::fromLatin1(kNameLockStatement), markers);
            sent = PQsendPrepare(c, lockStatement.constData(), text.constData(), markers, nullptr) == 1;
            SentStep step;
            step.kind = SentStep::Kind::Prepare;
            step.sql = one.sql;
            step.lockStatement = lockStatement;
            steps.push_back(std::move(step));
        }
        if (sent && one.lockedName) {
            const char* value = one.lockedName->constData();
            const int length = static_cast<int>(one.lockedName->size());
            const int format = 0;
            sent = PQsendQueryPrepared(c, lockStatement.constData(), 1, &value, &length, &format, 0) == 1;
        } else if (sent) {
            sent = PQsendQueryParams(c, one.sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        }
        SentStep step;
        step.sql = one.sql;
        steps.push_back(std::move(step));
    }
    for (ServerCall& call : calls) {
        if (sent && call.prepare) {
            int markers = 0;
            const QByteArray text = server::numbered(*call.sql, markers);
            std::vector<Oid> types = call.types;
            types.resize(static_cast<size_t>(std::max<int>(markers, static_cast<int>(types.size()))), 0);
            sent = PQsendPrepare(c, call.name.constData(), text.constData(), markers, types.data()) == 1;
        }
        if (sent)
            sent = PQsendQueryPrepared(c, call.name.constData(), static_cast<int>(call.values.size()),
                                       call.values.data(), call.lengths.data(), call.formats.data(), 0) == 1;
    }
    if (sent)
        sent = PQpipelineSync(c) == 1;
    return sent;
}

void Connection::readPipeline(PipelineAnswers& answers, std::vector<SentStep>& steps, std::vector<ServerCall>& calls)
{
    for (SentStep& step : steps) {
        PGresult* r = nullptr;
        // The lock's preparation fails as the lock itself would (in a transaction that failed).
        const bool ok = answers.take(step.kind == SentStep::Kind::Prepare && step.lockStatement.isEmpty(),
                                     step.begin ? nullptr : &step.sql, step.kind == SentStep::Kind::Write ? &r : nullptr);
        if (step.begin && ok)
            beginPending_ = false;
        if (!step.lockStatement.isEmpty() && ok)
            cache_->lockStatement = step.lockStatement;
        if (step.kind == SentStep::Kind::Prepare && !ok && step.statement)
            step.statement->serverName.clear();
        if (step.write && ok) {
            step.write->answered = true;
            step.write->rows = server::affectedRows(r);
            step.write->conn = nullptr;
        }
        PQclear(r);
    }
    for (ServerCall& call : calls) {
        if (call.prepare && answers.take(true, call.sql, nullptr)) {
            call.statement->serverName = call.name;
            call.statement->serverTypes = call.types;
        }
        answers.take(false, call.sql, &call.result);
    }
    answers.skipToSync();
}

void Connection::exchangeServer(std::vector<ServerCall>& calls)
{
    PGconn* c = cache_->server;
    cache_->sendWriteAhead = false;
    const bool begin = beginPending_;
    // What was sent before and is still to be answered, in order, then what waits to go first.
    std::vector<SentStep> steps = std::move(cache_->sent);
    cache_->sent.clear();
    const std::vector<Held> held = std::move(cache_->held);
    cache_->held.clear();
    if (txDepth_ > 0 && txStatements_ == 0)
        cache_->heldBeforeFirst.insert(cache_->heldBeforeFirst.end(), held.begin(), held.end());
    bool piped =
        begin || calls.size() > 1 || !steps.empty() || !held.empty() || PQpipelineStatus(c) != PQ_PIPELINE_OFF;
    if (nameServerCalls(calls))
        piped = true;
    if (!piped && calls.empty())
        return;
    if (!piped) {
        execServerAlone(calls[0]);
        return;
    }
    const QString first = !calls.empty() ? *calls[0].sql
                          : !steps.empty()  ? steps[0].sql
                          : !held.empty()   ? held[0].sql
                                            : QString();
    // The failure of a write sent ahead is its own, also to whoever reads its count later.
    const auto answerUnanswered = [&](const DbError& e) {
        for (SentStep& step : steps)
            if (step.write && !step.write->answered) {
                step.write->error = e;
                step.write->conn = nullptr;
            }
    };
    if (PQpipelineStatus(c) == PQ_PIPELINE_OFF && PQenterPipelineMode(c) != 1) {
        const DbError e = failure(first, server::failureText(c, nullptr, false));
        answerUnanswered(e);
        throw e;
    }
    PipelineAnswers answers;
    answers.c = c;
    answers.broken = !sendPipeline(begin, held, calls, steps);
    detail::countRoundTrip(*this);
    if (answers.broken)
        answers.failedText = server::failureText(c, nullptr, false);
    readPipeline(answers, steps, calls);
    PQexitPipelineMode(c);
    if (answers.failedText.isEmpty() && !answers.broken)
        return;
    for (ServerCall& call : calls) {
        PQclear(call.result);
        call.result = nullptr;
    }
    if (answers.failedText.isEmpty())
        answers.failedText = server::failureText(c, nullptr, false);
    const DbError e = answers.failedBegin
                          ? failure({}, answers.failedText, QStringLiteral("Cannot start a transaction"))
                          : failure(answers.failedSql ? *answers.failedSql : first, answers.failedText);
    answerUnanswered(e);
    throw e;
}

bool Connection::sendsAhead(const QString& sql) const
{
    // Never past what is held back to go first (a lock, a savepoint's release), which would then
    // run after it; never after a savepoint the caller set itself to recover from a failed
    // statement. Inside a part (Savepoint) the part answers its writes before it ends.
    if (!serverLibrary() || txDepth_ == 0 || txStatements_ == 0 || beginPending_ || cache_->savepoints > 0 ||
        (cache_->parts > 0 && !detail::gPartWritesAhead) ||
        !cache_->held.empty() || recorder_ || lost_ || !txEnded_.isEmpty() || detail::tracedApart())
        return false;
    qsizetype at = 0;
    while (at < sql.size() && sql.at(at).isSpace())
        ++at;
    QStringView head = QStringView(sql).mid(at);
    // A WITH's statement is the one after its list (a write when its parts write and return nothing).
    if (head.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
        head = statementAfterWith(head);
    const bool write = head.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ||
                       head.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) ||
                       head.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive);
    // A write that returns rows is a query.
    return write && !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive);
}

void Connection::sendAhead(ServerCall& call)
{
    PGconn* c = cache_->server;
    Statement& st = *call.statement;
    if (PQpipelineStatus(c) == PQ_PIPELINE_OFF && PQenterPipelineMode(c) != 1)
        throw failure(*call.sql, server::failureText(c, nullptr, false));
    bool sent = true;
    if (st.serverName.isEmpty() || st.serverTypes != call.types) {
        const QByteArray name = QByteArrayLiteral("movrel_") + QByteArray::number(++cache_->serverStatements);
        int markers = 0;
        const QByteArray text = server::numbered(*call.sql, markers);
        std::vector<Oid> types = call.types;
        types.resize(static_cast<size_t>(std::max<int>(markers, static_cast<int>(types.size()))), 0);
        sent = PQsendPrepare(c, name.constData(), text.constData(), markers, types.data()) == 1;
        SentStep step;
        step.kind = SentStep::Kind::Prepare;
        step.sql = *call.sql;
        step.statement = &st;
        cache_->sent.push_back(std::move(step));
        // Taken as prepared from now on; given up again should the preparation fail.
        st.serverName = name;
        st.serverTypes = call.types;
    }
    if (sent)
        sent = PQsendQueryPrepared(c, st.serverName.constData(), static_cast<int>(call.values.size()),
                                   call.values.data(), call.lengths.data(), call.formats.data(), 0) == 1;
    SentStep step;
    step.kind = SentStep::Kind::Write;
    step.sql = *call.sql;
    step.statement = &st;
    step.write = std::make_shared<detail::SentWrite>();
    step.write->conn = this;
    cache_->sent.push_back(std::move(step));
    // The connection failed: what it says is read and thrown now.
    if (!sent)
        settleSent();
}

void Connection::settleSent()
{
    if (!serverLibrary() || cache_->sent.empty())
        return;
    std::vector<ServerCall> none;
    exchangeServer(none);
}

void Connection::dropSent(const QString& why)
{
    std::vector<SentStep> steps = std::move(cache_->sent);
    cache_->sent.clear();
    cache_->held.clear();
    cache_->savepoints = 0;
    cache_->parts = 0;
    const DbError e(why);
    for (SentStep& step : steps) {
        if (step.statement && step.kind == SentStep::Kind::Prepare)
            step.statement->serverName.clear();
        if (step.write && !step.write->answered) {
            step.write->error = e;
            step.write->conn = nullptr;
        }
    }
    PGconn* c = cache_->server;
    if (!c || PQpipelineStatus(c) == PQ_PIPELINE_OFF)
        return;
    // Their answers are read and let go.
    if (PQstatus(c) == CONNECTION_OK && PQpipelineSync(c) == 1) {
        detail::countRoundTrip(*this);
        int empty = 0;
        while (empty < 2) {
            PGresult* r = PQgetResult(c);
            if (!r) {
                ++empty;
                continue;
            }
            empty = 0;
            const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (end)
                break;
        }
    }
    PQexitPipelineMode(c);
}

Rows::operator int() const
{
    if (!sent_)
        return rows_;
    if (!sent_->answered && !sent_->error && sent_->conn)
        sent_->conn->settleSent();
    if (sent_->error)
        throw *sent_->error;
    return sent_->rows;
}

void Connection::settleThenBeginServer()
{
    PGconn* c = cache_->server;
    if (!cache_->sent.empty() || !cache_->held.empty()) {
        std::vector<ServerCall> none;
        exchangeServer(none);
    }
    if (beginPending_) {
        detail::countRoundTrip(*this);
        PGresult* r = PQexec(c, "BEGIN");
        if (!r || !serverSucceeded(r)) {
            const QString text = server::failureText(c, r, false);
            PQclear(r);
            throw failure({}, text, QStringLiteral("Cannot start a transaction"));
        }
        PQclear(r);
        beginPending_ = false;
    }
}

int Connection::runDirectlyServer(const QString& sql)
{
    PGconn* c = cache_->server;
    // What waits goes first (and is answered).
    settleThenBeginServer();
    detail::countRoundTrip(*this);
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    if (!r || !serverSucceeded(r)) {
        const QString text = server::failureText(c, r, false);
        PQclear(r);
        throw failure(sql, text);
    }
    const int affected = std::max(0, server::affectedRows(r));
    PQclear(r);
    return affected;
}

bool Connection::withServerLink(const std::function<void(pg_conn*)>& work)
{
    if (!serverLibrary() || txDepth_ == 0 || lost_ || !txEnded_.isEmpty())
        return false;
    PGconn* c = cache_->server;
    // What waits goes first (and is answered), then the transaction's BEGIN: the link is out of
    // its pipeline, with nothing of the connection's own left to answer.
    settleThenBeginServer();
    ++txStatements_;
    detail::countRoundTrip(*this);
    try {
        work(c);
    } catch (...) {  // told on as it is: only the link's state is looked at
        if (PQstatus(c) != CONNECTION_OK)
            lost_ = true;
        throw;
    }
    if (PQstatus(c) != CONNECTION_OK)
        lost_ = true;
    return true;
}

void Connection::forgetServerStatements()
{
    // The writes sent ahead are answered before their statements go.
    settleSent();
    bool named = !cache_->lockStatement.isEmpty();
    for (const auto& [sql, st] : cache_->statements)
        named = named || !st->serverName.isEmpty();
    cache_->dropStatements();
    cache_->lockStatement.clear();
    if (!named || !serverLibrary())
        return;
    // Their names are given up on the server too (in a transaction that failed this fails as
    // well, and the names are simply never used again).
    detail::countStatement(QStringLiteral("DEALLOCATE ALL"));
    detail::countRoundTrip(*this);
    PQclear(PQexec(cache_->server, "DEALLOCATE ALL"));
}

std::vector<Recordset> Connection::queryTogetherServer(const std::vector<Query>& queries)
{
    if (cache_->statements.size() + queries.size() >= 512)
        forgetServerStatements();
    for (const Query& one : queries)
        detail::requireNoNul(one.sql, one.params);
    // The calls and their values' texts made for the queries sent together before, with the room
    // they had: taken for the time of these (a call made meanwhile makes its own) and given back.
    std::vector<ServerCall> calls = std::move(cache_->togetherCalls);
    std::vector<std::vector<QByteArray>> texts = std::move(cache_->togetherTexts);
    const auto giveBack = qScopeGuard([&] {
        for (ServerCall& call : calls)
            call.result = nullptr;
        cache_->togetherCalls = std::move(calls);
        cache_->togetherTexts = std::move(texts);
    });
    calls.resize(queries.size());
    texts.resize(queries.size());
    for (ServerCall& call : calls) {
        call.prepare = false;
        call.name.clear();
        call.result = nullptr;
    }
    for (size_t i = 0; i < queries.size(); ++i) {
        const Query& one = queries[i];
        Statement& st = prepared(one.sql);
        closeCursor(st);
        ServerCall& call = calls[i];
        call.statement = &st;
        call.sql = &one.sql;
        bindServer(texts[i], one.params, call.values, call.lengths, call.formats, call.types);
    }
    // One round trip for all of them, each a statement of its own.
    if (beginPending_)
        detail::countStatement(QStringLiteral("BEGIN"));
    for (const Query& one : queries)
        detail::countStatement(one.sql);
    if (detail::tracing())
        for (const Query& one : queries)
            detail::trace(*this, one.sql, one.params);
    exchangeServer(calls);
    std::vector<Recordset> sets;
    sets.reserve(queries.size());
    for (size_t i = 0; i < queries.size(); ++i) {
        Statement& st = *calls[i].statement;
        st.serverResult = calls[i].result;
        calls[i].result = nullptr;
        st.cursor = PQresultStatus(st.serverResult) == PGRES_TUPLES_OK;
        // A result that cannot be read lets go of those not read yet.
        auto clearTheRest = qScopeGuard([&] {
            closeCursor(st);
            for (size_t k = i + 1; k < queries.size(); ++k)
                PQclear(calls[k].result);
        });
        sets.push_back(readServerRows(st, 0, queries[i].sql));
        clearTheRest.dismiss();
        closeCursor(st);
    }
    return sets;
}

Recordset Connection::readServerRows(Statement& st, size_t result, const QString& sql)
{
    (void)sql;
    Recordset rs;
    const PGresult* r = st.serverResult;
    if (!st.cursor || !r)
        return rs;
    const int n = PQnfields(r);
    if (n <= 0)
        return rs;
    if (st.results.size() <= result)
        st.results.resize(result + 1);
    ResultColumns& d = st.results[result];
    bool same = d.known && d.count == n;
    for (int i = 0; same && i < n; ++i)
        same = d.serverTypes[static_cast<size_t>(i)] == PQftype(r, i);
    if (!same) {
        d = ResultColumns();
        d.count = static_cast<SQLSMALLINT>(n);
        d.columns->names.reserve(n);
        for (int i = 0; i < n; ++i) {
            d.columns->add(QString::fromUtf8(PQfname(r, i)));
            d.serverTypes.push_back(PQftype(r, i));
            d.reads.push_back(server::readOf(PQftype(r, i)));
            d.serverNulls.push_back(server::read("", 0, true, d.reads.back(), d.serverTypes.back()));
        }
        d.known = true;
    }
    d.serverLast.resize(static_cast<size_t>(n));
    rs.columns_ = d.columns;
    rs.width_ = n;
    const int rows = PQntuples(r);
    // Every cell made at once, empty (a value of no type, which holds nothing to undo), and each
    // value then made in its place over it: a NULL as its column's null, a column's value that
    // repeats the one before it shared, not read again.
    rs.cells_.resize(static_cast<qsizetype>(rows) * n);
    QVariant* cell = rs.cells_.data();
    const QVariant* nulls = d.serverNulls.data();
    ResultColumns::LastRead* lastOf = d.serverLast.data();
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < n; ++i, ++cell) {
            // A NULL is given as a text of no characters: a text of some is none.
            const int length = PQgetlength(r, row, i);
            if (length == 0 && PQgetisnull(r, row, i)) {
                ::new (static_cast<void*>(cell)) QVariant(nulls[i]);
                continue;
            }
            const char* text = PQgetvalue(r, row, i);
            ResultColumns::LastRead& last = lastOf[i];
            const auto size = static_cast<size_t>(length);
            if (last.known && last.text.size() == size && std::memcmp(last.text.data(), text, size) == 0) {
                ::new (static_cast<void*>(cell)) QVariant(last.value);
                continue;
            }
            ::new (static_cast<void*>(cell)) QVariant(server::read(text, length, false, d.reads[static_cast<size_t>(i)],
                                                                   d.serverTypes[static_cast<size_t>(i)]));
            last.known = false;
            last.text.assign(text, size);
            last.value = *cell;
            last.known = true;
        }
    }
    rs.rowCount_ = rows;
    return rs;
}

}  // namespace db
