#pragma once
// The source dialog of a kind of source that is no more than its boxes (employment,
// partnership): the add window records the entry for every ticked year, the edit window changes
// one row of the profile's list. Their loading, their add and edit saves and what follows each
// are the same for every such kind; the kind names the list it works on (Kind) and supplies its
// boxes: the entry they hold, a row shown in them, and their emptying for the next entry.
//
// Kind: the types Entry and Row, and the list's functions: `rows`, `setRows` and `selected` of
// ProfileSourceLists; `validateAdd(years, entry)`, `validateEdit(entry)`, `addRows(rows, years,
// entry)`, `store(connection, refNo, prefix, years, entry)` and `update(rows, index, entry)`.

#include "platform/db/db.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "taxpayer/windows/SourceDialog.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <vector>

template <class Kind>
class SourceKindDialog : public SourceDialog {
public:
    using Entry = typename Kind::Entry;
    using Row = typename Kind::Row;

    bool Form_Load(QWidget* caller);

    // The entry as the boxes hold it.
    virtual Entry entry() const = 0;

    QPushButton* cmdSave = nullptr;

protected:
    explicit SourceKindDialog(bool edit) : SourceDialog(true), edit_(edit) {}

    // The dialog named `name` with "Add" or "Edit" and captioned for its mode, its grid begun
    // with the year and source rows; `row` is the grid's next row.
    QGridLayout* beginGrid(const QString& name, const QString& addCaption, const QString& editCaption, int& row);
    // A caption as the mode words it.
    QLabel* caption(const QString& add, const QString& edit) { return tpui::NewLabel(this, edit_ ? edit : add); }
    // The Save button ("Update" when editing), last on the grid.
    void addSaveButton(QGridLayout* g, int& row);

    // Add mode, at opening: what the boxes start with (as made, unless the kind says).
    virtual void startAdd() {}
    // Edit mode: the source's own boxes filled from its row (the year and number are filled).
    virtual void showSource(const Row& source) = 0;
    // Add mode, after a save that added: the boxes of the next entry emptied.
    virtual void clearEntry() = 0;

    // --- the save ---
    bool editsStored() const override { return edit_; }
    // The list's checks, then (database mode) the entry window's taxpayer.
    std::optional<store::Refusal> checkEntries() override;
    // Add: the rows of the ticked years into the profile's list or the database. Edit: the row
    // of the profile's list changed.
    store::Answer store() override;
    QString storedMessage() const override;
    // Add: no year ticked and the entry emptied for the next source.
    void readyForNext() override;

private:
    bool edit_;
    int row_ = -1;  // edit: the row of the profile's list
};

// A mode of the source dialog Window (add or edit), opened for a caller by Open.
template <class Self, class Window, bool Edit>
class SourceDialogMode : public Window {
public:
    SourceDialogMode() : Window(Edit) {}
    static Self* Open(QWidget* caller) { return Window::template openFor<Self>(caller); }
};

template <class Kind>
QGridLayout* SourceKindDialog<Kind>::beginGrid(const QString& name, const QString& addCaption,
                                               const QString& editCaption, int& row)
{
    setObjectName(name + (edit_ ? QStringLiteral("Edit") : QStringLiteral("Add")));
    setWindowTitle(edit_ ? editCaption : addCaption);
    setWindowFlag(Qt::Dialog);
    auto* g = new QGridLayout(this);
    row = addYearAndSourceRows(g, 0, edit_);
    return g;
}

template <class Kind>
void SourceKindDialog<Kind>::addSaveButton(QGridLayout* g, int& row)
{
    cmdSave =
        tpui::NewButton(this, QStringLiteral("cmdSave"), edit_ ? QStringLiteral("&Update") : QStringLiteral("&Save"));
    g->addWidget(cmdSave, row++, 2);
    QObject::connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

template <class Kind>
bool SourceKindDialog<Kind>::Form_Load(QWidget* caller)
{
    takeCaller(caller);
    if (!edit_) {
        startAdd();
        forms::Reported([this] { FillYearListView(this); });
        SnapshotFormValues(this);
        return true;
    }
    ProfileSourceLists* profile = targetProfile();
    const std::vector<Row> rows = profile ? (profile->*Kind::rows)() : std::vector<Row>{};
    row_ = profile ? (profile->*Kind::selected)() : -1;
    if (row_ < 0 || row_ >= static_cast<int>(rows.size()))
        return false;
    const Row& source = rows[static_cast<size_t>(row_)];
    txtYA->setText(source.year);
    txtSourceNo->setText(source.sourceNo);
    showSource(source);
    SnapshotFormValues(this);
    return true;
}

template <class Kind>
std::optional<store::Refusal> SourceKindDialog<Kind>::checkEntries()
{
    const Entry e = entry();
    if (edit_)
        return Kind::validateEdit(e);
    if (auto refusal = Kind::validateAdd(tpui::TickedYears(lstView), e))
        return refusal;
    return refusalWithoutTaxpayer();
}

template <class Kind>
store::Answer SourceKindDialog<Kind>::store()
{
    const Entry e = entry();
    if (!edit_) {
        const QStringList years = tpui::TickedYears(lstView);
        return storeAdded(
            [&](ProfileSourceLists& profile) {
                std::vector<Row> rows = (profile.*Kind::rows)();
                auto refusal = Kind::addRows(rows, years, e);
                if (!refusal)
                    (profile.*Kind::setRows)(rows);
                return refusal;
            },
            [&] { return Kind::store(gConnMain, callerRefNo(), callerPrefix(), years, e); });
    }
    // The row the dialog was opened on, while its profile window still shows it.
    ProfileSourceLists* profile = targetProfile();
    if (!profile)
        return store::Answer::refused({});
    std::vector<Row> rows = (profile->*Kind::rows)();
    if (row_ < 0 || row_ >= static_cast<int>(rows.size()))
        return store::Answer::refused({});
    Kind::update(rows, row_, e);
    (profile->*Kind::setRows)(rows);
    return store::Answer::stored();
}

template <class Kind>
QString SourceKindDialog<Kind>::storedMessage() const
{
    return edit_ ? updatedMessage(false) : QStringLiteral("Record Added !");
}

template <class Kind>
void SourceKindDialog<Kind>::readyForNext()
{
    tpui::TickAll(lstView, false);
    clearEntry();
}
