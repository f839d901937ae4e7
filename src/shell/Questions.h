#pragma once
// The questions every window asks in the same words, so that a clerk meets one wording for one
// decision wherever he takes it. The window shows one (msgbox::Show) and goes on at a Yes.

#include "platform/msgbox.h"

namespace questions {

// "Do you really want to delete this record ?" under "Caution".
msgbox::Box DeleteQuestion();
// "Confirm Printing ?" under "Report Printing".
msgbox::Box PrintingQuestion();

}  // namespace questions
