#include "income/partnership/partnership_figures.h"

#include "law/partner_incentives.h"
#include "platform/amount.h"

namespace partnership_income {

namespace {

double num(const QString& text)
{
    return amount::parse(text);
}

QString whole(double v)
{
    return amount::formatWhole(v);
}

// A ceiling that follows a figure down and comes back up at most to the stored allowance.
QString capped(const QString& stored, double ceiling)
{
    const QString allowance = amount::isNumeric(stored) ? stored : QStringLiteral("0");
    return ceiling >= num(allowance) ? allowance : whole(ceiling);
}

QString& boxOf(Figures& f, Box b)
{
    switch (b) {
    case Box::A1: return f.a1;
    case Box::A2: return f.a2;
    case Box::B: return f.b;
    case Box::D: return f.d;
    case Box::F: return f.f;
    case Box::H: break;
    }
    return f.h;
}

}  // namespace

namespace {

double limitOf(const Figures& f, const QString& ya, law::PartnerIncentive incentive)
{
    return amount::round(amount::round(num(f.e)) * law::partnerIncentiveSetOffRate(ya, incentive) / 100);
}

}  // namespace

double Sch7aLimit(const Figures& f, const QString& ya)
{
    return limitOf(f, ya, law::PartnerIncentive::Schedule7A);
}

void Recalc(Figures& f, Box changed, const std::optional<Caps>& caps)
{
    QString& box = boxOf(f, changed);
    if (box.trimmed().isEmpty())
        box = QStringLiteral("0");
    if (!amount::isNumeric(box))
        return;
    if (changed == Box::A1 && num(f.a1) > 0)
        f.a2 = QStringLiteral("0");
    if (changed == Box::A2 && num(f.a2) > 0)
        f.a1 = QStringLiteral("0");
    // The total follows the income and the charges; it is also worked out afresh whenever the
    // income was just zeroed by a loss.
    f.c = whole(num(f.a1) + num(f.b));
    if (caps)
        f.d = capped(caps->ca, num(f.c));
    f.e = whole(num(f.c) - num(f.d));
    if (caps)
        f.f = capped(caps->sch7a, Sch7aLimit(f, caps->ya));
    f.g = whole(num(f.e) - num(f.f));
    if (caps)
        f.h = capped(caps->esa, limitOf(f, caps->ya, law::PartnerIncentive::IncreasedExports));
    f.j = whole(num(f.e) - num(f.f) - num(f.h));
}

Check CheckFigures(const Figures& f, const QString& ya)
{
    Check c;
    const double e = num(f.e);
    if (e < 0) {
        c.problem = Problem::NegativeStatutoryIncome;
        c.message = QStringLiteral("C. Total cannot be less than Capital Allowance of %1 !").arg(f.d.trimmed());
        return c;
    }
    // The ceiling is the same rounded 70% the recalculation proposes, so a figure it proposed
    // itself is never refused.
    const double limit = Sch7aLimit(f, ya);
    const double sch7a = num(f.f);
    if (sch7a > limit && sch7a > 0) {
        c.problem = Problem::Sch7aOverLimit;
        c.message = QStringLiteral(
                        "Allowance Sch. 7A (F) cannot be more than %1% of Statutory Income (E) !\r"
                        "Statutory Income : %2\rMaximum amount = %3")
                        .arg(amount::general(law::partnerIncentiveSetOffRate(ya, law::PartnerIncentive::Schedule7A)),
                             f.e, whole(limit));
        c.onSecondPage = true;
    }
    return c;
}

}  // namespace partnership_income
