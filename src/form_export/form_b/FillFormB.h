#pragma once
// Form B for the years of assessment up to 2007, filled by the form-fill engine: the layouts
// are data (forms/B/<year>.tsv and .conf), the values come from FormBFields, and the fill
// procedures below read the return's rows and work out the figures the form asks for (the
// business and partnership lines, the reliefs of children, the profit and loss account, the
// capital allowances), section by section.

#include "form_export/engine/field_writer.h"
#include "form_export/engine/fill_run.h"
#include "form_export/form_b/AccountStyle.h"

#include <QDate>
#include <QString>

#include <map>

namespace formb {

// Fills the layout year of the request (2004 for the years before 2005, 2005, 2006, 2007)
// from the database. `today` is the date the form carries as the date of its filling.
void FillFormB(formfill::FormFill& fill, const formfill::ExportRequest& request, db::Connection& conn,
               const QDate& today);

// The profit and loss account the form shows: the main company's account of the year (the
// lowest key), else the account with the lowest key.
struct ProfitLoss {
    bool found = false;
    qint64 key = 0;
    QString mainBusiness;  // as stored
    bool codeFound = false;
    QString businessCode;  // " " when none
    // The figures by the key that shows them; the gross and net results keep their sign.
    std::map<QString, double> lines;
};
ProfitLoss ReadProfitLoss(db::Connection& conn, const QString& refNo, const QString& ya, const AccountStyle& style);

}  // namespace formb
