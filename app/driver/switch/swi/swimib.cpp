// The bridge MIB's port numbering, the rules its handlers share, the base
// group and its port table, the transparent-bridging scalars and port table.
#include <algorithm>
#include <cstring>

#include "if_table.h"
#include "stp.h"
#include "swiageing.h"
#include "swimibint.h"
#include "swmxdot3.h"
#include "switrace.h"

namespace {

constexpr char SOURCE_f[] = "swimib.cpp";
constexpr uint32_t UNIT_STRIDE = 1000;
constexpr uint32_t UNITS = 16;
constexpr uint32_t LOCAL_PORTS = 256;
constexpr uint32_t TRANSPARENT_ONLY = 2;
constexpr uint32_t AGEING_MIN = 10;
constexpr uint32_t AGEING_MAX = 1000000;

enum : uint32_t {
    BASE_BRIDGE_ADDRESS = 1010000,
    BASE_NUM_PORTS = 1020000,
    BASE_TYPE = 1030000,
    BASE_PORT = 1040101,
    BASE_PORT_IF_INDEX = 1040102,
    BASE_PORT_CIRCUIT = 1040103,
    BASE_PORT_DELAY_DISCARDS = 1040104,
    BASE_PORT_MTU_DISCARDS = 1040105,
    TP_LEARNED_DISCARDS = 4010000,
    TP_AGING_TIME = 4020000,
    TP_PORT = 4040101,
    TP_PORT_MAX_INFO = 4040102,
    TP_PORT_IN_FRAMES = 4040103,
    TP_PORT_OUT_FRAMES = 4040104,
    TP_PORT_IN_DISCARDS = 4040105,
};

uint8_t macValue_f[SWITCH_MIB_MAC_SIZE];

uint32_t portCount_f()
{
    uint32_t count = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        ++count;
    return count;
}

uint32_t counter32_f(uint64_t value)
{
    return static_cast<uint32_t>(value);
}

switchPortBridgeCountersT countersOf_f(absPortNumT port)
{
    switchPortBridgeCountersT counters{};
    const switchPortT *record = switchPortGet(port);
    if (record != nullptr)
        swmxPortBridgeCountersGet(record->switchInstPt, record, &counters);
    return counters;
}

}  // namespace

uint32_t switchPortGetMibPortByAbsPortNum(absPortNumT port)
{
    if ((port >> 8) != 0) {
        switchTraceError("switchPortGetMibPortByAbsPortNum portNum:%P", switchPortGetDisplayNum(port));
        return 0;
    }
    return (port & (LOCAL_PORTS - 1)) + 1;
}

absPortNumT switchMibPortToAbsPortNum(uint32_t mibPort)
{
    const uint32_t unit = mibPort / UNIT_STRIDE % UNITS;
    const uint32_t local = (mibPort % UNIT_STRIDE + LOCAL_PORTS - 1) % LOCAL_PORTS;
    return unit != 0 ? SWITCH_PORT_NONE : static_cast<absPortNumT>(local);
}

uint32_t switchMibPortFindNext(uint32_t mibPort, absPortNumT *port)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT candidate = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &candidate) != 0) {
        if (switchPortGetMibPortByAbsPortNum(candidate) > mibPort) {
            *port = candidate;
            return 1;
        }
    }
    return 0;
}

uint32_t switchMibMissing(uint32_t pduType)
{
    return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END
           : pduType == SNMP_PDU_SET   ? SNMP_HANDLER_NO_CREATION
                                       : SNMP_HANDLER_NO_INSTANCE;
}

uint32_t switchMibScalarCheck(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode,
                              uint32_t pduType, bool *answered)
{
    *answered = true;
    if (mode != SNMP_MODE_EXACT || snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) == 0)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    *answered = false;
    return SNMP_HANDLER_OK;
}

uint32_t switchMibPortRowFind(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t pduType,
                              uint32_t mode, absPortNumT *port)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    switch (mode) {
    case SNMP_MODE_EXACT:
        if (instance.count != 1)
            return SNMP_HANDLER_BAD_INDEX;
        *port = switchMibPortToAbsPortNum(instance.subIds[0]);
        if (*port == SWITCH_PORT_NONE)
            return SNMP_HANDLER_BAD_INDEX;
        return switchPortGet(*port) != nullptr ? SNMP_HANDLER_OK : switchMibMissing(pduType);
    case SNMP_MODE_NEXT:
        if (binding->name.count < descriptor->oidLength)
            return SNMP_HANDLER_BAD_INDEX;
        return switchMibPortFindNext(instance.count != 0 ? instance.subIds[0] : 0, port) != 0
                   ? SNMP_HANDLER_OK
                   : switchMibMissing(pduType);
    default:
        return switchMibPortFindNext(0, port) != 0 ? SNMP_HANDLER_OK : switchMibMissing(pduType);
    }
}

void switchMibPortRowName(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t mode, absPortNumT port)
{
    if (mode == SNMP_MODE_EXACT)
        return;
    const uint32_t mibPort = switchPortGetMibPortByAbsPortNum(port);
    mibBindingNameSet(descriptor, binding, &mibPort, 1);
}

bool switchMibPortRowAnswer(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, absPortNumT *port, uint32_t *result)
{
    *result = switchMibPortRowFind(descriptor, binding, pduType, mode, port);
    if (*result != SNMP_HANDLER_OK)
        return false;
    if (pduType == SNMP_PDU_SET) {
        *result = mibSetAccess(descriptor);
        return false;
    }
    switchMibPortRowName(descriptor, binding, mode, *port);
    return true;
}

bool switchMibMacIndexRead(const uint32_t *subIds, uint8_t *mac)
{
    for (uint32_t i = 0; i < SWITCH_MIB_MAC_SIZE; ++i) {
        if (subIds[i] > 0xFF)
            return false;
        mac[i] = static_cast<uint8_t>(subIds[i]);
    }
    return true;
}

bool switchMibMacKeyNext(const mibInstanceT &instance, uint8_t *key)
{
    // The first MAC at or after the index, as a 48-bit number.
    uint64_t octet[SWITCH_MIB_FDB_INDEX] = {};
    const uint32_t given = std::min(instance.count, SWITCH_MIB_FDB_INDEX);
    for (uint32_t i = 0; i < given; ++i)
        octet[i] = instance.subIds[i];
    bool carried = false;
    for (uint32_t i = SWITCH_MIB_FDB_INDEX - 1; i > 0; --i) {
        if (octet[i] > 0xFF) {
            ++octet[i - 1];
            carried = true;
        }
    }
    if (octet[0] > 0xFF)
        return false;
    uint64_t from = 0;
    bool zeroRest = false;
    for (uint32_t i = 0; i < SWITCH_MIB_FDB_INDEX; ++i) {
        zeroRest = zeroRest || octet[i] > 0xFF;
        from = from << 8 | (zeroRest ? 0 : octet[i]);
    }
    // A whole index asks for the MACs after itself.
    if (instance.count >= SWITCH_MIB_FDB_INDEX && !carried)
        ++from;
    if (from >> 48 != 0)
        return false;
    for (uint32_t i = 0; i < SWITCH_MIB_FDB_INDEX; ++i)
        key[i] = static_cast<uint8_t>(from >> (8 * (SWITCH_MIB_FDB_INDEX - 1 - i)));
    return true;
}

void switchMibMacValue(snmpValueT *value, const uint8_t *mac)
{
    std::memcpy(macValue_f, mac, sizeof macValue_f);
    mibValueOctets(value, macValue_f, sizeof macValue_f);
}

uint32_t switchMibBRGBase(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                          snmpValueT *value)
{
    bool answered = false;
    const uint32_t result = switchMibScalarCheck(descriptor, binding, mode, pduType, &answered);
    if (answered)
        return result;
    switch (descriptor->tag) {
    case BASE_BRIDGE_ADDRESS:
        switchMibMacValue(value, switchSettings_g.mac);
        return SNMP_HANDLER_OK;
    case BASE_NUM_PORTS:
        switchTraceLine(SOURCE_f, "switchMibBRGTpPort - BASENUMPORTS:%u", portCount_f());
        mibValueInteger(value, SNMP_TYPE_INTEGER, portCount_f());
        return SNMP_HANDLER_OK;
    case BASE_TYPE:
        mibValueInteger(value, SNMP_TYPE_INTEGER, TRANSPARENT_ONLY);
        return SNMP_HANDLER_OK;
    default:
        return SNMP_HANDLER_NO_INSTANCE;
    }
}

uint32_t switchMibBRGBasePort(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                              uint32_t mode, snmpValueT *value)
{
    absPortNumT port = SWITCH_PORT_NONE;
    uint32_t result = 0;
    if (!switchMibPortRowAnswer(descriptor, binding, pduType, mode, &port, &result))
        return result;
    const uint32_t shown = switchPortGetDisplayNum(port);
    switch (descriptor->tag) {
    case BASE_PORT:
        switchTraceLine(SOURCE_f, "switchMibBRGBasePort - BASEPORT MIB port:%u", switchPortGetMibPortByAbsPortNum(port));
        mibValueInteger(value, SNMP_TYPE_INTEGER, switchPortGetMibPortByAbsPortNum(port));
        break;
    case BASE_PORT_IF_INDEX: {
        uint32_t ifIndex = 0;
        switchPortGetIfIndex(port, &ifIndex);
        switchTraceLine(SOURCE_f, "switchMibBRGBasePort - Port:%P BASEPORTIFINDEX:%u", shown, ifIndex);
        mibValueInteger(value, SNMP_TYPE_INTEGER, ifIndex);
        break;
    }
    case BASE_PORT_CIRCUIT: {
        static constexpr uint32_t NULL_OID[] = {0, 0};
        mibValueOid(value, NULL_OID, 2);
        break;
    }
    case BASE_PORT_DELAY_DISCARDS:
        mibValueInteger(value, SNMP_TYPE_COUNTER32, 0);
        break;
    default: {
        const uint32_t discards = counter32_f(countersOf_f(port).mtuExceeded);
        switchTraceLine(SOURCE_f, "switchMibBRGBasePort - Port:%P BASEPORTMTUEXCEEDEDDISCARDS:%u", shown, discards);
        mibValueInteger(value, SNMP_TYPE_COUNTER32, discards);
        break;
    }
    }
    return SNMP_HANDLER_OK;
}

uint32_t switchMibBRGTp(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                        snmpValueT *value)
{
    bool answered = false;
    const uint32_t result = switchMibScalarCheck(descriptor, binding, mode, pduType, &answered);
    if (answered)
        return result;
    switch (descriptor->tag) {
    case TP_LEARNED_DISCARDS:
        mibValueInteger(value, SNMP_TYPE_COUNTER32, 0);
        return SNMP_HANDLER_OK;
    case TP_AGING_TIME:
        mibValueInteger(value, SNMP_TYPE_INTEGER, switchSettings_g.ageingTime);
        return SNMP_HANDLER_OK;
    default:
        return SNMP_HANDLER_NO_INSTANCE;
    }
}

uint32_t switchMibBRGTpSet(const snmpMibObjectT *descriptor, snmpVarBindT *, const snmpValueT *value, uint32_t phase)
{
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        if (descriptor->tag != TP_AGING_TIME)
            return SNMP_ERR_GEN;
        return value->u.integer >= static_cast<int32_t>(AGEING_MIN) && value->u.integer <= static_cast<int32_t>(AGEING_MAX)
                   ? SNMP_ERR_NONE
                   : SNMP_ERR_WRONG_VALUE;
    }
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    const auto seconds = static_cast<uint32_t>(value->u.integer);
    // The chips first: a refusal leaves the stored time as it was. While
    // spanning tree ages fast the chips keep its time, and get this one after.
    if (stpTopologyChangeActiveGet() == 0 && switchMacAgeingTimerSet(SWITCH_AGEING_SET_TIME, seconds, 0) == 0)
        return SNMP_ERR_GEN;
    switchSettings_g.ageingTime = seconds;
    return SNMP_ERR_NONE;
}

uint32_t switchMibBRGTpPort(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *value)
{
    absPortNumT port = SWITCH_PORT_NONE;
    uint32_t result = 0;
    if (!switchMibPortRowAnswer(descriptor, binding, pduType, mode, &port, &result))
        return result;
    const uint32_t shown = switchPortGetDisplayNum(port);
    if (descriptor->tag == TP_PORT) {
        switchTraceLine(SOURCE_f, "switchMibBRGTpPort - TPPORT MIB port:%u", switchPortGetMibPortByAbsPortNum(port));
        mibValueInteger(value, SNMP_TYPE_INTEGER, switchPortGetMibPortByAbsPortNum(port));
        return SNMP_HANDLER_OK;
    }
    if (descriptor->tag == TP_PORT_MAX_INFO) {
        const switchPortT *record = switchPortGet(port);
        const uint32_t mtu = record->ifEntry != nullptr ? record->ifEntry->ifMtu : 0;
        switchTraceLine(SOURCE_f, "switchMibBRGTpPort - Port:%P TPPORTMAXINFO:%u", shown, mtu);
        mibValueInteger(value, SNMP_TYPE_INTEGER, mtu);
        return SNMP_HANDLER_OK;
    }
    const switchPortBridgeCountersT counters = countersOf_f(port);
    uint32_t count = 0;
    if (descriptor->tag == TP_PORT_IN_FRAMES) {
        count = counter32_f(counters.inFrames);
        switchTraceLine(SOURCE_f, "switchMibBRGTpPort - Port:%P TPPORTINFRAMES:%u", shown, count);
    } else if (descriptor->tag == TP_PORT_OUT_FRAMES) {
        count = counter32_f(counters.outFrames);
        switchTraceLine(SOURCE_f, "switchMibBRGTpPort - Port:%P TPPORTOUTFRAMES:%u", shown, count);
    } else {
        count = counter32_f(counters.inDiscards);
        switchTraceLine(SOURCE_f, "switchMibBRGTpPort - Port:%P TPPORTINDISCARDS:%u", shown, count);
    }
    mibValueInteger(value, SNMP_TYPE_COUNTER32, count);
    return SNMP_HANDLER_OK;
}
