// The port services of the VLAN module: acceptable frames, the counts of a
// port's VLAN memberships, its speeds and the trunk members of a map.
#include "swiprim.h"

#include "swiint.h"
#include "swiportop.h"
#include "swiportvlan.h"
#include "swistatic.h"
#include "switrace.h"
#include "switrunk.h"

int32_t switchPortSetAcceptable(absPortNumT port, uint32_t acceptable, uint32_t out)
{
    constexpr uint32_t MSG_ACCEPTABLE = 298;
    constexpr uint32_t LINE = __LINE__;
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->acceptable == 0) {
        switchTraceError("%s, line %u - Failed to determine acceptable frames state for port %P",
                         "switchPortSetAcceptable", LINE, switchPortGetDisplayNum(port));
        return SWITCH_ERR_NO_PORT;
    }
    if (acceptable == record->acceptable || (acceptable != SWITCH_ACCEPT_ALL && acceptable != SWITCH_ACCEPT_TAGGED))
        return SWITCH_OK;
    switchMsg(out, UTL_MSG_SEVERITY_INFO, MSG_ACCEPTABLE, switchPortGetDisplayNum(port),
              acceptable == SWITCH_ACCEPT_ALL ? "Admit All Frames" : "Admit Only VLAN-tagged Frames");
    switchPortSetAcceptableHw(port, acceptable);
    return SWITCH_OK;
}

namespace {

int32_t countUpdate_f(absPortNumT port, uint32_t up, uint16_t switchPortT::*count, uint8_t switchPortT::*member)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return SWITCH_ERR_NO_PORT;
    uint16_t &value = record->*count;
    if (up != 0)
        ++value;
    else if (value > 0)
        --value;
    record->*member = value != 0 ? 1 : 0;
    return SWITCH_OK;
}

}  // namespace

int32_t switchPortUntaggedVlanCountUpdate(absPortNumT port, uint32_t up)
{
    return countUpdate_f(port, up, &switchPortT::untaggedCount, &switchPortT::untaggedMember);
}

int32_t switchPortTaggedVlanCountUpdate(absPortNumT port, uint32_t up)
{
    return countUpdate_f(port, up, &switchPortT::taggedCount, &switchPortT::taggedMember);
}

uint32_t switchPortIsVlanDisabled(absPortNumT port, uint32_t vid)
{
    const switchPortMapT *takenOut = switchVlanDisabledMapGet(vid);
    return takenOut != nullptr && switchPortMapIsMember(takenOut, port) != 0 ? 1 : 0;
}

uint32_t switchPortSpeedGet(absPortNumT port, uint32_t *ifSpeed, uint32_t *ifHighSpeed)
{
    if (switchPortGet(port) == nullptr)
        return 0;
    constexpr uint32_t BITS_PER_MBIT = 1000000;
    const uint32_t mbps = switchPortGetSpeedMbps(port);
    *ifHighSpeed = mbps;
    // A 10 Gbit/s port's speed does not fit the 32-bit counter: the cap.
    const uint64_t bits = static_cast<uint64_t>(mbps) * BITS_PER_MBIT;
    *ifSpeed = switchPortIsLinkUp(port) == 0 ? 0 : bits > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bits);
    return 1;
}

void switchPortMapTrunkMembersGet(uint32_t, const switchPortMapT *map, switchPortMapT *out)
{
    switchPortMapClear(out);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) != 0 && switchPortInTrunk(port) != 0)
            switchPortMapAddPort(out, port);
    }
}

void switchPortMapArpDelete(uint32_t, const switchPortMapT *ports)
{
    if (switchNeighbours_g.arpFlush == nullptr)
        return;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) != 0)
            switchNeighbours_g.arpFlush(port, 0);
    }
}
