#include "computation/save/computation_list.h"

#include "computation/schema/computation_list_shape.h"
#include "platform/db/db.h"
#include "taxpayer/common.h"

#include <utility>

namespace computation {

const std::vector<ComputationListColumn>& computationListColumns()
{
    static const std::vector<ComputationListColumn> columns = {
        {"No", "TC_KEY"},
        {"OG/SG", "TC_PREFIX"},
        {"Reference No", "TC_REF_NO"},
        {"Y/A", "TC_YA"},
        {"File No", "TC_FILENO"},
        {"IC", "TC_IC"},
        {"Name", "TC_NAME"},
        {"Business Statutory Income", "TC_BUSINESS"},
        {"Partnership Statutory Income", "TC_PARTNERSHIP"},
        {"Total Statutory Income", "TC_STATUTORY_INCOME"},
        {"Business Loss B/F", "TC_BUSINESSLOSS_BF"},
        {"Aggregate Statutory Business Income", "TC_AGGREGATE_BUS_INCOME"},
        {"Emloyment Income", "TC_EMPLOYMENT_INCOME"},
        {"Dividend", "TC_DIVIDEND"},
        {"Interest", "TC_INTEREST"},
        {"Discount ", "TC_DISCOUNT"},
        {"Rental and Royalty", "TC_RENTAL_ROYALTY"},
        {"Premium for leasing business", "TC_PREMIUM"},
        {"Pension, Annuities and other periodic payments", "TC_PENSION_AND_ETC"},
        {"Any Other Gains and Profits", "TC_OTHER_GAIN_PROFIT"},
        {"Sec 4A Income", "TC_SEC4A"},
        {"Additions under Paragraph 43 (1( (c)", "TC_ADDITION_43"},
        {"Aggregate Other Source Income", "TC_AGGREGATE_OTHER_SRC"},
        {"Aggregate Income", "TC_AGGREGATE_INCOME"},
        {"Current Year Business Loss", "TC_BUSINESSLOSS_CY"},
        {"Total", "TC_TOTAL1"},
        {"Prospecting", "TC_PROSPECTING"},
        {"Qualifying Agriculture Expenditure", "TC_QUALIFYING_AG_EXP"},
        {"Total", "TC_TOTAL2"},
        {"Donation and Gifts", "TC_DONATION_GIFT"},
        {"Other Deductions", "TC_OTHER_DEDUCTION"},
        {"Total Income", "TC_TOTAL_INCOME_1"},
        {"Total Income (Chargeable Income)", "TC_TOTAL_INCOME_2"},
        {"Total Income Transfer to Husband / Wife", "TC_INCOME_TRANSFER_TO_HW"},
        {"Total Tax Instalm't / Ded Transfer to Husband / Wife", "TC_TAX_DED_TRANSFER_TO_HW"},
        {"Self Total Income", "TC_SELF_TOTAL_INCOME"},
        {"Total Income Transfer from Husband / Wife", "TC_INCOME_TRANSFER_FROM_HW"},
        {"Total Income", "TC_TOTAL_INCOME_3"},
        {"Reliefs", "TC_RELIEF"},
        {"Total Chargeable Income", "TC_CHARGEABLE_INCOME"},
        {"Tax on the first (Income)", "TC_TAX_FIRST_INCOME"},
        {"Tax on the first", "TC_TAX_FIRST_TAX"},
        {"Tax on the Balance (Income)", "TC_TAX_BALANCE_INCOME"},
        {"On Rate", "TC_TAX_BALANCE_RATE"},
        {"Tax on the Balance", "TC_TAX_BALANCE_TAX"},
        {"Total Income Tax", "TC_TOTAL_INCOME_TAX"},
        {"Rebates", "TC_REBATES"},
        {"Total Income Tax Charged", "TC_INCOME_TAX_CHARGED"},
        {"Sec 100 Set-Off (Dividend)", "TC_SEC110_DIVIDEND"},
        {"Sec 110 Set-Off (Others)", "TC_SEC110_OTHERS"},
        {"Total Tax Payable", "TC_TAX_PAYABLE"},
        {"Total Tax Repayment", "TC_TAX_REPAYMENT"},
        {"Tax Instalment Payment / Ded made (Self)", "TC_INSTALLMENT_PAYMENT_SELF"},
        {"Tax Instalment Payment / Ded transfer from husband / wife", "TC_INSTALLMENT_PAYMENT_HW"},
        {"Balance of Tax Payable", "TC_BALANCE_TAX_PAYABLE"},
        {"Balance of Tax Overpaid", "TC_BALANCE_TAX_OVERPAID"},
    };
    return columns;
}

namespace {

db::ListQuery keysOf(ComputationSearch search, const QString& searchText)
{
    const db::ListShape& shape = ComputationListShape();
    return search == ComputationSearch::All
               ? shape.all()
               : shape.search(shape.searches[static_cast<size_t>(search) - 1], searchText.trimmed());
}

// The cells of a row of a page, or nothing when the user may not see it.
db::KeyedPages::Cells cellsOf(ComputationRight mayView)
{
    return [mayView = std::move(mayView)](const db::Recordset& rs, int r) -> std::optional<QStringList> {
        const auto text = [&rs, r](int c) {
            const QVariant& v = rs.at(r, c);
            return v.isNull() ? QString() : v.toString();
        };
        if (mayView &&
            !mayView(text(rs.columnIndex(QStringLiteral("TC_YA"))), text(rs.columnIndex(QStringLiteral("TC_REF_NO")))))
            return std::nullopt;
        QStringList cells;
        cells.reserve(static_cast<qsizetype>(computationListColumns().size()));
        for (const auto& c : computationListColumns()) {
            const QString cell = text(rs.columnIndex(QLatin1String(c.column)));
            // The identity number as A.7 shows it, also in a row stored in another form before.
            cells << (qstrcmp(c.column, "TC_IC") == 0 ? taxpayer::DashedIdentityNumber(cell) : cell);
        }
        return cells;
    };
}

}  // namespace

ComputationListPages::ComputationListPages(db::Connection& conn, ComputationSearch search, const QString& searchText,
                                           ComputationRight mayView)
    : db::KeyedPages(conn, keysOf(search, searchText),
                     QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY IN (%1)"), QStringLiteral("TC_KEY"),
                     cellsOf(std::move(mayView)))
{
}

std::vector<QStringList> RefreshComputationList(db::Connection& conn, ComputationSearch search,
                                                const QString& searchText, const ComputationRight& mayView)
{
    return ComputationListPages(conn, search, searchText, mayView).rest();
}

}  // namespace computation
