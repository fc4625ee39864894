// The trap entry points: the memory check in front of every trap, the trap
// named under the maker's enterprise prefix, the notification that goes to
// the SNMPv3 targets and SNMPv2c hosts only, the record of every trap raised
// (with its own copy of the bindings) and, while the agent is enabled, the
// senders of each protocol version.
#include <algorithm>
#include <cstddef>

#include "snmp_agent.h"
#include "snmp_branding.h"
#include "snmp_notify.h"
#include "snmp_trap.h"
#include "snmp_trap_v1.h"
#include "sys_product.h"

namespace {

constexpr char LOG_SOURCE[] = "snmp_trap";
constexpr char MEMORY_SHORT_TEXT[] = "SNMP Trap not sent due to excessive memory usage";

constexpr uint32_t FAMILY_A_PREFIX[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4};
constexpr uint32_t FAMILY_B_PREFIX[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E2, 2, 4};
constexpr uint32_t OTHER_PREFIX[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E3, 2, 4};

constexpr size_t TRAPS_KEPT = 64;

// The next shortage is logged; cleared by a logged one, set again by a
// check that passes.
bool shortageLogArmed_f = true;
std::vector<snmpTrapRecordT> recorded_f;

bool isString_f(uint32_t type)
{
    return type == SNMP_TYPE_OCTET_STRING || type == SNMP_TYPE_OPAQUE;
}

template <size_t N>
void prefixSet_f(snmpOidT *prefix, const uint32_t (&subIds)[N])
{
    snmpOidSet(prefix, subIds, N);
}

// A copy of the trap that owns its bindings' octets: the caller frees its
// list, and string values point into the caller's storage.
snmpTrapRecordT recordMake_f(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list)
{
    snmpTrapRecordT record{};
    if (trap != nullptr && trap->count <= SNMP_OID_MAX)
        record.trap = *trap;
    record.number = number;
    if (list == nullptr)
        return record;
    const uint32_t count = std::min(list->count, SNMP_VARBIND_LIST_MAX);
    for (uint32_t i = 0; i < count; ++i) {
        const snmpNotifyBindT *binding = list->bindings[i];
        if (binding == nullptr)
            continue;
        record.bindings.push_back(*binding);
        std::vector<uint8_t> octets;
        const uint32_t type = binding->value.type;
        const snmpOctetsT &string = binding->value.u.string;
        if (isString_f(type) && string.octets != nullptr)
            octets.assign(string.octets, string.octets + string.length);
        record.strings.push_back(std::move(octets));
    }
    // The copies' strings point at the record's own octets (a string without
    // octets becomes an empty one).
    for (size_t i = 0; i < record.bindings.size(); ++i) {
        snmpValueT &value = record.bindings[i].value;
        if (!isString_f(value.type))
            continue;
        value.u.string.octets = record.strings[i].data();
        value.u.string.length = static_cast<uint32_t>(record.strings[i].size());
    }
    return record;
}

void record_f(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list)
{
    if (recorded_f.size() == TRAPS_KEPT)
        recorded_f.erase(recorded_f.begin());
    recorded_f.push_back(recordMake_f(trap, number, list));
}

}  // namespace

uint32_t snmpTrapMemoryCheck()
{
    return snmpAgent_g.enabled != 0 && snmpTrapPoolCheck() != 0 ? 1 : 0;
}

uint32_t snmpTrapPoolCheck()
{
    if (snmpBuffersSpare() != 0) {
        shortageLogArmed_f = true;
        return 1;
    }
    if (shortageLogArmed_f) {
        shortageLogArmed_f = false;
        snmpBuffersShortLog(LOG_SOURCE, __LINE__, MEMORY_SHORT_TEXT);
    }
    return 0;
}

void snmpTrapSend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list)
{
    if (snmpTrapPoolCheck() == 0)
        return;
    record_f(trap, number, list);
    if (snmpAgent_g.enabled == 0)
        return;
    snmpV3TrapSend(trap, number, list);
    snmpTrapV1Send(trap, number, list);
    snmpV2cTrapSend(trap, number, list);
}

void snmpNotifySend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list)
{
    record_f(trap, number, list);
    if (snmpAgent_g.enabled == 0)
        return;
    snmpV3TrapSend(trap, number, list);
    snmpV2cTrapSend(trap, number, list);
}

void snmpEnterprisePrefixOf(uint16_t brandingCode, snmpOidT *prefix)
{
    if (prefix == nullptr)
        return;
    if (sysBrandingCodeIsFamilyA(brandingCode))
        prefixSet_f(prefix, FAMILY_A_PREFIX);
    else if (sysBrandingCodeIsFamilyB(brandingCode))
        prefixSet_f(prefix, FAMILY_B_PREFIX);
    else
        prefixSet_f(prefix, OTHER_PREFIX);
}

void snmpEnterpriseTrapSend(uint32_t group, uint32_t specific, const snmpVarBindListT *list)
{
    snmpOidT trap{};
    snmpEnterprisePrefixOf(sysBrandingCodeGet(), &trap);
    const uint32_t tail[] = {group, 0};
    snmpOidAppend(&trap, tail, 2);
    snmpTrapSend(&trap, specific, list);
}

std::vector<snmpTrapRecordT> snmpTrapRecordedTake()
{
    std::vector<snmpTrapRecordT> taken;
    taken.swap(recorded_f);
    return taken;
}
