#include "administration/locks.h"

#include "platform/db.h"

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

bool same(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QStringList firstColumn(db::Recordset rs)
{
    QStringList out;
    while (rs.next())
        out << rs.text(0).trimmed();
    return out;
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
    if (beginsWith.trimmed().isEmpty())
        return firstColumn(conn.query(QStringLiteral("SELECT DISTINCT USERID FROM SECURITY_ACCESS ORDER BY USERID")));
    return firstColumn(conn.query(
        QStringLiteral("SELECT DISTINCT USERID FROM SECURITY_ACCESS WHERE USERID LIKE ? %1 ORDER BY USERID")
            .arg(QString::fromLatin1(db::kLikeEscape)),
        {db::likeBeginsWith(beginsWith.trimmed())}));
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
    const QVariant v = conn.scalar(
        QStringLiteral("SELECT MAX(YEAROFASSESSMENT) FROM SECURITY_ACCESS WHERE %1 AND %2").arg(kUserMatch, kCompanyFilled),
        {user.trimmed()});
    return v.isNull() ? QString() : v.toString().trimmed();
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

void saveYearLocks(db::Connection& conn, const QString& user, const QStringList& years, bool replace)
{
    db::Transaction tx(conn);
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
    tx.commit();
}

void saveTaxpayerLocks(db::Connection& conn, const QString& user, const QString& year,
                       const std::vector<TaxpayerLock>& taxpayers, bool replace)
{
    db::Transaction tx(conn);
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
    tx.commit();
}

void saveModuleLocks(db::Connection& conn, const QString& user, const QString& company, const QString& year,
                     const std::vector<ModuleLock>& modules, bool replace)
{
    db::Transaction tx(conn);
    if (replace)
        conn.execute(
            QStringLiteral("DELETE FROM MODULE_LOCK WHERE %1 AND COMPANY = ? AND YEAROFASSESSMENT = ?").arg(kUserMatch),
            {user.trimmed(), company.trimmed(), year.trimmed()});
    for (const ModuleLock& m : modules) {
        db::Row row{{QStringLiteral("USERID"), user.trimmed()},
                    {QStringLiteral("COMPANY"), company.trimmed()},
                    {QStringLiteral("YEAROFASSESSMENT"), year.trimmed()},
                    {QStringLiteral("MODULE"), m.module.trimmed()}};
        addFlags(row, m.flags);
        conn.insertRow(kModules, row);
    }
    tx.commit();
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

void UserLocks::add(const Row& row, bool moduleLock)
{
    Row r{row.company.trimmed(), row.year.trimmed(), row.module.trimmed(), row.flags};
    (moduleLock ? modules_ : access_).push_back(r);
}

bool UserLocks::yearClosed(const QString& year) const
{
    if (year.trimmed().isEmpty())
        return false;
    return std::any_of(access_.begin(), access_.end(),
                       [&](const Row& r) { return r.company.isEmpty() && same(r.year, year); });
}

bool UserLocks::taxpayerClosed(const QString& company) const
{
    if (company.trimmed().isEmpty())
        return false;
    return std::any_of(access_.begin(), access_.end(),
                       [&](const Row& r) { return r.year.isEmpty() && same(r.company, company); });
}

bool UserLocks::listed(const QString& year, const QString& company) const
{
    if (yearClosed(year) || taxpayerClosed(company))
        return false;
    if (year.trimmed().isEmpty() || company.trimmed().isEmpty())
        return true;
    return std::none_of(access_.begin(), access_.end(), [&](const Row& r) {
        return same(r.company, company) && same(r.year, year) && allSet(r.flags);
    });
}

bool UserLocks::refuses(const QString& year, const QString& company, const QString& module, int function) const
{
    if (yearClosed(year) || taxpayerClosed(company))
        return true;
    if (year.trimmed().isEmpty() || company.trimmed().isEmpty())
        return false;
    auto locks = [&](const Row& r) {
        return function < 0 ? allSet(r.flags) : r.flags[static_cast<size_t>(function)];
    };
    if (!module.trimmed().isEmpty()) {
        bool any = false;
        bool refused = false;
        for (const Row& r : modules_)
            if (same(r.company, company) && same(r.year, year) && same(r.module, module)) {
                any = true;
                refused = refused || locks(r);
            }
        if (any)
            return refused;
    }
    return std::any_of(access_.begin(), access_.end(), [&](const Row& r) {
        return !r.company.isEmpty() && !r.year.isEmpty() && same(r.company, company) && same(r.year, year) &&
               locks(r);
    });
}

}  // namespace locks
