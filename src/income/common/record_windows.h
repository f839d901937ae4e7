#pragma once
// How a record list window reaches its add and edit windows, and how they refill it: one
// instance of each, the list disabled while it is open.

#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/RecordListWindow.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace income_ui {

// Opens the add or edit window W of a list (W::Form_Load(list, moduleNo, key) answers whether
// it opened), or raises the one already open. An entry window's saves refill a record list that
// opened it. A window that could not load its record (gone
// meanwhile, or unreadable) is unloaded at once and the list is enabled again: the next use
// loads afresh.
template <class W>
void OpenRecordWindow(QWidget* list, const QString& moduleNo, qint64 key)
{
    if (W* open = forms::loaded<W>()) {
        forms::showModeless(open);
        return;
    }
    W* w = forms::form<W>();
    if (auto* records = dynamic_cast<forms::RecordListWindow*>(list))
        forms::RefillOnSave(w, records, [records] { records->refreshListed(); });
    if (w->Form_Load(list, moduleNo, key)) {
        forms::ShowListForm(w);
        return;
    }
    delete w;
    if (list)
        list->setEnabled(true);
}

// Opens the add window W of a list (W::Form_Load(list, moduleNo)), or raises the one already
// open. Its saves refill the list; one whose window tells the taxpayer of the record its last
// save stored (W::storedRefNo()) shows that record also when the list searched for nobody yet.
template <class W>
void OpenAddWindow(forms::RecordListWindow* list, const QString& moduleNo)
{
    if (W* open = forms::loaded<W>()) {
        forms::showModeless(open);
        return;
    }
    W* w = forms::form<W>();
    if constexpr (requires { w->storedRefNo(); })
        forms::RefillOnSave(w, list, [list, w] { list->showAdded(w->storedRefNo()); });
    else
        forms::RefillOnSave(w, list, [list] { list->refreshListed(); });
    w->Form_Load(list, moduleNo);
    forms::ShowListForm(w);
}

// Opens the edit window W of a list's record `key` (W::Form_Load(list, key, moduleNo) answers
// whether it opened); nothing while one is open. Its saves refill the list.
template <class W>
void OpenEditWindow(forms::RecordListWindow* list, qint64 key, const QString& moduleNo)
{
    if (forms::loaded<W>())
        return;
    W* w = forms::form<W>();
    forms::RefillOnSave(w, list, [list] { list->refreshListed(); });
    if (w->Form_Load(list, key, moduleNo))
        forms::ShowListForm(w);
}

// A window's reading of its stored record (`load` returns it, or none when it is gone): a
// failure of the database is reported, a record gone says "Record not found !"; either way none
// is returned.
template <class Load>
auto ReadStored(Load load) -> decltype(load())
{
    decltype(load()) r;
    if (!forms::Reported([&] { r = load(); }))
        return std::nullopt;
    if (!r)
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, msgbox::kCaution);
    return r;
}

// An edit window's reading of its stored record (ReadStored): where there is none, `window`
// closes.
template <class Load>
auto LoadForEdit(QWidget* window, Load load) -> decltype(load())
{
    decltype(load()) r = ReadStored(std::move(load));
    if (!r)
        window->close();
    return r;
}

// Opens the line dialog W of an entry window, `load(w)` loading it, or raises the one already
// open.
template <class W, class Load>
void ShowLineDialog(Load&& load)
{
    if (W* open = forms::loaded<W>()) {
        forms::showModeless(open);
        return;
    }
    W* w = forms::form<W>();
    load(w);
    forms::showModeless(w);
}

// Opens the dialog W that edits a line of an entry window, `load(w)` loading it; nothing while
// one is open.
template <class W, class Load>
void ShowEditDialog(Load&& load)
{
    if (forms::loaded<W>())
        return;
    W* w = forms::form<W>();
    load(w);
    forms::showModeless(w);
}

// Refills the list window W (an IncomeListWindow) when it is open.
template <class W>
void RefreshIfOpen()
{
    W* w = forms::loaded<W>();
    if (!w)
        return;
    forms::Reported([w] { w->RefreshList(); });
}

}  // namespace income_ui
