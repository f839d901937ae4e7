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

#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/ChangeTracking.h"
#include "shell/ComboFillers.h"
#include "shell/MainModule.h"
#include "taxpayer/SourceDialog.h"
#include "taxpayer/TaxpayerWindows.h"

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
    void cmdSave_Click();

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

private:
    void saveAdd();
    void saveEdit();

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
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), edit_ ? QStringLiteral("&Update") : QStringLiteral("&Save"));
    g->addWidget(cmdSave, row++, 2);
    QObject::connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
}

template <class Kind>
bool SourceKindDialog<Kind>::Form_Load(QWidget* caller)
{
    takeCaller(caller);
    if (!edit_) {
        startAdd();
        try {
            FillYearListView(this);
        } catch (const db::DbError& e) {
            tpui::ReportFailure(e.description());
        }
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
void SourceKindDialog<Kind>::cmdSave_Click()
{
    if (edit_)
        saveEdit();
    else
        saveAdd();
}

template <class Kind>
void SourceKindDialog<Kind>::saveAdd()
{
    const Entry e = entry();
    const QStringList years = tpui::TickedYears(lstView);
    if (const auto refusal = Kind::validateAdd(years, e)) {
        tpui::ShowRefusal(this, *refusal);
        return;
    }
    const bool added = storeAdded(
        [&](ProfileSourceLists& profile) {
            std::vector<Row> rows = (profile.*Kind::rows)();
            auto refusal = Kind::addRows(rows, years, e);
            if (!refusal)
                (profile.*Kind::setRows)(rows);
            return refusal;
        },
        [&] { return Kind::store(gConnMain, callerRefNo(), callerPrefix(), years, e); });
    if (!added)
        return;
    tpui::TickAll(lstView, false);
    clearEntry();
    msgbox::MsgBox(QStringLiteral("Record Added !"), msgbox::vbInformation);
    gSaveOK = true;
    SnapshotFormValues(this);
}

template <class Kind>
void SourceKindDialog<Kind>::saveEdit()
{
    const Entry e = entry();
    if (const auto refusal = Kind::validateEdit(e)) {
        tpui::ShowRefusal(this, *refusal);
        return;
    }
    ProfileSourceLists* profile = targetProfile();
    if (!profile)
        return;
    std::vector<Row> rows = (profile->*Kind::rows)();
    if (row_ < 0 || row_ >= static_cast<int>(rows.size()))
        return;
    Kind::update(rows, row_, e);
    (profile->*Kind::setRows)(rows);
    msgbox::MsgBox(QStringLiteral("Record Updated !"), msgbox::vbInformation);
    gSaveOK = true;
    SnapshotFormValues(this);
    close();
}
