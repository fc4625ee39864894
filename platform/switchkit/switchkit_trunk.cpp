// Trunks and their members: the kit calls write under one lock and publish
// each trunk under its sequence lock for the data path, with the map of
// device ports to the trunk they are members of.
#include "switchkit_trunk.h"

#include <mutex>

#include "switchkit_log.h"
#include "switchkit_trunkint.h"

namespace {

// What the kit calls keep of a trunk (under trunkLock_f).
struct trunkT {
    bool used = false;
    uint32_t mode = SWITCHKIT_TRUNK_HASH_MACBOTH;
    uint32_t count = 0;
    std::array<uint32_t, SWITCHKIT_TRUNK_MEMBERS> members{};
    uint32_t enabledMask = 0;
};

// The data path's copy: an odd sequence while a writer is in it.
struct publishedT {
    std::atomic<uint32_t> sequence{0};
    std::atomic<uint32_t> used{0};
    std::atomic<uint32_t> mode{0};
    std::atomic<uint32_t> count{0};
    std::array<std::atomic<uint32_t>, SWITCHKIT_TRUNK_MEMBERS> members{};
    std::atomic<uint32_t> enabledMask{0};
};

std::mutex trunkLock_f;
std::array<trunkT, SWITCHKIT_TRUNKS + 1> trunks_f;
std::array<publishedT, SWITCHKIT_TRUNKS + 1> published_f;
std::array<std::array<std::atomic<uint8_t>, SWITCHKIT_MAX_PORTS>, SWITCHKIT_MAX_DEVICES> portTrunk_f{};

uint32_t deviceOf(uint32_t word)
{
    return (word >> 8) & 0xFF;
}

uint32_t portOf(uint32_t word)
{
    return word & 0xFF;
}

bool isDevicePort(uint32_t word)
{
    return !(word & SWITCHKIT_TRUNK_PORT_WORD) && deviceOf(word) < SWITCHKIT_MAX_DEVICES &&
           portOf(word) < SWITCHKIT_MAX_PORTS;
}

// Units are one board here: a member is its device and port.
uint32_t memberKey(uint32_t word)
{
    return word & 0xFFFF;
}

int memberIndex(const trunkT &trunk, uint32_t port)
{
    for (uint32_t i = 0; i < trunk.count; i++) {
        if (memberKey(trunk.members[i]) == memberKey(port)) {
            return int(i);
        }
    }
    return -1;
}

void publish(uint32_t id)
{
    const trunkT &t = trunks_f[id];
    publishedT &p = published_f[id];
    uint32_t sequence = p.sequence.load(std::memory_order_relaxed);
    p.sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    p.used.store(t.used ? 1 : 0, std::memory_order_relaxed);
    p.mode.store(t.mode, std::memory_order_relaxed);
    p.count.store(t.count, std::memory_order_relaxed);
    for (uint32_t i = 0; i < SWITCHKIT_TRUNK_MEMBERS; i++) {
        p.members[i].store(t.members[i], std::memory_order_relaxed);
    }
    p.enabledMask.store(t.enabledMask, std::memory_order_relaxed);
    p.sequence.store(sequence + 2, std::memory_order_release);
}

void portTrunkSet(uint32_t word, uint8_t id)
{
    portTrunk_f[deviceOf(word)][portOf(word)].store(id, std::memory_order_relaxed);
}

bool trunkValid(uint32_t id)
{
    return id >= 1 && id <= SWITCHKIT_TRUNKS && trunks_f[id].used;
}

// The status of a kit call on a trunk's member, with the member's place.
GT_STATUS memberLocate(uint32_t id, uint32_t port, int *index)
{
    if (!trunkValid(id)) {
        return GT_NOT_FOUND;
    }
    *index = memberIndex(trunks_f[id], port);
    return *index >= 0 ? GT_OK : GT_NOT_FOUND;
}

void memberAppend(uint32_t id, uint32_t port)
{
    trunkT &t = trunks_f[id];
    t.members[t.count] = port;
    t.enabledMask |= 1u << t.count;
    t.count++;
    portTrunkSet(port, uint8_t(id));
}

}  // namespace

GT_STATUS coreTrunkCreate(const uint32_t *members, uint32_t count, uint32_t first, uint32_t *trunkId)
{
    switchKitCallScope call("coreTrunkCreate", {count, first});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (trunkId == nullptr || (members == nullptr && count != 0) || count > SWITCHKIT_TRUNK_MEMBERS) {
        return call.answer(GT_BAD_PARAM);
    }
    std::lock_guard guard(trunkLock_f);
    for (uint32_t i = 0; i < count; i++) {
        if (!isDevicePort(members[i]) ||
            portTrunk_f[deviceOf(members[i])][portOf(members[i])].load() != 0) {
            return call.answer(GT_BAD_PARAM);
        }
    }
    uint32_t id = 1;
    while (id <= SWITCHKIT_TRUNKS && trunks_f[id].used) {
        id++;
    }
    if (id > SWITCHKIT_TRUNKS) {
        return call.answer(GT_OUT_OF_CPU_MEM);
    }
    trunks_f[id] = trunkT{};
    trunks_f[id].used = true;
    // The first member leads the list.
    if (isDevicePort(first)) {
        for (uint32_t i = 0; i < count; i++) {
            if (memberKey(members[i]) == memberKey(first)) {
                memberAppend(id, first);
            }
        }
    }
    for (uint32_t i = 0; i < count; i++) {
        if (memberIndex(trunks_f[id], members[i]) < 0) {
            memberAppend(id, members[i]);
        }
    }
    publish(id);
    *trunkId = id;
    return call.answer(GT_OK);
}

GT_STATUS coreTrunkDestroy(uint32_t trunkId)
{
    switchKitCallScope call("coreTrunkDestroy", {trunkId});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::lock_guard guard(trunkLock_f);
    if (!trunkValid(trunkId)) {
        return call.answer(GT_NOT_FOUND);
    }
    trunkT &t = trunks_f[trunkId];
    for (uint32_t i = 0; i < t.count; i++) {
        portTrunkSet(t.members[i], 0);
    }
    t = trunkT{};
    publish(trunkId);
    return call.answer(GT_OK);
}

GT_STATUS coreTrunkMemberAdd(uint32_t trunkId, uint32_t port)
{
    switchKitCallScope call("coreTrunkMemberAdd", {trunkId, port});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::lock_guard guard(trunkLock_f);
    int index = -1;
    GT_STATUS status = memberLocate(trunkId, port, &index);
    if (status == GT_OK) {
        return call.answer(GT_ALREADY_EXIST);
    }
    if (!trunkValid(trunkId)) {
        return call.answer(GT_NOT_FOUND);
    }
    if (!isDevicePort(port) || portTrunk_f[deviceOf(port)][portOf(port)].load() != 0) {
        return call.answer(GT_BAD_PARAM);
    }
    if (trunks_f[trunkId].count == SWITCHKIT_TRUNK_MEMBERS) {
        return call.answer(GT_OUT_OF_CPU_MEM);
    }
    memberAppend(trunkId, port);
    publish(trunkId);
    return call.answer(GT_OK);
}

GT_STATUS coreTrunkMemberRemove(uint32_t trunkId, uint32_t port)
{
    switchKitCallScope call("coreTrunkMemberRemove", {trunkId, port});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::lock_guard guard(trunkLock_f);
    int index = -1;
    GT_STATUS status = memberLocate(trunkId, port, &index);
    if (status != GT_OK) {
        return call.answer(status);
    }
    trunkT &t = trunks_f[trunkId];
    portTrunkSet(t.members[index], 0);
    uint32_t below = t.enabledMask & ((1u << index) - 1);
    uint32_t above = (t.enabledMask >> (index + 1)) << index;
    for (uint32_t i = uint32_t(index); i + 1 < t.count; i++) {
        t.members[i] = t.members[i + 1];
    }
    t.count--;
    t.members[t.count] = 0;
    t.enabledMask = below | above;
    publish(trunkId);
    return call.answer(GT_OK);
}

GT_STATUS coreTrunkMemberEnable(uint32_t trunkId, uint32_t port, uint32_t enable)
{
    switchKitCallScope call("coreTrunkMemberEnable", {trunkId, port, enable});
    if (call.faulted()) {
        return call.faultStatus();
    }
    std::lock_guard guard(trunkLock_f);
    int index = -1;
    GT_STATUS status = memberLocate(trunkId, port, &index);
    if (status != GT_OK) {
        return call.answer(status);
    }
    trunkT &t = trunks_f[trunkId];
    t.enabledMask = enable != 0 ? t.enabledMask | 1u << index : t.enabledMask & ~(1u << index);
    publish(trunkId);
    return call.answer(GT_OK);
}

GT_STATUS coreTrunkMemberCountGet(uint32_t trunkId, uint32_t *count)
{
    if (count == nullptr) {
        return GT_BAD_PARAM;
    }
    std::lock_guard guard(trunkLock_f);
    if (!trunkValid(trunkId)) {
        return GT_NOT_FOUND;
    }
    *count = trunks_f[trunkId].count;
    return GT_OK;
}

GT_STATUS coreTrunkMembersGet(uint32_t trunkId, uint32_t *members, uint32_t *count, uint32_t *second)
{
    if (count == nullptr || (members == nullptr && *count != 0)) {
        return GT_BAD_PARAM;
    }
    std::lock_guard guard(trunkLock_f);
    if (!trunkValid(trunkId)) {
        return GT_NOT_FOUND;
    }
    const trunkT &t = trunks_f[trunkId];
    if (t.count > *count) {
        return GT_NO_SPACE;
    }
    for (uint32_t i = 0; i < t.count; i++) {
        members[i] = t.members[i];
    }
    *count = t.count;
    if (second != nullptr) {
        *second = uint32_t(__builtin_popcount(t.enabledMask));
    }
    return GT_OK;
}

GT_STATUS coreTrunkHashModeSet(uint32_t trunkId, uint32_t mode)
{
    switchKitCallScope call("coreTrunkHashModeSet", {trunkId, mode});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (mode < SWITCHKIT_TRUNK_HASH_MACSRC || mode > SWITCHKIT_TRUNK_HASH_IPBOTH) {
        return call.answer(GT_BAD_PARAM);
    }
    std::lock_guard guard(trunkLock_f);
    if (!trunkValid(trunkId)) {
        return call.answer(GT_NOT_FOUND);
    }
    trunks_f[trunkId].mode = mode;
    publish(trunkId);
    return call.answer(GT_OK);
}

bool SwitchKitTrunkGet(uint32_t trunkId, std::vector<switchKitTrunkMemberT> *members)
{
    std::lock_guard guard(trunkLock_f);
    if (!trunkValid(trunkId)) {
        return false;
    }
    if (members != nullptr) {
        const trunkT &t = trunks_f[trunkId];
        members->clear();
        for (uint32_t i = 0; i < t.count; i++) {
            members->push_back({t.members[i], (t.enabledMask >> i & 1) != 0});
        }
    }
    return true;
}

void SwitchKitTrunksClear()
{
    std::lock_guard guard(trunkLock_f);
    for (uint32_t id = 0; id <= SWITCHKIT_TRUNKS; id++) {
        trunks_f[id] = trunkT{};
        publish(id);
    }
    for (auto &device : portTrunk_f) {
        for (auto &port : device) {
            port.store(0);
        }
    }
}

uint8_t skTrunkOfPort(uint8_t device, uint8_t port)
{
    if (device >= SWITCHKIT_MAX_DEVICES || port >= SWITCHKIT_MAX_PORTS) {
        return 0;
    }
    return portTrunk_f[device][port].load(std::memory_order_relaxed);
}

bool skTrunkRead(uint8_t trunkId, skTrunkViewT *view)
{
    if (trunkId == 0 || trunkId > SWITCHKIT_TRUNKS) {
        return false;
    }
    const publishedT &p = published_f[trunkId];
    uint32_t used = 0;
    for (;;) {
        uint32_t before = p.sequence.load(std::memory_order_acquire);
        if (before & 1) {
            continue;
        }
        used = p.used.load(std::memory_order_relaxed);
        view->mode = p.mode.load(std::memory_order_relaxed);
        view->count = p.count.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < SWITCHKIT_TRUNK_MEMBERS; i++) {
            view->members[i] = p.members[i].load(std::memory_order_relaxed);
        }
        view->enabledMask = p.enabledMask.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (p.sequence.load(std::memory_order_relaxed) == before) {
            break;
        }
    }
    return used != 0;
}
