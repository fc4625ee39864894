// The memory limit: a watch on BGP's own share of the buffer pool. When the
// share reaches the limit BGP's MEMORY triggers run and every peer is
// disabled, once: the watch's spare word is cleared until the re-arm timer
// sets it again, and the peers stay down until the operator enables them.
#include "bgpint.h"
#include "bgpmemlimlog.h"
#include "log.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

constexpr uint32_t IP_MODULE_ID_f = 5;

uint32_t watch_f = 0;
uint32_t registered_f = 0;
utlTimerT rearm_f{};

void log_f(const char *format, auto... values)
{
    logMessageGenerate("bgpmemlim", __LINE__, BGP_MODULE_ID, BGP_MEM_LOG_TYPE, BGP_MEM_LOG_SUBTYPE_LIMIT,
                       BGP_MEM_LOG_SEVERITY, BGP_MEM_LOG_REFERENCE, 0, 0, format, values...);
}

bool debugging_f() { return bgpGlobal_g.debugOptions != 0; }

// Buffers and per cent of the pool held by a module's lists (0 when it
// owns none).
void usage_f(uint32_t moduleId, uint32_t *buffers, uint32_t *percent)
{
    if (utlFreeOwnerUsageGet(moduleId, buffers, percent) != UTL_FREE_OK) {
        *buffers = 0;
        *percent = 0;
    }
}

void bgpMainMemLimitReached(uint32_t, utlFreeListT *, uintptr_t)
{
    uint32_t armed = 0;
    if (utlFreeWatchWordGet(watch_f, BGP_MODULE_ID, &armed) != UTL_FREE_OK || armed == 0)
        return;
    utlFreeWatchWordSet(watch_f, BGP_MODULE_ID, 0);
    uint32_t bgpBuffers = 0;
    uint32_t bgpPercent = 0;
    uint32_t ipBuffers = 0;
    uint32_t ipPercent = 0;
    usage_f(BGP_MODULE_ID, &bgpBuffers, &bgpPercent);
    usage_f(IP_MODULE_ID_f, &ipBuffers, &ipPercent);
    if (debugging_f())
        utlPrint(bgpGlobal_g.debugOutput, "Combined memory use BGP %u, %u, IPG %u, %u\r\n", bgpBuffers, bgpPercent,
                 ipBuffers, ipPercent);
    log_f(BGP_MEM_LOG_LIMIT_REACHED, bgpGlobal_g.memLimit, bgpPercent, bgpBuffers, ipPercent, ipBuffers);
    bgpTrgMemory();
    bgpPeerDisableAll();
    utlTimerTimeoutSet(&rearm_f, BGP_MEM_LIMIT_REARM_SECONDS);
    utlTimerStart(&rearm_f);
}

void bgpMainObsvBGPandIpLimitTimerCallback(uintptr_t)
{
    if (debugging_f())
        utlPrint(bgpGlobal_g.debugOutput, "bgpMainObsvBGPandIpLimitTimerCallback Set logging ON\r\n");
    utlFreeWatchWordSet(watch_f, BGP_MODULE_ID, 1);
    utlTimerStop(&rearm_f);
}

}  // namespace

void bgpMainMemLimitInit()
{
    if (rearm_f.tag == UTL_TIMER_TAG)
        utlTimerStop(&rearm_f);
    utlTimerInit(&rearm_f, UTL_TIMER_TICK_1S, bgpMainObsvBGPandIpLimitTimerCallback, 0);
    if (registered_f != 0)
        utlFreeWatchRemove(BGP_MODULE_ID, watch_f);
    bgpGlobal_g.memLimit = BGP_MEM_LIMIT_DEFAULT;
    const utlFreeWatchSettingsT given{BGP_MEM_LIMIT_DEFAULT, nullptr, bgpMainMemLimitReached};
    const uint32_t status = utlFreeWatchAdd(BGP_MODULE_ID, UTL_FREE_WATCH_OWNER_PERCENT, &given, &watch_f);
    registered_f = status == UTL_FREE_OK ? 1 : 0;
    if (registered_f == 0)
        log_f(BGP_MEM_LOG_NO_WATCH, "MEMLIMIT", "", BGP_MEM_LIMIT_DEFAULT);
}

uint32_t bgpMemLimitSet(uint32_t percent)
{
    if (registered_f == 0 || utlFreeWatchThresholdSet(watch_f, BGP_MODULE_ID, percent) != UTL_FREE_OK)
        return 0;
    bgpGlobal_g.memLimit = percent;
    return 1;
}

void bgpMemLimitShow(uint32_t handle)
{
    uint32_t buffers = 0;
    uint32_t percent = 0;
    usage_f(BGP_MODULE_ID, &buffers, &percent);
    utlPrint(handle, "BGP Memory Limit:  %u%%,   Actual Use:  %u%%\r\n", bgpGlobal_g.memLimit, percent);
}

void bgpMemLimitConfigWrite(uint32_t handle)
{
    if (bgpGlobal_g.memLimit != BGP_MEM_LIMIT_DEFAULT)
        utlPrint(handle, "set bgp memlimit=%u\r\n", bgpGlobal_g.memLimit);
}
