#include "session/locks.h"

#include "platform/db/db.h"

#include <algorithm>

namespace locks {

namespace {

const QString kAccess = QStringLiteral("SECURITY_ACCESS");
const QString kModules = QStringLiteral("MODULE_LOCK");
const QString kUserMatch = QStringLiteral("UPPER(USERID) = UPPER(?)");
const QString kCompanyEmpty = QStringLiteral("COALESCE(COMPANY, '') = ''");
const QString kCompanyFilled = QStringLiteral("COALESCE(COMPANY, '') <> ''");

QString flagText(bool locked)
{
    return locked ? QStringLiteral("1") : QStringLiteral("0");
}

Flags flagsOf(const db::Recordset& rs)
{
    Flags f{};
    for (int i = 0; i < kFunctions; ++i)
        f[static_cast<size_t>(i)] = rs.text(QStringLiteral("FUNCTION%1").arg(i + 1)).trimmed() == QLatin1String("1");
    return f;
}

void addFlags(db::Row& row, const Flags& flags)
{
    for (int i = 0; i < kFunctions; ++i)
        row.push_back({QStringLiteral("FUNCTION%1").arg(i + 1), flagText(flags[static_cast<size_t>(i)])});
}

bool allSet(const Flags& f)
{
    return std::all_of(f.begin(), f.end(), [](bool b) { return b; });
}

QStringList firstColumn(db::Recordset rs)
{
    QStringList out;
    while (rs.next())
        out << rs.text(0).trimmed();
    return out;
}

// The lock rows of one scope. A scope without rows is read as such, and the save takes the
// scope's name before it reads (a row to lock may not exist yet).
struct Scope {
    QString name;
    db::RecordRows rows;
};

Scope yearScope(const QString& user)
{
    return {QStringLiteral("locks|years|") + user.trimmed().toUpper(),
            {kAccess, {}, kUserMatch + QStringLiteral(" AND ") + kCompanyEmpty, {user.trimmed()}}};
}

Scope taxpayerScope(const QString& user, const QString& year)
{
    return {QStringLiteral("locks|taxpayers|%1|%2").arg(user.trimmed().toUpper(), year.trimmed()),
            {kAccess,
             {},
             kUserMatch + QStringLiteral(" AND ") + kCompanyFilled + QStringLiteral(" AND YEAROFASSESSMENT = ?"),
             {user.trimmed(), year.trimmed()}}};
}

Scope moduleScope(const QString& user, const QString& company, const QString& year)
{
    return {QStringLiteral("locks|modules|%1|%2|%3").arg(user.trimmed().toUpper(), company.trimmed(), year.trimmed()),
            {kModules,
             {},
             kUserMatch + QStringLiteral(" AND COMPANY = ? AND YEAROFASSESSMENT = ?"),
             {user.trimmed(), company.trimmed(), year.trimmed()}}};
}

// Within a save's transaction: the scope held against other saves of it, and refused when it
// is not what `version` read.
void checkScope(db::Connection& conn, const Scope& scope, const db::RecordVersion* version)
{
    if (!version)
        return;
    conn.lockName(scope.name);
    db::checkUnchanged(conn, {scope.rows}, *version);
}

// After a save's writes: `version` becomes the stored scope's.
db::RecordVersion storedScope(db::Connection& conn, const Scope& scope, const db::RecordVersion* version)
{
    return version ? db::RecordVersion::read(conn, {scope.rows}) : db::RecordVersion();
}

}  // namespace

int functionIndex(const QString& function)
{
    static const char* const names[] = {"Add", "Edit", "Delete", "Print", "ImportExport", "Posting"};
    for (int i = 0; i < kFunctions; ++i)
        if (function == QLatin1String(names[i]))
            return i;
    return -1;
}

QString menuCode(const QString& moduleName)
{
    return moduleName.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QStringList restrictedUsers(db::Connection& conn, const QString& beginsWith)
{
    // A user whose locks are all module locks is restricted as well; ids count once, whatever
    // their case (the checks match them so).
    QStringList rows;
    for (const QString& table : {kAccess, kModules}) {
        if (beginsWith.trimmed().isEmpty())
            rows += firstColumn(conn.query(QStringLiteral("SELECT DISTINCT USERID FROM %1").arg(table)));
        else
            rows +=
                firstColumn(conn.query(QStringLiteral("SELECT DISTINCT USERID FROM %1 WHERE UPPER(USERID) LIKE ? %2")
                                           .arg(table, QString::fromLatin1(db::kLikeEscape)),
                                       {db::likeBeginsWith(beginsWith.trimmed().toUpper())}));
    }
    std::map<QString, QString> byKey;
    for (const QString& id : rows)
        if (!id.isEmpty())
            byKey.emplace(id.toUpper(), id);
    QStringList out;
    for (const auto& [key, id] : byKey)
        out << id;
    return out;
}

QStringList yearLocks(db::Connection& conn, const QString& user)
{
    return firstColumn(conn.query(QStringLiteral("SELECT YEAROFASSESSMENT FROM SECURITY_ACCESS WHERE %1 AND %2 "
                                                 "AND COALESCE(YEAROFASSESSMENT, '') <> '' ORDER BY YEAROFASSESSMENT")
                                      .arg(kUserMatch, kCompanyEmpty),
                                  {user.trimmed()}));
}

bool hasYearLocks(db::Connection& conn, const QString& user)
{
    return !yearLocks(conn, user).isEmpty();
}

bool hasTaxpayerLocks(db::Connection& conn, const QString& user)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SECURITY_ACCESS WHERE %1 AND %2").arg(kUserMatch, kCompanyFilled),
                       {user.trimmed()})
               .toLongLong() > 0;
}

QString latestTaxpayerLockYear(db::Connection& conn, const QString& user)
{
    // Module locks count: a user whose locks are all module locks opens on their year.
    QString latest;
    for (const QString& table : {kAccess, kModules}) {
        const QVariant v = conn.scalar(QStringLiteral("SELECT MAX(YEAROFASSESSMENT) FROM %1 WHERE %2 AND %3")
                                           .arg(table, kUserMatch, kCompanyFilled),
                                       {user.trimmed()});
        if (!v.isNull() && v.toString().trimmed() > latest)
            latest = v.toString().trimmed();
    }
    return latest;
}

std::vector<TaxpayerLock> taxpayerLocks(db::Connection& conn, const QString& user, const QString& year)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM SECURITY_ACCESS WHERE %1 AND %2 AND YEAROFASSESSMENT = ?")
                                      .arg(kUserMatch, kCompanyFilled),
                                  {user.trimmed(), year.trimmed()});
    std::vector<TaxpayerLock> out;
    while (rs.next())
        out.push_back({rs.text(QStringLiteral("COMPANY")).trimmed(), flagsOf(rs)});
    return out;
}

std::vector<ModuleLock> moduleLocks(db::Connection& conn, const QString& user, const QString& company,
                                    const QString& year)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT * FROM MODULE_LOCK WHERE %1 AND COMPANY = ? AND YEAROFASSESSMENT = ?").arg(kUserMatch),
        {user.trimmed(), company.trimmed(), year.trimmed()});
    std::vector<ModuleLock> out;
    while (rs.next())
        out.push_back({rs.text(QStringLiteral("MODULE")).trimmed(), flagsOf(rs)});
    return out;
}

db::RecordVersion yearLocksVersion(db::Connection& conn, const QString& user)
{
    return db::RecordVersion::read(conn, {yearScope(user).rows});
}

db::RecordVersion taxpayerLocksVersion(db::Connection& conn, const QString& user, const QString& year)
{
    return db::RecordVersion::read(conn, {taxpayerScope(user, year).rows});
}

db::RecordVersion moduleLocksVersion(db::Connection& conn, const QString& user, const QString& company,
                                     const QString& year)
{
    return db::RecordVersion::read(conn, {moduleScope(user, company, year).rows});
}

store::Answer saveYearLocks(db::Connection& conn, const QString& user, const QStringList& years, bool replace,
                            db::RecordVersion* version)
{
    return store::Answered([&] {
        const Scope scope = yearScope(user);
        db::Transaction tx(conn);
        checkScope(conn, scope, version);
        if (replace)
            conn.execute(QStringLiteral("DELETE FROM SECURITY_ACCESS WHERE %1 AND %2").arg(kUserMatch, kCompanyEmpty),
                         {user.trimmed()});
        for (const QString& y : years) {
            db::Row row{{QStringLiteral("USERID"), user.trimmed()},
                        {QStringLiteral("COMPANY"), QString(QLatin1String(""))},
                        {QStringLiteral("YEAROFASSESSMENT"), y.trimmed().right(4)}};
            addFlags(row, kNoneLocked);
            conn.insertRow(kAccess, row);
        }
        const db::RecordVersion saved = storedScope(conn, scope, version);
        tx.commit();
        if (version)
            *version = saved;
    });
}

store::Answer saveTaxpayerLocks(db::Connection& conn, const QString& user, const QString& year,
                                const std::vector<TaxpayerLock>& taxpayers, bool replace, db::RecordVersion* version)
{
    return store::Answered([&] {
        const Scope scope = taxpayerScope(user, year);
        db::Transaction tx(conn);
        checkScope(conn, scope, version);
        if (replace)
            conn.execute(QStringLiteral("DELETE FROM SECURITY_ACCESS WHERE %1 AND %2 AND YEAROFASSESSMENT = ?")
                             .arg(kUserMatch, kCompanyFilled),
                         {user.trimmed(), year.trimmed()});
        for (const TaxpayerLock& t : taxpayers) {
            db::Row row{{QStringLiteral("USERID"), user.trimmed()},
                        {QStringLiteral("COMPANY"), t.company.trimmed()},
                        {QStringLiteral("YEAROFASSESSMENT"), year.trimmed()}};
            addFlags(row, t.flags);
            conn.insertRow(kAccess, row);
        }
        const db::RecordVersion saved = storedScope(conn, scope, version);
        tx.commit();
        if (version)
            *version = saved;
    });
}

store::Answer saveModuleLocks(db::Connection& conn, const QString& user, const QString& company, const QString& year,
                              const std::vector<ModuleLock>& modules, bool replace, db::RecordVersion* version)
{
    return store::Answered([&] {
        const Scope scope = moduleScope(user, company, year);
        db::Transaction tx(conn);
        checkScope(conn, scope, version);
        if (replace)
            conn.execute(QStringLiteral("DELETE FROM MODULE_LOCK WHERE %1 AND COMPANY = ? AND YEAROFASSESSMENT = ?")
                             .arg(kUserMatch),
                         {user.trimmed(), company.trimmed(), year.trimmed()});
        for (const ModuleLock& m : modules) {
            db::Row row{{QStringLiteral("USERID"), user.trimmed()},
                        {QStringLiteral("COMPANY"), company.trimmed()},
                        {QStringLiteral("YEAROFASSESSMENT"), year.trimmed()},
                        {QStringLiteral("MODULE"), m.module.trimmed()}};
            addFlags(row, m.flags);
            conn.insertRow(kModules, row);
        }
        const db::RecordVersion saved = storedScope(conn, scope, version);
        tx.commit();
        if (version)
            *version = saved;
    });
}

void deleteUserLocks(db::Connection& conn, const QString& user)
{
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM SECURITY_ACCESS WHERE %1").arg(kUserMatch), {user.trimmed()});
    conn.execute(QStringLiteral("DELETE FROM MODULE_LOCK WHERE %1").arg(kUserMatch), {user.trimmed()});
    tx.commit();
}

// ---------------------------------------------------------------------------------------------

UserLocks UserLocks::load(db::Connection& conn, const QString& user)
{
    UserLocks l;
    {
        db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM SECURITY_ACCESS WHERE %1").arg(kUserMatch),
                                      {user.trimmed()});
        while (rs.next())
            l.add({rs.text(QStringLiteral("COMPANY")), rs.text(QStringLiteral("YEAROFASSESSMENT")), {}, flagsOf(rs)},
                  false);
    }
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT * FROM MODULE_LOCK WHERE %1").arg(kUserMatch), {user.trimmed()});
    while (rs.next())
        l.add({rs.text(QStringLiteral("COMPANY")), rs.text(QStringLiteral("YEAROFASSESSMENT")),
               rs.text(QStringLiteral("MODULE")), flagsOf(rs)},
              true);
    return l;
}

namespace {

QString keyOf(const QString& text)
{
    return text.trimmed().toUpper();
}

QString joined(const QString& a, const QString& b, const QString& c = {})
{
    return keyOf(a) + QLatin1Char('|') + keyOf(b) + QLatin1Char('|') + keyOf(c);
}

bool anyLocks(const std::vector<Flags>* rows, int function)
{
    if (!rows)
        return false;
    return std::any_of(rows->begin(), rows->end(), [&](const Flags& f) {
        return function < 0 ? allSet(f) : f[static_cast<size_t>(function)];
    });
}

const std::vector<Flags>* find(const QHash<QString, std::vector<Flags>>& index, const QString& key)
{
    const auto it = index.constFind(key);
    return it == index.constEnd() ? nullptr : &it.value();
}

}  // namespace

void UserLocks::add(const Row& row, bool moduleLock)
{
    ++rows_;
    const QString company = row.company.trimmed();
    const QString year = row.year.trimmed();
    if (moduleLock) {
        if (!company.isEmpty() && !year.isEmpty()) {
            moduleLocks_[joined(company, year, row.module)].push_back(row.flags);
            moduleLocksByYear_[joined(company, year)].push_back({row.module.trimmed(), row.flags});
        }
    } else if (company.isEmpty()) {
        if (!year.isEmpty())
            closedYears_.insert(keyOf(year));
    } else if (year.isEmpty()) {
        closedTaxpayers_.insert(keyOf(company));
    } else {
        taxpayerYears_[joined(company, year)].push_back(row.flags);
    }
}

bool UserLocks::yearClosed(const QString& year) const
{
    return !closedYears_.isEmpty() && closedYears_.contains(keyOf(year));
}

bool UserLocks::taxpayerClosed(const QString& company) const
{
    return !closedTaxpayers_.isEmpty() && closedTaxpayers_.contains(keyOf(company));
}

bool UserLocks::listed(const QString& year, const QString& company) const
{
    if (rows_ == 0)
        return true;
    if (yearClosed(year) || taxpayerClosed(company))
        return false;
    if (year.trimmed().isEmpty() || company.trimmed().isEmpty())
        return true;
    return !anyLocks(find(taxpayerYears_, joined(company, year)), -1);
}

bool UserLocks::refuses(const QString& year, const QString& company, const QString& module, int function) const
{
    return refusal(year, company, module, function).has_value();
}

std::optional<QString> UserLocks::refusal(const QString& year, const QString& company, const QString& module,
                                          int function) const
{
    if (rows_ == 0)
        return std::nullopt;
    if (yearClosed(year))
        return QStringLiteral("Y/A %1 is locked for you").arg(year.trimmed());
    if (taxpayerClosed(company))
        return QStringLiteral("Reference No. %1 is locked for you in every year").arg(company.trimmed());
    if (year.trimmed().isEmpty() || company.trimmed().isEmpty())
        return std::nullopt;
    // Where module locks of the taxpayer, year and module exist, they decide for that module.
    if (!module.trimmed().isEmpty())
        if (const std::vector<Flags>* m = find(moduleLocks_, joined(company, year, module))) {
            if (!anyLocks(m, function))
                return std::nullopt;
            return QStringLiteral("module %1 of Reference No. %2 is locked for you in Y/A %3")
                .arg(module.trimmed(), company.trimmed(), year.trimmed());
        }
    if (!anyLocks(find(taxpayerYears_, joined(company, year)), function))
        return std::nullopt;
    return QStringLiteral("Reference No. %1 is locked for you in Y/A %2").arg(company.trimmed(), year.trimmed());
}

std::optional<QString> UserLocks::wholeTaxpayerRefusal(const QString& company, int function,
                                                       const QStringList& recordYears) const
{
    if (rows_ == 0 || company.trimmed().isEmpty())
        return std::nullopt;
    if (taxpayerClosed(company))
        return QStringLiteral("every year");
    // By year, the earliest first: what the user is told is the first lock he would meet.
    std::map<QString, QString> found;
    const QString prefix = keyOf(company) + QLatin1Char('|');
    const auto yearOf = [&](const QString& key) { return key.mid(prefix.size()).section(QLatin1Char('|'), 0, 0); };
    for (auto it = taxpayerYears_.cbegin(); it != taxpayerYears_.cend(); ++it)
        if (it.key().startsWith(prefix) && anyLocks(&it.value(), function))
            found.emplace(yearOf(it.key()), QStringLiteral("Y/A ") + yearOf(it.key()));
    for (auto it = moduleLocksByYear_.cbegin(); it != moduleLocksByYear_.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        for (const auto& [module, flags] : it.value())
            if (function < 0 ? allSet(flags) : flags[static_cast<size_t>(function)]) {
                found.emplace(yearOf(it.key()), QStringLiteral("Y/A %1, module %2").arg(yearOf(it.key()), module));
                break;
            }
    }
    for (const QString& y : recordYears)
        if (yearClosed(y))
            found.emplace(keyOf(y), QStringLiteral("Y/A ") + y.trimmed());
    if (found.empty())
        return std::nullopt;
    return found.begin()->second;
}

}  // namespace locks
