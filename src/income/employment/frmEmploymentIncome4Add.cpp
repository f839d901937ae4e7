/*
 * Shows the benefits in kind of an employment on two tabbed pages, one amount box and Add button
 * per benefit, with running totals. The constructor builds the boxes, moves them onto their pages
 * from two layout tables and connects the rules last. load() fills the boxes and a hidden detail
 * list from details_; from then on a change in a box runs recalc(), which writes the grand total
 * and the mobile phone total. An Add button passes its benefit to frmOther through shared globals.
 * handBack() copies boxes and hidden list into details_ again and gives the total back.
 */
#include "income/employment/EmploymentItemDialogs.h"
#include "income/employment/item_rules.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmOther.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace employment_ui {

using namespace employment;

namespace {

// An item as it stands on its page: the box index (item number - 1), a heading above it, and
// its caption.
struct BenefitRow {
    int box;
    const char* heading;
    const char* caption;
};

// Rows appear in table order, while box decides which amount is shown, so a row can be moved
// without touching stored data. Box 2 is absent because buildFirstPage deals with it by hand.
const BenefitRow kPage1[] = {
    {0, "A.   Motorcars", "1.  Car Value and Fuel"},
    {1, nullptr, "2.  Driver Value"},
    {3, "B.   Household Benefits", "1.  Semi-Furnished with furniture in living room, dining room and bed room"},
    {4, nullptr, "2.  Semi-Furnished with furniture in item B1 and one or more air-conditioner, curtain and carpet"},
    {5, nullptr, "3.  Fully Furnished in item B1 and B2, with kitchen equipment or plates and bowls, or other tools."},
    {6, nullptr, "4.  Payment of utility services and bills, water, electricity and telephone."},
};

// The order here is that of the page and not of the item numbers: boxes 11 to 13 come first, then
// 7, 8, 14, 9 and 10. The row with box 12 must stay, since buildSecondPage creates txtMobiletotal
// when it meets it and recalc() writes to that box.
const BenefitRow kPage2[] = {
    {11, nullptr, "C.   Mobile phones:  Hardware"},
    {12, nullptr, "Bills"},
    {13, nullptr, "D.   Household telephone bills (telephone subscribed by the employer)"},
    {7, nullptr, "E.   Domestic Servant"},
    {8, nullptr, "F.   Gardener"},
    {14, nullptr,
     "G.   Monthly/Annual recreational club membership subscription fees            for club membership (type of "
     "membership: corporate)"},
    {9, nullptr, "H.   Leave Passage"},
    {10, nullptr, "I.    Other Benefits"},
};

}  // namespace

frmEmploymentIncome4Add::frmEmploymentIncome4Add()
    : ItemDialog(QStringLiteral("frmEmploymentIncome4Add"), QStringLiteral("Benefits in Kind"), 9000, 7800)
{
    const std::vector<QWidget*> pages = tabPages(this, SSTab1, 120, 1440, 8760, 5280, {"Page 1", "Page 2"});
    // The boxes start as children of the dialog and get their page and position later. An index
    // that neither table nor buildFirstPage handles would stay on the dialog without a place.
    for (int b = 0; b < kBenefitTypes; ++b) {
        txtAmount[b] = amountBox(this, QStringLiteral("txtAmount(%1)").arg(b), false);
        cmdAdd[b] = tpui::NewButton(this, QStringLiteral("cmdAdd(%1)").arg(b), QStringLiteral("Add"));
    }
    heading(pages[0], QStringLiteral("Benefits in Kind [ Paragraph 13 (1) (b) ]"), 120, 120);
    buildFirstPage(pages[0]);
    buildSecondPage(pages[1]);
    caption(this, QStringLiteral("J.   Total ( A to G )"), 2400, 6840, 2880);
    txtTotalAmount = amountBox(this, QStringLiteral("txtTotalAmount"), false);
    forms::placeTwips(txtTotalAmount, 5520, 6840, 1800, 315);
    cmdExemption = button(this, QStringLiteral("cmdExemption"), QStringLiteral("Exemption"), 120, 7260, 1200);
    addSaveButton(7260);
    // Holds the detail lines while the dialog is open. load() and handBack() address the columns
    // by position, so their order here has to match both.
    lvOther = tpui::NewList(
        this, QStringLiteral("lvOther"),
        {QStringLiteral("Type"), QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Amount"),
         QStringLiteral("Rate"), QStringLiteral("Emp_Prefix"), QStringLiteral("Emp_No"), QStringLiteral("PostEA")},
        {600, 600, 2000, 1200, 600, 600, 1200, 1200});
    lvOther->hide();

    connectRules();
}

// Places a benefit on a page under its heading, if any: caption, box and its Add button. Gives
// the top of the next benefit.
int frmEmploymentIncome4Add::placeBenefit(QWidget* page, int box, const char* headingText, const char* captionText,
                                          int top)
{
    if (headingText) {
        caption(page, QLatin1String(headingText), 120, top, 5000);
        top += 320;
    }
    const QString text = QLatin1String(captionText);
    // Estimates the lines the caption wraps to from its length: up to 60 characters take one, up
    // to 110 two, longer ones three. The 74 characters of item B1 give two lines, so the caption
    // is 510 high and the next benefit starts 675 below this one.
    const int lines = text.size() > 110 ? 3 : text.size() > 60 ? 2 : 1;
    QLabel* l = caption(page, text, 360, top, 4920, 255 * lines);
    l->setWordWrap(true);
    txtAmount[box]->setParent(page);
    forms::placeTwips(txtAmount[box], 5400, top, 1800, 315);
    cmdAdd[box]->setParent(page);
    forms::placeTwips(cmdAdd[box], 7320, top, 900, 315);
    return top + 255 * lines + 165;
}

void frmEmploymentIncome4Add::buildFirstPage(QWidget* page)
{
    int top = 480;
    for (const BenefitRow& r : kPage1)
        top = placeBenefit(page, r.box, r.heading, r.caption, top);
    // Item 3 is kept and counted but not offered.
    txtAmount[2]->setParent(page);
    cmdAdd[2]->setParent(page);
    txtAmount[2]->hide();
    cmdAdd[2]->hide();
}

// Page 2, with the total of the mobile phones under their benefit.
void frmEmploymentIncome4Add::buildSecondPage(QWidget* page)
{
    int top = 180;
    for (const BenefitRow& r : kPage2) {
        top = placeBenefit(page, r.box, r.heading, r.caption, top);
        // Box 12 is the phone bills row, the last of the two mobile phone rows. The total sits 60
        // higher than the next row would, and the 360 added to top keeps that row clear of it.
        if (r.box == 12) {
            caption(page, QStringLiteral("Total mobile phones"), 3360, top - 60, 1980);
            txtMobiletotal = amountBox(page, QStringLiteral("txtMobiletotal"), false);
            forms::placeTwips(txtMobiletotal, 5400, top - 60, 1800, 315);
            top += 360;
        }
    }
}

void frmEmploymentIncome4Add::connectRules()
{
    for (int b = 0; b < kBenefitTypes; ++b) {
        // The two total boxes are left unconnected, so recalc() can write to them without starting
        // itself again.
        connect(txtAmount[b], &QLineEdit::textChanged, this, [this] { recalc(); });
        connect(cmdAdd[b], &QPushButton::clicked, this, [this, b] { cmdAdd_Click(b); });
    }
    connect(cmdExemption, &QPushButton::clicked, this, &frmEmploymentIncome4Add::cmdExemption_Click);
}

void frmEmploymentIncome4Add::load()
{
    for (int b = 0; b < kBenefitTypes; ++b)
        txtAmount[b]->setText(details_.BenefitItems[b].amount);
    // Emptied first, or a second load would add its lines to those already listed.
    lvOther->clear();
    for (const BenefitDetailLine& l : details_.BenefitDetailLines)
        new QTreeWidgetItem(lvOther, {l.item, l.number, l.desc, l.amount, l.rate, l.empPrefix, l.empNo, l.postEA});
    // textChanged is not sent when a box is given the text it already has, so the totals are
    // worked out once more after all boxes are filled.
    recalc();
    SSTab1->setCurrentIndex(0);
}

void frmEmploymentIncome4Add::recalc()
{
    std::array<QString, kBenefitTypes> amounts;
    for (int b = 0; b < kBenefitTypes; ++b)
        amounts[b] = FigureOf(txtAmount[b]);  // the totals follow the typing only as an amount
    const BenefitTotals t = benefitTotals(amounts);
    txtTotalAmount->setText(t.total);
    txtMobiletotal->setText(t.mobile);
}

// Box indexes start at 0 and item numbers at 1, so box 12 goes out as type "13". The three globals
// are set before frmOther opens, because Show is given no more than this window.
void frmEmploymentIncome4Add::cmdAdd_Click(int box)
{
    gItemTitle = benefitTypeName(box + 1);
    gItemType = QString::number(box + 1);
    gItemTargetBox = txtAmount[box];
    frmOther::Show(this);
}

void frmEmploymentIncome4Add::cmdExemption_Click()
{
    OpenExemptionGuide();
}

// Numbers the items afresh from their box index, the hidden item 3 included, so its amount
// survives a load and save unchanged.
bool frmEmploymentIncome4Add::handBack()
{
    for (int b = 0; b < kBenefitTypes; ++b) {
        details_.BenefitItems[b].number = QString::number(b + 1);
        details_.BenefitItems[b].amount = txtAmount[b]->text();
    }
    details_.BenefitDetailLines.clear();
    for (int i = 0; i < lvOther->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvOther->topLevelItem(i);
        // The braces fill the fields of the line in order: item, number, desc, amount, rate,
        // empPrefix, empNo, postEA. This is the column order load() wrote.
        details_.BenefitDetailLines.push_back({row->text(0), row->text(1), row->text(2), row->text(3), row->text(4),
                                               row->text(5), row->text(6), row->text(7)});
    }
    giveBack(txtTotalAmount->text());
    return true;
}

}  // namespace employment_ui
