// The Form P record stored and read back, its totals, its saves and delete each storing all or
// nothing, and the partners' CP30 rows that every save rebuilds.

#include "TestText.h"
#include "StoreAnswers.h"
#include "TaxpayerDatabases.h"
#include "golden.h"

#include "partnership/form_p/cp30_rows.h"
#include "partnership/cp30/cp30_statement.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"

using namespace taxpayer_test;
using namespace formp;
using schema::DataSource;

namespace {

partnership::PartnerRow partner(const char* no, const char* refNo, const char* share)
{
    partnership::PartnerRow r;
    r.no = S(no);
    r.name = S("Partner ") + S(no);
    r.prefix = S("OG");
    r.refNo = S(refNo);
    r.share = S(share);
    return r;
}

partnership::PartnershipRecord firm(const char* refNo, const char* basis, std::vector<partnership::PartnerRow> partners)
{
    partnership::PartnershipRecord r;
    r.profile.name = S("Lim & Tan Trading");
    r.profile.refNo = S(refNo);
    r.profile.apportionment = S(basis);
    partnership::SourceRow source;
    source.no = S("1");
    source.year = S("2010");
    source.refNo = S(refNo);
    source.sourceNo = S("1");
    source.code = S("46100");
    r.sources = {source};
    r.partners = std::move(partners);
    return r;
}

BusinessLine line(const char* type, const char* refNo, const char* sourceNo, const char* income, const char* benefit)
{
    BusinessLine b;
    b.type = S(type);
    b.pioneer = S("0");
    b.refNo = S(refNo);
    b.sourceNo = S(sourceNo);
    b.incomeLoss = S(income);
    b.benefitTotal = S(benefit);
    b.balancingCharge = S("1,000");
    b.balancingAllowance = S("2,500");
    b.allowance7A = S("0");
    b.exportAllowance = S("0");
    b.benefits.fill(S("0"));
    b.benefits[0] = S(benefit);
    return b;
}

FormPRecord sample(const char* refNo = "1001", const char* ya = "2010")
{
    FormPRecord r;
    r.refNo = S(refNo);
    r.ya = S(ya);
    r.amounts = {
        {S("P_DIV_MALDIV"), S("5,000")},    {S("P_TAX_MALDIV"), S("1,234.56")}, {S("P_DIVISIBLE_INT_DIS"), S("333")},
        {S("P_TAXDED_110"), S("")},         {S("P_DIVS_EXP_3"), S("750")},      {S("P_WITHTAX_109_GROSS"), S("900")},
        {S("PPL_SALES"), S("1,000")},       {S("PPL_OP_STK"), S("200")},        {S("PPL_PURCHASES_COST"), S("500")},
        {S("PPL_CLS_STK"), S("100")},       {S("PPL_EXP_SALARY"), S("150")},    {S("BS_BANK"), S("4,000")},
        {S("BS_BROUGHT_FORWARD"), S("10,000")}, {S("BS_CY_PROFITLOSS"), S("250")}, {S("BS_DRAWING"), S("3,000")},
    };
    ApplyTotals(r.amounts);
    r.cp30Original = true;
    r.cp30OriginalDate = QDate(2011, 3, 31);
    r.cp30Revised = S("1");
    r.disposal = true;
    r.pnlSourceNo = S("1");
    r.business = {line("Yes", refNo, "1", "10,000", "500"), line("", "3003", "2", "-1,200", "0"),
                  line("", "2002", "1", "800", "0")};
    r.claims = {{S("1"), S("C01"), S("Claim one"), S("Printing"), S("1,234.50")}};
    r.preceding = {{S("1"), S("Interest"), S("2008"), S("1,000"), S("100"), S("P")},
                   {S("2"), S("Rent"), S("2009"), S("501"), S(""), S("P")}};
    return r;
}

class FormPStore : public TaxpayerDatabases {
protected:
    db::Connection& p() { return open(DataSource::MovrelP); }

    void registerFirm(const partnership::PartnershipRecord& f) { ASSERT_TRUE(partnership::InsertPartnership(p(), f)); }

    // Every row of a table under a key, one column a line, in the given order.
    QString dump(const char* table, const char* order, qint64 key)
    {
        db::Recordset rs = p().query(QStringLiteral("SELECT * FROM %1 WHERE P_KEY = ? ORDER BY %2")
                                         .arg(QLatin1String(table), QLatin1String(order)),
                                     {key});
        QString out = QStringLiteral("== %1 (%2 rows)\n").arg(QLatin1String(table)).arg(rs.recordCount());
        while (rs.next()) {
            for (int i = 0; i < rs.columnCount(); ++i) {
                const QString column = rs.columnNames()[i].toUpper();
                // The account's and balance sheet's own counters depend on other records.
                if (column == QLatin1String("PPL_KEY") || column == QLatin1String("BS_KEY"))
                    continue;
                out += column + QLatin1Char('=') + comparable(rs.value(i)) + QLatin1Char('\n');
            }
            out += QLatin1String("--\n");
        }
        return out;
    }
    QString record(qint64 key)
    {
        return dump("PARTNERSHIP_INCOME", "P_KEY", key) + dump("P_BUSINESS_INCOME", "PI_KEY", key) +
               dump("P_OTHER_CLAIMS", "PC_KEY", key) + dump("PRECEDING_YEAR", "PY_DKEY", key) +
               dump("P_PROFIT_AND_LOSS", "P_KEY", key) + dump("P_BALANCE_SHEET", "P_KEY", key);
    }
    QString cp30(qint64 key)
    {
        return dump("CP30", "CP_KEY", key) + dump("CP30_PRECEDING_YEAR", "CP_KEY, PY_DKEY", key);
    }
    QStringList column(const char* sql, qint64 key)
    {
        db::Recordset rs = p().query(S(sql), {key});
        QStringList out;
        while (rs.next())
            out << rs.text(0);
        return out;
    }
    qint64 saved(const FormPRecord& r)
    {
        const store::Answer result = SaveNewFormP(p(), r);
        EXPECT_TRUE(result.isStored());
        return result.key();
    }
};

// A new record stores its header, lines, account and balance sheet, and each partner (60/40)
// gets his share; the second other-partnership line cannot be carried and is named.
TEST_P(FormPStore, NewRecordAndPartnersRows)
{
    registerFirm(firm("1001", "100", {partner("1", "7001", "60"), partner("2", "7002", "40")}));
    QStringList notCarried;
    const store::Answer result = SaveNewFormP(p(), sample(), &notCarried);
    ASSERT_TRUE(result.isStored());
    EXPECT_EQ(result.key(), 1);
    EXPECT_EQ(notCarried, QStringList{S("D3003 source 2")});
    ExpectGolden(S("formp_record.txt"), record(result.key()));
    ExpectGolden(S("formp_cp30.txt"), cp30(result.key()));

    // What was stored reads back as the window held it.
    const std::optional<FormPRecord> loaded = LoadFormP(p(), result.key());
    ASSERT_TRUE(loaded);
    FormPRecord expected = sample();
    expected.key = result.key();
    for (auto& [column, value] : expected.amounts)
        EXPECT_EQ(loaded->amount(column), value) << column.toStdString();
    EXPECT_EQ(loaded->business.size(), 3u);
    EXPECT_EQ(loaded->business[1].cells().mid(1), expected.business[1].cells().mid(1));
    EXPECT_EQ(loaded->claims[0], expected.claims[0]);
    EXPECT_EQ(loaded->preceding[1], expected.preceding[1]);
    EXPECT_EQ(loaded->cp30OriginalDate, expected.cp30OriginalDate);
    EXPECT_EQ(loaded->disposalDeclared, std::nullopt);
    EXPECT_EQ(loaded->pnlSourceNo, S("1"));
}

// Shares add back to the figure: 10,001 among three equal partners is 3,334 + 3,334 + 3,333, the
// ringgit left over going to the first of the equal shares.
TEST_P(FormPStore, EqualThirdsAddBack)
{
    registerFirm(firm("1001", "3", {partner("1", "7001", "1"), partner("2", "7002", "1"), partner("3", "7003", "1")}));
    FormPRecord r = sample();
    r.business = {line("Yes", "1001", "1", "10,001", "0")};
    const qint64 key = saved(r);
    EXPECT_EQ(column("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_KEY = ? ORDER BY CP_KEY", key),
              (QStringList{S("3,334"), S("3,334"), S("3,333")}));
    EXPECT_EQ(column("SELECT CP_OP_REF_NO FROM CP30 WHERE P_KEY = ? ORDER BY CP_KEY", key),
              (QStringList{S("0"), S("0"), S("0")}));
    EXPECT_EQ(column("SELECT PY_AMOUNT FROM CP30_PRECEDING_YEAR WHERE P_KEY = ? ORDER BY CP_KEY, PY_DKEY", key),
              (QStringList{S("334"), S("167"), S("333"), S("167"), S("333"), S("167")}));
}

// A second record of the same partnership and year is refused and stores nothing.
TEST_P(FormPStore, DuplicateReferenceAndYearRefused)
{
    registerFirm(firm("1001", "100", {partner("1", "7001", "100")}));
    saved(sample());
    const QString before = record(1) + cp30(1);
    FormPRecord again = sample();
    again.refNo = S(" 1001 ");
    const store::Answer duplicate = SaveNewFormP(p(), again);
    ASSERT_EQ(duplicate.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(duplicate.refusal().message, S("Record of selected Year of Assessment and Reference No is existed ! "));
    EXPECT_EQ(count(p(), S("PARTNERSHIP_INCOME"), S("1 = 1"), {}), 1);
    EXPECT_EQ(record(1) + cp30(1), before);
    EXPECT_EQ(count(p(), S("P_BUSINESS_INCOME"), S("P_KEY = 2"), {}), 0);
}

// A changed record keeps its key, partnership and year, renumbers its lines, and its partners'
// rows follow; another record's CP30 rows stay as they were.
TEST_P(FormPStore, ChangedRecordRebuildsOnlyItsRows)
{
    registerFirm(firm("1001", "100", {partner("1", "7001", "60"), partner("2", "7002", "40")}));
    registerFirm(firm("2002", "100", {partner("1", "8001", "100")}));
    const qint64 a = saved(sample("1001"));
    const qint64 b = saved(sample("2002"));
    const QString otherRows = cp30(b);

    FormPRecord changed = *LoadFormP(p(), a);
    changed.refNo = S("9999");  // the stored identity holds, whatever the window shows
    changed.business.erase(changed.business.begin() + 1);
    changed.business[0].incomeLoss = S("20,000");
    QStringList notCarried{S("before")};
    const store::Answer result = SaveChangedFormP(p(), changed, nullptr, &notCarried);
    ASSERT_TRUE(result.isStored());
    EXPECT_TRUE(notCarried.isEmpty());
    EXPECT_EQ(column("SELECT PI_KEY FROM P_BUSINESS_INCOME WHERE P_KEY = ? ORDER BY PI_KEY", a),
              (QStringList{S("1"), S("2")}));
    EXPECT_EQ(column("SELECT P_REF_NO FROM PARTNERSHIP_INCOME WHERE P_KEY = ?", a), QStringList{S("1001")});
    EXPECT_EQ(column("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_KEY = ? ORDER BY CP_KEY", a),
              (QStringList{S("12,000"), S("8,000")}));
    EXPECT_EQ(column("SELECT CP_OP_REF_NO FROM CP30 WHERE P_KEY = ? ORDER BY CP_KEY", a),
              (QStringList{S("2002"), S("2002")}));
    EXPECT_EQ(cp30(b), otherRows);

    // Gone since it was loaded: nothing is written under its key.
    DeleteFormP(p(), a);
    const store::Answer gone = SaveChangedFormP(p(), changed);
    ASSERT_EQ(gone.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(gone.refusal().message, S("Record not found !"));
    EXPECT_EQ(record(a) + cp30(a), record(99) + cp30(99));
}

// A failure anywhere in a save, the partners' rows included, leaves every table as it was.
TEST_P(FormPStore, FailingSaveChangesNothing)
{
    registerFirm(firm("1001", "100", {partner("1", "7001", "60"), partner("2", "7002", "40")}));
    const qint64 key = saved(sample());
    const QString before = record(key) + cp30(key);

    FormPRecord changed = *LoadFormP(p(), key);
    changed.business.pop_back();
    changed.claims.clear();
    changed.amounts[S("PPL_SALES")] = S("9,999");
    p().execute(S("ALTER TABLE CP30_PRECEDING_YEAR RENAME COLUMN PY_MODE TO PY_MODE_GONE"));
    EXPECT_THROW(SaveChangedFormP(p(), changed), db::DbError);
    FormPRecord other = sample("1001", "2011");
    EXPECT_THROW(SaveNewFormP(p(), other), db::DbError);
    p().execute(S("ALTER TABLE CP30_PRECEDING_YEAR RENAME COLUMN PY_MODE_GONE TO PY_MODE"));
    EXPECT_EQ(record(key) + cp30(key), before);
    EXPECT_EQ(count(p(), S("PARTNERSHIP_INCOME"), S("1 = 1"), {}), 1);

    changed.claims = {{S("1"), S("C01"), S("x"), QString(300, QLatin1Char('y')), S("1.00")}};
    EXPECT_THROW(StoredOrThrow(SaveChangedFormP(p(), changed)), store::Refused);
    EXPECT_EQ(record(key) + cp30(key), before);
}

// The delete takes the record with every child row (preceding-year lines too) and its CP30
// rows; the next record may reuse the key and starts clean.
TEST_P(FormPStore, DeleteTakesEverything)
{
    registerFirm(firm("1001", "100", {partner("1", "7001", "100")}));
    const qint64 a = saved(sample("1001", "2010"));
    const qint64 b = saved(sample("1001", "2011"));
    const QString kept = record(a) + cp30(a);
    DeleteFormP(p(), b);
    EXPECT_EQ(record(b) + cp30(b), record(99) + cp30(99));
    EXPECT_EQ(record(a) + cp30(a), kept);
    EXPECT_EQ(saved(sample("1001", "2012")), b);
}

// A partner's statement corrected in the CP30 editor keeps its corrections until the next
// rebuild; a text that is no amount is refused, and a row gone since loading is not recreated.
TEST_P(FormPStore, CorrectedStatementLastsUntilTheNextRebuild)
{
    registerFirm(firm("1001", "100", {partner("1", "7001", "60"), partner("2", "7002", "40")}));
    const qint64 key = saved(sample());
    partnership::CP30Statement st = partnership::LoadCP30Statement(p(), key, 1, S("1001"));
    ASSERT_TRUE(st.found);
    ASSERT_TRUE(st.partnerFound);
    EXPECT_EQ(st.amounts[S("CP_B_DIV_INCOME_LOSS")], S("6,000"));
    ASSERT_EQ(st.lines.size(), 2u);

    st.amounts[S("CP_DIVS_EXP_3")] = S("1-2");
    EXPECT_EQ(partnership::CheckStatementAmounts(st), S("Gift of Money to the Government / State Government, local "
                                                         "authorities or approved institutions and organizations"));
    // The save itself refuses it, storing nothing.
    const QString unsaved = dump("CP30", "CP_KEY", key);
    const store::Answer refused = partnership::SaveCP30Statement(p(), key, 1, st);
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_TRUE(refused.refusal().message.startsWith(S("Numeric Data Expected !\rGift of Money")));
    EXPECT_EQ(dump("CP30", "CP_KEY", key), unsaved);
    st.amounts[S("CP_DIVS_EXP_3")] = S("450");
    st.amounts[S("CP_B_DIV_INCOME_LOSS")] = S("6,100");
    st.lines[0].amount = S("650");
    st.pioneer = true;
    EXPECT_FALSE(partnership::CheckStatementAmounts(st));
    const QString other = dump("CP30", "CP_KEY", key).section(S("--\n"), 1);
    ASSERT_TRUE(partnership::SaveCP30Statement(p(), key, 1, st));
    EXPECT_EQ(column("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_KEY = ? ORDER BY CP_KEY", key),
              (QStringList{S("6,100"), S("4,000")}));
    EXPECT_EQ(column("SELECT PY_AMOUNT FROM CP30_PRECEDING_YEAR WHERE P_KEY = ? ORDER BY CP_KEY, PY_DKEY", key),
              (QStringList{S("650"), S("301"), S("400"), S("200")}));
    EXPECT_EQ(column("SELECT CP_B_PIONEER_INCOME FROM CP30 WHERE P_KEY = ? ORDER BY CP_KEY", key),
              (QStringList{S("1"), S("0")}));
    EXPECT_EQ(dump("CP30", "CP_KEY", key).section(S("--\n"), 1), other);

    partnership::GenerateCP30Rows(p(), key, S("2010"), S("1001"));
    EXPECT_EQ(column("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_KEY = ? ORDER BY CP_KEY", key),
              (QStringList{S("6,000"), S("4,000")}));

    DeleteFormP(p(), key);
    EXPECT_FALSE(partnership::SaveCP30Statement(p(), key, 1, st));
    EXPECT_EQ(count(p(), S("CP30_PRECEDING_YEAR"), S("1 = 1"), {}), 0);
}

// An editor open on a partner's statement: a rebuild that changes only what the editor shows (a
// new business code) leaves its save standing; one that changes its figures refuses it, storing
// nothing, until it has read them again.
TEST_P(FormPStore, StaleSaveOfAStatementIsRefusedOnlyWhenItsFiguresChanged)
{
    partnership::PartnershipRecord f = firm("1001", "100", {partner("1", "7001", "60"), partner("2", "7002", "40")});
    registerFirm(f);
    FormPRecord r = sample();
    r.key = saved(r);
    db::RecordVersion version = partnership::CP30StatementVersion(p(), r.key, 1);
    partnership::CP30Statement st = partnership::LoadCP30Statement(p(), r.key, 1, S("1001"));

    f.key = partnership::GetPartnershipKey(p(), S("1001"));
    f.sources[0].code = S("47190");
    ASSERT_TRUE(partnership::UpdatePartnership(p(), f));
    ASSERT_TRUE(SaveChangedFormP(p(), r));
    ASSERT_EQ(partnership::LoadCP30Statement(p(), r.key, 1, S("1001")).businessCode, S("47190"));
    st.amounts[S("CP_DIVS_EXP_3")] = S("450");
    ASSERT_TRUE(partnership::SaveCP30Statement(p(), r.key, 1, st, &version));

    r.amounts[S("P_DIV_MALDIV")] = S("7,000");
    ASSERT_TRUE(SaveChangedFormP(p(), r));
    const QString rebuilt = cp30(r.key);
    st.amounts[S("CP_DIVS_EXP_3")] = S("500");
    EXPECT_THROW(StoredOrThrow(partnership::SaveCP30Statement(p(), r.key, 1, st, &version)), db::RecordChanged);
    EXPECT_EQ(cp30(r.key), rebuilt);

    version = partnership::CP30StatementVersion(p(), r.key, 1);
    st = partnership::LoadCP30Statement(p(), r.key, 1, S("1001"));
    EXPECT_EQ(st.amounts[S("CP_DIV_MALDIV")], S("4,200"));
    st.amounts[S("CP_DIVS_EXP_3")] = S("500");
    EXPECT_TRUE(partnership::SaveCP30Statement(p(), r.key, 1, st, &version));
}

INSTANTIATE_TEST_SUITE_P(Engines, FormPStore, MOVREL_ENGINES);

// The running totals: a total is 0 while any of its inputs is not a number.
TEST(FormPTotals, Chain)
{
    struct Case {
        std::map<QString, QString> inputs;
        std::map<QString, QString> totals;
    };
    const std::vector<Case> cases = {
        {{{S("PPL_SALES"), S("1,000")}, {S("PPL_OP_STK"), S("200")}, {S("PPL_PURCHASES_COST"), S("500")},
          {S("PPL_CLS_STK"), S("100")}},
         {{S("PPL_COGS"), S("600")}, {S("PPL_GROSS_PROFIT"), S("400")}, {S("PPL_NET_PROFIT"), S("400")}}},
        {{{S("PPL_SALES"), S("300")}, {S("PPL_PURCHASES_COST"), S("500")}, {S("PPL_OTH_IN_OTHER"), S("50")}},
         {{S("PPL_GROSS_PROFIT"), S("-200")}, {S("PPL_OTH_IN"), S("50")}, {S("PPL_NET_PROFIT"), S("-150")}}},
        {{{S("PPL_SALES"), S("100.6")}}, {{S("PPL_GROSS_PROFIT"), S("101")}}},
        {{{S("PPL_SALES"), S("1,000")}, {S("PPL_EXP_SALARY"), S("300")}, {S("PPL_BAD_DEBTS"), S("")}},
         {{S("PPL_TOT_EXP"), S("0")}, {S("PPL_NET_PROFIT"), S("1,000")}}},
        {{{S("BS_LAND"), S("5,000")}, {S("BS_INVESTMENT"), S("700")}, {S("BS_STOCK"), S("300")}, {S("BS_BANK"), S("-")}},
         {{S("BS_TOT_FA"), S("5,000")}, {S("BS_TOT_CA"), S("0")}, {S("BS_TOT_ASSETS"), S("5,700")}}},
        {{{S("BS_LOAN"), S("1,000")}, {S("BS_TRADE_CR"), S("2,000")}, {S("BS_OTHER_CR"), S("3")}},
         {{S("BS_TOT_LIAB"), S("3,003")}}},
        // Drawings lower the balance whichever sign they were typed with.
        {{{S("BS_BROUGHT_FORWARD"), S("10,000")}, {S("BS_CY_PROFITLOSS"), S("4,000")}, {S("BS_DRAWING"), S("-3,000")}},
         {{S("BS_CARRIED_FORWARD"), S("11,000")}}},
        {{{S("BS_BROUGHT_FORWARD"), S("10,000")}, {S("BS_CY_PROFITLOSS"), S("4,000")}, {S("BS_DRAWING"), S("3,000")},
          {S("BS_CAPITALACCOUNT"), S("50,000")}},
         {{S("BS_CARRIED_FORWARD"), S("11,000")}}},
        {{{S("BS_BROUGHT_FORWARD"), S("10,000")}, {S("BS_CAPITALACCOUNT"), S("abc")}},
         {{S("BS_CARRIED_FORWARD"), S("0")}}},
    };
    for (const Case& c : cases) {
        std::map<QString, QString> a = c.inputs;
        ApplyTotals(a);
        for (const auto& [column, value] : c.totals)
            EXPECT_EQ(a[column], value) << column.toStdString() << " of case " << (&c - cases.data());
    }
}

TEST(FormPTotals, DisposalFlags)
{
    EXPECT_EQ(SetDisposalFlags(true, false, false).declared, QString());
    EXPECT_EQ(SetDisposalFlags(true, false, false).disposal, S("Yes"));
    EXPECT_EQ(SetDisposalFlags(true, false, true).declared, S("No"));
    EXPECT_EQ(SetDisposalFlags(false, true, false).disposal, S("No"));
    EXPECT_EQ(SetDisposalFlags(false, true, false).declared, QString());
}

TEST(Cp30Apportion, RatiosAndRounding)
{
    using partnership::Apportion;
    using partnership::PartnerRatio;
    EXPECT_EQ(Apportion(S("5,002"), 0.2), S("1,000"));
    EXPECT_EQ(Apportion(S("-12,000"), 0.25), S("-3,000"));
    EXPECT_EQ(Apportion(S("1,234.56"), 0.5, true), S("617.28"));
    EXPECT_EQ(Apportion(S(""), 0.5, true), S("0.00"));
    EXPECT_EQ(Apportion(S("-1"), 0.2), S("0"));
    EXPECT_EQ(PartnerRatio(S("60"), S("100")), 0.6);
    for (const char* basis : {"0", "", "x"})
        EXPECT_EQ(PartnerRatio(S("60"), S(basis)), 0.0) << basis;
    EXPECT_EQ(PartnerRatio(S("n/a"), S("100")), 0.0);
}

}  // namespace
