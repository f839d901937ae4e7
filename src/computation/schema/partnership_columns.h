#pragma once
// The columns of a partner's share of partnership income (INCOME_PARTNERSHIP): one record per
// taxpayer, year and partnership source, worked down to statutory income, with the allowance
// accounts that the tax computation keeps. The Schedule 7A accounts, the adjusted loss, the export
// allowance accounts and the withdrawal and adjustment figures came later and stand last, in that
// order, then what the CP30 link writes. And the table of the partnership's claims he shares
// (INCOME_PARTNERSHIP_CLAIM), a detail of the record.

#include "computation/schema/source_columns.h"

namespace source_columns {

// The columns that the store, the computation, the link and the forms name one by one.
namespace partnership {
inline constexpr const char* kSource = "PS_SOURCE";  // the partnership source's number
inline constexpr const char* kPFileNo = "PS_PFILENO";
inline constexpr const char* kType = "PS_TYPE";
inline constexpr const char* kRegNo = "PS_REG_NO";
inline constexpr const char* kAdjIncome = "PS_ADJ_INCOME";
inline constexpr const char* kBalCharges = "PS_BAL_CHARGES";
inline constexpr const char* kTotal = "PS_TOTAL";
inline constexpr const char* kCapitalAllowance = "PS_CA_BA";
inline constexpr const char* kStatIncome = "PS_STAT_INCOME";
inline constexpr const char* kSch7A = "PS_SCH_7A";
inline constexpr const char* kSch7AStatIncome = "PS_SCH_7A_STAT_INCOME";
inline constexpr const char* kExports = "PS_ESA";
inline constexpr const char* kExportsStatIncome = "PS_ESA_STAT_INCOME";
inline constexpr const char* kCABalanceBF = "PSCA_BAL_BF";
inline constexpr const char* kCAAnnual = "PSCA_AA";
inline constexpr const char* kCAInitial = "PSCA_IA";
inline constexpr const char* kCANotional = "PSCA_NA";
inline constexpr const char* kCAForTheYear = "PSCA_CA_CURR";
inline constexpr const char* kCABalancing = "PSCA_BA";
inline constexpr const char* kCATotal = "PSCA_CURR_BA";
inline constexpr const char* kCAUtilised = "PSCA_UTIL";
inline constexpr const char* kCABalanceCF = "PSCA_BAL_CF";
// The Schedule 7A account: brought forward, claimed for the year, total, utilised, carried
// forward (k7ACarried), withdrawn and adjusted (kRAAdjustment); and the export allowance account
// likewise, carried forward in kExportsCarried.
inline constexpr const char* k7ABroughtForward = "PS_P7A_BF";
inline constexpr const char* k7AForTheYear = "PS_P7A_CURR_CLAIM";
inline constexpr const char* k7ATotal = "PS_P7A_TOTAL";
inline constexpr const char* k7AUtilised = "PS_P7A_CURR_CLAIM_UTIL";
inline constexpr const char* kRAWithdrawal = "PS_P7A_RA_WITHDRAWAL";
inline constexpr const char* kExportsBroughtForward = "PS_EA_BF";
inline constexpr const char* kExportsForTheYear = "PS_EA_CURR_CLAIM";
inline constexpr const char* kExportsTotal = "PS_EA_TOTAL";
inline constexpr const char* kExportsUtilised = "PS_EA_CURR_CLAIM_UTIL";
inline constexpr const char* k7ACarried = "PS_P7A_CF";
inline constexpr const char* kAdjLoss = "PS_ADJ_LOSS";
inline constexpr const char* kExportsCarried = "PS_EA_CF";
inline constexpr const char* kRAAdjustment = "PS_P7A_RA_ADJUSTMENT";
// The shares of the partnership's other income, tax deducted and gifts (gift n is the
// computation's gift kind n).
inline constexpr const char* kDividend = "PS_DIVIDEND";
inline constexpr const char* kDividendTax = "PS_DIVIDEND_TAX";
inline constexpr const char* kInterest = "PS_INTEREST";
inline constexpr const char* kRentRoyalty = "PS_RENT_ROYALTY";
inline constexpr const char* kOtherIncome = "PS_OTHER_INCOME";
inline constexpr const char* kSec110Tax = "PS_SEC110_TAX";
inline constexpr const char* kAddition43 = "PS_ADDITION_43";
inline constexpr const char* kProspecting = "PS_PROSPECTING";
inline constexpr const char* kAgriculture = "PS_AGRICULTURE";
inline constexpr const char* kGifts[] = {"PS_GIFT_1", "PS_GIFT_2", "PS_GIFT_3", "PS_GIFT_4", "PS_GIFT_5", "PS_GIFT_6"};
inline constexpr const char* kLinkedCp30 = "PS_LINKED_CP30";
inline constexpr const char* kSch7AByHand = "PS_SCH_7A_BY_HAND";
inline constexpr const char* kExportsByHand = "PS_ESA_BY_HAND";
inline constexpr const char* kCAYearShare = "PSCA_YEAR_SHARE";
inline constexpr const char* k7AYearShare = "PS_P7A_YEAR_SHARE";
inline constexpr const char* kExportsYearShare = "PS_EA_YEAR_SHARE";
}  // namespace partnership

namespace partnership_detail {
inline constexpr const char* kZero = "'0'";
// An amount of the width the later columns were added with.
constexpr SourceColumn amount25(const char* name, const char* defaultValue = nullptr)
{
    return {.name = name, .value = Value::Amount, .width = 25, .defaultValue = defaultValue};
}
constexpr SourceColumn listed(const char* name, Value value, const char* heading, int place, int width,
                              Feeds feeds = Feeds::Nothing, schema::Role role = schema::Role::None)
{
    return {.name = name,
            .value = value,
            .feeds = feeds,
            .heading = heading,
            .listPlace = place,
            .listWidth = width,
            .role = role};
}
// A column that the profile's save keeps as the partnership source of the taxpayer's profile
// gives it (the source itself, or its file number, business type or registration number).
constexpr SourceColumn ofTheSource(const char* name, Value value, const char* heading, int place, int width,
                                   schema::Role role)
{
    return listed(name, value, heading, place, width, Feeds::Nothing, role);
}
}  // namespace partnership_detail

inline constexpr SourceColumn kPartnershipColumns[] = {
    partnership_detail::listed("PN_KEY", Value::Key, "No.", 1, 700),
    partnership_detail::listed("PN_YA", Value::Text, "Y/A", 4, 700),
    partnership_detail::listed("PN_PREFIX", Value::Text, "OG/SG", 2, 700),
    partnership_detail::listed("PN_REF_NO", Value::Text, "Reference No.", 3, 1500),
    partnership_detail::listed("PN_FILENO", Value::Text, "File No.", 6, 1500),
    partnership_detail::listed("PN_NAME", Value::Text, "Name", 5, 3000),
    partnership_detail::ofTheSource(partnership::kSource, Value::Number, "Source No.", 7, 1000,
                                    schema::Role::PartnershipSource),
    partnership_detail::ofTheSource(partnership::kPFileNo, Value::Text, "P File No.", 10, 1400,
                                    schema::Role::PartnershipFileNo),
    partnership_detail::ofTheSource(partnership::kType, Value::Text, "Business Type", 8, 2000,
                                    schema::Role::PartnershipType),
    partnership_detail::ofTheSource(partnership::kRegNo, Value::Text, "Business Reg. No.", 9, 1600,
                                    schema::Role::PartnershipRegNo),
    partnership_detail::listed(partnership::kAdjIncome, Value::Amount, "Adj. Business Income", 11, 1600),
    partnership_detail::listed(partnership::kBalCharges, Value::Amount, "Balancing Charges", 13, 1600),
    partnership_detail::listed(partnership::kTotal, Value::Amount, "Total ", 14, 1400),
    partnership_detail::listed(partnership::kCapitalAllowance, Value::Amount, "Capital Allowance", 15, 1600),
    partnership_detail::listed(partnership::kStatIncome, Value::Amount, "Statutory Income (C-D)", 16, 1800),
    partnership_detail::listed(partnership::kSch7A, Value::Amount, "Allowance Sch 7A", 17, 1600),
    partnership_detail::listed(partnership::kSch7AStatIncome, Value::Amount, "Statutory Income Sch 7A (E-F)", 18, 2200,
                               Feeds::PartnershipIncome),
    {partnership::kExports, Value::Amount},
    {partnership::kExportsStatIncome, Value::Amount},
    // The capital allowance account of the source.
    {partnership::kCABalanceBF, Value::Amount},
    {partnership::kCAAnnual, Value::Amount},
    {partnership::kCAInitial, Value::Amount},
    {partnership::kCANotional, Value::Amount},
    {partnership::kCAForTheYear, Value::Amount},
    {partnership::kCABalancing, Value::Amount},
    {partnership::kCATotal, Value::Amount},
    {partnership::kCAUtilised, Value::Amount},
    {partnership::kCABalanceCF, Value::Amount},
    // The Schedule 7A account.
    partnership_detail::amount25(partnership::k7ABroughtForward),
    partnership_detail::amount25(partnership::k7AForTheYear),
    partnership_detail::amount25(partnership::k7ATotal),
    partnership_detail::amount25(partnership::k7AUtilised),
    partnership_detail::amount25(partnership::k7ACarried),
    {.name = partnership::kAdjLoss,
     .value = Value::Amount,
     .width = 25,
     .heading = "Adj. Business Loss",
     .listPlace = 12,
     .listWidth = 1600},
    // The export allowance account.
    partnership_detail::amount25(partnership::kExportsBroughtForward),
    partnership_detail::amount25(partnership::kExportsForTheYear),
    partnership_detail::amount25(partnership::kExportsTotal),
    partnership_detail::amount25(partnership::kExportsUtilised),
    partnership_detail::amount25(partnership::kExportsCarried),
    partnership_detail::amount25(partnership::kRAWithdrawal),
    partnership_detail::amount25(partnership::kRAAdjustment),
    // The partner's share of the partnership's income other than business income, of the tax
    // deducted from it and of its gifts, as his CP30 statement gives them: the link writes them,
    // the computation adds them to his dividends, interest, rents, other gains, additions under
    // paragraph 43(1)(c), set-offs, Schedule 4 and 4A expenditure and gifts.
    partnership_detail::amount25(partnership::kDividend, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kDividendTax, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kInterest, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kRentRoyalty, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kOtherIncome, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kSec110Tax, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kAddition43, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kProspecting, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kAgriculture, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kGifts[0], partnership_detail::kZero),
    partnership_detail::amount25(partnership::kGifts[1], partnership_detail::kZero),
    partnership_detail::amount25(partnership::kGifts[2], partnership_detail::kZero),
    partnership_detail::amount25(partnership::kGifts[3], partnership_detail::kZero),
    partnership_detail::amount25(partnership::kGifts[4], partnership_detail::kZero),
    partnership_detail::amount25(partnership::kGifts[5], partnership_detail::kZero),
    // The digest of the CP30 figures the link made the row of; empty for a row entered by hand.
    // A partner whose partnership's figures no longer give the digest is told that his
    // computation does not follow them until he is linked again.
    {partnership::kLinkedCp30, Value::Text},
    // "1" where the user set the Schedule 7A or the export allowance the row sets off himself (in
    // the worksheet's partnership income): the computation keeps his figure. Otherwise it sets
    // off what a row of the link has, within the part of its statutory income the law opens to it.
    {.name = partnership::kSch7AByHand, .value = Value::Text, .defaultValue = partnership_detail::kZero},
    {.name = partnership::kExportsByHand, .value = Value::Text, .defaultValue = partnership_detail::kZero},
    // The partner's share of the partnership's capital, Schedule 7A and export allowances of the
    // year, which the link puts into the year's opening balance with what the year before carries
    // forward: the year end that carries the year before into it again keeps them there.
    partnership_detail::amount25(partnership::kCAYearShare, partnership_detail::kZero),
    partnership_detail::amount25(partnership::k7AYearShare, partnership_detail::kZero),
    partnership_detail::amount25(partnership::kExportsYearShare, partnership_detail::kZero),
};

// Table, key, year, reference number, prefix, file number, name (the record keeps no identity
// card).
inline constexpr SourceDeclaration kPartnership{
    {"INCOME_PARTNERSHIP", "PN_KEY", "PN_YA", "PN_REF_NO", "PN_PREFIX", "PN_FILENO", "PN_NAME"}, kPartnershipColumns};

// The partner's share of each claim of further deduction (claim code and amount) that the
// partnership's Form P lists, as his CP30 statement gives it: already deducted in his adjusted
// income, shown on his return with his own claims. Its PN_KEY is the income record's.
namespace partnership_claim {
inline constexpr const char* kRecord = "PN_KEY";
inline constexpr const char* kLine = "PNC_LINE";
inline constexpr const char* kCode = "PNC_CLAIM_CODE";
inline constexpr const char* kAmount = "PNC_AMOUNT";
}  // namespace partnership_claim

inline constexpr SourceColumn kPartnershipClaimColumns[] = {
    {partnership_claim::kRecord, Value::Number},
    {partnership_claim::kLine, Value::Number},
    {partnership_claim::kCode, Value::Text},
    partnership_detail::amount25(partnership_claim::kAmount),
};

// A table of lines: no key, no year or reference number of its own.
inline constexpr SourceDeclaration kPartnershipClaim{{"INCOME_PARTNERSHIP_CLAIM", nullptr, nullptr, nullptr},
                                                     kPartnershipClaimColumns};

// The tables' names, for the statements that read them.
inline QString partnershipTable()
{
    return QLatin1String(kPartnership.table());
}
inline QString partnershipClaimTable()
{
    return QLatin1String(kPartnershipClaim.table());
}

// The partner's share of his partnerships' claims for a reference number and year (the two
// parameters), in the order of his sources and their lines, each as a claim of his own adjusted
// income is read (ADJD_CLAIM_CODE, ADJD_AMOUNT): the return lists them after his own.
inline QString partnershipClaimsOfYear()
{
    return QStringLiteral(
               "SELECT c.PNC_CLAIM_CODE AS ADJD_CLAIM_CODE, c.PNC_AMOUNT AS ADJD_AMOUNT FROM %1 c, %2 p "
               "WHERE c.PN_KEY = p.PN_KEY AND p.PN_REF_NO = ? AND p.PN_YA = ? "
               "ORDER BY p.PS_SOURCE, p.PN_KEY, c.PNC_LINE")
        .arg(partnershipClaimTable(), partnershipTable());
}

}  // namespace source_columns
