// The per-protocol redistribution limit and the log of its refusals, which
// backs off as the refusals go on and falls back after two quiet minutes.
#include "ipgroute.h"
#include "log.h"
#include "ospfcmd.h"
#include "ospflsdb.h"
#include "ospfredist.h"
#include "utllist.h"

namespace {

// Refusals needed for the next log, by log level.
constexpr uint32_t THRESHOLDS_f[OSPF_REDIST_LOG_LEVELS] = {1, 100, 200, 500, 1000, 2000, 5000, 10000};
constexpr uint32_t LOG_SUBTYPE_f = 30;
constexpr uint32_t LOG_SEVERITY_f = 6;
constexpr uint32_t LOG_LINE_f = 1;
// Two minutes in OSPF ticks.
constexpr uint32_t LOG_QUIET_TICKS_f = 1200;

bool onSourceList_f(const ospfLsaT *lsa, const ipRouteT *route)
{
    if (lsa == nullptr || lsa->sourceList == nullptr)
        return false;
    utlListIterT iter{};
    if (utlListIterInit(&iter, lsa->sourceList) != 0)
        return false;
    while (utlListIterValid(&iter)) {
        if (reinterpret_cast<const ipRouteT *>(utlListIterNext(&iter)) == route)
            return true;
    }
    return false;
}

void limitLog_f(const ospfRedistDefT *def)
{
    if (ospf_g.cfg.logging == 0)
        return;
    logMessageGenerate("ospflink", LOG_LINE_f, OSPF_MODULE_ID, OSPF_LOG_TYPE, LOG_SUBTYPE_f, LOG_SEVERITY_f, nullptr, 0,
                       0, "Reached %s route redistribute limit: %u, fails: %u", ospfRedistProtocolName(def->protocol),
                       def->limit, def->fails);
}

void timeoutSchedule_f(uint32_t protocol)
{
    ospfEventCancel(protocol, protocol, ospfRedsitributeLimitExceededLogTimeout);
    ospfEventAdd(protocol, LOG_QUIET_TICKS_f, protocol, ospfRedsitributeLimitExceededLogTimeout);
}

}  // namespace

uint32_t ospfRedistributeCheckLimitExceeded(ospfLsaT *lsa, ipRouteT *route)
{
    if (route == nullptr)
        return 0;
    if (onSourceList_f(lsa, route)) {
        if (ospfDebugOn(OSPF_DEBUG_REDIST))
            ospfDebugPrint("\r\nREDISTRIBUTE DEBUG: ospfRedistributeCheckLimitExceeded() Route already exists on LSA "
                           "source route list dest=%I prot=%u",
                           route->dest, 0u, route->protocol);
        return 1;
    }
    ospfRedistDefT *def = ospfRedistDefFind(route->protocol);
    if (def == nullptr)
        return 1;
    if (def->count >= def->limit) {
        ospfRedistributeLimitExceededLog(def);
        return 0;
    }
    ++def->count;
    return 1;
}

void ospfRedistributeLimitExceededLog(ospfRedistDefT *def)
{
    if (def == nullptr)
        return;
    ++def->fails;
    const uint32_t level = def->logLevel < OSPF_REDIST_LOG_LEVELS ? def->logLevel : OSPF_REDIST_LOG_LEVELS - 1;
    if (def->fails < THRESHOLDS_f[level])
        return;
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        ospfDebugPrint("\r\nREDISTRIBUTE DEBUG: ospfRedistributeLimitExceededLog() Fail log level index %u Fail log "
                       "level %u",
                       level, THRESHOLDS_f[level]);
    def->logLevel = level + 1 < OSPF_REDIST_LOG_LEVELS ? level + 1 : level;
    limitLog_f(def);
    timeoutSchedule_f(def->protocol);
    def->fails = 0;
}

void ospfRedsitributeLimitExceededLogTimeout(uintptr_t protocol, uintptr_t)
{
    const auto proto = static_cast<uint32_t>(protocol);
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        ospfDebugPrint("\r\nREDISTRIBUTE DEBUG: ospfRedsitributeLimitExceededLogTimeout()Protocol %s",
                       ospfRedistProtocolName(proto));
    ospfRedistDefT *def = ospfRedistDefFind(proto);
    if (def == nullptr) {
        if (ospfDebugOn(OSPF_DEBUG_REDIST))
            ospfDebugPrint("\r\nREDISTRIBUTE DEBUG: No redistribution definition");
        return;
    }
    if (def->fails == 0) {
        def->logLevel = 0;
        return;
    }
    limitLog_f(def);
    timeoutSchedule_f(proto);
    def->fails = 0;
}
