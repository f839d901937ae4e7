// The itemised-amount dialog and the note dialog, driven from a calling window.

#include "ShellFixture.h"
#include "TypeKeys.h"

#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/ItemisedAmounts.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmNote.h"
#include "shell/dialogs/frmOther.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

using namespace shelltest;
using itemised::CallerRow;

namespace {

// A calling window: its list of itemised lines, its note list and an amount box.
class Caller : public QWidget {
public:
    // The dialogs receive this window as a plain widget, so they depend on the object names given
    // here. The window's own name matters too: tests pass the name of a particular data window
    // when the dialog has to pick up the taxpayer from it. The target box has no name, because it
    // is handed over through gItemTargetBox.
    explicit Caller(const QString& name = QStringLiteral("frmAdjustedIncomeAdd"))
    {
        setObjectName(name);
        lvOther = new QTreeWidget(this);
        lvOther->setObjectName(QStringLiteral("lvOther"));
        // The cells of a row are type, line number, item, amount and rate, followed for pension
        // lines by three more: a letter, the employer's number and the choice made. Lines of
        // several types share this one list.
        lvOther->setColumnCount(8);
        lvNote = new QTreeWidget(this);
        lvNote->setObjectName(QStringLiteral("lvNote"));
        // A note row is its key and its text.
        lvNote->setColumnCount(2);
        txtTarget = new QLineEdit(this);
        auto* ref = new QComboBox(this);
        ref->setObjectName(QStringLiteral("cboRefNo"));
        ref->addItem(QStringLiteral("123"));
        auto* ya = new QComboBox(this);
        ya->setObjectName(QStringLiteral("cboYA"));
        ya->addItem(QStringLiteral("2015"));
    }
    // Constructing the item with the list as parent appends it and gives the list ownership.
    void addRow(QTreeWidget* list, const QStringList& cells)
    {
        auto* item = new QTreeWidgetItem(list);
        for (int i = 0; i < cells.size(); ++i)
            item->setText(i, cells[i]);
    }
    // Reads the list back as text. An item's column count is the number of cells written to it,
    // not the 8 columns of the list, so a row added with five cells comes back with five and can
    // be compared with a five-cell list.
    std::vector<QStringList> rows(QTreeWidget* list) const
    {
        std::vector<QStringList> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList r;
            for (int j = 0; j < list->topLevelItem(i)->columnCount(); ++j)
                r << list->topLevelItem(i)->text(j);
            out.push_back(r);
        }
        return out;
    }
    QTreeWidget* lvOther;
    QTreeWidget* lvNote;
    QLineEdit* txtTarget;
};

class SharedDialogsTest : public ShellTest {
protected:
    // Sets the three globals that tell the dialog what to edit, then opens it. They must be set
    // before Show: the title becomes the window title, the type picks the caller's rows, and the
    // target box gets the total when the dialog closes.
    frmOther* openItemised(Caller& caller, const QString& title, const QString& type)
    {
        caller.show();
        gItemTitle = title;
        gItemType = type;
        gItemTargetBox = caller.txtTarget;
        return frmOther::Show(&caller);
    }
    // Adds one line the way a user does, through the add window. The events are processed after
    // closing it so that the dialog is enabled again before the next step. The ASSERT leaves this
    // helper alone, not the calling test; there the missing line shows up in the row count.
    void addLine(frmOther* dialog, const QString& item, const QString& amount)
    {
        dialog->cmdAdd_Click();
        auto* add = forms::loaded<frmOtherAdd>();
        ASSERT_NE(add, nullptr);
        add->txtDesc->setText(item);
        add->txtAmount->setText(amount);
        add->cmdSave->click();
        add->close();
        processEvents();
    }
};

// Adding goes through rounding after every amount, so the order and number of lines can affect the
// last digit.
TEST(ItemisedAmounts, TheTotalIsRoundedAtEachStepAndWrittenWithTwoDecimals)
{
    // Wraps each amount in a line whose cells are item, amount and rate; the amount is the one
    // that varies.
    auto lines = [](std::initializer_list<const char*> amounts) {
        std::vector<itemised::Line> out;
        for (const char* a : amounts)
            out.push_back({QString(), {QStringLiteral("item"), QString::fromLatin1(a), QStringLiteral("0")}});
        return out;
    };
    EXPECT_EQ(itemised::TotalText({}), QStringLiteral("0.00"));
    // 1,234 plus 0.565 is 1,234.565, which is kept as 1,234.57; less 1 it gives 1,233.57. Group
    // separators in the amounts are accepted.
    EXPECT_EQ(itemised::TotalText(lines({"1,234", "0.565", "-1"})), QStringLiteral("1,233.57"));
    EXPECT_EQ(itemised::TotalText(lines({"0.005", "0.005"})), QStringLiteral("0.02"));  // 0.01 + 0.01
    // An empty amount counts as nothing and does not spoil the total.
    EXPECT_EQ(itemised::TotalText(lines({"1,000,000.50", ""})), QStringLiteral("1,000,000.50"));
}

// The type decides the format: types 3 and 5 keep two decimals, types 1 and 8 whole numbers, so
// 1234.5 becomes 1,234.50 or 1,235. Text that is no number, or is empty, gives way to the
// fallback, which is formatted by the same rule: "2,000" for type 3 comes out as 2,000.00.
TEST(ItemisedAmounts, AnAmountBoxLeftIsRewrittenByItsType)
{
    const struct {
        const char *text, *type, *fallback, *expected;
    } cases[] = {
        {"1234.5", "3", "0", "1,234.50"},
        {"1234.5", "5", "0", "1,234.50"},
        {"1234.5", "1", "0", "1,235"},
        {"-12.4", "8", "0", "-12"},
        {"abc", "1", "0", "0"},
        {"abc", "3", "2,000", "2,000.00"},
        {"", "1", "7", "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(itemised::AmountOnLeave(QString::fromLatin1(c.text), QString::fromLatin1(c.type),
                                          QString::fromLatin1(c.fallback)),
                  QString::fromLatin1(c.expected))
            << c.text << " type " << c.type;
    EXPECT_TRUE(itemised::RateTakesNegative(QStringLiteral("8")));
    EXPECT_FALSE(itemised::RateTakesNegative(QStringLiteral("3")));
}

// The third row's type is written with blanks around it and must still count as type 3, so two
// lines are found. The flag passed last tells whether rates are shown; without it the rate 4 of
// the pension line is read as 0.
TEST(ItemisedAmounts, ReplacingOneTypeKeepsTheOthersAndMovesItsRowsToTheEnd)
{
    const std::vector<CallerRow> rows = {
        {"3", "1", "old three", "10", "0"},
        {"1", "1", "other type", "5", "0"},
        {" 3 ", "2", "pension", "7", "4", "E", "123", "Pension"},
    };
    const auto lines = itemised::LinesOfType(rows, QStringLiteral("3"), false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].cells, (QStringList{"pension", "7", "0", "E", "123", "Pension"}));  // rate hidden: "0"
    EXPECT_EQ(itemised::LinesOfType(rows, QStringLiteral("3"), true)[1].cells[2], QStringLiteral("4"));

    // Passing back just the second line removes "old three", since the lines given replace all
    // lines of the type. The one that remains keeps its number 2, so numbering is left to whoever
    // supplies the lines. Its type is written back without blanks, its hidden rate as 0, and the
    // row of type 1 is untouched.
    const auto replaced = itemised::ReplaceLinesOfType(rows, QStringLiteral("3"), {lines[1]}, false);
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0], (CallerRow{"1", "1", "other type", "5", "0"}));
    EXPECT_EQ(replaced[1], (CallerRow{"3", "2", "pension", "7", "0", "E", "123", "Pension"}));
}

// Follows type 8 lines through adding, deleting and closing. The row of type 1 lies between them
// in the caller's list and must neither appear in the dialog nor enter the total.
TEST_F(SharedDialogsTest, ItemisedLinesGoBackToTheCallerWithTheirTotal)
{
    openShared();
    Caller caller;
    caller.addRow(caller.lvOther, {"8", "1", "first", "1,000", "0"});
    caller.addRow(caller.lvOther, {"1", "1", "other type", "5", "0"});
    caller.addRow(caller.lvOther, {"8", "2", "second", "200", "0"});
    // Taken before the dialog opens, so that the check at the end can tell that the returned lines
    // made the calling window dirty.
    SnapshotFormValues(&caller);
    frmOther* dialog = openItemised(caller, QStringLiteral("Other Adjustment"), QStringLiteral("8"));
    EXPECT_FALSE(caller.isEnabled());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Other Adjustment"));
    ASSERT_EQ(dialog->lstView->topLevelItemCount(), 2);

    // Blanks around the item are cut off when it is saved; the line takes the next free number, 3.
    addLine(dialog, QStringLiteral("  third  "), QStringLiteral("30"));
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Added !")));
    ASSERT_EQ(dialog->lstView->topLevelItemCount(), 3);
    EXPECT_EQ(dialog->lstView->topLevelItem(2)->text(0), QStringLiteral("3"));
    EXPECT_EQ(dialog->lstView->topLevelItem(2)->text(1), QStringLiteral("third"));

    // Deleting the second of three renumbers 1, 2; the next line is number 3.
    dialog->lstView->setCurrentItem(dialog->lstView->topLevelItem(1));
    // The answer to the delete question has to be queued before the click, because the call asks
    // and goes on at once.
    boxes->queue(msgbox::vbYes);
    dialog->cmdDelete_Click();
    ASSERT_EQ(dialog->lstView->topLevelItemCount(), 2);
    EXPECT_EQ(dialog->lstView->topLevelItem(1)->text(0), QStringLiteral("2"));
    // Type 8 accepts a negative amount.
    addLine(dialog, QStringLiteral("fourth"), QStringLiteral("-25"));
    EXPECT_EQ(dialog->lstView->topLevelItem(2)->text(0), QStringLiteral("3"));

    dialog->close();
    processEvents();
    EXPECT_TRUE(caller.isEnabled());
    // 1,000 + 30 - 25 = 1,005.00. The deleted 200 and the 5 of the other type are left out.
    EXPECT_EQ(caller.txtTarget->text(), QStringLiteral("1,005.00"));
    // Closing clears the global, so a later dialog cannot write into this window's box by mistake.
    EXPECT_TRUE(gItemTargetBox.isNull());
    const auto rows = caller.rows(caller.lvOther);
    ASSERT_EQ(rows.size(), 4u);
    // The row of the other type now comes first, and the edited type follows with fresh numbers.
    // Amounts return as the text they were, "1,000" with its separator.
    EXPECT_EQ(rows[0], (QStringList{"1", "1", "other type", "5", "0"}));
    EXPECT_EQ(rows[1], (QStringList{"8", "1", "first", "1,000", "0"}));
    EXPECT_EQ(rows[2], (QStringList{"8", "2", "third", "30", "0"}));
    EXPECT_EQ(rows[3], (QStringList{"8", "3", "fourth", "-25", "0"}));
    EXPECT_TRUE(IsFormDirty(&caller));
}

// Each refused save must leave the add window open with its text, and the dialog's list empty.
// Editing and deleting with nothing listed give the same message.
TEST_F(SharedDialogsTest, ItemisedDialogRefusesEmptyItemsAndAmountsThatAreNoNumbers)
{
    openShared();
    Caller caller;
    frmOther* dialog = openItemised(caller, QStringLiteral("Mining Allowance"), QStringLiteral("5"));
    dialog->cmdEdit_Click();
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("No record is listed !"));
    dialog->cmdDelete_Click();
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("No record is listed !"));

    dialog->cmdAdd_Click();
    auto* add = forms::loaded<frmOtherAdd>();
    ASSERT_NE(add, nullptr);
    // The dialog is disabled while its add window is open, just as the caller is while the dialog
    // is open.
    EXPECT_FALSE(dialog->isEnabled());
    // Blanks alone count as no item.
    add->txtDesc->setText(QStringLiteral("   "));
    add->cmdSave->click();
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("Item expected !"));
    add->txtDesc->setText(QStringLiteral("levy"));
    add->txtAmount->setText(QStringLiteral("12x"));
    add->cmdSave->click();
    EXPECT_TRUE(boxes->shown.back().text.startsWith(QStringLiteral("Amount (RM): \"12x\" is not an amount")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(add->txtAmount->text(), QStringLiteral("12x"));
    // A line of this kind keeps ringgit and sen: more decimals typed are refused, never rounded.
    testing_support::typeInto(add->txtAmount, QStringLiteral("12.345"));
    add->cmdSave->click();
    EXPECT_TRUE(boxes->shown.back().text.startsWith(QStringLiteral("Amount (RM) takes ringgit and sen: \"12.345\"")))
        << boxes->shown.back().text.toStdString();
    // An emptied amount is a third kind of refusal, with its own message, and the box is then set
    // to 0, whereas the two refused texts above stay as typed so that they can be corrected.
    add->txtAmount->clear();
    add->cmdSave->click();
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("Amount expected !"));
    EXPECT_EQ(add->txtAmount->text(), QStringLiteral("0"));
    // Counts the lines after all the refusals, before the one save that succeeds.
    EXPECT_EQ(dialog->lstView->topLevelItemCount(), 0);

    // A typed line that was not saved is asked about; Yes saves it, and the window closes.
    add->txtAmount->setText(QStringLiteral("40"));
    // Closing asks because the typed line is unsaved. With Yes the line is stored and close
    // succeeds; the dialog is enabled again once the events have run.
    boxes->queue(msgbox::vbYes);
    EXPECT_TRUE(add->close());
    EXPECT_EQ(dialog->lstView->topLevelItemCount(), 1);
    processEvents();
    EXPECT_TRUE(dialog->isEnabled());
    dialog->close();
    // Read without processing events first: the total is written during the close itself.
    EXPECT_EQ(caller.txtTarget->text(), QStringLiteral("40.00"));
}

// The taxpayer and year come from the caller's combo boxes, 123 and 2015, not from the row. The
// row names employer 555 and a choice that none of the three buttons offers.
TEST_F(SharedDialogsTest, PensionLinesCarryTheEmployerAndTheEAChoice)
{
    openShared();
    Caller caller(QStringLiteral("frmOtherSourceIncomeAdd"));
    caller.addRow(caller.lvOther, {"2", "1", "monthly pension", "1,200", "0", "E", "555", "Odd choice"});
    frmOther* dialog =
        openItemised(caller, QStringLiteral("Pension, Annuities or Other Periodic Payments"), QStringLiteral("2"));
    EXPECT_EQ(gItemRefNo, QStringLiteral("123"));
    EXPECT_EQ(dialog->ya, QStringLiteral("2015"));
    // Edit works on the current line, so one has to be selected first.
    dialog->lstView->setCurrentItem(dialog->lstView->topLevelItem(0));
    dialog->cmdEdit_Click();
    auto* edit = forms::loaded<frmOtherEdit>();
    ASSERT_NE(edit, nullptr);
    // Asks whether the frame would be visible within its window, which does not depend on whether
    // the window itself is on the screen.
    EXPECT_TRUE(edit->PostEAfra->isVisibleTo(edit));
    EXPECT_EQ(edit->cboEmpNo->currentText(), QStringLiteral("555"));
    // A choice that matches none of the three is shown unchosen and kept.
    EXPECT_FALSE(edit->optNotPost->isChecked() || edit->optAnnuties->isChecked() || edit->optPension->isChecked());
    edit->txtAmount->setText(QStringLiteral("1,300"));
    edit->cmdSave->click();
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("Record updated !"));
    processEvents();
    dialog->close();
    const auto rows = caller.rows(caller.lvOther);
    ASSERT_EQ(rows.size(), 1u);
    // Just the amount has changed. Saving with no button chosen must not blank the stored choice
    // or the employer.
    EXPECT_EQ(rows[0], (QStringList{"2", "1", "monthly pension", "1,300", "0", "E", "555", "Odd choice"}));
}

TEST_F(SharedDialogsTest, RatesAreShownOnlyForANonResidentsOtherGains)
{
    openShared();
    // The first three parts join to the number 987, and the last argument makes this taxpayer the
    // non-resident of the loop below.
    addTaxpayer(QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("FOREIGNER"),
                QStringLiteral("Yes"));
    for (const char* ref : {"987", "123"}) {
        SCOPED_TRACE(ref);
        Caller caller(QStringLiteral("frmOtherSourceIncomeEdit"));
        // Under the window name used here the number is taken from this text box: for 987 the rate
        // is shown although the combo box cboRefNo still holds 123. The box belongs to the caller
        // and goes with it at the end of each turn.
        auto* refBox = new QLineEdit(QString::fromLatin1(ref), &caller);
        refBox->setObjectName(QStringLiteral("txtRefNo"));
        caller.addRow(caller.lvOther, {"3", "1", "gain", "100", "10"});
        frmOther* dialog = openItemised(caller, QStringLiteral("Any Other Gains or Profits"), QStringLiteral("3"));
        const bool nonResident = QByteArray(ref) == "987";
        EXPECT_EQ(dialog->rateShown(), nonResident);
        EXPECT_EQ(dialog->lstView->topLevelItem(0)->text(3), nonResident ? QStringLiteral("10") : QStringLiteral("0"));
        dialog->close();
        processEvents();
        // Cell 4 is the rate. For a resident the 10 comes back as 0 although no line was edited,
        // because closing the dialog writes back what it lists.
        EXPECT_EQ(caller.rows(caller.lvOther)[0][4], nonResident ? QStringLiteral("10") : QStringLiteral("0"));
    }
}

TEST_F(SharedDialogsTest, ANoteIsAddedOnceAndThenReplaced)
{
    Caller caller;
    caller.addRow(caller.lvNote, {"2", "other note"});
    caller.show();
    // The title and the key of the note are globals read by Show, so they are set before it.
    gDetailTitle = QStringLiteral("Tax exempt allowances/perquisites/gift/benefits");
    gDetailIndex = QStringLiteral(" 1");

    frmNote* note = frmNote::Show(&caller);
    EXPECT_FALSE(caller.isEnabled());
    EXPECT_EQ(note->windowTitle(), gDetailTitle);
    EXPECT_TRUE(note->txtDesc->toPlainText().isEmpty());
    note->txtDesc->setPlainText(QStringLiteral("first line\nsecond line\nthird"));
    note->cmdSave->click();
    processEvents();
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Added !")));
    // The note for key 2 stays and the new one is added after it. Line breaks become single
    // blanks, and the key is stored as it was given, with its leading blank.
    auto rows = caller.rows(caller.lvNote);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{" 1", "first line second line third"}));

    // The key matches a row whatever blanks surround it, and the note is replaced.
    caller.lvNote->topLevelItem(1)->setText(0, QStringLiteral("1"));
    note = frmNote::Show(&caller);
    EXPECT_EQ(note->txtDesc->toPlainText(), QStringLiteral("first line second line third"));
    // An empty text replaces the note but does not remove its row, and the row keeps the key it
    // had, "1", not the " 1" it was looked up by.
    note->txtDesc->setPlainText(QString());
    note->cmdSave->click();
    processEvents();
    rows = caller.rows(caller.lvNote);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{"1", ""}));
}

// An untouched note closes without a question. With Cancel the close is refused and the caller
// stays disabled; with Yes the note is saved, and the window is no longer among the loaded ones.
TEST_F(SharedDialogsTest, ClosingANoteAsksOnlyWhenItWasChanged)
{
    Caller caller;
    caller.show();
    gDetailIndex = QStringLiteral("5");
    frmNote* note = frmNote::Show(&caller);
    EXPECT_TRUE(note->close());
    EXPECT_TRUE(boxes->shown.empty());
    processEvents();

    note = frmNote::Show(&caller);
    note->txtDesc->setPlainText(QStringLiteral("typed"));
    boxes->queue(msgbox::vbCancel);
    EXPECT_FALSE(note->close());
    EXPECT_FALSE(caller.isEnabled());
    boxes->queue(msgbox::vbYes);
    EXPECT_TRUE(note->close());
    processEvents();
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(caller.rows(caller.lvNote).size(), 1u);
    EXPECT_EQ(forms::loaded<frmNote>(), nullptr);
}

}  // namespace
