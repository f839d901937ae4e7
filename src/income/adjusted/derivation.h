#pragma once
// What the profit and loss account of a company gives each of its business sources.
//
// An account belongs to a taxpayer, a year and a company code and covers every business source
// of that company; one of them is the account's main business. Every line of the account
// belongs to one source, so each source has its share of the account's net profit:
//
//   share = gross profit (sales - opening stock - purchases - production cost + closing stock)
//         + other business income + non-business income + non-taxable income
//         - expenses (allowable, non-allowable losses, non-allowable and personal expenditure)
//
// The main business shows the whole balance of the account and takes the other sources' shares
// out again ("Less: Other Business Source Income", their share without their other business
// income; "Less: Other Business Income", that income). Any other source shows its own share as
// its balance. Every source then takes up only its own lines: its non-business income by class,
// its non-allowable losses and non-taxable income (the lines flagged "No"), and its
// non-allowable expenditure (its lines flagged "No" of the expense, non-allowable, personal and
// purchase items and of the production-cost items 43 and 45). Over the sources of an account
// the figures therefore add up to the account: nothing is counted twice or left out.
//
// A source that is not registered, or whose company has no account for the year, gets no
// figures (and keeps its stored balance, see ApplyDerivation).

#include "income/adjusted/adjusted_income.h"

#include <QString>

namespace db {
class Connection;
}

namespace adjusted {

// The company code of a business source of a taxpayer and year (identifier "company-number",
// compared trimmed); empty when the source is not registered.
QString GetCompanyOfSource(db::Connection& conn, const QString& refNo, const QString& ya, const QString& sourceId);
// The main business recorded in the company's profit and loss account of the year; empty when
// there is no account.
QString GetPLMainBusiness(db::Connection& conn, const QString& refNo, const QString& ya, const QString& company);

// Derives the figures of one source from its company's account. Throws db::DbError, and
// AdjustedIncomeError when a stored amount of the account is not a number.
ProfitLossFigures DeriveFromProfitLoss(db::Connection& conn, const QString& refNo, const QString& ya,
                                       const QString& sourceId);

}  // namespace adjusted
