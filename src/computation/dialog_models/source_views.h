#pragma once
// What the worksheet's read-only views of the income sources show: the employment records of
// the taxpayer and year, the other-source lines of one kind, the interest figures, and the
// countries the employment exemption names. Each reads the database afresh.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace computation::views {

// The employment records of a reference number and year (whatever their prefix), by source
// number: each row the record's key, then the 29 columns the list shows; the total of their
// statutory employment income in whole ringgit ("0" without records).
struct EmploymentList {
    std::vector<QStringList> rows;
    QString total = QStringLiteral("0");  // the readable amounts' sum
    QString unreadable;                   // the amounts that are not one, named; empty when none
};
EmploymentList employmentIncomeList(db::Connection& conn, const QString& ya, const QString& refNo);
// The headings of the list's columns, the key's first.
QStringList employmentListHeadings();
// One employment record by key, column by column (upper-case names); none when it is gone.
std::optional<QHash<QString, QString>> employmentIncomeRecord(db::Connection& conn, qint64 key);

// The kind of other-source income a caption names: 2 pensions, 3 other gains, 6 section 4A
// income, 1 tax deducted under section 110; 0 for any other caption.
int otherSourceKind(const QString& caption);

// One kind of other-source income of the taxpayer and year as the other-source view shows it.
// `mStatus` "M" leaves out the item lines of the other gains (a non-resident's other gains at
// other rates), "MGross" their section 110 lines; with either the total is the sum of the
// lines' amounts.
struct OtherSourceView {
    bool found = false;                    // the taxpayer has an other-source record of the year
    std::optional<QString> total;          // what the total box shows; none: it keeps its text
    QString caption;                       // the caption of the total
    std::vector<QStringList> lines;        // No, Item, Amount
    std::vector<QStringList> taxDeducted;  // No., Code, Name of payer, Receipt No, Date, Gross, Tax
    QString unreadable;                    // the total's stored amount named when it is not one
};
OtherSourceView otherSourceView(db::Connection& conn, const QString& ya, const QString& refNo, const QString& caption,
                                const QString& mStatus);

// The interest figures of the taxpayer's other-source record of the year (column to text);
// none without a record.
std::optional<QHash<QString, QString>> interestIncomeFigures(db::Connection& conn, const QString& ya,
                                                             const QString& refNo);

// The dividends of the taxpayer of a computation (`ownDividends`) or of the husbands or wives
// whose dividends are assessed with the taxpayer's: the vouchers of their other-source records
// of the year, one after the other, and the nine totals added over the records.
struct DividendView {
    std::vector<QStringList> vouchers;  // No., date, serial, company, gross, tax, net, re-gross ...
    // The totals, in the order of kDividendTotalColumns: two decimals, or "0" when none.
    std::array<QString, 9> totals;
};
inline constexpr const char* kDividendTotalColumns[9] = {
    "OS_DV_REGROSS_X",        "OS_DV_REGROSS_Y",     "OS_DV_NET_DIVIDEND",
    "OS_DV_REGROSS_DIVIDEND", "OS_DV_TAX_DEDUCTION", "OS_DV_TOTAL_NET_DIVIDEND",
    "OS_DV_GROSS_DIVIDEND",   "OS_DV_INTEREST",      "OS_DV_STAT_INCOME"};
// The statutory dividend income among the totals: 0 in a year whose dividends are exempt.
inline constexpr size_t kStatutoryDividendTotal = 8;
DividendView dividendIncome(db::Connection& conn, const QString& ya, const QString& refNo, bool ownDividends);
// The husbands or wives whose dividends are assessed with the taxpayer's: those whose profile
// places the combined assessment in the taxpayer's name.
QStringList dividendSpouses(db::Connection& conn, const QString& refNo);

// The rental and royalty income of the taxpayer's other-source record of the year. A
// non-resident sees the rental half (mode "N") or the royalty half (mode "R").
struct RentalView {
    qint64 recordKey = 0;  // OS_KEY, 0 without a record
    // Rent received, direct expenses, statutory rental income, royalty income, gross royalty
    // under section 110, statutory royalty income: as stored, "0" without a record.
    std::array<QString, 6> figures;
    QString total = QStringLiteral("0.00");
    std::vector<QStringList> properties;  // No., type, address, date, rent, expenses, total
    QString unreadable;                   // an amount of the total named when it is not one
};
RentalView rentalIncome(db::Connection& conn, const QString& ya, const QString& refNo, const QString& mode,
                        bool nonResident);
// The direct expenses of one property, by kind 1 to 6 as stored (index 0 unused), the other
// items and the total, whole ringgit.
struct RentalExpenses {
    std::array<QString, 7> byKind;
    QString others = QStringLiteral("0");
    QString total = QStringLiteral("0");
};
RentalExpenses rentalExpenses(db::Connection& conn, qint64 recordKey, qint64 property);

// The income subject to tax at other rates of the taxpayer's other-source record of the year:
// interest, royalties, section 4A income and other gains, whole ringgit, "0.00" without them.
std::array<QString, 4> grossIncomeAtOtherRates(db::Connection& conn, const QString& ya, const QString& refNo);

// Countries: descriptions in their order, the description of a code, the first description
// that begins with a text (compared without regard to case), the code of a description.
QStringList countryDescriptions(db::Connection& conn);
QString countryDescOfCode(db::Connection& conn, const QString& code);
std::optional<QString> completeCountryDesc(db::Connection& conn, const QString& text);
std::optional<QString> countryCodeOfDesc(db::Connection& conn, const QString& desc);

}  // namespace computation::views
