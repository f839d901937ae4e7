#pragma once
// The failures of the database layer, as the user is told them: a statement that failed with the
// driver's own text, a text too long for its column in the name of its field, and the messages of
// a database that is busy, a server that cannot be reached and a disk that is full or failed.

#include "platform/failure.h"

#include <QString>

#include <functional>

namespace db {

class DbError : public platform::Failure {
public:
    DbError(const QString& message, const QString& statement = {}, const QString& driverText = {});

    // What a message box shows (description()): the message, then, below a blank line, the
    // driver's text when there is one.
    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }
    const QString& driverText() const { return driverText_; }

private:
    QString message_;
    QString statement_;
    QString driverText_;
};

// A text longer than the column meant to hold it, refused before it reaches the database (the
// embedded engine would store it whole, a server refuse it in its own words). Its message names
// the field as the user knows it: "<field> is too long: at most <width> characters !".
class ValueTooLong : public DbError {
public:
    ValueTooLong(const QString& table, const QString& column, const QString& field, int width,
                 const QString& value = {});
    const QString& table() const { return table_; }
    const QString& column() const { return column_; }
    const QString& field() const { return field_; }
    int width() const { return width_; }
    // The text that did not fit, for a window to find the box that holds it.
    const QString& value() const { return value_; }

private:
    QString table_;
    QString column_;
    QString field_;
    int width_;
    QString value_;
};

// The names of the fields a store writes, as its window calls them, for the message of a text
// too long, for as long as it lives (on this thread; the innermost wins). A column it does not
// name is called after the words of its name without the table's prefix ("EI_EMPLOYER_NAME":
// "Employer Name").
class FieldNames {
public:
    explicit FieldNames(std::function<QString(const QString& table, const QString& column)> nameOf);
    ~FieldNames();
    FieldNames(const FieldNames&) = delete;
    FieldNames& operator=(const FieldNames&) = delete;

    // The name of a column: the innermost scope's, else the one made of its own name.
    static QString of(const QString& table, const QString& column);

private:
    std::function<QString(const QString&, const QString&)> nameOf_;
};

// How long a statement waits for a lock another workstation holds before it gives up, in
// milliseconds: a server connection sets it as its lock timeout when it opens, and the embedded
// database's data sources are registered with it as their Timeout (whose driver waits that long
// twice over before it gives up). A save that gives up, or that the server stops to break a
// deadlock between two saves, rolls back whole and throws DbError with kBusyMessage.
inline constexpr int kLockTimeoutMs = 5000;
inline constexpr const char* kBusyMessage =
    "The database is busy: another workstation is saving to it. Nothing was saved; try again in a moment.";

// A server that cannot be reached: the connection to it was lost (the server was stopped or
// restarted, the network is down) or cannot be made. The connection is not given up: the next
// statement outside a transaction connects again, and the first statement of a transaction that
// finds the connection lost connects again and runs once more, as nothing of the transaction was
// stored yet. A statement that had its transaction's earlier work behind it fails with this
// message, its transaction rolled back whole. A read outside a transaction (a list, a search, a
// record opened) was to store nothing: it says kServerGoneReadMessage instead.
inline constexpr const char* kServerGoneMessage =
    "The database server cannot be reached: the connection to it was lost or cannot be made. Nothing was "
    "saved. Check that the server is running and that this workstation is on the network, then try again: "
    "Movrel Ombri connects to it again by itself.";
inline constexpr const char* kServerGoneReadMessage =
    "The database server cannot be reached: the connection to it was lost or cannot be made, so what was asked "
    "for could not be read. Check that the server is running and that this workstation is on the network, then "
    "try again: Movrel Ombri connects to it again by itself.";
// The same, when the connection was lost as the commit was being sent: the server may have stored
// the change or not.
inline constexpr const char* kServerGoneAtCommitMessage =
    "The database server cannot be reached: the connection to it was lost while the change was being "
    "stored, so it may or may not have been stored. Check that the server is running, then open the "
    "record again to see what it holds: Movrel Ombri connects to the server again by itself.";

// A database that cannot be written because its disk is full, or that the disk failed to write
// or read: what a save says before the engine's own words.
inline constexpr const char* kDiskFullMessage =
    "The database cannot be written: the disk that holds it is full. Nothing was saved. Make room on that "
    "disk (or ask whoever keeps the database server to), then save again.";
inline constexpr const char* kDiskFailedMessage =
    "The database cannot be written: the disk that holds it reported an error. Nothing was saved. Check the "
    "disk (or ask whoever keeps the database server to), then save again.";
// A statement of a transaction that the embedded engine rolled back by itself when an earlier
// statement of it failed.
inline constexpr const char* kTransactionEndedMessage =
    "The database rolled the change back when a statement of it failed: nothing of it was stored.";

// A failure met by the work of a save: a server that went away while the save read what it
// checks before it writes has stored nothing, and that is what the save says (kServerGoneMessage),
// not that what was asked could not be read. Any other failure as it is.
inline DbError AsSaveFailure(const DbError& e)
{
    if (e.message() == QLatin1String(kServerGoneReadMessage))
        return DbError(QString::fromLatin1(kServerGoneMessage), e.statement(), e.driverText());
    return e;
}

}  // namespace db
