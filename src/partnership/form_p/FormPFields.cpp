#include "partnership/form_p/FormPFields.h"

#include "form_export/engine/layout_file.h"
#include "form_export/engine/text_rules.h"
#include "partnership/partnership_text.h"

#include <cmath>
#include <map>

namespace formp_form {

using formfill::FieldValue;
using formfill::Placement;

namespace {

const QString kBlank = QStringLiteral(" ");

using partnership_text::S;

FieldValue text(const QString& t, const QString& caption = {})
{
    return FieldValue::ofText(t, caption);
}

// A NULL column shows a blank, any other value as it is stored.
FieldValue orBlank(const QString& raw)
{
    return text(raw.isNull() ? kBlank : raw);
}

// An identity number in its boxes; an identity card number without its twelve digits is named.
// A NULL shows a blank.
FieldValue identity(const formfill::IdentityText& id, const QString& caption)
{
    FieldValue v = orBlank(id.text);
    v.caption = caption;
    v.fits = id.wellFormed;
    return v;
}

FieldValue dashOr(const QString& t, const QString& caption = {})
{
    return t.trimmed().isEmpty() ? FieldValue::empty() : text(t, caption);
}

FieldValue date(const QDate& d)
{
    return d.isValid() ? text(formfill::DdMmYyyy(d)) : FieldValue::empty();
}

// A date the form shows as "-" when there is none.
FieldValue dateOrMinus(const std::optional<QDate>& d)
{
    return text(d && d->isValid() ? formfill::DdMmYyyy(*d) : S("-"));
}

// An amount of the record or of a line being laid; one that is no amount stops the form, named.
double amountOf(const QString& t, const QString& item)
{
    return formfill::AmountOf(QVariant(t), item);
}

QString businessItem(const formp::BusinessLine& line, const char* key)
{
    return QStringLiteral("%1 of business line %2").arg(QLatin1String(key), line.no);
}

QString precedingItem(const formp::PrecedingLine& line, const char* what)
{
    return QStringLiteral("%1 of preceding-year line %2").arg(QLatin1String(what), line.no);
}

FieldValue mark(bool on)
{
    return on ? text(S("X")) : FieldValue::none();
}

// Whole-ringgit amounts read from the record, by field.
const std::map<QString, const char*>& recordColumns()
{
    static const std::map<QString, const char*> columns = {
        {S("DIVMAL"), "P_DIV_MALDIV"},
        {S("divavdance"), "P_DIV_CTRY_W_AVDANCE"},
        {S("DivWAvdance"), "P_DIV_CTRY_WTOUT_AVDANCE"},
        {S("PartnerFaedah"), "P_DIVISIBLE_INT_DIS"},
        {S("partnersewa"), "P_DIVISIBLE_RENT_ROY_PRE"},
        {S("partnerotherincome"), "P_DIVISIBLE_NOTLISTED"},
        {S("partner43"), "P_DIVISIBLE_ADD_43"},
        {S("D1"), "P_DIVS_EXP_1"},
        {S("D2"), "P_DIVS_EXP_2"},
        {S("D3"), "P_DIVS_EXP_3"},
        {S("D4"), "P_DIVS_EXP_4"},
        {S("D5"), "P_DIVS_EXP_5"},
        {S("D6"), "P_DIVS_EXP_6"},
        {S("D7"), "P_DIVS_EXP_7"},
        {S("D8"), "P_DIVS_EXP_8"},
        {S("D9"), "P_DIVS_EXP_9"},
        {S("sec107A"), "P_WITHTAX_107A_GROSS"},
        {S("sec107ATax"), "P_WITHTAX_107A_TAX"},
        {S("sec109"), "P_WITHTAX_109_GROSS"},
        {S("sec109Tax"), "P_WITHTAX_109_TAX"},
        {S("sec109A"), "P_WITHTAX_109A_GROSS"},
        {S("sec109ATax"), "P_WITHTAX_109A_TAX"},
        {S("sec109B"), "P_WITHTAX_109B_GROSS"},
        {S("sec109BTax"), "P_WITHTAX_109B_TAX"},
        // The profit and loss account.
        {S("JUALANN"), "PPL_SALES"},
        {S("STOKAWALN"), "PPL_OP_STK"},
        {S("BELIANN"), "PPL_PURCHASES_COST"},
        {S("STOKAKHIRN"), "PPL_CLS_STK"},
        {S("KOSJUALAN"), "PPL_COGS"},
        {S("PERNIAGAANLAINN"), "PPL_OTH_BSIN"},
        {S("DIVIDENN"), "PPL_OTH_IN_DIVIDEND"},
        {S("FAEDAHN"), "PPL_OTH_IN_INTEREST"},
        {S("SEWAN"), "PPL_OTH_IN_RENTAL_ROYALTY"},
        {S("PENDAPATANLAINN"), "PPL_OTH_IN_OTHER"},
        {S("JUMLAHN"), "PPL_OTH_IN"},
        {S("FAEDAHPINJAMANN"), "PPL_EXP_LOANINTEREST"},
        {S("GAJIN"), "PPL_EXP_SALARY"},
        {S("SEWAPAJAKANN"), "PPL_EXP_RENTAL"},
        {S("KONTRAKN"), "PPL_EXP_CONTRACT"},
        {S("KOMISENN"), "PPL_EXP_COMMISSION"},
        {S("HUTANGLAPUKN"), "PPL_BAD_DEBTS"},
        {S("PERJALANANN"), "PPL_TRAVEL"},
        {S("PEMBAIKAN"), "PPL_EXP_REPAIR_MAINT"},
        {S("PROMOSIIKLAN"), "PPL_EXP_PRO_ADV"},
        {S("PERBELANJAANLAINN"), "PPL_OTHER_EXP"},
        {S("JUMLAHPERBELANJAANN"), "PPL_TOT_EXP"},
        {S("TAKDIBENARKANN"), "PPL_DISALLOWED_EXP"},
        // The balance sheet.
        {S("TANAHN"), "BS_LAND"},
        {S("LOJIN"), "BS_MACHINERY"},
        {S("KENDERAANN"), "BS_TRANSPORT"},
        {S("ASETTETAPN"), "BS_OTH_FA"},
        {S("JUMLAHASETTETAPN"), "BS_TOT_FA"},
        {S("PELABURANN"), "BS_INVESTMENT"},
        {S("STOKN"), "BS_STOCK"},
        {S("PENGHUTANGN"), "BS_TRADE_DEBTORS"},
        {S("PENGHUTANGLAINN"), "BS_OTH_DEBTORS"},
        {S("BAKITUNAIN"), "BS_CASH"},
        {S("BAKIBANKN"), "BS_BANK"},
        {S("ASETSEMASAN"), "BS_OTH_CA"},
        {S("JUMLAHASETSEMASAN"), "BS_TOT_CA"},
        {S("JUMLAHASETN"), "BS_TOT_ASSETS"},
        {S("PINJAMANN"), "BS_LOAN"},
        {S("PEMIUTANGN"), "BS_TRADE_CR"},
        {S("JUMLAHLIABILITIN"), "BS_TOT_LIAB"},
        {S("AKAUNNODAL"), "BS_CAPITALACCOUNT"},
    };
    return columns;
}

// Amounts laid without their sign, a tick in the box before them marking a loss.
const std::map<QString, const char*>& signedColumns()
{
    static const std::map<QString, const char*> columns = {
        {S("UNTUNGKASARN"), "PPL_GROSS_PROFIT"},      {S("UNTUNGRUGIBERSIHN"), "PPL_NET_PROFIT"},
        {S("BAKIBAWAHADAPANN"), "BS_BROUGHT_FORWARD"}, {S("PEMBAHAGIANN"), "BS_CY_PROFITLOSS"},
        {S("AMBILANN"), "BS_DRAWING"},                {S("BAKIHANTARHADAPANN"), "BS_CARRIED_FORWARD"},
    };
    return columns;
}

// Tax amounts, laid in sen.
const std::map<QString, const char*>& senColumns()
{
    static const std::map<QString, const char*> columns = {
        {S("TAXDIVMAL"), "P_TAX_MALDIV"},         {S("taxdivavdance"), "P_TAX_CTRY_W_AVDANCE"},
        {S("TaxDivWAvdance"), "P_TAX_CTRY_WTOUT_AVDANCE"}, {S("partnersec110"), "P_TAXDED_110"},
        {S("partnersec132"), "P_TAXDED_132"},      {S("partnedec133"), "P_TAXDED_133"},
    };
    return columns;
}

// The four addresses: the field's prefix, its column infix and what the not-fit list calls it.
struct AddressGroup {
    const char* prefix;
    const char* infix;
    const char* caption;
};
const AddressGroup kAddresses[] = {{"Daftar", "REG", "Registered Address"},
                                   {"Niaga", "BUS", "Business Address"},
                                   {"surat", "COR", "Correspondence Address"},
                                   {"Akaun", "ACC", "Accounts Address"}};

QByteArray column(const char* infix, const char* part)
{
    return QByteArray("PT_") + infix + '_' + part;
}

// A benefit box: its digit when the flag is set, a blank when it is clear, nothing for any
// other value.
FieldValue benefit(const formb::Record& partner, const char* column, const char* digit)
{
    const QString flag = partner.text(column);
    if (flag == QLatin1String("1"))
        return text(S(digit));
    if (flag.isEmpty() || flag == QLatin1String("0"))
        return text(kBlank);
    return FieldValue::none();
}

}  // namespace

double FormPFields::amount(const char* column) const
{
    return record ? amountOf(record->amount(S(column)), S(column)) : 0;
}

// The fillers of empty boxes, the partnership's particulars and the page heads.
std::optional<FieldValue> FormPFields::particularsField(const QString& k) const
{
    if (k == QLatin1String("EMPTYCHARACTER"))
        return FieldValue::empty();
    if (k == QLatin1String("EMPTYNUMBER"))
        return text(S("0"));
    if (k == QLatin1String("EMPTYNUMBER2") || k == QLatin1String("EMPTYDECIMAL"))
        return text(S("000"));

    // The partnership's particulars and the page heads.
    if (k == QLatin1String("NAME"))
        return text(profile.text("PT_NAME"), S("Tax Payer Name"));
    if (k == QLatin1String("PAGENAME")) {
        const QString name = profile.text("PT_NAME").toUpper();
        if (!laterForm)
            return text(name);
        // The later forms' page head: two rows of plain text of 33 characters beside the
        // reference number; a name of up to 29 characters keeps to the first row.
        if (name.size() <= 29)
            return FieldValue::ofRows({name}, true);
        const formfill::Cut cut = formfill::CutLine(name, 33);
        return FieldValue::ofRows({cut.first.trimmed(), cut.rest.left(33).trimmed()}, true);
    }
    if (k == QLatin1String("REFNO10"))
        return text(refNo());
    if (k == QLatin1String("REFNO"))
        return text(profile.raw("PT_REF_NO"));
    if (k == QLatin1String("REGISTERNO"))
        return text(profile.raw("PT_REGISTER_NO"));
    if (k == QLatin1String("PARTNERAMOUNT"))
        return yearPartners ? FieldValue::ofWhole(static_cast<double>(*yearPartners))
                            : FieldValue::ofWhole(profile.amount("PT_NO_PARTNERS"));
    if (k == QLatin1String("ASASBAHAGIAN"))
        return text(yearBasis ? *yearBasis : profile.raw("PT_APPORTIONMENT"));
    if (k == QLatin1String("KETETAPAN")) {
        const QString c = profile.text("PT_COMPLIANCE");
        return c == QLatin1String("0") ? text(S("1")) : c == QLatin1String("1") ? text(S("2")) : FieldValue::none();
    }
    if (k == QLatin1String("Penyimpanan_Record"))
        return text(request().keepRecord == 1 ? S("1") : S("2"));
    return std::nullopt;
}

// A business source.
std::optional<FieldValue> FormPFields::businessField(const QString& k) const
{
    if (!business)
        return std::nullopt;
    if (k == QLatin1String("kodperniagaan"))
        return businessCode ? text(*businessCode) : FieldValue::none();
    if (k == QLatin1String("NoRujukan"))
        return text(business->refNo);
    if (k == QLatin1String("X.IncomeLoss"))
        return mark(amountOf(business->incomeLoss, businessItem(*business, "IncomeLoss")) < 0);
    const std::pair<const char*, const QString*> amounts[] = {
        {"IncomeLoss", &business->incomeLoss},    {"ManfaatPartner", &business->benefitTotal},
        {"imbangan", &business->balancingCharge}, {"ElaunImbangan", &business->balancingAllowance},
        {"Jadual7A", &business->allowance7A},     {"ElaunPerkhidmatan", &business->exportAllowance},
    };
    for (const auto& [key, value] : amounts)
        if (k == QLatin1String(key))
            return FieldValue::ofWhole(std::fabs(amountOf(*value, businessItem(*business, key))));
    return std::nullopt;
}

// The record's amounts, its profit and loss account and balance sheet.
std::optional<FieldValue> FormPFields::accountField(const QString& k) const
{
    // A balance sheet that was never stored: the later forms show the capital-contribution box
    // at 0 on the capital account's row, in place of the capital account.
    if (laterForm && !hasBalanceSheet() && k == QLatin1String("AKAUNNODAL"))
        return FieldValue::none();
    if (k == QLatin1String("PENDAHULUANN"))
        return laterForm && !hasBalanceSheet() ? FieldValue::ofWhole(0) : FieldValue::none();
    if (laterForm && k == QLatin1String("BAKIBANKN"))
        return FieldValue::ofWhole(std::fabs(amount("BS_BANK")));
    if (laterForm && k == QLatin1String("X.BAKIBANKN"))
        return mark(amount("BS_BANK") < 0);
    // Amounts of the record.
    if (const auto it = recordColumns().find(k); it != recordColumns().end())
        return FieldValue::ofWhole(amount(it->second));
    if (const auto it = senColumns().find(k); it != senColumns().end())
        return FieldValue::ofSen(amount(it->second));
    if (const auto it = signedColumns().find(k); it != signedColumns().end())
        return FieldValue::ofWhole(std::fabs(amount(it->second)));
    if (k.startsWith(QLatin1String("X."))) {
        const QString of = k.mid(2);
        if (of == QLatin1String("Amaun"))
            return mark(preceding && amountOf(preceding->amount, precedingItem(*preceding, "Amount")) < 0);
        const auto it = signedColumns().find(of);
        return mark(it != signedColumns().end() && amount(it->second) < 0);
    }
    // The other creditors' box takes every other liability.
    if (k == QLatin1String("PEMIUTANGLAINN"))
        return FieldValue::ofWhole(amount("BS_OTHER_CR") + amount("BS_OTH_LIAB") + amount("BS_LT_LIAB"));
    if (k == QLatin1String("KODPERNIAGAANN"))
        return hasAccount() ? (accountCode ? text(*accountCode) : FieldValue::none()) : text(kBlank);
    return std::nullopt;
}

// Other claims.
std::optional<FieldValue> FormPFields::claimField(const QString& k) const
{
    if (k == QLatin1String("BahagianEKod")) {
        if (!claim || claim->amount.trimmed().isEmpty())
            return FieldValue::none();
        // A code that is a number is laid as one.
        bool numeric = false;
        const qlonglong code = claim->code.trimmed().toLongLong(&numeric);
        return text(numeric ? QString::number(code) : claim->code);
    }
    if (k == QLatin1String("BahagianEAmount")) {
        if (!claim || claim->amount.trimmed().isEmpty())
            return text(S("0"));
        return FieldValue::ofWhole(amountOf(claim->amount, QStringLiteral("Amount of claim line %1").arg(claim->no)),
                                   S("Other Claims"));
    }
    if (k == QLatin1String("TotalBahagianEAmount"))
        return FieldValue::ofWhole(claimsTotal, S("Total Other Claims"));
    return std::nullopt;
}

// Addresses and contacts.
std::optional<FieldValue> FormPFields::addressField(const QString& k) const
{
    for (const AddressGroup& g : kAddresses) {
        const QString prefix = S(g.prefix);
        if (!k.startsWith(prefix))
            continue;
        const QString part = k.mid(prefix.size());
        if (part == QLatin1String("Alamat"))
            return dashOr(formfill::JoinAddress(profile.raw(column(g.infix, "ADDRESS1").constData()),
                                                profile.raw(column(g.infix, "ADDRESS2").constData()),
                                                profile.raw(column(g.infix, "ADDRESS3").constData())),
                          S(g.caption));
        if (part == QLatin1String("Poskod"))
            return orBlank(profile.raw(column(g.infix, "POSTCODE").constData()));
        if (part == QLatin1String("Bandar"))
            return orBlank(profile.raw(column(g.infix, "CITY").constData()));
        if (part == QLatin1String("Negeri"))
            return orBlank(profile.raw(column(g.infix, "STATE").constData()));
    }
    if (k == QLatin1String("MajikanRujukan"))
        return orBlank(profile.raw("PT_EMPLOYER_NO2"));
    if (k == QLatin1String("NamaKongsi"))
        return dashOr(profile.raw("PT_PRE_PARTNER"), S("Nama Kongsi"));
    if (k == QLatin1String("NoTel"))
        return dashOr(formfill::JoinPhone(profile.text("PT_TEL1"), profile.text("PT_TEL2")));
    if (k == QLatin1String("NoTelBimbit"))
        return dashOr(formfill::JoinPhone(profile.text("PT_MOBILE1"), profile.text("PT_MOBILE2")));
    // The e-mail is named in the not-fit list only when it runs past its boxes.
    if (k == QLatin1String("Email"))
        return dashOr(profile.raw("PT_EMAIL"), S("Partner E-mail"));
    return std::nullopt;
}

// A partner.
std::optional<FieldValue> FormPFields::partnerField(const QString& k) const
{
    if (k == QLatin1String("PartnerName"))
        return dashOr(partner.text("PN_NAME"), S("Partner Name"));
    if (k == QLatin1String("PartnerCountry"))
        return orBlank(partner.raw("PN_COUNTRY"));
    if (k == QLatin1String("PartnerIC"))
        return identity(formfill::IdentityBoxes(partner.raw("PN_IDENTITY")), S("Partner IC"));
    if (k == QLatin1String("PartnerPrefix"))
        return orBlank(partner.raw("PN_PREFIX"));
    if (k == QLatin1String("PartnerREFNo"))
        return orBlank(partner.raw("PN_REF_NO"));
    if (k == QLatin1String("PartnerTarikhMasuk"))
        return date(formb::DateOf(partner.value("PN_DATE_APPOINTNENT")));
    if (k == QLatin1String("PartnerTarikhKeluar"))
        return date(formb::DateOf(partner.value("PN_DATE_CESSATION")));
    if (k == QLatin1String("PartnerBahagian"))
        return FieldValue::ofSen(partner.amount("PN_SHARE"), false, S("Partner's Share"));
    if (k == QLatin1String("PartnerManfaat1"))
        return benefit(partner, "PN_BENEFIT_1", "1");
    if (k == QLatin1String("PartnerManfaat2"))
        return benefit(partner, "PN_BENEFIT_2", "2");
    if (k == QLatin1String("PartnerManfaat3"))
        return benefit(partner, "PN_BENEFIT_3", "3");
    return std::nullopt;
}

// The disposal answers: 1 yes, 2 no.
std::optional<FieldValue> FormPFields::disposalField(const QString& k) const
{
    if (k == QLatin1String("SYER"))
        return record ? text(record->disposal ? S("1") : S("2")) : laterForm ? text(S("2")) : FieldValue::none();
    if (k == QLatin1String("LHDNM")) {
        if (!record || !record->disposalDeclared)
            return FieldValue::none();
        return text(*record->disposalDeclared ? S("1") : S("2"));
    }
    return std::nullopt;
}

// A preceding-year line.
std::optional<FieldValue> FormPFields::precedingField(const QString& k) const
{
    if (k == QLatin1String("PY_INCOME_TYPE"))
        return text(preceding ? preceding->incomeType.trimmed() : QString());
    if (k == QLatin1String("Tahun"))
        return text(preceding && !preceding->paymentYear.trimmed().isEmpty() ? preceding->paymentYear.trimmed() : kBlank);
    if (k == QLatin1String("Amaun"))
        return FieldValue::ofNumber(preceding ? std::fabs(amountOf(preceding->amount, precedingItem(*preceding, "Amount"))) : 0,
                                    S("Preceding Year's Income"));
    if (k == QLatin1String("TolakanCukai"))
        return FieldValue::ofSen(
            preceding ? amountOf(preceding->taxDeduction, precedingItem(*preceding, "Tax deduction")) : 0);
    return std::nullopt;
}

// The declaration page.
std::optional<FieldValue> FormPFields::declarationField(const QString& k) const
{
    if (k == QLatin1String("AkuanDate"))
        return date(request().declarationDate);
    if (k == QLatin1String("CP30ASAL"))
        return record ? text(record->cp30Original ? S("1") : S("2")) : FieldValue::none();
    if (k == QLatin1String("CP30ASALDATE"))
        return record && record->cp30Original ? dateOrMinus(record->cp30OriginalDate) : FieldValue::none();
    if (k == QLatin1String("CP30PINDAAN"))
        return record ? text(record->cp30Revised) : FieldValue::none();
    if (k == QLatin1String("CP30PINDAANDATE"))
        return record ? dateOrMinus(record->cp30RevisedDate) : FieldValue::none();
    if (k == QLatin1String("AkuanJawatan") || k == QLatin1String("JAWATANF")) {
        const bool declarant = k == QLatin1String("AkuanJawatan");
        const QString position = (declarant ? request().positionAkuan : request().positionFirma).trimmed();
        if (!laterForm)
            return text(position);
        // The later forms give each position two rows of boxes: the writer lays it in capitals,
        // cut at word boundaries, and names what does not fit; an empty one is marked.
        if (position.isEmpty())
            return FieldValue::empty();
        return text(position, declarant ? S("Akuan Jawatan") : S("Firma Jawatan"));
    }
    if (k == QLatin1String("AkaunName"))
        return text(profile.raw("PT_PRE_PARTNER").toUpper());
    if (k == QLatin1String("AkaunIC"))
        return identity(formfill::IdentityBoxes(precedentPartner.raw("PN_IDENTITY")), S("Precedent Partner IC"));
    return std::nullopt;
}

FieldValue FormPFields::field(const Placement& p) const
{
    using Section = std::optional<FieldValue> (FormPFields::*)(const QString&) const;
    for (const Section section :
         {&FormPFields::particularsField, &FormPFields::businessField, &FormPFields::accountField,
          &FormPFields::claimField, &FormPFields::addressField, &FormPFields::partnerField, &FormPFields::disposalField,
          &FormPFields::precedingField, &FormPFields::declarationField})
        if (std::optional<FieldValue> v = (this->*section)(p.key))
            return *std::move(v);

    // The tax agent's firm and today's date, as Form B lays them.
    return formb::FormBFields::field(p);
}

}  // namespace formp_form
