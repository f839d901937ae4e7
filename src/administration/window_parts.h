#pragma once
// Small builders shared by the account and restriction windows: named controls and the row of
// buttons at the foot of a window.

#include "shell/forms/FormHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace adminui {

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

inline QLineEdit* lineEdit(QWidget* parent, const char* name, bool password = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// Read-only, grey: a box that shows what the window was opened for.
inline void greyReadOnly(QLineEdit* e, bool readOnly = true)
{
    forms::setReadOnlyBox(e, readOnly);
}

inline QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    QLineEdit* e = lineEdit(parent, name);
    greyReadOnly(e);
    return e;
}

// The buttons, right-aligned.
inline QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* l = new QHBoxLayout;
    l->addStretch();
    for (QWidget* b : buttons)
        l->addWidget(b);
    return l;
}

// A form of labelled boxes, a row each.
inline QFormLayout* labelledRows(std::initializer_list<std::pair<QString, QWidget*>> rows)
{
    auto* form = new QFormLayout;
    for (const auto& [label, box] : rows)
        form->addRow(label, box);
    return form;
}

// A window of `size`: its form, what stands below the form (nothing when null), then its buttons.
inline void layOutForm(QWidget* w, QFormLayout* form, QWidget* below, QHBoxLayout* buttons, QSize size)
{
    auto* l = new QVBoxLayout(w);
    l->addLayout(form);
    if (below)
        l->addWidget(below);
    l->addLayout(buttons);
    w->resize(size);
}

}  // namespace adminui
