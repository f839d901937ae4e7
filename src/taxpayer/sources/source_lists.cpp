#include "taxpayer/sources/source_lists.h"

#include "platform/amount.h"
#include "platform/db/schema.h"

#include <cmath>
#include <functional>

namespace taxpayer {

namespace {

QString cell(const QStringList& cells, int i)
{
    return i < cells.size() ? cells[i] : QString();
}

// A NULL text shows as one blank in the columns where the list's readers expect a cell.
QString blankIfNull(const db::Recordset& rs, const char* column)
{
    const QString c = QString::fromLatin1(column);
    return rs.isNull(c) ? QStringLiteral(" ") : rs.text(c);
}

QString text(const db::Recordset& rs, const char* column)
{
    return rs.text(QString::fromLatin1(column));
}

Refusal info(const QString& message, const QString& control = {})
{
    return {.message = message, .style = msgbox::vbInformation, .control = control};
}

// A box left empty: a warning, which names the box and puts the caret in it.
Refusal emptyBox(const QString& message, const QString& control = {})
{
    Refusal r = info(message, control);
    r.style = msgbox::vbExclamation;
    return r;
}

Refusal error(const QString& message, const QString& control = {})
{
    Refusal r = info(message, control);
    r.style = msgbox::vbCritical;
    return r;
}

// The clash of a ticked year: shown with the error icon under the application's title, the
// focus on the year list.
Refusal clash(const QString& message, const QString& year)
{
    Refusal r = error(message + year + QStringLiteral(" !"), QStringLiteral("lstView"));
    r.title.clear();
    return r;
}

// A value longer than its column is refused by name before anything is written.
void refuseTooLong(const QString& table, const db::Row& row)
{
    try {
        schema::requireRowFits(schema::DataSource::MovrelB, table, row);
    } catch (const schema::ValueTooLong& e) {
        Refusal r;
        r.message = e.message();
        r.style = msgbox::vbExclamation;
        throw store::Refused(r);
    }
}

// The next row number of a taxpayer and year: the highest plus one.
qint64 nextSourceKey(db::Connection& c, const char* table, const char* keyCol, const char* refCol, const char* yearCol,
                     const QString& refNo, const QString& year)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ? AND %4 = ?")
                                    .arg(QString::fromLatin1(keyCol), QString::fromLatin1(table),
                                         QString::fromLatin1(refCol), QString::fromLatin1(yearCol)),
                                {refNo, year});
    return v.isNull() || !v.isValid() ? 1 : v.toLongLong() + 1;
}

CellParts splitAt(const QString& text, int hyphen)
{
    if (hyphen < 0)
        return {text, QString()};
    return {text.left(hyphen), text.mid(hyphen + 1)};
}

}  // namespace

QStringList BusinessSourceRow::cells() const
{
    return {no, year, companyCode, sourceNo, regNo, entity, businessCode, businessType};
}

BusinessSourceRow BusinessSourceRow::fromCells(const QStringList& c)
{
    return {cell(c, 0), cell(c, 1), cell(c, 2), cell(c, 3), cell(c, 4), cell(c, 5), cell(c, 6), cell(c, 7), {}};
}

QStringList EmploymentSourceRow::cells() const
{
    return {no,        year,   sourceNo, employerName, staffNo,  employmentNo, telNo, designation,
            commenced, ceased, address1, address2,     address3, postcode,     city,  state};
}

EmploymentSourceRow EmploymentSourceRow::fromCells(const QStringList& c)
{
    EmploymentSourceRow r;
    QString* fields[] = {&r.no,       &r.year,        &r.sourceNo,  &r.employerName, &r.staffNo,  &r.employmentNo,
                         &r.telNo,    &r.designation, &r.commenced, &r.ceased,       &r.address1, &r.address2,
                         &r.address3, &r.postcode,    &r.city,      &r.state};
    for (int i = 0; i < 16; ++i)
        *fields[i] = cell(c, i);
    return r;
}

QStringList PartnershipSourceRow::cells() const
{
    return {no, year, sourceNo, fileNo, businessType, regNo, companyName};
}

PartnershipSourceRow PartnershipSourceRow::fromCells(const QStringList& c)
{
    return {cell(c, 0), cell(c, 1), cell(c, 2), cell(c, 3), cell(c, 4), cell(c, 5), cell(c, 6), {}};
}

QString EmploymentNoCell(const QString& part1, const QString& part2)
{
    return QStringLiteral("E") + part1 + QLatin1Char('-') + part2;
}

QString TelNoCell(const QString& areaCode, const QString& number)
{
    return areaCode + QLatin1Char('-') + number;
}

QString PartnershipFileNoCell(const QString& part1, const QString& part2)
{
    return QStringLiteral("D") + part1 + QLatin1Char('-') + part2;
}

CellParts SplitEmploymentNo(const QString& c)
{
    const QString rest = c.mid(1);
    return splitAt(rest, rest.lastIndexOf(QLatin1Char('-')));
}

CellParts SplitTelNo(const QString& c)
{
    return splitAt(c, c.indexOf(QLatin1Char('-')));
}

CellParts SplitPartnershipFileNo(const QString& c)
{
    const QString rest = c.mid(1);
    return splitAt(rest, rest.lastIndexOf(QLatin1Char('-')));
}

QString PartnershipDbFileNoCell(const QString& storedRefNo, bool isNull)
{
    if (isNull)
        return {};
    if (storedRefNo.size() < 3)
        return QStringLiteral("D-") + storedRefNo;
    return PartnershipFileNoCell(storedRefNo.left(storedRefNo.size() - 2), storedRefNo.right(2));
}

BusinessChoice ParseBusinessText(const QString& textIn)
{
    const QStringList pieces = textIn.trimmed().split(QStringLiteral(" - "));
    BusinessChoice c;
    c.code = pieces.value(0);
    c.type = pieces.value(1);
    if (pieces.size() > 2)
        c.type += QStringLiteral(" - ") + pieces[2];
    return c;
}

std::optional<qint64> SourceNumberValue(const QString& t)
{
    bool ok = false;
    const double v = amount::parse(t, &ok);
    if (!ok || t.trimmed().isEmpty() || v != std::floor(v))
        return std::nullopt;
    return static_cast<qint64>(v);
}

QVariant WholeNumberOrNull(const QString& text)
{
    const auto n = SourceNumberValue(text);
    return n ? QVariant(*n) : db::Null();
}

namespace {

// The rows of a source table for the taxpayer `refNo`, in `order`. Its columns begin with
// `prefix`: the taxpayer's KEY, the row's SOURCEKEY (its "No."), YA and SOURCENO; `readRest`
// reads the others.
template <class Row>
std::vector<Row> loadSources(db::Connection& c, const char* table, const char* prefix, const char* order,
                             const QString& refNo, const std::function<void(const db::Recordset&, Row&)>& readRest)
{
    const QString p = QString::fromLatin1(prefix);
    db::Recordset rs = c.query(QStringLiteral("SELECT * FROM %1 WHERE %2KEY = ? ORDER BY %3")
                                   .arg(QString::fromLatin1(table), p, QString::fromLatin1(order)),
                               {refNo.trimmed()});
    std::vector<Row> out;
    while (rs.next()) {
        Row r;
        r.storedKey = rs.text(p + QStringLiteral("SOURCEKEY"));
        r.no = r.storedKey;
        r.year = rs.text(p + QStringLiteral("YA"));
        r.sourceNo = rs.text(p + QStringLiteral("SOURCENO"));
        readRest(rs, r);
        out.push_back(r);
    }
    return out;
}

}  // namespace

std::vector<BusinessSourceRow> LoadBusinessSources(db::Connection& c, const QString& refNo)
{
    return loadSources<BusinessSourceRow>(
        c, "BUSINESS_SOURCE", "BC_", "BC_YA, BC_COMPANY, BC_SOURCENO", refNo,
        [](const db::Recordset& rs, BusinessSourceRow& r) {
            r.companyCode = rs.isNull(QStringLiteral("BC_COMPANY")) ? QStringLiteral("1") : text(rs, "BC_COMPANY");
            r.regNo = text(rs, "BC_BUS_REG_NO");
            r.entity = text(rs, "BC_BUS_ENTITY");
            r.businessCode = text(rs, "BC_CODE");
            r.businessType = text(rs, "BC_TYPE");
        });
}

std::vector<EmploymentSourceRow> LoadEmploymentSources(db::Connection& c, const QString& refNo)
{
    return loadSources<EmploymentSourceRow>(
        c, "TAXP_EMPLOYMENT", "EM_", "EM_YA, EM_SOURCENO", refNo, [](const db::Recordset& rs, EmploymentSourceRow& r) {
            r.employerName = text(rs, "EM_EMP_NAME");
            r.staffNo = text(rs, "EM_STAFFNO");
            r.employmentNo =
                text(rs, "EM_EMP_NO1") + text(rs, "EM_EMP_NO2") + QLatin1Char('-') + text(rs, "EM_EMP_NO3");
            r.telNo = TelNoCell(text(rs, "EM_EMP_TEL1"), text(rs, "EM_EMP_TEL2"));
            r.designation = blankIfNull(rs, "EM_EMP_DESIGNATION");
            for (auto [column, target] :
                 {std::pair{"EM_COMMENCE_DATE", &r.commenced}, std::pair{"EM_CESSATION_DATE", &r.ceased}}) {
                const QVariant v = rs.value(QString::fromLatin1(column));
                *target = v.isNull() || !v.isValid() ? QStringLiteral(" ") : ListDateText(v.toDate());
            }
            r.address1 = blankIfNull(rs, "EM_CURR_ADD_LINE1");
            r.address2 = blankIfNull(rs, "EM_CURR_ADD_LINE2");
            r.address3 = blankIfNull(rs, "EM_CURR_ADD_LINE3");
            r.postcode = blankIfNull(rs, "EM_CURR_POSTCODE");
            r.city = blankIfNull(rs, "EM_CURR_CITY");
            r.state = blankIfNull(rs, "EM_CURR_STATE");
        });
}

std::vector<PartnershipSourceRow> LoadPartnershipSources(db::Connection& c, const QString& refNo)
{
    return loadSources<PartnershipSourceRow>(c, "TAXP_PARTNERSHIP", "PS_", "PS_YA, PS_SOURCENO", refNo,
                                             [](const db::Recordset& rs, PartnershipSourceRow& r) {
                                                 r.fileNo = text(rs, "PS_FILE_NO1") + text(rs, "PS_FILE_NO2") +
                                                            QLatin1Char('-') + text(rs, "PS_FILE_NO3");
                                                 r.businessType = text(rs, "PS_TYPE");
                                                 r.regNo = text(rs, "PS_COM_REG_NO");
                                                 r.companyName = blankIfNull(rs, "PS_COM_NAME");
                                             });
}

SourceLists LoadSourceLists(db::Connection& main, const QString& refNo)
{
    SourceLists lists{LoadBusinessSources(main, refNo), LoadEmploymentSources(main, refNo),
                      LoadPartnershipSources(main, refNo)};
    // The lists number their rows 1 to n from the top, as an Add or Delete leaves them. The keys
    // stored count within a year (and the year end gives every row it copies one number): each
    // row keeps its own, which the Finder shows and the save writes back unchanged.
    RenumberRows(lists.business);
    RenumberRows(lists.employment);
    RenumberRows(lists.partnership);
    return lists;
}

std::vector<PartnershipSourceRow> PartnershipSourcesOfClient(
    db::Connection& p, const QString& refNo, const QString& prefix,
    const std::function<bool(qint64 partnershipKey, const QString& ya)>& partnerInYear)
{
    db::Recordset rs = p.query(QStringLiteral("SELECT * FROM TAXP_PSOURCE WHERE PT_KEY IN (SELECT DISTINCT PT_KEY FROM "
                                              "TAXP_PARTNERS WHERE PN_REF_NO = ? AND PN_PREFIX = ?) "
                                              "ORDER BY PS_YA, PT_KEY, PS_SOURCENO"),
                               {refNo, prefix});
    std::vector<PartnershipSourceRow> out;
    std::vector<qint64> partnerships;
    while (rs.next()) {
        partnerships.push_back(rs.value(QStringLiteral("PT_KEY")).toLongLong());
        PartnershipSourceRow r;
        r.no = QStringLiteral("1");
        r.year = text(rs, "PS_YA");
        r.sourceNo = text(rs, "PS_SOURCENO");
        r.fileNo = PartnershipDbFileNoCell(text(rs, "PS_REF_NO"), rs.isNull(QStringLiteral("PS_REF_NO")));
        r.businessType = text(rs, "PS_CODE") + QLatin1Char('-') + text(rs, "PS_TYPE");
        r.regNo = text(rs, "PS_COM_REG_NO");
        r.companyName = text(rs, "PS_COM_NAME");
        out.push_back(r);
    }
    if (!partnerInYear)
        return out;
    // Asked once the list is read: the answer may read the database itself.
    std::vector<PartnershipSourceRow> his;
    for (size_t i = 0; i < out.size(); ++i)
        if (partnerInYear(partnerships[i], out[i].year))
            his.push_back(out[i]);
    return his;
}

// ---- checks of the dialogs ----

std::optional<Refusal> ValidateEmploymentAdd(const QStringList& years, const EmploymentEntry& e)
{
    if (years.isEmpty())
        return emptyBox(QStringLiteral("Y/A expected !"), QStringLiteral("lstView"));
    if (e.sourceNo.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Source No. expected !"), QStringLiteral("txtSourceNo"));
    if (!SourceNumberValue(e.sourceNo))
        return error(QStringLiteral("Not a valid number !"), QStringLiteral("txtSourceNo"));
    if (e.empNo1.trimmed().isEmpty() && e.empNo2.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Employer No. expected !"), QStringLiteral("txtEmpNo1"));
    if (e.employerName.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Employer name expected !"), QStringLiteral("txtEmpName"));
    return std::nullopt;
}

std::optional<Refusal> ValidateEmploymentEdit(const EmploymentEntry& e)
{
    if (e.employerName.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Employment Name expected !"), QStringLiteral("txtEmpName"));
    if (e.empNo1.trimmed().isEmpty() || e.empNo2.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Employer No. expected !"), QStringLiteral("txtEmpNo1"));
    return std::nullopt;
}

std::optional<Refusal> ValidatePartnershipAdd(const QStringList& years, const PartnershipEntry& e)
{
    if (years.isEmpty())
        return emptyBox(QStringLiteral("Y/A expected !"), QStringLiteral("lstView"));
    if (e.sourceNo.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Source No. expected !"), QStringLiteral("txtSourceNo"));
    if (!SourceNumberValue(e.sourceNo))
        return error(QStringLiteral("Not a valid number !"), QStringLiteral("txtSourceNo"));
    if (e.regNo.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Business Registration No. expected !"), QStringLiteral("txtRegNo"));
    return std::nullopt;
}

std::optional<Refusal> ValidatePartnershipEdit(const PartnershipEntry& e)
{
    if (e.regNo.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Business Registration No. expected !"), QStringLiteral("txtRegNo"));
    return std::nullopt;
}

std::optional<Refusal> ValidateBusinessAdd(const QStringList& years, const BusinessEntry& e)
{
    if (years.isEmpty())
        return info(QString(), QStringLiteral("lstView"));
    if (e.companyCode.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Company Code expected !"), QStringLiteral("txtCompanyCode"));
    if (e.sourceNo.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Source No. expected !"), QStringLiteral("txtSourceNo"));
    if (!SourceNumberValue(e.sourceNo))
        return error(QStringLiteral("Not a valid number !"), QStringLiteral("txtSourceNo"));
    if (e.business.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Business Type expected !"), QStringLiteral("cboBusiness"));
    return std::nullopt;
}

std::optional<Refusal> ValidateBusinessEdit(const BusinessEntry& e)
{
    if (e.business.trimmed().isEmpty())
        return emptyBox(QStringLiteral("Business Type expected !"), QStringLiteral("cboBusiness"));
    return std::nullopt;
}

// ---- the profile lists ----

namespace {
EmploymentSourceRow employmentRow(const QString& year, const EmploymentEntry& e)
{
    EmploymentSourceRow r;
    r.year = year;
    r.sourceNo = e.sourceNo.trimmed();
    r.employerName = e.employerName.trimmed();
    r.staffNo = e.staffNo.trimmed();
    r.employmentNo = EmploymentNoCell(e.empNo1.trimmed(), e.empNo2.trimmed());
    r.telNo = TelNoCell(e.tel1.trimmed(), e.tel2.trimmed());
    r.designation = e.designation.trimmed();
    r.commenced = ListDateText(e.commenced);
    r.ceased = ListDateText(e.ceased);
    r.address1 = e.address1.trimmed();
    r.address2 = e.address2.trimmed();
    r.address3 = e.address3.trimmed();
    r.postcode = e.postcode.trimmed();
    r.city = e.city.trimmed();
    r.state = e.state.trimmed();
    return r;
}

// Appends the row `rowOf(year)` for every ticked year and numbers the list again. A year whose
// source the list holds already (`holds(row, year)`) refuses the whole entry with `message`,
// naming that year, and nothing is added.
template <class Row, class Holds, class RowOf>
std::optional<Refusal> addRowsOfYears(std::vector<Row>& rows, const QStringList& years, const QString& message,
                                      Holds holds, RowOf rowOf)
{
    for (const QString& y : years)
        for (const auto& r : rows)
            if (holds(r, y.trimmed()))
                return clash(message, y.trimmed());
    for (const QString& y : years)
        rows.push_back(rowOf(y.trimmed()));
    RenumberRows(rows);
    return std::nullopt;
}

const QString kSourceTaken = QStringLiteral("Source No. already exists for selected year ");

}  // namespace

std::optional<Refusal> AddEmploymentRows(std::vector<EmploymentSourceRow>& rows, const QStringList& years,
                                         const EmploymentEntry& e)
{
    const QString sourceNo = e.sourceNo.trimmed();
    return addRowsOfYears(
        rows, years, kSourceTaken,
        [&](const EmploymentSourceRow& r, const QString& year) { return r.year == year && r.sourceNo == sourceNo; },
        [&](const QString& year) { return employmentRow(year, e); });
}

std::optional<Refusal> AddPartnershipRows(std::vector<PartnershipSourceRow>& rows, const QStringList& years,
                                          const PartnershipEntry& e)
{
    const QString sourceNo = e.sourceNo.trimmed();
    return addRowsOfYears(
        rows, years, kSourceTaken,
        [&](const PartnershipSourceRow& r, const QString& year) { return r.year == year && r.sourceNo == sourceNo; },
        [&](const QString& year) {
            PartnershipSourceRow r;
            r.year = year;
            r.sourceNo = sourceNo;
            r.fileNo = PartnershipFileNoCell(e.fileNo1, e.fileNo2);
            r.businessType = e.type;
            r.regNo = e.regNo;
            r.companyName = e.companyName;
            return r;
        });
}

std::optional<Refusal> AddBusinessRows(std::vector<BusinessSourceRow>& rows, const QStringList& years,
                                       const BusinessEntry& e)
{
    const QString company = e.companyCode.trimmed();
    const QString sourceNo = e.sourceNo.trimmed();
    const BusinessChoice b = ParseBusinessText(e.business);
    return addRowsOfYears(
        rows, years, QStringLiteral("Company Code and Source No. already exists for selected year "),
        [&](const BusinessSourceRow& r, const QString& year) {
            return r.year == year && r.companyCode == company && r.sourceNo == sourceNo;
        },
        [&](const QString& year) {
            BusinessSourceRow r;
            r.year = year;
            r.companyCode = company;
            r.sourceNo = sourceNo;
            r.regNo = e.regNo.trimmed();
            r.entity = e.entity.trimmed();
            r.businessCode = b.code;
            r.businessType = b.type;
            return r;
        });
}

void UpdateEmploymentRow(std::vector<EmploymentSourceRow>& rows, int index, const EmploymentEntry& e)
{
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return;
    EmploymentSourceRow& r = rows[index];
    EmploymentSourceRow changed = employmentRow(r.year, e);
    changed.sourceNo = r.sourceNo;
    r = changed;
    RenumberRows(rows);
}

void UpdatePartnershipRow(std::vector<PartnershipSourceRow>& rows, int index, const PartnershipEntry& e)
{
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return;
    PartnershipSourceRow& r = rows[index];
    r.fileNo = PartnershipFileNoCell(e.fileNo1.trimmed(), e.fileNo2.trimmed());
    r.businessType = e.type.trimmed();
    r.regNo = e.regNo.trimmed();
    r.companyName = e.companyName.trimmed();
    RenumberRows(rows);
}

void UpdateBusinessRow(std::vector<BusinessSourceRow>& rows, int index, const BusinessEntry& e, bool allOfSource)
{
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return;
    const BusinessChoice b = ParseBusinessText(e.business);
    BusinessSourceRow& edited = rows[index];
    edited.regNo = e.regNo.trimmed();
    edited.entity = e.entity.trimmed();
    const QString company = edited.companyCode;
    const QString sourceNo = edited.sourceNo;
    for (auto& r : rows)
        if (&r == &edited || (allOfSource && r.companyCode == company && r.sourceNo == sourceNo)) {
            r.businessCode = b.code;
            r.businessType = b.type;
        }
    RenumberRows(rows);
}

EmploymentEntry EmploymentEntryOfRow(const EmploymentSourceRow& r)
{
    EmploymentEntry e;
    e.sourceNo = r.sourceNo;
    e.employerName = r.employerName;
    e.staffNo = r.staffNo;
    const CellParts no = SplitEmploymentNo(r.employmentNo);
    e.empNo1 = no.first;
    e.empNo2 = no.second;
    const CellParts tel = SplitTelNo(r.telNo);
    e.tel1 = tel.first;
    e.tel2 = tel.second;
    e.designation = r.designation;
    e.commenced = ListDateFromText(r.commenced);
    e.ceased = ListDateFromText(r.ceased);
    e.address1 = r.address1;
    e.address2 = r.address2;
    e.address3 = r.address3;
    e.postcode = r.postcode;
    e.city = r.city;
    e.state = r.state;
    return e;
}

PartnershipEntry PartnershipEntryOfRow(const PartnershipSourceRow& r)
{
    PartnershipEntry e;
    e.sourceNo = r.sourceNo;
    const CellParts file = SplitPartnershipFileNo(r.fileNo);
    e.fileNo1 = file.first;
    e.fileNo2 = file.second;
    e.type = r.businessType;
    e.regNo = r.regNo;
    e.companyName = r.companyName;
    return e;
}

// ---- database mode ----

store::Answer StoreEmploymentSources(db::Connection& c, const QString& refNoIn, const QString& prefix,
                                     const QStringList& years, const EmploymentEntry& e)
{
    return store::Answered([&] {
        const QString refNo = refNoIn.trimmed();
        const auto sourceNo = SourceNumberValue(e.sourceNo);
        if (!sourceNo)
            throw store::Refused(error(QStringLiteral("Not a valid number !"), QStringLiteral("txtSourceNo")));
        const db::Row probe = {{QStringLiteral("EM_EMP_NAME"), e.employerName.trimmed()},
                               {QStringLiteral("EM_STAFFNO"), e.staffNo.trimmed()},
                               {QStringLiteral("EM_EMP_NO2"), e.empNo1.trimmed()},
                               {QStringLiteral("EM_EMP_NO3"), e.empNo2.trimmed()},
                               {QStringLiteral("EM_EMP_TEL1"), e.tel1.trimmed()},
                               {QStringLiteral("EM_EMP_TEL2"), e.tel2.trimmed()},
                               {QStringLiteral("EM_EMP_DESIGNATION"), e.designation.trimmed()},
                               {QStringLiteral("EM_CURR_ADD_LINE1"), e.address1.trimmed()},
                               {QStringLiteral("EM_CURR_ADD_LINE2"), e.address2.trimmed()},
                               {QStringLiteral("EM_CURR_ADD_LINE3"), e.address3.trimmed()},
                               {QStringLiteral("EM_CURR_POSTCODE"), e.postcode.trimmed()},
                               {QStringLiteral("EM_CURR_CITY"), e.city.trimmed()},
                               {QStringLiteral("EM_CURR_STATE"), e.state.trimmed()}};
        refuseTooLong(QStringLiteral("TAXP_EMPLOYMENT"), probe);

        db::Transaction tx(c);
        for (const QString& y : years) {
            const QVariant n =
                c.scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM TAXP_EMPLOYMENT WHERE EM_YA = ? AND EM_SOURCENO = ? AND EM_KEY = ?"),
                         {y.trimmed(), *sourceNo, refNo});
            if (n.toLongLong() > 0)
                throw store::Refused(clash(QStringLiteral("Source No. already exists for the year "), y.trimmed()));
        }
        for (const QString& y : years) {
            const QString year = y.trimmed();
            db::Row row = {{QStringLiteral("EM_PREFIX"), prefix.trimmed()},
                           {QStringLiteral("EM_KEY"), refNo},
                           {QStringLiteral("EM_YA"), year},
                           {QStringLiteral("EM_SOURCENO"), *sourceNo},
                           {QStringLiteral("EM_SOURCEKEY"),
                            nextSourceKey(c, "TAXP_EMPLOYMENT", "EM_SOURCEKEY", "EM_KEY", "EM_YA", refNo, year)},
                           {QStringLiteral("EM_EMP_NO1"), QStringLiteral("E")},
                           {QStringLiteral("EM_COMMENCE_DATE"), e.commenced ? QVariant(*e.commenced) : db::Null()},
                           {QStringLiteral("EM_CESSATION_DATE"), e.ceased ? QVariant(*e.ceased) : db::Null()}};
            row.insert(row.end(), probe.begin(), probe.end());
            c.insertRow(QStringLiteral("TAXP_EMPLOYMENT"), row);
        }
        tx.commit();
    });
}

store::Answer StorePartnershipSources(db::Connection& c, const QString& refNoIn, const QString& prefix,
                                      const QStringList& years, const PartnershipEntry& e)
{
    return store::Answered([&] {
        const QString refNo = refNoIn.trimmed();
        const auto sourceNo = SourceNumberValue(e.sourceNo);
        if (!sourceNo)
            throw store::Refused(error(QStringLiteral("Not a valid number !"), QStringLiteral("txtSourceNo")));
        const QString name = e.companyName.trimmed();
        const db::Row probe = {{QStringLiteral("PS_FILE_NO2"), e.fileNo1.trimmed()},
                               {QStringLiteral("PS_FILE_NO3"), e.fileNo2.trimmed()},
                               {QStringLiteral("PS_TYPE"), e.type},
                               {QStringLiteral("PS_COM_REG_NO"), e.regNo},
                               {QStringLiteral("PS_COM_NAME"), name.isEmpty() ? QStringLiteral(" ") : name}};
        refuseTooLong(QStringLiteral("TAXP_PARTNERSHIP"), probe);

        db::Transaction tx(c);
        for (const QString& y : years) {
            const QVariant n = c.scalar(
                QStringLiteral(
                    "SELECT COUNT(*) FROM TAXP_PARTNERSHIP WHERE PS_YA = ? AND PS_SOURCENO = ? AND PS_KEY = ?"),
                {y.trimmed(), *sourceNo, refNo});
            if (n.toLongLong() > 0)
                throw store::Refused(clash(QStringLiteral("Source No. already exists for the year "), y.trimmed()));
        }
        for (const QString& y : years) {
            const QString year = y.trimmed();
            db::Row row = {{QStringLiteral("PS_PREFIX"), prefix.trimmed()},
                           {QStringLiteral("PS_KEY"), refNo},
                           {QStringLiteral("PS_SOURCEKEY"),
                            nextSourceKey(c, "TAXP_PARTNERSHIP", "PS_SOURCEKEY", "PS_KEY", "PS_YA", refNo, year)},
                           {QStringLiteral("PS_YA"), year},
                           {QStringLiteral("PS_SOURCENO"), *sourceNo},
                           {QStringLiteral("PS_FILE_NO1"), QStringLiteral("D")}};
            row.insert(row.end(), probe.begin(), probe.end());
            c.insertRow(QStringLiteral("TAXP_PARTNERSHIP"), row);
        }
        tx.commit();
    });
}

store::Answer StoreBusinessSources(db::Connection& c, const QString& refNoIn, const QString& prefix,
                                   const QStringList& years, const BusinessEntry& e, const QString& duplicateMessage)
{
    return store::Answered([&] {
        const QString refNo = refNoIn.trimmed();
        const auto sourceNo = SourceNumberValue(e.sourceNo);
        if (!sourceNo)
            throw store::Refused(error(QStringLiteral("Not a valid number !"), QStringLiteral("txtSourceNo")));
        const QString company = e.companyCode.trimmed();
        const BusinessChoice b = ParseBusinessText(e.business);
        // Readers select a business by its identifier, so it is filled here as the profile save
        // fills it, rather than left for the next start-up to mend.
        const db::Row probe = {
            {QStringLiteral("BC_COMPANY"), company},
            {QStringLiteral("BC_BUSINESSSOURCE"), company + QLatin1Char('-') + QString::number(*sourceNo)},
            {QStringLiteral("BC_CODE"), b.code},
            {QStringLiteral("BC_TYPE"), b.type.trimmed()},
            {QStringLiteral("BC_BUS_REG_NO"), e.regNo},
            {QStringLiteral("BC_BUS_ENTITY"), e.entity}};
        refuseTooLong(QStringLiteral("BUSINESS_SOURCE"), probe);

        db::Transaction tx(c);
        for (const QString& y : years) {
            const QVariant n =
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM BUSINESS_SOURCE WHERE BC_YA = ? AND BC_COMPANY = ? "
                                        "AND BC_SOURCENO = ? AND BC_KEY = ?"),
                         {y.trimmed(), company, *sourceNo, refNo});
            if (n.toLongLong() > 0) {
                Refusal r = clash(duplicateMessage, y.trimmed());
                r.style = msgbox::vbInformation;
                throw store::Refused(r);
            }
        }
        for (const QString& y : years) {
            const QString year = y.trimmed();
            db::Row row = {{QStringLiteral("BC_PREFIX"), prefix.trimmed()},
                           {QStringLiteral("BC_KEY"), refNo},
                           {QStringLiteral("BC_SOURCEKEY"),
                            nextSourceKey(c, "BUSINESS_SOURCE", "BC_SOURCEKEY", "BC_KEY", "BC_YA", refNo, year)},
                           {QStringLiteral("BC_YA"), year},
                           {QStringLiteral("BC_SOURCENO"), *sourceNo}};
            row.insert(row.end(), probe.begin(), probe.end());
            c.insertRow(QStringLiteral("BUSINESS_SOURCE"), row);
        }
        tx.commit();
    });
}

}  // namespace taxpayer
