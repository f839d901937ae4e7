#include "partnership/cp30/cp30_statement.h"

#include "partnership/partnership_text.h"
#include "partnership/register/partner_years.h"
#include "platform/amount.h"

#include <QLocale>

#include <optional>

namespace partnership {

namespace {

using partnership_text::S;

// A refusal of the editor's save, under "Caution".
store::Refusal refusal(const QString& message, int style)
{
    return {.message = message, .style = style};
}

std::vector<db::RecordRows> statementRows(qint64 pKey, qint64 cpKey)
{
    QStringList amounts{S("CP_B_PIONEER_INCOME"), S("CP_OP_PIONEER_INCOME")};
    for (const StatementField& f : StatementFields())
        amounts << S(f.column);
    const db::Row partner{{S("P_KEY"), pKey}, {S("CP_KEY"), cpKey}};
    return {{S("CP30"), partner, {}, {}, amounts},
            {S("CP30_PRECEDING_YEAR"), partner, {}, {}, {S("PY_DKEY"), S("PY_AMOUNT"), S("PY_EPF")}}};
}

}  // namespace

const std::vector<StatementField>& StatementFields()
{
    static const std::vector<StatementField> fields = {
        {"CP_B_DIV_INCOME_LOSS", "txtBDivIncomeLoss", "Divisible Income / Loss"},
        {"CP_B_P_BEBEFIT1", "txtBPartnersBenefit_0", "Interest"},
        {"CP_B_P_BEBEFIT2", "txtBPartnersBenefit_1", "Allowance, Salary, Bonus, KWSP"},
        {"CP_B_P_BEBEFIT3", "txtBPartnersBenefit_2", "Drawing - Stock"},
        {"CP_B_P_BEBEFIT4", "txtBPartnersBenefit_3", "Drawing - Cash"},
        {"CP_B_P_BEBEFIT5", "txtBPartnersBenefit_4", "Travelling & Accommodation"},
        {"CP_B_P_BEBEFIT6", "txtBPartnersBenefit_5", "Manfaat Kenderaan"},
        {"CP_B_P_BEBEFIT7", "txtBPartnersBenefit_6", "Telephone"},
        {"CP_B_P_BEBEFIT8", "txtBPartnersBenefit_7", "Yuran"},
        {"CP_B_P_BEBEFIT9", "txtBPartnersBenefit_8", "Perubatan"},
        {"CP_B_P_BEBEFIT10", "txtBPartnersBenefit_9", "Perbelanjaan Am"},
        {"CP_B_BAL_CHARGE", "txtBBalancingCharges", "Balancing Charges"},
        {"CP_B_BAL_ALLOWANCE", "txtBBalCapAllowance", "Balancing and Capital Allowance"},
        {"CP_B_7A_ALLOWANCE", "txtBSched7AAllowance", "Schedule 7A Allowance"},
        {"CP_B_EXP_ALLOWANCE", "txtBExportsAllowance", "Increase Exports Allowance for Qualifying Services"},
        {"CP_OP_DIV_INCOME_LOSS", "txtPIAdjustIncomeLoss", "Adjusted Income / Loss"},
        {"CP_OP_BAL_CHARGE", "txtPIBalancingCharges", "Balancing Charges"},
        {"CP_OP_BAL_ALLOWANCE", "txtPIBalCapAllowance", "Balancing and Capital Allowance"},
        {"CP_OP_7A_ALLOWANCE", "txtPISched7AAllowance", "Schedule 7A Allowance"},
        {"CP_OP_EXP_ALLOWANCE", "txtPIExportsAllowance", "Increase Exports Allowance for Qualifying Services"},
        {"CP_DIV_MALDIV", "txtMalaysianDiv", "Malaysian Dividend"},
        {"CP_TAX_MALDIV", "txtMalaysianTax", "Malaysian Dividend, Tax Deducted"},
        {"CP_DIV_CTRY_W_AVDANCE", "txtCountryWithDblDiv",
         "Dividends from Countries WITH avoidance of Double Taxation Agreement"},
        {"CP_TAX_CTRY_W_AVDANCE", "txtCountryWithDblTax",
         "Dividends from Countries WITH avoidance of Double Taxation Agreement, Tax Deducted"},
        {"CP_DIV_CTRY_WTOUT_AVDANCE", "txtCountryWithoutDblDiv",
         "Dividends from Countries WITHOUT avoidance of Double Taxation Agreement"},
        {"CP_TAX_CTRY_WTOUT_AVDANCE", "txtCountryWithoutDblTax",
         "Dividends from Countries WITHOUT avoidance of Double Taxation Agreement, Tax Deducted"},
        {"CP_DIVISIBLE_INT_DIS", "txtInterestAndDiscDiv", "Interest and Discount"},
        {"CP_TAXDED_110", "txtInterestAndDiscTax", "Section 110 (Others)"},
        {"CP_DIVISIBLE_RENT_ROY_PRE", "txtRentRoyPreDiv", "Rents, Royalties and Premiums"},
        {"CP_TAXDED_132", "txtRentRoyPreTax", "Section 132"},
        {"CP_DIVISIBLE_NOTLISTED", "txtOthNotListedDiv", "Other Income Not Listed"},
        {"CP_TAXDED_133", "txtOthNotListedTax", "Section 133"},
        {"CP_DIVISIBLE_ADD_43", "txtParagraph43", "Additions Pursuant to Paragraph 43(1)(c)"},
        {"CP_DIVS_EXP_1", "txtDivisibleExpenses_0", "Qualifying Prospecting Expenditure"},
        {"CP_DIVS_EXP_2", "txtDivisibleExpenses_1", "Qualifying Farm Expenditure"},
        {"CP_DIVS_EXP_3", "txtDivisibleExpenses_2",
         "Gift of Money to the Government / State Government, local authorities or approved institutions and "
         "organizations"},
        {"CP_DIVS_EXP_4", "txtDivisibleExpenses_3", "Gift of artifacts, manuscripts or painting"},
        {"CP_DIVS_EXP_5", "txtDivisibleExpenses_4", "Gift of money to libraries"},
        {"CP_DIVS_EXP_6", "txtDivisibleExpenses_5",
         "Gift of money or contribution in kind for the provision of facilities in public places for the benefits "
         "of disabled persons"},
        {"CP_DIVS_EXP_7", "txtDivisibleExpenses_6",
         "Gift of money or medical equipment to any healthcare facility approved by the Ministry of Health"},
        {"CP_DIVS_EXP_8", "txtDivisibleExpenses_7", "Gift of paintings to the National Art Gallery or any state art gallery"},
        {"CP_DIVS_EXP_9", "txtDivisibleExpenses_8", "Other Deduction"},
        {"CP_B_P_BEBEFIT_TOTAL", "txtBParBenefitTotal", "Total Partner's Benefits"},
        {"CP_B_ADJ_INCOMELOSS", "txtBAdjustIncomeLoss", "Adjusted Income / Loss"},
    };
    return fields;
}

namespace {

// The partner's particulars as the list of partners holds them.
void readPartner(const db::Recordset& n, CP30Statement& s)
{
    s.partnerFound = true;
    auto date = [&n](const char* column) {
        const QString c = S(column);
        return n.isNull(c) ? QString() : QLocale::c().toString(n.value(c).toDate(), S("dd MMM yyyy"));
    };
    s.prefix = n.text(S("PN_PREFIX"));
    s.refNo = n.text(S("PN_REF_NO"));
    s.name = n.text(S("PN_NAME"));
    s.identity = n.text(S("PN_IDENTITY"));
    s.share = n.text(S("PN_SHARE"));
    s.basis = n.text(S("PN_BASIS_APP"));
    s.amendNo = n.text(S("PN_AMEND_NO"));
    s.appointed = date("PN_DATE_APPOINTNENT");
    s.ceased = date("PN_DATE_CESSATION");
    s.originalApp = n.text(S("PN_ORIGINAL_APP")).trimmed() == QLatin1String("1");
    s.amendedApp = n.text(S("PN_AMENDED_APP")).trimmed() == QLatin1String("1");
}

// The partner's stored CP30 row, with the share and the basis the year was divided at (`kept`),
// which today's may no longer be.
void readStoredRow(const db::Recordset& r, const std::optional<YearShare>& kept, CP30Statement& s)
{
    s.found = true;
    if (kept) {
        s.share = kept->share;
        s.basis = kept->basis;
        if (!s.partnerFound) {
            s.partnerFound = true;
            s.prefix = kept->prefix;
            s.refNo = kept->refNo;
            s.name = kept->name;
        }
    }
    for (const StatementField& f : StatementFields())
        s.amounts[S(f.column)] = r.text(S(f.column));
    s.pioneer = r.text(S("CP_B_PIONEER_INCOME")).trimmed() == QLatin1String("1");
    s.otherPioneer = r.text(S("CP_OP_PIONEER_INCOME")).trimmed() == QLatin1String("1");
    s.businessCode = r.text(S("P_BISINESS_CODE"));
    s.otherRefNo = r.text(S("CP_OP_REF_NO"));
}

}  // namespace

CP30Statement LoadCP30Statement(db::Connection& p, qint64 pKey, qint64 cpKey, const QString& refNo)
{
    CP30Statement s;
    // The year's partner under the number, as YearShares names him: the list's partner when he
    // is the one the year kept, else the particulars the year kept (a partner who left the list,
    // or one it numbers anew, is not taken for another).
    std::optional<YearShare> kept;
    db::Recordset r = p.query(S("SELECT * FROM CP30 WHERE P_KEY = ? AND CP_KEY = ?"), {pKey, cpKey});
    const bool stored = r.next();
    if (stored)
        for (const YearShare& y : YearShares(p, refNo, r.text(S("P_YA"))).partners)
            if (y.partnerKey == cpKey)
                kept = y;
    db::Recordset n = p.query(S("SELECT N.* FROM TAXP_PARTNERS N INNER JOIN TAXP_PROFILE T ON N.PT_KEY = T.PT_KEY "
                                "WHERE T.PT_REF_NO = ? AND N.PN_KEY = ? ORDER BY T.PT_KEY"),
                              {refNo.trimmed(), cpKey});
    if (n.next() && (!kept || (kept->refNo == n.text(S("PN_REF_NO")) && kept->name == n.text(S("PN_NAME"))))) {
        readPartner(n, s);
    }
    if (stored)
        readStoredRow(r, kept, s);
    db::Recordset y =
        p.query(S("SELECT * FROM CP30_PRECEDING_YEAR WHERE P_KEY = ? AND CP_KEY = ? ORDER BY PY_DKEY"), {pKey, cpKey});
    while (y.next())
        s.lines.push_back({y.text(S("PY_DKEY")), y.text(S("PY_INCOME_TYPE")), y.text(S("PY_PAYMENT_YEAR")),
                           y.text(S("PY_AMOUNT")), y.text(S("PY_EPF")), y.text(S("PY_MODE"))});
    return s;
}

std::optional<QString> CheckStatementAmounts(const CP30Statement& s)
{
    for (const StatementField& f : StatementFields()) {
        const auto it = s.amounts.find(S(f.column));
        if (it != s.amounts.end() && !amount::isNumeric(it->second))
            return S(f.caption);
    }
    for (const StatementLine& l : s.lines)
        for (const QString& v : {l.amount, l.taxDeduction})
            if (!amount::isNumeric(v))
                return S("Preceding Year's Income, line ") + l.no;
    return std::nullopt;
}

db::RecordVersion CP30StatementVersion(db::Connection& p, qint64 pKey, qint64 cpKey)
{
    return db::RecordVersion::read(p, statementRows(pKey, cpKey));
}

store::Answer SaveCP30Statement(db::Connection& p, qint64 pKey, qint64 cpKey, const CP30Statement& s,
                                db::RecordVersion* version)
{
    return store::Answered([&] {
        // Every amount reaches the form as a figure: an emptied box, or a preceding year's line
        // that is no number, is refused.
        if (const auto bad = CheckStatementAmounts(s))
            throw store::Refused(refusal(S("Numeric Data Expected !\r") + *bad, msgbox::vbCritical));
        db::Row values{{S("CP_B_PIONEER_INCOME"), s.pioneer ? S("1") : S("0")},
                       {S("CP_OP_PIONEER_INCOME"), s.otherPioneer ? S("1") : S("0")}};
        for (const StatementField& f : StatementFields()) {
            const auto it = s.amounts.find(S(f.column));
            values.push_back({S(f.column), it == s.amounts.end() ? S("0") : it->second});
        }
        db::Transaction tx(p);
        if (version)
            db::checkUnchanged(p, statementRows(pKey, cpKey), *version);
        if (p.updateRow(S("CP30"), values, {{S("P_KEY"), pKey}, {S("CP_KEY"), cpKey}}) == 0)
            throw store::Refused(refusal(S("Record not found"), msgbox::vbExclamation));
        for (const StatementLine& l : s.lines)
            p.updateRow(S("CP30_PRECEDING_YEAR"), {{S("PY_AMOUNT"), l.amount}, {S("PY_EPF"), l.taxDeduction}},
                        {{S("P_KEY"), pKey}, {S("CP_KEY"), cpKey}, {S("PY_DKEY"), l.no.trimmed().toLongLong()}});
        const db::RecordVersion saved = version ? CP30StatementVersion(p, pKey, cpKey) : db::RecordVersion();
        tx.commit();
        if (version)
            *version = saved;
    });
}

}  // namespace partnership
