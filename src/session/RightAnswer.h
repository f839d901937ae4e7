#pragma once
// The answer to a rights question asked for a control's state or at the start of an action: the
// rights table may fail to give one (its server out of reach). Unanswered is neither a right nor a
// refusal: the failure has been said as what it is, a control keeps the state it has, and an
// action stops without a word about rights, so that once the database answers again the next
// action finds the window as it was.

enum class RightAnswer { Allowed, Refused, Unanswered };
