/*
 * Works out the figures of an other-source record from its lines and entered amounts, and refuses
 * records whose figures may not be stored. Amounts are texts: they are parsed, computed as doubles
 * and formatted back, and the Apply functions write the results into the header's amounts under
 * the name of the box that shows them. Dividend vouchers, rental properties and section 110 lines
 * are summed separately. CheckAmounts reads the header as it stands and recomputes nothing, so the
 * Apply functions must have run after the last change. Apart from a constant table of section 110
 * kinds nothing is kept between calls, and the lists belong to the caller.
 */
#include "income/other_source/other_source_rules.h"

#include "income/common/record_refused.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/files.h"
#include "reference/code_lists.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace other_source {

namespace {

using amount::parseOrZero;

// A text that is a number or empty (an emptied box counts as zero).
bool usable(const QString& text)
{
    // Decides whether ApplyInterest and ApplyRoyalty may recompute. parseOrZero alone could not
    // tell a half-typed number from a zero.
    return text.trimmed().isEmpty() || amount::isNumeric(text);
}

// Text that is not an integer gives 0, which matches no real year.
int yearOf(const QString& text)
{
    bool ok = false;
    const int y = text.trimmed().toInt(&ok);
    return ok ? y : 0;
}

// Builds the critical message box that the checks below return, with the control at fault. A tab
// of -1, the default, is what CheckNewRecord uses for the reference number and the year, whose
// refusals name no tab.
taxpayer::Refusal refusal(const char* message, const char* control, int tab = -1)
{
    taxpayer::Refusal r =
        income::RefusalBox(QString::fromLatin1(message), msgbox::vbCritical, QString::fromLatin1(control), QString());
    r.tab = tab;
    return r;
}

}  // namespace

// --- line numbers ----------------------------------------------------------------------------

QString NextNumber(const QStringList& numbersInUse)
{
    // Starting from 0 makes an empty list give "1". Numbers "1" and "3" give "4", and a text that
    // is not an integer is passed over.
    long long highest = 0;
    for (const QString& n : numbersInUse) {
        bool ok = false;
        const long long v = n.trimmed().toLongLong(&ok);
        if (ok)
            highest = std::max(highest, v);
    }
    return QString::number(highest + 1);
}

// --- dividends ---------------------------------------------------------------------------------

QString VoucherRate(const QString& gross, const QString& tax)
{
    // A zero or unreadable gross is answered before the division. Otherwise a gross of 400 with
    // tax of 100 gives 100 / 400 * 100 = 25, without a percent sign.
    const double g = parseOrZero(gross);
    if (g == 0)
        return QStringLiteral("0");
    return amount::formatWhole(parseOrZero(tax) / g * 100);
}

ReGrossFigures ReGross(bool ticked, const QString& rate, const QString& gross, const QString& tax, const QString& net)
{
    ReGrossFigures f;
    // Not ticked, the voucher's own amounts are only brought to two decimals. The net is taken as
    // given and not recomputed from gross and tax.
    if (!ticked) {
        f.rate = QStringLiteral("0");
        f.dividend = amount::formatTwo(parseOrZero(gross));
        f.tax = amount::formatTwo(parseOrZero(tax));
        f.net = amount::formatTwo(parseOrZero(net));
        return f;
    }
    f.rate = rate;
    const double r = parseOrZero(rate);
    // The net is what remains after tax, so dividing by (1 - rate) restores the dividend: a net of
    // 750 at 25 gives 750 / 0.75 = 1000, tax 250 and net 750 again. A rate of 100 would make the
    // divisor zero, and the dividend is then taken as 0.
    const double dividend = 1 - r / 100 != 0 ? amount::round(parseOrZero(net) / (1 - r / 100), 2) : 0.0;
    const double taxOnIt = amount::round(dividend * r / 100, 2);
    f.dividend = amount::formatTwo(dividend);
    f.tax = amount::formatTwo(taxOnIt);
    // Taken from the two rounded figures and not from the net passed in, so that the three texts
    // shown agree with one another.
    f.net = amount::formatTwo(dividend - taxOnIt);
    return f;
}

DividendTotals TotalsOf(const std::vector<DividendLine>& lines)
{
    // The sums stand in the order of the fields of DividendTotals, because the return statement
    // fills that struct by position. A reordered field there needs the same change here.
    double s[6] = {0, 0, 0, 0, 0, 0};
    for (const DividendLine& l : lines) {
        s[0] += parseOrZero(l.gross);
        s[1] += parseOrZero(l.tax);
        s[2] += parseOrZero(l.net);
        s[3] += parseOrZero(l.reGrossDividend);
        s[4] += parseOrZero(l.reGrossTax);
        s[5] += parseOrZero(l.reGrossNet);
    }
    return {amount::formatTwo(s[0]), amount::formatTwo(s[1]), amount::formatTwo(s[2]),
            amount::formatTwo(s[3]), amount::formatTwo(s[4]), amount::formatTwo(s[5])};
}

QString StatutoryDividend(const QString& gross, const QString& interest)
{
    return amount::formatTwo(parseOrZero(gross) - parseOrZero(interest));
}

void ApplyDividendTotals(Header& h, const std::vector<DividendLine>& lines)
{
    // An empty list writes zeros over whatever totals the header held, the gross dividend of the
    // computation included.
    const DividendTotals t = TotalsOf(lines);
    h.amounts[QStringLiteral("txtTotalX")] = t.gross;
    h.amounts[QStringLiteral("txtTotalY")] = t.tax;
    h.amounts[QStringLiteral("txtTotalNet")] = t.net;
    h.amounts[QStringLiteral("txtReGrossDividend")] = t.reGrossDividend;
    h.amounts[QStringLiteral("txtTaxDeduction")] = t.reGrossTax;
    h.amounts[QStringLiteral("txtNetDividend")] = t.reGrossNet;
    // The computation starts from the re-grossed dividend, not from the vouchers' own gross.
    h.amounts[QStringLiteral("txtDividendGross")] = t.reGrossDividend;
    // The interest is read from the header, so it must be there before this call.
    // StatutoryDividend may go below zero here; CheckAmounts refuses that later.
    h.amounts[QStringLiteral("txtDividendIncome")] =
        StatutoryDividend(t.reGrossDividend, h.amount(QStringLiteral("txtDividendInterest")));
}

TaxRateList ReadTaxRateFile(const QString& path)
{
    // Read as the other lists of the program folder are: a byte-order mark and CR LF line ends
    // are no part of a field, and a byte no code page has stops the reading at its line.
    TaxRateList out;
    reference::ListLines file;
    try {
        // A failure to open or read the file becomes the error text with no rows, so the caller
        // handles a FileError and a bad line in the same way.
        file = reference::readListLines(path, reference::kTaxRateFile);
    } catch (const files::FileError& e) {
        out.error = e.description();
        return out;
    }
    const QString name = QFileInfo(path).fileName();
    // Compares with '0' to '9' directly, so digits of other scripts are refused. An empty text is
    // refused as well, which is what turns away a rate that consists of "%" alone.
    const auto digits = [](QStringView text) {
        return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                              [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    for (int i = 0; i < file.lines.size(); ++i) {
        // An empty line splits into one empty field and so fails the count below. Fields after the
        // second are ignored.
        const QStringList fields = file.lines.at(i).trimmed().split(QLatin1Char(','));
        QString why;
        if (fields.size() < 2) {
            why = QStringLiteral("a year of assessment and a rate expected, as in 2016,24%.");
        } else if (const QString year = fields.at(0).trimmed(); year.size() != 4 || !digits(year)) {
            why =
                QStringLiteral("the year of assessment %1 is not a year of four digits.").arg(reference::quoted(year));
        } else if (const QString rate = fields.at(1).trimmed();
                   !rate.endsWith(QLatin1Char('%')) || !digits(QStringView(rate).chopped(1))) {
            why = QStringLiteral("the rate %1 is not a whole percentage followed by %, as in 24%.")
                      .arg(reference::quoted(rate));
        }
        if (!why.isEmpty()) {
            // Line numbers in the message count from 1, hence i + 1. The rows gathered so far are
            // returned along with the error.
            out.error = reference::LineError{name, i + 1, why}.description();
            return out;
        }
        out.rows.push_back({fields.at(0).trimmed(), fields.at(1).trimmed()});
    }
    // The reader itself may have stopped early. Its error is reported only after the lines it did
    // deliver have passed, so a malformed line further up takes precedence.
    if (file.error)
        out.error = file.error->description();
    return out;
}

// The row of the payment year serves only as proof that the year is listed; its rate is not used
// here.
QString BasisYear(const std::vector<TaxRateRow>& rows, const QDate& payment, const QDate& yearEnd)
{
    const int p = payment.year();
    const int e = yearEnd.year();
    for (const TaxRateRow& row : rows) {
        if (yearOf(row.year) != p)
            continue;
        // A year end in the year before the payment gives the payment year: paid in May 2010 with
        // a year end of December 2009 gives 2010.
        if (e == p - 1)
            return QString::number(p);
        // Only the months are compared, not the days. For a payment in May 2010, a year end in
        // June 2010 gives 2010, while one in March 2010 has already passed and gives 2011.
        if (e == p)
            return QString::number(yearEnd.month() >= payment.month() ? p : p + 1);
        if (e == p + 1)
            return QString::number(p + 1);
        // A year end more than one year away from the payment gives no basis year, which callers
        // must tell apart from a year by testing for an empty text.
        return {};
    }
    return {};
}

QString ExpectedRate(const std::vector<TaxRateRow>& rows, const QDate& payment, const QDate& yearEnd)
{
    // Guards rows.front() further down, which must not be called on an empty list.
    if (rows.empty())
        return {};
    const QString basis = BasisYear(rows, payment, yearEnd);
    if (!basis.isEmpty())
        for (const TaxRateRow& row : rows)
            if (yearOf(row.year) == basis.toInt())
                return row.rate;
    // The first line is the latest year: later years take its rate.
    const int newest = yearOf(rows.front().year);
    // Reached when the basis year is unknown or has no row. With "2016,24%" as first line, a
    // payment in 2018 wants 2018 and gets "24%"; a wanted year of 2016 or earlier gets an empty
    // text. This depends on the newest year standing first.
    const int wanted = basis.isEmpty() ? payment.year() : basis.toInt();
    return newest < wanted ? rows.front().rate : QString();
}

QString ProposedReGrossRate(const std::vector<TaxRateRow>& rows, const QDate& payment, const QDate& yearEnd)
{
    // The percent sign is cut off because the rate box and ReGross work with the bare number:
    // "25%" becomes "25".
    QString expected = ExpectedRate(rows, payment, yearEnd);
    if (expected.endsWith(QLatin1Char('%'))) {
        expected.chop(1);
        if (amount::isNumeric(expected))
            return expected.trimmed();
    }
    // No usable rate came from the list, so the basis year is worked out again to ask the law
    // tables, which need a definite year.
    const QString basis = BasisYear(rows, payment, yearEnd);
    const int year = basis.isEmpty() ? payment.year() : basis.toInt();
    return QString::number(law::residentCompanyRate(year));
}

VoucherCheck CheckVoucher(const DividendLine& l, const QString& expectedRate, bool taxCredit)
{
    // The first failing check decides the answer, so the order matters: a negative gross is
    // reported as a negative amount before the test for zero, and the tax is compared with the
    // gross only once both are known to be sensible.
    if (l.company.trimmed().isEmpty())
        return VoucherCheck::CompanyMissing;
    const double gross = parseOrZero(l.gross);
    const double tax = parseOrZero(l.tax);
    if (gross < 0 || tax < 0)
        return VoucherCheck::NegativeAmount;
    if (gross == 0)
        return VoucherCheck::NoDividend;
    if (tax > gross)
        return VoucherCheck::TaxAboveGross;
    // The rates are compared as texts, so "25" matches "25%" but "25.0" would not. A match of
    // either the voucher's own rate or the re-gross rate is enough, which keeps a voucher already
    // re-grossed to the expected rate from being asked about again.
    if (!taxCredit || expectedRate == l.rate + QLatin1Char('%') || expectedRate == l.reGrossRate + QLatin1Char('%'))
        return VoucherCheck::Ok;
    return VoucherCheck::SuggestReGross;
}

QString ReGrossQuestion(const QString& expectedRate)
{
    return QStringLiteral("Suggest to re-gross the dividend income to ") + expectedRate +
           QStringLiteral(
               ". Do you want to re-gross the dividend ?\r\n\r\n"
               "Click \"Yes\" to re-gross the dividend (recommended)\r\n"
               "Click \"No\" to continue save the record");
}

// --- rentals -----------------------------------------------------------------------------------

namespace {

// The properties' net rent by trimmed type, types in order of first appearance; ticked
// properties and an empty type take no part.
std::vector<std::pair<QString, double>> netByType(const std::vector<RentalProperty>& properties)
{
    // A vector searched in sequence keeps the types in order of first appearance, which
    // RentalBreakdown shows; a map would sort them.
    std::vector<std::pair<QString, double>> out;
    for (const RentalProperty& p : properties) {
        const QString type = p.type.trimmed();
        if (p.sec4a || type.isEmpty())
            continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& t) { return t.first == type; });
        if (it == out.end()) {
            out.emplace_back(type, 0.0);
            // Adding an element may move the vector's storage, so the iterator is fetched anew
            // before it is used.
            it = out.end() - 1;
        }
        it->second += parseOrZero(p.total);
    }
    return out;
}

// What a type adds to the statutory rental income: in the years in which a loss of one type
// cannot reduce the income of another, nothing for a loss.
double typeShare(double typeTotal, const QString& ya)
{
    // Applied to the total of a whole type: losses and profits of properties of the same type have
    // already been set against each other.
    if (!law::rentalLossesOffsetAcrossTypes(ya) && typeTotal < 0)
        return 0;
    return typeTotal;
}

}  // namespace

RentalFigures RentalTotals(const std::vector<RentalProperty>& properties, const QString& ya)
{
    RentalFigures f;
    for (const RentalProperty& p : properties) {
        // Rent and direct expenses include properties without a type, although netByType leaves
        // those out of the statutory income.
        if (p.sec4a) {
            f.sec4a += parseOrZero(p.total);
        } else {
            f.rentReceived += parseOrZero(p.rent);
            f.directExpenses += parseOrZero(p.directExpenses);
        }
    }
    // With one type at 5000 and another at -2000, the result is 5000 where losses stay within
    // their type and 3000 where they offset.
    for (const auto& [type, total] : netByType(properties))
        f.statutory += typeShare(total, ya);
    // Still needed where losses offset across types, since the sum over the types can then be
    // negative.
    if (f.statutory < 0)
        f.statutory = 0;
    return f;
}

void ApplyRentalTotals(Header& h, const std::vector<RentalProperty>& properties, const QString& ya)
{
    // The sums are formed from the full amounts and only the results are formatted as whole
    // numbers.
    const RentalFigures f = RentalTotals(properties, ya);
    h.amounts[QStringLiteral("txtRentReceived")] = amount::formatWhole(f.rentReceived);
    h.amounts[QStringLiteral("txtDirectExpenses")] = amount::formatWhole(f.directExpenses);
    h.amounts[QStringLiteral("txtRentalIncome")] = amount::formatWhole(f.statutory);
    h.amounts[QStringLiteral("txtSec4A")] = amount::formatWhole(f.sec4a);
}

std::vector<BreakdownRow> RentalBreakdown(const std::vector<RentalProperty>& properties, const QString& ya)
{
    std::vector<BreakdownRow> rows;
    // The number is taken before the row is added, so the first row is "1". The floor at zero
    // applies to the whole in RentalTotals and not to these rows, so a loss can appear in the
    // statutory column where types offset.
    for (const auto& [type, total] : netByType(properties))
        rows.push_back({QString::number(rows.size() + 1), type, amount::formatWhole(total),
                        amount::formatWhole(typeShare(total, ya))});
    return rows;
}

void DeleteProperty(std::vector<RentalProperty>& properties, std::vector<RentalExpense>& expenses, int index)
{
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (index < 0 || index >= static_cast<int>(properties.size()))
        return;
    // Copied before the erase, since the expense lines are matched by this number afterwards.
    const QString gone = properties[static_cast<size_t>(index)].no.trimmed();
    properties.erase(properties.begin() + index);
    std::erase_if(expenses, [&](const RentalExpense& e) { return e.rentId.trimmed() == gone; });
    // Every line follows its own property, also when the rows were not in number order.
    std::map<QString, QString> renumbered;
    // Old numbers are collected against new ones before the expenses are touched. If "3", "1", "2"
    // remain, they become "1", "2", "3" in list order.
    for (size_t i = 0; i < properties.size(); ++i) {
        renumbered[properties[i].no.trimmed()] = QString::number(i + 1);
        properties[i].no = QString::number(i + 1);
    }
    // One lookup per line moves it once. Renaming property by property could carry a line from "3"
    // to "1" and then on to "2". A line whose number matches no property keeps it.
    for (RentalExpense& e : expenses) {
        const auto it = renumbered.find(e.rentId.trimmed());
        if (it != renumbered.end())
            e.rentId = it->second;
    }
}

void PutProperty(std::vector<RentalProperty>& properties, std::vector<RentalExpense>& expenses,
                 const RentalProperty& property, const std::vector<RentalExpense>& propertyExpenses)
{
    const QString no = property.no.trimmed();
    // The old expense lines go first, so a line removed in the dialog does not survive. The lines
    // passed in must be a separate list, as ExpensesOf returns; passing the full list itself would
    // have them erased here too.
    std::erase_if(expenses, [&](const RentalExpense& e) { return e.rentId.trimmed() == no; });
    auto it = std::find_if(properties.begin(), properties.end(),
                           [&](const RentalProperty& p) { return p.no.trimmed() == no; });
    if (it != properties.end())
        *it = property;
    else
        properties.push_back(property);
    // Works on a copy of the line, so that the trimmed property number can be set without changing
    // the caller's list. This also gives lines of a new property their link to it.
    for (RentalExpense e : propertyExpenses) {
        e.rentId = no;
        expenses.push_back(e);
    }
}

std::vector<RentalExpense> ExpensesOf(const std::vector<RentalExpense>& expenses, const QString& propertyNo)
{
    // These are copies: changes to them reach the record only when they are handed back through
    // PutProperty.
    std::vector<RentalExpense> out;
    for (const RentalExpense& e : expenses)
        if (e.rentId.trimmed() == propertyNo.trimmed())
            out.push_back(e);
    return out;
}

PropertyFigures PropertyTotals(const QString& rent, const QStringList& fixedExpenses, const QString& others)
{
    double total = parseOrZero(others);
    for (const QString& e : fixedExpenses)
        total += parseOrZero(e);
    // The dialog shows whole ringgit and works the net out from what it shows.
    const double shownTotal = amount::round(total, 0);
    // Rent of 1000.40 with expenses of 300.60 shows 1000 - 301 = 699. Rounding only at the end
    // would give 700, which does not agree with the figures on screen.
    return {amount::formatWhole(shownTotal), amount::formatWhole(amount::round(parseOrZero(rent), 0) - shownTotal)};
}

// --- interest, royalty, other gains ---------------------------------------------------------

void ApplyInterest(Header& h)
{
    const QString loan = h.amount(QStringLiteral("txtInterestLoan"));
    const QString expenses = h.amount(QStringLiteral("txtInterestExpenses"));
    const QString sec110 = h.amount(QStringLiteral("txtInterestGrossInterest100"));
    // A box that holds no number stops the computation until it holds one again.
    if (!usable(loan) || !usable(expenses) || !usable(sec110))
        return;
    // A loan interest of 1000 with expenses of 200 and section 110 interest of 300 gives a gross
    // of 800.00 and an income of 1100.00. The income is built on the formatted gross, so the two
    // boxes agree to the last decimal.
    const QString gross = amount::formatTwo(parseOrZero(loan) - parseOrZero(expenses));
    h.amounts[QStringLiteral("txtInterestGross")] = gross;
    h.amounts[QStringLiteral("txtInterestIncome")] = amount::formatTwo(parseOrZero(gross) + parseOrZero(sec110));
}

void ApplyRoyalty(Header& h)
{
    const QString royalty = h.amount(QStringLiteral("txtRoyaltyGross"));
    const QString sec110 = h.amount(QStringLiteral("txtRoyalty110"));
    // As for interest, an unreadable text leaves the previous result standing, while an empty box
    // counts as zero.
    if (!usable(royalty) || !usable(sec110))
        return;
    h.amounts[QStringLiteral("txtRoyaltyIncome")] = amount::formatTwo(parseOrZero(royalty) + parseOrZero(sec110));
}

void ApplyOtherGains(Header& h)
{
    // Unlike interest and royalty, this total is rewritten even when a part is not a number; that
    // part counts as zero.
    h.amounts[QStringLiteral("txtOtherGainsProfitTotal")] =
        amount::formatTwo(parseOrZero(h.amount(QStringLiteral("txtOtherGainProfit"))) +
                          parseOrZero(h.amount(QStringLiteral("txtOtherGainProfit110"))) +
                          parseOrZero(h.amount(QStringLiteral("txtIncomeTrust110"))));
}

// --- section 110 ---------------------------------------------------------------------------

namespace {

// The kinds of income from which tax was deducted under section 110, by code: the box of the
// entry window that holds their total, and the heading of their lines.
struct Sec110Kind {
    const char* code;
    const char* box;
    const char* heading;
};
// The codes must match kSec110Codes in the header, which PrepareForEdit walks. A code listed there
// without a row here would yield an empty box name.
const Sec110Kind kSec110Kinds[] = {
    {"3", "txtInterestGrossInterest100", "Gross Interest Income (Under Section 110)"},
    {"5", "txtRoyalty110", "Gross Royalty Income (Under Section 110)"},
    {"6", "txtOtherSec4A", "Sec 4A Income (Under Section 110)"},
    {"7", "txtIncomeTrust110", "Income from Trust Body (Under Section 110)"},
    {"8", "txtOtherGainProfit110", "Any Other Gains or Profits (Under Section 110)"},
};

// The result points into the constant table, so it stays valid and must not be freed. An unknown
// code gives nullptr, which both callers turn into an empty text.
const Sec110Kind* sec110Kind(const QString& code)
{
    for (const Sec110Kind& k : kSec110Kinds)
        if (code.trimmed() == QLatin1String(k.code))
            return &k;
    return nullptr;
}

}  // namespace

QString Sec110Box(const QString& code)
{
    const Sec110Kind* k = sec110Kind(code);
    return k ? QString::fromLatin1(k->box) : QString();
}

QString Sec110Heading(const QString& code)
{
    const Sec110Kind* k = sec110Kind(code);
    return k ? QString::fromLatin1(k->heading) : QString();
}

std::vector<Sec110Line> LinesOfCode(const std::vector<Sec110Line>& lines, const QString& code)
{
    std::vector<Sec110Line> out;
    // The code is compared exactly here, without the trimming that the table lookup does.
    for (const Sec110Line& l : lines)
        if (l.code == code)
            out.push_back(l);
    return out;
}

std::vector<Sec110Line> ReplaceLinesOfCode(const std::vector<Sec110Line>& lines, const QString& code,
                                           const std::vector<Sec110Line>& replacement)
{
    std::vector<Sec110Line> out;
    for (const Sec110Line& l : lines)
        if (l.code != code)
            out.push_back(l);
    for (Sec110Line l : replacement) {
        // The kind's code is stamped on the incoming lines, so LinesOfCode finds them next time
        // whatever code they arrived with. An empty replacement simply removes the kind's lines.
        l.code = code;
        out.push_back(l);
    }
    return out;
}

Sec110Totals TotalsOf(const std::vector<Sec110Line>& lines)
{
    double gross = 0;
    double tax = 0;
    for (const Sec110Line& l : lines) {
        gross += parseOrZero(l.gross);
        tax += parseOrZero(l.tax);
    }
    return {amount::formatTwo(gross), amount::formatTwo(tax)};
}

// --- the header as a whole -----------------------------------------------------------------

void PrepareForEdit(Header& h, bool hasVouchers)
{
    for (const QString& code : kSec110Codes) {
        const QString box = Sec110Box(code);
        const QString text = h.amount(box);
        // A text that is not a number is left as it is and not turned into zero.
        if (amount::isNumeric(text))
            h.amounts[box] = amount::formatTwo(amount::parse(text));
    }
    // Must come before the statutory dividend is worked out below, which reads both boxes.
    for (const char* box : {"txtDividendGross", "txtDividendInterest"}) {
        const QString b = QString::fromLatin1(box);
        if (!amount::isNumeric(h.amount(b)))
            h.amounts[b] = QStringLiteral("0.00");
    }
    if (hasVouchers)
        h.amounts[QStringLiteral("txtDividendIncome")] = StatutoryDividend(
            h.amount(QStringLiteral("txtDividendGross")), h.amount(QStringLiteral("txtDividendInterest")));
    // A stored total that disagrees with its parts is shown as their sum.
    const double parts = parseOrZero(h.amount(QStringLiteral("txtOtherGainProfit"))) +
                         parseOrZero(h.amount(QStringLiteral("txtOtherGainProfit110"))) +
                         parseOrZero(h.amount(QStringLiteral("txtIncomeTrust110")));
    // Compared as two-decimal texts, so tiny differences of floating-point addition do not count
    // as a disagreement and a matching total keeps its stored form.
    if (amount::formatTwo(parts) !=
        amount::formatTwo(parseOrZero(h.amount(QStringLiteral("txtOtherGainsProfitTotal")))))
        h.amounts[QStringLiteral("txtOtherGainsProfitTotal")] = amount::formatTwo(parts);
}

bool IsEntryEmpty(const Record& r)
{
    // A line counts as an entry even if its amounts are all zero. The reference number and the
    // year are not looked at.
    if (!r.dividends.empty() || !r.properties.empty() || !r.others.empty() || !r.sec110.empty())
        return false;
    // A text that is not a number counts as zero here, while a negative amount counts as entered.
    for (const AmountField& f : amountFields())
        if (parseOrZero(r.header.amount(QString::fromLatin1(f.box))) != 0)
            return false;
    return true;
}

std::optional<taxpayer::Refusal> CheckAmounts(const Header& h)
{
    // Leaving a box refuses a negative amount; a save started from the keyboard does not leave
    // the box, so the amounts the user types are looked at again here.
    const std::pair<const char*, int> typed[] = {
        {"txtDividendInterest", 0}, {"txtInterestLoan", 2}, {"txtInterestExpenses", 2}, {"txtRoyaltyGross", 3}};
    for (const auto& [box, tab] : typed)
        if (parseOrZero(h.amount(QString::fromLatin1(box))) < 0)
            return refusal("Not a valid number !", box, tab);
    // From here on the figures are computed ones, so the refusal names a control that feeds the
    // figure and not the box showing the result.
    if (parseOrZero(h.amount(QStringLiteral("txtDividendIncome"))) < 0)
        return refusal("Statutory Dividend Income cannot be less than 0 !", "txtDividendInterest", 0);
    // RentalTotals does not go below zero, so this catches a negative figure that reached the
    // header by another way.
    if (parseOrZero(h.amount(QStringLiteral("txtRentalIncome"))) < 0)
        return refusal("Net Rental Income cannot be less than 0 !", "lstView2", 1);
    if (parseOrZero(h.amount(QStringLiteral("txtInterestGross"))) < 0)
        return refusal("Gross Interest Income cannot be less than 0 !", "txtInterestExpenses", 2);
    // With the gross already known not to be negative, an up-to-date income below zero can only
    // come from the section 110 interest, hence that box.
    if (parseOrZero(h.amount(QStringLiteral("txtInterestIncome"))) < 0)
        return refusal("Net Interest Income cannot be less than 0 !", "txtInterestGrossInterest100", 2);
    return std::nullopt;
}

std::optional<taxpayer::Refusal> CheckNewRecord(const Header& h)
{
    // The taxpayer and the year are asked for before the amounts, so only the first problem is
    // reported per attempt.
    if (h.prefix.trimmed().isEmpty() || h.refNo.trimmed().isEmpty())
        return refusal("Reference No. expected !", "cboRefNo");
    if (h.ya.trimmed().isEmpty())
        return refusal("Year of Assessement expected !", "cboYA");
    return CheckAmounts(h);
}

}  // namespace other_source
