// What the taxpayer's windows take and keep, typed as the user types it: the profile's country of
// a non-resident, which his tax is worked out by, and a reference number the returns have boxes
// for (the user is told what they print of a longer one); an attachment's description, which a
// window that read it before another workstation saved does not overwrite; a new reference
// number, which reaches every database or none. On both engines.

#include "TestText.h"
#include "TaxpayerUiTest.h"
#include "TypeKeys.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/ProfileWindow.h"
#include "taxpayer/windows/frmChangeRefNo.h"
#include "taxpayer/windows/frmClientFileDetails.h"
#include "taxpayer/windows/frmClientFileDetailsAdd.h"
#include "taxpayer/windows/frmFileAttach.h"

#include <QCheckBox>
#include <QPushButton>

using namespace taxpayer_ui;

namespace {

class FiguresKeptProfile : public TaxpayerUiBothEnginesTest {
protected:
    frmClientFileDetailsAdd* openAdd()
    {
        // The code list as the set-up loads it from Country.txt (a server database is made
        // without it).
        if (count(S("COUNTRY"), S("CT_CODE = 'SG'"), {}) == 0)
            mainDb().insertRow(S("COUNTRY"), {{S("CT_CODE"), S("SG")}, {S("CT_DESC"), S("Singapore")}});
        openedAs(107);
        QWidget* w = menu::findMenuWindow(S("frmClientFileDetails"))();
        forms::ShowMenuForm(w);
        static_cast<frmClientFileDetails*>(w)->cmdAdd->click();
        return forms::loaded<frmClientFileDetailsAdd>();
    }
    // What a profile needs besides the reference number, typed.
    static void typeTaxpayer(QWidget* w, const char* name, const char* part1, const char* part2, const char* part3)
    {
        const std::pair<const char*, const char*> typed[] = {
            {"txtName", name},
            {"cboRefNo", "SG"},
            {"txtRefNo1", part1},
            {"txtRefNo2", part2},
            {"txtRefNo3", part3},
            {"txtCorrAdd1", "1 Jalan Satu"},
            {"txtCorrAddPost", "50000"},
            {"txtCorrAddCity", "Kuala Lumpur"},
            {"txtResAdd1", "1 Jalan Satu"},
            {"txtResAddPost", "50000"},
            {"txtResAddCity", "Kuala Lumpur"},
        };
        for (const auto& [control, text] : typed)
            type(w, S(control), S(text));
    }
    qint64 profiles(const QString& refNo)
    {
        return count(S("TAXP_PROFILE"), S("TP_REF_NO1 || TP_REF_NO2 || TP_REF_NO3 = ?"), {refNo});
    }
};

// A non-resident typed without a country is refused by name and nothing is stored; with
// "Singapore" typed, the profile is stored with its code, and the tax follows the rate of the
// year: YA 2007, employment 100,000, taxed at 28 %: 28,000.00.
TEST_P(FiguresKeptProfile, ANonResidentIsStoredWithHisCountry)
{
    frmClientFileDetailsAdd* w = openAdd();
    ASSERT_NE(w, nullptr);
    typeTaxpayer(w, "John Smith", "2345678", "90", "1");
    w->chkTaxpayerResident->click();
    type(w, S("cboCountryRes"), QString());
    w->cmdSave->click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Country of Residence expected for a non-resident !")));
    EXPECT_EQ(profiles(S("2345678901")), 0);
    EXPECT_TRUE(w->isVisible());

    type(w, S("cboCountryRes"), S("Singapore"));
    w->cmdSave->click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    ASSERT_EQ(profiles(S("2345678901")), 1);
    EXPECT_EQ(stored(S("TAXP_PROFILE"), S("TP_COUNTRY"), S("TP_REF_NO1 = '2345678'"), {}).toString(), S("SG"));
    EXPECT_EQ(stored(S("TAXP_PROFILE"), S("TP_NONRESIDENT"), S("TP_REF_NO1 = '2345678'"), {}).toString(), S("Yes"));

    mainDb().insertWithNewKey(
        S("INCOME_EMPLOYMENT"), S("EI_KEY"),
        {{S("EI_YA"), S("2007")}, {S("EI_REF_NO"), S("2345678901")}, {S("EI_STATUTORY_INCOME"), S("100,000")}});
    computation::ComputationContext ctx(mainDb());
    computation::UpdateComputation(ctx, S("2007"), S("SG"), S("2345678901"), QString(), S("John Smith"), QString());
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_TOTAL_INCOME_TAX"), S("TC_REF_NO = '2345678901'"), {}).toString(),
              S("28,000.00"));
}

// Thirteen characters typed where the returns have eleven boxes: the save says how many they
// take and what they print; No stores nothing and leaves the number to be corrected, Yes stores
// it as typed.
TEST_P(FiguresKeptProfile, AReferenceNumberLongerThanTheFormsBoxesIsAskedAbout)
{
    frmClientFileDetailsAdd* w = openAdd();
    ASSERT_NE(w, nullptr);
    typeTaxpayer(w, "Ali bin Abu", "1234567890", "12", "3");
    boxes->queue(msgbox::vbNo);
    w->cmdSave->click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(
        S("Reference No. 1234567890123 has 13 characters; the returns (Forms B, BE and M) have 11 boxes for it and "
          "would print 12345678901, leaving out 23.\r\nSave it all the same ?")));
    EXPECT_EQ(profiles(S("1234567890123")), 0);
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), S("txtRefNo1"));

    boxes->queue(msgbox::vbYes);
    w->cmdSave->click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Record Saved !")));
    EXPECT_EQ(profiles(S("1234567890123")), 1);

    // A number the boxes hold is not asked about.
    const size_t shown = boxes->shown.size();
    typeTaxpayer(w, "Siti binti Ali", "1023456", "70", "80");
    w->cmdSave->click();
    processEvents();
    ASSERT_EQ(boxes->shown.size(), shown + 1);
    EXPECT_EQ(boxes->shown.back().text, S("Record Saved !"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FiguresKeptProfile, MOVREL_ENGINES);

using FiguresKeptAttachment = FiguresKeptProfile;

// An attachment opened for editing, its description typed, while another workstation changes
// the row: the save stores nothing and says so; Yes loads the stored row, and the save of what is
// typed then stores it.
TEST_P(FiguresKeptAttachment, AnEditOfARowChangedElsewhereStoresNothing)
{
    addTaxpayer(S("111"), S("01"), S("1"), S("Ali"));
    mainDb().insertRow(S("FILE_ATTACH"), {{S("FA_KEY"), 1},
                                          {S("FA_YA"), S("2021")},
                                          {S("FA_PREFIX"), S("OG")},
                                          {S("FA_REF_NO"), S("111011")},
                                          {S("FA_NAME"), S("Ali")},
                                          {S("FA_PATH"), S("/letters/engagement.doc")},
                                          {S("FA_DESC"), S("Engagement letter")}});
    gCurRefNo = S("111011");
    gCurYA = S("2021");
    openedAs(704);
    QWidget* opened = menu::findMenuWindow(S("frmFileAttach"))();
    forms::ShowMenuForm(opened);
    auto* list = static_cast<frmFileAttach*>(opened);
    ASSERT_EQ(list->ListView->topLevelItemCount(), 1);
    list->ListView->setCurrentItem(list->ListView->topLevelItem(0));
    list->cmdEdit->click();
    auto* edit = forms::loaded<frmFileAttachEdit>();
    ASSERT_NE(edit, nullptr);
    type(edit, S("txtDescription"), S("Engagement letter 2021"));

    const auto description = [&] { return stored(S("FILE_ATTACH"), S("FA_DESC"), S("FA_KEY = 1"), {}).toString(); };
    mainDb().execute(S("UPDATE FILE_ATTACH SET FA_DESC = 'Signed engagement letter' WHERE FA_KEY = 1"));
    boxes->queue(msgbox::vbNo);
    edit->cmdSave->click();
    processEvents();
    EXPECT_TRUE(sawTextContaining(*boxes, S("This record was changed at another workstation")));
    EXPECT_EQ(description(), S("Signed engagement letter"));
    EXPECT_EQ(textOf(edit, S("txtDescription")), S("Engagement letter 2021"));

    boxes->queue(msgbox::vbYes);
    edit->cmdSave->click();
    processEvents();
    EXPECT_EQ(textOf(edit, S("txtDescription")), S("Signed engagement letter"));
    type(edit, S("txtDescription"), S("Signed engagement letter 2021"));
    edit->cmdSave->click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Record Updated !")));
    EXPECT_EQ(description(), S("Signed engagement letter 2021"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FiguresKeptAttachment, MOVREL_ENGINES);

using FiguresKeptReferenceChange = FiguresKeptProfile;

// A new number typed while the partnership database is not connected: nothing changes anywhere
// (the taxpayer's partner row, the CP30 statement that carries his share and its other income
// stay linked to him by his number), and the message names the database. Connected, the same
// entry moves every row, the computation of his year with them.
TEST_P(FiguresKeptReferenceChange, ANewNumberReachesEveryDatabaseOrNone)
{
    addTaxpayer(S("111"), S("01"), S("1"), S("Ali"));
    mainDb().insertRow(S("TAX_COMPUTATION"), {{S("TC_KEY"), 1},
                                              {S("TC_YA"), S("2021")},
                                              {S("TC_PREFIX"), S("OG")},
                                              {S("TC_REF_NO"), S("111011")},
                                              {S("TC_CHARGEABLE_INCOME"), S("41,000")}});
    db::Connection partnership;
    partnership.open(S("MOVREL_P"));
    partnership.insertRow(S("TAXP_PARTNERS"),
                          {{S("PT_KEY"), 1}, {S("PN_KEY"), 1}, {S("PN_REF_NO"), S("111011")}, {S("PN_PREFIX"), S("OG")}});
    partnership.insertRow(S("CP30"),
                          {{S("P_KEY"), 1}, {S("CP_KEY"), 1}, {S("CP_REF_NO"), S("111011")}, {S("CP_PREFIX"), S("OG")}});
    partnership.insertRow(S("CP30_OTH_P_INCOME"),
                          {{S("OP_INC_CP_REF_NO"), S("111011")}, {S("OP_INC_CP_PREFIX"), S("OG")}});
    const auto partnershipRows = [&](const char* number) {
        qint64 n = 0;
        for (const auto& [table, column] : {std::pair{"TAXP_PARTNERS", "PN_REF_NO"}, std::pair{"CP30", "CP_REF_NO"},
                                            std::pair{"CP30_OTH_P_INCOME", "OP_INC_CP_REF_NO"}})
            n += partnership.scalar(S("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(S(table), S(column)), {S(number)})
                     .toLongLong();
        return n;
    };
    gCurRefNo = S("111011");
    openedAs(112);
    QWidget* opened = menu::findMenuWindow(S("frmChangeRefNo"))();
    forms::ShowMenuForm(opened);
    auto* w = static_cast<frmChangeRefNo*>(opened);
    for (const char* prefix : {"cboPrefixNew", "cboPrefixConfirm"})
        type(w, S(prefix), S("SG"));
    const char* parts[] = {"333", "03", "3"};
    for (int i = 0; i < 3; ++i) {
        testing_support::typeInto(w->txtNewRefNo[i], S(parts[i]));
        testing_support::typeInto(w->txtConfirmNewRefNo[i], S(parts[i]));
    }
    gConnP.close();
    w->cmdSave->click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(
        S("The Reference No. was not changed: the partnership database (MOVREL_P) is not connected, and the "
          "taxpayer's rows there would keep the old number. Connect it and change the number again.")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(profiles(S("111011")), 1);
    EXPECT_EQ(count(S("TAX_COMPUTATION"), S("TC_REF_NO = '111011'"), {}), 1);
    EXPECT_EQ(partnershipRows("111011"), 3);

    gConnP.open(S("MOVREL_P"));
    w->cmdSave->click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(S("Record Updated !")));
    EXPECT_EQ(profiles(S("333033")), 1);
    EXPECT_EQ(stored(S("TAX_COMPUTATION"), S("TC_CHARGEABLE_INCOME"), S("TC_REF_NO = '333033'"), {}).toString(),
              S("41,000"));
    EXPECT_EQ(partnershipRows("111011"), 0);
    EXPECT_EQ(partnershipRows("333033"), 3);
    gConnP.close();
}

INSTANTIATE_TEST_SUITE_P(Engines, FiguresKeptReferenceChange, MOVREL_ENGINES);

}  // namespace
