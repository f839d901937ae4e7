#pragma once
// The reference combos' contents and the bank-code look-up, as the data-entry windows of every
// subsystem fill them (the widget side is ReferenceCombos.h). Each filler hands the shown
// column of every row to `add`, trimmed, in the table's order for it; none of them narrows the
// rows, and a value stored twice is offered twice. Each reads the database afresh and throws
// db::DbError, leaving the items added before the error.

#include "shell/lookups/MduOmbri.h"

#include <QString>

#include <optional>

// Capital-allowance rates, lowest first.
void CARateItems(const AddItem& add);
// Country names, in name order.
void CountryItems(const AddItem& add);
// State names of every country, in name order.
void StateItems(const AddItem& add);
// Bank names, in name order.
void BankItems(const AddItem& add);
// Capital-allowance category codes (not their names), in code order.
void CACategoryItems(const AddItem& add);
// Property types, in the order of their codes.
void PropertyTypeItems(const AddItem& add);
// The tax authority's bank names, in name order, without those the rights table hides from the
// current user (a description is checked as a taxpayer's reference number would be).
void BankCodeItems(const AddItem& add);

// The tax authority's code of the bank named `description` as given (not trimmed), or "" when
// no bank code has it; with several, the first the database returns.
QString BankCodeForDescription(const QString& description);

// A country of COUNTRY as the country combos complete it: code and name, both trimmed.
struct CountryChoice {
    QString code;
    QString name;
};
// The country whose name equals the trimmed text (letter case aside); the first in name order
// when several do.
std::optional<CountryChoice> CountryNamed(const QString& text);
// The first country, in name order, whose name begins with the trimmed text.
std::optional<CountryChoice> FirstCountryStartingWith(const QString& text);
// The name of the country with the code (trimmed, letter case aside), empty when none.
QString CountryNameOfCode(const QString& code);
