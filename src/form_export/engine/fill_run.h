#pragma once
// How a form's layout plugs into the engine, and one run of it.
//
// A form and year can be filled when three things are there: its configuration
// (forms/<form>/<year>.conf), its layout (forms/<form>/<year>.tsv), and a fill procedure
// registered for it. The procedure reads the return's rows, resolves each key to a FieldValue
// and hands the values to the FormFill section by section; it draws nothing itself:
//
//     void FillFormB2006(formfill::FormFill& fill, const formfill::ExportRequest& request)
//     {
//         const TaxpayerRow tp = ReadTaxpayer(request.refNo);   // the form's own resolver
//         fill.placeSection("particulars", [&](const Placement& p, int) { return tp.field(p.key); });
//         fill.placeRows("gifts", gifts.size(), [&](const Placement& p, int row) { ... });
//     }
//     formfill::RegisterFill(formfill::FormKind::B, FillFormB);   // at start-up, every layout year
//
// RunFill then writes the PDF (over the official blank when there is one), the value list
// beside it when the configuration has one, and reports what did not fit. A failure inside the
// procedure stops the run: what was placed so far is written as "<output>_incomplete.pdf" so
// the user can see where it stopped, and the run says which section failed.

#include "form_export/engine/field_writer.h"
#include "form_export/engine/form_year.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace formfill {

// What the export dialog hands over: the choices of the window as the user made them.
struct ExportRequest {
    FormKind form = FormKind::B;
    QString prefix;        // reference prefix shown ("OG", "SG", "D")
    QString refNo;         // as shown in the reference box
    QString ya;            // as shown in the year box
    QString templatePath;  // the blank form chosen (may not exist: the layout copy is drawn)
    QString outputPath;
    QString taxAgentKey;
    // The declaration of the individual returns (Forms B, BE, M).
    QDate declarationDate;
    int declarationKind = 1;  // 1 on the taxpayer's own behalf, 2 on behalf of the taxpayer, 0 none
    QString declarerName;
    QString declarerIdentity;
    int keepRecord = 1;  // the record-keeping box: 0 clear, 1 ticked
    // Form P: the positions of the declarant and of the tax agent's signatory.
    QString positionAkuan;
    QString positionFirma;
    // Form CP30: the partner's row and the preparer's position.
    qint64 partnershipIncomeKey = 0;
    QString partnerKey;
    QString partnerRefNo;
    QString position;

    QString refNoTrimmed() const { return refNo.trimmed(); }
    QString yaTrimmed() const { return ya.trimmed(); }
};

using FillProcedure = std::function<void(FormFill& fill, const ExportRequest& request)>;

// Registers the fill of a form's layout year (LayoutYear gives it for a year of assessment), or
// of every layout year of the form: a procedure that tells its years apart itself.
void RegisterFill(FormKind form, const QString& layoutYear, FillProcedure fill);
void RegisterFill(FormKind form, FillProcedure fill);
// A form's fill that reads its rows from one database and dates the form `today`.
using DatabaseFill = void (*)(FormFill& fill, const ExportRequest& request, db::Connection& conn, const QDate& today);
// Registers such a fill for every layout year of the form: it reads `conn`, which outlives the
// registration, and is dated the day it runs.
void RegisterFill(FormKind form, DatabaseFill fill, db::Connection& conn);
// Forgets every registration (tests).
void ClearFills();

// The files of a form's layout year in the program folder.
QString ConfigPath(FormKind form, const QString& layoutYear);
QString LayoutPath(FormKind form, const QString& layoutYear);

// Whether a year of assessment before 2008 can be filled: a layout year for it, a registered
// fill, and both its files.
bool HasLayout(FormKind form, const QString& ya);

struct FillOutcome {
    bool ok = false;
    bool declined = false;  // the fields that did not fit were told and the user wrote nothing
    QString section;  // where a failure happened
    QString error;    // what failed
    QString output;   // the file written (the incomplete one after a failure; empty if none)
    QString valueList;
    QStringList notFit;
    QStringList warnings;
    bool layoutCopy = false;
};

// Asked, once the form is filled and before anything is written, with the captions of the fields
// that did not fit (only when there are some): whether to write it all the same.
using WriteAnyway = std::function<bool(const QStringList& notFit)>;

// Fills the request's form and year, over `blank` when it names an existing PDF. Shows the
// progress dialog meanwhile. Fields that did not fit are put to `writeAnyway` before anything is
// written; No writes nothing (the outcome is ok and declined). Never throws: a failure comes back
// in the outcome.
FillOutcome RunFill(const ExportRequest& request, const QString& blank, const WriteAnyway& writeAnyway = {});

}  // namespace formfill
