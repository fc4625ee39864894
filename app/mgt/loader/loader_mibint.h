// The loader MIB's staged values, shared by its files: what a SET request
// has checked for each row, kept from its test phase to its clean-up.
#pragma once

#include <cstdint>

#include "loader_mib.h"
#include "loaderint.h"

// The fields of a request record the MIB sets, and which of them the
// current request has set.
struct loaderMibStageT {
    uint32_t serverIpv4;
    uint32_t destination;
    uint32_t delay;
    char file[LOADER_FILE_SIZE];
    char destFile[LOADER_DEST_FILE_SIZE];
    uint8_t serverSet;
    uint8_t destinationSet;
    uint8_t fileSet;
    uint8_t delaySet;
};

// Rows 1 and 2, by row number less 1.
inline constexpr uint32_t LOADER_MIB_ROWS = 2;
extern loaderMibStageT loaderMibStaged_g[LOADER_MIB_ROWS];
// The load an action of 6 starts, built in the prepare phase.
extern loaderMibStageT loaderMibCandidate_g;
