// The workbook layer: what a saved workbook reads back as, the last used row, appending to a
// cell, and sheet protection, both as this layer writes it and as another program records it.

#include "platform/workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using workbook::Workbook;
using workbook::WorkbookError;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QString fixture(const char* name)
{
    return QStringLiteral(MOVREL_TEST_DATA_DIR "/") + QLatin1String(name);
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
