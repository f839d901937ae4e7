#include "reports/work_tables.h"

#include "computation/schema/adjusted_columns.h"
#include "computation/schema/profit_loss_columns.h"
#include "platform/amount.h"

#include <QHash>
#include <QMap>

#include <map>

namespace reports {

namespace {

const QString kSession = QStringLiteral("SESSION_ID");

void deleteSessionRows(db::Connection& conn, const QString& table)
{
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE SESSION_ID = ?").arg(table), {db::sessionId()});
}

QString plainNumber(double v)
{
    return amount::general(v);
}

// Placeholders for a list of bound values: "?, ?, ?".
QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QStringLiteral(", "));
}

}  // namespace

// --- Business sources ------------------------------------------------------------------------

QString BusinessSourceIdSql()
{
    return QStringLiteral("(COALESCE(BC_COMPANY, '') || '-' || CAST(BC_SOURCENO AS VARCHAR(12)))");
}

QString GetCompanyOfSource(db::Connection& conn, const QString& refNo, const QString& ya, const QString& sourceId)
{
    const QVariant v = conn.scalar(
        QStringLiteral("SELECT BC_COMPANY FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? AND %1 = ?")
            .arg(BusinessSourceIdSql()),
        {refNo.trimmed(), ya.trimmed(), sourceId.trimmed()});
    return v.isNull() ? QString() : v.toString();
}

QString GetPLMainBusiness(db::Connection& conn, const QString& refNo, const QString& ya, const QString& company)
{
    const QVariant v =
        conn.scalar(QStringLiteral("SELECT PL_MAIN_BUSINESS FROM %1 "
                                   "WHERE PL_REF_NO = ? AND PL_YA = ? AND PL_COMPANY = ? ORDER BY PL_KEY")
                        .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                    {refNo.trimmed(), ya.trimmed(), company.trimmed()});
    return v.isNull() ? QString() : v.toString();
}

// --- Profit-and-loss breakdown ----------------------------------------------------------------

const std::vector<ProfitLossItemKind>& ProfitLossItemKinds()
{
    static const std::vector<ProfitLossItemKind> kinds = {
        {"PL_SALES", "PL_SALES", 0, "PL_SALES"},
        {"PL_OP_STK", "PL_OPENSTOCK", 0, "PL_OP_STK"},
        {"PL_PURCHASES", "PL_PURCHASE", 0, "PL_PURCHASES"},
        {"COST_DPC", "PL_PRODUCTION_COST", 43, "PL_PRO_COST_DPC"},
        {"COST_OAE", "PL_PRODUCTION_COST", 44, "PL_PRO_COST_OAE"},
        {"COST_ONAE", "PL_PRODUCTION_COST", 45, "PL_PRO_COST_ONAE"},
        {"PL_CLS_STK", "PL_CLOSESTOCK", 0, "PL_CLS_STK"},
        {"PL_OTH_BSIN", "PL_INCOME_OTHERBUSINESS", 0, "PL_OTH_BSIN"},
        {"PL_1", "PL_INCOME_NONBUSINESS", 47, "PL_1"},
        {"PL_2", "PL_INCOME_NONBUSINESS", 48, "PL_2"},
        {"PL_3", "PL_INCOME_NONBUSINESS", 49, "PL_3"},
        {"PL_4", "PL_INCOME_NONBUSINESS", 50, "PL_4"},
        {"PL_5", "PL_INCOME_NONBUSINESS", 51, "PL_5"},
        {"NT_GAIN_DISPOSAL", "PL_INCOME_NONTAXABLE", 7, "PL_NT_GAIN_DISPOSAL"},
        {"NT_GAIN_FOREXCHANGE", "PL_INCOME_NONTAXABLE", 8, "PL_NT_GAIN_FOREXCHANGE"},
        {"NT_GAIN_INVEST", "PL_INCOME_NONTAXABLE", 9, "PL_NT_GAIN_INVEST"},
        {"NT_OTHERS", "PL_INCOME_NONTAXABLE", 10, "PL_NT_OTHERS"},
        {"LOANINTEREST", "PL_EXPENSES", 11, "PL_EXP_LOANINTEREST"},
        {"EXP_SALARY", "PL_EXPENSES", 12, "PL_EXP_SALARY"},
        {"EXP_RENTAL", "PL_EXPENSES", 13, "PL_EXP_RENTAL"},
        {"EXP_CONTRACT", "PL_EXPENSES", 14, "PL_EXP_CONTRACT"},
        {"EXP_COMMISSION", "PL_EXPENSES", 15, "PL_EXP_COMMISSION"},
        {"BAD_DEBTS", "PL_EXPENSES", 16, "PL_BAD_DEBTS"},
        {"TRAVEL", "PL_EXPENSES", 17, "PL_TRAVEL"},
        {"EPF_PER", "PL_EXPENSES", 18, "PL_NAE_EPF_PER"},
        {"EPF_STAFF", "PL_EXPENSES", 19, "PL_NAE_EPF_STAFF"},
        {"LEGALFEE", "PL_EXPENSES", 20, "PL_NAE_LEGALFEE"},
        {"TOTALX", "PL_EXPENSES", 46, "PL_TOTALX"},
        {"REP_MAINT", "PL_EXPENSES", 52, "PL_REP_MAINT"},
        {"PRO_ADV", "PL_EXPENSES", 53, "PL_PRO_ADV"},
        {"LOSS_DISPOSAL", "PL_EXP_NONALLOWLOSS", 21, "PL_NAL_LOSS_DISPOSAL"},
        {"LOSS_FOREXCHANGE", "PL_EXP_NONALLOWLOSS", 22, "PL_NAL_LOSS_FOREXCHANGE"},
        {"LOSS_INVEST", "PL_EXP_NONALLOWLOSS", 23, "PL_NAL_LOSS_INVEST"},
        {"NAL_OTHERS", "PL_EXP_NONALLOWLOSS", 24, "PL_NAL_OTHERS"},
        {"NAE_DEPRECIATION", "PL_EXP_NONALLOWEXPEND", 25, "PL_NAE_DEPERECIATION"},
        {"NAE_ENTERTAINMENT", "PL_EXP_NONALLOWEXPEND", 26, "PL_NAE_ENTERTAINMENT"},
        {"NAE_GIFT", "PL_EXP_NONALLOWEXPEND", 27, "PL_NAE_GIFT"},
        {"NAE_DONATION", "PL_EXP_NONALLOWEXPEND", 28, "PL_NAE_DONATION"},
        {"NAE_PENALTY", "PL_EXP_NONALLOWEXPEND", 29, "PL_NAE_PENALTY"},
        {"NAE_STOCKDRAWING", "PL_EXP_NONALLOWEXPEND", 30, "PL_NAE_STOCKDRAWING"},
        {"NAE_CASHDRAWING", "PL_EXP_NONALLOWEXPEND", 31, "PL_NAE_CASHDRAWING"},
        {"NAE_PROVISION", "PL_EXP_NONALLOWEXPEND", 32, "PL_NAE_PROVISION"},
        {"NAE_PRELIMINARY", "PL_EXP_NONALLOWEXPEND", 33, "PL_NAE_PRELIMINARY"},
        {"NAE_CAPITALEXP", "PL_EXP_NONALLOWEXPEND", 34, "PL_NAE_CAPITALEXP"},
        {"NAE_ASSETWOFF", "PL_EXP_NONALLOWEXPEND", 35, "PL_NAE_ASSETWOFF"},
        {"NAE_OTHEREXP", "PL_EXP_NONALLOWEXPEND", 42, "PL_NAE_OTHEREXP"},
        {"NAEP_MOTORVEH", "PL_EXP_PERSONAL", 36, "PL_NAEP_MOTORVEH"},
        {"NAEP_RESIDENTIAL", "PL_EXP_PERSONAL", 37, "PL_NAEP_RESIDENTIAL"},
        {"NAEP_TEL", "PL_EXP_PERSONAL", 38, "PL_NAEP_TEL"},
        {"NAEP_SUBSCRIPTION", "PL_EXP_PERSONAL", 39, "PL_NAEP_SUBSCRIPTION"},
        {"NAEP_SEMINAR", "PL_EXP_PERSONAL", 40, "PL_NAEP_SEMILAR"},
        {"NAEP_MEDICALEXP", "PL_EXP_PERSONAL", 41, "PL_NAEP_MEDICALEXP"},
    };
    return kinds;
}

void deleteTemp(db::Connection& conn)
{
    deleteSessionRows(conn, QStringLiteral("PL_TEMPDETAIL"));
    deleteSessionRows(conn, QStringLiteral("PROFIT_LOSS_TEMP"));
}

void pulltoTempDetail(db::Connection& conn, const QString& refNo, const QString& ya)
{
    const db::Recordset accounts =
        conn.query(QStringLiteral("SELECT PL_KEY FROM %1 WHERE PL_REF_NO = ? AND PL_YA = ? ORDER BY PL_KEY")
                       .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                   {refNo.trimmed(), ya.trimmed()});
    // Without an account there is nothing to break down (and no key list to select by).
    if (accounts.isEmpty())
        return;
    db::Params keys;
    for (int r = 0; r < accounts.recordCount(); ++r)
        keys << accounts.at(r, 0);
    db::Transaction tx(conn);
    for (const ProfitLossItemKind& kind : ProfitLossItemKinds()) {
        const QString table = QString::fromLatin1(kind.table);
        const bool tradingShape = table == QLatin1String("PL_SALES") || table == QLatin1String("PL_OPENSTOCK") ||
                                  table == QLatin1String("PL_PURCHASE") || table == QLatin1String("PL_CLOSESTOCK");
        const QString keyCol = tradingShape ? QStringLiteral("PL_KEY") : QStringLiteral("EXA_KEY");
        const QString sourceCol = tradingShape ? QStringLiteral("PL_SOURCENO") : QStringLiteral("EXA_SOURCENO");
        const QString amountCol = tradingShape ? QStringLiteral("PL_AMOUNT") : QStringLiteral("EXA_AMOUNT");
        QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 IN (%5)")
                          .arg(keyCol, sourceCol, amountCol, table, placeholders(static_cast<int>(keys.size())));
        db::Params params = keys;
        if (kind.type != 0) {
            sql += QStringLiteral(" AND EXA_PLTYPE = ?");
            params << kind.type;
        }
        const db::Recordset rs = conn.query(sql, params);
        // Sums per account and source, in the order the groups were first met.
        std::vector<std::pair<QString, QString>> order;
        QHash<QString, double> sums;
        for (int r = 0; r < rs.recordCount(); ++r) {
            const QString key = QString::number(rs.at(r, 0).toLongLong());
            const QString source = rs.at(r, 1).toString();
            const QString id = key + QChar(0x1f) + source;
            if (!sums.contains(id))
                order.emplace_back(key, source);
            sums[id] += amount::parse(rs.at(r, 2).toString());
        }
        for (const auto& [key, source] : order) {
            conn.insertWithNewKey(QStringLiteral("PL_TEMPDETAIL"), QStringLiteral("ID"),
                                  {{QStringLiteral("TABLETYPE"), QString::fromLatin1(kind.code)},
                                   {QStringLiteral("PLKEY"), key},
                                   {QStringLiteral("SOURCE_NO"), source},
                                   {QStringLiteral("AMOUNT"), plainNumber(sums.value(key + QChar(0x1f) + source))},
                                   {kSession, db::sessionId()}});
        }
    }
    tx.commit();
}

double getAmount(db::Connection& conn, const QString& code, const QString& sourceId, const QString& accountKey)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT AMOUNT FROM PL_TEMPDETAIL WHERE TABLETYPE = ? AND "
                                                       "PLKEY = ? AND SOURCE_NO = ? AND SESSION_ID = ?"),
                                        {code, accountKey, sourceId, db::sessionId()});
    double total = 0;
    for (int r = 0; r < rs.recordCount(); ++r)
        total += amount::parse(rs.at(r, 0).toString());
    return total;
}

void goTempMain(db::Connection& conn, const QString& refNo, const QString& ya)
{
    // Every detail sum of the session, by code, account and source, read once.
    QHash<QString, double> sums;
    {
        const db::Recordset rs = conn.query(
            QStringLiteral("SELECT TABLETYPE, PLKEY, SOURCE_NO, AMOUNT FROM PL_TEMPDETAIL WHERE SESSION_ID = ?"),
            {db::sessionId()});
        for (int r = 0; r < rs.recordCount(); ++r) {
            const QString id = rs.at(r, 0).toString() + QChar(0x1f) + rs.at(r, 1).toString() + QChar(0x1f) +
                               rs.at(r, 2).toString();
            sums[id] += amount::parse(rs.at(r, 3).toString());
        }
    }
    static const char* const copiedTotals[] = {
        "PL_PRO_COST",       "PL_PURCHASES_PRO_COST", "PL_COGS",    "PL_GROSS_PROFIT",    "PL_NT_INCOME",
        "PL_NON_ALLOW_LOSS", "PL_NAE_TOTALEXP",       "PL_TOT_EXP", "PL_NET_PROFIT_LOSS", "PL_DISALLOWED_EXP",
        "PL_TOTALY"};
    QStringList accountCols{QStringLiteral("P.PL_KEY"), QStringLiteral("P.PL_FILENO"), QStringLiteral("P.PL_NAME"),
                            QStringLiteral("P.PL_YA"),  QStringLiteral("P.PL_COMPANY"), QStringLiteral("P.PL_MAINCOMPANY")};
    for (const char* c : copiedTotals)
        accountCols << QStringLiteral("P.") + QLatin1String(c);
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT B.BC_PREFIX, B.BC_KEY, B.BC_BUSINESSSOURCE, %1 FROM BUSINESS_SOURCE B "
                       "INNER JOIN PROFIT_LOSS_ACCOUNT P ON B.BC_KEY = P.PL_REF_NO AND B.BC_YA = P.PL_YA AND "
                       "B.BC_COMPANY = P.PL_COMPANY WHERE P.PL_REF_NO = ? AND P.PL_YA = ? "
                       "ORDER BY P.PL_KEY, B.BC_SOURCENO")
            .arg(accountCols.join(QStringLiteral(", "))),
        {refNo.trimmed(), ya.trimmed()});
    db::Transaction tx(conn);
    for (int r = 0; r < rs.recordCount(); ++r) {
        const auto text = [&](int c) { return rs.at(r, c).isNull() ? QString() : rs.at(r, c).toString(); };
        const QString source = text(2);
        const QString key = QString::number(rs.at(r, 3).toLongLong());
        db::Row row{{QStringLiteral("PL_KEY"), rs.at(r, 3).toLongLong()},
                    {QStringLiteral("PL_REF_PREFIX"), text(0)},
                    {QStringLiteral("PL_REF_NO"), text(1)},
                    {QStringLiteral("PL_FILENO"), text(4)},
                    {QStringLiteral("PL_NAME"), text(5)},
                    {QStringLiteral("PL_YA"), text(6)},
                    {QStringLiteral("PL_MAIN_BUSINESS"), source},
                    {QStringLiteral("PL_COMPANY"), text(7)},
                    {QStringLiteral("PL_MAINCOMPANY"), text(8)}};
        for (int i = 0; i < static_cast<int>(std::size(copiedTotals)); ++i)
            row.emplace_back(QLatin1String(copiedTotals[i]), text(9 + i));
        for (const char* zero : {"PL_OTH_IN", "PL_OTH_IN_DIVIDEND", "PL_OTH_IN_INTEREST", "PL_OTH_IN_RENTAL_ROYALTY",
                                 "PL_OTH_IN_OTHER", "PL_NAE_INTERESTEXP"})
            row.emplace_back(QLatin1String(zero), QStringLiteral("0"));
        for (const ProfitLossItemKind& kind : ProfitLossItemKinds()) {
            const QString id = QLatin1String(kind.code) + QChar(0x1f) + key + QChar(0x1f) + source;
            row.emplace_back(QLatin1String(kind.column), plainNumber(sums.value(id)));
        }
        row.emplace_back(kSession, db::sessionId());
        conn.insertWithNewKey(QStringLiteral("PROFIT_LOSS_TEMP"), QStringLiteral("ID"), row);
    }
    tx.commit();
}

void BuildProfitLossTables(db::Connection& conn, const QString& refNo, const QString& ya)
{
    db::Transaction tx(conn);
    deleteTemp(conn);
    pulltoTempDetail(conn, refNo, ya);
    goTempMain(conn, refNo, ya);
    tx.commit();
}

// --- Tax computation summary ------------------------------------------------------------------

namespace {

struct TaxSummaryFill {
    db::Connection& conn;
    QString ref;
    QString ya;
    int rowNo = 1;
    double total = 0;
    QString accountKey{};
    QString company{};

    void addTerms(const QString& sql, const db::Params& params, const QString& code)
    {
        const db::Recordset rs = conn.query(sql, params);
        for (int r = 0; r < rs.recordCount(); ++r) {
            QString desc = rs.at(r, 1).isNull() ? rs.at(r, 3).toString() : rs.at(r, 1).toString();
            desc.remove(QLatin1Char('\''));
            const double amount = amount::parse(rs.at(r, 2).toString());
            total += amount;
            conn.insertRow(QStringLiteral("TAXSUMRPT_BI_TEMP_DETAIL"),
                           {{QStringLiteral("TABLE_NAME"), code},
                            {QStringLiteral("TEMP_KEY"), rowNo},
                            {QStringLiteral("TERM_DESC"), desc.left(225)},
                            {QStringLiteral("NAE_AMOUNT"), plainNumber(amount)},
                            {kSession, db::sessionId()}});
        }
    }

    void nonAllowableLosses(const QString& condition, const db::Params& extra)
    {
        db::Params p{ref, ya};
        p << extra;
        addTerms(QStringLiteral("SELECT NL_KEY, NL_3, NL_AMOUNT, NL_DESC FROM INCOME_ADJ_NON_ALLOW_LOSS "
                                "WHERE NL_REF_NO = ? AND NL_YA = ? AND %1 ORDER BY NL_KEY")
                     .arg(condition),
                 p, QStringLiteral("IANAL"));
    }

    void accountLines(const QString& table, const QString& code, const QString& condition, const db::Params& extra)
    {
        db::Params p{accountKey.toLongLong()};
        p << extra;
        addTerms(QStringLiteral("SELECT EXA_KEY, EXA_DESC, EXA_AMOUNT, EXA_1 FROM %1 WHERE EXA_KEY = ? AND %2 "
                                "ORDER BY EXA_PLTYPE, EXA_EXAKEY")
                     .arg(table, condition),
                 p, code);
    }

    void collectDisallowedTerms(const QString& mainBusiness, const QString& source)
    {
        const QString own = QStringLiteral("EXA_SOURCENO = ? AND EXA_DEDUCTIBLE = 'No'");
        const QString others = QStringLiteral("EXA_SOURCENO <> ?");
        const QString productionCost =
            QStringLiteral("EXA_SOURCENO = ? AND EXA_DEDUCTIBLE = 'No' AND (EXA_PLTYPE = 43 OR EXA_PLTYPE = 45)");
        if (source == mainBusiness) {
            nonAllowableLosses(QStringLiteral("NL_CATEGORIZED <> 'OTHER' AND NL_1 = ?"), {company.trimmed()});
            nonAllowableLosses(QStringLiteral("NL_SOURCENO = ? AND NL_CATEGORIZED = 'OTHER'"), {source});
            accountLines(QStringLiteral("PL_EXP_NONALLOWEXPEND"), QStringLiteral("PLEXPNAE"), others, {source});
            accountLines(QStringLiteral("PL_EXP_NONALLOWEXPEND"), QStringLiteral("PLEXPNAE"), own, {source});
            accountLines(QStringLiteral("PL_EXPENSES"), QStringLiteral("PLEXP"), others, {source});
            accountLines(QStringLiteral("PL_EXPENSES"), QStringLiteral("PLEXP"), own, {source});
            accountLines(QStringLiteral("PL_EXP_PERSONAL"), QStringLiteral("PLEXPP"), others, {source});
            accountLines(QStringLiteral("PL_EXP_PERSONAL"), QStringLiteral("PLEXPP"), own, {source});
            accountLines(QStringLiteral("PL_PRODUCTION_COST"), QStringLiteral("PLPROCT"), productionCost, {source});
            return;
        }
        accountLines(QStringLiteral("PL_EXP_NONALLOWEXPEND"), QStringLiteral("PLEXPNAE"), own, {source});
        accountLines(QStringLiteral("PL_EXPENSES"), QStringLiteral("PLEXP"), own, {source});
        accountLines(QStringLiteral("PL_EXP_PERSONAL"), QStringLiteral("PLEXPP"), own, {source});
        nonAllowableLosses(QStringLiteral("NL_SOURCENO = ? AND NL_CATEGORIZED = 'OTHER'"), {source});
        accountLines(QStringLiteral("PL_PRODUCTION_COST"), QStringLiteral("PLPROCT"), productionCost, {source});
    }
};

}  // namespace

void FillTaxSummaryTables(db::Connection& conn, const QString& refNo, const QString& ya)
{
    db::Transaction tx(conn);
    deleteSessionRows(conn, QStringLiteral("TAXSUMRPT_BI_TEMP_DETAIL"));
    deleteSessionRows(conn, QStringLiteral("TAXSUMRPT_BI_TEMP"));
    TaxSummaryFill f{conn, refNo.trimmed(), ya.trimmed()};
    const db::Recordset companies = conn.query(
        QStringLiteral("SELECT DISTINCT BC_COMPANY FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? ORDER BY BC_COMPANY"),
        {f.ref, f.ya});
    for (int c = 0; c < companies.recordCount(); ++c) {
        const QString company = companies.at(c, 0).toString();
        const db::Recordset accounts =
            conn.query(QStringLiteral("SELECT PL_MAIN_BUSINESS, PL_KEY FROM %1 WHERE PL_YA = ? AND "
                                      "PL_REF_NO = ? AND PL_COMPANY = ? ORDER BY PL_KEY")
                           .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                       {f.ya, f.ref, company});
        if (accounts.isEmpty())
            continue;
        const QString mainBusiness = accounts.at(0, 0).toString();
        f.accountKey = QString::number(accounts.at(0, 1).toLongLong());
        const db::Recordset sources =
            conn.query(QStringLiteral("SELECT BC_BUSINESSSOURCE FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? "
                                      "AND BC_COMPANY = ? ORDER BY BC_SOURCENO"),
                       {f.ref, f.ya, company});
        for (int s = 0; s < sources.recordCount(); ++s) {
            const QString source = sources.at(s, 0).toString();
            f.total = 0;
            f.company = GetCompanyOfSource(conn, f.ref, f.ya, source);
            f.collectDisallowedTerms(mainBusiness, source);
            conn.insertRow(QStringLiteral("TAXSUMRPT_BI_TEMP"), {{QStringLiteral("TEMP_KEY"), f.rowNo},
                                                                 {QStringLiteral("TCSR_REF_NO"), f.ref},
                                                                 {QStringLiteral("TCSR_YA"), f.ya},
                                                                 {QStringLiteral("TCSR_SOURCEKEY"), source},
                                                                 {QStringLiteral("TOT_DISA_EXP"), plainNumber(f.total)},
                                                                 {kSession, db::sessionId()}});
            ++f.rowNo;
        }
    }
    tx.commit();
}

// --- Categories of disposed assets ------------------------------------------------------------

std::vector<DisposedAsset> DisposalsInRanges(db::Connection& conn, const QString& refFrom, const QString& refTo,
                                             const QString& yaFrom, const QString& yaTo)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT CA_OPN_ADD_KEY, CA_OPN_ADD_TBL FROM CA_DISPOSAL WHERE CA_DISP_REF_NO >= ? AND "
                       "CA_DISP_REF_NO <= ? AND CA_DISP_YA >= ? AND CA_DISP_YA <= ? ORDER BY CA_DISP_KEY"),
        {refFrom, refTo, yaFrom, yaTo});
    std::vector<DisposedAsset> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.push_back({rs.at(r, 0).toLongLong(), rs.at(r, 1).toString()});
    return out;
}

void FillCACategoryTemp(db::Connection& conn, const std::vector<DisposedAsset>& disposals)
{
    db::Transaction tx(conn);
    deleteSessionRows(conn, QStringLiteral("CA_CATEGORY_TEMP"));
    for (const DisposedAsset& d : disposals) {
        const QString table = d.table.trimmed();
        db::Recordset asset;
        if (table == QLatin1String("OPN"))
            asset = conn.query(QStringLiteral("SELECT CA_OPN_CATEGORY_CODE, CA_OPN_SUB_CATEGORY_CODE FROM CA_OPENING "
                                              "WHERE CA_OPN_KEY = ?"),
                               {d.assetKey});
        else if (table == QLatin1String("ADD"))
            asset = conn.query(QStringLiteral("SELECT CA_ADD_CATEGORY_CODE, CA_ADD_SUB_CATEGORY_CODE FROM CA_ADDITION "
                                              "WHERE CA_ADD_KEY = ?"),
                               {d.assetKey});
        if (asset.isEmpty())
            continue;
        const QString code = asset.at(0, 0).toString().trimmed();
        const QVariant category =
            conn.scalar(QStringLiteral("SELECT CA_CATEGORY FROM CA_CATEGORY WHERE CA_CODE = ?"), {code});
        if (category.isNull())
            continue;
        conn.insertRow(QStringLiteral("CA_CATEGORY_TEMP"), {{QStringLiteral("CA_OPN_ADD_KEY"), d.assetKey},
                                                            {QStringLiteral("CA_OPN_ADD_TBL"), table},
                                                            {QStringLiteral("CA_CATEGORY"), category.toString()},
                                                            {QStringLiteral("CA_HP"), asset.at(0, 1).toString()},
                                                            {kSession, db::sessionId()}});
    }
    tx.commit();
}

// --- Working-sheet adjustment lines -----------------------------------------------------------

namespace {

struct AdjustmentFill {
    db::Connection& conn;
    QString ya;
    QString ref;
    QString source;
    qint64 accountKey = 0;
    double totals[24] = {};
    int counter = 0;

    void write(int type, const QString& amountText, const QString& lineNo, const QString& desc)
    {
        // The spare columns and a fixed line's number and description hold empty text, not NULL.
        const QString none = QStringLiteral("");
        conn.insertRow(QStringLiteral("REPORT_TEMP"), {{QStringLiteral("TM_TYPE"), type},
                                                       {QStringLiteral("TM_YA"), ya},
                                                       {QStringLiteral("TM_REF_NO"), ref},
                                                       {QStringLiteral("TM_SOURCENO"), source},
                                                       {QStringLiteral("TM_AMOUNT"), amountText},
                                                       {QStringLiteral("TM_LINE_NO"), lineNo.isEmpty() ? none : lineNo},
                                                       {QStringLiteral("TM_TEXT1"), none},
                                                       {QStringLiteral("TM_TEXT2"), none},
                                                       {QStringLiteral("TM_TEXT3"), none},
                                                       {QStringLiteral("TM_TEXT4"), none},
                                                       {QStringLiteral("TM_TEXT5"), none},
                                                       {QStringLiteral("TM_TEXT6"), none},
                                                       {QStringLiteral("TM_DESC"), desc.isEmpty() ? none : desc},
                                                       {QStringLiteral("TM_TEXT7"), none},
                                                       {kSession, db::sessionId()}});
    }

    void listed(const QString& amountText, const QString& desc)
    {
        ++counter;
        write(24, amountText, QString::number(counter), desc.right(100));
    }

    // The groups (item type and caption) of an item table with their sums: the record's own
    // source's lines marked not deductible, or every line of the account's other sources.
    std::vector<std::tuple<int, QString, double>> groups(const QString& table, bool otherSources)
    {
        const QString condition = otherSources ? QStringLiteral("EXA_SOURCENO <> ?")
                                               : QStringLiteral("EXA_SOURCENO = ? AND EXA_DEDUCTIBLE = 'No'");
        const db::Recordset rs = conn.query(
            QStringLiteral("SELECT EXA_PLTYPE, EXA_1, EXA_AMOUNT FROM %1 WHERE EXA_KEY = ? AND %2 "
                           "ORDER BY EXA_PLTYPE, EXA_1")
                .arg(table, condition),
            {accountKey, source});
        std::vector<std::tuple<int, QString, double>> out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            const int type = static_cast<int>(rs.at(r, 0).toLongLong());
            const QString caption = rs.at(r, 1).toString();
            const double v = amount::parse(rs.at(r, 2).toString());
            if (!out.empty() && std::get<0>(out.back()) == type && std::get<1>(out.back()) == caption)
                std::get<2>(out.back()) += v;
            else
                out.emplace_back(type, caption, v);
        }
        return out;
    }

    void expenses(bool otherSources)
    {
        static const std::map<int, int> fixed = {{11, 13}, {12, 2}, {17, 17}, {18, 2}, {19, 14}, {20, 12}};
        for (const auto& [type, caption, sum] : groups(QStringLiteral("PL_EXPENSES"), otherSources)) {
            const auto it = fixed.find(type);
            if (it != fixed.end())
                totals[it->second] += sum;
            else
                listed(plainNumber(sum), caption);
        }
    }

    void nonAllowable(bool otherSources)
    {
        static const std::map<int, int> fixed = {{25, 1}, {26, 3},  {27, 4},  {28, 5},  {29, 6}, {30, 7},
                                                 {31, 8}, {32, 9},  {33, 10}, {34, 11}, {35, 15}};
        for (const auto& [type, caption, sum] : groups(QStringLiteral("PL_EXP_NONALLOWEXPEND"), otherSources)) {
            const auto it = fixed.find(type);
            if (it != fixed.end())
                totals[it->second] += sum;
        }
    }

    void otherNonAllowableLines(bool otherSources)
    {
        const QString condition = otherSources ? QStringLiteral("EXA_SOURCENO <> ?")
                                               : QStringLiteral("EXA_SOURCENO = ? AND EXA_DEDUCTIBLE = 'No'");
        const db::Recordset rs = conn.query(
            QStringLiteral("SELECT EXA_DESC, EXA_AMOUNT FROM PL_EXP_NONALLOWEXPEND WHERE EXA_KEY = ? AND "
                           "EXA_PLTYPE = 42 AND %1 ORDER BY EXA_SOURCENO, EXA_EXAKEY")
                .arg(condition),
            {accountKey, source});
        for (int r = 0; r < rs.recordCount(); ++r)
            listed(rs.at(r, 1).toString(), rs.at(r, 0).toString());
    }

    void personal(bool otherSources)
    {
        for (const auto& [type, caption, sum] : groups(QStringLiteral("PL_EXP_PERSONAL"), otherSources)) {
            if (type >= 36 && type <= 41)
                totals[type - 18] += sum;
        }
    }
};

}  // namespace

void FillWorkingSheetAdjustments(db::Connection& conn, const QString& refFrom, const QString& refTo,
                                 const QString& yaFrom, const QString& yaTo)
{
    db::Transaction tx(conn);
    deleteSessionRows(conn, QStringLiteral("REPORT_TEMP"));
    const db::Recordset records =
        conn.query(QStringLiteral("SELECT DISTINCT ADJ_YA, ADJ_REF_NO, ADJ_BUSINESS, ADJ_KEY FROM %1 "
                                  "WHERE ADJ_REF_NO >= ? AND ADJ_REF_NO <= ? AND ADJ_YA >= ? AND ADJ_YA <= ? "
                                  "ORDER BY ADJ_REF_NO, ADJ_YA, ADJ_BUSINESS, ADJ_KEY")
                       .arg(QLatin1String(source_columns::kAdjustedIncome.record.table)),
                   {refFrom.trimmed(), refTo.trimmed(), yaFrom.trimmed(), yaTo.trimmed()});
    for (int r = 0; r < records.recordCount(); ++r) {
        AdjustmentFill f{conn, records.at(r, 0).toString().trimmed(), records.at(r, 1).toString().trimmed(),
                         records.at(r, 2).toString().trimmed()};
        const qint64 recordKey = records.at(r, 3).toLongLong();
        const QString company = GetCompanyOfSource(conn, f.ref, f.ya, f.source);
        const QString mainBusiness = GetPLMainBusiness(conn, f.ref, f.ya, company);
        const QVariant key = conn.scalar(QStringLiteral("SELECT PL_KEY FROM %1 WHERE PL_REF_NO = ? "
                                                        "AND PL_YA = ? AND PL_COMPANY = ? ORDER BY PL_KEY")
                                             .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                                         {f.ref, f.ya, company});
        f.accountKey = key.isNull() ? 0 : key.toLongLong();
        const bool isMain = mainBusiness == f.source;

        for (const auto& [type, caption, sum] : f.groups(QStringLiteral("PL_PRODUCTION_COST"), false)) {
            if (type == 43)
                f.totals[1] += sum;
            else if (type == 45)
                f.listed(plainNumber(sum), caption);
        }
        const db::Recordset others =
            conn.query(QStringLiteral("SELECT ADJD_ITEM, ADJD_AMOUNT FROM %1 WHERE ADJ_KEY = ? AND ADJD_ID = '8' "
                                      "ORDER BY ADJD_NO")
                           .arg(QLatin1String(source_columns::kAdjustmentLines.table)),
                       {recordKey});
        for (int o = 0; o < others.recordCount(); ++o)
            f.listed(others.at(o, 1).toString(), QStringLiteral("Other Adjustment - ") + others.at(o, 0).toString());
        f.expenses(false);
        if (isMain)
            f.expenses(true);
        f.nonAllowable(false);
        if (isMain)
            f.nonAllowable(true);
        f.otherNonAllowableLines(false);
        if (isMain)
            f.otherNonAllowableLines(true);
        f.personal(false);
        if (isMain)
            f.personal(true);
        for (int n = 1; n <= 23; ++n)
            f.write(n, plainNumber(f.totals[n]), QString(), QString());
    }
    tx.commit();
}

// --- Public rulings ----------------------------------------------------------------------------

std::vector<RulingAnswer> FillPublicRulingsAnswers(db::Connection& conn, const QString& refNo)
{
    const db::Recordset rulings = conn.query(
        QStringLiteral("SELECT PR_KEY, PR_NO, PR_DESC, PR_RELEASE_DATE FROM PUBLIC_RULINGS ORDER BY PR_KEY"));
    const db::Recordset stored = conn.query(
        QStringLiteral("SELECT PR_KEY, TP_PR_YES, TP_PR_NO FROM TAXP_PUBLIC_RULINGS WHERE TP_REF_NO = ?"), {refNo});
    QHash<qint64, std::pair<QString, QString>> answers;
    for (int r = 0; r < stored.recordCount(); ++r) {
        const qint64 key = stored.at(r, 0).toLongLong();
        if (!answers.contains(key))
            answers.insert(key, {stored.at(r, 1).toString(), stored.at(r, 2).toString()});
    }
    std::vector<RulingAnswer> out;
    for (int r = 0; r < rulings.recordCount(); ++r) {
        RulingAnswer a;
        a.key = rulings.at(r, 0).toLongLong();
        a.number = rulings.at(r, 1).toString();
        a.description = rulings.at(r, 2).toString();
        a.releaseDate = rulings.at(r, 3).toString();
        const auto it = answers.find(a.key);
        if (it == answers.end()) {
            a.yes = QStringLiteral("X");
        } else {
            a.yes = it->first;
            a.no = it->second;
        }
        out.push_back(a);
    }
    return out;
}

void SavePublicRulingsAnswers(db::Connection& conn, const QString& refNo, const std::vector<RulingAnswer>& answers)
{
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM TAXP_PUBLIC_RULINGS WHERE TP_REF_NO = ?"), {refNo});
    for (const RulingAnswer& a : answers)
        conn.insertRow(QStringLiteral("TAXP_PUBLIC_RULINGS"), {{QStringLiteral("TP_REF_NO"), refNo},
                                                               {QStringLiteral("PR_KEY"), a.key},
                                                               {QStringLiteral("TP_PR_YES"), a.yes.trimmed()},
                                                               {QStringLiteral("TP_PR_NO"), a.no.trimmed()}});
    tx.commit();
}

}  // namespace reports
