#include "income/common/RecordListRights.h"

#include "taxpayer/windows/TaxpayerWindows.h"

namespace income_ui {

RecordListRights::RecordListRights(QTreeWidget* list, int yearColumn, int refNoColumn, Buttons buttons)
    : forms::RecordListRights(list, yearColumn, refNoColumn, buttons, tpui::AskAllowed)
{
}

taxpayer::RightCheck RecordListRights::check() const
{
    return tpui::Rights(moduleNo());
}

}  // namespace income_ui
