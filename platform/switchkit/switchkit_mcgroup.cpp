// Layer-2 multicast group entries and their VIDX egress lists.
#include "switchkit_mcgroup.h"

#include <map>
#include <mutex>

#include "switchkit_fdb.h"
#include "switchkit_init.h"
#include "switchkit_log.h"
#include "switchkit_mcgroupint.h"

namespace {

struct vidxT {
    std::vector<uint32_t> ports;
    bool cpuMember;
};

std::mutex groupLock_f;
std::map<std::pair<switchKitMcMacT, uint16_t>, uint16_t> entries_f;
std::map<uint16_t, vidxT> vidxs_f;

std::vector<uint32_t> PortList(const uint32_t *ports, uint32_t count)
{
    return ports != nullptr ? std::vector<uint32_t>(ports, ports + count) : std::vector<uint32_t>{};
}

uint32_t MacHigh(const switchKitMcMacT &mac)
{
    return static_cast<uint32_t>(mac[0]) << 8 | mac[1];
}

uint32_t MacLow(const switchKitMcMacT &mac)
{
    return static_cast<uint32_t>(mac[2]) << 24 | mac[3] << 16 | mac[4] << 8 | mac[5];
}

// The lowest free VIDX the system record allows; SWITCHKIT_MC_VIDX_NONE when none.
uint16_t VidxFree()
{
    uint32_t capacity = SwitchKitSysLogicalGet().vidxCount;
    uint32_t vidx = SWITCHKIT_MC_VIDX_FIRST;
    while (vidxs_f.contains(static_cast<uint16_t>(vidx)))
        ++vidx;
    return vidx - SWITCHKIT_MC_VIDX_FIRST >= capacity || vidx >= SWITCHKIT_MC_VIDX_NONE ? SWITCHKIT_MC_VIDX_NONE
                                                                                 : static_cast<uint16_t>(vidx);
}

// Writes a VIDX's egress list into each device's group entry (its own
// ports), or clears them.
void VidxPublish(uint16_t vidx, const vidxT *members)
{
    for (uint32_t d = 0; d < SWITCHKIT_MAX_DEVICES; d++) {
        if (members == nullptr) {
            skGroupWrite(uint8_t(d), vidx, 0);
            continue;
        }
        uint64_t ports = 0;
        for (uint32_t word : members->ports) {
            if (!(word & SWITCHKIT_TRUNK_FLAG) && ((word >> 8) & 0xFF) == d && (word & 0xFF) < SWITCHKIT_MAX_PORTS) {
                ports |= uint64_t{1} << (word & 0xFF);
            }
        }
        skGroupWrite(uint8_t(d), vidx, skGroupEntryOf(ports, members->cpuMember) | SK_GROUP_IN_USE);
    }
}

// The group's forwarding-table entry: its (MAC, VID) to its VIDX.
GT_STATUS GroupEntryWrite(const switchKitMcMacT &mac, uint16_t vid, uint16_t vidx)
{
    skFdbEntryT entry{};
    entry.mac = mac;
    entry.vid = vid;
    entry.vidx = vidx;
    entry.isStatic = true;
    uint32_t index = 0;
    return skFdbWrite(entry, &index);
}

}  // namespace

GT_STATUS gmcGetVidxGroup(const switchKitMcMacT &mac, uint16_t vid, uint16_t *vidx)
{
    switchKitCallScope call("gmcGetVidxGroup", {MacHigh(mac), MacLow(mac), vid});
    if (call.faulted())
        return call.faultStatus();
    if (vidx == nullptr)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(groupLock_f);
    auto found = entries_f.find({mac, vid});
    if (found == entries_f.end())
        return call.answer(GT_NOT_FOUND);
    *vidx = found->second;
    return call.answer(GT_OK);
}

GT_STATUS gmcAddMcGroupEntry(const switchKitMcMacT &mac, uint16_t vid, const uint32_t *ports, uint32_t count,
                             uint32_t cpuMember)
{
    switchKitCallScope call("gmcAddMcGroupEntry", {MacHigh(mac), MacLow(mac), vid, count, cpuMember},
                            {reinterpret_cast<const uint8_t *>(ports), ports != nullptr ? 4 * count : 0});
    if (call.faulted())
        return call.faultStatus();
    if ((ports == nullptr && count != 0) || (mac[0] & 1) == 0 || vid == 0 || vid > 4095)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(groupLock_f);
    if (entries_f.contains({mac, vid}))
        return call.answer(GT_ALREADY_EXIST);
    uint16_t vidx = VidxFree();
    if (vidx == SWITCHKIT_MC_VIDX_NONE)
        return call.answer(GT_OUT_OF_CPU_MEM);
    if (GroupEntryWrite(mac, vid, vidx) != GT_OK)
        return call.answer(GT_NO_RESOURCE);
    vidxs_f[vidx] = {PortList(ports, count), cpuMember != 0};
    entries_f[{mac, vid}] = vidx;
    VidxPublish(vidx, &vidxs_f[vidx]);
    return call.answer(GT_OK);
}

GT_STATUS gmcSetVidxEgress(const uint32_t *ports, uint32_t count, uint32_t cpuMember, uint16_t *vidx)
{
    switchKitCallScope call("gmcSetVidxEgress", {count, cpuMember, vidx != nullptr ? *vidx : SWITCHKIT_MC_VIDX_NONE},
                            {reinterpret_cast<const uint8_t *>(ports), ports != nullptr ? 4 * count : 0});
    if (call.faulted())
        return call.faultStatus();
    if (vidx == nullptr || (ports == nullptr && count != 0))
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(groupLock_f);
    if (*vidx == 0) {
        uint16_t made = VidxFree();
        if (made == SWITCHKIT_MC_VIDX_NONE)
            return call.answer(GT_OUT_OF_CPU_MEM);
        vidxs_f[made] = {PortList(ports, count), cpuMember != 0};
        VidxPublish(made, &vidxs_f[made]);
        *vidx = made;
        return call.answer(GT_OK);
    }
    auto found = vidxs_f.find(*vidx);
    if (found == vidxs_f.end())
        return call.answer(GT_NOT_FOUND);
    found->second = {PortList(ports, count), cpuMember != 0};
    VidxPublish(*vidx, &found->second);
    return call.answer(GT_OK);
}

GT_STATUS gmcDelVidx(uint16_t vidx)
{
    switchKitCallScope call("gmcDelVidx", {vidx});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(groupLock_f);
    for (const auto &[key, used] : entries_f)
        if (used == vidx)
            return call.answer(GT_BAD_PARAM);  // a group entry's VIDX goes with its entry
    if (vidxs_f.erase(vidx) == 0)
        return call.answer(GT_NOT_FOUND);
    VidxPublish(vidx, nullptr);
    return call.answer(GT_OK);
}

GT_STATUS gmcVidxCpuMemberGet(uint16_t vidx, uint32_t *cpuMember)
{
    if (cpuMember == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard guard(groupLock_f);
    auto found = vidxs_f.find(vidx);
    if (found == vidxs_f.end())
        return GT_NOT_FOUND;
    *cpuMember = found->second.cpuMember ? 1 : 0;
    return GT_OK;
}

GT_STATUS SwitchKitMcGroupFloodSet(const switchKitMcMacT &mac, uint16_t vid)
{
    if ((mac[0] & 1) == 0 || vid == 0 || vid > 4095)
        return GT_BAD_PARAM;
    std::lock_guard guard(groupLock_f);
    if (entries_f.contains({mac, vid}))
        return GT_ALREADY_EXIST;
    if (GroupEntryWrite(mac, vid, vid) != GT_OK)
        return GT_NO_RESOURCE;
    entries_f[{mac, vid}] = vid;
    return GT_OK;
}

GT_STATUS gmcDelMcGroupEntry(const switchKitMcMacT &mac, uint16_t vid)
{
    switchKitCallScope call("gmcDelMcGroupEntry", {MacHigh(mac), MacLow(mac), vid});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(groupLock_f);
    auto found = entries_f.find({mac, vid});
    if (found == entries_f.end())
        return call.answer(GT_NO_MORE);
    skFdbSlotT removed{};
    skFdbRemove(mac, vid, &removed);
    VidxPublish(found->second, nullptr);
    vidxs_f.erase(found->second);
    entries_f.erase(found);
    return call.answer(GT_OK);
}

bool SwitchKitVidxGet(uint16_t vidx, std::vector<uint32_t> *ports, bool *cpuMember)
{
    std::lock_guard guard(groupLock_f);
    auto found = vidxs_f.find(vidx);
    if (found == vidxs_f.end())
        return false;
    if (ports != nullptr)
        *ports = found->second.ports;
    if (cpuMember != nullptr)
        *cpuMember = found->second.cpuMember;
    return true;
}

void SwitchKitMcGroupsClear()
{
    std::lock_guard guard(groupLock_f);
    for (const auto &[vidx, members] : vidxs_f)
        VidxPublish(vidx, nullptr);
    entries_f.clear();
    vidxs_f.clear();
}
