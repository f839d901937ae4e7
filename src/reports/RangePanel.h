#pragma once
// The boxes the printing windows share: a reference-number box with its prefix label and lookup
// button, a year box with its lookup button, and the range panel of the dialogs that print over
// ranges (From and To boxes of reference numbers and years, each with its "Print All" box).
//
// A value the program writes into a box (a preset, a completion, a lookup's choice) is handled
// as a change of the box, as typing is.

#include "reports/report_support.h"
#include "shell/ComboFillers.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <array>
#include <functional>

namespace reportui {

// What a box does when it is left with a text that begins no stored value.
enum class OnMiss { Empty, Keep };

class RefPicker {
public:
    RefPicker(QWidget* parent, const QString& comboName, const QString& prefixName, const QString& barName);

    DropDownCombo* combo = nullptr;
    QLabel* prefix = nullptr;
    tpui::LookupBar* bar = nullptr;
    // Runs after every change of the box (the prefix is shown by then).
    std::function<void()> onChange;
    QString lookupCaller = QStringLiteral("Print Income Calculation");

    QString text() const { return combo->currentText(); }
    void setText(const QString& t) { combo->setEditText(t); }
    void setEnabled(bool on);
    // Leaving the box: the first reference number beginning with the text, or "Record not
    // found !" and an empty box.
    void lostFocus();
    // The lookup button: a text that begins no reference number is emptied without a message.
    void button(const QString& key);
    // The change handling: the prefix of the taxpayer in the box, then onChange.
    void changed();
};

class YearPicker {
public:
    YearPicker(QWidget* parent, const QString& comboName, const QString& barName, OnMiss onMiss);

    DropDownCombo* combo = nullptr;
    tpui::LookupBar* bar = nullptr;
    std::function<void()> onChange;
    // Runs after the box was left (found or left empty), not after a miss.
    std::function<void()> afterLostFocus;
    QString lookupCaller = QStringLiteral("Print Income Calculation");

    QString text() const { return combo->currentText(); }
    void setText(const QString& t) { combo->setEditText(t); }
    void setEnabled(bool on);
    void lostFocus();
    void button(const QString& key);

private:
    OnMiss onMiss_;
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

    void CheckPrintRight(const QString& ya, const QString& refNo);
    void chkAllReferenceNO_Click();
    void chkAllYa_Click();
    // Fills the bounds from the boxes, ticking a "Print All" box whose two boxes are empty (when
    // `autoTick`).
    void ComputeRangeBounds(bool autoTick = true);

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

// Runs a print step; a database failure is shown with its description ("Caution").
void Guarded(const std::function<void()>& step);

// Presets a box from the program, as the dialogs' loads do.
void SetBoxText(QComboBox* combo, const QString& text);

// The window that opened a dialog, for the dialogs that are told their report by their opener.
QString CaptionOf(const QWidget* w);

}  // namespace reportui
