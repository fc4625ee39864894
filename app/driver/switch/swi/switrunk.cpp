// The limits of trunk groups that the base board sets when it is configured, and the list of trunk groups.
#include "switrunk.h"

namespace {

uint32_t maxGroups_f = 0;
uint32_t maxPorts_f = 0;

}  // namespace

void switchTrunkLimitsSet(uint32_t groups, uint32_t ports)
{
    maxGroups_f = groups;
    maxPorts_f = ports;
}

uint32_t switchTrunkMaxGroupsGet()
{
    return maxGroups_f;
}

uint32_t switchTrunkMaxPortsGet()
{
    return maxPorts_f;
}

uint32_t switchTrunkCanCreate()
{
    // No trunk group exists before the trunk list does: any room the base
    // board allows is free.
    return maxGroups_f > 0 ? 1 : 0;
}

utlListT switchTrunkList_g = nullptr;
