#include "partnership/form_p/formp_record.h"

#include "computation/schema/balance_sheet_columns.h"

#include "partnership/form_p/cp30_rows.h"
#include "partnership/partnership_text.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/db/schema.h"
#include "reference/code_tables.h"
#include "taxpayer/sources/source_lists.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace formp {

namespace {

const auto P = schema::DataSource::MovrelP;
const QString kIncome = QStringLiteral("PARTNERSHIP_INCOME");
// The record's balance sheet, as declared.
constexpr const source_columns::SourceDeclaration& kSheet = source_columns::kPartnershipBalanceSheet;

using partnership_text::S;

QVariant dateValue(const std::optional<QDate>& d)
{
    return d && d->isValid() ? QVariant(*d) : db::Null();
}

std::optional<QDate> readDate(const db::Recordset& rs, const QString& column)
{
    if (rs.isNull(column))
        return std::nullopt;
    const QDate d = rs.value(column).toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The caption of a column for a "too long" refusal.
QString captionOf(const QString& column)
{
    auto find = [&column](const std::vector<Field>& fields) -> QString {
        for (const Field& f : fields)
            if (column == QLatin1String(f.column))
                return QString::fromLatin1(f.caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
        return {};
    };
    QString c = find(HeaderFields());
    for (const auto& page : ProfitLossPages())
        if (c.isEmpty())
            c = find(page);
    for (const auto& page : BalanceSheetPages())
        if (c.isEmpty())
            c = find(page);
    return c;
}

void insert(db::Connection& p, const QString& table, const db::Row& row)
{
    schema::requireRowFits(P, table, row, captionOf);
    p.insertRow(table, row);
}

// The header's figures, without its key, prefix, reference number and year.
db::Row headerFigures(const FormPRecord& r)
{
    const DisposalFlags flags =
        SetDisposalFlags(r.disposal, r.disposalDeclared.value_or(false), !r.disposalDeclared.value_or(true));
    db::Row row;
    for (const Field& f : HeaderFields())
        row.push_back({S(f.column), r.amount(S(f.column))});
    row.push_back({S("P_CP30_ASAL"), r.cp30Original ? S("1") : S("0")});
    row.push_back({S("P_CP30_ASAL_DATE"), dateValue(r.cp30OriginalDate)});
    row.push_back({S("P_CP30_PINDAAN"), r.cp30Revised});
    row.push_back({S("P_CP30_PINDAAN_DATE"), dateValue(r.cp30RevisedDate)});
    row.push_back({S("P_DP_DISPOSAL"), flags.disposal});
    row.push_back({S("P_DP_DECLARE"), flags.declared});
    return row;
}

db::Row reference(qint64 key, const FormPRecord& r)
{
    return {{S("P_KEY"), key},
            {S("P_REF_PREFIX"), partnership::kRefPrefix},
            {S("P_REF_NO"), r.refNo.trimmed()},
            {S("P_YA"), r.ya.trimmed()}};
}

// The source of the account: 0 when none is chosen (a text of blanks is none).
QString sourceOfAccount(const FormPRecord& r)
{
    return r.pnlSourceNo.trimmed().isEmpty() ? S("0") : r.pnlSourceNo;
}

void insertBusinessLines(db::Connection& p, qint64 key, const FormPRecord& r)
{
    for (size_t i = 0; i < r.business.size(); ++i) {
        const BusinessLine& b = r.business[i];
        db::Row row{{S("P_KEY"), key},
                    {S("PI_KEY"), static_cast<qint64>(i + 1)},
                    {S("PI_TYPE"), b.type},
                    {S("PI_PIONEER_INCOME"), b.pioneer},
                    {S("PI_REF_PREFIX"), partnership::kRefPrefix},
                    {S("PI_REF_NO"), b.refNo},
                    {S("PI_SOURCENO"), taxpayer::WholeNumberOrNull(b.sourceNo)},
                    {S("PI_INCOME_LOSS"), b.incomeLoss},
                    {S("PI_P_BEBEFIT"), b.benefitTotal},
                    {S("PI_BAL_CHARGE"), b.balancingCharge},
                    {S("PI_BAL_ALLOWANCE"), b.balancingAllowance},
                    {S("PI_7A_ALLOWANCE"), b.allowance7A},
                    {S("PI_EXP_ALLOWANCE"), b.exportAllowance}};
        for (int n = 0; n < 10; ++n)
            row.push_back({QStringLiteral("PI_P_BENEFIT_%1").arg(n + 1), b.benefits[static_cast<size_t>(n)]});
        insert(p, S("P_BUSINESS_INCOME"), row);
    }
}

void insertClaims(db::Connection& p, qint64 key, const FormPRecord& r)
{
    for (size_t i = 0; i < r.claims.size(); ++i) {
        const ClaimLine& c = r.claims[i];
        insert(p, S("P_OTHER_CLAIMS"),
               {{S("P_KEY"), key},
                {S("PC_KEY"), static_cast<qint64>(i + 1)},
                {S("PC_CL_CODE"), c.code},
                {S("PC_CLAIM"), c.claim},
                {S("PC_DESC"), c.description},
                {S("PC_AMOUNT"), c.amount}});
    }
}

void insertPrecedingLines(db::Connection& p, qint64 key, const FormPRecord& r)
{
    for (size_t i = 0; i < r.preceding.size(); ++i) {
        const PrecedingLine& y = r.preceding[i];
        db::Row row = reference(key, r);
        row.insert(row.end(), {{S("PY_DKEY"), static_cast<qint64>(i + 1)},
                               {S("PY_INCOME_TYPE"), y.incomeType},
                               {S("PY_PAYMENT_YEAR"), y.paymentYear},
                               {S("PY_AMOUNT"), y.amount},
                               {S("PY_EPF"), y.taxDeduction},
                               {S("PY_MODE"), S("P")}});
        insert(p, S("PRECEDING_YEAR"), row);
    }
}

// The row of the account or of the balance sheet: its key, its source, every figure of its pages
// and the columns it keeps at 0.
void insertAccount(db::Connection& p, qint64 key, const FormPRecord& r, const char* table, const char* keyColumn,
                   const char* sourceColumn, const std::vector<std::vector<Field>>& pages,
                   std::initializer_list<const char*> zeros)
{
    db::Row row = reference(key, r);
    row.push_back({S(keyColumn), p.nextKey(S(table), S(keyColumn))});
    row.push_back({S(sourceColumn), sourceOfAccount(r)});
    for (const auto& page : pages)
        for (const Field& f : page)
            row.push_back({S(f.column), r.amount(S(f.column))});
    for (const char* zero : zeros)
        row.push_back({S(zero), S("0")});
    insert(p, S(table), row);
}

// Replaces every child row of the key by the record's lines, account and balance sheet.
void replaceChildren(db::Connection& p, qint64 key, const FormPRecord& r)
{
    for (const char* table :
         {"P_BUSINESS_INCOME", "P_OTHER_CLAIMS", "PRECEDING_YEAR", "P_PROFIT_AND_LOSS", kSheet.table()})
        p.execute(QStringLiteral("DELETE FROM %1 WHERE P_KEY = ?").arg(S(table)), {key});
    insertBusinessLines(p, key, r);
    insertClaims(p, key, r);
    insertPrecedingLines(p, key, r);
    // The account and the balance sheet: one row each, whether or not a figure is filled in.
    insertAccount(p, key, r, "P_PROFIT_AND_LOSS", "PPL_KEY", "PPL_MAIN_BUSINESS", ProfitLossPages(),
                  {"PPL_GROSS_LOSS", "PPL_NET_LOSS"});
    insertAccount(p, key, r, kSheet.table(), kSheet.record.key,
                  source_columns::partnership_balance_sheet::kSourceNo, BalanceSheetPages(),
                  {"BS_OTH_LIAB", "BS_TOT_CUR_LIAB", "BS_LT_LIAB", "BS_CAP_CONTRIBUTION"});
}

std::vector<db::RecordRows> recordRows(qint64 key)
{
    std::vector<db::RecordRows> rows;
    for (const char* table : {"PARTNERSHIP_INCOME", "P_BUSINESS_INCOME", "P_OTHER_CLAIMS", "PRECEDING_YEAR",
                              "P_PROFIT_AND_LOSS", kSheet.table()})
        rows.push_back({S(table), {{S("P_KEY"), key}}});
    return rows;
}

// Another record holds the partnership and year.
store::Refusal duplicate()
{
    return {.message = S("Record of selected Year of Assessment and Reference No is existed ! "),
            .style = msgbox::vbCritical};
}

bool pairTaken(db::Connection& p, const FormPRecord& r, qint64 exceptKey)
{
    return p.scalar(S("SELECT COUNT(*) FROM PARTNERSHIP_INCOME WHERE P_REF_NO = ? AND P_YA = ? AND P_KEY <> ?"),
                    {r.refNo.trimmed(), r.ya.trimmed(), exceptKey})
               .toLongLong() > 0;
}

}  // namespace

// ---- lines ----

QStringList ClaimLine::cells() const
{
    return {no, code, claim, description, amount};
}

ClaimLine ClaimLine::fromCells(const QStringList& c)
{
    auto at = [&c](int i) { return i < c.size() ? c[i] : QString(); };
    return {at(0), at(1), at(2), at(3), at(4)};
}

QStringList PrecedingLine::cells() const
{
    return {no, incomeType, paymentYear, amount, taxDeduction, mode};
}

PrecedingLine PrecedingLine::fromCells(const QStringList& c)
{
    auto at = [&c](int i) { return i < c.size() ? c[i] : QString(); };
    PrecedingLine y{at(0), at(1), at(2), at(3), at(4), at(5)};
    if (y.mode.isEmpty())
        y.mode = S("P");
    return y;
}

QString FormPRecord::amount(const QString& column) const
{
    const auto it = amounts.find(column);
    return it == amounts.end() ? S("0") : it->second;
}

DisposalFlags SetDisposalFlags(bool disposalYes, bool declareYes, bool declareNo)
{
    DisposalFlags f{S("No"), QString()};
    if (!disposalYes)
        return f;
    f.disposal = S("Yes");
    if (declareYes)
        f.declared = S("Yes");
    else if (declareNo)
        f.declared = S("No");
    return f;
}

// ---- totals ----

QString Total(const std::vector<QString>& texts, const std::vector<int>& signs)
{
    double total = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!amount::isNumeric(texts[i]))
            return S("0");
        total += signs[i] * amount::parse(texts[i]);
    }
    return amount::formatWhole(total);
}

QString BalanceCarriedForward(const QString& capital, const QString& broughtForward, const QString& profit,
                              const QString& drawing)
{
    // Drawings are taken out of the partners' capital: whichever sign the user typed, they
    // lower the balance.
    if (!amount::isNumeric(drawing))
        return S("0");
    const QString drawn = amount::formatTwo(-std::fabs(amount::parse(drawing)));
    return Total({capital, broughtForward, profit, drawn}, {0, 1, 1, 1});
}

void ApplyTotals(std::map<QString, QString>& a)
{
    auto v = [&a](const char* column) {
        const auto it = a.find(S(column));
        return it == a.end() ? S("0") : it->second;
    };
    auto set = [&a](const char* column, const QString& value) { a[S(column)] = value; };

    set("PPL_COGS", Total({v("PPL_OP_STK"), v("PPL_PURCHASES_COST"), v("PPL_CLS_STK")}, {1, 1, -1}));
    set("PPL_GROSS_PROFIT", Total({v("PPL_SALES"), v("PPL_COGS")}, {1, -1}));
    set("PPL_OTH_IN", Total({v("PPL_OTH_BSIN"), v("PPL_OTH_IN_DIVIDEND"), v("PPL_OTH_IN_INTEREST"),
                             v("PPL_OTH_IN_RENTAL_ROYALTY"), v("PPL_OTH_IN_OTHER")},
                            {1, 1, 1, 1, 1}));
    std::vector<QString> expenses;
    for (const Field& f : ProfitLossPages()[2])
        if (f.kind != FieldKind::Total)
            expenses.push_back(v(f.column));
    set("PPL_TOT_EXP", Total(expenses, std::vector<int>(expenses.size(), 1)));
    set("PPL_NET_PROFIT", Total({v("PPL_GROSS_PROFIT"), v("PPL_OTH_IN"), v("PPL_TOT_EXP")}, {1, 1, -1}));

    set("BS_TOT_FA", Total({v("BS_LAND"), v("BS_MACHINERY"), v("BS_TRANSPORT"), v("BS_OTH_FA")}, {1, 1, 1, 1}));
    set("BS_TOT_CA", Total({v("BS_STOCK"), v("BS_TRADE_DEBTORS"), v("BS_OTH_DEBTORS"), v("BS_CASH"), v("BS_BANK"),
                            v("BS_OTH_CA")},
                           {1, 1, 1, 1, 1, 1}));
    set("BS_TOT_ASSETS", Total({v("BS_TOT_FA"), v("BS_INVESTMENT"), v("BS_TOT_CA")}, {1, 1, 1}));
    set("BS_TOT_LIAB", Total({v("BS_LOAN"), v("BS_TRADE_CR"), v("BS_OTHER_CR")}, {1, 1, 1}));
    set("BS_CARRIED_FORWARD", BalanceCarriedForward(v("BS_CAPITALACCOUNT"), v("BS_BROUGHT_FORWARD"),
                                                    v("BS_CY_PROFITLOSS"), v("BS_DRAWING")));
}

// ---- load ----

std::optional<FormPRecord> LoadFormP(db::Connection& p, qint64 key)
{
    db::Recordset h = p.query(S("SELECT * FROM PARTNERSHIP_INCOME WHERE P_KEY = ?"), {key});
    if (!h.next())
        return std::nullopt;
    FormPRecord r;
    r.key = key;
    r.refNo = h.text(S("P_REF_NO"));
    r.ya = h.text(S("P_YA"));
    for (const Field& f : HeaderFields())
        r.amounts[S(f.column)] = h.text(S(f.column));
    r.cp30Original = h.text(S("P_CP30_ASAL")).trimmed() == QLatin1String("1");
    r.cp30OriginalDate = readDate(h, S("P_CP30_ASAL_DATE"));
    r.cp30Revised = h.text(S("P_CP30_PINDAAN"));
    r.cp30RevisedDate = readDate(h, S("P_CP30_PINDAAN_DATE"));
    r.disposal = h.text(S("P_DP_DISPOSAL")) == QLatin1String("Yes");
    const QString declared = h.text(S("P_DP_DECLARE"));
    if (declared == QLatin1String("Yes"))
        r.disposalDeclared = true;
    else if (declared == QLatin1String("No"))
        r.disposalDeclared = false;

    r.business = LoadBusinessLines(p, key);
    db::Recordset c = p.query(S("SELECT * FROM P_OTHER_CLAIMS WHERE P_KEY = ? ORDER BY PC_KEY"), {key});
    while (c.next())
        r.claims.push_back({c.text(S("PC_KEY")), c.text(S("PC_CL_CODE")), c.text(S("PC_CLAIM")),
                            c.text(S("PC_DESC")), c.text(S("PC_AMOUNT"))});
    db::Recordset y = p.query(S("SELECT * FROM PRECEDING_YEAR WHERE P_KEY = ? ORDER BY PY_DKEY"), {key});
    while (y.next())
        r.preceding.push_back({y.text(S("PY_DKEY")), y.text(S("PY_INCOME_TYPE")), y.text(S("PY_PAYMENT_YEAR")),
                               y.text(S("PY_AMOUNT")), y.text(S("PY_EPF")), y.text(S("PY_MODE"))});

    // The account and the balance sheet: the first row of each, by its own key.
    db::Recordset pnl = p.query(S("SELECT * FROM P_PROFIT_AND_LOSS WHERE P_KEY = ? ORDER BY PPL_KEY"), {key});
    if (pnl.next()) {
        r.profitLossStored = true;
        // As stored: a record saved without a source shows the 0 the save wrote for it.
        r.pnlSourceNo = pnl.text(S("PPL_MAIN_BUSINESS"));
        for (const auto& page : ProfitLossPages())
            for (const Field& f : page)
                r.amounts[S(f.column)] = pnl.text(S(f.column));
    }
    // The balance sheet: of two rows (brought or older data), that of the lowest source number,
    // as Form P prints it; among rows of one number, or of none, the first by its own key.
    db::Recordset bs = p.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3")
                                   .arg(QLatin1String(kSheet.table()),
                                        QLatin1String(source_columns::partnership_balance_sheet::kRecord),
                                        QLatin1String(kSheet.record.key)),
                               {key});
    int chosen = -1;
    std::optional<qint64> lowest;
    while (bs.next()) {
        bool numbered = false;
        const qint64 no =
            bs.text(S(source_columns::partnership_balance_sheet::kSourceNo)).trimmed().toLongLong(&numbered);
        if (numbered ? !lowest || no < *lowest : chosen < 0) {
            chosen = bs.position();
            if (numbered)
                lowest = no;
        }
    }
    if (chosen >= 0) {
        r.balanceSheetStored = true;
        bs.seek(chosen);
        for (const auto& page : BalanceSheetPages())
            for (const Field& f : page)
                r.amounts[S(f.column)] = bs.text(S(f.column));
    }
    return r;
}

qint64 FormPKey(db::Connection& p, const QString& refNo, const QString& ya)
{
    return p.scalar(S("SELECT P_KEY FROM PARTNERSHIP_INCOME WHERE P_REF_NO = ? AND P_YA = ? ORDER BY P_KEY"),
                    {refNo.trimmed(), ya.trimmed()})
        .toLongLong();
}

// ---- saves ----

store::Answer SaveNewFormP(db::Connection& p, const FormPRecord& r, QStringList* notCarried)
{
    return partnership::AnsweredFitting([&] {
        db::Row header = reference(0, r);
        const db::Row figures = headerFigures(r);
        header.insert(header.end(), figures.begin(), figures.end());
        schema::requireRowFits(P, kIncome, header, captionOf);

        db::Transaction tx(p);
        // Tested after the insert as well, so that two workstations storing the same partnership
        // and year at once cannot both succeed: the second finds the first's row.
        if (pairTaken(p, r, 0))
            throw store::Refused(duplicate());
        const qint64 key = p.insertWithNewKey(kIncome, S("P_KEY"), header);
        if (pairTaken(p, r, key))
            throw store::Refused(duplicate());
        replaceChildren(p, key, r);
        const QStringList lines = partnership::GenerateCP30Rows(p, key, r.ya, r.refNo, &r.sharesConfirmed);
        tx.commit();
        if (notCarried)
            *notCarried = lines;
        return key;
    });
}

db::RecordVersion FormPVersion(db::Connection& p, qint64 key)
{
    return db::RecordVersion::read(p, recordRows(key));
}

store::Answer SaveChangedFormP(db::Connection& p, const FormPRecord& r, db::RecordVersion* version,
                               QStringList* notCarried)
{
    return partnership::AnsweredFitting([&] {
        const db::Row figures = headerFigures(r);
        schema::requireRowFits(P, kIncome, figures, captionOf);

        db::Transaction tx(p);
        if (version)
            db::checkUnchanged(p, recordRows(r.key), *version);
        db::Recordset stored = p.query(S("SELECT P_REF_NO, P_YA FROM PARTNERSHIP_INCOME WHERE P_KEY = ?"), {r.key});
        // Deleted elsewhere since the window loaded it: rows under its key would belong to no
        // record.
        if (!stored.next())
            throw store::Refused(reference::RecordNotFound());
        // The stored reference number and year are the record's identity, whatever the window shows.
        FormPRecord identity = r;
        identity.refNo = stored.text(0);
        identity.ya = stored.text(1);
        if (pairTaken(p, identity, r.key))
            throw store::Refused(duplicate());
        p.updateRow(kIncome, figures, {{S("P_KEY"), r.key}});
        replaceChildren(p, r.key, identity);
        const QStringList lines =
            partnership::GenerateCP30Rows(p, r.key, identity.ya, identity.refNo, &r.sharesConfirmed);
        const db::RecordVersion saved = version ? FormPVersion(p, r.key) : db::RecordVersion();
        tx.commit();
        if (version)
            *version = saved;
        if (notCarried)
            *notCarried = lines;
        return r.key;
    });
}

store::Answer DeleteFormP(db::Connection& p, qint64 key)
{
    return store::Answered([&] {
        db::Transaction tx(p);
        for (const char* table : {"CP30", "CP30_PRECEDING_YEAR", "CP30_CLAIM", kSheet.table(), "P_BUSINESS_INCOME",
                                  "P_OTHER_CLAIMS", "P_PROFIT_AND_LOSS", "PRECEDING_YEAR", "PARTNERSHIP_INCOME"})
            p.execute(QStringLiteral("DELETE FROM %1 WHERE P_KEY = ?").arg(S(table)), {key});
        tx.commit();
    });
}

// ---- look-ups ----

std::optional<QString> PartnershipRefStartingWith(db::Connection& p, const QString& text)
{
    const QVariant v = p.scalar(S("SELECT PT_REF_NO FROM TAXP_PROFILE WHERE ") + reference::beginsWith(S("PT_REF_NO")) +
                                    S(" ORDER BY PT_REF_NO"),
                                {reference::beginsWithPattern(text.trimmed())});
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toString().trimmed();
}

std::optional<PartnershipName> PartnershipNameOf(db::Connection& p, const QString& refNo)
{
    db::Recordset rs = p.query(S("SELECT PT_NAME, PT_FILE_NO FROM TAXP_PROFILE WHERE PT_REF_NO = ? ORDER BY PT_KEY"),
                               {refNo.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return PartnershipName{rs.text(0), rs.text(1)};
}

std::optional<SourceDescription> DescribeSource(db::Connection& p, const QString& refNo, const QString& ya,
                                                const QString& sourceNo, qint64 partnershipKey)
{
    const QVariant number = taxpayer::WholeNumberOrNull(sourceNo);
    if (number.isNull())
        return std::nullopt;
    QString sql = S("SELECT PS_CODE, PS_TYPE, PS_COM_REG_NO, PS_COM_NAME FROM TAXP_PSOURCE WHERE PS_REF_NO = ? AND "
                    "PS_YA = ? AND PS_SOURCENO = ?");
    db::Params params{refNo.trimmed(), ya.trimmed(), number};
    if (partnershipKey != 0) {
        sql += S(" AND PT_KEY = ?");
        params << partnershipKey;
    }
    db::Recordset rs = p.query(sql + S(" ORDER BY PT_KEY, PS_KEY"), params);
    if (!rs.next())
        return std::nullopt;
    SourceDescription d;
    if (!rs.isNull(S("PS_TYPE"))) {
        d.business = rs.text(0) + S(" - ") + rs.text(1);
        d.company = rs.text(2) + S(" - ") + rs.text(3);
    }
    return d;
}

std::optional<QString> SourceCompanyName(db::Connection& p, qint64 partnershipKey, const QString& refNo,
                                         const QString& ya)
{
    db::Recordset rs = p.query(S("SELECT PS_COM_NAME FROM TAXP_PSOURCE WHERE PT_KEY = ? AND PS_REF_NO = ? AND "
                                 "PS_YA = ? ORDER BY PS_REF_NO, PS_KEY"),
                               {partnershipKey, refNo.trimmed(), ya.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0);
}

QString BenefitTotal(const std::array<QString, 10>& benefits)
{
    double total = 0;
    for (const QString& b : benefits)
        if (amount::isNumeric(b))
            total += amount::parse(b);
    return amount::formatWhole(total);
}

}  // namespace formp
