#pragma once
// The rules of the source and partner dialogs of the partnership windows: each is handed the
// rows of the list it works on and changes them only when its checks pass. Nothing here touches
// a database: the rows reach TAXP_PSOURCE and TAXP_PARTNERS when the partnership is saved.

#include "partnership/register/partnership_register.h"
#include "taxpayer/common.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace partnership {

// What the source dialog holds: the ticked years (add) and the boxes as typed.
struct SourceEntry {
    QStringList years;  // in the order of the year list
    QString refNo;      // "File No": the partnership the source stands under
    QString sourceNo;
    QString business;  // the business combo's text, "code - type"
    QString regNo;
    QString name;
};

// The add dialog's checks: a ticked year, then the file number, source number and registration
// number, each not blank.
std::optional<taxpayer::Refusal> CheckSourceAdd(const SourceEntry& e);
// Appends one row per ticked year and numbers the list 1..n. A year that already has a row of
// the same reference and source number refuses the whole entry, naming that year.
std::optional<taxpayer::Refusal> AddSourceRows(std::vector<SourceRow>& rows, const SourceEntry& e);
// Rewrites the row at `index` (its year stays) and numbers the list again; with `allOfSource`
// the other rows of the same reference and source number, in every year, take the new business
// code and type. A blank registration number is refused; an index out of range changes nothing.
std::optional<taxpayer::Refusal> UpdateSourceRow(std::vector<SourceRow>& rows, int index, const SourceEntry& e,
                                                 bool allOfSource);

// What the partner dialog holds.
struct PartnerEntry {
    QString name;
    QString country;  // the country code
    QString identity;
    QString prefix;
    QString refNo;
    std::optional<QDate> appointed;
    std::optional<QDate> ceased;
    QString share;
    bool benefit1 = false, benefit2 = false, benefit3 = false;
    bool originalApp = false, amendedApp = false;
    QString amendNo;
};

// Why the partner dialog refused a save; the box says it.
struct PartnerRefusal {
    enum Kind {
        Name,             // no name
        Reference,        // no prefix or no number
        ShareAboveBasis,  // the share is above the basis of apportionment
        AlreadyListed,    // prefix and number are already in the list
    } kind = Name;
    taxpayer::Refusal box;
};

// Appends the partner (numbered after the others) unless a check refuses it.
std::optional<PartnerRefusal> AddPartnerRow(std::vector<PartnerRow>& rows, const PartnerEntry& e,
                                            const QString& basisText);
// Rewrites the partner at `index`, keeping its number, prefix and reference number.
std::optional<PartnerRefusal> UpdatePartnerRow(std::vector<PartnerRow>& rows, int index, const PartnerEntry& e,
                                               const QString& basisText);
// What the partner dialog says once it has handed the partner to the partnership's window: he is
// in its list, and stored only by the partnership's own Save.
QString PartnerKeptMessage();

// The partner's country of residence: the first country (in the order of their names) whose
// name begins with the trimmed text, and the name of a country code. Main database; throw
// db::DbError.
struct Country {
    QString code;
    QString name;
};
std::optional<Country> CountryStartingWith(db::Connection& main, const QString& text);
std::optional<QString> CountryName(db::Connection& main, const QString& code);

}  // namespace partnership
