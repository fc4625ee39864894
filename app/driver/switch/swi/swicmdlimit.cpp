// The switch-wide limit commands: multicast limiting, the limit of frames
// of unknown destination, the hardware learn delay and the hardware route
// update queue's allocation.
#include "swicmd.h"
#include "swmxdevcmd.h"
#include "swmxip4hw.h"
#include "sys.h"
#include "user.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_TOO_HIGH = 17;
constexpr uint32_t MSG_ROUNDED = 80;
constexpr uint32_t MSG_FAILED = 288;
constexpr uint32_t NO_CHANGE = 0xFFFFFFFF;
constexpr uint32_t DLF_STEP = 100;
constexpr uint32_t US_PER_MS = 1000;
constexpr uint32_t MEMORY_MB = 3;

// Multicast limiting on every instance; the instances that took it record it.
int32_t mcLimiting_f(cmdContextT *context, uint32_t on)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance == nullptr || instance->rtn.bcscRateLimitsSetAll == nullptr)
            continue;
        if (instance->rtn.bcscRateLimitsSetAll(instance, nullptr, NO_CHANGE, on, NO_CHANGE, 0) < 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
            return 0;
        }
        instance->rateLimitByte = static_cast<uint8_t>(on);
    }
    switchCmdSuccess(context);
    return 1;
}

}  // namespace

int32_t switchCmdEnableMcLimiting(cmdContextT *context, const utlCmdRecordT *) { return mcLimiting_f(context, 1); }

int32_t switchCmdDisableMcLimiting(cmdContextT *context, const utlCmdRecordT *) { return mcLimiting_f(context, 0); }

int32_t switchCmdSetDlfLimit(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t asked = switchCmd_g.value[SWITCH_P_DLFLIMIT];
    const uint32_t limit = (asked + DLF_STEP - 1) / DLF_STEP * DLF_STEP;
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance == nullptr || instance->rtn.bcscRateLimitsSetAll == nullptr)
            continue;
        if (instance->rtn.bcscRateLimitsSetAll(instance, nullptr, NO_CHANGE, NO_CHANGE, limit, 0) < 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
            return 0;
        }
        instance->rateLimitWord = limit;
    }
    if (limit != asked)
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ROUNDED, "DLFLIMIT", limit);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdSetHwLearnDelay(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t delay = switchCmd_g.value[SWITCH_P_HWLEARNDELAY];
    switchHwLearnDelay_g = delay == SWITCH_CMD_OFF ? SWMX_LEARN_DELAY_OFF : delay * US_PER_MS;
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdSetHwRouteUpdate(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t entries = switchCmd_g.value[SWITCH_P_HWROUTEUPDATE];
    const uint32_t maximum = swmxRouteQueueMaxGet();
    if (entries > maximum) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_HIGH, "HWROUTEUPDATE", maximum);
        utlPrint(static_cast<utlPrintHandleT>(context->handle),
                 "\r\nFor this memory size (%uMB), the maximum hardware route update queue\r\n"
                 "allocation is %u entries.  The default hardware route update queue\r\n"
                 "allocation is %u entries.\r\n",
                 sysMemorySizeGet(MEMORY_MB), maximum, swmxRouteQueueDefaultGet());
        return 0;
    }
    swmxRouteQueueLimitSet(entries);
    switchCmdSuccess(context);
    return 1;
}
