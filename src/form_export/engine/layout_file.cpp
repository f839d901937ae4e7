#include "form_export/engine/layout_file.h"

#include "form_export/engine/text_rules.h"
#include "platform/files.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace formfill {

namespace {

QString readFile(const QString& path)
{
    try {
        return files::readText(path, kMostFormFileBytes);
    } catch (const files::FileError& e) {
        throw FormFileError(path, 0, e.description());
    }
}

}  // namespace

std::optional<document::TextBox> RowBox(const Placement& p, const FormYear& config, int line, int row)
{
    const std::optional<document::TextStyle> style = config.fieldStyle(p.mode, p.key);
    if (!style)
        return std::nullopt;
    const double width = p.rowWidth();
    const double shift = (row - 1) * p.step;
    const QPointF at[3] = {{p.x1, p.y1 + shift}, {p.x2, p.y2 + shift}, {p.x2, p.y2 + config.line3 + shift}};
    document::TextBox box;
    box.page = p.page;
    box.rect = QRectF(at[std::clamp(line, 0, 2)], QSizeF(config.boxWidth(width, p.key, p.mode), config.rowHeight));
    box.style = *style;
    box.cells = HalfEven(width);
    return box;
}

Captions Captions::load(const QString& path, const QString& year)
{
    if (!QFileInfo::exists(path))
        return {};
    return parse(readFile(path), path, year);
}

Captions Captions::parse(const QString& text, const QString& name, const QString& year)
{
    Captions c;
    int lineNo = 0;
    for (QString raw : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (raw.trimmed().isEmpty() || raw.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = raw.indexOf(QLatin1Char('\t'));
        const QString caption = tab < 0 ? QString() : raw.mid(tab + 1).trimmed();
        if (caption.isEmpty())
            throw FormFileError(name, lineNo, QStringLiteral("a caption line is a key, a tab and the caption"));
        QString key = raw.left(tab).trimmed();
        // Rank: a line for the year beats one for every year; a row's line is a key of its own.
        int rank = 0;
        if (const qsizetype at = key.indexOf(QLatin1Char('@')); at >= 0) {
            if (!key.mid(at + 1).split(QLatin1Char(',')).contains(year))
                continue;
            key = key.left(at);
            rank = 1;
        }
        auto it = c.byKey_.find(key);
        if (it == c.byKey_.end() || it->second.first <= rank)
            c.byKey_[key] = {rank, caption};
    }
    return c;
}

QString Captions::of(const QString& key, int row) const
{
    if (row > 0)
        if (auto it = byKey_.find(key + QLatin1Char('#') + QString::number(row)); it != byKey_.end())
            return it->second.second;
    auto it = byKey_.find(key);
    return it == byKey_.end() ? QString() : it->second.second;
}

Layout Layout::load(const QString& path, const FormYear& config)
{
    const QFileInfo file(path);
    return parse(readFile(path), path, config,
                 Captions::load(file.dir().filePath(QStringLiteral("captions.tsv")), file.completeBaseName()));
}

namespace {

// One line of a layout file, its tab-separated fields, and the readings that name the line
// when they fail.
struct PlacementLine {
    const QString& name;
    int lineNo;
    QStringList f;

    [[noreturn]] void fail(const QString& problem) const { throw FormFileError(name, lineNo, problem); }

    // Positions are points on a page, counts those of a form's boxes and rows: far beyond them
    // (or "nan", "inf") a row is a fault of the file, never laid.
    double finite(const QString& s, double v, const char* what) const
    {
        if (!std::isfinite(v) || std::fabs(v) > kMostPoints)
            fail(QStringLiteral("%1 \"%2\" lies far outside any page").arg(QLatin1String(what), s));
        return v;
    }

    double number(int i, const char* what) const
    {
        bool ok = false;
        const double v = f[i].trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("%1 \"%2\" is not a number").arg(QLatin1String(what), f[i]));
        return finite(f[i], v, what);
    }

    int whole(const QString& s, const char* what) const
    {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        if (!ok)
            fail(QStringLiteral("%1 \"%2\" is not a whole number").arg(QLatin1String(what), s));
        if (v > kMostCount)
            fail(QStringLiteral("%1 \"%2\" is more than a form holds (at most %3)")
                     .arg(QLatin1String(what), s)
                     .arg(kMostCount));
        return v;
    }
};

// The options after the ten fields: rows=, step=, index=, caption=, designed and copy.
void readOptions(const PlacementLine& l, Placement& p)
{
    for (int i = 10; i < l.f.size(); ++i) {
        const QString opt = l.f[i].trimmed();
        if (opt.isEmpty())
            continue;
        if (opt == QLatin1String("designed")) {
            p.designed = true;
            continue;
        }
        if (opt == QLatin1String("copy")) {
            p.copyOnly = true;
            continue;
        }
        const qsizetype eq = opt.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? opt : opt.left(eq);
        const QString value = opt.mid(eq + 1);
        if (eq < 0)
            l.fail(QStringLiteral("\"%1\" is not an option (rows=, step=, index=, caption=, designed, copy)").arg(opt));
        if (key == QLatin1String("rows"))
            p.rows = l.whole(value, "rows=");
        else if (key == QLatin1String("step")) {
            bool ok = false;
            p.step = value.toDouble(&ok);
            if (!ok)
                l.fail(QStringLiteral("step= \"%1\" is not a number").arg(value));
            l.finite(value, p.step, "step=");
        } else if (key == QLatin1String("index"))
            p.index = l.whole(value, "index=");
        else if (key == QLatin1String("caption"))
            p.caption = value;
        else
            l.fail(QStringLiteral("\"%1\" is not an option (rows=, step=, index=, caption=, designed, copy)").arg(opt));
    }
}

// A placement read lies on a page of the form, in a mode or text kind of it, with room for its rows.
void checkPlacement(const PlacementLine& l, const Placement& p, const FormYear& config)
{
    if (p.section.isEmpty() || p.key.isEmpty())
        l.fail(QStringLiteral("a placement needs a section and a key"));
    if (p.page < 1 || p.page > config.pages)
        l.fail(QStringLiteral("page %1 is not a page of the form (1 to %2)").arg(p.page).arg(config.pages));
    if (p.rows < 1 || p.rows > kMostRows)
        l.fail(QStringLiteral("rows= is at least 1 and at most %1").arg(kMostRows));
    if (p.index < 0 || p.index > kMostRows)
        l.fail(QStringLiteral("index= is at least 0 and at most %1").arg(kMostRows));
    if (config.isFieldMode(p.mode)) {
        if (p.lines < 1 || p.lines > 3)
            l.fail(QStringLiteral("a field has 1 to 3 rows, not %1").arg(p.lines));
        if (p.boxes < p.lines)
            l.fail(QStringLiteral("a field of %1 rows has at least as many boxes, not %2").arg(p.lines).arg(p.boxes));
    } else if (!config.isTextKind(p.mode)) {
        l.fail(QStringLiteral("\"%1\" is neither a placement mode nor a text kind of the form").arg(p.mode));
    }
}

Placement readPlacement(const PlacementLine& l, const FormYear& config)
{
    const QStringList& f = l.f;
    if (f.size() < 10)
        l.fail(QStringLiteral("a placement has ten fields separated by tabs (section, page, mode, key, x1, x2, "
                              "y1, y2, boxes, lines); this line has %1")
                   .arg(f.size()));
    Placement p;
    p.line = l.lineNo;
    p.section = f[0].trimmed();
    p.page = l.whole(f[1], "the page");
    p.mode = f[2].trimmed();
    p.key = f[3].trimmed();
    p.x1 = l.number(4, "x1");
    p.x2 = l.number(5, "x2");
    p.y1 = l.number(6, "y1");
    p.y2 = l.number(7, "y2");
    p.boxes = l.whole(f[8], "boxes");
    p.lines = l.whole(f[9], "lines");
    readOptions(l, p);
    checkPlacement(l, p, config);
    return p;
}

}  // namespace

Layout Layout::parse(const QString& text, const QString& name, const FormYear& config, const Captions& captions)
{
    Layout layout;
    layout.name_ = name;
    layout.captions_ = captions;
    int lineNo = 0;
    for (QString raw : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = raw.split(QLatin1Char('\t'));
        if (f.value(0).trimmed() == QLatin1String("section") && layout.rows_.empty())
            continue;
        layout.rows_.push_back(readPlacement(PlacementLine{name, lineNo, f}, config));
    }
    layout.inheritCaptions(config);
    return layout;
}

QString Layout::caption(const Placement& p, int row) const
{
    const QString own = captions_.of(p.key, p.index > 0 ? p.index : row);
    if (!own.isEmpty())
        return own;
    if (!p.caption.isEmpty())
        return p.caption;
    const int at = p.index > 0 ? 0 : row - 1;
    return at >= 0 && at < p.covered.size() ? p.covered.at(at) : QString();
}

void Layout::inheritCaptions(const FormYear& config)
{
    // A field without a caption of its own (a dash or a zero laid into boxes the return leaves
    // empty) is called as the captioned field, of any row of its block, whose room it covers
    // most: the cells of a field, or the box of a free text.
    struct Room {
        int page;
        QRectF area;
        QString caption;
    };
    std::vector<Room> named;
    for (const Placement& p : rows_) {
        for (int row = 1; row <= p.rows; ++row) {
            const QString name = caption(p, row);
            if (name.isEmpty())
                continue;
            if (const auto box = RowBox(p, config, 0, row)) {
                named.push_back({p.page, document::cellArea(*box), name});
            } else if (config.isTextKind(p.mode)) {
                const TextKind& kind = config.texts.at(p.mode);
                named.push_back({p.page, QRectF(p.x1, p.y1 + (row - 1) * p.step, kind.width, kind.height), name});
            }
        }
    }
    // Each row of a repeated block by its own room: the third row of zeros is the third line's.
    for (Placement& p : rows_) {
        if (!caption(p).isEmpty())
            continue;
        for (int row = 1; row <= std::max(1, p.index > 0 ? 1 : p.rows); ++row) {
            const auto box = RowBox(p, config, 0, row);
            QString covered;
            if (box) {
                const QRectF cells = document::cellArea(*box);
                double best = 0;
                for (const Room& r : named) {
                    const QRectF common = cells.intersected(r.area);
                    if (r.page == p.page && common.width() * common.height() > best) {
                        best = common.width() * common.height();
                        covered = r.caption;
                    }
                }
            }
            p.covered << covered;
        }
    }
}

std::vector<const Placement*> Layout::section(const QString& name) const
{
    std::vector<const Placement*> out;
    for (const Placement& p : rows_)
        if (p.section == name)
            out.push_back(&p);
    return out;
}

const Placement& Layout::find(const QString& section, const QString& key) const
{
    for (const Placement& p : rows_)
        if (p.section == section && p.key == key)
            return p;
    throw FormFileError(name_, 0, QStringLiteral("the section \"%1\" has no field \"%2\"").arg(section, key));
}

QStringList Layout::sections() const
{
    QStringList out;
    for (const Placement& p : rows_)
        if (!out.contains(p.section))
            out << p.section;
    return out;
}

}  // namespace formfill
