// One Access file copied into a database file of the program's structure: each value taken as
// its column holds it on the embedded files and on a server alike, or the file refused by its
// table, column, row and key; the structure judged by the file's version mark; an older structure
// brought to the current one; the copy checked as a restore checks a backup's database.

#include "administration/access_import_internal.h"

#include "administration/restore_checks.h"
#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/db_embedded.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "platform/files.h"
#include "session/accounts.h"
#include "upgrade/upgrade.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace setup::access_detail {

namespace access_copying {

using schema::DataSource;

// How a column of the copy holds its values.
enum class Into {
    Small,   // a whole number within 16 bits
    Int,     // within 32 bits
    Big,     // within 64 bits
    Number,  // a number
    Text,    // a text, within its width (0: any)
    Date,    // a day: "yyyy-MM-dd"
    Stamp,   // a moment: "yyyy-MM-dd hh:mm:ss.zzz"
    Blob,    // bytes (an older structure's binary column)
};

Into intoOf(const QString& declaredType)
{
    const QString t = declaredType.trimmed().toUpper();
    if (t == QLatin1String("SMALLINT"))
        return Into::Small;
    if (t == QLatin1String("INTEGER"))
        return Into::Int;
    if (t == QLatin1String("BIGINT"))
        return Into::Big;
    if (t == QLatin1String("DOUBLE PRECISION") || t == QLatin1String("REAL") || t.startsWith(QLatin1String("NUMERIC")))
        return Into::Number;
    if (t == QLatin1String("DATE"))
        return Into::Date;
    if (t == QLatin1String("TIMESTAMP"))
        return Into::Stamp;
    if (t == QLatin1String("BLOB"))
        return Into::Blob;
    return Into::Text;
}

// The column type a copy gives a column the program does not declare (an older structure's,
// which the upgrade reads and converts).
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

// A table or column name the copies take as it stands: every name the program declares is one.
bool plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

struct CopiedColumn {
    QString name;       // as the program names it
    QString fileName;   // as the file names it
    QString type;
    Into into = Into::Text;
    int width = 0;      // a text's most characters (0: any)
    bool key = false;   // a column of the table's key: every row has a value
    bool password = false;  // the accounts' passwords
    int at = 0;         // its place in the file's rows
};

struct CopiedTable {
    QString name;
    std::vector<CopiedColumn> columns;
    // A table of the current structure is made as the program makes it (its key, its defaults);
    // one of an older structure with the columns it has, for the upgrade to bring it there.
    const schema::Table* asDeclared = nullptr;
    const schema::Table* declared = nullptr;
    std::vector<int> keyAt;  // the file's places of the declared key's columns
};

// A value as the copy binds it.
struct Bound {
    enum Kind { Null, Whole, Real, Text, Bytes } kind = Null;
    qint64 whole = 0;
    double real = 0;
    QByteArray bytes;  // Text (UTF-8), Bytes
};

// A statement of the copy, prepared once.
struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared() { sqlite3_finalize(stmt); }
};

// The copy's database file, written through the engine's own library in one transaction without
// a journal: a copy that stops half-way is removed whole, never used.
class CopyFile {
public:
    explicit CopyFile(const QString& path) : path_(path)
    {
        QFile::remove(path);
        // It holds the office's taxpayers and accounts from its first byte: its owner's alone.
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            failToWriteCopy(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            fail();
        // Its pages are written as they fill (8 MB of them kept, and of an index's rows being
        // sorted): a main database of any size is copied in the same memory.
        exec("PRAGMA journal_mode = OFF; PRAGMA locking_mode = EXCLUSIVE; PRAGMA synchronous = OFF; "
             "PRAGMA foreign_keys = OFF; PRAGMA trusted_schema = OFF; PRAGMA cache_size = -8192; BEGIN");
        // As every connection of the program is, once the journal is off (a mode a defensive
        // connection may not choose): the file holds only the structure written here.
        db::embedded::distrustFileSchema(db_);
    }
    ~CopyFile() { sqlite3_close_v2(db_); }
    CopyFile(const CopyFile&) = delete;
    CopyFile& operator=(const CopyFile&) = delete;

    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    void exec(const QString& sql) { exec(sql.toUtf8().constData()); }
    void prepare(Prepared& p, const QString& sql)
    {
        sqlite3_finalize(p.stmt);
        p.stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &p.stmt, nullptr) != SQLITE_OK)
            fail();
    }
    // Ends the copy's transaction and puts what it wrote on the disk.
    void finish()
    {
        exec("COMMIT");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        // Written without the engine's syncs: put on the disk once, whole, before it is used.
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0)
                ::close(fd);
            failToWriteCopy(path_, why);
        }
        ::close(fd);
    }
    sqlite3* handle() const { return db_; }
    QString engineSaid() const { return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString(); }
    [[noreturn]] void fail() const { failToWriteCopy(path_, engineSaid()); }

private:
    QString path_;
    sqlite3* db_ = nullptr;
};

// The shortest text that reads back as the number, as the embedded engine writes a number kept in
// a text column.
QString numberText(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QString s = QString::fromLatin1(buf);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('n')) &&
        !s.contains(QLatin1Char('i')))
        s += QStringLiteral(".0");
    return s;
}

QString shortText(const QString& text)
{
    const QString cut = text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
    return db::visibleText(cut);
}

qint64 characters(const QString& text)
{
    qint64 n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    return n;
}

// Reading of a text as a whole number or a number, as the server reads one: blanks around it, a
// sign, digits; the point and exponent for a number.
std::optional<qint64> wholeOfText(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[-+]?[0-9]{1,19}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> numberOfText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString dayText(const QDate& d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return QString::fromLatin1(buf);
}

QString stampText(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                  t.second(), t.msec());
    return QString::fromLatin1(buf);
}

bool isDayText(const QString& t)
{
    static const QRegularExpression day(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return day.match(t).hasMatch() && QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool isStampText(const QString& t)
{
    static const QRegularExpression stamp(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{3})?$"));
    return stamp.match(t).hasMatch() && QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

QString kindWord(Into into)
{
    switch (into) {
    case Into::Small:
    case Into::Int:
    case Into::Big: return QStringLiteral("a whole number");
    case Into::Number: return QStringLiteral("a number");
    case Into::Date: return QStringLiteral("a date");
    case Into::Stamp: return QStringLiteral("a date and time");
    case Into::Blob: return QStringLiteral("binary data");
    case Into::Text: return QStringLiteral("a text");
    }
    return QString();
}

// What a value of the file is, for a refusal.
QString valueWords(const accessdb::Value& v)
{
    switch (v.kind) {
    case accessdb::Kind::Null: return QStringLiteral("no value (NULL)");
    case accessdb::Kind::Text: return QStringLiteral("the text \"%1\"").arg(shortText(v.text));
    case accessdb::Kind::Decimal: return QStringLiteral("the decimal %1").arg(shortText(v.text));
    case accessdb::Kind::Whole: return QStringLiteral("the whole number %1").arg(v.whole);
    case accessdb::Kind::Boolean: return v.whole ? QStringLiteral("Yes") : QStringLiteral("No");
    case accessdb::Kind::Double: return QStringLiteral("the number %1").arg(v.real, 0, 'g', 17);
    case accessdb::Kind::Money: return QStringLiteral("the amount %1").arg(accessdb::moneyText(v.whole));
    case accessdb::Kind::Date: {
        const auto when = accessdb::dateOfDayNumber(v.real);
        return when ? QStringLiteral("the date %1").arg(stampText(*when).left(19))
                    : QStringLiteral("the day number %1").arg(v.real, 0, 'g', 17);
    }
    case accessdb::Kind::Binary: return QStringLiteral("binary data of %1 bytes").arg(v.bytes.size());
    }
    return QString();
}

// A value of the file as the copy keeps it in `c`, or why neither engine could keep it as it is
// (`why` set, nothing answered). `timeLeftOut` tells a day whose time of day the column does not
// keep.
Bound convert(const accessdb::Value& v, const CopiedColumn& c, QString& why, QString& timeLeftOut)
{
    Bound b;
    const auto refuseAs = [&](const QString& what) {
        why = what;
        return Bound{};
    };
    const auto wrongKind = [&] {
        return refuseAs(QStringLiteral("%1, where %2 belongs").arg(valueWords(v), kindWord(c.into)));
    };
    const auto whole = [&](qint64 n) -> Bound {
        const qint64 lo = c.into == Into::Small ? -32768 : c.into == Into::Int ? std::numeric_limits<qint32>::min()
                                                                               : std::numeric_limits<qint64>::min();
        const qint64 hi = c.into == Into::Small ? 32767 : c.into == Into::Int ? std::numeric_limits<qint32>::max()
                                                                              : std::numeric_limits<qint64>::max();
        if (n < lo || n > hi)
            return refuseAs(QStringLiteral("the whole number %1, beyond the %2 to %3 its column holds").arg(n).arg(lo).arg(hi));
        Bound out;
        out.kind = Bound::Whole;
        out.whole = n;
        return out;
    };
    const auto real = [&](double d) -> Bound {
        if (std::isnan(d))
            return refuseAs(QStringLiteral("the value NaN (not a number), where a number belongs"));
        if (std::isinf(d))
            return refuseAs(QStringLiteral("an infinite number, where a number belongs"));
        Bound out;
        out.kind = Bound::Real;
        out.real = d;
        return out;
    };
    const auto text = [&](const QString& t) -> Bound {
        if (t.contains(QChar(0)))
            return refuseAs(QStringLiteral("a text with the character U+0000 (NUL), which a database cannot keep: "
                                           "everything after it would be lost"));
        if (c.width > 0 && t.size() > c.width && characters(t) > c.width)
            return refuseAs(QStringLiteral("a text of %1 characters (\"%2\"), longer than the %3 its column holds")
                                .arg(characters(t))
                                .arg(shortText(t))
                                .arg(c.width));
        Bound out;
        out.kind = Bound::Text;
        out.bytes = t.toUtf8();
        return out;
    };
    // Money is kept to the sen: a hundredth of a sen would be lost.
    const auto sen = [&](qint64 tenThousandths) -> std::optional<double> {
        if (tenThousandths % 100 != 0) {
            why = QStringLiteral("the amount %1, which has more decimals than the two the program keeps")
                      .arg(accessdb::moneyText(tenThousandths));
            return std::nullopt;
        }
        return (tenThousandths / 100) / 100.0;
    };

    if (v.kind == accessdb::Kind::Null) {
        if (c.key)
            return refuseAs(QStringLiteral("no value (NULL) in the key, which every row of the table has"));
        return b;
    }
    switch (c.into) {
    case Into::Small:
    case Into::Int:
    case Into::Big:
        switch (v.kind) {
        case accessdb::Kind::Whole:
        case accessdb::Kind::Boolean: return whole(v.whole);
        case accessdb::Kind::Double:
            if (!std::isfinite(v.real) || v.real != std::trunc(v.real) || std::fabs(v.real) > 9.2e18)
                return refuseAs(QStringLiteral("%1, where a whole number belongs").arg(valueWords(v)));
            return whole(static_cast<qint64>(v.real));
        case accessdb::Kind::Money:
            if (v.whole % 10000 != 0)
                return refuseAs(QStringLiteral("%1, where a whole number belongs").arg(valueWords(v)));
            return whole(v.whole / 10000);
        case accessdb::Kind::Decimal:
        case accessdb::Kind::Text: {
            if (v.kind == accessdb::Kind::Text && v.text.trimmed().isEmpty() && !c.key)
                return b;  // an empty text where a number belongs is none, as a server reads it
            // A whole number written with a point and zeros ("12.00") is that number.
            QString t = v.text.trimmed();
            static const QRegularExpression zeros(QStringLiteral("^([-+]?[0-9]+)\\.0*$"));
            t.replace(zeros, QStringLiteral("\\1"));
            if (const auto n = wholeOfText(t))
                return whole(*n);
            return wrongKind();
        }
        default: return wrongKind();
        }
    case Into::Number:
        switch (v.kind) {
        case accessdb::Kind::Whole:
        case accessdb::Kind::Boolean: {
            Bound out;
            out.kind = Bound::Whole;
            out.whole = v.whole;
            return out;
        }
        case accessdb::Kind::Double: return real(v.real);
        case accessdb::Kind::Money: {
            const auto d = sen(v.whole);
            return d ? real(*d) : Bound{};
        }
        case accessdb::Kind::Decimal:
        case accessdb::Kind::Text: {
            if (v.kind == accessdb::Kind::Text && v.text.trimmed().isEmpty() && !c.key)
                return b;
            if (const auto d = numberOfText(v.text))
                return real(*d);
            return wrongKind();
        }
        default: return wrongKind();
        }
    case Into::Date:
    case Into::Stamp:
        switch (v.kind) {
        case accessdb::Kind::Date: {
            const auto when = accessdb::dateOfDayNumber(v.real);
            if (!when)
                return refuseAs(QStringLiteral("the day number %1, which is no date of the years 100 to 9999")
                                    .arg(v.real, 0, 'g', 17));
            if (c.into == Into::Stamp)
                return text(stampText(*when));
            if (when->time() != QTime(0, 0))
                timeLeftOut = QStringLiteral("%1 kept as the day %2, without its time of day")
                                  .arg(stampText(*when).left(19), dayText(when->date()));
            return text(dayText(when->date()));
        }
        case accessdb::Kind::Text: {
            const QString t = v.text.trimmed();
            if (t.isEmpty() && !c.key)
                return b;  // no date, as a server reads an empty text there
            if (c.into == Into::Date ? isDayText(t) : isStampText(t))
                return text(t);
            return wrongKind();
        }
        default: return wrongKind();
        }
    case Into::Blob:
        if (v.kind == accessdb::Kind::Binary) {
            Bound out;
            out.kind = Bound::Bytes;
            out.bytes = v.bytes;
            return out;
        }
        return text(v.kind == accessdb::Kind::Text || v.kind == accessdb::Kind::Decimal ? v.text : valueWords(v));
    case Into::Text:
        switch (v.kind) {
        case accessdb::Kind::Text:
        case accessdb::Kind::Decimal: return text(v.text);
        case accessdb::Kind::Whole:
        case accessdb::Kind::Boolean: return text(QString::number(v.whole));
        case accessdb::Kind::Double:
            if (!std::isfinite(v.real))
                return refuseAs(QStringLiteral("%1, which is no number a text can hold").arg(valueWords(v)));
            return text(numberText(v.real));
        case accessdb::Kind::Money: {
            const auto d = sen(v.whole);
            return d ? text(numberText(*d)) : Bound{};
        }
        // A date where the program keeps a text: the form its rows take there is the program's
        // own for each such column, so the file's date is not guessed into one.
        case accessdb::Kind::Date:
            return refuseAs(QStringLiteral("%1 (a Date/Time of the file), where the program keeps a text: make it a "
                                           "text in the Access file first")
                                .arg(valueWords(v)));
        default: return wrongKind();
        }
    }
    return b;
}

bool bindValue(sqlite3_stmt* stmt, int at, const Bound& b)
{
    switch (b.kind) {
    case Bound::Null: return sqlite3_bind_null(stmt, at) == SQLITE_OK;
    case Bound::Whole: return sqlite3_bind_int64(stmt, at, b.whole) == SQLITE_OK;
    case Bound::Real: return sqlite3_bind_double(stmt, at, b.real) == SQLITE_OK;
    case Bound::Text:
        return sqlite3_bind_text(stmt, at, b.bytes.constData(), static_cast<int>(b.bytes.size()), SQLITE_STATIC) == SQLITE_OK;
    case Bound::Bytes:
        return sqlite3_bind_blob(stmt, at, b.bytes.constData(), static_cast<int>(b.bytes.size()), SQLITE_STATIC) == SQLITE_OK;
    }
    return false;
}

// The row's key as the file holds it, for a refusal: " (TC_KEY = 12)", or nothing.
QString keyWords(const CopiedTable& t, const accessdb::Table& table, const std::vector<accessdb::Value>& values)
{
    QStringList parts;
    for (size_t i = 0; i < t.keyAt.size(); ++i) {
        const int at = t.keyAt[i];
        const accessdb::Value& v = values[static_cast<size_t>(at)];
        QString shown;
        switch (v.kind) {
        case accessdb::Kind::Whole: shown = QString::number(v.whole); break;
        case accessdb::Kind::Text: shown = QLatin1Char('"') + shortText(v.text) + QLatin1Char('"'); break;
        case accessdb::Kind::Null: shown = QStringLiteral("NULL"); break;
        default: shown = valueWords(v); break;
        }
        parts << QStringLiteral("%1 = %2").arg(table.columns[static_cast<size_t>(at)].name, shown);
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
}

// The tables of the file that the program's database holds, and how each is copied; what the
// program does not declare goes into `leftOut`.
std::map<QString, CopiedTable> planTables(const Found& f, QStringList& leftOut)
{
    std::map<QString, CopiedTable> copied;  // by the file's table name
    const QString where = QFileInfo(f.file).fileName();
    for (const accessdb::Table& t : f.shape.tables) {
        const schema::Table* declared = schema::registry().find(f.source, t.name);
        if (!declared) {
            leftOut << QStringLiteral("%1: the table %2").arg(where, t.name);
            continue;
        }
        CopiedTable c;
        c.name = declared->name;
        c.declared = declared;
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const accessdb::Column& col = t.columns[i];
            const schema::Column* own = declared->column(col.name);
            if (!own && !plainName(col.name)) {
                leftOut << QStringLiteral("%1: the column %2 of the table %3").arg(where, col.name, t.name);
                continue;
            }
            CopiedColumn cc;
            cc.name = own ? own->name : col.name;
            cc.fileName = col.name;
            cc.type = own ? own->type : naturalType(col);
            cc.into = intoOf(cc.type);
            cc.width = own ? own->width() : 0;
            cc.key = own && declared->key.contains(own->name);
            cc.password = f.source == DataSource::MovrelB && declared->name == QLatin1String("SYSTEMADMIN") &&
                          own && own->name == QLatin1String("PASSWORD");
            cc.at = static_cast<int>(i);
            c.columns.push_back(cc);
            if (cc.key)
                c.keyAt.push_back(cc.at);
        }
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
                    leftOut << QStringLiteral("%1: the column %2 of the table %3").arg(where, cc.fileName, t.name);
            }
            c.columns = std::move(kept);
        }
        if (!c.columns.empty())
            copied.emplace(t.name, std::move(c));
    }
    return copied;
}

// The tables and columns of the current structure that the file lacks, and which of them the
// version its marks name never had.
struct Lacking {
    QStringList mayLack;  // made by the upgrade
    QStringList refused;  // the version has them: removed from the file
};

Lacking lackingOf(const Found& f, const QStringList& marks)
{
    Lacking out;
    for (const schema::Table* t : schema::registry().tables(f.source)) {
        const accessdb::Table* held = shapeTable(f.shape, t->name);
        if (!held) {
            (upgrade::versionMayLack(f.source, marks, t->name) ? out.mayLack : out.refused)
                << QStringLiteral("the table %1").arg(t->name);
            continue;
        }
        for (const schema::Column& c : t->columns) {
            bool there = false;
            for (const accessdb::Column& hc : held->columns)
                there = there || hc.name.compare(c.name, Qt::CaseInsensitive) == 0;
            if (!there)
                (upgrade::versionMayLack(f.source, marks, t->name, c.name) ? out.mayLack : out.refused)
                    << QStringLiteral("the column %1 of the table %2").arg(c.name, t->name);
        }
    }
    return out;
}

// The version marks a database keeps, and where: the main database's RNQTAX_VERSIONS, the
// partnership database's VERSION.
QString versionTableOf(DataSource source)
{
    if (source == DataSource::MovrelB)
        return QStringLiteral("RNQTAX_VERSIONS");
    if (source == DataSource::MovrelP)
        return QStringLiteral("VERSION");
    return QString();
}

// Brings an older structure to the current one, on the copy; the Access file is only read.
void upgradeCopy(DataSource source, const QString& copy, const QStringList& marks, const Lacking& lacking,
                 QStringList& said)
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
    if (source == DataSource::MovrelB && !upgrade::isCurrent(conn)) {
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
    if (ran) {
        const bool stamped = (source == DataSource::MovrelB && marks.contains(QString::fromLatin1(kMainDatabaseVersion))) ||
                             (source == DataSource::MovrelP && !marks.isEmpty());
        const QString made = lacking.mayLack.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" (made new: %1)").arg(lacking.mayLack.join(QStringLiteral(", ")));
        if (stamped)
            said << QStringLiteral("%1 is of the structure %2: given what this program keeps beside it%3.")
                        .arg(name, marks.join(QStringLiteral(", ")), made);
        else
            said << QStringLiteral("%1 is of an older structure: brought to the current one%2.").arg(name, made);
    }
    for (const QString& line : out.skipped)
        said << QStringLiteral("%1: left as it was by the upgrade: %2").arg(name, db::visibleText(line));
}

// Whether a failure's words say that the disk is full or failed.
bool diskTrouble(const QString& text)
{
    return text.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Disk quota exceeded"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("disk is full"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("disk I/O error"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String(db::kDiskFullMessage)) || text.contains(QLatin1String(db::kDiskFailedMessage));
}

}  // namespace access_copying

using namespace access_copying;

[[noreturn]] void failToWriteCopy(const QString& copy, const QString& why)
{
    const QString folder = QFileInfo(QFileInfo(copy).absolutePath()).absolutePath();
    if (diskTrouble(why))
        throw SetupError(SetupError::Failed,
                         QStringLiteral("The office cannot be brought over into %1: the disk that holds it is full, or "
                                        "failed to write. Nothing was made. Make room on that disk (or check it), then "
                                        "run the set-up again. (%2)")
                             .arg(folder, why));
    throw SetupError(SetupError::Failed, QStringLiteral("The office cannot be brought over into %1: its copy %2 of an "
                                                        "Access file cannot be written. Nothing was made. (%3)")
                                             .arg(folder, copy, why));
}

void copyAccessFile(const Found& f, const QString& copy, CopyNotes& notes)
{
    const QString where = QFileInfo(f.file).fileName();
    std::map<QString, CopiedTable> copied = planTables(f, notes.leftOut);
    const QString versionTable = versionTableOf(f.source);
    QStringList marks;
    {
        CopyFile out(copy);
        for (const auto& [name, t] : copied) {
            if (t.asDeclared) {
                out.exec(schema::createTableSql(*t.asDeclared, db::Dialect::SQLite));
                continue;
            }
            QStringList defs;
            for (const CopiedColumn& c : t.columns)
                defs << quotedName(c.name) + QLatin1Char(' ') + c.type;
            out.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName(t.name), defs.join(QStringLiteral(", "))));
        }
        const CopiedTable* current = nullptr;
        Prepared insert;
        qint64 rowNumber = 0;
        int versionAt = -1;
        // The accounts' rows wait for the table's end: their plain passwords are hashed side by side.
        struct HeldRow {
            std::vector<Bound> values;
            qint64 number = 0;
            QString key;
        };
        std::vector<HeldRow> accounts;
        std::vector<Bound> bound;
        const auto insertRow = [&](const std::vector<Bound>& values, qint64 number, const std::function<QString()>& key) {
            sqlite3_stmt* st = insert.stmt;
            for (size_t i = 0; i < values.size(); ++i)
                if (!bindValue(st, static_cast<int>(i) + 1, values[i]))
                    out.fail();
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (rc == SQLITE_DONE)
                return;
            if ((rc & 0xff) == SQLITE_CONSTRAINT) {
                QStringList keyColumns;
                for (const CopiedColumn& c : current->columns)
                    if (c.key)
                        keyColumns << c.fileName;
                refuseFile(f.file, QStringLiteral("its table %1 holds in the column%2 %3 of its row %4%5 a key that an "
                                                  "earlier row of the table holds already, and each row's key is its "
                                                  "own (the database engine: %6)")
                                       .arg(current->name, keyColumns.size() > 1 ? QStringLiteral("s") : QString(),
                                            keyColumns.join(QStringLiteral(", ")))
                                       .arg(number)
                                       .arg(key(), out.engineSaid()));
            }
            out.fail();
        };
        const auto flushAccounts = [&] {
            if (accounts.empty())
                return;
            int at = -1;
            for (size_t i = 0; i < current->columns.size(); ++i)
                if (current->columns[i].password)
                    at = static_cast<int>(i);
            if (at >= 0) {
                // A plain password kept from the older database leaves it here: the new office holds
                // its hash, marked to be changed at the first sign-in, which it lets through once.
                // Side by side, a thread a core at the most, however many accounts the office has.
                std::vector<Bound*> plain;
                for (HeldRow& r : accounts)
                    if (Bound& b = r.values[static_cast<size_t>(at)]; b.kind == Bound::Text)
                        plain.push_back(&b);
                std::atomic<size_t> next{0};
                const auto hash = [&] {
                    for (size_t i = next++; i < plain.size(); i = next++)
                        plain[i]->bytes = accounts::keptInsteadOfPlain(QString::fromUtf8(plain[i]->bytes)).toUtf8();
                };
                std::vector<std::thread> hashing;
                const size_t threads = std::min<size_t>(plain.size(), std::max(1u, std::thread::hardware_concurrency()));
                for (size_t i = 0; i < threads; ++i)
                    hashing.emplace_back(hash);
                for (std::thread& t : hashing)
                    t.join();
            }
            for (const HeldRow& r : accounts)
                insertRow(r.values, r.number, [&] { return r.key; });
            accounts.clear();
        };
        accessdb::readFile(
            f.file,
            [&](const accessdb::Table& table) {
                flushAccounts();
                const auto it = copied.find(table.name);
                current = it == copied.end() ? nullptr : &it->second;
                rowNumber = 0;
                versionAt = -1;
                if (!current)
                    return;
                QStringList columns;
                QStringList marksOfValues;
                for (size_t i = 0; i < current->columns.size(); ++i) {
                    columns << quotedName(current->columns[i].name);
                    marksOfValues << QStringLiteral("?");
                    if (!versionTable.isEmpty() && current->name == versionTable &&
                        current->columns[i].name == QLatin1String("VERSION"))
                        versionAt = current->columns[i].at;
                }
                out.prepare(insert, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(quotedName(current->name), columns.join(QStringLiteral(", ")),
                                             marksOfValues.join(QStringLiteral(", "))));
            },
            [&](const accessdb::Table& table, const std::vector<accessdb::Value>& values) {
                ++rowNumber;
                if (!current)
                    return;
                if (versionAt >= 0 && values[static_cast<size_t>(versionAt)].kind == accessdb::Kind::Text)
                    marks << values[static_cast<size_t>(versionAt)].text.trimmed();
                bound.resize(current->columns.size());
                for (size_t i = 0; i < current->columns.size(); ++i) {
                    const CopiedColumn& c = current->columns[i];
                    QString why;
                    QString timeLeftOut;
                    bound[i] = convert(values[static_cast<size_t>(c.at)], c, why, timeLeftOut);
                    if (!why.isEmpty())
                        refuseFile(f.file, QStringLiteral("its table %1 holds in the column %2 of its row %3%4 %5")
                                               .arg(table.name, c.fileName)
                                               .arg(rowNumber)
                                               .arg(keyWords(*current, table, values), why));
                    if (!timeLeftOut.isEmpty())
                        notes.timesLeftOut << QStringLiteral("%1: the table %2, column %3, row %4%5: %6")
                                                  .arg(where, table.name, c.fileName)
                                                  .arg(rowNumber)
                                                  .arg(keyWords(*current, table, values), timeLeftOut);
                }
                if (current->declared->name == QLatin1String("SYSTEMADMIN") && f.source == DataSource::MovrelB) {
                    accounts.push_back({bound, rowNumber, keyWords(*current, table, values)});
                    return;
                }
                insertRow(bound, rowNumber, [&] { return keyWords(*current, table, values); });
            });
        flushAccounts();
        // The indexes of the tables made as the program makes them, once their rows are in.
        QSet<QString> made;
        for (const auto& [name, t] : copied)
            if (t.asDeclared)
                made.insert(t.name.toUpper());
        for (const schema::Index* index : schema::registry().indexes(f.source))
            if (made.contains(index->table.toUpper()))
                out.exec(schema::createIndexSql(*index, db::Dialect::SQLite));
        out.finish();
    }

    // The structure the file's version mark names: what it has, the file has; what it never had,
    // the upgrade makes.
    const Lacking lacking = lackingOf(f, marks);
    if (!lacking.refused.isEmpty()) {
        QStringList named = lacking.refused.mid(0, 10);
        if (lacking.refused.size() > 10)
            named << QStringLiteral("and %1 more").arg(lacking.refused.size() - 10);
        const QString version = marks.isEmpty() ? QStringLiteral("the one its upgrade brings to the current one")
                                                : QStringLiteral("%1, as %2 says").arg(marks.join(QStringLiteral(", ")),
                                                                                       versionTable);
        refuseFile(f.file, QStringLiteral("its structure (%1) has %2, which the file lacks: it was removed from the "
                                          "file, and what it held would be lost")
                               .arg(version, named.join(QStringLiteral("; "))));
    }
    try {
        upgradeCopy(f.source, copy, marks, lacking, notes.said);
    } catch (const db::DbError& e) {
        if (diskTrouble(e.description() + QLatin1Char(' ') + e.driverText()))
            failToWriteCopy(copy, e.driverText().isEmpty() ? e.description() : e.driverText());
        refuseFile(f.file, QStringLiteral("its upgrade to the current structure failed: %1").arg(e.description()));
    }
    db::HeldCounts counts;
    if (const auto why = db::whyNotRestorable(f.source, copy, markOfDatabase(f.source), false, counts))
        refuseFile(f.file, QStringLiteral("it %1").arg(*why));
    if (f.source == DataSource::MovrelB) {
        db::Connection main;
        db::openDatabaseFile(main, copy);
        if (!accounts::hasAdministrator(main))
            refuseFile(f.file, QStringLiteral("it has no administrator, so no one could look after the office's accounts"));
    }
}

}  // namespace setup::access_detail
