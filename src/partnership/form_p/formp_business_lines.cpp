#include "partnership/form_p/formp_business_lines.h"

#include "partnership/partnership_text.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/db/db.h"

#include <algorithm>

namespace formp {

namespace {

using partnership_text::S;

}  // namespace

QStringList BusinessLine::cells() const
{
    QStringList c{no,         type,           pioneer,         partnership::kRefPrefix, refNo,       sourceNo,
                  incomeLoss, benefitTotal,   balancingCharge, balancingAllowance,      allowance7A, exportAllowance};
    for (const QString& b : benefits)
        c << b;
    return c;
}

BusinessLine BusinessLine::fromCells(const QStringList& c)
{
    auto at = [&c](int i) { return i < c.size() ? c[i] : QString(); };
    BusinessLine b;
    b.no = at(0);
    b.type = at(1);
    b.pioneer = at(2);
    b.refNo = at(4);
    b.sourceNo = at(5);
    b.incomeLoss = at(6);
    b.benefitTotal = at(7);
    b.balancingCharge = at(8);
    b.balancingAllowance = at(9);
    b.allowance7A = at(10);
    b.exportAllowance = at(11);
    for (int n = 0; n < 10; ++n)
        b.benefits[static_cast<size_t>(n)] = at(12 + n);
    return b;
}

std::vector<BusinessLine> LoadBusinessLines(db::Connection& p, qint64 key)
{
    std::vector<BusinessLine> lines;
    db::Recordset b = p.query(S("SELECT * FROM P_BUSINESS_INCOME WHERE P_KEY = ? ORDER BY PI_KEY"), {key});
    while (b.next()) {
        BusinessLine l;
        l.no = b.text(S("PI_KEY"));
        l.type = b.text(S("PI_TYPE"));
        l.pioneer = b.text(S("PI_PIONEER_INCOME"));
        l.refNo = b.text(S("PI_REF_NO"));
        l.sourceNo = b.text(S("PI_SOURCENO"));
        l.incomeLoss = b.text(S("PI_INCOME_LOSS"));
        l.benefitTotal = b.text(S("PI_P_BEBEFIT"));
        l.balancingCharge = b.text(S("PI_BAL_CHARGE"));
        l.balancingAllowance = b.text(S("PI_BAL_ALLOWANCE"));
        l.allowance7A = b.text(S("PI_7A_ALLOWANCE"));
        l.exportAllowance = b.text(S("PI_EXP_ALLOWANCE"));
        for (int n = 0; n < 10; ++n)
            l.benefits[static_cast<size_t>(n)] = b.text(QStringLiteral("PI_P_BENEFIT_%1").arg(n + 1));
        lines.push_back(l);
    }
    return lines;
}

BusinessLinePick PickBusinessLines(const std::vector<BusinessLine>& lines, const QString& refNoText)
{
    const QString refNo = refNoText.trimmed();
    BusinessLinePick pick;
    // Source numbers compare as numbers where both are (source 2 comes before source 10).
    auto sourceBefore = [](const QString& a, const QString& b) {
        bool aOk = false;
        bool bOk = false;
        const qint64 x = a.trimmed().toLongLong(&aOk);
        const qint64 y = b.trimmed().toLongLong(&bOk);
        if (aOk && bOk)
            return x < y;
        if (aOk != bOk)
            return aOk;
        return a.trimmed() < b.trimmed();
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const BusinessLine& l = lines[i];
        const bool ownNumber = l.refNo.trimmed() == refNo;
        const bool ownType = l.type == QLatin1String("Yes");
        if (ownNumber && ownType) {
            if (!pick.own) {
                pick.own = i;
                continue;
            }
        } else if (!ownNumber && !ownType) {
            if (!pick.other) {
                pick.other = i;
                continue;
            }
            const BusinessLine& o = lines[*pick.other];
            const bool before = l.refNo.trimmed() < o.refNo.trimmed() ||
                                (l.refNo.trimmed() == o.refNo.trimmed() && sourceBefore(l.sourceNo, o.sourceNo));
            if (before) {
                pick.rest.push_back(*pick.other);
                pick.other = i;
                continue;
            }
        }
        pick.rest.push_back(i);
    }
    std::sort(pick.rest.begin(), pick.rest.end());
    return pick;
}

QString DescribeBusinessLine(const BusinessLine& line)
{
    return QStringLiteral("%1%2 source %3").arg(partnership::kRefPrefix, line.refNo.trimmed(), line.sourceNo.trimmed());
}

std::optional<QString> AddBusinessLine(std::vector<BusinessLine>& lines, BusinessLine line)
{
    for (const BusinessLine& l : lines)
        if (line.type == QLatin1String("Yes") && l.type.trimmed() == QLatin1String("Yes"))
            return S("Main Business Income is already added !");
    for (const BusinessLine& l : lines)
        if (l.refNo.trimmed() == line.refNo.trimmed() && l.sourceNo.trimmed() == line.sourceNo.trimmed())
            return S("Source Number of selected Reference No is existed !");
    line.no = QString::number(lines.size() + 1);
    lines.push_back(line);
    return std::nullopt;
}

QString DivisibleIncome(const std::vector<BusinessLine>& lines)
{
    double income = 0;
    for (const BusinessLine& l : lines)
        income += amount::parse(l.incomeLoss);
    return amount::formatWhole(income);
}

}  // namespace formp
