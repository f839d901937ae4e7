#pragma once
// The stored amounts of a taxpayer's income-source rows, read one way for the computation and
// for the worksheet's views of them: a NULL or blank amount is none, a plain amount its value,
// and anything else (a letter, an exponent) an amount that cannot be read, named by its table,
// its row's key and its column. The computation is never worked out from a source whose amount
// could not be read (its readable rows alone would give a figure the record does not say), and
// a view shows the readable rows with the unreadable amount named beside them.

#include "computation/schema/adjusted_columns.h"
#include "computation/schema/employment_columns.h"
#include "computation/schema/other_source_columns.h"
#include "computation/schema/partnership_columns.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace db {
class Recordset;
}

namespace computation {

// An income-source table and the column that keys its rows.
struct SourceTable {
    const char* table;
    const char* keyColumn;
};
inline constexpr SourceTable kEmploymentSource{source_columns::kEmployment.record.table,
                                               source_columns::kEmployment.record.key};
inline constexpr SourceTable kOtherSourceTable{source_columns::kOtherSource.record.table,
                                               source_columns::kOtherSource.record.key};
inline constexpr SourceTable kAdjustedIncomeSource{source_columns::kAdjustedIncome.record.table,
                                                   source_columns::kAdjustedIncome.record.key};
inline constexpr SourceTable kPartnershipIncomeSource{source_columns::kPartnership.record.table,
                                                      source_columns::kPartnership.record.key};

// A stored amount that is no amount, where it lies and what it holds.
struct UnreadableAmount {
    QString table;
    QString key;  // the key column and its value: "EI_KEY 12"
    QString column;
    QString text;
};

// What has been read of a source's amounts: the amounts that could not be read, in the order met.
class SourceAmounts {
public:
    // The amount of `column` in the current row of `rs`: none for NULL or a blank text; none
    // too for a text that is no amount, which is noted with the row's key.
    std::optional<double> read(const db::Recordset& rs, const SourceTable& source, const char* column);
    // The same for each of `columns`, for the check of a row whose amounts are read further on.
    void check(const db::Recordset& rs, const SourceTable& source, std::initializer_list<const char*> columns);
    const std::vector<UnreadableAmount>& unreadable() const { return unreadable_; }
    bool allRead() const { return unreadable_.empty(); }
    // "INCOME_EMPLOYMENT row EI_KEY 12: EI_STATUTORY_INCOME holds "abc", which is not an
    // amount", one line for each; empty when every amount was read.
    QString notice() const;
    // Throws ComputationError with the notice when an amount could not be read.
    void refuseUnreadable() const;

private:
    std::vector<UnreadableAmount> unreadable_;
};

// The statutory employment income of the employment rows of `rs` (read through to their end),
// from the column that the declaration of the employment columns says feeds it: the readable
// amounts added up, the unreadable ones noted in `amounts`. The computation and the worksheet's
// view of the records both add them up here, so that they never differ; `eachRow`, when given,
// is shown every row as it is read (the view lists them).
double employmentIncomeOf(db::Recordset& rs, SourceAmounts& amounts,
                          const std::function<void(const db::Recordset&)>& eachRow = {});

// The column of an other-source record that the declaration says feeds `figure`.
const char* otherSourceColumn(source_columns::Feeds figure);
// The figures `figures` of the other-source record in the current row of `os` added up from the
// columns that feed them: the readable amounts, the unreadable ones noted in `amounts`; none when
// no column holds an amount (each NULL or blank). The computation and the worksheet's view of the
// rents and royalties add them up here, so that they never differ.
std::optional<double> otherSourceIncomeOf(const db::Recordset& os, SourceAmounts& amounts,
                                          std::initializer_list<source_columns::Feeds> figures);
// The adjusted losses of the year's business rows of `rs` (read through to their end), by company
// code: of each row the column that the declaration of the adjusted-income columns says feeds the
// loss, a loss (a negative amount) added to its company's, an income left out (a company's other
// sources with an income do not reduce its loss), an unreadable amount noted in `amounts`. The
// computation's set-off of the year's losses and the view of a company's loss-making sources both
// add them up here; `eachLoss`, when given, is shown every row with a loss and the loss.
std::map<QString, double> companyLossesOf(db::Recordset& rs, SourceAmounts& amounts,
                                          const std::function<void(const db::Recordset&, double)>& eachLoss = {});

}  // namespace computation
