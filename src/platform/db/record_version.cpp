#include "platform/db/record_version.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace db {

namespace {

QString whereOf(const RecordRows& rows)
{
    QStringList parts;
    for (const auto& [column, value] : rows.match) {
        if (!isIdentifier(column))
            throw DbError(QStringLiteral("Not a column name: %1").arg(column));
        parts << column + QStringLiteral(" = ?");
    }
    if (!rows.condition.isEmpty())
        parts << QLatin1Char('(') + rows.condition + QLatin1Char(')');
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

Params paramsOf(const RecordRows& rows)
{
    Params params;
    for (const auto& entry : rows.match)
        params << entry.second;
    params << rows.params;
    return params;
}

// One row as bytes: each column's name, whether it is NULL, and its value as text, so that the
// digest does not depend on the order the rows come back in, only on what they hold.
QByteArray rowBytes(const Recordset& rs, int row)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (int c = 0; c < rs.columnCount(); ++c) {
        const QVariant& v = rs.at(row, c);
        out << rs.columnNames()[c].toUpper() << v.isNull() << (v.isNull() ? QString() : v.toString());
    }
    return bytes;
}

}  // namespace

RecordVersion RecordVersion::read(Connection& conn, const std::vector<RecordRows>& rows, Recordset* own)
{
    RecordVersion version;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool first = true;
    for (const RecordRows& part : rows) {
        if (!isIdentifier(part.table))
            throw DbError(QStringLiteral("Not a table name: %1").arg(part.table));
        for (const QString& column : part.columns)
            if (!isIdentifier(column))
                throw DbError(QStringLiteral("Not a column name: %1").arg(column));
        const QString read = part.columns.isEmpty() ? QStringLiteral("*") : part.columns.join(QStringLiteral(", "));
        const Recordset rs = conn.query(
            QStringLiteral("SELECT ") + read + QStringLiteral(" FROM ") + part.table + whereOf(part), paramsOf(part));
        if (first && own)
            *own = rs;
        if (first && rs.isEmpty()) {
            version.digest_ = absent();
            return version;
        }
        first = false;
        std::vector<QByteArray> lines;
        lines.reserve(static_cast<size_t>(rs.recordCount()));
        for (int r = 0; r < rs.recordCount(); ++r)
            lines.push_back(rowBytes(rs, r));
        std::sort(lines.begin(), lines.end());
        QCryptographicHash partHash(QCryptographicHash::Sha256);
        for (QCryptographicHash* h : {&hash, &partHash}) {
            h->addData(part.table.toUpper().toUtf8());
            h->addData(QByteArray::number(static_cast<qulonglong>(lines.size())));
            for (const QByteArray& line : lines) {
                h->addData(QByteArray::number(line.size()));
                h->addData(line);
            }
        }
        if (!part.what.isEmpty())
            version.parts_.emplace_back(part.what, partHash.result());
    }
    version.digest_ = hash.result();
    return version;
}

QStringList RecordVersion::changedParts(const RecordVersion& other) const
{
    // Two reads of the same rows name their parts in the same order.
    QStringList out;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const bool same = i < other.parts_.size() && other.parts_[i] == parts_[i];
        if (!same && !out.contains(parts_[i].first))
            out << parts_[i].first;
    }
    return out;
}

RecordChanged::RecordChanged(bool deleted, const QStringList& what)
    : std::runtime_error(deleted ? "record deleted since it was read" : "record changed since it was read"),
      deleted_(deleted),
      message_(deleted ? QStringLiteral("This record was deleted at another workstation or in another window after "
                                        "it was opened here. Nothing was saved.")
                       : what.isEmpty()
                           ? QStringLiteral("This record was changed at another workstation or in another window "
                                            "after it was opened here. Nothing was saved.")
                           : QStringLiteral("This record was changed at another workstation or in another window "
                                            "after it was opened here: %1. Nothing was saved.")
                                 .arg(what.join(QStringLiteral(", "))))
{
}

void checkUnchanged(Connection& conn, const std::vector<RecordRows>& rows, const RecordVersion& loaded)
{
    if (!loaded.isRead() || rows.empty())
        return;
    if (conn.transactionDepth() == 0)
        throw DbError(QStringLiteral("A record is checked against what was read only within a transaction"));
    if (conn.dialect() == Dialect::PostgreSQL) {
        const RecordRows& own = rows.front();
        conn.query(QStringLiteral("SELECT 1 FROM ") + own.table + whereOf(own) + QStringLiteral(" FOR UPDATE"),
                   paramsOf(own));
    }
    const RecordVersion now = RecordVersion::read(conn, rows);
    if (now == loaded)
        return;
    throw RecordChanged(!now.exists(), now.exists() ? loaded.changedParts(now) : QStringList());
}

}  // namespace db
