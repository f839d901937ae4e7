#pragma once
// Set-up of a program folder: what an installer does. Copies the shipped data, creates every
// database with its current structure and shipped rows, registers their ODBC data sources and
// writes the configuration files the program reads at start-up.

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace setup {

// A shared PostgreSQL server instead of the embedded database files. The password, when one
// is needed, is read by the driver from ~/.pgpass: it is never written into the ODBC ini.
struct ServerOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user;
    // Database names on the server are this prefix, an underscore and the data source's
    // name in lower case ("movrel_movrel_b", ...).
    QString prefix = QStringLiteral("movrel");
    QString driver = QStringLiteral("PostgreSQL Unicode");

    // Parses "postgresql://[user@]host[:port][/prefix]". Throws SetupError.
    static ServerOptions parse(const QString& url);
    QString databaseName(const QString& dsn) const;
    // DSN-less connection text for one database of the server.
    QString connectionText(const QString& database) const;
};

class SetupError : public std::runtime_error {
public:
    enum Kind { Failed = 2, Refused = 3 };
    SetupError(Kind kind, const QString& message);
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

// The folder that holds the shipped data files (data/): $MOVREL_DATA_DIR, else data/ beside
// the program, else the source tree's data/.
QString shippedDataFolder();

// The user id that the set-up writes into UserId.ini.
inline constexpr const char* kFirstUserId = "ADMIN";

// Sets up `folder`. Refuses (SetupError::Refused) a folder whose databases exist already,
// unless an earlier set-up of that folder stopped half-way, which it then repairs. Reports
// progress lines through `log` when given. Throws SetupError.
void setUpProgramFolder(const QString& folder, const std::optional<ServerOptions>& server,
                        const std::function<void(const QString&)>& log = {});

// The database file of a data source in a program folder set up on the embedded default.
QString databaseFilePath(const QString& folder, const QString& dsn);

}  // namespace setup
