#pragma once
// The boxes the printing windows share: a reference-number box with its prefix label and lookup
// button, a year box with its lookup button, and the range panel of the dialogs that print over
// ranges (From and To boxes of reference numbers and years, each with its "Print All" box).
//
// A value the program writes into a box (a preset, a completion, a lookup's choice) is handled
// as a change of the box, as typing is.

#include "reports/report_support.h"
#include "shell/forms/ComboFillers.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <array>
#include <functional>

namespace reportui {

// What a box does when it is left with a text that begins no stored value.
enum class OnMiss { Empty, Keep };

// An editable box of values of one lookup list with its lookup button. Made with new; it is
// deleted with its box (`combo`). Leaving the box
// completes a typed beginning to the first value that begins so; a text that begins none shows
// "Record not found !" and is emptied or kept (`onMiss`). The lookup button first empties, without
// a message, a text that begins no value.
class LookupPicker {
public:
    LookupPicker(QWidget* parent, const QString& comboName, const QString& barName, taxpayer::LookupList list,
                 OnMiss onMiss);
    virtual ~LookupPicker() = default;

    DropDownCombo* combo = nullptr;
    tpui::LookupBar* bar = nullptr;
    // Runs after every change of the box.
    std::function<void()> onChange;
    // Runs after the box was left (found or left empty), not after a miss.
    std::function<void()> afterLostFocus;
    QString lookupCaller = QStringLiteral("Print Income Calculation");

    QString text() const { return combo->currentText(); }
    void setText(const QString& t) { combo->setEditText(t); }
    void setEnabled(bool on);
    void lostFocus();
    void button(const QString& key);
    // The change handling of the box.
    virtual void changed();

private:
    taxpayer::LookupList list_;
    OnMiss onMiss_;
};

// A box of reference numbers with the prefix label of the taxpayer it shows.
class RefPicker : public LookupPicker {
public:
    RefPicker(QWidget* parent, const QString& comboName, const QString& prefixName, const QString& barName);
    QLabel* prefix = nullptr;
    // Shows the prefix, then runs onChange.
    void changed() override;
};

// A box of years of assessment.
class YearPicker : public LookupPicker {
public:
    YearPicker(QWidget* parent, const QString& comboName, const QString& barName, OnMiss onMiss)
        : LookupPicker(parent, comboName, barName, taxpayer::LookupList::Year, onMiss)
    {
    }
};

// The reference-number and year ranges with their "Print All" boxes. The Print button is the
// dialog's; the panel keeps it enabled only while the user may print for the taxpayer and year of
// the row (From or To) that changed last.
class RangePanel : public QWidget {
public:
    RangePanel(QWidget* parent, QPushButton* print, QString yearTop);

    std::array<RefPicker*, 2> ref{};
    std::array<YearPicker*, 2> year{};
    QCheckBox* chkAllReferenceNO = nullptr;
    QCheckBox* chkAllYa = nullptr;

    // The module number the rights are checked on (set by the dialog's load).
    reports::PrintRights rights;
    // Runs after a "Print All" box was clicked (by the user or the program).
    std::function<void()> afterAllYa;

    // The panel's share of a dialog's load: the module number the rights are checked on, the
    // opener (OpenerForm) disabled while the dialog is open, the From boxes preset (a preset is a
    // change of its box) and the reference change handling of both rows.
    void Load(QWidget* dialog, QWidget* opener, const QString& refNo, const QString& ya);
    QPointer<QWidget> OpenerForm;

    void CheckPrintRight(const QString& ya, const QString& refNo);
    void chkAllReferenceNO_Click();
    void chkAllYa_Click();
    // Fills the bounds from the boxes, ticking a "Print All" box whose two boxes are empty (when
    // `autoTick`).
    void ComputeRangeBounds(bool autoTick = true);
    // The Print of a dialog: asks whether to print; on yes, with the hourglass up, fills the
    // bounds from the boxes and runs `print` (a database failure shown as Guarded shows it).
    void PrintConfirmed(const std::function<void()>& print);

    reports::Range RefNoRange;
    reports::Range YARange;
    const QString& yearTop() const { return yearTop_; }

private:
    void rowChanged(int i);

    QPushButton* print_;
    QString yearTop_;
};

// The hourglass while a report is prepared; the normal pointer again when it goes.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Names and captions a printing dialog, makes its Print button (cmdPrint) and the range panel
// that button prints; returns the panel.
RangePanel* SetUpPrintDialog(QWidget* dialog, const QString& name, const QString& title, QPushButton*& print,
                             const QString& yearTop);

// A printing dialog's share of its load: the rights checked on the module open now, and the
// opener (kept in `openerForm`) disabled while the dialog is open.
void LoadFromOpener(QWidget* dialog, QWidget* opener, reports::PrintRights& rights, QPointer<QWidget>& openerForm);

// Runs a print step; a database failure is shown with its description ("Caution").
void Guarded(const std::function<void()>& step);

// Lays a printing dialog out: `rows` one under the other, the Print button at the bottom right
// with a Close button (cmdClose) beside it: the dialog stays open after a print.
void LayOut(QWidget* dialog, std::initializer_list<QWidget*> rows, QPushButton* print);

// Presets a box from the program, as the dialogs' loads do.
void SetBoxText(QComboBox* combo, const QString& text);

// The window that opened a dialog, for the dialogs that are told their report by their opener.
QString CaptionOf(const QWidget* w);

}  // namespace reportui
