// Debugging of the spanning-tree module: the per-port debug settings and
// their timeout, the shell's SHOW DEBUG and disable-all callbacks, the BPDU
// decoder and the packet dump, and the rapid protocol's state and role
// lines with the display names of its machines, states and roles.
#pragma once

#include <cstdint>

#include "stp.h"

// Directions of a decoded or dumped BPDU.
inline constexpr uint32_t STP_DEBUG_RX = 0;
inline constexpr uint32_t STP_DEBUG_TX = 1;
// All of MSG, PKT and STATE (the keyword ALL).
inline constexpr uint32_t STP_DEBUG_ALL = STP_DEBUG_DECODE | STP_DEBUG_DUMP | STP_DEBUG_STATE;

// ---------------------------------------------------------------- settings

// The debug timer's expiry: the port's options off, its output back to the console.
void stpDebugTimeoutExpiry(uintptr_t argument);
// The shell's disable-all callback: every port record's debugging off.
void stpDebugAllOff();
// The shell's SHOW DEBUG callback: lists the port records with options; 1 when it listed any.
uint32_t stpDebugShow(uint32_t handle);
// Registers the two callbacks with the shell (module start-up).
void stpDebugRegister();
// Every option of one port record off, its timer stopped, output to the console, no timeout.
void stpDebugPortReset(stpPortT *record);

// ---------------------------------------------------------------- BPDU decoder and dump

// Decodes the BPDU at `bpdu` inside the frame of `frameLength` bytes (CRC not
// counted) to the record's output handle; received BPDUs (STP_DEBUG_RX) are
// checked first and a rejected one prints its reason. No byte past
// min(802.3 length, bytes received) is read.
void stpBpduDebugDecode(absPortNumT port, const stpPortT *record, uint32_t direction, const uint8_t *frame,
                        uint32_t frameLength, const uint8_t *bpdu);
// Dumps the first min(frameLength, 60) bytes of the frame to the record's output handle.
void stpBpduDebugDump(const stpPortT *record, const uint8_t *frame, uint32_t frameLength, absPortNumT port,
                      uint32_t direction);

// ---------------------------------------------------------------- rapid protocol names and lines

// The display name of a machine state code (machine number * 256 + state);
// "" with an assertion for an unknown machine or state.
const char *stprStateName(uint32_t stateCode);
// The name of a machine (1..8; "" for 0).
const char *stprMachineName(uint32_t machine);
// The name of a port role (1 Disabled .. 5 BackUp; "" for 0 or beyond).
const char *stprRoleName(uint32_t role);
// "STP: <instance> Port <port> <machine> New state: <state>" to the handle.
void stprStateLog(utlPrintHandleT handle, const stpInstanceT *instance, absPortNumT port, uint32_t stateCode);
// "STP: <instance> Port <port> PRS  New role: <role>" to the handle.
void stprRoleLog(utlPrintHandleT handle, const stpInstanceT *instance, absPortNumT port, uint32_t role);
// How the edge setting shows: 0 "Yes" (admin and operational edge), 1 "No
// (Forced)" (admin edge, operationally not), 2 "No".
inline constexpr uint32_t STPR_EDGE_YES = 0;
inline constexpr uint32_t STPR_EDGE_FORCED_NO = 1;
inline constexpr uint32_t STPR_EDGE_NO = 2;
uint32_t stprEdgeDisplayIndex(const stpPortT *record);
// Its text.
const char *stprEdgeDisplayText(const stpPortT *record);
