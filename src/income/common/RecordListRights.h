#pragma once
// The rights of a record list window of the windows above the taxpayer floor: the shared row
// rights (shell/RecordListRights.h) checked against the rights of a year and a taxpayer, with the
// check the work itself asks.

#include "shell/forms/RecordListRights.h"
#include "taxpayer/common.h"

namespace income_ui {

class RecordListRights : public forms::RecordListRights {
public:
    RecordListRights(QTreeWidget* list, int yearColumn, int refNoColumn, Buttons buttons);

    // The check the work itself asks.
    taxpayer::RightCheck check() const;
};

}  // namespace income_ui
