// The recomputation triggers and the computation list on the program's own connections and
// user, for the windows.

#include "computation/ComputationContext.h"
#include "computation/save/computation_list.h"
#include "computation/save/recompute.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"

namespace computation {

ComputationContext ProgramContext()
{
    ComputationContext ctx(gConnMain);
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

template <typename Run>
bool reported(Run run)
{
    try {
        ComputationContext ctx = ProgramContext();
        run(ctx);
        return true;
    } catch (const ComputationError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
        return false;
    }
}

}  // namespace

bool UpdateComputation(const QString& ya, const QString& prefix, const QString& refNo, const QString& fileNo,
                       const QString& name, const QString& ic)
{
    return reported([&](ComputationContext& ctx) { UpdateComputation(ctx, ya, prefix, refNo, fileNo, name, ic); });
}

bool RecalcComputation(const QString& ya, const QString& prefix, const QString& refNo)
{
    return reported([&](ComputationContext& ctx) { RecalcComputation(ctx, ya, prefix, refNo); });
}

bool RecalcAllComputations(const QString& prefix, const QString& refNo)
{
    return reported([&](ComputationContext& ctx) { RecalcAllComputations(ctx, prefix, refNo); });
}

std::vector<QStringList> RefreshComputationList(ComputationSearch search, const QString& searchText)
{
    return RefreshComputationList(gConnMain, search, searchText, [](const QString& ya, const QString& refNo) {
        return gSecurity.SecListView(gUserId, ya, refNo);
    });
}

}  // namespace computation
