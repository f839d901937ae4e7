#include "computation/windows/frmIncomeCALEmploymentIncomeView.h"

#include "computation/ComputationContext.h"
#include "computation/dialog_models/source_views.h"
#include "computation/engine/Worksheet.h"
#include "computation/schema/employment_columns.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <optional>

namespace {

QLineEdit* shown(QWidget* parent, const char* name, int left, int top, int width, bool amount)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    forms::setReadOnlyBox(b);
    if (amount)
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::placeTwips(b, left, top, width, 315);
    return b;
}

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    forms::placeTwips(l, left, top + 30, width, 255);
    return l;
}

// The captions read "&&" as one ampersand.
QString shownCaption(const char* text)
{
    return QString::fromLatin1(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

using A = source_columns::EmploymentAmount;

// A caption of the record's sheet, with the amount its box shows (none for a heading).
struct RecordLine {
    int tab;
    const char* caption;
    std::optional<A> amount;
};

const RecordLine kRecordLines[] = {
    {0, "A.   Receipt Under Paragraph 13 (1)(a)", std::nullopt},
    {0, "1. Cash Receipt", A::CashReceipt},
    {0, "2. Gratuity", A::Gratuity},
    {0, "3. Tax Allowance / Tax Borne by Employer", A::TaxAllowance},
    {0, "4. Total ( A1 to A3 )", A::Total},
    {0, "B.   Value of Benefit in Kind [ Paragraph 13 (1) (b) ]", A::BenefitInKind},
    {0, "C.   Benefit in Kind on Accommodation [ Paragraph 13 (1) (c) ]", A::BenefitAccom},
    {0, "D.   Refund from Provident Fund / Unapproved pension scheme (Employer Protion only) [ Paragraph 13 (1) (d) ]",
     A::ProvidentRefund},
    {0, "E.   Compensation for Loss of Job [ Paragraph 13 (1) (e) ]", A::LossOfJob},
    {0, "F.   Gross Employment Income ( A to E )", A::Gross},
    {1, "Less:", std::nullopt},
    {1, "G.   Subscription to Professional Body", A::Subscription},
    {1, "H.   Entertainment Expenses", A::Entertainment},
    {1, "J.   Travelling Expenses", A::Travelling},
    {1, "K.   Expenses related to Accommodation Provided by Employer", std::nullopt},
    {1, "1.  Value of Accommodation Computed :", std::nullopt},
    {1, "(a)  Household benefits related to accommodation", A::HouseHold},
    {1, "(b)  Benefit in kind on Accommodation ( Amount from C )", A::BenefitAccom2},
    {1, "(c)  Total [ K1(a) + K1(b) ]", A::TotalK},
    {1, "2.  House Rental and Furniture Paid [ Paragraph 38 (1) (a) ]", A::HouseRental},
    {1, "3.  Quit Rent, Assessment, Insurance Premium && upkeep of Premise       [ Paragraph 38 (1) (b) ]",
     A::QuitRentAndEtc},
    {1, "4.  Total Expenses ( K2 + k3 )", A::TotalExpenses},
    {1, "5.  Expenses Eligible to Claim [ K1 (c) or K4 whichever is lower ]", A::ExpEligibleToClaim},
    {1, "L.   Total ( G to K5 )", A::TotalL},
    {1, "M.   Statutory Employment Income ( F less L )", A::StatutoryIncome}};

}  // namespace

frmIncomeCALEmploymentIncomeView::frmIncomeCALEmploymentIncomeView()
{
    setObjectName(QStringLiteral("frmIncomeCALEmploymentIncomeView"));
    setWindowTitle(QStringLiteral("Income Calculation - Statutory Employment Income - View"));
    forms::sizeTwips(this, 9840, 6600);
    caption(this, QStringLiteral("Year of Assessment"), 120, 120, 1800);
    txtYA = shown(this, "txtYA", 2040, 120, 1095, false);
    caption(this, QStringLiteral("Reference No"), 3300, 120, 1290);
    lblPrefix = caption(this, QString(), 4620, 120, 375);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    txtRefNo = shown(this, "txtRefNo", 5040, 120, 1575, false);
    caption(this, QStringLiteral("File No"), 6840, 120, 800);
    txtFileNo = shown(this, "txtFileNo", 7680, 120, 2040, false);
    caption(this, QStringLiteral("Name"), 120, 480, 1800);
    txtName = shown(this, "txtName", 2040, 480, 4575, false);
    caption(this, QStringLiteral("IC No"), 6840, 480, 800);
    txtIC = shown(this, "txtIC", 7680, 480, 2040, false);
    lstView = forms::placedTwips<QTreeWidget>(this, QStringLiteral("lstView"), {120, 960, 9600, 4440});
    lstView->setRootIsDecorated(false);
    lstView->setAllColumnsShowFocus(true);
    lstView->setHeaderLabels(computation::views::employmentListHeadings());
    lstView->setColumnHidden(0, true);
    caption(this, QStringLiteral("Total Statutory Income (Employment)"), 4140, 5580, 3480);
    txtStatutoryIncome = shown(this, "txtStatutoryIncome", 7680, 5550, 2040, true);
    txtStatutoryIncome->setText(QStringLiteral("0"));
    lblUnreadable = caption(this, QString(), 120, 5940, 9600);
    lblUnreadable->setObjectName(QStringLiteral("lblUnreadable"));
    lblUnreadable->setWordWrap(true);
    lblUnreadable->setStyleSheet(QStringLiteral("color: #b00000"));
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
}

frmIncomeCALEmploymentIncomeView* frmIncomeCALEmploymentIncomeView::Show(frmIncomeCalculationEdit* worksheet)
{
    return forms::OpenEntryFormFor<frmIncomeCALEmploymentIncomeView>(worksheet);
}

void frmIncomeCALEmploymentIncomeView::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    worksheet_ = worksheet;
    forms::disableCallerWhileOpen(this, worksheet);
    const computation::ComputationRecord& rec = worksheet->model().gCurComputation;
    txtYA->setText(rec.YA);
    lblPrefix->setText(rec.RefPrefix);
    txtRefNo->setText(rec.RefNo);
    txtIC->setText(rec.IcNo);
    txtName->setText(rec.TaxpayerName);
    txtFileNo->setText(rec.FileNo);
    forms::Reported([this] { LoadEmploymentIncomeList(); });
}

void frmIncomeCALEmploymentIncomeView::LoadEmploymentIncomeList()
{
    lstView->clear();
    const computation::views::EmploymentList list =
        computation::views::employmentIncomeList(worksheet_->model().db(), txtYA->text(), txtRefNo->text());
    for (const QStringList& r : list.rows) {
        auto* item = new QTreeWidgetItem(lstView, r);
        for (int c = 9; c < r.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
    txtStatutoryIncome->setText(list.total);
    lblUnreadable->setText(list.unreadable);
}

void frmIncomeCALEmploymentIncomeView::lstView_DblClick()
{
    if (lstView->topLevelItemCount() > 0)
        frmIncomeCALEmploymentIncome::Show(this);
}

// ---------------------------------------------------------------------------------------------

frmIncomeCALEmploymentIncome::frmIncomeCALEmploymentIncome()
{
    setObjectName(QStringLiteral("frmIncomeCALEmploymentIncome"));
    setWindowTitle(QStringLiteral("Income Calculation - Employment Income - View"));
    forms::sizeTwips(this, 9840, 7200);
    caption(this, QStringLiteral("Employment Source"), 120, 120, 1800);
    txtSourceNo = shown(this, "txtSourceNo", 2040, 120, 735, false);
    txtSource = shown(this, "txtSource", 2880, 120, 6840, false);
    auto* title = caption(this, QStringLiteral("Computation of Statutory Employment Income"), 120, 540, 6000);
    dialogs::makeBold(title);
    SSTab1 = forms::placedTwips<QTabWidget>(this, QStringLiteral("SSTab1"), {120, 900, 9600, 6120});
    QWidget* pages[2] = {new QWidget, new QWidget};
    SSTab1->addTab(pages[0], QStringLiteral("&Employment Income 1"));
    SSTab1->addTab(pages[1], QStringLiteral("&Employment Income 2"));
    int top[2] = {120, 120};
    for (const RecordLine& l : kRecordLines) {
        QLabel* c = caption(pages[l.tab], shownCaption(l.caption), 120, top[l.tab], l.amount ? 6600 : 9000);
        c->setWordWrap(true);
        if (l.amount)
            shown(pages[l.tab], source_columns::employmentAmount(*l.amount).box, 7320, top[l.tab], 1695, true)
                ->setText(QStringLiteral("0"));
        top[l.tab] += l.tab == 0 && l.amount && QLatin1String(l.caption).size() > 80 ? 480 : 360;
    }
}

QLineEdit* frmIncomeCALEmploymentIncome::amountBox(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

frmIncomeCALEmploymentIncome* frmIncomeCALEmploymentIncome::Show(frmIncomeCALEmploymentIncomeView* list)
{
    return forms::OpenEntryFormFor<frmIncomeCALEmploymentIncome>(list);
}

void frmIncomeCALEmploymentIncome::Form_Load(frmIncomeCALEmploymentIncomeView* list)
{
    list_ = list;
    forms::disableCallerWhileOpen(this, list);
    forms::Reported([this] { LoadEmploymentIncomeRecord(); });
    SSTab1->setCurrentIndex(0);
}

void frmIncomeCALEmploymentIncome::LoadEmploymentIncomeRecord()
{
    QTreeWidgetItem* selected = list_ ? list_->lstView->currentItem() : nullptr;
    if (!selected || !list_->worksheet())
        return;
    bool ok = false;
    const qint64 key = selected->text(0).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    const auto record = computation::views::employmentIncomeRecord(list_->worksheet()->model().db(), key);
    if (!record)
        return;
    txtSourceNo->setText(record->value(QLatin1String(source_columns::employment::kSourceNo)));
    txtSource->setText(record->value(QLatin1String(source_columns::employment::kSource)));
    for (const RecordLine& l : kRecordLines)
        if (l.amount) {
            const source_columns::SourceColumn& c = source_columns::employmentAmount(*l.amount);
            amountBox(QLatin1String(c.box))->setText(record->value(QLatin1String(c.name)));
        }
}
