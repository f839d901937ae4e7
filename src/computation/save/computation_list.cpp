#include "computation/save/computation_list.h"

#include "platform/db.h"

#include <algorithm>
#include <map>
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

ComputationListPages::ComputationListPages(db::Connection& conn, ComputationSearch search, const QString& searchText,
                                           ComputationRight mayView)
    : conn_(conn), mayView_(std::move(mayView))
{
    const QString text = searchText.trimmed();
    QString sql = QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION");
    db::Params params;
    if (search != ComputationSearch::All) {
        if (text.isEmpty())
            return;
        const char* column = search == ComputationSearch::RefNo    ? "TC_REF_NO"
                             : search == ComputationSearch::FileNo ? "TC_FILENO"
                                                                   : "TC_YA";
        // "Begins with" compared on the leading characters, so that the search text is never
        // read as a pattern.
        sql += QStringLiteral(" WHERE SUBSTR(%1, 1, ?) = ?").arg(QLatin1String(column));
        params << static_cast<int>(text.size()) << text;
    }
    sql += QStringLiteral(" ORDER BY TC_REF_NO, TC_YA, TC_KEY");
    const db::Recordset rs = conn_.query(sql, params);
    keys_.reserve(static_cast<size_t>(rs.recordCount()));
    for (int r = 0; r < rs.recordCount(); ++r)
        keys_.push_back(rs.at(r, 0).toLongLong());
}

std::vector<QStringList> ComputationListPages::next(int count)
{
    std::vector<QStringList> rows;
    const auto& columns = computationListColumns();
    // The rows of a page are read together; a page of rows the user may not see reads the next.
    while (static_cast<int>(rows.size()) < count && !atEnd()) {
        const size_t n = std::min(keys_.size() - next_, static_cast<size_t>(count - static_cast<int>(rows.size())));
        QString marks = QStringLiteral("?");
        db::Params params{keys_[next_]};
        for (size_t i = 1; i < n; ++i) {
            marks += QStringLiteral(", ?");
            params << keys_[next_ + i];
        }
        const db::Recordset rs =
            conn_.query(QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY IN (%1)").arg(marks), params);
        std::map<qint64, int> rowOf;
        const int keyColumn = rs.columnIndex(QStringLiteral("TC_KEY"));
        for (int r = 0; r < rs.recordCount(); ++r)
            rowOf.emplace(rs.at(r, keyColumn).toLongLong(), r);
        std::vector<int> columnOf;
        for (const auto& c : columns)
            columnOf.push_back(rs.columnIndex(QLatin1String(c.column)));
        const int yaColumn = rs.columnIndex(QStringLiteral("TC_YA"));
        const int refColumn = rs.columnIndex(QStringLiteral("TC_REF_NO"));
        const auto text = [&rs](int r, int c) {
            const QVariant& v = rs.at(r, c);
            return v.isNull() ? QString() : v.toString();
        };
        for (size_t i = 0; i < n; ++i) {
            // A row deleted since the search read its key is left out.
            const auto found = rowOf.find(keys_[next_ + i]);
            if (found == rowOf.end())
                continue;
            const int r = found->second;
            if (mayView_ && !mayView_(text(r, yaColumn), text(r, refColumn)))
                continue;
            QStringList cells;
            cells.reserve(static_cast<qsizetype>(columns.size()));
            for (int c : columnOf)
                cells << text(r, c);
            rows.push_back(std::move(cells));
        }
        next_ += n;
    }
    return rows;
}

std::vector<QStringList> RefreshComputationList(db::Connection& conn, ComputationSearch search,
                                                const QString& searchText, const ComputationRight& mayView)
{
    ComputationListPages pages(conn, search, searchText, mayView);
    std::vector<QStringList> rows;
    while (!pages.atEnd())
        for (QStringList& r : pages.next(500))
            rows.push_back(std::move(r));
    return rows;
}

}  // namespace computation
