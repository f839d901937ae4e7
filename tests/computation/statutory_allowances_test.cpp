// The reinvestment- and export-allowance lists of the worksheet, their total boxes, the check
// before a save, and the dialogs that edit one source's allowance and its items.

#include "statutory_fixture.h"

#include "computation/dialog_models/allowance_dialogs.h"
#include "computation/engine/statutory.h"

using namespace computation;
using namespace statutory_test;

namespace {

// Builds a reinvestment-allowance row in the column order of RARow. Total and balance carried
// forward start as "0", so any other figure found in them later was worked out by the code under
// test. The adjustment is left at "0" unless a case gives one.
RARow raRow(const char* source, const char* bf, const char* year, const char* utilised, const char* withdrawal,
            const char* adjustment = "0")
{
    RARow r = row<RARow>({source, bf, year, "0", utilised, "0", "Trading", withdrawal, adjustment});
    return r;
}

}  // namespace

// Each case puts one row into the business or the partnership list, refreshes that list and reads
// back the total and the balance carried forward. The two lists need separate cases because they
// treat a withdrawal above the balance brought forward differently.
TEST_F(StatutoryTest, ReinvestmentAllowanceRowsOfBusinessAndPartnershipSources)
{
    struct Case {
        const char* what;
        RARow row;
        bool partnership;
        const char* total;
        const char* carried;
    };
    // Total is brought forward less withdrawal plus the year's allowance: 1,000 - 300 + 2,000 =
    // 2,700, and less 2,500 utilised 200 is carried. With 100 brought forward and 300 withdrawn, a
    // business row stops the difference at 0 and keeps the full 500, while a partnership row gives
    // 100 - 300 + 500 = 300. The adjustment stays out of the total and is subtracted from the
    // balance, so -500 turns 800 into 1,300.
    const Case cases[] = {
        {"withdrawal from the balance brought forward", raRow("1-1", "1,000", "2,000", "2,500", "300"), false, "2,700",
         "200"},
        {"business: a withdrawal above the balance spares the year's allowance", raRow("1-1", "100", "500", "0", "300"),
         false, "500", "500"},
        {"partnership: it does not", raRow("3", "100", "500", "0", "300"), true, "300", "300"},
        {"over-utilised: nothing carried forward", raRow("1-1", "0", "700", "900", "0"), false, "700", "0"},
        {"adjustment", raRow("1-1", "1,000", "0", "200", "0", "-500"), false, "1,000", "1,300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sheet for each case keeps the rows of the previous one out of the list, so index 0
        // below is the case's own row.
        auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
        if (c.partnership) {
            ws->statutory->lstRAPartnership.push_back(c.row);
            RefreshRA_Partnership(*ws);
        } else {
            ws->statutory->lstRABusiness.push_back(c.row);
            RefreshRA_Business(*ws);
        }
        const RARow& r = c.partnership ? ws->statutory->lstRAPartnership[0] : ws->statutory->lstRABusiness[0];
        EXPECT_EQ(r[RARow::Total], QLatin1String(c.total));
        EXPECT_EQ(r[RARow::BalanceCF], QLatin1String(c.carried));
        // With a single row in the list, the total box must equal that row's balance carried
        // forward.
        EXPECT_EQ(ws->text(c.partnership ? Fig::txtRABalcf_P : Fig::txtRABalcf), QLatin1String(c.carried));
    }
}

TEST_F(StatutoryTest, ReinvestmentAllowanceTotalBoxes)
{
    auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
    StatutoryState& s = *ws->statutory;
    // The boxes add up both rows: 2,000 + 400 = 2,400 for the year, 2,700 + 400 = 3,100 available
    // and 200 + 300 = 500 carried forward.
    s.lstRABusiness = {raRow("1-1", "1,000", "2,000", "2,500", "300"), raRow("1-2", "0", "400", "100", "0")};
    RefreshRA_Business(*ws);
    Calculate_RABalance_Business(*ws);
    EXPECT_EQ(ws->text(Fig::txtRABalbf), QStringLiteral("1,000"));
    EXPECT_EQ(ws->text(Fig::txtRAReinvest), QStringLiteral("2,400"));
    EXPECT_EQ(ws->text(Fig::txtRAWithdrawal), QStringLiteral("300"));
    EXPECT_EQ(ws->text(Fig::txtRABalReIn), QStringLiteral("3,100"));
    EXPECT_EQ(ws->text(Fig::txtRABalcf), QStringLiteral("500"));

    // The boxes' own rule: a box without a number counts 0, and no balance is held at 0.
    ws->set(Fig::txtRAWithdrawal, QStringLiteral("200"));
    ws->set(Fig::txtRAReinvest, QStringLiteral("500"));
    ws->set(Fig::txtRAUtilised, QStringLiteral("1,500"));
    ws->set(Fig::txtRABalbf, QStringLiteral("abc"));
    EXPECT_EQ(ws->text(Fig::txtRABalbf), QStringLiteral("0"));
    ws->set(Fig::txtRABalbf, QStringLiteral("1,000"));
    // 1,000 - 200 + 500 = 1,300, and less 1,500 utilised the box goes to -200. A business row with
    // the same shortfall would carry 0.
    EXPECT_EQ(ws->text(Fig::txtRABalReIn), QStringLiteral("1,300"));
    EXPECT_EQ(ws->text(Fig::txtRABalcf), QStringLiteral("-200"));

    // An empty list leaves the boxes as they are.
    s.lstRABusiness.clear();
    RefreshRA_Business(*ws);
    EXPECT_EQ(ws->text(Fig::txtRABalcf), QStringLiteral("-200"));
}

TEST_F(StatutoryTest, AnOverUtilisedAllowanceStopsTheSave)
{
    auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
    EXPECT_EQ(Check_RAUtilised(*ws), std::nullopt);
    // The sixth cell is the balance carried forward, the figure that the check reads. It is
    // written directly and the list is not refreshed, because a refresh holds the balance of an
    // over-utilised business row at 0.
    ws->statutory->lstRABusiness.push_back(row<RARow>({"1-1", "0", "0", "0", "0", "-1"}));
    ws->statutory->lstRAPartnership.push_back(row<RARow>({"3", "0", "0", "0", "0", "-5"}));
    // The refusal is the window's to show; the check itself shows nothing.
    const std::optional<msgbox::Box> business = Check_RAUtilised(*ws);
    ASSERT_TRUE(business);
    EXPECT_EQ(business->text, QStringLiteral("The Reinvestment Allowance (Business) Utilised during the year is "
                                             "cannot greater than Reinvestment Allowance (Business) Total !"));
    EXPECT_EQ(business->title, QStringLiteral("Movrel Ombri"));
    EXPECT_EQ(business->style, msgbox::vbCritical | msgbox::vbOKOnly);
    EXPECT_TRUE(boxes->shown.empty());
    ws->statutory->lstRABusiness.clear();
    const std::optional<msgbox::Box> partnership = Check_RAUtilised(*ws);
    ASSERT_TRUE(partnership);
    EXPECT_EQ(partnership->text, QStringLiteral("The Reinvestment Allowance (Partnership) Utilised during the year is "
                                                "cannot greater than Reinvestment Allowance (Partnership) Total !"));
    // A negative balance written in brackets counts as negative too.
    ws->statutory->lstRAPartnership.clear();
    ws->statutory->lstRABusiness.push_back(row<RARow>({"1-2", "0", "0", "0", "0", "(1,000)"}));
    EXPECT_TRUE(Check_RAUtilised(*ws));
    ws->statutory->lstRABusiness.clear();
    EXPECT_EQ(Check_RAUtilised(*ws), std::nullopt);
}

TEST_F(StatutoryTest, ExportAllowanceRowsAndTheirTotals)
{
    auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
    StatutoryState& s = *ws->statutory;
    EXPECT_EQ(Total_EAUtilised(*ws), 0);
    EXPECT_EQ(Total_EABalanceCF(*ws), 0);
    // The cells are source, name, brought forward, for the year, total, utilised. Row 1-1 gives
    // 1,500 + 2,000 = 3,500 less 3,000 = 500, row 1-2 uses 1,200 of 1,000 and is held at 0, and
    // 1,234.60 is rounded to 1,235.
    s.lstEABusiness = {row<EARow>({"1-1", "", "1,500", "2,000", "0", "3,000"}),
                       row<EARow>({"1-2", "", "0", "1,000", "0", "1,200"}),
                       row<EARow>({"1-3", "", "1,234.60", "0", "0", "0"})};
    s.lstEAPartnership = {row<EARow>({"3", "", "300", "0", "0", "0"})};
    RefreshEA_Business(*ws);
    RefreshEA_Partnership(*ws);
    const char* expected[][2] = {{"3,500", "500"}, {"1,000", "0"}, {"1,235", "1,235"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.lstEABusiness[i][EARow::Total], QLatin1String(expected[i][0]));
        EXPECT_EQ(s.lstEABusiness[i][EARow::BalanceCF], QLatin1String(expected[i][1]));
    }
    // The totals run over the business and partnership lists together. Utilised counts the full
    // 1,200 of row 1-2 although that row had only 1,000: 3,000 + 1,200 = 4,200.
    EXPECT_EQ(Total_EAUtilised(*ws), 4200);
    EXPECT_EQ(Total_EABalanceCF(*ws), 500 + 1235 + 300);
}

TEST_F(StatutoryTest, ReinvestmentAllowanceDialog)
{
    auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
    StatutoryState& s = *ws->statutory;
    s.lstRABusiness = {raRow("1-1", "1,000", "2,000", "500", "0"), raRow("1-2", "0", "0", "0", "0")};
    s.lstRAPartnership = {raRow("3", "100", "500", "0", "0")};
    // The business row of the same source must be there as well, since saving the dialog also
    // writes the reduced balance and the new total into it.
    BusinessRow b = row<BusinessRow>({"1-1"});
    b[BusinessRow::QCExpenditureAmount] = QStringLiteral("2,000");
    s.lstView = {b};
    // An item belongs to the dialog only if both its mode and its source match. The second differs
    // in source and the third in mode, so "old" alone is listed.
    ws->lvWithdrawal = {{"1", "old", "100", "", "RAW", "1-1"},
                        {"1", "other source", "50", "", "RAW", "1-2"},
                        {"1", "RA/ITA", "70", "", "WITH", "1-1"}};

    RADialog dlg(*ws, QStringLiteral("Business"), QStringLiteral("Reinvestment Allowance (Business)"), 0);
    EXPECT_FALSE(dlg.isReinvestEditable());
    // The row's own total cell still holds "0"; the dialog works out 1,000 + 2,000 = 3,000 when it
    // opens.
    EXPECT_EQ(dlg.text("txtRABalReIn"), QStringLiteral("3,000"));
    ASSERT_EQ(dlg.lvWithdrawal.size(), 1u);
    EXPECT_EQ(dlg.lvWithdrawal[0].item, QStringLiteral("old"));

    // A withdrawal above the balance brought forward: the subtotal shows 0 and the total is the
    // year's allowance; an adjustment below zero raises the balance carried forward.
    dlg.set("txtRAWithdraw", QStringLiteral("1,500"));
    EXPECT_EQ(dlg.text("txtRATotalWith"), QStringLiteral("0"));
    EXPECT_EQ(dlg.text("txtRABalReIn"), QStringLiteral("2,000"));
    // 2,000 less the 500 utilised. The adjustment is then subtracted from this 1,500: -1,000 gives
    // 2,500, and 3,000 would give -1,500, which is held at 0.
    EXPECT_EQ(dlg.text("txtRABalcf"), QStringLiteral("1,500"));
    dlg.set("txtRAAdjustment", QStringLiteral("-1,000"));
    EXPECT_EQ(dlg.text("txtRABalcf"), QStringLiteral("2,500"));
    dlg.set("txtRAAdjustment", QStringLiteral("3,000"));
    EXPECT_EQ(dlg.text("txtRABalcf"), QStringLiteral("0"));

    // Items of the dialog replace the source's withdrawal and adjustment items only.
    RAITAList list(QStringLiteral("RAWITHDRAW"), dlg.lvWithdrawal,
                   [&](const QString& total) { dlg.setItemTotal(QStringLiteral("RAWITHDRAW"), total); });
    // No index means a new item. Its 400 joins the 100 of "old", and after closing, the withdrawal
    // box shows 500 in place of the 1,500 typed in before.
    EXPECT_TRUE(list.saveDetail(std::nullopt, QStringLiteral("machinery sold"), QStringLiteral("400"), QString()));
    list.close();
    EXPECT_EQ(dlg.text("txtRAWithdraw"), QStringLiteral("500"));

    ASSERT_TRUE(dlg.save());
    ASSERT_FALSE(dlg.boxes().told.boxes.empty());
    EXPECT_EQ(dlg.boxes().told.boxes.back().text, QStringLiteral("Record Saved !"));
    const RARow& r = s.lstRABusiness[0];
    EXPECT_EQ(r[RARow::Withdrawal], QStringLiteral("500"));
    EXPECT_EQ(r[RARow::Adjustment], QStringLiteral("3,000"));
    EXPECT_EQ(r[RARow::BalanceCF], QStringLiteral("0"));
    // The withdrawal now lies within the balance, so the business row gets 1,000 - 500 = 500
    // brought forward and 500 + 2,000 = 2500 in total, the latter stored without a thousands
    // separator.
    EXPECT_EQ(s.lstView[0][BusinessRow::BalancingAllowance], QStringLiteral("500"));
    EXPECT_EQ(s.lstView[0][BusinessRow::Total1], QStringLiteral("2500"));
    std::vector<QString> items;
    for (const WithdrawalItem& w : ws->lvWithdrawal)
        items.push_back(w.item + QLatin1Char('/') + w.mode + QLatin1Char('/') + w.sourceNo);
    // The kept items come first in their old order, and the dialog's items are appended after
    // them.
    EXPECT_EQ(items, (std::vector<QString>{"other source/RAW/1-2", "RA/ITA/WITH/1-1", "old/RAW/1-1",
                                           "machinery sold/RAW/1-1"}));

    // Opened again, the dialog lists what was saved.
    RADialog again(*ws, QStringLiteral("Business"), QStringLiteral("Reinvestment Allowance (Business)"), 0);
    EXPECT_EQ(again.lvWithdrawal.size(), 2u);

    // A partnership row: the year's allowance may be changed, the business rows stay.
    RADialog partnership(*ws, QStringLiteral("Partnership"), QStringLiteral("Reinvestment Allowance (Partnership)"), 0);
    EXPECT_TRUE(partnership.isReinvestEditable());
    partnership.set("txtRAReinvest", QStringLiteral("900"));
    ASSERT_TRUE(partnership.save());
    // 100 brought forward plus the changed 900. The business row checked next must still hold the
    // 500 of the earlier save.
    EXPECT_EQ(s.lstRAPartnership[0][RARow::Total], QStringLiteral("1,000"));
    EXPECT_EQ(s.lstView[0][BusinessRow::BalancingAllowance], QStringLiteral("500"));
}

TEST_F(StatutoryTest, ExportAllowanceDialog)
{
    auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
    StatutoryState& s = *ws->statutory;
    // Stored figures that do not agree with each other are shown as they are.
    s.lstEABusiness = {row<EARow>({"1-1", "Trading", "100", "200", "999", "50", "1"})};
    s.lstEAPartnership = {row<EARow>({"3", "Partnership 3", "1,000", "500", "1,500", "1,200", "300"})};

    EADialog business(*ws, QStringLiteral("Business"), 0);
    EXPECT_FALSE(business.isSaveEnabled());
    // 100 + 200 would be 300, so the 999 shows that opening the dialog calculates nothing.
    EXPECT_EQ(business.text("txtEABalReIn"), QStringLiteral("999"));
    EXPECT_EQ(business.caption(), QStringLiteral("Increased Exports Allowance for Qualifying Services - Business"));

    EADialog dlg(*ws, QStringLiteral("Partnership"), 0);
    dlg.set("txtEAReinvest", QStringLiteral("100"));
    EXPECT_EQ(dlg.text("txtEABalReIn"), QStringLiteral("1,100"));
    // 1,000 + 100 = 1,100 less 1,200 utilised. The box keeps the negative figure, the save is
    // refused and the stored row stays at 500 for the year.
    EXPECT_EQ(dlg.text("txtEABalcf"), QStringLiteral("-100"));
    EXPECT_FALSE(dlg.save());
    ASSERT_FALSE(dlg.boxes().told.boxes.empty());
    EXPECT_EQ(dlg.boxes().told.boxes.back().text,
              QStringLiteral("The EA Utilised during the year is cannot greater than Exports Allowance Total !"));
    EXPECT_EQ(s.lstEAPartnership[0][EARow::ForTheYear], QStringLiteral("500"));

    dlg.set("txtEAReinvest", QStringLiteral("700"));
    ASSERT_TRUE(dlg.save());
    // 1,000 + 700 = 1,700, less 1,200 leaves 500. Comparing the whole row also proves that source,
    // name, brought forward and utilised are untouched.
    const EARow expected = row<EARow>({"3", "Partnership 3", "1,000", "700", "1,700", "1,200", "500"});
    EXPECT_EQ(s.lstEAPartnership[0], expected);
}

TEST_F(StatutoryTest, WithdrawalItemList)
{
    // The list works on the items of one mode, here the three marked RAA, and 1,000 + 250 + 10 =
    // 1,260. The RAW item stands first to show that it is neither counted nor lost.
    std::vector<WithdrawalItem> caller = {{"1", "withdrawal", "300", "", "RAW", ""},
                                          {"1", "a", "1,000", "", "RAA", ""},
                                          {"2", "b", "250", "n", "RAA", ""},
                                          {"3", "c", "10", "", "RAA", ""}};
    QString total;
    RAITAList list(QStringLiteral("RAADJUSTED"), caller, [&](const QString& t) { total = t; });
    EXPECT_EQ(list.caption(), QStringLiteral("RA - Adjustment"));
    EXPECT_EQ(list.txtTotalAmount(), QStringLiteral("1,260"));

    // Deleting the second of three numbers the rest 1 and 2; an added item comes third.
    EXPECT_TRUE(list.mayDelete(1));
    list.deleteItem(1);
    ASSERT_EQ(list.lstViewRAITA().size(), 2u);
    EXPECT_EQ(list.lstViewRAITA()[1].no, QStringLiteral("2"));
    EXPECT_EQ(list.lstViewRAITA()[1].description, QStringLiteral("c"));
    EXPECT_EQ(list.txtTotalAmount(), QStringLiteral("1,010"));
    // An adjustment may be negative; a withdrawal may not.
    EXPECT_TRUE(list.acceptsNegative());
    EXPECT_TRUE(list.saveDetail(std::nullopt, QStringLiteral("d"), QStringLiteral("-500"), QString()));
    EXPECT_EQ(list.lstViewRAITA()[2].no, QStringLiteral("3"));
    EXPECT_EQ(list.txtTotalAmount(), QStringLiteral("510"));
    // A description of blanks counts as missing, so the item is refused and the total stays at
    // 510.
    EXPECT_FALSE(list.saveDetail(std::nullopt, QStringLiteral("  "), QStringLiteral("1"), QString()));
    EXPECT_EQ(list.told.boxes.back().text, QStringLiteral("Item expected !"));
    list.close();
    EXPECT_EQ(total, QStringLiteral("510"));
    // One RAW item kept plus three adjustments: "a", "c" and the added "d". They are numbered from
    // 1 within their own mode, which matches the index here because the RAW item holds place 0.
    ASSERT_EQ(caller.size(), 4u);
    EXPECT_EQ(caller[0].mode, QStringLiteral("RAW"));
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(caller[i].id, QString::number(i));
        EXPECT_EQ(caller[i].mode, QStringLiteral("RAA"));
    }

    RAITAList withdrawals(QStringLiteral("RAWITHDRAW"), caller, [&](const QString& t) { total = t; });
    EXPECT_FALSE(withdrawals.acceptsNegative());
    EXPECT_TRUE(withdrawals.mayDelete(0));
    // This removes the only RAW item, so the total falls to 0 and the three adjustments remain
    // with the caller.
    withdrawals.deleteItem(0);
    withdrawals.close();
    EXPECT_EQ(total, QStringLiteral("0"));
    EXPECT_EQ(caller.size(), 3u);

    // A caller without items of the mode: closing at once gives "0" and keeps the rest.
    RAITAList empty(QStringLiteral("WITHDRAWRAITA"), caller, [&](const QString& t) { total = t; });
    EXPECT_EQ(empty.caption(), QStringLiteral("Withdrawal of RA"));
    EXPECT_FALSE(empty.canEdit());
    empty.close();
    EXPECT_EQ(total, QStringLiteral("0"));
    EXPECT_EQ(caller.size(), 3u);
}
