// The balances a taxpayer brings into the year (unabsorbed losses and capital allowances,
// reinvestment and export allowances), placed from the opening balance of the year into the
// rows of their sources.

#include "computation/engine/chain.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "computation/schema/opening_balance_columns.h"
#include "platform/db/db.h"

namespace computation {

using namespace statutory;

namespace {

// The kinds of opening-balance line (OBD_ID).
enum OpeningKind : int {
    BusinessLoss = 1,
    BalanceSheet = 2,
    ReinvestmentBusiness = 3,
    ReinvestmentPartnership = 4,
    ScheduleBusiness = 5,
    SchedulePartnership = 6,
    PartnershipLoss = 7,
    ExportsAllowanceBusiness = 8,
    ExportsAllowancePartnership = 9,
};

// Writes the amount into `column` of every row whose item text is exactly `source`; returns
// how many rows took it. `after` runs after each row written.
template <class Row, class After>
int place(std::vector<Row>& list, const QString& source, int column, const QString& amountText, After after)
{
    int found = 0;
    for (Row& row : list) {
        if (row.item() != source)
            continue;
        row[column] = amountText;
        ++found;
        after();
    }
    return found;
}

void nothing() {}

// Places the balance on the source's row, or adds a row of its own for a source that has none
// this year.
template <class Row>
void placeOrAdd(std::vector<Row>& rows, const QString& source, int sourceColumn, int balanceColumn,
                const QString& amountText)
{
    if (place(rows, source, balanceColumn, amountText, nothing) > 0)
        return;
    Row row;
    row.cells.fill(QStringLiteral("0"));
    row[sourceColumn] = source;
    row[balanceColumn] = amountText;
    rows.push_back(std::move(row));
}

// A business source's reinvestment allowance brought forward. The business row carries it net
// of the source's withdrawal.
void placeBusinessReinvestment(Worksheet& ws, const QString& source, double value)
{
    StatutoryState& s = *ws.statutory;
    place(s.lstRABusiness, source, RARow::BalanceBF, whole(value), [&] { RefreshRA_Business(ws); });
    for (size_t i = 0; i < s.lstView.size(); ++i) {
        if (s.lstView[i].item() != source)
            continue;
        const int r = companionRow(s.lstView, i, s.lstRABusiness);
        const double withdrawal =
            r < 0 ? 0.0
                  : num(s.lstRABusiness[static_cast<size_t>(r)][RARow::Withdrawal], "lstRABusiness", RARow::Withdrawal);
        s.lstView[i][BusinessRow::BalancingAllowance] = whole(value - withdrawal);
        Refresh_StatutoryIncome_Business(ws);
    }
}

// Places one line of the opening balance into the rows of its source.
void placeOpeningLine(Worksheet& ws, qint64 kind, const QString& source, double value)
{
    StatutoryState& s = *ws.statutory;
    const QString text = whole(value);
    switch (kind) {
        case BusinessLoss:
            // An unabsorbed business loss is set off against the business income of later years
            // whichever business it came from: a company without a source this year gets a row
            // of its own, so that the loss counts and its balance is carried.
            placeOrAdd(s.lstViewAdjLossBuss, source, BusinessLossRow::CompanyCode, BusinessLossRow::BalanceBF, text);
            break;
        case PartnershipLoss:
            placeOrAdd(s.lstViewAdjLossPartnership, source, PartnershipLossRow::SourceNo, PartnershipLossRow::BalanceBF,
                       text);
            break;
        case ReinvestmentBusiness:
            placeBusinessReinvestment(ws, source, value);
            break;
        case ReinvestmentPartnership:
            place(s.lstRAPartnership, source, RARow::BalanceBF, text, [&] { RefreshRA_Partnership(ws); });
            break;
        case ScheduleBusiness:
            place(s.lstViewCA, source, CapitalAllowanceRow::BalanceBF, text, nothing);
            break;
        case SchedulePartnership:
            place(s.lstViewCAPI, source, PartnershipCARow::BalanceBF, text, nothing);
            break;
        case ExportsAllowanceBusiness:
            place(s.lstEABusiness, source, EARow::BalanceBF, text, [&] { RefreshEA_Business(ws); });
            place(s.lstView, source, BusinessRow::EABalbf, text, nothing);
            break;
        case ExportsAllowancePartnership:
            place(s.lstEAPartnership, source, EARow::BalanceBF, text, [&] { RefreshEA_Partnership(ws); });
            break;
        default:
            break;
    }
}

}  // namespace

void Load_BalancesBroughtForward(Worksheet& ws)
{
    double lossTotal = 0;
    const db::Params ofYear = {ws.gCurComputation.RefNo.trimmed(), ws.gCurComputation.YA.trimmed()};
    db::Recordset header = loading::takeReadAhead(ws, loading::kOpeningBalanceOfYear, ofYear);
    // Only the first opening balance of the taxpayer and year counts.
    if (header.next()) {
        using source_columns::kOpeningBalanceLines;
        namespace column = source_columns::opening_balance;
        // Its lines as the read-ahead fetched them with the header, else by the header's key.
        std::optional<db::Recordset> ahead = loading::takeIfReadAhead(ws, loading::kOpeningBalanceLinesOfYear, ofYear);
        db::Recordset lines =
            ahead ? std::move(*ahead)
                  : ws.db().query(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? ORDER BY %1, %6")
                                      .arg(QLatin1String(column::kKind), QLatin1String(column::kSourceNo),
                                           QLatin1String(column::kAmount), QLatin1String(kOpeningBalanceLines.table),
                                           QLatin1String(kOpeningBalanceLines.parentKey()),
                                           QLatin1String(column::kLine)),
                                  {header.integer(QLatin1String(source_columns::kOpeningBalance.record.key))});
        while (lines.next()) {
            const qint64 kind = lines.integer(QLatin1String(column::kKind));
            const QString source = lines.text(QLatin1String(column::kSourceNo));
            if (kind == BalanceSheet || kind < BusinessLoss || kind > ExportsAllowancePartnership)
                continue;
            const double value = num(lines.text(QLatin1String(column::kAmount)), kOpeningBalanceLines.table, 6);
            placeOpeningLine(ws, kind, source, value);
            if (kind == BusinessLoss || kind == PartnershipLoss)
                lossTotal += value;
        }
    }

    // The losses brought forward, then their set-off against the statutory income and the
    // current-year loss worked out again from the new total.
    ws.set(Fig::txtULBalbf, whole(lossTotal));
    CalcBroughtForwardLossSetOff(ws);
    CalcCurrentYearLossSetOff(ws);
    listsChanged(ws);
}

}  // namespace computation
