// "A.17   Link to Partnership" as a restricted user: the link replaces the partner's partnership
// sources and income of every year it lists, so a lock of one of those years stops it before
// anything is written; on both engines of the main database.

#include "TestText.h"
#include "LockedUserFixture.h"
#include "lim_tan_trading.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/windows/frmPartnershipTransfer.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/register/partnership_register.h"
#include "platform/msgbox.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"
#include "session/locks.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

class LockedUserLink : public locked_user::LockedUserWindows {
protected:
    void SetUp() override
    {
        LockedUserWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerPartnershipWindows();
        gConnP.open(S("MOVREL_P"));
        gConnCAP.open(S("MOVREL_CA_P"));
        // A partnership of 2010 whose first partner is taxpayer 7001, with its CP30 figures.
        lim_tan::Register(gConnP, {{"1", "7001", "100"}});
        ASSERT_TRUE(formp::SaveNewFormP(gConnP, lim_tan::FormP("0", "0")));
        addTaxpayer(S("7001"), QString(), QString(), S("LIM AH KOW"));
        addYears({S("2009"), S("2010")});
        gCurRefNo = S("7001");
    }
    void TearDown() override
    {
        LockedUserWindows::TearDown();
        gConnP.close();
        gConnCAP.close();
    }
    qint64 linkedRows()
    {
        return count(S("TAXP_PARTNERSHIP"), S("PS_KEY = ?"), {S("7001")}) +
               count(S("INCOME_PARTNERSHIP"), S("PN_REF_NO = ?"), {S("7001")});
    }
};

TEST_P(LockedUserLink, ALockOfALinkedYearStopsTheLinkBeforeItWrites)
{
    struct Case {
        const char* what;
        int year;  // of the lock
        locks::Flags flags;
        bool linked;
    };
    const Case cases[] = {
        {"his lock of 2010, all six", 2010, locks::kAllLocked, false},
        {"his lock of 2010, Edit alone", 2010, {false, true, false, false, false, false}, false},
        {"a lock of another year", 2009, locks::kAllLocked, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute(S("DELETE FROM SECURITY_ACCESS"));
        locks::saveTaxpayerLocks(db(), locked_user::kClerk, QString::number(c.year), {{S("7001"), c.flags}}, true);
        gSecurity.forgetLocks();
        auto* w = open<frmPartnershipTransfer>("frmPartnershipTransfer", 117);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->lstViewPartnership->topLevelItemCount(), 1);
        boxes->shown.clear();
        if (c.linked) {
            boxes->queue(msgbox::vbYes);
            w->cmdTransfer->click();
            EXPECT_EQ(boxes->texts().back(), S("Record Transferred!"));
            EXPECT_GT(linkedRows(), 0);
        } else {
            w->cmdTransfer->click();
            ASSERT_EQ(boxes->texts().size(), 1u) << "refused before the question";
            EXPECT_TRUE(boxes->texts()[0].startsWith(S("Reference No. 7001 is locked for you in Y/A 2010: ")))
                << boxes->texts()[0].toStdString();
            EXPECT_TRUE(boxes->texts()[0].endsWith(S("Nothing was transferred.")));
            EXPECT_EQ(linkedRows(), 0);
        }
        w->close();
        processEvents();
    }
}

TEST_P(LockedUserLink, TheLinkItselfMeetsTheLockHoweverItIsStarted)
{
    // Started by something other than the window's button: the link asks the rights itself.
    locks::saveTaxpayerLocks(db(), locked_user::kClerk, S("2010"), {{S("7001"), {false, false, true, false, false, false}}},
                             true);
    gSecurity.forgetLocks();
    const taxpayer::RightCheck clerk = [](const QString& ya, const QString& refNo, const QString& function) {
        return gSecurity.SecAll(locked_user::kClerk, ya, refNo, S("117"), function);
    };
    partnership::LinkTaxpayer t;
    t.refNo = S("7001");
    t.prefix = S("OG");
    t.name = S("LIM AH KOW");
    const auto listed = taxpayer::PartnershipSourcesOfClient(gConnP, t.refNo, t.prefix);
    ASSERT_EQ(listed.size(), 1u);
    computation::ComputationContext ctx = computation::ProgramContext();
    const partnership::LinkOutcome out = partnership::LinkPartnership(ctx, gConnP, t, listed, clerk);
    ASSERT_TRUE(out.refused);
    EXPECT_EQ(out.refused->message,
              S("Reference No. 7001 is locked for you in Y/A 2010: Delete is not allowed. Nothing was transferred."));
    EXPECT_EQ(out.transferred, 0);
    EXPECT_EQ(linkedRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedUserLink, MOVREL_ENGINES);

}  // namespace
