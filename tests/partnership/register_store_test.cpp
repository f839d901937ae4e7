// A partnership of the register stored and read back, its keys, the saves and the delete each
// storing all or nothing, and the lists and look-ups that the partnership windows fill.

#include "TestText.h"
#include "StoreAnswers.h"
#include "TaxpayerDatabases.h"

#include "partnership/register/partnership_register.h"

using namespace taxpayer_test;
using namespace partnership;
using schema::DataSource;

namespace {

SourceRow source(const char* no, const char* year, const char* refNo, const char* sourceNo)
{
    SourceRow r;
    r.no = S(no);
    r.year = S(year);
    r.refNo = S(refNo);
    r.sourceNo = S(sourceNo);
    r.code = S("46100");
    r.type = S("Wholesale on a fee or contract basis");
    r.regNo = S("RG-77 ");  // list cells are stored as they stand
    r.name = S("Lim & Tan Trading");
    return r;
}

PartnerRow partner(const char* no, const char* name, const char* prefix, const char* refNo, const char* appointed,
                   const char* share)
{
    PartnerRow r;
    r.no = S(no);
    r.name = S(name);
    r.country = S("MY");
    r.identity = S("700101-01-5555");
    r.prefix = S(prefix);
    r.refNo = S(refNo);
    r.appointed = S(appointed);
    r.share = S(share);
    r.benefit1 = S("1");
    r.benefit2 = S("0");
    r.benefit3 = S("0");
    r.originalApp = S("1");
    r.amendedApp = S("0");
    r.amendNo = S("0");
    return r;
}

PartnershipRecord sample(const char* refNo = "1001")
{
    PartnershipRecord r;
    Profile& f = r.profile;
    f.name = S("  Lim & Tan Trading ");
    f.refNo = S(refNo);
    f.fileNo = S("F/12");
    f.registerNo = S("RG-77");
    f.noPartners = S("3");
    f.apportionment = S("100");
    f.compliance = S("1");
    f.employerNo = S("9988");
    f.prePartner = S("Lim Ah Kow");
    f.tel1 = S("03");
    f.tel2 = S("5551234");
    f.mobile1 = S("012");
    f.mobile2 = S("3334444");
    f.email = S("office@limtan.my");
    f.bwa = S("limtan.my");
    f.basisFrom = QDate(2010, 1, 1);
    f.basisTo = QDate(2010, 12, 31);
    f.registered = {S("1 Jalan Satu"), S(""), S(""), S("50000"), S("Kuala Lumpur"), S("WP Kuala Lumpur")};
    f.business = {S("2 Jalan Dua"), S("Taman Maju"), S(""), S("43000"), S("Kajang"), S("Selangor")};
    f.correspondence = f.registered;
    f.accounts = f.business;
    r.sources = {source("1", "2009", refNo, "1"), source("2", "2010", refNo, "1")};
    r.partners = {partner("1", "Lim Ah Kow", "OG", "1001", "05 Mar 2010", "50"),
                  partner("2", "Tan Bee Lian", "SG", "2002", "", "30"),
                  partner("3", "Kedai Runcit", "D", "3003", "01 Jan 2009", "20")};
    return r;
}

class Store : public TaxpayerDatabases {
protected:
    db::Connection& p() { return open(DataSource::MovrelP); }

    QStringList rowsOf(const char* table, qint64 key)
    {
        return snapshot(p(), QString::fromLatin1(table), QStringLiteral("PT_KEY = ?"), {key});
    }
    QStringList everything(qint64 key)
    {
        return rowsOf("TAXP_PROFILE", key) + rowsOf("TAXP_PSOURCE", key) + rowsOf("TAXP_PARTNERS", key);
    }
    qint64 stored(const PartnershipRecord& r)
    {
        const store::Answer result = InsertPartnership(p(), r);
        EXPECT_TRUE(result.isStored());
        return result.key();
    }
};

// What a save stores reads back as the window showed it: the profile trimmed, the list cells as
// they stood, the basis of apportionment on every partner, no date as no date.
TEST_P(Store, SavedPartnershipReadsBack)
{
    const PartnershipRecord r = sample();
    const qint64 key = stored(r);
    ASSERT_EQ(key, 1);

    const LoadedPartnership loaded = LoadPartnership(p(), key);
    ASSERT_TRUE(loaded.profileFound);
    PartnershipRecord expected = r;
    expected.key = key;
    expected.profile.name = S("Lim & Tan Trading");
    EXPECT_EQ(loaded.record.profile.name, expected.profile.name);
    EXPECT_EQ(loaded.record.profile.compliance, S("1"));
    EXPECT_EQ(loaded.record.profile.basisTo, QDate(2010, 12, 31));
    EXPECT_EQ(loaded.record.profile.registered, expected.profile.registered);
    EXPECT_EQ(loaded.record.profile.accounts, expected.profile.accounts);
    EXPECT_EQ(loaded.record.sources, expected.sources);
    EXPECT_EQ(loaded.record.partners, expected.partners);
    EXPECT_EQ(count(p(), S("TAXP_PARTNERS"), S("PT_KEY = ? AND PN_BASIS_APP = '100'"), {key}), 3);
    EXPECT_EQ(count(p(), S("TAXP_PARTNERS"), S("PT_KEY = ? AND PN_DATE_APPOINTNENT IS NULL"), {key}), 1);
    EXPECT_EQ(count(p(), S("TAXP_PSOURCE"), S("PT_KEY = ? AND PS_PREFIX = 'D'"), {key}), 2);

    // The edit: a partner gone, the rest renumbered, the profile changed in place.
    PartnershipRecord changed = loaded.record;
    changed.profile.compliance = ComplianceCode(false, false);
    changed.profile.apportionment = S("80");
    changed.partners.erase(changed.partners.begin() + 1);
    changed.partners[1].no = S("2");
    changed.sources.pop_back();
    ASSERT_TRUE(UpdatePartnership(p(), changed));
    const LoadedPartnership again = LoadPartnership(p(), key);
    EXPECT_EQ(again.record.profile.compliance, S("2"));
    EXPECT_EQ(again.record.partners, changed.partners);
    EXPECT_EQ(again.record.sources, changed.sources);
    EXPECT_EQ(count(p(), S("TAXP_PARTNERS"), S("PT_KEY = ? AND PN_BASIS_APP = '80'"), {key}), 2);
    EXPECT_EQ(count(p(), S("TAXP_PROFILE"), S("1 = 1"), {}), 1);
}

// Values other writers leave: NULL dates show today, a number of partners that is none and an
// empty basis keep their defaults, a compliance code other than "0" and "1" ticks nothing.
TEST_P(Store, LoadFillsWhatOtherWritersLeftOpen)
{
    p().insertRow(S("TAXP_PROFILE"), {{S("PT_KEY"), 4},
                                      {S("PT_REF_NO"), S("404")},
                                      {S("PT_NO_PARTNERS"), S("two")},
                                      {S("PT_APPORTIONMENT"), S("")},
                                      {S("PT_COMPLIANCE"), S(" 0 ")}});
    const Profile f = LoadPartnership(p(), 4).record.profile;
    EXPECT_EQ(f.noPartners, S("1"));
    EXPECT_EQ(f.apportionment, S("100"));
    EXPECT_EQ(f.compliance, S("0"));
    EXPECT_EQ(f.basisFrom, QDate::currentDate());
    EXPECT_FALSE(LoadPartnership(p(), 5).profileFound);
}

// A new partnership takes the highest key plus one, also after the highest was deleted; rows
// that a partnership of that key left behind do not turn up under the new one.
TEST_P(Store, NewKeyIsTheHighestPlusOne)
{
    for (int key : {1, 2, 7})
        p().insertRow(S("TAXP_PROFILE"), {{S("PT_KEY"), key}, {S("PT_REF_NO"), QString::number(key * 100)}});
    const qint64 key = stored(sample("1001"));
    EXPECT_EQ(key, 8);
    DeletePartnership(p(), 8);
    EXPECT_EQ(count(p(), S("TAXP_PARTNERS"), S("PT_KEY = 8"), {}), 0);
    p().insertRow(S("TAXP_PARTNERS"), {{S("PT_KEY"), 8}, {S("PN_KEY"), 9}, {S("PN_NAME"), S("left behind")}});

    PartnershipRecord next = sample("1002");
    next.partners.resize(1);
    EXPECT_EQ(stored(next), 8);
    EXPECT_EQ(count(p(), S("TAXP_PARTNERS"), S("PT_KEY = 8"), {}), 1);
    EXPECT_EQ(count(p(), S("TAXP_PARTNERS"), S("PN_NAME = 'left behind'"), {}), 0);
}

// A number that another partnership holds is refused inside the save, nothing stored; an edit
// of a partnership deleted meanwhile stores nothing (no rows under a key without a partnership).
TEST_P(Store, SavesThatMustNotStore)
{
    stored(sample("1001"));
    const store::Answer twice = InsertPartnership(p(), sample(" 1001 "));
    ASSERT_EQ(twice.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(twice.refusal().message, S(" Reference No is existed ! "));
    EXPECT_EQ(count(p(), S("TAXP_PROFILE"), S("1 = 1"), {}), 1);
    EXPECT_EQ(count(p(), S("TAXP_PARTNERS"), S("1 = 1"), {}), 3);
    EXPECT_TRUE(ReferenceTaken(p(), S("1001 ")));
    EXPECT_FALSE(ReferenceTaken(p(), S("1001"), 1));

    PartnershipRecord gone = sample("5005");
    gone.key = 99;
    EXPECT_FALSE(UpdatePartnership(p(), gone));
    EXPECT_EQ(count(p(), S("TAXP_PSOURCE"), S("PT_KEY = 99"), {}), 0);

    // Partners holding more than the basis are refused by the saves themselves, whoever calls
    // them: nothing new is stored and the stored partnership stays as it was.
    PartnershipRecord over = sample("6006");
    over.profile.apportionment = S("90");
    const store::Answer added = InsertPartnership(p(), over);
    ASSERT_EQ(added.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(added.refusal().control, S("txtApportionment"));
    EXPECT_EQ(count(p(), S("TAXP_PROFILE"), S("PT_REF_NO = '6006'"), {}), 0);
    PartnershipRecord edited = LoadPartnership(p(), 1).record;
    edited.profile.apportionment = S("90");
    const QStringList before = everything(1);
    EXPECT_EQ(UpdatePartnership(p(), edited).refusal().message, added.refusal().message);
    EXPECT_EQ(everything(1), before);
}

// A failure after the partners were deleted (an insert the database refuses, a text too long)
// leaves the stored partnership whole: profile, sources and partners as they were.
TEST_P(Store, FailingEditKeepsTheStoredPartnership)
{
    const qint64 key = stored(sample());
    const QStringList before = everything(key);
    PartnershipRecord changed = LoadPartnership(p(), key).record;
    changed.profile.name = S("Renamed");
    changed.sources.pop_back();

    p().execute(S("ALTER TABLE TAXP_PARTNERS RENAME COLUMN PN_AMEND_NO TO PN_AMEND_GONE"));
    EXPECT_THROW(UpdatePartnership(p(), changed), db::DbError);
    p().execute(S("ALTER TABLE TAXP_PARTNERS RENAME COLUMN PN_AMEND_GONE TO PN_AMEND_NO"));
    EXPECT_EQ(everything(key), before);

    changed.partners[2].name = QString(256, QLatin1Char('x'));
    EXPECT_THROW(StoredOrThrow(UpdatePartnership(p(), changed)), store::Refused);
    EXPECT_EQ(everything(key), before);
}

// The delete takes the partnership with its sources and partners, nothing of another, and
// leaves the Form P records (adding the number again brings them back).
TEST_P(Store, DeleteTakesSourcesAndPartners)
{
    const qint64 a = stored(sample("1001"));
    const qint64 b = stored(sample("2002"));
    p().insertRow(S("PARTNERSHIP_INCOME"), {{S("P_KEY"), 1}, {S("P_REF_NO"), S("1001")}, {S("P_YA"), S("2010")}});
    DeletePartnership(p(), a);
    EXPECT_TRUE(everything(a).isEmpty());
    EXPECT_EQ(everything(b).size(), 6);
    EXPECT_EQ(count(p(), S("PARTNERSHIP_INCOME"), S("P_REF_NO = '1001'"), {}), 1);
}

// The register's rows: the key, then sixteen cells; empty parts keep their separators.
TEST_P(Store, RegisterRows)
{
    stored(sample("1001"));
    PartnershipRecord bare;
    bare.profile.name = S("O'Brien & Partners");
    bare.profile.refNo = S("100%");
    bare.profile.compliance = S("2");
    stored(bare);

    const std::vector<QStringList> all = RegisterRows(p(), RegisterSearch::All, QString());
    // In reference-number order: "100%" sorts before "1001".
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], (QStringList{S("1"), S("D1001"), S("Lim & Tan Trading"), S("F/12"), S("RG-77"), S("3"),
                                   S("100"), S("No"), S("E9988"), S("Lim Ah Kow"), S("03-5551234"),
                                   S("012-3334444"), S("office@limtan.my"),
                                   S("1 Jalan Satu   50000 Kuala Lumpur WP Kuala Lumpur"),
                                   S("2 Jalan Dua Taman Maju  43000 Kajang Selangor"),
                                   S("1 Jalan Satu   50000 Kuala Lumpur WP Kuala Lumpur"),
                                   S("2 Jalan Dua Taman Maju  43000 Kajang Selangor")}));
    EXPECT_EQ(all[0].mid(1, 13), (QStringList{S("D100%"), S("O'Brien & Partners"), S(""), S(""), S("1"), S("100"),
                                              S("No"), S(""), S(""), S("-"), S("-"), S(""), S("     ")}));

    struct Case {
        RegisterSearch option;
        const char* text;
        QStringList keys;
    };
    const Case cases[] = {
        {RegisterSearch::ReferenceNumber, "10", {S("2"), S("1")}},
        {RegisterSearch::ReferenceNumber, " 1001 ", {S("1")}},
        {RegisterSearch::ReferenceNumber, "100%", {S("2")}},  // the percent sign is no wildcard
        {RegisterSearch::ReferenceNumber, "001", {}},         // a prefix, not a part further in
        {RegisterSearch::ReferenceNumber, "  ", {}},
        {RegisterSearch::Name, "o'b", {S("2")}},
        {RegisterSearch::Name, "lim", {S("1")}},
        {RegisterSearch::FileNumber, "F/", {S("1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList keys;
        for (const QStringList& row : RegisterRows(p(), c.option, S(c.text)))
            keys << row.first();
        EXPECT_EQ(keys, c.keys);
    }
}

// The Form P list: registered partnerships only, the figures of the first business-income line
// of type "Yes", and fixed texts when the record has none.
TEST_P(Store, IncomeListRows)
{
    stored(sample("1001"));
    auto income = [this](int key, const char* ref, const char* ya) {
        p().insertRow(S("PARTNERSHIP_INCOME"), {{S("P_KEY"), key}, {S("P_REF_NO"), S(ref)}, {S("P_YA"), S(ya)}});
    };
    auto line = [this](int key, int lineNo, const char* type, const char* pioneer, const char* loss) {
        p().insertRow(S("P_BUSINESS_INCOME"), {{S("P_KEY"), key},
                                               {S("PI_KEY"), lineNo},
                                               {S("PI_TYPE"), S(type)},
                                               {S("PI_PIONEER_INCOME"), S(pioneer)},
                                               {S("PI_SOURCENO"), lineNo},
                                               {S("PI_INCOME_LOSS"), S(loss)},
                                               {S("PI_P_BEBEFIT"), S("1")},
                                               {S("PI_BAL_CHARGE"), S("2")},
                                               {S("PI_BAL_ALLOWANCE"), S("3")},
                                               {S("PI_7A_ALLOWANCE"), S("4")},
                                               {S("PI_EXP_ALLOWANCE"), S("5")}});
    };
    income(1, "1001", "2010");
    income(2, "1001", "2009");
    income(3, "7777", "2009");  // no registered partnership
    line(1, 2, "Yes", "0", "2,000");
    line(1, 1, "Yes", "1", "1,000");
    line(1, 3, "", "0", "9,999");
    line(2, 1, "", "0", "5");

    const std::vector<QStringList> rows = IncomeListRows(p(), IncomeSearch::All, QString());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{S("2"), S("D"), S("1001"), S("F/12"), S("2009"), S(" "), S(" "), S("0"), S("0"),
                                    S("0"), S("0"), S("0"), S("0")}));
    EXPECT_EQ(rows[1], (QStringList{S("1"), S("D"), S("1001"), S("F/12"), S("2010"), S("1"), S("Yes"), S("1,000"),
                                    S("1"), S("2"), S("3"), S("4"), S("5")}));
    EXPECT_EQ(IncomeListRows(p(), IncomeSearch::Year, S("2010")).size(), 1u);
    EXPECT_EQ(IncomeListRows(p(), IncomeSearch::FileNumber, S("f/")).size(), 2u);
    EXPECT_TRUE(IncomeListRows(p(), IncomeSearch::ReferenceNumber, S("")).empty());
}

// The look-ups behind the partnership combos.
TEST_P(Store, LookUps)
{
    PartnershipRecord r = sample("1001");
    r.sources.push_back(source("3", "2010", "2002", "4"));
    stored(r);
    EXPECT_EQ(GetPartnershipKey(p(), S(" 1001 ")), 1);
    EXPECT_EQ(GetPartnershipKey(p(), S("")), 0);
    EXPECT_EQ(GetPartnershipKey(p(), S("9")), 0);
    EXPECT_EQ(PartnerRefNoItems(p(), S("2010"), S("1001")), (QStringList{S("1001"), S("2002")}));
    EXPECT_EQ(PartnerSourceNoItems(p(), 1, S("2002"), S(" 2010")), QStringList{S("4")});
    EXPECT_TRUE(PartnerSourceNoItems(p(), 0, S("1001"), S("2010")).isEmpty());
    ASSERT_TRUE(RegistrationOf(p(), S("1001")));
    EXPECT_EQ(RegistrationOf(p(), S("1001"))->registerNo, S("RG-77"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Store, MOVREL_ENGINES);

// The checks that need no database.
TEST(PartnershipChecks, PartnerCount)
{
    struct Case {
        const char* number;
        int listed;
        PartnerCount expected;
    } cases[] = {
        {"2", 3, PartnerCount::TooMany},    {"3", 2, PartnerCount::Fits},
        {"2.5", 3, PartnerCount::TooMany},  // halves go to the even number
        {"3.5", 4, PartnerCount::Fits},     {"1,000", 3, PartnerCount::Fits},
        {"", 0, PartnerCount::NotANumber},  {"abc", 0, PartnerCount::NotANumber},
        {"9999999999", 1, PartnerCount::NotANumber},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPartnerCount(S(c.number), c.listed), c.expected) << c.number;
}

TEST(PartnershipChecks, SharesAgainstBasis)
{
    auto shares = [](std::initializer_list<const char*> list) {
        std::vector<PartnerRow> rows;
        for (const char* share : list)
            rows.push_back(partner("1", "x", "OG", "1", "", share));
        return rows;
    };
    EXPECT_TRUE(SharesExceedBasis(shares({"60", "50"}), S("100")));
    EXPECT_FALSE(SharesExceedBasis(shares({"60", "40"}), S("100")));
    EXPECT_FALSE(SharesExceedBasis(shares({"70", "30", "abc"}), S("100")));
    EXPECT_FALSE(SharesExceedBasis({}, S("0")));

    PartnershipRecord r = sample();
    EXPECT_FALSE(CheckStorable(r));
    r.partners[1].ceased = S("31 Feb 2010");
    EXPECT_TRUE(CheckStorable(r));
    r = sample();
    r.profile.apportionment = S("");
    ASSERT_TRUE(CheckStorable(r));
    EXPECT_EQ(CheckStorable(r)->control, S("txtApportionment"));
}

TEST(PartnershipChecks, NewPartnershipNeedsNameAndNumber)
{
    Profile f;
    f.name = S("  ");
    f.refNo = S("1");
    EXPECT_EQ(CheckNewPartnership(f)->message, S("Name expected !"));
    f.name = S("A");
    f.refNo = S(" ");
    EXPECT_EQ(CheckNewPartnership(f)->message, S("Reference No. expected !"));
    f.refNo = S("1");
    EXPECT_FALSE(CheckNewPartnership(f));
}

// Print hands the report the number without its prefix; a "D" inside the number stays.
TEST(PartnershipChecks, PrintRefNoStripsThePrefixOnly)
{
    EXPECT_EQ(PrintRefNo(S("D1001")), S("1001"));
    EXPECT_EQ(PrintRefNo(S("D12D3")), S("12D3"));
    EXPECT_EQ(PrintRefNo(S("")), S(""));
}

}  // namespace
