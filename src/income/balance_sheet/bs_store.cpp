#include "income/balance_sheet/bs_store.h"

#include "computation/schema/balance_sheet_columns.h"
#include "computation/schema/opening_balance_columns.h"
#include "income/adjusted/adjusted_store.h"
#include "income/balance_sheet/schema_balance_sheet.h"
#include "income/common/record_store.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "shell/NotFound.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/register/lookups.h"

namespace bs {

namespace {

using S = Section;

const income::RecordTable kTable{income_schema::kBalanceSheet};
// The capital account came last to the table; the list of sheets shows it after the 21 amounts of
// the assets and the liabilities.
const char* const kCapitalAccount = "BS_CAPITALACCOUNT";
constexpr int kCapitalAccountListed = 21;
const QString kSheets = kTable.table;

taxpayer::Refusal refusal(const QString& message, const QString& control, int style = msgbox::vbCritical)
{
    return income::RefusalBox(message, style, control);
}

double sum(const BalanceSheet& s, std::initializer_list<const char*> boxes)
{
    double t = 0;
    for (const char* b : boxes)
        t += s.value(QLatin1String(b));
    return t;
}

}  // namespace

const std::vector<Field>& Fields()
{
    // The section, sign and caption of each box; its column is the one the declaration shows in it.
    struct Box {
        const char* box;
        Section section;
        bool signedEntry;
        const char* caption;
    };
    static const std::vector<Field> fields = [] {
        static const Box boxes[] = {
            {"txtBuilding", S::FixedAssets, false, "Land & Building"},
            {"txtMachinery", S::FixedAssets, false, "Plant & Machinery"},
            {"txtVehicle", S::FixedAssets, false, "Motor Vehicle"},
            {"txtOtherFA", S::FixedAssets, false, "Other Fixed Assets"},
            {"txtTotalFA", S::Total, false, "Total Fixed Assets"},
            {"txtInvestment", S::OtherAsset, false, "Investment"},
            {"txtStock", S::CurrentAssets, false, "Stock"},
            {"txtTradeDebtors", S::CurrentAssets, false, "Trade Debtors"},
            {"txtOtherDebtors", S::CurrentAssets, false, "Other Debtors"},
            {"txtCashBank", S::CurrentAssets, false, "Cash"},
            {"txtBank", S::CurrentAssets, true, "Bank"},
            {"txtOtherCA", S::CurrentAssets, false, "Other Current Assets"},
            {"txtTotalCA", S::Total, false, "Total Current Assets"},
            {"txtTotalAssets", S::Total, false, "Total Assets"},
            {"txtBorrowing", S::CurrentLiabilities, false, "Borrowing"},
            {"txtTradeCreditor", S::CurrentLiabilities, false, "Trade Creditor"},
            {"txtOtherCreditor", S::CurrentLiabilities, false, "Other Creditor"},
            {"txtOtherCL", S::CurrentLiabilities, false, "Other Current Liability"},
            {"txtTotalCL", S::Total, false, "Total Current Liability"},
            {"txtLongTerm", S::OtherLiability, false, "Long Term Liability"},
            {"txtTotalLiability", S::Total, false, "Total Liability"},
            {"txtTotalEquity", S::BroughtForward, true, "Balance Brought Forward"},
            {"txtPaidUp", S::Capital, true, "Capital Contribution / Advances"},
            {"txtAppropriation", S::Capital, true, "Current year profit /loss"},
            {"txtReserves", S::Capital, false, "Less: Drawing"},
            {"txtTotalLE", S::Total, false, "Balance Carried Forward"},
            {"txtCapiitalaccount", S::Capital, false, "Capital Account"},
        };
        std::vector<Field> out;
        for (const source_columns::SourceColumn& c : source_columns::kBalanceSheet.columns)
            for (const Box& b : boxes)
                if (c.box && qstrcmp(c.box, b.box) == 0)
                    out.push_back({b.box, c.name, b.section, b.signedEntry, b.caption});
        return out;
    }();
    return fields;
}

const Field* FieldOf(const QString& box)
{
    for (const Field& f : Fields())
        if (box == QLatin1String(f.box))
            return &f;
    return nullptr;
}

QString BalanceSheet::text(const QString& box) const
{
    const auto it = amounts.find(box);
    return it == amounts.end() ? QStringLiteral("0") : it->second;
}

double BalanceSheet::value(const QString& box) const
{
    return amount::parse(text(box));
}

void ComputeTotals(BalanceSheet& s)
{
    auto put = [&s](const char* box, double v) { s.amounts[QLatin1String(box)] = amount::formatWhole(v); };
    put("txtTotalFA", sum(s, {"txtBuilding", "txtMachinery", "txtVehicle", "txtOtherFA"}));
    put("txtTotalCA",
        sum(s, {"txtStock", "txtTradeDebtors", "txtOtherDebtors", "txtCashBank", "txtBank", "txtOtherCA"}));
    put("txtTotalAssets", sum(s, {"txtTotalFA", "txtInvestment", "txtTotalCA"}));
    put("txtTotalCL", sum(s, {"txtBorrowing", "txtTradeCreditor", "txtOtherCreditor", "txtOtherCL"}));
    put("txtTotalLiability", sum(s, {"txtTotalCL", "txtLongTerm"}));
    put("txtTotalLE",
        sum(s, {"txtTotalEquity", "txtPaidUp", "txtAppropriation"}) - s.value(QStringLiteral("txtReserves")));
}

BalanceCheck CheckBalance(const BalanceSheet& s)
{
    const double assets = s.value(QStringLiteral("txtTotalAssets"));
    const double lc = sum(s, {"txtTotalLiability", "txtTotalLE", "txtCapiitalaccount"});
    BalanceCheck c;
    if (lc == assets)
        return c;
    c.balances = false;
    c.question = QStringLiteral(
                     "Assets Not equal to Liability + Capital !\rAssets = %1\rLiability + Capital = %2\r\r"
                     "Do you want to save the record ?")
                     .arg(s.text(QStringLiteral("txtTotalAssets")).trimmed(), amount::general(lc));
    return c;
}

std::optional<double> BroughtForwardCapital(db::Connection& conn, const QString& refNo, const QString& ya,
                                            const QString& sourceNo)
{
    if (refNo.trimmed().isEmpty() || ya.trimmed().isEmpty() || sourceNo.trimmed().isEmpty())
        return std::nullopt;
    const schema::RecordColumns& header = source_columns::kOpeningBalance.record;
    const QVariant key = conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %1")
                                         .arg(QLatin1String(header.key), QLatin1String(header.table),
                                              QLatin1String(header.year), QLatin1String(header.refNo)),
                                     {ya.trimmed(), refNo.trimmed()});
    if (!key.isValid() || key.isNull())
        return std::nullopt;
    using source_columns::kOpeningBalanceLines;
    namespace line = source_columns::opening_balance;
    db::Recordset rs = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = 2 AND %5 = ? ORDER BY %6")
                                      .arg(QLatin1String(line::kAmount), QLatin1String(kOpeningBalanceLines.table),
                                           QLatin1String(kOpeningBalanceLines.parentKey()), QLatin1String(line::kKind),
                                           QLatin1String(line::kSourceNo), QLatin1String(line::kLine)),
                                  {key, sourceNo.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return amount::parse(rs.text(0));
}

QString Caption(const QString& box)
{
    const Field* f = FieldOf(box);
    return f ? QLatin1String(f->caption) : box;
}

std::optional<QString> UnreadableAmount(const BalanceSheet& s)
{
    for (const Field& f : Fields()) {
        const QString t = s.text(QLatin1String(f.box));
        if (!t.trimmed().isEmpty() && !amount::isNumeric(t))
            return QLatin1String(f.box);
    }
    return std::nullopt;
}

const income::ListSource& BalanceSheetListSource()
{
    static const income::ListSource source = [] {
        // The record's columns, then its amounts in the order of the sheet: the capital account
        // among the capital's, before the balance brought forward.
        using source_columns::kBalanceSheet;
        const schema::RecordColumns& record = income_schema::kBalanceSheet;
        std::vector<income::ListColumn> columns;
        for (const char* name : {record.key, record.prefix, record.refNo, record.year, record.fileNo, record.name,
                                 source_columns::balance_sheet::kSourceNo}) {
            const bool narrow = name == record.key || name == record.prefix || name == record.year;
            columns.push_back({source_columns::column(kBalanceSheet, name).heading, name, narrow ? 1411 : 2540, 0});
        }
        std::vector<income::ListColumn> amounts;
        for (const source_columns::SourceColumn* c : source_columns::listedColumns(kBalanceSheet)) {
            if (c->value != source_columns::Value::Amount)
                continue;
            const income::ListColumn column{c->heading, c->name, 2540, 1};
            if (qstrcmp(c->name, kCapitalAccount) == 0)
                amounts.insert(amounts.begin() + kCapitalAccountListed, column);
            else
                amounts.push_back(column);
        }
        columns.insert(columns.end(), amounts.begin(), amounts.end());
        income::ListSource s = income::ListOf(kTable, QLatin1String(record.key), columns);
        s.refNoExpected = "Reference No. expected !";
        return s;
    }();
    return source;
}

std::optional<qint64> FindBalanceSheet(db::Connection& conn, const QString& refNo, const QString& ya,
                                       const QString& sourceNo)
{
    const QVariant v = conn.scalar(QStringLiteral("SELECT BS_KEY FROM BALANCE_SHEET WHERE BS_REF_NO = ? AND BS_YA = ? "
                                                  "AND TRIM(COALESCE(BS_SOURCENO, '')) = ? ORDER BY BS_KEY"),
                                   {refNo.trimmed(), ya.trimmed(), sourceNo.trimmed()});
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

std::optional<BalanceSheet> LoadBalanceSheet(db::Connection& conn, qint64 key)
{
    return income::LoadStored<BalanceSheet>(conn, kTable, key, [&](const db::Recordset& rs, BalanceSheet& s) {
        static_cast<income::RecordIdentity&>(s) = s.trimmed();
        s.sourceNo = rs.text(QStringLiteral("BS_SOURCENO")).trimmed();
        for (const Field& f : Fields()) {
            const QString t = rs.text(QLatin1String(f.column)).trimmed();
            s.amounts[QLatin1String(f.box)] = t.isEmpty() ? QStringLiteral("0") : t;
        }
    });
}

namespace {

db::Row amountRow(const BalanceSheet& s)
{
    db::Row row;
    for (const Field& f : Fields())
        row.emplace_back(QLatin1String(f.column), s.text(QLatin1String(f.box)).trimmed());
    return row;
}

}  // namespace

namespace {

// What is stored as an amount must read as one.
void requireAmounts(const BalanceSheet& s)
{
    if (const auto box = UnreadableAmount(s))
        throw income::Refused(
            refusal(QStringLiteral("Not a valid number !\r%1: %2").arg(Caption(*box), s.text(*box).trimmed()), *box));
}

taxpayer::Refusal notFound(const QString& message, const QString& control)
{
    return refusal(message, control, msgbox::vbExclamation);
}

}  // namespace

const QString& SheetTaken()
{
    static const QString text =
        QStringLiteral("Balance sheet already existed for the selected Reference No and Year of Assessment !");
    return text;
}

store::Answer SaveNewBalanceSheet(db::Connection& conn, const BalanceSheet& s, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        if (allowed && !allowed(s.ya.trimmed(), s.refNo.trimmed(), QStringLiteral("Add")))
            throw income::Refused(
                refusal(QStringLiteral("You are not authorized to add new record!"), {}, msgbox::vbInformation));
        if (s.ya.trimmed().isEmpty())
            throw income::Refused(refusal(QStringLiteral("Y/A expected !"), QStringLiteral("cboYA")));
        if (s.refNo.trimmed().isEmpty())
            throw income::Refused(refusal(QStringLiteral("Reference No. expected !"), QStringLiteral("cboRefNo")));
        // A sheet belongs to a business source; one without would be found by no later edit.
        if (s.sourceNo.trimmed().isEmpty())
            throw income::Refused(refusal(QStringLiteral("Business Source expected !"), QStringLiteral("cboSourceNo")));
        requireAmounts(s);
        // A year, taxpayer or source typed and saved before its box was left is checked here: a
        // sheet of a year that is not one, or of a source the taxpayer does not have that year,
        // would reach no form.
        if (!conn.scalar(QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT WHERE YA = ?"), {s.ya.trimmed()}).isValid())
            throw income::Refused(notFound(notfound::Message(notfound::Kind::Year, s.ya, notfound::Match::Whole),
                                           QStringLiteral("cboYA")));
        if (!taxpayer::FindTaxpayer(conn, s.refNo))
            throw income::Refused(notFound(notfound::Message(notfound::Kind::Taxpayer, s.refNo, notfound::Match::Whole),
                                           QStringLiteral("cboRefNo")));
        if (!adjusted::FindBusinessSource(conn, s.refNo, s.ya, s.sourceNo))
            throw income::Refused(
                notFound(notfound::SourceMessage(notfound::SourceTab::Business, s.sourceNo, s.refNo, s.ya),
                         QStringLiteral("cboSourceNo")));
        db::Transaction tx(conn);
        // Two workstations adding the same sheet: the second waits here and then finds the first.
        conn.lockName(
            QStringLiteral("BALANCE_SHEET %1 %2 %3").arg(s.ya.trimmed(), s.refNo.trimmed(), s.sourceNo.trimmed()));
        if (FindBalanceSheet(conn, s.refNo, s.ya, s.sourceNo))
            throw income::Refused(
                income::RefusalBox(SheetTaken(), msgbox::vbCritical, QStringLiteral("cboSourceNo"), QString()));
        db::Row row = income::IdentityRow(kTable, s.trimmed());
        row.emplace_back(QStringLiteral("BS_SOURCENO"), s.sourceNo.trimmed());
        for (auto& c : amountRow(s))
            row.push_back(std::move(c));
        const qint64 key = conn.insertWithNewKey(kSheets, kTable.key, row);
        tx.commit();
        return key;
    });
}

db::RecordVersion BalanceSheetVersion(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, income::RecordRowsOf(kTable, key));
}

store::Answer SaveBalanceSheet(db::Connection& conn, const BalanceSheet& s, const taxpayer::RightCheck& allowed,
                               db::RecordVersion* loaded)
{
    return store::Answered([&] {
        requireAmounts(s);
        income::SaveOver(conn, income::RecordRowsOf(kTable, s.key), loaded, [&] {
            const std::optional<BalanceSheet> stored = LoadBalanceSheet(conn, s.key);
            if (!stored)
                throw income::Refused(refusal(QStringLiteral("Record not found !"), {}));
            income::RequireRight(allowed, stored->ya, stored->refNo, QStringLiteral("Edit"));
            conn.updateRow(kSheets, amountRow(s), {{kTable.key, s.key}});
        });
    });
}

store::Answer DeleteBalanceSheet(db::Connection& conn, qint64 key, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        db::Transaction tx(conn);
        const std::optional<BalanceSheet> stored = LoadBalanceSheet(conn, key);
        if (!stored)
            return qint64{0};
        income::RequireRight(allowed, stored->ya, stored->refNo, QStringLiteral("Delete"));
        income::DeleteRecordRows(conn, kTable, key);
        tx.commit();
        return key;
    });
}

}  // namespace bs
