#pragma once
// What the taxpayer register and profile share: the reference number, the rights decisions the
// windows pass in, and the refusal a check hands back to its window.

#include "platform/msgbox.h"
#include "platform/db/store_answer.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace taxpayer {

// A rights checker's answer: whether the function is allowed and, when it is not, which lock or
// right refuses it, as the user is told (empty when that is not known). It reads as the bool.
struct Permission {
    Permission(bool granted = false, QString reason = {}) : allowed(granted), why(std::move(reason)) {}
    operator bool() const { return allowed; }
    bool allowed;
    QString why;
};

// The rights checker's answer for a function ("Add", "Edit", "Delete", ...) on a year and a
// taxpayer (either may be empty). The windows bind the user and the module number; the work
// asks where it happens, so that a stale button state cannot let a refused action through.
using RightCheck = std::function<Permission(const QString& year, const QString& refNo, const QString& function)>;
// Whether the user may see a year and a taxpayer (either may be empty).
using VisibleCheck = std::function<bool(const QString& year, const QString& refNo)>;

// A check that failed: the box to show and where the window puts the focus.
using Refusal = store::Refusal;

// A box with the icon `style` under the application's title, focusing nothing.
Refusal UntitledRefusal(const QString& message, int style);

// The box that says the user may not do what was asked.
// "You have no right to access to this module !", followed by which lock or right refuses it
// when that is known.
Refusal NoRightRefusal(const QString& why = {});
// NoRightRefusal, with what refuses it, when `allowed` (if given) refuses the function on the
// year and taxpayer; nothing when it allows it.
std::optional<Refusal> RightRefusal(const RightCheck& allowed, const QString& year, const QString& refNo,
                                    const QString& function);

// The two prefixes of an individual's reference number.
inline const QString kPrefixOG = QStringLiteral("OG");
inline const QString kPrefixSG = QStringLiteral("SG");

// Exactly "OG" or "SG": letter case and blanks count.
bool IsRefPrefix(const QString& prefix);

// The prefix box of the profile window when it is left: a text that is not blank is upper-cased
// (not trimmed) and must then be "OG" or "SG"; otherwise it is emptied and refused.
std::optional<Refusal> CheckProfilePrefix(QString& prefix);

// The reference number as every table holds it: the three parts, each trimmed, joined.
QString JoinRefNo(const QString& part1, const QString& part2, const QString& part3);

// A new identity-card number as A.7 shows it: its three parts joined by "-" ("650101-10-5555").
// Some records copy it without them, its twelve digits run together; such a number is cut into
// its parts of six, two and four digits. Any other text is given back trimmed, as it is.
QString DashedIdentityNumber(const QString& ic);

// The boxes the official returns of an individual (Forms B, BE and M, every layout year) give the
// reference number: eleven, as the revenue authority writes its numbers (SG 10234567080). A
// longer number is cut on the form.
inline constexpr int kFormRefNoBoxes = 11;
// The question a save asks before it stores a reference number longer than that: how many the
// forms take and what they print; nothing for a number that fits.
std::optional<QString> RefNoLongerThanFormsQuestion(const QString& joinedRefNo);

// The joined number of a TAXP_PROFILE row as an SQL expression (the parts trimmed, a NULL part
// adding nothing), for statements that find a taxpayer by it.
QString JoinedRefSql(const QString& part1 = QStringLiteral("TP_REF_NO1"),
                     const QString& part2 = QStringLiteral("TP_REF_NO2"),
                     const QString& part3 = QStringLiteral("TP_REF_NO3"));

// Makes the saves that read and rewrite one taxpayer's figures (the recomputations, a new
// profile) run one at a time, each seeing what the one before it stored: call it inside the
// save's transaction, before the save reads. `refNo` is the joined reference number.
void LockTaxpayer(db::Connection& conn, const QString& refNo);

// Dates that the lists carry as text (employment dates, the further spouses' dates) are written
// and read in one fixed form, never the workstation's: "dd/MM/yyyy". No date is empty text.
QString ListDateText(const std::optional<QDate>& date);
// Reads a list's date text back. Empty or blank text is no date (*ok stays true). Besides the
// list's own form it reads the forms older rows may hold ("yyyy-MM-dd", "dd-MMM-yyyy",
// "dd MMM yyyy", "dd/MMM/yyyy", one-digit days and months); anything else sets *ok to false.
std::optional<QDate> ListDateFromText(const QString& text, bool* ok = nullptr);

// A date as the profile's pickers show it: only the day counts.
QString PickerDateText(const QDate& date);  // "dd-MMM-yyyy", English month

// What a change of several databases claims of a taxpayer's number: his delete, or his new
// number (db::TransactionGroup::claim).
QString TaxpayerClaim(const QString& number);

// A number that a change not yet stored in every database frees or gives (a delete or a new
// number cut short between the databases' commits) is nobody else's until that change is whole:
// this program first completes what it can of such a change (`lead` holds its journal, `claim`
// names the number there). The refusal says what stays, and why.
std::optional<Refusal> NumberOfPendingChange(db::Connection& lead, const QString& claim, const QString& number,
                                             const QString& control);

}  // namespace taxpayer
