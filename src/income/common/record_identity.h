#pragma once
// Whose record of which year an income record is: the year of assessment, the taxpayer's
// reference number with its prefix, and the file number, name and identity-card number copied
// from the taxpayer when the record is added. Each kind of record keeps them in its own row,
// under columns of its own (RecordTable in record_store.h names them).

#include <QString>

namespace income {

struct RecordIdentity {
    QString ya;
    QString prefix;
    QString refNo;
    QString fileNo;
    QString name;
    QString ic;
    bool operator==(const RecordIdentity&) const = default;

    // The same with each text trimmed, as most kinds store it.
    RecordIdentity trimmed() const
    {
        return {ya.trimmed(), prefix.trimmed(), refNo.trimmed(), fileNo.trimmed(), name.trimmed(), ic.trimmed()};
    }
};

}  // namespace income
