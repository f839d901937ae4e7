// The profile's saves: the rows a new or edited profile writes, its source lists and the copies
// of the taxpayer's name and numbers in his records, all in one transaction.

#include "taxpayer/profile/profile.h"
#include "taxpayer/profile/profile_internal.h"

#include "platform/db/schema.h"
#include "platform/msgbox.h"

#include <utility>
#include <vector>

using schema::DataSource;

namespace taxpayer {

// ---- rows the saves write ----

namespace {

QVariant dateOrNull(const std::optional<QDate>& d)
{
    return d && d->isValid() ? QVariant(*d) : db::Null();
}

// A part of the identity number as typed; a number not given is stored empty, never as blanks
// that the lists would show as "--".
QString icPart(const QString& text)
{
    return text.trimmed();
}


using R = std::pair<QString, QVariant>;
inline R col(const char* name, const QVariant& v)
{
    return {QString::fromLatin1(name), v};
}

// The address's lines as stored, after the columns' `base`.
void addAddress(db::Row& row, const char* base, const Address& a)
{
    for (const auto& [column, line] : internal::addressColumns(a))
        row.push_back({QString::fromLatin1(base) + QString::fromLatin1(column), *line});
}

db::Row profileRow(const TaxpayerProfile& p, const ProfileCodes& c, ProfileMode mode)
{
    const SpouseFields& s = p.spouse;
    db::Row row = {
        col("TP_REF_NO_PREFIX", p.prefix.trimmed()),
        col("TP_REF_NO1", p.refNo1.trimmed()),
        col("TP_REF_NO2", p.refNo2.trimmed()),
        col("TP_REF_NO3", p.refNo3.trimmed()),
        col("TP_NAME", p.name),
        col("TP_IC_NEW_1", icPart(p.ic1)),
        col("TP_IC_NEW_2", icPart(p.ic2)),
        col("TP_IC_NEW_3", icPart(p.ic3)),
        col("TP_IC_OLD", p.icOld.trimmed()),
        col("TP_FILE_NO", p.fileNo.trimmed()),
        col("TP_PASSPORT_NO", p.passportNo.trimmed()),
        col("TP_POLICE_NO", p.policeNo.trimmed()),
        col("TP_ARMY_NO", p.armyNo.trimmed()),
        col("TP_RESIDENCE", c.residence),
        col("TP_COUNTRY", c.country),
        col("TP_GENDER", c.gender),
        col("TP_STATUS", c.status),
        col("TP_DATE_MARRIAGE", dateOrNull(p.marriage)),
        col("TP_DATE_DIVORCE", dateOrNull(p.divorce)),
        col("TP_PASSWPORTDUEDATE", dateOrNull(p.passportDue)),
        col("TP_PASSWPORTDUEDATE2", dateOrNull(s.passportDue)),
        col("TP_TYPE_ASSESSMENT", c.type),
        col("TP_ASSESSMENTON", c.under),
        col("TP_KUP", c.ruling),
        col("TP_MOBILE1", p.mobile1.trimmed()),
        col("TP_MOBILE2", p.mobile2.trimmed()),
        col("TP_TEL1", p.tel1.trimmed()),
        col("TP_TEL2", p.tel2.trimmed()),
        col("TP_FAX1", p.fax1.trimmed()),
        col("TP_FAX2", p.fax2.trimmed()),
        col("TP_EMAIL", p.email.trimmed()),
    };
    const std::pair<const char*, const Address*> addresses[] = {
        {"TP_CURR_", &p.correspondence}, {"TP_REG_", &p.residenceAddress}, {"TP_COM_", &p.businessAddress}};
    for (const auto& [base, a] : addresses)
        addAddress(row, base, *a);
    const db::Row employer = {
        col("TP_EMPLOYERNAME", p.employerName),
        col("TP_STAFF_NO", p.staffNo),
        col("TP_EMPLOYER_NO1", QStringLiteral("E")),
        col("TP_EMPLOYER_NO2", p.employerNo1.trimmed()),
        col("TP_EMPLOYER_NO3", p.employerNo2.trimmed()),
        col("TP_EMPLOYER_TEL1", p.employerTel1.trimmed()),
        col("TP_EMPLOYER_TEL2", p.employerTel2.trimmed()),
        col("TP_BANK", p.bank),
        col("TP_BANK_ACC", p.bankAccount),
    };
    row.insert(row.end(), employer.begin(), employer.end());
    addAddress(row, "TP_BANK_", p.bankAddress);
    const db::Row rest = {
        col("TP_HW_NAME", s.name),
        col("TP_HW_REF_NO_PREFIX", s.prefix),
        col("TP_HW_REF_NO1", s.refNo),
        col("TP_HW_IC_NEW1", s.ic1),
        col("TP_HW_IC_NEW2", s.ic2),
        col("TP_HW_IC_NEW3", s.ic3),
        col("TP_HW_IC_OLD", s.icOld),
        col("TP_HW_ARMY_NO", s.armyNo),
        col("TP_HW_POLICE_NO", s.policeNo),
        col("TP_HW_PASSPORT_NO", s.passportNo),
        col("TP_ADM_NAME", p.adName),
        col("TP_ADM_IC_NEW1", p.adIc1),
        col("TP_ADM_IC_NEW2", p.adIc2),
        col("TP_ADM_IC_NEW3", p.adIc3),
        col("TP_ADM_POLICE_NO", p.adPoliceNo),
        col("TP_ADM_ARMY_NO", p.adArmyNo),
        col("TP_ADM_PASSPORT_NO", p.adPassportNo),
        col("TP_ADM_IC_OLD", p.adIcOld),
        col("TP_INV_ANN_DATE", p.anniversary && p.anniversary->isValid() ? QVariant(*p.anniversary) : db::Null()),
        col("TP_INV_DETTAXFEE", p.taxFee),
        col("TP_INV_DISBURSEMENT", p.disbursement),
        col("TP_INV_SALESTAX", p.salesTax),
        col("TP_INV_TOTAL", p.total),
        col("TP_NONRESIDENT", p.nonResident ? QStringLiteral("Yes") : QStringLiteral("No")),
        col("TP_HW_NONRESIDENT", s.nonResident ? QStringLiteral("Yes") : QStringLiteral("No")),
        col("TP_HW_TYPEOFINCOME", s.withBusinessIncome ? QStringLiteral("1") : QStringLiteral("2")),
    };
    row.insert(row.end(), rest.begin(), rest.end());
    if (mode == ProfileMode::Add)
        row.push_back(col("TP_5", p.joinedRefNo()));
    return row;
}

db::Row profile2Values(const TaxpayerProfile& p, const ProfileCodes& c)
{
    return {col("TP_DOB", dateOrNull(p.dateOfBirth)),
            col("TP_HW_DOB", dateOrNull(p.spouse.dateOfBirth)),
            col("TP_WORKER_APPROVEDATE", dateOrNull(p.knowledgeWorker)),
            col("TP_LAST_PASSPORT_NO", p.lastPassportNo),
            col("TP_HW_LAST_PASSPORT_NO", p.spouse.lastPassportNo),
            col("TP_BWA", p.webAddress.trimmed()),
            col("TP_LHDNM_BRANCH", p.branch.trimmed()),
            col("TP_COM_ADD_STATUS", c.agentAddress)};
}

std::vector<db::Row> otherSpouseRows(const TaxpayerProfile& p)
{
    std::vector<db::Row> out;
    for (size_t i = 1; i < p.spouses.entries.size(); ++i) {
        const SpouseEntry& e = p.spouses.entries[i];
        QStringList ic = e.ic.isEmpty() ? QStringList{QString(), QString(), QString()} : e.ic.split(QLatin1Char('-'));
        out.push_back(
            {col("TP_REF_NO", p.joinedRefNo()),
             col("TP_REF_NO_PREFIX", p.prefix),
             col("TP_HW_ORDER", e.order),
             col("TP_HW_NAME", e.name),
             col("TP_HW_REF_NO_PREFIX", e.refNo.left(2)),
             col("TP_HW_REF_NO1", e.refNo.mid(2)),
             col("TP_HW_REF_NO2", QString()),
             col("TP_HW_REF_NO3", QString()),
             col("TP_HW_IC_NEW1", ic.value(0)),
             col("TP_HW_IC_NEW2", ic.value(1)),
             col("TP_HW_IC_NEW3", ic.value(2)),
             col("TP_HW_IC_OLD", e.icOld),
             col("TP_HW_POLICE_NO", e.policeNo),
             col("TP_HW_ARMY_NO", e.armyNo),
             col("TP_HW_PASSPORT_NO", e.passportNo),
             col("TP_HW_LAST_PASSPORT_NO", e.lastPassportNo),
             col("TP_PASSWPORTDUEDATE2", e.passportDue),
             col("TP_HW_DOB", e.dateOfBirth),
             col("TP_HW_NONRESIDENT", e.nonResident == QLatin1String("No") ? QStringLiteral("0") : QStringLiteral("1")),
             col("TP_HW_TYPEOFINCOME",
                 e.businessIncome == QLatin1String("No") ? QStringLiteral("0") : QStringLiteral("1"))});
    }
    return out;
}

struct Write {
    QString table;
    db::Row row;
};

void businessRows(const TaxpayerProfile& p, const QString& prefix, const QString& key, std::vector<Write>& out)
{
    const auto& business = p.sources.business;
    const std::vector<qint64> sourceKeys = taxpayer::StoredSourceKeys(business);
    for (size_t i = 0; i < business.size(); ++i) {
        const BusinessSourceRow& r = business[i];
        const auto number = SourceNumberValue(r.sourceNo);
        out.push_back({QStringLiteral("BUSINESS_SOURCE"),
                       {col("BC_PREFIX", prefix), col("BC_KEY", key),
                        col("BC_SOURCEKEY", sourceKeys[i]),
                        col("BC_YA", r.year), col("BC_COMPANY", r.companyCode),
                        col("BC_SOURCENO", WholeNumberOrNull(r.sourceNo)), col("BC_BUS_REG_NO", r.regNo),
                        col("BC_BUS_ENTITY", r.entity), col("BC_CODE", r.businessCode), col("BC_TYPE", r.businessType),
                        // The identifier the other windows rebuild from company and number.
                        col("BC_BUSINESSSOURCE",
                            r.companyCode + QLatin1Char('-') + (number ? QString::number(*number) : r.sourceNo))}});
    }
}

void partnershipRows(const TaxpayerProfile& p, ProfileMode mode, const QString& prefix, const QString& key,
                     std::vector<Write>& out)
{
    const auto& partnership = p.sources.partnership;
    const std::vector<qint64> sourceKeys = taxpayer::StoredSourceKeys(partnership);
    for (size_t i = 0; i < partnership.size(); ++i) {
        const PartnershipSourceRow& r = partnership[i];
        const CellParts file = SplitPartnershipFileNo(r.fileNo);
        QString name = r.companyName;
        if (mode == ProfileMode::Edit && name.isEmpty())
            name = QStringLiteral(" ");
        out.push_back(
            {QStringLiteral("TAXP_PARTNERSHIP"),
             {col("PS_PREFIX", prefix), col("PS_KEY", key), col("PS_SOURCEKEY", sourceKeys[i]),
              col("PS_YA", r.year), col("PS_SOURCENO", WholeNumberOrNull(r.sourceNo)),
              col("PS_FILE_NO1", QStringLiteral("D")), col("PS_FILE_NO2", file.first), col("PS_FILE_NO3", file.second),
              col("PS_TYPE", r.businessType), col("PS_COM_REG_NO", r.regNo), col("PS_COM_NAME", name)}});
    }
}

// A date cell that reads as no date refuses the save.
std::optional<Refusal> employmentRows(const TaxpayerProfile& p, const QString& prefix, const QString& key,
                                      std::vector<Write>& out)
{
    const auto& employment = p.sources.employment;
    const std::vector<qint64> sourceKeys = taxpayer::StoredSourceKeys(employment);
    for (size_t i = 0; i < employment.size(); ++i) {
        const EmploymentSourceRow& r = employment[i];
        const CellParts no = SplitEmploymentNo(r.employmentNo);
        const CellParts tel = SplitTelNo(r.telNo);
        bool okCommenced = true, okCeased = true;
        const auto commenced = ListDateFromText(r.commenced, &okCommenced);
        const auto ceased = ListDateFromText(r.ceased, &okCeased);
        if (!okCommenced || !okCeased) {
            Refusal bad = internal::refusal(
                QStringLiteral("%1 is not a valid date !")
                    .arg(okCommenced ? QStringLiteral("Date of Cessation") : QStringLiteral("Date of Commencement")),
                QStringLiteral("lstViewEmployment"), 7);
            return bad;
        }
        out.push_back({QStringLiteral("TAXP_EMPLOYMENT"),
                       {col("EM_PREFIX", prefix),
                        col("EM_KEY", key),
                        col("EM_SOURCEKEY", sourceKeys[i]),
                        col("EM_YA", r.year),
                        col("EM_SOURCENO", WholeNumberOrNull(r.sourceNo)),
                        col("EM_EMP_NAME", r.employerName),
                        col("EM_STAFFNO", r.staffNo),
                        col("EM_EMP_NO1", QStringLiteral("E")),
                        col("EM_EMP_NO2", no.first),
                        col("EM_EMP_NO3", no.second),
                        col("EM_EMP_TEL1", tel.first),
                        col("EM_EMP_TEL2", tel.second),
                        col("EM_EMP_DESIGNATION", r.designation),
                        col("EM_COMMENCE_DATE", dateOrNull(commenced)),
                        col("EM_CESSATION_DATE", dateOrNull(ceased)),
                        col("EM_CURR_ADD_LINE1", r.address1),
                        col("EM_CURR_ADD_LINE2", r.address2),
                        col("EM_CURR_ADD_LINE3", r.address3),
                        col("EM_CURR_POSTCODE", r.postcode),
                        col("EM_CURR_CITY", r.city),
                        col("EM_CURR_STATE", r.state)}});
    }
    return std::nullopt;
}

// The source rows of the three lists; a date cell that reads as no date refuses the save.
std::optional<Refusal> sourceRows(const TaxpayerProfile& p, ProfileMode mode, std::vector<Write>& out)
{
    const QString prefix = p.prefix.trimmed();
    const QString key = p.joinedRefNo();
    businessRows(p, prefix, key, out);
    partnershipRows(p, mode, prefix, key, out);
    return employmentRows(p, prefix, key, out);
}

// A record's copies of the taxpayer's name, file number and identity number, by table: every
// table of his records whose file-number column the catalogue declares, with its name and
// identity-card columns where it has them, found by its reference-number column.
struct ProfileCopy {
    QString table;
    QString refColumn;
    db::Row values;
};

std::vector<ProfileCopy> copyValues(const TaxpayerProfile& p)
{
    using schema::Role;
    // The disposals and the preceding-year records write an empty file number as one blank, as
    // their readers take it.
    static const QStringList blankFileNo = {QStringLiteral("DISPOSAL"), QStringLiteral("PRECEDING_YEAR")};
    const QString name = p.name.trimmed();
    const QString fileNo = p.fileNo.trimmed();
    // A number not given stays empty in the copies, as the records left it: never "--".
    const bool noIc = (p.ic1 + p.ic2 + p.ic3).trimmed().isEmpty();
    const QString ic =
        noIc ? QString() : p.ic1.trimmed() + QLatin1Char('-') + p.ic2.trimmed() + QLatin1Char('-') + p.ic3.trimmed();
    std::vector<ProfileCopy> out;
    for (const schema::Table* t : schema::registry().tables(DataSource::MovrelB)) {
        const QString fileNoColumn = t->columnOf(Role::FileNo);
        if (t->taxpayerRows != schema::TaxpayerRows::Records || fileNoColumn.isEmpty())
            continue;
        db::Row values;
        if (const QString c = t->columnOf(Role::Name); !c.isEmpty())
            values.push_back({c, name});
        values.push_back(
            {fileNoColumn, fileNo.isEmpty() && blankFileNo.contains(t->name) ? QStringLiteral(" ") : fileNo});
        if (const QString c = t->columnOf(Role::IdentityCard); !c.isEmpty())
            values.push_back({c, ic});
        out.push_back({t->name, t->columnOf(Role::RefNo), std::move(values)});
    }
    return out;
}

std::optional<Refusal> tooLong(const schema::ValueTooLong& e)
{
    Refusal r;
    r.message = e.message();
    r.style = msgbox::vbExclamation;
    return r;
}

// Everything both saves do before they write: the checks, the first spouse of the list into
// the spouse fields, the residence rule (new profiles), the codes, and the rows to write.
struct PreparedSave {
    ProfileCodes codes;
    db::Row profile;
    db::Row profile2;
    std::vector<db::Row> otherSpouses;
    std::vector<Write> sources;
};

std::optional<Refusal> prepare(db::Connection& main, TaxpayerProfile& p, ProfileMode mode, PreparedSave& out,
                               const msgbox::Ask& ask = {})
{
    if (auto r = mode == ProfileMode::Add ? ValidateNewProfile(main, p) : ValidateProfile(p))
        return r;
    // A non-resident's tax is worked out by the rates of his country: the save asks for it.
    if (p.nonResident && CollectProfileCodes(main, p, mode).country.isEmpty())
        return internal::refusal(QStringLiteral("Country of Residence expected for a non-resident !"),
                       QStringLiteral("cboCountryRes"), 0);
    // The returns have fewer boxes for the number than it may take: the user says whether a
    // number they would cut is stored.
    if (mode == ProfileMode::Add)
        if (const auto question = RefNoLongerThanFormsQuestion(p.joinedRefNo()))
            if (msgbox::Asked(ask, {*question, msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution}) !=
                msgbox::vbYes)
                return internal::refusal(QString(), QStringLiteral("txtRefNo1"), 0);
    if (!p.spouses.isEmpty())
        p.spouses.loadRow(1, p.spouse, &main);
    // The rule runs before the codes are collected, so that the stored type of assessment is
    // the one the message announces and the window then shows.
    if (mode == ProfileMode::Add && p.assessment.enforceSeparateAssessment(p.nonResident, p.spouse.nonResident))
        msgbox::Asked(ask,
                      {QStringLiteral(" Your Type Of Asssessment changed to seperate !"), msgbox::vbInformation, {}});
    out.codes = CollectProfileCodes(main, p, mode);
    p.collected = out.codes;
    out.profile = profileRow(p, out.codes, mode);
    out.profile2 = profile2Values(p, out.codes);
    out.otherSpouses = otherSpouseRows(p);
    if (auto r = sourceRows(p, mode, out.sources))
        return r;

    // A value longer than its column is refused by name before anything is written.
    try {
        auto check = [](const QString& table, const db::Row& row) {
            schema::requireRowFits(DataSource::MovrelB, table, row,
                                   [&](const QString& column) { return ProfileFieldCaption(table, column); });
        };
        check(QStringLiteral("TAXP_PROFILE"), out.profile);
        check(QStringLiteral("TAXP_PROFILE2"), out.profile2);
        check(QStringLiteral("TAXP_PROFILE2"), {col("TP_REF_NO", p.joinedRefNo())});
        for (const auto& r : out.otherSpouses)
            check(QStringLiteral("TAXP_PROFILE_HW_OTHERS"), r);
        for (const auto& w : out.sources)
            check(w.table, w.row);
        if (mode == ProfileMode::Edit)
            for (const ProfileCopy& c : copyValues(p))
                check(c.table, c.values);
    } catch (const schema::ValueTooLong& e) {
        return tooLong(e);
    }
    return std::nullopt;
}

void writeProfile2AndSpouses(db::Connection& main, const TaxpayerProfile& p, const PreparedSave& s)
{
    const QString key = p.joinedRefNo();
    const db::Row where = {col("TP_REF_NO", key)};
    if (main.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE2 WHERE TP_REF_NO = ?"), {key}).toLongLong() > 0) {
        main.updateRow(QStringLiteral("TAXP_PROFILE2"), s.profile2, where);
    } else {
        db::Row row = where;
        row.insert(row.end(), s.profile2.begin(), s.profile2.end());
        main.insertRow(QStringLiteral("TAXP_PROFILE2"), row);
    }
    main.deleteRows(QStringLiteral("TAXP_PROFILE_HW_OTHERS"), where);
    for (const auto& r : s.otherSpouses)
        main.insertRow(QStringLiteral("TAXP_PROFILE_HW_OTHERS"), r);
}

// The columns of a source table that the profile window shows and a clerk changes: all but the
// row's number within its year (SOURCEKEY), which the year end gives the rows it copies anew
// without changing any source. A save that finds only those numbers changed is not stale.
QStringList sourceColumns(const char* table)
{
    QStringList out;
    if (const schema::Table* t = schema::registry().find(DataSource::MovrelB, QLatin1String(table)))
        for (const schema::Column& c : t->columns)
            if (!c.name.endsWith(QLatin1String("_SOURCEKEY")))
                out << c.name;
    return out;
}

std::vector<db::RecordRows> profileRows(const QString& refNo)
{
    const QString key = refNo.trimmed();
    return {{QStringLiteral("TAXP_PROFILE"), {}, JoinedRefSql() + QStringLiteral(" = ?"), {key}, {},
             QStringLiteral("its particulars")},
            {QStringLiteral("TAXP_PROFILE2"), {col("TP_REF_NO", key)}, {}, {}, {}, QStringLiteral("its particulars")},
            {QStringLiteral("TAXP_PROFILE_HW_OTHERS"), {col("TP_REF_NO", key)}, {}, {}, {},
             QStringLiteral("its other spouses")},
            {QStringLiteral("BUSINESS_SOURCE"), {col("BC_KEY", key)}, {}, {}, sourceColumns("BUSINESS_SOURCE"),
             QStringLiteral("its business sources")},
            {QStringLiteral("TAXP_EMPLOYMENT"), {col("EM_KEY", key)}, {}, {}, sourceColumns("TAXP_EMPLOYMENT"),
             QStringLiteral("its employments")},
            {QStringLiteral("TAXP_PARTNERSHIP"), {col("PS_KEY", key)}, {}, {}, sourceColumns("TAXP_PARTNERSHIP"),
             QStringLiteral("its partnership sources")}};
}

}  // namespace

db::RecordVersion ProfileVersion(db::Connection& main, const QString& refNo)
{
    return db::RecordVersion::read(main, profileRows(refNo));
}

store::Answer SaveNewProfile(db::Connection& main, TaxpayerProfile& p, const msgbox::Ask& ask)
{
    return store::Answered([&] {
        PreparedSave s;
        if (auto r = prepare(main, p, ProfileMode::Add, s, ask))
            throw store::Refused(*r);
        if (auto r = NumberOfPendingChange(main, TaxpayerClaim(p.joinedRefNo()), p.joinedRefNo(),
                                           QStringLiteral("txtRefNo1")))
            throw store::Refused(*r);
        db::Transaction tx(main);
        // Another workstation may have taken the number since the check, or be saving it now.
        LockTaxpayer(main, p.joinedRefNo());
        if (internal::profileExists(main, p.joinedRefNo()))
            throw store::Refused(
                internal::refusal(QStringLiteral("Reference No. already exists !"), QStringLiteral("txtRefNo1")));
        main.insertRow(QStringLiteral("TAXP_PROFILE"), s.profile);
        writeProfile2AndSpouses(main, p, s);
        for (const Write& w : s.sources)
            main.insertRow(w.table, w.row);
        tx.commit();
    });
}

namespace {

// The profile row of the taxpayer `key`, every column the save writes.
void updateProfileRow(db::Connection& main, const QString& key, const db::Row& profile)
{
    QStringList sets;
    db::Params params;
    for (const auto& [column, value] : profile) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    params << key;
    main.execute(
        QStringLiteral("UPDATE TAXP_PROFILE SET %1 WHERE %2 = ?").arg(sets.join(QStringLiteral(", ")), JoinedRefSql()),
        params);
}

// The partnership income of the year and source of a partnership row written for the taxpayer
// `key` follows the partnership's details: in each table of his records that the catalogue says
// holds his share of a partnership source's income, the first record of that source and year
// takes the source's file number, business type and registration number.
void partnershipIncomeFollows(db::Connection& main, const QString& key, const db::Row& partnership)
{
    using schema::Role;
    QVariant year, sourceNo, type, regNo, file2, file3;
    for (const auto& [column, value] : partnership) {
        if (column == QLatin1String("PS_YA"))
            year = value;
        else if (column == QLatin1String("PS_SOURCENO"))
            sourceNo = value;
        else if (column == QLatin1String("PS_TYPE"))
            type = value;
        else if (column == QLatin1String("PS_COM_REG_NO"))
            regNo = value;
        else if (column == QLatin1String("PS_FILE_NO2"))
            file2 = value;
        else if (column == QLatin1String("PS_FILE_NO3"))
            file3 = value;
    }
    if (sourceNo.isNull())
        return;
    const QString fileNo = file2.toString().trimmed() + QLatin1Char('-') + file3.toString().trimmed();
    for (const schema::Table* t : schema::registry().tables(DataSource::MovrelB)) {
        const QString source = t->columnOf(Role::PartnershipSource);
        if (t->taxpayerRows != schema::TaxpayerRows::Records || source.isEmpty() || t->key.size() != 1)
            continue;
        const QString recordKey = t->key.front();
        const QVariant first = main.scalar(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
                                               .arg(recordKey, t->name, t->columnOf(Role::RefNo),
                                                    t->columnOf(Role::Year), source),
                                           {key, year, sourceNo});
        if (first.isNull() || !first.isValid())
            continue;
        db::Row values;
        for (const auto& [role, value] : {std::pair{Role::PartnershipFileNo, QVariant(fileNo)},
                                          std::pair{Role::PartnershipType, type},
                                          std::pair{Role::PartnershipRegNo, regNo}})
            if (const QString c = t->columnOf(role); !c.isEmpty())
                values.push_back({c, value});
        if (!values.empty())
            main.updateRow(t->name, values, {{recordKey, first}});
    }
}

}  // namespace

store::Answer SaveEditedProfile(db::Connection& main, TaxpayerProfile& p, db::RecordVersion* version)
{
    return store::Answered([&] {
        PreparedSave s;
        if (auto r = prepare(main, p, ProfileMode::Edit, s))
            throw store::Refused(*r);
        const QString key = p.joinedRefNo();
        db::Transaction tx(main);
        if (version)
            db::checkUnchanged(main, profileRows(key), *version);
        // Deleted on another workstation while the window was open: nothing to update.
        if (!internal::profileExists(main, key)) {
            Refusal r = internal::refusal(QStringLiteral("Record not found !"), QString());
            r.style = msgbox::vbExclamation;
            throw store::Refused(r);
        }
        updateProfileRow(main, key, s.profile);
        writeProfile2AndSpouses(main, p, s);

        // The sources are replaced by the lists: deleted and written again in this transaction, so
        // a failure between the two cannot lose them.
        main.execute(QStringLiteral("DELETE FROM BUSINESS_SOURCE WHERE BC_KEY = ?"), {key});
        main.execute(QStringLiteral("DELETE FROM TAXP_EMPLOYMENT WHERE EM_KEY = ?"), {key});
        main.execute(QStringLiteral("DELETE FROM TAXP_PARTNERSHIP WHERE PS_KEY = ?"), {key});
        for (const Write& w : s.sources) {
            main.insertRow(w.table, w.row);
            if (w.table == QLatin1String("TAXP_PARTNERSHIP"))
                partnershipIncomeFollows(main, key, w.row);
        }

        for (const ProfileCopy& c : copyValues(p))
            main.updateRow(c.table, c.values, {{c.refColumn, key}});
        const db::RecordVersion saved = version ? ProfileVersion(main, key) : db::RecordVersion();
        tx.commit();
        if (version)
            *version = saved;
    });
}

store::Answer SaveNewProfile(db::Connection& main, TaxpayerProfile& p, const RightCheck& allowed,
                             const msgbox::Ask& ask)
{
    if (auto refused = RightRefusal(allowed, QString(), QString(), QStringLiteral("Add")))
        return store::Answer::refused(*refused);
    return SaveNewProfile(main, p, ask);
}

store::Answer SaveEditedProfile(db::Connection& main, TaxpayerProfile& p, const RightCheck& allowed,
                                db::RecordVersion* version)
{
    if (auto refused = RightRefusal(allowed, QString(), p.joinedRefNo(), QStringLiteral("Edit")))
        return store::Answer::refused(*refused);
    return SaveEditedProfile(main, p, version);
}

}  // namespace taxpayer
