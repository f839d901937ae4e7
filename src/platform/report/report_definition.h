#pragma once
// Report definitions: the files of the program folder's "reports" folder that say what a report
// reads and how it is laid out. A report file name of the printing windows ("rptHK1.rpt") names
// one of them; an office may change a layout by editing its file, without a new program.
//
// A definition is a text file of statements, one per line; "#" starts a comment line. Texts are
// double-quoted, fields and expressions are written in the formula language (report_formula.h).
//
//   title "Computation of Statutory Business Income"   the heading of every page
//   orientation landscape                              (portrait without it)
//   include rptHK1.rpt                                 start from another definition (the first
//                                                      statement only; five deep at most, and a
//                                                      layout with all it includes under 256 KB)
//   translate "Year of Assessment" "Tahun Taksiran"    print one fixed text as another
//   translateif {?LANG} = "true"                       ... only while the condition holds
//   subtitle "Source: " & {?SourceType}                a line under the title of every page
//   parameter PrintDetails "1"                         a parameter and its value when none is given
//   from INCOME_ADJUSTED                               the table with one row per record printed
//   join TAXP_PROFILE on <condition>                   a further table (rows without a match stay)
//   where <condition>                                  rows the report always leaves out
//   order {ADJ_REF_NO} {ADJ_YA} {ADJ_KEY} desc         order of the records
//   taxpayer {ADJ_REF_NO} {ADJ_YA}                     reference number and year of each record:
//                                                      the rights on the records and the head block
//   head none                                          no taxpayer head block and no page per taxpayer
//   group {CA_CATEGORY} "Category" [page]              subheading and subtotals by a value
//
// A report is either a table, one line per record:
//
//   columns
//   col "Reference No" {TP_REF_NO1}+{TP_REF_NO2} w=30  (w: width in mm; the rest share what is left)
//   col "Amount" {OS_DV_STAT_INCOME} amount total       (formats: text amount amount2 number;
//                                                        total adds the column up)
//   sumby {CA_CATEGORY} {CA_OPN_RATE}                   records that agree print as one line
//
// or a form of lines, printed for every record:
//
//   heading "Gross income"                 a heading in bold
//   line "Salary" {EI_SALARY} amount col=1 a label and its value (col=1: the inner amount column,
//                                          col=2 the outer one; indent=n; bold; nonzero hides a
//                                          line whose value is empty or zero)
//   line "Employer" {EI_EMPLOYER} text     a text value beside its label
//   line ("At " & {RATE} & "%") {TAX} amount2 inner={INCOME}
//                                          a label worked out from the record, and a second
//                                          figure in the inner column
//   rule [col=1]   double                  a rule above the next figure, a double rule
//   gap                                    an empty line
//   text {EI_NOTE}                         a paragraph of text
//   newpage                                the rest of the record on a new page
//   if <condition> ... endif               statements printed only when the condition holds
//   list TAX_GIFTS                         the lines of a further table that belong to the record
//     link {TAX_GIFTS.TC_KEY} = {TAX_COMPUTATION.TC_KEY}
//     join <table> on <condition>          a further table joined to the list's lines
//     where <condition>   order {TCG_KEY}   if <condition>
//     col ...                              its columns, as above
//     nonzero                              leaves out the lines whose amounts are all empty or 0
//     col "Given" {TCR_AMOUNT} amount2 within={TC_REBATES}
//                                          each line shows at most what the record's figure leaves
//                                          after the lines above it (a total shared out in order)
//     total "Total gifts"                  a line with the totals of its total columns
//   end
//
// A heading is kept on one page with the first line of what follows it; a text too long for its
// table column takes the lines it needs, and so does a long title.
//
// Any statement but the first ones may end with "if <condition>".

#include "platform/report/report_formula.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace report {

enum class Format { Text, Amount, Amount2, Number };
enum class Align { Auto, Left, Right, Center };

struct OrderKey {
    formula::NodePtr field;
    bool descending = false;
};

struct Column {
    QString header;
    formula::NodePtr value;
    Format format = Format::Text;
    Align align = Align::Auto;
    double width = 0;  // mm; 0 shares what the others leave
    bool total = false;
    bool bold = false;
    // Inside a list: the figure of the record the list's lines share in their order; each line
    // shows its value up to what the lines before it left of the figure, and nothing below 0.
    formula::NodePtr within;
};

struct Join {
    QString table;
    formula::NodePtr on;
};

struct ListSpec {
    QString table;
    std::vector<Join> joins;
    formula::NodePtr link;
    formula::NodePtr where;
    std::vector<OrderKey> order;
    std::vector<Column> columns;
    QString totalLabel;
    bool hasTotal = false;
    bool nonzero = false;  // lines whose amount columns are all empty or zero are left out
};

struct Item {
    enum Kind { Heading, Line, Rule, DoubleRule, Gap, Text, NewPage, List };
    Kind kind = Line;
    QString label;
    formula::NodePtr labelValue;  // a label worked out from the record ("(...)" in place of the text)
    formula::NodePtr value;
    formula::NodePtr inner;       // a second figure of the line, in the inner amount column
    Format format = Format::Amount;
    int column = 2;  // amount column of a line: 1 inner, 2 outer
    int indent = 0;
    bool bold = false;
    bool nonzero = false;
    formula::NodePtr condition;
    ListSpec list;
};

struct GroupSpec {
    formula::NodePtr value;
    QString caption;
    bool newPage = false;
};

struct Definition {
    QString name;  // the file's name
    QString title;
    bool landscape = false;
    QString from;
    std::vector<Join> joins;
    formula::NodePtr where;
    std::vector<OrderKey> order;
    formula::NodePtr refField;
    formula::NodePtr yearField;
    bool head = true;
    std::vector<GroupSpec> groups;
    std::map<QString, QString> parameters;  // declared parameters and their defaults
    std::map<QString, QString> translations;
    // The translations apply only while this holds (a language parameter); always without it.
    formula::NodePtr translateIf;
    // Lines under the title of every page (texts worked out from the parameters).
    std::vector<formula::NodePtr> subtitles;
    // A table's records that agree in these fields print as one line, their total columns added.
    std::vector<formula::NodePtr> sumBy;
    bool tableMode = false;
    std::vector<Column> columns;
    std::vector<Item> items;

    // The text to print for a fixed text (its translation, or itself).
    QString tr(const QString& text) const;
    // Every table the report's main statement reads: the main table and the joined ones.
    QStringList tables() const;
    // Every table the report prints from: those of the main statement and those of its lists
    // with their joins.
    QStringList printedTables() const;
    // Drops the translations when their condition does not hold for these parameters.
    void chooseLanguage(const std::function<QString(const QString&)>& parameter);
};

// Reads a definition from its text; `name` names it in messages, `includeLoader` reads the
// text of a definition that an include names. Throws ReportError with the line number.
Definition parseDefinition(const QString& text, const QString& name,
                           const std::function<QString(const QString& name)>& includeLoader = {});
// Reads a definition file (Windows-1252 text, as every text file of the program folder).
// Throws ReportError when it is missing or does not read.
Definition loadDefinition(const QString& path);

}  // namespace report
