#include "platform/report/pdf_text.h"

#include "platform/text_chars.h"

#include <QGlyphRun>
#include <QHash>
#include <QSet>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

// libqpdf's own pointer type is only an alias of std::shared_ptr here.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pdftext {

struct SupplementaryText::Impl {
    // The stand-in of each character beyond U+FFFF met so far, and back.
    QHash<char32_t, char16_t> standIn;
    QHash<char16_t, char32_t> character;
    Impl* previous = nullptr;
};

namespace {

thread_local SupplementaryText::Impl* tCurrent = nullptr;

// A font of fonts-dejavu-core that no text of the program is drawn in.
const QString kStandInFamily = QStringLiteral("DejaVu Serif");
const char* const kStandInName = "DejaVuSerif";

// The stand-in font at a reference size, and the characters whose glyphs stand in: each glyph
// through the first character that maps to it, as the PDF writer maps a glyph back to text.
struct StandIns {
    QRawFont font;
    std::vector<char16_t> characters;
};

const StandIns& standIns()
{
    static const StandIns s = [] {
        StandIns out;
        // Through the font database, as the PDF writer embeds the fonts it finds there.
        QFont font(kStandInFamily);
        font.setPixelSize(100);
        font.setStyleStrategy(QFont::NoFontMerging);
        out.font = QRawFont::fromFont(font);
        if (!out.font.isValid() || out.font.familyName() != kStandInFamily)
            return StandIns{};
        QSet<quint32> seen;
        for (char32_t c = 0x21; c < 0xFFFD; ++c) {
            const QChar ch(static_cast<char16_t>(c));
            if (ch.isSurrogate() || ch.isSpace() || ch.isMark() || ch.category() == QChar::Other_Control ||
                ch.category() == QChar::Other_Format || ch.category() == QChar::Other_PrivateUse)
                continue;
            const quint32 glyph = out.font.glyphIndexesForString(QString(ch)).value(0);
            if (glyph == 0 || seen.contains(glyph))
                continue;
            seen.insert(glyph);
            out.characters.push_back(static_cast<char16_t>(c));
        }
        return out;
    }();
    return s;
}

bool joins(QChar c)
{
    switch (c.script()) {
        case QChar::Script_Devanagari:
        case QChar::Script_Bengali:
        case QChar::Script_Gurmukhi:
        case QChar::Script_Gujarati:
        case QChar::Script_Oriya:
        case QChar::Script_Tamil:
        case QChar::Script_Telugu:
        case QChar::Script_Kannada:
        case QChar::Script_Malayalam:
        case QChar::Script_Sinhala:
        // Arabic script joins its letters too: a letter of Jawi in the form it takes inside a
        // word has no character of its own.
        case QChar::Script_Arabic:
            return true;
        default:
            return false;
    }
}

// Whether a character is drawn in outlines with its text laid unseen: a letter that joins, or
// (the first half of) a character beyond U+FFFF.
bool outlined(QChar c)
{
    return joins(c) || c.isHighSurrogate();
}

// Whether a text holds a character that outlined() draws.
bool needsOutlines(const QString& text)
{
    return std::any_of(text.begin(), text.end(), outlined);
}

// The stand-in of a character beyond U+FFFF in the current SupplementaryText; 0 without one, or
// when every stand-in is taken.
char16_t standInFor(char32_t c)
{
    if (!tCurrent)
        return 0;
    if (const auto it = tCurrent->standIn.constFind(c); it != tCurrent->standIn.constEnd())
        return it.value();
    const std::vector<char16_t>& all = standIns().characters;
    const auto next = static_cast<size_t>(tCurrent->standIn.size());
    if (next >= all.size())
        return 0;
    tCurrent->standIn.insert(c, all[next]);
    tCurrent->character.insert(all[next], c);
    return all[next];
}

// The font that draws the character at `at` in the line, or another of the line's fonts that has
// it (a mark is drawn in its letter's font).
QRawFont fontFor(const QTextLine& line, int at, const QString& character)
{
    const auto has = [&](const QRawFont& f) { return f.isValid() && f.glyphIndexesForString(character).value(0) != 0; };
    for (const QGlyphRun& run : line.glyphRuns(at, static_cast<int>(character.size())))
        if (has(run.rawFont()))
            return run.rawFont();
    for (const QGlyphRun& run : line.glyphRuns())
        if (has(run.rawFont()))
            return run.rawFont();
    return {};
}

// A glyph of the PDF's unseen text: its font, its index in it, its advance.
struct UnseenGlyph {
    QRawFont font;
    quint32 index;
    double advance;
};

// The glyph the PDF's text takes for `character` (at `at` in the line's text): from its font's
// own map where the PDF writer reaches it, else its stand-in's; none where no font holds it.
std::optional<UnseenGlyph> unseenGlyph(const QTextLine& line, const QString& character, int at)
{
    QRawFont font;
    quint32 index = 0;
    if (character.size() == 2) {
        if (const char16_t s = standInFor(character.toUcs4().value(0)); s != 0) {
            font = standIns().font;
            // The size of the glyph it stands under; the width is fitted when it is laid.
            const QList<QGlyphRun> shown = line.glyphRuns(at, 2);
            font.setPixelSize(shown.isEmpty() ? line.ascent() + line.descent() : shown.first().rawFont().pixelSize());
            index = font.glyphIndexesForString(QString(QChar(s))).value(0);
        }
    } else {
        font = fontFor(line, at, character);
        index = font.isValid() ? font.glyphIndexesForString(character).value(0) : 0;
    }
    if (index == 0)
        return std::nullopt;
    const double advance = font.advancesForGlyphIndexes({index}).value(0).x();
    return UnseenGlyph{font, index, advance};
}

// The characters of a piece [from, to) of the line, one glyph each, unseen, spread over the width
// [left, right] that the piece takes on the page: the PDF's text takes them. A character of the
// PDF writer's reach comes from its font's own map, one beyond it as its stand-in. A piece
// written right to left is laid from its right end, as a reader of the PDF expects it.
void layUnseen(QPainter& p, double left, double right, double baseline, const QTextLine& line, const QString& text,
               int from, int to, bool rightToLeft)
{
    std::vector<UnseenGlyph> glyphs;
    double width = 0;
    for (int i = from; i < to; ++i) {
        const QString character = text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1);
        const int at = i;
        i += static_cast<int>(character.size()) - 1;
        if (const std::optional<UnseenGlyph> glyph = unseenGlyph(line, character, at)) {
            glyphs.push_back(*glyph);
            width += glyph->advance;
        }
    }
    if (glyphs.empty() || width <= 0)
        return;
    // As wide as the piece that shows, so that its text stands where it is seen, neither under
    // the next piece nor short of it: stretched across, its height that of the letters above.
    p.save();
    p.setPen(QColor(0, 0, 0, 0));
    p.translate(left, baseline);
    if (right > left)
        p.scale((right - left) / width, 1);
    double x = rightToLeft ? width : 0;
    for (size_t i = 0; i < glyphs.size();) {
        QGlyphRun run;
        const QRawFont font = glyphs[i].font;
        run.setRawFont(font);
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (; i < glyphs.size() && glyphs[i].font == font; ++i) {
            if (rightToLeft)
                x -= glyphs[i].advance;
            indexes << glyphs[i].index;
            positions << QPointF(x, 0);
            if (!rightToLeft)
                x += glyphs[i].advance;
        }
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        p.drawGlyphRun(QPointF(0, 0), run);
    }
    p.restore();
}

// One laid-out line at `origin` (the top left of the layout), each piece where the layout put it:
// the pieces drawn in outlines with their characters unseen below, the others as text.
void drawLine(QPainter& p, const QTextLine& line, const QPointF& origin, const QString& text)
{
    const int end = line.textStart() + line.textLength();
    const double baseline = origin.y() + line.y() + line.ascent();
    // A mark, the second half of a pair and a joiner go with the character before them.
    const auto sticks = [&](int b) {
        const QChar c = text.at(b);
        return c.isMark() || c.isLowSurrogate() || c.unicode() == 0x200C || c.unicode() == 0x200D;
    };
    // Whether the character at `b` goes on with a piece in outlines: it is drawn so, or it is a
    // blank between two of its words (a blank before or after the piece is the line's).
    const auto outlinedAt = [&](int b) {
        if (outlined(text.at(b)))
            return true;
        int next = b;
        while (next < end && text.at(next).isSpace())
            ++next;
        return next > b && next < end && outlined(text.at(next));
    };
    for (int a = line.textStart(); a < end;) {
        const bool inOutline = outlined(text.at(a));
        int b = a + 1;
        while (b < end && (sticks(b) || (inOutline ? outlinedAt(b) : !outlined(text.at(b)))))
            ++b;
        const QList<QGlyphRun> runs = line.glyphRuns(a, b - a);
        if (!inOutline) {
            for (const QGlyphRun& run : runs)
                p.drawGlyphRun(origin, run);
        } else {
            QPainterPath outline;
            double left = std::numeric_limits<double>::max();
            double right = std::numeric_limits<double>::lowest();
            for (const QGlyphRun& run : runs) {
                const QRawFont f = run.rawFont();
                const QList<quint32> indexes = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                const QList<QPointF> advances = f.advancesForGlyphIndexes(indexes);
                for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
                    const QPointF at = origin + positions[i];
                    outline.addPath(f.pathForGlyph(indexes[i]).translated(at));
                    left = std::min(left, at.x());
                    right = std::max(right, at.x() + advances.value(i).x());
                }
            }
            if (left > right)
                left = right = origin.x() + line.cursorToX(a);
            p.fillPath(outline, p.pen().color());
            layUnseen(p, left, right, baseline, line, text, a, b, text.mid(a, b - a).isRightToLeft());
        }
        a = b;
    }
}

// The layout of a text: its lines run from left to right, as every page of the program does,
// and the scripts of the text each in its own direction inside them (a Jawi name from right to
// left, its Latin spelling after it).
void layOut(QTextLayout& layout, Qt::Alignment alignment, bool wrap, double width)
{
    QTextOption option(alignment);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (width >= 0)
            line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
}

// The fonts of families(), for what they hold.
const std::vector<QRawFont>& chainFonts()
{
    static const std::vector<QRawFont> fonts = [] {
        std::vector<QRawFont> out;
        for (const QString& family : families(QStringLiteral("DejaVu Sans Mono"))) {
            const QRawFont f = QRawFont::fromFont(QFont(family));
            if (f.isValid())
                out.push_back(f);
        }
        return out;
    }();
    return fonts;
}

// Whether a font of families() draws the character, or it needs none (a blank, a joiner, a
// selector of a variant).
bool held(char32_t c)
{
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
    }
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
        return true;
    static std::mutex lock;
    static QHash<char32_t, bool> known;
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto it = known.constFind(c); it != known.constEnd())
        return it.value();
    const std::vector<QRawFont>& fonts = chainFonts();
    const bool found = std::any_of(fonts.begin(), fonts.end(), [c](const QRawFont& f) { return f.supportsCharacter(c); });
    known.insert(c, found);
    return found;
}

// Whether every character of the text is one that each font draws as it stands.
bool plain(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// Each code point of the text, in order.
template <class Visit>
void eachCharacter(const QString& text, Visit visit)
{
    const QList<uint> codes = text.toUcs4();
    for (const uint c : codes)
        visit(static_cast<char32_t>(c));
}

QString quoted(const QString& text)
{
    const QString shown = text::withoutUnwanted(text, false).simplified();
    return QLatin1Char('"') + (shown.size() > 60 ? text::leftWhole(shown, 57) + QStringLiteral("...") : shown) +
           QLatin1Char('"');
}

// The stand-ins' text in a ToUnicode map of the stand-in font: each code whose character is a
// stand-in maps to the character it stands in for.
uint hexNumber(const QString& s)
{
    return s.toUInt(nullptr, 16);
}

// The text of each glyph code that a character map's body gives, as the hexadecimal digits of
// its units: its ranges, then its single characters.
std::map<uint, QString> codesOf(const QString& body)
{
    std::map<uint, QString> codes;
    static const QRegularExpression ranges(
        QStringLiteral("beginbfrange(.*?)endbfrange"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression chars(
        QStringLiteral("beginbfchar(.*?)endbfchar"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (auto blocks = ranges.globalMatch(body); blocks.hasNext();) {
        const QString block = blocks.next().captured(1);
        for (auto m = range.globalMatch(block); m.hasNext();) {
            const QRegularExpressionMatch r = m.next();
            const uint from = hexNumber(r.captured(1));
            const uint to = hexNumber(r.captured(2));
            const QString target = r.captured(3);
            if (target.startsWith(QLatin1Char('['))) {
                uint code = from;
                for (auto t = item.globalMatch(target); t.hasNext() && code <= to; ++code)
                    codes[code] = t.next().captured(1);
            } else {
                const QString first = target.mid(1, target.size() - 2);
                const uint last = hexNumber(first.right(4));
                for (uint code = from; code <= to && code - from < 0x10000; ++code)
                    codes[code] = first.left(first.size() - 4) +
                                  QStringLiteral("%1").arg(last + (code - from), 4, 16, QLatin1Char('0'));
            }
        }
    }
    for (auto blocks = chars.globalMatch(body); blocks.hasNext();) {
        const QString block = blocks.next().captured(1);
        for (auto m = pair.globalMatch(block); m.hasNext();) {
            const QRegularExpressionMatch r = m.next();
            codes[hexNumber(r.captured(1))] = r.captured(2);
        }
    }
    return codes;
}

// A glyph's text of one unit that stands for a character beyond it (`character`) as that
// character's units.
QString remappedTarget(QString target, const QHash<char16_t, char32_t>& character)
{
    if (target.size() != 4)
        return target;
    if (const auto it = character.constFind(static_cast<char16_t>(hexNumber(target))); it != character.constEnd()) {
        const char32_t c = it.value();
        const QString units = QString::fromUcs4(&c, 1);
        target.clear();
        for (const QChar u : units)
            target += QStringLiteral("%1").arg(u.unicode(), 4, 16, QLatin1Char('0'));
    }
    return target;
}

QByteArray remap(const QByteArray& cmap, const QHash<char16_t, char32_t>& character)
{
    const qsizetype head = cmap.indexOf("endcodespacerange");
    const qsizetype tail = cmap.indexOf("endcmap");
    if (head < 0 || tail < head)
        return cmap;
    const qsizetype bodyStart = head + qsizetype(qstrlen("endcodespacerange"));
    const std::map<uint, QString> codes = codesOf(QString::fromLatin1(cmap.mid(bodyStart, tail - bodyStart)));
    QByteArray out = cmap.left(bodyStart) + '\n';
    std::vector<std::pair<uint, QString>> entries(codes.begin(), codes.end());
    // A block holds at most 100 entries.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        out += QByteArray::number(static_cast<qulonglong>(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(entries[k].first, 16).rightJustified(4, '0').toUpper() + "> <" +
                   remappedTarget(entries[k].second, character).toUpper().toLatin1() + ">\n";
        out += "endbfchar\n";
    }
    out += cmap.mid(tail);
    return out;
}

}  // namespace

QStringList families(const QString& first)
{
    QStringList out{first,
                    QStringLiteral("DejaVu Sans"),
                    QStringLiteral("WenQuanYi Micro Hei"),
                    // The rarer Chinese characters: the extension A (HanaMinA), the extensions B to F
                    // beyond U+FFFF (HanaMinB).
                    QStringLiteral("HanaMinA"),
                    QStringLiteral("HanaMinB"),
                    QStringLiteral("Noto Sans Tamil UI"),
                    QStringLiteral("Noto Naskh Arabic UI"),
                    QStringLiteral("Noto Sans Arabic UI")};
    out.removeDuplicates();
    return out;
}

QFont font(const QString& family)
{
    QFont f(family);
    f.setFamilies(families(family));
    NoLigatures(f);
    return f;
}

void NoLigatures(QFont& font)
{
    // Left to the shaper, a Latin font draws "fi" or "fl" as one glyph, whose text in the PDF is
    // U+FB01 or U+FB02: a search for "first" or "profits" would find nothing. Latin text is drawn
    // a letter to a glyph; the scripts whose letters must join (Tamil, Jawi) are shaped still.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
}

QString printable(const QString& text)
{
    if (plain(text))
        return text;
    QString out;
    out.reserve(text.size());
    eachCharacter(text, [&](char32_t c) {
        if (text::isUnwanted(c, true))
            return;
        if (!held(c))
            c = 0xFFFD;
        out += QString::fromUcs4(&c, 1);
    });
    return out;
}

namespace {
constexpr size_t kNamed = 10;  // the characters a notice names with their texts
}

void UnheldCharacters::add(const QString& text)
{
    if (plain(text))
        return;
    eachCharacter(text, [&](char32_t c) {
        if (text::isUnwanted(c, true) || held(c) || seen_.contains(c))
            return;
        seen_.insert(c);
        if (named_.size() < kNamed)
            named_.emplace_back(c, text);
        else
            ++more_;
    });
}

QString UnheldCharacters::notice() const
{
    if (named_.empty())
        return {};
    QString notice = QStringLiteral(
        "No font installed for printing holds these characters: they are shown and printed as \"\uFFFD\".");
    for (const auto& [c, text] : named_)
        notice += QStringLiteral("\n%1 in %2").arg(text::codeOf(c), quoted(text));
    if (more_ > 0)
        notice += QStringLiteral("\nand %1 more.").arg(more_);
    return notice;
}

QString unheldNotice(const QStringList& texts)
{
    UnheldCharacters unheld;
    for (const QString& text : texts)
        unheld.add(text);
    return unheld.notice();
}

void drawText(QPainter& p, const QRectF& rect, int flags, const QString& text)
{
    if (!needsOutlines(text)) {
        p.drawText(rect, flags | Qt::TextForceLeftToRight, text);
        return;
    }
    QTextLayout layout(text, p.font(), p.device());
    layOut(layout, Qt::Alignment(flags & Qt::AlignHorizontal_Mask), (flags & Qt::TextWordWrap) != 0, rect.width());
    double height = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        height += layout.lineAt(i).height();
    double top = rect.top();
    if (flags & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    else if (flags & Qt::AlignBottom)
        top += rect.height() - height;
    for (int i = 0; i < layout.lineCount(); ++i)
        drawLine(p, layout.lineAt(i), QPointF(rect.left(), top), text);
}

void drawText(QPainter& p, const QPointF& baseline, const QString& text)
{
    if (!needsOutlines(text)) {
        const Qt::LayoutDirection direction = p.layoutDirection();
        p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(baseline, text);
        p.setLayoutDirection(direction);
        return;
    }
    QTextLayout layout(text, p.font(), p.device());
    layOut(layout, Qt::AlignLeft, false, -1);
    if (layout.lineCount() > 0) {
        const QTextLine line = layout.lineAt(0);
        drawLine(p, line, QPointF(baseline.x(), baseline.y() - line.ascent()), text);
    }
}

SupplementaryText::SupplementaryText() : d_(std::make_unique<Impl>())
{
    d_->previous = tCurrent;
    tCurrent = d_.get();
}

SupplementaryText::~SupplementaryText()
{
    tCurrent = d_->previous;
}

bool SupplementaryText::used() const
{
    return !d_->character.isEmpty();
}

QByteArray SupplementaryText::complete(const QByteArray& pdf) const
{
    if (!used())
        return pdf;
    QPDF doc;
    doc.processMemoryFile("text", pdf.constData(), static_cast<size_t>(pdf.size()));
    for (QPDFObjectHandle font : doc.getAllObjects()) {
        if (!font.isDictionary() || !font.getKey("/Type").isName() || font.getKey("/Type").getName() != "/Font")
            continue;
        QPDFObjectHandle base = font.getKey("/BaseFont");
        QPDFObjectHandle map = font.getKey("/ToUnicode");
        if (!base.isName() || base.getName().find(kStandInName) == std::string::npos || !map.isStream())
            continue;
        const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
        const QByteArray cmap(reinterpret_cast<const char*>(data->getBuffer()), static_cast<qsizetype>(data->getSize()));
        map.replaceStreamData(remap(cmap, d_->character).toStdString(), QPDFObjectHandle::newNull(),
                              QPDFObjectHandle::newNull());
    }
    QPDFWriter writer(doc);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), static_cast<qsizetype>(out->getSize()));
}

}  // namespace pdftext
