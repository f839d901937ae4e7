#pragma once
// The formula language of the reports: record-selection formulas as the printing dialogs write
// them ({TABLE.COLUMN} compared with double-quoted texts, joined by and, or and parentheses) and
// the expressions of the report definitions (join conditions, filters, the values of columns
// and lines, the conditions that show a section).
//
// A formula is parsed into a tree once. The tree is turned into an SQL condition whose values
// all travel as bound parameters (nothing a user typed ever becomes SQL text; table and column
// names are checked to be plain identifiers), or it is worked out in memory against one row.
//
//   {TABLE.COLUMN}  {COLUMN}      a field; an unqualified field belongs to the table in scope
//   {?Name}                       a parameter of the report
//   "text" 'text'                 a text; a doubled quote stands for one quote
//   12  12.5                      a number
//   = <> < > <= >=                comparisons
//   and or not ( )                logic
//   + - * /                       arithmetic; in SQL, + between texts joins them
//   &                             joins texts
//   name(arg, ...)                iif(condition, then, else), sum(a, b, ...), trim(x),
//                                 upper(x), isempty(x), coalesce(a, b, ...) (the first that
//                                 is not empty), choose(n, a, b, ...) (the n-th),
//                                 lines(a, b, ...) (those not blank, one to a line);
//                                 trim, upper and coalesce also in SQL; and the functions
//                                 the program defines at its start (defineFunction: the
//                                 law's, law/report_functions.h)

#include "platform/db/db.h"
#include "platform/failure.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace report {

// A report that cannot be produced: a definition or formula that does not read, a report file
// that is missing, a table or column the database does not hold. description() is what the
// user is shown.
class ReportError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

namespace formula {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// A formula is worked out by walking its tree, one call per level: a formula may nest
// parentheses, functions, signs and "not" this deep, and its tree (every term joined to the one
// before it adds a level) may be this high. Beyond that it is refused, never worked out.
inline constexpr int kMaxNesting = 64;
inline constexpr int kMaxHeight = 1000;

struct Node {
    enum Kind { Field, Param, Text, Number, Unary, Binary, Call };
    Kind kind = Text;
    QString table;   // Field: the table (empty: the table in scope)
    QString column;  // Field
    QString name;    // Param, Call (lower case for Call)
    QString text;    // Text
    double number = 0;
    QString op;  // Unary: "-", "not"; Binary: "or", "and", "=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/", "&"
    std::vector<NodePtr> args;
    int height = 1;  // the levels of the tree below and including this node
};

// A node over its arguments, its height worked out; throws ReportError when the tree would be
// higher than kMaxHeight.
NodePtr makeNode(Node node);
// "a and b"; either may be nullptr (the other is the condition).
NodePtr conjunction(NodePtr a, NodePtr b);

// Parses a formula; an empty or blank text gives nullptr (no condition). Throws ReportError,
// naming the position where reading stopped.
NodePtr parse(const QString& text);

// Every field the formula names, in the order they appear (duplicates kept).
void collectFields(const NodePtr& node, std::vector<const Node*>& out);

// What turning a formula into SQL needs to know about its fields.
struct SqlScope {
    // The SQL of a field of the statement ("TABLE.COLUMN"), or an empty text when the field is
    // not one of the statement's tables: its value then comes from `outerValue` as a parameter
    // (a child list's link to its parent row). The table is already resolved.
    std::function<QString(const QString& table, const QString& column)> fieldSql;
    std::function<QVariant(const QString& table, const QString& column)> outerValue;
    // Whether a field holds numbers (its values are compared and added as numbers).
    std::function<bool(const QString& table, const QString& column)> numeric;
    std::function<QString(const QString& name)> parameter;
    // The table of an unqualified field.
    QString defaultTable;
};

// The SQL condition or value of a formula, appending its bound values to `params`. Throws
// ReportError for what SQL cannot express (functions).
QString toSql(const NodePtr& node, const SqlScope& scope, db::Params& params);

// Working a formula out against one row.
struct EvalScope {
    std::function<QVariant(const QString& table, const QString& column)> field;  // table resolved
    std::function<QString(const QString& name)> parameter;
    QString defaultTable;
};

// A value: a text, or a number when arithmetic or a number literal made it.
struct Value {
    QString text;
    bool isNumber = false;
    double number = 0;

    static Value ofText(const QString& t) { return {t, false, 0}; }
    static Value ofNumber(double n);
    // The value as a number: a text is read as an amount (empty or not a number: 0).
    double asNumber() const;
    bool truth() const;
};

Value evaluate(const NodePtr& node, const EvalScope& scope);

// A function a floor above the report engine adds to the language, for what only that floor
// knows (the law of a year): worked out against a row from the values of its arguments, never
// in SQL. The name is written in lower case; a second definition of a name replaces the first.
using ProgramFunction = std::function<Value(const std::vector<Value>& args)>;
void defineFunction(const QString& name, ProgramFunction function);
// Takes every defined function away: the language as a program finds it before its start.
void forgetFunctions();
bool holds(const NodePtr& node, const EvalScope& scope);  // a null formula holds

// A text written as a double-quoted literal of the formula language (a quote inside doubled).
QString quoted(const QString& text);
// The text of the literal whose quote stands at `at` in `s` (the quote doubled inside it stands
// for itself) into `text`: where the literal ends, after its closing quote; -1 when it is not
// closed.
int unquoted(const QString& s, int at, QString& text);

}  // namespace formula
}  // namespace report
