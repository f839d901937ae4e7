// Which Access file of a folder is which database of the office, and what stands in the way of
// reading one: Access's lock file beside it (the file may be open on a workstation), a database
// password in its header.

#include "administration/access_import_internal.h"

#include "administration/access_import.h"
#include "administration/restore_checks.h"
#include "platform/db/backup_checks.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <map>

namespace setup::access_detail {

[[noreturn]] void refuseFile(const QString& file, const QString& why)
{
    QString reason = why;
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    throw SetupError(SetupError::Refused,
                     QStringLiteral("The Access file %1 cannot be brought over: %2. Nothing was made.").arg(file, reason));
}

const accessdb::Table* shapeTable(const accessdb::FileShape& shape, const QString& name)
{
    for (const accessdb::Table& t : shape.tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {

using schema::DataSource;

// The marks a file's DATABASEID table holds.
QStringList marksOf(const QString& file, const accessdb::FileShape& shape)
{
    QStringList marks;
    const accessdb::Table* t = shapeTable(shape, QStringLiteral("DATABASEID"));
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

// What a file is as far as this program goes: the database its mark names, the one whose name it
// bears and whose tables it holds, one whose tables it holds under another name, or none.
struct Claim {
    enum Kind {
        Marked,      // its DATABASEID mark names the database
        Named,       // no mark: it bears the database's name and holds its tables
        TablesOnly,  // no mark, another name, and tables of a database that keeps no mark
        Foreign,     // no database of this program
    } kind = Foreign;
    DataSource source = DataSource::MovrelB;
    QString why;  // for a file that is no database of this program, why not
};

bool holdsTablesOf(const accessdb::FileShape& shape, DataSource ds)
{
    for (const schema::Table* t : schema::registry().tables(ds))
        if (shapeTable(shape, t->name))
            return true;
    return false;
}

Claim claimOf(const QString& file, const accessdb::FileShape& shape)
{
    Claim c;
    const QStringList marks = marksOf(file, shape);
    if (!marks.isEmpty()) {
        for (DataSource ds : schema::allDataSources())
            if (const auto mark = markOfDatabase(ds); mark && marks.contains(mark->kind)) {
                c.kind = Claim::Marked;
                c.source = ds;
                return c;
            }
        c.why = QStringLiteral("its DATABASEID mark \"%1\" names no database of this program")
                    .arg(db::visibleText(marks.join(QStringLiteral(", ")).left(100)));
        return c;
    }
    const QString stem = QFileInfo(file).completeBaseName();
    for (DataSource ds : schema::allDataSources()) {
        if (stem.compare(schema::dsnName(ds), Qt::CaseInsensitive) != 0)
            continue;
        // A file under a database's own name that is not that database is never left out: the
        // office would lose that database without a word.
        if (markOfDatabase(ds))
            refuseFile(file, QStringLiteral("it bears the name of the database %1 without its DATABASEID mark")
                                 .arg(schema::dsnName(ds)));
        if (!holdsTablesOf(shape, ds))
            refuseFile(file, QStringLiteral("it bears the name of the database %1 and holds none of its tables")
                                 .arg(schema::dsnName(ds)));
        c.kind = Claim::Named;
        c.source = ds;
        return c;
    }
    for (DataSource ds : schema::allDataSources())
        if (!markOfDatabase(ds) && holdsTablesOf(shape, ds)) {
            c.kind = Claim::TablesOnly;
            c.source = ds;
            return c;
        }
    c.why = QStringLiteral("it has no DATABASEID mark, and neither its name nor its tables are those of a database of "
                           "this program");
    return c;
}

bool namedAs(const QString& file, DataSource ds)
{
    return QFileInfo(file).completeBaseName().compare(schema::dsnName(ds), Qt::CaseInsensitive) == 0;
}

// Refuses a file that Access may hold open, or one with a database password, unless the set-up
// was asked to go on all the same; says what it goes on over.
void checkNothingStandsInTheWay(const QString& file, const AccessConsent& consent, QStringList& said)
{
    if (const auto holders = lockHoldersOf(file)) {
        const QString where = holders->isEmpty() ? QStringLiteral("a workstation") : holders->join(QStringLiteral(", "));
        if (!consent.evenIfOpen)
            refuseFile(file, QStringLiteral("it may be open in Access on %1: close it there first (Access's lock file "
                                            "%2 lies beside it). If Access is open on it nowhere, run the set-up "
                                            "again with --even-if-open")
                                 .arg(db::visibleText(where), db::visibleText(QFileInfo(file).completeBaseName()) +
                                                                 (file.endsWith(QLatin1String(".accdb"), Qt::CaseInsensitive)
                                                                      ? QStringLiteral(".laccdb")
                                                                      : QStringLiteral(".ldb"))));
        said << QStringLiteral("%1 may be open in Access on %2 (its lock file lies beside it): brought over as it "
                               "stands, as asked")
                    .arg(file, db::visibleText(where));
    }
    const auto password = databasePasswordOf(file);
    if (password && !password->isEmpty()) {
        if (!consent.evenWithPassword)
            refuseFile(file, QStringLiteral("it is protected by a database password, which this program does not "
                                            "ask for when it reads the file. If the office means to bring it over, "
                                            "run the set-up again with --even-with-password"));
        said << QStringLiteral("%1 is protected by a database password: brought over all the same, as asked").arg(file);
    }
}

// RC4 of the constant key with which Jet masks the start of its header page (bytes 0x18 on).
std::array<unsigned char, 128> headerMask()
{
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    std::array<unsigned char, 128> out{};
    for (int n = 0, i = 0, j = 0; n < 128; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        out[static_cast<size_t>(n)] = s[(s[i] + s[j]) & 0xff];
    }
    return out;
}

}  // namespace

std::optional<QString> databasePasswordOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = f.read(0x100);
    if (head.size() < 0x100)
        return std::nullopt;
    QByteArray page = head;
    const std::array<unsigned char, 128> mask = headerMask();
    // The masked part of the header: 126 bytes from 0x18 (Jet 4 and later: 128 of Jet 3 hold no
    // more of what is read here).
    for (int i = 0; i < 126; ++i)
        page[0x18 + i] = static_cast<char>(static_cast<unsigned char>(page[0x18 + i]) ^ mask[static_cast<size_t>(i)]);
    const auto u8 = [&](int at) { return static_cast<unsigned char>(page[at]); };
    const quint32 version = u8(0x14) | (u8(0x15) << 8) | (u8(0x16) << 16) | (static_cast<quint32>(u8(0x17)) << 24);
    if (version == 0) {
        // Jet 3: 20 bytes of the code page's letters.
        QByteArray pwd = page.mid(0x42, 20);
        while (!pwd.isEmpty() && pwd.back() == '\0')
            pwd.chop(1);
        return files::fromCp1252(pwd);
    }
    // Jet 4 and later: 20 UTF-16 letters, masked further by the file's day of creation (at 0x72).
    double created = 0;
    std::memcpy(&created, page.constData() + 0x72, sizeof created);
    quint32 day = 0;
    if (created >= -2147483648.0 && created <= 2147483647.0)
        day = static_cast<quint32>(static_cast<qint32>(created));
    const unsigned char dayMask[4] = {static_cast<unsigned char>(day & 0xff), static_cast<unsigned char>((day >> 8) & 0xff),
                                      static_cast<unsigned char>((day >> 16) & 0xff),
                                      static_cast<unsigned char>((day >> 24) & 0xff)};
    QByteArray pwd = page.mid(0x42, 40);
    for (int i = 0; i < pwd.size(); ++i)
        pwd[i] = static_cast<char>(static_cast<unsigned char>(pwd[i]) ^ dayMask[i % 4]);
    QString text;
    for (int i = 0; i + 1 < pwd.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(pwd[i]) |
                                                    (static_cast<unsigned char>(pwd[i + 1]) << 8));
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

std::optional<QStringList> lockHoldersOf(const QString& file)
{
    const QFileInfo info(file);
    const bool accdb = info.suffix().compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0;
    QString lock;
    for (const QString& name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden))
        if (QFileInfo(name).completeBaseName() == info.completeBaseName() &&
            QFileInfo(name).suffix().compare(accdb ? QLatin1String("laccdb") : QLatin1String("ldb"), Qt::CaseInsensitive) == 0)
            lock = info.absolutePath() + QLatin1Char('/') + name;
    if (lock.isEmpty())
        return std::nullopt;
    // One entry of 64 bytes a workstation that has the file open: its name (32 bytes), then the
    // account it signed in as.
    QStringList holders;
    QFile f(lock);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.read(64 * 255);
        for (qsizetype at = 0; at < bytes.size(); at += 64) {
            QByteArray name = bytes.mid(at, 32);
            if (const qsizetype nul = name.indexOf('\0'); nul >= 0)
                name.truncate(nul);
            const QString holder = files::fromCp1252(name).trimmed();
            if (!holder.isEmpty() && !holders.contains(holder))
                holders << holder;
        }
    }
    return holders;
}

schema::DataSource databaseOf(const QString& file, const accessdb::FileShape& shape)
{
    const Claim c = claimOf(file, shape);
    if (c.kind == Claim::Marked || c.kind == Claim::Named)
        return c.source;
    refuseFile(file, c.kind == Claim::Foreign ? c.why : QStringLiteral("it has no DATABASEID mark, and its name is that of no database of this program"));
}

std::vector<Found> survey(const QString& accessFolder, const AccessConsent& consent, QStringList& leftOut, QStringList& said)
{
    const QDir dir(accessFolder);
    if (!dir.exists())
        throw SetupError(SetupError::Refused, QStringLiteral("The folder %1 does not exist.").arg(accessFolder));
    struct Candidate {
        Found found;
        Claim claim;
    };
    std::vector<Candidate> candidates;
    const QStringList names =
        dir.entryList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        Candidate c;
        c.found.file = dir.absoluteFilePath(name);
        try {
            c.found.shape = accessdb::tablesOf(c.found.file);
            c.claim = claimOf(c.found.file, c.found.shape);
        } catch (const accessdb::ReadError& e) {
            throw SetupError(SetupError::Refused, e.description() + QStringLiteral(" Nothing was made."));
        }
        c.found.source = c.claim.source;
        candidates.push_back(std::move(c));
    }
    if (candidates.empty())
        throw SetupError(SetupError::Refused,
                         QStringLiteral("The folder %1 holds no Access file (.mdb, .accdb). Nothing was made.").arg(accessFolder));

    // Each database is the one file that can only be it: the file under its own name (or, for a
    // database that keeps a mark, the one file with its mark). A further file of a database whose
    // own file is there is a copy, and left out; two files of which neither is the database's
    // own are a conflict the office settles.
    std::vector<Found> found;
    std::map<DataSource, std::vector<const Candidate*>> bySource;
    for (const Candidate& c : candidates) {
        if (c.claim.kind == Claim::Foreign) {
            leftOut << QStringLiteral("%1: %2").arg(QFileInfo(c.found.file).fileName(), c.claim.why);
            continue;
        }
        bySource[c.claim.source].push_back(&c);
    }
    for (auto& [source, files] : bySource) {
        const Candidate* own = nullptr;
        std::vector<const Candidate*> named;
        for (const Candidate* c : files)
            if (namedAs(c->found.file, source) && c->claim.kind != Claim::TablesOnly)
                named.push_back(c);
        if (named.size() > 1)
            throw SetupError(SetupError::Refused,
                             QStringLiteral("The Access files %1 and %2 are both the database %3: keep the one to bring "
                                            "over in %4. Nothing was made.")
                                 .arg(named[0]->found.file, named[1]->found.file, schema::dsnName(source), accessFolder));
        if (named.size() == 1) {
            own = named.front();
        } else {
            std::vector<const Candidate*> marked;
            for (const Candidate* c : files)
                if (c->claim.kind == Claim::Marked)
                    marked.push_back(c);
            if (marked.size() == 1)
                own = marked.front();
            else if (marked.size() > 1)
                throw SetupError(SetupError::Refused,
                                 QStringLiteral("The Access files %1 and %2 are both the database %3, and neither bears "
                                                "its name: keep the one to bring over in %4. Nothing was made.")
                                     .arg(marked[0]->found.file, marked[1]->found.file, schema::dsnName(source),
                                          accessFolder));
        }
        for (const Candidate* c : files) {
            if (c == own)
                continue;
            if (own) {
                leftOut << QStringLiteral("%1: a further copy of the database %2, whose own file is %3")
                               .arg(QFileInfo(c->found.file).fileName(), schema::dsnName(source),
                                    QFileInfo(own->found.file).fileName());
                continue;
            }
            // Tables of a database without its name: which file the office meant is not known.
            throw SetupError(SetupError::Refused,
                             QStringLiteral("The Access file %1 holds tables of the database %2 without its name, and "
                                            "%3 holds no file named %2.mdb: rename the file to bring over, or take it "
                                            "out of the folder. Nothing was made.")
                                 .arg(c->found.file, schema::dsnName(source), accessFolder));
        }
        if (own)
            found.push_back(own->found);
    }
    bool main = false;
    for (const Found& f : found)
        main = main || f.source == DataSource::MovrelB;
    if (!main)
        throw SetupError(SetupError::Refused,
                         QStringLiteral("The folder %1 holds no main database (%2.mdb): an office brought over without "
                                        "its accounts could be signed in to by whoever starts it first. Nothing was made.")
                             .arg(accessFolder, schema::dsnName(DataSource::MovrelB)));
    for (const Found& f : found)
        checkNothingStandsInTheWay(f.file, consent, said);
    return found;
}

}  // namespace setup::access_detail
