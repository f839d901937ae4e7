/*
 * Keeps the capital-allowance categories through a list window and one entry class used for both
 * adding and editing. The category code is the row's key: it is typed once when adding and locked
 * when editing, where only the description can change. Each hook of the entry class branches on
 * adding(). After an add, either the list or the category combo of the window that opened it is
 * brought up to date; an edit refreshes the list when its window closes.
 */
#include "reference/code_tables/frmCapitalAllowancesCategory.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables.h"
#include "shell/MainModule.h"

#include <QComboBox>
#include <QLineEdit>

using namespace codetable;

namespace {

ListFamily categories()
{
    ListFamily f;
    f.name = QStringLiteral("frmCapitalAllowancesCategory");
    f.caption = QStringLiteral("Capital Allowances Category");
    f.table = QStringLiteral("CA_CATEGORY");
    f.columns = {{QStringLiteral("Category Code"), QStringLiteral("CA_CODE"), 1800},
                 {QStringLiteral("Category"), QStringLiteral("CA_CATEGORY"), 6000}};
    f.options = {{QStringLiteral("optCategoryCode"), QStringLiteral("Category Code"), QStringLiteral("CA_CODE"),
                  QStringLiteral("Category Code expected !")},
                 {QStringLiteral("optCategory"), QStringLiteral("Category"), QStringLiteral("CA_CATEGORY"),
                  QStringLiteral("Category Description expected !")}};
    f.initialOption = QStringLiteral("optCategoryCode");
    // Codes that differ only in letter case stay together, and the code as stored decides between
    // them.
    f.allOrder = {QStringLiteral("UPPER(CA_CODE)"), QStringLiteral("CA_CODE")};
    f.searchStyle = SearchStyle::KeepUnlessFound;
    f.emptyTableMessage = QStringLiteral("No record in the database  !");
    f.notFoundMessage = QStringLiteral("Record not found  !");
    f.key = {{QStringLiteral("CA_CODE"), 0}};
    return f;
}

}  // namespace

frmCapitalAllowancesCategory::frmCapitalAllowancesCategory() : ListWindow(categories()) {}

void frmCapitalAllowancesCategory::openAdd()
{
    ShowEntry<frmCapitalAllowancesCategoryAdd>(this);
}

void frmCapitalAllowancesCategory::openEdit()
{
    ShowEntry<frmCapitalAllowancesCategoryEdit>(this);
}

CapitalAllowancesCategoryEntry::CapitalAllowancesCategoryEntry(const QString& name, const QString& caption, Mode mode)
    : EntryWindow(name, caption, mode)
{
    txtCategoryCode = addText(QStringLiteral("txtCategoryCode"), QStringLiteral("Category Code"), adding() ? 20 : 0);
    txtCategory = addText(QStringLiteral("txtCategory"), QStringLiteral("Category"), 255);
    // storeEntry finds the row by the text in this box, so a change to it would make the update
    // miss its row or hit another one.
    if (!adding())
        lock(txtCategoryCode, true);
    finishLayout();
}

// An add starts with empty boxes and reads nothing. An edit returns false when its row is no
// longer found.
bool CapitalAllowancesCategoryEntry::load()
{
    if (adding())
        return true;
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    txtCategoryCode->setText(rs.text(QStringLiteral("CA_CODE")));
    txtCategory->setText(rs.text(QStringLiteral("CA_CATEGORY")));
    return true;
}

bool CapitalAllowancesCategoryEntry::ValidateEntry()
{
    // The code is locked in an edit, so only the description needs a test.
    if (!adding()) {
        if (txtCategory->text().trimmed().isEmpty())
            return refuse(txtCategory, QStringLiteral("Category Description expected !"), msgbox::vbInformation);
        return true;
    }
    if (txtCategoryCode->text().trimmed().isEmpty())
        return refuse(txtCategoryCode, QStringLiteral("Category Code expected !"), msgbox::vbCritical);
    if (txtCategory->text().trimmed().isEmpty())
        return refuse(txtCategory, QStringLiteral("Category Description expected !"), msgbox::vbCritical);
    // Asked last, so the database is queried only once both boxes hold something. The code is
    // compared without its outer spaces, just as storeEntry inserts it: " P1 " is refused when
    // "P1" is stored.
    if (reference::textRowExists(gConnMain, QStringLiteral("CA_CATEGORY"),
                                 {{QStringLiteral("CA_CODE"), txtCategoryCode->text().trimmed()}}))
        return refuse(txtCategoryCode, QStringLiteral("Category Code already exists !"), msgbox::vbCritical);
    return true;
}

bool CapitalAllowancesCategoryEntry::storeEntry()
{
    if (adding()) {
        gConnMain.insertRow(QStringLiteral("CA_CATEGORY"),
                            {{QStringLiteral("CA_CODE"), txtCategoryCode->text().trimmed()},
                             {QStringLiteral("CA_CATEGORY"), txtCategory->text()}});
        return true;
    }
    // The values are bound in the order of their placeholders: the new description for SET, then
    // the code for the condition that replaces %1. Swapping them would search for the description
    // among the codes. The result is false when no row matched.
    return gConnMain.execute(QStringLiteral("UPDATE CA_CATEGORY SET CA_CATEGORY = ? WHERE %1")
                                 .arg(reference::sameTrimmedText(QStringLiteral("CA_CODE"))),
                             {txtCategory->text(), txtCategoryCode->text().trimmed()}) > 0;
}

void CapitalAllowancesCategoryEntry::afterSave()
{
    if (!adding())
        return;
    // Emptied so that the next category starts from blank boxes.
    txtCategoryCode->clear();
    txtCategory->clear();
    // The opener decides what is refreshed. When the list opened this window, the list is read
    // again; otherwise the opener's cboCategory is refilled so that it offers the new category,
    // even if a list is loaded as well.
    if (auto* list = forms::loaded<frmCapitalAllowancesCategory>(); list && opener == list)
        list->RefreshList();
    else
        RefillKeepingText(openerCombo(opener, QStringLiteral("cboCategory")), FillCACategoryCombo);
}

// An edit window refreshes any loaded list on closing, also when nothing was saved. An add has
// already done its refreshing in afterSave.
void CapitalAllowancesCategoryEntry::onClose()
{
    if (adding())
        return;
    if (auto* list = forms::loaded<frmCapitalAllowancesCategory>())
        list->RefreshList();
}

frmCapitalAllowancesCategoryAdd::frmCapitalAllowancesCategoryAdd()
    : CapitalAllowancesCategoryEntry(QStringLiteral("frmCapitalAllowancesCategoryAdd"),
                                     QStringLiteral("Capital Allowances Category - Add"), Mode::Add)
{
}

frmCapitalAllowancesCategoryEdit::frmCapitalAllowancesCategoryEdit()
    : CapitalAllowancesCategoryEntry(QStringLiteral("frmCapitalAllowancesCategoryEdit"),
                                     QStringLiteral("Capital Allowances Category - Edit"), Mode::Edit)
{
}
