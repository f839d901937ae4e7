// One taxpayer's work in an office of many: every statement that it sends (the saves of the data
// windows with the recomputation they run, a report of the taxpayer, his year end) finds its rows
// through a key or an index, so that its cost does not grow with the number of taxpayers. The
// statements are recorded on a small generated office and run again through the engine's EXPLAIN;
// a table that grows with the office and is read whole fails the test, naming the statement. On
// the embedded database and on the PostgreSQL test server.

#include "EveryRight.h"
#include "TestText.h"
#include "StoreAnswers.h"
#include "TestEnvironment.h"
#include "generated_office.h"
#include "statement_plans.h"

#include "StoreAnswers.h"
#include "YearEndAnswered.h"
#include "yearend/yearend.h"
#include "capital_allowances/addition_store.h"
#include "capital_allowances/disposal_store.h"
#include "capital_allowances/opening_store.h"
#include "computation/ComputationContext.h"
#include "computation/save/computation_list.h"
#include "computation/save/recompute.h"
#include "income/adjusted/adjusted_store.h"
#include "income/balance_sheet/bs_store.h"
#include "income/common/record_list.h"
#include "income/employment/employment_amounts.h"
#include "income/employment/employment_store.h"
#include "income/instalments/instalment_store.h"
#include "income/instalments/non_resident_store.h"
#include "income/opening_balance/opening_balance.h"
#include "income/other_source/other_source_store.h"
#include "income/partnership/partnership_figures.h"
#include "income/partnership/partnership_store.h"
#include "income/preceding_year/preceding_year_store.h"
#include "income/profit_loss/pl_store.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/db/list_pages.h"
#include "platform/report/report.h"
#include "platform/db/schema.h"
#include "reports/report_runs.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/register/file_attach.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/register/taxpayer_records.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <bit>
#include <functional>
#include <limits>
#include <memory>

using testing_support::Engine;

namespace {

// The taxpayers of the generated office: enough for every table to hold the rows of several.
constexpr int kTaxpayers = 12;

// The rights of the reports' windows (the administrator holds every one).
// The windows show each box a print hands them; so does the scripted box layer here.
const reports::PrintRights kRights{QStringLiteral("705"), msgbox::Show};

// The user answers Yes to every question.
struct AnswerYes : msgbox::Provider {
    msgbox::Answer show(const QString&, int style, const QString&) override
    {
        return msgbox::buttonsOf(style) == msgbox::vbYesNo ? msgbox::vbYes : msgbox::vbOK;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    void beep() override {}
};

// The tables whose rows are the office's own: its taxpayers, their records and what is worked
// out from them. The lists that ship with the program or that the office keeps by hand (codes,
// rates, years, the tax agent's details, the menu, the users and their rights) and the version
// marks stay the same size however many taxpayers the office has.
QSet<QString> officeTables(schema::DataSource source)
{
    static const QSet<int> fixedOwners = {1, 2, 41, 43};
    QSet<QString> out;
    for (const schema::Table* t : schema::registry().tables(source))
        if (!fixedOwners.contains(t->owner))
            out.insert(t->name.toUpper());
    return out;
}

class OfficeScale : public testing_support::ProgramFolderTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ResetMainModule();
        gUserId = S("ADMIN");
        try {
            // The reports run on the program's main connection, and their rights on the suite's.
            gSecurity.DBF.open(S("QUENDARIS"));
            if (GetParam() == Engine::PostgreSQL) {
                const auto server = testing_support::testPgServer();
                if (!server)
                    GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
                pgMain_ = std::make_unique<testing_support::PgScratchDatabase>(*server);
                pgCa_ = std::make_unique<testing_support::PgScratchDatabase>(*server);
                main_.open(pgMain_->connectionText());
                ca_.open(pgCa_->connectionText());
                schema::createDatabase(main_, schema::DataSource::MovrelB);
                schema::createDatabase(ca_, schema::DataSource::MovrelCaB);
            } else {
                main_.open(schema::dsnName(schema::DataSource::MovrelB));
                ca_.open(schema::dsnName(schema::DataSource::MovrelCaB));
            }
            office::generate(main_, ca_, kTaxpayers);
        } catch (const db::DbError& e) {
            FAIL() << e.description().toStdString() << "\n" << e.statement().toStdString();
        }
        ctx_ = std::make_unique<computation::ComputationContext>(main_);
        ctx_->capitalAllowance = &ca_;
        ctx_->userId = S("ADMIN");
        previousPresenter_ = report::installPresenter(std::make_shared<report::RecordingPresenter>());
    }
    void TearDown() override
    {
        report::installPresenter(previousPresenter_);
        ctx_.reset();
        ResetMainModule();
        ca_.close();
        pgMain_.reset();
        pgCa_.reset();
        ProgramFolderTest::TearDown();
    }

    // Runs `work` (one step of one taxpayer's work, named `step`) and adds every table that one of
    // its statements reads whole to the failures.
    void trace(const QString& step, const std::function<void()>& work)
    {
        std::vector<office::SentStatement> sent;
        {
            office::StatementRecorder recorder;
            try {
                work();
            } catch (const db::DbError& e) {
                ADD_FAILURE() << step.toStdString() << ": " << e.description().toStdString() << "\n"
                              << e.statement().toStdString();
                return;
            } catch (const std::exception& e) {
                ADD_FAILURE() << step.toStdString() << ": " << e.what();
                return;
            }
            sent = recorder.statements();
        }
        const QSet<QString> mainTables = officeTables(schema::DataSource::MovrelB);
        const QSet<QString> caTables = officeTables(schema::DataSource::MovrelCaB);
        // The rights tables of the suite database grow with the users, not with the office.
        const QSet<QString> noTables;
        for (const office::SentStatement& s : sent) {
            try {
                const QSet<QString>& tables = s.conn == &ca_ ? caTables : s.conn == &main_ ? mainTables : noTables;
                for (const office::FullScan& f : office::fullScans(s, tables))
                    scans_ << QStringLiteral("%1: %2 in\n    %3").arg(step, f.plan, f.sql.simplified());
            } catch (const db::DbError& e) {
                scans_ << QStringLiteral("%1: cannot explain\n    %2\n    %3")
                              .arg(step, s.sql.simplified(), e.description());
            }
        }
        ++steps_;
    }

    // A single resident taxpayer in the middle of the office.
    QString ref() const { return office::refNo(7); }

    db::Connection& main_ = gConnMain;
    db::Connection ca_;
    std::unique_ptr<computation::ComputationContext> ctx_;
    QStringList scans_;
    int steps_ = 0;

private:
    std::shared_ptr<report::Presenter> previousPresenter_;
    std::unique_ptr<testing_support::PgScratchDatabase> pgMain_;
    std::unique_ptr<testing_support::PgScratchDatabase> pgCa_;
};

qint64 keyOf(db::Connection& conn, const char* sql, const db::Params& params)
{
    return conn.scalar(QLatin1String(sql), params).toLongLong();
}

TEST_P(OfficeScale, OneTaxpayersWorkReadsNoTableWhole)
{
    const QString ref = this->ref();
    const QString ya = S("2009");

    trace(S("recomputation of a year"), [&] {
        main_.execute(S("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = '51,000' WHERE EI_REF_NO = ?"), {ref});
        computation::UpdateComputation(*ctx_, ya, S("SG"), ref, S("F") + ref, S("Taxpayer"), S("IC") + ref);
    });
    trace(S("recomputation of every year"), [&] { computation::RecalcAllComputations(*ctx_, S("SG"), ref); });

    trace(S("employment: open and save"), [&] {
        const qint64 key =
            keyOf(main_, "SELECT EI_KEY FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ? AND EI_YA = ?", {ref, ya});
        db::RecordVersion version = employment::EmploymentVersion(main_, key);
        auto r = employment::LoadEmploymentRecord(main_, key);
        ASSERT_TRUE(r);
        r->amounts[employment::Amount::Subscription] = S("120");
        employment::RecalcTotals(r->amounts);
        const store::Answer saved = employment::UpdateEmploymentRecord(*ctx_, *r, {}, &version);
        EXPECT_TRUE(saved.isStored()) << saved.refusal().message.toStdString();
    });

    trace(S("employment: a new record of a second employer, then its delete"), [&] {
        // The second employer, as the profile window adds it.
        main_.insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_PREFIX"), S("SG")},
                                               {S("EM_KEY"), ref},
                                               {S("EM_YA"), ya},
                                               {S("EM_SOURCENO"), 2},
                                               {S("EM_SOURCEKEY"), 2},
                                               {S("EM_EMP_NAME"), S("Second employer")}});
        const qint64 key =
            keyOf(main_, "SELECT EI_KEY FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ? AND EI_YA = ?", {ref, ya});
        auto r = employment::LoadEmploymentRecord(main_, key);
        ASSERT_TRUE(r);
        r->key = 0;
        r->sourceNo = S("2");
        r->source = S("Second employer");
        const auto visible = [](const QString&, const QString&) { return true; };
        const store::Answer added = employment::AddEmploymentRecord(*ctx_, *r, &allowAll, visible);
        ASSERT_TRUE(added.isStored()) << added.refusal().message.toStdString();
        r->key = added.key();
        const store::Answer deleted = employment::DeleteEmploymentRecord(*ctx_, r->key, &allowAll);
        EXPECT_TRUE(deleted) << deleted.refusal().message.toStdString();
    });

    trace(S("taxpayer profile of the office: opened and saved"), [&] {
        db::RecordVersion version = taxpayer::ProfileVersion(main_, ref);
        auto p = taxpayer::LoadProfile(main_, ref);
        ASSERT_TRUE(p);
        p->name = S("Renamed Taxpayer");
        // Married to another taxpayer of the office.
        p->spouse.prefix = S("SG");
        p->spouse.refNo = office::refNo(8);
        p->spouse.name = S("Taxpayer 8");
        const store::Answer saved = taxpayer::SaveEditedProfile(main_, *p, &allowAll, &version);
        EXPECT_TRUE(saved.isStored()) << saved.refusal().message.toStdString();
    });

    trace(S("other source: open and save"), [&] {
        const qint64 key =
            keyOf(main_, "SELECT OS_KEY FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = ? AND OS_YA = ?", {ref, ya});
        db::RecordVersion version = other_source::RecordVersionOf(main_, key);
        auto r = other_source::LoadRecord(main_, key, other_source::IsNonResident(main_, ref));
        ASSERT_TRUE(r);
        StoredOrThrow(other_source::SaveRecord(*ctx_, *r, &allowAll, &version));
    });

    trace(S("adjusted income: open and save"), [&] {
        const qint64 key =
            keyOf(main_, "SELECT ADJ_KEY FROM INCOME_ADJUSTED WHERE ADJ_REF_NO = ? AND ADJ_YA = ?", {ref, ya});
        db::RecordVersion version = adjusted::AdjustedIncomeVersion(main_, key);
        auto r = adjusted::LoadAdjustedIncome(main_, key);
        ASSERT_TRUE(r);
        StoredOrThrow(adjusted::SaveAdjustedIncome(*ctx_, *r, &version));
    });

    trace(S("adjusted income: a new record of a third source, opened, saved and deleted"), [&] {
        main_.insertRow(S("BUSINESS_SOURCE"), {{S("BC_KEY"), ref},
                                               {S("BC_PREFIX"), S("SG")},
                                               {S("BC_SOURCEKEY"), 3},
                                               {S("BC_YA"), ya},
                                               {S("BC_SOURCENO"), 3},
                                               {S("BC_COMPANY"), S("1")},
                                               {S("BC_BUSINESSSOURCE"), S("1-3")}});
        const adjusted::AdjustedIncomeRecord r = adjusted::NewAdjustedIncome(main_, ref, ya, S("1-3"));
        const qint64 key = StoredOrThrow(adjusted::SaveNewAdjustedIncome(*ctx_, r));
        db::RecordVersion version = adjusted::AdjustedIncomeVersion(main_, key);
        auto loaded = adjusted::LoadAdjustedIncome(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(adjusted::SaveAdjustedIncome(*ctx_, *loaded, &version));
        EXPECT_EQ(adjusted::DeleteAdjustedIncome(*ctx_, key).key(), key);
    });

    trace(S("instalments: open and save"), [&] {
        const qint64 key =
            keyOf(main_, "SELECT IN_KEY FROM TAX_INSTALMENT WHERE IN_REF_NO = ? AND IN_YA = ?", {ref, ya});
        db::RecordVersion version = instalments::LoadInstalmentVersion(main_, key);
        auto r = instalments::LoadInstalment(main_, key);
        ASSERT_TRUE(r);
        r->payment = S("2,400.00");
        StoredOrThrow(instalments::SaveInstalment(*ctx_, *r, &allowAll, &version));
    });

    trace(S("capital-allowance balance: open and save"), [&] {
        const qint64 key = keyOf(main_, "SELECT MIN(CA_OPN_KEY) FROM CA_OPENING WHERE CA_OPN_REF_NO = ?", {ref});
        db::RecordVersion version = capital_allowances::OpeningBalanceVersion(main_, key);
        auto b = capital_allowances::LoadOpeningBalance(main_, key);
        ASSERT_TRUE(b);
        StoredOrThrow(capital_allowances::UpdateOpeningBalance(*ctx_, *b, &allowAll, &version));
    });

    trace(S("taxpayer profile: a new one, opened and saved"), [&] {
        taxpayer::TaxpayerProfile p = taxpayer::TaxpayerProfile::forNewTaxpayer();
        p.name = S("New Taxpayer");
        p.prefix = S("SG");
        p.refNo1 = S("800");
        p.refNo2 = S("00");
        p.refNo3 = S("1");
        p.fileNo = S("F-800001");
        p.correspondence = {S("1 Jalan Satu"), {}, {}, S("50450"), S("Kuala Lumpur"), S("WP Kuala Lumpur")};
        p.residenceAddress = p.correspondence;
        store::Answer saved = taxpayer::SaveNewProfile(main_, p, &allowAll);
        ASSERT_TRUE(saved.isStored()) << saved.refusal().message.toStdString();
        db::RecordVersion version = taxpayer::ProfileVersion(main_, S("800001"));
        auto loaded = taxpayer::LoadProfile(main_, S("800001"));
        ASSERT_TRUE(loaded);
        loaded->name = S("Renamed Taxpayer");
        saved = taxpayer::SaveEditedProfile(main_, *loaded, &allowAll, &version);
        EXPECT_TRUE(saved.isStored()) << saved.refusal().message.toStdString();
    });

    trace(S("profit and loss account: a new one, opened, saved and deleted"), [&] {
        pl::Account a;
        a.prefix = S("SG");
        a.refNo = ref;
        a.fileNo = S("F") + ref;
        a.name = S("Taxpayer");
        a.ya = ya;
        a.company = S("1");
        a.mainBusiness = S("1-1");
        pl::Line sales;
        sales.source = S("1-1");
        sales.description = S("sales");
        sales.amount = S("90,000");
        sales.flag = S("No");
        a.setLines(1, {sales});
        const qint64 key = StoredOrThrow(pl::SaveNewAccount(*ctx_, a, &allowAll));
        db::RecordVersion version = pl::AccountVersion(main_, key);
        auto loaded = pl::LoadAccount(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(pl::SaveAccount(*ctx_, *loaded, &allowAll, &version));
        EXPECT_EQ(pl::DeleteAccount(*ctx_, key, &allowAll).key(), key);
    });

    trace(S("balance sheet: a new one, opened, saved and deleted"), [&] {
        bs::BalanceSheet b;
        b.prefix = S("SG");
        b.refNo = ref;
        b.ya = ya;
        b.name = S("Taxpayer");
        b.sourceNo = S("1-1");
        b.amounts[S("txtBuilding")] = S("1,000");
        b.amounts[S("txtCapiitalaccount")] = S("1,000");
        bs::ComputeTotals(b);
        const qint64 key = StoredOrThrow(bs::SaveNewBalanceSheet(main_, b, &allowAll));
        db::RecordVersion version = bs::BalanceSheetVersion(main_, key);
        auto loaded = bs::LoadBalanceSheet(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(bs::SaveBalanceSheet(main_, *loaded, &allowAll, &version));
        EXPECT_EQ(bs::DeleteBalanceSheet(main_, key, &allowAll).key(), key);
    });

    trace(S("preceding-year income: a new record, opened, saved and deleted"), [&] {
        preceding_year::PrecedingYearRecord r;
        r.prefix = S("SG");
        r.refNo = ref;
        r.ya = ya;
        preceding_year::IncomeLine line;
        line.type = S("BONUS");
        line.paymentYear = S("2007");
        line.amount = S("1,500");
        line.epf = S("0");
        line.stdDeduction = S("0");
        r.lines = {line};
        const qint64 key = StoredOrThrow(preceding_year::SaveNewRecord(main_, r, &allowAll));
        db::RecordVersion version = preceding_year::RecordVersionOf(main_, key);
        auto loaded = preceding_year::LoadRecord(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(preceding_year::SaveRecord(main_, *loaded, &allowAll, &version));
        EXPECT_EQ(preceding_year::DeleteEnteredLines(main_, key, &allowAll).key(), key);
    });

    trace(S("partnership income: a new record, opened, saved and deleted"), [&] {
        // The partnership source the profile window adds.
        main_.insertRow(S("TAXP_PARTNERSHIP"), {{S("PS_KEY"), ref},
                                                {S("PS_PREFIX"), S("SG")},
                                                {S("PS_YA"), ya},
                                                {S("PS_SOURCENO"), 3},
                                                {S("PS_COM_REG_NO"), S("REG-3")}});
        partnership_income::Record p;
        p.ya = ya;
        p.prefix = S("SG");
        p.refNo = ref;
        p.sourceNo = 3;
        p.figures.a1 = S("10,000");
        partnership_income::Recalc(p.figures, partnership_income::Box::A1);
        const qint64 key = StoredOrThrow(partnership_income::SaveNewRecord(*ctx_, p, &allowAll));
        auto loaded = partnership_income::LoadRecord(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(partnership_income::SaveRecord(*ctx_, *loaded, &allowAll));
        StoredOrThrow(partnership_income::DeleteRecord(*ctx_, key, &allowAll));
    });

    trace(S("opening balance: a new one, opened, saved and deleted"), [&] {
        opening_balance::Record r;
        r.prefix = S("SG");
        r.refNo = ref;
        r.ya = ya;
        r.name = S("Taxpayer");
        r.fileNo = S("F") + ref;
        r.list(6) = {{S("1"), {}, S("1,000.00")}};
        r.list(7) = {{S("3"), S("REG-3"), S("300.00")}};
        const qint64 key = StoredOrThrow(opening_balance::SaveNew(*ctx_, r, &allowAll));
        auto loaded = opening_balance::Load(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(opening_balance::SaveLines(*ctx_, *loaded, &allowAll));
        StoredOrThrow(opening_balance::Delete(*ctx_, key, &allowAll));
    });

    trace(S("payments to non-residents: a new record, opened, saved and deleted"), [&] {
        non_resident::NonResidentRecord r;
        r.ya = ya;
        r.prefix = S("SG");
        r.refNo = ref;
        r.name = S("Taxpayer");
        r.section = S("1");
        non_resident::PaymentLine line;
        line.no = S("1");
        line.receiptNo = S("R-1");
        line.date = S("05 Mar 2009");
        line.gross = S("1,000");
        line.withhold = S("100");
        line.net = S("900");
        r.lines = {line};
        r.totals = non_resident::TotalsOf(r.lines);
        const qint64 key = StoredOrThrow(non_resident::SaveNewRecord(main_, r, &allowAll));
        auto loaded = non_resident::LoadRecord(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(non_resident::SaveRecord(main_, *loaded, &allowAll));
        StoredOrThrow(non_resident::DeleteRecord(main_, key, &allowAll));
    });

    trace(S("disposals: a new declaration, opened, saved and deleted"), [&] {
        preceding_year::DisposalRecord d;
        d.prefix = S("SG");
        d.refNo = ref;
        d.ya = ya;
        preceding_year::SetAnswers(d, true, true);
        const qint64 key = StoredOrThrow(preceding_year::SaveNewDisposal(main_, d, &allowAll));
        auto loaded = preceding_year::LoadDisposal(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(preceding_year::SaveDisposal(main_, *loaded, &allowAll));
        StoredOrThrow(preceding_year::DeleteDisposal(main_, key, &allowAll));
    });

    trace(S("attached document: a new one, opened, saved and deleted"), [&] {
        QFile document(path(S("letter.pdf")));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.write("%PDF-1.4\n");
        document.close();
        taxpayer::Attachment a;
        a.year = ya;
        a.prefix = S("SG");
        a.refNo = ref;
        a.name = S("Taxpayer");
        a.path = document.fileName();
        a.description = S("Letter");
        store::Answer saved = taxpayer::AddAttachment(main_, a, &allowAll);
        ASSERT_TRUE(saved.isStored()) << saved.refusal().message.toStdString();
        auto loaded = taxpayer::LoadAttachment(main_, saved.key());
        ASSERT_TRUE(loaded);
        saved = taxpayer::UpdateAttachment(main_, *loaded);
        EXPECT_TRUE(saved.isStored()) << saved.refusal().message.toStdString();
        EXPECT_TRUE(taxpayer::DeleteAttachments(main_, {*loaded}, &allowAll).isStored());
    });

    trace(S("capital-allowance addition: a new one, opened and saved"), [&] {
        capital_allowances::Addition a;
        a.prefix = S("SG");
        a.refNo = ref;
        a.fileNo = S("F") + ref;
        a.ya = ya;
        a.sourceNo = S("1-1");
        a.rate = S("14");
        a.iaRate = S("20");
        a.assets = S("Lorry");
        a.purchaseDate = QDate(2008, 3, 1);
        a.amount = S("10,000.00");
        a.qualifyingCost = S("10,000.00");
        a.category = S("C1");
        const qint64 key = StoredOrThrow(capital_allowances::AddAddition(*ctx_, a, &allowAll));
        db::RecordVersion version = capital_allowances::AdditionVersion(main_, key);
        auto loaded = capital_allowances::LoadAddition(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(capital_allowances::UpdateAddition(*ctx_, *loaded, &allowAll, &version));
    });

    trace(S("capital-allowance disposal: a new one, opened, saved and deleted, then its addition deleted"), [&] {
        using namespace capital_allowances;
        const qint64 asset = keyOf(main_, "SELECT MAX(CA_ADD_KEY) FROM CA_ADDITION WHERE CA_ADD_REF_NO = ?", {ref});
        const auto f = LoadAssetFigures(main_, S("ADD"), asset);
        ASSERT_TRUE(f);
        Disposal d;
        d.prefix = S("SG");
        d.refNo = ref;
        d.fileNo = S("F") + ref;
        d.ya = S("2010");
        d.boughtYa = f->boughtYa;
        d.sourceNo = f->sourceNo;
        d.rate = f->rate;
        d.iaRate = f->iaRate;
        d.assets = f->description;
        d.qualifyingCost = S("5,000.00");
        d.amount = S("5,000.00");
        d.proceeds = S("1,000.00");
        d.purchaseDate = f->purchaseDate;
        d.disposalDate = QDate(2010, 6, 30);
        d.table = S("ADD");
        d.assetKey = asset;
        d.category = f->category;
        d.hpCode = f->hpCode;
        const auto value =
            DisposedWrittenDownValue(main_, {d.refNo, d.prefix, d.fileNo, d.sourceNo, d.ya, d.table, asset, d.category,
                                             d.rate, d.iaRate, 5000, f->currentAmount - 5000});
        d.twdv = amount::formatTwo(value.value_or(0));
        d.balancing = amount::formatTwo(BalancingAmount(d.within, 5000, 5000, value.value_or(0), 1000).value_or(0));
        const qint64 key = StoredOrThrow(RecordDisposal(*ctx_, d, false, &allowAll));
        db::RecordVersion version = DisposalVersion(main_, key);
        auto loaded = LoadDisposal(main_, key);
        ASSERT_TRUE(loaded);
        StoredOrThrow(UpdateDisposal(*ctx_, *loaded, &allowAll, &version));
        StoredOrThrow(DeleteDisposal(*ctx_, key, &allowAll));
        StoredOrThrow(DeleteAddition(*ctx_, asset, &allowAll));
    });

    trace(S("income calculation and reliefs reports of the taxpayer"), [&] {
        reports::IncomeCalculationChoice c;
        c.ref = {ref, ref};
        c.ya = {ya, ya};
        c.reliefs = true;
        EXPECT_TRUE(reports::PrintIncomeCalculation(c, kRights));
    });

    trace(S("client file of the taxpayer"), [&] {
        const auto report = reports::TaxpayerRecordsReportFor(S("Profile - Client File Info"));
        EXPECT_TRUE(reports::PrintTaxpayerRecords(report, {{ref, ref}, {ya, ya}, ya}, kRights));
    });

    trace(S("year end of the taxpayer"), [&] {
        yearend::Request r;
        r.refNo = ref;
        r.ya = S("2010");
        r.options = {true, true, true, true, true, true};
        r.allowed = &allowAll;
        const auto previous = msgbox::install(std::make_shared<AnswerYes>());
        const yearend::Outcome outcome = yearendtest::RunAnswered(*ctx_, r).outcome;
        msgbox::install(previous);
        EXPECT_EQ(outcome, yearend::Outcome::Done);
    });

    trace(S("deletes of the taxpayer's other-source, instalment, adjusted income and capital-allowance records"), [&] {
        StoredOrThrow(other_source::DeleteRecord(
            *ctx_, keyOf(main_, "SELECT OS_KEY FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = ? AND OS_YA = ?", {ref, ya}),
            &allowAll));
        StoredOrThrow(instalments::DeleteInstalment(
            *ctx_, keyOf(main_, "SELECT IN_KEY FROM TAX_INSTALMENT WHERE IN_REF_NO = ? AND IN_YA = ?", {ref, ya}),
            &allowAll));
        const qint64 adjustedKey =
            keyOf(main_, "SELECT ADJ_KEY FROM INCOME_ADJUSTED WHERE ADJ_REF_NO = ? AND ADJ_YA = ?", {ref, ya});
        EXPECT_EQ(adjusted::DeleteAdjustedIncome(*ctx_, adjustedKey).key(), adjustedKey);
        StoredOrThrow(capital_allowances::DeleteOpeningBalance(
            *ctx_, keyOf(main_, "SELECT MIN(CA_OPN_KEY) FROM CA_OPENING WHERE CA_OPN_REF_NO = ?", {ref}), &allowAll));
    });

    // A new number reaches every database that holds the taxpayer's rows, or none (the
    // statements are explained after the step: the connection outlives it).
    db::Connection partnership;
    partnership.open(schema::dsnName(schema::DataSource::MovrelP));
    trace(S("change of a reference number, then delete of the taxpayer"), [&] {
        taxpayer::TaxpayerStores stores;
        stores.main = &main_;
        stores.capitalAllowance = &ca_;
        stores.suite = &gSecurity.DBF;
        stores.partnership = &partnership;
        taxpayer::NewReference to{S("SG"), S("800"), S("00"), S("2"), S("SG"), S("800"), S("00"), S("2")};
        EXPECT_TRUE(taxpayer::ChangeReferenceNumber(stores, S("800001"), to, false, &allowAll).done);
        taxpayer::LeftUndone undone;
        EXPECT_TRUE(taxpayer::DeleteTaxpayer(stores, S("800002"), &allowAll, undone).isStored());
    });

    EXPECT_GT(steps_, 0);
    EXPECT_TRUE(scans_.isEmpty()) << "Statements of one taxpayer's work that read a whole table:\n"
                                  << scans_.join(QLatin1Char('\n')).toStdString();
}

// Every list of the office's records, as its window reads it: the search step's own question, the
// first page and the next of "All Record" and of each search. A page reads its keys in the order
// of an index, from where the last page ended.
TEST_P(OfficeScale, EveryListReadsItsPagesThroughAnIndex)
{
    const QString ref = this->ref();
    const QString searched[] = {ref, S("F") + ref, S("2009")};
    // Two small pages, so that the next page starts after a key of the office's middle.
    const auto twoPages = [](const std::unique_ptr<db::RowPages>& pages) {
        pages->next(2);
        pages->next(2);
    };
    const struct {
        const char* name;
        const income::ListSource& source;
    } incomeLists[] = {
        {"employment", employment::employmentList()},
        {"profit and loss accounts", pl::AccountListSource()},
        {"preceding-year income", preceding_year::precedingYearList()},
        {"disposals", preceding_year::disposalList()},
        {"partnership income", partnership_income::partnershipList()},
        {"instalments", instalments::instalmentList()},
        {"payments to non-residents", non_resident::nonResidentList()},
        {"balance sheets", bs::BalanceSheetListSource()},
    };
    const income::ListSearch searches[] = {income::ListSearch::RefNo, income::ListSearch::FileNo,
                                           income::ListSearch::YA};
    for (const auto& list : incomeLists) {
        trace(QStringLiteral("%1 list").arg(QLatin1String(list.name)), [&] {
            income::CheckRecordSearch(main_, list.source, income::ListSearch::All, {});
            twoPages(income::RecordListPages(main_, list.source, income::ListSearch::All, {}, {}));
            for (size_t i = 0; i < 3; ++i)
                twoPages(income::RecordListPages(main_, list.source, searches[i], searched[i], {}));
        });
    }
    trace(S("opening balance list"), [&] {
        income::CheckRecordSearch(main_, opening_balance::openingBalanceList(), income::ListSearch::All, {});
        twoPages(opening_balance::ListPages(main_, income::ListSearch::All, {}, true, {}));
        for (size_t i = 0; i < 3; ++i)
            for (const bool searchButton : {true, false})
                twoPages(opening_balance::ListPages(main_, searches[i], searched[i], searchButton, {}));
    });
    trace(S("other-source list"), [&] {
        other_source::TableEmpty(main_);
        twoPages(other_source::ListPages(main_, other_source::ListSearch::All, {}, {}));
        const other_source::ListSearch options[] = {other_source::ListSearch::ReferenceNumber,
                                                    other_source::ListSearch::FileNumber,
                                                    other_source::ListSearch::Year};
        for (size_t i = 0; i < 3; ++i)
            twoPages(other_source::ListPages(main_, options[i], searched[i], {}));
    });
    trace(S("adjusted income list"), [&] {
        twoPages(adjusted::AdjustedIncomePages(main_, adjusted::ListSearch::All, {}, {}));
        const adjusted::ListSearch options[] = {adjusted::ListSearch::RefNo, adjusted::ListSearch::FileNo,
                                                adjusted::ListSearch::YA};
        for (size_t i = 0; i < 3; ++i)
            twoPages(adjusted::AdjustedIncomePages(main_, options[i], searched[i], {}));
    });
    trace(S("computation list"), [&] {
        const computation::ComputationSearch options[] = {
            computation::ComputationSearch::All, computation::ComputationSearch::RefNo,
            computation::ComputationSearch::FileNo, computation::ComputationSearch::YA};
        for (size_t i = 0; i < 4; ++i)
            twoPages(std::make_unique<computation::ComputationListPages>(
                main_, options[i], i == 0 ? QString() : searched[i - 1], computation::ComputationRight{}));
    });
    trace(S("capital-allowance balances list"), [&] {
        twoPages(capital_allowances::OpeningListPages(main_, {}, {}, {}));
        const char* columns[] = {"CA_OPN_REF_NO", "CA_OPN_FILENO", "CA_OPN_YA"};
        for (size_t i = 0; i < 3; ++i)
            twoPages(capital_allowances::OpeningListPages(main_, QLatin1String(columns[i]),
                                                          i == 2 ? S("2007") : searched[i], {}));
    });
    // The totals strips of the capital-allowance lists read the amounts of their selection a page at
    // a time, as the lists read their rows: through the index of the list's order.
    const std::vector<double> rates = {10, 20};
    trace(S("capital-allowance additions list"), [&] {
        twoPages(capital_allowances::AdditionListPages(main_, {}, {}, {}, rates));
        const char* columns[] = {"CA_ADD_REF_NO", "CA_ADD_FILENO", "CA_ADD_YA"};
        for (size_t i = 0; i < 3; ++i) {
            const QString text = i == 2 ? S("2007") : searched[i];
            twoPages(capital_allowances::AdditionListPages(main_, QLatin1String(columns[i]), text, {}, rates));
            capital_allowances::AdditionTotals(main_, QLatin1String(columns[i]), text, {}, rates);
        }
    });
    trace(S("capital-allowance disposals list"), [&] {
        using capital_allowances::DisposalSearch;
        const DisposalSearch options[] = {DisposalSearch::All, DisposalSearch::RefNo, DisposalSearch::FileNo,
                                          DisposalSearch::YA, DisposalSearch::BoughtYA};
        const QString texts[] = {QString(), ref, S("F") + ref, S("2009"), S("2007")};
        for (size_t i = 0; i < 5; ++i) {
            twoPages(capital_allowances::DisposalListPages(main_, options[i], texts[i], {}));
            if (i > 0)
                capital_allowances::SumDisposals(main_, options[i], texts[i], {});
        }
    });
    trace(S("taxpayer register list"), [&] {
        taxpayer::CheckClientSearch(main_, taxpayer::ClientSearch::All, {});
        const taxpayer::ClientSearch options[] = {taxpayer::ClientSearch::All, taxpayer::ClientSearch::ReferenceNumber,
                                                  taxpayer::ClientSearch::FileNumber, taxpayer::ClientSearch::Name};
        const QString texts[] = {QString(), ref, S("F") + ref, S("Taxpayer")};
        for (size_t i = 0; i < 4; ++i)
            twoPages(taxpayer::ClientFileListPages(main_, options[i], texts[i], {}));
    });

    EXPECT_GT(steps_, 0);
    EXPECT_TRUE(scans_.isEmpty()) << "Statements of the lists that read a whole table:\n"
                                  << scans_.join(QLatin1Char('\n')).toStdString();
}

// A report of the whole office reads its rows a batch at a time. A row that another workstation
// changes between two batches is printed once, as it is when its batch is read, and every other
// row once: a batch finds its rows by what tells them apart for good (the table's key, the
// register's joined number), through its index, never by where a row lies (which a change moves
// on the server).
TEST_P(OfficeScale, AReportOfTheOfficeReadsARowChangedBetweenItsBatchesOnce)
{
    // Enough taxpayers for a second batch of rows, each with one adjusted income record.
    constexpr int kLate = 1100;
    {
        db::Transaction tx(main_);
        for (int t = 1; t <= kLate; ++t) {
            const QString ref = QString::number(900000 + t);
            main_.insertRow(S("TAXP_PROFILE"), {{S("TP_REF_NO_PREFIX"), S("SG")},
                                                {S("TP_REF_NO1"), ref},
                                                {S("TP_REF_NO2"), QString()},
                                                {S("TP_REF_NO3"), QString()},
                                                {S("TP_NAME"), QStringLiteral("Late taxpayer %1.").arg(t)}});
            main_.insertRow(S("INCOME_ADJUSTED"), {{S("ADJ_KEY"), 100000 + t},
                                                   {S("ADJ_YA"), S("2009")},
                                                   {S("ADJ_PREFIX"), S("SG")},
                                                   {S("ADJ_REF_NO"), ref},
                                                   {S("ADJ_BUSINESS"), QStringLiteral("Late %1.").arg(t)},
                                                   {S("ADJ_PNL_BAL"), S("1.00")}});
        }
        tx.commit();
    }
    // The last taxpayer in the reports' order is in their second batch.
    const struct {
        const char* report;
        const char* change;
        const char* shown;  // what the changed row shows
        const char* rows;   // a pattern of what every late row shows
        int rowsShown;      // the late rows that show it
        int times;          // how often a row shows it (the heading of its page and its details)
    } cases[] = {
        {"rptClientFileDetails.rpt",
         "UPDATE TAXP_PROFILE SET TP_NAME = 'Renamed taxpayer.' WHERE TP_REF_NO1 = '901100'", "Renamed taxpayer.",
         "Late taxpayer \\d+\\.", kLate - 1, 2},
        {"rptAdjustedIncome.rpt", "UPDATE INCOME_ADJUSTED SET ADJ_PNL_BAL = '98,765.43' WHERE ADJ_KEY = 101100",
         "98,765", "Late \\d+\\.", kLate, 1},
        // A table of the whole register, without a head for each taxpayer.
        {"rptClientList.rpt", "UPDATE TAXP_PROFILE SET TP_NAME = 'Listed again.' WHERE TP_REF_NO1 = '901100'",
         "Listed again.", "Late taxpayer \\d+\\.", kLate - 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        bool changed = false;
        report::Request request;
        request.file = QLatin1String(c.report);
        request.connection = &main_;
        // The first batch's rows are laid out before the second batch is read.
        request.allowed = [&](const QString&, const QString&, const QStringList&) {
            if (!changed) {
                changed = true;
                main_.execute(QLatin1String(c.change));
            }
            return true;
        };
        std::vector<office::SentStatement> sent;
        QString text;
        {
            office::StatementRecorder recorder;
            try {
                text = report::build(request).plainText();
            } catch (const std::exception& e) {
                FAIL() << e.what();
            }
            sent = recorder.statements();
        }
        ASSERT_TRUE(changed);
        EXPECT_EQ(text.count(QLatin1String(c.shown)), c.times);
        EXPECT_EQ(text.count(QRegularExpression(QLatin1String(c.rows))), c.rowsShown * c.times);
        // The batches' statements (those given a list of keys) find their rows through an index.
        int batches = 0;
        for (const office::SentStatement& s : sent) {
            if (s.params.size() != 1 ||
                !s.params.front().toString().startsWith(QLatin1Char(GetParam() == Engine::PostgreSQL ? '{' : '[')))
                continue;
            ++batches;
            for (const office::FullScan& f : office::fullScans(s, officeTables(schema::DataSource::MovrelB)))
                ADD_FAILURE() << f.plan.toStdString() << " in " << f.sql.toStdString();
        }
        EXPECT_GT(batches, 0);
    }
}

// The totals strips of the capital-allowance lists: an amount kept as text sums as the list reads
// it ("RM", separators and blanks left out, a text that is no amount 0), and a taxpayer's year that
// the user may not see is left out, whether the sums are read per taxpayer for his rights or, when
// he may see every one, added up by the database.
TEST_P(OfficeScale, TheCapitalAllowanceTotalsSumWhatTheUserMaySee)
{
    main_.execute(S("DELETE FROM CA_DISPOSAL"));
    main_.execute(S("DELETE FROM CA_ADDITION"));
    const struct {
        const char* ref;
        const char* ya;
        double rate;
        const char* qc;  // nullptr: NULL
    } additions[] = {
        {"7701", "2009", 20, "1,234.56"}, {"7701", "2009", 20, "RM 500"},  {"7701", "2009", 10, "rm1,000.50"},
        {"7701", "2010", 20, " 250.25 "}, {"7702", "2009", 20, "-100.10"}, {"7702", "2009", 20, "abc"},
        {"7702", "2009", 10, ""},         {"7702", "2009", 10, nullptr},   {"7702", "2009", 10, "1-2"},
        {"7702", "2010", 10, ".5"},       {"7702", "2009", 15, "999"},
    };
    qint64 key = 0;
    for (const auto& a : additions)
        main_.insertRow(S("CA_ADDITION"), {{S("CA_ADD_KEY"), ++key},
                                           {S("CA_ADD_REF_NO"), S(a.ref)},
                                           {S("CA_ADD_YA"), S(a.ya)},
                                           {S("CA_ADD_RATE"), a.rate},
                                           {S("CA_ADD_QC"), a.qc ? QVariant(S(a.qc)) : QVariant()}});
    const struct {
        const char* ref;
        const char* ya;
        const char* qc;
        const char* twdv;
        const char* proceeds;
        const char* balance;
    } disposals[] = {
        {"7701", "2009", "1,000.00", "800.00", "RM 900", "-100.00"},
        {"7701", "2010", "2,000", "x", "", "50.50"},
        {"7702", "2009", " 300.25", "200", "100.75", "-99.5"},
    };
    for (const auto& d : disposals)
        main_.insertRow(S("CA_DISPOSAL"), {{S("CA_DISP_KEY"), ++key},
                                           {S("CA_DISP_REF_NO"), S(d.ref)},
                                           {S("CA_DISP_YA"), S(d.ya)},
                                           {S("CA_DISP_BYA"), S(d.ya)},
                                           {S("CA_DISP_RATE"), 20.0},
                                           {S("CA_DISP_QC"), S(d.qc)},
                                           {S("CA_DISP_TWDV"), S(d.twdv)},
                                           {S("CA_DISP_PROCEEDS"), S(d.proceeds)},
                                           {S("CA_DISP_BALANCE"), S(d.balance)}});
    const auto hiding = [](const char* ya, const char* ref) -> taxpayer::VisibleCheck {
        return [ya, ref](const QString& year, const QString& refNo) {
            return !(year == QLatin1String(ya) && refNo == QLatin1String(ref));
        };
    };
    const taxpayer::VisibleCheck everyone = [](const QString&, const QString&) { return true; };
    const std::vector<double> rates = {10, 20};
    const struct {
        const char* what;
        const char* column;
        const char* text;
        taxpayer::VisibleCheck visible;
        double rate10, rate20;
    } additionCases[] = {
        // 1,000.50 + 0.5; 1,234.56 + 500 + 250.25 - 100.10 (the rate of 15 is no column)
        {"every addition, all seen", "", "", {}, 1001.00, 1884.71},
        {"every addition, each taxpayer asked", "", "", everyone, 1001.00, 1884.71},
        {"a year of a taxpayer hidden", "", "", hiding("2009", "7701"), 0.5, 150.15},
        {"by reference number", "CA_ADD_REF_NO", "7702", {}, 0.5, -100.10},
        {"by year, a taxpayer hidden", "CA_ADD_YA", "2010", hiding("2010", "7702"), 0, 250.25},
    };
    for (const auto& c : additionCases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> t =
            capital_allowances::AdditionTotals(main_, S(c.column), S(c.text), c.visible, rates);
        ASSERT_EQ(t.size(), 2U);
        EXPECT_NEAR(t[0], c.rate10, 1e-9);
        EXPECT_NEAR(t[1], c.rate20, 1e-9);
    }
    using capital_allowances::DisposalSearch;
    const struct {
        const char* what;
        DisposalSearch search;
        const char* text;
        taxpayer::VisibleCheck visible;
        double qc, twdv, proceeds, balancing;
    } disposalCases[] = {
        {"every disposal, all seen", DisposalSearch::All, "", {}, 3300.25, 1000, 1000.75, -149.00},
        {"every disposal, each taxpayer asked", DisposalSearch::All, "", everyone, 3300.25, 1000, 1000.75, -149.00},
        {"a year of a taxpayer hidden", DisposalSearch::All, "", hiding("2010", "7701"), 1300.25, 1000, 1000.75,
         -199.50},
        {"by reference number", DisposalSearch::RefNo, "7701", {}, 3000, 800, 900, -49.50},
    };
    for (const auto& c : disposalCases) {
        SCOPED_TRACE(c.what);
        const capital_allowances::DisposalTotals t =
            capital_allowances::SumDisposals(main_, c.search, S(c.text), c.visible);
        EXPECT_NEAR(t.qc, c.qc, 1e-9);
        EXPECT_NEAR(t.twdv, c.twdv, 1e-9);
        EXPECT_NEAR(t.proceeds, c.proceeds, 1e-9);
        EXPECT_NEAR(t.balancing, c.balancing, 1e-9);
    }
    // An empty selection sums to nothing in both ways.
    EXPECT_EQ(capital_allowances::AdditionTotals(main_, S("CA_ADD_REF_NO"), S("99"), {}, rates),
              (std::vector<double>{0, 0}));
    EXPECT_EQ(capital_allowances::SumDisposals(main_, DisposalSearch::RefNo, S("99"), {}).qc, 0);
}

// The totals strips read their rows a page at a time by the table's key: over many pages, keys
// inserted out of order and amounts of every kind, each strip's sums are those of every row its
// selection holds and the user may see, read whole in one statement and summed in the list's order.
TEST_P(OfficeScale, SharedSpeedTotalsOverManyPagesAreThoseOfEveryRowSelected)
{
    main_.execute(S("DELETE FROM CA_DISPOSAL"));
    main_.execute(S("DELETE FROM CA_ADDITION"));
    const char* amounts[] = {"1,234.56", "RM 500", "rm1,000.50", " 250.25 ", "-100.10",      "abc",
                             "",         nullptr,  ".5",         "0.01",     "12,345,678.99"};
    const double rates[] = {10, 20, 15};
    const int rows = 2 * capital_allowances::kTotalsPage + 37;
    std::vector<QList<QVariant>> additions;
    std::vector<QList<QVariant>> disposals;
    for (int i = 0; i < rows; ++i) {
        // The keys do not follow the order of the rows' taxpayers.
        const qint64 key = (i * 7919) % rows + 1;
        const QString ref = QStringLiteral("77%1").arg(i % 23, 2, 10, QLatin1Char('0'));
        const QString ya = i % 3 == 0 ? S("2010") : S("2009");
        const auto amount = [&](int k) {
            const char* a = amounts[static_cast<size_t>(i + k) % std::size(amounts)];
            return a ? QVariant(S(a)) : QVariant();
        };
        additions.push_back({key, ref, ya, rates[i % 3], amount(0)});
        if (i % 2 == 0)
            disposals.push_back({key, ref, ya, amount(1), amount(2), amount(3), amount(5)});
    }
    db::Transaction tx(main_);
    main_.insertRows(S("CA_ADDITION"),
                     {S("CA_ADD_KEY"), S("CA_ADD_REF_NO"), S("CA_ADD_YA"), S("CA_ADD_RATE"), S("CA_ADD_QC")},
                     additions);
    main_.insertRows(S("CA_DISPOSAL"),
                     {S("CA_DISP_KEY"), S("CA_DISP_REF_NO"), S("CA_DISP_YA"), S("CA_DISP_QC"), S("CA_DISP_TWDV"),
                      S("CA_DISP_PROCEEDS"), S("CA_DISP_BALANCE")},
                     disposals);
    tx.commit();

    // What the strip shows: each sum rounded to the whole ringgit, as the list rounds it.
    const auto shown = [](const std::vector<double>& sums) {
        QStringList out;
        for (const double t : sums)
            out << amount::formatWhole(amount::round(t, 0)) + QLatin1Char('|') + QString::number(t, 'f', 2);
        return out.join(QLatin1Char(' '));
    };
    // Every row at once, in the list's order, summed exactly and rounded once.
    const auto expected = [&](const QString& sql, int amountsFrom, int count, int rateColumn,
                              const taxpayer::VisibleCheck& visible) {
        const db::Recordset rs = main_.query(sql);
        std::vector<std::vector<double>> values(static_cast<size_t>(rateColumn >= 0 ? 2 : count));
        for (int r = 0; r < rs.recordCount(); ++r) {
            if (visible && !visible(rs.at(r, 1).toString(), rs.at(r, 0).toString()))
                continue;
            for (int c = 0; c < count; ++c) {
                bool ok = false;
                const double v =
                    rs.at(r, amountsFrom + c).isNull() ? 0 : amount::parse(rs.at(r, amountsFrom + c).toString(), &ok);
                if (rateColumn >= 0) {
                    const double rate = rs.at(r, rateColumn).toDouble();
                    if (rate == 10 || rate == 20)
                        values[rate == 10 ? 0 : 1].push_back(ok ? v : 0);
                } else {
                    values[static_cast<size_t>(c)].push_back(ok ? v : 0);
                }
            }
        }
        std::vector<double> sums;
        for (const std::vector<double>& v : values) {
            long double t = 0;
            for (const double x : v)
                t += x;
            sums.push_back(static_cast<double>(t));
        }
        return sums;
    };
    const taxpayer::VisibleCheck hiding = [](const QString& year, const QString& refNo) {
        return !(year == QLatin1String("2009") && (refNo == QLatin1String("7703") || refNo == QLatin1String("7717")));
    };
    const struct {
        const char* what;
        const char* column;
        const char* text;
        const char* where;
        taxpayer::VisibleCheck visible;
    } additionCases[] = {
        {"every addition", "", "", "", {}},
        {"every addition, two taxpayers' year hidden", "", "", "", hiding},
        {"by reference number", "CA_ADD_REF_NO", "771", "WHERE CA_ADD_REF_NO LIKE '771%'", {}},
        {"by year, hidden ones", "CA_ADD_YA", "2009", "WHERE CA_ADD_YA = '2009'", hiding},
    };
    for (const auto& c : additionCases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> t =
            capital_allowances::AdditionTotals(main_, S(c.column), S(c.text), c.visible, {10, 20});
        EXPECT_EQ(shown(t),
                  shown(expected(S("SELECT CA_ADD_REF_NO, CA_ADD_YA, CA_ADD_RATE, CA_ADD_QC FROM CA_ADDITION ") +
                                     S(c.where) + S(" ORDER BY CA_ADD_REF_NO, CA_ADD_YA, CA_ADD_RATE, CA_ADD_KEY"),
                                 3, 1, 2, c.visible)));
    }
    using capital_allowances::DisposalSearch;
    const struct {
        const char* what;
        DisposalSearch search;
        const char* text;
        const char* where;
        taxpayer::VisibleCheck visible;
    } disposalCases[] = {
        {"every disposal", DisposalSearch::All, "", "", {}},
        {"every disposal, hidden ones", DisposalSearch::All, "", "", hiding},
        {"by reference number", DisposalSearch::RefNo, "770", "WHERE CA_DISP_REF_NO LIKE '770%'", {}},
    };
    for (const auto& c : disposalCases) {
        SCOPED_TRACE(c.what);
        const capital_allowances::DisposalTotals t =
            capital_allowances::SumDisposals(main_, c.search, S(c.text), c.visible);
        EXPECT_EQ(shown({t.qc, t.twdv, t.proceeds, t.balancing}),
                  shown(expected(S("SELECT CA_DISP_REF_NO, CA_DISP_YA, CA_DISP_QC, CA_DISP_TWDV, CA_DISP_PROCEEDS, "
                                   "CA_DISP_BALANCE FROM CA_DISPOSAL ") +
                                     S(c.where) + S(" ORDER BY CA_DISP_REF_NO, CA_DISP_YA, CA_DISP_KEY"),
                                 2, 4, -1, c.visible)));
    }
}

// The disposals' strip read whole shows what one GROUP BY SUM of the same amounts by the engine
// gives (the sum its speed is set beside), over many pages, keys inserted out of order and rows with
// no amount.
TEST_P(OfficeScale, ServerSpeedTheDisposalsStripShowsWhatItsGroupBySumGives)
{
    main_.execute(S("DELETE FROM CA_DISPOSAL"));
    const char* amounts[] = {"1,234.56", "500", "0.01", "-100.10", "12,345,678.99", nullptr, "2,500.00"};
    const int rows = 18 * capital_allowances::kTotalsPage + 3;
    std::vector<QList<QVariant>> disposals;
    for (int i = 0; i < rows; ++i) {
        const auto amount = [&](int k) {
            const char* a = amounts[static_cast<size_t>(i + k) % std::size(amounts)];
            return a ? QVariant(S(a)) : QVariant();
        };
        disposals.push_back({static_cast<qint64>(i * 7919 % rows + 1), QStringLiteral("88%1").arg(i % 17), S("2010"),
                             amount(0), amount(1), amount(3), amount(4)});
    }
    db::Transaction tx(main_);
    main_.insertRows(S("CA_DISPOSAL"),
                     {S("CA_DISP_KEY"), S("CA_DISP_REF_NO"), S("CA_DISP_YA"), S("CA_DISP_QC"), S("CA_DISP_TWDV"),
                      S("CA_DISP_PROCEEDS"), S("CA_DISP_BALANCE")},
                     disposals);
    tx.commit();
    const auto plain = [this](const char* column) {
        const QString text = QStringLiteral("REPLACE(%1, ',', '')").arg(QLatin1String(column));
        return main_.dialect() == db::Dialect::PostgreSQL
                   ? QStringLiteral("COALESCE(SUM(CAST(NULLIF(%1, '') AS DOUBLE PRECISION)), 0)").arg(text)
                   : QStringLiteral("COALESCE(SUM(CAST(%1 AS REAL)), 0)").arg(text);
    };
    const db::Recordset groupBy =
        main_.query(QStringLiteral("SELECT %1, %2, %3, %4 FROM CA_DISPOSAL")
                        .arg(plain("CA_DISP_QC"), plain("CA_DISP_TWDV"), plain("CA_DISP_PROCEEDS"), plain("CA_DISP_BALANCE")));
    ASSERT_EQ(groupBy.recordCount(), 1);
    const auto shown = [](double t) { return QString::number(t, 'f', 2); };
    const capital_allowances::DisposalTotals t =
        capital_allowances::SumDisposals(main_, capital_allowances::DisposalSearch::All, QString(), {});
    EXPECT_EQ(shown(t.qc), shown(groupBy.at(0, 0).toDouble()));
    EXPECT_EQ(shown(t.twdv), shown(groupBy.at(0, 1).toDouble()));
    EXPECT_EQ(shown(t.proceeds), shown(groupBy.at(0, 2).toDouble()));
    EXPECT_EQ(shown(t.balancing), shown(groupBy.at(0, 3).toDouble()));
    // The same selection read as the list reads it, a page of the strip at a time.
    const std::unique_ptr<capital_allowances::PagedSums> pages = capital_allowances::DisposalTotalsInPages(
        main_, capital_allowances::DisposalSearch::All, QString(), {});
    while (!pages->read(capital_allowances::kTotalsPage)) {
    }
    const capital_allowances::DisposalTotals paged = capital_allowances::DisposalTotalsOf(*pages);
    EXPECT_EQ(shown(paged.qc), shown(t.qc));
    EXPECT_EQ(shown(paged.balancing), shown(t.balancing));
}

// The disposals' strip read whole in one statement comes to the very sums its pages come to, read
// in key order, of rows inserted out of their keys' order: amounts whose compensated sum
// depends on their order (A, B, -A, 0.04, -B in key order sum to 0.04000000000000001; as they were
// inserted, A, -A, B, 0.04, -B, to 0.04), texts that are no amount, hidden rows and searches the
// engine may answer from an index. On the server both roads of the whole read: the texts joined
// into one row (taken only where no rights are asked) and the rows sent one by one; and a stored
// text holding the mark that parts the joined texts, read by the rows road then.
TEST_P(OfficeScale, ServerSpeedTheDisposalsStripReadWholeIsItsPagesToTheLastBit)
{
    const auto joinedAgain = qScopeGuard([] { capital_allowances::setTotalsJoinedOnServer(true); });
    main_.execute(S("DELETE FROM CA_DISPOSAL"));
    const QString a = S("914,467,455,693,159.29");
    const QString b = S("592,806,445,871,921.63");
    // Inserted in this order, each with its key; the reference numbers sort as they were inserted.
    const struct {
        qint64 key;
        const char* refNo;
        const char* year;
        QString qc;
        QVariant twdv;
    } rows[] = {
        {1, "7701", "2010", a, S("12abc")},     {3, "7702", "2010", S("-") + a, S("0.10")},
        {2, "7703", "2010", b, QVariant()},     {4, "7704", "2010", S("0.04"), S("0.20")},
        {5, "7705", "2010", S("-") + b, S("")}, {6, "8801", "2009", S("1,234.56"), S("0.30")},
    };
    std::vector<QList<QVariant>> disposals;
    for (const auto& r : rows)
        disposals.push_back({r.key, S(r.refNo), S(r.year), r.qc, r.twdv, r.twdv, S("1e5")});
    // Many more behind them, so that the pages are several.
    const int more = 2 * capital_allowances::kTotalsPage + 7;
    for (int i = 0; i < more; ++i)
        disposals.push_back({static_cast<qint64>(100 + (i * 7919) % more), QStringLiteral("99%1").arg(i % 13),
                             S("2011"), S("0.01"), S("2,500.00"), QStringLiteral("%1.07").arg(i), S("-3.30")});
    db::Transaction tx(main_);
    main_.insertRows(S("CA_DISPOSAL"),
                     {S("CA_DISP_KEY"), S("CA_DISP_REF_NO"), S("CA_DISP_YA"), S("CA_DISP_QC"), S("CA_DISP_TWDV"),
                      S("CA_DISP_PROCEEDS"), S("CA_DISP_BALANCE")},
                     disposals);
    tx.commit();
    using capital_allowances::DisposalSearch;
    const taxpayer::VisibleCheck hiding = [](const QString& year, const QString& refNo) {
        return !(year == QLatin1String("2009") || refNo == QLatin1String("995"));
    };
    const auto bits = [](const capital_allowances::DisposalTotals& t) {
        return std::vector<quint64>{std::bit_cast<quint64>(t.qc), std::bit_cast<quint64>(t.twdv),
                                    std::bit_cast<quint64>(t.proceeds), std::bit_cast<quint64>(t.balancing)};
    };
    const struct {
        const char* what;
        DisposalSearch search;
        const char* text;
        taxpayer::VisibleCheck visible;
        double qc;  // worked out by hand
    } cases[] = {
        {"by reference number", DisposalSearch::RefNo, "770", {}, 0.04},
        {"by year", DisposalSearch::YA, "2010", {}, 0.04},
        {"every disposal", DisposalSearch::All, "", {}, 0.04 + 1234.56 + more * 0.01},
        {"every disposal, hidden ones", DisposalSearch::All, "", hiding, 0.04 + (more - more / 13 - 1) * 0.01},
    };
    const bool server = main_.dialect() == db::Dialect::PostgreSQL;
    // What a read adds up to, and whether the server was sent the joining statement for it.
    const auto watched = [](bool& joinedSent, const std::function<capital_allowances::DisposalTotals()>& read) {
        joinedSent = false;
        db::setStatementObserver([&joinedSent](const QString& sql) {
            joinedSent = joinedSent || sql.contains(QLatin1String("STRING_AGG"));
        });
        const auto quiet = qScopeGuard([] { db::setStatementObserver({}); });
        return read();
    };
    const auto readWhole = [&](DisposalSearch search, const QString& text, const taxpayer::VisibleCheck& visible,
                               bool& joinedSent) {
        return watched(joinedSent, [&] { return capital_allowances::SumDisposals(main_, search, text, visible); });
    };
    // The window's road: the first page, then a page a turn (past the first, the rest joined where
    // it may be); and the pages themselves, nothing joined, which every road must add up to.
    const auto inTurns = [&](DisposalSearch search, const QString& text, const taxpayer::VisibleCheck& visible,
                             bool& joinedSent) {
        return watched(joinedSent, [&] {
            const std::unique_ptr<capital_allowances::PagedSums> pages =
                capital_allowances::DisposalTotalsInPages(main_, search, text, visible);
            while (!pages->read(capital_allowances::kTotalsPage)) {
            }
            return capital_allowances::DisposalTotalsOf(*pages);
        });
    };
    const auto paged = [&](DisposalSearch search, const QString& text, const taxpayer::VisibleCheck& visible) {
        capital_allowances::setTotalsJoinedOnServer(false);
        const auto joinedAfter = qScopeGuard([] { capital_allowances::setTotalsJoinedOnServer(true); });
        bool joinedSent = false;
        const capital_allowances::DisposalTotals t = inTurns(search, text, visible, joinedSent);
        EXPECT_FALSE(joinedSent);
        return t;
    };
    for (const bool joined : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (joined ? ", joined" : ", rows one by one"));
            const capital_allowances::DisposalTotals pages = paged(c.search, S(c.text), c.visible);
            capital_allowances::setTotalsJoinedOnServer(joined);
            bool joinedSent = false;
            const capital_allowances::DisposalTotals whole = readWhole(c.search, S(c.text), c.visible, joinedSent);
            EXPECT_EQ(joinedSent, joined && server && !c.visible);
            EXPECT_EQ(bits(whole), bits(pages));
            // The window's strip, read in turns.
            const capital_allowances::DisposalTotals turns = inTurns(c.search, S(c.text), c.visible, joinedSent);
            EXPECT_EQ(joinedSent, joined && server && !c.visible && std::string(c.what) == "every disposal");
            EXPECT_EQ(bits(turns), bits(pages));
            EXPECT_EQ(QString::number(whole.qc, 'f', 2), QString::number(c.qc, 'f', 2));
        }
    }
    // A text holding the mark between joined texts: read as two parts, "5" and "7" would add 12 where
    // the text is no amount and adds nothing.
    capital_allowances::setTotalsJoinedOnServer(true);
    bool joinedSent = false;
    const capital_allowances::DisposalTotals before = readWhole(DisposalSearch::All, {}, {}, joinedSent);
    db::Transaction marking(main_);
    main_.insertRow(S("CA_DISPOSAL"), {{S("CA_DISP_KEY"), qint64(50)},
                                       {S("CA_DISP_REF_NO"), S("7706")},
                                       {S("CA_DISP_YA"), S("2010")},
                                       {S("CA_DISP_QC"), QStringLiteral("5\u001f7")},
                                       {S("CA_DISP_TWDV"), QStringLiteral("1\u001f")},
                                       {S("CA_DISP_PROCEEDS"), S("2.50")}});
    marking.commit();
    const capital_allowances::DisposalTotals marked = readWhole(DisposalSearch::All, {}, {}, joinedSent);
    EXPECT_EQ(joinedSent, server);
    const capital_allowances::DisposalTotals markedPages = paged(DisposalSearch::All, {}, {});
    EXPECT_EQ(bits(marked), bits(markedPages));
    EXPECT_EQ(bits(inTurns(DisposalSearch::All, {}, {}, joinedSent)), bits(markedPages));
    EXPECT_EQ(std::bit_cast<quint64>(marked.qc), std::bit_cast<quint64>(before.qc));
    EXPECT_EQ(QString::number(marked.proceeds - before.proceeds, 'f', 2), S("2.50"));
}

// The additions' strip read whole comes to the very sums its pages come to: each addition's cost
// under the columns its rate is listed in, compared as the list compares it. On the server the
// rows are grouped by their rate, so the rates here are those a grouping or a text of a double
// could get wrong: 0.1 + 0.2 beside 0.3 (told apart only by every digit of the double), -0 and a
// NULL (both listed under 0), a NaN (under no rate), a rate listed twice and one listed nowhere;
// the costs are those of the disposals' strip (a compensated sum that depends on the order, texts
// that are no amount, NULLs), rows inserted out of their keys' order, every rate's rows spread over
// the keys so that the groups' keys interleave.
TEST_P(OfficeScale, ServerSpeedTheAdditionsStripReadWholeIsItsPagesToTheLastBit)
{
    const auto joinedAgain = qScopeGuard([] { capital_allowances::setTotalsJoinedOnServer(true); });
    main_.execute(S("DELETE FROM CA_ADDITION"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pointThree = 0.1 + 0.2;  // 0.30000000000000004
    const QString a = S("914,467,455,693,159.29");
    const QString b = S("592,806,445,871,921.63");
    const struct {
        qint64 key;
        const char* refNo;
        const char* year;
        QVariant rate;
        QVariant qc;
    } rows[] = {
        {1, "7701", "2010", 10.0, a},        {3, "7702", "2010", 10.0, S("-") + a},
        {2, "7703", "2010", 10.0, b},        {4, "7704", "2010", 10.0, S("0.04")},
        {5, "7705", "2010", 10.0, S("-") + b}, {6, "7706", "2010", pointThree, S("1.00")},
        {7, "7707", "2010", 0.3, S("2.00")}, {8, "7708", "2010", -0.0, S("4.00")},
        {9, "7709", "2010", QVariant(), S("8.00")}, {10, "7710", "2010", nan, S("16.00")},
        {11, "7711", "2010", 14.0, S("32.00")},  {12, "7712", "2010", 12.5, S("12abc")},
        {13, "7713", "2010", 12.5, QVariant()}, {14, "8801", "2009", 20.0, S("1,234.56")},
    };
    std::vector<QList<QVariant>> additions;
    for (const auto& r : rows)
        additions.push_back({r.key, S(r.refNo), S(r.year), r.rate, r.qc});
    // Many more behind them, so that the pages are several and each rate's rows lie among the others'.
    const double spread[] = {20.0, 12.5, pointThree, 0.3, 10.0};
    const int more = 2 * capital_allowances::kTotalsPage + 7;
    for (int i = 0; i < more; ++i) {
        const qint64 key = 100 + (i * 7919) % more;
        additions.push_back({key, QStringLiteral("99%1").arg(i % 13), S("2011"), spread[key % 5],
                             QStringLiteral("%1.07").arg(i)});
    }
    db::Transaction tx(main_);
    main_.insertRows(S("CA_ADDITION"),
                     {S("CA_ADD_KEY"), S("CA_ADD_REF_NO"), S("CA_ADD_YA"), S("CA_ADD_RATE"), S("CA_ADD_QC")}, additions);
    tx.commit();
    // 14 is no listed rate, 7.5 a listed rate of no addition, 20 listed twice.
    const std::vector<double> rates = {0, 0.3, pointThree, 7.5, 10, 12.5, 20, 20};
    const taxpayer::VisibleCheck hiding = [](const QString& year, const QString& refNo) {
        return !(year == QLatin1String("2009") || refNo == QLatin1String("995"));
    };
    const auto bits = [](const std::vector<double>& t) {
        std::vector<quint64> out;
        for (const double v : t)
            out.push_back(std::bit_cast<quint64>(v));
        return out;
    };
    const auto shown = [](const std::vector<double>& t) {
        QStringList out;
        for (const double v : t)
            out << QString::number(v, 'f', 2);
        return out.join(QLatin1Char(' '));
    };
    const struct {
        const char* what;
        const char* column;
        const char* text;
        taxpayer::VisibleCheck visible;
        const char* firstFive;  // the sums under 0, 0.3, 0.1 + 0.2, 7.5 and 10, worked out by hand
    } cases[] = {
        {"by reference number", "CA_ADD_REF_NO", "77", {}, "12.00 2.00 1.00 0.00 0.04"},
        {"by year", "CA_ADD_YA", "2010", {}, "12.00 2.00 1.00 0.00 0.04"},
        {"every addition", "", "", {}, nullptr},
        {"every addition, hidden ones", "", "", hiding, nullptr},
    };
    const bool server = main_.dialect() == db::Dialect::PostgreSQL;
    const auto watched = [](bool& joinedSent, const std::function<std::vector<double>()>& read) {
        joinedSent = false;
        db::setStatementObserver([&joinedSent](const QString& sql) {
            joinedSent = joinedSent || sql.contains(QLatin1String("STRING_AGG"));
        });
        const auto quiet = qScopeGuard([] { db::setStatementObserver({}); });
        return read();
    };
    const auto readWhole = [&](const QString& column, const QString& text, const taxpayer::VisibleCheck& visible,
                               bool& joinedSent) {
        return watched(joinedSent,
                       [&] { return capital_allowances::AdditionTotals(main_, column, text, visible, rates); });
    };
    const auto inTurns = [&](const QString& column, const QString& text, const taxpayer::VisibleCheck& visible,
                             bool& joinedSent) {
        return watched(joinedSent, [&] {
            const std::unique_ptr<capital_allowances::PagedSums> pages =
                capital_allowances::AdditionTotalsInPages(main_, column, text, visible, rates);
            while (!pages->read(capital_allowances::kTotalsPage)) {
            }
            return pages->totals();
        });
    };
    const auto paged = [&](const QString& column, const QString& text, const taxpayer::VisibleCheck& visible) {
        capital_allowances::setTotalsJoinedOnServer(false);
        const auto joinedAfter = qScopeGuard([] { capital_allowances::setTotalsJoinedOnServer(true); });
        bool joinedSent = false;
        const std::vector<double> t = inTurns(column, text, visible, joinedSent);
        EXPECT_FALSE(joinedSent);
        return t;
    };
    for (const bool joined : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (joined ? ", joined" : ", rows one by one"));
            const std::vector<double> pages = paged(S(c.column), S(c.text), c.visible);
            capital_allowances::setTotalsJoinedOnServer(joined);
            bool joinedSent = false;
            const std::vector<double> whole = readWhole(S(c.column), S(c.text), c.visible, joinedSent);
            EXPECT_EQ(joinedSent, joined && server && !c.visible);
            EXPECT_EQ(bits(whole), bits(pages));
            const std::vector<double> turns = inTurns(S(c.column), S(c.text), c.visible, joinedSent);
            EXPECT_EQ(joinedSent, joined && server && !c.visible && std::string(c.what) == "every addition");
            EXPECT_EQ(bits(turns), bits(pages));
            ASSERT_EQ(whole.size(), rates.size());
            EXPECT_EQ(bits({whole[6]}), bits({whole[7]}));  // 20 listed twice
            if (c.firstFive && server) {
                EXPECT_EQ(shown(std::vector<double>(whole.begin(), whole.begin() + 5)), S(c.firstFive));
            }
        }
    }
    // A cost holding the mark between joined texts: the rows road reads it, and it adds nothing.
    capital_allowances::setTotalsJoinedOnServer(true);
    bool joinedSent = false;
    const std::vector<double> before = readWhole({}, {}, {}, joinedSent);
    db::Transaction marking(main_);
    main_.insertRow(S("CA_ADDITION"), {{S("CA_ADD_KEY"), qint64(50)},
                                       {S("CA_ADD_REF_NO"), S("7714")},
                                       {S("CA_ADD_YA"), S("2010")},
                                       {S("CA_ADD_RATE"), 10.0},
                                       {S("CA_ADD_QC"), QStringLiteral("5\u001f7")}});
    marking.commit();
    const std::vector<double> marked = readWhole({}, {}, {}, joinedSent);
    EXPECT_EQ(joinedSent, server);
    EXPECT_EQ(bits(marked), bits(paged({}, {}, {})));
    EXPECT_EQ(bits(inTurns({}, {}, {}, joinedSent)), bits(marked));
    EXPECT_EQ(bits(marked), bits(before));
}

// The totals strips read each stored amount where the engine keeps it, as the amount reading reads
// its text: a text that is no amount ("12abc", "1e5", a decimal comma, a letter beyond ASCII, a
// full-width digit) adds nothing, one written as an office writes it ("RM 500", "(1,200)", blanks
// about it) adds its value, over several pages, on both engines.
TEST_P(OfficeScale, ServerSpeedTheStripsReadEveryStoredAmountAsTheAmountReadingReadsItsText)
{
    main_.execute(S("DELETE FROM CA_DISPOSAL"));
    main_.execute(S("DELETE FROM CA_ADDITION"));
    const QString amounts[] = {S("12abc"),    S("1e5"),          S("12,34"),         QStringLiteral("5\u00e9"),
                               S("RM 500"),   S("(1,200)"),      S(" 250.25 "),      QStringLiteral("\uff15"),
                               S("-0"),       S(""),             QString(),          S("1,234.56"),
                               S("0.01"),     S("12,345,678.99"), QStringLiteral("RM\u00a0500"), S("7")};
    const int rows = 2 * capital_allowances::kTotalsPage + 11;
    std::vector<QList<QVariant>> disposals;
    std::vector<QList<QVariant>> additions;
    for (int i = 0; i < rows; ++i) {
        const auto amount = [&](int k) {
            const QString& a = amounts[static_cast<size_t>(i * 3 + k) % std::size(amounts)];
            return a.isNull() ? QVariant() : QVariant(a);
        };
        const qint64 key = (i * 7919) % rows + 1;
        disposals.push_back({key, S("5501"), S("2010"), amount(0), amount(1), amount(2), amount(5)});
        additions.push_back({key, S("5501"), S("2010"), 10.0, amount(7)});
    }
    db::Transaction tx(main_);
    main_.insertRows(S("CA_DISPOSAL"),
                     {S("CA_DISP_KEY"), S("CA_DISP_REF_NO"), S("CA_DISP_YA"), S("CA_DISP_QC"), S("CA_DISP_TWDV"),
                      S("CA_DISP_PROCEEDS"), S("CA_DISP_BALANCE")},
                     disposals);
    main_.insertRows(S("CA_ADDITION"),
                     {S("CA_ADD_KEY"), S("CA_ADD_REF_NO"), S("CA_ADD_YA"), S("CA_ADD_RATE"), S("CA_ADD_QC")}, additions);
    tx.commit();
    // Each column's amounts read whole and each text read as an amount.
    const auto summed = [this](const QString& sql) {
        const db::Recordset rs = main_.query(sql);
        std::vector<long double> sums(static_cast<size_t>(rs.columnCount()), 0);
        for (int r = 0; r < rs.recordCount(); ++r)
            for (int c = 0; c < rs.columnCount(); ++c) {
                bool ok = false;
                const double v = rs.at(r, c).isNull() ? 0 : amount::parse(rs.at(r, c).toString(), &ok);
                sums[static_cast<size_t>(c)] += ok ? v : 0;
            }
        QStringList out;
        for (const long double t : sums)
            out << QString::number(static_cast<double>(t), 'f', 2);
        return out.join(QLatin1Char(' '));
    };
    const auto shown = [](const std::vector<double>& sums) {
        QStringList out;
        for (const double t : sums)
            out << QString::number(t, 'f', 2);
        return out.join(QLatin1Char(' '));
    };
    const capital_allowances::DisposalTotals t =
        capital_allowances::SumDisposals(main_, capital_allowances::DisposalSearch::All, QString(), {});
    EXPECT_EQ(shown({t.qc, t.twdv, t.proceeds, t.balancing}),
              summed(S("SELECT CA_DISP_QC, CA_DISP_TWDV, CA_DISP_PROCEEDS, CA_DISP_BALANCE FROM CA_DISPOSAL")));
    EXPECT_EQ(shown(capital_allowances::AdditionTotals(main_, QString(), QString(), {}, {10})),
              summed(S("SELECT CA_ADD_QC FROM CA_ADDITION")));
    // A strip of one row of each text that is no amount adds nothing.
    main_.execute(S("DELETE FROM CA_DISPOSAL WHERE CA_DISP_QC NOT IN ('12abc', '1e5', '12,34') OR CA_DISP_QC IS NULL"));
    EXPECT_EQ(capital_allowances::SumDisposals(main_, capital_allowances::DisposalSearch::All, QString(), {}).qc, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, OfficeScale, MOVREL_ENGINES);

}  // namespace
