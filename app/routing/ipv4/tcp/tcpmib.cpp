// The MIB-II TCP group: the scalars straight from the TCP MIB group, and
// tcpConnTable from the TCB table, whose only writable column deletes a
// connection. IPv6 TCBs are no rows: an IPv4 address index cannot tell
// them apart.
#include <cstring>
#include <initializer_list>

#include "snmp_mib.h"
#include "tcpint.h"

namespace {

constexpr uint32_t MIB2_TCP_f[] = {1, 3, 6, 1, 2, 1, 6};
constexpr uint32_t PREFIX_f = 7;
constexpr uint32_t INDEX_LENGTH_f = 10;
constexpr uint32_t COLUMN_STATE_f = 1;
constexpr uint32_t COLUMN_LOCAL_ADDRESS_f = 2;
constexpr uint32_t COLUMN_LOCAL_PORT_f = 3;
constexpr uint32_t COLUMN_REMOTE_ADDRESS_f = 4;
constexpr uint32_t COLUMN_REMOTE_PORT_f = 5;

struct rowKeyT {
    uint32_t localAddress, localPort, remoteAddress, remotePort;
};

int32_t compare_f(uint32_t a, uint32_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int32_t connCompare_f(const tcpTcbT *tcb, const rowKeyT &key)
{
    if (int32_t c = compare_f(tcb->tcpConnLocalAddress, key.localAddress); c != 0)
        return c;
    if (int32_t c = compare_f(tcb->tcpConnLocalPort, key.localPort); c != 0)
        return c;
    if (int32_t c = compare_f(tcb->tcpConnRemAddress, key.remoteAddress); c != 0)
        return c;
    return compare_f(tcb->tcpConnRemPort, key.remotePort);
}

rowKeyT keyOf_f(const tcpTcbT *tcb)
{
    return {tcb->tcpConnLocalAddress, tcb->tcpConnLocalPort, tcb->tcpConnRemAddress, tcb->tcpConnRemPort};
}

// The index after the column prefix, missing sub-identifiers taken as 0.
rowKeyT indexRead_f(const uint32_t *index, uint32_t count)
{
    uint32_t sub[INDEX_LENGTH_f] = {};
    for (uint32_t i = 0; i < count && i < INDEX_LENGTH_f; ++i)
        sub[i] = index[i];
    const auto address = [&](uint32_t at) {
        return (sub[at] & 0xFF) << 24 | (sub[at + 1] & 0xFF) << 16 | (sub[at + 2] & 0xFF) << 8 | (sub[at + 3] & 0xFF);
    };
    return {address(0), sub[4] & 0xFFFF, address(5), sub[9] & 0xFFFF};
}

// exact: the equal row; next: the smallest greater row; first: the smallest row.
tcpTcbT *rowFind_f(uint32_t mode, const rowKeyT &key)
{
    tcpTcbT *best = nullptr;
    for (tcpTcbT *tcb : tcpTcbTable_g) {
        if (tcb == nullptr || tcb->localAddrType != TCP_ADDR_IPV4)
            continue;
        const int32_t c = connCompare_f(tcb, key);
        if (mode == SNMP_MODE_EXACT) {
            if (c == 0)
                return tcb;
            continue;
        }
        if (mode == SNMP_MODE_NEXT && c <= 0)
            continue;
        if (best == nullptr || connCompare_f(tcb, keyOf_f(best)) < 0)
            best = tcb;
    }
    return best;
}

void indexWrite_f(const tcpTcbT *tcb, uint32_t *index)
{
    const auto address = [&](uint32_t value, uint32_t at) {
        for (uint32_t i = 0; i < 4; ++i)
            index[at + i] = value >> (24 - 8 * i) & 0xFF;
    };
    address(tcb->tcpConnLocalAddress, 0);
    index[4] = tcb->tcpConnLocalPort;
    address(tcb->tcpConnRemAddress, 5);
    index[9] = tcb->tcpConnRemPort;
}

void addressValue_f(snmpValueT *value, uint32_t address)
{
    value->u.address[0] = static_cast<uint8_t>(address >> 24);
    value->u.address[1] = static_cast<uint8_t>(address >> 16);
    value->u.address[2] = static_cast<uint8_t>(address >> 8);
    value->u.address[3] = static_cast<uint8_t>(address);
}

uint32_t connTableGet_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                         snmpValueT *value)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    if ((mode == SNMP_MODE_EXACT && given != INDEX_LENGTH_f) || (mode == SNMP_MODE_NEXT && binding->name.count < prefix))
        return SNMP_HANDLER_BAD_INDEX;
    const rowKeyT key = mode == SNMP_MODE_FIRST ? rowKeyT{} : indexRead_f(binding->name.subIds + prefix, given);
    tcpTcbT *tcb = rowFind_f(mode, key);
    if (tcb == nullptr)
        return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END
               : pduType == SNMP_PDU_SET   ? SNMP_HANDLER_NO_CREATION
                                           : SNMP_HANDLER_NO_INSTANCE;
    if (pduType == SNMP_PDU_SET)
        return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK : SNMP_HANDLER_NOT_WRITABLE;
    if (mode != SNMP_MODE_EXACT) {
        uint32_t index[INDEX_LENGTH_f];
        indexWrite_f(tcb, index);
        snmpOidSet(&binding->name, descriptor->oid, prefix);
        snmpOidAppend(&binding->name, index, INDEX_LENGTH_f);
    }
    value->type = descriptor->type;
    switch (descriptor->tag) {
    case COLUMN_STATE_f:
        value->u.integer = static_cast<int32_t>(tcb->tcpConnState);
        break;
    case COLUMN_LOCAL_ADDRESS_f:
        addressValue_f(value, tcb->tcpConnLocalAddress);
        break;
    case COLUMN_LOCAL_PORT_f:
        value->u.integer = static_cast<int32_t>(tcb->tcpConnLocalPort);
        break;
    case COLUMN_REMOTE_ADDRESS_f:
        addressValue_f(value, tcb->tcpConnRemAddress);
        break;
    default:
        value->u.integer = static_cast<int32_t>(tcb->tcpConnRemPort);
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t connTableSet_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                         uint32_t phase)
{
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        if (descriptor->tag != COLUMN_STATE_f)
            return SNMP_ERR_GEN;
        if (value->u.integer != static_cast<int32_t>(TCP_STATE_DELETE_TCB))
            return SNMP_ERR_WRONG_VALUE;
        return SNMP_ERR_NONE;
    }
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    const uint32_t prefix = descriptor->oidLength;
    if (binding->name.count != prefix + INDEX_LENGTH_f)
        return SNMP_ERR_GEN;
    tcpTcbT *tcb = rowFind_f(SNMP_MODE_EXACT, indexRead_f(binding->name.subIds + prefix, INDEX_LENGTH_f));
    if (tcb == nullptr)
        return SNMP_ERR_GEN;
    TCP_Abort(tcb, TCP_REASON_RESET);
    return SNMP_ERR_NONE;
}

constexpr snmpMibObjectT entry_f(std::initializer_list<uint32_t> tail, uint8_t type, uint8_t access, uint8_t column,
                                 uint32_t tag, void *data, snmpMibHandlerT handler, snmpMibSetFunctionT set)
{
    snmpMibObjectT object{};
    for (uint32_t i = 0; i < PREFIX_f; ++i)
        object.oid[i] = MIB2_TCP_f[i];
    uint8_t length = PREFIX_f;
    for (uint32_t sub : tail)
        object.oid[length++] = sub;
    object.oidLength = length;
    object.type = type;
    object.access = access;
    object.column = column;
    object.tag = tag;
    object.data = data;
    object.handler = handler;
    object.setFunction = set;
    return object;
}

constexpr snmpMibObjectT scalar_f(uint32_t sub, uint8_t type, uint32_t *data)
{
    return entry_f({sub, 0}, static_cast<uint8_t>(type), SNMP_ACCESS_READ, 0, 60000 + sub * 100, data,
                   snmpScalarHandler, nullptr);
}

constexpr snmpMibObjectT column_f(uint32_t column, uint8_t type, uint8_t access)
{
    return entry_f({13, 1, column}, type, access, static_cast<uint8_t>(column), column, nullptr, connTableGet_f,
                   access == SNMP_ACCESS_READ_WRITE ? connTableSet_f : nullptr);
}

constexpr uint8_t INT_f = SNMP_TYPE_INTEGER;
constexpr uint8_t COUNTER_f = SNMP_TYPE_COUNTER32;

const snmpMibObjectT objects_f[] = {
    entry_f({}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    entry_f({1}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(1, INT_f, &tcpMib_g.tcpRtoAlgorithm),
    entry_f({2}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(2, INT_f, &tcpMib_g.tcpRtoMin),
    entry_f({3}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(3, INT_f, &tcpMib_g.tcpRtoMax),
    entry_f({4}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(4, INT_f, &tcpMib_g.tcpMaxConn),
    entry_f({5}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(5, COUNTER_f, &tcpMib_g.tcpActiveOpens),
    entry_f({6}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(6, COUNTER_f, &tcpMib_g.tcpPassiveOpens),
    entry_f({7}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(7, COUNTER_f, &tcpMib_g.tcpAttemptFails),
    entry_f({8}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(8, COUNTER_f, &tcpMib_g.tcpEstabResets),
    entry_f({9}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(9, SNMP_TYPE_GAUGE32, &tcpMib_g.tcpCurrEstab),
    entry_f({10}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(10, COUNTER_f, &tcpMib_g.tcpInSegs),
    entry_f({11}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(11, COUNTER_f, &tcpMib_g.tcpOutSegs),
    entry_f({12}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(12, COUNTER_f, &tcpMib_g.tcpRetransSegs),
    entry_f({13}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    entry_f({13, 1}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    column_f(COLUMN_STATE_f, INT_f, SNMP_ACCESS_READ_WRITE),
    column_f(COLUMN_LOCAL_ADDRESS_f, SNMP_TYPE_IP_ADDRESS, SNMP_ACCESS_READ),
    column_f(COLUMN_LOCAL_PORT_f, INT_f, SNMP_ACCESS_READ),
    column_f(COLUMN_REMOTE_ADDRESS_f, SNMP_TYPE_IP_ADDRESS, SNMP_ACCESS_READ),
    column_f(COLUMN_REMOTE_PORT_f, INT_f, SNMP_ACCESS_READ),
    entry_f({14}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(14, COUNTER_f, &tcpMib_g.tcpInErrs),
    entry_f({15}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr, nullptr),
    scalar_f(15, COUNTER_f, &tcpMib_g.tcpOutRsts),
    {},
};

}  // namespace

void tcpMibInit()
{
    tcpMib_g = {};
    tcpMib_g.tcpRtoAlgorithm = 4;
    tcpMib_g.tcpRtoMin = 80;
    tcpMib_g.tcpRtoMax = 10000;
    tcpMib_g.tcpMaxConn = TCP_TCB_MAX;
}

void tcpMibRegister()
{
    snmpMibObjectsRegister(objects_f);
}
