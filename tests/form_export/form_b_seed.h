#pragma once
// A return for Form B seeded straight into the tables the form reads: a married taxpayer with
// three business sources and a section 4A rental, four partnerships, gifts, five children,
// rebates, preceding-year income, payments to non-residents, further deductions, incentive
// claims, two profit and loss accounts (the shown one ends in a loss), a balance sheet with
// figures below zero, and a tax agent (key 3). Used by the tests and the benchmark.

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace db {
class Connection;
}

using SeedValues = std::initializer_list<std::pair<const char*, QVariant>>;

// Inserts a row; an invalid QVariant is NULL.
void insert(db::Connection& db, const char* table, SeedValues values);

// A line of a trading table of an account (PL_SALES, PL_OPENSTOCK, PL_PURCHASE, PL_CLOSESTOCK).
void AddTradingLine(db::Connection& db, const char* table, qint64 account, const char* source, const char* amount);

// The whole return of a year for the reference number `refNo`, its computation keyed 7.
void SeedFormBReturn(db::Connection& db, const QString& refNo, const QString& ya);
