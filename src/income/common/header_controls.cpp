#include "income/common/header_controls.h"

#include "shell/ComboFillers.h"

#include <QHBoxLayout>

namespace income_ui {

DropDownCombo* NewEntryCombo(QWidget* parent, const QString& name)
{
    auto* c = new DropDownCombo(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QWidget* WithLookupBar(QWidget* parent, QWidget* box, QWidget* bar)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    box->setParent(w);
    bar->setParent(w);
    h->addWidget(box, 1);
    h->addWidget(bar);
    return w;
}

}  // namespace income_ui
