// Trunks in the packet processors: the kit's trunk made with its first
// member, members added, removed, enabled and disabled as their links come
// and go, and every member of the device forced to the trunk's speed.
#include "swmxpcl.h"
#include "swmxportmode.h"
#include "switchkit_trunk.h"
#include "switrace.h"
#include "switrunk.h"

namespace {

constexpr uint32_t ACTION_CREATE = 1;
constexpr uint32_t ACTION_DESTROY = 2;
constexpr uint32_t ACTION_SPEED = 3;
constexpr uint32_t ACTION_ADD = 5;
constexpr uint32_t ACTION_DELETE = 6;
constexpr uint32_t ACTION_UP = 7;
constexpr uint32_t ACTION_DOWN = 8;
constexpr uint32_t ID_MASK = 0xFFFF;

// The mode bits of a trunk speed index: full duplex at that speed, the
// advertisement restricted to it; 0 for an index that names no speed.
uint32_t speedBits_f(uint32_t speed)
{
    constexpr uint32_t BITS[] = {0x1080, 0x3080, 0x5080, 0x7080};
    return speed >= 1 && speed <= 4 ? BITS[speed - 1] : 0;
}

// A member's mode word at the trunk's speed: its other bits kept.
uint32_t memberMode_f(const switchPortT &port, uint32_t bits)
{
    uint32_t mode = (port.siModeReq & ~SWMX_MODE_SPEED_MASK) | bits;
    if ((port.capability & SWMX_KIND_COPPER_AUTONEG) != 0)
        mode |= SWMX_MODE_AUTONEG;
    return mode;
}

void groupError_f(uint32_t code, const switchTrunkT *trunk)
{
    switchTraceError("(%u) swmxTrunkGroup - trunk:%u Error creating/destroying/modifying speed of trunk group.", code,
                     trunk->groupId);
}

int32_t destroy_f(switchTrunkT *trunk)
{
    if (trunk->tgid == SWITCH_TRUNK_TGID_NONE)
        return SWMX_NOT_INITIALISED;
    uint32_t count = 0;
    if (coreTrunkMemberCountGet(trunk->tgid, &count) != GT_OK) {
        switchTraceError("(%u) Can't find number of members in trunk\r\n", 1);
        count = 0;
    }
    if (count != 0)
        switchTraceError("(%u) Trunk still contains ports\r\n", 1);
    const GT_STATUS status = coreTrunkDestroy(trunk->tgid);
    if (status != GT_OK) {
        switchTraceError("(%u) Trunk Group not deleted\r\n", status);
        groupError_f(status, trunk);
        return SWITCH_ERR_GENERAL;
    }
    trunk->tgid = SWITCH_TRUNK_TGID_NONE;
    trunk->tgid16 = SWITCH_TRUNK_TGID_NONE;
    return SWITCH_OK;
}

int32_t speedSet_f(switchInstanceT *instance, const swmxDynT *dyn, switchTrunkT *trunk, uint32_t speed)
{
    // A speed the hardware cannot take leaves every member as it is.
    const uint32_t bits = speedBits_f(speed);
    if (bits == 0) {
        switchTraceError("(%u) New speed(%u) not supported\r\n", 1, speed);
        return SWMX_ERR_INVALID;
    }
    trunk->speed = speed;
    std::array<uint32_t, SWITCH_TRUNK_PORTS_MAX> members{};
    uint32_t count = members.size();
    if (coreTrunkMembersGet(trunk->tgid, members.data(), &count) != GT_OK)
        count = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if ((members[i] >> 8 & 0xFF) != (dyn->devNum & 0xFF))
            continue;
        const uint32_t devicePort = members[i] & 0xFF;
        const absPortNumT abs = devicePort < SWITCH_DEV_PORT_MAX ? instance->absPort[devicePort] : SWITCH_PORT_NONE;
        switchPortT *port = switchPortGet(abs);
        if (port == nullptr) {
            switchTraceError("(%u) swmxTrunkGroup - trunk:%u error accessing port:%u", 1, trunk->groupId, abs);
            return SWITCH_ERR_BAD_CONFIG;
        }
        const int32_t result = swmxPortSetMode(instance, port, memberMode_f(*port, bits));
        if (result != SWITCH_OK) {
            switchTraceError("(%u) Faild to set port mode\r\n", static_cast<uint32_t>(-result));
            groupError_f(static_cast<uint32_t>(-result), trunk);
            return SWITCH_ERR_GENERAL;
        }
    }
    return SWITCH_OK;
}

// The failure report of a member operation; -198.
int32_t portFailure_f(const switchTrunkT *trunk, const switchPortT *port, uint32_t action, uint32_t code)
{
    switchTraceError("(%u) swmxTrunkPort - Failed to ADD/DELETE/PORT_UP/PORT_DOWN. Trunk:%u Port:%P, action:%u\r\n",
                     code, trunk->groupId, port->displayNum, action);
    return SWITCH_ERR_BAD_CONFIG;
}

int32_t memberAdd_f(switchTrunkT *trunk, switchPortT *port, uint32_t member)
{
    if (trunk->tgid == SWITCH_TRUNK_TGID_NONE) {
        uint32_t id = 0;
        const GT_STATUS status = coreTrunkCreate(&member, 1, member, &id);
        if (status != GT_OK) {
            switchTraceError("(%u) swmxTrunkPort- Trunk create failed\r\n", status);
            return portFailure_f(trunk, port, ACTION_ADD, status);
        }
        trunk->groupId = id & ID_MASK;
        trunk->tgid16 = static_cast<uint16_t>(id & ID_MASK);
        trunk->tgid = id;
        // The member selection the trunk was made with (MACBOTH unless set).
        const uint32_t selection = trunk->selection != 0 ? trunk->selection : SWITCHKIT_TRUNK_HASH_MACBOTH;
        if (coreTrunkHashModeSet(id, selection) != GT_OK)
            switchTraceError("(%u) swmxTrunkPort - Trunk selection %u not set\r\n", 1, selection);
    } else {
        const GT_STATUS status = coreTrunkMemberAdd(trunk->tgid, member);
        if (status != GT_OK) {
            switchTraceError("(%u) Group %u not added to Trunk %u\r\n", status, trunk->groupId, trunk->tgid);
            return portFailure_f(trunk, port, ACTION_ADD, status);
        }
    }
    // Without a speed of its own the trunk leaves the member's mode alone.
    int32_t speedResult = SWITCH_OK;
    const uint32_t bits = speedBits_f(trunk->speed);
    if (bits != 0)
        speedResult = swmxPortSetMode(port->switchInstPt, port, memberMode_f(*port, bits));
    if (speedResult != SWITCH_OK)
        switchTraceError("(%u) Trunk group speed not set\r\n", static_cast<uint32_t>(-speedResult));
    // A new member carries nothing until its link is reported up.
    swmxTrunkMemberEnableSet(trunk, member, 0);
    if (speedResult != SWITCH_OK)
        return portFailure_f(trunk, port, ACTION_ADD, static_cast<uint32_t>(-speedResult));
    return SWITCH_OK;
}

}  // namespace

void swmxTrunkMemberEnableSet(const switchTrunkT *trunk, uint32_t member, uint32_t enable)
{
    if (trunk != nullptr && trunk->tgid != SWITCH_TRUNK_TGID_NONE)
        coreTrunkMemberEnable(trunk->tgid, member, enable != 0 ? 1 : 0);
}

int32_t swmxTrunkGroup(switchInstanceT *instance, switchTrunkT *trunk, uint32_t action, uint32_t *, uint32_t value)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxTrunkGroup - trunk:%u, act:%u, newValue:%u",
                    trunk != nullptr ? trunk->groupId : 0, action, value);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || trunk == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    switch (action) {
    case ACTION_CREATE:
        trunk->tgid = SWITCH_TRUNK_TGID_NONE;
        trunk->tgid16 = SWITCH_TRUNK_TGID_NONE;
        return SWITCH_OK;
    case ACTION_DESTROY:
        return destroy_f(trunk);
    case ACTION_SPEED:
        return speedSet_f(instance, dyn, trunk, value);
    default:
        switchTraceError("(%u) swmxTrunkGroup - trunk:%u Invalid action (%u)", 1, trunk->groupId, action);
        return SWITCH_OK;
    }
}

int32_t swmxTrunkPort(switchInstanceT *instance, switchTrunkT *trunk, absPortNumT port, uint32_t action)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxTrunkPort groupId[%u], act[%u], portNum[%P]\r\n",
                    trunk != nullptr ? trunk->groupId : 0, action, switchPortGetDisplayNum(port));
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return SWITCH_ERR_NO_PORT;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || trunk == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    const swmxDynT *portDyn = swmxDynGet(record->switchInstPt);
    if (portDyn == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    const uint32_t member = swmxPortWord(portDyn, record->portOnDevice);
    switch (action) {
    case ACTION_ADD: {
        const int32_t result = memberAdd_f(trunk, record, member);
        if (result != SWITCH_OK)
            return result;
        // The new member is bound to the trunk's policy rules, if it has any.
        swmxPclTrunkMemberFollow(swmxDynGet(record->switchInstPt), trunk->tgid, record->portOnDevice, true);
        return SWITCH_OK;
    }
    case ACTION_DELETE: {
        swmxPclTrunkMemberFollow(swmxDynGet(record->switchInstPt), trunk->tgid, record->portOnDevice, false);
        swmxTrunkMemberEnableSet(trunk, member, 1);
        const GT_STATUS status = coreTrunkMemberRemove(trunk->tgid, member);
        if (status != GT_OK) {
            switchTraceError("(%u) Port %P not deleted from Trunk %u\r\n", status, record->displayNum, trunk->groupId);
            return portFailure_f(trunk, record, action, status);
        }
        record->trunk = nullptr;
        return SWITCH_OK;
    }
    case ACTION_UP:
        swmxTrunkMemberEnableSet(trunk, member, 1);
        return SWITCH_OK;
    case ACTION_DOWN:
        swmxTrunkMemberEnableSet(trunk, member, 0);
        return SWITCH_OK;
    default:
        switchTraceError("(%u) swmxTrunkPort - Port:%P Invalid action (%u)", 1, record->displayNum, action);
        return SWITCH_ERR_BAD_CONFIG;
    }
}
