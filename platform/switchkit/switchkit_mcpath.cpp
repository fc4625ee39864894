// Multicast groups in the data path: a device's group entries (one word
// each, so a frame reads an entry whole), the replication of a frame to
// a group's ports, and the flood and group entries as device memory.
#include <cstring>

#include "switchkit_fdb.h"
#include "switchkit_mcgroupint.h"
#include "switchkit_routeint.h"
#include "switchkit_qos.h"
#include "switchkit_tables.h"
#include "switchkit_tcmstate.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint32_t ENTRY_PORT_SHIFT = 4;
constexpr uint32_t WORD0_PORTS = 28;
constexpr uint32_t ENTRY_CPU = 1;

using vlanWordsT = std::array<uint32_t, SK_VLAN_WORDS>;

static_assert(SWITCHKIT_GROUP_ENTRIES == SK_GROUP_SLOTS);

}  // namespace

uint64_t skGroupEntryOf(uint64_t ports, bool cpu)
{
    uint64_t word0 = cpu ? ENTRY_CPU : 0;
    uint64_t word1 = 0;
    for (uint32_t p = 0; p < SWITCHKIT_MAX_PORTS; p++) {
        if (!(ports >> p & 1)) {
            continue;
        }
        if (p < WORD0_PORTS) {
            word0 |= uint64_t{1} << (ENTRY_PORT_SHIFT + p);
        } else {
            word1 |= uint64_t{1} << (p - WORD0_PORTS);
        }
    }
    return word0 | word1 << 32;
}

bool skGroupEntryHas(uint64_t entry, uint32_t port)
{
    return port < WORD0_PORTS ? (entry >> (ENTRY_PORT_SHIFT + port)) & 1 : (entry >> (32 + port - WORD0_PORTS)) & 1;
}

bool skGroupEntryCpu(uint64_t entry)
{
    return entry & ENTRY_CPU;
}

void skGroupWrite(uint8_t number, uint16_t vidx, uint64_t entry)
{
    skDeviceT *device = skDevice(number);
    if (device != nullptr && vidx >= SWITCHKIT_MC_VIDX_FIRST &&
        uint32_t(vidx - SWITCHKIT_MC_VIDX_FIRST) < SWITCHKIT_GROUP_ENTRIES) {
        device->groups[vidx - SWITCHKIT_MC_VIDX_FIRST].store(entry, std::memory_order_release);
    }
}

uint64_t skGroupRead(const skDeviceT &device, uint16_t vidx)
{
    if (vidx < SWITCHKIT_MC_VIDX_FIRST || uint32_t(vidx - SWITCHKIT_MC_VIDX_FIRST) >= SWITCHKIT_GROUP_ENTRIES) {
        return 0;
    }
    return device.groups[vidx - SWITCHKIT_MC_VIDX_FIRST].load(std::memory_order_acquire);
}

bool skGroupMemoryRead(const skDeviceT &device, uint32_t address, uint32_t *word)
{
    constexpr uint32_t floodEnd = SWITCHKIT_FLOOD_BASE + SWITCHKIT_VLAN_ENTRIES * SWITCHKIT_GROUP_ENTRY_BYTES;
    constexpr uint32_t groupEnd = SWITCHKIT_GROUP_BASE + SWITCHKIT_GROUP_ENTRIES * SWITCHKIT_GROUP_ENTRY_BYTES;
    uint64_t entry = 0;
    uint32_t offset = 0;
    if (address >= SWITCHKIT_FLOOD_BASE && address < floodEnd) {
        offset = address - SWITCHKIT_FLOOD_BASE;
        // A VLAN's flood entry: its members and its CPU flag.
        vlanWordsT vlan;
        skVlanRead(device, uint16_t(offset / SWITCHKIT_GROUP_ENTRY_BYTES), &vlan);
        uint64_t members = 0;
        for (uint32_t p = 0; p < device.portCount && (vlan[0] & SWITCHKIT_VLAN_VALID); p++) {
            members |= uint64_t{skVlanMember(vlan, p)} << p;
        }
        entry = skGroupEntryOf(members, (vlan[0] & SWITCHKIT_VLAN_VALID) && (vlan[0] & SWITCHKIT_VLAN_CPU));
    } else if (address >= SWITCHKIT_GROUP_BASE && address < groupEnd) {
        offset = address - SWITCHKIT_GROUP_BASE;
        entry = skGroupRead(device, uint16_t(SWITCHKIT_MC_VIDX_FIRST + offset / SWITCHKIT_GROUP_ENTRY_BYTES));
    } else {
        return false;
    }
    uint32_t w = (offset % SWITCHKIT_GROUP_ENTRY_BYTES) / 4;
    *word = w == 0 ? uint32_t(entry) & ~SK_GROUP_IN_USE : uint32_t(entry >> 32);
    return true;
}

GT_STATUS coreTableEntryRead(uint8_t number, uint32_t table, uint32_t index, uint32_t *words, uint32_t count)
{
    if (table == SWITCHKIT_TABLE_TRAFFIC_COND) {
        return skTcTableEntryRead(number, index, words, count);
    }
    if (skDevice(number) == nullptr || words == nullptr || count < SWITCHKIT_NEXT_HOP_WORDS) {
        return GT_BAD_PARAM;
    }
    if (table != SWITCHKIT_TABLE_NEXT_HOPS) {
        return GT_NOT_SUPPORTED;
    }
    if (index >= SK_NEXT_HOP_SLOTS) {
        return GT_BAD_PARAM;
    }
    std::array<uint32_t, 6> entry = skNextHopWords(index);
    std::copy(entry.begin(), entry.end(), words);
    return GT_OK;
}

GT_STATUS coreTablesInfoGet(uint8_t number, kitTablesInfoT *info)
{
    const skDeviceT *device = skDevice(number);
    if (device == nullptr || info == nullptr) {
        return GT_BAD_PARAM;
    }
    *info = {};
    info->fdbBase = SWITCHKIT_FDB_BASE;
    info->fdbEntries = SWITCHKIT_FDB_ENTRIES;
    info->vlanBase = SWITCHKIT_FLOOD_BASE;
    info->vlanEntrySize = SWITCHKIT_GROUP_ENTRY_BYTES;
    info->vlanFirstIndex = SWITCHKIT_HIGHEST_VID + 1;
    info->mcGroupBase = SWITCHKIT_GROUP_BASE;
    info->mcGroupEntrySize = SWITCHKIT_GROUP_ENTRY_BYTES;
    info->mcGroupEntries = SWITCHKIT_GROUP_ENTRIES;
    info->flowBase = SWITCHKIT_FLOW_BASE;
    info->flowEntrySize = SWITCHKIT_FLOW_ENTRY_BYTES;
    info->flowMaxKeySize = SWITCHKIT_FLOW_KEY_BYTES;
    info->flowMaxKeys = SWITCHKIT_FLOW_ENTRIES;
    info->portCount = device->portCount;
    skTcTableInfo(number, &info->tcBase, &info->tcEntrySize, &info->tcEntries, &info->tcCountingMode);
    return GT_OK;
}
