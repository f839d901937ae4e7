/*
 * Supplies the bank list window and one entry class that serves both adding and editing a bank.
 * The list is plain data handed to ListWindow; the entry windows work through the hooks load,
 * ValidateEntry, storeEntry, afterSave and onClose, each of which branches on adding(). The user
 * chooses only a description of the tax authority's code, and the code itself is looked up from it
 * at the save. An edit finds its row by the key that load keeps, so storeEntry depends on load
 * having succeeded.
 */
#include "reference/code_tables/frmBank.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/RefreshModule.h"
#include "reference/code_tables.h"
#include "reference/reloads.h"
#include "shell/MainModule.h"

#include <QComboBox>
#include <QLineEdit>

using namespace codetable;

namespace {

// Bank keys are 16-bit whole numbers wherever they are kept.
constexpr qint64 kHighestKey = 32767;

ListFamily banks()
{
    ListFamily f;
    f.name = QStringLiteral("frmBank");
    f.caption = QStringLiteral("Bank");
    f.table = QStringLiteral("BANK");
    f.columns = {{QStringLiteral("No"), QStringLiteral("BK_KEY"), 500},
                 {QStringLiteral("Bank Name"), QStringLiteral("BK_NAME"), 7800},
                 {QStringLiteral("Link to IRB Bank Code"), QStringLiteral("BK_CODE"), 1500}};
    f.options = {{QStringLiteral("optBank"), QStringLiteral("Bank"), QStringLiteral("BK_NAME"),
                  QStringLiteral("Bank Name expected !")}};
    f.initialOption = QStringLiteral("optBank");
    f.allOrder = {QStringLiteral("BK_KEY")};
    f.searchStyle = SearchStyle::ClearFirst;
    f.emptyTableMessage = QStringLiteral("No record in the database  !");
    f.notFoundMessage = QStringLiteral("Record not found  !");
    f.key = {{QStringLiteral("BK_KEY"), 0, true}};
    f.refreshCaption = QStringLiteral("&Refresh IRB Bank Code");
    f.widthTwips = 10500;
    return f;
}

}  // namespace

frmBank::frmBank() : ListWindow(banks()) {}

void frmBank::openAdd()
{
    ShowEntry<frmBankAdd>(this);
}

void frmBank::openEdit()
{
    ShowEntry<frmBankEdit>(this);
}

void frmBank::reload()
{
    // The banks keep the description and code they were saved with.
    reference::ReloadBankCodes(gConnMain);
}

BankEntry::BankEntry(const QString& name, const QString& caption, Mode mode) : EntryWindow(name, caption, mode)
{
    // The box takes no more than the column holds.
    txtBank = addText(QStringLiteral("txtBank"), QStringLiteral("Bank Name"), 100);
    cboBankCode = addCombo(QStringLiteral("cboBankCode"), QStringLiteral("Link to IRB Bank Code"));
    // An edit ends with its save, while the add window stays for the next bank, which is why
    // afterSave empties its boxes.
    closeAfterSave = !adding();
    finishLayout();
}

// An add window has no row to read and is ready once the combo is filled. An edit returns false
// when its stored row is not found.
bool BankEntry::load()
{
    FillBankCodeCombo(cboBankCode);
    // A Qt combo can show its first item once it is filled, so the text is blanked afterwards;
    // otherwise a new bank could start out linked to a code nobody chose.
    cboBankCode->setCurrentText(QString());
    if (adding())
        return true;
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    // The row is found by this key at the save, so the name and the link may both change.
    key_ = rs.integer(QStringLiteral("BK_KEY"));
    txtBank->setText(rs.text(QStringLiteral("BK_NAME")));
    // A null description leaves the combo blank, and ValidateEntry then asks for a link before the
    // bank can be saved.
    if (!rs.isNull(QStringLiteral("BK_DESC")))
        cboBankCode->setCurrentText(rs.text(QStringLiteral("BK_DESC")));
    // Read back from the combo, not from the record, because ValidateEntry compares it with what
    // the combo shows later.
    loadedDescription_ = cboBankCode->currentText();
    return true;
}

bool BankEntry::ValidateEntry()
{
    const QString name = txtBank->text().trimmed();
    const QString description = cboBankCode->currentText().trimmed();
    if (name.isEmpty())
        return refuse(txtBank, QStringLiteral("Bank Name expected !"),
                      adding() ? msgbox::vbCritical : msgbox::vbInformation);
    if (adding() && reference::textRowExists(gConnMain, QStringLiteral("BANK"), {{QStringLiteral("BK_NAME"), name}}))
        return refuse(txtBank, QStringLiteral("Bank Name already exists !"), msgbox::vbCritical);
    if (description.isEmpty())
        return refuse(txtBank, QStringLiteral("Link to IRB Bank Code expected !"), msgbox::vbCritical);
    // An unchanged link is not tested again, even when another bank holds it too.
    const bool changed = adding() || cboBankCode->currentText() != loadedDescription_;
    // For an unchanged link the query would find the bank's own row and refuse the save. A new
    // bank has no row yet, so its link is tested every time.
    if (changed &&
        reference::textRowExists(gConnMain, QStringLiteral("BANK"), {{QStringLiteral("BK_DESC"), description}}))
        return refuse(cboBankCode, QStringLiteral("This IRB Bank Code already exists !"), msgbox::vbCritical);
    // Asked before the save so that the user gets a message: a next key of 32767 is still
    // accepted, 32768 is refused.
    if (adding() && gConnMain.nextKey(QStringLiteral("BANK"), QStringLiteral("BK_KEY")) > kHighestKey)
        return refuse(txtBank, QStringLiteral("No key is left for a new bank: keys end at 32767 !"),
                      msgbox::vbCritical);
    return true;
}

// An update that matches no row returns false, as when the bank was deleted while its window stood
// open.
bool BankEntry::storeEntry()
{
    // Looked up once for both branches, so that description and code are written together from the
    // same choice.
    const QString code = BankCodeForDescription(cboBankCode->currentText());
    if (adding()) {
        // The new key comes from this call; the one ValidateEntry looked at is not reused.
        gConnMain.insertWithNewKey(QStringLiteral("BANK"), QStringLiteral("BK_KEY"),
                                   {{QStringLiteral("BK_NAME"), txtBank->text().trimmed()},
                                    {QStringLiteral("BK_DESC"), cboBankCode->currentText().trimmed()},
                                    {QStringLiteral("BK_CODE"), code}});
        return true;
    }
    return gConnMain.updateRow(QStringLiteral("BANK"),
                               {{QStringLiteral("BK_NAME"), txtBank->text()},
                                {QStringLiteral("BK_DESC"), cboBankCode->currentText()},
                                {QStringLiteral("BK_CODE"), code}},
                               {{QStringLiteral("BK_KEY"), key_}}) > 0;
}

void BankEntry::afterSave()
{
    if (!adding())
        return;
    txtBank->clear();
    cboBankCode->setCurrentText(QString());
    // Only the list that opened this window is refreshed; with another opener a loaded list stays
    // as it is.
    if (auto* list = forms::loaded<frmBank>(); list && opener == list)
        list->RefreshList();
}

// An edit window refreshes a loaded list whenever it closes, whoever opened it and whether or not
// anything was saved.
void BankEntry::onClose()
{
    if (adding())
        return;
    if (auto* list = forms::loaded<frmBank>())
        list->RefreshList();
}

frmBankAdd::frmBankAdd() : BankEntry(QStringLiteral("frmBankAdd"), QStringLiteral("Bank - Add"), Mode::Add) {}

frmBankEdit::frmBankEdit() : BankEntry(QStringLiteral("frmBankEdit"), QStringLiteral("Bank - Edit"), Mode::Edit) {}
