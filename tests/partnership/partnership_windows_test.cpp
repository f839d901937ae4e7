// The partnership register's windows as a user drives them from the menu: a partnership added
// with its sources and partners, edited, renumbered, and listed by the register.

#include "TaxpayerUiTest.h"

#include "partnership/form_p/MduFormP.h"
#include "partnership/windows/PartnershipProfileWindow.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/frmPartnershipInfoChangeRefNo.h"
#include "partnership/windows/frmPartnershipInfoPSource.h"
#include "partnership/windows/frmPartnershipInfoPartnersAdd.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QLocale>
#include "partnership/windows/frmPartnershipInformation.h"
#include "partnership/windows/frmPartnershipSystemConf.h"
#include "partnership/register/partnership_config.h"
#include "platform/access_file.h"
#include "platform/db/db.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MenuWindows.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"

#include <QDateEdit>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>

using namespace taxpayer_ui;

namespace {

class PartnershipWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerPartnershipWindows();
        gConnP.open(QStringLiteral("MOVREL_P"));
        gConnCAP.open(QStringLiteral("MOVREL_CA_P"));
    }
    void TearDown() override
    {
        TaxpayerUiTest::TearDown();
        gConnP.close();
        gConnCAP.close();
    }

    db::Connection& p() { return connection(schema::DataSource::MovrelP); }
    qint64 countP(const QString& table, const QString& where, const db::Params& params)
    {
        return p().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toLongLong();
    }

    frmPartnershipInformation* openRegister()
    {
        QWidget* w = menu::findComponentWindow(QStringLiteral("PartnershipForm"),
                                               QStringLiteral("PartnershipInformation"))({});
        EXPECT_NE(w, nullptr);
        forms::ShowMenuForm(w);
        return static_cast<frmPartnershipInformation*>(w);
    }

    // The register's Add window (nullptr when it did not open) with the new partnership's number,
    // name and number of partners typed; its basis period as the window starts it.
    frmPartnershipInformationAdd* newPartnership(frmPartnershipInformation* list, const QString& refNo,
                                                 const QString& name, const QString& partners)
    {
        list->cmdAdd->click();
        auto* add = forms::loaded<frmPartnershipInformationAdd>();
        if (add) {
            add->txtRefNo->setText(refNo);
            add->txtName->setText(name);
            add->txtNumberOfPartners->setText(partners);
        }
        return add;
    }

    // A basis period of the calendar year 2009, the year of the partnerships these tests add.
    static void basisOf2009(frmPartnershipInformationAdd* add)
    {
        add->dtpBasisPeriodFr->setDate(QDate(2009, 1, 1));
        add->dtpBasisPeriodTo->setDate(QDate(2009, 12, 31));
    }

    // The partnership's window, then the register's, closed.
    void closeBoth(QWidget* add, QWidget* list)
    {
        add->close();
        processEvents();
        list->close();
        processEvents();
    }

    void addSource(PartnershipProfileWindow* profile, const QString& sourceNo, const QStringList& years)
    {
        profile->cmdAdd1->click();
        auto* dialog = forms::loaded<frmPartnershipInfoPSourceAdd>();
        ASSERT_NE(dialog, nullptr);
        tick(dialog->lstView, years);
        dialog->txtSourceNo->setText(sourceNo);
        dialog->cboBusiness->setEditText(QStringLiteral("46100 - Wholesale"));
        dialog->cmdSave->click();
        EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Added !"));
        dialog->close();
        processEvents();
    }

    void addPartner(PartnershipProfileWindow* profile, const QString& name, const QString& prefix,
                    const QString& refNo, const QString& share)
    {
        profile->cmdAdd2->click();
        auto* dialog = forms::loaded<frmPartnershipInfoPartnersAdd>();
        ASSERT_NE(dialog, nullptr);
        // A new partner starts on the partnership's basis, never on 0.
        EXPECT_EQ(dialog->txtApportionment->text(), profile->txtApportionment->text());
        dialog->txtName->setText(name);
        dialog->cboPrefix->setEditText(prefix);
        dialog->txtRefNo->setText(refNo);
        dialog->txtShare->setText(share);
        // A partner of the partnership's years (the dialog starts at today's date).
        dialog->dtpAppointment->setDate(QDate(2009, 1, 1));
        dialog->cmdSave->click();
        // Nothing is stored yet: the partner waits for the partnership's own Save.
        EXPECT_EQ(boxes->texts().back(), partnership::PartnerKeptMessage());
        dialog->close();
        processEvents();
    }
};

TEST_F(PartnershipWindows, AddEditRenumberAndList)
{
    frmPartnershipInformation* list = openRegister();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);

    list->cmdAdd->click();
    auto* add = forms::loaded<frmPartnershipInformationAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->txtApportionment->text(), QStringLiteral("100"));
    add->txtRefNo->setText(QStringLiteral("1001"));
    add->txtName->setText(QStringLiteral("Lim & Tan Trading"));
    add->txtFileNo->setText(QStringLiteral("F/12"));
    add->txtRegistration->setText(QStringLiteral("RG-77"));
    add->txtNumberOfPartners->setText(QStringLiteral("3"));
    basisOf2009(add);
    addSource(add, QStringLiteral("1"), {QStringLiteral("2009"), QStringLiteral("2010")});
    addSource(add, QStringLiteral("2"), {QStringLiteral("2009"), QStringLiteral("2010")});
    EXPECT_EQ(add->sourceRows().size(), 4u);
    addPartner(add, QStringLiteral("Lim Ah Kow"), QStringLiteral("OG"), QStringLiteral("1001"), QStringLiteral("50"));
    addPartner(add, QStringLiteral("Tan Bee Lian"), QStringLiteral("SG"), QStringLiteral("2002"), QStringLiteral("30"));
    addPartner(add, QStringLiteral("Kedai Runcit"), QStringLiteral("D"), QStringLiteral("3003"), QStringLiteral("20"));
    ASSERT_EQ(add->partnerRows().size(), 3u);

    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Saved !"));
    EXPECT_EQ(countP(QStringLiteral("TAXP_PROFILE"), QStringLiteral("PT_REF_NO = ?"), {QStringLiteral("1001")}), 1);
    EXPECT_EQ(countP(QStringLiteral("TAXP_PSOURCE"), QStringLiteral("PS_REF_NO = ?"), {QStringLiteral("1001")}), 4);
    EXPECT_EQ(countP(QStringLiteral("TAXP_PARTNERS"), QStringLiteral("PN_BASIS_APP = ?"), {QStringLiteral("100")}), 3);
    // The add window stays open, emptied, for the next partnership.
    EXPECT_TRUE(add->txtRefNo->text().isEmpty());
    EXPECT_TRUE(add->partnerRows().empty());
    // The register, searching by number, shows the partnership just added.
    EXPECT_EQ(list->txtSearch->text(), QStringLiteral("1001"));
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    add->close();
    processEvents();

    list->optAll->click();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(1), QStringLiteral("D1001"));

    // Edit: the name changes, the rows stay.
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    list->cmdEdit->click();
    auto* edit = forms::loaded<frmPartnershipInformationEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->sourceRows().size(), 4u);
    EXPECT_EQ(edit->partnerRows().size(), 3u);
    // A basis that is no number goes back to 100 here too, never to 0.
    edit->txtApportionment->setText(QStringLiteral("abc"));
    edit->txtApportionment_LostFocus();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Invalid basis of apportionment value !"));
    EXPECT_EQ(edit->txtApportionment->text(), QStringLiteral("100"));
    edit->txtName->setText(QStringLiteral("Lim & Tan Trading Sdn"));
    edit->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Saved !"));
    processEvents();
    EXPECT_EQ(forms::loaded<frmPartnershipInformationEdit>(), nullptr);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(2), QStringLiteral("Lim & Tan Trading Sdn"));

    // A.5: the partnership takes a new number; the partner numbered 1001 (an individual) keeps his.
    QWidget* change = menu::findMenuWindow(QStringLiteral("frmPartnershipInfoChangeRefNo"))();
    ASSERT_NE(change, nullptr);
    auto* c = static_cast<frmPartnershipInfoChangeRefNo*>(change);
    c->cboRefNo->setEditText(QStringLiteral("1001"));
    c->txtNewRefNo->setText(QStringLiteral("5005"));
    c->txtConfirmRefNo->setText(QStringLiteral("5005"));
    c->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Updated !"));
    processEvents();
    EXPECT_EQ(forms::loaded<frmPartnershipInfoChangeRefNo>(), nullptr);
    // Numbers typed and not saved are dropped when the window closes: it asks nothing.
    auto* again = static_cast<frmPartnershipInfoChangeRefNo*>(
        menu::findMenuWindow(QStringLiteral("frmPartnershipInfoChangeRefNo"))());
    ASSERT_NE(again, nullptr);
    again->txtNewRefNo->setText(QStringLiteral("6006"));
    const size_t shown = boxes->texts().size();
    again->close();
    EXPECT_EQ(boxes->texts().size(), shown);
    processEvents();
    EXPECT_EQ(countP(QStringLiteral("TAXP_PROFILE"), QStringLiteral("PT_REF_NO = ?"), {QStringLiteral("5005")}), 1);
    EXPECT_EQ(countP(QStringLiteral("TAXP_PSOURCE"), QStringLiteral("PS_REF_NO = ?"), {QStringLiteral("5005")}), 4);
    EXPECT_EQ(countP(QStringLiteral("TAXP_PARTNERS"), QStringLiteral("PN_REF_NO = ?"), {QStringLiteral("1001")}), 1);

    list->optAll->click();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(1), QStringLiteral("D5005"));
}

// Another workstation changes the partnership while it is open here: the save stores nothing and
// asks whether to load the stored partnership. No keeps the entry; Yes shows what is stored now,
// and the window's save of that goes through.
// ClerkFourth: a new partnership's basis period starts empty, not at today's date (it prints on
// the partners' CP30); Save names it while it is empty and stores nothing, then stores the dates
// entered. A key typed into the empty box starts it at a date to type over.
TEST_F(PartnershipWindows, ClerkFourthABasisPeriodIsEnteredNeverTakenAsToday)
{
    frmPartnershipInformation* list = openRegister();
    ASSERT_NE(list, nullptr);
    auto* add = newPartnership(list, QStringLiteral("1002"), QStringLiteral("Lim & Tan Holdings"), QStringLiteral("1"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->dtpBasisPeriodFr->text().trimmed(), QString());
    EXPECT_EQ(add->dtpBasisPeriodTo->text().trimmed(), QString());
    addPartner(add, QStringLiteral("Lim Ah Kow"), QStringLiteral("OG"), QStringLiteral("1001"), QStringLiteral("100"));
    add->cmdSave->click();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("Basis Period expected !"));
    EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Exclamation);
    EXPECT_EQ(countP(QStringLiteral("TAXP_PROFILE"), QStringLiteral("1 = 1"), {}), 0);

    QKeyEvent digit(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(add->dtpBasisPeriodFr, &digit);
    EXPECT_FALSE(add->dtpBasisPeriodFr->text().trimmed().isEmpty());
    basisOf2009(add);
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Saved !"));
    EXPECT_EQ(p().scalar(QStringLiteral("SELECT PT_DATE_BASIS_FROM FROM TAXP_PROFILE")).toDate(), QDate(2009, 1, 1));
    EXPECT_EQ(p().scalar(QStringLiteral("SELECT PT_DATE_BASIS_TO FROM TAXP_PROFILE")).toDate(), QDate(2009, 12, 31));
    closeBoth(add, list);
}

// ClerkFifth: the partner dialog says that the partner waits for the partnership's Save, never
// that a record was saved; nothing is stored until that Save. A list of more partners than
// "Number of Partners" says is refused under the warning icon, naming that box and what it now
// says; nothing is stored.
TEST_F(PartnershipWindows, ClerkFifthThePartnerWindowAndThePartnerCountSayWhatToDo)
{
    frmPartnershipInformation* list = openRegister();
    ASSERT_NE(list, nullptr);
    auto* add = newPartnership(list, QStringLiteral("1003"), QStringLiteral("Lim & Tan Partners"), QStringLiteral("1"));
    ASSERT_NE(add, nullptr);
    basisOf2009(add);
    addPartner(add, QStringLiteral("Lim Ah Kow"), QStringLiteral("OG"), QStringLiteral("1001"), QStringLiteral("50"));
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("The partner is kept in the partnership's list of partners. "
                                                       "Nothing is stored until the partnership itself is saved (the "
                                                       "Save of its window)."));
    EXPECT_EQ(countP(QStringLiteral("TAXP_PARTNERS"), QStringLiteral("1 = 1"), {}), 0);
    addPartner(add, QStringLiteral("Tan Bee Lian"), QStringLiteral("SG"), QStringLiteral("2002"), QStringLiteral("50"));

    add->cmdSave->click();
    EXPECT_EQ(boxes->shown.back().text,
              QStringLiteral("The list of partners holds 2 partners, more than the 1 of \"Number of Partners\" on the "
                             "\"General Info\" tab: that box now says 2. Check it and save again; nothing was saved."));
    EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Exclamation);
    EXPECT_EQ(add->txtNumberOfPartners->text(), QStringLiteral("2"));
    EXPECT_EQ(add->SSTab1->currentIndex(), 0);
    EXPECT_EQ(countP(QStringLiteral("TAXP_PROFILE"), QStringLiteral("1 = 1"), {}), 0);

    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Saved !"));
    EXPECT_EQ(countP(QStringLiteral("TAXP_PARTNERS"), QStringLiteral("1 = 1"), {}), 2);
    closeBoth(add, list);
}

// PartnersWhole: a partner whose Date of Appointment is left at the day he was entered (today)
// shares none of the partnership's years (its sources are of YA 2009 and 2010, its accounts to 31
// December): the Save names him and his date and asks. No stores nothing and shows the partner
// list; Yes stores the partnership.
TEST_F(PartnershipWindows, PartnersWholeTheSaveAsksBeforeKeepingAPartnerOfNoYear)
{
    frmPartnershipInformation* list = openRegister();
    ASSERT_NE(list, nullptr);
    auto* add = newPartnership(list, QStringLiteral("1004"), QStringLiteral("Kedai Baru"), QStringLiteral("2"));
    ASSERT_NE(add, nullptr);
    add->txtRegistration->setText(QStringLiteral("RG-88"));
    basisOf2009(add);
    addSource(add, QStringLiteral("1"), {QStringLiteral("2009"), QStringLiteral("2010")});
    addPartner(add, QStringLiteral("Lim Ah Kow"), QStringLiteral("OG"), QStringLiteral("1001"), QStringLiteral("50"));
    // The second keeps the dialog's date of today.
    add->cmdAdd2->click();
    auto* dialog = forms::loaded<frmPartnershipInfoPartnersAdd>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dtpAppointment->date(), QDate::currentDate());
    dialog->txtName->setText(QStringLiteral("Tan Bee Lian"));
    dialog->cboPrefix->setEditText(QStringLiteral("SG"));
    dialog->txtRefNo->setText(QStringLiteral("2002"));
    dialog->txtShare->setText(QStringLiteral("50"));
    dialog->cmdSave->click();
    dialog->close();
    processEvents();

    for (const msgbox::Answer answer : {msgbox::vbNo, msgbox::vbYes}) {
        const size_t before = boxes->shown.size();
        boxes->queue(answer);
        add->cmdSave->click();
        ASSERT_GT(boxes->shown.size(), before);
        const QString asked = boxes->shown[before].text;
        EXPECT_TRUE(asked.startsWith(QStringLiteral("These partners were appointed after 31 Dec 2010, the end of the "
                                                    "basis period of Y/A 2010")))
            << asked.toStdString();
        EXPECT_TRUE(asked.contains(QStringLiteral("   SG 2002   Tan Bee Lian   appointed ") +
                                   QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy"))))
            << asked.toStdString();
        EXPECT_FALSE(asked.contains(QStringLiteral("Lim Ah Kow")));
        if (answer == msgbox::vbNo) {
            EXPECT_EQ(countP(QStringLiteral("TAXP_PROFILE"), QStringLiteral("1 = 1"), {}), 0);
            EXPECT_EQ(add->SSTab1->currentIndex(), 3);
        }
    }
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Saved !"));
    EXPECT_EQ(countP(QStringLiteral("TAXP_PARTNERS"), QStringLiteral("1 = 1"), {}), 2);
    closeBoth(add, list);
}

TEST_F(PartnershipWindows, StaleSaveOfTheEditWindowKeepsTheEntryOrLoadsTheStoredPartnership)
{
    partnership::PartnershipRecord firm;
    firm.profile.name = QStringLiteral("Lim & Tan Trading");
    firm.profile.refNo = QStringLiteral("1001");
    partnership::PartnerRow partner;
    partner.no = QStringLiteral("1");
    partner.name = QStringLiteral("Lim Ah Kow");
    partner.share = QStringLiteral("100");
    firm.partners = {partner};
    firm.key = partnership::InsertPartnership(p(), firm).key();
    frmPartnershipInformation* list = openRegister();
    ASSERT_NE(list, nullptr);
    list->optAll->click();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    list->cmdEdit->click();
    auto* edit = forms::loaded<frmPartnershipInformationEdit>();
    ASSERT_NE(edit, nullptr);

    partnership::PartnershipRecord elsewhere = firm;
    elsewhere.profile.name = QStringLiteral("Lim & Tan Holdings");
    elsewhere.partners[0].name = QStringLiteral("Lim Ah Kow Senior");
    ASSERT_TRUE(partnership::UpdatePartnership(p(), elsewhere));
    edit->txtFileNo->setText(QStringLiteral("F/12"));

    boxes->queue(msgbox::vbNo);
    edit->cmdSave->click();
    EXPECT_TRUE(sawTextContaining(*boxes, QStringLiteral("This record was changed at another workstation")));
    EXPECT_FALSE(boxes->sawText(QStringLiteral("Record Saved !")));
    ASSERT_EQ(forms::loaded<frmPartnershipInformationEdit>(), edit);
    EXPECT_EQ(edit->txtFileNo->text(), QStringLiteral("F/12"));
    EXPECT_EQ(partnership::LoadPartnership(p(), firm.key).record.profile.fileNo, QString());

    boxes->queue(msgbox::vbYes);
    edit->cmdSave->click();
    ASSERT_EQ(forms::loaded<frmPartnershipInformationEdit>(), edit);
    EXPECT_EQ(edit->txtName->text(), QStringLiteral("Lim & Tan Holdings"));
    EXPECT_EQ(edit->txtFileNo->text(), QString());
    ASSERT_EQ(edit->partnerRows().size(), 1u);
    EXPECT_EQ(edit->partnerRows()[0].name, QStringLiteral("Lim Ah Kow Senior"));

    edit->txtFileNo->setText(QStringLiteral("F/13"));
    edit->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Saved !"));
    processEvents();
    EXPECT_EQ(forms::loaded<frmPartnershipInformationEdit>(), nullptr);
    const partnership::PartnershipRecord stored = partnership::LoadPartnership(p(), firm.key).record;
    EXPECT_EQ(stored.profile.name, QStringLiteral("Lim & Tan Holdings"));
    EXPECT_EQ(stored.profile.fileNo, QStringLiteral("F/13"));
    EXPECT_TRUE(list->isEnabled());
}

// Every window of the partnership register is reachable: none says "not available".
TEST_F(PartnershipWindows, MenuItemsOpenTheirWindows)
{
    for (const char* name : {"frmPartnershipInfoChangeRefNo", "frmPartnershipSystemConf"}) {
        const menu::WindowFactory factory = menu::findMenuWindow(QString::fromLatin1(name));
        ASSERT_TRUE(factory) << name;
        QWidget* w = factory();
        ASSERT_NE(w, nullptr) << name;
        w->close();
        processEvents();
    }
    EXPECT_TRUE(menu::findComponentWindow(QStringLiteral("PartnershipForm"), QStringLiteral("PartnershipInformation")));
    EXPECT_TRUE(
        menu::findComponentWindow(QStringLiteral("PartnershipForm"), QStringLiteral("PartnershipIncomeCalculation")));
}

// The configuration looks at a chosen file before the data source moves onto it: a database that
// is not marked as a partnership database leaves the data source and MovrelP.ini as they were.
TEST_F(PartnershipWindows, ConfigurationRefusesADatabaseNotMarkedP)
{
    const QString before = partnership::DataSourceFile(QStringLiteral("MOVREL_P"));
    const QString configured = partnership::ConfiguredLocation();
    ASSERT_FALSE(before.isEmpty());
    gAdminUserType = QStringLiteral("Admin");  // the configuration is an administrator's
    auto* w = static_cast<frmPartnershipSystemConf*>(menu::findMenuWindow(QStringLiteral("frmPartnershipSystemConf"))());
    ASSERT_NE(w, nullptr);
    const QString mainFile = partnership::DataSourceFile(QStringLiteral("MOVREL_B"));
    ASSERT_FALSE(mainFile.isEmpty());
    w->txtServer->setText(mainFile);
    w->cmdOk->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Invalid Database !"));
    EXPECT_EQ(partnership::DataSourceFile(QStringLiteral("MOVREL_P")), before);
    EXPECT_EQ(partnership::ConfiguredLocation(), configured);
}

// The update of a partnership database made before the detail lines of the component's items
// were linked to their item: lines of an item that is gone cannot be kept under the link, and the
// user is told which, before "Database Updated !".
TEST_F(PartnershipWindows, TheUpdateNamesTheRowsItCouldNotKeep)
{
    schema::Table older = *schema::registry().find(schema::DataSource::MovrelP, QStringLiteral("COGS_ITEM_DETAIL"));
    older.foreignKeys.clear();
    gConnP.execute(QStringLiteral("DROP TABLE COGS_ITEM_DETAIL"));
    gConnP.execute(schema::createTableSql(older));
    gConnP.insertRow(QStringLiteral("COGS_ITEM"), {{QStringLiteral("COGSI_KEY"), 1}});
    gConnP.insertRow(QStringLiteral("COGS_ITEM_DETAIL"),
                     {{QStringLiteral("COGSID_KEY"), 11}, {QStringLiteral("COGSI_KEY"), 1}});
    gConnP.insertRow(QStringLiteral("COGS_ITEM_DETAIL"),
                     {{QStringLiteral("COGSID_KEY"), 19}, {QStringLiteral("COGSI_KEY"), 7}});
    boxes->queue(msgbox::vbYes);
    ASSERT_TRUE(UpgradePartnershipDatabase(partnership::DataSourceFile(QStringLiteral("MOVREL_P")), msgbox::Show));
    EXPECT_EQ(
        boxes->texts(),
        (std::vector<QString>{
            QStringLiteral(
                "Your version of Partnership database is not updated.\nDo you wish to update your database ?"),
            QStringLiteral("These rows could not be kept as they were:\n\nCOGS_ITEM_DETAIL: 1 row(s) whose COGSI_KEY "
                           "names no row of COGS_ITEM are dropped"),
            QStringLiteral("Database Updated !")}));
    EXPECT_EQ(countP(QStringLiteral("COGS_ITEM_DETAIL"), QStringLiteral("1 = 1"), {}), 1);
}

// An Access file offered as the partnership database: another database of the office is refused
// with the reason; the partnership database is named with what it holds, and brought over into a
// partnership database file of the program only once the clerk agrees, then configured.
TEST_F(PartnershipWindows, AccessImportConfigurationBringsAnAccessPartnershipDatabaseOverOnceAgreed)
{
    const QString office = QStringLiteral(MOVREL_SOURCE_DATA_DIR "/../tests/administration/data/access/office/");
    QTemporaryDir dir;
    const QString mainFile = dir.filePath(QStringLiteral("MOVREL_B.mdb"));
    const QString partnershipFile = dir.filePath(QStringLiteral("MOVREL_P.mdb"));
    ASSERT_TRUE(QFile::copy(office + QStringLiteral("MOVREL_B.mdb"), mainFile));
    ASSERT_TRUE(QFile::copy(office + QStringLiteral("MOVREL_P.mdb"), partnershipFile));
    const QString before = partnership::DataSourceFile(QStringLiteral("MOVREL_P"));
    const QString configured = partnership::ConfiguredLocation();
    const QString target = QFileInfo(before).absolutePath() + QStringLiteral("/MOVREL_P_from_access.sqlite");
    gAdminUserType = QStringLiteral("Admin");
    auto* w = static_cast<frmPartnershipSystemConf*>(menu::findMenuWindow(QStringLiteral("frmPartnershipSystemConf"))());
    ASSERT_NE(w, nullptr);

    w->txtServer->setText(mainFile);
    w->cmdOk->click();
    EXPECT_EQ(boxes->texts().back(),
              QStringLiteral("The Access file %1 is the database MOVREL_B, not the partnership database.").arg(mainFile));
    boxes->queue(msgbox::vbNo);
    w->txtServer->setText(partnershipFile);
    w->cmdOk->click();
    EXPECT_TRUE(boxes->texts().back().startsWith(
        QStringLiteral("%1 is an Access database, which the program does not open as its own. It holds the partnership "
                       "database (Jet 4; code page 1252: 60 tables, ")
            .arg(partnershipFile)))
        << boxes->texts().back().toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(partnership::DataSourceFile(QStringLiteral("MOVREL_P")), before);
    EXPECT_EQ(partnership::ConfiguredLocation(), configured);

    boxes->queue(msgbox::vbYes);
    w->txtServer->setText(partnershipFile);
    w->cmdOk->click();
    EXPECT_EQ(partnership::DataSourceFile(QStringLiteral("MOVREL_P")), target);
    EXPECT_EQ(partnership::ConfiguredLocation(), target);
    EXPECT_TRUE(std::find(boxes->texts().begin(), boxes->texts().end(),
                          QStringLiteral("Configuration of Database for System Form P is completed successfully !")) !=
                boxes->texts().end());
    qint64 years = -1;
    for (const accessdb::Table& t : accessdb::readFile(partnershipFile, {}, {}).tables)
        if (t.name == QStringLiteral("YEAR_ASSESSMENT"))
            years = t.rows;
    db::Connection brought;
    db::openDatabaseFile(brought, target);
    EXPECT_EQ(brought.scalar(QStringLiteral("SELECT COUNT(*) FROM YEAR_ASSESSMENT")).toLongLong(), years);
}

}  // namespace
