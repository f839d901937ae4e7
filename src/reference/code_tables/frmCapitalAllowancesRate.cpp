/*
 * Keeps the capital-allowance rates, a table in which the rate is both the value and the key.
 * ValidateEntry turns the text into rate_ and storeEntry writes that number without reading the
 * box again, so validation must come first. An edit also needs loaded_, the rate as load found it,
 * to find the row it changes. After an add, the list or the rate combo of the capital-allowance
 * window that opened the entry is refreshed.
 */
#include "reference/code_tables/frmCapitalAllowancesRate.h"

#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ComboFillers.h"
#include "shell/lookups/MduOmbri.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

using namespace codetable;

namespace {

ListFamily rates()
{
    ListFamily f;
    f.name = QStringLiteral("frmCapitalAllowancesRate");
    f.caption = QStringLiteral("Capital Allowances Rate");
    f.table = QStringLiteral("CA_RATE");
    f.columns = {{QStringLiteral("Rate"), QStringLiteral("CA_RATE"), 1500}};
    f.options = {{QStringLiteral("optRate"), QStringLiteral("Rate"), QStringLiteral("CA_RATE"),
                  QStringLiteral("Rate expected !")}};
    f.allOrder = {QStringLiteral("CA_RATE")};
    f.searchOrder = {QStringLiteral("CA_RATE")};
    f.numberSearch = true;
    f.searchStyle = SearchStyle::KeepUnlessFound;
    f.emptyTableMessage = QStringLiteral("No record in the database !");
    f.notFoundMessage = QStringLiteral("Record not found !");
    f.key = {{QStringLiteral("CA_RATE"), 0, true}};
    f.widthTwips = 6000;
    return f;
}

// The comparison in WHERE never matches a null rate, so a null result can only mean that no row
// holds this rate.
bool rateStored(double rate)
{
    return !gConnMain.scalar(QStringLiteral("SELECT CA_RATE FROM CA_RATE WHERE CA_RATE = ?"), {rate}).isNull();
}

// The rate a combo of the capital-allowance windows shows, as a whole number; nothing when it
// holds no number.
std::optional<long> shownRate(const QComboBox* combo)
{
    bool ok = false;
    const double v = combo->currentText().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Halves round away from zero: 12.4 gives 12 and 12.5 gives 13.
    return std::lround(v);
}

}  // namespace

frmCapitalAllowancesRate::frmCapitalAllowancesRate() : ListOf(rates()) {}

CapitalAllowancesRateEntry::CapitalAllowancesRateEntry(const QString& name, const QString& caption, Mode mode)
    : EntryWindow(name, caption, mode)
{
    txtRate = addNumber(QStringLiteral("txtRate"), QStringLiteral("Rate"), {}, 10, QStringLiteral("%"));
    closeAfterSave = !adding();
    finishLayout();
}

bool CapitalAllowancesRateEntry::load()
{
    if (adding())
        return true;
    db::Recordset rs = storedRow();
    // A null rate cannot be edited, because storeEntry finds the row by comparing the rate.
    if (!rs.next() || rs.isNull(QStringLiteral("CA_RATE")))
        return false;
    loaded_ = rs.number(QStringLiteral("CA_RATE"));
    // Fifteen significant digits give back the decimal as it was entered: 0.14 shows as 0.14,
    // where seventeen digits would show 0.14000000000000001.
    txtRate->setText(QString::number(loaded_, 'g', 15));
    return true;
}

bool CapitalAllowancesRateEntry::ValidateEntry()
{
    const QString text = txtRate->text().trimmed();
    if (adding() && text.isEmpty())
        return refuse(txtRate, QStringLiteral("Tax Rate expected !"), msgbox::vbCritical);
    // An empty edit box reads as 0; a lone point or two points is no number, and neither is
    // anything the amount module refuses (an exponent, "nan", "inf") or a rate below 0.
    bool ok = true;
    rate_ = text.isEmpty() ? 0.0 : amount::parse(text, &ok);
    if (!ok || rate_ < 0)
        return refuse(txtRate, QStringLiteral("Not a valid number !"), msgbox::vbCritical);
    // The rate's own row counts too. With 10 and 20 stored, changing 10 to 15 passes, while
    // changing it to 20 or leaving it at 10 is refused.
    if (rateStored(rate_))
        return refuse(txtRate, QStringLiteral("Rate already exists !"), msgbox::vbCritical);
    return true;
}

bool CapitalAllowancesRateEntry::storeEntry()
{
    // The rate keeps its fraction: the column holds one.
    if (adding()) {
        gConnMain.insertRow(QStringLiteral("CA_RATE"), {{QStringLiteral("CA_RATE"), rate_}});
        return true;
    }
    // The new rate is bound first and the loaded one second. No match, as when the rate was
    // changed or deleted meanwhile, returns false.
    return gConnMain.execute(QStringLiteral("UPDATE CA_RATE SET CA_RATE = ? WHERE CA_RATE = ?"), {rate_, loaded_}) > 0;
}

void CapitalAllowancesRateEntry::afterSave()
{
    if (!adding()) {
        refreshFamilyList(false);
        return;
    }
    if (refreshFamilyList(true))
        return;
    if (openedBy(opener, "frmCapitalAllowancesAdditionAdd") || openedBy(opener, "frmCapitalAllowancesOpeningAdd")) {
        if (QComboBox* combo = openerCombo(opener, QStringLiteral("cboRate"))) {
            // Read before the refill, which may replace the text. A combo that showed 14 shows 14
            // again, and one without a number ends up blank; the new rate is not chosen for the
            // user.
            const std::optional<long> kept = shownRate(combo);
            FillCARateCombo(combo);
            combo->setCurrentText(kept ? QString::number(*kept) : QString());
        }
    }
}

frmCapitalAllowancesRateAdd::frmCapitalAllowancesRateAdd()
    : CapitalAllowancesRateEntry(QStringLiteral("frmCapitalAllowancesRateAdd"),
                                 QStringLiteral("Capital Allowances Rate - Add"), Mode::Add)
{
}

frmCapitalAllowancesRateEdit::frmCapitalAllowancesRateEdit()
    : CapitalAllowancesRateEntry(QStringLiteral("frmCapitalAllowancesRateEdit"),
                                 QStringLiteral("Capital Allowances Rate - Edit"), Mode::Edit)
{
}
