#pragma once
// The computation worksheet as a model: every figure of one loaded computation, held as the
// text its box shows and named by its element of `Fig` (figure_names.h), which also keeps the
// box's name for the windows and dialogs ("txtAggregateIncome(1)" for element 1 of a box array);
// the lists behind the figures; the working record; and the state the loading settles.
//
// Writing a figure with a new text runs the figure's recompute rules at once, in their order,
// before the writer goes on (depth first); writing the text it already holds runs nothing.
// That is what ends the cascades in which a step writes a figure whose rule runs the same step
// again. The rules are registered once, in a catalogue shared by every worksheet.
//
// A worksheet is built for one load of one computation and dropped afterwards; nothing carries
// over from one computation to the next.

#include "computation/ComputationRecord.h"
#include "computation/engine/FigureAccess.h"
#include "computation/engine/figure_catalog.h"
#include "computation/engine/figure_names.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db {
class Connection;
}

namespace computation {

struct ComputationContext;
struct StatutoryState;
namespace loading {
struct LoadReads;
}
class Worksheet;

// Box name of a control whose state a step sets ("cmdView(13)", "txtSec132").
using ControlName = std::string_view;

// How the taxpayer is assessed, settled from the profile at every load.
struct AssessmentBasisState {
    bool IsCombinedAssessment = false;
    QString AssessedPerson;  // "Self", "Husband / Wife", or empty without a profile
    QString TaxpayerGender;  // "Male", "Female" or empty
    QString MaritalStatus;   // TP_STATUS as stored
    QString AssessmentType;  // TP_TYPE_ASSESSMENT as stored
    QString SpouseRefNo;     // TP_HW_REF_NO1 of the profile
    // Reference numbers of the further husbands or wives (TAXP_PROFILE_HW_OTHERS), bound as
    // parameters wherever they select rows.
    QStringList OtherSpouseRefList;
};

inline constexpr const char* kSelf = "Self";
inline constexpr const char* kHusbandWife = "Husband / Wife";

// Items of the worksheet's own lists.
struct NoteItem {  // lvNote: a key ("3", "4", "5") and its value
    QString key;
    QString value;
};
struct OtherDeductionItem {  // lvOther: one itemised other deduction (TAX_OTHER)
    QString code;            // item-type code, "1" for other deductions
    QString lineNo;
    QString note;
    QString amount;
};
struct Sec132Line {  // lstviewTax: one section 132 relief line (TAX_RELIEF_SEC "S132")
    QString lineNo;
    QString code;
    QString gross;
    QString statutoryIncome;
    QString taxDeducted;
};
struct Sec133Line {  // LstViewtax2: one section 133 relief line (TAX_RELIEF_SEC "S133")
    QString lineNo;
    QString code;
    QString gross;
    QString taxDeducted;
};
// The itemised notional allowance of a business source, as the capital-allowance dialog left it:
// stored (NOTIONAL_ALLOWANCE) with the computation, under the source's adjusted-income key.
struct NotionalAllowanceItems {
    qint64 adjustedKey = 0;
    QString source;
    std::vector<QStringList> items;  // line number, item, amount
};
struct WithdrawalItem {  // lvWithdrawal: one withdrawal or adjustment item of a business source
    QString id;
    QString item;
    QString amount;
    QString note;
    QString mode;      // "WITH", "RAW" or "RAA"
    QString sourceNo;  // business source identifier ("1-1")
};

// One band of the scale of tax charged (a row of TAX_SCHE_TAXCHARGE).
struct TaxScaleBand {
    double incomeFirst = 0;  // TC_CHARGEABLE_INCOME_FIRST
    double incomeNext = 0;   // TC_CHARGEABLE_INCOME_NEXT
    double taxFirst = 0;     // TC_TAX_FIRST
    double rateFirst = 0;    // TC_RATE_FIRST
    double rateNext = 0;     // TC_RATE_NEXT
    bool last = false;       // TC_ROWSTATUS "L": the top band, open-ended

    bool holds(double x) const { return x >= incomeFirst && (last || x <= incomeNext); }
};

// The bands of each year's scale that a run of many computations has read and found up to date
// (ComputationContext::taxScalesOfRun). Only a run that holds one transaction throughout keeps
// them: nobody else can change the table meanwhile. A year whose rows a computation rewrote is
// not kept then: the next computation of the year reads them again.
struct TaxScalesOfRun {
    std::map<QString, std::vector<TaxScaleBand>> bands;  // by year
};

class Worksheet final : public FigureAccess {
public:
    explicit Worksheet(ComputationContext& context);
    ~Worksheet() override;
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    ComputationContext& context() const { return context_; }
    // The main connection.
    db::Connection& db() const;

    // --- figures -------------------------------------------------------------------------
    const QString& text(Fig figure) const { return slot(figure).text; }
    // Writes a figure; a new text runs its rules at once. Throws ComputationError when a rule
    // fails (the figures written so far keep their new texts).
    void set(Fig figure, const QString& text);
    // Writes a figure as set() does, all or nothing: when a rule fails, every figure and the
    // working record go back to what they held before (the observers are told of each figure
    // put back) and the failure is passed on.
    void setAllOrNothing(Fig figure, const QString& text);
    // Writes a figure as set() does, but leaves out one of its rules: the rule that is writing
    // it and goes on from the new text itself (a run of it from the write would work out the
    // same figures, and the rule then writes each of them again unchanged).
    void setLeaving(Fig figure, const QString& text, Rule leaving);
    // Whether a change of the figure now would leave its rules to the end of a deferring run or
    // of setTogether, instead of running them at once.
    bool holdsRules(Fig figure) const
    {
        return deferring_ && (holdingAll_ || catalog_.at(figure).deferredInLoad);
    }
    // How many writes have changed a figure's text (or put one back) so far: a step that finds
    // the count where it was when it last ran reads the same figures.
    std::uint64_t figureChanges() const { return changes_; }
    // Runs a load stage that writes many figures: the rules of the figures the catalogue marks
    // as deferred in a load run once, at the end of the stage (in the catalogue's order), instead
    // of at every change. When the stage fails, they are not run.
    void runDeferring(Rule stage);
    // Writes several figures that nothing reads before the last of them is written (the stored
    // figures of one part of a load): the rules of every figure that changed run once, at the
    // end, each rule once in the catalogue's order of the figures, instead of at every change
    // (where each run would work out everything below them again). When a write fails, they are
    // not run. Inside a deferring run the writes are made as set() makes them.
    void setTogether(const std::function<void()>& writes);
    // Runs a change of the worksheet made by a dialog, all or nothing: when it fails, the
    // figures, the working record, the worksheet's lists and the sources' lists go back to what
    // they held before (the observers are told) and the failure is passed on.
    void transact(const std::function<void()>& change);
    // The figure read as a number where the step has no guard: an empty text or one that is no
    // number is a failure (ComputationError), as in the steps that read without a guard.
    double value(Fig figure) const;
    // The figure read leniently: empty or no number counts as 0.
    double number(Fig figure) const;
    bool isNumber(Fig figure) const;
    // Blank guard: a figure whose trimmed text is empty is first set to "0".
    void blankGuard(Fig figure);
    // Numeric guard: a figure that does not hold a number (an empty text does not) is first
    // set to the replacement.
    void numericGuard(Fig figure, const char* replacement = "0");

    // A text of the working record (a relief, rebate or rate line) read as value() reads a
    // figure: the amount, or none for an empty text or one that is no number.
    std::optional<double> amountOfText(const QString& text) const;

    // FigureAccess: by box name, for dialogs and views; an unknown name is a programming error
    // (std::logic_error).
    bool hasFigure(const QString& name) const override;
    QString figure(const QString& name) const override;
    void setFigure(const QString& name, const QString& text) override;

    // --- state of controls that steps set (a view shows it) -------------------------------
    // What the steps set of a control's state; what no step set stays unset, and a view keeps
    // its own design there. The first setting of a state always tells the observers, even
    // when it gives the value the getters below answer for an unset state.
    struct ControlState {
        std::optional<bool> enabled;
        std::optional<bool> visible;
        std::optional<bool> locked;
    };
    ControlState controlState(ControlName control) const;
    bool isEnabled(ControlName control) const;
    void setEnabled(ControlName control, bool enabled);
    bool isVisible(ControlName control) const;
    void setVisible(ControlName control, bool visible);
    bool isLocked(ControlName control) const;
    void setLocked(ControlName control, bool locked);

    // --- change notification ----------------------------------------------------------------
    // Called with the name of a figure after its text changed (before its rules run), and with
    // the name of a list or control whose contents or state a step changed.
    using Observer = std::function<void(std::string_view name)>;
    int addObserver(Observer observer);
    void removeObserver(int id);
    // Tells the observers that a list or a control changed.
    void changed(std::string_view name);

    // --- the computation being worked on --------------------------------------------------
    // TC_KEY of the computation, as text.
    QString gComputationKey;
    // True while a recomputation drives the worksheet without showing it.
    bool gSilentRecalc = false;

    ComputationRecord gCurComputation;
    // The same taxpayer's computation of the preceding year, offered by the relief dialogs.
    ComputationRecord gLastYearComputation;
    int gRebateSelf = 350;
    int gRebateSpouse = 350;
    // The employment income gathered by the loading, before a non-resident's exemption.
    double gEmploymentIncomeGross = 0;

    bool IsNonResident = false;
    // What the worksheet says of the relief lines given less (or, given in full or not at all,
    // other) than the database stored for them (GiveReliefLimits).
    QStringList ReliefsGiven;
    // The last run of the chargeable income to its end (CalcChargeableIncome): how many have
    // ended, the count of figure changes when it ended, and whether it left the relief lines as
    // it found them (so that a run from the same figures gives them again unchanged).
    struct ChargeableRun {
        std::uint64_t runs = 0;
        std::uint64_t atChange = 0;
        bool linesSettled = false;
    } lastChargeableRun;
    AssessmentBasisState AssessmentBasis;
    double OwnInstalments = 0;
    // The section 110 set-off (others) that the other-source records and the partnerships' shares
    // give, as the loading gathered it.
    double Sec110OthersTotal = 0;
    // The stored set-off is the one the user typed over the records' (TC_SEC110_OTHERS_BY_HAND):
    // the loading keeps it instead of gathering the records'.
    bool Sec110OthersByHand = false;
    // Figures the user may type over what the loading gathers: the section 110 set-off of the
    // tax deducted from dividends (TC_SEC110_DIVIDEND), the income and the instalments the
    // husband's or wife's records transfer in (TC_INCOME_TRANSFER_FROM_HW,
    // TC_INSTALLMENT_PAYMENT_HW). `gathered` is what the records give; with `byHand` (the
    // stored figure differs from what they gave when it was saved, the _BY_HAND columns) the
    // loading keeps the stored figure instead.
    struct GatheredFigure {
        double gathered = 0;
        bool byHand = false;
    };
    GatheredFigure Sec110Dividend;
    GatheredFigure IncomeTransferFrom;
    GatheredFigure InstallmentsFrom;
    qint64 OtherSourceKey = 0;
    // The taxpayer's share of his partnerships' dividends, other income, tax deducted and gifts
    // (what their partners' statements give him, carried into his partnership-income records by
    // the link), summed over the records of the year. The gathering of the other-source income
    // adds them to the figures of their kinds; the gift lines take the gifts.
    struct PartnershipShares {
        double dividend = 0;
        double dividendTax = 0;  // tax deducted from the dividends: a section 110 set-off
        double interest = 0;
        double rentRoyalty = 0;
        double otherIncome = 0;
        double sec110Tax = 0;            // tax deducted under section 110 (others)
        double addition43 = 0;           // additions pursuant to paragraph 43(1)(c)
        double prospecting = 0;          // qualifying prospecting expenditure (Schedule 4)
        double agriculture = 0;          // qualifying farm expenditure (Schedule 4A)
        std::array<double, 10> gifts{};  // by gift kind, 1 to 6
    };
    PartnershipShares PartnershipOtherIncome;
    // Spouses whose dividends are transferred to the taxpayer, as the profile holds them.
    QStringList DividendSpouseRefs;

    std::vector<NoteItem> lvNote;
    std::vector<OtherDeductionItem> lvOther;
    std::vector<Sec132Line> lstviewTax;
    std::vector<Sec133Line> LstViewtax2;
    std::vector<WithdrawalItem> lvWithdrawal;
    // Notional-allowance items changed since the computation was loaded, one entry per source.
    std::vector<NotionalAllowanceItems> notionalAllowances;

    // The lists and state of the business and partnership sources.
    std::unique_ptr<StatutoryState> statutory;

    // The scale of tax charged of the computation's year, read once per load.
    std::vector<TaxScaleBand> scaleBands;
    QString scaleBandsYear;
    bool scaleBandsRead = false;

    // What the stages of the load under way have read (load_reads.h); none outside a load.
    // Held by a shared pointer, whose deleter is bound where the reads are made, so that the
    // worksheet's own code needs no view of what they hold.
    std::shared_ptr<loading::LoadReads> loadReads;

private:
    // A figure's text, and what it reads as: worked out at the first read as a number after the
    // text was written, and kept until the next write, so that the steps that read a figure
    // many times parse its text once.
    struct Slot {
        QString text;
        enum class Reading : unsigned char { Unread, Blank, Amount, NotAnAmount };
        mutable Reading reading = Reading::Unread;
        mutable double amount = 0;

        explicit Slot(QString t) : text(std::move(t)) {}
        void read() const;
    };

    // The figure of a box name; throws std::logic_error for an unknown name.
    Fig named(const QString& name) const;
    const Slot& slot(Fig figure) const { return values_[static_cast<size_t>(figureIndex(figure))]; }
    const ControlState* control(ControlName name) const;
    // One state of a control (`fallback` when never set), and its change, told to the observers.
    bool controlFlag(ControlName name, std::optional<bool> ControlState::*flag, bool fallback) const;
    void setControlFlag(ControlName name, std::optional<bool> ControlState::*flag, bool value);

    ComputationContext& context_;
    const FigureCatalog& catalog_;
    std::vector<Slot> values_;
    std::uint64_t changes_ = 0;
    // While a deferring run lasts: the figures whose rules wait for its end.
    bool deferring_ = false;
    // While setTogether lasts: every figure's rules wait, not only those marked deferred.
    bool holdingAll_ = false;
    std::vector<bool> pending_;
    // The figures marked in pending_, in the order they were first changed.
    std::vector<int> pendingFigures_;
    // Begins holding the figures' rules, and ends it: the figures held, in the catalogue's order.
    void holdPending();
    std::vector<int> takePending();
    // The texts read by amountOfText, each kept with what it reads as.
    struct TextReading {
        QString text;
        std::optional<double> amount;
        bool read = false;
    };
    mutable std::array<TextReading, 64> textReadings_;
    std::unordered_map<std::string, ControlState> controls_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
};

}  // namespace computation
