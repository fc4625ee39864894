// The IPv4 and layer-2 multicast primitives. The settings' multicast
// status and configuration change only when no instance refused.
#include "swiprim.h"
#include "swiprimwalk.h"
#include "switrace.h"

int32_t switchIp4MulticastAdd(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    return switchWalkStatus(switchWalkAll<switchValue5FnT>(
        SWITCH_SLOT_IP4_MC_ADD, [&](auto slot, switchInstanceT *instance) { return slot(instance, a, b, c, d, e); }));
}

int32_t switchIp4MulticastDelete(uint32_t a, uint32_t b, uint32_t c)
{
    return switchWalkStatus(switchWalkAll<switchValue3FnT>(
        SWITCH_SLOT_IP4_MC_DELETE, [&](auto slot, switchInstanceT *instance) { return slot(instance, a, b, c); }));
}

int32_t switchIp4MulticastUpdatePortMap(uint32_t source, uint32_t group, uint32_t vid,
                                        const switchPortMapT *forwardMap, const switchPortMapT *vlanMap,
                                        uint32_t vlanVid)
{
    return switchWalkStatus(switchWalkDown<switchIp4McPortMapFnT>(
        SWITCH_SLOT_IP4_MC_PORT_MAP, [&](auto slot, switchInstanceT *instance) {
            return slot(instance, source, group, vid, forwardMap, vlanMap, vlanVid);
        }));
}

int32_t switchIp4MulticastSetCPU(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    return switchWalkStatus(switchWalkAll<switchValue5FnT>(
        SWITCH_SLOT_IP4_MC_SET_CPU, [&](auto slot, switchInstanceT *instance) { return slot(instance, a, b, c, d, e); }));
}

int32_t switchIp4MulticastStatusSet(uint32_t on)
{
    const int32_t result = switchWalkStatus(switchWalkAll<switchValueFnT>(
        SWITCH_SLOT_IP4_MC_STATUS, [&](auto slot, switchInstanceT *instance) { return slot(instance, on); }));
    if (result == SWITCH_OK)
        switchSettings_g.ip4McStatus = on != 0 ? 1 : 0;
    return result;
}

int32_t switchIp4MulticastConfigSet(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    const int32_t result = switchWalkStatus(switchWalkAll<switchValue5FnT>(
        SWITCH_SLOT_IP4_MC_CONFIG, [&](auto slot, switchInstanceT *instance) { return slot(instance, a, b, c, d, e); }));
    if (result == SWITCH_OK) {
        const uint32_t values[] = {a, b, c, d, e};
        for (uint32_t i = 0; i < 5; ++i)
            switchSettings_g.ip4McConfig[i] = values[i];
    }
    return result;
}

int32_t switchIp4MulticastAddRoutePostHotswap(switchInstanceT *instance, uint32_t a, uint32_t b)
{
    if (instance == nullptr) {
        switchTraceError("switchIp4MulticastAddRoutePostHotswap inst:%u", SWITCH_INST_MAX);
        return SWITCH_ERR_GENERAL;
    }
    auto slot = switchSlotOf<switchIp4McHotswapFnT>(instance, SWITCH_SLOT_IP4_MC_HOTSWAP);
    if (slot == nullptr) {
        switchTraceError("switchIp4MulticastAddRoutePostHotswap no HW rtn");
        return SWITCH_ERR_GENERAL;
    }
    return slot(instance, a, b);
}

int32_t switchL2MulticastAdd(const uint8_t *group, uint32_t vid, const switchPortMapT *map,
                             const switchPortMapT *untagged)
{
    return switchWalkStatus(switchWalkAll<switchL2McAddFnT>(SWITCH_SLOT_L2MC_ADD, [&](auto slot, switchInstanceT *instance) {
        return slot(instance, group, vid, map, untagged);
    }));
}

int32_t switchL2MulticastAddWithCpu(const uint8_t *group, uint32_t vid, const switchPortMapT *map,
                                    const switchPortMapT *untagged)
{
    // The CPU ports gather: each instance sees its own and those before it.
    switchPortMapT withCpu = *map;
    uint32_t ok = 1;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr)
            continue;
        if (instance->cpuDevPort < SWITCH_DEV_PORT_MAX) {
            constexpr uint32_t WORD_BITS = 32;
            const uint32_t k = instance->cpuDevPort;
            withCpu.word[2 * index + (k >= WORD_BITS ? 0 : 1)] |= 1U << (k % WORD_BITS);
        }
        const switchPortMapT copy = withCpu;
        if (auto slot = switchSlotOf<switchL2McAddFnT>(instance, SWITCH_SLOT_L2MC_ADD);
            slot != nullptr && slot(instance, group, vid, &copy, untagged) < 0)
            ok = 0;
    }
    return switchWalkStatus(ok);
}

int32_t switchL2MulticastDelete(const uint8_t *group, uint32_t vid)
{
    return switchWalkStatus(switchWalkAll<switchL2McDeleteFnT>(
        SWITCH_SLOT_L2MC_DELETE, [&](auto slot, switchInstanceT *instance) { return slot(instance, group, vid); }));
}

int32_t switchL2MulticastSearch(const uint8_t *group, uint32_t vid, switchL2McEntryT *entry)
{
    switchL2McEntryT own{};
    switchL2McEntryT *buffer = entry != nullptr ? entry : &own;
    int32_t answer = 1;
    switchWalkAll<switchL2McSearchFnT>(SWITCH_SLOT_L2MC_SEARCH, [&](auto slot, switchInstanceT *instance) {
        if (const int32_t result = slot(instance, group, vid, buffer); result <= 0)
            answer = result;
        return 0;
    });
    return answer;
}

uint32_t switchL2MulticastGetPortMap(const uint8_t *group, uint16_t vid, switchPortMapT *map)
{
    switchPortMapClear(map);
    uint32_t found = 0;
    switchWalkAll<switchL2McSearchFnT>(SWITCH_SLOT_L2MC_SEARCH, [&](auto slot, switchInstanceT *instance) {
        switchL2McEntryT entry{};
        if (slot(instance, group, vid, &entry) == 0) {
            map->word[2 * instance->index] = entry.word[2];
            map->word[2 * instance->index + 1] = entry.word[3];
            found = 1;
        }
        return 0;
    });
    return found;
}

namespace {

uint32_t l2McUpdate_f(const uint8_t *group, uint32_t value, uint32_t vid, uint32_t mode)
{
    return switchWalkAll<switchL2McUpdateFnT>(SWITCH_SLOT_L2MC_UPDATE, [&](auto slot, switchInstanceT *instance) {
        return slot(instance, group, value, vid, mode, switchPortMapIsMember);
    });
}

constexpr uint32_t L2MC_UPDATE = 1;
constexpr uint32_t L2MC_REFRESH = 2;
constexpr uint32_t L2MC_ANY = 0xFFFFFFFF;

}  // namespace

uint32_t switchL2MulticastUpdate(const uint8_t *group, uint32_t vid)
{
    return l2McUpdate_f(group, L2MC_ANY, vid, L2MC_UPDATE);
}

uint32_t switchL2MulticastRefresh(const uint8_t *group, uint32_t vid)
{
    return l2McUpdate_f(group, L2MC_ANY, vid, L2MC_REFRESH);
}

uint32_t switchL2MulticastUpdateEntry(const uint8_t *group, uint32_t value, uint32_t vid)
{
    return l2McUpdate_f(group, value, vid, L2MC_UPDATE);
}

int32_t switchL2MulticastGroupExpired(uint32_t vid)
{
    return switchWalkStatus(switchWalkAll<switchValueFnT>(
        SWITCH_SLOT_L2MC_EXPIRED, [&](auto slot, switchInstanceT *instance) { return slot(instance, vid); }));
}
