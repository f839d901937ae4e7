#pragma once
// The search frame of the lists of records kept per taxpayer and year: the options "Reference
// No", "File No", "Year of Assessment" and "All Record", the search text and its button, laid
// out at the top of the list window as every such list shows them.

#include "shell/forms/WidgetsFwd.h"

#include <QString>

namespace search {

enum class Option { All, RefNo, FileNo, YA };

struct Frame {
    QGroupBox* Frame1 = nullptr;
    QRadioButton* optRefNo = nullptr;  // chosen at the start
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optYA = nullptr;
    QRadioButton* optAll = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;

    Option option() const;
};

// Builds the frame in `window` (10,290 twips wide).
Frame AddSearchFrame(QWidget* window);

// What the search says when the text for an option is empty ("Reference No. expected !", ...);
// empty for "All Record", which needs none.
QString EmptySearchMessage(Option option);

}  // namespace search
