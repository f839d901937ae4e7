// Every edit window of the code tables shows the stored row, read with the version its save
// checks, not the cells of the list that opened it: a row another workstation changed after the
// list was filled opens as it is stored, saves without undoing that change, and a row deleted
// meanwhile does not open. On both engines.

#include "TestText.h"
#include "TaxpayerUiTest.h"

#include "app/frmMainMenu.h"
#include "reference/code_tables/CodeFamilies.h"
#include "reference/code_tables/frmBusinessCode.h"
#include "reference/code_tables/frmCapitalAllowancesRate.h"
#include "reference/code_tables/frmNonResidentTaxRate.h"
#include "reference/code_tables/frmState.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/FormHelpers.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace taxpayer_ui;

namespace {

class CodeTableEditOnEngines : public TaxpayerUiBothEnginesTest {
protected:
    void SetUp() override
    {
        TaxpayerUiBothEnginesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A year is edited only where the partnership database can tell that it is not in use.
        gConnP.open(QStringLiteral("MOVREL_P"));
    }
    void TearDown() override
    {
        gConnP.close();
        TaxpayerUiBothEnginesTest::TearDown();
    }

    // Selects the list row whose first cell reads `key`; false when none does.
    static bool select(QTreeWidget* list, const QString& key)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).trimmed() == key) {
                list->setCurrentItem(list->topLevelItem(i));
                return true;
            }
        return false;
    }
    QString storedText(const QString& sql) { return mainDb().scalar(sql).toString(); }
    // The boxes shown so far, for a failure's message.
    std::string said() const
    {
        QStringList texts;
        for (const QString& t : boxes->texts())
            texts << t;
        return texts.join(QStringLiteral(" | ")).toStdString();
    }
    static QString shownText(QWidget* box)
    {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            return line->text();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
            return spin->text();
        ADD_FAILURE() << "no box";
        return {};
    }
};

struct Family {
    const char* window;
    int module;
    codetable::ListWindow* (*show)();
    QWidget* (*edit)();
    QString table;
    db::Row row;  // its key column first
    QString key;  // the list's first cell
    // Another workstation's change of a column the window shows, once the list is filled; none
    // for a table whose row is its key alone.
    QString change;
    QString box;
    QString changed;  // the box's text after the change
    QString check;    // the stored value after this window's save, which must still be `changed`
};

template <class L>
codetable::ListWindow* show()
{
    return codetable::ShowList<L>();
}
template <class E>
QWidget* loaded()
{
    return forms::loaded<E>();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, CodeTableEditOnEngines, MOVREL_ENGINES);

TEST_P(CodeTableEditOnEngines, StaleSaveFamilyEveryEditWindowShowsTheStoredRow)
{
    const Family families[] = {
        {"frmBank",
         115,
         show<frmBank>,
         loaded<frmBankEdit>,
         S("BANK"),
         {{S("BK_KEY"), 901},
          {S("BK_NAME"), S("Bank Satu")},
          {S("BK_DESC"), S("BANK SATU BERHAD")},
          {S("BK_CODE"), S("BSB")}},
         S("901"),
         S("UPDATE BANK SET BK_NAME = 'Bank Satu Berhad' WHERE BK_KEY = 901"),
         S("txtBank"),
         S("Bank Satu Berhad"),
         S("SELECT BK_NAME FROM BANK WHERE BK_KEY = 901")},
        {"frmBusinessCode",
         104,
         show<frmBusinessCode>,
         loaded<frmBusinessCodeEdit>,
         S("BUSINESS"),
         {{S("BS_CODE"), S("99991")}, {S("BS_CATEGORY"), S("Services")}, {S("BS_TYPE"), S("Ferries")}},
         S("99991"),
         S("UPDATE BUSINESS SET BS_TYPE = 'Ferries and barges' WHERE BS_CODE = '99991'"),
         S("txtBusinessType"),
         S("Ferries and barges"),
         S("SELECT BS_TYPE FROM BUSINESS WHERE BS_CODE = '99991'")},
        {"frmCapitalAllowancesCategory",
         109,
         show<frmCapitalAllowancesCategory>,
         loaded<frmCapitalAllowancesCategoryEdit>,
         S("CA_CATEGORY"),
         {{S("CA_CODE"), S("ZZ9")}, {S("CA_CATEGORY"), S("Tools")}},
         S("ZZ9"),
         S("UPDATE CA_CATEGORY SET CA_CATEGORY = 'Tools and dies' WHERE CA_CODE = 'ZZ9'"),
         S("txtCategory"),
         S("Tools and dies"),
         S("SELECT CA_CATEGORY FROM CA_CATEGORY WHERE CA_CODE = 'ZZ9'")},
        {"frmCapitalAllowancesRate",
         108,
         show<frmCapitalAllowancesRate>,
         loaded<frmCapitalAllowancesRateEdit>,
         S("CA_RATE"),
         {{S("CA_RATE"), 77.0}},
         S("77"),
         {},
         S("txtRate"),
         S("77"),
         {}},
        {"frmClaimCode",
         105,
         show<frmClaimCode>,
         loaded<frmClaimCodeEdit>,
         S("CLAIM"),
         {{S("CL_CODE"), S("Z99")}, {S("CL_DESC"), S("Training")}, {S("CL_ACTIVATE"), S("Yes")}},
         S("Z99"),
         S("UPDATE CLAIM SET CL_DESC = 'Training of staff' WHERE CL_CODE = 'Z99'"),
         S("txtClaim"),
         S("Training of staff"),
         S("SELECT CL_DESC FROM CLAIM WHERE CL_CODE = 'Z99'")},
        {"frmCountryCode",
         103,
         show<frmCountryCode>,
         loaded<frmCountryCodeEdit>,
         S("COUNTRY"),
         {{S("CT_CODE"), S("ZZ")}, {S("CT_DESC"), S("Zedland")}},
         S("ZZ"),
         S("UPDATE COUNTRY SET CT_DESC = 'Zedland Republic' WHERE CT_CODE = 'ZZ'"),
         S("txtCountryDesc"),
         S("Zedland Republic"),
         S("SELECT CT_DESC FROM COUNTRY WHERE CT_CODE = 'ZZ'")},
        // Another workstation's royalty rate 8 was once overwritten by the 10 the list showed.
        {"frmNonResidentTaxRate",
         114,
         show<frmNonResidentTaxRate>,
         loaded<frmNonResidentTaxRateEdit>,
         S("NON_RESIDENTS_TAX_RATE"),
         {{S("COUNTRY"), S("Zedland")},
          {S("COUNTRY_CODE"), S("ZZ")},
          {S("INTEREST_RATE"), S("15")},
          {S("ROYALTY_RATE"), S("10")},
          {S("TECHNICAL_SERVICE_RATE"), S("10")},
          {S("SEC_4A_INCOME"), S("10")}},
         S("Zedland"),
         S("UPDATE NON_RESIDENTS_TAX_RATE SET ROYALTY_RATE = '8' WHERE COUNTRY = 'Zedland'"),
         S("txtRoyaltyRate"),
         S("8"),
         S("SELECT ROYALTY_RATE FROM NON_RESIDENTS_TAX_RATE WHERE COUNTRY = 'Zedland'")},
        {"frmPropertyCode",
         110,
         show<frmPropertyCode>,
         loaded<frmPropertyCodeEdit>,
         S("PROPERTY"),
         {{S("PY_ID"), S("Z9")}, {S("PY_TYPE"), S("Kiosk")}},
         S("Z9"),
         S("UPDATE PROPERTY SET PY_TYPE = 'Kiosk and stall' WHERE PY_ID = 'Z9'"),
         S("txtPropertyDesc"),
         S("Kiosk and stall"),
         S("SELECT PY_TYPE FROM PROPERTY WHERE PY_ID = 'Z9'")},
        {"frmPublicRulings",
         116,
         show<frmPublicRulings>,
         loaded<frmPublicRulingsEdit>,
         S("PUBLIC_RULINGS"),
         {{S("PR_KEY"), 901}, {S("PR_NO"), S("9/2099")}, {S("PR_DESC"), S("Gifts")}, {S("PR_RELEASE_DATE"), S("2099")}},
         S("901"),
         S("UPDATE PUBLIC_RULINGS SET PR_DESC = 'Gifts and donations' WHERE PR_KEY = 901"),
         S("txtPR"),
         S("Gifts and donations"),
         S("SELECT PR_DESC FROM PUBLIC_RULINGS WHERE PR_KEY = 901")},
        {"frmState",
         102,
         show<frmState>,
         loaded<frmStateEdit>,
         S("STATES"),
         {{S("CT_CODE"), S("ZZ")}, {S("ST_DESC"), S("North")}},
         S("ZZ"),
         {},
         S("txtState"),
         S("North"),
         {}},
        {"frmYearAssessment",
         101,
         show<frmYearAssessment>,
         loaded<frmYearAssessmentEdit>,
         S("YEAR_ASSESSMENT"),
         {{S("YA"), S("2091")}},
         S("2091"),
         {},
         S("dtpYA"),
         S("2091"),
         {}},
    };
    mainDb().insertRow(S("BANK_CODE"), {{S("BKC_DESC"), S("BANK SATU BERHAD")}, {S("BKC_CODE"), S("BSB")}});
    for (const Family& f : families) {
        SCOPED_TRACE(f.window);
        openedAs(f.module);
        mainDb().insertRow(f.table, f.row);
        codetable::ListWindow* list = f.show();
        list->optAll->click();
        ASSERT_TRUE(select(list->lstView, f.key));
        if (!f.change.isEmpty())
            mainDb().execute(f.change);
        list->cmdEdit_Click();
        QWidget* edit = f.edit();
        ASSERT_NE(edit, nullptr) << said();
        EXPECT_EQ(shownText(edit->findChild<QWidget*>(f.box)), f.changed);
        const QPointer<QWidget> open = edit;
        if (!f.check.isEmpty()) {
            // Saved as opened: the other workstation's figure stays.
            boxes->shown.clear();
            edit->findChild<QPushButton*>(S("cmdSave"))->click();
            EXPECT_TRUE(boxes->sawText(S("Record Updated !"))) << said();
            EXPECT_EQ(storedText(f.check), f.changed);
        }
        processEvents();
        if (open)
            open->close();
        processEvents();
        ASSERT_EQ(f.edit(), nullptr) << said();

        // Deleted after the list was filled: the window says so and does not open.
        list->optAll->click();
        ASSERT_TRUE(select(list->lstView, f.key));
        const auto& [keyColumn, keyValue] = f.row.front();
        mainDb().execute(S("DELETE FROM %1 WHERE %2 = ?").arg(f.table, keyColumn), {keyValue});
        boxes->shown.clear();
        list->cmdEdit_Click();
        EXPECT_EQ(f.edit(), nullptr);
        EXPECT_TRUE(boxes->sawText(S("Record not found !"))) << said();
        list->close();
        processEvents();
    }
}

// The state window stays open after a save that renames its row: read again, it shows the row
// under its new name, not the name the list still shows.
TEST_P(CodeTableEditOnEngines, AStateRenamedInItsWindowReadsBackAsStored)
{
    openedAs(102);
    mainDb().insertRow(S("STATES"), {{S("CT_CODE"), S("ZZ")}, {S("ST_DESC"), S("North")}});
    auto* list = codetable::ShowList<frmState>();
    list->optAll->click();
    ASSERT_TRUE(select(list->lstView, S("ZZ")));
    list->cmdEdit_Click();
    auto* state = forms::loaded<frmStateEdit>();
    ASSERT_NE(state, nullptr);
    state->txtState->setText(S("Northern"));
    state->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(S("Record Updated !")));
    ASSERT_EQ(forms::loaded<frmStateEdit>(), state);
    EXPECT_EQ(list->lstView->currentItem()->text(1), S("North"));  // the list is refilled on closing

    boxes->shown.clear();
    ASSERT_TRUE(state->Form_Load(list));
    EXPECT_EQ(state->txtState->text(), S("Northern"));
    EXPECT_TRUE(boxes->shown.empty());
    state->txtState->setText(S("Far North"));
    state->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(S("Record Updated !")));
    EXPECT_EQ(storedText(S("SELECT ST_DESC FROM STATES WHERE CT_CODE = 'ZZ'")), S("Far North"));
}
