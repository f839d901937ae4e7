#include "partnership/cp30/FillCP30.h"

#include "form_export/form_b/FillSections.h"
#include "partnership/cp30/cp30_statement.h"
#include "partnership/partnership_text.h"
#include "partnership/register/partner_years.h"
#include "platform/amount.h"
#include "shell/Progress.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace cp30form {

using formfill::ExportRequest;
using formfill::FieldValue;
using formfill::FormFill;
using formfill::Placement;

namespace {

using partnership_text::S;

// The amount column each amount key of the statement shows.
const char* columnOf(const QString& key)
{
    static const std::map<QString, const char*> columns = {
        {S("ProfitLoss"), "CP_B_DIV_INCOME_LOSS"},
        {S("A2"), "CP_B_P_BEBEFIT1"},
        {S("A3"), "CP_B_P_BEBEFIT2"},
        {S("A4"), "CP_B_P_BEBEFIT3"},
        {S("A5"), "CP_B_P_BEBEFIT4"},
        {S("A6"), "CP_B_P_BEBEFIT5"},
        {S("A7"), "CP_B_P_BEBEFIT6"},
        {S("A8"), "CP_B_P_BEBEFIT7"},
        {S("A9"), "CP_B_P_BEBEFIT8"},
        {S("A10"), "CP_B_P_BEBEFIT9"},
        {S("A11"), "CP_B_P_BEBEFIT10"},
        {S("A12"), "CP_B_P_BEBEFIT_TOTAL"},
        {S("A13"), "CP_B_ADJ_INCOMELOSS"},
        {S("A14"), "CP_B_BAL_CHARGE"},
        {S("A15"), "CP_B_BAL_ALLOWANCE"},
        {S("A16"), "CP_B_7A_ALLOWANCE"},
        {S("A17"), "CP_B_EXP_ALLOWANCE"},
        {S("A19"), "CP_OP_DIV_INCOME_LOSS"},
        {S("A20"), "CP_OP_BAL_CHARGE"},
        {S("A21"), "CP_OP_BAL_ALLOWANCE"},
        {S("A22"), "CP_OP_7A_ALLOWANCE"},
        {S("A23"), "CP_OP_EXP_ALLOWANCE"},
        {S("B1-1"), "CP_DIV_MALDIV"},
        {S("B1-2"), "CP_TAX_MALDIV"},
        {S("B2-1"), "CP_DIV_CTRY_W_AVDANCE"},
        {S("B2-2"), "CP_TAX_CTRY_W_AVDANCE"},
        {S("B3-1"), "CP_DIV_CTRY_WTOUT_AVDANCE"},
        {S("B3-2"), "CP_TAX_CTRY_WTOUT_AVDANCE"},
        {S("C1"), "CP_DIVISIBLE_INT_DIS"},
        {S("C2"), "CP_DIVISIBLE_RENT_ROY_PRE"},
        {S("C3"), "CP_DIVISIBLE_NOTLISTED"},
        {S("C4"), "CP_DIVISIBLE_ADD_43"},
        {S("sec110"), "CP_TAXDED_110"},
        {S("sec132"), "CP_TAXDED_132"},
        {S("sec133"), "CP_TAXDED_133"},
        {S("D1"), "CP_DIVS_EXP_1"},
        {S("D2"), "CP_DIVS_EXP_2"},
        {S("D3"), "CP_DIVS_EXP_3"},
        {S("D4"), "CP_DIVS_EXP_4"},
        {S("D5"), "CP_DIVS_EXP_5"},
        {S("D6"), "CP_DIVS_EXP_6"},
        {S("D7"), "CP_DIVS_EXP_7"},
        {S("D8"), "CP_DIVS_EXP_8"},
        {S("D9"), "CP_DIVS_EXP_9"},
    };
    const auto it = columns.find(key);
    return it == columns.end() ? nullptr : it->second;
}

// The caption of an amount column, as the CP30 editor names it.
QString captionOf(const char* column)
{
    for (const partnership::StatementField& f : partnership::StatementFields())
        if (qstrcmp(f.column, column) == 0)
            return S(f.caption);
    return S(column);
}

// The tax amounts are laid in sen; the rest in whole ringgit.
bool inSen(const QString& key)
{
    return key.endsWith(QLatin1String("-2")) || key.startsWith(QLatin1String("sec"));
}

// A loss is laid as its absolute value after a tick in the sign box before it.
bool isLossRow(const QString& key)
{
    return key == QLatin1String("ProfitLoss") || key == QLatin1String("A13") || key == QLatin1String("A19");
}

// The benefit rows, laid without their sign in the pioneer column.
bool isBenefitRow(const QString& key)
{
    if (!key.startsWith(QLatin1Char('A')))
        return false;
    bool ok = false;
    const int n = key.mid(1).toInt(&ok);
    return ok && n >= 2 && n <= 12;
}

class CP30Fields : public formb::FormBFields {
public:
    using formb::FormBFields::FormBFields;

    formb::Record profile;  // the partnership's TAXP_PROFILE row
    partnership::CP30Statement st;
    const partnership::StatementLine* line = nullptr;  // the preceding-year line being laid
    bool pioneerColumn = false;  // the business rows being laid are those of the pioneer column

    double amountOf(const char* column) const
    {
        const auto it = st.amounts.find(S(column));
        return it == st.amounts.end() ? 0 : formfill::AmountOf(it->second, S(column));
    }

    // An amount of the preceding-year line being laid, as a refusal names it.
    QString precedingItem(const char* what) const
    {
        return QStringLiteral("%1 of preceding-year line %2").arg(QLatin1String(what), line->no);
    }

    FieldValue field(const Placement& p) const override
    {
        using Part = std::optional<FieldValue> (CP30Fields::*)(const QString&) const;
        for (const Part part : {&CP30Fields::particularsField, &CP30Fields::fillerField, &CP30Fields::precedingField,
                                &CP30Fields::amountField})
            if (std::optional<FieldValue> v = (this->*part)(p.key))
                return *std::move(v);
        return FieldValue::ofText(QString());
    }

private:
    // The partnership's and the partner's particulars.
    std::optional<FieldValue> particularsField(const QString& k) const
    {
        if (k == QLatin1String("NAME"))
            return FieldValue::ofText(profile.text("PT_NAME"), S("Tax Payer Name"));
        if (k == QLatin1String("NoRujukan"))
            return FieldValue::ofText(refNo());
        if (k == QLatin1String("TempohDari") || k == QLatin1String("TempohKe")) {
            // The year's own basis period: the partnership keeps one pair of dates, those of its
            // accounts' year, which another year prints on its own day and month.
            const QDate from = formb::DateOf(profile.value("PT_DATE_BASIS_FROM"));
            const QDate to = formb::DateOf(profile.value("PT_DATE_BASIS_TO"));
            const std::optional<law::DatePeriod> period = partnership::PrintedBasisPeriod(from, to, ya());
            if (!period)
                return FieldValue::ofText(formfill::DdMmYyyy(k == QLatin1String("TempohDari") ? from : to));
            return FieldValue::ofText(
                formfill::DdMmYyyy(k == QLatin1String("TempohDari") ? period->from : period->to));
        }
        if (k == QLatin1String("KodPerniagaan"))
            return FieldValue::ofText(st.businessCode.trimmed());
        if (k == QLatin1String("Taksiran"))
            return FieldValue::ofText(ya());
        if (k == QLatin1String("NAMEAHLI"))
            return FieldValue::ofText(st.name.trimmed(), S("Partner Name"));
        if (k == QLatin1String("PREFIX"))
            return FieldValue::ofText(st.prefix.trimmed());
        if (k == QLatin1String("RujukanAhli"))
            return FieldValue::ofText(st.refNo.trimmed());
        if (k == QLatin1String("ICAhli")) {
            // An identity card number without its twelve digits is laid as far as it goes and named.
            const formfill::IdentityText id = formfill::IdentityBoxes(st.identity.trimmed());
            FieldValue v = FieldValue::ofText(id.text, S("Partner IC"));
            v.fits = id.wellFormed;
            return v;
        }
        if (k == QLatin1String("AsasPembahagian"))
            return FieldValue::ofText(st.basis.trimmed());
        if (k == QLatin1String("BahagianAhli")) {
            // A share that is no number has no sen digits: it is reported, its boxes left with the
            // dash.
            bool ok = true;
            const double share = amount::parse(st.share, &ok);
            return FieldValue::ofSen(ok ? share : std::numeric_limits<double>::quiet_NaN());
        }
        if (k == QLatin1String("XOriginal"))
            return st.originalApp ? FieldValue::ofText(S("X")) : FieldValue::none();
        if (k == QLatin1String("XAmended"))
            return st.amendedApp ? FieldValue::ofText(S("X")) : FieldValue::none();
        if (k == QLatin1String("PindaanKe"))
            return FieldValue::ofText(st.amendNo.trimmed());
        return std::nullopt;
    }

    // The other partnership's reference number, the fillers, the date and the signer's position.
    std::optional<FieldValue> fillerField(const QString& k) const
    {
        if (k == QLatin1String("A18"))
            return FieldValue::ofText(st.otherRefNo.trimmed());
        if (k == QLatin1String("EMPTYCHAR"))
            return FieldValue::ofText(S("-"));
        if (k == QLatin1String("EMPTYNUMBER"))
            return FieldValue::ofText(S("0"));
        if (k == QLatin1String("EMPTYDECIMAL"))
            return FieldValue::ofText(S("000"));
        if (k == QLatin1String("DASH"))
            return FieldValue::ofText(S("-"));
        if (k == QLatin1String("TODAYDATE2"))
            return FieldValue::ofText(formfill::DdMmYyyy(today()));
        if (k == QLatin1String("POSITION")) {
            // The signer's position in capitals, cut into the box's rows (what is left over is
            // named); a dash when none was typed.
            const QString position = request().position.trimmed();
            return FieldValue::ofText(position.isEmpty() ? S("-") : position.toUpper(), S("Position"));
        }
        return std::nullopt;
    }

    // The preceding-year line being laid.
    std::optional<FieldValue> precedingField(const QString& k) const
    {
        if (!line)
            return std::nullopt;
        if (k == QLatin1String("PYIncomeType")) {
            // The 2005 form shows the type as it was typed, the later ones in capitals.
            const QString type = line->incomeType.trimmed();
            return FieldValue::ofText(edition() >= law::Edition::Of2006 ? type.toUpper() : type);
        }
        if (k == QLatin1String("Tahun"))
            return FieldValue::ofText(line->paymentYear.trimmed());
        if (k == QLatin1String("SignAmaun"))
            return formfill::AmountOf(line->amount, precedingItem("Amount")) < 0 ? FieldValue::ofText(S("X"))
                                                                                 : FieldValue::none();
        if (k == QLatin1String("Amaun"))
            return FieldValue::ofWhole(std::fabs(formfill::AmountOf(line->amount, precedingItem("Amount"))));
        if (k == QLatin1String("TolakanCukai"))
            return FieldValue::ofSen(formfill::AmountOf(line->taxDeduction, precedingItem("Tax deduction")));
        return std::nullopt;
    }

    // The statement's amounts and their sign boxes.
    std::optional<FieldValue> amountField(const QString& k) const
    {
        if (k.startsWith(QLatin1String("Sign"))) {
            const char* column = columnOf(k.mid(4));
            return column && amountOf(column) < 0 ? FieldValue::ofText(S("X")) : FieldValue::none();
        }
        if (const char* column = columnOf(k)) {
            const double v = amountOf(column);
            const QString caption = captionOf(column);
            if (inSen(k))
                return FieldValue::ofSen(v, false, caption);
            if (isLossRow(k) || (pioneerColumn && isBenefitRow(k)))
                return FieldValue::ofWhole(std::fabs(v), caption);
            return FieldValue::ofWhole(v, caption);
        }
        return std::nullopt;
    }
};

void fillForm(formb::Run& r, CP30Fields& f)
{
    // The partnership's particulars, when its profile is found.
    f.profile = r.first(S("SELECT * FROM TAXP_PROFILE WHERE PT_REF_NO = ? ORDER BY PT_KEY"), {r.ref()});
    progress::SetValue(10);
    if (f.profile.exists())
        r.section(S("partnership"));
    // Every CP30 row of the record carries the business code of its main business.
    if (f.st.found)
        r.section(S("business_code"));
    r.section(S("partner"));
    if (f.st.partnerFound)
        r.section(S("apportionment"));

    if (f.st.found) {
        // Page 1: the partnership's own business, in the normal or the pioneer column; the
        // other column gets dashes.
        f.pioneerColumn = f.st.pioneer;
        r.section(f.st.pioneer ? S("business_pioneer") : S("business_normal"));
        r.section(f.st.pioneer ? S("business_normal_dash") : S("business_pioneer_dash"));
        f.pioneerColumn = false;
        progress::SetValue(30);
        // Page 2: income from another partnership, chosen the same way.
        r.section(f.st.otherPioneer ? S("other_pioneer") : S("other_normal"));
        r.section(f.st.otherPioneer ? S("other_normal_dash") : S("other_pioneer_dash"));
        progress::SetValue(50);
        r.section(S("dividends"));
    }
    progress::SetValue(70);

    // The first two preceding-year lines in their key order; a line the form has no room for
    // is named rather than dropped, and a line without one is laid blank.
    const std::vector<partnership::StatementLine>& lines = f.st.lines;
    int k = 1;
    for (const partnership::StatementLine& l : lines) {
        f.line = &l;
        if (!r.sectionRow(S("preceding"), k, S("Preceding Year's Income")))
            break;
        ++k;
    }
    f.line = nullptr;
    for (; k <= 2; ++k)
        r.sectionRow(S("preceding_blank"), k);

    r.section(S("closing"));
    progress::SetValue(100);
}

}  // namespace

void FillCP30(FormFill& fill, const ExportRequest& request, db::Connection& p, const QDate& today)
{
    CP30Fields fields(request, today);
    formb::Run r(fill, fields, p);
    // Keys are whole numbers of any size: the partner's as the list shows it, the record's as
    // the window found it.
    const qint64 partnerKey = request.partnerKey.trimmed().toLongLong();
    fields.st = partnership::LoadCP30Statement(p, request.partnershipIncomeKey, partnerKey, request.refNoTrimmed());
    fillForm(r, fields);
}

}  // namespace cp30form
