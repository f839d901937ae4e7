#include "partnership/register/partnership_config.h"

#include "platform/files.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "session/MainModule.h"

#include <QFileInfo>

namespace partnership {

namespace {

const QString kIni = QStringLiteral("MovrelP.ini");

// A column of the 2009.4 steps with its type as the current structure declares it.
QString typeOf(const QString& table, const QString& column)
{
    const schema::Table* t = schema::registry().find(schema::DataSource::MovrelP, table);
    const schema::Column* c = t ? t->column(column) : nullptr;
    if (!c)
        throw db::DbError(QStringLiteral("The structure knows no column %1 of %2").arg(column, table));
    return c->type;
}

struct Step {
    const char* table;
    std::vector<const char*> columns;
    const char* emptyBecomes;  // what an empty or NULL value of each column becomes; nullptr: nothing
};

}  // namespace

QString ConfiguredLocation()
{
    try {
        return files::readFirstLine(ProgramFile(kIni)).trimmed();
    } catch (const files::FileError&) {
        return {};
    }
}

void SetConfiguredLocation(const QString& location)
{
    files::writeLines(ProgramFile(kIni), {location});
}

bool IsFileLocation(const QString& location)
{
    return !location.trimmed().startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive);
}

QString DataSourceFile(const QString& dsn)
{
    return db::readDsnValue(dsn, QStringLiteral("Database")).trimmed();
}

void OpenDatabaseFile(db::Connection& conn, const QString& file)
{
    // The path goes into a connection text: a mark that would end its field is refused.
    if (file.contains(QLatin1Char(';')) || file.contains(QLatin1Char('{')) || file.contains(QLatin1Char('}')))
        throw db::DbError(QStringLiteral("The path %1 cannot be used as a database location").arg(file));
    if (!QFileInfo(file).isFile())
        throw db::DbError(QStringLiteral("Database file doesn't exist"));
    conn.open(QStringLiteral("DRIVER={%1};Database=%2;Timeout=5000;NoCreat=1").arg(db::fileDriverName(), file));
}

bool PointDataSourceAt(const QString& dsn, const QString& file, QString* error)
{
    if (DataSourceFile(dsn) == file.trimmed())
        return true;
    return db::registerDsn(dsn, db::fileDriverName(), db::fileDsnAttributes(file.trimmed()), error);
}

bool IsPartnershipDatabase(db::Connection& conn)
{
    if (!conn.tableExists(QStringLiteral("DATABASEID")))
        return false;
    return conn.scalar(QStringLiteral("SELECT DATABASEID FROM DATABASEID WHERE DATABASEID = 'P'")).isValid();
}

bool HasVersionTable(db::Connection& conn)
{
    return conn.tableExists(QStringLiteral("VERSION"));
}

bool HasVersionMark(db::Connection& conn, const QString& mark)
{
    return HasVersionTable(conn) &&
           conn.scalar(QStringLiteral("SELECT VERSION FROM VERSION WHERE VERSION = ?"), {mark}).isValid();
}

void ApplyVersion2009_4(db::Connection& conn)
{
    static const std::vector<Step> steps = {
        {"TAXP_PROFILE", {"PT_DATE_BASIS_FROM", "PT_DATE_BASIS_TO"}, nullptr},
        {"P_PROFIT_AND_LOSS", {"PPL_EXP_REPAIR_MAINT", "PPL_EXP_PRO_ADV"}, "0"},
        {"TAXP_PROFILE", {"PT_BWA"}, ""},
        {"PARTNERSHIP_INCOME", {"P_WITHTAX_109F_GROSS", "P_WITHTAX_109F_TAX"}, "0"},
    };
    db::Transaction tx(conn);
    if (!HasVersionTable(conn))
        conn.execute(QStringLiteral("CREATE TABLE VERSION (VERSION VARCHAR(10) NOT NULL)"));
    for (const Step& step : steps) {
        const QString table = QString::fromLatin1(step.table);
        if (!conn.tableExists(table))
            continue;
        const QStringList present = conn.columnNames(table);
        for (const char* c : step.columns) {
            const QString column = QString::fromLatin1(c);
            if (!present.contains(column, Qt::CaseInsensitive))
                conn.execute(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, typeOf(table, column)));
        }
        if (!step.emptyBecomes)
            continue;
        for (const char* c : step.columns)
            conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = '' OR %2 IS NULL").arg(table, QLatin1String(c)),
                         {QString::fromLatin1(step.emptyBecomes)});
    }
    if (!HasVersionMark(conn, QString::fromLatin1(kConfigurationVersion)))
        conn.insertRow(QStringLiteral("VERSION"), {{QStringLiteral("VERSION"), QString::fromLatin1(kConfigurationVersion)}});
    tx.commit();
}

}  // namespace partnership
