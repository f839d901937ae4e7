#include "income/common/entry_lines.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "platform/db/store_answer.h"
#include "platform/msgbox.h"
#include "shell/Questions.h"
#include "shell/forms/StoreWork.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QTreeWidget>
#include <algorithm>

namespace income_ui {

void ShowLines(QTreeWidget* list, const std::vector<QStringList>& rows, std::initializer_list<int> rightColumns)
{
    const int selected = tpui::SelectedIndex(list);
    tpui::SetListRows(list, rows);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (int c : rightColumns)
            list->topLevelItem(i)->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(std::clamp(selected, 0, list->topLevelItemCount() - 1)));
}

int SelectedLine(const QTreeWidget* list)
{
    const int i = tpui::SelectedIndex(list);
    return i < 0 && list->topLevelItemCount() > 0 ? 0 : i;
}

void SayNoRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
}

bool LineDeleteAsked(bool listed)
{
    if (!listed) {
        SayNoRecordListed();
        return false;
    }
    return msgbox::Show(questions::DeleteQuestion()) == msgbox::vbYes;
}

bool ConfirmLineDelete(const QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0) {
        SayNoRecordListed();
        return false;
    }
    return msgbox::MsgBox(QStringLiteral("Confirm delete entry ?"), msgbox::vbYesNo | msgbox::vbInformation,
                          QStringLiteral("Confirm Entry")) == msgbox::vbYes;
}

void SayLineDeleted()
{
    msgbox::MsgBox(QStringLiteral("Record deleted !"), msgbox::vbInformation);
}

bool RunDelete(QWidget* window, const std::function<store::Answer(computation::ComputationContext&)>& remove)
{
    return forms::RunDelete(window, [&] {
        computation::ComputationContext ctx = computation::ProgramContext();
        return remove(ctx);
    });
}

}  // namespace income_ui
