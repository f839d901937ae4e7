#include "platform/report/report.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_reader.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <map>

namespace report {

namespace {

std::shared_ptr<Presenter>& currentPresenter()
{
    static std::shared_ptr<Presenter> p;
    return p;
}

// The series being printed: how many PreviewSeries are open, and what they gathered.
struct OpenSeries {
    int depth = 0;
    std::vector<Presenter::Presented> gathered;
};

OpenSeries& openSeries()
{
    static OpenSeries s;
    return s;
}

// Presents a report now, or keeps it for the series it belongs to.
void presentOrKeep(const Document& document, const Request& request)
{
    if (openSeries().depth > 0) {
        openSeries().gathered.push_back({document, request});
        return;
    }
    if (const std::shared_ptr<Presenter> p = currentPresenter())
        p->present(document, request);
}

// The records of a report read and laid out at a time.
constexpr size_t kRowsPerBatch = 1000;

}  // namespace

QString reportsFolder()
{
    return files::programPath(QStringLiteral("reports"));
}

QString reportPath(const QString& file)
{
    if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
        return file;
    return reportsFolder() + QLatin1Char('/') + file;
}

bool reportExists(const QString& file)
{
    return QFileInfo(reportPath(file)).isFile();
}

std::pair<QString, QString> parameterEntry(const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char(';'));
    if (parts.size() < 2)
        return {};
    return {parts[0].trimmed(), parts[1].trimmed()};
}

namespace {

// Without the taxpayer of each record the user's rights cannot leave out what he may not see:
// such a layout prints no taxpayers' records.
void refuseRecordsOfNoOne(const Definition& def, const Request& request)
{
    if (!request.allowed || def.refField)
        return;
    QStringList read;
    for (const QString& t : def.printedTables())
        if (request.taxpayerTables.isEmpty() || request.taxpayerTables.contains(t, Qt::CaseInsensitive))
            read << t;
    if (!read.isEmpty())
        throw ReportError(QStringLiteral("The report layout %1 reads taxpayers' records (%2) but does not say "
                                         "whose they are (a \"taxpayer\" statement): it cannot be printed.")
                              .arg(QFileInfo(request.file).fileName(), read.join(QStringLiteral(", "))));
}

// The definition's parameters with the values the request gives them.
std::map<QString, QString> parametersOf(const Definition& def, const Request& request)
{
    std::map<QString, QString> params = def.parameters;
    for (const QString& entry : request.parameterFields) {
        const auto [name, value] = parameterEntry(entry);
        if (!name.isEmpty())
            params[name] = value;
    }
    return params;
}

// The taxpayers whose records the rows are, each once, in their order.
QStringList taxpayersOf(const Definition& def, const detail::Data& data, const std::map<QString, QString>& params)
{
    QStringList refs;
    QSet<QString> seen;
    for (const detail::Row& r : data.rows) {
        const QString ref =
            formula::evaluate(def.refField, detail::rowScope(def, data.master, r, params)).text.trimmed();
        if (!seen.contains(ref)) {
            seen.insert(ref);
            refs << ref;
        }
    }
    return refs;
}

}  // namespace

Document build(const Request& request)
{
    if (!request.connection || !request.connection->isOpen())
        throw ReportError(QStringLiteral("The report %1 has no open database to read.").arg(request.file));
    using detail::Data;
    using detail::Head;
    using detail::Row;
    const detail::SourceScope scope(request.dataSource);
    Definition def = loadDefinition(reportPath(request.file));
    refuseRecordsOfNoOne(def, request);
    std::map<QString, QString> params = parametersOf(def, request);
    def.chooseLanguage([&params](const QString& name) {
        const auto it = params.find(name);
        return it == params.end() ? QString() : it->second;
    });
    detail::Reader reader(def, request, params);
    Data data = reader.prepare();
    QHash<QString, Head> profiles;
    // The tax agent's firm lives in the main database.
    const QString firm =
        request.dataSource == schema::DataSource::MovrelB ? detail::defaultFirm(*request.connection) : QString();
    detail::Layout layout(def, request, params, reader, data, profiles, firm);
    QSet<QString> refused;
    const bool byTaxpayer = def.refField && def.head;
    const auto lay = [&](std::vector<Row>&& rows) {
        data.rows = std::move(rows);
        detail::applyRights(def, request, params, data, refused);
        if (byTaxpayer && !data.rows.empty())
            profiles = detail::readProfiles(*request.connection, taxpayersOf(def, data, params));
        layout.lay();
    };
    if (byTaxpayer) {
        // A report of each taxpayer's records reads them a batch of taxpayers at a time and lays
        // them out as they come, however many the office holds.
        const auto groupOf = [&](const Row& r) {
            const formula::EvalScope s = detail::rowScope(def, data.master, r, params);
            return formula::evaluate(def.refField, s).text.trimmed() + QChar(0x1f) +
                   (def.yearField ? formula::evaluate(def.yearField, s).text.trimmed() : QString());
        };
        reader.masterRowsInGroups(data, kRowsPerBatch, groupOf, lay);
    } else {
        // A report of one run of rows (a table of every taxpayer among them) lays out each batch
        // as it comes.
        reader.masterRowsInGroups(data, kRowsPerBatch, {}, lay);
    }
    return layout.finish();
}

std::shared_ptr<Presenter> installPresenter(std::shared_ptr<Presenter> presenter)
{
    auto previous = currentPresenter();
    currentPresenter() = std::move(presenter);
    return previous;
}

void Presenter::presentSeries(const std::vector<Presented>& series)
{
    for (const Presented& p : series)
        present(p.document, p.request);
}

PreviewSeries::PreviewSeries()
{
    ++openSeries().depth;
}

PreviewSeries::~PreviewSeries()
{
    OpenSeries& s = openSeries();
    if (--s.depth > 0)
        return;
    const std::vector<Presenter::Presented> series = std::move(s.gathered);
    s.gathered.clear();
    if (series.empty())
        return;
    if (const std::shared_ptr<Presenter> p = currentPresenter())
        p->presentSeries(series);
}

void Present(const Document& document, const Request& request)
{
    presentOrKeep(document, request);
}

Printed Print(const Request& request)
{
    try {
        const Document doc = build(request);
        presentOrKeep(doc, request);
        return {};
    } catch (const ReportError& e) {
        return {msgbox::Box{e.description(), msgbox::vbExclamation, msgbox::kCaution}};
    } catch (const db::DbError& e) {
        return {msgbox::Box{e.description(), msgbox::vbExclamation, msgbox::kCaution}};
    }
}

}  // namespace report
