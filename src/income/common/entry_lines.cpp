#include "income/common/entry_lines.h"

#include "income/common/record_refused.h"
#include "platform/db.h"
#include "platform/failure.h"
#include "platform/msgbox.h"
#include "platform/record_version.h"
#include "shell/forms/ChangedRecord.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QApplication>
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

bool ConfirmLineDelete(const QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return false;
    }
    return msgbox::MsgBox(QStringLiteral("Confirm delete entry ?"), msgbox::vbYesNo | msgbox::vbInformation,
                          QStringLiteral("Confirm Entry")) == msgbox::vbYes;
}

void SayLineDeleted()
{
    msgbox::MsgBox(QStringLiteral("Record deleted !"), msgbox::vbInformation);
}

namespace {

// Runs the work; a refusal or failure is handed back to be shown once the pointer is normal.
bool run(QWidget* window, const std::function<void()>& work, std::function<void()>& report)
{
    try {
        work();
        return true;
    } catch (const db::RecordChanged& changed) {
        report = [changed] { AskReloadChangedRecord(changed); };
    } catch (const income::Refused& r) {
        const taxpayer::Refusal refusal = r.refusal();
        report = [window, refusal] { tpui::ShowRefusal(window, refusal); };
    } catch (const platform::Failure& e) {
        const QString text = e.description();
        report = [text] { tpui::ReportFailure(text); };
    }
    return false;
}

}  // namespace

bool RunDelete(QWidget* list, const std::function<void()>& remove)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::function<void()> report;
    const bool ok = run(list, remove, report);
    QApplication::restoreOverrideCursor();
    if (report)
        report();
    return ok;
}

}  // namespace income_ui
