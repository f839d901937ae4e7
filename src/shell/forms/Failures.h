#pragma once
// How a window tells the user of work that failed (the database, a computation): one critical
// box with the failure's description; and the wait cursor shown while such work runs.

#include "platform/failure.h"

#include <QString>

namespace forms {

void ReportFailure(const QString& description);
inline void ReportFailure(const platform::Failure& failure)
{
    ReportFailure(failure.description());
}

// Runs `work`; a failure is reported and the answer is false.
template <class Work>
bool Reported(Work&& work)
{
    try {
        work();
        return true;
    } catch (const platform::Failure& failure) {
        ReportFailure(failure);
        return false;
    }
}

// The wait cursor for as long as it lives, or until restore(): a box shown meanwhile has the
// arrow again.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    void restore();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_ = true;
};

}  // namespace forms
