#pragma once
// Form BE for the years of assessment up to 2007, filled by the form-fill engine: the layouts
// are data (forms/BE/<year>.tsv and .conf), the values come from FormBEFields, and the blocks
// Form BE shares with Form B are placed by the same steps.

#include "form_export/engine/field_writer.h"
#include "form_export/engine/fill_run.h"

#include <QDate>

namespace formbe {

// Fills the layout year of the request from the database. `today` is the date of filling.
void FillFormBE(formfill::FormFill& fill, const formfill::ExportRequest& request, db::Connection& conn,
                const QDate& today);

}  // namespace formbe
