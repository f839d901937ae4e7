#include "computation/engine/load_reads.h"

#include "computation/engine/Worksheet.h"
#include "computation/engine/loading_util.h"
#include "computation/schema/adjusted_columns.h"
#include "computation/schema/employment_columns.h"
#include "computation/schema/instalment_columns.h"
#include "computation/schema/other_source_columns.h"
#include "computation/schema/partnership_columns.h"
#include "computation/schema/opening_balance_columns.h"
#include "computation/schema/profit_loss_columns.h"
#include "law/year.h"
#include "platform/amount.h"
#include "platform/text_chars.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace computation::loading {

namespace {

const QString& profileQuery()
{
    static const QString sql = QStringLiteral("SELECT TP_GENDER, TP_TYPE_ASSESSMENT, TP_ASSESSMENTON, TP_HW_REF_NO1, "
                                              "TP_STATUS, TP_COUNTRY, TP_NONRESIDENT FROM TAXP_PROFILE WHERE ") +
                               joinedProfileRef() + QStringLiteral(" = ?");
    return sql;
}

// In the order the taxpayer's further husbands or wives are numbered.
const QString kFurtherSpouses =
    QStringLiteral("SELECT TP_HW_REF_NO1 FROM TAXP_PROFILE_HW_OTHERS WHERE TP_REF_NO = ? ORDER BY TP_HW_ORDER");

std::vector<ProfileRow> profilesFrom(db::Recordset rs)
{
    std::vector<ProfileRow> rows;
    while (rs.next())
        rows.push_back({rs.text(QStringLiteral("TP_GENDER")), rs.text(QStringLiteral("TP_TYPE_ASSESSMENT")),
                        rs.text(QStringLiteral("TP_ASSESSMENTON")), rs.text(QStringLiteral("TP_HW_REF_NO1")),
                        rs.text(QStringLiteral("TP_STATUS")), rs.text(QStringLiteral("TP_COUNTRY")),
                        rs.text(QStringLiteral("TP_NONRESIDENT")) == QLatin1String("Yes")});
    return rows;
}

std::vector<ProfileRow> readProfiles(db::Connection& db, const QString& ref)
{
    return profilesFrom(db.query(profileQuery(), {ref}));
}

QStringList furtherSpousesFrom(db::Recordset rs)
{
    QStringList refs;
    while (rs.next())
        refs << rs.text(QStringLiteral("TP_HW_REF_NO1"));
    return refs;
}

QStringList readFurtherSpouses(db::Connection& db, const QString& refNo)
{
    return furtherSpousesFrom(db.query(kFurtherSpouses, {refNo}));
}

// The value of `map` under `key`, read by `read` the first time; outside a load (no reads
// kept) read every time.
template <typename Map, typename Read>
auto kept(Map* map, const typename Map::key_type& key, Read read) -> typename Map::mapped_type
{
    if (!map)
        return read();
    auto it = map->find(key);
    if (it == map->end())
        it = map->emplace(key, read()).first;
    return it->second;
}

// Whether two bound values make the same query: the same type, both NULL or neither, and the
// same text (a text or a whole number compared as it is, any other value by the text it gives).
bool sameValue(const QVariant& a, const QVariant& b)
{
    const int type = a.typeId();
    if (type != b.typeId())
        return false;
    // A text or a whole number is null when it was made null (what isNull says of them,
    // without its look at the type).
    const bool held = type == QMetaType::QString || type == QMetaType::LongLong || type == QMetaType::Int;
    if (held ? a.data_ptr().is_null != b.data_ptr().is_null : a.isNull() != b.isNull())
        return false;
    if (const std::optional<bool> equal = equalAsHeld(a, b))
        return *equal;
    return a.toString() == b.toString();
}

// A text folded into a hash: by its length and its last characters (a reference number or a year
// whole, a statement by where its conditions and order end). Keys are compared whole, so the hash
// only has to spread them.
size_t textHash(const QString& text)
{
    const qsizetype n = text.size();
    const QChar* c = text.constData();
    size_t h = static_cast<size_t>(n);
    qsizetype i = std::max<qsizetype>(0, n - 24);
    // Four characters at a step.
    for (; i + 4 <= n; i += 4) {
        quint64 four = 0;
        std::memcpy(&four, c + i, sizeof four);
        h = (h ^ four) * 0x9E3779B97F4A7C15ULL;
    }
    for (; i < n; ++i)
        h = h * 31u + c[i].unicode();
    return h ^ (h >> 31);
}

}  // namespace

namespace {

// The hash of a statement's text: a load looks up the same few dozen statements (constants of
// the engine) hundreds of times, and each text's hash is worked out once, kept by where its
// characters lie. The entry holds the text itself, so that no other text can come to lie there
// while it is kept.
size_t statementHash(const QString& sql)
{
    struct Kept {
        QString text;
        size_t hash = 0;
    };
    thread_local std::array<Kept, 128> kept;
    Kept& k = kept[(reinterpret_cast<quintptr>(sql.constData()) >> 4) % kept.size()];
    if (k.text.constData() != sql.constData() || k.text.size() != sql.size() || k.text.isNull())
        k = {sql, textHash(sql)};
    return k.hash;
}

}  // namespace

std::optional<bool> equalAsHeld(const QVariant& a, const QVariant& b)
{
    switch (a.typeId()) {
        case QMetaType::QString:
            return text::sameText(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()));
        case QMetaType::Int:
            return *static_cast<const int*>(a.constData()) == *static_cast<const int*>(b.constData());
        case QMetaType::LongLong:
            return *static_cast<const qlonglong*>(a.constData()) == *static_cast<const qlonglong*>(b.constData());
        default:
            return std::nullopt;
    }
}

QueryKey::QueryKey(const db::Connection& connection, const QString& text, const db::Params& values)
    : conn(&connection), sql(text), params(values)
{
    size_t h = statementHash(sql) ^ (reinterpret_cast<quintptr>(conn) >> 4);
    for (const QVariant& v : std::as_const(params)) {
        const int type = v.typeId();
        const bool held = type == QMetaType::QString || type == QMetaType::LongLong || type == QMetaType::Int;
        size_t part = static_cast<size_t>(type) * 2 + ((held ? bool(v.data_ptr().is_null) : v.isNull()) ? 1 : 0);
        if (type == QMetaType::QString)
            part ^= textHash(*static_cast<const QString*>(v.constData())) << 8;
        else if (type == QMetaType::Int)
            part ^= static_cast<size_t>(*static_cast<const int*>(v.constData())) << 8;
        else if (type == QMetaType::LongLong)
            part ^= static_cast<size_t>(*static_cast<const qlonglong*>(v.constData())) << 8;
        else
            part ^= textHash(v.toString()) << 8;
        h = h * 0x9E3779B97F4A7C15ULL + part;
    }
    hash = h ^ (h >> 29);
}

bool QueryKey::operator==(const QueryKey& other) const
{
    // Keys of different hashes are different queries (a table's bucket holds keys of many
    // hashes, each compared): told apart without a look at their texts.
    if (hash != other.hash || conn != other.conn || params.size() != other.params.size() ||
        !text::sameText(sql, other.sql))
        return false;
    for (qsizetype i = 0; i < params.size(); ++i)
        if (!sameValue(params[i], other.params[i]))
            return false;
    return true;
}

QString columnNamed(const char* column)
{
    // Each name kept with a copy of what it says, and found again by where it lies and that text.
    struct Named {
        const char* at = nullptr;
        QByteArray text;
        QString name;
    };
    // Room for every name a load reads (a few hundred literals, packed close together): spread by
    // a multiplicative hash of where each lies, so that neighbours do not push one another out.
    thread_local std::array<Named, 1024> kept;
    Named& n = kept[(static_cast<quint64>(reinterpret_cast<quintptr>(column)) * 0x9E3779B97F4A7C15ULL) >> 54];
    if (n.at != column || std::strcmp(n.text.constData(), column) != 0) {
        n.at = column;
        n.text = QByteArray(column);
        n.name = QString::fromLatin1(column);
    }
    return n.name;
}

std::vector<ProfileRow> profilesOf(Worksheet& ws, const QString& ref)
{
    return kept(ws.loadReads ? &ws.loadReads->taxpayer->profiles : nullptr, ref,
                [&] { return readProfiles(ws.db(), ref); });
}

std::optional<ProfileRow> profileOf(Worksheet& ws, const QString& ref)
{
    const std::vector<ProfileRow> rows = profilesOf(ws, ref);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

bool profileMarksNonResident(Worksheet& ws, const QString& ref)
{
    for (const ProfileRow& row : profilesOf(ws, ref))
        if (row.nonResident)
            return true;
    return false;
}

QStringList furtherSpousesOf(Worksheet& ws, const QString& refNo)
{
    return kept(ws.loadReads ? &ws.loadReads->taxpayer->furtherSpouses : nullptr, refNo,
                [&] { return readFurtherSpouses(ws.db(), refNo); });
}

const QString kOtherSourceOfYear = source_columns::recordsOfYear(source_columns::kOtherSource);
// The columns the declaration says feed the computation, with the record's key. The records of a
// year and those below come in the order of their keys: the order the embedded files give them in
// by their index, which a server gives only when asked (its own follows the rows' places, which an
// update moves), and which a read of several taxpayers' records at once keeps for each of them.
const QString kEmploymentOfYear = [] {
    const schema::RecordColumns& record = source_columns::kEmployment.record;
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %5")
        .arg(source_columns::computationColumns(source_columns::kEmployment).join(QLatin1String(", ")),
             QLatin1String(record.table), QLatin1String(record.year), QLatin1String(record.refNo),
             QLatin1String(record.key));
}();
const QString kAdjustedLossRows = QStringLiteral("SELECT * FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = ? ORDER BY TCA_KEY");
const QString kChargeableIncomeRows = QStringLiteral("SELECT * FROM CHARGEABLE_INCOME WHERE TC_KEY = ?");

const QString kGiftLines = QStringLiteral(
    "SELECT TCG_KEY, TCG_LINENO, TCG_TYPE, TCG_NOTE, TCG_AMOUNT, TCG_PARTNERSHIP FROM TAX_GIFTS WHERE TC_KEY = ? "
    "ORDER BY TCG_KEY");
const QString kReliefLinesOfComputation =
    QStringLiteral("SELECT TCC_KEY, TCC_LINENO, TCC_TYPE, TCC_NOTE, TCC_AMOUNT, TCC_BY_HAND FROM TAX_RELIEF "
                   "WHERE TC_KEY = ? ORDER BY TCC_KEY, TCC_LINENO");
const QString kRebateLines = QStringLiteral(
    "SELECT TCR_KEY, TCR_LINENO, TCR_TYPE, TCR_NOTE, TCR_AMOUNT FROM TAX_REBATE WHERE TC_KEY = ? ORDER BY TCR_KEY");
const QString kIncentiveClaimLines =
    QStringLiteral("SELECT TIC_KEY, TIC_LINENO, TIC_TYPE, TIC_NOTE, TIC_CLAIM, TIC_CF FROM TAX_INCENTIVE_CLAIM "
                   "WHERE TC_KEY = ? ORDER BY TIC_KEY, TIC_LINENO");
const QString kOtherDeductionLines = QStringLiteral(
    "SELECT TCO_KEY, TCO_LINENO, TCO_NOTE, TCO_AMOUNT FROM TAX_OTHER WHERE TC_KEY = ? ORDER BY TC_KEY, TCO_KEY, "
    "TCO_LINENO");
const QString kSectionReliefLines =
    QStringLiteral("SELECT TCS_TYPE, TCS_LINENO, TCS_KEY, TCS_GROSS, TCS_STATUTORY_INCOME, TCS_TAX_DEDUCTED "
                   "FROM TAX_RELIEF_SEC WHERE TC_KEY = ? ORDER BY TCS_LINENO");
const QString kRebateDetailLines = QStringLiteral(
    "SELECT TCR_KEY, TCR_LINENO, TCR_NOTE, TCR_AMOUNT FROM TAX_REBATE_DETAIL WHERE TC_KEY = ? ORDER BY TCR_KEY, "
    "TCR_LINENO");
const QString kChildReliefLines =
    QStringLiteral("SELECT * FROM TAX_RELIEF_CHILD WHERE TC_KEY = ? ORDER BY TCC_KEY, TCC_LINENO");
const QString kPremiumReliefLines =
    QStringLiteral("SELECT * FROM TAX_RELIEF_14 WHERE TC_KEY = ? ORDER BY TCR_KEY, TCR_LINE");
const QString kAllowanceItems = QStringLiteral(
    "SELECT 0 AS ITEM_KIND, WITH_BUSINESS AS ITEM_BUSINESS, WITH_ID AS ITEM_ID, WITH_ITEM AS ITEM_ITEM, "
    "WITH_AMOUNT AS ITEM_AMOUNT, WITH_NOTE AS ITEM_NOTE FROM TAX_WITHDRAWAL_RAITA WHERE WITH_KEY = ? UNION ALL "
    "SELECT 1 AS ITEM_KIND, RAW_BUSINESS AS ITEM_BUSINESS, RAW_ID AS ITEM_ID, RAW_ITEM AS ITEM_ITEM, "
    "RAW_AMOUNT AS ITEM_AMOUNT, RAW_NOTE AS ITEM_NOTE FROM TAX_RA_WITHDRAWAL WHERE RAW_KEY = ? UNION ALL "
    "SELECT 2 AS ITEM_KIND, RAADJ_BUSINESS AS ITEM_BUSINESS, RAADJ_ID AS ITEM_ID, RAADJ_ITEM AS ITEM_ITEM, "
    "RAADJ_AMOUNT AS ITEM_AMOUNT, RAADJ_NOTE AS ITEM_NOTE FROM TAX_RA_ADJUSTMENT WHERE RAADJ_KEY = ? "
    "ORDER BY ITEM_KIND, ITEM_ID");

const QString kTaxScaleOfYear =
    QStringLiteral("SELECT * FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = ? ORDER BY TC_BAND_NO");
const QString kBusinessSourcesOfYear =
    QStringLiteral("SELECT BC_COMPANY, BC_SOURCENO, BC_TYPE FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? "
                   "ORDER BY BC_SOURCEKEY");
const QString kAdjustedIncomeOfYear =
    QStringLiteral(
        "SELECT ADJ_KEY, ADJ_BUSINESS, ADJ_02, ADJ_TOT_BS_IN, ADJ_BI_TOTAL_BS_IN2, ADJ_BE_TOTAL_ADJ, "
        "ADJ_INCOME_LOSS, ADJ_INCOME_EXCEMPTED, ADJSI_ADJUSTED_BUS_INCOME, ADJSI_BALANCING_CHARGES, "
        "ADJSI_TOTAL, ADJSI_CA_UTILISED, ADJSI_STAT_BUSINESS_INCOME, ADJSI_REV_ALL_SCH7A, "
        "ADJSI_NET_STAT_INCOME, ADJSI_7A_RATE1, ADJSI_7A_QUL_CAP_EXP, ADJSI_7A_QUL_CAP_EXP_TOT, "
        "ADJSI_7A_TOTAL1, ADJSI_7A_REST_RATE, ADJSI_7A_RESTRICT, ADJSI_EA_CURR, ADJSI_EA_PREVIOUS, "
        "ADJSI_EA_RATE1, ADJSI_EA_ALLOWANCE, ADJSI_EA_TOTAL, ADJSI_EA_RATE2, ADJSI_EA_RESTRICT, "
        "ADJSI_EA_ABSORBED, ADJSI_EA_WITHDRAWAL, ADCA_NA, ADCA_BA, ADJ_B7A_TOTAL, "
        "ADJ_B7A_CURR_CLAIM_UTIL, ADJ_B7A_CF, ADJ_B7A_RA_WITHDRAWAL, ADJ_B7A_RA_ADJUSTMENT, "
        "ADJ_EA_CURR_CLAIM, ADJ_EA_TOTAL, ADJ_EA_CURR_CLAIM_UTIL, ADJ_EA_CF, "
        // What the save writes back besides, so that it can tell what changed.
        "ADCA_AA, ADCA_BAL_BF, ADCA_BAL_CF, ADCA_BC, ADCA_CA_CURR, ADCA_CURR_BA, ADCA_IA, ADCA_UTIL, "
        "ADJSI_7A_BAL_ALLOWANCE, ADJSI_EA_BAL_BF, ADJ_B7A_BF, ADJ_B7A_CURR_CLAIM, ADJ_EA_BF "
        "FROM %1 WHERE %2 = ? AND %3 = ? ORDER BY %4")
        .arg(QLatin1String(source_columns::kAdjustedIncome.table()),
             QLatin1String(source_columns::kAdjustedIncome.record.year),
             QLatin1String(source_columns::kAdjustedIncome.record.refNo),
             QLatin1String(source_columns::kAdjustedIncome.record.key));
const QString kCompanyLossesOfYear = [] {
    const schema::RecordColumns& record = source_columns::kAdjustedIncome.record;
    return QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = ?")
        .arg(QLatin1String(record.key), QLatin1String(source_columns::adjusted::kCompany),
             QLatin1String(
                 source_columns::feeding(source_columns::kAdjustedIncome, source_columns::Feeds::AdjustedLoss).name),
             QLatin1String(record.table), QLatin1String(record.refNo), QLatin1String(record.year));
}();
const QString kPartnershipOfYear = [] {
    const schema::RecordColumns& record = source_columns::kPartnership.record;
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND %3 = ? ORDER BY %4, %5")
        .arg(QLatin1String(record.table), QLatin1String(record.year), QLatin1String(record.refNo),
             QLatin1String(source_columns::partnership::kSource), QLatin1String(record.key));
}();
const QString kOpeningBalanceOfYear = [] {
    const schema::RecordColumns& record = source_columns::kOpeningBalance.record;
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %1")
        .arg(QLatin1String(record.key), QLatin1String(record.table), QLatin1String(record.refNo),
             QLatin1String(record.year));
}();
// The lines of the first opening balance of a reference number and year (the header
// kOpeningBalanceOfYear gives first), read by those two values so that they can be fetched
// before the header's key is known.
const QString kOpeningBalanceLinesOfYear = [] {
    const schema::RecordColumns& record = source_columns::kOpeningBalance.record;
    namespace column = source_columns::opening_balance;
    return QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = (SELECT MIN(%5) FROM %6 WHERE %7 = ? AND %8 = ?) "
                          "ORDER BY %1, %9")
        .arg(QLatin1String(column::kKind), QLatin1String(column::kSourceNo), QLatin1String(column::kAmount),
             QLatin1String(source_columns::kOpeningBalanceLines.table), QLatin1String(record.key),
             QLatin1String(record.table), QLatin1String(record.refNo), QLatin1String(record.year),
             QLatin1String(column::kLine));
}();
const QString kProfitLossOfYear = [] {
    const schema::RecordColumns& record = source_columns::kProfitLoss.record;
    namespace column = source_columns::profit_loss;
    return QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = ? ORDER BY %7")
        .arg(QLatin1String(column::kSales), QLatin1String(column::kCompany), QLatin1String(column::kMainCompany),
             QLatin1String(record.table), QLatin1String(record.refNo), QLatin1String(record.year),
             QLatin1String(record.key));
}();
const QString kSec110OfYear = QStringLiteral(
                                  "SELECT SEC_AMOUNT FROM %1 WHERE OS_KEY = (SELECT MIN(OS_KEY) FROM %2 "
                                  "WHERE OS_YA = ? AND OS_REF_NO = ?) ORDER BY SEC_KEY, SEC_LINENO")
                                  .arg(QLatin1String(source_columns::kOtherSourceSec110.table),
                                       QLatin1String(source_columns::kOtherSource.table()));
const QString kInstalmentsOfYear = [] {
    const schema::RecordColumns& record = source_columns::kInstalment.record;
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %5")
        .arg(source_columns::feeding(source_columns::kInstalment, source_columns::Feeds::TaxSettled).name,
             QLatin1String(record.table), QLatin1String(record.year), QLatin1String(record.refNo),
             QLatin1String(record.key));
}();

// The preceding year's computation is the first of the taxpayer and year by key; its lines are
// read by the same two values, so that they can be fetched before its key is known.
#define MOVREL_PRECEDING_KEY "(SELECT MIN(TC_KEY) FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ?)"
const QString kPrecedingComputation =
    QStringLiteral("SELECT TC_KEY, TC_CHILD_BELOW18, TC_CHILD_BELOW18_100, TC_CHILD_BELOW18_50, TC_CHILD_DISABLE, "
                   "TC_CHILD_DISABLE_100, TC_CHILD_DISABLE_50 FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ? "
                   "ORDER BY TC_KEY");
const QString kPrecedingReliefLines =
    QStringLiteral("SELECT TCC_KEY, TCC_LINENO, TCC_NOTE, TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = " MOVREL_PRECEDING_KEY
                   " ORDER BY TCC_KEY, TCC_LINENO");
const QString kPrecedingChildLines =
    QStringLiteral("SELECT TCC_KEY, TCC_NAME, TCC_DOB, TCC_SCHOOL, TCC_DATE_MAL, TCC_DATE_OUT_MAL, TCC_AMOUNT_CONT, "
                   "TCC_100, TCC_50 FROM TAX_RELIEF_CHILD WHERE TC_KEY = " MOVREL_PRECEDING_KEY
                   " ORDER BY TCC_KEY, TCC_LINENO");
const QString kPrecedingPremiumLines =
    QStringLiteral("SELECT TCR_KEY, TCR_NAME, TCR_POLICYNO, TCR_TYPE, TCR_AMOUNT, TCR_ACTUALPREMIUMPAID, "
                   "TCR_EMP_PREFIX, TCR_EMP_NO, TCR_EMP_EA_SHOW FROM TAX_RELIEF_14 WHERE TC_KEY = " MOVREL_PRECEDING_KEY
                   " ORDER BY TCR_KEY, TCR_LINE");
#undef MOVREL_PRECEDING_KEY

const QString kPoolsOfTaxpayer = QStringLiteral(
    "SELECT CA_OPN_KEY, CA_OPN_YA, CA_OPN_SOURCENO, CA_OPN_RATE, CA_OPN_QC_BAL, CA_OPN_CURR_YEAR FROM CA_OPENING "
    "WHERE CA_OPN_REF_NO = ? ORDER BY CA_OPN_KEY");
const QString kPoolBalancesOfTaxpayer =
    QStringLiteral("SELECT b.CA_OPN_KEY, b.CA_TWDV_BAL FROM CA_TWDV_BALANCE b, CA_OPENING o "
                   "WHERE b.CA_OPN_KEY = o.CA_OPN_KEY AND o.CA_OPN_REF_NO = ? ORDER BY b.CA_TWDV_BAL_KEY");
const QString kPoolDisposalsOfTaxpayer =
    QStringLiteral("SELECT d.CA_OPN_ADD_KEY, d.CA_DISP_YA, d.CA_DISP_BYA, d.CA_DISP_QC, d.CA_DISP_TWDV "
                   "FROM CA_DISPOSAL d, CA_OPENING o WHERE d.CA_OPN_ADD_TBL = ? "
                   "AND d.CA_OPN_ADD_KEY = o.CA_OPN_KEY AND o.CA_OPN_REF_NO = ? ORDER BY d.CA_DISP_KEY");
const QString kAdditionsOfTaxpayer = QStringLiteral(
    "SELECT CA_ADD_KEY, CA_ADD_YA, CA_ADD_SOURCENO, CA_ADD_RATE, CA_ADD_QC FROM CA_ADDITION WHERE CA_ADD_REF_NO = ? "
    "ORDER BY CA_ADD_KEY");
const QString kBalancingDisposalsOfTaxpayer = QStringLiteral(
    "SELECT d.CA_DISP_KEY, d.CA_DISP_YA, d.CA_DISP_SOURCENO, d.CA_DISP_BALANCE, d.CA_OPN_ADD_TBL, "
    "o.CA_OPN_SUB_CATEGORY_CODE, a.CA_ADD_SUB_CATEGORY_CODE FROM CA_DISPOSAL d "
    "LEFT JOIN CA_OPENING o ON d.CA_OPN_ADD_TBL = 'OPN' AND o.CA_OPN_KEY = d.CA_OPN_ADD_KEY "
    "LEFT JOIN CA_ADDITION a ON d.CA_OPN_ADD_TBL = 'ADD' AND a.CA_ADD_KEY = d.CA_OPN_ADD_KEY "
    "WHERE d.CA_DISP_REF_NO = ? ORDER BY d.CA_DISP_KEY");
const QString kAssetsOfTaxpayer =
    QStringLiteral("SELECT CA_KEY, CA_COMPANY_CODE, CA_SOURCENO, CA_YA, CA_PURCHASE_YEAR, CA_QUALIFYING_COST, CA_TWDV, "
                   "CA_RATE_IA, CA_RATE_AA, HP_CODE FROM CA WHERE CA_REF_NO = ? ORDER BY CA_KEY");
const QString kAssetDisposalsOfTaxpayer =
    QStringLiteral("SELECT d.CA_KEY, d.CA_DISP_YA, d.CA_DISP_QC, d.CA_DISP_TWDV, d.CA_DISP_BALANCE, d.CA_DISP_BABC "
                   "FROM CA_DISPOSAL d, CA c WHERE d.CA_KEY = c.CA_KEY AND c.CA_REF_NO = ? ORDER BY d.CA_DISP_KEY");

const QString kComputationRow = QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY = ?");

db::Recordset storedComputationRow(Worksheet& ws, qint64 key)
{
    return readOnce(ws, kComputationRow, {key});
}

void keepStoredComputationRow(Worksheet& ws, qint64 key, db::Recordset row)
{
    if (ws.loadReads)
        ws.loadReads->queries.insert_or_assign(QueryKey(ws.db(), kComputationRow, {key}), std::move(row));
}

db::Recordset readOnce(Worksheet& ws, const QString& sql, const db::Params& params)
{
    db::Recordset rs = kept(ws.loadReads ? &ws.loadReads->queries : nullptr, QueryKey(ws.db(), sql, params),
                            [&] { return ws.db().query(sql, params); });
    rs.seek(-1);
    return rs;
}

namespace {

// Where the load keeps the rows of `sql` with these values; none outside a load, or when the load
// did not run that query.
std::optional<QueryRows::iterator> keptByLoad(Worksheet& ws, const QString& sql, const db::Params& params)
{
    if (!ws.loadReads)
        return std::nullopt;
    const auto it = ws.loadReads->queries.find(QueryKey(ws.db(), sql, params));
    if (it == ws.loadReads->queries.end())
        return std::nullopt;
    return it;
}

}  // namespace

std::optional<db::Recordset> readByLoad(Worksheet& ws, const QString& sql, const db::Params& params)
{
    const std::optional<QueryRows::iterator> it = keptByLoad(ws, sql, params);
    if (!it)
        return std::nullopt;
    db::Recordset rs = (*it)->second;
    rs.seek(-1);
    return rs;
}

std::optional<db::Recordset> takeIfReadAhead(Worksheet& ws, const QString& sql, const db::Params& params)
{
    const std::optional<QueryRows::iterator> it = keptByLoad(ws, sql, params);
    if (!it)
        return std::nullopt;
    db::Recordset rs = std::move((*it)->second);
    ws.loadReads->queries.erase(*it);
    rs.seek(-1);
    return rs;
}

db::Recordset takeReadAhead(Worksheet& ws, const QString& sql, const db::Params& params)
{
    if (std::optional<db::Recordset> rs = takeIfReadAhead(ws, sql, params))
        return std::move(*rs);
    return ws.db().query(sql, params);
}

namespace {

// The queries of one connection that a read-ahead sends together, and where each one's rows go:
// into a table of rows under the query's key (nearly all of them), or to a function.
struct Batch {
    struct Into {
        QueryRows* rows = nullptr;
        std::optional<QueryKey> key;
        std::function<void(db::Recordset)> keep;
    };
    std::vector<db::Query> queries;
    std::vector<Into> into;

    Batch()
    {
        // Room for every query a load sends together.
        queries.reserve(48);
        into.reserve(48);
    }
    void add(const QString& sql, db::Params params, std::function<void(db::Recordset)> keep)
    {
        queries.push_back({sql, std::move(params)});
        into.push_back({nullptr, std::nullopt, std::move(keep)});
    }
    // A query whose rows go into `rows` under `key` (made of the same statement and values), unless
    // the table holds that key by then.
    void add(QueryRows& rows, QueryKey key)
    {
        queries.push_back({key.sql, key.params});
        into.push_back({&rows, std::move(key), {}});
    }
    void run(db::Connection& conn)
    {
        if (queries.empty())
            return;
        std::vector<db::Recordset> sets = conn.queryMany(queries);
        for (size_t i = 0; i < sets.size(); ++i)
            deliver(i, std::move(sets[i]));
    }
    // The rows of the i-th query, where they go.
    void deliver(size_t i, db::Recordset rows)
    {
        Into& to = into[i];
        if (to.rows)
            to.rows->emplace(std::move(*to.key), std::move(rows));
        else
            to.keep(std::move(rows));
    }
};

}  // namespace

namespace {

// The read-ahead of one load: the batch of the main connection, and what each read keeps for
// the stages. A query the load has already read is not sent again.
struct LoadBatch {
    // Where the reads of the computation and year go: the load's own, or its taxpayer's next load's.
    QueryRows& rows;
    TaxpayerReads& taxpayer;
    db::Connection& main;
    Batch batch;
    // The scales a run of many computations holds: a year's found there is not read again.
    const TaxScalesOfRun* scales = nullptr;
    // Whether the scale of tax is read with the rest.
    bool readsScale = true;
    // Whether the preceding year's computation and its relief lines are read with the rest: not
    // for a recomputation without a window, which leaves them out (LoadStage::offeredOnly).
    bool readsPreceding = true;
    // Whether the taxpayer's own records are read with the rest (not when an earlier load of the
    // same run reads them).
    bool readsTaxpayer = true;

    // A read of the computation and year, kept until a stage takes it.
    void once(const QString& sql, const db::Params& params)
    {
        QueryKey k(main, sql, params);
        if (!rows.count(k))
            batch.add(rows, std::move(k));
    }
    // A read of the taxpayer's own records, kept for every load of his.
    void forTaxpayer(Batch& b, db::Connection& conn, const QString& sql, const db::Params& params)
    {
        QueryKey k(conn, sql, params);
        if (!taxpayer.queries.count(k))
            b.add(taxpayer.queries, std::move(k));
    }
};

// The taxpayer's profile and sources of the year, and his allowance tables. `ya` and `ref` are
// the stored texts trimmed, as most stages bind them.
void queueYearReads(LoadBatch& l, const QString& yaText, const QString& refText)
{
    const QString ya = yaText.trimmed();
    const QString ref = refText.trimmed();
    TaxpayerReads& taxpayer = l.taxpayer;
    // MakeTaxScaleCurrent takes a year's bands from the run when it holds them, as it does here.
    if (l.readsScale && (!l.scales || yaText.isEmpty() || !l.scales->bands.count(yaText)))
        l.once(kTaxScaleOfYear, {yaText});
    if (l.readsTaxpayer && !taxpayer.profiles.count(refText))
        l.batch.add(profileQuery(), {refText}, [&taxpayer, refText](db::Recordset rs) {
            taxpayer.profiles.emplace(refText, profilesFrom(std::move(rs)));
        });
    if (l.readsTaxpayer && !taxpayer.furtherSpouses.count(refText))
        l.batch.add(kFurtherSpouses, {refText}, [&taxpayer, refText](db::Recordset rs) {
            taxpayer.furtherSpouses.emplace(refText, furtherSpousesFrom(std::move(rs)));
        });
    l.once(kEmploymentOfYear, {ya, ref});
    l.once(kOtherSourceOfYear, {ya, ref});
    l.once(kSec110OfYear, {ya, ref});
    l.once(kProfitLossOfYear, {refText, yaText});
}

void queueSourceReads(LoadBatch& l, const QString& ya, const QString& ref)
{
    l.once(kBusinessSourcesOfYear, {ref, ya});
    l.once(kAdjustedIncomeOfYear, {ya, ref});
    l.once(kPartnershipOfYear, {ya, ref});
    l.once(kOpeningBalanceOfYear, {ref, ya});
    l.once(kOpeningBalanceLinesOfYear, {ref, ya});
    if (!l.readsTaxpayer)
        return;
    l.forTaxpayer(l.batch, l.main, kPoolsOfTaxpayer, {ref});
    l.forTaxpayer(l.batch, l.main, kPoolBalancesOfTaxpayer, {ref});
    l.forTaxpayer(l.batch, l.main, kPoolDisposalsOfTaxpayer, {QStringLiteral("OPN"), ref});
    l.forTaxpayer(l.batch, l.main, kAdditionsOfTaxpayer, {ref});
    l.forTaxpayer(l.batch, l.main, kBalancingDisposalsOfTaxpayer, {ref});
}

// The reads of a computation's own lines, each by its key alone (the allowance items' bind it once
// for each of their three tables), in the order a load sends them.
const std::array<const QString*, 12>& linesOfKey()
{
    static const std::array<const QString*, 12> reads = {
        &kGiftLines,           &kOtherDeductionLines, &kSectionReliefLines, &kReliefLinesOfComputation,
        &kChildReliefLines,    &kPremiumReliefLines,  &kRebateLines,        &kRebateDetailLines,
        &kIncentiveClaimLines, &kAllowanceItems,      &kAdjustedLossRows,   &kChargeableIncomeRows};
    return reads;
}

// The computation's own lines, and the preceding year's computation with its relief lines.
void queueComputationLines(LoadBatch& l, qint64 key, const QString& yaText, const QString& refText)
{
    for (const QString* lines : linesOfKey())
        l.once(*lines, lines == &kAllowanceItems ? db::Params{key, key, key} : db::Params{key});
    const QString preceding = amount::general(law::val(yaText) - 1);
    if (l.readsPreceding)
        for (const QString* sql :
             {&kPrecedingComputation, &kPrecedingReliefLines, &kPrecedingChildLines, &kPrecedingPremiumLines})
            l.once(*sql, {refText, preceding});
    l.once(kInstalmentsOfYear, {yaText.trimmed(), refText.trimmed()});
}

// Every read of the load of the computation `key` of a year and reference number (the stored texts),
// as the stages bind them: most of them trimmed.
void queueLoadReads(LoadBatch& l, qint64 key, const QString& yaText, const QString& refText)
{
    queueYearReads(l, yaText, refText);
    queueSourceReads(l, yaText.trimmed(), refText.trimmed());
    queueComputationLines(l, key, yaText, refText);
}

// Whether `sql` is a read of a computation's own lines by its key alone: under a key no row holds
// yet, it finds nothing.
bool readsLinesOfKey(const QString& sql)
{
    static const std::set<QString> reads = [] {
        std::set<QString> texts;
        for (const QString* lines : linesOfKey())
            texts.insert(*lines);
        return texts;
    }();
    return reads.count(sql) > 0;
}

// The reads of a load whose rows come in an order of their own whatever plan the server takes
// for them: ordered by a key, or by the line's group and number over the lines of one
// computation key, or one row (the income at other rates of a computation). Sent once for several
// taxpayers, each one's rows come in the order his own read gives them. A read of several rows in
// the plan's order (the profiles, which a taxpayer has one of) goes as each one's own.
bool readsInOwnOrder(const QString& sql)
{
    static const std::set<QString> own = {
        kEmploymentOfYear, kAdjustedIncomeOfYear, kPoolsOfTaxpayer, kAdditionsOfTaxpayer,
        kFurtherSpouses, kBusinessSourcesOfYear, kSec110OfYear,
        kAdjustedLossRows, kChargeableIncomeRows, kGiftLines,
        kOtherDeductionLines, kSectionReliefLines, kReliefLinesOfComputation, kChildReliefLines,
        kPremiumReliefLines, kRebateLines, kRebateDetailLines, kIncentiveClaimLines,
        kAllowanceItems, kPrecedingComputation, kPrecedingReliefLines, kPrecedingChildLines,
        kPrecedingPremiumLines, kInstalmentsOfYear, kProfitLossOfYear, kOpeningBalanceOfYear,
        kOpeningBalanceLinesOfYear, kOtherSourceOfYear, kPartnershipOfYear, kComputationRow};
    return own.count(sql) > 0;
}

// The key a read of the load of `load` is grouped by: the computation's key where it is bound,
// else, for loads of one taxpayer's years (`byYear`), the year as it is bound (trimmed or not),
// else the reference number as it is bound; none when it binds none of them.
std::optional<QString> groupKeyOf(const db::Query& q, const LoadAhead& load, bool byYear)
{
    for (const QVariant& v : q.params)
        if (v.typeId() == QMetaType::LongLong && v.toLongLong() == load.key)
            return QString::number(load.key);
    if (byYear)
        for (const QVariant& v : q.params)
            if (v.typeId() == QMetaType::QString && !load.ya.trimmed().isEmpty() &&
                (v.toString() == load.ya || v.toString() == load.ya.trimmed()))
                return v.toString();
    for (const QVariant& v : q.params)
        if (v.typeId() == QMetaType::QString &&
            (v.toString() == load.ref || v.toString() == load.ref.trimmed()))
            return v.toString();
    return std::nullopt;
}

}  // namespace

const QString kFirstComputationOfYear =
    QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY = (SELECT MIN(TC_KEY) FROM TAX_COMPUTATION "
                   "WHERE TC_YA = ? AND TC_REF_NO = ?)");

std::optional<db::Recordset> takeReadForNextLoad(TaxpayerReads* taxpayer, const db::Connection& conn,
                                                 const QString& sql, const db::Params& params)
{
    if (!taxpayer)
        return std::nullopt;
    const auto it = taxpayer->nextLoad.find(QueryKey(conn, sql, params));
    if (it == taxpayer->nextLoad.end())
        return std::nullopt;
    db::Recordset rs = std::move(it->second);
    taxpayer->nextLoad.erase(it);
    rs.seek(-1);
    return rs;
}

void ReadLoadsAhead(db::Connection& main, const std::vector<LoadAhead>& loads, const TaxScalesOfRun* scales,
                    LoadsDiffer differ)
{
    if (main.dialect() != db::Dialect::PostgreSQL || loads.empty())
        return;
    const bool byYear = differ == LoadsDiffer::ByYear;
    std::vector<LoadBatch> batches;
    batches.reserve(loads.size());
    for (const LoadAhead& load : loads) {
        // A load stores the scale of its own year alone (MakeTaxScaleCurrent): loads of as many
        // years read theirs ahead, loads of several taxpayers of one year leave it to each.
        QueryRows& rows = load.into ? *load.into : load.taxpayer->nextLoad;
        batches.push_back(LoadBatch{rows, *load.taxpayer, main, {}, scales, byYear, false, !load.taxpayerReadElsewhere});
        if (load.readsRow)
            batches.back().once(kComputationRow, {load.key});
        queueLoadReads(batches.back(), load.key, load.ya, load.ref);
    }
    // The lines of computations under keys nothing holds yet: each such read goes for the first of
    // them alone, and the others take its rows (its columns, no row).
    std::map<QString, std::pair<size_t, size_t>> firstOfText;  // each text's first new key's (load, read)
    std::vector<std::pair<size_t, size_t>> fromFirst;          // the (load, read) places that take it
    // Each read that goes once for all in the group of its text, in the order of the loads; each
    // other read a group of its own.
    std::vector<db::GroupedQuery> groups;
    std::vector<std::vector<std::pair<size_t, size_t>>> members;  // each group's (load, read) places
    std::map<QString, size_t> groupOfText;
    for (size_t t = 0; t < loads.size(); ++t) {
        const std::vector<db::Query>& queries = batches[t].batch.queries;
        for (size_t i = 0; i < queries.size(); ++i) {
            const db::Query& q = queries[i];
            if (loads[t].newKey && readsLinesOfKey(q.sql) && !firstOfText.emplace(q.sql, std::pair{t, i}).second) {
                fromFirst.emplace_back(t, i);
                continue;
            }
            const std::optional<QString> key = readsInOwnOrder(q.sql) ? groupKeyOf(q, loads[t], byYear) : std::nullopt;
            size_t g = groups.size();
            if (key) {
                const auto [at, added] = groupOfText.emplace(q.sql, groups.size());
                g = at->second;
                if (added) {
                    groups.emplace_back();
                    members.emplace_back();
                }
            } else {
                groups.emplace_back();
                members.emplace_back();
            }
            groups[g].each.push_back(q);
            groups[g].keys.push_back(key.value_or(loads[t].ref));
            members[g].emplace_back(t, i);
        }
    }
    std::vector<std::vector<db::Recordset>> read = main.queryGrouped(groups);
    std::map<std::pair<size_t, size_t>, std::optional<db::Recordset>> firstRows;
    for (const auto& [sql, place] : firstOfText)
        firstRows.emplace(place, std::nullopt);
    for (size_t g = 0; g < read.size(); ++g)
        for (size_t m = 0; m < read[g].size(); ++m) {
            const auto [t, i] = members[g][m];
            if (const auto first = firstRows.find({t, i}); first != firstRows.end())
                first->second = read[g][m];
            batches[t].batch.deliver(i, std::move(read[g][m]));
        }
    // Each of the others takes the first one's rows, its columns and no row: should the first one
    // have found lines after all, the others read their own at their turn.
    for (const auto& [t, i] : fromFirst) {
        const std::optional<db::Recordset>& first = firstRows.at(firstOfText.at(batches[t].batch.queries[i].sql));
        if (first && first->isEmpty())
            batches[t].batch.deliver(i, *first);
    }
}

void ReadAheadForLoad(Worksheet& ws)
{
    // The embedded engine has no round trips to save: each stage reads for itself.
    if (!ws.loadReads || ws.db().dialect() != db::Dialect::PostgreSQL)
        return;
    const qint64 key = ws.gComputationKey.trimmed().toLongLong();
    // What a run read ahead for this load is the load's own read-ahead.
    if (TaxpayerReads& taxpayer = *ws.loadReads->taxpayer; !taxpayer.nextLoad.empty()) {
        for (auto& [k, rows] : taxpayer.nextLoad)
            if (k.conn == &ws.db())
                ws.loadReads->queries.insert_or_assign(k, std::move(rows));
        taxpayer.nextLoad.clear();
    }
    const auto queueReads = [&](LoadBatch& l, const QString& yaText, const QString& refText) {
        queueLoadReads(l, key, yaText, refText);
    };
    if (const std::optional<KnownRowTexts>& known = ws.loadReads->known;
        known && !readByLoad(ws, kComputationRow, {key})) {
        LoadBatch ahead{ws.loadReads->queries, *ws.loadReads->taxpayer, ws.db(), {}, ws.context().taxScalesOfRun, true,
                        !ws.gSilentRecalc};
        ahead.once(kComputationRow, {key});
        queueReads(ahead, known->ya, known->ref);
        ahead.batch.run(ahead.main);
    }
    db::Recordset row = storedComputationRow(ws, key);
    if (!row.next())
        return;
    // Nothing is left to send when the row held the texts it was known to.
    const QString refText = row.text(QStringLiteral("TC_REF_NO"));
    LoadBatch l{ws.loadReads->queries, *ws.loadReads->taxpayer, ws.db(), {}, ws.context().taxScalesOfRun, true,
                !ws.gSilentRecalc};
    queueReads(l, row.text(QStringLiteral("TC_YA")), refText);
    l.batch.run(l.main);

    if (db::Connection* ca = ws.context().capitalAllowance; ca && ca->isOpen()) {
        Batch assets;
        l.forTaxpayer(assets, *ca, kAssetsOfTaxpayer, {refText.trimmed()});
        l.forTaxpayer(assets, *ca, kAssetDisposalsOfTaxpayer, {refText.trimmed()});
        assets.run(*ca);
    }
}

void ReadAssetsAhead(db::Connection& ca, const std::vector<std::pair<QString, TaxpayerReads*>>& taxpayers,
                     bool grouped)
{
    // The assets and their disposals, each in the order of their keys, read once for all the
    // taxpayers where they can be, else each taxpayer's own.
    std::vector<db::GroupedQuery> groups;
    std::vector<std::pair<TaxpayerReads*, QueryKey>> into;  // in the order of the groups' reads
    db::GroupedQuery disposals, assetsOfAll;
    std::vector<std::pair<TaxpayerReads*, QueryKey>> disposalsInto, assetsInto;
    const auto add = [&](TaxpayerReads* reads, const QString& ref, const QString& sql, db::GroupedQuery& all,
                         std::vector<std::pair<TaxpayerReads*, QueryKey>>& allInto) {
        QueryKey key(ca, sql, {ref});
        if (reads->queries.count(key))
            return;
        if (grouped) {
            all.each.push_back({key.sql, key.params});
            all.keys.push_back(ref);
            allInto.emplace_back(reads, std::move(key));
        } else {
            groups.push_back({{{key.sql, key.params}}, {ref}});
            into.emplace_back(reads, std::move(key));
        }
    };
    for (const auto& [ref, reads] : taxpayers) {
        add(reads, ref, kAssetsOfTaxpayer, assetsOfAll, assetsInto);
        add(reads, ref, kAssetDisposalsOfTaxpayer, disposals, disposalsInto);
    }
    for (auto [group, places] : {std::pair{&assetsOfAll, &assetsInto}, std::pair{&disposals, &disposalsInto}}) {
        if (group->each.empty())
            continue;
        groups.push_back(std::move(*group));
        for (auto& one : *places)
            into.push_back(std::move(one));
    }
    if (groups.empty())
        return;
    std::vector<std::vector<db::Recordset>> read = ca.queryGrouped(groups);
    size_t at = 0;
    for (std::vector<db::Recordset>& sets : read)
        for (db::Recordset& rs : sets) {
            auto& [reads, key] = into[at++];
            if (!reads->queries.count(key))
                reads->queries.emplace(std::move(key), std::move(rs));
        }
}

std::vector<db::Query> PoolReadsOfTaxpayer(const QString& ref)
{
    return {{kPoolsOfTaxpayer, {ref}},
            {kPoolBalancesOfTaxpayer, {ref}},
            {kPoolDisposalsOfTaxpayer, {QStringLiteral("OPN"), ref}},
            {kAdditionsOfTaxpayer, {ref}},
            {kBalancingDisposalsOfTaxpayer, {ref}}};
}

void KeepForTaxpayer(TaxpayerReads& reads, const db::Connection& conn, const db::Query& read, db::Recordset rows)
{
    QueryKey key(conn, read.sql, read.params);
    if (!reads.queries.count(key))
        reads.queries.emplace(std::move(key), std::move(rows));
}

db::Recordset readOnceForTaxpayer(Worksheet& ws, db::Connection& conn, const QString& sql, const db::Params& params)
{
    db::Recordset rs = kept(ws.loadReads ? &ws.loadReads->taxpayer->queries : nullptr, QueryKey(conn, sql, params),
                            [&] { return conn.query(sql, params); });
    rs.seek(-1);
    return rs;
}

}  // namespace computation::loading
