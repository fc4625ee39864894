// The Asyn module: the saved configuration of the asyn (serial) ports, the
// rule that turns a port's configuration into line settings (through the
// asyn port shim) and into its terminal session's settings, the ENABLE,
// DISABLE, PURGE, RESET, SET and SHOW ASYN and SET and SHOW MANAGER ASYN
// commands, the ports' configuration lines and the ports' GUI page.
#pragma once

#include <cstdint>

#include "utlcmd.h"

inline constexpr uint32_t ASYN_MODULE_ID = 43;
// The port selector of every port (ALL, and NONE of SET MANAGER ASYN).
inline constexpr uint32_t ASYN_PORT_ALL = 0xFFFF;
// The semi-permanent manager port (SET MANAGER ASYN), ASYN_MANAGER_NONE
// when there is none.
inline constexpr uint16_t ASYN_MANAGER_NONE = 0xFFFF;
uint16_t asynManagerPortGet();

// Module-table slots: the initialiser (every port at its defaults with a
// new terminal session, no manager port), the purge handler (every port
// back to its defaults with a new session) and the configuration writer.
uint32_t asynPortModuleInitialise();
void asynPortModulePurge();
void asynPortConfigWrite(uint16_t handle, uint8_t pass);
// The ASYN module's GUI page: request 1 writes one object per port and
// gives 1; other requests give 0.
uint32_t asynGuiPageDispatch(uint8_t request);

// Back to the defaults and applied without a new session; a bad port is
// ignored (a port given back by its borrower).
void asynPortReset(uint32_t port);
// A port given back by a borrower that attached it for itself: its
// terminal session attached again and the line given the record's
// settings (speed, format, flow, DTR and CD modes); a bad port is ignored.
void asynPortRestore(uint32_t port);
// Defaults except the owner module, applied without a new session, for
// one port or ASYN_PORT_ALL: 0 for a bad port, else 1.
uint32_t asynPortPurge(uint32_t handle, uint32_t port, uint32_t startPromptTimer);
// Each stores one field of the port's configuration and applies it
// without a new session; a bad port is ignored.
void asynPortDtrModeSet(uint32_t port, uint8_t mode);
void asynPortFlowSet(uint32_t port, uint8_t flow);
// The flow control of each direction (0 none, 1 XON/XOFF, 2 hardware) as
// the port's one flow setting.
void asynPortFlowControlSet(uint32_t port, uint8_t inFlow, uint8_t outFlow);
void asynPortStopBitsSet(uint32_t port, uint8_t stop);
void asynPortParitySet(uint32_t port, uint8_t parity);
void asynPortDataBitsSet(uint32_t port, uint8_t dataBits);
void asynPortSpeedSet(uint32_t port, uint8_t speed);
void asynPortPromptModeSet(uint32_t port, uint8_t mode);
// The manager flag (the semi-permanent manager port): secure follows
// "not manager", and the port's session takes both at once for owners
// other than 46, 26 and 21.
void asynPortManagerFlagSet(uint32_t port, uint16_t flag);
// The SHOW ASYN SUMMARY table for one port or ASYN_PORT_ALL.
void asynPortSummaryShow(uint32_t handle, uint32_t port);

// The commands.
extern const utlCmdRecordT asynEnableRecord_g;
extern const utlCmdRecordT asynDisableRecord_g;
extern const utlCmdRecordT asynPurgeRecord_g;
extern const utlCmdRecordT asynResetRecord_g;
extern const utlCmdRecordT asynSetRecord_g;
extern const utlCmdRecordT asynShowRecord_g;
extern const utlCmdRecordT asynSetManagerRecord_g;
extern const utlCmdRecordT asynShowManagerRecord_g;
