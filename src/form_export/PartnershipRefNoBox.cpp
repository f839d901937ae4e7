#include "form_export/PartnershipRefNoBox.h"

#include "form_export/export_lookups.h"
#include "platform/db/db.h"
#include "session/PartnershipConnection.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QHBoxLayout>
#include <QLabel>

PartnershipRefNoBox::PartnershipRefNoBox(QWidget* parent, QLabel* prefix) : QWidget(parent), lblPrefix(prefix)
{
    cboRefNo = new DropDownCombo(this);
    cboRefNo->setObjectName(QStringLiteral("cboRefNo"));
    cboRefNo->setEditable(true);
    Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"), false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    lblPrefix->setParent(this);
    row->addWidget(lblPrefix);
    row->addWidget(cboRefNo, 1);
    row->addWidget(Toolbar1);
}

void SearchPartnershipRefNo(QComboBox* box, const QString& ya, const QString& caller,
                            const std::function<qint64()>& startKey)
{
    qint64 key = 0;
    if (!forms::Reported([&] {
            if (!box->currentText().isEmpty() && !formexport::FirstPartnershipStartingWith(gConnP, box->currentText()))
                box->setEditText(QString());
            key = startKey ? startKey() : 0;
        }))
        return;
    gFinderTarget = box;
    FindPartnership(ya, caller, static_cast<int>(key));
}
