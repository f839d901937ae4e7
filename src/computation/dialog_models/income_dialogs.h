#pragma once
// What the worksheet's detail dialogs of the business and partnership sources do, without their
// windows: the statutory income of a business source with its Schedule 7A and export-allowance
// computations, the partnership income view with its per-source dialog, the current-year
// adjusted losses, the unabsorbed capital allowances of a business or a partnership source, and
// the section 132 and 133 relief lines.
//
// Each works on copies of the worksheet rows it shows and writes them back, all at once, when
// the user confirms; closing it otherwise leaves the worksheet as it was (the views that have
// no cancel write back when they close, as their users expect). A window binds its boxes to the
// model's boxes by name, calls the leave handling when a box loses the focus and the commands
// on its buttons. Messages go through msgbox.

#include "computation/dialog_models/allowance_dialogs.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/statutory_state.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace computation {

// The Schedule 7A and export-allowance figures of one business source, as its statutory income
// dialog holds them for its two computation dialogs.
struct Sch7AFigures {
    QString rate1 = QStringLiteral("0");
    QString qualifyingExpenditure = QStringLiteral("0");
    QString qualifyingAllowance = QStringLiteral("0");  // A1
    QString broughtForward = QStringLiteral("0");       // A2
    QString total = QStringLiteral("0");                // A3
    QString restrictionRate = QStringLiteral("0");
    QString restriction = QStringLiteral("0");  // B
};
struct EAFigures {
    QString broughtForward = QStringLiteral("0");  // A1
    QString currentIncome = QStringLiteral("0");   // A2
    QString previousIncome = QStringLiteral("0");  // A3
    QString rate1 = QStringLiteral("0");
    QString allowance = QStringLiteral("0");  // A5
    QString total = QStringLiteral("0");      // A6
    QString restrictionRate = QStringLiteral("0");
    QString restriction = QStringLiteral("0");  // B
};

// frmIncomeCALStatutoryIncome: row `row` of lstView, from adjusted business income to net
// statutory income.
class StatutoryIncomeDialog : public BoxDialog {
public:
    StatutoryIncomeDialog(Worksheet& ws, size_t row);

    Worksheet& worksheet() { return ws_; }

    // A row of a business source (the row of section 4(a) rental income has none): only such a
    // row can be changed.
    bool isSourceRow() const { return sourceRow_; }
    bool incomeExempt() const { return exempt_; }
    // chkIncomeExcempt: the whole statutory business income exempt, or none.
    void setIncomeExempt(bool exempt);

    Sch7AFigures sch7A;
    EAFigures ea;
    // The source's reinvestment allowance brought forward, as the worksheet's list shows it;
    // taken when the Schedule 7A computation is opened.
    QString raBroughtForward = QStringLiteral("0");
    void prepareSch7A();
    // The source's withdrawals of RA/ITA ("WITH" items) while the dialog is open.
    std::vector<WithdrawalItem> lvWithdrawal;

    void RecalcSch7AUtilised();
    void RecalcExportAllowanceAbsorbed();
    void RecalcNetStatutoryIncome();

    // A box left by the user; true when it must take the focus back.
    bool leave(std::string_view box);
    // "&Update": false, after its message, when the net statutory income is negative.
    bool update();

private:
    void declareBoxes();
    void showRow(const BusinessRow& r);
    void storeRow(BusinessRow& r) const;
    void storeAllowanceRows();
    void storeWithdrawals();
    void absorbCapitalAllowance();

    Worksheet& ws_;
    size_t row_;
    bool sourceRow_ = true;
    bool exempt_ = false;
    bool loading_ = true;
    std::optional<CapitalAllowanceRow> ca_;
};

// What the allowance dialogs of the statutory income dialog share: the dialog they belong to, and
// their rate boxes: a rate accepted works the figures out again, one above 100 is refused (the
// box left holding `refusedRate`, `focusBox` naming it).
class StatutoryAllowanceDialog : public BoxDialog {
public:
    // The box a rule wants the focus in (a percentage refused); empty when none.
    std::string focusBox;

protected:
    StatutoryAllowanceDialog(StatutoryIncomeDialog& parent, QString refusedRate)
        : parent_(parent), refusedRate_(std::move(refusedRate))
    {
    }
    virtual ~StatutoryAllowanceDialog() = default;
    virtual void recalc() = 0;
    void rateChanged(const char* box);
    StatutoryIncomeDialog& parent_;

private:
    QString refusedRate_;
};

// frmIncomeCALStatutoryIncomeSCH7A: the reinvestment allowance a business source absorbs.
class Sch7ADialog : public StatutoryAllowanceDialog {
public:
    // `capitalAllowance`: the capital-allowance database, from which the qualifying expenditure
    // can be loaded (none when it is not open).
    Sch7ADialog(StatutoryIncomeDialog& parent, db::Connection* capitalAllowance);

    bool leave(std::string_view box);
    // "Load": the qualifying expenditure from the source's additions of the year that qualify.
    void load();
    // "&Update": false, after its message, when the claim passes what is available or the
    // statutory income less the exemption.
    bool update();

private:
    void recalc() override;
    db::Connection* ca_;
};

// frmIncomeCALStatutoryIncomeExportAllowance: the export allowance a business source absorbs.
class ExportAllowanceDialog : public StatutoryAllowanceDialog {
public:
    explicit ExportAllowanceDialog(StatutoryIncomeDialog& parent);

    bool leave(std::string_view box);
    bool update();

private:
    void recalc() override;
};

// frmIncomeCALPartnershipIncomeView: the partnership sources; closing hands the allowances
// claimed back to the worksheet.
class PartnershipIncomeView {
public:
    explicit PartnershipIncomeView(Worksheet& ws);
    Worksheet& worksheet() { return ws_; }
    std::vector<PartnershipRow> rows;
    QString total() const;  // the statutory income after allowances of every row
    void close();

private:
    Worksheet& ws_;
};

// frmIncomeCALPartnershipIncome: the allowances claimed against one partnership source.
class PartnershipIncomeDialog : public BoxDialog {
public:
    PartnershipIncomeDialog(PartnershipIncomeView& view, size_t row);

    // The allowances available (balance brought forward plus the year's).
    double raAvailable() const { return raAvailable_; }
    double eaAvailable() const { return eaAvailable_; }

    void leave(std::string_view box);
    // "&Update": false, after its message, with a proposed figure in the box at fault
    // (focusBox), when an allowance passes 70 % of the statutory income or what is available.
    bool update();
    std::string focusBox;

private:
    void showPartnership(const PartnershipRow& r);
    void showSourceBalances();
    // The message of an allowance above the restriction or above what is available, with the
    // figure proposed in its place; true when the allowance is refused.
    bool refuseAllowance(const char* box, const QString& restricted, const QString& total, double rate,
                         double available);
    void recalcNet(const char* changed);
    PartnershipIncomeView& view_;
    size_t row_;
    double raAvailable_ = 0;
    double eaAvailable_ = 0;
};

// frmIncomeCALAdjustedLoss: one row of the adjusted-loss lists and its carry-back.
class AdjustedLossDialog : public BoxDialog {
public:
    AdjustedLossDialog(Worksheet& ws, bool business, size_t row);

    bool business() const { return business_; }
    QString caption() const;

    // The company's loss-making business sources: identifier, loss (business rows only); and the
    // stored losses that cannot be read, one line each, none when every one was read.
    std::vector<QStringList> lossSources;
    QString unreadableLosses;

    // False, after its message, when the carry-back passes the limit or the loss left.
    bool checkCarryBack() const;
    bool leaveCarryBack();  // true: the box takes the focus back
    // Closing: false (the dialog stays open) when the carry-back is refused; else the row and
    // the worksheet's total carry-back are written.
    bool close();

private:
    void readLossSources(const QString& ref, const QString& ya, const QString& company);

    Worksheet& ws_;
    bool business_;
    size_t row_;
};
inline constexpr double kCarryBackLimit = 100000;

// frmIncomeCALCAComputation: the unabsorbed capital allowances of row `row` of lstViewCA.
class CAComputationDialog : public BoxDialog {
public:
    // `adjustedKey`: the source's adjusted-income key, under which its notional-allowance items
    // are kept.
    CAComputationDialog(Worksheet& ws, size_t row, qint64 adjustedKey);

    qint64 adjustedKey() const { return key_; }

    // The notional-allowance items: type (the key as text), line number, item, amount.
    std::vector<QStringList> items;

    bool leave(std::string_view box);
    void save();

private:
    void balancingAllowanceChanged();
    void balancingChargeChanged();
    void notionalChanged();
    void totalChanged();
    void carryForward();
    void applyUtilised();

    Worksheet& ws_;
    size_t row_;
    qint64 key_;
    std::vector<BusinessRow> business_;  // the statutory-income rows as the dialog keeps them
    bool loading_ = true;
};

// frmIncomeCALCAPartnership: the unabsorbed capital allowances of row `row` of lstViewCAPI.
class CAPartnershipDialog : public BoxDialog {
public:
    CAPartnershipDialog(Worksheet& ws, size_t row);

    void leave(std::string_view box);
    void save();

private:
    void recalc();
    Worksheet& ws_;
    size_t row_;
    double limit_ = 0;
    bool loading_ = true;
};

// frmIncomeCALTaxRelief with frmIncomeCALTaxReliefDetails: the foreign-income lines of the
// relief under section 132 or 133 and the relief claimed.
class TaxReliefList {
public:
    TaxReliefList(Worksheet& ws, const QString& section);

    bool is133() const { return s133_; }
    struct Line {
        QString code;
        QString gross = QStringLiteral("0.00");
        QString statutoryIncome = QStringLiteral("0.00");  // section 132 only
        QString taxDeducted = QStringLiteral("0.00");
    };
    const std::vector<Line>& lines() const { return lines_; }

    // The figures shown: X, Y, Z (section 133), U and the relief claimed, two decimals.
    QString x, y, z, u, claim;

    // The income codes offered, with their descriptions.
    static const std::vector<std::pair<QString, QString>>& incomeCodes();
    static QString incomeDescription(const QString& code);
    // An amount box of the line dialog left: two decimals, "0.00" for text that is no number.
    static QString lineAmount(const QString& text);

    // The line dialog's confirm: a new line (false without a code, with the refusal "Income
    // Code expected !" for the window to show) or line `row` changed.
    bool saveLine(std::optional<size_t> row, const Line& line);
    std::optional<msgbox::Box> refusal;  // of the last saveLine
    // Delete, once the window asked and the user agreed: removes the line; true when it was
    // removed.
    bool deleteLine(size_t row);
    // Closing: the lines back into the worksheet and, when there are lines or one was deleted,
    // the relief claimed into its box.
    void close();

private:
    void recalc();
    Worksheet& ws_;
    bool s133_;
    bool deleted_ = false;
    std::vector<Line> lines_;
};

// frmIncomeCALKnowledgeWorker: the chargeable income taxed under Part XIV of Schedule 1.
struct KnowledgeWorkerFigures {
    QString employmentIncome;
    QString totalIncome;
    QString chargeableIncome;
    QString sch1Income;
};
KnowledgeWorkerFigures KnowledgeWorker(const Worksheet& ws);

}  // namespace computation
