#pragma once
// The shares a partnership's year of assessment is divided at.
//
// The partner list (TAXP_PARTNERS) holds today's shares. Each year keeps the share and the basis
// every partner's part of it was divided at (TAXP_PARTNER_YEAR), from the first time the year's
// statements were made: a rebuild of the year divides at them again, whatever today's are, and a
// change of shares reaches a stored year only when the clerk applies it to that year.
//
// A year divided for the first time is divided among the partners of its basis period alone (by
// their dates of appointment and cessation): a partner who joined after it or left before it has
// no part of it. They take the shares of the nearest year divided before when that year had the
// same partners; otherwise the clerk is asked to confirm the shares first. Today's shares are
// taken without a question only by a partnership that has no year divided yet and whose every
// partner is one of the basis period.

#include "law/year.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "taxpayer/sources/source_lists.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace partnership {

struct PartnershipRecord;

struct YearShare {
    qint64 partnerKey = 0;  // PN_KEY
    QString prefix;         // the partner's own reference number
    QString refNo;
    QString name;
    QString share;
    QString basis;
    bool operator==(const YearShare&) const = default;
};

struct SharesOfYear {
    // Where the shares come from.
    enum class From {
        Kept,         // the year keeps them
        FirstYear,    // no year is divided yet and every listed partner is of the basis period: today's
        NearestYear,  // those of `nearestYear`, divided before, with the same partners
        Confirm,      // today's shares of the partners of the basis period, to be confirmed first
    };
    qint64 partnershipKey = 0;  // PT_KEY; 0: the partnership is not in the register
    std::vector<YearShare> partners;  // in PN_KEY order
    From from = From::Kept;
    QString nearestYear;  // NearestYear: the year whose shares are taken; Confirm: the nearest year divided
    // The whole of a year's divisible income goes to the partners of its basis period: where
    // `partners`' shares make up more or less than the basis, the shares they are scaled to (each
    // share in proportion, of the same basis), which the clerk confirms before the year is divided
    // at them. Empty where the shares make up the whole, or nothing at all.
    std::vector<YearShare> scaled;
    bool kept() const { return from == From::Kept && scaled.empty(); }
    bool needsConfirming() const { return from == From::Confirm || !scaled.empty(); }
    // No partner of the basis period, or shares that make up nothing: the year cannot be divided.
    bool dividesNothing() const;
    // The shares the year is divided at once confirmed.
    const std::vector<YearShare>& dividedAt() const { return scaled.empty() ? partners : scaled; }
};

// The partners of partnership `refNo` (without its "D") that year `ya` is divided among, each
// with the share and basis the year keeps. A partner the year keeps is named as the list names
// him under his number while the list holds him there (the same reference number or name, or
// either without a reference number); one it no longer holds there (another is numbered so since)
// keeps the particulars the year kept. A year that keeps none is divided among the partners of
// its basis period (PartnersOfBasisPeriod), at the shares `from` says. Throws db::DbError.
SharesOfYear YearShares(db::Connection& p, const QString& refNo, const QString& ya);
// The same of the partnership of key `partnershipKey` (PT_KEY).
SharesOfYear YearSharesOf(db::Connection& p, qint64 partnershipKey, const QString& ya);

// The business sources the link to partnership lists for a taxpayer (his reference number and
// prefix): those of every partnership he is listed in, of the years he was one of its partners
// (YearShares names him). Throws db::DbError.
std::vector<taxpayer::PartnershipSourceRow> PartnerSourcesOfClient(db::Connection& p, const QString& refNo,
                                                                   const QString& prefix);

// The partners of the list who were partners in the basis period of year `ya`, at today's share
// and basis: appointed before its end (or without a date) and not ceased before its start. The
// basis period is the twelve months of accounts that close in the year's basis year, on the day
// and month of the partnership's own basis period when that is set, or the calendar basis year.
// Throws db::DbError.
std::vector<YearShare> PartnersOfBasisPeriod(db::Connection& p, qint64 partnershipKey, const QString& ya);
// The same of a partnership record about to be saved: its partners and shares as entered.
std::vector<YearShare> PartnersOfBasisPeriod(const PartnershipRecord& record, const QString& ya);
// That basis period, from the partnership's own basis period (its accounts' dates); nothing for
// a text that is no year.
std::optional<law::DatePeriod> BasisPeriodOf(const QDate& accountsFrom, const QDate& accountsTo, const QString& ya);
// The basis period the forms of year `ya` print for a partnership whose own basis period (its
// accounts' dates, which are kept once, not a year) is `accountsFrom` to `accountsTo`: those dates
// when they close in the year's basis year, else the year's own twelve months on their day and
// month (BasisPeriodOf). Nothing when either date is missing or `ya` is no year.
std::optional<law::DatePeriod> PrintedBasisPeriod(const QDate& accountsFrom, const QDate& accountsTo, const QString& ya);

// The shares of a partnership's year: those given, in place of any it kept. Throws db::DbError.
void KeepYearShares(db::Connection& p, qint64 partnershipKey, const QString& ya, const std::vector<YearShare>& shares);

// The years of the partnership that keep shares of their own, in order. Throws db::DbError.
QStringList YearsWithShares(db::Connection& p, const QString& refNo);

// Whether a partnership record about to be saved gives a partner another share or basis than the
// partner list holds, or adds a partner with a share, or leaves one out. Throws db::DbError.
bool SharesChanged(db::Connection& p, const PartnershipRecord& record);

// "60/40 of 100" for a year's shares, as the notices name them.
QString DescribeShares(const std::vector<YearShare>& shares);
// Each partner on a line of his own, "   SG 7001   Partner C   50 of 100", with what the shares
// make up when that is not the basis.
QString ListShares(const std::vector<YearShare>& shares);

// The question put to the clerk before year `ya` is divided at shares he has not confirmed: for
// the first time at shares that are not those of a year divided before (SharesOfYear::Confirm), or
// at shares scaled to the whole where those of its partners make up more or less than the basis.
// It names the year, the partners of its basis period and the shares it would be divided at, and
// of shares scaled, what they were and how much of `divisible` (the Form P's divisible income, an
// amount text; none when empty) they would have left to nobody, or given twice.
QString ConfirmSharesQuestion(const QString& refNo, const QString& ya, const SharesOfYear& year,
                              const QString& divisible = {});
// That question as the box the window asks, when year `ya` needs it, with the shares a Yes
// confirms; a No saves nothing. No question when none need confirming (the shares then empty).
// A year that cannot be divided (no partner of its basis period, or shares that make up nothing)
// gives no question but the refusal to show, and nothing is saved. Throws db::DbError.
struct SharesToConfirm {
    std::vector<YearShare> partners;
    std::optional<msgbox::Box> question;
    std::optional<msgbox::Box> refusal;
};
SharesToConfirm ConfirmYearShares(db::Connection& p, const QString& refNo, const QString& ya,
                                  const QString& divisible = {});
// What a save of year `ya` is refused with when its shares needed confirming and were not
// confirmed (or changed since).
QString UnconfirmedSharesMessage(const QString& ya);
// What a save is refused with when year `ya` cannot be divided (SharesOfYear::dividesNothing): the
// year's basis period, and each partner of the list with his dates of appointment and cessation,
// or that the list holds none. Throws db::DbError.
QString NothingDividedMessage(db::Connection& p, const QString& refNo, const QString& ya, const SharesOfYear& year);
// What a save is refused with when year `ya`'s shares leave part of its income to nobody (or give
// more than the whole) and scaled shares were not confirmed: how much of `divisible` that is.
QString NotWholeMessage(const QString& ya, const SharesOfYear& year, const QString& divisible = {});

// The partners of a partnership about to be saved who were appointed after the basis period of
// the last year of its sources, and so share none of their income: the question the save asks
// before it keeps them (No: nothing is saved), each named with his date of appointment. None
// when every partner shares a year, or the partnership has no source.
std::optional<msgbox::Box> PartnersAfterLastYearQuestion(const PartnershipRecord& record);
// What a Form P of year `ya` is refused with while its shares need confirming: it is made from
// the shares the year keeps, which the save of the year's Form P asks for and keeps.
QString UnconfirmedFormPMessage(const QString& ya);

}  // namespace partnership
