#include "partnership/form_p/cp30_rows.h"

#include "partnership/form_p/formp_business_lines.h"
#include "partnership/partnership_text.h"
#include "partnership/register/partner_years.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace partnership {

namespace {

using partnership_text::S;

// The Form P figures apportioned to columns 35 to 56 of a partner's row: CP30 column, source
// column, two decimals.
struct Share {
    const char* target;
    const char* source;
    bool two;
};
const Share kShares[] = {
    {"CP_DIV_MALDIV", "P_DIV_MALDIV", false},
    {"CP_TAX_MALDIV", "P_TAX_MALDIV", true},
    {"CP_DIV_CTRY_W_AVDANCE", "P_DIV_CTRY_W_AVDANCE", false},
    {"CP_TAX_CTRY_W_AVDANCE", "P_TAX_CTRY_W_AVDANCE", true},
    {"CP_DIV_CTRY_WTOUT_AVDANCE", "P_DIV_CTRY_WTOUT_AVDANCE", false},
    {"CP_TAX_CTRY_WTOUT_AVDANCE", "P_TAX_CTRY_WTOUT_AVDANCE", true},
    {"CP_DIVISIBLE_INT_DIS", "P_DIVISIBLE_INT_DIS", false},
    {"CP_DIVISIBLE_RENT_ROY_PRE", "P_DIVISIBLE_RENT_ROY_PRE", false},
    {"CP_DIVISIBLE_NOTLISTED", "P_DIVISIBLE_NOTLISTED", false},
    {"CP_DIVISIBLE_ADD_43", "P_DIVISIBLE_ADD_43", false},
    {"CP_TAXDED_110", "P_TAXDED_110", true},
    {"CP_TAXDED_132", "P_TAXDED_132", true},
    {"CP_TAXDED_133", "P_TAXDED_133", true},
    {"CP_DIVS_EXP_1", "P_DIVS_EXP_1", false},
    {"CP_DIVS_EXP_2", "P_DIVS_EXP_2", false},
    {"CP_DIVS_EXP_3", "P_DIVS_EXP_3", false},
    {"CP_DIVS_EXP_4", "P_DIVS_EXP_4", false},
    {"CP_DIVS_EXP_5", "P_DIVS_EXP_5", false},
    {"CP_DIVS_EXP_6", "P_DIVS_EXP_6", false},
    {"CP_DIVS_EXP_7", "P_DIVS_EXP_7", false},
    {"CP_DIVS_EXP_8", "P_DIVS_EXP_8", false},
    {"CP_DIVS_EXP_9", "P_DIVS_EXP_9", false},
};

const char* const kWithholding[] = {"CP_WITHTAX_107A_GROSS", "CP_WITHTAX_107A_TAX",  "CP_WITHTAX_109_GROSS",
                                    "CP_WITHTAX_109_TAX",    "CP_WITHTAX_109A_GROSS", "CP_WITHTAX_109A_TAX",
                                    "CP_WITHTAX_109B_GROSS", "CP_WITHTAX_109B_TAX"};

}  // namespace

double PartnerRatio(const QString& share, const QString& basis)
{
    bool shareOk = false;
    bool basisOk = false;
    const double s = amount::parse(share, &shareOk);
    const double b = amount::parse(basis, &basisOk);
    if (!shareOk || !basisOk || share.trimmed().isEmpty() || basis.trimmed().isEmpty() || b == 0)
        return 0;
    return s / b;
}

QString Apportion(const QString& amountText, double ratio, bool twoDecimals)
{
    bool ok = false;
    double v = amount::parse(amountText, &ok);
    if (!ok)
        v = 0;
    const double share = amount::round(v * ratio, twoDecimals ? 2 : 0) + 0.0;  // no "-0"
    return twoDecimals ? amount::formatTwo(share) : amount::formatWhole(share);
}

QStringList ApportionAmong(const QString& amountText, const std::vector<double>& ratios, bool twoDecimals)
{
    bool ok = false;
    double v = amount::parse(amountText, &ok);
    if (!ok)
        v = 0;
    const int decimals = twoDecimals ? 2 : 0;
    const double unit = twoDecimals ? 0.01 : 1.0;
    // The shares are worked out on the amount's size; a loss is shared out as its size and
    // each share takes the sign back.
    const double size = std::fabs(v);
    const double sign = v < 0 ? -1.0 : 1.0;
    // Shares that make up the basis take the whole amount: a sum of ratios such as 1/3 three
    // times may miss 1 by a trace, which must not move a rounding.
    double together = 0;
    for (double r : ratios)
        together += r > 0 ? r : 0;
    if (std::fabs(together - 1) < 1e-9)
        together = 1;

    // Each share cut down to the unit; a share that is a whole number of units but misses it
    // by a trace of the binary arithmetic (0.06 x 0.5 / 0.01) keeps its unit.
    std::vector<qint64> shares(ratios.size(), 0);
    std::vector<double> remainders(ratios.size(), 0);
    qint64 given = 0;
    for (size_t i = 0; i < ratios.size(); ++i) {
        if (ratios[i] <= 0)
            continue;
        double units = size * ratios[i] / unit;
        if (std::fabs(units - std::round(units)) < 1e-6)
            units = std::round(units);
        shares[i] = static_cast<qint64>(std::floor(units));
        remainders[i] = units - static_cast<double>(shares[i]);
        given += shares[i];
    }
    // The units left over go one by one to the largest remainders; among equal remainders to
    // the larger share, then to the first partner. A larger share thus never gets less than a
    // smaller one, and the shares add back to the partners' part of the amount.
    qint64 left = std::llround(amount::round(size * together, decimals) / unit) - given;
    std::vector<size_t> order;
    for (size_t i = 0; i < ratios.size(); ++i)
        if (ratios[i] > 0)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (std::fabs(remainders[a] - remainders[b]) > 1e-9)
            return remainders[a] > remainders[b];
        return ratios[a] > ratios[b];
    });
    for (size_t k = 0; left > 0 && !order.empty(); k = (k + 1) % order.size()) {
        ++shares[order[k]];
        --left;
    }
    QStringList out;
    for (qint64 n : shares) {
        const double share = sign * static_cast<double>(n) * unit + 0.0;  // no "-0"
        out << (twoDecimals ? amount::formatTwo(share) : amount::formatWhole(share));
    }
    return out;
}

namespace {

// The partners of a year, with their shares: every partner's share of one figure, the shares
// adding back to the figure.
struct Sharing {
    struct Partner {
        qint64 key;
        QString prefix;
        QString refNo;
    };
    std::vector<Partner> partners;
    std::vector<double> ratios;

    QStringList shares(const QString& text, bool twoDecimals = false) const
    {
        return ApportionAmong(text, ratios, twoDecimals);
    }
    QStringList same(const QString& value) const { return QStringList(static_cast<qsizetype>(partners.size()), value); }
    QStringList zeros(const char* zero) const { return same(S(zero)); }
};

// The columns of a partner's row, each with every partner's value.
using Columns = std::vector<std::pair<QString, QStringList>>;

// The business code of the partnership's own business source.
QString businessCodeOf(db::Connection& p, const QString& ya, const QString& refNo, const formp::BusinessLine* own)
{
    bool sourceIsNumber = false;
    const qint64 ownSource = own ? own->sourceNo.trimmed().toLongLong(&sourceIsNumber) : 0;
    if (!own || !sourceIsNumber)
        return {};
    return p
        .scalar(S("SELECT PS_CODE FROM TAXP_PSOURCE WHERE PS_YA = ? AND PS_REF_NO = ? AND "
                  "PS_SOURCENO = ? ORDER BY PT_KEY, PS_KEY"),
                {ya, refNo, ownSource})
        .toString();
}

// The shares of the partnership's own business.
void addOwnBusiness(Columns& columns, const Sharing& s, const formp::BusinessLine* own, const QString& businessCode)
{
    auto ownShares = [&](const QString& text) { return own ? s.shares(text) : s.zeros("0"); };
    const QStringList income = ownShares(own ? own->incomeLoss : QString());
    const QStringList benefits = ownShares(own ? own->benefitTotal : QString());
    columns.push_back({S("CP_B_PIONEER_INCOME"), s.same(own ? own->pioneer : S("0"))});
    columns.push_back({S("CP_B_DIV_INCOME_LOSS"), income});
    for (int k = 1; k <= 10; ++k)
        columns.push_back({QStringLiteral("CP_B_P_BEBEFIT%1").arg(k),
                           ownShares(own ? own->benefits[static_cast<size_t>(k - 1)] : QString())});
    columns.push_back({S("CP_B_P_BEBEFIT_TOTAL"), benefits});
    columns.push_back({S("CP_B_BAL_CHARGE"), ownShares(own ? own->balancingCharge : QString())});
    columns.push_back({S("CP_B_BAL_ALLOWANCE"), ownShares(own ? own->balancingAllowance : QString())});
    columns.push_back({S("CP_B_7A_ALLOWANCE"), ownShares(own ? own->allowance7A : QString())});
    columns.push_back({S("CP_B_EXP_ALLOWANCE"), ownShares(own ? own->exportAllowance : QString())});
    // The sum of the two stored shares, so that the statement adds up as printed.
    QStringList adjusted;
    for (qsizetype i = 0; i < income.size(); ++i)
        adjusted << amount::formatWhole(amount::parse(income[i]) + amount::parse(benefits[i]));
    columns.push_back({S("CP_B_ADJ_INCOMELOSS"), adjusted});
    columns.push_back({S("P_BISINESS_CODE"), s.same(businessCode)});
}

// The shares of the one other partnership's income the statement carries.
void addOtherPartnership(Columns& columns, const Sharing& s, const formp::BusinessLine* other)
{
    auto otherShares = [&](const QString& text) { return other ? s.shares(text) : s.zeros("0"); };
    columns.push_back({S("CP_OP_PIONEER_INCOME"), s.same(other ? other->pioneer : S("0"))});
    columns.push_back({S("CP_OP_REF_PREFIX"), s.same(other ? kRefPrefix : S("0"))});
    columns.push_back({S("CP_OP_REF_NO"), s.same(other ? other->refNo : S("0"))});
    columns.push_back({S("CP_OP_DIV_INCOME_LOSS"), otherShares(other ? other->incomeLoss : QString())});
    columns.push_back({S("CP_OP_BAL_CHARGE"), otherShares(other ? other->balancingCharge : QString())});
    columns.push_back({S("CP_OP_BAL_ALLOWANCE"), otherShares(other ? other->balancingAllowance : QString())});
    columns.push_back({S("CP_OP_7A_ALLOWANCE"), otherShares(other ? other->allowance7A : QString())});
    columns.push_back({S("CP_OP_EXP_ALLOWANCE"), otherShares(other ? other->exportAllowance : QString())});
}

// The shares of the record's other figures; nothing of the amounts withheld.
void addRecordFigures(Columns& columns, const Sharing& s, const db::Recordset& header)
{
    for (const Share& share : kShares) {
        const QString source = header.text(S(share.source));
        columns.push_back({S(share.target), amount::isNumeric(source) ? s.shares(source, share.two)
                                                                      : s.zeros(share.two ? "0.00" : "0")});
    }
    for (const char* column : kWithholding)
        columns.push_back({S(column), s.zeros("0")});
}

// The preceding-year lines, each amount shared out over the partners.
struct Preceding {
    QString prefix, refNo, ya;
    qint64 no = 0;
    QString type, year, mode;
    QStringList amounts, epf;
};
std::vector<Preceding> precedingShares(db::Connection& p, qint64 pKey, const Sharing& s)
{
    std::vector<Preceding> preceding;
    db::Recordset y = p.query(S("SELECT * FROM PRECEDING_YEAR WHERE P_KEY = ? ORDER BY PY_DKEY"), {pKey});
    while (y.next())
        preceding.push_back({y.text(S("P_REF_PREFIX")), y.text(S("P_REF_NO")), y.text(S("P_YA")),
                             y.integer(S("PY_DKEY")), y.text(S("PY_INCOME_TYPE")), y.text(S("PY_PAYMENT_YEAR")),
                             y.text(S("PY_MODE")), s.shares(y.text(S("PY_AMOUNT"))), s.shares(y.text(S("PY_EPF")))});
    return preceding;
}

// Each partner claims his share of the partnership's claims of further deduction.
struct Claim {
    qint64 key = 0;
    QString code;
    QStringList amounts;
};
std::vector<Claim> claimShares(db::Connection& p, qint64 pKey, const Sharing& s)
{
    std::vector<Claim> claims;
    db::Recordset c =
        p.query(S("SELECT PC_KEY, PC_CL_CODE, PC_AMOUNT FROM P_OTHER_CLAIMS WHERE P_KEY = ? ORDER BY PC_KEY"), {pKey});
    while (c.next())
        claims.push_back({c.integer(S("PC_KEY")), c.text(S("PC_CL_CODE")).trimmed(), s.shares(c.text(S("PC_AMOUNT")))});
    return claims;
}

// Stores the CP30 row of each partner, his preceding-year lines and his claims.
void insertPartnerRows(db::Connection& p, qint64 pKey, const QString& ya, const QString& refNo, const Sharing& s,
                       const Columns& columns, const std::vector<Preceding>& preceding,
                       const std::vector<Claim>& claims)
{
    for (size_t i = 0; i < s.partners.size(); ++i) {
        const qsizetype at = static_cast<qsizetype>(i);
        db::Row row{{S("P_KEY"), pKey},
                    {S("P_REF_PREFIX"), kRefPrefix},
                    {S("P_REF_NO"), refNo},
                    {S("P_YA"), ya},
                    {S("CP_KEY"), s.partners[i].key},
                    {S("CP_PREFIX"), s.partners[i].prefix},
                    {S("CP_REF_NO"), s.partners[i].refNo}};
        for (const auto& [column, values] : columns)
            row.push_back({column, values[at]});
        p.insertRow(S("CP30"), row);

        for (const Preceding& l : preceding)
            p.insertRow(S("CP30_PRECEDING_YEAR"), {{S("P_KEY"), pKey},
                                                   {S("P_REF_PREFIX"), l.prefix},
                                                   {S("P_REF_NO"), l.refNo},
                                                   {S("P_YA"), l.ya},
                                                   {S("CP_KEY"), s.partners[i].key},
                                                   {S("PY_DKEY"), l.no},
                                                   {S("PY_INCOME_TYPE"), l.type},
                                                   {S("PY_PAYMENT_YEAR"), l.year},
                                                   {S("PY_AMOUNT"), l.amounts[at]},
                                                   {S("PY_EPF"), l.epf[at]},
                                                   {S("PY_MODE"), l.mode}});
        for (const Claim& cl : claims)
            p.insertRow(S("CP30_CLAIM"), {{S("P_KEY"), pKey},
                                          {S("P_REF_PREFIX"), kRefPrefix},
                                          {S("P_REF_NO"), refNo},
                                          {S("P_YA"), ya},
                                          {S("CP_KEY"), s.partners[i].key},
                                          {S("PC_KEY"), cl.key},
                                          {S("PC_CL_CODE"), cl.code},
                                          {S("PC_AMOUNT"), cl.amounts[at]}});
    }
}

}  // namespace

QStringList GenerateCP30Rows(db::Connection& p, qint64 pKey, const QString& yaText, const QString& refNoText,
                             const std::vector<YearShare>* confirmed)
{
    const QString ya = yaText.trimmed();
    const QString refNo = refNoText.trimmed();
    QStringList notCarried;

    db::Transaction tx(p);
    p.execute(S("DELETE FROM CP30_PRECEDING_YEAR WHERE P_KEY = ?"), {pKey});
    p.execute(S("DELETE FROM CP30_CLAIM WHERE P_KEY = ?"), {pKey});
    p.execute(S("DELETE FROM CP30 WHERE P_KEY = ?"), {pKey});

    // The year is divided at the shares it keeps; a year divided for the first time keeps the
    // shares it is divided at from now on.
    const SharesOfYear year = YearShares(p, refNo, ya);
    db::Recordset header = p.query(S("SELECT * FROM PARTNERSHIP_INCOME WHERE P_KEY = ?"), {pKey});
    if (!header.next()) {
        tx.commit();
        return notCarried;
    }
    const std::vector<formp::BusinessLine> lines = formp::LoadBusinessLines(p, pKey);
    // The whole of the year's income goes to the partners of its basis period: a year with none,
    // or shares that make up nothing, is not saved as if it were divided.
    if (year.partnershipKey != 0 && year.dividesNothing())
        throw store::Refused(store::Refusal{NothingDividedMessage(p, refNo, ya, year)});
    // Shares no year divided before gives, or shares scaled to the whole, are the clerk's to
    // confirm: never taken unasked, nor at other shares than he confirmed.
    if (year.needsConfirming() && (!confirmed || *confirmed != year.dividedAt())) {
        if (!year.scaled.empty())
            throw store::Refused(store::Refusal{NotWholeMessage(ya, year, formp::DivisibleIncome(lines))});
        throw store::Refused(store::Refusal{UnconfirmedSharesMessage(ya)});
    }
    Sharing sharing;
    for (const YearShare& s : year.dividedAt()) {
        sharing.partners.push_back({s.partnerKey, s.prefix, s.refNo});
        sharing.ratios.push_back(PartnerRatio(s.share, s.basis));
    }
    if (sharing.partners.empty()) {
        tx.commit();
        return notCarried;
    }
    if (!year.kept())
        KeepYearShares(p, year.partnershipKey, ya, year.dividedAt());

    const formp::BusinessLinePick pick = formp::PickBusinessLines(lines, refNo);
    for (size_t i : pick.rest)
        notCarried << formp::DescribeBusinessLine(lines[i]);
    const formp::BusinessLine* own = pick.own ? &lines[*pick.own] : nullptr;
    const formp::BusinessLine* other = pick.other ? &lines[*pick.other] : nullptr;

    Columns columns;
    addOwnBusiness(columns, sharing, own, businessCodeOf(p, ya, refNo, own));
    addOtherPartnership(columns, sharing, other);
    addRecordFigures(columns, sharing, header);
    const std::vector<Preceding> preceding = precedingShares(p, pKey, sharing);
    const std::vector<Claim> claims = claimShares(p, pKey, sharing);
    insertPartnerRows(p, pKey, ya, refNo, sharing, columns, preceding, claims);
    tx.commit();
    return notCarried;
}

QStringList YearsAfter(db::Connection& p, const QString& refNo, const QString& ya)
{
    const int from = ya.trimmed().toInt();
    std::set<int> years;
    for (const QString& kept : YearsWithShares(p, refNo))
        years.insert(kept.toInt());
    db::Recordset rs = p.query(S("SELECT P_YA FROM PARTNERSHIP_INCOME WHERE P_REF_NO = ?"), {refNo.trimmed()});
    while (rs.next())
        years.insert(rs.text(0).trimmed().toInt());
    QStringList out;
    for (int y : years)
        if (y > from)
            out << QString::number(y);
    return out;
}

QStringList ApplySharesToYears(db::Connection& p, const QString& refNo, const QString& ya, const QStringList& laterYears,
                               QStringList* notCarried)
{
    const int from = ya.trimmed().toInt();
    std::set<int> years{from};
    for (const QString& later : laterYears)
        if (later.trimmed().toInt() > from)
            years.insert(later.trimmed().toInt());
    QStringList rebuilt;
    db::Transaction tx(p);
    for (int y : years) {
        const QString year = QString::number(y);
        // Today's shares of the partners of the year's basis period, whatever the year kept.
        const qint64 partnership =
            p.scalar(S("SELECT PT_KEY FROM TAXP_PROFILE WHERE PT_REF_NO = ? ORDER BY PT_KEY"), {refNo.trimmed()})
                .toLongLong();
        if (partnership == 0)
            break;
        KeepYearShares(p, partnership, year, PartnersOfBasisPeriod(p, partnership, year));
        const qint64 key =
            p.scalar(S("SELECT P_KEY FROM PARTNERSHIP_INCOME WHERE P_REF_NO = ? AND P_YA = ? ORDER BY P_KEY"),
                     {refNo.trimmed(), year})
                .toLongLong();
        if (key == 0)
            continue;
        const QStringList lines = GenerateCP30Rows(p, key, year, refNo);
        if (notCarried)
            *notCarried << lines;
        rebuilt << year;
    }
    tx.commit();
    return rebuilt;
}

store::Answer UpdatePartnershipWithShares(db::Connection& p, const PartnershipRecord& record,
                                          db::RecordVersion* version, const QString& ya,
                                          const QStringList& laterYears, QStringList* rebuilt)
{
    QStringList years;
    store::Answer answer = store::Answered([&] {
        db::Transaction tx(p);
        db::RecordVersion saved = version ? *version : db::RecordVersion();
        const store::Answer stored = UpdatePartnership(p, record, version ? &saved : nullptr);
        if (!stored.isStored())
            return stored;
        if (!ya.trimmed().isEmpty())
            years = ApplySharesToYears(p, record.profile.refNo, ya, laterYears);
        if (version)
            saved = PartnershipVersion(p, record.key);
        tx.commit();
        if (version)
            *version = saved;
        return stored;
    });
    if (rebuilt && answer.isStored())
        *rebuilt = years;
    return answer;
}

QString NotCarriedMessage(const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    return S("A partner's CP30 holds the partnership's own business and one other partnership's income; these "
             "lines are not in the partners' CP30 rows:\r") +
           lines.join(S("\r"));
}

}  // namespace partnership
