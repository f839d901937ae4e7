#pragma once
// The year of assessment as the law knows it: how a year held as text is read, which years the
// program holds the law of, and what a computation of a year it does not hold follows.
//
// The law tables hold every year from firstHeldYear() to lastHeldYear(). A year after the last
// follows the law of the last, never that of an earlier year; a year before the first (or a text
// that is no year) follows the first. Either way the figures are the program's guess, and every
// window and print that shows them says so with notice().
//
// Where a new year goes: its row in law_table.cpp, which makes it held (nothing else names the
// last year held, so that a new year compiles that one file), its relief lines in reliefs.cpp
// where they change (a period open to the last year held reaches it by itself), and its scale in
// data/TaxSchedule.txt when the scale changed (docs/ARCHITECTURE.md lists every file).

#include <QDate>
#include <QString>

#include <optional>

namespace law {

// The first and the last year of assessment whose law the tables hold: the first and the last
// row of law_table.cpp.
int firstHeldYear();
int lastHeldYear();

// The years of assessment a new main database lists (a year after the last held one is offered,
// and says that its law is not held), and those of a new partnership database's own list.
inline constexpr int kFirstOfferedYear = 2001;
inline constexpr int kLastOfferedYear = 2026;
inline constexpr int kFirstPartnershipListYear = 1990;
inline constexpr int kLastPartnershipListYear = 2011;

// The leading number of a text, as BASIC's Val reads it: leading blanks skipped, digits up to
// the first character that is not one; 0 when there is none.
double val(const QString& text);

// The year a text holds: its leading whole number (0 when there is none).
int yearOf(const QString& ya);

// Whether the law tables hold the year.
bool isHeld(int year);
bool isHeld(const QString& ya);

// The year whose law a computation of the year follows: the year itself when it is held, the
// last held year for a later one, the first for an earlier one.
int lawYear(int year);
int lawYear(const QString& ya);

// What a window or print of a computation says about a year the law tables do not hold:
// "The law of YA 2016 is not in this program: figures follow YA 2015; check them." Empty for a
// year that is held.
QString notice(const QString& ya);

// The dates a basis period of a business for the year of assessment can cover: the accounts that
// close in the basis year, the year of assessment itself from YA 2000 (the year before it until
// then, the preceding-year basis), of twelve months or, for a first period, more. From 1 January
// of the year before the basis year to 31 December of the basis year; nothing for a text that is
// no year.
struct DatePeriod {
    QDate from, to;
    bool holds(const QDate& d) const { return d >= from && d <= to; }
};
std::optional<DatePeriod> basisPeriodDates(const QString& ya);
// The calendar year whose income a year of assessment taxes (the year itself from YA 2000).
int basisYear(int year);
// The basis year of a source without accounts (employment, dividends, interest, payments to a
// non-resident): 1 January to 31 December of basisYear; nothing for a text that is no year.
std::optional<DatePeriod> basisYearDates(const QString& ya);

}  // namespace law
