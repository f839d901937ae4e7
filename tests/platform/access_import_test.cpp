// Access files read through the reader process: every value of the public library's test files
// as that library reads it (tests/platform/data/access/README.md), and files that cannot be
// read (cut short, damaged, no Access file at all, a reader that crashes, loops, floods or
// speaks nonsense) refused by their name, with nothing else happening.

#include "platform/access_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

namespace {

QString dataFile(const QString& name)
{
    return QStringLiteral(MOVREL_TEST_DATA_DIR "/access/") + name;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The library's names of the Access types, and the reader's.
QString typeNamed(const QString& theirs)
{
    static const std::map<QString, QString> names = {
        {QStringLiteral("TEXT"), QStringLiteral("Text")},
        {QStringLiteral("MEMO"), QStringLiteral("Memo")},
        {QStringLiteral("BYTE"), QStringLiteral("Byte")},
        {QStringLiteral("INT"), QStringLiteral("Integer")},
        {QStringLiteral("LONG"), QStringLiteral("Long Integer")},
        {QStringLiteral("FLOAT"), QStringLiteral("Single")},
        {QStringLiteral("DOUBLE"), QStringLiteral("Double")},
        {QStringLiteral("SHORT_DATE_TIME"), QStringLiteral("Date/Time")},
        {QStringLiteral("MONEY"), QStringLiteral("Currency")},
        {QStringLiteral("BOOLEAN"), QStringLiteral("Yes/No")},
        {QStringLiteral("NUMERIC"), QStringLiteral("Decimal")},
        {QStringLiteral("GUID"), QStringLiteral("Replication ID")},
        {QStringLiteral("BINARY"), QStringLiteral("Binary")},
        {QStringLiteral("OLE"), QStringLiteral("OLE Object")},
    };
    const auto it = names.find(theirs);
    return it == names.end() ? theirs : it->second;
}

// A value read, in the form the library's JSON writes it.
QJsonValue asJson(const accessdb::Value& v)
{
    switch (v.kind) {
    case accessdb::Kind::Null: return QJsonValue::Null;
    case accessdb::Kind::Text:
    case accessdb::Kind::Decimal: return v.text;
    case accessdb::Kind::Whole: return static_cast<double>(v.whole);
    case accessdb::Kind::Money: return accessdb::moneyText(v.whole);
    case accessdb::Kind::Boolean: return v.whole != 0;
    case accessdb::Kind::Binary: return QString::fromLatin1(v.bytes.toHex());
    case accessdb::Kind::Double: return QString::number(v.real, 'g', 17);
    case accessdb::Kind::Date: {
        const auto when = accessdb::dateOfDayNumber(v.real);
        if (!when)
            return QStringLiteral("(no date: %1)").arg(v.real, 0, 'g', 17);
        return when->toString(when->time().second() || when->time().msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                                                             : QStringLiteral("yyyy-MM-ddTHH:mm"));
    }
    }
    return {};
}

// Whether a value read is the library's: a double to its last bit (the JSON holds the shortest
// text that gives it back), everything else as it is written.
bool sameValue(const accessdb::Value& v, const QJsonValue& theirs)
{
    if (v.kind == accessdb::Kind::Double) {
        bool ok = false;
        const double d = theirs.toString().toDouble(&ok);
        return ok && std::memcmp(&d, &v.real, sizeof d) == 0;
    }
    return asJson(v) == theirs;
}

class AccessImportPublicFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(AccessImportPublicFiles, EveryTableColumnAndValueIsTheLibrarysReading)
{
    const QString file = dataFile(QString::fromLatin1(GetParam()));
    const QJsonObject expected = QJsonDocument::fromJson(bytesOf(file + QStringLiteral(".json"))).object();
    const QJsonObject tables = expected.value(QStringLiteral("tables")).toObject();
    std::map<QString, std::vector<std::vector<accessdb::Value>>> rows;
    const accessdb::FileShape shape = accessdb::readFile(file, {}, [&](const accessdb::Table& t, const std::vector<accessdb::Value>& values) {
        rows[t.name].push_back(values);
    });

    QStringList names;
    for (const accessdb::Table& t : shape.tables)
        names << t.name;
    EXPECT_EQ(names, tables.keys());
    for (const accessdb::Table& t : shape.tables) {
        SCOPED_TRACE(t.name.toStdString());
        const QJsonObject theirs = tables.value(t.name).toObject();
        const QJsonArray columns = theirs.value(QStringLiteral("columns")).toArray();
        ASSERT_EQ(t.columns.size(), size_t(columns.size()));
        for (qsizetype c = 0; c < columns.size(); ++c) {
            EXPECT_EQ(t.columns[c].name, columns[c].toArray()[0].toString());
            EXPECT_EQ(t.columns[c].typeName(), typeNamed(columns[c].toArray()[1].toString()));
        }
        // A table's rows are a set: a row moved to another page (an overflow row) is read where
        // it lies now, the library reads it where it was. Both are put in one order.
        QJsonArray theirRows = theirs.value(QStringLiteral("rows")).toArray();
        auto& ours = rows[t.name];
        const auto keyOf = [](const QJsonArray& row) { return QJsonDocument(row).toJson(QJsonDocument::Compact); };
        std::vector<QJsonArray> theirSorted;
        for (const QJsonValue& r : theirRows)
            theirSorted.push_back(r.toArray());
        std::sort(theirSorted.begin(), theirSorted.end(), [&](const QJsonArray& a, const QJsonArray& b) { return keyOf(a) < keyOf(b); });
        theirRows = QJsonArray();
        for (const QJsonArray& r : theirSorted)
            theirRows.append(r);
        const auto ourKey = [](const std::vector<accessdb::Value>& row) {
            QJsonArray a;
            for (const accessdb::Value& v : row)
                a.append(v.kind == accessdb::Kind::Double ? QJsonValue(QString::number(v.real, 'g', 17)) : asJson(v));
            return QJsonDocument(a).toJson(QJsonDocument::Compact);
        };
        std::sort(ours.begin(), ours.end(), [&](const auto& a, const auto& b) { return ourKey(a) < ourKey(b); });
        ASSERT_EQ(ours.size(), size_t(theirRows.size()));
        EXPECT_EQ(t.rows, theirRows.size());
        for (qsizetype r = 0; r < theirRows.size(); ++r) {
            const QJsonArray theirRow = theirRows[r].toArray();
            ASSERT_EQ(ours[r].size(), size_t(theirRow.size()));
            for (qsizetype c = 0; c < theirRow.size(); ++c)
                EXPECT_TRUE(sameValue(ours[r][c], theirRow[c]))
                    << "row " << r << " column " << t.columns[c].name.toStdString() << ": read "
                    << QJsonDocument(QJsonArray{asJson(ours[r][c])}).toJson(QJsonDocument::Compact).toStdString()
                    << ", the library reads "
                    << QJsonDocument(QJsonArray{theirRow[c]}).toJson(QJsonDocument::Compact).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AccessImportPublicFiles,
                         ::testing::Values("testV1997.mdb", "testUnicodeCompV2003.mdb", "fixedNumericTestV2003.mdb",
                                           "overflowTestV2003.mdb", "oldDatesV2007.accdb"),
                         [](const auto& param) {
                             std::string name = param.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(AccessImportValues, MoneyStaysWholeTenThousandthsAndTheListingNeedsNoRows)
{
    // 3.5 as ten-thousandths, and amounts no double holds to the sen.
    EXPECT_EQ(accessdb::moneyText(35000), QStringLiteral("3.5000"));
    EXPECT_EQ(accessdb::moneyText(-1), QStringLiteral("-0.0001"));
    EXPECT_EQ(accessdb::moneyText(922337203685477580LL), QStringLiteral("92233720368547.7580"));
    const accessdb::FileShape shape = accessdb::tablesOf(dataFile(QStringLiteral("testV1997.mdb")));
    EXPECT_EQ(shape.format.left(5), QStringLiteral("Jet 3"));
    ASSERT_EQ(shape.tables.size(), 4u);
    EXPECT_EQ(shape.tables[0].columns.size(), 9u);
    EXPECT_EQ(shape.tables[0].columns[0].width, 50);
}

TEST(AccessImportValues, DayNumbersAreDatesBothSidesOf1899AndWithinTheYears100To9999)
{
    struct Case {
        double days;
        const char* when;
    };
    const Case cases[] = {
        {0.0, "1899-12-30T00:00:00.000"},
        {-1.25, "1899-12-29T06:00:00.000"},
        {-0.5, "1899-12-30T12:00:00.000"},
        {1.5, "1899-12-31T12:00:00.000"},
        {-115858.0, "1582-10-15T00:00:00.000"},
        {-115859.0, "1582-10-14T00:00:00.000"},
        {-657434.0, "0100-01-01T00:00:00.000"},
        {2958465.999988426, "9999-12-31T23:59:59.000"},
        {45000.75, "2023-03-15T18:00:00.000"},
    };
    for (const Case& c : cases) {
        const auto when = accessdb::dateOfDayNumber(c.days);
        ASSERT_TRUE(when.has_value()) << c.days;
        EXPECT_EQ(when->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString(), c.when) << c.days;
    }
    for (double outside : {-657435.0, 2958466.0, std::nan(""), 1e300})
        EXPECT_FALSE(accessdb::dateOfDayNumber(outside).has_value()) << outside;
}

// What a refusal must say: that the file cannot be read, by its name.
void expectRefusedByName(const QString& file, const std::function<void()>& read, const char* why)
{
    try {
        read();
        ADD_FAILURE() << why << ": read without refusal";
    } catch (const accessdb::ReadError& e) {
        EXPECT_EQ(e.file(), file) << why;
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("The file %1 cannot be read: ").arg(file)))
            << why << ": " << e.description().toStdString();
    }
}

class AccessImportRefusals : public ::testing::Test {
protected:
    void TearDown() override
    {
        accessdb::setReaderForTests({});
        accessdb::setLimitsForTests(std::nullopt);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(AccessImportRefusals, FilesThatAreNoWholeAccessDatabaseAreRefusedByName)
{
    const QByteArray good = bytesOf(dataFile(QStringLiteral("testV1997.mdb")));
    const QByteArray jet4 = bytesOf(dataFile(QStringLiteral("overflowTestV2003.mdb")));
    QByteArray catalogDamaged = good;
    // The third page (of 2,048 bytes in Jet 3) holds the table of the database's objects.
    for (int i = 2 * 2048; i < 2 * 2048 + 64; ++i)
        catalogDamaged[i] = static_cast<char>(catalogDamaged[i] ^ 0x5a);
    QByteArray pageTypesFlipped = jet4;
    for (qsizetype page = 4096; page < pageTypesFlipped.size(); page += 4096)
        pageTypesFlipped[page] = static_cast<char>(0x7f);
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("cut-at-half.mdb"), good.left(good.size() / 2)},
        {QStringLiteral("cut-inside-a-page.mdb"), jet4.left(3 * 4096 + 100)},
        {QStringLiteral("catalog-flipped.mdb"), catalogDamaged},
        {QStringLiteral("page-types-flipped.mdb"), pageTypesFlipped},
        {QStringLiteral("empty.mdb"), QByteArray()},
        {QStringLiteral("text.mdb"), QByteArray("TAXPAYER_ID,NAME\n1,Tan\n")},
        {QStringLiteral("sqlite.accdb"), QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')},
        {QStringLiteral("header-only.mdb"), good.left(64)},
    };
    accessdb::setLimitsForTests(accessdb::Limits{0, 10, 10000, qint64(64) << 20});
    for (const auto& [name, bytes] : cases) {
        writeFile(path(name), bytes);
        expectRefusedByName(path(name), [&] { accessdb::readFile(path(name), {}, {}); }, qPrintable(name));
    }
    expectRefusedByName(path(QStringLiteral("none.mdb")), [&] { accessdb::tablesOf(path(QStringLiteral("none.mdb"))); },
                        "a file that is not there");
}

// A reader that goes wrong, whatever way, ends the reading with the file's refusal and leaves
// nothing running: the file is one that libmdb reads, the reader is replaced.
TEST_F(AccessImportRefusals, AReaderThatCrashesLoopsFloodsOrSpeaksNonsenseIsRefusedByName)
{
    const QString file = dataFile(QStringLiteral("testV1997.mdb"));
    const QString magic = QStringLiteral("printf 'MVACC1\\r\\n'; ");
    struct Case {
        const char* name;
        QString script;
        const char* says;
    };
    const Case cases[] = {
        {"crashes", QStringLiteral("kill -SEGV $$"), "SIGSEGV"},
        {"crashes after a frame", magic + QStringLiteral("printf 'F\\005\\000\\000\\000Jet 4'; kill -ABRT $$"), "SIGABRT"},
        {"loops", QStringLiteral("while :; do :; done"), "its reader"},
        {"falls silent", magic + QStringLiteral("exec sleep 30"), "sent nothing"},
        {"floods", magic + QStringLiteral("while :; do printf 'F\\350\\003\\000\\000%01000d' 0; done"), "sent more than"},
        {"speaks nonsense", QStringLiteral("echo hello, this is no reading; exit 0"), "not a reading"},
        {"sends a frame too large", magic + QStringLiteral("printf 'R\\377\\377\\377\\377'; exit 0"), "frame of"},
        {"stops short", magic + QStringLiteral("printf 'F\\005\\000\\000\\000Jet 4T\\001\\000\\000\\000A'; exit 0"),
         "before the end"},
        {"sends a row of no table", magic + QStringLiteral("printf 'R\\000\\000\\000\\000'; exit 0"), "outside a table"},
        {"takes more memory than it may", magic + QStringLiteral("exec python3 -c 'x = bytearray(1 << 30)'"),
         "before the end"},
        {"says why", magic + QStringLiteral("printf 'E\\011\\000\\000\\000it is bad'; exit 2"), "it is bad"},
        {"cannot be run", QString(), "cannot be run"},
    };
    accessdb::setLimitsForTests(accessdb::Limits{qint64(512) << 20, 1, 1500, qint64(1) << 20});
    int n = 0;
    for (const Case& c : cases) {
        const QString script = path(QStringLiteral("reader%1").arg(n++));
        if (!c.script.isEmpty())
            writeFile(script, QByteArray("#!/bin/sh\n") + c.script.toUtf8() + '\n', true);
        accessdb::setReaderForTests(script);
        try {
            accessdb::readFile(file, {}, {});
            ADD_FAILURE() << c.name << ": read without refusal";
        } catch (const accessdb::ReadError& e) {
            EXPECT_EQ(e.file(), file) << c.name;
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.says))) << c.name << ": " << e.description().toStdString();
        }
    }
}

TEST_F(AccessImportRefusals, AVisitorThatStopsTheReadingEndsTheReader)
{
    int rows = 0;
    EXPECT_THROW(accessdb::readFile(dataFile(QStringLiteral("testUnicodeCompV2003.mdb")), {},
                                  [&](const accessdb::Table&, const std::vector<accessdb::Value>&) {
                                      if (++rows == 2)
                                          throw std::runtime_error("enough");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(rows, 2);
    // The reading goes on as before.
    EXPECT_EQ(accessdb::tablesOf(dataFile(QStringLiteral("testUnicodeCompV2003.mdb"))).tables.size(), 1u);
}

// Mutations of the test files (bytes flipped, runs of bytes replaced, the file cut, pages
// repeated), each read through the reader: read, or refused by its name, never anything else.
// A fixed seed, so a failure is found again by running the test again; the sanitizer build runs
// the same with the reader built under AddressSanitizer and UndefinedBehaviorSanitizer.
TEST(AccessImportFuzz, MutatedFilesAreReadOrRefusedByTheirName)
{
    QTemporaryDir dir;
    accessdb::setLimitsForTests(accessdb::Limits{0, 3, 3000, qint64(64) << 20});
    std::mt19937 rng(110);
    int refused = 0;
    int read = 0;
    for (const char* name : {"testV1997.mdb", "testUnicodeCompV2003.mdb", "overflowTestV2003.mdb", "oldDatesV2007.accdb",
                             "fixedNumericTestV2003.mdb"}) {
        const QByteArray good = bytesOf(dataFile(QString::fromLatin1(name)));
        for (int round = 0; round < 40; ++round) {
            QByteArray bytes = good;
            const int pageSize = bytes.mid(0x14, 1).at(0) == 0 ? 2048 : 4096;
            switch (round % 4) {
            case 0:
                for (int i = 0; i < 1 + round; ++i)
                    bytes[std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(rng)] ^=
                        static_cast<char>(1 << (rng() % 8));
                break;
            case 1: {
                const qsizetype at = std::uniform_int_distribution<qsizetype>(0, bytes.size() - 64)(rng);
                for (int i = 0; i < 64; ++i)
                    bytes[at + i] = static_cast<char>(rng());
                break;
            }
            case 2: bytes.truncate(std::uniform_int_distribution<qsizetype>(0, bytes.size())(rng)); break;
            case 3: {
                const qsizetype pages = bytes.size() / pageSize;
                const qsizetype from = std::uniform_int_distribution<qsizetype>(1, pages - 1)(rng);
                const qsizetype to = std::uniform_int_distribution<qsizetype>(1, pages - 1)(rng);
                bytes.replace(to * pageSize, pageSize, good.mid(from * pageSize, pageSize));
                break;
            }
            }
            const QString file = dir.filePath(QStringLiteral("%1-%2").arg(round).arg(QString::fromLatin1(name)));
            writeFile(file, bytes);
            try {
                accessdb::readFile(file, {}, {});
                ++read;
            } catch (const accessdb::ReadError& e) {
                ++refused;
                EXPECT_EQ(e.file(), file);
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("The file %1 cannot be read: ").arg(file)));
                // A reader built with the sanitizers reports a fault of its own there.
                EXPECT_FALSE(e.readerSaid().contains(QLatin1String("Sanitizer")) ||
                             e.readerSaid().contains(QLatin1String("runtime error")))
                    << file.toStdString() << ": " << e.readerSaid().toStdString();
            }
            QFile::remove(file);
        }
    }
    accessdb::setLimitsForTests(std::nullopt);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(read + refused, 200);
}

}  // namespace
