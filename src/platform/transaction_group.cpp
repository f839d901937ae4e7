#include "platform/transaction_group.h"

namespace db {

Connection& TransactionGroup::join(Connection& conn, const QString& name)
{
    if (!joined(conn))
        members_.push_back({&conn, name, std::make_unique<Transaction>(conn)});
    return conn;
}

bool TransactionGroup::joined(const Connection& conn) const
{
    for (const Member& m : members_)
        if (m.conn == &conn)
            return true;
    return false;
}

void TransactionGroup::commitAll()
{
    for (Member& m : members_) {
        try {
            m.tx->commit();
        } catch (const DbError& e) {
            if (committed_.isEmpty())
                throw;
            throw DbError(QStringLiteral("%1 (already stored in %2)").arg(e.message(), committed_.join(QStringLiteral(", "))),
                          e.statement(), e.driverText());
        }
        committed_ << m.name;
    }
}

}  // namespace db
