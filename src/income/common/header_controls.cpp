#include "income/common/header_controls.h"

#include "income/common/taxpayer_identity.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace income_ui {

void NameForMode(QWidget* window, bool edit, const QString& name, const QString& title)
{
    window->setObjectName(name + (edit ? QStringLiteral("Edit") : QStringLiteral("Add")));
    window->setWindowTitle(title + (edit ? QStringLiteral(" - Edit") : QStringLiteral(" - Add")));
}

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
    return tpui::FillingRow(parent, {box, bar});
}

QString RecordKeyBoxes::trimmedYear() const
{
    return (cboYA ? cboYA->currentText() : txtYA->text()).trimmed();
}

QString RecordKeyBoxes::trimmedRefNo() const
{
    return (cboRefNo ? cboRefNo->currentText() : txtRefNo->text()).trimmed();
}

QGridLayout* NewHeaderGrid(QWidget* window, RecordKeyBoxes& k)
{
    auto* header = new QWidget(window);
    auto* g = new QGridLayout(header);
    g->setContentsMargins(0, 0, 0, 0);
    k.lblPrefix = new QLabel(header);
    k.lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    k.lblPrefix->setMinimumWidth(forms::twipsToPixels(400));
    k.txtFileNo = tpui::NewBox(header, QStringLiteral("txtFileNo"));
    k.txtName = tpui::NewBox(header, QStringLiteral("txtName"));
    tpui::Lock(k.txtFileNo);
    tpui::Lock(k.txtName);
    return g;
}

KeyWidgets NewKeyBoxes(QWidget* header, bool adding, RecordKeyBoxes& k, SourceKeyBoxes* source, bool keysOfferNew)
{
    KeyWidgets w;
    if (adding) {
        k.cboYA = NewEntryCombo(header, QStringLiteral("cboYA"));
        k.cboRefNo = NewEntryCombo(header, QStringLiteral("cboRefNo"));
        if (source)
            source->cboSourceNo = NewEntryCombo(header, QStringLiteral("cboSourceNo"));
        k.Toolbar1 = new tpui::LookupBar(header, QStringLiteral("Toolbar1"), keysOfferNew);
        k.Toolbar2 = new tpui::LookupBar(header, QStringLiteral("Toolbar2"), keysOfferNew);
        if (source)
            source->Toolbar3 = new tpui::LookupBar(header, QStringLiteral("Toolbar3"));
        w.year = WithLookupBar(header, k.cboYA, k.Toolbar2);
        w.ref = WithLookupBar(header, k.cboRefNo, k.Toolbar1);
        if (source)
            w.source = WithLookupBar(header, source->cboSourceNo, source->Toolbar3);
        return w;
    }
    k.txtYA = tpui::NewBox(header, QStringLiteral("txtYA"));
    k.txtRefNo = tpui::NewBox(header, QStringLiteral("txtRefNo"));
    tpui::Lock(k.txtYA);
    tpui::Lock(k.txtRefNo);
    w.year = k.txtYA;
    w.ref = k.txtRefNo;
    if (source) {
        source->txtSourceNo = tpui::NewBox(header, QStringLiteral("txtSourceNo"));
        tpui::Lock(source->txtSourceNo);
        w.source = source->txtSourceNo;
    }
    return w;
}

void PlaceKeyRows(QGridLayout* g, QWidget* header, const KeyWidgets& w, const RecordKeyBoxes& k)
{
    g->addWidget(tpui::NewLabel(header, QStringLiteral("Year of Assessment")), 0, 0);
    g->addWidget(w.year, 0, 2);
    g->addWidget(tpui::NewLabel(header, QStringLiteral("Reference No.")), 1, 0);
    g->addWidget(k.lblPrefix, 1, 1);
    g->addWidget(w.ref, 1, 2);
    g->addWidget(tpui::NewLabel(header, QStringLiteral("File No")), 1, 3);
    g->addWidget(k.txtFileNo, 1, 4);
    g->addWidget(tpui::NewLabel(header, QStringLiteral("Name")), 2, 0);
    g->addWidget(k.txtName, 2, 2, 1, 3);
}

void ShowTaxpayerIdentity(const QString& refNo, const RecordKeyBoxes& k, QLineEdit* ic)
{
    k.lblPrefix->clear();
    k.txtName->clear();
    k.txtFileNo->clear();
    if (ic)
        ic->clear();
    if (refNo.trimmed().isEmpty())
        return;
    forms::Reported([&] {
        if (const auto t = income::FindTaxpayerIdentity(gConnMain, refNo.trimmed())) {
            k.lblPrefix->setText(t->prefix.trimmed());
            k.txtName->setText(t->name.trimmed());
            k.txtFileNo->setText(t->fileNo.trimmed());
            if (ic)
                ic->setText(t->icDashed);
        }
    });
}

bool YearAndRefNoGiven(const RecordKeyBoxes& k, int icon)
{
    const QString caution = msgbox::kCaution;
    if (k.cboYA->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Y/A expected !"), icon, caution);
        k.cboYA->setFocus();
        return false;
    }
    if (k.cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), icon, caution);
        k.cboRefNo->setFocus();
        return false;
    }
    return true;
}

bool KeyAndSourceGiven(const RecordKeyBoxes& k, QComboBox* source, const QString& sourceExpected, int icon,
                       QTabWidget* tabs)
{
    if (!YearAndRefNoGiven(k, icon))
        return false;
    if (!source->currentText().trimmed().isEmpty())
        return true;
    msgbox::MsgBox(sourceExpected, icon, msgbox::kCaution);
    tabs->setCurrentIndex(0);
    source->setFocus();
    return false;
}

bool KeyGivenForSource(const RecordKeyBoxes& k)
{
    if (k.cboYA->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year of Assessment expected !"), msgbox::vbCritical);
        k.cboYA->setFocus();
        return false;
    }
    if (k.cboRefNo->currentText().trimmed().isEmpty()) {
        k.cboRefNo->setFocus();
        msgbox::MsgBox(QStringLiteral("Reference No expected !"), msgbox::vbCritical);
        return false;
    }
    return true;
}

void PresetWorkingKey(const RecordKeyBoxes& k)
{
    k.lblPrefix->clear();
    k.cboYA->setEditText(gCurYA.trimmed());
    k.cboRefNo->setEditText(gCurRefNo.trimmed());
}

QPushButton* StackHeaderTabsAndSave(QWidget* window, QWidget* header, QWidget* tabs)
{
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(header);
    layout->addWidget(tabs, 1);
    QPushButton* save = tpui::NewButton(window, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(save);
    layout->addLayout(row);
    return save;
}

}  // namespace income_ui
