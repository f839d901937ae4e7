// The recomputation triggers and the computation list on the program's own connections and
// user, for the windows.

#include "computation/ComputationContext.h"
#include "computation/save/computation_list.h"
#include "computation/save/recompute.h"
#include "platform/db/db.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"

namespace computation {

// Runs the context-taking recomputations on the program's global connections and user. Each
// trigger hands a lambda to reported, which builds a fresh context, runs the lambda and turns a
// ComputationError into a message box. The list refresh uses neither and reads through gConnMain
// directly.
ComputationContext ProgramContext()
{
    ComputationContext ctx(gConnMain);
    // The context gets pointers to the global connections, which must outlive it; a closed one is
    // not assigned.
    if (gConnCA.isOpen())
        ctx.capitalAllowance = &gConnCA;
    if (gConnP.isOpen())
        ctx.partnership = &gConnP;
    if (gConnCAP.isOpen())
        ctx.partnershipCapitalAllowance = &gConnCAP;
    ctx.userId = gUserId;
    return ctx;
}

namespace {

// Exceptions of other types than ComputationError pass through to the caller.
template <typename Run>
Recomputed reported(Run run)
{
    try {
        ComputationContext ctx = ProgramContext();
        run(ctx);
        return {};
    } catch (const ComputationError& e) {
        return {msgbox::Box{e.description(), msgbox::vbCritical, {}}};
    }
}

}  // namespace

Recomputed UpdateComputation(const QString& ya, const QString& prefix, const QString& refNo, const QString& fileNo,
                             const QString& name, const QString& ic)
{
    // The ctx argument selects the overload taking a context, so this does not call itself.
    return reported([&](ComputationContext& ctx) { UpdateComputation(ctx, ya, prefix, refNo, fileNo, name, ic); });
}

Recomputed RecalcComputation(const QString& ya, const QString& prefix, const QString& refNo)
{
    return reported([&](ComputationContext& ctx) { RecalcComputation(ctx, ya, prefix, refNo); });
}

Recomputed RecalcAllComputations(const QString& prefix, const QString& refNo)
{
    return reported([&](ComputationContext& ctx) { RecalcAllComputations(ctx, prefix, refNo); });
}

std::vector<QStringList> RefreshComputationList(ComputationSearch search, const QString& searchText)
{
    // Nothing here catches a ComputationError, unlike in the triggers above.
    return RefreshComputationList(gConnMain, search, searchText, [](const QString& ya, const QString& refNo) {
        return gSecurity.SecListView(gUserId, ya, refNo);
    });
}

}  // namespace computation
