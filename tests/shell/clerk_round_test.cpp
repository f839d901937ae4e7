// What a clerk meets in the second round of trying the program as a new user: "Year End
// Processing" opens on the taxpayer and year being worked on, or on nothing.

#include "ShellFixture.h"
#include "TestText.h"

#include "yearend/frmUpdateYear.h"
#include "session/MainModule.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace shelltest;

namespace clerk_round {

class ClerkRoundTest : public ShellTest {};

// The year list runs from the newest year down, which is never the year being worked on by
// itself; a taxpayer made the working one by his new profile, with no working year chosen, is
// no taxpayer to carry either. Update on an empty window asks for the taxpayer first.
TEST_F(ClerkRoundTest, ClerkRoundYearEndOpensOnTheWorkingTaxpayerAndYearOrEmpty)
{
    openShared();
    addTaxpayer(S("301"), QString(), QString(), S("Taxpayer 301"));
    for (const char* ya : {"2009", "2026"})
        if (mainDb().query(S("SELECT 1 FROM YEAR_ASSESSMENT WHERE YA = ?"), {S(ya)}).isEmpty())
            mainDb().insertRow(S("YEAR_ASSESSMENT"), {{S("YA"), S(ya)}});
    const struct {
        const char* what;
        const char* refNo;
        const char* ya;
        const char* shownRefNo;
        const char* shownYa;
    } cases[] = {
        {"no working taxpayer", "", "", "", ""},
        {"a new profile's taxpayer, no working year", "301", "", "", ""},
        {"the default account", "301", "2009", "301", "2009"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCurRefNo = S(c.refNo);
        gCurYA = S(c.ya);
        auto* w = forms::form<frmUpdateYear>();
        w->Form_Load(nullptr);
        EXPECT_EQ(w->cboRefNo->currentText(), S(c.shownRefNo));
        EXPECT_EQ(w->cboYA->currentText(), S(c.shownYa));
        EXPECT_GT(w->cboYA->count(), 1);  // the years are listed all the same
        if (QString::fromLatin1(c.shownRefNo).isEmpty()) {
            w->chkCurrYear->setChecked(true);
            boxes->shown.clear();
            w->cmdUpdate_Click();
            ASSERT_EQ(boxes->shown.size(), 1u);
            EXPECT_EQ(boxes->shown[0].text, S("Reference No. expected !"));
        }
        w->close();
        processEvents();
    }
}

}  // namespace clerk_round
