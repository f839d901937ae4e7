#include "reference/code_tables/frmCountryCode.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables.h"
#include "reference/reloads.h"
#include "shell/MainModule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

using namespace codetable;

namespace {

ListFamily countries()
{
    ListFamily f;
    f.name = QStringLiteral("frmCountryCode");
    f.caption = QStringLiteral("Country Code");
    f.table = QStringLiteral("COUNTRY");
    f.columns = {{QStringLiteral("Country Code"), QStringLiteral("CT_CODE"), 1500},
                 {QStringLiteral("Country Description"), QStringLiteral("CT_DESC"), 6000}};
    f.options = {{QStringLiteral("optCountryCode"), QStringLiteral("Country Code"), QStringLiteral("CT_CODE"),
                  QStringLiteral("Country Code expected !")},
                 {QStringLiteral("optCountryDesc"), QStringLiteral("Country Description"), QStringLiteral("CT_DESC"),
                  QStringLiteral("Country Description expected !")}};
    f.initialOption = QStringLiteral("optCountryCode");
    f.allOrder = {QStringLiteral("UPPER(CT_DESC)"), QStringLiteral("CT_DESC")};
    f.searchStyle = SearchStyle::KeepUnlessFound;
    f.emptyTableMessage = QStringLiteral("No record in the database  !");
    f.notFoundMessage = QStringLiteral("Record not found  !");
    f.key = {{QStringLiteral("CT_CODE"), 0}};
    f.refreshCaption = QStringLiteral("&Refresh Country Codes");
    return f;
}

}  // namespace

frmCountryCode::frmCountryCode() : ListWindow(countries()) {}

void frmCountryCode::openAdd()
{
    ShowEntry<frmCountryCodeAdd>(this);
}

void frmCountryCode::openEdit()
{
    ShowEntry<frmCountryCodeEdit>(this);
}

void frmCountryCode::reload()
{
    // After a failure the list shows the rows the table kept.
    reference::ReloadCountries(gConnMain);
    RefreshList();
}

CountryCodeEntry::CountryCodeEntry(const QString& name, const QString& caption, Mode mode)
    : EntryWindow(name, caption, mode)
{
    txtCountryCode = addText(QStringLiteral("txtCountryCode"), QStringLiteral("Country Code"), adding() ? 2 : 0);
    txtCountryDesc = addText(QStringLiteral("txtCountryDesc"), QStringLiteral("Country"), 100);
    if (!adding()) {
        lock(txtCountryCode, true);
        setTabOrder(txtCountryDesc, txtCountryCode);
    }
    finishLayout();
}

bool CountryCodeEntry::load()
{
    if (adding())
        return true;
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    txtCountryCode->setText(rs.text(QStringLiteral("CT_CODE")));
    txtCountryDesc->setText(rs.text(QStringLiteral("CT_DESC")));
    txtCountryDesc->setFocus();
    return true;
}

bool CountryCodeEntry::ValidateEntry()
{
    if (!adding()) {
        if (txtCountryDesc->text().trimmed().isEmpty())
            return refuse(txtCountryDesc, QStringLiteral("Country expected !"), msgbox::vbInformation);
        return true;
    }
    if (txtCountryCode->text().trimmed().isEmpty())
        return refuse(txtCountryCode, QStringLiteral("Country Code expected !"), msgbox::vbCritical);
    if (txtCountryDesc->text().trimmed().isEmpty())
        return refuse(txtCountryDesc, QStringLiteral("Country expected !"), msgbox::vbCritical);
    if (reference::textRowExists(gConnMain, QStringLiteral("COUNTRY"),
                                 {{QStringLiteral("CT_CODE"), txtCountryCode->text().trimmed()}}))
        return refuse(txtCountryCode, QStringLiteral("Country Code already exists !"), msgbox::vbInformation);
    return true;
}

bool CountryCodeEntry::storeEntry()
{
    if (adding()) {
        gConnMain.insertRow(QStringLiteral("COUNTRY"), {{QStringLiteral("CT_CODE"), txtCountryCode->text().trimmed()},
                                                        {QStringLiteral("CT_DESC"), txtCountryDesc->text()}});
        return true;
    }
    return gConnMain.execute(QStringLiteral("UPDATE COUNTRY SET CT_DESC = ? WHERE %1")
                                 .arg(reference::sameTrimmedText(QStringLiteral("CT_CODE"))),
                             {txtCountryDesc->text(), txtCountryCode->text().trimmed()}) > 0;
}

void CountryCodeEntry::afterSave()
{
    if (!adding())
        return;
    txtCountryCode->clear();
    txtCountryDesc->clear();
    if (auto* list = forms::loaded<frmCountryCode>(); list && opener == list)
        list->RefreshList();
    else if (openedBy(opener, "frmClientFileDetailsAdd") || openedBy(opener, "frmClientFileDetailsEdit"))
        RefillKeepingText(openerCombo(opener, QStringLiteral("cboCountryRes")), FillCountryCombo);
    else if (openedBy(opener, "frmStateAdd"))
        RefillKeepingText(openerCombo(opener, QStringLiteral("cboCountry")), FillCountryCombo);
}

void CountryCodeEntry::onClose()
{
    if (adding())
        return;
    if (auto* list = forms::loaded<frmCountryCode>())
        list->RefreshList();
}

frmCountryCodeAdd::frmCountryCodeAdd()
    : CountryCodeEntry(QStringLiteral("frmCountryCodeAdd"), QStringLiteral("Country Code - Add"), Mode::Add)
{
}

frmCountryCodeEdit::frmCountryCodeEdit()
    : CountryCodeEntry(QStringLiteral("frmCountryCodeEdit"), QStringLiteral("Country Code - Edit"), Mode::Edit)
{
}
