#include "shell/dialogs/mduFinderB.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "shell/forms/FormHelpers.h"
#include "shell/dialogs/frmFinderB.h"
#include "shell/dialogs/frmFinderBusinessCode.h"

#include <QApplication>

QPointer<QWidget> gFinderTarget;
QPointer<QWidget> gFinderCategoryBox;
QPointer<QWidget> gFinderTypeBox;

namespace {

QWidget* callingWindow()
{
    // The dialog serves the window of the control that receives the value.
    if (gFinderTarget)
        return gFinderTarget->window();
    return QApplication::activeWindow();
}

void show(const finder::Settings& settings, bool focusTarget = true)
{
    if (focusTarget && gFinderTarget)
        gFinderTarget->setFocus();
    frmFinderB* f = frmFinderB::Load(callingWindow());
    f->settings = settings;
    f->Finder_ColumnOrder(settings.Finder_ColumnOrder);
    f->Finder_ReturnControl = gFinderTarget;
    f->Show();
}

}  // namespace

void FindYearOfAssessment(const QString& callerName)
{
    show(finder::YearOfAssessment(callerName));
}

void FindTaxpayer(const QString& ya, const QString& callerName)
{
    // The default-account dialog's target is hidden: it keeps the focus where it is.
    show(finder::Taxpayer(ya, callerName), callerName != QLatin1String("Default Account"));
}

void FindPartnershipSource(const QString&, const QString& ya, const QString& refNo)
{
    show(finder::PartnershipSource(ya, refNo));
}

void FindEmploymentSource(const QString&, const QString& ya, const QString& refNo)
{
    show(finder::EmploymentSource(ya, refNo));
}

void FindCARate()
{
    show(finder::CARate());
}

void FindCACategory()
{
    show(finder::CACategory());
}

void FindCountry()
{
    show(finder::Country());
}

void FindState()
{
    show(finder::State());
}

void FindBusinessCode()
{
    show(finder::BusinessCode());
}

void FindClaimCode()
{
    show(finder::ClaimCode());
}

void FindBank()
{
    show(finder::Bank());
}

void FindBusinessSource(const QString&, const QString& ya, const QString& refNo, const QString& company)
{
    show(finder::BusinessSource(ya, refNo, company));
}

void FindPartnership(const QString& ya, const QString& callerName, int partnershipKey)
{
    show(finder::Partnership(ya, callerName, partnershipKey));
}

void FindPartnerSource(const QString&, const QString& ya, const QString& refNo, int partnershipKey)
{
    show(finder::PartnerSource(ya, refNo, partnershipKey));
}

void LoadBusinessCodeList(const QString& searchText)
{
    frmFinderBusinessCode* f = frmFinderBusinessCode::Load(callingWindow());
    f->List(searchText);
    f->Finder_ReturnControl = gFinderTarget;
    f->Finder_ReturnControl1 = gFinderCategoryBox;
    f->Finder_ReturnControl2 = gFinderTypeBox;
    if (!f->isVisible())
        forms::showModeless(f);
}
