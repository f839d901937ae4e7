// The models of the adjusted loss dialog and of the capital allowance dialogs of a business and of
// a partnership source.

#include "computation/dialog_models/income_dialogs.h"
#include "computation/dialog_models/income_dialog_boxes.h"

#include "computation/ComputationContext.h"
#include "computation/engine/source_amounts.h"
#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "law/partner_incentives.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "shell/Questions.h"

#include <algorithm>
#include <cmath>

namespace computation {

using statutory::companionRow;
using statutory::lenient;
using namespace income_boxes;

namespace {

// Boxes that the application titles.
const QString kMovrel = msgbox::appTitle();

}  // namespace

// --- frmIncomeCALAdjustedLoss --------------------------------------------------------------------

namespace {

// The boxes of the amounts of a loss row, in the order of the business row's columns 1 to 8
// (the partnership row has the registration number first).
const char* const kLossBoxes[] = {"txtULBalbf",        "txtULUtilised", "txtULBalUtil", "txtCYLoss",
                                  "txtULUtilisedCurr", "txtUBL",        "txtULBalcf",   "txtCBL"};

}  // namespace

// Declares the boxes before filling them, because setting a box runs the handler it was declared
// with. The row's columns then go in by position, so the figures shown are those of the row until
// a handler works one out again.
AdjustedLossDialog::AdjustedLossDialog(Worksheet& ws, bool business, size_t row)
    : ws_(ws), business_(business), row_(row)
{
    for (const char* b : {"txtSource", "txtRegNo", "txtULBalbf", "txtULUtilised", "txtULBalUtil", "txtULUtilisedCurr",
                          "txtUBL", "txtULBalcf", "txtCurrentYrLoss"})
        boxes_.declare(b, "0");
    // Only the box of the kind of source shown is filled and the other stays 0, so the sum is the
    // loss of this row alone, whichever list it comes from.
    auto currentYear = [this] {
        set("txtCurrentYrLoss", whole(lenient(text("txtCYBusinessLoss")) + lenient(text("txtCYPartnershipLoss"))));
    };
    boxes_.declare("txtCYBusinessLoss", "0", currentYear);
    boxes_.declare("txtCYPartnershipLoss", "0", currentYear);
    // The carry-back drives the two balances. With a current-year loss of 80,000, 30,000 of it
    // utilised and 20,000 carried back, txtUBL becomes 30,000; with 10,000 left in txtULBalUtil,
    // txtULBalcf becomes 40,000.
    boxes_.declare("txtCBL", "0", [this] {
        if (!blankToZero(boxes_, "txtCBL"))
            return;
        set("txtUBL",
            whole(lenient(text("txtCurrentYrLoss")) - lenient(text("txtULUtilisedCurr")) - lenient(text("txtCBL"))));
        set("txtULBalcf", whole(lenient(text("txtULBalUtil")) + lenient(text("txtUBL"))));
    });

    const QString ref = ws.text(Fig::txtRefNo).trimmed();
    const QString ya = ws.text(Fig::txtYA).trimmed();
    // Follows the order of kLossBoxes, which ends with txtCBL: its handler reads the loss, the
    // utilised amount and the balance, so these must be in their boxes first. QStringList::value
    // gives an empty string for a missing cell instead of failing.
    auto fill = [this](const QStringList& cells) {
        for (int i = 0; i < 8; ++i) {
            const std::string box = kLossBoxes[i];
            set(box == "txtCYLoss" ? (business_ ? "txtCYBusinessLoss" : "txtCYPartnershipLoss") : box, cells.value(i));
        }
    };
    if (business) {
        const BusinessLossRow& r = ws.statutory->lstViewAdjLossBuss.at(row);
        const QString company = r.item();
        set("txtSource", company);
        set("txtRegNo", QString());
        // The registration number is not kept in the business row, so it is read from the source
        // table. The first source by number is taken when several match, and the box stays empty
        // when none does.
        db::Recordset rs =
            ws.db().query(QStringLiteral("SELECT BC_BUS_REG_NO FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? AND "
                                         "BC_COMPANY = ? ORDER BY BC_SOURCENO"),
                          {ref, ya, company});
        if (rs.next())
            set("txtRegNo", rs.text(QStringLiteral("BC_BUS_REG_NO")));
        QStringList cells;
        for (int c = 1; c <= 8; ++c)
            cells << r[c];
        fill(cells);
        readLossSources(ref, ya, company);
    } else {
        const PartnershipLossRow& r = ws.statutory->lstViewAdjLossPartnership.at(row);
        set("txtSource", r.item());
        set("txtRegNo", r[PartnershipLossRow::BusinessRegNo]);
        // The partnership row holds the registration number ahead of the amounts, so its eight
        // amounts are columns 2 to 9, where the business row has them in 1 to 8.
        QStringList cells;
        for (int c = 2; c <= 9; ++c)
            cells << r[c];
        fill(cells);
    }
}

// The company's business sources with a loss of the year, and their losses.
void AdjustedLossDialog::readLossSources(const QString& ref, const QString& ya, const QString& company)
{
    const schema::RecordColumns& record = source_columns::kAdjustedIncome.record;
    const QString business = QLatin1String(source_columns::adjusted::kBusiness);
    const QString companyCode = QLatin1String(source_columns::adjusted::kCompany);
    // Only table and column names are put into the text of the query; the reference, year and
    // company are bound as values. The company's column, %3, is both selected and filtered on.
    db::Recordset losses = ws_.db().query(
        QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %7 = ? AND %3 = ? ORDER BY %1")
            .arg(
                QLatin1String(record.key), business, companyCode,
                QLatin1String(
                    source_columns::feeding(source_columns::kAdjustedIncome, source_columns::Feeds::AdjustedLoss).name),
                QLatin1String(record.table), QLatin1String(record.refNo), QLatin1String(record.year)),
        {ref, ya, company});
    // Added up as the computation adds them up: the loss-making sources whose loss can be read,
    // one that cannot named apart.
    SourceAmounts amounts;
    (void)companyLossesOf(losses, amounts, [&](const db::Recordset& row, double loss) {
        // The loss is listed without its sign, so a stored -5,000 and a stored 5,000 both show as
        // 5000.
        lossSources.push_back({row.text(business), whole(std::fabs(loss))});
    });
    unreadableLosses = amounts.notice();
}

QString AdjustedLossDialog::caption() const
{
    return business_ ? QStringLiteral("Adjusted Loss for Business") : QStringLiteral("Adjusted Loss for Partnership");
}

// Tests the limit first and the loss left second, so one message at most appears. Both bounds are
// inclusive: exactly 100,000 passes the first test.
bool AdjustedLossDialog::checkCarryBack() const
{
    const double cbl = lenient(text("txtCBL"));
    if (cbl > kCarryBackLimit) {
        critical(boxes_, QStringLiteral("Current year losses cannot over restricted amount (RM100,000)"), kMovrel);
        return false;
    }
    // With a loss of 80,000 and 30,000 of it utilised this year, 50,000 is left: a carry-back of
    // 50,000 passes and 50,001 is refused.
    if (lenient(text("txtCurrentYrLoss")) - lenient(text("txtULUtilisedCurr")) < cbl) {
        critical(boxes_, QStringLiteral("Unabsorbed current year losses cannot less than 0"), kMovrel);
        return false;
    }
    return true;
}

// Only text that is no number sends the focus back, after the box is reset to 0. A number above
// the limits gets its message but stays as typed and the focus moves on; close() then refuses it
// again.
bool AdjustedLossDialog::leaveCarryBack()
{
    if (!isNum(text("txtCBL"))) {
        critical(boxes_, QStringLiteral("Numeric Data expected !"), msgbox::kCaution);
        set("txtCBL", QStringLiteral("0"));
        return true;
    }
    if (checkCarryBack())
        set("txtCBL", whole(amount::parse(text("txtCBL"))));
    return false;
}

// Goes through three stages: the carry-back is checked, the boxes are compared with the stored
// row, and only a difference leads to a write. An unchanged row still closes with true.
bool AdjustedLossDialog::close()
{
    if (!checkCarryBack())
        return false;
    // A row only looked at is left as it was: the worksheet has nothing to save then.
    {
        const StatutoryState& s = *ws_.statutory;
        const QString cy = text(business_ ? "txtCYBusinessLoss" : "txtCYPartnershipLoss");
        bool same =
            business_ || s.lstViewAdjLossPartnership.at(row_)[PartnershipLossRow::BusinessRegNo] == text("txtRegNo");
        // The column counter starts at the first amount of the row's kind and moves in step with
        // kLossBoxes. A change to the order of that array or of the row's columns must be made in
        // both places, here and in the write below.
        int c = business_ ? 1 : 2;
        for (const char* b : kLossBoxes) {
            const QString shown = std::string_view(b) == "txtCYLoss" ? cy : text(b);
            const QString stored =
                business_ ? s.lstViewAdjLossBuss.at(row_)[c] : s.lstViewAdjLossPartnership.at(row_)[c];
            // Cells are compared as text, not as amounts, so the same figure written differently
            // counts as a change and is stored.
            same = same && shown == stored;
            ++c;
        }
        if (same)
            return true;
    }
    // The row, the carry-back of the source and the total are written in one transaction, so that
    // the worksheet takes them together.
    ws_.transact([&] {
        StatutoryState& s = *ws_.statutory;
        const QString cy = text(business_ ? "txtCYBusinessLoss" : "txtCYPartnershipLoss");
        if (business_) {
            BusinessLossRow& r = s.lstViewAdjLossBuss.at(row_);
            int c = 1;
            for (const char* b : kLossBoxes)
                r[c++] = std::string_view(b) == "txtCYLoss" ? cy : text(b);
        } else {
            PartnershipLossRow& r = s.lstViewAdjLossPartnership.at(row_);
            r[PartnershipLossRow::BusinessRegNo] = text("txtRegNo");
            int c = 2;
            for (const char* b : kLossBoxes)
                r[c++] = std::string_view(b) == "txtCYLoss" ? cy : text(b);
        }
        SetCarryBack(ws_, business_, text("txtSource"), text("txtCBL"));
        // The total covers both lists, business and partnership, whichever of them the dialog was
        // opened on. It is added up after the row is written, or it would still hold the old
        // carry-back of this row.
        double total = 0;
        for (const BusinessLossRow& r : s.lstViewAdjLossBuss)
            total += lenient(r[BusinessLossRow::CBL]);
        for (const PartnershipLossRow& r : s.lstViewAdjLossPartnership)
            total += lenient(r[PartnershipLossRow::CBL]);
        ws_.changed(business_ ? "lstViewAdjLossBuss" : "lstViewAdjLossPartnership");
        ws_.set(Fig::txtCBL, whole(total));
    });
    return true;
}

// --- frmIncomeCALCAComputation -------------------------------------------------------------------

CAComputationDialog::CAComputationDialog(Worksheet& ws, size_t row, qint64 adjustedKey)
    : ws_(ws), row_(row), key_(adjustedKey), business_(ws.statutory->lstView)
{
    using C = CapitalAllowanceRow;
    for (const char* b :
         {"txtSourceNo", "txtSource", "txtUCABalbf", "txtUCAAA", "txtUCAIA", "txtUCAYear", "txtUCABalcf"})
        boxes_.declare(b, "0");
    boxes_.declare("txtUCABalAllow", "0", [this] { balancingAllowanceChanged(); });
    boxes_.declare("txtUCABalCharge", "0", [this] { balancingChargeChanged(); });
    boxes_.declare("txtUCANA", "0", [this] { notionalChanged(); });
    boxes_.declare("txtUCAYrBalAllow", "0", [this] { totalChanged(); });
    boxes_.declare("txtUCAUtilised", "0", [this] { carryForward(); });

    // Total, utilised and balance carried forward are set last, so that the stored figures replace
    // those which the handlers of the earlier boxes have worked out from a partly filled dialog.
    const CapitalAllowanceRow& r = ws.statutory->lstViewCA.at(row);
    set("txtSourceNo", r.item());
    set("txtSource", r[C::SourceDescription]);
    set("txtUCABalbf", r[C::BalanceBF]);
    set("txtUCAAA", r[C::AA]);
    set("txtUCAIA", r[C::IA]);
    set("txtUCANA", r[C::NotionalAllowance]);
    set("txtUCAYear", r[C::CAForTheYear]);
    set("txtUCABalAllow", r[C::BalancingAllowances]);
    set("txtUCABalCharge", QStringLiteral("0"));
    set("txtUCAYrBalAllow", r[C::Total]);
    set("txtUCAUtilised", r[C::Utilised]);
    set("txtUCABalcf", r[C::BalanceCF]);

    // The source's items: those the dialog left earlier in this computation, else the stored.
    const QString source = r.item();
    const QString type = QString::number(adjustedKey);
    bool pending = false;
    for (const NotionalAllowanceItems& n : ws.notionalAllowances) {
        if (n.adjustedKey == adjustedKey && n.source == source) {
            // A match counts even when its list of items is empty. Items that were all removed
            // earlier in this computation are therefore not read back from the database.
            pending = true;
            for (const QStringList& i : n.items)
                items.push_back(QStringList{type} + i);
        }
    }
    if (!pending) {
        db::Recordset rs = ws.db().query(
            QStringLiteral("SELECT ADCA_ID, ADCA_ITEM, ADCA_AMOUNT FROM NOTIONAL_ALLOWANCE WHERE ADCA_KEY = ? AND "
                           "ADCA_BUSINESS = ? ORDER BY ADCA_ID"),
            {adjustedKey, source});
        while (rs.next())
            items.push_back({type, rs.text(QStringLiteral("ADCA_ID")), rs.text(QStringLiteral("ADCA_ITEM")),
                             rs.text(QStringLiteral("ADCA_AMOUNT"))});
    }
    loading_ = false;
}

// Works out the year, then the total. With AA 10,000, IA 4,000, a balancing allowance of 1,000 and
// a notional allowance of 500, the year is 14,500; 5,500 brought forward and a charge of 2,000
// make the total 18,000. Setting the total leads through totalChanged() to the amount utilised.
void CAComputationDialog::balancingAllowanceChanged()
{
    if (!blankToZero(boxes_, "txtUCABalAllow") || !isNum(text("txtUCABalAllow")))
        return;
    auto v = [this](const char* b) { return lenient(text(b)); };
    set("txtUCAYear", whole(v("txtUCAAA") + v("txtUCAIA") + v("txtUCABalAllow") - v("txtUCANA")));
    set("txtUCAYrBalAllow", whole(v("txtUCABalbf") + v("txtUCAYear") - v("txtUCABalCharge")));
    // The amount utilised can stay the same while the total moves, for instance when income is
    // what limits it, so the balance is worked out here as well and not left to the handler of
    // txtUCAUtilised.
    carryForward();
}

// The charge lowers the total but leaves the year's allowance alone, so txtUCAYear is read here
// and not worked out again.
void CAComputationDialog::balancingChargeChanged()
{
    if (!blankToZero(boxes_, "txtUCABalCharge") || !isNum(text("txtUCABalCharge")))
        return;
    auto v = [this](const char* b) { return lenient(text(b)); };
    set("txtUCAYrBalAllow", whole(v("txtUCABalbf") + v("txtUCAYear") - v("txtUCABalCharge")));
    carryForward();
}

void CAComputationDialog::notionalChanged()
{
    if (!blankToZero(boxes_, "txtUCANA") || !isNum(text("txtUCANA")))
        return;
    auto v = [this](const char* b) { return lenient(text(b)); };
    // A notional allowance above the year's other allowances gives 0 for the year, not a negative
    // figure that would eat into the balance brought forward: 3,000 less 4,000 counts as 0.
    const double year = v("txtUCAAA") + v("txtUCAIA") + v("txtUCABalAllow") - v("txtUCANA");
    set("txtUCAYear", year >= 0 ? whole(year) : QStringLiteral("0"));
    set("txtUCAYrBalAllow", whole(v("txtUCABalbf") + v("txtUCAYear") - v("txtUCABalCharge")));
    applyUtilised();
    carryForward();
}

void CAComputationDialog::totalChanged()
{
    // A charge above what is available would make the total negative: 1,000 brought forward plus
    // 500 for the year less 2,000 is -500, which becomes 0. The new text is a change of this box
    // in its own right, so this run stops here.
    if (lenient(text("txtUCAYrBalAllow")) < 0) {
        set("txtUCAYrBalAllow", QStringLiteral("0"));
        return;
    }
    applyUtilised();
}

void CAComputationDialog::carryForward()
{
    const double left = lenient(text("txtUCAYrBalAllow")) - lenient(text("txtUCAUtilised"));
    set("txtUCABalcf", left >= 0 ? whole(left) : QStringLiteral("0"));
}

// Limits the claim to the source's income and carries it into the dialog's own copy of the
// statutory-income rows. The worksheet's rows stay untouched until save().
void CAComputationDialog::applyUtilised()
{
    using B = BusinessRow;
    if (business_.empty())
        return;
    // A source without a statutory-income row has no income to set the claim against here, so
    // txtUCAUtilised keeps what it holds.
    const int row = statutory::findRow(business_, text("txtSourceNo").trimmed());
    if (row >= 0) {
        BusinessRow& b = business_[static_cast<size_t>(row)];
        const double sum = lenient(b[B::AdjustedBusinessIncome]) + lenient(b[B::BalancingCharge]);
        b[B::Total] = sum >= 0 ? whole(sum) : QStringLiteral("0");
        const double total = lenient(text("txtUCAYrBalAllow"));
        const double income = lenient(b[B::Total]);
        // The smaller of income and allowances, and not below 0. With income of 10,000 and
        // allowances of 18,000, 10,000 is utilised and carryForward() leaves 8,000; with
        // allowances of 6,000 all of it is utilised and 4,000 of income remains.
        const double utilised = income > total ? (total < 0 ? 0 : total) : income;
        set("txtUCAUtilised", whole(utilised));
        b[B::CapitalAllowances] = whole(utilised);
    }
    // Each row is worked out in column order, since the net income reads the statutory income
    // written just before it.
    for (BusinessRow& b : business_) {
        b[B::StatutoryBusinessIncome] = whole(lenient(b[B::Total]) - lenient(b[B::CapitalAllowances]));
        b[B::NetStatutoryIncome] = whole(lenient(b[B::StatutoryBusinessIncome]) - lenient(b[B::RAUtilised]));
    }
}

// The focus is not held back in any case. Writing the rounded amount into the box runs its
// handler, so the dependent figures follow the rounded value and not the typed one.
bool CAComputationDialog::leave(std::string_view box)
{
    if (box != "txtUCABalAllow" && box != "txtUCABalCharge" && box != "txtUCANA")
        return false;
    // The box took an amount (an emptied box is 0): it is written in whole ringgit.
    set(box, whole(lenient(text(box))));
    return false;
}

void CAComputationDialog::save()
{
    ws_.transact([&] {
        using C = CapitalAllowanceRow;
        StatutoryState& s = *ws_.statutory;
        CapitalAllowanceRow& r = s.lstViewCA.at(row_);
        r[C::NotionalAllowance] = text("txtUCANA");
        r[C::CAForTheYear] = text("txtUCAYear");
        r[C::BalancingAllowances] = text("txtUCABalAllow");
        r[C::BalancingCharge] = text("txtUCABalCharge");
        r[C::Total] = text("txtUCAYrBalAllow");
        r[C::Utilised] = text("txtUCAUtilised");
        r[C::BalanceCF] = text("txtUCABalcf");
        // Replaces the whole list with the copy taken when the dialog was constructed, so the
        // worksheet's list must not be changed elsewhere while the dialog is open. It has to
        // precede the calculations below, which work on the worksheet.
        s.lstView = business_;

        NotionalAllowanceItems n{key_, text("txtSourceNo"), {}};
        // Column 0 of a shown item is the key as text, which the record already holds as
        // adjustedKey, so only line number, item and amount are kept.
        for (const QStringList& i : items)
            n.items.push_back({i.value(1).trimmed(), i.value(2).trimmed(), i.value(3).trimmed()});
        // Removing the earlier record of the same key and source first keeps one record for the
        // pair; otherwise a later opening of the dialog would list the items of both.
        std::erase_if(ws_.notionalAllowances, [&](const NotionalAllowanceItems& o) {
            return o.adjustedKey == n.adjustedKey && o.source == n.source;
        });
        ws_.notionalAllowances.push_back(n);

        // The sources' statutory income is worked out by the rule a load applies: the export
        // allowance absorbed, the withdrawal of reinvestment allowance and the floor at zero
        // count at once, so that what the worksheet then shows and stores is what it shows
        // when it is opened again.
        Calculate_BusinessSourceIncome(ws_);
        Calculate_StatutoryIncome_Business(ws_);
        ws_.changed("lstViewCA");
        ws_.changed("lstView");
    });
}

// --- frmIncomeCALCAPartnership -------------------------------------------------------------------

CAPartnershipDialog::CAPartnershipDialog(Worksheet& ws, size_t row) : ws_(ws), row_(row)
{
    using C = PartnershipCARow;
    for (const char* b : {"txtSourceNo", "txtSource", "txtUCAYrBalAllow", "txtUCABalcf"})
        boxes_.declare(b, "0");
    // These four boxes share one handler. It also sets txtUCAUtilised, so an amount entered there
    // is replaced by the one worked out from the total and the income.
    for (const char* b : {"txtUCABalbf", "txtUCAYear", "txtUCABalAllow", "txtUCAUtilised"})
        boxes_.declare(b, "0", [this] { recalc(); });
    const PartnershipCARow& r = ws.statutory->lstViewCAPI.at(row);
    set("txtSourceNo", r.item());
    set("txtSource", r[C::SourceDescription]);
    set("txtUCABalbf", r[C::BalanceBF]);
    // The adjusted income has no box of its own; it is kept as the limit for the claim for as long
    // as the dialog is open.
    limit_ = lenient(r[C::AdjustedIncome]);
    set("txtUCAYear", r[C::CAForTheYear]);
    set("txtUCABalAllow", r[C::BalancingAllowances]);
    set("txtUCAYrBalAllow", r[C::Total]);
    set("txtUCAUtilised", r[C::Utilised]);
    set("txtUCABalcf", r[C::BalanceCF]);
    // Must come before the call below, as recalc() does nothing while loading_ is true. Until here
    // it kept the handlers from working on boxes that were not yet filled.
    loading_ = false;
    // The figures follow from what is available and the source's income.
    recalc();
}

void CAPartnershipDialog::recalc()
{
    if (loading_)
        return;
    for (const char* b : {"txtUCABalbf", "txtUCAYear", "txtUCABalAllow", "txtUCAUtilised"}) {
        // One box that holds no number stops the calculation after it is set to 0, so no total is
        // made from the rejected text.
        if (!isNum(text(b))) {
            set(b, QStringLiteral("0"));
            return;
        }
    }
    auto v = [this](const char* b) { return lenient(text(b)); };
    set("txtUCAYrBalAllow", whole(v("txtUCABalbf") + v("txtUCAYear") + v("txtUCABalAllow")));
    // The total is read back from its box, so the claim and the balance are taken from the whole
    // figure shown and add up to it. With 5,000, 3,000 and 2,000 the total is 10,000; a claim of
    // 7,000 leaves 3,000.
    const double total = v("txtUCAYrBalAllow");
    set("txtUCAUtilised", whole(PartnershipCAUtilised(total, limit_)));
    set("txtUCABalcf", whole(total - v("txtUCAUtilised")));
}

void CAPartnershipDialog::leave(std::string_view box)
{
    if (box == "txtUCAYear" || box == "txtUCABalAllow")
        wholeOrZero(boxes_, box);
}

void CAPartnershipDialog::save()
{
    ws_.transact([&] {
        using C = PartnershipCARow;
        PartnershipCARow& r = ws_.statutory->lstViewCAPI.at(row_);
        r[C::CAForTheYear] = text("txtUCAYear");
        r[C::BalancingAllowances] = text("txtUCABalAllow");
        r[C::Total] = text("txtUCAYrBalAllow");
        r[C::Utilised] = text("txtUCAUtilised");
        r[C::BalanceCF] = text("txtUCABalcf");
        // Needs the row as just written, and the partnership totals come after it so that they
        // include the new claim. Both lists are then reported as changed, because the claim also
        // affects the partnership income rows.
        ApplyPartnershipCapitalAllowance(ws_, row_);
        WritePartnershipTotals(ws_);
        ws_.changed("lstViewCAPI");
        ws_.changed("lstViewP");
    });
}

}  // namespace computation
