#pragma once
// The stored rows of a computation as text, one line per row ("TABLE|COLUMN=text|..."), for
// comparing what two saves stored: the TAX_COMPUTATION row, every detail line kept under its
// key, and the business and partnership source records of its taxpayer and year. The key
// columns are left out, so that two computations' lines can be compared; the lines are sorted.

#include <QStringList>

namespace db {
class Connection;
}

namespace savetest {

QStringList dumpComputation(db::Connection& conn, qint64 key);

}  // namespace savetest
