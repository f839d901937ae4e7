#pragma once
// What a laid-out report is made of: the text boxes and rules of each page, in millimetres, the
// list of pages (kept in a file of its own once a document runs long) and the document they make.
// The layout fills them without a display; the preview, the printer and the PDF writer only draw
// them, so they are all that passes from the one to the others.

#include "platform/report/report_definition.h"

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace report {

// What a page holds, in millimetres from the paper's top left corner.
struct TextBox {
    QRectF rect;
    QString text;
    Align align = Align::Left;
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool wrap = false;  // broken into lines inside the box; otherwise cut short to fit it
};

struct RuleLine {
    QLineF line;
    double width = 0.2;  // mm
};

struct Page {
    std::vector<TextBox> texts;
    std::vector<RuleLine> rules;
};

// The width in mm of a text at a size in points, in the font the pages are drawn in (with a
// little to spare), and the lines it takes in a box `width` mm wide when it is broken between
// words: what a layout needs to know, without a display, of what fits.
double textWidth(const QString& text, double points, bool bold = false);
int linesFor(const QString& text, double width, double points, bool bold = false);

// The pages of a document. A report of a whole office runs to tens of thousands of pages: all
// but the last few are kept in a temporary file of the document's own instead of in memory, and
// read back when they are asked for, so that a document of any length takes about as much
// memory as a short one. Copies share the file.
class PageList {
public:
    size_t size() const { return stored_ + kept_.size(); }
    bool empty() const { return size() == 0; }
    // A page read back from the file stays valid until two further pages are read.
    const Page& operator[](size_t index) const;
    Page& back() { return kept_.back(); }
    const Page& back() const { return kept_.back(); }
    Page& emplace_back();
    void push_back(Page page);
    // The text that the marker of a page number ("\x01page") becomes on every page: "%1" the
    // page's number, "%2" the count of pages.
    void numberPages(const QString& format);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Page;
        using difference_type = std::ptrdiff_t;
        using pointer = const Page*;
        using reference = const Page&;
        const_iterator(const PageList* list, size_t index) : list_(list), index_(index) {}
        const Page& operator*() const { return (*list_)[index_]; }
        const Page* operator->() const { return &(*list_)[index_]; }
        const_iterator& operator++()
        {
            ++index_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

    private:
        const PageList* list_;
        size_t index_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Store;
    // Moves every kept page but the last into the file once enough are kept.
    void storeFinishedPages();
    Page numbered(Page page, size_t index) const;

    std::shared_ptr<Store> store_;
    size_t stored_ = 0;
    std::vector<Page> kept_;
    QString numbering_;
    // The pages last read back from the file (two of them, by their index).
    mutable std::vector<std::pair<size_t, std::shared_ptr<Page>>> read_;
};

struct Document {
    QString title;    // what the preview window is called after: the request's, else the layout's
    QString subject;  // whom the report is about, for the name proposed when it is saved
    bool landscape = false;
    PageList pages;

    QSizeF pageSize() const;  // mm: A4 in the document's orientation
    // The texts of every page in reading order (top to bottom, then left to right), one line per
    // row of boxes, pages separated by a form feed: what a reader of the PDF finds.
    QString plainText() const;
};

}  // namespace report
