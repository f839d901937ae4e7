// The locks an administrator places on a user: what each row kind refuses (a decision table, on
// both engines), and saves that replace in one transaction.

#include "TestText.h"
#include "StoreAnswers.h"
#include "TestEnvironment.h"

#include "platform/db/db.h"
#include "session/locks.h"

using namespace testing_support;
using locks::Flags;
using locks::kAllLocked;
using locks::kNoneLocked;

namespace {

const Flags kEditOnly{false, true, false, false, false, false};
const Flags kPostingOnly{false, false, false, false, false, true};

enum Kind { Year, Taxpayer, AllYears, Module };
struct LockRowSpec {
    Kind kind;
    const char* company;
    const char* year;
    const char* module;
    Flags flags;
};

struct Request {
    const char* year;
    const char* company;
    const char* module;  // menu code, empty for none
    const char* function;
};

struct DecisionCase {
    const char* what;
    std::vector<LockRowSpec> rows;
    Request request;
    bool refused;
    bool listed;  // the taxpayer in the year appears in the user's lists
};

class LocksTest : public FreshMainDatabaseTest {
protected:
    void write(const std::vector<LockRowSpec>& rows, const QString& user = QStringLiteral("ann"))
    {
        for (const LockRowSpec& r : rows) {
            switch (r.kind) {
                case Year:
                    locks::saveYearLocks(conn_, user, {S(r.year)}, false);
                    break;
                case Taxpayer:
                    locks::saveTaxpayerLocks(conn_, user, S(r.year), {{S(r.company), r.flags}}, false);
                    break;
                case AllYears: {
                    // No window writes this kind; an older database may hold it.
                    db::Row row{{S("USERID"), user}, {S("COMPANY"), S(r.company)}, {S("YEAROFASSESSMENT"), S("")}};
                    for (int i = 1; i <= 6; ++i)
                        row.push_back({QStringLiteral("FUNCTION%1").arg(i), S("0")});
                    conn_.insertRow(S("SECURITY_ACCESS"), row);
                    break;
                }
                case Module:
                    locks::saveModuleLocks(conn_, user, S(r.company), S(r.year), {{S(r.module), r.flags}}, false);
                    break;
            }
        }
    }
    void clear() { conn_.execute(S("DELETE FROM SECURITY_ACCESS")), conn_.execute(S("DELETE FROM MODULE_LOCK")); }
};

TEST_P(LocksTest, EachRowKindRefusesWhatItsWindowShowedLocked)
{
    const LockRowSpec year2009{Year, "", "2009", "", kNoneLocked};
    const std::vector<DecisionCase> cases = {
        {"no rows", {}, {"2009", "123", "D.1", "Edit"}, false, true},
        {"a year lock closes the year", {year2009}, {"2009", "123", "", "Print"}, true, false},
        {"a year lock: access to the year as such", {year2009}, {"2009", "", "", "All"}, true, false},
        {"a year lock leaves other years", {year2009}, {"2010", "123", "", "Edit"}, false, true},
        {"taxpayer-and-year: the ticked function", {{Taxpayer, "123", "2009", "", kEditOnly}}, {"2009", "123", "", "Edit"}, true, true},
        {"taxpayer-and-year: an unticked function", {{Taxpayer, "123", "2009", "", kEditOnly}}, {"2009", "123", "", "Add"}, false, true},
        {"taxpayer-and-year: another year", {{Taxpayer, "123", "2009", "", kEditOnly}}, {"2010", "123", "", "Edit"}, false, true},
        {"taxpayer-and-year: another taxpayer", {{Taxpayer, "123", "2009", "", kEditOnly}}, {"2009", "124", "", "Edit"}, false, true},
        {"taxpayer-and-year, all six: hidden and closed", {{Taxpayer, "123", "2009", "", kAllLocked}}, {"2009", "123", "", "All"}, true, false},
        {"taxpayer-and-year, none ticked: nothing locked", {{Taxpayer, "123", "2009", "", kNoneLocked}}, {"2009", "123", "", "Edit"}, false, true},
        {"taxpayer-and-year, Posting alone", {{Taxpayer, "123", "2009", "", kPostingOnly}}, {"2009", "123", "", "Add"}, false, true},
        {"taxpayer-and-year, Posting alone: posting", {{Taxpayer, "123", "2009", "", kPostingOnly}}, {"2009", "123", "", "Posting"}, true, true},
        {"taxpayer lock for all years", {{AllYears, "123", "", "", kNoneLocked}}, {"2012", "123", "", "Print"}, true, false},
        {"module lock: its function in its module", {{Module, "123", "2009", "D.1", kEditOnly}}, {"2009", "123", "D.1", "Edit"}, true, true},
        {"module lock: another function", {{Module, "123", "2009", "D.1", kEditOnly}}, {"2009", "123", "D.1", "Delete"}, false, true},
        {"module lock: another module", {{Module, "123", "2009", "D.1", kEditOnly}}, {"2009", "123", "D.2", "Edit"}, false, true},
        {"module lock: no module asked", {{Module, "123", "2009", "D.1", kEditOnly}}, {"2009", "123", "", "Edit"}, false, true},
        {"module locks decide their module over the taxpayer row",
         {{Taxpayer, "123", "2009", "", kAllLocked}, {Module, "123", "2009", "D.1", kEditOnly}},
         {"2009", "123", "D.1", "Add"}, false, false},
        {"the taxpayer row still decides other modules",
         {{Taxpayer, "123", "2009", "", kAllLocked}, {Module, "123", "2009", "D.1", kEditOnly}},
         {"2009", "123", "D.2", "Add"}, true, false},
        {"another user's rows count for nothing", {}, {"2009", "123", "D.1", "Edit"}, false, true},
    };
    for (const DecisionCase& c : cases) {
        clear();
        write(c.rows);
        write({year2009, {Taxpayer, "123", "2010", "", kAllLocked}}, QStringLiteral("bob"));
        // Ids are matched without regard to case.
        const locks::UserLocks l = locks::UserLocks::load(conn_, QStringLiteral("ANN"));
        const Request& r = c.request;
        EXPECT_EQ(l.refuses(S(r.year), S(r.company), S(r.module), locks::functionIndex(S(r.function))), c.refused)
            << c.what;
        EXPECT_EQ(l.listed(S(r.year), S(r.company)), c.listed) << c.what;
    }
}

TEST_P(LocksTest, SavesReplaceTheirScopeAndFailWhole)
{
    locks::saveYearLocks(conn_, S("ann"), {S("2009"), S("2011")}, false);
    locks::saveTaxpayerLocks(conn_, S("ann"), S("2009"), {{S("123"), kEditOnly}, {S("456"), kAllLocked}}, false);
    locks::saveModuleLocks(conn_, S("ann"), S("123"), S("2009"), {{S("D.1"), kEditOnly}}, false);

    // A second save of a set replaces it instead of adding to it.
    locks::saveYearLocks(conn_, S("ann"), {S("2009")}, true);
    locks::saveTaxpayerLocks(conn_, S("ann"), S("2009"), {{S("123"), kAllLocked}}, true);
    locks::saveModuleLocks(conn_, S("ann"), S("123"), S("2009"), {{S("D.1"), kEditOnly}, {S("D.2"), kAllLocked}}, true);
    EXPECT_EQ(locks::yearLocks(conn_, S("ann")), QStringList{S("2009")});
    const auto payers = locks::taxpayerLocks(conn_, S("ann"), S("2009"));
    ASSERT_EQ(payers.size(), 1u);
    EXPECT_EQ(payers[0].company, S("123"));
    EXPECT_EQ(payers[0].flags, kAllLocked);
    EXPECT_EQ(locks::moduleLocks(conn_, S("ann"), S("123"), S("2009")).size(), 2u);
    EXPECT_EQ(locks::latestTaxpayerLockYear(conn_, S("ann")), S("2009"));
    EXPECT_EQ(locks::restrictedUsers(conn_), QStringList{S("ann")});

    // A save that fails half-way (here the second row breaks a unique index) leaves the locks
    // as they were: the user is never left unrestricted.
    conn_.execute(S("CREATE UNIQUE INDEX SA_ONE ON SECURITY_ACCESS (USERID, COMPANY, YEAROFASSESSMENT)"));
    EXPECT_THROW(locks::saveTaxpayerLocks(conn_, S("ann"), S("2009"), {{S("777"), kEditOnly}, {S("777"), kEditOnly}}, true),
                 db::DbError);
    const auto kept = locks::taxpayerLocks(conn_, S("ann"), S("2009"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].company, S("123"));

    locks::deleteUserLocks(conn_, S("ANN"));
    EXPECT_TRUE(locks::UserLocks::load(conn_, S("ann")).empty());
}

// A lock window opened on a user without locks of a scope: another administrator's locks stored
// meanwhile refuse its save, which stores nothing; with none stored meanwhile it saves.
TEST_P(LocksTest, StaleSaveOverLocksStoredMeanwhileIsRefused)
{
    db::RecordVersion mine = locks::yearLocksVersion(conn_, S("ann"));
    db::RecordVersion other = locks::yearLocksVersion(conn_, S("ann"));
    locks::saveYearLocks(conn_, S("ann"), {S("2009")}, true, &other);
    try {
        StoredOrThrow(locks::saveYearLocks(conn_, S("ann"), {S("2010")}, true, &mine));
        ADD_FAILURE() << "the stale save went through";
    } catch (const db::RecordChanged& e) {
        EXPECT_FALSE(e.deleted());
    }
    EXPECT_EQ(locks::yearLocks(conn_, S("ann")), QStringList{S("2009")});

    mine = locks::moduleLocksVersion(conn_, S("ann"), S("123"), S("2009"));
    StoredOrThrow(locks::saveModuleLocks(conn_, S("ann"), S("123"), S("2009"), {{S("D.1"), kEditOnly}}, true, &mine));
    EXPECT_EQ(locks::moduleLocks(conn_, S("ann"), S("123"), S("2009")).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, LocksTest, MOVREL_ENGINES);

}  // namespace
