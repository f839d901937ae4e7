#pragma once
// The apportionment of a gratuity over the years of service. A service that touches few
// calendar years is apportioned by its days in each year; a longer one in equal shares over the
// last years ending with the year of assessment (the year rules say how many, and from which
// year of assessment the rule changes). The share of the year of assessment is the year's
// gratuity; the shares of earlier years are preceding-year income.
//
// Every year counts its real days (366 in a leap year), so the days of the lines add up to the
// days of service, and the amounts are rounded so that they add up to the total.

#include "income/employment/EmploymentDetails.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace employment {

// Whole years and remaining months of service, the first and the last day both served: the
// completed months, in years and months; 0 and 0 for a period that ends before it starts.
struct ServicePeriod {
    int years = 0;
    int months = 0;
};
ServicePeriod servicePeriod(const QDate& from, const QDate& to);

// Why a gratuity cannot be apportioned: the message and the control that gets the focus
// ("txtTotalGratuity", "dtpPeriodService(0)" or "dtpPeriodService(1)").
struct GratuityRefusal {
    QString message;
    QString control;
};
// The checks of the gratuity's Save: a total that is no number; for a positive total, a period
// that does not end in the year of assessment or is not at least two days long.
std::optional<GratuityRefusal> checkGratuity(const QString& totalText, const QDate& from, const QDate& to,
                                             const QString& ya);

struct GratuityApportionment {
    int method = 0;           // 1 by days, 2 equal shares, 0 no gratuity
    int lineCount = 0;        // 6, or 5 for equal fifths
    qint32 completeDays = 0;  // the days of service the period method divides by
    std::array<GratuityLine, kGratuityLines> lines;
    QString yearAmount = QStringLiteral("0");  // the share of the year of assessment
};
// The lines of a total (its text as typed is repeated in the computation column). A total of
// zero or less gives no lines.
GratuityApportionment BuildGratuityApportionment(const QString& totalText, const QDate& from, const QDate& to,
                                                 const QString& ya);

// The caption of the equal-shares method for the year of assessment.
QString equalSharesCaption(const QString& ya);

}  // namespace employment
