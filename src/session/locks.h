#pragma once
// The locks an administrator places on one user (SECURITY_ACCESS and MODULE_LOCK of the main
// database), with no window: what the lock windows read and save, and what a set of lock rows
// refuses.
//
// Row kinds (a row counts for its user only; ids compared without regard to case):
// - year lock: COMPANY empty, a year; it closes that year for the user (every function, and the
//   year vanishes from his year lists);
// - taxpayer-and-year lock: a COMPANY (the reference number's parts joined) and a year; each
//   flag "1" locks that function of the taxpayer in that year, six "1" also hide the taxpayer in
//   that year, and six "0" lock nothing (the lock window showed no function ticked);
// - taxpayer lock for all years: a COMPANY and no year; it closes the taxpayer in every year;
// - module lock: a COMPANY, a year and a menu code ("D.1"); each flag "1" locks that function of
//   every menu item with that code for the taxpayer in that year. Where module locks of the
//   taxpayer, year and code exist they decide for that module, not the taxpayer-and-year row.
//
// Every save replaces what it edits in one transaction, so that a failure leaves the locks as
// they were and a second save of the same set never writes duplicates.

#include "platform/db/record_version.h"
#include "platform/db/store_answer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace locks {

// Add, Edit, Delete, Print, ImportExport, Posting: FUNCTION1 to FUNCTION6.
inline constexpr int kFunctions = 6;
using Flags = std::array<bool, kFunctions>;
inline constexpr Flags kAllLocked{true, true, true, true, true, true};
inline constexpr Flags kNoneLocked{};

// The index of a function name, -1 for "All" or a name that is not a function (a request for
// access as such).
int functionIndex(const QString& function);

struct TaxpayerLock {
    QString company;
    Flags flags = kAllLocked;
};
struct ModuleLock {
    QString module;  // menu code
    Flags flags = kAllLocked;
};

// The menu code of a menu item's name: its first word ("D.1" of "D.1   Employment Income").
QString menuCode(const QString& moduleName);

// Readers. Throw db::DbError.
// Every user with lock rows in either table, each once (ids compared without regard to case).
QStringList restrictedUsers(db::Connection& conn, const QString& beginsWith = {});
QStringList yearLocks(db::Connection& conn, const QString& user);
bool hasYearLocks(db::Connection& conn, const QString& user);
bool hasTaxpayerLocks(db::Connection& conn, const QString& user);
QString latestTaxpayerLockYear(db::Connection& conn, const QString& user);  // empty when none
std::vector<TaxpayerLock> taxpayerLocks(db::Connection& conn, const QString& user, const QString& year);
std::vector<ModuleLock> moduleLocks(db::Connection& conn, const QString& user, const QString& company,
                                    const QString& year);

// The version of the locks of one scope as a lock window shows them (all the user's year locks;
// his taxpayer locks of the year; his module locks of the taxpayer and year), read before they
// are shown. Throw db::DbError.
db::RecordVersion yearLocksVersion(db::Connection& conn, const QString& user);
db::RecordVersion taxpayerLocksVersion(db::Connection& conn, const QString& user, const QString& year);
db::RecordVersion moduleLocksVersion(db::Connection& conn, const QString& user, const QString& company,
                                     const QString& year);

// Writers, each one transaction. With `replace`, the user's stored locks of the same scope are
// deleted first (all his year locks; his taxpayer locks of the year; his module locks of the
// taxpayer and year). Given the version of the scope the window read, locks changed since (by
// another administrator, or in another window) are not overwritten (answered stale, nothing
// stored); after the save `version` holds the stored locks'. Throw db::DbError.
store::Answer saveYearLocks(db::Connection& conn, const QString& user, const QStringList& years, bool replace,
                            db::RecordVersion* version = nullptr);
store::Answer saveTaxpayerLocks(db::Connection& conn, const QString& user, const QString& year,
                                const std::vector<TaxpayerLock>& taxpayers, bool replace,
                                db::RecordVersion* version = nullptr);
store::Answer saveModuleLocks(db::Connection& conn, const QString& user, const QString& company, const QString& year,
                              const std::vector<ModuleLock>& modules, bool replace,
                              db::RecordVersion* version = nullptr);
// Every lock row of the user, in both tables. The account stays.
void deleteUserLocks(db::Connection& conn, const QString& user);

// One user's lock rows, read once, answering the rights checker's questions.
class UserLocks {
public:
    struct Row {
        QString company;
        QString year;
        QString module;
        Flags flags{};
    };
    UserLocks() = default;
    // Throws db::DbError.
    static UserLocks load(db::Connection& conn, const QString& user);
    void add(const Row& row, bool moduleLock);

    bool empty() const { return rows_ == 0; }
    bool yearClosed(const QString& year) const;
    bool taxpayerClosed(const QString& company) const;  // in every year
    // Whether the taxpayer is listed in the year (both may be empty: that part is not asked).
    bool listed(const QString& year, const QString& company) const;
    // Whether the function (functionIndex; -1 for access as such) is refused for the taxpayer in
    // the year, in the module with menu code `module` (empty: no module).
    bool refuses(const QString& year, const QString& company, const QString& module, int function) const;
    // The lock that refuses it, for the user ("Y/A 2010 is locked for you", "Reference No. 7001
    // is locked for you in Y/A 2010", "module D.1 of Reference No. 7001 is locked for you in Y/A
    // 2010"); nothing when none does.
    std::optional<QString> refusal(const QString& year, const QString& company, const QString& module,
                                   int function) const;
    // Work on the whole taxpayer (his delete, the save of his profile, the change of his reference
    // number) reaches every year and every module of his, so any lock that covers him counts: a
    // lock of him for all years, a taxpayer-and-year or module lock that refuses the function in
    // any year, or a year closed to the user that holds his records (`recordYears`). The answer
    // says which, for the user ("Y/A 2010", "Y/A 2010, module F.1", "every year"; the earliest
    // year first), or is nothing when no lock covers him.
    std::optional<QString> wholeTaxpayerRefusal(const QString& company, int function,
                                                const QStringList& recordYears) const;
    bool closesYears() const { return !closedYears_.isEmpty(); }

private:
    // Indexed by their keys (trimmed, upper case): a list asks for each of its rows.
    QSet<QString> closedYears_;
    QSet<QString> closedTaxpayers_;
    QHash<QString, std::vector<Flags>> taxpayerYears_;   // company | year
    QHash<QString, std::vector<Flags>> moduleLocks_;     // company | year | module
    // The same module locks by company | year, each with its module.
    QHash<QString, std::vector<std::pair<QString, Flags>>> moduleLocksByYear_;
    int rows_ = 0;
};

}  // namespace locks
