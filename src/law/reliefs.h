#pragma once
// The personal reliefs of each year of assessment: the 25 relief lines with their captions, the
// limits that apply, the years each line exists, the joint limit of two lines, and the reliefs a
// child stands for. reliefs.cpp holds them as a table of lines, each with the periods of years
// in which it exists and the caption and limit of each period.
//
// Lines are counted from 0 here, as the reliefs dialog counts its boxes; the computation's
// relief rows count from 1 (row n + 1 belongs to line n).

#include "law/year.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace law {

inline constexpr int kReliefLines = 25;
// The relief rows of a computation, counted from 1 (row 0 unused).
inline constexpr int kReliefRows = kReliefLines + 1;

// The lines with a meaning of their own to the rules.
enum ReliefLineNo : int {
    kSelfLine = 0,
    kDisabledSelfLine = 3,
    kMedicalLine = 5,
    kCheckUpLine = 6,
    kHousingLoanLine = 8,
    kWifeLine = 9,
    kAlimonyLine = 10,
    kHusbandLine = 11,
    kDisabledSpouseLine = 12,
    kChildBelow18Line = 13,
    kChildStudyingLine = 14,
    kChildDisabledLine = 15,
    kLifeLine = 16,
    kEducationInsuranceLine = 17,
    kAnnuityPremiumLine = 18,
    kOtherReliefsLine = 19,
    kBroadbandLine = 23,
    kDeferredAnnuityLine = 24,
};

// The computation's relief row of a line (rows count from 1): every row number the computation
// and its tables name is a line's, counted by the enum above.
constexpr int reliefRow(int line)
{
    return line + 1;
}

// The three premium lines (life insurance and EPF, education and medical insurance, the EPF
// annuity scheme), in order: the totals of the premiums listed under each.
inline constexpr int kPremiumLines[] = {kLifeLine, kEducationInsuranceLine, kAnnuityPremiumLine};

// The name of a line, whatever the year: how a note names a line the year does not have.
QString reliefName(int line);
// The name of a line as the year names it: the deferred annuity is "PRS and Deferred Annuity"
// from YA 2012, when the private retirement scheme joined it; a line the year does not have, or
// does not rename, keeps its name.
QString reliefName(const QString& ya, int line);

// Whether the year has relief line n (0 to 24). A line the year does not have takes no amount
// and counts in no total; an amount stored for it before is named where the figures show.
bool hasReliefLine(const QString& ya, int line);

// The relief limits of the year: slot i for relief line i, except that slot 14 holds the limit
// of line 24 alone and slot 24 the joint limit of lines 16 and 24 (their two limits added where
// there is no joint one). 0: no limit (also for a line the year does not have).
std::array<double, kReliefLines> reliefLimits(const QString& ya);
// Whether lines 16 (life insurance and EPF) and 24 (the deferred annuity) share one limit, slot
// 24, in the year: YA 2010 and 2011, when the deferred annuity counted within 7,000 with them
// (s.49(1)(a) and (1A), until the Finance Act 2012 gave it a limit of its own).
bool lifeAndAnnuityShareLimit(const QString& ya);

// The limit of relief line n alone in the year: what the line's box takes at most, or for a
// line given in full or not at all its amount; 0 where there is none (a total of other figures,
// a line the year does not have).
double reliefLineLimit(const QString& ya, int line);
// Of the lines the user types, those given in full or not at all: the disabled individual
// (s.46(1)(e)), the husband (s.47(1)(a)) and the disabled husband or wife (s.47(1)(b)). An amount
// other than 0 for one of them is its year's amount.
bool reliefAllOrNothing(int line);
// What of an amount for line n counts by the line's own limit: for a line given in full or not
// at all the year's amount (0 stays 0), for another at most its limit.
double reliefWithinItsLimit(const QString& ya, int line, double amount);
// Two relief lines within one limit in the year, the second counting within what the first
// leaves: the full medical check-up within the medical expenses for a serious disease
// (s.46(1)(g)), the alimony within the relief for the wife (s.47(1)), and in YA 2010 and 2011
// the deferred annuity within 7,000 with the life insurance and EPF (s.49(1)(a) and (1A)).
struct SharedReliefLimit {
    int first;
    int second;
    double limit;
    bool holds(int line) const { return line == first || line == second; }
    int otherThan(int line) const { return line == first ? second : first; }
};
const std::vector<SharedReliefLimit>& sharedReliefLimits(const QString& ya);

// Caption of relief row k (1 to 25) for the year, "&" single; empty for a line the year's
// window leaves blank.
QString reliefLabel(const QString& ya, int k);
// The self relief (line 0) of a taxpayer assessed in his own name: "8,000" or "9,000".
QString selfReliefAmount(const QString& ya);
// The amount that line 0 holds before a computation is loaded.
inline const char* kDefaultSelfRelief = "8,000";
// Relief of a wife whose husband has no income (married, type of assessment "3").
inline const char* kWifeReliefNoIncome = "3000";

// Who the taxpayer is to the reliefs for a husband or wife, as his profile says. Without a profile
// (`known` false) every line is given as it stands.
struct SpouseBasis {
    enum class Gender { Unknown, Male, Female };
    Gender gender = Gender::Unknown;
    QString maritalStatus;      // TP_STATUS: "1" single, "2" married, "3" divorcee or widow(er), "4" deceased
    QString assessmentType;     // TP_TYPE_ASSESSMENT: "1" joint, "2" separate, "3" the spouse has no income
    bool forTheSpouse = false;  // a joint assessment raised in the husband's or wife's name
    bool known = false;
    bool married() const { return maritalStatus == QLatin1String("2"); }
};
// The basis from the profile's codes: TP_GENDER ("1" male, "2" female), TP_STATUS,
// TP_TYPE_ASSESSMENT and TP_ASSESSMENTON ("1" in the husband's name, "2" in the wife's).
SpouseBasis spouseBasis(const QString& genderCode, const QString& maritalStatus, const QString& assessmentType,
                        const QString& assessmentOn);

// Why the law of the year gives the taxpayer no relief on line n (0 to 24), as a clause ("a
// husband whose wife ... (s.47(4))"); empty where it gives it, or where the line is none of the
// reliefs for a husband or wife (the wife, the alimony, the husband, the disabled husband or
// wife). A line refused takes no amount in the reliefs dialog, and one stored before counts in no
// total and is named where the figures show, as a line the year does not have.
//
// - s.47(1): 3,000 to a man for a wife living with him, and a further sum if she is disabled;
//   s.47(4): none "where an individual's wife is assessed separately in her name ... on her
//   income"; s.47(5): given where the wife has no total income.
// - s.45A (Finance (No. 2) Act 2000, Act 608 s.10, from YA 2001): 3,000 to a wife for her husband
//   where he has no total income or elected under s.45(2)(b) to be assessed jointly in her name,
//   and a further sum if he is disabled. Up to YA 2005 the reliefs dialog has a line of its own for
//   it ("Husband"); from YA 2006 one line takes the relief for either ("Husband / Wife / Payment of
//   Alimony to former Wife").
// - s.45(4): under a joint assessment the spouse whose income is aggregated has no chargeable
//   income; the reliefs for a husband or wife go to the one assessed.
QString reliefRefusal(const QString& ya, int line, const SpouseBasis& basis);
// Whether relief line n (0 to 24) counts for the taxpayer of `basis` in the year: the year has the
// line (hasReliefLine) and the law gives him the relief (reliefRefusal). The worksheet's totals
// and the returns' boxes count by it.
bool reliefCounts(const QString& ya, int line, const SpouseBasis& basis);
// The line that takes the relief of 3,000 for a husband or wife without income (a married
// taxpayer assessed with assessment type "3"): the wife's line, or up to YA 2005 the husband's
// for a woman.
int spouseReliefLine(const QString& ya, const SpouseBasis& basis);

// How the reliefs dialog shows its 25 lines in a year.
struct ReliefLine {
    QString caption;     // as shown ("&" single); empty where the year leaves the line blank
    bool shown = true;   // hidden lines are neither shown nor counted
    bool inYear = true;  // the year has the line: its box takes an amount and counts
    QString limitLabel;  // what the line's limit label says; empty: no label
};
struct ReliefYear {
    std::array<ReliefLine, kReliefLines> lines;
    std::array<double, kReliefLines> limits{};
    // The label beside lines 16 and 24 together: their joint limit where they share one, and
    // before the deferred annuity (YA 2010) the limit of line 16; empty from 2012, when each
    // line states its own.
    QString jointLimitLabel;
};
const ReliefYear& reliefYear(const QString& ya);

// The reliefs offered per child (kind 0 below 18, 1 aged 18 and above and still studying,
// 2 disabled) in a year, as whole ringgit with separators, the first offered first.
QStringList childReliefAmounts(int kind, const QString& ya);
// What one child claimed at the full rate stands for in the counts of the children below 18
// (kind 0) and of the disabled children (kind 2): the first relief the year offers for the kind;
// half of it at the half rate.
double childReliefPerChild(int kind, const QString& ya);

}  // namespace law
