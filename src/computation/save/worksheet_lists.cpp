// The lists of the statutory steps read out as rows of text cells.

#include "computation/save/worksheet_lists.h"

#include "computation/engine/Worksheet.h"
#include "computation/engine/statutory_state.h"

namespace computation {

namespace {

template <class Row>
ListRows rowsOf(const std::vector<Row>& rows)
{
    ListRows out;
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.emplace_back(r.cells.begin(), r.cells.end());
    return out;
}

}  // namespace

SourceLists sourceListsOf(const Worksheet& ws)
{
    const StatutoryState& s = *ws.statutory;
    SourceLists l;
    l.lstView = rowsOf(s.lstView);
    l.lstViewCA = rowsOf(s.lstViewCA);
    l.lstRABusiness = rowsOf(s.lstRABusiness);
    l.lstEABusiness = rowsOf(s.lstEABusiness);
    l.lstViewAdjLossBuss = rowsOf(s.lstViewAdjLossBuss);
    l.lstViewP = rowsOf(s.lstViewP);
    l.lstViewCAPI = rowsOf(s.lstViewCAPI);
    l.lstRAPartnership = rowsOf(s.lstRAPartnership);
    l.lstEAPartnership = rowsOf(s.lstEAPartnership);
    l.lstViewAdjLossPartnership = rowsOf(s.lstViewAdjLossPartnership);
    return l;
}

}  // namespace computation
