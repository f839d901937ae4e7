// A partnership's reference number changed over the partnership, partnership capital-allowance
// and suite databases: every column that holds it follows, a partner's own number that reads the
// same stays, and a statement failing in one database leaves all three as they were.

#include "TaxpayerDatabases.h"

#include "partnership/register/partnership_reference.h"
#include "partnership/register/partnership_register.h"
#include "session/Security.h"

using namespace taxpayer_test;
using namespace partnership;
using schema::DataSource;

namespace {

// Seeds one partnership numbered 1001 across three databases, changes that number to 2002 and
// counts the rows that hold either number. SetUp writes the rows through the fixture's
// connections, change() runs the code under test on those connections and the rights object, and
// holding() counts per renamed column. The tests compare such counts from before and after a
// change, so one that stops halfway shows up as a difference.
class ReferenceChange : public TaxpayerDatabases {
protected:
    void SetUp() override
    {
        TaxpayerDatabases::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the seeding would go on without usable databases.
        if (IsSkipped() || HasFatalFailure())
            return;
        rights.DBF.open(connectionText(DataSource::Quendaris));

        PartnershipRecord r;
        r.profile.name = QStringLiteral("Lim & Tan Trading");
        r.profile.refNo = QStringLiteral("1001");
        SourceRow s;
        s.no = QStringLiteral("1");
        s.year = QStringLiteral("2010");
        s.refNo = QStringLiteral("1001");
        s.sourceNo = QStringLiteral("1");
        r.sources = {s};
        // An individual and a partnership partner, both numbered as this partnership is.
        PartnerRow individual;
        individual.no = QStringLiteral("1");
        individual.name = QStringLiteral("Lim Ah Kow");
        individual.prefix = QStringLiteral("OG");
        individual.refNo = QStringLiteral("1001");
        // The copy keeps refNo 1001, so the two partner rows differ in number, name and prefix,
        // and the prefix "D" is what makes this one follow the change.
        PartnerRow firm = individual;
        firm.no = QStringLiteral("2");
        firm.name = QStringLiteral("Lim & Tan Trading");
        firm.prefix = QStringLiteral("D");
        r.partners = {individual, firm};
        InsertPartnership(p(), r);
        p().insertRow(QStringLiteral("CP30"), {{QStringLiteral("P_KEY"), 1},
                                               {QStringLiteral("CP_KEY"), 1},
                                               {QStringLiteral("P_REF_NO"), QStringLiteral("1001")}});
        cap().insertRow(QStringLiteral("CA"), {{QStringLiteral("CA_REF_NO"), QStringLiteral("1001")}});
        cap().insertRow(QStringLiteral("HP"), {{QStringLiteral("HP_REF_NO"), QStringLiteral("1001")}});
        open(DataSource::Quendaris)
            .insertRow(QStringLiteral("SECURITY_ACCESS_B"), {{QStringLiteral("USERID"), QStringLiteral("CLERK")},
                                                             {QStringLiteral("MODE"), QStringLiteral("P")},
                                                             {QStringLiteral("REFERENCENO"), QStringLiteral("1001")}});
    }
    void TearDown() override
    {
        // Google Test runs TearDown after a skipped SetUp too, so this close also meets a
        // connection that was never opened, or one that a test has already closed.
        rights.DBF.close();
        TaxpayerDatabases::TearDown();
    }

    db::Connection& p() { return open(DataSource::MovrelP); }
    db::Connection& cap() { return open(DataSource::MovrelCaP); }

    store::Answer change(const taxpayer::RightCheck& allowed = {})
    {
        PartnershipStores stores{&p(), &cap(), &rights};
        // The blanks around the old number are deliberate: the stored rows hold "1001" without
        // them, so the change has to trim before it matches.
        return ChangePartnershipReference(stores, QStringLiteral(" 1001 "), QStringLiteral("2002"), allowed);
    }

    // How many rows of each renamed column hold the number.
    std::vector<qint64> holding(const QString& number)
    {
        std::vector<qint64> out;
        for (const ReferenceColumn& c : ReferenceColumns()) {
            db::Connection& conn = c.source == DataSource::MovrelP     ? p()
                                   : c.source == DataSource::MovrelCaP ? cap()
                                                                       : open(DataSource::Quendaris);
            if (!conn.tableExists(c.table)) {
                // A missing table gives -1, not 0, which keeps each position tied to its column
                // and tells "no table" from "no rows".
                out.push_back(-1);
                continue;
            }
            out.push_back(count(conn, c.table, c.column + QStringLiteral(" = ?"), {number}));
        }
        return out;
    }
    qint64 total(const std::vector<qint64>& counts)
    {
        qint64 n = 0;
        for (qint64 c : counts)
            n += std::max<qint64>(c, 0);
        return n;
    }

    Security rights;
};

TEST_P(ReferenceChange, EveryColumnFollowsButAPartnersOwnNumber)
{
    EXPECT_TRUE(change().isStored());
    // Only the individual partner still reads 1001.
    EXPECT_EQ(total(holding(QStringLiteral("1001"))), 1);
    // The total of 1 would also fit if the wrong partner had been renamed, so this checks the
    // prefix of the row that stayed.
    EXPECT_EQ(count(p(), QStringLiteral("TAXP_PARTNERS"), QStringLiteral("PN_REF_NO = ? AND PN_PREFIX = ?"),
                    {QStringLiteral("1001"), QStringLiteral("OG")}),
              1);
    // Profile, source, partnership partner, CP30, CA, HP and the rights row.
    EXPECT_EQ(total(holding(QStringLiteral("2002"))), 7);
}

TEST_P(ReferenceChange, AFailingDatabaseChangesNone)
{
    const std::vector<qint64> before = holding(QStringLiteral("1001"));
    // The hire-purchase table is gone: its rename fails after the partnership database's ran.
    cap().execute(QStringLiteral("DROP TABLE HP"));
    // Counted again after the drop, because HP now reads -1 where it read 1; this is the state the
    // failed change must leave.
    const std::vector<qint64> withoutHp = holding(QStringLiteral("1001"));
    EXPECT_THROW(change(), db::DbError);
    EXPECT_EQ(holding(QStringLiteral("1001")), withoutHp);
    EXPECT_EQ(total(holding(QStringLiteral("2002"))), 0);
    EXPECT_NE(before, withoutHp);
}

TEST_P(ReferenceChange, RefusedOrUnconnectedChangesNothing)
{
    const std::vector<qint64> before = holding(QStringLiteral("1001"));
    // Denies just the "Add" right, so a refusal here shows that the change asks for it.
    const store::Answer refused = change([](const QString&, const QString&, const QString& f) { return f != "Add"; });
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_FALSE(refused.refusal().message.isEmpty());
    rights.DBF.close();
    ASSERT_EQ(change().kind(), store::Answer::Kind::Refused);
    // Still countable after the close above, since holding() reads through the fixture's own
    // connection, not through rights.DBF.
    EXPECT_EQ(holding(QStringLiteral("1001")), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceChange, MOVREL_ENGINES);

}  // namespace
