// The application core's module table and names, unit identity, stacking
// hooks, output redirection, console write and the file shim as the
// utility library uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Module ids 0..140; id 0 means no module.
inline constexpr uint32_t MODULE_ID_MAX = 140;
inline constexpr uint32_t MODULE_COUNT = MODULE_ID_MAX + 1;
inline constexpr uint32_t MODULE_ID_SYSTEM = 34;
inline constexpr uint32_t MODULE_ID_COMMAND_HANDLER = 35;

// Display names by module id; nullptr for an id that has none (119, 125,
// 126, 129..135, 137..139).
extern const char *const moduleNames_g[MODULE_COUNT];
// Short names by module id, up to 8 characters.
extern const char *const moduleShortNames_g[MODULE_COUNT];
// Stores the short name of an id up to 140 and returns TRUE; a larger id
// stores nullptr and returns FALSE.
bool moduleShortNameGet(const char **name, uint32_t module);

// One module's slots; an empty slot is nullptr.
using moduleInitT = void (*)();
using moduleConfigWriterT = void (*)(uint16_t handle, uint8_t pass);
using moduleGuiPageT = uint32_t (*)(uint8_t page);
struct moduleEntryT {
    moduleInitT initialiser;
    void (*unused)();
    moduleConfigWriterT configWriter;  // pass 1 or 2
    void (*purge)();
    uint32_t (*trigger)(uint32_t operation, ...);  // the module's trigger handler
    moduleGuiPageT guiPage;
};
// The module table by id; the slots of a module not yet in the image are
// empty (the command walk names such a module when one of its commands is
// given).
extern const moduleEntryT moduleTable_g[MODULE_COUNT];
// The init order (104 ids) and the configuration order (101 entries, seven
// modules twice), each followed by 0.
inline constexpr uint32_t MODULE_INIT_ORDER_LENGTH = 104;
inline constexpr uint32_t MODULE_CONFIG_ORDER_LENGTH = 101;
extern const uint32_t moduleInitOrder_g[MODULE_INIT_ORDER_LENGTH + 1];
extern const uint32_t moduleConfigOrder_g[MODULE_CONFIG_ORDER_LENGTH + 1];
// Calls the filled initialiser slots of the table in the init order, and
// after each the observer, when one is given, with the module's id; the
// caller holds the interrupt lock.
using moduleInitialisedT = void (*)(uint32_t module);
void moduleInitialisersRun(const moduleEntryT *table, moduleInitialisedT initialised = nullptr);
// The System module's configuration writer: the System settings, the
// clock's offset, changed environment thresholds and the packet generator's lines.
void sysConfigWrite(uint16_t handle, uint8_t pass);

// The highest interface index: the upper bound of a plain interface number.
extern uint32_t ifIndexHighest_g;

// This unit's stack host id, 0 when none is configured.
uint32_t sysHostIdGet();
// Stores the host id; sets sysHostIdSetFlag_g when it is not 0 (clears it for 0).
void sysHostIdSet(uint32_t hostId);
extern uint32_t sysHostIdSetFlag_g;

// TRUE when stacking is enabled (the stacking module's state); tests switch
// it without starting the protocol.
bool stkApiIsEnabled();
void stkApiEnabledSet(bool enabled);
// The VID of the stacking interface, 0 when there is none; without an
// interface the value tests set.
uint32_t stkApiStackVlanGet();
void stkApiStackVlanSet(uint32_t vid);
// The stacking module's debug mode word; bit 0x04 (extended) enables the
// trace lines, the command walk's among them.
inline constexpr uint32_t STK_TRACE_COMMAND = 0x04;
extern uint32_t stkTraceFlags_g;
// Prints "STK TRACE: function message" (up to three arguments) on the stack
// debug output when one of the three trace filters occurs in the message or
// the function name, equals the source name, or the first filter is "all".
void stkUtilTracePrint(const char *function, const char *sourceFile, const char *format,
                       uintptr_t argument1 = 0, uintptr_t argument2 = 0, uintptr_t argument3 = 0);

// Sends configuration text of the stack configuration synchronisation
// (output handles 0xfd and 0xfe) in "ConfigData" records to the unit that
// asked for it; without a current stacked request nothing is sent. Returns 0.
uint32_t instStkSendCfgData(const char *text, uint32_t length, uint32_t handle);

// Open flags of the file shim (shim_file.h): read, write (without read it
// creates the file) and append.
inline constexpr uint32_t FILE_OPEN_READ = 0x01;
inline constexpr uint32_t FILE_OPEN_WRITE = 0x02;
inline constexpr uint32_t FILE_OPEN_APPEND = 0x04;

// The configuration-file slot: the file shim's descriptor of the
// configuration file being written, or nullptr. The print engine writes
// output handle 11's chunks to it and drops them while it is empty. Only
// one configuration file is written at a time; the writer fills the slot,
// clears the error count, and empties the slot when the file is closed.
struct fileDescT;
extern fileDescT *sysOutputRedirectFile_g;
// Chunks of handle 11 that the file did not take whole since the count was
// last cleared: the writer of the file reads it before closing, to tell a
// complete file from a cut one.
extern uint32_t sysOutputRedirectErrors_g;

// Writes the zero-terminated text to the console synchronously (standard
// output of the image) and waits until it has drained.
void asynConsoleWrite(const char *text);

// One pass of the main loop's work that the utility library does: runs the
// timers when their flags word is non-zero, flushes the print engine when
// its queue is not empty and runs the packet generator's send pass when its
// work flag is set.
void sysMainLoopPass();
