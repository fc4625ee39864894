// The devices' VLAN tables and the kit's VLAN calls. Each entry is written
// under its sequence lock, so the data path reads the old or the new entry
// and never half of each.
#include <mutex>
#include <vector>

#include "switchkit_log.h"
#include "switchkit_pathint.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint32_t PORT_CODE_BYTES = 16;
constexpr uint32_t VID_TABLE_ENTRIES = 12;
using vlanWordsT = std::array<uint32_t, SK_VLAN_WORDS>;

void bitSet(vlanWordsT &w, uint32_t bit, bool on)
{
    if (on) {
        w[bit / 32] |= 1u << (bit % 32);
    } else {
        w[bit / 32] &= ~(1u << (bit % 32));
    }
}

void memberSet(vlanWordsT &w, uint32_t port, bool member, bool tagged)
{
    bitSet(w, 20 + 2 * port, member);
    bitSet(w, 21 + 2 * port, member && tagged);
}

bool vidUsable(uint16_t vid)
{
    return vid >= 1 && vid < SWITCHKIT_VLAN_ENTRIES - 1 && vid < skGlobal().vidRange.load();
}

// A VLAN entry's flags and group; the members cleared.
vlanWordsT entryHead(const vlanWordsT &old, bool cpuMember)
{
    vlanWordsT w{};
    w[0] = SWITCHKIT_VLAN_VALID | (old[0] & (0xFFu << SWITCHKIT_VLAN_STG_SHIFT));
    if (!(old[0] & SWITCHKIT_VLAN_VALID)) {
        w[0] |= skGlobal().controlledLearning.load() ? 0 : SWITCHKIT_VLAN_LEARN;
    } else {
        w[0] |= old[0] & (SWITCHKIT_VLAN_LEARN | SWITCHKIT_VLAN_NO_LOCAL |
                          SWITCHKIT_VLAN_NO_UPLINK | SWITCHKIT_VLAN_MAC_SA);
    }
    if (cpuMember) {
        w[0] |= SWITCHKIT_VLAN_CPU;
    }
    return w;
}

skDeviceT *firstDevice()
{
    for (uint8_t d = 0; d < SWITCHKIT_MAX_DEVICES; d++) {
        if (skDevice(d) != nullptr) {
            return skDevice(d);
        }
    }
    return nullptr;
}

// Rewrites the first word of a VLAN on every device; 0x0B when it does not
// exist there.
template <typename Change>
GT_STATUS headChange(uint16_t vid, Change change)
{
    if (vid >= SWITCHKIT_VLAN_ENTRIES) {
        return GT_BAD_PARAM;
    }
    std::lock_guard<std::mutex> guard(skGlobal().vlanWriteLock);
    bool any = false;
    for (uint8_t d = 0; d < SWITCHKIT_MAX_DEVICES; d++) {
        skDeviceT *device = skDevice(d);
        if (device == nullptr) {
            continue;
        }
        vlanWordsT w;
        skVlanRead(*device, vid, &w);
        if (!(w[0] & SWITCHKIT_VLAN_VALID)) {
            continue;
        }
        change(w[0]);
        skVlanWrite(*device, vid, w);
        any = true;
    }
    return any ? GT_OK : GT_NOT_FOUND;
}

}  // namespace

void skVlanRead(const skDeviceT &device, uint16_t vid, vlanWordsT *words)
{
    const skVlanEntryT &entry = device.vlans[vid % SWITCHKIT_VLAN_ENTRIES];
    for (;;) {
        uint32_t before = entry.sequence.load(std::memory_order_acquire);
        if (before & 1) {
            std::this_thread::yield();
            continue;
        }
        for (uint32_t i = 0; i < SK_VLAN_WORDS; i++) {
            (*words)[i] = entry.words[i].load(std::memory_order_relaxed);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (entry.sequence.load(std::memory_order_relaxed) == before) {
            return;
        }
    }
}

void skVlanWrite(skDeviceT &device, uint16_t vid, const vlanWordsT &words)
{
    skVlanEntryT &entry = device.vlans[vid % SWITCHKIT_VLAN_ENTRIES];
    uint32_t sequence = entry.sequence.load(std::memory_order_relaxed);
    entry.sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (uint32_t i = 0; i < SK_VLAN_WORDS; i++) {
        entry.words[i].store(words[i], std::memory_order_relaxed);
    }
    entry.sequence.store(sequence + 2, std::memory_order_release);
}

GT_STATUS gvlnSetVidRange(uint16_t vidRange)
{
    switchKitCallScope call("gvlnSetVidRange", {vidRange});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (vidRange < 2 || vidRange > SWITCHKIT_VLAN_ENTRIES) {
        return call.answer(GT_BAD_PARAM);
    }
    skGlobal().vidRange.store(vidRange);
    return call.answer(GT_OK);
}

GT_STATUS gvlnSetVlanPorts(uint16_t vid, const uint32_t *ports, uint32_t count,
                           const uint8_t *tags, uint8_t cpuMember)
{
    switchKitCallScope call("gvlnSetVlanPorts", {vid, count, cpuMember});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!vidUsable(vid) || (count > 0 && ports == nullptr) || cpuMember > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    for (uint32_t i = 0; i < count; i++) {
        uint8_t port = 0;
        if (skPortWord(ports[i], &port) == nullptr) {
            return call.answer(GT_BAD_PARAM);
        }
    }
    // The member list and its tag flags join the logged arguments.
    std::vector<uint32_t> args{vid, count, cpuMember};
    args.insert(args.end(), ports, ports + count);
    for (uint32_t i = 0; i < count; i++) {
        args.push_back(tags != nullptr ? tags[i] : 0);
    }
    call.argsSet(std::move(args));
    std::lock_guard<std::mutex> guard(skGlobal().vlanWriteLock);
    for (uint8_t d = 0; d < SWITCHKIT_MAX_DEVICES; d++) {
        skDeviceT *device = skDevice(d);
        if (device == nullptr) {
            continue;
        }
        vlanWordsT old;
        skVlanRead(*device, vid, &old);
        vlanWordsT w = entryHead(old, cpuMember == 1);
        for (uint32_t i = 0; i < count; i++) {
            uint8_t port = 0;
            if (skPortWord(ports[i], &port) == device) {
                memberSet(w, port, true, tags != nullptr && tags[i] == 1);
            }
        }
        skVlanWrite(*device, vid, w);
    }
    return call.answer(GT_OK);
}

GT_STATUS coreVlanEntryWrite(uint16_t vid, uint8_t deviceNumber, const uint8_t *portCodes,
                             const gvlnKitFlagsT *flags, uint32_t reserved)
{
    switchKitCallScope call("coreVlanEntryWrite", {vid, deviceNumber, reserved},
                            SwitchKitBytesAt(portCodes, PORT_CODE_BYTES));
    if (call.faulted()) {
        return call.faultStatus();
    }
    skDeviceT *device = skDevice(deviceNumber);
    if (device == nullptr || !vidUsable(vid) || portCodes == nullptr || flags == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    // The flags join the logged arguments.
    call.argsSet({vid, deviceNumber, reserved, flags->noMembers, flags->singleInstance, flags->cpuMember,
                  flags->fdbModeClear});
    for (uint32_t port = 0; port < PORT_CODE_BYTES * 4; port++) {
        uint8_t code = (portCodes[port / 4] >> (2 * (port % 4))) & 3;
        if (code == 2 || (code != 0 && port >= device->portCount)) {
            return call.answer(GT_BAD_PARAM);
        }
    }
    std::lock_guard<std::mutex> guard(skGlobal().vlanWriteLock);
    vlanWordsT old;
    skVlanRead(*device, vid, &old);
    vlanWordsT w = entryHead(old, flags->cpuMember != 0);
    for (uint32_t port = 0; port < device->portCount; port++) {
        uint8_t code = (portCodes[port / 4] >> (2 * (port % 4))) & 3;
        memberSet(w, port, code & 1, code == SWITCHKIT_PORT_CODE_TAGGED);
    }
    skVlanWrite(*device, vid, w);
    return call.answer(GT_OK);
}

GT_STATUS gvlnSetVlanAttribute(uint16_t vid, uint32_t value)
{
    switchKitCallScope call("gvlnSetVlanAttribute", {vid, value});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (value > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    // The attribute lets the chips learn on their own in the VLAN, which
    // controlled learning leaves to the CPU.
    if (value == 1 && skGlobal().controlledLearning.load()) {
        return call.answer(GT_FAIL);
    }
    return call.answer(headChange(vid, [value](uint32_t &head) {
        head = value ? (head | SWITCHKIT_VLAN_LEARN) : (head & ~SWITCHKIT_VLAN_LEARN);
    }));
}

GT_STATUS gvlnVlanExists(uint16_t vid, uint32_t *exists)
{
    switchKitCallScope call("gvlnVlanExists", {vid});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skDeviceT *device = firstDevice();
    if (device == nullptr || vid >= SWITCHKIT_VLAN_ENTRIES || exists == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    vlanWordsT w;
    skVlanRead(*device, vid, &w);
    *exists = (w[0] & SWITCHKIT_VLAN_VALID) ? 1 : 0;
    return call.answer(GT_OK);
}

GT_STATUS gvlnVlanInvalidate(uint16_t vid)
{
    switchKitCallScope call("gvlnVlanInvalidate", {vid});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!vidUsable(vid)) {
        return call.answer(GT_BAD_PARAM);
    }
    std::lock_guard<std::mutex> guard(skGlobal().vlanWriteLock);
    for (uint8_t d = 0; d < SWITCHKIT_MAX_DEVICES; d++) {
        skDeviceT *device = skDevice(d);
        if (device != nullptr) {
            skVlanWrite(*device, vid, vlanWordsT{});
        }
    }
    return call.answer(GT_OK);
}

GT_STATUS coreGetVlanStpId(uint16_t vid, uint16_t *stpId)
{
    switchKitCallScope call("coreGetVlanStpId", {vid});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skDeviceT *device = firstDevice();
    if (device == nullptr || vid >= SWITCHKIT_VLAN_ENTRIES || stpId == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    vlanWordsT w;
    skVlanRead(*device, vid, &w);
    if (!(w[0] & SWITCHKIT_VLAN_VALID)) {
        return call.answer(GT_NOT_FOUND);
    }
    *stpId = (w[0] >> SWITCHKIT_VLAN_STG_SHIFT) & 0xFF;
    return call.answer(GT_OK);
}

GT_STATUS coreSetVlanStpId(uint16_t vid, uint16_t stpId)
{
    switchKitCallScope call("coreSetVlanStpId", {vid, stpId});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (stpId >= skGlobal().stgCount.load()) {
        return call.answer(GT_BAD_PARAM);
    }
    return call.answer(headChange(vid, [stpId](uint32_t &head) {
        head = (head & ~(0xFFu << SWITCHKIT_VLAN_STG_SHIFT)) |
               uint32_t{stpId} << SWITCHKIT_VLAN_STG_SHIFT;
    }));
}

GT_STATUS gvlnSetPvid(uint32_t portWord, uint16_t pvid)
{
    switchKitCallScope call("gvlnSetPvid", {portWord, pvid});
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr || pvid >= SWITCHKIT_VLAN_ENTRIES) {
        return call.answer(GT_BAD_PARAM);
    }
    device->ports[port].pvid.store(pvid);
    return call.answer(GT_OK);
}

GT_STATUS gvlnGetPvid(uint8_t deviceNumber, uint8_t port, uint16_t *pvid)
{
    switchKitCallScope call("gvlnGetPvid", {deviceNumber, port});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skDeviceT *device = skDevice(deviceNumber);
    if (device == nullptr || port >= device->portCount || pvid == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    *pvid = device->ports[port].pvid.load();
    return call.answer(GT_OK);
}

GT_STATUS gvlnSetPortIngressFiltering(uint32_t portWord, uint32_t enable)
{
    switchKitCallScope call("gvlnSetPortIngressFiltering", {portWord, enable});
    return skPortFlagSet(call, portWord, enable, &skPortT::ingressFilter);
}

GT_STATUS gvlnSetPortVidEntry(uint8_t deviceNumber, uint8_t port, uint32_t i, uint16_t vid,
                              uint8_t trafficClass)
{
    switchKitCallScope call("gvlnSetPortVidEntry", {deviceNumber, port, i, vid, trafficClass});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skDeviceT *device = skDevice(deviceNumber);
    if (device == nullptr || port >= device->portCount || i >= VID_TABLE_ENTRIES ||
        vid >= SWITCHKIT_VLAN_ENTRIES || trafficClass > 7) {
        return call.answer(GT_BAD_PARAM);
    }
    device->ports[port].vidTable[i].store(uint32_t{vid} | uint32_t{trafficClass} << 16);
    return call.answer(GT_OK);
}

GT_STATUS gvlnGetPortVidEntry(uint8_t deviceNumber, uint8_t port, uint32_t i, uint16_t *vid,
                              uint8_t *trafficClass)
{
    switchKitCallScope call("gvlnGetPortVidEntry", {deviceNumber, port, i});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skDeviceT *device = skDevice(deviceNumber);
    if (device == nullptr || port >= device->portCount || i >= VID_TABLE_ENTRIES ||
        vid == nullptr || trafficClass == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    uint32_t value = device->ports[port].vidTable[i].load();
    *vid = value & 0xFFFF;
    *trafficClass = uint8_t(value >> 16);
    return call.answer(GT_OK);
}

GT_STATUS coreVlanEgressFilteringEnable(uint32_t enable)
{
    switchKitCallScope call("coreVlanEgressFilteringEnable", {enable});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (enable > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    skGlobal().egressFiltering.store(enable == 1);
    return call.answer(GT_OK);
}
