#include "reference/code_tables/frmState.h"

#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/RefreshModule.h"
#include "reference/code_tables.h"
#include "reference/reloads.h"
#include "session/MainModule.h"
#include "shell/forms/Failures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>

using namespace codetable;

namespace {

ListFamily states()
{
    ListFamily f;
    f.name = QStringLiteral("frmState");
    f.caption = QStringLiteral("State");
    f.table = QStringLiteral("STATES");
    f.columns = {{QStringLiteral("Country Code"), QStringLiteral("CT_CODE"), 1500},
                 {QStringLiteral("State"), QStringLiteral("ST_DESC"), 5000}};
    const QString code = QStringLiteral("UPPER(CT_CODE)");
    const QString name = QStringLiteral("UPPER(ST_DESC)");
    f.options = {{QStringLiteral("optCountryCode"),
                  QStringLiteral("Country Code"),
                  QStringLiteral("CT_CODE"),
                  QStringLiteral("Country Code expected !"),
                  {code, name}},
                 {QStringLiteral("optState"),
                  QStringLiteral("State"),
                  QStringLiteral("ST_DESC"),
                  QStringLiteral("State expected !"),
                  {name, code}}};
    f.allOrder = {code, name};
    f.searchStyle = SearchStyle::KeepUnlessFound;
    f.emptyTableMessage = QStringLiteral("No record in the database !");
    f.notFoundMessage = QStringLiteral("Record not found !");
    f.key = {{QStringLiteral("CT_CODE"), 0}, {QStringLiteral("ST_DESC"), 1}};
    f.refreshCaption = QStringLiteral("&Refresh State");
    f.widthTwips = 7500;
    return f;
}

}  // namespace

frmState::frmState() : ListOf(states()) {}

void frmState::reload()
{
    lstView->clear();
    forms::Reported([&] { reference::ReloadMalaysianStates(gConnMain); });
    RefreshList();
}

// ---------------------------------------------------------------------------------------------

frmStateAdd::frmStateAdd() : EntryWindow(QStringLiteral("frmStateAdd"), QStringLiteral("State - Add"), Mode::Add)
{
    txtCountryCode = addCountryBoxes(*this);
    txtState = addText(QStringLiteral("txtState"), QStringLiteral("State"), 50);
    finishLayout();
}

bool frmStateAdd::load()
{
    country->offerAll();
    return true;
}

bool frmStateAdd::ValidateEntry()
{
    if (cboCountry->currentText().trimmed().isEmpty())
        return refuse(cboCountry, QStringLiteral("Country expected !"), msgbox::vbCritical);
    if (txtState->text().trimmed().isEmpty())
        return refuse(txtState, QStringLiteral("State expected !"), msgbox::vbCritical);
    if (reference::textRowExists(gConnMain, QStringLiteral("STATES"),
                                 {{QStringLiteral("CT_CODE"), txtCountryCode->text().trimmed()},
                                  {QStringLiteral("ST_DESC"), txtState->text().trimmed()}}))
        return refuse(txtState, QStringLiteral("State already exists !"), msgbox::vbCritical);
    return true;
}

bool frmStateAdd::storeEntry()
{
    gConnMain.insertRow(QStringLiteral("STATES"), {{QStringLiteral("CT_CODE"), txtCountryCode->text().trimmed()},
                                                   {QStringLiteral("ST_DESC"), txtState->text().trimmed()}});
    return true;
}

void frmStateAdd::afterSave()
{
    country->clear();
    txtState->clear();
    if (refreshFamilyList(true))
        return;
    if (openedBy(opener, "frmTaxAgentDetails"))
        RefillKeepingText(openerCombo(opener, QStringLiteral("cboState")), FillStateCombo);
}

// ---------------------------------------------------------------------------------------------

frmStateEdit::frmStateEdit() : EntryWindow(QStringLiteral("frmStateEdit"), QStringLiteral("State - Edit"), Mode::Edit)
{
    txtCountry = addLockedText(QStringLiteral("txtCountry"), QStringLiteral("Country"));
    txtCountryCode = addLockedText(QStringLiteral("txtCountryCode"), QStringLiteral("Country Code"));
    txtState = addText(QStringLiteral("txtState"), QStringLiteral("State"), 50);
    finishLayout();
}

bool frmStateEdit::load()
{
    // After a save that renamed it, the row is read under its new name.
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    storedCode_ = rs.text(QStringLiteral("CT_CODE"));
    storedName_ = rs.text(QStringLiteral("ST_DESC"));
    txtCountryCode->setText(storedCode_);
    txtState->setText(storedName_);
    txtCountry->setText(CountryNameOfCode(storedCode_));
    return true;
}

bool frmStateEdit::ValidateEntry()
{
    const QString name = txtState->text().trimmed();
    if (name.isEmpty())
        return refuse(txtState, QStringLiteral("State expected !"), msgbox::vbInformation);
    // A change of letter case or of blanks alone is no new state.
    if (name.toUpper() == storedName_.trimmed().toUpper())
        return true;
    if (reference::textRowExists(
            gConnMain, QStringLiteral("STATES"),
            {{QStringLiteral("CT_CODE"), txtCountryCode->text().trimmed()}, {QStringLiteral("ST_DESC"), name}}))
        return refuse(txtState, QStringLiteral("State already exists !"), msgbox::vbInformation);
    return true;
}

std::vector<db::RecordRows> frmStateEdit::storedRecord() const
{
    // Once loaded, the row goes by the name it is stored under: the window stays open after a
    // save that renamed it.
    if (storedName_.isEmpty())
        return EntryWindow::storedRecord();
    return {{QStringLiteral("STATES"),
             {{QStringLiteral("CT_CODE"), storedCode_}, {QStringLiteral("ST_DESC"), storedName_}}}};
}

bool frmStateEdit::storeEntry()
{
    const QString name = txtState->text().trimmed();
    const int n = gConnMain.execute(QStringLiteral("UPDATE STATES SET ST_DESC = ? WHERE CT_CODE = ? AND ST_DESC = ?"),
                                    {name, storedCode_, storedName_});
    if (n == 0)
        return false;
    storedName_ = name;
    return true;
}

void frmStateEdit::onClose()
{
    refreshFamilyList(false);
}
