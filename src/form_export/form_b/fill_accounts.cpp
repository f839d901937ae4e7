// Form B's profit and loss account and balance sheet: the account of the main business read and
// worked out (ReadProfitLoss), and both laid as account blocks.

#include "computation/schema/balance_sheet_columns.h"
#include "computation/schema/profit_loss_columns.h"
#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillFormB.h"
#include "form_export/form_b/FillSections.h"
#include "shell/Progress.h"
#include "shell/lookups/MduOmbri.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace formb {

namespace {

// One row of an account's detail tables. The type (EXA_PLTYPE) is the number by which sumLines
// picks the rows of a form line, so the numbers listed in the calls below decide which line an
// amount lands on.
struct ItemLine {
    int type = 0;
    double amount = 0;
    // True only for a row read as an expense whose EXA_DEDUCTIBLE, trimmed, is exactly "No"; a
    // NULL, a blank or any other text leaves the row deductible.
    bool notDeductible = false;
};

// Reads every detail row of one account. `expense` adds EXA_DEDUCTIBLE to the columns, so a table
// read with it must have that column. The table name goes into the SQL text, as a name cannot be a
// bound parameter, and must therefore stay a constant of the code; the key is bound.
std::vector<ItemLine> itemLines(db::Connection& db, const char* table, qint64 key, bool expense)
{
    db::Recordset rs = db.query(QStringLiteral("SELECT EXA_PLTYPE, EXA_AMOUNT%1 FROM %2 WHERE EXA_KEY = ?")
                                    .arg(expense ? QStringLiteral(", EXA_DEDUCTIBLE") : QString(),
                                         QLatin1String(table)),
                                {key});
    std::vector<ItemLine> out;
    while (rs.next()) {
        ItemLine l;
        l.type = static_cast<int>(rs.value(0).toLongLong());
        l.amount = formfill::AmountOf(rs.value(1), QStringLiteral("%1.EXA_AMOUNT").arg(QLatin1String(table)));
        // `expense` is tested first because the third column is in the result only then.
        l.notDeductible = expense && rs.text(2).trimmed() == QLatin1String("No");
        out.push_back(l);
    }
    return out;
}

// Adds the rows that pass both filters; no rows give 0. An empty `types` means every type, not
// none: {48, 49} adds those two kinds only, while {} with notDeductibleOnly adds each row marked
// "No" whatever its type.
double sumLines(const std::vector<ItemLine>& lines, std::initializer_list<int> types = {}, bool notDeductibleOnly = false)
{
    double total = 0;
    for (const ItemLine& l : lines) {
        if (notDeductibleOnly && !l.notDeductible)
            continue;
        if (types.size() > 0 && std::find(types.begin(), types.end(), l.type) == types.end())
            continue;
        total += l.amount;
    }
    return total;
}

// The trading tables hold plain amounts (PL_AMOUNT) without a type, so their rows are simply
// added; an account without rows gives 0.
double tradingSum(db::Connection& db, const char* table, qint64 key)
{
    db::Recordset rs = db.query(QStringLiteral("SELECT PL_AMOUNT FROM %1 WHERE PL_KEY = ?").arg(QLatin1String(table)), {key});
    double total = 0;
    while (rs.next())
        total += formfill::AmountOf(rs.value(0), QStringLiteral("%1.PL_AMOUNT").arg(QLatin1String(table)));
    return total;
}

// The keys ReadProfitLoss sets to 0 before it looks for an account. accountBlock takes a key
// missing from the values for a heading and gives it no figure, so a new amount line belongs here
// too, or it would not show 0 in a year without an account.
const QStringList& profitLossKeys()
{
    static const QStringList keys = {
        QStringLiteral("JUALANN"),         QStringLiteral("STOKAWALN"),         QStringLiteral("BELIANN"),
        QStringLiteral("STOKAKHIRN"),      QStringLiteral("KOSJUALAN"),         QStringLiteral("UNTUNGKASARN"),
        QStringLiteral("PERNIAGAANLAINN"), QStringLiteral("DIVIDENN"),          QStringLiteral("FAEDAHN"),
        QStringLiteral("SEWAN"),           QStringLiteral("PENDAPATANLAINN"),   QStringLiteral("JUMLAHN"),
        QStringLiteral("FAEDAHPINJAMANN"), QStringLiteral("GAJIN"),             QStringLiteral("SEWAPAJAKANN"),
        QStringLiteral("KONTRAKN"),        QStringLiteral("KOMISENN"),          QStringLiteral("HUTANGLAPUKN"),
        QStringLiteral("PERJALANANN"),     QStringLiteral("REPAIR_MAINT"),      QStringLiteral("PROMOSI_ADV"),
        QStringLiteral("PERBELANJAANLAINN"), QStringLiteral("JUMLAHPERBELANJAANN"), QStringLiteral("UNTUNGRUGIBERSIHN"),
        QStringLiteral("TAKDIBENARKANN"),
    };
    return keys;
}

// The account marked main, else the year's first one; none when the year has no account.
std::optional<Record> mainAccount(db::Connection& db, const QString& refNo, const QString& ya)
{
    // One query used twice, with and without the condition on the main mark. The order by PL_KEY
    // settles which row is taken when several qualify: the lowest key.
    const QString accounts =
        QStringLiteral("SELECT * FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? AND PL_YA = ?%1 ORDER BY PL_KEY");
    db::Recordset rs = db.query(accounts.arg(QStringLiteral(" AND PL_MAINCOMPANY = '1'")), {refNo, ya});
    if (rs.isEmpty())
        rs = db.query(accounts.arg(QString()), {refNo, ya});
    if (!rs.next())
        return std::nullopt;
    return Record::current(rs);
}

// The business code of the account's main business; returns the company of that source.
QString readBusinessCode(db::Connection& db, const QString& refNo, const QString& ya, ProfitLoss& pl)
{
    db::Recordset source = db.query(QStringLiteral("SELECT BC_CODE, BC_COMPANY FROM BUSINESS_SOURCE WHERE BC_KEY = ? "
                                                   "AND BC_YA = ? AND BC_BUSINESSSOURCE = ?"),
                                    {refNo, ya, pl.mainBusiness.trimmed()});
    // Without a matching source the code stays the single space set by ReadProfitLoss and
    // codeFound stays false, which makes accountBlock leave the code's box out.
    if (!source.next())
        return QString();
    pl.codeFound = true;
    // A source whose code is NULL still counts as found: its box is placed, with a single space.
    pl.businessCode = source.text(0).isNull() ? QStringLiteral(" ") : source.text(0);
    return source.text(1);
}

// The four figures behind the cost of sales and the gross profit. readTrading fills them by
// position from the stored columns, so the order of the members must match that list.
struct Trading {
    double sales = 0;
    double opening = 0;
    double purchases = 0;
    double closing = 0;
};

// The trading account: as stored on the account, or summed from its lines.
Trading readTrading(db::Connection& db, const Record& account, qint64 key, const AccountStyle& style)
{
    if (style.storedTrading)
        return {account.amount("PL_SALES"), account.amount("PL_OP_STK"), account.amount("PL_PURCHASES_PRO_COST"),
                account.amount("PL_CLS_STK")};
    Trading t;
    t.sales = tradingSum(db, "PL_SALES", key);
    t.opening = tradingSum(db, "PL_OPENSTOCK", key);
    // Production costs are part of the purchases here. expenseLines reads the same table again,
    // but only for the not allowable figure, so they do not enter the total expenses a second
    // time.
    t.purchases = tradingSum(db, "PL_PURCHASE", key) + sumLines(itemLines(db, "PL_PRODUCTION_COST", key, false));
    t.closing = tradingSum(db, "PL_CLOSESTOCK", key);
    return t;
}

// Other business income: the account's own (`own`), and the part of the year's other accounts.
double otherBusinessIncome(db::Connection& db, const QString& refNo, const QString& ya, const Record& account,
                           const ProfitLoss& pl, const QString& company, double gross, double own,
                           const AccountStyle& style)
{
    // The account's own income is the base in every style; the branches below only add to it, and
    // with ownIncomeOnly (and no stored trading) nothing is added.
    double other = own;
    db::Recordset o = db.query(QStringLiteral("SELECT PL_KEY, PL_GROSS_PROFIT FROM %1 WHERE "
                                              "PL_REF_NO = ? AND PL_YA = ? AND PL_KEY <> ? ORDER BY PL_KEY")
                                   .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                               {refNo, ya, pl.key});
    std::vector<Record> others;
    while (o.next())
        others.push_back(Record::current(o));
    // For example, with own income 300, a stored gross profit of 1,200 against 1,000 worked out,
    // and one other account with a loss of 150, the result is 300 + 200 - 150 = 350. This branch
    // is tested first, so stored trading prevails over ownIncomeOnly.
    if (style.storedTrading) {
        // The stored gross profit may differ from the one worked out here: the difference is
        // other business income, as are the other accounts' gross profits, losses included.
        other += account.amount("PL_GROSS_PROFIT") - gross;
        for (const Record& r : others)
            other += r.amount("PL_GROSS_PROFIT");
    } else if (!style.ownIncomeOnly) {
        for (const Record& r : others)
            other += SumOtherSourcesPL(db, r.value("PL_KEY").toLongLong(), company, pl.mainBusiness, refNo, ya);
    }
    return other;
}

// The expenses by kind and their total, the net result (`result` less the expenses) and what
// of the expenses is not allowable.
void expenseLines(db::Connection& db, const AccountStyle& style, double result, ProfitLoss& pl)
{
    const std::vector<ItemLine> expenses = itemLines(db, "PL_EXPENSES", pl.key, true);
    const std::vector<ItemLine> nonAllowableLoss = itemLines(db, "PL_EXP_NONALLOWLOSS", pl.key, true);
    const std::vector<ItemLine> nonAllowable = itemLines(db, "PL_EXP_NONALLOWEXPEND", pl.key, true);
    const std::vector<ItemLine> personal = itemLines(db, "PL_EXP_PERSONAL", pl.key, true);
    const std::vector<ItemLine> production = itemLines(db, "PL_PRODUCTION_COST", pl.key, true);
    // Types 52 and 53 have lines of their own only in the style that separates them; otherwise
    // they fall into the other expenses. With 100 of type 18, 40 of 52 and 10 of 53 the lines are
    // 40, 10 and 100, or else 0, 0 and 150: the total is 150 both ways. A type must never be in
    // both places, or it would count twice.
    const double repairs = style.separateRepairs ? sumLines(expenses, {52}) : 0;
    const double promotion = style.separateRepairs ? sumLines(expenses, {53}) : 0;
    const double otherExpenses = (style.separateRepairs ? sumLines(expenses, {18, 19, 20, 46})
                                                        : sumLines(expenses, {18, 19, 20, 46, 52, 53})) +
                                 sumLines(nonAllowableLoss) + sumLines(nonAllowable) + sumLines(personal);

    std::map<QString, double>& l = pl.lines;
    // The lines that take exactly one expense type each; the loop both stores them and starts the
    // total.
    const std::pair<const char*, int> lines[] = {{"FAEDAHPINJAMANN", 11}, {"GAJIN", 12},    {"SEWAPAJAKANN", 13},
                                                 {"KONTRAKN", 14},        {"KOMISENN", 15}, {"HUTANGLAPUKN", 16},
                                                 {"PERJALANANN", 17}};
    double totalExpenses = 0;
    for (const auto& [key, type] : lines) {
        const double v = sumLines(expenses, {type});
        l[QString::fromLatin1(key)] = v;
        totalExpenses += v;
    }
    l[QStringLiteral("REPAIR_MAINT")] = repairs;
    l[QStringLiteral("PROMOSI_ADV")] = promotion;
    l[QStringLiteral("PERBELANJAANLAINN")] = otherExpenses;
    totalExpenses += repairs + promotion + otherExpenses;
    l[QStringLiteral("JUMLAHPERBELANJAANN")] = totalExpenses;
    // Below zero for a loss. The sign is kept here; accountBlock turns it into a mark where the
    // layout has a loss box.
    l[QStringLiteral("UNTUNGRUGIBERSIHN")] = result - totalExpenses;
    // In the first style the whole of these four types is not allowable, whatever their rows are
    // marked; in the other, the rows of any type marked "No" are.
    const double otherNotAllowable =
        style.otherExpensesNotAllowable ? sumLines(expenses, {18, 19, 20, 46}) : sumLines(expenses, {}, true);
    // This figure stands beside the account: it is not taken off the total expenses or the net
    // result, which are already set above.
    l[QStringLiteral("TAKDIBENARKANN")] = otherNotAllowable + sumLines(nonAllowable, {}, true) +
                                          sumLines(personal, {}, true) + sumLines(production, {43, 45}, true);
}

// Places an account block of the layout: each amount its figure (0 without the record), the
// heads as they are. An "X" before an amount is that amount's loss box: the amount is shown
// without its sign, the X only when it is below zero, and the value list records the mark.
void accountBlock(Run& r, const QString& section, bool found, bool codeFound,
                  const std::map<QString, double>& values, const QString& withoutRecord = {})
{
    // The order of the rows matters: a loss box belongs to the amount that comes directly after
    // it, which is why the loop goes by index and looks back one place.
    const std::vector<const Placement*> ps = r.rows(section);
    r.fill.enterSection(section);
    for (size_t i = 0; i < ps.size(); ++i) {
        const Placement* p = ps[i];
        // Never placed on its own turn; the amount after it decides whether it is drawn.
        if (p->key == QLatin1String("X"))
            continue;
        if (p->key == QLatin1String("KODPERNIAGAANN")) {
            // The box is left out in one case only: an account exists but its business source was
            // not found. Without an account it is placed, with the blank code.
            if (!found || codeFound)
                r.put(*p);
            continue;
        }
        const auto it = values.find(p->key);
        // A key without a value is a heading or another text, and takes nothing from this block's
        // figures.
        if (it == values.end()) {
            r.put(*p);
            continue;
        }
        double v = found ? it->second : 0;
        const bool marked = i > 0 && ps[i - 1]->key == QLatin1String("X");
        // For -250 the value list gets "X", the loss box is drawn and the amount shows 250; for
        // 250 the value list gets a space and no box is drawn. The sign has to be tested before it
        // is dropped. Without a record neither the mark nor the box is written.
        if (marked && found) {
            r.slot(QStringLiteral("MARK_") + p->key, v < 0 ? QStringLiteral("X") : QStringLiteral(" "));
            if (v < 0)
                r.put(*ps[i - 1]);
            v = std::fabs(v);
        }
        const Placement* at = p;
        // Without a record a key may have another place, in the section named by `withoutRecord`;
        // a key that section lacks keeps its usual place.
        if (!found && !withoutRecord.isEmpty())
            if (const Placement* other = r.find(withoutRecord, p->key))
                at = other;
        // Both figures are set before the placement, so the key shows the same amount whichever of
        // the two its field reads.
        r.f.s.figure = v;
        r.f.s.total = v;
        r.put(*at);
    }
}

}  // namespace

ProfitLoss ReadProfitLoss(db::Connection& db, const QString& refNo, const QString& ya, const AccountStyle& style)
{
    ProfitLoss pl;
    pl.businessCode = QStringLiteral(" ");
    for (const QString& key : profitLossKeys())
        pl.lines[key] = 0;

    const std::optional<Record> found = mainAccount(db, refNo, ya);
    if (!found)
        return pl;
    const Record& account = *found;
    pl.found = true;
    pl.key = account.value("PL_KEY").toLongLong();
    // Kept as stored; it is trimmed where it serves as a query parameter.
    pl.mainBusiness = account.raw("PL_MAIN_BUSINESS");
    const QString company = readBusinessCode(db, refNo, ya, pl);

    const Trading t = readTrading(db, account, pl.key, style);
    // With opening stock 100, purchases 500 and closing stock 150 the cost is 450; sales of 800
    // then give a gross profit of 350.
    const double cost = t.opening + t.purchases - t.closing;
    const double gross = t.sales - cost;

    const double own = sumLines(itemLines(db, "PL_INCOME_OTHERBUSINESS", pl.key, false));
    const double other = otherBusinessIncome(db, refNo, ya, account, pl, company, gross, own, style);
    // All that was added to the account's own income, under stored trading also the gap between
    // the stored and the worked-out gross profit. It is taken out of the net result again: with
    // gross 350, own income 30, other accounts 70 and dividends 20, the total income shows 120 and
    // the result before expenses is 350 + 120 - 70 = 400.
    const double otherAccounts = other - own;

    // Types 47 to 51 are shared out among the four lines below; a row of any other type enters
    // none of them, nor the total.
    const std::vector<ItemLine> nonBusiness = itemLines(db, "PL_INCOME_NONBUSINESS", pl.key, false);
    const double dividends = sumLines(nonBusiness, {47});
    const double interest = sumLines(nonBusiness, {50});
    const double rents = sumLines(nonBusiness, {48, 49});
    const double otherIncome =
        sumLines(nonBusiness, {51}) + sumLines(itemLines(db, "PL_INCOME_NONTAXABLE", pl.key, false));
    const double income = other + dividends + interest + rents + otherIncome;

    std::map<QString, double>& l = pl.lines;
    l[QStringLiteral("JUALANN")] = t.sales;
    l[QStringLiteral("STOKAWALN")] = t.opening;
    l[QStringLiteral("BELIANN")] = t.purchases;
    l[QStringLiteral("STOKAKHIRN")] = t.closing;
    l[QStringLiteral("KOSJUALAN")] = cost;
    l[QStringLiteral("UNTUNGKASARN")] = gross;
    l[QStringLiteral("PERNIAGAANLAINN")] = other;
    l[QStringLiteral("DIVIDENN")] = dividends;
    l[QStringLiteral("FAEDAHN")] = interest;
    l[QStringLiteral("SEWAN")] = rents;
    l[QStringLiteral("PENDAPATANLAINN")] = otherIncome;
    l[QStringLiteral("JUMLAHN")] = income;
    // The net result counts the account's own income only: the other accounts' part shows in
    // the other business income and its total, not in this account's profit.
    expenseLines(db, style, gross + income - otherAccounts, pl);
    return pl;
}

void profitLossAndBalanceSheet(Run& r, const AccountStyle& style)
{
    const ProfitLoss pl = ReadProfitLoss(r.db, r.ref(), r.ya(), style);
    // Must be set before the block is placed, as the placement of the code takes it from the
    // state.
    r.f.s.businessCode = pl.businessCode;
    accountBlock(r, QStringLiteral("profit_loss"), pl.found, pl.codeFound, pl.lines,
                 QStringLiteral("profit_loss_no_account"));
    progress::SetValue(80);

    // The balance sheet of the business whose account the form shows.
    const Record bs = r.first(QStringLiteral("SELECT * FROM %1 WHERE BS_REF_NO = ? AND BS_YA = ? AND "
                                             "BS_SOURCENO = ? ORDER BY BS_SOURCENO, BS_KEY")
                                  .arg(QLatin1String(source_columns::kBalanceSheet.record.table)),
                              {r.ref(), r.ya(), pl.mainBusiness.trimmed()});
    // The layout itself decides what the drawings' line shows. With contributions of 500 and
    // drawings of 800, a form with both lines shows 500 and 800; one without the contributions'
    // line shows 500 - 800 = -300.
    const bool ownContributions = r.find(QStringLiteral("balance_sheet"), QStringLiteral("PENDAHULUANN")) != nullptr;
    // Every column is read, also those the layout has no line for, so a stored text that is no
    // amount stops the form either way. An absent balance sheet reads as 0 throughout.
    const std::map<QString, double> values = {
        {QStringLiteral("TANAHN"), bs.amount("BS_LAND")},
        {QStringLiteral("LOJIN"), bs.amount("BS_MACHINERY")},
        {QStringLiteral("KENDERAANN"), bs.amount("BS_TRANSPORT")},
        {QStringLiteral("ASETTETAPN"), bs.amount("BS_OTH_FA")},
        {QStringLiteral("JUMLAHASETTETAPN"), bs.amount("BS_TOT_FA")},
        {QStringLiteral("PELABURANN"), bs.amount("BS_INVESTMENT")},
        {QStringLiteral("STOKN"), bs.amount("BS_STOCK")},
        {QStringLiteral("PENGHUTANGN"), bs.amount("BS_TRADE_DEBTORS")},
        {QStringLiteral("PENGHUTANGLAINN"), bs.amount("BS_OTH_DEBTORS")},
        {QStringLiteral("BAKITUNAIN"), bs.amount("BS_CASH")},
        {QStringLiteral("BAKIBANKN"), bs.amount("BS_BANK")},
        {QStringLiteral("ASETSEMASAN"), bs.amount("BS_OTH_CA")},
        {QStringLiteral("JUMLAHASETSEMASAN"), bs.amount("BS_TOT_CA")},
        {QStringLiteral("JUMLAHASETN"), bs.amount("BS_TOT_ASSETS")},
        {QStringLiteral("PINJAMANN"), bs.amount("BS_LOAN")},
        {QStringLiteral("PEMIUTANGN"), bs.amount("BS_TRADE_CR")},
        {QStringLiteral("PEMIUTANGLAINN"),
         bs.amount("BS_OTH_LIAB") + bs.amount("BS_LT_LIAB") + bs.amount("BS_OTHER_CR")},
        {QStringLiteral("JUMLAHLIABILITIN"), bs.amount("BS_TOT_LIAB")},
        {QStringLiteral("AKUANNODAL"), bs.amount("BS_CAPITALACCOUNT")},
        {QStringLiteral("BAKIBAWAHADAPANN"), bs.amount("BS_BROUGHT_FORWARD")},
        {QStringLiteral("PENDAHULUANN"), bs.amount("BS_CAP_CONTRIBUTION")},
        {QStringLiteral("PEMBAHAGIANN"), bs.amount("BS_CY_PROFITLOSS")},
        // Where the form has no line for the contributions, the drawings' line nets them.
        {QStringLiteral("AMBILANN"), ownContributions ? bs.amount("BS_DRAWING")
                                                      : bs.amount("BS_CAP_CONTRIBUTION") - bs.amount("BS_DRAWING")},
        {QStringLiteral("BAKIHANTARHADAPANN"), bs.amount("BS_CARRIED_FORWARD")},
    };
    // No other section is named for a missing balance sheet, so its zeros go into the usual boxes.
    accountBlock(r, QStringLiteral("balance_sheet"), bs.exists(), true, values);
    progress::SetValue(85);
}

}  // namespace formb
