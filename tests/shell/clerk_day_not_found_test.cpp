// A number, a name or a code a clerk types that is not on file is refused with the window's own
// words first, then what was looked for (the text he typed) and where such a record is entered
// first, with the menu item that gets him there: one case for each kind of box that looks a record
// up, in a window of each subsystem, typed key by key and left (or searched for) as he would.

#include "TestText.h"
#include "TestEnvironment.h"
#include "TypeKeys.h"
#include "WholeProgramFixture.h"

#include "app/frmMainMenu.h"
#include "app/registerWindows.h"
#include "computation/save/recompute.h"
#include "session/MainModule.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <vector>

namespace {

class ClerkDayNotFound : public shelltest::WholeProgramTest {
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        connection(schema::DataSource::MovrelB)
            .insertRow(S("TAXP_PROFILE"), {{S("TP_REF_NO_PREFIX"), S("OG")},
                                                {S("TP_REF_NO1"), S("123456")},
                                                {S("TP_REF_NO2"), S("78")},
                                                {S("TP_REF_NO3"), S("9")},
                                                {S("TP_FILE_NO"), S("F-1")},
                                                {S("TP_NAME"), S("ALI BIN ABU")},
                                                {S("TP_NONRESIDENT"), S("No")}});
        ASSERT_TRUE(computation::UpdateComputation(S("2012"), S("OG"), S("123456789"), S("F-1"),
                                                   S("ALI BIN ABU"), QString()));
    }

    void TearDown() override
    {
        closeAll();
        WholeProgramTest::TearDown();
    }

    void closeAll()
    {
        for (QWidget* w : forms::loadedForms()) {
            if (w == main_)
                continue;
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        QApplication::processEvents();
        if (main_)
            main_->setEnabled(true);
    }

    static QWidget* loadedNamed(const QString& name)
    {
        for (QWidget* w : forms::loadedForms())
            if (w->objectName() == name)
                return w;
        return nullptr;
    }
};

// How a window is reached: its menu item, or a component's entry, then a button of it.
std::function<void()> nfMenuItem(const char* window, const char* button = nullptr)
{
    return [=] {
        QWidget* w = menu::findMenuWindow(S(window))();
        ASSERT_NE(w, nullptr) << window;
        forms::ShowMenuForm(w);
        if (button)
            w->findChild<QPushButton*>(S(button))->click();
        QApplication::processEvents();
    };
}

std::function<void()> nfComponent(const char* entry, const char* button = nullptr)
{
    return [=] {
        QWidget* w = menu::findComponentWindow(S("CapitalAllowanceForm"), S(entry))(QStringList());
        ASSERT_NE(w, nullptr) << entry;
        forms::showModeless(w);
        if (button)
            w->findChild<QPushButton*>(S(button))->click();
        QApplication::processEvents();
    };
}

// Types into a box key by key: a combo's text or a text box.
void nfTypeInto(QWidget* box, const QString& text)
{
    box->setFocus(Qt::TabFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(box))
        testing_support::typeInto(combo->lineEdit(), text);
    else
        testing_support::typeInto(qobject_cast<QLineEdit*>(box), text);
}

}  // namespace

TEST_F(ClerkDayNotFound, EveryRecordTypedThatIsNotOnFileSaysWhatWasLookedForAndWhereItIsEnteredFirst)
{
    struct Typed {
        const char* box;
        const char* text;
    };
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* window;            // the window typed into, as it is named
        std::vector<Typed> before;     // typed and left first
        Typed typed;                   // the text that is not on file
        const char* option = nullptr;  // the search option chosen before the search button
        const char* search = nullptr;  // the button pressed after typing; none: the box is left
        std::vector<const char*> said;
    };
    const Case cases[] = {
        {"a reference number: the year-end",
         nfMenuItem("frmUpdateYear"),
         "frmUpdateYear",
         {},
         {"cboRefNo", "98765"},
         nullptr,
         nullptr,
         {"Record not found !", "reference number beginning with \"98765\"",
          "\"A.7   Tax Payer Information\" (Master Data): Add"}},
        {"a year: Form EA",
         nfMenuItem("frmExportToEA"),
         "frmExportToEA",
         {},
         {"cboYA", "1899"},
         nullptr,
         nullptr,
         {"Record not found !", "No year of assessment begins with \"1899\".",
          "\"A.1   Year of Assessment\" (Master Data): Add"}},
        {"a state: the tax agent",
         nfMenuItem("frmTaxAgentDetails"),
         "frmTaxAgentDetails",
         {},
         {"cboState", "Atlantis"},
         nullptr,
         nullptr,
         {"Record not found !", "No state's name begins with \"Atlantis\".", "\"A.2   State\" (Master Data): Add"}},
        {"a code table's search: claim codes",
         nfMenuItem("frmClaimCode"),
         "frmClaimCode",
         {},
         {"txtSearch", "ZZ9"},
         nullptr,
         "cmdSearch",
         {"Record not found", "beginning with \"ZZ9\".", "Add button"}},
        {"a record list's search: the computations",
         nfMenuItem("frmIncomeCalculation"),
         "frmIncomeCalculation",
         {},
         {"txtSearch", "98765"},
         "optRefNo",
         "cmdSearch",
         {"Record not found", "Reference No beginning with \"98765\".", "Add button"}},
        {"an employment source: the employment window",
         nfMenuItem("frmEmploymentIncome", "cmdAdd"),
         "frmEmploymentIncomeAdd",
         {{"cboRefNo", "123456789"}, {"cboYA", "2012"}},
         {"cboSourceNo", "7"},
         nullptr,
         nullptr,
         {"Record not found !", "Taxpayer 123456789 has no employment source \"7\" for YA 2012.",
          "\"A.7   Tax Payer Information\" (Master Data): Edit 123456789, tab \"Employment Source\", Add, for YA "
          "2012."}},
        {"a business source: the capital allowance recalculation",
         nfComponent("RECALCULATE"),
         "frmCARecalculate",
         {{"cboRefNo", "123456789"}, {"cboYA", "2012"}},
         {"cboSourceNo", "1-9"},
         nullptr,
         nullptr,
         {"Record not found !", "Taxpayer 123456789 has no business source \"1-9\" for YA 2012.",
          "tab \"Business Source\", Add, for YA 2012."}},
        {"a capital allowance category: an addition",
         nfComponent("ADDITION", "cmdAdd"),
         "frmCapitalAllowancesAdditionAdd",
         {},
         {"cboCategory", "QQ"},
         nullptr,
         nullptr,
         {"Record not found !", "No capital allowance category's code begins with \"QQ\".",
          "\"A.9   Capital Allowance Category\" (Master Data): Add"}},
        {"a reference number in a report's range: the working sheets",
         nfMenuItem("frmReportHelaianKerja"),
         "frmReportHelaianKerja",
         {},
         {"cboRefNo0", "98765"},
         nullptr,
         nullptr,
         {"Record not found !", "reference number beginning with \"98765\"", "\"A.7   Tax Payer Information\""}},
        {"a partnership: its change of reference number",
         nfMenuItem("frmPartnershipInfoChangeRefNo"),
         "frmPartnershipInfoChangeRefNo",
         {},
         {"cboRefNo", "D999"},
         nullptr,
         nullptr,
         {"Record not found !", "No partnership's reference number begins with \"D999\".",
          "\"A.1   Partnership Information\" (Partnership Master Data): Add"}},
        {"a taxpayer's name: the working taxpayer",
         [this] { main_->mnuLogin->trigger(); },
         "frmLoginBy",
         {},
         {"txtCompany", "Nobody"},
         nullptr,
         nullptr,
         {"Record not found !", "No taxpayer you may work on has a name beginning with \"Nobody\".",
          "\"A.7   Tax Payer Information\" (Master Data): Add"}},
        {"a user ID: the accounts' search",
         nfMenuItem("frmSystemAdmin"),
         "frmSystemAdmin",
         {},
         {"txtSearch", "nobody"},
         "OptUserID",
         "cmdSearch",
         {"Record not found", "User ID beginning with \"nobody\".", "Add button"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        QWidget* window = loadedNamed(S(c.window));
        ASSERT_NE(window, nullptr) << c.window;
        auto typeAndLeave = [&](const Typed& t) {
            QWidget* box = window->findChild<QWidget*>(S(t.box));
            ASSERT_NE(box, nullptr) << t.box;
            nfTypeInto(box, S(t.text));
            testing_support::leaveBox(box);
            QApplication::processEvents();
        };
        for (const Typed& t : c.before)
            typeAndLeave(t);
        boxes->shown.clear();
        if (c.search) {
            if (c.option)
                window->findChild<QRadioButton*>(S(c.option))->click();
            nfTypeInto(window->findChild<QWidget*>(S(c.typed.box)), S(c.typed.text));
            window->findChild<QPushButton*>(S(c.search))->click();
            QApplication::processEvents();
        } else {
            typeAndLeave(c.typed);
        }
        ASSERT_FALSE(boxes->shown.empty()) << "nothing was said";
        const QString said = boxes->texts().front();
        EXPECT_TRUE(said.startsWith(S(c.said.front()))) << said.toStdString();
        for (const char* part : c.said)
            EXPECT_TRUE(said.contains(S(part))) << said.toStdString() << "\n  lacks: " << part;
        closeAll();
    }
}
