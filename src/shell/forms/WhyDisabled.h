#pragma once
// What a disabled control says of why it is disabled: a user who finds a button grey for a lock
// or a right can learn which, from its tool tip and from the main window's status line while the
// pointer rests on it.

#include "session/RightAnswer.h"

#include <QString>

class QWidget;
struct RightAsked;  // session/Security.h
namespace db {
class DbError;
}

namespace forms {

// A rights answer as a window takes it: the box of a check the database could not answer shown
// (RightFailure: once an action), the answer given back.
RightAnswer Shown(const RightAsked& asked);
// A rights check the database could not answer, in a window: its box shown (once an action), the
// right denied (false).
bool DeniedShown(const db::DbError& e);

// Says why the control is disabled; an empty text takes the saying away again (its own tool tip,
// if it had one, returns).
void SayWhyDisabled(QWidget* control, const QString& why);

// Which lock or right of the current user refuses the function of module `moduleNo` for the
// year and taxpayer, as the user is told it; empty when none does, or when the rights cannot be
// read (that failure is what the user has been told).
QString WhyRefused(const QString& moduleNo, const QString& year, const QString& refNo, const QString& function);

// Enables the control as `allowed` says; where the current user's locks or rights refuse the
// function of module `moduleNo` for the year and taxpayer, it says which (SayWhyDisabled).
void EnableByRight(QWidget* control, bool allowed, const QString& moduleNo, const QString& year, const QString& refNo,
                   const QString& function);
// The same for an answer the rights table may have failed to give: then the control keeps the
// state it has (the failure was said), so that the next action once the database answers finds
// it as it was.
void EnableByRight(QWidget* control, RightAnswer answer, const QString& moduleNo, const QString& year,
                   const QString& refNo, const QString& function);

}  // namespace forms
