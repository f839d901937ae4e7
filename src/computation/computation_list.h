#pragma once
// The list of stored computations: one row per TAX_COMPUTATION row that the search selects and
// the user may see, with the identity and the figures from business statutory income to the
// balance of tax overpaid, each cell the stored text unchanged.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace computation {

enum class ComputationSearch { All, RefNo, FileNo, YA };

struct ComputationListColumn {
    const char* header;
    const char* column;
};
// The 56 columns of the list, column 0 being TC_KEY (the item text the Edit command hands on).
const std::vector<ComputationListColumn>& computationListColumns();

// Whether the user may see the computation of a year and reference number.
using ComputationRight = std::function<bool(const QString& ya, const QString& refNo)>;

// The rows of the list, ordered by reference number and then year (as text). With a search by
// reference number, file number or year, the rows whose column begins with the trimmed search
// text; an empty search text then lists nothing.
std::vector<QStringList> RefreshComputationList(db::Connection& conn, ComputationSearch search,
                                                const QString& searchText, const ComputationRight& mayView);
// The same on the program's main connection, with the rights of the current user.
std::vector<QStringList> RefreshComputationList(ComputationSearch search, const QString& searchText);

}  // namespace computation
