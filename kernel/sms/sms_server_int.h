// Internals of the software manager shared by its files.
#pragma once

#include "sms_interface.h"
#include "sms_server.h"

extern const svrApiV2T *smsSvrApiPt_g;

inline constexpr uint32_t SMS_PARTITIONS_MAX = 8;
inline constexpr uint32_t SMS_PARTITION_THREADS_MAX = 64;
inline constexpr char SMS_SYSTEM_PARTITION_NAME[] = "system";

// A thread registered for unload.
struct smsThreadEntryT {
    uint32_t taskUniqueId;
    osObjectT task;
    osObjectT unloadSemaphore;
    BOOL readyPending;  // released and not yet reported ready
};

// A process partition (AddressSpace) of the unit.
struct smsPartitionEntryT {
    char name[SMS_PARTITION_NAME_SIZE];
    uint32_t addressSpaceId;  // its pid
    BOOL inSystemImage;
    BOOL stopping;  // its threads were released; waiting for their ready reports
    uint32_t threadCount;
    smsThreadEntryT threads[SMS_PARTITION_THREADS_MAX];
};

// The partition table, in the order partitions were entered. Used on the
// software manager's thread only (entries made before its start aside).
extern smsPartitionEntryT smsPartitions_g[SMS_PARTITIONS_MAX];
extern uint32_t smsPartitionCount_g;

// Request handlers (one-way and two-way), registered by OnStartup.
void SmsUnloadRegisterHandle(svrHandleT transaction, svrHandleT request);
void SmsUnloadReadyHandle(svrHandleT transaction, svrHandleT request);
void SmsPartitionStopHandle(svrHandleT transaction, svrHandleT request);
void SmsRestartHandle(svrHandleT transaction, svrHandleT request);
void SmsRestartWithConfigHandle(svrHandleT transaction, svrHandleT request);
void SmsCpuUtilisationGetHandle(svrHandleT transaction, svrHandleT request);
void SmsCpuUtilisationResetHandle(svrHandleT transaction, svrHandleT request);
void SmsMemoryInfoGetHandle(svrHandleT transaction, svrHandleT request);
void SmsPartitionListGetHandle(svrHandleT transaction, svrHandleT request);

// Primes the CPU counters and starts the 10-second sampling timer.
svrStatusT SmsUtilisationStart();

// Ends a request that gets no reply: closes it and stops the transaction.
void SmsRequestEnd(svrHandleT transaction, svrHandleT request);
// Sends a reply and stops the transaction.
void SmsReplySend(svrHandleT transaction, svrHandleT reply);
// A new reply message; a creation failure is an assertion.
svrHandleT SmsReplyCreate();

// ---------------------------------------------------------------- host view

// What the host tells of a thread of a partition.
struct smsHostThreadT {
    uint32_t taskUniqueId;
    char name[SMS_THREAD_NAME_SIZE];
    char state[SMS_THREAD_STATE_SIZE];
};

// The threads of a process; the count read (0 when it is gone).
uint32_t SmsHostThreadsRead(uint32_t addressSpaceId, smsHostThreadT *threads, uint32_t capacity);
// A process's memory size and memory in use in bytes; FALSE when it is gone.
BOOL SmsHostProcessMemoryRead(uint32_t addressSpaceId, uint64_t *size, uint64_t *inUse);
// The busy and total time of all processors so far, and their number.
BOOL SmsHostCpuTimesRead(uint64_t *busy, uint64_t *total, uint32_t *processors);
// The unit's memory in kB, 0 when unknown.
uint32_t SmsHostMemoryTotalKbRead();
