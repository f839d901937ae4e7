#pragma once
// The partners' CP30 rows of a Form P record: each partner's share of the record's figures, one
// CP30 row per partner and one CP30_PRECEDING_YEAR row per partner and preceding-year line.

#include "platform/db.h"

#include <QString>
#include <QStringList>

namespace partnership {

// A partner's ratio: share / basis, 0 when either is not a number or the basis is 0.
double PartnerRatio(const QString& share, const QString& basis);

// An amount text times a ratio, rounded on its own (no carry from one partner to the next):
// whole ringgit, or two decimals. A text that is not a number counts as 0.
QString Apportion(const QString& amountText, double ratio, bool twoDecimals = false);

// Deletes the record's CP30 rows (with each partner's preceding-year lines and his share of the
// record's claims, CP30_CLAIM) and writes them again from the stored Form P record and the
// partnership's current partners, in one transaction (the caller's, when it has one). A statement
// that fails throws db::DbError and leaves the rows as they were. A partner's row has one place
// for income from another partnership: it takes the first such line (by reference number and
// source number); the lines it cannot carry come back as "D<ref> source <n>".
QStringList GenerateCP30Rows(db::Connection& p, qint64 pKey, const QString& ya, const QString& refNo);

}  // namespace partnership
