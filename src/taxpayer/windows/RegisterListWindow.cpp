#include "taxpayer/windows/RegisterListWindow.h"

#include <QGroupBox>
#include <QRadioButton>

namespace tpui {

RegisterListWindow::RegisterListWindow(const QString& objectName, const QString& caption,
                                       forms::RecordListRights::Allow allow)
    : forms::RecordListWindow(
          objectName, caption,
          {{"optRefNo", "Reference No"}, {"optFileNo", "File No"}, {"optName", "Name"}, {"optAll", "All Record"}}, 1, 1,
          allow)
{
    fraSearch = Frame1;
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    optRefNo = option(0);
    optFileNo = option(1);
    optName = option(2);
    optAll = option(3);
}

taxpayer::ClientSearch RegisterListWindow::chosenSearch() const
{
    using taxpayer::ClientSearch;
    return optAll->isChecked()      ? ClientSearch::All
           : optRefNo->isChecked()  ? ClientSearch::ReferenceNumber
           : optFileNo->isChecked() ? ClientSearch::FileNumber
                                    : ClientSearch::Name;
}

}  // namespace tpui
