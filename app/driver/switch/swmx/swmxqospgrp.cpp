// The members of a QoS port group that lie on one packet processor: a
// rule attached to the group is placed on each device that holds members,
// and binds there only the members on that device.
#include "swmxqosint.h"

namespace {

constexpr int32_t INVALID = -194;
constexpr int32_t NO_GROUP = -199;

uint32_t address_f(const void *record)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

}  // namespace

int32_t swmxQosPortGroupMembersOnDevice(const swmxDynT *mxDynPt, uint32_t portGroup, switchPortMapT *members)
{
    if (mxDynPt == nullptr || members == nullptr) {
        swmxQosError(1, "swmxQosPortGroupGetMembersOnDevice,\r\n    invalid portmap(%y) or switch instance(%y)\r\n",
                     address_f(members), address_f(mxDynPt));
        return INVALID;
    }
    swmxQosTrace("swmxQosPortGroupGetMembersOnDevice - devNum:%u, groupId:%u\r\n", mxDynPt->devNum, portGroup);
    if (qosPortGroupExists(portGroup) == 0) {
        swmxQosError(1, "swmxQosPortGroupGetMembersOnDevice, line\r\n    port group %u does not exist\r\n", portGroup);
        return NO_GROUP;
    }
    switchPortMapT all{};
    if (const int32_t result = qosPortGroupPortMapGet(portGroup, &all); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result),
                     "swmxQosPortGroupGetMembersOnDevice, %u:\r\n    qosPortGroupGetMembers failed\r\n", __LINE__);
        return SWMX_QOS_CONFLICT;
    }
    switchPortMapT onDevice{};
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&all, &cursor) == 0) {
        // The walk yields only ports with a record.
        if (switchPortGet(cursor)->switchInstPt != mxDynPt->switchInstPt)
            continue;
        swmxQosTrace("swmxQosPortGroupGetMembersOnDevice, %u:\r\n    Adding Port %P to port group %umembers portmap\r\n",
                     __LINE__, switchPortGetDisplayNum(cursor), portGroup);
        switchPortMapAddPort(&onDevice, cursor);
    }
    *members = onDevice;
    return SWMX_QOS_DONE;
}
