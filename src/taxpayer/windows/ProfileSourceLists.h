#pragma once
// What the business, employment and partnership source dialogs work on in a profile window:
// its three lists of sources. The profile window provides it; the dialogs know nothing more of
// the window.

#include "taxpayer/sources/source_lists.h"

#include <vector>

class ProfileSourceLists {
public:
    virtual std::vector<taxpayer::BusinessSourceRow> businessRows() const = 0;
    virtual std::vector<taxpayer::EmploymentSourceRow> employmentRows() const = 0;
    virtual std::vector<taxpayer::PartnershipSourceRow> partnershipRows() const = 0;
    virtual void setBusinessRows(const std::vector<taxpayer::BusinessSourceRow>& rows) = 0;
    virtual void setEmploymentRows(const std::vector<taxpayer::EmploymentSourceRow>& rows) = 0;
    virtual void setPartnershipRows(const std::vector<taxpayer::PartnershipSourceRow>& rows) = 0;
    // The row selected in each list; -1 for none.
    virtual int selectedBusiness() const = 0;
    virtual int selectedEmployment() const = 0;
    virtual int selectedPartnership() const = 0;

protected:
    ~ProfileSourceLists() = default;
};
