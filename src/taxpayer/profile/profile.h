#pragma once
// A taxpayer's profile as the profile window holds it (identity, addresses, spouses,
// administrator, sources, billing), its load from TAXP_PROFILE, TAXP_PROFILE2,
// TAXP_PROFILE_HW_OTHERS and the source tables, its checks, and its saves. The windows read
// their controls into this model, call the checks and the saves, and show the model again.
//
// Texts are held as the controls hold them (untrimmed); the saves trim where the columns want
// trimmed text. An option group is the index of its selected button, 0 for none.

#include "platform/db/db.h"
#include "platform/db/record_version.h"
#include "platform/msgbox.h"
#include "taxpayer/common.h"
#include "taxpayer/profile/spouse_list.h"
#include "taxpayer/sources/source_lists.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace taxpayer {

struct Address {
    QString line1, line2, line3;
    QString postcode;
    QString city;
    QString state;

    bool operator==(const Address&) const = default;
};

// Status, type of assessment and "Combined Assessed Under", with the rules that tie them: only
// a married taxpayer may choose a combined or separate assessment, and only a combined one says
// in whose name it is raised.
struct AssessmentOptions {
    int status = 1;  // 1 single, 2 married, 3 divorcee/widow(er), 4 deceased
    int type = 3;    // 1 combined, 2 separated, 3 self
    int under = 1;   // 1 husband, 2 wife
    bool combinedEnabled = false;
    bool separatedEnabled = true;
    bool husbandEnabled = false;
    bool wifeEnabled = false;

    // The state of a freshly opened window: the add window may choose "2 = Separated", the
    // edit window's design has both types disabled until its load chooses the status.
    static AssessmentOptions forNewProfile();
    static AssessmentOptions forEditDesign();

    // A button becomes selected (by the user or the program); selecting the one already
    // selected runs nothing.
    void selectStatus(int s);
    void selectType(int t);
    // The rules themselves.
    void applyStatusRule();
    void applyTypeRule();
    // The new-profile save's residence rule, for a married taxpayer: when exactly one of him
    // and the spouse is non-resident, "1 = Combined" is disabled and "2 = Separated" selected,
    // and the answer says whether that changed the type (the user is then told). Otherwise
    // "1 = Combined" is enabled again. Any other status keeps its type and its options.
    bool enforceSeparateAssessment(bool taxpayerNonResident, bool spouseNonResident);
};

// The coded values the saves write (CollectProfileCodes).
struct ProfileCodes {
    QString residence;
    QString country;
    QString gender;
    QString status;
    QString type;
    QString under;
    QString ruling;
    QString agentAddress;

    bool operator==(const ProfileCodes&) const = default;
};

struct TaxpayerProfile {
    // General Info
    QString name;
    QString prefix;  // cboRefNo
    QString refNo1, refNo2, refNo3;
    QString ic1, ic2, ic3;
    QString icOld;
    QString policeNo;
    QString armyNo;
    QString passportNo;
    QString fileNo;
    std::optional<QDate> passportDue;  // dtppassport
    std::optional<QDate> dateOfBirth;  // dtpDOB
    int residence = 1;                 // optResidence: 1 Yes, 2 No
    bool nonResident = false;          // chkTaxpayerResident
    QString country = QStringLiteral("Malaysia");
    int gender = 1;  // 1 male, 2 female
    AssessmentOptions assessment = AssessmentOptions::forNewProfile();
    std::optional<QDate> marriage;         // dtpMarriage
    std::optional<QDate> divorce;          // dtpDivorced
    std::optional<QDate> knowledgeWorker;  // dtpKWorker
    QString lastPassportNo;                // txtPassportNoLast
    bool rulingYes = false;                // chkPRC1
    bool rulingNo = false;                 // chkPRC2
    QString branch;                        // txtBranch

    // General Info 2
    QString mobile1, mobile2;
    QString tel1, tel2;
    QString fax1, fax2;
    QString email;
    QString webAddress;  // txtBWA
    Address correspondence;
    Address residenceAddress;
    Address businessAddress;
    bool agentAddress = false;  // chkAgentAddress "Same as Tax Agent Address"
    // "1" while the box is ticked, "0" after it was cleared, empty before it first changed.
    QString agentAddressFlag;
    bool sameAddress = false;  // chkSameAddress

    // General Info 3
    QString employerName;
    QString staffNo;
    QString employerNo1, employerNo2;
    QString employerTel1, employerTel2;
    QString bank;
    QString bankAccount;
    Address bankAddress;

    // Husband / Wife
    SpouseFields spouse;
    SpouseList spouses;

    // Administrator Information
    QString adName;
    QString adIc1, adIc2, adIc3;
    QString adIcOld;
    QString adPoliceNo;
    QString adArmyNo;
    QString adPassportNo;

    // The three source lists
    SourceLists sources;

    // Billing Page
    std::optional<QDateTime> anniversary;  // DTPAnnDate, its value unchanged
    QString taxFee = QStringLiteral("0");
    QString disbursement = QStringLiteral("0");
    QString salesTax = QStringLiteral("0");
    QString total = QStringLiteral("0");

    // The values collected at the last save (an option group without a selection keeps them).
    ProfileCodes collected;

    // The profile of a new taxpayer: what the add window shows when it opens, and again after
    // each save, so that the next taxpayer starts with empty spouse and source lists.
    static TaxpayerProfile forNewTaxpayer();

    // The three parts, each trimmed, joined.
    QString joinedRefNo() const { return JoinRefNo(refNo1, refNo2, refNo3); }

    // Check-box actions that change other fields.
    // "Same as Tax Agent Address": ticked copies the default agent's address (when there is
    // one); cleared empties the correspondence address.
    void setAgentAddress(bool ticked, const std::optional<Address>& agent);
    // "Same as Correspondence Address": ticked copies the correspondence address into the
    // residence address once; cleared empties it only while it still equals the copy.
    void setSameAddress(bool ticked);
    // The two "Public Ruling Complied" boxes exclude each other.
    void setRulingYes(bool ticked);
    void setRulingNo(bool ticked);
    // The gender option also sets how many spouses the list takes.
    void setGender(int g);
    // A billing amount box changed: the total follows when the new text is a number.
    void billingChanged();
};

// Billing: the total of the three amounts (a text that is no number counts as 0), with two
// decimals and thousands separators; and an amount box's text when the box is left.
QString BillingTotal(const QString& taxFee, const QString& disbursement, const QString& salesTax);
QString NormaliseBillingAmount(const QString& text);

// The default tax agent's address (the first TAXA_PROFILE row marked default), if any.
std::optional<Address> DefaultTaxAgentAddress(db::Connection& main);

// The checks of the new-profile save, in their order (the taken-number check reads the table).
std::optional<Refusal> ValidateNewProfile(db::Connection& main, const TaxpayerProfile& p);
// The checks of the edited-profile save: the same on name, number, addresses and spouse.
std::optional<Refusal> ValidateProfile(const TaxpayerProfile& p);

// The coded values of the options, the country's code and the agent-address flag.
ProfileCodes CollectProfileCodes(db::Connection& main, const TaxpayerProfile& p, ProfileMode mode);

// The edit window's load of a taxpayer, with everything its load does by the way: the spouse
// filled from the register, the spouse list built, the option rules applied, the billing total
// worked out, the source lists filled. A profile stored "Same as Tax Agent Address" shows its
// stored correspondence address with the box ticked: opening a profile changes no stored value.
// Nothing when no taxpayer has that number.
std::optional<TaxpayerProfile> LoadProfile(db::Connection& main, const QString& refNo);
// The version of a stored profile (its rows, the further spouses and the source lists), read
// before it is loaded, for the edit save.
db::RecordVersion ProfileVersion(db::Connection& main, const QString& refNo);

// The saves. Each runs the checks, takes the first spouse of the list into the spouse fields,
// collects the codes and writes every row in one transaction: a failure leaves the tables as
// they were. Each answers stored or refused (nothing written); the model is left as the save saw
// it, for the window to show. Between the checks and the writing the new-profile save hands `ask`
// its boxes, in turn: the question whether a reference number longer than the returns' boxes is
// stored (anything but Yes, or no `ask`, refuses the save silently with the focus on the number,
// and nothing is written), then the notice that the residence rule turned the assessment to
// separate. Throws db::DbError.
store::Answer SaveNewProfile(db::Connection& main, TaxpayerProfile& p, const msgbox::Ask& ask = {});
// The edit save also replaces the taxpayer's source rows by the lists, brings the matching
// partnership-income rows in line, and carries the name, file number and identity number into
// the taxpayer's rows of every year. Given the version the window read, a profile changed or
// deleted since is not overwritten (answered stale or deleted); after the save `version` holds
// the stored profile's.
store::Answer SaveEditedProfile(db::Connection& main, TaxpayerProfile& p, db::RecordVersion* version = nullptr);
// The saves as the windows run them, with the user's rights asked where the work happens: a new
// profile needs the "Add" right, an edited one the "Edit" right on its taxpayer. A refusal
// writes nothing and says so.
store::Answer SaveNewProfile(db::Connection& main, TaxpayerProfile& p, const RightCheck& allowed,
                             const msgbox::Ask& ask = {});
store::Answer SaveEditedProfile(db::Connection& main, TaxpayerProfile& p, const RightCheck& allowed,
                                db::RecordVersion* version = nullptr);

// The caption by which a message names a column the profile writes.
QString ProfileFieldCaption(const QString& table, const QString& column);

}  // namespace taxpayer
