#pragma once
// The document layer: pages of an official form with text boxes laid over its printed character
// boxes, written as a PDF.
//
// Positions and sizes are points (1/72 inch) measured from the top-left corner of the page, as
// the forms' layouts give them. A text box holds one row of characters; each character is drawn
// at its own position, one pitch after the other, where the pitch is the advance of an 11-point
// Courier character (0.6 of the font size) plus the box's character spacing. A left-aligned
// row starts at the box's left edge plus its left margin; a right-aligned row ends one pitch
// before the right edge less the right margin, so that its last character falls into the last
// printed box. The font's own advance therefore never moves a character.
//
// This model needs no display. Writing it as a PDF goes through an installed Writer: the
// program installs the PDF writer (platform/pdf_document.h); without one, Save reports that PDF
// output is not available. When the official blank form is at hand as a PDF it lies under the
// fill, page i under page i; without it the writer draws a layout copy (grey character cells, a
// small caption per field, and a page title saying it is not the official form).

#include "platform/failure.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace document {

class DocumentError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

// A4, in points.
inline constexpr double kA4Width = 595.28;
inline constexpr double kA4Height = 841.89;
// Courier's advance as a share of its size.
inline constexpr double kCourierAdvance = 0.6;

enum class Align { Left, Right };

struct Margins {
    double left = 3;
    double right = 3;
    double top = 0.72;
    double bottom = 0.72;
    bool operator==(const Margins&) const = default;
};

struct TextStyle {
    double fontPt = 11;
    double spacingPt = 0;  // added after every character
    Align align = Align::Left;
    Margins margins;
    bool operator==(const TextStyle&) const = default;

    double pitch() const { return kCourierAdvance * fontPt + spacingPt; }
};

struct TextBox {
    int page = 1;  // from 1
    QRectF rect;   // points from the page's top-left corner
    QString text;
    TextStyle style;
    // The printed character boxes of the row under this box (0 for free text), and what the
    // row holds: the layout copy draws both where no official blank lies underneath.
    int cells = 0;
    QString caption;
    // Drawn on a layout copy alone: where the official blank lies underneath, the form prints
    // the figure itself (the individual's own relief of the returns).
    bool copyOnly = false;
};

class Document {
public:
    explicit Document(int pages = 1, QSizeF pageSize = QSizeF(kA4Width, kA4Height));

    int pageCount() const { return pages_; }
    // Grows the document to at least `pages` pages.
    void ensurePages(int pages);
    QSizeF pageSize() const { return pageSize_; }

    // The title of the layout copy's pages ("Form B YA 2006"); each page adds its number.
    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }

    // Adds a box; a page beyond the last one adds pages. Throws DocumentError for a page
    // before the first.
    void addTextBox(const TextBox& box);
    const std::vector<TextBox>& boxes() const { return boxes_; }

    // One line per box in placement order: page, position and size, alignment, font size and
    // spacing, then the text between bars. Stable, for golden files.
    QString dump() const;

private:
    int pages_;
    QSizeF pageSize_;
    QString title_;
    std::vector<TextBox> boxes_;
};

// Where each character of a box's text is drawn: its left edge, in points from the page's left.
std::vector<double> glyphPositions(const TextBox& box);
// The printed character cells under a box of `cells` cells (what the layout copy draws): one
// pitch each, from the box's inner edge of its alignment, the box's height.
QRectF cellArea(const TextBox& box);

// The cells the layout copy draws for the boxes of a page that have cells. Where the layout lays
// two fields' cells across each other (a figure's first cells over the last cells of the field
// before it), the cells at the end of a field that its text reaches last (the left end of a
// right-aligned figure, the right end of a left-aligned text) give way, so that no drawn cell
// crosses another field's; the field's own row, and where its text is drawn, stay as laid.
struct CopyCells {
    const TextBox* box = nullptr;
    QRectF rect;    // points from the page's top-left corner
    int cells = 0;  // 0: none of its cells is drawn
};
std::vector<CopyCells> layoutCopyCells(const Document& doc, int page);

// The layout copy names each field beside its cells, in a small monospaced type: to the left of
// the cells where the form prints an item's caption (wrapped into the lines the row's height
// holds), else right of, above or below them; in the ordinary size where the caption shows whole,
// else in a smaller one, else wherever it shows the most of itself, cut short with an ellipsis.
// Below its cells only where it shows whole nowhere else, since under a field in a column of
// fields it reads as the name of the next. A
// caption never covers cells, a free text or another caption, and stays on the page. Only a box
// with cells and a caption gets one (the first row of a field), and of boxes with the same
// caption on one row (a second column of the same items) or one under the other (the rows of a
// list) only the first.
inline constexpr double kLabelPt = 5.5;
inline constexpr double kSmallLabelPt = 4.5;
double labelPitch(double sizePt);
double labelLineHeight(double sizePt);
// The band at the top of a layout copy's page that holds its title.
inline constexpr double kTitleBand = 16;

struct CopyLabel {
    const TextBox* box = nullptr;  // the field's first row
    QRectF rect;                   // points from the page's top-left corner
    QStringList lines;
    double sizePt = kLabelPt;
    bool rightAligned = false;  // each line ends at the rectangle's right edge
};
std::vector<CopyLabel> layoutCopyLabels(const Document& doc, int page);

// What the writer reports beside the file it wrote.
struct SaveResult {
    bool layoutCopy = false;  // no official blank lay under the fill
    QStringList warnings;     // e.g. the blank has fewer pages than the fill
};

class Writer {
public:
    virtual ~Writer() = default;
    // Writes `doc` to `path` as a PDF over the blank form `background` (a PDF; empty: none, draw
    // the layout copy). Throws DocumentError, leaving no file at `path`.
    virtual SaveResult write(const Document& doc, const QString& path, const QString& background) = 0;
};

SaveResult Save(const Document& doc, const QString& path, const QString& background = {});

// Installs a writer (nullptr: the one that says PDF output is not available); returns the one
// it replaces.
std::shared_ptr<Writer> install(std::shared_ptr<Writer> writer);

}  // namespace document
