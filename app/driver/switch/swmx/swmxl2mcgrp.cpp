// Slots 98-100: layer-2 multicast groups, each a (multicast MAC, VID) entry
// of the kit pointing at a VIDX whose egress names the member ports of
// every device and whether the CPU is one. A group's shadow (member map,
// untagged map, CPU flag) is written only after the kit took the change,
// so that a search answers without reading the chip and an update through
// one device keeps the members the other devices gave.
#include <array>
#include <cstring>

#include "ipgigmp.h"
#include "swmxl2mc.h"
#include "swmxmain.h"
#include "swmxshow.h"
#include "switchkit_device.h"
#include "switchkit_mcgroup.h"
#include "switchkit_reg.h"
#include "switchkit_tables.h"
#include "switrace.h"
#include "switrunk.h"
#include "vlan.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swmx/swmxl2mc";
constexpr int32_t NO_INSTANCE = -195;
constexpr int32_t FAILED = -200;
constexpr uint32_t FLOOD_LAST = 0xFFF;
constexpr uint32_t WORD_BITS = 32;
constexpr uint32_t MAX_EGRESS = SWITCH_INST_MAX * SWITCH_DEV_PORT_MAX;
constexpr uint8_t IPV6_MAC_FIRST = 0x33;
constexpr GT_STATUS KIT_NO_SUCH_ENTRY = GT_NO_MORE;
// A flood entry's words: bit 0 the CPU, bit 4 + p port p below 28, then bit p - 28 of word 1.
constexpr uint32_t FLOOD_PORT_SPLIT = 28;
constexpr uint32_t FLOOD_PORT_OFFSET = 4;
constexpr uint32_t ENTRY_PORTS = 2;
constexpr uint32_t ENTRY_UNTAGGED = 4;
constexpr uint32_t ENTRY_CPU = 6;

using pairT = std::array<uint32_t, 2>;

switchKitMcMacT mac_f(const uint8_t *mac)
{
    switchKitMcMacT copy{};
    std::memcpy(copy.data(), mac, copy.size());
    return copy;
}

bool isGroupVidx_f(uint32_t vidx)
{
    return vidx > FLOOD_LAST && vidx != SWITCHKIT_MC_VIDX_NONE;
}

// A device port's bit in an instance's two words (ports 32-63, 0-31).
bool bitOf_f(const pairT &pair, uint32_t port)
{
    return port >= WORD_BITS ? (pair[0] >> (port - WORD_BITS) & 1) != 0 : (pair[1] >> port & 1) != 0;
}

pairT wordsOf_f(const switchPortMapT &map, uint32_t index)
{
    return {map.word[2 * index], map.word[2 * index + 1]};
}

uint32_t portCount_f(const swmxDynT *dyn)
{
    kitTablesInfoT info{};
    if (coreTablesInfoGet(static_cast<uint8_t>(dyn->devNum), &info) != GT_OK)
        return 0;
    return info.portCount < SWITCH_DEV_PORT_MAX ? info.portCount : SWITCH_DEV_PORT_MAX;
}

uint32_t instanceIndex_f(const swmxDynT *dyn)
{
    return dyn->switchInstPt != nullptr ? dyn->switchInstPt->index : 0;
}

// Calls `visit` with each kit device's chip record in the kit's device
// order; false when a device has none.
template <typename VisitT>
bool devicesWalk_f(VisitT visit)
{
    uint8_t device = 0;
    for (GT_STATUS status = coreDeviceFirstGet(&device); status == GT_OK;
         status = coreDeviceNextGet(device, &device)) {
        swmxDynT *dyn = swmxDevDyn(device);
        if (dyn == nullptr)
            return false;
        visit(dyn);
    }
    return true;
}

// The instance's record of the first switch instance, which holds the
// capacity the users rely on.
const swmxDynT *firstDyn_f()
{
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance != nullptr)
            return swmxDynGet(instance);
    }
    return nullptr;
}

// The egress of a group: the kit port word of every member of every device.
bool egress_f(const switchPortMapT &map, std::array<uint32_t, MAX_EGRESS> *ports, uint32_t *count)
{
    *count = 0;
    return devicesWalk_f([&](const swmxDynT *dyn) {
        const pairT words = wordsOf_f(map, instanceIndex_f(dyn));
        const uint32_t last = portCount_f(dyn);
        for (uint32_t p = 0; p < last && *count < ports->size(); ++p) {
            if (bitOf_f(words, p))
                (*ports)[(*count)++] = swmxPortWord(dyn, p);
        }
    });
}

void shadowClear_f(swmxDynT *dyn, uint32_t vidx)
{
    const uint32_t slot = vidx - SWITCHKIT_MC_VIDX_FIRST;
    if (slot >= dyn->l2VidxSlots)
        return;
    dyn->vidxPortMapShadow[slot][0] = dyn->vidxPortMapShadow[slot][1] = 0;
    dyn->vidxUntaggedPortMapShadow[slot][0] = dyn->vidxUntaggedPortMapShadow[slot][1] = 0;
    dyn->vidxCpuShadow[slot] = 0;
}

// Whether a device other than the instance's holds members of the group
// in its shadow (a walk that fails counts as holding them: nothing is lost).
bool othersHoldMembers_f(const switchInstanceT *instance, uint32_t vidx)
{
    const uint32_t slot = vidx - SWITCHKIT_MC_VIDX_FIRST;
    bool held = false;
    const bool walked = devicesWalk_f([&](const swmxDynT *device) {
        if (device->switchInstPt != instance && slot < device->l2VidxSlots &&
            (device->vidxPortMapShadow[slot][0] != 0 || device->vidxPortMapShadow[slot][1] != 0))
            held = true;
    });
    return held || !walked;
}

// A flood entry (VIDX 0xFFF or below) as the chip holds it: its members,
// those untagged in the VLAN, and the CPU flag; false when unreadable.
bool floodRead_f(const swmxDynT *dyn, uint32_t vidx, uint32_t vid, pairT *members, pairT *untagged, uint32_t *cpu)
{
    const auto device = static_cast<uint8_t>(dyn->devNum);
    kitTablesInfoT info{};
    if (coreTablesInfoGet(device, &info) != GT_OK)
        return false;
    const uint32_t entry = vidx - (dyn->maxVid + 1) + info.vlanFirstIndex;
    uint32_t words[2] = {0, 0};
    if (hwPpReadRam(device, info.vlanBase + entry * info.vlanEntrySize, 2, words) != GT_OK)
        return false;
    *cpu = words[0] & 1;
    *members = *untagged = {0, 0};
    for (uint32_t p = 0; p < info.portCount && p < SWITCH_DEV_PORT_MAX; ++p) {
        const uint32_t bit = p < FLOOD_PORT_SPLIT ? words[0] >> (p + FLOOD_PORT_OFFSET) & 1
                                                  : words[1] >> (p - FLOOD_PORT_SPLIT) & 1;
        if (bit == 0)
            continue;
        const uint32_t word = p >= WORD_BITS ? 0 : 1;
        (*members)[word] |= 1U << (p % WORD_BITS);
        if (vlanIsPortUntagged(vid, swmxDevicePortAbs(dyn, p)) != 0)
            (*untagged)[word] |= 1U << (p % WORD_BITS);
    }
    return true;
}

}  // namespace

void swmxMcTrunksExpand(switchPortMapT *map)
{
    for (switchTrunkT *trunk = swmxTrunkFirst(); trunk != nullptr; trunk = swmxTrunkNext()) {
        switchPortMapT common{};
        if (switchPortMapIsEmpty(&trunk->memberMap) != 0 ||
            switchPortMapIsEmpty(switchPortMapAnd(&trunk->memberMap, map, &common)) != 0)
            continue;
        absPortNumT cursor = SWITCH_PORT_START;
        while (switchPortMapGetNextPort(&common, &cursor) == 0) {
            if (switchPortInTrunk(cursor) != 0) {
                switchPortMapMerge(&trunk->memberMap, map);
                break;
            }
        }
    }
}

int32_t swmxL2MulticastAdd(switchInstanceT *instance, const uint8_t *mac, uint32_t vid, const switchPortMapT *map,
                           const switchPortMapT *untagged)
{
    vid &= 0xFFFF;
    if (instance == nullptr)
        return NO_INSTANCE;
    const uint32_t index = instance->index;
    switchTraceLine(SOURCE, "swmxL2MulticastAdd [%u] - mac %E vlan %u", index, mac, vid);
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || mac == nullptr || map == nullptr)
        return FAILED;
    const switchKitMcMacT key = mac_f(mac);
    uint16_t vidx = SWITCHKIT_MC_VIDX_NONE;
    const bool existing = gmcGetVidxGroup(key, static_cast<uint16_t>(vid), &vidx) == GT_OK;
    if (!existing) {
        const swmxDynT *first = firstDyn_f();
        if (first == nullptr || first->l2VidxInUse >= first->l2VidxCapacity) {
            switchTraceLine(SOURCE, "swmxL2MulticastAdd [%u] - no VIDX spare", index);
            return FAILED;
        }
    }
    // The working map: this instance's members; for an existing group the
    // other devices keep the members their own shadows hold.
    switchPortMapT working = *map;
    if (existing) {
        working = switchPortMapT{};
        const bool walked = devicesWalk_f([&](const swmxDynT *device) {
            const uint32_t at = instanceIndex_f(device);
            pairT words{0, 0};
            const uint32_t slot = vidx - SWITCHKIT_MC_VIDX_FIRST;
            if (device->switchInstPt == instance)
                words = wordsOf_f(*map, at);
            else if (isGroupVidx_f(vidx) && slot < device->l2VidxSlots)
                words = {device->vidxPortMapShadow[slot][0], device->vidxPortMapShadow[slot][1]};
            working.word[2 * at] |= words[0];
            working.word[2 * at + 1] |= words[1];
        });
        if (!walked)
            return FAILED;
    }
    swmxMcTrunksExpand(&working);
    const pairT own = wordsOf_f(working, index);
    uint32_t cpu = igmpRunning_g != 0 ? 1 : 0;
    if (mac[0] == IPV6_MAC_FIRST && instance->cpuDevPort < SWITCH_DEV_PORT_MAX && bitOf_f(own, instance->cpuDevPort))
        cpu = 1;
    std::array<uint32_t, MAX_EGRESS> ports{};
    uint32_t count = 0;
    if (!egress_f(working, &ports, &count))
        return FAILED;
    const pairT untaggedOwn = untagged != nullptr ? wordsOf_f(*untagged, index) : pairT{0, 0};
    GT_STATUS status = GT_OK;
    if (existing && isGroupVidx_f(vidx)) {
        uint16_t rewritten = vidx;
        status = gmcSetVidxEgress(ports.data(), count, cpu, &rewritten);
    } else {
        status = gmcAddMcGroupEntry(key, static_cast<uint16_t>(vid), ports.data(), count, cpu);
    }
    switchTraceLine(SOURCE, "\r\n      %r swmxL2MulticastAdd   map=%x:%x \r\n", '.', 3, own[0], 8, own[1], 8);
    switchTraceLine(SOURCE, "\r\n      %r swmxL2MulticastAdd utmap=%x:%x \r\n", '.', 3, untaggedOwn[0], 8,
                    untaggedOwn[1], 8);
    if (status != GT_OK) {
        switchTraceError("(%u) swmxL2MulticastAdd [%u] - mac %E vlan %u failed \r\n", uint32_t(status), index, mac,
                         vid);
        return FAILED;
    }
    // A new group counts once the kit holds it, whatever the lookup below
    // answers, so that its delete finds the count to take it from.
    if (!existing)
        ++dyn->l2VidxInUse;
    uint16_t now = SWITCHKIT_MC_VIDX_NONE;
    if (gmcGetVidxGroup(key, static_cast<uint16_t>(vid), &now) != GT_OK)
        return SWITCH_OK;
    if (existing && isGroupVidx_f(vidx) && vidx != now)
        shadowClear_f(dyn, vidx);
    const uint32_t slot = now - SWITCHKIT_MC_VIDX_FIRST;
    if (isGroupVidx_f(now) && slot < dyn->l2VidxSlots) {
        dyn->vidxPortMapShadow[slot][0] = own[0];
        dyn->vidxPortMapShadow[slot][1] = own[1];
        dyn->vidxUntaggedPortMapShadow[slot][0] = untaggedOwn[0];
        dyn->vidxUntaggedPortMapShadow[slot][1] = untaggedOwn[1];
        dyn->vidxCpuShadow[slot] = static_cast<uint8_t>(cpu);
    }
    return SWITCH_OK;
}

int32_t swmxL2MulticastDelete(switchInstanceT *instance, const uint8_t *mac, uint32_t vid)
{
    vid &= 0xFFFF;
    if (instance == nullptr)
        return NO_INSTANCE;
    const uint32_t index = instance->index;
    switchTraceLine(SOURCE, "swmxL2MulticastDelete [%u] - mac %E vlan %u\r\n", index, mac, vid);
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || mac == nullptr)
        return FAILED;
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    const switchKitMcMacT key = mac_f(mac);
    uint16_t vidx = SWITCHKIT_MC_VIDX_NONE;
    if (gmcGetVidxGroup(key, static_cast<uint16_t>(vid), &vidx) != GT_OK)
        vidx = SWITCHKIT_MC_VIDX_NONE;
    // The kit keeps one group for all its devices: while another device's
    // members remain, this device's delete takes out only its own members.
    if (isGroupVidx_f(vidx) && othersHoldMembers_f(instance, vidx))
        return swmxL2MulticastAdd(instance, mac, vid, &switchPortMapEmpty_g, &switchPortMapEmpty_g);
    const GT_STATUS status = gmcDelMcGroupEntry(key, static_cast<uint16_t>(vid));
    if (status == KIT_NO_SUCH_ENTRY)
        return SWITCH_OK;
    if (status != GT_OK) {
        switchTraceError("(%u) swmxL2MulticastDelete [%u] - mac %E vlan %u failed\r\n", uint32_t(status), index, mac,
                         vid);
        return FAILED;
    }
    // The count never goes below 0: a wrapped count would refuse every new group.
    if (dyn->l2VidxInUse == 0)
        switchTraceError("(%u) swmxL2MulticastDelete [%u] - mac %E vlan %u VIDX database error\r\n", 1U, index, mac,
                         vid);
    else
        --dyn->l2VidxInUse;
    const bool walked = devicesWalk_f([&](swmxDynT *device) {
        if (isGroupVidx_f(vidx))
            shadowClear_f(device, vidx);
    });
    return walked ? SWITCH_OK : FAILED;
}

int32_t swmxL2MulticastSearch(switchInstanceT *instance, const uint8_t *mac, uint32_t vid, switchL2McEntryT *entry)
{
    vid &= 0xFFFF;
    if (instance == nullptr)
        return NO_INSTANCE;
    const uint32_t index = instance->index;
    switchTraceLine(SOURCE, "swmxL2MulticastSearch [%u] - mac %E vlan %u", index, mac, vid);
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || mac == nullptr)
        return FAILED;
    uint16_t vidx = SWITCHKIT_MC_VIDX_NONE;
    if (gmcGetVidxGroup(mac_f(mac), static_cast<uint16_t>(vid), &vidx) != GT_OK)
        return 1;
    if (entry == nullptr)
        return SWITCH_OK;
    *entry = switchL2McEntryT{};
    std::memcpy(entry->word, mac, 6);
    const auto vid16 = static_cast<uint16_t>(vid);
    std::memcpy(reinterpret_cast<uint8_t *>(entry->word) + 6, &vid16, sizeof vid16);
    pairT members{0, 0};
    pairT untagged{0, 0};
    uint32_t cpu = 0;
    const uint32_t slot = vidx - SWITCHKIT_MC_VIDX_FIRST;
    if (isGroupVidx_f(vidx)) {
        if (slot < dyn->l2VidxSlots) {
            members = {dyn->vidxPortMapShadow[slot][0], dyn->vidxPortMapShadow[slot][1]};
            untagged = {dyn->vidxUntaggedPortMapShadow[slot][0], dyn->vidxUntaggedPortMapShadow[slot][1]};
            cpu = dyn->vidxCpuShadow[slot];
        }
        switchTraceLine(SOURCE, "swmxL2MulticastSearch shadow   map=%x:%x \r\n", members[0], 8, members[1], 8);
        switchTraceLine(SOURCE, "swmxL2MulticastSearch shadow utmap=%x:%x \r\n", untagged[0], 8, untagged[1], 8);
    } else {
        if (!floodRead_f(dyn, vidx, vid, &members, &untagged, &cpu))
            return FAILED;
        switchTraceLine(SOURCE, "swmxL2MulticastSearch hardware   map=%x:%x \r\n", members[0], 8, members[1], 8);
        switchTraceLine(SOURCE, "swmxL2MulticastSearch hardware utmap=%x:%x \r\n", untagged[0], 8, untagged[1], 8);
    }
    entry->word[ENTRY_PORTS] = members[0];
    entry->word[ENTRY_PORTS + 1] = members[1];
    entry->word[ENTRY_UNTAGGED] = untagged[0];
    entry->word[ENTRY_UNTAGGED + 1] = untagged[1];
    entry->word[ENTRY_CPU] = cpu;
    return SWITCH_OK;
}

void swmxL2McSlotsFill(switchDriverFuncsT *funcs)
{
    void *slots[SWITCH_DRIVER_SLOTS];
    static_assert(sizeof slots == sizeof *funcs);
    std::memcpy(slots, funcs, sizeof slots);
    slots[SWITCH_SLOT_L2MC_ADD] = reinterpret_cast<void *>(swmxL2MulticastAdd);
    slots[SWITCH_SLOT_L2MC_DELETE] = reinterpret_cast<void *>(swmxL2MulticastDelete);
    slots[SWITCH_SLOT_L2MC_SEARCH] = reinterpret_cast<void *>(swmxL2MulticastSearch);
    std::memcpy(funcs, slots, sizeof slots);
}
