#include "reference/code_tables/frmClaimCode.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/code_tables.h"
#include "reference/reloads.h"
#include "shell/MainModule.h"
#include "shell/forms/ComboFillers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

using namespace codetable;

namespace {

ListFamily claimCodes()
{
    ListFamily f;
    f.name = QStringLiteral("frmClaimCode");
    f.caption = QStringLiteral("Claim Code");
    f.table = QStringLiteral("CLAIM");
    f.columns = {{QStringLiteral("Claim Code"), QStringLiteral("CL_CODE"), 1400},
                 {QStringLiteral("Claim"), QStringLiteral("CL_DESC"), 6000},
                 {QStringLiteral("Activated"), QStringLiteral("CL_ACTIVATE"), 1100}};
    f.options = {{QStringLiteral("optClaimCode"), QStringLiteral("Claim Code"), QStringLiteral("CL_CODE"),
                  QStringLiteral("Claim Code expected !")},
                 {QStringLiteral("optClaim"), QStringLiteral("Claim"), QStringLiteral("CL_DESC"),
                  QStringLiteral("Claim expected !")}};
    f.initialOption = QStringLiteral("optClaimCode");
    f.allOrder = {QStringLiteral("UPPER(CL_CODE)"), QStringLiteral("CL_CODE")};
    f.searchStyle = SearchStyle::ClearFirst;
    // The search shows the code and the description; the refresher fills the whole row.
    f.searchColumns = 2;
    f.emptyTableMessage = QStringLiteral("No record in the database  !");
    f.notFoundMessage = QStringLiteral("Record not found  !");
    f.key = {{QStringLiteral("CL_CODE"), 0}};
    f.refreshCaption = QStringLiteral("&Refresh Claim Code");
    return f;
}

QString yesNo(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
}

}  // namespace

frmClaimCode::frmClaimCode() : ListWindow(claimCodes()) {}

void frmClaimCode::openAdd()
{
    ShowEntry<frmClaimCodeAdd>(this);
}

void frmClaimCode::openEdit()
{
    ShowEntry<frmClaimCodeEdit>(this);
}

void frmClaimCode::reload()
{
    // After a failure the list shows the rows the table kept.
    reference::ReloadClaimCodes(gConnMain);
    RefreshList();
}

ClaimCodeEntry::ClaimCodeEntry(const QString& name, const QString& caption, Mode mode)
    : EntryWindow(name, caption, mode)
{
    txtClaimCode = addText(QStringLiteral("txtClaimCode"), QStringLiteral("Claim Code"), adding() ? 5 : 0);
    txtClaim = addText(QStringLiteral("txtClaim"), QStringLiteral("Claim"), 255);
    chkActivated = addCheck(QStringLiteral("chkActivated"), QStringLiteral("Activated ?"));
    if (adding()) {
        SelectAllOnFocus(txtClaimCode);
        SelectAllOnFocus(txtClaim);
    } else {
        lock(txtClaimCode, false);
        closeAfterSave = true;
    }
    finishLayout();
}

bool ClaimCodeEntry::load()
{
    if (adding())
        return true;
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    txtClaimCode->setText(rs.text(QStringLiteral("CL_CODE")));
    txtClaim->setText(rs.text(QStringLiteral("CL_DESC")));
    chkActivated->setChecked(rs.text(QStringLiteral("CL_ACTIVATE")) == QLatin1String("Yes"));
    return true;
}

bool ClaimCodeEntry::ValidateEntry()
{
    if (!adding()) {
        if (txtClaim->text().trimmed().isEmpty())
            return refuse(txtClaim, QStringLiteral("Claim expected !"), msgbox::vbInformation);
        return true;
    }
    if (txtClaimCode->text().trimmed().isEmpty())
        return refuse(txtClaimCode, QStringLiteral("Claim Code expected !"), msgbox::vbCritical);
    if (txtClaim->text().trimmed().isEmpty())
        return refuse(txtClaim, QStringLiteral("Claim expected !"), msgbox::vbCritical);
    if (reference::textRowExists(gConnMain, QStringLiteral("CLAIM"),
                                 {{QStringLiteral("CL_CODE"), txtClaimCode->text().trimmed()}}))
        return refuse(txtClaimCode, QStringLiteral("Claim Code already exists !"), msgbox::vbCritical);
    return true;
}

bool ClaimCodeEntry::storeEntry()
{
    // Codes are stored without surrounding blanks: the list, the edit window and the delete find
    // a code by its trimmed text.
    if (adding()) {
        gConnMain.insertRow(QStringLiteral("CLAIM"), {{QStringLiteral("CL_CODE"), txtClaimCode->text().trimmed()},
                                                      {QStringLiteral("CL_DESC"), txtClaim->text()},
                                                      {QStringLiteral("CL_ACTIVATE"), yesNo(chkActivated)}});
        return true;
    }
    return gConnMain.execute(QStringLiteral("UPDATE CLAIM SET CL_DESC = ?, CL_ACTIVATE = ? WHERE %1")
                                 .arg(reference::sameTrimmedText(QStringLiteral("CL_CODE"))),
                             {txtClaim->text(), yesNo(chkActivated), txtClaimCode->text().trimmed()}) > 0;
}

void ClaimCodeEntry::afterSave()
{
    if (!adding())
        return;
    txtClaimCode->clear();
    txtClaim->clear();
    chkActivated->setChecked(false);
    if (auto* list = forms::loaded<frmClaimCode>(); list && opener == list)
        list->RefreshList();
}

void ClaimCodeEntry::onClose()
{
    if (adding())
        return;
    if (auto* list = forms::loaded<frmClaimCode>())
        list->RefreshList();
}

frmClaimCodeAdd::frmClaimCodeAdd()
    : ClaimCodeEntry(QStringLiteral("frmClaimCodeAdd"), QStringLiteral("Claim Code - Add"), Mode::Add)
{
}

frmClaimCodeEdit::frmClaimCodeEdit()
    : ClaimCodeEntry(QStringLiteral("frmClaimCodeEdit"), QStringLiteral("Claim Code - Edit"), Mode::Edit)
{
}
