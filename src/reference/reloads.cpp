#include "reference/reloads.h"

#include "platform/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "reference/code_lists.h"
#include "reference/tax_scale.h"

#include <QDate>

#include <set>

namespace reference {

namespace {

void showFailure(const QString& description)
{
    msgbox::MsgBox(description, msgbox::vbOKOnly | msgbox::vbExclamation, QStringLiteral("Caution"));
}

// Runs a reload: `readFile` reads and parses the file (before anything is deleted), `store`
// writes the rows; the error of the first bad line is shown after the rows before it are stored.
template <class Read, class Store>
bool reload(Read readFile, Store store)
{
    try {
        const auto parsed = readFile();
        store(parsed.rows);
        if (parsed.error) {
            showFailure(parsed.error->description());
            return false;
        }
        return true;
    } catch (const files::FileError& e) {
        showFailure(e.description());
    } catch (const db::DbError& e) {
        showFailure(e.description());
    } catch (const CodeListError& e) {
        showFailure(e.error().description());
    }
    return false;
}

QString inProgramFolder(const char* name)
{
    return files::programPath(QString::fromLatin1(name));
}

}  // namespace

bool ReloadClaimCodes(db::Connection& conn)
{
    return reload([] { return readClaimCodes(inProgramFolder("ClaimCode.txt")); },
                  [&](const std::vector<ClaimCodeLine>& rows) {
                      conn.execute(QStringLiteral("DELETE FROM CLAIM"));
                      for (const ClaimCodeLine& r : rows)
                          conn.insertRow(QStringLiteral("CLAIM"),
                                         {{QStringLiteral("CL_CODE"), r.code},
                                          {QStringLiteral("CL_DESC"), r.description},
                                          {QStringLiteral("CL_ACTIVATE"), QStringLiteral("Yes")}});
                  });
}

bool ReloadBankCodes(db::Connection& conn)
{
    return reload([] { return readBankCodes(inProgramFolder("BANKCODE.txt")); },
                  [&](const std::vector<BankCodeLine>& rows) {
                      conn.execute(QStringLiteral("DELETE FROM BANK_CODE"));
                      for (const BankCodeLine& r : rows)
                          conn.insertRow(QStringLiteral("BANK_CODE"),
                                         {{QStringLiteral("BKC_DESC"), r.name}, {QStringLiteral("BKC_CODE"), r.code}});
                  });
}

bool ReloadCountries(db::Connection& conn)
{
    return reload([] { return readCountries(inProgramFolder("Country.txt")); },
                  [&](const std::vector<CountryLine>& rows) {
                      conn.execute(QStringLiteral("DELETE FROM COUNTRY"));
                      for (const CountryLine& r : rows)
                          conn.insertRow(QStringLiteral("COUNTRY"),
                                         {{QStringLiteral("CT_CODE"), r.code}, {QStringLiteral("CT_DESC"), r.name}});
                  });
}

bool ImportPublicRulings(db::Connection& conn)
{
    return reload(
        [&] {
            const Parsed<PublicRulingLine> file = readPublicRulings(inProgramFolder("PublicRulings.txt"));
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

bool ReloadBusinessCodeTable(db::Connection& conn)
{
    return reload([] { return readBusinessCodes(inProgramFolder("BUSINESSCODE.txt")); },
                  [&](const std::vector<BusinessCodeLine>& rows) {
                      conn.execute(QStringLiteral("DELETE FROM BUSINESS"));
                      for (const BusinessCodeLine& r : rows)
                          conn.insertRow(QStringLiteral("BUSINESS"), {{QStringLiteral("BS_CODE"), r.code},
                                                                      {QStringLiteral("BS_CATEGORY"), r.category},
                                                                      {QStringLiteral("BS_TYPE"), r.type}});
                  });
}

void loadTaxScaleYear(db::Connection& conn, const QString& yearText)
{
    const QString year = yearText.isEmpty() ? QString::number(QDate::currentDate().year() - 1) : yearText;
    if (keepsStoredScale(year) &&
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = ?"), {year}).toInt() > 0)
        return;

    // A computation must never find half a scale: the file is read whole first, and the year's
    // rows are replaced in one transaction.
    const std::vector<TaxBand> bands = readScaleForYear(inProgramFolder("TaxSchedule.txt"), year).rowsOrThrow();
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

}  // namespace reference
