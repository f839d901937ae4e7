#pragma once
// Text drawn into a PDF so that the PDF's text holds what the page shows, in every script a
// Malaysian office writes: Latin, Chinese, Tamil and Jawi. The fonts come first from DejaVu, then
// from the fonts that scripts/install-deps installs for the other scripts (WenQuanYi Micro Hei
// for Chinese, HanaMin for the rarer Chinese characters of the extensions A to F, Noto for Tamil
// and Arabic script), so that no name is drawn as empty boxes.
//
// A line that mixes scripts is laid out as the Unicode rules for the direction of writing lay it
// (a Jawi name runs from right to left inside a line that runs from left to right), and each of
// its pieces is drawn where that layout puts it, so that no piece is drawn over another.
//
// A PDF keeps the text of a glyph through the character the font maps to it, and some glyphs map
// to none: a letter that joins its vowel sign into a glyph of its own (Tamil and the other scripts
// of India), or takes another form inside a word (Arabic script, Jawi), and every character beyond
// U+FFFF (the rarer Chinese characters, some signs), which Qt's PDF writer never maps. The name
// would be drawn but could not be searched, copied or read back. Such a piece of a line is drawn
// in outlines, with its characters laid under it, unseen, for its text (a character beyond U+FFFF
// through a stand-in that SupplementaryText maps back to it).

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QPainter;

namespace pdftext {

// The families a text of the program is drawn in, `first` before the fallbacks of the other
// scripts.
QStringList families(const QString& first);
// A font of `family` that falls back to those families for the characters it lacks, its Latin
// text drawn without ligatures (NoLigatures).
QFont font(const QString& family);
// Makes the font draw each Latin letter as a glyph of its own, never two as one ligature, so
// that the PDF's text holds the letters themselves.
void NoLigatures(QFont& font);

// A text as the program draws it: without the characters no text holds (platform/text_chars.h;
// a control of the direction would turn round the text around it), and each character that no
// font of families() holds (an emoji of a later Unicode version, say) as U+FFFD, so that the page
// and the PDF's text show the same. Line breaks and tabs stay.
QString printable(const QString& text);
// What tells the user of the characters in `texts` that printable() draws as U+FFFD, each named
// once with the first text it stands in; empty when every character has its font.
QString unheldNotice(const QStringList& texts);

// The same notice gathered a text at a time, keeping only what it will say (the characters
// missing, the first few with their texts): a document of any length is looked at page by page
// and none of its texts kept.
class UnheldCharacters {
public:
    void add(const QString& text);
    // As unheldNotice() of every text added, in the order added.
    QString notice() const;

private:
    QSet<char32_t> seen_;
    std::vector<std::pair<char32_t, QString>> named_;  // the first ones, with their texts
    size_t more_ = 0;                                  // the others, counted only
};

// As QPainter::drawText(rect, flags, text) (flags: alignment, Qt::TextSingleLine,
// Qt::TextWordWrap), for a text that printable() gave.
void drawText(QPainter& p, const QRectF& rect, int flags, const QString& text);
// As QPainter::drawText(baseline, text).
void drawText(QPainter& p, const QPointF& baseline, const QString& text);

// While one lives, the characters beyond U+FFFF that drawText draws on this thread are laid
// unseen as glyphs of a font that no other text uses (DejaVu Serif), one glyph standing in for
// each character; complete() then gives the PDF written meanwhile with each stand-in's text
// mapped to its character. Without one (a window, a printer), those characters are drawn and no
// text is laid under them.
class SupplementaryText {
public:
    SupplementaryText();
    ~SupplementaryText();
    SupplementaryText(const SupplementaryText&) = delete;
    SupplementaryText& operator=(const SupplementaryText&) = delete;

    // Whether a character stood in for another: otherwise complete() has nothing to do.
    bool used() const;
    // The PDF with the stand-ins' text mapped. Throws std::runtime_error when it cannot be read.
    QByteArray complete(const QByteArray& pdf) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace pdftext
