#pragma once
// The partnership windows on both engines of the main database, with the partnership databases
// open as the program opens them at start.

#include "TaxpayerUiTest.h"

#include "partnership/windows/PartnershipWindows.h"
#include "session/PartnershipConnection.h"

namespace partnership_facts {

class PartnershipWindowsBothEnginesTest : public taxpayer_ui::TaxpayerUiBothEnginesTest {
protected:
    void SetUp() override
    {
        TaxpayerUiBothEnginesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerPartnershipWindows();
        gConnP.open(QStringLiteral("MOVREL_P"));
        gConnCAP.open(QStringLiteral("MOVREL_CA_P"));
    }
    void TearDown() override
    {
        TaxpayerUiTest::TearDown();
        gConnP.close();
        gConnCAP.close();
    }
};

}  // namespace partnership_facts
