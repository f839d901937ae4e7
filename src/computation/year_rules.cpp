#include "computation/year_rules.h"

namespace computation::year_rules {

double val(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    int start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {

// Year tests by text compare the year as held with a four-digit year text.
bool fromYear(const QString& ya, const char* year)
{
    return ya >= QLatin1String(year);
}

}  // namespace

QString giftLabel(const QString& ya, int k)
{
    switch (k) {
        case 1:
            return val(ya) >= 2008
                       ? QStringLiteral("Gifts of Money to Approved Institutions or Organisations (C)")
                       : QStringLiteral("Gifts of Money to the Government, Local Authority or Approved Institutions");
        case 2:
            return QStringLiteral("Gifts of Artifacts, Manuscripts of Paintings");
        case 3:
            return QStringLiteral("Gifts of Money to Library");
        case 4:
            return QStringLiteral(
                "Gifts of Money or Contributions in kind for Providing Facilities in Public Places for the "
                "Benefits of Disabled Persons");
        case 5:
            return QStringLiteral("Gifts of Money or Medical Equipment to any Healthcare Facility");
        case 6:
            return QStringLiteral("Gifts of Paintings to National Art Gallery");
        case 7:
            return QStringLiteral("Gifts of Money or Contribution in kind for Approved Sports Activity (A)");
        case 8:
            return QStringLiteral(
                "Gifts of Money or Contribution in kind for Approved Project of National Interest  (B)");
        case 9:
            return QStringLiteral("Gifts of Money to the Government or Local Authority");
        default:
            return {};
    }
}

QString reliefLabel(const QString& ya, int k)
{
    static const char* const base[kReliefLines] = {
        "Self and Dependent Relative",
        "Medical Expenses for Parents",
        "Basic Supporting Equipment",
        "Disabled Individual",
        "Education Expenditure",
        "Medical Expenses",
        "Full Medical Check-Up",
        "Purchase of Books/ Magazines",
        "Housing Loan Interest",
        "Wife",
        "Alimony Payment to Previous Wife",
        "Husband",
        "Husband /Wife who is Disabled",
        "Children below 18 years",
        "Children 18 years & above and still studying",
        "Disabled Children",
        "Life Insurance and EPF",
        "Education and Medical Insurance",
        "Premium Annuity EPF",
        "Other Reliefs",
        "Purchase of Personal Computer",
        "Net Savings in Skim Simpanan Pendidikan Nasional (Total savings less total drawings during the year)",
        "Purchase of Sports Equipment for any sports activity as defined under the Sports Development Act 1997",
        "Broadband Subscription fees",
        "Deferred Annuity",
    };
    if (k < 1 || k > kReliefLines)
        return {};
    QString label = QString::fromLatin1(base[k - 1]);
    switch (k) {
        case 10:
            if (fromYear(ya, "2006"))
                label = QStringLiteral("Husband / Wife / Payment of Alimony to former Wife");
            break;
        case 11:
        case 12:
            if (fromYear(ya, "2006"))
                label.clear();
            break;
        case 2:
            if (fromYear(ya, "2007"))
                label = QStringLiteral("Medical Expenses for Parents on Treatment Certified by Medical Practitioner");
            break;
        case 3:
            if (fromYear(ya, "2007"))
                label = QStringLiteral(
                    "Basic Supporting Equipment for Self, Husband/Wife, Child or Parents who is a Disabled Person");
            break;
        case 5:
            if (fromYear(ya, "2008"))
                label = QStringLiteral(
                    "Education Expenditure (self) for acquiring law, accounting, Islamic financing, technical, "
                    "vocational, "
                    "industrial, scientific or technological skills or qualifications at tertiary level or any course "
                    "of "
                    "study at post graduate level");
            else if (fromYear(ya, "2007"))
                label = QStringLiteral(
                    "Education Expenditure (self) for acquiring law, accounting, Islamic financing, technical, "
                    "vocational, "
                    "industrial, scientific or technological skills or qualifications");
            break;
        case 6:
            if (fromYear(ya, "2007"))
                label = QStringLiteral("Medical Expenses for Serious Disease for Self, Husband/Wife or Child");
            break;
        case 7:
            if (fromYear(ya, "2007"))
                label = QStringLiteral("Full Medical Check-Up for Self, Husband/Wife or Child ");
            break;
        case 8:
            if (fromYear(ya, "2007"))
                label = QStringLiteral(
                    "Purchase of Books/ Magazines/ journals/ publication (excluding newspaper or prohibited "
                    "materials)");
            break;
        case 9:
            label = fromYear(ya, "2009")
                        ? QStringLiteral("Housing Load Interest (Both husband and wife amount for combine assessment)")
                        : QStringLiteral("Housing Load Interest");
            break;
        case 24:
            if (!fromYear(ya, "2010"))
                label.clear();
            break;
        case 25:
            if (!fromYear(ya, "2010"))
                label.clear();
            else if (fromYear(ya, "2012"))
                label = QStringLiteral("PRS and Deferred Annuity ");
            break;
        default:
            break;
    }
    return label;
}

QString rebateLabel(int k)
{
    switch (k) {
        case 1:
            return QStringLiteral("Tax Rebate Individual (If chargeable income <35,000)");
        case 2:
            return QStringLiteral(
                "Tax Rebate of Husband/ Wife (If chargeable income <35,000 and claiming Husband/Wife relief)");
        case 3:
            return QStringLiteral("Zakat or Fitrah");
        case 4:
            return QStringLiteral("Purchase of Personal Computer");
        case 5:
            return QStringLiteral("Levy");
        default:
            return {};
    }
}

QString incentiveClaimLabel(int k)
{
    switch (k) {
        case 1:
            return QStringLiteral("Allowance Section 7A");
        case 2:
            return QStringLiteral("Increase In Export Allowance");
        case 3:
            return QStringLiteral("Prospecting - Schedule 4 Expenditure");
        case 4:
            return QStringLiteral("Qualifying agriculture expenditure - Schedule 4A Expenditure");
        case 5:
            return QStringLiteral("Pioneer Income");
        case 6:
            return QStringLiteral("Approved Food Production Project");
        default:
            return {};
    }
}

std::array<double, kReliefLines> reliefLimits(const QString& ya)
{
    enum Group { From2005To2009, From2010To2011, From2012To2014, Year2015, Other };
    Group g = Other;
    if (ya >= QLatin1String("2005") && ya <= QLatin1String("2009"))
        g = From2005To2009;
    else if (ya >= QLatin1String("2010") && ya <= QLatin1String("2011"))
        g = From2010To2011;
    else if (ya >= QLatin1String("2012") && ya <= QLatin1String("2014"))
        g = From2012To2014;
    else if (ya == QLatin1String("2015"))
        g = Year2015;
    const bool listed = g != Other;

    std::array<double, kReliefLines> s{};
    s[0] = (g == From2010To2011 || g == From2012To2014 || g == Year2015) ? 9000 : 8000;
    s[1] = 5000;
    s[2] = g == Year2015 ? 6000 : 5000;
    s[3] = listed ? 6000 : 5000;
    s[4] = 5000;
    s[5] = g == Year2015 ? 6000 : 5000;
    s[6] = 500;
    s[7] = g == From2005To2009 ? 700 : (listed ? 1000 : 500);
    s[8] = g == From2005To2009 ? 2000 : (listed ? 10000 : 3000);
    s[9] = s[10] = s[11] = 3000;
    s[12] = listed ? 3500 : 2500;
    s[13] = s[15] = s[19] = 0;
    s[14] = 3000;
    s[16] = listed ? 6000 : 5000;
    s[17] = 3000;
    s[18] = 1000;
    s[23] = 500;
    s[24] = g == From2012To2014 ? 9000 : (g == Year2015 ? 6000 : 7000);
    // Raised from the year a relief was introduced or widened.
    if (fromYear(ya, "2007")) {
        s[7] = 1000;
        s[20] = 3000;
        s[21] = 3000;
    }
    if (fromYear(ya, "2008"))
        s[22] = 300;
    if (fromYear(ya, "2009"))
        s[8] = 10000;
    if (fromYear(ya, "2012"))
        s[21] = 6000;
    return s;
}

QString selfReliefAmount(const QString& ya)
{
    return ya.trimmed() >= QLatin1String("2010") ? QStringLiteral("9,000") : QStringLiteral("8,000");
}

std::vector<int> withdrawnReliefLines(const QString& ya)
{
    if (!(ya < QLatin1String("2006")) && val(ya) < 2009)
        return {9, 11, 12, 19, 20};
    if (val(ya) >= 2009)
        return {11, 12, 19, 20};
    return {};
}

int rebateAmount(const QString& ya)
{
    return val(ya) >= 2009 ? 400 : 350;
}

bool hasSpecialRelief(const QString& ya)
{
    // The special relief was a measure of YA 2013 alone; it was not given again.
    return val(ya) == 2013;
}

std::array<double, kOtherRateRows> otherRates(const QString& ya)
{
    const double y = val(ya);
    double flat = 25;
    if (y < 2009)
        flat = 28;
    else if (y == 2009)
        flat = 27;
    else if (y <= 2014)
        flat = 26;
    return {flat, 5, 8, 10, 12, 15, 0};
}

bool showsNoIncomeSpouseCaption(const QString& ya)
{
    return val(ya) >= 2007;
}

int residentCompanyRate(int ya)
{
    if (ya <= 2006)
        return 28;
    if (ya == 2007)
        return 27;
    if (ya == 2008)
        return 26;
    if (ya <= 2015)
        return 25;
    return 24;
}

}  // namespace computation::year_rules
