// The workbook layer: what a saved workbook reads back as, the last used row, appending to a
// cell, and sheet protection, both as this layer writes it and as another program records it.

#include "TestText.h"
#include "platform/template_fill.h"
#include "platform/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <functional>

using workbook::TemplateFill;
using workbook::Workbook;
using workbook::WorkbookError;

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(MOVREL_TEST_DATA_DIR "/") + QLatin1String(name);
}

// Replaces a part of a saved workbook with `size` bytes of zeros, packed as tightly as deflate
// goes (about a thousand to one), made as they are packed rather than held in memory.
void replacePartWithZeros(const QString& path, const char* part, zip_uint64_t size)
{
    struct Zeros {
        zip_uint64_t size;
        zip_uint64_t left;
    };
    const auto callback = [](void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) -> zip_int64_t {
        auto* z = static_cast<Zeros*>(state);
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                z->left = z->size;
                return 0;
            case ZIP_SOURCE_READ: {
                const zip_uint64_t n = std::min(len, z->left);
                std::memset(data, 0, n);
                z->left -= n;
                return static_cast<zip_int64_t>(n);
            }
            case ZIP_SOURCE_STAT: {
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->size = z->size;
                st->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_FREE:
                delete z;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                return 0;
        }
    };
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    ASSERT_TRUE(zip);
    const zip_int64_t at = zip_name_locate(zip, part, 0);
    ASSERT_GE(at, 0);
    zip_source_t* source = zip_source_function(zip, callback, new Zeros{size, size});
    ASSERT_TRUE(source);
    ASSERT_EQ(zip_file_replace(zip, static_cast<zip_uint64_t>(at), source, 0), 0);
    ASSERT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE, 1), 0);
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

}  // namespace

TEST(Workbook, WhatIsSavedReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(S("book.xlsx"));
    Workbook wb({S("First"), S("Second")});
    wb.write(1, 1, 1, S("Rate"));
    wb.write(1, 1, 1, S("(%)"), true);
    wb.writeNumber(1, 2, 1, 1234.5);
    wb.write(1, 3, 2, S("1,000.00"));
    wb.write(1, 12, 3, S("deep"));
    wb.write(2, 1, 1, S("other sheet"));
    wb.setColumn(1, 2, 20, true);
    wb.setBold(1, 1, 1);
    wb.saveAs(path);
    EXPECT_EQ(wb.path(), path);

    const Workbook back = Workbook::open(path);
    ASSERT_EQ(back.sheetCount(), 2);
    EXPECT_EQ(back.sheetName(2), S("Second"));
    EXPECT_EQ(back.read(1, 1, 1), S("Rate(%)"));
    EXPECT_EQ(back.read(1, 2, 1), S("1234.5"));
    EXPECT_EQ(back.read(1, 3, 2), S("1,000.00"));
    EXPECT_EQ(back.read(1, 9, 9), QString());
    EXPECT_TRUE(back.cellEquals(1, 9, 9, QString()));
    EXPECT_FALSE(back.cellEquals(1, 1, 1, S("rate(%)")));
    EXPECT_EQ(back.read(2, 1, 1), S("other sheet"));
    // The last row with a value in the columns looked at.
    EXPECT_EQ(back.lastUsedRow(1, 3), 12);
    EXPECT_EQ(back.lastUsedRow(1, 2), 3);
    EXPECT_EQ(back.lastUsedRow(2, 0), 1);
    EXPECT_THROW(back.read(3, 1, 1), WorkbookError);
}

TEST(Workbook, ProtectionKeepsItsPassword)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(S("locked.xlsx"));
    Workbook wb;
    wb.write(1, 1, 1, S("x"));
    wb.protect(1, S("quartzmellow"));
    wb.saveAs(path);

    Workbook back = Workbook::open(path);
    EXPECT_TRUE(back.isProtected(1));
    EXPECT_THROW(back.unprotect(1, S("Quartzmellow")), WorkbookError);
    EXPECT_TRUE(back.isProtected(1));
    back.unprotect(1, S("quartzmellow"));
    EXPECT_FALSE(back.isProtected(1));
    back.unprotect(1, S("anything"));  // an unprotected sheet asks nothing
}

TEST(Workbook, ProtectionRecordedBySaltedHashIsChecked)
{
    Workbook wb = Workbook::open(fixture("protected_sha512.xlsx"));
    EXPECT_EQ(wb.sheetName(1), S("Opening"));
    EXPECT_EQ(wb.read(1, 1, 1), S("Protected"));
    EXPECT_EQ(wb.read(1, 1, 2), S("20"));
    ASSERT_TRUE(wb.isProtected(1));
    EXPECT_THROW(wb.unprotect(1, S("wrong")), WorkbookError);
    wb.unprotect(1, S("quartzmellow"));
    EXPECT_FALSE(wb.isProtected(1));
}

TEST(Workbook, AFailedSaveLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(S("kept.xlsx"));
    Workbook wb;
    wb.write(1, 1, 1, S("first"));
    wb.saveAs(path);
    // Two sheets of one name cannot be written: the save fails and the file stays as it was.
    Workbook bad({S("Same"), S("Same")});
    bad.write(1, 1, 1, S("second"));
    EXPECT_THROW(bad.saveAs(path), WorkbookError);
    EXPECT_EQ(Workbook::open(path).read(1, 1, 1), S("first"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Workbook, WhatIsNotAWorkbookIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(S("text.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    EXPECT_THROW(Workbook::open(path), WorkbookError);
    EXPECT_THROW(Workbook::open(dir.filePath(S("missing.xlsx"))), WorkbookError);
}

// A small file can hold a sheet of a gigabyte: every reader refuses a part larger than the 32 MB
// a whole workbook may take unpacked, or one above a megabyte packed more than 100 to one, before
// unpacking it, and says which file and part and why.
TEST(Workbook, APartTooLargeOrTooTightlyPackedIsRefusedByEveryReader)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        zip_uint64_t size;
        const char* says;
    };
    const Case cases[] = {
        {"201 MB, 1 MB packed", 201ull * 1024 * 1024, "takes 201.0 MB unpacked, more than the 32 MB"},
        {"2 MB of zeros, 2 KB packed", 2ull * 1024 * 1024, "to 2.0 MB, more than 100 times its packed size"},
    };
    const std::pair<const char*, std::function<void(const QString&)>> readers[] = {
        {"Workbook", [](const QString& p) { Workbook::open(p).read(1, 1, 1); }},
        {"TemplateFill", [](const QString& p) { TemplateFill::open(p).read(1, 1, 1); }},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(S("big.xlsx"));
        Workbook wb;
        wb.write(1, 1, 1, S("a"));
        wb.saveAs(path);
        replacePartWithZeros(path, "xl/worksheets/sheet1.xml", c.size);
        ASSERT_LT(QFileInfo(path).size(), 2 * 1024 * 1024) << c.what;
        for (const auto& [reader, read] : readers) {
            try {
                read(path);
                ADD_FAILURE() << reader << " read " << c.what;
            } catch (const WorkbookError& e) {
                EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(path))) << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(S("'xl/worksheets/sheet1.xml'")));
                EXPECT_TRUE(e.description().contains(S(c.says))) << reader << ": " << e.description().toStdString();
            }
        }
    }
}

// A formula's cell reads as the value the spreadsheet program last worked out, and says that it
// holds a formula; the rows with data are the rows that hold a value, however far apart.
TEST(Workbook, FormulaCellsAreKnownAndRowsWithoutDataAreNoRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(S("formulas.xlsx"));
    Workbook wb;
    wb.write(1, 1, 1, S("head"));
    wb.writeNumber(1, 2, 1, 2);
    wb.writeNumber(1, 2, 2, 3);
    wb.write(1, 1048576, 3, S("stray"));
    wb.saveAs(path);
    // Cell B2 becomes =A2+1 with its worked-out value, C2 a formula never worked out.
    {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
        ASSERT_TRUE(zip);
        const char* part = "xl/worksheets/sheet1.xml";
        zip_stat_t st;
        ASSERT_EQ(zip_stat(zip, part, 0, &st), 0);
        QByteArray xml(static_cast<qsizetype>(st.size), '\0');
        zip_file_t* f = zip_fopen(zip, part, 0);
        zip_fread(f, xml.data(), st.size);
        zip_fclose(f);
        const qsizetype b2 = xml.indexOf("<c r=\"B2\"");
        ASSERT_GE(b2, 0) << xml.constData();
        const qsizetype v = xml.indexOf("<v>", b2);
        xml.insert(v, "<f>A2+1</f>");
        const qsizetype end = xml.indexOf("</row>", b2);
        xml.insert(end, "<c r=\"C2\"><f>A2*2</f></c>");
        auto* copy = static_cast<char*>(malloc(static_cast<size_t>(xml.size())));
        std::memcpy(copy, xml.constData(), static_cast<size_t>(xml.size()));
        zip_source_t* source = zip_source_buffer(zip, copy, static_cast<zip_uint64_t>(xml.size()), 1);
        ASSERT_EQ(zip_file_replace(zip, static_cast<zip_uint64_t>(zip_name_locate(zip, part, 0)), source, 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    const Workbook back = Workbook::open(path);
    EXPECT_EQ(back.read(1, 2, 2), S("3"));
    EXPECT_TRUE(back.fromFormula(1, 2, 2));
    EXPECT_EQ(back.read(1, 2, 3), QString());
    EXPECT_TRUE(back.fromFormula(1, 2, 3));
    EXPECT_FALSE(back.fromFormula(1, 2, 1));
    EXPECT_FALSE(back.fromFormula(1, 7, 7));
    EXPECT_EQ(back.rowsWithData(1, 3), (std::vector<int>{1, 2, 1048576}));
    EXPECT_EQ(back.rowsWithData(1, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(back.lastUsedRow(1, 3), 1048576);
}
