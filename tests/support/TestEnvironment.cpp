#include "TestEnvironment.h"

#include "session/Security.h"

#include "administration/ProgramSetup.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/server_session.h"
#include "session/accounts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace testing_support {

namespace {
// The drivers are registered system-wide; the tests read them from a copy, in one folder for
// the whole process (unixODBC remembers what it read from the driver list for a while).
QString systemIniFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/movrel-odbcsys-XXXXXX"));
    static const bool copied =
        QFile::copy(QStringLiteral("/etc/odbcinst.ini"), dir.path() + QStringLiteral("/odbcinst.ini"));
    (void)copied;
    return dir.path();
}
}  // namespace

void IsolatedTest::SetUp()
{
    tmp_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/movrel-test-XXXXXX"));
    ASSERT_TRUE(tmp_->isValid());
    qputenv("ODBCINI", path(QStringLiteral("odbc.ini")).toLocal8Bit());
    qputenv("ODBCSYSINI", systemIniFolder().toLocal8Bit());
    qputenv("MOVREL_SETTINGS_DIR", path(QStringLiteral("settings")).toLocal8Bit());
    // A file the user saves is proposed in this test's own documents folder, never the account's.
    QDir().mkpath(path(QStringLiteral("Documents")));
    files::setSavingFolder(path(QStringLiteral("Documents")));
    // Connections lead where this test's registrations say until a start-up says otherwise.
    db::setDataSourceLocator({});

    boxes = std::make_shared<msgbox::ScriptedProvider>();
    boxes->onUnexpected = [](const QString& what) { ADD_FAILURE() << "message box: " << what.toStdString(); };
    dialogs = std::make_shared<files::ScriptedDialogs>();
    starter = std::make_shared<shell::ScriptedStarter>();
    previousBoxes_ = msgbox::install(boxes);
    previousDialogs_ = files::installDialogs(dialogs);
    previousStarter_ = shell::install(starter);
    signIn = std::make_shared<signin::ScriptedPrompt>();
    signIn->fallback = signin::Credentials{QString::fromLatin1(kTestUser), QString::fromLatin1(kTestPassword)};
    previousSignIn_ = signin::prompt();
    // The boxes the sign-in tells reach the scripted boxes as the program's windows show them; a
    // test reads them there, or as values (signIn->told).
    signIn->onTold = [](const msgbox::Box& box) { msgbox::Show(box); };
    signin::setPrompt(signIn);
    // New hashes take few rounds: the tests need no strength (one test checks the real count).
    accounts::setHashIterations(kTestIterations);
}

void IsolatedTest::TearDown()
{
    msgbox::install(previousBoxes_);
    files::installDialogs(previousDialogs_);
    shell::install(previousStarter_);
    signin::setPrompt(previousSignIn_);
    accounts::setHashIterations(0);
    accounts::setClock({});
    db::setDataSourceLocator({});
}

void ProgramFolderTest::SetUp()
{
    IsolatedTest::SetUp();
    if (HasFatalFailure())
        return;
    folder_ = path(QStringLiteral("program"));
    try {
        setup::setUpProgramFolder(folder_, std::nullopt);
    } catch (const setup::SetupError& e) {
        FAIL() << "set-up of the test program folder: " << e.message().toStdString();
    }
    files::setProgramFolder(folder_);
    if (!withTestAdministrator_)
        return;
    // The administrator the tests sign in as (few hash rounds: the tests need no strength).
    try {
        db::Connection main;
        main.open(schema::dsnName(schema::DataSource::MovrelB));
        const store::Answer created = accounts::createFirstAdministrator(main,
                                                                         {QString::fromLatin1(kTestUser),
                                                                          QStringLiteral("Test Administrator"),
                                                                          QString::fromLatin1(kTestPassword),
                                                                          QString::fromLatin1(kTestPassword),
                                                                          {}},
                                                                         kTestIterations);
        if (!created)
            FAIL() << "test administrator: " << created.refusal().message.toStdString();
    } catch (const db::DbError& e) {
        FAIL() << "test administrator: " << e.description().toStdString();
    }
}

db::Connection& ProgramFolderTest::connection(schema::DataSource ds)
{
    auto& c = connections_[ds];
    if (!c) {
        c = std::make_unique<db::Connection>();
        c->open(schema::dsnName(ds));
    }
    return *c;
}

// ---------------------------------------------------------------------------------------------

QString PgServer::connectionText(const QString& database) const
{
    QString t = QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=%1;Port=%2;Database=%3")
                    .arg(host)
                    .arg(port)
                    .arg(database);
    if (!user.isEmpty())
        t += QStringLiteral(";Username=") + user;
    for (const auto& [key, value] : db::serverDriverSettings())
        t += QLatin1Char(';') + key + QLatin1Char('=') + value;
    return t;
}

namespace {

std::optional<PgServer> pgServerOf(const char* variable)
{
    const QString settings = QString::fromLocal8Bit(qgetenv(variable));
    if (settings.trimmed().isEmpty())
        return std::nullopt;
    PgServer s;
    for (const QString& part : settings.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
    }
    try {
        db::Connection probe;
        probe.open(s.connectionText(QStringLiteral("postgres")));
    } catch (const db::DbError& e) {
        fprintf(stderr, "PostgreSQL test server (%s) does not answer: %s\n", variable, qPrintable(e.description()));
        return std::nullopt;
    }
    return s;
}

}  // namespace

std::optional<PgServer> testPgServer()
{
    static const std::optional<PgServer> server = pgServerOf("MOVREL_TEST_PG");
    return server;
}

std::optional<PgServer> testPgSuperuser()
{
    static const std::optional<PgServer> server = pgServerOf("MOVREL_TEST_PG_SUPERUSER");
    return server;
}

PgScratchDatabase::PgScratchDatabase(const PgServer& server) : server_(server)
{
    static int seq = 0;
    name_ = QStringLiteral("movrel_test_%1_%2").arg(::getpid()).arg(++seq);
    db::Connection admin;
    admin.open(server_.connectionText(QStringLiteral("postgres")));
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
    admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name_));
    // The office's schema, which every session's path names, as the program makes it.
    db::Connection fresh;
    fresh.open(connectionText());
    db::createOfficeSchema(fresh);
}

PgScratchDatabase::~PgScratchDatabase()
{
    try {
        db::Connection admin;
        admin.open(server_.connectionText(QStringLiteral("postgres")));
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (const db::DbError&) {
    }
}

void PrintTo(Engine e, std::ostream* os)
{
    *os << (e == Engine::SQLite ? "embedded" : "PostgreSQL");
}

std::string engineName(const ::testing::TestParamInfo<Engine>& param)
{
    return param.param == Engine::SQLite ? "Embedded" : "PostgreSQL";
}

void FreshMainDatabaseTest::SetUp()
{
    IsolatedTest::SetUp();
    if (GetParam() == Engine::PostgreSQL) {
        const auto server = testPgServer();
        if (!server)
            GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
        pg_ = std::make_unique<PgScratchDatabase>(*server);
        conn_.open(pg_->connectionText());
    } else {
        conn_.open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(QStringLiteral("b.sqlite"))));
    }
    schema::createDatabase(conn_, schema::DataSource::MovrelB);
}

void FreshMainDatabaseTest::TearDown()
{
    conn_.close();
    pg_.reset();
    IsolatedTest::TearDown();
}

void EngineProgramFolderTest::SetUp()
{
    const auto server = GetParam() == Engine::PostgreSQL ? testPgServer() : std::nullopt;
    // The main database on the server gets its administrator below, once it is made there.
    withTestAdministrator_ = GetParam() != Engine::PostgreSQL;
    ProgramFolderTest::SetUp();
    if (HasFatalFailure() || GetParam() != Engine::PostgreSQL)
        return;
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    pg_ = std::make_unique<PgScratchDatabase>(*server);
    try {
        db::Connection conn;
        conn.open(pg_->connectionText());
        schema::createDatabase(conn, schema::DataSource::MovrelB);
        const store::Answer created = accounts::createFirstAdministrator(conn,
                                                                         {QString::fromLatin1(kTestUser),
                                                                          QStringLiteral("Test Administrator"),
                                                                          QString::fromLatin1(kTestPassword),
                                                                          QString::fromLatin1(kTestPassword),
                                                                          {}},
                                                                         kTestIterations);
        if (!created)
            FAIL() << "test administrator: " << created.refusal().message.toStdString();
    } catch (const db::DbError& e) {
        FAIL() << "main database on the server: " << e.description().toStdString();
    }
    db::DsnAttributes attributes{{QStringLiteral("Servername"), server->host},
                                 {QStringLiteral("Port"), QString::number(server->port)},
                                 {QStringLiteral("Database"), pg_->name()}};
    if (!server->user.isEmpty())
        attributes.push_back({QStringLiteral("Username"), server->user});
    for (const auto& setting : db::serverDriverSettings())
        attributes.push_back(setting);
    for (const char* dsn : {"MOVREL_B", schema::kReportDsn}) {
        db::removeDsn(QString::fromLatin1(dsn));
        QString error;
        if (!db::registerDsn(QString::fromLatin1(dsn), QStringLiteral("PostgreSQL Unicode"), attributes, &error))
            FAIL() << "register " << dsn << ": " << error.toStdString();
    }
}

QString EngineProgramFolderTest::mainDatabaseLocation() const
{
    if (GetParam() == Engine::SQLite)
        return setup::databaseFilePath(folder(), schema::dsnName(schema::DataSource::MovrelB));
    const QString dsn = schema::dsnName(schema::DataSource::MovrelB);
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(db::readDsnValue(dsn, QStringLiteral("Username")), db::readDsnValue(dsn, QStringLiteral("Servername")),
             db::readDsnValue(dsn, QStringLiteral("Port")), db::readDsnValue(dsn, QStringLiteral("Database")));
}

void EngineProgramFolderTest::TearDown()
{
    ProgramFolderTest::TearDown();
    pg_.reset();
}

void registerSqliteDsn(const QString& dsn, const QString& file, int timeoutMs)
{
    db::DsnAttributes attributes = db::fileDsnAttributes(file);
    for (auto& [key, value] : attributes)
        if (key == QLatin1String("Timeout"))
            value = QString::number(timeoutMs);
    QString error;
    if (!db::registerDsn(dsn, QStringLiteral("SQLite3"), attributes, &error))
        ADD_FAILURE() << "register " << dsn.toStdString() << ": " << error.toStdString();
}

}  // namespace testing_support
