#include "computation/load_reads.h"

#include "computation/Worksheet.h"
#include "computation/loading_util.h"

namespace computation::loading {

namespace {

std::vector<ProfileRow> readProfiles(db::Connection& db, const QString& ref)
{
    db::Recordset rs = db.query(QStringLiteral("SELECT TP_GENDER, TP_TYPE_ASSESSMENT, TP_ASSESSMENTON, TP_HW_REF_NO1, "
                                               "TP_STATUS, TP_COUNTRY, TP_NONRESIDENT FROM TAXP_PROFILE WHERE ") +
                                    joinedProfileRef() + QStringLiteral(" = ?"),
                                {ref});
    std::vector<ProfileRow> rows;
    while (rs.next())
        rows.push_back({rs.text(QStringLiteral("TP_GENDER")), rs.text(QStringLiteral("TP_TYPE_ASSESSMENT")),
                        rs.text(QStringLiteral("TP_ASSESSMENTON")), rs.text(QStringLiteral("TP_HW_REF_NO1")),
                        rs.text(QStringLiteral("TP_STATUS")), rs.text(QStringLiteral("TP_COUNTRY")),
                        rs.text(QStringLiteral("TP_NONRESIDENT")) == QLatin1String("Yes")});
    return rows;
}

QStringList readFurtherSpouses(db::Connection& db, const QString& refNo)
{
    db::Recordset rs =
        db.query(QStringLiteral("SELECT TP_HW_REF_NO1 FROM TAXP_PROFILE_HW_OTHERS WHERE TP_REF_NO = ?"), {refNo});
    QStringList refs;
    while (rs.next())
        refs << rs.text(QStringLiteral("TP_HW_REF_NO1"));
    return refs;
}

// The value of `map` under `key`, read by `read` the first time; outside a load (no reads
// kept) read every time.
template <typename Map, typename Read>
auto kept(Map* map, const QString& key, Read read) -> typename Map::mapped_type
{
    if (!map)
        return read();
    auto it = map->find(key);
    if (it == map->end())
        it = map->emplace(key, read()).first;
    return it->second;
}

// A query told apart by its connection, its text and the values bound with their types (a key
// 1 and a text "1" are different queries, and so are a NULL and an empty text).
QString queryKey(const db::Connection& conn, const QString& sql, const db::Params& params)
{
    QString key = QString::number(reinterpret_cast<quintptr>(&conn)) + QChar(0x1F) + sql;
    for (const QVariant& v : params)
        key += QChar(0x1F) + QString::number(v.typeId()) + (v.isNull() ? QChar(0x1D) : QChar(0x1E)) + v.toString();
    return key;
}

}  // namespace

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

const QString kOtherSourceOfYear =
    QStringLiteral("SELECT * FROM INCOME_OTHERSOURCE WHERE OS_YA = ? AND OS_REF_NO = ? ORDER BY OS_KEY");
const QString kEmploymentOfYear = QStringLiteral(
    "SELECT EI_SCHEDULE1, EI_GROSS, EI_STATUTORY_INCOME FROM INCOME_EMPLOYMENT WHERE EI_YA = ? AND EI_REF_NO = ?");
const QString kAdjustedLossLines = QStringLiteral(
    "SELECT TCA_MODE, TCA_COMPANY, TCA_SOURCE, TCA_CBL FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = ? ORDER BY TCA_KEY");

const QString kGiftLines = QStringLiteral(
    "SELECT TCG_KEY, TCG_LINENO, TCG_TYPE, TCG_NOTE, TCG_AMOUNT FROM TAX_GIFTS WHERE TC_KEY = ? ORDER BY TCG_KEY");
const QString kReliefLines = QStringLiteral("SELECT TCC_KEY, TCC_LINENO, TCC_TYPE, TCC_NOTE, TCC_AMOUNT FROM TAX_RELIEF "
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

db::Recordset storedComputationRow(Worksheet& ws, qint64 key)
{
    return readOnce(ws, QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY = ?"), {key});
}

db::Recordset readOnce(Worksheet& ws, const QString& sql, const db::Params& params)
{
    db::Recordset rs = kept(ws.loadReads ? &ws.loadReads->queries : nullptr, queryKey(ws.db(), sql, params),
                            [&] { return ws.db().query(sql, params); });
    rs.seek(-1);
    return rs;
}

std::optional<db::Recordset> readByLoad(Worksheet& ws, const QString& sql, const db::Params& params)
{
    if (!ws.loadReads)
        return std::nullopt;
    const auto it = ws.loadReads->queries.find(queryKey(ws.db(), sql, params));
    if (it == ws.loadReads->queries.end())
        return std::nullopt;
    db::Recordset rs = it->second;
    rs.seek(-1);
    return rs;
}

db::Recordset readOnceForTaxpayer(Worksheet& ws, db::Connection& conn, const QString& sql, const db::Params& params)
{
    db::Recordset rs = kept(ws.loadReads ? &ws.loadReads->taxpayer->queries : nullptr, queryKey(conn, sql, params),
                            [&] { return conn.query(sql, params); });
    rs.seek(-1);
    return rs;
}

}  // namespace computation::loading
