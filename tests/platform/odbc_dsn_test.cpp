#include "TestEnvironment.h"

#include "platform/odbc_dsn.h"

#include <QFile>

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
    void callAdd(const QString& file) { db::RegisterAccessDsn(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("SQLite3"), file, 1); }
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

    db::RegisterAccessDsn(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("SQLite3"), b, 3);
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B_TEMP")));
    // Removing what is not registered does nothing and says nothing.
    db::RegisterAccessDsn(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("SQLite3"), b, 3);
    // Any other request never acts.
    db::RegisterAccessDsn(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("SQLite3"), b, 2);
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B_TEMP")));
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(RegisterDsnTest, LetterCaseOfThePathCounts)
{
    const QString lower = makeFile(QStringLiteral("case.sqlite"));
    const QString upper = makeFile(QStringLiteral("CASE.sqlite"));
    callAdd(lower);
    callAdd(upper);
    EXPECT_EQ(registered(), upper);
}

TEST_F(RegisterDsnTest, MissingFileIsReportedAndNothingChanges)
{
    callAdd(path(QStringLiteral("missing.sqlite")));
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B_TEMP")));

    const QString a = makeFile(QStringLiteral("a.sqlite"));
    callAdd(a);
    QFile::remove(a);
    db::RegisterAccessDsn(QStringLiteral("MOVREL_B_TEMP"), QStringLiteral("SQLite3"), a, 3);
    EXPECT_EQ(registered(), a);  // removal needs the file, as the installer's did

    ASSERT_EQ(boxes->shown.size(), 2u);
    for (const auto& box : boxes->shown) {
        EXPECT_EQ(box.text, QStringLiteral("Database file doesn't exist !"));
        EXPECT_EQ(box.icon, msgbox::Icon::Critical);
        EXPECT_EQ(box.title, msgbox::appTitle());
    }
}

}  // namespace
