// Workbooks made to take the memory or the time of whoever reads them: a part listed for two
// sheets, parts that take too much together, too many cells or texts, references past a sheet's
// last row or column. Both readers refuse them with a message that says what was too large, and
// both read only the sheets they are asked for. The files are built here, packed no tighter than
// a workbook is, so that each stays small on disk.

#include "TestText.h"
#include "platform/template_fill.h"
#include "platform/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>

using workbook::TemplateFill;
using workbook::Workbook;
using workbook::WorkbookError;

namespace bounded {

// A part made as it is packed: a head, `count` pieces from `piece(i)`, a tail. A part of half a
// million cells is never held in memory whole.
struct Part {
    QByteArray head;
    qint64 count = 0;
    std::function<QByteArray(qint64)> piece = {};
    QByteArray tail = {};
};

struct Making {
    Part part;
    qint64 next = -1;  // -1: the head comes next; count: the tail
    QByteArray pending;
    bool done = false;
};

zip_int64_t make(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* m = static_cast<Making*>(state);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            m->next = -1;
            m->pending.clear();
            m->done = false;
            return 0;
        case ZIP_SOURCE_READ: {
            while (m->pending.size() < static_cast<qsizetype>(len) && !m->done) {
                if (m->next < 0) {
                    m->pending += m->part.head;
                } else if (m->next < m->part.count) {
                    m->pending += m->part.piece(m->next);
                } else {
                    m->pending += m->part.tail;
                    m->done = true;
                }
                ++m->next;
            }
            const qsizetype n = std::min<qsizetype>(m->pending.size(), static_cast<qsizetype>(len));
            std::memcpy(data, m->pending.constData(), static_cast<size_t>(n));
            m->pending.remove(0, n);
            return n;
        }
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_FREE:
            delete m;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return 0;
    }
}

// A number that looks random, so that the cells made from it pack as a sheet does (some ten to
// one), not a thousand to one.
quint32 scramble(qint64 i)
{
    quint64 x = static_cast<quint64>(i) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    return static_cast<quint32>(x * 0xBF58476D1CE4E5B9ull >> 32);
}

// A workbook: its sheets by name, each with the part that holds it, and the parts.
struct Book {
    std::vector<std::pair<QString, QString>> sheets;  // name, part (from xl/)
    std::map<QString, Part> parts;                    // by name in the zip

    void save(const QString& path) const
    {
        QByteArray workbook = "<workbook xmlns:r=\"r\"><sheets>";
        QByteArray rels = "<Relationships>";
        std::map<QString, Part> all = parts;
        int id = 0;
        for (const auto& [name, part] : sheets) {
            ++id;
            workbook += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(name).arg(id).toUtf8();
            rels += QStringLiteral("<Relationship Id=\"rId%1\" Target=\"%2\"/>").arg(id).arg(part).toUtf8();
        }
        all[S("xl/workbook.xml")] = Part{workbook + "</sheets></workbook>"};
        all[S("xl/_rels/workbook.xml.rels")] = Part{rels + "</Relationships>"};
        QFile::remove(path);
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &error);
        ASSERT_TRUE(zip);
        for (const auto& [name, part] : all) {
            zip_source_t* source = zip_source_function(zip, make, new Making{part, -1, {}, false});
            ASSERT_TRUE(source);
            const zip_int64_t at = zip_file_add(zip, name.toUtf8().constData(), source, 0);
            ASSERT_GE(at, 0);
            ASSERT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE, 1), 0);
        }
        ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
    }
};

Part sheetOf(const QByteArray& rows)
{
    return Part{"<worksheet><sheetData>" + rows + "</sheetData></worksheet>"};
}

// A sheet of one cell with "1", padded with blanks to about `bytes`.
Part paddedSheet(qint64 bytes)
{
    const QByteArray blanks(64 * 1024, ' ');
    return Part{"<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", bytes / blanks.size(),
                [blanks](qint64) { return blanks; }, "</sheetData></worksheet>"};
}

// Opens the workbook, reads the first cell of each sheet asked for and then saves it, as both
// readers do; answers what refused it, or an empty text.
using Reader = std::function<void(const QString& path, const std::vector<int>& sheets)>;
const std::pair<const char*, Reader> kReaders[] = {
    {"Workbook",
     [](const QString& p, const std::vector<int>& sheets) {
         Workbook wb = Workbook::open(p);
         for (int s : sheets)
             wb.read(s, 1, 1);
         wb.saveAs(p + S(".saved.xlsx"));
     }},
    {"TemplateFill",
     [](const QString& p, const std::vector<int>& sheets) {
         TemplateFill t = TemplateFill::open(p);
         for (int s : sheets)
             t.write(s, 1, 2, S("x"));
         t.saveAs(p + S(".saved.xlsx"));
     }},
};

QByteArray member(const QString& path, const char* name)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    zip_stat_t st;
    QByteArray data;
    if (zip_stat(z, name, 0, &st) == 0) {
        data.resize(static_cast<qsizetype>(st.size));
        zip_file_t* f = zip_fopen(z, name, 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    zip_close(z);
    return data;
}

QString refusal(const Reader& read, const QString& path, const std::vector<int>& sheets)
{
    try {
        read(path, sheets);
    } catch (const WorkbookError& e) {
        return e.description();
    }
    return {};
}

// Each hostile workbook is refused by both readers before it takes the memory, with a message
// that names the file and what was too large; below the limits the same kinds of file are read.
TEST(BoundedWorkbook, WhatIsTooLargeIsRefusedAndSaysWhat)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::function<Book()> book;
        std::vector<int> sheets;  // read, in this order (saving reads the rest)
        const char* says;         // empty: read without a refusal
        // Whether the readers read it each their own way (their sheets), or through the same
        // steps (the sheet list, the shared texts, the parts' sizes), which one reader shows.
        bool eachReader = true;
    };
    const auto oneSheet = [](Part sheet) {
        Book b;
        b.sheets = {{S("One"), S("worksheets/sheet1.xml")}};
        b.parts[S("xl/worksheets/sheet1.xml")] = std::move(sheet);
        return b;
    };
    // 36 sheets of about a megabyte each: more than the workbook's 32 MB only together.
    const auto manySheets = [] {
        Book b;
        for (int i = 1; i <= 36; ++i) {
            b.sheets.push_back({S("S%1").arg(i), S("worksheets/sheet%1.xml").arg(i)});
            b.parts[S("xl/worksheets/sheet%1.xml").arg(i)] = paddedSheet(1000 * 1000);
        }
        return b;
    };
    // `rows` rows of a thousand cells, each a random cell of its row.
    const auto cells = [](qint64 rows) {
        return Part{"<worksheet><sheetData>", rows,
                    [](qint64 row) {
                        const QByteArray number = QByteArray::number(row + 1);
                        QByteArray xml = "<row r=\"" + number + "\">";
                        for (qint64 i = 0; i < 1000; ++i) {
                            const quint32 r = scramble(row * 1000 + i);
                            xml += "<c r=\"";
                            xml += char('A' + r % 26);
                            xml += char('A' + r / 26 % 26);
                            xml += number + "\" s=\"" + QByteArray::number(r % 97) + "\"/>";
                        }
                        return xml + "</row>";
                    },
                    "</sheetData></worksheet>"};
    };
    // `count` shared texts, each of a few random letters.
    const auto texts = [](qint64 count) {
        Book b;
        b.sheets = {{S("One"), S("worksheets/sheet1.xml")}};
        b.parts[S("xl/worksheets/sheet1.xml")] = sheetOf("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
        b.parts[S("xl/sharedStrings.xml")] =
            Part{"<sst>", count, [](qint64 i) { return "<si><t>" + QByteArray::number(scramble(i), 36) + "</t></si>"; },
                 "</sst>"};
        return b;
    };
    std::vector<int> everySheet;
    for (int i = 1; i <= 36; ++i)
        everySheet.push_back(i);
    const Case cases[] = {
        {"two sheets naming one part",
         [] {
             Book b;
             b.sheets = {{S("One"), S("worksheets/sheet1.xml")}, {S("Two"), S("worksheets/sheet1.xml")}};
             b.parts[S("xl/worksheets/sheet1.xml")] = sheetOf("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
             return b;
         },
         {1},
         "'xl/worksheets/sheet1.xml' is listed twice (for the sheets 'One' and 'Two')"},
        {"a sheet naming the shared texts",
         [] {
             Book b;
             b.sheets = {{S("One"), S("sharedStrings.xml")}};
             b.parts[S("xl/sharedStrings.xml")] = Part{"<sst><si><t>a</t></si></sst>"};
             return b;
         },
         {1},
         "'xl/sharedStrings.xml' is listed twice"},
        {"36 parts of a megabyte", manySheets, everySheet,
         "MB of the parts read before it is more than the 32 MB a workbook may take", false},
        {"500 rows of 1,000 cells",
         [&] { return oneSheet(cells(500)); },
         {1},
         "sheet 'One' holds more than 500,000 rows and cells"},
        {"100 rows of 1,000 cells", [&] { return oneSheet(cells(100)); }, {1}, ""},
        {"500,001 shared texts", [&] { return texts(500001); }, {1}, "holds more than 500,000 shared texts", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(S("book.xlsx"));
        c.book().save(path);
        ASSERT_LT(QFile(path).size(), 4 * 1024 * 1024);
        for (size_t i = 0; i < (c.eachReader ? std::size(kReaders) : 1); ++i) {
            const auto& [reader, read] = kReaders[i];
            SCOPED_TRACE(reader);
            QFile::remove(path + S(".saved.xlsx"));
            const QString why = refusal(read, path, c.sheets);
            if (!*c.says) {
                EXPECT_EQ(why, QString());
                continue;
            }
            EXPECT_TRUE(why.contains(S(c.says))) << why.toStdString();
            EXPECT_TRUE(why.contains(QDir::toNativeSeparators(path))) << why.toStdString();
            // A workbook refused on saving leaves nothing of the save behind.
            EXPECT_FALSE(QFile::exists(path + S(".saved.xlsx")));
        }
    }
}

// A reference past a sheet's last column or row, one with so many letters that its number would
// not fit, a row number no sheet has and a cell placed after the last column are damage, not a
// cell somewhere; a column range that reaches the largest number is only read within the sheet.
TEST(BoundedWorkbook, ReferencesOutsideASheetAreDamage)
{
    QTemporaryDir dir;
    struct Case {
        const char* row;
        bool damaged;
    };
    const Case cases[] = {
        {"<row r=\"1\"><c r=\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1\"><v>1</v></c></row>", true},
        {"<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", true},
        {"<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>", true},
        {"<row r=\"1\"><c r=\"A99999999999\"><v>1</v></c></row>", true},
        {"<row r=\"99999999999\"><c><v>1</v></c></row>", true},
        {"<row r=\"1048576\"/><row><c><v>1</v></c></row>", true},
        {"<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>", true},
        {"<row r=\"1\"><c r=\"\xC3\x84\x41\x31\"><v>1</v></c></row>", true},
        {"<row r=\"1\"><c r=\"XFD1048576\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>7</v></c></row>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Book b;
        b.sheets = {{S("One"), S("worksheets/sheet1.xml")}};
        b.parts[S("xl/worksheets/sheet1.xml")] =
            Part{QByteArray("<worksheet><cols><col min=\"2147483640\" max=\"2147483647\" width=\"9\"/>"
                            "<col min=\"16380\" max=\"2147483647\" width=\"9\"/></cols><sheetData>") +
                 c.row + "</sheetData></worksheet>"};
        const QString path = dir.filePath(S("refs.xlsx"));
        b.save(path);
        for (const auto& [reader, read] : kReaders) {
            SCOPED_TRACE(reader);
            const QString why = refusal(read, path, {1});
            EXPECT_EQ(why.contains(S("is damaged")), c.damaged) << why.toStdString();
        }
        if (!c.damaged) {
            const Workbook wb = Workbook::open(path);
            EXPECT_EQ(wb.read(1, 2, 1), S("7"));
            EXPECT_EQ(wb.read(1, 1048576, 16384), S("1"));
        }
    }
}

// A reader reads only the sheets it is asked for: a workbook whose second sheet is damaged, or
// too large, is read and filled on its first, and a filled template keeps the second as it was.
// A workbook that must write every sheet back says so only when it saves.
TEST(BoundedWorkbook, OnlyTheSheetsAskedForAreRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(S("two.xlsx"));
    const QString filled = dir.filePath(S("filled.xlsx"));
    for (const Part& second :
         {Part{"<worksheet><sheetData><row r=\"1\"><c r=\"A1\">"}, paddedSheet(33 * 1000 * 1000)}) {
        Book b;
        b.sheets = {{S("One"), S("worksheets/sheet1.xml")}, {S("Two"), S("worksheets/sheet2.xml")}};
        b.parts[S("xl/worksheets/sheet1.xml")] = sheetOf("<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>");
        b.parts[S("xl/worksheets/sheet2.xml")] = second;
        b.save(path);

        TemplateFill t = TemplateFill::open(path);
        EXPECT_EQ(t.read(1, 1, 1), S("5"));
        t.write(1, 2, 1, S("6"));
        t.saveAs(filled);
        EXPECT_EQ(TemplateFill::open(filled).read(1, 2, 1), S("6"));
        EXPECT_EQ(member(filled, "xl/worksheets/sheet2.xml"), member(path, "xl/worksheets/sheet2.xml"));

        Workbook wb = Workbook::open(path);
        EXPECT_EQ(wb.sheetCount(), 2);
        EXPECT_EQ(wb.sheetName(2), S("Two"));
        EXPECT_EQ(wb.read(1, 1, 1), S("5"));
        wb.write(1, 2, 1, S("6"));
        EXPECT_THROW(wb.save(), WorkbookError);
        EXPECT_EQ(Workbook::open(path).read(1, 2, 1), QString());
    }
}

// --- memory -----------------------------------------------------------------------------------

const char* const kMemoryFileVar = "MOVREL_WORKBOOK_MEMORY_FILE";
const char* const kMemoryReaderVar = "MOVREL_WORKBOOK_MEMORY_READER";

// The most this process has held in memory at once, in megabytes.
double peakMegabytes()
{
    QFile status(S("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The child: reads one workbook with one reader, every sheet, and saves it; says how much memory
// that took at most.
TEST(BoundedWorkbookChild, Read)
{
    const QString path = qEnvironmentVariable(kMemoryFileVar);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as a child process of the memory test";
    const int reader = qEnvironmentVariableIntValue(kMemoryReaderVar);
    const QString why = refusal(kReaders[reader].second, path, {1});
    std::printf("REFUSED %s\nPEAK %.0f\n", why.toUtf8().constData(), peakMegabytes());
    std::fflush(stdout);
}

// The largest workbooks each limit lets through, read whole and saved by each reader: none takes
// more than about 300 MB, whatever of its limits it uses up.
TEST(BoundedWorkbook, TheLargestWorkbooksWithinTheLimitsTakeLessThan300MB)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps memory of its own beside every allocation";
#endif
    QTemporaryDir dir;
    // `rows` rows of `perRow` cells of random columns; a cell of text names the shared text of its
    // number.
    const auto cells = [](qint64 rows, int perRow, bool texts) {
        return Part{"<worksheet><sheetData>", rows,
                    [perRow, texts](qint64 row) {
                        const QByteArray number = QByteArray::number(row + 1);
                        QByteArray xml = "<row r=\"" + number + "\">";
                        for (qint64 i = 0; i < perRow; ++i) {
                            const quint32 r = scramble(row * perRow + i);
                            xml += "<c r=\"";
                            xml += char('A' + r % 26);
                            xml += char('A' + r / 26 % 26);
                            xml += number + "\" s=\"" + QByteArray::number(r % 97) + "\"";
                            xml += texts ? " t=\"s\"><v>" + QByteArray::number(row * perRow + i) + "</v></c>"
                                         : "><v>" + QByteArray::number(r) + "</v></c>";
                        }
                        return xml + "</row>";
                    },
                    "</sheetData></worksheet>"};
    };
    // `count` shared texts of `length` random letters.
    const auto texts = [](qint64 count, int length) {
        return Part{"<sst>", count,
                    [length](qint64 i) {
                        QByteArray t;
                        for (int k = 0; t.size() < length; ++k)
                            t += QByteArray::number(scramble(i * 31 + k), 36);
                        return "<si><t>" + t.left(length) + "</t></si>";
                    },
                    "</sst>"};
    };
    // 97 cell formats for the cells' "s".
    Part styles{"<styleSheet><cellXfs>", 97, [](qint64) { return QByteArray("<xf numFmtId=\"4\"/>"); },
                "</cellXfs></styleSheet>"};
    struct Case {
        const char* what;
        std::function<Book()> book;
    };
    const Case cases[] = {
        {"499 rows of 1,000 numbers",
         [&] {
             Book b;
             b.sheets = {{S("One"), S("worksheets/sheet1.xml")}};
             b.parts[S("xl/worksheets/sheet1.xml")] = cells(499, 1000, false);
             b.parts[S("xl/styles.xml")] = styles;
             return b;
         }},
        {"240,000 texts of 40 letters, each in a cell",
         [&] {
             Book b;
             b.sheets = {{S("One"), S("worksheets/sheet1.xml")}};
             b.parts[S("xl/worksheets/sheet1.xml")] = cells(240, 1000, true);
             b.parts[S("xl/sharedStrings.xml")] = texts(240000, 40);
             b.parts[S("xl/styles.xml")] = styles;
             return b;
         }},
        {"500,000 texts of 40 letters",
         [&] {
             Book b;
             b.sheets = {{S("One"), S("worksheets/sheet1.xml")}};
             b.parts[S("xl/worksheets/sheet1.xml")] = sheetOf("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
             b.parts[S("xl/sharedStrings.xml")] = texts(500000, 40);
             return b;
         }},
        {"1,000 texts of 30,000 letters",
         [&] {
             Book b;
             b.sheets = {{S("One"), S("worksheets/sheet1.xml")}};
             b.parts[S("xl/worksheets/sheet1.xml")] = cells(1, 1000, true);
             b.parts[S("xl/sharedStrings.xml")] = texts(1000, 30000);
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(S("large.xlsx"));
        c.book().save(path);
        for (size_t reader = 0; reader < std::size(kReaders); ++reader) {
            SCOPED_TRACE(kReaders[reader].first);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kMemoryFileVar), path);
            env.insert(QString::fromLatin1(kMemoryReaderVar), QString::number(reader));
            QProcess child;
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {S("--gtest_filter=BoundedWorkbookChild.Read")});
            ASSERT_TRUE(child.waitForFinished(300000));
            const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
            ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
            const QString refused = out.section(S("REFUSED "), 1).section(QLatin1Char('\n'), 0, 0);
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            const double peak = out.section(S("PEAK "), 1).section(QLatin1Char('\n'), 0, 0).toDouble();
            EXPECT_GT(peak, 0);
            EXPECT_LT(peak, 300) << "MB";
            std::printf("%s, %s: %.0f MB\n", c.what, kReaders[reader].first, peak);
        }
    }
}

}  // namespace bounded
