#include "session/connections.h"

#include "platform/db/db.h"

db::Connection& LastingConnection()
{
    return *new db::Connection;
}

db::Connection& gConnMain = LastingConnection();
db::Connection& gConnCA = LastingConnection();
db::Connection& gConnEFiling = LastingConnection();
