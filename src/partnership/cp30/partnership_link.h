#pragma once
// The link to partnership: carries a partner's CP30 figures, which the partnership database
// keeps, into the partner's own records in the main database (his partnership sources, the
// allowances he brings forward and his partnership income), then works out his computation of
// each year concerned.
//
// The link replaces the taxpayer's partnership sources only in the years it lists; sources of
// other years stay. A partner's share of the income of another partnership (in which his
// partnership is a partner) is his income from that partnership: an income row of the source
// listed for it, or of a partnership source of its own. In a listed year, the income row of a
// partnership he is no partner of, which the statements no longer give him a share of, goes.
// All the writes of one taxpayer and the computations they change are one transaction. A CP30
// row without a listed source of its partnership and year is left out and reported, and so are
// the credits the partner's records cannot carry. Running the link again on unchanged figures
// leaves the same rows (an income row keeps the key of the row it replaces).

#include "taxpayer/common.h"
#include "taxpayer/sources/source_lists.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}
namespace computation {
struct ComputationContext;
}

namespace partnership {

// The taxpayer as the link window found him.
struct LinkTaxpayer {
    QString refNo;  // the joined reference number
    QString prefix;
    QString fileNo;
    QString name;
    QString ic;
};

// The CP30 figures of one partner in one partnership and year that an income row is made of.
struct CP30Figures {
    QString adjustedIncomeLoss;  // CP_B_ADJ_INCOMELOSS
    QString balancingCharge;     // CP_B_BAL_CHARGE
    QString balancingAllowance;  // CP_B_BAL_ALLOWANCE
    QString allowance7A;         // CP_B_7A_ALLOWANCE
    QString exportAllowance;     // CP_B_EXP_ALLOWANCE
    QString balanceAllowance;    // CP_B_BALANCE_ALLOWANCE
    QString capitalAllowance;    // CP_B_CAPITAL_ALLOWANCE
};

// The partner's share of the partnership's other income, tax deducted, gifts and claims, which
// his income record carries to his computation (Malaysian dividends with the tax deducted from
// them, interest and discounts, rents, royalties and premiums, other income, additions under
// paragraph 43(1)(c), the section 110 tax deductions, Schedule 4 and 4A expenditure, the six
// kinds of gift, and the claims of further deduction).
struct CP30OtherFigures {
    QString dividend;     // CP_DIV_MALDIV
    QString dividendTax;  // CP_TAX_MALDIV
    QString interest;     // CP_DIVISIBLE_INT_DIS
    QString rentRoyalty;  // CP_DIVISIBLE_RENT_ROY_PRE
    QString otherIncome;  // CP_DIVISIBLE_NOTLISTED
    QString sec110Tax;    // CP_TAXDED_110
    QString addition43;   // CP_DIVISIBLE_ADD_43
    QString prospecting;  // CP_DIVS_EXP_1: qualifying prospecting expenditure
    QString agriculture;  // CP_DIVS_EXP_2: qualifying farm expenditure
    QString gifts[6];     // CP_DIVS_EXP_3 to CP_DIVS_EXP_8: the computation's gift kinds 1 to 6
    struct Claim {
        QString code;
        QString amount;
    };
    std::vector<Claim> claims;  // CP30_CLAIM, in claim order
};

// The columns of the income row that carry them, by column name: whole ringgit, the tax in sen.
std::vector<std::pair<QString, QString>> OtherIncomeAmounts(const CP30OtherFigures& cp30);

// The amounts brought forward into the year: the previous year's carried-forward amount plus
// the year's CP30 allowance of the kind, or 0 without a previous-year row. The year's share of
// each is what its opening-balance line holds of the year's own (the CP30 allowance, or 0 where
// the line is left as it was): the income row keeps it, so that the year end which carries the
// year before into the line again adds it back, and so that a link again, without a row of the
// year before, replaces only that share and keeps what the user brought forward himself.
struct BroughtForward {
    double capitalAllowance = 0;
    double allowance7A = 0;
    double exportAllowance = 0;
    double capitalAllowanceShare = 0;
    double allowance7AShare = 0;
    double exportAllowanceShare = 0;
    bool fromPreviousYear = false;  // the source has a row of the year before
};

// The amount columns of the income row (partnership_columns.h) made of CP30 figures, by column name.
std::vector<std::pair<QString, QString>> IncomeAmounts(const CP30Figures& cp30, const BroughtForward& bf);

// The years whose partnership sources a link replaces: those of the listed sources, ascending.
QStringList LinkedYears(const std::vector<taxpayer::PartnershipSourceRow>& listed);
// How many partnership sources the taxpayer has stored in those years.
qint64 StoredSourcesInYears(db::Connection& main, const QString& refNo, const QString& prefix,
                            const QStringList& years);

// A partnership and year: a CP30 row that the link left out, or another partnership whose
// income the link carried.
struct UnlinkedCP30 {
    QString partnership;  // "D" and the partnership's reference number
    QString ya;
};

// A figure of a linked CP30 row that the partner's records do not carry: the user enters it.
struct NotCarried {
    QString partnership;  // the CP30 row's: "D" and its reference number
    QString ya;
    QString what;    // "Tax deducted under section 132"
    QString amount;  // as the message shows it
    QString where;   // where and how the user enters it
};

struct LinkOutcome {
    int transferred = 0;                 // CP30 rows carried into income rows
    QStringList computedYears;           // years whose computation was worked out afresh
    std::vector<UnlinkedCP30> unlinked;  // CP30 rows without a listed source of their year
    // The other partnerships whose income came with the CP30 rows, one per partnership and year.
    std::vector<UnlinkedCP30> otherPartnerships;
    std::vector<NotCarried> notCarried;
    // The income rows of a listed year taken out: of a partnership he is no partner of, which the
    // statements no longer give him a share of in the year.
    std::vector<UnlinkedCP30> takenOut;
    std::optional<taxpayer::Refusal> refused;  // the user may not link him: nothing was written
    bool clean() const { return unlinked.empty() && notCarried.empty(); }
};

// Why the user may not link the taxpayer: the link adds, replaces and deletes his partnership
// sources, balances brought forward and partnership income in every year it lists (`years`, or
// the taxpayer as such when it lists none), so `allowed` must grant Add, Edit and Delete in each.
// The refusal names the first year and function refused; nothing when the link may run.
std::optional<taxpayer::Refusal> LinkRefusal(const LinkTaxpayer& t, const QStringList& years,
                                             const taxpayer::RightCheck& allowed);

// First asks LinkRefusal: a refusal writes nothing and comes back in the outcome. Then, in one
// transaction on the main connection, replaces the taxpayer's partnership sources of the listed
// years with the listed ones (and those of the other partnerships whose income the CP30 rows
// carry and no listed source takes), carries every CP30 row of the taxpayer (as partner) into his
// income rows, takes out the income rows of the listed years that the statements no longer give
// him (takenOut), works out the computation of every year it wrote income for (created when
// missing) and recomputes the stored computation of the other listed years. It does so one year
// after the other, each year worked out before the next is carried: the allowances a year brings
// forward are what the source's row of the year before carries forward as its computation leaves
// it, plus the year's own (without such a row, the year's own alone); each income row keeps the
// digest of the CP30 figures it was made of (computation/linked_partnerships.h). `progress` hears a
// value from 0 to 100 between steps, the transaction open: it must not let the user start other
// work on the connection.
// Throws db::DbError when a read or a write fails and computation::ComputationError when a
// computation cannot be worked out; nothing is then stored.
LinkOutcome LinkPartnership(computation::ComputationContext& ctx, db::Connection& partnership, const LinkTaxpayer& t,
                            const std::vector<taxpayer::PartnershipSourceRow>& listed,
                            const taxpayer::RightCheck& allowed, const std::function<void(double)>& progress = {});

// What the user is told once the link is stored: "Record Transferred!" and what it carried
// elsewhere or left out (LinkNotes, empty for nothing).
QString LinkMessage(const LinkOutcome& outcome);
QString LinkNotes(const LinkOutcome& outcome);

}  // namespace partnership
