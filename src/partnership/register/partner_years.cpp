#include "partnership/register/partner_years.h"

#include "partnership/partnership_text.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "taxpayer/common.h"

#include <algorithm>
#include <cstdlib>
#include <map>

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
    const int year = calendar->to.year();
    const QDate first(year, accountsTo.month(), 1);
    const QDate to(year, accountsTo.month(), std::min(accountsTo.day(), first.daysInMonth()));
    return law::DatePeriod{to.addYears(-1).addDays(1), to};
}

std::vector<YearShare> PartnersOfBasisPeriod(db::Connection& p, qint64 partnershipKey, const QString& ya)
{
    std::vector<YearShare> out;
    db::Recordset profile =
        p.query(S("SELECT PT_DATE_BASIS_FROM, PT_DATE_BASIS_TO FROM TAXP_PROFILE WHERE PT_KEY = ?"), {partnershipKey});
    QDate from, to;
    if (profile.next()) {
        from = storedDate(profile, 0).value_or(QDate());
        to = storedDate(profile, 1).value_or(QDate());
    }
    const std::optional<law::DatePeriod> period = BasisPeriodOf(from, to, ya);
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

SharesOfYear YearSharesOf(db::Connection& p, qint64 partnershipKey, const QString& ya)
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

QString ConfirmSharesQuestion(const QString& refNo, const QString& ya, const SharesOfYear& year)
{
    const QString why = year.nearestYear.isEmpty()
                            ? S("Not every partner of the list was a partner in its basis period.")
                            : S("The nearest year divided, Y/A %1, was divided among other partners.").arg(year.nearestYear);
    return S("Y/A %1 of partnership D%2 has not been divided among its partners before. %3\r\r"
             "Divide it among the partners of its basis period at these shares?\r%4\r\r"
             "No saves nothing: the shares of Y/A %1 can be entered in A.1 Partnership Information, naming the "
             "year for them.")
        .arg(ya.trimmed(), refNo.trimmed(), why, ListShares(year.partners));
}

SharesToConfirm ConfirmYearShares(db::Connection& p, const QString& refNo, const QString& ya)
{
    const SharesOfYear year = YearShares(p, refNo, ya);
    if (!year.needsConfirming())
        return {};
    return {year.partners,
            msgbox::Box{ConfirmSharesQuestion(refNo, ya, year),
                        msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2, S("Partners' Shares")}};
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
