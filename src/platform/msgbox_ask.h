#pragma once
// How the code below the windows puts a box to the user in the middle of a rule: the window that
// runs the rule hands it a function that shows the box and gives the answer (msgbox::Show, for
// the program), so that the rule goes on from the answer, and a test hands one that reads the
// box and answers it. A box that offers no choice is answered OK, and the rule ignores it.

#include "platform/msgbox.h"

#include <functional>

namespace msgbox {

using Ask = std::function<Answer(const Box&)>;

}  // namespace msgbox
