/*
 * Lists, adds, edits and reloads business codes. The list and the add window are described by the
 * data in BusinessCodes::family, while the edit window has code of its own, because a changed code
 * may run into another row and also concerns the partnership database. Its hooks hand results on
 * through members: ValidateEntry sets move_ for storeEntry, and storeEntry sets partnershipKept_
 * for afterSave, so they must run in that order. A refresh first compares the new list with the
 * codes in use and replaces the table only when no question about them was answered with Yes or
 * No.
 */
#include "reference/code_tables/frmBusinessCode.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "reference/business_codes.h"
#include "reference/code_lists.h"
#include "reference/code_tables.h"
#include "reference/reloads.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/FormHelpers.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace codetable;

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// list takes its half from c.list; the boxes and checks serve the add window.
const CodeFamily& BusinessCodes::family()
{
    static const CodeFamily family = [] {
        CodeFamily c;
        ListFamily& f = c.list;
        f.name = QStringLiteral("frmBusinessCode");
        f.caption = QStringLiteral("Business Code");
        f.table = QStringLiteral("BUSINESS");
        f.columns = {{QStringLiteral("Business Code"), QStringLiteral("BS_CODE"), 1400},
                     {QStringLiteral("Business Category"), QStringLiteral("BS_CATEGORY"), 4000},
                     {QStringLiteral("Type of Business"), QStringLiteral("BS_TYPE"), 5000}};
        f.options = {{QStringLiteral("optBusinessCode"), QStringLiteral("Business Code"), QStringLiteral("BS_CODE"),
                      QStringLiteral("Business Code expected !")},
                     {QStringLiteral("optBusinessCategory"), QStringLiteral("Business Category"),
                      QStringLiteral("BS_CATEGORY"), QStringLiteral("Business Category expected !")},
                     {QStringLiteral("optBusinessType"), QStringLiteral("Type of Business"), QStringLiteral("BS_TYPE"),
                      QStringLiteral("Type of Business expected !")}};
        // Sorting by the upper-case code keeps codes such as "b1" and "B1" together; the code as
        // stored then settles the order between them.
        f.allOrder = {QStringLiteral("UPPER(BS_CODE)"), QStringLiteral("BS_CODE")};
        f.searchStyle = SearchStyle::KeepUnlessFound;
        f.key = {{QStringLiteral("BS_CODE"), 0}};
        f.refreshCaption = QStringLiteral("Refresh");
        f.widthTwips = 11000;

        // The add window's boxes; the edit window has its own.
        c.boxes = {EntryBox::code(QStringLiteral("txtBusinessCode"), QStringLiteral("BS_CODE"),
                                  QStringLiteral("Business Code"), 8, true),
                   EntryBox::text(QStringLiteral("txtBusinessCategory"), QStringLiteral("BS_CATEGORY"),
                                  QStringLiteral("Category"), 255),
                   EntryBox::text(QStringLiteral("txtBusinessType"), QStringLiteral("BS_TYPE"),
                                  QStringLiteral("Type of Business"), 255)};
        using Check = EntryCheck::Kind;
        // The number in each check is a position in c.boxes: 0 is the code, 1 the category, 2 the
        // type. Reordering the boxes means renumbering here and in the BusinessCodes constructor.
        c.addChecks = {{Check::Given, 0, QStringLiteral("Business Code expected !"), msgbox::vbCritical},
                       {Check::Given, 1, QStringLiteral("Business Category expected !"), msgbox::vbCritical},
                       {Check::Given, 2, QStringLiteral("Type of Business expected !"), msgbox::vbCritical},
                       {Check::Unused, 0, QStringLiteral("Business Code already exists !"), msgbox::vbCritical}};
        return c;
    }();
    return family;
}

// The positions follow the order of c.boxes in family. The struct only points at the window's
// boxes and does not delete them.
BusinessCodes::BusinessCodes(const CodeEntry& w)
    : txtBusinessCode(w.text(0)), txtBusinessCategory(w.text(1)), txtBusinessType(w.text(2))
{
}

frmBusinessCode::frmBusinessCode() : ListOf(BusinessCodes::family().list) {}

void frmBusinessCode::cmdRefresh_Click()
{
    // Without this permission nothing happens at all, not even the return to the full list.
    if (!permitted(moduleNo(), QStringLiteral("ImportExport")))
        return;
    // Every code must be on show before the reload starts, because ReloadBusinessCodes looks for a
    // changed code among the lines of the list, and the result of an earlier search might not hold
    // it.
    optAll->setChecked(true);
    RefreshList();
    ReloadBusinessCodes();
}

void frmBusinessCode::ReloadBusinessCodes()
{
    std::vector<std::pair<QString, QString>> changed;
    // Finding the changed codes can fail on the file, on the code list or on the database. Each
    // failure is shown and ends the refresh before the table is reloaded.
    try {
        changed = reference::changedBusinessCodesInUse(gConnMain);
    } catch (const files::FileError& e) {
        warn(e.description());
        return;
    } catch (const reference::CodeListError& e) {
        warn(e.error().description());
        return;
    } catch (const db::DbError& e) {
        warn(e.description());
        return;
    }
    for (const auto& [code, type] : changed) {
        const int answer = msgbox::MsgBox(QStringLiteral("Business Code %1 is changed! Modify it? ").arg(code),
                                          msgbox::vbYesNoCancel | msgbox::vbQuestion);
        // Cancel passes over this one code, while Yes and No both end the refresh. With two
        // changed codes, Cancel twice goes on to the reload, Cancel then Yes opens the second code
        // for editing without a reload, and No to the first asks nothing more.
        if (answer == msgbox::vbCancel)
            continue;
        if (answer == msgbox::vbYes) {
            // The user changes the code in use (usually through the lookup) and refreshes again.
            for (int i = 0; i < lstView->topLevelItemCount(); ++i)
                if (lstView->topLevelItem(i)->text(0).trimmed() == code.trimmed())
                    lstView->setCurrentItem(lstView->topLevelItem(i));
            // openEdit is given no code, so the loop above makes the code's line the current one
            // first.
            openEdit();
        }
        return;
    }
    // The result tests false on failure, and only then is its message read.
    if (const reference::Reloaded reloaded = reference::ReloadBusinessCodeTable(gConnMain); !reloaded) {
        msgbox::Show(*reloaded.failure);
        return;
    }
    // The list was filled before the reload and still shows the old entries, so it is read again.
    RefreshList();
    msgbox::MsgBox(QStringLiteral("Refresh Complete !"), msgbox::vbInformation, msgbox::appTitle());
}

// ---------------------------------------------------------------------------------------------

frmBusinessCodeEdit::frmBusinessCodeEdit()
    : EntryWindow(QStringLiteral("frmBusinessCodeEdit"), QStringLiteral("Business Code - Edit"), Mode::Edit)
{
    // The code box and its lookup button share one widget, so that they stand in a single row
    // under one caption.
    auto* codeRow = new QWidget(this);
    auto* h = new QHBoxLayout(codeRow);
    h->setContentsMargins(0, 0, 0, 0);
    txtBusinessCode = forms::namedChild<QLineEdit>(codeRow, QStringLiteral("txtBusinessCode"));
    txtBusinessCode->setMaxLength(25);
    cmdTips = forms::namedChild<QPushButton>(codeRow, QStringLiteral("cmdTips"), QStringLiteral("..."));
    cmdTips->setFixedWidth(forms::twipsToPixels(450));
    h->addWidget(txtBusinessCode, 1);
    h->addWidget(cmdTips);
    addRow(QStringLiteral("Business Code"), codeRow);
    txtBusinessCategory = addText(QStringLiteral("txtBusinessCategory"), QStringLiteral("Category"), 255);
    txtBusinessType = addText(QStringLiteral("txtBusinessType"), QStringLiteral("Type of Business"), 255);
    // This hidden box holds the code as it was loaded. It tells ValidateEntry whether the code was
    // changed and storeEntry which code the edit started from, so nothing else may write to it.
    txtBusinessPrevCode = forms::namedChild<QLineEdit>(this, QStringLiteral("txtBusinessPrevCode"));
    txtBusinessPrevCode->hide();
    closeAfterSave = true;
    connect(cmdTips, &QPushButton::clicked, this, [this] { cmdTips_Click(); });
    finishLayout();
}

// Returns false when the row is no longer found. Both code boxes start from the same stored value,
// so an untouched code counts as unchanged.
bool frmBusinessCodeEdit::load()
{
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    txtBusinessCode->setText(rs.text(QStringLiteral("BS_CODE")));
    txtBusinessCategory->setText(rs.text(QStringLiteral("BS_CATEGORY")));
    txtBusinessType->setText(rs.text(QStringLiteral("BS_TYPE")));
    txtBusinessPrevCode->setText(rs.text(QStringLiteral("BS_CODE")));
    return true;
}

void frmBusinessCodeEdit::cmdTips_Click()
{
    // The lookup is told where to put its answer through these globals, so all three must be set
    // before it opens.
    gFinderTarget = txtBusinessCode;
    gFinderCategoryBox = txtBusinessCategory;
    gFinderTypeBox = txtBusinessType;
    LoadBusinessCodeList(txtBusinessType->text());
}

bool frmBusinessCodeEdit::ValidateEntry()
{
    // Cleared on each attempt: a Yes given in an earlier one must not carry over to a code typed
    // since.
    move_ = false;
    if (txtBusinessCategory->text().trimmed().isEmpty())
        return refuse(txtBusinessCategory, QStringLiteral("Business Category expected !"), msgbox::vbInformation);
    if (txtBusinessType->text().trimmed().isEmpty())
        return refuse(txtBusinessType, QStringLiteral("Type of Business expected !"), msgbox::vbInformation);
    if (txtBusinessCode->text().trimmed().isEmpty())
        return refuse(txtBusinessCode, QStringLiteral("Business Code expected !"), msgbox::vbCritical);
    const QString code = txtBusinessCode->text().trimmed();
    const QString previous = txtBusinessPrevCode->text();
    // A change of letter case alone renames the code's own row.
    if (code.compare(previous.trimmed(), Qt::CaseInsensitive) != 0 &&
        reference::textRowExists(gConnMain, QStringLiteral("BUSINESS"), {{QStringLiteral("BS_CODE"), code}})) {
        // Reached only when the typed code belongs to another row. Changing "0101" to a stored
        // "0202" asks, and Yes sets move_; changing it to an unused "0303" asks nothing and leaves
        // move_ false.
        const int answer = msgbox::MsgBox(QStringLiteral("Modify business code %1 will modify the record in business "
                                                         "code %2,Continue ?")
                                              .arg(previous, code),
                                          msgbox::vbYesNo | msgbox::vbQuestion);
        if (answer != msgbox::vbYes) {
            txtBusinessCode->setFocus();
            return false;
        }
        move_ = true;
    }
    return true;
}

bool frmBusinessCodeEdit::storeEntry()
{
    reference::BusinessCodeEdit edit;
    edit.previousCode = txtBusinessPrevCode->text();
    edit.code = txtBusinessCode->text().trimmed();
    edit.category = txtBusinessCategory->text();
    edit.type = txtBusinessType->text();
    // Holds the answer from the latest ValidateEntry, which must have run on these same box
    // contents.
    edit.moveOntoExisting = move_;
    // Said once the save is done: no box while the save holds the database.
    partnershipKept_ = !IsPartnershipConnected();
    // A null pointer stands for a partnership database that is not connected. The save still goes
    // ahead in the main one, and afterSave tells the user what was left as it was.
    reference::saveBusinessCodeEdit(gConnMain, partnershipKept_ ? nullptr : &gConnP, edit);
    return true;
}

void frmBusinessCodeEdit::afterSave()
{
    // The message names the previous code, since that is the one the partnership sources still
    // carry.
    if (partnershipKept_)
        warn(QStringLiteral("The partnership database is not connected: its business sources keep the business code "
                            "%1.")
                 .arg(txtBusinessPrevCode->text()));
    refreshFamilyList(false);
}
