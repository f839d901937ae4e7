#include "form_export/form_ea/ea_fill.h"

#include "computation/schema/employment_lines_columns.h"
#include "computation/schema/other_source_columns.h"
#include "form_export/engine/text_rules.h"
#include "law/forms.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/template_fill.h"

#include <QDate>
#include <QDir>

#include <cmath>
#include <optional>

namespace formea {

namespace {

constexpr int kSheet = 1;
constexpr int kAmountColumn = 37;  // AK

// The column of a cell that the two layouts place differently.
int col(const Request& r, int malay, int english)
{
    return r.layout == Layout::Malay ? malay : english;
}

class Cells {
public:
    void add(int row, int column, const QString& text) { cells_.push_back({row, column, text}); }
    // A stored value: a NULL leaves the template's cell as it is.
    void stored(int row, int column, const QVariant& v)
    {
        if (!v.isNull())
            add(row, column, v.toString());
    }
    std::vector<Cell> take() { return std::move(cells_); }

private:
    std::vector<Cell> cells_;
};

// An amount column's value; a text that is no amount stops the statement, naming the cell.
double amountOf(const QVariant& v, int row, int column, const QString& what)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = amount::parse(v.toString(), &ok);
    if (!ok)
        throw FillError(QStringLiteral("Form EA cannot be filled: %1 \"%2\" is no amount (row %3, column %4).")
                            .arg(what, v.toString())
                            .arg(row)
                            .arg(column));
    return d;
}

// The sum of an amount column over rows; nothing when no row holds a value (as the database's
// SUM over no rows).
struct Sum {
    double total = 0;
    bool any = false;
    void add(double d)
    {
        total += d;
        any = true;
    }
    QString text() const { return amount::general(total); }
};

QString joinPresent(const QStringList& parts)
{
    QStringList present;
    for (const QString& p : parts)
        if (!p.isEmpty())
            present << p;
    return present.join(QLatin1Char(','));
}

QString dateText(const QVariant& v)
{
    return v.isNull() ? QString() : formfill::DdSlashMmYyyy(v.toDate());
}

// The receipt items by number, in the three groups of the statement, with the gratuity.
void receiptCells(db::Connection& main, qint64 key, double gratuity, Cells& out)
{
    Sum salary, fees, others;
    std::optional<QVariant> note;
    db::Recordset receipts = main.query(
        source_columns::linesOfRecord(source_columns::kEmploymentReceipts,
                                      {.columns = "EIR_ID, EIR_AMOUNT, EIR_NOTE", .order = "EIR_ID, EIR_LINENO"}),
        {key});
    while (receipts.next()) {
        const qint64 id = receipts.integer(QStringLiteral("EIR_ID"));
        const QVariant v = receipts.value(QStringLiteral("EIR_AMOUNT"));
        const int row = id <= 4 ? 21 : id <= 7 ? 22 : 23;
        if (id == 12 && !note)
            note = receipts.value(QStringLiteral("EIR_NOTE"));
        if (id < 1 || id > 14 || v.isNull())
            continue;
        const double d = amountOf(v, row, kAmountColumn, QStringLiteral("receipt item %1").arg(id));
        (row == 21 ? salary : row == 22 ? fees : others).add(d);
    }
    out.add(21, kAmountColumn, salary.any ? salary.text() : QStringLiteral("0"));
    out.add(22, kAmountColumn, fees.any ? fees.text() : QStringLiteral("0"));
    // Items 8 to 14 go in whole ringgit, rounded to the even one at a half, with the gratuity.
    out.add(23, kAmountColumn, amount::general(others.any ? std::nearbyint(others.total) + gratuity : gratuity));
    if (note)
        out.stored(23, 28, *note);
}

// The benefits in kind: some rows show one item as stored, others the sum of several.
void benefitCells(db::Connection& main, qint64 key, Cells& out)
{
    std::map<qint64, Sum> benefit;
    std::map<qint64, QVariant> firstBenefit;
    db::Recordset benefits =
        main.query(source_columns::linesOfRecord(source_columns::kEmploymentBenefits,
                                                 {.columns = "EIB_ID, EIB_AMOUNT", .order = "EIB_ID"}),
                   {key});
    while (benefits.next()) {
        const qint64 id = benefits.integer(QStringLiteral("EIB_ID"));
        const QVariant v = benefits.value(QStringLiteral("EIB_AMOUNT"));
        if (!firstBenefit.count(id))
            firstBenefit[id] = v;
        if (!v.isNull())
            benefit[id].add(amountOf(v, 26, kAmountColumn, QStringLiteral("benefit item %1").arg(id)));
    }
    auto single = [&](int row, qint64 id) {
        if (firstBenefit.count(id))
            out.stored(row, kAmountColumn, firstBenefit[id]);
    };
    auto group = [&](int row, std::initializer_list<qint64> ids) {
        Sum s;
        for (qint64 id : ids)
            if (benefit.count(id))
                s.add(benefit[id].total);
        if (s.any)
            out.add(row, kAmountColumn, s.text());
    };
    single(26, 1);
    single(27, 2);
    group(28, {12, 13, 14, 7});
    group(30, {5, 4});
    single(31, 6);
    group(35, {8, 9});
    single(36, 10);
    group(37, {11, 15});
}

// The employment with the employer: its particulars, then the year's income from it.
void employment(db::Connection& main, const Request& r, Cells& out)
{
    db::Recordset em = main.query(
        QStringLiteral("SELECT * FROM TAXP_EMPLOYMENT WHERE EM_KEY = ? AND EM_YA = ? AND "
                       "COALESCE(EM_EMP_NO2, '') || COALESCE(EM_EMP_NO3, '') LIKE ? %1 ORDER BY EM_SOURCENO")
            .arg(QLatin1String(db::kLikeEscape)),
        {r.refNo.trimmed(), r.ya.trimmed(), db::likeBeginsWith(r.employerNo.trimmed())});
    if (!em.next())
        return;
    out.stored(11, col(r, 8, 10), em.value(QStringLiteral("EM_EMP_DESIGNATION")));
    out.add(15, 12, dateText(em.value(QStringLiteral("EM_COMMENCE_DATE"))));
    out.add(16, 12, dateText(em.value(QStringLiteral("EM_CESSATION_DATE"))));
    out.stored(70, col(r, 24, 26), em.value(QStringLiteral("EM_EMP_NAME")));
    out.stored(11, 35, em.value(QStringLiteral("EM_STAFFNO")));
    out.add(71, col(r, 24, 26),
            joinPresent({em.text(QStringLiteral("EM_CURR_ADD_LINE1")), em.text(QStringLiteral("EM_CURR_ADD_LINE2"))}));
    out.add(72, col(r, 24, 26),
            joinPresent({em.text(QStringLiteral("EM_CURR_ADD_LINE3")), em.text(QStringLiteral("EM_CURR_POSTCODE")),
                         em.text(QStringLiteral("EM_CURR_CITY")), em.text(QStringLiteral("EM_CURR_STATE"))}));

    db::Recordset ei =
        main.query(QStringLiteral("SELECT * FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ? AND EI_YA = ? AND "
                                  "EI_SOURCE_NO = ? ORDER BY EI_KEY"),
                   {em.value(QStringLiteral("EM_KEY")), em.value(QStringLiteral("EM_YA")),
                    em.integer(QStringLiteral("EM_SOURCENO"))});
    if (!ei.next())
        return;
    const qint64 key = ei.integer(QStringLiteral("EI_KEY"));
    out.stored(24, kAmountColumn, ei.value(QStringLiteral("EI_TAX_ALLOWANCE")));
    out.stored(39, kAmountColumn, ei.value(QStringLiteral("EI_BENEFIT_ACCOM")));
    out.stored(40, kAmountColumn, ei.value(QStringLiteral("EI_PROVIDENT_REFUND")));
    out.stored(41, kAmountColumn, ei.value(QStringLiteral("EI_LOSSONJOB")));
    out.stored(63, 36, ei.value(QStringLiteral("EI_TAX_AXEMPT")));
    const double gratuity = amountOf(ei.value(QStringLiteral("EI_GRATUITY")), 23, kAmountColumn, QStringLiteral("the gratuity"));
    receiptCells(main, key, gratuity, out);
    benefitCells(main, key, out);
}

// The sum of an amount column over the rows of a record whose employer column equals the
// employer's number.
Sum sumOf(db::Connection& main, const QString& sql, const QVariantList& params, const QString& column, int row)
{
    Sum s;
    db::Recordset rs = main.query(sql, params);
    while (rs.next()) {
        const QVariant v = rs.value(column);
        if (!v.isNull())
            s.add(amountOf(v, row, kAmountColumn, column));
    }
    return s;
}

// The window's values, and the boxes that are always 0.
void windowCells(const Request& r, Cells& out)
{
    out.add(3, 31, r.prefix + r.refNo);
    out.add(4, 26, r.ya);
    out.add(4, 5, r.employerNo);
    out.add(10, col(r, 17, 20), r.name);
    out.add(66, col(r, 24, 26), r.officer);
    out.add(68, col(r, 24, 26), r.designation);
    for (int row : {32, 33, 34})
        out.add(row, kAmountColumn, QStringLiteral("0"));
}

// The revenue branch that keeps the taxpayer's file.
void branchCell(db::Connection& main, const QString& refNo, Cells& out)
{
    db::Recordset rs =
        main.query(QStringLiteral("SELECT TP_LHDNM_BRANCH FROM TAXP_PROFILE2 WHERE TP_REF_NO = ?"), {refNo});
    if (rs.next())
        out.stored(4, kAmountColumn, rs.value(0));
}

// The taxpayer's identity card and passport numbers.
void identityCells(db::Connection& main, const Request& r, const QString& refNo, Cells& out)
{
    db::Recordset rs = main.query(
        QStringLiteral("SELECT TP_IC_NEW_1, TP_IC_NEW_2, TP_IC_NEW_3, TP_PASSPORT_NO FROM TAXP_PROFILE WHERE "
                       "COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || COALESCE(TP_REF_NO3, '') LIKE ? %1 "
                       "ORDER BY COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || COALESCE(TP_REF_NO3, '')")
            .arg(QLatin1String(db::kLikeEscape)),
        {db::likeBeginsWith(refNo)});
    if (rs.next()) {
        out.add(12, col(r, 8, 10), rs.text(0) + rs.text(1) + rs.text(2));
        out.stored(12, 35, rs.value(3));
    }
}

// The first key of the year's record in `table`; none when the year has no such record.
std::optional<QVariant> yearKey(db::Connection& main, const char* table, const char* key, const char* refColumn,
                                const char* yaColumn, const QVariant& refNo, const QVariant& ya)
{
    const QVariant k = main.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %1")
                                       .arg(QLatin1String(key), QLatin1String(table), QLatin1String(refColumn),
                                            QLatin1String(yaColumn)),
                                   {refNo, ya});
    if (!k.isValid() || k.isNull())
        return std::nullopt;
    return k;
}

// The insurance premium the employer deducted, as the computation's relief line shows it.
void insuranceCells(db::Connection& main, const Request& r, Cells& out)
{
    const auto tcKey = yearKey(main, "TAX_COMPUTATION", "TC_KEY", "TC_REF_NO", "TC_YA", r.refNo, r.ya);
    if (!tcKey)
        return;
    db::Recordset rs =
        main.query(QStringLiteral("SELECT TCR_POLICYNO, TCR_NAME, TCR_AMOUNT FROM TAX_RELIEF_14 WHERE TC_KEY = ? AND "
                                  "TCR_EMP_EA_SHOW = 1 AND TCR_EMP_NO = ? ORDER BY TCR_LINE"),
                   {*tcKey, r.employerNo});
    if (rs.next()) {
        out.stored(13, col(r, 8, 10), rs.value(0));
        out.stored(54, col(r, 9, 10), rs.value(1));
        out.stored(55, 36, rs.value(2));
    }
}

// The other sources' lines the employer paid, by the row of the statement they post to.
void otherSourceCells(db::Connection& main, const Request& r, const QString& refNo, const QString& ya, Cells& out)
{
    const schema::RecordColumns& os = source_columns::kOtherSource.record;
    const auto osKey = yearKey(main, os.table, os.key, os.refNo, os.year, refNo, ya);
    if (!osKey)
        return;
    for (const auto& [row, post] : {std::pair{44, "1"}, std::pair{45, "2"}}) {
        const Sum s = sumOf(main,
                            source_columns::linesOfRecord(
                                source_columns::kOtherSourceOthers,
                                {.columns = "OSD_AMOUNT", .condition = "OSD_EMP_NO = ? AND OSD_EMP_POST_EA = ?"}),
                            {*osKey, r.employerNo, QString::fromLatin1(post)}, QStringLiteral("OSD_AMOUNT"), row);
        out.add(row, kAmountColumn, s.any ? s.text() : QStringLiteral("0"));
    }
}

// The deductions from the pay: the monthly tax, the CP38 instalments and the zakat.
void instalmentCells(db::Connection& main, const Request& r, const QString& refNo, const QString& ya, Cells& out)
{
    const auto inKey = yearKey(main, "TAX_INSTALMENT", "IN_KEY", "IN_REF_NO", "IN_YA", refNo, ya);
    if (!inKey)
        return;
    const QString sql = QStringLiteral("SELECT %1 FROM TAX_INSTALMENT_DETAIL WHERE IN_KEY = ? AND IND_EMP_FILENO = ?");
    for (const auto& [row, column] :
         {std::pair{49, "IND_STD"}, std::pair{50, "IND_CP38"}, std::pair{51, "IND_ZAKAT"}}) {
        const QString c = QString::fromLatin1(column);
        const Sum s = sumOf(main, sql.arg(c), {*inKey, r.employerNo}, c, row);
        out.add(row, kAmountColumn, s.any ? s.text() : QStringLiteral(" "));
    }
}

// Up to two incomes of preceding years the employer paid, the latest first.
void precedingYearCells(db::Connection& main, const Request& r, const QString& refNo, const QString& ya, Cells& out)
{
    const auto pyKey = yearKey(main, "PRECEDING_YEAR", "PY_KEY", "PY_REF_NO", "PY_YA", refNo, ya);
    if (!pyKey)
        return;
    db::Recordset rs = main.query(
        QStringLiteral("SELECT PY_PAYMENT_YEAR, PY_INCOME_TYPE, PY_AMOUNT, PY_EPF, PY_STD_DEDUCTION FROM "
                       "PRECEDING_YEAR_DETAIL WHERE PY_KEY = ? AND PY_EMP_NO = ? "
                       "ORDER BY PY_PAYMENT_YEAR DESC, PY_DKEY"),
        {*pyKey, r.employerNo.trimmed()});
    const int columns[] = {2, 9, 17, 25, 35};
    for (int n = 1; n <= 2 && rs.next(); ++n)
        for (int i = 0; i < 5; ++i)
            out.add(59 + n, columns[i], rs.isNull(rs.columnNames().at(i)) ? QStringLiteral("0") : rs.text(i));
}

}  // namespace

std::vector<Cell> StatementCells(db::Connection& main, const Request& r)
{
    Cells out;
    const QString refNo = r.refNo.trimmed();
    const QString ya = r.ya.trimmed();
    windowCells(r, out);
    branchCell(main, refNo, out);
    employment(main, r, out);
    identityCells(main, r, refNo, out);
    insuranceCells(main, r, out);
    otherSourceCells(main, r, refNo, ya, out);
    instalmentCells(main, r, refNo, ya, out);
    precedingYearCells(main, r, refNo, ya, out);
    return out.take();
}

void ExportStatement(db::Connection& main, const Request& r, const QString& templatePath, const QString& savePath)
{
    try {
        const std::vector<Cell> cells = StatementCells(main, r);
        workbook::TemplateFill wb = workbook::TemplateFill::open(templatePath);
        for (const Cell& c : cells)
            wb.write(kSheet, c.row, c.column, c.text, true);
        wb.saveAs(savePath);
    } catch (const workbook::WorkbookError& e) {
        throw FillError(e.description());
    } catch (const db::DbError& e) {
        throw FillError(QStringLiteral("Form EA cannot be filled: %1").arg(e.description()));
    }
}

std::optional<QString> FirstEmployerNoStartingWith(db::Connection& main, const QString& refNo, const QString& ya,
                                                   const QString& text)
{
    db::Recordset rs = main.query(
        QStringLiteral("SELECT EM_EMP_NO2, EM_EMP_NO3 FROM TAXP_EMPLOYMENT WHERE EM_YA = ? AND EM_KEY = ? AND "
                       "COALESCE(EM_EMP_NO2, '') || COALESCE(EM_EMP_NO3, '') LIKE ? %1 ORDER BY EM_EMP_NO1")
            .arg(QLatin1String(db::kLikeEscape)),
        {ya, refNo, db::likeBeginsWith(text.trimmed())});
    if (!rs.next())
        return std::nullopt;
    return (rs.text(0) + rs.text(1)).trimmed();
}

QString TemplatePath(const QString& language, const QString& ya)
{
    const QString lang = language.trimmed();
    const QString year = ya.trimmed();
    if (year.isEmpty() || !law::hasFormEaWorkbook(year))
        return QString();
    if (lang == QLatin1String("MAL"))
        return files::programPath(QStringLiteral("Template/FormEA_2010_MAL.xlsx"));
    if (lang == QLatin1String("ENG"))
        return files::programPath(QStringLiteral("Template/FormEA_2010_ENG.xlsx"));
    return QString();
}

QString ProposedOutput(const QString& prefix, const QString& refNo, const QString& ya)
{
    return QDir(files::savingFolder())
        .filePath(QStringLiteral("FormEA") + prefix.trimmed() + refNo.trimmed() + QLatin1Char('_') + ya.trimmed() +
                  QStringLiteral(".xlsx"));
}

}  // namespace formea
