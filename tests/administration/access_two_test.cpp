// An office brought over from its Access files, from small variants of one main database
// (tests/administration/data/access/two/README.md): what a column cannot keep is refused by the
// file, table, column, row and key with nothing made, a date keeps its day and names the row whose
// time of day it leaves, the structure is judged by the file's version mark, files beside the
// office's are left out or refused by what they are, a set-up killed while it reads says so and is
// run again, the set-up speaks of Access files and never of a backup, a server's prefix is asked
// before any file is read; and no plain password of the office outlives the set-up.

#include "AccessOffice.h"
#include "TestEnvironment.h"
#include "TestText.h"

#include "administration/ProgramSetup.h"
#include "administration/access_import.h"
#include "administration/restore_mark.h"
#include "platform/access_file.h"
#include "platform/db/db_backup.h"
#include "platform/files.h"
#include "session/accounts.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace testing_support;
using schema::DataSource;

namespace {

// Fixture for set-ups that read an office from Access files. A test builds a folder of .mdb files
// from the unpacked variants, asks for server options that are empty for the embedded engine, and
// runs the set-up through refusalOf or broughtOver, depending on whether it must refuse or
// succeed. The same optional then tells expectNothingMade and the tests whether there is a server
// to look at.
class AccessTwo : public AccessOfficeTest {
protected:
    AccessTwo() : AccessOfficeTest("acc2") {}

    void SetUp() override
    {
        // GTEST_SKIP in a base SetUp returns from that function only, so IsSkipped has to be asked
        // here before going on.
        OfficeFoldersTest::SetUp();
        if (IsSkipped())
            return;
        // The variants' passwords are hashed at the set-up: with few rounds here.
        accounts::setHashIterations(1000);
    }
    void TearDown() override
    {
        // TearDown runs after a skipped SetUp too. It replaces the 1000 rounds set above, so that
        // tests run later in the same process do not hash with them.
        accounts::setHashIterations(0);
        AccessOfficeTest::TearDown();
    }

    // The variants, unpacked once for the test.
    QString variant(const QString& name)
    {
        // The folder is its own mark that the unpacking was done: the first call makes it and runs
        // the unzip program, which must be on the PATH, and later calls only put the file's name
        // together.
        const QString dir = path(S("variants"));
        if (!QFileInfo::exists(dir)) {
            QDir().mkpath(dir);
            QProcess unzip;
            unzip.start(S("unzip"), {S("-q"), accessDataOf(S("two/variants.zip")), S("-d"), dir});
            // These checks do not stop the test. A variant that could not be unpacked shows up
            // here first, and then again where the set-up looks for its file.
            EXPECT_TRUE(unzip.waitForFinished(60000));
            EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
        }
        return dir + QLatin1Char('/') + name + S(".mdb");
    }

    // An Access folder holding just one file: the variant `which`, under the name MOVREL_B.mdb
    // that the main database bears. The refusals can therefore be expected to speak of
    // MOVREL_B.mdb whichever variant lies behind it.
    QString mainOnly(const QString& name, const QString& which)
    {
        return accessFolder(name, {{S("MOVREL_B.mdb"), variant(which)}});
    }

    // Nothing of a set-up: no folder, no databases under the prefix on the server.
    void expectNothingMade(const QString& folder, const std::optional<setup::ServerOptions>& server)
    {
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        // Without server options the office is an embedded one, and the missing folder is all
        // there is to check.
        if (server) {
            db::Connection admin;
            // The connection goes to the server's own database "postgres", because the office's
            // databases are the very ones that should not exist.
            admin.open(server->connectionText(S("postgres")));
            // The backslash makes the underscore a plain character in LIKE, where it would
            // otherwise stand for any one character. With the prefix Ab1 the pattern is ab1\_%,
            // which finds ab1_movrel_b but not ab12_movrel_b; unescaped, it would count the
            // databases of a neighbouring prefix as well. The prefix is put in lower case because
            // the comparison heeds case.
            EXPECT_EQ(admin.scalar(S("SELECT COUNT(*) FROM pg_database WHERE datname LIKE ?"),
                                   {server->prefix.toLower() + S("\\_%")})
                          .toLongLong(),
                      0);
        }
    }

    // The refusal a set-up from `access` ends in, or a failure of the test.
    QString refusalOf(const QString& office, const std::optional<setup::ServerOptions>& server, const QString& access,
                      const setup::AccessConsent& consent = {})
    {
        // Only a SetupError counts as a refusal. Any other exception passes through to GoogleTest,
        // which fails the test with it.
        try {
            setup::setUpFromAccessFiles(office, server, {}, access, consent);
        } catch (const setup::SetupError& e) {
            EXPECT_EQ(e.kind(), setup::SetupError::Refused) << e.message().toStdString();
            return e.message();
        }
        // Reached only if the set-up went through. The empty text returned then fails the caller's
        // checks of the wording too, while the loops over cases still go on to their next case.
        ADD_FAILURE() << "brought over";
        return {};
    }

    // Runs a set-up that must succeed and gives back the lines it said, in their order. Nothing is
    // caught here, so a refusal ends the test with its exception.
    QStringList broughtOver(const QString& office, const std::optional<setup::ServerOptions>& server,
                            const QString& access, const setup::AccessConsent& consent = {})
    {
        QStringList said;
        setup::setUpFromAccessFiles(office, server, [&](const QString& line) { said << line; }, access, consent);
        return said;
    }
};

// Each variant spoils one value of the main database. The refusal must begin with the file's full
// path, contain the words of the case and end by saying that nothing was made, and then the folder
// and the server are looked at to see that this is so.
TEST_P(AccessTwo, AValueItsColumnCannotKeepIsRefusedByFileTableColumnRowAndKeyWithNothingMade)
{
    struct Case {
        const char* variant;
        const char* says;
    };
    // Each names the file, table, column, row (its place in the file) and key, in the set-up's words;
    // the engine's, where it has any, come after.
    const std::vector<Case> cases = {
        {"key-null", "its table TAX_COMPUTATION holds in the column TC_KEY of its row 2 (TC_KEY = NULL) no value "
                     "(NULL) in the key, which every row of the table has"},
        {"key-text", "its table TAX_COMPUTATION holds in the column TC_KEY of its row 2 (TC_KEY = \"abc\") the text "
                     "\"abc\", where a whole number belongs"},
        {"key-twice", "its table TAX_COMPUTATION holds in the column TC_KEY of its row 3 (TC_KEY = 1) a key that an "
                      "earlier row of the table holds already, and each row's key is its own (the database engine: "
                      "UNIQUE constraint failed: TAX_COMPUTATION.TC_KEY)"},
        {"key-part-null", "its table PL_PURCHASE holds in the column PL_PLFCSKEY of its row 1 (PL_PLTYPE = 1, PL_KEY = "
                          "7, PL_PLFCSKEY = NULL, PL_DEDUCTIBLE = NULL) no value (NULL) in the key"},
        {"text-too-long", "its table TAXP_PROFILE holds in the column TP_NAME of its row 3 a text of 304 characters "
                          "(\"Tan xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\"), longer than the 255 its column holds"},
        {"text-in-date", "its table TAXP_PROFILE holds in the column TP_DATE_MARRIAGE of its row 2 the text "
                         "\"06/05/2001\", where a date belongs"},
        {"nan", "its table INCOME_EMPLOYMENT2 holds in the column EIG_GRATUITY of its row 2 the value NaN (not a "
                "number), where a number belongs"},
    };
    int n = 0;
    // Every case has its own Access folder, office folder and server prefix, numbered by n, so
    // what one case leaves behind cannot make the next one fail or pass. The number is raised in
    // the first of the three names, which has to stay ahead of the other two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const QString access = mainOnly(S("access%1").arg(++n), S(c.variant));
        const QString office = path(S("office%1").arg(n));
        const auto server = on(GetParam(), qPrintable(S("v%1").arg(n)));
        const QString refusal = refusalOf(office, server, access);
        EXPECT_TRUE(refusal.startsWith(S("The Access file %1/MOVREL_B.mdb cannot be brought over: ").arg(access)))
            << refusal.toStdString();
        // The expected words are the same for every engine. For key-twice that includes SQLite's
        // own "UNIQUE constraint failed", which is thus expected of a set-up onto a server as
        // well.
        EXPECT_TRUE(refusal.contains(S(c.says))) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(S("Nothing was made."))) << refusal.toStdString();
        expectNothingMade(office, server);
    }
}

// Follows one date, 2001-05-06 14:30:00 in row 2, through what the set-up says, what the database
// holds and what the log keeps. Unlike the spoiled values of the test before, it does not stop the
// set-up.
TEST_P(AccessTwo, ADateWithATimeOfDayKeepsItsDayAndNamesTheRowOnceInTheLog)
{
    const QString access = mainOnly(S("access"), S("date-with-time"));
    const QString office = path(S("office"));
    const QStringList said = broughtOver(office, on(GetParam(), "dates"), access);
    const QString text = said.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(S("Dates brought over without their time of day, which the program's date columns do not "
                                "keep: MOVREL_B.mdb: the table TAXP_PROFILE, column TP_DATE_MARRIAGE, row 2: "
                                "2001-05-06 14:30:00 kept as the day 2001-05-06, without its time of day")))
        << text.toStdString();
    db::Connection& main = open(office, DataSource::MovrelB);
    // The day as the program keeps a date, on either engine; a whole day as it was; a moment's
    // column keeps its time.
    db::Recordset rs = main.query(S("SELECT TP_DATE_MARRIAGE, TP_INV_ANN_DATE FROM TAXP_PROFILE ORDER BY TP_NAME"));
    // Two columns are read side by side: TP_DATE_MARRIAGE must come back as a day only, while
    // TP_INV_ANN_DATE must still have its 09:15:30.
    QStringList days;
    QStringList moments;
    while (rs.next()) {
        days << rs.value(0).toDate().toString(Qt::ISODate);
        moments << rs.value(1).toDateTime().toString(S("yyyy-MM-dd hh:mm:ss"));
    }
    EXPECT_TRUE(days.contains(S("2001-05-06"))) << days.join(S(", ")).toStdString();
    EXPECT_TRUE(days.contains(S("1999-12-31"))) << days.join(S(", ")).toStdString();
    EXPECT_TRUE(moments.contains(S("2012-03-04 09:15:30"))) << moments.join(S(", ")).toStdString();
    // Asks with a bound date, by equality. A time of day left in the stored value would make it
    // differ from 2001-05-06, and the count would be 0 instead of 1.
    EXPECT_EQ(main.scalar(S("SELECT COUNT(*) FROM TAXP_PROFILE WHERE TP_DATE_MARRIAGE = ?"), {QDate(2001, 5, 6)}).toInt(), 1);

    // Movrel.log names the row, and its line carries its time once.
    const QStringList log = files::readLines(office + S("/Movrel.log"));
    // Matches only the form with a T between day and time, as in 2001-05-06T14:30:00. The dates
    // quoted in the messages have a space there, so they do not add to the count of a line's own
    // stamp.
    const QRegularExpression stamp(S("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}"));
    bool named = false;
    for (const QString& line : log) {
        // Exactly one holds for every line of the log: a line without a stamp fails here just as
        // one stamped twice does.
        EXPECT_EQ(line.count(stamp), 1) << line.toStdString();
        // The log's wording differs from the line said during the set-up: it gives the number of
        // such dates, here (1), before it names the row.
        named = named || (line.contains(S("without their time of day (1): MOVREL_B.mdb: the table TAXP_PROFILE, "
                                          "column TP_DATE_MARRIAGE, row 2")));
    }
    EXPECT_TRUE(named) << log.join(QLatin1Char('\n')).toStdString();
}

// The variants have the version mark 2012.4 and each lacks something. What that structure should
// have is refused as lost; what the program adds beside the structure is made new, and the set-up
// goes on.
TEST_P(AccessTwo, TheStructureIsJudgedByTheVersionMarkOfTheFile)
{
    struct Case {
        const char* variant;
        const char* says;  // empty: brought over
    };
    const std::vector<Case> cases = {
        {"no-relief-table", "its structure (2012.4, as RNQTAX_VERSIONS says) has the table TAX_RELIEF, which the file "
                            "lacks: it was removed from the file, and what it held would be lost"},
        {"no-relief-column", "its structure (2012.4, as RNQTAX_VERSIONS says) has the column TC_RELIEF of the table "
                             "TAX_COMPUTATION, which the file lacks"},
        // What this program keeps beside that structure, a file of it never had: made.
        {"no-own-column", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const QString access = mainOnly(S("access%1").arg(++n), S(c.variant));
        const QString office = path(S("office%1").arg(n));
        const auto server = on(GetParam(), qPrintable(S("s%1").arg(n)));
        // Looks at the first character of the text: for "" that is the closing zero, so the case
        // goes on to the successful set-up below.
        if (*c.says) {
            const QString refusal = refusalOf(office, server, access);
            EXPECT_TRUE(refusal.contains(S(c.says))) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(S("MOVREL_B.mdb cannot be brought over"))) << refusal.toStdString();
            expectNothingMade(office, server);
            continue;
        }
        const QString text = broughtOver(office, server, access).join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(S("MOVREL_B is of the structure 2012.4: given what this program keeps beside it (made "
                                    "new: the column TCC_BY_HAND of the table TAX_RELIEF)")))
            << text.toStdString();
        // A missing column of the program's own must not make the file pass for one of an older
        // structure.
        EXPECT_FALSE(text.contains(S("older structure"))) << text.toStdString();
        // The three rows have to be there after the table was given its new column.
        EXPECT_EQ(open(office, DataSource::MovrelB).scalar(S("SELECT COUNT(*) FROM TAX_RELIEF")).toInt(), 3);
    }
}

TEST_P(AccessTwo, FilesBesideTheOfficesAreLeftOutOrRefusedByWhatTheyAre)
{
    // One file serves under several names, so the cases differ by name and company in the folder
    // and not by content.
    const QString base = variant(S("base"));
    // A database that belongs to another program, taken from the data of the platform tests. The
    // first case places it in the folder as Northwind.mdb.
    const QString other = QStringLiteral(MOVREL_TEST_DATA_DIR "/../../platform/data/access/testV1997.mdb");
    // Access's lock file: a workstation's name, then the account it signed in as, 32 bytes each.
    QByteArray lock = QByteArray("CLERK-PC2").leftJustified(32, '\0') + QByteArray("Admin").leftJustified(32, '\0');
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QString>> files;
        bool withLock = false;
        // The first flag allows a file that may be open in Access, the second one with a database
        // password. Each case going on as asked sets just the flag it needs, and the same folder
        // without it is the refused case before.
        setup::AccessConsent consent;
        // For an office brought over, a bar separates several texts that must all be said, in any
        // order; the first case has two. A refusal is looked for as one piece, without splitting.
        const char* says;  // a refusal, or what the set-up says as it brings the office over
        bool refused = false;
    };
    const std::vector<Case> cases = {
        {"a copy of the main database and another program's file",
         {{S("MOVREL_B.mdb"), base}, {S("Copy of MOVREL_B.mdb"), base}, {S("Northwind.mdb"), other}},
         false,
         {},
         "Copy of MOVREL_B.mdb: a further copy of the database MOVREL_B, whose own file is MOVREL_B.mdb|Northwind.mdb: "
         "it has no DATABASEID mark, and neither its name nor its tables are those of a database of this program"},
        {"two files of the main database, neither under its name",
         {{S("Office 2011.mdb"), base}, {S("Office 2012.mdb"), base}},
         false,
         {},
         "are both the database MOVREL_B, and neither bears its name",
         true},
        {"a lock file of Access beside the main database",
         {{S("MOVREL_B.mdb"), base}},
         true,
         {},
         "MOVREL_B.mdb cannot be brought over: it may be open in Access on CLERK-PC2: close it there first",
         true},
        {"a lock file, going on as asked",
         {{S("MOVREL_B.mdb"), base}},
         true,
         {true, false},
         "may be open in Access on CLERK-PC2 (its lock file lies beside it): brought over as it stands, as asked"},
        {"a database password",
         {{S("MOVREL_B.mdb"), variant(S("password"))}},
         false,
         {},
         "MOVREL_B.mdb cannot be brought over: it is protected by a database password",
         true},
        {"a database password, going on as asked",
         {{S("MOVREL_B.mdb"), variant(S("password"))}},
         false,
         {false, true},
         "is protected by a database password: brought over all the same, as asked"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString access = accessFolder(S("access%1").arg(++n), c.files);
        // The lock file bears the database's name with the ending .ldb and lies beside it. The
        // workstation in its first 32 bytes, CLERK-PC2, is the name the messages are expected to
        // give.
        if (c.withLock)
            files::writeFile(access + S("/MOVREL_B.ldb"), lock, files::Holds::ProgramFile);
        const QString office = path(S("office%1").arg(n));
        const auto server = on(GetParam(), qPrintable(S("f%1").arg(n)));
        if (c.refused) {
            const QString refusal = refusalOf(office, server, access, c.consent);
            EXPECT_TRUE(refusal.contains(S(c.says))) << refusal.toStdString();
            expectNothingMade(office, server);
            continue;
        }
        const QString text = broughtOver(office, server, access, c.consent).join(QLatin1Char('\n'));
        for (const QString& part : S(c.says).split(QLatin1Char('|')))
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        // Going on with files left out, or by consent, must still end in a finished office that
        // can start.
        EXPECT_FALSE(setup::whyFolderCannotStart(office).has_value());
    }
}

// Stops the set-up during the reading, then checks three things in turn: the folder says why it
// cannot start, a plain set-up refuses to take it over, and the same command run again completes
// it.
TEST_P(AccessTwo, ASetUpKilledWhileItReadsTheFilesSaysSoAndIsRunAgain)
{
    const QString access = accessFolder(S("access"), {{S("MOVREL_B.mdb"), variant(S("base"))},
                                                      {S("QUENDARIS.mdb"), accessDataOf(S("office/QUENDARIS.mdb"))}});
    const QString office = path(S("office"));
    const auto server = on(GetParam(), "killed");
    // The hook is called with the name of each step, and its exception leaves the set-up at that
    // very point, in the place of a kill. Here the step belongs to the reading, before the office
    // is complete.
    setup::setStepHookForTests([](const QString& step) {
        if (step == S("read MOVREL_B"))
            throw std::runtime_error("killed");
    });
    EXPECT_THROW(setup::setUpFromAccessFiles(office, server, {}, access), std::runtime_error);
    // The hook outlives the call it was set for. Left in place, it would stop the second run at
    // the same step.
    setup::setStepHookForTests({});
    // The exact command that finishes the work, with both folders filled in. It is expected in the
    // reason the folder gives and in the refusal of the plain set-up.
    const QString command = S("movrel --setup %1 --from-access %2").arg(office, access);
    const auto why = setup::whyFolderCannotStart(office);
    // Has to be an ASSERT, since the lines after it read the value.
    ASSERT_TRUE(why.has_value());
    EXPECT_TRUE(why->contains(S("stopped while it read the files"))) << why->toStdString();
    EXPECT_TRUE(why->contains(command)) << why->toStdString();
    // A plain set-up makes no empty office over it.
    try {
        setup::setUpProgramFolder(office, server);
        ADD_FAILURE() << "set up";
    } catch (const setup::SetupError& e) {
        EXPECT_TRUE(e.message().contains(command)) << e.message().toStdString();
    }
    // Neither the stopped set-up nor the refused plain one may leave the program's settings file.
    EXPECT_FALSE(QFileInfo::exists(office + S("/MovrelB.ini")));

    // The second run gets the same folder and the same server prefix, so it must accept what the
    // first one left and not refuse it as a foreign office.
    const QString text = broughtOver(office, server, access).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(S("stopped while it read them: reading them again"))) << text.toStdString();
    EXPECT_FALSE(setup::whyFolderCannotStart(office).has_value());
    // Three rows, as in the file: the second reading neither lost any nor added them to those of
    // the first.
    EXPECT_EQ(open(office, DataSource::MovrelB).scalar(S("SELECT COUNT(*) FROM TAX_COMPUTATION")).toInt(), 3);
}

// Gathers everything the set-up says in three stages, up to a stop, while stopped and on
// finishing, and looks through it all at once for words that belong to a restore.
TEST_P(AccessTwo, TheSetUpSpeaksOfTheAccessFilesNeverOfABackup)
{
    const QString access = mainOnly(S("access"), S("base"));
    const QString office = path(S("office"));
    const auto server = on(GetParam(), "words");
    QStringList said;
    // This stop comes later than the one in the test before, once MOVREL_P is made, so that the
    // texts of an office half made are heard as well.
    setup::setStepHookForTests([](const QString& step) {
        if (step == S("made MOVREL_P"))
            throw std::runtime_error("killed");
    });
    EXPECT_THROW(setup::setUpFromAccessFiles(office, server, [&](const QString& l) { said << l; }, access),
                 std::runtime_error);
    setup::setStepHookForTests({});
    const auto why = setup::whyFolderCannotStart(office);
    ASSERT_TRUE(why.has_value());
    said << *why;
    said << broughtOver(office, server, access);
    const QString text = said.join(QLatin1Char('\n'));
    EXPECT_FALSE(text.contains(S("backup"), Qt::CaseInsensitive)) << text.toStdString();
    // The shortened word catches restore, restored and restoring alike. Folder paths appear in
    // these lines too, so the folders named in this test must not contain any of the words looked
    // for.
    EXPECT_FALSE(text.contains(S("restor"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains(S("office.zip"))) << text.toStdString();
    // The database is named by its name on the server, or by its file for the embedded engine.
    EXPECT_TRUE(text.contains(S("Making MOVREL_B (%1) from the Access file %2/MOVREL_B.mdb")
                                  .arg(server ? server->databaseName(S("MOVREL_B")) : setup::databaseFilePath(office, S("MOVREL_B")),
                                       access)))
        << text.toStdString();
    // The Access folder holds the main database alone, so MOVREL_P has no file to come from, and
    // the set-up must say that it starts as a new one.
    EXPECT_TRUE(text.contains(S("%1 holds no Access file of MOVREL_P: it is a new database.").arg(access)))
        << text.toStdString();
    EXPECT_TRUE(why->contains(S("movrel --setup %1 --from-access %2").arg(office, access))) << why->toStdString();
}

// Adds nothing to the fixture. GoogleTest instantiates by suite name, so a name of its own lets
// the tests below run for the server engine only.
class AccessTwoServer : public AccessTwo {};

// Two offices are set up under one prefix. The second must be refused for the databases of the
// first, and the time it takes shows that no file was read before that.
TEST_P(AccessTwoServer, APrefixTheServerHoldsIsRefusedBeforeAnyFileIsRead)
{
    const QString access = mainOnly(S("access"), S("base"));
    const auto server = on(GetParam(), "held");
    // Has to come before the reader is replaced, because this set-up really reads the files.
    broughtOver(path(S("first")), server, access);
    // A reader that never answers: the set-up would wait on it were a file read first.
    const QString silent = path(S("silent-reader"));
    files::writeFile(silent, "#!/bin/sh\nsleep 30\n", files::Holds::ProgramFile);
    // Without the right to execute, the script could not be started as a reader, and the set-up
    // might fail quickly for that reason instead of waiting.
    QFile::setPermissions(silent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    accessdb::setReaderForTests(silent);
    QElapsedTimer t;
    t.start();
    const QString refusal = refusalOf(path(S("second")), server, access);
    // The script sleeps 30 seconds, so a set-up that waited for it would be well past the 10
    // allowed here, while asking the server fits within them.
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_TRUE(refusal.contains(S("The server holds the database %1 already").arg(server->databaseName(S("MOVREL_B")))))
        << refusal.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(S("second"))));
}

// An embedded office that an earlier version brought over kept a date with its time of day as a
// text in a date column; a restore of its backup onto a server refuses it before it makes anything,
// and onto the embedded files takes it as it is.
TEST_P(AccessTwoServer, ABackupWhoseDateColumnHoldsATimeOfDayIsRefusedOntoAServerBeforeAnythingIsMade)
{
    const QString folder = path(S("embedded"));
    setUpOffice(folder, std::nullopt);
    db::Connection& main = open(folder, DataSource::MovrelB);
    // Written by SQL of its own, past the set-up from Access files, which would keep only the day.
    // SQLite accepts such a text in a date column, so the embedded office holds it as it is.
    main.execute(S("INSERT INTO TAXP_PROFILE (TP_REF_NO_PREFIX, TP_REF_NO1, TP_NAME, TP_DATE_MARRIAGE) VALUES "
                   "('SG', '700123', 'Tan Ah Kow', '2001-05-06 14:30:00.000')"));
    const QString archive = path(S("office.zip"));
    db::backupOffice(databasesOf(folder), archive);
    const auto server = on(GetParam(), "dated");
    try {
        setup::setUpProgramFolder(path(S("restored")), server, {}, archive);
        ADD_FAILURE() << "restored";
    } catch (const setup::SetupError& e) {
        EXPECT_EQ(e.kind(), setup::SetupError::Refused);
        // The refusal names the archive's member, the column and the table.
        EXPECT_TRUE(e.message().contains(S("its member MOVREL_B.sqlite holds a value that is no date as a server keeps "
                                           "one (a date with a time of day, which the column does not keep, or a text "
                                           "that is no date) in the column TP_DATE_MARRIAGE of the table TAXP_PROFILE")))
            << e.message().toStdString();
    }
    // The same count as in expectNothingMade: no database under the prefix, so the value was found
    // before the first one was created.
    db::Connection admin;
    admin.open(server->connectionText(S("postgres")));
    EXPECT_EQ(admin.scalar(S("SELECT COUNT(*) FROM pg_database WHERE datname LIKE ?"), {server->prefix.toLower() + S("\\_%")})
                  .toLongLong(),
              0);
    // The very same archive is taken by the embedded engine, which shows that it is the place
    // restored to, and not the archive, that decides.
    setup::setUpProgramFolder(path(S("restored-here")), std::nullopt, {}, archive);
    EXPECT_EQ(open(path(S("restored-here")), DataSource::MovrelB).scalar(S("SELECT COUNT(*) FROM TAXP_PROFILE")).toInt(), 1);
}

// AccessTwo runs once for each engine of MOVREL_ENGINES, the server suite for PostgreSQL alone.
INSTANTIATE_TEST_SUITE_P(Engines, AccessTwo, MOVREL_ENGINES);
INSTANTIATE_TEST_SUITE_P(Server, AccessTwoServer, ::testing::Values(Engine::PostgreSQL));

// Issue 125 (item 9): the plain passwords an Access office kept.
class DoorsFourAccess : public AccessTwo {};

// The stop comes after the reading, so here a plain set-up can finish the office, unlike the one
// stopped while it read. The password is looked for in both states, and then the clerk's sign-in
// shows that its hash still answers to it.
TEST_P(DoorsFourAccess, APlainPasswordOfAnAccessOfficeIsKeptOnlyAsItsHashThroughAKillAndAPlainFinish)
{
    const QString access = mainOnly(S("access"), S("base"));
    const QString office = path(S("office"));
    const auto server = on(GetParam(), "plain");
    setup::setStepHookForTests([](const QString& step) {
        if (step == S("made MOVREL_P"))
            throw std::runtime_error("killed");
    });
    EXPECT_THROW(setup::setUpFromAccessFiles(office, server, {}, access), std::runtime_error);
    setup::setStepHookForTests({});
    // No file of the program folder holds the plain password, while stopped or once finished by a
    // plain set-up of the folder.
    const auto expectNoPlainPassword = [&] {
        // Hidden files are asked for because the set-up's own .access-import begins with a dot and
        // would otherwise be passed over. On a server the databases lie outside this folder; there
        // the check of the PASSWORD column below speaks for them.
        QDirIterator it(office, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            const QByteArray bytes = files::readBytes(f, 1LL << 30);
            EXPECT_FALSE(bytes.contains("secret99")) << f.toStdString();
            // The same password as UTF-16 with the low byte first: 8 characters of 2 bytes, 16 in
            // all. The length is given because the first zero byte would end a plain C string, and
            // \000 is written in full before each 9 to keep the digit apart from the escape.
            EXPECT_FALSE(bytes.contains(QByteArray::fromRawData("s\0e\0c\0r\0e\0t\0009\0009\0", 16))) << f.toStdString();
        }
    };
    expectNoPlainPassword();
    // No Access folder is given: the office is finished from what the stopped set-up left in its
    // own folder.
    setup::setUpProgramFolder(office, server);
    // The file kept for the import must be gone once the office is finished.
    EXPECT_FALSE(QFileInfo::exists(office + S("/.access-import")));
    EXPECT_FALSE(setup::whyFolderCannotStart(office).has_value());
    expectNoPlainPassword();
    db::Connection& main = open(office, DataSource::MovrelB);
    // The stored value begins with a mark that the password has to be changed, which is what makes
    // the sign-in below ask for a new one.
    EXPECT_TRUE(main.scalar(S("SELECT PASSWORD FROM SYSTEMADMIN WHERE USERID = 'CLERK1'")).toString().startsWith(S("must-change$")));
    // The clerk signs in once with it just the same, and chooses a new one.
    const accounts::SignInOutcome first = accounts::signIn(main, S("CLERK1"), S("secret99"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first.mustChoosePassword);
    // Takes the old password, then the new one twice. After it is stored, the old one must no
    // longer sign in, so it serves just this once.
    EXPECT_TRUE(accounts::chooseNewPassword(main, S("CLERK1"), S("secret99"), S("another-pw7"), S("another-pw7")).isStored());
    EXPECT_FALSE(accounts::signIn(main, S("CLERK1"), S("secret99")));
}

// A derived suite does not run the tests of AccessTwo again, but it needs an instantiation of its
// own for its test to run at all.
INSTANTIATE_TEST_SUITE_P(Engines, DoorsFourAccess, MOVREL_ENGINES);

}  // namespace
