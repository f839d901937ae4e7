#pragma once
// The working record of a loaded computation: the parts of it that are not plain figures of
// the worksheet (identity, the gift, relief and rebate tables with their detail lines, the
// children and premium lines behind some reliefs, the relief limits of the year, the income
// taxed at other rates, and a non-resident's employment exemption). The loading fills it, the
// chain reads it, the dialogs of the worksheet edit it and the save path writes it back.
//
// Fixed tables are numbered by the type key of their lines (row 0 unused); line tables keep an
// empty row 0 and hold the stored lines in rows 1 to n, in line-number order.

#include "law/reliefs.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace computation {

// A table of text cells with an empty row 0 and the lines in rows 1 to n.
class LineTable {
public:
    explicit LineTable(int columns = 2) : columns_(columns), rows_(1, emptyRow(columns)) {}

    // Row 0 alone, with `columns` empty cells.
    void reset(int columns) { reset(0, columns); }
    // Rows 0 to n, every cell empty.
    void reset(int n, int columns)
    {
        columns_ = columns;
        rows_.resize(static_cast<size_t>(n) + 1);
        // A row already of that width and empty is kept as it is: every load resets the tables
        // of a record that has just been made so.
        for (auto& r : rows_)
            if (r.size() != columns ||
                !std::all_of(r.cbegin(), r.cend(), [](const QString& cell) { return cell.isNull(); }))
                r = emptyRow(columns);
    }
    // The number of lines (the highest row number).
    int count() const { return static_cast<int>(rows_.size()) - 1; }
    int columns() const { return columns_; }
    // Appends a line after the last one.
    QStringList& append()
    {
        rows_.push_back(emptyRow(columns_));
        return rows_.back();
    }

    QStringList& operator[](int row) { return rows_[static_cast<size_t>(row)]; }
    const QStringList& operator[](int row) const { return rows_[static_cast<size_t>(row)]; }
    QString& cell(int row, int column) { return rows_[static_cast<size_t>(row)][column]; }
    const QString& cell(int row, int column) const { return rows_[static_cast<size_t>(row)][column]; }

    bool operator==(const LineTable&) const = default;

private:
    // A row of `columns` empty cells. The rows of the usual widths are copies of one list kept
    // for the width, which hold no cells of their own until a cell is written: every load makes
    // and resets a dozen tables of two records, most of which stay empty.
    static QStringList emptyRow(int columns)
    {
        static const std::array<QStringList, 9> kept = [] {
            std::array<QStringList, 9> rows;
            for (int n = 0; n < static_cast<int>(rows.size()); ++n)
                rows[static_cast<size_t>(n)] = QStringList(n, QString());
            return rows;
        }();
        return columns >= 0 && columns < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(columns)]
                                                                       : QStringList(columns, QString());
    }

    int columns_ = 2;
    std::vector<QStringList> rows_;
};

// Three text cells of a gift or relief line, two of a rebate line, three of a rate row.
using NoteAmountLabel = std::array<QString, 3>;  // 0 note, 1 amount, 2 label
using LabelAmount = std::array<QString, 2>;      // 0 label, 1 amount
using RateRow = std::array<QString, 3>;          // 0 unused, 1 chargeable income, 2 tax

struct ComputationRecord {
    // Columns of the text cells.
    static constexpr int Note = 0, Amount = 1, Label = 2;    // GiftRows, ReliefRows
    static constexpr int RebateLabel = 0, RebateAmount = 1;  // RebateRows
    static constexpr int Chargeable = 1, Tax = 2;            // OtherRateRows

    QString YA;
    QString RefPrefix;
    QString RefNo;
    QString IcNo;
    QString TaxpayerName;
    QString FileNo;

    // Gift kinds 1 to 9 (TAX_GIFTS).
    std::array<NoteAmountLabel, 10> GiftRows{};
    // Gift kinds 1 to 9: the part of GiftRows' amounts that the taxpayer's partnerships gave
    // (his share from their CP30 statements), as the load found it. The rest is his own.
    std::array<double, 10> PartnershipGifts{};
    // Relief lines 1 to 25 (TAX_RELIEF).
    std::array<NoteAmountLabel, law::kReliefRows> ReliefRows{};
    // Relief lines whose amount the user set in the reliefs dialog (TCC_BY_HAND): a rule that
    // the profile alone decides (the wife's fixed relief) no longer replaces it when the
    // computation is worked out again.
    std::array<bool, law::kReliefRows> ReliefByHand{};
    // The itemised lines of relief line 20: TCC_KEY, TCC_LINENO, TCC_NOTE, TCC_AMOUNT.
    LineTable OtherReliefRows{4};

    QString ChildBelow18;
    QString ChildBelow18Full;
    QString ChildBelow18Half;
    QString ChildDisable;
    QString ChildDisableFull;
    QString ChildDisableHalf;

    // Children of relief lines 14, 16 and 15 (TAX_RELIEF_CHILD), eight columns: TCC_NAME,
    // TCC_DOB, TCC_SCHOOL, TCC_DATE_MAL, TCC_DATE_OUT_MAL, TCC_AMOUNT_CONT, TCC_100, TCC_50.
    LineTable ChildBelow18Rows{2};
    LineTable ChildDisabledRows{2};
    LineTable ChildStudyingRows{2};
    // Premiums of relief lines 17, 18 and 19 (TAX_RELIEF_14): TCR_NAME, TCR_POLICYNO, TCR_TYPE,
    // TCR_AMOUNT, TCR_ACTUALPREMIUMPAID, and for line 17 also TCR_EMP_PREFIX, TCR_EMP_NO,
    // TCR_EMP_EA_SHOW.
    LineTable LifePremiumRows{2};
    LineTable EducationPremiumRows{2};
    LineTable AnnuityPremiumRows{2};

    // Relief limits of the year (see law::reliefLimits for the slots).
    std::array<double, law::kReliefLines> ReliefLimits{};

    // Rebate lines 1 to 5 (TAX_REBATE) and their itemised lines (TAX_REBATE_DETAIL: TCR_KEY,
    // TCR_LINENO, TCR_NOTE, TCR_AMOUNT).
    std::array<LabelAmount, 6> RebateRows{};
    LineTable RebateDetailRows{4};

    // Income of a non-resident taxed at other rates, rows 0 to 6 (CHARGEABLE_INCOME), the rate
    // of each row, and the different rates met for row 6 (entries in the order met).
    std::array<RateRow, 7> OtherRateRows{};
    std::array<double, 7> OtherRates{};
    std::vector<double> OtherRateList;
    int OtherRateCount = 0;

    // A non-resident's employment-income exemption: 0 none, 1 paragraph 21 of Schedule 6,
    // 2 a double-taxation agreement with EmpExemptionCountry.
    int EmpExemptionBasis = 0;
    QString EmpExemptionCountry;
    QString EmpExemptionAmount;

    bool operator==(const ComputationRecord&) const = default;
};

// The counts of children that the reliefs of children under 18 and of disabled children are
// worked out from: each kept in the record, stored in its column of TAX_COMPUTATION and typed in
// its box of the reliefs dialog.
struct ChildCount {
    QString ComputationRecord::*count;
    const char* column;
    const char* box;
};
inline constexpr ChildCount kChildCounts[] = {
    {&ComputationRecord::ChildBelow18, "TC_CHILD_BELOW18", "txtNoBelow18"},
    {&ComputationRecord::ChildBelow18Full, "TC_CHILD_BELOW18_100", "txtNoBelow18_100"},
    {&ComputationRecord::ChildBelow18Half, "TC_CHILD_BELOW18_50", "txtNoBelow18_50"},
    {&ComputationRecord::ChildDisable, "TC_CHILD_DISABLE", "txtNoDisabled"},
    {&ComputationRecord::ChildDisableFull, "TC_CHILD_DISABLE_100", "txtNoDisable18_100"},
    {&ComputationRecord::ChildDisableHalf, "TC_CHILD_DISABLE_50", "txtNoDisable18_50"},
};

}  // namespace computation
