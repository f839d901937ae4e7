#include "income/common/TaxpayerYearList.h"

#include <QRadioButton>

namespace income_ui {

TaxpayerYearList::TaxpayerYearList(const QString& objectName, const QString& caption, int yearColumn, int refNoColumn,
                                   forms::RecordListRights::Allow allow)
    : forms::RecordListWindow(objectName, caption, TaxpayerYearOptions(), yearColumn, refNoColumn, allow)
{
    optRefNo = option(0);
    optFileNo = option(1);
    optYA = option(2);
    optAll = option(3);
    connect(optAll, &QRadioButton::clicked, this, &TaxpayerYearList::optAll_Click);
}

void TaxpayerYearList::cmdSearch_Click()
{
    runSearch(TaxpayerYearWords());
}

void TaxpayerYearList::refreshListed()
{
    refill();
}

void TaxpayerYearList::optAll_Click()
{
    refill();
}

}  // namespace income_ui
