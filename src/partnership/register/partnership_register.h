#pragma once
// A partnership of the partnership database as the register windows hold it: its profile
// (TAXP_PROFILE), its business sources per year of assessment (TAXP_PSOURCE) and its partners
// (TAXP_PARTNERS), the three tied by PT_KEY. Its load, the checks of its saves, and the saves and
// the delete, each one transaction that replaces the child rows; and the look-ups and lists of
// the partnership windows.
//
// Texts are held as the controls and list cells hold them: the saves trim the profile's boxes
// and store list cells as they stand. Every value travels as a bound parameter.

#include "platform/db/db.h"
#include "platform/db/record_version.h"
#include "platform/db/schema.h"
#include "platform/db/store_answer.h"
#include "taxpayer/common.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/register/lookups.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace partnership {

// The prefix of every partnership reference number, and that of the employer number.
inline const QString kRefPrefix = QStringLiteral("D");
inline const QString kEmployerPrefix = QStringLiteral("E");

// Partner dates as the partner list shows them: "dd MMM yyyy" (English month), empty for none.
QString ListDate(const std::optional<QDate>& date);

struct Profile {
    QString name;
    QString refNo;
    QString fileNo;
    QString registerNo;
    QString noPartners = QStringLiteral("1");
    QString apportionment = QStringLiteral("100");  // the basis of apportionment
    // "0" complied (box "1 = Yes"), "1" not complied ("2 = No"), "2" not answered.
    QString compliance = QStringLiteral("0");
    QString employerNo;  // without its prefix "E"
    QString prePartner;
    QString tel1, tel2;
    QString mobile1, mobile2;
    QString email;
    QString bwa;  // blog or web address
    QDate basisFrom = QDate::currentDate();
    QDate basisTo = QDate::currentDate();
    taxpayer::Address registered, business, correspondence, accounts;
};

// The compliance code of the two boxes "1 = Yes" and "2 = No".
QString ComplianceCode(bool yesTicked, bool noTicked);

// A row of the source list `lstViewSource`: one business source in one year of assessment.
struct SourceRow {
    QString no;  // the row number 1..n, stored as PS_KEY
    QString year;
    QString prefix = kRefPrefix;  // shown only: every source is stored under "D"
    QString refNo;                // the partnership the source stands under
    QString sourceNo;
    QString code;
    QString type;
    QString regNo;
    QString name;

    QStringList cells() const;
    static SourceRow fromCells(const QStringList& cells);
    bool operator==(const SourceRow&) const = default;
};

// A row of the partner list `lstViewPartner`.
struct PartnerRow {
    QString no;  // the row number 1..n, stored as PN_KEY
    QString name;
    QString country;  // the country code
    QString identity;
    QString prefix;  // of the partner's own tax reference number
    QString refNo;
    QString appointed;  // ListDate text
    QString ceased;
    QString share;
    QString benefit1, benefit2, benefit3;  // "1" ticked, "0" not
    QString originalApp, amendedApp;       // likewise
    QString amendNo;

    QStringList cells() const;
    static PartnerRow fromCells(const QStringList& cells);
    bool operator==(const PartnerRow&) const = default;
};

struct PartnershipRecord {
    qint64 key = 0;
    Profile profile;
    std::vector<SourceRow> sources;
    std::vector<PartnerRow> partners;
};

// The partnership of a key. Without a profile row (deleted on another workstation since the
// list was filled) the profile keeps its defaults and `profileFound` is false; the lists show
// whatever rows still carry the key. Throws db::DbError.
struct LoadedPartnership {
    PartnershipRecord record;
    bool profileFound = false;
};
LoadedPartnership LoadPartnership(db::Connection& p, qint64 key);

// ---- the checks of the saves ----

// The name and the reference number of a new partnership: blank ones are refused.
std::optional<taxpayer::Refusal> CheckNewPartnership(const Profile& profile);

// The number of partners against the rows of the partner list: the text read as a number and
// rounded to the nearest whole number (halves to the even one), so 2.5 counts as 2 and 3.5 as 4.
enum class PartnerCount { Fits, TooMany, NotANumber };
PartnerCount CheckPartnerCount(const QString& numberText, int listedPartners);
// What the save says of a list of more partners than "Number of Partners" holds, once the box
// has been set to the partners listed: the box to check, and that nothing was saved.
QString TooManyPartnersMessage(const QString& numberText, int listedPartners);

// Whether the partners' shares that read as numbers add up to more than the basis.
bool SharesExceedBasis(const std::vector<PartnerRow>& partners, const QString& basisText);

// What a save must be able to store: a basis of apportionment that is a number (every partner
// row carries it, and the apportionment divides by it), partners' shares that do not add up to
// more than the basis, and partner dates that read as dates.
std::optional<taxpayer::Refusal> CheckStorable(const PartnershipRecord& record);

// Whether a partnership other than `exceptKey` has the trimmed reference number.
bool ReferenceTaken(db::Connection& p, const QString& refNo, qint64 exceptKey = 0);

// What a change of several databases claims of a partnership's number: its new number
// (db::TransactionGroup::claim, taxpayer::NumberOfPendingChange).
QString PartnershipClaim(const QString& refNo);

// ---- the saves ----

// A text too long for its column, as the refusal the windows show: its message, warning, under
// "Caution".
store::Refusal TooLongRefusal(const schema::ValueTooLong& tooLong);
// Runs a store's work as store::Answered does; a text too long for its column is a refusal.
template <class Work>
store::Answer AnsweredFitting(Work&& work)
{
    return store::Answered([&]() -> decltype(work()) {
        try {
            return work();
        } catch (const schema::ValueTooLong& tooLong) {
            throw store::Refused(TooLongRefusal(tooLong));
        }
    });
}

// Stores a new partnership under the highest key plus one, with its sources and partners, in
// one transaction; rows that an earlier partnership left under that key go. Answers the new key.
// Refused, storing nothing: a reference number another partnership holds (tested before the
// checks and again inside the transaction, for one stored meanwhile), what CheckStorable
// refuses, a text too long for its column. Throws db::DbError.
store::Answer InsertPartnership(db::Connection& p, const PartnershipRecord& record);

// The version of a stored partnership: its profile, sources and partners. Read before it is
// loaded.
db::RecordVersion PartnershipVersion(db::Connection& p, qint64 key);

// Updates the profile row of `record.key` in place and replaces its sources and partners, in
// one transaction. Refused, storing nothing: what CheckStorable refuses, a text too long for its
// column, a profile row that is gone ("Record not found !"). Throws db::DbError. Given the
// version the window read, a partnership changed or deleted since is not overwritten (stale or
// deleted, nothing stored); after the save `version` holds the stored partnership's.
store::Answer UpdatePartnership(db::Connection& p, const PartnershipRecord& record,
                                db::RecordVersion* version = nullptr);

// Deletes the partnership's partners, the shares its years kept, its sources and profile in one
// transaction. Its Form P and CP30 rows stay: adding the reference number again brings them back.
store::Answer DeletePartnership(db::Connection& p, qint64 key);

// ---- look-ups and lists ----

// PT_KEY of the first partnership (by reference number) whose number is the trimmed text; 0
// for none.
qint64 GetPartnershipKey(db::Connection& p, const QString& refNo);
// The registration number and name of the partnership with the trimmed reference number.
struct Registration {
    QString registerNo;
    QString name;
};
std::optional<Registration> RegistrationOf(db::Connection& p, const QString& refNo);
// The distinct reference numbers of the source rows of a partnership in a year.
QStringList PartnerRefNoItems(db::Connection& p, const QString& ya, const QString& partnershipRefNo);
// The source numbers (trimmed) of a partnership's source rows under a reference number and year.
QStringList PartnerSourceNoItems(db::Connection& p, qint64 key, const QString& refNo, const QString& ya);

// The register list: all partnerships, or those whose reference number, file number or name
// begins with the trimmed search text (letter case ignored; "%" and "_" are taken literally);
// an empty search text gives no rows. Ordered by reference number. Each row: the key, then the
// sixteen cells of the headers.
using RegisterSearch = taxpayer::ClientSearch;
const QStringList& RegisterListHeaders();  // 17: "No" first
bool RegisterEmpty(db::Connection& p);
std::vector<QStringList> RegisterRows(db::Connection& p, RegisterSearch option, const QString& searchText);

// The Form P list: the records whose partnership is registered, narrowed the same way (by the
// record's reference number or year, or the partnership's file number), ordered by year and
// reference number; the figures of the record's first business-income line of type "Yes".
enum class IncomeSearch { All, ReferenceNumber, FileNumber, Year };
const QStringList& IncomeListHeaders();  // 13: "No" first
std::vector<QStringList> IncomeListRows(db::Connection& p, IncomeSearch option, const QString& searchText);

// The reference number the report window is preset with: the register's cell without its
// leading prefix "D" (a "D" inside the number stays).
QString PrintRefNo(const QString& referenceCell);

}  // namespace partnership
