// The System module's commands (module 34): SET SYSTEM, the SHOW SYSTEM
// displays, RESTART, the CPU utilisation commands, the security mode, the
// exception log, core dump and process partitions, and the module's
// configuration writer.
#pragma once

#include <cstddef>
#include <cstdint>

struct cmdContextT;
struct utlCmdEntryT;
struct utlCmdItemT;
struct utlCmdRecordT;

// Command table targets: SET SYSTEM (the general settings), SET SYSTEM
// ENVIRONMENT, SHOW SYSTEM SERIALNUMBER and SHOW SYSTEM ENVIRONMENT records,
// and the SHOW SYSTEM and SHOW SYSTEM BOARDS handlers (nothing may follow).
extern const utlCmdRecordT sysSetSystemRecord_g;
extern const utlCmdRecordT sysEnvThresholdSetRecord_g;
extern const utlCmdRecordT sysSerialNumberShowRecord_g;
extern const utlCmdRecordT sysEnvStatusShowRecord_g;
int32_t sysShowSystemCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t sysBoardInfoShowCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// Displays on the command's output handle; also sections of the support display.
void sysShowSystem(cmdContextT *context);
void sysBoardInfoShow(cmdContextT *context);
void sysMemoryShow(cmdContextT *context);
void sysEnvStatusShow(cmdContextT *context);
void sysCoreDumpShow(cmdContextT *context);
void sysExceptionListShow(cmdContextT *context);

// The unit's serial number text (at most size - 1 characters); "*** Invalid ***"
// when the unit has no valid number.
void sysSerialNumberGet(char *buffer, size_t size);
// True when the unit has a valid serial number.
bool sysSerialNumberValid();
// 0 -> 'A', 1 -> 'B', 2 -> NUL, any other value unchanged.
char sysReleaseLetter(uint32_t type);
// One row of the installed-hardware table for a board; nothing when none.
void sysBoardRowShow(uint16_t handle, uint32_t index);
// The current territory number (0 none, 1..7).
uint32_t sysTerritoryGet();

// Restart kinds.
inline constexpr uint32_t SYS_RESTART_COLD = 0;
inline constexpr uint32_t SYS_RESTART_WARM = 1;
// Performs a restart: cold through the software manager, warm by restarting
// the application with the configuration name (empty: no configuration).
// handle is the requesting session; the restart itself prints nothing to it.
void sysRestartExecute(uint16_t handle, const char *configName, uint32_t kind);

// The core dump and exception-log settings' configuration lines.
void sysCoreConfigWrite(uint16_t handle);
