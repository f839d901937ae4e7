#include "taxpayer/register/taxpayer_records.h"

#include "platform/files.h"
#include "platform/db/transaction_group.h"

#include <QFileInfo>
#include <QSet>

#include <memory>
#include <utility>

using schema::DataSource;

namespace taxpayer {

namespace {

// Read from the catalogue, where each table declares what its rows are to a taxpayer and which
// of its columns hold his number, its prefix and his records' keys: by data source, his records
// with their detail tables before his own rows (profile, sources, answers, rights and locks).
std::vector<TaxpayerTable> buildTables()
{
    using schema::Role;
    using schema::TaxpayerRows;
    std::vector<TaxpayerTable> out;
    for (DataSource ds : {DataSource::MovrelB, DataSource::MovrelCaB, DataSource::Quendaris, DataSource::MovrelP})
        for (const bool records : {true, false})
            for (const schema::Table* s : schema::registry().tables(ds)) {
                if (s->taxpayerRows == TaxpayerRows::None || (s->taxpayerRows == TaxpayerRows::Records) != records)
                    continue;
                TaxpayerTable t;
                t.source = ds;
                t.table = s->name;
                t.refColumn = s->columnOf(Role::RefNo);
                t.prefixColumn = s->columnOf(Role::Prefix);
                if (!s->details.empty())
                    t.headerKey = s->key.front();
                for (const schema::Table::Detail& d : s->details)
                    t.details.push_back({d.table, d.column});
                t.isRecord = records;
                t.individualPrefixOnly = s->taxpayerRows == TaxpayerRows::AsPartner;
                t.deletedWithTaxpayer = s->taxpayerRows != TaxpayerRows::AsPartner;
                out.push_back(std::move(t));
            }
    return out;
}

LeftAlone leftAlone(DataSource ds, const char* table, const char* column, const char* why)
{
    return {ds, QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(why)};
}

std::vector<LeftAlone> buildLeftAlone()
{
    const char* work = "work table of one session, filled afresh by every report or import";
    const char* partnership = "a partnership's reference number";
    const char* exchange = "exchange copy for the e-filing program, rewritten by every export";
    const DataSource B = DataSource::MovrelB, P = DataSource::MovrelP, CaP = DataSource::MovrelCaP,
                     E = DataSource::EFilingSystem;
    std::vector<LeftAlone> out = {
        leftAlone(B, "CA_OPENING_EXCEL", "CA_OPN_REF_NO", work),
        leftAlone(B, "CA_OPENING_TEMP_DETAIL", "CA_OPN_REF_NO", work),
        leftAlone(B, "CA_OPENING_TEMP_DETAIL2", "CA_OPN_REF_NO", work),
        leftAlone(B, "PROFIT_LOSS_TEMP", "PL_REF_NO", work),
        leftAlone(B, "TAXSUMRPT_BI_TEMP", "TCSR_REF_NO", work),
        leftAlone(B, "REPORT_TEMP", "TM_REF_NO", work),
        leftAlone(B, "DIRECTORS_PROFILE", "DIR_REFNUM", "a director's own number, another person's"),
        leftAlone(B, "TAXP_PROFILE", "TP_HW_REF_NO1",
                  "another taxpayer's spouse: follows a new number, stays when the spouse is deleted"),
        leftAlone(B, "TAXP_PROFILE_HW_OTHERS", "TP_HW_REF_NO1",
                  "another taxpayer's spouse: follows a new number, stays when the spouse is deleted"),
        leftAlone(P, "TAXP_PROFILE", "PT_REF_NO", partnership),
        leftAlone(P, "TAXP_PSOURCE", "PS_REF_NO", partnership),
        leftAlone(P, "PARTNERSHIP_INCOME", "P_REF_NO", partnership),
        leftAlone(P, "P_BUSINESS_INCOME", "PI_REF_NO", partnership),
        leftAlone(P, "PRECEDING_YEAR", "P_REF_NO", partnership),
        leftAlone(P, "P_PROFIT_AND_LOSS", "P_REF_NO", partnership),
        leftAlone(P, "P_BALANCE_SHEET", "P_REF_NO", partnership),
        leftAlone(P, "CP30", "P_REF_NO", partnership),
        leftAlone(P, "CP30", "CP_OP_REF_NO", partnership),
        leftAlone(P, "CP30_PRECEDING_YEAR", "P_REF_NO", partnership),
        leftAlone(P, "CP30_CLAIM", "P_REF_NO", partnership),
        leftAlone(P, "DISPOSAL", "DP_REF_NO", partnership),
        leftAlone(P, "ADJ_P_BUSINESS_INCOME", "ADJ_PI_REF_NO", partnership),
        leftAlone(P, "CP30_OTH_P_INCOME", "P_REF_NO", partnership),
        leftAlone(P, "CP30_PRECEDING_YEAR_OTH_P_INCOME", "P_REF_NO", partnership),
        leftAlone(CaP, "CA", "CA_REF_NO", partnership),
        leftAlone(CaP, "HP", "HP_REF_NO", partnership),
        leftAlone(E, "TAXP_PROFILE", "TP_REF_NO", exchange),
        leftAlone(E, "EFILLING1", "RF_TP_REFNUM", exchange),
    };
    for (const char* t : {"EFILLING2", "EFILLING3", "EFILLING4", "EFILLING5", "EFILLING6", "EFILLING7", "EFILLING8",
                          "EFILLING9", "EFILLING10"})
        out.push_back(leftAlone(E, t, "RF_REFERENCE", exchange));
    out.push_back(leftAlone(E, "EFILLING8", "RF_DIR1_REFNUM", exchange));
    out.push_back(leftAlone(E, "EFILLING8", "RF_DIR2_REFNUM", exchange));
    out.push_back(leftAlone(E, "EFILLING9", "RF_DIR3_REFNUM", exchange));
    return out;
}

// The connection of a data source, or nullptr when it is missing or closed.
db::Connection* connectionOf(TaxpayerStores& stores, DataSource ds)
{
    static constexpr std::pair<DataSource, db::Connection* TaxpayerStores::*> kStoreOf[] = {
        {DataSource::MovrelB, &TaxpayerStores::main},
        {DataSource::MovrelCaB, &TaxpayerStores::capitalAllowance},
        {DataSource::Quendaris, &TaxpayerStores::suite},
        {DataSource::MovrelP, &TaxpayerStores::partnership},
    };
    for (const auto& [source, store] : kStoreOf)
        if (source == ds) {
            db::Connection* c = stores.*store;
            return c && c->isOpen() ? c : nullptr;
        }
    return nullptr;
}

// The condition that picks a taxpayer's rows of a table, with its one parameter.
QString rowsOf(const TaxpayerTable& t)
{
    QString where =
        t.refColumn.isEmpty() ? JoinedRefSql() + QStringLiteral(" = ?") : t.refColumn + QStringLiteral(" = ?");
    if (t.individualPrefixOnly)
        where += QStringLiteral(" AND UPPER(TRIM(COALESCE(%1, ''))) IN ('OG', 'SG')").arg(t.prefixColumn);
    return where;
}

// One transaction per database, committed as one unit once every statement has run.
class StoreTransactions {
public:
    explicit StoreTransactions(TaxpayerStores& stores) : stores_(stores) {}

    // The open connection of a data source inside its transaction, or nullptr (noted as not
    // reached) when it is missing.
    db::Connection* use(DataSource ds)
    {
        db::Connection* c = connectionOf(stores_, ds);
        if (!c) {
            const QString name = schema::dsnName(ds);
            if (!notReached_.contains(name))
                notReached_ << name;
            return nullptr;
        }
        return &group_.join(*c, schema::dsnName(ds));
    }

    void commitAll() { group_.commitAll(); }
    db::TransactionGroup& group() { return group_; }

    QStringList notReached() const { return notReached_; }

private:
    TaxpayerStores& stores_;
    db::TransactionGroup group_;
    QStringList notReached_;
};

// The default-account file names a taxpayer in its one line: "number,year". It follows a
// change the databases have committed already, so a failure to write it is handed back as
// text for the window to tell, not thrown over the change that was done.
QString followDefaultAccount(const QString& file, const QString& oldRefNo, const std::optional<QString>& newRefNo)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return {};
    QStringList lines;
    try {
        lines = files::readLines(file, files::kLineFileLimit);
    } catch (const files::FileError&) {
        return {};  // an unreadable file names nobody we could follow
    }
    if (lines.isEmpty())
        return {};
    const QString line = lines.first();
    const int comma = line.indexOf(QLatin1Char(','));
    const QString ref = (comma < 0 ? line : line.left(comma)).trimmed();
    if (ref.isEmpty() || ref != oldRefNo)
        return {};
    try {
        if (newRefNo)
            files::writeLines(file, {*newRefNo + (comma < 0 ? QString() : line.mid(comma))});
        else
            files::writeLines(file, {QString()});
    } catch (const files::FileError& e) {
        return e.description();
    }
    return {};
}

}  // namespace

const std::vector<TaxpayerTable>& TaxpayerTables()
{
    static const std::vector<TaxpayerTable> tables = buildTables();
    return tables;
}

const std::vector<LeftAlone>& ColumnsLeftAlone()
{
    static const std::vector<LeftAlone> columns = buildLeftAlone();
    return columns;
}

bool TaxpayerHasRecords(TaxpayerStores& stores, const QString& refNo)
{
    const QString number = refNo.trimmed();
    for (const TaxpayerTable& t : TaxpayerTables()) {
        if (!t.isRecord)
            continue;
        db::Connection* c = connectionOf(stores, t.source);
        if (!c)
            continue;
        const QVariant n =
            c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t.table, rowsOf(t)), {number});
        if (n.toLongLong() > 0)
            return true;
    }
    return false;
}

QStringList TaxpayerYears(db::Connection& main, const QString& refNo)
{
    const QString number = refNo.trimmed();
    QSet<QString> years;
    for (const TaxpayerTable& t : TaxpayerTables()) {
        if (t.source != DataSource::MovrelB)
            continue;
        const schema::Table* table = schema::registry().find(t.source, t.table);
        if (!table)
            continue;
        const QString yearColumn = table->columnOf(schema::Role::Year);
        if (yearColumn.isEmpty())
            continue;
        db::Recordset rs = main.query(
            QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3").arg(yearColumn, t.table, rowsOf(t)), {number});
        while (rs.next())
            if (!rs.text(0).trimmed().isEmpty())
                years.insert(rs.text(0).trimmed());
    }
    QStringList out(years.begin(), years.end());
    out.sort();
    return out;
}

store::Answer DeleteTaxpayer(TaxpayerStores& stores, const QString& refNo, const RightCheck& allowed,
                             LeftUndone& undone)
{
    undone = {};
    const QString number = refNo.trimmed();
    if (number.isEmpty() || !stores.main)
        return store::Answer::refused({});
    if (auto refused = RightRefusal(allowed, QString(), number, QStringLiteral("Delete")))
        return store::Answer::refused(*refused);

    StoreTransactions tx(stores);
    tx.group().describe(QStringLiteral("the delete of taxpayer %1").arg(number));
    // Until his rows are gone from every database, his number is nobody else's.
    tx.group().claim(TaxpayerClaim(number));
    for (const TaxpayerTable& t : TaxpayerTables()) {
        if (!t.deletedWithTaxpayer)
            continue;
        db::Connection* c = tx.use(t.source);
        if (!c)
            continue;
        // Detail rows first, each table once for all of the taxpayer's header rows.
        for (const DetailTable& d : t.details)
            c->execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE %5)")
                           .arg(d.table, d.keyColumn, t.headerKey, t.table, rowsOf(t)),
                       {number});
        c->execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, rowsOf(t)), {number});
    }
    tx.commitAll();
    undone.defaultAccountFailure = followDefaultAccount(stores.defaultAccountFile, number, std::nullopt);
    undone.notReached = tx.notReached();
    return store::Answer::stored();
}

ReferenceChangePlan PlanReferenceChange(db::Connection& main, const QString& oldRefNo, const NewReference& e)
{
    ReferenceChangePlan plan;
    auto refuse = [&](const QString& message, const QString& control, int style = msgbox::vbExclamation) {
        plan.kind = ReferenceChangePlan::Refused;
        plan.refusal.message = message;
        plan.refusal.style = style;
        plan.refusal.control = control;
        return plan;
    };
    const QString prefix = e.prefix.trimmed().toUpper();
    if (oldRefNo.trimmed().isEmpty())
        return plan;
    if (!IsRefPrefix(prefix))
        return refuse(QStringLiteral("OG/SG expected !"), QStringLiteral("cboPrefixNew"));
    const QString p1 = e.part1.trimmed(), p2 = e.part2.trimmed(), p3 = e.part3.trimmed();
    if (p1.isEmpty() || p2.isEmpty() || p3.isEmpty())
        return refuse(QStringLiteral("New Reference No. expected !"), QStringLiteral("txtNewRefNo(0)"));
    const QString c1 = e.confirm1.trimmed(), c2 = e.confirm2.trimmed(), c3 = e.confirm3.trimmed();
    const QString confirmPrefix = e.confirmPrefix.trimmed().toUpper();
    if (confirmPrefix.isEmpty() || c1.isEmpty() || c2.isEmpty() || c3.isEmpty())
        return refuse(QStringLiteral("Please confirm new Reference No. "), QStringLiteral("txtConfirmNewRefNo(0)"));
    if (prefix != confirmPrefix || p1 != c1 || p2 != c2 || p3 != c3)
        return refuse(QStringLiteral("Reference No. does not match !"), QStringLiteral("cboPrefixNew"));

    plan.prefix = prefix;
    plan.newRefNo = p1 + p2 + p3;
    if (auto r =
            NumberOfPendingChange(main, TaxpayerClaim(plan.newRefNo), plan.newRefNo, QStringLiteral("txtNewRefNo(0)")))
        return refuse(r->message, r->control);
    // A number split differently over the three parts is the same number.
    db::Recordset rs = main.query(QStringLiteral("SELECT TP_REF_NO_PREFIX FROM TAXP_PROFILE WHERE (TP_REF_NO1 = ? AND "
                                                 "TP_REF_NO2 = ? AND TP_REF_NO3 = ?) OR %1 = ?")
                                      .arg(JoinedRefSql()),
                                  {p1, p2, p3, plan.newRefNo});
    if (rs.isEmpty()) {
        plan.kind = ReferenceChangePlan::Rewrite;
        return plan;
    }
    while (rs.next())
        if (rs.text(QStringLiteral("TP_REF_NO_PREFIX")).trimmed() == prefix)
            return refuse(QStringLiteral("New Reference No is existed ! "), QStringLiteral("txtNewRefNo(0)"),
                          msgbox::vbCritical);
    plan.kind = ReferenceChangePlan::AskPrefixOnly;
    plan.question =
        QStringLiteral("New Reference No is existed ! Continue will only change the Prefix of the Reference No. ") +
        QStringLiteral("\r\r") + QStringLiteral("Do you want to continue ?");
    return plan;
}

namespace {

// The three parts of a new reference number, as typed.
struct NewParts {
    QString p1, p2, p3;
};

// The new number's parts fit the profile's columns, or the change is refused before it writes.
void requireNewNumberFits(const NewParts& parts, const QString& newNumber)
{
    const QString field = QStringLiteral("New Reference No.");
    schema::requireFits(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO1"), parts.p1,
                        field);
    schema::requireFits(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO2"), parts.p2,
                        field);
    schema::requireFits(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO3"), parts.p3,
                        field);
    schema::requireFits(DataSource::MovrelB, QStringLiteral("TAXP_PROFILE2"), QStringLiteral("TP_REF_NO"), newNumber,
                        field);
}

// The databases of the taxpayer's tables that cannot be reached now, by name.
QStringList unreachedStores(TaxpayerStores& stores)
{
    QStringList notReached;
    for (const TaxpayerTable& t : TaxpayerTables()) {
        const QString name = schema::dsnName(t.source);
        if (!connectionOf(stores, t.source) && !notReached.contains(name))
            notReached << name;
    }
    return notReached;
}

// One table's rows of the taxpayer moved to the new number (and prefix); the profile's own row
// takes the new number's parts as well.
void renumberTable(db::Connection* c, const TaxpayerTable& t, bool prefixOnly, const QString& prefix,
                   const NewParts& parts, const QString& newNumber, const QString& oldNumber)
{
    if (t.table == QLatin1String("TAXP_PROFILE") && t.source == DataSource::MovrelB) {
        if (prefixOnly)
            c->execute(QStringLiteral("UPDATE TAXP_PROFILE SET TP_REF_NO_PREFIX = ?, TP_5 = ? WHERE %1").arg(rowsOf(t)),
                       {prefix, newNumber, oldNumber});
        else
            c->execute(QStringLiteral("UPDATE TAXP_PROFILE SET TP_REF_NO_PREFIX = ?, TP_REF_NO1 = ?, TP_REF_NO2 = ?, "
                                      "TP_REF_NO3 = ?, TP_5 = ? WHERE %1")
                           .arg(rowsOf(t)),
                       {prefix, parts.p1, parts.p2, parts.p3, newNumber, oldNumber});
        return;
    }
    if (t.prefixColumn.isEmpty())
        c->execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(t.table, t.refColumn, rowsOf(t)),
                   {newNumber, oldNumber});
    else
        c->execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4")
                       .arg(t.table, t.prefixColumn, t.refColumn, rowsOf(t)),
                   {prefix, newNumber, oldNumber});
}

// Other taxpayers that name this one as their spouse. The whole number is held in the first
// part; the other two parts add nothing and are emptied where they held something.
void renumberSpouseReferences(db::Connection* main, const QString& prefix, const QString& newNumber,
                              const QString& oldNumber)
{
    for (const char* table : {"TAXP_PROFILE", "TAXP_PROFILE_HW_OTHERS"})
        main->execute(
            QStringLiteral(
                "UPDATE %1 SET TP_HW_REF_NO_PREFIX = ?, TP_HW_REF_NO1 = ?, "
                "TP_HW_REF_NO2 = CASE WHEN TRIM(COALESCE(TP_HW_REF_NO2, '')) = '' THEN TP_HW_REF_NO2 ELSE '' END, "
                "TP_HW_REF_NO3 = CASE WHEN TRIM(COALESCE(TP_HW_REF_NO3, '')) = '' THEN TP_HW_REF_NO3 ELSE '' END "
                "WHERE %2 = ?")
                .arg(QString::fromLatin1(table),
                     JoinedRefSql(QStringLiteral("TP_HW_REF_NO1"), QStringLiteral("TP_HW_REF_NO2"),
                                  QStringLiteral("TP_HW_REF_NO3"))),
            {prefix, newNumber, oldNumber});
}

}  // namespace

StoresOutcome ChangeReferenceNumber(TaxpayerStores& stores, const QString& oldRefNo, const NewReference& entry,
                                    bool prefixOnly, const RightCheck& allowed)
{
    StoresOutcome outcome;
    const QString oldNumber = oldRefNo.trimmed();
    const QString prefix = entry.prefix.trimmed().toUpper();
    const NewParts parts{entry.part1.trimmed(), entry.part2.trimmed(), entry.part3.trimmed()};
    const QString newNumber = prefixOnly ? oldNumber : parts.p1 + parts.p2 + parts.p3;
    if (oldNumber.isEmpty() || !IsRefPrefix(prefix) || newNumber.isEmpty() || !stores.main)
        return outcome;
    // The change rewrites every record of the taxpayer: the window's right (Add) and the edit of
    // every year of his.
    if (allowed && (!allowed(QString(), oldNumber, QStringLiteral("Add")) ||
                    !allowed(QString(), oldNumber, QStringLiteral("Edit"))))
        return outcome;
    if (!prefixOnly)
        requireNewNumberFits(parts, newNumber);

    // Every database the change writes must be reached: a number changed in some of them only
    // would leave rows under the old one (a partner's rows and his CP30 statements, say).
    outcome.notReached = unreachedStores(stores);
    if (!outcome.notReached.isEmpty())
        return outcome;

    StoreTransactions tx(stores);
    tx.group().describe(newNumber == oldNumber
                            ? QStringLiteral("the change of the prefix of taxpayer %1 to %2").arg(oldNumber, prefix)
                            : QStringLiteral("the change of Reference No. %1 to %2").arg(oldNumber, newNumber));
    tx.group().claim(TaxpayerClaim(oldNumber));
    tx.group().claim(TaxpayerClaim(newNumber));
    for (const TaxpayerTable& t : TaxpayerTables()) {
        db::Connection* c = tx.use(t.source);
        if (!c)
            continue;
        renumberTable(c, t, prefixOnly, prefix, parts, newNumber, oldNumber);
    }

    if (db::Connection* main = tx.use(DataSource::MovrelB))
        renumberSpouseReferences(main, prefix, newNumber, oldNumber);
    tx.commitAll();
    if (newNumber != oldNumber)
        outcome.defaultAccountFailure = followDefaultAccount(stores.defaultAccountFile, oldNumber, newNumber);
    outcome.done = true;
    outcome.notReached = tx.notReached();
    return outcome;
}

}  // namespace taxpayer
