// The edit window's load of a profile: its row, the second row, the spouses and the source lists.

#include "taxpayer/profile/profile.h"
#include "taxpayer/profile/profile_internal.h"

#include "platform/amount.h"

#include <algorithm>

namespace taxpayer {

// ---- the edit window's load ----

namespace {

// A stored date column, read as the date it holds (a date-time gives its date); none when empty.
std::optional<QDate> storedDate(const db::Recordset& rs, const QString& column)
{
    const QVariant v = rs.value(column);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// The columns of one TAXP_PROFILE row, read by name.
struct ProfileColumns {
    const db::Recordset& rs;

    QString t(const char* c) const { return rs.text(QString::fromLatin1(c)); }
    bool isNull(const char* c) const { return rs.isNull(QString::fromLatin1(c)); }
    // "not empty": the field is filled only from a stored text other than empty text.
    void notEmpty(const char* c, QString& field) const
    {
        if (!t(c).isEmpty())
            field = t(c);
    }
    std::optional<QDate> date(const char* c) const { return storedDate(rs, QString::fromLatin1(c)); }
};

// The address whose columns begin with `base`, each line only from a stored text other than empty.
void readAddress(const ProfileColumns& r, const char* base, Address& a)
{
    for (const auto& [column, line] : internal::addressColumns(a)) {
        const QByteArray c = QByteArray(base) + column;
        r.notEmpty(c.constData(), *line);
    }
}

void readIdentity(db::Connection& main, const ProfileColumns& r, TaxpayerProfile& p)
{
    p.name = r.t("TP_NAME");
    p.prefix = r.t("TP_REF_NO_PREFIX");
    p.refNo1 = r.t("TP_REF_NO1");
    p.refNo2 = r.t("TP_REF_NO2");
    p.refNo3 = r.t("TP_REF_NO3");
    p.ic1 = r.t("TP_IC_NEW_1");
    p.ic2 = r.t("TP_IC_NEW_2");
    p.ic3 = r.t("TP_IC_NEW_3");
    r.notEmpty("TP_IC_OLD", p.icOld);
    r.notEmpty("TP_POLICE_NO", p.policeNo);
    r.notEmpty("TP_ARMY_NO", p.armyNo);
    r.notEmpty("TP_PASSPORT_NO", p.passportNo);
    r.notEmpty("TP_FILE_NO", p.fileNo);
    {
        db::Recordset c =
            main.query(QStringLiteral("SELECT CT_DESC FROM COUNTRY WHERE CT_CODE = ?"), {r.t("TP_COUNTRY")});
        if (c.next())
            p.country = c.text(0);
    }
    if (r.t("TP_RESIDENCE") == QLatin1String("1")) {
        p.residence = 1;
        p.nonResident = false;
    } else if (r.t("TP_RESIDENCE") == QLatin1String("2")) {
        p.residence = 2;
    }
    if (r.t("TP_GENDER") == QLatin1String("1"))
        p.setGender(1);
    else if (r.t("TP_GENDER") == QLatin1String("2"))
        p.setGender(2);
}

void readAssessment(const ProfileColumns& r, TaxpayerProfile& p)
{
    const QString status = r.t("TP_STATUS");
    if (status == QLatin1String("1") || status == QLatin1String("2") || status == QLatin1String("3") ||
        status == QLatin1String("4"))
        p.assessment.selectStatus(status.toInt());
    const QString type = r.t("TP_TYPE_ASSESSMENT");
    if (type == QLatin1String("1") || type == QLatin1String("2") || type == QLatin1String("3"))
        p.assessment.selectType(type.toInt());
    if (status == QLatin1String("1") || status == QLatin1String("3") || status == QLatin1String("4"))
        p.assessment.selectType(3);
    const QString under = r.t("TP_ASSESSMENTON");
    if (under == QLatin1String("1") || under == QLatin1String("2"))
        p.assessment.under = under.toInt();
    else if (under == QLatin1String("0"))
        p.assessment.under = 0;
    const QString ruling = r.t("TP_KUP");
    p.setRulingYes(ruling == QLatin1String("1"));
    p.setRulingNo(ruling == QLatin1String("2"));
}

void readDatesAndContacts(const ProfileColumns& r, TaxpayerProfile& p)
{
    p.marriage = r.date("TP_DATE_MARRIAGE");
    p.divorce = r.date("TP_DATE_DIVORCE");
    p.passportDue = r.date("TP_PASSWPORTDUEDATE");
    p.spouse.passportDue = r.date("TP_PASSWPORTDUEDATE2");
    r.notEmpty("TP_MOBILE1", p.mobile1);
    r.notEmpty("TP_MOBILE2", p.mobile2);
    r.notEmpty("TP_TEL1", p.tel1);
    r.notEmpty("TP_TEL2", p.tel2);
    r.notEmpty("TP_FAX1", p.fax1);
    r.notEmpty("TP_FAX2", p.fax2);
    r.notEmpty("TP_EMAIL", p.email);
    const std::pair<const char*, Address*> addresses[] = {
        {"TP_CURR_", &p.correspondence}, {"TP_REG_", &p.residenceAddress}, {"TP_COM_", &p.businessAddress}};
    for (const auto& [base, a] : addresses)
        readAddress(r, base, *a);
}

void readEmployerAndBank(const ProfileColumns& r, TaxpayerProfile& p)
{
    p.employerName = r.t("TP_EMPLOYERNAME");
    p.staffNo = r.t("TP_STAFF_NO");
    p.employerNo1 = r.t("TP_EMPLOYER_NO2");
    p.employerNo2 = r.t("TP_EMPLOYER_NO3");
    r.notEmpty("TP_EMPLOYER_TEL1", p.employerTel1);
    r.notEmpty("TP_EMPLOYER_TEL2", p.employerTel2);
    r.notEmpty("TP_BANK", p.bank);
    r.notEmpty("TP_BANK_ACC", p.bankAccount);
    readAddress(r, "TP_BANK_", p.bankAddress);
}

void readSpouseAndAdministrator(db::Connection& main, const ProfileColumns& r, TaxpayerProfile& p)
{
    // The first spouse. A number that belongs to a registered taxpayer brings that taxpayer's
    // own name, prefix and passport due date; the stored numbers then come back over it.
    r.notEmpty("TP_HW_NAME", p.spouse.name);
    r.notEmpty("TP_HW_REF_NO_PREFIX", p.spouse.prefix);
    if (!r.t("TP_HW_REF_NO1").isEmpty()) {
        p.spouse.refNo = r.t("TP_HW_REF_NO1");
        FillSpouseFromRegister(main, p.spouse);
    }
    r.notEmpty("TP_HW_IC_NEW1", p.spouse.ic1);
    r.notEmpty("TP_HW_IC_NEW2", p.spouse.ic2);
    r.notEmpty("TP_HW_IC_NEW3", p.spouse.ic3);
    r.notEmpty("TP_HW_IC_OLD", p.spouse.icOld);
    r.notEmpty("TP_HW_POLICE_NO", p.spouse.policeNo);
    r.notEmpty("TP_HW_PASSPORT_NO", p.spouse.passportNo);
    r.notEmpty("TP_HW_ARMY_NO", p.spouse.armyNo);

    r.notEmpty("TP_ADM_NAME", p.adName);
    r.notEmpty("TP_ADM_IC_NEW1", p.adIc1);
    r.notEmpty("TP_ADM_IC_NEW2", p.adIc2);
    r.notEmpty("TP_ADM_IC_NEW3", p.adIc3);
    r.notEmpty("TP_ADM_POLICE_NO", p.adPoliceNo);
    r.notEmpty("TP_ADM_PASSPORT_NO", p.adPassportNo);
    r.notEmpty("TP_ADM_ARMY_NO", p.adArmyNo);
    r.notEmpty("TP_ADM_IC_OLD", p.adIcOld);
}

void readBillingAndResidence(const ProfileColumns& r, TaxpayerProfile& p)
{
    {
        const QVariant ann = r.rs.value(QStringLiteral("TP_INV_ANN_DATE"));
        if (!ann.isNull() && ann.isValid())
            p.anniversary = ann.toDateTime();
    }
    // Each amount written into its box works out the total when it is a number; a stored total
    // then shows as stored.
    for (auto [column, box] :
         {std::pair{"TP_INV_DETTAXFEE", &p.taxFee}, std::pair{"TP_INV_DISBURSEMENT", &p.disbursement},
          std::pair{"TP_INV_SALESTAX", &p.salesTax}}) {
        if (r.isNull(column))
            continue;
        *box = r.t(column);
        if (amount::isNumeric(*box))
            p.billingChanged();
    }
    if (!r.isNull("TP_INV_TOTAL"))
        p.total = r.t("TP_INV_TOTAL");
    if (r.t("TP_NONRESIDENT") == QLatin1String("Yes"))
        p.nonResident = true;
    if (r.t("TP_HW_NONRESIDENT") == QLatin1String("Yes"))
        p.spouse.nonResident = true;
    if (!r.isNull("TP_HW_TYPEOFINCOME"))
        p.spouse.withBusinessIncome = r.t("TP_HW_TYPEOFINCOME") == QLatin1String("1");
}

// The second profile row: dates of birth, the last passports, the web address, the branch, the
// knowledge worker's approval and the agent's address mark.
void readProfile2(db::Connection& main, const QString& refNo, TaxpayerProfile& p)
{
    p.dateOfBirth.reset();
    p.spouse.dateOfBirth.reset();
    p.knowledgeWorker.reset();
    db::Recordset r2 = main.query(QStringLiteral("SELECT * FROM TAXP_PROFILE2 WHERE TP_REF_NO = ?"), {refNo});
    if (!r2.next())
        return;
    p.dateOfBirth = storedDate(r2, QStringLiteral("TP_DOB"));
    p.spouse.dateOfBirth = storedDate(r2, QStringLiteral("TP_HW_DOB"));
    if (!r2.isNull(QStringLiteral("TP_LAST_PASSPORT_NO")))
        p.lastPassportNo = r2.text(QStringLiteral("TP_LAST_PASSPORT_NO"));
    if (!r2.isNull(QStringLiteral("TP_HW_LAST_PASSPORT_NO")))
        p.spouse.lastPassportNo = r2.text(QStringLiteral("TP_HW_LAST_PASSPORT_NO"));
    if (!r2.text(QStringLiteral("TP_BWA")).isEmpty())
        p.webAddress = r2.text(QStringLiteral("TP_BWA"));
    if (!r2.text(QStringLiteral("TP_LHDNM_BRANCH")).isEmpty())
        p.branch = r2.text(QStringLiteral("TP_LHDNM_BRANCH"));
    p.knowledgeWorker = storedDate(r2, QStringLiteral("TP_WORKER_APPROVEDATE"));
    // The box shows the stored mark; the address stays as stored. Copying the agent's
    // current address is the user's act (ticking the box), never a side effect of
    // opening the profile.
    if (r2.text(QStringLiteral("TP_COM_ADD_STATUS")) == QLatin1String("1")) {
        p.agentAddress = true;
        p.agentAddressFlag = QStringLiteral("1");
    }
}

// The list of spouses: the first spouse's fields, then the others stored beside them.
void loadSpouseList(db::Connection& main, const QString& refNo, TaxpayerProfile& p)
{
    p.spouses.addFromFields(p.spouse);
    for (const SpouseEntry& e : LoadOtherSpouses(main, refNo)) {
        p.spouses.entries.push_back(e);
    }
    // The list sorts itself by its "No." text.
    std::stable_sort(
        p.spouses.entries.begin(), p.spouses.entries.end(),
        [](const SpouseEntry& a, const SpouseEntry& b) { return a.order.compare(b.order, Qt::CaseInsensitive) < 0; });
    p.spouses.loadedOrder = QStringLiteral("1");
}

}  // namespace

std::optional<TaxpayerProfile> LoadProfile(db::Connection& main, const QString& refNoIn)
{
    const QString refNo = refNoIn.trimmed();
    db::Recordset rs =
        main.query(QStringLiteral("SELECT * FROM TAXP_PROFILE WHERE %1 = ?").arg(JoinedRefSql()), {refNo});
    if (!rs.next())
        return std::nullopt;

    TaxpayerProfile p;
    p.country.clear();
    p.assessment = AssessmentOptions::forEditDesign();

    const ProfileColumns r{rs};
    readIdentity(main, r, p);
    readAssessment(r, p);
    readDatesAndContacts(r, p);
    readEmployerAndBank(r, p);
    readSpouseAndAdministrator(main, r, p);
    readBillingAndResidence(r, p);
    readProfile2(main, refNo, p);
    loadSpouseList(main, refNo, p);

    p.sources = LoadSourceLists(main, JoinRefNo(p.refNo1, p.refNo2, p.refNo3));
    return p;
}

}  // namespace taxpayer
