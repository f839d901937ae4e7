#include "shell/lookups/MduOmbri.h"

#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

void payers(const QString& condition, const AddItem& add)
{
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    db::Recordset rs =
        gConnMain.query(QStringLiteral("SELECT %1 AS REFNO FROM TAXP_PROFILE%2 ORDER BY 1").arg(RefNoSql(), where));
    while (rs.next()) {
        const QString ref = rs.text(0);
        if (gSecurity.SecListViewPayer(gUserId, QString(), ref))
            add(ref);
    }
}

// The employers of a taxpayer's employments in a year, each as its number and the two characters
// after its dash (each trimmed), in the order the database gives them.
void employerNumbers(const QString& refNo, const QString& ya,
                     const std::function<void(const QString& number, const QString& after)>& each)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT EM_EMP_NO2, EM_EMP_NO3 FROM TAXP_EMPLOYMENT WHERE EM_YA = ? AND EM_KEY = ?"),
        {ya, refNo});
    while (rs.next())
        each(rs.text(0).trimmed(), rs.text(1).trimmed());
}

}  // namespace

void RefNoItems(const AddItem& add)
{
    payers({}, add);
}

void ResidentRefNoItems(const AddItem& add)
{
    payers(QStringLiteral("TP_NONRESIDENT = 'No'"), add);
}

void NonResidentRefNoItems(const AddItem& add)
{
    payers(QStringLiteral("TP_NONRESIDENT = 'Yes'"), add);
}

void YearItems(const AddItem& add)
{
    db::Recordset rs = gConnMain.query(QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT ORDER BY YA DESC"));
    while (rs.next()) {
        const QString ya = rs.text(0).trimmed();
        if (gSecurity.SecListViewMaster(gUserId, ya, QString()))
            add(ya);
    }
}

QStringList RefPrefixItems()
{
    return {QStringLiteral("OG"), QStringLiteral("SG")};
}

void BusinessSourceItems(const QString& ya, const QString& refNo, const QString& company, const AddItem& add)
{
    QString sql = QStringLiteral("SELECT BC_COMPANY, BC_SOURCENO FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ?");
    db::Params params{refNo.trimmed(), ya.trimmed()};
    if (!company.isEmpty()) {
        sql += QStringLiteral(" AND BC_COMPANY = ?");
        params << company.trimmed();
    }
    db::Recordset rs = gConnMain.query(sql, params);
    QStringList items;
    while (rs.next())
        items << rs.text(0) + QLatin1Char('-') + rs.text(1);
    // Ordered as text, whatever the database's collation: 1-10 comes before 1-2.
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    for (const QString& item : items)
        add(item);
}

void BusinessCompanyItems(const QString& ya, const QString& refNo, const AddItem& add)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral(
            "SELECT DISTINCT BC_COMPANY FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? ORDER BY BC_COMPANY"),
        {refNo.trimmed(), ya.trimmed()});
    while (rs.next())
        add(rs.text(0));
}

void EmployerNoItems(const QString& refNo, const QString& ya, const AddItem& add)
{
    employerNumbers(refNo, ya, [&](const QString& number, const QString& after) {
        add(after.isEmpty() ? number : number + QLatin1Char('-') + after);
    });
}

QString ShownEmployerNo(const QString& refNo, const QString& ya, const QString& stored)
{
    const QString n = stored.trimmed();
    if (n.isEmpty())
        return n;
    QString shown;
    try {
        employerNumbers(refNo.trimmed(), ya.trimmed(), [&](const QString& number, const QString& after) {
            if (shown.isEmpty() && !after.isEmpty() && number + after == n)
                shown = number + QLatin1Char('-') + after;
        });
    } catch (const db::DbError&) {
        // Shown as stored; the list names the failure when it is dropped down.
    }
    return shown.isEmpty() ? n : shown;
}

QString StoredEmployerNo(const QString& shown)
{
    QString n = shown.trimmed();
    n.remove(QLatin1Char('-'));
    return n.trimmed();
}

void PartnershipRefNoItems(const AddItem& add)
{
    db::Recordset rs = gConnP.query(QStringLiteral("SELECT PT_REF_NO FROM TAXP_PROFILE ORDER BY PT_REF_NO"));
    while (rs.next())
        add(rs.text(0));
}

std::optional<QString> RefPrefixOf(const QString& refNo)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT TP_REF_NO_PREFIX FROM TAXP_PROFILE WHERE %1 = ?").arg(RefNoSql()), {refNo});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0);
}

bool IsRefPrefix(const QString& prefix)
{
    return prefix == QLatin1String("OG") || prefix == QLatin1String("SG");
}

std::optional<QString> FirstStateStartingWith(const QString& text)
{
    // Typed beginnings match without regard to case, as the user expects of a completion, and
    // literally: "%" and "_" are no wildcards.
    db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT ST_DESC FROM STATES WHERE UPPER(ST_DESC) LIKE UPPER(?) %1 ORDER BY ST_DESC")
            .arg(QLatin1String(db::kLikeEscape)),
        {db::likeBeginsWith(text.trimmed())});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0).trimmed();
}

bool IsMalaysianState(const QString& name)
{
    return IsMalaysianState(gConnMain, name);
}

bool IsMalaysianState(db::Connection& conn, const QString& name)
{
    // State names are matched without regard to case, as the forms print them in capitals.
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT CT_CODE FROM STATES WHERE UPPER(ST_DESC) = UPPER(?)"), {name.trimmed()});
    return rs.next() && rs.text(0).trimmed().toUpper() == QLatin1String("MY");
}

double SumOtherSourcesPL(db::Connection& conn, qint64 plKey, const QString& company, const QString& mainBusiness,
                         const QString& refNo, const QString& ya)
{
    Q_UNUSED(mainBusiness);
    db::Recordset sources =
        conn.query(QStringLiteral("SELECT BC_BUSINESSSOURCE FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? AND "
                                  "BC_COMPANY <> ?"),
                   {refNo, ya, company.trimmed()});
    if (sources.isEmpty())
        return 0;
    // The account's lines by source, read once per table: sales, opening stock, purchases,
    // production cost, closing stock.
    struct Trading {
        double sales = 0, opening = 0, purchases = 0, production = 0, closing = 0;
    };
    std::map<QString, Trading> bySource;
    auto add = [&](const char* table, const char* keyColumn, const char* sourceColumn, const char* amountColumn,
                   double Trading::*figure) {
        db::Recordset rs = conn.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                          .arg(QLatin1String(sourceColumn), QLatin1String(amountColumn),
                                               QLatin1String(table), QLatin1String(keyColumn)),
                                      {plKey});
        while (rs.next()) {
            bool ok = true;
            const double v = amount::parse(rs.text(1), &ok);
            bySource[rs.text(0)].*figure += ok ? v : 0;
        }
    };
    add("PL_SALES", "PL_KEY", "PL_SOURCENO", "PL_AMOUNT", &Trading::sales);
    add("PL_OPENSTOCK", "PL_KEY", "PL_SOURCENO", "PL_AMOUNT", &Trading::opening);
    add("PL_PURCHASE", "PL_KEY", "PL_SOURCENO", "PL_AMOUNT", &Trading::purchases);
    add("PL_PRODUCTION_COST", "EXA_KEY", "EXA_SOURCENO", "EXA_AMOUNT", &Trading::production);
    add("PL_CLOSESTOCK", "PL_KEY", "PL_SOURCENO", "PL_AMOUNT", &Trading::closing);

    double total = 0;
    while (sources.next()) {
        const auto it = bySource.find(sources.text(0).trimmed());
        if (it == bySource.end())
            continue;
        const Trading& t = it->second;
        const double gross = t.sales - (t.purchases + t.opening + t.production - t.closing);
        if (gross > 0)
            total += gross;
    }
    return total;
}

QString GetCountryOfState(const QString& name)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT C.CT_DESC FROM COUNTRY C, STATES S WHERE C.CT_CODE = S.CT_CODE AND S.ST_DESC = ?"),
        {name.trimmed()});
    if (!rs.next())
        return {};
    return rs.text(0).trimmed().toUpper();
}

int NextPartnershipKey(const QString& table, const QString& keyColumn)
{
    if (!db::isIdentifier(table) || !db::isIdentifier(keyColumn))
        throw db::DbError(QStringLiteral("Invalid table or column name \"%1\".\"%2\"").arg(table, keyColumn));
    const QVariant top =
        gConnP.scalar(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL ORDER BY %2 DESC").arg(table, keyColumn));
    return top.isValid() ? top.toInt() + 1 : 1;
}

QString GetFirstWord(const QString& text)
{
    return text.section(QLatin1Char(' '), 0, 0);
}

void FilterTextKey(int& keyAscii)
{
    if (keyAscii == ',' || keyAscii == '"') {
        keyAscii = kRefusedKey;
        msgbox::Beep();
    }
}

void FilterDigitKey(int& keyAscii)
{
    if (!((keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.' || keyAscii == 8)) {
        keyAscii = kRefusedKey;
        msgbox::Beep();
    }
}
