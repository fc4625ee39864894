// Each VLAN's interface: its operational state follows its member ports'
// links, its speed is the average of its untagged members', its MTU is
// set here and handed to the routes the chips carry through it; and the
// VLAN services of GVRP, the port tests and the sessions.
#include <cstdio>
#include <cstring>

#include "swiip4.h"
#include "trg.h"
#include "utlprint.h"
#include "utlstr.h"
#include "vlanint.h"

namespace {

// 1 when the port is in a trunk in which another member is up, active and collecting.
bool trunkPartnerCollecting_f(absPortNumT port)
{
    switchPortMapT trunk{};
    if (switchPortGetTrunkPortMap(port, &trunk) == 0)
        return false;
    bool partner = false;
    vlanForEachPort(&trunk, [&](absPortNumT other) {
        if (other != port && switchPortGetOperStatus(other) == IF_STATUS_UP && lacpApiPortCollectingGet(other) != 0)
            partner = true;
    });
    return partner;
}

}  // namespace

int32_t vlanPortLinkStateChange(absPortNumT port, uint32_t linkState)
{
    // 1 is up; 2, and a caller's 0, down.
    const uint32_t state = linkState == IF_STATUS_UP ? IF_STATUS_UP : IF_STATUS_DOWN;
    for (vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        const switchPortMapT members = vlanMembers(vlan);
        if (switchPortMapIsMember(&members, port) == 0 || vlan->ifEntry == nullptr)
            continue;
        if (vlan->ifEntry->ifOperStatus != state) {
            uint32_t changed = 0;
            if (state == IF_STATUS_UP) {
                ifOperStatusSet(vlan->ifEntry->ifIndex, IF_STATUS_UP);
                trgInterfaceEventRaise(vlanInterfaceId(vlan->vid), IF_STATUS_UP);
                changed = IF_STATUS_UP;
            } else if (state == IF_STATUS_DOWN) {
                if (vlanMapAnyPortUp(&members) == 0) {
                    ifOperStatusSet(vlan->ifEntry->ifIndex, IF_STATUS_DOWN);
                    trgInterfaceEventRaise(vlanInterfaceId(vlan->vid), IF_STATUS_DOWN);
                    changed = IF_STATUS_DOWN;
                }
                if (!trunkPartnerCollecting_f(port)) {
                    igmpSnoopPortDelete(vlan->vid, port);
                    mldSnoopPortDelete(vlan->vid, port);
                }
            }
            if (changed != 0)
                vlanProtocolsLinkNotify(vlan, changed);
        }
        for (const vlanAttachmentT *attachment : vlan->protocolSlots) {
            if (attachment != nullptr && attachment->moduleId == IPV6_MODULE_ID)
                ipv6PortLinkChange(attachment->userData, port, state);
        }
    }
    if (state == IF_STATUS_UP)
        igmpTimerStart();
    return -1;
}

void vlanStartupInterfacesUp()
{
    for (vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->ifEntry == nullptr || vlan->ifEntry->ifOperStatus == IF_STATUS_UP)
            continue;
        const switchPortMapT members = vlanMembers(vlan);
        if (vlanMapAnyPortUp(&members) != 0)
            vlanInterfaceStateSet(vlan, IF_STATUS_UP);
    }
}

uint32_t vlanPortMibIfSpeedCalc(uint32_t ifIndex)
{
    uint32_t vid = 0;
    if (vlanGetVidByIfIndex(ifIndex, &vid) == 0)
        return 0;
    vlanRecordT *vlan = vlanGetVlanPt(vid);
    // Only the ports with link (a non-zero ifSpeed) count, in the sum and in
    // the number the sum is divided by.
    uint64_t sumHigh = 0;
    uint64_t sumTenKilo = 0;
    uint32_t counted = 0;
    vlanForEachPort(&vlan->untaggedPorts, [&](absPortNumT port) {
        uint32_t speed = 0;
        uint32_t highSpeed = 0;
        if (switchPortSpeedGet(port, &speed, &highSpeed) == 0)
            return;
        if (vlan->debugFlags != 0)
            utlPrint(vlan->debugOutput, "\r\nvlanPortMibIfSpeedCalc() ifIndex=%u port=%P ifSpeed=%u ifHighSpeed=%u",
                     ifIndex, port, speed, highSpeed);
        if (speed == 0)
            return;
        sumHigh += highSpeed;
        sumTenKilo += static_cast<uint64_t>(highSpeed) * 10000;
        ++counted;
    });
    constexpr uint32_t SPEED_CAP_MBPS = 4294;
    ifRecordT *entry = vlan->ifEntry;
    if (counted == 0) {
        vlan->ifHighSpeed = 0;
        entry->ifSpeed = 0;
    } else {
        vlan->ifHighSpeed = static_cast<uint32_t>(sumHigh / counted);
        entry->ifSpeed = vlan->ifHighSpeed >= SPEED_CAP_MBPS ? UINT32_MAX
                                                             : static_cast<uint32_t>(sumTenKilo / counted * 100);
    }
    // The record carries the Mbit/s itself once ifSpeed is capped (0 while
    // ifSpeed / 1000000 gives it), so the MIB's ifHighSpeed and the
    // displays' line rate read the VLAN's speed.
    entry->ifHighSpeed = entry->ifSpeed == UINT32_MAX ? vlan->ifHighSpeed : 0;
    if (vlan->debugFlags != 0) {
        utlPrint(vlan->debugOutput, "\r\nvlanPortMibIfSpeedCalc() ifIndex=%u average (%u ports) MIB_ifSpeed=%u", ifIndex,
                 counted, entry->ifSpeed);
        utlPrint(vlan->debugOutput, "\r\ntempIfHighSpeed: %x\n", vlan->ifHighSpeed, 8);
    }
    return 1;
}

uint32_t vlanMtuSet(ifRecordT *entry, uint32_t mtu, uint32_t *min, uint32_t *max)
{
    if (entry == nullptr || entry->ifType != IF_TYPE_L2VLAN)
        return 1;
    if (mtu < VLAN_MTU_MIN || mtu > VLAN_MTU_DEFAULT) {
        *min = VLAN_MTU_MIN;
        *max = VLAN_MTU_DEFAULT;
        return 2;
    }
    // The chips route no longer datagram through the VLAN than it carries:
    // an MTU they do not take is not set, and the routes they did rewrite
    // go back to the one that stays.
    uint32_t vid = 0;
    if (vlanGetVidByIfIndex(entry->ifIndex, &vid) != 0 && switchIp4RouteMtuSet(vid, mtu) == 0) {
        switchIp4RouteMtuSet(vid, entry->ifMtu);
        return 3;
    }
    entry->ifMtu = mtu;
    return 0;
}

uint32_t vlanDynamicCreate(const vlanKeyT *key, uint32_t isStatic, uint32_t, uint32_t)
{
    // The create check: a free VID and an unused name.
    if (key->vid == 0 || key->vid > VLAN_VID_MAX || vlanGetVlanPt(key->vid) != nullptr || vlanListFind(key) != nullptr)
        return 0;
    int32_t status = 0;
    vlanRecordT *vlan = vlanCreate(key, isStatic, VLAN_TYPE_PORT, &status);
    if (vlan == nullptr)
        return 0;
    vlanListAdd(vlan);
    return 1;
}

uint32_t vlanDynamicDestroy(const vlanKeyT *key, uint32_t force, uint32_t, uint32_t)
{
    if (utlStringCaseCompare(key->name, "default") == 0 || key->vid == VLAN_DEFAULT_VID)
        return 0;
    vlanRecordT *vlan = vlanListFindRemove(key);
    if (vlan == nullptr)
        return 0;
    // A static VLAN without force, or one that still has members, stays.
    const switchPortMapT members = vlanMembers(vlan);
    if ((vlan->isStatic != 0 && force == 0) || switchPortMapIsEmpty(&members) == 0) {
        vlanListAdd(vlan);
        return 0;
    }
    vlanDestroy(vlan);
    return 1;
}

namespace {

vlanKeyT testKey_f(absPortNumT port)
{
    vlanKeyT key{};
    std::snprintf(key.name, sizeof(key.name), "Test%u", switchPortGetDisplayNum(port));
    key.vid = port + 101;
    return key;
}

}  // namespace

uint32_t vlanTestVlanCreate(absPortNumT port)
{
    if (port > switchGetLastPortNum())
        return 0;
    const vlanKeyT key = testKey_f(port);
    if (vlanListFind(&key) != nullptr)
        return 0;
    int32_t status = 0;
    vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
    if (vlan == nullptr)
        return 0;
    vlanListAdd(vlan);
    if (vlan->isPrivate != 0 || vlan->isNested != 0)
        return 0;
    switchPortMapT ports{};
    switchPortMapAddPort(&ports, port);
    return vlanAddPorts(vlan, &ports, 0, 0, VLAN_CONSOLE, 1, 0);
}

uint32_t vlanTestVlanDelete(absPortNumT port)
{
    if (port > switchGetLastPortNum())
        return 0;
    const vlanKeyT key = testKey_f(port);
    vlanRecordT *vlan = vlanListFind(&key);
    if (vlan == nullptr)
        return 1;
    const switchPortMapT untagged = vlan->untaggedPorts;
    if (switchPortMapIsEmpty(&untagged) == 0)
        vlanDeletePorts(vlan, &untagged, VLAN_CONSOLE, 1, 0);
    vlanListFindRemove(&key);
    vlanDestroy(vlan);
    return 1;
}

void vlanDebugOutputClose(uint32_t output)
{
    for (vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->debugOutput != output)
            continue;
        vlan->debugFlags = 0;
        vlan->debugOutput = VLAN_CONSOLE;
        vlan->debugTimeout = 0;
        utlTimerStop(&vlan->debugTimer);
    }
}
