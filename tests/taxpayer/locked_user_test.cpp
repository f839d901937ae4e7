// A restricted user at the register's windows: the delete of a taxpayer, the save of his profile
// and the change of his reference number touch every year of his, so any lock that covers him
// refuses them and says which; on both engines.

#include "TestText.h"
#include "LockedUserFixture.h"
#include "TaxpayerUiTest.h"

#include "app/frmMainMenu.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "session/locks.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmChangeRefNo.h"
#include "taxpayer/windows/frmClientFileDetails.h"
#include "taxpayer/windows/frmClientFileDetailsEdit.h"
#include "taxpayer/windows/frmFileAttach.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace taxpayer_ui;
using testing_support::Engine;

namespace {

using locked_user::kClerk;
// The whole number joins the three parts seedTaxpayer gives the profile: 7000, 0 and 1 make
// 700001. Computation rows hold it whole, while the profile keeps the parts, so queries on
// TAXP_PROFILE look for TP_REF_NO1 = '7000' instead.
const QString kRef = S("700001");

class LockedUserRegister : public locked_user::LockedUserWindows {
protected:
    // A skip or fatal failure in the base set-up returns from that function alone, so it has to be
    // tested here before going on.
    void SetUp() override
    {
        LockedUserWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerTaxpayerWindows();
    }

    // This overload hides the base class's count, hence the qualified call: unqualified, the name
    // would find just this one, which takes no QString.
    qint64 count(const char* table, const char* where) { return LockedUserWindows::count(S(table), S(where)); }

    // Taxpayer 700001 with his computations of 2008 to 2010.
    void seedTaxpayer()
    {
        addTaxpayer(S("7000"), S("0"), S("1"), S("LIM AH SENG"));
        // The year doubles as TC_KEY, which keeps the three keys distinct. The tests count on
        // exactly three rows to tell "nothing changed" from "gone".
        for (int y = 2008; y <= 2010; ++y)
            db().insertRow(S("TAX_COMPUTATION"), {{S("TC_KEY"), y},
                                                  {S("TC_YA"), QString::number(y)},
                                                  {S("TC_PREFIX"), S("OG")},
                                                  {S("TC_REF_NO"), kRef},
                                                  {S("TC_NAME"), S("LIM AH SENG")}});
        // 2012 is set up as a year but gets no computation, so a lock of that year has no record
        // of his to cover.
        addYears({S("2008"), S("2009"), S("2010"), S("2012")});
    }
    // The rows go by plain SQL, past the locks functions, so gSecurity has to be told to forget
    // what it holds; otherwise a lock of the previous case could still be applied.
    void clearLocks()
    {
        db().execute(S("DELETE FROM SECURITY_ACCESS"));
        db().execute(S("DELETE FROM MODULE_LOCK"));
        gSecurity.forgetLocks();
    }

    // Opens the register's list and makes the taxpayer's row current, found by the whole reference
    // number in column 1. If no row matches, the selection stays as it was and nothing fails here.
    // The caller closes the list.
    frmClientFileDetails* listWithTaxpayer()
    {
        auto* list = open<frmClientFileDetails>("frmClientFileDetails", 107);
        list->optAll->click();
        for (int i = 0; i < list->lstView->topLevelItemCount(); ++i)
            if (list->lstView->topLevelItem(i)->text(1) == kRef)
                list->lstView->setCurrentItem(list->lstView->topLevelItem(i));
        return list;
    }
};

enum class LockKind { TaxpayerYear, Module, Year };
// One lock and what the delete should meet. The flags are passed on for the taxpayer and module
// kinds; a year lock takes none, so its cases leave them empty.
struct LockCase {
    const char* what;
    LockKind kind;
    const char* year;
    locks::Flags flags;
    const char* refusal;  // what the box names; empty: the delete goes through
};

// The ticked attachments go together or not at all: one of a year whose Delete is locked for him
// stops the delete of them all, the box names it and the lock, and the list keeps his ticks to
// change.
TEST_P(LockedUserRegister, AnAttachmentHeMayNotDeleteStopsTheDeleteOfEveryTickedOne)
{
    seedTaxpayer();
    for (const auto& [key, year, description] :
         {std::tuple{1, "2009", "Letter of 2009"}, std::tuple{2, "2010", "Accounts of 2010"}})
        db().insertRow(S("FILE_ATTACH"), {{S("FA_KEY"), key},
                                          {S("FA_YA"), S(year)},
                                          {S("FA_PREFIX"), S("OG")},
                                          {S("FA_REF_NO"), kRef},
                                          {S("FA_NAME"), S("LIM AH SENG")},
                                          {S("FA_FILENO"), S("F1")},
                                          {S("FA_PATH"), S("/documents/%1.pdf").arg(key)},
                                          {S("FA_DESC"), S(description)}});
    // The third flag is Delete, as the refusal below spells out. The lock is put on 2010 alone, so
    // the attachment of 2009 is one he may delete by himself.
    const locks::Flags deleteOnly{false, false, true, false, false, false};
    locks::saveTaxpayerLocks(db(), kClerk, S("2010"), {{kRef, deleteOnly}}, true);

    auto* list = open<frmFileAttach>("frmFileAttach", 131);
    ASSERT_EQ(list->ListView->topLevelItemCount(), 2);
    // The row is found by its year in column 1, so the test does not depend on the order in which
    // the list shows the two.
    QTreeWidgetItem* of2010 = nullptr;
    for (int i = 0; i < 2; ++i) {
        list->ListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
        if (list->ListView->topLevelItem(i)->text(1) == S("2010"))
            of2010 = list->ListView->topLevelItem(i);
    }
    ASSERT_TRUE(of2010);
    boxes->shown.clear();
    // The answer is queued before the click because the boxes are shown while the click is being
    // handled.
    boxes->queue(msgbox::vbYes);
    list->cmdDelete->click();
    EXPECT_EQ(boxes->texts().back(),
              S("You have no right to access to this module !\r\rNothing was deleted: you may "
                "not delete this attachment:\rOG 700001 LIM AH SENG, Y/A 2010: Accounts of 2010\r\r"
                "Locked: Reference No. 700001 is locked for you in Y/A 2010 (Delete is not allowed)."));
    EXPECT_EQ(count("FILE_ATTACH", "1 = 1"), 2);
    ASSERT_EQ(list->ListView->topLevelItemCount(), 2);
    // The same item is read here and unticked below, so a refusal that refilled the list would
    // leave this pointer dangling.
    EXPECT_EQ(of2010->checkState(0), Qt::Checked);

    // With 2010 unticked, only the letter of 2009 is left to delete: one row remains, and it is
    // the one of 2010.
    of2010->setCheckState(0, Qt::Unchecked);
    boxes->queue(msgbox::vbYes);
    list->cmdDelete->click();
    EXPECT_EQ(count("FILE_ATTACH", "FA_YA = '2010'"), 1);
    EXPECT_EQ(count("FILE_ATTACH", "1 = 1"), 1);
    list->close();
}

TEST_P(LockedUserRegister, ADeleteOfATaxpayerMeetsEveryLockThatCoversHim)
{
    const locks::Flags deleteOnly{false, false, true, false, false, false};
    const locks::Flags printOnly{false, false, false, true, false, false};
    const LockCase cases[] = {
        {"his taxpayer-and-year lock of 2010, all six", LockKind::TaxpayerYear, "2010", locks::kAllLocked, "Y/A 2010"},
        {"a module lock of the computation, Delete alone", LockKind::Module, "2010", deleteOnly, "Y/A 2010, module F.1"},
        {"a year lock of a year with his records", LockKind::Year, "2009", {}, "Y/A 2009"},
        {"a lock of Print alone", LockKind::TaxpayerYear, "2010", printOnly, ""},
        {"a year lock of a year without his records", LockKind::Year, "2012", {}, ""},
    };
    // A refused delete leaves the taxpayer in place and a successful one removes him, so he is
    // seeded only when his profile is missing: before the first case, and again before the fifth,
    // since the Print lock of the fourth lets the delete through. Seeding him twice would repeat
    // the TC_KEY values.
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        clearLocks();
        if (count("TAXP_PROFILE", "TP_REF_NO1 = '7000'") == 0)
            seedTaxpayer();
        switch (c.kind) {
            case LockKind::TaxpayerYear:
                locks::saveTaxpayerLocks(db(), kClerk, S(c.year), {{kRef, c.flags}}, true);
                break;
            case LockKind::Module:
                locks::saveModuleLocks(db(), kClerk, kRef, S(c.year), {{S("F.1"), c.flags}}, true);
                break;
            case LockKind::Year:
                locks::saveYearLocks(db(), kClerk, {S(c.year)}, true);
                break;
        }
        auto* list = listWithTaxpayer();
        boxes->shown.clear();
        if (QLatin1String(c.refusal).isEmpty()) {
            boxes->queue(msgbox::vbYes);
            list->cmdDelete->click();
            EXPECT_EQ(boxes->texts().back(), S("Process Completed !"));
            EXPECT_EQ(count("TAX_COMPUTATION", "TC_REF_NO = '700001'"), 0);
        } else {
            list->cmdDelete->click();
            // No answer is queued and the whole list of boxes is compared, so a confirmation shown
            // ahead of the refusal would fail the test.
            EXPECT_EQ(boxes->texts(), std::vector<QString>{S("Reference No. 700001 is locked for you (%1): Delete is "
                                                             "not allowed !")
                                                               .arg(S(c.refusal))})
                << "refused before the question";
            EXPECT_EQ(count("TAX_COMPUTATION", "TC_REF_NO = '700001'"), 3);
            EXPECT_EQ(count("TAXP_PROFILE", "TP_REF_NO1 = '7000'"), 1);
            EXPECT_FALSE(locks::UserLocks::load(db(), kClerk).empty()) << "his own locks stay";
        }
        list->close();
    }
}

TEST_P(LockedUserRegister, TheProfilesSaveAndTheReferenceChangeMeetHisLockOfEdit)
{
    seedTaxpayer();
    // The second flag is Edit. One locked year out of three is enough, because both saves below
    // write to his records of each year.
    locks::saveTaxpayerLocks(db(), kClerk, S("2010"), {{kRef, {false, true, false, false, false, false}}}, true);

    // The profile: the edit window opens (his profile is not locked as such), its save is refused.
    gCurRefNo = kRef;
    auto* list = listWithTaxpayer();
    list->cmdEdit->click();
    auto* edit = forms::loaded<frmClientFileDetailsEdit>();
    ASSERT_NE(edit, nullptr);
    type(edit, S("txtName"), S("LIM AH SENG @ LIM SENG"));
    boxes->shown.clear();
    edit->cmdSave->click();
    EXPECT_EQ(boxes->texts(),
              std::vector<QString>{S("Reference No. 700001 is locked for you (Y/A 2010): Edit is not allowed !")});
    EXPECT_EQ(db().scalar(S("SELECT TP_NAME FROM TAXP_PROFILE WHERE TP_REF_NO1 = '7000'")).toString(), S("LIM AH SENG"));
    // His name is repeated in the computations, so these are checked along with the profile for a
    // half-done save.
    EXPECT_EQ(count("TAX_COMPUTATION", "TC_NAME = 'LIM AH SENG'"), 3);
    // Destroying a visible window can close it, and with this attribute set Qt would then schedule
    // a second deletion. Switched off, the delete below is the only one.
    edit->setAttribute(Qt::WA_DeleteOnClose, false);
    delete edit;
    list->close();

    // The change of his reference number rewrites every year of his as well.
    auto* change = open<frmChangeRefNo>("frmChangeRefNo", 112);
    change->cboPrefixNew->setEditText(S("OG"));
    change->cboPrefixConfirm->setEditText(S("OG"));
    // Only the last part differs, so 700001 becomes 700002; the prefix stays OG. New and
    // confirming boxes get the same parts.
    const QStringList parts{S("7000"), S("0"), S("2")};
    for (int i = 0; i < 3; ++i) {
        change->txtNewRefNo[i]->setText(parts[i]);
        change->txtConfirmNewRefNo[i]->setText(parts[i]);
    }
    boxes->shown.clear();
    change->cmdSave->click();
    EXPECT_EQ(boxes->texts(),
              std::vector<QString>{S("Reference No. 700001 is locked for you (Y/A 2010): Edit is not allowed !")});
    EXPECT_EQ(count("TAX_COMPUTATION", "TC_REF_NO = '700001'"), 3);
    // The lock is itself stored under his number, so a refused change must leave that row under
    // 700001 too.
    EXPECT_EQ(count("SECURITY_ACCESS", "COMPANY = '700001'"), 1);

    // Without the lock the same change goes through (every database it writes reached).
    clearLocks();
    // The change is refused while the partnership database is not connected, so it is opened
    // before the second click. The window still holds the number typed above.
    gConnP.open(S("MOVREL_P"));
    change->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Updated !"));
    EXPECT_EQ(count("TAX_COMPUTATION", "TC_REF_NO = '700002'"), 3);
    // The connection is global and would otherwise stay open for the tests that follow.
    gConnP.close();
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedUserRegister, MOVREL_ENGINES);

}  // namespace
