// COPY's own records: the host-list prefixes of its two names while
// stacking is enabled.
#pragma once

#include <cstdint>

#include "shell_cmd_file_int.h"

// The units a copy is between; all 0 for a copy on this unit.
struct fileCopyHostsT {
    uint32_t sourceHost;        // the unit the source is on
    uint32_t destinationHosts;  // bit h - 1 for host h
};

// Takes the host-list prefixes off both names (the names stay in words)
// and checks them: a source prefix names exactly one member of the stack,
// a destination prefix goes with a source prefix and leaves the source
// host out. False after the refusal was reported.
bool fileCopyHostsTake(uint32_t handle, fileWordsT *words, fileCopyHostsT *result);
