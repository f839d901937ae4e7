#include "platform/report/report_definition.h"

#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace report {

namespace {

// One token of a statement: a quoted text, or a run of characters up to the next blank outside
// quotes, braces and parentheses (so that an expression's parts stay together).
struct Tok {
    QString raw;
    bool quoted = false;
    QString text;  // the quoted text without its quotes
};

std::vector<Tok> splitStatement(const QString& line, const std::function<void(const QString&)>& fail)
{
    std::vector<Tok> out;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        const int start = i;
        Tok t;
        if (line[i] == QLatin1Char('"')) {
            QString text;
            i = formula::unquoted(line, i, text);
            if (i < 0)
                fail(QStringLiteral("a text without its closing quote"));
            if (i < n && !line[i].isSpace()) {
                // A quoted text run into more characters is part of an expression.
                while (i < n && !line[i].isSpace())
                    ++i;
                t.raw = line.mid(start, i - start);
                out.push_back(t);
                continue;
            }
            t.quoted = true;
            t.text = text;
            t.raw = line.mid(start, i - start);
            out.push_back(t);
            continue;
        }
        int depth = 0;
        QChar quote;
        while (i < n) {
            const QChar c = line[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('{') || c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char('}') || c == QLatin1Char(')')) {
                --depth;
            } else if (c.isSpace() && depth <= 0) {
                break;
            }
            ++i;
        }
        t.raw = line.mid(start, i - start);
        out.push_back(t);
    }
    return out;
}

bool isFlag(const QString& word)
{
    static const QStringList flags = {QStringLiteral("text"),    QStringLiteral("amount"), QStringLiteral("amount2"),
                                      QStringLiteral("number"),  QStringLiteral("total"),  QStringLiteral("bold"),
                                      QStringLiteral("nonzero"), QStringLiteral("left"),   QStringLiteral("right"),
                                      QStringLiteral("center"),  QStringLiteral("desc"),   QStringLiteral("page")};
    return flags.contains(word);
}

bool isOption(const Tok& t)
{
    static const QRegularExpression keyValue(QStringLiteral("^[a-z]+=\\S+$"));
    return !t.quoted && (isFlag(t.raw) || keyValue.match(t.raw).hasMatch());
}

struct Parsed {
    QString label;
    bool hasLabel = false;
    formula::NodePtr labelValue;
    formula::NodePtr value;
    QStringList flags;
    std::map<QString, QString> options;
    formula::NodePtr condition;
};

// Statements inside "if ... endif" take every condition around them; this many may stand one
// inside another.
constexpr size_t kMaxIfs = 32;
// Wider than any page, in either orientation.
constexpr double kMostMillimetres = 1000;
// Includes one inside another: a definition that includes one that includes ... this many deep.
constexpr int kMostIncludeDepth = 5;

// What a definition and every definition it includes add up to, read together: far more than the
// largest layout the program ships (under 10,000 characters), so that a layout of thousands of
// lines or includes is refused at once rather than read for minutes.
constexpr qsizetype kMostLayoutCharacters = 256 * 1024;

class DefinitionParser {
public:
    DefinitionParser(const QString& name, std::function<QString(const QString&)> loader, qsizetype* read)
        : loader_(std::move(loader)), read_(read)
    {
        def_.name = name;
    }

    Definition run(const QString& text, int depth)
    {
        *read_ += text.size();
        if (*read_ > kMostLayoutCharacters)
            fail(tooLarge());
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            lineNo_ = i + 1;
            const QString line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            statement(line, depth);
            ++statements_;
        }
        if (list_)
            fail(QStringLiteral("a list is not closed by \"end\""));
        if (!conditions_.empty())
            fail(QStringLiteral("an \"if\" is not closed by \"endif\""));
        if (def_.from.isEmpty())
            fail(QStringLiteral("the definition names no table (\"from\")"));
        return def_;
    }

private:
    static QString tooLarge()
    {
        return QStringLiteral(
                   "with what it includes, it holds more than %1 characters, far more than any report "
                   "layout")
            .arg(kMostLayoutCharacters);
    }

    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(QStringLiteral("The report definition %1 cannot be read (line %2): %3.")
                              .arg(def_.name)
                              .arg(lineNo_)
                              .arg(what));
    }

    formula::NodePtr expr(const QString& text) const
    {
        try {
            return formula::parse(text);
        } catch (const ReportError& e) {
            fail(e.description());
        }
    }

    QString identifier(const Tok& t) const
    {
        const QString name = t.raw.toUpper();
        if (t.quoted || !db::isIdentifier(name))
            fail(QStringLiteral("\"%1\" is no table name").arg(t.raw));
        return name;
    }

    // [label] [expression] [options] [if condition], from token `from` on.
    Parsed tail(const std::vector<Tok>& toks, size_t from, bool withLabel) const
    {
        Parsed p;
        size_t i = from;
        if (withLabel && i < toks.size() && toks[i].quoted) {
            p.label = toks[i].text;
            p.hasLabel = true;
            ++i;
        } else if (withLabel && i < toks.size() && toks[i].raw.startsWith(QLatin1Char('('))) {
            p.labelValue = expr(toks[i].raw);
            p.hasLabel = true;
            ++i;
        }
        QStringList exprParts;
        while (i < toks.size() && !isOption(toks[i]) && !(!toks[i].quoted && toks[i].raw == QLatin1String("if")))
            exprParts << toks[i++].raw;
        if (!exprParts.isEmpty())
            p.value = expr(exprParts.join(QLatin1Char(' ')));
        while (i < toks.size()) {
            const Tok& t = toks[i];
            if (!t.quoted && t.raw == QLatin1String("if")) {
                QStringList rest;
                for (size_t j = i + 1; j < toks.size(); ++j)
                    rest << toks[j].raw;
                if (rest.isEmpty())
                    fail(QStringLiteral("\"if\" without a condition"));
                p.condition = expr(rest.join(QLatin1Char(' ')));
                break;
            }
            if (!isOption(t))
                fail(QStringLiteral("\"%1\" was not expected here").arg(t.raw));
            const int eq = t.raw.indexOf(QLatin1Char('='));
            if (eq > 0)
                p.options[t.raw.left(eq)] = t.raw.mid(eq + 1);
            else
                p.flags << t.raw;
            ++i;
        }
        return p;
    }

    formula::NodePtr withConditions(formula::NodePtr own) const
    {
        formula::NodePtr c = std::move(own);
        try {
            for (const formula::NodePtr& outer : conditions_)
                c = formula::conjunction(outer, c);
        } catch (const ReportError& e) {
            fail(e.description());
        }
        return c;
    }

    // A width or an indent in millimetres of a page: no number (or "nan", "inf"), a negative one
    // or one far wider than any page is refused.
    double number(const QString& text, const QString& what) const
    {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < 0)
            fail(QStringLiteral("%1 \"%2\" is no number").arg(what, text));
        if (v > kMostMillimetres)
            fail(QStringLiteral("%1 %2 is wider than a page").arg(what, text));
        return v;
    }

    Format formatOf(const Parsed& p, Format fallback) const
    {
        if (p.flags.contains(QLatin1String("amount2")))
            return Format::Amount2;
        if (p.flags.contains(QLatin1String("amount")))
            return Format::Amount;
        if (p.flags.contains(QLatin1String("number")))
            return Format::Number;
        if (p.flags.contains(QLatin1String("text")))
            return Format::Text;
        return fallback;
    }

    Column column(const std::vector<Tok>& toks) const
    {
        const Parsed p = tail(toks, 1, true);
        if (!p.hasLabel)
            fail(QStringLiteral("a column needs its header in quotes"));
        if (!p.value)
            fail(QStringLiteral("the column \"%1\" shows no value").arg(p.label));
        if (p.condition)
            fail(QStringLiteral("a column cannot be conditional"));
        Column c;
        c.header = p.label;
        c.value = p.value;
        c.format = formatOf(p, Format::Text);
        c.total = p.flags.contains(QLatin1String("total"));
        c.bold = p.flags.contains(QLatin1String("bold"));
        if (p.flags.contains(QLatin1String("left")))
            c.align = Align::Left;
        else if (p.flags.contains(QLatin1String("right")))
            c.align = Align::Right;
        else if (p.flags.contains(QLatin1String("center")))
            c.align = Align::Center;
        if (p.options.count(QStringLiteral("w")))
            c.width = number(p.options.at(QStringLiteral("w")), QStringLiteral("the width"));
        if (p.options.count(QStringLiteral("within"))) {
            if (!list_)
                fail(QStringLiteral("\"within=\" shares a figure out among the lines of a list only"));
            c.within = expr(p.options.at(QStringLiteral("within")));
        }
        return c;
    }

    std::vector<OrderKey> orderKeys(const std::vector<Tok>& toks) const
    {
        std::vector<OrderKey> keys;
        for (size_t i = 1; i < toks.size(); ++i) {
            if (toks[i].raw == QLatin1String("desc")) {
                if (keys.empty())
                    fail(QStringLiteral("\"desc\" follows no field"));
                keys.back().descending = true;
                continue;
            }
            OrderKey k;
            k.field = expr(toks[i].raw);
            if (!k.field || k.field->kind != formula::Node::Field)
                fail(QStringLiteral("\"%1\" is no field to order by").arg(toks[i].raw));
            keys.push_back(k);
        }
        return keys;
    }

    QString rest(const std::vector<Tok>& toks, size_t from) const
    {
        QStringList parts;
        for (size_t i = from; i < toks.size(); ++i)
            parts << toks[i].raw;
        return parts.join(QLatin1Char(' '));
    }

    // The statements a report and each of its lists share: which of their rows they read, and in
    // what order. Whether `kw` is one.
    template <typename Reading>
    bool selection(const QString& kw, const std::vector<Tok>& toks, Reading& reading)
    {
        if (kw == QLatin1String("where"))
            reading.where = expr(rest(toks, 1));
        else if (kw == QLatin1String("order"))
            reading.order = orderKeys(toks);
        else
            return false;
        return true;
    }

    void listStatement(const QString& kw, const std::vector<Tok>& toks)
    {
        ListSpec& l = list_->list;
        if (selection(kw, toks, l))
            return;
        if (kw == QLatin1String("link")) {
            l.link = expr(rest(toks, 1));
        } else if (kw == QLatin1String("join")) {
            if (toks.size() < 4 || toks[2].raw != QLatin1String("on"))
                fail(QStringLiteral("a join names its table and its condition after \"on\""));
            l.joins.push_back({identifier(toks[1]), expr(rest(toks, 3))});
        } else if (kw == QLatin1String("if")) {
            list_->condition = withConditions(expr(rest(toks, 1)));
        } else if (kw == QLatin1String("col")) {
            l.columns.push_back(column(toks));
        } else if (kw == QLatin1String("nonzero")) {
            l.nonzero = true;
        } else if (kw == QLatin1String("total")) {
            l.hasTotal = true;
            l.totalLabel = toks.size() > 1 && toks[1].quoted ? toks[1].text : QStringLiteral("Total");
        } else if (kw == QLatin1String("end")) {
            if (l.columns.empty())
                fail(QStringLiteral("the list of %1 has no columns").arg(l.table));
            def_.items.push_back(*list_);
            list_.reset();
        } else {
            fail(QStringLiteral("\"%1\" cannot stand inside a list").arg(kw));
        }
    }

    // "include name": the definition starts from the one it includes.
    void include(const std::vector<Tok>& toks, int depth)
    {
        if (depth >= kMostIncludeDepth || !loader_)
            fail(QStringLiteral("the definition %1 cannot be included here").arg(toks[1].raw));
        // What stood before would be lost, so only the first statement includes, once (and a
        // layout of thousands of includes is refused at its second).
        if (statements_ > 0)
            fail(QStringLiteral("\"include\" stands only as the first statement of a definition"));
        const QString name = toks[1].quoted ? toks[1].text : toks[1].raw;
        const int line0 = lineNo_;
        const QString outer = def_.name;
        const QString included = loader_(name);
        if (*read_ + included.size() > kMostLayoutCharacters)
            fail(tooLarge());
        DefinitionParser inner(name, loader_, read_);
        def_ = inner.run(included, depth + 1);
        def_.name = outer;
        lineNo_ = line0;
    }

    // "group field ["caption"] [page]".
    GroupSpec group(const std::vector<Tok>& toks)
    {
        GroupSpec g;
        g.value = expr(toks[1].raw);
        for (size_t i = 2; i < toks.size(); ++i) {
            if (toks[i].quoted)
                g.caption = toks[i].text;
            else if (toks[i].raw == QLatin1String("page"))
                g.newPage = true;
            else
                fail(QStringLiteral("\"%1\" was not expected here").arg(toks[i].raw));
        }
        if (!g.value)
            fail(QStringLiteral("a group needs the field it groups by"));
        return g;
    }

    void statement(const QString& line, int depth)
    {
        const std::vector<Tok> toks = splitStatement(line, [this](const QString& w) { fail(w); });
        const QString kw = toks.front().raw.toLower();
        if (list_) {
            listStatement(kw, toks);
            return;
        }
        const auto need = [&](size_t n) {
            if (toks.size() < n)
                fail(QStringLiteral("\"%1\" needs more").arg(kw));
        };
        if (selection(kw, toks, def_))
            return;
        if (kw == QLatin1String("include")) {
            need(2);
            include(toks, depth);
        } else if (kw == QLatin1String("title")) {
            need(2);
            def_.title = toks[1].quoted ? toks[1].text : rest(toks, 1);
        } else if (kw == QLatin1String("orientation")) {
            need(2);
            def_.landscape = toks[1].raw.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
        } else if (kw == QLatin1String("translate")) {
            need(3);
            def_.translations[toks[1].text] = toks[2].text;
        } else if (kw == QLatin1String("translateif")) {
            def_.translateIf = expr(rest(toks, 1));
        } else if (kw == QLatin1String("subtitle")) {
            def_.subtitles.push_back(expr(rest(toks, 1)));
        } else if (kw == QLatin1String("sumby")) {
            for (size_t i = 1; i < toks.size(); ++i)
                def_.sumBy.push_back(expr(toks[i].raw));
        } else if (kw == QLatin1String("parameter")) {
            need(2);
            def_.parameters[toks[1].raw] = toks.size() > 2 ? toks[2].text : QString();
        } else if (kw == QLatin1String("from")) {
            need(2);
            def_.from = identifier(toks[1]);
        } else if (kw == QLatin1String("join")) {
            need(4);
            if (toks[2].raw != QLatin1String("on"))
                fail(QStringLiteral("a join names its condition after \"on\""));
            def_.joins.push_back({identifier(toks[1]), expr(rest(toks, 3))});
        } else if (kw == QLatin1String("taxpayer")) {
            need(2);
            def_.refField = expr(toks[1].raw);
            if (toks.size() > 2)
                def_.yearField = expr(toks[2].raw);
        } else if (kw == QLatin1String("head")) {
            def_.head = !(toks.size() > 1 && toks[1].raw == QLatin1String("none"));
        } else if (kw == QLatin1String("group")) {
            need(2);
            def_.groups.push_back(group(toks));
        } else if (kw == QLatin1String("columns")) {
            def_.tableMode = true;
        } else if (kw == QLatin1String("col")) {
            if (!def_.tableMode)
                fail(QStringLiteral("\"col\" stands after \"columns\" or inside a list"));
            def_.columns.push_back(column(toks));
        } else if (kw == QLatin1String("if")) {
            if (conditions_.size() >= kMaxIfs)
                fail(QStringLiteral("\"if\" stands inside more than %1 others").arg(kMaxIfs));
            conditions_.push_back(expr(rest(toks, 1)));
        } else if (kw == QLatin1String("endif")) {
            if (conditions_.empty())
                fail(QStringLiteral("\"endif\" without \"if\""));
            conditions_.pop_back();
        } else if (kw == QLatin1String("list")) {
            need(2);
            list_ = std::make_unique<Item>();
            list_->kind = Item::List;
            list_->list.table = identifier(toks[1]);
            list_->condition = withConditions(nullptr);
        } else {
            item(kw, toks);
        }
    }

    void item(const QString& kw, const std::vector<Tok>& toks)
    {
        // The statements of one item each: its kind, and whether a label may follow.
        struct Statement {
            const char* keyword;
            Item::Kind kind;
            bool labelled;
        };
        static const Statement statements[] = {
            {"heading", Item::Heading, true},    {"line", Item::Line, true}, {"rule", Item::Rule, false},
            {"double", Item::DoubleRule, false}, {"gap", Item::Gap, false},  {"text", Item::Text, true},
            {"newpage", Item::NewPage, false},
        };
        const auto* statement = std::find_if(std::begin(statements), std::end(statements),
                                             [&](const Statement& st) { return kw == QLatin1String(st.keyword); });
        if (statement == std::end(statements))
            fail(QStringLiteral("\"%1\" is no statement of a report definition").arg(toks.front().raw));
        Item it;
        it.kind = statement->kind;
        const Parsed p = tail(toks, 1, statement->labelled);
        if (def_.tableMode)
            fail(QStringLiteral("a table report cannot hold \"%1\"").arg(kw));
        it.label = p.label;
        it.labelValue = p.labelValue;
        it.value = p.value;
        if (p.options.count(QStringLiteral("inner")))
            it.inner = expr(p.options.at(QStringLiteral("inner")));
        it.format = formatOf(p, it.kind == Item::Text ? Format::Text : Format::Amount);
        it.bold = p.flags.contains(QLatin1String("bold"));
        it.nonzero = p.flags.contains(QLatin1String("nonzero"));
        if (p.options.count(QStringLiteral("col")))
            it.column = p.options.at(QStringLiteral("col")) == QLatin1String("1") ? 1 : 2;
        if (p.options.count(QStringLiteral("indent")))
            it.indent = static_cast<int>(number(p.options.at(QStringLiteral("indent")), QStringLiteral("the indent")));
        it.condition = withConditions(p.condition);
        def_.items.push_back(it);
    }

    std::function<QString(const QString&)> loader_;
    qsizetype* read_;  // the characters of every definition read so far for this one
    Definition def_;
    int lineNo_ = 0;
    int statements_ = 0;  // of this definition's own text, so far
    std::vector<formula::NodePtr> conditions_;
    std::unique_ptr<Item> list_;
};

}  // namespace

QString Definition::tr(const QString& text) const
{
    const auto it = translations.find(text);
    return it == translations.end() ? text : it->second;
}

void Definition::chooseLanguage(const std::function<QString(const QString&)>& parameter)
{
    if (!translateIf)
        return;
    formula::EvalScope s;
    s.parameter = parameter;
    if (!formula::holds(translateIf, s))
        translations.clear();
}

QStringList Definition::tables() const
{
    QStringList t{from};
    for (const Join& j : joins)
        t << j.table;
    return t;
}

QStringList Definition::printedTables() const
{
    QStringList t = tables();
    for (const Item& i : items) {
        if (i.kind != Item::List)
            continue;
        t << i.list.table;
        for (const Join& j : i.list.joins)
            t << j.table;
    }
    t.removeDuplicates();
    return t;
}

Definition parseDefinition(const QString& text, const QString& name,
                           const std::function<QString(const QString& name)>& includeLoader)
{
    qsizetype read = 0;
    return DefinitionParser(name, includeLoader, &read).run(text, 0);
}

Definition loadDefinition(const QString& path)
{
    const QFileInfo info(path);
    const auto read = [](const QString& p) {
        if (!QFileInfo::exists(p))
            throw ReportError(QStringLiteral("The report file %1 does not exist.").arg(QDir::toNativeSeparators(p)));
        try {
            // A layout, and all it includes, is far smaller (kMostLayoutCharacters).
            return files::readText(p, kMostLayoutCharacters);
        } catch (const files::FileError& e) {
            throw ReportError(e.description());
        }
    };
    const QString folder = info.absolutePath();
    return parseDefinition(read(path), info.fileName(),
                           [&](const QString& name) { return read(folder + QLatin1Char('/') + name); });
}

}  // namespace report
