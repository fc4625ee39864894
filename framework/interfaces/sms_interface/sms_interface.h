// Client library of the software manager: the named interface
// "SoftwareMgmtService" (version 1, a version-2 interface whose messages may
// carry operating-system objects). It defines the primitives and the message
// contents for both sides; the software manager reads requests and writes
// replies with the same element order and the record layouts below.
#pragma once

#include "svr_api.h"
#include "utl_calendar.h"
#include "utl_container.h"
#include "utl_types.h"

inline constexpr char SMS_INTERFACE_NAME[] = "SoftwareMgmtService";
inline constexpr uint32_t SMS_INTERFACE_VERSION = 1;
// The software manager's own thread: it never registers for unload.
inline constexpr char SMS_THREAD_NAME[] = "Software_Manager";
inline constexpr uint32_t SMS_UNLOAD_EVENT_PRIORITY = 253;

enum : uint16_t {
    SMS_PRIM_INSTALL_INFO_SET = 1,
    SMS_PRIM_INSTALL_INFO_GET = 2,
    SMS_PRIM_BOOT_CONFIG_SET = 3,
    SMS_PRIM_NAME_QUERY = 4,
    SMS_PRIM_SYSTEM_RECORD_GET = 5,
    SMS_PRIM_RELEASE_CONTENTS_GET = 9,
    SMS_PRIM_PACKAGE_LIST_GET = 10,
    SMS_PRIM_PACKAGE_INFO_GET = 11,
    SMS_PRIM_UNLOAD_REGISTER = 15,
    SMS_PRIM_UNLOAD_READY = 16,
    SMS_PRIM_CPU_UTILISATION_GET = 17,
    SMS_PRIM_CPU_UTILISATION_RESET = 18,
    SMS_PRIM_MEMORY_INFO_GET = 19,
    SMS_PRIM_PARTITION_LIST_GET = 20,
    SMS_PRIM_BOOT_KEY_GET = 21,       // -> boolean: the boot key asks for a verbose start-up
    SMS_PRIM_SECURITY_MODE_GET = 22,  // -> boolean: security mode is on
    SMS_PRIM_PARTITION_STOP = 27,
    SMS_PRIM_RESTART = 28,
    SMS_PRIM_RESTART_WITH_CONFIG = 29,
    SMS_PRIM_NO_OP = 30,
    SMS_PRIM_BOOT_LOADER_INFO_GET = 31,
};

// Security mode is on while this file on flash holds the marker text (and
// nothing else). ENABLE SYSTEM SECURITY_MODE writes it; the software manager
// reads it for primitive 22.
inline constexpr char SMS_SECURITY_MODE_FILE[] = "flash:/enabled.sec";
inline constexpr char SMS_SECURITY_MODE_MARKER[] = "SECMODE1";
inline constexpr uint32_t SMS_SECURITY_MODE_MARKER_LENGTH = sizeof SMS_SECURITY_MODE_MARKER - 1;
static_assert(SMS_SECURITY_MODE_MARKER_LENGTH == 8);

// Software manager status: 0 success; any value not listed here is the
// software manager's own failure, passed through unchanged.
using smsStatusT = uint32_t;
enum : smsStatusT {
    SMS_STATUS_SUCCESS = 0,
    SMS_STATUS_NULL_POINTER = 3,          // produced by the client
    SMS_STATUS_PARTITION_LIST_EMPTY = 29, // produced by the client (and the server: unknown name)
    SMS_STATUS_NO_SNAPSHOT = 30,          // the server has not sampled the partitions yet
    SMS_STATUS_RECORD_MISSING = 31,       // produced by the client: the reply held no record
    SMS_STATUS_NOT_AVAILABLE = 32,        // the server cannot serve the request (no packages)
};

// ---------------------------------------------------------------- records

enum : uint32_t {
    SMS_INSTALL_TEMPORARY = 0,
    SMS_INSTALL_PREFERRED = 1,
    SMS_INSTALL_FALLBACK = 2,
    SMS_INSTALL_CURRENT = 3,  // the install the unit runs now
};

inline constexpr uint32_t SMS_FILE_NAME_SIZE = 261;  // 260 characters and the NUL

// Install record; a record whose four names are all empty deletes the install.
struct smsInstallInfoT {
    uint32_t firstWord;  // 0 in a record that deletes the install
    char releaseFileName[SMS_FILE_NAME_SIZE];
    char secondFileName[SMS_FILE_NAME_SIZE];
    char guiFileName[SMS_FILE_NAME_SIZE];
    char helpFileName[SMS_FILE_NAME_SIZE];
};

// CPU use in percent.
struct smsCpuUtilisationT {
    uint32_t maximumSinceStart;
    uint32_t maximumLast5Minutes;
    uint32_t averageSinceStart;
    uint32_t averageLast5Minutes;
    uint32_t averageLastMinute;
    uint32_t averageLast10Seconds;
};

struct smsMemoryInfoT {
    uint32_t totalKb;             // memory of the unit
    uint32_t partitionsInUse;     // bytes in use, summed over the partitions
    uint32_t partitionsSize;      // memory size, summed over the partitions
};

// Wire sizes of the records (structure elements).
inline constexpr uint32_t SMS_INSTALL_RECORD_SIZE = 1048;
inline constexpr uint32_t SMS_CPU_RECORD_SIZE = 24;
inline constexpr uint32_t SMS_MEMORY_RECORD_SIZE = 12;
inline constexpr uint32_t SMS_SYSTEM_RECORD_SIZE = 32;
inline constexpr uint32_t SMS_RELEASE_CONTENT_RECORD_SIZE = 48;
inline constexpr uint32_t SMS_PACKAGE_RECORD_SIZE = 304;
inline constexpr uint32_t SMS_PARTITION_RECORD_SIZE = 36;
inline constexpr uint32_t SMS_THREAD_RECORD_SIZE = 84;

static_assert(sizeof(smsInstallInfoT) == SMS_INSTALL_RECORD_SIZE);

// The board's system record, passed through unchanged.
struct smsSystemRecordT {
    uint8_t bytes[SMS_SYSTEM_RECORD_SIZE];
};

// Records of the lists, kept as the software manager wrote them; each begins
// with its NUL-terminated name, by which the lists are ordered.
struct smsReleaseContentT {
    uint8_t image[SMS_RELEASE_CONTENT_RECORD_SIZE];
};
struct smsPackageRecordT {
    uint8_t image[SMS_PACKAGE_RECORD_SIZE];
};
struct smsThreadRecordT {
    uint8_t image[SMS_THREAD_RECORD_SIZE];
};
// A partition of SmsPartitionListGet: its record and its threads (a sorted
// container of smsThreadRecordT, by name). The record's last four bytes
// carry nothing on the wire; the host keeps the list beside it.
struct smsPartitionRecordT {
    uint8_t image[SMS_PARTITION_RECORD_SIZE];
    utlContainerT *threads;
};

inline constexpr uint32_t SMS_PARTITION_NAME_SIZE = 24;
inline constexpr uint32_t SMS_THREAD_NAME_SIZE = 36;
inline constexpr uint32_t SMS_THREAD_STATE_SIZE = 24;

// The fields of a partition record: name at 0, memory size at 24, memory in
// use at 28 (bytes).
struct smsPartitionInfoT {
    char name[SMS_PARTITION_NAME_SIZE];
    uint32_t memorySize;
    uint32_t memoryInUse;
};

// The fields of a thread record: name at 0, state text at 36, then the
// thread identifier, the two numbers of the task line's pair (stack size
// and high-water mark; 0 when the line has none), CPU percent and
// priority, and a zero word.
struct smsThreadInfoT {
    char name[SMS_THREAD_NAME_SIZE];
    char state[SMS_THREAD_STATE_SIZE];
    uint32_t threadId;
    uint32_t stackSize;
    uint32_t stackHighWater;
    uint32_t cpuPercent;
    uint32_t priority;
};

// Big-endian wire images of the records. Decoding always ends the names
// with a NUL inside their fields.
void SmsInstallInfoEncode(const smsInstallInfoT *record, uint8_t *image);
void SmsInstallInfoDecode(const uint8_t *image, smsInstallInfoT *record);
void SmsCpuUtilisationEncode(const smsCpuUtilisationT *record, uint8_t *image);
void SmsCpuUtilisationDecode(const uint8_t *image, smsCpuUtilisationT *record);
void SmsMemoryInfoEncode(const smsMemoryInfoT *record, uint8_t *image);
void SmsMemoryInfoDecode(const uint8_t *image, smsMemoryInfoT *record);
void SmsPartitionInfoEncode(const smsPartitionInfoT *record, uint8_t *image);
void SmsPartitionInfoDecode(const uint8_t *image, smsPartitionInfoT *record);
void SmsThreadInfoEncode(const smsThreadInfoT *record, uint8_t *image);
void SmsThreadInfoDecode(const uint8_t *image, smsThreadInfoT *record);

// ---------------------------------------------------------------- comparators

// Order two records (or texts) by their leading names without regard to
// case: 1 first greater, 2 equal, 3 first less. Each list of this library
// has its own one.
uint32_t SmsKeyCompare1(const void *first, const void *second);
uint32_t SmsKeyCompare2(const void *first, const void *second);
uint32_t SmsKeyCompare3(const void *first, const void *second);
uint32_t SmsKeyCompare4(const void *first, const void *second);
uint32_t SmsKeyCompare5(const void *first, const void *second);

// ---------------------------------------------------------------- operations
//
// Transport failures are fatal to the calling thread (trap
// UTL_TRAP_SERVER_CONNECTION_LOST; UTL_TRAP_API_ERROR for the further replies
// of the partition list); a failed message creation is an assertion.

// Registers the interface (waiting until the software manager exists).
// FALSE when already initialised or when the registration fails.
BOOL SmsInterfaceInitialise();
// TRUE once SmsInterfaceInitialise has registered the interface.
BOOL SmsInterfaceIsInitialised();

// Writes the install record of the kind (four empty names delete it). The
// reply's status; its detail value is stored to detail (when given) on failure.
smsStatusT SmsInstallInfoSet(uint32_t kind, const smsInstallInfoT *record, uint32_t *detail);
// Reads the install record of the kind. SMS_STATUS_RECORD_MISSING when the
// reply carried none (the record is left as it was).
smsStatusT SmsInstallInfoGet(uint32_t kind, smsInstallInfoT *record);
// Makes the software manager write the name into "config.ins".
smsStatusT SmsBootConfigSet(const char *fileName);
// current TRUE: the configuration the start-up chose, which configured the
// running unit; FALSE: the boot configuration held in "config.ins" for the
// next start. At most size bytes (with the NUL) are written.
smsStatusT SmsNameQuery(char *buffer, uint32_t size, BOOL current);
// The board's system record. SMS_STATUS_RECORD_MISSING when the reply carried none.
smsStatusT SmsSystemRecordGet(smsSystemRecordT *record);

// The members of a release file, a sorted list of smsReleaseContentT that
// the caller frees with SmsReleaseContentsFree (only made when the status is 0).
smsStatusT SmsReleaseContentsGet(const char *releaseFileName, utlContainerT **list);
void SmsReleaseContentsFree(utlContainerT **list);
// Every package, a sorted list of smsPackageRecordT; freed with SmsPackageListFree.
smsStatusT SmsPackageListGet(utlContainerT **list);
void SmsPackageListFree(utlContainerT **list);
smsStatusT SmsPackageInfoGet(const char *packageName, smsPackageRecordT *record);

// Creates the calling thread's unload event (a semaphore event of priority
// 253 whose callback runs SvrUnloadHandle) and registers the thread with the
// software manager. The software manager's own thread ("Software_Manager",
// any case) only keeps the event; so does every thread of an AddressSpace
// whose interface was not initialised (there is nobody to tell).
svrStatusT SmsUnloadRegister();
// The same for the calling thread under the AddressSpace name and
// in-system-image flag given (the thread monitor enters its own thread
// so, once the unit has started); NULL_POINTER without a name.
svrStatusT SmsThreadRegister(const char *addressSpaceName, BOOL inSystemImage);
// The unload event of the software manager's own thread (0 until made).
svrHandleT SmsOwnUnloadEventGet();
// Tells the software manager the calling thread has unloaded. Nothing is
// sent when the task's identification number cannot be had.
void SmsUnloadReady(const char *addressSpaceName);

// FALSE before the software manager's first sample (the record is left as
// it was), else TRUE and the record.
BOOL SmsCpuUtilisationGet(smsCpuUtilisationT *record);
void SmsCpuUtilisationReset();
BOOL SmsMemoryInfoGet(smsMemoryInfoT *record);

// The partitions (all, or the one named) with their threads: a sorted list
// of smsPartitionRecordT, freed with SmsPartitionListFree. 29 and no list
// when the software manager announces none.
smsStatusT SmsPartitionListGet(const char *partitionName, utlContainerT **list);
void SmsPartitionListFree(utlContainerT **list);

// The application's start-up questions, each one two-way request without
// arguments; a reply without its answer reads as 0 (FALSE).
// Non-zero when the boot key held down at the boot loader asks for a
// verbose start-up ('d' or 'D').
uint32_t SmsStartupVerboseGet();
// TRUE when security mode is on (SMS_SECURITY_MODE_FILE holds the marker).
BOOL SmsSecurityModeGet();

// The boot loader's version and build date, from the boot information.
struct smsBootLoaderInfoT {
    uint32_t major;
    uint32_t minor;
    uint32_t maintenance;
    uint32_t build;
    uint32_t releaseType;   // 0 alpha, 1 beta, 2 release
    utlCalendarTimeT built; // the date record %D prints
};
// Reads the boot loader's information (primitive 31).
smsStatusT SmsBootLoaderInfoGet(smsBootLoaderInfoT *record);

// One-way requests: stop a partition (the unit then restarts), restart the
// unit, restart it with a boot configuration (NULL: the current one), nothing.
void SmsPartitionStop(const char *partitionName);
void SmsRestart();
void SmsRestartWithConfig(const char *configFileName);
void SmsNoOpSend();
