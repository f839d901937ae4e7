#pragma once
// A year end run as its window runs it, for the tests that answer its boxes: each box of the
// checks and questions shown in turn (the test's scripted boxes answer it), the run they let
// through, and the box that says how it ended.

#include "yearend/yearend.h"
#include "computation/ComputationContext.h"
#include "platform/msgbox.h"

#include <optional>

namespace yearendtest {

inline yearend::Result RunAnswered(computation::ComputationContext& ctx, yearend::Request& request)
{
    yearend::Questions asked(ctx.main, request);
    while (const std::optional<msgbox::Box> box = asked.next())
        asked.answer(msgbox::Show(*box));
    yearend::Result result = yearend::run(ctx, request, asked);
    if (result.told)
        msgbox::Show(*result.told);
    return result;
}

inline yearend::OfficeResult RunOfficeAnswered(computation::ComputationContext& ctx, yearend::OfficeRequest& request)
{
    const yearend::OfficeQuestion asked = yearend::AskOffice(ctx.main, request);
    yearend::OfficeResult result;
    result.total = static_cast<int>(asked.refs.size());
    if (asked.refusal) {
        msgbox::Show(*asked.refusal);
        return result;
    }
    if (msgbox::Show(*asked.question) != msgbox::vbYes)
        return result;
    result = yearend::runOffice(ctx, request, asked);
    if (result.told)
        msgbox::Show(*result.told);
    return result;
}

}  // namespace yearendtest
