#pragma once
// Form M (non-resident individuals) for the years of assessment 2005 to 2007, filled by the
// form-fill engine: the layouts are data (forms/M/<year>.tsv and .conf), the values come from
// FormMFields, the repeated blocks are Form B's fill sections. One procedure serves the three
// years; the layouts differ in pages and positions. The 2005 form alone repeats the name and
// identity number on its page 10, asks for the spouse on whose income a joint assessment is
// raised, for disposals and for the exempt pioneer income, and takes the income taxed at other
// rates after the declaration; the later forms take it with the computation, let the
// declaration be made on the taxpayer's behalf and end with a payment slip.

#include "form_export/engine/field_writer.h"
#include "form_export/engine/fill_run.h"

#include <QDate>

namespace formm {

// Fills the layout year of the request from the database. `today` is the date of filling.
void FillFormM(formfill::FormFill& fill, const formfill::ExportRequest& request, db::Connection& conn,
               const QDate& today);

}  // namespace formm
