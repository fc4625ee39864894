// The bridge MIB's address tables: the walk of the hardware forwarding
// entries, dot1dTpFdbTable read from it, and dot1dStaticTable, which holds
// no rows of its own but adds and deletes the ports' static entries.
#include <algorithm>
#include <cstring>
#include <vector>

#include "swimibint.h"
#include "sys.h"
#include "swistatic.h"
#include "swistaticlist.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switrace.h"
#include "vlan.h"

namespace {

constexpr char SOURCE_f[] = "swimibfdb.cpp";

enum : uint32_t {
    FDB_ADDRESS = 4030101,
    FDB_PORT = 4030102,
    FDB_STATUS = 4030103,
    STATIC_ADDRESS = 5010101,
    STATIC_RECEIVE_PORT = 5010102,
    STATIC_ALLOWED_TO_GO_TO = 5010103,
    STATIC_STATUS = 5010104,
};

constexpr uint32_t STATUS_INVALID = 2;
constexpr uint32_t STATUS_PERMANENT = 3;
constexpr uint32_t STATUS_MAX = 5;
constexpr uint32_t KIT_STATIC = 1;
constexpr uint32_t LOCAL_PORT_NONE = 0xFF;
constexpr int32_t NO_PORT = -2;  // an entry of a trunk without a master
// The forwarding database has one thrash token per index: as many as it holds entries.
constexpr uint32_t FDB_ENTRIES = SWMX_THRASH_TOKENS;

uint64_t macNumber_f(const uint8_t *mac)
{
    uint64_t n = 0;
    for (uint32_t i = 0; i < SWITCH_MIB_MAC_SIZE; ++i)
        n = n << 8 | mac[i];
    return n;
}

// The hardware entries as the table shows them, sorted by MAC and then
// port. A walk asks for one row after another; answering each by a scan of
// the whole hardware table would make a walk of n entries cost n² reads,
// so a request that continues from the row just answered, within a second
// of the scan, is answered from the rows that scan kept. Any other request
// scans again.
struct fdbRowT {
    uint64_t mac;
    absPortNumT port;
    uint32_t status;
};

struct fdbSnapshotT {
    std::vector<fdbRowT> rows;
    uint32_t scannedAt;
    bool continues;     // a row was answered from these rows
    uint64_t answered;  // the MAC of that row
};
fdbSnapshotT snapshot_f{};

constexpr uint32_t SNAPSHOT_TICKS = 100;  // one second

bool rowBefore_f(const fdbRowT &a, const fdbRowT &b)
{
    return a.mac < b.mac || (a.mac == b.mac && a.port < b.port);
}

uint32_t fdbCollect_f(void *visitor, const uint8_t *mac, uint32_t, absPortNumT port, uint32_t status)
{
    static_cast<std::vector<fdbRowT> *>(visitor)->push_back({macNumber_f(mac), port, status});
    return 0;
}

void snapshotScan_f()
{
    snapshot_f.rows.clear();
    switchMacTableWalk(fdbCollect_f, &snapshot_f.rows);
    std::sort(snapshot_f.rows.begin(), snapshot_f.rows.end(), rowBefore_f);
    snapshot_f.scannedAt = sysUptimeTicksGet();
    snapshot_f.continues = false;
}

// The row of the exact MAC, or of the smallest MAC at or after `key`;
// null when there is none.
const fdbRowT *fdbFind_f(uint64_t key, bool exact)
{
    const bool fresh = sysUptimeTicksGet() - snapshot_f.scannedAt < SNAPSHOT_TICKS;
    if (exact || !fresh || !snapshot_f.continues || key != snapshot_f.answered + 1)
        snapshotScan_f();
    const auto at = std::lower_bound(snapshot_f.rows.begin(), snapshot_f.rows.end(), fdbRowT{key, 0, 0}, rowBefore_f);
    if (at == snapshot_f.rows.end() || (exact && at->mac != key))
        return nullptr;
    snapshot_f.continues = true;
    snapshot_f.answered = at->mac;
    return &*at;
}

// The pending row of a static-table set: the index's MAC and port (all
// zero when idle), and what the bindings asked.
struct staticRowT {
    uint8_t mac[SWITCH_MIB_MAC_SIZE];
    absPortNumT port;
    uint32_t status;
};
staticRowT pending_f{};

bool pendingIdle_f()
{
    static constexpr uint8_t NONE[SWITCH_MIB_MAC_SIZE] = {};
    return std::memcmp(pending_f.mac, NONE, sizeof NONE) == 0;
}

// The static table's index: six octets and a receive port by its display
// number; false for a malformed one.
bool staticIndexRead_f(const mibInstanceT &instance, uint8_t *mac, absPortNumT *port)
{
    if (instance.count != SWITCH_MIB_STATIC_INDEX || !switchMibMacIndexRead(instance.subIds, mac))
        return false;
    *port = switchPortGetAbsPortNum(instance.subIds[SWITCH_MIB_MAC_SIZE]);
    return *port != SWITCH_PORT_NONE && switchPortGet(*port) != nullptr;
}

uint32_t lastDisplayNum_f()
{
    return switchPortGetDisplayNum(switchGetLastPortNum());
}

bool staticReceivePortValid_f(absPortNumT port)
{
    return switchPortGetDisplayNum(port) <= lastDisplayNum_f() && switchPortIsValid(port) != 0;
}

// Phase 2 of a static row: deletes the port's entries of the MAC for
// status invalid; adds a forwarding entry for status permanent when none
// exists.
uint32_t staticCommit_f(const staticRowT &row)
{
    switchPortT *record = switchPortGet(row.port);
    if (record == nullptr || !staticReceivePortValid_f(row.port))
        return SNMP_ERR_GEN;
    uint8_t flags[SWITCH_STATIC_FLAGS] = {};
    bool exists = false;
    bool flagged = false;
    uint32_t last = 0;
    uint32_t count = 0;
    for (const switchStaticAddrT *entry = record->staticList; entry != nullptr && count < SWITCH_STATIC_FLAGS;
         entry = entry->next, ++count) {
        last = std::max(last, entry->index + 1);
        if (std::memcmp(entry->mac, row.mac, SWITCH_MIB_MAC_SIZE) != 0)
            continue;
        if (row.status == STATUS_INVALID && entry->index < SWITCH_STATIC_FLAGS) {
            flags[entry->index] = 1;
            flagged = true;
        } else {
            exists = true;
        }
    }
    if (flagged && switchStaticMacDeleteFlagged(flags, row.port) == 0)
        return SNMP_ERR_GEN;
    if (row.status != STATUS_PERMANENT || exists)
        return SNMP_ERR_NONE;
    // The entry goes into the receive port's own VLAN, as ADD SWITCH FILTER
    // without a VLAN does: in no VLAN at all no frame would ever match it.
    uint32_t vid = 0;
    if (vlanGetPortUntaggedVid(row.port, &vid) == 0 || vid == 0 ||
        switchStaticMacAdd(last, row.mac, vid, row.port, SWITCH_STATIC_FORWARD, 0, 0,
                           switchStaticMacCounted(record, 0)) == 0)
        return SNMP_ERR_GEN;
    return SNMP_ERR_NONE;
}

}  // namespace

uint32_t switchMacTableWalk(switchMacVisitT visit, void *visitor)
{
    uint8_t mac[SWITCH_MIB_MAC_SIZE] = {};
    absPortNumT port = 0;
    uint16_t vid = 0;
    uint32_t status = 0;
    swmxGetFdbEntryReset();
    uint32_t method = SWMX_FDB_GET_FIRST;
    // The table holds at most its size in entries: a walk never takes longer.
    for (uint32_t n = 0; n < FDB_ENTRIES; ++n, method = SWMX_FDB_GET_NEXT) {
        const int32_t got = swmxGetFdbEntry(method, mac, &port, &vid, &status);
        if (got != SWITCH_OK && got != NO_PORT)
            break;
        if (got != SWITCH_OK || port == SWMX_CPU_PORT)
            continue;
        const uint32_t shown = status == KIT_STATIC ? SWITCH_MIB_STATUS_MGMT : SWITCH_MIB_STATUS_LEARNED;
        if (const uint32_t stop = visit(visitor, mac, vid, port, shown); stop != 0)
            return stop;
    }
    return 0;
}

uint32_t switchMibBRGTpFdb(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                           uint32_t mode, snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    uint8_t key[SWITCH_MIB_MAC_SIZE] = {};
    bool exact = false;
    if (mode == SNMP_MODE_EXACT) {
        if (instance.count != SWITCH_MIB_FDB_INDEX || !switchMibMacIndexRead(instance.subIds, key))
            return SNMP_HANDLER_BAD_INDEX;
        exact = true;
    } else if (mode != SNMP_MODE_FIRST && !switchMibMacKeyNext(instance, key)) {
        return switchMibMissing(pduType);
    }
    const fdbRowT *row = fdbFind_f(macNumber_f(key), exact);
    if (row == nullptr)
        return switchMibMissing(pduType);
    const fdbRowT found = *row;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    uint8_t mac[SWITCH_MIB_MAC_SIZE];
    uint32_t index[SWITCH_MIB_FDB_INDEX];
    for (uint32_t i = 0; i < SWITCH_MIB_MAC_SIZE; ++i) {
        mac[i] = static_cast<uint8_t>(found.mac >> (8 * (SWITCH_MIB_MAC_SIZE - 1 - i)));
        index[i] = mac[i];
    }
    if (mode != SNMP_MODE_EXACT)
        mibBindingNameSet(descriptor, binding, index, SWITCH_MIB_FDB_INDEX);
    switch (descriptor->tag) {
    case FDB_ADDRESS:
        switchMibMacValue(value, mac);
        break;
    case FDB_PORT: {
        const bool none = (found.port & LOCAL_PORT_NONE) == LOCAL_PORT_NONE || found.port == SWMX_CPU_PORT;
        const uint32_t mibPort = none ? 0 : switchPortGetMibPortByAbsPortNum(found.port);
        switchTraceLine(SOURCE_f, "switchMibBRGTpFdb - TPFDBPORT MIB port:%u", mibPort);
        mibValueInteger(value, SNMP_TYPE_INTEGER, mibPort);
        break;
    }
    default:
        switchTraceLine(SOURCE_f, "switchMibBRGTpFdb - TPFDBSTATUS:%u", found.status);
        mibValueInteger(value, SNMP_TYPE_INTEGER, found.status);
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t switchMibBRGStatic(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    if (mode == SNMP_MODE_EXACT) {
        uint8_t mac[SWITCH_MIB_MAC_SIZE];
        absPortNumT port = SWITCH_PORT_NONE;
        if (!staticIndexRead_f(instance, mac, &port))
            return SNMP_HANDLER_BAD_INDEX;
        // The table shows no rows, yet a set of a well-formed row reaches the
        // set function, which adds or deletes the port's static entry.
        if (pduType == SNMP_PDU_SET)
            return mibSetAccess(descriptor);
        return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END : SNMP_HANDLER_NO_INSTANCE;
    }
    return SNMP_HANDLER_END;
}

uint32_t switchMibBRGStaticSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                               uint32_t phase)
{
    switch (phase) {
    case SNMP_SET_CHECK: {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        mibInstanceT instance{};
        mibInstanceGet(descriptor, binding, &instance);
        staticRowT row{};
        if (!staticIndexRead_f(instance, row.mac, &row.port))
            return SNMP_ERR_NO_CREATION;
        row.status = pending_f.status;
        if (std::memcmp(row.mac, pending_f.mac, SWITCH_MIB_MAC_SIZE) != 0 || row.port != pending_f.port)
            row.status = 0;
        switch (descriptor->tag) {
        case STATIC_ADDRESS: {
            static constexpr uint8_t NONE[SWITCH_MIB_MAC_SIZE] = {};
            if (value->u.string.length != SWITCH_MIB_MAC_SIZE ||
                std::memcmp(value->u.string.octets, row.mac, SWITCH_MIB_MAC_SIZE) != 0 ||
                std::memcmp(row.mac, NONE, SWITCH_MIB_MAC_SIZE) == 0)
                return SNMP_ERR_WRONG_VALUE;
            break;
        }
        case STATIC_RECEIVE_PORT:
            if (value->u.integer <= 0 || static_cast<uint32_t>(value->u.integer) > lastDisplayNum_f() ||
                static_cast<uint32_t>(value->u.integer) != instance.subIds[SWITCH_MIB_MAC_SIZE])
                return SNMP_ERR_WRONG_VALUE;
            break;
        case STATIC_STATUS:
            if (value->u.integer < 1 || value->u.integer > static_cast<int32_t>(STATUS_MAX))
                return SNMP_ERR_WRONG_VALUE;
            row.status = static_cast<uint32_t>(value->u.integer);
            break;
        default:
            return SNMP_ERR_GEN;
        }
        pending_f = row;
        return SNMP_ERR_NONE;
    }
    case SNMP_SET_COMMIT:
        return pending_f.status == 0 ? SNMP_ERR_NONE : staticCommit_f(pending_f);
    case SNMP_SET_FINISH:
        pending_f = {};
        return SNMP_ERR_NONE;
    default:
        return pendingIdle_f() ? SNMP_ERR_GEN : SNMP_ERR_NONE;
    }
}
