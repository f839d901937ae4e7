#include "computation/dialog_models/allowance_dialogs.h"

#include "computation/engine/statutory_state.h"
#include "computation/engine/statutory_steps.h"
#include "platform/amount.h"
#include "platform/msgbox.h"

#include <stdexcept>

namespace computation {

namespace {

using amount::parseOrZero;

// Boxes that the application titles.
const QString kMovrel = msgbox::appTitle();

// A box of an allowance dialog and the cell of the list row it shows, in the order the dialog
// fills them; a box `edited` is written back into the row by the save.
struct RowBox {
    const char* box;
    int column;
    bool edited;
};

const RowBox kRABoxes[] = {
    {"txtRABalbf", RARow::BalanceBF, true},         {"txtRAReinvest", RARow::ForTheYear, true},
    {"txtRABalReIn", RARow::Total, true},           {"txtRAUtilised", RARow::Utilised, true},
    {"txtRABalcf", RARow::BalanceCF, true},         {"txtSourceNo", RARow::No, false},
    {"txtSource", RARow::SourceDescription, false}, {"txtRAWithdraw", RARow::Withdrawal, true},
    {"txtRAAdjustment", RARow::Adjustment, true},
};

const RowBox kEABoxes[] = {
    {"txtSourceNo", EARow::SourceNo, false}, {"txtSource", EARow::SourceDescription, false},
    {"txtEABalbf", EARow::BalanceBF, true},  {"txtEAReinvest", EARow::ForTheYear, true},
    {"txtEABalReIn", EARow::Total, true},    {"txtEAUtilised", EARow::Utilised, true},
    {"txtEABalcf", EARow::BalanceCF, true},
};

template <class Row, size_t N>
void showRow(DialogBoxes& boxes, const Row& r, const RowBox (&table)[N])
{
    for (const RowBox& b : table)
        boxes.set(b.box, r[b.column]);
}

template <class Row, size_t N>
void storeRow(const DialogBoxes& boxes, Row& r, const RowBox (&table)[N])
{
    for (const RowBox& b : table)
        if (b.edited)
            r[b.column] = boxes.text(b.box);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void DialogBoxes::declare(const char* name, const char* initial, Handler onChange)
{
    boxes_[name] = Box{QString::fromLatin1(initial), std::move(onChange)};
}

void DialogBoxes::declareNamed(const std::string& name, const char* initial,
                               std::function<void(const std::string&)> onChange)
{
    Handler h;
    if (onChange)
        h = [onChange, name] { onChange(name); };
    boxes_[name] = Box{QString::fromLatin1(initial), std::move(h)};
}

bool DialogBoxes::has(std::string_view name) const
{
    return boxes_.find(name) != boxes_.end();
}

std::vector<std::string> DialogBoxes::names() const
{
    std::vector<std::string> n;
    for (const auto& b : boxes_)
        n.push_back(b.first);
    return n;
}

const QString& DialogBoxes::text(std::string_view name) const
{
    const auto it = boxes_.find(name);
    if (it == boxes_.end())
        throw std::logic_error("no box named " + std::string(name));
    return it->second.text;
}

void DialogBoxes::set(std::string_view name, const QString& text)
{
    const auto it = boxes_.find(name);
    if (it == boxes_.end())
        throw std::logic_error("no box named " + std::string(name));
    if (it->second.text == text)
        return;
    it->second.text = text;
    if (observer)
        observer(it->first, text);
    // The handler may write further boxes (never declare one), so it is copied first.
    const Handler h = it->second.onChange;
    if (h)
        h();
}

double DialogBoxes::value(std::string_view name) const
{
    return parseOrZero(text(name));
}

// --- frmRA ------------------------------------------------------------------------------------

namespace {

bool isRAItem(const QString& mode)
{
    const QString m = mode.trimmed();
    return m == QLatin1String("RAW") || m == QLatin1String("RAA");
}

}  // namespace

RADialog::RADialog(Worksheet& ws, const QString& fRAMode, const QString& fCaptionName, size_t row)
    : SourceRowDialog(ws, fRAMode == QLatin1String("Partnership"), row, fCaptionName)
{
    auto recalc = [this] { recalculate(); };
    // A subtotal or balance that turns negative shows "0" at once.
    auto floorAtZero = [this](const char* box) {
        return [this, box] {
            if (boxes_.value(box) < 0)
                boxes_.set(box, QStringLiteral("0"));
        };
    };
    boxes_.declare("txtSourceNo", "");
    boxes_.declare("txtSource", "");
    boxes_.declare("txtRABalbf", "0", recalc);
    boxes_.declare("txtRAWithdraw", "0", recalc);
    boxes_.declare("txtRATotalWith", "0", floorAtZero("txtRATotalWith"));
    boxes_.declare("txtRAReinvest", "0", recalc);
    boxes_.declare("txtRABalReIn", "0", recalc);
    boxes_.declare("txtRAUtilised", "0", recalc);
    boxes_.declare("txtRAAdjustment", "0", recalc);
    boxes_.declare("txtRATotalAdj", "0");
    boxes_.declare("txtRABalcf", "0", floorAtZero("txtRABalcf"));

    const std::vector<RARow>& list = partnership_ ? ws.statutory->lstRAPartnership : ws.statutory->lstRABusiness;
    showRow(boxes_, list.at(row), kRABoxes);

    // The source's items, from the worksheet.
    const QString source = boxes_.text("txtSourceNo");
    for (const WithdrawalItem& w : ws.lvWithdrawal) {
        if (isRAItem(w.mode) && w.sourceNo == source)
            lvWithdrawal.push_back(
                {w.id, w.item.trimmed(), w.amount.trimmed(), w.note.trimmed(), w.mode.trimmed(), QString()});
    }
}

void RADialog::recalculate()
{
    for (const char* box :
         {"txtRABalbf", "txtRAReinvest", "txtRABalReIn", "txtRAUtilised", "txtRAWithdraw", "txtRAAdjustment"}) {
        if (!amount::isNumeric(boxes_.text(box)))
            boxes_.set(box, QStringLiteral("0"));
    }
    boxes_.set("txtRATotalWith", amount::formatWhole(boxes_.value("txtRABalbf") - boxes_.value("txtRAWithdraw")));
    boxes_.set("txtRATotalAdj", amount::formatWhole(boxes_.value("txtRAUtilised") + boxes_.value("txtRAAdjustment")));
    boxes_.set("txtRABalReIn", amount::formatWhole(boxes_.value("txtRATotalWith") + boxes_.value("txtRAReinvest")));
    boxes_.set("txtRABalcf", amount::formatWhole(boxes_.value("txtRABalReIn") - boxes_.value("txtRATotalAdj")));
}

void RADialog::setItemTotal(const QString& gRADetailMode, const QString& total)
{
    if (gRADetailMode == QLatin1String("RAWITHDRAW"))
        boxes_.set("txtRAWithdraw", total);
    else if (gRADetailMode == QLatin1String("RAADJUSTED"))
        boxes_.set("txtRAAdjustment", total);
}

bool RADialog::save()
{
    if (boxes_.value("txtRABalcf") < 0) {
        boxes_.told({QStringLiteral("The RA Utilised during the year is cannot greater than RA Total !"),
                     msgbox::vbCritical, kMovrel});
        return false;
    }
    StatutoryState& s = *ws_.statutory;
    std::vector<RARow>& list = partnership_ ? s.lstRAPartnership : s.lstRABusiness;
    RARow& r = list.at(row_);
    storeRow(boxes_, r, kRABoxes);
    if (partnership_) {
        RefreshRA_Partnership(ws_);
        // What the source sets off follows what it now has.
        Refresh_PartnershipSources(ws_);
    } else {
        // The business row takes the allowance brought forward net of the withdrawal.
        const QString source = r.item();
        for (BusinessRow& b : s.lstView) {
            if (b.item() != source)
                continue;
            b[BusinessRow::BalancingAllowance] = boxes_.text("txtRATotalWith");
            b[BusinessRow::Total1] = amount::general(parseOrZero(b[BusinessRow::QCExpenditureAmount]) +
                                                     parseOrZero(b[BusinessRow::BalancingAllowance]));
            RefreshRA_Business(ws_);
        }
        ws_.changed("lstView");
    }

    // The worksheet's withdrawal and adjustment items of this source become the dialog's; its
    // other items (other sources, the RA/ITA withdrawals) stay.
    const QString source = boxes_.text("txtSourceNo").trimmed();
    std::erase_if(ws_.lvWithdrawal,
                  [&](const WithdrawalItem& w) { return isRAItem(w.mode) && w.sourceNo.trimmed() == source; });
    for (const WithdrawalItem& w : lvWithdrawal) {
        if (isRAItem(w.mode))
            ws_.lvWithdrawal.push_back(
                {w.id, w.item.trimmed(), w.amount.trimmed(), w.note.trimmed(), w.mode.trimmed(), source});
    }
    ws_.changed("lvWithdrawal");
    ws_.changed(partnership_ ? "lstRAPartnership" : "lstRABusiness");
    boxes_.told({QStringLiteral("Record Saved !"), msgbox::vbInformation, kMovrel});
    return true;
}

// --- frmEA ------------------------------------------------------------------------------------

EADialog::EADialog(Worksheet& ws, const QString& fEAMode, size_t row)
    : SourceRowDialog(ws, fEAMode == QLatin1String("Partnership"), row,
                      QStringLiteral("Increased Exports Allowance for Qualifying Services - ") + fEAMode)
{
    boxes_.declare("txtSourceNo", "");
    boxes_.declare("txtSource", "");
    boxes_.declare("txtEABalbf", "0");
    boxes_.declare("txtEAReinvest", "0", [this] { recalculate(); });
    boxes_.declare("txtEABalReIn", "0");
    boxes_.declare("txtEAUtilised", "0");
    boxes_.declare("txtEABalcf", "0");

    // The boxes show the row as the list holds it.
    const std::vector<EARow>& list = partnership_ ? ws.statutory->lstEAPartnership : ws.statutory->lstEABusiness;
    showRow(boxes_, list.at(row), kEABoxes);
}

void EADialog::recalculate()
{
    for (const char* box : {"txtEABalbf", "txtEAReinvest", "txtEABalReIn", "txtEAUtilised"}) {
        if (!amount::isNumeric(boxes_.text(box)))
            boxes_.set(box, QStringLiteral("0"));
    }
    boxes_.set("txtEABalReIn", amount::formatWhole(boxes_.value("txtEABalbf") + boxes_.value("txtEAReinvest")));
    // A negative balance stays, so that Save can refuse it.
    boxes_.set("txtEABalcf", amount::formatWhole(boxes_.value("txtEABalReIn") - boxes_.value("txtEAUtilised")));
}

bool EADialog::save()
{
    if (!partnership_)
        return false;
    if (boxes_.value("txtEABalcf") < 0) {
        boxes_.told({QStringLiteral("The EA Utilised during the year is cannot greater than Exports Allowance Total !"),
                     msgbox::vbCritical, kMovrel});
        return false;
    }
    storeRow(boxes_, ws_.statutory->lstEAPartnership.at(row_), kEABoxes);
    // What the source sets off follows what it now has.
    Refresh_PartnershipSources(ws_);
    ws_.changed("lstEAPartnership");
    boxes_.told({QStringLiteral("Record Saved !"), msgbox::vbInformation, kMovrel});
    return true;
}

// --- frmRAITA and frmRAITADetail --------------------------------------------------------------

RAITAList::RAITAList(const QString& gRADetailMode, std::vector<WithdrawalItem>& callerItems,
                     std::function<void(const QString&)> setCallerTotal)
    : caller_(callerItems),
      setCallerTotal_(std::move(setCallerTotal)),
      caption_(QStringLiteral("Withdrawal of RA/ITA")),
      detailCaption_(QStringLiteral("Withdrawal of RA/ITA")),
      mode_(gRADetailMode)
{
    if (gRADetailMode == QLatin1String("RAWITHDRAW")) {
        caption_ = QStringLiteral("RA - Withdrawal");
        detailCaption_ = QStringLiteral("RA Withdrawal");
        fItemMode_ = QStringLiteral("RAW");
    } else if (gRADetailMode == QLatin1String("RAADJUSTED")) {
        caption_ = QStringLiteral("RA - Adjustment");
        detailCaption_ = QStringLiteral("RA Adjustment");
        fItemMode_ = QStringLiteral("RAA");
    } else if (gRADetailMode == QLatin1String("WITHDRAWRAITA")) {
        caption_ = QStringLiteral("Withdrawal of RA");
        detailCaption_ = QStringLiteral("Withdrawal of RA");
        fItemMode_ = QStringLiteral("WITH");
    }
    for (const WithdrawalItem& w : caller_) {
        if (w.mode == fItemMode_)
            items_.push_back(
                {QString::number(items_.size() + 1), w.item.trimmed(), w.amount.trimmed(), w.note.trimmed()});
    }
    CalculateTotal();
}

void RAITAList::CalculateTotal()
{
    if (items_.empty()) {
        total_ = QStringLiteral("0");
        return;
    }
    double sum = 0;
    for (const Item& i : items_)
        sum += parseOrZero(i.amount);
    total_ = amount::formatWhole(sum);
}

bool RAITAList::acceptsNegative() const
{
    return mode_ == QLatin1String("RAADJUSTED");
}

bool RAITAList::saveDetail(std::optional<size_t> editRow, const QString& description, const QString& amountText,
                           const QString& note)
{
    if (description.trimmed().isEmpty()) {
        told({QStringLiteral("Item expected !"), msgbox::vbCritical, msgbox::kCaution});
        return false;
    }
    if (!amount::isNumeric(amountText)) {
        told({QStringLiteral("Amount expected !"), msgbox::vbCritical, msgbox::kCaution});
        return false;
    }
    if (editRow && *editRow >= items_.size())
        return false;
    if (!editRow) {
        items_.push_back(
            {QString::number(items_.size() + 1), description.trimmed(), amountText.trimmed(), note.trimmed()});
        told({QStringLiteral("Record Added !"), msgbox::vbInformation, {}});
    } else {
        Item& i = items_.at(*editRow);
        i.description = description.trimmed();
        i.amount = amountText.trimmed();
        i.note = note.trimmed();
        told({QStringLiteral("Record Updated !"), msgbox::vbInformation, {}});
    }
    CalculateTotal();
    return true;
}

bool RAITAList::canEdit()
{
    if (items_.empty()) {
        told({QStringLiteral("No record is listed !"), msgbox::vbExclamation, {}});
        return false;
    }
    return true;
}

bool RAITAList::mayDelete(std::optional<size_t> selected)
{
    if (items_.empty()) {
        told({QStringLiteral("No record is listed !"), msgbox::vbExclamation, {}});
        return false;
    }
    return selected && *selected < items_.size();
}

void RAITAList::deleteItem(size_t selected)
{
    if (selected >= items_.size())
        return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(selected));
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i].no = QString::number(i + 1);
    CalculateTotal();
}

void RAITAList::close()
{
    const QString mode = fItemMode_.trimmed();
    std::erase_if(caller_, [&](const WithdrawalItem& w) { return w.mode == mode; });
    for (size_t k = 0; k < items_.size(); ++k) {
        const Item& i = items_[k];
        caller_.push_back({QString::number(k + 1), i.description.trimmed(), i.amount.trimmed(), i.note.trimmed(),
                           fItemMode_, QString()});
    }
    if (setCallerTotal_)
        setCallerTotal_(total_);
}

}  // namespace computation
