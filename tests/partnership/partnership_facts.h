#pragma once
// The facts the partnership tests register and file: a partner of the list by his dates, and a
// year's Form P of nothing but the partnership's own business.

#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"

#include <vector>

namespace partnership_facts {

// A partner of the list: his reference number, his share and his dates ("" where none).
struct Partner {
    const char* refNo;
    const char* share;
    const char* appointed = "";
    const char* ceased = "";
};

// The partner as the list's row `no` keeps him, named "Partner <reference number>".
inline partnership::PartnerRow RowOf(int no, const Partner& n, const char* prefix)
{
    partnership::PartnerRow r;
    r.no = QString::number(no);
    r.name = QStringLiteral("Partner ") + QLatin1String(n.refNo);
    r.prefix = QLatin1String(prefix);
    r.refNo = QLatin1String(n.refNo);
    r.share = QLatin1String(n.share);
    r.appointed = QLatin1String(n.appointed);
    r.ceased = QLatin1String(n.ceased);
    return r;
}

// The partners as the list's rows 1, 2, ... keep them.
inline std::vector<partnership::PartnerRow> RowsOf(const std::vector<Partner>& partners, const char* prefix)
{
    std::vector<partnership::PartnerRow> out;
    for (size_t i = 0; i < partners.size(); ++i)
        out.push_back(RowOf(static_cast<int>(i + 1), partners[i], prefix));
    return out;
}

// The Form P of year `ya` of partnership `refNo`: its own business (source 1) of `income` of
// adjusted income or loss, which is its divisible income; every other figure 0.
inline formp::FormPRecord OwnBusinessFormP(const QString& refNo, const QString& ya, const QString& income)
{
    formp::FormPRecord r;
    r.refNo = refNo;
    r.ya = ya;
    formp::BusinessLine line;
    line.type = QStringLiteral("Yes");
    line.pioneer = QStringLiteral("0");
    line.refNo = refNo;
    line.sourceNo = QStringLiteral("1");
    line.incomeLoss = income;
    line.benefitTotal = line.balancingCharge = line.balancingAllowance = line.allowance7A = line.exportAllowance =
        QStringLiteral("0");
    line.benefits.fill(QStringLiteral("0"));
    r.business = {line};
    return r;
}

}  // namespace partnership_facts
