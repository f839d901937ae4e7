#pragma once
// The scale of tax charged on chargeable income, by year of assessment, as TaxSchedule.txt gives
// it (its layout is described in TaxSchedule-format.txt beside it), and the tax that a scale
// charges on an amount.
//
// The file holds the scales, each in force from its first year until the next one begins; which
// year takes which scale is the law of the year (law::scaleStart). The scale of a year that takes
// the file's first scale and that the database already holds is kept as it is; every other year
// is loaded from the file each time it is needed, so that a changed file takes effect at the
// next computation.

#include "reference/code_lists.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace reference {

// One band of the scale of one year: a row of TAX_SCHE_TAXCHARGE, in column order.
struct TaxBand {
    int line = 0;     // the line of the file it came from
    QString TC_YEAR;  // the year it was loaded for (not the scale's first year)
    double TC_BAND_NO = 0;
    QString TC_CATEGORY;
    double TC_CHARGEABLE_INCOME_FIRST = 0;
    double TC_CHARGEABLE_INCOME_NEXT = 0;
    QString TC_DESC_FIRST;
    QString TC_DESC_NEXT;
    double TC_RATE_FIRST = 0;
    double TC_RATE_NEXT = 0;
    double TC_TAX_FIRST = 0;
    double TC_TAX_NEXT = 0;
    QString TC_ROWSTATUS;

    // The last, open-ended band: its row status reads "L" once blanks are removed.
    bool isLast() const;
};

// The first year of the scale whose lines a year of assessment takes (law::scaleStart), or
// nothing for a part of a year, which no scale takes.
std::optional<int> scaleForYear(const QString& yearText);

// Whether a year's scale stays as the table holds it when the table has rows for it
// (law::keepsStoredScale: the years of the scale of YA 2002 to 2008).
bool keepsStoredScale(const QString& yearText);

// The bands of a year, read from the lines of TaxSchedule.txt in file order, each under the
// given year text. Every line must begin with a number (its scale's first year), so a blank line
// or a line that does not is bad, whatever scale it belongs to; a line of the year's scale must
// have twelve fields with numbers where the columns hold numbers (a whole band number). A band
// number twice and bands that overlap are refused at their line, a file larger than any scale
// file (kTaxScaleFile) as a whole. The load stops at the first bad line, with the bands of the
// lines before it.
Parsed<TaxBand> loadScaleForYear(const QStringList& lines, const QString& yearText,
                                 const QString& fileName = QStringLiteral("TaxSchedule.txt"));
Parsed<TaxBand> readScaleForYear(const QString& path, const QString& yearText);
// The same over the bytes of the file, read already (`fileName` names it in the errors).
Parsed<TaxBand> scaleForYearIn(const QByteArray& bytes, const QString& yearText,
                               const QString& fileName = QStringLiteral("TaxSchedule.txt"));

// The tax that a scale charges on an amount X (the chargeable income less the part taxed at a
// fixed rate), split the way the computation shows it.
struct ScaleTax {
    const TaxBand* band = nullptr;  // the band that holds X
    double firstIncome = 0;         // the part taxed "on the first" (TC_TAX_FIRST_INCOME)
    double balanceIncome = 0;       // the rest (TC_TAX_BALANCE_INCOME)
    double balanceRate = 0;         // its rate in percent (TC_TAX_BALANCE_RATE)
    double firstTax = 0;            // tax on the first part, to the sen (TC_TAX_FIRST_TAX)
    double balanceTax = 0;          // tax on the rest, to the sen (TC_TAX_BALANCE_TAX)

    double total() const;  // the two taxes added, to the sen
};

// The band of the lowest band number whose limits enclose X, both ends included (the last band
// has no upper limit), and the tax on X there; nothing when no band holds X. The first part is
// the band's lowest income less 1 in whole ringgit, or X itself for a band that starts at 0 or
// 1; the rest is X less the first part in whole ringgit; each tax is rounded to the sen, halves
// away from zero.
std::optional<ScaleTax> taxOnScale(const std::vector<TaxBand>& bands, double x);

// The lines of the scale list ("Kategori", income band (a), calculation (b), rate (c), tax (d)):
// a band without wording for its first part takes one line; any other band two, the second
// with the rate and the band's tax ("........." on the last band); every band but the last is
// followed by a line of blanks. Amounts show as whole ringgit with thousands separators, the
// rate as stored. The bands are listed in the order given.
using ScaleListLine = std::array<QString, 5>;
std::vector<ScaleListLine> scaleListLines(const std::vector<TaxBand>& bands);

}  // namespace reference
