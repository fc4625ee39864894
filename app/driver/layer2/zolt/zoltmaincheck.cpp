// The checks a new domain passes: its control VLAN, its ring ports and the
// protocols that may not share them, and finding the ring ports on the
// control VLAN.
#include "lacp.h"
#include "layer2.h"
#include "mstp.h"
#include "stp.h"
#include "switrunk.h"
#include "vlan.h"
#include "zoltint.h"

namespace {

constexpr uint32_t MSG_PORT_NOT_IN_CONTROL = 277;
constexpr uint32_t MSG_UNTAGGED_IN_CONTROL = 278;
constexpr uint32_t MSG_TWO_TAGGED = 269;
constexpr uint32_t MSG_ALREADY_CONTROL = 270;
constexpr uint32_t MSG_ALREADY_DATA = 280;
constexpr uint32_t MSG_DYNAMIC = 283;
constexpr uint32_t MSG_PORTS_NOT_ONE_TRUNK = 279;
constexpr uint32_t MSG_PORT_IN_USE = 276;
constexpr uint32_t MSG_MSTP = 282;

const switchTrunkT *trunkOf_f(absPortNumT port) { return switchPortGetTrunk(port); }

bool sameTrunk_f(absPortNumT a, absPortNumT b)
{
    const switchTrunkT *trunk = trunkOf_f(a);
    return trunk != nullptr && trunk == trunkOf_f(b);
}

// A ring port stands for its trunk by the trunk's first port.
absPortNumT ringPortOf_f(absPortNumT port)
{
    absPortNumT first = port;
    return switchPortGetTrunkFirstPort(port, &first) != 0 ? first : port;
}

// The first tagged port of the VLAN after the cursor that is neither
// `other` nor in its trunk; SWITCH_PORT_NONE when none.
absPortNumT nextTagged_f(const switchPortMapT *tagged, absPortNumT other)
{
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(tagged, &cursor) == 0) {
        if (cursor != other && !sameTrunk_f(cursor, other))
            return cursor;
    }
    return SWITCH_PORT_NONE;
}

}  // namespace

uint32_t zoltCtrlVlanCheck(uint32_t vid, utlPrintHandleT handle)
{
    const vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan == nullptr)
        return 0;
    if (switchPortMapIsEmpty(&vlan->untaggedPorts) == 0)
        return zoltMsgError(handle, MSG_UNTAGGED_IN_CONTROL);
    // All members of one trunk count as one port.
    uint32_t count = 0;
    const switchTrunkT *trunks[2] = {};
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&vlan->taggedPorts, &cursor) == 0) {
        const switchTrunkT *trunk = trunkOf_f(cursor);
        if (trunk != nullptr && ((count > 0 && trunks[0] == trunk) || (count > 1 && trunks[1] == trunk)))
            continue;
        if (count < 2)
            trunks[count] = trunk;
        ++count;
    }
    if (count != 2)
        return zoltMsgError(handle, MSG_TWO_TAGGED);
    if (zoltApiIsControlVlan(vid) != 0)
        return zoltMsgError(handle, MSG_ALREADY_CONTROL);
    if (zoltApiIsDataVlan(vid) != 0)
        return zoltMsgError(handle, MSG_ALREADY_DATA);
    const vlanKeyT key = vlanKeyOf(vlan);
    if (vlanIsStatic(&key) == 0)
        return zoltMsgError(handle, MSG_DYNAMIC, key.name);
    return 1;
}

uint32_t zoltRingPortsFind(uint32_t vid, const switchPortMapT *primary, absPortNumT ports[2],
                           utlPrintHandleT handle)
{
    const vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan == nullptr)
        return zoltMsgError(handle, MSG_TWO_TAGGED);
    const switchPortMapT *tagged = &vlan->taggedPorts;
    absPortNumT first = SWITCH_PORT_NONE;
    if (primary != nullptr) {
        absPortNumT cursor = SWITCH_PORT_START;
        if (switchPortMapGetNextPort(primary, &cursor) != 0)
            return zoltMsgError(handle, MSG_PORT_NOT_IN_CONTROL, 0u);
        first = cursor;
        while (switchPortMapGetNextPort(primary, &cursor) == 0) {
            if (!sameTrunk_f(cursor, first))
                return zoltMsgError(handle, MSG_PORTS_NOT_ONE_TRUNK);
        }
        if (switchPortMapIsMember(tagged, first) == 0)
            return zoltMsgError(handle, MSG_PORT_NOT_IN_CONTROL, switchPortGetDisplayNum(first));
    } else {
        first = nextTagged_f(tagged, SWITCH_PORT_NONE);
    }
    const absPortNumT second = first != SWITCH_PORT_NONE ? nextTagged_f(tagged, first) : SWITCH_PORT_NONE;
    if (second == SWITCH_PORT_NONE)
        return zoltMsgError(handle, MSG_TWO_TAGGED);
    ports[0] = ringPortOf_f(first);
    ports[1] = ringPortOf_f(second);
    return 1;
}

uint32_t zoltRingPortsCheck(utlPrintHandleT handle, absPortNumT port0, absPortNumT port1)
{
    if (mstpApiMstpEnabledGet() != 0)
        return zoltMsgError(handle, MSG_MSTP);
    switchPortMapT ports{};
    zoltRingPortMapGet(port0, port1, &ports);
    const uint32_t lacp = lacpApiLacpEnabledGet();
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&ports, &cursor) == 0) {
        const char *user = nullptr;
        if (lacp != 0 && lacpApiPortManagedByLacpGet(switchPortGet(cursor)) != 0)
            user = "enabled by LACP";
        else if (stpPortActiveAnywhere(cursor) != 0)
            user = "enabled by spanning tree protocol";
        else if (garpPortGvrpEnabledGet(cursor) != 0)
            user = "enabled by GVRP";
        if (user != nullptr)
            return zoltMsgError(handle, MSG_PORT_IN_USE, switchPortGetDisplayNum(cursor), user);
    }
    return 1;
}
