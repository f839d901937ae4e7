// The profile windows as a user drives them: a taxpayer entered through the add window with its
// spouses and sources, stored column by column; the same taxpayer opened in the edit window,
// changed and saved.

#include "AmountInput.h"
#include "TaxpayerUiTest.h"

#include "app/frmMainMenu.h"
#include "reference/code_tables/frmBusinessCode.h"
#include "reference/code_tables/frmState.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/ProfileWindow.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmClientFileBusinessSource.h"
#include "taxpayer/windows/frmClientFileDetails.h"
#include "taxpayer/windows/frmClientFileDetailsAdd.h"
#include "taxpayer/windows/frmClientFileDetailsEdit.h"
#include "taxpayer/windows/frmClientFileEmployment.h"
#include "taxpayer/windows/frmClientFilePartnership.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace taxpayer_ui;

namespace {

const QString kRef = QStringLiteral("1234567081");
const QString kWhereProfile = QStringLiteral("TP_REF_NO1 = '1234567' AND TP_REF_NO2 = '08' AND TP_REF_NO3 = '1'");

// A text typed into a control and where the save stores it.
struct Field {
    const char* control;
    const char* value;
    const char* table;
    const char* column;
};

// Every text the user types on the profile's pages.
const Field kFields[] = {
    {"txtName", "Tan Ah Kow", "TAXP_PROFILE", "TP_NAME"},
    {"cboRefNo", "OG", "TAXP_PROFILE", "TP_REF_NO_PREFIX"},
    {"txtRefNo1", "1234567", "TAXP_PROFILE", "TP_REF_NO1"},
    {"txtRefNo2", "08", "TAXP_PROFILE", "TP_REF_NO2"},
    {"txtRefNo3", "1", "TAXP_PROFILE", "TP_REF_NO3"},
    {"txtIC_No1", "700101", "TAXP_PROFILE", "TP_IC_NEW_1"},
    {"txtIC_No2", "14", "TAXP_PROFILE", "TP_IC_NEW_2"},
    {"txtIC_No3", "5566", "TAXP_PROFILE", "TP_IC_NEW_3"},
    {"txtIC_Old", "A1234567", "TAXP_PROFILE", "TP_IC_OLD"},
    {"txtPoliceNo", "RF1234", "TAXP_PROFILE", "TP_POLICE_NO"},
    {"txtArmyNo", "T99", "TAXP_PROFILE", "TP_ARMY_NO"},
    {"txtPassportNo", "K1122334", "TAXP_PROFILE", "TP_PASSPORT_NO"},
    {"txtFileNo", "SG0012345-06", "TAXP_PROFILE", "TP_FILE_NO"},
    {"txtPassportNoLast", "K0000001", "TAXP_PROFILE2", "TP_LAST_PASSPORT_NO"},
    {"txtBranch", "Jalan Duta", "TAXP_PROFILE2", "TP_LHDNM_BRANCH"},
    {"txtMobileNo1", "012", "TAXP_PROFILE", "TP_MOBILE1"},
    {"txtMobileNo2", "3456789", "TAXP_PROFILE", "TP_MOBILE2"},
    {"txtTelNo1", "03", "TAXP_PROFILE", "TP_TEL1"},
    {"txtTelNo2", "21234567", "TAXP_PROFILE", "TP_TEL2"},
    {"txtFaxNo1", "04", "TAXP_PROFILE", "TP_FAX1"},
    {"txtFaxNo2", "22223333", "TAXP_PROFILE", "TP_FAX2"},
    {"txtEMail", "tan@example.com", "TAXP_PROFILE", "TP_EMAIL"},
    {"txtBWA", "tan.example.com", "TAXP_PROFILE2", "TP_BWA"},
    {"txtCorrAdd1", "1 Jalan Satu", "TAXP_PROFILE", "TP_CURR_ADD_LINE1"},
    {"txtCorrAdd2", "Taman Dua", "TAXP_PROFILE", "TP_CURR_ADD_LINE2"},
    {"txtCorrAdd3", "Seksyen 3", "TAXP_PROFILE", "TP_CURR_ADD_LINE3"},
    {"txtCorrAddPost", "50000", "TAXP_PROFILE", "TP_CURR_POSTCODE"},
    {"txtCorrAddCity", "Kuala Lumpur", "TAXP_PROFILE", "TP_CURR_CITY"},
    {"cboCorrAddState", "WP Kuala Lumpur", "TAXP_PROFILE", "TP_CURR_STATE"},
    {"txtResAdd1", "4 Jalan Empat", "TAXP_PROFILE", "TP_REG_ADD_LINE1"},
    {"txtResAdd2", "Taman Lima", "TAXP_PROFILE", "TP_REG_ADD_LINE2"},
    {"txtResAdd3", "Seksyen 6", "TAXP_PROFILE", "TP_REG_ADD_LINE3"},
    {"txtResAddPost", "47300", "TAXP_PROFILE", "TP_REG_POSTCODE"},
    {"txtResAddCity", "Petaling Jaya", "TAXP_PROFILE", "TP_REG_CITY"},
    {"cboResAddState", "Selangor", "TAXP_PROFILE", "TP_REG_STATE"},
    {"txtBsAdd1", "7 Jalan Tujuh", "TAXP_PROFILE", "TP_COM_ADD_LINE1"},
    {"txtBsAdd2", "Taman Lapan", "TAXP_PROFILE", "TP_COM_ADD_LINE2"},
    {"txtBsAdd3", "Seksyen 9", "TAXP_PROFILE", "TP_COM_ADD_LINE3"},
    {"txtBsAddPost", "10000", "TAXP_PROFILE", "TP_COM_POSTCODE"},
    {"txtBsAddCity", "George Town", "TAXP_PROFILE", "TP_COM_CITY"},
    {"cboBsAddState", "Pulau Pinang", "TAXP_PROFILE", "TP_COM_STATE"},
    {"txtEmpName", "Syarikat Maju", "TAXP_PROFILE", "TP_EMPLOYERNAME"},
    {"txtStaff_No", "S-77", "TAXP_PROFILE", "TP_STAFF_NO"},
    {"txtEmployer_No1", "9876543", "TAXP_PROFILE", "TP_EMPLOYER_NO2"},
    {"txtEmployer_No2", "02", "TAXP_PROFILE", "TP_EMPLOYER_NO3"},
    {"txtEmp_Tel1", "03", "TAXP_PROFILE", "TP_EMPLOYER_TEL1"},
    {"txtEmp_Tel2", "77778888", "TAXP_PROFILE", "TP_EMPLOYER_TEL2"},
    {"cboBank", "Bank Rakyat", "TAXP_PROFILE", "TP_BANK"},
    {"txtBankAcc", "1122-3344", "TAXP_PROFILE", "TP_BANK_ACC"},
    {"txtBankAdd1", "Menara Bank", "TAXP_PROFILE", "TP_BANK_ADD_LINE1"},
    {"txtBankAdd2", "Jalan Bank", "TAXP_PROFILE", "TP_BANK_ADD_LINE2"},
    {"txtBankAdd3", "Pusat Bandar", "TAXP_PROFILE", "TP_BANK_ADD_LINE3"},
    {"txtBankAddPost", "80000", "TAXP_PROFILE", "TP_BANK_POSTCODE"},
    {"txtBankAddCity", "Johor Bahru", "TAXP_PROFILE", "TP_BANK_CITY"},
    {"cboBankAddState", "Johor", "TAXP_PROFILE", "TP_BANK_STATE"},
    {"txtAdName", "Wong Admin", "TAXP_PROFILE", "TP_ADM_NAME"},
    {"txtAdIC_No1", "600606", "TAXP_PROFILE", "TP_ADM_IC_NEW1"},
    {"txtAdIC_No2", "06", "TAXP_PROFILE", "TP_ADM_IC_NEW2"},
    {"txtAdIC_No3", "6066", "TAXP_PROFILE", "TP_ADM_IC_NEW3"},
    {"txtAdIC_Old", "C6060606", "TAXP_PROFILE", "TP_ADM_IC_OLD"},
    {"txtAdPolice_No", "RF9", "TAXP_PROFILE", "TP_ADM_POLICE_NO"},
    {"txtAdArmy_No", "T8", "TAXP_PROFILE", "TP_ADM_ARMY_NO"},
    {"txtAdPassport_No", "P666", "TAXP_PROFILE", "TP_ADM_PASSPORT_NO"},
    {"txtDetailsTaxFee", "100", "TAXP_PROFILE", "TP_INV_DETTAXFEE"},
    {"txtDisbursement", "20.5", "TAXP_PROFILE", "TP_INV_DISBURSEMENT"},
};

// The first spouse, stored in the taxpayer's own row.
const Field kSpouse[] = {
    {"txtHWName", "Lim Mei Ling", "TAXP_PROFILE", "TP_HW_NAME"},
    {"cboHWPrefix", "SG", "TAXP_PROFILE", "TP_HW_REF_NO_PREFIX"},
    {"txtHWRefNo", "998877", "TAXP_PROFILE", "TP_HW_REF_NO1"},
    {"txtHWIC_No1", "710202", "TAXP_PROFILE", "TP_HW_IC_NEW1"},
    {"txtHWIC_No2", "10", "TAXP_PROFILE", "TP_HW_IC_NEW2"},
    {"txtHWIC_No3", "1234", "TAXP_PROFILE", "TP_HW_IC_NEW3"},
    {"txtHWIC_Old", "B7654321", "TAXP_PROFILE", "TP_HW_IC_OLD"},
    {"txtHWPolice_No", "P1", "TAXP_PROFILE", "TP_HW_POLICE_NO"},
    {"txtHWArmy_No", "A1", "TAXP_PROFILE", "TP_HW_ARMY_NO"},
    {"txtHWPassport_No", "M1234", "TAXP_PROFILE", "TP_HW_PASSPORT_NO"},
    {"txtHWPassport_No_Last", "M0001", "TAXP_PROFILE2", "TP_HW_LAST_PASSPORT_NO"},
};

QString where(const char* table)
{
    return QLatin1String(table) == QLatin1String("TAXP_PROFILE") ? kWhereProfile
                                                                 : QStringLiteral("TP_REF_NO = '%1'").arg(kRef);
}

QString dateText(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate)
                                              : v.toDate().toString(Qt::ISODate);
}

class ProfileWindows : public TaxpayerUiTest {
protected:
    frmClientFileDetails* openList()
    {
        openedAs(107);
        QWidget* w = menu::findMenuWindow(QStringLiteral("frmClientFileDetails"))();
        forms::ShowMenuForm(w);
        return static_cast<frmClientFileDetails*>(w);
    }

    // The edit window of a stored taxpayer, opened from the list as the working taxpayer.
    frmClientFileDetailsEdit* editTaxpayer(const QString& refNo)
    {
        gCurRefNo = refNo;
        frmClientFileDetails* list = openList();
        EXPECT_EQ(list->lstView->topLevelItemCount(), 1);
        list->cmdEdit->click();
        return forms::loaded<frmClientFileDetailsEdit>();
    }

    // The taxpayer of the tables above, entered through the list's Add with two wives, a
    // business over two years, an employment and a partnership.
    frmClientFileDetailsAdd* enterTaxpayer(frmClientFileDetails* list)
    {
        list->cmdAdd->click();
        auto* w = forms::loaded<frmClientFileDetailsAdd>();
        if (!w) {
            ADD_FAILURE() << "the add window did not open";
            return nullptr;
        }
        EXPECT_FALSE(list->isEnabled());
        for (const Field& f : kFields)
            type(w, QLatin1String(f.control), QLatin1String(f.value));
        w->optResidence.button(2)->click();
        w->optStatus.button(2)->click();
        w->optType.button(1)->click();
        w->optUnder.button(2)->click();
        w->chkPRC1->click();
        w->dtpMarriage->setDate(QDate(2001, 5, 5));
        w->dtpDivorced->setDate(QDate(2011, 6, 6));
        w->dtppassport->setDate(QDate(2030, 1, 31));
        w->dtpDOB->setDate(QDate(1970, 1, 1));
        w->dtpKWorker->setDate(QDate(2015, 3, 4));
        w->DTPAnnDate->setDateTime(QDateTime(QDate(2027, 2, 2), QTime(9, 30)));

        for (const Field& f : kSpouse)
            type(w, QLatin1String(f.control), QLatin1String(f.value));
        w->chkTypeofIncome->setChecked(true);
        w->dtppassport2->setDate(QDate(2029, 9, 9));
        w->dtpHW_DOB->setDate(QDate(1971, 2, 2));
        w->cmdUpdate->click();
        type(w, QStringLiteral("txtHWName"), QStringLiteral("Siti binti Ali"));
        type(w, QStringLiteral("txtHWPassport_No"), QStringLiteral("Q555"));
        w->dtppassport2->setDate(QDate(2031, 12, 1));
        w->cmdUpdate->click();
        EXPECT_EQ(w->lstHWInfo->topLevelItemCount(), 2);

        w->cmdBusinessAdd->click();
        auto* business = forms::loaded<frmClientFileBusinessSourceAdd>();
        EXPECT_NE(business, nullptr);
        if (business) {
            EXPECT_FALSE(w->isEnabled());
            tick(business->lstView, {QStringLiteral("2020"), QStringLiteral("2021")});
            type(business, QStringLiteral("txtCompanyCode"), QStringLiteral("1"));
            type(business, QStringLiteral("txtSourceNo"), QStringLiteral("1"));
            type(business, QStringLiteral("txtRegNo"), QStringLiteral("REG-1"));
            type(business, QStringLiteral("txtEntity"), QStringLiteral("Tan Trading"));
            type(business, QStringLiteral("cboBusiness"), QStringLiteral("47111 - Retail sale"));
            business->cmdSave->click();
            business->close();
        }
        w->cmdEmploymentAdd->click();
        auto* employment = forms::loaded<frmClientFileEmploymentAdd>();
        EXPECT_NE(employment, nullptr);
        if (employment) {
            tick(employment->lstView, {QStringLiteral("2021")});
            type(employment, QStringLiteral("txtSourceNo"), QStringLiteral("1"));
            type(employment, QStringLiteral("txtEmpName"), QStringLiteral("Syarikat Maju"));
            type(employment, QStringLiteral("txtEmpNo1"), QStringLiteral("9876543"));
            type(employment, QStringLiteral("txtEmpNo2"), QStringLiteral("02"));
            type(employment, QStringLiteral("txtEmpTel1"), QStringLiteral("03"));
            type(employment, QStringLiteral("txtEmpTel2"), QStringLiteral("77778888"));
            employment->dtpCommence->setDate(QDate(2019, 3, 1));
            employment->cmdSave->click();
            employment->close();
        }
        w->cmdPartnershipAdd->click();
        auto* partnership = forms::loaded<frmClientFilePartnershipAdd>();
        EXPECT_NE(partnership, nullptr);
        if (partnership) {
            tick(partnership->lstView, {QStringLiteral("2021")});
            type(partnership, QStringLiteral("txtSourceNo"), QStringLiteral("1"));
            type(partnership, QStringLiteral("txtFileNo1"), QStringLiteral("12345"));
            type(partnership, QStringLiteral("txtFileNo2"), QStringLiteral("06"));
            type(partnership, QStringLiteral("txtRegNo"), QStringLiteral("P-REG"));
            partnership->cmdSave->click();
            partnership->close();
        }
        processEvents();
        EXPECT_TRUE(w->isEnabled());
        w->cmdSave->click();
        return w;
    }
};

TEST_F(ProfileWindows, ANewTaxpayerIsStoredColumnByColumnAndTheWindowStartsTheNextOneEmpty)
{
    frmClientFileDetails* list = openList();
    frmClientFileDetailsAdd* w = enterTaxpayer(list);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(boxes->texts(),
              (std::vector<QString>{QStringLiteral("Record Added !"), QStringLiteral("Record Added !"),
                                    QStringLiteral("Record Added !"), QStringLiteral("Record Saved !")}));

    for (const Field& f : kFields) {
        SCOPED_TRACE(f.control);
        EXPECT_EQ(stored(QLatin1String(f.table), QLatin1String(f.column), where(f.table), {}).toString(),
                  QLatin1String(f.value));
    }
    for (const Field& f : kSpouse) {
        SCOPED_TRACE(f.control);
        EXPECT_EQ(stored(QLatin1String(f.table), QLatin1String(f.column), where(f.table), {}).toString(),
                  QLatin1String(f.value));
    }
    // Choices, ticks and dates.
    const std::pair<const char*, const char*> coded[] = {
        {"TP_COUNTRY", "MY"},        {"TP_RESIDENCE", "2"},       {"TP_GENDER", "1"},       {"TP_STATUS", "2"},
        {"TP_TYPE_ASSESSMENT", "1"}, {"TP_ASSESSMENTON", "2"},    {"TP_KUP", "1"},          {"TP_NONRESIDENT", "No"},
        {"TP_HW_NONRESIDENT", "No"}, {"TP_HW_TYPEOFINCOME", "1"}, {"TP_EMPLOYER_NO1", "E"}, {"TP_5", "1234567081"},
        {"TP_INV_SALESTAX", "0"},    {"TP_INV_TOTAL", "120.50"},
    };
    for (const auto& [column, value] : coded)
        EXPECT_EQ(stored(QStringLiteral("TAXP_PROFILE"), QLatin1String(column), kWhereProfile, {}).toString(),
                  QLatin1String(value))
            << column;
    const std::pair<const char*, const char*> dates[] = {
        {"TP_DATE_MARRIAGE", "2001-05-05"},    {"TP_DATE_DIVORCE", "2011-06-06"},
        {"TP_PASSWPORTDUEDATE", "2030-01-31"}, {"TP_PASSWPORTDUEDATE2", "2029-09-09"},
        {"TP_INV_ANN_DATE", "2027-02-02"},
    };
    for (const auto& [column, value] : dates)
        EXPECT_EQ(dateText(stored(QStringLiteral("TAXP_PROFILE"), QLatin1String(column), kWhereProfile, {})),
                  QLatin1String(value))
            << column;
    const std::pair<const char*, const char*> dates2[] = {
        {"TP_DOB", "1970-01-01"}, {"TP_HW_DOB", "1971-02-02"}, {"TP_WORKER_APPROVEDATE", "2015-03-04"}};
    for (const auto& [column, value] : dates2)
        EXPECT_EQ(dateText(stored(QStringLiteral("TAXP_PROFILE2"), QLatin1String(column), where("TAXP_PROFILE2"), {})),
                  QLatin1String(value))
            << column;

    // The second wife, and the sources with their running numbers.
    EXPECT_EQ(count(QStringLiteral("TAXP_PROFILE_HW_OTHERS"),
                    QStringLiteral("TP_REF_NO = ? AND TP_HW_ORDER = '2' AND TP_HW_NAME = 'Siti binti Ali' AND "
                                   "TP_HW_PASSPORT_NO = 'Q555' AND TP_PASSWPORTDUEDATE2 = '01/12/2031' AND "
                                   "TP_REF_NO_PREFIX = 'OG'"),
                    {kRef}),
              1);
    EXPECT_EQ(count(QStringLiteral("BUSINESS_SOURCE"),
                    QStringLiteral("BC_KEY = ? AND BC_PREFIX = 'OG' AND BC_COMPANY = '1' AND BC_SOURCENO = 1 AND "
                                   "BC_CODE = '47111' AND BC_TYPE = 'Retail sale' AND BC_BUS_REG_NO = 'REG-1' AND "
                                   "BC_BUS_ENTITY = 'Tan Trading' AND BC_BUSINESSSOURCE = '1-1' AND "
                                   "((BC_YA = '2020' AND BC_SOURCEKEY = 1) OR (BC_YA = '2021' AND BC_SOURCEKEY = 2))"),
                    {kRef}),
              2);
    EXPECT_EQ(count(QStringLiteral("TAXP_EMPLOYMENT"),
                    QStringLiteral("EM_KEY = ? AND EM_YA = '2021' AND EM_SOURCENO = 1 AND EM_EMP_NO1 = 'E' AND "
                                   "EM_EMP_NO2 = '9876543' AND EM_EMP_NO3 = '02' AND EM_EMP_TEL1 = '03' AND "
                                   "EM_EMP_TEL2 = '77778888' AND EM_CESSATION_DATE IS NULL"),
                    {kRef}),
              1);
    EXPECT_EQ(dateText(stored(QStringLiteral("TAXP_EMPLOYMENT"), QStringLiteral("EM_COMMENCE_DATE"),
                              QStringLiteral("EM_KEY = ?"), {kRef})),
              QStringLiteral("2019-03-01"));
    EXPECT_EQ(count(QStringLiteral("TAXP_PARTNERSHIP"),
                    QStringLiteral("PS_KEY = ? AND PS_YA = '2021' AND PS_FILE_NO1 = 'D' AND PS_FILE_NO2 = '12345' AND "
                                   "PS_FILE_NO3 = '06' AND PS_COM_REG_NO = 'P-REG'"),
                    {kRef}),
              1);

    // The list shows the new taxpayer, who is now the working one, named in the main caption.
    EXPECT_EQ(gCurRefNo, kRef);
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Movrel Ombri - Tan Ah Kow"));
    EXPECT_EQ(list->txtSearch->text(), kRef);
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(1), kRef);

    // The window stays open for the next taxpayer, with nothing of this one left.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(textOf(w, QStringLiteral("txtName")), QString());
    EXPECT_EQ(textOf(w, QStringLiteral("txtHWName")), QString());
    EXPECT_EQ(textOf(w, QStringLiteral("txtHWOrder")), QStringLiteral("1"));
    EXPECT_EQ(textOf(w, QStringLiteral("txtDetailsTaxFee")), QStringLiteral("0"));
    EXPECT_EQ(textOf(w, QStringLiteral("cboCountryRes")), QStringLiteral("Malaysia"));
    EXPECT_EQ(textOf(w, QStringLiteral("cboBank")), QString());
    for (const QTreeWidget* l : {w->lstHWInfo, w->lstViewBusiness, w->lstViewEmployment, w->lstViewPartnership})
        EXPECT_EQ(l->topLevelItemCount(), 0) << l->objectName().toStdString();
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(gSaveOK);
    EXPECT_FALSE(IsFormDirty(w));
}

TEST_F(ProfileWindows, TheEditWindowShowsWhatWasEnteredAndSavesTheChanges)
{
    frmClientFileDetails* list = openList();
    frmClientFileDetailsAdd* add = enterTaxpayer(list);
    ASSERT_NE(add, nullptr);
    add->close();
    processEvents();
    boxes->shown.clear();

    list->cmdEdit->click();
    auto* w = forms::loaded<frmClientFileDetailsEdit>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(gProfileIsNew);
    for (const Field& f : kFields)
        EXPECT_EQ(textOf(w, QLatin1String(f.control)), QLatin1String(f.value)) << f.control;
    // The fields hold the first wife, and the list both wives.
    for (const Field& f : kSpouse)
        EXPECT_EQ(textOf(w, QLatin1String(f.control)), QLatin1String(f.value)) << f.control;
    EXPECT_EQ(w->lstHWInfo->topLevelItemCount(), 2);
    EXPECT_TRUE(w->optStatus.button(2)->isChecked());
    EXPECT_TRUE(w->optType.button(1)->isChecked());
    EXPECT_TRUE(w->optUnder.button(2)->isChecked());
    EXPECT_TRUE(w->optUnder.button(2)->isEnabled());
    EXPECT_EQ(w->dtpMarriage->date(), QDate(2001, 5, 5));
    EXPECT_EQ(textOf(w, QStringLiteral("txtTotal")), QStringLiteral("120.50"));
    EXPECT_EQ(rowsOf(w->lstViewBusiness).size(), 2u);
    ASSERT_EQ(rowsOf(w->lstViewEmployment).size(), 1u);
    EXPECT_EQ(rowsOf(w->lstViewEmployment)[0].value(5), QStringLiteral("E9876543-02"));
    EXPECT_FALSE(w->txtRefNo1->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(IsFormDirty(w));

    // A new name, the business of 2020 removed, the second wife's order taken by a third.
    type(w, QStringLiteral("txtName"), QStringLiteral("Tan Ah Kow @ Tan Ah Kau"));
    w->lstViewBusiness->setCurrentItem(w->lstViewBusiness->topLevelItem(0));
    boxes->queue(msgbox::vbYes);
    w->cmdBusinessDelete->click();
    ASSERT_EQ(rowsOf(w->lstViewBusiness).size(), 1u);
    EXPECT_EQ(rowsOf(w->lstViewBusiness)[0].value(0), QStringLiteral("1"));
    type(w, QStringLiteral("txtHWName"), QStringLiteral("Aminah"));
    type(w, QStringLiteral("txtHWKey"), QStringLiteral("9"));
    type(w, QStringLiteral("txtHWOrder"), QStringLiteral("3"));
    for (const char* c : {"cboHWPrefix", "txtHWRefNo", "txtHWIC_No1", "txtHWPassport_No"})
        type(w, QLatin1String(c), QString());
    w->cmdUpdate->click();
    EXPECT_EQ(w->lstHWInfo->topLevelItemCount(), 3);
    EXPECT_TRUE(IsFormDirty(w));

    // The employment and partnership sources changed through their edit dialogs, which show
    // the selected row and close after their update.
    w->lstViewEmployment->setCurrentItem(w->lstViewEmployment->topLevelItem(0));
    w->cmdEmploymentEdit->click();
    auto* employment = forms::loaded<frmClientFileEmploymentEdit>();
    ASSERT_NE(employment, nullptr);
    EXPECT_EQ(employment->txtYA->text(), QStringLiteral("2021"));
    EXPECT_EQ(employment->txtEmpName->text(), QStringLiteral("Syarikat Maju"));
    EXPECT_EQ(employment->txtEmpNo2->text(), QStringLiteral("02"));
    type(employment, QStringLiteral("txtEmpName"), QStringLiteral("Syarikat Maju Jaya"));
    employment->cmdSave->click();
    w->lstViewPartnership->setCurrentItem(w->lstViewPartnership->topLevelItem(0));
    w->cmdPartnershipEdit->click();
    auto* partnership = forms::loaded<frmClientFilePartnershipEdit>();
    ASSERT_NE(partnership, nullptr);
    EXPECT_EQ(partnership->txtFileNo1->text(), QStringLiteral("12345"));
    type(partnership, QStringLiteral("txtRegNo"), QStringLiteral("P-REG-2"));
    partnership->cmdSave->click();
    processEvents();
    EXPECT_EQ(forms::loaded<frmClientFileEmploymentEdit>(), nullptr);
    EXPECT_EQ(forms::loaded<frmClientFilePartnershipEdit>(), nullptr);
    ASSERT_EQ(w->employmentRows().size(), 1u);
    EXPECT_EQ(w->employmentRows()[0].employerName, QStringLiteral("Syarikat Maju Jaya"));
    ASSERT_EQ(w->partnershipRows().size(), 1u);
    EXPECT_EQ(w->partnershipRows()[0].regNo, QStringLiteral("P-REG-2"));

    w->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Updated !")));
    processEvents();
    EXPECT_EQ(forms::loaded<frmClientFileDetailsEdit>(), nullptr);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(stored(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_NAME"), kWhereProfile, {}).toString(),
              QStringLiteral("Tan Ah Kow @ Tan Ah Kau"));
    EXPECT_EQ(stored(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_HW_NAME"), kWhereProfile, {}).toString(),
              QStringLiteral("Lim Mei Ling"));
    EXPECT_EQ(count(QStringLiteral("TAXP_PROFILE_HW_OTHERS"), QStringLiteral("TP_REF_NO = ?"), {kRef}), 2);
    EXPECT_EQ(count(QStringLiteral("BUSINESS_SOURCE"), QStringLiteral("BC_KEY = ? AND BC_YA = '2021'"), {kRef}), 1);
    EXPECT_EQ(count(QStringLiteral("BUSINESS_SOURCE"), QStringLiteral("BC_KEY = ?"), {kRef}), 1);
    EXPECT_EQ(count(QStringLiteral("TAXP_EMPLOYMENT"), QStringLiteral("EM_KEY = ?"), {kRef}), 1);
    EXPECT_EQ(
        stored(QStringLiteral("TAXP_EMPLOYMENT"), QStringLiteral("EM_EMP_NAME"), QStringLiteral("EM_KEY = ?"), {kRef})
            .toString(),
        QStringLiteral("Syarikat Maju Jaya"));
    EXPECT_EQ(stored(QStringLiteral("TAXP_PARTNERSHIP"), QStringLiteral("PS_COM_REG_NO"), QStringLiteral("PS_KEY = ?"),
                     {kRef})
                  .toString(),
              QStringLiteral("P-REG-2"));
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(3), QStringLiteral("Tan Ah Kow @ Tan Ah Kau"));
}

// ClerkFourth: a source list's row keeps the key it is stored under, shown in no cell, when a
// Delete numbers the rows again: the list shows 1, 2 and the save gets the keys as loaded.
TEST(ProfileSourceList, ClerkFourthARowKeepsItsStoredKeyThroughADelete)
{
    QTreeWidget list;
    list.setColumnCount(8);
    std::vector<taxpayer::BusinessSourceRow> rows(3);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].no = QString::number(i + 1);
        rows[i].year = QStringLiteral("200%1").arg(8 + i / 2);
        rows[i].storedKey = QString::number(i % 2 + 1);
    }
    tpui::SetRows(&list, rows);
    EXPECT_EQ(list.topLevelItem(2)->text(0), QStringLiteral("3"));
    std::vector<taxpayer::BusinessSourceRow> read = tpui::Rows<taxpayer::BusinessSourceRow>(&list);
    EXPECT_EQ(read, rows);
    ASSERT_TRUE(taxpayer::RemoveSourceRow(read, 0));
    tpui::SetRows(&list, read);
    read = tpui::Rows<taxpayer::BusinessSourceRow>(&list);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].no + QLatin1Char(':') + read[0].year + QLatin1Char(':') + read[0].storedKey,
              QStringLiteral("1:2008:2"));
    EXPECT_EQ(read[1].no + QLatin1Char(':') + read[1].year + QLatin1Char(':') + read[1].storedKey,
              QStringLiteral("2:2009:1"));
}

// The main window's caption names the working taxpayer as he is stored: the one added becomes the
// working one and is named; his name changed in the edit window is the name the caption shows
// once it is saved.
TEST_F(ProfileWindows, ClerkFifthTheCaptionFollowsTheWorkingTaxpayerSavedFromTheEditWindow)
{
    frmClientFileDetails* list = openList();
    frmClientFileDetailsAdd* add = enterTaxpayer(list);
    ASSERT_NE(add, nullptr);
    add->close();
    processEvents();
    ASSERT_EQ(gCurRefNo, kRef);
    const QString name = stored(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_NAME"), kWhereProfile, {}).toString();
    EXPECT_TRUE(mainWindow->windowTitle().endsWith(QStringLiteral(" - ") + name)) << mainWindow->windowTitle().toStdString();

    list->cmdEdit->click();
    auto* w = forms::loaded<frmClientFileDetailsEdit>();
    ASSERT_NE(w, nullptr);
    type(w, QStringLiteral("txtName"), QStringLiteral("Tan Ah Kow @ Tan Ah Kau"));
    w->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Updated !")));
    processEvents();
    EXPECT_TRUE(mainWindow->windowTitle().endsWith(QStringLiteral(" - Tan Ah Kow @ Tan Ah Kau")))
        << mainWindow->windowTitle().toStdString();
    EXPECT_EQ(gCurRefNo, kRef);
}

TEST_F(ProfileWindows, OpeningAProfileOfTheAgentsAddressKeepsTheStoredAddress)
{
    mainDb().insertRow(QStringLiteral("TAXA_PROFILE"), {{QStringLiteral("TA_KEY"), 1},
                                                        {QStringLiteral("TA_DEFAULT"), QStringLiteral("1")},
                                                        {QStringLiteral("TA_ADD_LINE1"), QStringLiteral("Agent Tower")},
                                                        {QStringLiteral("TA_ADD_POSTCODE"), QStringLiteral("55100")},
                                                        {QStringLiteral("TA_ADD_CITY"), QStringLiteral("Cheras")}});
    addTaxpayer(QStringLiteral("555"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("Ong"));
    mainDb().execute(
        QStringLiteral("UPDATE TAXP_PROFILE SET TP_CURR_ADD_LINE1 = 'Old Agent Office' WHERE TP_REF_NO1 = '555'"));
    mainDb().insertRow(QStringLiteral("TAXP_PROFILE2"), {{QStringLiteral("TP_REF_NO"), QStringLiteral("555012")},
                                                         {QStringLiteral("TP_COM_ADD_STATUS"), QStringLiteral("1")}});
    auto* w = editTaxpayer(QStringLiteral("555012"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->chkAgentAddress->isChecked());
    EXPECT_EQ(textOf(w, QStringLiteral("txtCorrAdd1")), QStringLiteral("Old Agent Office"));
    EXPECT_FALSE(IsFormDirty(w));

    // Ticking it again is the user's act: the agent's address of today comes in.
    w->chkAgentAddress->click();
    EXPECT_EQ(textOf(w, QStringLiteral("txtCorrAdd1")), QString());
    w->chkAgentAddress->click();
    EXPECT_EQ(textOf(w, QStringLiteral("txtCorrAdd1")), QStringLiteral("Agent Tower"));
    EXPECT_EQ(textOf(w, QStringLiteral("txtCorrAddCity")), QStringLiteral("Cheras"));
    // A key typed into the address means it is no longer the agent's: the agent's lines go,
    // the key stays.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(w->corr.line2, &key);
    EXPECT_FALSE(w->chkAgentAddress->isChecked());
    EXPECT_EQ(textOf(w, QStringLiteral("txtCorrAdd1")), QString());
    EXPECT_EQ(textOf(w, QStringLiteral("txtCorrAdd2")), QStringLiteral("x"));

    // "New" beside a state that no state begins with: the text goes, the state add window
    // comes up over the profile.
    type(w, QStringLiteral("cboResAddState"), QStringLiteral("xyz"));
    w->res.toolbar->click(QStringLiteral("New"));
    EXPECT_EQ(textOf(w, QStringLiteral("cboResAddState")), QString());
    auto* stateAdd = forms::loaded<frmStateAdd>();
    ASSERT_NE(stateAdd, nullptr);
    EXPECT_FALSE(w->isEnabled());
    stateAdd->close();
    processEvents();
    EXPECT_TRUE(w->isEnabled());
}

// A new profile names no bank until the user picks one: one saved without a bank stores none.
TEST_F(ProfileWindows, ANewProfileHasNoBankUntilOneIsPicked)
{
    frmClientFileDetails* list = openList();
    list->cmdAdd->click();
    auto* w = forms::loaded<frmClientFileDetailsAdd>();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->cboBank->count(), 0);  // the banks are offered
    EXPECT_EQ(textOf(w, QStringLiteral("cboBank")), QString());
    EXPECT_FALSE(IsFormDirty(w));
    for (const Field& f : kFields)
        if (QLatin1String(f.control) != QLatin1String("cboBank"))
            type(w, QLatin1String(f.control), QLatin1String(f.value));
    w->cmdSave->click();
    ASSERT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(stored(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_BANK"), kWhereProfile, {}).toString(),
              QString());
}

// The billing total follows an amount as it is typed, and a text that its box refuses leaves it
// at what the box held before.
TEST_F(ProfileWindows, AmountInputOfTheBillingLeavesTheTotalAtWhatWasEntered)
{
    addTaxpayer(QStringLiteral("556"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("Ong"));
    auto* w = editTaxpayer(QStringLiteral("556012"));
    ASSERT_NE(w, nullptr);
    testing_support::typeInto(w->txtDisbursement, QStringLiteral("250"));
    testing_support::leaveBox(w->txtDisbursement);
    testing_support::checkRefusedTextLeavesTheFigures(w, w->txtDetailsTaxFee, QStringLiteral("1,000"),
                                                      QStringLiteral("12,34"), *boxes);
    EXPECT_EQ(w->txtTotal->text(), QStringLiteral("1,250.00"));
    boxes->queue(msgbox::vbNo);
    w->close();
    processEvents();
}

// The billing boxes take eight typed characters, but an amount the window formats, or one
// loaded from the profile, is shown and stored whole, and so is the total.
TEST_F(ProfileWindows, BillingAmountsLongerThanWhatCanBeTypedAreKeptWhole)
{
    addTaxpayer(QStringLiteral("555"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("Ong"));
    mainDb().execute(
        QStringLiteral("UPDATE TAXP_PROFILE SET TP_INV_DETTAXFEE = '12,345.00', "
                       "TP_INV_DISBURSEMENT = '1,234,567', TP_INV_SALESTAX = '0', "
                       "TP_INV_TOTAL = '1,246,912.00', TP_CURR_ADD_LINE1 = '1 Jalan', "
                       "TP_CURR_POSTCODE = '50000', TP_CURR_CITY = 'KL', TP_REG_ADD_LINE1 = '1 Jalan', "
                       "TP_REG_POSTCODE = '50000', TP_REG_CITY = 'KL' WHERE TP_REF_NO1 = '555'"));
    auto* w = editTaxpayer(QStringLiteral("555012"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textOf(w, QStringLiteral("txtDetailsTaxFee")), QStringLiteral("12,345.00"));
    EXPECT_EQ(textOf(w, QStringLiteral("txtDisbursement")), QStringLiteral("1,234,567"));
    EXPECT_EQ(textOf(w, QStringLiteral("txtTotal")), QStringLiteral("1,246,912.00"));

    auto leave = [](QLineEdit* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    };
    leave(w->txtDisbursement);
    EXPECT_EQ(w->txtDisbursement->text(), QStringLiteral("1,234,567.00"));

    // Typed: the ninth character is refused; what is in the box may be shortened.
    w->txtSalesTax->clear();
    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QLatin1String(key));
        QApplication::sendEvent(w->txtSalesTax, &press);
    }
    EXPECT_EQ(w->txtSalesTax->text(), QStringLiteral("12345678"));
    leave(w->txtSalesTax);
    EXPECT_EQ(w->txtSalesTax->text(), QStringLiteral("12,345,678.00"));
    w->txtSalesTax->setCursorPosition(w->txtSalesTax->text().size());
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(w->txtSalesTax, &back);
    EXPECT_EQ(w->txtSalesTax->text(), QStringLiteral("12,345,678.0"));
    leave(w->txtSalesTax);
    EXPECT_EQ(textOf(w, QStringLiteral("txtTotal")), QStringLiteral("13,592,590.00"));

    w->cmdSave->click();
    ASSERT_TRUE(boxes->sawText(QStringLiteral("Record Updated !")));
    const std::pair<const char*, const char*> columns[] = {{"TP_INV_DETTAXFEE", "12,345.00"},
                                                           {"TP_INV_DISBURSEMENT", "1,234,567.00"},
                                                           {"TP_INV_SALESTAX", "12,345,678.00"},
                                                           {"TP_INV_TOTAL", "13,592,590.00"}};
    for (const auto& [column, value] : columns)
        EXPECT_EQ(
            stored(QStringLiteral("TAXP_PROFILE"), QLatin1String(column), QStringLiteral("TP_REF_NO1 = '555'"), {})
                .toString(),
            QLatin1String(value))
            << column;
}

// A business code added through "New" of a business source is offered by that source's
// combo at once, with what the user had typed kept.
TEST_F(ProfileWindows, ABusinessCodeAddedFromASourceIsOfferedThereAtOnce)
{
    frmClientFileDetails* list = openList();
    list->cmdAdd->click();
    auto* w = forms::loaded<frmClientFileDetailsAdd>();
    ASSERT_NE(w, nullptr);
    w->cmdBusinessAdd->click();
    auto* business = forms::loaded<frmClientFileBusinessSourceAdd>();
    ASSERT_NE(business, nullptr);
    EXPECT_EQ(business->cboBusiness->findText(QStringLiteral("99999 - Drone repair")), -1);

    business->Toolbar2->click(QStringLiteral("New"));
    auto* add = forms::loaded<frmBusinessCodeAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(business->isEnabled());
    type(business, QStringLiteral("cboBusiness"), QStringLiteral("99999"));
    add->txtBusinessCode->setText(QStringLiteral("99999"));
    add->txtBusinessCategory->setText(QStringLiteral("REPAIR"));
    add->txtBusinessType->setText(QStringLiteral("Drone repair"));
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Saved !"));
    EXPECT_NE(business->cboBusiness->findText(QStringLiteral("99999 - Drone repair")), -1);
    EXPECT_EQ(business->cboBusiness->currentText(), QStringLiteral("99999"));
    add->close();
    processEvents();
    EXPECT_TRUE(business->isEnabled());
}

}  // namespace

// The profile window and the taxpayer list fit their screen: every page of the profile is
// reached by its tab without scroll arrows, and the list grows with its window.
TEST_F(ProfileWindows, EveryPageTabShowsAndTheListGrowsWithItsWindow)
{
    frmClientFileDetails* list = openList();
    QApplication::processEvents();
    const QSize listAt = list->lstView->size();
    const QPoint addAt = list->cmdAdd->pos();
    list->resize(list->width() + 400, list->height() + 300);
    QApplication::processEvents();
    EXPECT_EQ(list->lstView->size(), listAt + QSize(400, 300));
    EXPECT_EQ(list->cmdAdd->pos(), addAt + QPoint(400, 300));

    list->cmdAdd->click();
    auto* w = forms::loaded<frmClientFileDetailsAdd>();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    // Every tab control, on whichever page it stands, shows its last tab within its bar; the
    // nine pages of the window stand in rows of buttons, each caption whole, inside a window of
    // the screen's width.
    for (int page = 0; page < w->SSTab1->count(); ++page) {
        w->SSTab1->setCurrentIndex(page);
        QApplication::processEvents();
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible() || tabs->tabBar()->isHidden())
                continue;
            QTabBar* bar = tabs->tabBar();
            SCOPED_TRACE(tabs->objectName().toStdString());
            EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width());
        }
    }
    EXPECT_EQ(w->SSTab1->tabText(w->SSTab1->count() - 1), QStringLiteral("Billing Page"));
    for (int page = 0; page < w->SSTab1->count(); ++page) {
        auto* tab = w->findChild<QPushButton*>(QStringLiteral("SSTab1Tab%1").arg(page));
        ASSERT_NE(tab, nullptr) << page;
        EXPECT_EQ(tab->text(), w->SSTab1->tabText(page));
        EXPECT_GE(tab->width(), tab->fontMetrics().horizontalAdvance(tab->text())) << page;
    }
    EXPECT_LE(w->frameGeometry().width(), 1024);
}
