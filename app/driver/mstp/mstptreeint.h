// MSTP's per-tree work beyond the machines' run functions: how a tree port
// takes in received information (rcvInfo and the record procedures), the
// root and role computation of the CIST and of the MSTIs with the
// root-status log line and the traps, the application of a tree port's
// external state to the switch chips, LACP and GARP, and the address
// flushes of a topology change.
// Every tree is named by its tree id (0 the CIST, 1..4094 an MSTI); an
// unknown tree or port makes every operation return without a change.
// The run, enter and transition functions of PIM, PRS, PRT, PST and TCM are
// declared with the other machines in mstpmachint.h.
#pragma once

#include <cstdint>

#include "mstpint.h"
#include "swi.h"

// ---------------------------------------------------------------- trees

// The tree port of a tree record (the CIST's hang off the bridge record),
// or null for a port without one.
inline mstpTreePortT *mstpTreePortOf(const mstpTreeT *tree, absPortNumT port)
{
    if (port >= MSTP_PORTS_MAX)
        return nullptr;
    return tree == &mstpBridge_g.cist ? mstpBridge_g.cistPorts[port] : tree->ports[port];
}
// A tree port with its tree and port record, as the per-tree machines work
// on it; all null when any of the three is missing.
struct mstpTreePortCtxT {
    mstpTreeT *tree;
    mstpTreePortT *treePort;
    mstpPortT *record;
};
inline mstpTreePortCtxT mstpTreePortCtxGet(uint32_t treeId, absPortNumT port)
{
    mstpTreeT *tree = mstpTreeGet(treeId);
    mstpPortT *record = mstpPortGet(port);
    mstpTreePortT *treePort = tree != nullptr ? mstpTreePortOf(tree, port) : nullptr;
    if (tree == nullptr || record == nullptr || treePort == nullptr)
        return {nullptr, nullptr, nullptr};
    return {tree, treePort, record};
}
// Calls fn on every tree port of the tree, in port order.
template <typename fnT>
void mstpTreePortsEach(const mstpTreeT *tree, fnT fn)
{
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        if (mstpTreePortT *tp = mstpTreePortOf(tree, port); tp != nullptr)
            fn(*tp);
    }
}
// The MSTI ids in ascending order into ids (room for MSTP_MSTI_MAX); returns
// how many.
uint32_t mstpMstiIdsGet(uint32_t *ids);
// Runs a per-tree-port machine: under BEGIN it enters its first state, else
// it enters each state its transition gives until none applies (a bounded
// number of steps); returns the ORed machine bits, 0 for a missing tree port.
using mstpTreeEnterFnT = uint32_t (*)(uint32_t treeId, absPortNumT port, uint32_t state);
using mstpTreeTransitionFnT = uint32_t (*)(uint32_t treeId, absPortNumT port);
uint32_t mstpTreeMachineStep(uint32_t treeId, absPortNumT port, uint32_t firstState, mstpTreeEnterFnT enter,
                             mstpTreeTransitionFnT transition);
// 1 for the roles whose ports forward (Root, Designated, Master).
inline bool mstpRoleForwards(uint32_t role)
{
    return role == MSTP_ROLE_ROOT || role == MSTP_ROLE_DESIGNATED || role == MSTP_ROLE_MASTER;
}
// The external state a discarding port shows for its role: Listening for a
// role that will forward, else Blocking.
inline uint32_t mstpDiscardingState(uint32_t role)
{
    return mstpRoleForwards(role) ? MSTP_STATE_LISTENING : MSTP_STATE_BLOCKING;
}

// ---------------------------------------------------------------- information (PIM)

// Octets of a priority vector compared for a message with the Root role
// (up to the internal root path cost) and for any other (up to the
// designated port identifier).
inline constexpr uint32_t MSTP_VECTOR_LEN_ROOT_MSG = 24;
inline constexpr uint32_t MSTP_VECTOR_LEN_DESIGNATED = 34;
inline constexpr uint32_t MSTP_VECTOR_LEN_FULL = 36;
inline constexpr uint32_t MSTP_TIMES_LEN = 10;

// rcvInfo: one of the MSTP_RCVD_* codes (mstpint.h) for the tree port's
// pending message; the message's flags are MSTP_FLAG_* (mstpbpduint.h).
uint32_t mstpRcvInfo(uint32_t treeId, absPortNumT port);
// recordProposal, recordAgreement (CIST forms also set every MSTI's value
// for an external BPDU; MSTI forms act only for internal ones).
void mstpRecordProposal(uint32_t treeId, absPortNumT port);
void mstpRecordAgreement(uint32_t treeId, absPortNumT port);
// recordMastered: every MSTI port of the port takes its message's master flag.
void mstpRecordMastered(absPortNumT port);
// betterorsameInfo: 1 when infoIs is the kind (1 Received, 2 Mine) and the
// message (Received) or designated (Mine) vector is at least as good as the
// port priority vector.
uint32_t mstpBetterOrSameInfo(uint32_t treeId, absPortNumT port, uint32_t kind);
// updtRcvdInfoWhile for the tree port.
void mstpUpdtRcvdInfoWhile(uint32_t treeId, absPortNumT port);
// What a hop across a boundary adds to the message age: max age / 16
// rounded to the nearest second, at least 1.
uint16_t mstpMessageAgeIncrement(uint16_t maxAge);

// ---------------------------------------------------------------- role selection (PRS)

// Root status of a tree (before and after a role selection).
inline constexpr uint32_t MSTP_ROOT_STATUS_ROOT = 0;           // "Root Bridge" (CIST only)
inline constexpr uint32_t MSTP_ROOT_STATUS_REGIONAL_ROOT = 1;  // "Regional Root Bridge"
inline constexpr uint32_t MSTP_ROOT_STATUS_DESIGNATED = 2;     // "Designated Bridge"
// The MSTP traps (specific numbers under enterprise 1.3.6.1.2.1.17.11.0).
inline constexpr uint32_t MSTP_TRAP_NEW_ROOT = 1;
inline constexpr uint32_t MSTP_TRAP_ROOT_PORT_CHANGED = 2;
inline constexpr uint32_t MSTP_TRAP_PORT_VALUES = 3;  // no caller here
// The root-change log record.
inline constexpr uint32_t MSTP_LOG_TYPE_ROOT = 74;
inline constexpr uint32_t MSTP_LOG_SUBTYPE_ROOT = 1;
inline constexpr uint32_t MSTP_LOG_SEVERITY_ROOT = 3;

// Computes the tree's root priority vector, root port and root times and
// the selectedRole of every port (the "update roles" step of Role Selection).
void mstpRolesUpdate(uint32_t treeId);
// Forces role selection in every MSTI in ascending MSTI id order (reselect
// set and selected cleared on port 0 of the MSTI, then its PRS): after
// the CIST's role selection and after an external BPDU changed a port's
// CIST role.
void mstpPrsMstiAllForce();
// The tree's root status: one of MSTP_ROOT_STATUS_*.
uint32_t mstpRootStatusGet(uint32_t treeId);
// The printed name of a root status ("Root Bridge", ...).
const char *mstpRootStatusName(uint32_t status);
// The log line "<tree>: role changed from <old> to <new>" (type 74).
void mstpRootChangeLog(uint32_t treeId, uint32_t oldStatus, uint32_t newStatus);
// Sends MSTP trap `type` for the tree (value: the root port number + 1 or
// 0 for type 2 and 3; value2 for type 3). Nothing is sent when no binding
// list can be had.
void mstpTrapSend(uint32_t type, uint32_t treeId, uint32_t value, uint32_t value2);

// ---------------------------------------------------------------- port states (PST) and flushes (TCM)

// Sets a tree port's external state (1 Blocking .. 4 Forwarding, 5 forwarding
// non-master trunk member) and gives it to the switch chips (held at
// Learning for an LACP port that does not collect yet), the tree's
// forwarding map and GARP. Only while MSTP is enabled and the tree has a
// name and an STP index; returns 1 when applied, 0 otherwise.
uint32_t mstpPortStateApply(uint32_t treeId, absPortNumT port, uint32_t state);
// Flushes the addresses learnt on the port (and its trunk), unless it is an
// operational edge port.
void mstpPortFlush(absPortNumT port);
