#pragma once
// The texts of a window's entry, each with the box that holds it: one list that reads the entry
// from the boxes, shows an entry in them and empties them, so that the three never disagree on
// which box holds which text.

#include <QLineEdit>
#include <QString>

#include <utility>
#include <vector>

namespace tpui {

template <class Entry>
using TextBoxes = std::vector<std::pair<QLineEdit*, QString Entry::*>>;

template <class Entry>
void ReadTexts(const TextBoxes<Entry>& boxes, Entry& into)
{
    for (const auto& [box, field] : boxes)
        into.*field = box->text();
}

template <class Entry>
void ShowTexts(const TextBoxes<Entry>& boxes, const Entry& from)
{
    for (const auto& [box, field] : boxes)
        box->setText(from.*field);
}

template <class Entry>
void ClearTexts(const TextBoxes<Entry>& boxes)
{
    for (const auto& [box, field] : boxes)
        box->clear();
}

}  // namespace tpui
