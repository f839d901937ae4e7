#include "income/adjusted/derivation.h"

#include "platform/amount.h"
#include "platform/db/db.h"

#include <map>

namespace adjusted {

namespace {

// Sources, companies and flags are compared as the shared database always compared them:
// without surrounding blanks and without regard to letter case.
QString norm(const QString& s)
{
    return s.trimmed().toUpper();
}

bool flaggedNo(const QString& flag)
{
    return norm(flag) == QLatin1String("NO");
}

// One source's part of the account.
struct Share {
    double trading = 0;          // gross profit
    double otherBusiness = 0;    // item 6
    double nonBusiness[5] = {};  // items 47 to 51
    double nonTaxable = 0;       // items 7 to 10
    double expenses = 0;         // items 11 to 42, 46, 52, 53

    double nonBusinessTotal() const
    {
        double t = 0;
        for (double v : nonBusiness)
            t += v;
        return t;
    }
    double total() const { return trading + otherBusiness + nonBusinessTotal() + nonTaxable - expenses; }
};

class Reader {
public:
    Reader(db::Connection& conn, qint64 accountKey, const QString& source, const QString& mainBusiness)
        : conn_(conn), key_(accountKey), source_(norm(source)), main_(norm(mainBusiness))
    {
    }

    std::map<QString, Share> shares;  // by source; a line without a source is the main business's

    // Lines of the EXA_ shape; `each` gets the line's source, type, amount and flag.
    template <class F>
    void exaLines(const char* table, const char* flagColumn, F each)
    {
        readLines(table, "EXA", "EXAKEY", [&](const db::Recordset& rs, const QString& src, double v) {
            const int type = static_cast<int>(rs.integer(QStringLiteral("EXA_PLTYPE")));
            const QString flag = rs.text(QLatin1String(flagColumn));
            each(src, type, v, flag, src == source_, rs);
        });
    }

    // Lines of the PL_ shape (trading items).
    template <class F>
    void plLines(const char* table, F each)
    {
        readLines(table, "PL", "PLFCSKEY",
                  [&](const db::Recordset& rs, const QString& src, double v) { each(src, v, src == source_, rs); });
    }

    static TakenUpLine exaTakenUp(const db::Recordset& rs, const char* flagColumn)
    {
        return {rs.text(QStringLiteral("EXA_PLTYPE")), rs.text(QStringLiteral("EXA_1")),
                rs.text(QStringLiteral("EXA_EXAKEY")), rs.text(QStringLiteral("EXA_SOURCENO")),
                rs.text(QStringLiteral("EXA_DESC")),   rs.text(QStringLiteral("EXA_AMOUNT")),
                rs.text(QLatin1String(flagColumn))};
    }

private:
    // The lines of `table`, whose columns begin with `prefix` (EXA or PL), by type and then by
    // `lineKey`; `each` gets the line, its source and its amount.
    template <class F>
    void readLines(const char* table, const char* prefix, const char* lineKey, F each)
    {
        const QString p = QLatin1String(prefix);
        db::Recordset rs = conn_.query(QStringLiteral("SELECT * FROM %1 WHERE %2_KEY = ? ORDER BY %2_PLTYPE, %2_%3")
                                           .arg(QLatin1String(table), p, QLatin1String(lineKey)),
                                       {key_});
        while (rs.next()) {
            const QString src = sourceOf(rs.text(p + QStringLiteral("_SOURCENO")));
            each(rs, src, number(rs.text(p + QStringLiteral("_AMOUNT")), table));
        }
    }

    QString sourceOf(const QString& stored) const
    {
        const QString s = norm(stored);
        return s.isEmpty() ? main_ : s;
    }

    static double number(const QString& text, const char* table)
    {
        bool ok = true;
        const double v = amount::parse(text, &ok);
        if (!ok)
            throw AdjustedIncomeError(
                QStringLiteral("The amount \"%1\" of a line of the profit and loss account (%2) is not a number.")
                    .arg(text, QLatin1String(table)));
        return v;
    }

    db::Connection& conn_;
    qint64 key_;
    QString source_;
    QString main_;
};

}  // namespace

QString GetCompanyOfSource(db::Connection& conn, const QString& refNo, const QString& ya, const QString& sourceId)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT BC_COMPANY, BC_SOURCENO FROM BUSINESS_SOURCE WHERE BC_KEY = ? "
                                                 "AND BC_YA = ? ORDER BY BC_COMPANY, BC_SOURCENO"),
                                  {refNo.trimmed(), ya.trimmed()});
    const QString wanted = norm(sourceId);
    while (rs.next()) {
        const QString company = rs.text(0).trimmed();
        if (norm(company + QLatin1Char('-') + rs.text(1).trimmed()) == wanted)
            return company;
    }
    return {};
}

QString GetPLMainBusiness(db::Connection& conn, const QString& refNo, const QString& ya, const QString& company)
{
    if (company.trimmed().isEmpty())
        return {};
    const QVariant v =
        conn.scalar(QStringLiteral("SELECT PL_MAIN_BUSINESS FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? "
                                   "AND PL_YA = ? AND PL_COMPANY = ? ORDER BY PL_KEY"),
                    {refNo.trimmed(), ya.trimmed(), company.trimmed()});
    return v.isNull() ? QString() : v.toString().trimmed();
}

namespace {

// The trading items (the gross profit), the other business income and the non-business income,
// each shared out to its source.
void readIncome(Reader& r)
{
    auto& shares = r.shares;
    r.plLines("PL_SALES", [&](const QString& s, double v, bool, const db::Recordset&) { shares[s].trading += v; });
    r.plLines("PL_OPENSTOCK", [&](const QString& s, double v, bool, const db::Recordset&) { shares[s].trading -= v; });
    r.plLines("PL_CLOSESTOCK", [&](const QString& s, double v, bool, const db::Recordset&) { shares[s].trading += v; });
    r.exaLines("PL_INCOME_OTHERBUSINESS", "EXA_TAXABLE",
               [&](const QString& s, int, double v, const QString&, bool, const db::Recordset&) {
                   shares[s].otherBusiness += v;
               });
    r.exaLines("PL_INCOME_NONBUSINESS", "EXA_TAXABLE",
               [&](const QString& s, int type, double v, const QString&, bool, const db::Recordset&) {
                   // Only the five classes enter the account's non-business income.
                   if (type >= 47 && type <= 51)
                       shares[s].nonBusiness[type - 47] += v;
               });
}

// What the account takes up, in the order the view lists it: losses, non-taxable income, then
// the non-allowable expenditure; each shared out to its source, and the source's own listed.
void readTakenUp(Reader& r, ProfitLossFigures& f)
{
    auto& shares = r.shares;
    // The lines of `table` added to their source's `share`; those of the source itself that are
    // not deductible or taxable (by `flagColumn`) taken up into `figure`.
    const auto takeUp = [&](const char* table, const char* flagColumn, double Share::*share,
                            double ProfitLossFigures::*figure) {
        r.exaLines(table, flagColumn,
                   [&, flagColumn, share, figure](const QString& s, int, double v, const QString& flag, bool own,
                                                  const db::Recordset& rs) {
                       shares[s].*share += v;
                       if (own && flaggedNo(flag)) {
                           f.*figure += v;
                           f.takenUp.push_back(Reader::exaTakenUp(rs, flagColumn));
                       }
                   });
    };
    takeUp("PL_EXP_NONALLOWLOSS", "EXA_DEDUCTIBLE", &Share::expenses, &ProfitLossFigures::nonAllowableLoss);
    takeUp("PL_INCOME_NONTAXABLE", "EXA_TAXABLE", &Share::nonTaxable, &ProfitLossFigures::nonTaxableIncome);
    for (const char* table : {"PL_EXPENSES", "PL_EXP_NONALLOWEXPEND", "PL_EXP_PERSONAL"})
        takeUp(table, "EXA_DEDUCTIBLE", &Share::expenses, &ProfitLossFigures::nonAllowableExpenditure);
    r.exaLines("PL_PRODUCTION_COST", "EXA_DEDUCTIBLE",
               [&](const QString& s, int type, double v, const QString& flag, bool own, const db::Recordset& rs) {
                   shares[s].trading -= v;
                   // Other allowable production expenses (44) are never added back.
                   if (own && flaggedNo(flag) && (type == 43 || type == 45)) {
                       f.nonAllowableExpenditure += v;
                       f.takenUp.push_back(Reader::exaTakenUp(rs, "EXA_DEDUCTIBLE"));
                   }
               });
    r.plLines("PL_PURCHASE", [&](const QString& s, double v, bool own, const db::Recordset& rs) {
        shares[s].trading -= v;
        if (own && flaggedNo(rs.text(QStringLiteral("PL_DEDUCTIBLE")))) {
            f.nonAllowableExpenditure += v;
            f.takenUp.push_back({rs.text(QStringLiteral("PL_PLTYPE")), rs.text(QStringLiteral("PL_1")),
                                 rs.text(QStringLiteral("PL_PLFCSKEY")), rs.text(QStringLiteral("PL_SOURCENO")),
                                 rs.text(QStringLiteral("PL_DESC")), rs.text(QStringLiteral("PL_AMOUNT")),
                                 rs.text(QStringLiteral("PL_DEDUCTIBLE"))});
        }
    });
}

// The source's own share of the classes of income, and its balance: the main business takes the
// account's net profit and names what the other sources earned; another source its own total.
void shareOut(ProfitLossFigures& f, std::map<QString, Share>& shares, const QString& source, double netProfit)
{
    const Share own = shares[source];
    f.dividend = own.nonBusiness[0];
    f.rental = own.nonBusiness[1];
    f.royalty = own.nonBusiness[2];
    f.interest = own.nonBusiness[3];
    f.otherNonBusiness = own.nonBusiness[4];
    if (f.isMainBusiness) {
        f.balance = netProfit;
        for (const auto& [s, share] : shares) {
            if (s == source)
                continue;
            f.otherSourceIncome += share.total() - share.otherBusiness;
            f.otherBusinessIncome += share.otherBusiness;
        }
    } else {
        f.balance = own.total();
    }
}

}  // namespace

ProfitLossFigures DeriveFromProfitLoss(db::Connection& conn, const QString& refNo, const QString& ya,
                                       const QString& sourceId)
{
    ProfitLossFigures f;
    f.company = GetCompanyOfSource(conn, refNo, ya, sourceId);
    if (f.company.isEmpty())
        return f;
    db::Recordset account = conn.query(QStringLiteral("SELECT PL_KEY, PL_MAIN_BUSINESS, PL_NET_PROFIT_LOSS FROM "
                                                      "PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? AND PL_YA = ? AND "
                                                      "PL_COMPANY = ? ORDER BY PL_KEY"),
                                       {refNo.trimmed(), ya.trimmed(), f.company});
    if (!account.next())
        return f;
    f.accountFound = true;
    f.mainBusiness = account.text(QStringLiteral("PL_MAIN_BUSINESS")).trimmed();
    const qint64 key = account.integer(QStringLiteral("PL_KEY"));
    bool ok = true;
    const double netProfit = amount::parse(account.text(QStringLiteral("PL_NET_PROFIT_LOSS")), &ok);
    if (!ok)
        throw AdjustedIncomeError(
            QStringLiteral("The net profit \"%1\" of the profit and loss account is not a number.")
                .arg(account.text(QStringLiteral("PL_NET_PROFIT_LOSS"))));
    const QString source = norm(sourceId);
    f.isMainBusiness = source == norm(f.mainBusiness);

    Reader r(conn, key, sourceId, f.mainBusiness);
    readIncome(r);
    readTakenUp(r, f);
    shareOut(f, r.shares, source, netProfit);
    return f;
}

}  // namespace adjusted
