#include "reference/code_tables/frmNonResidentTaxRate.h"

#include "platform/amount.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables.h"
#include "reference/reloads.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/lookups/MduOmbri.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>

using namespace codetable;

namespace {

ListFamily rates()
{
    ListFamily f;
    f.name = QStringLiteral("frmNonResidentTaxRate");
    f.caption = QStringLiteral("Non Residents Tax Rate");
    f.table = QStringLiteral("NON_RESIDENTS_TAX_RATE");
    f.columns = {{QStringLiteral("Country "), QStringLiteral("COUNTRY"), 3000},
                 {QStringLiteral("Country Code"), QStringLiteral("COUNTRY_CODE"), 1300},
                 {QStringLiteral("Interest(%)"), QStringLiteral("INTEREST_RATE"), 1200},
                 {QStringLiteral("Royalty(%)"), QStringLiteral("ROYALTY_RATE"), 1200},
                 {QStringLiteral("Technical Service(%)"), QStringLiteral("TECHNICAL_SERVICE_RATE"), 1800},
                 {QStringLiteral("Sec 4A Income"), QStringLiteral("SEC_4A_INCOME"), 1300}};
    f.options = {{QStringLiteral("OptCountry"), QStringLiteral("Country "), QStringLiteral("COUNTRY"),
                  QStringLiteral("Country expected !")},
                 {QStringLiteral("optCountryCode"), QStringLiteral("Country Code"), QStringLiteral("COUNTRY_CODE"),
                  QStringLiteral("Country Code expected !")}};
    f.allOrder = {QStringLiteral("UPPER(COUNTRY)"), QStringLiteral("COUNTRY")};
    f.searchOrder = f.allOrder;
    f.searchStyle = SearchStyle::KeepUnlessFound;
    f.emptyTableMessage = QStringLiteral("No record in the database !");
    f.notFoundMessage = QStringLiteral("Record not found !");
    f.key = {{QStringLiteral("COUNTRY"), 0}};
    f.refreshCaption = QStringLiteral("&Refresh");
    f.refreshQuestion = QStringLiteral("Do you really want to refresh Non Resident Tax Rate records ?");
    f.refreshQuestionStyle = msgbox::vbYesNo;
    f.refreshQuestionTitle = QString();
    f.widthTwips = 10500;
    return f;
}

}  // namespace

frmNonResidentTaxRate::frmNonResidentTaxRate() : ListOf(rates()) {}

void frmNonResidentTaxRate::afterLoad()
{
    // With the country option and no search text the list stays empty.
    RefreshList();
}

void frmNonResidentTaxRate::reload()
{
    // The list keeps what it shows until the next search.
    forms::Reported([&] { reference::ResetNonResidentTaxRates(gConnMain); });
}

// ---------------------------------------------------------------------------------------------

NonResidentTaxRateEntry::NonResidentTaxRateEntry(const QString& name, const QString& caption, Mode mode)
    : EntryWindow(name, caption, mode)
{
}

void NonResidentTaxRateEntry::addRateBoxes()
{
    const QString percent = QStringLiteral("%");
    txtInterestRate = addNumber(QStringLiteral("txtInterestRate"), QStringLiteral("Interest"), {}, 10, percent);
    txtRoyaltyRate = addNumber(QStringLiteral("txtRoyaltyRate"), QStringLiteral("Royalty"), {}, 10, percent);
    txtTServiceRate =
        addNumber(QStringLiteral("txtTServiceRate"), QStringLiteral("  Techinal Service"), {}, 10, percent);
    txtSec4A = addNumber(QStringLiteral("txtSec4A"), QStringLiteral("Section 4A Income"), {}, 10, percent);
    for (QLineEdit* box : rateBoxes()) {
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        OnLostFocus(box, [this, box] { rate_LostFocus(box); });
    }
}

void NonResidentTaxRateEntry::rate_LostFocus(QLineEdit* box)
{
    bool ok = false;
    const double v = amount::parse(box->text(), &ok);
    if (ok && !box->text().trimmed().isEmpty() && v > 100)
        refuse(box, QStringLiteral("the rate cannot more than 100 !"), msgbox::vbCritical);
}

bool NonResidentTaxRateEntry::ratesValid()
{
    // The computation reads these texts as percentages: each must be a number no greater than
    // 100 (an empty box is allowed).
    for (QLineEdit* box : rateBoxes()) {
        if (box->text().trimmed().isEmpty())
            continue;
        bool ok = false;
        const double v = amount::parse(box->text(), &ok);
        if (!ok)
            return refuse(box, QStringLiteral("Not a valid number !"), msgbox::vbCritical);
        if (v > 100)
            return refuse(box, QStringLiteral("the rate cannot more than 100 !"), msgbox::vbCritical);
    }
    return true;
}

std::vector<std::pair<QString, QLineEdit*>> NonResidentTaxRateEntry::columnBoxes() const
{
    return {{QStringLiteral("COUNTRY_CODE"), txtCountryCode},
            {QStringLiteral("INTEREST_RATE"), txtInterestRate},
            {QStringLiteral("ROYALTY_RATE"), txtRoyaltyRate},
            {QStringLiteral("TECHNICAL_SERVICE_RATE"), txtTServiceRate},
            {QStringLiteral("SEC_4A_INCOME"), txtSec4A}};
}

db::Row NonResidentTaxRateEntry::rowOf(const QString& country) const
{
    db::Row row{{QStringLiteral("COUNTRY"), country.trimmed()}};
    for (const auto& [column, box] : columnBoxes())
        row.push_back({column, box->text().trimmed()});
    return row;
}

// ---------------------------------------------------------------------------------------------

frmNonResidentTaxRateAdd::frmNonResidentTaxRateAdd()
    : NonResidentTaxRateEntry(QStringLiteral("frmNonResidentTaxRateAdd"), QStringLiteral("Non Residents Tax Rate Add"),
                              Mode::Add)
{
    txtCountryCode = addCountryBoxes(*this, 50);
    addRateBoxes();
    finishLayout();
}

bool frmNonResidentTaxRateAdd::load()
{
    country->offerAll();
    for (QLineEdit* box : rateBoxes())
        box->setText(QStringLiteral("0"));
    return true;
}

bool frmNonResidentTaxRateAdd::ValidateEntry()
{
    if (cboCountry->currentText().trimmed().isEmpty())
        return refuse(cboCountry, QStringLiteral("Country expected !"), msgbox::vbCritical);
    if (reference::textRowExists(gConnMain, QStringLiteral("NON_RESIDENTS_TAX_RATE"),
                                 {{QStringLiteral("COUNTRY_CODE"), txtCountryCode->text().trimmed()},
                                  {QStringLiteral("COUNTRY"), cboCountry->currentText().trimmed()}}))
        return refuse(cboCountry, QStringLiteral("Country already exists !"), msgbox::vbCritical);
    return ratesValid();
}

bool frmNonResidentTaxRateAdd::storeEntry()
{
    gConnMain.insertRow(QStringLiteral("NON_RESIDENTS_TAX_RATE"), rowOf(cboCountry->currentText()));
    return true;
}

void frmNonResidentTaxRateAdd::afterSave()
{
    country->clear();
    for (QLineEdit* box : rateBoxes())
        box->clear();
    refreshFamilyList(false);
}

// ---------------------------------------------------------------------------------------------

frmNonResidentTaxRateEdit::frmNonResidentTaxRateEdit()
    : NonResidentTaxRateEntry(QStringLiteral("frmNonResidentTaxRateEdit"),
                              QStringLiteral("Non Residents Tax Rate Edit"), Mode::Edit)
{
    txtCountry = addLockedText(QStringLiteral("txtCountry"), QStringLiteral("Country"));
    txtCountryCode = addLockedText(QStringLiteral("txtCountryCode"), QStringLiteral("Country Code"));
    addRateBoxes();
    closeAfterSave = true;
    finishLayout();
}

bool frmNonResidentTaxRateEdit::load()
{
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    txtCountry->setText(rs.text(QStringLiteral("COUNTRY")));
    for (const auto& [column, box] : columnBoxes())
        box->setText(rs.text(column));
    return true;
}

bool frmNonResidentTaxRateEdit::ValidateEntry()
{
    if (txtInterestRate->text().trimmed().isEmpty())
        return refuse(txtInterestRate, QStringLiteral("interest Rate expected !"), msgbox::vbCritical);
    if (txtTServiceRate->text().trimmed().isEmpty())
        return refuse(txtTServiceRate, QStringLiteral("Techinal Service Rate expected !"), msgbox::vbCritical);
    if (txtRoyaltyRate->text().trimmed().isEmpty())
        return refuse(txtRoyaltyRate, QStringLiteral("Royalty Rate expected !"), msgbox::vbCritical);
    return ratesValid();
}

bool frmNonResidentTaxRateEdit::storeEntry()
{
    // Every row of the country: the list edits and deletes rows by the country's name.
    const db::Row values = rowOf(txtCountry->text());
    QStringList sets;
    db::Params params;
    for (const auto& [column, value] : values) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    params << txtCountry->text().trimmed();
    return gConnMain.execute(
               QStringLiteral("UPDATE NON_RESIDENTS_TAX_RATE SET %1 WHERE %2")
                   .arg(sets.join(QStringLiteral(", ")), reference::sameTrimmedText(QStringLiteral("COUNTRY"))),
               params) > 0;
}

void frmNonResidentTaxRateEdit::afterSave()
{
    refreshFamilyList(false);
}

void frmNonResidentTaxRateEdit::onClose()
{
    refreshFamilyList(false);
}
