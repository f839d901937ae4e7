// "Year End Processing" of the whole office from its window: the bar names each taxpayer as he
// is carried and the time left, only Cancel acts while the run goes on, and Cancel stops it
// between two taxpayers with what was carried kept.

#include "TestText.h"
#include "ShellFixture.h"

#include "administration/frmUpdateYear.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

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

}  // namespace year_end_window
