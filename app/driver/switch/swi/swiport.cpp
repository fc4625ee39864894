// Ports and absolute port numbers: the port table, the display-order list,
// port initialisation and the per-port lookups and accessors.
#include <cstring>

#include "if_table.h"
#include "swiint.h"
#include "swiportlink.h"
#include "switrace.h"
#include "sys.h"
#include "utlsprint.h"

switchPortTableT switchPortTable_g{};
utlListT switchPortDisplayList_g = nullptr;
absPortNumT switchCreatedPorts_g[SWITCH_CREATED_PORTS]{};

namespace {

constexpr uint32_t UNIT_MASK = 0xF00;
constexpr uint32_t LOCAL_MASK = 0xFF;
constexpr uint32_t STATUS_LINK_UP = 0x40;
constexpr uint32_t STATUS_CODE = 0xF000;
constexpr uint32_t STATUS_PUSH = 0x80000800;
constexpr uint32_t STATUS_FIXED = 0x80005000;
constexpr uint32_t MODE_AUTONEG = 0x1;
constexpr uint32_t MODE_FULL = 0x1000;
constexpr uint32_t MTU = 1500;
constexpr uint32_t MAX_FRAME = 1522;
constexpr uint32_t MAX_FRAME_JUMBO = 10240;
constexpr uint32_t FLOW_CONTROL_VALUE = 10;
constexpr uint32_t NESTED_TYPE_DEFAULT = 2;
constexpr uint32_t INTRUSION_DISCARD = 1;
constexpr uint32_t SPECIFIC_OID[] = {1, 3, 6, 1, 2, 1, 10, 7};
constexpr uint32_t BOARD_TYPE_DOUBLE_PAIR = 216;

uint32_t displayOrder_f(uintptr_t key, uintptr_t item)
{
    const uint32_t a = reinterpret_cast<const switchPortT *>(key)->displayNum;
    const uint32_t b = reinterpret_cast<const switchPortT *>(item)->displayNum;
    return a < b ? UTL_LIST_ORDER_BEFORE : (a == b ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_AFTER);
}

uint32_t displayMatch_f(uintptr_t key, uintptr_t item)
{
    const uint32_t b = reinterpret_cast<const switchPortT *>(item)->displayNum;
    return static_cast<uint32_t>(key) == b ? UTL_LIST_MATCH : UTL_LIST_ORDER_BEFORE;
}

void interfaceInitialise_f(switchPortT *record)
{
    ifRecordT *entry = record->ifEntry;
    if (entry == nullptr)
        return;
    entry->ifType = IF_TYPE_ISO88023;
    entry->ifOperStatus = IF_STATUS_DOWN;
    entry->ifAdminStatus = IF_STATUS_UP;
    entry->ifLastChange = sysUptimeTicksGet();
    for (uint32_t i = 0; i < sizeof(SPECIFIC_OID) / sizeof(SPECIFIC_OID[0]); ++i)
        entry->ifSpecific[i] = SPECIFIC_OID[i];
    entry->ifSpecificLength = sizeof(SPECIFIC_OID) / sizeof(SPECIFIC_OID[0]);
    entry->ifDescrLength = utlSnprint(entry->ifDescr, IF_TEXT_MAX, "port%P", record->displayNum);
    entry->ifNameLength = utlSnprint(entry->ifName, IF_TEXT_MAX, "port%P", record->displayNum);
    entry->ifMtu = MTU;
    std::memcpy(entry->ifPhysAddress, switchGetMacAddress(), sizeof(switchSettings_g.mac));
    entry->ifPhysAddressLength = sizeof(switchSettings_g.mac);
}

// The configured speed and duplex from the default mode word.
void modeDecode_f(switchPortT *record)
{
    const uint32_t mode = record->defaultMode;
    record->autonegAtSpeed = 0;
    if ((mode & MODE_AUTONEG) != 0) {
        record->autoneg = 1;
        record->cfgSpeed = 0;
        record->cfgDuplex = 0;
    } else {
        constexpr uint32_t SPEEDS[] = {1, 2, 3, 4};
        const uint32_t code = (mode >> 13) & 7;
        record->autoneg = 0;
        record->cfgDuplex = (mode & MODE_FULL) != 0 ? 2 : 1;
        record->cfgSpeed = code < 4 ? SPEEDS[code] : 0;
    }
    record->masterSlave = (mode >> 8) & 3;
}

uint32_t speedFromStatus_f(uint32_t status)
{
    switch (status & STATUS_CODE) {
    case 0x0000:
    case 0x1000:
        return 10;
    case 0x2000:
    case 0x3000:
        return 100;
    case 0x4000:
    case 0x5000:
        return 1000;
    case 0x6000:
    case 0x7000:
        return 10000;
    default:
        return 0;
    }
}

}  // namespace

switchPortT *switchPortGet(absPortNumT port)
{
    if ((port & ~LOCAL_MASK) != 0)
        return nullptr;
    return switchPortTable_g.record[port];
}

void switchPortTableInitialise()
{
    switchPortTable_g = switchPortTableT{};
    if (switchPortDisplayList_g != nullptr)
        utlListDestroy(switchPortDisplayList_g);
    switchPortDisplayList_g = utlListCreate(UTL_LIST_SORTED, displayMatch_f, displayOrder_f);
}

void switchPortDisplayListAdd(switchPortT *record)
{
    if (record == nullptr || switchPortDisplayList_g == nullptr)
        return;
    if (utlListFindMatch(switchPortDisplayList_g, record->displayNum) == 0)
        utlListAdd(switchPortDisplayList_g, reinterpret_cast<uintptr_t>(record));
}

void switchPortInitialise(switchInstanceT *instance, absPortNumT port, uint32_t devicePort)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    record->switchInstPt = instance;
    record->absPort = port;
    record->displayNum = instance->dev->displayNum[devicePort] | (instance->unitIndex << 8);
    record->instIndex = instance->index;
    record->portOnDevice = devicePort;
    switchPortMapClear(&record->ownMap);
    if (instance->rtn.portBitmapMake != nullptr) {
        instance->rtn.portBitmapMake(instance, &record->ownMap.word[2 * instance->index], devicePort);
        if (instance->boardType == BOARD_TYPE_DOUBLE_PAIR && instance->index + 1U < SWITCH_INST_MAX)
            instance->rtn.portBitmapMake(instance, &record->ownMap.word[2 * (instance->index + 1)],
                                         port & LOCAL_MASK);
    }
    record->timeStamp = sysUptimeTicksGet();
    record->taggedMember = 0;
    record->untaggedMember = 1;
    record->taggedCount = 0;
    record->untaggedCount = 1;
    record->enabled = 1;
    record->mirrorPortFlag = 0;
    record->trunkMember = 0;
    record->trunkName[0] = '\0';
    record->trunk = nullptr;
    record->flowControl = 0;
    record->acceptable = 1;
    record->ingressFilter = 0;
    record->ingressFilterUser = 0;
    record->bandwidth[0] = record->bandwidth[1] = 0;
    record->mirroring = 0;
    interfaceInitialise_f(record);
    std::memset(record->counters, 0, sizeof(record->counters));
    modeDecode_f(record);
    switchPortIfSpeedUpdate(record);
    record->debugModes = 0;
    record->debugHandle = SWITCH_CONSOLE;
    record->debugWord = 0;
    utlTimerInitInQueue(&record->debugTimer, &switchDebugQueue_g, nullptr, 0);
    if (record->port2 != nullptr)
        record->port2->count = 0;
    record->siModeReq = record->defaultMode;
    record->siModeAct = record->fixedSpeed == 0 ? (record->siModeAct | STATUS_PUSH) : STATUS_FIXED;
    utlTimerInitInQueue(&record->linkUpTimer, &switchLinkUpdateQueue_g, switchPortLinkUpTimeout,
                        reinterpret_cast<uintptr_t>(record));
    utlTimerTimeoutSet(&record->linkUpTimer, SWITCH_LINK_UP_TICKS);
    utlTimerInitInQueue(&record->thrashTimer, &switchDebugQueue_g, nullptr, 0);
    record->resetHold = 0;
    record->learnLimit = 0;
    record->relearn = 0;
    record->intrusionAction = INTRUSION_DISCARD;
    std::memset(record->security, 0, sizeof(record->security));
    record->thrashAction[0] = record->thrashAction[1] = 1;
    record->vlanDisableTrap = 0;
    utlTimerInitInQueue(&record->intrusionTimer, &switchDebugQueue_g, nullptr, 0);
    record->intrusionCount = 0;
    std::memset(record->addressHash, 0, sizeof(record->addressHash));
    record->nestedType = NESTED_TYPE_DEFAULT;
    std::memset(record->egressQueueEnable, 1, sizeof(record->egressQueueEnable));
    record->portGroup = 0;
    record->linkMode = SWITCH_LINK_MODE_ENABLE;
    record->learnLocked = 0;
    record->securityDisabled = 0;
    record->flowControlValue = FLOW_CONTROL_VALUE;
    record->maxFrameSize = (record->capability & SWITCH_CAP_JUMBO) != 0 ? MAX_FRAME_JUMBO : MAX_FRAME;
}

uint32_t switchPortGetDisplayNum(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr ? record->displayNum : 0;
}

absPortNumT switchPortGetAbsPortNum(uint32_t displayNum)
{
    if (switchPortDisplayList_g == nullptr)
        return SWITCH_PORT_NONE;
    const auto *record = reinterpret_cast<const switchPortT *>(utlListFindMatch(switchPortDisplayList_g, displayNum));
    return record != nullptr ? record->absPort : SWITCH_PORT_NONE;
}

uint32_t switchPortIsValid(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && (record->capability & (SWITCH_KIND_10000 | SWITCH_KIND_20000)) == 0 ? 1 : 0;
}

uint32_t switchPortIsAbsent(absPortNumT port)
{
    return switchPortGet(port) == nullptr ? 1 : 0;
}

int32_t switchPortGetIndex(absPortNumT port)
{
    if (switchPortGet(port) == nullptr)
        return static_cast<int32_t>(SWITCH_PORT_NONE);
    for (uint32_t i = 0; i < SWITCH_CREATED_PORTS; ++i) {
        if (switchCreatedPorts_g[i] == port)
            return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(SWITCH_PORT_NONE);
}

uint32_t switchPortIsOnInstance(uint32_t index, absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return index < SWITCH_INST_MAX && record != nullptr && switchInstTable_g[index] != nullptr &&
                   record->switchInstPt == switchInstTable_g[index]
               ? 1
               : 0;
}

uint32_t switchPortGetDevNum(absPortNumT port, uint32_t *index)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    *index = record->instIndex;
    return 1;
}

uint32_t switchPortGetDevPort(absPortNumT port, uint32_t *devicePort, uint32_t *index)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    if (devicePort != nullptr)
        *devicePort = record->portOnDevice;
    if (index != nullptr)
        *index = record->instIndex;
    return 1;
}

absPortNumT switchInstGetPortNum(uint32_t index, uint32_t n)
{
    if (index >= SWITCH_INST_MAX || switchInstTable_g[index] == nullptr || n >= SWITCH_DEV_PORT_MAX)
        return SWITCH_PORT_NONE;
    return switchInstTable_g[index]->absPort[n];
}

uint32_t switchInstGetFirstPort(uint32_t index, absPortNumT *port)
{
    if (index >= SWITCH_INST_MAX || switchInstTable_g[index] == nullptr)
        return 0;
    *port = switchInstTable_g[index]->absPort[0];
    return 1;
}

uint32_t switchInstGetLastPort(uint32_t index, absPortNumT *port)
{
    if (index >= SWITCH_INST_MAX || switchInstTable_g[index] == nullptr)
        return 0;
    const switchInstanceT *instance = switchInstTable_g[index];
    for (uint32_t k = instance->portSlotCount; k-- > 0;) {
        const switchPortT *record = instance->dev->ports[k];
        if (record != nullptr && (record->capability & SWITCH_KIND_20000) == 0) {
            *port = instance->absPort[k];
            break;
        }
    }
    return 1;
}

uint32_t switchPortGetIfIndex(absPortNumT port, uint32_t *ifIndex)
{
    const switchPortT *record = switchPortGet(port);
    *ifIndex = record != nullptr && record->ifEntry != nullptr ? record->ifEntry->ifIndex : 0;
    return record != nullptr ? 1 : 0;
}

uint32_t switchPortFindByIfIndex(uint32_t ifIndex, absPortNumT *port)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT found = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &found) != 0) {
        const switchPortT *record = switchPortGet(found);
        if (record->ifEntry != nullptr && record->ifEntry->ifIndex == ifIndex) {
            if (port != nullptr)
                *port = found;
            return 1;
        }
    }
    return 0;
}

uint32_t switchPortGetOperStatus(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && record->ifEntry != nullptr ? record->ifEntry->ifOperStatus : IF_STATUS_DOWN;
}

uint32_t switchPortIsEnabled(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr ? record->enabled : 0;
}

uint32_t switchPortIsLinkUp(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && (record->siModeAct & STATUS_LINK_UP) != 0 ? 1 : 0;
}

uint32_t switchPortGetSpeedMbps(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    if ((record->siModeAct & STATUS_LINK_UP) != 0)
        return speedFromStatus_f(record->siModeAct);
    switch (record->cfgSpeed) {
    case 0:
        return record->tenGigCapable != 0 ? 10000 : (record->gigCapable != 0 ? 1000 : 100);
    case 1:
        return 10;
    case 2:
        return 100;
    case 3:
        return 1000;
    case 4:
        return 10000;
    default:
        return 0;
    }
}

uint32_t switchPortIsKind10000(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr ? (record->capability & SWITCH_KIND_10000) : 0;
}

int32_t switchPortGetNestedType(absPortNumT port, uint32_t *type)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr) {
        switchTraceError("switchPortGetNestedType - Failed to find port %P", switchPortGetDisplayNum(port));
        return SWITCH_ERR_GENERAL;
    }
    if (type != nullptr)
        *type = record->nestedType;
    return SWITCH_OK;
}

int32_t switchPortSetPortGroup(absPortNumT port, uint32_t group)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr) {
        switchTraceError("switchPortSetPortGroup - Failed to find port %P", switchPortGetDisplayNum(port));
        return SWITCH_ERR_GENERAL;
    }
    record->portGroup = group;
    return SWITCH_OK;
}

int32_t switchPortGetPortGroup(absPortNumT port, uint32_t *group)
{
    if (group == nullptr) {
        switchTraceError("switchPortGetPortGroup - Invalid parameter");
        return SWITCH_ERR_PARAMETER;
    }
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr) {
        switchTraceError("switchPortGetPortGroup - Failed to find port %P", switchPortGetDisplayNum(port));
        return SWITCH_ERR_GENERAL;
    }
    *group = record->portGroup;
    return SWITCH_OK;
}

uint32_t switchInstGetValidPortNum(uint32_t index, uint32_t n, absPortNumT *port)
{
    const absPortNumT found = switchInstGetPortNum(index, n);
    // A bad index or device port is no port, whatever port 0 is.
    *port = found == SWITCH_PORT_NONE ? 0 : found;
    return found == SWITCH_PORT_NONE ? 0 : switchPortIsValid(found);
}

uint32_t switchInstGetPortNumIncDormant(uint32_t index, uint32_t n, absPortNumT *port)
{
    const switchInstanceT *instance = switchInstAnyGet(index);
    if (instance == nullptr || n >= SWITCH_DEV_PORT_MAX) {
        *port = 0;
        return 0;
    }
    *port = instance->absPort[n];
    const switchPortT *record = switchPortGet(*port);
    return record != nullptr && (record->capability & SWITCH_KIND_20000) == 0 ? 1 : 0;
}

uint32_t switchPortGetDuplex(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    return (record->siModeAct & MODE_FULL) != 0 ? 2 : 1;
}

uint32_t switchPortGetSpeedClass(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    switch (speedFromStatus_f(record->siModeAct)) {
    case 100:
        return 2;
    case 1000:
        return 3;
    case 10000:
        return 4;
    default:
        return 1;
    }
}

uint32_t switchPortIsGigCapable(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr ? record->gigCapable : 0;
}

uint32_t switchPortIs10GigCapable(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr ? record->tenGigCapable : 0;
}

uint32_t switchPortIsFastOnly(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && record->gigCapable == 0 && record->tenGigCapable == 0 ? 1 : 0;
}

uint32_t switchPortInTrunk(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr) {
        switchTraceError("%s, line %u - Invalid port number %P", "driver\\switch\\swi\\swiport",
                         static_cast<uint32_t>(__LINE__), switchPortGetDisplayNum(port));
        return 0;
    }
    return record->trunkMember;
}

uint32_t switchPortGetTrunkName(absPortNumT port, char *name, uint32_t size)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->trunkMember == 0 || size == 0)
        return 0;
    utlSnprint(name, size, "%s", record->trunkName);
    return 1;
}

uint32_t switchPortIsMirrorPort(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && record->mirrorPortFlag != 0 ? 1 : 0;
}

uint32_t switchPortIsMirrored(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && record->mirroring != 0 ? 1 : 0;
}

uint32_t switchPortGetIngressFilter(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr ? record->ingressFilter : 0;
}

uint32_t switchPortGetAcceptable(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr ? record->acceptable : 0;
}

int32_t switchPortIsTagged(absPortNumT port, uint8_t *member)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return SWITCH_ERR_GENERAL;
    if (member != nullptr)
        *member = record->taggedMember;
    return SWITCH_OK;
}

int32_t switchPortIsUntagged(absPortNumT port, uint8_t *member)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return SWITCH_ERR_GENERAL;
    if (member != nullptr)
        *member = record->untaggedMember;
    return SWITCH_OK;
}

uint32_t switchPortIsExtendedKind(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    constexpr uint32_t EXTENDED = SWITCH_KIND_20000 | SWITCH_KIND_40000;
    return record != nullptr && (record->capability & EXTENDED) == EXTENDED ? 1 : 0;
}
