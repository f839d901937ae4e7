/*
 * Checks the rights checker's answers against a table of denial rows, then its start-up and its
 * error handling. Each case inserts its rows, asks a Security object and compares the answer three
 * times, once directly and twice while an AnswersKept object is alive. The table runs against the
 * shared suite database through gSecurity, and again on PostgreSQL through a separate Security
 * whose tables are built first. The remaining tests work on gSecurity itself: a bad module number,
 * a closed connection, the renaming of a taxpayer's reference number, and the two ways its
 * initializer can find the rights database unavailable.
 */
#include "AskedBoxes.h"
#include "ShellFixture.h"

#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "session/MainModule.h"
#include "session/Security.h"

#include <functional>
#include <vector>

using namespace shelltest;
using testing_support::AskedBoxes;

namespace {

// The user the cases ask about, and the default owner of a module row. It is in upper case, so the
// case with a row for "admin" shows that user ids match whatever their case.
const QString U = QStringLiteral("ADMIN");

// One line of the rights table: the denial rows to insert, the question to ask, and the answer it
// must give. The text is put in the failure trace, because the cases share one loop and a line
// number alone would not tell which one failed.
struct RightsCase {
    const char* what;
    std::vector<Denial> rows;
    std::function<bool(Security&)> check;
    bool expected;
};

// Builds a denial for one module. The keys of marks are function columns; the cases pair 1 with
// All, 2 with Add, 3 with Edit, 5 with Print and 7 with Posting. An empty map gives a row that
// matches the user and module but denies nothing. The user can be passed, so that a case can plant
// another user's row.
Denial moduleRow(int module, std::map<int, QString> marks, const QString& user = U)
{
    Denial d;
    d.user = user;
    d.mode = QStringLiteral("M");
    d.module = module;
    d.marks = std::move(marks);
    return d;
}

// Builds a denial for one year. The user is not set here, so the row belongs to the default user
// of Denial; the same holds for payerRow, whose rows the reference number test reads back as
// ADMIN's.
Denial yearRow(const QString& year, std::map<int, QString> marks)
{
    Denial d;
    d.mode = QStringLiteral("Y");
    d.year = year;
    d.marks = std::move(marks);
    return d;
}

Denial payerRow(const QString& ref, std::map<int, QString> marks)
{
    Denial d;
    d.mode = QStringLiteral("P");
    d.ref = ref;
    d.marks = std::move(marks);
    return d;
}

// The function names as the checker expects them, capitals included. Two cases pass "add" instead:
// it is refused when a row matches the user and module, and allowed when there is no row to
// compare it with.
const QString All = QStringLiteral("All");
const QString Add = QStringLiteral("Add");
const QString Print = QStringLiteral("Print");
const QString Edit = QStringLiteral("Edit");

// Lists the cases; each brings its own rows and relies on none before it. Marks, user ids and
// taxpayer numbers must match in either case, while function names must be spelled exactly. A
// changed expectation here applies to both databases, since both tests run this list.
std::vector<RightsCase> rightsCases()
{
    const QString x = QStringLiteral("x");
    const QString X = QStringLiteral("X");
    // For example, moduleRow(12, {{2, X}}) refuses Add in module 12, through SecModule as well as
    // SecAll, yet leaves the menu item and Edit open. A mark in column 1 refuses the menu item
    // too.
    return {
        {"no rows: the menu item opens", {}, [](Security& s) { return s.SecMaster(U, 12); }, true},
        {"no rows: every function of a module",
         {},
         [](Security& s) { return s.SecModule(U, "12", QStringLiteral("Posting")); },
         true},
        {"no rows: years and taxpayers are listed",
         {},
         [](Security& s) {
             // Joined with && so that a refusal by any of the three listing checks fails the case.
             // The last case of the table expects false and joins with || for the same reason: one
             // check letting the taxpayer through is enough to fail it.
             return s.SecListView(U, "2009", "OG1") && s.SecListViewMaster(U, "2009", "") &&
                    s.SecListViewPayer(U, "", "OG1");
         },
         true},
        {"Add denied: the item still opens",
         {moduleRow(12, {{2, X}})},
         [](Security& s) { return s.SecMaster(U, 12); },
         true},
        {"Add denied: adding is refused",
         {moduleRow(12, {{2, X}})},
         [](Security& s) { return s.SecModule(U, "12", Add); },
         false},
        {"Add denied: editing is allowed",
         {moduleRow(12, {{2, X}})},
         [](Security& s) { return s.SecModule(U, "12", Edit); },
         true},
        {"Add denied: a button check with no year or taxpayer refuses",
         {moduleRow(12, {{2, X}})},
         [](Security& s) { return s.SecAll(U, "", "", "12", Add); },
         false},
        {"a lower-case mark denies a function as well",
         {moduleRow(12, {{2, x}})},
         [](Security& s) { return s.SecModule(U, "12", Add); },
         false},
        {"All denied: the item is refused",
         {moduleRow(12, {{1, X}})},
         [](Security& s) { return s.SecMaster(U, 12); },
         false},
        {"All denied in lower case: the item is refused",
         {moduleRow(12, {{1, x}})},
         [](Security& s) { return s.SecMaster(U, 12); },
         false},
        {"All denied in lower case: the module's functions are refused",
         {moduleRow(12, {{1, x}})},
         [](Security& s) { return s.SecModule(U, "12", All); },
         false},
        {"another module's row does not count",
         {moduleRow(13, {{1, X}})},
         [](Security& s) { return s.SecMaster(U, 12); },
         true},
        {"another user's row does not count",
         {moduleRow(12, {{1, X}}, QStringLiteral("CLERK"))},
         [](Security& s) { return s.SecMaster(U, 12); },
         true},
        {"the user id matches whatever its case",
         {moduleRow(12, {{1, X}}, QStringLiteral("admin"))},
         [](Security& s) { return s.SecMaster(U, 12); },
         false},
        {"a function name that is not one is refused when a row matches",
         {moduleRow(12, {})},
         [](Security& s) { return s.SecModule(U, "12", QStringLiteral("add")); },
         false},
        {"a function name that is not one passes when no row matches",
         {},
         [](Security& s) { return s.SecModule(U, "12", QStringLiteral("add")); },
         true},
        {"Posting reads the last function column",
         {moduleRow(12, {{7, X}})},
         [](Security& s) { return s.SecModule(U, "12", QStringLiteral("Posting")); },
         false},
        {"any of two rows of one module denies, whatever order they come in",
         {moduleRow(12, {}), moduleRow(12, {{3, X}})},
         [](Security& s) { return s.SecModule(U, "12", Edit); },
         false},
        {"no rows: every year and taxpayer is listed at once",
         {},
         [](Security& s) { return s.SecListViewsEverything(U); },
         true},
        {"a row without the list mark, or another user's, lists every year and taxpayer",
         {moduleRow(12, {{3, X}}), moduleRow(12, {{1, X}}, QStringLiteral("OTHER"))},
         [](Security& s) { return s.SecListViewsEverything(U); },
         true},
        {"a closed year: not every year is listed",
         {yearRow("2009", {{1, x}})},
         [](Security& s) { return s.SecListViewsEverything(U); },
         false},
        {"a closed taxpayer: not every taxpayer is listed",
         {payerRow("OG1", {{1, X}})},
         [](Security& s) { return s.SecListViewsEverything(U); },
         false},
        {"a closed year is not offered",
         {yearRow("2009", {{1, x}})},
         [](Security& s) { return s.SecListViewMaster(U, "2009", ""); },
         false},
        {"a closed year hides its rows whatever the taxpayer",
         {yearRow("2009", {{1, x}})},
         [](Security& s) { return s.SecListView(U, "2009", "OG777"); },
         false},
        {"a closed year leaves other years' rows",
         {yearRow("2009", {{1, x}})},
         [](Security& s) { return s.SecListView(U, "2010", "OG777"); },
         true},
        {"a closed taxpayer hides his rows of every year",
         {payerRow("OG1", {{1, x}})},
         [](Security& s) { return s.SecListView(U, "2010", "OG1"); },
         false},
        {"a closed taxpayer leaves the others' rows",
         {payerRow("OG1", {{1, x}})},
         [](Security& s) { return s.SecListView(U, "2010", "OG2"); },
         true},
        {"a closed year refuses the year check",
         {yearRow("2009", {{1, X}})},
         [](Security& s) { return s.SecYear(U, "2009", All); },
         false},
        {"a closed taxpayer with an apostrophe is hidden",
         {payerRow("OG'1", {{1, x}})},
         [](Security& s) { return s.SecListViewPayer(U, "", "OG'1"); },
         false},
        {"a closed taxpayer refuses a button check on it",
         {payerRow("OG'1", {{1, X}})},
         [](Security& s) { return s.SecAll(U, "", "OG'1", "12", All); },
         false},
        {"the year part of SecAll is asked last",
         {yearRow("2009", {{2, X}})},
         [](Security& s) { return s.SecAll(U, "2009", "", "12", Add); },
         false},
        {"a closed taxpayer is hidden whatever the case of his number",
         {payerRow("og1", {{1, X}})},
         [](Security& s) { return s.SecListViewPayer(U, "", "OG1"); },
         false},
        {"a taxpayer's row refuses its function on his number in another case",
         {payerRow("og1", {{5, X}})},
         [](Security& s) { return s.SecPayer(U, "OG1", Print); },
         false},
        {"another taxpayer's row does not count",
         {payerRow("OG2", {{1, X}})},
         [](Security& s) { return s.SecPayer(U, "OG1", All) && s.SecListViewPayer(U, "", "OG1"); },
         true},
        {"a number beyond plain letters is compared by the database",
         {payerRow("OG\u00c91", {{1, X}})},
         [](Security& s) { return s.SecListViewPayer(U, "", "OG\u00c91") || s.SecPayer(U, "OG\u00c91", All); },
         false},
    };
}

// Runs the table against one database. Inserting and clearing are passed in, so the loop does not
// depend on which connection the checker uses. The clearing comes before each case, not after it,
// so a case also starts clean when something was left by an earlier test; the last case's rows
// stay behind.
void runCases(Security& s, const std::function<void(const Denial&)>& insert, const std::function<void()>& clear)
{
    for (const RightsCase& c : rightsCases()) {
        SCOPED_TRACE(c.what);
        clear();
        for (const Denial& d : c.rows)
            insert(d);
        // Asked before the answers are kept, so this is the plain path. The kept object below is
        // local to one turn of the loop and is gone before the next clearing; if it outlived the
        // turn, the answers for one case's rows could be given for the next case.
        EXPECT_EQ(c.check(s), c.expected);
        // A report that keeps the answers for its records gets the same ones, also when it asks
        // again.
        const Security::AnswersKept kept(s);
        EXPECT_EQ(c.check(s), c.expected) << "with the answers kept";
        EXPECT_EQ(c.check(s), c.expected) << "asked again";
    }
}

class SecurityTest : public ShellTest {};

TEST_F(SecurityTest, RightsTableCases)
{
    openShared();
    runCases(
        gSecurity, [&](const Denial& d) { deny(d); },
        [&] { suiteDb().execute(QStringLiteral("DELETE FROM SECURITY_ACCESS_B")); });
}

// The same cases on a real PostgreSQL server, where comparing letters in either case is up to
// another database. A local Security is used, so the connection of gSecurity is left alone. The
// scratch database is declared before the checker and is therefore destroyed after it.
TEST_F(SecurityTest, RightsTableCasesOnPostgreSQL)
{
    MOVREL_REQUIRE_PG(server);
    testing_support::PgScratchDatabase scratch(server);
    Security s;
    s.DBF.open(scratch.connectionText());
    // The new database has no tables, so the rights table is created from the registered schema,
    // in the dialect of the open connection. The connection must be open by now.
    s.DBF.execute(schema::createTableSql(
        *schema::registry().find(schema::DataSource::Quendaris, QStringLiteral("SECURITY_ACCESS_B")),
        s.DBF.dialect()));
    // The lock tables, empty, on the same scratch database: they lock nothing here.
    for (const char* t : {"SECURITY_ACCESS", "MODULE_LOCK", "MODULE"})
        s.DBF.execute(
            schema::createTableSql(*schema::registry().find(schema::DataSource::MovrelB, QString::fromLatin1(t))));
    // A plain pointer to the checker's own connection, so lock lookups read the empty tables just
    // created and the answers depend on the denial rows alone.
    s.locksConn = &s.DBF;
    runCases(
        s, [&](const Denial& d) { insertDenial(s.DBF, d); },
        [&] { s.DBF.execute(QStringLiteral("DELETE FROM SECURITY_ACCESS_B")); });
}

// Both failures must surface as exceptions, not as a quiet yes or no. The module name is tried
// first, while the connection is open, so that its exception cannot come from the closed
// connection that the second half needs.
TEST_F(SecurityTest, AModuleThatIsNotANumberAndAClosedConnectionFailAsDatabaseErrors)
{
    openShared();
    EXPECT_THROW(gSecurity.SecModule(U, QStringLiteral("twelve"), All), db::DbError);
    gSecurity.DBF.close();
    EXPECT_THROW(gSecurity.SecMaster(U, 12), db::DbError);
}

// The new number is the second argument and the old one the third, so OG100 becomes OG999. ADMIN
// is passed as the user, yet CLERK's row must move as well, while the row for OG200 stays as it
// was.
TEST_F(SecurityTest, ChangingAReferenceNumberMovesEveryUsersRowsAndNoOthers)
{
    openShared();
    Denial a = payerRow(QStringLiteral("OG100"), {{1, QStringLiteral("x")}});
    Denial b = a;
    b.user = QStringLiteral("CLERK");
    Denial other = payerRow(QStringLiteral("OG200"), {{1, QStringLiteral("x")}});
    deny(a);
    deny(b);
    deny(other);
    gSecurity.editSecurity(U, QStringLiteral("OG999"), QStringLiteral("OG100"));
    // Sorted by number and then by user, so the expected list does not depend on the order in
    // which the database stores rows.
    db::Recordset rs = suiteDb().query(
        QStringLiteral("SELECT USERID, REFERENCENO FROM SECURITY_ACCESS_B ORDER BY REFERENCENO, USERID"));
    QStringList rows;
    while (rs.next())
        rows << rs.text(0) + QLatin1Char('/') + rs.text(1);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("ADMIN/OG200"), QStringLiteral("ADMIN/OG999"),
                                 QStringLiteral("CLERK/OG999")}));
    // Renaming a number that has no rows changes nothing and is not an error.
    EXPECT_NO_THROW(gSecurity.editSecurity(U, QStringLiteral("OG1"), QStringLiteral("OG-none")));
}

// A missing ini file is reported but does not stop the start: initializer answers true and no
// ending is counted. The rights database stays closed, so a later check throws where it could
// otherwise have answered yes for want of rows.
TEST_F(SecurityTest, SetUpWithoutQuendaIniReportsItAndLeavesTheRightsClosed)
{
    // Asserted, because with the file still there the rest of the test would be checking an
    // ordinary start.
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/../Quenda.ini")));
    AskedBoxes start;
    EXPECT_TRUE(gSecurity.initializer(start.ask()));
    ASSERT_EQ(start.asked.size(), 1u);
    EXPECT_TRUE(start.asked[0].text.endsWith(QStringLiteral(" - 53"))) << start.asked[0].text.toStdString();
    EXPECT_EQ(start.asked[0].style, msgbox::vbCritical);
    EXPECT_TRUE(boxes->shown.empty()) << "told to the start, never shown by the checker";
    EXPECT_FALSE(gSecurity.DBF.isOpen());
    EXPECT_EQ(endings, 0);
    EXPECT_THROW(gSecurity.SecMaster(U, 1), db::DbError);
}

// A rights database that cannot be opened is reported and answered to the caller (the
// start-up), which ends the program; the rights checker does not end it itself.
TEST_F(SecurityTest, ARightsDatabaseThatCannotBeOpenedIsAnsweredToTheCaller)
{
    // Here the ini file stays and the database it leads to is gone, so the failure comes when
    // opening it. That is answered with false, unlike the missing file above.
    removeDatabaseOf(QStringLiteral("QUENDARIS"));
    AskedBoxes start;
    EXPECT_FALSE(gSecurity.initializer(start.ask()));
    ASSERT_EQ(start.asked.size(), 1u);
    // The whole box is compared: text, style and title.
    EXPECT_EQ(start.asked[0], (msgbox::Box{QString::fromLatin1(kConnectionFailed), msgbox::vbCritical,
                                           QString::fromLatin1(kConnectionFailedTitle)}));
    EXPECT_EQ(endings, 0);
}

}  // namespace
