#include "shell/Questions.h"

#include "platform/msgbox.h"

#include <QString>

namespace questions {

msgbox::Box DeleteQuestion()
{
    return msgbox::Box{QStringLiteral("Do you really want to delete this record ?"), msgbox::vbYesNo | msgbox::vbQuestion,
                       msgbox::kCaution};
}

msgbox::Box PrintingQuestion()
{
    return msgbox::Box{QStringLiteral("Confirm Printing ?"), msgbox::vbYesNo | msgbox::vbQuestion,
                       msgbox::kReportPrinting};
}

}  // namespace questions
