// The Script module's public face: the script name rule, the boot
// configuration run with its flag, and the table of file and wait
// operations the run uses. The start-up messages are in sho.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utlprint.h"

// 1 while a boot configuration runs (set by the outermost run only, cleared
// when it ends); the print gate and other modules read it, nobody else writes it.
extern volatile uint32_t scrBootConfigActive_g;

// Room a caller gives a script name: 260 characters and the NUL.
inline constexpr size_t SCR_NAME_SIZE = 261;
// Script names of this length or more get no ".scp" appended.
inline constexpr size_t SCR_NAME_APPEND_LIMIT = 19;
// The longest script line; a longer one goes on in the next line.
inline constexpr size_t SCR_LINE_MAX = 1024;

// The name rule: a name of type "scp" or "cfg" is a script name; any other
// name shorter than SCR_NAME_APPEND_LIMIT characters gets ".scp" appended
// (when the buffer of `size` bytes has room) and is then one. 1 when the
// name is a script name, else 0.
uint32_t scrScriptNameCheck(char *name, size_t size);

// Runs the named configuration (name buffer of `size` bytes) unless it is
// "NONE" in any case or no file of that name, after the name rule, exists;
// a missing file prints and logs nothing. The application start calls it once
// with the software manager's configuration name.
void scrBootConfigSelect(char *name, size_t size);
// Runs a script file synchronously as a boot configuration, its command
// output going to `handle` (14 at start-up, the command's own handle for a
// nested run); returns when the last line has run. An invalid name or a file
// that cannot be read is reported on the console and logged. The name rule
// may append ".scp" to the name. Returns 1 when the file ran, else 0.
uint32_t scrBootConfigRun(utlPrintHandleT handle, char *name, size_t size);
// The same for a name in a buffer of SCR_NAME_SIZE bytes.
inline void scrBootConfigSelect(char *name)
{
    scrBootConfigSelect(name, SCR_NAME_SIZE);
}
inline uint32_t scrBootConfigRun(utlPrintHandleT handle, char *name)
{
    return scrBootConfigRun(handle, name, SCR_NAME_SIZE);
}

// What a boot configuration run needs of the unit: the file system and a
// wait. The unit's own table reads through the file server's client and
// waits by sleeping; tests put their own in place.
struct scrBootOpsT {
    // TRUE when the file exists.
    bool (*exists)(const char *name);
    // Opens the file for reading: 0 with *file set, else non-zero.
    uint32_t (*open)(const char *name, uintptr_t *file);
    // Reads up to `count` bytes: the bytes read, 0 at the end or on failure.
    uint32_t (*read)(uintptr_t file, char *buffer, uint32_t count);
    void (*close)(uintptr_t file);
    // Blocks the run for the given seconds.
    void (*wait)(uint32_t seconds);
};
// Makes `ops` the table the runs use; nullptr restores the unit's own.
void scrBootOpsSet(const scrBootOpsT *ops);

