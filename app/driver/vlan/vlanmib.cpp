// The VLAN objects of the Q-BRIDGE MIB the agent serves: the bridge's VLAN
// limits and count, the forwarding tables by VLAN and by address, the
// current and static VLAN tables, and the port VLAN table, whose sets move
// a port untagged into another VLAN after the same checks the membership
// commands make, and set its acceptable frames, filtering and GVRP.
#include <algorithm>
#include <cstring>

#include "mib_ii_int.h"
#include "snmp_mib.h"
#include "swiportvlan.h"
#include "swmxvlanfdb.h"
#include "vlancmdint.h"
#include "vlanmib.h"

namespace {

constexpr uint32_t ERR_BAD_VALUE = 3;
constexpr uint32_t ERR_INCONSISTENT_VALUE = 12;
constexpr uint32_t PORT_LIST_SIZE = 32;

// The objects, by the handler's tag.
enum : uint32_t {
    T_VERSION = 1,
    T_MAX_VID,
    T_MAX_VLANS,
    T_NUM_VLANS,
    T_GVRP,
    T_FDB_ID,
    T_FDB_COUNT,
    T_TP_ADDRESS,
    T_TP_PORT,
    T_TP_STATUS,
    T_NUM_DELETES,
    T_NEXT_FREE,
    T_CUR_FDB_ID,
    T_CUR_EGRESS,
    T_CUR_UNTAGGED,
    T_CUR_STATUS,
    T_CUR_CREATED,
    T_ST_NAME,
    T_ST_EGRESS,
    T_ST_FORBIDDEN,
    T_ST_UNTAGGED,
    T_ST_ROW,
    T_PVID,
    T_ACCEPTABLE,
    T_FILTERING,
    T_PORT_GVRP,
    T_GVRP_FAILED,
    T_GVRP_ORIGIN,
};

// The module's one buffer for the octet strings it answers.
uint8_t octets_f[PORT_LIST_SIZE];

void portList_f(snmpValueT *value, const switchPortMapT &map)
{
    uint32_t length = 0;
    switchPortMapToMibPortList(&map, octets_f, sizeof octets_f, &length);
    mibValueOctets(value, octets_f, length);
}

void octets_f6(snmpValueT *value, const uint8_t *bytes)
{
    std::copy_n(bytes, 6, octets_f);
    mibValueOctets(value, octets_f, 6);
}

// What a request for a missing row answers.
uint32_t missing_f(uint32_t pduType)
{
    return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END
           : pduType == SNMP_PDU_SET   ? SNMP_HANDLER_NO_CREATION
                                       : SNMP_HANDLER_NO_INSTANCE;
}

uint32_t scalars_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                   snmpValueT *value)
{
    const uint32_t status = mibScalarInstance(descriptor, binding, mode);
    if (status != SNMP_HANDLER_OK)
        return status;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    switch (descriptor->tag) {
    case T_VERSION:
        mibValueInteger(value, SNMP_TYPE_INTEGER, 1);
        break;
    case T_MAX_VID:
        mibValueInteger(value, SNMP_TYPE_INTEGER, switchVlanGetHighestVlanId());
        break;
    case T_MAX_VLANS:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, switchVlanGetMaxNumVlans());
        break;
    case T_NUM_VLANS:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, vlanListCount());
        break;
    case T_GVRP:
        mibValueInteger(value, SNMP_TYPE_INTEGER, 2);
        break;
    case T_NUM_DELETES:
        mibValueInteger(value, SNMP_TYPE_COUNTER32, vlanDeleteCount_g);
        break;
    default:
        mibValueInteger(value, SNMP_TYPE_INTEGER, 0);
        break;
    }
    return SNMP_HANDLER_OK;
}

// The VLAN of a table indexed by VID: exact, or the first above the index.
const vlanRecordT *vlanRow_f(const mibInstanceT &instance, uint32_t mode, bool *badIndex)
{
    *badIndex = false;
    if (mode == SNMP_MODE_EXACT) {
        if (instance.count != 1 || instance.subIds[0] < 1 || instance.subIds[0] > VLAN_VID_MAX) {
            *badIndex = true;
            return nullptr;
        }
        return vlanGetValidVlanPt(instance.subIds[0]);
    }
    const uint32_t after = mode == SNMP_MODE_FIRST || instance.count == 0 ? 0 : instance.subIds[0];
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext)
        if (vlan->vid > after)
            return vlan;
    return nullptr;
}

struct fdbCountT {
    uint32_t vid;
    uint32_t count;
};

uint32_t fdbCount_f(uint32_t vid)
{
    fdbCountT counting{vid, 0};
    swmxVlanFdbWalk(
        [](const swmxFdbEntryT &entry, void *data) {
            auto *c = static_cast<fdbCountT *>(data);
            c->count += entry.vid == c->vid ? 1 : 0;
            return entry.vid <= c->vid;
        },
        &counting);
    return counting.count;
}

uint32_t vlanTables_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                      snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    bool badIndex = false;
    const vlanRecordT *vlan = vlanRow_f(instance, mode, &badIndex);
    if (badIndex)
        return pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION : SNMP_HANDLER_NO_INSTANCE;
    if (vlan == nullptr)
        return missing_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    if (mode != SNMP_MODE_EXACT)
        mibBindingNameSet(descriptor, binding, &vlan->vid, 1);
    const switchPortMapT members = vlanMembers(vlan);
    switch (descriptor->tag) {
    case T_FDB_ID:
        mibValueInteger(value, SNMP_TYPE_INTEGER, vlan->vid);
        break;
    case T_FDB_COUNT:
        mibValueInteger(value, SNMP_TYPE_INTEGER, fdbCount_f(vlan->vid));
        break;
    case T_ST_NAME:
        mibValueOctets(value, vlan->name, static_cast<uint32_t>(std::strlen(vlan->name)));
        break;
    case T_ST_EGRESS:
        portList_f(value, members);
        break;
    case T_ST_FORBIDDEN:
        portList_f(value, switchPortMapT{});
        break;
    case T_ST_UNTAGGED:
        portList_f(value, vlan->untaggedPorts);
        break;
    default:
        mibValueInteger(value, SNMP_TYPE_INTEGER, 1);
        break;
    }
    return SNMP_HANDLER_OK;
}

// The current table: rows (time mark, VID) of the VLANs changed at or after the mark.
uint32_t currentTable_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                        snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    const vlanRecordT *vlan = nullptr;
    uint32_t mark = 0;
    if (mode == SNMP_MODE_EXACT) {
        if (instance.count != 2 || instance.subIds[1] < 1 || instance.subIds[1] > VLAN_VID_MAX)
            return pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION : SNMP_HANDLER_NO_INSTANCE;
        mark = instance.subIds[0];
        vlan = vlanGetValidVlanPt(instance.subIds[1]);
        if (vlan != nullptr && vlan->lastChangeTime < mark)
            vlan = nullptr;
    } else {
        const bool first = mode == SNMP_MODE_FIRST || instance.count == 0;
        mark = first ? 0 : instance.subIds[0];
        const uint32_t after = first || instance.count < 2 ? 0 : instance.subIds[1];
        for (uint32_t vid = after + 1; vid <= VLAN_VID_MAX && vlan == nullptr; ++vid) {
            const vlanRecordT *candidate = vlanGetValidVlanPt(vid);
            if (candidate != nullptr && candidate->lastChangeTime >= mark)
                vlan = candidate;
        }
    }
    if (vlan == nullptr)
        return missing_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    if (mode != SNMP_MODE_EXACT) {
        const uint32_t row[2] = {mark, vlan->vid};
        mibBindingNameSet(descriptor, binding, row, 2);
    }
    switch (descriptor->tag) {
    case T_CUR_FDB_ID:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, vlan->vid);
        break;
    case T_CUR_EGRESS:
        portList_f(value, vlanMembers(vlan));
        break;
    case T_CUR_UNTAGGED:
        portList_f(value, vlan->untaggedPorts);
        break;
    case T_CUR_CREATED:
        mibValueInteger(value, SNMP_TYPE_TIMETICKS, vlan->createTime);
        break;
    default:
        // Every VLAN is permanent, those GVRP made as well.
        mibValueInteger(value, SNMP_TYPE_INTEGER, 2);
        break;
    }
    return SNMP_HANDLER_OK;
}

// The transparent forwarding table: the entry of (VID, MAC) exactly, or
// the smallest entry whose index (VID, then the six bytes) follows the
// requested one, a shorter index coming before every index it begins.
struct tpSearchT {
    uint32_t index[MIB_INSTANCE_MAX];
    uint32_t count;  // 0 for the first entry
    bool exact;
    bool found;
    swmxFdbEntryT best;
};

void rowOf_f(const swmxFdbEntryT &entry, uint32_t row[7])
{
    row[0] = entry.vid;
    for (uint32_t i = 0; i < 6; ++i)
        row[i + 1] = entry.mac[i];
}

// Below 0, 0 or above 0 as the entry's index stands to the other index.
int32_t compare_f(const swmxFdbEntryT &entry, const uint32_t *other, uint32_t count)
{
    uint32_t row[7];
    rowOf_f(entry, row);
    for (uint32_t i = 0; i < 7 && i < count; ++i)
        if (row[i] != other[i])
            return row[i] < other[i] ? -1 : 1;
    return count < 7 ? 1 : (count == 7 ? 0 : -1);
}

bool tpVisit_f(const swmxFdbEntryT &entry, void *data)
{
    auto *search = static_cast<tpSearchT *>(data);
    const int32_t order = compare_f(entry, search->index, search->count);
    if (search->exact) {
        if (order == 0) {
            search->best = entry;
            search->found = true;
        }
        return !search->found;
    }
    if (order > 0) {
        uint32_t best[7];
        rowOf_f(search->best, best);
        if (!search->found || compare_f(entry, best, 7) < 0) {
            search->best = entry;
            search->found = true;
        }
    }
    return true;
}

uint32_t tpFdb_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                 snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    tpSearchT search{};
    search.exact = mode == SNMP_MODE_EXACT;
    if (search.exact && instance.count != 7)
        return pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION : SNMP_HANDLER_NO_INSTANCE;
    if (mode != SNMP_MODE_FIRST) {
        search.count = instance.count;
        std::copy_n(instance.subIds, std::min(instance.count, MIB_INSTANCE_MAX), search.index);
    }
    swmxVlanFdbWalk(tpVisit_f, &search);
    if (!search.found)
        return missing_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    const swmxFdbEntryT &entry = search.best;
    if (mode != SNMP_MODE_EXACT) {
        uint32_t row[7];
        rowOf_f(entry, row);
        mibBindingNameSet(descriptor, binding, row, 7);
    }
    switch (descriptor->tag) {
    case T_TP_ADDRESS:
        octets_f6(value, entry.mac);
        break;
    case T_TP_PORT:
        mibValueInteger(value, SNMP_TYPE_INTEGER,
                        entry.port != SWITCH_PORT_NONE ? switchPortGetDisplayNum(entry.port) : 0);
        break;
    default:
        mibValueInteger(value, SNMP_TYPE_INTEGER, entry.status);
        break;
    }
    return SNMP_HANDLER_OK;
}

// The port a bridge port number names (its display number), or SWITCH_PORT_NONE.
absPortNumT portOf_f(uint32_t number)
{
    const absPortNumT port = switchPortGetAbsPortNum(number);
    return port != SWITCH_PORT_NONE && switchPortIsValid(port) != 0 ? port : SWITCH_PORT_NONE;
}

// The first port whose number is above `after`.
absPortNumT portAfter_f(uint32_t after)
{
    absPortNumT best = SWITCH_PORT_NONE;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const uint32_t shown = switchPortGetDisplayNum(port);
        if (shown > after && (best == SWITCH_PORT_NONE || shown < switchPortGetDisplayNum(best)))
            best = port;
    }
    return best;
}

uint32_t portVlan_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                    snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    absPortNumT port = SWITCH_PORT_NONE;
    if (mode == SNMP_MODE_EXACT) {
        if (instance.count != 1)
            return pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION : SNMP_HANDLER_NO_INSTANCE;
        port = portOf_f(instance.subIds[0]);
    } else {
        port = portAfter_f(mode == SNMP_MODE_FIRST || instance.count == 0 ? 0 : instance.subIds[0]);
    }
    if (port == SWITCH_PORT_NONE)
        return missing_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    const uint32_t number = switchPortGetDisplayNum(port);
    if (mode != SNMP_MODE_EXACT)
        mibBindingNameSet(descriptor, binding, &number, 1);
    switch (descriptor->tag) {
    case T_PVID: {
        uint32_t vid = 0;
        vlanGetPortUntaggedVid(port, &vid);
        mibValueInteger(value, SNMP_TYPE_GAUGE32, vid);
        break;
    }
    case T_ACCEPTABLE:
        mibValueInteger(value, SNMP_TYPE_INTEGER, switchPortGetAcceptable(port) == 2 ? 2 : 1);
        break;
    case T_FILTERING:
        mibValueInteger(value, SNMP_TYPE_INTEGER, switchPortGetIngressFilter(port) != 0 ? 1 : 2);
        break;
    case T_PORT_GVRP:
        // GARP's status is 0 where GVRP runs on the port (mode NORMAL in an
        // enabled application), which the object calls enabled (1); every
        // other status is disabled (2).
        mibValueInteger(value, SNMP_TYPE_INTEGER, garpPortStatusGet(port) == 0 ? 1 : 2);
        break;
    case T_GVRP_FAILED:
        mibValueInteger(value, SNMP_TYPE_COUNTER32, garpPortFailedRegistrationsGet(port));
        break;
    default: {
        uint8_t mac[6] = {};
        garpPortLastPduOriginGet(port, mac);
        octets_f6(value, mac);
        break;
    }
    }
    return SNMP_HANDLER_OK;
}

uint32_t portVlanSet_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                       uint32_t phase)
{
    if (phase == SNMP_SET_FINISH)
        return SNMP_ERR_NONE;
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    const absPortNumT port = instance.count == 1 ? portOf_f(instance.subIds[0]) : SWITCH_PORT_NONE;
    if (descriptor->tag == T_PVID) {
        if (value->type != SNMP_TYPE_GAUGE32)
            return SNMP_ERR_WRONG_TYPE;
        const uint32_t vid = value->u.unsigned32;
        if (vid < 1 || vid > VLAN_VID_MAX)
            return SNMP_ERR_WRONG_VALUE;
        return port == SWITCH_PORT_NONE ? SNMP_ERR_GEN : vlanMibPvidSet(port, vid, phase);
    }
    if (value->type != SNMP_TYPE_INTEGER)
        return SNMP_ERR_WRONG_TYPE;
    if (value->u.integer != 1 && value->u.integer != 2)
        return SNMP_ERR_WRONG_VALUE;
    if (port == SWITCH_PORT_NONE)
        return SNMP_ERR_GEN;
    return vlanMibPortSet(port, descriptor->column, static_cast<uint32_t>(value->u.integer), phase);
}

#define QBRIDGE 1, 3, 6, 1, 2, 1, 17, 7, 1

constexpr snmpMibObjectT object_f(std::initializer_list<uint32_t> oid, uint8_t type, uint8_t access, uint8_t column,
                                  uint32_t tag, snmpMibHandlerT handler, snmpMibSetFunctionT setFunction = nullptr)
{
    snmpMibObjectT object{};
    uint8_t length = 0;
    for (uint32_t sub : oid)
        object.oid[length++] = sub;
    object.oidLength = length;
    object.type = type;
    object.access = access;
    object.column = column;
    object.tag = tag;
    object.handler = handler;
    object.setFunction = setFunction;
    return object;
}

constexpr uint8_t RO = SNMP_ACCESS_READ;
constexpr uint8_t RW = SNMP_ACCESS_READ_WRITE;
constexpr uint8_t INT = SNMP_TYPE_INTEGER;
constexpr uint8_t GAUGE = SNMP_TYPE_GAUGE32;
constexpr uint8_t COUNTER = SNMP_TYPE_COUNTER32;
constexpr uint8_t OCTETS = SNMP_TYPE_OCTET_STRING;

const snmpMibObjectT objects_f[] = {
    object_f({QBRIDGE, 1, 1, 0}, INT, RO, 0, T_VERSION, scalars_f),
    object_f({QBRIDGE, 1, 2, 0}, INT, RO, 0, T_MAX_VID, scalars_f),
    object_f({QBRIDGE, 1, 3, 0}, GAUGE, RO, 0, T_MAX_VLANS, scalars_f),
    object_f({QBRIDGE, 1, 4, 0}, GAUGE, RO, 0, T_NUM_VLANS, scalars_f),
    object_f({QBRIDGE, 1, 5, 0}, INT, RO, 0, T_GVRP, scalars_f),
    object_f({QBRIDGE, 2, 1, 1, 1}, INT, RO, 1, T_FDB_ID, vlanTables_f),
    object_f({QBRIDGE, 2, 1, 1, 2}, INT, RO, 2, T_FDB_COUNT, vlanTables_f),
    object_f({QBRIDGE, 2, 2, 1, 1}, OCTETS, RO, 1, T_TP_ADDRESS, tpFdb_f),
    object_f({QBRIDGE, 2, 2, 1, 2}, INT, RO, 2, T_TP_PORT, tpFdb_f),
    object_f({QBRIDGE, 2, 2, 1, 3}, INT, RO, 3, T_TP_STATUS, tpFdb_f),
    object_f({QBRIDGE, 4, 1, 0}, COUNTER, RO, 0, T_NUM_DELETES, scalars_f),
    // The current table's index columns: the time mark and the VID.
    object_f({QBRIDGE, 4, 2, 1, 1}, 0, SNMP_ACCESS_NONE, 1, 0, nullptr),
    object_f({QBRIDGE, 4, 2, 1, 2}, 0, SNMP_ACCESS_NONE, 2, 0, nullptr),
    object_f({QBRIDGE, 4, 2, 1, 3}, GAUGE, RO, 3, T_CUR_FDB_ID, currentTable_f),
    object_f({QBRIDGE, 4, 2, 1, 4}, OCTETS, RO, 4, T_CUR_EGRESS, currentTable_f),
    object_f({QBRIDGE, 4, 2, 1, 5}, OCTETS, RO, 5, T_CUR_UNTAGGED, currentTable_f),
    object_f({QBRIDGE, 4, 2, 1, 6}, INT, RO, 6, T_CUR_STATUS, currentTable_f),
    object_f({QBRIDGE, 4, 2, 1, 7}, SNMP_TYPE_TIMETICKS, RO, 7, T_CUR_CREATED, currentTable_f),
    object_f({QBRIDGE, 4, 3, 1, 1}, OCTETS, RO, 1, T_ST_NAME, vlanTables_f),
    object_f({QBRIDGE, 4, 3, 1, 2}, OCTETS, RO, 2, T_ST_EGRESS, vlanTables_f),
    object_f({QBRIDGE, 4, 3, 1, 3}, OCTETS, RO, 3, T_ST_FORBIDDEN, vlanTables_f),
    object_f({QBRIDGE, 4, 3, 1, 4}, OCTETS, RO, 4, T_ST_UNTAGGED, vlanTables_f),
    object_f({QBRIDGE, 4, 3, 1, 5}, INT, RO, 5, T_ST_ROW, vlanTables_f),
    object_f({QBRIDGE, 4, 4, 0}, INT, RO, 0, T_NEXT_FREE, scalars_f),
    object_f({QBRIDGE, 4, 5, 1, 1}, GAUGE, RW, 1, T_PVID, portVlan_f, portVlanSet_f),
    object_f({QBRIDGE, 4, 5, 1, 2}, INT, RW, 2, T_ACCEPTABLE, portVlan_f, portVlanSet_f),
    object_f({QBRIDGE, 4, 5, 1, 3}, INT, RW, 3, T_FILTERING, portVlan_f, portVlanSet_f),
    object_f({QBRIDGE, 4, 5, 1, 4}, INT, RW, 4, T_PORT_GVRP, portVlan_f, portVlanSet_f),
    object_f({QBRIDGE, 4, 5, 1, 5}, COUNTER, RO, 5, T_GVRP_FAILED, portVlan_f),
    object_f({QBRIDGE, 4, 5, 1, 6}, OCTETS, RO, 6, T_GVRP_ORIGIN, portVlan_f),
    snmpMibObjectT{},
};

#undef QBRIDGE

// The ancestors of the objects that the tree does not hold yet, as bare nodes.
constexpr uint32_t ANCESTORS_MAX = 2 * SNMP_MIB_OID_MAX;
snmpMibObjectT ancestors_f[ANCESTORS_MAX + 1];

void ancestorsAdd_f(const snmpMibObjectT &object, uint32_t *used)
{
    for (uint8_t depth = 1; depth < object.oidLength && *used < ANCESTORS_MAX; ++depth) {
        snmpMibNodeT *node = nullptr;
        snmpMibNodeT *previous = nullptr;
        if (snmpMibLookup(object.oid, depth, &node, &previous) == SNMP_LOOKUP_EXACT)
            continue;
        bool listed = false;
        for (uint32_t i = 0; i < *used; ++i)
            listed = listed || (ancestors_f[i].oidLength == depth && std::equal(object.oid, object.oid + depth, ancestors_f[i].oid));
        if (listed)
            continue;
        snmpMibObjectT &ancestor = ancestors_f[(*used)++];
        ancestor = snmpMibObjectT{};
        std::copy_n(object.oid, depth, ancestor.oid);
        ancestor.oidLength = depth;
    }
}

}  // namespace

uint32_t vlanMibPvidSet(absPortNumT port, uint32_t vid, uint32_t phase)
{
    uint32_t current = 0;
    vlanGetPortUntaggedVid(port, &current);
    // The PVID it has already: nothing to check and nothing to change.
    if (current == vid)
        return SNMP_ERR_NONE;
    vlanRecordT *from = current != VLAN_DEFAULT_VID ? vlanGetVlanPt(current) : nullptr;
    vlanRecordT *to = vid != VLAN_DEFAULT_VID ? vlanGetVlanPt(vid) : nullptr;
    switchPortMapT ports{};
    switchPortMapAddPort(&ports, port);
    if (phase == SNMP_SET_CHECK) {
        // What the membership commands would refuse, refused here before anything changes.
        if (from != nullptr && vlanCmdPortDeleteCheck(from, &ports, VLAN_TYPE_PORT, nullptr, VLAN_SILENT) == 0)
            return ERR_INCONSISTENT_VALUE;
        if (to != nullptr && vlanCmdPortAddCheck(to, &ports, 0, 0, VLAN_TYPE_PORT, nullptr, VLAN_SILENT) == 0)
            return ERR_INCONSISTENT_VALUE;
        return SNMP_ERR_NONE;
    }
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (vid != VLAN_DEFAULT_VID && to == nullptr)
        return ERR_BAD_VALUE;
    if (from != nullptr && vlanDeletePorts(from, &ports, VLAN_CONSOLE, 1, 0) == 0)
        return SNMP_ERR_COMMIT_FAILED;
    if (to != nullptr && vlanAddPorts(to, &ports, 0, 0, VLAN_CONSOLE, 1, 0) == 0)
        return SNMP_ERR_COMMIT_FAILED;
    return SNMP_ERR_NONE;
}

uint32_t vlanMibPortSet(absPortNumT port, uint32_t column, uint32_t value, uint32_t phase)
{
    const bool on = value == 1;
    if (phase == SNMP_SET_CHECK) {
        // Filtering stays on where the switch layer holds it on (a core port of a
        // nested VLAN); the operator's own setting it may undo.
        if (column == VLAN_MIB_INGRESS_FILTERING && !on && switchPortIngressFilterCanDisable(port, 0, 1) == 0)
            return ERR_INCONSISTENT_VALUE;
        return SNMP_ERR_NONE;
    }
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    switch (column) {
    case VLAN_MIB_ACCEPTABLE_FRAMES:
        switchPortSetAcceptableHw(port, value);
        break;
    case VLAN_MIB_INGRESS_FILTERING:
        switchPortSetIngressFilter(port, on ? 1 : 0, 0, 1);
        break;
    case VLAN_MIB_GVRP_STATUS:
        // Enabled (1) makes the port's mode NORMAL, disabled (2) NONE.
        garpPortModeSet(port, on ? 1 : 0);
        break;
    default:
        return SNMP_ERR_GEN;
    }
    return SNMP_ERR_NONE;
}

void vlanMibRegister()
{
    uint32_t used = 0;
    for (const snmpMibObjectT *object = objects_f; object->oidLength != 0; ++object)
        ancestorsAdd_f(*object, &used);
    ancestors_f[used] = snmpMibObjectT{};
    if (used != 0)
        snmpMibObjectsRegister(ancestors_f);
    snmpMibObjectsRegister(objects_f);
}
