#pragma once
// The windows of the taxpayer register and profile as the rest of the program reaches them, and
// the small pieces those windows share: rights decisions bound to the user and the module, the
// showing of a refusal, list rows as the core's rows, the date box with its tick, the lookup
// toolbars.

#include "session/RightAnswer.h"
#include "shell/forms/Failures.h"
#include "shell/forms/WidgetsFwd.h"
#include "taxpayer/common.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/register/taxpayer_records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QEvent;

// True while the profile in progress is the new-taxpayer window, false while it is the edit
// window: the source dialogs work on the list of the window it names. Whoever opens a profile
// window sets it first.
extern bool gProfileIsNew;
// The taxpayer and year the report dialog presets when the taxpayer list's Print opens it.
extern QString gPrintRefNo;
extern QString gPrintYA;

// Registers the menu's windows of the taxpayer register (called once at start-up).
void registerTaxpayerWindows();

// The year list of a source dialog: every year of assessment, oldest first, unticked, in the
// window's list named lstView.
void FillYearListView(QWidget* window);
// The business codes grouped under their categories.
void FillBusinessCodeCombo(QComboBox* combo);

// For the data-entry windows: the profile window for a new taxpayer ("New" beside a reference
// number), and the source dialogs that store a source at once for the taxpayer chosen in the
// opener's cboRefNo and lblPrefix ("New" beside a source). Each disables its opener while open.
void OpenNewProfile(QWidget* opener);
void OpenEmploymentSourceAdd(QWidget* opener);
void OpenPartnershipSourceAdd(QWidget* opener);
void OpenBusinessSourceAdd(QWidget* opener);

namespace tpui {

// The module number of the menu item last opened, as text ("0" without a main window).
QString ModuleNoText();
// The rights checker's answers for the current user on a module; a check that cannot be
// answered refuses after telling why, once for the action (RightFailure).
// Asked without a year for a taxpayer (his delete, the save of his profile, the change of his
// reference number), the check is that of work on the whole taxpayer: any lock that covers him
// in any year refuses (WholeTaxpayerRefusal).
taxpayer::RightCheck Rights(const QString& moduleNo);
// Why work on the whole taxpayer is refused to the current user: the lock that covers him, or
// the right of the module; nothing when it is allowed.
std::optional<taxpayer::Refusal> WholeTaxpayerRefusal(const QString& moduleNo, const QString& refNo,
                                                      const QString& function);
// The box to show after the work on a whole taxpayer was refused: what refuses it now, or the
// module's right.
taxpayer::Refusal RefusalOfWholeTaxpayer(const QString& moduleNo, const QString& refNo, const QString& function);
bool Allowed(const QString& moduleNo, const QString& year, const QString& refNo, const QString& function);
// The same, Unanswered when the rights table could not tell (the failure said as what it is): an
// action then stops without a word about rights, a button keeps its state.
RightAnswer AskAllowed(const QString& moduleNo, const QString& year, const QString& refNo, const QString& function);
// Enables the button exactly when Allowed; a button a lock or a right disables says which, and
// one whose right could not be told keeps its state.
void EnableForRight(QWidget* button, const QString& moduleNo, const QString& year, const QString& refNo,
                    const QString& function);
// Whether a taxpayer may be listed (SecListViewPayer), or a year and taxpayer (SecListView).
taxpayer::VisibleCheck PayerVisible();
// PayerVisible for the work of a save: a rights table that cannot answer throws its DbError, so
// that the save says it stored nothing, never that the taxpayer is not one the user may see.
taxpayer::VisibleCheck PayerVisibleToSave();
taxpayer::VisibleCheck YearAndPayerVisible();
// YearAndPayerVisible, or no check (empty) when the user may see every year and taxpayer: a list
// then asks nothing of its rows, and its totals need not be summed taxpayer by taxpayer.
taxpayer::VisibleCheck YearAndPayerVisibleUnlessAll();
// The connections a taxpayer's records live on, and the program folder's default-account file.
taxpayer::TaxpayerStores Stores();

// Shows a refusal's box, turns the tabs to its pages and puts the focus on its control.
void ShowRefusal(QWidget* window, const taxpayer::Refusal& r, QTabWidget* outer = nullptr, QTabWidget* inner = nullptr);
// A failure of the database or the file system, with its description.
using forms::ReportFailure;
// Runs a save's checks that read the database, for an entry window's checkEntries: a failure is
// reported and stops the save without a further box (a silent refusal).
std::optional<taxpayer::Refusal> CheckedEntries(const std::function<std::optional<taxpayer::Refusal>()>& checks);
// Tells the user what a change across the databases left undone: the databases it could not
// reach (the partnership database is left out: start-up already told the user that it is not
// connected), and a default-account file that could not follow it.
void ReportLeftUndone(const taxpayer::LeftUndone& undone);

// Controls as the windows build them.
QLineEdit* NewBox(QWidget* parent, const QString& name, int maxLength = 0);
QLabel* NewLabel(QWidget* parent, const QString& caption, bool bold = false);
// The label beside a reference number's box that shows its prefix (lblPrefix): bold, and wide
// enough for any prefix, so that the box beside it does not move when the prefix changes.
QLabel* NewPrefixLabel(QWidget* parent, const QString& prefix = QString());
QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption);
QTreeWidget* NewList(QWidget* parent, const QString& name, const QStringList& headers,
                     const std::vector<int>& widthsTwips);
// A box the user cannot change, drawn like a button and left out of the tab order; a text
// longer than the box shows from its beginning, and whole in the box's tool tip.
void Lock(QLineEdit* box);
// The widgets side by side in one row (left-aligned), as one field of a form's grid; `spacing`
// pixels apart, or as the style sets them apart (-1).
QWidget* InRow(QWidget* parent, std::initializer_list<QWidget*> widgets, int spacing = -1);
// The widgets side by side in one row, the first taking the room the others leave (a box and its
// look-up bar).
QWidget* FillingRow(QWidget* parent, std::initializer_list<QWidget*> widgets);

// Rows of a report-style list as texts (the row's own text first).
QStringList Cells(const QTreeWidgetItem* item, int columns);
// Rewrites a list's rows in place, so that rows keep what change tracking recorded for them.
void SetListRows(QTreeWidget* list, const std::vector<QStringList>& rows);
int SelectedIndex(const QTreeWidget* list);  // -1: none

// A row that carries a `storedKey` (the key it is stored under, shown in no cell) keeps it in
// its item, so that it goes with the row wherever an Add or Delete moves it.
template <class Row>
std::vector<Row> Rows(const QTreeWidget* list)
{
    std::vector<Row> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        out.push_back(Row::fromCells(Cells(item, list->columnCount())));
        if constexpr (requires(Row r) { r.storedKey = QString(); })
            out.back().storedKey = item->data(0, Qt::UserRole).toString();
    }
    return out;
}
template <class Row>
void SetRows(QTreeWidget* list, const std::vector<Row>& rows)
{
    std::vector<QStringList> cells;
    for (const Row& r : rows)
        cells.push_back(r.cells());
    SetListRows(list, cells);
    if constexpr (requires(Row r) { r.storedKey = QString(); })
        for (size_t i = 0; i < rows.size(); ++i)
            list->topLevelItem(static_cast<int>(i))->setData(0, Qt::UserRole, rows[i].storedKey);
}

// The year list of a source dialog.
QStringList TickedYears(const QTreeWidget* list);
void TickAll(QTreeWidget* list, bool ticked);

// The Delete key with no Shift, Ctrl or Alt.
bool IsPlainDeleteKey(QEvent* event);

// The text of a lookup box is kept only when some value begins with it.
void ClearUnlessListed(QComboBox* combo, taxpayer::LookupList list);
void ClearUnlessListed(QLineEdit* box, taxpayer::LookupList list);
// Completes the combo's typed beginning to the first entry of `list` that begins so; when none
// does, says so under "Caution" and puts the focus back into the combo. Answers the completed
// text, nothing for an empty combo or when nothing begins so. Throws as the look-up does.
std::optional<QString> CompleteFromList(QComboBox* combo, taxpayer::LookupList list);

// The window that a control sits in, for the windows that look at their caller by name.
QString WindowName(const QWidget* w);
// The caller's control of that name, when it has one.
template <class T>
T* CallerControl(QWidget* caller, const QString& name)
{
    return caller ? caller->findChild<T*>(name) : nullptr;
}

// A date box: a date picker with its own tick; without the tick it holds no date. The tick and
// the date are controls of their own, so change tracking follows both.
class DatePicker : public QWidget {
public:
    DatePicker(QWidget* parent, const QString& name, const QString& format = QStringLiteral("dd-MMM-yyyy"));

    std::optional<QDate> date() const;
    // The value as it was set (a stored date and time come back unchanged when not edited).
    std::optional<QDateTime> dateTime() const;
    void setDate(const std::optional<QDate>& date);
    void setDateTime(const std::optional<QDateTime>& value);
    // Today's date, then no date: ticking the box then starts at today.
    void clearToToday();
    void setDisplayFormat(const QString& format);
    QString displayFormat() const;

    QCheckBox* tick = nullptr;
    QDateTimeEdit* edit = nullptr;
};

// A small toolbar beside a lookup box with the buttons "New" and "Search" (or "Search" alone).
class LookupBar : public QToolBar {
public:
    LookupBar(QWidget* parent, const QString& name, bool withNew = true);
    std::function<void(const QString& key)> onButton;
    QAction* button(const QString& key) const;
    // Presses a button as the user would.
    void click(const QString& key);
};

}  // namespace tpui
