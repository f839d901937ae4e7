// Deleting a taxpayer with every record, and changing a reference number wherever it is held,
// against databases seeded from the table map: every table that holds a taxpayer's number gets a
// row for the taxpayer at work and one for a bystander.

#include "EveryRight.h"
#include "TaxpayerDatabases.h"

#include "platform/files.h"
#include "taxpayer/register/taxpayer_records.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace taxpayer_test;
using schema::DataSource;
using taxpayer::TaxpayerTable;

namespace {

struct Taxpayer {
    QString part1, part2, part3;
    qint64 headerKey;
    QString refNo() const { return part1 + part2 + part3; }
};
const Taxpayer kA{QStringLiteral("7701"), QStringLiteral("0"), QStringLiteral("1"), 101};
const Taxpayer kB{QStringLiteral("8802"), QStringLiteral("0"), QStringLiteral("2"), 202};
const Taxpayer kNew{QStringLiteral("9909"), QStringLiteral("0"), QStringLiteral("9"), 0};

// A value of a column's type that no rule reads.
QVariant filler(const schema::Column& c, qint64 unique)
{
    const QString type = c.type.toUpper();
    if (type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT") || type == QLatin1String("BIGINT"))
        return unique;
    if (type == QLatin1String("DOUBLE PRECISION"))
        return 1.5;
    if (type == QLatin1String("DATE"))
        return QDate(2020, 1, 1);
    if (type == QLatin1String("TIMESTAMP"))
        return QDateTime(QDate(2020, 1, 1), QTime(9, 0));
    return QStringLiteral("x");
}

class Records : public TaxpayerDatabases {
protected:
    qint64 unique_ = 1000;

    db::Connection& of(DataSource ds) { return open(ds); }

    void insertFilled(DataSource ds, const QString& table, const db::Row& fixed)
    {
        const schema::Table* t = schema::registry().find(ds, table);
        ASSERT_TRUE(t) << table.toStdString();
        db::Row row;
        for (const schema::Column& c : t->columns) {
            auto given = std::find_if(fixed.begin(), fixed.end(),
                                      [&](const auto& p) { return p.first.compare(c.name, Qt::CaseInsensitive) == 0; });
            row.push_back({c.name, given != fixed.end() ? given->second : filler(c, ++unique_)});
        }
        of(ds).insertRow(table, row);
    }

    // The taxpayer's row in every table of the map, with a row in each detail table under its
    // header key.
    void seed(const Taxpayer& tp, const QString& prefix = QStringLiteral("OG"))
    {
        for (const TaxpayerTable& t : taxpayer::TaxpayerTables()) {
            db::Row fixed;
            if (t.refColumn.isEmpty())
                fixed = {{QStringLiteral("TP_REF_NO1"), tp.part1},     {QStringLiteral("TP_REF_NO2"), tp.part2},
                         {QStringLiteral("TP_REF_NO3"), tp.part3},     {QStringLiteral("TP_HW_REF_NO1"), QString()},
                         {QStringLiteral("TP_HW_REF_NO2"), QString()}, {QStringLiteral("TP_HW_REF_NO3"), QString()}};
            else
                fixed = {{t.refColumn, tp.refNo()}};
            if (t.table == QLatin1String("TAXP_PROFILE_HW_OTHERS")) {
                fixed.push_back({QStringLiteral("TP_HW_REF_NO1"), QStringLiteral("555")});
                fixed.push_back({QStringLiteral("TP_HW_REF_NO2"), QString()});
                fixed.push_back({QStringLiteral("TP_HW_REF_NO3"), QString()});
            }
            if (!t.prefixColumn.isEmpty())
                fixed.push_back({t.prefixColumn, prefix});
            if (!t.headerKey.isEmpty())
                fixed.push_back({t.headerKey, tp.headerKey});
            insertFilled(t.source, t.table, fixed);
            for (const taxpayer::DetailTable& d : t.details)
                insertFilled(t.source, d.table, {{d.keyColumn, tp.headerKey}});
        }
    }

    qint64 rowsOf(const TaxpayerTable& t, const QString& refNo)
    {
        if (t.refColumn.isEmpty())
            return count(of(t.source), t.table, taxpayer::JoinedRefSql() + QStringLiteral(" = ?"), {refNo});
        return count(of(t.source), t.table, t.refColumn + QStringLiteral(" = ?"), {refNo});
    }
    qint64 detailRowsOf(const TaxpayerTable& t, const taxpayer::DetailTable& d, qint64 key)
    {
        return count(of(t.source), d.table, d.keyColumn + QStringLiteral(" = ?"), {key});
    }

    // B names A as its spouse, in its own row and in a further spouse's row.
    void bNamesASpouse()
    {
        main().execute(QStringLiteral("UPDATE TAXP_PROFILE SET TP_HW_REF_NO_PREFIX = 'OG', TP_HW_REF_NO1 = ? WHERE "
                                      "TP_REF_NO1 = ?"),
                       {kA.refNo(), kB.part1});
        main().execute(QStringLiteral("UPDATE TAXP_PROFILE_HW_OTHERS SET TP_HW_REF_NO1 = ? WHERE TP_REF_NO = ?"),
                       {kA.refNo(), kB.refNo()});
    }

    QString readDefaultAccount() { return files::readLines(defaultAccountFile()).value(0); }

};

// Each kind of record declares in the catalogue which of its columns hold a taxpayer's number,
// its prefix and the year; the delete, the change of a number, the profile's copies and the check
// of a year in use read their tables from there. Every column of the databases that looks like a
// reference number has its role or is left alone for a stated reason, and every year of a
// taxpayer's rows has its role: a table added later with a taxpayer's number or year fails here
// until it is declared.
TEST(RecordKind, EveryReferenceNumberAndYearOfATaxpayersRowsHasItsRole)
{
    QSet<QString> leftAlone;
    for (const taxpayer::LeftAlone& l : taxpayer::ColumnsLeftAlone()) {
        const schema::Table* t = schema::registry().find(l.source, l.table);
        ASSERT_TRUE(t && t->column(l.column)) << l.table.toStdString() << "." << l.column.toStdString();
        EXPECT_EQ(t->column(l.column)->role, schema::Role::None)
            << l.table.toStdString() << "." << l.column.toStdString();
        leftAlone.insert(schema::dsnName(l.source) + QLatin1Char('.') + l.table.toUpper() + QLatin1Char('.') +
                         l.column.toUpper());
    }

    static const QRegularExpression refColumn(QStringLiteral("(REF_?NO\\d?|REFNUM|REFERENCENO|RF_REFERENCE)$"));
    QSet<QString> details;
    for (DataSource ds : schema::allDataSources())
        for (const schema::Table* t : schema::registry().tables(ds)) {
            const std::string where = schema::dsnName(ds).toStdString() + " " + t->name.toStdString();
            for (const schema::Column& c : t->columns) {
                const std::string column = where + "." + c.name.toStdString();
                if (refColumn.match(c.name.toUpper()).hasMatch() &&
                    // The spouse number's second and third parts are read only joined to the first.
                    !(c.name.startsWith(QLatin1String("TP_HW_REF_NO"), Qt::CaseInsensitive) &&
                      !c.name.endsWith(QLatin1Char('1')))) {
                    EXPECT_TRUE(c.role == schema::Role::RefNo || c.role == schema::Role::RefNoPart ||
                                leftAlone.contains(schema::dsnName(ds) + QLatin1Char('.') + t->name.toUpper() +
                                                   QLatin1Char('.') + c.name.toUpper()))
                        << column << ": no role and not left alone";
                }
                // A taxpayer's rows of the individual side carry their year under the year role.
                if (t->taxpayerRows != schema::TaxpayerRows::None && ds != DataSource::MovrelP &&
                    c.name.endsWith(QLatin1String("_YA"), Qt::CaseInsensitive)) {
                    EXPECT_FALSE(t->columnOf(schema::Role::Year).isEmpty()) << column << ": a year without its role";
                }
            }
            // A detail table belongs to one header, which holds a taxpayer's rows.
            for (const schema::Table::Detail& d : t->details) {
                EXPECT_NE(t->taxpayerRows, schema::TaxpayerRows::None) << where;
                EXPECT_FALSE(details.contains(schema::dsnName(ds) + d.table)) << d.table.toStdString() << " twice";
                details.insert(schema::dsnName(ds) + d.table);
            }
        }
}

// A record's delete and its version go over the detail tables declared beside its table: a
// table added later that keeps a record's key under the record's own key column, and is not
// declared, would be a delete that leaves its rows behind for a later record with the same key.
TEST(RecordKind, EveryTableUnderARecordsKeyIsADeclaredDetailOfIt)
{
    // Tables that carry a record's key column and are no detail of the record, and why.
    static const QHash<QString, const char*> notDetails = {
        {QStringLiteral("CA_ADDITION_EXCEL"),
         "additions exchanged with a workbook: the taxpayer's own rows, keyed by the workbook"}};
    for (DataSource ds : schema::allDataSources())
        for (const schema::Table* header : schema::registry().tables(ds)) {
            if (header->taxpayerRows == schema::TaxpayerRows::None || header->key.size() != 1)
                continue;
            const QString& key = header->key.front();
            QSet<QString> declared;
            for (const schema::Table::Detail& d : header->details)
                declared.insert(d.table.toUpper());
            for (const schema::Table* t : schema::registry().tables(ds))
                // A session's working rows (SESSION_ID) go with the session, not with the record.
                if (t != header && t->key.isEmpty() && t->column(key) && !t->column(QStringLiteral("SESSION_ID")) &&
                    !notDetails.contains(t->name.toUpper())) {
                    EXPECT_TRUE(declared.contains(t->name.toUpper()))
                        << schema::dsnName(ds).toStdString() << " " << t->name.toStdString() << "." << key.toStdString()
                        << ": not a declared detail of " << header->name.toStdString();
                }
        }
}

TEST_P(Records, DeleteRemovesEveryRowOfTheTaxpayerAndNoOtherRow)
{
    seed(kA);
    seed(kB);
    bNamesASpouse();
    files::writeLines(defaultAccountFile(), {kA.refNo() + QStringLiteral(",2020")});
    auto s = stores();

    EXPECT_TRUE(taxpayer::TaxpayerHasRecords(s, kA.refNo()));
    taxpayer::LeftUndone undone;
    ASSERT_TRUE(taxpayer::DeleteTaxpayer(s, kA.refNo(), allowAll, undone).isStored());
    EXPECT_TRUE(undone.notReached.isEmpty());

    for (const TaxpayerTable& t : taxpayer::TaxpayerTables()) {
        SCOPED_TRACE((schema::dsnName(t.source) + QLatin1Char(' ') + t.table).toStdString());
        EXPECT_EQ(rowsOf(t, kA.refNo()), t.deletedWithTaxpayer ? 0 : 1);
        EXPECT_EQ(rowsOf(t, kB.refNo()), 1);
        for (const taxpayer::DetailTable& d : t.details) {
            SCOPED_TRACE(d.table.toStdString());
            EXPECT_EQ(detailRowsOf(t, d, kA.headerKey), t.deletedWithTaxpayer ? 0 : 1);
            EXPECT_EQ(detailRowsOf(t, d, kB.headerKey), 1);
        }
    }
    // The bystander's spouse is still who it was; the default account names nobody.
    EXPECT_EQ(count(main(), QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_HW_REF_NO1 = ?"), {kA.refNo()}), 1);
    EXPECT_EQ(readDefaultAccount(), QString());
}

// The default-account file follows a change that the databases have committed; when it cannot
// be written, the change stands and the outcome says why the file did not follow.
TEST_P(Records, ADefaultAccountFileThatCannotBeWrittenIsReportedWithTheChangeDone)
{
    seed(kA);
    seed(kB);
    // A name at the longest a folder takes: it can be read, but a file can be written only
    // through a working copy whose longer name the folder refuses.
    const QString unwritable = path(QString(255, QLatin1Char('d')));
    auto s = stores();
    s.defaultAccountFile = unwritable;
    auto naming = [&](const Taxpayer& tp) {
        QFile f(unwritable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((tp.refNo() + QStringLiteral(",2020\r\n")).toLatin1());
    };

    naming(kA);
    taxpayer::LeftUndone undone;
    store::Answer deleted;
    ASSERT_NO_THROW(deleted = taxpayer::DeleteTaxpayer(s, kA.refNo(), allowAll, undone));
    EXPECT_TRUE(deleted.isStored());
    EXPECT_TRUE(undone.defaultAccountFailure.contains(unwritable)) << undone.defaultAccountFailure.toStdString();
    EXPECT_EQ(count(main(), QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO1 = ?"), {kA.part1}), 0);

    naming(kB);
    taxpayer::StoresOutcome outcome;
    taxpayer::NewReference e;
    e.prefix = e.confirmPrefix = QStringLiteral("OG");
    e.part1 = e.confirm1 = kNew.part1;
    e.part2 = e.confirm2 = kNew.part2;
    e.part3 = e.confirm3 = kNew.part3;
    ASSERT_NO_THROW(outcome = taxpayer::ChangeReferenceNumber(s, kB.refNo(), e, false, allowAll));
    EXPECT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.defaultAccountFailure.isEmpty());
    EXPECT_EQ(count(main(), QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO1 = ?"), {kNew.part1}), 1);
}

TEST_P(Records, TheStrongerWarningCountsRecordsNotTheProfile)
{
    auto s = stores();
    insertFilled(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"),
                 {{QStringLiteral("TP_REF_NO1"), kA.part1},
                  {QStringLiteral("TP_REF_NO2"), kA.part2},
                  {QStringLiteral("TP_REF_NO3"), kA.part3}});
    insertFilled(DataSource::MovrelB, QStringLiteral("BUSINESS_SOURCE"), {{QStringLiteral("BC_KEY"), kA.refNo()}});
    insertFilled(DataSource::Quendaris, QStringLiteral("SECURITY_ACCESS_B"),
                 {{QStringLiteral("REFERENCENO"), kA.refNo()}});
    EXPECT_FALSE(taxpayer::TaxpayerHasRecords(s, kA.refNo()));

    // An asset in the capital-allowance database is a record too.
    insertFilled(DataSource::MovrelCaB, QStringLiteral("CA"), {{QStringLiteral("CA_REF_NO"), kA.refNo()}});
    EXPECT_TRUE(taxpayer::TaxpayerHasRecords(s, kA.refNo()));
}

TEST_P(Records, DeleteWithoutTheRightChangesNothing)
{
    seed(kA);
    files::writeLines(defaultAccountFile(), {kA.refNo() + QStringLiteral(",2020")});
    auto s = stores();
    QString askedFor;
    taxpayer::LeftUndone undone;
    const store::Answer refused = taxpayer::DeleteTaxpayer(
        s, kA.refNo(),
        [&](const QString&, const QString& ref, const QString& f) {
            askedFor = f + QLatin1Char(' ') + ref;
            return taxpayer::Permission(false, QStringLiteral("Locked in 2020."));
        },
        undone);
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(refused.refusal().message,
              QStringLiteral("You have no right to access to this module !\r\rLocked in 2020."));
    EXPECT_EQ(askedFor, QStringLiteral("Delete ") + kA.refNo());
    for (const TaxpayerTable& t : taxpayer::TaxpayerTables())
        EXPECT_EQ(rowsOf(t, kA.refNo()), 1) << t.table.toStdString();
    EXPECT_EQ(readDefaultAccount(), kA.refNo() + QStringLiteral(",2020"));
}

// A database that is not connected keeps his rows; the delete is done in the others and tells
// which it did not reach.
TEST_P(Records, ADeleteTellsTheDatabaseItDidNotReach)
{
    seed(kA);
    auto s = stores();
    s.capitalAllowance = nullptr;
    taxpayer::LeftUndone undone;
    ASSERT_TRUE(taxpayer::DeleteTaxpayer(s, kA.refNo(), allowAll, undone).isStored());
    EXPECT_EQ(undone.notReached, QStringList{QStringLiteral("MOVREL_CA_B")});
    for (const TaxpayerTable& t : taxpayer::TaxpayerTables()) {
        if (t.deletedWithTaxpayer) {
            EXPECT_EQ(rowsOf(t, kA.refNo()), t.source == DataSource::MovrelCaB ? 1 : 0) << t.table.toStdString();
        }
    }
}

TEST_P(Records, ChangeMovesTheNumberEverywhereAndOnlyTheTaxpayersRows)
{
    seed(kA);
    seed(kB);
    bNamesASpouse();
    // A company among the partners that happens to carry the same digits is another body.
    insertFilled(DataSource::MovrelP, QStringLiteral("TAXP_PARTNERS"),
                 {{QStringLiteral("PN_REF_NO"), kA.refNo()}, {QStringLiteral("PN_PREFIX"), QStringLiteral("C")}});
    files::writeLines(defaultAccountFile(), {kA.refNo() + QStringLiteral(",2020")});
    auto s = stores();

    taxpayer::NewReference e{QStringLiteral("sg"), kNew.part1, kNew.part2, kNew.part3,
                             QStringLiteral("SG"), kNew.part1, kNew.part2, kNew.part3};
    const auto outcome = taxpayer::ChangeReferenceNumber(s, kA.refNo(), e, false, allowAll);
    ASSERT_TRUE(outcome.done);

    for (const TaxpayerTable& t : taxpayer::TaxpayerTables()) {
        SCOPED_TRACE((schema::dsnName(t.source) + QLatin1Char(' ') + t.table).toStdString());
        const qint64 companies = t.table == QLatin1String("TAXP_PARTNERS") ? 1 : 0;
        EXPECT_EQ(rowsOf(t, kA.refNo()), companies);
        EXPECT_EQ(rowsOf(t, kNew.refNo()), 1);
        EXPECT_EQ(rowsOf(t, kB.refNo()), 1);
        if (!t.prefixColumn.isEmpty() && !t.refColumn.isEmpty()) {
            EXPECT_EQ(count(of(t.source), t.table,
                            t.refColumn + QStringLiteral(" = ? AND ") + t.prefixColumn + QStringLiteral(" = 'SG'"),
                            {kNew.refNo()}),
                      1);
        }
    }
    db::Recordset p = main().query(
        QStringLiteral(
            "SELECT TP_REF_NO_PREFIX, TP_REF_NO1, TP_REF_NO2, TP_REF_NO3, TP_5 FROM TAXP_PROFILE WHERE TP_REF_NO1 = ?"),
        {kNew.part1});
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.text(0) + p.text(1) + p.text(2) + p.text(3) + QLatin1Char('/') + p.text(4),
              QStringLiteral("SG") + kNew.refNo() + QLatin1Char('/') + kNew.refNo());
    // The bystander's spouse references follow, in both places.
    EXPECT_EQ(count(main(), QStringLiteral("TAXP_PROFILE"),
                    QStringLiteral("TP_HW_REF_NO1 = ? AND TP_HW_REF_NO_PREFIX = 'SG'"), {kNew.refNo()}),
              1);
    EXPECT_EQ(
        count(main(), QStringLiteral("TAXP_PROFILE_HW_OTHERS"), QStringLiteral("TP_HW_REF_NO1 = ?"), {kNew.refNo()}),
        1);
    EXPECT_EQ(readDefaultAccount(), kNew.refNo() + QStringLiteral(",2020"));
}

TEST_P(Records, PrefixOnlyChangeKeepsEveryNumber)
{
    seed(kA);
    auto s = stores();
    taxpayer::NewReference e{QStringLiteral("SG"), kB.part1, kB.part2, kB.part3,
                             QStringLiteral("SG"), kB.part1, kB.part2, kB.part3};
    ASSERT_TRUE(taxpayer::ChangeReferenceNumber(s, kA.refNo(), e, true, allowAll).done);
    for (const TaxpayerTable& t : taxpayer::TaxpayerTables()) {
        EXPECT_EQ(rowsOf(t, kA.refNo()), 1) << t.table.toStdString();
        if (!t.prefixColumn.isEmpty() && !t.refColumn.isEmpty()) {
            EXPECT_EQ(count(of(t.source), t.table, t.prefixColumn + QStringLiteral(" = 'SG'"), {}), 1)
                << t.table.toStdString();
        }
    }
}

// A statement that fails halfway (here: a table gone from under it) leaves every database as it
// was, for the delete as for the change, wherever the failure comes.
TEST_P(Records, AFailureHalfwayChangesNothingInAnyDatabase)
{
    struct Case {
        DataSource ds;
        const char* table;
        bool deleteReachesIt;  // the delete leaves the partnership's rows alone
    };
    for (const Case& fail :
         {Case{DataSource::MovrelB, "INCOME_PARTNERSHIP", true}, Case{DataSource::MovrelCaB, "HP", true},
          Case{DataSource::Quendaris, "SECURITY_ACCESS_B", true}, Case{DataSource::MovrelP, "CP30", false}}) {
        for (bool change : {false, true}) {
            if (!change && !fail.deleteReachesIt)
                continue;
            SCOPED_TRACE(std::string(fail.table) + (change ? " change" : " delete"));
            TearDown();
            SetUp();
            seed(kA);
            seed(kB);
            const QStringList before = snapshot(main(), QStringLiteral("TAXP_PROFILE"), QStringLiteral("1 = 1"), {});
            of(fail.ds).execute(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(fail.table)));
            auto s = stores();
            taxpayer::NewReference e{QStringLiteral("SG"), kNew.part1, kNew.part2, kNew.part3,
                                     QStringLiteral("SG"), kNew.part1, kNew.part2, kNew.part3};
            taxpayer::LeftUndone undone;
            if (change)
                EXPECT_THROW(taxpayer::ChangeReferenceNumber(s, kA.refNo(), e, false, allowAll), db::DbError);
            else
                EXPECT_THROW(taxpayer::DeleteTaxpayer(s, kA.refNo(), allowAll, undone), db::DbError);
            for (const TaxpayerTable& t : taxpayer::TaxpayerTables()) {
                if (t.source == fail.ds && t.table == QLatin1String(fail.table))
                    continue;
                EXPECT_EQ(rowsOf(t, kA.refNo()), 1)
                    << schema::dsnName(t.source).toStdString() << " " << t.table.toStdString();
            }
            EXPECT_EQ(snapshot(main(), QStringLiteral("TAXP_PROFILE"), QStringLiteral("1 = 1"), {}), before);
        }
    }
}

// The change window's checks before anything is written.
TEST_P(Records, PlanningAChange)
{
    insertFilled(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"),
                 {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("OG")},
                  {QStringLiteral("TP_REF_NO1"), QStringLiteral("1234")},
                  {QStringLiteral("TP_REF_NO2"), QStringLiteral("56")},
                  {QStringLiteral("TP_REF_NO3"), QStringLiteral("7")}});
    using K = taxpayer::ReferenceChangePlan;
    struct Case {
        const char* old;
        const char* prefix;
        const char *p1, *p2, *p3;
        const char* confirmPrefix;
        const char *c1, *c2, *c3;
        K::Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {"", "OG", "1", "2", "3", "OG", "1", "2", "3", K::Stop, ""},
        {"555", "XX", "1", "2", "3", "XX", "1", "2", "3", K::Refused, "OG/SG expected !"},
        {"555", "OG", "1", " ", "3", "OG", "1", "2", "3", K::Refused, "New Reference No. expected !"},
        {"555", "OG", "1", "2", "3", "", "1", "2", "3", K::Refused, "Please confirm new Reference No. "},
        {"555", "OG", "1", "2", "3", "OG", "1", "2", "4", K::Refused, "Reference No. does not match !"},
        {"555", "og", "9", "9", "9", "OG", "9", "9", "9", K::Rewrite, ""},
        // The same digits split differently are the same number.
        {"555", "OG", "123", "45", "67", "OG", "123", "45", "67", K::Refused, "New Reference No is existed ! "},
        {"555", "SG", "123", "45", "67", "SG", "123", "45", "67", K::AskPrefixOnly, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + c.p1 + c.p2 + c.p3);
        const auto plan = taxpayer::PlanReferenceChange(
            main(), QString::fromLatin1(c.old),
            {QString::fromLatin1(c.prefix), QString::fromLatin1(c.p1), QString::fromLatin1(c.p2),
             QString::fromLatin1(c.p3), QString::fromLatin1(c.confirmPrefix), QString::fromLatin1(c.c1),
             QString::fromLatin1(c.c2), QString::fromLatin1(c.c3)});
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.refusal.message, QString::fromLatin1(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Records, MOVREL_ENGINES);

}  // namespace
