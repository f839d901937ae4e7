// Laying records out on pages: the page's head and foot, tables, form lines and lists, each kept
// whole on a page where it fits.

#include "platform/report/report_layout.h"

#include "platform/amount.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace report::detail {

namespace {

constexpr double kMarginSide = 15;
constexpr double kMarginTop = 12;
constexpr double kMarginBottom = 14;
constexpr double kLine = 4.8;         // height of a line of 9-point text
constexpr double kWrappedLine = 4.0;  // a further line of 9-point text broken over several lines
constexpr double kTitleLine = 5.8;    // a further line of the title
constexpr double kHeadingHeight = 1.5 + kLine + 0.8;
constexpr double kAmountWidth = 30;  // an amount column of a form
constexpr double kAmountGap = 4;

QString displayNumber(double v, Format f)
{
    const bool negative = amount::round(v, f == Format::Amount2 ? 2 : 0) < 0;
    const QString t = f == Format::Amount2 ? amount::formatTwo(std::fabs(v)) : amount::formatWhole(std::fabs(v));
    return negative ? QStringLiteral("(%1)").arg(t) : t;
}

// The text a value shows in a format. Amounts held as text that do not read as numbers are
// shown as they are stored.
QString display(const formula::Value& v, Format f)
{
    if (f == Format::Text || f == Format::Number)
        return v.text;
    if (!v.isNumber) {
        if (v.text.trimmed().isEmpty())
            return {};
        bool ok = false;
        const double n = amount::parse(v.text, &ok);
        return ok ? displayNumber(n, f) : v.text;
    }
    return displayNumber(v.number, f);
}

bool isZero(const formula::Value& v)
{
    return v.isNumber ? v.number == 0
                      : (v.text.trimmed().isEmpty() || (amount::isNumeric(v.text) && amount::parse(v.text) == 0));
}

}  // namespace

Layout::Layout(const Definition& def, const Request& req, const std::map<QString, QString>& params, Reader& reader,
               const Data& data, const QHash<QString, Head>& profiles, const QString& firm)
    : def_(def), req_(req), params_(params), reader_(reader), data_(data), profiles_(profiles), firm_(firm)
{
    doc_.title = req.title.isEmpty() ? def.title : req.title;
    doc_.subject = req.subject;
    doc_.landscape = def.landscape;
    const QSizeF size = doc_.pageSize();
    left_ = kMarginSide;
    right_ = size.width() - kMarginSide;
    bottom_ = size.height() - kMarginBottom;
    width_ = right_ - left_;
    printDate_ = req.printDate.isValid() ? req.printDate : QDate::currentDate();
}

void Layout::lay()
{
    if (!(def_.refField && def_.head)) {
        layRun();
        return;
    }
    for (const std::vector<size_t>& g : taxpayerGroups()) {
        Head h = headOf(data_.rows[g.front()]);
        newPage(def_.refField && def_.head ? &h : nullptr);
        if (def_.tableMode)
            table(g);
        else
            records(g);
        laidGroups_ = true;
    }
}

void Layout::layRun()
{
    if (data_.rows.empty())
        return;
    std::vector<size_t> rows(data_.rows.size());
    std::iota(rows.begin(), rows.end(), size_t{0});
    const bool following = laidGroups_;
    if (!following) {
        newPage(nullptr);
        if (def_.tableMode)
            tableBegin();
    }
    if (def_.tableMode)
        tableRows(rows);
    else
        records(rows, following);
    laidGroups_ = true;
}

Document Layout::finish()
{
    if (def_.tableMode && laidGroups_ && !(def_.refField && def_.head))
        tableEnd();
    if (!laidGroups_) {
        newPage(nullptr);
        y_ += 8;
        add({QRectF(left_, y_, width_, 6), def_.tr(QStringLiteral("No Record found !")), Align::Center, 10});
    }
    if (def_.tableMode && !def_.head && laidGroups_ && !singleGroup_)
        totalLine(def_.columns, grandTotals_, def_.tr(QStringLiteral("Total")), true);
    if (data_.leftOutTaxpayers > 0) {
        ensure(2 * kLine);
        y_ += kLine;
        add({QRectF(left_, y_, width_, kLine),
             def_.tr(QStringLiteral("Records of %1 taxpayer(s) that you may not print are left out."))
                 .arg(data_.leftOutTaxpayers),
             Align::Left, 8, false, true});
        y_ += kLine;
    }
    numberPages();
    return std::move(doc_);
}

formula::EvalScope Layout::scope(const Row& row, const SelectList* listCols, const Row* listRow,
                                 const QString& listTable) const
{
    formula::EvalScope s;
    s.defaultTable = listCols ? listTable : def_.from;
    s.field = [this, &row, listCols, listRow](const QString& table, const QString& column) -> QVariant {
        const QString k = fieldKey(table, column);
        if (listCols && listCols->index.contains(k)) {
            const int i = listCols->index.value(k);
            return (*listRow)[static_cast<size_t>(i)];
        }
        const int i = data_.master.index.value(k, -1);
        return i < 0 ? QVariant() : row[static_cast<size_t>(i)];
    };
    s.parameter = [this](const QString& name) {
        const auto it = params_.find(name);
        return it == params_.end() ? QString() : it->second;
    };
    return s;
}

QString Layout::fieldText(const Row& row, const formula::NodePtr& f) const
{
    return f ? formula::evaluate(f, scope(row)).text.trimmed() : QString();
}

Head Layout::headOf(const Row& row) const
{
    Head h;
    h.ref = fieldText(row, def_.refField);
    h.ya = fieldText(row, def_.yearField);
    const auto it = profiles_.find(h.ref);
    if (it != profiles_.end()) {
        h.prefix = it->prefix;
        h.name = it->name;
        h.fileNo = it->fileNo;
    }
    return h;
}

std::vector<std::vector<size_t>> Layout::taxpayerGroups() const
{
    std::vector<std::vector<size_t>> out;
    QString last;
    for (size_t i = 0; i < data_.rows.size(); ++i) {
        QString key;
        if (def_.refField && def_.head)
            key = fieldText(data_.rows[i], def_.refField) + QChar(0x1f) + fieldText(data_.rows[i], def_.yearField);
        if (out.empty() || key != last)
            out.emplace_back();
        out.back().push_back(i);
        last = key;
    }
    return out;
}

void Layout::add(const TextBox& t)
{
    doc_.pages.back().texts.push_back(t);
}

void Layout::rule(double x1, double x2, double y, double w)
{
    doc_.pages.back().rules.push_back({QLineF(x1, y, x2, y), w});
}

void Layout::newPage(const Head* head)
{
    doc_.pages.emplace_back();
    currentHead_ = head ? std::optional<Head>(*head) : std::nullopt;
    double y = kMarginTop;
    if (!firm_.isEmpty())
        add({QRectF(left_, y, width_, 4), firm_, Align::Left, 8});
    y += 5;
    const QString title = def_.tr(def_.title.isEmpty() ? req_.title : def_.title);
    // A title too long for one line takes the lines it needs rather than being cut short.
    const int titleLines = linesFor(title, width_, 13, true);
    TextBox titleBox{QRectF(left_, y, width_, 7 + (titleLines - 1) * kTitleLine), title, Align::Center, 13, true};
    titleBox.wrap = titleLines > 1;
    add(titleBox);
    y += 8 + (titleLines - 1) * kTitleLine;
    for (const formula::NodePtr& sub : def_.subtitles) {
        formula::EvalScope s;
        s.parameter = [this](const QString& name) {
            const auto it = params_.find(name);
            return it == params_.end() ? QString() : it->second;
        };
        add({QRectF(left_, y, width_, kLine), formula::evaluate(sub, s).text, Align::Center, 9.5});
        y += kLine;
    }
    y += 1;
    if (currentHead_) {
        const Head& h = *currentHead_;
        const double labelW = 36;
        const auto pair = [&](double x, double w, const QString& label, const QString& value) {
            add({QRectF(x, y, labelW, kLine), def_.tr(label), Align::Left, 9});
            add({QRectF(x + labelW, y, 3, kLine), QStringLiteral(":"), Align::Left, 9});
            add({QRectF(x + labelW + 3, y, w - labelW - 3, kLine), value, Align::Left, 9, true});
        };
        pair(left_, width_, QStringLiteral("Tax Payer"), h.name);
        y += kLine;
        pair(left_, width_ * 0.6, QStringLiteral("Reference No"),
             h.prefix.isEmpty() ? h.ref : h.prefix + QLatin1Char(' ') + h.ref);
        pair(left_ + width_ * 0.6, width_ * 0.4, QStringLiteral("File No"), h.fileNo);
        y += kLine;
        if (def_.yearField) {
            pair(left_, width_, QStringLiteral("Year of Assessment"), h.ya);
            y += kLine;
        }
        y += 1;
    }
    rule(left_, right_, y, 0.4);
    y += 2.5;
    // The footer, with a page number filled in when the pages are counted.
    rule(left_, right_, bottom_ + 1);
    add({QRectF(left_, bottom_ + 2, width_ / 2, 4),
         def_.tr(QStringLiteral("Printed on")) + QLatin1Char(' ') +
             QLocale::c().toString(printDate_, QStringLiteral("dd MMM yyyy")),
         Align::Left, 7.5});
    add({QRectF(left_ + width_ / 2, bottom_ + 2, width_ / 2, 4), QStringLiteral("\x01page"), Align::Right, 7.5});
    y_ = y;
    if (tableColumns_)
        tableHeader(*tableColumns_, left_, width_);
}

void Layout::ensure(double h)
{
    if (y_ + h > bottom_) {
        std::optional<Head> head = currentHead_;
        newPage(head ? &*head : nullptr);
    }
}

void Layout::numberPages()
{
    doc_.pages.numberPages(def_.tr(QStringLiteral("Page %1 of %2")));
}

std::vector<double> Layout::widths(const std::vector<Column>& cols, double total) const
{
    double fixed = 0;
    int open = 0;
    for (const Column& c : cols) {
        fixed += c.width;
        if (c.width <= 0)
            ++open;
    }
    const double gaps = 2.0 * (static_cast<double>(cols.size()) - 1);
    double room = total - gaps;
    double scale = 1;
    if (fixed > room || (open == 0 && fixed > 0)) {
        scale = room / std::max(fixed, 1.0);
        open = 0;
    }
    const double share = open > 0 ? std::max(room - fixed, 10.0 * open) / open : 0;
    std::vector<double> w;
    for (const Column& c : cols)
        w.push_back(c.width > 0 ? c.width * scale : share);
    return w;
}

Align Layout::alignOf(const Column& c)
{
    if (c.align != Align::Auto)
        return c.align;
    return c.format == Format::Text ? Align::Left : Align::Right;
}

bool Layout::headerTwoLines(const std::vector<Column>& cols, const std::vector<double>& ws) const
{
    bool twoLines = false;
    for (size_t i = 0; i < cols.size(); ++i)
        twoLines = twoLines || def_.tr(cols[i].header).size() * 2.0 > ws[i];
    return twoLines;
}

double Layout::headerHeight(const std::vector<Column>& cols, double w) const
{
    return (headerTwoLines(cols, widths(cols, w)) ? 2 * kLine - 1 : kLine) + 0.8;
}

void Layout::tableHeader(const std::vector<Column>& cols, double x0, double w)
{
    const std::vector<double> ws = widths(cols, w);
    const bool twoLines = headerTwoLines(cols, ws);
    const double h = twoLines ? 2 * kLine - 1 : kLine;
    double x = x0;
    for (size_t i = 0; i < cols.size(); ++i) {
        TextBox t{QRectF(x, y_, ws[i], h), def_.tr(cols[i].header), alignOf(cols[i]), 8.5, true};
        t.wrap = twoLines;
        add(t);
        x += ws[i] + 2;
    }
    y_ += h;
    rule(x0, x0 + w, y_ - 0.3);
    y_ += 0.8;
}

int Layout::cellLines(const Column& c, const QString& text, double width, bool bold)
{
    return c.format == Format::Text && !text.isEmpty() ? linesFor(text, width, 9, bold || c.bold) : 1;
}

double Layout::rowHeight(const std::vector<Column>& cols, const std::vector<QString>& texts, double w, bool bold) const
{
    const std::vector<double> ws = widths(cols, w);
    int lines = 1;
    for (size_t i = 0; i < cols.size(); ++i)
        lines = std::max(lines, cellLines(cols[i], texts[i], ws[i], bold));
    return kLine + (lines - 1) * kWrappedLine;
}

void Layout::cells(const std::vector<Column>& cols, const std::vector<QString>& texts, double x0, double w, bool bold)
{
    const std::vector<double> ws = widths(cols, w);
    double x = x0;
    for (size_t i = 0; i < cols.size(); ++i) {
        const bool b = bold || cols[i].bold;
        if (const int lines = cellLines(cols[i], texts[i], ws[i], bold); lines > 1) {
            TextBox t{QRectF(x, y_ + 0.4, ws[i], lines * kWrappedLine), texts[i], alignOf(cols[i]), 9, b};
            t.wrap = true;
            add(t);
        } else if (!texts[i].isEmpty()) {
            add({QRectF(x, y_, ws[i], kLine), texts[i], alignOf(cols[i]), 9, b});
        }
        x += ws[i] + 2;
    }
    y_ += rowHeight(cols, texts, w, bold);
}

void Layout::totalLine(const std::vector<Column>& cols, const std::vector<double>& totals, const QString& label,
                       bool ruled, double x0, double w)
{
    bool any = false;
    for (const Column& c : cols)
        any = any || c.total;
    if (!any)
        return;
    if (x0 < 0) {
        x0 = left_;
        w = width_;
    }
    ensure(2 * kLine + 3);
    const std::vector<double> ws = widths(cols, w);
    y_ += 0.8;
    // A label longer than the room left of the figures (about 1.9 mm a character of bold
    // 9-point text) takes a line of its own above them.
    double room = 0;
    for (size_t i = 0; i < cols.size() && !cols[i].total; ++i)
        room += ws[i] + 2;
    if (label.size() * 1.9 > room - 2) {
        add({QRectF(x0, y_, w, kLine), label, Align::Left, 9, true});
        y_ += kLine + 0.8;
    }
    double x = x0;
    double labelEnd = -1;
    for (size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].total) {
            if (labelEnd < 0)
                labelEnd = x - 2;
            // The rules stand under the figures, not across the whole column.
            const double r0 = x + ws[i] - std::min(ws[i], 26.0);
            const double r1 = x + ws[i];
            if (ruled)
                rule(r0, r1, y_ - 0.5);
            add({QRectF(x, y_, ws[i], kLine),
                 displayNumber(totals[i], cols[i].format == Format::Amount2 ? Format::Amount2 : Format::Amount),
                 Align::Right, 9, true});
            if (ruled) {
                rule(r0, r1, y_ + kLine + 0.1);
                rule(r0, r1, y_ + kLine + 0.7);
            }
        }
        x += ws[i] + 2;
    }
    if (labelEnd > x0 && label.size() * 1.9 <= room - 2)
        add({QRectF(x0, y_, labelEnd - x0, kLine), label, Align::Left, 9, true});
    y_ += kLine + 1.5;
}

std::vector<QString> Layout::rowTexts(const std::vector<Column>& cols, const formula::EvalScope& s,
                                      std::vector<std::vector<double>*> sums, std::vector<double>* values,
                                      std::vector<double>* left)
{
    std::vector<QString> texts;
    if (values)
        values->assign(cols.size(), 0.0);
    for (size_t i = 0; i < cols.size(); ++i) {
        formula::Value v = formula::evaluate(cols[i].value, s);
        if (cols[i].within && left) {
            const double shown = std::clamp(v.asNumber(), 0.0, std::max(0.0, (*left)[i]));
            (*left)[i] -= shown;
            v = formula::Value::ofNumber(shown);
        }
        // A fixed text of the data (an item caption) prints in the report's language too.
        texts.push_back(cols[i].format == Format::Text ? def_.tr(v.text) : display(v, cols[i].format));
        if (values)
            (*values)[i] = v.asNumber();
        if (cols[i].total) {
            for (std::vector<double>* t : sums)
                (*t)[i] += v.asNumber();
        }
    }
    return texts;
}

void Layout::table(const std::vector<size_t>& rows)
{
    tableBegin();
    tableRows(rows);
    tableEnd();
}

void Layout::tableBegin()
{
    const std::vector<Column>& cols = def_.columns;
    tableColumns_ = &cols;
    tableHeader(cols, left_, width_);
    if (grandTotals_.empty())
        grandTotals_.assign(cols.size(), 0.0);
    const size_t levels = def_.groups.size();
    run_ = TableRun{};
    run_.groupTotals.assign(cols.size(), 0.0);
    run_.open.resize(levels);
    run_.sub.assign(levels, std::vector<double>(cols.size(), 0.0));
}

void Layout::flushPending()
{
    if (!run_.pending)
        return;
    const std::vector<Column>& cols = def_.columns;
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].total)
            run_.pendingTexts[i] = displayNumber(run_.pendingValues[i],
                                                 cols[i].format == Format::Amount2 ? Format::Amount2 : Format::Amount);
    ensure(rowHeight(cols, run_.pendingTexts, width_, false));
    cells(cols, run_.pendingTexts, left_, width_, false);
    run_.pending = false;
}

void Layout::closeGroupsFrom(size_t level)
{
    for (size_t l = def_.groups.size(); l-- > level;) {
        totalLine(def_.columns, run_.sub[l],
                  def_.tr(QStringLiteral("Total")) + QLatin1Char(' ') + def_.tr(def_.groups[l].caption) +
                      QLatin1Char(' ') + run_.open[l],
                  true);
        std::fill(run_.sub[l].begin(), run_.sub[l].end(), 0.0);
    }
}

void Layout::openGroupsOf(const formula::EvalScope& s)
{
    const size_t levels = def_.groups.size();
    TableRun& t = run_;
    size_t changed = levels;
    for (size_t l = 0; l < levels; ++l) {
        const QString v = formula::evaluate(def_.groups[l].value, s).text.trimmed();
        if (t.first || v != t.open[l]) {
            changed = l;
            break;
        }
    }
    if (changed >= levels)
        return;
    if (changed == 0)
        ++t.firstLevelGroups;
    flushPending();
    if (!t.first)
        closeGroupsFrom(changed);
    for (size_t l = changed; l < levels; ++l) {
        t.open[l] = formula::evaluate(def_.groups[l].value, s).text.trimmed();
        if (def_.groups[l].newPage && !t.first) {
            std::optional<Head> head = currentHead_;
            newPage(head ? &*head : nullptr);
        }
        ensure(3 * kLine);
        y_ += 1;
        add({QRectF(left_ + 3.0 * static_cast<double>(l), y_, width_, kLine),
             def_.tr(def_.groups[l].caption) + QStringLiteral(" : ") + t.open[l], Align::Left, 9, true});
        y_ += kLine;
    }
}

void Layout::tableRows(const std::vector<size_t>& rows)
{
    const std::vector<Column>& cols = def_.columns;
    TableRun& t = run_;
    for (size_t r : rows) {
        const Row& row = data_.rows[r];
        const formula::EvalScope s = scope(row);
        openGroupsOf(s);
        t.first = false;
        std::vector<std::vector<double>*> sums{&t.groupTotals, &grandTotals_};
        for (auto& s2 : t.sub)
            sums.push_back(&s2);
        std::vector<double> values;
        const std::vector<QString> texts = rowTexts(cols, s, sums, &values);
        if (def_.sumBy.empty()) {
            ensure(rowHeight(cols, texts, width_, false));
            cells(cols, texts, left_, width_, false);
            continue;
        }
        QString key;
        for (const formula::NodePtr& f : def_.sumBy)
            key += formula::evaluate(f, s).text.trimmed() + QChar(0x1f);
        if (t.pending && key == t.pendingKey) {
            for (size_t i = 0; i < cols.size(); ++i)
                t.pendingValues[i] += values[i];
            continue;
        }
        flushPending();
        t.pendingTexts = texts;
        t.pendingValues = values;
        t.pendingKey = key;
        t.pending = true;
    }
}

void Layout::tableEnd()
{
    flushPending();
    if (!run_.first)
        closeGroupsFrom(0);
    // One group's total is the whole total already.
    singleGroup_ = !def_.groups.empty() && run_.firstLevelGroups == 1;
    if (def_.head && !singleGroup_)
        totalLine(def_.columns, run_.groupTotals, def_.tr(QStringLiteral("Total")), true);
    tableColumns_ = nullptr;
}

double Layout::amountRight(int column) const
{
    return column == 1 ? right_ - kAmountWidth - kAmountGap : right_;
}

void Layout::records(const std::vector<size_t>& rows, bool following)
{
    bool first = !following;
    for (size_t r : rows) {
        listLines_.clear();
        if (!first) {
            ensure(3 * kLine);
            y_ += 2;
            rule(left_, right_, y_, 0.1);
            y_ += 3;
        }
        first = false;
        for (size_t i = 0; i < def_.items.size(); ++i)
            item(def_.items[i], i, data_.rows[r]);
    }
}

void Layout::item(const Item& it, size_t index, const Row& row)
{
    const formula::EvalScope s = scope(row);
    if (!formula::holds(it.condition, s))
        return;
    const double indent = 5.0 * it.indent;
    switch (it.kind) {
        case Item::Heading:
            // A heading never stands alone at the foot of a page: the first line of what it heads
            // comes with it.
            ensure(kHeadingHeight + leadAfter(index, row));
            y_ += 1.5;
            add({QRectF(left_ + indent, y_, width_ - indent, kLine + 0.5), def_.tr(it.label), Align::Left, 10, true});
            y_ += kLine + 0.8;
            return;
        case Item::Line:
            lineItem(it, s, indent);
            return;
        case Item::Rule:
            ensure(1.2);
            rule(amountRight(it.column) - kAmountWidth, amountRight(it.column), y_ + 0.3);
            y_ += 1.0;
            return;
        case Item::DoubleRule:
            ensure(1.8);
            rule(amountRight(it.column) - kAmountWidth, amountRight(it.column), y_ + 0.3);
            rule(amountRight(it.column) - kAmountWidth, amountRight(it.column), y_ + 0.9);
            y_ += 1.8;
            return;
        case Item::Gap:
            y_ += 3;
            return;
        case Item::NewPage: {
            std::optional<Head> head = currentHead_;
            newPage(head ? &*head : nullptr);
            return;
        }
        case Item::Text:
            textItem(it, s, indent);
            return;
        case Item::List:
            list(it, index, row);
            return;
    }
}

void Layout::lineItem(const Item& it, const formula::EvalScope& s, double indent)
{
    const double amountLeft1 = amountRight(1) - kAmountWidth;
    const QString label = it.labelValue ? formula::evaluate(it.labelValue, s).text : def_.tr(it.label);
    if (!it.value) {
        ensure(kLine);
        add({QRectF(left_ + indent, y_, amountLeft1 - 2 - left_ - indent, kLine), label, Align::Left, 9, it.bold});
        y_ += kLine;
        return;
    }
    const formula::Value v = formula::evaluate(it.value, s);
    if (it.nonzero && isZero(v))
        return;
    ensure(kLine);
    if (it.format == Format::Text) {
        const double labelW = 55;
        add({QRectF(left_ + indent, y_, labelW - indent, kLine), label, Align::Left, 9, it.bold});
        add({QRectF(left_ + labelW, y_, width_ - labelW, kLine), def_.tr(v.text), Align::Left, 9, it.bold});
    } else {
        add({QRectF(left_ + indent, y_, amountLeft1 - 2 - left_ - indent, kLine), label, Align::Left, 9, it.bold});
        add({QRectF(amountRight(it.column) - kAmountWidth, y_, kAmountWidth, kLine), display(v, it.format),
             Align::Right, 9, it.bold});
        if (it.inner)
            add({QRectF(amountLeft1, y_, kAmountWidth, kLine), display(formula::evaluate(it.inner, s), Format::Amount),
                 Align::Right, 9, it.bold});
    }
    y_ += kLine;
}

void Layout::textItem(const Item& it, const formula::EvalScope& s, double indent)
{
    const QString text = it.value ? formula::evaluate(it.value, s).text : def_.tr(it.label);
    if (text.trimmed().isEmpty())
        return;
    // About 1.75 mm a character at 9 points; a paragraph keeps the lines it needs.
    const double perLine = std::max(20.0, (width_ - indent) / 1.75);
    int lines = 0;
    for (const QString& para : text.split(QLatin1Char('\n')))
        lines += std::max(1, static_cast<int>(std::ceil(para.size() / perLine)));
    const double h = lines * 4.2 + 0.6;
    ensure(h);
    TextBox t{QRectF(left_ + indent, y_, width_ - indent, h), text, Align::Left, 9, it.bold};
    t.wrap = true;
    add(t);
    y_ += h;
}

const std::vector<Row>& Layout::listLines(const Item& it, size_t index, const Row& row)
{
    const auto found = listLines_.find(index);
    if (found != listLines_.end())
        return found->second;
    const ListSpec& l = it.list;
    const SelectList& cols = data_.listColumns[index];
    std::vector<Row> rows = reader_.listRows(it, cols, data_.master, row);
    if (l.nonzero) {
        std::erase_if(rows, [&](const Row& child) {
            const formula::EvalScope s = scope(row, &cols, &child, l.table);
            for (const Column& c : l.columns)
                if ((c.format == Format::Amount || c.format == Format::Amount2) &&
                    !isZero(formula::evaluate(c.value, s)))
                    return false;
            return true;
        });
    }
    return listLines_.emplace(index, std::move(rows)).first->second;
}

double Layout::listLead(const Item& it, size_t index, const Row& row, const Row& firstLine)
{
    const ListSpec& l = it.list;
    const double w = right_ - (left_ + 5.0 * it.indent);
    const formula::EvalScope s = scope(row, &data_.listColumns[index], &firstLine, l.table);
    return 1 + headerHeight(l.columns, w) + rowHeight(l.columns, rowTexts(l.columns, s, {}), w, false);
}

double Layout::leadAfter(size_t index, const Row& row)
{
    double h = 0;
    const formula::EvalScope s = scope(row);
    for (size_t j = index + 1; j < def_.items.size(); ++j) {
        const Item& it = def_.items[j];
        if (!formula::holds(it.condition, s))
            continue;
        switch (it.kind) {
            case Item::Heading:
                return h + kHeadingHeight + leadAfter(j, row);
            case Item::Line:
                if (it.value && it.nonzero && isZero(formula::evaluate(it.value, s)))
                    continue;
                return h + kLine;
            case Item::Text:
                return h + kLine;
            case Item::Rule:
                h += 1.0;
                continue;
            case Item::DoubleRule:
                h += 1.8;
                continue;
            case Item::Gap:
                h += 3;
                continue;
            case Item::NewPage:
                return 0;
            case Item::List: {
                const std::vector<Row>& lines = listLines(it, j, row);
                if (lines.empty())
                    continue;
                return h + listLead(it, j, row, lines.front());
            }
        }
    }
    return h;
}

void Layout::list(const Item& it, size_t index, const Row& row)
{
    const ListSpec& l = it.list;
    const SelectList& cols = data_.listColumns[index];
    const std::vector<Row>& rows = listLines(it, index, row);
    // A record without such lines shows no empty table.
    if (rows.empty())
        return;
    const double x0 = left_ + 5.0 * it.indent;
    const double w = right_ - x0;
    // The header keeps its first line with it.
    ensure(listLead(it, index, row, rows.front()));
    y_ += 1;
    tableHeader(l.columns, x0, w);
    std::vector<double> totals(l.columns.size(), 0.0);
    // The figures of the record the columns with within= share out among the lines.
    std::vector<double> left(l.columns.size(), 0.0);
    const formula::EvalScope record = scope(row);
    for (size_t i = 0; i < l.columns.size(); ++i)
        if (l.columns[i].within)
            left[i] = formula::evaluate(l.columns[i].within, record).asNumber();
    for (const Row& child : rows) {
        const formula::EvalScope s = scope(row, &cols, &child, l.table);
        const std::vector<QString> texts = rowTexts(l.columns, s, {&totals}, nullptr, &left);
        if (y_ + rowHeight(l.columns, texts, w, false) > bottom_) {
            std::optional<Head> head = currentHead_;
            newPage(head ? &*head : nullptr);
            tableHeader(l.columns, x0, w);
        }
        cells(l.columns, texts, x0, w, false);
    }
    if (l.hasTotal)
        totalLine(l.columns, totals, def_.tr(l.totalLabel), true, x0, w);
    y_ += 1.5;
}

}  // namespace report::detail
