#include "TaxpayerUiTest.h"

#include "app/frmMainMenu.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>

namespace taxpayer_ui {

void TaxpayerUiTest::SetUp()
{
    ProgramFolderTest::SetUp();
    if (HasFatalFailure())
        return;
    ResetMainModule();
    menu::clearRegistrations();
    registerTaxpayerWindows();
    gUserId = QStringLiteral("ADMIN");
    gConnMain.open(QStringLiteral("MOVREL_B"));
    gConnCA.open(QStringLiteral("MOVREL_CA_B"));
    gSecurity.DBF.open(QStringLiteral("QUENDARIS"));
    gProfileIsNew = false;
    mainWindow = forms::form<frmMainMenu>();
    boxes->onUnexpected = [](const QString& text) { ADD_FAILURE() << "unexpected box: " << text.toStdString(); };
}

void TaxpayerUiTest::TearDown()
{
    for (QWidget* w : forms::loadedForms()) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
    processEvents();
    if (pg_) {
        gConnMain.close();
        gSecurity.DBF.close();
        main_ = nullptr;
        pg_.reset();
        pgRights_.reset();
    }
    ResetMainModule();
    menu::clearRegistrations();
    ProgramFolderTest::TearDown();
}

bool TaxpayerUiTest::mainOnPostgres(int throughPort, bool rightsToo)
{
    const auto server = testing_support::testPgServer();
    if (!server)
        return false;
    testing_support::PgServer through = *server;
    if (throughPort > 0) {
        through.host = QStringLiteral("127.0.0.1");
        through.port = throughPort;
    }
    pg_ = std::make_unique<testing_support::PgScratchDatabase>(*server);
    gConnMain.close();
    gConnMain.open(through.connectionText(pg_->name()));
    schema::createDatabase(gConnMain, schema::DataSource::MovrelB);
    main_ = &gConnMain;
    if (rightsToo) {
        pgRights_ = std::make_unique<testing_support::PgScratchDatabase>(*server);
        gSecurity.DBF.close();
        gSecurity.DBF.open(through.connectionText(pgRights_->name()));
        schema::createDatabase(gSecurity.DBF, schema::DataSource::Quendaris);
    }
    return true;
}

void TaxpayerUiBothEnginesTest::SetUp()
{
    TaxpayerUiTest::SetUp();
    if (!HasFatalFailure() && GetParam() == testing_support::Engine::PostgreSQL && !mainOnPostgres())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
}

void TaxpayerUiTest::openedAs(int moduleNo)
{
    mainWindow->ModuleNo = moduleNo;
}

void TaxpayerUiTest::deny(const Denial& d)
{
    db::Row row{{QStringLiteral("USERID"), QStringLiteral("ADMIN")}, {QStringLiteral("MODE"), d.mode}};
    if (d.module.isValid())
        row.push_back({QStringLiteral("MODULE"), d.module});
    row.push_back({QStringLiteral("YEAROFASSESSMENT"), d.year});
    row.push_back({QStringLiteral("REFERENCENO"), d.ref});
    for (const auto& [n, mark] : d.marks)
        row.push_back({QStringLiteral("FUNCTION%1").arg(n), mark});
    suiteDb().insertRow(QStringLiteral("SECURITY_ACCESS_B"), row);
}

void TaxpayerUiTest::addTaxpayer(const QString& ref1, const QString& ref2, const QString& ref3, const QString& name,
                                 const QString& prefix)
{
    mainDb().insertRow(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO_PREFIX"), prefix},
                                                        {QStringLiteral("TP_REF_NO1"), ref1},
                                                        {QStringLiteral("TP_REF_NO2"), ref2},
                                                        {QStringLiteral("TP_REF_NO3"), ref3},
                                                        {QStringLiteral("TP_NAME"), name},
                                                        {QStringLiteral("TP_GENDER"), QStringLiteral("1")},
                                                        {QStringLiteral("TP_STATUS"), QStringLiteral("1")},
                                                        {QStringLiteral("TP_NONRESIDENT"), QStringLiteral("No")}});
}

qint64 TaxpayerUiTest::count(const QString& table, const QString& where, const db::Params& params)
{
    return mainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toLongLong();
}

QVariant TaxpayerUiTest::stored(const QString& table, const QString& column, const QString& where,
                                const db::Params& params)
{
    db::Recordset rs = mainDb().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, where), params);
    return rs.next() ? rs.value(0) : QVariant();
}

void TaxpayerUiTest::processEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

bool sawTextContaining(const msgbox::ScriptedProvider& boxes, const QString& part)
{
    for (const auto& s : boxes.shown)
        if (s.text.contains(part))
            return true;
    return false;
}

void type(QWidget* window, const QString& name, const QString& text)
{
    QWidget* w = window->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << "no control " << name.toStdString();
    if (auto* box = qobject_cast<QLineEdit*>(w))
        box->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(text);
    else
        FAIL() << name.toStdString() << " takes no text";
}

QString textOf(QWidget* window, const QString& name)
{
    QWidget* w = window->findChild<QWidget*>(name);
    if (auto* box = qobject_cast<QLineEdit*>(w))
        return box->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    ADD_FAILURE() << "no text control " << name.toStdString();
    return {};
}

std::vector<QStringList> rowsOf(const QTreeWidget* list)
{
    std::vector<QStringList> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList row;
        for (int j = 0; j < list->columnCount(); ++j)
            row << list->topLevelItem(i)->text(j);
        out.push_back(row);
    }
    return out;
}

void tick(QTreeWidget* years, const QStringList& which)
{
    for (int i = 0; i < years->topLevelItemCount(); ++i)
        if (which.contains(years->topLevelItem(i)->text(0)))
            years->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

}  // namespace taxpayer_ui
