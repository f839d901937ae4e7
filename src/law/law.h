#pragma once
// The law of each year of assessment that a computation follows, as data: one row a year in
// law_table.cpp, read here by what the rules and windows ask. The relief lines, with their
// captions and limits, are in reliefs.h; the captions of the gift, rebate and incentive lines in
// captions.h; the years the official forms are laid out for in forms.h.
//
// Every function takes the year as the computation holds it (TC_YA) and answers with the law of
// lawYear(ya): a year the tables do not hold follows the nearest year they hold (year.h), and
// says so through notice().

#include "law/year.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace law {

// What changes from one year of assessment to the next.
struct YearLaw {
    int year = 0;
    // The first year of the scale of tax charged that the year takes from data/TaxSchedule.txt,
    // and whether the rows of that scale a database holds for the year are kept (the scale of
    // YA 2002 to 2008, which the database may bring) rather than read from the file at each
    // computation.
    int scale = 0;
    bool scaleKept = false;
    // The rebate of an individual, and of a husband or wife, with a chargeable income up to
    // kRebateIncomeLimit.
    int rebate = 0;
    // The rebate for the purchase of a personal computer: whether the year has it, and its limit.
    bool computerRebate = false;
    double computerRebateLimit = 0;
    // Whether the levy on foreign workers can be rebated.
    bool levyRebate = false;
    // The special relief of a resident whose aggregate income is at most kSpecialReliefIncomeLimit
    // (0: the year has none). Each year it was given it was given for that year alone, so a year
    // the tables do not hold never takes it from the year it follows.
    double specialRelief = 0;
    // The flat rate of tax of a non-resident individual, in percent.
    double nonResidentRate = 0;
    // Whether a dividend carries a tax credit: re-grossed at the company's rate, its tax set off
    // under section 110. From YA 2014 every dividend is single-tier: neither.
    bool dividendTaxCredit = false;
    // Whether the dividends of the year are single-tier and so exempt in the shareholder's hands
    // (Income Tax Act 1967, Schedule 6 paragraph 12B): every dividend a company resident in
    // Malaysia pays from 1 January 2014. Kept as entered, they add nothing to his income.
    bool dividendsExempt = false;
    // Gift lines 7 and 8 (approved sports activities, projects of national interest) and line 9
    // (to the Government or a local authority); whether line 1 reads "approved institutions or
    // organisations (C)" and counts within the limit of 7 % with lines 7 and 8.
    bool sportsAndNationalProjectGifts = false;
    bool governmentGiftLine = false;
    bool institutionGiftWording = false;
    bool institutionGiftsWithinLimit = false;
    // Employment income: the exemption of the awards under perquisites, whether the award of
    // innovation and productivity counts and the perquisites of share options are listed, the
    // gratuity's apportionment, and the government officer's accommodation as a post of its own.
    double perquisiteAwardLimit = 0;
    bool innovationAward = false;
    bool esosPerquisite = false;
    int gratuityPeriodYears = 0;
    int gratuityEqualShares = 0;
    bool governmentOfficerPost = false;
    // A separate assessment whose husband or wife has no income shows the long caption.
    bool noIncomeSpouseCaption = false;
    // The relief of tax paid abroad on a non-resident's income: section 132 (with a country of
    // an avoidance of double taxation agreement) up to YA 2008, section 133 from YA 2008.
    bool nonResidentSection132 = false;
    bool nonResidentSection133 = false;
    // Whether a loss of one type of rental property reduces the income of another.
    bool rentalLossesAcrossTypes = false;
    // Whether a child in higher education is entered with the level of education (from YA
    // 2006) rather than the date it began.
    bool childEducationLevel = false;
};

// The law of the year (of lawYear(ya)).
const YearLaw& of(const QString& ya);
const YearLaw& of(int year);

// --- the scale -------------------------------------------------------------------------------------

// The first year of the scale a year takes; the years the scales of TaxSchedule.txt begin, in
// order.
int scaleStart(const QString& ya);
std::vector<int> scaleStarts();
// Whether the rows of the year's scale that a database holds are kept as they are (the years
// of the scale of YA 2002 to 2008); the scale of every other year is read from the file at each
// computation. YA 2001's rows, which earlier versions stored with the scale of YA 2002, are read
// from the file again.
bool keepsStoredScale(const QString& ya);

// --- reliefs and rebates --------------------------------------------------------------------------

// The individual rebate and the rebate of a husband or wife.
int rebateAmount(const QString& ya);
// A resident gets the rebates only with a chargeable income of at most this.
inline constexpr double kRebateIncomeLimit = 35000;
// The rebate for the purchase of a personal computer: its limit, and whether the year has it.
double computerRebateLimit(const QString& ya);
bool hasComputerRebate(const QString& ya);
bool hasLevyRebate(const QString& ya);

// The special relief for an aggregate income of at most kSpecialReliefIncomeLimit: YA 2013 and
// YA 2015 exactly (a later year follows YA 2015 without it).
bool hasSpecialRelief(const QString& ya);
double specialRelief(const QString& ya);
inline constexpr double kSpecialReliefIncomeLimit = 96000;
inline const char* kSpecialReliefCaption = "Less: Special relief for aggregate income that is less than or equal to RM96,000";

// --- gifts ----------------------------------------------------------------------------------------

// Whether gift line k (1 to 9) applies in the year. A line that does not apply takes no amount
// and counts in no total.
bool giftLineApplies(const QString& ya, int k);
// The same, of a year's law a caller of every line has read once.
bool giftLineApplies(const YearLaw& year, int k);
// The gift lines that count towards the limit of 7 % of the aggregate income, in the order the
// limit is charged to them.
std::vector<int> giftLinesWithinLimit(const QString& ya);
// Whether gift line k counts towards that limit in a year.
bool giftLineWithinLimit(const YearLaw& year, int k);
inline constexpr double kGiftLimitRate = 0.07;
// The most those lines together deduct: 7 % of the aggregate income, the fraction dropped;
// nothing when the aggregate income is 0 or a loss.
double giftLimit(double aggregateIncome);

// --- non-residents --------------------------------------------------------------------------------

inline constexpr int kOtherRateRows = 7;
// The rates of the seven rows of income taxed at other rates: the flat rate of the year, then 5,
// 8, 10, 12, 15 and 0 (the row of any other rate).
std::array<double, kOtherRateRows> otherRates(const QString& ya);
bool hasNonResidentSection132(const QString& ya);
bool hasNonResidentSection133(const QString& ya);

// --- dividends and companies ----------------------------------------------------------------------

// Whether the dividends of the year carry a tax credit (re-gross and section 110 set-off).
bool dividendsCarryTaxCredit(const QString& ya);
// Whether the dividends of the year are exempt (single-tier, from YA 2014): no statutory,
// aggregate or chargeable income of the year counts them.
bool dividendsExempt(const QString& ya);
// What the windows and prints that show the dividends of such a year say of them: "Single-tier
// dividends are exempt from tax (Income Tax Act 1967, Schedule 6 paragraph 12B): the dividends
// of YA 2014 are kept as entered and add nothing to the income." Empty for another year. The
// report layouts print it as dividendnotice({..._YA}).
QString exemptDividendsNotice(const QString& ya);
// The rate of tax of a resident company for its year of assessment, in percent: 28 up to YA
// 2006, 27 in 2007, 26 in 2008, 25 from 2009 to 2015 and 24 from 2016. A dividend paid out of a
// company's profits carries this rate for the company's year of assessment.
int residentCompanyRate(int ya);

// --- other sources -------------------------------------------------------------------------------

bool rentalLossesOffsetAcrossTypes(const QString& ya);

// --- employment income ----------------------------------------------------------------------------

double perquisiteAwardLimit(const QString& ya);
bool hasInnovationAward(const QString& ya);
bool hasEsosPerquisite(const QString& ya);
// The captions of the award limit and of the awards' subtotal, as the cash-receipt dialog shows
// them for the year.
QString perquisiteLimitCaption(const QString& ya);
QString perquisiteSubtotalCaption(const QString& ya);
// The gratuity is apportioned by days of service over at most this many calendar years of
// service, else in equal shares over gratuityEqualShares(ya) years ending with the year of
// assessment.
int gratuityPeriodMethodYears(const QString& ya);
int gratuityEqualShares(const QString& ya);
// The exemption of a compensation for loss of employment per completed year of service: RM6,000
// when the employment ceased before 1 July 2008, RM10,000 from that day.
double compensationExemptionPerYear(const QDate& ceased);
bool hasGovernmentOfficerPost(const QString& ya);

bool asksLevelOfEducation(const QString& ya);

// --- assessment basis -----------------------------------------------------------------------------

bool showsNoIncomeSpouseCaption(const QString& ya);

}  // namespace law
