#pragma once
// Reference lists that are part of the program rather than of a code-list file: a new
// database starts with them, and the windows that restore a table to its built-in state
// ("Refresh State", the non-resident rates' "Refresh") write them again.

#include <QString>
#include <QStringList>

#include <vector>

namespace reference {

// The 33 banks of a new bank table; a bank's position in the list, counted from 1, is its
// key (`gBankNames`). The order is the list's own, not alphabetical.
const QStringList& builtInBankNames();

// The 17 states of Malaysia (`gStateNames`), stored under the country code "MY".
const QStringList& malaysianStateNames();
inline constexpr const char* kMalaysiaCode = "MY";

// The withholding rates of one country, as the rate columns hold them: decimal texts.
struct NonResidentTaxRate {
    QString country;
    QString countryCode;  // ISO 3166-1 alpha-2: a taxpayer's rates are found by this code
    QString interest;
    QString royalty;
    QString technicalService;
    QString sec4A;
};
// The 54 built-in rows, in the order they are inserted.
const std::vector<NonResidentTaxRate>& builtInNonResidentTaxRates();

// The capital-allowance rates, in percent, that a new rate table offers.
const std::vector<int>& builtInCapitalAllowanceRates();

// The category that a new category table holds, for assets not yet given one.
struct CapitalAllowanceCategory {
    QString code;
    QString name;
};
const CapitalAllowanceCategory& uncategorisedCapitalAllowanceCategory();

// The rental property types a new property-type table holds (code of two digits, then the
// type), which the office may change or add to.
struct PropertyType {
    QString code;
    QString type;
};
const std::vector<PropertyType>& builtInPropertyTypes();

}  // namespace reference
