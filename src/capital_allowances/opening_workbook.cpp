#include "capital_allowances/opening_workbook.h"

#include "capital_allowances/store_detail.h"
#include "computation/ComputationContext.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/settings.h"
#include "platform/workbook.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace capital_allowances {

using namespace detail;

namespace {

constexpr int kSheet = 1;
constexpr int kColumns = 14;  // the columns a row is read from
constexpr int kFirstAmount = 11;
const QString kEndOfImport = QStringLiteral(" - End Of Import");
// Amounts are number cells, shown with the thousands separators the windows use.
const QString kAmountFormat = QStringLiteral("#,##0.00");

bool isAmountColumn(int column)
{
    return column >= kFirstAmount && column <= kColumns;
}

// Every opening-balance workbook, new or imported, keeps one layout: the captions of row 1 bold
// and locked, every other cell of the table open to editing on the protected sheet, the amounts
// with thousands separators. Widths are set for a new workbook; an imported one keeps its own.
void applyLayout(workbook::Workbook& wb, bool setWidths)
{
    const double widths[] = {8, 7, 14, 12, 10, 8, 11, 30, 13, 18, 22, 24, 33, 30, 24};
    for (int c = 1; c <= kOpeningResultColumn; ++c) {
        const QString format = isAmountColumn(c) ? kAmountFormat : QString();
        if (setWidths)
            wb.setColumn(kSheet, c, widths[c - 1], true, format);
        else
            wb.setColumnStyle(kSheet, c, true, format);
        wb.setBold(kSheet, 1, c);
    }
}

// Column letters as the spreadsheet shows them (1 is A).
QString columnLetter(int column)
{
    return QString(QChar(QLatin1Char('A').unicode() + column - 1));
}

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
        throw workbook::WorkbookError(
            QStringLiteral("Row %1: \"%2\" in column %3 is not a number.").arg(r.row).arg(r.cell(column)).arg(column));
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

// What is wrong with a row's cells, when anything is: nothing is read of the databases beyond
// the references.
std::optional<QString> refusedCells(References& refs, const WorkbookRow& r)
{
    for (int c = 11; c <= 14; ++c)
        if (r.cell(c).isEmpty())
            return QStringLiteral("Incomplete Data");
    const bool zeroAmounts =
        amountCell(r, 11) == 0 && amountCell(r, 12) == 0 && amountCell(r, 13) == 0 && amountCell(r, 14) == 0;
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
    return std::nullopt;
}

// The balance a row holds, under its key (0 for a new one).
OpeningBalance balanceOf(References& refs, const WorkbookRow& r, qint64 key)
{
    OpeningBalance b;
    b.key = key;
    b.prefix = r.cell(2);
    b.refNo = r.cell(3);
    b.fileNo = refs.fileNo(b.refNo);
    b.purchaseYa = r.cell(4);
    b.sourceNo = r.cell(5);
    b.rate = r.cell(6).trimmed();
    b.currentYa = r.cell(7).trimmed();
    b.assets = r.cell(8);
    b.category = r.cell(9);
    b.hpCode = r.cell(10);
    b.purchaseCost = amount::formatTwo(amountCell(r, 11));
    b.qualifyingCost = amount::formatTwo(amountCell(r, 12));
    b.remainingQc = amount::formatTwo(amountCell(r, 13));
    b.writtenDownValue = amount::formatTwo(amountCell(r, 14));
    return b;
}

// The result of one row, and the balance to stage when it passes.
QString validate(db::Connection& conn, References& refs, const WorkbookRow& r, const Ask& ask,
                 const taxpayer::RightCheck& allowed, Staged* staged)
{
    if (const std::optional<QString> refused = refusedCells(refs, r))
        return *refused;
    qint64 key = 0;
    if (!r.cell(1).trimmed().isEmpty()) {
        bool ok = false;
        key = r.cell(1).trimmed().toLongLong(&ok);
        if (!ok || key < 0)
            return QStringLiteral("Invalid Data");
    }
    if (allowed && !allowed(r.cell(7).trimmed(), r.cell(3).trimmed(), QStringLiteral("ImportExport")))
        return QStringLiteral("Not Imported");

    staged->balance = balanceOf(refs, r, key);
    if (!CrossCheckHirePurchase(conn, HirePurchaseAssetOf(staged->balance, key), ask))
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
    for (int c = 1; c <= headers.size(); ++c)
        wb.write(kSheet, 1, c, headers.at(c - 1));
    applyLayout(wb, true);
    wb.protect(kSheet, OpeningSheetPassword());
    return wb;
}

std::vector<QStringList> OpeningRowsToExport(db::Connection& conn, const QString& refNo, const QString& ya,
                                             int* disposed)
{
    if (disposed)
        *disposed = 0;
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
        if (amount::parse(rs.text(QStringLiteral("CA_OPN_CURR_AMT"))) <= 0) {
            if (disposed)
                ++*disposed;
            continue;
        }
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
        for (int c = 1; c <= kColumns; ++c) {
            bool ok = false;
            const double value = amount::parse(cells.at(c - 1), &ok);
            // A number cell, so that the spreadsheet program adds the amounts up.
            if (isAmountColumn(c) && ok && !cells.at(c - 1).trimmed().isEmpty())
                wb.writeNumber(kSheet, n + 1, c, value);
            else
                wb.write(kSheet, n + 1, c, cells.at(c - 1));
        }
        ++n;
    }
    wb.protect(kSheet, OpeningSheetPassword());
}

namespace {

// Whether a staged row amends a stored balance: its key names a balance of the same taxpayer.
// Any other key (a balance deleted since, a row copied from another file) is added afresh rather
// than written over someone else's balance.
std::optional<OpeningBalance> amended(db::Connection& conn, const Staged& s)
{
    if (s.key == 0)
        return std::nullopt;
    std::optional<OpeningBalance> stored = LoadOpeningBalance(conn, s.key);
    if (stored && stored->refNo.trimmed() == s.balance.refNo.trimmed())
        return stored;
    return std::nullopt;
}

// Whether a row to be added is stored already: a balance of the same taxpayer, purchase year,
// source, category and description with the same qualifying cost.
bool storedAlready(db::Connection& conn, const OpeningBalance& b)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT CA_OPN_DESC, CA_OPN_QC_BAL FROM CA_OPENING WHERE CA_OPN_REF_NO = ? AND CA_OPN_YA = ? "
                       "AND CA_OPN_SOURCENO = ? AND CA_OPN_CATEGORY_CODE = ?"),
        {b.refNo.trimmed(), b.purchaseYa.trimmed(), b.sourceNo.trimmed(), b.category.trimmed()});
    const double qc = amount::round(amount::parse(b.qualifyingCost), 2);
    while (rs.next()) {
        if (rs.text(0).trimmed() == b.assets.trimmed() && amount::round(amount::parse(rs.text(1)), 2) == qc)
            return true;
    }
    return false;
}

// Why the sheet cannot be imported: a header that is not the layout's, or nothing on the sheet.
QString headerProblem(const workbook::Workbook& wb)
{
    if (wb.lastUsedRow(kSheet, kOpeningResultColumn) == 1) {
        bool empty = true;
        for (int c = 1; c <= kOpeningResultColumn; ++c)
            empty = empty && wb.read(kSheet, 1, c).trimmed().isEmpty();
        if (empty)
            return QStringLiteral("The sheet is empty: it holds neither the header row nor any balance.");
    }
    const QStringList& headers = OpeningWorkbookHeaders();
    for (int c = 2; c <= kColumns; ++c) {
        if (!wb.cellEquals(kSheet, 1, c, headers.at(c - 1)))
            return QStringLiteral(
                       "This is not an opening-balance workbook: cell %1%2 of the header row should read "
                       "\"%3\" but reads \"%4\".")
                .arg(columnLetter(c))
                .arg(1)
                .arg(headers.at(c - 1), wb.read(kSheet, 1, c));
    }
    return {};
}

using Status = std::function<void(const QString&)>;

void say(const Status& status, const QString& text)
{
    if (status)
        status(text);
}

// What a check of the sheet leaves: the result to mark on each row read, and the rows to post.
struct CheckedRows {
    std::vector<std::pair<int, QString>> results;
    std::vector<Staged> accepted;
};

// Every row is checked before anything is written; the questions about hire-purchase costs
// are asked here, outside the posting's transaction.
CheckedRows checkRows(db::Connection& conn, const workbook::Workbook& wb, const Ask& ask,
                      const taxpayer::RightCheck& allowed, const Status& status, OpeningImport& outcome)
{
    References refs(conn);
    CheckedRows checked;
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
        say(status, QStringLiteral("Reading Record No : %1").arg(row - 1));
        Staged s;
        QString result = validate(conn, refs, r, ask, allowed, &s);
        // A formula's value is the one the spreadsheet program last worked out: say which.
        if (!formulas.isEmpty()) {
            result += QStringLiteral(" (from a formula: %1)").arg(formulas.join(QStringLiteral(", ")));
            outcome.formulaCells << formulas;
        }
        checked.results.emplace_back(row, result);
        if (s.row != 0)
            checked.accepted.push_back(std::move(s));
        ++outcome.rowsRead;
    }
    return checked;
}

// Rows to be added that are stored already (a workbook imported before whose keys never
// reached it, or the same balances typed twice) are posted again only when the user says so.
void dropRepeatedRows(db::Connection& conn, const Ask& ask, CheckedRows& checked, OpeningImport& outcome)
{
    QStringList repeatedRows;
    for (const Staged& s : checked.accepted)
        if (!amended(conn, s) && storedAlready(conn, s.balance))
            repeatedRows << QString::number(s.row);
    const QString repeatedQuestion =
        repeatedRows.size() == 1
            ? QStringLiteral(
                  "Row %1 of the workbook is stored already as an opening balance\r(the same taxpayer, year, "
                  "source, category, description and qualifying cost).\rDo you wish to post it again ?")
            : QStringLiteral(
                  "Rows %1 of the workbook are stored already as opening balances\r(the same taxpayer, "
                  "year, source, category, description and qualifying cost).\rDo you wish to post them "
                  "again ?");
    if (repeatedRows.isEmpty() || ask(repeatedQuestion.arg(repeatedRows.join(QStringLiteral(", ")))))
        return;
    std::vector<Staged> kept;
    for (Staged& s : checked.accepted) {
        if (repeatedRows.contains(QString::number(s.row))) {
            for (auto& [row, result] : checked.results)
                if (row == s.row)
                    result = QStringLiteral("Not Imported");
            ++outcome.repeated;
        } else {
            kept.push_back(std::move(s));
        }
    }
    checked.accepted = std::move(kept);
}

// A staged row written over the stored balance it amends. What the balance's disposals took
// stays taken, as in the entry window.
void amendStored(db::Connection& conn, const Staged& s, const OpeningBalance& stored)
{
    OpeningBalance changed = s.balance;
    changed.key = s.key;
    changed.note = stored.note;
    const double disposed = DisposedQualifyingCost(conn, QStringLiteral("OPN"), s.key);
    double left = 0;
    try {
        left = RemainingAfterDisposals(changed.qualifyingCost, disposed, "txtQCBal");
    } catch (const Refused& r) {
        taxpayer::Refusal named = r.refusal();
        named.message = QStringLiteral("Row %1: %2").arg(s.row).arg(named.message);
        throw Refused(named);
    }
    if (amount::parse(changed.remainingQc) > left)
        changed.remainingQc = amount::formatTwo(left);
    WriteOpeningAmendment(conn, changed);
}

// The accepted rows posted in one transaction: each added or amended and staged, then the
// pools they touch and the computations of their taxpayers worked out again.
void postRows(computation::ComputationContext& ctx, std::vector<Staged>& accepted, const Status& status,
              OpeningImport& outcome)
{
    db::Connection& conn = ctx.main;
    std::vector<Pool> pools;
    std::vector<std::pair<QString, QString>> taxpayers;  // prefix, reference number
    db::Transaction tx(conn);
    conn.deleteRows(QStringLiteral("CA_OPENING_EXCEL"), {{QStringLiteral("SESSION_ID"), db::sessionId()}});
    int counter = 0;
    for (Staged& s : accepted) {
        say(status, QStringLiteral("Import Record No : %1").arg(++counter));
        if (const std::optional<OpeningBalance> stored = amended(conn, s)) {
            amendStored(conn, s, *stored);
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
    say(status, QStringLiteral("Updating Imported Data..."));
    for (const Pool& p : pools)
        RefreshPoolFigures(conn, p);
    for (const auto& [prefix, refNo] : taxpayers)
        recomputeAll(ctx, prefix, refNo);
    tx.commit();
}

// Stored: now the workbook may say so, each row's result and each posted row's key.
void markWorkbook(workbook::Workbook& wb, const CheckedRows& checked, int lastRow)
{
    for (const auto& [row, result] : checked.results)
        wb.write(kSheet, row, kOpeningResultColumn, result);
    wb.write(kSheet, lastRow, kOpeningResultColumn, kEndOfImport, true);
    for (const Staged& s : checked.accepted)
        wb.writeNumber(kSheet, s.row, 1, static_cast<double>(s.key));
    applyLayout(wb, false);
    wb.protect(kSheet, OpeningSheetPassword());
}

}  // namespace

OpeningImport ImportOpeningWorkbook(computation::ComputationContext& ctx, workbook::Workbook& wb, const Ask& ask,
                                    const taxpayer::RightCheck& allowed, const Status& status)
{
    db::Connection& conn = ctx.main;
    OpeningImport outcome;
    wb.unprotect(kSheet, OpeningSheetPassword());
    outcome.problem = headerProblem(wb);
    if (!outcome.problem.isEmpty())
        return outcome;
    outcome.headerMatches = true;

    const int lastRow = wb.lastUsedRow(kSheet, kOpeningResultColumn - 1);
    if (lastRow == 1)
        outcome.problem = QStringLiteral("The sheet holds no balance below its header row.");
    CheckedRows checked = checkRows(conn, wb, ask, allowed, status, outcome);
    dropRepeatedRows(conn, ask, checked, outcome);

    say(status, QStringLiteral("Preparing To Import..."));
    postRows(ctx, checked.accepted, status, outcome);
    outcome.imported = static_cast<int>(checked.accepted.size());

    markWorkbook(wb, checked, lastRow);
    return outcome;
}

OpeningImport ImportOpeningWorkbookFile(computation::ComputationContext& ctx, const QString& path, const Ask& ask,
                                        const taxpayer::RightCheck& allowed,
                                        const std::function<void(const QString&)>& status)
{
    workbook::Workbook wb = workbook::Workbook::open(path);
    OpeningImport outcome = ImportOpeningWorkbook(ctx, wb, ask, allowed, status);
    // A workbook that is not an opening-balance workbook is left as it was.
    if (!outcome.headerMatches)
        return outcome;
    try {
        wb.save();
    } catch (const workbook::WorkbookError& e) {
        // The balances are stored whatever becomes of the file: the run has not failed.
        outcome.saveFailure = e.description();
    }
    return outcome;
}

QString OpeningImportMessage(const OpeningImport& r)
{
    if (!r.problem.isEmpty())
        return r.problem + QStringLiteral("\rNo data was imported.");
    if (r.saveFailure.isEmpty())
        return {};
    return QStringLiteral(
               "%1 posted (%2 added, %3 amended), but the workbook could not be saved with the keys "
               "and results:\r%4\rImporting this workbook again asks before it posts the added balances a "
               "second time.")
        .arg(r.imported == 1 ? QStringLiteral("1 balance was") : QStringLiteral("%1 balances were").arg(r.imported))
        .arg(r.added)
        .arg(r.imported - r.added)
        .arg(r.saveFailure);
}

}  // namespace capital_allowances
