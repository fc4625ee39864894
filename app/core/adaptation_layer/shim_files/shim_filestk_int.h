// Shared state and steps of the file distribution: the requests this unit
// sent and serves, the stack-wide copy it takes part in, and the record
// callbacks.
#pragma once

#include <cstdint>
#include <vector>

#include "shim_file.h"
#include "shim_filestk.h"
#include "shim_filestk_record.h"
#include "stkapi.h"
#include "utltimer.h"

inline constexpr uint32_t FILE_STK_RECEIVE_MAX = 8;
inline constexpr uint32_t FILE_STK_SEND_MAX = 8;
// Fragments offered at once; the next set goes when all of them are gone.
inline constexpr uint32_t FILE_STK_SET_MAX = 100;
// Seconds (ticks of the 1-s queue).
inline constexpr uint32_t FILE_STK_REQUEST_TIMEOUT = 300;
inline constexpr uint32_t FILE_STK_COPY_TIMEOUT = 10;
// The largest file this unit takes from another: the whole file is held in
// memory until it has been checked.
inline constexpr uint32_t FILE_STK_RECEIVE_SIZE_MAX = 4 * 1048576;
// A file above this size goes to one destination host at a time.
inline constexpr uint32_t FILE_STK_MULTI_HOST_SIZE_MAX = 1048576;
// Request ids: the host id above 18 bits of counter.
inline constexpr uint32_t FILE_STK_REQUEST_SHIFT = 18;
inline constexpr uint32_t FILE_STK_REQUEST_MASK = 0x3ffff;

// The copy statuses and the File messages they print.
enum fileStkFileCopyStatus : uint32_t {
    FILE_STK_COPY_COMPLETE = 0,
    FILE_STK_COPY_DEST_INVALID = 1,
    FILE_STK_COPY_FLASH_BUSY = 2,
    FILE_STK_COPY_SOURCE_MISSING = 3,
    FILE_STK_COPY_DEST_EXISTS = 4,
    FILE_STK_COPY_WRITE_ERROR = 5,
    FILE_STK_COPY_NOT_FOUND = 6,
    FILE_STK_COPY_BAD_NAME = 7,
    FILE_STK_COPY_UNDERWAY = 8,
    FILE_STK_COPY_BUSY = 9,
    FILE_STK_COPY_NO_REPLY = 10,
    FILE_STK_COPY_NO_MEMORY = 11,
    FILE_STK_COPY_TOO_LARGE = 12,
    FILE_STK_COPY_NO_SPACE = 13,
    FILE_STK_CONFIG_UNDERWAY = 14,
    FILE_STK_CONFIG_COMPLETE = 15,
    FILE_STK_CONFIG_FAILED = 16,
};

// A request this unit sent: the file arrives into memory and is written
// once every fragment is here.
struct fileStkReceiveT {
    uint32_t inUse;
    uint32_t requestId;
    uint32_t sourceHost;
    fileStkInfoT info;                   // the file as the source holds it
    char target[FILE_STK_NAME_MAX + 1];  // the name it is written under here
    uint32_t expected;                   // fragments
    uint32_t received;
    std::vector<uint8_t> data;
    std::vector<uint8_t> have;  // 1 for each fragment stored
    uint32_t copy;              // 1 for the stack-wide copy
    utlTimerT timer;
};

// A request this unit serves.
struct fileStkSendT {
    uint32_t inUse;
    uint32_t requestId;
    uint32_t requestingHost;
    uint32_t inFlight;  // own fragment records still in the database
    uint32_t lastSent;
    uint32_t total;
    uint32_t size;
    fileDescT *file;  // open while fragments are left to send
    char name[FILE_STK_NAME_MAX + 1];
};

// The stack-wide copy this unit takes part in (one at a time).
struct fileStkCopyT {
    uint32_t active;  // from the first copy record until it is decided
    uint32_t copyId;
    uint32_t sourceHost;
    uint32_t destinationHosts;
    uint32_t device;  // the originating session
    char source[FILE_STK_NAME_MAX + 1];
    char destination[FILE_STK_NAME_MAX + 1];
    uint32_t published;  // this unit's record is out
    uint32_t passed;     // the checks passed: the source host serves the file
    utlTimerT timer;     // all records in within 10 s
    // On the originating unit: destinations that have not yet published the
    // copied file, and the file they must hold.
    uint32_t pending;
    fileStkInfoT sourceInfo;
    utlTimerT watchTimer;
};

struct fileStkStateT {
    uint32_t initialised;
    uint32_t requestCounter;
    uint32_t infoCounter;
    uint32_t copyCounter;
    fileStkReceiveT receive[FILE_STK_RECEIVE_MAX];
    fileStkSendT send[FILE_STK_SEND_MAX];
    fileStkCopyT copy;
};
extern fileStkStateT fileStk_g;

// The record's data after the stack record's own checks (magic, type, not
// at MaxAge); FALSE after the error report.
bool fileStkRecordUsable(const stkSdrT *record, uint32_t type, const char *function);

// Where the boot script's name comes from: the software manager
// (instStkBootScriptNameGet) unless a test names it; null restores that.
using fileStkBootScriptGetT = bool (*)(char *buffer, uint32_t size);
void fileStkBootScriptGetSet(fileStkBootScriptGetT get);

// Local files (shim_filestk_info).
// The information of a local file as this unit publishes it; FALSE when
// there is no such file.
bool fileStkLocalInfo(const char *name, fileStkInfoT *info);
bool fileStkIsNewFileBetter(const fileStkInfoT &info, uint32_t size, const utlDateTimeT &dateTime,
                            uint32_t checksum);
bool fileStkFileInfoMatch(const fileStkInfoT &a, const fileStkInfoT &b);
bool fileStkNamesSame(const char *a, const char *b);

// Requests (shim_filestk_receive): asks `info.host` for the file, written
// here as `target`; FALSE when no request could be made.
bool fileStkSendRequest(const fileStkInfoT &info, const char *target, bool copy);
void fileStkReceiveDestroy(fileStkReceiveT *request);
fileStkReceiveT *fileStkReceiveFind(const char *target);
void fileStkRequestTimeout(uintptr_t argument);

// Serving (shim_filestk_send).
bool fileStkSendingInProgress();
void fileStkSendDropAll();

// The copy (shim_filestk_copy).
void fileStkCopyReset();
// Another unit published a file: a destination of this unit's copy may be done.
void fileStkCopyInfoSeen(const fileStkInfoT &info, uint32_t host);
// The copy's source file on this unit, while the checks have passed.
bool fileStkIsCopySource(const char *name);
void fileStkProcessCopyInfoTimeout(uintptr_t argument);
void fileStkCopyWatchTimeout(uintptr_t argument);

// Status messages to the originating session (shim_filestk_msg).
void fileStkSendMessage(uint32_t device, uint32_t status, const char *name = "");

// Record callbacks.
void fileStkProcessInfo(stkSdrT *record);
void fileStkProcessRequest(stkSdrT *record);
void fileStkProcessFileFragment(stkSdrT *record);
void fileStkDeleteFileFragment(stkSdrT *record);
void fileStkProcessCopyInfo(stkSdrT *record);
void fileStkSdrShow(stkSdrT *record, uint32_t handle);
void fileStkCopySdrShow(stkSdrT *record, uint32_t handle);
