#include "reference/code_tables/frmPropertyCode.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/code_tables.h"
#include "shell/MainModule.h"

#include <QLineEdit>

using namespace codetable;

namespace {

ListFamily propertyTypes()
{
    ListFamily f;
    f.name = QStringLiteral("frmPropertyCode");
    f.caption = QStringLiteral("Property Code");
    f.table = QStringLiteral("PROPERTY");
    f.columns = {{QStringLiteral("Property Code"), QStringLiteral("PY_ID"), 1440},
                 {QStringLiteral("Property Type"), QStringLiteral("PY_TYPE"), 5000}};
    f.options = {{QStringLiteral("optPropertyCode"), QStringLiteral("Property Code"), QStringLiteral("PY_ID"),
                  QStringLiteral("Property Code expected !")},
                 {QStringLiteral("optPropertyDesc"), QStringLiteral("Property Type"), QStringLiteral("PY_TYPE"),
                  QStringLiteral("Property Description expected !")}};
    f.initialOption = QStringLiteral("optPropertyCode");
    f.allOrder = {QStringLiteral("UPPER(PY_ID)"), QStringLiteral("PY_ID")};
    f.searchStyle = SearchStyle::ThroughRefresher;
    f.emptyTableMessage = QStringLiteral("No record in the database  !");
    f.refresherNotFoundMessage = QStringLiteral("Record not found!");
    f.key = {{QStringLiteral("PY_ID"), 0}};
    f.widthTwips = 7200;
    return f;
}

}  // namespace

frmPropertyCode::frmPropertyCode() : ListWindow(propertyTypes()) {}

void frmPropertyCode::openAdd()
{
    ShowEntry<frmPropertyCodeAdd>(this);
}

void frmPropertyCode::openEdit()
{
    ShowEntry<frmPropertyCodeEdit>(this);
}

PropertyCodeEntry::PropertyCodeEntry(const QString& name, const QString& caption, Mode mode)
    : EntryWindow(name, caption, mode)
{
    txtPropertyCode = addText(QStringLiteral("txtPropertyCode"), QStringLiteral("Property Code"), adding() ? 2 : 0);
    txtPropertyDesc = addText(QStringLiteral("txtPropertyDesc"),
                              adding() ? QStringLiteral("Property Type") : QStringLiteral("Property"), 100);
    if (!adding())
        lock(txtPropertyCode, true);
    finishLayout();
}

bool PropertyCodeEntry::load()
{
    if (adding())
        return true;
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    txtPropertyCode->setText(rs.text(QStringLiteral("PY_ID")));
    txtPropertyDesc->setText(rs.text(QStringLiteral("PY_TYPE")));
    return true;
}

bool PropertyCodeEntry::ValidateEntry()
{
    if (!adding()) {
        if (txtPropertyDesc->text().trimmed().isEmpty())
            return refuse(txtPropertyDesc, QStringLiteral("Property expected !"), msgbox::vbInformation);
        return true;
    }
    if (txtPropertyCode->text().trimmed().isEmpty())
        return refuse(txtPropertyCode, QStringLiteral("Property Code expected !"), msgbox::vbCritical);
    if (txtPropertyDesc->text().trimmed().isEmpty())
        return refuse(txtPropertyDesc, QStringLiteral("Type expected !"), msgbox::vbCritical);
    if (reference::textRowExists(gConnMain, QStringLiteral("PROPERTY"),
                                 {{QStringLiteral("PY_ID"), txtPropertyCode->text().trimmed()}}))
        return refuse(txtPropertyCode, QStringLiteral("Property Code already exists !"), msgbox::vbCritical);
    return true;
}

bool PropertyCodeEntry::storeEntry()
{
    if (adding()) {
        gConnMain.insertRow(QStringLiteral("PROPERTY"), {{QStringLiteral("PY_ID"), txtPropertyCode->text().trimmed()},
                                                         {QStringLiteral("PY_TYPE"), txtPropertyDesc->text()}});
        return true;
    }
    return gConnMain.execute(QStringLiteral("UPDATE PROPERTY SET PY_TYPE = ? WHERE %1")
                                 .arg(reference::sameTrimmedText(QStringLiteral("PY_ID"))),
                             {txtPropertyDesc->text(), txtPropertyCode->text().trimmed()}) > 0;
}

void PropertyCodeEntry::afterSave()
{
    if (!adding())
        return;
    txtPropertyCode->clear();
    txtPropertyDesc->clear();
    if (auto* list = forms::loaded<frmPropertyCode>(); list && opener == list)
        list->RefreshList();
}

void PropertyCodeEntry::onClose()
{
    if (adding())
        return;
    if (auto* list = forms::loaded<frmPropertyCode>())
        list->RefreshList();
}

frmPropertyCodeAdd::frmPropertyCodeAdd()
    : PropertyCodeEntry(QStringLiteral("frmPropertyCodeAdd"), QStringLiteral("Property Code - Add"), Mode::Add)
{
}

frmPropertyCodeEdit::frmPropertyCodeEdit()
    : PropertyCodeEntry(QStringLiteral("frmPropertyCodeEdit"), QStringLiteral("Property Code - Edit"), Mode::Edit)
{
}
