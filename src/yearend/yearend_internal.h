#pragma once
// What the parts of the year end share and nothing else includes: the texts of its statements,
// the rows it copies by the registered columns, what a run keeps (the tables it copies, and for
// one taxpayer what the earlier steps read), and the carry of each kind that the run calls.

#include "platform/db/db.h"
#include "platform/db/group_writer.h"
#include "platform/db/schema.h"
#include "platform/msgbox.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace computation::loading {
struct TaxpayerReads;
}

namespace yearend {
// The steps of a run, declared in yearend.h: not included here, as yearend.cpp, of that header's
// unit, includes this one.
enum class Step;
}  // namespace yearend

namespace yearend::internal {

using db::Connection;
using db::Params;
using db::Recordset;
using db::Row;

// --- the texts of the statements (yearend_rows.cpp) -------------------------------------------------

QString S(const char* text);
QString statement(const char* pattern, std::initializer_list<QString> names);

// --- what is found again by where its texts lie (yearend_rows.cpp) ------------------------------------

// The places of the characters of texts (and their lengths), with whatever else a thing is found
// by: the key of what the year end finds once and again for the same texts. Whatever is found by
// it holds a copy of each text, so that no other text can come to lie where they lie.
struct Places {
    std::vector<quintptr> parts;

    void clear() { parts.clear(); }
    void add(const void* p) { parts.push_back(reinterpret_cast<quintptr>(p)); }
    void add(quintptr n) { parts.push_back(n); }
    void add(const QString& text)
    {
        add(text.constData());
        add(static_cast<quintptr>(text.size()));
    }
    bool operator==(const Places& other) const { return parts == other.parts; }
};
struct PlacesHash {
    size_t operator()(const Places& k) const
    {
        quint64 h = 0xcbf29ce484222325ULL;
        for (const quintptr p : k.parts)
            h = (h ^ static_cast<quint64>(p)) * 0x100000001B3ULL;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// --- copying rows by the registered columns (yearend_rows.cpp) ----------------------------------------

const schema::Table& tableOf(const QString& name);

// Columns the roll-forward sets itself; every other registered column is copied as stored.
using Overrides = std::vector<std::pair<QString, QVariant>>;

QVariant storedValue(const Recordset& rs, const QString& column);
const std::vector<int>& resultColumnsOf(const schema::Table& t, const Recordset& rs);
std::vector<const QVariant*> givenBy(const schema::Table& t, const Overrides& set);
void givenBy(const schema::Table& t, const Overrides& set, std::vector<const QVariant*>& into);
void appendCopy(const schema::Table& t, const Recordset& rs, const std::vector<int>& found,
                const std::vector<const QVariant*>& given, Params& values);
Row copyOf(const schema::Table& t, const Recordset& rs, const std::vector<int>& found,
           const std::vector<const QVariant*>& given);
Row copyOf(const schema::Table& t, const Recordset& rs, const std::vector<const QVariant*>& given);
Row copyOf(const schema::Table& t, const Recordset& rs, const Overrides& set);

// --- what a run keeps (yearend_rows.cpp) ---------------------------------------------------------------

// A registered table that the year end copies rows of, with its columns' names in their order
// (the columns of the rows it writes).
struct Copied {
    const schema::Table* table = nullptr;
    QStringList columns;
};

// What a column of the other-source record is to the carry of a kind: the record's key, year or
// reference number (set by the carry), one of the kind's figures (carried), another part of the
// taxpayer's identity (copied as stored), or another figure (0 in a record the carry makes).
enum class OtherSourceColumn : char { Key, Year, RefNo, KindFigure, Identity, OtherFigure };

// What one run finds once for all its taxpayers: the registered tables it copies, by name, and
// what the other-source record's columns are to each kind. The catalogue stays as it is while a
// run goes on, and this goes with the run.
class Run {
public:
    Run() = default;
    // What it keeps points into itself.
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // By the prefixes of the kinds whose figures are copied together, joined.
    std::map<QString, std::vector<OtherSourceColumn>> otherSourceColumns;
    std::map<QString, QString> otherSourceUpdates;  // the update of those kinds' figures

    const Copied& copied(const QString& table)
    {
        // The tables are named by the catalogue's texts and by constants, the same texts for every
        // taxpayer: one is found again by where its characters lie, without its name being read
        // through. The entry holds a copy of the text, so that no other text comes to lie there.
        const auto placed = byPlace_.find(table.constData());
        if (placed != byPlace_.end() && placed->second.name.size() == table.size())
            return *placed->second.copied;
        auto it = copied_.find(table);
        if (it == copied_.end()) {
            Copied c;
            c.table = &tableOf(table);
            for (const schema::Column& column : c.table->columns)
                c.columns.push_back(column.name);
            it = copied_.emplace(table, std::move(c)).first;
        }
        // A text made anew for each call would grow the entries without end: they begin again.
        if (byPlace_.size() >= 4096)
            byPlace_.clear();
        byPlace_.insert_or_assign(table.constData(), Placed{table, &it->second});
        return it->second;
    }

    // The statement that copies rows of a table inside the engine (copyInEngine), by what it is
    // made of (the table, where the text of the condition lies, the columns given values), with the
    // widths of the text columns whose values it binds. The entry holds the condition's text, so
    // that its characters stay where they are.
    struct EngineCopy {
        QString where;
        QString sql;
        // The same for the values of every taxpayer of a group together (db::GroupWriter::hold);
        // empty where the copy takes its key itself or picks its rows otherwise.
        QString grouped;
        std::vector<std::pair<size_t, int>> widths;  // (column, width) of each column given a value
    };
    std::unordered_map<Places, EngineCopy, PlacesHash> engineCopies;
    // The statement that copies a header with its detail rows in one (copyWithDetails), by the
    // tables and the columns given values, with the widths of the texts it binds, by the part
    // (0 the header, then each detail table) and column.
    struct JoinedCopy {
        QString sql;
        std::vector<std::tuple<size_t, size_t, int>> widths;
    };
    std::unordered_map<Places, JoinedCopy, PlacesHash> joinedCopies;
    Places copyKey;  // the key looked up last, its room kept

    // The values a copy in the engine binds, kept between copies (emptied after each).
    Params bound;
    // What a copy of a header's detail rows is given (copyChildren): the columns set, where each
    // goes, and the old key, kept between copies so that their room is not made again for each.
    Overrides childSet;
    std::vector<const QVariant*> childGiven;
    Params childKey;

    // The years of assessment found in the table in the transaction open (never one that a
    // taxpayer's own part of it added: that goes if his part is undone). Emptied at each new
    // transaction.
    QStringList yearsFound;

private:
    std::unordered_map<QString, Copied> copied_;  // its entries stay where they are as it grows
    struct Placed {
        QString name;
        const Copied* copied;
    };
    std::unordered_map<const QChar*, Placed> byPlace_;
};

// The connection's group writer while it holds the statements of a group's taxpayers (an office
// run on a server), else none.
db::GroupWriter* heldBy(Connection& c);
// Runs `sql` (a DELETE or an UPDATE) with `params`, or holds it for the group (heldBy).
void write(Connection& c, const QString& sql, const Params& params);

db::Rows copyInEngine(Connection& c, Run& run, const Copied& t, const QString& where, const Params& whereValues,
                      const Overrides& set);
db::Rows copyInEngine(Connection& c, Run& run, const Copied& t, const QString& where, const Params& whereValues,
                      const std::vector<const QVariant*>& given);
qint64 copyWithNewKey(Connection& c, Run& run, const Copied& t, const QString& keyColumn, qint64 oldKey,
                      const Overrides& set);
qint64 copyWithNewKey(Connection& c, Run& run, const Copied& t, const QString& keyColumn, qint64 oldKey,
                      std::vector<const QVariant*> given);
void copyChildren(Connection& c, Run& run, const QString& table, const QString& keyColumn, qint64 oldKey, qint64 newKey,
                  Overrides set = {});
// A detail table of a header that copyWithDetails copies, with the columns it sets besides the
// header's key.
struct DetailCopy {
    const schema::Table::Detail* detail;
    Overrides set = {};
};
qint64 copyWithDetails(Connection& c, Run& run, const Copied& t, const QString& keyColumn, qint64 oldKey,
                       const Overrides& set, const std::vector<DetailCopy>& details);
void deleteWithDetails(Connection& c, const schema::Table& header, qint64 key);
QVariant shiftDateOneYear(const QVariant& v);

// --- the run's identity (yearend_rows.cpp) ---------------------------------------------------------------

// The current year's rows of the kinds whose records a carry copies with their details.
extern const QString kAccountsSql;
extern const QString kBalanceSheetsSql;
extern const QString kEmploymentSql;

// --- a taxpayer's reads fetched before his turn (yearend_rows.cpp) ----------------------------------

// The reads of one taxpayer of an office run sent ahead with those of the next few (on a server,
// one round trip for them all), each with its rows: his carry takes them in place of reading them
// again. What his turn reads of them is what nothing an earlier taxpayer or an earlier step of his
// writes changes, and he was locked before they were read.
struct ReadAhead {
    bool allowed = false;  // the user's right on both years, asked with the reads
    std::vector<std::pair<db::Query, Recordset>> rows;
    // His capital-allowance records that the next year's computation reads, when read ahead.
    std::shared_ptr<computation::loading::TaxpayerReads> loads;

    // The rows of the query of that text and those values, taken out; none when it was not read.
    std::optional<Recordset> take(const QString& sql, const Params& params);
};

struct Carry {
    Connection& c;
    Run& run;
    QString ref;   // trimmed
    QString ya;    // trimmed
    QString next;  // ya + 1
    QString prefix, name, fileNo, ic;

    // What the taxpayer's earlier steps found, which a later step would otherwise ask again:
    // nothing of the carry changes it in between. The current year's balance sheets, accounts
    // and employment records, when the office run's look at the kinds the year holds read them:
    std::optional<Recordset> balanceSheets = {}, accounts = {}, employment = {};
    std::optional<qint64> openingBalance = {};              // the next year's opening-balance header
    std::optional<std::optional<qint64>> otherSource = {};  // the current year's other-source record, if any
    std::optional<qint64> nextOtherSource = {};             // the next year's other-source record
    // The other-source kinds the run carries for him, in their order: the lines of each read with
    // the records, once, and kept here until its step.
    std::vector<Step> otherSourceSteps = {};
    std::map<Step, std::vector<Recordset>> otherSourceLinesRead = {};
    // The kinds whose figures the next year's record took already, with the first kind's.
    std::vector<Step> otherSourceFiguresCopied = {};
    // What was read ahead for him, when anything was (an office run on a server).
    ReadAhead* ahead = nullptr;
};

Recordset readOnce(Carry& r, std::optional<Recordset>& read, const QString& sql);
// The rows of each of `reads`, in their order: those read ahead for the taxpayer taken, the rest
// read now, together.
std::vector<Recordset> readMany(Carry& r, const std::vector<db::Query>& reads);
Recordset readNow(Carry& r, const QString& sql, const Params& params);
qint64 addOpeningBalance(Carry& r);
qint64 findOrAddOpeningBalance(Carry& r);

// --- the carry of each kind (yearend_carry.cpp) -----------------------------------------------------------

// The reads of the carry of each kind that nothing written before them in a run changes, each as
// its carry sends it, for the office run to read them ahead (those of every kind ticked: a
// taxpayer whose year lacks a kind leaves its reads unused).
std::vector<db::Query> sourcesReads(const QString& ref, const QString& ya, const QString& next);
db::Query profitLossNextKeys(const QString& ref, const QString& next);
// The keys of the current year's adjustment lines of both tables, each in its order.
std::vector<db::Query> adjustmentLinesReads(const QString& ref, const QString& ya);
std::vector<db::Query> otherSourceReads(Run& run, const QString& ref, const QString& ya, const QString& next,
                                        const std::vector<Step>& steps);
std::vector<db::Query> employmentReads(const QString& ref, const QString& ya, const QString& next);
// A box of the run's own caption, a question of it (Yes or No), and whether a read finds any row.
msgbox::Box caution(const QString& text, int style);
msgbox::Box question(const QString& text);
bool any(Connection& c, const QString& sql, const Params& params);

// The first read of otherSourceReads: the keys of the first other-source records of both years.
extern const QString kOtherSourceKeysOfYears;

void carrySources(Carry& r);
void carryProfitLoss(Carry& r);
void carryBalanceSheets(Carry& r);

struct LineCopy {
    const char* table;
    const char* dateColumn;  // moved on one year; null for none
    const char* flagColumn;  // a missing value becomes 0; null for none
    const char* order;       // the lines' own order (their keys), as they are read and copied
};

// A kind of other-source income that the year end carries: the columns of the record that begin
// with `prefix`, and its line tables.
struct OtherSourceKind {
    const char* prefix;
    Step step;
    std::vector<LineCopy> lines;
};
const std::vector<OtherSourceKind>& otherSourceKinds();
const OtherSourceKind& otherSourceKind(Step step);

void carryOtherSource(Carry& r, const OtherSourceKind& kind);
void carryEmployment(Carry& r);

}  // namespace yearend::internal
