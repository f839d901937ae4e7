// The allowance figures of the source lists written back into the business and partnership
// source records, and the checks and totals that the save reads from the same lists.

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/save/save_steps.h"
#include "computation/save/worksheet_lists.h"
#include "computation/save/worksheet_save.h"
#include "computation/schema/partnership_columns.h"
#include "computation/schema/adjusted_columns.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace computation {

namespace {

// A cell of a list and the declared column it is written to; the names are made once, and each is
// the same text at every save.
struct Mapping {
    Mapping(int c, const char* name) : cell(c), column(QLatin1String(name)) {}
    int cell;
    QString column;
};

namespace adj = source_columns::adjusted;
namespace pn = source_columns::partnership;
// The business sources' records the lists write back into.
constexpr const schema::RecordColumns& kAdjusted = source_columns::kAdjustedIncome.record;

// lstView: statutory income of a business source.
const Mapping kBusinessIncome[] = {
    {7, adj::kBalancingCharges}, {8, adj::kTotal},       {9, adj::kCapitalAllowances},  {10, adj::kStatutoryIncome},
    {11, adj::kRAUtilised},      {12, adj::kNetStatutoryIncome}, {13, adj::kRARate},    {14, adj::kQCExpenditure},
    {15, adj::kQCExpenditureAmount}, {16, adj::kRABalance}, {17, adj::kRATotal1},       {18, adj::kRARestrictionRate},
    {19, adj::kRARestriction},   {21, adj::kIncomeExempted}, {22, adj::kEABalanceBF},   {23, adj::kEACurrent},
    {24, adj::kEAPrevious},      {25, adj::kEARate1},     {26, adj::kEAAllowance},      {27, adj::kEATotal},
    {28, adj::kEARate2},         {29, adj::kEARestriction}, {30, adj::kEAAbsorbed},     {31, adj::kEAWithdrawal}};
// lstViewCA: capital allowances of a business source.
const Mapping kBusinessCA[] = {{2, adj::kCABalanceBF},  {3, adj::kCAAnnual},         {4, adj::kCAInitial},
                               {5, adj::kCANotional},   {6, adj::kCAForTheYear},     {7, adj::kCABalancing},
                               {8, adj::kCABalancingCharge}, {9, adj::kCATotal},    {10, adj::kCAUtilised},
                               {11, adj::kCABalanceCF}};
const Mapping kBusinessRA[] = {{1, adj::k7ABroughtForward}, {2, adj::k7AForTheYear}, {3, adj::k7ATotal},
                               {4, adj::k7AUtilised},       {5, adj::k7ACarried},    {7, adj::k7AWithdrawal},
                               {8, adj::k7AAdjustment}};
const Mapping kBusinessEA[] = {{2, adj::kExportsBroughtForward}, {3, adj::kExportsForTheYear}, {4, adj::kExportsTotal},
                               {5, adj::kExportsUtilised},       {6, adj::kExportsCarried}};
// lstViewCAPI: capital allowances of a partnership source. Its "Adjusted Income" column is the
// limit of the allowance, not an allowance: the notional-allowance column of the source record
// keeps what the partnership windows stored.
const Mapping kPartnershipCA[] = {{2, pn::kCABalanceBF}, {3, pn::kCAAnnual},  {4, pn::kCAInitial},
                                  {6, pn::kCAForTheYear}, {7, pn::kCABalancing}, {8, pn::kCATotal},
                                  {9, pn::kCAUtilised},   {10, pn::kCABalanceCF}};
// With the allowances set off, whether the user set them himself (the cell of the link's row is
// read, not stored).
const Mapping kPartnershipIncome[] = {{12, pn::kCapitalAllowance}, {13, pn::kStatIncome},  {14, pn::kSch7A},
                                      {15, pn::kSch7AStatIncome},  {17, pn::kExports},     {18, pn::kSch7AByHand},
                                      {19, pn::kExportsByHand}};
const Mapping kPartnershipRA[] = {{1, pn::k7ABroughtForward}, {2, pn::k7AForTheYear}, {3, pn::k7ATotal},
                                  {4, pn::k7AUtilised},       {5, pn::k7ACarried},    {7, pn::kRAWithdrawal},
                                  {8, pn::kRAAdjustment}};
const Mapping kPartnershipEA[] = {{2, pn::kExportsBroughtForward}, {3, pn::kExportsForTheYear}, {4, pn::kExportsTotal},
                                  {5, pn::kExportsUtilised},       {6, pn::kExportsCarried}};

template <size_t N>
db::Row valuesOf(const QStringList& row, const Mapping (&mapping)[N])
{
    db::Row values;
    values.reserve(N);
    for (const Mapping& m : mapping)
        values.emplace_back(m.column, cellOf(row, m.cell));
    return values;
}

// The figures that several lists hold for the INCOME_ADJUSTED row of each business, gathered
// so that each row is written by one statement (a column given twice keeps the later value, as
// writing the lists one after another would).
class BusinessWrites {
public:
    template <size_t N>
    void add(const QStringList& r, const Mapping (&mapping)[N])
    {
        const QString business = cellOf(r, 0);
        auto it = rows_.find(business);
        if (it == rows_.end()) {
            order_.push_back(business);
            it = rows_.emplace(business, Written()).first;
        }
        Written& written = it->second;
        if (written.at.empty()) {
            written.at.assign(businessColumns().size(), -1);
            written.row.reserve(businessColumns().size());
        }
        const std::vector<int>& numbers = numbersOf(mapping);
        for (size_t i = 0; i < N; ++i) {
            const Mapping& m = mapping[i];
            // Where the row holds the column already, by the column's number.
            int& at = written.at[static_cast<size_t>(numbers[i])];
            if (at < 0) {
                at = static_cast<int>(written.row.size());
                written.row.emplace_back(m.column, cellOf(r, m.cell));
                written.numbers.push_back(numbers[i]);
            } else {
                written.row[static_cast<size_t>(at)].second = cellOf(r, m.cell);
            }
        }
    }
    template <size_t N>
    void addAll(const ListRows& rows, const Mapping (&mapping)[N])
    {
        for (const QStringList& r : rows)
            add(r, mapping);
    }
    void write(db::Connection& db, const QString& refNo, const QString& ya, const db::Recordset* loaded) const
    {
        // The column of the read of each column number, found once for every business (-2 until
        // it is looked for).
        std::vector<int> storedAt(businessColumns().size(), -2);
        for (const QString& business : order_)
            if (!loaded || !alreadyHeld(*loaded, business, rows_.at(business), storedAt))
                db.updateRow(QLatin1String(kAdjusted.table), rows_.at(business).row,
                             {{QLatin1String(kAdjusted.refNo), refNo},
                              {QLatin1String(kAdjusted.year), ya},
                              {QLatin1String(adj::kBusiness), business}});
    }

private:
    // The columns of a business's row in the order first given, and where each stands in it (by
    // the column's number; -1 for none yet).
    struct Written {
        db::Row row;
        std::vector<int> numbers;  // the column number of each of the row's columns
        std::vector<int> at;
    };

    // Whether every row of the business in `loaded` (the rows the update would match) already
    // holds the values; a column the read lacks counts as changed.
    static bool alreadyHeld(const db::Recordset& loaded, const QString& business, const Written& written,
                            std::vector<int>& storedAt)
    {
        const db::Row& values = written.row;
        const int businessAt = loaded.columnIndex(QLatin1String(adj::kBusiness));
        if (businessAt < 0)
            return false;
        std::vector<int> at;
        at.reserve(values.size());
        for (size_t c = 0; c < values.size(); ++c) {
            int& known = storedAt[static_cast<size_t>(written.numbers[c])];
            if (known == -2)
                known = loaded.columnIndex(values[c].first);
            at.push_back(known);
            if (at.back() < 0)
                return false;
        }
        for (int r = 0; r < loaded.recordCount(); ++r) {
            const QVariant& b = loaded.at(r, businessAt);
            if (b.isNull() || !sameText(b, business))
                continue;
            for (size_t c = 0; c < at.size(); ++c) {
                const QVariant& stored = loaded.at(r, at[c]);
                const QVariant& value = values[c].second;
                if (stored.isNull())
                    return false;
                // Texts on both sides (most figures) compared as they stand.
                if (stored.typeId() == QMetaType::QString && value.typeId() == QMetaType::QString
                        ? *static_cast<const QString*>(stored.constData()) !=
                              *static_cast<const QString*>(value.constData())
                        : stored.toString() != value.toString())
                    return false;
            }
        }
        return true;
    }

    // Whether a value reads as the text given (a text as it stands).
    static bool sameText(const QVariant& v, const QString& text)
    {
        if (v.typeId() == QMetaType::QString)
            return *static_cast<const QString*>(v.constData()) == text;
        return v.toString() == text;
    }

    // Each column of a business's record that the lists write, numbered once by its name.
    static const std::unordered_map<QString, int, db::SampledTextHash>& businessColumns()
    {
        static const std::unordered_map<QString, int, db::SampledTextHash> numbers = [] {
            std::unordered_map<QString, int, db::SampledTextHash> n;
            const auto number = [&n](const auto& mapping) {
                for (const Mapping& m : mapping)
                    n.try_emplace(m.column, static_cast<int>(n.size()));
            };
            number(kBusinessIncome);
            number(kBusinessCA);
            number(kBusinessRA);
            number(kBusinessEA);
            return n;
        }();
        return numbers;
    }

    // The numbers of the columns of one of the business lists' mappings, in its order.
    template <size_t N>
    static const std::vector<int>& numbersOf(const Mapping (&mapping)[N])
    {
        using Numbered = std::pair<const Mapping*, std::vector<int>>;
        static const std::array<Numbered, 4> numbered = [] {
            const auto of = [](const auto& table) {
                std::vector<int> n;
                for (const Mapping& m : table)
                    n.push_back(businessColumns().at(m.column));
                return Numbered(table, n);
            };
            return std::array<Numbered, 4>{of(kBusinessIncome), of(kBusinessCA), of(kBusinessRA), of(kBusinessEA)};
        }();
        for (const Numbered& n : numbered)
            if (n.first == mapping)
                return n.second;
        throw ComputationError(QStringLiteral("The columns of a business list are not known to the save"));
    }

    std::vector<QString> order_;
    std::map<QString, Written> rows_;
};

template <size_t N>
void writePartnership(db::Connection& db, const QString& refNo, const QString& ya, const ListRows& rows, int sourceCell,
                      const Mapping (&mapping)[N])
{
    for (const QStringList& r : rows) {
        // A row whose source number is no number matches no source record.
        bool ok = false;
        const double source = amount::parse(cellOf(r, sourceCell), &ok);
        if (!ok || cellOf(r, sourceCell).trimmed().isEmpty())
            continue;
        const schema::RecordColumns& record = source_columns::kPartnership.record;
        db.updateRow(source_columns::partnershipTable(), valuesOf(r, mapping),
                     {{QLatin1String(record.refNo), refNo},
                      {QLatin1String(record.year), ya},
                      {QLatin1String(pn::kSource), source}});
    }
}

double sumOfCells(const ListRows& rows, int cell)
{
    double s = 0;
    for (const QStringList& r : rows)
        s += amount::parse(cellOf(r, cell));
    return s;
}

}  // namespace

namespace save {

double writeBackSourceRecords(db::Connection& db, const QString& refNo, const QString& ya, const SourceLists& lists,
                              const db::Recordset* loaded)
{
    double exempted = 0;
    BusinessWrites business;
    for (const QStringList& r : lists.lstView) {
        // A row without a source (the rental income under section 4(a)) has no record.
        if (cellOf(r, 0).trimmed().isEmpty())
            continue;
        business.add(r, kBusinessIncome);
        exempted += amount::parse(cellOf(r, 21));
    }
    business.addAll(lists.lstViewCA, kBusinessCA);
    business.addAll(lists.lstRABusiness, kBusinessRA);
    business.addAll(lists.lstEABusiness, kBusinessEA);
    business.write(db, refNo, ya, loaded);
    writePartnership(db, refNo, ya, lists.lstViewCAPI, 0, kPartnershipCA);
    writePartnership(db, refNo, ya, lists.lstViewP, 1, kPartnershipIncome);
    writePartnership(db, refNo, ya, lists.lstRAPartnership, 0, kPartnershipRA);
    writePartnership(db, refNo, ya, lists.lstEAPartnership, 0, kPartnershipEA);
    return exempted;
}

void saveNotionalAllowances(db::Connection& db, const std::vector<NotionalAllowanceItems>& sources)
{
    const QString table = QStringLiteral("NOTIONAL_ALLOWANCE");
    for (const NotionalAllowanceItems& n : sources) {
        db.deleteRows(table,
                      {{QStringLiteral("ADCA_KEY"), n.adjustedKey}, {QStringLiteral("ADCA_BUSINESS"), n.source}});
        for (const QStringList& item : n.items)
            db.insertRow(table, {{QStringLiteral("ADCA_KEY"), n.adjustedKey},
                                 {QStringLiteral("ADCA_BUSINESS"), n.source},
                                 {QStringLiteral("ADCA_ID"),
                                  wholeNumber(item.value(0), "The line number of a notional allowance")},
                                 {QStringLiteral("ADCA_ITEM"), item.value(1)},
                                 {QStringLiteral("ADCA_AMOUNT"), item.value(2)}});
    }
}

double exportAllowanceCarriedForward(const SourceLists& lists)
{
    return sumOfCells(lists.lstEABusiness, 6) + sumOfCells(lists.lstEAPartnership, 6);
}

}  // namespace save

QString DisallowedExpenses(const SourceLists& lists)
{
    double s = 0;
    for (const QStringList& r : lists.lstView)
        if (!cellOf(r, 0).trimmed().isEmpty())
            s += amount::parse(cellOf(r, 4));
    return amount::formatWhole(s);
}

}  // namespace computation
