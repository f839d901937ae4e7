/*
 * Rebuilds one company's rows for one year in the exchange tables from the main database, mostly
 * by column position and with "-" in blank fields. ExportCompany takes a single Run object through
 * its sections inside one transaction. The sections depend on each other: an earlier one often
 * inserts a row that a later one updates, the business code read with the profile returns in the
 * profit and loss row, and the claims are summed from the finished EFILLING1 row. Where an
 * expected row is absent, the later section inserts it with dashes. An amount that cannot be read
 * ends the run with ExportError.
 */
#include "form_export/integration/efiling_export.h"

#include "computation/schema/balance_sheet_columns.h"
#include "computation/schema/profit_loss_columns.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"

#include <QVariant>

#include <cmath>
#include <map>
#include <vector>

namespace integration {

namespace {

// The mark for a field with nothing in it. claims() skips this same text when it adds up, so
// writers and reader must agree on it.
const QString kDash = QStringLiteral("-");

// Finds the table in the schema registry of the e-filing data source. An unknown name comes from
// this code and not from the company's data, hence std::logic_error instead of an ExportError
// worded for the user.
const schema::Table& exchangeTable(const char* name)
{
    const schema::Table* t = schema::registry().find(schema::DataSource::EFilingSystem, QString::fromLatin1(name));
    if (!t)
        throw std::logic_error(std::string("no exchange table ") + name);
    return *t;
}

// The values of a row written by position.
class Values {
public:
    // Appends the value of the next column and returns the object, so that a row reads as one
    // chain in column order. Values carry no column name: two swapped calls still pass the count
    // check in insertInto().
    Values& add(const QVariant& v)
    {
        values_.push_back(v);
        return *this;
    }
    Values& addAll(const std::vector<QString>& texts)
    {
        for (const QString& t : texts)
            values_.push_back(t);
        return *this;
    }
    // Fills the next n columns. The numbers passed are column counts: eight dashes before a
    // director's name put the name in the ninth column of EFILLING8.
    Values& dashes(int n)
    {
        for (int i = 0; i < n; ++i)
            values_.push_back(kDash);
        return *this;
    }
    // Inserts the row: the number of values must be the table's number of columns.
    void insertInto(db::Connection& x, const char* table) const
    {
        const schema::Table& t = exchangeTable(table);
        // One value too many or too few would shift all the columns after it, including the
        // reference number and year that close the rows of EFILLING2 to EFILLING9.
        if (values_.size() != t.columns.size())
            throw std::logic_error(std::string("wrong number of values for ") + table);
        db::Row row;
        // Value i takes the name of the registry's column i, so the registry's column order is
        // what the positions in this file refer to.
        for (size_t i = 0; i < values_.size(); ++i)
            row.emplace_back(t.columns[i].name, values_[i]);
        x.insertRow(t.name, row);
    }

private:
    std::vector<QVariant> values_;
};

// The state of one export: both connections, the key values and the business code handed from one
// section to another. The connections are held by reference and must outlive the object. The
// sections open no transaction themselves; they count on the caller's.
class Run {
public:
    Run(db::Connection& main, db::Connection& x, const QString& ref, const QString& ya)
        : main_(main), x_(x), ref_(ref), ya_(ya)
    {
    }

    void deletes();
    void profile();
    void taxAgent();
    void directors();
    void shareholders();
    void accounts();
    void computation();
    void claims();

    ExportOutcome outcome;

private:
    void profitAndLoss();
    void balanceSheet();
    void firstRocRow(const QString& roc);
    void clearDirectorsAfter(int slot);
    // The key of EFILLING2 to EFILLING10. EFILLING1 holds the same two values under other column
    // names and needs returnKey().
    db::Row key() const { return {{QStringLiteral("RF_REFERENCE"), ref_}, {QStringLiteral("RF_YA"), ya_}}; }
    db::Row returnKey() const { return {{QStringLiteral("RF_TP_REFNUM"), ref_}, {QStringLiteral("RF_ASM"), ya_}}; }
    // Tells whether an earlier section of this run has inserted the row, since deletes() has
    // removed those of previous runs. The table must have RF_REFERENCE and RF_YA, so computation()
    // counts the EFILLING1 rows with a query of its own.
    bool exists(const char* table)
    {
        return x_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RF_REFERENCE = ? AND RF_YA = ?")
                             .arg(QLatin1String(table)),
                         {ref_, ya_})
                   .toLongLong() > 0;
    }
    void update(const char* table, const db::Row& values) { x_.updateRow(QString::fromLatin1(table), values, key()); }
    // "-" in positions 1 to 29 of EFILLING9, the empty text in 30, then the key.
    void placeholderShareholderRow()
    {
        // The 29 dashes are the third director's last four fields and five fields for each of five
        // shareholders; with the empty text and the key they make 32 values.
        Values().dashes(29).add(QString()).add(ref_).add(ya_).insertInto(x_, "EFILLING9");
    }

    db::Connection& main_;
    db::Connection& x_;
    QString ref_;
    QString ya_;
    // Set by profile() and read by profitAndLoss(). It stays empty when the company has no
    // profile.
    QString mainBusinessCode_;
};

// Clears the key's rows first, so that the inserts below meet no old row and exists() answers for
// this run alone.
void Run::deletes()
{
    x_.deleteRows(QStringLiteral("EFILLING1"), returnKey());
    for (int n = 2; n <= 10; ++n)
        x_.deleteRows(QStringLiteral("EFILLING%1").arg(n), key());
    // Deleted by reference number without the year: the exchange holds one profile copy per
    // company, and exporting another year replaces it too.
    x_.deleteRows(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO"), ref_}});
}

// Inserts the EFILLING5 placeholder whether or not the company is found, then spreads the profile
// over five more tables. Without a profile it returns without an error; directors() and
// computation() then insert the EFILLING8 and EFILLING1 rows themselves if they have data for
// them.
void Run::profile()
{
    Values().dashes(18).add(ref_).add(ya_).insertInto(x_, "EFILLING5");

    // The company by its whole reference number (the three parts run together).
    db::Recordset p = main_.query(
        QStringLiteral("SELECT * FROM TAXP_PROFILE WHERE COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || "
                       "COALESCE(TP_REF_NO3, '') = ? ORDER BY TP_REF_NO_PREFIX"),
        {ref_});
    // If several prefixes share the number, the first in prefix order is the one exported.
    if (!p.next())
        return;
    auto v = [&](const char* column) { return p.text(QString::fromLatin1(column)); };
    // The columns that say "-" when empty.
    auto d = [&](const char* column) {
        const QString t = v(column);
        return t.isEmpty() ? kDash : t;
    };
    const QString refNo = v("TP_REF_NO1") + v("TP_REF_NO2") + v("TP_REF_NO3");
    mainBusinessCode_ = v("TP_MAIN_BUSCD");

    Values r1;
    // These twelve values take positions 1 to 12 of EFILLING1, and the 13 dashes after them reach
    // position 25.
    r1.add(ya_).add(v("TP_COM_NAME")).add(v("TP_FILE_NO")).add(refNo).add(v("TP_EMPLOYER_NO")).add(v("TP_RESIDENCE"));
    r1.add(v("TP_COUNTRY")).add(v("TP_ROC_NO")).add(v("TP_ACC_PERIOD_FR")).add(v("TP_ACC_PERIOD_TO"));
    r1.add(v("TP_EFILING")).add(v("TP_PUBLIC_ORDER")).dashes(13);
    // The five rates therefore stand at positions 26 to 30.
    for (const char* rate : {"5", "8", "10", "15", "28"})
        r1.add(QString::fromLatin1(rate));
    // Dashes at 31 to 45, null at 46, the business code at 47, dashes at 48 to 175. computation()
    // later replaces some of these by name, and builds the same 175 positions when this row is
    // missing, so a change of layout must be made in both places.
    r1.dashes(15).add(db::Null()).add(mainBusinessCode_).dashes(128);
    r1.insertInto(x_, "EFILLING1");

    Values().dashes(3)
        .add(v("TP_CO_STATUS")).add(v("TP_REG_ADD_LINE1")).add(d("TP_REG_ADD_LINE2")).add(d("TP_REG_ADD_LINE3"))
        .add(v("TP_REG_POSTCODE")).add(v("TP_REG_CITY")).add(v("TP_REG_STATE")).add(d("TP_EMAIL"))
        .add(v("TP_COM_ADD_LINE1")).add(d("TP_COM_ADD_LINE2")).add(ref_).add(ya_)
        .insertInto(x_, "EFILLING6");
    Values()
        .add(d("TP_COM_ADD_LINE3")).add(v("TP_COM_POSTCODE")).add(v("TP_COM_CITY")).add(v("TP_COM_STATE"))
        .add(v("TP_CURR_ADD_LINE1")).add(d("TP_CURR_ADD_LINE2")).add(d("TP_CURR_ADD_LINE3"))
        .add(v("TP_CURR_POSTCODE")).add(v("TP_CURR_CITY")).add(v("TP_CURR_STATE")).add(d("TP_BANK"))
        .add(ref_).add(ya_)
        .insertInto(x_, "EFILLING7");
    // The 14 dashes keep the directors' places until directors() updates them: six fields for each
    // of the first two, and the name and IC of the third.
    Values()
        .add(d("TP_BANK_ACC")).add(d("TP_BANK_ADD_LINE1")).add(v("TP_BANK_ADD_LINE2")).add(v("TP_BANK_ADD_LINE3"))
        .add(d("TP_BANK_POSTCODE")).add(d("TP_BANK_CITY")).add(d("TP_BANK_STATE")).add(v("TP_RECORD_KEPT"))
        .dashes(14).add(ref_).add(ya_)
        .insertInto(x_, "EFILLING8");
    Values()
        .add(refNo).add(v("TP_COM_NAME")).add(v("TP_ROC_NO")).add(v("TP_EMPLOYER_NO")).add(d("TP_EMAIL"))
        .add(v("TP_FILE_NO")).add(v("TP_REG_ADD_LINE1")).add(d("TP_REG_ADD_LINE2")).add(d("TP_REG_ADD_LINE3"))
        .add(v("TP_REG_POSTCODE")).add(v("TP_REG_CITY")).add(v("TP_REG_STATE")).add(v("TP_CURR_ADD_LINE1"))
        .add(d("TP_CURR_ADD_LINE2")).add(d("TP_CURR_ADD_LINE3")).add(v("TP_CURR_POSTCODE")).add(v("TP_CURR_CITY"))
        .add(v("TP_CURR_STATE")).add(v("TP_COM_ADD_LINE1")).add(d("TP_COM_ADD_LINE2")).add(d("TP_COM_ADD_LINE3"))
        .add(v("TP_COM_POSTCODE")).add(v("TP_COM_CITY")).add(v("TP_COM_STATE"))
        .insertInto(x_, "TAXP_PROFILE");
}

// Inserts EFILLING10 by column name, leaving RF_ROC_TYPE1 to RF_ROC_TYPE3 for directors() to
// update. With no agent stored there is no row yet, and the first director's turn creates it
// through firstRocRow().
void Run::taxAgent()
{
    // The first agent by key: the office's own particulars.
    db::Recordset a = main_.query(QStringLiteral("SELECT * FROM TAXA_PROFILE ORDER BY TA_KEY"));
    if (!a.next())
        return;
    db::Row row;
    // Each pair is the exchange column followed by the TAXA_PROFILE column it is filled from.
    const char* const pairs[][2] = {{"RF_TA_NAME", "TA_CO_NAME"},     {"RF_TA_LINE1", "TA_ADD_LINE1"},
                                    {"RF_TA_LINE2", "TA_ADD_LINE2"},  {"RF_TA_LINE3", "TA_ADD_LINE3"},
                                    {"RF_TA_POSTCODE", "TA_ADD_POSTCODE"}, {"RF_TA_CITY", "TA_ADD_CITY"},
                                    {"RF_TA_STATE", "TA_ADD_STATE"},  {"RF_TA_PHONE", "TA_TEL_NO"},
                                    {"RF_TA_LICENSE", "TA_LICENSE"},  {"RF_TA_ROC", "TA_ROC_NO"},
                                    {"RF_TA_EMAIL", "TA_EMAIL"}};
    for (const auto& p : pairs)
        row.emplace_back(QString::fromLatin1(p[0]), a.text(QString::fromLatin1(p[1])));
    row.emplace_back(QStringLiteral("ERROR_IND"), QStringLiteral("Y"));
    row.emplace_back(QStringLiteral("RF_EDIT_MODE"), QStringLiteral("Y"));
    row.emplace_back(QStringLiteral("RF_REFERENCE"), ref_);
    row.emplace_back(QStringLiteral("RF_YA"), ya_);
    x_.insertRow(QStringLiteral("EFILLING10"), row);
}

// A director's salary or allowance: "-" for a zero or empty one, else two decimals.
QString directorAmount(const QVariant& v, bool updatePath, const QString& what)
{
    const QString t = v.isNull() ? QString() : v.toString();
    QStringList zero{QStringLiteral("0.00")};
    // A stored "0" becomes a dash only if EFILLING8 had its row before the directors were written;
    // otherwise it is formatted as "0.00". A stored "0.00" becomes a dash in both cases.
    if (updatePath)
        zero << QStringLiteral("0");
    return ExchangeAmount(t, zero, 2, what);
}

// Exports the three directors with the largest equity; names settle ties and a missing equity
// ranks as 0. The first two fit whole into EFILLING8, while the third has name and IC there and
// its other four fields at the start of EFILLING9. It must follow profile() and taxAgent(), whose
// rows it updates, and precede shareholders(), or EFILLING9 would get a second row.
void Run::directors()
{
    // The company's own directors: its reference number and year exactly.
    db::Recordset d = main_.query(QStringLiteral("SELECT * FROM DIRECTORS_PROFILE WHERE DIR_REF_NO = ? AND DIR_YA = ? "
                                                 "ORDER BY COALESCE(DIR_EQUITY, 0) DESC, DIR_NAME"),
                                  {ref_, ya_});
    // The dashes written by profile() then stand for the directors, and shareholders() starts the
    // EFILLING9 row.
    if (d.isEmpty())
        return;
    // Asked once before the loop: the first director may insert the row, which would change the
    // answer for the others.
    const bool updatePath = exists("EFILLING8");
    int slot = 0;
    while (slot < 3 && d.next()) {
        ++slot;
        const QString name = d.text(QStringLiteral("DIR_NAME"));
        const QString ic = d.text(QStringLiteral("DIR_IC"));
        const QString roc = d.text(QStringLiteral("DIR_ROC_TYPE"));
        const QString refNum = d.text(QStringLiteral("DIR_REFNUM"));
        // Only a null equity is a dash here; a stored 0 is written as a number.
        const QString equity =
            d.isNull(QStringLiteral("DIR_EQUITY")) ? kDash : amount::general(d.number(QStringLiteral("DIR_EQUITY")));
        const QString salary = directorAmount(d.value(QStringLiteral("DIR_SALARY")), updatePath,
                                              QStringLiteral("DIRECTORS_PROFILE.DIR_SALARY of %1").arg(name));
        const QString allowance = directorAmount(d.value(QStringLiteral("DIR_ALLOW")), updatePath,
                                                 QStringLiteral("DIRECTORS_PROFILE.DIR_ALLOW of %1").arg(name));
        if (slot == 3) {
            update("EFILLING8", {{QStringLiteral("RF_DIR3_NAME"), name}, {QStringLiteral("RF_DIR3_IC"), ic}});
            update("EFILLING10", {{QStringLiteral("RF_ROC_TYPE3"), roc}});
            // Four values, 25 dashes, an empty text and the key: the same 32 columns as the
            // placeholder row, which is not added when there are three directors.
            Values().add(refNum).add(equity).add(salary).add(allowance).dashes(25).add(QString()).add(ref_).add(ya_)
                .insertInto(x_, "EFILLING9");
            break;
        }
        const QString p = QStringLiteral("RF_DIR%1_").arg(slot);
        const db::Row values = {{p + QStringLiteral("NAME"), name},     {p + QStringLiteral("IC"), ic},
                                {p + QStringLiteral("REFNUM"), refNum}, {p + QStringLiteral("EQUITY"), equity},
                                {p + QStringLiteral("SALARY"), salary}, {p + QStringLiteral("ALLOW"), allowance}};
        // With no profile the first director inserts the row: eight dashes for the bank and record
        // columns, his six fields, then eight for the second director's six and the third's two.
        if (slot == 1 && !updatePath)
            Values().dashes(8).add(name).add(ic).add(refNum).add(equity).add(salary).add(allowance).dashes(8)
                .add(ref_).add(ya_).insertInto(x_, "EFILLING8");
        else
            update("EFILLING8", values);
        // The row is there if taxAgent() found an agent. Otherwise the first director creates it,
        // so for the second an update is enough.
        if (slot == 1 && !exists("EFILLING10"))
            firstRocRow(roc);
        else
            update("EFILLING10", {{QStringLiteral("RF_ROC_TYPE%1").arg(slot), roc}});
    }
    clearDirectorsAfter(slot);
}

// The row of the first director's registration type, with no tax agent yet.
void Run::firstRocRow(const QString& roc)
{
    db::Row row;
    for (const char* c : {"RF_TA_NAME", "RF_TA_LINE1", "RF_TA_LINE2", "RF_TA_LINE3", "RF_TA_POSTCODE", "RF_TA_CITY",
                          "RF_TA_STATE", "RF_TA_PHONE", "RF_TA_LICENSE", "RF_TA_ROC", "RF_TA_EMAIL"})
        row.emplace_back(QString::fromLatin1(c), kDash);
    row.emplace_back(QStringLiteral("RF_ROC_TYPE1"), roc);
    row.emplace_back(QStringLiteral("RF_REFERENCE"), ref_);
    row.emplace_back(QStringLiteral("RF_YA"), ya_);
    x_.insertRow(QStringLiteral("EFILLING10"), row);
}

// The directors' slots after the last one filled are dashes.
void Run::clearDirectorsAfter(int slot)
{
    // slot is the number of directors written, at least 1 because directors() returns early when
    // there are none. One director clears the second and third places, two clear the third, and
    // three leave nothing to do.
    if (slot == 1) {
        db::Row empty;
        for (const char* c : {"NAME", "IC", "REFNUM", "EQUITY", "SALARY", "ALLOW"})
            empty.emplace_back(QStringLiteral("RF_DIR2_") + QLatin1String(c), kDash);
        update("EFILLING8", empty);
        update("EFILLING10", {{QStringLiteral("RF_ROC_TYPE2"), kDash}});
    }
    if (slot < 3) {
        update("EFILLING8", {{QStringLiteral("RF_DIR3_NAME"), kDash}, {QStringLiteral("RF_DIR3_IC"), kDash}});
        update("EFILLING10", {{QStringLiteral("RF_ROC_TYPE3"), kDash}});
        // EFILLING9 has no row so far, as only a third director inserts one; shareholders() will
        // update this one.
        placeholderShareholderRow();
    }
}

// Reads a number to calculate with, rounded to a whole one: "1250.4" gives 1250. Null counts as 0,
// but an unreadable text stops the run instead of distorting the percentages.
double roundedNumber(const QVariant& v, const QString& what)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = amount::parse(v.toString(), &ok);
    if (!ok)
        throw ExportError(QStringLiteral("%1 \"%2\" is no number: the company cannot be exported.").arg(what, v.toString()));
    return amount::round(d, 0);
}

// Writes the five largest shareholdings, ties in name order, into the EFILLING9 row that
// directors() normally leaves behind. The share is exported as a whole percentage of the balance
// sheet's capital, not as the stored number.
void Run::shareholders()
{
    // Stays 0 without a balance sheet or a capital. The division is then skipped and each holder
    // gets 0 per cent.
    double capital = 0;
    {
        db::Recordset bs =
            main_.query(QStringLiteral("SELECT BS_CAPITAL FROM %1 WHERE BS_REF_NO = ? AND BS_YA = ? ORDER BY BS_KEY")
                            .arg(QLatin1String(source_columns::kBalanceSheet.record.table)),
                        {ref_, ya_});
        if (bs.next())
            capital = roundedNumber(
                bs.value(0),
                QStringLiteral("%1.BS_CAPITAL").arg(QLatin1String(source_columns::kBalanceSheet.record.table)));
    }
    db::Recordset s = main_.query(QStringLiteral("SELECT * FROM SHAREHOLDERS_PROFILE WHERE SH_REF_NO = ? AND SH_YA = ? "
                                                 "ORDER BY COALESCE(SH_SHARE, 0) DESC, SH_NAME"),
                                  {ref_, ya_});
    if (s.isEmpty())
        return;
    if (!exists("EFILLING9"))
        placeholderShareholderRow();
    int slot = 0;
    while (slot < 5 && s.next()) {
        ++slot;
        const QString name = s.text(QStringLiteral("SH_NAME"));
        // Shares and capital are both whole before they are divided: 30000 of 90000 is 33.33,
        // written as 33. Each holder is rounded separately, so three such holders add up to 99.
        const double shares = roundedNumber(s.value(QStringLiteral("SH_SHARE")),
                                            QStringLiteral("SHAREHOLDERS_PROFILE.SH_SHARE of %1").arg(name));
        // A sole holder of the whole capital is one holder of 100 per cent.
        const double percent = capital != 0 ? amount::round(shares / capital * 100, 0) : 0;
        const QString rs = s.text(QStringLiteral("SH_RS"));
        const QString p = QStringLiteral("RF_SH%1_").arg(slot);
        update("EFILLING9", {{p + QStringLiteral("IC"), s.text(QStringLiteral("SH_IC"))},
                             {p + QStringLiteral("NAME"), name},
                             {p + QStringLiteral("SHARE"), QString::number(static_cast<qint64>(percent))},
                             {p + QStringLiteral("COUNTRY"), s.text(QStringLiteral("SH_COUNTRY"))},
                             {p + QStringLiteral("RS"), rs.isEmpty() ? kDash : rs}});
    }
    for (int j = slot + 1; j <= 5; ++j) {
        const QString p = QStringLiteral("RF_SH%1_").arg(j);
        db::Row empty;
        for (const char* c : {"IC", "NAME", "SHARE", "COUNTRY", "RS"})
            empty.emplace_back(p + QLatin1String(c), kDash);
        update("EFILLING9", empty);
    }
}

// The amounts of the columns of a record, as the exchange tables take them.
std::vector<QString> exchangeAmounts(const db::Recordset& rs, const char* table,
                                     std::initializer_list<const char*> columns)
{
    // Texts are matched exactly: "0" becomes a dash, while "0.00" is read as a number and comes
    // out as "0".
    const QStringList zero{QStringLiteral("0")};
    std::vector<QString> out;
    for (const char* c : columns) {
        const QString column = QString::fromLatin1(c);
        // The results keep the order of the column list, which the callers need to place them by
        // position.
        out.push_back(
            ExchangeAmount(rs.text(column), zero, 0, QStringLiteral("%1.%2").arg(QLatin1String(table), column)));
    }
    return out;
}

// Spreads the account with the lowest key over EFILLING2 and the first nine columns of EFILLING3.
// The next nine columns are dashes until balanceSheet() replaces them, so this has to run first.
void Run::profitAndLoss()
{
    db::Recordset pl = main_.query(QStringLiteral("SELECT * FROM %1 WHERE PL_REF_NO = ? AND PL_YA = ? ORDER BY PL_KEY")
                                       .arg(QLatin1String(source_columns::kProfitLoss.record.table)),
                                   {ref_, ya_});
    // More than one account is reported in a note and does not stop the export.
    if (pl.recordCount() > 1)
        outcome.notes << QStringLiteral("The year has %1 profit and loss accounts; the first was exported.")
                             .arg(pl.recordCount());
    if (!pl.next())
        return;
    const auto a = exchangeAmounts(pl, "PROFIT_LOSS_ACCOUNT",
                                   {"PL_SALES", "PL_OP_STK", "PL_PURCHASES_PRO_COST", "PL_CLS_STK", "PL_COGS",
                                    "PL_GROSS_PROFIT", "PL_OTH_BSIN", "PL_OTH_IN", "PL_NONTAX_IN", "PL_EXP_INT",
                                    "PL_LAWYER_COST", "PL_CONTRACT_EXP", "PL_EXP_SALARY", "PL_ROYALTY"});
    const auto e = exchangeAmounts(pl, "PROFIT_LOSS_ACCOUNT",
                                   {"PL_EXP_RENT", "PL_EXP_MAINTENANCE", "PL_RND", "PL_ADVERT", "PL_TRAVEL",
                                    "PL_OTHER_EXP", "PL_TOT_EXP", "PL_NET_PROFIT_LOSS", "PL_DISALLOWED_EXP"});
    // Four leading values, 14 amounts and the two key values fill the 20 columns.
    Values()
        .add(kDash)
        .add(QString())
        .add(QString())
        .add(mainBusinessCode_)
        .addAll(a)
        .add(ref_)
        .add(ya_)
        .insertInto(x_, "EFILLING2");
    Values().addAll(e).dashes(9).add(ref_).add(ya_).insertInto(x_, "EFILLING3");
}

void Run::balanceSheet()
{
    db::Recordset bs = main_.query(QStringLiteral("SELECT * FROM %1 WHERE BS_REF_NO = ? AND BS_YA = ? ORDER BY BS_KEY")
                                       .arg(QLatin1String(source_columns::kBalanceSheet.record.table)),
                                   {ref_, ya_});
    if (bs.recordCount() > 1)
        outcome.notes << QStringLiteral("The year has %1 balance sheets; the first was exported.").arg(bs.recordCount());
    if (!bs.next())
        return;
    // The target columns for the nine source columns below, matched by index: an entry added to
    // one list needs its partner at the same place in the other.
    const char* const assetColumns[] = {"RF_TRANSPORT", "RF_MACHINERY", "RF_LAND", "RF_OTH_FA", "RF_TOT_FA",
                                        "RF_INVESTMENT", "RF_TRADE_DEBTORS", "RF_OTH_DEBTORS", "RF_LOAN2DIRECTOR"};
    const auto assets = exchangeAmounts(bs, "BALANCE_SHEET",
                                        {"BS_TRANSPORT", "BS_MACHINERY", "BS_LAND", "BS_OTH_FA", "BS_TOT_FA",
                                         "BS_INVESTMENT", "BS_TRADE_DEBTORS", "BS_OTH_DEBTORS", "BS_LOAN_DIRECTOR"});
    const auto rest =
        exchangeAmounts(bs, "BALANCE_SHEET",
                        {"BS_CASH", "BS_OTH_CA", "BS_TOT_CA", "BS_TOT_ASSETS", "BS_LOAN", "BS_TRADE_CR", "BS_OTHER_CR",
                         "BS_LOAN_FR_DIR", "BS_OTH_LIAB", "BS_TOT_CUR_LIAB", "BS_LT_LIAB", "BS_TOT_LIAB", "BS_CAPITAL",
                         "BS_PNL_APPR_ACC", "BS_RESERVE_ACC", "BS_TOT_EQUITY", "BS_TOT_LIAB_EQ"});
    // A row here means the profit and loss account was exported, and a second insert would give
    // the year two rows. Without it, the account's nine columns become dashes.
    if (exists("EFILLING3")) {
        db::Row values;
        for (size_t i = 0; i < assets.size(); ++i)
            values.emplace_back(QString::fromLatin1(assetColumns[i]), assets[i]);
        update("EFILLING3", values);
    } else {
        Values().dashes(9).addAll(assets).add(ref_).add(ya_).insertInto(x_, "EFILLING3");
    }
    Values().addAll(rest).add(kDash).add(ref_).add(ya_).insertInto(x_, "EFILLING4");
}

void Run::accounts()
{
    profitAndLoss();
    balanceSheet();
}

// Prepares each amount of the first tax computation twice, by column name and by position. The
// names serve to update the EFILLING1 row that profile() made; the positions serve to insert a
// whole row when there was no profile.
void Run::computation()
{
    db::Recordset tc = main_.query(
        QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ? ORDER BY TC_KEY"), {ref_, ya_});
    if (!tc.next())
        return;
    // position counts from 1 in EFILLING1 and must denote the same column as target, or the update
    // and the insert would put the amount in different places.
    struct Amount {
        const char* source;
        const char* target;  // nullptr: the 28 per cent chargeable income, which goes to RF_CHARGE_Y5
        int position;
        bool zeroTwoDecimals;  // "0.00" is zero as well
        int decimals;
    };
    // The first two entries accept only "0" as zero, so a stored "0.00" is written there as "0"
    // and elsewhere as a dash. The entries from TC_TP_SEC110 to TC_TP_INSTALL keep two decimals;
    // the others are rounded to whole numbers.
    static const Amount kAmounts[] = {
        {"TC_TP_CHARGEABLE", "RF_CHARGEABLE_Y", 13, false, 0}, {"TC_TP_28_CHARGEABLE", "RF_CHARGE_Y5", 18, false, 0},
        {"TC_TP_SEC110", "RF_TAX_CR_SEC110", 35, true, 2},     {"TC_TP_SEC132", "RF_TAX_CR_SEC132", 37, true, 2},
        {"TC_TP_SEC133", "RF_TAX_CR_SEC133", 38, true, 2},     {"TC_TP_INSTALL", "RF_TAX_EST_PAID", 43, true, 2},
        {"TC_SI_MAIN_BS", "STAT_BUSAMT1", 52, true, 0},        {"TC_SI_SEC_BS", "STAT_BUSAMT2", 53, true, 0},
        {"TC_SI_BS_LOSS_BF", "RF_LOSS_BF", 68, true, 0},       {"TC_NB_DIV_NET", "RF_DIVD", 70, true, 0},
        {"TC_NB_INT_NET", "RF_INT", 71, true, 0},              {"TC_NB_RENT_NET", "RF_RENT", 72, true, 0},
        {"TC_NB_SUNDRY", "RF_OTHERY", 73, true, 0},            {"TC_NB_OTH_AGGR_STAT", "RF_AGG_STATY", 75, true, 0},
        {"TC_TP_CURR_LOSS", "RF_CURR_BUS_LOSS", 77, true, 0},  {"TC_TP_APRV_DONATION", "RF_DONATION", 85, true, 0},
        {"TC_CB_CA_UTIL", "RF_ALLOW_AMT1", 112, true, 0},      {"TC_CB_CA_BAL_CF", "RF_ALLOW_BF1", 117, true, 0},
        {"TC_CB_LS_BAL_CF", "PARTNERSHIP_LOSS", 132, true, 0}, {"TC_CB_ITA_UTIL", "RF_SCHED7A_A", 148, true, 0},
        {"TC_CB_ITA_BAL_CF", "RF_SCHED7A_B", 149, true, 0}};
    std::map<int, QString> byPosition;
    db::Row values;
    for (const Amount& a : kAmounts) {
        const QString column = QString::fromLatin1(a.source);
        QStringList zero{QStringLiteral("0")};
        if (a.zeroTwoDecimals)
            zero << QStringLiteral("0.00");
        const QString t =
            ExchangeAmount(tc.text(column), zero, a.decimals, QStringLiteral("TAX_COMPUTATION.%1").arg(column));
        byPosition[a.position] = t;
        values.emplace_back(QString::fromLatin1(a.target), t);
    }
    if (x_.scalar(QStringLiteral("SELECT COUNT(*) FROM EFILLING1 WHERE RF_TP_REFNUM = ? AND RF_ASM = ?"), {ref_, ya_})
            .toLongLong() > 0) {
        x_.updateRow(QStringLiteral("EFILLING1"), values, returnKey());
        return;
    }
    Values r;
    // Follows the layout of the profile row. Positions 26 to 30 take list entries 0 to 4, so 26 is
    // "5" and 30 is "28"; position 18 finds the RF_CHARGE_Y5 amount in the map, and positions with
    // no value of their own get a dash.
    for (int position = 1; position <= 175; ++position) {
        if (position == 1)
            r.add(ya_);
        else if (position == 4)
            r.add(ref_);
        else if (position >= 26 && position <= 30)
            r.add(QStringList{"5", "8", "10", "15", "28"}.at(position - 26));
        else if (position == 46)
            r.add(db::Null());
        else if (byPosition.count(position))
            r.add(byPosition[position]);
        else
            r.dashes(1);
    }
    r.insertInto(x_, "EFILLING1");
}

// Adds up nine columns read back from the exchange row and stores the sum in RF_TOT_CLAIMS. It
// must come after computation(), which fills RF_SCHED7A_A, one of the nine.
void Run::claims()
{
    static const char* const kClaims[] = {"RF_CARIGALI",         "RF_FARM",
                                          "RF_PRE_OPS",          "TAX_INVS_ALLOW_A",
                                          "RF_INDUSTRY_ALLOW_A", "RF_INFRASTRUCTURE_ALLOW_A",
                                          "RF_SCHED7A_A",        "RF_SCHED7B_A",
                                          "RF_EXPORT_ALLOW_A"};
    QStringList columns;
    for (const char* c : kClaims)
        columns << QString::fromLatin1(c);
    db::Recordset r = x_.query(
        QStringLiteral("SELECT %1 FROM EFILLING1 WHERE RF_TP_REFNUM = ? AND RF_ASM = ?").arg(columns.join(QStringLiteral(", "))),
        {ref_, ya_});
    if (!r.next())
        return;
    double total = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const QString t = r.text(i);
        // A dash is an empty claim and adds nothing; parsed as a number it would end the run.
        if (t == kDash)
            continue;
        bool ok = false;
        const double d = amount::parse(t, &ok);
        if (!ok)
            throw ExportError(QStringLiteral("EFILLING1.%1 \"%2\" is no number: the claims cannot be added up.")
                                  .arg(columns.at(i), t));
        total += d;
    }
    // With "1250" in RF_SCHED7A_A and dashes in the other eight the total is "1250"; a sum of 0 is
    // written as a dash.
    x_.updateRow(QStringLiteral("EFILLING1"),
                 {{QStringLiteral("RF_TOT_CLAIMS"), total == 0 ? kDash : amount::format(amount::round(total, 0), 0, false)}},
                 returnKey());
}

}  // namespace

QString ExchangeAmount(const QString& stored, const QStringList& zeroTexts, int decimals, const QString& what)
{
    // The stored text is compared before it is parsed, so which spellings of zero become a dash
    // depends on the caller's list. With "0" alone in the list, "0.0" is still formatted as a
    // number.
    if (zeroTexts.contains(stored) || stored.trimmed().isEmpty())
        return kDash;
    bool ok = false;
    const double d = amount::parse(stored, &ok);
    if (!ok)
        throw ExportError(QStringLiteral("%1 \"%2\" is no amount: the company cannot be exported.").arg(what, stored));
    // With no decimals "1234.5" becomes "1235" and "-2.5" becomes "-3".
    return amount::format(amount::round(d, decimals), decimals, false);
}

// The order of the calls is part of the result: taxAgent() and profile() make rows that
// directors() updates, directors() starts the row for shareholders(), and claims() reads what
// computation() wrote.
ExportOutcome ExportCompany(db::Connection& main, db::Connection& exchange, const QString& refNo, const QString& ya,
                            const std::function<void()>& beforeCommit)
{
    Run run(main, exchange, refNo, ya);
    // Covers the exchange connection; the main database is only read. An exception from a section
    // or from beforeCommit skips the commit, and the deletes are undone with the inserts.
    db::Transaction tx(exchange);
    run.deletes();
    run.profile();
    run.taxAgent();
    run.directors();
    run.shareholders();
    run.accounts();
    run.computation();
    run.claims();
    if (beforeCommit)
        beforeCommit();
    tx.commit();
    return run.outcome;
}

}  // namespace integration
