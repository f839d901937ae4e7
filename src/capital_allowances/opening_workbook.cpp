#include "capital_allowances/opening_workbook.h"

#include "capital_allowances/store_detail.h"
#include "computation/ComputationContext.h"
#include "platform/amount.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "platform/workbook.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace capital_allowances {

using namespace detail;

namespace {

constexpr int kSheet = 1;
constexpr int kColumns = 14;  // the columns a row is read from
const QString kEndOfImport = QStringLiteral(" - End Of Import");

struct WorkbookRow {
    int row = 0;
    QStringList cells;  // columns 1 to 14, as read
    QString cell(int column) const { return cells.at(column - 1); }
};

struct Staged {
    int row = 0;
    qint64 key = 0;
    OpeningBalance balance;
};

double amountCell(const WorkbookRow& r, int column)
{
    bool ok = false;
    const double v = amount::parse(r.cell(column), &ok);
    if (!ok)
        throw workbook::WorkbookError(QStringLiteral("Row %1: \"%2\" in column %3 is not a number.")
                                          .arg(r.row)
                                          .arg(r.cell(column))
                                          .arg(column));
    return v;
}

// What the import checks a row against, read once per run.
class References {
public:
    explicit References(db::Connection& conn) : conn_(conn)
    {
        db::Recordset rates = conn.query(QStringLiteral("SELECT CA_RATE FROM CA_RATE"));
        while (rates.next())
            rates_ << rates.number(QStringLiteral("CA_RATE"));
        db::Recordset codes = conn.query(QStringLiteral("SELECT CA_CODE FROM CA_CATEGORY"));
        while (codes.next())
            categories_.insert(codes.text(0));
    }

    bool rate(const QString& text) const
    {
        bool ok = false;
        const double r = text.trimmed().toDouble(&ok);
        return ok && rates_.contains(r);
    }
    bool category(const QString& code) const { return categories_.contains(code.trimmed()); }

    bool source(const QString& refNo, const QString& ya, const QString& sourceNo)
    {
        const QString k = refNo.trimmed() + QLatin1Char('\n') + ya.trimmed();
        auto it = sources_.find(k);
        if (it == sources_.end()) {
            QSet<QString> ids;
            db::Recordset rs = conn_.query(
                QStringLiteral("SELECT BC_COMPANY, BC_SOURCENO FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ?"),
                {refNo.trimmed(), ya.trimmed()});
            while (rs.next())
                ids.insert(rs.text(0) + QLatin1Char('-') + rs.text(1));
            it = sources_.insert(k, ids);
        }
        return it->contains(sourceNo.trimmed());
    }

    QString fileNo(const QString& refNo)
    {
        const QString ref = refNo.trimmed();
        auto it = fileNos_.find(ref);
        if (it == fileNos_.end()) {
            const QVariant v = conn_.scalar(
                QStringLiteral("SELECT TP_FILE_NO FROM TAXP_PROFILE WHERE TP_REF_NO1 || TP_REF_NO2 || TP_REF_NO3 = ?"),
                {ref});
            it = fileNos_.insert(ref, v.isNull() ? QString() : v.toString());
        }
        return *it;
    }

private:
    db::Connection& conn_;
    QList<double> rates_;
    QSet<QString> categories_;
    QHash<QString, QSet<QString>> sources_;
    QHash<QString, QString> fileNos_;
};

// The result of one row, and the balance to stage when it passes.
QString validate(db::Connection& conn, References& refs, const WorkbookRow& r, const Ask& ask,
                 const taxpayer::RightCheck& allowed, Staged* staged)
{
    for (int c = 11; c <= 14; ++c)
        if (r.cell(c).isEmpty())
            return QStringLiteral("Incomplete Data");
    const bool zeroAmounts = amountCell(r, 11) == 0 && amountCell(r, 12) == 0 && amountCell(r, 13) == 0 &&
                             amountCell(r, 14) == 0;
    bool missing = false;
    for (int c = 2; c <= 10; ++c)
        missing = missing || r.cell(c).trimmed().isEmpty();
    if (missing || zeroAmounts) {
        bool bare = zeroAmounts;
        for (const int c : {2, 3, 4, 5, 6, 8})
            bare = bare && r.cell(c).trimmed().isEmpty();
        return bare ? QStringLiteral("Empty Row") : QStringLiteral("Incomplete Data");
    }
    const QString refNo = r.cell(3);
    const QString sourceNo = r.cell(5);
    if (!refs.source(refNo, r.cell(4), sourceNo) || !refs.source(refNo, r.cell(7), sourceNo))
        return QStringLiteral("Invalid Data");
    if (!refs.rate(r.cell(6)))
        return QStringLiteral("Invalid Rate");
    if (!refs.category(r.cell(9)))
        return QStringLiteral("Invalid Category Code");
    if (YearNumber(r.cell(4)) > YearNumber(r.cell(7)))
        return QStringLiteral("Current Y/A < Purchase Y/E");
    qint64 key = 0;
    if (!r.cell(1).trimmed().isEmpty()) {
        bool ok = false;
        key = r.cell(1).trimmed().toLongLong(&ok);
        if (!ok || key < 0)
            return QStringLiteral("Invalid Data");
    }
    if (allowed && !allowed(r.cell(7).trimmed(), refNo.trimmed(), QStringLiteral("ImportExport")))
        return QStringLiteral("Not Imported");

    OpeningBalance& b = staged->balance;
    b.key = key;
    b.prefix = r.cell(2);
    b.refNo = refNo;
    b.fileNo = refs.fileNo(refNo);
    b.purchaseYa = r.cell(4);
    b.sourceNo = sourceNo;
    b.rate = r.cell(6).trimmed();
    b.currentYa = r.cell(7).trimmed();
    b.assets = r.cell(8);
    b.category = r.cell(9);
    b.hpCode = r.cell(10);
    b.purchaseCost = amount::formatTwo(amountCell(r, 11));
    b.qualifyingCost = amount::formatTwo(amountCell(r, 12));
    b.remainingQc = amount::formatTwo(amountCell(r, 13));
    b.writtenDownValue = amount::formatTwo(amountCell(r, 14));

    HirePurchaseAsset asset;
    asset.refNo = b.refNo;
    asset.sourceNo = b.sourceNo;
    asset.category = b.category;
    asset.hpCode = b.hpCode;
    asset.rate = b.rate.toDouble();
    asset.purchaseCost = b.purchaseCost;
    asset.qualifyingCost = b.qualifyingCost;
    asset.exceptOpeningKey = key;
    if (!CrossCheckHirePurchase(conn, asset, ask))
        return QStringLiteral("Not Imported");
    staged->row = r.row;
    staged->key = key;
    return QStringLiteral("Imported");
}

void stage(db::Connection& conn, const Staged& s)
{
    const OpeningBalance& b = s.balance;
    conn.insertRow(QStringLiteral("CA_OPENING_EXCEL"), {{QStringLiteral("CA_OPN_KEY"), s.key},
                                                        {QStringLiteral("CA_OPN_PREFIX"), b.prefix},
                                                        {QStringLiteral("CA_OPN_REF_NO"), b.refNo},
                                                        {QStringLiteral("CA_OPN_YA"), b.purchaseYa},
                                                        {QStringLiteral("CA_OPN_SOURCENO"), b.sourceNo},
                                                        {QStringLiteral("CA_OPN_RATE"), b.rate},
                                                        {QStringLiteral("CA_OPN_CURR_YEAR"), b.currentYa},
                                                        {QStringLiteral("CA_OPN_DESC"), b.assets},
                                                        {QStringLiteral("CA_OPN_CATEGORY_CODE"), b.category},
                                                        {QStringLiteral("CA_OPN_SUB_CATEGORY"), b.hpCode},
                                                        {QStringLiteral("CA_OPN_PUR_COST"), b.purchaseCost},
                                                        {QStringLiteral("CA_OPN_QC_BAL"), b.qualifyingCost},
                                                        {QStringLiteral("CA_OPN_CURR_AMT"), b.remainingQc},
                                                        {QStringLiteral("CA_OPN_TWDV_BAL"), b.writtenDownValue},
                                                        {QStringLiteral("CA_OPN_FILENO"), b.fileNo},
                                                        {QStringLiteral("ROWNO"), s.row},
                                                        {QStringLiteral("SESSION_ID"), db::sessionId()}});
}

}  // namespace

const QStringList& OpeningWorkbookHeaders()
{
    static const QStringList headers = {
        QStringLiteral("Key"),
        QStringLiteral("OG/SG"),
        QStringLiteral("Reference No"),
        QStringLiteral("Purchase Y/E"),
        QStringLiteral("Source No"),
        QStringLiteral("Rate(%)"),
        QStringLiteral("Current Y/A"),
        QStringLiteral("Asset Description"),
        QStringLiteral("Category Code"),
        QStringLiteral("Hire Purchase Code"),
        QStringLiteral("Purchase Cost : Bal B/F"),
        QStringLiteral("Qualifying Cost : Bal B/F"),
        QStringLiteral("Remaining Qualifying Cost : Bal B/F"),
        QStringLiteral("Tax Written Down Value : Bal B/F"),
        QStringLiteral("Import Result"),
    };
    return headers;
}

QString OpeningSheetPassword()
{
    return settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("CAOpeningSheetPassword"),
                                QStringLiteral("quartzmellow"));
}

workbook::Workbook NewOpeningWorkbook()
{
    workbook::Workbook wb({QStringLiteral("Opening")});
    const QStringList& headers = OpeningWorkbookHeaders();
    const double widths[] = {8, 7, 14, 12, 10, 8, 11, 30, 13, 18, 22, 24, 33, 30, 24};
    for (int c = 1; c <= headers.size(); ++c) {
        wb.write(kSheet, 1, c, headers.at(c - 1));
        wb.setBold(kSheet, 1, c);
        // The key and the result belong to the import; the user fills the columns between them.
        wb.setColumn(kSheet, c, widths[c - 1], c > 1 && c < kOpeningResultColumn);
    }
    wb.protect(kSheet, OpeningSheetPassword());
    return wb;
}

std::vector<QStringList> OpeningRowsToExport(db::Connection& conn, const QString& refNo, const QString& ya)
{
    QString sql = QStringLiteral(
        "SELECT CA_OPN_KEY, CA_OPN_PREFIX, CA_OPN_REF_NO, CA_OPN_YA, CA_OPN_SOURCENO, CA_OPN_RATE, "
        "CA_OPN_CURR_YEAR, CA_OPN_DESC, CA_OPN_CATEGORY_CODE, CA_OPN_SUB_CATEGORY_CODE, CA_OPN_PURCHASE_COST, "
        "CA_OPN_QC_BAL, CA_OPN_CURR_AMT, CA_OPN_TWDV_BAL FROM CA_OPENING WHERE CA_OPN_REF_NO = ?");
    db::Params params{refNo.trimmed()};
    if (!ya.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CA_OPN_YA = ?");
        params << ya.trimmed();
    }
    sql += QStringLiteral(" ORDER BY CA_OPN_YA, CA_OPN_KEY");
    db::Recordset rs = conn.query(sql, params);
    std::vector<QStringList> rows;
    while (rs.next()) {
        // Only what is left to claim on: the remaining qualifying cost, summed in C++ since the
        // amounts are texts.
        if (amount::parse(rs.text(QStringLiteral("CA_OPN_CURR_AMT"))) <= 0)
            continue;
        QStringList cells;
        for (int c = 0; c < kColumns; ++c) {
            if (c == 5)
                cells << amount::general(rs.number(QStringLiteral("CA_OPN_RATE")));
            else if ((c == 8 || c == 9) && (rs.value(c).isNull() || !rs.value(c).isValid()))
                cells << QStringLiteral("0");
            else
                cells << rs.text(c);
        }
        rows.push_back(cells);
    }
    return rows;
}

void WriteOpeningRows(workbook::Workbook& wb, const std::vector<QStringList>& rows,
                      const std::function<void(int)>& progress)
{
    wb.unprotect(kSheet, OpeningSheetPassword());
    int n = 1;
    for (const QStringList& cells : rows) {
        if (progress)
            progress(n);
        for (int c = 1; c <= kColumns; ++c)
            wb.write(kSheet, n + 1, c, cells.at(c - 1));
        ++n;
    }
    wb.protect(kSheet, OpeningSheetPassword());
}

OpeningImport ImportOpeningWorkbook(computation::ComputationContext& ctx, workbook::Workbook& wb, const Ask& ask,
                                    const taxpayer::RightCheck& allowed,
                                    const std::function<void(const QString&)>& status)
{
    const auto say = [&](const QString& text) {
        if (status)
            status(text);
    };
    db::Connection& conn = ctx.main;
    OpeningImport outcome;
    wb.unprotect(kSheet, OpeningSheetPassword());
    const QStringList& headers = OpeningWorkbookHeaders();
    for (int c = 2; c <= kColumns; ++c)
        if (!wb.cellEquals(kSheet, 1, c, headers.at(c - 1)))
            return outcome;
    outcome.headerMatches = true;

    // Every row is checked before anything is written; the questions about hire-purchase costs
    // are asked here, outside the posting's transaction.
    const int lastRow = wb.lastUsedRow(kSheet, kOpeningResultColumn - 1);
    References refs(conn);
    std::vector<std::pair<int, QString>> results;
    std::vector<Staged> accepted;
    // A row with no data is not a row: neither read nor marked.
    for (const int row : wb.rowsWithData(kSheet, kOpeningResultColumn - 1)) {
        if (row < 2)
            continue;
        WorkbookRow r;
        r.row = row;
        QStringList formulas;
        for (int c = 1; c <= kColumns; ++c) {
            r.cells << wb.read(kSheet, row, c);
            if (wb.fromFormula(kSheet, row, c))
                formulas << workbook::CellName(row, c);
        }
        if (std::all_of(r.cells.begin(), r.cells.end(), [](const QString& t) { return t.trimmed().isEmpty(); }))
            continue;
        say(QStringLiteral("Reading Record No : %1").arg(row - 1));
        Staged s;
        QString result = validate(conn, refs, r, ask, allowed, &s);
        // A formula's value is the one the spreadsheet program last worked out: say which.
        if (!formulas.isEmpty()) {
            result += QStringLiteral(" (from a formula: %1)").arg(formulas.join(QStringLiteral(", ")));
            outcome.formulaCells << formulas;
        }
        results.emplace_back(row, result);
        if (s.row != 0)
            accepted.push_back(std::move(s));
        ++outcome.rowsRead;
    }

    say(QStringLiteral("Preparing To Import..."));
    std::vector<Pool> pools;
    std::vector<std::pair<QString, QString>> taxpayers;  // prefix, reference number
    {
        db::Transaction tx(conn);
        conn.deleteRows(QStringLiteral("CA_OPENING_EXCEL"), {{QStringLiteral("SESSION_ID"), db::sessionId()}});
        int counter = 0;
        for (Staged& s : accepted) {
            say(QStringLiteral("Import Record No : %1").arg(++counter));
            std::optional<OpeningBalance> stored;
            if (s.key != 0)
                stored = LoadOpeningBalance(conn, s.key);
            // A key names the row to amend only when it is a stored balance of the same taxpayer;
            // any other key (a balance deleted since, a row copied from another file) is added
            // afresh rather than written over someone else's balance.
            if (stored && stored->refNo.trimmed() == s.balance.refNo.trimmed()) {
                OpeningBalance amended = s.balance;
                amended.key = s.key;
                amended.note = stored->note;
                WriteOpeningAmendment(conn, amended);
                AddPool(pools, stored->pool());
            } else {
                s.key = InsertOpeningRows(conn, s.balance);
                ++outcome.added;
            }
            stage(conn, s);
            AddPool(pools, s.balance.pool());
            const std::pair<QString, QString> who{s.balance.prefix.trimmed(), s.balance.refNo.trimmed()};
            if (std::find(taxpayers.begin(), taxpayers.end(), who) == taxpayers.end())
                taxpayers.push_back(who);
        }
        say(QStringLiteral("Updating Imported Data..."));
        for (const Pool& p : pools)
            RefreshPoolFigures(conn, p);
        for (const auto& [prefix, refNo] : taxpayers)
            recomputeAll(ctx, prefix, refNo);
        tx.commit();
    }
    outcome.imported = static_cast<int>(accepted.size());

    // Stored: now the workbook may say so.
    for (const auto& [row, result] : results)
        wb.write(kSheet, row, kOpeningResultColumn, result);
    wb.write(kSheet, lastRow, kOpeningResultColumn, kEndOfImport, true);
    for (const Staged& s : accepted)
        wb.write(kSheet, s.row, 1, QString::number(s.key));
    wb.protect(kSheet, OpeningSheetPassword());
    return outcome;
}

}  // namespace capital_allowances
