#include "taxpayer/windows/TaxpayerWindows.h"

#include "shell/forms/CallerWindow.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/frmChangeRefNo.h"
#include "taxpayer/windows/frmClientFileBusinessSource.h"
#include "taxpayer/windows/frmClientFileDetails.h"
#include "taxpayer/windows/frmClientFileDetailsAdd.h"
#include "taxpayer/windows/frmClientFileEmployment.h"
#include "taxpayer/windows/frmClientFilePartnership.h"
#include "taxpayer/windows/frmFileAttach.h"

// The registrations and the openers of the taxpayer windows sit apart from the shared helpers
// of TaxpayerWindows.cpp, which those windows use: neither file needs the other's windows.

void registerTaxpayerWindows()
{
    menu::registerCallerWindow<frmClientFileDetails>("frmClientFileDetails");
    menu::registerCallerWindow<frmChangeRefNo>("frmChangeRefNo");
    menu::registerCallerWindow<frmFileAttach>("frmFileAttach");
}

void OpenNewProfile(QWidget* opener)
{
    gProfileIsNew = true;
    frmClientFileDetailsAdd::Open(opener);
}

void OpenEmploymentSourceAdd(QWidget* opener)
{
    frmClientFileEmploymentAdd::Open(opener);
}

void OpenPartnershipSourceAdd(QWidget* opener)
{
    frmClientFilePartnershipAdd::Open(opener);
}

void OpenBusinessSourceAdd(QWidget* opener)
{
    frmClientFileBusinessSourceAdd::Open(opener);
}
