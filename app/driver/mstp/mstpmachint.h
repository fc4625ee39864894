// MSTP's machines and the scheduler that runs them: the state codes of the
// ten machines, the machine bits every state entry returns, the scheduler
// and its all-ports and all-trees forms, the debug lines of state and role
// changes, and the enter, transition and run operations of every machine.
// A tree is named by its tree id (0 the CIST, 1..4094 an MSTI); a port by
// its absolute port number. The records the machines work on are in
// mstpint.h.
#pragma once

#include <cstdint>

#include "mstpint.h"
#include "swi.h"

// ---------------------------------------------------------------- machines and state codes

// Machine numbers; a state code is machine number << 8 | state index, and
// state index 0 (None) is the state before BEGIN and, as the result of a
// transition, means that no transition applies.
inline constexpr uint32_t MSTP_MACH_PIM = 0x01;
inline constexpr uint32_t MSTP_MACH_PRS = 0x02;
inline constexpr uint32_t MSTP_MACH_PRT = 0x03;
inline constexpr uint32_t MSTP_MACH_PST = 0x04;
inline constexpr uint32_t MSTP_MACH_TCM = 0x05;
inline constexpr uint32_t MSTP_MACH_PPM = 0x06;
inline constexpr uint32_t MSTP_MACH_PTX = 0x07;
inline constexpr uint32_t MSTP_MACH_PRX = 0x08;
inline constexpr uint32_t MSTP_MACH_BDT = 0x09;
inline constexpr uint32_t MSTP_MACH_PTM = 0x0A;
inline constexpr uint32_t MSTP_MACH_COUNT = 10;

constexpr uint32_t mstpStateCode(uint32_t machine, uint32_t index)
{
    return machine << 8 | index;
}
constexpr uint32_t mstpStateMachine(uint32_t code)
{
    return code >> 8;
}
constexpr uint32_t mstpStateIndex(uint32_t code)
{
    return code & 0xFF;
}

// Port Information.
inline constexpr uint32_t MSTP_PIM_NONE = mstpStateCode(MSTP_MACH_PIM, 0);
inline constexpr uint32_t MSTP_PIM_DISABLED = mstpStateCode(MSTP_MACH_PIM, 1);
inline constexpr uint32_t MSTP_PIM_AGED = mstpStateCode(MSTP_MACH_PIM, 2);
inline constexpr uint32_t MSTP_PIM_UPDATE = mstpStateCode(MSTP_MACH_PIM, 3);
inline constexpr uint32_t MSTP_PIM_CURRENT = mstpStateCode(MSTP_MACH_PIM, 4);
inline constexpr uint32_t MSTP_PIM_SUPERIOR_DESIGNATED = mstpStateCode(MSTP_MACH_PIM, 5);
inline constexpr uint32_t MSTP_PIM_REPEATED_DESIGNATED = mstpStateCode(MSTP_MACH_PIM, 6);
inline constexpr uint32_t MSTP_PIM_ROOT = mstpStateCode(MSTP_MACH_PIM, 7);
inline constexpr uint32_t MSTP_PIM_RECEIVE = mstpStateCode(MSTP_MACH_PIM, 8);
inline constexpr uint32_t MSTP_PIM_OTHER = mstpStateCode(MSTP_MACH_PIM, 9);
inline constexpr uint32_t MSTP_PIM_STATES = 9;
// Port Role Selection (per tree).
inline constexpr uint32_t MSTP_PRS_NONE = mstpStateCode(MSTP_MACH_PRS, 0);
inline constexpr uint32_t MSTP_PRS_INIT_BRIDGE = mstpStateCode(MSTP_MACH_PRS, 1);
inline constexpr uint32_t MSTP_PRS_ROLE_SELECTION = mstpStateCode(MSTP_MACH_PRS, 2);
inline constexpr uint32_t MSTP_PRS_STATES = 2;
// Port Role Transitions.
inline constexpr uint32_t MSTP_PRT_NONE = mstpStateCode(MSTP_MACH_PRT, 0);
inline constexpr uint32_t MSTP_PRT_INIT_PORT = mstpStateCode(MSTP_MACH_PRT, 1);
inline constexpr uint32_t MSTP_PRT_BLOCK_PORT = mstpStateCode(MSTP_MACH_PRT, 2);
inline constexpr uint32_t MSTP_PRT_BACKUP_PORT = mstpStateCode(MSTP_MACH_PRT, 3);
inline constexpr uint32_t MSTP_PRT_BLOCKED_PORT = mstpStateCode(MSTP_MACH_PRT, 4);
inline constexpr uint32_t MSTP_PRT_PROPOSED = mstpStateCode(MSTP_MACH_PRT, 5);
inline constexpr uint32_t MSTP_PRT_PROPOSING = mstpStateCode(MSTP_MACH_PRT, 6);
inline constexpr uint32_t MSTP_PRT_AGREES = mstpStateCode(MSTP_MACH_PRT, 7);
inline constexpr uint32_t MSTP_PRT_SYNCED = mstpStateCode(MSTP_MACH_PRT, 8);
inline constexpr uint32_t MSTP_PRT_REROOT = mstpStateCode(MSTP_MACH_PRT, 9);
inline constexpr uint32_t MSTP_PRT_FORWARD = mstpStateCode(MSTP_MACH_PRT, 10);
inline constexpr uint32_t MSTP_PRT_LEARN = mstpStateCode(MSTP_MACH_PRT, 11);
inline constexpr uint32_t MSTP_PRT_LISTEN = mstpStateCode(MSTP_MACH_PRT, 12);
inline constexpr uint32_t MSTP_PRT_REROOTED = mstpStateCode(MSTP_MACH_PRT, 13);
inline constexpr uint32_t MSTP_PRT_ROOT = mstpStateCode(MSTP_MACH_PRT, 14);
inline constexpr uint32_t MSTP_PRT_ACTIVE_PORT = mstpStateCode(MSTP_MACH_PRT, 15);
inline constexpr uint32_t MSTP_PRT_STATES = 15;
// Port State Transition.
inline constexpr uint32_t MSTP_PST_NONE = mstpStateCode(MSTP_MACH_PST, 0);
inline constexpr uint32_t MSTP_PST_DISCARDING = mstpStateCode(MSTP_MACH_PST, 1);
inline constexpr uint32_t MSTP_PST_LEARNING = mstpStateCode(MSTP_MACH_PST, 2);
inline constexpr uint32_t MSTP_PST_FORWARDING = mstpStateCode(MSTP_MACH_PST, 3);
inline constexpr uint32_t MSTP_PST_STATES = 3;
// Topology Change.
inline constexpr uint32_t MSTP_TCM_NONE = mstpStateCode(MSTP_MACH_TCM, 0);
inline constexpr uint32_t MSTP_TCM_INIT = mstpStateCode(MSTP_MACH_TCM, 1);
inline constexpr uint32_t MSTP_TCM_INACTIVE = mstpStateCode(MSTP_MACH_TCM, 2);
inline constexpr uint32_t MSTP_TCM_DETECTED = mstpStateCode(MSTP_MACH_TCM, 3);
inline constexpr uint32_t MSTP_TCM_NOTIFIED_TCN = mstpStateCode(MSTP_MACH_TCM, 4);
inline constexpr uint32_t MSTP_TCM_NOTIFIED_TC = mstpStateCode(MSTP_MACH_TCM, 5);
inline constexpr uint32_t MSTP_TCM_PROPAGATING = mstpStateCode(MSTP_MACH_TCM, 6);
inline constexpr uint32_t MSTP_TCM_ACKNOWLEDGED = mstpStateCode(MSTP_MACH_TCM, 7);
inline constexpr uint32_t MSTP_TCM_ACTIVE = mstpStateCode(MSTP_MACH_TCM, 8);
inline constexpr uint32_t MSTP_TCM_STATES = 8;
// Port Protocol Migration.
inline constexpr uint32_t MSTP_PPM_NONE = mstpStateCode(MSTP_MACH_PPM, 0);
inline constexpr uint32_t MSTP_PPM_INIT = mstpStateCode(MSTP_MACH_PPM, 1);
inline constexpr uint32_t MSTP_PPM_SEND_RSTP = mstpStateCode(MSTP_MACH_PPM, 2);
inline constexpr uint32_t MSTP_PPM_SENDING_RSTP = mstpStateCode(MSTP_MACH_PPM, 3);
inline constexpr uint32_t MSTP_PPM_SEND_STP = mstpStateCode(MSTP_MACH_PPM, 4);
inline constexpr uint32_t MSTP_PPM_SENDING_STP = mstpStateCode(MSTP_MACH_PPM, 5);
inline constexpr uint32_t MSTP_PPM_STATES = 5;
// Port Transmit.
inline constexpr uint32_t MSTP_PTX_NONE = mstpStateCode(MSTP_MACH_PTX, 0);
inline constexpr uint32_t MSTP_PTX_INIT = mstpStateCode(MSTP_MACH_PTX, 1);
inline constexpr uint32_t MSTP_PTX_PERIODIC = mstpStateCode(MSTP_MACH_PTX, 2);
inline constexpr uint32_t MSTP_PTX_CONFIG = mstpStateCode(MSTP_MACH_PTX, 3);
inline constexpr uint32_t MSTP_PTX_TCN = mstpStateCode(MSTP_MACH_PTX, 4);
inline constexpr uint32_t MSTP_PTX_RSTP = mstpStateCode(MSTP_MACH_PTX, 5);
inline constexpr uint32_t MSTP_PTX_IDLE = mstpStateCode(MSTP_MACH_PTX, 6);
inline constexpr uint32_t MSTP_PTX_STATES = 6;
// Port Receive.
inline constexpr uint32_t MSTP_PRX_NONE = mstpStateCode(MSTP_MACH_PRX, 0);
inline constexpr uint32_t MSTP_PRX_DISCARD = mstpStateCode(MSTP_MACH_PRX, 1);
inline constexpr uint32_t MSTP_PRX_RECEIVE = mstpStateCode(MSTP_MACH_PRX, 2);
inline constexpr uint32_t MSTP_PRX_STATES = 2;
// BPDU detection (operational edge).
inline constexpr uint32_t MSTP_BDT_NONE = mstpStateCode(MSTP_MACH_BDT, 0);
inline constexpr uint32_t MSTP_BDT_INIT = mstpStateCode(MSTP_MACH_BDT, 1);
inline constexpr uint32_t MSTP_BDT_BPDU_SEEN = mstpStateCode(MSTP_MACH_BDT, 2);
inline constexpr uint32_t MSTP_BDT_STATES = 2;
// Port Timers (the states name its debug lines only).
inline constexpr uint32_t MSTP_PTM_NONE = mstpStateCode(MSTP_MACH_PTM, 0);
inline constexpr uint32_t MSTP_PTM_ONE_SECOND = mstpStateCode(MSTP_MACH_PTM, 1);
inline constexpr uint32_t MSTP_PTM_TICK = mstpStateCode(MSTP_MACH_PTM, 2);
inline constexpr uint32_t MSTP_PTM_STATES = 2;

// ---------------------------------------------------------------- machine bits

// The machines a state entry may have changed the conditions of; the
// scheduler runs them in its pass order (mstpMachinesRun).
inline constexpr uint32_t MSTP_BIT_PRX = 0x01;
inline constexpr uint32_t MSTP_BIT_PPM = 0x02;
inline constexpr uint32_t MSTP_BIT_TCM = 0x04;
inline constexpr uint32_t MSTP_BIT_PST = 0x08;
inline constexpr uint32_t MSTP_BIT_PRT = 0x10;
inline constexpr uint32_t MSTP_BIT_PRS = 0x20;
inline constexpr uint32_t MSTP_BIT_PIM = 0x40;
inline constexpr uint32_t MSTP_BIT_PTX = 0x100;
inline constexpr uint32_t MSTP_BITS_MAX = 0x1FF;   // a set above this ends the pass
inline constexpr uint32_t MSTP_BITS_RECEIVED = 0x56;  // PIM, TCM, PPM, PRT after a BPDU
inline constexpr uint32_t MSTP_BITS_CIST_ALL = 0x15F; // every machine of a CIST port
inline constexpr uint32_t MSTP_BITS_MSTI_ALL = 0x5C;  // PIM, TCM, PRT, PST of an MSTI port

// ---------------------------------------------------------------- debug

// State-machine mask bits of a tree port's debug block.
inline constexpr uint32_t MSTP_SM_MASK_PTM = 0x01;
inline constexpr uint32_t MSTP_SM_MASK_PRX = 0x02;
inline constexpr uint32_t MSTP_SM_MASK_PPM = 0x04;
inline constexpr uint32_t MSTP_SM_MASK_PIM = 0x08;
inline constexpr uint32_t MSTP_SM_MASK_PTX = 0x10;
inline constexpr uint32_t MSTP_SM_MASK_PRS = 0x20;  // role lines
inline constexpr uint32_t MSTP_SM_MASK_PRT = 0x40;
inline constexpr uint32_t MSTP_SM_MASK_PST = 0x80;
inline constexpr uint32_t MSTP_SM_MASK_TCM = 0x100;
inline constexpr uint32_t MSTP_SM_MASK_BDT = 0;     // BDT has no debug lines of its own

// The name of a state code as debug lines print it ("None" for index 0);
// a code outside the ten machines is a fatal assertion.
const char *mstpStateNameGet(uint32_t state);
// The debug name of a state code's machine ("PIM", "PRS", ...); the same
// assertion for a code outside the ten machines.
const char *mstpMachineNameGet(uint32_t state);
// The role name of a role code 0..5 ("Disabled Port" ... "Master Port");
// "Unknown" for any other code.
const char *mstpRoleNameGet(uint32_t role);
// The output handle of the port's first tree port (the CIST, then the
// MSTIs in id order) whose debug block has the mode (MSTP_DEBUG_*, mstpint.h)
// and, for MSTP_DEBUG_STATE, a mask bit of mask: 1 with its handle and (when
// treeId is not null) its tree, 0 when none asks for it.
uint32_t mstpDebugHandleGet(absPortNumT port, uint32_t mode, uint32_t mask, uint32_t *handle, uint32_t *treeId);
// Prints "cist: " or "msti%u: " and "Port %P %s New state: %s" for a state
// entered: a per-tree machine's line goes to the tree port's handle when its
// debug block asks for it; a port machine's line (PRX, PPM, PTX, PTM)
// to the first tree port of the port that asks for it. Returns 1 when printed.
uint32_t mstpDebugStateLine(uint32_t treeId, absPortNumT port, uint32_t state);
// Prints "cist: " or "msti%u: " and "Port %P PRS  New role: %s" when the tree
// port's debug block has the role mask bit. Returns 1 when printed.
uint32_t mstpDebugRoleLine(uint32_t treeId, absPortNumT port, uint32_t role);

// ---------------------------------------------------------------- scheduler

// Runs the machines of the bits for one tree and port until the set is
// empty: PRX, PIM, TCM, PPM, PRS (gate), PRT, PST, then PTX (gate, only when
// nothing else is pending). Returns 1, 0 for an unknown tree or port.
uint32_t mstpMachinesRun(uint32_t treeId, absPortNumT port, uint32_t bits);
// mstpMachinesRun for every port of the tree (scope 3, port order).
uint32_t mstpMachinesRunAllPorts(uint32_t treeId, uint32_t bits);
// The same, skipping skipPort.
uint32_t mstpMachinesRunAllPortsExcept(uint32_t treeId, uint32_t bits, absPortNumT skipPort);
// mstpMachinesRun for the port in every tree: the CIST, then each MSTI in
// ascending id order.
uint32_t mstpMachinesRunAllTrees(absPortNumT port, uint32_t bits);

// Machine steps a run takes at most before it stops: no state table here
// lets a run cycle, so reaching it means a fault and the run ends.
inline constexpr uint32_t MSTP_RUN_STEPS_MAX = 64;
// Scheduler passes mstpMachinesRun takes at most, for the same reason.
inline constexpr uint32_t MSTP_RUN_PASSES_MAX = 256;

// ---------------------------------------------------------------- per-tree machines

// Each machine: enter performs a state's actions and returns machine bits;
// transition returns the next state or the machine's None code; run enters
// the first state under BEGIN, otherwise repeats transition and enter until
// no transition applies, and returns the ORed bits. A missing tree or tree
// port changes nothing and returns 0.
uint32_t mstpPimEnter(uint32_t treeId, absPortNumT port, uint32_t state);
uint32_t mstpPimTransition(uint32_t treeId, absPortNumT port);
uint32_t mstpPimRun(uint32_t treeId, absPortNumT port);

uint32_t mstpPrsEnter(uint32_t treeId, uint32_t state);
uint32_t mstpPrsTransition(uint32_t treeId);
uint32_t mstpPrsRun(uint32_t treeId);

uint32_t mstpPrtEnter(uint32_t treeId, absPortNumT port, uint32_t state);
uint32_t mstpPrtTransition(uint32_t treeId, absPortNumT port);
uint32_t mstpPrtRun(uint32_t treeId, absPortNumT port);

uint32_t mstpPstEnter(uint32_t treeId, absPortNumT port, uint32_t state);
uint32_t mstpPstTransition(uint32_t treeId, absPortNumT port);
uint32_t mstpPstRun(uint32_t treeId, absPortNumT port);

uint32_t mstpTcmEnter(uint32_t treeId, absPortNumT port, uint32_t state);
uint32_t mstpTcmTransition(uint32_t treeId, absPortNumT port);
uint32_t mstpTcmRun(uint32_t treeId, absPortNumT port);

// ---------------------------------------------------------------- port machines

// The same three operations on the port record; a missing port record
// changes nothing and returns 0.
uint32_t mstpPrxEnter(absPortNumT port, uint32_t state);
uint32_t mstpPrxTransition(absPortNumT port);
uint32_t mstpPrxRun(absPortNumT port);

uint32_t mstpPpmEnter(absPortNumT port, uint32_t state);
uint32_t mstpPpmTransition(absPortNumT port);
uint32_t mstpPpmRun(absPortNumT port);

uint32_t mstpPtxEnter(absPortNumT port, uint32_t state);
uint32_t mstpPtxTransition(absPortNumT port);
uint32_t mstpPtxRun(absPortNumT port);

// A port machine as its run operation drives it: its first state, and its
// enter and transition.
struct mstpPortMachineT {
    uint32_t initialState;
    uint32_t (*enter)(absPortNumT port, uint32_t state);
    uint32_t (*transition)(absPortNumT port);
};
// The run operation of a port machine (mstputilsched.cpp): the first state
// under BEGIN, else transition and enter until no transition applies.
uint32_t mstpPortMachineRun(absPortNumT port, const mstpPortMachineT &machine);

// Frees a port's pending BPDU, if any, counting it as dropped (counters 9
// and 4). Returns 1 when one was freed.
uint32_t mstpPendingBpduDrop(absPortNumT port);

// BPDU detection: sets operEdge from adminEdge while the port is down or
// new, clears it when a BPDU is seen. Returns 1, 0 without a port record.
uint32_t mstpBdtRun(absPortNumT port);
// Puts every port's BDT to None and runs it once. Returns 1.
uint32_t mstpBdtRestartAll();

// The once-a-second port timer (argument the port number): counts down the
// port's and its tree ports' timers, runs what they release and restarts.
void mstpPtmTick(uintptr_t argument);

// A received BPDU arriving on a port (the buffer is MSTP's from here on): a
// trunk member's goes to its trunk's master; a BPDU still pending there is
// freed and counted dropped; the new one becomes the pending BPDU; BDT,
// then PRX run. Returns 1 when the port took it, 0 when the packet was
// freed because no port record exists.
uint32_t mstpBpduArrive(switchPktT *packet, absPortNumT port);
