#pragma once
// What the reliefs, rebates and gifts dialogs of the computation worksheet do, without their
// windows. Each dialog works on a copy of the lines it shows, taken from the worksheet's record
// when it opens; its save hands them back (and its total to the worksheet, whose rules carry it
// down the computation). Closing a dialog any other way leaves the worksheet as it was. The
// child, premium and item dialogs opened from a dialog edit that dialog's copy.
//
// A window binds its boxes to the model's boxes by name, passes what the user types to set(),
// calls the leave handling when a box loses the focus and the commands on its buttons.
// Messages go through msgbox.

#include "computation/ComputationRecord.h"
#include "computation/dialog_models/allowance_dialogs.h"
#include "law/reliefs.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace computation {

class Worksheet;

// The three lists of children, in the order of the reliefs dialog's children buttons.
enum class ChildKind { Studying = 0, Below18 = 1, Disabled = 2 };
// The relief line (0 to 24) whose amount a kind of child makes up.
int childReliefLine(ChildKind kind);
// The kind's code for the reliefs offered per child (law::childReliefAmounts).
int childAmountKind(ChildKind kind);

// The three premium lists behind relief lines 16, 17 and 18.
enum class PremiumKind { Life = 0, Education = 1, Annuity = 2 };

// frmIncomeCALReliefsAdd: the relief lines, the other reliefs, the children and the
// premiums.
class ReliefsDialog : public BoxDialog {
public:
    explicit ReliefsDialog(Worksheet& ws);

    static std::string amountBox(int line);  // "txtAmount(n)"

    const ComputationRecord& record() const;
    const law::ReliefYear& year() const { return year_; }
    // What line n's caption says (for the messages as for the window).
    const QString& caption(int line) const { return year_.lines[static_cast<size_t>(line)].caption; }
    // Lines whose amount is a total of other figures (self relief, children, premiums, other
    // reliefs): the user does not type them.
    static bool isComputedLine(int line);

    // Line n's box left by the user: the check of the line against the year's limit, with its
    // message. True when the box must take the focus back.
    bool leaveAmount(int line);

    // The items of the "Other Reliefs" line: type "20", line number, item, amount.
    std::vector<QStringList> otherReliefs;

    // The children of one kind, nine cells a row: number, name, date of birth, school,
    // education in Malaysia, outside Malaysia, amount contributed, claimed at 100 %, at 50 %.
    const std::vector<QStringList>& children(ChildKind kind) const;
    // A child's eight cells (name to 50 %) as a new last row, or over row `row`; the rows are
    // numbered afresh and the kind's line recounted.
    void addChild(ChildKind kind, const QStringList& cells);
    void replaceChild(ChildKind kind, size_t row, const QStringList& cells);
    void deleteChild(ChildKind kind, size_t row);
    // The kind's counts and relief line from its rows.
    void recount(ChildKind kind);

    // The premium lines of one list (record columns: 8 for life insurance, else 5).
    const LineTable& premiums(PremiumKind kind) const;
    // The list's lines handed back by the premium list, with their total for its relief line.
    void setPremiums(PremiumKind kind, const LineTable& lines, const QString& total);
    bool carriedForward() const { return carriedForward_; }

    // cmdCarry: the reliefs of the preceding year's computation; false after "No Record Found!"
    // when there is none.
    bool carryForward();
    // cmdSave: the lines into the worksheet's record and the total into its total relief.
    // False when the save did not go on (the year's question answered No, or an amount that is
    // no number); the box to give the focus to is then in focusBox.
    bool save();
    std::string focusBox;

    // What one child claimed at the full rate stands for in the counts of a kind in the year (half
    // of it at the half rate).
    double perChild(ChildKind kind) const;
    // Whether the year has line n; the message that refuses an amount for a line it has not.
    bool inYear(int line) const;
    QString notInYear(int line) const;
    // Why the law of the year gives the taxpayer no relief on line n, a relief for a husband or
    // wife (law::reliefRefusal; empty where it gives it), and the message that refuses an amount
    // typed for it.
    QString refusal(int line) const;
    QString notGiven(int line) const;
    // Whether line n takes an amount: the year has it and the law gives it to the taxpayer.
    bool takesAmount(int line) const { return inYear(line) && refusal(line).isEmpty(); }

private:
    void amountChanged(int line);
    void recalcTotal();
    double amountOf(int line) const;

    // The limits of line n of the year for the amount `a` typed: a refused amount's box is given
    // the portion that counts, with a message that says why; true when it was.
    bool giveWithinLimits(int n, double a);
    void giveSingleLimit(int line, double limit);
    void giveJointLimit(int n, int a, int b, double limit);
    // The children counts and the children of last year, at this year's amounts.
    void carryChildCounts(const ComputationRecord& last);
    void carryChildren(const ComputationRecord& last);
    // The first line whose amount the save refuses, after its message (focusBox names it).
    bool refusesAnAmount();
    // The lines into the worksheet's record.
    void storeReliefs();

    Worksheet& ws_;
    law::ReliefYear year_;
    std::array<std::vector<QStringList>, 3> children_;
    std::array<LineTable, 3> premiums_;
    bool carriedForward_ = false;
};

// frmIncomeCALReliefsOtherAdd: one child as the user enters it.
struct ChildEntry {
    QString name;
    std::optional<QDate> dateOfBirth;
    QString school;
    QString inMalaysia;
    QString outsideMalaysia;
    QString contributed = QStringLiteral("0");
    QString choice;  // the relief chosen from those offered, whole ringgit with separators
    bool fullRate = true;
};
// The relief claimed: the choice at the full rate or half of it, in whole ringgit.
QString ChildReliefClaim(const QString& choice, bool fullRate);
// The child's eight cells, or none after the message (told) of what is missing (name, date of
// birth, an amount contributed that is no number).
std::optional<QStringList> ChildCells(const ChildEntry& entry, Told& told);
// A listed child (nine cells) as the entry that shows it.
ChildEntry ChildEntryOf(const QStringList& row);

// frmIncomeCALReliefsHK14Add with its line dialog: the premium lines of one list of the
// reliefs dialog.
class PremiumList {
public:
    PremiumList(ReliefsDialog& dialog, PremiumKind kind);

    static QString title(PremiumKind kind);
    // The line dialog's captions of name, policy number, type, restriction portion and annual
    // premium.
    static std::array<QString, 5> lineCaptions(PremiumKind kind);
    PremiumKind kind() const { return kind_; }
    const ComputationRecord& record() const { return dialog_.record(); }
    bool hasEmployer() const { return kind_ == PremiumKind::Life; }

    // The lines: name, policy number, type, restriction portion, annual premium and for life
    // insurance "E", employer number, Form EA flag.
    const std::vector<QStringList>& rows() const { return rows_; }
    QString total() const;
    // The limit of the list's total.
    double limit() const { return limit_; }

    struct Line {
        QString name;
        QString policyNo;
        QString type;
        QString restriction = QStringLiteral("0");
        QString annual = QStringLiteral("0");
        QString employerNo;
        bool showOnEA = false;
    };
    Line lineOf(size_t row) const;
    // What the limit leaves for line `row` (a new line: none) beside the list's other lines.
    double room(std::optional<size_t> row) const;
    // The line dialog's save: a new last line, or over line `row`. False, after its message,
    // when the name is missing, the restriction portion is no number, or the list's total
    // would pass the limit; then the portion that counts goes to `counts` and the message says
    // so.
    bool saveLine(std::optional<size_t> row, const Line& line, QString* counts = nullptr);
    void deleteRow(size_t row);
    // Closing: the lines and their total go back to the reliefs dialog.
    void close();

private:
    ReliefsDialog& dialog_;
    PremiumKind kind_;
    std::vector<QStringList> rows_;
    double limit_ = 0;
};
// The line dialog's amount boxes left: the annual premium, when it is the box left, is written
// in whole ringgit and becomes the restriction portion too, up to `room` (what the limit leaves
// the line; negative: no limit), the portion that counts; the restriction portion is written in
// whole ringgit. False after "Numeric Data expected !" (told) when the restriction portion is no
// number (it becomes "0").
bool PremiumLineLeave(Told& told, QString& restriction, QString& annual, bool leavingAnnual, double room = -1);

// frmIncomeCALRebateAdd: the five rebate lines and the items of lines 3 to 5.
class RebatesDialog : public BoxDialog {
public:
    explicit RebatesDialog(Worksheet& ws);

    static const char* const kBoxes[5];  // the amount boxes of lines 1 to 5
    const ComputationRecord& record() const;

    // The items of lines 3 (type "3"), 4 ("4") and 5 ("5"): type, line number, item, amount.
    std::vector<QStringList> items;

    bool nonResident() const { return nonResident_; }
    // Whether the year and the taxpayer let a line take items.
    bool zakatOpen() const { return !nonResident_; }
    bool computerOpen() const { return computerOpen_; }
    bool levyOpen() const { return levyOpen_; }
    QString selfRebateLabel() const;
    QString spouseRebateLabel() const;
    QString computerLimitLabel() const;

    // A typed box left: true when it must take the focus back. The rebate for a husband or wife
    // takes only the figure the computation works out for it (the law gives it with the relief
    // for a husband or wife, s.6A(2)(b)): another figure typed is refused, saying so, since the
    // next computation would put its own back.
    bool leaveTyped(std::string_view box);
    // False, after the limit's message, when the personal computer's items pass the limit (the
    // window then opens those items), or after the refusal of a rebate for a husband or wife
    // typed over the computation's.
    bool save();

private:
    void recalcTotal();
    // The refusal of a rebate for a husband or wife other than the computation's: true, after its
    // message and with the computation's figure back in the box, when it was refused.
    bool refusesSpouseRebate();
    Worksheet& ws_;
    bool nonResident_ = false;
    bool computerOpen_ = true;
    bool levyOpen_ = true;
};

// frmIncomeCALGiftAndDonationAdd: the nine gift lines with their notes.
class GiftsDialog : public BoxDialog {
public:
    explicit GiftsDialog(Worksheet& ws);

    static std::string amountBox(int index);  // "txtAmount(i)" of line i + 1
    const ComputationRecord& record() const;

    QString caption(int line) const;  // line 1 to 9
    bool lineApplies(int line) const;
    // The notes of lines 1 to 9 (index 0 unused).
    std::array<QString, 10> notes;

    // A box left by the user: true when it must take the focus back.
    bool leaveAmount(int index);
    void save();

private:
    void amountChanged(int index);
    void recalcTotal();
    Worksheet& ws_;
    bool loading_ = true;
};

}  // namespace computation
