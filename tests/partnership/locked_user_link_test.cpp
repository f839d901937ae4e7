// "A.17   Link to Partnership" as a restricted user: the link replaces the partner's partnership
// sources and income of every year it lists, so a lock of one of those years stops it before
// anything is written; on both engines of the main database.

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
#include "shell/PartnershipConnection.h"
#include "shell/Security.h"
#include "shell/locks.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class LockedUserLink : public locked_user::LockedUserWindows {
protected:
    void SetUp() override
    {
        LockedUserWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerPartnershipWindows();
        gConnP.open(s("MOVREL_P"));
        gConnCAP.open(s("MOVREL_CA_P"));
        // A partnership of 2010 whose first partner is taxpayer 7001, with its CP30 figures.
        lim_tan::Register(gConnP, {{"1", "7001", "100"}});
        ASSERT_TRUE(formp::SaveNewFormP(gConnP, lim_tan::FormP("0", "0")));
        addTaxpayer(s("7001"), QString(), QString(), s("LIM AH KOW"));
        addYears({s("2009"), s("2010")});
        gCurRefNo = s("7001");
    }
    void TearDown() override
    {
        LockedUserWindows::TearDown();
        gConnP.close();
        gConnCAP.close();
    }
    qint64 linkedRows()
    {
        return count(s("TAXP_PARTNERSHIP"), s("PS_KEY = ?"), {s("7001")}) +
               count(s("INCOME_PARTNERSHIP"), s("PN_REF_NO = ?"), {s("7001")});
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
        db().execute(s("DELETE FROM SECURITY_ACCESS"));
        locks::saveTaxpayerLocks(db(), locked_user::kClerk, QString::number(c.year), {{s("7001"), c.flags}}, true);
        gSecurity.forgetLocks();
        auto* w = open<frmPartnershipTransfer>("frmPartnershipTransfer", 117);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->lstViewPartnership->topLevelItemCount(), 1);
        boxes->shown.clear();
        if (c.linked) {
            boxes->queue(msgbox::vbYes);
            w->cmdTransfer->click();
            EXPECT_EQ(boxes->texts().back(), s("Record Transfered!"));
            EXPECT_GT(linkedRows(), 0);
        } else {
            w->cmdTransfer->click();
            ASSERT_EQ(boxes->texts().size(), 1u) << "refused before the question";
            EXPECT_TRUE(boxes->texts()[0].startsWith(s("Reference No. 7001 is locked for you in Y/A 2010: ")))
                << boxes->texts()[0].toStdString();
            EXPECT_TRUE(boxes->texts()[0].endsWith(s("Nothing was transferred.")));
            EXPECT_EQ(linkedRows(), 0);
        }
        w->close();
        processEvents();
    }
}

TEST_P(LockedUserLink, TheLinkItselfMeetsTheLockHoweverItIsStarted)
{
    // Started by something other than the window's button: the link asks the rights itself.
    locks::saveTaxpayerLocks(db(), locked_user::kClerk, s("2010"), {{s("7001"), {false, false, true, false, false, false}}},
                             true);
    gSecurity.forgetLocks();
    const taxpayer::RightCheck clerk = [](const QString& ya, const QString& refNo, const QString& function) {
        return gSecurity.SecAll(locked_user::kClerk, ya, refNo, s("117"), function);
    };
    partnership::LinkTaxpayer t;
    t.refNo = s("7001");
    t.prefix = s("OG");
    t.name = s("LIM AH KOW");
    const auto listed = taxpayer::PartnershipSourcesOfClient(gConnP, t.refNo, t.prefix);
    ASSERT_EQ(listed.size(), 1u);
    computation::ComputationContext ctx = computation::ProgramContext();
    const partnership::LinkOutcome out = partnership::LinkPartnership(ctx, gConnP, t, listed, clerk);
    ASSERT_TRUE(out.refused);
    EXPECT_EQ(out.refused->message,
              s("Reference No. 7001 is locked for you in Y/A 2010: Delete is not allowed. Nothing was transferred."));
    EXPECT_EQ(out.transferred, 0);
    EXPECT_EQ(linkedRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedUserLink, MOVREL_ENGINES);

}  // namespace
