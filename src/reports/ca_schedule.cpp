#include "reports/ca_schedule.h"

#include "computation/engine/allowance_rule.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "reports/work_tables.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <map>
#include <set>

namespace reports {

namespace {

const QString kZero = QStringLiteral("0.00");

QString two(double v)
{
    return amount::formatTwo(v);
}

double num(const QString& text)
{
    return amount::parse(text);
}

struct Disposal {
    QString ya;
    QString boughtYa;
    double qc = 0;
    double purchaseCost = 0;
    std::vector<double> twdv;  // written-down values of the disposal
};

// One row of a schedule work table, its columns as stored texts.
struct WorkRow {
    qint64 key = 0;
    QString refTable;
    std::map<QString, QString> cols;
    std::set<QString> changed;

    bool pool() const { return refTable == QLatin1String("CA_OPENING"); }
    QString get(const char* c) const
    {
        const auto it = cols.find(QLatin1String(c));
        return it == cols.end() ? QString() : it->second;
    }
    double n(const char* c) const { return num(get(c)); }
    void set(const char* c, const QString& v)
    {
        cols[QLatin1String(c)] = v;
        changed.insert(QLatin1String(c));
    }
};

const char* const kDetailColumns[] = {"CA_OPN_YA",     "CA_OPN_RATE",   "CA_OPN_QC_BAL",  "CA_ADD_AMOUNT",
                                      "CA_DISP_QC",    "CA_OPN_BAL_CF", "CA_TWDV_BAL",    "CA_TWDV_ADD",
                                      "CA_TWDV_DISP",  "CA_TWDV_IA",    "CA_TWDV_AA",     "CA_TWDV_BAL_CF",
                                      "CA_CURR_YA"};
const char* const kReconciliationColumns[] = {"CA_PURCHASE_COST_BF", "CA_PURCHASE_COST_CF", "CA_PURCHASE_COST_AMT",
                                              "CA_PURCHASE_COST_ADD"};

class BalanceSteps {
public:
    BalanceSteps(db::Connection& conn, CAScheduleTable table, const QString& reportYear)
        : conn_(conn), table_(table), name_(tableName(table)), year_(reportYear.trimmed()), yearNo_(YearNumber(reportYear))
    {
    }

    void run()
    {
        load();
        for (WorkRow& r : rows_)
            setDisposalQC(r);
        for (WorkRow& r : rows_)
            setTwdvBalance(r);
        for (WorkRow& r : rows_)
            setQCBalance(r);
        if (reconciliation())
            for (WorkRow& r : rows_)
                setPurchaseCostCarriedForward(r);
        for (WorkRow& r : rows_)
            setTwdvDisposal(r);
        for (WorkRow& r : rows_)
            setInitialAllowance(r);
        for (WorkRow& r : rows_)
            setAnnualAllowance(r);
        save();
    }

private:
    bool reconciliation() const { return table_ == CAScheduleTable::Reconciliation; }
    bool ofReportYear(const WorkRow& r) const { return YearNumber(r.get("CA_CURR_YA")) == yearNo_; }

    void load()
    {
        QStringList cols{QStringLiteral("CA_OPN_KEY"), QStringLiteral("CA_REF_TABLE")};
        for (const char* c : kDetailColumns)
            cols << QLatin1String(c);
        if (reconciliation())
            for (const char* c : kReconciliationColumns)
                cols << QLatin1String(c);
        const db::Recordset rs =
            conn_.query(QStringLiteral("SELECT %1 FROM %2 WHERE SESSION_ID = ? ORDER BY CA_REF_TABLE, CA_OPN_KEY")
                            .arg(cols.join(QStringLiteral(", ")), name_),
                        {db::sessionId()});
        for (int i = 0; i < rs.recordCount(); ++i) {
            WorkRow r;
            r.key = rs.at(i, 0).toLongLong();
            r.refTable = rs.at(i, 1).toString().trimmed();
            for (int c = 2; c < cols.size(); ++c)
                r.cols[cols[c]] = rs.at(i, c).isNull() ? QString() : rs.at(i, c).toString();
            rows_.push_back(std::move(r));
        }
    }

    void save()
    {
        db::Transaction tx(conn_);
        for (const WorkRow& r : rows_) {
            if (r.changed.empty())
                continue;
            db::Row values;
            for (const QString& c : r.changed)
                values.emplace_back(c, r.cols.at(c));
            conn_.updateRow(name_, values,
                            {{QStringLiteral("CA_OPN_KEY"), r.key},
                             {QStringLiteral("CA_REF_TABLE"), r.refTable},
                             {QStringLiteral("SESSION_ID"), db::sessionId()}});
        }
        tx.commit();
    }

    const std::vector<Disposal>& disposals(const WorkRow& r)
    {
        const QString id = r.refTable + QString::number(r.key);
        auto it = disposals_.find(id);
        if (it != disposals_.end())
            return it->second;
        std::vector<Disposal> out;
        const db::Recordset rs = conn_.query(
            QStringLiteral("SELECT CA_DISP_KEY, CA_DISP_YA, CA_DISP_BYA, CA_DISP_QC, CA_DISP_AMOUNT FROM CA_DISPOSAL "
                           "WHERE CA_OPN_ADD_KEY = ? AND TRIM(CA_OPN_ADD_TBL) = ? ORDER BY CA_DISP_KEY"),
            {r.key, r.pool() ? QStringLiteral("OPN") : QStringLiteral("ADD")});
        for (int i = 0; i < rs.recordCount(); ++i) {
            Disposal d;
            d.ya = rs.at(i, 1).toString().trimmed();
            d.boughtYa = rs.at(i, 2).toString().trimmed();
            d.qc = num(rs.at(i, 3).toString());
            d.purchaseCost = num(rs.at(i, 4).toString());
            const db::Recordset tw = conn_.query(
                QStringLiteral("SELECT CA_TWDV_DISP FROM CA_TWDV_DISPOSAL WHERE CA_DISP_KEY = ?"), {rs.at(i, 0)});
            for (int j = 0; j < tw.recordCount(); ++j)
                d.twdv.push_back(num(tw.at(j, 0).toString()));
            out.push_back(std::move(d));
        }
        return disposals_.emplace(id, std::move(out)).first->second;
    }

    // The initial allowance rows of an addition: year and allowance as stored.
    const std::vector<std::pair<QString, QString>>& initialAllowances(const WorkRow& r)
    {
        auto it = allowances_.find(r.key);
        if (it != allowances_.end())
            return it->second;
        std::vector<std::pair<QString, QString>> out;
        const db::Recordset rs = conn_.query(QStringLiteral("SELECT CA_TWDV_IA_YA, CA_TWDV_IA FROM CA_TWDV_IA WHERE "
                                                            "CA_ADD_KEY = ? ORDER BY CA_TWDV_IA_KEY"),
                                             {r.key});
        for (int i = 0; i < rs.recordCount(); ++i)
            out.emplace_back(rs.at(i, 0).toString().trimmed(), rs.at(i, 1).toString());
        return allowances_.emplace(r.key, std::move(out)).first->second;
    }

    double cost(const WorkRow& r) const { return r.pool() ? r.n("CA_OPN_QC_BAL") : r.n("CA_ADD_AMOUNT"); }

    void setDisposalQC(WorkRow& r)
    {
        double s = 0;
        double purchase = 0;
        bool any = false;
        for (const Disposal& d : disposals(r)) {
            if (d.ya == year_) {
                s += d.qc;
                purchase += d.purchaseCost;
                any = true;
            }
        }
        r.set("CA_DISP_QC", two(s));
        if (reconciliation() && any)
            r.set("CA_PURCHASE_COST_AMT", two(purchase));
    }

    void setTwdvBalance(WorkRow& r)
    {
        if (ofReportYear(r))
            return;
        const std::vector<Disposal>& ds = disposals(r);
        const bool pool = r.pool();
        const double start = pool ? r.n("CA_TWDV_BAL") : r.n("CA_TWDV_ADD");
        const double t = capital_allowances::WrittenDownValueBroughtForward(
            start, r.n("CA_OPN_RATE"), cost(r), YearNumber(r.get("CA_CURR_YA")), yearNo_, [&](int year) {
                capital_allowances::YearMovement m;
                for (const Disposal& d : ds) {
                    if (YearNumber(d.ya) <= year)
                        m.costDisposedToDate += d.qc;
                    if (d.ya == QString::number(year))
                        for (double w : d.twdv)
                            m.valueDisposed += w;
                }
                if (!pool) {
                    for (const auto& [ya, ia] : initialAllowances(r)) {
                        if (ya == QString::number(year)) {
                            m.initialAllowance = num(ia);
                            break;
                        }
                    }
                }
                return m;
            });
        r.set("CA_TWDV_BAL", two(t));
        if (!pool)
            r.set("CA_TWDV_ADD", kZero);
    }

    void setQCBalance(WorkRow& r)
    {
        if (ofReportYear(r))
            return;
        double d = 0;
        double p = 0;
        for (const Disposal& x : disposals(r)) {
            if (YearNumber(x.ya) < yearNo_) {
                d += x.qc;
                p += x.purchaseCost;
            }
        }
        r.set("CA_OPN_QC_BAL", two(cost(r) - d));
        if (reconciliation()) {
            const double b = r.pool() ? r.n("CA_PURCHASE_COST_BF") : r.n("CA_PURCHASE_COST_ADD");
            r.set("CA_PURCHASE_COST_BF", two(b - p));
        }
        if (!r.pool())
            r.set("CA_ADD_AMOUNT", kZero);
    }

    void setPurchaseCostCarriedForward(WorkRow& r)
    {
        double f = ofReportYear(r) ? r.n("CA_PURCHASE_COST_CF") : r.n("CA_PURCHASE_COST_BF");
        const QString boughtIn = r.get("CA_OPN_YA").trimmed();
        for (const Disposal& d : disposals(r)) {
            if (d.boughtYa == boughtIn && d.ya == year_)
                f -= d.purchaseCost;
        }
        r.set("CA_PURCHASE_COST_CF", two(f));
    }

    void setTwdvDisposal(WorkRow& r)
    {
        double s = 0;
        bool any = false;
        for (const Disposal& d : disposals(r)) {
            if (d.ya != year_)
                continue;
            for (double w : d.twdv) {
                s += w;
                any = true;
            }
        }
        if (any)
            r.set("CA_TWDV_DISP", two(s));
    }

    void setInitialAllowance(WorkRow& r)
    {
        if (r.pool() || r.get("CA_CURR_YA").trimmed() != year_)
            return;
        // Only the allowance of the report year counts: an initial allowance belongs to the
        // year the asset was bought in, never to a later one.
        for (const auto& [ya, ia] : initialAllowances(r)) {
            if (ya == year_) {
                r.set("CA_TWDV_IA", ia);
                return;
            }
        }
    }

    void setAnnualAllowance(WorkRow& r)
    {
        const double b = r.n("CA_OPN_QC_BAL") + r.n("CA_ADD_AMOUNT") - r.n("CA_DISP_QC");
        const double t = r.n("CA_TWDV_BAL") > 0 ? r.n("CA_TWDV_BAL") : r.n("CA_TWDV_ADD");
        const double m = t - r.n("CA_TWDV_DISP") - r.n("CA_TWDV_IA");
        const double a = capital_allowances::AnnualAllowance(r.n("CA_OPN_RATE"), b, m);
        r.set("CA_TWDV_AA", two(a));
        // The figures carried into the next year, which the schedules print.
        r.set("CA_OPN_BAL_CF", two(b));
        r.set("CA_TWDV_BAL_CF", two(std::max(0.0, m - a)));
    }

    db::Connection& conn_;
    CAScheduleTable table_;
    QString name_;
    QString year_;
    int yearNo_;
    std::vector<WorkRow> rows_;
    std::map<QString, std::vector<Disposal>> disposals_;
    std::map<qint64, std::vector<std::pair<QString, QString>>> allowances_;
};

QString categoryName(db::Connection& conn, const QString& code, QHash<QString, QVariant>& cache)
{
    const QString c = code.trimmed();
    if (!cache.contains(c))
        cache.insert(c, conn.scalar(QStringLiteral("SELECT CA_CATEGORY FROM CA_CATEGORY WHERE CA_CODE = ?"), {c}));
    const QVariant v = cache.value(c);
    return v.isNull() ? QString() : v.toString();
}

// The schedule's rows of one taxpayer's source, written into its table for this session: the
// opening balances and the additions of the year chosen and before that the options let pass.
// The figures a pool brings to the schedule; every other figure of its row is 0.
struct PoolFigures {
    QString qualifyingCost = kZero;  // brought forward
    QString added = kZero;
    QString writtenDown = kZero;  // brought forward
    QString writtenDownAdded = kZero;
};

// A row of a schedule table: the pool's key, taxpayer, year and rate, its figures, its
// description, the table it comes from and the year it was brought in.
db::Row scheduleRow(const QVariant& key, const QString& refNo, const QString& ya, double rate, const PoolFigures& f,
                    const QString& desc, const QString& fromTable, const QString& currentYa)
{
    return {{QStringLiteral("CA_OPN_KEY"), key},
            {QStringLiteral("CA_OPN_REF_NO"), refNo},
            {QStringLiteral("CA_OPN_YA"), ya},
            {QStringLiteral("CA_OPN_RATE"), rate},
            {QStringLiteral("CA_OPN_QC_BAL"), f.qualifyingCost},
            {QStringLiteral("CA_ADD_AMOUNT"), f.added},
            {QStringLiteral("CA_DISP_QC"), kZero},
            {QStringLiteral("CA_OPN_BAL_CF"), kZero},
            {QStringLiteral("CA_TWDV_BAL"), f.writtenDown},
            {QStringLiteral("CA_TWDV_ADD"), f.writtenDownAdded},
            {QStringLiteral("CA_TWDV_DISP"), kZero},
            {QStringLiteral("CA_TWDV_IA"), kZero},
            {QStringLiteral("CA_TWDV_AA"), kZero},
            {QStringLiteral("CA_TWDV_BAL_CF"), kZero},
            {QStringLiteral("CA_OPN_DESC"), desc},
            {QStringLiteral("CA_REF_TABLE"), fromTable},
            {QStringLiteral("CA_CURR_YA"), currentYa}};
}

// The reconciliation's columns of a row: the sub-category and the purchase cost brought
// forward, carried forward and added.
void addReconciliation(db::Row& row, const QString& subCategory, const QString& costBroughtForward,
                       const QString& costCarriedForward, const QString& costAdded)
{
    row.emplace_back(QStringLiteral("CA_SUB_CATEGORY_CODE"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("CA_SUB_CATEGORY"), subCategory);
    row.emplace_back(QStringLiteral("CA_PURCHASE_COST_BF"), costBroughtForward);
    row.emplace_back(QStringLiteral("CA_PURCHASE_COST_CF"), costCarriedForward);
    row.emplace_back(QStringLiteral("CA_PURCHASE_COST_AMT"), kZero);
    row.emplace_back(QStringLiteral("CA_PURCHASE_COST_ADD"), costAdded);
}

struct ScheduleFill {
    db::Connection& conn;
    CAScheduleTable table;
    const CAScheduleChoice& choice;
    const CAScheduleSource& source;
    const CARowOptions& options;
    bool recon = table == CAScheduleTable::Reconciliation;
    QString ref = choice.refNo.trimmed();
    QString sourceNo = choice.sourceNo.trimmed();
    int year = YearNumber(choice.ya.trimmed());
    QHash<QString, QVariant> categories{};
    int added = 0;

    bool passes(const QString& category, double rate, const QString& hirePurchase) const
    {
        return !options.accepts || options.accepts(category, rate, hirePurchase);
    }
    bool leftOut(const QVariant& hirePurchase) const
    {
        return options.hirePurchaseOnly && (hirePurchase.isNull() || hirePurchase.toString() == QLatin1String("0"));
    }
    // Whether row `i` of a pool query (its year in column 2, rate 3, category 8, sub-category 9)
    // belongs in the schedule: of the year or before, taken by the filter, and not left out.
    bool chosen(const db::Recordset& rs, int i) const
    {
        const auto text = [&](int c) { return rs.at(i, c).isNull() ? QString() : rs.at(i, c).toString(); };
        return YearNumber(text(2)) <= year && passes(text(8), rs.at(i, 3).toDouble(), text(9)) && !leftOut(rs.at(i, 9));
    }
    void add(db::Row row, const QString& categoryCode, bool categoryKnown, const QString& categoryText)
    {
        if (options.categoryColumns) {
            if (categoryKnown)
                row.emplace_back(QStringLiteral("CA_CATEGORY"), categoryText);
            row.emplace_back(QStringLiteral("CA_CATEGORY_CODE"), categoryCode);
        }
        row.emplace_back(QStringLiteral("CA_OPN_PREFIX"), choice.prefix);
        row.emplace_back(QStringLiteral("CA_OPN_FILENO"), source.fileNo);
        row.emplace_back(QStringLiteral("SESSION_ID"), db::sessionId());
        conn.insertRow(tableName(table), row);
        ++added;
    }
    // The row with its category, whose name is looked up once for each code.
    void addOfCategory(db::Row row, const QString& code)
    {
        const QString name = categoryName(conn, code, categories);
        add(std::move(row), code, !categories.value(code.trimmed()).isNull(), name);
    }
    void openingBalances();
    void additions();
};

void ScheduleFill::openingBalances()
{
    const db::Recordset pools = conn.query(
        QStringLiteral("SELECT CA_OPN_KEY, CA_OPN_REF_NO, CA_OPN_YA, CA_OPN_RATE, CA_OPN_QC_BAL, CA_OPN_TWDV_BAL, "
                       "CA_OPN_DESC, CA_OPN_CURR_YEAR, CA_OPN_CATEGORY_CODE, CA_OPN_SUB_CATEGORY_CODE, "
                       "CA_OPN_PURCHASE_COST FROM CA_OPENING WHERE CA_OPN_REF_NO = ? AND CA_OPN_SOURCENO = ? "
                       "ORDER BY CA_OPN_CATEGORY_CODE, CA_OPN_RATE, CA_OPN_KEY"),
        {ref, sourceNo});
    for (int i = 0; i < pools.recordCount(); ++i) {
        if (!chosen(pools, i))
            continue;
        const auto text = [&](int c) { return pools.at(i, c).isNull() ? QString() : pools.at(i, c).toString(); };
        // A pool with nothing left and no description is no asset.
        if (num(text(4)) == 0 && text(6).isEmpty())
            continue;
        QString desc = text(6);
        if (options.spaceForEmptyDescription && desc.isEmpty())
            desc = QStringLiteral(" ");
        db::Row row = scheduleRow(pools.at(i, 0).toLongLong(), text(1), text(2), pools.at(i, 3).toDouble(),
                                  {.qualifyingCost = text(4), .writtenDown = text(5)}, desc,
                                  QStringLiteral("CA_OPENING"), text(7));
        if (recon)
            addReconciliation(row, text(9), text(10), text(10), kZero);
        addOfCategory(std::move(row), text(8));
    }
}

void ScheduleFill::additions()
{
    const db::Recordset rows = conn.query(
        QStringLiteral("SELECT CA_ADD_KEY, CA_ADD_REF_NO, CA_ADD_YA, CA_ADD_RATE, CA_ADD_ASSET, CA_ADD_AMOUNT, "
                       "CA_ADD_IA_RATE, CA_ADD_QC, CA_ADD_CATEGORY_CODE, CA_ADD_SUB_CATEGORY_CODE FROM CA_ADDITION "
                       "WHERE CA_ADD_REF_NO = ? AND CA_ADD_SOURCENO = ? "
                       "ORDER BY CA_ADD_CATEGORY_CODE, CA_ADD_RATE, CA_ADD_KEY"),
        {ref, sourceNo});
    for (int i = 0; i < rows.recordCount(); ++i) {
        if (!chosen(rows, i))
            continue;
        const auto text = [&](int c) { return rows.at(i, c).isNull() ? QString() : rows.at(i, c).toString(); };
        const bool allowances = rows.at(i, 3).toDouble() != 0 || rows.at(i, 6).toDouble() != 0;
        db::Row row = scheduleRow(rows.at(i, 0).toLongLong(), text(1), text(2), rows.at(i, 3).toDouble(),
                                  {.added = text(7), .writtenDownAdded = allowances ? text(7) : kZero}, text(4),
                                  QStringLiteral("CA_ADDITION"), text(2));
        if (recon)
            addReconciliation(row, text(9), kZero, text(5), text(5));
        addOfCategory(std::move(row), text(8));
    }
}

bool fill(db::Connection& conn, CAScheduleTable table, const CAScheduleChoice& choice, const CAScheduleSource& source,
          const CARowOptions& options)
{
    ScheduleFill run{conn, table, choice, source, options};
    db::Transaction tx(conn);
    run.openingBalances();
    run.additions();
    tx.commit();
    return run.added > 0;
}

}  // namespace

QString tableName(CAScheduleTable t)
{
    return t == CAScheduleTable::Detail ? QStringLiteral("CA_OPENING_TEMP_DETAIL")
                                        : QStringLiteral("CA_OPENING_TEMP_DETAIL2");
}

int YearNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && t[i].isDigit())
        ++i;
    return i == 0 ? 0 : t.left(std::min(i, 9)).toInt();
}

CAScheduleSource ClearCAScheduleTables(db::Connection& conn, const CAScheduleChoice& choice)
{
    db::Transaction tx(conn);
    for (CAScheduleTable t : {CAScheduleTable::Detail, CAScheduleTable::Reconciliation})
        conn.execute(QStringLiteral("DELETE FROM %1 WHERE SESSION_ID = ?").arg(tableName(t)), {db::sessionId()});
    tx.commit();
    CAScheduleSource s;
    s.taxpayerName = choice.name.trimmed();
    s.fileNo = choice.fileNo.trimmed();
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT BC_BUS_ENTITY, BC_TYPE, BC_BUSINESSSOURCE FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND "
                       "BC_YA = ? AND %1 = ?")
            .arg(BusinessSourceIdSql()),
        {choice.refNo.trimmed(), choice.ya.trimmed(), choice.sourceNo.trimmed()});
    if (rs.isEmpty()) {
        s.sourceType = QStringLiteral("-");
        s.businessEntity = QStringLiteral("-");
        s.sourceId = QStringLiteral("-");
    } else {
        s.businessEntity = rs.at(0, 0).toString();
        s.sourceType = rs.at(0, 1).toString();
        s.sourceId = rs.at(0, 2).toString();
    }
    return s;
}

bool FillCAScheduleRows(db::Connection& conn, const CAScheduleChoice& choice, const CAScheduleSource& source,
                        const CAScheduleFilter& filter)
{
    CARowOptions options;
    if (filter.categoryCode || filter.rate)
        options.accepts = [filter](const QString& category, double rate, const QString&) {
            return (!filter.categoryCode || category.trimmed() == filter.categoryCode->trimmed()) &&
                   (!filter.rate || rate == *filter.rate);
        };
    return fill(conn, CAScheduleTable::Detail, choice, source, options);
}

bool FillCAReconciliationRows(db::Connection& conn, const CAScheduleChoice& choice, const CAScheduleSource& source)
{
    CARowOptions options;
    options.hirePurchaseOnly = true;
    options.spaceForEmptyDescription = true;
    return fill(conn, CAScheduleTable::Reconciliation, choice, source, options);
}

bool FillCARows(db::Connection& conn, CAScheduleTable table, const CAScheduleChoice& choice,
                const CAScheduleSource& source, const CARowOptions& options)
{
    return fill(conn, table, choice, source, options);
}

void RunBalanceSteps(db::Connection& conn, CAScheduleTable table, const QString& reportYear)
{
    BalanceSteps(conn, table, reportYear).run();
}

namespace {

// A row of the schedule's detail table for a year of a rate (and category) with no figures.
void insertZeroYearRow(db::Connection& conn, const QString& table, const CAScheduleChoice& choice,
                       const CAScheduleSource& source, double rate, const CACategory* category, int year)
{
    db::Row row = scheduleRow(0, choice.refNo, QString::number(year), rate, PoolFigures{}, QStringLiteral(" "),
                              QStringLiteral("CA_OPENING"), choice.ya);
    if (category) {
        row.emplace_back(QStringLiteral("CA_CATEGORY_CODE"), category->code);
        row.emplace_back(QStringLiteral("CA_CATEGORY"), category->name);
    }
    row.emplace_back(QStringLiteral("CA_OPN_PREFIX"), choice.prefix);
    row.emplace_back(QStringLiteral("CA_OPN_FILENO"), source.fileNo);
    row.emplace_back(QStringLiteral("SESSION_ID"), db::sessionId());
    conn.insertRow(table, row);
}

}  // namespace

void AddEmptyYearRows(db::Connection& conn, const CAScheduleChoice& choice, const CAScheduleSource& source,
                      const std::vector<double>& rates, const std::optional<std::vector<CACategory>>& categories)
{
    const int y = YearNumber(choice.ya);
    const QString table = tableName(CAScheduleTable::Detail);
    const bool byCategory = categories.has_value();
    // The years each rate (or pair of category and rate) already has.
    QSet<QString> present;
    QSet<QString> older;
    const auto pairKey = [&](double rate, const QString& code) {
        return byCategory ? QString::number(rate) + QChar(0x1f) + code : QString::number(rate);
    };
    const db::Recordset rows = conn.query(
        QStringLiteral("SELECT CA_OPN_RATE, CA_CATEGORY_CODE, CA_OPN_YA FROM %1 WHERE SESSION_ID = ?").arg(table),
        {db::sessionId()});
    for (int i = 0; i < rows.recordCount(); ++i) {
        const QString k = pairKey(rows.at(i, 0).toDouble(), rows.at(i, 1).toString());
        const int ya = YearNumber(rows.at(i, 2).toString());
        present.insert(k + QChar(0x1f) + QString::number(ya));
        if (ya < y - 10)
            older.insert(k);
    }
    db::Transaction tx(conn);
    const auto zeroRow = [&](double rate, const CACategory* category, int year) {
        insertZeroYearRow(conn, table, choice, source, rate, category, year);
    };
    const auto complete = [&](const CACategory* category) {
        for (double rate : rates) {
            const QString k = pairKey(rate, category ? category->code : QString());
            if (!older.contains(k))
                zeroRow(rate, category, y - 11);
            for (int year = y - 10; year <= y; ++year)
                if (!present.contains(k + QChar(0x1f) + QString::number(year)))
                    zeroRow(rate, category, year);
        }
    };
    if (byCategory) {
        for (const CACategory& c : *categories)
            complete(&c);
    } else {
        complete(nullptr);
    }
    tx.commit();
}

void AddMissingCASummaryRows(db::Connection& conn, const CAScheduleChoice& choice, const CAScheduleSource& source)
{
    std::vector<CACategory> categories;
    const db::Recordset cs = conn.query(QStringLiteral("SELECT CA_CODE, CA_CATEGORY FROM CA_CATEGORY"));
    for (int c = 0; c < cs.recordCount(); ++c)
        categories.push_back({cs.at(c, 0).toString(), cs.at(c, 1).toString()});
    std::vector<double> rates;
    const db::Recordset rs = conn.query(QStringLiteral("SELECT CA_RATE FROM CA_RATE"));
    for (int r = 0; r < rs.recordCount(); ++r)
        rates.push_back(rs.at(r, 0).toDouble());
    AddEmptyYearRows(conn, choice, source, rates, categories);
}

void RemoveEmptyCAScheduleRows(db::Connection& conn, CAScheduleTable table, bool withPurchaseCost)
{
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE SESSION_ID = ? AND CA_OPN_QC_BAL = '0.00' AND "
                                "CA_ADD_AMOUNT = '0.00' AND CA_DISP_QC = '0.00' AND CA_OPN_BAL_CF = '0.00'%2")
                     .arg(tableName(table), withPurchaseCost ? QStringLiteral(" AND CA_PURCHASE_COST_CF = '0.00'")
                                                             : QString()),
                 {db::sessionId()});
}

namespace {

// A completion that fails gives its failure back; the report run goes on with the table as it
// stands.
std::optional<msgbox::Box> completing(const std::function<void()>& steps)
{
    try {
        steps();
    } catch (const db::DbError& e) {
        return msgbox::Box{e.description(), msgbox::vbExclamation, msgbox::kCaution};
    }
    return std::nullopt;
}

}  // namespace

std::optional<msgbox::Box> CompleteCASummary(db::Connection& conn, const CAScheduleChoice& choice,
                                             const CAScheduleSource& source)
{
    return completing([&] {
        RunBalanceSteps(conn, CAScheduleTable::Detail, choice.ya);
        AddMissingCASummaryRows(conn, choice, source);
    });
}

std::optional<msgbox::Box> CompleteCADetail(db::Connection& conn, const CAScheduleChoice& choice)
{
    return completing([&] {
        RunBalanceSteps(conn, CAScheduleTable::Detail, choice.ya);
        RemoveEmptyCAScheduleRows(conn, CAScheduleTable::Detail);
    });
}

std::optional<msgbox::Box> CompleteCAReconciliation(db::Connection& conn, const CAScheduleChoice& choice)
{
    return completing([&] {
        RunBalanceSteps(conn, CAScheduleTable::Reconciliation, choice.ya);
        RemoveEmptyCAScheduleRows(conn, CAScheduleTable::Reconciliation);
    });
}

}  // namespace reports
