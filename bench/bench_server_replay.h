#pragma once
// The statements a run sends to the server, replayed through libpq on copies of its databases
// taken before the run, as the run sent them: the statements that travelled together in one round
// trip (the writes sent ahead of their answers, the queries sent together, a savepoint held back,
// with the BEGIN that went with the first of them) sent together again in one pipeline, a
// statement that went alone sent alone, each text prepared once on its connection and kept, the
// same values bound as the same texts, each transaction begun and committed as the run's, every
// row's values read. Its connections are set up as the program's are (the same session settings).
//
// Fed by the statement tracer (record), the statement observer (mark: the begins and ends of
// transactions) and the round-trip observer (roundTrip), all in db_trace.h.

#include "platform/db/db.h"
#include "platform/db/db_server.h"

#include <QString>
#include <QVariantList>

#include <libpq-fe.h>

#include <map>
#include <vector>

namespace bench {

class ServerReplay {
public:
    ServerReplay() = default;
    ServerReplay(const ServerReplay&) = delete;
    ServerReplay& operator=(const ServerReplay&) = delete;
    ~ServerReplay()
    {
        for (auto& [conn, copy] : copies_)
            PQfinish(copy.conn);
    }
    // A connection to `copyText` standing in for `conn`.
    bool copy(db::Connection& conn, const QString& copyText)
    {
        const auto settings = db::server::serverSettings(copyText);
        if (!settings)
            return false;
        QString error;
        Copy c;
        c.conn = db::server::connect(*settings, error);
        if (!c.conn)
            return false;
        PQclear(PQexec(c.conn, QStringLiteral("SET lock_timeout = %1").arg(db::kLockTimeoutMs).toUtf8().constData()));
        copies_.emplace(&conn, c);
        return true;
    }
    qint64 backendPid(db::Connection& conn) const { return PQbackendPID(copies_.at(&conn).conn); }
    // Records a statement of a connection copied (the statement tracer); a begin, commit or
    // rollback marked before it goes with it.
    void record(db::Connection& conn, const QString& sql, const QVariantList& params)
    {
        const auto it = copies_.find(&conn);
        if (it == copies_.end())
            return;
        Copy& c = it->second;
        for (QString& mark : marks_)
            c.waiting.push_back({std::move(mark), {}, true});
        marks_.clear();
        // A savepoint, its release or its rollback cannot be prepared: it goes as its text.
        const QString head = sql.trimmed().left(9).toUpper();
        const bool plain = params.isEmpty() && (head.startsWith(QLatin1String("SAVEPOINT")) ||
                                                head.startsWith(QLatin1String("RELEASE")) ||
                                                head.startsWith(QLatin1String("ROLLBACK")));
        c.waiting.push_back({sql, params, plain});
    }
    // Records the begin or end of a transaction (the statement observer): it travels with the
    // statement that follows it, or, a commit or rollback, in the round trip that follows it.
    void mark(const QString& sql)
    {
        if (sql == QLatin1String("BEGIN") || sql == QLatin1String("COMMIT") || sql == QLatin1String("ROLLBACK"))
            marks_.push_back(sql);
    }
    // A round trip of a connection (the round-trip observer): what it sent since its last one
    // went together.
    void roundTrip(db::Connection& conn)
    {
        const auto it = copies_.find(&conn);
        if (it == copies_.end())
            return;
        Copy& c = it->second;
        for (QString& mark : marks_)
            c.waiting.push_back({std::move(mark), {}, true});
        marks_.clear();
        if (c.waiting.empty())
            return;
        trips_.push_back({&c, std::move(c.waiting)});
        c.waiting.clear();
    }
    // Runs what went in the round trips recorded since the last time, as they went; returns how
    // many statements.
    size_t run()
    {
        size_t n = 0;
        for (Trip& trip : trips_) {
            n += trip.statements.size();
            // A COPY of rows (a group's rows written together) goes on its own, with its rows, as
            // the program sends it; what came before it in the trip first.
            std::vector<Sent> batch;
            const auto flush = [&] {
                if (batch.size() == 1)
                    runAlone(*trip.copy, batch.front());
                else if (!batch.empty())
                    runTogether(*trip.copy, batch);
                batch.clear();
            };
            for (Sent& s : trip.statements) {
                if (isCopy(s)) {
                    flush();
                    runCopy(*trip.copy, s);
                } else {
                    batch.push_back(std::move(s));
                }
            }
            flush();
        }
        trips_.clear();
        return n;
    }
    // How many round trips run() has made.
    quint64 roundTrips() const { return roundTrips_; }
    void forget()
    {
        trips_.clear();
        marks_.clear();
        for (auto& [conn, copy] : copies_)
            copy.waiting.clear();
    }
    int failures() const { return failures_; }

private:
    struct Sent {
        QString sql;
        QVariantList params;
        bool plain = false;  // a begin, commit or rollback, unprepared
    };
    struct Copy {
        PGconn* conn = nullptr;
        std::map<QString, QByteArray> names;
        std::vector<Sent> waiting;  // sent since its last round trip
    };
    struct Trip {
        Copy* copy;
        std::vector<Sent> statements;
    };
    // The values of a statement as the program binds them, kept in `texts` while it runs.
    struct Bound {
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
    };
    static void bind(const QVariantList& params, Bound& b)
    {
        const size_t n = static_cast<size_t>(params.size());
        b.texts.assign(n, QByteArray());
        b.values.assign(n, nullptr);
        b.lengths.assign(n, 0);
        b.formats.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const QVariant& v = params[static_cast<qsizetype>(i)];
            if (!v.isValid() || v.isNull())
                continue;
            unsigned int type = 0;
            db::server::text(v, b.texts[i], type);
            b.values[i] = b.texts[i].constData();
            b.lengths[i] = static_cast<int>(b.texts[i].size());
            b.formats[i] = type != 0 ? 1 : 0;
        }
    }
    // Reads a result as the program reads it: every value of every row.
    void take(PGresult* r)
    {
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK) {
            qint64 touched = 0;
            for (int row = 0, rows = PQntuples(r); row < rows; ++row)
                for (int col = 0, cols = PQnfields(r); col < cols; ++col)
                    touched += PQgetlength(r, row, col) + (PQgetvalue(r, row, col)[0] != 0);
            sink_ += touched;
        } else if (status != PGRES_COMMAND_OK && status != PGRES_PIPELINE_SYNC) {
            ++failures_;
        }
    }
    static bool isCopy(const Sent& s)
    {
        return s.sql.startsWith(QLatin1String("COPY ")) && s.params.size() == 1 &&
               s.params.front().typeId() == QMetaType::QByteArray;
    }
    void runCopy(Copy& c, const Sent& s)
    {
        ++roundTrips_;
        PGresult* started = PQexec(c.conn, s.sql.toUtf8().constData());
        const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
        PQclear(started);
        if (!copying) {
            ++failures_;
            return;
        }
        const QByteArray data = s.params.front().toByteArray();
        if (PQputCopyData(c.conn, data.constData(), static_cast<int>(data.size())) != 1 ||
            PQputCopyEnd(c.conn, nullptr) != 1)
            ++failures_;
        while (PGresult* r = PQgetResult(c.conn)) {
            take(r);
            PQclear(r);
        }
    }
    void runAlone(Copy& c, const Sent& s)
    {
        ++roundTrips_;
        if (s.plain) {
            PGresult* r = PQexec(c.conn, s.sql.toUtf8().constData());
            take(r);
            PQclear(r);
            return;
        }
        QByteArray& name = c.names[s.sql];
        if (name.isEmpty()) {
            // Prepared the first time, in a round trip of its own as the program's first use is.
            int markers = 0;
            const QByteArray text = db::server::numbered(s.sql, markers);
            const QByteArray wanted = QByteArrayLiteral("replay_") + QByteArray::number(++prepared_);
            PGresult* r = PQprepare(c.conn, wanted.constData(), text.constData(), markers, nullptr);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok) {
                ++failures_;
                c.names.erase(s.sql);
                return;
            }
            name = wanted;
        }
        Bound b;
        bind(s.params, b);
        PGresult* r = PQexecPrepared(c.conn, name.constData(), static_cast<int>(b.values.size()), b.values.data(),
                                     b.lengths.data(), b.formats.data(), 0);
        take(r);
        PQclear(r);
    }
    void runTogether(Copy& c, const std::vector<Sent>& statements)
    {
        ++roundTrips_;
        if (PQenterPipelineMode(c.conn) != 1) {
            ++failures_;
            return;
        }
        std::vector<Bound> bound(statements.size());
        std::vector<QString> preparing;
        size_t commands = 0;
        for (size_t i = 0; i < statements.size(); ++i) {
            const Sent& s = statements[i];
            if (s.plain) {
                PQsendQueryParams(c.conn, s.sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
                ++commands;
                continue;
            }
            QByteArray& name = c.names[s.sql];
            if (name.isEmpty()) {
                int markers = 0;
                const QByteArray text = db::server::numbered(s.sql, markers);
                name = QByteArrayLiteral("replay_") + QByteArray::number(++prepared_);
                PQsendPrepare(c.conn, name.constData(), text.constData(), markers, nullptr);
                ++commands;
            }
            bind(s.params, bound[i]);
            PQsendQueryPrepared(c.conn, name.constData(), static_cast<int>(bound[i].values.size()),
                                bound[i].values.data(), bound[i].lengths.data(), bound[i].formats.data(), 0);
            ++commands;
        }
        PQpipelineSync(c.conn);
        // Each command's result, then the end of its results; the pipeline's end last.
        for (size_t k = 0; k < commands; ++k) {
            PGresult* r = PQgetResult(c.conn);
            if (!r) {
                ++failures_;
                break;
            }
            take(r);
            PQclear(r);
            if (PGresult* end = PQgetResult(c.conn))
                PQclear(end);
        }
        while (PGresult* r = PQgetResult(c.conn)) {
            const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (end)
                break;
        }
        PQexitPipelineMode(c.conn);
    }

    std::map<const db::Connection*, Copy> copies_;
    std::vector<QString> marks_;
    std::vector<Trip> trips_;
    quint64 roundTrips_ = 0;
    int prepared_ = 0;
    int failures_ = 0;
    qint64 sink_ = 0;
};

}  // namespace bench
