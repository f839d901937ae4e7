// The tax agent's details, which the main caption, the profiles and every return print, are not
// overwritten by a window that read them before another workstation saved: its save stores
// nothing and offers the stored details; saved again after that, it stores what was typed. On
// both engines.

#include "TestText.h"
#include "TaxpayerUiTest.h"

#include "app/frmMainMenu.h"
#include "reference/tax_agent.h"
#include "reference/windows/frmTaxAgentDetails.h"
#include "session/MainModule.h"
#include "shell/forms/FormHelpers.h"

#include <QLineEdit>

using namespace taxpayer_ui;

namespace {

class FiguresKeptTaxAgent : public TaxpayerUiBothEnginesTest {
protected:
    QString storedFirm()
    {
        return mainDb().scalar(S("SELECT TA_CO_NAME FROM TAXA_PROFILE WHERE TA_KEY = 1")).toString();
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, FiguresKeptTaxAgent, MOVREL_ENGINES);

TEST_P(FiguresKeptTaxAgent, ASaveOfDetailsChangedElsewhereStoresNothing)
{
    reference::TaxAgentDetails first;
    first.TA_CO_NAME = S("Tan & Partners");
    first.TA_LICENSE = S("TA-1001");
    ASSERT_TRUE(reference::saveTaxAgent(mainDb(), first).isStored());

    openedAs(106);
    auto* w = forms::form<frmTaxAgentDetails>();
    w->Form_Load(mainWindow);
    EXPECT_EQ(w->txtFirm->text(), S("Tan & Partners"));
    type(w, S("txtFirm"), S("Tan & Lim"));

    // Another workstation renames the firm meanwhile.
    mainDb().execute(S("UPDATE TAXA_PROFILE SET TA_CO_NAME = 'Tan, Lim & Wong' WHERE TA_KEY = 1"));
    boxes->queue(msgbox::vbNo);  // keep the entry in the window
    w->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, S("This record was changed at another workstation")));
    EXPECT_EQ(storedFirm(), S("Tan, Lim & Wong"));
    EXPECT_EQ(w->txtFirm->text(), S("Tan & Lim"));

    // Yes shows the stored details; typed again, the save stores them.
    boxes->queue(msgbox::vbYes);
    w->cmdSave_Click();
    EXPECT_EQ(w->txtFirm->text(), S("Tan, Lim & Wong"));
    EXPECT_EQ(storedFirm(), S("Tan, Lim & Wong"));
    type(w, S("txtLicense"), S("TA-2002"));
    w->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(S("Record Updated !")));
    EXPECT_EQ(mainDb().scalar(S("SELECT TA_LICENSE FROM TAXA_PROFILE WHERE TA_KEY = 1")).toString(),
              S("TA-2002"));
    EXPECT_EQ(storedFirm(), S("Tan, Lim & Wong"));
    EXPECT_EQ(MainCaption(mainDb()), S("Tan, Lim & Wong - Movrel Ombri"));

    // An agent added at another workstation after the window found none is not overwritten
    // either.
    mainDb().execute(S("DELETE FROM TAXA_PROFILE"));
    w->close();
    processEvents();
    w = forms::form<frmTaxAgentDetails>();
    w->Form_Load(mainWindow);
    type(w, S("txtFirm"), S("Ong & Co"));
    reference::TaxAgentDetails other;
    other.TA_CO_NAME = S("Lee & Co");
    ASSERT_TRUE(reference::saveTaxAgent(mainDb(), other).isStored());
    boxes->queue(msgbox::vbNo);
    w->cmdSave_Click();
    EXPECT_EQ(mainDb().scalar(S("SELECT COUNT(*) FROM TAXA_PROFILE")).toLongLong(), 1);
    EXPECT_EQ(mainDb().scalar(S("SELECT TA_CO_NAME FROM TAXA_PROFILE")).toString(), S("Lee & Co"));
    boxes->queue(msgbox::vbNo);  // closed without saving
    w->close();
    processEvents();
}

}  // namespace
