// The settings table of the ping MIB: row 1 the SET PING defaults, row 2 the
// SNMP ping. A set is checked against the table's rules, then stored; a
// value written to row 1 while no SNMP ping runs goes to row 2 as well.
#include <cstring>

#include "pingmibint.h"

namespace {

// Destination octets as a GET answers them, one buffer per row so that both
// rows can be answered in one request.
constexpr uint32_t DESTINATION_MAX = sizeof(pingAddrT::bytes);
uint8_t destinationText_f[PING_MIB_ROWS][DESTINATION_MAX];

constexpr uint8_t NODE_NONE = 0xff;
constexpr uint32_t APPLETALK_FULL = 3;
constexpr uint32_t IPX_NETWORK = 4;
constexpr uint32_t IPX_FULL = 10;
constexpr uint32_t IPV6_SIZE = 16;

// The row a binding names exactly below its column, 0 when none.
uint32_t exactRow_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding)
{
    const uint32_t length = descriptor->oidLength;
    if (binding->name.count != length + 1 ||
        snmpOidCompare(binding->name.subIds, length, descriptor->oid, length) != SNMP_OID_EQUAL)
        return 0;
    return pingMibRowGet(binding->name.subIds[length]) != nullptr ? binding->name.subIds[length] : 0;
}

// The first row whose instance follows the binding's name, 0 when none.
uint32_t nextRow_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode)
{
    if (mode == SNMP_MODE_FIRST)
        return PING_MIB_ROW_DEFAULTS;
    uint32_t instance[SNMP_MIB_OID_MAX + 1];
    const uint32_t length = descriptor->oidLength;
    std::memcpy(instance, descriptor->oid, length * sizeof(uint32_t));
    for (uint32_t row = PING_MIB_ROW_DEFAULTS; row <= PING_MIB_ROWS; ++row) {
        instance[length] = row;
        if (snmpOidCompare(instance, length + 1, binding->name.subIds, binding->name.count) == SNMP_OID_LARGER)
            return row;
    }
    return 0;
}

void put32_f(uint8_t *out, uint32_t word)
{
    out[0] = static_cast<uint8_t>(word >> 24);
    out[1] = static_cast<uint8_t>(word >> 16);
    out[2] = static_cast<uint8_t>(word >> 8);
    out[3] = static_cast<uint8_t>(word);
}

uint32_t get32_f(const uint8_t *in)
{
    return static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 |
           static_cast<uint32_t>(in[2]) << 8 | in[3];
}

// The row's destination in the form of its type; empty when it has none.
uint32_t destinationEncode_f(const pingSessionT &record, uint8_t *out)
{
    if (record.destinationSet == 0)
        return 0;
    const pingAddrT &address = record.destination;
    switch (record.type) {
    case PING_ADDR_APPLETALK:
        out[0] = static_cast<uint8_t>(address.appletalk.network >> 8);
        out[1] = static_cast<uint8_t>(address.appletalk.network);
        out[2] = address.appletalk.node;
        return APPLETALK_FULL;
    case PING_ADDR_IP:
        put32_f(out, address.ipv4);
        return 4;
    case PING_ADDR_IPX:
        put32_f(out, address.ipx.network);
        std::memcpy(out + IPX_NETWORK, address.ipx.node, sizeof(address.ipx.node));
        return IPX_FULL;
    case PING_ADDR_OSI: {
        const uint32_t length = address.osi.length <= sizeof(address.osi.nsap) ? address.osi.length
                                                                                : sizeof(address.osi.nsap);
        std::memcpy(out, address.osi.nsap, length);
        return length;
    }
    case PING_ADDR_IPV6:
        std::memcpy(out, address.ipv6, IPV6_SIZE);
        return IPV6_SIZE;
    default:
        return 0;
    }
}

void columnValue_f(uint32_t column, uint32_t row, snmpValueT *value)
{
    const pingSessionT &record = *pingMibRowGet(row);
    value->type = SNMP_TYPE_INTEGER;
    switch (column) {
    case PING_MIB_COL_INDEX:
        value->u.integer = static_cast<int32_t>(row);
        return;
    case PING_MIB_COL_TYPE:
        value->u.integer = record.type;
        return;
    case PING_MIB_COL_DESTINATION: {
        uint8_t *text = destinationText_f[row - 1];
        value->type = SNMP_TYPE_OCTET_STRING;
        value->u.string.length = destinationEncode_f(record, text);
        value->u.string.octets = text;
        return;
    }
    case PING_MIB_COL_NUMBER:
        value->u.integer = static_cast<int32_t>(record.number);
        return;
    case PING_MIB_COL_LENGTH:
        value->u.integer = record.length;
        return;
    case PING_MIB_COL_TIMEOUT:
        value->u.integer = record.timeout;
        return;
    case PING_MIB_COL_DELAY:
        value->u.integer = static_cast<int32_t>(record.delay);
        return;
    case PING_MIB_COL_TRAP:
        value->u.integer = pingMibTrapFlags_g[row - 1] != 0 ? PING_MIB_TRAP_YES : PING_MIB_TRAP_NO;
        return;
    case PING_MIB_COL_TOS:
        value->u.integer = record.tos;
        return;
    default:
        value->type = SNMP_TYPE_GAUGE32;
        value->u.unsigned32 = record.pattern;
        return;
    }
}

// The type a destination written to the row in this request must fit.
pingAddrTypeT effectiveType_f(uint32_t row)
{
    const pingMibPendingT &pending = pingMibPending_g[row - 1];
    return pending.typeWritten != 0 ? pending.type : pingMibRowGet(row)->type;
}

bool inRange_f(int32_t n, int64_t low, int64_t high)
{
    return n >= low && n <= high;
}

// Phase 0: 0 when the value keeps the column's rules for the row.
uint32_t valueCheck_f(uint32_t column, uint32_t row, const snmpValueT *value)
{
    const int32_t n = value->u.integer;
    bool good = true;
    switch (column) {
    case PING_MIB_COL_TYPE:
        // IPv6 destinations reach the rows only through SET PING.
        good = inRange_f(n, PING_ADDR_APPLETALK, PING_ADDR_OSI);
        break;
    case PING_MIB_COL_DESTINATION:
        good = pingMibAddressLengthCheck(effectiveType_f(row), value->u.string.length) != 0;
        break;
    case PING_MIB_COL_NUMBER:
        good = n >= 1;
        break;
    case PING_MIB_COL_LENGTH:
        good = inRange_f(n, 0, PING_MIB_LENGTH_MAX);
        break;
    case PING_MIB_COL_TIMEOUT:
        good = inRange_f(n, 1, PING_MIB_TIMEOUT_MAX);
        break;
    case PING_MIB_COL_DELAY:
        good = n >= 0;
        break;
    case PING_MIB_COL_TRAP:
        good = n == PING_MIB_TRAP_YES || n == PING_MIB_TRAP_NO;
        break;
    case PING_MIB_COL_TOS:
        good = inRange_f(n, 0, PING_MIB_TOS_MAX);
        break;
    case PING_MIB_COL_PATTERN:
        break;
    default:
        return SNMP_ERR_GEN;
    }
    return good ? SNMP_ERR_NONE : SNMP_ERR_BAD_VALUE;
}

// Notes what a checked type or destination will have written to the row.
void pendingNote_f(uint32_t column, uint32_t row, const snmpValueT *value)
{
    pingMibPendingT &pending = pingMibPending_g[row - 1];
    if (column == PING_MIB_COL_TYPE) {
        pending.typeWritten = 1;
        pending.type = static_cast<pingAddrTypeT>(value->u.integer);
        pending.destinationWritten = 0;
    } else if (column == PING_MIB_COL_DESTINATION &&
               pingMibAddressLengthCheck(effectiveType_f(row), value->u.string.length) != 0) {
        pending.destinationWritten = 1;
    }
}

uint32_t check_f(uint32_t column, uint32_t row, const snmpValueT *value, uint8_t type)
{
    if (value->type != type)
        return SNMP_ERR_WRONG_TYPE;
    const bool running = pingMibIsRunning() != 0;
    if (row == PING_MIB_ROW_SNMP && running)
        return SNMP_ERR_BAD_VALUE;
    const uint32_t status = valueCheck_f(column, row, value);
    if (status != SNMP_ERR_NONE)
        return status;
    pendingNote_f(column, row, value);
    if (row == PING_MIB_ROW_DEFAULTS && !running)
        pendingNote_f(column, PING_MIB_ROW_SNMP, value);
    return SNMP_ERR_NONE;
}

// Stores a destination in the form of the row's type; nothing when it does
// not fit that type.
void destinationStore_f(pingSessionT *record, const snmpOctetsT &octets)
{
    const uint8_t *in = octets.octets;
    const uint32_t length = octets.length;
    if (pingMibAddressLengthCheck(record->type, length) == 0)
        return;
    pingAddrT address{};
    switch (record->type) {
    case PING_ADDR_APPLETALK:
        address.appletalk.network = static_cast<uint16_t>(in[0] << 8 | in[1]);
        address.appletalk.node = length == APPLETALK_FULL ? in[2] : NODE_NONE;
        break;
    case PING_ADDR_IP:
        address.ipv4 = get32_f(in);
        break;
    case PING_ADDR_IPX:
        address.ipx.network = get32_f(in);
        if (length == IPX_FULL)
            std::memcpy(address.ipx.node, in + IPX_NETWORK, sizeof(address.ipx.node));
        else
            std::memset(address.ipx.node, NODE_NONE, sizeof(address.ipx.node));
        break;
    default:
        address.osi.length = static_cast<uint8_t>(length);
        std::memcpy(address.osi.nsap, in, length);
        break;
    }
    record->destination = address;
    record->destinationSet = 1;
    record->destinationIsIpv6 = 0;
    // A name typed with SET PING no longer names this destination.
    record->hostName[0] = '\0';
}

void commit_f(uint32_t column, uint32_t row, const snmpValueT *value)
{
    pingSessionT *record = pingMibRowGet(row);
    pingMibPendingT &pending = pingMibPending_g[row - 1];
    const auto n = static_cast<uint32_t>(value->u.integer);
    switch (column) {
    case PING_MIB_COL_TYPE:
        record->type = static_cast<pingAddrTypeT>(n);
        record->destinationSet = 0;
        record->destinationIsIpv6 = 0;
        pending.typeWritten = 0;
        break;
    case PING_MIB_COL_DESTINATION:
        destinationStore_f(record, value->u.string);
        pending.destinationWritten = 0;
        break;
    case PING_MIB_COL_NUMBER:
        record->number = n;
        break;
    case PING_MIB_COL_LENGTH:
        record->length = static_cast<uint16_t>(n);
        break;
    case PING_MIB_COL_TIMEOUT:
        record->timeout = static_cast<uint16_t>(n);
        break;
    case PING_MIB_COL_DELAY:
        record->delay = n;
        break;
    case PING_MIB_COL_TRAP:
        pingMibTrapFlags_g[row - 1] = value->u.integer == PING_MIB_TRAP_YES ? 1 : 0;
        break;
    case PING_MIB_COL_TOS:
        record->tos = static_cast<uint16_t>(n);
        break;
    case PING_MIB_COL_PATTERN:
        record->pattern = value->u.unsigned32;
        record->patternNotSet = 0;
        break;
    default:
        break;
    }
}

}  // namespace

uint32_t pingMibSettingsGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *value)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr)
        return SNMP_HANDLER_BAD_INDEX;
    if (mode == SNMP_MODE_EXACT) {
        const uint32_t row = exactRow_f(descriptor, binding);
        if (row == 0)
            return pduType == SNMP_PDU_SET && binding->name.count == descriptor->oidLength + 1u
                       ? SNMP_HANDLER_NO_CREATION
                       : SNMP_HANDLER_NO_INSTANCE;
        if (pduType == SNMP_PDU_SET)
            return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK : SNMP_HANDLER_NOT_WRITABLE;
        columnValue_f(descriptor->tag, row, value);
        return SNMP_HANDLER_OK;
    }
    const uint32_t row = nextRow_f(descriptor, binding, mode);
    if (row == 0)
        return SNMP_HANDLER_END;
    snmpOidSet(&binding->name, descriptor->oid, descriptor->oidLength);
    snmpOidAppend(&binding->name, &row, 1);
    columnValue_f(descriptor->tag, row, value);
    return SNMP_HANDLER_OK;
}

uint32_t pingMibSettingsSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                            uint32_t phase)
{
    if (phase == SNMP_SET_FINISH) {
        pingMibPendingClear();
        return SNMP_ERR_NONE;
    }
    if (descriptor == nullptr || binding == nullptr || value == nullptr)
        return SNMP_ERR_GEN;
    const uint32_t row = exactRow_f(descriptor, binding);
    if (row == 0)
        return SNMP_ERR_GEN;
    if (phase == SNMP_SET_CHECK)
        return check_f(descriptor->tag, row, value, descriptor->type);
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    const bool alsoRow2 = row == PING_MIB_ROW_DEFAULTS && pingMibIsRunning() == 0;
    commit_f(descriptor->tag, row, value);
    if (alsoRow2)
        commit_f(descriptor->tag, PING_MIB_ROW_SNMP, value);
    return SNMP_ERR_NONE;
}
