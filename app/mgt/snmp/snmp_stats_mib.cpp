// The MIB-II snmp group (1.3.6.1.2.1.11): the agent's counters, each a
// scalar served from its word, snmpEnableAuthenTraps the only writable one.
#include <initializer_list>

#include "snmp_mib_tables.h"
#include "snmp_stats.h"

namespace {

// The group's handler numbers: 10000 x group + 100 x object.
constexpr uint32_t GROUP_TAG = 110000;
constexpr uint32_t ENABLE_AUTHEN_TRAPS = 30;

constexpr snmpMibObjectT descriptor_f(std::initializer_list<uint32_t> suffix, uint8_t type,
                                      uint8_t access, uint32_t *word,
                                      snmpMibHandlerT handler = nullptr,
                                      snmpMibSetFunctionT setFunction = nullptr)
{
    snmpMibObjectT descriptor{};
    constexpr uint32_t GROUP[] = {1, 3, 6, 1, 2, 1, 11};
    uint8_t length = 0;
    for (uint32_t subId : GROUP)
        descriptor.oid[length++] = subId;
    for (uint32_t subId : suffix)
        descriptor.oid[length++] = subId;
    descriptor.oidLength = length;
    descriptor.type = type;
    descriptor.access = access;
    descriptor.tag = GROUP_TAG + (suffix.size() > 0 ? 100 * *suffix.begin() : 0);
    descriptor.data = word;
    descriptor.handler = handler;
    descriptor.setFunction = setFunction;
    return descriptor;
}

constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> suffix)
{
    return descriptor_f(suffix, 0, SNMP_ACCESS_NONE, nullptr);
}

#define SNMP_COUNTER_OBJECT(number, field)                                                      \
    node_f({number}), descriptor_f({number, 0}, SNMP_TYPE_COUNTER32, SNMP_ACCESS_READ,           \
                                   &snmpCounters_g.field, snmpScalarHandler)

}  // namespace

uint32_t snmpEnableAuthenTrapsSet(const snmpMibObjectT *descriptor, snmpVarBindT *,
                                  const snmpValueT *value, uint32_t phase)
{
    if (descriptor == nullptr || value == nullptr)
        return SNMP_ERR_GEN;
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        if (descriptor->tag != GROUP_TAG + 100 * ENABLE_AUTHEN_TRAPS)
            return SNMP_ERR_GEN;
        if (value->u.integer != static_cast<int32_t>(SNMP_AUTHEN_TRAPS_ENABLED) &&
            value->u.integer != static_cast<int32_t>(SNMP_AUTHEN_TRAPS_DISABLED))
            return SNMP_ERR_WRONG_VALUE;
    } else if (phase == SNMP_SET_COMMIT) {
        snmpCounters_g.snmpEnableAuthenTraps = static_cast<uint32_t>(value->u.integer);
    }
    return SNMP_ERR_NONE;
}

const snmpMibObjectT mibSnmpObjects_g[] = {
    node_f({}),
    SNMP_COUNTER_OBJECT(1, snmpInPkts),
    SNMP_COUNTER_OBJECT(2, snmpOutPkts),
    SNMP_COUNTER_OBJECT(3, snmpInBadVersions),
    SNMP_COUNTER_OBJECT(4, snmpInBadCommunityNames),
    SNMP_COUNTER_OBJECT(5, snmpInBadCommunityUses),
    SNMP_COUNTER_OBJECT(6, snmpInASNParseErrs),
    SNMP_COUNTER_OBJECT(8, snmpInTooBigs),
    SNMP_COUNTER_OBJECT(9, snmpInNoSuchNames),
    SNMP_COUNTER_OBJECT(10, snmpInBadValues),
    SNMP_COUNTER_OBJECT(11, snmpInReadOnlys),
    SNMP_COUNTER_OBJECT(12, snmpInGenErrs),
    SNMP_COUNTER_OBJECT(13, snmpInTotalReqVars),
    SNMP_COUNTER_OBJECT(14, snmpInTotalSetVars),
    SNMP_COUNTER_OBJECT(15, snmpInGetRequests),
    SNMP_COUNTER_OBJECT(16, snmpInGetNexts),
    SNMP_COUNTER_OBJECT(17, snmpInSetRequests),
    SNMP_COUNTER_OBJECT(18, snmpInGetResponses),
    SNMP_COUNTER_OBJECT(19, snmpInTraps),
    SNMP_COUNTER_OBJECT(20, snmpOutTooBigs),
    SNMP_COUNTER_OBJECT(21, snmpOutNoSuchNames),
    SNMP_COUNTER_OBJECT(22, snmpOutBadValues),
    SNMP_COUNTER_OBJECT(24, snmpOutGenErrs),
    SNMP_COUNTER_OBJECT(25, snmpOutGetRequests),
    SNMP_COUNTER_OBJECT(26, snmpOutGetNexts),
    SNMP_COUNTER_OBJECT(27, snmpOutSetRequests),
    SNMP_COUNTER_OBJECT(28, snmpOutGetResponses),
    SNMP_COUNTER_OBJECT(29, snmpOutTraps),
    node_f({ENABLE_AUTHEN_TRAPS}),
    descriptor_f({ENABLE_AUTHEN_TRAPS, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ_WRITE,
                 &snmpCounters_g.snmpEnableAuthenTraps, snmpScalarHandler,
                 snmpEnableAuthenTrapsSet),
    SNMP_COUNTER_OBJECT(31, snmpSilentDrops),
    SNMP_COUNTER_OBJECT(32, snmpProxyDrops),
    {},
};

#undef SNMP_COUNTER_OBJECT
