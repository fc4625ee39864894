// The chip layer's bookkeeping of addresses that ports learn: the VLAN
// learn check, the move check against the thrash tokens, the learnt, aged
// and secure-learnt counts, the intrusions of a locked port and the
// learnt addresses a port with a learn limit keeps.
#include <cstring>

#include "pa.h"
#include "swiportauth.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "swistatic.h"
#include "swistaticlist.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_seam.h"

namespace {

constexpr uint32_t INTRUSION_DISABLE = 3;
constexpr uint32_t REASON_SECURITY = 1;

switchPortT *messagePort_f(const swmxDynT *dyn, const switchKitAuMessageT *message)
{
    if (dyn == nullptr || dyn->cfgPt == nullptr || message->trunk || message->portOrTrunk >= SWITCH_DEV_PORT_MAX)
        return nullptr;
    return dyn->cfgPt->ports[message->portOrTrunk];
}

// A trunk's first member port in port order; none when the trunk is unknown.
absPortNumT trunkFirstMember_f(uint32_t tgid)
{
    for (switchTrunkT *trunk = swmxTrunkFirst(); trunk != nullptr; trunk = swmxTrunkNext()) {
        if (trunk->tgid != tgid)
            continue;
        absPortNumT cursor = SWITCH_PORT_START;
        return switchPortMapGetNextPort(&trunk->memberMap, &cursor) == 0 ? cursor : SWITCH_PORT_NONE;
    }
    return SWITCH_PORT_NONE;
}

}  // namespace

uint32_t swmxAuLogicalPort(const swmxDynT *dyn, const switchKitAuMessageT *message)
{
    if (message->trunk)
        return SWMX_TRUNK_WORD | message->portOrTrunk;
    return swmxPortWord(dyn, message->portOrTrunk);
}

uint32_t swmxPortVlanLearnCheck(const swmxDynT *dyn, const switchKitAuMessageT *message)
{
    absPortNumT port = SWITCH_PORT_NONE;
    if (message->trunk) {
        port = trunkFirstMember_f(message->portOrTrunk);
    } else if (const switchPortT *record = messagePort_f(dyn, message)) {
        port = record->absPort;
    }
    if (port == SWITCH_PORT_NONE)
        return 1;
    const switchPortMapT *disabled = switchVlanDisabledMapGet(message->vid);
    return disabled != nullptr && switchPortMapIsMember(disabled, port) != 0 ? 1 : 0;
}

bool swmxPortThrashMacMoveUpdate(const swmxDynT *, const switchKitAuMessageT *, uint32_t index)
{
    if (index >= SWMX_THRASH_TOKENS)
        return true;
    uint8_t &tokens = swmxThrashTokens_g[index];
    if (tokens == 0)
        return false;
    --tokens;
    return true;
}

int32_t swmxPortMacLearningUpdate(swmxDynT *dyn, const switchKitAuMessageT *message)
{
    switchPortT *port = messagePort_f(dyn, message);
    if (port == nullptr)
        return SWITCH_ERR_NO_PORT;
    switch (message->kind) {
    case switchKitAuKindT::NA:
        if (port->learnLocked != 0) {
            // A new source on a locked port is an intruder.
            switchPortIntrusionAdd(port, message->mac.data(), message->vid);
            if (port->intrusionAction == INTRUSION_DISABLE && port->securityDisabled == 0) {
                switchPortOperDisable(port->absPort, REASON_SECURITY);
                port->securityDisabled = 1;
            }
        } else if (port->learnLimit != 0) {
            // The address that reaches the limit locks the port: the next
            // new source is an intrusion.
            if (++port->learnedCount == port->learnLimit)
                switchPortLearnLock(port->absPort);
        }
        break;
    case switchKitAuKindT::AA:
        if (port->learnedCount != 0)
            --port->learnedCount;
        // A station of a port with MAC-based authentication is authorised
        // no more once its last entry on the port aged: its entries on the
        // port's other VLANs age apart, as only the VLAN its frames use is
        // refreshed.
        if (switchPortAuthMacAged(port->absPort, message->mac.data()) != 0)
            pamacFdbEntryRemoved(message->mac.data(), port->absPort);
        break;
    case switchKitAuKindT::SA:
        if (!swmxPortSecurityEntryAdd(port, message->mac.data(), message->vid))
            return SWITCH_ERR_GENERAL;
        break;
    default:
        break;
    }
    return SWITCH_OK;
}

uint32_t swmxPortLearnedAddressAdd(const uint8_t *mac, uint16_t vid, switchPortT *port)
{
    if (port == nullptr || port->staticListCount >= SWITCH_STATIC_LIST_MAX)
        return 0;
    switchStaticAddrT *entry = switchStaticEntryTake();
    if (entry == nullptr)
        return 0;
    entry->index = port->staticListCount;
    std::memcpy(entry->mac, mac, sizeof entry->mac);
    entry->vid = vid;
    entry->port = port->absPort;
    // Forwarded to the port and counted against its limit; the keep mark is clear.
    entry->kind = SWITCH_STATIC_FORWARD;
    entry->counted = 1;
    entry->passThrough[0] = 1;
    switchPortStaticListInsert(port, entry);
    return 1;
}
