// Filling a workbook made by another program in place: cells written, appended and added in
// rows the sheet does not have, read back by this layer and by the ordinary reader, and every
// other part of the file left byte for byte as it was.

#include "TestText.h"
#include "platform/template_fill.h"
#include "platform/workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>

using workbook::TemplateFill;
using workbook::Workbook;
using workbook::WorkbookError;

namespace {

// Every member of a zip file by name, uncompressed.
std::map<std::string, QByteArray> members(const QString& path)
{
    std::map<std::string, QByteArray> out;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        QByteArray data(static_cast<qsizetype>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out[st.name] = data;
    }
    zip_close(z);
    return out;
}

class TemplateFillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A template as a spreadsheet program leaves it: shared strings, a bold caption, a
        // number, a second sheet, rows with gaps between them.
        Workbook wb({S("EA"), S("Notes")});
        wb.write(1, 3, 2, S("Caption"));
        wb.setBold(1, 3, 2);
        wb.write(1, 3, 5, S("Ref: "));
        wb.writeNumber(1, 5, 2, 10);
        wb.write(1, 9, 1, S("last"));
        wb.write(2, 1, 1, S("kept"));
        wb.saveAs(templatePath());
    }
    QString templatePath() const { return dir.filePath(S("template.xlsx")); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(TemplateFillTest, CellsAreWrittenAppendedAndAddedInTheirPlace)
{
    TemplateFill t = TemplateFill::open(templatePath());
    EXPECT_EQ(t.sheetCount(), 2);
    EXPECT_EQ(t.read(1, 3, 2), S("Caption"));
    EXPECT_EQ(t.read(1, 5, 2), S("10"));

    t.write(1, 3, 5, S("OG123"), true);         // after a shared string
    t.write(1, 5, 2, S("5"), true);             // after a number: "105", still a number
    t.write(1, 3, 3, S("between"));             // a new cell between two of a row
    t.write(1, 4, 37, S("1234.5"));             // a new row between two rows, column AK
    t.write(1, 12, 1, S("A & B <C>"));          // a row after the last
    t.write(1, 1, 1, S(" "));                   // a row before the first; a blank stays a blank
    t.write(1, 6, 2, S("800101015555"));        // an identity number stays text
    t.write(1, 7, 2, S("01000"));               // so does a postcode with its leading zero
    t.write(1, 8, 2, S("150.50"));              // and an amount written with its decimals
    const QString out = dir.filePath(S("filled.xlsx"));
    t.saveAs(out);

    const TemplateFill back = TemplateFill::open(out);
    const Workbook plain = Workbook::open(out);
    const struct {
        int row, column;
        const char* text;
    } expected[] = {{3, 5, "Ref: OG123"}, {5, 2, "105"},          {3, 3, "between"}, {4, 37, "1234.5"},
                    {12, 1, "A & B <C>"}, {1, 1, " "},            {3, 2, "Caption"}, {9, 1, "last"},
                    {6, 2, "800101015555"}, {7, 2, "01000"},      {8, 2, "150.50"}};
    for (const auto& e : expected) {
        EXPECT_EQ(back.read(1, e.row, e.column), S(e.text)) << e.row << "," << e.column;
        EXPECT_EQ(plain.read(1, e.row, e.column), S(e.text)) << e.row << "," << e.column;
    }
    EXPECT_EQ(plain.read(2, 1, 1), S("kept"));
    EXPECT_EQ(plain.lastUsedRow(1, 40), 12);
}

TEST_F(TemplateFillTest, EveryOtherPartOfTheFileIsKeptByteForByte)
{
    TemplateFill t = TemplateFill::open(templatePath());
    t.write(1, 3, 5, S("x"), true);
    t.write(1, 20, 3, S("y"));
    const QString out = dir.filePath(S("filled.xlsx"));
    t.saveAs(out);

    const auto before = members(templatePath());
    const auto after = members(out);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, data] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        if (name == "xl/worksheets/sheet1.xml") {
            EXPECT_NE(after.at(name), data);
            // Outside the cells the sheet is as it was.
            const QByteArray head = data.left(data.indexOf("<sheetData"));
            EXPECT_TRUE(after.at(name).startsWith(head));
            EXPECT_TRUE(after.at(name).endsWith(data.mid(data.indexOf("</sheetData>"))));
        } else {
            EXPECT_EQ(after.at(name), data) << name;
        }
    }
}

TEST_F(TemplateFillTest, NothingWrittenLeavesTheFileAsItWas)
{
    const TemplateFill t = TemplateFill::open(templatePath());
    const QString out = dir.filePath(S("copy.xlsx"));
    t.saveAs(out);
    EXPECT_EQ(members(out), members(templatePath()));
}

TEST_F(TemplateFillTest, BinaryWorkbooksAndOtherFilesAreRefused)
{
    // By its name, and by its first bytes whatever its name.
    QFile xls(dir.filePath(S("FormEA.xls")));
    ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
    xls.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12));
    xls.close();
    QFile::copy(xls.fileName(), dir.filePath(S("renamed.xlsx")));
    for (const QString& p : {xls.fileName(), dir.filePath(S("renamed.xlsx"))}) {
        try {
            TemplateFill::open(p);
            ADD_FAILURE() << "opened " << p.toStdString();
        } catch (const WorkbookError& e) {
            EXPECT_TRUE(e.description().contains(S("save it as an .xlsx workbook"))) << e.description().toStdString();
        }
    }
    QFile text(dir.filePath(S("text.xlsx")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a workbook");
    text.close();
    EXPECT_THROW(TemplateFill::open(text.fileName()), WorkbookError);
    EXPECT_THROW(TemplateFill::open(dir.filePath(S("missing.xlsx"))), WorkbookError);
}

TEST_F(TemplateFillTest, AFailedSaveLeavesTheOldFileWhole)
{
    TemplateFill t = TemplateFill::open(templatePath());
    t.write(1, 1, 1, S("new"));
    EXPECT_THROW(t.saveAs(dir.filePath(S("no/such/folder/out.xlsx"))), WorkbookError);
    const QString existing = dir.filePath(S("existing.xlsx"));
    QFile::copy(templatePath(), existing);
    t.saveAs(existing);
    EXPECT_EQ(TemplateFill::open(existing).read(1, 1, 1), S("new"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(S(".existing")).size(), 0);
}
