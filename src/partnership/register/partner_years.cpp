#include "partnership/register/partner_years.h"

#include "partnership/partnership_text.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "taxpayer/common.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include <QLocale>
#include <QSet>

namespace partnership {

namespace {

using partnership_text::S;

qint64 partnershipKeyOf(db::Connection& p, const QString& refNo)
{
    return p.scalar(S("SELECT PT_KEY FROM TAXP_PROFILE WHERE PT_REF_NO = ? ORDER BY PT_KEY"), {refNo.trimmed()})
        .toLongLong();
}

}  // namespace

namespace {

// A stored date that stands for none: no date, or the empty date of older rows (1 January 1900
// and before).
std::optional<QDate> storedDate(const db::Recordset& rs, int column)
{
    const QVariant v = rs.value(column);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    const QDate d = v.toDate();
    if (!d.isValid() || d <= QDate(1900, 1, 1))
        return std::nullopt;
    return d;
}

bool ofPeriod(const std::optional<QDate>& appointed, const std::optional<QDate>& ceased, const law::DatePeriod& period)
{
    return (!appointed || *appointed <= period.to) && (!ceased || *ceased >= period.from);
}

// The partners the year keeps, named as the list names them (see YearShares).
std::vector<YearShare> keptShares(db::Connection& p, qint64 partnershipKey, const QString& ya)
{
    std::vector<YearShare> out;
    db::Recordset kept = p.query(
        S("SELECT Y.PN_KEY, Y.PNY_PREFIX, Y.PNY_REF_NO, Y.PNY_NAME, Y.PNY_SHARE, Y.PNY_BASIS, N.PN_KEY AS LISTED, "
          "N.PN_PREFIX, N.PN_REF_NO, N.PN_NAME FROM TAXP_PARTNER_YEAR Y LEFT JOIN TAXP_PARTNERS N ON N.PT_KEY = "
          "Y.PT_KEY AND N.PN_KEY = Y.PN_KEY WHERE Y.PT_KEY = ? AND Y.PNY_YA = ? ORDER BY Y.PN_KEY"),
        {partnershipKey, ya.trimmed()});
    while (kept.next()) {
        YearShare s{kept.value(0).toLongLong(), kept.text(1), kept.text(2), kept.text(3), kept.text(4), kept.text(5)};
        // The partner the list holds under the number, when he is the one the year kept (his
        // particulars may have been corrected since): the list's particulars. One the list no
        // longer holds, or holds another under his number, keeps what the year kept.
        const bool listed = !kept.isNull(S("LISTED"));
        const bool same = s.refNo.trimmed().isEmpty() || kept.text(8).trimmed().isEmpty() ||
                          kept.text(8).trimmed() == s.refNo.trimmed() || kept.text(9).trimmed() == s.name.trimmed();
        if (listed && same) {
            s.prefix = kept.text(7);
            s.refNo = kept.text(8);
            s.name = kept.text(9);
        }
        out.push_back(s);
    }
    return out;
}

// Whether two years are divided among the same partners: the same numbers, each the same person.
bool samePartners(const std::vector<YearShare>& a, const std::vector<YearShare>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].partnerKey != b[i].partnerKey || a[i].prefix.trimmed() != b[i].prefix.trimmed() ||
            a[i].refNo.trimmed() != b[i].refNo.trimmed() || a[i].name.trimmed() != b[i].name.trimmed())
            return false;
    return true;
}

qint64 listedCount(db::Connection& p, qint64 partnershipKey)
{
    return p.scalar(S("SELECT COUNT(*) FROM TAXP_PARTNERS WHERE PT_KEY = ?"), {partnershipKey}).toLongLong();
}

}  // namespace

std::optional<law::DatePeriod> BasisPeriodOf(const QDate& accountsFrom, const QDate& accountsTo, const QString& ya)
{
    const std::optional<law::DatePeriod> calendar = law::basisYearDates(ya);
    if (!calendar)
        return std::nullopt;
    // The partnership's own basis period counts when it is one: about a year of accounts (a new
    // partnership's first may run longer). Otherwise (both dates left at the day they were
    // entered, say) the calendar year.
    const qint64 days = accountsFrom.isValid() && accountsTo.isValid() ? accountsFrom.daysTo(accountsTo) : 0;
    if (days < 330 || days > 550)
        return calendar;
    // Accounts that close at a month's end close at that month's end every year (28 or 29
    // February alike); the period begins the day after the year before's close.
    const int year = calendar->to.year();
    const bool monthEnd = accountsTo.day() == accountsTo.daysInMonth();
    const auto closing = [&](int y) {
        const QDate first(y, accountsTo.month(), 1);
        return QDate(y, accountsTo.month(), monthEnd ? first.daysInMonth() : std::min(accountsTo.day(), first.daysInMonth()));
    };
    return law::DatePeriod{closing(year - 1).addDays(1), closing(year)};
}

std::optional<law::DatePeriod> PrintedBasisPeriod(const QDate& accountsFrom, const QDate& accountsTo, const QString& ya)
{
    const auto stored = [](const QDate& d) { return d.isValid() && d > QDate(1900, 1, 1); };
    if (!stored(accountsFrom) || !stored(accountsTo))
        return std::nullopt;
    const std::optional<law::DatePeriod> calendar = law::basisYearDates(ya);
    if (!calendar)
        return std::nullopt;
    if (accountsTo.year() == calendar->to.year())
        return law::DatePeriod{accountsFrom, accountsTo};
    return BasisPeriodOf(accountsFrom, accountsTo, ya);
}

namespace {

// The basis period of the partnership's year `ya` (BasisPeriodOf its stored dates).
std::optional<law::DatePeriod> basisPeriodOfPartnership(db::Connection& p, qint64 partnershipKey, const QString& ya)
{
    db::Recordset profile =
        p.query(S("SELECT PT_DATE_BASIS_FROM, PT_DATE_BASIS_TO FROM TAXP_PROFILE WHERE PT_KEY = ?"), {partnershipKey});
    QDate from, to;
    if (profile.next()) {
        from = storedDate(profile, 0).value_or(QDate());
        to = storedDate(profile, 1).value_or(QDate());
    }
    return BasisPeriodOf(from, to, ya);
}

}  // namespace

std::vector<YearShare> PartnersOfBasisPeriod(db::Connection& p, qint64 partnershipKey, const QString& ya)
{
    std::vector<YearShare> out;
    const std::optional<law::DatePeriod> period = basisPeriodOfPartnership(p, partnershipKey, ya);
    db::Recordset now = p.query(S("SELECT PN_KEY, PN_PREFIX, PN_REF_NO, PN_NAME, PN_SHARE, PN_BASIS_APP, "
                                  "PN_DATE_APPOINTNENT, PN_DATE_CESSATION FROM TAXP_PARTNERS WHERE PT_KEY = ? "
                                  "ORDER BY PN_KEY"),
                                {partnershipKey});
    while (now.next()) {
        if (period && !ofPeriod(storedDate(now, 6), storedDate(now, 7), *period))
            continue;
        out.push_back({now.value(0).toLongLong(), now.text(1), now.text(2), now.text(3), now.text(4), now.text(5)});
    }
    return out;
}

std::vector<YearShare> PartnersOfBasisPeriod(const PartnershipRecord& record, const QString& ya)
{
    std::vector<YearShare> out;
    const std::optional<law::DatePeriod> period = BasisPeriodOf(record.profile.basisFrom, record.profile.basisTo, ya);
    for (size_t i = 0; i < record.partners.size(); ++i) {
        const PartnerRow& n = record.partners[i];
        const auto date = [](const QString& cell) -> std::optional<QDate> {
            const std::optional<QDate> d = taxpayer::ListDateFromText(cell);
            if (!d || !d->isValid() || *d <= QDate(1900, 1, 1))
                return std::nullopt;
            return d;
        };
        if (period && !ofPeriod(date(n.appointed), date(n.ceased), *period))
            continue;
        bool numbered = false;
        const qint64 key = n.no.trimmed().toLongLong(&numbered);
        out.push_back({numbered ? key : static_cast<qint64>(i + 1), n.prefix, n.refNo, n.name, n.share,
                       record.profile.apportionment});
    }
    return out;
}

SharesOfYear YearShares(db::Connection& p, const QString& refNo, const QString& ya)
{
    return YearSharesOf(p, partnershipKeyOf(p, refNo), ya);
}

namespace {

// The shares of the year as kept or proposed, before they are checked against the whole.
SharesOfYear sharesAsFound(db::Connection& p, qint64 partnershipKey, const QString& ya)
{
    SharesOfYear out;
    out.partnershipKey = partnershipKey;
    if (out.partnershipKey == 0)
        return out;
    out.partners = keptShares(p, out.partnershipKey, ya);
    if (!out.partners.empty())
        return out;

    // Divided for the first time: among the partners of its basis period.
    out.partners = PartnersOfBasisPeriod(p, out.partnershipKey, ya);
    const int year = ya.trimmed().toInt();
    QStringList divided;
    db::Recordset rs = p.query(S("SELECT DISTINCT PNY_YA FROM TAXP_PARTNER_YEAR WHERE PT_KEY = ? ORDER BY PNY_YA"),
                               {out.partnershipKey});
    while (rs.next())
        divided << rs.text(0).trimmed();
    if (divided.isEmpty()) {
        out.from = static_cast<qint64>(out.partners.size()) == listedCount(p, out.partnershipKey)
                       ? SharesOfYear::From::FirstYear
                       : SharesOfYear::From::Confirm;
        return out;
    }
    // The nearest year divided, on either side; of two as near, the one with the same partners,
    // the later first.
    int nearest = -1;
    for (const QString& d : divided)
        if (nearest < 0 || std::abs(d.toInt() - year) < nearest)
            nearest = std::abs(d.toInt() - year);
    QStringList candidates;
    for (auto d = divided.crbegin(); d != divided.crend(); ++d)
        if (std::abs(d->toInt() - year) == nearest)
            candidates << *d;
    out.nearestYear = candidates.first();
    for (const QString& candidate : candidates) {
        const std::vector<YearShare> there = keptShares(p, out.partnershipKey, candidate);
        if (!samePartners(there, out.partners))
            continue;
        for (size_t i = 0; i < out.partners.size(); ++i) {
            out.partners[i].share = there[i].share;
            out.partners[i].basis = there[i].basis;
        }
        out.from = SharesOfYear::From::NearestYear;
        out.nearestYear = candidate;
        return out;
    }
    out.from = SharesOfYear::From::Confirm;
    return out;
}

// A partner's part of the whole: his share of his basis; 0 for a share or basis that is no number.
double partOfWhole(const YearShare& s)
{
    bool shareOk = false;
    bool basisOk = false;
    const double share = amount::parse(s.share, &shareOk);
    const double basis = amount::parse(s.basis, &basisOk);
    if (!shareOk || !basisOk || s.share.trimmed().isEmpty() || basis <= 0 || share <= 0)
        return 0;
    return share / basis;
}

double partsTogether(const std::vector<YearShare>& shares)
{
    double together = 0;
    for (const YearShare& s : shares)
        together += partOfWhole(s);
    return together;
}

// Whether the parts make up the whole: shares such as 33.33 + 33.33 + 33.34 of 100 do, whatever
// the sum's last bit says.
bool makesUpWhole(double together)
{
    return std::fabs(together - 1) < 1e-9;
}

// A share as the lists show it: a whole number without decimals, else its two.
QString shareText(double share)
{
    const qint64 cents = std::llround(share * 100);
    if (cents % 100 == 0)
        return QString::number(cents / 100);
    QString text = QString::number(static_cast<double>(cents) / 100, 'f', 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

// The shares in proportion, making up the whole: each of the same basis where that is exact to
// the sen (5 and 5 of 12 become 6 and 6 of 12), else each as it stands of a basis that is their
// total (2 and 5 of 12 become 2 and 5 of 7), so that no rounding moves a ringgit of the division.
// Shares of bases that differ are each taken of 100, to the sen, the largest taking what the sen
// leave over.
std::vector<YearShare> scaledToWhole(const std::vector<YearShare>& shares, double together)
{
    std::vector<YearShare> out = shares;
    QSet<QString> bases;
    for (const YearShare& s : out)
        bases.insert(s.basis.trimmed());
    if (bases.size() == 1) {
        const double basis = amount::parse(*bases.begin());
        bool exact = true;
        std::vector<double> cents;
        for (const YearShare& s : out) {
            cents.push_back(partOfWhole(s) / together * basis * 100);
            exact = exact && std::fabs(cents.back() - std::round(cents.back())) < 1e-6;
        }
        if (exact) {
            for (size_t i = 0; i < out.size(); ++i)
                out[i].share = shareText(std::round(cents[i]) / 100);
            return out;
        }
        double total = 0;
        for (const YearShare& s : out)
            total += partOfWhole(s) * basis;
        for (YearShare& s : out) {
            s.share = shareText(partOfWhole(s) * basis);
            s.basis = shareText(total);
        }
        return out;
    }
    std::vector<qint64> cents(out.size(), 0);
    qint64 given = 0;
    size_t largest = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        cents[i] = std::llround(partOfWhole(out[i]) / together * 10000);
        given += cents[i];
        if (cents[i] > cents[largest])
            largest = i;
    }
    cents[largest] += 10000 - given;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].share = shareText(static_cast<double>(cents[i]) / 100);
        out[i].basis = S("100");
    }
    return out;
}

}  // namespace

SharesOfYear YearSharesOf(db::Connection& p, qint64 partnershipKey, const QString& ya)
{
    SharesOfYear out = sharesAsFound(p, partnershipKey, ya);
    // The whole of the divisible income goes to the partners of the basis period: shares that
    // make up more or less than the basis are proposed scaled to it.
    const double together = partsTogether(out.partners);
    if (!out.partners.empty() && together > 0 && !makesUpWhole(together))
        out.scaled = scaledToWhole(out.partners, together);
    return out;
}

bool SharesOfYear::dividesNothing() const
{
    return partners.empty() || partsTogether(partners) <= 0;
}

void KeepYearShares(db::Connection& p, qint64 partnershipKey, const QString& ya, const std::vector<YearShare>& shares)
{
    db::Transaction tx(p);
    p.execute(S("DELETE FROM TAXP_PARTNER_YEAR WHERE PT_KEY = ? AND PNY_YA = ?"), {partnershipKey, ya.trimmed()});
    for (const YearShare& s : shares)
        p.insertRow(S("TAXP_PARTNER_YEAR"), {{S("PT_KEY"), partnershipKey},
                                             {S("PN_KEY"), s.partnerKey},
                                             {S("PNY_YA"), ya.trimmed()},
                                             {S("PNY_SHARE"), s.share},
                                             {S("PNY_BASIS"), s.basis},
                                             {S("PNY_PREFIX"), s.prefix},
                                             {S("PNY_REF_NO"), s.refNo},
                                             {S("PNY_NAME"), s.name}});
    tx.commit();
}

QStringList YearsWithShares(db::Connection& p, const QString& refNo)
{
    QStringList out;
    const qint64 key = partnershipKeyOf(p, refNo);
    if (key == 0)
        return out;
    db::Recordset rs = p.query(
        S("SELECT DISTINCT PNY_YA FROM TAXP_PARTNER_YEAR WHERE PT_KEY = ? ORDER BY PNY_YA"), {key});
    while (rs.next())
        out << rs.text(0).trimmed();
    return out;
}

bool SharesChanged(db::Connection& p, const PartnershipRecord& record)
{
    std::map<qint64, std::pair<QString, QString>> stored;
    db::Recordset rs = p.query(S("SELECT PN_KEY, PN_SHARE, PN_BASIS_APP FROM TAXP_PARTNERS WHERE PT_KEY = ?"), {record.key});
    while (rs.next())
        stored[rs.value(0).toLongLong()] = {rs.text(1).trimmed(), rs.text(2).trimmed()};
    // Shares compared as amounts: "50" and "50.00" are one share.
    const auto same = [](const QString& x, const QString& y) {
        return x.trimmed() == y.trimmed() || (amount::isNumeric(x) && amount::isNumeric(y) && amount::parse(x) == amount::parse(y));
    };
    if (stored.size() != record.partners.size())
        return true;
    for (size_t i = 0; i < record.partners.size(); ++i) {
        const PartnerRow& n = record.partners[i];
        bool numbered = false;
        const qint64 key = n.no.trimmed().toLongLong(&numbered);
        const auto at = stored.find(numbered ? key : static_cast<qint64>(i + 1));
        if (at == stored.end() || !same(at->second.first, n.share) || !same(at->second.second, record.profile.apportionment))
            return true;
    }
    return false;
}

QString DescribeShares(const std::vector<YearShare>& shares)
{
    QStringList parts;
    QSet<QString> bases;
    for (const YearShare& s : shares) {
        parts << s.share.trimmed();
        bases.insert(s.basis.trimmed());
    }
    QString out = parts.join(QLatin1Char('/'));
    if (bases.size() == 1)
        out += S(" of ") + *bases.begin();
    return out;
}

}  // namespace partnership

namespace partnership {

std::vector<taxpayer::PartnershipSourceRow> PartnerSourcesOfClient(db::Connection& p, const QString& refNo,
                                                                   const QString& prefix)
{
    return taxpayer::PartnershipSourcesOfClient(p, refNo, prefix, [&](qint64 partnershipKey, const QString& ya) {
        const std::vector<YearShare> partners = YearSharesOf(p, partnershipKey, ya).partners;
        return std::any_of(partners.begin(), partners.end(), [&](const YearShare& s) {
            return s.refNo.trimmed() == refNo.trimmed() && s.prefix.trimmed() == prefix.trimmed();
        });
    });
}

QString ListShares(const std::vector<YearShare>& shares)
{
    QStringList lines;
    double total = 0;
    QSet<QString> bases;
    for (const YearShare& s : shares) {
        lines << S("   %1 %2   %3   %4 of %5")
                     .arg(s.prefix.trimmed(), s.refNo.trimmed(), s.name.trimmed(), s.share.trimmed(), s.basis.trimmed());
        total += amount::parse(s.share);
        bases.insert(s.basis.trimmed());
    }
    if (bases.size() == 1 && amount::isNumeric(*bases.begin()) && amount::parse(*bases.begin()) != total)
        lines << S("   (together %1 of %2)").arg(QString::number(total, 'g', 15), *bases.begin());
    return lines.join(S("\r"));
}

namespace {

QString dayText(const QDate& d)
{
    return QLocale::c().toString(d, S("dd MMM yyyy"));
}

// How much of the divisible income shares that make up `together` of the whole leave to nobody,
// or give beyond it: " (6,667 of the divisible income of 40,000)"; nothing without an amount.
QString amountLeft(double together, const QString& divisible)
{
    if (divisible.trimmed().isEmpty() || !amount::isNumeric(divisible))
        return {};
    const double income = amount::parse(divisible);
    const double left = amount::round(std::fabs(income * (1 - together)));
    return S(" (%1 of the divisible income of %2)").arg(amount::formatWhole(left), amount::formatWhole(income));
}

QString partText(double part, const QSet<QString>& bases)
{
    if (bases.size() == 1)
        return S("%1 of %2").arg(QString::number(part * amount::parse(*bases.begin()), 'g', 12), *bases.begin());
    return S("%1 % of the whole").arg(QString::number(part * 100, 'g', 12));
}

// What the year's shares make up and what that leaves undivided, in words.
QString notWholeWords(const SharesOfYear& year, const QString& divisible)
{
    const double together = partsTogether(year.partners);
    QSet<QString> bases;
    for (const YearShare& s : year.partners)
        bases.insert(s.basis.trimmed());
    const QString gap = partText(std::fabs(1 - together), bases);
    const QString amountText = amountLeft(together, divisible);
    return S("The shares of its partners (%1) make up %2: %3.")
        .arg(DescribeShares(year.partners), partText(together, bases),
             together > 1 ? S("%1 more than its whole income%2 would be divided").arg(gap, amountText)
                          : S("the other %1 of its income%2 would be on no partner's return").arg(gap, amountText));
}

}  // namespace

QString ConfirmSharesQuestion(const QString& refNo, const QString& ya, const SharesOfYear& year,
                              const QString& divisible)
{
    const QString no = S("No saves nothing: the shares of Y/A %1 can be entered in A.1 Partnership Information, naming "
                         "the year for them.")
                           .arg(ya.trimmed());
    if (!year.scaled.empty()) {
        // Shares that make up more or less than the basis: the whole divided at them scaled.
        QString how;
        if (year.from == SharesOfYear::From::Kept)
            how = S("Y/A %1 of partnership D%2 was divided among its partners before at shares that do not make up "
                    "the whole.")
                      .arg(ya.trimmed(), refNo.trimmed());
        else
            how = S("Y/A %1 of partnership D%2 has not been divided among its partners before.")
                      .arg(ya.trimmed(), refNo.trimmed());
        QStringList lines;
        for (size_t i = 0; i < year.scaled.size(); ++i) {
            const YearShare& s = year.scaled[i];
            lines << S("   %1 %2   %3   %4 of %5 (in place of %6 of %7)")
                         .arg(s.prefix.trimmed(), s.refNo.trimmed(), s.name.trimmed(), s.share.trimmed(),
                              s.basis.trimmed(), year.partners[i].share.trimmed(), year.partners[i].basis.trimmed());
        }
        return S("%1 %2 The whole of it is divided among the partners of its basis period.\r\r"
                 "Divide it among them at their shares scaled to the whole?\r%3\r\r%4")
            .arg(how, notWholeWords(year, divisible), lines.join(S("\r")), no);
    }
    const QString why = year.nearestYear.isEmpty()
                            ? S("Not every partner of the list was a partner in its basis period.")
                            : S("The nearest year divided, Y/A %1, was divided among other partners.").arg(year.nearestYear);
    return S("Y/A %1 of partnership D%2 has not been divided among its partners before. %3\r\r"
             "Divide it among the partners of its basis period at these shares?\r%4\r\r%5")
        .arg(ya.trimmed(), refNo.trimmed(), why, ListShares(year.partners), no);
}

SharesToConfirm ConfirmYearShares(db::Connection& p, const QString& refNo, const QString& ya, const QString& divisible)
{
    const SharesOfYear year = YearShares(p, refNo, ya);
    if (year.partnershipKey != 0 && year.dividesNothing())
        return {{},
                std::nullopt,
                msgbox::Box{NothingDividedMessage(p, refNo, ya, year), msgbox::vbExclamation, S("Partners' Shares")}};
    if (!year.needsConfirming())
        return {};
    return {year.dividedAt(),
            msgbox::Box{ConfirmSharesQuestion(refNo, ya, year, divisible),
                        msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2, S("Partners' Shares")},
            std::nullopt};
}

QString NothingDividedMessage(db::Connection& p, const QString& refNo, const QString& ya, const SharesOfYear& year)
{
    const std::optional<law::DatePeriod> period = basisPeriodOfPartnership(p, year.partnershipKey, ya);
    const QString of = period ? S(" (%1 to %2)").arg(dayText(period->from), dayText(period->to)) : QString();
    QStringList listed;
    db::Recordset rs = p.query(S("SELECT PN_PREFIX, PN_REF_NO, PN_NAME, PN_DATE_APPOINTNENT, PN_DATE_CESSATION "
                                 "FROM TAXP_PARTNERS WHERE PT_KEY = ? ORDER BY PN_KEY"),
                               {year.partnershipKey});
    while (rs.next()) {
        const std::optional<QDate> appointed = storedDate(rs, 3);
        const std::optional<QDate> ceased = storedDate(rs, 4);
        QString dates = appointed ? S("appointed %1").arg(dayText(*appointed)) : S("no date of appointment");
        if (ceased)
            dates += S(", ceased %1").arg(dayText(*ceased));
        listed << S("   %1 %2   %3   %4").arg(rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), dates);
    }
    const QString why =
        year.partners.empty()
            ? (listed.isEmpty() ? S("The list of partners holds none.")
                                : S("None of the partners listed was a partner in it:\r") + listed.join(S("\r")))
            : S("The shares of its partners (%1) make up nothing.").arg(DescribeShares(year.partners));
    return S("Y/A %1 of partnership D%2 cannot be divided among the partners of its basis period%3: its income would "
             "be on no partner's return. Nothing was saved.\r\r%4\r\r"
             "Enter the partners of that period, their dates of appointment and cessation and their shares in A.1 "
             "Partnership Information, then save again.")
        .arg(ya.trimmed(), refNo.trimmed(), of, why);
}

QString NotWholeMessage(const QString& ya, const SharesOfYear& year, const QString& divisible)
{
    return S("The shares of Y/A %1 do not divide its whole income among its partners. %2 Nothing was saved: save "
             "the year's Form P in "
             "\"C.3.1   Partnership Income\", which asks to divide it at the shares scaled to the whole, or enter "
             "shares of Y/A %1 that make up the whole in A.1 Partnership Information, naming the year for them.")
        .arg(ya.trimmed(), notWholeWords(year, divisible));
}

std::optional<msgbox::Box> PartnersAfterLastYearQuestion(const PartnershipRecord& record)
{
    int last = 0;
    QString lastYear;
    for (const SourceRow& s : record.sources) {
        bool ok = false;
        const int y = s.year.trimmed().toInt(&ok);
        if (ok && y > last) {
            last = y;
            lastYear = s.year.trimmed();
        }
    }
    if (lastYear.isEmpty())
        return std::nullopt;
    const std::optional<law::DatePeriod> period = BasisPeriodOf(record.profile.basisFrom, record.profile.basisTo, lastYear);
    if (!period)
        return std::nullopt;
    QStringList late;
    for (const PartnerRow& n : record.partners) {
        const std::optional<QDate> d = taxpayer::ListDateFromText(n.appointed);
        if (!d || !d->isValid() || *d <= QDate(1900, 1, 1) || *d <= period->to)
            continue;
        late << S("   %1 %2   %3   appointed %4")
                    .arg(n.prefix.trimmed(), n.refNo.trimmed(), n.name.trimmed(), dayText(*d));
    }
    if (late.isEmpty())
        return std::nullopt;
    return msgbox::Box{
        S("These partners were appointed after %1, the end of the basis period of Y/A %2, the last year of the "
          "partnership's sources: they share the income of none of its years.\r%3\r\r"
          "Keep them so? No saves nothing: correct their Date of Appointment in Partnership first.")
            .arg(dayText(period->to), lastYear, late.join(S("\r"))),
        msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2, S("Partners' Shares")};
}

QString UnconfirmedSharesMessage(const QString& ya)
{
    return S("The partners' shares of Y/A %1 are not confirmed: nothing was saved. Save again to confirm them.")
        .arg(ya.trimmed());
}

QString UnconfirmedFormPMessage(const QString& ya)
{
    return S("The partners' shares of Y/A %1 are not confirmed: Form P is not made. Save the Form P of Y/A %1 in "
             "\"C.3.1   Partnership Income\", which asks for the shares, then post it again.")
        .arg(ya.trimmed());
}

}  // namespace partnership
