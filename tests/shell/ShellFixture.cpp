#include "ShellFixture.h"

#include "platform/db/odbc_dsn.h"

#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MenuWindows.h"
#include "session/Security.h"
#include "shell/menu_rows.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

namespace shelltest {

void ensureTable(db::Connection& conn, const QString& createSql)
{
    QString sql = createSql;
    sql.replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE TABLE IF NOT EXISTS "));
    conn.execute(sql);
}

void ensureReadTables(db::Connection& c)
{
    ensureTable(
        c,
        QStringLiteral(
            "CREATE TABLE TAXP_PROFILE (TP_REF_NO_PREFIX VARCHAR(2), TP_REF_NO1 VARCHAR(10), TP_REF_NO2 VARCHAR(10), "
            "TP_REF_NO3 VARCHAR(10), TP_FILE_NO VARCHAR(30), TP_NAME VARCHAR(255), TP_NONRESIDENT VARCHAR(3), "
            "TP_IC_NEW_1 VARCHAR(10), TP_IC_NEW_2 VARCHAR(10), TP_IC_NEW_3 VARCHAR(10), TP_IC_OLD VARCHAR(20), "
            "TP_POLICE_NO VARCHAR(20), TP_ARMY_NO VARCHAR(20), TP_PASSPORT_NO VARCHAR(20), TP_RESIDENCE VARCHAR(1), "
            "TP_COUNTRY VARCHAR(50), TP_GENDER VARCHAR(1), TP_STATUS VARCHAR(1), TP_DATE_MARRIAGE DATE, "
            "TP_DATE_DIVORCE DATE, TP_TYPE_ASSESSMENT VARCHAR(1), TP_ASSESSMENTON VARCHAR(1), TP_KUP VARCHAR(1), "
            "TP_MOBILE1 VARCHAR(10), TP_MOBILE2 VARCHAR(10), TP_TEL1 VARCHAR(10), TP_TEL2 VARCHAR(10), "
            "TP_FAX1 VARCHAR(10), TP_FAX2 VARCHAR(10), TP_EMAIL VARCHAR(100), TP_EMPLOYERNAME VARCHAR(100), "
            "TP_STAFF_NO VARCHAR(20), TP_EMPLOYER_NO1 VARCHAR(5), TP_EMPLOYER_NO2 VARCHAR(10), "
            "TP_EMPLOYER_NO3 VARCHAR(10), TP_EMPLOYER_TEL1 VARCHAR(10), TP_EMPLOYER_TEL2 VARCHAR(10))"));
    ensureTable(c, QStringLiteral("CREATE TABLE STATES (CT_CODE VARCHAR(25), ST_DESC VARCHAR(255))"));
    ensureTable(c, QStringLiteral("CREATE TABLE COUNTRY (CT_CODE VARCHAR(25), CT_DESC VARCHAR(255))"));
    ensureTable(
        c, QStringLiteral("CREATE TABLE BUSINESS_SOURCE (BC_KEY VARCHAR(30), BC_YA VARCHAR(4), BC_SOURCEKEY INTEGER, "
                          "BC_COMPANY VARCHAR(10), BC_SOURCENO INTEGER, BC_CODE VARCHAR(25), BC_TYPE VARCHAR(255), "
                          "BC_BUS_REG_NO VARCHAR(50), BC_BUS_ENTITY VARCHAR(255))"));
    ensureTable(
        c, QStringLiteral(
               "CREATE TABLE TAXP_EMPLOYMENT (EM_KEY VARCHAR(30), EM_YA VARCHAR(4), EM_SOURCEKEY INTEGER, "
               "EM_SOURCENO INTEGER, EM_EMP_NAME VARCHAR(255), EM_STAFFNO VARCHAR(30), EM_EMP_NO1 VARCHAR(5), "
               "EM_EMP_NO2 VARCHAR(10), EM_EMP_NO3 VARCHAR(10), EM_EMP_TEL1 VARCHAR(10), EM_EMP_TEL2 VARCHAR(10))"));
    ensureTable(c, QStringLiteral("CREATE TABLE PROFIT_LOSS_ACCOUNT (PL_REF_NO VARCHAR(30), PL_YA VARCHAR(4))"));
}

void ensurePartnershipTables(db::Connection& p)
{
    ensureTable(p, QStringLiteral(
                       "CREATE TABLE TAXP_PROFILE (PT_KEY INTEGER NOT NULL, PT_REF_PREFIX VARCHAR(2), "
                       "PT_REF_NO VARCHAR(30), PT_FILE_NO VARCHAR(30), PT_NAME VARCHAR(255), PRIMARY KEY (PT_KEY))"));
    ensureTable(p, QStringLiteral("CREATE TABLE YEAR_ASSESSMENT (YA VARCHAR(25))"));
}

void ShellTest::SetUp()
{
    ProgramFolderTest::SetUp();
    if (HasFatalFailure())
        return;
    ResetMainModule();
    menu::clearRegistrations();
    setEndProgramHook([this](int) { ++endings; });
    ensureReadTables(mainDb());
    // The cases seed the menu, states and agents they need. The database counts as one whose menu
    // is complete already, so the start-up adds no shipped items to the menu a case seeds.
    for (const char* t : {"TREEVIEW", "MODULE", "STATES", "TAXA_PROFILE"})
        mainDb().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    mainDb().insertRow(QStringLiteral("RNQTAX_VERSIONS"), {{QStringLiteral("VERSION"), menu_rows::completedMark()}});
}

void ShellTest::TearDown()
{
    for (QWidget* w : forms::loadedForms()) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
    processEvents();
    ResetMainModule();
    menu::clearRegistrations();
    setEndProgramHook(nullptr);
    ProgramFolderTest::TearDown();
}

void ShellTest::openShared()
{
    gUserId = QStringLiteral("ADMIN");
    gConnMain.open(QStringLiteral("MOVREL_B"));
    gSecurity.DBF.open(QStringLiteral("QUENDARIS"));
}

void insertDenial(db::Connection& suite, const Denial& d)
{
    db::Row row{{QStringLiteral("USERID"), d.user}, {QStringLiteral("MODE"), d.mode}};
    if (d.module.isValid())
        row.push_back({QStringLiteral("MODULE"), d.module});
    row.push_back({QStringLiteral("YEAROFASSESSMENT"), d.year});
    row.push_back({QStringLiteral("REFERENCENO"), d.ref});
    for (const auto& [n, mark] : d.marks)
        row.push_back({QStringLiteral("FUNCTION%1").arg(n), mark});
    suite.insertRow(QStringLiteral("SECURITY_ACCESS_B"), row);
}

void ShellTest::deny(const Denial& d)
{
    insertDenial(suiteDb(), d);
}

void ShellTest::addTaxpayer(const QString& ref1, const QString& ref2, const QString& ref3, const QString& name,
                            const QString& nonResident, const QString& prefix)
{
    mainDb().insertRow(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO_PREFIX"), prefix},
                                                        {QStringLiteral("TP_REF_NO1"), ref1},
                                                        {QStringLiteral("TP_REF_NO2"), ref2},
                                                        {QStringLiteral("TP_REF_NO3"), ref3},
                                                        {QStringLiteral("TP_NAME"), name},
                                                        {QStringLiteral("TP_NONRESIDENT"), nonResident}});
}

void ShellTest::setDefaultAgent(const QString& name)
{
    mainDb().insertRow(QStringLiteral("TAXA_PROFILE"), {{QStringLiteral("TA_CO_NAME"), name},
                                                        {QStringLiteral("TA_KEY"), 1},
                                                        {QStringLiteral("TA_DEFAULT"), QStringLiteral("1")}});
}

void ShellTest::removeDatabaseOf(const QString& dsn)
{
    const QString file = db::readDsnValue(dsn, QStringLiteral("Database"));
    ASSERT_FALSE(file.isEmpty()) << dsn.toStdString();
    ASSERT_TRUE(QFile::remove(file)) << file.toStdString();
}

void ShellTest::writeIni(const QString& name, const QByteArray& content)
{
    QFile f(folder() + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray ShellTest::readIni(const QString& name) const
{
    QFile f(folder() + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void ShellTest::processEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

}  // namespace shelltest

#include "shell/forms/ChangeTracking.h"

namespace shelltest {

TrackedProbe::TrackedProbe()
{
    setObjectName(QStringLiteral("TrackedProbe"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    QObject::connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (refuseSave)
            return;
        ++saves;
        gSaveOK = true;
        SnapshotFormValues(this);
    });
    SnapshotFormValues(this);
}

void TrackedProbe::closeEvent(QCloseEvent* event)
{
    if (ConfirmSaveChanges(this))
        event->ignore();
    else
        event->accept();
}

void addNode(db::Connection& main, const QVariant& parent, const QString& child, const QString& caption, int image,
             int no)
{
    main.insertRow(QStringLiteral("TREEVIEW"), {{QStringLiteral("PARENT"), parent.isValid() ? parent : db::Null()},
                                                {QStringLiteral("CHILD"), child},
                                                {QStringLiteral("CAPTION"), caption},
                                                {QStringLiteral("IMAGE"), image},
                                                {QStringLiteral("NO"), no}});
}

void addItem(db::Connection& main, const QString& child, const QString& name, const QVariant& image, int no)
{
    main.insertRow(QStringLiteral("MODULE"), {{QStringLiteral("CHILD"), child},
                                              {QStringLiteral("MODULENAME"), name},
                                              {QStringLiteral("IMAGE"), image.toString()},
                                              {QStringLiteral("NO"), no}});
}

}  // namespace shelltest
