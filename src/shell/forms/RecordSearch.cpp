#include "shell/forms/RecordSearch.h"

#include "shell/forms/FormHelpers.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace search {

namespace {

// Each option of the frame: its button, what it searches by, its name and caption where it stands,
// and what the search says when no text is given for it (nothing for "All Record").
struct OptionButton {
    QRadioButton* Frame::*button;
    Option option;
    const char* name;
    const char* caption;
    int left;
    int width;
    const char* emptyMessage;
};

constexpr OptionButton kOptions[] = {
    {&Frame::optRefNo, Option::RefNo, "optRefNo", "Reference No", 660, 1560, "Reference No. expected !"},
    {&Frame::optFileNo, Option::FileNo, "optFileNo", "File No", 2280, 1100, "File No expected !"},
    {&Frame::optYA, Option::YA, "optYA", "Year of Assessment", 3420, 2300, "Year of Assessment expected !"},
    {&Frame::optAll, Option::All, "optAll", "All Record", 5760, 1400, nullptr},
};

}  // namespace

Option Frame::option() const
{
    for (const OptionButton& o : kOptions)
        if ((this->*o.button)->isChecked())
            return o.option;
    return Option::RefNo;
}

Frame AddSearchFrame(QWidget* window)
{
    Frame f;
    f.Frame1 = new QGroupBox(QStringLiteral("Search"), window);
    f.Frame1->setObjectName(QStringLiteral("Frame1"));
    forms::placeTwips(f.Frame1, 60, 0, 10155, 555);
    for (const OptionButton& o : kOptions) {
        auto* button = new QRadioButton(QLatin1String(o.caption), f.Frame1);
        button->setObjectName(QLatin1String(o.name));
        forms::placeTwips(button, o.left, 200, o.width, 255);
        f.*o.button = button;
    }
    f.optRefNo->setChecked(true);
    f.txtSearch = new QLineEdit(f.Frame1);
    f.txtSearch->setObjectName(QStringLiteral("txtSearch"));
    forms::placeTwips(f.txtSearch, 7200, 180, 2535, 315);
    f.cmdSearch = new QPushButton(QStringLiteral("..."), f.Frame1);
    f.cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    forms::placeTwips(f.cmdSearch, 9780, 180, 315, 315);
    return f;
}

QString EmptySearchMessage(Option option)
{
    for (const OptionButton& o : kOptions)
        if (o.option == option && o.emptyMessage)
            return QLatin1String(o.emptyMessage);
    return {};
}

}  // namespace search
