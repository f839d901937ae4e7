#pragma once
// The link's tests on both engines: the partnership database on the engine of the run, as the
// main database is (an office on a server keeps both there).

#include "engine_fixture.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"

#include <memory>

namespace partnership_facts {

class PartnershipEnginesTest : public engine_test::BothEnginesTest {
protected:
    void SetUp() override
    {
        BothEnginesTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (GetParam() == engine_test::Engine::PostgreSQL) {
            const auto server = testing_support::testPgServer();
            ASSERT_TRUE(server);
            pg_ = std::make_unique<testing_support::PgScratchDatabase>(*server);
            pConnection_ = std::make_unique<db::Connection>();
            pConnection_->open(pg_->connectionText());
            schema::createDatabase(*pConnection_, schema::DataSource::MovrelP);
        }
    }
    void TearDown() override
    {
        pConnection_.reset();
        pg_.reset();
        BothEnginesTest::TearDown();
    }
    db::Connection& p() { return pConnection_ ? *pConnection_ : connection(schema::DataSource::MovrelP); }

private:
    std::unique_ptr<testing_support::PgScratchDatabase> pg_;  // outlives the connection
    std::unique_ptr<db::Connection> pConnection_;
};

}  // namespace partnership_facts
