#include "form_export/engine/field_writer.h"

#include "form_export/engine/text_rules.h"
#include "platform/amount.h"
#include "platform/text_chars.h"

#include <algorithm>

namespace formfill {

namespace {

// A value of `kind` that the not-fit list calls `caption`; the factories below add the rest.
FieldValue valueOf(FieldValue::Kind kind, const QString& caption = {})
{
    FieldValue v;
    v.kind = kind;
    v.caption = caption;
    return v;
}

FieldValue amountOf(FieldValue::Kind kind, double amount, const QString& caption)
{
    FieldValue v = valueOf(kind, caption);
    v.amount = amount;
    return v;
}

}  // namespace

FieldValue FieldValue::ofText(const QString& text, const QString& caption)
{
    FieldValue v = valueOf(Kind::Text, caption);
    v.text = text;
    return v;
}

FieldValue FieldValue::ofRows(const QStringList& rows, bool fits, const QString& caption)
{
    FieldValue v = valueOf(Kind::Rows, caption);
    v.rows = rows.mid(0, 3);
    v.fits = fits && rows.size() <= 3;
    return v;
}

FieldValue FieldValue::ofIdentity(const QString& number, const QString& caption)
{
    FieldValue v = valueOf(Kind::Identity, caption);
    v.text = number;
    return v;
}

FieldValue FieldValue::ofWhole(double amount, const QString& caption)
{
    return amountOf(Kind::Whole, amount, caption);
}

FieldValue FieldValue::ofNumber(double amount, const QString& caption)
{
    return amountOf(Kind::Number, amount, caption);
}

FieldValue FieldValue::ofSen(double amount, bool absolute, const QString& caption)
{
    FieldValue v = amountOf(Kind::Sen, amount, caption);
    v.absolute = absolute;
    return v;
}

FieldValue FieldValue::empty()
{
    return valueOf(Kind::Empty);
}

FieldValue FieldValue::none()
{
    return valueOf(Kind::None);
}

FormFill::FormFill(const FormYear& config, const Layout& layout)
    : config_(config), layout_(layout), doc_(config.pages), values_(config.valueCount)
{
    doc_.setTitle(config.title);
}

namespace {

// Rows of a text cut every `width` characters (the last one may be shorter), as many as `count`.
QStringList chunk(const QString& text, double width, int count)
{
    QStringList out;
    int start = 0;
    const int length = HalfEven(width);
    for (int i = 0; i < count; ++i) {
        // Both ends of a row fall between characters, never inside a pair of units.
        const qsizetype from = text::wholeCut(text, start);
        out << text.mid(from, text::wholeCut(text, start + length) - from);
        start = HalfEven(width + start);
    }
    return out;
}

// How many rows a text of `length` characters takes in a field of `lines` rows of `width`.
int rowsFor(qsizetype length, double width, int boxes, int lines)
{
    if (length > boxes)
        return lines;
    const double r = width > 0 ? static_cast<double>(length) / width : 0;
    return r > 2 ? 3 : r > 1 ? 2 : 1;
}

}  // namespace

FittedText FitText(const document::TextBox& box, double smallestPt)
{
    FittedText out;
    const QString text = box.text.simplified();
    const document::Margins& m = box.style.margins;
    const double room = box.rect.width() - m.left - m.right;
    const double spacing = box.style.spacingPt;
    // The lines a text takes at a size, broken between words, each as long as the room allows.
    auto linesAt = [&](double size, int maxLines, bool* whole) {
        const int perLine = static_cast<int>((room + spacing) / (document::kCourierAdvance * size + spacing));
        QStringList lines;
        QString rest = text;
        while (!rest.isEmpty() && static_cast<int>(lines.size()) < maxLines && perLine > 0) {
            const Cut cut = CutLine(rest, perLine);
            lines << text::leftWhole(cut.first, perLine).trimmed();
            rest = cut.first.size() > perLine ? text::midWhole(cut.first, perLine) + cut.rest : cut.rest;
            rest = rest.trimmed();
        }
        *whole = rest.isEmpty();
        return lines;
    };
    // The largest size at which the text fits whole, in one line or in as many as the box's
    // height holds; at the smallest size what is left after the last line is cut.
    QStringList best;
    double bestSize = 0;
    const double step = 0.25;
    for (double size = box.style.fontPt; size >= smallestPt - 1e-9 && best.isEmpty(); size -= step) {
        const int maxLines = std::max(1, static_cast<int>(box.rect.height() / (size * 1.15)));
        bool whole = false;
        const QStringList lines = linesAt(size, maxLines, &whole);
        if (whole) {
            best = lines;
            bestSize = size;
        }
    }
    if (best.isEmpty()) {
        bestSize = smallestPt;
        best = linesAt(smallestPt, std::max(1, static_cast<int>(box.rect.height() / (smallestPt * 1.15))), &out.whole);
    }
    const double lineHeight = box.rect.height() / std::max<qsizetype>(1, best.size());
    for (qsizetype i = 0; i < best.size(); ++i) {
        document::TextBox line = box;
        line.text = best[i];
        line.style.fontPt = bestSize;
        line.rect =
            QRectF(box.rect.left(), box.rect.top() + static_cast<double>(i) * lineHeight, box.rect.width(), lineHeight);
        if (best.size() > 1)
            line.style.margins.top = 0;
        out.lines.push_back(line);
    }
    return out;
}

void FormFill::place(const QString& section, const QString& key, const FieldValue& v, int row)
{
    place(layout_.find(section, key), v, row);
}

namespace {

// A field's value as text: `text` decides the rows of a cut text and the empty mark, `rows` are
// the rows to draw (none yet for a text the field cuts itself), `listText` goes to the value list.
struct FieldText {
    QString text;
    QStringList rows;
    QString listText;
    bool multiRow = false;
};

// A text in a field of several rows is split between words over them; any other text is cut to
// the field's boxes.
void layText(const FormYear& config, const Placement& p, const FieldValue& v, const QString& label,
             NotFitList& notFit, FieldText& t)
{
    t.text = v.text;
    if (config.multilineKeys.contains(p.key) && p.lines > 1) {
        t.multiRow = true;
        if (IsEmptyMark(t.text)) {
            t.rows = QStringList{t.text};
        } else {
            const RowSplit split = SplitRows(t.text, HalfEven(p.rowWidth()), p.lines);
            t.rows = split.lines;
            if (!split.fits)
                notFit.add(label);
        }
    } else if (t.text.size() > p.boxes) {
        // Every text cut to its boxes is named, with what prints of it: a cut licence or name is
        // a wrong form.
        notFit.add(label, t.text.left(p.boxes));
    }
    if (!v.fits)
        notFit.add(label);
}

// An identity number stands at the right of its boxes, cut at their left when too long.
void layIdentity(const Placement& p, const FieldValue& v, const QString& label, NotFitList& notFit, FieldText& t)
{
    const double width = p.rowWidth();
    const QString number = v.text;
    t.listText = number;
    if (number.size() > width) {
        t.text = text::leftWhole(number, HalfEven(width));
        notFit.add(label, t.text);
    } else {
        t.text = QString(HalfEven(width - number.size()), QLatin1Char(' ')) + number;
    }
}

// The value's text as the field's kind lays it; what does not fit is named in `notFit`.
FieldText fieldText(const FormYear& config, const Placement& p, const FieldValue& v, const QString& label,
                    NotFitList& notFit)
{
    const double width = p.rowWidth();
    FieldText t;
    t.listText = v.listText;
    auto layEmpty = [&] {
        t.text = DashFill(width);
        t.rows = QStringList{t.text};
        t.listText.clear();
    };

    FieldValue::Kind kind = v.kind;
    if (kind == FieldValue::Kind::Text && config.identityKeys.contains(p.key))
        kind = FieldValue::Kind::Identity;

    switch (kind) {
        case FieldValue::Kind::None:
            break;
        case FieldValue::Kind::Empty:
            layEmpty();
            break;
        case FieldValue::Kind::Text:
            layText(config, p, v, label, notFit, t);
            break;
        case FieldValue::Kind::Rows:
            t.multiRow = true;
            t.rows = v.rows;
            t.text = v.rows.join(QLatin1Char(' '));
            if (!v.fits)
                notFit.add(label);
            break;
        case FieldValue::Kind::Identity:
            layIdentity(p, v, label, notFit, t);
            break;
        case FieldValue::Kind::Whole:
        case FieldValue::Kind::Number:
            t.text = kind == FieldValue::Kind::Whole ? WholeNumber(v.amount) : amount::general(v.amount);
            if (t.text.size() > p.boxes) {
                notFit.add(label);
                layEmpty();
            }
            break;
        case FieldValue::Kind::Sen: {
            const std::optional<QString> digits = SenDigits(v.amount, v.absolute, p.boxes);
            if (!digits || digits->startsWith(QLatin1Char('-'))) {
                notFit.add(label);
                layEmpty();
            } else {
                t.text = *digits;
            }
            break;
        }
    }
    return t;
}

// The rows drawn: a field of several rows draws up to its last row with text in it (a row
// beyond the field's rows is named in `notFit`); a text the field cuts itself takes the rows
// its length needs.
int drawnRows(const Placement& p, FieldText& t, const QString& label, NotFitList& notFit)
{
    const double width = p.rowWidth();
    int count = 1;
    if (t.multiRow) {
        for (int i = 0; i < t.rows.size(); ++i) {
            if (t.rows[i].trimmed().isEmpty())
                continue;
            if (i < p.lines)
                count = i + 1;
            else
                notFit.add(label);  // a row the field has no room for
        }
        while (t.rows.size() < count)
            t.rows << QString();
    } else if (t.rows.isEmpty()) {
        count = rowsFor(t.text.size(), width, p.boxes, p.lines);
        t.rows = chunk(t.text, width, count);
    } else {
        count = static_cast<int>(t.rows.size());
    }
    return count;
}

}  // namespace

void FormFill::place(const Placement& p, const FieldValue& v, int row)
{
    section_ = p.section;
    // The layout copy names the field as the form does; the not-fit list as the resolver or the
    // layout asks, else as the form does.
    const QString formCaption = layout_.caption(p, row);
    const QString label = !v.caption.isEmpty()     ? v.caption
                          : !p.caption.isEmpty()   ? p.caption
                          : !formCaption.isEmpty() ? formCaption
                                                   : p.key;
    if (v.kind == FieldValue::Kind::None)
        return;
    if (row < 1 || row > p.rows) {
        // The form has no room for this row: say so rather than draw over the next field.
        notFit_.add(label);
        return;
    }
    if (config_.isTextKind(p.mode)) {
        placeText(p, v.kind == FieldValue::Kind::Rows ? v.rows : QStringList{v.text}, row);
        return;
    }
    if (!config_.fieldStyle(p.mode, p.key))
        return;

    FieldText t = fieldText(config_, p, v, label, notFit_);
    const int count = drawnRows(p, t, label, notFit_);
    if (!config_.keepCaseKeys.contains(p.key))
        for (QString& r : t.rows)
            r = r.toUpper();

    const bool skip = IsEmptyMark(t.text);
    const int slot = config_.valueCount > 0 ? config_.slot(p.key, p.index > 0 ? p.index : row) : 0;
    if (const int cut = config_.slotWidth(p.key); cut > 0)
        t.listText = text::leftWhole(t.listText.trimmed(), cut);

    for (int i = 0; i < count && i < 3; ++i) {
        document::TextBox box = *RowBox(p, config_, i, row);
        box.text = t.rows[i];
        box.caption = i == 0 ? (formCaption.isEmpty() ? label : formCaption) : QString();
        box.copyOnly = p.copyOnly;
        doc_.addTextBox(box);
        if (slot > 0 && !skip) {
            if (t.listText.trimmed().isEmpty())
                store(slot + i, t.rows[i], label);
            else if (i == 0)
                store(slot, t.listText, label);
        }
    }
}

void FormFill::placeText(const Placement& p, const QStringList& rows, int row)
{
    const TextKind& kind = config_.texts.at(p.mode);
    const double shift = (row - 1) * p.step;
    const QPointF at[3] = {{p.x1, p.y1 + shift}, {p.x2, p.y2 + shift}, {p.x2, p.y2 + config_.line3 + shift}};
    const int count = std::min({static_cast<int>(rows.size()), std::max(1, p.lines), 3});
    for (int i = 0; i < count; ++i) {
        // A second or third row with nothing in it is not drawn.
        if (i > 0 && rows[i].trimmed().isEmpty())
            continue;
        document::TextBox box;
        box.page = p.page;
        box.rect = QRectF(at[i].x(), at[i].y(), kind.width, kind.height);
        box.text = rows[i];
        box.style = kind.style;
        if (kind.fitDownTo <= 0) {
            doc_.addTextBox(box);
            continue;
        }
        const FittedText fitted = FitText(box, kind.fitDownTo);
        for (const document::TextBox& line : fitted.lines)
            doc_.addTextBox(line);
        if (!fitted.whole) {
            const QString caption = p.caption.isEmpty() ? layout_.caption(p, row) : p.caption;
            notFit_.add(caption.isEmpty() ? p.key : caption);
        }
    }
}

void FormFill::placeSection(const QString& section, const Resolver& resolve)
{
    section_ = section;
    for (const Placement* p : layout_.section(section))
        place(*p, resolve(*p, 1), 1);
}

void FormFill::placeRows(const QString& section, int count, const Resolver& resolve)
{
    section_ = section;
    for (int row = 1; row <= count; ++row)
        for (const Placement* p : layout_.section(section))
            place(*p, resolve(*p, row), row);
}

void FormFill::setValue(int slot, const QString& text, const QString& caption)
{
    store(slot, text, caption);
}

void FormFill::store(int slot, const QString& text, const QString& caption)
{
    if (!values_.set(slot, text))
        notFit_.add(caption);
}

}  // namespace formfill
