#include "reference/windows/ReferenceWindows.h"

#include "reference/code_tables/CodeFamilies.h"
#include "reference/code_tables/frmBusinessCode.h"
#include "reference/code_tables/frmCapitalAllowancesRate.h"
#include "reference/code_tables/frmNonResidentTaxRate.h"
#include "reference/code_tables/frmState.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "reference/windows/frmScheduleofTaxCharged.h"
#include "reference/windows/frmTaxAgentDetails.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"

namespace {

template <class W>
void listWindow(const char* name)
{
    menu::registerMenuWindow(QString::fromLatin1(name), [] { return codetable::LoadList<W>(); });
}

template <class W>
void refresh()
{
    if (W* w = forms::loaded<W>())
        w->RefreshList();
}

}  // namespace

void registerReferenceWindows()
{
    listWindow<frmYearAssessment>("frmYearAssessment");
    listWindow<frmState>("frmState");
    listWindow<frmCountryCode>("frmCountryCode");
    listWindow<frmBusinessCode>("frmBusinessCode");
    listWindow<frmClaimCode>("frmClaimCode");
    listWindow<frmCapitalAllowancesRate>("frmCapitalAllowancesRate");
    listWindow<frmCapitalAllowancesCategory>("frmCapitalAllowancesCategory");
    listWindow<frmPropertyCode>("frmPropertyCode");
    listWindow<frmNonResidentTaxRate>("frmNonResidentTaxRate");
    listWindow<frmBank>("frmBank");
    listWindow<frmPublicRulings>("frmPublicRulings");
    menu::registerCallerWindow<frmScheduleofTaxCharged>("frmScheduleofTaxCharged");
    // Opened by "A.6   Tax Agent Information" instead of the external tax-agent profile program.
    menu::registerCallerWindow<frmTaxAgentDetails>("frmTaxAgentDetails");
}

void RefreshBusinessCodeList()
{
    refresh<frmBusinessCode>();
}

void RefreshCountryList()
{
    refresh<frmCountryCode>();
}

void RefreshStateList()
{
    refresh<frmState>();
}

void RefreshYearOfAssessmentList()
{
    refresh<frmYearAssessment>();
}

void RefreshClaimCodeList()
{
    refresh<frmClaimCode>();
}

void RefreshCARateList()
{
    refresh<frmCapitalAllowancesRate>();
}

void RefreshCACategoryList()
{
    refresh<frmCapitalAllowancesCategory>();
}

void RefreshNonResidentTaxRateList()
{
    refresh<frmNonResidentTaxRate>();
}

void RefreshBankList()
{
    refresh<frmBank>();
}

void RefreshPublicRulingsList()
{
    refresh<frmPublicRulings>();
}

void RefreshPropertyCodeList()
{
    refresh<frmPropertyCode>();
}
