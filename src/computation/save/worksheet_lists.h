#pragma once
// The lists of the business and partnership sources as rows of text cells, as the worksheet's
// window shows them and its save path stores them: cell 0 is the row's own text (the source),
// cell i its column i. The statutory steps keep the lists in typed rows; this is the one place
// that reads them out for the view and the save.

#include <QStringList>

#include <iterator>
#include <string_view>
#include <vector>

namespace computation {

class Worksheet;

using ListRows = std::vector<QStringList>;

struct SourceLists {
    ListRows lstView;             // statutory income of each business source
    ListRows lstViewCA;           // capital allowances of each business source
    ListRows lstRABusiness;       // reinvestment allowance of each business source
    ListRows lstEABusiness;       // export allowance of each business source
    ListRows lstViewAdjLossBuss;  // adjusted losses, one row per company
    ListRows lstViewP;            // statutory income of each partnership source
    ListRows lstViewCAPI;         // capital allowances of each partnership source
    ListRows lstRAPartnership;
    ListRows lstEAPartnership;
    ListRows lstViewAdjLossPartnership;
};

// The lists of a loaded worksheet.
SourceLists sourceListsOf(const Worksheet& ws);

// The names of the lists, as the worksheet announces a change of one of them.
inline constexpr const char* kSourceListNames[] = {
    "lstView",  "lstViewCA",   "lstRABusiness",    "lstEABusiness",    "lstViewAdjLossBuss",
    "lstViewP", "lstViewCAPI", "lstRAPartnership", "lstEAPartnership", "lstViewAdjLossPartnership"};

// The rows of one list by its name; nullptr for a name that is none of them.
inline const ListRows* listByName(const SourceLists& l, std::string_view name)
{
    const ListRows* const rows[] = {
        &l.lstView,  &l.lstViewCA,   &l.lstRABusiness,    &l.lstEABusiness,    &l.lstViewAdjLossBuss,
        &l.lstViewP, &l.lstViewCAPI, &l.lstRAPartnership, &l.lstEAPartnership, &l.lstViewAdjLossPartnership};
    for (size_t i = 0; i < std::size(kSourceListNames); ++i)
        if (name == kSourceListNames[i])
            return rows[i];
    return nullptr;
}

// A cell of a row, empty when the row is shorter.
inline QString cellOf(const QStringList& row, int column)
{
    return row.value(column);
}

}  // namespace computation
