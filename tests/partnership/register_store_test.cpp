// A partnership of the register stored and read back, its keys, the saves and the delete each
// storing all or nothing, and the lists and look-ups that the partnership windows fill.

#include "StoreAnswers.h"
#include "TaxpayerDatabases.h"

#include "partnership/register/partnership_register.h"

using namespace taxpayer_test;
using namespace partnership;
using schema::DataSource;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

SourceRow source(const char* no, const char* year, const char* refNo, const char* sourceNo)
{
    SourceRow r;
    r.no = s(no);
    r.year = s(year);
    r.refNo = s(refNo);
    r.sourceNo = s(sourceNo);
    r.code = s("46100");
    r.type = s("Wholesale on a fee or contract basis");
    r.regNo = s("RG-77 ");  // list cells are stored as they stand
    r.name = s("Lim & Tan Trading");
    return r;
}

PartnerRow partner(const char* no, const char* name, const char* prefix, const char* refNo, const char* appointed,
                   const char* share)
{
    PartnerRow r;
    r.no = s(no);
    r.name = s(name);
    r.country = s("MY");
    r.identity = s("700101-01-5555");
    r.prefix = s(prefix);
    r.refNo = s(refNo);
    r.appointed = s(appointed);
    r.share = s(share);
    r.benefit1 = s("1");
    r.benefit2 = s("0");
    r.benefit3 = s("0");
    r.originalApp = s("1");
    r.amendedApp = s("0");
    r.amendNo = s("0");
    return r;
}

PartnershipRecord sample(const char* refNo = "1001")
{
    PartnershipRecord r;
    Profile& f = r.profile;
    f.name = s("  Lim & Tan Trading ");
    f.refNo = s(refNo);
    f.fileNo = s("F/12");
    f.registerNo = s("RG-77");
    f.noPartners = s("3");
    f.apportionment = s("100");
    f.compliance = s("1");
    f.employerNo = s("9988");
    f.prePartner = s("Lim Ah Kow");
    f.tel1 = s("03");
    f.tel2 = s("5551234");
    f.mobile1 = s("012");
    f.mobile2 = s("3334444");
    f.email = s("office@limtan.my");
    f.bwa = s("limtan.my");
    f.basisFrom = QDate(2010, 1, 1);
    f.basisTo = QDate(2010, 12, 31);
    f.registered = {s("1 Jalan Satu"), s(""), s(""), s("50000"), s("Kuala Lumpur"), s("WP Kuala Lumpur")};
    f.business = {s("2 Jalan Dua"), s("Taman Maju"), s(""), s("43000"), s("Kajang"), s("Selangor")};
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
    expected.profile.name = s("Lim & Tan Trading");
    EXPECT_EQ(loaded.record.profile.name, expected.profile.name);
    EXPECT_EQ(loaded.record.profile.compliance, s("1"));
    EXPECT_EQ(loaded.record.profile.basisTo, QDate(2010, 12, 31));
    EXPECT_EQ(loaded.record.profile.registered, expected.profile.registered);
    EXPECT_EQ(loaded.record.profile.accounts, expected.profile.accounts);
    EXPECT_EQ(loaded.record.sources, expected.sources);
    EXPECT_EQ(loaded.record.partners, expected.partners);
    EXPECT_EQ(count(p(), s("TAXP_PARTNERS"), s("PT_KEY = ? AND PN_BASIS_APP = '100'"), {key}), 3);
    EXPECT_EQ(count(p(), s("TAXP_PARTNERS"), s("PT_KEY = ? AND PN_DATE_APPOINTNENT IS NULL"), {key}), 1);
    EXPECT_EQ(count(p(), s("TAXP_PSOURCE"), s("PT_KEY = ? AND PS_PREFIX = 'D'"), {key}), 2);

    // The edit: a partner gone, the rest renumbered, the profile changed in place.
    PartnershipRecord changed = loaded.record;
    changed.profile.compliance = ComplianceCode(false, false);
    changed.profile.apportionment = s("80");
    changed.partners.erase(changed.partners.begin() + 1);
    changed.partners[1].no = s("2");
    changed.sources.pop_back();
    ASSERT_TRUE(UpdatePartnership(p(), changed));
    const LoadedPartnership again = LoadPartnership(p(), key);
    EXPECT_EQ(again.record.profile.compliance, s("2"));
    EXPECT_EQ(again.record.partners, changed.partners);
    EXPECT_EQ(again.record.sources, changed.sources);
    EXPECT_EQ(count(p(), s("TAXP_PARTNERS"), s("PT_KEY = ? AND PN_BASIS_APP = '80'"), {key}), 2);
    EXPECT_EQ(count(p(), s("TAXP_PROFILE"), s("1 = 1"), {}), 1);
}

// Values other writers leave: NULL dates show today, a number of partners that is none and an
// empty basis keep their defaults, a compliance code other than "0" and "1" ticks nothing.
TEST_P(Store, LoadFillsWhatOtherWritersLeftOpen)
{
    p().insertRow(s("TAXP_PROFILE"), {{s("PT_KEY"), 4},
                                      {s("PT_REF_NO"), s("404")},
                                      {s("PT_NO_PARTNERS"), s("two")},
                                      {s("PT_APPORTIONMENT"), s("")},
                                      {s("PT_COMPLIANCE"), s(" 0 ")}});
    const Profile f = LoadPartnership(p(), 4).record.profile;
    EXPECT_EQ(f.noPartners, s("1"));
    EXPECT_EQ(f.apportionment, s("100"));
    EXPECT_EQ(f.compliance, s("0"));
    EXPECT_EQ(f.basisFrom, QDate::currentDate());
    EXPECT_FALSE(LoadPartnership(p(), 5).profileFound);
}

// A new partnership takes the highest key plus one, also after the highest was deleted; rows
// that a partnership of that key left behind do not turn up under the new one.
TEST_P(Store, NewKeyIsTheHighestPlusOne)
{
    for (int key : {1, 2, 7})
        p().insertRow(s("TAXP_PROFILE"), {{s("PT_KEY"), key}, {s("PT_REF_NO"), QString::number(key * 100)}});
    const qint64 key = stored(sample("1001"));
    EXPECT_EQ(key, 8);
    DeletePartnership(p(), 8);
    EXPECT_EQ(count(p(), s("TAXP_PARTNERS"), s("PT_KEY = 8"), {}), 0);
    p().insertRow(s("TAXP_PARTNERS"), {{s("PT_KEY"), 8}, {s("PN_KEY"), 9}, {s("PN_NAME"), s("left behind")}});

    PartnershipRecord next = sample("1002");
    next.partners.resize(1);
    EXPECT_EQ(stored(next), 8);
    EXPECT_EQ(count(p(), s("TAXP_PARTNERS"), s("PT_KEY = 8"), {}), 1);
    EXPECT_EQ(count(p(), s("TAXP_PARTNERS"), s("PN_NAME = 'left behind'"), {}), 0);
}

// A number that another partnership holds is refused inside the save, nothing stored; an edit
// of a partnership deleted meanwhile stores nothing (no rows under a key without a partnership).
TEST_P(Store, SavesThatMustNotStore)
{
    stored(sample("1001"));
    const store::Answer twice = InsertPartnership(p(), sample(" 1001 "));
    ASSERT_EQ(twice.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(twice.refusal().message, s(" Reference No is existed ! "));
    EXPECT_EQ(count(p(), s("TAXP_PROFILE"), s("1 = 1"), {}), 1);
    EXPECT_EQ(count(p(), s("TAXP_PARTNERS"), s("1 = 1"), {}), 3);
    EXPECT_TRUE(ReferenceTaken(p(), s("1001 ")));
    EXPECT_FALSE(ReferenceTaken(p(), s("1001"), 1));

    PartnershipRecord gone = sample("5005");
    gone.key = 99;
    EXPECT_FALSE(UpdatePartnership(p(), gone));
    EXPECT_EQ(count(p(), s("TAXP_PSOURCE"), s("PT_KEY = 99"), {}), 0);

    // Partners holding more than the basis are refused by the saves themselves, whoever calls
    // them: nothing new is stored and the stored partnership stays as it was.
    PartnershipRecord over = sample("6006");
    over.profile.apportionment = s("90");
    const store::Answer added = InsertPartnership(p(), over);
    ASSERT_EQ(added.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(added.refusal().control, s("txtApportionment"));
    EXPECT_EQ(count(p(), s("TAXP_PROFILE"), s("PT_REF_NO = '6006'"), {}), 0);
    PartnershipRecord edited = LoadPartnership(p(), 1).record;
    edited.profile.apportionment = s("90");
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
    changed.profile.name = s("Renamed");
    changed.sources.pop_back();

    p().execute(s("ALTER TABLE TAXP_PARTNERS RENAME COLUMN PN_AMEND_NO TO PN_AMEND_GONE"));
    EXPECT_THROW(UpdatePartnership(p(), changed), db::DbError);
    p().execute(s("ALTER TABLE TAXP_PARTNERS RENAME COLUMN PN_AMEND_GONE TO PN_AMEND_NO"));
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
    p().insertRow(s("PARTNERSHIP_INCOME"), {{s("P_KEY"), 1}, {s("P_REF_NO"), s("1001")}, {s("P_YA"), s("2010")}});
    DeletePartnership(p(), a);
    EXPECT_TRUE(everything(a).isEmpty());
    EXPECT_EQ(everything(b).size(), 6);
    EXPECT_EQ(count(p(), s("PARTNERSHIP_INCOME"), s("P_REF_NO = '1001'"), {}), 1);
}

// The register's rows: the key, then sixteen cells; empty parts keep their separators.
TEST_P(Store, RegisterRows)
{
    stored(sample("1001"));
    PartnershipRecord bare;
    bare.profile.name = s("O'Brien & Partners");
    bare.profile.refNo = s("100%");
    bare.profile.compliance = s("2");
    stored(bare);

    const std::vector<QStringList> all = RegisterRows(p(), RegisterSearch::All, QString());
    // In reference-number order: "100%" sorts before "1001".
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], (QStringList{s("1"), s("D1001"), s("Lim & Tan Trading"), s("F/12"), s("RG-77"), s("3"),
                                   s("100"), s("No"), s("E9988"), s("Lim Ah Kow"), s("03-5551234"),
                                   s("012-3334444"), s("office@limtan.my"),
                                   s("1 Jalan Satu   50000 Kuala Lumpur WP Kuala Lumpur"),
                                   s("2 Jalan Dua Taman Maju  43000 Kajang Selangor"),
                                   s("1 Jalan Satu   50000 Kuala Lumpur WP Kuala Lumpur"),
                                   s("2 Jalan Dua Taman Maju  43000 Kajang Selangor")}));
    EXPECT_EQ(all[0].mid(1, 13), (QStringList{s("D100%"), s("O'Brien & Partners"), s(""), s(""), s("1"), s("100"),
                                              s("No"), s(""), s(""), s("-"), s("-"), s(""), s("     ")}));

    struct Case {
        RegisterSearch option;
        const char* text;
        QStringList keys;
    };
    const Case cases[] = {
        {RegisterSearch::ReferenceNumber, "10", {s("2"), s("1")}},
        {RegisterSearch::ReferenceNumber, " 1001 ", {s("1")}},
        {RegisterSearch::ReferenceNumber, "100%", {s("2")}},  // the percent sign is no wildcard
        {RegisterSearch::ReferenceNumber, "001", {}},         // a prefix, not a part further in
        {RegisterSearch::ReferenceNumber, "  ", {}},
        {RegisterSearch::Name, "o'b", {s("2")}},
        {RegisterSearch::Name, "lim", {s("1")}},
        {RegisterSearch::FileNumber, "F/", {s("1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList keys;
        for (const QStringList& row : RegisterRows(p(), c.option, s(c.text)))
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
        p().insertRow(s("PARTNERSHIP_INCOME"), {{s("P_KEY"), key}, {s("P_REF_NO"), s(ref)}, {s("P_YA"), s(ya)}});
    };
    auto line = [this](int key, int lineNo, const char* type, const char* pioneer, const char* loss) {
        p().insertRow(s("P_BUSINESS_INCOME"), {{s("P_KEY"), key},
                                               {s("PI_KEY"), lineNo},
                                               {s("PI_TYPE"), s(type)},
                                               {s("PI_PIONEER_INCOME"), s(pioneer)},
                                               {s("PI_SOURCENO"), lineNo},
                                               {s("PI_INCOME_LOSS"), s(loss)},
                                               {s("PI_P_BEBEFIT"), s("1")},
                                               {s("PI_BAL_CHARGE"), s("2")},
                                               {s("PI_BAL_ALLOWANCE"), s("3")},
                                               {s("PI_7A_ALLOWANCE"), s("4")},
                                               {s("PI_EXP_ALLOWANCE"), s("5")}});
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
    EXPECT_EQ(rows[0], (QStringList{s("2"), s("D"), s("1001"), s("F/12"), s("2009"), s(" "), s(" "), s("0"), s("0"),
                                    s("0"), s("0"), s("0"), s("0")}));
    EXPECT_EQ(rows[1], (QStringList{s("1"), s("D"), s("1001"), s("F/12"), s("2010"), s("1"), s("Yes"), s("1,000"),
                                    s("1"), s("2"), s("3"), s("4"), s("5")}));
    EXPECT_EQ(IncomeListRows(p(), IncomeSearch::Year, s("2010")).size(), 1u);
    EXPECT_EQ(IncomeListRows(p(), IncomeSearch::FileNumber, s("f/")).size(), 2u);
    EXPECT_TRUE(IncomeListRows(p(), IncomeSearch::ReferenceNumber, s("")).empty());
}

// The look-ups behind the partnership combos.
TEST_P(Store, LookUps)
{
    PartnershipRecord r = sample("1001");
    r.sources.push_back(source("3", "2010", "2002", "4"));
    stored(r);
    EXPECT_EQ(GetPartnershipKey(p(), s(" 1001 ")), 1);
    EXPECT_EQ(GetPartnershipKey(p(), s("")), 0);
    EXPECT_EQ(GetPartnershipKey(p(), s("9")), 0);
    EXPECT_EQ(PartnerRefNoItems(p(), s("2010"), s("1001")), (QStringList{s("1001"), s("2002")}));
    EXPECT_EQ(PartnerSourceNoItems(p(), 1, s("2002"), s(" 2010")), QStringList{s("4")});
    EXPECT_TRUE(PartnerSourceNoItems(p(), 0, s("1001"), s("2010")).isEmpty());
    ASSERT_TRUE(RegistrationOf(p(), s("1001")));
    EXPECT_EQ(RegistrationOf(p(), s("1001"))->registerNo, s("RG-77"));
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
        EXPECT_EQ(CheckPartnerCount(s(c.number), c.listed), c.expected) << c.number;
}

TEST(PartnershipChecks, SharesAgainstBasis)
{
    auto shares = [](std::initializer_list<const char*> list) {
        std::vector<PartnerRow> rows;
        for (const char* share : list)
            rows.push_back(partner("1", "x", "OG", "1", "", share));
        return rows;
    };
    EXPECT_TRUE(SharesExceedBasis(shares({"60", "50"}), s("100")));
    EXPECT_FALSE(SharesExceedBasis(shares({"60", "40"}), s("100")));
    EXPECT_FALSE(SharesExceedBasis(shares({"70", "30", "abc"}), s("100")));
    EXPECT_FALSE(SharesExceedBasis({}, s("0")));

    PartnershipRecord r = sample();
    EXPECT_FALSE(CheckStorable(r));
    r.partners[1].ceased = s("31 Feb 2010");
    EXPECT_TRUE(CheckStorable(r));
    r = sample();
    r.profile.apportionment = s("");
    ASSERT_TRUE(CheckStorable(r));
    EXPECT_EQ(CheckStorable(r)->control, s("txtApportionment"));
}

TEST(PartnershipChecks, NewPartnershipNeedsNameAndNumber)
{
    Profile f;
    f.name = s("  ");
    f.refNo = s("1");
    EXPECT_EQ(CheckNewPartnership(f)->message, s("Name expected !"));
    f.name = s("A");
    f.refNo = s(" ");
    EXPECT_EQ(CheckNewPartnership(f)->message, s("Reference No. expected !"));
    f.refNo = s("1");
    EXPECT_FALSE(CheckNewPartnership(f));
}

// Print hands the report the number without its prefix; a "D" inside the number stays.
TEST(PartnershipChecks, PrintRefNoStripsThePrefixOnly)
{
    EXPECT_EQ(PrintRefNo(s("D1001")), s("1001"));
    EXPECT_EQ(PrintRefNo(s("D12D3")), s("12D3"));
    EXPECT_EQ(PrintRefNo(s("")), s(""));
}

}  // namespace
