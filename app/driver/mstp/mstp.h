// The least of MSTP (module 124) the spanning tree and its commands call:
// MSTP is never enabled yet, so every twin of a spanning-tree service
// answers as for "MSTP disabled"; the tree names are parsed whole, so the
// spanning-tree commands can keep those names for MSTP's trees.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t MSTP_MODULE_ID = 124;
inline constexpr uint32_t MSTP_TREE_ID_MAX = 4094;
inline constexpr uint32_t MSTP_CIST_ID = 0;

// 1 while MSTP is enabled.
uint32_t mstpApiMstpEnabledGet();
// Takes a received BPDU while MSTP runs.
void mstpApiBpduReceive(switchPktT *packet, absPortNumT port);

// The twins of the spanning-tree queries for STP indexes and names of MSTP trees.
uint32_t mstpApiPortStateGet(uint32_t stpIndex, absPortNumT port);
void mstpApiForwardingMapUpdate(uint32_t stpIndex, absPortNumT port, uint32_t add);
uint32_t mstpApiPortForwardingGet(uint32_t stpIndex, uint32_t vid, absPortNumT port);
uint32_t mstpApiVlanForwardingPortMapApply(uint32_t vid, switchPortMapT *map);
uint32_t mstpApiVlanPortForwardingGet(uint32_t vid, absPortNumT port);
uint32_t mstpApiTreePortForwardingGet(const char *name, absPortNumT port);
uint32_t mstpApiTreeEnabledGet(uint32_t stpIndex);
uint32_t mstpApiStpIndexIterate(absPortNumT port, uint32_t first, uint32_t *index);
uint32_t mstpApiTreeNameIterate(absPortNumT port, uint32_t first, char *name);
uint32_t mstpApiTreePortMemberGet(const char *name, absPortNumT port);
uint32_t mstpApiPortActiveGet(absPortNumT port);
uint32_t mstpApiVlanStpIndexGet(uint32_t vid);
// 1 with the tree's name for an STP index of an MSTP tree.
uint32_t mstpApiTreeNameGet(uint32_t stpIndex, char *name);
// 1 with the STP index of the named tree.
uint32_t mstpApiTreeStpIndexGet(const char *name, uint32_t *index);

// The twins of the port events.
void mstpApiPortLinkChange(absPortNumT port, uint32_t up);
void mstpApiPortPathCostUpdate(absPortNumT port, uint32_t speedMbps);
void mstpApiTrunkPortUpdate(absPortNumT port, uint32_t master);
void mstpApiTrunkPortDelete(absPortNumT port);
void mstpApiTreePortsRefresh(const char *name);

// 1 with the tree id for "CIST" or "MSTI<1..4094>" (any case); 0 otherwise.
uint32_t mstpTreeNameParse(const char *name, uint32_t *treeId);
// 1 when the name is a tree name (reserved for MSTP).
uint32_t mstpApiTreeNameValid(const char *name);
