// The spouse list's rules (up to four wives or one husband, duplicates, order numbers) and the
// spouse's look-up in the register.

#include "TaxpayerDatabases.h"

#include "taxpayer/profile/spouse_list.h"

using namespace taxpayer_test;
using taxpayer::ProfileMode;
using taxpayer::SpouseFields;
using taxpayer::SpouseList;

namespace {

SpouseFields spouse(const char* name, const char* refNo = "", const char* passport = "")
{
    SpouseFields f;
    f.name = QString::fromLatin1(name);
    f.prefix = QStringLiteral("OG");
    f.refNo = QString::fromLatin1(refNo);
    f.passportNo = QString::fromLatin1(passport);
    return f;
}

// Puts a spouse into the list as the window does: the fields keep the proposed order and key.
std::optional<taxpayer::Refusal> insert(SpouseList& list, SpouseFields& fields, SpouseFields entry)
{
    entry.order = fields.order;
    entry.key = fields.key;
    fields = entry;
    return list.insertOrUpdate(fields, false, false, ProfileMode::Add);
}

QStringList names(const SpouseList& list)
{
    QStringList out;
    for (const auto& e : list.entries)
        out << e.order + QLatin1Char(':') + e.name;
    return out;
}

TEST(SpouseList, AManMayListFourWivesAndAWomanOneHusband)
{
    SpouseList list;
    SpouseFields fields;
    list.resetEntry(fields);
    for (const char* n : {"A", "B", "C", "D"})
        ASSERT_FALSE(insert(list, fields, spouse(n))) << n;
    EXPECT_EQ(fields.order, QStringLiteral("5"));
    EXPECT_EQ(fields.key, QStringLiteral("5"));
    auto refused = insert(list, fields, spouse("E"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message,
              QStringLiteral("Cannot insert into the list. The record already exceeded the number of wives allowed."));

    // Editing one of four still works.
    ASSERT_FALSE(list.edit(2, fields, nullptr));
    fields.name = QStringLiteral("B2");
    ASSERT_FALSE(list.insertOrUpdate(fields, false, false, ProfileMode::Add));
    EXPECT_EQ(names(list), (QStringList{"1:A", "2:B2", "3:C", "4:D"}));

    // A woman: one husband. Changing the gender leaves the entries, and a list that now holds
    // more than the limit takes no further entry.
    list.setGender(2);
    EXPECT_EQ(list.size(), 4);
    refused = insert(list, fields, spouse("F"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(
        refused->message,
        QStringLiteral("Cannot insert into the list. The record already exceeded the number of husband allowed."));
}

TEST(SpouseList, DuplicatesOfOtherEntriesAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(SpouseFields&)> entry;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {"number under the other prefix",
         [](auto& f) {
             f.prefix = QStringLiteral("SG");
             f.refNo = QStringLiteral("111");
         },
         "Reference Number already exist. Please enter other reference number."},
        {"number with a trailing blank", [](auto& f) { f.refNo = QStringLiteral("111 "); }, nullptr},
        {"no number is \"-\"", [](auto& f) { f.refNo = QStringLiteral("-"); }, nullptr},
        {"same IC",
         [](auto& f) {
             f.ic1 = QStringLiteral("700101");
             f.ic2 = QStringLiteral("14");
             f.ic3 = QStringLiteral("5555");
         },
         "IC Number already exist. Please enter other IC number."},
        {"IC with a part missing is not compared",
         [](auto& f) {
             f.ic1 = QStringLiteral("700101");
             f.ic2 = QStringLiteral("14");
         },
         nullptr},
        {"same passport", [](auto& f) { f.passportNo = QStringLiteral("P1"); },
         "Passport Number already exist. Please enter other passport number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpouseList list;
        SpouseFields fields;
        list.resetEntry(fields);
        SpouseFields first = spouse("A", "111", "P1");
        first.ic1 = QStringLiteral("700101");
        first.ic2 = QStringLiteral("14");
        first.ic3 = QStringLiteral("5555");
        ASSERT_FALSE(insert(list, fields, first));
        SpouseFields second = spouse("B");
        c.entry(second);
        const auto refused = insert(list, fields, second);
        EXPECT_EQ(refused ? refused->message : QString(), QString::fromLatin1(c.message ? c.message : ""));
        EXPECT_EQ(list.size(), c.message ? 1 : 2);
    }
    // The entry being edited is never its own duplicate.
    SpouseList list;
    SpouseFields fields;
    list.resetEntry(fields);
    ASSERT_FALSE(insert(list, fields, spouse("A", "111", "P1")));
    ASSERT_FALSE(list.edit(1, fields, nullptr));
    EXPECT_FALSE(list.insertOrUpdate(fields, false, false, ProfileMode::Add));
}

TEST(SpouseList, OrderNumbers)
{
    SpouseList list;
    SpouseFields fields;
    list.resetEntry(fields);
    for (const char* n : {"A", "B", "C"})
        ASSERT_FALSE(insert(list, fields, spouse(n)));

    // Updating the third to order 1 swaps numbers with the first; the list sorts again.
    ASSERT_FALSE(list.edit(3, fields, nullptr));
    fields.order = QStringLiteral("1");
    ASSERT_FALSE(list.insertOrUpdate(fields, false, false, ProfileMode::Add));
    EXPECT_EQ(names(list), (QStringList{"1:C", "2:B", "3:A"}));

    // An order above the entries (update) or above one more (insert) is refused; order 0 does
    // nothing at all.
    ASSERT_FALSE(list.edit(1, fields, nullptr));
    fields.order = QStringLiteral("4");
    auto refused = list.insertOrUpdate(fields, false, false, ProfileMode::Add);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, QStringLiteral("The order number is exceeded the numbers Husband / Wives allowed."));
    list.resetEntry(fields);
    fields.name = QStringLiteral("D");
    fields.order = QStringLiteral("5");
    EXPECT_TRUE(list.insertOrUpdate(fields, false, false, ProfileMode::Add));
    fields.order = QStringLiteral("abc");
    refused = list.insertOrUpdate(fields, false, false, ProfileMode::Add);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->silent());

    // Deleting the middle entry numbers the others 1 and 2 and proposes order 3 and a key
    // beyond the highest remaining.
    list.remove(2, fields);
    EXPECT_EQ(names(list), (QStringList{"1:C", "2:A"}));
    EXPECT_EQ(fields.order, QStringLiteral("3"));
    EXPECT_EQ(fields.key, QStringLiteral("4"));
}

TEST(SpouseList, ResidenceAgainstACombinedAssessment)
{
    for (ProfileMode mode : {ProfileMode::Add, ProfileMode::Edit}) {
        SpouseList list;
        SpouseFields fields = spouse("A");
        fields.nonResident = true;
        const auto refused = list.insertOrUpdate(fields, false, true, mode);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, mode == ProfileMode::Add ? QStringLiteral(" invalid Type of Assessment !")
                                                             : QStringLiteral(" Invalid Type of Assessment !"));
        EXPECT_EQ(refused->tab, 0);
        EXPECT_FALSE(list.insertOrUpdate(fields, true, true, mode));
    }
}

TEST(SpouseList, LoadingAnEntryReadsItsReferenceCell)
{
    struct Case {
        const char* cell;
        const char* prefix;
        const char* refNo;
    };
    for (const Case& c :
         {Case{"OG12345", "OG", "12345"}, Case{"--", "-", "-"}, Case{"OG", "kept", "kept"}, Case{"", "kept", "kept"}}) {
        SCOPED_TRACE(c.cell);
        SpouseList list;
        taxpayer::SpouseEntry e = taxpayer::SpouseEntry::fromFields(spouse("A"));
        e.refNo = QString::fromLatin1(c.cell);
        e.ic.clear();
        list.entries.push_back(e);
        SpouseFields fields;
        fields.prefix = QStringLiteral("kept");
        fields.refNo = QStringLiteral("kept");
        fields.ic1 = QStringLiteral("old");
        list.loadRow(1, fields, nullptr);
        EXPECT_EQ(fields.prefix, QString::fromLatin1(c.prefix));
        EXPECT_EQ(fields.refNo, QString::fromLatin1(c.refNo));
        EXPECT_EQ(fields.ic1, QString());
    }
}

class SpouseRegister : public TaxpayerDatabases {};

// A spouse who is a registered taxpayer is filled in from the register; the entry's own values
// come back over it when an entry is loaded.
TEST_P(SpouseRegister, ARegisteredSpouseIsFilledFromTheRegister)
{
    main().insertRow(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("SG")},
                                                      {QStringLiteral("TP_REF_NO1"), QStringLiteral("555")},
                                                      {QStringLiteral("TP_REF_NO2"), QStringLiteral("0")},
                                                      {QStringLiteral("TP_REF_NO3"), QStringLiteral("1")},
                                                      {QStringLiteral("TP_NAME"), QStringLiteral("Registered Wife")},
                                                      {QStringLiteral("TP_IC_NEW_1"), QStringLiteral("800101")},
                                                      {QStringLiteral("TP_PASSPORT_NO"), QStringLiteral("RP")},
                                                      {QStringLiteral("TP_PASSWPORTDUEDATE"), QDate(2033, 3, 3)},
                                                      {QStringLiteral("TP_NONRESIDENT"), QStringLiteral(" Yes ")},
                                                      {QStringLiteral("TP_HW_REF_NO1"), QStringLiteral("77")},
                                                      {QStringLiteral("TP_HW_REF_NO2"), QStringLiteral("8")},
                                                      {QStringLiteral("TP_5"), QStringLiteral("55501")}});
    main().insertRow(QStringLiteral("TAXP_PROFILE2"), {{QStringLiteral("TP_REF_NO"), QStringLiteral("55501")},
                                                       {QStringLiteral("TP_DOB"), QDate(1980, 1, 2)}});

    SpouseFields f;
    f.refNo = QStringLiteral(" 55501 ");
    f.policeNo = QStringLiteral("kept: the register has none");
    f.dateOfBirth = QDate(2000, 1, 1);
    taxpayer::FillSpouseFromRegister(main(), f);
    EXPECT_EQ(f.prefix + QLatin1Char('|') + f.name + QLatin1Char('|') + f.ic1 + QLatin1Char('|') + f.passportNo +
                  QLatin1Char('|') + f.policeNo,
              QStringLiteral("SG|Registered Wife|800101|RP|kept: the register has none"));
    EXPECT_EQ(f.passportDue, QDate(2033, 3, 3));
    EXPECT_EQ(f.dateOfBirth, QDate(1980, 1, 2));
    EXPECT_TRUE(f.nonResident);

    // A number nobody has leaves the fields but the date of birth.
    SpouseFields unknown = spouse("Kept");
    unknown.refNo = QStringLiteral("999");
    unknown.dateOfBirth = QDate(2000, 1, 1);
    taxpayer::FillSpouseFromRegister(main(), unknown);
    EXPECT_EQ(unknown.name, QStringLiteral("Kept"));
    EXPECT_FALSE(unknown.dateOfBirth);

    // Typing the number of a new taxpayer whom a registered taxpayer names as spouse (its number
    // split over two parts) brings that taxpayer in as the spouse.
    SpouseFields found = spouse("Typed before");
    taxpayer::FindSpouseTaxpayer(main(), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("8"), found);
    EXPECT_EQ(found.refNo, QStringLiteral("55501"));
    EXPECT_EQ(found.name, QStringLiteral("Registered Wife"));
    SpouseFields none = spouse("Typed before");
    taxpayer::FindSpouseTaxpayer(main(), QStringLiteral("1"), QString(), QString(), none);
    EXPECT_EQ(none.name, QString());

    // Loading an entry with that number shows the registered name, and the entry's own values.
    SpouseList list;
    taxpayer::SpouseEntry e = taxpayer::SpouseEntry::fromFields(spouse("Name in the list"));
    e.refNo = QStringLiteral("OG55501");
    e.passportNo = QStringLiteral("own passport");
    list.entries.push_back(e);
    SpouseFields loaded;
    list.loadRow(1, loaded, &main());
    EXPECT_EQ(loaded.name, QStringLiteral("Registered Wife"));
    EXPECT_EQ(loaded.prefix, QStringLiteral("SG"));
    EXPECT_EQ(loaded.passportNo, QStringLiteral("own passport"));
}

// Further spouses as stored: the flags are 0 for no and any other value for yes, and dates
// written by older workstations in another form read into the list's one form.
TEST_P(SpouseRegister, StoredFurtherSpousesReadIntoTheList)
{
    struct Row {
        const char *order, *nonResident, *income, *dob;
    };
    for (const Row& r : {Row{"3", "0", "1", "1980-02-03"}, Row{"2", "1", "", "03-Feb-1980"}})
        main().insertRow(QStringLiteral("TAXP_PROFILE_HW_OTHERS"),
                         {{QStringLiteral("TP_REF_NO"), QStringLiteral("100")},
                          {QStringLiteral("TP_HW_ORDER"), QString::fromLatin1(r.order)},
                          {QStringLiteral("TP_HW_REF_NO_PREFIX"), QStringLiteral("OG")},
                          {QStringLiteral("TP_HW_REF_NO1"), QStringLiteral("42")},
                          {QStringLiteral("TP_HW_IC_NEW1"), QStringLiteral("1")},
                          {QStringLiteral("TP_HW_NONRESIDENT"), QString::fromLatin1(r.nonResident)},
                          {QStringLiteral("TP_HW_TYPEOFINCOME"), QString::fromLatin1(r.income)},
                          {QStringLiteral("TP_HW_DOB"), QString::fromLatin1(r.dob)}});
    const auto entries = taxpayer::LoadOtherSpouses(main(), QStringLiteral("100"));
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& e : entries) {
        EXPECT_EQ(e.refNo, QStringLiteral("OG42"));
        EXPECT_EQ(e.ic, QStringLiteral("1--"));
        EXPECT_EQ(e.dateOfBirth, QStringLiteral("03/02/1980"));
    }
    const auto& three = entries[0].order == QLatin1String("3") ? entries[0] : entries[1];
    const auto& two = entries[0].order == QLatin1String("3") ? entries[1] : entries[0];
    EXPECT_EQ(three.nonResident + three.businessIncome, QStringLiteral("NoYes"));
    EXPECT_EQ(two.nonResident + two.businessIncome, QStringLiteral("YesNo"));
    EXPECT_EQ(QStringList({entries[0].key, entries[1].key}), (QStringList{"2", "3"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SpouseRegister, MOVREL_ENGINES);

}  // namespace
