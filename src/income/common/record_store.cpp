#include "income/common/record_store.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "taxpayer/profile/profile.h"

#include <QStringList>

namespace income {

namespace {

QString columnOf(const char* declared)
{
    return declared ? QString::fromLatin1(declared) : QString();
}

}  // namespace

RecordTable::RecordTable(const schema::RecordColumns& declared)
    : table(columnOf(declared.table)),
      key(columnOf(declared.key)),
      ya(columnOf(declared.year)),
      refNo(columnOf(declared.refNo)),
      prefix(columnOf(declared.prefix)),
      fileNo(columnOf(declared.fileNo)),
      name(columnOf(declared.name)),
      ic(columnOf(declared.identityCard))
{
}

std::vector<db::RecordRows> RecordRowsOf(const RecordTable& t, qint64 key)
{
    return schema::RecordRowsOf(schema::DataSource::MovrelB, t.table, key);
}

std::optional<db::Recordset> StoredRow(db::Connection& conn, const RecordTable& t, qint64 key)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(t.table, t.key), {key});
    if (!rs.next())
        return std::nullopt;
    return rs;
}

namespace {

// Each identity column that `t` names, with the member of a record that holds it.
template <class Identity, class Each>
void forEachIdentityColumn(const RecordTable& t, Identity& r, Each&& each)
{
    for (auto [column, text] : {std::pair{&t.ya, &r.ya}, std::pair{&t.prefix, &r.prefix}, std::pair{&t.refNo, &r.refNo},
                                std::pair{&t.fileNo, &r.fileNo}, std::pair{&t.name, &r.name}, std::pair{&t.ic, &r.ic}})
        if (!column->isEmpty())
            each(*column, *text);
}

}  // namespace

void ReadIdentity(const db::Recordset& row, const RecordTable& t, RecordIdentity& r)
{
    forEachIdentityColumn(t, r, [&row](const QString& column, QString& text) { text = row.text(column); });
}

db::Row IdentityRow(const RecordTable& t, const RecordIdentity& r)
{
    db::Row row;
    forEachIdentityColumn(t, r, [&row](const QString& column, const QString& text) { row.emplace_back(column, text); });
    return row;
}

ListSource ListOf(const RecordTable& t, const QString& orderBy, std::vector<ListColumn> columns)
{
    ListSource s;
    s.table = t.table;
    s.refNoColumn = t.refNo;
    s.fileNoColumn = t.fileNo;
    s.yaColumn = t.ya;
    s.orderBy = orderBy;
    s.columns = std::move(columns);
    return s;
}

store::Refusal RecordGone()
{
    return {.message = QStringLiteral("Record not found ! Another workstation may have deleted it."),
            .style = msgbox::vbExclamation};
}

void RequireRight(const taxpayer::RightCheck& allowed, const QString& ya, const QString& refNo, const QString& function)
{
    if (auto refused = taxpayer::RightRefusal(allowed, ya, refNo, function))
        throw store::Refused(*refused);
}

qint64 CountOf(db::Connection& conn, const RecordTable& t, const QString& ya, const QString& refNo, const db::Row& more)
{
    // The names are the program's own columns; the values travel as parameters.
    QStringList where{t.ya + QStringLiteral(" = ?"), t.refNo + QStringLiteral(" = ?")};
    db::Params params{ya, refNo};
    for (const auto& [column, value] : more) {
        where << column + QStringLiteral(" = ?");
        params << value;
    }
    return conn
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t.table, where.join(QStringLiteral(" AND "))),
                params)
        .toLongLong();
}

qint64 InsertOnce(db::Connection& conn, const RecordTable& t, db::Row row, const QString& ya, const QString& refNo,
                  const store::Refusal& taken, const db::Row& more)
{
    if (CountOf(conn, t, ya, refNo, more) > 0)
        throw store::Refused(taken);
    const qint64 key = conn.insertWithNewKey(t.table, t.key, std::move(row));
    if (CountOf(conn, t, ya, refNo, more) > 1)
        throw store::Refused(taken);
    return key;
}

std::optional<Owner> OwnerOf(db::Connection& conn, const RecordTable& t, qint64 key)
{
    QStringList columns{t.ya, t.refNo};
    if (!t.prefix.isEmpty())
        columns << t.prefix;
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns.join(QStringLiteral(", ")), t.table, t.key),
        {key});
    if (!rs.next())
        return std::nullopt;
    return Owner{rs.text(0), rs.text(1), t.prefix.isEmpty() ? QString() : rs.text(2)};
}

Owner RequireOwner(db::Connection& conn, const RecordTable& t, qint64 key, const taxpayer::RightCheck& allowed,
                   const QString& function)
{
    const std::optional<Owner> owner = OwnerOf(conn, t, key);
    if (!owner)
        throw store::Refused(RecordGone());
    RequireRight(allowed, owner->ya, owner->refNo, function);
    return *owner;
}

std::optional<Owner> DeleteOwned(db::Connection& conn, const RecordTable& t, qint64 key,
                                 const taxpayer::RightCheck& allowed)
{
    const std::optional<Owner> owner = OwnerOf(conn, t, key);
    if (owner)
        RequireRight(allowed, owner->ya, owner->refNo, QStringLiteral("Delete"));
    DeleteRecordRows(conn, t, key);
    return owner;
}

void DeleteRecordRows(db::Connection& conn, const RecordTable& t, qint64 key)
{
    for (const db::RecordRows& part : RecordRowsOf(t, key))
        conn.deleteRows(part.table, part.match);
}

void ReplaceLines(db::Connection& conn, const QString& table, const QString& keyColumn, qint64 key,
                  const QString& numberColumn, const std::vector<db::Row>& lines)
{
    conn.deleteRows(table, {{keyColumn, key}});
    qint64 n = 0;
    for (const db::Row& line : lines) {
        db::Row row{{keyColumn, key}, {numberColumn, ++n}};
        row.insert(row.end(), line.begin(), line.end());
        conn.insertRow(table, row);
    }
}

}  // namespace income
