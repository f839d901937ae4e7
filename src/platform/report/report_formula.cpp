#include "platform/report/report_formula.h"

#include "platform/amount.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>

namespace report {

namespace formula {

namespace {

struct Token {
    enum Kind { End, Field, Param, Text, Number, Word, Op } kind = End;
    QString text;
    int pos = 0;
};

[[noreturn]] void fail(const QString& source, int pos, const QString& what)
{
    throw ReportError(QStringLiteral("The formula \"%1\" cannot be read at position %2: %3.")
                          .arg(source.trimmed())
                          .arg(pos + 1)
                          .arg(what));
}

// A field "{table.column}" or a parameter "{?name}" at `i`; returns where it ends.
int readBraced(const QString& s, int i, Token& t)
{
    const int close = s.indexOf(QLatin1Char('}'), i + 1);
    if (close < 0)
        fail(s, i, QStringLiteral("a field without its closing brace"));
    QString inner = s.mid(i + 1, close - i - 1).trimmed();
    if (inner.startsWith(QLatin1Char('?'))) {
        t.kind = Token::Param;
        t.text = inner.mid(1).trimmed();
        if (!db::isIdentifier(t.text))
            fail(s, i, QStringLiteral("\"%1\" is no parameter name").arg(inner));
    } else {
        t.kind = Token::Field;
        t.text = inner;
    }
    return close + 1;
}

// A text in the quotes at `i` (the quote doubled inside it stands for itself); returns where it
// ends.
int readQuoted(const QString& s, int i, Token& t)
{
    const int end = unquoted(s, i, t.text);
    if (end < 0)
        fail(s, i, QStringLiteral("a text without its closing quote"));
    t.kind = Token::Text;
    return end;
}

// A run of the characters `belongs` takes from `i` on, as a token of `kind`; returns where it ends.
template <typename Belongs>
int readRun(const QString& s, int i, Token::Kind kind, Token& t, Belongs belongs)
{
    int j = i;
    while (j < s.size() && belongs(s[j]))
        ++j;
    t.kind = kind;
    t.text = s.mid(i, j - i);
    return j;
}

int readOperator(const QString& s, int i, Token& t)
{
    const QChar c = s[i];
    const QString two = s.mid(i, 2);
    t.kind = Token::Op;
    if (two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("<>")) {
        t.text = two;
        return i + 2;
    }
    if (!QStringLiteral("=<>+-*/&(),").contains(c))
        fail(s, i, QStringLiteral("the character \"%1\" has no meaning here").arg(c));
    t.text = QString(c);
    return i + 1;
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == QLatin1Char('{'))
            i = readBraced(s, i, t);
        else if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            i = readQuoted(s, i, t);
        else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit()))
            i = readRun(s, i, Token::Number, t, [](QChar d) { return d.isDigit() || d == QLatin1Char('.'); });
        else if (c.isLetter() || c == QLatin1Char('_'))
            i = readRun(s, i, Token::Word, t, [](QChar d) { return d.isLetterOrNumber() || d == QLatin1Char('_'); });
        else
            i = readOperator(s, i, t);
        out.push_back(t);
    }
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

class Parser {
public:
    explicit Parser(const QString& source) : source_(source), tokens_(tokenize(source)) {}

    NodePtr parseAll()
    {
        NodePtr n = orExpr();
        if (peek().kind != Token::End)
            fail(source_, peek().pos, QStringLiteral("\"%1\" was not expected").arg(peek().text));
        return n;
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    Token take() { return tokens_[pos_++]; }
    bool isWord(const char* w) const
    {
        return peek().kind == Token::Word && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char* o) const { return peek().kind == Token::Op && peek().text == QLatin1String(o); }

    // One level deeper into the formula for as long as it lives: parentheses, a function's
    // arguments, a sign or a "not".
    class Deeper {
    public:
        explicit Deeper(Parser& p) : p_(p)
        {
            if (++p_.nesting_ > kMaxNesting)
                fail(p_.source_, p_.peek().pos,
                     QStringLiteral("it nests parentheses, functions and signs more than %1 deep").arg(kMaxNesting));
        }
        ~Deeper() { --p_.nesting_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        Parser& p_;
    };

    NodePtr node(Node n, int pos) const
    {
        try {
            return makeNode(std::move(n));
        } catch (const ReportError&) {
            fail(source_, pos,
                 QStringLiteral("it joins more than %1 terms one after another; split it into shorter ones")
                     .arg(kMaxHeight));
        }
    }

    NodePtr binary(const QString& op, NodePtr a, NodePtr b) const
    {
        Node n;
        n.kind = Node::Binary;
        n.op = op;
        n.args = {std::move(a), std::move(b)};
        return node(std::move(n), peek().pos);
    }

    // Terms of the kind `term` reads joined left to right by the word `word`.
    NodePtr joinedByWord(const char* word, NodePtr (Parser::*term)())
    {
        NodePtr left = (this->*term)();
        while (isWord(word)) {
            take();
            left = binary(QString::fromLatin1(word), left, (this->*term)());
        }
        return left;
    }

    NodePtr orExpr()
    {
        const Deeper deeper(*this);
        return joinedByWord("or", &Parser::andExpr);
    }

    NodePtr andExpr() { return joinedByWord("and", &Parser::notExpr); }

    NodePtr notExpr()
    {
        if (isWord("not"))
            return prefixed(QStringLiteral("not"), &Parser::notExpr);
        return comparison();
    }

    NodePtr comparison()
    {
        NodePtr left = sum();
        static const char* const ops[] = {"=", "<>", "<=", ">=", "<", ">"};
        for (const char* op : ops) {
            if (isOp(op)) {
                take();
                return binary(QString::fromLatin1(op), left, sum());
            }
        }
        return left;
    }

    // The operator before `operand` (the next term of its kind), its token taken.
    NodePtr prefixed(const QString& op, NodePtr (Parser::*operand)())
    {
        const Deeper deeper(*this);
        take();
        Node n;
        n.kind = Node::Unary;
        n.op = op;
        n.args = {(this->*operand)()};
        return node(std::move(n), peek().pos);
    }

    // Terms of the kind `term` reads joined left to right by any of `ops`.
    NodePtr joined(std::initializer_list<const char*> ops, NodePtr (Parser::*term)())
    {
        NodePtr left = (this->*term)();
        while (std::any_of(ops.begin(), ops.end(), [&](const char* op) { return isOp(op); })) {
            const QString op = take().text;
            left = binary(op, left, (this->*term)());
        }
        return left;
    }

    NodePtr sum() { return joined({"+", "-", "&"}, &Parser::product); }

    NodePtr product() { return joined({"*", "/"}, &Parser::unary); }

    NodePtr unary()
    {
        if (isOp("-"))
            return prefixed(QStringLiteral("-"), &Parser::unary);
        return atom();
    }

    // A field "{table.column}", or "{column}" of the report's own table.
    NodePtr field(const Token& t)
    {
        auto n = std::make_shared<Node>();
        const int dot = t.text.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            n->table = t.text.left(dot).trimmed().toUpper();
            n->column = t.text.mid(dot + 1).trimmed().toUpper();
        } else {
            n->column = t.text.trimmed().toUpper();
        }
        if ((dot >= 0 && !db::isIdentifier(n->table)) || !db::isIdentifier(n->column))
            fail(source_, t.pos, QStringLiteral("{%1} is no field of a table").arg(t.text));
        n->kind = Node::Field;
        return n;
    }

    // A function's call, its name `t` taken: its arguments in parentheses.
    NodePtr call(const Token& t)
    {
        if (!isOp("("))
            fail(source_, t.pos, QStringLiteral("\"%1\" is neither a field nor a function").arg(t.text));
        take();
        Node n{};
        n.kind = Node::Call;
        n.name = t.text.toLower();
        if (!isOp(")")) {
            n.args.push_back(orExpr());
            while (isOp(",")) {
                take();
                n.args.push_back(orExpr());
            }
        }
        if (!isOp(")"))
            fail(source_, peek().pos, QStringLiteral("a closing parenthesis is missing"));
        take();
        return node(std::move(n), t.pos);
    }

    NodePtr atom()
    {
        const Token t = take();
        auto n = std::make_shared<Node>();
        switch (t.kind) {
            case Token::Field:
                return field(t);
            case Token::Param:
                n->kind = Node::Param;
                n->name = t.text;
                return n;
            case Token::Text:
                n->kind = Node::Text;
                n->text = t.text;
                return n;
            case Token::Number: {
                bool ok = false;
                n->number = t.text.toDouble(&ok);
                if (!ok)
                    fail(source_, t.pos, QStringLiteral("\"%1\" is no number").arg(t.text));
                n->kind = Node::Number;
                return n;
            }
            case Token::Word:
                return call(t);
            case Token::Op:
                if (t.text == QLatin1String("(")) {
                    NodePtr inner = orExpr();
                    if (!isOp(")"))
                        fail(source_, peek().pos, QStringLiteral("a closing parenthesis is missing"));
                    take();
                    return inner;
                }
                fail(source_, t.pos, QStringLiteral("\"%1\" was not expected").arg(t.text));
            case Token::End:
                break;
        }
        fail(source_, t.pos, QStringLiteral("the formula ends too soon"));
    }

    QString source_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int nesting_ = 0;
};

bool isComparison(const QString& op)
{
    return op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
           op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=");
}

bool isArithmetic(const QString& op)
{
    return op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") || op == QLatin1String("/");
}

QString tableOf(const Node& n, const QString& defaultTable)
{
    return n.table.isEmpty() ? defaultTable : n.table;
}

// Whether the SQL of a node is a number (a numeric field, a number, arithmetic on them).
bool sqlNumeric(const Node& n, const SqlScope& scope)
{
    switch (n.kind) {
        case Node::Field:
            return scope.numeric && scope.numeric(tableOf(n, scope.defaultTable), n.column);
        case Node::Number:
            return true;
        case Node::Unary:
            return n.op == QLatin1String("-");
        case Node::Binary:
            if (n.op == QLatin1String("+"))
                return sqlNumeric(*n.args[0], scope) && sqlNumeric(*n.args[1], scope);
            return n.op == QLatin1String("-") || n.op == QLatin1String("*") || n.op == QLatin1String("/");
        default:
            return false;
    }
}

QVariant numberParam(double v)
{
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        return QVariant(static_cast<qlonglong>(v));
    return QVariant(v);
}

QString sqlOf(const Node& n, const SqlScope& scope, db::Params& params, bool wantNumber);

QString textOperand(const Node& n, const SqlScope& scope, db::Params& params)
{
    const QString sql = sqlOf(n, scope, params, false);
    if (n.kind == Node::Field && !sqlNumeric(n, scope))
        return QStringLiteral("COALESCE(%1, '')").arg(sql);
    return sql;
}

bool hasField(const Node& n)
{
    if (n.kind == Node::Field)
        return true;
    for (const NodePtr& a : n.args)
        if (hasField(*a))
            return true;
    return false;
}

// Texts joined together with "&" or "+", as the statement writes them ("a || b").
bool isJoinedText(const Node& n, const SqlScope& scope)
{
    return n.kind == Node::Binary &&
           (n.op == QLatin1String("&") ||
            (n.op == QLatin1String("+") && !(sqlNumeric(*n.args[0], scope) && sqlNumeric(*n.args[1], scope))));
}

QString sqlOfField(const Node& n, const SqlScope& scope, db::Params& params)
{
    const QString table = tableOf(n, scope.defaultTable);
    const QString sql = scope.fieldSql ? scope.fieldSql(table, n.column) : QString();
    if (!sql.isEmpty())
        return sql;
    if (!scope.outerValue)
        throw ReportError(
            QStringLiteral("The report does not read the table %1 (field {%1.%2}).").arg(table, n.column));
    const QVariant v = scope.outerValue(table, n.column);
    params.push_back(v.isNull() ? QVariant(QString()) : v);
    return QStringLiteral("?");
}

QString sqlOfComparison(const Node& n, const SqlScope& scope, db::Params& params)
{
    const Node& a = *n.args[0];
    const Node& b = *n.args[1];
    // A numeric field compared with a text that reads as a number compares numbers.
    const bool numeric = sqlNumeric(a, scope) || sqlNumeric(b, scope);
    QString l = sqlOf(a, scope, params, numeric);
    QString r = sqlOf(b, scope, params, numeric);
    // A text field compared with texts joined together (a taxpayer's reference number
    // joined from its three parts) is compared as a text of its own: the embedded engine
    // would otherwise give the comparison the column's text affinity, which keeps it from
    // the index of the joined texts. The comparison itself is the same.
    if (!numeric && a.kind == Node::Field && isJoinedText(b, scope))
        l = QStringLiteral("(%1 || '')").arg(l);
    if (!numeric && b.kind == Node::Field && isJoinedText(a, scope))
        r = QStringLiteral("(%1 || '')").arg(r);
    return QStringLiteral("(%1 %2 %3)").arg(l, n.op, r);
}

QString sqlOfBinary(const Node& n, const SqlScope& scope, db::Params& params)
{
    const Node& a = *n.args[0];
    const Node& b = *n.args[1];
    if (n.op == QLatin1String("and") || n.op == QLatin1String("or")) {
        const QString l = sqlOf(a, scope, params, false);
        const QString r = sqlOf(b, scope, params, false);
        return QStringLiteral("(%1 %2 %3)").arg(l, n.op.toUpper(), r);
    }
    if (isComparison(n.op))
        return sqlOfComparison(n, scope, params);
    if (isJoinedText(n, scope)) {
        const QString l = textOperand(a, scope, params);
        const QString r = textOperand(b, scope, params);
        return QStringLiteral("(%1 || %2)").arg(l, r);
    }
    for (const Node* side : {&a, &b}) {
        if (side->kind == Node::Field && !sqlNumeric(*side, scope))
            throw ReportError(
                QStringLiteral("The field {%1.%2} holds text; a selection cannot work out amounts held as text.")
                    .arg(tableOf(*side, scope.defaultTable), side->column));
    }
    const QString l = sqlOf(a, scope, params, true);
    const QString r = sqlOf(b, scope, params, true);
    return QStringLiteral("(%1 %2 %3)").arg(l, n.op, r);
}

QString sqlOfCall(const Node& n, const SqlScope& scope, db::Params& params)
{
    QStringList args;
    for (const NodePtr& a : n.args)
        args << sqlOf(*a, scope, params, false);
    if ((n.name == QLatin1String("trim") || n.name == QLatin1String("upper")) && args.size() == 1)
        return QStringLiteral("%1(%2)").arg(n.name.toUpper(), args[0]);
    if (n.name == QLatin1String("coalesce") && !args.isEmpty())
        return QStringLiteral("COALESCE(%1)").arg(args.join(QStringLiteral(", ")));
    throw ReportError(QStringLiteral("The function %1() cannot be used in a selection.").arg(n.name));
}

QString sqlOf(const Node& n, const SqlScope& scope, db::Params& params, bool wantNumber)
{
    // A condition on parameters and texts alone is decided here, so that the statement never
    // compares two bound values with each other.
    const bool condition = (n.kind == Node::Binary &&
                            (isComparison(n.op) || n.op == QLatin1String("and") || n.op == QLatin1String("or"))) ||
                           (n.kind == Node::Unary && n.op == QLatin1String("not"));
    if (condition && !hasField(n)) {
        EvalScope e;
        e.parameter = scope.parameter;
        return evaluate(std::make_shared<Node>(n), e).truth() ? QStringLiteral("(1 = 1)") : QStringLiteral("(1 = 0)");
    }
    switch (n.kind) {
        case Node::Field:
            return sqlOfField(n, scope, params);
        case Node::Param:
            params.push_back(scope.parameter ? scope.parameter(n.name) : QString());
            return QStringLiteral("?");
        case Node::Text: {
            if (wantNumber && amount::isNumeric(n.text)) {
                params.push_back(numberParam(amount::parse(n.text)));
                return QStringLiteral("?");
            }
            params.push_back(n.text);
            return QStringLiteral("?");
        }
        case Node::Number:
            params.push_back(numberParam(n.number));
            return QStringLiteral("?");
        case Node::Unary:
            if (n.op == QLatin1String("not"))
                return QStringLiteral("(NOT %1)").arg(sqlOf(*n.args[0], scope, params, false));
            return QStringLiteral("(-%1)").arg(sqlOf(*n.args[0], scope, params, true));
        case Node::Binary:
            return sqlOfBinary(n, scope, params);
        case Node::Call:
            return sqlOfCall(n, scope, params);
    }
    return {};
}

int compareValues(const Value& a, const Value& b)
{
    if (a.isNumber || b.isNumber) {
        const double x = a.asNumber();
        const double y = b.asNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

NodePtr makeNode(Node node)
{
    int below = 0;
    for (const NodePtr& a : node.args)
        if (a)
            below = std::max(below, a->height);
    node.height = below + 1;
    if (node.height > kMaxHeight)
        throw ReportError(
            QStringLiteral("The formula is too deep to be worked out: more than %1 levels.").arg(kMaxHeight));
    return std::make_shared<const Node>(std::move(node));
}

NodePtr conjunction(NodePtr a, NodePtr b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    Node n;
    n.kind = Node::Binary;
    n.op = QStringLiteral("and");
    n.args = {std::move(a), std::move(b)};
    return makeNode(std::move(n));
}

NodePtr parse(const QString& text)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    return Parser(text).parseAll();
}

void collectFields(const NodePtr& node, std::vector<const Node*>& out)
{
    if (!node)
        return;
    if (node->kind == Node::Field)
        out.push_back(node.get());
    for (const NodePtr& a : node->args)
        collectFields(a, out);
}

QString toSql(const NodePtr& node, const SqlScope& scope, db::Params& params)
{
    if (!node)
        return {};
    return sqlOf(*node, scope, params, false);
}

Value Value::ofNumber(double n)
{
    Value v;
    v.isNumber = true;
    v.number = n;
    v.text = amount::general(n);
    return v;
}

double Value::asNumber() const
{
    return isNumber ? number : amount::parseOrZero(text);
}

bool Value::truth() const
{
    if (isNumber)
        return number != 0;
    const QString t = text.trimmed();
    return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

namespace {

std::map<QString, ProgramFunction>& programFunctions()
{
    static std::map<QString, ProgramFunction> functions;
    return functions;
}

}  // namespace

void defineFunction(const QString& name, ProgramFunction function)
{
    programFunctions()[name.toLower()] = std::move(function);
}

void forgetFunctions()
{
    programFunctions().clear();
}

namespace {

// Whether `op` holds of two values that compare as `c` (below, equal to or above nought).
bool compared(const QString& op, int c)
{
    if (op == QLatin1String("="))
        return c == 0;
    if (op == QLatin1String("<>"))
        return c != 0;
    if (op == QLatin1String("<"))
        return c < 0;
    if (op == QLatin1String(">"))
        return c > 0;
    if (op == QLatin1String("<="))
        return c <= 0;
    return c >= 0;
}

Value evaluateBinary(const Node& n, const EvalScope& scope)
{
    if (n.op == QLatin1String("and"))
        return Value::ofNumber(evaluate(n.args[0], scope).truth() && evaluate(n.args[1], scope).truth());
    if (n.op == QLatin1String("or"))
        return Value::ofNumber(evaluate(n.args[0], scope).truth() || evaluate(n.args[1], scope).truth());
    const Value a = evaluate(n.args[0], scope);
    const Value b = evaluate(n.args[1], scope);
    if (isComparison(n.op))
        return Value::ofNumber(compared(n.op, compareValues(a, b)) ? 1 : 0);
    if (n.op == QLatin1String("&"))
        return Value::ofText(a.text + b.text);
    if (isArithmetic(n.op)) {
        const double x = a.asNumber();
        const double y = b.asNumber();
        if (n.op == QLatin1String("+"))
            return Value::ofNumber(x + y);
        if (n.op == QLatin1String("-"))
            return Value::ofNumber(x - y);
        if (n.op == QLatin1String("*"))
            return Value::ofNumber(x * y);
        return Value::ofNumber(y == 0 ? 0 : x / y);
    }
    return Value::ofText({});
}

// The texts of the arguments that are not blank, one to a line (an address) where `lines`;
// else the first of them (empty when every one is).
Value firstOrLines(const Node& n, const EvalScope& scope, bool lines)
{
    QStringList out;
    for (const NodePtr& a : n.args) {
        const Value v = evaluate(a, scope);
        const QString t = v.text.trimmed();
        if (t.isEmpty())
            continue;
        if (!lines)
            return v;
        out << t;
    }
    return lines ? Value::ofText(out.join(QLatin1Char('\n'))) : Value::ofText({});
}

Value evaluateCall(const Node& n, const EvalScope& scope)
{
    const auto arg = [&](size_t i) { return i < n.args.size() ? evaluate(n.args[i], scope) : Value::ofText({}); };
    if (n.name == QLatin1String("iif"))
        return arg(0).truth() ? arg(1) : arg(2);
    if (n.name == QLatin1String("sum")) {
        double total = 0;
        for (size_t i = 0; i < n.args.size(); ++i)
            total += arg(i).asNumber();
        return Value::ofNumber(total);
    }
    if (n.name == QLatin1String("trim"))
        return Value::ofText(arg(0).text.trimmed());
    if (n.name == QLatin1String("upper"))
        return Value::ofText(arg(0).text.toUpper());
    // coalesce(a, b, ...): the first that is not blank; lines(a, b, ...): those that are not,
    // one to a line (an address).
    if (n.name == QLatin1String("coalesce") || n.name == QLatin1String("lines"))
        return firstOrLines(n, scope, n.name == QLatin1String("lines"));
    if (n.name == QLatin1String("choose")) {
        // choose(n, first, second, ...): the n-th of the texts, empty when there is none.
        const int i = static_cast<int>(arg(0).asNumber());
        return i >= 1 && static_cast<size_t>(i) < n.args.size() ? arg(static_cast<size_t>(i)) : Value::ofText({});
    }
    if (n.name == QLatin1String("isempty"))
        return Value::ofNumber(arg(0).text.trimmed().isEmpty() ? 1 : 0);
    if (const auto it = programFunctions().find(n.name); it != programFunctions().end()) {
        std::vector<Value> values;
        for (size_t i = 0; i < n.args.size(); ++i)
            values.push_back(arg(i));
        return it->second(values);
    }
    throw ReportError(QStringLiteral("The report uses the unknown function %1().").arg(n.name));
}

}  // namespace

Value evaluate(const NodePtr& node, const EvalScope& scope)
{
    if (!node)
        return Value::ofText({});
    const Node& n = *node;
    switch (n.kind) {
        case Node::Field: {
            const QVariant v = scope.field ? scope.field(tableOf(n, scope.defaultTable), n.column) : QVariant();
            if (v.isNull())
                return Value::ofText({});
            // Dates print as the system shows them everywhere, never in the machine's form.
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                return Value::ofText(QLocale::c().toString(v.toDate(), QStringLiteral("dd MMM yyyy")));
            return Value::ofText(v.toString());
        }
        case Node::Param:
            return Value::ofText(scope.parameter ? scope.parameter(n.name) : QString());
        case Node::Text:
            return Value::ofText(n.text);
        case Node::Number:
            return Value::ofNumber(n.number);
        case Node::Unary:
            if (n.op == QLatin1String("not"))
                return Value::ofNumber(evaluate(n.args[0], scope).truth() ? 0 : 1);
            return Value::ofNumber(-evaluate(n.args[0], scope).asNumber());
        case Node::Binary:
            return evaluateBinary(n, scope);
        case Node::Call:
            return evaluateCall(n, scope);
    }
    return Value::ofText({});
}

bool holds(const NodePtr& node, const EvalScope& scope)
{
    return !node || evaluate(node, scope).truth();
}

int unquoted(const QString& s, int at, QString& text)
{
    const QChar quote = s[at];
    const int n = s.size();
    text.clear();
    int j = at + 1;
    while (j < n) {
        if (s[j] == quote) {
            if (j + 1 < n && s[j + 1] == quote) {
                text += quote;
                j += 2;
                continue;
            }
            return j + 1;
        }
        text += s[j++];
    }
    return -1;
}

QString quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

}  // namespace formula
}  // namespace report
