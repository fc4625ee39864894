// The Ethernet-like MIB: the dot3 statistics table and the private table of
// board position and duplex, rows by MIB ifIndex over the CPU's own Ethernet
// interfaces and the switch ports, and the collision-frequency table of the
// CPU's own ones.
#include <algorithm>
#include <initializer_list>

#include "eth85xxT.h"
#include "ethcmd.h"
#include "ethfec.h"
#include "ethint.h"
#include "if_table.h"
#include "mib_ii_int.h"
#include "shim_board_info_slot.h"
#include "snmp_mib.h"
#include "snmp_oid.h"
#include "swidot3.h"
#include "sys_product.h"

namespace {

constexpr uint32_t CODE_INDEX = 20101;
constexpr uint32_t CODE_DUPLEX = 4;
constexpr uint32_t COLLISION_COUNTS = 16;

// dot3StatsEntry columns and the counters behind them.
struct dot3ColumnT {
    uint32_t column;
    uint32_t counter;
};
constexpr dot3ColumnT DOT3_COLUMNS[] = {
    {2, ETH_DOT3_ALIGNMENT},   {3, ETH_DOT3_FCS},          {4, ETH_DOT3_SINGLE_COLL}, {5, ETH_DOT3_MULTIPLE_COLL},
    {6, ETH_DOT3_SQE},         {7, ETH_DOT3_DEFERRED},     {8, ETH_DOT3_LATE_COLL},   {9, ETH_DOT3_EXCESSIVE_COLL},
    {10, ETH_DOT3_MAC_TX},     {11, ETH_DOT3_CARRIER},     {13, ETH_DOT3_TOO_LONG},   {16, ETH_DOT3_MAC_RX},
};

constexpr snmpMibObjectT object_f(std::initializer_list<uint32_t> oid, uint8_t type, uint8_t column, uint32_t tag,
                                  snmpMibHandlerT handler)
{
    snmpMibObjectT object{};
    uint8_t length = 0;
    for (uint32_t sub : oid)
        object.oid[length++] = sub;
    object.oidLength = length;
    object.type = type;
    object.access = handler != nullptr ? SNMP_ACCESS_READ : SNMP_ACCESS_NONE;
    object.column = column;
    object.tag = tag;
    object.handler = handler;
    return object;
}

ethInstanceT *ethByIfIndex_f(uint32_t ifIndex)
{
    uint32_t unit = 0;
    return ethGetIndexByIfIndex(ifIndex, &unit) != 0 ? ethInstanceGet(unit) : nullptr;
}

// The ETH instance with the smallest ifIndex above `after`.
ethInstanceT *ethAfter_f(uint32_t after)
{
    ethInstanceT *best = nullptr;
    for (uint32_t unit = 0; unit < ethInstanceCount && unit < ETH_UNIT_LIMIT; ++unit) {
        ethInstanceT *eth = ethInstanceGet(unit);
        if (eth != nullptr && eth->ifRecord->ifIndex > after &&
            (best == nullptr || eth->ifRecord->ifIndex < best->ifRecord->ifIndex))
            best = eth;
    }
    return best;
}

uint32_t noRow_f(uint32_t pduType)
{
    return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END
           : pduType == SNMP_PDU_SET   ? SNMP_HANDLER_NOT_WRITABLE
                                       : SNMP_HANDLER_NO_INSTANCE;
}

uint32_t duplexOf_f(ethInstanceT *eth)
{
    switch (eth->config->controllerType) {
    case ETH_CTRL_M85XXT:
        return 3u - tsecDevice(eth)->duplex;
    case ETH_CTRL_M860F:
        return 3u - ethFecLinkGet(eth).duplex;
    default:
        return 2;
    }
}

// A dot3 statistics row: the ETH instance whose interface has the ifIndex,
// or else the switch port that has it.
struct dot3RowT {
    uint32_t ifIndex;
    ethInstanceT *eth;
    absPortNumT port;
};

bool dot3RowOwner_f(dot3RowT *row)
{
    row->eth = ethByIfIndex_f(row->ifIndex);
    return row->eth != nullptr || switchPortFindByIfIndex(row->ifIndex, &row->port) != 0;
}

// The row of the first Ethernet ifIndex above `after` that has an owner
// (an Ethernet interface of neither kind is passed over); false at the end.
bool dot3RowAfter_f(uint32_t after, dot3RowT *row)
{
    for (row->ifIndex = ifEthernetNextGet(after); row->ifIndex != 0; row->ifIndex = ifEthernetNextGet(row->ifIndex))
        if (dot3RowOwner_f(row))
            return true;
    return false;
}

bool dot3RowExact_f(uint32_t ifIndex, dot3RowT *row)
{
    row->ifIndex = ifIndex;
    return ifIndex != 0 && ifEthernetNextGet(ifIndex - 1) == ifIndex && dot3RowOwner_f(row);
}

uint32_t ethDot3Value_f(ethInstanceT *eth, uint32_t ifIndex, uint32_t code)
{
    if (eth->ops.statsRefresh != nullptr)
        eth->ops.statsRefresh(eth);
    if (code == CODE_INDEX || code == 1)
        return ifIndex;
    if (code == 2)
        return static_cast<uint32_t>(boardIfInstanceGet(ifIndex) + 1);
    if (code == 3)
        return boardIfNumberGet(ifIndex);
    if (code == CODE_DUPLEX)
        return duplexOf_f(eth);
    for (const dot3ColumnT &column : DOT3_COLUMNS)
        if (code == 20100 + column.column)
            return eth->dot3[column.counter];
    return 1;
}

uint32_t ethMibDot3Stats(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                         snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    if ((mode == SNMP_MODE_EXACT && instance.count != 1) || (mode == SNMP_MODE_NEXT && instance.count > 1))
        return SNMP_HANDLER_BAD_INDEX;
    dot3RowT row{};
    bool found = false;
    if (mode == SNMP_MODE_FIRST)
        found = dot3RowAfter_f(0, &row);
    else if (mode == SNMP_MODE_NEXT)
        found = dot3RowAfter_f(instance.count == 0 ? 0 : instance.subIds[0], &row);
    else
        found = dot3RowExact_f(instance.subIds[0], &row);
    if (!found)
        return noRow_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    if (row.eth != nullptr) {
        value->u.unsigned32 = ethDot3Value_f(row.eth, row.ifIndex, descriptor->tag);
    } else if (switchPortDot3StatGet(row.port, value, descriptor->tag) == 0) {
        return SNMP_HANDLER_NO_INSTANCE;
    }
    value->type = descriptor->type;
    if (mode != SNMP_MODE_EXACT)
        mibBindingNameSet(descriptor, binding, &row.ifIndex, 1);
    return SNMP_HANDLER_OK;
}

uint32_t ethMibDot3Coll(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                        snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    if ((mode == SNMP_MODE_EXACT && instance.count != 2) || (mode == SNMP_MODE_NEXT && instance.count > 2))
        return SNMP_HANDLER_BAD_INDEX;
    ethInstanceT *eth = nullptr;
    uint32_t count = 1;
    if (mode == SNMP_MODE_EXACT) {
        eth = ethByIfIndex_f(instance.subIds[0]);
        count = instance.subIds[1];
        if (eth != nullptr && (count < 1 || count > COLLISION_COUNTS))
            return SNMP_HANDLER_BAD_INDEX;
    } else if (mode == SNMP_MODE_FIRST) {
        eth = ethAfter_f(0);
    } else {
        const uint32_t ifIndex = instance.count > 0 ? instance.subIds[0] : 0;
        const uint32_t given = instance.count > 1 ? instance.subIds[1] : 0;
        eth = ethByIfIndex_f(ifIndex);
        if (eth != nullptr && given < COLLISION_COUNTS) {
            count = given + 1;
        } else {
            eth = ethAfter_f(ifIndex);
            count = 1;
        }
    }
    if (eth == nullptr)
        return noRow_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    const uint32_t index[2] = {eth->ifRecord->ifIndex, count};
    if (mode != SNMP_MODE_EXACT)
        mibBindingNameSet(descriptor, binding, index, 2);
    value->type = descriptor->type;
    value->u.unsigned32 = eth->collisionFreq[count];
    return SNMP_HANDLER_OK;
}

constexpr uint8_t COUNTER = SNMP_TYPE_COUNTER32;
constexpr uint8_t INTEGER = SNMP_TYPE_INTEGER;
#define DOT3 1, 3, 6, 1, 2, 1, 10, 7
#define PRIVATE 1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, 23

const snmpMibObjectT ethMibObjects_f[] = {
    object_f({DOT3, 2}, 0, 0, 0, nullptr),
    object_f({DOT3, 2, 1}, 0, 0, 20100, nullptr),
    object_f({DOT3, 2, 1, 1}, INTEGER, 1, CODE_INDEX, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 2}, COUNTER, 2, 20102, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 3}, COUNTER, 3, 20103, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 4}, COUNTER, 4, 20104, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 5}, COUNTER, 5, 20105, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 6}, COUNTER, 6, 20106, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 7}, COUNTER, 7, 20107, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 8}, COUNTER, 8, 20108, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 9}, COUNTER, 9, 20109, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 10}, COUNTER, 10, 20110, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 11}, COUNTER, 11, 20111, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 13}, COUNTER, 13, 20113, ethMibDot3Stats),
    object_f({DOT3, 2, 1, 16}, COUNTER, 16, 20116, ethMibDot3Stats),
    object_f({DOT3, 5}, 0, 0, 50000, nullptr),
    object_f({DOT3, 5, 1}, 0, 0, 50100, nullptr),
    object_f({DOT3, 5, 1, 3}, COUNTER, 3, 50103, ethMibDot3Coll),
    object_f({PRIVATE}, 0, 0, 0, nullptr),
    object_f({PRIVATE, 1}, 0, 0, 0, nullptr),
    object_f({PRIVATE, 1, 1}, 0, 0, 0, nullptr),
    object_f({PRIVATE, 1, 1, 1}, INTEGER, 1, 1, ethMibDot3Stats),
    object_f({PRIVATE, 1, 1, 2}, INTEGER, 2, 2, ethMibDot3Stats),
    object_f({PRIVATE, 1, 1, 3}, INTEGER, 3, 3, ethMibDot3Stats),
    object_f({PRIVATE, 1, 1, 4}, INTEGER, 4, CODE_DUPLEX, ethMibDot3Stats),
    snmpMibObjectT{},
};

#undef DOT3
#undef PRIVATE

// The ancestors of the module's subtrees that the tree may not hold yet
// (transmission.dot3 and the private group's path), as bare nodes.
constexpr uint32_t ANCESTORS_MAX = 2 * SNMP_MIB_OID_MAX;
snmpMibObjectT ancestors_f[ANCESTORS_MAX + 1];

void ethMibAncestorsAdd_f(const snmpMibObjectT &subtree, uint32_t *used)
{
    for (uint8_t depth = 1; depth < subtree.oidLength && *used < ANCESTORS_MAX; ++depth) {
        snmpMibNodeT *node = nullptr;
        snmpMibNodeT *previous = nullptr;
        if (snmpMibLookup(subtree.oid, depth, &node, &previous) == SNMP_LOOKUP_EXACT)
            continue;
        snmpMibObjectT &ancestor = ancestors_f[(*used)++];
        ancestor = snmpMibObjectT{};
        std::copy_n(subtree.oid, depth, ancestor.oid);
        ancestor.oidLength = depth;
    }
}

}  // namespace

void ethMibRegister()
{
    uint32_t used = 0;
    // Each subtree's first descriptor: the first one, and the first under
    // the enterprise (1.3.6.1.4).
    ethMibAncestorsAdd_f(ethMibObjects_f[0], &used);
    for (const snmpMibObjectT *object = ethMibObjects_f; object->oidLength != 0; ++object) {
        if (object->oid[4] == 4) {
            ethMibAncestorsAdd_f(*object, &used);
            break;
        }
    }
    ancestors_f[used] = snmpMibObjectT{};
    if (used != 0)
        snmpMibObjectsRegister(ancestors_f);
    snmpMibObjectsRegister(ethMibObjects_f);
}
