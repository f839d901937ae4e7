#pragma once
// The lists and state of the business and partnership sources of a loaded computation.
//
// Each list is a vector of rows of text cells, addressed by the column numbers the worksheet's
// save path and its dialogs use (cell 0 is the row's item text); the column names below say
// what each cell holds. A business source's rows in lstView, lstViewCA, lstRABusiness and
// lstEABusiness carry its identifier ("1-2") as item text; a partnership source's rows in
// lstViewP (cell 1), lstViewCAPI, lstRAPartnership, lstEAPartnership and
// lstViewAdjLossPartnership carry its source number. Rows of one source are found through that
// identifier, never by their position in another list.

#include <QString>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace computation {

namespace statutory {
struct LossRecords;
struct Schedule1Records;
struct AssetRegister;
struct SourceLosses;
}  // namespace statutory

template <int N>
struct ListRow {
    static constexpr int Columns = N;
    std::array<QString, N> cells;

    QString& operator[](int column) { return cells[static_cast<size_t>(column)]; }
    const QString& operator[](int column) const { return cells[static_cast<size_t>(column)]; }
    // The item text (cell 0): the key of the row.
    const QString& item() const { return cells[0]; }
    bool operator==(const ListRow&) const = default;
};

// lstView: one row per business source (its INCOME_ADJUSTED record), then at most one row of
// section 4(a) rental income, whose item text is empty.
struct BusinessRow : ListRow<32> {
    enum Column : int {
        BusinessSource,                  // identifier, ADJ_BUSINESS
        Source,                          // type of business
        BusinessIncome,                  // ADJ_TOT_BS_IN
        BusinessIncomeAdjustments,       // ADJ_BI_TOTAL_BS_IN2
        BusinessExpenditureAdjustments,  // ADJ_BE_TOTAL_ADJ
        AdjustedIncomeLoss,              // ADJ_INCOME_LOSS, negative for a loss
        AdjustedBusinessIncome,
        BalancingCharge,
        Total,
        CapitalAllowances,  // capital allowance utilised
        StatutoryBusinessIncome,
        RAUtilised,  // reinvestment allowance utilised
        NetStatutoryIncome,
        Rate1,
        QCExpenditure,
        QCExpenditureAmount,  // reinvestment allowance of the year
        BalancingAllowance,   // reinvestment allowance brought forward, net of withdrawal
        Total1,
        RestrictionRate,    // percent of statutory income
        RestrictionAmount,  // as loaded: only tells whether the row has an allowance
        Key,                // ADJ_KEY
        IncomeExempted,
        EABalbf,
        EACurr,
        EAPrev,
        EARate1,
        EAAllowance,
        EATotal,
        EARate2,
        EARestrict,
        EAAbsorbed,
        WithdrawalRA,
    };
};

// lstViewCA: the capital allowances of each business source.
struct CapitalAllowanceRow : ListRow<12> {
    enum Column : int {
        BusinessSource,
        SourceDescription,
        BalanceBF,
        AA,
        IA,
        NotionalAllowance,
        CAForTheYear,
        BalancingAllowances,
        BalancingCharge,
        Total,
        Utilised,
        BalanceCF,
    };
};

// lstRABusiness and lstRAPartnership: the reinvestment allowance (Schedule 7A) of each source.
struct RARow : ListRow<9> {
    enum Column : int {
        No,  // business source identifier or partnership source number
        BalanceBF,
        ForTheYear,
        Total,
        Utilised,
        BalanceCF,
        SourceDescription,
        Withdrawal,
        Adjustment,
    };
};

// lstEABusiness and lstEAPartnership: the export allowance of each source.
struct EARow : ListRow<7> {
    enum Column : int {
        SourceNo,
        SourceDescription,
        BalanceBF,
        ForTheYear,
        Total,
        Utilised,
        BalanceCF,
    };
};

// lstViewAdjLossBuss: the adjusted losses of the business sources, one row per company code.
struct BusinessLossRow : ListRow<9> {
    enum Column : int {
        CompanyCode,
        BalanceBF,
        LossUtilised,       // against the total statutory income
        BalanceUnabsorbed,  // balance of unabsorbed loss
        CurrentYearLoss,
        CurrentYearUtilised,  // against the aggregate income
        UnabsorbedCurrentYear,
        BalanceCF,
        CBL,  // carry-back losses, as stored
    };
};

// lstViewAdjLossPartnership: the adjusted losses of each partnership source.
struct PartnershipLossRow : ListRow<10> {
    enum Column : int {
        SourceNo,
        BusinessRegNo,
        BalanceBF,
        LossUtilised,
        BalanceUnabsorbed,
        CurrentYearLoss,
        CurrentYearUtilised,
        UnabsorbedCurrentYear,
        BalanceCF,
        CBL,
    };
};

// lstViewP: the partnership sources with the taxpayer's share of their income. The cells after
// "Exports Allowance" are not shown: whether the user set each allowance the row sets off himself
// (stored with the row), and whether the link made the row of a CP30 statement (read only).
struct PartnershipRow : ListRow<21> {
    enum Column : int {
        No,  // PN_KEY
        SourceNo,
        ReferenceNo,
        YA,
        Name,
        FileNo,
        BusinessType,
        BusinessRegNo,
        PartnershipFileNo,
        AdjBusinessIncome,
        BalancingCharges,
        Total,
        CapitalAllowance,  // capital allowance utilised
        StatutoryIncome,
        AllowanceSch7A,
        StatIncomeAfterAllowances,
        AdjustedLoss,
        ExportsAllowance,
        Sch7ASetByHand,    // "1": "Allowance Sch 7A" is the user's
        ExportsSetByHand,  // "1": "Exports Allowance" is the user's
        Linked,            // "1": a row of the link (PS_LINKED_CP30)
    };
    // The columns the partnership-income view shows.
    static constexpr int Shown = ExportsAllowance + 1;
};

// lstViewCAPI: the capital allowances of the partnership sources.
struct PartnershipCARow : ListRow<11> {
    enum Column : int {
        SourceNo,
        SourceDescription,
        BalanceBF,
        AA,
        IA,
        AdjustedIncome,  // PS_TOTAL: the limit of the allowance utilised
        CAForTheYear,
        BalancingAllowances,
        Total,
        Utilised,
        BalanceCF,
    };
};

struct StatutoryState {
    std::vector<BusinessRow> lstView;
    std::vector<CapitalAllowanceRow> lstViewCA;
    std::vector<RARow> lstRABusiness;
    std::vector<EARow> lstEABusiness;
    std::vector<BusinessLossRow> lstViewAdjLossBuss;

    std::vector<PartnershipRow> lstViewP;
    std::vector<PartnershipCARow> lstViewCAPI;
    std::vector<RARow> lstRAPartnership;
    std::vector<EARow> lstEAPartnership;
    std::vector<PartnershipLossRow> lstViewAdjLossPartnership;

    // The Schedule 1 Part XIV employment income and the total gross income of the last
    // Schedule 1 step, as plain number texts (empty until the step has run).
    QString Sch1EmploymentIncome;
    QString Sch1TotalIncome;

    // The records that the adjusted-loss and Schedule 1 steps read. Those steps run again at
    // every change of the figures they follow, and nothing writes the records while a
    // computation is loaded, so each worksheet reads them once.
    std::shared_ptr<const statutory::LossRecords> lossRecords;
    std::shared_ptr<const statutory::Schedule1Records> schedule1Records;
    std::shared_ptr<const statutory::AssetRegister> assetRegister;
    // The adjusted losses of the year as the load read them with the sources.
    std::shared_ptr<statutory::SourceLosses> sourceLosses;
};

}  // namespace computation
