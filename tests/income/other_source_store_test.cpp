// Storing other-source records: what a save writes and reads back, the transaction around a
// save with its recomputation, keys, the refusals, and the delete, on both database engines.

#include "EveryRight.h"
#include "TestText.h"
#include "StoreAnswers.h"
#include "engine_fixture.h"

#include "income/other_source/other_source_rules.h"
#include "income/other_source/other_source_store.h"
#include "platform/db/db.h"

#include <gtest/gtest.h>

using namespace other_source;

namespace {

// A record with lines of every kind, its totals worked out as the windows work them.
Record fullRecord(const QString& ya, const QString& refNo)
{
    // The lines go in first and the totals are worked out from them at the end. The property tying
    // an expense to its property is a text, so "1" and "2" here must match the first field of the
    // properties.
    Record r;
    r.header = emptyHeader();
    r.header.ya = ya;
    r.header.prefix = S("SG");
    r.header.refNo = refNo;
    r.header.fileNo = S("F-") + refNo;
    r.header.name = S("Taxpayer ") + refNo;
    r.header.ic = S("800101015555");
    // The first voucher is taken as it stands: 1,000.00 less 250.00 tax is 750.00. The second is
    // re-grossed at 25 per cent: 100.00 / 0.75 = 133.33, of which 33.33 is tax. Together they give
    // the 1,133.33 the tests look for. The second also has no year end, which the store has to
    // fill in.
    r.dividends = {{S("1"), S("15 Mar 2010"), S("W-1"), S("Syarikat A"), S("1,000.00"), S("250.00"), S("750.00"),
                    S("No"), S("0"), S("1,000.00"), S("250.00"), S("750.00"), S("31 Dec 2009"), S("25")},
                   {S("2"), S("01 Jun 2010"), S("W-2"), S("Syarikat B"), S("100.00"), S("0.00"), S("100.00"), S("Yes"),
                    S("25"), S("133.33"), S("33.33"), S("100.00"), S(""), S("0")}};
    r.properties = {{S("1"), S("House"), S("Jalan 1"), S("01 Jan 2010"), S("12,000"), S("2,500"), S("9,500"), false},
                    {S("2"), S("Shop"), S("Jalan 2"), S(""), S("6,000"), S("1,000"), S("5,000"), true}};
    // Each property gets one line of every fixed kind, with an amount only in kind 2. Property 1
    // has 2,000 here and 500 for the paint below, which makes its 2,500 of expenses; property 2
    // has just the 1,000.
    for (const char* property : {"1", "2"})
        for (int k = 1; k <= kFixedExpenseKinds; ++k)
            r.expenses.push_back({kFixedExpense, QString::number(k), k == 2 ? S("yearly") : QString(),
                                  k == 2 ? S(property[0] == '1' ? "2,000" : "1,000") : S("0"), S(property)});
    r.expenses.push_back({kOtherExpense, S("1"), S("Paint"), S("500"), S("1")});
    // No property 9 exists, so a save has to drop this line; the row count of the first test
    // depends on it.
    r.expenses.push_back({kFixedExpense, S("1"), S("of no property"), S("99"), S("9")});
    r.others = {{S("2"), S("1"), S("Pension A"), S("1,200"), S("0"), true, S("E"), S("123"), S("Pension")},
                {S("3"), S("1"), S("Gain"), S("300.00"), S("0"), false, {}, {}, {}}};
    r.sec110 = {{S("3"), S("1"), S("Bank A"), S("R-1"), S("05 Jan 2010"), S("1,000.00"), S("50.00")},
                {S("8"), S("1"), S("Trust"), S("R-2"), S("06 Jan 2010"), S("200.00"), S("10.00")}};
    // These calls read the lines set above and write into the header's amounts, so they come after
    // the lines. In the same way each amount typed by hand below is set before the Apply call that
    // adds it up: 500.00 + 1,000.00 gives 1,500.00 of interest.
    ApplyDividendTotals(r.header, r.dividends);
    ApplyRentalTotals(r.header, r.properties, ya);
    r.header.amounts[S("txtInterestLoan")] = S("500.00");
    r.header.amounts[S("txtInterestGrossInterest100")] = S("1,000.00");
    ApplyInterest(r.header);
    r.header.amounts[S("txtOtherPayment")] = S("1,200.00");
    r.header.amounts[S("txtOtherGainProfit")] = S("300.00");
    r.header.amounts[S("txtOtherGainProfit110")] = S("200.00");
    ApplyOtherGains(r.header);
    return r;
}

// The header table and its five line tables, all keyed by OS_KEY. The dump, the total count and
// the delete test walk this list, so a table missing from it goes unchecked.
const char* const kTables[] = {"INCOME_OTHERSOURCE",  "INCOME_OS_DIVIDEND", "INCOME_OS_RENTAL",
                               "INCOME_OS_RENTAL_DE", "INCOME_OS_OTHERS",   "INCOME_OS_SEC110"};

class OtherSourceStore : public engine_test::BothEnginesTest {
protected:
    // Every stored row of a record, table by table, each row's values as texts in a fixed order.
    std::vector<QStringList> dump(qint64 key)
    {
        // Two dumps are equal only if no row was added, lost or changed. The table's name leads
        // each row, so equal values in different tables stay apart.
        std::vector<QStringList> out;
        for (const char* table : kTables) {
            const QStringList columns = db().columnNames(QString::fromLatin1(table));
            db::Recordset rs =
                db().query(QStringLiteral("SELECT * FROM %1 WHERE OS_KEY = ?").arg(QLatin1String(table)), {key});
            std::vector<QStringList> rows;
            while (rs.next()) {
                QStringList row{QString::fromLatin1(table)};
                // A null gets a mark of its own, so a column that turns from null to an empty text
                // shows up as a difference.
                for (const QString& c : columns)
                    row << (rs.isNull(c) ? S("<null>") : rs.value(c).toString());
                rows.push_back(row);
            }
            // The query asks for no order and the engines may return rows differently, so the rows
            // are sorted within each table before they are compared.
            std::sort(rows.begin(), rows.end());
            out.insert(out.end(), rows.begin(), rows.end());
        }
        return out;
    }
    qint64 rowsOf(const char* table, qint64 key)
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OS_KEY = ?").arg(QLatin1String(table)), {key})
            .toLongLong();
    }
    qint64 allRows()
    {
        // A missing table counts as nothing instead of failing the query, because the failed-save
        // test counts while one table is renamed away.
        qint64 n = 0;
        for (const char* table : kTables)
            if (db().tableExists(QString::fromLatin1(table)))
                n += db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
        return n;
    }
};

}  // namespace

TEST_P(OtherSourceStore, SaveAndReopenLeavesEveryRowAsItWas)
{
    addProfile(S("1001"));
    const Record r = fullRecord(S("2010"), S("1001"));
    const qint64 key = StoredOrThrow(SaveNewRecord(ctx(), r, &allowAll));
    // Taken before anything is loaded, to be compared after the loaded record is saved again:
    // whatever the reading or the second save loses or alters shows there.
    const std::vector<QStringList> first = dump(key);
    // Two properties with kFixedExpenseKinds lines each, plus the paint line: 2 x 6 + 1 = 13. A
    // further fixed kind changes this number.
    ASSERT_EQ(rowsOf("INCOME_OS_RENTAL_DE", key), 13);  // the line of no property is not stored
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT DIV_YEAR_END FROM INCOME_OS_DIVIDEND WHERE OS_KEY = ? AND "
                                         "DIV_DIVIDENDKEY = 2"),
                          {key})
                  .toDate(),
              QDate(2010, 6, 1));  // no year end: the payment date

    const std::optional<Record> loaded = LoadRecord(db(), key, false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->header.amounts, r.header.amounts);
    EXPECT_EQ(loaded->dividends[0], r.dividends[0]);
    // The voucher went in without a year end and comes back with its payment date, so it can't be
    // compared whole as the first one is.
    EXPECT_EQ(loaded->dividends[1].yearEnd, S("01 Jun 2010"));
    EXPECT_EQ(loaded->properties, r.properties);
    EXPECT_EQ(loaded->sec110, r.sec110);
    EXPECT_EQ(loaded->others[0], r.others[0]);
    // This line was saved with false and an empty postEA, and is read back as true and "Not
    // posted".
    EXPECT_TRUE(loaded->others[1].withEmployment);
    EXPECT_EQ(loaded->others[1].postEA, S("Not posted"));

    StoredOrThrow(SaveRecord(ctx(), *loaded, &allowAll));
    EXPECT_EQ(dump(key), first);

    // The computation of the year reads what was stored.
    const qint64 tc = keyOf(S("2010"), S("1001"));
    // keyOf answers 0 when the taxpayer and year have no computation, so this shows that the save
    // made one.
    ASSERT_GT(tc, 0);
    // The computation holds the 1,133.33 without its cents.
    EXPECT_EQ(stored(tc, S("TC_DIVIDEND")), S("1,133"));
    EXPECT_EQ(stored(tc, S("TC_INTEREST")), S("1,500"));
}

TEST_P(OtherSourceStore, SavingAgainReplacesTheLinesAndRecomputes)
{
    addProfile(S("1002"));
    Record r = fullRecord(S("2010"), S("1002"));
    const qint64 key = StoredOrThrow(SaveNewRecord(ctx(), r, &allowAll));
    // SaveRecord finds the stored record by this key; the record built above does not know it yet.
    r.header.key = key;
    r.dividends.pop_back();
    r.properties.clear();
    r.expenses.clear();
    // Until these calls the header still carries the totals of the lines just removed, 1,133.33 of
    // dividends among them.
    ApplyDividendTotals(r.header, r.dividends);
    ApplyRentalTotals(r.header, r.properties, r.header.ya);
    // Identity columns stay as stored whatever the record says.
    r.header.name = S("Someone else");
    StoredOrThrow(SaveRecord(ctx(), r, &allowAll));
    EXPECT_EQ(rowsOf("INCOME_OS_DIVIDEND", key), 1);
    EXPECT_EQ(rowsOf("INCOME_OS_RENTAL", key), 0);
    EXPECT_EQ(rowsOf("INCOME_OS_RENTAL_DE", key), 0);
    EXPECT_EQ(LoadRecord(db(), key, false)->header.name, S("Taxpayer 1002"));
    // Down from 1,133 now that the re-grossed voucher is gone: an edit recomputes the year as a
    // new record does.
    EXPECT_EQ(stored(keyOf(S("2010"), S("1002")), S("TC_DIVIDEND")), S("1,000"));
}

TEST_P(OtherSourceStore, AFailedSaveStoresNothing)
{
    addProfile(S("1003"));
    struct Case {
        const char* what;
        bool breakComputation;  // else: a detail table that cannot be written
    } cases[] = {{"the recomputation fails", true}, {"a line cannot be written", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record r = fullRecord(S("2010"), S("1003"));
        // The two cases fail at different points: "abc" is stored as text but stops the
        // computation, while the renamed table stops the writing of the lines themselves.
        if (c.breakComputation)
            r.header.amounts[S("txtSec4A")] = S("abc");
        else
            db().execute(QStringLiteral("ALTER TABLE INCOME_OS_SEC110 RENAME TO INCOME_OS_SEC110_AWAY"));
        // Counted after the rename, so that both counts leave out the same table.
        const qint64 before = allRows();
        EXPECT_ANY_THROW(StoredOrThrow(SaveNewRecord(ctx(), r, &allowAll)));
        EXPECT_EQ(allRows(), before);
        EXPECT_FALSE(RecordExists(db(), S("2010"), S("1003")));
        EXPECT_EQ(keyOf(S("2010"), S("1003")), 0);
        if (!c.breakComputation)
            db().execute(QStringLiteral("ALTER TABLE INCOME_OS_SEC110_AWAY RENAME TO INCOME_OS_SEC110"));
    }

    // An edit that fails leaves the stored record as it was.
    Record r = fullRecord(S("2010"), S("1003"));
    const qint64 key = StoredOrThrow(SaveNewRecord(ctx(), r, &allowAll));
    const std::vector<QStringList> stored = dump(key);
    r.header.key = key;
    // With the vouchers cleared, an edit that was only partly undone would show as missing rows in
    // the dump.
    r.dividends.clear();
    r.header.amounts[S("txtSec4A")] = S("abc");
    EXPECT_THROW(StoredOrThrow(SaveRecord(ctx(), r, &allowAll)), computation::ComputationError);
    EXPECT_EQ(dump(key), stored);
}

TEST_P(OtherSourceStore, RefusesASecondRecordAndWhatTheUserMayNotDo)
{
    addProfile(S("1004"));
    const Record r = fullRecord(S("2010"), S("1004"));
    const qint64 key = StoredOrThrow(SaveNewRecord(ctx(), r, &allowAll));
    try {
        StoredOrThrow(SaveNewRecord(ctx(), r, &allowAll));
        ADD_FAILURE() << "a second record of the taxpayer and year was stored";
    } catch (const Refused& e) {
        EXPECT_EQ(e.refusal().message, S("Record for this Reference No. and Y/A already exists !"));
    }
    // The same taxpayer in another year saves.
    EXPECT_GT(StoredOrThrow(SaveNewRecord(ctx(), fullRecord(S("2011"), S("1004")), &allowAll)), key);

    // Refuses the three functions that write and allows any other, so each refusal below comes
    // from the right asked for by that operation.
    const auto denied = [](const QString&, const QString&, const QString& function) {
        return function != QLatin1String("Edit") && function != QLatin1String("Delete") &&
               function != QLatin1String("Add");
    };
    EXPECT_THROW(StoredOrThrow(SaveNewRecord(ctx(), fullRecord(S("2012"), S("1004")), denied)), Refused);
    Record edited = r;
    edited.header.key = key;
    EXPECT_THROW(StoredOrThrow(SaveRecord(ctx(), edited, denied)), Refused);
    EXPECT_EQ(DeleteRecord(ctx(), key, denied).kind(), store::Answer::Kind::Refused);
    EXPECT_FALSE(RecordExists(db(), S("2012"), S("1004")));
    EXPECT_EQ(rowsOf("INCOME_OS_DIVIDEND", key), 2);

    // A record deleted meanwhile is not saved over.
    StoredOrThrow(DeleteRecord(ctx(), key, &allowAll));
    // Every right is granted here, so the refusal can only come from the record being gone; the
    // save must not bring it back.
    EXPECT_THROW(StoredOrThrow(SaveRecord(ctx(), edited, &allowAll)), Refused);
    EXPECT_FALSE(RecordExists(db(), S("2010"), S("1004")));
}

TEST_P(OtherSourceStore, KeysRunPast32767AndAReusedKeyStartsWithoutLines)
{
    addProfile(S("1005"));
    // Put in directly to make 32767, the top of a signed 16-bit number, the highest key in use;
    // the next record has to take 32768.
    db().insertRow(QStringLiteral("INCOME_OTHERSOURCE"),
                   {{S("OS_KEY"), 32767}, {S("OS_YA"), S("2001")}, {S("OS_REF_NO"), S("9999")}});
    const qint64 key = StoredOrThrow(SaveNewRecord(ctx(), fullRecord(S("2010"), S("1005")), &allowAll));
    EXPECT_EQ(key, 32768);
    EXPECT_EQ(rowsOf("INCOME_OS_DIVIDEND", key), 2);

    // Lines left behind under the next key (a header deleted without them) do not join it.
    db().insertRow(QStringLiteral("INCOME_OS_DIVIDEND"), {{S("OS_KEY"), 32769}, {S("DIV_DIVIDENDKEY"), 7}});
    const qint64 next = StoredOrThrow(SaveNewRecord(ctx(), fullRecord(S("2011"), S("1005")), &allowAll));
    // The key follows the highest header, not the highest line: counting the stray voucher would
    // have given 32770.
    EXPECT_EQ(next, 32769);
    // The stray voucher is number 7 and clashes with neither 1 nor 2, so if it were kept it would
    // be a third row here.
    EXPECT_EQ(rowsOf("INCOME_OS_DIVIDEND", next), 2);
}

TEST_P(OtherSourceStore, DeleteRemovesEveryLineAndRecomputes)
{
    addProfile(S("1006"));
    const qint64 key = StoredOrThrow(SaveNewRecord(ctx(), fullRecord(S("2010"), S("1006")), &allowAll));
    // Looked up before the delete, because the computation outlives the record and is checked
    // again afterwards: its dividend becomes 0, and the row stays.
    const qint64 tc = keyOf(S("2010"), S("1006"));
    EXPECT_EQ(stored(tc, S("TC_DIVIDEND")), S("1,133"));
    StoredOrThrow(DeleteRecord(ctx(), key, &allowAll));
    for (const char* table : kTables)
        EXPECT_EQ(rowsOf(table, key), 0) << table;
    EXPECT_EQ(stored(tc, S("TC_DIVIDEND")), S("0"));
}

TEST_P(OtherSourceStore, ListSearchesByTheBeginningOfAColumnInItsOrder)
{
    // Two numbers begin with "12" and the third only contains it, so a search that matched
    // anywhere in the text would list 3120 too.
    addProfile(S("1207"));
    addProfile(S("12%7"));
    addProfile(S("3120"));
    StoredOrThrow(SaveNewRecord(ctx(), fullRecord(S("2010"), S("1207")), &allowAll));
    StoredOrThrow(SaveNewRecord(ctx(), fullRecord(S("2011"), S("12%7")), &allowAll));
    StoredOrThrow(SaveNewRecord(ctx(), fullRecord(S("2010"), S("3120")), &allowAll));
    const auto everyone = [](const QString&, const QString&) { return true; };
    auto refNos = [&](ListSearch option, const char* text, const taxpayer::VisibleCheck& visible) {
        QStringList out;
        for (const QStringList& row : QueryList(db(), option, S(text), visible).rows)
            out << row.at(2);
        return out;
    };
    // By the column searched (as characters' codes: "%" before "0"), then in key order.
    EXPECT_EQ(refNos(ListSearch::ReferenceNumber, "12", everyone), (QStringList{S("12%7"), S("1207")}));
    // The user's text is a value: its wildcard matches only itself.
    EXPECT_EQ(refNos(ListSearch::ReferenceNumber, "12%", everyone), QStringList{S("12%7")});
    EXPECT_EQ(refNos(ListSearch::Year, "2010", everyone), (QStringList{S("1207"), S("3120")}));
    EXPECT_EQ(refNos(ListSearch::FileNumber, "F-3", everyone), QStringList{S("3120")});
    // A blank text finds nothing when a column is searched, whereas All needs no text and lists
    // the three records.
    EXPECT_TRUE(refNos(ListSearch::ReferenceNumber, " ", everyone).isEmpty());
    EXPECT_EQ(refNos(ListSearch::All, "", everyone).size(), 3);
    // A hidden record is never listed, but the search still knows it found one.
    const auto hide2010 = [](const QString& ya, const QString&) { return ya != QLatin1String("2010"); };
    // The found flag lets a caller tell records that exist but are hidden from a search that
    // matched none.
    const ListResult hidden = QueryList(db(), ListSearch::Year, S("2010"), hide2010);
    EXPECT_TRUE(hidden.rows.empty());
    EXPECT_TRUE(hidden.found);
    const QStringList row = QueryList(db(), ListSearch::ReferenceNumber, S("3120"), everyone).rows.at(0);
    ASSERT_EQ(row.size(), ListHeaders().size());
    EXPECT_EQ(row.at(7), S("1,133.33"));  // the statutory dividend income as stored
}

// The TEST_P bodies above run only through this instantiation, once for each engine.
MOVREL_ON_BOTH_ENGINES(OtherSourceStore);
