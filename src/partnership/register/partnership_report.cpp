#include "partnership/register/partnership_report.h"

#include "partnership/partnership_text.h"
#include "platform/db/db.h"

namespace partnership {

namespace {

using partnership_text::S;

// A text as a formula writes it: double-quoted, a quote inside doubled.
QString quoted(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char('"'), S("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

struct Range {
    QString low, high;
};
Range rangeOf(const QString& a, const QString& b)
{
    return a <= b ? Range{a, b} : Range{b, a};
}

}  // namespace

ReportKindSetup ReportKindOfCaller(const QString& callerCaption)
{
    if (callerCaption == S("Partnership Information"))
        return {ReportKind::Information, S("rptPartnerShipInfor.rpt"), S("Partnership Information"),
                S("Partnership Information Printing")};
    if (callerCaption == S("Form P - Partnership Income"))
        return {ReportKind::Income, S("rptPartnersIncomeP.rpt"), S("Partnership Income"),
                S("Partnership Income Printing")};
    return {ReportKind::None, {}, {}, S("Partnership Information - Report")};
}

bool HasRecordsToPrint(db::Connection& p, ReportKind kind, const ReportChoice& c)
{
    const Range ref = rangeOf(c.refFrom, c.refTo);
    const Range ya = rangeOf(c.yaFrom, c.yaTo);
    QString sql;
    db::Params params;
    if (kind == ReportKind::Information) {
        sql =
            S("SELECT COUNT(*) FROM TAXP_PROFILE INNER JOIN TAXP_PARTNERS ON TAXP_PARTNERS.PT_KEY = "
              "TAXP_PROFILE.PT_KEY INNER JOIN TAXP_PSOURCE ON TAXP_PSOURCE.PT_KEY = TAXP_PARTNERS.PT_KEY");
        if (!c.allPartnerships) {
            sql +=
                S(" WHERE (TAXP_PROFILE.PT_REF_NO >= ? AND TAXP_PROFILE.PT_REF_NO <= ?) OR "
                  "(TAXP_PSOURCE.PS_YA >= ? AND TAXP_PSOURCE.PS_YA <= ?)");
            params = {ref.low, ref.high, ya.low, ya.high};
        }
    } else if (kind == ReportKind::Income) {
        if (c.allPartnerships) {
            sql =
                S("SELECT COUNT(*) FROM PARTNERSHIP_INCOME INNER JOIN P_PROFIT_AND_LOSS ON P_PROFIT_AND_LOSS.P_KEY = "
                  "PARTNERSHIP_INCOME.P_KEY INNER JOIN P_BALANCE_SHEET ON P_BALANCE_SHEET.P_KEY = "
                  "P_PROFIT_AND_LOSS.P_KEY INNER JOIN TAXP_PROFILE ON TAXP_PROFILE.PT_REF_NO = "
                  "PARTNERSHIP_INCOME.P_REF_NO INNER JOIN TAXP_PSOURCE ON TAXP_PSOURCE.PT_KEY = TAXP_PROFILE.PT_KEY");
        } else {
            sql =
                S("SELECT COUNT(*) FROM PARTNERSHIP_INCOME WHERE (P_REF_NO >= ? AND P_REF_NO <= ?) OR "
                  "(P_YA >= ? AND P_YA <= ?)");
            params = {ref.low, ref.high, ya.low, ya.high};
        }
    } else {
        return false;
    }
    return p.scalar(sql, params).toLongLong() > 0;
}

QString ReportSelection(ReportKind kind, const ReportChoice& c)
{
    if (c.allPartnerships || kind == ReportKind::None)
        return {};
    if (kind == ReportKind::Information)
        return S("{TAXP_PROFILE.PT_REF_NO} = ") + quoted(c.refFrom);
    const QString ref = S("{PARTNERSHIP_INCOME.P_REF_NO}");
    const QString ya = S("{PARTNERSHIP_INCOME.P_YA}");
    if (c.refTo.isEmpty())
        return ref + S(" = ") + quoted(c.refFrom) + S(" and ") + ya + S(" >= ") + quoted(c.yaFrom);
    QString f = ref + S(" >= ") + quoted(c.refFrom) + S(" and ") + ref + S(" <= ") + quoted(c.refTo);
    if (c.allYears)
        return f;
    if (c.yaTo.isEmpty())
        return f + S(" and ") + ya + S(" = ") + quoted(c.yaFrom);
    return f + S(" and ") + ya + S(" >= ") + quoted(c.yaFrom) + S(" and ") + ya + S(" <= ") + quoted(c.yaTo);
}

QStringList ReportParameters(ReportKind kind, const ReportChoice& c)
{
    if (kind == ReportKind::Information)
        return {S("cboya;") + c.yaFrom + S(";TRUE")};
    return {};
}

}  // namespace partnership
