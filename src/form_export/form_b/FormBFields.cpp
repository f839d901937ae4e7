#include "form_export/form_b/FormBFields.h"

#include "computation/schema/non_resident_columns.h"
#include "form_export/engine/text_rules.h"
#include "platform/amount.h"
#include "platform/db/db.h"

#include <QDateTime>

#include <cmath>

namespace formb {

using formfill::FieldValue;
using formfill::Placement;

// ---------------------------------------------------------------------------------------------
// Record

Record Record::current(const db::Recordset& rs)
{
    Record r;
    if (rs.eof())
        return r;
    r.exists_ = true;
    const QStringList& names = rs.columnNames();
    for (int i = 0; i < names.size(); ++i)
        r.values_.insert(names[i].toUpper(), rs.value(i));
    return r;
}

Record Record::first(db::Connection& db, const QString& sql, const QVariantList& params)
{
    db::Recordset rs = db.query(sql, params);
    rs.next();
    return current(rs);
}

void Record::set(const char* column, const QVariant& value)
{
    values_.insert(QString::fromLatin1(column).toUpper(), value);
}

void TakeEmployerOfTheYear(db::Connection& db, Record& profile, const QString& refNo, const QString& ya)
{
    if (!profile.exists() || profile.present("TP_EMPLOYERNAME"))
        return;
    const Record em = Record::first(db,
                                    QStringLiteral("SELECT EM_EMP_NAME, EM_EMP_NO1, EM_EMP_NO2, EM_EMP_NO3, EM_STAFFNO, "
                                                   "EM_EMP_TEL1, EM_EMP_TEL2 FROM TAXP_EMPLOYMENT WHERE EM_KEY = ? AND "
                                                   "EM_YA = ? AND COALESCE(EM_EMP_NAME, '') <> '' ORDER BY EM_SOURCENO"),
                                    {refNo.trimmed(), ya.trimmed()});
    if (!em.exists())
        return;
    const std::pair<const char*, const char*> columns[] = {
        {"TP_EMPLOYERNAME", "EM_EMP_NAME"}, {"TP_EMPLOYER_NO1", "EM_EMP_NO1"}, {"TP_EMPLOYER_NO2", "EM_EMP_NO2"},
        {"TP_EMPLOYER_NO3", "EM_EMP_NO3"},  {"TP_STAFF_NO", "EM_STAFFNO"},     {"TP_EMPLOYER_TEL1", "EM_EMP_TEL1"},
        {"TP_EMPLOYER_TEL2", "EM_EMP_TEL2"},
    };
    for (const auto& [to, from] : columns)
        if (!profile.present(to))
            profile.set(to, em.value(from));
}

std::vector<Record> Record::all(db::Connection& db, const QString& sql, const QVariantList& params)
{
    db::Recordset rs = db.query(sql, params);
    std::vector<Record> out;
    while (rs.next())
        out.push_back(current(rs));
    return out;
}

QVariant Record::value(const char* column) const
{
    if (!exists_)
        return {};
    const auto it = values_.constFind(QString::fromLatin1(column));
    if (it == values_.constEnd())
        throw db::DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(QLatin1String(column)));
    return *it;
}

bool Record::isNull(const char* column) const
{
    const QVariant v = value(column);
    return !v.isValid() || v.isNull();
}

QString Record::raw(const char* column) const
{
    const QVariant v = value(column);
    if (!v.isValid() || v.isNull())
        return QString();
    const QString t = v.toString();
    return t.isNull() ? QStringLiteral("") : t;
}

QString Record::text(const char* column) const
{
    return formfill::TextOf(value(column));
}

double Record::amount(const char* column) const
{
    return formfill::AmountOf(value(column), QString::fromLatin1(column));
}

// ---------------------------------------------------------------------------------------------
// Texts built from several columns

namespace {

const QString kBlank = QStringLiteral(" ");

// A NULL column as one blank, anything else as stored.
QString orBlank(const QString& raw)
{
    return raw.isNull() ? kBlank : raw;
}

QDate dateOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d.isValid() ? d : v.toDate();
}

// The parts that are not NULL, as stored, run together.
QString joined(const Record& r, std::initializer_list<const char*> columns)
{
    QString out;
    for (const char* c : columns)
        out += r.raw(c);
    return out;
}

FieldValue dashOr(const QString& text, const QString& caption = {})
{
    return text.trimmed().isEmpty() ? FieldValue::empty() : FieldValue::ofText(text, caption);
}

// An identity number right-aligned in its row, or the dash when there is none.
FieldValue identity(const QString& number)
{
    const QString t = number.trimmed();
    return t.isEmpty() ? FieldValue::empty() : FieldValue::ofIdentity(t);
}

FieldValue whole(double amount)
{
    return FieldValue::ofWhole(amount);
}

// An amount in ringgit and sen boxes, the value list holding it with two decimals.
FieldValue sen(double amount)
{
    return FieldValue::ofSen(amount).withList(formfill::TwoDecimals(amount));
}

// "0" for a computation column that older rows leave blank, else its amount by `format`.
FieldValue zeroWhenBlank(const Record& r, const char* column, FieldValue (*format)(double))
{
    return r.present(column) ? format(r.amount(column)) : FieldValue::ofText(QStringLiteral("0"));
}

// A telephone number of the taxpayer's profile: area code right-aligned in the first three
// boxes, then the number. An area code too long for its three boxes is printed whole and the
// field is named in the not-fit list.
FieldValue phone(const QString& code, const QString& number, const QString& caption, const Placement& p)
{
    bool fits = true;
    const QString t = formfill::JoinPhone(code, number, &fits);
    if (t.trimmed().isEmpty())
        return FieldValue::empty();
    if (!fits)
        return FieldValue::ofRows({t.left(p.boxes)}, false, caption);
    return FieldValue::ofText(t);
}

QString phoneText(const Record& r, const char* code, const char* number)
{
    return formfill::JoinPhone(r.raw(code), r.raw(number));
}

FieldValue address(const Record& r, const char* l1, const char* l2, const char* l3, const QString& caption)
{
    return dashOr(formfill::JoinAddress(r.raw(l1), r.raw(l2), r.raw(l3)), caption);
}

FieldValue date(const QDate& d)
{
    return d.isValid() ? FieldValue::ofText(formfill::DdMmYyyy(d)).withList(formfill::DdSlashMmYyyy(d))
                       : FieldValue::empty();
}

bool isNumberAmong(const QString& text, std::initializer_list<int> values)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    for (int x : values)
        if (v == x)
            return true;
    return false;
}

using Key = FieldValue (*)(const FormBFields&, const Placement&);

#define KEY(name) {QStringLiteral(name), [](const FormBFields& f, const Placement& p) -> FieldValue
#define END }

// The keys of the form. Each reads the rows and figures the fill left in the resolver's state.
const QHash<QString, Key>& keyTable()
{
    static const QHash<QString, Key> table = {
        // -- Reference number, names and identity numbers
        KEY("REFNO") { Q_UNUSED(p); return FieldValue::ofIdentity(f.refNo()); } END,
        KEY("FINALREFNO") { Q_UNUSED(p); return FieldValue::ofText(f.refNo()); } END,
        KEY("REFNO2") { Q_UNUSED(p); return FieldValue::ofText(f.prefix() + f.refNo()); } END,
        KEY("PREFIX") { Q_UNUSED(p); return FieldValue::ofText(f.prefix()); } END,
        KEY("NAME") {
            Q_UNUSED(p);
            const QString name = f.s.profile.text("TP_NAME");
            return FieldValue::ofText(name, QStringLiteral("Tax Payer Name")).withList(name);
        } END,
        KEY("NAME_AKUAN") {
            Q_UNUSED(p);
            const QString name = f.s.profile.text("TP_NAME");
            return FieldValue::ofText(name, QStringLiteral("Tax Payer Name")).withList(name);
        } END,
        KEY("NAME_AKUAN_ON_BEHALF") {
            Q_UNUSED(p);
            return FieldValue::ofText(f.request().declarerName.trimmed(), QStringLiteral("Declarer Name"));
        } END,
        KEY("IDENTITY") { Q_UNUSED(p); return FieldValue::ofText(f.request().declarerIdentity); } END,
        KEY("ICNEW") { Q_UNUSED(p); return dashOr(NewIdentityNumber(f.s.profile)); } END,
        KEY("ICNEW2") {
            Q_UNUSED(p);
            QString number = NewIdentityNumber(f.s.profile);
            for (const char* c : {"TP_PASSPORT_NO", "TP_POLICE_NO", "TP_ARMY_NO"})
                if (number.isEmpty() && f.s.profile.present(c))
                    number = f.s.profile.raw(c);
            return identity(number);
        } END,
        KEY("IC") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_IC_OLD")); } END,
        KEY("POLICE") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_POLICE_NO")); } END,
        KEY("ARMY") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_ARMY_NO")); } END,
        KEY("PASSPORT") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_PASSPORT_NO")); } END,

        // -- Status, assessment and record keeping
        KEY("RESIDENT") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.profile.raw("TP_RESIDENCE"))); } END,
        KEY("GENDER") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.profile.raw("TP_GENDER"))); } END,
        KEY("COUNTRY") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.profile.raw("TP_COUNTRY"))); } END,
        KEY("STATUS") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.profile.raw("TP_STATUS"))); } END,
        KEY("MARRIED") {
            Q_UNUSED(p);
            const QDate d = dateOf(f.s.profile.value("TP_DATE_MARRIAGE"));
            return d.isValid() ? FieldValue::ofText(formfill::DdMmYyyy(d)) : FieldValue::empty();
        } END,
        KEY("DIVORCED") {
            Q_UNUSED(p);
            const QDate d = dateOf(f.s.profile.value("TP_DATE_DIVORCE"));
            return d.isValid() ? FieldValue::ofText(formfill::DdMmYyyy(d)) : FieldValue::empty();
        } END,
        KEY("MARRIED_DIVORCE") {
            Q_UNUSED(p);
            const QString status = f.s.profile.text("TP_STATUS");
            const QDate married = dateOf(f.s.profile.value("TP_DATE_MARRIAGE"));
            const QDate ended = dateOf(f.s.profile.value("TP_DATE_DIVORCE"));
            if (status == QLatin1String("2") && married.isValid())
                return date(married);
            if ((status == QLatin1String("3") || status == QLatin1String("4")) && ended.isValid())
                return date(ended);
            return FieldValue::empty();
        } END,
        KEY("ASSESSMENT") {
            Q_UNUSED(p);
            const QString status = f.s.profile.raw("TP_STATUS");
            if (status == QLatin1String("1") || status == QLatin1String("3"))
                return FieldValue::ofText(kBlank);
            return FieldValue::ofText(orBlank(f.s.profile.raw("TP_TYPE_ASSESSMENT")));
        } END,
        KEY("ASSESSMENT_2006") {
            Q_UNUSED(p);
            const Record& r = f.s.profile;
            // A single or widowed taxpayer carries no joint or separate code, whatever the profile
            // keeps from before (its greyed defaults): the form of 2006 leaves the box blank, and
            // from 2007 the form gives him "4" (assessed on his own: single, or a spouse without
            // income; Form BE 2007, item A5).
            if (isNumberAmong(r.raw("TP_STATUS"), {1, 3}))
                return FieldValue::ofText(f.edition() == law::Edition::Of2006 ? kBlank : QStringLiteral("4"));
            const QString type = r.raw("TP_TYPE_ASSESSMENT");
            const QString on = r.raw("TP_ASSESSMENTON");
            if (type == QLatin1String("1"))
                return FieldValue::ofText(on == QLatin1String("1")   ? QStringLiteral("1")
                                          : on == QLatin1String("2") ? QStringLiteral("2")
                                                                     : kBlank);
            if (type == QLatin1String("2"))
                return FieldValue::ofText(QStringLiteral("3"));
            if (type == QLatin1String("3"))
                return FieldValue::ofText(QStringLiteral("4"));
            return FieldValue::ofText(kBlank);
        } END,
        KEY("ON") {
            Q_UNUSED(p);
            // The spouse in whose name the assessment is raised is asked only of a combined
            // assessment: a separate one, or one on his own, leaves the box empty whatever the
            // profile keeps greyed.
            QString t = orBlank(f.s.profile.raw("TP_ASSESSMENTON"));
            if (f.s.profile.raw("TP_TYPE_ASSESSMENT").trimmed() != QLatin1String("1") ||
                isNumberAmong(f.s.profile.raw("TP_STATUS"), {1, 3}))
                t.clear();
            return FieldValue::ofText(t == QLatin1String("0") ? kBlank : t);
        } END,
        KEY("KUP") {
            Q_UNUSED(p);
            const QString t = orBlank(f.s.profile.raw("TP_KUP"));
            return FieldValue::ofText(t == QLatin1String("0") ? kBlank : t);
        } END,
        KEY("Penyimpanan_Record") {
            Q_UNUSED(p);
            return FieldValue::ofText(f.request().keepRecord == 1 ? QStringLiteral("1") : QStringLiteral("2"));
        } END,

        // -- Addresses
        KEY("CADDRESS") {
            Q_UNUSED(p);
            return address(f.s.profile, "TP_CURR_ADD_LINE1", "TP_CURR_ADD_LINE2", "TP_CURR_ADD_LINE3",
                           QStringLiteral("Correspondent Address"));
        } END,
        KEY("CPOSTCODE") { Q_UNUSED(p); return FieldValue::ofText(f.s.profile.raw("TP_CURR_POSTCODE")); } END,
        KEY("CCITY") { Q_UNUSED(p); return FieldValue::ofText(f.s.profile.text("TP_CURR_CITY")); } END,
        KEY("CSTATE") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.profile.raw("TP_CURR_STATE"))); } END,
        KEY("RADDRESS") {
            Q_UNUSED(p);
            return address(f.s.profile, "TP_REG_ADD_LINE1", "TP_REG_ADD_LINE2", "TP_REG_ADD_LINE3",
                           QStringLiteral("Residence Address"));
        } END,
        KEY("RPOSTCODE") { Q_UNUSED(p); return FieldValue::ofText(f.s.profile.raw("TP_REG_POSTCODE")); } END,
        KEY("RCITY") { Q_UNUSED(p); return FieldValue::ofText(f.s.profile.raw("TP_REG_CITY")); } END,
        KEY("RSTATE") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.profile.raw("TP_REG_STATE"))); } END,
        KEY("BSADDRESS") {
            Q_UNUSED(p);
            return address(f.s.profile, "TP_COM_ADD_LINE1", "TP_COM_ADD_LINE2", "TP_COM_ADD_LINE3",
                           QStringLiteral("Business Address"));
        } END,
        KEY("BSPOSTCODE") { Q_UNUSED(p); return FieldValue::ofText(f.s.profile.raw("TP_COM_POSTCODE")); } END,
        KEY("BSCITY") { Q_UNUSED(p); return FieldValue::ofText(f.s.profile.raw("TP_COM_CITY")); } END,
        KEY("BSSTATE") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.profile.raw("TP_COM_STATE"))); } END,

        // -- Employment and telephones
        KEY("EMPLOYER") {
            Q_UNUSED(p);
            return dashOr(f.s.profile.text("TP_EMPLOYERNAME"), QStringLiteral("Employer Name"));
        } END,
        KEY("STAFFNO") { Q_UNUSED(p); return dashOr(f.s.profile.raw("TP_STAFF_NO")); } END,
        KEY("EMPLOYERNO") {
            Q_UNUSED(p);
            const QString no2 = f.s.profile.raw("TP_EMPLOYER_NO2");
            const QString no3 = f.s.profile.raw("TP_EMPLOYER_NO3");
            const QString t = no2.isNull() && no3.isNull() ? kBlank : no2 + no3;
            return dashOr(t, QStringLiteral("Employer No"));
        } END,
        KEY("TELEPHONENO") {
            return phone(f.s.profile.raw("TP_TEL1"), f.s.profile.raw("TP_TEL2"), QStringLiteral("Telephone No"), p);
        } END,
        KEY("EMPLOYERTEL") {
            return phone(f.s.profile.raw("TP_EMPLOYER_TEL1"), f.s.profile.raw("TP_EMPLOYER_TEL2"),
                         QStringLiteral("Employer Telephone No"), p);
        } END,
        KEY("TELEPHONENO_MOBILE") {
            const Record& r = f.s.profile;
            if (!phoneText(r, "TP_TEL1", "TP_TEL2").trimmed().isEmpty())
                return phone(r.raw("TP_TEL1"), r.raw("TP_TEL2"), QStringLiteral("Telephone No"), p);
            return phone(r.raw("TP_MOBILE1"), r.raw("TP_MOBILE2"), QStringLiteral("Telephone No"), p);
        } END,

        // -- E-mail, bank, husband or wife
        KEY("EMAIL") { Q_UNUSED(p); return dashOr(f.s.profile.raw("TP_EMAIL"), QStringLiteral("E-mail")); } END,
        KEY("BANK") { Q_UNUSED(p); return dashOr(f.s.profile.raw("TP_BANK")); } END,
        KEY("ACCOUNT") {
            Q_UNUSED(p);
            return dashOr(f.s.profile.raw("TP_BANK_ACC"), QStringLiteral("Bank Account No"));
        } END,
        KEY("BADDRESS") {
            Q_UNUSED(p);
            return address(f.s.profile, "TP_BANK_ADD_LINE1", "TP_BANK_ADD_LINE2", "TP_BANK_ADD_LINE3",
                           QStringLiteral("Bank Address"));
        } END,
        KEY("BPOSTCODE") { Q_UNUSED(p); return FieldValue::ofText(f.s.profile.raw("TP_BANK_POSTCODE")); } END,
        KEY("BCITY") { Q_UNUSED(p); return FieldValue::ofText(f.s.profile.raw("TP_BANK_CITY")); } END,
        KEY("BSTATE") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.profile.raw("TP_BANK_STATE"))); } END,
        KEY("SPOUSE") {
            Q_UNUSED(p);
            const QString name = f.s.profile.text("TP_HW_NAME");
            return dashOr(name, QStringLiteral("Husband/Wife's Name")).withList(name);
        } END,
        KEY("SREFNO") {
            Q_UNUSED(p);
            QString t = joined(f.s.profile, {"TP_HW_REF_NO1", "TP_HW_REF_NO2", "TP_HW_REF_NO3"});
            if (t.trimmed().isEmpty())
                return FieldValue::empty();
            for (const char* c : {"-", "(", ")", " "})
                t.remove(QLatin1String(c));
            return FieldValue::ofText(t);
        } END,
        KEY("SIC") {
            Q_UNUSED(p);
            return dashOr(joined(f.s.profile, {"TP_HW_IC_NEW1", "TP_HW_IC_NEW2", "TP_HW_IC_NEW3"}));
        } END,
        KEY("SICOLD") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_HW_IC_OLD")); } END,
        KEY("SPOLICE") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_HW_POLICE_NO")); } END,
        KEY("SARMY") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_HW_ARMY_NO")); } END,
        KEY("SPASSPORT") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_HW_PASSPORT_NO")); } END,
        KEY("SPREFIX") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.profile.raw("TP_HW_REF_NO_PREFIX"))); } END,

        // -- Business and partnership sources
        KEY("KODPERNIAGAAN") { Q_UNUSED(p); return FieldValue::ofText(f.s.line.raw("BC_CODE")); } END,
        KEY("AMAUNPERNIAGAAN") { Q_UNUSED(p); return whole(f.s.current.amount("ADJSI_NET_STAT_INCOME")); } END,
        KEY("AMAUNPERNIAGAAN_RENTAL") { Q_UNUSED(p); return whole(f.s.figure); } END,
        KEY("AMAUNPERNIAGAAN3") { Q_UNUSED(p); return whole(f.s.figure); } END,
        KEY("KODPERKONGSIAN") {
            Q_UNUSED(p);
            return FieldValue::ofText(f.s.line.raw("PS_FILE_NO2") + f.s.line.raw("PS_FILE_NO3"));
        } END,
        KEY("AMAUNPERKONGSIAN") { Q_UNUSED(p); return whole(f.s.current.amount("PS_SCH_7A_STAT_INCOME")); } END,
        KEY("AMAUNPERKONGSIAN3") { Q_UNUSED(p); return whole(f.s.figure); } END,

        // -- Income and deductions of the computation
        KEY("JUMLAHC") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_STATUTORY_INCOME")); } END,
        KEY("TOLAKC") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_BUSINESSLOSS_BF")); } END,
        KEY("AGREGATC") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_AGGREGATE_BUS_INCOME")); } END,
        KEY("PENGGAJIAN") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_EMPLOYMENT_INCOME")); } END,
        KEY("DIVIDEN") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_DIVIDEND")); } END,
        KEY("PIONEER") {
            Q_UNUSED(p);
            const Record& c = f.s.computation;
            return c.present("TC_PIONEER") ? whole(c.amount("TC_PIONEER")) : FieldValue::ofText(QString());
        } END,
        KEY("PIONEERCF") {
            Q_UNUSED(p);
            const Record& c = f.s.computation;
            return c.present("TC_PIONEER_CF") ? whole(c.amount("TC_PIONEER_CF")) : FieldValue::ofText(QString());
        } END,
        KEY("PIONEEREXEMPTED") {
            Q_UNUSED(p);
            const Record& c = f.s.computation;
            return c.present("TC_PIONEER_EXEMPTED") ? whole(c.amount("TC_PIONEER_EXEMPTED"))
                                                    : FieldValue::ofText(QString());
        } END,
        KEY("FAEDAH") {
            Q_UNUSED(p);
            const Record& c = f.s.computation;
            return FieldValue::ofNumber(c.amount("TC_DISCOUNT") + c.amount("TC_INTEREST"));
        } END,
        KEY("SEWA") {
            Q_UNUSED(p);
            const Record& c = f.s.computation;
            return FieldValue::ofNumber(c.amount("TC_PREMIUM") + c.amount("TC_RENTAL_ROYALTY"));
        } END,
        KEY("PENCEN") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_PENSION_AND_ETC")); } END,
        KEY("PEROLEHAN") {
            Q_UNUSED(p);
            const Record& c = f.s.computation;
            return FieldValue::ofNumber(c.amount("TC_SEC4A") + c.amount("TC_OTHER_GAIN_PROFIT"));
        } END,
        KEY("TAMBAHAN") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.computation.amount("TC_ADDITION_43")); } END,
        KEY("AGREGATBERKANUN") {
            Q_UNUSED(p);
            return FieldValue::ofNumber(f.s.computation.amount("TC_AGGREGATE_OTHER_SRC"));
        } END,
        KEY("PENDAPATANAGREGAT") {
            Q_UNUSED(p);
            return FieldValue::ofNumber(f.s.computation.amount("TC_AGGREGATE_INCOME"));
        } END,
        KEY("TOLAKC19") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.computation.amount("TC_BUSINESSLOSS_CY")); } END,
        KEY("JUMLAHC20") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.computation.amount("TC_TOTAL1")); } END,
        KEY("PERBELANJAANC21") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.computation.amount("TC_PROSPECTING")); } END,
        KEY("PERBELANJAANC22") {
            Q_UNUSED(p);
            return FieldValue::ofNumber(f.s.computation.amount("TC_QUALIFYING_AG_EXP"));
        } END,
        KEY("JUMLAHC23") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.computation.amount("TC_TOTAL2")); } END,
        // The gift line's deduction, as the fill worked it out from the line (s.figure).
        KEY("HADIAH") { Q_UNUSED(p); return whole(f.s.figure); } END,
        KEY("DERMA") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_DONATION_GIFT")); } END,
        // The other deductions, after the gifts (the layouts up to 2005 have their box).
        KEY("TOLAKAN") { Q_UNUSED(p); return zeroWhenBlank(f.s.computation, "TC_OTHER_DEDUCTION", whole); } END,
        // C30, the computation's total after the gifts and the other deductions: the law's total
        // income, from which the reliefs are taken to the chargeable income the form prints. From
        // 2006 the form has no box for the other deductions; the user is told so before it is
        // written (gifts() in FillFormB.cpp).
        KEY("JUMLAHPENDAPATANC32") { Q_UNUSED(p); return zeroWhenBlank(f.s.computation, "TC_4", whole); } END,
        KEY("PERINTIS") { Q_UNUSED(p); return zeroWhenBlank(f.s.computation, "TC_3", whole); } END,
        KEY("PENDAPATAN") {
            Q_UNUSED(p);
            const Record& c = f.s.computation;
            if (f.edition() < law::Edition::Of2006)
                return whole(c.amount("TC_TOTAL_INCOME_2"));
            // From 2006 the total income is the total after the deductions plus the pioneer income.
            return whole((c.present("TC_3") ? c.amount("TC_3") : 0) + (c.present("TC_4") ? c.amount("TC_4") : 0));
        } END,
        KEY("PENDAPATANSI") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_INCOME_TRANSFER_TO_HW")); } END,
        KEY("POTONGANSI") { Q_UNUSED(p); return FieldValue::ofSen(f.s.computation.amount("TC_TAX_DED_TRANSFER_TO_HW")); } END,
        KEY("PENDAPATANSENDIRI") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_SELF_TOTAL_INCOME")); } END,
        KEY("PENDAPATANSI2") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_INCOME_TRANSFER_FROM_HW")); } END,
        KEY("INCOMETYPE_HW") { Q_UNUSED(p); return FieldValue::ofText(f.s.spouseIncomeType.trimmed()); } END,
        KEY("JUMLAHPENDAPATAN") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_TOTAL_INCOME_3")); } END,
        KEY("JUMLAHPENDAPATAN_2006") {
            Q_UNUSED(p);
            // The joint total income shows only on the return of the spouse in whose name the
            // joint assessment is raised.
            const Record& r = f.s.profile;
            const Record& c = f.s.computation;
            const QString status = r.raw("TP_STATUS");
            const QString type = r.raw("TP_TYPE_ASSESSMENT");
            const QString gender = r.raw("TP_GENDER");
            const QString on = r.raw("TP_ASSESSMENTON");
            const double transferred = c.amount("TC_INCOME_TRANSFER_FROM_HW");
            const bool married = status == QLatin1String("2");
            if (married && f.edition() >= law::Edition::Of2007 && type == QLatin1String("3"))
                return whole(0);
            if (married && f.edition() == law::Edition::Of2006 && type == QLatin1String("1") && transferred == 0)
                return whole(0);
            const bool ownName = (gender == QLatin1String("1") && on == QLatin1String("1")) ||
                                 (gender == QLatin1String("2") && on == QLatin1String("2"));
            if (married && type == QLatin1String("1") && ownName)
                return whole(c.amount("TC_TOTAL_INCOME_2") + transferred);
            return whole(0);
        } END,

        // -- Reliefs and children
        // What the computation counted of the line (the fill works it out).
        KEY("PELEPASAN") { Q_UNUSED(p); return whole(f.s.figure); } END,
        KEY("PELEPASANTOTAL1") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.figure); } END,
        KEY("PELEPASANTOTAL2") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.figure); } END,
        KEY("PELEPASANLAIN") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.figure); } END,
        KEY("ANAKBILANGAN") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.computation.raw("TC_CHILD_BELOW18"))); } END,
        KEY("ANAKKADAR") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.computation.raw("TC_CHILD_BELOW18_100"))); } END,
        KEY("ANAKKADAR1000") {
            Q_UNUSED(p);
            return FieldValue::ofNumber(f.s.computation.amount("TC_CHILD_BELOW18_100") * 1000);
        } END,
        KEY("ANAKKADAR50") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.computation.raw("TC_CHILD_BELOW18_50"))); } END,
        KEY("ANAKKADAR500") {
            Q_UNUSED(p);
            return FieldValue::ofNumber(f.s.computation.amount("TC_CHILD_BELOW18_50") * 500);
        } END,
        KEY("AHUBILANGAN") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.computation.raw("TC_CHILD_DISABLE"))); } END,
        KEY("AHUKADAR") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.computation.raw("TC_CHILD_DISABLE_100"))); } END,
        KEY("AHUKADAR5000") {
            Q_UNUSED(p);
            return FieldValue::ofNumber(f.s.computation.amount("TC_CHILD_DISABLE_100") * 5000);
        } END,
        KEY("AHUKADAR50") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.computation.raw("TC_CHILD_DISABLE_50"))); } END,
        KEY("AHUKADAR2500") {
            Q_UNUSED(p);
            return FieldValue::ofNumber(f.s.computation.amount("TC_CHILD_DISABLE_50") * 2500);
        } END,
        KEY("ANAKBELAJAR100") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.line.amount("TCC_100")); } END,
        KEY("ANAKBELAJAR50") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.line.amount("TCC_50")); } END,
        KEY("CHILD_RELIEF") { Q_UNUSED(p); return whole(f.s.figure); } END,
        KEY("JUMLAHPELEPASAN") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_RELIEF")); } END,

        // -- Tax, rebates, set-offs and instalments
        KEY("PENDAPATANBERCUKAI") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_CHARGEABLE_INCOME")); } END,
        KEY("PENDAPATANBERCUKAI2") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_CHARGEABLE_INCOME")); } END,
        KEY("PENDAPATANPERTAMA") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_TAX_FIRST_INCOME")); } END,
        KEY("CUKAIPERTAMA") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_TAX_FIRST_TAX")); } END,
        KEY("PENDAPATANBAKI") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_TAX_BALANCE_INCOME")); } END,
        KEY("CUKAIBAKI") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_TAX_BALANCE_TAX")); } END,
        KEY("KADARCUKAI") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_TAX_BALANCE_RATE")); } END,
        KEY("JUMLAHCUKAIPENDAPATAN") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_TOTAL_INCOME_TAX")); } END,
        KEY("REBAT") {
            Q_UNUSED(p);
            // What the computation gave of the line (the fill works it out). Zakat, and the levy
            // from 2005, are paid to the sen; the other rebates are whole, and one held to a tax
            // with sen shows the ringgit given, never more: the total of rebates carries the sen.
            const double a = f.s.figure;
            if (f.s.rebateKind == 3 || (f.s.rebateKind == 5 && f.edition() >= law::Edition::Of2005))
                return sen(a);
            const bool held = amount::round(a, 2) < amount::round(f.s.line.amount("TCR_AMOUNT"), 2);
            return whole(held ? std::floor(amount::round(a, 2)) : a);
        } END,
        KEY("JUMLAHREBAT") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_REBATES")); } END,
        KEY("JUMLAHCUKAI") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_INCOME_TAX_CHARGED")); } END,
        KEY("TOLAKDIVIDEN") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_SEC110_DIVIDEND")); } END,
        KEY("TOLAKLAIN") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_SEC110_OTHERS")); } END,
        KEY("SEKSYEN132") { Q_UNUSED(p); return zeroWhenBlank(f.s.computation, "TC_1", sen); } END,
        KEY("SEKSYEN133") { Q_UNUSED(p); return zeroWhenBlank(f.s.computation, "TC_2", sen); } END,
        KEY("JUMLAH") { Q_UNUSED(p); return zeroWhenBlank(f.s.computation, "TC_5", sen); } END,
        KEY("CUKAIDIBAYAR") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_TAX_PAYABLE")); } END,
        KEY("CUKAIDIBAYAR_2") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_TAX_PAYABLE")); } END,
        KEY("CUKAIDIBAYARBALIK") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_TAX_REPAYMENT")); } END,
        KEY("BAKICUKAI") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_BALANCE_TAX_PAYABLE")); } END,
        KEY("CUKAITERLEBIH") { Q_UNUSED(p); return sen(f.s.computation.amount("TC_BALANCE_TAX_OVERPAID")); } END,
        KEY("TOLAKCUKAISENDIRI") {
            Q_UNUSED(p);
            return FieldValue::ofSen(f.s.computation.amount("TC_INSTALLMENT_PAYMENT_SELF"));
        } END,
        KEY("TOLAKCUKAISI") {
            Q_UNUSED(p);
            return FieldValue::ofSen(f.s.computation.amount("TC_INSTALLMENT_PAYMENT_HW"));
        } END,
        KEY("TOLAKCUKAISENDIRI_SPOUSE") {
            Q_UNUSED(p);
            const Record& c = f.s.computation;
            return sen(c.amount("TC_INSTALLMENT_PAYMENT_SELF") + c.amount("TC_INSTALLMENT_PAYMENT_HW"));
        } END,

        // -- Preceding years, disposals, fillers
        KEY("BAYARANTAHUN") { Q_UNUSED(p); return dashOr(f.s.line.raw("PY_PAYMENT_YEAR")); } END,
        KEY("AMAUNKASAR") { Q_UNUSED(p); return whole(f.s.line.amount("PY_AMOUNT")); } END,
        KEY("CARUMAN") { Q_UNUSED(p); return whole(f.s.line.amount("PY_EPF")); } END,
        KEY("SYER") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.figure); } END,
        KEY("LHDNM") { Q_UNUSED(p); return FieldValue::ofNumber(f.s.figure); } END,
        KEY("EMPTYNUMBER") { Q_UNUSED(f); Q_UNUSED(p); return FieldValue::ofText(QStringLiteral("0")); } END,
        KEY("EMPTYCHARACTER") { Q_UNUSED(f); Q_UNUSED(p); return FieldValue::empty(); } END,
        KEY("X") { Q_UNUSED(f); Q_UNUSED(p); return FieldValue::ofText(QStringLiteral("X")); } END,

        // -- Administrator of the estate
        KEY("NAMEP") {
            Q_UNUSED(p);
            const QString name = f.s.profile.text("TP_ADM_NAME");
            return dashOr(name, QStringLiteral("Administrator's Name")).withList(name);
        } END,
        KEY("ICNEWP") {
            Q_UNUSED(p);
            return dashOr(joined(f.s.profile, {"TP_ADM_IC_NEW1", "TP_ADM_IC_NEW2", "TP_ADM_IC_NEW3"}));
        } END,
        KEY("ICP") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_ADM_IC_OLD")); } END,
        KEY("POLICEP") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_ADM_POLICE_NO")); } END,
        KEY("ARMYP") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_ADM_ARMY_NO")); } END,
        KEY("PASSPORTP") { Q_UNUSED(p); return identity(f.s.profile.raw("TP_ADM_PASSPORT_NO")); } END,

        // -- Losses, allowances, payments to non-residents, claims
        KEY("RUGISEMASA") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_AL_CY_UNASORBED_LOSS")); } END,
        KEY("RUGIKEBELAKANGAN") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_AL_BAL_UNASORBED_LOSS")); } END,
        KEY("RUGIHADAPAN") { Q_UNUSED(p); return whole(f.s.computation.amount("TC_AL_BALANCE_CF")); } END,
        KEY("ELAUNDITUNTUT") { Q_UNUSED(p); return whole(f.s.current.amount("ADCA_UTIL")); } END,
        KEY("BAKIK") { Q_UNUSED(p); return whole(f.s.current.amount("ADCA_BAL_CF")); } END,
        KEY("ELAUNDITUNTUT3K") { Q_UNUSED(p); return whole(f.s.figure); } END,
        KEY("BAKI3K") { Q_UNUSED(p); return whole(f.s.figure2); } END,
        KEY("2ELAUNDITUNTUT") { Q_UNUSED(p); return whole(f.s.current.amount("PSCA_UTIL")); } END,
        KEY("2BAKIK") { Q_UNUSED(p); return whole(f.s.current.amount("PSCA_BAL_CF")); } END,
        KEY("2ELAUNDITUNTUT3K") { Q_UNUSED(p); return whole(f.s.figure); } END,
        KEY("2BAKI3K") { Q_UNUSED(p); return whole(f.s.figure2); } END,
        KEY("SEKSYEN1K") { Q_UNUSED(p); return whole(f.s.current.amount(source_columns::non_resident::kGross)); } END,
        KEY("SEKSYEN2K") { Q_UNUSED(p); return whole(f.s.current.amount(source_columns::non_resident::kWithhold)); } END,
        KEY("KODTUNTUTAN") { Q_UNUSED(p); return FieldValue::ofText(f.s.line.raw("ADJD_CLAIM_CODE")); } END,
        KEY("AMAUNL") { Q_UNUSED(p); return whole(f.s.line.amount("ADJD_AMOUNT")); } END,
        KEY("TOTALL") { Q_UNUSED(p); return whole(f.s.total); } END,
        KEY("AMAUNM") { Q_UNUSED(p); return whole(f.s.line.amount("TIC_CLAIM")); } END,
        KEY("BAKIM") { Q_UNUSED(p); return whole(f.s.line.amount("TIC_CF")); } END,

        // -- Tax agent's firm and declaration
        KEY("NAMEF") {
            const QString name = f.s.agent.text("TA_CO_NAME");
            // A firm's name on a single row is cut at a word boundary, not inside a word.
            if (p.lines == 1 && name.size() > p.boxes)
                return FieldValue::ofRows({formfill::CutLine(name, p.boxes).first.trimmed()}, false,
                                          QStringLiteral("Firm Name"))
                    .withList(name);
            return dashOr(name, QStringLiteral("Firm Name")).withList(name);
        } END,
        KEY("ADDRESSF") {
            Q_UNUSED(p);
            return address(f.s.agent, "TA_ADD_LINE1", "TA_ADD_LINE2", "TA_ADD_LINE3", QStringLiteral("Firm Address"));
        } END,
        KEY("STATEF") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.agent.raw("TA_ADD_STATE"))); } END,
        KEY("POSTCODEF") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.agent.raw("TA_ADD_POSTCODE"))); } END,
        KEY("CITYF") { Q_UNUSED(p); return FieldValue::ofText(orBlank(f.s.agent.raw("TA_ADD_CITY"))); } END,
        KEY("TELF") { Q_UNUSED(p); return dashOr(FirmPhone(f.s.agent.raw("TA_TEL_NO"), true)); } END,
        KEY("MOBILEF") { Q_UNUSED(p); return dashOr(FirmPhone(f.s.agent.raw("TA_MOBILE"), false)); } END,
        KEY("TEL_MOBILE_F") {
            Q_UNUSED(p);
            const QString tel = FirmPhone(f.s.agent.raw("TA_TEL_NO"), true);
            if (!tel.trimmed().isEmpty())
                return FieldValue::ofText(tel);
            return dashOr(FirmPhone(f.s.agent.raw("TA_MOBILE"), false));
        } END,
        KEY("EMAILF") { Q_UNUSED(p); return dashOr(f.s.agent.raw("TA_EMAIL"), QStringLiteral("Firm E-mail")); } END,
        KEY("LICENSEF") {
            Q_UNUSED(p);
            return dashOr(f.s.agent.raw("TA_LICENSE"), QStringLiteral("Tax Agent's Licence No"));
        } END,
        KEY("SYSTEMDATE_AKUAN") { Q_UNUSED(p); return date(f.request().declarationDate); } END,
        KEY("AKUAN_BEHALF") {
            Q_UNUSED(p);
            const int kind = f.request().declarationKind;
            return FieldValue::ofText(kind == 1 ? QStringLiteral("1") : kind == 2 ? QStringLiteral("2") : kBlank);
        } END,
        KEY("TODAYDATE2") { Q_UNUSED(p); return date(f.today()); } END,

        // -- Free texts: page heads, preceding-year income types, the closing page
        KEY("TAXPAYER_NAME") { Q_UNUSED(p); return FieldValue::ofText(f.taxpayerName()); } END,
        KEY("PY_INCOME_TYPE") { Q_UNUSED(p); return FieldValue::ofText(f.s.line.raw("PY_INCOME_TYPE").toUpper()); } END,
        KEY("SLIP_REFNO") {
            Q_UNUSED(p);
            return FieldValue::ofText(f.s.profile.raw("TP_REF_NO_PREFIX") + f.refNo());
        } END,
        KEY("SLIP_ADDRESS") { Q_UNUSED(p); return FieldValue::ofText(f.s.text); } END,
        KEY("SLIP_IDENTITY") {
            Q_UNUSED(p);
            QString t;
            for (const char* c : {"TP_IC_NEW_1", "TP_IC_NEW_2", "TP_IC_NEW_3"})
                if (f.s.profile.present(c))
                    t += f.s.profile.raw(c);
            return FieldValue::ofText(t);
        } END,
        KEY("SLIP_BALANCE") {
            Q_UNUSED(p);
            // The balance boxes hold ringgit and sen without a point; no balance, no digits.
            const Record& c = f.s.computation;
            if (!c.present("TC_BALANCE_TAX_PAYABLE"))
                return FieldValue::ofText(QString());
            const std::optional<QString> digits = formfill::SenDigits(c.amount("TC_BALANCE_TAX_PAYABLE"));
            return FieldValue::ofText(digits.value_or(QString()));
        } END,
        KEY("SLIP_BOX") { Q_UNUSED(f); Q_UNUSED(p); return FieldValue::ofText(QString()); } END,
    };
    return table;
}

#undef KEY
#undef END

// Keys of the profit and loss account and the balance sheet: the figure the fill worked out;
// the totals of a column read the fill's total.
const QStringList& accountKeys()
{
    static const QStringList keys = {
        QStringLiteral("JUALANN"),           QStringLiteral("STOKAWALN"),         QStringLiteral("BELIANN"),
        QStringLiteral("STOKAKHIRN"),        QStringLiteral("UNTUNGKASARN"),      QStringLiteral("PERNIAGAANLAINN"),
        QStringLiteral("DIVIDENN"),          QStringLiteral("FAEDAHN"),           QStringLiteral("SEWAN"),
        QStringLiteral("PENDAPATANLAINN"),   QStringLiteral("FAEDAHPINJAMANN"),   QStringLiteral("GAJIN"),
        QStringLiteral("SEWAPAJAKANN"),      QStringLiteral("KONTRAKN"),          QStringLiteral("KOMISENN"),
        QStringLiteral("HUTANGLAPUKN"),      QStringLiteral("PERJALANANN"),       QStringLiteral("REPAIR_MAINT"),
        QStringLiteral("PROMOSI_ADV"),       QStringLiteral("PERBELANJAANLAINN"), QStringLiteral("UNTUNGRUGIBERSIHN"),
        QStringLiteral("TAKDIBENARKANN"),    QStringLiteral("TANAHN"),            QStringLiteral("LOJIN"),
        QStringLiteral("KENDERAANN"),        QStringLiteral("ASETTETAPN"),        QStringLiteral("JUMLAHASETTETAPN"),
        QStringLiteral("PELABURANN"),        QStringLiteral("STOKN"),             QStringLiteral("PENGHUTANGN"),
        QStringLiteral("PENGHUTANGLAINN"),   QStringLiteral("BAKITUNAIN"),        QStringLiteral("BAKIBANKN"),
        QStringLiteral("ASETSEMASAN"),       QStringLiteral("JUMLAHASETSEMASAN"), QStringLiteral("JUMLAHASETN"),
        QStringLiteral("PINJAMANN"),         QStringLiteral("PEMIUTANGN"),        QStringLiteral("PEMIUTANGLAINN"),
        QStringLiteral("JUMLAHLIABILITIN"),  QStringLiteral("AKUANNODAL"),        QStringLiteral("BAKIBAWAHADAPANN"),
        QStringLiteral("PENDAHULUANN"),      QStringLiteral("PEMBAHAGIANN"),      QStringLiteral("AMBILANN"),
        QStringLiteral("BAKIHANTARHADAPANN"),
    };
    return keys;
}

bool isTotalKey(const QString& key)
{
    return key == QLatin1String("KOSJUALAN") || key == QLatin1String("JUMLAHN") ||
           key == QLatin1String("JUMLAHPERBELANJAANN");
}

}  // namespace

QDate DateOf(const QVariant& v)
{
    return dateOf(v);
}

QString NewIdentityNumber(const Record& profile)
{
    QString out;
    for (const char* c : {"TP_IC_NEW_1", "TP_IC_NEW_2", "TP_IC_NEW_3"}) {
        if (profile.isNull(c))
            return QString();
        out += profile.text(c);
    }
    return out;
}

QString FirmPhone(const QString& stored, bool trimWithoutDash)
{
    if (stored.isNull())
        return kBlank;
    const QString t = stored.trimmed();
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return QStringLiteral("   ") + (trimWithoutDash ? t : stored);
    QString digits = t;
    digits.remove(QLatin1Char('-'));
    const qsizetype pad = 4 - (dash + 1);
    return QString(pad > 0 ? pad : 0, QLatin1Char(' ')) + digits;
}

QString SlipAddressBlock(const Record& profile)
{
    QString block;
    auto part = [&](const char* column, const QString& before) {
        if (!profile.present(column))
            return;
        block += before + profile.raw(column);
    };
    auto separator = [&]() {
        return block.trimmed().endsWith(QLatin1Char(',')) ? kBlank : QStringLiteral(", ");
    };
    const QString lineBreak = QStringLiteral("\r\n");
    if (profile.present("TP_NAME"))
        block += profile.raw("TP_NAME") + lineBreak;
    part("TP_CURR_ADD_LINE1", QString());
    part("TP_CURR_ADD_LINE2", separator());
    part("TP_CURR_ADD_LINE3", separator());
    part("TP_CURR_POSTCODE", lineBreak);
    part("TP_CURR_CITY", kBlank);
    part("TP_CURR_STATE", lineBreak);
    return block.toUpper();
}

FormBFields::FormBFields(const formfill::ExportRequest& request, const QDate& today)
    : request_(request), today_(today), refNo_(request.refNoTrimmed()), ya_(request.yaTrimmed())
{
    bool ok = false;
    year_ = ya_.toInt(&ok);
    if (!ok)
        year_ = 0;
}

QString FormBFields::prefix() const
{
    const QString shown = request_.prefix.trimmed();
    return shown.isEmpty() ? s.profile.text("TP_REF_NO_PREFIX") : shown;
}

QString FormBFields::taxpayerName() const
{
    return s.profile.raw("TP_NAME").toUpper();
}

FieldValue FormBFields::field(const Placement& p) const
{
    const QHash<QString, Key>& table = keyTable();
    const auto it = table.constFind(p.key);
    if (it != table.constEnd())
        return (*it)(*this, p);
    if (isTotalKey(p.key))
        return whole(s.total);
    if (p.key == QLatin1String("KODPERNIAGAANN"))
        return FieldValue::ofText(s.businessCode);
    if (accountKeys().contains(p.key))
        return whole(s.figure);
    // A key the form does not know is a fault of the layout file: say which line has it.
    throw formfill::FormFileError(QStringLiteral("Form B layout"), p.line,
                                  QStringLiteral("the field \"%1\" is not a field of Form B").arg(p.key));
}

}  // namespace formb
