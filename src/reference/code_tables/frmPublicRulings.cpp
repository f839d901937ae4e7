#include "reference/code_tables/frmPublicRulings.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/code_tables.h"
#include "shell/MainModule.h"
#include "shell/forms/ComboFillers.h"

#include <QLineEdit>

using namespace codetable;

namespace {

// Ruling keys are 16-bit whole numbers wherever they are kept.
constexpr qint64 kHighestKey = 32767;

ListFamily rulings()
{
    ListFamily f;
    f.name = QStringLiteral("frmPublicRulings");
    f.caption = QStringLiteral("Public Rulings");
    f.table = QStringLiteral("PUBLIC_RULINGS");
    f.columns = {{QStringLiteral("Key"), QStringLiteral("PR_KEY"), 0},
                 {QStringLiteral("No"), QStringLiteral("PR_NO"), 1300},
                 {QStringLiteral("Nama Ketetapan Umum"), QStringLiteral("PR_DESC"), 6300},
                 {QStringLiteral("Dikeluarkan / Dikemaskinikan"), QStringLiteral("PR_RELEASE_DATE"), 2000}};
    f.options = {{QStringLiteral("optNo"), QStringLiteral("No."), QStringLiteral("PR_NO"),
                  QStringLiteral("Public Rulings No. expected !")},
                 {QStringLiteral("optName"), QStringLiteral("Public Rulings"), QStringLiteral("PR_DESC"),
                  QStringLiteral("Public Rulings Name expected !")}};
    f.initialOption = QStringLiteral("optNo");
    f.allOrder = {QStringLiteral("PR_NO")};
    f.searchStyle = SearchStyle::ThroughRefresher;
    f.emptyTableMessage = QStringLiteral("No record in the database  !");
    f.refresherNotFoundMessage = QStringLiteral("Record not found!");
    f.key = {{QStringLiteral("PR_KEY"), 0, true}};
    f.deleteKey = false;
    f.widthTwips = 10500;
    return f;
}

}  // namespace

frmPublicRulings::frmPublicRulings() : ListWindow(rulings()) {}

void frmPublicRulings::openAdd()
{
    ShowEntry<frmPublicRulingsAdd>(this);
}

void frmPublicRulings::openEdit()
{
    ShowEntry<frmPublicRulingsEdit>(this);
}

void frmPublicRulings::deleteSelected()
{
    // The taxpayers' answers to a deleted ruling go with it: a ruling added later may receive
    // the same key and must not inherit them.
    const qint64 key = qint64(reference::leadingNumber(selectedCell(0)));
    db::Transaction tx(gConnMain);
    gConnMain.execute(QStringLiteral("DELETE FROM TAXP_PUBLIC_RULINGS WHERE PR_KEY = ?"), {key});
    gConnMain.execute(QStringLiteral("DELETE FROM PUBLIC_RULINGS WHERE PR_KEY = ?"), {key});
    tx.commit();
}

PublicRulingsEntry::PublicRulingsEntry(const QString& name, const QString& caption, Mode mode)
    : EntryWindow(name, caption, mode)
{
    txtNo = addText(QStringLiteral("txtNo"), QStringLiteral("Public Rulings No."), 100);
    txtPR = addText(QStringLiteral("txtPR"), QStringLiteral("Public Rulings"), 255);
    txtRelease = addText(QStringLiteral("txtRelease"), QStringLiteral("Release"), 100);
    for (QLineEdit* box : {txtNo, txtPR, txtRelease})
        SelectAllOnFocus(box);
    if (!adding()) {
        txtNo->setEnabled(false);
        closeAfterSave = true;
    }
    finishLayout();
}

bool PublicRulingsEntry::load()
{
    if (adding())
        return true;
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    key_ = rs.integer(QStringLiteral("PR_KEY"));
    txtNo->setText(rs.text(QStringLiteral("PR_NO")));
    txtPR->setText(rs.text(QStringLiteral("PR_DESC")));
    txtRelease->setText(rs.text(QStringLiteral("PR_RELEASE_DATE")));
    return true;
}

bool PublicRulingsEntry::ValidateEntry()
{
    if (txtNo->text().trimmed().isEmpty())
        return refuse(txtNo, QStringLiteral("Public Rulings No. expected !"), msgbox::vbCritical);
    if (txtPR->text().trimmed().isEmpty())
        return refuse(txtPR, QStringLiteral("Public Rulings expected !"), msgbox::vbCritical);
    if (txtRelease->text().trimmed().isEmpty())
        return refuse(txtRelease, QStringLiteral("Release expected !"), msgbox::vbCritical);
    if (!adding())
        return true;
    if (reference::textRowExists(gConnMain, QStringLiteral("PUBLIC_RULINGS"),
                                 {{QStringLiteral("PR_NO"), txtNo->text().trimmed()}}))
        return refuse(txtNo, QStringLiteral("Public Rulings No. already exists !"), msgbox::vbCritical);
    if (gConnMain.nextKey(QStringLiteral("PUBLIC_RULINGS"), QStringLiteral("PR_KEY")) > kHighestKey)
        return refuse(txtNo, QStringLiteral("No key is left for a new public ruling: keys end at 32767 !"),
                      msgbox::vbCritical);
    return true;
}

bool PublicRulingsEntry::storeEntry()
{
    const db::Row values{{QStringLiteral("PR_NO"), txtNo->text().trimmed()},
                         {QStringLiteral("PR_DESC"), txtPR->text().trimmed()},
                         {QStringLiteral("PR_RELEASE_DATE"), txtRelease->text().trimmed()}};
    if (adding()) {
        gConnMain.insertWithNewKey(QStringLiteral("PUBLIC_RULINGS"), QStringLiteral("PR_KEY"), values);
        return true;
    }
    return gConnMain.updateRow(QStringLiteral("PUBLIC_RULINGS"), values, {{QStringLiteral("PR_KEY"), key_}}) > 0;
}

void PublicRulingsEntry::afterSave()
{
    if (!adding())
        return;
    txtNo->clear();
    txtPR->clear();
    txtRelease->clear();
    if (auto* list = forms::loaded<frmPublicRulings>(); list && opener == list)
        list->RefreshList();
}

void PublicRulingsEntry::onClose()
{
    if (adding())
        return;
    if (auto* list = forms::loaded<frmPublicRulings>())
        list->RefreshList();
}

frmPublicRulingsAdd::frmPublicRulingsAdd()
    : PublicRulingsEntry(QStringLiteral("frmPublicRulingsAdd"), QStringLiteral("Public Rulings - Add"), Mode::Add)
{
}

frmPublicRulingsEdit::frmPublicRulingsEdit()
    : PublicRulingsEntry(QStringLiteral("frmPublicRulingsEdit"), QStringLiteral("Public Rulings - Edit"), Mode::Edit)
{
}
