#include "shell/forms/BasisDates.h"

#include "law/year.h"
#include "platform/msgbox.h"

#include <QDateTimeEdit>
#include <QLocale>

namespace forms {

QDate StartDateOfBasisYear(const QString& ya)
{
    const QDate today = QDate::currentDate();
    const std::optional<law::DatePeriod> basis = law::basisYearDates(ya);
    if (!basis || basis->holds(today))
        return today;
    return basis->to;
}

bool DateFitsBasisYear(QDateTimeEdit* box, const QString& caption, const QString& ya)
{
    const std::optional<law::DatePeriod> basis = law::basisYearDates(ya);
    const QDate date = box->date();
    if (!basis || !date.isValid() || basis->holds(date))
        return true;
    return OutsideSavedAllTheSame(box, caption, ya, QStringLiteral("basis year"), *basis);
}

bool OutsideSavedAllTheSame(QDateTimeEdit* box, const QString& caption, const QString& ya, const QString& what,
                            const law::DatePeriod& period, const QString& before)
{
    const QLocale english = QLocale::c();
    const QString dd = QStringLiteral("dd MMM yyyy");
    const QString question =
        QStringLiteral("%1 %2 lies outside the %3 of the year of assessment %4 (%5%6 to %7).\r\nSave it all the same ?")
            .arg(caption, english.toString(box->date(), dd), what, ya.trimmed(), before,
                 english.toString(period.from, dd), english.toString(period.to, dd));
    return SavedAllTheSame(box, question);
}

bool SavedAllTheSame(QDateTimeEdit* box, const QString& question)
{
    if (msgbox::MsgBox(question, msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) == msgbox::vbYes)
        return true;
    box->setFocus();
    return false;
}

}  // namespace forms
