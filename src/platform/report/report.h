#pragma once
// The report engine's part. A printing window hands over a report file name, a window title,
// the parameter fields and a record-selection formula; the layer reads the report's definition
// (report_definition.h) from the program folder's "reports" folder, reads the records through
// the program's own connection (the formula becomes a WHERE clause with bound values), lays them
// out on A4 pages and hands the pages to the presenter: in the program a print preview from
// which the user prints or saves a PDF, in the tests a recorder.
//
// Pages are laid out here, without a display; the preview and the PDF writer only draw them.

#include "platform/db.h"
#include "platform/report/report_definition.h"
#include "platform/schema.h"

#include <QDate>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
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

struct Request {
    QString file;     // the report file: a name in the reports folder, or a full path
    QString title;    // the preview window's title
    QString subject;  // whom the report is about ("LIM AH KOW 2012"), when it is one taxpayer
    // The parameter fields as the windows set them: "name;value;TRUE". Empty entries are unused.
    QStringList parameterFields;
    QString selection;  // the record-selection formula; empty selects every record
    // The connection the report reads: the program's own main connection, or the connection of
    // the data source named below.
    db::Connection* connection = nullptr;
    // The data source whose tables the report reads (its definition names them).
    schema::DataSource dataSource = schema::DataSource::MovrelB;
    // Whether the user may print the records of a taxpayer and year, given every table the
    // layout prints from (Definition::printedTables), so that the locks of the data a report
    // prints count whatever window prints it. Records the user may not print are left out (and
    // the report says how many taxpayers that concerned).
    std::function<bool(const QString& refNo, const QString& ya, const QStringList& tables)> allowed;
    // The tables whose rows are taxpayers' records. Printed under `allowed`, a layout that reads
    // one of them must name the taxpayer of its records (its `taxpayer` statement), or the
    // rights could not be applied to them: it is refused when it loads. Empty: every table.
    QStringList taxpayerTables;
    QDate printDate;  // invalid: today
};

// The folder of the report definitions, and the path of a report file name in it (a name that
// holds a folder already stays as it is).
QString reportsFolder();
QString reportPath(const QString& file);
bool reportExists(const QString& file);

// A parameter field "name;value;TRUE" split into its name and its value (blanks around both
// removed); an entry without a semicolon gives an empty name.
std::pair<QString, QString> parameterEntry(const QString& entry);

// Reads and lays out the report. Throws ReportError (a definition, formula, table or column
// that is wrong, a missing file) or db::DbError.
Document build(const Request& request);

// Shows what was built: the program's print preview, or the tests' recorder.
class Presenter {
public:
    struct Presented {
        Document document;
        Request request;
    };
    virtual ~Presenter() = default;
    virtual void present(const Document& document, const Request& request) = 0;
    // Reports printed together (a PreviewSeries), in their order; by default each is presented
    // as it comes.
    virtual void presentSeries(const std::vector<Presented>& series);
};

// The reports printed while one lives belong together (a computation with its reliefs, the
// ticked reports of the reports window): they are presented as one series once the outermost
// one ends, so that the preview shows them one at a time, each saying what follows, rather than
// one full-screen window on top of the other.
class PreviewSeries {
public:
    PreviewSeries();
    ~PreviewSeries();
    PreviewSeries(const PreviewSeries&) = delete;
    PreviewSeries& operator=(const PreviewSeries&) = delete;
};

// Installs a presenter; returns the one it replaces. Without one, built reports go nowhere.
std::shared_ptr<Presenter> installPresenter(std::shared_ptr<Presenter> presenter);

// Builds the report and presents it. A failure is shown in a box titled "Caution" with its
// description, and the answer is false.
bool Print(const Request& request);
// Presents a document the program laid out itself (no definition) as reports are presented.
void Present(const Document& document, const Request& request);

// For tests and benchmarks: keeps every report presented.
class RecordingPresenter : public Presenter {
public:
    struct Shown {
        Request request;
        Document document;
    };
    void present(const Document& document, const Request& request) override { shown.push_back({request, document}); }
    void presentSeries(const std::vector<Presented>& reports) override
    {
        Presenter::presentSeries(reports);
        series.push_back(reports.size());
    }
    std::vector<Shown> shown;
    std::vector<size_t> series;  // how many reports each series presented held, in order
};

}  // namespace report
