/*
 * Loads, saves, deletes and lists adjusted-income records in the database. A load reads the stored
 * row, lays the account's present figures over it, adds the entered lines and works the totals out
 * again; a save works them out, writes the row, replaces the entered lines and has the tax
 * computation brought up to date in the same transaction. Lines of categories "1" and "4" are
 * found by taxpayer, year and source and the other lines by the record's key, a split that
 * reading, writing, deleting and the version check must all follow.
 */
#include "income/adjusted/adjusted_store.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/schema/adjusted_columns.h"
#include "income/adjusted/derivation.h"
#include "income/adjusted/schema_adjusted_income.h"
#include "income/common/record_store.h"
#include "income/common/taxpayer_identity.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "platform/db/record_version.h"
#include "reference/code_tables.h"

#include <algorithm>
#include <span>

namespace adjusted {

namespace {

// The constants of a file are initialised from top to bottom, so kRecords has to stay above the
// names taken from it.
const income::RecordTable kRecords{income_schema::kAdjustedIncome};
const QString kRecordTable = kRecords.table;
const QString kDetails = QLatin1String(source_columns::kAdjustmentLines.table);
const QString kFurther = QLatin1String(source_columns::kFurtherDeductionLines.table);
const QString kLossTable = QLatin1String(source_columns::kNonAllowableLoss.table());
const QString kIncomeTable = QLatin1String(source_columns::kNonTaxableIncome.table());
const QString kBusiness = QLatin1String(source_columns::adjusted::kBusiness);
const QString kOther = QStringLiteral("OTHER");

// Applied to both sides when source identifiers are compared, so that " 1-a" and "1-A" count as
// the same source.
QString norm(const QString& s)
{
    return s.trimmed().toUpper();
}

// The figure columns of INCOME_ADJUSTED, in the order a save writes them: a pair stores its net
// in whole ringgit, any other box its text.
struct FigureColumn {
    const char* column;
    Box box;
    bool pair;
    // Read only when `pair` is set; a row with a single box repeats that box here as a filler.
    Box minus;
};
// figureValues, readStatement and enteredRows all walk this table, so a column added here is
// written, loaded and included in the version check at once. A pair is stored as one signed
// number: a loss of 1,250 goes into ADJ_PNL_BAL as the whole-ringgit text of -1250, and setPair
// splits it again on loading.
const FigureColumn kFigures[] = {
    {"ADJ_PNL_BAL", Box::BalProfit, true, Box::BalLoss},
    {"ADJ_DIVIDEND", Box::NBDividend, false, Box::NBDividend},
    {"ADJ_RENTAL", Box::NBRental, false, Box::NBRental},
    {"ADJ_ROYALTY", Box::NBRoyalty, false, Box::NBRoyalty},
    {"ADJ_INTEREST", Box::NBInterest, false, Box::NBInterest},
    {"ADJ_SEC4A", Box::NBOther, false, Box::NBOther},
    {"ADJ_TOT_NONBS_IN", Box::TotNonBs, false, Box::TotNonBs},
    {"ADJ_OTHER_BUS_SOURCE", Box::OtherSourceIncome, false, Box::OtherSourceIncome},
    {"ADJ_TOT_BS_IN", Box::TotBsIncome, true, Box::TotBsLoss},
    {"ADJ_BI_NON_ALLOW_LOS_PL", Box::NALoss, false, Box::NALoss},
    {"ADJ_BI_NON_ALLOW_LOS", Box::NALossOther, false, Box::NALossOther},
    {"ADJ_BI_SUR_MINING", Box::SurplusMiningAllowance, false, Box::SurplusMiningAllowance},
    {"ADJ_BI_TAXABLE_NIPNL", Box::TaxableIncomeNotInPL, false, Box::TaxableIncomeNotInPL},
    {"ADJ_BI_TOTAL_BS_IN_ADD", Box::TotalNonAllowable, false, Box::TotalNonAllowable},
    {"ADJ_BI_NON_TAXABLE_PNL", Box::NTaxIn, false, Box::NTaxIn},
    {"ADJ_BI_NON_TAXABLE", Box::NTaxInOther, false, Box::NTaxInOther},
    {"ADJ_BI_TOTAL_BS_IN2", Box::TotBIProfit, true, Box::TotBILoss},
    {"ADJ_BI_BUSINESS_INCOME", Box::BusinessIncomeProfit, true, Box::BusinessIncomeLoss},
    {"ADJ_BE_NON_ALLOW_EXP", Box::NonAllowExpCharges, false, Box::NonAllowExpCharges},
    {"ADJ_BE_MINING", Box::MiningAllowing, false, Box::MiningAllowing},
    {"ADJ_BE_SURPLUS_MINING_EXP", Box::AddMiningExp, false, Box::AddMiningExp},
    {"ADJ_BE_FURTHER_DEDUCT", Box::FurtherDeduct, false, Box::FurtherDeduct},
    {"ADJ_BE_TOTAL", Box::TotBSExp, false, Box::TotBSExp},
    {"ADJ_BE_TOTAL_ADJ", Box::TotalAdjustExpAdd, true, Box::TotalAdjustExpLess},
    {"ADJ_INCOME_LOSS", Box::AdIn, true, Box::AdLoss},
    {"ADJ_OTHER", Box::OtherAdj, false, Box::OtherAdj},
    {"ADJ_01", Box::OtherBusinessIncome, false, Box::OtherBusinessIncome},
};

// The columns the tax computation keeps; a new record starts them at "0".
const char* const kKeptColumns[] = {"ADJSI_BALANCING_CHARGES",
                                    "ADJSI_CA_UTILISED",
                                    "ADJSI_REV_ALL_SCH7A",
                                    "ADJSI_7A_RATE1",
                                    "ADJSI_7A_QUL_CAP_EXP",
                                    "ADJSI_7A_QUL_CAP_EXP_TOT",
                                    "ADJSI_7A_BAL_ALLOWANCE",
                                    "ADJSI_7A_TOTAL1",
                                    "ADJSI_7A_REST_RATE",
                                    "ADJSI_7A_RESTRICT",
                                    "ADCA_BAL_BF",
                                    "ADCA_AA",
                                    "ADCA_IA",
                                    "ADCA_NA",
                                    "ADCA_CA_CURR",
                                    "ADCA_BA",
                                    "ADCA_CURR_BA",
                                    "ADCA_UTIL",
                                    "ADCA_BAL_CF",
                                    "ADJ_B7A_RA_WITHDRAWAL",
                                    "ADJ_B7A_RA_ADJUSTMENT",
                                    "ADJSI_EA_WITHDRAWAL",
                                    "ADJ_INCOME_EXCEMPTED",
                                    "ADJ_B7A_BF",
                                    "ADJ_B7A_CURR_CLAIM",
                                    "ADJ_B7A_TOTAL",
                                    "ADJ_B7A_CURR_CLAIM_UTIL",
                                    "ADJ_B7A_CF",
                                    "ADCA_BC",
                                    "ADJSI_EA_BAL_BF",
                                    "ADJSI_EA_CURR",
                                    "ADJSI_EA_PREVIOUS",
                                    "ADJSI_EA_RATE1",
                                    "ADJSI_EA_ALLOWANCE",
                                    "ADJSI_EA_TOTAL",
                                    "ADJSI_EA_RATE2",
                                    "ADJSI_EA_RESTRICT",
                                    "ADJSI_EA_ABSORBED",
                                    "ADJ_EA_BF",
                                    "ADJ_EA_CURR_CLAIM",
                                    "ADJ_EA_TOTAL",
                                    "ADJ_EA_CURR_CLAIM_UTIL",
                                    "ADJ_EA_CF"};

// The figures of a record and the statutory income that follows from its adjusted income, with
// the balancing charges (b), capital allowances utilised (c) and Schedule 7A allowance (r) the
// computation last stored.
db::Row figureValues(const AdjustedIncomeRecord& r, double b, double c, double rs, const QString& company,
                     const QString& mainBusiness)
{
    const Statement& s = r.statement;
    db::Row row;
    for (const FigureColumn& f : kFigures) {
        if (f.pair)
            row.emplace_back(QLatin1String(f.column), amount::formatWhole(s.net(f.box, f.minus)));
        else
            row.emplace_back(QLatin1String(f.column), s[f.box]);
    }
    // The statutory figures start from the adjusted income box, which is "0" when the result is a
    // loss, so the loss itself does not enter them. With an adjusted income of 1,000, b 200, c 300
    // and rs 100, the three columns below get 1,200, 900 and 800.
    const double a = amount::parse(s[Box::AdIn]);
    row.emplace_back(QStringLiteral("ADJSI_ADJUSTED_BUS_INCOME"), s[Box::AdIn]);
    row.emplace_back(QStringLiteral("ADJSI_TOTAL"), amount::formatWhole(a + b));
    row.emplace_back(QStringLiteral("ADJSI_STAT_BUSINESS_INCOME"), amount::formatWhole(a + b - c));
    row.emplace_back(QStringLiteral("ADJSI_NET_STAT_INCOME"), amount::formatWhole(a + b - c - rs));
    row.emplace_back(QStringLiteral("ADJ_02"), company);
    row.emplace_back(QStringLiteral("ADJ_03"), mainBusiness);
    return row;
}

// Where the record's entered lines of the two shared line tables are.
const char* const kOtherLossWhere =
    "TRIM(NL_REF_NO) = ? AND TRIM(NL_YA) = ? AND TRIM(NL_SOURCENO) = ? AND NL_CATEGORIZED = 'OTHER'";
// Both conditions take three values, in the order ownerOf gives them. The 'OTHER' mark has to
// equal kOther, which insertLines writes: if the two differed, saved lines would be neither found
// by a load nor removed by the next save.
const char* const kOtherIncomeWhere =
    "TRIM(NT_REF_NO) = ? AND TRIM(NT_YA) = ? AND TRIM(NT_SOURCE) = ? AND NT_CATEGORIZED = 'OTHER'";

// Reference number, year and source, in the order of the placeholders in the two conditions above,
// and trimmed because those conditions trim the columns.
db::Params ownerOf(const AdjustedIncomeRecord& r)
{
    return {r.refNo.trimmed(), r.ya.trimmed(), r.business.trimmed()};
}

// The lines kept by the record's taxpayer, year and source rather than by its key.
void deleteOwnerLines(db::Connection& conn, const AdjustedIncomeRecord& r)
{
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kLossTable, QLatin1String(kOtherLossWhere)), ownerOf(r));
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kIncomeTable, QLatin1String(kOtherIncomeWhere)),
                 ownerOf(r));
}

// The lines a save writes anew (the notional allowances under the key are the capital-allowance
// dialog's, which a save of the record leaves as they are).
void deleteLines(db::Connection& conn, const AdjustedIncomeRecord& r)
{
    conn.deleteRows(kDetails, {{kRecords.key, r.key}});
    conn.deleteRows(kFurther, {{kRecords.key, r.key}});
    deleteOwnerLines(conn, r);
}

// Appends a line of a table whose keys start at 0.
void insertNumbered(db::Connection& conn, const QString& table, const QString& keyColumn, db::Row row)
{
    // MAX over an empty table gives null, and the first line then takes key 0. In a table that
    // already has rows, insertWithNewKey chooses the key.
    const QVariant highest = conn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table));
    if (highest.isValid() && !highest.isNull()) {
        conn.insertWithNewKey(table, keyColumn, std::move(row));
        return;
    }
    row.insert(row.begin(), {keyColumn, 0});
    conn.insertRow(table, row);
}

// A line's row: its values under the declared columns from the first, in the table's order (the
// columns after the last value are left out).
db::Row lineRow(std::span<const source_columns::SourceColumn> columns, std::initializer_list<QVariant> values)
{
    // Values and columns are matched by position alone, so the values must follow the declared
    // order, and there must be no more of them than columns, since the iterator is not compared
    // with the end.
    db::Row row;
    auto c = columns.begin();
    for (const QVariant& v : values)
        row.emplace_back(QLatin1String((c++)->name), v);
    return row;
}

// Only adds rows, so deleteLines has to run first or the lines would be stored twice. The record's
// key must be set as well, because the detail and further-deduction rows carry it.
void insertLines(db::Connection& conn, const AdjustedIncomeRecord& r)
{
    for (const AdjustmentLine& l : r.adjustments) {
        const QString code = l.category.trimmed();
        if (code == QLatin1String("1") || code == QLatin1String("4")) {
            // The key is the first declared column; subspan(1) leaves it out of the values because
            // insertNumbered supplies it.
            const source_columns::SourceDeclaration& lines =
                code == QLatin1String("1") ? source_columns::kNonAllowableLoss : source_columns::kNonTaxableIncome;
            // Prefix, reference number, year, description, amount, category, source, the spare
            // column and the line's number, after the key.
            insertNumbered(conn, QLatin1String(lines.table()), QLatin1String(lines.record.key),
                           lineRow(lines.columns.subspan(1), {r.prefix, r.refNo, r.ya, l.item.trimmed(), l.amount,
                                                              kOther, r.business, QString(), l.number}));
            continue;
        }
        const Category* cat = CategoryOf(code);
        if (!cat || cat->storedType.isEmpty())
            continue;  // "7" and unknown codes belong to no table of item lines
        conn.insertRow(kDetails, lineRow(source_columns::kAdjustmentLines.columns,
                                         {r.key, code, cat->storedType, l.number, l.item, l.amount, QString()}));
    }
    // A further deduction has no category field, so its code and name are written as constants.
    // The claim's description is stored with the line, so a later change in the CLAIM table does
    // not alter what a saved line shows.
    for (const FurtherDeduction& d : r.furtherDeductions)
        conn.insertRow(kFurther, lineRow(source_columns::kFurtherDeductionLines.columns,
                                         {r.key, QStringLiteral("7"), QStringLiteral("Further Deductions"), d.number,
                                          d.claimCode, d.claim, d.deduction, d.amount, QString()}));
}

// A save refused: an information box under the application's title.
store::Refusal refused(const QString& message)
{
    return income::RefusalBox(message, msgbox::vbInformation, {}, QString());
}

// Writes the record and its lines, without the recomputation.
void storeRecord(db::Connection& conn, AdjustedIncomeRecord& r)
{
    // Worked out again here, so the stored totals agree with their parts even when the caller
    // changed a box without calling workOut.
    r.workOut();
    // The main business is looked up through the company of the source, so the company has to be
    // found first; figureValues stores both with the record.
    const QString company = GetCompanyOfSource(conn, r.refNo, r.ya, r.business);
    const QString mainBusiness = GetPLMainBusiness(conn, r.refNo, r.ya, company);
    // Key 0 means insert, any other key means update. Either branch refuses by throwing, before
    // anything has been written, and the caller then never reaches its commit.
    if (r.key == 0) {
        if (AdjustedIncomeExists(conn, r.refNo, r.ya, r.business))
            throw store::Refused(
                refused(QStringLiteral("Source already exists for selected\nReference No. and Year !")));
        db::Row row = income::IdentityRow(kRecords, r.trimmed());
        row.emplace_back(kBusiness, r.business.trimmed());
        for (auto& v : figureValues(r, 0, 0, 0, company, mainBusiness))
            row.push_back(std::move(v));
        // Written for a new row only. The update below does not name these columns, so what the
        // tax computation last stored in them survives a save of the record.
        for (const char* c : kKeptColumns)
            row.emplace_back(QLatin1String(c), QStringLiteral("0"));
        // The new key goes back into the record because the lines inserted below refer to it and
        // the save reports it to its caller.
        r.key = conn.insertWithNewKey(kRecordTable, kRecords.key, row);
    } else {
        // Reads the three amounts that figureValues needs for the statutory income, where a new
        // record uses zeros. The same query shows whether the record is still there.
        db::Recordset rs = conn.query(QStringLiteral("SELECT ADJSI_BALANCING_CHARGES, ADJSI_CA_UTILISED, "
                                                     "ADJSI_REV_ALL_SCH7A FROM %1 WHERE %2 = ?")
                                          .arg(kRecordTable, kRecords.key),
                                      {r.key});
        if (!rs.next())
            throw store::Refused(refused(QStringLiteral("Record not found !")));
        conn.updateRow(kRecordTable,
                       figureValues(r, amount::parse(rs.text(0)), amount::parse(rs.text(1)), amount::parse(rs.text(2)),
                                    company, mainBusiness),
                       {{kRecords.key, r.key}});
    }
    // Lines left under the key or the source (by an earlier record of it) are replaced too.
    deleteLines(conn, r);
    insertLines(conn, r);
}

void recompute(computation::ComputationContext& ctx, const AdjustedIncomeRecord& r)
{
    computation::UpdateComputation(ctx, r.ya, r.prefix, r.refNo, r.fileNo, r.name, r.ic);
}

// A stored figure as its box shows it when loaded.
QString storedText(const db::Recordset& rs, const char* column)
{
    // Only null becomes "0"; any other stored text is returned as it was read.
    return rs.isNull(QLatin1String(column)) ? QStringLiteral("0") : rs.text(QLatin1String(column));
}

int lineNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

QString BusinessSourceDetails::codeAndType() const
{
    return code + QStringLiteral(" - ") + type;
}

QString BusinessSourceDetails::registration() const
{
    return registrationNo + QStringLiteral(" - ") + entity;
}

// An identifier is the company code, a hyphen and the source number, so "1-1" stands for
// BC_COMPANY 1 with BC_SOURCENO 1. It is put together and compared here rather than in the query,
// so that case and outer blanks make no difference. Should several rows match, the first by
// company and source number is taken.
std::optional<BusinessSourceDetails> FindBusinessSource(db::Connection& conn, const QString& refNo, const QString& ya,
                                                        const QString& sourceId)
{
    const QString wanted = norm(sourceId);
    // A built identifier contains at least its hyphen, so an empty one could match no row and the
    // query can be spared.
    if (wanted.isEmpty())
        return std::nullopt;
    db::Recordset rs = conn.query(QStringLiteral("SELECT BC_COMPANY, BC_SOURCENO, BC_CODE, BC_TYPE, BC_BUS_REG_NO, "
                                                 "BC_BUS_ENTITY FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? "
                                                 "ORDER BY BC_COMPANY, BC_SOURCENO"),
                                  {refNo.trimmed(), ya.trimmed()});
    while (rs.next()) {
        const QString company = rs.text(0).trimmed();
        if (norm(company + QLatin1Char('-') + rs.text(1).trimmed()) != wanted)
            continue;
        return BusinessSourceDetails{company, rs.text(2).trimmed(), rs.text(3).trimmed(), rs.text(4).trimmed(),
                                     rs.text(5).trimmed()};
    }
    return std::nullopt;
}

// The source is compared in code through norm, so a record stored as "1-1 " still counts as a
// duplicate of "1-1". `except` names a key to pass over, so that a stored record is not taken for
// its own duplicate.
bool AdjustedIncomeExists(db::Connection& conn, const QString& refNo, const QString& ya, const QString& sourceId,
                          qint64 except)
{
    // The taxpayer and year are stored trimmed (older rows trimmed by the upgrade): compared as
    // they are, the index on them finds the taxpayer's records.
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT ADJ_KEY, ADJ_BUSINESS FROM INCOME_ADJUSTED WHERE ADJ_REF_NO = ? AND ADJ_YA = ?"),
        {refNo.trimmed(), ya.trimmed()});
    while (rs.next())
        if (norm(rs.text(1)) == norm(sourceId) && rs.integer(QStringLiteral("ADJ_KEY")) != except)
            return true;
    return false;
}

bool HasProfitLossAccount(db::Connection& conn, const QString& refNo, const QString& ya)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? AND PL_YA = ?"),
                       {refNo.trimmed(), ya.trimmed()})
               .toLongLong() > 0;
}

// MIN picks the lowest matching year. When none matches it gives null, which the caller receives
// as an empty string.
QString FirstProfitLossYearStartingWith(db::Connection& conn, const QString& text)
{
    const QVariant v = conn.scalar(QStringLiteral("SELECT MIN(PL_YA) FROM PROFIT_LOSS_ACCOUNT WHERE %1")
                                       .arg(reference::beginsWith(QStringLiteral("PL_YA"))),
                                   {reference::beginsWithPattern(text.trimmed())});
    return v.isNull() ? QString() : v.toString().trimmed();
}

// DISTINCT compares the stored texts, so a year stored both with and without blanks comes back
// twice; trimming and the check against the list reduce it to one entry. Blank years are left out,
// and the latest year comes first.
QStringList ProfitLossYears(db::Connection& conn)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT DISTINCT PL_YA FROM PROFIT_LOSS_ACCOUNT ORDER BY PL_YA DESC"));
    QStringList out;
    while (rs.next())
        if (const QString ya = rs.text(0).trimmed(); !ya.isEmpty() && !out.contains(ya))
            out << ya;
    return out;
}

QStringList ProfitLossRefNos(db::Connection& conn, const QString& ya)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT DISTINCT PL_REF_NO FROM PROFIT_LOSS_ACCOUNT WHERE PL_YA = ? ORDER BY PL_REF_NO"),
        {ya.trimmed()});
    QStringList out;
    while (rs.next())
        if (const QString ref = rs.text(0).trimmed(); !ref.isEmpty() && !out.contains(ref))
            out << ref;
    return out;
}

// The codes are returned as stored, not trimmed, which matters because ClaimDescription compares
// CL_CODE with exactly the text it is given.
QStringList ActiveClaimCodes(db::Connection& conn)
{
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT CL_CODE FROM CLAIM WHERE UPPER(TRIM(CL_ACTIVATE)) = 'YES' ORDER BY CL_CODE"));
    QStringList out;
    while (rs.next())
        out << rs.text(0);
    return out;
}

// No value means the code is unknown, which keeps it apart from a known code whose description is
// empty.
std::optional<QString> ClaimDescription(db::Connection& conn, const QString& code)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT CL_DESC FROM CLAIM WHERE CL_CODE = ?"), {code});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0);
}

// Of several matches the lowest code is returned. beginsWith writes the condition and
// beginsWithPattern the value bound to it, so the two must be used together.
std::optional<std::pair<QString, QString>> FirstClaimStartingWith(db::Connection& conn, const QString& text)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT CL_CODE, CL_DESC FROM CLAIM WHERE %1 ORDER BY CL_CODE")
                                      .arg(reference::beginsWith(QStringLiteral("CL_CODE"))),
                                  {reference::beginsWithPattern(text)});
    if (!rs.next())
        return std::nullopt;
    return std::pair{rs.text(0), rs.text(1)};
}

// One more than the highest key, or 0 for an empty table: a highest key of 41 gives 42. The key is
// not reserved, since insertNumbered settles the key again when the line is saved, so lines stored
// in between can make the two differ.
qint64 NextAdjustmentKey(db::Connection& conn, LineTable table)
{
    const schema::RecordColumns& lines = table == LineTable::NonAllowableLoss
                                             ? source_columns::kNonAllowableLoss.record
                                             : source_columns::kNonTaxableIncome.record;
    const QVariant highest =
        conn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(lines.key), QLatin1String(lines.table)));
    return highest.isValid() && !highest.isNull() ? highest.toLongLong() + 1 : 0;
}

// Builds the record in memory only; its key stays 0, which marks it as not yet stored. A reference
// number without a taxpayer leaves the name, prefix, file number and identity number empty, but
// the statement is still derived.
AdjustedIncomeRecord NewAdjustedIncome(db::Connection& conn, const QString& refNo, const QString& ya,
                                       const QString& sourceId)
{
    AdjustedIncomeRecord r;
    r.ya = ya.trimmed();
    r.refNo = refNo.trimmed();
    r.business = sourceId.trimmed();
    if (const auto t = income::FindTaxpayerIdentity(conn, refNo.trimmed())) {
        r.prefix = t->prefix.trimmed();
        r.name = t->name.trimmed();
        r.fileNo = t->fileNo.trimmed();
        r.ic = t->icDashed;
    }
    // Needs the reference number, year and source set above, and has to come before workOut, which
    // reads the boxes it fills.
    r.applyDerivation(DeriveFromProfitLoss(conn, r.refNo, r.ya, r.business));
    r.workOut();
    return r;
}

namespace {

// The figures of a stored record's own row, into its statement.
void readStatement(const db::Recordset& rs, Statement& s)
{
    // Reverses figureValues: a stored net of -1250 becomes "0" in the plus box and "1,250" in the
    // minus box. Single boxes take the stored text first; the second loop then formats some of
    // them again, passing over null columns, which keep the "0" from storedText.
    for (const FigureColumn& f : kFigures) {
        if (f.pair)
            s.setPair(f.box, f.minus, amount::parse(rs.text(QLatin1String(f.column))));
        else
            s[f.box] = storedText(rs, f.column);
    }
    // The classes of income and the other sources' income show whole ringgit.
    for (const auto& [column, box] :
         {std::pair{"ADJ_DIVIDEND", Box::NBDividend}, std::pair{"ADJ_RENTAL", Box::NBRental},
          std::pair{"ADJ_ROYALTY", Box::NBRoyalty}, std::pair{"ADJ_INTEREST", Box::NBInterest},
          std::pair{"ADJ_SEC4A", Box::NBOther}, std::pair{"ADJ_OTHER_BUS_SOURCE", Box::OtherSourceIncome}})
        if (!rs.isNull(QLatin1String(column)))
            s[box] = amount::formatWhole(amount::parse(rs.text(QLatin1String(column))));
}

// The entered lines of the record of `key`: non-taxable income, then non-allowable losses (both
// kept by the record's owner), then the other categories, then the further deductions.
void readEnteredLines(db::Connection& conn, qint64 key, AdjustedIncomeRecord& r)
{
    const struct {
        const char* category;
        const char* select;
        const char* where;
    } ownersLines[] = {{"4", "SELECT NT_2, NT_DESC, NT_AMOUNT FROM %1 WHERE %2 ORDER BY NT_KEY", kOtherIncomeWhere},
                       {"1", "SELECT NL_2, NL_DESC, NL_AMOUNT FROM %1 WHERE %2 ORDER BY NL_KEY", kOtherLossWhere}};
    for (const auto& lines : ownersLines) {
        const QString table = QLatin1String(lines.category) == QLatin1String("4") ? kIncomeTable : kLossTable;
        // ownerOf takes the reference number, year and source from the record, so the caller must
        // have set them before these lines can be found.
        db::Recordset rs =
            conn.query(QString::fromLatin1(lines.select).arg(table, QLatin1String(lines.where)), ownerOf(r));
        while (rs.next())
            r.adjustments.push_back({QString::fromLatin1(lines.category), rs.text(0), rs.text(1), rs.text(2)});
    }
    // Collected apart from r.adjustments so that the sort below touches only these lines, and
    // those of "4" and "1" already read keep their key order.
    std::vector<AdjustmentLine> details;
    db::Recordset d = conn.query(
        QStringLiteral("SELECT ADJD_ID, ADJD_NO, ADJD_ITEM, ADJD_AMOUNT FROM %1 WHERE ADJ_KEY = ?").arg(kDetails),
        {key});
    while (d.next())
        details.push_back({d.text(0).trimmed(), d.text(1), d.text(2), d.text(3)});
    // By category and line number (the table keeps no order of its own).
    std::stable_sort(details.begin(), details.end(), [](const AdjustmentLine& a, const AdjustmentLine& b) {
        // Comparing the codes as text is enough because each is a single digit. The sort is
        // stable, so lines with the same number stay in the order they were read.
        return a.category != b.category ? a.category < b.category : lineNumber(a.number) < lineNumber(b.number);
    });
    r.adjustments.insert(r.adjustments.end(), details.begin(), details.end());
    db::Recordset fd = conn.query(QStringLiteral("SELECT ADJD_NO, ADJD_CLAIM_CODE, ADJD_CLAIM, ADJD_ITEM, ADJD_AMOUNT "
                                                 "FROM %1 WHERE ADJ_KEY = ?")
                                      .arg(kFurther),
                                  {key});
    while (fd.next())
        r.furtherDeductions.push_back({fd.text(0), fd.text(1), fd.text(2), fd.text(3), fd.text(4)});
    std::stable_sort(r.furtherDeductions.begin(), r.furtherDeductions.end(),
                     [](const FurtherDeduction& a, const FurtherDeduction& b) {
                         return lineNumber(a.number) < lineNumber(b.number);
                     });
}

}  // namespace

// The order of the steps is binding. The identity is trimmed first, because the account and the
// lines kept by owner are looked up with it, and the totals come last, because they read what the
// other steps put into the boxes.
std::optional<AdjustedIncomeRecord> LoadAdjustedIncome(db::Connection& conn, qint64 key)
{
    return income::LoadStored<AdjustedIncomeRecord>(
        conn, kRecords, key, [&](const db::Recordset& rs, AdjustedIncomeRecord& r) {
            // The year and the reference number with its prefix are read trimmed, the rest as stored.
            r.ya = r.ya.trimmed();
            r.prefix = r.prefix.trimmed();
            r.refNo = r.refNo.trimmed();
            r.business = rs.text(kBusiness).trimmed();
            // The stored figures go in first and the account's present ones over them. What lasts
            // from the row is the balance when there is no account, and the adjustment totals:
            // readEnteredLines fills the lists without totalling them, so those boxes keep their
            // stored text.
            readStatement(rs, r.statement);
            r.applyDerivation(DeriveFromProfitLoss(conn, r.refNo, r.ya, r.business));
            readEnteredLines(conn, key, r);
            r.workOut();
        });
}

namespace {

// The rows of a record that make its version, by the columns its window stores.
std::vector<db::RecordRows> enteredRows(qint64 key, const db::Params& owner)
{
    // Every figure column counts towards the version, totals included. The columns in kKeptColumns
    // are not among them, so a change to those alone does not make the record look edited.
    QStringList figures;
    for (const FigureColumn& f : kFigures)
        figures << QLatin1String(f.column);
    const QString adjKey = QStringLiteral("ADJ_KEY");
    // The first three tables are picked by key and the last two by owner. The columns named for
    // the four line tables are the ones readEnteredLines loads; one added there has to be added
    // here, or a change to it would go unnoticed.
    return {{kRecordTable, {{adjKey, key}}, {}, {}, figures},
            {kDetails,
             {{adjKey, key}},
             {},
             {},
             {QStringLiteral("ADJD_ID"), QStringLiteral("ADJD_NO"), QStringLiteral("ADJD_ITEM"),
              QStringLiteral("ADJD_AMOUNT")}},
            {kFurther,
             {{adjKey, key}},
             {},
             {},
             {QStringLiteral("ADJD_NO"), QStringLiteral("ADJD_CLAIM_CODE"), QStringLiteral("ADJD_CLAIM"),
              QStringLiteral("ADJD_ITEM"), QStringLiteral("ADJD_AMOUNT")}},
            {kLossTable,
             {},
             QLatin1String(kOtherLossWhere),
             owner,
             {QStringLiteral("NL_2"), QStringLiteral("NL_DESC"), QStringLiteral("NL_AMOUNT")}},
            {kIncomeTable,
             {},
             QLatin1String(kOtherIncomeWhere),
             owner,
             {QStringLiteral("NT_2"), QStringLiteral("NT_DESC"), QStringLiteral("NT_AMOUNT")}}};
}

}  // namespace

// The owner is read from the stored row first, because the lines of categories "1" and "4" can be
// reached only through it. If the key has no row, the owner stays empty and the version is read
// with that.
db::RecordVersion AdjustedIncomeVersion(db::Connection& conn, qint64 key)
{
    AdjustedIncomeRecord r;
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT ADJ_REF_NO, ADJ_YA, ADJ_BUSINESS FROM INCOME_ADJUSTED WHERE ADJ_KEY = ?"), {key});
    if (rs.next()) {
        r.refNo = rs.text(0);
        r.ya = rs.text(1);
        r.business = rs.text(2);
    }
    return db::RecordVersion::read(conn, enteredRows(key, ownerOf(r)));
}

namespace {

// The save of a record, new (key 0) or stored, with the recomputation, in one transaction.
store::Answer save(computation::ComputationContext& ctx, AdjustedIncomeRecord r, db::RecordVersion* loaded)
{
    return store::Answered([&] {
        db::Transaction tx(ctx.main);
        // Compared inside the transaction and before the first write, since afterwards the rows
        // would already be this save's own. A new record or a null `loaded` skips the comparison.
        if (loaded && r.key != 0)
            db::checkUnchanged(ctx.main, enteredRows(r.key, ownerOf(r)), *loaded);
        storeRecord(ctx.main, r);
        recompute(ctx, r);
        // Read after the record and the computation have been written, so it describes this save's
        // own rows, and a second save from the same window is compared with them rather than with
        // the rows first loaded.
        const db::RecordVersion saved = loaded ? AdjustedIncomeVersion(ctx.main, r.key) : db::RecordVersion();
        tx.commit();
        // The caller's version is replaced only after the commit; a save that fails earlier leaves
        // it as it was.
        if (loaded)
            *loaded = saved;
        return r.key;
    });
}

}  // namespace

store::Answer SaveNewAdjustedIncome(computation::ComputationContext& ctx, const AdjustedIncomeRecord& record)
{
    AdjustedIncomeRecord r = record;
    // Clears a key that came along with a copied record; with it the save would overwrite that
    // stored record instead of adding one.
    r.key = 0;
    return save(ctx, std::move(r), nullptr);
}

// `loaded` may be null, and the record is then saved without a check for changes made since it was
// read. Otherwise it is brought up to date by a successful save.
store::Answer SaveAdjustedIncome(computation::ComputationContext& ctx, const AdjustedIncomeRecord& record,
                                 db::RecordVersion* loaded)
{
    // A record that was never stored is not there to be saved over.
    if (record.key == 0)
        return store::Answer::refused(refused(QStringLiteral("Record not found !")));
    return save(ctx, record, loaded);
}

int ResaveAdjustedIncome(computation::ComputationContext& ctx, const QString& refNo, const QString& ya)
{
    // One transaction covers all the records. Unlike the other saves this one is not wrapped in
    // store::Answered, so an exception from storeRecord goes on to the caller and the commit is
    // not reached.
    db::Transaction tx(ctx.main);
    db::Recordset rs = ctx.main.query(
        QStringLiteral("SELECT ADJ_KEY, ADJ_BUSINESS FROM INCOME_ADJUSTED WHERE ADJ_REF_NO = ? AND ADJ_YA = ?"),
        {refNo.trimmed(), ya.trimmed()});
    // Collected in full before the first save, so that no row is rewritten while the list of
    // records is still being read.
    std::vector<std::pair<QString, qint64>> keys;
    while (rs.next())
        keys.emplace_back(rs.text(1).trimmed(), rs.integer(QStringLiteral("ADJ_KEY")));
    // Sources are ordered as text, so "1-10" comes before "1-2". The order also decides which
    // record is the last one, whose identity goes to the recomputation.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::optional<AdjustedIncomeRecord> last;
    for (const auto& k : keys) {
        // Loading takes up the account's present figures, so storing the record straight
        // afterwards is what brings it up to date.
        std::optional<AdjustedIncomeRecord> r = LoadAdjustedIncome(ctx.main, k.second);
        if (!r)
            continue;
        storeRecord(ctx.main, *r);
        last = std::move(r);
    }
    // Run once after all the records are stored: the computation is asked for by taxpayer and
    // year, not by source. Without a stored record there is nothing to ask for.
    if (last)
        recompute(ctx, *last);
    tx.commit();
    // The number of records found, which includes one that could not be loaded and was passed
    // over.
    return static_cast<int>(keys.size());
}

store::Answer DeleteAdjustedIncome(computation::ComputationContext& ctx, qint64 key)
{
    return store::Answered([&] {
        db::Transaction tx(ctx.main);
        db::Recordset rs = ctx.main.query(
            QStringLiteral(
                "SELECT ADJ_PREFIX, ADJ_REF_NO, ADJ_YA, ADJ_BUSINESS FROM INCOME_ADJUSTED WHERE ADJ_KEY = ?"),
            {key});
        // A key without a row is answered with 0, before anything is deleted.
        if (!rs.next())
            return qint64{0};
        // Filled before the rows go, because the lines kept by owner and the recalculation still
        // need the reference number, year and source once the record itself has been deleted.
        AdjustedIncomeRecord r;
        r.key = key;
        r.prefix = rs.text(0);
        r.refNo = rs.text(1);
        r.ya = rs.text(2);
        r.business = rs.text(3);
        // Every row under its key goes, its notional allowances among them: a later record that
        // takes the key starts without them.
        income::DeleteRecordRows(ctx.main, kRecords, key);
        deleteOwnerLines(ctx.main, r);
        // Follows the deletions and precedes the commit, so the record and the computation change
        // together or not at all.
        computation::RecalcComputation(ctx, r.ya, r.prefix, r.refNo);
        tx.commit();
        return key;
    });
}

// Matched by position with the cells of listedCells: "No." stands over the key, and the rest
// follow kListedColumns one for one, so a column must be added or moved in both. "Total" and
// "Business Income" each occur twice, so a column cannot be told by its header text.
const QStringList& AdjustedIncomeListHeaders()
{
    static const QStringList headers = {"No.",
                                        "OG/SG",
                                        "Reference No",
                                        "Y/A",
                                        "Name",
                                        "File No",
                                        "Business Source",
                                        "P&L Balance",
                                        "Dividend Income",
                                        "Rental Income",
                                        "Royalty Income",
                                        "Interest Income",
                                        "Other non Business Income",
                                        "Total Non Business Income",
                                        "Other Business Source Income",
                                        "Other Business Income",
                                        "Business Income",
                                        "Non Allowable Loss (P&L)",
                                        "Non Allowable Loss ",
                                        "Surplus Recovered Mining Expenditure",
                                        "Taxable Income Gain not taken up in P/L",
                                        "Total ",
                                        "Non Taxable Income (P&L)",
                                        "Non Taxable Income",
                                        "Total",
                                        "Business Income",
                                        "Non Allowable Expenditure and Charges",
                                        "Mining Allowance",
                                        "Surplus Mining Expenses",
                                        "Further Deductions",
                                        "Total",
                                        "Total Adjustment of Expenditure",
                                        "Adjusted Income / Loss"};
    return headers;
}

// The order of the three searches is fixed by ListSearch, whose value less one picks the entry in
// AdjustedIncomePages.
const db::ListShape& AdjustedIncomeListShape()
{
    // By reference number, year and source; a search (without regard to case) by the column
    // searched first.
    static const db::ListShape shape{
        kRecordTable,
        {{QStringLiteral("ADJ_REF_NO")}, {QStringLiteral("ADJ_YA")}, {QStringLiteral("ADJ_BUSINESS")}},
        {QStringLiteral("ADJ_KEY"), db::ListTerm::Plain},
        {{QStringLiteral("ADJ_REF_NO"), db::ListTerm::Caseless},
         {QStringLiteral("ADJ_FILENO"), db::ListTerm::Caseless},
         {QStringLiteral("ADJ_YA"), db::ListTerm::Caseless}}};
    return shape;
}

namespace {

// The columns a list row shows after the key, in their order.
const char* const kListedColumns[] = {"ADJ_PREFIX",
                                      "ADJ_REF_NO",
                                      "ADJ_YA",
                                      "ADJ_NAME",
                                      "ADJ_FILENO",
                                      "ADJ_BUSINESS",
                                      "ADJ_PNL_BAL",
                                      "ADJ_DIVIDEND",
                                      "ADJ_RENTAL",
                                      "ADJ_ROYALTY",
                                      "ADJ_INTEREST",
                                      "ADJ_SEC4A",
                                      "ADJ_TOT_NONBS_IN",
                                      "ADJ_OTHER_BUS_SOURCE",
                                      "ADJ_01",
                                      "ADJ_TOT_BS_IN",
                                      "ADJ_BI_NON_ALLOW_LOS_PL",
                                      "ADJ_BI_NON_ALLOW_LOS",
                                      "ADJ_BI_SUR_MINING",
                                      "ADJ_BI_TAXABLE_NIPNL",
                                      "ADJ_BI_TOTAL_BS_IN_ADD",
                                      "ADJ_BI_NON_TAXABLE_PNL",
                                      "ADJ_BI_NON_TAXABLE",
                                      "ADJ_BI_TOTAL_BS_IN2",
                                      "ADJ_BI_BUSINESS_INCOME",
                                      "ADJ_BE_NON_ALLOW_EXP",
                                      "ADJ_BE_MINING",
                                      "ADJ_BE_SURPLUS_MINING_EXP",
                                      "ADJ_BE_FURTHER_DEDUCT",
                                      "ADJ_BE_TOTAL",
                                      "ADJ_BE_TOTAL_ADJ",
                                      "ADJ_INCOME_LOSS"};

// The cells of row `r` of `rs` as the list shows them (the stored texts, the classes of income
// that are empty as 0); none when `visible` hides the row's year and taxpayer.
std::optional<QStringList> listedCells(const db::Recordset& rs, int r, const VisibleCheck& visible)
{
    static const QStringList zeroWhenEmpty = {"ADJ_DIVIDEND", "ADJ_RENTAL", "ADJ_ROYALTY",
                                              "ADJ_INTEREST", "ADJ_SEC4A",  "ADJ_01"};
    // Null reads as an empty text, so the list shows a blank cell for it unless the column is one
    // of zeroWhenEmpty.
    const auto stored = [&rs, r](const QString& column) {
        const QVariant& v = rs.at(r, rs.columnIndex(column));
        return v.isNull() ? QString() : v.toString();
    };
    // An empty `visible` hides nothing. The test comes first, so no cells are built for a hidden
    // row.
    if (visible && !visible(stored(QStringLiteral("ADJ_YA")), stored(QStringLiteral("ADJ_REF_NO"))))
        return std::nullopt;
    QStringList row{stored(QStringLiteral("ADJ_KEY"))};
    for (const char* c : kListedColumns) {
        QString v = stored(QLatin1String(c));
        // Changes only what the list shows; the stored value stays empty.
        if (zeroWhenEmpty.contains(QLatin1String(c)) && v.trimmed().isEmpty())
            v = QStringLiteral("0");
        row << v;
    }
    return row;
}

}  // namespace

std::unique_ptr<db::RowPages> AdjustedIncomePages(db::Connection& conn, ListSearch search, const QString& searchText,
                                                  const VisibleCheck& visible)
{
    // The %1 is left open here, and KeyedPages receives the text together with the query for the
    // keys.
    const QString rows = QStringLiteral("SELECT * FROM INCOME_ADJUSTED WHERE ADJ_KEY IN (%1)");
    // `visible` is captured by value because the pages returned outlive this call, and a reference
    // to the caller's function could by then refer to nothing.
    auto cells = [visible](const db::Recordset& rs, int r) { return listedCells(rs, r, visible); };
    const db::ListShape& shape = AdjustedIncomeListShape();
    // ListSearch::All has no entry in shape.searches, hence the separate case and the minus one: a
    // value of 1 takes ADJ_REF_NO, 2 takes ADJ_FILENO and 3 takes ADJ_YA.
    const db::ListQuery keys =
        search == ListSearch::All ? shape.all()
                                  : shape.search(shape.searches[static_cast<size_t>(search) - 1], searchText.trimmed());
    return std::make_unique<db::KeyedPages>(conn, keys, rows, QStringLiteral("ADJ_KEY"), cells);
}

// Uses the same pages as the paged list, so both follow the same order, search and visibility
// rules. The temporary pages object lives until RowsOf has returned.
AdjustedIncomeList ListAdjustedIncome(db::Connection& conn, ListSearch search, const QString& searchText,
                                      const VisibleCheck& visible)
{
    return income::RowsOf(*AdjustedIncomePages(conn, search, searchText, visible));
}

}  // namespace adjusted
