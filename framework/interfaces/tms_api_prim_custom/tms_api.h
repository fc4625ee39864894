// Client of the thread monitor ("TmsService", interface version 1, a
// version-2 interface): component registration and the software-watchdog
// grant, component availability, exception notices and the exception log,
// the restart cause, core-dump settings, exception-log locations and the
// suspension of software-watchdog monitoring. The thread monitor reads
// requests and writes replies exactly as this library's message contents.
#pragma once

#include "svr_api.h"
#include "svr_status.h"
#include "utl_calendar.h"
#include "utl_container.h"

// ---------------------------------------------------------------- statuses

using tmsStatusT = uint32_t;

enum : tmsStatusT {
    TMS_STATUS_SUCCESS = 0,
    TMS_STATUS_FAILURE = 1,
    TMS_STATUS_NULL_POINTER = 2,
    TMS_STATUS_INVALID_PARAMETER = 3,
    TMS_STATUS_NO_MEMORY = 6,
    TMS_STATUS_COMMUNICATION_LOST = 7,
    TMS_STATUS_QUEUE_FULL = 8,  // thread monitor side only
    TMS_STATUS_OS_ERROR = 9,
};

// ---------------------------------------------------------------- the interface

inline constexpr char TMS_SERVICE_NAME[] = "TmsService";
inline constexpr uint32_t TMS_INTERFACE_VERSION = 1;

enum : uint16_t {
    TMS_TRANS_PRIM_SERVERCOMPONENTREGISTER = 1,
    TMS_TRANS_PRIM_COMPONENTWAIT = 2,
    TMS_TRANS_PRIM_EXCEPTIONNOTIFYREGISTER = 3,
    TMS_TRANS_PRIM_RESTARTCAUSEGET = 4,
    TMS_TRANS_PRIM_LASTEXCEPTIONGET = 5,
    TMS_TRANS_PRIM_ADDRESSSPACEUNLOADED = 6,
    TMS_TRANS_PRIM_COREDUMPCONFIGSET = 7,
    TMS_TRANS_PRIM_COREDUMPCONFIGGET = 8,
    TMS_TRANS_PRIM_EXCEPTIONLISTGET = 9,
    TMS_TRANS_PRIM_EXCEPTIONLOGLOCATIONSET = 10,
    TMS_TRANS_PRIM_EXCEPTIONLOGLOCATIONGET = 11,
    TMS_TRANS_PRIM_SWWATCHDOGSUSPEND = 13,
    TMS_TRANS_PRIM_SWWATCHDOGRESUME = 14,
    TMS_TRANS_PRIM_SWWATCHDOGENABLEDGET = 15,
    TMS_TRANS_PRIM_KERNELSYSTEMCALL4 = 16,
};

// Bounds of the names the messages carry (with the NUL).
inline constexpr uint32_t TMS_COMPONENT_NAME_SIZE = 36;
inline constexpr uint32_t TMS_ADDRESS_SPACE_NAME_SIZE = 21;

// Component availability in a TmsComponentWait answer.
enum : uint32_t {
    TMS_COMPONENT_AVAILABLE = 0,
    TMS_COMPONENT_UNAVAILABLE = 1,
};

// Restart causes recorded by the thread monitor.
enum : uint32_t {
    TMS_RESTART_CAUSE_HW_WATCHDOG = 2,
    TMS_RESTART_CAUSE_SYSTEM_EXCEPTION = 4,
};

// Core-dump settings: sections 1 stack and registers, 2 with the writable
// range; threads 1 the raising thread, 2 all threads; 0 in a set leaves one.
// Exception-log locations: bit 0 flash, bit 1 NVS, bit 2 card slot 1, bit 3 card slot 2.
enum : uint32_t {
    TMS_LOG_LOCATION_FLASH = 1u << 0,
    TMS_LOG_LOCATION_NVS = 1u << 1,
    TMS_LOG_LOCATION_CARD1 = 1u << 2,
    TMS_LOG_LOCATION_CARD2 = 1u << 3,
};

// ---------------------------------------------------------------- exception record

// Exception kinds of a record.
enum : uint32_t {
    TMS_EXCEPTION_KIND_TRAP = 0,
    TMS_EXCEPTION_KIND_RECOVERABLE_TRAP = 1,
    TMS_EXCEPTION_KIND_MEMORY_ACCESS = 2,
    TMS_EXCEPTION_KIND_CPU = 3,
    TMS_EXCEPTION_KIND_OS_CALL = 4,
    TMS_EXCEPTION_KIND_HW_WATCHDOG = 5,
};

inline constexpr uint32_t TMS_EXCEPTION_RECORD_SIZE = 348;
inline constexpr uint32_t TMS_CORE_FILE_NAME_SIZE = 263;

// One exception of the log, decoded. The sequence key comes first: lists
// of records are ordered by it.
struct tmsExceptionRecordT {
    uint32_t sequenceKey;
    char threadName[TMS_COMPONENT_NAME_SIZE];
    char partitionName[TMS_ADDRESS_SPACE_NAME_SIZE];
    char coreFileName[TMS_CORE_FILE_NAME_SIZE];
    uint32_t kind;
    uint32_t code;
    utlCalendarTimeT localTime;  // all zero when the time could not be read
};

// The record's 348-byte big-endian image, as the structure element carries it.
void TmsExceptionRecordEncode(const tmsExceptionRecordT *record,
                              uint8_t (&image)[TMS_EXCEPTION_RECORD_SIZE]);
// Reads an image back; the names are cut at their fields' last byte.
void TmsExceptionRecordDecode(const uint8_t (&image)[TMS_EXCEPTION_RECORD_SIZE],
                              tmsExceptionRecordT *record);

// ---------------------------------------------------------------- interface state

extern const svrClientApiV2T *tmsIfaceSvrApiPt_g;
extern svrHandleT tmsIfaceHandle_g;

// Registers the "TmsService" interface; TRUE on success. Called once before
// any other operation. Until it has been called, registrations and notices
// do nothing and every other operation fails (1 or FALSE).
BOOL TmsApiAuxInitialise();

// The thread monitor status of a framework status: 0 and 2 unchanged, 4
// and 5 to 3, 17 to 7, 28 to 6, 36 to 9, anything else 1.
tmsStatusT TmsStatusFromSvrStatus(svrStatusT status);

// ---------------------------------------------------------------- operations

// Registers a component (or a non-framework thread) of the calling thread
// with its watchdog period and takes the watchdog the reply grants. Nothing
// for "TmsService" itself. Every failure is an assertion.
void TmsServerComponentRegister(const char *componentName, uint32_t watchdogSeconds);
// Tells the thread monitor that an AddressSpace was unloaded. Asserted.
void TmsAddressSpaceUnloaded(const char *addressSpaceName);

// Called on the subscribing thread for each answer of a subscription.
using tmsComponentWaitFuncT = void (*)(svrHandleT subscriptionKey, const char *componentName,
                                       uint32_t availability, void *argument);
using tmsExceptionNotifyFuncT = void (*)(svrHandleT subscriptionKey, uint32_t addressSpaceId,
                                         uint32_t threadId, void *argument);

// Subscribes to the availability of a component: answered at once when it
// is registered, else when it registers (0) or its AddressSpace is unloaded (1).
tmsStatusT TmsComponentWait(const char *componentName, tmsComponentWaitFuncT function,
                            void *argument, svrHandleT *subscriptionKey);
// Subscribes to the exceptions of monitored threads.
tmsStatusT TmsExceptionNotifyRegister(tmsExceptionNotifyFuncT function, void *argument,
                                      svrHandleT *subscriptionKey);

// The cause of the last restart; 0 on any failure.
tmsStatusT TmsRestartCauseGet(uint32_t *cause);
tmsStatusT TmsLastExceptionGet(tmsExceptionRecordT *record);
tmsStatusT TmsCoreDumpConfigSet(uint32_t sections, uint32_t threads);
tmsStatusT TmsCoreDumpConfigGet(uint32_t *sections, uint32_t *threads);

// The exception log: a sorted container of tmsExceptionRecordT, ascending
// by sequence key, that the caller frees with TmsExceptionListFree. All or
// nothing: a list shorter than announced is freed and gives 1. A nonzero
// status of the thread monitor is returned unchanged.
tmsStatusT TmsExceptionListGet(utlContainerT **list);
void TmsExceptionListFree(utlContainerT **list);
// Orders records by sequence key, unsigned: 3 less, 2 equal, 1 greater.
uint32_t TmsExceptionRecordCompare(const void *record, const void *otherRecord);

// Returns the thread monitor's own status for the set, unchanged.
tmsStatusT TmsExceptionLogLocationSet(uint32_t locations);
tmsStatusT TmsExceptionLogLocationGet(uint32_t *locations);

BOOL TmsSwWatchdogSuspend();
BOOL TmsSwWatchdogResume();
// FALSE at once for a NULL pointer; TRUE when the answer was read.
BOOL TmsSwWatchdogEnabledGet(BOOL *enabled);
BOOL TmsKernelSystemCall4Send();
