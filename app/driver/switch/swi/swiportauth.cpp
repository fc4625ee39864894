// Authorised stations of switch ports and the ports' authorisation state
// in the chips, as port authentication sets them.
#include <cstring>

#include "swiint.h"
#include "swiportauth.h"
#include "swiprim.h"
#include "vlan.h"

namespace {

struct authEntryT {
    absPortNumT port;
    uint8_t mac[6];
    uint8_t used;
    uint8_t isStatic;  // 0: the entries age like learned ones
};

// Per created port: the port authorised as a whole (open in the chips
// while no port authentication has touched it), and whether the CPU sees
// the sources that are not authorised.
struct authPortT {
    uint8_t touched;
    uint8_t whole;
    uint8_t learn;
};

authEntryT entries_f[SWITCH_PORT_AUTH_TABLE_SIZE];
authPortT ports_f[SWITCH_CREATED_PORTS];

authPortT *portOf_f(absPortNumT port)
{
    const int32_t index = switchPortGetIndex(port);
    if (index < 0 || static_cast<uint32_t>(index) >= SWITCH_CREATED_PORTS)
        return nullptr;
    return &ports_f[index];
}

authEntryT *entryFind_f(absPortNumT port, const uint8_t *mac)
{
    for (authEntryT &e : entries_f) {
        if (e.used != 0 && e.port == port && std::memcmp(e.mac, mac, sizeof e.mac) == 0)
            return &e;
    }
    return nullptr;
}

uint32_t entryCount_f(absPortNumT port)
{
    uint32_t count = 0;
    for (const authEntryT &e : entries_f)
        count += e.used != 0 && e.port == port ? 1 : 0;
    return count;
}

// The MAC's forwarding entries on the port, on every VLAN that has one.
void macEntriesDelete_f(absPortNumT port, const uint8_t *mac, uint32_t onlyVid)
{
    static uint32_t vids[VLAN_VID_LIMIT];
    const uint32_t count = onlyVid != 0 ? 1 : vlanGetAllVids(vids);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t vid = onlyVid != 0 ? onlyVid : vids[i];
        if (switchMacGetPortNum(mac, vid) == port)
            switchMacDelete(mac, vid);
    }
}

// The MAC as an authorised entry (static, or learned and ageing) on every
// VLAN of the port.
int32_t macEntriesAdd_f(absPortNumT port, const uint8_t *mac, uint32_t isStatic)
{
    static uint32_t vids[VLAN_VID_LIMIT];
    const uint32_t count = vlanGetVidsOfPort(port, vids);
    int32_t result = SWITCH_OK;
    for (uint32_t i = 0; i < count; ++i) {
        if (switchMacAdd(mac, vids[i], port, isStatic, 0, 0) < 0)
            result = SWITCH_ERR_GENERAL;
    }
    return result;
}

// The chips' state of the port from its whole-port flag and its stations.
int32_t stateApply_f(absPortNumT port)
{
    switchPortT *sp = switchPortGet(port);
    switchInstanceT *instance = sp != nullptr ? sp->switchInstPt : nullptr;
    if (instance == nullptr || instance->rtn.portSetAuthState == nullptr)
        return SWITCH_OK;
    return instance->rtn.portSetAuthState(instance, sp, switchPortAuthStateGet(port)) < 0 ? SWITCH_ERR_GENERAL
                                                                                           : SWITCH_OK;
}

void entryDrop_f(authEntryT *e, uint32_t onlyVid)
{
    macEntriesDelete_f(e->port, e->mac, onlyVid);
    if (onlyVid == 0)
        e->used = 0;
}

}  // namespace

int32_t switchPortAuthMacSet(absPortNumT port, uint32_t portWide, uint32_t authorise, uint32_t wholePort,
                             uint32_t entry, const uint8_t *mac)
{
    authPortT *record = portOf_f(port);
    if (record == nullptr || switchPortIsAbsent(port) != 0)
        return SWITCH_ERR_NO_PORT;
    int32_t result = SWITCH_OK;
    const uint32_t isStatic = entry != 0 ? 1 : 0;
    authEntryT *held = mac != nullptr ? entryFind_f(port, mac) : nullptr;
    if (held != nullptr && authorise != 0 && held->isStatic == isStatic) {
        // Already a station of the port: its entries are written over in
        // place, so that its frames never meet a moment without them. The
        // port's state in the chips stays as it is.
        result = macEntriesAdd_f(port, mac, isStatic);
        if (portWide == 0 && record->touched != 0)
            return result;
    } else if (mac != nullptr) {
        if (held != nullptr)
            entryDrop_f(held, 0);
        macEntriesDelete_f(port, mac, 0);
        if (authorise != 0) {
            authEntryT *slot = nullptr;
            for (authEntryT &candidate : entries_f) {
                if (candidate.used == 0) {
                    slot = &candidate;
                    break;
                }
            }
            if (slot == nullptr || entryCount_f(port) >= SWITCH_PORT_AUTH_ENTRIES_MAX) {
                result = SWITCH_ERR_GENERAL;
            } else {
                slot->used = 1;
                slot->port = port;
                slot->isStatic = static_cast<uint8_t>(isStatic);
                std::memcpy(slot->mac, mac, sizeof slot->mac);
                result = macEntriesAdd_f(port, mac, slot->isStatic);
            }
        }
    }
    if (mac == nullptr) {
        // The port's stations are kept, on the VLANs the port is in now.
        for (authEntryT &e : entries_f) {
            if (e.used != 0 && e.port == port) {
                macEntriesDelete_f(port, e.mac, 0);
                if (macEntriesAdd_f(port, e.mac, e.isStatic) < 0)
                    result = SWITCH_ERR_GENERAL;
            }
        }
    }
    if (portWide != 0 || mac == nullptr)
        record->whole = authorise != 0 && wholePort != 0 ? 1 : 0;
    record->touched = 1;
    return stateApply_f(port) < 0 ? SWITCH_ERR_GENERAL : result;
}

int32_t switchPortAuthLearnSet(absPortNumT port, uint32_t learn)
{
    authPortT *record = portOf_f(port);
    if (record == nullptr)
        return SWITCH_ERR_NO_PORT;
    record->learn = learn != 0 ? 1 : 0;
    return record->touched != 0 ? stateApply_f(port) : SWITCH_OK;
}

int32_t switchPortAuthMacRemove(absPortNumT port, const uint8_t *mac)
{
    authPortT *record = portOf_f(port);
    if (record == nullptr)
        return SWITCH_ERR_NO_PORT;
    for (authEntryT &e : entries_f) {
        if (e.used != 0 && e.port == port && (mac == nullptr || std::memcmp(e.mac, mac, sizeof e.mac) == 0))
            entryDrop_f(&e, 0);
    }
    return record->touched != 0 ? stateApply_f(port) : SWITCH_OK;
}

void switchPortAuthOthersRemove(absPortNumT port, const uint8_t *mac)
{
    for (authEntryT &e : entries_f) {
        if (e.used != 0 && e.port == port && (mac == nullptr || std::memcmp(e.mac, mac, sizeof e.mac) != 0))
            entryDrop_f(&e, 0);
    }
}

uint32_t switchPortAuthEntriesClear(const uint8_t *mac, uint32_t vid, absPortNumT port)
{
    authPortT *record = portOf_f(port);
    if (record == nullptr)
        return 0;
    if (mac == nullptr && vid == 0) {
        switchPortAuthMacRemove(port, nullptr);
        return 1;
    }
    for (authEntryT &e : entries_f) {
        if (e.used != 0 && e.port == port && (mac == nullptr || std::memcmp(e.mac, mac, sizeof e.mac) == 0))
            entryDrop_f(&e, vid);
    }
    return 1;
}

uint32_t switchPortAuthMacAged(absPortNumT port, const uint8_t *mac)
{
    static uint32_t vids[VLAN_VID_LIMIT];
    const uint32_t count = vlanGetAllVids(vids);
    for (uint32_t i = 0; i < count; ++i) {
        if (switchMacGetPortNum(mac, vids[i]) == port)
            return 0;
    }
    const authEntryT *e = entryFind_f(port, mac);
    if (e != nullptr && e->isStatic == 0)
        switchPortAuthMacRemove(port, mac);
    return 1;
}

uint32_t switchPortAuthMacHeld(absPortNumT port, const uint8_t *mac)
{
    return entryFind_f(port, mac) != nullptr ? 1 : 0;
}

uint32_t switchPortAuthEntryCount(absPortNumT port)
{
    return entryCount_f(port);
}

uint32_t switchPortAuthStateGet(absPortNumT port)
{
    const authPortT *record = portOf_f(port);
    if (record == nullptr || record->touched == 0 || record->whole != 0)
        return SWITCH_PORT_AUTH_OPEN;
    if (record->learn != 0)
        return SWITCH_PORT_AUTH_LEARN;
    return entryCount_f(port) != 0 ? SWITCH_PORT_AUTH_STATIONS : SWITCH_PORT_AUTH_CLOSED;
}
