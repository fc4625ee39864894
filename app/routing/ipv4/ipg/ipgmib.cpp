// The MIB-II IP and UDP tables: ipAddrTable from the logical interfaces,
// ipNetToMediaTable and the older atTable from the ARP cache, udpTable from
// the UDP port registry; and the sets of ipForwarding and ipDefaultTTL.
//
// Index sub-identifiers come from the wire: in next mode one above its
// field's range carries into the field before it (so 5.10.0.0.256 searches
// from 5.10.0.1.0, that row included), in exact mode it is a malformed
// index. No sub-identifier is ever cut to its low octet, which would let a
// getnext answer a row before the one asked after.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "ip.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgip.h"
#include "ipgmib.h"
#include "ipgrx.h"
#include "mib_ii_int.h"
#include "snmp_mib.h"

namespace {

constexpr uint32_t OCTET_MAX = 255;
constexpr uint32_t PORT_MAX = 65535;
constexpr uint32_t FIELD_MAX = 0xFFFFFFFF;
constexpr uint32_t INDEX_MAX = 5;
constexpr uint32_t MAC_SIZE = 6;
constexpr uint32_t SHORT_ADDRESS_SIZE = 4;

constexpr uint32_t FORWARDING_ON = 1;
constexpr uint32_t FORWARDING_OFF = 2;
constexpr uint32_t TTL_MIN = 40;
constexpr uint32_t TTL_MAX = 255;

// The registered columns, by their column numbers.
enum : uint32_t {
    AT_IF_INDEX = 30101,
    AT_PHYS_ADDRESS = 30102,
    AT_NET_ADDRESS = 30103,
    IP_FORWARDING = 40100,
    IP_DEFAULT_TTL = 40200,
    AD_ENT_ADDR = 42001,
    AD_ENT_IF_INDEX = 42002,
    AD_ENT_NET_MASK = 42003,
    AD_ENT_BCAST_ADDR = 42004,
    AD_ENT_REASM_MAX_SIZE = 42005,
    NET_TO_MEDIA_IF_INDEX = 42201,
    NET_TO_MEDIA_PHYS_ADDRESS = 42202,
    NET_TO_MEDIA_NET_ADDRESS = 42203,
    NET_TO_MEDIA_TYPE = 42205,
    UDP_LOCAL_ADDRESS = 70501,
    UDP_LOCAL_PORT = 70502,
};

// A table's index: the largest value of each of its fields.
struct indexFormT {
    uint32_t count;
    uint32_t max[INDEX_MAX];
};
constexpr indexFormT ADDRESS_INDEX = {4, {OCTET_MAX, OCTET_MAX, OCTET_MAX, OCTET_MAX}};
constexpr indexFormT ARP_INDEX = {5, {FIELD_MAX, OCTET_MAX, OCTET_MAX, OCTET_MAX, OCTET_MAX}};
constexpr indexFormT UDP_INDEX = {5, {OCTET_MAX, OCTET_MAX, OCTET_MAX, OCTET_MAX, PORT_MAX}};

// Where a request's search starts.
enum class searchT : uint8_t {
    EXACT,   // the row of the index
    AFTER,   // the first row after the index
    FROM,    // the first row at or after the index (a carried index)
    FIRST,   // the first row
    NONE,    // no row can follow the index
    BAD,     // a malformed index
};

struct keyT {
    searchT search;
    uint32_t sub[INDEX_MAX];
};

keyT keyRead_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode,
               const indexFormT &form)
{
    keyT key{};
    if (mode == SNMP_MODE_FIRST) {
        key.search = searchT::FIRST;
        return key;
    }
    if (mode == SNMP_MODE_NEXT && binding->name.count < descriptor->oidLength) {
        key.search = searchT::BAD;
        return key;
    }
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    if (mode == SNMP_MODE_EXACT) {
        key.search = searchT::EXACT;
        if (instance.count != form.count) {
            key.search = searchT::BAD;
            return key;
        }
        for (uint32_t i = 0; i < form.count; ++i) {
            if (instance.subIds[i] > form.max[i])
                key.search = searchT::BAD;
            key.sub[i] = instance.subIds[i];
        }
        return key;
    }
    // Next mode: the index cut to its length, missing fields 0, and any
    // field above its range carried into the field before it.
    uint64_t wide[INDEX_MAX] = {};
    for (uint32_t i = 0; i < form.count && i < instance.count; ++i)
        wide[i] = instance.subIds[i];
    bool carried = false;
    for (uint32_t i = form.count - 1; i > 0; --i) {
        if (wide[i] > form.max[i]) {
            ++wide[i - 1];
            carried = true;
        }
    }
    if (wide[0] > form.max[0]) {
        key.search = searchT::NONE;
        return key;
    }
    for (uint32_t i = 0; i < form.count; ++i) {
        if (wide[i] > form.max[i]) {
            std::fill(wide + i, wide + form.count, 0);
            break;
        }
    }
    for (uint32_t i = 0; i < form.count; ++i)
        key.sub[i] = static_cast<uint32_t>(wide[i]);
    key.search = carried ? searchT::FROM : searchT::AFTER;
    return key;
}

uint32_t addressOf_f(const uint32_t *sub)
{
    return sub[0] << 24 | sub[1] << 16 | sub[2] << 8 | sub[3];
}

void addressIndex_f(uint32_t address, uint32_t *sub)
{
    for (uint32_t i = 0; i < 4; ++i)
        sub[i] = address >> (24 - 8 * i) & OCTET_MAX;
}

void addressValue_f(snmpValueT *value, uint32_t address)
{
    value->type = SNMP_TYPE_IP_ADDRESS;
    for (uint32_t i = 0; i < 4; ++i)
        value->u.address[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
}

uint32_t missing_f(uint32_t pduType)
{
    return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END
           : pduType == SNMP_PDU_SET   ? SNMP_HANDLER_NO_CREATION
                                       : SNMP_HANDLER_NO_INSTANCE;
}

// What a found row answers before its value: a set is refused (every
// column is read-only), modes 0 and 2 name the row.
bool rowAnswer_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                 const uint32_t *index, uint32_t count, uint32_t *result)
{
    if (pduType == SNMP_PDU_SET) {
        *result = mibSetAccess(descriptor);
        return false;
    }
    if (mode != SNMP_MODE_EXACT)
        mibBindingNameSet(descriptor, binding, index, count);
    *result = SNMP_HANDLER_OK;
    return true;
}

// The number a search by one ordered number goes on from: the rows above
// it are the answer (a carried key's own row included; no table has a row
// at 0).
uint64_t afterKey_f(const keyT &key, uint64_t packed)
{
    if (key.search == searchT::FIRST)
        return 0;
    return key.search == searchT::FROM && packed > 0 ? packed - 1 : packed;
}

// The octets an answered physical address points at, kept until the next request.
uint8_t physAddress_f[MAC_SIZE];

}  // namespace

uint32_t ipMibAddrTableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                               uint32_t mode, snmpValueT *value)
{
    const keyT key = keyRead_f(descriptor, binding, mode, ADDRESS_INDEX);
    if (key.search == searchT::BAD)
        return SNMP_HANDLER_BAD_INDEX;
    const ipLogIntT *logInt = nullptr;
    if (key.search == searchT::EXACT) {
        logInt = ipLogIntFindByAddress(addressOf_f(key.sub), 0);
    } else if (key.search != searchT::NONE) {
        logInt = ipLogIntFindByAddress(static_cast<uint32_t>(afterKey_f(key, addressOf_f(key.sub))), 1);
    }
    if (logInt == nullptr || logInt->ipInt == nullptr)
        return missing_f(pduType);
    uint32_t index[4];
    addressIndex_f(logInt->address, index);
    uint32_t result = 0;
    if (!rowAnswer_f(descriptor, binding, pduType, mode, index, 4, &result))
        return result;
    switch (descriptor->tag) {
    case AD_ENT_ADDR:
        addressValue_f(value, logInt->address);
        break;
    case AD_ENT_IF_INDEX:
        // A local interface has an interface-table row of its own.
        mibValueInteger(value, SNMP_TYPE_INTEGER,
                        logInt->mibIfIndex != 0 ? logInt->mibIfIndex : logInt->ipInt->mibIfIndex);
        break;
    case AD_ENT_NET_MASK:
        addressValue_f(value, logInt->mask);
        break;
    case AD_ENT_BCAST_ADDR:
        mibValueInteger(value, SNMP_TYPE_INTEGER, logInt->broadcastOnes != 0 ? 1 : 0);
        break;
    default:
        mibValueInteger(value, SNMP_TYPE_INTEGER, logInt->ipInt->mtu);
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t ipMibNetToMediaHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                uint32_t mode, snmpValueT *value)
{
    const keyT key = keyRead_f(descriptor, binding, mode, ARP_INDEX);
    if (key.search == searchT::BAD)
        return SNMP_HANDLER_BAD_INDEX;
    ipIntT *ipInt = nullptr;
    const ipArpEntryT *entry = nullptr;
    if (key.search != searchT::NONE) {
        const bool first = key.search == searchT::FIRST;
        const uint32_t address = first ? 0 : addressOf_f(key.sub + 1);
        const uint32_t next = key.search == searchT::EXACT ? 0 : 1;
        const uint32_t atKey = key.search == searchT::FROM ? 1 : 0;
        entry = ipArpMibGet(first ? 0 : key.sub[0], &address, &ipInt, next, atKey);
    }
    if (entry == nullptr || ipInt == nullptr)
        return missing_f(pduType);
    uint32_t index[5] = {ipInt->mibIfIndex};
    addressIndex_f(entry->ipAddress, index + 1);
    uint32_t result = 0;
    if (!rowAnswer_f(descriptor, binding, pduType, mode, index, 5, &result))
        return result;
    switch (descriptor->tag) {
    case AT_IF_INDEX:
    case NET_TO_MEDIA_IF_INDEX:
        mibValueInteger(value, SNMP_TYPE_INTEGER, ipInt->mibIfIndex);
        break;
    case AT_PHYS_ADDRESS:
    case NET_TO_MEDIA_PHYS_ADDRESS: {
        const bool ethernet = entry->hwType == IP_ARP_HW_ETHERNET || entry->hwType == IP_ARP_HW_SWITCH_PORT;
        const uint32_t length = ethernet ? MAC_SIZE : SHORT_ADDRESS_SIZE;
        std::memcpy(physAddress_f, entry->hwAddress, length);
        mibValueOctets(value, physAddress_f, length);
        break;
    }
    case AT_NET_ADDRESS:
    case NET_TO_MEDIA_NET_ADDRESS:
        addressValue_f(value, entry->ipAddress);
        break;
    default:
        mibValueInteger(value, SNMP_TYPE_INTEGER, entry->entryType);
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t ipMibAtTableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                             uint32_t mode, snmpValueT *value)
{
    // The same rows and columns as ipNetToMediaTable.
    return ipMibNetToMediaHandler(descriptor, binding, pduType, mode, value);
}

uint32_t ipMibUdpTableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                              uint32_t mode, snmpValueT *value)
{
    const keyT key = keyRead_f(descriptor, binding, mode, UDP_INDEX);
    if (key.search == searchT::BAD)
        return SNMP_HANDLER_BAD_INDEX;
    const ipUdpPortT *port = nullptr;
    const uint64_t packed = static_cast<uint64_t>(addressOf_f(key.sub)) << 16 | key.sub[4];
    if (key.search == searchT::EXACT) {
        port = ipUdpFindNext(addressOf_f(key.sub), static_cast<uint16_t>(key.sub[4]), 0);
    } else if (key.search != searchT::NONE) {
        const uint64_t after = afterKey_f(key, packed);
        port = ipUdpFindNext(static_cast<uint32_t>(after >> 16), static_cast<uint16_t>(after), 1);
    }
    if (port == nullptr)
        return missing_f(pduType);
    uint32_t index[5];
    addressIndex_f(port->address, index);
    index[4] = port->localPort;
    uint32_t result = 0;
    if (!rowAnswer_f(descriptor, binding, pduType, mode, index, 5, &result))
        return result;
    if (descriptor->tag == UDP_LOCAL_ADDRESS)
        addressValue_f(value, port->address);
    else
        mibValueInteger(value, SNMP_TYPE_INTEGER, port->localPort);
    return SNMP_HANDLER_OK;
}

namespace {

uint32_t scalarGet_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                     snmpValueT *value)
{
    if (mode != SNMP_MODE_EXACT || snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) == 0)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    if (descriptor->tag == IP_FORWARDING)
        mibValueInteger(value, SNMP_TYPE_INTEGER, ipGlobal_g.forwarding != 0 ? FORWARDING_ON : FORWARDING_OFF);
    else
        mibValueInteger(value, SNMP_TYPE_INTEGER, ipGlobal_g.defaultTtl);
    return SNMP_HANDLER_OK;
}

constexpr uint32_t MIB2[] = {1, 3, 6, 1, 2, 1};
constexpr uint8_t MIB2_LENGTH = 6;

constexpr snmpMibObjectT entry_f(std::initializer_list<uint32_t> tail, uint8_t type = 0, uint8_t column = 0,
                                 uint32_t tag = 0, snmpMibHandlerT handler = nullptr,
                                 snmpMibSetFunctionT set = nullptr)
{
    const uint8_t access = handler == nullptr ? SNMP_ACCESS_NONE
                           : set != nullptr   ? SNMP_ACCESS_READ_WRITE
                                              : SNMP_ACCESS_READ;
    return snmpMibObjectMake(MIB2, MIB2_LENGTH, tail, type, access, column, tag, handler, set);
}

constexpr uint8_t INT = SNMP_TYPE_INTEGER;
constexpr uint8_t ADDRESS = SNMP_TYPE_IP_ADDRESS;
constexpr uint8_t OCTETS = SNMP_TYPE_OCTET_STRING;

const snmpMibObjectT objects_f[] = {
    entry_f({3}),
    entry_f({3, 1}),
    entry_f({3, 1, 1}),
    entry_f({3, 1, 1, 1}, INT, 1, AT_IF_INDEX, ipMibAtTableHandler),
    entry_f({3, 1, 1, 2}, OCTETS, 2, AT_PHYS_ADDRESS, ipMibAtTableHandler),
    entry_f({3, 1, 1, 3}, ADDRESS, 3, AT_NET_ADDRESS, ipMibAtTableHandler),
    entry_f({4}),
    entry_f({4, 1}),
    entry_f({4, 1, 0}, INT, 0, IP_FORWARDING, scalarGet_f, ipMibScalarSet),
    entry_f({4, 2}),
    entry_f({4, 2, 0}, INT, 0, IP_DEFAULT_TTL, scalarGet_f, ipMibScalarSet),
    entry_f({4, 20}),
    entry_f({4, 20, 1}),
    entry_f({4, 20, 1, 1}, ADDRESS, 1, AD_ENT_ADDR, ipMibAddrTableHandler),
    entry_f({4, 20, 1, 2}, INT, 2, AD_ENT_IF_INDEX, ipMibAddrTableHandler),
    entry_f({4, 20, 1, 3}, ADDRESS, 3, AD_ENT_NET_MASK, ipMibAddrTableHandler),
    entry_f({4, 20, 1, 4}, INT, 4, AD_ENT_BCAST_ADDR, ipMibAddrTableHandler),
    entry_f({4, 20, 1, 5}, INT, 5, AD_ENT_REASM_MAX_SIZE, ipMibAddrTableHandler),
    entry_f({4, 22}),
    entry_f({4, 22, 1}),
    entry_f({4, 22, 1, 1}, INT, 1, NET_TO_MEDIA_IF_INDEX, ipMibNetToMediaHandler),
    entry_f({4, 22, 1, 2}, OCTETS, 2, NET_TO_MEDIA_PHYS_ADDRESS, ipMibNetToMediaHandler),
    entry_f({4, 22, 1, 3}, ADDRESS, 3, NET_TO_MEDIA_NET_ADDRESS, ipMibNetToMediaHandler),
    entry_f({4, 22, 1, 4}, INT, 4, NET_TO_MEDIA_TYPE, ipMibNetToMediaHandler),
    entry_f({7}),
    entry_f({7, 5}),
    entry_f({7, 5, 1}),
    entry_f({7, 5, 1, 1}, ADDRESS, 1, UDP_LOCAL_ADDRESS, ipMibUdpTableHandler),
    entry_f({7, 5, 1, 2}, INT, 2, UDP_LOCAL_PORT, ipMibUdpTableHandler),
    {},
};

}  // namespace

uint32_t ipMibScalarSet(const snmpMibObjectT *descriptor, snmpVarBindT *, const snmpValueT *value, uint32_t phase)
{
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        const int32_t n = value->u.integer;
        switch (descriptor->tag) {
        case IP_FORWARDING:
            return n == FORWARDING_ON || n == FORWARDING_OFF ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
        case IP_DEFAULT_TTL:
            return n >= static_cast<int32_t>(TTL_MIN) && n <= static_cast<int32_t>(TTL_MAX) ? SNMP_ERR_NONE
                                                                                           : SNMP_ERR_WRONG_VALUE;
        default:
            return SNMP_ERR_GEN;
        }
    }
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    const auto n = static_cast<uint32_t>(value->u.integer);
    if (descriptor->tag == IP_FORWARDING) {
        // The interfaces restart once, and only for a real change.
        const uint32_t on = n == FORWARDING_ON ? 1 : 0;
        if (on != ipGlobal_g.forwarding)
            ipForwardingChange(on);
        return SNMP_ERR_NONE;
    }
    ipGlobal_g.defaultTtl = n;
    ipCounters_g.defaultTtl = n;
    return SNMP_ERR_NONE;
}

void ipMibRegister()
{
    snmpMibObjectsRegister(objects_f);
}
