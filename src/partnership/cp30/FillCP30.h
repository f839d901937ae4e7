#pragma once
// The partners' statement CP30 for the years of assessment 2005 to 2007, filled by the
// form-fill engine: one partner's share of a partnership's Form P record on the two-page form.
// The layouts are data (forms/CP30/<year>.tsv and .conf); the figures come from the partner's
// CP30 row and preceding-year lines as the CP30 editor shows them (LoadCP30Statement). One
// procedure serves the three years: the layouts differ in positions, in the business columns'
// rows and in how many preceding-year lines they space apart.

#include "form_export/engine/field_writer.h"
#include "form_export/engine/fill_run.h"

#include <QDate>

namespace cp30form {

// Fills the layout year of the request for the partner it names (`partnerKey`, the
// PARTNERSHIP_INCOME key in `partnershipIncomeKey`) from the partnership database `p`. `today`
// is the date of the statement.
void FillCP30(formfill::FormFill& fill, const formfill::ExportRequest& request, db::Connection& p,
              const QDate& today);

}  // namespace cp30form
