// The profile's checks before a save, the codes a save stores, and the captions that name a box
// whose text is too long for its column.

#include "taxpayer/profile/profile.h"
#include "taxpayer/profile/profile_internal.h"

#include <QHash>

namespace taxpayer {

// ---- checks ----

Refusal internal::refusal(const QString& message, const QString& control, int tab, int subTab)
{
    Refusal r;
    r.message = message;
    r.control = control;
    r.tab = tab;
    r.subTab = subTab;
    return r;
}

bool internal::profileExists(db::Connection& main, const QString& refNo)
{
    return main.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE WHERE %1 = ?").arg(JoinedRefSql()), {refNo})
               .toLongLong() > 0;
}

namespace {

std::optional<Refusal> validateCommon(const TaxpayerProfile& p, ProfileMode mode)
{
    if (p.name.trimmed().isEmpty())
        return internal::refusal(QStringLiteral("Name expected !"), QStringLiteral("txtName"), 0);
    // The prefix and the first part count blanks as text; the short parts must hold more.
    if (p.prefix.isEmpty() || p.refNo1.isEmpty() || p.refNo2.trimmed().isEmpty() || p.refNo3.trimmed().isEmpty())
        return internal::refusal(QStringLiteral("Reference No. not complete !"), QStringLiteral("txtRefNo1"), 0);
    const struct {
        const QString* text;
        const char* message;
        const char* control;
        int subTab;
    } required[] = {
        {&p.correspondence.line1, "Correspondence Address expected !", "txtCorrAdd1", 0},
        {&p.correspondence.postcode, "Correspondence Address Postal Code expected !", "txtCorrAddPost", 0},
        {&p.correspondence.city, "Correspondence Address City expected !", "txtCorrAddCity", 0},
        {&p.residenceAddress.line1, "Resident Address expected !", "txtResAdd1", 1},
        {&p.residenceAddress.postcode, "Resident Address Postal Code expected !", "txtResAddPost", 1},
        {&p.residenceAddress.city, "Resident Address City expected !", "txtResAddCity", 1},
    };
    // One message names every address box still empty; the focus goes to the first of them.
    QStringList missing;
    const char* first = nullptr;
    int firstSubTab = 0;
    for (const auto& r : required) {
        if (!r.text->trimmed().isEmpty())
            continue;
        missing << QString::fromLatin1(r.message);
        if (!first) {
            first = r.control;
            firstSubTab = r.subTab;
        }
    }
    if (first)
        return internal::refusal(missing.join(QLatin1Char('\n')), QString::fromLatin1(first), 1, firstSubTab);
    if (!p.spouse.prefix.trimmed().isEmpty() &&
        (p.spouse.name.trimmed().isEmpty() || p.spouse.refNo.trimmed().isEmpty()))
        return internal::refusal(QStringLiteral("Invalid spouse record !"), QStringLiteral("cboHWPrefix"),
                       mode == ProfileMode::Add ? 3 : -1);
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> ValidateNewProfile(db::Connection& main, const TaxpayerProfile& p)
{
    if (auto r = validateCommon(p, ProfileMode::Add))
        return r;
    // The spouse the save stores: the first of the list, else the one in the entry fields.
    // (The fields alone would judge an entry being typed, or the emptied fields after the last
    // insert, rather than the spouse the assessment concerns.)
    const bool spouseNonResident =
        p.spouses.isEmpty() ? p.spouse.nonResident : p.spouses.entries.front().nonResident != QLatin1String("No");
    if (p.nonResident != spouseNonResident && p.assessment.type == 1)
        return internal::refusal(QStringLiteral(" invalid Type of Assessment !"), QString(), 0);
    if (internal::profileExists(main, p.joinedRefNo()))
        return internal::refusal(QStringLiteral("Reference No. already exists !"), QStringLiteral("txtRefNo1"));
    return std::nullopt;
}

std::optional<Refusal> ValidateProfile(const TaxpayerProfile& p)
{
    return validateCommon(p, ProfileMode::Edit);
}

ProfileCodes CollectProfileCodes(db::Connection& main, const TaxpayerProfile& p, ProfileMode mode)
{
    ProfileCodes c = p.collected;
    if (p.residence == 1 || p.residence == 2)
        c.residence = QString::number(p.residence);
    c.country.clear();
    // Country names compare without regard to case, as the lists were always matched.
    const QVariant code = main.scalar(
        QStringLiteral("SELECT CT_CODE FROM COUNTRY WHERE UPPER(CT_DESC) = UPPER(?) ORDER BY CT_CODE"), {p.country});
    if (code.isValid() && !code.isNull())
        c.country = code.toString();
    if (p.gender == 1 || p.gender == 2)
        c.gender = QString::number(p.gender);
    if (p.assessment.status >= 1 && p.assessment.status <= 4)
        c.status = QString::number(p.assessment.status);
    c.type =
        p.assessment.type == 1 || p.assessment.type == 2 ? QString::number(p.assessment.type) : QStringLiteral("3");
    c.under =
        p.assessment.under == 1 || p.assessment.under == 2 ? QString::number(p.assessment.under) : QStringLiteral("0");
    c.ruling = p.rulingYes ? QStringLiteral("1") : p.rulingNo ? QStringLiteral("2") : QStringLiteral("0");
    c.agentAddress =
        mode == ProfileMode::Add ? p.agentAddressFlag : (p.agentAddress ? QStringLiteral("1") : QStringLiteral("0"));
    return c;
}

// ---- captions for the length check ----

QString ProfileFieldCaption(const QString& table, const QString& column)
{
    static const QHash<QString, QString> captions = [] {
        QHash<QString, QString> h;
        auto add = [&](const char* key, const char* caption) {
            h.insert(QString::fromLatin1(key), QString::fromLatin1(caption));
        };
        add("TAXP_PROFILE.TP_REF_NO_PREFIX", "Reference No.");
        add("TAXP_PROFILE.TP_REF_NO1", "Reference No.");
        add("TAXP_PROFILE.TP_REF_NO2", "Reference No.");
        add("TAXP_PROFILE.TP_REF_NO3", "Reference No.");
        add("TAXP_PROFILE.TP_5", "Reference No.");
        add("TAXP_PROFILE.TP_NAME", "Name");
        add("TAXP_PROFILE.TP_IC_NEW_1", "IC No (New)");
        add("TAXP_PROFILE.TP_IC_NEW_2", "IC No (New)");
        add("TAXP_PROFILE.TP_IC_NEW_3", "IC No (New)");
        add("TAXP_PROFILE.TP_IC_OLD", "IC No (Old)");
        add("TAXP_PROFILE.TP_FILE_NO", "File No");
        add("TAXP_PROFILE.TP_PASSPORT_NO", "Passport No");
        add("TAXP_PROFILE.TP_POLICE_NO", "Police No");
        add("TAXP_PROFILE.TP_ARMY_NO", "Army No");
        add("TAXP_PROFILE.TP_EMAIL", "E-mail");
        add("TAXP_PROFILE.TP_EMPLOYERNAME", "Employer Name");
        add("TAXP_PROFILE.TP_STAFF_NO", "Staff No /Salary No");
        add("TAXP_PROFILE.TP_BANK", "Bank's Name");
        add("TAXP_PROFILE.TP_BANK_ACC", "Bank's Account No.");
        add("TAXP_PROFILE.TP_HW_NAME", "Name of Husband /Wife");
        add("TAXP_PROFILE.TP_HW_REF_NO1", "Husband / Wife Reference No.");
        add("TAXP_PROFILE.TP_ADM_NAME", "Administrator Name");
        for (const char* t :
             {"TAXP_PROFILE.TP_CURR_", "TAXP_PROFILE.TP_REG_", "TAXP_PROFILE.TP_COM_", "TAXP_PROFILE.TP_BANK_"}) {
            const QString base = QString::fromLatin1(t);
            const QString what = base.endsWith(QLatin1String("CURR_"))  ? QStringLiteral("Correspondence Address")
                                 : base.endsWith(QLatin1String("REG_")) ? QStringLiteral("Residence Address")
                                 : base.endsWith(QLatin1String("COM_")) ? QStringLiteral("Business Address")
                                                                        : QStringLiteral("Bank's Address");
            for (const char* c : {"ADD_LINE1", "ADD_LINE2", "ADD_LINE3"})
                h.insert(base + QString::fromLatin1(c), what);
            h.insert(base + QStringLiteral("POSTCODE"), what + QStringLiteral(" Postal Code"));
            h.insert(base + QStringLiteral("CITY"), what + QStringLiteral(" City"));
            h.insert(base + QStringLiteral("STATE"), what + QStringLiteral(" State"));
        }
        add("TAXP_PROFILE2.TP_REF_NO", "Reference No.");
        add("TAXP_PROFILE2.TP_LAST_PASSPORT_NO", "Last Passport No Registered with LHDNM");
        add("TAXP_PROFILE2.TP_HW_LAST_PASSPORT_NO", "Husband / Wife Last Passport No Registered with LHDNM");
        add("TAXP_PROFILE2.TP_BWA", "Blog / Web Address");
        add("TAXP_PROFILE2.TP_LHDNM_BRANCH", "LHDNM Branch");
        add("TAXP_PROFILE_HW_OTHERS.TP_REF_NO", "Reference No.");
        add("TAXP_PROFILE_HW_OTHERS.TP_REF_NO_PREFIX", "Reference No.");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_ORDER", "Husband / Wife Order");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_NAME", "Name of Husband /Wife");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_REF_NO_PREFIX", "Husband / Wife Reference No.");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_REF_NO1", "Husband / Wife Reference No.");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_IC_NEW1", "Husband / Wife IC No (New)");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_IC_NEW2", "Husband / Wife IC No (New)");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_IC_NEW3", "Husband / Wife IC No (New)");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_IC_OLD", "Husband / Wife IC No (Old)");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_POLICE_NO", "Husband / Wife Police No");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_ARMY_NO", "Husband / Wife Army No");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_PASSPORT_NO", "Husband / Wife Passport No");
        add("TAXP_PROFILE_HW_OTHERS.TP_HW_LAST_PASSPORT_NO", "Husband / Wife Last Passport No Registered with LHDNM");
        add("BUSINESS_SOURCE.BC_COMPANY", "Company Code");
        add("BUSINESS_SOURCE.BC_BUSINESSSOURCE", "Company Code and Source No.");
        add("BUSINESS_SOURCE.BC_BUS_REG_NO", "Business Registration No");
        add("BUSINESS_SOURCE.BC_BUS_ENTITY", "Name of Business Entity");
        add("BUSINESS_SOURCE.BC_TYPE", "Type of Business");
        add("TAXP_EMPLOYMENT.EM_EMP_NAME", "Employer Name");
        add("TAXP_EMPLOYMENT.EM_STAFFNO", "Staff No /Salary No");
        add("TAXP_EMPLOYMENT.EM_EMP_NO2", "Employer's No");
        add("TAXP_EMPLOYMENT.EM_EMP_NO3", "Employer's No");
        add("TAXP_EMPLOYMENT.EM_EMP_TEL1", "Employer Tel No");
        add("TAXP_EMPLOYMENT.EM_EMP_TEL2", "Employer Tel No");
        add("TAXP_EMPLOYMENT.EM_EMP_DESIGNATION", "Designation");
        add("TAXP_EMPLOYMENT.EM_CURR_ADD_LINE1", "Employer's Correspondence Address");
        add("TAXP_EMPLOYMENT.EM_CURR_ADD_LINE2", "Employer's Correspondence Address");
        add("TAXP_EMPLOYMENT.EM_CURR_ADD_LINE3", "Employer's Correspondence Address");
        add("TAXP_EMPLOYMENT.EM_CURR_POSTCODE", "Employer's Postal Code");
        add("TAXP_EMPLOYMENT.EM_CURR_CITY", "Employer's City");
        add("TAXP_EMPLOYMENT.EM_CURR_STATE", "Employer's State");
        add("TAXP_PARTNERSHIP.PS_FILE_NO2", "Partnership File No");
        add("TAXP_PARTNERSHIP.PS_FILE_NO3", "Partnership File No");
        add("TAXP_PARTNERSHIP.PS_TYPE", "Partnership Type of Business");
        add("TAXP_PARTNERSHIP.PS_COM_REG_NO", "Partnership Business Registration No");
        add("TAXP_PARTNERSHIP.PS_COM_NAME", "Partnership Business Name");
        return h;
    }();
    const QString key = table.toUpper() + QLatin1Char('.') + column.toUpper();
    if (const auto it = captions.find(key); it != captions.end())
        return *it;
    // The name, file number and identity copies of the other tables.
    const QString c = column.toUpper();
    if (c.endsWith(QLatin1String("_NAME")))
        return QStringLiteral("Name");
    if (c.contains(QLatin1String("FILE")))
        return QStringLiteral("File No");
    if (c.endsWith(QLatin1String("_IC")))
        return QStringLiteral("IC No (New)");
    return column;
}

}  // namespace taxpayer
