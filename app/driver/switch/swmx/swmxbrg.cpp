// The bridge MIB's walk of the forwarding database, keyed by MAC alone,
// and the main loop's step that takes the kit's deferred requests.
#include <cstring>

#include "pssVekAppIntWa.h"
#include "swiidle.h"
#include "switch.h"
#include "switrace.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_fdb.h"

namespace {

constexpr uint16_t FIRST_VID = 1;
constexpr uint16_t LAST_VID = 4095;
constexpr uint32_t TARGET_PORT_MASK = 0xFF;
constexpr uint32_t TARGET_ID_MASK = 0x7FFFFFFF;
constexpr int32_t NO_PORT = -2;

// The VLAN of the entry last returned: the next look-up goes on from it.
uint16_t rememberedVid_f = FIRST_VID;

// An exact look-up of a MAC: in the remembered VLAN first, then in every
// other VLAN, so that a MAC learnt elsewhere is found as well.
GT_STATUS exactFind_f(const uint8_t *mac, gfdbEntryT *entry)
{
    GT_STATUS status = gfdbGetEntry(GT_FDB_READ_EXACT, rememberedVid_f, mac, entry);
    if (status != GT_NO_MORE)
        return status;
    for (uint16_t vid = FIRST_VID; vid <= LAST_VID; ++vid) {
        if (vid == rememberedVid_f)
            continue;
        status = gfdbGetEntry(GT_FDB_READ_EXACT, vid, mac, entry);
        if (status != GT_NO_MORE)
            return status;
    }
    return GT_NO_MORE;
}

// The master port of a trunk entry: 0 and the port, or no port.
int32_t trunkMaster_f(uint32_t target, absPortNumT *port)
{
    const uint32_t id = target & TARGET_ID_MASK;
    switchTrunkT *trunk = nullptr;
    for (switchTrunkT *t = swmxTrunkFirst(); t != nullptr; t = swmxTrunkNext())
        if (t->tgid == id) {
            trunk = t;
            break;
        }
    if (trunk == nullptr) {
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxGetFdbEntry: BAD error, couldn't find matching trunk for lport:%x",
                        target);
        return NO_PORT;
    }
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance == nullptr || instance->failed != 0)
            continue;
        absPortNumT master = SWITCH_PORT_NONE;
        if (swmxTrunkGetMasterPort(instance, trunk, &master) == SWITCH_OK) {
            switchTraceLine(SWMX_MAIN_SOURCE, "swmxGetFdbEntry: found master port:%u for trunk:%s", master,
                            trunk->name);
            *port = master;
            return SWITCH_OK;
        }
    }
    return NO_PORT;
}

}  // namespace

int32_t swmxGetFdbEntry(uint32_t method, uint8_t *mac, absPortNumT *port, uint16_t *vid, uint32_t *status)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxGetFdbEntry - finding %E, snmp method %u", mac, method);
    if (mac == nullptr || port == nullptr || vid == nullptr || status == nullptr)
        return SWITCH_ERR_GENERAL;
    gfdbEntryT entry{};
    GT_STATUS found = GT_OK;
    switch (method) {
    case SWMX_FDB_GET_EXACT:
        found = exactFind_f(mac, &entry);
        break;
    case SWMX_FDB_GET_NEXT:
        found = gfdbGetEntry(GT_FDB_READ_NEXT, rememberedVid_f, mac, &entry);
        break;
    case SWMX_FDB_GET_FIRST:
        found = gfdbGetEntry(GT_FDB_READ_FIRST, 0, nullptr, &entry);
        break;
    default:
        return SWITCH_ERR_GENERAL;
    }
    if (found != GT_OK)
        return static_cast<int32_t>(found);
    std::memcpy(mac, entry.macAddr, sizeof entry.macAddr);
    int32_t result = SWITCH_OK;
    if ((entry.target & SWMX_TRUNK_WORD) != 0) {
        *port = SWITCH_PORT_NONE;
        result = trunkMaster_f(entry.target, port);
    } else if ((entry.target & TARGET_PORT_MASK) == SWMX_CPU_PORT) {
        *port = SWMX_CPU_PORT;
    } else if (swmxDevPortToAbsPortNum(entry.target, port) != SWITCH_OK) {
        *port = SWITCH_PORT_NONE;
        result = NO_PORT;
    }
    *status = entry.status;
    *vid = entry.vid;
    rememberedVid_f = entry.vid;
    switchTraceLine(SWMX_MAIN_SOURCE, " \r\n  swmxGetFdbEntry - found %E port %P vid %u\r\n", mac,
                    switchPortGetDisplayNum(*port), entry.vid);
    return result;
}

void swmxGetFdbEntryReset()
{
    rememberedVid_f = FIRST_VID;
}

void swmxBrgAddrUpdateRun()
{
    pssVekAuPendingTake();
}

void swmxBrgAddrUpdateSchedule()
{
    switchWorkSet(SWITCH_WORK_CHIP_DEFERRED);
}
