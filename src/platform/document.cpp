#include "platform/document.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <optional>

#include <utility>

namespace document {

Document::Document(int pages, QSizeF pageSize) : pages_(pages < 1 ? 1 : pages), pageSize_(pageSize) {}

void Document::ensurePages(int pages)
{
    if (pages > pages_)
        pages_ = pages;
}

void Document::addTextBox(const TextBox& box)
{
    if (box.page < 1)
        throw DocumentError(QStringLiteral("A text box was given page %1; pages are numbered from 1.").arg(box.page));
    ensurePages(box.page);
    boxes_.push_back(box);
}

namespace {

QString num(double v)
{
    // Two decimals at most, without trailing zeros: "150", "16.5", "7.83".
    QString s = QString::number(v, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

}  // namespace

QString Document::dump() const
{
    QString out;
    QTextStream t(&out);
    for (const TextBox& b : boxes_) {
        t << 'p' << b.page << ' ' << num(b.rect.left()) << ',' << num(b.rect.top()) << ' ' << num(b.rect.width()) << 'x'
          << num(b.rect.height()) << ' ' << (b.style.align == Align::Left ? 'L' : 'R') << ' ' << num(b.style.fontPt)
          << '/' << num(b.style.spacingPt) << " |" << b.text << '|' << (b.copyOnly ? " copy" : "") << '\n';
    }
    return out;
}

std::vector<double> glyphPositions(const TextBox& box)
{
    const qsizetype n = box.text.size();
    std::vector<double> x(static_cast<size_t>(n));
    const double pitch = box.style.pitch();
    for (qsizetype i = 0; i < n; ++i) {
        if (box.style.align == Align::Left)
            x[static_cast<size_t>(i)] = box.rect.left() + box.style.margins.left + static_cast<double>(i) * pitch;
        else
            x[static_cast<size_t>(i)] = box.rect.right() - box.style.margins.right - static_cast<double>(n - i) * pitch;
    }
    return x;
}

QRectF cellArea(const TextBox& box)
{
    const double pitch = box.style.pitch();
    const double width = box.cells * pitch;
    const double start = (box.style.align == Align::Left ? box.rect.left() + box.style.margins.left
                                                         : box.rect.right() - box.style.margins.right - width) -
                         1;
    return QRectF(start, box.rect.top(), width, box.rect.height());
}

std::vector<CopyCells> layoutCopyCells(const Document& doc, int page)
{
    std::vector<CopyCells> out;
    for (const TextBox& b : doc.boxes())
        if (b.page == page && b.cells > 0)
            out.push_back(CopyCells{&b, cellArea(b), b.cells});
    // Cells that share less than this width or height only touch.
    constexpr double kTouch = 1;
    // Whether `other` lies across the end of `c` that its text reaches last: the left end of a
    // right-aligned row, the right end of a left-aligned one.
    auto overUnusedEnd = [](const CopyCells& c, const QRectF& other) {
        const QRectF& r = c.rect;
        if (c.box->style.align == Align::Right)
            return other.left() < r.left() && other.right() < r.right();
        return other.right() > r.right() && other.left() > r.left();
    };
    auto giveWay = [](CopyCells& c, const QRectF& other) {
        const double pitch = c.box->style.pitch();
        const double across =
            c.box->style.align == Align::Right ? other.right() - c.rect.left() : c.rect.right() - other.left();
        const int n = std::min(c.cells, static_cast<int>(std::ceil((across - kTouch) / pitch)));
        c.cells -= n;
        if (c.box->style.align == Align::Right)
            c.rect.setLeft(c.rect.left() + n * pitch);
        else
            c.rect.setRight(c.rect.right() - n * pitch);
    };
    for (size_t i = 0; i < out.size(); ++i) {
        for (size_t j = i + 1; j < out.size(); ++j) {
            CopyCells& a = out[i];
            CopyCells& b = out[j];
            if (a.cells == 0 || b.cells == 0)
                continue;
            const QRectF common = a.rect.intersected(b.rect);
            if (common.width() <= kTouch || common.height() <= kTouch)
                continue;
            const bool aGives = overUnusedEnd(a, b.rect);
            const bool bGives = overUnusedEnd(b, a.rect);
            if (aGives && (!bGives || a.cells >= b.cells))
                giveWay(a, b.rect);
            else if (bGives)
                giveWay(b, a.rect);
        }
    }
    return out;
}

namespace {

// What a caption may not cover on a page, and the page's printable area.
class Room {
public:
    Room(const Document& doc, int page)
    {
        const QSizeF size = doc.pageSize();
        area_ = QRectF(kMargin, kMargin, size.width() - 2 * kMargin, size.height() - 2 * kMargin);
        taken_.push_back(QRectF(0, 0, size.width(), kTitleBand));
        for (const TextBox& b : doc.boxes()) {
            if (b.page != page)
                continue;
            if (b.cells > 0) {
                taken_.push_back(cellArea(b));
            } else if (!b.text.trimmed().isEmpty()) {
                const std::vector<double> xs = glyphPositions(b);
                taken_.push_back(
                    QRectF(xs.front(), b.rect.top(), xs.back() + b.style.pitch() - xs.front(), b.rect.height()));
            }
        }
    }

    const QRectF& area() const { return area_; }
    void take(const QRectF& r) { taken_.push_back(r); }

    // How far a caption may reach leftward from `right` in the band [top, bottom].
    double leftLimit(double right, double top, double bottom) const
    {
        double left = area_.left();
        for (const QRectF& t : taken_)
            if (overlaps(t.top(), t.bottom(), top, bottom) && t.left() < right)
                left = std::max(left, t.right() + kGap);
        return left;
    }
    // How far rightward from `left`.
    double rightLimit(double left, double top, double bottom) const
    {
        double right = area_.right();
        for (const QRectF& t : taken_)
            if (overlaps(t.top(), t.bottom(), top, bottom) && t.right() > left)
                right = std::min(right, t.left() - kGap);
        return right;
    }
    bool free(const QRectF& r) const
    {
        if (!area_.contains(r))
            return false;
        for (const QRectF& t : taken_)
            if (t.intersects(r))
                return false;
        return true;
    }

    static constexpr double kMargin = 6;
    static constexpr double kGap = 1.2;

private:
    static bool overlaps(double a0, double a1, double b0, double b1) { return std::min(a1, b1) > std::max(a0, b0); }

    QRectF area_;
    std::vector<QRectF> taken_;
};

// The caption in lines of at most `perLine` characters, broken between words where it can, at
// most `maxLines` of them; a caption that does not fit ends in an ellipsis.
QStringList wrapCaption(const QString& caption, int perLine, int maxLines, bool* whole)
{
    *whole = true;
    QStringList lines;
    if (perLine < 1 || maxLines < 1) {
        *whole = caption.isEmpty();
        return lines;
    }
    QString rest = caption.simplified();
    while (!rest.isEmpty()) {
        if (static_cast<int>(lines.size()) == maxLines) {
            *whole = false;
            QString& last = lines.last();
            if (last.size() >= perLine)
                last.chop(last.size() - perLine + 1);
            last = last.trimmed() + QChar(0x2026);
            break;
        }
        qsizetype cut = rest.size();
        if (cut > perLine) {
            cut = rest.lastIndexOf(QLatin1Char(' '), perLine);
            if (cut <= 0) {
                // A word longer than the line is not broken: the caption ends with what shows.
                *whole = false;
                if (perLine > 1)
                    lines << rest.left(perLine - 1) + QChar(0x2026);
                break;
            }
        }
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

struct Candidate {
    QRectF rect;
    QStringList lines;
    double sizePt = kLabelPt;
    bool whole = false;
    qsizetype shown = 0;
    bool rightAligned = false;
    // Under its cells, where a reader of a column of rows takes it for the next row's name.
    bool below = false;

    bool valid() const { return !lines.isEmpty(); }
};

int longest(const QStringList& lines)
{
    qsizetype n = 0;
    for (const QString& l : lines)
        n = std::max(n, l.size());
    return static_cast<int>(n);
}

// A caption in the room between `left` and `right` on the band [top, bottom], as many lines as
// the band holds, aligned to the edge it is anchored at and centred in the band.
Candidate within(double left, double right, double top, double bottom, bool alignRight, double sizePt,
                 const QString& caption)
{
    Candidate c;
    c.sizePt = sizePt;
    c.rightAligned = alignRight;
    const double pitch = labelPitch(sizePt);
    const double line = labelLineHeight(sizePt);
    const int maxLines = static_cast<int>((bottom - top + 1e-9) / line);
    c.lines = wrapCaption(caption, static_cast<int>((right - left + 1e-9) / pitch), maxLines, &c.whole);
    if (c.lines.isEmpty())
        return {};
    const double width = longest(c.lines) * pitch;
    const double height = static_cast<double>(c.lines.size()) * line;
    const double middle = (top + bottom) / 2;
    c.rect = QRectF(alignRight ? right - width : left, middle - height / 2, width, height);
    qsizetype n = 0;
    for (const QString& l : c.lines)
        n += l.size();
    c.shown = c.whole ? n : n - 1;  // the ellipsis shows nothing of the caption
    return c;
}

// Where a field's caption may stand, at one size: left of its cells where the form prints its
// captions, right of them, or in the band above or below them, from either end of the cells.
std::vector<Candidate> candidates(const Room& room, const QRectF& cells, double sizePt, const QString& caption)
{
    const double gap = Room::kGap;
    const double line = labelLineHeight(sizePt);
    std::vector<Candidate> out;
    {
        const double right = cells.left() - gap;
        out.push_back(within(room.leftLimit(right, cells.top(), cells.bottom()), right, cells.top(), cells.bottom(),
                             true, sizePt, caption));
    }
    {
        const double left = cells.right() + gap;
        out.push_back(within(left, room.rightLimit(left, cells.top(), cells.bottom()), cells.top(), cells.bottom(),
                             false, sizePt, caption));
    }
    for (const double top : {cells.top() - gap - line, cells.bottom() + gap}) {
        const double bottom = top + line;
        if (top < room.area().top() || bottom > room.area().bottom())
            continue;
        for (const bool alignRight : {false, true}) {
            Candidate c = alignRight ? within(room.leftLimit(cells.right(), top, bottom), cells.right(), top, bottom,
                                              true, sizePt, caption)
                                     : within(cells.left(), room.rightLimit(cells.left(), top, bottom), top, bottom,
                                              false, sizePt, caption);
            c.below = top > cells.top();
            out.push_back(c);
        }
    }
    return out;
}

// A second column of the same items (the figures of a pioneer business beside the others') is
// named once, as the form does; and so are the rows of a list (lines of preceding years' income):
// the caption of the first row heads the column. Whether a box `named` already names `b` so.
bool namedAlready(const TextBox& b, const std::vector<const TextBox*>& named)
{
    const QRectF cells = cellArea(b);
    for (const TextBox* n : named) {
        const QRectF other = cellArea(*n);
        if (n->caption != b.caption)
            continue;
        const bool sameRow = std::min(other.bottom(), cells.bottom()) > std::max(other.top(), cells.top());
        const bool nextInColumn = qAbs(other.left() - cells.left()) < 1 && qAbs(other.right() - cells.right()) < 1 &&
                                  qAbs(other.top() - cells.top()) < 2 * cells.height();
        if (sameRow || nextInColumn)
            return true;
    }
    return false;
}

// Whole before cut; beside or above the cells before below them, even in the smaller type; then
// the larger type, then the more of the caption.
bool betterPlace(const Candidate& c, const Candidate& than)
{
    if (c.whole != than.whole)
        return c.whole;
    if (c.below != than.below)
        return !c.below;
    if (c.whole && c.sizePt != than.sizePt)
        return c.sizePt > than.sizePt;
    return c.shown > than.shown;
}

// The best free place for a caption of the cells, in the ordinary type or the smaller one.
std::optional<Candidate> bestPlace(const Room& room, const QRectF& cells, const QString& caption)
{
    std::optional<Candidate> best;
    for (const double size : {kLabelPt, kSmallLabelPt})
        for (const Candidate& c : candidates(room, cells, size, caption))
            if (c.valid() && room.free(c.rect) && (!best || betterPlace(c, *best)))
                best = c;
    return best;
}

}  // namespace

double labelPitch(double sizePt)
{
    return kCourierAdvance * sizePt;
}

double labelLineHeight(double sizePt)
{
    return 1.13 * sizePt;
}

std::vector<CopyLabel> layoutCopyLabels(const Document& doc, int page)
{
    Room room(doc, page);
    std::vector<const TextBox*> wanted;
    for (const TextBox& b : doc.boxes())
        if (b.page == page && b.cells > 0 && !b.caption.trimmed().isEmpty())
            wanted.push_back(&b);
    std::vector<CopyLabel> out;
    std::vector<const TextBox*> named;  // the boxes a caption names, its own or another's
    auto place = [&](const TextBox* b, const Candidate& c) {
        room.take(c.rect);
        out.push_back(CopyLabel{b, c.rect, c.lines, c.sizePt, c.rightAligned});
        named.push_back(b);
    };
    // A caption a box named already names (namedAlready) is not placed again.
    auto namedOnItsRow = [&](const TextBox* b) {
        if (!namedAlready(*b, named))
            return false;
        named.push_back(b);
        return true;
    };
    // First every caption that stands whole in the ordinary type left of its cells, where the
    // form prints captions; then the others where they show whole in the ordinary type, else in
    // the smaller one, else where they show the most of themselves.
    std::vector<const TextBox*> later;
    for (const TextBox* b : wanted) {
        if (namedOnItsRow(b))
            continue;
        const Candidate c = candidates(room, cellArea(*b), kLabelPt, b->caption).front();
        if (c.valid() && c.whole && room.free(c.rect))
            place(b, c);
        else
            later.push_back(b);
    }
    for (const TextBox* b : later) {
        if (namedOnItsRow(b))
            continue;
        if (const std::optional<Candidate> best = bestPlace(room, cellArea(*b), b->caption))
            place(b, *best);
    }
    return out;
}

namespace {

class NoWriter : public Writer {
public:
    SaveResult write(const Document&, const QString&, const QString&) override
    {
        throw DocumentError(QStringLiteral("PDF output is not available in this program."));
    }
};

std::shared_ptr<Writer>& current()
{
    static std::shared_ptr<Writer> w = std::make_shared<NoWriter>();
    return w;
}

}  // namespace

SaveResult Save(const Document& doc, const QString& path, const QString& background)
{
    return current()->write(doc, path, background);
}

std::shared_ptr<Writer> install(std::shared_ptr<Writer> writer)
{
    auto previous = current();
    current() = writer ? std::move(writer) : std::make_shared<NoWriter>();
    return previous;
}

}  // namespace document
