// What the two retrieval units (certificates: pkicrtru.h; CRLs: pkicrlru.h)
// share: their counter record, the reading of a FILE location into a chain
// of pool buffers, and the counter block both print.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "utlpkt.h"
#include "utlprint.h"

// Six counters per unit, cleared at start-up, only counting up.
struct pkiRuCountersT {
    uint32_t startOPStartFail;          // a PKI operation that would not start
    uint32_t retrievedRequestNotExist;  // a result for an operation no request has
    uint32_t getFileNotExist;
    uint32_t getFileOpenFail;
    uint32_t getFileReadFail;           // also an empty file
    uint32_t getFileCloseFail;
};

// Bytes read into one buffer of a file's chain, and where in the buffer's
// user area its data start.
inline constexpr uint32_t PKI_RU_FILE_READ_SIZE = 1800;
inline constexpr uint32_t PKI_RU_FILE_DATA_OFFSET = 100;

// Prints "\r\n RETRIEVAL UNIT COUNTERS:\r\n" and the six counters, two a line.
void pkiRuCountersShow(utlPrintHandleT handle, const pkiRuCountersT *counters);

// Prints the location's address, port, info and user-name trace lines as
// the retrieval units' start traces continue them (never the password),
// under the trace type.
void pkiRuLocationTrace(uint32_t traceType, const pkiLocationT *location);

// How a file read ended.
enum pkiRuFileResultT : uint32_t {
    PKI_RU_FILE_READ = 0,
    PKI_RU_FILE_NOT_EXIST = 1,  // also a name that is not a file of this unit's devices
    PKI_RU_FILE_OPEN_FAIL = 2,
    PKI_RU_FILE_READ_FAIL = 3,  // also an empty file, or no buffer for it
    PKI_RU_FILE_CLOSE_FAIL = 4,
};

// Reads the file into a chain of pool buffers (PKI_RU_FILE_READ_SIZE bytes
// each, the total in the first); counts a failure in `counters` and gives
// nullptr, with the kind in *result and the file system's status in
// *status.
switchPktT *pkiRuFileRead(const char *fileName, pkiRuCountersT *counters, uint32_t *result, int32_t *status);
