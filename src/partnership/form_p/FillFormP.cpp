#include "partnership/form_p/FillFormP.h"

#include "form_export/form_b/FillSections.h"
#include "law/forms.h"
#include "partnership/form_p/FormPFields.h"
#include "partnership/partnership_text.h"
#include "partnership/register/partner_years.h"
#include "platform/db/store_answer.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/Progress.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <QSet>

namespace formp_form {

using formfill::ExportRequest;
using formfill::FormFill;
using formfill::Placement;

namespace {

using partnership_text::S;

// The form's rows for other claims and for partners.
constexpr int kClaimRows = 10;
constexpr int kPartnerRows = 8;
constexpr int kPrecedingRows = 2;

// What sets the years' forms apart beyond their layouts. The form from 2006 on has two pages
// in front (the return starts on page 3), takes the amounts withheld on the claims' page, and
// places the declarant's position and date after the precedent partner.
struct FormShape {
    bool later = false;
    int page(int n) const { return later ? n + 2 : n; }
};

// Moves to a page from the second on: its head carries the name and the reference number.
void pageHead(formb::Run& r, int page, std::optional<int> progressValue)
{
    if (progressValue)
        progress::SetValue(*progressValue);
    r.sectionRow(S("head"), page);
}

void businessIncome(formb::Run& r, FormPFields& f)
{
    // Each line shows the code of its own source: the other partnership's sources are kept under
    // that partnership's reference number, the partnership's own record of them first.
    const qint64 partnership = f.profile.exists() ? f.profile.value("PT_KEY").toLongLong() : 0;
    auto lookUpCode = [&](const formp::BusinessLine& b) {
        bool numeric = false;
        const qint64 source = b.sourceNo.trimmed().toLongLong(&numeric);
        const formb::Record row =
            numeric ? r.first(S("SELECT PS_CODE FROM TAXP_PSOURCE WHERE PS_REF_NO = ? AND PS_YA = ? AND PS_SOURCENO = ? "
                                "ORDER BY CASE WHEN PT_KEY = ? THEN 0 ELSE 1 END, PS_KEY"),
                              {b.refNo.trimmed(), r.ya(), source, partnership})
                    : formb::Record();
        f.businessCode = row.exists() ? std::optional<QString>(row.raw("PS_CODE")) : std::nullopt;
    };

    // The lines are placed by their type, as the partners' CP30 rows take them: the
    // partnership's own business in the first block (its first column, or the second for a
    // pioneer business), a share of another partnership in the second block.
    static const std::vector<formp::BusinessLine> kNoLines;
    const std::vector<formp::BusinessLine>& lines = f.record ? f.record->business : kNoLines;
    const formp::BusinessLinePick pick = formp::PickBusinessLines(lines, r.ref());
    // Each block in its normal or its pioneer column, or "none" without a line.
    for (const auto& [at, block] : {std::pair{pick.own, "first"}, std::pair{pick.other, "other"}}) {
        if (!at) {
            r.section(S(block) + S("_none"));
            continue;
        }
        const formp::BusinessLine& line = lines[*at];
        lookUpCode(line);
        f.business = &line;
        r.section(S(block) + (line.pioneer.trimmed() == QLatin1String("0") ? S("_normal") : S("_pioneer")));
    }
    f.business = nullptr;
    f.businessCode.reset();
    // The form has room for these two lines: any other is named rather than dropped unseen.
    for (size_t i : pick.rest)
        r.fill.notFit().add(S("Business Source ") + formp::DescribeBusinessLine(lines[i]));
}

void claims(formb::Run& r, FormPFields& f)
{
    // The total is that of the rows the form shows; the claims beyond its ten rows are named
    // with their count and their own total, so that nothing is dropped unseen.
    f.claimsTotal = 0;
    double beyond = 0;
    int row = 0;
    if (f.record) {
        for (const formp::ClaimLine& c : f.record->claims) {
            const double amount =
                formfill::AmountOf(QVariant(c.amount), QStringLiteral("Amount of claim line %1").arg(c.no));
            if (++row > kClaimRows) {
                beyond += amount;
                continue;
            }
            f.claimsTotal += amount;
            f.claim = &c;
            r.sectionRow(S("claim"), row);
        }
    }
    f.claim = nullptr;
    if (row > kClaimRows)
        r.fill.notFit().add(S("Other Claims (%1 more, total %2)").arg(row - kClaimRows).arg(formfill::WholeNumber(beyond)));
    for (int k = row + 1; k <= kClaimRows; ++k)
        r.sectionRow(S("claim_blank"), k);
    r.section(S("claims_total"));
}

void addresses(formb::Run& r, FormPFields& f)
{
    if (!f.profile.exists())
        return;
    for (const auto& [group, infix] : {std::pair{"registered", "PT_REG_ADDRESS1"}, std::pair{"business", "PT_BUS_ADDRESS1"},
                                       std::pair{"correspondence", "PT_COR_ADDRESS1"},
                                       std::pair{"accounts", "PT_ACC_ADDRESS1"}})
        r.section(S("address_") + S(group) + (f.profile.present(infix) ? QString() : S("_empty")));
    r.section(f.profile.present("PT_EMPLOYER_NO2") ? S("employer") : S("employer_empty"));
    r.section(f.profile.present("PT_PRE_PARTNER") ? S("precedent") : S("precedent_empty"));
    r.section(S("contacts"));
}

void partners(formb::Run& r, FormPFields& f, const std::vector<formb::Record>& rows, const QString& section)
{
    int row = 0;
    for (const formb::Record& n : rows) {
        if (++row > kPartnerRows)
            break;
        f.partner = n;
        r.sectionRow(section, row);
    }
    f.partner = formb::Record();
    // Some years mark a partnership without any partner a little differently.
    const QString blank = rows.empty() && !r.rows(section + S("_none")).empty() ? section + S("_none") : section + S("_blank");
    for (int k = row + 1; k <= kPartnerRows; ++k)
        r.sectionRow(blank, k);
}

// An account that was never stored shows its boxes at 0 (its code a blank). Some years' forms
// want a few of these zeros a little apart from where an account's figures lie: the layout's
// section "pnl_none" holds those boxes' positions, the rest lie where the account's do.
void accountOfZeros(formb::Run& r)
{
    r.fill.enterSection(S("pnl"));
    for (const Placement* p : r.rows(S("pnl"))) {
        const Placement* apart = r.find(S("pnl_none"), p->key);
        r.put(apart ? *apart : *p);
    }
}

// The number of the year's partners and its basis. The partners the list holds beyond those of
// the year are none of its own; those "Number of Partners" counts beyond the list (an office that
// lists only some) are taken as partners of every year.
void yearParticulars(formb::Run& r, FormPFields& f, const ::partnership::SharesOfYear& year)
{
    if (year.partnershipKey == 0)
        return;
    std::set<qint64> ofYear;
    QSet<QString> bases;
    for (const ::partnership::YearShare& s : year.partners) {
        ofYear.insert(s.partnerKey);
        bases.insert(s.basis.trimmed());
    }
    qint64 listedElsewhere = 0;
    for (const formb::Record& n :
         r.all(S("SELECT PN_KEY FROM TAXP_PARTNERS WHERE PT_KEY = ? ORDER BY PN_KEY"), {year.partnershipKey}))
        if (!ofYear.count(n.value("PN_KEY").toLongLong()))
            ++listedElsewhere;
    const QString counted = f.profile.raw("PT_NO_PARTNERS").trimmed();
    bool numeric = false;
    const qint64 number = counted.toLongLong(&numeric);
    const qint64 partners = static_cast<qint64>(year.partners.size());
    f.yearPartners = numeric ? std::max(partners, number - listedElsewhere) : partners;
    if (bases.size() == 1 && !bases.begin()->isEmpty())
        f.yearBasis = *bases.begin();
}

// The partnership's profile, its Form P record of the year and the tax agent; the year's
// particulars from its shares `year`.
void loadRecords(formb::Run& r, FormPFields& f, db::Connection& main, const ::partnership::SharesOfYear& year)
{
    f.profile = r.first(S("SELECT * FROM TAXP_PROFILE WHERE PT_REF_NO = ? ORDER BY PT_KEY"), {r.ref()});
    const qint64 key = formp::FormPKey(r.db, r.ref(), r.ya());
    if (key != 0)
        f.record = formp::LoadFormP(r.db, key);
    yearParticulars(r, f, year);
    bool numeric = false;
    const qint64 agent = f.request().taxAgentKey.trimmed().toLongLong(&numeric);
    if (numeric)
        f.s.agent = formb::Record::first(main, S("SELECT * FROM TAXA_PROFILE WHERE TA_KEY = ?"), {agent});
}

// The fourth and fifth pages: the first of the year's partners in key order, each with the share
// the year was divided at; the rest are named. A partner who joined after the year's basis period
// or left before it is none of the year's.
void partnerPages(formb::Run& r, FormPFields& f, FormShape shape, qint64 partnership,
                  const ::partnership::SharesOfYear& year)
{
    std::map<qint64, ::partnership::YearShare> ofYear;
    for (const ::partnership::YearShare& s : year.partners)
        ofYear[s.partnerKey] = s;
    std::vector<formb::Record> rows;
    for (formb::Record& n :
        r.all(S("SELECT N.PT_KEY, N.PN_KEY, N.PN_NAME, N.PN_COUNTRY, N.PN_IDENTITY, N.PN_PREFIX, N.PN_REF_NO, "
                "N.PN_DATE_APPOINTNENT, N.PN_DATE_CESSATION, COALESCE(Y.PNY_SHARE, N.PN_SHARE) AS PN_SHARE, "
                "N.PN_BENEFIT_1, N.PN_BENEFIT_2, N.PN_BENEFIT_3, N.PN_ORIGINAL_APP, N.PN_AMENDED_APP, N.PN_AMEND_NO, "
                "COALESCE(Y.PNY_BASIS, N.PN_BASIS_APP) AS PN_BASIS_APP FROM TAXP_PARTNERS N LEFT JOIN "
                "TAXP_PARTNER_YEAR Y ON Y.PT_KEY = N.PT_KEY AND Y.PN_KEY = N.PN_KEY AND Y.PNY_YA = ? "
                "WHERE N.PT_KEY = ? ORDER BY N.PN_KEY"),
              {r.ya(), partnership})) {
        const auto at = ofYear.find(n.value("PN_KEY").toLongLong());
        if (at == ofYear.end())
            continue;
        if (!year.kept()) {
            n.set("PN_SHARE", at->second.share);
            n.set("PN_BASIS_APP", at->second.basis);
        }
        rows.push_back(n);
    }
    pageHead(r, shape.page(4), 40);
    partners(r, f, rows, S("partner_names"));
    pageHead(r, shape.page(5), 50);
    partners(r, f, rows, S("partner_shares"));
    if (rows.size() > kPartnerRows)
        r.fill.notFit().add(S("Partners (%1 beyond the form's %2)").arg(rows.size() - kPartnerRows).arg(kPartnerRows));
}

// The profit and loss account, with the code of the source it belongs to, not of the year's
// first source.
void profitAndLoss(formb::Run& r, FormPFields& f)
{
    if (!f.hasAccount()) {
        accountOfZeros(r);
        return;
    }
    bool sourceIsNumber = false;
    const qint64 sourceNo = f.record->pnlSourceNo.trimmed().toLongLong(&sourceIsNumber);
    const formb::Record source =
        sourceIsNumber
            ? r.first(S("SELECT PS_CODE FROM TAXP_PSOURCE WHERE PS_REF_NO = ? AND PS_YA = ? AND PS_SOURCENO = ? "
                        "ORDER BY PS_KEY"),
                      {r.ref(), r.ya(), sourceNo})
            : formb::Record();
    if (source.exists())
        f.accountCode = source.raw("PS_CODE");
    r.section(S("pnl"));
}

void precedingLines(formb::Run& r, FormPFields& f)
{
    int line = 0;
    if (f.record) {
        for (const formp::PrecedingLine& l : f.record->preceding) {
            f.preceding = &l;
            if (!r.sectionRow(S("preceding"), ++line, S("Preceding Year's Income")))
                break;
        }
    }
    f.preceding = nullptr;
    for (int k = line + 1; k <= kPrecedingRows; ++k)
        r.sectionRow(S("preceding_blank"), k);
}

// The last page: the declaration, the CP30 marks, the positions, the precedent partner, the
// agent.
void declarationPage(formb::Run& r, FormPFields& f, FormShape shape, qint64 partnership)
{
    pageHead(r, shape.page(8), 80);
    if (!shape.later)
        r.section(S("declaration"));
    if (f.record)
        r.section(S("cp30_marks"));
    if (!shape.later)
        r.section(S("positions"));
    if (f.profile.exists()) {
        r.section(S("precedent_name"));
        const QString name = f.profile.text("PT_PRE_PARTNER");
        f.precedentPartner = r.first(S("SELECT * FROM TAXP_PARTNERS WHERE PT_KEY = ? AND PN_NAME = ? ORDER BY PN_KEY"),
                                     {partnership, name});
        if (f.precedentPartner.exists())
            r.section(S("precedent_identity"));
    }
    if (shape.later)
        r.section(S("positions"));
    if (f.s.agent.exists())
        r.section(S("agent"));
}

void fillForm(formb::Run& r, FormPFields& f, db::Connection& main, FormShape shape)
{
    f.laterForm = shape.later;
    progress::SetValue(0);
    // The year's partners and shares, read once for the first page's particulars and the
    // partners' pages.
    const ::partnership::SharesOfYear year = ::partnership::YearShares(r.db, r.ref(), r.ya());
    loadRecords(r, f, main, year);
    progress::SetValue(10);

    // The first page.
    if (f.profile.exists())
        r.section(S("particulars"));
    businessIncome(r, f);

    // The second page: dividends, the other claims (and, from 2006, the amounts withheld).
    pageHead(r, shape.page(2), 20);
    r.section(f.record ? S("dividends") : S("dividends_none"));
    claims(r, f);
    if (shape.later) {
        progress::SetValue(30);
        r.section(S("withholding"));
        pageHead(r, shape.page(3), std::nullopt);
    } else {
        pageHead(r, shape.page(3), 30);
        r.section(S("withholding"));
    }
    // The third page: the addresses and contacts.
    addresses(r, f);

    const qint64 partnership = f.profile.exists() ? f.profile.value("PT_KEY").toLongLong() : 0;
    partnerPages(r, f, shape, partnership, year);

    // The sixth page: disposals, the profit and loss account.
    pageHead(r, shape.page(6), 60);
    r.section(S("disposal"));
    profitAndLoss(r, f);

    // The seventh page: the balance sheet, the preceding-year income.
    pageHead(r, shape.page(7), 70);
    r.section(S("balance"));
    precedingLines(r, f);

    declarationPage(r, f, shape, partnership);
    progress::SetValue(100);
}

}  // namespace

namespace {

void fillYear(FormFill& fill, const ExportRequest& request, db::Connection& p, db::Connection& main,
              const QDate& today, FormShape shape)
{
    FormPFields fields(request, today);
    formb::Run r(fill, fields, p);
    fillForm(r, fields, main, shape);
}

}  // namespace

void FillFormP(FormFill& fill, const ExportRequest& request, db::Connection& p, db::Connection& main,
               const QDate& today)
{
    // The partners' page prints the shares the year is divided at: shares no year divided before
    // gives are confirmed (and kept) by the save of the year's Form P first, never printed unasked.
    if (::partnership::YearShares(p, request.refNo, request.ya).needsConfirming())
        throw store::Refused(store::Refusal{::partnership::UnconfirmedFormPMessage(request.ya)});
    // The form of 2005 has the shape of its own; those from 2006 share one.
    fillYear(fill, request, p, main, today, FormShape{law::editionOf(request.ya) >= law::Edition::Of2006});
}

void RegisterFormPFills()
{
    formfill::RegisterFill(formfill::FormKind::P, [](FormFill& f, const ExportRequest& request) {
        FillFormP(f, request, gConnP, gConnMain, QDate::currentDate());
    });
}

}  // namespace formp_form
