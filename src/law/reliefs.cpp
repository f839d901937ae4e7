// The relief lines of every year the program holds, as a table: each line with the periods of
// years it exists in, the caption the reliefs dialog gives it and the limit that applies in each
// period. A year that no period of a line covers does not have the line.
//
// Sources: the revenue authority's tables of individual reliefs by year of assessment, the
// explanatory notes of Forms B and BE, the Income Tax Act 1967 ss.46 to 49 as the Finance Acts
// amended them (the limits before YA 2005: disabled individual 5,000, disabled husband or wife
// 2,500, life insurance and EPF 5,000, books 500; the housing loan interest of 5,000, 3,000 and
// 2,000 in YA 2003 to 2005 and of 10,000 from YA 2009; the deferred annuity within 7,000 with life insurance and EPF in
// YA 2010 and 2011 and with a limit of 3,000 of its own, with the private retirement scheme, from YA 2012, Finance Act
// 2012 s.10).

#include "law/reliefs.h"

#include "law/law.h"
#include "platform/amount.h"

#include <vector>

namespace law {

namespace {

// How a line's limit label reads: the bare amount of a relief given in full, "Limited To" a
// limit, or nothing (a total of other figures, a part of another line's limit).
enum class Label { Amount, Limited, None };
// How the window shows a line in a year that does not have it: its caption and a closed box,
// no caption at all, or not at all.
enum class Outside { Closed, Blank, Hidden };

struct Period {
    int from;
    int to;
    double limit;
    const char* caption;          // nullptr: the line's name
    const char* name = nullptr;   // how the years of the period name the line; nullptr: its name
};

struct Line {
    const char* name;
    Label label;
    Outside before;  // in the years before its first period
    Outside after;   // between and after its periods
    std::vector<Period> periods;
    bool allOrNothing = false;  // a typed line given in full or not at all
};

// The periods' open ends: a period from F starts with the first year held, one to L reaches the
// last year held, whichever that is (every year asked of the table is a year held, lawYear), so
// that a new year of law takes the lines that go on as they were without a word here.
constexpr int F = 0;
constexpr int L = 9999;

const char* const kMedicalParents2007 = "Medical Expenses for Parents on Treatment Certified by Medical Practitioner";
const char* const kEquipment2007 =
    "Basic Supporting Equipment for Self, Husband/Wife, Child or Parents who is a Disabled Person";
const char* const kEducation2007 =
    "Education Expenditure (self) for acquiring law, accounting, Islamic financing, technical, vocational, "
    "industrial, scientific or technological skills or qualifications";
const char* const kEducation2008 =
    "Education Expenditure (self) for acquiring law, accounting, Islamic financing, technical, vocational, "
    "industrial, scientific or technological skills or qualifications at tertiary level or any course of study at "
    "post graduate level";
const char* const kSeriousDisease2007 = "Medical Expenses for Serious Disease for Self, Husband/Wife or Child";
const char* const kCheckUp2007 = "Full Medical Check-Up for Self, Husband/Wife or Child ";
const char* const kBooks2007 =
    "Purchase of Books/ Magazines/ journals/ publication (excluding newspaper or prohibited materials)";
const char* const kHousingLoan2009 = "Housing Loan Interest (Both husband and wife amount for combine assessment)";
const char* const kSpouse2006 = "Husband / Wife / Payment of Alimony to former Wife";
// The limit of life insurance and EPF from YA 2005, and the part of the deferred annuity of YA
// 2010 and 2011 given outside it.
constexpr double kLifeLimit2005 = 6000;
constexpr double kAnnuityOwnPart = 1000;

const std::vector<Line>& reliefLineTable()
{
    static const std::vector<Line> t = {
        // 0: given in full to a taxpayer assessed in his own name.
        {"Self and Dependent Relative",
         Label::Amount,
         Outside::Closed,
         Outside::Closed,
         {{F, 2009, 8000, nullptr}, {2010, L, 9000, nullptr}}},
        {"Medical Expenses for Parents",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{F, 2006, 5000, nullptr}, {2007, L, 5000, kMedicalParents2007}}},
        {"Basic Supporting Equipment",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{F, 2006, 5000, nullptr}, {2007, 2014, 5000, kEquipment2007}, {2015, L, 6000, kEquipment2007}}},
        {"Disabled Individual",
         Label::Amount,
         Outside::Closed,
         Outside::Closed,
         {{F, 2004, 5000, nullptr}, {2005, L, 6000, nullptr}},
         true},
        {"Education Expenditure",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{F, 2006, 5000, nullptr}, {2007, 2007, 5000, kEducation2007}, {2008, L, 5000, kEducation2008}}},
        // 5: with the check-up of line 6 within this limit.
        {"Medical Expenses",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{F, 2006, 5000, nullptr}, {2007, 2014, 5000, kSeriousDisease2007}, {2015, L, 6000, kSeriousDisease2007}}},
        {"Full Medical Check-Up",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{F, 2006, 500, nullptr}, {2007, L, 500, kCheckUp2007}}},
        {"Purchase of Books/ Magazines",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{F, 2004, 500, nullptr}, {2005, 2006, 700, nullptr}, {2007, L, 1000, kBooks2007}}},
        // 8: the interest on the loan for a first home bought from 1 June 2003 to 31 May 2004,
        // 5,000 in YA 2003, 3,000 in 2004 and 2,000 in 2005 (s.46A, inserted by the Finance Act 2003,
        // Act 631 s.10: no such relief before YA 2003); and of a home bought from 10 March 2009 to
        // 31 December 2010 from YA 2009.
        {"Housing Loan Interest",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{2003, 2003, 5000, nullptr},
          {2004, 2004, 3000, nullptr},
          {2005, 2005, 2000, nullptr},
          {2009, L, 10000, kHousingLoan2009}}},
        // 9 and 10: the wife and the alimony within one limit; from YA 2006 one line.
        {"Wife",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{F, 2005, 3000, nullptr}, {2006, L, 3000, kSpouse2006, "Husband / Wife"}}},
        {"Alimony Payment to Previous Wife", Label::None, Outside::Blank, Outside::Blank, {{F, 2005, 3000, nullptr}}},
        {"Husband", Label::Limited, Outside::Blank, Outside::Blank, {{F, 2005, 3000, nullptr}}, true},
        {"Husband /Wife who is Disabled",
         Label::Amount,
         Outside::Closed,
         Outside::Closed,
         {{F, 2004, 2500, nullptr}, {2005, L, 3500, nullptr}},
         true},
        // 13 to 15: the children's lists, 16 to 18 the premium lists, 19 the other reliefs.
        {"Children below 18 years", Label::None, Outside::Closed, Outside::Closed, {{F, L, 0, nullptr}}},
        {"Children 18 years & above and still studying",
         Label::None,
         Outside::Closed,
         Outside::Closed,
         {{F, L, 0, nullptr}}},
        {"Disabled Children", Label::None, Outside::Closed, Outside::Closed, {{F, L, 0, nullptr}}},
        {"Life Insurance and EPF",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{F, 2004, 5000, nullptr}, {2005, L, kLifeLimit2005, nullptr}}},
        {"Education and Medical Insurance", Label::Limited, Outside::Closed, Outside::Closed, {{F, L, 3000, nullptr}}},
        {"Premium Annuity EPF", Label::Limited, Outside::Closed, Outside::Closed, {{F, 2005, 1000, nullptr}}},
        {"Other Reliefs", Label::None, Outside::Closed, Outside::Closed, {{F, 2005, 0, nullptr}}},
        // 20 to 22: the reliefs of YA 2007 and 2008 onward.
        {"Purchase of Personal Computer", Label::Limited, Outside::Closed, Outside::Closed, {{2007, L, 3000, nullptr}}},
        {"Net Savings in Skim Simpanan Pendidikan Nasional (Total savings less total drawings during the year)",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{2007, 2011, 3000, nullptr}, {2012, L, 6000, nullptr}}},
        {"Purchase of Sports Equipment for any sports activity as defined under the Sports Development Act 1997",
         Label::Limited,
         Outside::Closed,
         Outside::Closed,
         {{2008, L, 300, nullptr}}},
        // 23: YA 2010 to 2012 only.
        {"Broadband Subscription fees", Label::Limited, Outside::Blank, Outside::Hidden, {{2010, 2012, 500, nullptr}}},
        // 24: in YA 2010 and 2011 1,000 of its own and the rest within the 6,000 of line 16,
        // 7,000 in all (s.49(1A) as the Finance Act 2010 inserted it; the Inland Revenue Board's
        // "List of Tax Relief for Resident Individual 2010": "Premium on new annuity scheme ...
        // 1,000 (Limited)", the "amount exceeding RM1000 can be claimed together with life
        // insurance premium"): alone it takes up to 7,000, within the joint limit below. From
        // YA 2012 3,000 of its own with the private retirement scheme (Finance Act 2012, Act
        // 742 s.10, which struck out the "seven thousand ringgit" of s.49(1A)(b)).
        {"Deferred Annuity",
         Label::Limited,
         Outside::Blank,
         Outside::Blank,
         {{2010, 2011, kAnnuityOwnPart + kLifeLimit2005, nullptr},
          {2012, L, 3000, "PRS and Deferred Annuity ", "PRS and Deferred Annuity"}}},
    };
    return t;
}

// The limit of lines 16 and 24 together, in the years they share one.
struct Joint {
    int from;
    int to;
    double limit;
};
constexpr Joint kLifeAndAnnuity[] = {{F, 2011, kLifeLimit2005 + kAnnuityOwnPart}};

const Line& reliefLine(int n)
{
    return reliefLineTable()[static_cast<size_t>(n)];
}

const Period* periodOf(const Line& l, int year)
{
    for (const Period& p : l.periods)
        if (year >= p.from && year <= p.to)
            return &p;
    return nullptr;
}

const Joint* jointOf(int year)
{
    for (const Joint& j : kLifeAndAnnuity)
        if (year >= j.from && year <= j.to)
            return &j;
    return nullptr;
}

QString limitedTo(double limit)
{
    return QStringLiteral("Limited To ") + amount::general(limit);
}

double limitOf(int n, int year)
{
    const Period* p = periodOf(reliefLine(n), year);
    return p ? p->limit : 0;
}

}  // namespace

QString reliefName(int n)
{
    if (n < 0 || n >= kReliefLines)
        return {};
    return QString::fromLatin1(reliefLine(n).name);
}

QString reliefName(const QString& ya, int n)
{
    if (n < 0 || n >= kReliefLines)
        return {};
    const Period* p = periodOf(reliefLine(n), lawYear(ya));
    return p && p->name ? QString::fromLatin1(p->name) : reliefName(n);
}

namespace {

std::array<double, kReliefLines> limitsOf(int year)
{
    std::array<double, kReliefLines> s{};
    for (int n = 0; n < kReliefLines; ++n)
        s[static_cast<size_t>(n)] = limitOf(n, year);
    // Slot 14 (line 14 is a total of children) holds the limit of the deferred annuity, slot 24
    // that of lines 16 and 24 together.
    s[kChildStudyingLine] = limitOf(kDeferredAnnuityLine, year);
    const Joint* joint = jointOf(year);
    s[kDeferredAnnuityLine] = joint ? joint->limit : limitOf(kLifeLine, year) + limitOf(kDeferredAnnuityLine, year);
    return s;
}

bool shareLimit(int year)
{
    return jointOf(year) != nullptr && periodOf(reliefLine(kDeferredAnnuityLine), year) != nullptr;
}

std::vector<SharedReliefLimit> sharedLimitsOf(int year)
{
    std::vector<SharedReliefLimit> shared;
    // The check-up within the medical expenses, the alimony within the wife's relief: in the
    // years that have both lines, within the limit of the first.
    for (const auto& [first, second] : {std::pair{kMedicalLine, kCheckUpLine}, std::pair{kWifeLine, kAlimonyLine}})
        if (periodOf(reliefLine(first), year) && periodOf(reliefLine(second), year))
            shared.push_back({first, second, limitOf(first, year)});
    if (shareLimit(year))
        shared.push_back({kLifeLine, kDeferredAnnuityLine, limitsOf(year)[kDeferredAnnuityLine]});
    return shared;
}

ReliefYear shownIn(int year)
{
    ReliefYear y;
    y.limits = limitsOf(year);
    const bool shared = shareLimit(year);
    for (int n = 0; n < kReliefLines; ++n) {
        const Line& l = reliefLine(n);
        ReliefLine& shown = y.lines[static_cast<size_t>(n)];
        const Period* p = periodOf(l, year);
        if (!p) {
            const Outside o = year < l.periods.front().from ? l.before : l.after;
            shown.inYear = false;
            shown.shown = o != Outside::Hidden;
            if (o == Outside::Closed)
                shown.caption = QString::fromLatin1(l.name);
            continue;
        }
        shown.caption = QString::fromLatin1(p->caption ? p->caption : l.name);
        // Lines 16 and 24 sharing one limit state it once, beside both.
        if (shared && (n == kLifeLine || n == kDeferredAnnuityLine))
            continue;
        if (n == kLifeLine && !periodOf(reliefLine(kDeferredAnnuityLine), year))
            continue;  // the label beside lines 16 and 24 states it
        switch (l.label) {
            case Label::Amount:
                shown.limitLabel = amount::general(p->limit);
                break;
            case Label::Limited:
                if (p->limit != 0)
                    shown.limitLabel = limitedTo(p->limit);
                break;
            case Label::None:
                break;
        }
    }
    if (shared)
        y.jointLimitLabel = limitedTo(y.limits[kDeferredAnnuityLine]);
    else if (!periodOf(reliefLine(kDeferredAnnuityLine), year))
        y.jointLimitLabel = limitedTo(y.limits[kLifeLine]);
    return y;
}

// What the law gives the relief lines in one year.
struct YearReliefs {
    ReliefYear shown;
    std::array<double, kReliefLines> lineLimits{};
    std::vector<SharedReliefLimit> shared;
};

// The relief lines of the year whose law a year of assessment follows, worked out once for every
// year held: a computation asks for them hundreds of times at every load, and the law does not
// change while the program runs.
const YearReliefs& reliefsOf(const QString& ya)
{
    static const std::vector<YearReliefs> years = [] {
        std::vector<YearReliefs> all;
        for (int year = firstHeldYear(); year <= lastHeldYear(); ++year) {
            YearReliefs r{shownIn(year), {}, sharedLimitsOf(year)};
            for (int n = 0; n < kReliefLines; ++n)
                r.lineLimits[static_cast<size_t>(n)] = limitOf(n, year);
            all.push_back(std::move(r));
        }
        return all;
    }();
    return years[static_cast<size_t>(lawYear(ya) - firstHeldYear())];
}

}  // namespace

bool hasReliefLine(const QString& ya, int n)
{
    return n >= 0 && n < kReliefLines && reliefsOf(ya).shown.lines[static_cast<size_t>(n)].inYear;
}

std::array<double, kReliefLines> reliefLimits(const QString& ya)
{
    return reliefsOf(ya).shown.limits;
}

bool lifeAndAnnuityShareLimit(const QString& ya)
{
    return shareLimit(lawYear(ya));
}

double reliefLineLimit(const QString& ya, int n)
{
    return n >= 0 && n < kReliefLines ? reliefsOf(ya).lineLimits[static_cast<size_t>(n)] : 0;
}

bool reliefAllOrNothing(int n)
{
    return n >= 0 && n < kReliefLines && reliefLine(n).allOrNothing;
}

double reliefWithinItsLimit(const QString& ya, int n, double amount)
{
    const double limit = reliefLineLimit(ya, n);
    if (reliefAllOrNothing(n))
        return amount != 0 ? limit : 0;
    return limit != 0 && amount > limit ? limit : amount;
}

const std::vector<SharedReliefLimit>& sharedReliefLimits(const QString& ya)
{
    return reliefsOf(ya).shared;
}

const ReliefYear& reliefYear(const QString& ya)
{
    return reliefsOf(ya).shown;
}

QString reliefLabel(const QString& ya, int k)
{
    if (k < 1 || k > kReliefLines)
        return {};
    return reliefYear(ya).lines[static_cast<size_t>(k - 1)].caption;
}

QString selfReliefAmount(const QString& ya)
{
    return amount::formatWhole(limitOf(kSelfLine, lawYear(ya)));
}

SpouseBasis spouseBasis(const QString& genderCode, const QString& maritalStatus, const QString& assessmentType,
                        const QString& assessmentOn)
{
    SpouseBasis b;
    b.known = true;
    const QString gender = genderCode.trimmed();
    b.gender = gender == QLatin1String("1")   ? SpouseBasis::Gender::Male
               : gender == QLatin1String("2") ? SpouseBasis::Gender::Female
                                              : SpouseBasis::Gender::Unknown;
    b.maritalStatus = maritalStatus.trimmed();
    b.assessmentType = assessmentType.trimmed();
    const QString on = assessmentOn.trimmed();
    if (b.assessmentType == QLatin1String("1"))
        b.forTheSpouse = (b.gender == SpouseBasis::Gender::Male && on == QLatin1String("2")) ||
                         (b.gender == SpouseBasis::Gender::Female && on == QLatin1String("1"));
    return b;
}

namespace {

// Whether the year has one line for the relief for a husband or for a wife (from YA 2006), or a
// line for each (up to YA 2005: the wife's and the husband's).
bool oneSpouseLine(const QString& ya)
{
    return !hasReliefLine(ya, kHusbandLine);
}

}  // namespace

int spouseReliefLine(const QString& ya, const SpouseBasis& basis)
{
    return !oneSpouseLine(ya) && basis.gender == SpouseBasis::Gender::Female ? kHusbandLine : kWifeLine;
}

QString reliefRefusal(const QString& ya, int line, const SpouseBasis& basis)
{
    const bool wife = line == kWifeLine;
    const bool husband = line == kHusbandLine;
    const bool disabled = line == kDisabledSpouseLine;
    if (!basis.known || (!wife && !husband && !disabled))
        return {};
    const bool one = oneSpouseLine(ya);
    const bool female = basis.gender == SpouseBasis::Gender::Female;
    // The line of the other sex, up to YA 2005.
    if (husband && !one && !female)
        return basis.gender == SpouseBasis::Gender::Male
                   ? QStringLiteral("a man has no relief for a husband (s.45A gives it to a wife)")
                   : QStringLiteral("the profile does not say that the taxpayer is a woman (s.45A gives the relief "
                                    "for a husband to a wife)");
    if (wife && !one && female)
        return QStringLiteral("the relief for a wife is her husband's (s.47(1)); a wife's relief for her husband is "
                              "the line \"Husband\" (s.45A)");
    if (basis.maritalStatus == QLatin1String("1"))
        return QStringLiteral("a single taxpayer has no husband or wife");
    // A deceased taxpayer's last return, a divorcee's or a widow(er)'s: as entered.
    if (!basis.married())
        return {};
    if (basis.forTheSpouse)
        return QStringLiteral("the joint assessment is raised in the name of the husband or wife, to whom the relief "
                              "is given (s.45(4))");
    if (basis.assessmentType != QLatin1String("2"))
        return {};
    if (disabled)
        return QStringLiteral("the further relief for a disabled husband or wife comes only with the relief for the "
                              "husband or wife (s.47(1)(b), s.45A), which a husband or wife with income assessed "
                              "separately does not give");
    if (husband || (one && female))
        return QStringLiteral("a wife whose husband has income and is assessed separately has no relief for him "
                              "(s.45A gives it for a husband without total income or one assessed jointly in her "
                              "name)");
    return QStringLiteral("a husband whose wife is assessed separately on her own income has no relief for her "
                          "(s.47(4))");
}

bool reliefCounts(const QString& ya, int line, const SpouseBasis& basis)
{
    return hasReliefLine(ya, line) && reliefRefusal(ya, line, basis).isEmpty();
}

namespace {

struct ChildPeriod {
    int from;
    int to;
    QStringList amounts;
};

// The reliefs per child: 800 a child up to YA 2003 (ITA s.48(2)(a), Finance Act 1991 s.15),
// 1,000 from YA 2004; for a child of 18 or more in higher education four times the ordinary
// relief (s.48(3), Finance Act 1994 s.9), 6,000 from YA 2013; a disabled child 5,000, with a
// further relief when in higher education from YA 2006 (9,000 in all, 11,000 from YA 2013), and
// 6,000 (12,000) in YA 2015.
const std::vector<ChildPeriod>& childPeriods(int kind)
{
    static const std::vector<ChildPeriod> below18 = {{F, 2003, {QStringLiteral("800")}},
                                                     {2004, L, {QStringLiteral("1,000")}}};
    static const std::vector<ChildPeriod> studying = {{F, 2003, {QStringLiteral("800"), QStringLiteral("3,200")}},
                                                      {2004, 2012, {QStringLiteral("1,000"), QStringLiteral("4,000")}},
                                                      {2013, L, {QStringLiteral("1,000"), QStringLiteral("6,000")}}};
    static const std::vector<ChildPeriod> disabled = {{F, 2005, {QStringLiteral("5,000")}},
                                                      {2006, 2012, {QStringLiteral("5,000"), QStringLiteral("9,000")}},
                                                      {2013, 2014, {QStringLiteral("5,000"), QStringLiteral("11,000")}},
                                                      {2015, L, {QStringLiteral("6,000"), QStringLiteral("12,000")}}};
    static const std::vector<ChildPeriod> none;
    switch (kind) {
        case 0:
            return below18;
        case 1:
            return studying;
        case 2:
            return disabled;
        default:
            return none;
    }
}

}  // namespace

QStringList childReliefAmounts(int kind, const QString& ya)
{
    const int year = lawYear(ya);
    for (const ChildPeriod& p : childPeriods(kind))
        if (year >= p.from && year <= p.to)
            return p.amounts;
    return {};
}

double childReliefPerChild(int kind, const QString& ya)
{
    const QStringList amounts = childReliefAmounts(kind, ya);
    return amounts.isEmpty() ? 0 : amount::parse(amounts.front());
}

}  // namespace law
