// The stacking MIB (enterprise E1, ...8.4.4.4.120): the stack's settings
// as scalars 1 to 6, six counters under 7 and the member table under 8.1,
// one row per host that is this unit or one of its neighbours. The agent's
// registry places the table at start-up.
#include <cstring>
#include <initializer_list>

#include "snmp_mib.h"
#include "snmp_mib_tables.h"
#include "snmpstk.h"
#include "stkint.h"
#include "sys_product.h"
#include "sysmod.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t E1_f = SYS_ENTERPRISE_E1;
constexpr uint32_t BASE_f[] = {1, 3, 6, 1, 4, 1, E1_f, 8, 4, 4, 4, STK_MODULE_ID};
constexpr uint8_t BASE_LENGTH_f = sizeof BASE_f / sizeof BASE_f[0];

// Handler tags: the scalars by number, the counters 701.., the columns 801..
constexpr uint32_t STACK_ID_f = 1;
constexpr uint32_t SNMP_HOST_f = 2;
constexpr uint32_t ENABLED_f = 3;
constexpr uint32_t INTERFACE_f = 4;
constexpr uint32_t AUTHENTICATION_f = 5;
constexpr uint32_t PASSWORD_f = 6;
constexpr uint32_t COUNTER_BASE_f = 700;
constexpr uint32_t COLUMN_BASE_f = 800;
constexpr uint32_t COL_HOST_f = 1;
constexpr uint32_t COL_MAC_f = 2;
constexpr uint32_t COL_DM_f = 3;
constexpr uint32_t COL_BDM_f = 4;
constexpr uint32_t COL_STATE_f = 5;

constexpr int32_t MIB_ENABLED_f = 1;
constexpr int32_t MIB_DISABLED_f = 2;

// The counters of objects 701..706.
constexpr uint32_t COUNTERS_f[] = {STK_CNT_DEBUG_ERRORS, STK_CNT_RX_TOTAL, STK_CNT_RX_DISCARD,
                                   STK_CNT_TX_TOTAL,     STK_CNT_TX_FAIL,  STK_CNT_DB_SDR_COUNT};

// Text values live here until the response is sent.
char interfaceText_f[24];
uint8_t macText_f[6];
char stateText_f[16];

void text_f(snmpValueT *value, const void *text, uint32_t length)
{
    value->u.string.octets = static_cast<const uint8_t *>(text);
    value->u.string.length = length;
}

uint32_t scalarValue_f(uint32_t tag, snmpValueT *value)
{
    switch (tag) {
    case STACK_ID_f:
        value->u.integer = static_cast<int32_t>(stkMain_g.stackId);
        break;
    case SNMP_HOST_f:
        value->u.integer = static_cast<int32_t>(stkApiGetSnmpHostId());
        break;
    case ENABLED_f:
        value->u.integer = stkApiIsEnabled() ? MIB_ENABLED_f : MIB_DISABLED_f;
        break;
    case INTERFACE_f: {
        uint32_t length = 0;
        if (stkMain_g.interface != nullptr)
            length = utlSnprint(interfaceText_f, sizeof interfaceText_f, "%i", stkMain_g.interface->interfaceId, 0);
        else
            length = utlSnprint(interfaceText_f, sizeof interfaceText_f, "NONE");
        text_f(value, interfaceText_f, length);
        break;
    }
    case AUTHENTICATION_f:
        value->u.integer = static_cast<int32_t>(stkMain_g.authType);
        break;
    case PASSWORD_f:
        // The password is never read back.
        text_f(value, "", 0);
        break;
    default:
        if (tag <= COUNTER_BASE_f || tag > COUNTER_BASE_f + std::size(COUNTERS_f))
            return SNMP_HANDLER_BAD_INDEX;
        value->u.unsigned32 = stkUtilCounterValueGet(COUNTERS_f[tag - COUNTER_BASE_f - 1]);
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t scalar_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                  snmpValueT *value)
{
    if (mode != SNMP_MODE_EXACT || snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) == 0)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK : SNMP_HANDLER_NOT_WRITABLE;
    value->type = descriptor->type;
    return scalarValue_f(descriptor->tag, value);
}

uint32_t checkValue_f(uint32_t tag, const snmpValueT *value)
{
    const int32_t n = value->u.integer;
    switch (tag) {
    case STACK_ID_f:
        if (n < 1 || n > static_cast<int32_t>(STK_STACK_ID_MAX))
            return SNMP_ERR_WRONG_VALUE;
        return stkApiIsEnabled() ? SNMP_ERR_COMMIT_FAILED : SNMP_ERR_NONE;
    case SNMP_HOST_f:
        return n < 1 || n > static_cast<int32_t>(STK_HOST_MAX) ? SNMP_ERR_WRONG_VALUE : SNMP_ERR_NONE;
    case ENABLED_f:
        return n != MIB_ENABLED_f && n != MIB_DISABLED_f ? SNMP_ERR_WRONG_VALUE : SNMP_ERR_NONE;
    case AUTHENTICATION_f:
        if (n < static_cast<int32_t>(STK_AUTH_NONE) || n > static_cast<int32_t>(STK_AUTH_MD5))
            return SNMP_ERR_WRONG_VALUE;
        if (stkApiIsEnabled() || (n != static_cast<int32_t>(STK_AUTH_NONE) && stkMain_g.password[0] == 0))
            return SNMP_ERR_COMMIT_FAILED;
        return SNMP_ERR_NONE;
    case PASSWORD_f: {
        const snmpOctetsT &s = value->u.string;
        if (s.length == 0 || s.length > STK_PASSWORD_MAX)
            return SNMP_ERR_WRONG_LENGTH;
        if (snmpDisplayStringCheck(s.octets, s.length) == 0 || std::memchr(s.octets, 0, s.length) != nullptr)
            return SNMP_ERR_WRONG_VALUE;
        return stkApiIsEnabled() ? SNMP_ERR_COMMIT_FAILED : SNMP_ERR_NONE;
    }
    default:
        return SNMP_ERR_GEN;
    }
}

uint32_t commit_f(uint32_t tag, const snmpValueT *value)
{
    const int32_t n = value->u.integer;
    switch (tag) {
    case STACK_ID_f:
        stkMain_g.stackId = static_cast<uint32_t>(n);
        return SNMP_ERR_NONE;
    case SNMP_HOST_f:
        return snmpStkSetSnmpHost(static_cast<uint32_t>(n)) != 0 ? SNMP_ERR_NONE : SNMP_ERR_COMMIT_FAILED;
    case ENABLED_f: {
        const bool on = n == MIB_ENABLED_f;
        if (on == stkApiIsEnabled())
            return SNMP_ERR_NONE;
        const bool done = on ? stkMainEnable(UTL_PRINT_HANDLE_DISCARD) : stkMainDisable(UTL_PRINT_HANDLE_DISCARD);
        return done ? SNMP_ERR_NONE : SNMP_ERR_COMMIT_FAILED;
    }
    case AUTHENTICATION_f:
        stkMain_g.authType = static_cast<uint32_t>(n);
        return SNMP_ERR_NONE;
    case PASSWORD_f:
        std::memset(stkMain_g.password, 0, sizeof stkMain_g.password);
        std::memcpy(stkMain_g.password, value->u.string.octets, value->u.string.length);
        return SNMP_ERR_NONE;
    default:
        return SNMP_ERR_GEN;
    }
}

uint32_t set_f(const snmpMibObjectT *descriptor, snmpVarBindT *, const snmpValueT *value, uint32_t phase)
{
    if (descriptor == nullptr || value == nullptr)
        return SNMP_ERR_GEN;
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        return checkValue_f(descriptor->tag, value);
    }
    return phase == SNMP_SET_COMMIT ? commit_f(descriptor->tag, value) : SNMP_ERR_NONE;
}

// The member row of a host: this unit's own, or a neighbour's.
struct memberT {
    uint32_t host;
    const uint8_t *mac;
    uint32_t dm;
    uint32_t bdm;
    const char *state;
};

bool member_f(uint32_t host, memberT *member)
{
    const stkInterfaceT *interface = stkMain_g.interface;
    if (!stkApiIsEnabled() || interface == nullptr || host == 0 || host > STK_HOST_MAX ||
        !stkMainIsHostMember(host))
        return false;
    if (host == interface->ownHostId) {
        *member = {host, interface->mac, interface->dm, interface->bdm, "full"};
        return true;
    }
    for (const stkNeighbourT *neighbour : interface->neighbours) {
        if (neighbour != nullptr && neighbour->hostId == host) {
            *member = {host, neighbour->mac, neighbour->declaredDm, neighbour->declaredBdm,
                       stkUtilNbrStateName(neighbour->state)};
            return true;
        }
    }
    return false;
}

uint32_t memberFind_f(uint32_t mode, uint32_t after, memberT *member)
{
    if (mode == SNMP_MODE_EXACT)
        return member_f(after, member) ? 1 : 0;
    for (uint32_t host = mode == SNMP_MODE_FIRST ? 1 : after + 1; host <= STK_HOST_MAX; ++host)
        if (member_f(host, member))
            return 1;
    return 0;
}

uint32_t memberTable_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                       snmpValueT *value)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    if (mode == SNMP_MODE_EXACT && given != 1)
        return SNMP_HANDLER_BAD_INDEX;
    const uint32_t index = given > 0 ? binding->name.subIds[prefix] : 0;
    memberT member{};
    if (memberFind_f(mode, index, &member) == 0)
        return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END
               : pduType == SNMP_PDU_SET   ? SNMP_HANDLER_NOT_WRITABLE
                                           : SNMP_HANDLER_NO_INSTANCE;
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    if (mode != SNMP_MODE_EXACT) {
        snmpOidSet(&binding->name, descriptor->oid, prefix);
        snmpOidAppend(&binding->name, &member.host, 1);
    }
    value->type = descriptor->type;
    switch (descriptor->tag - COLUMN_BASE_f) {
    case COL_HOST_f:
        value->u.integer = static_cast<int32_t>(member.host);
        break;
    case COL_MAC_f:
        std::memcpy(macText_f, member.mac, sizeof macText_f);
        text_f(value, macText_f, sizeof macText_f);
        break;
    case COL_DM_f:
        value->u.integer = static_cast<int32_t>(member.dm);
        break;
    case COL_BDM_f:
        value->u.integer = static_cast<int32_t>(member.bdm);
        break;
    default:
        std::strncpy(stateText_f, member.state, sizeof stateText_f - 1);
        text_f(value, stateText_f, static_cast<uint32_t>(std::strlen(stateText_f)));
        break;
    }
    return SNMP_HANDLER_OK;
}

constexpr snmpMibObjectT object_f(std::initializer_list<uint32_t> tail, uint8_t type = 0,
                                  uint8_t access = SNMP_ACCESS_NONE, uint32_t tag = 0,
                                  snmpMibHandlerT handler = nullptr, snmpMibSetFunctionT set = nullptr,
                                  uint8_t column = 0)
{
    return snmpMibObjectMake(BASE_f, BASE_LENGTH_f, tail, type, access, column, tag, handler, set);
}

constexpr uint8_t INT_f = SNMP_TYPE_INTEGER;
constexpr uint8_t TEXT_f = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t RW_f = SNMP_ACCESS_READ_WRITE;
constexpr uint8_t RO_f = SNMP_ACCESS_READ;

#define STK_MIB_SCALAR(n, type, access) \
    object_f({n}), object_f({n, 0}, type, access, n, scalar_f, access == RW_f ? set_f : nullptr)
#define STK_MIB_COUNTER(k)                                                                               \
    object_f({7, k}), object_f({7, k, 0}, SNMP_TYPE_COUNTER32, RO_f, COUNTER_BASE_f + k, scalar_f, nullptr)
#define STK_MIB_COLUMN(c, type) \
    object_f({8, 1, c}, type, RO_f, COLUMN_BASE_f + c, memberTable_f, nullptr, c)

}  // namespace

const snmpMibObjectT mibStackObjects_g[] = {
    object_f({}),
    STK_MIB_SCALAR(STACK_ID_f, INT_f, RW_f),
    STK_MIB_SCALAR(SNMP_HOST_f, INT_f, RW_f),
    STK_MIB_SCALAR(ENABLED_f, INT_f, RW_f),
    STK_MIB_SCALAR(INTERFACE_f, TEXT_f, RO_f),
    STK_MIB_SCALAR(AUTHENTICATION_f, INT_f, RW_f),
    STK_MIB_SCALAR(PASSWORD_f, TEXT_f, RW_f),
    object_f({7}),
    STK_MIB_COUNTER(1),
    STK_MIB_COUNTER(2),
    STK_MIB_COUNTER(3),
    STK_MIB_COUNTER(4),
    STK_MIB_COUNTER(5),
    STK_MIB_COUNTER(6),
    object_f({8}),
    object_f({8, 1}),
    STK_MIB_COLUMN(COL_HOST_f, INT_f),
    STK_MIB_COLUMN(COL_MAC_f, TEXT_f),
    STK_MIB_COLUMN(COL_DM_f, INT_f),
    STK_MIB_COLUMN(COL_BDM_f, INT_f),
    STK_MIB_COLUMN(COL_STATE_f, TEXT_f),
    {},
};

#undef STK_MIB_SCALAR
#undef STK_MIB_COUNTER
#undef STK_MIB_COLUMN
