// The configuration commands' own helpers, shared by their files.
#pragma once

#include <cstdint>

#include "shell_cmd_config.h"

enum shellConfigFileResultT : uint32_t {
    SHELL_CONFIG_FILE_WRITTEN,
    SHELL_CONFIG_FILE_NOT_OPENED,   // the file could not be opened (or the slot is taken)
    SHELL_CONFIG_FILE_NOT_WRITTEN,  // a write, the close, the device's room or the rename failed
};

// Writes the complete configuration of this unit into the file `name`
// through the configuration-file slot, on behalf of the output handle
// `owner`: into a temporary file beside it first, which then replaces the
// file. On any failure the older file is kept and the temporary one
// deleted.
shellConfigFileResultT shellConfigFileWrite(const char *name, uint16_t owner, shellConfigPassCountersT counters);
