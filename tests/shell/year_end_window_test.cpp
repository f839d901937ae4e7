// "Year End Processing" of the whole office from its window: the bar names each taxpayer as he
// is carried and the time left, only Cancel acts while the run goes on, and Cancel stops it
// between two taxpayers with what was carried kept.

#include "TestText.h"
#include "ShellFixture.h"

#include "yearend/frmUpdateYear.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <memory>

using namespace shelltest;

namespace year_end_window {

class YearEndWindowTest : public ShellTest {};

TEST_F(YearEndWindowTest, TheWholeOfficeNamesEachTaxpayerAndStopsAtCancel)
{
    openShared();
    const QStringList refs = {S("301"), S("302"), S("303")};
    for (const QString& ref : refs) {
        addTaxpayer(ref, QString(), QString(), S("Taxpayer ") + ref);
        mainDb().insertRow(S("TAX_COMPUTATION"),
                           {{S("TC_KEY"), ref.toInt()}, {S("TC_YA"), S("2009")}, {S("TC_REF_NO"), ref}});
        mainDb().insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_PREFIX"), S("OG")},
                                                  {S("EM_KEY"), ref},
                                                  {S("EM_YA"), S("2009")},
                                                  {S("EM_SOURCENO"), 1},
                                                  {S("EM_SOURCEKEY"), 1}});
        mainDb().insertRow(S("INCOME_EMPLOYMENT"), {{S("EI_KEY"), ref.toInt()},
                                                    {S("EI_YA"), S("2009")},
                                                    {S("EI_REF_PREFIX"), S("OG")},
                                                    {S("EI_REF_NO"), ref},
                                                    {S("EI_SOURCE_NO"), 1},
                                                    {S("EI_GROSS"), S("30,000")}});
    }
    if (mainDb().query(S("SELECT 1 FROM YEAR_ASSESSMENT WHERE YA = '2009'")).isEmpty())
        mainDb().insertRow(S("YEAR_ASSESSMENT"), {{S("YA"), S("2009")}});

    auto* w = forms::form<frmUpdateYear>();
    w->Form_Load(nullptr);
    w->show();
    w->chkAllTaxpayers->click();
    EXPECT_FALSE(w->cboRefNo->isEnabled());
    w->cboYA->setEditText(S("2009"));
    w->chkCurrEmp->setChecked(true);
    ASSERT_TRUE(w->cmdUpdate->isEnabled());
    EXPECT_FALSE(w->cmdCancel->isEnabled());

    // Once the first taxpayer is carried: what the window shows, then Cancel.
    QString shown;
    bool onlyCancel = false;
    QTimer::singleShot(0, w, [&] {
        shown = w->lblProgress->text();
        onlyCancel = w->cmdCancel->isEnabled() && !w->cmdUpdate->isEnabled() && !w->chkCurrEmp->isEnabled();
        w->cmdCancel->click();
    });
    boxes->queue(msgbox::vbYes);
    w->cmdUpdate->click();
    EXPECT_TRUE(shown.startsWith(S("Taxpayer 1 of 3: 301 Taxpayer 301 - about "))) << shown.toStdString();
    EXPECT_TRUE(onlyCancel);
    EXPECT_TRUE(boxes->shown.back().text.startsWith(
        S("Year End Processing cancelled after 1 of 3 taxpayers: 1 carried forward to 2010, each whole")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(mainDb().scalar(S("SELECT COUNT(*) FROM INCOME_EMPLOYMENT WHERE EI_YA = '2010'")).toInt(), 1);
    EXPECT_EQ(mainDb().scalar(S("SELECT EI_REF_NO FROM INCOME_EMPLOYMENT WHERE EI_YA = '2010'")).toString(), S("301"));
    // The run did not go through: the window stays on the year, ready again.
    EXPECT_EQ(w->cboYA->currentText(), S("2009"));
    EXPECT_TRUE(w->lblProgress->text().isEmpty());
    EXPECT_FALSE(w->cmdCancel->isEnabled());
    EXPECT_TRUE(w->cmdUpdate->isEnabled());

    // Run to its end, it moves on to the next year.
    boxes->queue(msgbox::vbYes);
    w->cmdUpdate->click();
    EXPECT_TRUE(
        boxes->shown.back().text.startsWith(S("Year End Processing done ! 3 of 3 taxpayers carried forward to 2010.")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(w->cboYA->currentText(), S("2010"));
    w->close();
    processEvents();
}

// A box shown during a run, with where the bar stood at that moment.
class BarAtBoxes : public msgbox::Provider {
public:
    BarAtBoxes(std::shared_ptr<msgbox::ScriptedProvider> boxes, QProgressBar* bar) : boxes_(std::move(boxes)), bar_(bar)
    {
    }
    msgbox::Answer show(const QString& text, int style, const QString& title) override
    {
        barAt[text] = bar_->value();
        return boxes_->show(text, style, title);
    }
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& text) override
    {
        return boxes_->input(prompt, title, text);
    }
    void beep() override { boxes_->beep(); }
    std::map<QString, int> barAt;

private:
    std::shared_ptr<msgbox::ScriptedProvider> boxes_;
    QProgressBar* bar_;
};

// The window opens on the working taxpayer and year with "Update Current Y/A to next year" alone
// ticked; a run fills the bar to its end before it says it is done, whichever kinds it carries,
// and the bar is empty again for the next run.
TEST_F(YearEndWindowTest, TheYearEndOpensWithTheSourcesTickedAndFillsItsBar)
{
    openShared();
    addTaxpayer(S("301"), QString(), QString(), S("Taxpayer 301"));
    for (const char* ya : {"2009", "2010", "2011"})
        if (mainDb().query(S("SELECT 1 FROM YEAR_ASSESSMENT WHERE YA = ?"), {S(ya)}).isEmpty())
            mainDb().insertRow(S("YEAR_ASSESSMENT"), {{S("YA"), S(ya)}});
    for (const char* ya : {"2009", "2010"}) {
        mainDb().insertRow(S("INCOME_EMPLOYMENT"), {{S("EI_KEY"), S(ya).toInt()},
                                                    {S("EI_YA"), S(ya)},
                                                    {S("EI_REF_PREFIX"), S("OG")},
                                                    {S("EI_REF_NO"), S("301")},
                                                    {S("EI_SOURCE_NO"), 1},
                                                    {S("EI_GROSS"), S("30,000")}});
    }
    gCurRefNo = S("301");
    gCurYA = S("2009");
    auto* w = forms::form<frmUpdateYear>();
    w->Form_Load(nullptr);
    w->show();
    EXPECT_EQ(w->cboRefNo->currentText(), S("301"));
    EXPECT_EQ(w->cboYA->currentText(), S("2009"));
    EXPECT_TRUE(w->chkCurrYear->isChecked());
    for (QCheckBox* other : {w->chkCurrBS, w->chkCurrPL, w->chkCurrRent, w->chkCurrDiv, w->chkCurrEmp})
        EXPECT_FALSE(other->isChecked()) << other->objectName().toStdString();
    EXPECT_EQ(w->ProgressBar1->value(), 0);

    auto barAt = std::make_shared<BarAtBoxes>(boxes, w->ProgressBar1);
    const std::shared_ptr<msgbox::Provider> scripted = msgbox::install(barAt);
    const struct {
        const char* what;
        bool employment;
        const char* next;
    } runs[] = {{"the sources alone", false, "2010"}, {"the sources and the employment income", true, "2011"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        w->chkCurrEmp->setChecked(run.employment);
        boxes->queue(msgbox::vbYes);  // "Are you sure you want to update the current year ..."
        barAt->barAt.clear();
        w->cmdUpdate->click();
        ASSERT_EQ(barAt->barAt.count(S("Year End Processing done !")), 1u);
        EXPECT_EQ(barAt->barAt[S("Year End Processing done !")], 100);
        EXPECT_EQ(w->ProgressBar1->value(), 0);
        EXPECT_EQ(w->cboYA->currentText(), S(run.next));
    }
    msgbox::install(scripted);
    w->close();
    processEvents();
}

}  // namespace year_end_window
