#include "platform/report/report.h"

#include "platform/amount.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace report {

namespace {

std::shared_ptr<Presenter>& currentPresenter()
{
    static std::shared_ptr<Presenter> p;
    return p;
}

// The series being printed: how many PreviewSeries are open, and what they gathered.
struct OpenSeries {
    int depth = 0;
    std::vector<Presenter::Presented> gathered;
};

OpenSeries& openSeries()
{
    static OpenSeries s;
    return s;
}

// Presents a report now, or keeps it for the series it belongs to.
void presentOrKeep(const Document& document, const Request& request)
{
    if (openSeries().depth > 0) {
        openSeries().gathered.push_back({document, request});
        return;
    }
    if (const std::shared_ptr<Presenter> p = currentPresenter())
        p->present(document, request);
}

// --- What the report reads -------------------------------------------------------------------

// The data source of the report being built (reports are built one at a time, on the window
// thread).
schema::DataSource gReportSource = schema::DataSource::MovrelB;

const schema::Table& tableOf(const QString& name)
{
    const schema::Table* t = schema::registry().find(gReportSource, name);
    if (!t)
        throw ReportError(QStringLiteral("The report reads the table %1, which the database does not hold.").arg(name));
    return *t;
}

bool numericColumn(const QString& table, const QString& column)
{
    const schema::Table* t = schema::registry().find(gReportSource, table);
    const schema::Column* c = t ? t->column(column) : nullptr;
    if (!c)
        return false;
    const QString type = c->type.toUpper();
    return type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT") ||
           type.startsWith(QLatin1String("DOUBLE"));
}

bool hasSession(const QString& table)
{
    return tableOf(table).column(QStringLiteral("SESSION_ID")) != nullptr;
}

// The work tables among `tables` show this workstation's session's rows only.
void sessionConditions(const QStringList& tables, QStringList& where, db::Params& params)
{
    for (const QString& t : tables) {
        if (hasSession(t)) {
            where << QStringLiteral("%1.SESSION_ID = ?").arg(t);
            params << db::sessionId();
        }
    }
}

QString fieldKey(const QString& table, const QString& column)
{
    return table + QLatin1Char('.') + column;
}

// The columns one statement selects, each addressed by "TABLE.COLUMN".
struct SelectList {
    QStringList keys;
    QHash<QString, int> index;

    void add(const QString& table, const QString& column)
    {
        const QString k = fieldKey(table, column);
        if (index.contains(k))
            return;
        if (!tableOf(table).column(column))
            throw ReportError(QStringLiteral("The report reads {%1}, which the database does not hold.").arg(k));
        index.insert(k, static_cast<int>(keys.size()));
        keys << k;
    }
    QString sql() const { return keys.isEmpty() ? QStringLiteral("1") : keys.join(QStringLiteral(", ")); }
};

using Row = std::vector<QVariant>;

struct ListRows {
    std::vector<Row> rows;
};

struct Data {
    SelectList master;
    std::vector<Row> rows;
    std::vector<SelectList> listColumns;  // per item (empty for items that are not lists)
    int leftOutTaxpayers = 0;
};

class Reader {
public:
    Reader(const Definition& def, const Request& req, const std::map<QString, QString>& params)
        : def_(def), req_(req), params_(params)
    {
        for (const QString& t : def.tables()) {
            tableOf(t);
            masterTables_ << t;
        }
    }

    // What the report reads, without its rows yet.
    Data prepare()
    {
        Data d;
        collect(d);
        return d;
    }

    // Every row of the main statement at once.
    std::vector<Row> masterRows(Data& d)
    {
        db::Params params;
        const QString sql = masterSql(params, d.master.sql());
        return rowsOf(conn().query(sql, params), d.master);
    }

    // The rows of the main statement a batch at a time, each batch the whole rows of the groups
    // (taxpayer and year, when `groupOf` is given) it holds, so that a report of a whole office
    // never holds every row: the statement reads the rows' own keys first, in the report's order
    // (a small value each; the drivers hand a result over whole), then the rows of `batchKeys`
    // keys at a time. A key is what tells a row apart for good (the table's key, or its
    // identity), never where the row lies: a row another workstation changes while the report
    // reads is read once, wherever its new version is stored.
    void masterRowsInGroups(Data& d, size_t batchKeys, const std::function<QString(const Row&)>& groupOf,
                            const std::function<void(std::vector<Row>&&)>& lay)
    {
        const bool server = conn().dialect() == db::Dialect::PostgreSQL;
        const schema::Table& table = tableOf(def_.from);
        QString rowKey;
        QString keyType = QStringLiteral("text");
        if (table.key.size() == 1) {
            rowKey = fieldKey(def_.from, table.key.front());
            const QString type = table.column(table.key.front())->type.toUpper();
            if (type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT") ||
                type == QLatin1String("BIGINT"))
                keyType = QStringLiteral("bigint");
        } else if (!table.identity.isEmpty()) {
            rowKey = table.identity;
        } else if (!server) {
            // The embedded engine keeps a row's number through every change of the row.
            rowKey = fieldKey(def_.from, QStringLiteral("rowid"));
            keyType = QStringLiteral("bigint");
        }
        if (rowKey.isEmpty()) {
            // Nothing tells the rows apart: they are read at once.
            std::vector<Row> rows = masterRows(d);
            if (!rows.empty())
                lay(std::move(rows));
            return;
        }
        const bool numberKey = keyType == QLatin1String("bigint");
        db::Params keyParams;
        const db::Recordset keySet = conn().query(masterSql(keyParams, rowKey), keyParams);
        std::vector<QVariant> keys;
        keys.reserve(static_cast<size_t>(keySet.recordCount()));
        QSet<QString> seen;
        bool keyless = false;
        for (int r = 0; r < keySet.recordCount(); ++r) {
            const QVariant key = keySet.at(r, 0);
            if (key.isNull()) {
                keyless = true;
                continue;
            }
            const QString text = key.toString();
            if (!seen.contains(text)) {
                seen.insert(text);
                keys.push_back(key);
            }
        }
        seen.clear();
        // A report of a few taxpayers reads its rows at once, as it always did (also a row whose
        // key is empty, which no list of keys finds).
        if (keys.size() <= batchKeys || keyless) {
            std::vector<Row> rows = masterRows(d);
            if (!rows.empty())
                lay(std::move(rows));
            return;
        }
        // The keys of a batch go as one value, an array the index of the key finds each in.
        const QString inBatch = server ? QStringLiteral("%1 = ANY(CAST(? AS %2[]))").arg(rowKey, keyType)
                                       : QStringLiteral("%1 IN (SELECT value FROM json_each(?))").arg(rowKey);
        std::vector<Row> pending;
        for (size_t first = 0; first < keys.size(); first += batchKeys) {
            const size_t end = std::min(keys.size(), first + batchKeys);
            db::Params params;
            const QString sql = masterSql(params, d.master.sql(), inBatch);
            params << keyList(keys, first, end, server, numberKey);
            for (Row& r : rowsOf(conn().query(sql, params), d.master))
                pending.push_back(std::move(r));
            if (end == keys.size())
                break;
            if (pending.empty())
                continue;
            if (!groupOf) {
                lay(std::move(pending));
                pending.clear();
                continue;
            }
            // The last group may go on in the next batch: it waits for it.
            const QString open = groupOf(pending.back());
            size_t done = pending.size();
            while (done > 0 && groupOf(pending[done - 1]) == open)
                --done;
            if (done == 0)
                continue;
            std::vector<Row> ready(std::make_move_iterator(pending.begin()),
                                   std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(done)));
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(done));
            lay(std::move(ready));
        }
        if (!pending.empty())
            lay(std::move(pending));
    }

    std::vector<Row> listRows(const Item& item, const SelectList& cols, const SelectList& master, const Row& parent)
    {
        const ListSpec& l = item.list;
        db::Params params;
        QSet<QString> tables{l.table};
        for (const Join& j : l.joins)
            tables.insert(j.table);
        formula::SqlScope scope = sqlScope(l.table, tables);
        scope.outerValue = [&](const QString& table, const QString& column) -> QVariant {
            const int i = master.index.value(fieldKey(table, column), -1);
            return i < 0 ? QVariant() : parent[static_cast<size_t>(i)];
        };
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.sql(), l.table);
        for (const Join& j : l.joins)
            sql += QStringLiteral(" LEFT JOIN %1 ON %2").arg(j.table, formula::toSql(j.on, scope, params));
        QStringList where;
        if (l.link)
            where << formula::toSql(l.link, scope, params);
        if (l.where)
            where << formula::toSql(l.where, scope, params);
        QStringList listTables{l.table};
        for (const Join& j : l.joins)
            listTables << j.table;
        sessionConditions(listTables, where, params);
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        QStringList order;
        for (const OrderKey& k : l.order)
            order << fieldKey(resolved(*k.field, l.table), k.field->column) +
                         (k.descending ? QStringLiteral(" DESC") : QString());
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        return rowsOf(conn().query(sql, params), cols);
    }

private:
    db::Connection& conn() const { return *req_.connection; }

    // The keys [first, end) as the one value a batch's statement reads them from: an array on the
    // server, a JSON list on the embedded engine.
    static QString keyList(const std::vector<QVariant>& keys, size_t first, size_t end, bool server, bool numbers)
    {
        if (server) {
            QStringList some;
            for (size_t k = first; k < end; ++k) {
                QString v = keys[k].toString();
                if (!numbers)
                    v = QLatin1Char('"') +
                        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                            .replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                        QLatin1Char('"');
                some << v;
            }
            return QLatin1Char('{') + some.join(QLatin1Char(',')) + QLatin1Char('}');
        }
        QJsonArray some;
        for (size_t k = first; k < end; ++k)
            some.append(numbers ? QJsonValue(keys[k].toLongLong()) : QJsonValue(keys[k].toString()));
        return QString::fromUtf8(QJsonDocument(some).toJson(QJsonDocument::Compact));
    }

    static QString resolved(const formula::Node& n, const QString& defaultTable)
    {
        return n.table.isEmpty() ? defaultTable : n.table;
    }

    formula::SqlScope sqlScope(const QString& defaultTable, const QSet<QString>& tables) const
    {
        formula::SqlScope s;
        s.defaultTable = defaultTable;
        s.fieldSql = [tables](const QString& table, const QString& column) {
            if (!tables.contains(table))
                return QString();
            if (!tableOf(table).column(column))
                throw ReportError(QStringLiteral("The report reads {%1}, which the database does not hold.")
                                      .arg(fieldKey(table, column)));
            return fieldKey(table, column);
        };
        s.numeric = numericColumn;
        s.parameter = [this](const QString& name) { return parameter(name); };
        return s;
    }

    QString parameter(const QString& name) const
    {
        const auto it = params_.find(name);
        return it == params_.end() ? QString() : it->second;
    }

    // Adds the fields of a formula to the statement that reads them: the list's own table to
    // the list's statement, every other table to the main statement.
    void addFields(const formula::NodePtr& node, const QString& scopeTable, SelectList& master, SelectList* list,
                   const QSet<QString>& listTables)
    {
        std::vector<const formula::Node*> fields;
        formula::collectFields(node, fields);
        for (const formula::Node* f : fields) {
            const QString table = resolved(*f, scopeTable);
            if (list && listTables.contains(table)) {
                list->add(table, f->column);
                continue;
            }
            if (!masterTables_.contains(table))
                throw ReportError(QStringLiteral("The report %1 shows {%2}, but does not read the table %3.")
                                      .arg(def_.name, fieldKey(table, f->column), table));
            master.add(table, f->column);
        }
    }

    void collect(Data& d)
    {
        SelectList& m = d.master;
        const QString from = def_.from;
        addFields(def_.refField, from, m, nullptr, {});
        for (const formula::NodePtr& f : def_.sumBy)
            addFields(f, from, m, nullptr, {});
        addFields(def_.yearField, from, m, nullptr, {});
        for (const GroupSpec& g : def_.groups)
            addFields(g.value, from, m, nullptr, {});
        for (const Column& c : def_.columns)
            addFields(c.value, from, m, nullptr, {});
        d.listColumns.resize(def_.items.size());
        for (size_t i = 0; i < def_.items.size(); ++i) {
            const Item& it = def_.items[i];
            addFields(it.condition, from, m, nullptr, {});
            if (it.kind != Item::List) {
                addFields(it.value, from, m, nullptr, {});
                addFields(it.labelValue, from, m, nullptr, {});
                addFields(it.inner, from, m, nullptr, {});
                continue;
            }
            const ListSpec& l = it.list;
            QSet<QString> lt{l.table};
            tableOf(l.table);
            for (const Join& j : l.joins) {
                tableOf(j.table);
                lt.insert(j.table);
            }
            SelectList& lc = d.listColumns[i];
            for (const Join& j : l.joins)
                addFields(j.on, l.table, m, &lc, lt);
            addFields(l.link, l.table, m, &lc, lt);
            addFields(l.where, l.table, m, &lc, lt);
            for (const OrderKey& k : l.order)
                addFields(k.field, l.table, m, &lc, lt);
            for (const Column& c : l.columns)
                addFields(c.value, l.table, m, &lc, lt);
        }
    }

    std::vector<Row> rowsOf(const db::Recordset& rs, const SelectList& cols) const
    {
        std::vector<Row> out;
        out.reserve(static_cast<size_t>(rs.recordCount()));
        const int n = static_cast<int>(cols.keys.size());
        for (int r = 0; r < rs.recordCount(); ++r) {
            Row row(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c)
                row[static_cast<size_t>(c)] = rs.at(r, c);
            out.push_back(std::move(row));
        }
        return out;
    }

    // The main statement, reading `select` (the report's columns or the rows' keys), with a
    // further condition when given (its values follow `params`).
    QString masterSql(db::Params& params, const QString& select, const QString& condition = {})
    {
        const QSet<QString> tables(masterTables_.begin(), masterTables_.end());
        const formula::SqlScope scope = sqlScope(def_.from, tables);
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select, def_.from);
        for (const Join& j : def_.joins)
            sql += QStringLiteral(" LEFT JOIN %1 ON %2").arg(j.table, formula::toSql(j.on, scope, params));
        QStringList where;
        const formula::NodePtr selection = formula::parse(req_.selection);
        if (selection)
            where << formula::toSql(selection, scope, params);
        if (def_.where)
            where << formula::toSql(def_.where, scope, params);
        sessionConditions(masterTables_, where, params);
        if (!condition.isEmpty())
            where << condition;
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        QStringList order;
        const auto addOrder = [&](const formula::NodePtr& f, bool desc) {
            if (!f || f->kind != formula::Node::Field)
                return;
            const QString k =
                fieldKey(resolved(*f, def_.from), f->column) + (desc ? QStringLiteral(" DESC") : QString());
            if (!order.contains(k))
                order << k;
        };
        if (def_.head) {
            addOrder(def_.refField, false);
            addOrder(def_.yearField, false);
        }
        for (const GroupSpec& g : def_.groups)
            addOrder(g.value, false);
        for (const OrderKey& k : def_.order)
            addOrder(k.field, k.descending);
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        return sql;
    }

    const Definition& def_;
    const Request& req_;
    const std::map<QString, QString>& params_;
    QStringList masterTables_;
};

// Working a formula out on a record of the main statement.
formula::EvalScope rowScope(const Definition& def, const SelectList& master, const Row& row,
                            const std::map<QString, QString>& params)
{
    formula::EvalScope s;
    s.defaultTable = def.from;
    s.field = [&master, &row](const QString& table, const QString& column) -> QVariant {
        const int i = master.index.value(fieldKey(table, column), -1);
        return i < 0 ? QVariant() : row[static_cast<size_t>(i)];
    };
    s.parameter = [&params](const QString& name) {
        const auto it = params.find(name);
        return it == params.end() ? QString() : it->second;
    };
    return s;
}

// Leaves out the records of the taxpayers and years the user may not print.
void applyRights(const Definition& def, const Request& req, const std::map<QString, QString>& params, Data& d,
                 QSet<QString>& refused)
{
    if (!req.allowed || !def.refField)
        return;
    const QStringList printed = def.printedTables();
    QHash<QString, bool> decided;
    std::vector<Row> kept;
    for (Row& r : d.rows) {
        const formula::EvalScope s = rowScope(def, d.master, r, params);
        const QString ref = formula::evaluate(def.refField, s).text.trimmed();
        const QString ya = def.yearField ? formula::evaluate(def.yearField, s).text.trimmed() : QString();
        const QString key = ref + QChar(0x1f) + ya;
        auto it = decided.find(key);
        if (it == decided.end())
            it = decided.insert(key, req.allowed(ref, ya, printed));
        if (*it)
            kept.push_back(std::move(r));
        else
            refused.insert(ref);
    }
    d.rows = std::move(kept);
    d.leftOutTaxpayers = static_cast<int>(refused.size());
}

// --- Pages ----------------------------------------------------------------------------------

constexpr double kMarginSide = 15;
constexpr double kMarginTop = 12;
constexpr double kMarginBottom = 14;
constexpr double kLine = 4.8;         // height of a line of 9-point text
constexpr double kWrappedLine = 4.0;  // a further line of 9-point text broken over several lines
constexpr double kTitleLine = 5.8;    // a further line of the title
constexpr double kHeadingHeight = 1.5 + kLine + 0.8;
constexpr double kAmountWidth = 30;  // an amount column of a form
constexpr double kAmountGap = 4;

// Advance widths, in thousandths of the font size, of the printable ASCII characters (blank to
// "~") in the regular and bold faces of the font the pages are drawn in (DejaVu Sans): the
// layout knows without a display how much room a text takes. Other characters count as wide.
constexpr short kAdvance[2][95] = {
    {318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361,  318, 337, 636, 636, 636,
     636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632,
     575, 775, 752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635,  611, 732, 684, 989, 685,
     611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352,  635, 634, 278, 278, 579,
     278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592,  525, 636, 337, 636, 838},
    {348, 456,  521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415,  380, 365, 696, 696,  696,
     696, 696,  696, 696, 696, 696,  696, 400, 400, 838, 838, 838, 580, 1000, 774, 762, 734, 830,  683,
     683, 821,  837, 372, 372, 775,  637, 995, 837, 850, 733, 850, 770, 720,  682, 812, 774, 1103, 771,
     724, 725,  457, 365, 457, 838,  500, 500, 675, 716, 593, 716, 678, 435,  716, 712, 343, 343,  665,
     343, 1042, 712, 687, 716, 716,  493, 595, 478, 712, 652, 924, 645, 652,  582, 712, 365, 712,  838}};

// The width of a text in mm at a size in points, with a little to spare for the drawing's
// rounding.
double advanceWidth(const QString& text, double points, bool bold)
{
    double em = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        em += u >= 32 && u < 127 ? kAdvance[bold ? 1 : 0][u - 32] : (bold ? 800 : 740);
    }
    return em / 1000.0 * points * 25.4 / 72.0 * 1.03;
}

// The lines a text takes in a box `width` mm wide when it is broken between words, as the
// drawing breaks it (a word longer than the box counts the lines it runs over).
int wrappedLines(const QString& text, double width, double points, bool bold)
{
    if (width <= 0)
        return 1;
    int lines = 0;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        int n = 1;
        double used = 0;
        const double blank = advanceWidth(QStringLiteral(" "), points, bold);
        for (const QString& word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const double w = advanceWidth(word, points, bold);
            if (used > 0 && used + blank + w <= width) {
                used += blank + w;
                continue;
            }
            if (used > 0)
                ++n;
            n += static_cast<int>(std::ceil(w / width)) - 1;
            used = std::fmod(w, width);
            if (used == 0 && w > 0)
                used = width;
        }
        lines += n;
    }
    return std::max(lines, 1);
}

QString displayNumber(double v, Format f)
{
    const bool negative = amount::round(v, f == Format::Amount2 ? 2 : 0) < 0;
    const QString t = f == Format::Amount2 ? amount::formatTwo(std::fabs(v)) : amount::formatWhole(std::fabs(v));
    return negative ? QStringLiteral("(%1)").arg(t) : t;
}

// The text a value shows in a format. Amounts held as text that do not read as numbers are
// shown as they are stored.
QString display(const formula::Value& v, Format f)
{
    if (f == Format::Text || f == Format::Number)
        return v.text;
    if (!v.isNumber) {
        if (v.text.trimmed().isEmpty())
            return {};
        bool ok = false;
        const double n = amount::parse(v.text, &ok);
        return ok ? displayNumber(n, f) : v.text;
    }
    return displayNumber(v.number, f);
}

bool isZero(const formula::Value& v)
{
    return v.isNumber ? v.number == 0
                      : (v.text.trimmed().isEmpty() || (amount::isNumeric(v.text) && amount::parse(v.text) == 0));
}

struct Head {
    QString ref;
    QString ya;
    QString prefix;
    QString name;
    QString fileNo;
};

class Layout {
public:
    Layout(const Definition& def, const Request& req, const std::map<QString, QString>& params, Reader& reader,
           const Data& data, const QHash<QString, Head>& profiles, const QString& firm)
        : def_(def), req_(req), params_(params), reader_(reader), data_(data), profiles_(profiles), firm_(firm)
    {
        doc_.title = req.title.isEmpty() ? def.title : req.title;
        doc_.subject = req.subject;
        doc_.landscape = def.landscape;
        const QSizeF size = doc_.pageSize();
        left_ = kMarginSide;
        right_ = size.width() - kMarginSide;
        bottom_ = size.height() - kMarginBottom;
        width_ = right_ - left_;
        printDate_ = req.printDate.isValid() ? req.printDate : QDate::currentDate();
    }

    // Lays out the groups of the rows read (all of them, or a batch of whole groups).
    void lay()
    {
        if (!(def_.refField && def_.head)) {
            layRun();
            return;
        }
        for (const std::vector<size_t>& g : taxpayerGroups()) {
            Head h = headOf(data_.rows[g.front()]);
            newPage(def_.refField && def_.head ? &h : nullptr);
            if (def_.tableMode)
                table(g);
            else
                records(g);
            laidGroups_ = true;
        }
    }

    // A report without a head for each taxpayer is one run of rows from its first page to its
    // end, laid out a batch at a time.
    void layRun()
    {
        if (data_.rows.empty())
            return;
        std::vector<size_t> rows(data_.rows.size());
        std::iota(rows.begin(), rows.end(), size_t{0});
        const bool following = laidGroups_;
        if (!following) {
            newPage(nullptr);
            if (def_.tableMode)
                tableBegin();
        }
        if (def_.tableMode)
            tableRows(rows);
        else
            records(rows, following);
        laidGroups_ = true;
    }

    // After the last rows: what ends the report, and the pages numbered.
    Document finish()
    {
        if (def_.tableMode && laidGroups_ && !(def_.refField && def_.head))
            tableEnd();
        if (!laidGroups_) {
            newPage(nullptr);
            y_ += 8;
            add({QRectF(left_, y_, width_, 6), def_.tr(QStringLiteral("No Record found !")), Align::Center, 10});
        }
        if (def_.tableMode && !def_.head && laidGroups_ && !singleGroup_)
            totalLine(def_.columns, grandTotals_, def_.tr(QStringLiteral("Total")), true);
        if (data_.leftOutTaxpayers > 0) {
            ensure(2 * kLine);
            y_ += kLine;
            add({QRectF(left_, y_, width_, kLine),
                 def_.tr(QStringLiteral("Records of %1 taxpayer(s) that you may not print are left out."))
                     .arg(data_.leftOutTaxpayers),
                 Align::Left, 8, false, true});
            y_ += kLine;
        }
        numberPages();
        return std::move(doc_);
    }

private:
    // --- values

    formula::EvalScope scope(const Row& row, const SelectList* listCols = nullptr, const Row* listRow = nullptr,
                             const QString& listTable = {}) const
    {
        formula::EvalScope s;
        s.defaultTable = listCols ? listTable : def_.from;
        s.field = [this, &row, listCols, listRow](const QString& table, const QString& column) -> QVariant {
            const QString k = fieldKey(table, column);
            if (listCols && listCols->index.contains(k)) {
                const int i = listCols->index.value(k);
                return (*listRow)[static_cast<size_t>(i)];
            }
            const int i = data_.master.index.value(k, -1);
            return i < 0 ? QVariant() : row[static_cast<size_t>(i)];
        };
        s.parameter = [this](const QString& name) {
            const auto it = params_.find(name);
            return it == params_.end() ? QString() : it->second;
        };
        return s;
    }

    QString fieldText(const Row& row, const formula::NodePtr& f) const
    {
        return f ? formula::evaluate(f, scope(row)).text.trimmed() : QString();
    }

    Head headOf(const Row& row) const
    {
        Head h;
        h.ref = fieldText(row, def_.refField);
        h.ya = fieldText(row, def_.yearField);
        const auto it = profiles_.find(h.ref);
        if (it != profiles_.end()) {
            h.prefix = it->prefix;
            h.name = it->name;
            h.fileNo = it->fileNo;
        }
        return h;
    }

    std::vector<std::vector<size_t>> taxpayerGroups() const
    {
        std::vector<std::vector<size_t>> out;
        QString last;
        for (size_t i = 0; i < data_.rows.size(); ++i) {
            QString key;
            if (def_.refField && def_.head)
                key = fieldText(data_.rows[i], def_.refField) + QChar(0x1f) + fieldText(data_.rows[i], def_.yearField);
            if (out.empty() || key != last)
                out.emplace_back();
            out.back().push_back(i);
            last = key;
        }
        return out;
    }

    // --- drawing

    void add(const TextBox& t) { doc_.pages.back().texts.push_back(t); }
    void rule(double x1, double x2, double y, double w = 0.2)
    {
        doc_.pages.back().rules.push_back({QLineF(x1, y, x2, y), w});
    }

    void newPage(const Head* head)
    {
        doc_.pages.emplace_back();
        currentHead_ = head ? std::optional<Head>(*head) : std::nullopt;
        double y = kMarginTop;
        if (!firm_.isEmpty())
            add({QRectF(left_, y, width_, 4), firm_, Align::Left, 8});
        y += 5;
        const QString title = def_.tr(def_.title.isEmpty() ? req_.title : def_.title);
        // A title too long for one line takes the lines it needs rather than being cut short.
        const int titleLines = wrappedLines(title, width_, 13, true);
        TextBox titleBox{QRectF(left_, y, width_, 7 + (titleLines - 1) * kTitleLine), title, Align::Center, 13, true};
        titleBox.wrap = titleLines > 1;
        add(titleBox);
        y += 8 + (titleLines - 1) * kTitleLine;
        for (const formula::NodePtr& sub : def_.subtitles) {
            formula::EvalScope s;
            s.parameter = [this](const QString& name) {
                const auto it = params_.find(name);
                return it == params_.end() ? QString() : it->second;
            };
            add({QRectF(left_, y, width_, kLine), formula::evaluate(sub, s).text, Align::Center, 9.5});
            y += kLine;
        }
        y += 1;
        if (currentHead_) {
            const Head& h = *currentHead_;
            const double labelW = 36;
            const auto pair = [&](double x, double w, const QString& label, const QString& value) {
                add({QRectF(x, y, labelW, kLine), def_.tr(label), Align::Left, 9});
                add({QRectF(x + labelW, y, 3, kLine), QStringLiteral(":"), Align::Left, 9});
                add({QRectF(x + labelW + 3, y, w - labelW - 3, kLine), value, Align::Left, 9, true});
            };
            pair(left_, width_, QStringLiteral("Tax Payer"), h.name);
            y += kLine;
            pair(left_, width_ * 0.6, QStringLiteral("Reference No"),
                 h.prefix.isEmpty() ? h.ref : h.prefix + QLatin1Char(' ') + h.ref);
            pair(left_ + width_ * 0.6, width_ * 0.4, QStringLiteral("File No"), h.fileNo);
            y += kLine;
            if (def_.yearField) {
                pair(left_, width_, QStringLiteral("Year of Assessment"), h.ya);
                y += kLine;
            }
            y += 1;
        }
        rule(left_, right_, y, 0.4);
        y += 2.5;
        // The footer, with a page number filled in when the pages are counted.
        rule(left_, right_, bottom_ + 1);
        add({QRectF(left_, bottom_ + 2, width_ / 2, 4),
             def_.tr(QStringLiteral("Printed on")) + QLatin1Char(' ') +
                 QLocale::c().toString(printDate_, QStringLiteral("dd MMM yyyy")),
             Align::Left, 7.5});
        add({QRectF(left_ + width_ / 2, bottom_ + 2, width_ / 2, 4), QStringLiteral("\x01page"), Align::Right, 7.5});
        y_ = y;
        if (tableColumns_)
            tableHeader(*tableColumns_, left_, width_);
    }

    void ensure(double h)
    {
        if (y_ + h > bottom_) {
            std::optional<Head> head = currentHead_;
            newPage(head ? &*head : nullptr);
        }
    }

    void numberPages() { doc_.pages.numberPages(def_.tr(QStringLiteral("Page %1 of %2"))); }

    // --- tables

    std::vector<double> widths(const std::vector<Column>& cols, double total) const
    {
        double fixed = 0;
        int open = 0;
        for (const Column& c : cols) {
            fixed += c.width;
            if (c.width <= 0)
                ++open;
        }
        const double gaps = 2.0 * (static_cast<double>(cols.size()) - 1);
        double room = total - gaps;
        double scale = 1;
        if (fixed > room || (open == 0 && fixed > 0)) {
            scale = room / std::max(fixed, 1.0);
            open = 0;
        }
        const double share = open > 0 ? std::max(room - fixed, 10.0 * open) / open : 0;
        std::vector<double> w;
        for (const Column& c : cols)
            w.push_back(c.width > 0 ? c.width * scale : share);
        return w;
    }

    static Align alignOf(const Column& c)
    {
        if (c.align != Align::Auto)
            return c.align;
        return c.format == Format::Text ? Align::Left : Align::Right;
    }

    // Up to 2 mm a character of 8.5-point bold: headers that might not fit take two lines.
    bool headerTwoLines(const std::vector<Column>& cols, const std::vector<double>& ws) const
    {
        bool twoLines = false;
        for (size_t i = 0; i < cols.size(); ++i)
            twoLines = twoLines || def_.tr(cols[i].header).size() * 2.0 > ws[i];
        return twoLines;
    }

    // The height of a table's header with its rule.
    double headerHeight(const std::vector<Column>& cols, double w) const
    {
        return (headerTwoLines(cols, widths(cols, w)) ? 2 * kLine - 1 : kLine) + 0.8;
    }

    void tableHeader(const std::vector<Column>& cols, double x0, double w)
    {
        const std::vector<double> ws = widths(cols, w);
        const bool twoLines = headerTwoLines(cols, ws);
        const double h = twoLines ? 2 * kLine - 1 : kLine;
        double x = x0;
        for (size_t i = 0; i < cols.size(); ++i) {
            TextBox t{QRectF(x, y_, ws[i], h), def_.tr(cols[i].header), alignOf(cols[i]), 8.5, true};
            t.wrap = twoLines;
            add(t);
            x += ws[i] + 2;
        }
        y_ += h;
        rule(x0, x0 + w, y_ - 0.3);
        y_ += 0.8;
    }

    // The lines a cell's text takes: a text too long for its column is broken over several lines
    // rather than cut short (a child's full name, a long description); figures keep one line.
    static int cellLines(const Column& c, const QString& text, double width, bool bold)
    {
        return c.format == Format::Text && !text.isEmpty() ? wrappedLines(text, width, 9, bold || c.bold) : 1;
    }

    double rowHeight(const std::vector<Column>& cols, const std::vector<QString>& texts, double w, bool bold) const
    {
        const std::vector<double> ws = widths(cols, w);
        int lines = 1;
        for (size_t i = 0; i < cols.size(); ++i)
            lines = std::max(lines, cellLines(cols[i], texts[i], ws[i], bold));
        return kLine + (lines - 1) * kWrappedLine;
    }

    void cells(const std::vector<Column>& cols, const std::vector<QString>& texts, double x0, double w, bool bold)
    {
        const std::vector<double> ws = widths(cols, w);
        double x = x0;
        for (size_t i = 0; i < cols.size(); ++i) {
            const bool b = bold || cols[i].bold;
            if (const int lines = cellLines(cols[i], texts[i], ws[i], bold); lines > 1) {
                TextBox t{QRectF(x, y_ + 0.4, ws[i], lines * kWrappedLine), texts[i], alignOf(cols[i]), 9, b};
                t.wrap = true;
                add(t);
            } else if (!texts[i].isEmpty()) {
                add({QRectF(x, y_, ws[i], kLine), texts[i], alignOf(cols[i]), 9, b});
            }
            x += ws[i] + 2;
        }
        y_ += rowHeight(cols, texts, w, bold);
    }

    void totalLine(const std::vector<Column>& cols, const std::vector<double>& totals, const QString& label, bool ruled,
                   double x0 = -1, double w = -1)
    {
        bool any = false;
        for (const Column& c : cols)
            any = any || c.total;
        if (!any)
            return;
        if (x0 < 0) {
            x0 = left_;
            w = width_;
        }
        ensure(2 * kLine + 3);
        const std::vector<double> ws = widths(cols, w);
        y_ += 0.8;
        // A label longer than the room left of the figures (about 1.9 mm a character of bold
        // 9-point text) takes a line of its own above them.
        double room = 0;
        for (size_t i = 0; i < cols.size() && !cols[i].total; ++i)
            room += ws[i] + 2;
        if (label.size() * 1.9 > room - 2) {
            add({QRectF(x0, y_, w, kLine), label, Align::Left, 9, true});
            y_ += kLine + 0.8;
        }
        double x = x0;
        double labelEnd = -1;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (cols[i].total) {
                if (labelEnd < 0)
                    labelEnd = x - 2;
                // The rules stand under the figures, not across the whole column.
                const double r0 = x + ws[i] - std::min(ws[i], 26.0);
                const double r1 = x + ws[i];
                if (ruled)
                    rule(r0, r1, y_ - 0.5);
                add({QRectF(x, y_, ws[i], kLine),
                     displayNumber(totals[i], cols[i].format == Format::Amount2 ? Format::Amount2 : Format::Amount),
                     Align::Right, 9, true});
                if (ruled) {
                    rule(r0, r1, y_ + kLine + 0.1);
                    rule(r0, r1, y_ + kLine + 0.7);
                }
            }
            x += ws[i] + 2;
        }
        if (labelEnd > x0 && label.size() * 1.9 <= room - 2)
            add({QRectF(x0, y_, labelEnd - x0, kLine), label, Align::Left, 9, true});
        y_ += kLine + 1.5;
    }

    std::vector<QString> rowTexts(const std::vector<Column>& cols, const formula::EvalScope& s,
                                  std::vector<std::vector<double>*> sums, std::vector<double>* values = nullptr)
    {
        std::vector<QString> texts;
        if (values)
            values->assign(cols.size(), 0.0);
        for (size_t i = 0; i < cols.size(); ++i) {
            const formula::Value v = formula::evaluate(cols[i].value, s);
            // A fixed text of the data (an item caption) prints in the report's language too.
            texts.push_back(cols[i].format == Format::Text ? def_.tr(v.text) : display(v, cols[i].format));
            if (values)
                (*values)[i] = v.asNumber();
            if (cols[i].total) {
                for (std::vector<double>* t : sums)
                    (*t)[i] += v.asNumber();
            }
        }
        return texts;
    }

    // A table of rows laid out a batch at a time: what it has summed and the groups it has open
    // go on from one batch to the next.
    struct TableRun {
        std::vector<double> groupTotals;
        std::vector<QString> open;
        std::vector<std::vector<double>> sub;
        bool first = true;
        int firstLevelGroups = 0;
        // Records that agree in the sumby fields wait to be printed as one line.
        std::vector<QString> pendingTexts;
        std::vector<double> pendingValues;
        QString pendingKey;
        bool pending = false;
    };

    void table(const std::vector<size_t>& rows)
    {
        tableBegin();
        tableRows(rows);
        tableEnd();
    }

    void tableBegin()
    {
        const std::vector<Column>& cols = def_.columns;
        tableColumns_ = &cols;
        tableHeader(cols, left_, width_);
        if (grandTotals_.empty())
            grandTotals_.assign(cols.size(), 0.0);
        const size_t levels = def_.groups.size();
        run_ = TableRun{};
        run_.groupTotals.assign(cols.size(), 0.0);
        run_.open.resize(levels);
        run_.sub.assign(levels, std::vector<double>(cols.size(), 0.0));
    }

    void flushPending()
    {
        if (!run_.pending)
            return;
        const std::vector<Column>& cols = def_.columns;
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].total)
                run_.pendingTexts[i] = displayNumber(
                    run_.pendingValues[i], cols[i].format == Format::Amount2 ? Format::Amount2 : Format::Amount);
        ensure(rowHeight(cols, run_.pendingTexts, width_, false));
        cells(cols, run_.pendingTexts, left_, width_, false);
        run_.pending = false;
    }

    void closeGroupsFrom(size_t level)
    {
        for (size_t l = def_.groups.size(); l-- > level;) {
            totalLine(def_.columns, run_.sub[l],
                      def_.tr(QStringLiteral("Total")) + QLatin1Char(' ') + def_.tr(def_.groups[l].caption) +
                          QLatin1Char(' ') + run_.open[l],
                      true);
            std::fill(run_.sub[l].begin(), run_.sub[l].end(), 0.0);
        }
    }

    void tableRows(const std::vector<size_t>& rows)
    {
        const std::vector<Column>& cols = def_.columns;
        const size_t levels = def_.groups.size();
        TableRun& t = run_;
        for (size_t r : rows) {
            const Row& row = data_.rows[r];
            const formula::EvalScope s = scope(row);
            size_t changed = levels;
            for (size_t l = 0; l < levels; ++l) {
                const QString v = formula::evaluate(def_.groups[l].value, s).text.trimmed();
                if (t.first || v != t.open[l]) {
                    changed = l;
                    break;
                }
            }
            if (changed < levels) {
                if (changed == 0)
                    ++t.firstLevelGroups;
                flushPending();
                if (!t.first)
                    closeGroupsFrom(changed);
                for (size_t l = changed; l < levels; ++l) {
                    t.open[l] = formula::evaluate(def_.groups[l].value, s).text.trimmed();
                    if (def_.groups[l].newPage && !t.first) {
                        std::optional<Head> head = currentHead_;
                        newPage(head ? &*head : nullptr);
                    }
                    ensure(3 * kLine);
                    y_ += 1;
                    add({QRectF(left_ + 3.0 * static_cast<double>(l), y_, width_, kLine),
                         def_.tr(def_.groups[l].caption) + QStringLiteral(" : ") + t.open[l], Align::Left, 9, true});
                    y_ += kLine;
                }
            }
            t.first = false;
            std::vector<std::vector<double>*> sums{&t.groupTotals, &grandTotals_};
            for (auto& s2 : t.sub)
                sums.push_back(&s2);
            std::vector<double> values;
            const std::vector<QString> texts = rowTexts(cols, s, sums, &values);
            if (def_.sumBy.empty()) {
                ensure(rowHeight(cols, texts, width_, false));
                cells(cols, texts, left_, width_, false);
                continue;
            }
            QString key;
            for (const formula::NodePtr& f : def_.sumBy)
                key += formula::evaluate(f, s).text.trimmed() + QChar(0x1f);
            if (t.pending && key == t.pendingKey) {
                for (size_t i = 0; i < cols.size(); ++i)
                    t.pendingValues[i] += values[i];
                continue;
            }
            flushPending();
            t.pendingTexts = texts;
            t.pendingValues = values;
            t.pendingKey = key;
            t.pending = true;
        }
    }

    void tableEnd()
    {
        flushPending();
        if (!run_.first)
            closeGroupsFrom(0);
        // One group's total is the whole total already.
        singleGroup_ = !def_.groups.empty() && run_.firstLevelGroups == 1;
        if (def_.head && !singleGroup_)
            totalLine(def_.columns, run_.groupTotals, def_.tr(QStringLiteral("Total")), true);
        tableColumns_ = nullptr;
    }

    // --- forms

    double amountRight(int column) const { return column == 1 ? right_ - kAmountWidth - kAmountGap : right_; }

    // The records of `rows`, the first one after a rule when it follows records laid before.
    void records(const std::vector<size_t>& rows, bool following = false)
    {
        bool first = !following;
        for (size_t r : rows) {
            listLines_.clear();
            if (!first) {
                ensure(3 * kLine);
                y_ += 2;
                rule(left_, right_, y_, 0.1);
                y_ += 3;
            }
            first = false;
            for (size_t i = 0; i < def_.items.size(); ++i)
                item(def_.items[i], i, data_.rows[r]);
        }
    }

    void item(const Item& it, size_t index, const Row& row)
    {
        const formula::EvalScope s = scope(row);
        if (!formula::holds(it.condition, s))
            return;
        const double indent = 5.0 * it.indent;
        switch (it.kind) {
            case Item::Heading:
                // A heading never stands alone at the foot of a page: the first line of what it heads
                // comes with it.
                ensure(kHeadingHeight + leadAfter(index, row));
                y_ += 1.5;
                add({QRectF(left_ + indent, y_, width_ - indent, kLine + 0.5), def_.tr(it.label), Align::Left, 10,
                     true});
                y_ += kLine + 0.8;
                return;
            case Item::Line: {
                const double amountLeft1 = amountRight(1) - kAmountWidth;
                const QString label = it.labelValue ? formula::evaluate(it.labelValue, s).text : def_.tr(it.label);
                if (!it.value) {
                    ensure(kLine);
                    add({QRectF(left_ + indent, y_, amountLeft1 - 2 - left_ - indent, kLine), label, Align::Left, 9,
                         it.bold});
                    y_ += kLine;
                    return;
                }
                const formula::Value v = formula::evaluate(it.value, s);
                if (it.nonzero && isZero(v))
                    return;
                ensure(kLine);
                if (it.format == Format::Text) {
                    const double labelW = 55;
                    add({QRectF(left_ + indent, y_, labelW - indent, kLine), label, Align::Left, 9, it.bold});
                    add({QRectF(left_ + labelW, y_, width_ - labelW, kLine), def_.tr(v.text), Align::Left, 9, it.bold});
                } else {
                    add({QRectF(left_ + indent, y_, amountLeft1 - 2 - left_ - indent, kLine), label, Align::Left, 9,
                         it.bold});
                    add({QRectF(amountRight(it.column) - kAmountWidth, y_, kAmountWidth, kLine), display(v, it.format),
                         Align::Right, 9, it.bold});
                    if (it.inner)
                        add({QRectF(amountLeft1, y_, kAmountWidth, kLine),
                             display(formula::evaluate(it.inner, s), Format::Amount), Align::Right, 9, it.bold});
                }
                y_ += kLine;
                return;
            }
            case Item::Rule:
                ensure(1.2);
                rule(amountRight(it.column) - kAmountWidth, amountRight(it.column), y_ + 0.3);
                y_ += 1.0;
                return;
            case Item::DoubleRule:
                ensure(1.8);
                rule(amountRight(it.column) - kAmountWidth, amountRight(it.column), y_ + 0.3);
                rule(amountRight(it.column) - kAmountWidth, amountRight(it.column), y_ + 0.9);
                y_ += 1.8;
                return;
            case Item::Gap:
                y_ += 3;
                return;
            case Item::NewPage: {
                std::optional<Head> head = currentHead_;
                newPage(head ? &*head : nullptr);
                return;
            }
            case Item::Text: {
                const QString text = it.value ? formula::evaluate(it.value, s).text : def_.tr(it.label);
                if (text.trimmed().isEmpty())
                    return;
                // About 1.75 mm a character at 9 points; a paragraph keeps the lines it needs.
                const double perLine = std::max(20.0, (width_ - indent) / 1.75);
                int lines = 0;
                for (const QString& para : text.split(QLatin1Char('\n')))
                    lines += std::max(1, static_cast<int>(std::ceil(para.size() / perLine)));
                const double h = lines * 4.2 + 0.6;
                ensure(h);
                TextBox t{QRectF(left_ + indent, y_, width_ - indent, h), text, Align::Left, 9, it.bold};
                t.wrap = true;
                add(t);
                y_ += h;
                return;
            }
            case Item::List:
                list(it, index, row);
                return;
        }
    }

    // The lines of a list that the record prints, read once per record.
    const std::vector<Row>& listLines(const Item& it, size_t index, const Row& row)
    {
        const auto found = listLines_.find(index);
        if (found != listLines_.end())
            return found->second;
        const ListSpec& l = it.list;
        const SelectList& cols = data_.listColumns[index];
        std::vector<Row> rows = reader_.listRows(it, cols, data_.master, row);
        if (l.nonzero) {
            std::erase_if(rows, [&](const Row& child) {
                const formula::EvalScope s = scope(row, &cols, &child, l.table);
                for (const Column& c : l.columns)
                    if ((c.format == Format::Amount || c.format == Format::Amount2) &&
                        !isZero(formula::evaluate(c.value, s)))
                        return false;
                return true;
            });
        }
        return listLines_.emplace(index, std::move(rows)).first->second;
    }

    // The room a list needs for its header and its first line.
    double listLead(const Item& it, size_t index, const Row& row, const Row& firstLine)
    {
        const ListSpec& l = it.list;
        const double w = right_ - (left_ + 5.0 * it.indent);
        const formula::EvalScope s = scope(row, &data_.listColumns[index], &firstLine, l.table);
        return 1 + headerHeight(l.columns, w) + rowHeight(l.columns, rowTexts(l.columns, s, {}), w, false);
    }

    // The room the first line printed after item `index` needs (what a heading keeps with it).
    double leadAfter(size_t index, const Row& row)
    {
        double h = 0;
        const formula::EvalScope s = scope(row);
        for (size_t j = index + 1; j < def_.items.size(); ++j) {
            const Item& it = def_.items[j];
            if (!formula::holds(it.condition, s))
                continue;
            switch (it.kind) {
                case Item::Heading:
                    return h + kHeadingHeight + leadAfter(j, row);
                case Item::Line:
                    if (it.value && it.nonzero && isZero(formula::evaluate(it.value, s)))
                        continue;
                    return h + kLine;
                case Item::Text:
                    return h + kLine;
                case Item::Rule:
                    h += 1.0;
                    continue;
                case Item::DoubleRule:
                    h += 1.8;
                    continue;
                case Item::Gap:
                    h += 3;
                    continue;
                case Item::NewPage:
                    return 0;
                case Item::List: {
                    const std::vector<Row>& lines = listLines(it, j, row);
                    if (lines.empty())
                        continue;
                    return h + listLead(it, j, row, lines.front());
                }
            }
        }
        return h;
    }

    void list(const Item& it, size_t index, const Row& row)
    {
        const ListSpec& l = it.list;
        const SelectList& cols = data_.listColumns[index];
        const std::vector<Row>& rows = listLines(it, index, row);
        // A record without such lines shows no empty table.
        if (rows.empty())
            return;
        const double x0 = left_ + 5.0 * it.indent;
        const double w = right_ - x0;
        // The header keeps its first line with it.
        ensure(listLead(it, index, row, rows.front()));
        y_ += 1;
        tableHeader(l.columns, x0, w);
        std::vector<double> totals(l.columns.size(), 0.0);
        for (const Row& child : rows) {
            const formula::EvalScope s = scope(row, &cols, &child, l.table);
            const std::vector<QString> texts = rowTexts(l.columns, s, {&totals});
            if (y_ + rowHeight(l.columns, texts, w, false) > bottom_) {
                std::optional<Head> head = currentHead_;
                newPage(head ? &*head : nullptr);
                tableHeader(l.columns, x0, w);
            }
            cells(l.columns, texts, x0, w, false);
        }
        if (l.hasTotal)
            totalLine(l.columns, totals, def_.tr(l.totalLabel), true, x0, w);
        y_ += 1.5;
    }

    const Definition& def_;
    const Request& req_;
    const std::map<QString, QString>& params_;
    Reader& reader_;
    const Data& data_;
    const QHash<QString, Head>& profiles_;
    QString firm_;
    Document doc_;
    double left_ = 0, right_ = 0, bottom_ = 0, width_ = 0, y_ = 0;
    QDate printDate_;
    std::optional<Head> currentHead_;
    const std::vector<Column>* tableColumns_ = nullptr;
    std::vector<double> grandTotals_;
    bool singleGroup_ = false;
    bool laidGroups_ = false;
    TableRun run_;
    std::map<size_t, std::vector<Row>> listLines_;  // the lists of the record being printed
};

// The records of a report read and laid out at a time.
constexpr size_t kRowsPerBatch = 1000;

// The heads of the taxpayers whose records a report prints, by reference number: those alone,
// each found through the index of the joined number, never the whole register.
QHash<QString, Head> readProfiles(db::Connection& conn, const QStringList& refs)
{
    QHash<QString, Head> out;
    constexpr qsizetype kPerStatement = 200;
    for (qsizetype first = 0; first < refs.size(); first += kPerStatement) {
        const QStringList some = refs.mid(first, kPerStatement);
        QString marks = QStringLiteral("?");
        for (qsizetype i = 1; i < some.size(); ++i)
            marks += QStringLiteral(", ?");
        const db::Recordset rs = conn.query(
            QStringLiteral(
                "SELECT COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || COALESCE(TP_REF_NO3, ''), "
                "TP_REF_NO_PREFIX, TP_NAME, TP_FILE_NO FROM TAXP_PROFILE "
                "WHERE COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || COALESCE(TP_REF_NO3, '') IN (%1)")
                .arg(marks),
            db::Params(some.begin(), some.end()));
        for (int r = 0; r < rs.recordCount(); ++r) {
            Head h;
            h.ref = rs.at(r, 0).toString().trimmed();
            h.prefix = rs.at(r, 1).toString().trimmed();
            h.name = rs.at(r, 2).toString().trimmed();
            h.fileNo = rs.at(r, 3).toString().trimmed();
            if (!out.contains(h.ref))
                out.insert(h.ref, h);
        }
    }
    return out;
}

QString defaultFirm(db::Connection& conn)
{
    const QVariant v =
        conn.scalar(QStringLiteral("SELECT TA_CO_NAME FROM TAXA_PROFILE WHERE TA_DEFAULT = ? ORDER BY TA_KEY"),
                    {QStringLiteral("1")});
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

double textWidth(const QString& text, double points, bool bold)
{
    return advanceWidth(text, points, bold);
}

int linesFor(const QString& text, double width, double points, bool bold)
{
    return wrappedLines(text, width, points, bold);
}

QSizeF Document::pageSize() const
{
    return landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

QString Document::plainText() const
{
    QStringList pagesText;
    for (const Page& p : pages) {
        std::vector<const TextBox*> boxes;
        for (const TextBox& t : p.texts)
            boxes.push_back(&t);
        std::stable_sort(boxes.begin(), boxes.end(), [](const TextBox* a, const TextBox* b) {
            if (std::fabs(a->rect.top() - b->rect.top()) > 0.5)
                return a->rect.top() < b->rect.top();
            return a->rect.left() < b->rect.left();
        });
        QStringList lines;
        double lineTop = -1000;
        QStringList current;
        for (const TextBox* t : boxes) {
            if (std::fabs(t->rect.top() - lineTop) > 0.5) {
                if (!current.isEmpty())
                    lines << current.join(QStringLiteral("  "));
                current.clear();
                lineTop = t->rect.top();
            }
            current << t->text;
        }
        if (!current.isEmpty())
            lines << current.join(QStringLiteral("  "));
        pagesText << lines.join(QLatin1Char('\n'));
    }
    return pagesText.join(QStringLiteral("\n\f\n"));
}

QString reportsFolder()
{
    return files::programPath(QStringLiteral("reports"));
}

QString reportPath(const QString& file)
{
    if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
        return file;
    return reportsFolder() + QLatin1Char('/') + file;
}

bool reportExists(const QString& file)
{
    return QFileInfo(reportPath(file)).isFile();
}

std::pair<QString, QString> parameterEntry(const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char(';'));
    if (parts.size() < 2)
        return {};
    return {parts[0].trimmed(), parts[1].trimmed()};
}

Document build(const Request& request)
{
    if (!request.connection || !request.connection->isOpen())
        throw ReportError(QStringLiteral("The report %1 has no open database to read.").arg(request.file));
    struct SourceScope {
        explicit SourceScope(schema::DataSource s) { gReportSource = s; }
        ~SourceScope() { gReportSource = schema::DataSource::MovrelB; }
    } scope(request.dataSource);
    Definition def = loadDefinition(reportPath(request.file));
    if (request.allowed && !def.refField) {
        // Without the taxpayer of each record the user's rights cannot leave out what he may
        // not see: such a layout prints no taxpayers' records.
        QStringList read;
        for (const QString& t : def.printedTables())
            if (request.taxpayerTables.isEmpty() || request.taxpayerTables.contains(t, Qt::CaseInsensitive))
                read << t;
        if (!read.isEmpty())
            throw ReportError(QStringLiteral("The report layout %1 reads taxpayers' records (%2) but does not say "
                                             "whose they are (a \"taxpayer\" statement): it cannot be printed.")
                                  .arg(QFileInfo(request.file).fileName(), read.join(QStringLiteral(", "))));
    }
    std::map<QString, QString> params = def.parameters;
    for (const QString& entry : request.parameterFields) {
        const auto [name, value] = parameterEntry(entry);
        if (!name.isEmpty())
            params[name] = value;
    }
    def.chooseLanguage([&params](const QString& name) {
        const auto it = params.find(name);
        return it == params.end() ? QString() : it->second;
    });
    Reader reader(def, request, params);
    Data data = reader.prepare();
    QHash<QString, Head> profiles;
    // The tax agent's firm lives in the main database.
    const QString firm =
        request.dataSource == schema::DataSource::MovrelB ? defaultFirm(*request.connection) : QString();
    Layout layout(def, request, params, reader, data, profiles, firm);
    QSet<QString> refused;
    const bool byTaxpayer = def.refField && def.head;
    const auto lay = [&](std::vector<Row>&& rows) {
        data.rows = std::move(rows);
        applyRights(def, request, params, data, refused);
        if (byTaxpayer && !data.rows.empty()) {
            QStringList refs;
            QSet<QString> seen;
            for (const Row& r : data.rows) {
                const QString ref =
                    formula::evaluate(def.refField, rowScope(def, data.master, r, params)).text.trimmed();
                if (!seen.contains(ref)) {
                    seen.insert(ref);
                    refs << ref;
                }
            }
            profiles = readProfiles(*request.connection, refs);
        }
        layout.lay();
    };
    if (byTaxpayer) {
        // A report of each taxpayer's records reads them a batch of taxpayers at a time and lays
        // them out as they come, however many the office holds.
        const auto groupOf = [&](const Row& r) {
            const formula::EvalScope s = rowScope(def, data.master, r, params);
            return formula::evaluate(def.refField, s).text.trimmed() + QChar(0x1f) +
                   (def.yearField ? formula::evaluate(def.yearField, s).text.trimmed() : QString());
        };
        reader.masterRowsInGroups(data, kRowsPerBatch, groupOf, lay);
    } else {
        // A report of one run of rows (a table of every taxpayer among them) lays out each batch
        // as it comes.
        reader.masterRowsInGroups(data, kRowsPerBatch, {}, lay);
    }
    return layout.finish();
}

std::shared_ptr<Presenter> installPresenter(std::shared_ptr<Presenter> presenter)
{
    auto previous = currentPresenter();
    currentPresenter() = std::move(presenter);
    return previous;
}

void Presenter::presentSeries(const std::vector<Presented>& series)
{
    for (const Presented& p : series)
        present(p.document, p.request);
}

PreviewSeries::PreviewSeries()
{
    ++openSeries().depth;
}

PreviewSeries::~PreviewSeries()
{
    OpenSeries& s = openSeries();
    if (--s.depth > 0)
        return;
    const std::vector<Presenter::Presented> series = std::move(s.gathered);
    s.gathered.clear();
    if (series.empty())
        return;
    if (const std::shared_ptr<Presenter> p = currentPresenter())
        p->presentSeries(series);
}

void Present(const Document& document, const Request& request)
{
    presentOrKeep(document, request);
}

bool Print(const Request& request)
{
    try {
        const Document doc = build(request);
        presentOrKeep(doc, request);
        return true;
    } catch (const ReportError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbExclamation, QStringLiteral("Caution"));
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbExclamation, QStringLiteral("Caution"));
    }
    return false;
}

}  // namespace report
