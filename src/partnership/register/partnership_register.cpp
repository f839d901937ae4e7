#include "partnership/register/partnership_register.h"

#include "platform/amount.h"
#include "platform/msgbox.h"
#include "platform/db/schema.h"
#include "reference/code_tables.h"
#include "taxpayer/sources/source_lists.h"

#include <QLocale>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace partnership {

namespace {

const auto P = schema::DataSource::MovrelP;

taxpayer::Refusal refusal(const QString& message, const QString& control, int tab = -1,
                          const QString& title = QString())
{
    taxpayer::Refusal r;
    r.message = message;
    r.style = msgbox::vbCritical;
    r.title = title;
    r.control = control;
    r.tab = tab;
    return r;
}

// The stored form of a date cell: NULL for a blank cell.
QVariant dateValue(const QString& cell)
{
    const std::optional<QDate> d = taxpayer::ListDateFromText(cell);
    return d ? QVariant(*d) : db::Null();
}

// What the user calls the profile's columns, for a text too long for its column.
QString captionOf(const QString& column)
{
    static const std::map<QString, QString> captions = {
        {QStringLiteral("PT_NAME"), QStringLiteral("Name of Partnership")},
        {QStringLiteral("PT_REF_NO"), QStringLiteral("Reference No.")},
        {QStringLiteral("PT_FILE_NO"), QStringLiteral("File No")},
        {QStringLiteral("PT_REGISTER_NO"), QStringLiteral("Partnership Registration No.")},
        {QStringLiteral("PT_EMPLOYER_NO2"), QStringLiteral("Employer's No")},
        {QStringLiteral("PT_PRE_PARTNER"), QStringLiteral("Name of Precedent Partner")},
        {QStringLiteral("PT_EMAIL"), QStringLiteral("E-mail")},
        {QStringLiteral("PT_BWA"), QStringLiteral("Blog/ Web Address")},
        {QStringLiteral("PS_REF_NO"), QStringLiteral("Reference No of a source")},
        {QStringLiteral("PS_COM_NAME"), QStringLiteral("Company Name of a source")},
        {QStringLiteral("PN_NAME"), QStringLiteral("Name of a partner")},
    };
    const auto it = captions.find(column);
    return it == captions.end() ? QString() : it->second;
}

void addAddress(db::Row& row, const QString& prefix, const taxpayer::Address& a)
{
    const QString p = QStringLiteral("PT_%1_").arg(prefix);
    row.push_back({p + QStringLiteral("ADDRESS1"), a.line1.trimmed()});
    row.push_back({p + QStringLiteral("ADDRESS2"), a.line2.trimmed()});
    row.push_back({p + QStringLiteral("ADDRESS3"), a.line3.trimmed()});
    row.push_back({p + QStringLiteral("POSTCODE"), a.postcode.trimmed()});
    row.push_back({p + QStringLiteral("CITY"), a.city.trimmed()});
    row.push_back({p + QStringLiteral("STATE"), a.state.trimmed()});
}

taxpayer::Address readAddress(const db::Recordset& rs, const QString& prefix)
{
    const QString p = QStringLiteral("PT_%1_").arg(prefix);
    taxpayer::Address a;
    a.line1 = rs.text(p + QStringLiteral("ADDRESS1"));
    a.line2 = rs.text(p + QStringLiteral("ADDRESS2"));
    a.line3 = rs.text(p + QStringLiteral("ADDRESS3"));
    a.postcode = rs.text(p + QStringLiteral("POSTCODE"));
    a.city = rs.text(p + QStringLiteral("CITY"));
    a.state = rs.text(p + QStringLiteral("STATE"));
    return a;
}

// The profile columns of a save, in the order the windows set them.
db::Row profileRow(const Profile& f)
{
    db::Row row{
        {QStringLiteral("PT_NAME"), f.name.trimmed()},
        {QStringLiteral("PT_REF_PREFIX"), kRefPrefix},
        {QStringLiteral("PT_REF_NO"), f.refNo.trimmed()},
        {QStringLiteral("PT_FILE_NO"), f.fileNo.trimmed()},
        {QStringLiteral("PT_REGISTER_NO"), f.registerNo.trimmed()},
        {QStringLiteral("PT_NO_PARTNERS"), f.noPartners.trimmed()},
        {QStringLiteral("PT_APPORTIONMENT"), f.apportionment.trimmed()},
        {QStringLiteral("PT_COMPLIANCE"), f.compliance},
        {QStringLiteral("PT_EMPLOYER_NO1"), kEmployerPrefix},
        {QStringLiteral("PT_EMPLOYER_NO2"), f.employerNo.trimmed()},
        {QStringLiteral("PT_PRE_PARTNER"), f.prePartner.trimmed()},
        {QStringLiteral("PT_TEL1"), f.tel1.trimmed()},
        {QStringLiteral("PT_TEL2"), f.tel2.trimmed()},
        {QStringLiteral("PT_MOBILE1"), f.mobile1.trimmed()},
        {QStringLiteral("PT_MOBILE2"), f.mobile2.trimmed()},
        {QStringLiteral("PT_EMAIL"), f.email.trimmed()},
        {QStringLiteral("PT_BWA"), f.bwa.trimmed()},
        {QStringLiteral("PT_DATE_BASIS_FROM"), f.basisFrom},
        {QStringLiteral("PT_DATE_BASIS_TO"), f.basisTo},
    };
    addAddress(row, QStringLiteral("REG"), f.registered);
    addAddress(row, QStringLiteral("BUS"), f.business);
    addAddress(row, QStringLiteral("COR"), f.correspondence);
    addAddress(row, QStringLiteral("ACC"), f.accounts);
    schema::requireRowFits(P, QStringLiteral("TAXP_PROFILE"), row, captionOf);
    return row;
}

// Replaces the partnership's sources and partners by the rows of the lists, each stored under
// the row number it shows.
void replaceChildren(db::Connection& p, qint64 key, const PartnershipRecord& r)
{
    p.execute(QStringLiteral("DELETE FROM TAXP_PSOURCE WHERE PT_KEY = ?"), {key});
    for (size_t i = 0; i < r.sources.size(); ++i) {
        const SourceRow& s = r.sources[i];
        const QVariant no = taxpayer::WholeNumberOrNull(s.no);
        db::Row row{
            {QStringLiteral("PT_KEY"), key},
            {QStringLiteral("PS_KEY"), no.isNull() ? QVariant(static_cast<qint64>(i + 1)) : no},
            {QStringLiteral("PS_YA"), s.year},
            {QStringLiteral("PS_PREFIX"), kRefPrefix},
            {QStringLiteral("PS_REF_NO"), s.refNo},
            {QStringLiteral("PS_SOURCENO"), taxpayer::WholeNumberOrNull(s.sourceNo)},
            {QStringLiteral("PS_CODE"), s.code},
            {QStringLiteral("PS_TYPE"), s.type},
            {QStringLiteral("PS_COM_REG_NO"), s.regNo},
            {QStringLiteral("PS_COM_NAME"), s.name},
        };
        schema::requireRowFits(P, QStringLiteral("TAXP_PSOURCE"), row, captionOf);
        p.insertRow(QStringLiteral("TAXP_PSOURCE"), row);
    }
    p.execute(QStringLiteral("DELETE FROM TAXP_PARTNERS WHERE PT_KEY = ?"), {key});
    for (size_t i = 0; i < r.partners.size(); ++i) {
        const PartnerRow& n = r.partners[i];
        const QVariant no = taxpayer::WholeNumberOrNull(n.no);
        db::Row row{
            {QStringLiteral("PT_KEY"), key},
            {QStringLiteral("PN_KEY"), no.isNull() ? QVariant(static_cast<qint64>(i + 1)) : no},
            {QStringLiteral("PN_NAME"), n.name},
            {QStringLiteral("PN_COUNTRY"), n.country},
            {QStringLiteral("PN_IDENTITY"), n.identity},
            {QStringLiteral("PN_PREFIX"), n.prefix},
            {QStringLiteral("PN_REF_NO"), n.refNo},
            {QStringLiteral("PN_DATE_APPOINTNENT"), dateValue(n.appointed)},
            {QStringLiteral("PN_DATE_CESSATION"), dateValue(n.ceased)},
            {QStringLiteral("PN_SHARE"), n.share},
            {QStringLiteral("PN_BENEFIT_1"), n.benefit1},
            {QStringLiteral("PN_BENEFIT_2"), n.benefit2},
            {QStringLiteral("PN_BENEFIT_3"), n.benefit3},
            {QStringLiteral("PN_ORIGINAL_APP"), n.originalApp},
            {QStringLiteral("PN_AMENDED_APP"), n.amendedApp},
            {QStringLiteral("PN_AMEND_NO"), n.amendNo},
            {QStringLiteral("PN_BASIS_APP"), r.profile.apportionment},
        };
        schema::requireRowFits(P, QStringLiteral("TAXP_PARTNERS"), row, captionOf);
        p.insertRow(QStringLiteral("TAXP_PARTNERS"), row);
    }
}

std::vector<db::RecordRows> partnershipRows(qint64 key)
{
    std::vector<db::RecordRows> rows;
    for (const char* table : {"TAXP_PROFILE", "TAXP_PSOURCE", "TAXP_PARTNERS"})
        rows.push_back({QString::fromLatin1(table), {{QStringLiteral("PT_KEY"), key}}});
    return rows;
}

QString joined(const db::Recordset& rs, std::initializer_list<const char*> columns, const QString& separator)
{
    QStringList parts;
    for (const char* c : columns)
        parts << rs.text(QString::fromLatin1(c));
    return parts.join(separator);
}

QString addressCell(const db::Recordset& rs, const char* prefix)
{
    QStringList parts;
    for (const char* part : {"ADDRESS1", "ADDRESS2", "ADDRESS3", "POSTCODE", "CITY", "STATE"})
        parts << rs.text(QStringLiteral("PT_%1_%2").arg(QLatin1String(prefix), QLatin1String(part)));
    return parts.join(QLatin1Char(' '));
}

// The rows of `sql` whose `column` begins with the search text, in the order `orderBy` gives;
// every row when no column is searched, none (nullopt) when the search text is empty.
std::optional<db::Recordset> searched(db::Connection& p, QString sql, const QString& column, const QString& searchText,
                                      const QString& orderBy)
{
    db::Params params;
    if (!column.isEmpty()) {
        const QString text = searchText.trimmed();
        if (text.isEmpty())
            return std::nullopt;
        sql += QStringLiteral(" WHERE ") + reference::beginsWith(column);
        params << reference::beginsWithPattern(text);
    }
    return p.query(sql + orderBy, params);
}

}  // namespace

QString ListDate(const std::optional<QDate>& date)
{
    if (!date || !date->isValid())
        return {};
    return QLocale::c().toString(*date, QStringLiteral("dd MMM yyyy"));
}

QString ComplianceCode(bool yesTicked, bool noTicked)
{
    if (yesTicked)
        return QStringLiteral("0");
    return noTicked ? QStringLiteral("1") : QStringLiteral("2");
}

QStringList SourceRow::cells() const
{
    return {no, year, prefix, refNo, sourceNo, code, type, regNo, name};
}

SourceRow SourceRow::fromCells(const QStringList& c)
{
    SourceRow r;
    r.no = c.value(0);
    r.year = c.value(1);
    r.prefix = c.value(2);
    r.refNo = c.value(3);
    r.sourceNo = c.value(4);
    r.code = c.value(5);
    r.type = c.value(6);
    r.regNo = c.value(7);
    r.name = c.value(8);
    return r;
}

QStringList PartnerRow::cells() const
{
    return {no,       name,     country,  identity,    prefix,     refNo,  appointed, ceased,
            share,    benefit1, benefit2, benefit3,    originalApp, amendedApp, amendNo};
}

PartnerRow PartnerRow::fromCells(const QStringList& c)
{
    PartnerRow r;
    r.no = c.value(0);
    r.name = c.value(1);
    r.country = c.value(2);
    r.identity = c.value(3);
    r.prefix = c.value(4);
    r.refNo = c.value(5);
    r.appointed = c.value(6);
    r.ceased = c.value(7);
    r.share = c.value(8);
    r.benefit1 = c.value(9);
    r.benefit2 = c.value(10);
    r.benefit3 = c.value(11);
    r.originalApp = c.value(12);
    r.amendedApp = c.value(13);
    r.amendNo = c.value(14);
    return r;
}

namespace {

// The profile columns of a TAXP_PROFILE row.
void readProfile(const db::Recordset& rs, Profile& f)
{
    f.name = rs.text(QStringLiteral("PT_NAME"));
    f.refNo = rs.text(QStringLiteral("PT_REF_NO"));
    f.fileNo = rs.text(QStringLiteral("PT_FILE_NO"));
    f.registerNo = rs.text(QStringLiteral("PT_REGISTER_NO"));
    // A number that is not one leaves the default ("1", "100").
    if (amount::isNumeric(rs.text(QStringLiteral("PT_NO_PARTNERS"))))
        f.noPartners = rs.text(QStringLiteral("PT_NO_PARTNERS"));
    if (amount::isNumeric(rs.text(QStringLiteral("PT_APPORTIONMENT"))))
        f.apportionment = rs.text(QStringLiteral("PT_APPORTIONMENT"));
    const QString code = rs.text(QStringLiteral("PT_COMPLIANCE"));
    f.compliance = code.trimmed() == QLatin1String("0") ? QStringLiteral("0")
                   : code == QLatin1String("1")         ? QStringLiteral("1")
                                                        : QStringLiteral("2");
    f.employerNo = rs.text(QStringLiteral("PT_EMPLOYER_NO2"));
    f.prePartner = rs.text(QStringLiteral("PT_PRE_PARTNER"));
    f.tel1 = rs.text(QStringLiteral("PT_TEL1"));
    f.tel2 = rs.text(QStringLiteral("PT_TEL2"));
    f.mobile1 = rs.text(QStringLiteral("PT_MOBILE1"));
    f.mobile2 = rs.text(QStringLiteral("PT_MOBILE2"));
    f.email = rs.text(QStringLiteral("PT_EMAIL"));
    f.bwa = rs.text(QStringLiteral("PT_BWA"));
    for (const auto& [column, date] :
         {std::pair{"PT_DATE_BASIS_FROM", &f.basisFrom}, std::pair{"PT_DATE_BASIS_TO", &f.basisTo}}) {
        const QVariant v = rs.value(QString::fromLatin1(column));
        *date = rs.isNull(QString::fromLatin1(column)) || !v.toDate().isValid() ? QDate::currentDate() : v.toDate();
    }
    f.registered = readAddress(rs, QStringLiteral("REG"));
    f.business = readAddress(rs, QStringLiteral("BUS"));
    f.correspondence = readAddress(rs, QStringLiteral("COR"));
    f.accounts = readAddress(rs, QStringLiteral("ACC"));
}

SourceRow readSource(const db::Recordset& rs)
{
    SourceRow s;
    s.no = rs.text(QStringLiteral("PS_KEY"));
    s.year = rs.text(QStringLiteral("PS_YA"));
    s.refNo = rs.text(QStringLiteral("PS_REF_NO"));
    s.sourceNo = rs.text(QStringLiteral("PS_SOURCENO"));
    s.code = rs.text(QStringLiteral("PS_CODE"));
    s.type = rs.text(QStringLiteral("PS_TYPE"));
    s.regNo = rs.text(QStringLiteral("PS_COM_REG_NO"));
    s.name = rs.text(QStringLiteral("PS_COM_NAME"));
    return s;
}

PartnerRow readPartner(const db::Recordset& rs)
{
    auto date = [&rs](const char* column) -> std::optional<QDate> {
        if (rs.isNull(QString::fromLatin1(column)))
            return std::nullopt;
        return rs.value(QString::fromLatin1(column)).toDate();
    };
    PartnerRow n;
    n.no = rs.text(QStringLiteral("PN_KEY"));
    n.name = rs.text(QStringLiteral("PN_NAME"));
    n.country = rs.text(QStringLiteral("PN_COUNTRY"));
    n.identity = rs.text(QStringLiteral("PN_IDENTITY"));
    n.prefix = rs.text(QStringLiteral("PN_PREFIX"));
    n.refNo = rs.text(QStringLiteral("PN_REF_NO"));
    n.appointed = ListDate(date("PN_DATE_APPOINTNENT"));
    n.ceased = ListDate(date("PN_DATE_CESSATION"));
    n.share = rs.text(QStringLiteral("PN_SHARE"));
    n.benefit1 = rs.text(QStringLiteral("PN_BENEFIT_1"));
    n.benefit2 = rs.text(QStringLiteral("PN_BENEFIT_2"));
    n.benefit3 = rs.text(QStringLiteral("PN_BENEFIT_3"));
    n.originalApp = rs.text(QStringLiteral("PN_ORIGINAL_APP"));
    n.amendedApp = rs.text(QStringLiteral("PN_AMENDED_APP"));
    n.amendNo = rs.text(QStringLiteral("PN_AMEND_NO"));
    return n;
}
}  // namespace

LoadedPartnership LoadPartnership(db::Connection& p, qint64 key)
{
    LoadedPartnership out;
    PartnershipRecord& r = out.record;
    r.key = key;
    db::Recordset profile = p.query(QStringLiteral("SELECT * FROM TAXP_PROFILE WHERE PT_KEY = ?"), {key});
    if (profile.next()) {
        out.profileFound = true;
        readProfile(profile, r.profile);
    }
    db::Recordset sources =
        p.query(QStringLiteral("SELECT * FROM TAXP_PSOURCE WHERE PT_KEY = ? ORDER BY PS_KEY"), {key});
    while (sources.next())
        r.sources.push_back(readSource(sources));
    db::Recordset partners =
        p.query(QStringLiteral("SELECT * FROM TAXP_PARTNERS WHERE PT_KEY = ? ORDER BY PN_KEY"), {key});
    while (partners.next())
        r.partners.push_back(readPartner(partners));
    return out;
}

std::optional<taxpayer::Refusal> CheckNewPartnership(const Profile& f)
{
    // A name or number of blanks would be stored empty: it is refused like an empty one.
    if (f.name.trimmed().isEmpty())
        return refusal(QStringLiteral("Name expected !"), QStringLiteral("txtName"));
    if (f.refNo.trimmed().isEmpty())
        return refusal(QStringLiteral("Reference No. expected !"), QStringLiteral("txtRefNo"));
    return std::nullopt;
}

PartnerCount CheckPartnerCount(const QString& numberText, int listedPartners)
{
    bool ok = false;
    const double v = amount::parse(numberText, &ok);
    if (!ok || numberText.trimmed().isEmpty())
        return PartnerCount::NotANumber;
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(v);
    std::fesetround(previous);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return PartnerCount::NotANumber;
    return whole >= listedPartners ? PartnerCount::Fits : PartnerCount::TooMany;
}

QString TooManyPartnersMessage(const QString& numberText, int listedPartners)
{
    return QStringLiteral("The list of partners holds %1 partners, more than the %2 of \"Number of Partners\" on the "
                          "\"General Info\" tab: that box now says %1. Check it and save again; nothing was saved.")
        .arg(listedPartners)
        .arg(numberText.trimmed());
}

bool SharesExceedBasis(const std::vector<PartnerRow>& partners, const QString& basisText)
{
    if (partners.empty())
        return false;
    double total = 0;
    for (const PartnerRow& n : partners)
        if (amount::isNumeric(n.share))
            total += amount::parse(n.share);
    // Shares such as 33.33 + 33.33 + 33.34 make up 100 exactly, whatever the sum's last bit says.
    const double basis = amount::parse(basisText);
    return total - basis > 1e-9 * std::max(1.0, std::fabs(basis));
}

std::optional<taxpayer::Refusal> CheckStorable(const PartnershipRecord& r)
{
    if (!amount::isNumeric(r.profile.apportionment))
        return refusal(QStringLiteral("Invalid basis of apportionment value !"), QStringLiteral("txtApportionment"), 0);
    // Partners who held more than the whole would be apportioned more than the partnership has.
    if (SharesExceedBasis(r.partners, r.profile.apportionment))
        return refusal(QStringLiteral("Total Number Shares of partners updated is greater than Basis of Apportionment ! "
                                      "\r\rPlease double check the figures !"),
                       QStringLiteral("txtApportionment"), 0);
    for (const PartnerRow& n : r.partners)
        for (const QString& cell : {n.appointed, n.ceased}) {
            bool ok = true;
            taxpayer::ListDateFromText(cell, &ok);
            if (!ok)
                return refusal(QStringLiteral("Invalid date \"%1\" of the partner %2 !").arg(cell, n.name.trimmed()),
                               QStringLiteral("lstViewPartner"), 3);
        }
    return std::nullopt;
}

QString PartnershipClaim(const QString& refNo)
{
    return QStringLiteral("PARTNERSHIP ") + refNo.trimmed();
}

bool ReferenceTaken(db::Connection& p, const QString& refNo, qint64 exceptKey)
{
    return p.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE WHERE PT_REF_NO = ? AND PT_KEY <> ?"),
                    {refNo.trimmed(), exceptKey})
               .toLongLong() > 0;
}

store::Refusal TooLongRefusal(const schema::ValueTooLong& tooLong)
{
    return {.message = tooLong.message(), .style = msgbox::vbExclamation};
}

store::Answer InsertPartnership(db::Connection& p, const PartnershipRecord& r)
{
    return AnsweredFitting([&] {
        const store::Refusal refTaken = refusal(QStringLiteral(" Reference No is existed ! "), QString(), -1, msgbox::kCaution);
        if (ReferenceTaken(p, r.profile.refNo))
            throw store::Refused(refTaken);
        if (const auto refused = CheckStorable(r))
            throw store::Refused(*refused);
        if (auto pending = taxpayer::NumberOfPendingChange(p, PartnershipClaim(r.profile.refNo), r.profile.refNo, {}))
            throw store::Refused(*pending);
        db::Row row{{QStringLiteral("PT_KEY"), 0}};
        const db::Row columns = profileRow(r.profile);
        row.insert(row.end(), columns.begin(), columns.end());
        db::Transaction tx(p);
        const qint64 key = p.insertWithNewKey(QStringLiteral("TAXP_PROFILE"), QStringLiteral("PT_KEY"), row);
        // Tested after the insert, so that a second workstation storing the same number at the
        // same moment waits for this transaction (or this one for it) and finds it.
        if (ReferenceTaken(p, r.profile.refNo, key))
            throw store::Refused(refTaken);
        // The shares an earlier partnership's years kept under the key are none of this one's.
        p.execute(QStringLiteral("DELETE FROM TAXP_PARTNER_YEAR WHERE PT_KEY = ?"), {key});
        replaceChildren(p, key, r);
        tx.commit();
        return key;
    });
}

db::RecordVersion PartnershipVersion(db::Connection& p, qint64 key)
{
    return db::RecordVersion::read(p, partnershipRows(key));
}

store::Answer UpdatePartnership(db::Connection& p, const PartnershipRecord& r, db::RecordVersion* version)
{
    return AnsweredFitting([&] {
        if (const auto refused = CheckStorable(r))
            throw store::Refused(*refused);
        const db::Row values = profileRow(r.profile);
        db::Transaction tx(p);
        if (version)
            db::checkUnchanged(p, partnershipRows(r.key), *version);
        // Gone since the window loaded it: rows under its key would belong to no partnership.
        if (p.updateRow(QStringLiteral("TAXP_PROFILE"), values, {{QStringLiteral("PT_KEY"), r.key}}) == 0)
            throw store::Refused(reference::RecordNotFound());
        replaceChildren(p, r.key, r);
        const db::RecordVersion saved = version ? PartnershipVersion(p, r.key) : db::RecordVersion();
        tx.commit();
        if (version)
            *version = saved;
    });
}

store::Answer DeletePartnership(db::Connection& p, qint64 key)
{
    return store::Answered([&] {
        db::Transaction tx(p);
        p.execute(QStringLiteral("DELETE FROM TAXP_PARTNER_YEAR WHERE PT_KEY = ?"), {key});
        p.execute(QStringLiteral("DELETE FROM TAXP_PARTNERS WHERE PT_KEY = ?"), {key});
        p.execute(QStringLiteral("DELETE FROM TAXP_PSOURCE WHERE PT_KEY = ?"), {key});
        p.execute(QStringLiteral("DELETE FROM TAXP_PROFILE WHERE PT_KEY = ?"), {key});
        tx.commit();
    });
}

qint64 GetPartnershipKey(db::Connection& p, const QString& refNo)
{
    return p.scalar(QStringLiteral("SELECT PT_KEY FROM TAXP_PROFILE WHERE PT_REF_NO = ? ORDER BY PT_REF_NO, PT_KEY"),
                    {refNo.trimmed()})
        .toLongLong();
}

std::optional<Registration> RegistrationOf(db::Connection& p, const QString& refNo)
{
    db::Recordset rs = p.query(
        QStringLiteral("SELECT PT_REGISTER_NO, PT_NAME FROM TAXP_PROFILE WHERE PT_REF_NO = ? ORDER BY PT_KEY"),
        {refNo.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return Registration{rs.text(0), rs.text(1)};
}

QStringList PartnerRefNoItems(db::Connection& p, const QString& ya, const QString& partnershipRefNo)
{
    db::Recordset rs = p.query(QStringLiteral("SELECT DISTINCT S.PS_REF_NO FROM TAXP_PSOURCE S, TAXP_PROFILE T "
                                              "WHERE S.PT_KEY = T.PT_KEY AND T.PT_REF_NO = ? AND S.PS_YA = ? "
                                              "ORDER BY S.PS_REF_NO"),
                               {partnershipRefNo.trimmed(), ya.trimmed()});
    QStringList out;
    while (rs.next())
        out << rs.text(0);
    return out;
}

QStringList PartnerSourceNoItems(db::Connection& p, qint64 key, const QString& refNo, const QString& ya)
{
    db::Recordset rs = p.query(QStringLiteral("SELECT PS_SOURCENO FROM TAXP_PSOURCE WHERE PT_KEY = ? AND PS_REF_NO = ? "
                                              "AND PS_YA = ? ORDER BY PS_SOURCENO"),
                               {key, refNo.trimmed(), ya.trimmed()});
    QStringList out;
    while (rs.next())
        out << rs.text(0).trimmed();
    return out;
}

const QStringList& RegisterListHeaders()
{
    static const QStringList headers = {
        QStringLiteral("No"),
        QStringLiteral("Reference No"),
        QStringLiteral("Name"),
        QStringLiteral("File No"),
        QStringLiteral("Registration No"),
        QStringLiteral("No of Partners"),
        QStringLiteral("Basis of Apportionment"),
        QStringLiteral("Public Ruling Complied"),
        QStringLiteral("Employee No"),
        QStringLiteral("Name of Precedent Partner"),
        QStringLiteral("Tel No"),
        QStringLiteral("Mobile No"),
        QStringLiteral("EMail"),
        QStringLiteral("Registered Address"),
        QStringLiteral("Main Business Address"),
        QStringLiteral("Correspondence Address"),
        QStringLiteral("Address Where Account Are Kept"),
    };
    return headers;
}

bool RegisterEmpty(db::Connection& p)
{
    return p.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong() == 0;
}

std::vector<QStringList> RegisterRows(db::Connection& p, RegisterSearch option, const QString& searchText)
{
    const QString column = option == RegisterSearch::All               ? QString()
                           : option == RegisterSearch::ReferenceNumber ? QStringLiteral("PT_REF_NO")
                           : option == RegisterSearch::FileNumber      ? QStringLiteral("PT_FILE_NO")
                                                                       : QStringLiteral("PT_NAME");
    std::optional<db::Recordset> found = searched(p, QStringLiteral("SELECT * FROM TAXP_PROFILE"), column, searchText,
                                                  QStringLiteral(" ORDER BY PT_REF_NO, PT_KEY"));
    if (!found)
        return {};
    db::Recordset& rs = *found;
    std::vector<QStringList> rows;
    while (rs.next()) {
        const QString employer = rs.text(QStringLiteral("PT_EMPLOYER_NO2")).trimmed();
        rows.push_back({
            rs.text(QStringLiteral("PT_KEY")),
            rs.text(QStringLiteral("PT_REF_PREFIX")) + rs.text(QStringLiteral("PT_REF_NO")),
            rs.text(QStringLiteral("PT_NAME")),
            rs.text(QStringLiteral("PT_FILE_NO")),
            rs.text(QStringLiteral("PT_REGISTER_NO")),
            rs.text(QStringLiteral("PT_NO_PARTNERS")),
            rs.text(QStringLiteral("PT_APPORTIONMENT")),
            rs.text(QStringLiteral("PT_COMPLIANCE")).trimmed() == QLatin1String("0") ? QStringLiteral("Yes")
                                                                                     : QStringLiteral("No"),
            employer.isEmpty() ? QString() : rs.text(QStringLiteral("PT_EMPLOYER_NO1")).trimmed() + employer,
            rs.text(QStringLiteral("PT_PRE_PARTNER")),
            joined(rs, {"PT_TEL1", "PT_TEL2"}, QStringLiteral("-")),
            joined(rs, {"PT_MOBILE1", "PT_MOBILE2"}, QStringLiteral("-")),
            rs.text(QStringLiteral("PT_EMAIL")),
            addressCell(rs, "REG"),
            addressCell(rs, "BUS"),
            addressCell(rs, "COR"),
            addressCell(rs, "ACC"),
        });
    }
    return rows;
}

const QStringList& IncomeListHeaders()
{
    static const QStringList headers = {
        QStringLiteral("No"),
        QStringLiteral("-"),
        QStringLiteral("Reference No"),
        QStringLiteral("File No"),
        QStringLiteral("YA"),
        QStringLiteral("Source No."),  // the column holds the business-income line's source number
        QStringLiteral("Pioneer Income"),
        QStringLiteral("Divisible Income / Loss"),
        QStringLiteral("Partner's Benefits"),
        QStringLiteral("Balancing Charges"),
        QStringLiteral("Balancing /Capital Allowance"),
        QStringLiteral("Schedule 7A Allowance"),
        QStringLiteral("Increase Export Allowance for Q Services"),
    };
    return headers;
}

std::vector<QStringList> IncomeListRows(db::Connection& p, IncomeSearch option, const QString& searchText)
{
    // One statement: each record with its business-income lines of type "Yes", the first of
    // them (by line number) giving the figures.
    // The joined rows are narrowed as one derived table, whose column names the search
    // condition can name.
    const QString sql = QStringLiteral(
        "SELECT * FROM (SELECT A.P_KEY, A.P_REF_NO, B.PT_FILE_NO, A.P_YA, I.PI_KEY, I.PI_SOURCENO, "
        "I.PI_PIONEER_INCOME, I.PI_INCOME_LOSS, I.PI_P_BEBEFIT, I.PI_BAL_CHARGE, I.PI_BAL_ALLOWANCE, "
        "I.PI_7A_ALLOWANCE, I.PI_EXP_ALLOWANCE FROM PARTNERSHIP_INCOME A INNER JOIN TAXP_PROFILE B "
        "ON A.P_REF_NO = B.PT_REF_NO LEFT JOIN P_BUSINESS_INCOME I ON I.P_KEY = A.P_KEY AND I.PI_TYPE = 'Yes') L");
    const QString column = option == IncomeSearch::All               ? QString()
                           : option == IncomeSearch::ReferenceNumber ? QStringLiteral("P_REF_NO")
                           : option == IncomeSearch::Year            ? QStringLiteral("P_YA")
                                                                     : QStringLiteral("PT_FILE_NO");
    std::optional<db::Recordset> found =
        searched(p, sql, column, searchText, QStringLiteral(" ORDER BY P_YA, P_REF_NO, P_KEY, PI_KEY"));
    if (!found)
        return {};
    db::Recordset& rs = *found;
    std::vector<QStringList> rows;
    QString lastKey;
    while (rs.next()) {
        const QString key = rs.text(0);
        if (!rows.empty() && key == lastKey)
            continue;
        lastKey = key;
        const bool hasLine = !rs.isNull(QStringLiteral("PI_KEY"));
        QStringList row{key, kRefPrefix, rs.text(1), rs.text(2), rs.text(3)};
        if (hasLine) {
            row << rs.text(5)
                << (rs.text(6) == QLatin1String("1") ? QStringLiteral("Yes") : QStringLiteral(" "));
            for (int c = 7; c <= 12; ++c)
                row << rs.text(c);
        } else {
            row << QStringLiteral(" ") << QStringLiteral(" ");
            for (int c = 7; c <= 12; ++c)
                row << QStringLiteral("0");
        }
        rows.push_back(row);
    }
    return rows;
}

QString PrintRefNo(const QString& referenceCell)
{
    const QString cell = referenceCell.trimmed();
    return cell.startsWith(kRefPrefix) ? cell.mid(kRefPrefix.size()) : cell;
}

}  // namespace partnership
