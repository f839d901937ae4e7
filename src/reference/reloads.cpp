#include "reference/reloads.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "reference/builtin_lists.h"
#include "reference/code_lists.h"
#include "reference/tax_scale.h"

#include <QDate>

#include <functional>
#include <set>

namespace reference {

namespace {

Reloaded failure(const QString& description)
{
    return {msgbox::Box{description, msgbox::vbOKOnly | msgbox::vbExclamation, msgbox::kCaution}};
}

// Runs a reload: `readFile` reads and checks the whole file (and anything else it needs) before
// the table is touched; `store` writes the rows, all of them or none.
template <class Read, class Store>
Reloaded reload(db::Connection& conn, Read readFile, Store store)
{
    try {
        const auto parsed = readFile();
        if (parsed.error)
            return failure(parsed.error->description());
        db::Transaction tx(conn);
        store(parsed.rows);
        tx.commit();
        return {};
    } catch (const files::FileError& e) {
        return failure(e.description());
    } catch (const db::DbError& e) {
        return failure(e.description());
    } catch (const CodeListError& e) {
        return failure(e.error().description());
    }
}

QString inProgramFolder(const char* name)
{
    return files::programPath(QString::fromLatin1(name));
}

// A list that replaces a table must hold something: an empty file (or one emptied by accident)
// would otherwise leave the table empty and be reported as done.
template <class Row>
Parsed<Row> notEmpty(Parsed<Row> parsed, const char* file, const char* what)
{
    if (parsed.ok() && parsed.rows.empty())
        parsed.error = LineError{
            QString::fromLatin1(file), 0,
            QStringLiteral("the file holds no %1; the list is left as it was").arg(QString::fromLatin1(what))};
    return parsed;
}

// Replaces every row of `table` by the rows of the program folder's list `file` (of `what`s),
// one a line.
template <class Line>
Reloaded replaceFromFile(db::Connection& conn, const char* file, const char* what,
                     Parsed<Line> (*read)(const QString& path), const char* table,
                     const std::function<db::Row(const Line&)>& rowOf)
{
    return reload(
        conn, [&] { return notEmpty(read(inProgramFolder(file)), file, what); },
        [&](const std::vector<Line>& rows) {
            conn.execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
            for (const Line& r : rows)
                conn.insertRow(QString::fromLatin1(table), rowOf(r));
        });
}

}  // namespace

Reloaded ReloadClaimCodes(db::Connection& conn)
{
    return replaceFromFile<ClaimCodeLine>(conn, "ClaimCode.txt", "claim code", readClaimCodes, "CLAIM",
                                          [](const ClaimCodeLine& r) -> db::Row {
                                              return {{QStringLiteral("CL_CODE"), r.code},
                                                      {QStringLiteral("CL_DESC"), r.description},
                                                      {QStringLiteral("CL_ACTIVATE"), QStringLiteral("Yes")}};
                                          });
}

Reloaded ReloadBankCodes(db::Connection& conn)
{
    return replaceFromFile<BankCodeLine>(
        conn, "BANKCODE.txt", "bank code", readBankCodes, "BANK_CODE", [](const BankCodeLine& r) -> db::Row {
            return {{QStringLiteral("BKC_DESC"), r.name}, {QStringLiteral("BKC_CODE"), r.code}};
        });
}

Reloaded ReloadCountries(db::Connection& conn)
{
    return replaceFromFile<CountryLine>(
        conn, "Country.txt", "country", readCountries, "COUNTRY", [](const CountryLine& r) -> db::Row {
            return {{QStringLiteral("CT_CODE"), r.code}, {QStringLiteral("CT_DESC"), r.name}};
        });
}

Reloaded ImportPublicRulings(db::Connection& conn)
{
    return reload(
        conn,
        [&] {
            const Parsed<PublicRulingLine> file =
                notEmpty(readPublicRulings(inProgramFolder("PublicRulings.txt")), "PublicRulings.txt", "ruling");
            std::set<QString> stored;
            db::Recordset rs = conn.query(QStringLiteral("SELECT PR_NO FROM PUBLIC_RULINGS"));
            while (rs.next())
                stored.insert(rs.text(QStringLiteral("PR_NO")));
            const int highest = conn.scalar(QStringLiteral("SELECT MAX(PR_KEY) FROM PUBLIC_RULINGS")).toInt();
            return planPublicRulingsImport(file, stored, highest);
        },
        [&](const std::vector<PublicRulingRow>& rows) {
            for (const PublicRulingRow& r : rows)
                conn.insertWithNewKey(QStringLiteral("PUBLIC_RULINGS"), QStringLiteral("PR_KEY"),
                                      {{QStringLiteral("PR_NO"), r.number},
                                       {QStringLiteral("PR_DESC"), r.description},
                                       {QStringLiteral("PR_RELEASE_DATE"), r.releaseDate}});
        });
}

std::vector<std::pair<QString, QString>> changedBusinessCodesInUse(db::Connection& conn)
{
    db::Recordset inUse =
        conn.query(QStringLiteral("SELECT DISTINCT B.BS_CODE, B.BS_TYPE FROM BUSINESS B INNER JOIN BUSINESS_SOURCE S "
                                  "ON B.BS_CODE = S.BC_CODE"));
    if (inUse.isEmpty())
        return {};
    // Only the code and the type are compared, as the files have them.
    const auto old = readBusinessCodes(inProgramFolder("BUSINESSCODE_Old.txt"), 2).rowsOrThrow();
    const auto current = readBusinessCodes(inProgramFolder("BUSINESSCODE.txt"), 2).rowsOrThrow();
    std::vector<std::pair<QString, QString>> changed;
    while (inUse.next()) {
        const QString code = inUse.text(QStringLiteral("BS_CODE"));
        const QString type = inUse.text(QStringLiteral("BS_TYPE"));
        if (holdsCodeAndType(old, code, type) && !holdsCodeAndType(current, code, type))
            changed.emplace_back(code, type);
    }
    return changed;
}

Reloaded ReloadBusinessCodeTable(db::Connection& conn)
{
    return reload(
        conn,
        [] {
            return notEmpty(readBusinessCodes(inProgramFolder("BUSINESSCODE.txt")), "BUSINESSCODE.txt",
                            "business code");
        },
        [&](const std::vector<BusinessCodeLine>& rows) {
            conn.execute(QStringLiteral("DELETE FROM BUSINESS"));
            for (const BusinessCodeLine& r : rows)
                conn.insertRow(QStringLiteral("BUSINESS"), {{QStringLiteral("BS_CODE"), r.code},
                                                            {QStringLiteral("BS_CATEGORY"), r.category},
                                                            {QStringLiteral("BS_TYPE"), r.type}});
        });
}

void ReloadMalaysianStates(db::Connection& conn)
{
    const QString malaysia = QString::fromLatin1(kMalaysiaCode);
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM STATES WHERE CT_CODE = ?"), {malaysia});
    for (const QString& name : malaysianStateNames())
        conn.insertRow(QStringLiteral("STATES"),
                       {{QStringLiteral("CT_CODE"), malaysia}, {QStringLiteral("ST_DESC"), name.trimmed()}});
    tx.commit();
}

void ResetNonResidentTaxRates(db::Connection& conn)
{
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM NON_RESIDENTS_TAX_RATE"));
    InsertBuiltInNonResidentTaxRates(conn);
    tx.commit();
}

void InsertBuiltInNonResidentTaxRates(db::Connection& conn)
{
    for (const NonResidentTaxRate& r : builtInNonResidentTaxRates())
        conn.insertRow(QStringLiteral("NON_RESIDENTS_TAX_RATE"),
                       {{QStringLiteral("COUNTRY"), r.country},
                        {QStringLiteral("COUNTRY_CODE"), r.countryCode},
                        {QStringLiteral("INTEREST_RATE"), r.interest},
                        {QStringLiteral("ROYALTY_RATE"), r.royalty},
                        {QStringLiteral("TECHNICAL_SERVICE_RATE"), r.technicalService},
                        {QStringLiteral("SEC_4A_INCOME"), r.sec4A}});
}

void loadTaxScaleYear(db::Connection& conn, const QString& yearText)
{
    const QString year = yearText.isEmpty() ? QString::number(QDate::currentDate().year() - 1) : yearText;
    if (keepsStoredScale(year) &&
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = ?"), {year}).toInt() > 0)
        return;

    // A computation must never find half a scale: the file is read whole first, and the year's
    // rows are replaced in one transaction.
    storeTaxScaleYear(conn, year, readScaleForYear(inProgramFolder("TaxSchedule.txt"), year).rowsOrThrow());
}

void storeTaxScaleYear(db::Connection& conn, const QString& year, const std::vector<TaxBand>& bands)
{
    // A year without bands would leave the computation nothing to charge tax on.
    if (bands.empty()) {
        const std::optional<int> scale = scaleForYear(year);
        throw CodeListError(LineError{
            QStringLiteral("TaxSchedule.txt"), 0,
            scale ? QStringLiteral("the file holds no band of the %1 scale, which the year of assessment %2 takes")
                        .arg(*scale)
                        .arg(year)
                  : QStringLiteral("no scale applies to the year of assessment \"%1\"").arg(year)});
    }
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = ?"), {year});
    for (const TaxBand& b : bands) {
        conn.insertRow(QStringLiteral("TAX_SCHE_TAXCHARGE"),
                       {{QStringLiteral("TC_YEAR"), b.TC_YEAR},
                        {QStringLiteral("TC_BAND_NO"), qRound64(b.TC_BAND_NO)},
                        {QStringLiteral("TC_CATEGORY"), b.TC_CATEGORY},
                        {QStringLiteral("TC_CHARGEABLE_INCOME_FIRST"), b.TC_CHARGEABLE_INCOME_FIRST},
                        {QStringLiteral("TC_CHARGEABLE_INCOME_NEXT"), b.TC_CHARGEABLE_INCOME_NEXT},
                        {QStringLiteral("TC_DESC_FIRST"), b.TC_DESC_FIRST},
                        {QStringLiteral("TC_DESC_NEXT"), b.TC_DESC_NEXT},
                        {QStringLiteral("TC_RATE_FIRST"), b.TC_RATE_FIRST},
                        {QStringLiteral("TC_RATE_NEXT"), b.TC_RATE_NEXT},
                        {QStringLiteral("TC_TAX_FIRST"), b.TC_TAX_FIRST},
                        {QStringLiteral("TC_TAX_NEXT"), b.TC_TAX_NEXT},
                        {QStringLiteral("TC_ROWSTATUS"), b.TC_ROWSTATUS}});
    }
    tx.commit();
}

std::vector<TaxBand> storedTaxScale(db::Connection& conn, const QString& year)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT * FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = ? ORDER BY TC_YEAR, TC_BAND_NO"), {year});
    std::vector<TaxBand> bands;
    while (rs.next()) {
        TaxBand b;
        db::readTexts(rs, b,
                      {{&TaxBand::TC_YEAR, "TC_YEAR"},
                       {&TaxBand::TC_CATEGORY, "TC_CATEGORY"},
                       {&TaxBand::TC_DESC_FIRST, "TC_DESC_FIRST"},
                       {&TaxBand::TC_DESC_NEXT, "TC_DESC_NEXT"},
                       {&TaxBand::TC_ROWSTATUS, "TC_ROWSTATUS"}});
        db::readNumbers(rs, b,
                        {{&TaxBand::TC_BAND_NO, "TC_BAND_NO"},
                         {&TaxBand::TC_CHARGEABLE_INCOME_FIRST, "TC_CHARGEABLE_INCOME_FIRST"},
                         {&TaxBand::TC_CHARGEABLE_INCOME_NEXT, "TC_CHARGEABLE_INCOME_NEXT"},
                         {&TaxBand::TC_RATE_FIRST, "TC_RATE_FIRST"},
                         {&TaxBand::TC_RATE_NEXT, "TC_RATE_NEXT"},
                         {&TaxBand::TC_TAX_FIRST, "TC_TAX_FIRST"},
                         {&TaxBand::TC_TAX_NEXT, "TC_TAX_NEXT"}});
        bands.push_back(std::move(b));
    }
    return bands;
}

}  // namespace reference
