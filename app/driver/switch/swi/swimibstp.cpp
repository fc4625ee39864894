// The bridge MIB's spanning-tree group and port table, read from and set in
// the spanning-tree instance "default". Without that instance every object
// is missing: a get finds no instance, a get-next passes on, a set is
// refused with noAccess.
#include "stp.h"
#include "swimibint.h"
#include "swiprim.h"
#include "swiprimflush.h"
#include "switrace.h"
#include "sys.h"

namespace {

constexpr char SOURCE_f[] = "swimibstp.cpp";
constexpr char DEFAULT_NAME[] = "default";
constexpr uint32_t HUNDREDTHS = 100;
constexpr uint32_t IEEE8021D = 3;
constexpr uint32_t RAPID_HOLD_TIME = 200;
constexpr uint32_t MULTI_INSTANCE_PRIORITY_MASK = 0xF8;
constexpr uint32_t PORT_ENABLED = 1;
constexpr uint32_t PORT_DISABLED = 2;
constexpr uint32_t MISSING_ON_SET = SNMP_ERR_NO_ACCESS;

enum : uint32_t {
    PROTOCOL = 2010000,
    PRIORITY = 2020000,
    TIME_SINCE_CHANGE = 2030000,
    TOP_CHANGES = 2040000,
    DESIGNATED_ROOT = 2050000,
    ROOT_COST = 2060000,
    ROOT_PORT = 2070000,
    MAX_AGE = 2080000,
    HELLO_TIME = 2090000,
    HOLD_TIME = 2100000,
    FORWARD_DELAY = 2110000,
    BRIDGE_MAX_AGE = 2120000,
    BRIDGE_HELLO_TIME = 2130000,
    BRIDGE_FORWARD_DELAY = 2140000,
    PORT = 2150101,
    PORT_PRIORITY = 2150102,
    PORT_STATE = 2150103,
    PORT_ENABLE = 2150104,
    PORT_PATH_COST = 2150105,
    PORT_DESIGNATED_ROOT = 2150106,
    PORT_DESIGNATED_COST = 2150107,
    PORT_DESIGNATED_BRIDGE = 2150108,
    PORT_DESIGNATED_PORT = 2150109,
    PORT_FORWARD_TRANSITIONS = 2150110,
};

struct rangeT {
    uint32_t tag;
    int32_t low;
    int32_t high;
};
constexpr rangeT SCALAR_RANGES[] = {
    {PRIORITY, 0, 65535},
    {BRIDGE_MAX_AGE, 600, 4000},
    {BRIDGE_HELLO_TIME, 100, 1000},
    {BRIDGE_FORWARD_DELAY, 400, 3000},
};
constexpr rangeT PORT_RANGES[] = {
    {PORT_PRIORITY, 0, 255},
    {PORT_ENABLE, 1, 2},
    {PORT_PATH_COST, 1, 65535},
};

// 0 and in range, 10 out of it, 5 for an object the set does not handle.
template <size_t N>
uint32_t rangeCheck_f(const rangeT (&ranges)[N], uint32_t tag, int32_t value)
{
    for (const rangeT &range : ranges)
        if (range.tag == tag)
            return value >= range.low && value <= range.high ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
    return SNMP_ERR_GEN;
}

uint8_t octets_f[STP_ID_SIZE];

void octetsValue_f(snmpValueT *value, const uint8_t *bytes, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        octets_f[i] = bytes[i];
    mibValueOctets(value, octets_f, length);
}

bool rapid_f(const stpInstanceT *instance)
{
    return instance->protocolMode != 0;
}

// The times in use: the rapid root times while a rapid instance runs, else the plain ones.
stpTimesT timesInUse_f(const stpInstanceT *instance)
{
    if (!rapid_f(instance) || instance->status != STP_STATUS_ENABLED)
        return instance->times;
    const stprTimesT &root = instance->rapid.rootTimes;
    return {root.maxAge, root.helloTime, root.forwardDelay};
}

uint32_t missing_f(uint32_t pduType)
{
    return pduType == SNMP_PDU_SET       ? MISSING_ON_SET
           : pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END
                                         : SNMP_HANDLER_NO_INSTANCE;
}

void scalarValue_f(const stpInstanceT *instance, uint32_t tag, snmpValueT *value)
{
    const stpTimesT times = timesInUse_f(instance);
    uint32_t type = SNMP_TYPE_INTEGER;
    uint32_t number = 0;
    const char *trace = nullptr;
    switch (tag) {
    case PROTOCOL:
        number = IEEE8021D;
        break;
    case PRIORITY:
        number = instance->bridgePriority;
        trace = "switchMibBRGStp - STPPRIORITY:%u";
        break;
    case TIME_SINCE_CHANGE:
        type = SNMP_TYPE_TIMETICKS;
        number = instance->status == STP_STATUS_ENABLED ? sysUptimeTicksGet() - instance->lastTopologyChange : 0;
        trace = "switchMibBRGStp - STPTIMESINCETOPOLOGYCHANGE:%u";
        break;
    case TOP_CHANGES:
        type = SNMP_TYPE_COUNTER32;
        number = instance->topologyChangeCount;
        break;
    case DESIGNATED_ROOT:
        octetsValue_f(value, rapid_f(instance) ? instance->rapid.rootPriority.rootId : instance->designatedRoot, STP_ID_SIZE);
        return;
    case ROOT_COST:
        number = rapid_f(instance) ? instance->rapid.rootPriority.rootPathCost : instance->rootPathCost;
        trace = "switchMibBRGStp - STPROOTCOST:%u";
        break;
    case ROOT_PORT:
        number = instance->rootPort == STP_NO_ROOT_PORT ? 0 : switchPortGetMibPortByAbsPortNum(instance->rootPort);
        trace = "switchMibBRGStp - STPROOTPORT MIB port:%u";
        break;
    case MAX_AGE:
        number = HUNDREDTHS * times.maxAge;
        trace = "switchMibBRGStp - STPMAXAGE:%u";
        break;
    case HELLO_TIME:
        number = HUNDREDTHS * times.helloTime;
        trace = "switchMibBRGStp - STPHELLOTIME:%u";
        break;
    case HOLD_TIME:
        number = rapid_f(instance) ? RAPID_HOLD_TIME : HUNDREDTHS * instance->holdTime;
        trace = "switchMibBRGStp - STPHOLDTIME:%u";
        break;
    case FORWARD_DELAY:
        number = HUNDREDTHS * times.forwardDelay;
        break;
    case BRIDGE_MAX_AGE:
        number = HUNDREDTHS * instance->bridgeTimes.maxAge;
        trace = "switchMibBRGStp - STPBRIDGEMAXAGE:%u";
        break;
    case BRIDGE_HELLO_TIME:
        number = HUNDREDTHS * instance->bridgeTimes.helloTime;
        trace = "switchMibBRGStp - STPBRIDGEHELLOTIME:%u";
        break;
    default:
        number = HUNDREDTHS * instance->bridgeTimes.forwardDelay;
        trace = "switchMibBRGStp - STPBRIDGEFORWARDDELAY:%u";
        break;
    }
    if (trace != nullptr)
        switchTraceLine(SOURCE_f, trace, number);
    mibValueInteger(value, type, number);
}

// The port's record for the port table: not above the switch's last port
// and held by some instance.
stpPortT *portRecord_f(absPortNumT port, stpInstanceT **owner)
{
    if (port > switchGetLastPortNum())
        return nullptr;
    stpPortT *record = nullptr;
    *owner = stpPortFirstInstance(port, &record);
    return record;
}

uint32_t portPriority_f(const stpInstanceT *instance, const stpPortT *record)
{
    if (!rapid_f(instance)) {
        const uint32_t high = record->plain.portId >> 8;
        return switchMultiInstanceModeGet() != 0 ? high & MULTI_INSTANCE_PRIORITY_MASK : high;
    }
    return (record->rapid.portId >> 12) * 16;
}

// The designated values a port holds: a rapid instance keeps them in the
// port's priority vector, its settings variant has none.
struct designatedT {
    const uint8_t *root;
    uint32_t cost;
    const uint8_t *bridge;
    uint16_t port;
};

designatedT designated_f(const stpInstanceT *instance, const stpPortT *record)
{
    if (rapid_f(instance)) {
        const stprVectorT &vector = record->rapidVars.portPriority;
        return {vector.rootId, vector.rootPathCost, vector.designatedBridgeId, vector.designatedPortId};
    }
    const stpPortVariantT &plain = record->plain;
    return {plain.designatedRoot, plain.designatedCost, plain.designatedBridge, plain.designatedPort};
}

void portValue_f(const stpInstanceT *instance, const stpPortT *record, absPortNumT port, uint32_t tag,
                 snmpValueT *value)
{
    const stpPortVariantT &v = rapid_f(instance) ? record->rapid : record->plain;
    const designatedT held = designated_f(instance, record);
    const uint32_t state = record->state;
    switch (tag) {
    case PORT:
        mibValueInteger(value, SNMP_TYPE_INTEGER, switchPortGetMibPortByAbsPortNum(port));
        switchTraceLine(SOURCE_f, "switchMibBRGStpPort - STPPORT MIB port:%u", switchPortGetMibPortByAbsPortNum(port));
        break;
    case PORT_PRIORITY:
        mibValueInteger(value, SNMP_TYPE_INTEGER, portPriority_f(instance, record));
        switchTraceLine(SOURCE_f, "switchMibBRGStpPort - STPPORTPRIORITY:%u", value->u.integer);
        break;
    case PORT_STATE:
        mibValueInteger(value, SNMP_TYPE_INTEGER, state == STP_PORT_STATE_STP_DISABLED ? 1 : state + 1);
        switchTraceLine(SOURCE_f, "switchMibBRGStpPort - STPPORTSTATE:%u", value->u.integer);
        break;
    case PORT_ENABLE:
        mibValueInteger(value, SNMP_TYPE_INTEGER,
                        state == STP_PORT_STATE_DISABLED || state == STP_PORT_STATE_STP_DISABLED ? PORT_DISABLED : PORT_ENABLED);
        switchTraceLine(SOURCE_f, "switchMibBRGStpPort - STPPORTENABLE:%u", value->u.integer);
        break;
    case PORT_PATH_COST:
        mibValueInteger(value, SNMP_TYPE_INTEGER, v.pathCost);
        switchTraceLine(SOURCE_f, "switchMibBRGStpPort - STPPORTPATHCOST:%u", v.pathCost);
        break;
    case PORT_DESIGNATED_ROOT:
        octetsValue_f(value, held.root, STP_ID_SIZE);
        break;
    case PORT_DESIGNATED_COST:
        mibValueInteger(value, SNMP_TYPE_INTEGER, held.cost);
        switchTraceLine(SOURCE_f, "switchMibBRGStpPort - STPPORTDESIGNATEDCOST:%u", held.cost);
        break;
    case PORT_DESIGNATED_BRIDGE:
        octetsValue_f(value, held.bridge, STP_ID_SIZE);
        break;
    case PORT_DESIGNATED_PORT: {
        const uint8_t bytes[2] = {static_cast<uint8_t>(held.port >> 8), static_cast<uint8_t>(held.port)};
        octetsValue_f(value, bytes, 2);
        break;
    }
    default:
        mibValueInteger(value, SNMP_TYPE_COUNTER32, record->forwardTransitions);
        break;
    }
}

}  // namespace

uint32_t switchMibBRGStp(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                         snmpValueT *value)
{
    bool answered = false;
    const uint32_t result = switchMibScalarCheck(descriptor, binding, mode, pduType, &answered);
    if (result == SNMP_HANDLER_BAD_INDEX)
        return result;
    const stpInstanceT *instance = stpInstanceFindByName(DEFAULT_NAME);
    if (instance == nullptr)
        return missing_f(pduType);
    if (answered)
        return result;
    scalarValue_f(instance, descriptor->tag, value);
    return SNMP_HANDLER_OK;
}

uint32_t switchMibBRGStpSet(const snmpMibObjectT *descriptor, snmpVarBindT *, const snmpValueT *value, uint32_t phase)
{
    stpInstanceT *instance = stpInstanceFindByName(DEFAULT_NAME);
    if (instance == nullptr)
        return MISSING_ON_SET;
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        return rangeCheck_f(SCALAR_RANGES, descriptor->tag, value->u.integer);
    }
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    const auto n = static_cast<uint32_t>(value->u.integer);
    switch (descriptor->tag) {
    case PRIORITY:
        stpBridgePrioritySet(instance, static_cast<uint16_t>(n));
        return SNMP_ERR_NONE;
    case BRIDGE_MAX_AGE:
        instance->bridgeTimes.maxAge = static_cast<uint16_t>(n / HUNDREDTHS);
        break;
    case BRIDGE_HELLO_TIME:
        instance->bridgeTimes.helloTime = static_cast<uint16_t>(n / HUNDREDTHS);
        break;
    case BRIDGE_FORWARD_DELAY:
        instance->bridgeTimes.forwardDelay = static_cast<uint16_t>(n / HUNDREDTHS);
        break;
    default:
        return SNMP_ERR_GEN;
    }
    stpBridgeTimesApply(instance);
    return SNMP_ERR_NONE;
}

uint32_t switchMibBRGStpPort(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                             uint32_t mode, snmpValueT *value)
{
    if (stpInstanceFindByName(DEFAULT_NAME) == nullptr)
        return mode == SNMP_MODE_EXACT || pduType != SNMP_PDU_GETNEXT ? missing_f(pduType) : SNMP_HANDLER_END;
    absPortNumT port = SWITCH_PORT_NONE;
    uint32_t found = switchMibPortRowFind(descriptor, binding, pduType, mode, &port);
    stpInstanceT *owner = nullptr;
    const stpPortT *record = found == SNMP_HANDLER_OK ? portRecord_f(port, &owner) : nullptr;
    // A get-next passes over ports that no instance holds.
    while (found == SNMP_HANDLER_OK && record == nullptr && mode != SNMP_MODE_EXACT) {
        found = switchMibPortFindNext(switchPortGetMibPortByAbsPortNum(port), &port) != 0 ? SNMP_HANDLER_OK
                                                                                         : switchMibMissing(pduType);
        record = found == SNMP_HANDLER_OK ? portRecord_f(port, &owner) : nullptr;
    }
    if (found != SNMP_HANDLER_OK)
        return found;
    if (record == nullptr)
        return switchMibMissing(pduType);
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    switchMibPortRowName(descriptor, binding, mode, port);
    portValue_f(owner, record, port, descriptor->tag, value);
    return SNMP_HANDLER_OK;
}

uint32_t switchMibBRGStpPortSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                                uint32_t phase)
{
    stpInstanceT *instance = stpInstanceFindByName(DEFAULT_NAME);
    if (instance == nullptr)
        return MISSING_ON_SET;
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        return rangeCheck_f(PORT_RANGES, descriptor->tag, value->u.integer);
    }
    mibInstanceT index{};
    mibInstanceGet(descriptor, binding, &index);
    const absPortNumT port = index.count == 1 ? switchMibPortToAbsPortNum(index.subIds[0]) : SWITCH_PORT_NONE;
    stpInstanceT *owner = nullptr;
    const bool held = port != SWITCH_PORT_NONE && portRecord_f(port, &owner) != nullptr;
    if (phase == SNMP_SET_FINISH)
        return SNMP_ERR_NONE;
    if (phase != SNMP_SET_COMMIT)
        return held ? SNMP_ERR_NONE : SNMP_ERR_GEN;
    // Only the default instance's own record of the port is changed.
    if (stpInstancePortGet(instance, port) == nullptr)
        return SNMP_ERR_NONE;
    const uint32_t shown = switchPortGetDisplayNum(port);
    const auto n = static_cast<uint32_t>(value->u.integer);
    switch (descriptor->tag) {
    case PORT_PRIORITY:
        switchTraceLine(SOURCE_f, "switchMibBRGStpPortSet - Port:%P STPPORTPRIORITY:%u", shown, n);
        stpPortPrioritySet(instance, port, static_cast<uint8_t>(n));
        break;
    case PORT_ENABLE:
        switchTraceLine(SOURCE_f, "switchMibBRGStpPortSet - Port:%P STPPORTENABLE", shown);
        if (n == PORT_ENABLED) {
            stpEnablePort(instance, port);
            switchStpDeleteFDBPerPort(port);
        } else {
            stpDisablePort(instance, port);
        }
        break;
    default:
        switchTraceLine(SOURCE_f, "switchMibBRGStpPortSet - Port:%P STPPORTPATHCOST:%u", shown, n);
        stpPortPathCostSet(instance, port, n);
        break;
    }
    return SNMP_ERR_NONE;
}
