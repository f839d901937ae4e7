#pragma once
// The functions the law adds to the report layouts' formula language, so that a print says of a
// year what its windows say:
//   lawnotice(ya)            the notice of a year whose law is not held (law::notice), or ""
//   lawreliefnote(ya, row[, gender, status, type, on])
//                            "Not a relief of YA ...: not counted" beside a stored relief line
//                            (its row, counted from 1) the year does not have; with the profile's
//                            codes, "Not given: ...; not counted" beside a relief for a husband or
//                            wife the law does not give the taxpayer (law::reliefRefusal); or ""
//   dividendnotice(ya)       the notice of a year of exempt single-tier dividends, or ""
//   otherrate(ya, n)         the rate of row n (0 to 5) of a non-resident's income at other
//                            rates (0: the flat rate of the year)
// The program registers them at its start, with everything else it puts in place before its
// first window; so do the test and benchmark programs.

namespace law {

void registerReportFunctions();

}  // namespace law
