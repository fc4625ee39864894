// The ring protection module: its tables and start-up, creating and
// destroying domains, finding them, and the debug facility.
#include <cstdarg>
#include <cstring>

#include "mono.h"
#include "shell_cmd_debug.h"
#include "swiportvlan.h"
#include "switrunk.h"
#include "utlmsg.h"
#include "utlsprint.h"
#include "utlstr.h"
#include "zoltint.h"

namespace {

constexpr char SOURCE[] = "zoltmain";

uint32_t domainMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *name = reinterpret_cast<const char *>(key);
    const auto *domain = reinterpret_cast<const zoltDomainT *>(item);
    return utlStrCaseCmp(name, domain->name) == 0 ? UTL_LIST_MATCH : 0;
}

// Data VLANs in ascending VID; a key matches by name (ignoring case) or VID.
uint32_t dataVlanOrder_f(uintptr_t key, uintptr_t item)
{
    const uint32_t a = reinterpret_cast<const zoltDataVlanT *>(key)->vid;
    const uint32_t b = reinterpret_cast<const zoltDataVlanT *>(item)->vid;
    return a > b ? UTL_LIST_ORDER_AFTER : a == b ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t dataVlanMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const zoltDataVlanT *>(key);
    const auto *b = reinterpret_cast<const zoltDataVlanT *>(item);
    return (a->name[0] != '\0' && utlStrCaseCmp(a->name, b->name) == 0) || a->vid == b->vid ? UTL_LIST_MATCH : 0;
}

zoltDomainT *domainOf_f(uintptr_t argument) { return reinterpret_cast<zoltDomainT *>(argument); }

void timerInit_f(zoltDomainT *domain, utlTimerT *timer, utlTimerCallbackT callback, uint32_t ticks)
{
    utlTimerInitInQueue(timer, &zolt_g.timers, callback, reinterpret_cast<uintptr_t>(domain));
    utlTimerTimeoutSet(timer, ticks);
}

}  // namespace

zoltModuleT zolt_g{};
utlListT zoltDomainList_f = nullptr;
zoltNotifyVarsT zoltNotifyVars_g{};

void zoltAssertFail(const char *stem, uint32_t line)
{
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, stem, line);
    __builtin_trap();
}

void zoltModuleInit()
{
    utlFreeListCreate(&zolt_g.domainRecords, sizeof(zoltDomainT));
    utlFreeListCreate(&zolt_g.dataVlanRecords, sizeof(zoltDataVlanT));
    utlTimerQueueInit(&zolt_g.timers, UTL_TIMER_TICK_100MS, nullptr, 0);
    std::memset(zolt_g.byIndex, 0, sizeof zolt_g.byIndex);
    std::memset(zolt_g.inUse, 0, sizeof zolt_g.inUse);
    for (zoltCtrlVlanEntryT &entry : zolt_g.ctrlVlan)
        entry = zoltCtrlVlanEntryT{0, ZOLT_NO_INDEX};
    zoltDomainList_f = utlListCreate(UTL_LIST_FRONT, domainMatch_f, nullptr);
    std::memcpy(zolt_g.ownMac, switchGetMacAddress(), sizeof zolt_g.ownMac);
    zoltNotifyVars_g = zoltNotifyVarsT{};
    zoltMibRegister();
    zoltMsgTableInstall();
    shellDebugModuleRegister(ZOLT_MODULE_ID, zoltDebugDisableAll, zoltDebugShow, nullptr);
}

zoltDomainT *zoltDomainCreate(const char *name, uint8_t mode, uint32_t controlVid, absPortNumT port0,
                              absPortNumT port1, uint32_t helloMs, uint32_t failoverMs, uint32_t ringFlapS,
                              uint8_t trap)
{
    auto *domain = static_cast<zoltDomainT *>(utlFreeListGetZeroed(&zolt_g.domainRecords));
    if (domain == nullptr)
        zoltAssertFail(SOURCE, __LINE__);
    utlSnprint(domain->name, sizeof domain->name, "%s", name);
    domain->mode = mode;
    domain->controlVid = controlVid;
    domain->index = ZOLT_NO_INDEX;
    for (uint32_t index = 0; index < ZOLT_DOMAINS; ++index) {
        if (zolt_g.inUse[index] != 0)
            continue;
        zolt_g.inUse[index] = 1;
        zolt_g.byIndex[index] = domain;
        domain->index = static_cast<uint8_t>(index);
        if (controlVid <= ZOLT_VID_MAX)
            zolt_g.ctrlVlan[controlVid] = zoltCtrlVlanEntryT{1, static_cast<uint8_t>(index)};
        break;
    }
    domain->dataVlans = utlListCreate(UTL_LIST_SORTED, dataVlanMatch_f, dataVlanOrder_f);
    domain->ringPort[0] = port0;
    domain->ringPort[1] = port1;
    if (mode == ZOLT_MODE_MASTER) {
        std::memcpy(domain->masterMac, zolt_g.ownMac, sizeof domain->masterMac);
        domain->helloMs = helloMs;
        domain->failoverMs = failoverMs;
        domain->ringFlapS = ringFlapS;
        timerInit_f(domain, &domain->helloTimer, [](uintptr_t a) { zoltHelloTimeout(domainOf_f(a)); },
                    helloMs / ZOLT_MS_PER_TICK);
        timerInit_f(domain, &domain->failoverTimer, [](uintptr_t a) { zoltFailOverTimeout(domainOf_f(a)); },
                    failoverMs / ZOLT_MS_PER_TICK);
        utlTimerInitInQueue(&domain->ringFlapTimer, &zolt_g.timers,
                            [](uintptr_t a) { zoltRingFlapTimeout(domainOf_f(a)); },
                            reinterpret_cast<uintptr_t>(domain));
        if (ringFlapS != 0)
            utlTimerTimeoutSet(&domain->ringFlapTimer, ringFlapS * 10);
    }
    timerInit_f(domain, &domain->doubleFailTimer, [](uintptr_t a) { zoltDoubleFailTimeout(domainOf_f(a)); },
                ZOLT_DOUBLE_FAIL_TICKS);
    domain->trap = trap;
    domain->debugOutput = ZOLT_DEBUG_OUTPUT_DEFAULT;
    utlTimerInit(&domain->debugTimer, UTL_TIMER_TICK_1S, [](uintptr_t a) { zoltDebugTimeout(domainOf_f(a)); },
                 reinterpret_cast<uintptr_t>(domain));
    domain->state = ZOLT_STATE_IDLE;
    return domain;
}

void zoltIngressFilterSet(zoltDomainT *domain, utlPrintHandleT handle)
{
    // Only the ports whose filter this turns on are remembered, so that
    // destroying the domain leaves a filter the port had before alone.
    switchPortMapT ports{};
    zoltRingPortMapGet(domain->ringPort[0], domain->ringPort[1], &ports);
    domain->filterPorts = switchPortMapT{};
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&ports, &cursor) == 0) {
        if (switchPortGetIngressFilter(cursor) == 0)
            switchPortMapAddPort(&domain->filterPorts, cursor);
    }
    switchPortMapIngressFilterEnable(&ports, handle);
}

uint32_t zoltDomainDestroy(zoltDomainT *domain, uint32_t force, utlPrintHandleT handle)
{
    if (force == 0 && utlListCountGet(domain->dataVlans) != 0)
        return 0;
    while (auto *record = reinterpret_cast<zoltDataVlanT *>(utlListGetFirst(domain->dataVlans)))
        zoltDataVlanDelete(domain, record);
    utlListDestroy(domain->dataVlans);
    domain->dataVlans = nullptr;
    if (domain->mode == ZOLT_MODE_MASTER) {
        utlTimerStop(&domain->helloTimer);
        utlTimerStop(&domain->failoverTimer);
        utlTimerStop(&domain->ringFlapTimer);
    }
    utlTimerStop(&domain->doubleFailTimer);
    utlTimerStop(&domain->debugTimer);
    if (domain->index < ZOLT_DOMAINS) {
        zolt_g.inUse[domain->index] = 0;
        zolt_g.byIndex[domain->index] = nullptr;
    }
    if (domain->controlVid <= ZOLT_VID_MAX)
        zolt_g.ctrlVlan[domain->controlVid] = zoltCtrlVlanEntryT{0, ZOLT_NO_INDEX};
    // The switch layer keeps the filter on for a port that is still a ring
    // port, so the domain leaves the tables first.
    switchPortMapIngressFilterDisable(&domain->filterPorts, handle);
    utlFreeListPut(&zolt_g.domainRecords, domain);
    return 1;
}

zoltDomainT *zoltDomainFind(const char *name)
{
    if (zoltDomainList_f == nullptr || name == nullptr)
        return nullptr;
    return reinterpret_cast<zoltDomainT *>(utlListFindMatch(zoltDomainList_f, reinterpret_cast<uintptr_t>(name)));
}

zoltDomainT *zoltDomainByIndex(uint32_t index)
{
    return index < ZOLT_DOMAINS && zolt_g.inUse[index] != 0 ? zolt_g.byIndex[index] : nullptr;
}

zoltDomainT *zoltDomainByControlVid(uint32_t vid)
{
    if (vid > ZOLT_VID_MAX || zolt_g.ctrlVlan[vid].isControl == 0)
        return nullptr;
    return zoltDomainByIndex(zolt_g.ctrlVlan[vid].index);
}

zoltDataVlanT *zoltDataVlanFind(const zoltDomainT *domain, const char *name, uint32_t vid)
{
    zoltDataVlanT key{};
    if (name != nullptr)
        utlSnprint(key.name, sizeof key.name, "%s", name);
    key.vid = vid;
    utlListIterT iterator{};
    if (domain->dataVlans == nullptr || utlListIterInit(&iterator, domain->dataVlans) != 0)
        return nullptr;
    while (const uintptr_t item = utlListIterNext(&iterator)) {
        if (dataVlanMatch_f(reinterpret_cast<uintptr_t>(&key), item) == UTL_LIST_MATCH)
            return reinterpret_cast<zoltDataVlanT *>(item);
    }
    return nullptr;
}

void zoltDebugPrint(const zoltDomainT *domain, uint32_t flags, const char *format, ...)
{
    if ((domain->debugFlags & flags) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(static_cast<utlPrintHandleT>(domain->debugOutput), format, arguments);
    va_end(arguments);
}

void zoltDebugTimeout(zoltDomainT *domain)
{
    domain->debugFlags = 0;
    domain->debugOutput = ZOLT_DEBUG_OUTPUT_DEFAULT;
}

uint32_t zoltMsgError(utlPrintHandleT handle, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, ZOLT_MODULE_ID, number), arguments);
    va_end(arguments);
    return 0;
}
