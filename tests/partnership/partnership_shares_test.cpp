// A partnership's figures shared out among its partners and laid on Form P and the partners'
// CP30: the shares add back to the partnership's figures, each business line goes where its type
// puts it with the code of its own source, the page heads keep clear of the reference number,
// typed positions and identity numbers go into their boxes as the forms want them.

#include "TestText.h"
#include "TaxpayerDatabases.h"
#include "form_boxes.h"

#include "form_export/engine/layout_file.h"
#include "partnership/cp30/FillCP30.h"
#include "partnership/form_p/cp30_rows.h"
#include "partnership/form_p/FillFormP.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/document.h"
#include "platform/files.h"

#include <QDir>
#include <QRegularExpression>

#include <cmath>
#include <memory>

using namespace taxpayer_test;
using schema::DataSource;

namespace {

const QDate kToday(2007, 4, 30);

class PartnershipShares : public TaxpayerDatabases {
protected:
    db::Connection& p() { return open(DataSource::MovrelP); }

    QString ya_ = S("2006");

    // The partnership 1001 with partners of these shares of `basis`; its own source 1 (46100)
    // and source 2 (47111) in the year.
    void registerFirm(const QStringList& shares, const QString& basis = S("100"),
                      const QString& identity = S("650101105501"))
    {
        partnership::PartnershipRecord f;
        f.profile.name = S("Lim & Tan Trading");
        f.profile.refNo = S("1001");
        f.profile.apportionment = basis;
        int no = 0;
        for (const char* code : {"46100", "47111"}) {
            partnership::SourceRow source;
            source.no = QString::number(++no);
            source.year = ya_;
            source.refNo = S("1001");
            source.sourceNo = QString::number(no);
            source.code = S(code);
            f.sources.push_back(source);
        }
        for (int i = 0; i < shares.size(); ++i) {
            partnership::PartnerRow n;
            n.no = QString::number(i + 1);
            n.name = i == 0 ? S("Lim Ah Kow") : S("Partner %1").arg(i + 1);
            n.prefix = S("OG");
            n.refNo = QString::number(1234567801 + i);
            n.identity = i == 0 ? identity : S("700202106666");
            n.share = shares[i];
            f.partners.push_back(n);
        }
        ASSERT_TRUE(partnership::InsertPartnership(p(), f));
        p().execute(S("UPDATE TAXP_PROFILE SET PT_PRE_PARTNER = 'Lim Ah Kow' WHERE PT_REF_NO = '1001'"));
    }

    // Another partnership of the register, 3003, with its own source 1 (99999) in the year.
    void registerOtherFirm()
    {
        partnership::PartnershipRecord f;
        f.profile.name = S("Other Firm");
        f.profile.refNo = S("3003");
        partnership::SourceRow source;
        source.no = S("1");
        source.year = ya_;
        source.refNo = S("3003");
        source.sourceNo = S("1");
        source.code = S("99999");
        f.sources = {source};
        ASSERT_TRUE(partnership::InsertPartnership(p(), f));
    }

    static formp::BusinessLine line(const char* type, const char* refNo, const char* sourceNo, const char* income)
    {
        formp::BusinessLine b;
        b.type = S(type);
        b.pioneer = S("0");
        b.refNo = S(refNo);
        b.sourceNo = S(sourceNo);
        b.incomeLoss = S(income);
        b.benefitTotal = S("0");
        b.balancingCharge = S("0");
        b.balancingAllowance = S("0");
        b.allowance7A = S("0");
        b.exportAllowance = S("0");
        b.benefits.fill(S("0"));
        return b;
    }

    qint64 save(const formp::FormPRecord& r)
    {
        const store::Answer saved = formp::SaveNewFormP(p(), r);
        EXPECT_TRUE(saved.isStored());
        return saved.key();
    }

    formp::FormPRecord record() const
    {
        formp::FormPRecord r;
        r.refNo = S("1001");
        r.ya = ya_;
        return r;
    }

    // Each partner's value of a CP30 column, in partner order.
    QStringList cp30(const QString& column, qint64 key)
    {
        db::Recordset rs = p().query(QStringLiteral("SELECT %1 FROM CP30 WHERE P_KEY = ? ORDER BY CP_KEY").arg(column),
                                     {key});
        QStringList out;
        while (rs.next())
            out << rs.text(0);
        return out;
    }

    formfill::ExportRequest formPRequest() const
    {
        formfill::ExportRequest r;
        r.form = formfill::FormKind::P;
        r.prefix = S("D");
        r.refNo = S("1001");
        r.ya = ya_;
        r.taxAgentKey = S("3");
        r.declarationDate = QDate(2007, 4, 30);
        r.positionAkuan = S("Partner");
        r.positionFirma = S("Manager");
        return r;
    }

    formfill::ExportRequest cp30Request(qint64 key, const QString& position) const
    {
        formfill::ExportRequest r;
        r.form = formfill::FormKind::CP30;
        r.prefix = S("D");
        r.refNo = S("1001");
        r.ya = ya_;
        r.partnershipIncomeKey = key;
        r.partnerKey = S("1");
        r.position = position;
        return r;
    }

    std::unique_ptr<formfill::FormFill> newFill(const char* form)
    {
        const QString base = QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms/%1/").arg(S(form)) + ya_;
        const formfill::FormYear config = formfill::FormYear::load(base + QStringLiteral(".conf"));
        const formfill::Layout layout = formfill::Layout::load(base + QStringLiteral(".tsv"), config);
        return std::make_unique<formfill::FormFill>(config, layout);
    }

    std::unique_ptr<formfill::FormFill> formP(const formfill::ExportRequest& r)
    {
        auto f = newFill("P");
        formp_form::FillFormP(*f, r, p(), main(), kToday);
        return f;
    }
    std::unique_ptr<formfill::FormFill> formP() { return formP(formPRequest()); }

    std::unique_ptr<formfill::FormFill> cp30Form(qint64 key, const QString& position)
    {
        auto f = newFill("CP30");
        cp30form::FillCP30(*f, cp30Request(key, position), p(), kToday);
        return f;
    }

    void addAgent()
    {
        main().insertRow(S("TAXA_PROFILE"), {{S("TA_KEY"), 3},
                                             {S("TA_CO_NAME"), S("Tetuan Audit Bersatu")},
                                             {S("TA_ADD_LINE1"), S("Suite 8-2")},
                                             {S("TA_LICENSE"), S("TA/1234")}});
    }

    // The text a fill laid for a field of a section (its first row), "<none>" when it laid none.
    static QString laid(const formfill::FormFill& f, const char* section, const char* key, int index = -1)
    {
        for (const formfill::Placement* pl : f.layout().section(S(section)))
            if (pl->key == QLatin1String(key) && (index < 0 || pl->index == index))
                return textAt(f, pl->page, pl->x1, pl->y1);
        return S("<no placement>");
    }
    static QString laidSecondRow(const formfill::FormFill& f, const char* section, const char* key)
    {
        for (const formfill::Placement* pl : f.layout().section(S(section)))
            if (pl->key == QLatin1String(key))
                return textAt(f, pl->page, pl->x2, pl->y2);
        return S("<no placement>");
    }
};

double sum(const QStringList& texts)
{
    double total = 0;
    for (const QString& t : texts)
        total += amount::parse(t);
    return total;
}

}  // namespace

// Every figure of a Form P record is shared out so that the partners' shares add back to it,
// for partners whose shares divide nothing evenly: the business lines, the benefits, the
// dividends and their tax in sen, the divisible income, the deductions, the gifts and the
// preceding-year lines. The partners' adjusted income adds up as well.
TEST_P(PartnershipShares, SharesAddBackToEveryFigure)
{
    const QStringList setUps[] = {{S("1"), S("1"), S("1")}, {S("45"), S("35"), S("20")}, {S("33.33"), S("33.33"), S("33.34")}};
    for (const QStringList& shares : setUps) {
        SCOPED_TRACE(shares.join(S("/")).toStdString());
        p().execute(S("DELETE FROM TAXP_PROFILE"));
        p().execute(S("DELETE FROM TAXP_PARTNERS"));
        p().execute(S("DELETE FROM TAXP_PSOURCE"));
        p().execute(S("DELETE FROM PARTNERSHIP_INCOME"));
        registerFirm(shares, shares[0] == QLatin1String("1") ? S("3") : S("100"));

        formp::FormPRecord r = record();
        formp::BusinessLine own = line("Yes", "1001", "1", "10,001");
        own.benefits = {S("1,001"), S("7"), S("0"), S("0"), S("0"), S("0"), S("0"), S("0"), S("0"), S("1")};
        own.benefitTotal = S("1,009");
        own.balancingCharge = S("2,002");
        own.balancingAllowance = S("-3,001");
        own.allowance7A = S("11");
        own.exportAllowance = S("5");
        formp::BusinessLine other = line("", "3003", "1", "-1,000");
        other.balancingCharge = S("101");
        other.balancingAllowance = S("250");
        other.allowance7A = S("2");
        other.exportAllowance = S("1");
        r.business = {other, own};
        // Every apportioned header figure, with its source column.
        const std::vector<std::pair<const char*, const char*>> header = {
            {"CP_DIV_MALDIV", "10,000"},           {"CP_TAX_MALDIV", "0.05"},
            {"CP_DIV_CTRY_W_AVDANCE", "1"},         {"CP_TAX_CTRY_W_AVDANCE", "1,028.81"},
            {"CP_DIV_CTRY_WTOUT_AVDANCE", "2"},     {"CP_TAX_CTRY_WTOUT_AVDANCE", "0.10"},
            {"CP_DIVISIBLE_INT_DIS", "333"},        {"CP_DIVISIBLE_RENT_ROY_PRE", "1,000"},
            {"CP_DIVISIBLE_NOTLISTED", "-5"},       {"CP_DIVISIBLE_ADD_43", "10"},
            {"CP_TAXDED_110", "12.50"},             {"CP_TAXDED_132", "0.01"},
            {"CP_TAXDED_133", "100"},               {"CP_DIVS_EXP_1", "1"},
            {"CP_DIVS_EXP_2", "2"},                 {"CP_DIVS_EXP_3", "750"},
            {"CP_DIVS_EXP_4", "10,000"},            {"CP_DIVS_EXP_5", "4"},
            {"CP_DIVS_EXP_6", "5"},                 {"CP_DIVS_EXP_7", "7"},
            {"CP_DIVS_EXP_8", "8"},                 {"CP_DIVS_EXP_9", "1,001"},
        };
        for (const auto& [column, figure] : header)
            r.amounts[S(column).replace(S("CP_"), S("P_"))] = S(figure);
        r.preceding = {{S("1"), S("Interest"), S("2003"), S("1,000"), S("100"), S("P")},
                       {S("2"), S("Rent"), S("2004"), S("-501"), S("0.5"), S("P")}};
        const qint64 key = save(r);

        std::vector<std::pair<QString, QString>> figures = {
            {S("CP_B_DIV_INCOME_LOSS"), own.incomeLoss},    {S("CP_B_P_BEBEFIT_TOTAL"), own.benefitTotal},
            {S("CP_B_BAL_CHARGE"), own.balancingCharge},    {S("CP_B_BAL_ALLOWANCE"), own.balancingAllowance},
            {S("CP_B_7A_ALLOWANCE"), own.allowance7A},      {S("CP_B_EXP_ALLOWANCE"), own.exportAllowance},
            {S("CP_B_ADJ_INCOMELOSS"), S("11,010")},        {S("CP_OP_DIV_INCOME_LOSS"), other.incomeLoss},
            {S("CP_OP_BAL_CHARGE"), other.balancingCharge}, {S("CP_OP_BAL_ALLOWANCE"), other.balancingAllowance},
            {S("CP_OP_7A_ALLOWANCE"), other.allowance7A},   {S("CP_OP_EXP_ALLOWANCE"), other.exportAllowance},
        };
        for (int k = 0; k < 10; ++k)
            figures.push_back({QStringLiteral("CP_B_P_BEBEFIT%1").arg(k + 1), own.benefits[static_cast<size_t>(k)]});
        for (const auto& [column, figure] : header)
            figures.push_back({S(column), S(figure)});
        for (const auto& [column, figure] : figures) {
            const QStringList partners = cp30(column, key);
            ASSERT_EQ(partners.size(), 3);
            EXPECT_NEAR(sum(partners), amount::parse(figure), 1e-9) << column.toStdString() << ": " << partners.join(S(" + ")).toStdString();
        }
        for (const char* column : {"PY_AMOUNT", "PY_EPF"}) {
            for (const formp::PrecedingLine& l : r.preceding) {
                db::Recordset rs = p().query(QStringLiteral("SELECT %1 FROM CP30_PRECEDING_YEAR WHERE P_KEY = ? AND "
                                                            "PY_DKEY = ? ORDER BY CP_KEY")
                                                 .arg(S(column)),
                                             {key, l.no.toInt()});
                QStringList partners;
                while (rs.next())
                    partners << rs.text(0);
                const QString figure = QLatin1String(column) == QLatin1String("PY_AMOUNT") ? l.amount : l.taxDeduction;
                // The preceding-year amounts are whole ringgit: a figure with sen adds back rounded.
                EXPECT_NEAR(sum(partners), amount::round(amount::parse(figure), 0), 1e-9)
                    << column << " line " << l.no.toStdString() << ": " << partners.join(S(" + ")).toStdString();
            }
        }
    }
}

// Shares by largest remainder: each cut down to the ringgit (or the sen), the units left over
// to the largest remainders, among equal ones to the larger share, then to the first partner; a
// larger share never gets less than a smaller one.
TEST_P(PartnershipShares, PartnerLinkSharesByLargestRemainder)
{
    struct Case {
        QStringList shares;
        const char* basis;
        const char* column;  // of the record
        const char* figure;
        const char* cp30Column;
        QStringList expected;
    };
    const QStringList thirds = {S("33.33"), S("33.33"), S("33.34")};
    const Case cases[] = {
        // 333.63, 333.63 and 333.73: the 33.34% partner's remainder is the largest, then the
        // first partner's.
        {thirds, "100", "BALANCING_CHARGE", "1,001", "CP_B_BAL_CHARGE", {S("334"), S("333"), S("334")}},
        {thirds, "100", "P_DIVS_EXP_3", "500", "CP_DIVS_EXP_3", {S("167"), S("166"), S("167")}},
        {thirds, "100", "P_TAX_MALDIV", "10.01", "CP_TAX_MALDIV", {S("3.34"), S("3.33"), S("3.34")}},
        {{S("50"), S("50")}, "100", "BUSINESS", "10,001", "CP_B_DIV_INCOME_LOSS", {S("5,001"), S("5,000")}},
        {{S("50"), S("50")}, "100", "P_TAX_MALDIV", "0.05", "CP_TAX_MALDIV", {S("0.03"), S("0.02")}},
        {{S("1"), S("1"), S("1")}, "3", "BUSINESS", "10,000", "CP_B_DIV_INCOME_LOSS", {S("3,334"), S("3,333"), S("3,333")}},
        {{S("1"), S("1"), S("1")}, "3", "BUSINESS", "10,001", "CP_B_DIV_INCOME_LOSS", {S("3,334"), S("3,334"), S("3,333")}},
        // 2,001, 5,002.5 and 3,001.5: equal remainders, the larger share takes the ringgit.
        {{S("20"), S("50"), S("30")}, "100", "P_DIV_MALDIV", "10,005", "CP_DIV_MALDIV", {S("2,001"), S("5,003"), S("3,001")}},
        {{S("20"), S("50"), S("30")}, "100", "BUSINESS", "-10,005", "CP_B_DIV_INCOME_LOSS", {S("-2,001"), S("-5,003"), S("-3,001")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 of %2: %3").arg(c.shares.join(S("/")), S(c.basis), S(c.figure)).toStdString());
        p().execute(S("DELETE FROM TAXP_PROFILE"));
        p().execute(S("DELETE FROM TAXP_PARTNERS"));
        p().execute(S("DELETE FROM TAXP_PSOURCE"));
        p().execute(S("DELETE FROM PARTNERSHIP_INCOME"));
        registerFirm(c.shares, S(c.basis));
        formp::FormPRecord r = record();
        if (QLatin1String(c.column) == QLatin1String("BUSINESS")) {
            r.business = {line("Yes", "1001", "1", c.figure)};
        } else if (QLatin1String(c.column) == QLatin1String("BALANCING_CHARGE")) {
            r.business = {line("Yes", "1001", "1", "0")};
            r.business[0].balancingCharge = S(c.figure);
        } else {
            r.amounts[S(c.column)] = S(c.figure);
        }
        EXPECT_EQ(cp30(S(c.cp30Column), save(r)), c.expected);
    }
}

// Form P places the business lines by their type, as the CP30 rows take them: the
// partnership's own business in the first block and a share of another partnership in the
// second, whatever their source numbers and the order they were entered in; each shows the code
// of its own source; a line the form has no room for is named. The account on the profit and
// loss page shows the code of the source it belongs to.
TEST_P(PartnershipShares, FormPPlacesEachLineByItsType)
{
    addAgent();
    for (const char* year : {"2005", "2006", "2007"}) {
        SCOPED_TRACE(year);
        ya_ = S(year);
        p().execute(S("DELETE FROM TAXP_PROFILE"));
        p().execute(S("DELETE FROM TAXP_PARTNERS"));
        p().execute(S("DELETE FROM TAXP_PSOURCE"));
        p().execute(S("DELETE FROM PARTNERSHIP_INCOME"));
        registerFirm({S("60"), S("40")});
        registerOtherFirm();
        formp::FormPRecord r = record();
        // The other partnership's source 1 is entered before the partnership's own source 1.
        r.business = {line("", "3003", "1", "4,000"), line("Yes", "1001", "1", "10,000"), line("", "4004", "2", "700")};
        r.amounts[S("PPL_SALES")] = S("90,000");
        formp::ApplyTotals(r.amounts);
        r.pnlSourceNo = S("2");
        const qint64 key = save(r);
        ASSERT_GT(key, 0);

        const auto f = formP();
        EXPECT_EQ(laid(*f, "first_normal", "IncomeLoss").trimmed(), S("10000"));
        EXPECT_EQ(laid(*f, "first_normal", "kodperniagaan").trimmed(), S("46100"));
        EXPECT_EQ(laid(*f, "other_normal", "IncomeLoss").trimmed(), S("4000"));
        EXPECT_EQ(laid(*f, "other_normal", "NoRujukan").trimmed(), S("3003"));
        EXPECT_EQ(laid(*f, "other_normal", "kodperniagaan").trimmed(), S("99999"));
        EXPECT_EQ(laid(*f, "pnl", "KODPERNIAGAANN").trimmed(), S("47111"));
        EXPECT_EQ(f->notFit().text(), S("Business Source D4004 source 2"));

        // The partners' rows hold the same two lines.
        EXPECT_EQ(cp30(S("CP_B_DIV_INCOME_LOSS"), key), (QStringList{S("6,000"), S("4,000")}));
        EXPECT_EQ(cp30(S("CP_OP_DIV_INCOME_LOSS"), key), (QStringList{S("2,400"), S("1,600")}));

        // The partnership's own record of the other partnership's source comes first.
        p().execute(S("INSERT INTO TAXP_PSOURCE (PT_KEY, PS_KEY, PS_YA, PS_PREFIX, PS_REF_NO, PS_SOURCENO, PS_CODE) "
                      "VALUES (?, 9, ?, 'D', '3003', 1, '03111')"),
                    {partnership::GetPartnershipKey(p(), S("1001")), ya_});
        EXPECT_EQ(laid(*formP(), "other_normal", "kodperniagaan").trimmed(), S("03111"));

        // Another partnership's source the register does not hold shows no code, not the
        // partnership's own one of the same number.
        p().execute(S("DELETE FROM TAXP_PSOURCE WHERE PS_REF_NO = '3003'"));
        EXPECT_EQ(laid(*formP(), "other_normal", "kodperniagaan"), S("<none>"));
    }
}

// The later forms' page head: a long name takes two rows of plain text and keeps clear of the
// reference number beside it on every page.
TEST_P(PartnershipShares, PageHeadNameKeepsClearOfTheReference)
{
    for (const char* year : {"2006", "2007"}) {
        SCOPED_TRACE(year);
        ya_ = S(year);
        p().execute(S("DELETE FROM TAXP_PROFILE"));
        p().execute(S("DELETE FROM TAXP_PARTNERS"));
        registerFirm({S("60"), S("40")});
        p().execute(S("UPDATE TAXP_PROFILE SET PT_NAME = 'Syarikat Perniagaan Makanan Laut Segar Dan Sejuk Beku Bersatu'"));
        const auto f = formP();
        int names = 0;
        for (int page = 4; page <= 10; ++page) {
            const formfill::Placement* head = nullptr;
            const formfill::Placement* ref = nullptr;
            for (const formfill::Placement* pl : f->layout().section(S("head")))
                if (pl->page == page)
                    (pl->key == QLatin1String("PAGENAME") ? head : ref) = pl;
            ASSERT_TRUE(head && ref);
            double referenceStarts = 1e9;
            for (const document::TextBox& b : f->document().boxes())
                if (b.page == page && b.rect.topLeft() == QPointF(ref->x1, ref->y1))
                    for (const double x : document::glyphPositions(b))
                        referenceStarts = std::min(referenceStarts, x);
            ASSERT_LT(referenceStarts, 1e9);
            for (const document::TextBox& b : f->document().boxes()) {
                if (b.page != page || (b.rect.topLeft() != QPointF(head->x1, head->y1) &&
                                       b.rect.topLeft() != QPointF(head->x2, head->y2)))
                    continue;
                ++names;
                const std::vector<double> at = document::glyphPositions(b);
                ASSERT_FALSE(at.empty());
                EXPECT_LT(at.back() + b.style.pitch(), referenceStarts) << b.text.toStdString();
            }
        }
        EXPECT_EQ(names, 14);
        EXPECT_EQ(laid(*f, "head", "PAGENAME", 4), S("SYARIKAT PERNIAGAAN MAKANAN LAUT"));
        EXPECT_EQ(laidSecondRow(*f, "head", "PAGENAME"), S("SEGAR DAN SEJUK BEKU BERSATU"));
    }
}

// The positions typed in the export windows: page 10's declarant and tax agent's positions and
// the CP30 signer's position lie in their boxes in capitals, cut at word boundaries where they
// are too long (and named in the not-fit list), and show a dash when nothing was typed.
TEST_P(PartnershipShares, PositionsInCapitalsCutAndMarked)
{
    addAgent();
    const QString longPosition =
        S("Managing partner and head of the taxation and accounts department of the firm");
    struct Case {
        QString typed;
        const char* row1;
        const char* row2;
        bool reported;
    };
    const Case formP[] = {
        {S("  partner  "), "PARTNER", "<none>", false},
        {S("   "), "-", "<none>", false},
        {longPosition, "MANAGING PARTNER AND HEAD OF ", "THE TAXATION AND ACCOUNTS DEP", true},
    };
    for (const char* year : {"2006", "2007"}) {
        ya_ = S(year);
        p().execute(S("DELETE FROM TAXP_PROFILE"));
        p().execute(S("DELETE FROM TAXP_PARTNERS"));
        registerFirm({S("60"), S("40")});
        for (const Case& c : formP) {
            SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(ya_, c.typed).toStdString());
            formfill::ExportRequest r = formPRequest();
            r.positionAkuan = c.typed;
            r.positionFirma = c.typed;
            const auto f = this->formP(r);
            for (const auto& [section, key] : {std::pair{"positions", "AkuanJawatan"}, std::pair{"agent", "JAWATANF"}}) {
                EXPECT_EQ(laid(*f, section, key).trimmed(), S(c.row1).trimmed()) << key;
                EXPECT_EQ(laidSecondRow(*f, section, key).trimmed(), S(c.row2)) << key;
            }
            EXPECT_EQ(f->notFit().text(), c.reported ? S("Akuan Jawatan,Firma Jawatan") : QString());
        }
    }

    const Case cp30[] = {
        {S("  partner  "), "PARTNER", "<none>", false},
        {QString(), "-", "<none>", false},
        {longPosition, "MANAGING PARTNER AND", "HEAD OF THE TAXATION", true},
    };
    for (const char* year : {"2005", "2006", "2007"}) {
        ya_ = S(year);
        p().execute(S("DELETE FROM TAXP_PROFILE"));
        p().execute(S("DELETE FROM TAXP_PARTNERS"));
        p().execute(S("DELETE FROM PARTNERSHIP_INCOME"));
        registerFirm({S("60"), S("40")});
        formp::FormPRecord r = record();
        r.business = {line("Yes", "1001", "1", "10,000")};
        const qint64 key = save(r);
        for (const Case& c : cp30) {
            SCOPED_TRACE(QStringLiteral("CP30 %1 \"%2\"").arg(ya_, c.typed).toStdString());
            const auto f = cp30Form(key, c.typed);
            EXPECT_EQ(laid(*f, "closing", "POSITION").trimmed(), S(c.row1));
            EXPECT_EQ(laidSecondRow(*f, "closing", "POSITION").trimmed(), S(c.row2));
            EXPECT_EQ(f->notFit().text(), c.reported ? S("Position") : QString());
        }
    }
}

// An identity card number typed with dashes lies in its twelve boxes as its digits: the
// partner's on Form P (pages of the partners and of the declaration) and on his CP30. One that
// does not come to twelve digits is laid as far as it goes but named, so that it is checked; a passport
// or registration number (letters in it) is laid as it stands.
TEST_P(PartnershipShares, IdentityNumbersWithoutTheirDashes)
{
    struct Case {
        const char* typed;
        const char* laid;
        const char* formP;  // the not-fit list of Form P
        const char* cp30;   // and of the CP30
    };
    const Case cases[] = {
        {"650312-10-5533", "650312105533", "", ""},
        {"650312 10 5533", "650312105533", "", ""},
        {"650312105533", "650312105533", "", ""},
        {"650312-10-553", "65031210553", "Partner IC,Precedent Partner IC", "Partner IC"},
        {"650312-10-55331", "650312105533", "Partner IC,Precedent Partner IC", "Partner IC"},
        {"A1234567", "A1234567", "", ""},
        {"123456-X", "123456-X", "", ""},
    };
    addAgent();
    for (const char* year : {"2005", "2006", "2007"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(year) + " " + c.typed);
            ya_ = S(year);
            p().execute(S("DELETE FROM TAXP_PROFILE"));
            p().execute(S("DELETE FROM TAXP_PARTNERS"));
            p().execute(S("DELETE FROM PARTNERSHIP_INCOME"));
            registerFirm({S("60"), S("40")}, S("100"), S(c.typed));
            formp::FormPRecord r = record();
            r.business = {line("Yes", "1001", "1", "10,000")};
            const qint64 key = save(r);
            const auto f = formP();
            EXPECT_EQ(laid(*f, "partner_names", "PartnerIC", 1).trimmed(), S(c.laid));
            EXPECT_EQ(laid(*f, "precedent_identity", "AkaunIC").trimmed(), S(c.laid));
            EXPECT_EQ(f->notFit().text(), S(c.formP));
            const auto cp = cp30Form(key, S("Partner"));
            EXPECT_EQ(laid(*cp, "partner", "ICAhli").trimmed(), S(c.laid));
            EXPECT_EQ(cp->notFit().text(), S(c.cp30));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PartnershipShares, MOVREL_ENGINES);

// The user guide says which forms write the list of their values beside the PDF: those whose
// layout has a value list, and no other.
TEST(PartnershipSharesGuide, ValueListsAsTheGuideSays)
{
    const QString guide = files::readText(QStringLiteral(MOVREL_SOURCE_DATA_DIR "/Help/forms.html"));
    const QRegularExpression said(S("Forms B and BE of 2006 and 2007 also write the list of their values"));
    EXPECT_TRUE(said.match(QString(guide).replace(QRegularExpression(S("\\s+")), S(" "))).hasMatch());
    QStringList withList;
    const QDir forms(QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms"));
    for (const QString& form : forms.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& conf : QDir(forms.filePath(form)).entryList({S("*.conf")}, QDir::Files, QDir::Name))
            if (formfill::FormYear::load(forms.filePath(form + QLatin1Char('/') + conf)).valueCount > 0)
                withList << form + QLatin1Char(' ') + conf.chopped(5);
    EXPECT_EQ(withList, (QStringList{S("B 2006"), S("B 2007"), S("BE 2006"), S("BE 2007")}));
}
