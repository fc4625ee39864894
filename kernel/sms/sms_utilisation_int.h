// The utilisation monitor's own records: the task listing the debug agent
// answers "lt" with, read line by line, and the history of CPU samples.
// Everything here works on the records it is given, so that a listing of
// any text can be read without the agent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sms_interface.h"

inline constexpr uint32_t SMS_SAMPLES_KEPT = 30;
inline constexpr uint32_t SMS_SAMPLE_SLOT_EMPTY = 0xFFFFFFFF;
// The samples the averages of primitive 17 cover besides the whole ring.
inline constexpr uint32_t SMS_SAMPLES_MINUTE = 6;
inline constexpr uint32_t SMS_SAMPLES_LAST = 1;
// The largest listing kept, with its NUL.
inline constexpr size_t SMS_SNAPSHOT_SIZE = 65536;
// Field sizes of the listing's lines, with their NULs.
inline constexpr uint32_t SMS_LISTING_NAME_SIZE = 24;
inline constexpr uint32_t SMS_LISTING_WORD_SIZE = 36;

struct smsHistoryT {
    uint32_t ring[SMS_SAMPLES_KEPT];  // percent, SMS_SAMPLE_SLOT_EMPTY when never written
    uint32_t index;                   // the next slot
    uint32_t count;                   // samples since the last reset
    uint32_t sum;
    uint32_t maximum;
};

// The monitor: the last listing the agent gave and the history.
struct smsMonitorT {
    BOOL firstSample;      // the next listing only primes the agent's counters
    BOOL snapshotTaken;    // FALSE before the first listing
    size_t snapshotLength;
    char snapshot[SMS_SNAPSHOT_SIZE];
    smsHistoryT history;
};

// An AddressSpace line: "name first/second" (hexadecimal).
struct smsAddressSpaceLineT {
    char name[SMS_LISTING_NAME_SIZE];
    uint32_t first;
    uint32_t second;
};

// A task line: "0x<id> <text> <priority> a/b <cpu>% <word>", the pair
// optional.
struct smsTaskLineT {
    char lastWord[SMS_LISTING_WORD_SIZE];
    char name[SMS_LISTING_NAME_SIZE];
    uint32_t taskId;
    uint32_t pairFirst;
    uint32_t pairSecond;
    uint32_t cpuPercent;
    uint32_t priority;
};

// Finds an AddressSpace name read from a listing in the AddressSpace table
// and gives the table's spelling of it (size bytes with the NUL); FALSE when
// the table does not hold it.
using smsAddressSpaceFindT = BOOL (*)(const char *read, char *name, uint32_t size);

enum smsLineKindT : uint32_t {
    SMS_LINE_END = 0,
    SMS_LINE_ADDRESS_SPACE,
    SMS_LINE_ADDRESS_SPACE_UNKNOWN,  // of a name the AddressSpace table does not hold
    SMS_LINE_TASK,
};

// Where the reading of a listing stands.
struct smsListingCursorT {
    const char *next;  // nullptr when the listing has ended
    const char *end;
};

// Places the cursor on the first line after "System" (below the heading's
// underline); a listing without them reads as empty.
void SmsListingStart(const char *text, size_t length, smsListingCursorT *cursor);
// Reads the next line that is an AddressSpace or a task line; lines of
// neither form are passed over. SMS_LINE_END at an empty line or the end.
smsLineKindT SmsListingNext(smsListingCursorT *cursor, smsAddressSpaceFindT find,
                            smsAddressSpaceLineT *addressSpace, smsTaskLineT *task);

// The CPU percent the listing shows in use: 100 minus the percent of its
// "Idle" task, 0 when it has none.
uint32_t SmsListingUtilisation(const char *text, size_t length);

// One AddressSpace of primitive 20 with its tasks.
struct smsListedAddressSpaceT {
    smsAddressSpaceLineT line;
    std::vector<smsTaskLineT> tasks;
};

// The AddressSpaces of the listing with their tasks, or only the one named
// (case ignored; nullptr for all).
void SmsListingCollect(const char *text, size_t length, smsAddressSpaceFindT find,
                       const char *name, std::vector<smsListedAddressSpaceT> *listed);

// The sums of the first and second numbers of the listing's AddressSpaces
// (each saturating at 0xFFFFFFFF).
void SmsListingMemorySum(const char *text, size_t length, smsAddressSpaceFindT find,
                         uint32_t *first, uint32_t *second);

// Big-endian images of primitive 20's records; `reference` is the
// AddressSpace's index in the listing.
void SmsAddressSpaceRecordEncode(const smsAddressSpaceLineT *line, uint32_t reference,
                                 uint8_t image[SMS_PARTITION_RECORD_SIZE]);
void SmsTaskRecordEncode(const smsTaskLineT *task, uint8_t image[SMS_THREAD_RECORD_SIZE]);

// ---------------------------------------------------------------- history

// Every slot empty and the totals 0 (primitive 18).
void SmsHistoryReset(smsHistoryT *history);
void SmsHistorySampleRecord(smsHistoryT *history, uint32_t sample);
// FALSE when no sample has been recorded since the last reset.
BOOL SmsHistoryUtilisationGet(const smsHistoryT *history, smsCpuUtilisationT *record);

// The monitor as phase 1 leaves it: no listing, the first sample to come
// only primes, the history empty.
void SmsMonitorClear(smsMonitorT *monitor);
// Takes a listing the agent gave as the snapshot and, unless it is the
// priming one, records its utilisation.
void SmsMonitorListingTake(smsMonitorT *monitor, const char *text, size_t length);

// ---------------------------------------------------------------- the service's monitor

// The software manager's monitor (sms_utilisation.cpp).
const smsMonitorT *SmsMonitorGet();
// The AddressSpace table as the listing's reader looks names up in it.
BOOL SmsUtilisationAddressSpaceFind(const char *read, char *name, uint32_t size);
