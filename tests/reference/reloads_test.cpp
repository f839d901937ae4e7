#include "TestText.h"
#include "TestEnvironment.h"

#include "platform/db/schema.h"
#include "reference/code_lists.h"
#include "reference/reloads.h"

#include <QFile>

using namespace testing_support;

namespace {

// A main database of the current structure, on the embedded database or on the test server,
// with the program folder in the test's own folder.
class ReloadTest : public IsolatedTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        if (HasFatalFailure())
            return;
        files::setProgramFolder(root());
        QString connectionText;
        if (QLatin1String(GetParam()) == QLatin1String("postgresql")) {
            MOVREL_REQUIRE_PG(server);
            scratch_ = std::make_unique<PgScratchDatabase>(server);
            connectionText = scratch_->connectionText();
        } else {
            connectionText = QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(QStringLiteral("main.sqlite")));
        }
        conn.open(connectionText);
        schema::createDatabase(conn, schema::DataSource::MovrelB);
    }

    void TearDown() override
    {
        conn.close();
        scratch_.reset();
        IsolatedTest::TearDown();
    }

    void writeFile(const char* name, const QStringList& lines)
    {
        files::writeLines(files::programPath(S(name)), lines);
    }
    void removeFile(const char* name) { QFile::remove(files::programPath(S(name))); }
    int count(const char* table)
    {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(S(table))).toInt();
    }

    // A reload's answer, its failure kept for failureShown(): whether the table follows its file.
    bool kept(const reference::Reloaded& reloaded)
    {
        if (reloaded.failure)
            told_.push_back(*reloaded.failure);
        return static_cast<bool>(reloaded);
    }
    // The one failure given back since the last call, as the "Caution" warning box the window
    // shows; the reload shows none itself.
    QString failureShown()
    {
        EXPECT_TRUE(boxes->shown.empty());
        if (told_.size() != 1) {
            ADD_FAILURE() << told_.size() << " failures given back";
            told_.clear();
            return {};
        }
        const msgbox::Box box = told_.front();
        told_.clear();
        EXPECT_EQ(box.title, S("Caution"));
        EXPECT_EQ(box.style, msgbox::vbOKOnly | msgbox::vbExclamation);
        return box.text;
    }
    std::vector<msgbox::Box> told_;

    db::Connection conn;

private:
    std::unique_ptr<PgScratchDatabase> scratch_;
};

TEST_P(ReloadTest, PairFilesReplaceTheirTableWholeOrNotAtAll)
{
    struct Case {
        const char* file;
        const char* table;
        reference::Reloaded (*reload)(db::Connection&);
    };
    const Case cases[] = {
        {"ClaimCode.txt", "CLAIM", reference::ReloadClaimCodes},
        {"BANKCODE.txt", "BANK_CODE", reference::ReloadBankCodes},
        {"Country.txt", "COUNTRY", reference::ReloadCountries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        writeFile(c.file, {S("A1"), S("One"), S("B2"), S("Two")});
        EXPECT_TRUE(kept(c.reload(conn)));
        EXPECT_TRUE(told_.empty());
        EXPECT_EQ(count(c.table), 2);

        // A file that ends in the middle of a pair is reported and changes nothing.
        writeFile(c.file, {S("C3"), S("Three"), S("D4")});
        EXPECT_FALSE(kept(c.reload(conn)));
        EXPECT_TRUE(failureShown().contains(QStringLiteral("%1, line 3").arg(S(c.file))));
        EXPECT_EQ(count(c.table), 2);

        // So does a missing file.
        removeFile(c.file);
        EXPECT_FALSE(kept(c.reload(conn)));
        EXPECT_FALSE(failureShown().isEmpty());
        EXPECT_EQ(count(c.table), 2);
    }
    EXPECT_EQ(conn.scalar(S("SELECT CL_ACTIVATE FROM CLAIM")).toString(), S("Yes"));

    // A bank code holds 5 characters, on every database.
    writeFile("BANKCODE.txt", {S("PUBLIC BANK BERHAD"), S("PBBE"), S("RHB BANK BERHAD"), S("RHBBMY")});
    EXPECT_FALSE(kept(reference::ReloadBankCodes(conn)));
    EXPECT_TRUE(failureShown().contains(S("line 4")));
    EXPECT_EQ(count("BANK_CODE"), 2);
    EXPECT_EQ(conn.scalar(S("SELECT COUNT(*) FROM BANK_CODE WHERE BKC_CODE = 'PBBE'")).toInt(), 0);

    // A statement the database refuses half-way (here a second row of one code, which this
    // database keeps unique) undoes the delete and the rows stored before it.
    conn.execute(S("CREATE UNIQUE INDEX CLAIM_CODE_ONCE ON CLAIM (CL_CODE)"));
    writeFile("ClaimCode.txt", {S("X1"), S("First"), S("X1"), S("Again")});
    EXPECT_FALSE(kept(reference::ReloadClaimCodes(conn)));
    EXPECT_FALSE(failureShown().isEmpty());
    EXPECT_EQ(count("CLAIM"), 2);
    EXPECT_EQ(conn.scalar(S("SELECT COUNT(*) FROM CLAIM WHERE CL_CODE = 'X1'")).toInt(), 0);
}

TEST_P(ReloadTest, NoBadListFileChangesItsTable)
{
    writeFile("ClaimCode.txt", {S("A1"), S("One")});
    writeFile("BANKCODE.txt", {S("BANK ONE"), S("B1")});
    writeFile("Country.txt", {S("MY"), S("Malaysia")});
    writeFile("BUSINESSCODE.txt", {S("01111|Maize|AGRICULTURE")});
    writeFile("BUSINESSCODE_Old.txt", {});
    ASSERT_TRUE(kept(reference::ReloadClaimCodes(conn)));
    ASSERT_TRUE(kept(reference::ReloadBankCodes(conn)));
    ASSERT_TRUE(kept(reference::ReloadCountries(conn)));
    ASSERT_TRUE(kept(reference::ReloadBusinessCodeTable(conn)));

    struct Reload {
        const char* file;
        const char* table;
        reference::Reloaded (*reload)(db::Connection&);
        QByteArray good;  // two good lines, or one for the files of one code a line
    };
    const Reload reloads[] = {
        {"ClaimCode.txt", "CLAIM", reference::ReloadClaimCodes, "A2\r\nTwo\r\n"},
        {"BANKCODE.txt", "BANK_CODE", reference::ReloadBankCodes, "BANK TWO\r\nB2\r\n"},
        {"Country.txt", "COUNTRY", reference::ReloadCountries, "SG\r\nSingapore\r\n"},
        {"BUSINESSCODE.txt", "BUSINESS", reference::ReloadBusinessCodeTable, "01112|Legumes|AGRICULTURE\r\n"},
        {"PublicRulings.txt", "PUBLIC_RULINGS", reference::ImportPublicRulings, "1@1/2099@Title@01.01.2099\r\n"},
    };
    struct Fault {
        const char* what;
        QByteArray bytes;  // put after the good lines (an empty file alone)
        const char* message;
    };
    const Fault faults[] = {
        {"an empty file", QByteArray(), ": the file holds no "},
        {"a file cut off", "X9", ", line "},
        {"a blank line", "\r\n\r\n", ", line "},
        {"a NUL", QByteArray("X\0Y\r\nZ\r\n", 8), ", line "},
        {"a byte no character", "X\x81Y\r\nZ\r\n", ", line "},
    };
    for (const Reload& r : reloads) {
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(r.file) + ": " + f.what);
            const int before = count(r.table);
            QFile out(files::programPath(S(r.file)));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(f.bytes.isEmpty() ? QByteArray() : r.good + f.bytes);
            out.close();
            EXPECT_FALSE(kept(r.reload(conn)));
            const QString shown = failureShown();
            EXPECT_TRUE(shown.startsWith(S(r.file) + S(f.message))) << shown.toStdString();
            EXPECT_EQ(count(r.table), before);
        }
    }
}

TEST_P(ReloadTest, TheBuiltInListsAreRestored)
{
    conn.execute(S("DELETE FROM STATES WHERE ST_DESC = 'Johor'"));
    conn.insertRow(S("STATES"), {{S("CT_CODE"), S("MY")}, {S("ST_DESC"), S("Typed by a user")}});
    conn.insertRow(S("STATES"), {{S("CT_CODE"), S("SG")}, {S("ST_DESC"), S("Johor")}});
    reference::ReloadMalaysianStates(conn);
    EXPECT_EQ(conn.scalar(S("SELECT COUNT(*) FROM STATES WHERE CT_CODE = 'MY'")).toInt(), 17);
    EXPECT_EQ(conn.scalar(S("SELECT COUNT(*) FROM STATES WHERE ST_DESC = 'Typed by a user'")).toInt(), 0);
    EXPECT_EQ(conn.scalar(S("SELECT COUNT(*) FROM STATES WHERE CT_CODE = 'SG'")).toInt(), 1);

    conn.execute(S("DELETE FROM NON_RESIDENTS_TAX_RATE WHERE COUNTRY_CODE = 'JP'"));
    conn.execute(S("UPDATE NON_RESIDENTS_TAX_RATE SET INTEREST_RATE = '99'"));
    reference::ResetNonResidentTaxRates(conn);
    EXPECT_EQ(count("NON_RESIDENTS_TAX_RATE"), 54);
    EXPECT_EQ(conn.scalar(S("SELECT INTEREST_RATE FROM NON_RESIDENTS_TAX_RATE WHERE COUNTRY_CODE = 'JP'")).toString(),
              S("10"));
}

TEST_P(ReloadTest, PublicRulingsAddOnlyNewNumbers)
{
    conn.insertRow(S("PUBLIC_RULINGS"), {{S("PR_KEY"), 7},
                                         {S("PR_NO"), S("1/2012")},
                                         {S("PR_DESC"), S("As stored")},
                                         {S("PR_RELEASE_DATE"), S("27.01.2012")}});
    writeFile("PublicRulings.txt", {S("1@1/2012@Other wording@01.01.2013"), S("2@2/2012@Treaty relief@03.05.2012"),
                                    S("3@2/2012@Again@03.05.2012"), S("4@3/2012@Appeal")});
    // A new ruling without its date is reported, and nothing of the file is added.
    EXPECT_FALSE(kept(reference::ImportPublicRulings(conn)));
    EXPECT_TRUE(failureShown().contains(S("PublicRulings.txt, line 4")));
    EXPECT_EQ(count("PUBLIC_RULINGS"), 1);

    // Once the file is right, only what is new is added, each number once, under the next keys.
    writeFile("PublicRulings.txt", {S("1@1/2012@Other wording@01.01.2013"), S("2@2/2012@Treaty relief@03.05.2012"),
                                    S("3@2/2012@Again@03.05.2012"), S("4@3/2012@Appeal@04.05.2012")});
    EXPECT_TRUE(kept(reference::ImportPublicRulings(conn)));
    db::Recordset rs = conn.query(S("SELECT PR_KEY, PR_NO, PR_DESC FROM PUBLIC_RULINGS ORDER BY PR_KEY"));
    ASSERT_EQ(rs.recordCount(), 3);
    rs.next();
    EXPECT_EQ(rs.text(S("PR_DESC")), S("As stored"));  // a stored ruling is never changed
    rs.next();
    EXPECT_EQ(rs.integer(S("PR_KEY")), 8);
    EXPECT_EQ(rs.text(S("PR_NO")), S("2/2012"));
    EXPECT_EQ(rs.text(S("PR_DESC")), S("Treaty relief"));
    rs.next();
    EXPECT_EQ(rs.integer(S("PR_KEY")), 9);
    EXPECT_EQ(rs.text(S("PR_NO")), S("3/2012"));
}

TEST_P(ReloadTest, BusinessCodesAndTheCodesInUseThatChanged)
{
    writeFile("BUSINESSCODE.txt", {S(" 47111 | Provision stores | RETAIL "), S("69200|Accounting|PROFESSIONAL")});
    writeFile("BUSINESSCODE_Old.txt", {S("52111|Supermarket|x"), S("69200|Accounting|x")});
    EXPECT_TRUE(kept(reference::ReloadBusinessCodeTable(conn)));
    EXPECT_EQ(conn.scalar(S("SELECT BS_CATEGORY FROM BUSINESS WHERE BS_CODE = ?"), {S("47111")}).toString(),
              S("RETAIL"));
    EXPECT_EQ(conn.scalar(S("SELECT BS_TYPE FROM BUSINESS WHERE BS_CODE = ?"), {S("47111")}).toString(),
              S("Provision stores"));

    // No source uses a code: nothing to ask about.
    EXPECT_TRUE(reference::changedBusinessCodesInUse(conn).empty());

    // A code in use whose line left the current list is asked about; one still listed is not.
    conn.insertRow(S("BUSINESS"),
                   {{S("BS_CODE"), S("52111")}, {S("BS_CATEGORY"), S("x")}, {S("BS_TYPE"), S("Supermarket")}});
    for (const char* code : {"52111", "52111", "69200"})
        conn.insertRow(S("BUSINESS_SOURCE"), {{S("BC_CODE"), S(code)}});
    const auto changed = reference::changedBusinessCodesInUse(conn);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], std::make_pair(S("52111"), S("Supermarket")));

    // A short line is reported and the table stays as it was.
    writeFile("BUSINESSCODE.txt", {S("47111|Provision stores|RETAIL"), S("47112|Supermarket")});
    EXPECT_FALSE(kept(reference::ReloadBusinessCodeTable(conn)));
    EXPECT_TRUE(failureShown().contains(S("BUSINESSCODE.txt, line 2")));
    EXPECT_EQ(count("BUSINESS"), 3);
}

TEST_P(ReloadTest, TheScaleOfAYearIsReplacedWholeOrNotAtAll)
{
    QFile::copy(QStringLiteral(MOVREL_SOURCE_DATA_DIR "/TaxSchedule.txt"), files::programPath(S("TaxSchedule.txt")));
    const QString rows2011 = S("SELECT COUNT(*) FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = '2011'");

    reference::loadTaxScaleYear(conn, S("2011"));
    reference::loadTaxScaleYear(conn, S("2011"));  // once more: still one copy
    EXPECT_EQ(conn.scalar(rows2011).toInt(), 11);
    db::Recordset top =
        conn.query(S("SELECT * FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = ? AND TC_ROWSTATUS = ?"), {S("2011"), S("L")});
    ASSERT_EQ(top.recordCount(), 1);
    top.next();
    EXPECT_EQ(top.integer(S("TC_BAND_NO")), 11);
    EXPECT_EQ(top.number(S("TC_CHARGEABLE_INCOME_FIRST")), 250001);
    EXPECT_EQ(top.number(S("TC_RATE_NEXT")), 26);
    EXPECT_EQ(top.number(S("TC_TAX_FIRST")), 53325);

    // A broken file leaves the year as it was; so does a file without the year's scale, which
    // would otherwise leave the computation no band.
    writeFile("TaxSchedule.txt", {S("2010|1|A|0|999999999||x|0|1|0|0|L"), S("")});
    EXPECT_THROW(reference::loadTaxScaleYear(conn, S("2011")), reference::CodeListError);
    EXPECT_EQ(conn.scalar(rows2011).toInt(), 11);
    writeFile("TaxSchedule.txt", {S("2015|1|A|0|999999999||x|0|1|0|0|L")});
    try {
        reference::loadTaxScaleYear(conn, S("2011"));
        ADD_FAILURE() << "a year without bands was loaded";
    } catch (const reference::CodeListError& e) {
        EXPECT_EQ(e.error().description(),
                  S("TaxSchedule.txt: the file holds no band of the 2010 scale, which the year of assessment 2011 "
                    "takes"));
    }
    EXPECT_EQ(conn.scalar(rows2011).toInt(), 11);

    // A year before 2009 that the table holds is kept without reading the file; one it lacks
    // needs the file.
    removeFile("TaxSchedule.txt");
    conn.insertRow(S("TAX_SCHE_TAXCHARGE"), {{S("TC_YEAR"), S("2005")}, {S("TC_BAND_NO"), 1}});
    EXPECT_NO_THROW(reference::loadTaxScaleYear(conn, S("2005")));
    EXPECT_THROW(reference::loadTaxScaleYear(conn, S("2007")), files::FileError);
    EXPECT_TRUE(boxes->shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReloadTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
