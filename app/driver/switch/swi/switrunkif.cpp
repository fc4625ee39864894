// A trunk as the operator and network management see it: its display, its
// configuration line, its interface record and status, and its traffic
// counters gathered from its members through counter snapshots.
#include <cstring>

#include "if_table.h"
#include "layer2.h"
#include "swiint.h"
#include "swiportop.h"
#include "switrunk.h"
#include "swmxthrashport.h"
#include "utlfree.h"
#include "utllayout.h"
#include "utlprint.h"
#include "vlan.h"

// A member's counters as they stood at the last accumulation.
struct switchTrunkSnapshotT {
    uint32_t memberIfIndex;
    uint32_t trunkIfIndex;
    uint32_t counters32[15];  // the ifTable counters, then the four ifXTable ones
    uint64_t counters64[8];
};

namespace {

constexpr uint32_t MTU = 1500;
constexpr uint32_t ADMIN_UP = 1;
constexpr uint32_t MAC_LENGTH = 6;
constexpr uint32_t THRASH_VLANDISABLE = 3;
constexpr uint32_t THRASH_PORTDISABLE = 2;
constexpr uint32_t THRASH_LINKDOWN = 4;
constexpr uint32_t TICKS_PER_SECOND = 10;
constexpr const char *SPEED_TEXT[] = {"-", "10 Mbps", "100 Mbps", "1000 Mbps", "10 Gbps"};
constexpr const char *ACTION_TEXT[] = {"None", "Learn Disable", "Port Disable", "VLAN Disable", "Link Down"};
// Keyword-table entries for "%k": the shortest abbreviation's length, then the keyword.
constexpr const char *SPEED_KEYWORD[] = {"", "\x03" "10M", "\x04" "100M", "\x05" "1000M", "\x03" "10G"};
constexpr const char *SELECT_KEYWORD[] = {"",          "\x04" "MACSRC", "\x04" "MACDEST", "\x04" "MACBOTH",
                                          "\x03" "IPSRC", "\x03" "IPDEST", "\x03" "IPBOTH"};
constexpr const char *ACTION_KEYWORD[] = {"NONE", "LEARNDISABLE", "PORTDISABLE", "VLANDISABLE", "LINKDOWN"};

// The counters accumulated, by their place in the interface record.
constexpr uint32_t ifRecordT::*COUNTERS32[] = {
    &ifRecordT::ifInOctets,       &ifRecordT::ifInUcastPkts,     &ifRecordT::ifInNUcastPkts,
    &ifRecordT::ifInDiscards,     &ifRecordT::ifInErrors,        &ifRecordT::ifOutOctets,
    &ifRecordT::ifOutUcastPkts,   &ifRecordT::ifOutNUcastPkts,   &ifRecordT::ifOutDiscards,
    &ifRecordT::ifOutErrors,      &ifRecordT::ifInMulticastPkts, &ifRecordT::ifInBroadcastPkts,
    &ifRecordT::ifOutMulticastPkts, &ifRecordT::ifOutBroadcastPkts};
constexpr ifCounter64T ifRecordT::*COUNTERS64[] = {
    &ifRecordT::ifHCInOctets,  &ifRecordT::ifHCInUcastPkts,  &ifRecordT::ifHCInMulticastPkts,
    &ifRecordT::ifHCInBroadcastPkts, &ifRecordT::ifHCOutOctets, &ifRecordT::ifHCOutUcastPkts,
    &ifRecordT::ifHCOutMulticastPkts, &ifRecordT::ifHCOutBroadcastPkts};

utlFreeListT snapshots_f{};
bool made_f = false;

uint64_t value64_f(const ifCounter64T &counter)
{
    return static_cast<uint64_t>(counter.high) << 32 | counter.low;
}

void add64_f(ifCounter64T &counter, uint64_t growth)
{
    const uint64_t sum = value64_f(counter) + growth;
    counter.high = static_cast<uint32_t>(sum >> 32);
    counter.low = static_cast<uint32_t>(sum);
}

void copy_f(switchTrunkSnapshotT *snapshot, const ifRecordT *member)
{
    for (uint32_t i = 0; i < std::size(COUNTERS32); ++i)
        snapshot->counters32[i] = member->*COUNTERS32[i];
    for (uint32_t i = 0; i < std::size(COUNTERS64); ++i)
        snapshot->counters64[i] = value64_f(member->*COUNTERS64[i]);
}

// The member's growth since the snapshot into the trunk's counters; the
// snapshot then holds the member's values. 32-bit counters grow modulo
// 2^32 (a wrap in between is growth); a 64-bit counter below its snapshot
// was reset and only rebases.
void accumulate_f(ifRecordT *trunk, const ifRecordT *member, switchTrunkSnapshotT *snapshot)
{
    for (uint32_t i = 0; i < std::size(COUNTERS32); ++i) {
        const uint32_t now = member->*COUNTERS32[i];
        trunk->*COUNTERS32[i] += now - snapshot->counters32[i];
        snapshot->counters32[i] = now;
    }
    for (uint32_t i = 0; i < std::size(COUNTERS64); ++i) {
        const uint64_t now = value64_f(member->*COUNTERS64[i]);
        if (now >= snapshot->counters64[i])
            add64_f(trunk->*COUNTERS64[i], now - snapshot->counters64[i]);
        snapshot->counters64[i] = now;
    }
}

int32_t find_f(const switchTrunkT *trunk, const ifRecordT *member)
{
    if (member == nullptr)
        return -1;
    for (uint32_t i = 0; i < SWITCH_TRUNK_PORTS_MAX; ++i)
        if (trunk->memberSnapshots[i] != nullptr && trunk->memberSnapshots[i]->memberIfIndex == member->ifIndex)
            return static_cast<int32_t>(i);
    return -1;
}

bool memberUp_f(absPortNumT port)
{
    return switchPortIsLinkUp(port) != 0 && lacpApiPortCollectingGet(port) != 0 && switchPortIsEnabled(port) != 0;
}

void thrashStatus_f(utlPrintHandleT h, const switchTrunkT *trunk)
{
    utlPrint(h, "   Address learn thrash status ");
    if (trunk->thrashAction == 0) {
        utlPrint(h, "%r Disabled\r\n", '.', 9);
        return;
    }
    if (trunk->thrashAction != THRASH_VLANDISABLE) {
        utlPrint(h, trunk->thrashing != 0 ? "%r Thrashing\r\n" : "%r Not Detected\r\n", '.', 9);
        return;
    }
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&trunk->memberMap, port) == 0 || switchPortGet(port) == nullptr)
            continue;
        uint32_t vids[SWITCH_VID_COUNT];
        const uint32_t count = vlanGetVidsOfPort(port, vids);
        for (uint32_t i = 0; i < count && i < SWITCH_VID_COUNT; ++i) {
            char name[40];
            vlanNameFormat(vids[i], 34, name);
            const bool thrashing = trunk->thrashPerVlan != nullptr && trunk->thrashPerVlan[vids[i]] != 0;
            utlPrint(h, "\r\n     %s. %s", name, thrashing ? "Thrashing" : "Not Detected");
        }
        utlPrint(h, "\r\n");
        return;
    }
    utlPrint(h, "%r Not Detected\r\n", '.', 9);
}

}  // namespace

void switchTrunkShow(const switchTrunkT *trunk, uint32_t handle)
{
    const auto h = static_cast<utlPrintHandleT>(handle);
    utlPrint(h, " Trunk group name %r %s\r\n", '.', 22, trunk->name);
    utlPrint(h, "   Speed %r %s\r\n", '.', 31, trunk->speed < std::size(SPEED_TEXT) ? SPEED_TEXT[trunk->speed] : "-");
    if (trunk->qosPolicy != SWITCH_TRUNK_POLICY_NONE)
        utlPrint(h, "   QoS policy %r %u\r\n", '.', 26, static_cast<uint32_t>(trunk->qosPolicy));
    char ports[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&trunk->memberMap, ports, sizeof ports);
    utlPrint(h, "   Ports %r %s\r\n", '.', 31, ports);
    thrashStatus_f(h, trunk);
    utlPrint(h, "   Address learn thrash action %r %s\r\n", '.', 9,
             trunk->thrashAction < std::size(ACTION_TEXT) ? ACTION_TEXT[trunk->thrashAction] : "");
    utlPrint(h, "   Address learn thrash timeout %r ", '.', 8);
    if (trunk->thrashTimeout == 0) {
        utlPrint(h, "None\r\n");
    } else {
        utlPrint(h, "%u second%s", trunk->thrashTimeout, trunk->thrashTimeout == 1 ? "" : "s");
        if (utlTimerIsRunning(&trunk->thrashTimer) != 0) {
            const uint32_t seconds = utlTimerRemainingGet(&trunk->thrashTimer) / TICKS_PER_SECOND;
            if (seconds == 0)
                utlPrint(h, " (< 1 remaining)");
            else
                utlPrint(h, " (%u remaining)", seconds);
        }
        utlPrint(h, "\r\n");
    }
    utlPrint(h, "   Ports disabled by learn thrashing %r ", '.', 3);
    if (trunk->thrashAction != THRASH_PORTDISABLE && trunk->thrashAction != THRASH_LINKDOWN) {
        utlPrint(h, "Not Applicable\r\n");
        return;
    }
    switchPortMapT held{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (switchPortMapIsMember(&trunk->memberMap, port) != 0 && record != nullptr && record->disabledByThrash != 0)
            switchPortMapAddPort(&held, port);
    }
    switchMakePortString(&held, ports, sizeof ports);
    utlPrintWordWrap(h, ports, 40, UTL_WRAP_COMMA);
}

void switchTrunkMakeConfigCmd(const switchTrunkT *trunk, uint32_t handle)
{
    if (switchTrunkIsLacp(trunk->name) != 0)
        return;
    const auto h = static_cast<utlPrintHandleT>(handle);
    utlPrint(h, "create %z %z=%s", "SWITCH", "TRUNK", trunk->name);
    char ports[SWITCH_PORT_STRING_LIMIT];
    if (switchPortMapIsEmpty(&trunk->memberMap) == 0 && switchMakePortString(&trunk->memberMap, ports, sizeof ports) != 0)
        utlPrint(h, " %z=%s", "PORT", ports);
    // A speed the trunk took from its first member is taken again when the
    // ports are added back; only a commanded one is written.
    if (trunk->speedByCommand != 0 && trunk->speed != 0 && trunk->speed < std::size(SPEED_KEYWORD))
        utlPrint(h, " %z=%k", "SPEED", SPEED_KEYWORD[trunk->speed]);
    if (trunk->selection != SWITCH_TRUNK_SELECT_MACBOTH && trunk->selection != 0 &&
        trunk->selection < std::size(SELECT_KEYWORD))
        utlPrint(h, " %z=%k", "SELECT", SELECT_KEYWORD[trunk->selection]);
    if (trunk->thrashAction != SWITCH_TRUNK_THRASH_LEARNDISABLE) {
        utlPrint(h, " %z=", "THRASHACTION");
        if (trunk->thrashAction < std::size(ACTION_KEYWORD))
            utlPrint(h, "%z", ACTION_KEYWORD[trunk->thrashAction]);
    }
    if (trunk->thrashTimeout == 0)
        utlPrint(h, " %z=%z", "THRASHTIMEOUT", "NONE");
    else if (trunk->thrashTimeout != 1)
        utlPrint(h, " %z=%u", "THRASHTIMEOUT", trunk->thrashTimeout);
    utlPrint(h, "\r\n");
}

void switchTrunkIfEntryInit(switchTrunkT *trunk)
{
    ifRecordT *entry = trunk->ifEntry;
    if (entry == nullptr)
        return;
    const uint32_t length = static_cast<uint32_t>(std::strlen(trunk->name));
    std::snprintf(entry->ifName, sizeof entry->ifName, "%s", trunk->name);
    entry->ifNameLength = length;
    std::snprintf(entry->ifDescr, sizeof entry->ifDescr, "%s", trunk->name);
    entry->ifDescrLength = length;
    entry->ifType = SWITCH_TRUNK_IF_TYPE;
    entry->ifSpecificLength = 0;
    entry->ifMtu = MTU;
    entry->ifAdminStatus = ADMIN_UP;
    std::memcpy(entry->ifPhysAddress, switchGetMacAddress(), MAC_LENGTH);
    entry->ifPhysAddressLength = MAC_LENGTH;
}

void switchTrunkIfOperStatusUpdate(switchTrunkT *trunk)
{
    if (trunk->ifEntry == nullptr)
        return;
    uint32_t status = IF_STATUS_DOWN;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&trunk->memberMap, port) != 0 && memberUp_f(port)) {
            status = IF_STATUS_UP;
            break;
        }
    }
    if (trunk->ifEntry->ifOperStatus != status)
        ifOperStatusSet(trunk->ifEntry->ifIndex, status);
}

void switchTrunkMemberSnapshotTake(switchTrunkT *trunk, const ifRecordT *member)
{
    if (!made_f) {
        utlFreeListCreate(&snapshots_f, sizeof(switchTrunkSnapshotT));
        made_f = true;
    }
    if (member == nullptr)
        return;
    for (switchTrunkSnapshotT *&place : trunk->memberSnapshots) {
        if (place != nullptr)
            continue;
        place = static_cast<switchTrunkSnapshotT *>(utlFreeListGetZeroed(&snapshots_f));
        if (place == nullptr)
            return;
        place->memberIfIndex = member->ifIndex;
        place->trunkIfIndex = trunk->ifEntry != nullptr ? trunk->ifEntry->ifIndex : 0;
        copy_f(place, member);
        return;
    }
}

void switchTrunkMemberSnapshotRelease(switchTrunkT *trunk, const ifRecordT *member)
{
    const int32_t at = find_f(trunk, member);
    if (at < 0) {
        if (switchTrunkDebug_g != 0)
            utlPrint(SWITCH_CONSOLE, "switchTrunkDeletePorts:  trunk ifSysEntry not found\r\n");
        return;
    }
    if (trunk->ifEntry != nullptr)
        accumulate_f(trunk->ifEntry, member, trunk->memberSnapshots[at]);
    utlFreeListPut(&snapshots_f, trunk->memberSnapshots[at]);
    trunk->memberSnapshots[at] = nullptr;
}

void switchTrunkCountersSample()
{
    if (switchTrunkList_g == nullptr)
        return;
    utlListIterT walk{};
    utlListIterInit(&walk, switchTrunkList_g);
    while (utlListIterValid(&walk)) {
        auto *trunk = reinterpret_cast<switchTrunkT *>(utlListIterNext(&walk));
        if (trunk == nullptr || trunk->ifEntry == nullptr)
            continue;
        for (switchTrunkSnapshotT *snapshot : trunk->memberSnapshots) {
            const ifRecordT *member = snapshot != nullptr ? ifRecordGet(snapshot->memberIfIndex) : nullptr;
            if (member != nullptr)
                accumulate_f(trunk->ifEntry, member, snapshot);
        }
    }
}

void switchTrunkMemberStatsRebase(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    switchTrunkT *trunk = switchPortGetTrunk(port);
    if (record == nullptr || trunk == nullptr)
        return;
    const int32_t at = find_f(trunk, record->ifEntry);
    if (at < 0)
        return;
    switchTrunkSnapshotT *snapshot = trunk->memberSnapshots[at];
    if (trunk->ifEntry != nullptr)
        accumulate_f(trunk->ifEntry, record->ifEntry, snapshot);
    std::memset(snapshot->counters32, 0, sizeof snapshot->counters32);
    std::memset(snapshot->counters64, 0, sizeof snapshot->counters64);
}

void switchTrunkCalculateInterfaceValue(const char *name, uint32_t column)
{
    constexpr uint32_t COLUMN_SPEED = 20205;
    constexpr uint32_t COLUMN_ADMIN = 20207;
    constexpr uint32_t COLUMN_OPER = 20208;
    constexpr uint32_t COLUMN_UNKNOWN_PROTOS = 20215;
    switchTrunkT *trunk = name != nullptr ? switchTrunkFindByName(name) : nullptr;
    if (trunk == nullptr || trunk->ifEntry == nullptr) {
        if (switchTrunkDebug_g != 0)
            utlPrint(SWITCH_CONSOLE, "switchTrunkCalculateInterfaceValue: NULL trunkPt or ifEntry %s\r\n",
                     name != nullptr ? name : "");
        return;
    }
    ifRecordT *entry = trunk->ifEntry;
    if (column == COLUMN_OPER) {
        switchTrunkIfOperStatusUpdate(trunk);
        return;
    }
    if (column == COLUMN_UNKNOWN_PROTOS) {
        entry->ifInUnknownProtos = 0;
        return;
    }
    uint32_t seen = 0;
    uint64_t speed = 0;
    bool enabled = false;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (seen < trunk->numPorts && switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (switchPortMapIsMember(&trunk->memberMap, port) == 0 || record == nullptr || record->ifEntry == nullptr)
            continue;
        const int32_t place = find_f(trunk, record->ifEntry);
        if (place < 0)
            continue;
        ++seen;
        if (speed == 0 && switchPortIsLinkUp(port) != 0)
            speed = ifLineRateOf(record->ifEntry);
        enabled = enabled || switchPortIsEnabled(port) != 0;
        // Counter columns: the member's growth since its snapshot (every
        // column moves together, as the periodic sample keeps them).
        if (column != COLUMN_SPEED && column != COLUMN_ADMIN)
            accumulate_f(entry, record->ifEntry, trunk->memberSnapshots[place]);
    }
    if (column == COLUMN_SPEED)
        ifSpeedSet(entry, speed * trunk->activeCount);
    else if (column == COLUMN_ADMIN)
        entry->ifAdminStatus = enabled ? IF_STATUS_UP : IF_STATUS_DOWN;
}
