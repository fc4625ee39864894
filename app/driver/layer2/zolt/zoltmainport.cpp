// The ring ports in the data VLANs: blocking and unblocking them, adding
// and removing data VLANs, flushing what was learnt on them, and whether a
// ring port can carry frames.
#include "ipgarp.h"
#include "swiportvlan.h"
#include "swiprim.h"
#include "switrunk.h"
#include "utlsprint.h"
#include "vlan.h"
#include "zoltint.h"

namespace {

uint32_t isMember_f(uint32_t vid, absPortNumT port)
{
    return vlanIsPortTagged(vid, port) != 0 || vlanIsPortUntagged(vid, port) != 0 ? 1 : 0;
}

// Takes the ring port out of (block 1) or puts it back into (0) one VLAN.
void portVlan_f(const zoltDomainT *domain, uint32_t index, uint32_t vid, uint32_t block)
{
    const absPortNumT port = domain->ringPort[index];
    if (block != 0)
        switchPortVlanDisable(port, vid, SWITCH_VLAN_REASON_RING, 0);
    else
        switchPortVlanEnable(port, vid, SWITCH_VLAN_REASON_RING, 0);
    zoltDebugPrint(domain, ZOLT_DEBUG_INFO, block != 0 ? "\r\nBlock ZOLT:%s port:%u VLAN:%u" : "\r\nUnblock ZOLT:%s port:%u VLAN:%u",
                   domain->name, switchPortGetDisplayNum(port), vid);
}

void allVlans_f(zoltDomainT *domain, uint32_t index, uint32_t block)
{
    utlListIterT iterator{};
    if (domain->dataVlans != nullptr && utlListIterInit(&iterator, domain->dataVlans) == 0) {
        while (const auto *record = reinterpret_cast<const zoltDataVlanT *>(utlListIterNext(&iterator)))
            portVlan_f(domain, index, record->vid, block);
    }
    domain->blockState[index] = block != 0 ? ZOLT_BLOCK_BLOCKED : ZOLT_BLOCK_FORWARDING;
}

// A data VLAN added to (block 1) or removed from (0) an enabled domain
// follows the ring ports the domain holds blocked.
void followBlocked_f(const zoltDomainT *domain, uint32_t vid, uint32_t block)
{
    if (domain->enabled == 0)
        return;
    for (uint32_t index = 0; index < 2; ++index) {
        if (domain->blockState[index] == ZOLT_BLOCK_BLOCKED && isMember_f(vid, domain->ringPort[index]) != 0)
            portVlan_f(domain, index, vid, block);
    }
}

}  // namespace

void zoltPortBlock(zoltDomainT *domain, uint32_t portIndex) { allVlans_f(domain, portIndex & 1, 1); }

void zoltPortUnblock(zoltDomainT *domain, uint32_t portIndex) { allVlans_f(domain, portIndex & 1, 0); }

void zoltFdbFlush(zoltDomainT *domain)
{
    // A trunk ring port learns on all its members.
    switchPortMapT ports{};
    zoltRingPortMapGet(domain->ringPort[0], domain->ringPort[1], &ports);
    utlListIterT iterator{};
    if (domain->dataVlans == nullptr || utlListIterInit(&iterator, domain->dataVlans) != 0)
        return;
    while (const auto *record = reinterpret_cast<const zoltDataVlanT *>(utlListIterNext(&iterator))) {
        absPortNumT cursor = SWITCH_PORT_START;
        while (switchPortMapGetNextPort(&ports, &cursor) == 0) {
            ipArpQueueDeleteBySwitchPortAndVlan(cursor, record->vid, 0);
            switchMacDeleteAllByVlanAndPort(record->vid, cursor, 0);
        }
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nFlush FDB ZOLT: %s  vid: %u", domain->name, record->vid);
    }
}

uint32_t zoltDataVlanAdd(zoltDomainT *domain, const vlanKeyT *key)
{
    auto *record = static_cast<zoltDataVlanT *>(utlFreeListGetZeroed(&zolt_g.dataVlanRecords));
    if (record == nullptr)
        return 0;
    utlSnprint(record->name, sizeof record->name, "%s", key->name);
    record->vid = key->vid;
    utlListAdd(domain->dataVlans, reinterpret_cast<uintptr_t>(record));
    followBlocked_f(domain, record->vid, 1);
    return 1;
}

uint32_t zoltDataVlanDelete(zoltDomainT *domain, zoltDataVlanT *record)
{
    if (utlListFindRemove(domain->dataVlans, reinterpret_cast<uintptr_t>(record)) == 0)
        return 0;
    followBlocked_f(domain, record->vid, 0);
    utlFreeListPut(&zolt_g.dataVlanRecords, record);
    return 1;
}

uint32_t zoltPortIsUp(absPortNumT port)
{
    const switchTrunkT *trunk = switchPortGetTrunk(port);
    if (trunk == nullptr)
        return switchPortIsLinkUp(port) != 0 && switchPortIsEnabled(port) != 0 ? 1 : 0;
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&trunk->memberMap, &cursor) == 0) {
        if (switchPortIsLinkUp(cursor) != 0 && switchPortIsEnabled(cursor) != 0)
            return 1;
    }
    return 0;
}

void zoltRingPortMapGet(absPortNumT port0, absPortNumT port1, switchPortMapT *map)
{
    *map = switchPortMapT{};
    for (const absPortNumT port : {port0, port1}) {
        if (switchPortIsValid(port) == 0)
            continue;
        const switchTrunkT *trunk = switchPortGetTrunk(port);
        if (trunk != nullptr)
            switchPortMapMerge(&trunk->memberMap, map);
        else
            switchPortMapAddPort(map, port);
    }
}
