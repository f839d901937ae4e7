#include "income/employment/EmploymentItemDialogs.h"
#include "income/employment/item_rules.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmNote.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

namespace employment_ui {

using namespace employment;
namespace yr = law;

namespace {

// A stored amount as its box shows it, with the decimals it was stored with: a figure with sen on
// a line held in whole ringgit (brought in, or entered before) is the user's to change, and a
// save of the dialog for another line must not round it behind his back.
QString shownAsStored(const QString& stored, bool separators)
{
    return shownWithItsDecimals(amount::parse(stored), separators);
}

// A receipt line as it stands on its page: the box index, its letter and its caption lines.
struct ReceiptRow {
    int box;
    const char* letter;
    QStringList lines;
};

}  // namespace

frmEmploymentIncome1Add::frmEmploymentIncome1Add()
    : ItemDialog(QStringLiteral("frmEmploymentIncome1Add"), QStringLiteral("Cash Receipt"), 9000, 8400)
{
    heading(this, QStringLiteral("Cash Receipt Under Paragraph 13 (1) (a)"), 120, 1380);

    const std::vector<QWidget*> pages =
        tabPages(this, SSTab1, 120, 1740, 8760, 5280, {"Cash Receipt 1", "Cash Receipt 2", "Cash Receipt 3"});

    createReceiptBoxes();
    buildFirstPage(pages[0]);
    buildPerquisitePage(pages[1]);
    buildThirdPage(pages[2]);

    caption(this, QStringLiteral("Q.   Total ( A to P )"), 2400, 7140, 2880);
    txtTotal = amountBox(this, QStringLiteral("txtTotal"), false);
    forms::placeTwips(txtTotal, 5520, 7140, 1800, 315);
    cmdExemption = button(this, QStringLiteral("cmdExemption"), QStringLiteral("Exemption"), 120, 7800, 1200);
    addSaveButton(7800);

    lvNote = tpui::NewList(this, QStringLiteral("lvNote"), {QStringLiteral("ID"), QStringLiteral("Note")}, {600, 3000});
    lvNote->hide();

    connectRules();
}

// A box, a note button and a caption for each type of receipt; each page then takes its own.
void frmEmploymentIncome1Add::createReceiptBoxes()
{
    for (int b = 0; b < kReceiptTypes; ++b) {
        AmountBox* receipt = amountBox(this, QStringLiteral("txtReceipt(%1)").arg(b), b != kPerquisiteReceipt - 1);
        receipt->setShownDecimals(0);  // whole ringgit once entered
        txtReceipt[b] = receipt;
        cmdReceipt[b] = tpui::NewButton(this, QStringLiteral("cmdReceipt(%1)").arg(b), QStringLiteral("Note"));
        lblReceipt[b] = new QLabel(this);
        lblReceipt[b]->setObjectName(QStringLiteral("lblReceipt(%1)").arg(b));
        lblReceipt[b]->setWordWrap(true);
        lblReceipt[b]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

// Places a receipt line on a page: letter, caption lines, box and its note button. Gives the top
// of the next line.
int frmEmploymentIncome1Add::placeReceipt(QWidget* page, int box, const char* letter, const QStringList& lines, int top)
{
    caption(page, QLatin1String(letter), 120, top, 360);
    lblReceipt[box]->setParent(page);
    lblReceipt[box]->setText(lines.join(QLatin1Char('\n')));
    const int height = 255 * static_cast<int>(lines.size());
    forms::placeTwips(lblReceipt[box], 480, top + 30, 4800, height);
    txtReceipt[box]->setParent(page);
    forms::placeTwips(txtReceipt[box], 5400, top, 1800, 315);
    cmdReceipt[box]->setParent(page);
    forms::placeTwips(cmdReceipt[box], 7320, top, 900, 315);
    return top + std::max(420, height + 120);
}

// Page 1: salary, wages, leave pay, overtime, fee, commission, bonus and tips.
void frmEmploymentIncome1Add::buildFirstPage(QWidget* page)
{
    int top = 180;
    const ReceiptRow first[] = {{0, "A.", {QStringLiteral("Gross Salary")}}, {1, "B.", {QStringLiteral("Wages")}},
                                {2, "C.", {QStringLiteral("Leave Pay")}},    {3, "D.", {QStringLiteral("Overtime")}},
                                {4, "E.", {QStringLiteral("Fee")}},          {5, "F.", {QStringLiteral("Commission")}},
                                {6, "G.", {QStringLiteral("Bonus")}},        {7, "H.", {QStringLiteral("Gross Tips")}}};
    for (const ReceiptRow& r : first)
        top = placeReceipt(page, r.box, r.letter, r.lines, top);
}

// Page 2: the perquisites, less the exempt awards.
void frmEmploymentIncome1Add::buildPerquisitePage(QWidget* p2)
{
    for (int p = 0; p < kPerquisiteLines; ++p) {
        AmountBox* perquisite = amountBox(p2, QStringLiteral("txtReceiptDet(%1)").arg(p), true);
        perquisite->setShownDecimals(0);
        txtReceiptDet[p] = perquisite;
    }
    int top = 180;
    caption(p2, QStringLiteral("J."), 120, top, 360);
    caption(p2, QStringLiteral("Perquisites (cash/in kind)"), 480, top, 4800);
    forms::placeTwips(txtReceiptDet[0], 5400, top, 1800, 315);
    top += 400;
    caption(p2, QStringLiteral("Perquisites (ESOS)"), 480, top, 4800);
    forms::placeTwips(txtReceiptDet[5], 5400, top, 1800, 315);
    top += 400;
    caption(p2, QStringLiteral("Less:"), 480, top, 600);
    Label27 = caption(p2, QString(), 1140, top, 4000);
    Label27->setObjectName(QStringLiteral("Label27"));
    top += 300;
    caption(p2, QStringLiteral("in amount/ value in respect of:-"), 480, top, 4800);
    top += 320;
    const QStringList awards = {
        QStringLiteral("past achievement award"), QStringLiteral("service excellent award"),
        QStringLiteral("long service *award ( * more than 10 years service with same employer)"),
        QStringLiteral("Innovation and Productivity Award")};
    for (int i = 0; i < 4; ++i) {
        caption(p2, QStringLiteral("%1.").arg(i + 1), 480, top, 360);
        QLabel* l = caption(p2, awards[i], 840, top, 4440, i == 2 ? 510 : 255);
        l->setWordWrap(true);
        forms::placeTwips(txtReceiptDet[i + 1], 5400, top, 1800, 315);
        top += i == 2 ? 560 : 400;
    }
    caption(p2, QStringLiteral("5."), 480, top, 360);
    lblReceiptDet4 = caption(p2, QString(), 840, top, 4440, 510);
    lblReceiptDet4->setObjectName(QStringLiteral("lblReceiptDet(4)"));
    lblReceiptDet4->setWordWrap(true);
    txtReceiptDettotal = amountBox(p2, QStringLiteral("txtReceiptDettotal"), false);
    forms::placeTwips(txtReceiptDettotal, 5400, top, 1800, 315);
    top += 600;
    placeReceipt(p2, 8, "", {QStringLiteral("TOTAL ( J - J5 )")}, top);
}

// Page 3: gratuitous receipts, allowances, the telephone, the club and other receipts.
void frmEmploymentIncome1Add::buildThirdPage(QWidget* page)
{
    const ReceiptRow third[] = {
        {9, "K.", {QStringLiteral("Gratuitous Receipts")}},
        {10, "L.", {QStringLiteral("Allowances")}},
        {12,
         "M.",
         {QStringLiteral("Household telephone bills paid by the employer"),
          QStringLiteral("(telephone subscribe by the employee)")}},
        {13,
         "N.",
         {QStringLiteral("Recreational club membership"), QStringLiteral("(type of membership - individual):"),
          QStringLiteral("- entrance fee"), QStringLiteral("- monthly/annual membership; and"),
          QStringLiteral("- term membership"), QStringLiteral("Paid/ reimbursed by the employer")}},
        {11, "P.", {QStringLiteral("Other Receipts")}}};
    int top = 180;
    for (const ReceiptRow& r : third)
        top = placeReceipt(page, r.box, r.letter, r.lines, top);
}

void frmEmploymentIncome1Add::connectRules()
{
    for (int b = 0; b < kReceiptTypes; ++b) {
        connect(txtReceipt[b], &QLineEdit::textChanged, this, [this] { receiptChanged(); });
        connect(cmdReceipt[b], &QPushButton::clicked, this, [this, b] { cmdReceipt_Click(b); });
    }
    for (int p = 0; p < kPerquisiteLines; ++p)
        connect(txtReceiptDet[p], &QLineEdit::textChanged, this, [this] { perquisiteChanged(); });
    connect(cmdExemption, &QPushButton::clicked, this, &frmEmploymentIncome1Add::cmdExemption_Click);
}

void frmEmploymentIncome1Add::load()
{
    const QString& ya = header_.ya;
    Label27->setText(yr::perquisiteLimitCaption(ya));
    lblReceiptDet4->setText(yr::perquisiteSubtotalCaption(ya));
    txtReceiptDet[4]->setEnabled(yr::hasInnovationAward(ya));
    txtReceiptDet[5]->setEnabled(yr::hasEsosPerquisite(ya));
    lvNote->clear();
    for (int r = 1; r <= kReceiptTypes; ++r) {
        const ReceiptItem& item = details_.ReceiptItems[r - 1];
        // Shown without separators until the box is left.
        txtReceipt[r - 1]->setText(shownAsStored(item.amount, false));
        new QTreeWidgetItem(lvNote, {QString::number(r), item.note});
    }
    for (int p = 1; p <= kPerquisiteLines; ++p)
        txtReceiptDet[p - 1]->setText(shownAsStored(details_.PerquisiteItems[p - 1].amount, true));
    receiptChanged();
    SSTab1->setCurrentIndex(0);
}

void frmEmploymentIncome1Add::receiptChanged()
{
    // The total follows the typing only as far as the text typed is an amount.
    std::array<QString, kReceiptTypes> texts;
    for (int b = 0; b < kReceiptTypes; ++b)
        texts[b] = FigureOf(txtReceipt[b]);
    txtTotal->setText(receiptTotal(texts));
}

void frmEmploymentIncome1Add::perquisiteChanged()
{
    std::array<QString, kPerquisiteLines> texts;
    for (int p = 0; p < kPerquisiteLines; ++p)
        texts[p] = FigureOf(txtReceiptDet[p]);
    const PerquisiteFigures f = perquisiteFigures(texts);
    txtReceiptDettotal->setText(f.awards);
    txtReceipt[kPerquisiteReceipt - 1]->setText(f.perquisite);
}

void frmEmploymentIncome1Add::cmdReceipt_Click(int box)
{
    gDetailTitle = lblReceipt[box]->text().section(QLatin1Char('\n'), 0, 0);
    gDetailIndex = QStringLiteral(" %1").arg(box + 1);
    frmNote::Show(this);
}

void frmEmploymentIncome1Add::cmdExemption_Click()
{
    OpenExemptionGuide();
}

std::optional<store::Refusal> frmEmploymentIncome1Add::checkLine()
{
    if (const auto refused = checkAwardLimits(header_.ya, txtReceiptDet[0]->text(), txtReceiptDettotal->text())) {
        // The page of the awards is shown with the box, and its figure selected to be typed over.
        SSTab1->setCurrentIndex(1);
        msgbox::MsgBox(refused->message, msgbox::vbCritical);
        txtReceiptDet[refused->box]->setFocus();
        txtReceiptDet[refused->box]->selectAll();
        return store::Refusal{};
    }
    return std::nullopt;
}

bool frmEmploymentIncome1Add::handBack()
{
    for (int r = 1; r <= kReceiptTypes; ++r) {
        ReceiptItem& item = details_.ReceiptItems[r - 1];
        item.amount = txtReceipt[r - 1]->text();
        // The last note row of the line counts.
        for (int i = 0; i < lvNote->topLevelItemCount(); ++i)
            if (lvNote->topLevelItem(i)->text(0).trimmed() == QString::number(r))
                item.note = lvNote->topLevelItem(i)->text(1);
    }
    for (int p = 1; p <= kPerquisiteLines; ++p)
        details_.PerquisiteItems[p - 1].amount = txtReceiptDet[p - 1]->text();
    details_.EsosPerquisite = txtReceiptDet[kEsosLine - 1]->text();
    giveBack(txtTotal->text());
    return true;
}

}  // namespace employment_ui
