// The AddressSpace table: one entry per running AddressSpace with the
// threads that registered with the software manager, and the machinery that
// stops one AddressSpace (to reinstall it) or every application AddressSpace
// (to restart the unit). AddressSpaces of the system image (the kernel
// "system" and the thread monitor) are never stopped: they run until the
// unit reboots. Used on the software manager's thread only.
#pragma once

#include "os.h"
#include "sms_server_int.h"
#include "utl_container.h"

// Names: an AddressSpace name of the table (and of primitives 16 and 27) has
// at most 24 characters, a registering one (primitive 15) at most 20.
inline constexpr uint32_t SMS_ADDRESS_SPACE_NAME_MAX = 24;
inline constexpr uint32_t SMS_REGISTER_NAME_MAX = 20;

// The image name that stands for the kernel's entry "system".
inline constexpr char SMS_KERNEL_IMAGE_NAME[] = "kernel.elf";
// How long a stopped AddressSpace's threads get to deregister before the
// stop completes without them.
inline constexpr uint64_t SMS_STOP_TIMER_MS = 1500;

// Stop modes.
inline constexpr uint32_t SMS_STOP_MODE_NONE = 0;
inline constexpr uint32_t SMS_STOP_MODE_RESTART = 2;  // one AddressSpace, then reinstall it
inline constexpr uint32_t SMS_STOP_MODE_REBOOT = 4;   // every application AddressSpace, then reboot

// Status values of the stop requests.
inline constexpr uint32_t SMS_STOP_STATUS_NOT_FOUND = 15;   // no entry, or a system-image one
inline constexpr uint32_t SMS_STOP_STATUS_IN_PROGRESS = 18; // a stop already runs

struct smsAddressSpaceEntryT;

// Runs once an AddressSpace has stopped, with its name.
using smsStopCallbackT = void (*)(const char *name);

// A registered thread.
struct smsThreadEntryT {
    osObjectT thread;
    uint32_t threadId;
    smsAddressSpaceEntryT *owner;
    osObjectT unloadSemaphore;  // released to ask the thread to stop
};

// An AddressSpace of the table. The name comes first: a pointer to an entry
// is also a pointer to its name, which orders the table.
struct smsAddressSpaceEntryT {
    char name[SMS_ADDRESS_SPACE_NAME_MAX + 1];
    uint32_t addressSpaceId;
    osObjectT addressSpace;
    BOOL inSystemImage;
    svrHandleT stopTimer;            // 0 in the system image
    smsStopCallbackT stopCallback;   // set while a stop was asked for
    BOOL unloadWaiting;              // asked to end; the stop timer finishes it
    utlContainerT *threads;          // list of smsThreadEntryT
};

// What the end of a stop does beyond the table: reinstall an AddressSpace
// (0 when it runs again) and reboot with a reason word (the real one does not
// return). Tests put their own in place.
struct smsStopOpsT {
    uint32_t (*Reinstall)(const char *name);
    void (*Reboot)(uint32_t reason);
};
// nullptr: the software manager's own operations.
void SmsStopOpsSet(const smsStopOpsT *ops);

// ------------------------------------------- table (sms_table.cpp)

// The entry of that AddressSpace name (case ignored), or nullptr.
smsAddressSpaceEntryT *SmsAddressSpaceFind(const char *name);
// The entry with that AddressSpace identifier, or nullptr.
smsAddressSpaceEntryT *SmsAddressSpaceFindById(uint32_t addressSpaceId);
// The entries in name order: the first for nullptr, then the one after
// `previous`; nullptr at the end. The table must not change during a walk.
smsAddressSpaceEntryT *SmsAddressSpaceNext(const smsAddressSpaceEntryT *previous);

// Enters a thread of an AddressSpace, creating the AddressSpace's entry on
// its first registration. Takes the three objects over (closes them on
// failure). SVR_STATUS_SUCCESS or the framework's failure.
svrStatusT SmsThreadRegister(osObjectT thread, osObjectT addressSpace, const char *name,
                             BOOL inSystemImage, osObjectT unloadSemaphore);
// Removes the thread `threadId` of the AddressSpace `name`; the last thread
// of a stopping AddressSpace completes its stop.
void SmsThreadDeregister(const char *name, uint32_t threadId);
// Removes the entry from the table and frees it with its threads and timer.
void SmsAddressSpaceEntryDestroy(smsAddressSpaceEntryT *entry);
// Frees a thread entry (taken out of its list) with its objects.
void SmsThreadEntryFree(smsThreadEntryT *thread);

// ------------------------------------------- stops (sms_table_stop.cpp)

// Stops one AddressSpace (mode 2, `entry`) or every application AddressSpace
// (mode 4, entry nullptr); `callback` runs for each one stopped. 0;
// SMS_STOP_STATUS_IN_PROGRESS when refused; SMS_STOP_STATUS_NOT_FOUND for a
// missing or system-image entry.
uint32_t SmsStopRequest(uint32_t mode, smsAddressSpaceEntryT *entry, smsStopCallbackT callback);
// SMS_STOP_STATUS_IN_PROGRESS when such a request would be refused now, else 0.
uint32_t SmsStopRefusedCheck(uint32_t mode, const smsAddressSpaceEntryT *entry);
// The stop callback of the software manager's own requests: reinstalls the
// AddressSpace (mode 2) or counts down to the reboot (mode 4).
void SmsStopCompletion(const char *name);
// Completes the stop of an application entry: unloads it (force: kill what
// is left), removes it and runs its stop callback.
void SmsStopComplete(smsAddressSpaceEntryT *entry, BOOL force);
// Asks a thread to stop; FALSE when it is gone.
BOOL SmsThreadStopAsk(const smsThreadEntryT *thread);
// Resets the stop state (phase 1).
void SmsStopStateReset();
