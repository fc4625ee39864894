// SNMPv1 traps: the Trap-PDU encoded once per trap, and for each trap host
// the message header (its community, version 0) written in front of it;
// the bindings, the message header and the walk over the hosts, which the
// SNMPv2c sender shares.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "ipgsrcaddr.h"
#include "mib_ii.h"
#include "mono.h"
#include "snmp_agent.h"
#include "snmp_ber.h"
#include "snmp_community.h"
#include "snmp_mib.h"
#include "snmp_send.h"
#include "snmp_trap_queue.h"
#include "snmp_trap_v1.h"
#include "sys.h"
#include "sysmod.h"

namespace {

// Sub-identifier of the generic trap that a trap OID stands for.
constexpr uint32_t GENERIC_ENTERPRISE_SPECIFIC = 6;

static_assert(SNMP_TRAP_PDU_MAX + 2 * SNMP_TRAP_HEADER_MAX <= MONO_APP_BUFFER_USER_SIZE);

void enterpriseOf_f(const snmpOidT *trap, snmpOidT *enterprise)
{
    if (trap == nullptr) {
        snmpOidSet(enterprise, sysGroup_g.sysObjectID,
                   std::min(sysGroup_g.sysObjectIDLength, SYS_OBJECT_ID_MAX));
        return;
    }
    if (snmpOidTrapEnterpriseGet(trap, enterprise) == 0)
        *enterprise = *trap;
}

void addressPut_f(uint8_t *octets, uint32_t address)
{
    octets[0] = static_cast<uint8_t>(address >> 24);
    octets[1] = static_cast<uint8_t>(address >> 16);
    octets[2] = static_cast<uint8_t>(address >> 8);
    octets[3] = static_cast<uint8_t>(address);
}

// agent-addr and the datagram's source: the SNMPv1 source interface's
// address for both when one is set, else the address IP would send from
// and a source IP chooses.
uint32_t v1Source_f(uint32_t host, const snmpTrapPduT &pdu)
{
    uint32_t agentAddress = 0;
    uint32_t source = 0;
    if (snmpSourceInterfaceIsSet(SNMP_VERSION_1) != 0) {
        agentAddress = snmpSourceInterfaceGet(SNMP_VERSION_1);
        source = agentAddress;
    } else if (ipSourceAddressGet(host, 0xFF, &agentAddress) == 0) {
        agentAddress = 0;
    }
    addressPut_f(pdu.agentAddress, agentAddress);
    return source;
}

}  // namespace

uint8_t *snmpTrapBindingsEncode(uint8_t *at, int32_t *room, const snmpVarBindListT *list)
{
    if (stkApiIsEnabled()) {
        snmpOidT name{};
        snmpOidSet(&name, SNMP_STACK_HOST_OID, std::size(SNMP_STACK_HOST_OID));
        snmpValueT host{};
        host.type = SNMP_TYPE_INTEGER;
        host.u.integer = static_cast<int32_t>(sysHostIdGet());
        at = snmpBerVarBindEncode(at, room, &name, &host);
    }
    if (list == nullptr)
        return at;
    const uint32_t count = std::min(list->count, SNMP_VARBIND_LIST_MAX);
    for (uint32_t i = count; i-- > 0 && at != nullptr;) {
        const snmpNotifyBindT *binding = list->bindings[i];
        if (binding != nullptr)
            at = snmpBerVarBindEncode(at, room, &binding->name, &binding->value);
    }
    return at;
}

uint8_t *snmpTrapMessageEncode(const snmpTrapPduT &pdu, const char *community, uint32_t version)
{
    int32_t room = SNMP_TRAP_HEADER_MAX;
    uint8_t *at = snmpBerOctetsEncode(pdu.start, &room, SNMP_BER_OCTET_STRING,
                                      reinterpret_cast<const uint8_t *>(community),
                                      static_cast<uint32_t>(std::strlen(community)));
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, version);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE,
                                 static_cast<uint32_t>(pdu.start - at) + pdu.length);
    return at;
}

snmpTrapPduT snmpTrapPduBuild(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list)
{
    snmpTrapPduT pdu{};
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return pdu;
    uint8_t *end = buffer + MONO_APP_BUFFER_USER_SIZE;
    int32_t room = SNMP_TRAP_PDU_MAX;
    uint8_t *at = snmpTrapBindingsEncode(end, &room, list);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_TYPE_TIMETICKS, sysUptimeTicksGet());
    const uint32_t specific = trap == nullptr ? 0 : number;
    const uint32_t generic = trap == nullptr ? number : GENERIC_ENTERPRISE_SPECIFIC;
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, specific);
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, generic);
    constexpr uint8_t PLACEHOLDER[4] = {};
    if (at != nullptr)
        at = snmpBerOctetsEncode(at, &room, SNMP_TYPE_IP_ADDRESS, PLACEHOLDER, 4);
    uint8_t *agentAddress = at != nullptr ? at + 2 : nullptr;
    snmpOidT enterprise{};
    enterpriseOf_f(trap, &enterprise);
    if (at != nullptr)
        at = snmpBerOidEncode(at, &room, SNMP_BER_OID, &enterprise);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_TRAP_V1, static_cast<uint32_t>(end - at));
    if (at == nullptr) {
        monoAppBufferFree(buffer);
        return pdu;
    }
    return {buffer, at, static_cast<uint32_t>(end - at), agentAddress};
}

void snmpTrapHostsSend(const snmpTrapHostWalkT &walk, const snmpOidT *trap, uint32_t number,
                       const snmpVarBindListT *list)
{
    char community[SNMP_COMMUNITY_NAME_MAX + 1] = {};
    walk.reset();
    snmpTrapPduT pdu{};
    while (const uint32_t host = walk.next(community)) {
        if (pdu.buffer == nullptr) {
            pdu = walk.build(trap, number, list);
            if (pdu.buffer == nullptr)
                return;
        }
        uint8_t *message = snmpTrapMessageEncode(pdu, community, walk.version);
        if (message == nullptr)
            break;
        const uint32_t source = walk.source(host, pdu);
        const auto length = static_cast<uint32_t>(pdu.start - message) + pdu.length;
        snmpTrapOut(host, SNMP_TRAP_PORT, source, SNMP_TRAP_PORT, message, length);
    }
    if (pdu.buffer != nullptr)
        monoAppBufferFree(pdu.buffer);
}

void snmpTrapV1Send(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list)
{
    static constexpr snmpTrapHostWalkT V1_HOSTS = {snmpCommunityTrapHostReset, snmpCommunityTrapHostNext,
                                                   snmpTrapPduBuild, SNMP_VERSION_1, v1Source_f};
    snmpTrapHostsSend(V1_HOSTS, trap, number, list);
}
