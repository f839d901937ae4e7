#pragma once
// What the business, employment and partnership source dialogs share: the caller they work for
// (disabled while they are open), whether they work on a profile window's list or store the
// source at once for the taxpayer chosen in an entry window, and their closing. Their save is the
// shared entry window's: the kind's checks, then the rows into the list or into the database.

#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"
#include "taxpayer/common.h"
#include "taxpayer/windows/ProfileSourceLists.h"

#include <QPointer>

namespace tpui {
class LookupBar;
}

#include <functional>
#include <optional>

class SourceDialog : public forms::RecordEntryWindow {
public:
    // Whether the caller is one of the profile windows (the rows go into its list).
    bool listMode() const;
    // The profile window whose list the dialog works on: the new-taxpayer window while a new
    // profile is in progress, else the edit window.
    ProfileSourceLists* targetProfile() const;
    // The taxpayer chosen in an entry window: its cboRefNo and lblPrefix, trimmed.
    QString callerRefNo() const;
    QString callerPrefix() const;
    // An entry window without a chosen taxpayer has nobody to store the sources for: the
    // refusal of a save in database mode that has none.
    std::optional<taxpayer::Refusal> refusalWithoutTaxpayer() const;
    QWidget* caller() const { return caller_; }

    // The controls every source dialog has.
    QTreeWidget* lstView = nullptr;  // add: the years
    QLineEdit* txtYA = nullptr;      // edit: the year of the source
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdDeselectAll = nullptr;
    QLineEdit* txtSourceNo = nullptr;

    // Adds the entered sources: into the target profile's list in list mode (refused as the
    // list's check says; silently when no profile window is open), else stored at once for the
    // entry window's taxpayer.
    store::Answer storeAdded(const std::function<std::optional<taxpayer::Refusal>(ProfileSourceLists&)>& intoList,
                             const std::function<store::Answer()>& storeNow);

protected:
    explicit SourceDialog(bool askBeforeClosing) : askBeforeClosing_(askBeforeClosing) {}
    void takeCaller(QWidget* caller);
    // Lays out the year (the edited source's year, or the list of years to add the source to
    // with its select buttons) and the source number from row `row` of `g`; returns the next
    // free row. The source number is locked when editing and must be a whole number when adding.
    int addYearAndSourceRows(QGridLayout* g, int row, bool edit);
    // The year alone: the edited source's year, or the list of years (with the select buttons
    // when `selectButtons`). Returns the next free row.
    int addYearRows(QGridLayout* g, int row, bool edit, bool selectButtons);
    // The business combo (code and type) when it is left: a known code is completed to
    // "code - type"; an unknown one says "Record not found !" and keeps the focus.
    void checkBusinessCode(QComboBox* combo);
    // Its toolbar: a text that names no code is cleared, then "New" opens the business-code
    // window (a code stored there is offered in the combo at once) and "Search" the lookup.
    void businessCodeButton(QComboBox* combo, const QString& key);
    // Lays out "Type of Business" at row `row` of `g`: the business combo (cboBusiness) and its
    // look-up bar (Toolbar2) side by side, made into `combo` and `toolbar`. Returns the next row.
    int addBusinessRow(QGridLayout* g, int row, QComboBox*& combo, tpui::LookupBar*& toolbar);
    // After an edit went into the list, for a dialog with a save of its own: tells the user (the
    // one row, or the source in all its years), takes the dialog's state as clean and closes it.
    void closeUpdated(bool allOfSource);
    // The message after an edit that went into the list: the one row, or the source in all its
    // years.
    static QString updatedMessage(bool allOfSource);
    // Closing with unsaved changes asks first, where the dialog asks at all.
    void closeEvent(QCloseEvent* event) override;
    // Shows a loaded dialog, or loads one for the caller.
    template <class W, class... Args>
    static W* openFor(QWidget* caller, Args... args);

    QPointer<QWidget> caller_;

private:
    bool askBeforeClosing_;
};

#include "shell/forms/FormHelpers.h"

template <class W, class... Args>
W* SourceDialog::openFor(QWidget* caller, Args... args)
{
    return forms::OpenEntryForm<W>([&](W* w) { return w->Form_Load(caller, args...); });
}
