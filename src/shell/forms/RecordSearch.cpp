#include "shell/forms/RecordSearch.h"

#include "shell/forms/FormHelpers.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace search {

Option Frame::option() const
{
    if (optAll->isChecked())
        return Option::All;
    if (optFileNo->isChecked())
        return Option::FileNo;
    if (optYA->isChecked())
        return Option::YA;
    return Option::RefNo;
}

Frame AddSearchFrame(QWidget* window)
{
    Frame f;
    f.Frame1 = new QGroupBox(QStringLiteral("Search"), window);
    f.Frame1->setObjectName(QStringLiteral("Frame1"));
    forms::placeTwips(f.Frame1, 60, 0, 10155, 555);
    auto option = [&](const char* name, const char* caption, int left, int width) {
        auto* o = new QRadioButton(QLatin1String(caption), f.Frame1);
        o->setObjectName(QLatin1String(name));
        forms::placeTwips(o, left, 200, width, 255);
        return o;
    };
    f.optRefNo = option("optRefNo", "Reference No", 660, 1560);
    f.optFileNo = option("optFileNo", "File No", 2280, 1100);
    f.optYA = option("optYA", "Year of Assessment", 3420, 2300);
    f.optAll = option("optAll", "All Record", 5760, 1400);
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
    switch (option) {
        case Option::RefNo:
            return QStringLiteral("Reference No. expected !");
        case Option::FileNo:
            return QStringLiteral("File No expected !");
        case Option::YA:
            return QStringLiteral("Year of Assessment expected !");
        case Option::All:
            break;
    }
    return {};
}

}  // namespace search
