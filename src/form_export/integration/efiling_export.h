#pragma once
// The e-filing database export: the return data of one company for one year copied from the
// main database into the exchange database (EFILLINGSYSTEM) from which the tax authority's
// e-filing program takes it. A run replaces what the exchange tables held for the company and
// year: the deletes and every section's rows go in one transaction, so that a run that fails
// leaves the previous export whole.
//
// Sections, in order: a placeholder row and the company's profile (EFILLING5, 1, 6, 7, 8 and the
// exchange TAXP_PROFILE), the tax agent (EFILLING10), the directors (EFILLING8, 10, 9), the
// shareholders with their share of the capital (EFILLING9), the profit and loss account and the
// balance sheet (EFILLING2, 3, 4), and the tax computation with the total of claims (EFILLING1).

#include "platform/failure.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace db {
class Connection;
}

namespace integration {

// A value of the company's records that cannot be exported (an amount that reads as no number).
// The text is for the user and names the table, column and value.
class ExportError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

struct ExportOutcome {
    // What the user should know about the run (several accounts or balance sheets for the year,
    // of which the first was exported).
    QStringList notes;
};

// Runs the export for the reference number and year as typed (they are the exchange rows' keys).
// Throws ExportError or db::DbError; the exchange tables are then as they were before the run.
// `beforeCommit`, when given, runs after the last section and before the commit (the tests use
// it to stop a run at its end).
ExportOutcome ExportCompany(db::Connection& main, db::Connection& exchange, const QString& refNo, const QString& ya,
                            const std::function<void()>& beforeCommit = {});

// An amount as the exchange tables hold it: "-" for a stored text that is one of the zero texts
// (or empty: an empty field), else the number rounded half away from zero to `decimals` places
// without thousands separators. Throws ExportError naming `what` for a text that is no number.
QString ExchangeAmount(const QString& stored, const QStringList& zeroTexts, int decimals, const QString& what);

}  // namespace integration
