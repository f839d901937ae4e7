#pragma once
// The report engine's part. A printing window hands over a report file name, a window title,
// the parameter fields and a record-selection formula; the layer reads the report's definition
// (report_definition.h) from the program folder's "reports" folder, reads the records through
// the program's own connection (the formula becomes a WHERE clause with bound values), lays them
// out on A4 pages and hands the pages to the presenter: in the program a print preview from
// which the user prints or saves a PDF, in the tests a recorder.
//
// Pages are laid out without a display (what they hold: pages.h); the preview and the PDF writer
// only draw them.

#include "platform/msgbox.h"
#include "platform/report/pages.h"
#include "platform/report/request.h"

#include <QString>
#include <QStringList>
#include <optional>

#include <memory>
#include <utility>
#include <vector>

namespace report {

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

// What Print answers: true when the report was built and presented; a failure as the box its
// window shows (its description, titled "Caution", the exclamation icon).
struct Printed {
    std::optional<msgbox::Box> failure;
    explicit operator bool() const { return !failure; }
};
// Builds the report and presents it; nothing is shown.
Printed Print(const Request& request);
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
