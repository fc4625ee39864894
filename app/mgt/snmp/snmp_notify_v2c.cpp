// The SNMPv2-Trap PDU, built once per trap, and the SNMPv2c trap hosts'
// messages: each host's community header written in front of the one PDU.
#include <iterator>

#include "mono.h"
#include "snmp_agent.h"
#include "snmp_ber.h"
#include "snmp_community.h"
#include "snmp_mib.h"
#include "snmp_notify.h"
#include "sys.h"

namespace {

constexpr uint32_t SYS_UP_TIME_OID[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
constexpr uint32_t SNMP_TRAP_OID_OID[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};

// The request-id of the last SNMPv2-Trap PDU built.
uint32_t requestId_f = 0;

// snmpTrapOID.0's value: the trap OID and the number, or the generic
// prefix and the number plus 1. False when the OID has no room left.
bool trapOidOf_f(const snmpOidT *trap, uint32_t number, snmpOidT *value)
{
    if (trap == nullptr) {
        snmpOidSet(value, SNMP_GENERIC_TRAP_OID, std::size(SNMP_GENERIC_TRAP_OID));
        const uint32_t generic = number + 1;
        snmpOidAppend(value, &generic, 1);
        return true;
    }
    if (trap->count >= SNMP_OID_MAX)
        return false;
    *value = *trap;
    value->subIds[value->count++] = number;
    return true;
}

template <size_t N>
uint8_t *namedEncode_f(uint8_t *at, int32_t *room, const uint32_t (&name)[N], const snmpValueT &value)
{
    snmpOidT oid{};
    snmpOidSet(&oid, name, N);
    return snmpBerVarBindEncode(at, room, &oid, &value);
}

// The SNMPv2c source interface's address, else a source IP chooses.
uint32_t v2cSource_f(uint32_t, const snmpTrapPduT &)
{
    return snmpSourceInterfaceIsSet(SNMP_VERSION_2C) != 0 ? snmpSourceInterfaceGet(SNMP_VERSION_2C) : 0;
}

}  // namespace

snmpTrapPduT snmpV2TrapPduBuild(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list)
{
    snmpTrapPduT pdu{};
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return pdu;
    uint8_t *end = buffer + MONO_APP_BUFFER_USER_SIZE;
    int32_t room = SNMP_TRAP_PDU_MAX;
    uint8_t *at = snmpTrapBindingsEncode(end, &room, list);
    snmpValueT trapOid{};
    trapOid.type = SNMP_TYPE_OID;
    if (at != nullptr && trapOidOf_f(trap, number, &trapOid.u.oid))
        at = namedEncode_f(at, &room, SNMP_TRAP_OID_OID, trapOid);
    else
        at = nullptr;
    snmpValueT upTime{};
    upTime.type = SNMP_TYPE_TIMETICKS;
    upTime.u.unsigned32 = sysUptimeTicksGet();
    if (at != nullptr)
        at = namedEncode_f(at, &room, SYS_UP_TIME_OID, upTime);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, 0);
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, 0);
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, ++requestId_f);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_TRAP_V2, static_cast<uint32_t>(end - at));
    if (at == nullptr) {
        monoAppBufferFree(buffer);
        return pdu;
    }
    return {buffer, at, static_cast<uint32_t>(end - at), nullptr};
}

void snmpV2cTrapSend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list)
{
    static constexpr snmpTrapHostWalkT V2C_HOSTS = {snmpCommunityV2cTrapHostReset,
                                                    snmpCommunityV2cTrapHostNext, snmpV2TrapPduBuild,
                                                    SNMP_VERSION_2C, v2cSource_f};
    snmpTrapHostsSend(V2C_HOSTS, trap, number, list);
}
