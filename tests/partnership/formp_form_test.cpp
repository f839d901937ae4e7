// A partnership's Form P on the form-fill engine: each year's pages against golden placement
// dumps for a few shapes of record (claims and partners within and beyond the form's rows, no
// record for the year), and the rules that decide what the boxes show.

#include "TestText.h"
#include "TaxpayerDatabases.h"
#include "form_boxes.h"
#include "golden.h"

#include "form_export/engine/layout_file.h"
#include "form_export/engine/text_rules.h"
#include "partnership/form_p/FillFormP.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"
#include "platform/document.h"

#include <memory>

using namespace taxpayer_test;
using schema::DataSource;

namespace {

const QDate kToday(2006, 3, 15);

class FormPForm : public TaxpayerDatabases {
protected:
    db::Connection& p() { return open(DataSource::MovrelP); }

    QString ya_ = S("2005");  // the year of assessment of the record and of the form

    // A partnership with `partners` partners, its particulars filled in.
    void registerFirm(int partners)
    {
        partnership::PartnershipRecord f;
        f.profile.name = S("Lim & Tan Trading");
        f.profile.refNo = S("1001");
        f.profile.apportionment = S("100");
        partnership::SourceRow source;
        source.no = S("1");
        source.year = ya_;
        source.refNo = S("1001");
        source.sourceNo = S("1");
        source.code = S("46100");
        f.sources.push_back(source);
        for (int i = 1; i <= partners; ++i) {
            partnership::PartnerRow n;
            n.no = QString::number(i);
            n.name = i == 1 ? S("Lim Ah Kow") : S("Partner Number %1").arg(i);
            n.country = S("MY");
            n.prefix = S("OG");
            n.refNo = QString::number(1234567800 + i);
            n.identity = QString::number(650101105500LL + i);
            // The shares make up the whole: the last partner takes what the others' leave.
            n.share = i < partners ? QString::number(100.0 / partners, 'f', 2)
                                   : QString::number(100.0 - (partners - 1) * QString::number(100.0 / partners, 'f', 2).toDouble(), 'f', 2);
            n.benefit1 = S("1");
            n.benefit2 = S("0");
            n.benefit3 = i % 2 ? S("1") : S("0");
            n.originalApp = S("1");
            n.amendedApp = S("0");
            n.amendNo = S("0");
            f.partners.push_back(n);
        }
        EXPECT_TRUE(partnership::InsertPartnership(p(), f));
        p().execute(S("UPDATE TAXP_PROFILE SET PT_REGISTER_NO = 'RC-1001', PT_NO_PARTNERS = ?, PT_COMPLIANCE = '0', "
                      "PT_REG_ADDRESS1 = '12, Jalan Ampang,', PT_REG_ADDRESS2 = 'Taman Maju', PT_REG_POSTCODE = "
                      "'50450', PT_REG_CITY = 'Kuala Lumpur', PT_REG_STATE = 'WP Kuala Lumpur', PT_TEL1 = '03', "
                      "PT_TEL2 = '21612345', PT_EMAIL = 'lim@tan.example.com', PT_PRE_PARTNER = 'Lim Ah Kow'"),
                    {QString::number(partners)});
    }

    // The Form P record of the year with `claims` other claims.
    qint64 saveRecord(int claims)
    {
        formp::FormPRecord r;
        r.refNo = S("1001");
        r.ya = ya_;
        r.amounts = {{S("P_DIV_MALDIV"), S("5,000")},   {S("P_TAX_MALDIV"), S("1,028.80")},
                     {S("P_DIVISIBLE_INT_DIS"), S("333")}, {S("P_TAXDED_110"), S("12.50")},
                     {S("P_DIVS_EXP_3"), S("750")},    {S("P_WITHTAX_109_GROSS"), S("2,000")},
                     {S("P_WITHTAX_109_TAX"), S("300")}, {S("PPL_SALES"), S("90,000")},
                     {S("PPL_PURCHASES_COST"), S("95,000")}, {S("BS_LAND"), S("250,000")},
                     {S("BS_OTHER_CR"), S("100")},     {S("BS_BROUGHT_FORWARD"), S("-4,000")}};
        formp::ApplyTotals(r.amounts);
        auto business = [](const char* type, const char* sourceNo, const char* refNo, const char* income) {
            formp::BusinessLine b;
            b.type = S(type);
            b.pioneer = S("0");
            b.refNo = S(refNo);
            b.sourceNo = S(sourceNo);
            b.incomeLoss = S(income);
            b.benefitTotal = S("500");
            b.balancingCharge = S("1,000");
            b.balancingAllowance = S("2,500");
            b.allowance7A = S("0");
            b.exportAllowance = S("0");
            b.benefits.fill(S("0"));
            return b;
        };
        r.business = {business("Yes", "1", "1001", "10,000"), business("", "2", "3003", "-1,200")};
        for (int i = 1; i <= claims; ++i)
            r.claims.push_back({QString::number(i), QString::number(100 + i), S("Claim"), S("Claim %1").arg(i),
                                QString::number(i * 10) + S(".00")});
        r.preceding = {{S("1"), S("Interest"), S("2003"), S("-1,000"), S("2.50"), S("P")}};
        r.disposal = true;
        r.disposalDeclared = false;
        r.pnlSourceNo = S("1");
        const store::Answer saved = formp::SaveNewFormP(p(), r);
        EXPECT_TRUE(saved.isStored());
        return saved.key();
    }

    formfill::ExportRequest request() const
    {
        formfill::ExportRequest r;
        r.form = formfill::FormKind::P;
        r.prefix = S("D");
        r.refNo = S("1001");
        r.ya = ya_;
        r.taxAgentKey = S("3");
        r.declarationDate = QDate(2006, 4, 30);
        r.positionAkuan = S("Partner");
        r.positionFirma = S("Manager");
        return r;
    }

    std::unique_ptr<formfill::FormFill> fill()
    {
        const QString base = QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms/P/") + ya_;
        const formfill::FormYear config = formfill::FormYear::load(base + QStringLiteral(".conf"));
        const formfill::Layout layout = formfill::Layout::load(base + QStringLiteral(".tsv"), config);
        auto f = std::make_unique<formfill::FormFill>(config, layout);
        formp_form::FillFormP(*f, request(), p(), main(), kToday);
        return f;
    }

    void addAgent(const char* line1)
    {
        main().insertRow(S("TAXA_PROFILE"), {{S("TA_KEY"), 3},
                                             {S("TA_CO_NAME"), S("Tetuan Audit Bersatu")},
                                             {S("TA_ADD_LINE1"), S(line1)},
                                             {S("TA_ADD_LINE2"), S("Jalan Tun Razak")},
                                             {S("TA_TEL_NO"), S("03-26981234")},
                                             {S("TA_EMAIL"), S("Firm@Audit.example.com")},
                                             {S("TA_LICENSE"), S("TA/1234")}});
    }
};

}  // namespace

// Whole forms: the claims and partners within the form's rows and beyond them, a partnership
// without a record for the year (dashes, zeros, every row marked empty), and a record whose
// balance sheet or profit and loss row is missing (as one carried over from an older database
// can be).
TEST_P(FormPForm, FormMatchesItsGoldenPlacements)
{
    struct Case {
        const char* name;
        const char* ya;
        int partners;
        int claims;  // -1: no record for the year
        const char* notFit;
        const char* missing = nullptr;  // a table whose row of the record is taken away
    };
    const Case cases[] = {
        {"formp_2005_3partners_7claims", "2005", 3, 7, ""},
        {"formp_2005_10partners_12claims", "2005", 10, 12,
         "Other Claims (2 more, total 230),Partners (2 beyond the form's 8)"},
        {"formp_2005_no_record", "2005", 3, -1, ""},
        {"formp_2006_3partners_7claims", "2006", 3, 7, ""},
        {"formp_2006_10partners_12claims", "2006", 10, 12,
         "Other Claims (2 more, total 230),Partners (2 beyond the form's 8)"},
        {"formp_2006_no_record", "2006", 3, -1, ""},
        {"formp_2006_no_balance_sheet", "2006", 3, 7, "", "P_BALANCE_SHEET"},
        {"formp_2006_no_account", "2006", 3, 7, "", "P_PROFIT_AND_LOSS"},
        {"formp_2007_3partners_7claims", "2007", 3, 7, ""},
        {"formp_2007_10partners_12claims", "2007", 10, 12,
         "Other Claims (2 more, total 230),Partners (2 beyond the form's 8)"},
        {"formp_2007_no_record", "2007", 3, -1, ""},
        {"formp_2007_no_partners", "2007", 0, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ya_ = S(c.ya);
        p().execute(S("DELETE FROM TAXP_PROFILE"));
        p().execute(S("DELETE FROM TAXP_PARTNERS"));
        p().execute(S("DELETE FROM TAXP_PSOURCE"));
        for (const char* table : {"PARTNERSHIP_INCOME", "P_BUSINESS_INCOME", "P_OTHER_CLAIMS", "PRECEDING_YEAR",
                                  "P_PROFIT_AND_LOSS", "P_BALANCE_SHEET", "CP30", "CP30_PRECEDING_YEAR"})
            p().execute(QStringLiteral("DELETE FROM %1").arg(S(table)));
        // A Form P is divided among partners when it is saved: that of a list without partners is
        // older data, its partners gone since.
        registerFirm(std::max(c.partners, 1));
        if (c.claims >= 0)
            saveRecord(c.claims);
        if (c.partners == 0) {
            for (const char* table : {"TAXP_PARTNERS", "TAXP_PARTNER_YEAR", "CP30", "CP30_PRECEDING_YEAR", "CP30_CLAIM"})
                p().execute(QStringLiteral("DELETE FROM %1").arg(S(table)));
            p().execute(S("UPDATE TAXP_PROFILE SET PT_NO_PARTNERS = '0'"));
        }
        if (c.missing)
            p().execute(QStringLiteral("DELETE FROM %1").arg(S(c.missing)));
        const auto f = fill();
        ExpectGolden(QStringLiteral("%1_placements.txt").arg(S(c.name)), f->document().dump());
        EXPECT_EQ(f->notFit().text(), S(c.notFit));
    }
}

// Claims: seven fill the left column and two rows of the right, "0" in the rest; twelve show
// the first ten in key order and total those.
TEST_P(FormPForm, ClaimRowsAndTotal)
{
    addAgent("Suite 8-2");
    registerFirm(3);
    const qint64 key = saveRecord(7);
    auto f = fill();
    EXPECT_EQ(textAt(*f, 2, 92, 729), S("105"));
    EXPECT_EQ(textAt(*f, 2, 353, 654), S("107"));
    EXPECT_EQ(textAt(*f, 2, 405, 654).trimmed(), S("70"));
    EXPECT_EQ(textAt(*f, 2, 405, 679).trimmed(), S("0"));
    EXPECT_EQ(textAt(*f, 2, 341, 755).trimmed(), S("280"));

    // A claim without an amount shows "0" and no code, and counts nothing.
    p().execute(S("UPDATE P_OTHER_CLAIMS SET PC_AMOUNT = NULL WHERE P_KEY = ? AND PC_CL_CODE = '107'"), {key});
    f = fill();
    EXPECT_EQ(textAt(*f, 2, 353, 654), S("<none>"));
    EXPECT_EQ(textAt(*f, 2, 405, 654).trimmed(), S("0"));
    EXPECT_EQ(textAt(*f, 2, 341, 755).trimmed(), S("210"));
}

// The partnership's contacts: a telephone's code right-aligned before its number; an e-mail is
// named in the not-fit list only when it runs past its boxes; an empty address is a dash.
TEST_P(FormPForm, ContactsAndAddresses)
{
    addAgent("Suite 8-2");
    registerFirm(3);
    saveRecord(0);
    auto f = fill();
    EXPECT_EQ(textAt(*f, 3, 178, 724), S(" 0321612345"));
    EXPECT_EQ(textAt(*f, 3, 178, 768), S("LIM@TAN.EXAMPLE.COM"));
    EXPECT_EQ(textAt(*f, 3, 178, 232).trimmed(), S("12, JALAN AMPANG, TAMAN"));
    EXPECT_EQ(textAt(*f, 3, 152, 338).trimmed(), S("-"));
    EXPECT_TRUE(f->notFit().empty()) << f->notFit().text().toStdString();

    p().execute(S("UPDATE TAXP_PROFILE SET PT_EMAIL = 'accounts.department@lim-tan.example.com'"));
    f = fill();
    EXPECT_EQ(f->notFit().text(), S("Partner E-mail"));
    p().execute(S("UPDATE TAXP_PROFILE SET PT_EMAIL = NULL"));
    f = fill();
    EXPECT_EQ(textAt(*f, 3, 178, 768).trimmed(), S("-"));
    EXPECT_TRUE(f->notFit().empty());
}

// The tax agent's address with an empty first line starts with its second line.
TEST_P(FormPForm, AgentAddressWithoutFirstLine)
{
    addAgent("");
    registerFirm(3);
    saveRecord(0);
    const auto f = fill();
    EXPECT_EQ(textAt(*f, 8, 177, 354).trimmed(), S("JALAN TUN RAZAK"));
    EXPECT_EQ(textAt(*f, 8, 177, 466), S(" 0326981234"));
}

// Losses are ticked beside their absolute amounts; the disposal answers are 1 and 2; a partner's
// share is in sen and the benefit boxes carry their digits.
TEST_P(FormPForm, MarksSharesAndLosses)
{
    addAgent("Suite 8-2");
    registerFirm(3);
    saveRecord(0);
    const auto f = fill();
    EXPECT_EQ(textAt(*f, 1, 194, 514), S("X"));
    EXPECT_EQ(textAt(*f, 1, 198, 514).trimmed(), S("1200"));
    EXPECT_EQ(textAt(*f, 1, 194, 295), S("<none>"));
    EXPECT_EQ(textAt(*f, 6, 286, 117), S("1"));
    EXPECT_EQ(textAt(*f, 6, 286, 141), S("2"));
    EXPECT_EQ(textAt(*f, 6, 343, 339), S("X"));
    EXPECT_EQ(textAt(*f, 6, 341, 339).trimmed(), S("5000"));
    EXPECT_EQ(textAt(*f, 7, 343, 577), S("X"));
    EXPECT_EQ(textAt(*f, 7, 214, 489).trimmed(), S("100"));
    EXPECT_EQ(textAt(*f, 7, 225, 735), S("X"));
    EXPECT_EQ(textAt(*f, 7, 342, 735).trimmed(), S("250"));
    EXPECT_EQ(textAt(*f, 5, 423, 198).trimmed(), S("3333"));
    EXPECT_EQ(textAt(*f, 5, 439, 231), S("1"));
    EXPECT_EQ(textAt(*f, 5, 467, 231), S(" "));
    EXPECT_EQ(textAt(*f, 5, 495, 231), S("3"));
    EXPECT_EQ(textAt(*f, 8, 219, 196), S("650101105501"));
}

// The forms from 2006 on tick a negative bank balance beside its absolute amount (2005 prints
// it with its sign).
TEST_P(FormPForm, LaterFormsTickANegativeBankBalance)
{
    for (const char* ya : {"2006", "2007"}) {
        SCOPED_TRACE(ya);
        ya_ = S(ya);
        p().execute(S("DELETE FROM TAXP_PROFILE"));
        p().execute(S("DELETE FROM TAXP_PARTNERS"));
        registerFirm(3);
        saveRecord(0);
        p().execute(S("UPDATE P_BALANCE_SHEET SET BS_BANK = '-700'"));
        const auto f = fill();
        const bool y2006 = ya_ == QLatin1String("2006");
        EXPECT_EQ(textAt(*f, 9, y2006 ? 215 : 210, y2006 ? 340 : 336), S("X"));
        EXPECT_EQ(textAt(*f, 9, y2006 ? 216 : 218, y2006 ? 340 : 336).trimmed(), S("700"));
    }
}

// A stored amount of the record or of a claim line that is no number stops the form, naming it,
// as the e-filing data file refuses its item: counted as 0 it printed a return that was not the
// record's.
TEST_P(FormPForm, HouseFourAStoredAmountThatIsNoNumberStopsTheFormNamingIt)
{
    addAgent("Suite 8-2");
    registerFirm(3);
    const qint64 key = saveRecord(2);
    const auto refusal = [&]() -> QString {
        try {
            fill();
        } catch (const formfill::AmountError& e) {
            return e.description();
        }
        return S("<filled>");
    };
    p().execute(S("UPDATE P_OTHER_CLAIMS SET PC_AMOUNT = '12a' WHERE P_KEY = ? AND PC_CL_CODE = '102'"), {key});
    EXPECT_EQ(refusal(), S("Amount of claim line 2 holds \"12a\", which is not an amount."));
    p().execute(S("UPDATE P_OTHER_CLAIMS SET PC_AMOUNT = '20.00' WHERE P_KEY = ? AND PC_CL_CODE = '102'"), {key});
    p().execute(S("UPDATE P_BALANCE_SHEET SET BS_LAND = '1e5'"));
    EXPECT_EQ(refusal(), S("BS_LAND holds \"1e5\", which is not an amount."));
    p().execute(S("UPDATE P_BALANCE_SHEET SET BS_LAND = '250,000'"));
    EXPECT_EQ(refusal(), S("<filled>"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FormPForm, MOVREL_ENGINES);
