// The profile model against the profile tables: a new profile stored column by column, an
// edited one written back unchanged when nothing was edited, the copies an edit carries into the
// other tables, and the checks that refuse a save.

#include "TaxpayerDatabases.h"

#include "taxpayer/profile/profile.h"

#include <map>

using namespace taxpayer_test;
using taxpayer::TaxpayerProfile;

namespace {

using Expected = std::map<QString, QString>;

const QString kRef = QStringLiteral("12345089");

class Profiles : public TaxpayerDatabases {
protected:
    void SetUp() override
    {
        TaxpayerDatabases::SetUp();
        if (IsSkipped())
            return;
        main().insertRow(QStringLiteral("COUNTRY"), {{QStringLiteral("CT_CODE"), QStringLiteral("SG")},
                                                     {QStringLiteral("CT_DESC"), QStringLiteral("Singapore")}});
        main().insertRow(QStringLiteral("TAXA_PROFILE"),
                         {{QStringLiteral("TA_KEY"), 1},
                          {QStringLiteral("TA_DEFAULT"), QStringLiteral("1")},
                          {QStringLiteral("TA_ADD_LINE1"), QStringLiteral("Agent 1")},
                          {QStringLiteral("TA_ADD_LINE2"), QStringLiteral("Agent 2")},
                          {QStringLiteral("TA_ADD_LINE3"), QStringLiteral("Agent 3")},
                          {QStringLiteral("TA_ADD_POSTCODE"), QStringLiteral("50450")},
                          {QStringLiteral("TA_ADD_CITY"), QStringLiteral("Kuala Lumpur")},
                          {QStringLiteral("TA_ADD_STATE"), QStringLiteral("WP Kuala Lumpur")}});
    }

    // Every field filled, the way the windows fill the model.
    TaxpayerProfile fullProfile()
    {
        TaxpayerProfile p = TaxpayerProfile::forNewTaxpayer();
        p.name = QStringLiteral("Tan Ah Kow ");
        p.prefix = QStringLiteral("OG");
        p.refNo1 = QStringLiteral("12345 ");
        p.refNo2 = QStringLiteral("08");
        p.refNo3 = QStringLiteral("9");
        p.ic1 = QStringLiteral("700101");
        p.ic2 = QStringLiteral("14");
        p.icOld = QStringLiteral("A123456");
        p.policeNo = QStringLiteral("RF123");
        p.armyNo = QStringLiteral("T999");
        p.passportNo = QStringLiteral("P1234");
        p.fileNo = QStringLiteral(" SG 1234567 ");
        p.passportDue = QDate(2030, 12, 31);
        p.dateOfBirth = QDate(1970, 1, 1);
        p.residence = 2;
        p.nonResident = true;
        p.country = QStringLiteral("singapore");
        p.setGender(1);
        p.assessment.selectStatus(2);
        p.assessment.selectType(1);
        p.assessment.under = 2;
        p.marriage = QDate(1998, 3, 5);
        p.knowledgeWorker = QDate(2015, 7, 7);
        p.lastPassportNo = QStringLiteral("LP1");
        p.setRulingYes(true);
        p.setRulingNo(true);
        p.branch = QStringLiteral(" Jalan Duta ");
        p.mobile1 = QStringLiteral("012");
        p.mobile2 = QStringLiteral("3456789");
        p.tel1 = QStringLiteral("03");
        p.tel2 = QStringLiteral("2222333");
        p.fax1 = QStringLiteral("03");
        p.fax2 = QStringLiteral("2222334");
        p.email = QStringLiteral("tan@example.my");
        p.webAddress = QStringLiteral("www.tan.my");
        p.setAgentAddress(true, taxpayer::DefaultTaxAgentAddress(main()));
        p.residenceAddress = {QStringLiteral("9 Jalan R"), QStringLiteral("Taman R"),       QString(),
                              QStringLiteral("47300"),     QStringLiteral("Petaling Jaya"), QStringLiteral("Selangor")};
        p.businessAddress = {
            QStringLiteral("5 Jalan B"),   QString(), QString(), QStringLiteral("10000"), QStringLiteral("George Town"),
            QStringLiteral("Pulau Pinang")};
        p.employerName = QStringLiteral("ABC Sdn Bhd");
        p.staffNo = QStringLiteral("S-77");
        p.employerNo1 = QStringLiteral("12345");
        p.employerNo2 = QStringLiteral("06");
        p.employerTel1 = QStringLiteral("03");
        p.employerTel2 = QStringLiteral("1111");
        p.bank = QStringLiteral("Maybank");
        p.bankAccount = QStringLiteral("1234-5678");
        p.bankAddress = {QStringLiteral("Menara"), QStringLiteral("Jalan Tun"),    QString(),
                         QStringLiteral("50050"),  QStringLiteral("Kuala Lumpur"), QStringLiteral("WP Kuala Lumpur")};
        p.adName = QStringLiteral("Lim");
        p.adIc1 = QStringLiteral("600101");
        p.adIc2 = QStringLiteral("01");
        p.adIc3 = QStringLiteral("1111");
        p.adIcOld = QStringLiteral("C1");
        p.adPoliceNo = QStringLiteral("AP");
        p.adArmyNo = QStringLiteral("AA");
        p.adPassportNo = QStringLiteral("APP");
        p.anniversary = QDateTime(QDate(2024, 5, 1), QTime(10, 30));
        p.taxFee = QStringLiteral("1,234.50");
        p.disbursement = QStringLiteral("100.00");
        p.salesTax = QStringLiteral("0.00");
        p.billingChanged();

        // Three spouses, all non-resident as the taxpayer is (a combined assessment allows no
        // other); the first is stored in the taxpayer's own row.
        auto insert = [&](taxpayer::SpouseFields f) {
            f.order = p.spouse.order;
            f.key = p.spouse.key;
            p.spouse = f;
            EXPECT_FALSE(p.spouses.insertOrUpdate(p.spouse, p.nonResident, true, taxpayer::ProfileMode::Add));
        };
        taxpayer::SpouseFields s1;
        s1.name = QStringLiteral("Siti");
        s1.prefix = QStringLiteral("SG");
        s1.refNo = QStringLiteral("99887");
        s1.ic1 = QStringLiteral("710202");
        s1.ic2 = QStringLiteral("10");
        s1.ic3 = QStringLiteral("5678");
        s1.icOld = QStringLiteral("B111");
        s1.passportNo = QStringLiteral("Q9");
        s1.lastPassportNo = QStringLiteral("LP2");
        s1.passportDue = QDate(2029, 6, 30);
        s1.dateOfBirth = QDate(1971, 2, 2);
        s1.nonResident = true;
        s1.withBusinessIncome = true;
        insert(s1);
        taxpayer::SpouseFields s2;
        s2.name = QStringLiteral("Aminah");
        s2.prefix = QStringLiteral("OG");
        s2.refNo = QStringLiteral("5551");
        s2.nonResident = true;
        insert(s2);
        taxpayer::SpouseFields s3;
        s3.name = QStringLiteral("Mei");
        s3.ic1 = QStringLiteral("1");
        s3.ic2 = QStringLiteral("2");
        s3.ic3 = QStringLiteral("3");
        s3.armyNo = QStringLiteral("AR3");
        s3.passportDue = QDate(2031, 1, 1);
        s3.dateOfBirth = QDate(1980, 2, 3);
        s3.nonResident = true;
        insert(s3);

        auto& src = p.sources;
        EXPECT_FALSE(taxpayer::AddBusinessRows(src.business, {QStringLiteral("2019"), QStringLiteral("2020")},
                                               {QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral(" R1 "),
                                                QStringLiteral("Ent"), QStringLiteral("B01 - Trading - Retail")}));
        // A first file-number part typed with a hyphen reads back whole.
        EXPECT_FALSE(
            taxpayer::AddPartnershipRows(src.partnership, {QStringLiteral("2020")},
                                         {QStringLiteral("1"), QStringLiteral("12-34"), QStringLiteral("06"),
                                          QStringLiteral("Services"), QStringLiteral("PR1"), QStringLiteral("Firm")}));
        taxpayer::EmploymentEntry job;
        job.sourceNo = QStringLiteral("1");
        job.employerName = QStringLiteral("ABC");
        job.staffNo = QStringLiteral("S1");
        job.empNo1 = QStringLiteral("12345");
        job.empNo2 = QStringLiteral("06");
        job.tel1 = QStringLiteral("03");
        job.tel2 = QStringLiteral("1234");
        job.designation = QStringLiteral("Clerk");
        job.commenced = QDate(2019, 1, 15);
        job.address1 = QStringLiteral("L1");
        job.address2 = QStringLiteral("L2");
        job.address3 = QStringLiteral("L3");
        job.postcode = QStringLiteral("50000");
        job.city = QStringLiteral("KL");
        job.state = QStringLiteral("Selangor");
        EXPECT_FALSE(taxpayer::AddEmploymentRows(src.employment, {QStringLiteral("2020")}, job));
        job.sourceNo = QStringLiteral("2");
        job.commenced.reset();
        job.designation.clear();
        EXPECT_FALSE(taxpayer::AddEmploymentRows(src.employment, {QStringLiteral("2021")}, job));
        return p;
    }

    // Every column of the registry: the expected text, or NULL for a column not named.
    void expectRows(const QString& table, const QString& where, const db::Params& params, const QString& orderBy,
                    const std::vector<Expected>& expected)
    {
        SCOPED_TRACE(table.toStdString());
        const schema::Table* t = schema::registry().find(schema::DataSource::MovrelB, table);
        ASSERT_TRUE(t);
        db::Recordset rs =
            main().query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(table, where, orderBy), params);
        ASSERT_EQ(rs.recordCount(), static_cast<int>(expected.size()));
        for (const Expected& e : expected) {
            ASSERT_TRUE(rs.next());
            for (const auto& [column, value] : e)
                EXPECT_TRUE(t->column(column)) << "no column " << column.toStdString();
            for (const schema::Column& c : t->columns) {
                const auto it = e.find(c.name);
                EXPECT_EQ(comparable(rs.value(c.name)), it == e.end() ? QStringLiteral("<null>") : it->second)
                    << c.name.toStdString();
            }
        }
    }

    QStringList everything()
    {
        QStringList all;
        for (const auto& [table, where] :
             {std::pair{"TAXP_PROFILE", "TP_5 = ?"}, std::pair{"TAXP_PROFILE2", "TP_REF_NO = ?"},
              std::pair{"TAXP_PROFILE_HW_OTHERS", "TP_REF_NO = ?"}, std::pair{"BUSINESS_SOURCE", "BC_KEY = ?"},
              std::pair{"TAXP_EMPLOYMENT", "EM_KEY = ?"}, std::pair{"TAXP_PARTNERSHIP", "PS_KEY = ?"}})
            all << snapshot(main(), QString::fromLatin1(table), QString::fromLatin1(where), {kRef});
        return all;
    }
};

TEST_P(Profiles, ANewProfileIsStoredColumnByColumn)
{
    TaxpayerProfile p = fullProfile();
    ASSERT_TRUE(taxpayer::SaveNewProfile(main(), p).isStored());
    EXPECT_TRUE(boxes->shown.empty());

    expectRows(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_5 = ?"), {kRef}, QStringLiteral("TP_5"),
               {{{"TP_REF_NO_PREFIX", "OG"},
                 {"TP_REF_NO1", "12345"},
                 {"TP_REF_NO2", "08"},
                 {"TP_REF_NO3", "9"},
                 {"TP_NAME", "Tan Ah Kow "},
                 {"TP_IC_NEW_1", "700101"},
                 {"TP_IC_NEW_2", "14"},
                 {"TP_IC_NEW_3", ""},
                 {"TP_IC_OLD", "A123456"},
                 {"TP_FILE_NO", "SG 1234567"},
                 {"TP_PASSPORT_NO", "P1234"},
                 {"TP_POLICE_NO", "RF123"},
                 {"TP_ARMY_NO", "T999"},
                 {"TP_RESIDENCE", "2"},
                 {"TP_COUNTRY", "SG"},
                 {"TP_GENDER", "1"},
                 {"TP_STATUS", "2"},
                 {"TP_DATE_MARRIAGE", "1998-03-05"},
                 {"TP_PASSWPORTDUEDATE", "2030-12-31"},
                 {"TP_PASSWPORTDUEDATE2", "2029-06-30"},
                 {"TP_TYPE_ASSESSMENT", "1"},
                 {"TP_ASSESSMENTON", "2"},
                 {"TP_KUP", "2"},
                 {"TP_MOBILE1", "012"},
                 {"TP_MOBILE2", "3456789"},
                 {"TP_TEL1", "03"},
                 {"TP_TEL2", "2222333"},
                 {"TP_FAX1", "03"},
                 {"TP_FAX2", "2222334"},
                 {"TP_EMAIL", "tan@example.my"},
                 {"TP_CURR_ADD_LINE1", "Agent 1"},
                 {"TP_CURR_ADD_LINE2", "Agent 2"},
                 {"TP_CURR_ADD_LINE3", "Agent 3"},
                 {"TP_CURR_POSTCODE", "50450"},
                 {"TP_CURR_CITY", "Kuala Lumpur"},
                 {"TP_CURR_STATE", "WP Kuala Lumpur"},
                 {"TP_REG_ADD_LINE1", "9 Jalan R"},
                 {"TP_REG_ADD_LINE2", "Taman R"},
                 {"TP_REG_ADD_LINE3", ""},
                 {"TP_REG_POSTCODE", "47300"},
                 {"TP_REG_CITY", "Petaling Jaya"},
                 {"TP_REG_STATE", "Selangor"},
                 {"TP_COM_ADD_LINE1", "5 Jalan B"},
                 {"TP_COM_ADD_LINE2", ""},
                 {"TP_COM_ADD_LINE3", ""},
                 {"TP_COM_POSTCODE", "10000"},
                 {"TP_COM_CITY", "George Town"},
                 {"TP_COM_STATE", "Pulau Pinang"},
                 {"TP_EMPLOYERNAME", "ABC Sdn Bhd"},
                 {"TP_STAFF_NO", "S-77"},
                 {"TP_EMPLOYER_NO1", "E"},
                 {"TP_EMPLOYER_NO2", "12345"},
                 {"TP_EMPLOYER_NO3", "06"},
                 {"TP_EMPLOYER_TEL1", "03"},
                 {"TP_EMPLOYER_TEL2", "1111"},
                 {"TP_BANK", "Maybank"},
                 {"TP_BANK_ACC", "1234-5678"},
                 {"TP_BANK_ADD_LINE1", "Menara"},
                 {"TP_BANK_ADD_LINE2", "Jalan Tun"},
                 {"TP_BANK_ADD_LINE3", ""},
                 {"TP_BANK_POSTCODE", "50050"},
                 {"TP_BANK_CITY", "Kuala Lumpur"},
                 {"TP_BANK_STATE", "WP Kuala Lumpur"},
                 {"TP_HW_NAME", "Siti"},
                 {"TP_HW_REF_NO_PREFIX", "SG"},
                 {"TP_HW_REF_NO1", "99887"},
                 {"TP_HW_IC_NEW1", "710202"},
                 {"TP_HW_IC_NEW2", "10"},
                 {"TP_HW_IC_NEW3", "5678"},
                 {"TP_HW_IC_OLD", "B111"},
                 {"TP_HW_ARMY_NO", ""},
                 {"TP_HW_POLICE_NO", ""},
                 {"TP_HW_PASSPORT_NO", "Q9"},
                 {"TP_ADM_NAME", "Lim"},
                 {"TP_ADM_IC_NEW1", "600101"},
                 {"TP_ADM_IC_NEW2", "01"},
                 {"TP_ADM_IC_NEW3", "1111"},
                 {"TP_ADM_POLICE_NO", "AP"},
                 {"TP_ADM_ARMY_NO", "AA"},
                 {"TP_ADM_PASSPORT_NO", "APP"},
                 {"TP_ADM_IC_OLD", "C1"},
                 {"TP_INV_ANN_DATE", "2024-05-01T10:30:00"},
                 {"TP_INV_DETTAXFEE", "1,234.50"},
                 {"TP_INV_DISBURSEMENT", "100.00"},
                 {"TP_INV_SALESTAX", "0.00"},
                 {"TP_INV_TOTAL", "1,334.50"},
                 {"TP_5", "12345089"},
                 {"TP_NONRESIDENT", "Yes"},
                 {"TP_HW_NONRESIDENT", "Yes"},
                 {"TP_HW_TYPEOFINCOME", "1"}}});
    expectRows(QStringLiteral("TAXP_PROFILE2"), QStringLiteral("TP_REF_NO = ?"), {kRef}, QStringLiteral("TP_REF_NO"),
               {{{"TP_REF_NO", "12345089"},
                 {"TP_DOB", "1970-01-01"},
                 {"TP_HW_DOB", "1971-02-02"},
                 {"TP_LAST_PASSPORT_NO", "LP1"},
                 {"TP_HW_LAST_PASSPORT_NO", "LP2"},
                 {"TP_BWA", "www.tan.my"},
                 {"TP_LHDNM_BRANCH", "Jalan Duta"},
                 {"TP_WORKER_APPROVEDATE", "2015-07-07"},
                 {"TP_COM_ADD_STATUS", "1"}}});
    const Expected otherSpouse = {{"TP_REF_NO", "12345089"},  {"TP_REF_NO_PREFIX", "OG"},
                                  {"TP_HW_REF_NO2", ""},      {"TP_HW_REF_NO3", ""},
                                  {"TP_HW_IC_OLD", ""},       {"TP_HW_POLICE_NO", ""},
                                  {"TP_HW_PASSPORT_NO", ""},  {"TP_HW_LAST_PASSPORT_NO", ""},
                                  {"TP_HW_NONRESIDENT", "1"}, {"TP_HW_TYPEOFINCOME", "0"}};
    auto spouse = [&](Expected e) {
        e.insert(otherSpouse.begin(), otherSpouse.end());
        return e;
    };
    expectRows(QStringLiteral("TAXP_PROFILE_HW_OTHERS"), QStringLiteral("TP_REF_NO = ?"), {kRef},
               QStringLiteral("TP_HW_ORDER"),
               {spouse({{"TP_HW_ORDER", "2"},
                        {"TP_HW_NAME", "Aminah"},
                        {"TP_HW_REF_NO_PREFIX", "OG"},
                        {"TP_HW_REF_NO1", "5551"},
                        {"TP_HW_IC_NEW1", ""},
                        {"TP_HW_IC_NEW2", ""},
                        {"TP_HW_IC_NEW3", ""},
                        {"TP_HW_ARMY_NO", ""},
                        {"TP_PASSWPORTDUEDATE2", ""},
                        {"TP_HW_DOB", ""}}),
                spouse({{"TP_HW_ORDER", "3"},
                        {"TP_HW_NAME", "Mei"},
                        {"TP_HW_REF_NO_PREFIX", ""},
                        {"TP_HW_REF_NO1", ""},
                        {"TP_HW_IC_NEW1", "1"},
                        {"TP_HW_IC_NEW2", "2"},
                        {"TP_HW_IC_NEW3", "3"},
                        {"TP_HW_ARMY_NO", "AR3"},
                        {"TP_PASSWPORTDUEDATE2", "01/01/2031"},
                        {"TP_HW_DOB", "03/02/1980"}})});
    const Expected business = {
        {"BC_KEY", "12345089"},         {"BC_PREFIX", "OG"},     {"BC_COMPANY", "A1"},     {"BC_SOURCENO", "1"},
        {"BC_BUSINESSSOURCE", "A1-1"},  {"BC_BUS_REG_NO", "R1"}, {"BC_BUS_ENTITY", "Ent"}, {"BC_CODE", "B01"},
        {"BC_TYPE", "Trading - Retail"}};
    auto withBusiness = [&](Expected e) {
        e.insert(business.begin(), business.end());
        return e;
    };
    expectRows(QStringLiteral("BUSINESS_SOURCE"), QStringLiteral("BC_KEY = ?"), {kRef}, QStringLiteral("BC_YA"),
               {withBusiness({{"BC_SOURCEKEY", "1"}, {"BC_YA", "2019"}}),
                withBusiness({{"BC_SOURCEKEY", "2"}, {"BC_YA", "2020"}})});
    expectRows(QStringLiteral("TAXP_PARTNERSHIP"), QStringLiteral("PS_KEY = ?"), {kRef}, QStringLiteral("PS_YA"),
               {{{"PS_KEY", "12345089"},
                 {"PS_PREFIX", "OG"},
                 {"PS_YA", "2020"},
                 {"PS_SOURCENO", "1"},
                 {"PS_SOURCEKEY", "1"},
                 {"PS_FILE_NO1", "D"},
                 {"PS_FILE_NO2", "12-34"},
                 {"PS_FILE_NO3", "06"},
                 {"PS_TYPE", "Services"},
                 {"PS_COM_REG_NO", "PR1"},
                 {"PS_COM_NAME", "Firm"}}});
    const Expected job = {{"EM_PREFIX", "OG"},           {"EM_KEY", "12345089"},      {"EM_EMP_NAME", "ABC"},
                          {"EM_STAFFNO", "S1"},          {"EM_EMP_NO1", "E"},         {"EM_EMP_NO2", "12345"},
                          {"EM_EMP_NO3", "06"},          {"EM_EMP_TEL1", "03"},       {"EM_EMP_TEL2", "1234"},
                          {"EM_CURR_ADD_LINE1", "L1"},   {"EM_CURR_ADD_LINE2", "L2"}, {"EM_CURR_ADD_LINE3", "L3"},
                          {"EM_CURR_POSTCODE", "50000"}, {"EM_CURR_CITY", "KL"},      {"EM_CURR_STATE", "Selangor"}};
    auto withJob = [&](Expected e) {
        e.insert(job.begin(), job.end());
        return e;
    };
    expectRows(QStringLiteral("TAXP_EMPLOYMENT"), QStringLiteral("EM_KEY = ?"), {kRef}, QStringLiteral("EM_YA"),
               {withJob({{"EM_YA", "2020"},
                         {"EM_SOURCENO", "1"},
                         {"EM_SOURCEKEY", "1"},
                         {"EM_EMP_DESIGNATION", "Clerk"},
                         {"EM_COMMENCE_DATE", "2019-01-15"}}),
                withJob({{"EM_YA", "2021"}, {"EM_SOURCENO", "2"}, {"EM_SOURCEKEY", "2"}, {"EM_EMP_DESIGNATION", ""}})});

    // The number is taken now, whatever the prefix.
    TaxpayerProfile again = fullProfile();
    again.prefix = QStringLiteral("SG");
    const store::Answer refused = taxpayer::SaveNewProfile(main(), again);
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(refused.refusal().message, QStringLiteral("Reference No. already exists !"));
}

// Opening a profile and saving it without an edit writes back exactly what was stored; in
// particular a profile kept "Same as Tax Agent Address" keeps its own address when the agent's
// address has changed since.
TEST_P(Profiles, AnEditedProfileSavedUnchangedWritesBackWhatWasStored)
{
    TaxpayerProfile p = fullProfile();
    ASSERT_TRUE(taxpayer::SaveNewProfile(main(), p).isStored());
    main().execute(QStringLiteral("UPDATE TAXA_PROFILE SET TA_ADD_LINE1 = 'Moved away'"));
    const QStringList stored = everything();

    auto loaded = taxpayer::LoadProfile(main(), kRef);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->agentAddress);
    EXPECT_EQ(loaded->correspondence.line1, QStringLiteral("Agent 1"));
    EXPECT_EQ(loaded->spouses.size(), 3);
    EXPECT_EQ(loaded->spouses.entries[0].name, QStringLiteral("Siti"));
    EXPECT_EQ(loaded->spouses.entries[2].dateOfBirth, QStringLiteral("03/02/1980"));
    EXPECT_EQ(loaded->sources.employment[0].commenced, QStringLiteral("15/01/2019"));

    ASSERT_TRUE(taxpayer::SaveEditedProfile(main(), *loaded).isStored());
    EXPECT_EQ(everything(), stored);
}

// ClerkFourth: the source lists number their rows 1 to n, but a row keeps the key it is stored
// under, which counts within its year: a save with no source changed writes every key back as it
// was, a Delete leaves the others' keys alone, and a row added takes its place in the list.
TEST_P(Profiles, ClerkFourthAnEditSaveKeepsTheSourceKeysOfEachYear)
{
    TaxpayerProfile p = fullProfile();
    ASSERT_TRUE(taxpayer::SaveNewProfile(main(), p).isStored());
    // Keys as the year end and the dialogs of the income windows leave them: one per year.
    main().execute(QStringLiteral("UPDATE BUSINESS_SOURCE SET BC_SOURCEKEY = 1 WHERE BC_KEY = ?"), {kRef});
    main().execute(QStringLiteral("UPDATE TAXP_EMPLOYMENT SET EM_SOURCEKEY = 1 WHERE EM_KEY = ?"), {kRef});
    main().execute(QStringLiteral("UPDATE TAXP_PARTNERSHIP SET PS_SOURCEKEY = 7 WHERE PS_KEY = ?"), {kRef});
    const QStringList stored = everything();
    const auto keys = [&](const char* table, const char* prefix) {
        QStringList out;
        db::Recordset rs = main().query(QStringLiteral("SELECT %2YA, %2SOURCEKEY FROM %1 WHERE %2KEY = ? ORDER BY %2YA")
                                            .arg(QLatin1String(table), QLatin1String(prefix)),
                                        {kRef});
        while (rs.next())
            out << rs.text(0) + QLatin1Char(':') + rs.text(1);
        return out.join(QLatin1Char(' '));
    };

    auto loaded = taxpayer::LoadProfile(main(), kRef);
    ASSERT_TRUE(loaded);
    QStringList shown;
    for (const auto& r : loaded->sources.business)
        shown << r.no;
    for (const auto& r : loaded->sources.employment)
        shown << r.no;
    EXPECT_EQ(shown, (QStringList{"1", "2", "1", "2"}));
    ASSERT_TRUE(taxpayer::SaveEditedProfile(main(), *loaded).isStored());
    EXPECT_EQ(everything(), stored);
    EXPECT_EQ(keys("BUSINESS_SOURCE", "BC_"), QStringLiteral("2019:1 2020:1"));

    // The business of 2019 deleted, one of 2021 added: the list shows 1, 2; the row of 2020 keeps
    // its key, the new one is stored under its place.
    loaded = taxpayer::LoadProfile(main(), kRef);
    ASSERT_TRUE(loaded);
    auto& business = loaded->sources.business;
    ASSERT_TRUE(taxpayer::RemoveSourceRow(business, 0));
    EXPECT_FALSE(taxpayer::AddBusinessRows(
        business, {QStringLiteral("2021")},
        {QStringLiteral("A1"), QStringLiteral("2"), QString(), QString(), QStringLiteral("B01 - Trading")}));
    ASSERT_EQ(business.size(), 2u);
    EXPECT_EQ(business[0].no + business[1].no, QStringLiteral("12"));
    ASSERT_TRUE(taxpayer::SaveEditedProfile(main(), *loaded).isStored());
    EXPECT_EQ(keys("BUSINESS_SOURCE", "BC_"), QStringLiteral("2020:1 2021:2"));
    EXPECT_EQ(keys("TAXP_EMPLOYMENT", "EM_"), QStringLiteral("2020:1 2021:1"));
    EXPECT_EQ(keys("TAXP_PARTNERSHIP", "PS_"), QStringLiteral("2020:7"));

    // The first row deleted again and one added after the row stored under 2: its place, 2, is
    // taken, so it is stored under the key after the highest, never beside the kept row's.
    loaded = taxpayer::LoadProfile(main(), kRef);
    ASSERT_TRUE(loaded);
    auto& again = loaded->sources.business;
    ASSERT_TRUE(taxpayer::RemoveSourceRow(again, 0));
    EXPECT_FALSE(taxpayer::AddBusinessRows(
        again, {QStringLiteral("2022")},
        {QStringLiteral("A1"), QStringLiteral("3"), QString(), QString(), QStringLiteral("B01 - Trading")}));
    ASSERT_TRUE(taxpayer::SaveEditedProfile(main(), *loaded).isStored());
    EXPECT_EQ(keys("BUSINESS_SOURCE", "BC_"), QStringLiteral("2021:2 2022:3"));
}

TEST_P(Profiles, OwnFactsAnEditCarriesNameFileNumberAndIdentityIntoTheTaxpayersRows)
{
    TaxpayerProfile p = fullProfile();
    ASSERT_TRUE(taxpayer::SaveNewProfile(main(), p).isStored());
    // One row of each copy table for the taxpayer and one for somebody else; two partnership
    // income rows of the listed partnership source.
    struct Copy {
        const char *table, *key, *ref, *name, *file, *ic;
    };
    const Copy copies[] = {
        {"BALANCE_SHEET", "BS_KEY", "BS_REF_NO", "BS_NAME", "BS_FILE_NO", nullptr},
        {"CA_ADDITION", "CA_ADD_KEY", "CA_ADD_REF_NO", nullptr, "CA_ADD_FILENO", nullptr},
        {"DISPOSAL", "DP_KEY", "DP_REF_NO", nullptr, "DP_FILENO", nullptr},
        {"FILE_ATTACH", "FA_KEY", "FA_REF_NO", "FA_NAME", "FA_FILENO", nullptr},
        {"INCOME_EMPLOYMENT", "EI_KEY", "EI_REF_NO", "EI_NAME", "EI_FILENO", "EI_IC"},
        {"PRECEDING_YEAR", "PY_KEY", "PY_REF_NO", nullptr, "PY_FILENO", nullptr},
        {"TAX_COMPUTATION", "TC_KEY", "TC_REF_NO", "TC_NAME", "TC_FILENO", "TC_IC"},
        {"TAX_INSTALMENT", "IN_KEY", "IN_REF_NO", "IN_NAME", "IN_FILENO", "IN_IC"},
    };
    for (const Copy& c : copies)
        for (const auto& [key, ref] : {std::pair{1, kRef}, std::pair{2, QStringLiteral("777")}})
            main().insertRow(QString::fromLatin1(c.table),
                             {{QString::fromLatin1(c.key), key}, {QString::fromLatin1(c.ref), ref}});
    for (int key : {7, 8})
        main().insertRow(QStringLiteral("INCOME_PARTNERSHIP"), {{QStringLiteral("PN_KEY"), key},
                                                                {QStringLiteral("PN_REF_NO"), kRef},
                                                                {QStringLiteral("PN_YA"), QStringLiteral("2020")},
                                                                {QStringLiteral("PS_SOURCE"), 1}});

    auto e = taxpayer::LoadProfile(main(), kRef);
    ASSERT_TRUE(e);
    e->name = QStringLiteral(" Tan Baru ");
    e->fileNo = QStringLiteral("  ");
    e->ic1.clear();
    e->ic2.clear();
    e->ic3.clear();
    e->sources.partnership[0].companyName.clear();
    ASSERT_TRUE(taxpayer::RemoveSourceRow(e->sources.employment, 0));
    ASSERT_TRUE(taxpayer::SaveEditedProfile(main(), *e).isStored());

    for (const Copy& c : copies) {
        SCOPED_TRACE(c.table);
        db::Recordset rs = main().query(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                            .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key)));
        ASSERT_TRUE(rs.next());
        if (c.name) {
            EXPECT_EQ(rs.text(QString::fromLatin1(c.name)), QStringLiteral("Tan Baru"));
        }
        // An empty file number is one blank in the disposal and preceding-year rows.
        const bool blank = QByteArray(c.table) == "DISPOSAL" || QByteArray(c.table) == "PRECEDING_YEAR";
        EXPECT_EQ(rs.text(QString::fromLatin1(c.file)), blank ? QStringLiteral(" ") : QString());
        // An identity number left empty stays empty in the copies, never "--".
        if (c.ic) {
            EXPECT_EQ(rs.text(QString::fromLatin1(c.ic)), QString());
        }
        ASSERT_TRUE(rs.next());
        EXPECT_TRUE(rs.isNull(QString::fromLatin1(c.file)));
    }
    db::Recordset pn = main().query(
        QStringLiteral("SELECT PS_PFILENO, PS_TYPE, PS_REG_NO, PN_NAME FROM INCOME_PARTNERSHIP ORDER BY PN_KEY"));
    ASSERT_TRUE(pn.next());
    EXPECT_EQ(
        pn.text(0) + QLatin1Char('|') + pn.text(1) + QLatin1Char('|') + pn.text(2) + QLatin1Char('|') + pn.text(3),
        QStringLiteral("12-34-06|Services|PR1|Tan Baru"));
    ASSERT_TRUE(pn.next());
    EXPECT_TRUE(pn.isNull(QStringLiteral("PS_PFILENO")));
    EXPECT_EQ(pn.text(3), QStringLiteral("Tan Baru"));

    EXPECT_EQ(count(main(), QStringLiteral("TAXP_EMPLOYMENT"), QStringLiteral("EM_KEY = ?"), {kRef}), 1);
    EXPECT_EQ(
        count(main(), QStringLiteral("TAXP_PARTNERSHIP"), QStringLiteral("PS_KEY = ? AND PS_COM_NAME = ' '"), {kRef}),
        1);
}

// The edit save deletes the sources before it writes them again: a failure after the delete
// (here in the last copy table) must not lose them, nor leave the profile half changed.
TEST_P(Profiles, AFailedEditSaveLeavesEverythingAsItWas)
{
    TaxpayerProfile p = fullProfile();
    ASSERT_TRUE(taxpayer::SaveNewProfile(main(), p).isStored());
    const QStringList stored = everything();
    auto e = taxpayer::LoadProfile(main(), kRef);
    ASSERT_TRUE(e);
    e->name = QStringLiteral("Changed");
    e->sources.business.clear();
    main().execute(QStringLiteral("DROP TABLE TAX_INSTALMENT"));
    EXPECT_THROW(taxpayer::SaveEditedProfile(main(), *e), db::DbError);
    EXPECT_EQ(everything(), stored);
}

// A value too long for its column is refused by name before anything is written.
TEST_P(Profiles, AValueTooLongForItsColumnIsRefusedByName)
{
    TaxpayerProfile p = fullProfile();
    p.sources.employment[0].designation = QStringLiteral("Senior Principal Assistant Director");
    const store::Answer refused = taxpayer::SaveNewProfile(main(), p);
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(refused.refusal().message, QStringLiteral("Designation is too long: at most 25 characters !"));
    EXPECT_EQ(count(main(), QStringLiteral("TAXP_PROFILE"), QStringLiteral("1 = 1"), {}), 0);
}

TEST_P(Profiles, TheChecksOfTheSavesInTheirOrder)
{
    struct Case {
        const char* what;
        std::function<void(TaxpayerProfile&)> change;
        const char* added;   // the new-profile save's answer
        const char* edited;  // the edited-profile save's answer
        const char* control;
    };
    const Case cases[] = {
        {"blank name", [](auto& p) { p.name = QStringLiteral("   "); }, "Name expected !", "Name expected !",
         "txtName"},
        // The prefix and the first part count blanks as text; the short parts do not.
        {"blank prefix", [](auto& p) { p.prefix = QStringLiteral(" "); }, "Reference No. already exists !", nullptr,
         "txtRefNo1"},
        {"blank part 2", [](auto& p) { p.refNo2 = QStringLiteral(" "); }, "Reference No. not complete !",
         "Reference No. not complete !", "txtRefNo1"},
        {"no correspondence city", [](auto& p) { p.correspondence.city.clear(); },
         "Correspondence Address City expected !", "Correspondence Address City expected !", "txtCorrAddCity"},
        {"no residence postcode", [](auto& p) { p.residenceAddress.postcode.clear(); },
         "Resident Address Postal Code expected !", "Resident Address Postal Code expected !", "txtResAddPost"},
        {"spouse prefix alone",
         [](auto& p) {
             p.spouse.prefix = QStringLiteral("OG");
             p.spouse.refNo.clear();
         },
         "Invalid spouse record !", "Invalid spouse record !", "cboHWPrefix"},
        {"one non-resident, combined", [](auto& p) { p.nonResident = false; }, " invalid Type of Assessment !", nullptr,
         ""},
        // The spouse judged is the one stored, the first of the list, not the emptied fields.
        {"fields of a resident entry", [](auto& p) { p.spouse.nonResident = false; }, "Reference No. already exists !",
         nullptr, ""},
    };
    TaxpayerProfile stored = fullProfile();
    ASSERT_TRUE(taxpayer::SaveNewProfile(main(), stored).isStored());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaxpayerProfile p = fullProfile();
        c.change(p);
        const auto added = taxpayer::ValidateNewProfile(main(), p);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->message, QString::fromLatin1(c.added));
        const auto edited = taxpayer::ValidateProfile(p);
        EXPECT_EQ(edited ? edited->message : QString(), QString::fromLatin1(c.edited));
        if (edited) {
            EXPECT_EQ(edited->control, QString::fromLatin1(c.control));
        }
    }
}

// A taxpayer and spouse of whom exactly one is non-resident are assessed separately: the new
// profile stores what the message announces.
TEST_P(Profiles, TheResidenceRuleStoresTheSeparateAssessmentItAnnounces)
{
    TaxpayerProfile p = fullProfile();
    p.assessment.selectType(3);
    p.spouses.entries[0].nonResident = QStringLiteral("No");
    std::vector<msgbox::Box> told;
    ASSERT_TRUE(taxpayer::SaveNewProfile(main(), p, [&](const msgbox::Box& box) {
                    told.push_back(box);
                    return msgbox::vbOK;
                }).isStored());
    const std::vector<msgbox::Box> separate{
        {QStringLiteral(" Your Type Of Asssessment changed to seperate !"), msgbox::vbInformation, {}}};
    ASSERT_EQ(told, separate);
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(main().scalar(QStringLiteral("SELECT TP_TYPE_ASSESSMENT FROM TAXP_PROFILE")).toString(),
              QStringLiteral("2"));
    EXPECT_FALSE(p.assessment.combinedEnabled);
}

// The residence rule speaks only of what it changed: a taxpayer who is not married keeps "3 =
// Self" (Form B prints the stored type), and a couple assessed separately already is not told it
// was changed to separate.
TEST_P(Profiles, ClerkRoundTheResidenceRuleSaysOnlyWhatItChanged)
{
    const struct {
        const char* what;
        int status;
        int type;
        const char* stored;
        bool told;
    } cases[] = {
        {"single non-resident", 1, 3, "3", false},
        {"divorcee non-resident", 3, 3, "3", false},
        {"married, self, spouse resident", 2, 3, "2", true},
        {"married, separate already", 2, 2, "2", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TaxpayerProfile p = fullProfile();
        p.refNo1 = QStringLiteral("5550%1").arg(++n);
        p.assessment.selectStatus(c.status);
        p.assessment.selectType(c.type);
        p.spouses.entries[0].nonResident = QStringLiteral("No");
        if (c.status != 2)
            p.spouses = {};
        std::vector<QString> told;
        ASSERT_TRUE(taxpayer::SaveNewProfile(main(), p, [&](const msgbox::Box& box) {
                        told.push_back(box.text);
                        return msgbox::vbOK;
                    }).isStored());
        EXPECT_EQ(told.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(told.front(), QStringLiteral(" Your Type Of Asssessment changed to seperate !"));
        }
        EXPECT_EQ(main()
                      .scalar(QStringLiteral("SELECT TP_TYPE_ASSESSMENT FROM TAXP_PROFILE WHERE TP_REF_NO1 = ?"),
                              {p.refNo1.trimmed()})
                      .toString(),
                  QString::fromLatin1(c.stored));
    }
}

// A reference number longer than the returns' boxes is asked about between the checks and the
// writing, the question coming back to the window as a box: Yes stores it, No (or no one to
// ask) writes nothing and puts the focus on the number, and the notice of the residence rule
// comes after the question.
TEST_P(Profiles, HouseFourTheLongReferenceNumberIsAskedAsABoxAndADeclineWritesNothing)
{
    const msgbox::Box question{
        QStringLiteral("Reference No. 123450891234 has 12 characters; the returns (Forms B, BE and M) have 11 boxes "
                       "for it and would print 12345089123, leaving out 4.\r\nSave it all the same ?"),
        msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution};
    const msgbox::Box separate{
        QStringLiteral(" Your Type Of Asssessment changed to seperate !"), msgbox::vbInformation, {}};
    const struct {
        const char* what;
        std::optional<msgbox::Answer> answer;  // none: no one asks
        bool stored;
    } cases[] = {
        {"No", msgbox::vbNo, false},
        {"no one to ask", std::nullopt, false},
        {"Yes", msgbox::vbYes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TaxpayerProfile p = fullProfile();
        p.refNo1 = QStringLiteral("1234508912");
        p.refNo2 = QStringLiteral("3");
        p.refNo3 = QStringLiteral("4");
        p.assessment.selectType(3);
        p.spouses.entries[0].nonResident = QStringLiteral("No");
        std::vector<msgbox::Box> asked;
        msgbox::Ask ask;
        if (c.answer)
            ask = [&](const msgbox::Box& box) {
                asked.push_back(box);
                return box.style & msgbox::vbYesNo ? *c.answer : msgbox::vbOK;
            };
        const store::Answer saved = taxpayer::SaveNewProfile(main(), p, ask);
        EXPECT_EQ(saved.isStored(), c.stored);
        if (!c.stored) {
            EXPECT_TRUE(saved.refusal().silent());
            EXPECT_EQ(saved.refusal().control, QStringLiteral("txtRefNo1"));
        }
        if (c.answer) {
            EXPECT_EQ(asked,
                      c.stored ? (std::vector<msgbox::Box>{question, separate}) : (std::vector<msgbox::Box>{question}));
        }
        EXPECT_EQ(main().scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE")).toInt(), c.stored ? 1 : 0);
        EXPECT_EQ(main().scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE2")).toInt(), c.stored ? 1 : 0);
    }
    EXPECT_TRUE(boxes->shown.empty()) << "the core showed a box itself";
}

INSTANTIATE_TEST_SUITE_P(Engines, Profiles, MOVREL_ENGINES);

// The option rules: status and type of assessment, type and "Combined Assessed Under".
TEST(AssessmentOptions, StatusAndTypeRules)
{
    taxpayer::AssessmentOptions o = taxpayer::AssessmentOptions::forNewProfile();
    o.selectStatus(2);
    EXPECT_TRUE(o.combinedEnabled && o.separatedEnabled);
    EXPECT_EQ(o.type, 3);
    o.selectType(1);
    EXPECT_EQ(o.under, 1);
    EXPECT_TRUE(o.husbandEnabled && o.wifeEnabled);
    o.under = 2;
    o.selectStatus(4);
    EXPECT_EQ(o.type, 3);
    EXPECT_EQ(o.under, 0);
    EXPECT_FALSE(o.combinedEnabled || o.separatedEnabled || o.husbandEnabled || o.wifeEnabled);
}

TEST(Billing, TotalsAndNormalisedAmounts)
{
    EXPECT_EQ(taxpayer::BillingTotal(QStringLiteral("1234.5"), QStringLiteral("0"), QStringLiteral("abc")),
              QStringLiteral("1,234.50"));
    EXPECT_EQ(taxpayer::BillingTotal(QStringLiteral("-5"), QStringLiteral("10"), QString()), QStringLiteral("5.00"));
    for (const auto& [in, out] : {std::pair{"1234.5", "1,234.50"}, std::pair{"abc", "0.00"}, std::pair{"   ", "0.00"},
                                  std::pair{"-5", "-5.00"}, std::pair{"1234567", "1,234,567.00"}})
        EXPECT_EQ(taxpayer::NormaliseBillingAmount(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

}  // namespace

namespace {

// The prefix box: upper-cased, not trimmed; anything but "OG" or "SG" is emptied.
TEST(ProfilePrefix, CheckedWhenTheBoxIsLeft)
{
    for (const auto& [typed, after, refused] : {std::tuple{"sg", "SG", false}, std::tuple{" SG", "", true},
                                                std::tuple{"   ", "   ", false}, std::tuple{"OGX", "", true}}) {
        QString prefix = QString::fromLatin1(typed);
        const auto r = taxpayer::CheckProfilePrefix(prefix);
        EXPECT_EQ(prefix, QString::fromLatin1(after)) << typed;
        EXPECT_EQ(r.has_value(), refused) << typed;
    }
}

}  // namespace
