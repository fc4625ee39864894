// IGMP snooping's inputs to the switch layer's layer-2 multicast entries.
#include "igmp_switch.h"

#include <array>
#include <vector>

namespace {

constexpr uint32_t GROUP_LOW_BITS = 0x7FFFFF;

struct inputsT {
    uint32_t routing = 0;
    uint32_t active = 0;
    // By VID, then instance: the router ports' two words.
    std::vector<std::array<std::array<uint32_t, 2>, IGMP_SWITCH_INSTANCES>> routers =
        std::vector<std::array<std::array<uint32_t, 2>, IGMP_SWITCH_INSTANCES>>(IGMP_SWITCH_VIDS);
    std::array<std::array<uint32_t, 2>, IGMP_SWITCH_INSTANCES> exclusions{};
};
inputsT inputs_f;

}  // namespace

uint32_t igmpMcRoutingOnGet()
{
    return inputs_f.routing;
}

void igmpMcRoutingOnSet(uint32_t on)
{
    inputs_f.routing = on != 0 ? 1 : 0;
}

uint32_t igmpActiveGet()
{
    return inputs_f.active;
}

void igmpActiveSet(uint32_t on)
{
    inputs_f.active = on != 0 ? 1 : 0;
}

void igmpRouterPortMaskGet(uint32_t vid, uint32_t index, uint32_t *pair)
{
    const bool known = vid < IGMP_SWITCH_VIDS && index < IGMP_SWITCH_INSTANCES;
    pair[0] = known ? inputs_f.routers[vid][index][0] : 0;
    pair[1] = known ? inputs_f.routers[vid][index][1] : 0;
}

void igmpRouterPortMaskSet(uint32_t vid, uint32_t index, const uint32_t *pair)
{
    if (vid < IGMP_SWITCH_VIDS && index < IGMP_SWITCH_INSTANCES)
        inputs_f.routers[vid][index] = {pair[0], pair[1]};
}

void igmpStaticExclusionGet(uint32_t index, uint32_t *pair)
{
    const bool known = index < IGMP_SWITCH_INSTANCES;
    pair[0] = known ? inputs_f.exclusions[index][0] : 0;
    pair[1] = known ? inputs_f.exclusions[index][1] : 0;
}

void igmpStaticExclusionSet(uint32_t index, const uint32_t *pair)
{
    if (index < IGMP_SWITCH_INSTANCES)
        inputs_f.exclusions[index] = {pair[0], pair[1]};
}

void igmpGroupMacMake(uint32_t group, uint8_t *mac)
{
    const uint32_t low = group & GROUP_LOW_BITS;
    mac[0] = 0x01;
    mac[1] = 0x00;
    mac[2] = 0x5E;
    mac[3] = static_cast<uint8_t>(low >> 16);
    mac[4] = static_cast<uint8_t>(low >> 8);
    mac[5] = static_cast<uint8_t>(low);
}

void igmpSwitchInputsClear()
{
    inputs_f = inputsT{};
}
