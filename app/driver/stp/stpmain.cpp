// The spanning-tree module's start-up, its tables of instances and STP
// indexes, instance creation and initialisation, and the look-ups.
#include <cstdio>
#include <cstring>

#include "layer2.h"
#include "mono.h"
#include "mstp.h"
#include "stpcmd.h"
#include "stpdebug.h"
#include "stpint.h"
#include "stprint.h"
#include "sys.h"
#include "utlfree.h"
#include "utlstr.h"
#include "swiprim.h"
#include "vlan.h"

stpInstanceT *stpInstanceTable_g[STP_INSTANCE_MAX];
utlListT stpInstanceList_g;
stpInstanceT *stpDefaultInstance_g;
uint32_t stpLimitEnabled_g;
utlTimerQueueT stpTimerQueue_g;
utlTimerQueueT stpFlushQueue_g;

namespace {

constexpr char SOURCE[] = "stpmain";

// Instance records: a fixed table used as the free list of records.
stpInstanceT instancePool_f[STP_INSTANCE_MAX];
bool instanceUsed_f[STP_INSTANCE_MAX];
bool indexUsed_f[STP_INSTANCE_MAX];
utlFreeListT portRecords_f;
utlFreeListT vlanEntries_f;
switchPortMapT startupPorts_f;

uint32_t instanceMatch_f(uintptr_t key, uintptr_t item)
{
    return utlStrCaseCmp(reinterpret_cast<const char *>(key), reinterpret_cast<stpInstanceT *>(item)->name) == 0
               ? UTL_LIST_MATCH
               : 0;
}

uint32_t vlanEntryMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *k = reinterpret_cast<const stpVlanEntryT *>(key);
    const auto *entry = reinterpret_cast<const stpVlanEntryT *>(item);
    const bool byName = k->name[0] != '\0' && utlStrCaseCmp(k->name, entry->name) == 0;
    return byName || (k->vid != 0 && k->vid == entry->vid) ? UTL_LIST_MATCH : 0;
}

uint32_t vlanEntryOrder_f(uintptr_t key, uintptr_t item)
{
    // A new entry goes before the first entry it does not follow.
    return reinterpret_cast<const stpVlanEntryT *>(key)->vid > reinterpret_cast<const stpVlanEntryT *>(item)->vid
               ? UTL_LIST_ORDER_AFTER
               : UTL_LIST_ORDER_BEFORE;
}

stpInstanceT *instanceRecordGet_f()
{
    for (uint32_t i = 0; i < STP_INSTANCE_MAX; ++i)
        if (!instanceUsed_f[i]) {
            instanceUsed_f[i] = true;
            std::memset(&instancePool_f[i], 0, sizeof(instancePool_f[i]));
            return &instancePool_f[i];
        }
    stpAssertFail(SOURCE, __LINE__);
}

}  // namespace

void stpAssertFail(const char *stem, uint32_t line)
{
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, stem, line);
    __builtin_trap();
}

void stpInstanceRecordPut(stpInstanceT *instance)
{
    instanceUsed_f[instance - instancePool_f] = false;
}

stpPortT *stpPortRecordAlloc()
{
    return static_cast<stpPortT *>(utlFreeListGetZeroed(&portRecords_f));
}

void stpPortRecordRelease(stpPortT *record)
{
    utlFreeListPut(&portRecords_f, record);
}

stpVlanEntryT *stpVlanEntryAlloc(const char *name, uint32_t vid)
{
    auto *entry = static_cast<stpVlanEntryT *>(utlFreeListGetZeroed(&vlanEntries_f));
    std::snprintf(entry->name, sizeof(entry->name), "%s", name != nullptr ? name : "");
    entry->vid = vid;
    return entry;
}

void stpVlanEntryRelease(stpVlanEntryT *entry)
{
    utlFreeListPut(&vlanEntries_f, entry);
}

utlListT stpVlanListCreate()
{
    return utlListCreate(UTL_LIST_SORTED, vlanEntryMatch_f, vlanEntryOrder_f);
}

// ---------------------------------------------------------------- STP indexes

uint32_t stpIndexAllocate()
{
    for (uint32_t i = 0; i < STP_INSTANCE_MAX; ++i)
        if (!indexUsed_f[i]) {
            indexUsed_f[i] = true;
            return i;
        }
    stpAssertFail(SOURCE, __LINE__);
}

void stpIndexFree(uint32_t index)
{
    if (index < STP_INSTANCE_MAX)
        indexUsed_f[index] = false;
}

uint32_t stpIndexAllUsed()
{
    for (bool used : indexUsed_f)
        if (!used)
            return 0;
    return 1;
}

// ---------------------------------------------------------------- start-up

void stpInit()
{
    static bool listsMade = false;
    if (!listsMade) {
        utlFreeListCreate(&portRecords_f, sizeof(stpPortT));
        utlFreeListCreate(&vlanEntries_f, sizeof(stpVlanEntryT));
        listsMade = true;
    }
    utlTimerQueueInit(&stpTimerQueue_g, UTL_TIMER_TICK_100MS, nullptr, 0);
    utlTimerQueueInit(&stpFlushQueue_g, UTL_TIMER_TICK_20MS, nullptr, 0);
    std::memset(stpInstanceTable_g, 0, sizeof(stpInstanceTable_g));
    std::memset(indexUsed_f, 0, sizeof(indexUsed_f));
    std::memset(instanceUsed_f, 0, sizeof(instanceUsed_f));
    stpInstanceList_g = utlListCreate(UTL_LIST_FIFO, instanceMatch_f, nullptr);
    // The module's messages print before any STP command has run (the
    // bridge MIB's enable prints 287).
    stpMsgTableInstall();
    stpDebugRegister();
    stpLimitEnabled_g = switchStpLimitEnabledGet();
    stpDefaultInstance_g = stpInstanceCreate(STP_DEFAULT_NAME, STP_MODULE_ID);
    stpInstanceListAppend(stpDefaultInstance_g);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    absPortNumT last = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0)
        last = port;
    if (last >= STP_PORTS_MAX)
        stpAssertFail(SOURCE, __LINE__);
    switchPortMapClear(&startupPorts_f);
    for (uint32_t i = 0; i < SWITCH_INST_MAX; ++i)
        if (switchInstTable_g[i] != nullptr)
            stpSwitchInstancePortsAdd(i);
    // The enable and disable pass leaves every port in state 5; it is no
    // user's enable, so a BPDU forwarding setting the switch keeps stays on.
    stpInstanceEnablePorts(stpDefaultInstance_g, STP_CONSOLE);
    stpInstanceDisable(stpDefaultInstance_g);
}

void stpSwitchInstancePortsAdd(uint32_t switchInstance)
{
    stpInstanceT *instance = stpDefaultInstance_g;
    if (instance == nullptr)
        return;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        const switchPortT *switchPort = switchPortGet(port);
        if (switchPort == nullptr || switchPort->instIndex != switchInstance || port >= STP_PORTS_MAX)
            continue;
        stpPortT *record = instance->ports[port];
        if (record == nullptr) {
            record = stpPortRecordAlloc();
            instance->ports[port] = record;
        } else {
            stpPortTimersStop(record);
            utlTimerStop(&record->debugTimer);
        }
        stpPortRecordInit(instance, record, port);
        record->state = instance->status == STP_STATUS_ENABLED ? STP_PORT_STATE_FORWARDING : STP_PORT_STATE_DISABLED;
        switchPortMapAddPort(&startupPorts_f, port);
        lacpApiKeyChanged(port);
    }
}

// ---------------------------------------------------------------- instances

stpInstanceT *stpInstanceCreate(const char *name, uint32_t ownerModule)
{
    stpInstanceT *instance = instanceRecordGet_f();
    std::snprintf(instance->name, sizeof(instance->name), "%s", name);
    instance->ownerModule = ownerModule;
    instance->stpIndex = stpIndexAllocate();
    stpInstanceTable_g[instance->stpIndex] = instance;
    instance->vlanList = stpVlanListCreate();
    std::memcpy(instance->bridgeId + 2, switchGetMacAddress(), 6);
    stpInstanceTimersInit(instance);
    switchStpCreate(instance->stpIndex);
    instance->status = STP_STATUS_DISABLED;
    instance->protocolMode = STP_MODE_STANDARD;
    instance->rstpType = STP_RSTP_TYPE_NORMAL;
    stpInstanceInitialise(instance, STP_INIT_CREATE);
    garpRegisterStp(instance->name);
    return instance;
}

void stpInstanceListAppend(stpInstanceT *instance)
{
    utlListAppendTail(stpInstanceList_g, reinterpret_cast<uintptr_t>(instance));
}

void stpInstanceListRemove(stpInstanceT *instance)
{
    utlListFindRemove(stpInstanceList_g, reinterpret_cast<uintptr_t>(instance->name));
}

stpInstanceT *stpInstanceNext(const stpInstanceT *instance)
{
    if (stpInstanceList_g == nullptr)
        return nullptr;
    utlListIterT it{};
    utlListIterInit(&it, stpInstanceList_g);
    bool take = instance == nullptr;
    while (utlListIterValid(&it)) {
        auto *item = reinterpret_cast<stpInstanceT *>(utlListIterGet(&it));
        if (take)
            return item;
        take = item == instance;
    }
    return nullptr;
}

uint32_t stpInstanceCount()
{
    return stpInstanceList_g != nullptr ? utlListCountGet(stpInstanceList_g) : 0;
}

void stpInstanceBridgeReset(stpInstanceT *instance, uint32_t kind)
{
    if (kind == STP_INIT_CREATE || kind == STP_INIT_PURGE) {
        instance->bridgePriority = STP_DEFAULT_BRIDGE_PRIORITY;
        instance->rapidBridgePriority = stpRapidBridgePriority(STP_DEFAULT_BRIDGE_PRIORITY);
        instance->bridgeTimes = {STP_DEFAULT_MAX_AGE, STP_DEFAULT_HELLO_TIME, STP_DEFAULT_FORWARD_DELAY};
        instance->rapidBridgeTimes = instance->bridgeTimes;
    }
    const uint16_t priority =
        instance->protocolMode == STP_MODE_RAPID ? instance->rapidBridgePriority : instance->bridgePriority;
    instance->bridgeId[0] = static_cast<uint8_t>(priority >> 8);
    instance->bridgeId[1] = static_cast<uint8_t>(priority);
    std::memcpy(instance->designatedRoot, instance->bridgeId, STP_ID_SIZE);
    instance->rootPathCost = 0;
    instance->rootPort = STP_NO_ROOT_PORT;
    instance->times = instance->bridgeTimes;
    instance->topologyChangeTime =
        static_cast<uint16_t>(instance->bridgeTimes.maxAge + instance->bridgeTimes.forwardDelay);
    instance->holdTime = STP_HOLD_TIME;
    instance->topologyChangeDetected = 0;
    instance->topologyChange = 0;
    instance->topologyChangeCount = 0;
    instance->lastTopologyChange = sysUptimeTicksGet();
    utlTimerStop(&instance->tcnTimer);
    utlTimerStop(&instance->topologyChangeTimer);
    if (kind != STP_INIT_ENABLE)
        std::memset(&instance->counters, 0, sizeof(instance->counters));
}

void stpInstanceInitialise(stpInstanceT *instance, uint32_t kind)
{
    stpInstanceBridgeReset(instance, kind);
    if (instance->protocolMode == STP_MODE_RAPID) {
        stprInitialisation(instance, kind);
        return;
    }
    if (kind != STP_INIT_CREATE) {
        absPortNumT cursor = SWITCH_PORT_START;
        stpPortT *record = nullptr;
        while (stpInstancePortNext(instance, &cursor, &record) != 0) {
            if (kind == STP_INIT_PURGE)
                stpDebugPortReset(record);
            if (record->disableReasons == 0) {
                stpInitialisePort(instance, record);
                if (kind == STP_INIT_RESET || kind == STP_INIT_PURGE)
                    lacpApiKeyChanged(cursor);
            } else {
                switchPortMapAddPort(&instance->forwardingMap, cursor);
            }
        }
        if (instance->status != STP_STATUS_ENABLED) {
            stpInstanceDisable(instance);
        } else {
            stpPortStateSelection(instance);
            stpConfigBpduGeneration(instance);
            utlTimerTimeoutSet(&instance->helloTimer, instance->times.helloTime * 10u);
            utlTimerStart(&instance->helloTimer);
        }
    }
    stprBridgeVarsRefresh(instance, kind);
}

// ---------------------------------------------------------------- look-ups

stpInstanceT *stpInstanceFindByName(const char *name)
{
    if (name == nullptr || stpInstanceList_g == nullptr)
        return nullptr;
    for (stpInstanceT *instance = stpInstanceNext(nullptr); instance != nullptr; instance = stpInstanceNext(instance))
        if (utlStrCaseCmp(instance->name, name) == 0)
            return instance;
    return nullptr;
}

stpInstanceT *stpInstanceFindByIndex(uint32_t index)
{
    return index < STP_INSTANCE_MAX ? stpInstanceTable_g[index] : nullptr;
}

stpInstanceT *stpInstanceFindByVid(uint32_t vid)
{
    for (stpInstanceT *instance = stpInstanceNext(nullptr); instance != nullptr;
         instance = stpInstanceNext(instance)) {
        utlListIterT it{};
        utlListIterInit(&it, instance->vlanList);
        while (utlListIterValid(&it))
            if (reinterpret_cast<const stpVlanEntryT *>(utlListIterGet(&it))->vid == vid)
                return instance;
    }
    return nullptr;
}

stpPortT *stpInstancePortGet(const stpInstanceT *instance, absPortNumT port)
{
    return instance != nullptr && port < STP_PORTS_MAX ? instance->ports[port] : nullptr;
}

stpInstanceT *stpPortNextInstance(absPortNumT port, const stpInstanceT *after)
{
    for (stpInstanceT *instance = stpInstanceNext(after); instance != nullptr; instance = stpInstanceNext(instance))
        if (stpInstancePortGet(instance, port) != nullptr)
            return instance;
    return nullptr;
}

stpInstanceT *stpPortFirstInstance(absPortNumT port, stpPortT **record)
{
    stpInstanceT *instance = stpPortNextInstance(port, nullptr);
    if (record != nullptr)
        *record = stpInstancePortGet(instance, port);
    return instance;
}

uint32_t stpInstancePortNext(const stpInstanceT *instance, absPortNumT *cursor, stpPortT **record)
{
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, cursor, &port) != 0) {
        stpPortT *found = stpInstancePortGet(instance, port);
        if (found != nullptr) {
            *cursor = port;
            *record = found;
            return 1;
        }
    }
    return 0;
}

uint32_t stpPortInstanceVlanCount(const stpInstanceT *instance, absPortNumT port)
{
    if (instance == nullptr)
        return 0;
    uint32_t count = 0;
    utlListIterT it{};
    utlListIterInit(&it, instance->vlanList);
    while (utlListIterValid(&it)) {
        const vlanRecordT *vlan = vlanGetVlanPt(reinterpret_cast<const stpVlanEntryT *>(utlListIterGet(&it))->vid);
        if (vlan != nullptr && (switchPortMapIsMember(&vlan->untaggedPorts, port) != 0 ||
                                switchPortMapIsMember(&vlan->taggedPorts, port) != 0))
            ++count;
    }
    return count;
}
