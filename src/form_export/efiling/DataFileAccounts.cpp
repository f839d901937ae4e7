#include "form_export/efiling/item_fill.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>
#include "computation/schema/balance_sheet_columns.h"
#include "computation/schema/profit_loss_columns.h"

namespace efiling::itemfill {

namespace {

struct ExaLine {
    int type = 0;
    double amount = 0;
    bool notDeductible = false;
};

double sumLines(const std::vector<ExaLine>& ls, const std::function<bool(const ExaLine&)>& take)
{
    double t = 0;
    for (const ExaLine& l : ls)
        if (take(l))
            t += l.amount;
    return t;
}

bool anyLine(const ExaLine&) { return true; }

bool notDeductibleLine(const ExaLine& l) { return l.notDeductible; }

// The account's lines of the main business source; amounts summed here, never in SQL.
struct MainSource {
    Fill& f;
    QVariant key;
    QString source;

    double trading(const char* table) const
    {
        double sum = 0;
        const QString sql = QStringLiteral("SELECT PL_AMOUNT FROM %1 WHERE PL_KEY = ? AND PL_SOURCENO = ?");
        for (const Record& r : f.all(sql.arg(QString::fromLatin1(table)), {key, source}))
            sum += r.amount("PL_AMOUNT");
        return sum;
    }

    // Expense tables flag each line deductible or not; income tables have no such flag.
    std::vector<ExaLine> lines(const char* table, bool expense) const
    {
        std::vector<ExaLine> out;
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE EXA_KEY = ? AND EXA_SOURCENO = ?");
        for (const Record& r : f.all(sql.arg(QString::fromLatin1(table)), {key, source}))
            out.push_back({r.value("EXA_PLTYPE").toInt(), r.amount("EXA_AMOUNT"),
                           expense && r.text("EXA_DEDUCTIBLE").compare(u"No", Qt::CaseInsensitive) == 0});
        return out;
    }
};

// The income and expense lines of the main business source, table by table.
struct Books {
    explicit Books(const MainSource& s)
        : production(s.lines("PL_PRODUCTION_COST", true)),
          otherBusiness(s.lines("PL_INCOME_OTHERBUSINESS", false)),
          nonTaxable(s.lines("PL_INCOME_NONTAXABLE", false)),
          nonBusiness(s.lines("PL_INCOME_NONBUSINESS", false)),
          expenses(s.lines("PL_EXPENSES", true)),
          nonAllowLoss(s.lines("PL_EXP_NONALLOWLOSS", true)),
          nonAllowExp(s.lines("PL_EXP_NONALLOWEXPEND", true)),
          personal(s.lines("PL_EXP_PERSONAL", true))
    {
    }

    std::vector<ExaLine> production, otherBusiness, nonTaxable, nonBusiness, expenses, nonAllowLoss, nonAllowExp,
        personal;

    // What of the expenses is not deductible (N24).
    double notDeductible() const
    {
        return sumLines(expenses, notDeductibleLine) + sumLines(nonAllowExp, notDeductibleLine) +
               sumLines(personal, notDeductibleLine) +
               sumLines(production, [](const ExaLine& l) { return l.notDeductible && (l.type == 43 || l.type == 45); });
    }
};

// N2 to N23: the trading account, the other incomes, the expenses and the net profit or loss.
void profitAndLossItems(Fill& f, const Record& acc, const MainSource& s, const Books& b)
{
    const auto type = [](std::initializer_list<int> types) {
        return [types](const ExaLine& l) { return std::find(types.begin(), types.end(), l.type) != types.end(); };
    };
    const auto w = [&](const char* item, double v) { f.put(item, formfill::WholeNumber(v)); };

    const double sales = s.trading("PL_SALES");
    const double open = s.trading("PL_OPENSTOCK");
    const double purchases = s.trading("PL_PURCHASE") + sumLines(b.production, anyLine);
    const double close = s.trading("PL_CLOSESTOCK");
    w("N2", sales);
    w("N3", open);
    w("N4", purchases);
    w("N5", close);
    const double gross = sales - (open + purchases - close);
    const double otherIncome = sumLines(b.otherBusiness, anyLine);
    double others = 0;
    for (const Record& r : f.all(QStringLiteral("SELECT PL_KEY, PL_GROSS_PROFIT FROM %1 WHERE "
                                                "PL_REF_NO = ? AND PL_YA = ? AND PL_KEY <> ?")
                                     .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                                 {f.rq.refNo, f.rq.ya, s.key}))
        others += r.amount("PL_GROSS_PROFIT");
    w("N8", Fill::number(acc, "PL_GROSS_PROFIT", "N8") - gross + otherIncome + others);
    const double n9 = sumLines(b.nonBusiness, type({47}));
    const double n10 = sumLines(b.nonBusiness, type({50}));
    const double n11 = sumLines(b.nonBusiness, type({48, 49}));
    const double n12 = sumLines(b.nonBusiness, type({51})) + sumLines(b.nonTaxable, anyLine);
    w("N9", n9);
    w("N10", n10);
    w("N11", n11);
    w("N12", n12);
    double spent = 0;
    for (int t = 11; t <= 17; ++t) {
        const double v = sumLines(b.expenses, type({t}));
        spent += v;
        w(QStringLiteral("N%1").arg(t + 3).toLatin1().constData(), v);
    }
    const double n21 = sumLines(b.expenses, type({18, 19, 20, 46})) + sumLines(b.nonAllowLoss, anyLine) +
                       sumLines(b.nonAllowExp, anyLine) + sumLines(b.personal, anyLine);
    spent += n21;
    w("N21", n21);
    const double net = gross + otherIncome + n9 + n10 + n11 + n12 - spent;
    if (net < 0)
        f.put("N23_1", "X");
    w("N23_2", std::fabs(net));
}

// N1 to N24: the account marked main (else the first one); returns its business source.
QString profitAndLoss(Fill& f)
{
    std::vector<Record> chosen = f.all(QStringLiteral("SELECT * FROM %1 WHERE PL_REF_NO = ? AND "
                                                      "PL_YA = ? AND PL_MAINCOMPANY = '1' ORDER BY PL_KEY")
                                           .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                                       {f.rq.refNo, f.rq.ya});
    if (chosen.empty())
        chosen = f.all(QStringLiteral("SELECT * FROM %1 WHERE PL_REF_NO = ? AND PL_YA = ? ORDER BY "
                                      "PL_KEY")
                           .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                       {f.rq.refNo, f.rq.ya});
    QString source;
    double d = 0;
    if (chosen.empty()) {
        f.put("N1", QString());
        zeros(f, {"N2", "N3", "N4", "N5", "N8", "N9", "N10", "N11", "N12", "N14", "N15", "N16", "N17", "N18", "N19",
                  "N20", "N21", "N23_2"});
    } else {
        const Record& acc = chosen.front();
        source = Fill::stored(acc, "PL_MAIN_BUSINESS", "N1").trimmed();
        const Record bc = f.first(QStringLiteral("SELECT BC_CODE FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? "
                                                 "AND BC_BUSINESSSOURCE = ?"),
                                  {f.rq.refNo, f.rq.ya, source});
        if (bc.exists())
            f.put("N1", Fill::stored(bc, "BC_CODE", "N1"));
        const MainSource s{f, acc.value("PL_KEY"), source};
        const Books books(s);
        profitAndLossItems(f, acc, s, books);
        d = books.notDeductible();
    }
    f.at(88);
    f.put("N24", formfill::WholeNumber(d));
    return source;
}

// N25 to N47: the balance sheet of the main business source (none when there is no account).
void balanceSheet(Fill& f, const QString& source)
{
    const Record bs = f.first(QStringLiteral("SELECT * FROM %1 WHERE BS_REF_NO = ? AND BS_YA = ? AND "
                                             "COALESCE(BS_SOURCENO, '') = ? ORDER BY BS_SOURCENO, BS_KEY")
                                  .arg(QLatin1String(source_columns::kBalanceSheet.record.table)),
                              {f.rq.refNo, f.rq.ya, source});
    if (!bs.exists()) {
        zeros(f, {"N25", "N26", "N27", "N28", "|92", "N30", "N31", "N32", "N33", "N34", "N35", "N36", "N39", "N40",
                  "N41", "N43", "N44_2", "N45_2", "N46_2", "N47_2"});
        f.at(96);
        return;
    }
    const auto value = [&](const char* column, const char* item) { return Fill::number(bs, column, item); };
    const auto plain = [&](const char* item, const char* column) {
        f.put(item, formfill::WholeNumber(value(column, item)));
    };
    plain("N25", "BS_LAND");
    plain("N26", "BS_MACHINERY");
    plain("N27", "BS_TRANSPORT");
    plain("N28", "BS_OTH_FA");
    f.at(92);
    plain("N30", "BS_INVESTMENT");
    plain("N31", "BS_STOCK");
    plain("N32", "BS_TRADE_DEBTORS");
    plain("N33", "BS_OTH_DEBTORS");
    plain("N34", "BS_CASH");
    plain("N35", "BS_BANK");
    plain("N36", "BS_OTH_CA");
    plain("N39", "BS_LOAN");
    plain("N40", "BS_TRADE_CR");
    f.put("N41", formfill::WholeNumber(value("BS_OTH_LIAB", "N41") + value("BS_OTHER_CR", "N41") +
                                       value("BS_LT_LIAB", "N41")));
    plain("N43", "BS_CAPITALACCOUNT");
    const auto signedPair = [&](const char* item, double v) {
        const QString i = QString::fromLatin1(item);
        if (v < 0)
            f.put(i + "_1", "X");
        f.put(i + "_2", formfill::WholeNumber(std::fabs(v)));
    };
    signedPair("N44", value("BS_BROUGHT_FORWARD", "N44_2"));
    signedPair("N45", value("BS_CY_PROFITLOSS", "N45_2"));
    signedPair("N46", value("BS_CAP_CONTRIBUTION", "N46_2") - value("BS_DRAWING", "N46_2"));
    signedPair("N47", value("BS_CARRIED_FORWARD", "N47_2"));
    f.at(96);
}

}  // namespace

void accounts(Fill& f)
{
    balanceSheet(f, profitAndLoss(f));
}

}  // namespace efiling::itemfill
