#include "TaxpayerDatabases.h"

namespace taxpayer_test {

using testing_support::PgScratchDatabase;

void TaxpayerDatabases::SetUp()
{
    IsolatedTest::SetUp();
    if (GetParam() == Engine::PostgreSQL && !testing_support::testPgServer())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    main();
}

void TaxpayerDatabases::TearDown()
{
    conn_.clear();  // before the scratch databases go
    pg_.clear();
    IsolatedTest::TearDown();
}

db::Connection& TaxpayerDatabases::open(schema::DataSource ds)
{
    auto& c = conn_[ds];
    if (c)
        return *c;
    c = std::make_unique<db::Connection>();
    if (GetParam() == Engine::PostgreSQL) {
        pg_[ds] = std::make_unique<PgScratchDatabase>(*testing_support::testPgServer());
        c->open(pg_[ds]->connectionText());
    } else {
        c->open(QStringLiteral("DRIVER={SQLite3};Database=%1;Timeout=5000").arg(path(schema::fileName(ds))));
    }
    schema::createDatabase(*c, ds);
    return *c;
}

QString TaxpayerDatabases::connectionText(schema::DataSource ds)
{
    open(ds);
    if (GetParam() == Engine::PostgreSQL)
        return pg_[ds]->connectionText();
    return QStringLiteral("DRIVER={SQLite3};Database=%1;Timeout=5000").arg(path(schema::fileName(ds)));
}

taxpayer::TaxpayerStores TaxpayerDatabases::stores()
{
    taxpayer::TaxpayerStores s;
    s.main = &main();
    s.capitalAllowance = &open(schema::DataSource::MovrelCaB);
    s.suite = &open(schema::DataSource::Quendaris);
    s.partnership = &open(schema::DataSource::MovrelP);
    s.defaultAccountFile = defaultAccountFile();
    return s;
}

qint64 TaxpayerDatabases::count(db::Connection& c, const QString& table, const QString& where, const db::Params& params)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toLongLong();
}

QString comparable(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        case QMetaType::QDateTime:
            return v.toDateTime().toString(Qt::ISODate);
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QString::number(v.toLongLong());
        case QMetaType::Double:
            return QString::number(v.toDouble());
        default:
            return v.toString();
    }
}

QStringList snapshot(db::Connection& c, const QString& table, const QString& where, const db::Params& params)
{
    db::Recordset rs = c.query(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where), params);
    QStringList rows;
    while (rs.next()) {
        QStringList cells;
        for (int i = 0; i < rs.columnCount(); ++i)
            cells << rs.columnNames()[i].toUpper() + QLatin1Char('=') + comparable(rs.value(i));
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

}  // namespace taxpayer_test
