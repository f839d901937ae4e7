#pragma once
// The code tables whose windows their data describes whole: each family names its boxes (the
// controls of its add and edit windows, as members) and gives its description; its list, add
// and edit windows are instances of CodeList and CodeWindow.

#include "reference/code_tables/CodeTableWindows.h"

// Countries (COUNTRY): the list, reloaded from Country.txt, and one entry window in two modes.
// The add window is also opened by the windows that offer a country combo, and refills the
// combo of the window that opened it.
struct CountryCodes {
    static const codetable::CodeFamily& family();
    explicit CountryCodes(const codetable::CodeEntry& w);

    QLineEdit* txtCountryCode;
    QLineEdit* txtCountryDesc;
};

using frmCountryCode = codetable::CodeList<CountryCodes>;
using frmCountryCodeAdd = codetable::CodeWindow<CountryCodes, codetable::Mode::Add>;
using frmCountryCodeEdit = codetable::CodeWindow<CountryCodes, codetable::Mode::Edit>;

// Claim codes of further deductions (CLAIM): the list, reloaded from ClaimCode.txt, and its
// add and edit windows. The edit window changes the description and whether the code is
// offered for new entries; the code itself stays.
struct ClaimCodes {
    static const codetable::CodeFamily& family();
    explicit ClaimCodes(const codetable::CodeEntry& w);

    QLineEdit* txtClaimCode;
    QLineEdit* txtClaim;
    QCheckBox* chkActivated;
};

using frmClaimCode = codetable::CodeList<ClaimCodes>;
using frmClaimCodeAdd = codetable::CodeWindow<ClaimCodes, codetable::Mode::Add>;
using frmClaimCodeEdit = codetable::CodeWindow<ClaimCodes, codetable::Mode::Edit>;

// Capital-allowance asset categories (CA_CATEGORY): the list and its add and edit windows. The
// add window is also opened by the "New" button of the capital-allowance entry windows, whose
// category combo it refills.
struct CapitalAllowancesCategories {
    static const codetable::CodeFamily& family();
    explicit CapitalAllowancesCategories(const codetable::CodeEntry& w);

    QLineEdit* txtCategoryCode;
    QLineEdit* txtCategory;
};

using frmCapitalAllowancesCategory = codetable::CodeList<CapitalAllowancesCategories>;
using frmCapitalAllowancesCategoryAdd = codetable::CodeWindow<CapitalAllowancesCategories, codetable::Mode::Add>;
using frmCapitalAllowancesCategoryEdit = codetable::CodeWindow<CapitalAllowancesCategories, codetable::Mode::Edit>;

// Rental property types (PROPERTY): the list and its add and edit windows. The code is typed
// when a type is added and never changes.
struct PropertyCodes {
    static const codetable::CodeFamily& family();
    explicit PropertyCodes(const codetable::CodeEntry& w);

    QLineEdit* txtPropertyCode;
    QLineEdit* txtPropertyDesc;
};

using frmPropertyCode = codetable::CodeList<PropertyCodes>;
using frmPropertyCodeAdd = codetable::CodeWindow<PropertyCodes, codetable::Mode::Add>;
using frmPropertyCodeEdit = codetable::CodeWindow<PropertyCodes, codetable::Mode::Edit>;

// The banks a taxpayer's refund bank is chosen from (BANK): the list, whose refresh reloads the
// tax authority's bank codes from BANKCODE.txt, and its add and edit windows, which link each
// bank to one of those codes.
struct Banks {
    static const codetable::CodeFamily& family();
    explicit Banks(const codetable::CodeEntry& w);

    QLineEdit* txtBank;
    QComboBox* cboBankCode;
};

using frmBank = codetable::CodeList<Banks>;
using frmBankAdd = codetable::CodeWindow<Banks, codetable::Mode::Add>;
using frmBankEdit = codetable::CodeWindow<Banks, codetable::Mode::Edit>;

// The tax authority's public rulings (PUBLIC_RULINGS): the list and its add and edit windows.
// Rulings also arrive from PublicRulings.txt when the database is brought up to date.
struct PublicRulings {
    static const codetable::CodeFamily& family();
    explicit PublicRulings(const codetable::CodeEntry& w);

    QLineEdit* txtNo;
    QLineEdit* txtPR;
    QLineEdit* txtRelease;
};

using frmPublicRulings = codetable::CodeList<PublicRulings>;
using frmPublicRulingsAdd = codetable::CodeWindow<PublicRulings, codetable::Mode::Add>;
using frmPublicRulingsEdit = codetable::CodeWindow<PublicRulings, codetable::Mode::Edit>;
