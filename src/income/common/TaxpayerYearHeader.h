#pragma once
// The header of a new income record that belongs to one taxpayer and one year of assessment:
// the year and reference-number combos with their completion, drop-down lists and lookup
// toolbars ("New", "Search"), the prefix, name, file number and identity number of the chosen
// taxpayer, the test that the pair has no record yet, and the question before a change of
// either throws away what was entered. The window that owns it says what a record is through
// the hooks; the controls are children of that window, under their usual names.

#include "income/common/header_controls.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;

namespace income_ui {

// The year box's lookup buttons: a year no stored year begins with is emptied first; "New" opens
// the year-of-assessment entry over `window`, "Search" the year lookup for `caller`.
void YearLookupButton(QComboBox* cboYA, QWidget* window, const QString& caller, const QString& key);
// What the year's buttons open, the box as it stands.
void OpenYearLookup(QComboBox* cboYA, QWidget* window, const QString& caller, const QString& key);
// The reference number's lookup buttons: a number no stored one begins with is emptied first;
// "New" opens a new profile over `window`, "Search" the taxpayer lookup of year `ya` for `caller`.
void RefNoLookupButton(QComboBox* cboRefNo, const QString& ya, QWidget* window, const QString& caller,
                       const QString& key);
// What the reference number's buttons open, the box as it stands.
void OpenRefNoLookup(QComboBox* cboRefNo, const QString& ya, QWidget* window, const QString& caller,
                     const QString& key);
// The business source's lookup buttons: "New" opens the business-source entry over `window`,
// "Search" the lookup of the taxpayer's sources of the year (of `company` only, unless empty).
void SourceLookupButton(QComboBox* cboSourceNo, QWidget* window, const QString& caller, const QString& key,
                        const QString& ya, const QString& refNo, const QString& company);

// The taxpayer and year a record belongs to, as its window shows them.
struct TaxpayerAndYear {
    QString ya, prefix, refNo, fileNo, name, ic;
};

// Into a record and out of one: its year, prefix, reference number and file number, and its
// name and identity number where it keeps them.
template <class Record>
void SetTaxpayerAndYear(Record& r, const TaxpayerAndYear& t)
{
    r.ya = t.ya;
    r.prefix = t.prefix;
    r.refNo = t.refNo;
    r.fileNo = t.fileNo;
    if constexpr (requires { r.name; })
        r.name = t.name;
    if constexpr (requires { r.ic; })
        r.ic = t.ic;
}

template <class Record>
TaxpayerAndYear TaxpayerAndYearOf(const Record& r)
{
    TaxpayerAndYear t{r.ya, r.prefix, r.refNo, r.fileNo, {}, {}};
    if constexpr (requires { r.name; })
        t.name = r.name;
    if constexpr (requires { r.ic; })
        t.ic = r.ic;
    return t;
}

// Shown in an edit window's read-only boxes; a box the window lacks is null.
void ShowTaxpayerAndYear(const TaxpayerAndYear& t, QLineEdit* txtYA, QLabel* lblPrefix, QLineEdit* txtRefNo,
                         QLineEdit* txtFileNo, QLineEdit* txtName = nullptr, QLineEdit* txtIC = nullptr);

class TaxpayerYearHeader;

// The taxpayer and year boxes of a record's window: in add mode the header that chooses them; in
// edit mode the stored taxpayer and year, read-only (a kind that shows no name or identity
// number leaves those boxes out). A window derives from this beside its window class, so that
// the boxes keep their names on the window.
struct TaxpayerYearBoxes {
    // Add mode
    TaxpayerYearHeader* header = nullptr;
    // Edit mode
    QLineEdit* txtRefNo = nullptr;
    QLineEdit* txtYA = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtIc = nullptr;
};

class TaxpayerYearHeader : public QObject {
public:
    // `finderCaller` is the caller name the taxpayer and year lookups are given.
    TaxpayerYearHeader(QWidget* window, const QString& finderCaller);

    DropDownCombo* cboYA = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtIc = nullptr;

    // The controls laid out: the year on the first row, the reference number with its prefix
    // and the file number on the second, the name and the identity number on the third.
    QGridLayout* layout();

    // Whether the pair has a record already (the uniqueness test).
    std::function<bool(const QString& ya, const QString& refNo)> recordExists;
    // Whether nothing was entered yet, and the emptying of every entry.
    std::function<bool()> isEntryEmpty;
    std::function<void()> resetEntries;
    // The Save button follows the "Add" right for the pair as typed.
    std::function<void(const QString& ya, const QString& refNo)> applyAddRight;
    QString refNoTaken = QStringLiteral("Record already exists for the selected Reference No.");
    QString yearTaken = QStringLiteral("Record already exists for the selected Y/A .");
    // What leaving the reference box says when no taxpayer's number begins with its text.
    // What a reference number that begins no taxpayer's is refused with first; what was looked
    // for and where taxpayers are entered follow it.
    QString refNoNotFound = QStringLiteral("Record not found !");
    // The identity number shown with its parts joined by "-" (empty when all are blank).
    bool icWithDashes = false;

    // The taxpayer and year as chosen, with the chosen taxpayer's details.
    TaxpayerAndYear chosen() const;
    // The window's Save button `cmdSave` follows the "Add" right of module `moduleNo` for the
    // pair as typed; both are the window's members, read at each change.
    void SaveFollowsAddRight(QPushButton* const& cmdSave, const QString& moduleNo);

    // The working taxpayer and year at opening: filled in without the uniqueness test.
    void preset(const QString& refNo, const QString& ya);
    // Empties both boxes and the taxpayer's details, and forgets the chosen pair.
    void clear();

    // The last accepted reference number and year (trimmed).
    const QString& refNo() const { return rememberedRef_; }
    const QString& ya() const { return rememberedYear_; }

    // At a step that needs the pair (a line added, a save): however it was reached (preset,
    // typed, chosen back and forth), it may have a record by now. True when it has none; when it
    // has one, says so (refNoTaken) and empties the reference number to be chosen again. False
    // too when the test could not be made (the failure reported).
    bool PairStillFree();

    // With no reference number or no year chosen: says so, moves the focus there and returns
    // false.
    bool RequireTaxpayerAndYear();
    // At a save or a line added: with no year, or else no reference number (blank counts as
    // none), says `yearExpected` or `refNoExpected` (with `icon`, under "Caution"), moves the
    // focus there and returns false.
    bool ExpectYearAndRefNo(const QString& yearExpected, const QString& refNoExpected, int icon);

    void cboRefNo_Change();
    void cboRefNo_Click();
    void cboRefNo_LostFocus();
    void cboYA_Change();
    void cboYA_Click();
    void cboYA_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);

private:
    // The uniqueness test for the pair as typed: true when it has no record; false when it has
    // one (said so, `chosen` emptied and focused); none when the test could not be made.
    std::optional<bool> pairIsFree(QComboBox* chosen, const QString& taken);
    // The question before entries are thrown away, asked only when something was entered.
    enum class Reset { NothingEntered, Done, Refused };
    Reset askReset();
    void fillTaxpayerDetails();
    void applyRight();
    // The reference number (`refNo`) or the year chosen: the entry reset on a change when the
    // user agrees, the pair checked free, the choice remembered.
    void keyChosen(bool refNo);
    // Its box left: a typed beginning completed to the first on record, then chosen.
    void keyLeft(bool refNo);

    QPointer<QWidget> window_;
    QString finderCaller_;
    QString rememberedRef_;
    QString rememberedYear_;
    bool refAccepted_ = false;
    bool yearAccepted_ = false;
};

// The header rows of an income record's window: the year; the reference number (with its
// prefix) and the file number; the name and the identity number. The edit windows lay out their
// read-only boxes the same way.
QGridLayout* RecordHeaderLayout(QWidget* year, QWidget* refNo, QWidget* fileNo, QWidget* name, QWidget* ic);
// Widgets side by side in one cell of that layout (labels at their own width).
QWidget* RecordHeaderRow(QWidget* parent, std::initializer_list<QWidget*> widgets);
// An edit window's header: read-only boxes of `window` for the stored year, prefix and reference
// number, file number, name and identity number (made here, under their usual names), laid out
// as above.
// `boldPrefix` and `icName` say how the prefix shows and what the identity box is called.
QGridLayout* StoredRecordHeader(QWidget* window, QLineEdit*& txtYA, QLabel*& lblPrefix, QLineEdit*& txtRefNo,
                                QLineEdit*& txtFileNo, QLineEdit*& txtName, QLineEdit*& txtIC, bool boldPrefix = true,
                                const QString& icName = QStringLiteral("txtIC"));
// The header rows of a record's window in either mode: in add mode a header (made here in
// `header`, `finderCaller` naming the window to its look-ups) whose prefix, name, file number and
// identity boxes become the window's; in edit mode the read-only boxes above.
QGridLayout* EntryHeaderRows(QWidget* window, bool edit, const QString& finderCaller, TaxpayerYearHeader*& header,
                             QLineEdit*& txtYA, QLabel*& lblPrefix, QLineEdit*& txtRefNo, QLineEdit*& txtFileNo,
                             QLineEdit*& txtName, QLineEdit*& txtIC, bool boldPrefix = true,
                             const QString& icName = QStringLiteral("txtIC"));

// The reference-number and year cells of a window whose record shows no name or identity
// number. In add mode (`header` given) they are the header's, its name and identity boxes hidden
// and its refusal of a pair that has a record worded for such a record; in edit mode they are
// read-only boxes of `window`, made here. The prefix and file number are the window's either way.
struct RefNoAndYearCells {
    QWidget* refNo = nullptr;
    QWidget* year = nullptr;
};
// The read-only prefix, reference number, file number and year of a stored record, made in
// `window` under their usual names.
void StoredRefNoAndYearBoxes(QWidget* window, QLabel*& lblPrefix, QLineEdit*& txtRefNo, QLineEdit*& txtFileNo,
                             QLineEdit*& txtYA);
RefNoAndYearCells RefNoAndYearOnly(QWidget* window, TaxpayerYearHeader* header, QLabel*& lblPrefix,
                                   QLineEdit*& txtRefNo, QLineEdit*& txtFileNo, QLineEdit*& txtYA);

}  // namespace income_ui
