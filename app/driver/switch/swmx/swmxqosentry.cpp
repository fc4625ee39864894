// The chip QoS update's entry: the request checked, its port resolved to a
// port record of this switch instance with the port's policy and QoS port
// group, the main loop's budget raised for the work ahead, and the request
// handed to the dispatch; the RED curve set conversion the RED handlers
// share, and the start of the policy tables.
#include <algorithm>

#include "mono_app_main.h"
#include "swmxmain.h"
#include "swmxqosdispatch.h"
#include "swmxqosint.h"
#include "swmxqsp.h"

namespace {

// The main loop's pass after a QoS update may handle this many framework
// events at least: the update holds the loop while it reprograms the chips.
constexpr uint32_t LOOP_BUDGET = 1000;
constexpr uint32_t PORT_INSTANCE_BITS = 0xF00;
constexpr uint32_t RED_CURVE_SETS = 4;

// Parameter ids of device-wide settings: RED drop profiles and curves, the
// priority, class-of-service and DSCP maps, fabric arbitration.
bool portLess_f(uint32_t pid)
{
    return pid == 300 || (pid >= 305 && pid <= 314) || pid == 900 || pid == 950 || pid == 1000 ||
           (pid >= 1100 && pid <= 1103) || (pid >= 1400 && pid <= 1402);
}

uint32_t address_f(const void *record)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

// The port's record, policy and QoS port group into the context; 0 to go
// on, else the request's answer.
int32_t portResolve_f(swmxQosCtxT *ctx)
{
    const absPortNumT port = ctx->infoPt->port;
    if (port == SWMX_QOS_NOT_APPLICABLE) {
        swmxQosError(1, "swmxQosUpdate - line %u, invalid port number %u\r\n", __LINE__, port);
        return SWMX_QOS_BAD_PORT;
    }
    switchPortT *record = nullptr;
    if (port <= switchGetLastPortNum() && (port & PORT_INSTANCE_BITS) == 0)
        record = switchPortGet(port);
    if (record == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P not active\r\n", switchPortGetDisplayNum(port));
        return SWMX_QOS_BAD_PORT;
    }
    if (record->switchInstPt != ctx->switchInstPt) {
        swmxQosTrace("swmxQosUpdate: Port %P, not applicable to this switch instance\r\n",
                     switchPortGetDisplayNum(port));
        return SWMX_QOS_NOT_HERE;
    }
    ctx->port = port;
    ctx->portRecord = record;
    if (swmxQosPolicyT **slot = swmxQosPortSlot(port); slot != nullptr)
        ctx->policy = *slot;
    if (const int32_t result = swmxQosPortGroupingGet(port, &ctx->grouping); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: Failed to get port %u port group ID\r\n",
                     switchPortGetDisplayNum(port));
        return result;
    }
    ctx->portGroup = ctx->grouping.portGroup;
    if (ctx->portGroup != 0) {
        swmxQosTrace("swmxQosUpdate: port in port group %u\r\n", ctx->portGroup);
        ctx->inPortGroup = 1;
    }
    swmxQosTrace("swmxQosUpdate: portNum=%P, policy=%x\r\n", switchPortGetDisplayNum(port), address_f(ctx->policy),
                 8);
    return SWMX_QOS_DONE;
}

// Never lowers what another part of the application asked for.
void loopBudgetRaise_f()
{
    monoAppLoopBudgetSet(std::max(monoAppLoopBudgetTake(), LOOP_BUDGET));
}

}  // namespace

int32_t swmxQosUpdate(switchInstanceT *switchInstPt, swmxQosInfoT *infoPt)
{
    if (infoPt == nullptr || switchInstPt == nullptr)
        return SWMX_QOS_BAD_ARGUMENT;
    swmxQosCtxT ctx{};
    ctx.switchInstPt = switchInstPt;
    ctx.mxDynPt = swmxDynGet(switchInstPt);
    // An instance whose device was never started has nothing to program.
    if (ctx.mxDynPt == nullptr)
        return SWMX_QOS_BAD_PORT;
    ctx.infoPt = infoPt;
    ctx.port = SWMX_QOS_NOT_APPLICABLE;
    if (const int32_t result = swmxPclInitialisePclInfo(&ctx.pclInfo); result < 0)
        return result;
    if (!portLess_f(infoPt->parameter)) {
        if (const int32_t result = portResolve_f(&ctx); result != SWMX_QOS_DONE)
            return result;
    }
    loopBudgetRaise_f();
    return swmxQosDispatch(&ctx);
}

int32_t swmxQosRedCurveSetConvert(uint32_t redCurveSet, uint32_t *profileSet)
{
    if (redCurveSet < 1 || redCurveSet > RED_CURVE_SETS) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    invalid RED curve set %u\r\n", __LINE__, redCurveSet);
        return SWMX_QOS_BAD_ARGUMENT;
    }
    *profileSet = redCurveSet - 1;
    return SWMX_QOS_DONE;
}

void swmxQosInitialise()
{
    swmxQosPortGroupPolicy_f.fill(nullptr);
    swmxQosTrunkPolicy_f.fill(nullptr);
    swmxQspListCreate();
}
