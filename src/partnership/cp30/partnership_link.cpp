#include "partnership/cp30/partnership_link.h"

#include "computation/ComputationContext.h"
#include "computation/linked_partnerships.h"
#include "computation/partner_share.h"
#include "computation/save/recompute.h"
#include "computation/schema/partnership_columns.h"
#include "income/opening_balance/opening_balance.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "taxpayer/common.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace partnership {

namespace {

namespace column = source_columns::partnership;
namespace claim_column = source_columns::partnership_claim;
const schema::RecordColumns& kRecord = source_columns::kPartnership.record;

QString named(const char* column)
{
    return QLatin1String(column);
}

const QString kZero = QStringLiteral("0");

QString text(const db::Recordset& rs, const char* column)
{
    const QString c = QString::fromLatin1(column);
    return rs.isNull(c) ? QString() : rs.text(c);
}

// A CP30 text as the income row keeps it: trimmed, "0" when there is nothing.
QString kept(const QString& t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? kZero : s;
}

// The allowances brought forward, each with the columns and the opening-balance line it feeds.
struct AllowanceKind {
    const char* carriedForward;  // of the previous year's income row
    int lineType;                // OBD_ID of its opening-balance line
    QString CP30Figures::*amount;
    double BroughtForward::*broughtForward;
    double BroughtForward::*share;  // what the line holds of the year's own
    const char* yearShare;          // the column of the income row that keeps it
};
const AllowanceKind kKinds[] = {
    {"PSCA_BAL_CF", 6, &CP30Figures::balancingAllowance, &BroughtForward::capitalAllowance,
     &BroughtForward::capitalAllowanceShare, "PSCA_YEAR_SHARE"},
    {"PS_P7A_CF", 4, &CP30Figures::allowance7A, &BroughtForward::allowance7A, &BroughtForward::allowance7AShare,
     "PS_P7A_YEAR_SHARE"},
    {"PS_EA_CF", 9, &CP30Figures::exportAllowance, &BroughtForward::exportAllowance,
     &BroughtForward::exportAllowanceShare, "PS_EA_YEAR_SHARE"},
};

// The columns of a CP30 row that hold the share of a partnership's business: of the
// partnership's own (CP_B_), and of another partnership's in which it is a partner (CP_OP_,
// which holds no balance or capital allowance).
struct FigureColumns {
    QString CP30Figures::*figure;
    const char* own;
    const char* other;
};
const FigureColumns kFigureColumns[] = {
    {&CP30Figures::adjustedIncomeLoss, "CP_B_ADJ_INCOMELOSS", "CP_OP_DIV_INCOME_LOSS"},
    {&CP30Figures::balancingAllowance, "CP_B_BAL_ALLOWANCE", "CP_OP_BAL_ALLOWANCE"},
    {&CP30Figures::balancingCharge, "CP_B_BAL_CHARGE", "CP_OP_BAL_CHARGE"},
    {&CP30Figures::allowance7A, "CP_B_7A_ALLOWANCE", "CP_OP_7A_ALLOWANCE"},
    {&CP30Figures::exportAllowance, "CP_B_EXP_ALLOWANCE", "CP_OP_EXP_ALLOWANCE"},
    {&CP30Figures::balanceAllowance, "CP_B_BALANCE_ALLOWANCE", nullptr},
    {&CP30Figures::capitalAllowance, "CP_B_CAPITAL_ALLOWANCE", nullptr},
};

// One CP30 row of the taxpayer as the link reads it.
struct CP30Row {
    QString ya;
    QString refNo;          // the partnership's
    QString prefix;         // the partnership's ("D")
    qint64 recordKey = 0;   // P_KEY
    qint64 partnerKey = 0;  // CP_KEY
    CP30Figures figures;
    CP30OtherFigures other;
    // The partner's share of the income of another partnership in which this one is a partner.
    QString otherPrefix;  // CP_OP_REF_PREFIX
    QString otherRefNo;   // CP_OP_REF_NO: "0" or empty for none
    CP30Figures otherFigures;
    QString sec132;  // CP_TAXDED_132
    QString sec133;  // CP_TAXDED_133
};

std::vector<CP30Row> readCP30(db::Connection& p, const LinkTaxpayer& t)
{
    // In year order: the link carries and works out one year after the other (LinkPartnership).
    db::Recordset rs = p.query(
        QStringLiteral("SELECT P_KEY, CP_KEY, P_YA, P_REF_NO, P_REF_PREFIX, CP_B_ADJ_INCOMELOSS, CP_B_BAL_ALLOWANCE, "
                       "CP_B_BAL_CHARGE, CP_B_7A_ALLOWANCE, CP_B_EXP_ALLOWANCE, CP_B_BALANCE_ALLOWANCE, "
                       "CP_B_CAPITAL_ALLOWANCE, CP_DIV_MALDIV, CP_TAX_MALDIV, CP_DIVISIBLE_INT_DIS, "
                       "CP_DIVISIBLE_RENT_ROY_PRE, CP_DIVISIBLE_NOTLISTED, CP_DIVISIBLE_ADD_43, CP_TAXDED_110, "
                       "CP_DIVS_EXP_1, CP_DIVS_EXP_2, CP_DIVS_EXP_3, CP_DIVS_EXP_4, "
                       "CP_DIVS_EXP_5, CP_DIVS_EXP_6, CP_DIVS_EXP_7, CP_DIVS_EXP_8, CP_OP_REF_PREFIX, CP_OP_REF_NO, "
                       "CP_OP_DIV_INCOME_LOSS, CP_OP_BAL_CHARGE, CP_OP_BAL_ALLOWANCE, CP_OP_7A_ALLOWANCE, "
                       "CP_OP_EXP_ALLOWANCE, CP_TAXDED_132, CP_TAXDED_133 FROM CP30 "
                       "WHERE CP_REF_NO = ? AND CP_PREFIX = ? ORDER BY P_YA, P_REF_NO, P_KEY, CP_KEY"),
        {t.refNo, t.prefix});
    std::vector<CP30Row> out;
    while (rs.next()) {
        CP30Row r;
        r.ya = text(rs, "P_YA").trimmed();
        r.refNo = text(rs, "P_REF_NO").trimmed();
        r.prefix = text(rs, "P_REF_PREFIX").trimmed();
        for (const FigureColumns& c : kFigureColumns) {
            r.figures.*c.figure = text(rs, c.own);
            if (c.other)
                r.otherFigures.*c.figure = text(rs, c.other);
        }
        r.recordKey = rs.integer(QStringLiteral("P_KEY"));
        r.partnerKey = rs.integer(QStringLiteral("CP_KEY"));
        CP30OtherFigures& o = r.other;
        o.dividend = text(rs, "CP_DIV_MALDIV");
        o.dividendTax = text(rs, "CP_TAX_MALDIV");
        o.interest = text(rs, "CP_DIVISIBLE_INT_DIS");
        o.rentRoyalty = text(rs, "CP_DIVISIBLE_RENT_ROY_PRE");
        o.otherIncome = text(rs, "CP_DIVISIBLE_NOTLISTED");
        o.sec110Tax = text(rs, "CP_TAXDED_110");
        o.addition43 = text(rs, "CP_DIVISIBLE_ADD_43");
        o.prospecting = text(rs, "CP_DIVS_EXP_1");
        o.agriculture = text(rs, "CP_DIVS_EXP_2");
        for (int k = 0; k < 6; ++k)
            o.gifts[k] = text(rs, QStringLiteral("CP_DIVS_EXP_%1").arg(k + 3).toLatin1().constData());
        r.otherPrefix = text(rs, "CP_OP_REF_PREFIX").trimmed();
        r.otherRefNo = text(rs, "CP_OP_REF_NO").trimmed();
        r.sec132 = text(rs, "CP_TAXDED_132");
        r.sec133 = text(rs, "CP_TAXDED_133");
        out.push_back(std::move(r));
    }
    // The partner's share of each claim of the records, in claim order.
    for (CP30Row& r : out) {
        db::Recordset claims =
            p.query(QStringLiteral(
                        "SELECT PC_CL_CODE, PC_AMOUNT FROM CP30_CLAIM WHERE P_KEY = ? AND CP_KEY = ? ORDER BY PC_KEY"),
                    {r.recordKey, r.partnerKey});
        while (claims.next())
            r.other.claims.push_back({text(claims, "PC_CL_CODE").trimmed(), text(claims, "PC_AMOUNT")});
    }
    return out;
}

// Whether a CP30 row holds a share of another partnership's income.
bool hasOtherShare(const CP30Row& r)
{
    for (const FigureColumns& c : kFigureColumns)
        if (c.other && amount::parse((r.otherFigures.*c.figure).trimmed()) != 0)
            return true;
    return false;
}

// The partnership that a CP30 row's share of another partnership comes from: "D" (or the
// stored prefix) and its reference number; empty when the row names none.
std::pair<QString, QString> otherPartnership(const CP30Row& r)
{
    if (r.otherRefNo.isEmpty() || r.otherRefNo == kZero)
        return {};
    const QString prefix = r.otherPrefix.isEmpty() || r.otherPrefix == kZero ? QStringLiteral("D") : r.otherPrefix;
    return {prefix, r.otherRefNo};
}

// A partnership as the register holds it (all empty when it does not).
struct Registered {
    QString name;
    QString regNo;
    QString type;  // of its first source of the year: code and type joined by "-"
};

// The register's entry of each partnership the CP30 rows name, of their own and of the other
// partnerships their shares come from, by prefix, reference number and year.
using RegisterKey = std::tuple<QString, QString, QString>;
std::map<RegisterKey, Registered> registerEntries(db::Connection& p, const std::vector<CP30Row>& rows)
{
    std::map<RegisterKey, Registered> out;
    const auto look = [&](const QString& prefix, const QString& refNo, const QString& ya) {
        const RegisterKey key{prefix, refNo, ya};
        if (out.count(key))
            return;
        Registered& e = out[key];
        db::Recordset rs = p.query(QStringLiteral("SELECT PT_KEY, PT_NAME, PT_REGISTER_NO FROM TAXP_PROFILE WHERE "
                                                  "PT_REF_NO = ? AND PT_REF_PREFIX = ? ORDER BY PT_KEY"),
                                   {refNo, prefix});
        if (!rs.next())
            return;
        e.name = text(rs, "PT_NAME").trimmed();
        e.regNo = text(rs, "PT_REGISTER_NO");
        db::Recordset source = p.query(QStringLiteral("SELECT PS_CODE, PS_TYPE FROM TAXP_PSOURCE WHERE PT_KEY = ? AND "
                                                      "PS_YA = ? ORDER BY PS_SOURCENO"),
                                       {rs.integer(QStringLiteral("PT_KEY")), ya});
        if (source.next())
            e.type = text(source, "PS_CODE") + QLatin1Char('-') + text(source, "PS_TYPE");
    };
    for (const CP30Row& r : rows) {
        look(r.prefix, r.refNo, r.ya);
        if (hasOtherShare(r)) {
            const auto [prefix, refNo] = otherPartnership(r);
            if (!refNo.isEmpty())
                look(prefix, refNo, r.ya);
        }
    }
    return out;
}

// What one income row is made of: the partnership's reference number and the partner's share
// of its business and of its other income in the year.
struct Share {
    QString ya;
    QString refNo;  // the partnership's, without its prefix
    CP30Figures figures;
    CP30OtherFigures other;
};

// A partnership source as this run stored it.
struct Stored {
    QString ya;
    qint64 sourceNo = 0;
    QString file1, file2, file3;
    QString type;
};

// The number a rebuilt source takes: the number its partnership was first given (in its
// earliest year) when that is free in the year, else the count of the year's sources plus one,
// else the lowest free number, so that numbers stay unique within a taxpayer and year.
qint64 chooseSourceNo(db::Connection& main, const QString& refNo, const QString& ya, const QString& companyName)
{
    std::set<qint64> taken;
    db::Recordset year = main.query(
        QStringLiteral("SELECT PS_SOURCENO FROM TAXP_PARTNERSHIP WHERE PS_KEY = ? AND PS_YA = ?"), {refNo, ya});
    qint64 count = 0;
    while (year.next()) {
        ++count;
        if (!year.value(0).isNull())
            taken.insert(year.value(0).toLongLong());
    }
    db::Recordset first = main.query(QStringLiteral("SELECT PS_SOURCENO FROM TAXP_PARTNERSHIP WHERE PS_KEY = ? AND "
                                                    "PS_COM_NAME = ? AND PS_SOURCENO IS NOT NULL "
                                                    "ORDER BY PS_YA, PS_SOURCENO"),
                                     {refNo, companyName});
    qint64 candidate = first.next() ? first.value(0).toLongLong() : count + 1;
    if (candidate < 1 || taken.count(candidate)) {
        candidate = 1;
        while (taken.count(candidate))
            ++candidate;
    }
    return candidate;
}

qint64 openingBalanceKey(db::Connection& main, const LinkTaxpayer& t, const QString& ya)
{
    const QVariant found = main.scalar(
        QStringLiteral("SELECT MIN(OB_KEY) FROM OPENING_BALANCE WHERE OB_REF_NO = ? AND OB_YA = ?"), {t.refNo, ya});
    if (!found.isNull())
        return found.toLongLong();
    return main.insertWithNewKey(QStringLiteral("OPENING_BALANCE"), QStringLiteral("OB_KEY"),
                                 {{QStringLiteral("OB_PREFIX"), t.prefix},
                                  {QStringLiteral("OB_REF_NO"), t.refNo},
                                  {QStringLiteral("OB_YA"), ya},
                                  {QStringLiteral("OB_NAME"), t.name},
                                  {QStringLiteral("OB_FILE_NO"), t.fileNo}});
}

BroughtForward broughtForward(db::Connection& main, const LinkTaxpayer& t, const QString& ya, qint64 sourceNo,
                              const CP30Figures& f)
{
    BroughtForward bf;
    bool ok = false;
    const int year = ya.toInt(&ok);
    std::optional<db::Recordset> previous;
    if (ok) {
        previous = main.query(QStringLiteral("SELECT PSCA_BAL_CF, PS_P7A_CF, PS_EA_CF FROM %1 "
                                             "WHERE PN_REF_NO = ? AND PN_YA = ? AND PS_SOURCE = ? ORDER BY PN_KEY")
                                  .arg(source_columns::partnershipTable()),
                              {t.refNo, QString::number(year - 1), sourceNo});
        bf.fromPreviousYear = previous->next();
    }
    for (const AllowanceKind& k : kKinds) {
        // The year's own goes into the line with what the year before carries forward; without
        // a row of the year before, an allowance above 0 joins what the user brought forward
        // himself (writeOpeningLines).
        bool isAmount = false;
        const double share = amount::parse((f.*k.amount).trimmed(), &isAmount);
        if (bf.fromPreviousYear)
            bf.*k.broughtForward = amount::parse(text(*previous, k.carriedForward)) + amount::parse(f.*k.amount);
        bf.*k.share = bf.fromPreviousYear || (isAmount && share > 0) ? share : 0;
    }
    return bf;
}

// The amount of an opening-balance line as the link writes it: whole ringgit, or with its sen
// where a balance the user brought forward himself has them.
QString lineAmount(double value)
{
    return amount::round(value, 2) == amount::round(value) ? amount::formatWhole(value) : amount::formatTwo(value);
}

void writeOpeningLines(db::Connection& main, qint64 obKey, const LinkTaxpayer& t, const QString& ya, qint64 sourceNo,
                       const BroughtForward& bf)
{
    const QString source = QString::number(sourceNo);
    // The share of each kind the link put into the lines when it last carried this year and
    // source, as its income row keeps it: without a row of the year before, the rest of a line is
    // what the user brought forward himself.
    db::Recordset linked = main.query(QStringLiteral("SELECT PSCA_YEAR_SHARE, PS_P7A_YEAR_SHARE, PS_EA_YEAR_SHARE "
                                                     "FROM %1 WHERE PN_REF_NO = ? AND PN_YA = ? AND "
                                                     "PS_SOURCE = ? ORDER BY PN_KEY")
                                          .arg(source_columns::partnershipTable()),
                                      {t.refNo, ya, sourceNo});
    const bool linkedBefore = linked.next();
    for (const AllowanceKind& k : kKinds) {
        const QString type = QString::fromLatin1(opening_balance::KindOfLineType(k.lineType)->type);
        const db::Row where{{QStringLiteral("OB_KEY"), obKey},
                            {QStringLiteral("OBD_TYPE"), type},
                            {QStringLiteral("OBD_SOURCENO"), source}};
        double value = 0;
        qint64 lineNo = 1;
        if (bf.fromPreviousYear) {
            // With the source's row of the year before, the line is what that row carries forward
            // with the year's allowance, also when the year has none of its own (and no line when
            // that comes to nothing).
            value = bf.*k.broughtForward;
        } else {
            const double before = linkedBefore ? amount::parse(text(linked, k.yearShare)) : 0;
            const double share = bf.*k.share;
            // Nothing of the link's in the line, before or now: it stays as the user left it.
            if (before == 0 && share == 0)
                continue;
            db::Recordset was = main.query(QStringLiteral("SELECT OBD_LINE, OBD_AMOUNT FROM OPENING_BALANCE_DE WHERE "
                                                          "OB_KEY = ? AND OBD_TYPE = ? AND OBD_SOURCENO = ? "
                                                          "ORDER BY OBD_LINE"),
                                           {obKey, type, source});
            double entered = 0;
            bool present = false;
            while (was.next()) {
                if (!present && !was.value(0).isNull())
                    lineNo = was.value(0).toLongLong();
                present = true;
                entered += amount::parse(text(was, "OBD_AMOUNT"));
            }
            // The link replaces its own share of the line and keeps the rest, so that linking
            // again on the same figures leaves the line as it was.
            value = (present ? std::max(0.0, entered - before) : 0.0) + share;
        }
        main.deleteRows(QStringLiteral("OPENING_BALANCE_DE"), where);
        if (value <= 0)
            continue;
        main.insertRow(QStringLiteral("OPENING_BALANCE_DE"), {{QStringLiteral("OB_KEY"), obKey},
                                                              {QStringLiteral("OBD_ID"), k.lineType},
                                                              {QStringLiteral("OBD_TYPE"), type},
                                                              {QStringLiteral("OBD_LINE"), lineNo},
                                                              {QStringLiteral("OBD_SOURCENO"), source},
                                                              {QStringLiteral("OBD_AMOUNT"), lineAmount(value)}});
    }
}

// The partnership loss the year brings forward from the source (ITA 1967 s.43(2)): what the
// year before's computation carries forward of its loss, as the year end brings it forward. Only
// where the source has a row of the year before, whose computation the link has just worked out;
// otherwise the line stays as the user left it (his own loss brought forward into his first year
// here).
void writeLossLine(db::Connection& main, qint64 obKey, const LinkTaxpayer& t, const QString& ya, qint64 sourceNo,
                   const BroughtForward& bf)
{
    if (!bf.fromPreviousYear)
        return;
    const QString before = QString::number(ya.toInt() - 1);
    db::Recordset computation = main.query(
        QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ? ORDER BY TC_KEY"),
        {t.refNo, before});
    if (!computation.next())
        return;
    db::Recordset loss = main.query(QStringLiteral("SELECT TCA_BALANCE_CF FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = ? AND "
                                                   "TCA_MODE = ? AND TCA_SOURCE = ? ORDER BY TCA_KEY"),
                                    {computation.value(0), QStringLiteral("Partnership"), sourceNo});
    const double value = loss.next() ? amount::parse(text(loss, "TCA_BALANCE_CF")) : 0;
    constexpr int kLossLine = 7;
    const QString type = QString::fromLatin1(opening_balance::KindOfLineType(kLossLine)->type);
    const QString source = QString::number(sourceNo);
    main.deleteRows(QStringLiteral("OPENING_BALANCE_DE"), {{QStringLiteral("OB_KEY"), obKey},
                                                           {QStringLiteral("OBD_TYPE"), type},
                                                           {QStringLiteral("OBD_SOURCENO"), source}});
    if (value <= 0)
        return;
    main.insertRow(QStringLiteral("OPENING_BALANCE_DE"), {{QStringLiteral("OB_KEY"), obKey},
                                                          {QStringLiteral("OBD_ID"), kLossLine},
                                                          {QStringLiteral("OBD_TYPE"), type},
                                                          {QStringLiteral("OBD_LINE"), 1},
                                                          {QStringLiteral("OBD_SOURCENO"), source},
                                                          {QStringLiteral("OBD_AMOUNT"), lineAmount(value)}});
}

// An allowance the user set himself on the row the link replaces holds: the computation sets
// off his figure, not the one the law gives the CP30 figures. The columns and values of those
// figures, with their flags.
db::Row figuresSetByHand(db::Connection& main, const QVariant& rowKey)
{
    db::Row ownFigures;
    const std::pair<const char*, const char*> own[] = {{column::kSch7A, column::kSch7AByHand},
                                                       {column::kExports, column::kExportsByHand}};
    db::Recordset was =
        main.query(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                       .arg(named(own[0].first), named(own[0].second), named(own[1].first), named(own[1].second),
                            source_columns::partnershipTable(), named(kRecord.key)),
                   {rowKey});
    if (!was.next())
        return ownFigures;
    for (const auto& [figure, flag] : own)
        if (text(was, flag).trimmed() == QLatin1String("1")) {
            ownFigures.emplace_back(QString::fromLatin1(figure), text(was, figure));
            ownFigures.emplace_back(QString::fromLatin1(flag), QStringLiteral("1"));
        }
    return ownFigures;
}

// Replaces the claim lines of an income row with the partner's share of each claim.
void writeClaims(db::Connection& main, qint64 key, const std::vector<CP30OtherFigures::Claim>& claims)
{
    main.deleteRows(source_columns::partnershipClaimTable(), {{named(claim_column::kRecord), key}});
    qint64 line = 0;
    for (const CP30OtherFigures::Claim& claim : claims) {
        // A claim whose share comes to nothing is not one of the partner's.
        if (amount::parse(claim.amount) == 0)
            continue;
        main.insertRow(source_columns::partnershipClaimTable(),
                       {{named(claim_column::kRecord), key},
                        {named(claim_column::kLine), ++line},
                        {named(claim_column::kCode), claim.code},
                        {named(claim_column::kAmount), amount::formatWhole(amount::parse(claim.amount))}});
    }
}

// Replaces the income rows of the taxpayer, year and source with one row, which keeps the
// digest of the CP30 figures it is made of (`linked`); it keeps the key of the row it replaces,
// and returns it.
qint64 writeIncomeRow(db::Connection& main, const LinkTaxpayer& t, const Share& c, const Stored& source,
                      const QString& regNo, const BroughtForward& bf, const QString& linked)
{
    const db::Row where{
        {named(kRecord.refNo), t.refNo}, {named(kRecord.year), c.ya}, {named(column::kSource), source.sourceNo}};
    const QVariant previous = main.scalar(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
                                              .arg(named(kRecord.key), source_columns::partnershipTable(),
                                                   named(kRecord.refNo), named(kRecord.year), named(column::kSource)),
                                          {t.refNo, c.ya, source.sourceNo});
    const db::Row ownFigures = previous.isNull() ? db::Row{} : figuresSetByHand(main, previous);
    main.deleteRows(source_columns::partnershipTable(), where);
    const QString body = c.refNo.left(std::max<qsizetype>(0, c.refNo.size() - 2));
    db::Row row{{named(kRecord.year), c.ya},
                {named(kRecord.prefix), t.prefix},
                {named(kRecord.refNo), t.refNo},
                {named(kRecord.fileNo), t.fileNo},
                {named(kRecord.name), t.name.trimmed()},
                {named(column::kSource), source.sourceNo},
                {named(column::kPFileNo), body + QLatin1Char('-') + c.refNo.right(2)},
                {named(column::kType), source.type},
                {named(column::kRegNo), regNo}};
    for (auto& [column, value] : IncomeAmounts(c.figures, bf))
        row.emplace_back(column, value);
    for (auto& [column, value] : OtherIncomeAmounts(c.other))
        row.emplace_back(column, value);
    row.emplace_back(named(column::kLinkedCp30), linked);
    for (const auto& [column, value] : ownFigures) {
        const auto at = std::find_if(row.begin(), row.end(), [&](const auto& cv) { return cv.first == column; });
        if (at != row.end())
            at->second = value;
        else
            row.emplace_back(column, value);
    }
    qint64 key = 0;
    if (previous.isNull()) {
        key = main.insertWithNewKey(source_columns::partnershipTable(), named(kRecord.key), std::move(row));
    } else {
        key = previous.toLongLong();
        row.insert(row.begin(), std::make_pair(named(kRecord.key), QVariant(key)));
        main.insertRow(source_columns::partnershipTable(), row);
    }
    writeClaims(main, key, c.other.claims);
    return key;
}

// A year and a partnership's file number ("D", the number less its last two characters, "-",
// those two).
using YearAndFile = std::pair<QString, QString>;

// The partnership sources of the years that a link named by their own file number: those of a
// partnership outside the register whose income came as a share of another partnership.
std::set<YearAndFile> sourcesNamedByTheirFileNo(db::Connection& main, const LinkTaxpayer& t, const QStringList& years)
{
    std::set<YearAndFile> out;
    for (const QString& ya : years) {
        db::Recordset rs =
            main.query(QStringLiteral("SELECT PS_FILE_NO1, PS_FILE_NO2, PS_FILE_NO3, PS_COM_NAME FROM "
                                      "TAXP_PARTNERSHIP WHERE PS_KEY = ? AND PS_PREFIX = ? AND PS_YA = ?"),
                       {t.refNo, t.prefix, ya});
        while (rs.next()) {
            const QString file = text(rs, "PS_FILE_NO1").trimmed() + text(rs, "PS_FILE_NO2").trimmed() +
                                 QLatin1Char('-') + text(rs, "PS_FILE_NO3").trimmed();
            if (text(rs, "PS_COM_NAME").trimmed() == file)
                out.insert({ya, file});
        }
    }
    return out;
}

// The partnership's reference number of a file number without its "D" ("12345678-09").
QString refNoOfFile(const QString& file)
{
    const qsizetype dash = file.size() - 3;
    return dash >= 0 && file.at(dash) == QLatin1Char('-') ? file.left(dash) + file.right(2) : file;
}

bool inRegister(db::Connection& p, const QString& refNo)
{
    return p.query(QStringLiteral("SELECT PT_KEY FROM TAXP_PROFILE WHERE PT_REF_NO = ?"), {refNo}).next();
}

}  // namespace

std::vector<std::pair<QString, QString>> IncomeAmounts(const CP30Figures& f, const BroughtForward& bf)
{
    const double adj = amount::parse(f.adjustedIncomeLoss);
    const double bc = amount::parse(f.balancingCharge);
    const double ba = amount::parse(f.balancingAllowance);

    const QString adjIncome = adj > 0 ? kept(f.adjustedIncomeLoss) : kZero;
    // The share worked down as the entry window works a record: the balancing allowance (the
    // partner's share of the year's capital allowance) within the total; a loss takes no part in
    // the total and is set against his aggregate income, so a balancing charge beside it stays
    // statutory income.
    computation::PartnerShareCeilings ceilings;
    ceilings.allowanceWithinTotal = true;
    ceilings.nothingBelowNothing = true;
    const computation::PartnerShareWorking w = computation::WorkPartnerShare(
        adj, bc, ba, amount::parse(f.allowance7A), amount::parse(f.exportAllowance), ceilings);
    const double total = w.total;
    const double statutory = w.statutory;
    const QString afterAllowances = amount::formatWhole(w.afterAllowances);

    const double available =
        bf.capitalAllowance + amount::parse(f.capitalAllowance.trimmed()) + amount::parse(f.balanceAllowance.trimmed());
    const double utilised = amount::round(std::min(available, amount::parse(adjIncome)));
    const QString utilisedText = amount::general(utilised);

    return {
        {named(column::kAdjIncome), adjIncome},
        {named(column::kBalCharges), kept(f.balancingCharge)},
        {named(column::kTotal), amount::formatWhole(total)},
        {named(column::kCapitalAllowance), utilisedText},
        {named(column::kStatIncome), amount::formatWhole(statutory)},
        {named(column::kSch7A), kept(f.allowance7A)},
        {named(column::kSch7AStatIncome), afterAllowances},
        {named(column::kExports), kept(f.exportAllowance)},
        {named(column::kExportsStatIncome), afterAllowances},
        {named(column::kCABalanceBF), amount::general(bf.capitalAllowance)},
        {QStringLiteral("PSCA_AA"), kZero},
        {QStringLiteral("PSCA_IA"), kZero},
        {QStringLiteral("PSCA_NA"), kZero},
        {named(column::kCAForTheYear), kZero},
        {named(column::kCABalancing), kZero},
        {named(column::kCATotal), amount::general(available)},
        {named(column::kCAUtilised), utilisedText},
        {named(column::kCABalanceCF), amount::general(amount::round(available - utilised))},
        {QStringLiteral("PS_P7A_BF"), kZero},
        {QStringLiteral("PS_P7A_CURR_CLAIM"), kZero},
        {QStringLiteral("PS_P7A_TOTAL"), kZero},
        {QStringLiteral("PS_P7A_CURR_CLAIM_UTIL"), kZero},
        {named(column::k7ACarried), amount::general(bf.allowance7A)},
        {named(column::kAdjLoss), adj < 0 ? amount::formatWhole(-adj) : kZero},
        {QStringLiteral("PS_EA_BF"), kZero},
        {QStringLiteral("PS_EA_CURR_CLAIM"), kZero},
        {QStringLiteral("PS_EA_TOTAL"), kZero},
        {QStringLiteral("PS_EA_CURR_CLAIM_UTIL"), kZero},
        {named(column::kExportsCarried), amount::general(bf.exportAllowance)},
        {QStringLiteral("PS_P7A_RA_WITHDRAWAL"), kZero},
        {named(column::kRAAdjustment), kZero},
        {named(column::kCAYearShare), amount::general(bf.capitalAllowanceShare)},
        {named(column::k7AYearShare), amount::general(bf.allowance7AShare)},
        {named(column::kExportsYearShare), amount::general(bf.exportAllowanceShare)},
    };
}

std::vector<std::pair<QString, QString>> OtherIncomeAmounts(const CP30OtherFigures& o)
{
    // A share that is no number (or none) is nothing.
    const auto whole = [](const QString& t) { return amount::formatWhole(amount::parse(t.trimmed())); };
    const auto sen = [](const QString& t) { return amount::formatTwo(amount::parse(t.trimmed())); };
    std::vector<std::pair<QString, QString>> out = {
        {named(column::kDividend), whole(o.dividend)},       {named(column::kDividendTax), sen(o.dividendTax)},
        {named(column::kInterest), whole(o.interest)},       {named(column::kRentRoyalty), whole(o.rentRoyalty)},
        {named(column::kOtherIncome), whole(o.otherIncome)}, {named(column::kSec110Tax), sen(o.sec110Tax)},
        {named(column::kAddition43), whole(o.addition43)},   {named(column::kProspecting), whole(o.prospecting)},
        {named(column::kAgriculture), whole(o.agriculture)},
    };
    for (int k = 0; k < 6; ++k)
        out.emplace_back(named(column::kGifts[k]), whole(o.gifts[k]));
    return out;
}

QStringList LinkedYears(const std::vector<taxpayer::PartnershipSourceRow>& listed)
{
    std::set<QString> years;
    for (const taxpayer::PartnershipSourceRow& r : listed)
        years.insert(r.year.trimmed());
    return QStringList(years.begin(), years.end());
}

qint64 StoredSourcesInYears(db::Connection& main, const QString& refNo, const QString& prefix, const QStringList& years)
{
    qint64 n = 0;
    for (const QString& ya : years)
        n += main.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PARTNERSHIP WHERE PS_KEY = ? AND PS_PREFIX = ? AND "
                                        "PS_YA = ?"),
                         {refNo, prefix, ya})
                 .toLongLong();
    return n;
}

std::optional<taxpayer::Refusal> LinkRefusal(const LinkTaxpayer& t, const QStringList& years,
                                             const taxpayer::RightCheck& allowed)
{
    if (!allowed)
        return std::nullopt;
    QStringList asked = years;
    if (asked.isEmpty())
        asked << QString();
    for (const QString& ya : asked)
        for (const char* function : {"Add", "Edit", "Delete"}) {
            if (allowed(ya.trimmed(), t.refNo.trimmed(), QLatin1String(function)))
                continue;
            taxpayer::Refusal r;
            r.style = msgbox::vbExclamation;
            r.message = ya.trimmed().isEmpty() ? QStringLiteral("You have no right to access to this module !")
                                               : QStringLiteral(
                                                     "Reference No. %1 is locked for you in Y/A %2: %3 is not allowed. "
                                                     "Nothing was transferred.")
                                                     .arg(t.refNo.trimmed(), ya.trimmed(), QLatin1String(function));
            return r;
        }
    return std::nullopt;
}

namespace {

// Adds one share's figures to another's: two CP30 rows of a year that carry shares of the same
// other partnership are one income from it.
void addFigures(CP30Figures& to, const CP30Figures& f)
{
    for (QString CP30Figures::*m :
         {&CP30Figures::adjustedIncomeLoss, &CP30Figures::balancingCharge, &CP30Figures::balancingAllowance,
          &CP30Figures::allowance7A, &CP30Figures::exportAllowance, &CP30Figures::balanceAllowance,
          &CP30Figures::capitalAllowance})
        to.*m = amount::formatWhole(amount::parse((to.*m).trimmed()) + amount::parse((f.*m).trimmed()));
}

// Where the user claims a credit that the partner's records cannot carry.
// Where the partner claims a credit for tax deducted under section 132 or 133: the row of his own
// computation. A non-resident's computation calls the section 132 row "Tax relief S130", and he
// types the figure into it (it has no button).
QString reliefWhere(const QString& section, bool nonResident)
{
    if (nonResident && section == QLatin1String("132"))
        return QStringLiteral("enter it in the computation: tab \"Income Tax Payable\", box \"Tax relief S130\"");
    return QStringLiteral(
               "enter it in the computation: tab \"Income Tax Payable\", \"Tax relief S%1\", button "
               "\"Add\"")
        .arg(section);
}

bool isNonResident(db::Connection& main, const QString& refNo)
{
    return main.scalar(
                   QStringLiteral("SELECT TP_NONRESIDENT FROM TAXP_PROFILE WHERE %1 = ?").arg(taxpayer::JoinedRefSql()),
                   {refNo.trimmed()})
               .toString()
               .trimmed() == QLatin1String("Yes");
}

// The source this run stored for a partnership in a year (the lowest numbered of them), when
// `free` takes it.
const Stored* storedSourceOf(const std::vector<Stored>& stored, const QString& ya, const QString& prefix,
                             const QString& refNo, const std::function<bool(const Stored&)>& free)
{
    const QString body = refNo.left(std::max<qsizetype>(0, refNo.size() - 2));
    const Stored* match = nullptr;
    for (const Stored& s : stored)
        if (s.ya == ya && s.file1 == prefix && s.file2 == body && s.file3 == refNo.right(2) && free(s) &&
            (!match || s.sourceNo < match->sourceNo))
            match = &s;
    return match;
}

// One run of the link for a taxpayer: what it read of the CP30 statements and the register, the
// sources it stored, and what it has written so far.
class LinkRun {
public:
    LinkRun(computation::ComputationContext& ctx, db::Connection& p, const LinkTaxpayer& t,
            const std::vector<taxpayer::PartnershipSourceRow>& listed, LinkOutcome& out)
        : ctx_(ctx),
          main_(ctx.main),
          p_(p),
          t_(t),
          listed_(listed),
          out_(out),
          cp30_(readCP30(p, t)),
          registered_(registerEntries(p, cp30_)),
          nonResident_(isNonResident(ctx.main, t.refNo)),
          years_(LinkedYears(listed))
    {
    }

    // Replaces the taxpayer's partnership sources of the listed years with those listed.
    void storeListedSources()
    {
        namedByFile_ = sourcesNamedByTheirFileNo(main_, t_, years_);
        for (const QString& ya : years_)
            main_.deleteRows(QStringLiteral("TAXP_PARTNERSHIP"), {{QStringLiteral("PS_KEY"), t_.refNo},
                                                                  {QStringLiteral("PS_PREFIX"), t_.prefix},
                                                                  {QStringLiteral("PS_YA"), ya}});
        for (const taxpayer::PartnershipSourceRow& r : listed_)
            stored_.push_back(addSource(r));
    }

    // Year by year, each year's computation worked out (created when missing where the run wrote
    // its income; the stored one of another listed year) before the next year is carried: a year
    // brings forward the allowances the year before carries forward as its computation leaves
    // them, never the figures this run has only begun to write there.
    void carryYears(const std::function<void(double)>& report)
    {
        std::set<QString> all(years_.begin(), years_.end());
        for (const CP30Row& c : cp30_)
            all.insert(c.ya);
        const double step = all.empty() ? 0 : 90.0 / double(all.size());
        double value = 10;
        for (const QString& ya : all) {
            carryYear(ya);
            if (years_.contains(ya))
                takeOutYear(ya);
            if (written_.count(ya)) {
                computation::UpdateComputation(ctx_, ya, t_.prefix, t_.refNo, t_.fileNo, t_.name, t_.ic);
                out_.computedYears << ya;
            } else if (years_.contains(ya)) {
                computation::RecalcComputation(ctx_, ya, t_.prefix, t_.refNo);
            }
            value += step;
            report(value);
        }
    }

private:
    using PartnershipKey = std::pair<QString, QString>;  // prefix and reference number

    Stored addSource(const taxpayer::PartnershipSourceRow& r)
    {
        Stored s;
        s.ya = r.year.trimmed();
        const taxpayer::CellParts file = taxpayer::SplitPartnershipFileNo(r.fileNo);
        s.file1 = r.fileNo.left(1);
        s.file2 = file.first;
        s.file3 = file.second;
        s.type = r.businessType;
        s.sourceNo = chooseSourceNo(main_, t_.refNo, s.ya, r.companyName);
        main_.insertRow(QStringLiteral("TAXP_PARTNERSHIP"), {{QStringLiteral("PS_PREFIX"), t_.prefix},
                                                             {QStringLiteral("PS_KEY"), t_.refNo},
                                                             {QStringLiteral("PS_YA"), s.ya},
                                                             {QStringLiteral("PS_SOURCEKEY"), ++sourceKey_},
                                                             {QStringLiteral("PS_SOURCENO"), s.sourceNo},
                                                             {QStringLiteral("PS_FILE_NO1"), s.file1},
                                                             {QStringLiteral("PS_FILE_NO2"), s.file2},
                                                             {QStringLiteral("PS_FILE_NO3"), s.file3},
                                                             {QStringLiteral("PS_TYPE"), s.type},
                                                             {QStringLiteral("PS_COM_REG_NO"), r.regNo},
                                                             {QStringLiteral("PS_COM_NAME"), r.companyName}});
        return s;
    }

    // Carries one share into the income row of its source, with the allowances it brings forward.
    void carry(const Share& share, const Stored& source, const QString& regNo)
    {
        const qint64 obKey = openingBalanceKey(main_, t_, share.ya);
        const BroughtForward bf = broughtForward(main_, t_, share.ya, source.sourceNo, share.figures);
        writeOpeningLines(main_, obKey, t_, share.ya, source.sourceNo, bf);
        writeLossLine(main_, obKey, t_, share.ya, source.sourceNo, bf);
        const QString linked = computation::LinkedFiguresDigest(p_, t_.refNo, t_.prefix, share.ya, share.refNo);
        writtenRows_.insert(writeIncomeRow(main_, t_, share, source, regNo, bf, linked));
        written_.insert(share.ya);
        used_.insert({share.ya, source.sourceNo});
    }

    // The statements of one year: each carried into the income row of its partnership's source,
    // then the shares of other partnerships' income, by partnership, each as income from it.
    void carryYear(const QString& ya)
    {
        std::map<PartnershipKey, Share> others;
        for (const CP30Row& c : cp30_)
            if (c.ya == ya)
                carryStatement(c, others);
        for (const auto& [key, share] : others)
            carryOtherPartnership(ya, key, share);
    }

    // Only a source this run listed for the partnership and year: a source of a year the link
    // does not list, or of another partnership, is never borrowed.
    void carryStatement(const CP30Row& c, std::map<PartnershipKey, Share>& others)
    {
        const Stored* match = storedSourceOf(stored_, c.ya, c.prefix, c.refNo, [](const Stored&) { return true; });
        const QString partnership = c.prefix + c.refNo;
        if (!match) {
            out_.unlinked.push_back({partnership, c.ya});
            return;
        }
        carry(Share{c.ya, c.refNo, c.figures, c.other}, *match, registered_.at({c.prefix, c.refNo, c.ya}).regNo);
        ++out_.transferred;
        if (hasOtherShare(c))
            gatherOtherShare(c, others);
        noteCredits(c);
    }

    // A share of another partnership's income joins the year's others of that partnership.
    void gatherOtherShare(const CP30Row& c, std::map<PartnershipKey, Share>& others)
    {
        const auto [prefix, refNo] = otherPartnership(c);
        if (refNo.isEmpty()) {
            out_.notCarried.push_back({c.prefix + c.refNo, c.ya,
                                       QStringLiteral("Share of another partnership's income"),
                                       amount::formatWhole(amount::parse(c.otherFigures.adjustedIncomeLoss)),
                                       QStringLiteral("the statement names no reference number of that "
                                                      "partnership: enter it on the CP30 statement and link again")});
            return;
        }
        auto [it, first] = others.try_emplace({prefix, refNo}, Share{c.ya, refNo, c.otherFigures, {}});
        if (!first)
            addFigures(it->second.figures, c.otherFigures);
    }

    // The credits for foreign tax stay with the user, who claims them in the computation.
    void noteCredits(const CP30Row& c)
    {
        const struct {
            const QString& amount;
            const char* section;
        } credits[] = {{c.sec132, "132"}, {c.sec133, "133"}};
        for (const auto& credit : credits)
            if (amount::parse(credit.amount.trimmed()) != 0)
                out_.notCarried.push_back(
                    {c.prefix + c.refNo, c.ya,
                     QStringLiteral("Tax deducted under section %1").arg(QLatin1String(credit.section)),
                     amount::formatTwo(amount::parse(credit.amount.trimmed())),
                     reliefWhere(QLatin1String(credit.section), nonResident_)});
    }

    // Each other partnership is a partnership source of the partner's in the year, with his
    // share of its income as his income from it: the source listed for it (his partnership's
    // sources name the partnerships it is a partner of) when the year has one that no other
    // share took, else a source of its own named as the register names it.
    void carryOtherPartnership(const QString& ya, const PartnershipKey& key, const Share& share)
    {
        const auto& [prefix, refNo] = key;
        const Registered& r = registered_.at({prefix, refNo, ya});
        const Stored* listedSource = storedSourceOf(stored_, ya, prefix, refNo, [&](const Stored& s) {
            return !used_.count({ya, s.sourceNo});
        });
        Stored source;
        if (listedSource) {
            source = *listedSource;
        } else {
            taxpayer::PartnershipSourceRow row;
            row.year = ya;
            row.fileNo = prefix + taxpayer::PartnershipDbFileNoCell(refNo).mid(1);
            row.businessType = r.type;
            row.regNo = r.regNo;
            row.companyName = r.name.isEmpty() ? row.fileNo : r.name;
            source = addSource(row);
        }
        carry(share, source, r.regNo);
        out_.otherPartnerships.push_back({prefix + refNo, ya});
    }

    bool isPartnerOf(const QString& refNo)
    {
        auto [it, fresh] = partnerOf_.try_emplace(refNo, false);
        if (fresh)
            it->second =
                p_.query(QStringLiteral("SELECT TAXP_PARTNERS.PN_KEY FROM TAXP_PARTNERS INNER JOIN TAXP_PROFILE "
                                        "ON TAXP_PROFILE.PT_KEY = TAXP_PARTNERS.PT_KEY WHERE "
                                        "TAXP_PROFILE.PT_REF_NO = ? AND TAXP_PARTNERS.PN_REF_NO = ? AND "
                                        "TAXP_PARTNERS.PN_PREFIX = ?"),
                         {refNo, t_.refNo, t_.prefix})
                    .next();
        return it->second;
    }

    // In each listed year, the income of a partnership of which he is no partner himself, and
    // which this run did not carry, goes: his income from it can only be a share through one of
    // his partnerships, which their statements no longer give him. So it goes for a partnership
    // of the register, one his partnerships list among their sources, and one outside the
    // register that an earlier link carried (its source named by its file number). Income of a
    // partnership he is a partner of stays (entered by hand, or its statement found no listed
    // source), and so does that entered for any other partnership outside the register.
    void takeOutYear(const QString& ya)
    {
        for (const auto& [key, partnership] : rowsToTakeOut(ya)) {
            main_.deleteRows(source_columns::partnershipTable(), {{named(kRecord.key), key}});
            main_.deleteRows(source_columns::partnershipClaimTable(), {{named(claim_column::kRecord), key}});
            // A row of a partnership whose share this run carried into another source is replaced,
            // not taken out.
            const auto carried = [&](const UnlinkedCP30& u) { return u.ya == ya && u.partnership == partnership; };
            if (std::none_of(out_.otherPartnerships.begin(), out_.otherPartnerships.end(), carried))
                out_.takenOut.push_back({partnership, ya});
        }
    }

    // The income rows of the year that go, by key, each with its partnership ("D" and its
    // reference number).
    std::vector<std::pair<qint64, QString>> rowsToTakeOut(const QString& ya)
    {
        db::Recordset rows =
            main_.query(QStringLiteral("SELECT PN_KEY, PS_PFILENO FROM %1 WHERE PN_REF_NO = ? AND PN_YA = ?")
                            .arg(source_columns::partnershipTable()),
                        {t_.refNo, ya});
        std::vector<std::pair<qint64, QString>> gone;
        while (rows.next()) {
            const qint64 key = rows.integer(QStringLiteral("PN_KEY"));
            const QString file = text(rows, "PS_PFILENO").trimmed();
            if (writtenRows_.count(key) || file.isEmpty())
                continue;
            const QString refNo = refNoOfFile(file);
            const QString partnership = QStringLiteral("D") + file;
            const auto listedHere = [&](const taxpayer::PartnershipSourceRow& r) {
                return r.year.trimmed() == ya && r.fileNo.trimmed() == partnership;
            };
            if (isPartnerOf(refNo))
                continue;
            if (namedByFile_.count({ya, partnership}) || std::any_of(listed_.begin(), listed_.end(), listedHere) ||
                inRegister(p_, refNo))
                gone.emplace_back(key, QStringLiteral("D") + refNo);
        }
        return gone;
    }

    computation::ComputationContext& ctx_;
    db::Connection& main_;
    db::Connection& p_;
    const LinkTaxpayer& t_;
    const std::vector<taxpayer::PartnershipSourceRow>& listed_;
    LinkOutcome& out_;
    const std::vector<CP30Row> cp30_;
    const std::map<RegisterKey, Registered> registered_;
    const bool nonResident_;
    const QStringList years_;
    std::set<YearAndFile> namedByFile_;
    std::vector<Stored> stored_;
    qint64 sourceKey_ = 0;
    std::set<QString> written_;
    std::set<qint64> writtenRows_;               // the keys of the income rows this run wrote
    std::set<std::pair<QString, qint64>> used_;  // the sources it wrote them for, by year and number
    std::map<QString, bool> partnerOf_;
};

}  // namespace

LinkOutcome LinkPartnership(computation::ComputationContext& ctx, db::Connection& p, const LinkTaxpayer& t,
                            const std::vector<taxpayer::PartnershipSourceRow>& listed,
                            const taxpayer::RightCheck& allowed, const std::function<void(double)>& progress)
{
    const auto report = [&](double v) {
        if (progress)
            progress(std::min(100.0, v));
    };
    LinkOutcome out;
    // The rights and locks of every year the link writes, before anything is read or written,
    // however the link was started.
    out.refused = LinkRefusal(t, LinkedYears(listed), allowed);
    if (out.refused)
        return out;
    report(0);
    LinkRun run(ctx, p, t, listed, out);

    // The sources, the income rows and the computations they change are stored together or not
    // at all: a workstation stopped half-way leaves no computation that disagrees with the rows.
    db::Transaction tx(ctx.main);
    taxpayer::LockTaxpayer(ctx.main, t.refNo);
    run.storeListedSources();
    report(10);
    run.carryYears(report);
    tx.commit();
    report(100);
    return out;
}

QString LinkNotes(const LinkOutcome& o)
{
    QStringList parts;
    const auto list = [&parts](const std::vector<UnlinkedCP30>& statements, const char* heading) {
        if (statements.empty())
            return;
        QString part = QString::fromUtf8(heading);
        for (const UnlinkedCP30& u : statements)
            part += QStringLiteral("\r   %1   Y/A %2").arg(u.partnership, u.ya);
        parts << part;
    };
    list(o.otherPartnerships, "Carried as income from the partnership its share comes from:");
    list(o.unlinked, "Not transferred (no source of that partnership is listed for the year):");
    list(o.takenOut, "Taken out (the statements no longer give him a share of it in the year):");
    if (!o.notCarried.empty()) {
        QString part = QStringLiteral("Not carried into the partner's records:");
        for (const NotCarried& n : o.notCarried)
            part += QStringLiteral("\r   %1   Y/A %2: %3 of %4; %5.").arg(n.partnership, n.ya, n.what, n.amount, n.where);
        parts << part;
    }
    return parts.join(QStringLiteral("\r\r"));
}

QString LinkMessage(const LinkOutcome& o)
{
    const QString notes = LinkNotes(o);
    return QStringLiteral("Record Transferred!") + (notes.isEmpty() ? QString() : QStringLiteral("\r\r") + notes);
}

}  // namespace partnership
