// The rules the source and partner dialogs apply to the lists of a partnership profile window.

#include "partnership/register/partnership_lists.h"

#include "TaxpayerDatabases.h"

using namespace partnership;

namespace {

SourceEntry entry(QStringList years, const char* refNo, const char* sourceNo, const char* business)
{
    SourceEntry e;
    e.years = std::move(years);
    e.refNo = QString::fromLatin1(refNo);
    e.sourceNo = QString::fromLatin1(sourceNo);
    e.business = QString::fromLatin1(business);
    e.regNo = QStringLiteral("RG-77");
    e.name = QStringLiteral("Lim & Tan Trading");
    return e;
}

QStringList column(const std::vector<SourceRow>& rows, QString SourceRow::* field)
{
    QStringList out;
    for (const SourceRow& r : rows)
        out << r.*field;
    return out;
}

TEST(SourceRows, AddOneRowPerYearAndRefuseAYearAlreadyListed)
{
    std::vector<SourceRow> rows;
    const QStringList both{QStringLiteral("2009"), QStringLiteral("2010")};
    EXPECT_EQ(AddSourceRows(rows, entry(both, " 1001 ", "1", "46100 - Wholesale")), std::nullopt);
    EXPECT_EQ(AddSourceRows(rows, entry(both, "1001", "2", "47110 - Retail")), std::nullopt);
    EXPECT_EQ(column(rows, &SourceRow::no), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(column(rows, &SourceRow::refNo), (QStringList{"1001", "1001", "1001", "1001"}));
    EXPECT_EQ(column(rows, &SourceRow::code), (QStringList{"46100", "46100", "47110", "47110"}));

    // Source 1 again for 2011 and 2010: 2010 is listed, so nothing is added.
    const auto refused = AddSourceRows(rows, entry({QStringLiteral("2011"), QStringLiteral("2010")}, "1001", "1", ""));
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->message.contains(QStringLiteral("2010")));
    EXPECT_EQ(rows.size(), 4u);

    // Each blank box refuses on its own.
    for (auto blank : {&SourceEntry::refNo, &SourceEntry::sourceNo, &SourceEntry::regNo}) {
        SourceEntry e = entry({QStringLiteral("2011")}, "1001", "3", "");
        e.*blank = QStringLiteral("  ");
        EXPECT_TRUE(AddSourceRows(rows, e).has_value());
    }
    EXPECT_TRUE(AddSourceRows(rows, entry({}, "1001", "3", "")).has_value());
    EXPECT_EQ(rows.size(), 4u);
}

// "Update All" gives the new business to the source in its other years, and only to the rows of
// the same reference number: the same source number of another partnership is another business.
TEST(SourceRows, UpdateAllStaysWithinTheReferenceNumber)
{
    std::vector<SourceRow> rows;
    const QStringList both{QStringLiteral("2009"), QStringLiteral("2010")};
    AddSourceRows(rows, entry(both, "1001", "1", "46100 - Wholesale"));
    AddSourceRows(rows, entry(both, "7007", "1", "46100 - Wholesale"));

    EXPECT_EQ(UpdateSourceRow(rows, 0, entry({}, "1001", "1", "47110 - Retail"), true), std::nullopt);
    EXPECT_EQ(column(rows, &SourceRow::code), (QStringList{"47110", "47110", "46100", "46100"}));
    EXPECT_EQ(column(rows, &SourceRow::year), (QStringList{"2009", "2010", "2009", "2010"}));

    // Without "Update All" only the edited row changes.
    EXPECT_EQ(UpdateSourceRow(rows, 2, entry({}, "7007", "1", "56101 - Restaurant"), false), std::nullopt);
    EXPECT_EQ(column(rows, &SourceRow::code), (QStringList{"47110", "47110", "56101", "46100"}));
}

TEST(PartnerRows, ChecksOfTheDialog)
{
    PartnerEntry e;
    e.name = QStringLiteral("Lim Ah Kow");
    e.prefix = QStringLiteral("og");
    e.refNo = QStringLiteral(" 1001 ");
    e.share = QStringLiteral("60");
    std::vector<PartnerRow> rows;
    ASSERT_EQ(AddPartnerRow(rows, e, QStringLiteral("100")), std::nullopt);
    EXPECT_EQ(rows.at(0).prefix, QStringLiteral("OG"));
    EXPECT_EQ(rows.at(0).refNo, QStringLiteral("1001"));

    struct Case {
        const char* what;
        PartnerEntry entry;
        const char* basis;
        PartnerRefusal::Kind kind;
    };
    PartnerEntry noName = e, noPrefix = e, above = e, again = e;
    noName.name = QStringLiteral(" ");
    noPrefix.prefix.clear();
    above.refNo = QStringLiteral("2002");
    above.share = QStringLiteral("100.01");
    again.prefix = QStringLiteral("OG");
    for (const Case& c : {Case{"no name", noName, "100", PartnerRefusal::Name},
                          Case{"no prefix", noPrefix, "100", PartnerRefusal::Reference},
                          Case{"share above the basis", above, "100", PartnerRefusal::ShareAboveBasis},
                          Case{"listed already", again, "100", PartnerRefusal::AlreadyListed}}) {
        const auto refused = AddPartnerRow(rows, c.entry, QString::fromLatin1(c.basis));
        ASSERT_TRUE(refused.has_value()) << c.what;
        EXPECT_EQ(refused->kind, c.kind) << c.what;
    }
    EXPECT_EQ(rows.size(), 1u);

    // A change keeps the partner's number and prefix whatever the boxes say.
    PartnerEntry changed = e;
    changed.name = QStringLiteral("Lim Ah Kow @ Lim Kow");
    changed.prefix = QStringLiteral("SG");
    changed.refNo = QStringLiteral("9999");
    ASSERT_EQ(UpdatePartnerRow(rows, 0, changed, QStringLiteral("100")), std::nullopt);
    EXPECT_EQ(rows.at(0).name, changed.name);
    EXPECT_EQ(rows.at(0).prefix, QStringLiteral("OG"));
    EXPECT_EQ(rows.at(0).refNo, QStringLiteral("1001"));
}

}  // namespace
