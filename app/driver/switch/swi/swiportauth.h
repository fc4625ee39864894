// The authorisation of switch ports and of the stations behind them, as
// port authentication programs it: the authorised entries of a port and the
// port's state in the chips.
#pragma once

#include <cstdint>

#include "swi.h"

// A port's state in the chips: open (every source passes), stations (only
// the sources of its authorised entries pass, and frames go out only to
// them), closed (no source passes, nothing forwarded goes out), learn (as
// stations, and a frame from any other source goes to the CPU alone, so
// that MAC-based authentication sees every new source).
inline constexpr uint32_t SWITCH_PORT_AUTH_OPEN = 0;
inline constexpr uint32_t SWITCH_PORT_AUTH_STATIONS = 1;
inline constexpr uint32_t SWITCH_PORT_AUTH_CLOSED = 2;
inline constexpr uint32_t SWITCH_PORT_AUTH_LEARN = 3;
// The most authorised stations one port holds.
inline constexpr uint32_t SWITCH_PORT_AUTH_ENTRIES_MAX = 320;
// The most authorised stations the switch holds.
inline constexpr uint32_t SWITCH_PORT_AUTH_TABLE_SIZE = 1024;

// With a MAC: authorising removes the MAC's entries on the port and adds
// them again as authorised entries on every VLAN of the port (unless the
// port already holds SWITCH_PORT_AUTH_ENTRIES_MAX of them), or writes them
// over in place when the MAC is already a station of the same kind;
// otherwise they are removed. Then, when portWide is set or no MAC is given, the port as a
// whole is authorised (authorise and wholePort) or not; the chips pass an
// authorised port's every source, else only its authorised stations'.
// Without a MAC the port's stations are written again on the VLANs the
// port is in now (after a VLAN change).
// entry 1 writes the authorised entries static; 0 writes them as learned
// entries that age (the chip layer then tells MAC-based authentication,
// pamacFdbEntryRemoved); only a port in the learn state passes the sources
// of such entries. 0 done; SWITCH_ERR_NO_PORT for a port that
// does not exist or is not present (nothing changes), SWITCH_ERR_GENERAL
// when the chips or the table refused.
int32_t switchPortAuthMacSet(absPortNumT port, uint32_t portWide, uint32_t authorise, uint32_t wholePort,
                             uint32_t entry, const uint8_t *mac);
// A port that is not authorised as a whole is in the learn state (learn 1)
// or, with 0, in the stations or closed state; the chips follow at once
// when port authentication has touched the port.
int32_t switchPortAuthLearnSet(absPortNumT port, uint32_t learn);
// Removes the authorised entry of the MAC, or with no MAC every authorised
// entry of the port; the chips' state follows.
int32_t switchPortAuthMacRemove(absPortNumT port, const uint8_t *mac);
// With no MAC and VID 0 every entry port authentication added on the port;
// with a MAC and a VID that MAC's entry on that VLAN. 0 for a port that does
// not exist, else 1.
uint32_t switchPortAuthEntriesClear(const uint8_t *mac, uint32_t vid, absPortNumT port);
// Removes the port's authorised stations but the MAC (every one with no
// MAC), leaving the chips' state to the next switchPortAuthMacSet: a port
// of one supplicant never keeps an earlier one's.
void switchPortAuthOthersRemove(absPortNumT port, const uint8_t *mac);
// A learned entry of the MAC on the port aged: 0 while the MAC still has a
// forwarding entry on the port in some VLAN; else 1, its ageing authorised
// entry (if it has one) released.
uint32_t switchPortAuthMacAged(absPortNumT port, const uint8_t *mac);
// 1 when the MAC is an authorised station of the port.
uint32_t switchPortAuthMacHeld(absPortNumT port, const uint8_t *mac);
// The port's authorised stations, and its state in the chips.
uint32_t switchPortAuthEntryCount(absPortNumT port);
uint32_t switchPortAuthStateGet(absPortNumT port);
