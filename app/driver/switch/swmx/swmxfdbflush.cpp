// Flushes of the forwarding database: by port, by trunk, by VLAN and port,
// by a map of device ports, by VLAN, and of a whole instance.
#include "swmxmain.h"
#include "switchkit_device.h"
#include "switchkit_fdb.h"
#include "switrace.h"

namespace {

constexpr uint32_t KIT_NO_MORE = 13;
constexpr uint16_t VID_ARP = 4095;
constexpr uint16_t VID_MASK = 0xFFF;
constexpr int32_t TRUNK_NOT_FOUND = -199;

struct macKeyT {
    uint16_t vid;
    uint8_t mac[6];
    uint32_t isStatic;
};

// Walks the kit's MAC database by destination, handing each entry to
// `visit`; the walk goes on after the entry just handled, so the visitor
// may delete it. The kit's last answer (13 at the end).
template <typename visitorT>
GT_STATUS destinationWalk_f(uint32_t destination, uint32_t staticToo, visitorT visit)
{
    gfdbSetStaticDelEnable(staticToo != 0 ? 1 : 0);
    macKeyT key{};
    GT_STATUS status = gfdbMacDbGetFirstByDest(destination, &key.vid, key.mac, &key.isStatic);
    while (status == GT_OK) {
        visit(key);
        macKeyT next{};
        status = gfdbMacDbGetNextByDest(destination, key.vid, key.mac, &next.vid, next.mac, &next.isStatic);
        key = next;
    }
    return status;
}

GT_STATUS entryDelete_f(uint16_t vid, const uint8_t *mac)
{
    uint32_t wasStatic = 0;
    return gtFdbDelMacEntry(vid, mac, &wasStatic, 1);
}

// The instance's port record of `port`: -195 none, 2 another instance's,
// -198 a port on device beyond the device's port limit.
int32_t ownPortGet_f(switchInstanceT *instance, absPortNumT port, switchPortT **record)
{
    *record = switchPortGet(port);
    if (*record == nullptr)
        return SWITCH_ERR_NO_PORT;
    if ((*record)->switchInstPt != instance)
        return SWMX_NOT_INITIALISED;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    const switchKitDeviceT *device = SwitchKitDeviceGet(static_cast<uint8_t>(dyn->devNum));
    if (device == nullptr || (*record)->portOnDevice >= device->portLimit)
        return SWITCH_ERR_BAD_CONFIG;
    return SWITCH_OK;
}

void learnedCountLower_f(switchPortT *record)
{
    if (record->learnedCount != 0)
        --record->learnedCount;
}

uint32_t trunkWord_f(const switchTrunkT *trunk)
{
    return SWMX_TRUNK_WORD | trunk->tgid;
}

}  // namespace

int32_t swmxMacDeleteAllByPort(switchInstanceT *instance, absPortNumT port, uint32_t staticToo)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByPort [%u]", instance != nullptr ? instance->index : 0);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    switchPortT *record = nullptr;
    const int32_t owned = ownPortGet_f(instance, port, &record);
    if (owned != SWITCH_OK)
        return owned;
    const swmxDynT *dyn = swmxDynGet(instance);
    const uint32_t destination = swmxPortWord(dyn, record->portOnDevice);
    return destinationWalk_f(destination, staticToo, [&](const macKeyT &key) {
        if (key.isStatic != 0 && staticToo == 0)
            return;
        if (entryDelete_f(key.vid, key.mac) == GT_OK)
            learnedCountLower_f(record);
        // The same station may also stand under the ARP VID.
        entryDelete_f(VID_ARP, key.mac);
    });
}

int32_t swmxMacDeleteAllByTrunk(switchTrunkT *trunk, uint32_t staticToo)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByTrunk [%x]", trunk->tgid, 8);
    // The entries stand under the trunk's word, as the add made them.
    return destinationWalk_f(trunkWord_f(trunk), staticToo, [&](const macKeyT &key) {
        if (key.isStatic != 0 && staticToo == 0)
            return;
        entryDelete_f(key.vid, key.mac);
    });
}

int32_t swmxMacDeleteAllByVlanAndPort(switchInstanceT *instance, uint32_t vid, absPortNumT port, uint32_t staticToo)
{
    const uint32_t index = instance != nullptr ? instance->index : 0;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByVlanAndPort[%u] - Port%P for Vlan %u\r\n", index,
                    switchPortGetDisplayNum(port), vid);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    switchPortT *record = nullptr;
    const int32_t owned = ownPortGet_f(instance, port, &record);
    if (owned != SWITCH_OK)
        return owned;
    const swmxDynT *dyn = swmxDynGet(instance);
    uint32_t destination = swmxPortWord(dyn, record->portOnDevice);
    const bool inTrunk = record->trunkMember != 0;
    if (inTrunk) {
        const auto *trunk = static_cast<const switchTrunkT *>(record->trunk);
        if (trunk == nullptr || trunk->tgid == SWITCH_TRUNK_TGID_NONE) {
            switchTraceLine(SWMX_MAIN_SOURCE,
                            "swmxMacDeleteAllByVlanAndPort [%u] - ulReturn=%u Could not find trunk group ID for port\r\n",
                            index, -TRUNK_NOT_FOUND);
            return TRUNK_NOT_FOUND;
        }
        destination = trunkWord_f(trunk);
    }
    bool first = true;
    const GT_STATUS status = destinationWalk_f(destination, staticToo, [&](const macKeyT &key) {
        if (first) {
            switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByVlanAndPort [%u] - ulReturn=%u \r\n", index, GT_OK);
            first = false;
        }
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByVlanAndPort - found entry with vlan=%u, mac=%E state=%u\r\n",
                        key.vid, key.mac, key.isStatic);
        if ((key.isStatic != 0 && staticToo == 0) || key.vid != vid)
            return;
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByVlanAndPort - delete vlan=%u, mac=%E \r\n", key.vid,
                        key.mac);
        if (entryDelete_f(key.vid, key.mac) == GT_OK && !inTrunk)
            learnedCountLower_f(record);
    });
    if (first)
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByVlanAndPort [%u] - ulReturn=%u \r\n", index, status);
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByVlanAndPort[%u] - Port%P for Vlan %u done\r\n", index,
                    switchPortGetDisplayNum(port), vid);
    return status;
}

int32_t swmxMacDeleteAllByPortMapSwitch(switchInstanceT *instance, const uint32_t *pair, uint32_t staticToo)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByPortMapSwitch [%u] static_too:%u",
                    instance != nullptr ? instance->index : 0, staticToo);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        switchPortT *record = switchPortGet(port);
        if (record == nullptr || record->switchInstPt != instance)
            continue;
        const uint32_t p = record->portOnDevice;
        const bool inMap = p >= 32 ? (pair[0] >> (p - 32) & 1) != 0 : (pair[1] >> p & 1) != 0;
        if (!inMap)
            continue;
        auto *trunk = static_cast<switchTrunkT *>(record->trunk);
        const int32_t result = record->trunkMember == 1 && trunk != nullptr
                                   ? swmxMacDeleteAllByTrunk(trunk, staticToo)
                                   : swmxMacDeleteAllByPort(instance, port, staticToo);
        if (result < 0)
            return SWITCH_ERR_GENERAL;
    }
    return SWITCH_OK;
}

int32_t swmxMacDeleteAll(switchInstanceT *instance, uint32_t staticToo)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAll [%u] static_too:%u", instance != nullptr ? instance->index : 0,
                    staticToo);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr || record->switchInstPt != instance)
            continue;
        if (swmxMacDeleteAllByPort(instance, port, staticToo) < 0)
            return SWITCH_ERR_GENERAL;
    }
    // Addresses learned on a trunk stand under the trunk's word: flush each
    // trunk with a member on this instance. The CPU's entries stay.
    for (switchTrunkT *trunk = swmxTrunkFirst(); trunk != nullptr; trunk = swmxTrunkNext()) {
        if (trunk->tgid == SWITCH_TRUNK_TGID_NONE ||
            switchPortMapInstanceHasPorts(instance->index, &trunk->memberMap) == 0)
            continue;
        if (swmxMacDeleteAllByTrunk(trunk, staticToo) < 0)
            return SWITCH_ERR_GENERAL;
    }
    return SWITCH_OK;
}

int32_t swmxMacDeleteAllByVlan(switchInstanceT *instance, uint32_t vid, uint32_t staticToo)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDeleteAllByVlan [%u]", instance != nullptr ? instance->index : 0);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    if (gfdbSetStaticDelEnable(staticToo != 0 ? 1 : 0) != GT_OK ||
        gfdbFlushVlan(static_cast<uint16_t>(vid), VID_MASK) != GT_OK)
        return SWITCH_ERR_GENERAL;
    return SWITCH_OK;
}
