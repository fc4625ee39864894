// The services the configuration model composes into enable, disable, MSTI
// creation and VLAN moves: stopping and restarting the machines through
// BEGIN, parameter-change requests, the glue that gives the trees' ports
// and VLANs to the switch chips, the VLAN layer and GARP, and the times
// check of SET MSTP. Each returns 1 unless it says otherwise.
#pragma once

#include <cstdint>

#include "mstpint.h"
#include "swi.h"

// Change levels of mstpChangeRequest, and the tree meaning every tree.
inline constexpr uint32_t MSTP_CHANGE_TREE = 1;       // reselect roles in the tree
inline constexpr uint32_t MSTP_CHANGE_ALL_TREES = 2;  // reselect roles in every tree
inline constexpr uint32_t MSTP_CHANGE_RESTART = 3;    // restart every machine
inline constexpr uint32_t MSTP_TREE_ALL = MSTP_ALL_TREES;

// The ids of every tree, the CIST (0) first and then the MSTIs in ascending
// id order, into ids (room for MSTP_MSTI_MAX + 1); returns the count.
uint32_t mstpTreeIdsCollect(uint32_t *ids);
// The tree a VID's VLAN lives in: the MSTI the VID maps to, or the CIST for
// VID 0, VIDs outside 1 to 4094 and VIDs mapped to an MSTI that does not
// exist (such a VLAN stays with the CIST).
uint32_t mstpVidTreeGet(uint32_t vid);
// The next VID above vid (start with 0) whose VLAN lives in the tree, or 0.
uint32_t mstpTreeVidNext(uint32_t tree, uint32_t vid);

// The run sequence after BEGIN: with BEGIN on every machine of every port
// and tree enters its first state; with BEGIN off a full run, the CIST first,
// role selection once per tree and transmission once at the end.
uint32_t mstpRunSequence();
// Port timers stopped, BEGIN set and every machine in its first state.
uint32_t mstpMachinesStop();
// BEGIN, BDT restarted, non-master trunk members to state 5, BEGIN off and
// the full run, the port timers started.
uint32_t mstpRestart();
// The port timers stopped, then mstpRestart.
uint32_t mstpStopRestart();
// Only while MSTP is enabled: MSTP_CHANGE_TREE reselects the tree,
// MSTP_CHANGE_ALL_TREES every tree, MSTP_CHANGE_RESTART puts every port of
// every tree to state 5 and restarts; other levels do nothing.
uint32_t mstpChangeRequest(uint32_t type, uint32_t treeId);

// Forces role selection in one tree (0 for an unknown tree) or in every tree.
uint32_t mstpTreeReselect(uint32_t treeId);
uint32_t mstpAllTreesReselect();

// The port timers of every port started or stopped.
uint32_t mstpPortTimersStart();
uint32_t mstpPortTimersStop();

// A state set on one port in every tree (CIST first), on every port of one
// tree (0 for an unknown tree) or on every port of every tree; nothing
// happens while MSTP is disabled.
uint32_t mstpPortStateAllTreesApply(absPortNumT port, uint32_t state);
uint32_t mstpTreeStateAllPortsApply(uint32_t treeId, uint32_t state);
uint32_t mstpAllTreesStateApply(uint32_t state);

// Ties every existing VLAN to its tree in the VLAN layer and registers it
// with the tree's GVRP application.
uint32_t mstpVlansTreeTie();
// Ties one VLAN to a tree in the VLAN layer, without GARP; 0 for an unknown
// tree or a VID outside 1 to 4094.
uint32_t mstpVlanTreeTie(uint32_t treeId, uint32_t vid);
// Gives a tree's ports and its static VLANs' ports to the switch chips and
// marks the static members; 0 for an unknown tree.
uint32_t mstpTreeVlanPortsApply(uint32_t treeId);
// The same for the CIST and every MSTI.
uint32_t mstpAllTreesVlanPortsApply();
// Disables every tree's GVRP application and deregisters its static VLANs.
uint32_t mstpGarpWithdraw();

// 1 when 2 x (forward delay - 1) >= max age >= 2 x (hello time + 1). Else 0
// with the two timers of the broken rule ("FORWARDDELAY and MAXAGE" or
// "MAXAGE and HELLOTIME") written into the buffer.
uint32_t mstpTimesCheck(const mstpTimesT *times, char *buffer, uint32_t size);
