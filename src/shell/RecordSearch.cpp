#include "shell/RecordSearch.h"

#include "shell/FormHelpers.h"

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
    auto option = [&](const char* name, const char* caption) {
        auto* o = new QRadioButton(QLatin1String(caption), f.Frame1);
        o->setObjectName(QLatin1String(name));
        return o;
    };
    f.optRefNo = option("optRefNo", "Reference No");
    f.optFileNo = option("optFileNo", "File No");
    f.optYA = option("optYA", "Year of Assessment");
    f.optAll = option("optAll", "All Record");
    f.optRefNo->setChecked(true);
    f.txtSearch = new QLineEdit(f.Frame1);
    f.txtSearch->setObjectName(QStringLiteral("txtSearch"));
    f.cmdSearch = new QPushButton(QStringLiteral("..."), f.Frame1);
    f.cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    PlaceSearchFrame(f);
    return f;
}

void PlaceSearchFrame(const Frame& f)
{
    forms::placeTwips(f.Frame1, 60, 0, 10155, 555);
    forms::placeTwips(f.optRefNo, 660, 200, 1560, 255);
    forms::placeTwips(f.optFileNo, 2280, 200, 1100, 255);
    forms::placeTwips(f.optYA, 3420, 200, 2300, 255);
    forms::placeTwips(f.optAll, 5760, 200, 1400, 255);
    forms::placeTwips(f.txtSearch, 7200, 180, 2535, 315);
    forms::placeTwips(f.cmdSearch, 9780, 180, 315, 315);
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
