#pragma once
// What the windows of the worksheet's dialogs share: their kinds of box, label, button and
// list, laid out in rows by a grid, and the binding of a window's boxes to the boxes of its
// model (computation::DialogBoxes), so that a window shows every text its model writes and
// hands the model every text the user types.

#include "shell/forms/AmountBox.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <QCloseEvent>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace computation {
class DialogBoxes;
}

namespace dialogs {

// A box that only shows: right-aligned (unless `left`), on the button-face background, out of
// the tab order.
QLineEdit* shownBox(QWidget* parent, const QString& name, bool left = false);
// An amount box the user types into, showing "0"; it takes a negative amount with `minus`, and
// whole numbers only with `whole` (a percentage, a count).
AmountBox* amountBox(QWidget* parent, const QString& name, bool minus = false, bool whole = false);
// A free-text box.
QLineEdit* textBox(QWidget* parent, const QString& name);
// Locks or unlocks a box (a locked box shows on the button-face background, out of the tab
// order).
void setLocked(QLineEdit* box, bool locked);
QLabel* label(QWidget* parent, const QString& text, bool wrap = false, const QString& name = {});
// Shows the widget's text in bold.
void makeBold(QWidget* w);
// A caption placed in twips on a page laid out by position, bold or not.
QLabel* placedLabel(QWidget* parent, const char* caption, int left, int top, int width, bool bold = false);
// A sunken horizontal line between parts of a window.
QWidget* separator(QWidget* parent);
// A list in report view; columns from `rightFrom` on are right-aligned.
QTreeWidget* list(QWidget* parent, const QString& name, const QStringList& headers, int rightFrom = 1000);
// The list's rows replaced; the row that was selected stays selected (or the last one).
void fillList(QTreeWidget* list, const std::vector<QStringList>& rows, int rightFrom = 1000);
// The position of the list's selected row, -1 with none.
int selectedRow(const QTreeWidget* list);
// The rows of a hidden list as text cells (row text first).
std::vector<QStringList> rowsOf(const QTreeWidget* list);

// The position of the selected row of the window's list of that name (0 without one).
size_t selectedRowOf(const QWidget* window, const QString& listName);

// A grid of rows: caption, box (and what else goes in a row), each row below the last.
class Rows {
public:
    explicit Rows(QGridLayout* grid, int captionWidth = 0);
    // A caption in the first column (word-wrapped when long) and widgets after it.
    QLabel* add(const QString& caption, std::initializer_list<QWidget*> widgets);
    // Widgets from column `column` on, in a row of their own.
    void addAt(int column, std::initializer_list<QWidget*> widgets);
    int row() const { return row_; }
    void skip() { ++row_; }

private:
    QGridLayout* grid_;
    int captionWidth_;
    int row_ = 0;
};

// The taxpayer and year a dialog works on, read-only: "Year of Assessment" (txtYA), "Reference
// No" (lblPrefix, txtRefNo), "IC No" (`icName`) and "Name" (txtName), with `fileNo` also
// "File No" (txtFileNo).
struct Taxpayer {
    QString ya, prefix, refNo, ic, name;
    std::optional<QString> fileNo;
};
QWidget* taxpayerHeader(QWidget* parent, const Taxpayer& t, const QString& icName = QStringLiteral("txtIc"));

// An amount box the user types into that shows whole ringgit once left: one typed with sen is
// refused.
AmountBox* wholeRinggitBox(QWidget* parent, const QString& name, bool minus = false);
// The first rows of a dialog on one source, both only shown: its number (txtSourceNo, centred)
// captioned `caption`, and its description (txtSource) captioned `descriptionCaption`.
void sourceRows(QWidget* window, Rows& rows, const QString& caption,
                const QString& descriptionCaption = QStringLiteral("Source Description"));

// Shows the model's boxes in the window's line edits of the same names and hands the model
// what the user types. `leave` is called when a bound box the user could type into loses the
// focus; when it answers true the box takes the focus back.
void bindBoxes(QWidget* window, computation::DialogBoxes& boxes,
               std::function<bool(const std::string& name)> leave = {});
// The dialog's last row: its save button (`caption`) in the middle column, pressed through the
// line dialog's save; then the window's boxes bound to the model's (a box left is handed to
// `leave`, the focus going where the user sent it) and the values remembered for the question on
// closing. Answers the button.
QPushButton* saveRowAndBind(forms::LineDialog* window, QGridLayout* grid, int row, const QString& caption,
                            computation::DialogBoxes& boxes, std::function<void(const std::string& name)> leave);
// Gives the focus to the window's box of that name, when there is one.
void focusBox(QWidget* window, const std::string& name);

// Names a window of the worksheet's dialogs and makes it a dialog; with a title, gives it that
// title (a window without one is titled when it loads).
void setUpWindow(QWidget* window, const QString& name, const QString& title = {});

// The Add, Edit and Delete buttons under a list of lines, added to `layout` in that order
// ("&Add", "&Edit", "&Delete" with `mnemonics`) and pressed through the three handlers.
struct LineButtons {
    QPushButton* add;
    QPushButton* edit;
    QPushButton* remove;
};
LineButtons lineButtons(QWidget* window, QBoxLayout* layout, bool mnemonics, std::function<void()> onAdd,
                        std::function<void()> onEdit, std::function<void()> onDelete);
// Those buttons of a window's line list, kept in its cmdAdd, cmdEdit and cmdDelete, each
// calling the window's handler of its name.
template <class Window>
void addLineButtons(Window* window, QBoxLayout* layout, bool mnemonics)
{
    const LineButtons buttons = lineButtons(
        window, layout, mnemonics, [window] { window->cmdAdd_Click(); }, [window] { window->cmdEdit_Click(); },
        [window] { window->cmdDelete_Click(); });
    window->cmdAdd = buttons.add;
    window->cmdEdit = buttons.edit;
    window->cmdDelete = buttons.remove;
}

// Opens the itemised-amount dialog on the window's hidden list of items `items` (the item
// dialog's title, its item type and the box that takes the total); once it closes, `keep` is
// handed the items the list then holds (ID, No, Item and Amount), unless the window is gone.
void editItems(QWidget* window, QTreeWidget* items, const QString& title, const QString& type, QLineEdit* total,
               std::function<void(std::vector<QStringList>)> keep);

// A window over a model of its own, which it makes when it loads: the model holds what the
// window shows and works it out.
// A line dialog of a list the user fills line after line: each line goes back without a
// message, an added one leaves the boxes cleared (clearFields) for the next, and closing drops
// what was entered without a question.
class EntryLineDialog : public forms::LineDialog {
protected:
    using forms::LineDialog::LineDialog;

    QString handedMessage() const override { return {}; }
    void readyForNext() override { clearFields(); }
    void closeEvent(QCloseEvent* event) override;
    virtual void clearFields() = 0;
};

template <class Model, class Base = QWidget>
class ModelWindow : public Base {
public:
    Model& model() { return *model_; }

protected:
    template <class... BaseArgs>
    ModelWindow(const QString& name, const QString& title, BaseArgs&&... args) : Base(std::forward<BaseArgs>(args)...)
    {
        setUpWindow(this, name, title);
    }

    // The close of a list without a cancel: what the list holds goes back through the model.
    void handBackOnClose(QCloseEvent* event)
    {
        if (model_)
            model_->close();
        event->accept();
    }

    std::unique_ptr<Model> model_;
};

// A dialog over a model of its own that hands the model's figures back to the window that
// opened it (an edit of that window's line): the model says what it did, so the dialog says
// nothing more once it handed them back.
template <class Model>
class ModelDialog : public ModelWindow<Model, forms::LineDialog> {
protected:
    ModelDialog(const QString& name, const QString& title) : ModelWindow<Model, forms::LineDialog>(name, title, true) {}

    QString handedMessage() const override { return {}; }
};

}  // namespace dialogs
