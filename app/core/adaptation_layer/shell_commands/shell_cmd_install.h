// The install commands: SHOW INSTALL, SET INSTALL and DELETE INSTALL show
// and change which release package, GUI resource file and help file each
// install (temporary, preferred, fallback) uses at the next start. The
// software manager keeps the install records; these commands build its
// requests, report its answers and keep a short list of install events.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sms_interface.h"
#include "utlcmd.h"

// The install commands' module (their messages are the System module's).
inline constexpr uint32_t INSTALL_MODULE_ID = 49;

// Installs as the commands, the events and the running-install query number
// them (the software manager numbers them from 0: SMS_INSTALL_*).
inline constexpr uint32_t INSTALL_NONE = 0;
inline constexpr uint32_t INSTALL_TEMPORARY = 1;
inline constexpr uint32_t INSTALL_PREFERRED = 2;
inline constexpr uint32_t INSTALL_FALLBACK = 3;

// Flag bits of a set request's first word: which names it changes.
inline constexpr uint32_t INSTALL_FLAG_PACKAGE = 0x01;
inline constexpr uint32_t INSTALL_FLAG_GUI = 0x04;
inline constexpr uint32_t INSTALL_FLAG_HELP = 0x08;
inline constexpr uint32_t INSTALL_FLAGS_DELETE = INSTALL_FLAG_PACKAGE | INSTALL_FLAG_GUI | INSTALL_FLAG_HELP;

// The software manager's answers the commands tell apart, and the detail of
// a missing file (which name it was).
inline constexpr smsStatusT INSTALL_STATUS_WRITE_ERROR = 6;
inline constexpr smsStatusT INSTALL_STATUS_NVS_ERROR = 8;
inline constexpr smsStatusT INSTALL_STATUS_FLASH_ERROR = 9;
inline constexpr smsStatusT INSTALL_STATUS_FILE_MISSING = 10;

// The longest values of SET INSTALL's parameters.
inline constexpr uint32_t INSTALL_PACKAGE_MAX = 39;
inline constexpr uint32_t INSTALL_GUI_MAX = 15;
inline constexpr uint32_t INSTALL_HELP_MIN = 5;
inline constexpr uint32_t INSTALL_HELP_MAX = 39;

// Where the install records come from: reads and writes by the software
// manager's kind (0 temporary, 1 preferred, 2 fallback, 3 the running
// install when reading), and the running install as the commands number it
// (INSTALL_NONE when it cannot be read).
struct installSourceT {
    smsStatusT (*infoGet)(uint32_t kind, smsInstallInfoT *record);
    smsStatusT (*infoSet)(uint32_t kind, const smsInstallInfoT *record, uint32_t *detail);
    uint32_t (*runningKindGet)();
};
// The software manager, the unit's own source.
extern const installSourceT installSourceUnit_g;
// Replaces the source (nullptr puts the unit's own back).
void installSourceSet(const installSourceT *source);
const installSourceT *installSourceGet();

// "Temporary", "Preferred", "Fallback" for the software manager's kinds 0
// to 2, otherwise "Unknown".
const char *installKindName(uint32_t kind);
// TRUE for an empty name, or one that parses and names either no device or
// the default device.
bool installFileDeviceValid(const char *name);

// The install display: the three installs' files and the running install.
void installShow(uint32_t handle);

// After a successful SET INSTALL with GUI: the running install's name
// becomes the GUI's resource file, applied at once while the GUI is
// enabled (an "installed" event records the outcome), and the change is
// logged. `install` is numbered from 1; an empty name unsets the file.
void installGuiApply(uint32_t handle, uint32_t install, const char *name);

// ---------------------------------------------------------------- events

// Event byte: bits 0-1 install (INSTALL_*), bit 2 success, bits 3-4 file
// kind, bit 5 "installed" (else "selected"), bit 7 reported.
inline constexpr uint8_t INSTALL_EVENT_KIND_MASK = 0x03;
inline constexpr uint8_t INSTALL_EVENT_SUCCESS = 0x04;
inline constexpr uint8_t INSTALL_EVENT_FILE_SHIFT = 3;
inline constexpr uint8_t INSTALL_EVENT_FILE_MASK = 0x18;
inline constexpr uint8_t INSTALL_EVENT_FILE_LOW = 0x08;
inline constexpr uint8_t INSTALL_EVENT_INSTALLED = 0x20;
inline constexpr uint8_t INSTALL_EVENT_REPORTED = 0x80;
// File kinds of an event.
inline constexpr uint8_t INSTALL_FILE_PATCH = 0;
inline constexpr uint8_t INSTALL_FILE_DMP = 1;
inline constexpr uint8_t INSTALL_FILE_PACKAGE = 2;
inline constexpr uint8_t INSTALL_FILE_GUI = 3;
// The events kept at most; a full list takes no more.
inline constexpr uint32_t INSTALL_EVENT_MAX = 16;

// An event byte, not yet reported.
uint8_t installEventMake(uint32_t install, uint8_t fileKind, bool success, bool installed);
// Adds an event; false when the list is full.
bool installEventAdd(uint8_t event);
// The events kept, and event `index` (0 beyond them).
uint32_t installEventCount();
uint8_t installEventGet(uint32_t index);
// Empties the list.
void installEventsClear();
// The event's text into buffer (size bytes): "%s %s %s installed" or
// "%s%s %s selected"; the length written.
size_t installEventText(char *buffer, size_t size, uint8_t event);
// Marks event `index` as reported (an event already reported stays as it is).
void installEventMark(uint32_t index);

// ---------------------------------------------------------------- commands

// SHOW INSTALL: refuses a value for INSTALL and any further word.
int32_t installShowCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// SET INSTALL and DELETE INSTALL: their records and execute callbacks,
// which send the request and report the software manager's answer.
extern const utlCmdRecordT installSetRecord_g;
extern const utlCmdRecordT installDeleteRecord_g;
int32_t installSetCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t installDeleteCmd(cmdContextT *context, const utlCmdRecordT *record);
