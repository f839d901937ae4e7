#pragma once
// The table of contents of the reports ticked in the reports window: the taxpayer, reference
// number, year and file number at the head, then one line per report with its label and the page
// on which it begins when the ticked reports print one after another. It is a PDF ("Content.pdf"
// in the program folder's CONTENT folder) that the user prints.

#include "platform/report/report.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace reports {

struct ContentsEntry {
    QString name;
    QString label;
    std::optional<int> page;  // where the report begins among those printed; none: nothing to print
};

struct ContentsHead {
    QString taxpayer;
    QString prefix;
    QString refNo;
    QString ya;
    QString fileNo;
};

// The page of the table of contents: the head's texts as they stand in the window.
report::Document ContentsDocument(const ContentsHead& head, const std::vector<ContentsEntry>& entries);

// Where the table of contents is written.
QString ContentsPath();

}  // namespace reports
