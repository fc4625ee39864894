// MSTP (module 124) as the other layers see it: while MSTP is enabled the
// spanning-tree services answer with these twins, naming a tree by its STP
// index, by a VID through the VLAN map or by its name ("CIST", "MSTI<n>").
// Every query answers 0 (or leaves the caller's map alone) for an unknown
// tree, index or name.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlprint.h"

inline constexpr uint32_t MSTP_MODULE_ID = 124;
inline constexpr uint32_t MSTP_TREE_ID_MAX = 4094;
inline constexpr uint32_t MSTP_CIST_ID = 0;
// Room for a tree name ("MSTI4094" and its NUL), as for an STP instance name.
inline constexpr uint32_t MSTP_TREE_NAME_SIZE = 16;

// 1 while MSTP is enabled.
uint32_t mstpApiMstpEnabledGet();
// Takes a received BPDU (MSTP owns the packet from here on): a trunk
// member's BPDU goes to its trunk's master port, becomes that port's
// pending BPDU and the port's receive machines run. Returns 1; 0 (packet
// freed) while MSTP is disabled or for a port MSTP does not hold.
uint32_t mstpApiBpduReceive(switchPktT *packet, absPortNumT port);

// Port states of a tree: 1 Blocking, 2 Listening, 3 Learning, 4 Forwarding,
// 5 forwarding non-master trunk member.
// The port's state in the tree of the STP index; 0 when no tree has it.
uint32_t mstpApiPortStateGet(uint32_t stpIndex, absPortNumT port);
// Adds (add not 0) or removes the port in the tree's forwarding map when its
// state there is 4 or 5. 1; 0 when no tree has the index.
uint32_t mstpApiForwardingMapUpdate(uint32_t stpIndex, absPortNumT port, uint32_t add);
// 1 when a tree has the index and the port's state there is 0, 4 or 5.
uint32_t mstpApiPortForwardingGet(uint32_t stpIndex, uint32_t vid, absPortNumT port);
// ANDs the map with the forwarding map of the VID's tree; 1. 0 (map
// unchanged) when the VID maps to an MSTI that does not exist.
uint32_t mstpApiVlanForwardingPortMapApply(uint32_t vid, switchPortMapT *map);
// 1 when the port is Forwarding (4) in the VID's tree.
uint32_t mstpApiVlanPortForwardingGet(uint32_t vid, absPortNumT port);
// 1 when the named tree exists and the port's state there is 4 or 5.
uint32_t mstpApiTreePortForwardingGet(const char *name, absPortNumT port);
// 1 when the port is in state 3, 4 or 5 in the CIST or in any MSTI.
uint32_t mstpApiPortActiveGet(absPortNumT port);
// MSTP's enabled field when a tree has the index, else 0.
uint32_t mstpApiStpIndexActiveGet(uint32_t stpIndex);
// 1 when the name names the CIST or an existing MSTI.
uint32_t mstpApiTreeExists(const char *name);
// 1 when the named tree exists and holds the port (every port of scope 3).
uint32_t mstpApiTreePortMemberGet(const char *name, absPortNumT port);
// The STP index of the named tree: the CIST's when the name does not parse,
// 0 for an MSTI that does not exist.
uint32_t mstpApiTreeStpIndexGet(const char *name);
// 1 with the name of the index's tree (MSTP_TREE_NAME_SIZE bytes); 0 when
// no tree has the index.
uint32_t mstpApiTreeNameGet(uint32_t stpIndex, char *name);
// Writes the name of the VID's tree ("CIST" for VID 0 and unmapped VIDs); 1.
uint32_t mstpApiVlanTreeNameGet(uint32_t vid, char *name);
// The STP index of the VID's tree.
uint32_t mstpApiVlanStpIndexGet(uint32_t vid);
// 1 with the lowest VID mapped to the index's tree; 0 when the tree has
// none or no tree has the index.
uint32_t mstpApiFirstVlanGet(uint32_t stpIndex, uint32_t unused, uint32_t *vid);
// The trees in order, the CIST first: first 1 restarts the walk. 1 with the
// next tree's index (or name), 0 after the last.
uint32_t mstpApiStpIndexIterate(absPortNumT port, uint32_t first, uint32_t *index);
uint32_t mstpApiTreeNameIterate(absPortNumT port, uint32_t first, char *name);

// Port events, called by the spanning-tree services before their own work.
// Each returns 1, or 0 for a port MSTP does not hold.
uint32_t mstpApiPortLinkChange(absPortNumT port, uint32_t up);
// Derives the port's default path costs again in every tree (link up only;
// costs the user set stay).
uint32_t mstpApiPortPathCostUpdate(absPortNumT port);
uint32_t mstpApiTrunkPortUpdate(absPortNumT port, uint32_t master);
uint32_t mstpApiTrunkPortDelete(absPortNumT port);
// Gives the named tree's ports and static-VLAN ports to the switch chips
// again; 0 when the name does not parse. The VLAN-move variant does the
// same for the tree of VID 1 as well.
uint32_t mstpApiTreePortsRefresh(const char *name);
uint32_t mstpApiTreePortsVlanMoveRefresh(const char *name);

// 1 with the tree id for "CIST" or "MSTI<1..4094>" (any case); 0 otherwise.
uint32_t mstpTreeNameParse(const char *name, uint32_t *treeId);
// 1 with the tree's name (MSTP_TREE_NAME_SIZE bytes); 0 for an id above 4094.
uint32_t mstpTreeNameGet(uint32_t treeId, char *name);
// 1 when the name is a tree name (reserved for MSTP).
uint32_t mstpApiTreeNameValid(const char *name);

// A session's output handle closes: every tree port whose debug lines go
// to it has its debugging reset (off, output back to the console).
void mstpDebugHandleClosed(utlPrintHandleT handle);
