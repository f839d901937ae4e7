/*
 * Turns a form's configuration text into a FormYear and answers the lookups made on it: a field's
 * style, a box's width, a key's slot. It also maps a form and year of assessment to the layout
 * year that serves them, by way of the law functions. Parsing goes line by line: wordsOf strips
 * the comment and splits, then slotLine or directiveLine stores the result, and a Parser carrying
 * the line number throws FormFileError at the first fault. Some directives depend on lines above
 * them, so the order of lines in the file matters.
 */
#include "form_export/engine/form_year.h"

#include "law/forms.h"
#include "law/year.h"
#include "platform/files.h"

#include <QRegularExpression>

#include <cmath>

namespace formfill {

FormFileError::FormFileError(const QString& path, int line, const QString& problem)
    : std::runtime_error(QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(problem).toStdString()),
      description_(line > 0 ? QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(problem)
                            : QStringLiteral("%1: %2").arg(path, problem))
{
}

// The code is more than a label: it names the form's folder under forms/ and is the key passed to
// the law functions, so changing one means changing those too.
QString FormCode(FormKind form)
{
    switch (form) {
        case FormKind::B:
            return QStringLiteral("B");
        case FormKind::BE:
            return QStringLiteral("BE");
        case FormKind::M:
            return QStringLiteral("M");
        case FormKind::CP30:
            return QStringLiteral("CP30");
        case FormKind::P:
            return QStringLiteral("P");
    }
    return {};
}

QString FormName(FormKind form)
{
    return QStringLiteral("Form ") + FormCode(form);
}

namespace {

// Forms B and BE have one layout for every year before the years of their own.
bool firstLayoutServesEarlierYears(FormKind form)
{
    return form == FormKind::B || form == FormKind::BE;
}

}  // namespace

bool RequestRoad(const QString& ya)
{
    return law::formsFilledByCompanion(ya);
}

std::optional<QString> LayoutYear(FormKind form, const QString& ya)
{
    const std::optional<int> year = law::formLayoutYear(FormCode(form), ya, firstLayoutServesEarlierYears(form));
    if (!year)
        return std::nullopt;
    return QString::number(*year);
}

bool LayoutOfItsOwn(FormKind form, const QString& ya)
{
    // The year must be served by a layout of the same year. For Forms B and BE the first layout is
    // ruled out as well, because earlier years share it. Were the layout years 2004 and 2005, Form
    // B would give true for 2005 only, while Form P would give true for both.
    const std::optional<int> year = law::formLayoutYear(FormCode(form), ya, firstLayoutServesEarlierYears(form));
    if (!year || *year != law::yearOf(ya))
        return false;
    const std::vector<int> years = law::formLayoutYears(FormCode(form));
    return !(firstLayoutServesEarlierYears(form) && *year == years.front());
}

QString FilledYears(FormKind form)
{
    const std::vector<int> years = law::formLayoutYears(FormCode(form));
    if (years.empty())
        return QStringLiteral("no year of assessment");
    // The first year is left out of the text for Forms B and BE, since their first layout reaches
    // back to every earlier year. The list is read as ascending, front() being the earliest and
    // back() the latest.
    if (firstLayoutServesEarlierYears(form))
        return QStringLiteral("the years of assessment up to %1").arg(years.back());
    return QStringLiteral("the years of assessment %1 to %2").arg(years.front()).arg(years.back());
}

namespace {

// The checks shared by the line readers. `line` is moved on by FormYear::parse before each line is
// read, so a failure raised in any helper names the right line without being told it.
struct Parser {
    QString name;
    int line = 0;

    // Being noreturn, it lets align() end on a call to it without returning a value.
    [[noreturn]] void fail(const QString& problem) const { throw FormFileError(name, line, problem); }

    // Every size and position of a form is points on a page: a number far outside a page (or
    // no number at all: "nan", "inf") is a fault of the file, never drawn.
    double number(const QString& text) const
    {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("\"%1\" is not a number").arg(text));
        if (std::fabs(v) > kMostPoints)
            fail(QStringLiteral("%1 lies far outside any page (at most %2)").arg(text).arg(kMostPoints));
        return v;
    }

    int whole(const QString& text, int most = kMostCount) const
    {
        bool ok = false;
        // A number too large for an int fails here too. Only the upper limit is checked in this
        // method; slotLine and numberLine test their own lower limits.
        const int v = text.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" is not a whole number").arg(text));
        if (v > most)
            fail(QStringLiteral("%1 is more than a form holds (at most %2)").arg(text).arg(most));
        return v;
    }

    document::Align align(const QString& text) const
    {
        if (text == QLatin1String("left"))
            return document::Align::Left;
        if (text == QLatin1String("right"))
            return document::Align::Right;
        fail(QStringLiteral("the alignment \"%1\" is neither left nor right").arg(text));
    }

    document::Margins margins(const QString& text) const
    {
        // The line was already split at blanks, so the four numbers must be written without
        // spaces, as in margins=1,1,0,2. An empty part is refused by number().
        const QStringList parts = text.split(QLatin1Char(','));
        if (parts.size() != 4)
            fail(QStringLiteral("margins take four numbers: left, right, top, bottom"));
        return {number(parts[0]), number(parts[1]), number(parts[2]), number(parts[3])};
    }

    // The name=value options after the positional words.
    std::map<QString, QString> options(const QStringList& words, int from, const QStringList& allowed) const
    {
        std::map<QString, QString> out;
        for (int i = from; i < words.size(); ++i) {
            // Split at the first equals sign: "upto=12" gives the key "upto" and the value "12". A
            // bare word is refused, and so is a name the directive does not allow. When an option
            // is repeated, the last one counts.
            const qsizetype eq = words[i].indexOf(QLatin1Char('='));
            const QString key = eq < 0 ? words[i] : words[i].left(eq);
            if (eq < 0 || !allowed.contains(key))
                fail(QStringLiteral("\"%1\" is not an option here (%2)")
                         .arg(words[i], allowed.join(QStringLiteral(", "))));
            out[key] = words[i].mid(eq + 1);
        }
        return out;
    }

    void need(const QStringList& words, int count, const QString& usage) const
    {
        // `count` includes the directive word itself. The readers call this before they index
        // `words`, which is what keeps w[1] and later words within range.
        if (words.size() < count)
            fail(QStringLiteral("expected: %1").arg(usage));
    }
};

}  // namespace

FormYear FormYear::load(const QString& path)
{
    QString text;
    try {
        text = files::readText(path, kMostFormFileBytes);
    } catch (const files::FileError& e) {
        // Rethrown as a FormFileError so that callers meet one error type whether the file is
        // unreadable or malformed.
        throw FormFileError(path, 0, e.description());
    }
    return parse(text, path);
}

namespace {

// The words of a line without its comment; none for a blank line.
QStringList wordsOf(const QString& raw, QString& line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    line = raw;
    // The hash sign starts a comment wherever it stands, so no value, not even a title, can
    // contain one.
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        line.truncate(hash);
    // Trimming before the split keeps a leading blank from producing an empty first word, and
    // removes the carriage return of a Windows line ending. `line` is handed back as well because
    // the title needs its text unsplit.
    line = line.trimmed();
    if (line.isEmpty())
        return {};
    return line.split(blanks);
}

// mode <code> <left|right> <spacing> [margins=l,r,t,b]
ModeStyle modeLine(const Parser& p, const QStringList& w)
{
    p.need(w, 4, QStringLiteral("mode <code> <left|right> <spacing> [margins=l,r,t,b]"));
    ModeStyle m;
    // The code in w[1] is not used here; directiveLine files the returned style under it.
    m.align = p.align(w[2]);
    m.spacing = p.number(w[3]);
    const auto o = p.options(w, 4, {QStringLiteral("margins")});
    if (o.count(QStringLiteral("margins")))
        m.margins = p.margins(o.at(QStringLiteral("margins")));
    return m;
}

// width <min chars> <points>|per=<points> [upto=] [keys=] [modes=]
WidthRule widthLine(const Parser& p, const QStringList& w)
{
    p.need(w, 3, QStringLiteral("width <min chars> <points>|per=<points> [upto=] [keys=] [modes=]"));
    WidthRule r;
    r.minChars = p.number(w[1]);
    int from = 2;
    // The points may be left out in favour of per=, and the equals sign tells the two apart. In
    // "width 2 per=10" the options start at word 2; in "width 1 12 upto=1" word 2 is the points
    // and the options start at word 3.
    if (!w[2].contains(QLatin1Char('='))) {
        r.points = p.number(w[2]);
        from = 3;
    }
    const auto o = p.options(
        w, from, {QStringLiteral("upto"), QStringLiteral("keys"), QStringLiteral("modes"), QStringLiteral("per")});
    if (o.count(QStringLiteral("upto")))
        r.upto = p.number(o.at(QStringLiteral("upto")));
    if (o.count(QStringLiteral("per")))
        r.perChar = p.number(o.at(QStringLiteral("per")));
    if (o.count(QStringLiteral("keys")))
        r.keys = o.at(QStringLiteral("keys")).split(QLatin1Char(','));
    if (o.count(QStringLiteral("modes")))
        r.modes = o.at(QStringLiteral("modes")).split(QLatin1Char(','));
    // A rule without points needs a per= other than 0, since boxWidth takes a `perChar` of 0 to
    // mean that none was given.
    if (from == 2 && r.perChar == 0)
        p.fail(QStringLiteral("a width rule gives points or per="));
    return r;
}

// text <kind> <width> <height> <spacing> <left|right> [size=] [margins=] [fit=]
TextKind textLine(const Parser& p, const QStringList& w)
{
    p.need(w, 6, QStringLiteral("text <kind> <width> <height> <spacing> <left|right> [size=] [margins=] [fit=]"));
    TextKind k;
    k.width = p.number(w[2]);
    k.height = p.number(w[3]);
    k.style.spacingPt = p.number(w[4]);
    k.style.align = p.align(w[5]);
    k.style.fontPt = 0;  // the form's font, whatever line sets it
    const auto o = p.options(w, 6, {QStringLiteral("size"), QStringLiteral("margins"), QStringLiteral("fit")});
    if (o.count(QStringLiteral("size")))
        k.style.fontPt = p.number(o.at(QStringLiteral("size")));
    if (o.count(QStringLiteral("fit")))
        k.fitDownTo = p.number(o.at(QStringLiteral("fit")));
    if (o.count(QStringLiteral("margins")))
        k.style.margins = p.margins(o.at(QStringLiteral("margins")));
    return k;
}

// slot <key> <slot> [row=n | rows=a-b [step=s]]: the slots by (key, row), row 0 for any row.
std::vector<std::pair<std::pair<QString, int>, int>> slotLine(const Parser& p, const QStringList& w, int valueCount)
{
    p.need(w, 3, QStringLiteral("slot <key> <slot> [row=n | rows=a-b [step=s]]"));
    const QString key = w[1];
    const int first = p.whole(w[2]);
    const auto o = p.options(w, 3, {QStringLiteral("row"), QStringLiteral("rows"), QStringLiteral("step")});
    std::vector<std::pair<std::pair<QString, int>, int>> out;
    // Every slot of a range passes this check, not just the first. The upper limit applies only
    // when a values line with a count above 0 stands higher in the file.
    auto put = [&](int row, int slot) {
        if (slot < 1 || (valueCount > 0 && slot > valueCount))
            p.fail(QStringLiteral("slot %1 lies outside the value list of %2 slots").arg(slot).arg(valueCount));
        out.push_back({{key, row}, slot});
    };
    if (o.count(QStringLiteral("rows"))) {
        const QStringList range = o.at(QStringLiteral("rows")).split(QLatin1Char('-'));
        if (range.size() != 2)
            p.fail(QStringLiteral("rows= takes a range such as 1-6"));
        const int from = p.whole(range[0], kMostRows);
        const int to = p.whole(range[1], kMostRows);
        const int step = o.count(QStringLiteral("step")) ? p.whole(o.at(QStringLiteral("step")), kMostRows) : 1;
        if (from < 1 || to < from)
            p.fail(QStringLiteral("rows= counts from 1 upward"));
        if (step < 1)
            p.fail(QStringLiteral("step= is at least 1"));
        // For example, "slot K 10 rows=1-3 step=2" gives rows 1, 2 and 3 the slots 10, 12 and 14.
        // The limits checked above keep one line from producing more than kMostRows entries.
        for (int r = from; r <= to; ++r)
            put(r, first + (r - from) * step);
    } else if (o.count(QStringLiteral("row"))) {
        const int row = p.whole(o.at(QStringLiteral("row")), kMostRows);
        if (row < 1)
            p.fail(QStringLiteral("row= counts from 1"));
        put(row, first);
    } else {
        // Row 0 is the fallback that FormYear::slot tries second. It cannot clash with a row named
        // in the file, since row= and rows= both refuse anything below 1.
        put(0, first);
    }
    return out;
}

// A setting of one number (a size in points, a count); false when `w` is no such line.
bool numberLine(const Parser& p, const QStringList& w, FormYear& y)
{
    const QString& d = w[0];
    // The settings of one size in points.
    static const std::pair<const char*, double FormYear::*> sizes[] = {
        {"font", &FormYear::fontPt}, {"line3", &FormYear::line3}, {"rowheight", &FormYear::rowHeight}};
    for (const auto& [word, size] : sizes) {
        if (d == QLatin1String(word)) {
            p.need(w, 2, QStringLiteral("%1 <points>").arg(QLatin1String(word)));
            y.*size = p.number(w[1]);
            return true;
        }
    }
    // The settings of one count, and the least it may be.
    struct Count {
        const char* word;
        const char* usage;
        int FormYear::*member;
        int least;
        const char* tooFew;
    };
    // A count of 0 is valid for values: RunFill then writes no value list, and slotLine applies no
    // upper limit.
    static const Count counts[] = {
        {"pages", "pages <count>", &FormYear::pages, 1, "a form has at least one page"},
        {"values", "values <slots>", &FormYear::valueCount, 0, "a value list has no fewer than 0 slots"}};
    for (const Count& c : counts) {
        if (d == QLatin1String(c.word)) {
            p.need(w, 2, QLatin1String(c.usage));
            y.*c.member = p.whole(w[1]);
            if (y.*c.member < c.least)
                p.fail(QLatin1String(c.tooFew));
            return true;
        }
    }
    return false;
}

// One line's directive (every one but slot), `l` the line without its comment.
void directiveLine(const Parser& p, const QString& l, const QStringList& w, FormYear& y)
{
    if (numberLine(p, w, y))
        return;
    const QString& d = w[0];
    if (d == QLatin1String("title")) {
        // Taken from the line rather than from the words, so the spacing inside the title is kept.
        y.title = l.mid(d.size()).trimmed();
    } else if (d == QLatin1String("mode")) {
        // Read first, because modeLine checks that w[1] exists. A second line for the same code
        // replaces the whole style, including key spacings added to it by earlier spacing lines.
        const ModeStyle m = modeLine(p, w);
        y.modes[w[1]] = m;
    } else if (d == QLatin1String("spacing")) {
        p.need(w, 4, QStringLiteral("spacing <mode> <spacing> <keys...>"));
        auto it = y.modes.find(w[1]);
        if (it == y.modes.end())
            p.fail(QStringLiteral("the mode \"%1\" is not defined above").arg(w[1]));
        const double s = p.number(w[2]);
        for (int i = 3; i < w.size(); ++i)
            it->second.keySpacing[w[i]] = s;
    } else if (d == QLatin1String("width")) {
        // File order is kept because boxWidth uses the first rule that matches: a rule for
        // particular keys or modes must stand above a general one that would also match.
        y.widths.push_back(widthLine(p, w));
    } else if (d == QLatin1String("text")) {
        const TextKind k = textLine(p, w);
        y.texts[w[1]] = k;
    } else if (d == QLatin1String("identity") || d == QLatin1String("multiline") || d == QLatin1String("keepcase")) {
        // The condition admits three words only, so the last branch is keepcase. Lines of the same
        // directive add up instead of replacing each other.
        QSet<QString>& set = d == QLatin1String("identity")    ? y.identityKeys
                             : d == QLatin1String("multiline") ? y.multilineKeys
                                                               : y.keepCaseKeys;
        for (int i = 1; i < w.size(); ++i)
            set.insert(w[i]);
    } else if (d == QLatin1String("slotwidth")) {
        p.need(w, 3, QStringLiteral("slotwidth <characters> <keys...>"));
        const int width = p.whole(w[1]);
        for (int i = 2; i < w.size(); ++i)
            y.slotWidths[w[i]] = width;
    } else {
        p.fail(QStringLiteral("\"%1\" is not a directive of a form's configuration").arg(d));
    }
}

}  // namespace

FormYear FormYear::parse(const QString& text, const QString& name)
{
    FormYear y;
    Parser p{name, 0};
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        // Counted before blank and comment lines are skipped, so the number matches the one an
        // editor shows.
        ++p.line;
        QString l;
        const QStringList w = wordsOf(raw, l);
        if (w.isEmpty())
            continue;
        if (w[0] == QLatin1String("slot")) {
            // The count is passed as it stands at this line, so slots above the values line are
            // not held to its limit. A later entry for the same key and row replaces the earlier
            // one.
            for (const auto& [at, slot] : slotLine(p, w, y.valueCount))
                y.slots_[at] = slot;
        } else {
            directiveLine(p, l, w, y);
        }
    }
    if (y.modes.empty())
        throw FormFileError(name, 0, QStringLiteral("no placement mode is defined"));
    // Done once the whole file is read, so a font line may stand below the text lines that rely on
    // it. A size of 0 or less counts as not given.
    for (auto& [kind, t] : y.texts)
        if (t.style.fontPt <= 0)
            t.style.fontPt = y.fontPt;
    return y;
}

std::optional<document::TextStyle> FormYear::fieldStyle(const QString& mode, const QString& key) const
{
    auto it = modes.find(mode);
    // An unknown mode gives no style at all, not a default one, so the caller can tell the two
    // apart.
    if (it == modes.end())
        return std::nullopt;
    document::TextStyle s;
    s.fontPt = fontPt;
    s.align = it->second.align;
    s.margins = it->second.margins;
    // A key's own spacing wins over the mode's. With a mode spacing of 2 and the line "spacing M 3
    // K", key K gets 3 and other keys of mode M keep 2.
    auto k = it->second.keySpacing.find(key);
    s.spacingPt = k != it->second.keySpacing.end() ? k->second : it->second.spacing;
    return s;
}

double FormYear::boxWidth(double chars, const QString& key, const QString& mode) const
{
    for (const WidthRule& r : widths) {
        // Both limits are inclusive. With "width 1 12 upto=1" followed by "width 2 per=10", one
        // character gives 12 points and three give 30; zero characters match neither rule and give
        // 0.
        if (chars < r.minChars || (r.upto && chars > *r.upto))
            continue;
        if (!r.keys.isEmpty() && !r.keys.contains(key))
            continue;
        if (!r.modes.isEmpty() && !r.modes.contains(mode))
            continue;
        // When a rule has both points and per=, the width per character is the one used.
        return r.perChar != 0 ? chars * r.perChar : r.points;
    }
    return 0;
}

int FormYear::slot(const QString& key, int row) const
{
    // With "slot K 5" and "slot K 9 row=2", row 2 gives 9 and any other row gives 5. A key without
    // an entry gives 0, which is never a real slot because slotLine refuses numbers below 1.
    auto it = slots_.find({key, row});
    if (it != slots_.end())
        return it->second;
    it = slots_.find({key, 0});
    return it != slots_.end() ? it->second : 0;
}

int FormYear::slotWidth(const QString& key) const
{
    auto it = slotWidths.find(key);
    // 0 tells the caller that no slotwidth line names this key.
    return it != slotWidths.end() ? it->second : 0;
}

}  // namespace formfill
