#include "income/employment/employment_store.h"
#include "income/common/taxpayer_identity.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/schema/employment_columns.h"
#include "computation/schema/employment_lines_columns.h"
#include "income/common/record_store.h"
#include "income/employment/employment_amounts.h"
#include "income/employment/preceding_year.h"
#include "income/employment/schema_employment.h"
#include "platform/db/db.h"
#include "platform/db/record_version.h"
#include "platform/db/schema.h"
#include "platform/msgbox.h"
#include "shell/NotFound.h"
#include "taxpayer/common.h"

#include <QLocale>

namespace employment {

namespace {

namespace column = source_columns::employment;

QString named(const char* column)
{
    return QLatin1String(column);
}

const income::RecordTable kRecords{income_schema::kEmployment};
const QString kTable = kRecords.table;
constexpr auto B = schema::DataSource::MovrelB;
// The record's second part: one row a record, rewritten in place by a save.
const QString kSecondPart = QLatin1String(source_columns::kEmploymentSecondPart.table);

taxpayer::Refusal critical(const QString& message, const QString& control = {}, const QString& title = msgbox::kCaution)
{
    return income::RefusalBox(message, msgbox::vbCritical, control, title);
}

// Dates of the tax-allowance lines are held as "dd MMM yyyy" with English month names.
const QLocale& english()
{
    static const QLocale c = QLocale::c();
    return c;
}

QString dateText(const QDate& d)
{
    return d.isValid() ? english().toString(d, QStringLiteral("dd MMM yyyy")) : QString();
}

QVariant dateValue(const QString& text)
{
    QDate d = english().toDate(text.trimmed(), QStringLiteral("dd MMM yyyy"));
    if (!d.isValid())
        d = english().toDate(text.trimmed(), QStringLiteral("d MMM yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d.isValid() ? QVariant(d) : db::Null();
}

QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : db::Null();
}

QDate storedDate(const db::Recordset& rs, const char* column)
{
    const QVariant v = rs.value(QLatin1String(column));
    if (v.isNull() || !v.isValid())
        return {};
    QDate d = v.toDate();
    if (!d.isValid())
        d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d;
}

int whole(const QString& text)
{
    return sourceNumber(text);
}

// Fails with a refusal naming the field when a text is longer than its column.
std::optional<taxpayer::Refusal> fits(const QString& table, const db::Row& row)
{
    try {
        schema::requireRowFits(B, table, row);
    } catch (const schema::ValueTooLong& e) {
        return critical(e.message());
    }
    return std::nullopt;
}

db::Row headerRow(const EmploymentRecord& r)
{
    db::Row row = income::IdentityRow(kRecords, r.trimmed());
    row.emplace_back(named(column::kSourceNo), sourceNumber(r.sourceNo));
    row.emplace_back(named(column::kSource), r.source.trimmed());
    return row;
}

// The columns that both saves write: the amounts and the figures kept for the employer's
// statement and Schedule 1.
db::Row figuresRow(const EmploymentRecord& r, bool withSpares)
{
    db::Row row;
    for (const AmountField& f : amountFields())
        row.emplace_back(QLatin1String(f.column), r.amounts[f.amount]);
    if (withSpares)
        for (const char* spare : column::kSpares)
            row.emplace_back(named(spare), QString());
    row.emplace_back(named(column::kTaxExempt), r.taxExempt);
    row.emplace_back(named(column::kTaxExemptNote), r.taxExemptNote);
    row.emplace_back(named(column::kSchedule1Apply), r.schedule1Apply ? QStringLiteral("1") : QStringLiteral("0"));
    row.emplace_back(named(column::kCommencedDay), r.commencedDay);
    row.emplace_back(named(column::kSchedule1), r.schedule1);
    row.emplace_back(named(column::kYearEnd), r.yearEnd);
    return row;
}

db::Row accommodationRow(qint64 key, const AccommodationLine& l, const QString& esos)
{
    return source_columns::lineRow(
        source_columns::kEmploymentAccommodation, key,
        {whole(l.id), l.post, l.type, l.occupancy, l.sharedPortion, l.sharedFull, l.accomPortion, l.accomFull,
         l.periodOccu, l.periodEmp, l.monthRate, l.defineValue, l.caseNo, l.amount, esos});
}

std::optional<taxpayer::Refusal> accommodationFits(const EmploymentRecord& r)
{
    for (const AccommodationLine& l : r.accommodation)
        if (auto refusal = fits(QLatin1String(source_columns::kEmploymentAccommodation.table),
                                accommodationRow(0, l, r.details.EsosPerquisite)))
            return refusal;
    return std::nullopt;
}

void saveAccommodation(db::Connection& conn, qint64 key, const EmploymentRecord& r)
{
    for (const AccommodationLine& l : r.accommodation)
        conn.insertRow(QLatin1String(source_columns::kEmploymentAccommodation.table),
                       accommodationRow(key, l, r.details.EsosPerquisite));
}

// The rest of a save once the record's own row is written: details, accommodation, arrears,
// and the computation of the record's year worked out again (unless the context has none).
void saveDependants(const StoreContext& into, const EmploymentRecord& r, const QString& blankFileNo)
{
    db::Connection& conn = into.main;
    SaveEmploymentDetails(conn, r.key, r.details);
    saveAccommodation(conn, r.key, r);
    UpdatePrecedingYearIncome(conn, r, employerNumber(conn, r.refNo, r.ya, sourceNumber(r.sourceNo)), blankFileNo);
    if (into.computation)
        computation::UpdateComputation(*into.computation, r.ya, r.prefix, r.refNo, r.fileNo, r.name, r.ic);
}

// The rows that make up a stored record: its own row first, then its details as the catalogue
// declares them beside the record's table (a table added there is deleted, rewritten and
// versioned with the record).
std::vector<db::RecordRows> recordRows(qint64 key)
{
    return income::RecordRowsOf(kRecords, key);
}

// Runs a save in one transaction, turning every failure into an EmploymentError (a refusal and
// a record changed since it was read pass as they are).
template <class F>
void inTransaction(db::Connection& conn, F&& work)
{
    try {
        db::Transaction tx(conn);
        work();
        tx.commit();
    } catch (const computation::ComputationError& e) {
        throw EmploymentError(e.description());
    } catch (const db::DbError& e) {
        throw EmploymentError(db::AsSaveFailure(e).description());
    }
}

}  // namespace

taxpayer::Refusal NoRight()
{
    return income::RefusalBox(QStringLiteral("You have no right to access to this module !"), msgbox::vbExclamation, {},
                              QString());
}

// --- look-ups ------------------------------------------------------------------------------------

std::optional<TaxpayerIdentity> lookupTaxpayer(db::Connection& conn, const QString& refNo)
{
    const QString ref = refNo.trimmed();
    if (ref.isEmpty())
        return std::nullopt;
    db::Recordset rs = conn.query(QStringLiteral("SELECT TP_REF_NO_PREFIX, TP_FILE_NO, TP_NAME, TP_IC_NEW_1, "
                                                 "TP_IC_NEW_2, TP_IC_NEW_3 FROM TAXP_PROFILE WHERE %1 = ? ORDER BY %1")
                                      .arg(taxpayer::JoinedRefSql()),
                                  {ref});
    if (!rs.next())
        return std::nullopt;
    TaxpayerIdentity t;
    t.refNo = ref;
    t.prefix = rs.text(QStringLiteral("TP_REF_NO_PREFIX"));
    t.fileNo = rs.text(QStringLiteral("TP_FILE_NO")).trimmed();
    t.name = rs.text(QStringLiteral("TP_NAME")).trimmed();
    // A number not given is empty, not "--".
    if (!rs.isNull(QStringLiteral("TP_IC_NEW_1")) && !rs.isNull(QStringLiteral("TP_IC_NEW_2")) &&
        !rs.isNull(QStringLiteral("TP_IC_NEW_3")))
        t.ic = income::DashedIc({rs.text(QStringLiteral("TP_IC_NEW_1")), rs.text(QStringLiteral("TP_IC_NEW_2")),
                                 rs.text(QStringLiteral("TP_IC_NEW_3"))});
    return t;
}

std::optional<QString> completeRefNo(db::Connection& conn, const QString& text, const taxpayer::VisibleCheck& visible)
{
    const QString typed = text.trimmed();
    const QString joined = taxpayer::JoinedRefSql();
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT DISTINCT %1 AS REF FROM TAXP_PROFILE WHERE SUBSTR(%1, 1, ?) = ? ORDER BY 1").arg(joined),
        {static_cast<int>(typed.size()), typed});
    while (rs.next()) {
        const QString ref = rs.text(0).trimmed();
        if (!visible || visible(QString(), ref))
            return ref;
    }
    return std::nullopt;
}

std::optional<QString> completeYear(db::Connection& conn, const QString& text)
{
    const QString typed = text.trimmed();
    const QVariant v =
        conn.scalar(QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT WHERE SUBSTR(YA, 1, ?) = ? ORDER BY YA"),
                    {static_cast<int>(typed.size()), typed});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString().trimmed();
}

int sourceNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    bool ok = false;
    const int n = t.left(i).toInt(&ok);
    return ok ? n : 0;
}

QStringList employmentSourceNumbers(db::Connection& conn, const QString& refNo, const QString& ya)
{
    QStringList out;
    db::Recordset rs = conn.query(QStringLiteral("SELECT EM_SOURCENO FROM TAXP_EMPLOYMENT WHERE EM_KEY = ? AND "
                                                 "EM_YA = ? ORDER BY EM_SOURCENO"),
                                  {refNo.trimmed(), ya.trimmed()});
    while (rs.next())
        out << rs.text(0).trimmed();
    return out;
}

std::optional<QString> employerName(db::Connection& conn, const QString& refNo, const QString& ya,
                                    const QString& sourceNo)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT EM_EMP_NAME FROM TAXP_EMPLOYMENT WHERE EM_SOURCENO = ? AND "
                                                 "EM_KEY = ? AND EM_YA = ? ORDER BY EM_SOURCENO"),
                                  {sourceNumber(sourceNo), refNo.trimmed(), ya.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0).trimmed();
}

bool recordExists(db::Connection& conn, const QString& ya, const QString& refNo, const QString& sourceNo)
{
    return income::CountOf(conn, kRecords, ya.trimmed(), refNo.trimmed(),
                           {{named(column::kSourceNo), sourceNumber(sourceNo)}}) > 0;
}

namespace {

// Every column the declaration heads, in the table's order: the narrow ones for the key, the
// year, the prefix and the source number; amounts to the right, the source number centred.
std::vector<income::ListColumn> employmentListColumns()
{
    const schema::RecordColumns& record = income_schema::kEmployment;
    std::vector<income::ListColumn> columns;
    for (const source_columns::SourceColumn* c : source_columns::listedColumns(source_columns::kEmployment)) {
        const auto is = [&](const char* name) { return qstrcmp(c->name, name) == 0; };
        const bool narrow = is(record.key) || is(record.year) || is(record.prefix) || is(column::kSourceNo);
        const int alignment = c->value == source_columns::Value::Amount ? 1 : is(column::kSourceNo) ? 2 : 0;
        columns.push_back({c->heading, c->name, narrow ? 800 : 1440, alignment});
    }
    return columns;
}

}  // namespace

const income::ListSource& employmentList()
{
    const schema::RecordColumns& record = income_schema::kEmployment;
    static const income::ListSource source = income::ListOf(
        kRecords, QStringList{named(record.refNo), named(record.year), named(column::kSourceNo)}.join(QLatin1String(", ")),
        employmentListColumns());
    return source;
}

// --- load ----------------------------------------------------------------------------------------

db::RecordVersion EmploymentVersion(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, recordRows(key));
}

namespace {

// The perquisites, line by line; a record stored before they had lines shows its whole amount on
// the first line.
void loadPerquisites(db::Connection& conn, qint64 key, EmploymentDetails& d)
{
    db::Recordset perq =
        conn.query(source_columns::linesOfRecord(source_columns::kEmploymentReceiptDetails,
                                                 {.columns = "EIRD_ID, EIRD_AMOUNT", .order = "EIRD_ID"}),
                   {key});
    if (!perq.isEmpty()) {
        while (perq.next()) {
            const qint64 p = perq.integer(QStringLiteral("EIRD_ID"));
            if (p < 1 || p > kPerquisiteLines)
                continue;  // no save writes such a line
            d.PerquisiteItems[p - 1].amount = perq.text(QStringLiteral("EIRD_AMOUNT"));
            if (p == kEsosLine)
                d.EsosPerquisite = perq.text(QStringLiteral("EIRD_AMOUNT"));
        }
    } else {
        // Stored before the perquisites had lines: the whole amount shows on the first line.
        db::Recordset nine =
            conn.query(source_columns::linesOfRecord(source_columns::kEmploymentReceipts,
                                                     {.columns = "EIR_AMOUNT", .condition = "EIR_ID = ?"}),
                       {key, kPerquisiteReceipt});
        if (nine.next())
            d.PerquisiteItems[0].amount = nine.text(0);
    }
}

void loadReceipts(db::Connection& conn, qint64 key, EmploymentDetails& d)
{
    db::Recordset receipts = conn.query(
        source_columns::linesOfRecord(source_columns::kEmploymentReceipts, {.columns = "EIR_ID, EIR_AMOUNT, EIR_NOTE",
                                                                            .condition = "EIR_ID BETWEEN 1 AND 14"}),
        {key});
    while (receipts.next()) {
        ReceiptItem& item = d.ReceiptItems[receipts.integer(QStringLiteral("EIR_ID")) - 1];
        item.amount = receipts.text(QStringLiteral("EIR_AMOUNT"));
        item.note = receipts.text(QStringLiteral("EIR_NOTE"));
    }
}

// The record's second part: the gratuity, the tax allowance of the year before, the refund and
// the compensation for loss of employment.
void loadSecondPart(db::Connection& conn, qint64 key, EmploymentDetails& d)
{
    db::Recordset second = conn.query(source_columns::linesOfRecord(source_columns::kEmploymentSecondPart), {key});
    if (!second.next())
        return;
    d.GratuityAmount = second.number(QStringLiteral("EIG_GRATUITY"));
    d.GratuityPaymentDate = storedDate(second, "EIG_PAYMENTDATE");
    d.ServiceFrom = storedDate(second, "EIG_PERIODSERVICE1");
    d.ServiceTo = storedDate(second, "EIG_PERIODSERVICE2");
    d.ServiceYears = static_cast<int>(second.integer(QStringLiteral("EIG_YEAR")));
    d.ServiceMonths = static_cast<int>(second.integer(QStringLiteral("EIG_MONTH")));
    d.GratuityMethod = static_cast<int>(second.integer(QStringLiteral("EIG_METHOD")));
    d.CompletedDays = static_cast<qint32>(second.integer(QStringLiteral("EIG_COMPLETEDAY")));
    if (!second.isNull(QStringLiteral("EITA_PREYEAR")))
        d.TaxAllowancePreYA = second.text(QStringLiteral("EITA_PREYEAR"));
    d.RefundEmployer = second.text(QStringLiteral("EIRF_EMPLOYER"));
    d.RefundEmployee = second.text(QStringLiteral("EIRF_EMPLOYEE"));
    if (const QDate c = storedDate(second, "EILJ_DATE_COMMENCE"); c.isValid())
        d.CompensationCommenced = c;
    if (const QDate c = storedDate(second, "EILJ_DATE_CEASE"); c.isValid())
        d.CompensationCeased = c;
    d.CompensationYears = second.text(QStringLiteral("EILJ_COMP_YEAR"));
    d.CompensationAmount = second.text(QStringLiteral("EILJ_COMPENSATION"));
    d.CompensationExemption = second.isNull(QStringLiteral("EILJ_COMPENSATION_LOSS"))
                                  ? QStringLiteral("0")
                                  : second.text(QStringLiteral("EILJ_COMPENSATION_LOSS"));
    d.CompensationExemptionFlag = second.isNull(QStringLiteral("EILJ_CHK_COMPENSATION_LOSS"))
                                      ? QStringLiteral("0")
                                      : second.text(QStringLiteral("EILJ_CHK_COMPENSATION_LOSS"));
}

void loadAccommodation(db::Connection& conn, qint64 key, EmploymentRecord& r)
{
    db::Recordset accom =
        conn.query(source_columns::linesOfRecord(source_columns::kEmploymentAccommodation, "EIA_ID"), {key});
    while (accom.next()) {
        auto t = [&](const char* c) { return accom.text(QLatin1String(c)); };
        r.accommodation.push_back({t("EIA_ID"), t("EIA_POST"), t("EIA_TYPE_ACCOM"), t("EIA_OCCUPANCY"),
                                   t("EIA_SHARED_PORTION"), t("EIA_SHARED_FULL"), t("EIA_ACCOM_PORTION"),
                                   t("EIA_ACCOM_FULL"), t("EIA_PERIOD_OCCU"), t("EIA_PERIOD_EMP"), t("EIA_MONTHRATE"),
                                   t("EIA_DEFINE_VALUE"), t("EIA_ACC_CALCULATE"), t("EIA_AMOUNT")});
    }
}

void loadGratuityLines(db::Connection& conn, qint64 key, EmploymentDetails& d)
{
    db::Recordset gratuity = conn.query(
        source_columns::linesOfRecord(source_columns::kEmploymentGratuity, {.condition = "EIG_ID BETWEEN 1 AND 6"}),
        {key});
    while (gratuity.next()) {
        auto t = [&](const char* c) { return gratuity.text(QLatin1String(c)); };
        d.GratuityLines[gratuity.integer(QStringLiteral("EIG_ID")) - 1] = {
            t("EIG_ID"), t("EIG_APPOINMENT"), t("EIR_PERIOD"), t("EIR_COMPUTATION"), t("EIR_AMOUNT"), t("EIR_YA")};
    }
}

void loadTaxAllowances(db::Connection& conn, qint64 key, EmploymentDetails& d)
{
    db::Recordset ta =
        conn.query(source_columns::linesOfRecord(source_columns::kEmploymentTaxAllowance, "EITA_ID"), {key});
    while (ta.next())
        d.TaxAllowanceLines.push_back({ta.text(QStringLiteral("EITA_ID")), ta.text(QStringLiteral("EITA_YA")),
                                       dateText(storedDate(ta, "EITA_DATE")), ta.text(QStringLiteral("EITA_AMOUNT"))});
}

// The benefits in kind, item by item, and the lines that make up each.
void loadBenefits(db::Connection& conn, qint64 key, EmploymentDetails& d)
{
    db::Recordset benefits = conn.query(
        source_columns::linesOfRecord(source_columns::kEmploymentBenefits,
                                      {.columns = "EIB_ID, EIB_AMOUNT", .condition = "EIB_ID BETWEEN 1 AND 15"}),
        {key});
    while (benefits.next())
        d.BenefitItems[benefits.integer(QStringLiteral("EIB_ID")) - 1].amount =
            benefits.text(QStringLiteral("EIB_AMOUNT"));

    db::Recordset lines =
        conn.query(source_columns::linesOfRecord(source_columns::kEmploymentBenefitDetails, "EIB_ID, EIBD_ID"), {key});
    while (lines.next()) {
        BenefitDetailLine l;
        l.item = lines.text(QStringLiteral("EIB_ID"));
        l.number = lines.text(QStringLiteral("EIBD_ID"));
        l.desc = lines.text(QStringLiteral("EIBD_DESC"));
        l.amount = lines.text(QStringLiteral("EIBD_AMOUNT"));
        d.BenefitDetailLines.push_back(l);
    }
}

}  // namespace

std::optional<EmploymentRecord> LoadEmploymentRecord(db::Connection& conn, qint64 key)
{
    return income::LoadStored<EmploymentRecord>(conn, kRecords, key, [&](const db::Recordset& rs, EmploymentRecord& r) {
        r.sourceNo = rs.text(named(column::kSourceNo));
        r.source = rs.text(named(column::kSource));
        for (const AmountField& f : amountFields())
            r.amounts[f.amount] = rs.text(QLatin1String(f.column));
        r.taxExempt = rs.text(named(column::kTaxExempt));
        r.taxExemptNote = rs.text(named(column::kTaxExemptNote));
        r.schedule1Apply = rs.text(named(column::kSchedule1Apply)).trimmed() == QLatin1String("1");
        r.commencedDay = rs.text(named(column::kCommencedDay));
        r.schedule1 = rs.text(named(column::kSchedule1));
        r.yearEnd = rs.text(named(column::kYearEnd)).trimmed();

        EmploymentDetails& d = r.details;
        loadPerquisites(conn, key, d);
        loadReceipts(conn, key, d);
        loadSecondPart(conn, key, d);
        loadAccommodation(conn, key, r);
        loadGratuityLines(conn, key, d);
        loadTaxAllowances(conn, key, d);
        loadBenefits(conn, key, d);
    });
}

// --- details -------------------------------------------------------------------------------------

void DeleteEmploymentDetails(db::Connection& conn, qint64 key)
{
    // The record's own row (first) stays, and so does its second part, which a save rewrites in
    // place.
    const std::vector<db::RecordRows> rows = recordRows(key);
    for (auto part = rows.begin() + 1; part != rows.end(); ++part)
        if (part->table != kSecondPart)
            conn.deleteRows(part->table, part->match);
}

namespace {

// The record's second part, written in place (or added the first time).
void saveSecondPart(db::Connection& conn, qint64 key, const EmploymentDetails& d)
{
    const db::Row second = {{QStringLiteral("EIG_GRATUITY"), d.GratuityAmount},
                            {QStringLiteral("EIG_PAYMENTDATE"), dateOrNull(d.GratuityPaymentDate)},
                            {QStringLiteral("EIG_PERIODSERVICE1"), dateOrNull(d.ServiceFrom)},
                            {QStringLiteral("EIG_PERIODSERVICE2"), dateOrNull(d.ServiceTo)},
                            {QStringLiteral("EIG_YEAR"), d.ServiceYears},
                            {QStringLiteral("EIG_MONTH"), d.ServiceMonths},
                            {QStringLiteral("EIG_METHOD"), d.GratuityMethod},
                            {QStringLiteral("EIG_COMPLETEDAY"), d.CompletedDays},
                            {QStringLiteral("EITA_PREYEAR"), d.TaxAllowancePreYA},
                            {QStringLiteral("EIRF_EMPLOYER"), d.RefundEmployer},
                            {QStringLiteral("EIRF_EMPLOYEE"), d.RefundEmployee},
                            {QStringLiteral("EILJ_DATE_COMMENCE"), dateOrNull(d.CompensationCommenced)},
                            {QStringLiteral("EILJ_DATE_CEASE"), dateOrNull(d.CompensationCeased)},
                            {QStringLiteral("EILJ_COMP_YEAR"), d.CompensationYears},
                            {QStringLiteral("EILJ_COMPENSATION"), d.CompensationAmount},
                            {QStringLiteral("EILJ_COMPENSATION_LOSS"), d.CompensationExemption},
                            {QStringLiteral("EILJ_CHK_COMPENSATION_LOSS"), d.CompensationExemptionFlag}};
    if (conn.updateRow(kSecondPart, second, {{QStringLiteral("EI_KEY"), key}}) == 0) {
        db::Row row = {{QStringLiteral("EI_KEY"), key}};
        row.insert(row.end(), second.begin(), second.end());
        conn.insertRow(kSecondPart, row);
    }
}

// The receipts, and the perquisites line by line.
void insertReceipts(db::Connection& conn, qint64 key, const EmploymentDetails& d)
{
    for (int r = 1; r <= kReceiptTypes; ++r) {
        const ReceiptItem& item = d.ReceiptItems[r - 1];
        source_columns::insertLine(conn, source_columns::kEmploymentReceipts, key,
                                   {r, 1, receiptTypeName(r), item.amount, item.note, QString()});
    }
    for (int p = 1; p <= kPerquisiteLines; ++p)
        source_columns::insertLine(conn, source_columns::kEmploymentReceiptDetails, key,
                                   {kPerquisiteReceipt, p, perquisiteName(p), d.PerquisiteItems[p - 1].amount});
}

// The gratuity's apportionment, when there is a gratuity.
void insertGratuityLines(db::Connection& conn, qint64 key, const EmploymentDetails& d)
{
    if (!(d.GratuityAmount > 0))
        return;
    for (int g = 1; g <= kGratuityLines; ++g) {
        const GratuityLine& l = d.GratuityLines[g - 1];
        source_columns::insertLine(conn, source_columns::kEmploymentGratuity, key,
                                   {g, l.year, l.period, l.computation, l.amount, l.ya, QString()});
    }
}

void insertTaxAllowances(db::Connection& conn, qint64 key, const EmploymentDetails& d)
{
    for (size_t t = 0; t < d.TaxAllowanceLines.size(); ++t) {
        const TaxAllowanceLine& l = d.TaxAllowanceLines[t];
        source_columns::insertLine(conn, source_columns::kEmploymentTaxAllowance, key,
                                   {static_cast<int>(t + 1), l.ya, dateValue(l.date), l.amount, QString()});
    }
}

// The benefits in kind, item by item, and the lines that make up each.
void insertBenefits(db::Connection& conn, qint64 key, const EmploymentDetails& d)
{
    for (int b = 1; b <= kBenefitTypes; ++b) {
        const BenefitItem& item = d.BenefitItems[b - 1];
        source_columns::insertLine(conn, source_columns::kEmploymentBenefits, key,
                                   {whole(item.number), benefitTypeName(b), item.amount, QString()});
    }
    for (const BenefitDetailLine& l : d.BenefitDetailLines)
        source_columns::insertLine(conn, source_columns::kEmploymentBenefitDetails, key,
                                   {whole(l.item), whole(l.number), l.desc, l.amount, QString()});
}

}  // namespace

void SaveEmploymentDetails(db::Connection& conn, qint64 key, const EmploymentDetails& d)
{
    saveSecondPart(conn, key, d);
    insertReceipts(conn, key, d);
    insertGratuityLines(conn, key, d);
    insertTaxAllowances(conn, key, d);
    insertBenefits(conn, key, d);
}

// --- saves and delete ------------------------------------------------------------------------------

std::optional<taxpayer::Refusal> ValidateEmploymentEntry(db::Connection& conn, const EmploymentRecord& r,
                                                         const taxpayer::VisibleCheck& visible)
{
    if (r.ya.trimmed().isEmpty())
        return critical(QStringLiteral("Y/A expected !"), QStringLiteral("cboYA"));
    if (r.refNo.trimmed().isEmpty())
        return critical(QStringLiteral("Reference No. expected !"), QStringLiteral("cboRefNo"));
    if (visible && !visible(QString(), r.refNo.trimmed()))
        return critical(notfound::Message(notfound::Kind::Taxpayer, r.refNo, notfound::Match::Whole),
                        QStringLiteral("cboRefNo"));
    if (r.sourceNo.trimmed().isEmpty())
        return critical(QStringLiteral("Employment Source No. expected !"), QStringLiteral("cboSourceNo"));
    if (recordExists(conn, r.ya, r.refNo, r.sourceNo))
        return critical(QStringLiteral(" Record existed !"), QStringLiteral("cboSourceNo"), QString());
    if (auto negative = NegativeIncomeRefusal(r.amounts))
        return critical(*negative);
    return std::nullopt;
}

StoreContext::StoreContext(computation::ComputationContext& ctx) : main(ctx.main), computation(&ctx) {}

StoreContext StoreContext::WithoutComputation(db::Connection& main)
{
    return {main, nullptr};
}

store::Answer AddEmploymentRecord(const StoreContext& into, const EmploymentRecord& r, const taxpayer::RightCheck& may,
                                  const taxpayer::VisibleCheck& visible)
{
    db::Connection& conn = into.main;
    return store::Answered([&] {
        // The checks read the database before the save's transaction: a failure there is one of
        // the save, told like any other, and the window keeps what was entered.
        std::optional<taxpayer::Refusal> refused;
        try {
            refused = ValidateEmploymentEntry(conn, r, visible);
        } catch (const db::DbError& e) {
            throw EmploymentError(db::AsSaveFailure(e).description());
        }
        if (refused)
            throw store::Refused(*refused);
        if (may && !may(r.ya.trimmed(), r.refNo.trimmed(), QStringLiteral("Add")))
            throw store::Refused(NoRight());
        db::Row row = headerRow(r);
        const db::Row figures = figuresRow(r, true);
        row.insert(row.end(), figures.begin(), figures.end());
        if (auto refusal = fits(kTable, row))
            throw store::Refused(*refusal);
        if (auto refusal = accommodationFits(r))
            throw store::Refused(*refusal);
        EmploymentRecord stored = r;
        inTransaction(conn, [&] {
            // Tested again where it counts: another workstation may have added the record since,
            // or be adding it at this moment (on a server both would find none without the lock).
            conn.lockName(QStringLiteral("INCOME_EMPLOYMENT %1 %2 %3")
                              .arg(r.ya.trimmed(), r.refNo.trimmed())
                              .arg(sourceNumber(r.sourceNo)));
            if (auto again = ValidateEmploymentEntry(conn, r, visible))
                throw store::Refused(*again);
            stored.key = conn.insertWithNewKey(kTable, QStringLiteral("EI_KEY"), row);
            saveDependants(into, stored, {});
        });
        return stored.key;
    });
}

store::Answer UpdateEmploymentRecord(const StoreContext& into, const EmploymentRecord& r,
                                     const taxpayer::RightCheck& may, db::RecordVersion* version)
{
    db::Connection& conn = into.main;
    return store::Answered([&] {
        if (auto negative = NegativeIncomeRefusal(r.amounts))
            throw store::Refused(critical(*negative));
        if (may && !may(r.ya.trimmed(), r.refNo.trimmed(), QStringLiteral("Edit")))
            throw store::Refused(NoRight());
        const db::Row figures = figuresRow(r, false);
        if (auto refusal = fits(kTable, figures))
            throw store::Refused(*refusal);
        if (auto refusal = accommodationFits(r))
            throw store::Refused(*refusal);
        db::RecordVersion stored;
        inTransaction(conn, [&] {
            if (version)
                db::checkUnchanged(conn, recordRows(r.key), *version);
            // Deleted on another workstation while the window was open: writing its details now
            // would leave them without their record.
            if (conn.updateRow(kTable, figures, {{QStringLiteral("EI_KEY"), r.key}}) == 0)
                throw store::Refused(critical(QStringLiteral("Record not found !")));
            DeleteEmploymentDetails(conn, r.key);
            saveDependants(into, r, QStringLiteral(" "));
            if (version)
                stored = EmploymentVersion(conn, r.key);
        });
        if (version)
            *version = stored;
        return r.key;
    });
}

store::Answer DeleteEmploymentRecord(const StoreContext& from, qint64 key, const taxpayer::RightCheck& may)
{
    db::Connection& conn = from.main;
    return store::Answered([&] {
        inTransaction(conn, [&] {
            const schema::RecordColumns& record = income_schema::kEmployment;
            db::Recordset rs = conn.query(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                                              .arg(named(record.year), named(record.prefix), named(record.refNo),
                                                   named(column::kSourceNo), kTable, named(record.key)),
                                          {key});
            if (!rs.next())
                return;  // another workstation deleted it already
            const QString ya = rs.text(0);
            const QString prefix = rs.text(1);
            const QString refNo = rs.text(2);
            const QString sourceNo = rs.text(3);
            if (may && !may(ya.trimmed(), refNo.trimmed(), QStringLiteral("Delete")))
                throw store::Refused(NoRight());
            const QString employerNo = employerNumber(conn, refNo, ya, sourceNumber(sourceNo));
            // The record's own row first (recordRows names it first), as a save takes it first: a
            // save of the same record on another workstation waits for this delete instead of
            // locking details it needs.
            for (const db::RecordRows& part : recordRows(key))
                conn.deleteRows(part.table, part.match);
            DeleteEmploymentArrears(conn, refNo, ya, key, employerNo);
            if (from.computation)
                computation::RecalcComputation(*from.computation, ya, prefix, refNo);
        });
    });
}

}  // namespace employment
