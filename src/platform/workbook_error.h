#pragma once
// The failure of a workbook: one that cannot be read, a wrong sheet password, a save that failed.
// Its text is for the user.

#include "platform/failure.h"

namespace workbook {

class WorkbookError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

}  // namespace workbook
