// The program folder's own databases against the account's data-source registrations: two
// folders on one account never mix their databases.

#include "AskedBoxes.h"
#include "TestEnvironment.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "platform/db/odbc_dsn.h"

#include <QDir>
#include <QFileInfo>

using namespace testing_support;

namespace {

class DataSourcesTest : public IsolatedTest {
protected:
    QString registered(const char* dsn) const
    {
        return db::readDsnValue(QString::fromLatin1(dsn), QStringLiteral("Database"));
    }
};

TEST_F(DataSourcesTest, AFolderStartedAfterAnotherWasSetUpAsksBeforeItOpensAnything)
{
    const QString a = path(QStringLiteral("a"));
    const QString b = path(QStringLiteral("b"));
    setup::setUpProgramFolder(a, std::nullopt);
    {
        db::Connection mainA;
        mainA.open(QStringLiteral("MOVREL_B"));
        mainA.execute(QStringLiteral("INSERT INTO YEAR_ASSESSMENT (YA) VALUES ('A-ONLY')"));
    }
    setup::setUpProgramFolder(b, std::nullopt);  // the registrations now lead to b

    // Every data source of a leads to b's files; b's own lead where they should.
    const auto wrong = setup::misdirectedSources(setup::folderBindings(a));
    QStringList names;
    for (const auto& m : wrong) {
        names << m.binding.dsn;
        EXPECT_TRUE(m.registered.startsWith(b + QStringLiteral("/Database/"))) << m.registered.toStdString();
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"EFILLINGSYSTEM", "MOVREL_B", "MOVREL_CA_B", "MOVREL_CA_P", "MOVREL_P",
                                  "QUENDARIS", "TAXSYSTEM"}));
    EXPECT_TRUE(setup::misdirectedSources(setup::folderBindings(b)).empty());

    // No: the start-up is told to end, and nothing changes. The question comes back to the
    // start as the box it shows: its words, Yes and No with No the default, titled "Caution".
    files::setProgramFolder(a);
    AskedBoxes window;
    window.answers = {msgbox::vbNo};
    EXPECT_FALSE(CheckProgramFolderDataSources(window.ask()));
    ASSERT_EQ(window.asked.size(), 1u);
    const msgbox::Box& question = window.asked[0];
    EXPECT_TRUE(question.text.contains(a));
    EXPECT_TRUE(question.text.contains(db::userOdbcIniPath()));
    EXPECT_TRUE(question.text.contains(QStringLiteral("MOVREL_B leads to ") + setup::databaseFilePath(b, QStringLiteral("MOVREL_B"))));
    EXPECT_EQ(question.style, msgbox::vbYesNo | msgbox::vbExclamation | msgbox::vbDefaultButton2);
    EXPECT_EQ(question.title, msgbox::kCaution);
    EXPECT_EQ(registered("MOVREL_B"), setup::databaseFilePath(b, QStringLiteral("MOVREL_B")));

    // Yes: the data sources lead to a's databases, and a's data is what opens.
    window.answers = {msgbox::vbYes};
    EXPECT_TRUE(CheckProgramFolderDataSources(window.ask()));
    EXPECT_TRUE(setup::misdirectedSources(setup::folderBindings(a)).empty());
    EXPECT_EQ(registered("TAXSYSTEM"), setup::databaseFilePath(a, QStringLiteral("MOVREL_B")));
    db::Connection main;
    main.open(QStringLiteral("MOVREL_B"));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = 'A-ONLY'")).toLongLong(), 1);

    // A folder whose data sources lead where they should starts without a word.
    window.asked.clear();
    EXPECT_TRUE(CheckProgramFolderDataSources(window.ask()));
    EXPECT_TRUE(window.asked.empty());
    EXPECT_TRUE(boxes->shown.empty()) << "the check shows no box itself";
}

TEST_F(DataSourcesTest, AServerFolderNamesItsDatabasesByTheMainDatabasesPrefix)
{
    const QString folder = path(QStringLiteral("ws"));
    QDir().mkpath(folder);
    files::writeLines(folder + QStringLiteral("/MovrelB.ini"), {QStringLiteral("postgresql://tax@db.office:5433/firm_movrel_b"), QString()});
    files::writeLines(folder + QStringLiteral("/MovrelP.ini"), {QStringLiteral("postgresql://tax@db.office:5433/firm_movrel_p")});
    // Registered on files by an earlier set-up of another folder.
    registerSqliteDsn(QStringLiteral("MOVREL_CA_B"), path(QStringLiteral("other/MOVREL_CA_B.sqlite")));

    const auto bindings = setup::folderBindings(folder);
    ASSERT_EQ(bindings.size(), 7u);
    for (const setup::DataSourceBinding& b : bindings) {
        SCOPED_TRACE(b.dsn.toStdString());
        ASSERT_TRUE(b.server.has_value());
        EXPECT_EQ(b.location, b.dsn == QLatin1String("TAXSYSTEM") ? QStringLiteral("firm_movrel_b") : QStringLiteral("firm_") + b.dsn.toLower());
        EXPECT_EQ(setup::registeredElsewhere(b).value_or(QString()),
                  b.dsn == QLatin1String("MOVREL_CA_B") ? path(QStringLiteral("other/MOVREL_CA_B.sqlite"))
                                                        : QStringLiteral("not registered"));
        setup::registerDataSource(b);
        EXPECT_FALSE(setup::registeredElsewhere(b).has_value());
    }
    // Re-registered from scratch: the file's keys do not linger on a server's data source.
    EXPECT_EQ(db::readDsnValue(QStringLiteral("MOVREL_CA_B"), QStringLiteral("Servername")), QStringLiteral("db.office"));
    EXPECT_EQ(db::readDsnValue(QStringLiteral("MOVREL_CA_B"), QStringLiteral("Port")), QStringLiteral("5433"));
    EXPECT_EQ(db::readDsnValue(QStringLiteral("MOVREL_CA_B"), QStringLiteral("Username")), QStringLiteral("tax"));
    EXPECT_EQ(db::readDsnValue(QStringLiteral("MOVREL_CA_B"), QStringLiteral("NoCreat")), QString());
}

TEST_F(DataSourcesTest, TheOdbcFileIsTheOneTheDriverManagerUses)
{
    // With $ODBCINI the driver manager takes that file, whatever $HOME says.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", path(QStringLiteral("elsewhere")).toLocal8Bit());
    EXPECT_EQ(db::userOdbcIniPath(), path(QStringLiteral("odbc.ini")));
    // Without it, the account's home folder from the password database, not $HOME.
    const QByteArray odbcini = qgetenv("ODBCINI");
    qunsetenv("ODBCINI");
    EXPECT_FALSE(db::userOdbcIniPath().startsWith(path(QStringLiteral("elsewhere"))));
    EXPECT_TRUE(db::userOdbcIniPath().endsWith(QStringLiteral("/.odbc.ini")));
    qputenv("ODBCINI", odbcini);
    qputenv("HOME", home);
}

}  // namespace
