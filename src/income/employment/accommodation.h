#pragma once
// Living accommodation provided by the employer: its lines, the six cases that value a line,
// and the base they are valued on.
//
// Quantities: H1 and H2 are 30% and 3% of the amount received under paragraph 13(1)(a) less
// the share-option perquisite; n the months of occupancy, m the months of employment in the
// year; F the defined value (monthly rate x m); X/Y the portion of shared accommodation or of
// accommodation partly used for the employer's purposes.
//
//   case 1  H2 x n/m                                  government officer, or type B2
//   case 2  lower of H1 and F, x n/m                  employee or service director, B1, self
//   case 3  lower of H1 and F x X/Y, x n/m            employee or service director, B1, shared
//   case 4  as case 3                                 ... B1, accommodation for company purpose
//   case 5  F x n/m                                   controlled company director, B1, self
//   case 6  F x X/Y x n/m                             controlled company director, B1, shared

#include <QString>

#include <vector>

namespace employment {

// One accommodation line as it is stored (INCOME_EMP_ACCOM), every cell a text.
struct AccommodationLine {
    QString id;             // line number 1..n
    QString post;           // "1" government officer, "2" employee / service director, "3" controlled director
    QString type;           // "1" normal (B1), "2" hotel, hostel, plantation or forest premises (B2)
    QString occupancy;      // "1" self, "2" shared, "3" company purpose; "0" on a line of case 1
    QString sharedPortion;  // X and Y of shared accommodation
    QString sharedFull;
    QString accomPortion;  // X and Y of accommodation for company purpose
    QString accomFull;
    QString periodOccu;  // n
    QString periodEmp;   // m
    QString monthRate;
    QString defineValue;  // F
    QString caseNo;       // "1" to "6", empty when no case applies
    QString amount;       // the value, whole ringgit
    bool operator==(const AccommodationLine&) const = default;
};

// The amount received (G) and the two limits worked out from it, each rounded to whole ringgit
// as the accommodation dialog shows them. The entry window re-values its lines on the same base,
// so that a line keeps the value the dialog gave it until the receipts change.
struct AccommodationBase {
    double received = 0;
    double h1 = 0;
    double h2 = 0;
};
AccommodationBase accommodationBase(double totalReceipts, const QString& esosPerquisite);

// The value of a line, whole ringgit with thousands separators; "0" for an unknown case. An m
// or Y of 0 counts as 1.
QString LivingAccommodationValue(const QString& caseNo, double h1, double h2, double n, double m, double f, double x,
                                 double y);

// Re-values every line that has a case on `base` and returns the sum of the values of all lines
// (a line without a case keeps its value and adds nothing).
double RecalcAccommodationBenefit(std::vector<AccommodationLine>& lines, const AccommodationBase& base);

// The case of a choice of post (1-3), type (1-2) and occupancy (1-3); 0 is "not chosen". Empty
// when no case applies.
QString SelectAccommodationCase(int post, int type, int occupancy);

// The description and formula captions of a case (1 to 6); empty texts for any other.
struct AccommodationCaseText {
    QString description;
    QString formula;
};
AccommodationCaseText AccomCaseTexts(const QString& caseNo);

// The texts the accommodation list shows for the codes.
QString accommodationPostText(const QString& post);
QString accommodationTypeText(const QString& type);
QString accommodationOccupancyText(const QString& occupancy);

// Renumbers the lines 1..n in their order.
void renumberAccommodation(std::vector<AccommodationLine>& lines);
// The sum of the values of the lines, rounded to whole ringgit.
double accommodationTotal(const std::vector<AccommodationLine>& lines);

}  // namespace employment
