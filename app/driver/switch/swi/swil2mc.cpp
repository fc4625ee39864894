// Layer-2 multicast group entries for IGMP and MLD snooping. For every
// instance the group's entry is searched (slot 100), its members computed
// from the requested port, the VLAN's multicast router ports and the CPU
// port, and written back (slot 98) or deleted (slot 99). Reserved groups
// that routing protocols use are never touched.
#include "swil2mc.h"

#include <cstring>

#include "ipgigmp.h"
#include "ipgmchw.h"
#include "swiprim.h"
#include "swiprimwalk.h"
#include "swistatic.h"
#include "vlan.h"

namespace {

constexpr uint32_t WORD_BITS = 32;
constexpr uint8_t IGMP_ALL_ROUTERS_MAC[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x02};
constexpr uint8_t MLD_ALL_ROUTERS[6] = {0x33, 0x33, 0x00, 0x00, 0x00, 0x02};
// The IPv4 groups always reserved, and those reserved unless the short test is asked for.
constexpr uint8_t IGMP_ALWAYS[] = {0x04, 0x0D};
constexpr uint8_t IGMP_FULL_TEST[] = {0x02, 0x05, 0x06, 0x09, 0x0F};
// The reserved IPv6 group MACs' last bytes; the skip option starts at the third.
constexpr uint8_t MLD_RESERVED[] = {0x01, 0x02, 0x04, 0x05, 0x06, 0x09};
constexpr uint32_t MLD_SKIP_FIRST = 2;

void bitSet_f(uint32_t *pair, uint32_t devicePort, bool on)
{
    if (devicePort >= SWITCH_DEV_PORT_MAX)
        return;
    const uint32_t word = devicePort >= WORD_BITS ? 0 : 1;
    const uint32_t bit = 1U << (devicePort % WORD_BITS);
    pair[word] = on ? pair[word] | bit : pair[word] & ~bit;
}

// The port's device port when the port is on the instance.
bool portOn_f(absPortNumT port, const switchInstanceT *instance, uint32_t *devicePort)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt != instance)
        return false;
    *devicePort = record->portOnDevice;
    return true;
}

const switchPortMapT *untagged_f(uint32_t vid)
{
    const vlanRecordT *vlan = vid < VLAN_VID_LIMIT ? vlanGetVlanPt(vid) : nullptr;
    return vlan != nullptr ? &vlan->untaggedPorts : &switchPortMapEmpty_g;
}

// The instance's router ports of the VLAN: the ports of IGMP snooping's
// router group less the disabled all-groups ports, or the members of the
// MLD all-routers entry.
void igmpRouters_f(switchInstanceT *instance, uint32_t vid, uint32_t *pair)
{
    const vlanRecordT *vlan = vid < VLAN_VID_LIMIT ? vlanGetVlanPt(vid) : nullptr;
    const switchPortMapT *routers = vlan != nullptr ? igmpSnoopGroupPortMap(vlan, IGMP_ALL_ROUTERS) : nullptr;
    const uint32_t index = instance->index;
    pair[0] = routers != nullptr ? routers->word[2 * index] & ~igmpAllGroupsDisabled_g.word[2 * index] : 0;
    pair[1] = routers != nullptr ? routers->word[2 * index + 1] & ~igmpAllGroupsDisabled_g.word[2 * index + 1] : 0;
}

void mldRouters_f(switchInstanceT *instance, uint32_t vid, uint32_t *pair)
{
    pair[0] = pair[1] = 0;
    auto search = switchSlotOf<switchL2McSearchFnT>(instance, SWITCH_SLOT_L2MC_SEARCH);
    switchL2McEntryT entry{};
    if (search != nullptr && search(instance, MLD_ALL_ROUTERS, vid, &entry) == 0) {
        pair[0] = entry.word[2];
        pair[1] = entry.word[3];
    }
}

enum class cpuT { keep, add, remove };
enum class kindT { igmp, mld };

struct changeT {
    kindT kind;
    const uint8_t *mac;
    uint32_t vid;
    absPortNumT port;       // SWITCH_PORT_NONE: none
    bool addPort;           // add the port, or take it (and the leaving ports) out
    const switchPortMapT *leaving;
    bool routers;           // the router ports join the group
    bool replace;           // the members become the router ports (and the CPU)
    cpuT cpu;
};

// The group update over every instance; 0, or the first negative search result.
int32_t groupUpdate_f(const changeT &change)
{
    switchPortMapT members{};
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr || (change.kind == kindT::mld && instance->chipKind != SWITCH_CHIP_KIND_6))
            continue;
        auto search = switchSlotOf<switchL2McSearchFnT>(instance, SWITCH_SLOT_L2MC_SEARCH);
        auto add = switchSlotOf<switchL2McAddFnT>(instance, SWITCH_SLOT_L2MC_ADD);
        auto remove = switchSlotOf<switchL2McDeleteFnT>(instance, SWITCH_SLOT_L2MC_DELETE);
        if (search == nullptr || add == nullptr)
            continue;
        switchL2McEntryT entry{};
        const int32_t found = search(instance, change.mac, change.vid, &entry);
        if (found < 0)
            return found;
        uint32_t pair[2] = {0, 0};
        if (found == 0 && !change.replace) {
            pair[0] = entry.word[2];
            pair[1] = entry.word[3];
        }
        uint32_t devicePort = 0;
        if (change.port != SWITCH_PORT_NONE && portOn_f(change.port, instance, &devicePort))
            bitSet_f(pair, devicePort, change.addPort);
        if (change.leaving != nullptr) {
            pair[0] &= ~change.leaving->word[2 * index];
            pair[1] &= ~change.leaving->word[2 * index + 1];
        }
        uint32_t routers[2] = {0, 0};
        if (change.routers) {
            if (change.kind == kindT::igmp)
                igmpRouters_f(instance, change.vid, routers);
            else
                mldRouters_f(instance, change.vid, routers);
        }
        uint32_t requested[2] = {pair[0] & ~routers[0], pair[1] & ~routers[1]};
        bitSet_f(requested, instance->cpuDevPort, false);
        pair[0] |= routers[0];
        pair[1] |= routers[1];
        if (change.cpu != cpuT::keep)
            bitSet_f(pair, instance->cpuDevPort, change.cpu == cpuT::add);
        members.word[2 * index] = pair[0];
        members.word[2 * index + 1] = pair[1];
        const bool empty = requested[0] == 0 && requested[1] == 0 && routers[0] == 0 && routers[1] == 0;
        if (!change.addPort && !change.replace && empty) {
            if (found == 0 && remove != nullptr)
                remove(instance, change.mac, change.vid);
            continue;
        }
        add(instance, change.mac, change.vid, &members, untagged_f(change.vid));
    }
    return SWITCH_OK;
}

// The port as the hardware groups know it: a trunk member as its trunk's master.
absPortNumT master_f(absPortNumT port)
{
    switchPortMapT map{};
    switchPortMapAddPort(&map, port);
    switchTrunkReduceToMasters(&map);
    absPortNumT cursor = SWITCH_PORT_START;
    return switchPortMapGetNextPort(&map, &cursor) == 0 ? cursor : port;
}

// The leaving ports less the other members of the port's trunk, which stay.
switchPortMapT leaving_f(absPortNumT port, const switchPortMapT *leaving)
{
    switchPortMapT kept = *leaving;
    switchPortMapT trunk{};
    if (switchPortGetTrunkPortMap(port, &trunk) != 0) {
        switchPortMapRemovePort(&trunk, port);
        switchPortMapSubtract(&trunk, &kept);
    }
    return kept;
}

// IGMP operations wait while snooping is off and multicast routing has the groups.
bool igmpIdle_f()
{
    return igmpSnoopEnabled() == 0 && ipMcastHwRouting_g != 0;
}

}  // namespace

uint32_t switchIgmpMacIsReserved(const uint8_t *mac, uint32_t shortTest)
{
    if (std::memcmp(mac, IGMP_ALL_ROUTERS_MAC, 5) != 0)
        return 0;
    for (uint8_t last : IGMP_ALWAYS) {
        if (mac[5] == last)
            return 1;
    }
    if (shortTest != 0)
        return 0;
    for (uint8_t last : IGMP_FULL_TEST) {
        if (mac[5] == last)
            return 1;
    }
    return 0;
}

int32_t switchIgmpPortAdd(absPortNumT port, uint32_t vid, uint32_t group, uint32_t shortTest)
{
    uint8_t mac[6];
    igmpGroupMacGet(mac, group);
    if (igmpIdle_f() || switchIgmpMacIsReserved(mac, shortTest) != 0)
        return SWITCH_OK;
    return groupUpdate_f({kindT::igmp, mac, vid, master_f(port), true, nullptr, true, false, cpuT::add});
}

int32_t switchIgmpPortRemove(absPortNumT port, uint32_t vid, uint32_t group, const switchPortMapT *leaving,
                             uint32_t shortTest)
{
    uint8_t mac[6];
    igmpGroupMacGet(mac, group);
    if (igmpIdle_f() || switchIgmpMacIsReserved(mac, shortTest) != 0)
        return SWITCH_OK;
    const absPortNumT master = master_f(port);
    const switchPortMapT going = leaving != nullptr ? leaving_f(master, leaving) : switchPortMapT{};
    return groupUpdate_f({kindT::igmp, mac, vid, master, false, leaving != nullptr ? &going : nullptr, true, false,
                          cpuT::keep});
}

int32_t switchIgmpGroupCpuSet(uint32_t vid, const uint8_t *mac, uint32_t shortTest, uint32_t on)
{
    if (igmpIdle_f() || switchIgmpMacIsReserved(mac, shortTest) != 0)
        return SWITCH_OK;
    return groupUpdate_f({kindT::igmp, mac, vid, SWITCH_PORT_NONE, true, nullptr, true, true,
                          on != 0 ? cpuT::add : cpuT::remove});
}

int32_t switchIgmpGroupRefresh(absPortNumT port, uint32_t vid, uint32_t group, uint32_t shortTest)
{
    uint8_t mac[6];
    igmpGroupMacGet(mac, group);
    if (igmpIdle_f() || switchIgmpMacIsReserved(mac, shortTest) != 0)
        return SWITCH_OK;
    const switchPortT *record = switchPortGet(port);
    if (record != nullptr && record->switchInstPt != nullptr) {
        const uint32_t *excluded = &igmpAllGroupsDisabled_g.word[2 * record->switchInstPt->index];
        uint32_t bit[2] = {0, 0};
        bitSet_f(bit, record->portOnDevice, true);
        if ((excluded[0] & bit[0]) != 0 || (excluded[1] & bit[1]) != 0)
            return SWITCH_OK;
    }
    return switchWalkStatus(switchL2MulticastRefresh(mac, vid));
}

int32_t switchIgmpGroupDelete(uint32_t vid, uint32_t group)
{
    if (igmpIdle_f())
        return SWITCH_OK;
    uint8_t mac[6];
    igmpGroupMacGet(mac, group);
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        auto search = switchSlotOf<switchL2McSearchFnT>(instance, SWITCH_SLOT_L2MC_SEARCH);
        auto remove = switchSlotOf<switchL2McDeleteFnT>(instance, SWITCH_SLOT_L2MC_DELETE);
        switchL2McEntryT entry{};
        if (search != nullptr && remove != nullptr && search(instance, mac, vid, &entry) == 0)
            remove(instance, mac, vid);
    }
    return SWITCH_OK;
}

void switchIgmpRouterPortsExclude(uint32_t vid, switchPortMapT *a, switchPortMapT *b)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        auto search = switchSlotOf<switchL2McSearchFnT>(instance, SWITCH_SLOT_L2MC_SEARCH);
        switchL2McEntryT entry{};
        if (search == nullptr || search(instance, IGMP_ALL_ROUTERS_MAC, vid, &entry) != 0)
            continue;
        for (uint32_t w = 0; w < 2; ++w) {
            a->word[2 * index + w] &= ~entry.word[2 + w];
            b->word[2 * index + w] &= ~entry.word[2 + w];
        }
    }
}

void switchMldGroupMacMake(uint8_t *mac, const uint8_t *address)
{
    constexpr uint32_t ADDRESS_TAIL = 12;
    mac[0] = 0x33;
    mac[1] = 0x33;
    std::memcpy(mac + 2, address + ADDRESS_TAIL, 4);
}

uint32_t switchMldMacIsReserved(const uint8_t *mac, uint32_t skip)
{
    if (std::memcmp(mac, MLD_ALL_ROUTERS, 5) != 0)
        return 0;
    for (uint32_t n = skip != 0 ? MLD_SKIP_FIRST : 0; n < sizeof MLD_RESERVED; ++n) {
        if (mac[5] == MLD_RESERVED[n])
            return 1;
    }
    return 0;
}

uint32_t switchMldGroupIsReserved(const uint8_t *address, uint32_t skip)
{
    const bool localScope = address[0] == 0xFF && (address[1] == 0x01 || address[1] == 0x02);
    uint8_t mac[6];
    switchMldGroupMacMake(mac, address);
    return localScope && switchMldMacIsReserved(mac, skip) != 0 ? 1 : 0;
}

int32_t switchMldRouterPortAdd(uint32_t vid, absPortNumT port)
{
    switchPortMapT members{};
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr)
            continue;
        if (instance->chipKind != SWITCH_CHIP_KIND_6)
            break;
        auto search = switchSlotOf<switchL2McSearchFnT>(instance, SWITCH_SLOT_L2MC_SEARCH);
        auto add = switchSlotOf<switchL2McAddFnT>(instance, SWITCH_SLOT_L2MC_ADD);
        uint32_t devicePort = 0;
        if (search == nullptr || add == nullptr || !portOn_f(port, instance, &devicePort))
            continue;
        switchL2McEntryT entry{};
        const int32_t found = search(instance, MLD_ALL_ROUTERS, vid, &entry);
        if (found < 0)
            return found;
        uint32_t pair[2] = {found == 0 ? entry.word[2] : 0, found == 0 ? entry.word[3] : 0};
        bitSet_f(pair, devicePort, true);
        members.word[2 * index] = pair[0];
        members.word[2 * index + 1] = pair[1];
        add(instance, MLD_ALL_ROUTERS, vid, &members, untagged_f(vid));
    }
    return SWITCH_OK;
}

int32_t switchMldPortAdd(uint32_t vid, absPortNumT port, const uint8_t *address, uint32_t skip)
{
    if (switchMldGroupIsReserved(address, skip) != 0)
        return SWITCH_OK;
    uint8_t mac[6];
    switchMldGroupMacMake(mac, address);
    const bool routers = switchMldMacIsReserved(mac, skip) == 0;
    return groupUpdate_f({kindT::mld, mac, vid, port, true, nullptr, routers, false, cpuT::add});
}

int32_t switchMldPortRemove(absPortNumT port, uint32_t vid, const uint8_t *address, const switchPortMapT *leaving,
                            uint32_t skip)
{
    if (switchMldGroupIsReserved(address, skip) != 0)
        return SWITCH_OK;
    uint8_t mac[6];
    switchMldGroupMacMake(mac, address);
    const switchPortMapT going = leaving != nullptr ? leaving_f(port, leaving) : switchPortMapT{};
    return groupUpdate_f({kindT::mld, mac, vid, port, false, leaving != nullptr ? &going : nullptr, true, false,
                          cpuT::keep});
}

int32_t switchMldGroupCpuSet(uint32_t vid, const uint8_t *mac, uint32_t skip, uint32_t on)
{
    if (switchMldMacIsReserved(mac, skip) != 0)
        return SWITCH_OK;
    return groupUpdate_f({kindT::mld, mac, vid, SWITCH_PORT_NONE, true, nullptr, true, true,
                          on != 0 ? cpuT::add : cpuT::remove});
}
