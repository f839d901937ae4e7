#include "shell/forms/RecordListRights.h"

#include "shell/forms/WhyDisabled.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace forms {

bool IsPlainDeleteKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    return k->key() == Qt::Key_Delete &&
           (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

void OnDeleteKey(QTreeWidget* list, std::function<void()> onDelete)
{
    struct Filter : QObject {
        Filter(QObject* parent, std::function<void()> work) : QObject(parent), f(std::move(work)) {}
        std::function<void()> f;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (!IsPlainDeleteKey(e))
                return false;
            f();
            return true;
        }
    };
    list->installEventFilter(new Filter(list, std::move(onDelete)));
}

RecordListRights::RecordListRights(QTreeWidget* list, int yearColumn, int refNoColumn, Buttons buttons, Allow allow)
    : QObject(list),
      list_(list),
      listObject_(list),
      viewportObject_(list->viewport()),
      yearColumn_(yearColumn),
      refNoColumn_(refNoColumn),
      buttons_(buttons),
      allow_(allow)
{
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

void RecordListRights::apply(const QString& year, const QString& refNo)
{
    const std::pair<QPushButton*, const char*> pairs[] = {
        {buttons_.add, "Add"}, {buttons_.edit, "Edit"}, {buttons_.remove, "Delete"}, {buttons_.print, "Print"}};
    for (const auto& [button, function] : pairs) {
        if (!button)
            continue;
        const QString f = QString::fromLatin1(function);
        // A button a lock or a right disables says which.
        EnableByRight(button, allowed(year, refNo, f), moduleNo_, year, refNo, f);
    }
}

void RecordListRights::applyToSelection()
{
    apply(selectedYear(), selectedRefNo());
}

int RecordListRights::selectedRow() const
{
    if (!list_ || list_->topLevelItemCount() == 0)
        return -1;
    QTreeWidgetItem* item = list_->currentItem();
    return item ? list_->indexOfTopLevelItem(item) : 0;
}

QString RecordListRights::selectedYear() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : list_->topLevelItem(row)->text(yearColumn_);
}

QString RecordListRights::selectedRefNo() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : list_->topLevelItem(row)->text(refNoColumn_);
}

RightAnswer RecordListRights::allowed(const QString& year, const QString& refNo, const QString& function) const
{
    return allow_(moduleNo_, year, refNo, function);
}

void RecordListRights::forget(const QPushButton* button)
{
    for (QPushButton** b : {&buttons_.add, &buttons_.edit, &buttons_.remove, &buttons_.print})
        if (*b == button)
            *b = nullptr;
}

bool RecordListRights::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listObject_ && IsPlainDeleteKey(event)) {
        if (onDeleteKey)
            onDeleteKey();
        return true;
    }
    if (watched == viewportObject_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && onClick)
        onClick();
    return QObject::eventFilter(watched, event);
}

}  // namespace forms
