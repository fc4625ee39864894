// What the other layers ask of ring protection and tell it: the ring-port,
// control-VLAN, data-VLAN and blocking queries, ports joining a VLAN, and
// link events.
#include "stp.h"
#include "swiportvlan.h"
#include "switrunk.h"
#include "vlan.h"
#include "zoltint.h"

namespace {

// The ring ports of every domain, a trunk member replaced by all members
// of its trunk.
switchPortMapT ringPortMap_f()
{
    switchPortMapT all{};
    for (uint32_t index = 0; index < ZOLT_DOMAINS; ++index) {
        if (const zoltDomainT *domain = zoltDomainByIndex(index); domain != nullptr) {
            switchPortMapT ports{};
            zoltRingPortMapGet(domain->ringPort[0], domain->ringPort[1], &ports);
            switchPortMapMerge(&ports, &all);
        }
    }
    return all;
}

uint32_t inVlan_f(uint32_t vid, absPortNumT port)
{
    return vlanIsPortTagged(vid, port) != 0 || vlanIsPortUntagged(vid, port) != 0 ? 1 : 0;
}

// A link event on a trunk member counts for the trunk's first port, and
// only when no other member is up: SWITCH_PORT_NONE when it is ignored.
absPortNumT eventPort_f(absPortNumT port)
{
    const switchTrunkT *trunk = switchPortGetTrunk(port);
    if (trunk == nullptr)
        return port;
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&trunk->memberMap, &cursor) == 0) {
        if (cursor != port && switchPortIsLinkUp(cursor) != 0 && switchPortIsEnabled(cursor) != 0)
            return SWITCH_PORT_NONE;
    }
    absPortNumT first = SWITCH_PORT_NONE;
    return switchPortGetTrunkFirstPort(port, &first) != 0 ? first : SWITCH_PORT_NONE;
}

// Calls visit(domain, ring port index) for each ring port of an enabled
// domain that is the port, domains in index order; the number of calls.
template <typename visitT>
uint32_t forEachRingPort_f(absPortNumT port, visitT visit)
{
    uint32_t calls = 0;
    for (uint32_t index = 0; index < ZOLT_DOMAINS; ++index) {
        zoltDomainT *domain = zoltDomainByIndex(index);
        if (domain == nullptr || domain->enabled == 0)
            continue;
        for (uint32_t ring = 0; ring < 2; ++ring) {
            if (domain->ringPort[ring] == port) {
                visit(domain, ring);
                ++calls;
            }
        }
    }
    return calls;
}

void linkDown_f(absPortNumT port)
{
    forEachRingPort_f(port, [port](zoltDomainT *domain, uint32_t ring) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nZOLT %s, Port %P port down", domain->name,
                       switchPortGetDisplayNum(port));
        zoltFdbFlush(domain);
        if (domain->mode == ZOLT_MODE_MASTER)
            zoltMasterRingPortDown(domain, ring);
        else
            zoltTransitRingPortDown(domain, ring);
    });
}

void linkUp_f(absPortNumT port)
{
    // The link change may have put a blocked port back into its VLANs.
    const uint32_t rings = forEachRingPort_f(port, [](zoltDomainT *domain, uint32_t ring) {
        if (domain->blockState[ring] == ZOLT_BLOCK_BLOCKED) {
            zoltPortBlock(domain, ring);
            zoltPortEventLog(domain, ring, ZOLT_EVENT_BLOCKING, nullptr);
        }
    });
    if (rings == 0)
        return;
    forEachRingPort_f(port, [port](zoltDomainT *domain, uint32_t ring) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nZOLT %s, Port %P port up", domain->name,
                       switchPortGetDisplayNum(port));
        if (domain->mode == ZOLT_MODE_MASTER)
            zoltMasterRingPortUp(domain, ring);
        else
            zoltTransitRingPortUp(domain, ring);
    });
}

}  // namespace

uint32_t zoltApiIsRingPort(absPortNumT port)
{
    for (uint32_t index = 0; index < ZOLT_DOMAINS; ++index) {
        const zoltDomainT *domain = zoltDomainByIndex(index);
        if (domain != nullptr && vlanIsPortTagged(domain->controlVid, port) != 0)
            return 1;
    }
    return 0;
}

uint32_t zoltApiIsControlVlan(uint32_t vid)
{
    return vid <= ZOLT_VID_MAX && zolt_g.ctrlVlan[vid].isControl != 0 ? 1 : 0;
}

uint32_t zoltApiIsDataVlan(uint32_t vid)
{
    for (uint32_t index = 0; index < ZOLT_DOMAINS; ++index) {
        const zoltDomainT *domain = zoltDomainByIndex(index);
        if (domain != nullptr && zoltDataVlanFind(domain, nullptr, vid) != nullptr)
            return 1;
    }
    return 0;
}

uint32_t zoltApiIsPortVlanBlocked(absPortNumT port, uint32_t vid)
{
    absPortNumT ringPort = port;
    switchPortGetTrunkFirstPort(port, &ringPort);
    for (uint32_t index = 0; index < ZOLT_DOMAINS; ++index) {
        const zoltDomainT *domain = zoltDomainByIndex(index);
        if (domain == nullptr || domain->enabled == 0)
            continue;
        for (uint32_t i = 0; i < 2; ++i) {
            if (domain->ringPort[i] == ringPort && domain->blockState[i] == ZOLT_BLOCK_BLOCKED &&
                zoltDataVlanFind(domain, nullptr, vid) != nullptr)
                return 1;
        }
    }
    return 0;
}

void zoltApiVlanPortsAdded(uint32_t vid, const switchPortMapT *ports)
{
    for (uint32_t index = 0; index < ZOLT_DOMAINS; ++index) {
        const zoltDomainT *domain = zoltDomainByIndex(index);
        if (domain == nullptr || domain->enabled == 0 || zoltDataVlanFind(domain, nullptr, vid) == nullptr)
            continue;
        for (uint32_t i = 0; i < 2; ++i) {
            if (domain->blockState[i] != ZOLT_BLOCK_BLOCKED)
                continue;
            switchPortMapT ring{};
            zoltRingPortMapGet(domain->ringPort[i], domain->ringPort[i], &ring);
            if (switchPortMapIntersects(&ring, ports) != 0)
                switchPortVlanDisable(domain->ringPort[i], vid, SWITCH_VLAN_REASON_RING, 0);
        }
    }
}

uint32_t zoltApiStpRingPortGet(const stpInstanceT *instance, absPortNumT *port)
{
    *port = SWITCH_PORT_NONE;
    const switchPortMapT ports = ringPortMap_f();
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&ports, &cursor) == 0) {
        bool found = instance == nullptr;
        utlListIterT iterator{};
        if (!found && instance->vlanList != nullptr && utlListIterInit(&iterator, instance->vlanList) == 0) {
            while (const auto *entry = reinterpret_cast<const stpVlanEntryT *>(utlListIterNext(&iterator))) {
                if (inVlan_f(entry->vid, cursor) != 0) {
                    found = true;
                    break;
                }
            }
        }
        if (found) {
            *port = cursor;
            return 1;
        }
    }
    return 0;
}

uint32_t zoltApiTrunkHasRingPort(const switchTrunkT *trunk)
{
    const switchPortMapT ports = ringPortMap_f();
    return trunk != nullptr && switchPortMapIntersects(&ports, &trunk->memberMap) != 0 ? 1 : 0;
}

void zoltApiLinkUpDown(absPortNumT port, uint32_t up)
{
    const absPortNumT ringPort = eventPort_f(port);
    if (ringPort == SWITCH_PORT_NONE)
        return;
    if (up != 0)
        linkUp_f(ringPort);
    else
        linkDown_f(ringPort);
}
