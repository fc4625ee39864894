// The online help (HELP and its help file) and the System module's
// messages the help and package displays share.
#pragma once

#include <cstdint>

#include "utlcmd.h"

// The System module, owner of the help and package messages.
inline constexpr uint32_t HELP_MODULE_SYSTEM = 34;

// System messages of the help and package displays.
inline constexpr uint32_t HELP_MSG_NO_MEMORY = 256;
inline constexpr uint32_t HELP_MSG_CORRUPT = 257;
inline constexpr uint32_t HELP_MSG_NOT_FOUND = 258;
inline constexpr uint32_t HELP_MSG_NOT_READ = 260;
inline constexpr uint32_t HELP_MSG_UNKNOWN = 261;
inline constexpr uint32_t HELP_MSG_BAD_FILE_NAME = 286;
inline constexpr uint32_t INSTALL_MSG_BAD_DEVICE = 288;
inline constexpr uint32_t HELP_MSG_FILE_MISSING = 298;
inline constexpr uint32_t INSTALL_MSG_WRITE_ERROR = 299;
inline constexpr uint32_t INSTALL_MSG_NVS_ERROR = 300;
inline constexpr uint32_t INSTALL_MSG_FLASH_ERROR = 301;
inline constexpr uint32_t HELP_MSG_BAD_FILE_TYPE = 312;
inline constexpr uint32_t HELP_MSG_READ_ERROR = 315;

// The longest help file name kept.
inline constexpr uint32_t HELP_FILE_NAME_MAX = 260;

// The help files looked for when no install names one, in this order.
inline constexpr char HELP_FILE_NVS[] = "nvs:/help.hlp";
inline constexpr char HELP_FILE_FLASH[] = "flash:/help.hlp";

// Where the help learns about the running install: its kind as the install
// commands number it (1 temporary, 2 preferred, 3 fallback, 0 when it
// cannot be read).
struct helpInstallOpsT {
    uint32_t (*runningKindGet)();
};
// The software manager's answer, the unit's own source.
extern const helpInstallOpsT helpInstallOpsUnit_g;
// Replaces the source (nullptr puts the unit's own back).
void helpInstallOpsSet(const helpInstallOpsT *ops);

// Empties the help index, the help title and the help file name.
void helpInit();
// The help file named by the install (empty when none), and its change by a
// successful SET INSTALL; a change drops the index so that the next HELP
// rebuilds it from the new file.
const char *helpFileNameGet();
void helpFileNameSet(const char *name);
// Drops the help index (the next HELP reads the file again).
void helpIndexDrop();

// HELP: the words after the verb name the topic, which is printed from the
// help file under its title; 0 after a message, 1 when printed.
int32_t helpCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// Prints a System message of the help or package displays with its
// arguments (severity UTL_MSG_SEVERITY_*), and logs it.
void helpSystemMsgPrint(uint32_t handle, uint32_t severity, uint32_t number, ...);
