#include "TestEnvironment.h"

#include "platform/db/odbc_dsn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace testing_support;

namespace {

class RegisterDsnTest : public IsolatedTest {
protected:
    QString makeFile(const QString& name)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }
    QString registered() { return db::readDsnValue(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("Database")); }
    // The boxes the registration gave back for its window to show, in turn.
    std::vector<msgbox::Box> told;
    void call(const QString& file, int request)
    {
        if (auto box = db::RegisterAccessDsn(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("SQLite3"), file, request))
            told.push_back(*box);
    }
    void callAdd(const QString& file) { call(file, 1); }
};

TEST_F(RegisterDsnTest, AddsAndRemovesOnlyWhenTheRegistrationMustChange)
{
    const QString a = makeFile(QStringLiteral("a.sqlite"));
    callAdd(a);
    EXPECT_EQ(registered(), a);
    EXPECT_EQ(db::readDsnValue(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("Timeout")), QStringLiteral("5000"));

    // Same path (blanks around it do not count): nothing is rewritten. Mark the entry to see.
    ASSERT_TRUE(db::registerDsn(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("SQLite3"),
                                {{QStringLiteral("Database"), a}, {QStringLiteral("Marker"), QStringLiteral("kept")}}));
    callAdd(QStringLiteral("  ") + a + QStringLiteral(" "));
    EXPECT_EQ(db::readDsnValue(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("Marker")), QStringLiteral("kept"));

    // Another file re-points it.
    const QString b = makeFile(QStringLiteral("b.sqlite"));
    callAdd(b);
    EXPECT_EQ(registered(), b);

    call(b, 3);
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B_TEMP")));
    // Removing what is not registered does nothing and says nothing.
    call(b, 3);
    // Any other request never acts.
    call(b, 2);
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B_TEMP")));
    EXPECT_TRUE(told.empty()) << "and nothing to tell";
}

TEST_F(RegisterDsnTest, ValuesThatWouldBreakTheIniFileOrAConnectionAreRefused)
{
    // A line end would start an entry of the value's own choosing in the ini file.
    for (const QString& bad : {path(QStringLiteral("a.sqlite\n[EVIL]\nDriver=x")), path(QStringLiteral("a;b.sqlite")),
                               path(QStringLiteral("a{b}.sqlite"))}) {
        QString error;
        EXPECT_FALSE(db::registerDsn(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("SQLite3"),
                                     db::fileDsnAttributes(bad), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("cannot carry"))) << error.toStdString();
        db::Connection conn;
        EXPECT_THROW(db::openDatabaseFile(conn, bad, true), db::DbError);
    }
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B_TEMP")));
    EXPECT_FALSE(db::dsnExists(QStringLiteral("EVIL")));
    EXPECT_EQ(QDir(root()).entryList(QDir::Files), QStringList());
}

TEST_F(RegisterDsnTest, AFileWithLettersBeyondAsciiInItsPathOpens)
{
    for (const QString& name : {QStringLiteral("plain.sqlite"), QStringLiteral("Pejabat \u00e9t\u00e9.sqlite"),
                                QStringLiteral("\u7a0e\u52a1.sqlite"), QStringLiteral("\u00e9 50%#?.sqlite")}) {
        const QString file = path(name);
        db::Connection conn;
        EXPECT_THROW(db::openDatabaseFile(conn, file), db::DbError) << name.toStdString();  // not created
        EXPECT_FALSE(QFileInfo::exists(file));
        db::openDatabaseFile(conn, file, true);
        conn.execute(QStringLiteral("CREATE TABLE T (N INTEGER)"));
        conn.close();
        EXPECT_TRUE(QFileInfo::exists(file)) << name.toStdString();
        db::openDatabaseFile(conn, file);
        EXPECT_TRUE(conn.tableExists(QStringLiteral("T")));
    }
}

TEST_F(RegisterDsnTest, LetterCaseOfThePathCounts)
{
    const QString lower = makeFile(QStringLiteral("case.sqlite"));
    const QString upper = makeFile(QStringLiteral("CASE.sqlite"));
    callAdd(lower);
    callAdd(upper);
    EXPECT_EQ(registered(), upper);
}

TEST_F(RegisterDsnTest, AMissingFileStopsAnAddButNotARemoval)
{
    callAdd(path(QStringLiteral("missing.sqlite")));
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B_TEMP")));
    ASSERT_EQ(told.size(), 1u);
    // The box as its window shows it: critical, OK alone, the application's title.
    EXPECT_EQ(told[0], (msgbox::Box{QStringLiteral("Database file doesn't exist !"),
                                    msgbox::vbCritical | msgbox::vbOKOnly, QString()}));

    // A registration whose file is gone is the one most in need of removing.
    const QString a = makeFile(QStringLiteral("a.sqlite"));
    callAdd(a);
    QFile::remove(a);
    call(a, 3);
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B_TEMP")));
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(RegisterDsnTest, AnInstallerRefusalIsReported)
{
    // An existing file whose path would carry attributes of its own into the registration.
    const QString crafted = makeFile(QStringLiteral("a;Driver=x.sqlite"));
    callAdd(crafted);
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B_TEMP")));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(
        told[0].text.startsWith(QStringLiteral("The data source MOVREL_B_TEMP could not be registered")))
        << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.contains(QStringLiteral("cannot carry")));
}

}  // namespace

namespace {

// The driver manager remembers for a while, within a process, what it read of a data source
// (its driver above all): a data source registered anew since must still open as it reads now,
// or the program would work on the database it was moved away from.
TEST_F(RegisterDsnTest, ADataSourceOpensAsItIsRegisteredNowRightAfterAnotherRegistration)
{
    const QString dsn = QStringLiteral("MOVREL_B_TEMP");
    const QString a = path(QStringLiteral("a.sqlite")), b = path(QStringLiteral("b.sqlite"));
    for (const auto& [file, table] : {std::pair{a, QStringLiteral("IN_A")}, std::pair{b, QStringLiteral("IN_B")}}) {
        db::Connection conn;
        db::openDatabaseFile(conn, file, true);
        conn.execute(QStringLiteral("CREATE TABLE %1 (N INTEGER)").arg(table));
    }
    auto tablesSeen = [&] {
        db::Connection conn;
        conn.open(dsn);
        return QStringList{conn.tableExists(QStringLiteral("IN_A")) ? QStringLiteral("IN_A") : QString(),
                           conn.tableExists(QStringLiteral("IN_B")) ? QStringLiteral("IN_B") : QString()};
    };
    callAdd(a);
    EXPECT_EQ(tablesSeen(), (QStringList{QStringLiteral("IN_A"), QString()}));
    callAdd(b);
    EXPECT_EQ(tablesSeen(), (QStringList{QString(), QStringLiteral("IN_B")}));

    // From a file to the server, and back, within the same few seconds.
    const auto server = testPgServer();
    if (!server)
        return;
    PgScratchDatabase scratch(*server);
    db::DsnAttributes attributes{{QStringLiteral("Servername"), server->host},
                                 {QStringLiteral("Port"), QString::number(server->port)},
                                 {QStringLiteral("Database"), scratch.name()}};
    if (!server->user.isEmpty())
        attributes.push_back({QStringLiteral("Username"), server->user});
    ASSERT_TRUE(db::removeDsn(dsn));
    ASSERT_TRUE(db::registerDsn(dsn, QStringLiteral("PostgreSQL Unicode"), attributes));
    {
        db::Connection conn;
        conn.open(dsn);
        EXPECT_EQ(conn.dialect(), db::Dialect::PostgreSQL);
        EXPECT_FALSE(conn.tableExists(QStringLiteral("IN_B")));
    }
    ASSERT_TRUE(db::removeDsn(dsn));
    callAdd(b);
    EXPECT_EQ(tablesSeen(), (QStringList{QString(), QStringLiteral("IN_B")}));
}

}  // namespace
