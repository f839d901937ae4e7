#pragma once
// Laying a report's records out on pages, without a display: the head of each page (the firm,
// the title, the taxpayer), the tables with their groups and totals, the lines of a form with
// their amount columns and lists, and the page numbers once the pages are counted. The records
// come a batch at a time; what a table has summed goes on from one batch to the next. Only the
// report engine's own files include it.

#include "platform/report/pages.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_reader.h"
#include "platform/report/request.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace report::detail {

// The pages of one report, laid out as its records come.
class Layout {
public:
    Layout(const Definition& def, const Request& req, const std::map<QString, QString>& params, Reader& reader,
           const Data& data, const QHash<QString, Head>& profiles, const QString& firm);

    // Lays out the groups of the rows read (all of them, or a batch of whole groups).
    void lay();

    // A report without a head for each taxpayer is one run of rows from its first page to its
    // end, laid out a batch at a time.
    void layRun();

    // After the last rows: what ends the report, and the pages numbered.
    Document finish();

private:
    // --- values
    formula::EvalScope scope(const Row& row, const SelectList* listCols = nullptr, const Row* listRow = nullptr,
                             const QString& listTable = {}) const;

    QString fieldText(const Row& row, const formula::NodePtr& f) const;

    Head headOf(const Row& row) const;

    std::vector<std::vector<size_t>> taxpayerGroups() const;

    // --- drawing
    void add(const TextBox& t);
    void rule(double x1, double x2, double y, double w = 0.2);

    void newPage(const Head* head);

    void ensure(double h);

    void numberPages();

    // --- tables
    std::vector<double> widths(const std::vector<Column>& cols, double total) const;

    static Align alignOf(const Column& c);

    // Up to 2 mm a character of 8.5-point bold: headers that might not fit take two lines.
    bool headerTwoLines(const std::vector<Column>& cols, const std::vector<double>& ws) const;

    // The height of a table's header with its rule.
    double headerHeight(const std::vector<Column>& cols, double w) const;

    void tableHeader(const std::vector<Column>& cols, double x0, double w);

    // The lines a cell's text takes: a text too long for its column is broken over several lines
    // rather than cut short (a child's full name, a long description); figures keep one line.
    static int cellLines(const Column& c, const QString& text, double width, bool bold);

    double rowHeight(const std::vector<Column>& cols, const std::vector<QString>& texts, double w, bool bold) const;

    void cells(const std::vector<Column>& cols, const std::vector<QString>& texts, double x0, double w, bool bold);

    void totalLine(const std::vector<Column>& cols, const std::vector<double>& totals, const QString& label, bool ruled,
                   double x0 = -1, double w = -1);

    // `left`: what each column shared out among a list's lines (within=) has left for this line
    // and those after it, taken down by this line's value.
    std::vector<QString> rowTexts(const std::vector<Column>& cols, const formula::EvalScope& s,
                                  std::vector<std::vector<double>*> sums, std::vector<double>* values = nullptr,
                                  std::vector<double>* left = nullptr);

    // A table of rows laid out a batch at a time: what it has summed and the groups it has open
    // go on from one batch to the next.
    struct TableRun {
        std::vector<double> groupTotals;
        std::vector<QString> open;
        std::vector<std::vector<double>> sub;
        bool first = true;
        int firstLevelGroups = 0;
        // Records that agree in the sumby fields wait to be printed as one line.
        std::vector<QString> pendingTexts;
        std::vector<double> pendingValues;
        QString pendingKey;
        bool pending = false;
    };

    void table(const std::vector<size_t>& rows);

    void tableBegin();

    void flushPending();

    void closeGroupsFrom(size_t level);

    void tableRows(const std::vector<size_t>& rows);
    // The groups a row of the table opens (those from the first whose value it changes), each
    // under its heading, the groups they follow closed.
    void openGroupsOf(const formula::EvalScope& s);

    void tableEnd();

    // --- forms
    double amountRight(int column) const;

    // The records of `rows`, the first one after a rule when it follows records laid before.
    void records(const std::vector<size_t>& rows, bool following = false);

    void item(const Item& it, size_t index, const Row& row);
    // A line item (a label and its amount or text) and a text item (a paragraph), `indent` in.
    void lineItem(const Item& it, const formula::EvalScope& s, double indent);
    void textItem(const Item& it, const formula::EvalScope& s, double indent);

    // The lines of a list that the record prints, read once per record.
    const std::vector<Row>& listLines(const Item& it, size_t index, const Row& row);

    // The room a list needs for its header and its first line.
    double listLead(const Item& it, size_t index, const Row& row, const Row& firstLine);

    // The room the first line printed after item `index` needs (what a heading keeps with it).
    double leadAfter(size_t index, const Row& row);

    void list(const Item& it, size_t index, const Row& row);

    const Definition& def_;
    const Request& req_;
    const std::map<QString, QString>& params_;
    Reader& reader_;
    const Data& data_;
    const QHash<QString, Head>& profiles_;
    QString firm_;
    Document doc_;
    double left_ = 0, right_ = 0, bottom_ = 0, width_ = 0, y_ = 0;
    QDate printDate_;
    std::optional<Head> currentHead_;
    const std::vector<Column>* tableColumns_ = nullptr;
    std::vector<double> grandTotals_;
    bool singleGroup_ = false;
    bool laidGroups_ = false;
    TableRun run_;
    std::map<size_t, std::vector<Row>> listLines_;  // the lists of the record being printed
};

}  // namespace report::detail
