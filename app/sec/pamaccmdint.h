// What the MAC-based command, display and configuration files share: the
// parameter block's rules for PORTAUTH=MACBASED, the port checks, the
// helpers that put a block's settings onto the records, and the walks over
// a command's ports and a port's supplicants.
#pragma once

#include <cstdint>

#include "pacmdint.h"
#include "pamacint.h"

// The output name of MAC-based authentication in messages 284 to 286, 56, 57.
inline constexpr char PAMAC_CMD_NAME[] = "MAC Based Authentication";

// 1 when the block gives one of the 802.1X-only parameters; GUESTVLAN
// counts unless `guestAllowed`.
bool pamacCmdDot1xOnlyGiven(const paCmdParamsT *block, bool guestAllowed);
// 1 when the block gives one of the eight MAC-based settings.
bool pamacCmdSettingGiven(const paCmdParamsT *block);
// Info 286 after a successful command while MAC-based authentication is off.
void pamacCmdDisabledNote(const cmdContextT *context);
// Error 70 naming PORT for a listed interface without a record.
bool pamacCmdPortsKnown(const cmdContextT *context, const paCmdParamsT *block);
// A CPU Ethernet interface takes neither VLANASSIGNMENT nor SECUREVLAN (291);
// a switch port that VLAN assignment is to be switched on for must pass
// the VLAN layer's check. `wanted` is the VLAN assignment to switch on.
bool pamacCmdVlanParamsCheck(const cmdContextT *context, const paCmdParamsT *block, const pamacPortT *port,
                             bool wanted);
// VLAN port assignment on for a switch port (once), or off again when
// nothing of the port wants it and nobody is authorised.
void pamacCmdVlanAssignOn(pamacPortT *port);
void pamacCmdVlanAssignRelease(pamacPortT *port);
// 1 when the port is a switch port with MAC-based authentication, the
// system enabled: what a flush of the port's addresses needs.
bool pamacCmdFlushes(const pamacPortT *port);

// 0 after message 287 when 802.1X has a role on the interface, or after the
// reason the port may not authenticate; 1 allowed.
uint32_t pamacCmdPortCheck(uint32_t ifIndex, utlPrintHandleT handle);
// The block's CONTROL rule and given settings onto the port's defaults.
void pamacPortParamsApply(pamacPortT *port, const paCmdParamsT *block);
// The same onto one supplicant, marking each setting it stores as its own.
void pamacSuppParamsApply(pamacSuppT *supp, const paCmdParamsT *block);
// The same, leaving the supplicant's own settings and its flags alone.
void pamacSuppParamsInherit(pamacSuppT *supp, const paCmdParamsT *block);
// Inherit for every supplicant of the port, then each one's machines run.
void pamacPortSuppParamsInherit(pamacPortT *port, const paCmdParamsT *block);

// Each listed interface with its record (nullptr when it has none); false
// when the action stopped the walk.
template <typename actionT>
bool pamacCmdEachPort(const paCmdParamsT *block, actionT action)
{
    for (uint32_t i = 0; i < PA_CMD_IFINDEX_MAX && block->ifIndexes[i] != 0; ++i) {
        if (!action(block->ifIndexes[i], pamacPortFind(block->ifIndexes[i])))
            return false;
    }
    return true;
}

// Each supplicant of a port; the action may remove the one it is given.
template <typename actionT>
void pamacCmdEachSupp(const pamacPortT *port, actionT action)
{
    pamacSuppT *next = pamacSuppNext(port, nullptr);
    while (next != nullptr) {
        pamacSuppT *supp = next;
        next = pamacSuppNext(port, supp);
        action(supp);
    }
}
