#include "administration/access_import.h"

#include "administration/ProgramSetup.h"
#include "administration/restore_checks.h"
#include "upgrade/upgrade.h"
#include "platform/access_file.h"
#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "platform/files.h"
#include "session/accounts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSet>

#include <map>

namespace setup {

namespace {

using schema::DataSource;

// Where the set-up keeps its copies of the Access files until the databases are made: inside
// the program folder, so that a set-up killed half-way finds them again.
QString workFolderOf(const QString& folder)
{
    return folder + QStringLiteral("/.access-import");
}

QString archiveOf(const QString& folder)
{
    return workFolderOf(folder) + QStringLiteral("/office.zip");
}

[[noreturn]] void refuseFile(const QString& file, const QString& why)
{
    QString reason = why;
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    throw SetupError(SetupError::Refused,
                     QStringLiteral("The Access file %1 cannot be brought over: %2. Nothing was made.").arg(file, reason));
}

// An Access file of the folder, and the database it is taken for.
struct Found {
    QString file;
    DataSource source = DataSource::MovrelB;
    accessdb::FileShape shape;
};

const schema::Table* declaredTable(DataSource source, const QString& name)
{
    for (const schema::Table* t : schema::registry().tables(source))
        if (t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

const accessdb::Table* tableOf(const accessdb::FileShape& shape, const QString& name)
{
    for (const accessdb::Table& t : shape.tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The marks a file's DATABASEID table holds.
QStringList marksOf(const QString& file, const accessdb::FileShape& shape)
{
    QStringList marks;
    const accessdb::Table* t = tableOf(shape, QStringLiteral("DATABASEID"));
    if (!t)
        return marks;
    int at = -1;
    for (size_t i = 0; i < t->columns.size(); ++i)
        if (t->columns[i].name.compare(QLatin1String("DATABASEID"), Qt::CaseInsensitive) == 0)
            at = static_cast<int>(i);
    if (at < 0)
        return marks;
    // The reading stops once the mark's table is behind it: the rest is read when it is copied.
    struct Enough {};
    bool inMark = false;
    try {
        accessdb::readFile(
            file,
            [&](const accessdb::Table& table) {
                if (inMark)
                    throw Enough{};
                inMark = table.name.compare(QLatin1String("DATABASEID"), Qt::CaseInsensitive) == 0;
            },
            [&](const accessdb::Table&, const std::vector<accessdb::Value>& values) {
                if (inMark && values[static_cast<size_t>(at)].kind == accessdb::Kind::Text)
                    marks << values[static_cast<size_t>(at)].text.trimmed();
            });
    } catch (const Enough&) {
    }
    return marks;
}

// The database a file is: the one its mark names, or for the databases that keep no mark, the one
// whose name it bears and whose tables it holds.
DataSource sourceOf(const QString& file, const accessdb::FileShape& shape)
{
    const QStringList marks = marksOf(file, shape);
    if (!marks.isEmpty()) {
        for (DataSource ds : schema::allDataSources())
            if (const auto mark = markOfDatabase(ds); mark && marks.contains(mark->kind))
                return ds;
        refuseFile(file, QStringLiteral("its DATABASEID mark \"%1\" names no database of this program")
                             .arg(db::visibleText(marks.join(QStringLiteral(", ")).left(100))));
    }
    const QString stem = QFileInfo(file).completeBaseName();
    for (DataSource ds : schema::allDataSources()) {
        if (stem.compare(schema::dsnName(ds), Qt::CaseInsensitive) != 0)
            continue;
        if (markOfDatabase(ds))
            refuseFile(file, QStringLiteral("it bears the name of the database %1 without its DATABASEID mark")
                                 .arg(schema::dsnName(ds)));
        for (const schema::Table* t : schema::registry().tables(ds))
            if (tableOf(shape, t->name))
                return ds;
        refuseFile(file, QStringLiteral("it bears the name of the database %1 and holds none of its tables")
                             .arg(schema::dsnName(ds)));
    }
    refuseFile(file, QStringLiteral("it has no DATABASEID mark, and its name is that of no database of this program"));
}

std::vector<Found> survey(const QString& accessFolder)
{
    const QDir dir(accessFolder);
    if (!dir.exists())
        throw SetupError(SetupError::Refused, QStringLiteral("The folder %1 does not exist.").arg(accessFolder));
    std::vector<Found> found;
    const QStringList names = dir.entryList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        Found f;
        f.file = dir.absoluteFilePath(name);
        try {
            f.shape = accessdb::tablesOf(f.file);
            f.source = sourceOf(f.file, f.shape);
        } catch (const accessdb::ReadError& e) {
            throw SetupError(SetupError::Refused, e.description() + QStringLiteral(" Nothing was made."));
        }
        for (const Found& other : found)
            if (other.source == f.source)
                throw SetupError(SetupError::Refused,
                                 QStringLiteral("The Access files %1 and %2 are both the database %3: keep the one to "
                                                "bring over in %4. Nothing was made.")
                                     .arg(other.file, f.file, schema::dsnName(f.source), accessFolder));
        found.push_back(std::move(f));
    }
    if (found.empty())
        throw SetupError(SetupError::Refused,
                         QStringLiteral("The folder %1 holds no Access file (.mdb, .accdb). Nothing was made.").arg(accessFolder));
    bool main = false;
    for (const Found& f : found)
        main = main || f.source == DataSource::MovrelB;
    if (!main)
        throw SetupError(SetupError::Refused,
                         QStringLiteral("The folder %1 holds no main database (%2.mdb): an office brought over without "
                                        "its accounts could be signed in to by whoever starts it first. Nothing was made.")
                             .arg(accessFolder, schema::dsnName(DataSource::MovrelB)));
    return found;
}

// A table or column name the copies take as it stands: every name the program declares is one.
bool plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

// The column type a copy gives a column the program does not declare (an older structure's,
// which the upgrade reads and converts, or one left out).
QString naturalType(const accessdb::Column& c)
{
    switch (c.type) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04: return QStringLiteral("INTEGER");
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x10: return QStringLiteral("DOUBLE PRECISION");
    case 0x08: return QStringLiteral("TIMESTAMP");
    case 0x09:
    case 0x0b: return QStringLiteral("BLOB");
    default: return QStringLiteral("TEXT");
    }
}

struct CopiedColumn {
    QString name;  // as the program names it
    QString type;
    int at = 0;  // its place in the file's rows
};

struct CopiedTable {
    QString name;
    std::vector<CopiedColumn> columns;
    // A table of the current structure is made as the program makes it (its key, its defaults);
    // one of an older structure with the columns it has, for the upgrade to bring it there.
    const schema::Table* asDeclared = nullptr;
};

// A value of the file as the copy keeps it in a column of `type`: a date as the program writes
// one, money to the sen it holds; what no column of the program can take is refused by its
// table, column and row.
QVariant valueFor(const accessdb::Value& v, const QString& type, const std::function<void(const QString&)>& refuse)
{
    const bool dateColumn = type == QLatin1String("DATE");
    switch (v.kind) {
    case accessdb::Kind::Null: return QVariant();
    case accessdb::Kind::Text:
        if (v.text.contains(QChar(0)))
            refuse(QStringLiteral("a text with the character U+0000 (NUL), which a database cannot keep: everything "
                                  "after it would be lost"));
        return v.text;
    case accessdb::Kind::Decimal: return v.text;
    case accessdb::Kind::Whole:
    case accessdb::Kind::Boolean: return v.whole;
    case accessdb::Kind::Double: return v.real;
    case accessdb::Kind::Money:
        // Amounts are kept to the sen: a hundredth of a sen would be lost.
        if (v.whole % 100 != 0)
            refuse(QStringLiteral("the amount %1, which has more decimals than the two the program keeps")
                       .arg(accessdb::moneyText(v.whole)));
        return (v.whole / 100) / 100.0;
    case accessdb::Kind::Date: {
        const auto when = accessdb::dateOfDayNumber(v.real);
        if (!when)
            refuse(QStringLiteral("the day number %1, which is no date of the years 100 to 9999").arg(v.real, 0, 'g', 17));
        if (dateColumn && when->time() == QTime(0, 0))
            return when->date();
        return *when;
    }
    case accessdb::Kind::Binary: return v.bytes;
    }
    return QVariant();
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Copies the file's tables that the program's databases can hold into a new database file at
// `copy`: the program's own columns with their types, an older structure's with the type of their
// values. Adds to `leftOut` what it leaves out.
void copyAccessFile(const Found& f, const QString& copy, QStringList& leftOut)
{
    std::map<QString, CopiedTable> copied;  // by the file's table name
    for (const accessdb::Table& t : f.shape.tables) {
        const QString where = QFileInfo(f.file).fileName();
        const schema::Table* declared = declaredTable(f.source, t.name);
        if (!declared) {
            leftOut << QStringLiteral("%1: the table %2").arg(where, t.name);
            continue;
        }
        CopiedTable c;
        c.name = declared->name;
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const accessdb::Column& col = t.columns[i];
            const schema::Column* own = declared->column(col.name);
            if (!own && !plainName(col.name)) {
                leftOut << QStringLiteral("%1: the column %2 of the table %3").arg(where, col.name, t.name);
                continue;
            }
            c.columns.push_back({own ? own->name : col.name, own ? own->type : naturalType(col), static_cast<int>(i)});
        }
        {
            bool whole = true;
            for (const schema::Column& own : declared->columns) {
                bool there = false;
                for (const CopiedColumn& cc : c.columns)
                    there = there || cc.name == own.name;
                whole = whole && there;
            }
            if (whole) {
                c.asDeclared = declared;
                std::vector<CopiedColumn> kept;
                for (const CopiedColumn& cc : c.columns) {
                    if (declared->column(cc.name))
                        kept.push_back(cc);
                    else
                        leftOut << QStringLiteral("%1: the column %2 of the table %3").arg(where, cc.name, t.name);
                }
                c.columns = std::move(kept);
            }
        }
        if (!c.columns.empty())
            copied.emplace(t.name, std::move(c));
    }
    QFile::remove(copy);
    db::Connection conn;
    db::openDatabaseFile(conn, copy, true);
    db::Transaction tx(conn);
    for (const auto& [name, t] : copied) {
        if (t.asDeclared) {
            conn.execute(schema::createTableSql(*t.asDeclared, conn.dialect()));
            continue;
        }
        QStringList defs;
        for (const CopiedColumn& c : t.columns)
            defs << quotedName(c.name) + QLatin1Char(' ') + c.type;
        conn.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName(t.name), defs.join(QStringLiteral(", "))));
    }
    constexpr int kRowsAStatement = 200;
    const CopiedTable* current = nullptr;
    QStringList columns;
    QVariantList pending;
    int pendingRows = 0;
    qint64 rowNumber = 0;
    auto flush = [&] {
        if (current && pendingRows > 0)
            conn.insertRowValues(current->name, columns, pending);
        pending.clear();
        pendingRows = 0;
    };
    accessdb::readFile(
        f.file,
        [&](const accessdb::Table& table) {
            flush();
            const auto it = copied.find(table.name);
            current = it == copied.end() ? nullptr : &it->second;
            rowNumber = 0;
            columns.clear();
            if (current)
                for (const CopiedColumn& c : current->columns)
                    columns << c.name;
        },
        [&](const accessdb::Table& table, const std::vector<accessdb::Value>& values) {
            ++rowNumber;
            if (!current)
                return;
            for (const CopiedColumn& c : current->columns) {
                const auto refuse = [&](const QString& why) {
                    // The row by its key where the table has one, and by where it lies in the file.
                    QStringList key;
                    if (const schema::Table* declared = declaredTable(f.source, table.name))
                        for (const QString& k : declared->key)
                            for (size_t i = 0; i < table.columns.size(); ++i)
                                if (table.columns[i].name.compare(k, Qt::CaseInsensitive) == 0 &&
                                    (values[i].kind == accessdb::Kind::Whole || values[i].kind == accessdb::Kind::Text))
                                    key << QStringLiteral("%1 = %2").arg(
                                        k, values[i].kind == accessdb::Kind::Whole ? QString::number(values[i].whole)
                                                                                 : db::visibleText(values[i].text.left(40)));
                    refuseFile(f.file, QStringLiteral("its table %1 holds in the column %2 of its row %3%4 %5")
                                           .arg(table.name, table.columns[static_cast<size_t>(c.at)].name)
                                           .arg(rowNumber)
                                           .arg(key.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(key.join(QStringLiteral(", "))))
                                           .arg(why));
                };
                pending << valueFor(values[static_cast<size_t>(c.at)], c.type, refuse);
            }
            if (++pendingRows == kRowsAStatement)
                flush();
        });
    flush();
    // The indexes of the tables made as the program makes them, once their rows are in.
    QSet<QString> made;
    for (const auto& [name, t] : copied)
        if (t.asDeclared)
            made.insert(t.name.toUpper());
    for (const schema::Index* index : schema::registry().indexes(f.source))
        if (made.contains(index->table.toUpper()))
            conn.execute(schema::createIndexSql(*index, conn.dialect()));
    tx.commit();
}

// Brings an older structure to the current one, on the copy; the Access file is only read.
void upgradeCopy(DataSource source, const QString& copy, const std::function<void(const QString&)>& say)
{
    // The upgrade loads the code lists that ship with the program, from where they ship.
    struct FolderScope {
        QString previous = files::programFolder();
        FolderScope() { files::setProgramFolder(shippedDataFolder()); }
        ~FolderScope() { files::setProgramFolder(previous); }
    } scope;
    db::Connection conn;
    db::openDatabaseFile(conn, copy);
    const QString name = schema::dsnName(source);
    upgrade::Outcome out;
    bool ran = false;
    if (source == DataSource::MovrelB && !conn.tableExists(QStringLiteral("RNQTAX_VERSIONS"))) {
        out = upgrade::run(conn);
        ran = true;
    } else if (source == DataSource::MovrelB && !upgrade::isCurrent(conn)) {
        out = upgrade::run(conn);
        ran = true;
    } else if (source == DataSource::MovrelP && !upgrade::isPartnershipCurrent(conn)) {
        out = upgrade::runPartnership(conn);
        ran = true;
    } else if (source == DataSource::MovrelCaB && !upgrade::isCapitalAllowanceCurrent(conn)) {
        out = upgrade::runCapitalAllowance(conn);
        ran = true;
    }
    if ((source == DataSource::Quendaris || source == DataSource::MovrelCaP) && upgrade::lacksRowKeys(conn, source)) {
        upgrade::giveRowKeys(conn, source);
        ran = true;
    }
    if (ran)
        say(QStringLiteral("%1 is of an older structure: brought to the current one.").arg(name));
    for (const QString& line : out.skipped)
        say(QStringLiteral("%1: left as it was by the upgrade: %2").arg(name, db::visibleText(line)));
}

void writeLeftOutToLog(const QString& folder, const QStringList& leftOut)
{
    if (leftOut.isEmpty())
        return;
    const QString previous = files::programFolder();
    files::setProgramFolder(folder);
    files::appendToLog(QStringLiteral("%1 Brought over from Access files, without what the program does not declare: %2")
                           .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                                db::visibleText(leftOut.join(QStringLiteral("; ")))));
    files::setProgramFolder(previous);
}

bool unfinishedSetUp(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/.setup-incomplete"));
}

}  // namespace

void setUpFromAccessFiles(const QString& folderArg, const std::optional<ServerOptions>& server,
                          const std::function<void(const QString&)>& log, const QString& accessFolderArg)
{
    const auto say = [&](const QString& line) {
        if (log)
            log(line);
    };
    const QString folder = QDir(folderArg).absolutePath();
    const QString accessFolder = QDir(accessFolderArg).absolutePath();
    const QString archive = archiveOf(folder);
    // Killed half-way: the databases are made from the copies it made then.
    if (unfinishedSetUp(folder) && QFileInfo::exists(archive)) {
        say(QStringLiteral("An earlier bringing over of %1 stopped half-way: finishing it.").arg(accessFolder));
        setUpProgramFolder(folder, server, log, archive);
        QDir(workFolderOf(folder)).removeRecursively();
        return;
    }
    if (unfinishedSetUp(folder))
        throw SetupError(SetupError::Refused,
                         QStringLiteral("An earlier set-up of %1 stopped half-way; finish it with: movrel --setup %1").arg(folder));
    for (DataSource ds : schema::allDataSources())
        if (!server && QFileInfo::exists(databaseFilePath(folder, schema::dsnName(ds))))
            throw SetupError(SetupError::Refused,
                             QStringLiteral("%1 already holds the database %2; set-up leaves existing databases alone.")
                                 .arg(folder, databaseFilePath(folder, schema::dsnName(ds))));

    const bool madeFolder = !QFileInfo::exists(folder);
    const auto undo = [&] {
        QDir(workFolderOf(folder)).removeRecursively();
        if (madeFolder && !unfinishedSetUp(folder))
            QDir(folder).removeRecursively();
    };
    QStringList leftOut;
    // Whatever stops the copies before their archive is written leaves nothing behind.
    auto undoUnlessArchived = qScopeGuard(undo);
    try {
        const std::vector<Found> found = survey(accessFolder);
        try {
            files::makeFolders(workFolderOf(folder));
        } catch (const files::FileError& e) {
            throw SetupError(SetupError::Failed, e.description());
        }
        std::vector<db::OfficeDatabase> copies;
        for (const Found& f : found) {
            say(QStringLiteral("Reading %1 (%2) as the database %3").arg(f.file, f.shape.format, schema::dsnName(f.source)));
            const QString copy = workFolderOf(folder) + QLatin1Char('/') + schema::fileName(f.source);
            try {
                copyAccessFile(f, copy, leftOut);
                upgradeCopy(f.source, copy, say);
            } catch (const accessdb::ReadError& e) {
                throw SetupError(SetupError::Refused, e.description() + QStringLiteral(" Nothing was made."));
            } catch (const db::DbError& e) {
                refuseFile(f.file, e.description());
            }
            db::HeldCounts counts;
            if (const auto why = db::whyNotRestorable(f.source, copy, markOfDatabase(f.source), false, counts))
                refuseFile(f.file, QStringLiteral("it %1").arg(*why));
            if (f.source == DataSource::MovrelB) {
                db::Connection main;
                db::openDatabaseFile(main, copy);
                if (!accounts::hasAdministrator(main))
                    refuseFile(f.file, QStringLiteral("it has no administrator, so no one could look after the office's "
                                                      "accounts"));
            }
            copies.push_back({f.source, db::databaseFileConnectionText(copy), copy});
        }
        db::backupOffice(copies, archive);
        for (const db::OfficeDatabase& c : copies)
            QFile::remove(c.location);
    } catch (const db::DbError& e) {
        throw SetupError(SetupError::Failed, e.description());
    }
    undoUnlessArchived.dismiss();
    if (!leftOut.isEmpty())
        say(QStringLiteral("Not brought over (no part of this program's databases): %1")
                .arg(db::visibleText(leftOut.join(QStringLiteral("; ")))));
    // What the upgraded copies still hold beyond the structure, the restore leaves out and names.
    const auto sayAndKeep = [&](const QString& line) {
        if (line.startsWith(QLatin1String("Not restored")))
            leftOut << line;
        say(line);
    };
    {
        // Refused before it began: nothing is left. Stopped once begun: the copies stay for the
        // command that finishes it.
        auto undoUnlessBegun = qScopeGuard([&] {
            if (!unfinishedSetUp(folder))
                undo();
        });
        setUpProgramFolder(folder, server, sayAndKeep, archive);
        undoUnlessBegun.dismiss();
    }
    writeLeftOutToLog(folder, leftOut);
    QDir(workFolderOf(folder)).removeRecursively();
}

namespace {

// An Access file that must be the partnership database.
Found partnershipFile(const QString& file)
{
    Found f;
    f.file = QFileInfo(file).absoluteFilePath();
    try {
        f.shape = accessdb::tablesOf(f.file);
    } catch (const accessdb::ReadError& e) {
        throw SetupError(SetupError::Refused, e.description());
    }
    try {
        f.source = sourceOf(f.file, f.shape);
    } catch (const SetupError&) {
        throw SetupError(SetupError::Refused,
                         QStringLiteral("The Access file %1 is not a partnership database of this program: it has no "
                                        "DATABASEID mark \"P\".")
                             .arg(f.file));
    }
    if (f.source != DataSource::MovrelP)
        throw SetupError(SetupError::Refused,
                         QStringLiteral("The Access file %1 is the database %2, not the partnership database.")
                             .arg(f.file, schema::dsnName(f.source)));
    return f;
}

}  // namespace

QString describePartnershipAccessFile(const QString& file)
{
    const Found f = partnershipFile(file);
    accessdb::FileShape read;
    try {
        read = accessdb::readFile(f.file, {}, {});
    } catch (const accessdb::ReadError& e) {
        throw SetupError(SetupError::Refused, e.description());
    }
    qint64 rows = 0;
    for (const accessdb::Table& t : read.tables)
        rows += t.rows;
    return QStringLiteral("%1: %2 tables, %3 rows").arg(read.format).arg(read.tables.size()).arg(rows);
}

QStringList bringPartnershipDatabaseOver(const QString& file, const QString& target)
{
    const Found f = partnershipFile(file);
    if (QFileInfo::exists(target))
        throw SetupError(SetupError::Refused, QStringLiteral("The file %1 exists already.").arg(target));
    QTemporaryDir work(QFileInfo(target).absolutePath() + QStringLiteral("/.access-import-XXXXXX"));
    if (!work.isValid())
        throw SetupError(SetupError::Failed, QStringLiteral("Cannot write in %1.").arg(QFileInfo(target).absolutePath()));
    const QString copy = work.filePath(schema::fileName(DataSource::MovrelP));
    QStringList leftOut;
    const QString partial = target + QStringLiteral(".partial");
    // Whatever stops it leaves no half-written database file.
    auto removePartial = qScopeGuard([&] { QFile::remove(partial); });
    try {
        copyAccessFile(f, copy, leftOut);
        upgradeCopy(f.source, copy, [](const QString&) {});
        db::HeldCounts counts;
        if (const auto why = db::whyNotRestorable(f.source, copy, markOfDatabase(f.source), false, counts))
            refuseFile(f.file, QStringLiteral("it %1").arg(*why));
        QFile::remove(partial);
        {
            db::Connection conn;
            db::openDatabaseFile(conn, partial, true);
            db::Transaction tx(conn);
            schema::createDatabase(conn, DataSource::MovrelP);
            leftOut << db::restoreRows(conn, DataSource::MovrelP, copy, db::CopyChecked::Whole);
            tx.commit();
        }
        if (!QFile::rename(partial, target))
            throw SetupError(SetupError::Failed, QStringLiteral("Cannot write the database file %1.").arg(target));
    } catch (const accessdb::ReadError& e) {
        throw SetupError(SetupError::Refused, e.description());
    } catch (const db::DbError& e) {
        throw SetupError(SetupError::Failed, e.description());
    }
    removePartial.dismiss();
    writeLeftOutToLog(QFileInfo(files::programFolder()).absoluteFilePath(), leftOut);
    return leftOut;
}

}  // namespace setup
