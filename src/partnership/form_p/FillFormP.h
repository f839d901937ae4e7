#pragma once
// A partnership's Form P for the year of assessment 2005, filled by the form-fill engine from
// the partnership's profile, partners and Form P record of the year. The layout is data
// (forms/P/2005.tsv and .conf).

#include "form_export/engine/field_writer.h"
#include "form_export/engine/fill_run.h"

#include <QDate>

namespace db {
class Connection;
}

namespace formp_form {

// Fills the 2005 layout for the partnership and year of the request from the partnership
// database `p`; the tax agent is read from the main database `main`. `today` is the date the
// form is made.
void FillFormP2005(formfill::FormFill& fill, const formfill::ExportRequest& request, db::Connection& p,
                   db::Connection& main, const QDate& today);

// The same for the years of assessment 2006 and 2007 (forms/P/2006.tsv, 2007.tsv): the return
// on pages 3 to 10.
void FillFormP2006(formfill::FormFill& fill, const formfill::ExportRequest& request, db::Connection& p,
                   db::Connection& main, const QDate& today);
void FillFormP2007(formfill::FormFill& fill, const formfill::ExportRequest& request, db::Connection& p,
                   db::Connection& main, const QDate& today);

// Registers the layout years with the engine (at start-up).
void RegisterFormPFills();

}  // namespace formp_form
