#include "TestEnvironment.h"

#include "platform/files.h"
#include "platform/settings.h"

#include <QFile>

using namespace testing_support;

namespace {

class FilesTest : public IsolatedTest {
protected:
    QString write(const QByteArray& bytes)
    {
        QFile f(path(QStringLiteral("f.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(FilesTest, FirstAndLastLines)
{
    struct Case {
        const char* bytes;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"one", "one", "one"},                                   // one line, no line end
        {"C:\\db\\main.mdb\r\nC:\\eborang.exe\r\n", "C:\\db\\main.mdb", "C:\\eborang.exe"},
        {"  spaced  \r\n", "  spaced  ", "  spaced  "},          // kept as read
        {"main\r\n\r\n", "main", ""},                            // an extra line break: empty last line
        {"unix\nends\n", "unix", "ends"},
        {"\r\nsecond\r\n", "", "second"},                        // a blank first line is a line
    };
    for (const Case& c : cases) {
        const QString f = write(c.bytes);
        EXPECT_EQ(files::readFirstLine(f), QString::fromLatin1(c.first)) << c.bytes;
        EXPECT_EQ(files::readLastLine(f), QString::fromLatin1(c.last)) << c.bytes;
    }
    // An empty file has no first line; a missing one cannot be read.
    EXPECT_THROW(files::readFirstLine(write("")), files::FileError);
    EXPECT_THROW(files::readFirstLine(path(QStringLiteral("missing.ini"))), files::FileError);
}

TEST_F(FilesTest, TextFilesAreWindows1252WithCrLf)
{
    const QString text = QStringLiteral("Caf\u00e9 \u20ac5 \u2019quoted\u2019 \u2014 dash");
    files::writeLines(path(QStringLiteral("t.txt")), {text, QStringLiteral("second")});
    QFile f(path(QStringLiteral("t.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    EXPECT_EQ(raw, QByteArray("Caf\xe9 \x80" "5 \x92quoted\x92 \x97 dash\r\nsecond\r\n"));
    EXPECT_EQ(files::readLines(path(QStringLiteral("t.txt"))), (QStringList{text, QStringLiteral("second")}));
    // A character outside the code page cannot be written as itself.
    EXPECT_EQ(files::toCp1252(QStringLiteral("\u4e2d")), QByteArray("?"));
}

TEST_F(FilesTest, ProgramFolderComesFromTheCommandLineThenTheEnvironment)
{
    qputenv("MOVREL_HOME", path(QStringLiteral("from-env")).toLocal8Bit());
    EXPECT_EQ(files::resolveProgramFolder(path(QStringLiteral("from-arg"))), path(QStringLiteral("from-arg")));
    EXPECT_EQ(files::resolveProgramFolder({}), path(QStringLiteral("from-env")));
    qunsetenv("MOVREL_HOME");
    EXPECT_EQ(files::resolveProgramFolder({}), files::defaultProgramFolder());
}

TEST_F(FilesTest, SettingsKeepTheirValuesBySection)
{
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1000")), QStringLiteral("1000"));
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1440"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1000")), QStringLiteral("1440"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Other"), QStringLiteral("MainLeft")), QString());
    EXPECT_TRUE(settings::settingsFilePath().startsWith(root()));
}

}  // namespace
