#pragma once
// The husband or wives of a taxpayer as the profile window keeps them: one set of entry fields
// holding one spouse at a time, and the list of spouses (up to four wives or one husband) whose
// first entry the save stores in the taxpayer's own row and every further entry as a row of
// TAXP_PROFILE_HW_OTHERS.

#include "platform/db/db.h"
#include "taxpayer/common.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace taxpayer {

enum class ProfileMode { Add, Edit };

// The spouse entry fields of the page "Husband / Wife".
struct SpouseFields {
    QString order = QStringLiteral("1");  // txtHWOrder
    QString key = QStringLiteral("1");    // txtHWKey (hidden)
    QString name;                         // txtHWName
    QString prefix;                       // cboHWPrefix
    QString refNo;                        // txtHWRefNo
    QString ic1, ic2, ic3;                // txtHWIC_No1..3
    QString icOld;                        // txtHWIC_Old
    QString policeNo;                     // txtHWPolice_No
    QString armyNo;                       // txtHWArmy_No
    QString passportNo;                   // txtHWPassport_No
    QString lastPassportNo;               // txtHWPassport_No_Last
    std::optional<QDate> passportDue;     // dtppassport2
    std::optional<QDate> dateOfBirth;     // dtpHW_DOB
    bool nonResident = false;             // chkNonResident
    bool withBusinessIncome = false;      // chkTypeofIncome

    bool operator==(const SpouseFields&) const = default;
};

// One entry of the spouse list `lstHWInfo`: the cells as the list shows them.
struct SpouseEntry {
    QString order;           // "No."
    QString name;            // "Name"
    QString refNo;           // "Ref No.": the prefix followed directly by the number
    QString ic;              // "IC No.": the three parts joined by "-"
    QString icOld;           // "IC No.(Old)"
    QString policeNo;        // "Police No."
    QString armyNo;          // "Army No."
    QString passportNo;      // "Passport No."
    QString lastPassportNo;  // "Last Passport No."
    QString passportDue;     // "Passport Due Date": ListDateText, empty for no date
    QString dateOfBirth;     // "Date of Birth": likewise
    QString nonResident;     // "Non - Residents": "Yes"/"No"
    QString businessIncome;  // "With Business Income": "Yes"/"No"
    QString key;             // the hidden key, never stored

    static SpouseEntry fromFields(const SpouseFields& f);
    QStringList cells() const;  // row text, then sub-items 1 to 13
    static SpouseEntry fromCells(const QStringList& cells);
    bool operator==(const SpouseEntry&) const = default;
};


class SpouseList {
public:
    // Kept sorted ascending by the "No." text; entries with equal numbers keep their order.
    std::vector<SpouseEntry> entries;
    // The order number the entry in the fields had when it was put there (LoadedSpouseOrder).
    QString loadedOrder = QStringLiteral("1");
    // The most entries the list takes: 4 for a male taxpayer, 1 for a female one.
    int limit = 4;

    int size() const { return static_cast<int>(entries.size()); }
    bool isEmpty() const { return entries.empty(); }

    // The gender option: a man may list four wives, a woman one husband. Entries stay.
    void setGender(int genderOption) { limit = genderOption == 1 ? 4 : 1; }

    // "Insert / Update": puts the fields into the list, as a new entry or over the entry whose
    // key they hold, then prepares the fields for the next entry. A refusal leaves list, fields
    // and members as they were; a refusal with an empty message is a silent stop (order 0).
    // `taxpayerNonResident` and `combinedAssessment` are the taxpayer's own box and whether
    // "1 = Combined" is selected.
    std::optional<Refusal> insertOrUpdate(SpouseFields& fields, bool taxpayerNonResident, bool combinedAssessment,
                                          ProfileMode mode);
    // "&Edit": the entry selected (1-based position, 0: none) into the fields, found by its order
    // number. An empty list refuses; no selection does nothing. With `registry` the spouse's
    // register look-up runs when the number changes, as typing the number would.
    std::optional<Refusal> edit(int selectedPosition, SpouseFields& fields, db::Connection* registry);
    // Whether "&Delete" may ask its question ("No record is listed !" for an empty list).
    std::optional<Refusal> checkDelete() const;
    // "&Delete" answered Yes: removes the selected entry (found by its order number), numbers the
    // rest 1 to n and prepares the fields for a new entry.
    void remove(int selectedPosition, SpouseFields& fields);

    // Fields prepared for a new entry: the next order number and key, everything else empty.
    void resetEntry(SpouseFields& fields);
    // The entry at a 1-based position into the fields (LoadSpouseRowIntoFields).
    void loadRow(int position, SpouseFields& fields, db::Connection* registry);
    // Adds the fields as an entry when the name is not empty (AddSpouseEntryFromFields).
    void addFromFields(const SpouseFields& fields);
    void renumber();

    int positionOfKey(double key) const;      // 1-based, 0 when none
    int positionOfOrder(double order) const;  // the first entry with that number, 0 when none

private:
    void sort();
    bool isOther(const SpouseEntry& e, const SpouseFields& f) const;
    std::optional<Refusal> numberOfAnother(const SpouseFields& f) const;
};

// The spouse's own register entry: when the fields' number belongs to a registered taxpayer,
// that taxpayer's prefix, name, identity numbers, passport due date and non-resident mark, and
// from its extension row its date of birth (cleared when it has none). Nothing for empty text.
void FillSpouseFromRegister(db::Connection& main, SpouseFields& fields);
// While a new taxpayer's number is typed: the fields are emptied, and a registered taxpayer who
// names that number as its first spouse is filled in as the spouse.
void FindSpouseTaxpayer(db::Connection& main, const QString& refNo1, const QString& refNo2, const QString& refNo3,
                        SpouseFields& fields);
// The stored further spouses of a taxpayer, keys 2, 3, ... in reading order.
std::vector<SpouseEntry> LoadOtherSpouses(db::Connection& main, const QString& refNo);

}  // namespace taxpayer
