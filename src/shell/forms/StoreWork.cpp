#include "shell/forms/StoreWork.h"

#include "platform/db/db.h"
#include "platform/failure.h"
#include "platform/db/store_answer.h"
#include "shell/forms/ChangedRecord.h"
#include "shell/forms/Failures.h"

#include <QWidget>

namespace forms {

namespace {

// A save or delete whose reads found the server away stored nothing: it says so as a save, not as
// a read.
void reportSaveFailure(const db::DbError& e)
{
    ReportFailure(db::AsSaveFailure(e));
}

}  // namespace

std::optional<store::Answer> RunStore(const std::function<store::Answer()>& work)
{
    WaitCursor wait;
    try {
        return work();
    } catch (const db::DbError& e) {
        wait.restore();
        reportSaveFailure(e);
        return std::nullopt;
    } catch (const platform::Failure& failure) {
        wait.restore();
        ReportFailure(failure);
        return std::nullopt;
    }
}

bool RunSaveStep(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const db::DbError& e) {
        reportSaveFailure(e);
        return false;
    } catch (const platform::Failure& failure) {
        ReportFailure(failure);
        return false;
    }
}

bool RunDelete(QWidget* window, const std::function<store::Answer()>& remove)
{
    const std::optional<store::Answer> answer = RunStore(remove);
    if (!answer)
        return false;
    switch (answer->kind()) {
        case store::Answer::Kind::Stored:
            return true;
        case store::Answer::Kind::Refused:
            msgbox::ShowAny(answer->refusal().box());
            if (window && !answer->refusal().control.isEmpty())
                if (auto* w = window->findChild<QWidget*>(answer->refusal().control))
                    w->setFocus();
            return false;
        case store::Answer::Kind::Stale:
        case store::Answer::Kind::Deleted:
            msgbox::Show(ReloadChangedRecordBox(*answer));
            return false;
    }
    return false;
}

}  // namespace forms
