#pragma once
// The report engine's part: a report file of the program folder, its selection and parameter
// fields, printed to a preview, a printer or a PDF. Until the report renderer is installed,
// printing tells the user that reports cannot be produced yet.

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace report {

struct Request {
    enum Destination { Preview, Printer, Pdf };
    QString file;        // report file name, in the program folder
    QString title;       // what the user asked for, for messages and the preview's caption
    QString dataSource;  // data source the report reads
    QString selection;   // selection formula
    std::vector<std::pair<QString, QString>> parameters;
    Destination destination = Preview;
    QString outputPath;  // for Pdf
};

class Engine {
public:
    virtual ~Engine() = default;
    // Produces the report; false (after telling the user why) when it cannot.
    virtual bool print(const Request& request) = 0;
};

bool Print(const Request& request);

// Installs an engine (nullptr: the one that says reports are not available yet); returns the
// one it replaces.
std::shared_ptr<Engine> install(std::shared_ptr<Engine> engine);

}  // namespace report
