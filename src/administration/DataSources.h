#pragma once
// Where each data source of a program folder leads, and whether the account's registrations
// lead there. The data sources are registered per account, not per folder: after two folders
// were set up on one account, the registrations lead to the folder set up last, and a program
// started on the other folder would silently work on that folder's data. The start-up compares
// them with the databases that the folder's own MovrelB.ini and MovrelP.ini name.

#include "platform/msgbox.h"
#include "session/ServerOptions.h"

#include <QString>

#include <optional>
#include <vector>

namespace setup {

// One data source and the database it must lead to: a file, or a database on a server.
struct DataSourceBinding {
    QString dsn;
    std::optional<ServerOptions> server;  // set: `location` is a database name on that server
    QString location;                     // the file path, or the database name

    // The file path, or postgresql://[user@]host:port/database: what messages show and what
    // MovrelB.ini and MovrelP.ini hold.
    QString describe() const;
};

// Registers (or re-registers) the data source as the binding says. Throws SetupError.
void registerDataSource(const DataSourceBinding& binding);
// The same for several, in one write of the account's ODBC file: all of them or none.
void registerDataSources(const std::vector<DataSourceBinding>& bindings);

// Where the account's registration of the binding's data source leads, when that is not the
// binding's database: "not registered", a file path or a server location. Nothing when it
// leads there.
std::optional<QString> registeredElsewhere(const DataSourceBinding& binding);

// The bindings that a program folder's MovrelB.ini and MovrelP.ini call for: the main database
// (also reached as TAXSYSTEM) and the partnership database as their first lines name them, and
// each other database beside the one it belongs with (the capital-allowance databases beside
// their main and partnership databases, the suite and e-filing databases beside the main one).
// A file that cannot be read leaves its data sources out.
std::vector<DataSourceBinding> folderBindings(const QString& folder);

// The connection text that opens the binding's database without its data source's
// registration. Throws db::DbError for a location that a connection text cannot carry.
QString connectionText(const DataSourceBinding& binding);

// The connection text that opens the data source `dsn` on the database it stands for in
// `folder`, whatever the account's registration says: the registration itself where it leads
// there, else the folder's database directly. Nothing for a data source that the folder does not
// bind (a temporary one, say). Throws db::DbError as connectionText does.
std::optional<QString> folderConnectionText(const QString& folder, const QString& dsn);

// The databases of a program folder's office, each once, in the order of the data sources
// (TAXSYSTEM is the main database under another name): what a backup of the office holds. A
// database that the folder's configuration does not name (the partnership databases before they
// are configured) is not among them.
std::vector<DataSourceBinding> officeDatabases(const QString& folder);

struct MisdirectedSource {
    DataSourceBinding binding;  // what this folder needs
    QString registered;         // where the registration leads now
};
// The registered data sources of `bindings` that lead to other databases.
std::vector<MisdirectedSource> misdirectedSources(const std::vector<DataSourceBinding>& bindings);

}  // namespace setup

// Start-up check of the program folder's data sources. When a registration leads to another
// database than the folder's own, the user is told which and asked whether to point the data
// sources at this folder's databases; No answers false, and the caller ends the program, so
// that it never works on another folder's data without the user's word. The question, and the
// failure of the registration that follows a Yes, are put to `ask` (the start shows them).
[[nodiscard]] bool CheckProgramFolderDataSources(const msgbox::Ask& ask);

// From now on, every connection that this program opens by a data source's name leads to that
// database of the program folder (setup::folderConnectionText), also after another program
// folder was set up on the same account and registered the same names on its own databases:
// the start-up calls it once the folder's data sources have been checked.
void LeadConnectionsToProgramFolder();
