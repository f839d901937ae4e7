#include "income/employment/accommodation.h"

#include "platform/amount.h"

#include <initializer_list>
#include <utility>

namespace employment {

AccommodationBase accommodationBase(double totalReceipts, const QString& esosPerquisite)
{
    AccommodationBase b;
    b.received = amount::round(totalReceipts - amount::parse(esosPerquisite));
    b.h1 = amount::round(b.received * 0.3);
    b.h2 = amount::round(b.received * 0.03);
    return b;
}

QString LivingAccommodationValue(const QString& caseNo, double h1, double h2, double n, double m, double f, double x,
                                 double y)
{
    if (m == 0)
        m = 1;
    if (y == 0)
        y = 1;
    double z = 0;
    if (caseNo == QLatin1String("1")) {
        z = n / m * h2;
    } else if (caseNo == QLatin1String("2")) {
        z = h1 < f ? n / m * h1 : n / m * f;
    } else if (caseNo == QLatin1String("3") || caseNo == QLatin1String("4")) {
        z = f * x / y > h1 ? n / m * h1 : x / y * f * (n / m);
    } else if (caseNo == QLatin1String("5")) {
        z = n / m * f;
    } else if (caseNo == QLatin1String("6")) {
        z = x / y * f * (n / m);
    }
    return amount::formatWhole(z);
}

double RecalcAccommodationBenefit(std::vector<AccommodationLine>& lines, const AccommodationBase& base)
{
    double total = 0;
    for (AccommodationLine& l : lines) {
        if (l.caseNo.trimmed().isEmpty())
            continue;
        double x = 1;
        double y = 1;
        if (l.occupancy == QLatin1String("2")) {
            x = amount::parse(l.sharedPortion);
            y = amount::parse(l.sharedFull);
        } else if (l.occupancy == QLatin1String("3")) {
            x = amount::parse(l.accomPortion);
            y = amount::parse(l.accomFull);
        }
        l.amount = LivingAccommodationValue(l.caseNo, base.h1, base.h2, amount::parse(l.periodOccu),
                                            amount::parse(l.periodEmp), amount::parse(l.defineValue), x, y);
        total += amount::parse(l.amount);
    }
    return total;
}

QString SelectAccommodationCase(int post, int type, int occupancy)
{
    // A controlled company director in a hotel, hostel or estate premises is valued as the
    // other posts are there (the case's own description names that director).
    if ((post == 1 && (type == 1 || type == 2)) || ((post == 2 || post == 3) && type == 2))
        return QStringLiteral("1");
    if (post == 2 && type == 1) {
        switch (occupancy) {
            case 1:
                return QStringLiteral("2");
            case 2:
                return QStringLiteral("3");
            case 3:
                return QStringLiteral("4");
            default:
                return {};
        }
    }
    if (post == 3 && type == 1) {
        if (occupancy == 1)
            return QStringLiteral("5");
        if (occupancy == 2)
            return QStringLiteral("6");
    }
    return {};
}

AccommodationCaseText AccomCaseTexts(const QString& caseNo)
{
    // Each case: its description, and the formula of its value.
    static const struct {
        const char* caseNo;
        const char* description;
        const char* formula;
    } kCases[] = {
        {"1",
         "Goverment Officer provided with accommodation B1 or B2, and normal employee, Controlled "
         "Company Director given Accommodation Type B2 ",
         "Amount H2 * (n)/(m)"},
        {"2",
         "Normal Employee and Service Director provided accommodation type B1 and status of "
         "occupancy is C1",
         "Amount H1 or F (whichever is lower) * (n)/(m) "},
        {"3",
         "Normal Employee and Service Director provided accommodation type B1 and status of "
         "occupancy is C2",
         "Amount H1 or F * X/Y (whichever is lower) * (n)/(m) "},
        {"4",
         "Normal Employee and Service Director provided accommodation type B1 and status of "
         "occupancy is C3",
         "Amount H1 or F * X/Y (whichever is lower) * (n)/(m) "},
        {"5",
         "Controlled Company Director (Non Service Director) provided accommodation type B1 and "
         "status of occupancy is C1",
         "Amount F * (n)/(m)"},
        {"6",
         "Controlled Company Director (Non Service Director) provided accommodation type B1 and "
         "status of occupancy is C2",
         "Amount F * X/Y * (n)/(m)"},
    };
    const QString c = caseNo.trimmed();
    for (const auto& k : kCases)
        if (c == QLatin1String(k.caseNo))
            return {QString::fromLatin1(k.description), QString::fromLatin1(k.formula)};
    return {};
}

namespace {

// The text `texts` give a code (code, text), empty for a code they do not list.
QString codeText(const QString& code, std::initializer_list<std::pair<const char*, const char*>> texts)
{
    for (const auto& [c, text] : texts)
        if (code == QLatin1String(c))
            return QString::fromLatin1(text);
    return {};
}

}  // namespace

QString accommodationPostText(const QString& post)
{
    return codeText(post, {{"2", "2-Normal Employee /Service Director"}, {"3", "3-Controlled Company Director"}});
}

QString accommodationTypeText(const QString& type)
{
    return codeText(type, {{"1", "1-Normal Accommodation"},
                           {"2", "2-Hotel, hostel, premises on plantation/ in forest and similar premises"}});
}

QString accommodationOccupancyText(const QString& occupancy)
{
    return codeText(occupancy, {{"1", "1-Self"}, {"2", "2-Shared"}, {"3", "3-Accommodation for company purpose"}});
}

void renumberAccommodation(std::vector<AccommodationLine>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].id = QString::number(i + 1);
}

double accommodationTotal(const std::vector<AccommodationLine>& lines)
{
    double total = 0;
    for (const AccommodationLine& l : lines)
        total += amount::parse(l.amount);
    return amount::round(total);
}

}  // namespace employment
