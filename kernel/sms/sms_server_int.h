// Internals of the software manager shared by its files.
#pragma once

#include "sms_interface.h"
#include "sms_server.h"

extern const svrApiV2T *smsSvrApiPt_g;

inline constexpr char SMS_SYSTEM_ADDRESS_SPACE_NAME[] = "system";

// Reboot reasons the software manager writes into the scratch area.
inline constexpr uint32_t SMS_REBOOT_REASON_STARTUP_FAILED = 0x768BED2F;
inline constexpr uint32_t SMS_REBOOT_REASON_PACKAGE_CORRUPT = 0x37CEA59A;
inline constexpr uint32_t SMS_REBOOT_REASON_RESTART = 0xAE6721FC;

// ------------------------------------------- start-up phases and images
// (sms_phase*.cpp, sms_package*.cpp)

// Runs phase 2 once, on the calling (Software_Manager) thread, when the
// framework counts at least two initialised AddressSpaces and as many
// registered threads as the AddressSpace table. Called after each thread
// registration.
void SmsPhase2StartCheck();
// Writes the reason word into the scratch area and reboots the unit; does
// not return.
[[noreturn]] void SmsRebootWithReason(uint32_t reason);
// Extracts and runs again the image of the AddressSpace `name` after its
// stop: 16 while the table still holds it, 15 when no image of the current
// release has that name, else the install's status.
uint32_t SmsImageReinstall(const char *name);

// ------------------------------------------- AddressSpace table
// (sms_table*.cpp)

// Empties the table and enters the kernel image "system" with the calling
// (Software_Manager) thread as its first thread. Phase 1.
svrStatusT SmsAddressSpaceTableInitialise();
// Entries of the table, and how many of them are of the system image.
uint32_t SmsAddressSpaceCount();
uint32_t SmsSystemImageAddressSpaceCount();
// TRUE when the table holds an AddressSpace of that name (case ignored).
BOOL SmsAddressSpacePresent(const char *name);
// Threads entered in the table since phase 1, the Software_Manager included.
uint32_t SmsRegisteredThreadCount();
// Registers with the thread monitor for thread-failure reports, which
// restart the failed thread's AddressSpace. Phase 2.
BOOL SmsAddressSpaceFailureRegister();

// Primitives 15, 16 and 27 to 30 (one-way).
void SmsThreadRegisterHandle(svrHandleT transaction, svrHandleT request);
void SmsThreadDeregisterHandle(svrHandleT transaction, svrHandleT request);
void SmsAddressSpaceRestartHandle(svrHandleT transaction, svrHandleT request);
void SmsUnitRestartHandle(svrHandleT transaction, svrHandleT request);
void SmsUnitRestartWithConfigHandle(svrHandleT transaction, svrHandleT request);
void SmsNoActionHandle(svrHandleT transaction, svrHandleT request);

// ------------------------------------------- utilisation monitor
// (sms_utilisation*.cpp)

// Procures the debug-agent connection, starts the 10 000 ms sampling timer
// and clears the history. Phase 1.
svrStatusT SmsProcessTableInitialise();
// Primitives 17 to 20.
void SmsCpuUtilisationGetHandle(svrHandleT transaction, svrHandleT request);
void SmsCpuUtilisationResetHandle(svrHandleT transaction, svrHandleT request);
void SmsMemoryInfoGetHandle(svrHandleT transaction, svrHandleT request);
void SmsPartitionListGetHandle(svrHandleT transaction, svrHandleT request);

// Primitive 31: the boot loader's version and build date.
void SmsBootLoaderInfoGetHandle(svrHandleT transaction, svrHandleT request);

// Ends a request that gets no reply: closes it and stops the transaction.
void SmsRequestEnd(svrHandleT transaction, svrHandleT request);
// Sends a reply and stops the transaction.
void SmsReplySend(svrHandleT transaction, svrHandleT reply);
// A new reply message; a creation failure is an assertion.
svrHandleT SmsReplyCreate();
