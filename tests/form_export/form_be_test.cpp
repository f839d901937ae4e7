// Form BE on the form-fill engine: the placements and value lists of two returns per layout
// year against golden files (a married taxpayer with a tax agent declaring on his own behalf;
// a single one without an agent whose return is declared on his behalf), and the keys whose
// meaning differs from Form B.

#include "FormBFixture.h"
#include "golden.h"

#include "platform/document.h"

#include <gtest/gtest.h>

namespace {

struct BECase {
    const char* ya;
    bool married;  // with a spouse and a tax agent, declared on one's own behalf
};

class FormBEYearTest : public FormBFixture, public ::testing::WithParamInterface<BECase> {
protected:
    formfill::ExportRequest beRequest(const BECase& c) const
    {
        formfill::ExportRequest r = request(QString::fromLatin1(c.ya));
        r.form = formfill::FormKind::BE;
        r.keepRecord = 0;
        if (!c.married) {
            r.taxAgentKey.clear();
            r.declarationKind = 2;
            r.declarerName = QStringLiteral("Ahmad bin Kassim");
            r.declarerIdentity = QStringLiteral("700101-10-5555");
        }
        return r;
    }
};

std::string caseName(const ::testing::TestParamInfo<BECase>& info)
{
    return std::string(info.param.ya) + (info.param.married ? "_married_agent" : "_single_no_agent");
}

}  // namespace

TEST_P(FormBEYearTest, ReturnMatchesItsGoldenPlacementsAndValueList)
{
    const BECase c = GetParam();
    const QString ya = QString::fromLatin1(c.ya);
    seedReturn(ya);
    if (!c.married)
        db.execute(QStringLiteral(
            "UPDATE TAXP_PROFILE SET TP_STATUS = '1', TP_HW_NAME = NULL, TP_HW_REF_NO_PREFIX = NULL, "
            "TP_HW_REF_NO1 = NULL, TP_HW_REF_NO2 = NULL, TP_HW_IC_NEW1 = NULL, TP_HW_IC_NEW2 = NULL, "
            "TP_HW_IC_NEW3 = NULL, TP_HW_TYPEOFINCOME = NULL, TP_TYPE_ASSESSMENT = NULL"));
    const auto f = fill(beRequest(c));
    const QString stem = QStringLiteral("form_be_%1_%2").arg(ya, c.married ? "married" : "single");
    ExpectGolden(stem + QStringLiteral("_placements.txt"), f->document().dump());
    if (f->config().valueCount > 0) {
        EXPECT_EQ(f->values().line().count(QLatin1Char('|')) + 1, f->config().valueCount);
        QString slots;
        for (int i = 1; i <= f->values().count(); ++i)
            slots += QStringLiteral("%1|%2\n").arg(i).arg(f->values().at(i));
        ExpectGolden(stem + QStringLiteral("_values.txt"), slots);
    }
    // Without an agent the agent's boxes carry the empty mark; reliefs 21 and 22 always hold 0
    // in the value list, whatever the form shows.
    if (f->config().valueCount > 0) {
        EXPECT_EQ(f->values().at(87), QStringLiteral("0"));
        EXPECT_EQ(f->values().at(88), QStringLiteral("0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Years, FormBEYearTest,
                         ::testing::Values(BECase{"2007", true}, BECase{"2007", false}), caseName);
