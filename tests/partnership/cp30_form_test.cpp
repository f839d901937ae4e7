// A partner's CP30 statement on the form-fill engine: both pages of one partner for each layout
// year against golden placement dumps, and the rules that decide what the boxes show (sen
// digits, the pioneer column, losses, the preceding-year lines, names beyond their rows).

#include "TestText.h"
#include "TaxpayerDatabases.h"
#include "form_boxes.h"
#include "golden.h"

#include "form_export/engine/layout_file.h"
#include "partnership/cp30/FillCP30.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"
#include "platform/document.h"

#include <memory>

using namespace taxpayer_test;
using schema::DataSource;

namespace {

const QDate kToday(2007, 1, 9);

class CP30Form : public TaxpayerDatabases {
protected:
    db::Connection& p() { return open(DataSource::MovrelP); }

    // A partnership of two partners (60 and 40 of 100), registered once, and its Form P record
    // of `ya`, which writes the partners' CP30 rows.
    qint64 seed(const QString& ya)
    {
        if (partnership::GetPartnershipKey(p(), S("1001")) == 0)
            registerFirm();
        return saveRecord(ya);
    }

    void registerFirm()
    {
        partnership::PartnershipRecord f;
        f.profile.name = S("Lim & Tan Trading");
        f.profile.refNo = S("1001");
        f.profile.apportionment = S("100");
        f.profile.basisFrom = QDate(2004, 1, 1);
        f.profile.basisTo = QDate(2004, 12, 31);
        int no = 0;
        for (const char* ya : {"2005", "2006", "2007"}) {
            partnership::SourceRow source;
            source.no = QString::number(++no);
            source.year = S(ya);
            source.refNo = S("1001");
            source.sourceNo = S("1");
            source.code = S("46100");
            f.sources.push_back(source);
        }
        for (const char* partnerNo : {"1", "2"}) {
            const bool first = partnerNo[0] == '1';
            partnership::PartnerRow n;
            n.no = S(partnerNo);
            n.name = first ? S("Lim Ah Kow") : S("Tan Siew Lan");
            n.prefix = S("OG");
            n.refNo = first ? S("1234567890") : S("2234567890");
            n.identity = first ? S("650101105555") : S("700202106666");
            n.share = first ? S("60") : S("40");
            n.originalApp = S("1");
            n.amendedApp = S("0");
            n.amendNo = S("0");
            f.partners.push_back(n);
        }
        EXPECT_TRUE(partnership::InsertPartnership(p(), f));
    }

    qint64 saveRecord(const QString& ya)
    {
        formp::FormPRecord r;
        r.refNo = S("1001");
        r.ya = ya;
        r.amounts = {{S("P_DIV_MALDIV"), S("5,000")},   {S("P_TAX_MALDIV"), S("1,028.80")},
                     {S("P_DIVISIBLE_INT_DIS"), S("333")}, {S("P_TAXDED_110"), S("12.50")},
                     {S("P_DIVS_EXP_3"), S("750")},    {S("P_DIVS_EXP_8"), S("100")}};
        formp::ApplyTotals(r.amounts);
        auto business = [](const char* type, const char* refNo, const char* income, const char* benefit) {
            formp::BusinessLine b;
            b.type = S(type);
            b.pioneer = S("0");
            b.refNo = S(refNo);
            b.sourceNo = S("1");
            b.incomeLoss = S(income);
            b.benefitTotal = S(benefit);
            b.balancingCharge = S("1,000");
            b.balancingAllowance = S("2,500");
            b.allowance7A = S("0");
            b.exportAllowance = S("0");
            b.benefits.fill(S("0"));
            b.benefits[0] = S(benefit);
            return b;
        };
        r.business = {business("Yes", "1001", "10,000", "500"), business("", "3003", "-1,200", "0")};
        r.preceding = {{S("1"), S("Interest"), S("2003"), S("1,000"), S("100"), S("P")},
                       {S("2"), S("Rent"), S("2004"), S("-500"), S(""), S("P")}};
        const store::Answer saved = formp::SaveNewFormP(p(), r);
        EXPECT_TRUE(saved.isStored());
        return saved.key();
    }

    formfill::ExportRequest request(const QString& ya, qint64 key, const char* partner = "1") const
    {
        formfill::ExportRequest r;
        r.form = formfill::FormKind::CP30;
        r.prefix = S("D");
        r.refNo = S("1001");
        r.ya = ya;
        r.partnershipIncomeKey = key;
        r.partnerKey = S(partner);
        r.position = S("Partner");
        return r;
    }

    std::unique_ptr<formfill::FormFill> fill(const formfill::ExportRequest& r)
    {
        const QString base = QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms/CP30/") + r.ya;
        const formfill::FormYear config = formfill::FormYear::load(base + QStringLiteral(".conf"));
        const formfill::Layout layout = formfill::Layout::load(base + QStringLiteral(".tsv"), config);
        auto f = std::make_unique<formfill::FormFill>(config, layout);
        cp30form::FillCP30(*f, r, p(), kToday);
        return f;
    }

    void setCP30(const QString& assignments, qint64 key)
    {
        p().execute(QStringLiteral("UPDATE CP30 SET %1 WHERE P_KEY = ? AND CP_KEY = 1").arg(assignments), {key});
    }
};

// The boxes of a column of page 1's business rows (below the partner's particulars).
int boxesAt(const formfill::FormFill& f, int page, double left)
{
    int n = 0;
    for (const document::TextBox& b : f.document().boxes())
        n += b.page == page && b.rect.left() == left && b.rect.top() >= 390 ? 1 : 0;
    return n;
}

}  // namespace

// One partner's statement of each year: particulars, the business and other-partnership
// figures, dividends and tax deductions in sen, two preceding-year lines, the date and the
// position, on both pages.
TEST_P(CP30Form, StatementMatchesItsGoldenPlacements)
{
    for (const char* ya : {"2005", "2006", "2007"}) {
        SCOPED_TRACE(ya);
        const qint64 key = seed(S(ya));
        const auto f = fill(request(S(ya), key));
        ExpectGolden(QStringLiteral("cp30_%1_placements.txt").arg(S(ya)), f->document().dump());
        EXPECT_TRUE(f->notFit().empty()) << f->notFit().text().toStdString();
    }
}

// Tax amounts are whole sen: 617.28 is 61728, never 61727.99 from a product of doubles; a
// share of 60 is 6000; a loss is ticked and laid without its sign.
TEST_P(CP30Form, AmountsAndShares)
{
    const qint64 key = seed(S("2006"));
    setCP30(S("CP_TAX_MALDIV = '617.28', CP_TAXDED_132 = '0.05', CP_B_DIV_INCOME_LOSS = '-1,250'"), key);
    const auto f = fill(request(S("2006"), key));
    EXPECT_EQ(textAt(*f, 2, 379, 246), S("61728"));
    EXPECT_EQ(textAt(*f, 2, 374, 386), S("005"));
    EXPECT_EQ(textAt(*f, 1, 170, 296), S("6000"));
    EXPECT_EQ(textAt(*f, 1, 204, 401), S("X"));
    EXPECT_EQ(textAt(*f, 1, 205, 402), S("1250"));
    // A partner whose other-partnership income is a loss has it ticked on page 2.
    EXPECT_EQ(textAt(*f, 2, 203, 80), S("X"));
    EXPECT_EQ(textAt(*f, 2, 207, 80), S("720"));
}

// The pioneer column takes the business rows without their sign and leaves out the schedule 7A
// and export allowances; the normal column gets a dash in each of its boxes. From 2006 the
// other-partnership block follows its own flag.
TEST_P(CP30Form, PioneerColumn)
{
    struct Case {
        const char* ya;
        double normal, pioneer;
        int normalDashes, pioneerDashes;  // boxes of a column when the other is filled
    };
    for (const Case c : {Case{"2005", 203, 375, 17, 15}, Case{"2006", 205, 377, 17, 15},
                         Case{"2007", 200, 377, 17, 15}}) {
        SCOPED_TRACE(c.ya);
        const qint64 key = seed(S(c.ya));
        EXPECT_EQ(boxesAt(*fill(request(S(c.ya), key)), 1, c.pioneer), c.pioneerDashes);
        p().execute(S("UPDATE CP30 SET CP_B_PIONEER_INCOME = '1', CP_B_P_BEBEFIT1 = '-120' WHERE P_KEY = ?"), {key});
        const auto f = fill(request(S(c.ya), key));
        EXPECT_EQ(boxesAt(*f, 1, c.normal), c.normalDashes);
        for (const document::TextBox& b : f->document().boxes()) {
            if (b.page == 1 && b.rect.left() == c.normal && b.rect.top() >= 390) {
                EXPECT_EQ(b.text.trimmed(), S("-"));
            }
        }
        int pioneerRows = 0;
        bool benefitUnsigned = false;
        for (const document::TextBox& b : f->document().boxes())
            if (b.page == 1 && b.rect.left() == c.pioneer && b.rect.top() >= 390 && b.text != QLatin1String("X")) {
                ++pioneerRows;
                benefitUnsigned |= b.text == QLatin1String("120");
            }
        EXPECT_EQ(pioneerRows, 15);
        EXPECT_TRUE(benefitUnsigned);
    }
}

// The first two preceding-year lines in key order: a loss ticked, the tax deduction in sen; a
// line without one is laid blank; a third line has no room and is named.
TEST_P(CP30Form, PrecedingYearLines)
{
    const qint64 key = seed(S("2007"));
    auto f = fill(request(S("2007"), key));
    EXPECT_EQ(textAt(*f, 2, 87, 678), S("INTEREST"));
    EXPECT_EQ(textAt(*f, 2, 351, 678), S("6000"));
    EXPECT_EQ(textAt(*f, 2, 225, 711), S("X"));
    EXPECT_EQ(textAt(*f, 2, 243, 711), S("300"));
    EXPECT_EQ(textAt(*f, 2, 351, 711), S("000"));

    p().execute(S("INSERT INTO CP30_PRECEDING_YEAR (P_KEY, CP_KEY, PY_DKEY, PY_INCOME_TYPE, PY_PAYMENT_YEAR, "
                  "PY_AMOUNT, PY_EPF, PY_MODE) VALUES (?, 1, 3, 'Royalty', '2002', '10', '0', 'P')"),
                {key});
    f = fill(request(S("2007"), key));
    EXPECT_EQ(f->notFit().text(), S("Preceding Year's Income"));

    p().execute(S("DELETE FROM CP30_PRECEDING_YEAR"));
    f = fill(request(S("2007"), key));
    for (const double top : {678.0, 711.0}) {
        EXPECT_EQ(textAt(*f, 2, 87, top), S("-"));
        EXPECT_EQ(textAt(*f, 2, 243, top).trimmed(), S("0"));
        EXPECT_EQ(textAt(*f, 2, 351, top), S("000"));
    }
}

// Names run over two rows at word boundaries; what the rows cannot hold is named.
TEST_P(CP30Form, NamesBeyondTheirRows)
{
    const qint64 key = seed(S("2006"));
    p().execute(S("UPDATE TAXP_PROFILE SET PT_NAME = 'Alpha Beta Gamma Trading Company'"));
    auto f = fill(request(S("2006"), key));
    EXPECT_EQ(textAt(*f, 1, 180, 72).trimmed(), S("ALPHA BETA GAMMA TRADING"));
    EXPECT_EQ(textAt(*f, 1, 180, 94), S("COMPANY"));
    EXPECT_TRUE(f->notFit().empty());
    const QString longName = S("Syarikat Perniagaan Makanan Laut Segar Dan Sejuk Beku Bersatu");
    p().execute(S("UPDATE TAXP_PROFILE SET PT_NAME = ?"), {longName});
    p().execute(S("UPDATE TAXP_PARTNERS SET PN_NAME = ? WHERE PN_KEY = 1"), {longName});
    f = fill(request(S("2006"), key));
    EXPECT_EQ(f->notFit().text(), S("Tax Payer Name,Partner Name"));
}

// Keys are not small numbers: a record and a partner beyond 32767 are found; a partner without
// a CP30 row gets the particulars and page 2's lines, date and position only.
TEST_P(CP30Form, LargeKeysAndAPartnerWithoutRow)
{
    const qint64 key = seed(S("2005"));
    for (const char* table : {"PARTNERSHIP_INCOME", "P_BUSINESS_INCOME", "PRECEDING_YEAR", "P_OTHER_CLAIMS",
                              "P_PROFIT_AND_LOSS", "P_BALANCE_SHEET", "CP30", "CP30_PRECEDING_YEAR"})
        p().execute(QStringLiteral("UPDATE %1 SET P_KEY = 70000 WHERE P_KEY = ?").arg(S(table)), {key});
    p().execute(S("UPDATE TAXP_PARTNERS SET PN_KEY = 40001 WHERE PN_KEY = 1"));
    p().execute(S("UPDATE CP30 SET CP_KEY = 40001 WHERE CP_KEY = 1"));
    p().execute(S("UPDATE CP30_PRECEDING_YEAR SET CP_KEY = 40001 WHERE CP_KEY = 1"));
    auto f = fill(request(S("2005"), 70000, "40001"));
    EXPECT_EQ(textAt(*f, 1, 203, 400), S("6000"));
    EXPECT_EQ(textAt(*f, 1, 175, 315), S("X"));

    p().execute(S("DELETE FROM CP30 WHERE CP_KEY = 40001"));
    f = fill(request(S("2005"), 70000, "40001"));
    EXPECT_EQ(textAt(*f, 1, 203, 400), S("<none>"));
    EXPECT_EQ(boxesAt(*f, 1, 375), 0);
    EXPECT_EQ(textAt(*f, 1, 175, 203).trimmed(), S("LIM AH KOW"));
    EXPECT_EQ(textAt(*f, 2, 91, 674), S("Interest"));
    EXPECT_EQ(textAt(*f, 2, 55, 759), S("09012007"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CP30Form, MOVREL_ENGINES);
