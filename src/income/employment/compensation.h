#pragma once
// Compensation for loss of employment: the completed years of service and the part of the
// compensation that is exempt (an amount per completed year, never more than the compensation).

#include <QDate>
#include <QString>

namespace employment {

// The whole years of service from the day commenced to the day ceased, both counted: the years
// after which the anniversary of commencement falls on or before the day after cessation.
// 1 January 2001 to 31 December 2003 is three years; 1 July 2000 to 31 December 2004 four.
// 0 when the service ends before it starts.
int CompletedYears(const QDate& commenced, const QDate& ceased);

struct CompensationFigures {
    QString ratePerYear;  // the exemption per completed year as the dialog shows it
    QString exemption;
    QString taxable;
};
// The exemption and the taxable compensation. Without the exception the rate per year is the
// statutory one for the day ceased; with it, `exceptionRate`.
CompensationFigures CalcCompensationExemption(const QString& compensation, const QString& completedYears,
                                              const QDate& ceased, bool exception, const QString& exceptionRate);

}  // namespace employment
