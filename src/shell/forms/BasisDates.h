#pragma once
// The dates of a record's entries and its year of assessment: a new entry starts in the record's
// basis year (never at a date of another year that only happens to be today's), and a date
// outside it is asked about before it is stored, however it came to be there.

#include "law/year.h"

#include <QDate>
#include <QString>

class QDateTimeEdit;

namespace forms {

// The date a new entry of a record of year `ya` starts at: today when today lies in the basis
// year of `ya`, else the basis year's last day; today for a text that is no year.
QDate StartDateOfBasisYear(const QString& ya);

// A date outside the basis year of the record's year of assessment (a source without accounts)
// is asked about: "Payment Date 15 Jan 2011 lies outside the basis year of the year of assessment
// 2009 (1 Jan 2009 to 31 Dec 2009). Save it all the same ?". True to go on; No gives the date box
// the focus.
bool DateFitsBasisYear(QDateTimeEdit* box, const QString& caption, const QString& ya);

// The question about a date outside its period, with Yes and No: true to go on; No gives the
// date box the focus.
bool SavedAllTheSame(QDateTimeEdit* box, const QString& question);
// That question for the box's date, which lies outside `period`, the `what` ("basis year") of
// the year of assessment `ya`: "<caption> <date> lies outside the <what> of the year of
// assessment <ya> (<before><from> to <to>)."
bool OutsideSavedAllTheSame(QDateTimeEdit* box, const QString& caption, const QString& ya, const QString& what,
                            const law::DatePeriod& period, const QString& before = {});

}  // namespace forms
