#pragma once
// The entry window of a record that holds a list of lines (tax settled, payments to
// non-residents, preceding-year income), in its add mode (a taxpayer and year chosen in the
// header; the window stays open after each save for the next taxpayer of the year) and its edit
// mode (a stored record; the window closes after its save). What every such window does the
// same way lives here: the list with its Add, Edit and Delete buttons and the Delete key, the
// line dialogs (one at a time, handed a line and giving it back), the loading of either mode,
// and the steps of the save that are the same for each kind: an edit window closes after a save
// that stored, an add window is made ready for the next taxpayer of the year, and a save refused
// as stale loads the stored record again on request. A kind supplies its header, its boxes and
// totals, and the save's checks and store (forms::RecordEntryWindow's hooks).

#include "income/common/TaxpayerYearHeader.h"
#include "income/common/entry_lines.h"
#include "income/common/record_windows.h"
#include "platform/db/db.h"
#include "platform/db/record_version.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/ListButtons.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/RecordListRights.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace income_ui {

// Record: the kind's record (with its `key`); Line: one of its lines, numbered by the kind's
// Renumber; AddDialog and EditDialog: the line dialogs, loaded as
// Form_Load(window, head..., [line,] done), where `head` is what lineDialogHead() gives (nothing
// unless the kind says).
template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead = std::tuple<>>
class LinesEntryWindow : public forms::RecordEntryWindow, public forms::ListButtons {
public:
    bool isEdit() const { return edit_; }
    const std::vector<Line>& lines() const { return lines_; }
    // Edit mode: the key of the record shown.
    qint64 key() const { return loaded_.key; }

    // Opens the window for the list window `list` (disabled while it is open). Add mode: the
    // working taxpayer and year preset. Edit mode: the stored record of `key`; false (and the
    // window closed) when it cannot be read.
    bool Form_Load(QWidget* list, const QString& moduleNo, qint64 key = 0);

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    // Add mode: the taxpayer and year choice.
    TaxpayerYearHeader* header = nullptr;
    // The taxpayer and year of the record: in edit mode read-only boxes (the year and reference
    // number only there); in add mode the header's own prefix, name, file number and identity
    // number. A kind that shows no name or identity number leaves those boxes out.
    QLineEdit* txtYA = nullptr;
    QLineEdit* txtRefNo = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtIC = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit LinesEntryWindow(bool edit) : edit_(edit) {}

    // What the kind supplies.
    // Whether a line may be added now (add mode: the header's choice is complete and free).
    virtual bool readyForLines() = 0;
    // The lines as the list shows them, and what follows from them (totals).
    virtual void showLines() = 0;
    // Empties every entry of the record (not the header).
    virtual void resetEntries() = 0;
    // Edit mode: reads the stored record of `key` into `loaded_`, `lines_` and the boxes; false
    // when there is none. A failure of the database passes to the caller.
    virtual bool loadStored(qint64 key) = 0;
    // What the line dialogs are handed after the window.
    virtual DialogHead lineDialogHead() const { return {}; }
    // The record as the window shows it.
    virtual Record record() const = 0;

    // Add mode: the taxpayer and year header (`finderCaller` names the window to its look-ups),
    // its boxes the window's. `recordExists` is the uniqueness test of the pair; a change of
    // either asks first when a line was entered, then empties the entry; the Save button follows
    // the "Add" right for the pair as typed.
    TaxpayerYearHeader* makeHeader(const QString& finderCaller,
                                   std::function<bool(const QString& ya, const QString& refNo)> recordExists);
    // The header rows of either mode: the header (made as above) in add mode, the read-only
    // boxes of the stored record in edit mode.
    QGridLayout* headerRows(const QString& finderCaller,
                            std::function<bool(const QString& ya, const QString& refNo)> recordExists);
    // The taxpayer and year of the record with its lines: as opened in edit mode, as chosen in
    // add mode.
    Record headerRecord() const;
    // Edit mode: the stored record taken, its taxpayer and year shown (its lines are not).
    void showStoredHeader(const Record& r);
    // The lines' cells in the list, the cells of `rightColumns` right-aligned.
    void showLineCells(std::initializer_list<int> rightColumns);
    // The rights of the window's module, which the store asks where it writes.
    taxpayer::RightCheck rights() const { return tpui::Rights(moduleNo_); }
    // The record as the window shows it, stored through the kind's store on `target` (the
    // database or the computation it recomputes): over the opened record in edit mode (`save`,
    // given the version it was opened at), as a new one in add mode (`saveNew`).
    template <class Target, class Save, class SaveNew>
    store::Answer storeShown(Target& target, Save save, SaveNew saveNew)
    {
        const Record r = record();
        return edit_ ? save(target, r, rights(), &version_) : saveNew(target, r, rights());
    }
    // Edit mode: the stored record of `key` read by the kind's `load` after its version (`versionOf`),
    // its taxpayer and year shown; none when there is none.
    template <class VersionOf, class Load>
    std::optional<Record> loadShown(qint64 key, VersionOf versionOf, Load load)
    {
        version_ = versionOf(gConnMain, key);
        std::optional<Record> r = load(gConnMain, key);
        if (r)
            showStoredHeader(*r);
        return r;
    }

    // `list` in `frame` under the Add, Edit and Delete buttons (made here, and connected);
    // returns the frame's layout for what stands under the list.
    QVBoxLayout* linesFrame(QWidget* frame, QTreeWidget* list);
    // Add mode: the order of the header's two boxes; the first has the focus at opening and
    // after each save.
    void headerOrder(QWidget* first, QWidget* second);
    // The save's steps that every kind takes alike.
    bool editsStored() const override { return edit_; }
    // Add mode, after a save that stored: the entry and header emptied but for the year, ready
    // for the next taxpayer.
    void readyForNext() override;
    // The stored record in place of the entry (a save refused because it changed meanwhile);
    // the window stays open on it.
    void reloadStored() override { Form_Load(nullptr, moduleNo_, loaded_.key); }

    QString moduleNo_;
    Record loaded_;              // edit mode: the key and identity of the opened record
    db::RecordVersion version_;  // edit mode: of the record as it was opened
    std::vector<Line> lines_;

private:
    bool edit_;
    QWidget* firstBox_ = nullptr;
};

// ---- implementation ----------------------------------------------------------------------------

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
bool LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::Form_Load(QWidget* list,
                                                                                  const QString& moduleNo, qint64 key)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    if (!edit_) {
        resetEntries();
        header->preset(gCurRefNo, gCurYA);
        firstBox_->setFocus();
        SnapshotFormValues(this);
        return true;
    }
    // A window that could not show the record has nothing to save: it closes without the
    // question on closing.
    const auto closeUnloaded = [this] {
        SnapshotFormValues(this);
        close();
    };
    bool found = false;
    try {
        found = loadStored(key);
    } catch (const platform::Failure& failure) {
        forms::ReportFailure(failure);
        closeUnloaded();
        return false;
    }
    if (!found) {
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, msgbox::kCaution);
        closeUnloaded();
        return false;
    }
    SnapshotFormValues(this);
    return true;
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
void LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::cmdAdd_Click()
{
    if (!readyForLines())
        return;
    QPointer<LinesEntryWindow> self = this;
    const std::function<void(const Line&)> added = [self](const Line& line) {
        if (!self)
            return;
        self->lines_.push_back(line);
        Renumber(self->lines_);
        self->showLines();
    };
    ShowLineDialog<AddDialog>([&](AddDialog* w) {
        std::apply([&](const auto&... head) { w->Form_Load(this, head..., added); }, lineDialogHead());
    });
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
void LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::cmdEdit_Click()
{
    const int i = SelectedLine(lstView);
    if (i < 0)
        return;
    QPointer<LinesEntryWindow> self = this;
    const std::function<void(const Line&)> changed = [self, i](const Line& line) {
        if (!self || i >= static_cast<int>(self->lines_.size()))
            return;
        self->lines_[static_cast<size_t>(i)] = line;
        self->showLines();
    };
    const Line& line = lines_[static_cast<size_t>(i)];
    ShowEditDialog<EditDialog>([&](EditDialog* w) {
        std::apply([&](const auto&... head) { w->Form_Load(this, head..., line, changed); }, lineDialogHead());
    });
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
void LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::cmdDelete_Click()
{
    if (!ConfirmLineDelete(lstView))
        return;
    lines_.erase(lines_.begin() + SelectedLine(lstView));
    Renumber(lines_);
    showLines();
    SayLineDeleted();
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
QVBoxLayout* LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::linesFrame(QWidget* frame,
                                                                                           QTreeWidget* list)
{
    lstView = list;
    forms::OnDeleteKey(lstView, [this] { cmdDelete_Click(); });
    cmdAdd = tpui::NewButton(frame, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = tpui::NewButton(frame, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = tpui::NewButton(frame, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete})
        buttons->addWidget(b);
    auto* fv = new QVBoxLayout(frame);
    fv->addLayout(buttons);
    fv->addWidget(lstView, 1);

    QObject::connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    QObject::connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    QObject::connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    QObject::connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    return fv;
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
TaxpayerYearHeader* LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::makeHeader(
    const QString& finderCaller, std::function<bool(const QString& ya, const QString& refNo)> recordExists)
{
    header = new TaxpayerYearHeader(this, finderCaller);
    header->recordExists = std::move(recordExists);
    header->isEntryEmpty = [this] { return lines_.empty(); };
    header->resetEntries = [this] { resetEntries(); };
    header->SaveFollowsAddRight(cmdSave, moduleNo_);
    lblPrefix = header->lblPrefix;
    txtName = header->txtName;
    txtFileNo = header->txtFileNo;
    txtIC = header->txtIc;
    return header;
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
QGridLayout* LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::headerRows(
    const QString& finderCaller, std::function<bool(const QString& ya, const QString& refNo)> recordExists)
{
    if (edit_)
        return StoredRecordHeader(this, txtYA, lblPrefix, txtRefNo, txtFileNo, txtName, txtIC);
    return makeHeader(finderCaller, std::move(recordExists))->layout();
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
Record LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::headerRecord() const
{
    Record r;
    if (edit_)
        r = loaded_;
    else
        SetTaxpayerAndYear(r, header->chosen());
    r.lines = lines_;
    return r;
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
void LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::showStoredHeader(const Record& r)
{
    loaded_ = r;
    ShowTaxpayerAndYear(TaxpayerAndYearOf(r), txtYA, lblPrefix, txtRefNo, txtFileNo, txtName, txtIC);
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
void LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::showLineCells(
    std::initializer_list<int> rightColumns)
{
    std::vector<QStringList> rows;
    for (const Line& l : lines_)
        rows.push_back(l.cells());
    ShowLines(lstView, rows, rightColumns);
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
void LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::headerOrder(QWidget* first, QWidget* second)
{
    setTabOrder(first, second);
    firstBox_ = first;
}

template <class Record, class Line, class AddDialog, class EditDialog, class DialogHead>
void LinesEntryWindow<Record, Line, AddDialog, EditDialog, DialogHead>::readyForNext()
{
    const QString year = header->cboYA->currentText();
    resetEntries();
    header->clear();
    header->cboYA->setEditText(year);
    firstBox_->setFocus();
}

}  // namespace income_ui
