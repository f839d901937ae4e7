#pragma once
// Withholding rates on a non-resident's income, by country (NON_RESIDENTS_TAX_RATE): the list,
// whose refresh restores the built-in rows, and its add and edit windows.

#include "platform/db/db.h"
#include "reference/code_tables/CodeTableWindows.h"
#include "reference/code_tables/CountryPicker.h"

#include <array>
#include <utility>
#include <vector>

// The four rate boxes that both windows have, after the country.
class NonResidentTaxRateEntry : public codetable::EntryWindow {
public:
    NonResidentTaxRateEntry(const QString& name, const QString& caption, codetable::Mode mode);

    QLineEdit* txtCountryCode = nullptr;
    QLineEdit* txtInterestRate = nullptr;
    QLineEdit* txtRoyaltyRate = nullptr;
    QLineEdit* txtTServiceRate = nullptr;
    QLineEdit* txtSec4A = nullptr;

    // Leaving a rate box above 100 is refused; exactly 100 passes.
    void rate_LostFocus(QLineEdit* box);

protected:
    void addRateBoxes();
    std::array<QLineEdit*, 4> rateBoxes() const { return {txtInterestRate, txtRoyaltyRate, txtTServiceRate, txtSec4A}; }
    // Every rate given reads as a number of at most 100; a refusal has been shown when not.
    bool ratesValid();
    // The columns of the code and the rates, each with its box.
    std::vector<std::pair<QString, QLineEdit*>> columnBoxes() const;
    // The row stored for `country`: its name, code and rates, each trimmed.
    db::Row rowOf(const QString& country) const;
};

class frmNonResidentTaxRateAdd : public NonResidentTaxRateEntry, public codetable::CountryBoxes {
public:
    frmNonResidentTaxRateAdd();

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
};

class frmNonResidentTaxRateEdit : public NonResidentTaxRateEntry {
public:
    frmNonResidentTaxRateEdit();

    QLineEdit* txtCountry = nullptr;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
    void onClose() override;
};

class frmNonResidentTaxRate : public codetable::ListOf<frmNonResidentTaxRateAdd, frmNonResidentTaxRateEdit> {
public:
    frmNonResidentTaxRate();

protected:
    void afterLoad() override;
    void reload() override;
};
