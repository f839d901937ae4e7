// The backup of a whole office (every database of a program folder, read at one moment) and its
// restore into a fresh program folder, on the embedded files and on a server.

#include "OfficeFolders.h"
#include "TaxpayerDatabases.h"
#include "TestEnvironment.h"
#include "TestText.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "platform/db/db_backup.h"
#include "platform/db/odbc_dsn.h"
#include "session/accounts.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <map>

using namespace testing_support;
using schema::DataSource;

namespace {

// A value of a column's type that every engine keeps as given: texts beyond ASCII, a line end, a
// fraction, a date and a time of day.
QVariant sampleValue(const schema::Column& c, int n)
{
    const QString type = c.type.toUpper();
    if (type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT"))
        return 900 + n;
    if (type.startsWith(QLatin1String("DOUBLE")))
        return 1234.5 + n;
    if (type == QLatin1String("DATE"))
        return QDate(2009, 12, 31);
    if (type == QLatin1String("TIMESTAMP"))
        return QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5));
    const QString text = S("Tĕst %1 漢字 ").arg(n) + S("line\nTamil தமிழ்");
    const int width = c.width();
    return width > 0 ? text.left(width) : text;
}

// A row in every table of the structure that a new database leaves empty (the others hold the
// rows it ships with): a link to another table's row names that row.
void fillEveryTable(db::Connection& conn, DataSource ds)
{
    int n = 0;
    for (const schema::Table* t : schema::registry().tables(ds)) {
        if (conn.scalar(S("SELECT COUNT(*) FROM %1").arg(t->name)).toLongLong() > 0)
            continue;
        db::Row row;
        for (const schema::Column& c : t->columns) {
            QVariant value = sampleValue(c, ++n);
            for (const schema::ForeignKey& fk : t->foreignKeys)
                if (fk.column == c.name)
                    value = conn.scalar(S("SELECT %1 FROM %2").arg(fk.parentColumn, fk.parent));
            row.push_back({c.name, value});
        }
        conn.insertRow(t->name, row);
    }
}

// A row of a table with a value in every column.
db::Row sampleRow(DataSource ds, const char* table)
{
    db::Row row;
    int n = 0;
    for (const schema::Column& c : schema::registry().find(ds, QString::fromLatin1(table))->columns)
        row.push_back({c.name, sampleValue(c, ++n)});
    return row;
}

class OfficeWholeBackup : public OfficeFoldersTest {
protected:
    OfficeWholeBackup() : OfficeFoldersTest("owb") {}

    // Every row of every table of every database of a folder.
    std::map<DataSource, std::vector<QStringList>> everyRow(const QString& folder)
    {
        std::map<DataSource, std::vector<QStringList>> out;
        for (DataSource ds : schema::allDataSources())
            for (const schema::Table* t : schema::registry().tables(ds))
                out[ds].push_back(QStringList{t->name} +
                                  taxpayer_test::snapshot(open(folder, ds), t->name, S("1 = 1"), {}));
        return out;
    }

};

// The office's every database, every row of it, comes back in a fresh program folder on either
// engine; what was stored after the backup does not.
TEST_P(OfficeWholeBackup, ARestoredBackupHoldsEveryRowOfEveryDatabase)
{
    const QString office = path(S("office"));
    setUpOffice(office, on(GetParam(), "office"));
    for (DataSource ds : schema::allDataSources())
        fillEveryTable(open(office, ds), ds);
    const auto before = everyRow(office);

    const QString backup = path(S("office-backup.zip"));
    const std::vector<db::BackedUpDatabase> held = db::backupOffice(databasesOf(office), backup);
    ASSERT_EQ(held.size(), schema::allDataSources().size());
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].source, schema::allDataSources()[i]);
        qint64 rows = 0;
        for (const QStringList& table : before.at(held[i].source))
            rows += table.size() - 1;
        EXPECT_EQ(held[i].rows, rows) << schema::dsnName(held[i].source).toStdString();
    }
    EXPECT_EQ(QFileInfo(backup).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_TRUE(QDir(root()).entryList({S(".*.partial")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    open(office, DataSource::MovrelCaP)
        .execute(S("DELETE FROM %1").arg(schema::registry().tables(DataSource::MovrelCaP).back()->name));

    // Into a fresh folder on each engine there is: the backup is the same office on both.
    std::vector<Engine> targets{Engine::SQLite};
    if (server_)
        targets.push_back(Engine::PostgreSQL);
    for (const Engine target : targets) {
        SCOPED_TRACE(target == Engine::SQLite ? "restored on the embedded files" : "restored on the server");
        const QString fresh = path(target == Engine::SQLite ? S("fresh-files") : S("fresh-server"));
        QStringList said;
        setup::setUpProgramFolder(
            fresh, on(target, "fresh"), [&](const QString& line) { said << line; }, backup);
        EXPECT_FALSE(said.join(QLatin1Char('\n')).contains(S("Not restored")))
            << said.join(QLatin1Char('\n')).toStdString();
        const auto after = everyRow(fresh);
        for (DataSource ds : schema::allDataSources()) {
            SCOPED_TRACE(schema::dsnName(ds).toStdString());
            ASSERT_EQ(after.at(ds).size(), before.at(ds).size());
            for (size_t t = 0; t < before.at(ds).size(); ++t)
                EXPECT_EQ(after.at(ds)[t], before.at(ds)[t]);
        }
        // The restored folder starts on its own databases, which hold the office's accounts.
        EXPECT_TRUE(setup::misdirectedSources(setup::folderBindings(fresh)).empty());
        EXPECT_FALSE(QFileInfo::exists(fresh + S("/.setup-incomplete")));
        EXPECT_TRUE(QDir(fresh).entryList({S(".*.partial")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

// Rows whose key the database numbers (the rights, the capital-allowance component's hire
// purchase) come back under their numbers, and the restored database numbers the next row that
// another program writes after them, as the office's own did.
TEST_P(OfficeWholeBackup, ARestoredDatabaseNumbersTheNextRowsAfterThoseItHolds)
{
    const QString office = path(S("office"));
    setUpOffice(office, on(GetParam(), "numbered"));
    const struct {
        DataSource ds;
        const char* table;
        const char* column;
        const char* key;
    } numbered[] = {{DataSource::Quendaris, "SECURITY_ACCESS_B", "REFERENCENO", "SA_ROW_KEY"},
                    {DataSource::MovrelCaB, "HP", "HP_REF_NO", "HP_ROW_KEY"}};
    for (const auto& n : numbered)
        for (const char* ref : {"7001", "7002"})
            open(office, n.ds).insertRow(S(n.table), {{S(n.column), S(ref)}});
    const QString backup = path(S("numbered-backup.zip"));
    db::backupOffice(databasesOf(office), backup);

    const QString fresh = path(S("numbered-fresh"));
    setup::setUpProgramFolder(fresh, on(GetParam(), "numberedfresh"), {}, backup);
    for (const auto& n : numbered) {
        SCOPED_TRACE(n.table);
        db::Connection& c = open(fresh, n.ds);
        c.insertRow(S(n.table), {{S(n.column), S("7003")}});
        EXPECT_EQ(c.scalar(S("SELECT %1 FROM %2 WHERE %3 = '7003'").arg(S(n.key), S(n.table), S(n.column))).toInt(), 3);
    }
}

// A change that two databases store together, the first one's commit first, made while the backup
// begins to read them: the backup holds it in both or in neither. On the embedded files the
// first commit waits for the backup's lock and gives up; on the server the backup reads every
// database again once the change has gone through.
TEST_P(OfficeWholeBackup, AChangeOverTwoDatabasesIsInTheBackupInBothOrInNeither)
{
    const QString office = path(S("office"));
    setUpOffice(office, on(GetParam(), "office"));
    // Another workstation, which gives up on a lock at once.
    const auto writer = [&](DataSource ds) {
        QString text = *setup::folderConnectionText(office, schema::dsnName(ds));
        if (GetParam() == Engine::SQLite)
            text.replace(QStringLiteral("Timeout=%1").arg(db::kLockTimeoutMs), S("Timeout=100"));
        return text;
    };
    // The backup begins its read of the second database (the capital allowances) just then.
    const QString second = GetParam() == Engine::SQLite
                               ? S("PRAGMA journal_mode")
                               : S("SELECT pg_catalog.txid_current_snapshot()::text, "
                                   "pg_catalog.current_setting('transaction_isolation')");
    int seen = 0;
    bool inside = false;
    std::optional<bool> stored;
    db::setStatementObserver([&](const QString& sql) {
        if (inside || sql != second || ++seen != 2)
            return;
        inside = true;
        try {
            db::Connection main;
            db::Connection ca;
            main.open(writer(DataSource::MovrelB));
            ca.open(writer(DataSource::MovrelCaB));
            {
                db::Transaction tx(main);
                main.insertRow(S("TAXP_PROFILE"), sampleRow(DataSource::MovrelB, "TAXP_PROFILE"));
                tx.commit();
            }
            db::Transaction tx(ca);
            ca.insertRow(S("CA"), sampleRow(DataSource::MovrelCaB, "CA"));
            tx.commit();
            stored = true;
        } catch (const db::DbError& e) {
            stored = false;
            EXPECT_TRUE(e.message().startsWith(QString::fromLatin1(db::kBusyMessage))) << e.description().toStdString();
        }
        inside = false;
    });
    const QString backup = path(S("office-backup.zip"));
    EXPECT_NO_THROW(db::backupOffice(databasesOf(office), backup));
    db::setStatementObserver({});
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, GetParam() == Engine::PostgreSQL);

    const db::OfficeBackup held(backup, path(S("restore")));
    const auto rows = [&](DataSource ds, const char* table) {
        db::Connection c;
        db::openDatabaseFile(c, held.fileOf(ds));
        return c.scalar(S("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toLongLong();
    };
    EXPECT_EQ(rows(DataSource::MovrelB, "TAXP_PROFILE"), *stored ? 1 : 0);
    EXPECT_EQ(rows(DataSource::MovrelCaB, "CA"), *stored ? 1 : 0);
}

// What is no backup of an office is refused before the set-up makes anything; on a server, so is
// a prefix whose databases exist already, which a restore would have to overwrite.
TEST_P(OfficeWholeBackup, ARestoreIsRefusedBeforeAnythingIsMade)
{
    const QString office = path(S("office"));
    setUpOffice(office, on(GetParam(), "office"));
    const QString backup = path(S("office-backup.zip"));
    db::backupOffice(databasesOf(office), backup);
    const QString notes = path(S("notes.zip"));
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK and then nothing of an archive");
    f.close();

    struct Case {
        const char* what;
        QString backup;
        std::optional<setup::ServerOptions> server;
        const char* says;
    };
    std::vector<Case> cases = {
        {"a missing file", path(S("missing.zip")), on(GetParam(), "fresh"), "does not exist"},
        {"a file that is no archive", notes, on(GetParam(), "fresh"), "is not a backup of Movrel Ombri"},
        {"a workbook, an archive without the backup's note", office + S("/Template/FormEA_2010_ENG.xlsx"),
         on(GetParam(), "fresh"), "holds no note BACKUP.txt"},
    };
    if (GetParam() == Engine::PostgreSQL)
        cases.push_back({"the server's databases of the office itself", backup, on(GetParam(), "office"),
                         "a backup is restored only into databases that the set-up makes"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString fresh = path(S("fresh"));
        try {
            setup::setUpProgramFolder(fresh, c.server, {}, c.backup);
            ADD_FAILURE() << "restored";
        } catch (const setup::SetupError& e) {
            EXPECT_EQ(e.kind(), setup::SetupError::Refused);
            EXPECT_TRUE(e.message().contains(S(c.says))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(fresh + S("/.setup-incomplete")));
        EXPECT_FALSE(QFileInfo::exists(fresh + S("/MovrelB.ini")));
        EXPECT_TRUE(QDir(fresh).entryList({S("*.sqlite")}, QDir::Files).isEmpty());
    }
    // The office on the server is as it was.
    EXPECT_TRUE(setup::folderConnectionText(office, S("MOVREL_B")).has_value());
    EXPECT_GT(open(office, DataSource::MovrelB).scalar(S("SELECT COUNT(*) FROM MODULE")).toLongLong(), 0);
}

// A restore that stopped half-way is finished by the same set-up without --restore, from the
// backup it began with; another backup is refused.
TEST_P(OfficeWholeBackup, AHalfWayRestoreIsFinishedFromTheBackupItBeganWith)
{
    const QString office = path(S("office"));
    setUpOffice(office, on(GetParam(), "office"));
    fillEveryTable(open(office, DataSource::MovrelP), DataSource::MovrelP);
    const QString backup = path(S("office-backup.zip"));
    db::backupOffice(databasesOf(office), backup);
    const auto before = everyRow(office);

    // As a set-up killed while it restored leaves the folder.
    const QString fresh = path(S("fresh"));
    const auto server = on(GetParam(), "fresh");
    ASSERT_TRUE(QDir().mkpath(fresh + S("/Database")));
    files::writeLines(fresh + S("/.setup-incomplete"),
                      {server ? S("server ") + server->url() : S("embedded"), S("restore ") + backup});
    try {
        setup::setUpProgramFolder(fresh, server, {}, path(S("another-backup.zip")));
        ADD_FAILURE() << "restored another backup";
    } catch (const setup::SetupError& e) {
        EXPECT_TRUE(e.message().contains(S("finish it with --restore ") + backup)) << e.message().toStdString();
    }
    QStringList said;
    setup::setUpProgramFolder(fresh, server, [&](const QString& line) { said << line; });
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(S("Finishing the earlier restore of ") + backup));
    EXPECT_EQ(everyRow(fresh), before);
    EXPECT_FALSE(QFileInfo::exists(fresh + S("/.setup-incomplete")));
}

INSTANTIATE_TEST_SUITE_P(Engines, OfficeWholeBackup, MOVREL_ENGINES);

}  // namespace
