// The thread monitor's parts, and what they share. Everything here runs on
// the thread "Thread_Monitor" except the exception handler, which reads the
// thread and AddressSpace table under its lock and hands thread-failure
// reports over through a queue (tms_server_exception.cpp).
#pragma once

#include <cstring>
#include <vector>

#include "tms_api.h"
#include "tms_exception.h"
#include "tms_server.h"

// Copies a text into a field, cut to the field with its NUL.
template <size_t size>
void TmsServerTextCopy(char (&field)[size], const char *text)
{
    const size_t length = strnlen(text, size - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// The thread monitor's own AddressSpace, as the software manager lists it.
inline constexpr char TMS_ADDRESS_SPACE_NAME[] = "Thread_Monitor";

// The server API object the component got at start-up.
extern const svrApiV2T *tmsSvrApiPt_g;

// Sends the reply of a two-way transaction and stops it.
void TmsServerReply(svrHandleT transactionHandle, svrHandleT replyMessage);
// A reply carrying one value or boolean element.
void TmsServerReplyValue(svrHandleT transactionHandle, valueT value);
void TmsServerReplyBoolean(svrHandleT transactionHandle, BOOL value);
// Ends a one-way request: closes the message and stops the transaction.
void TmsServerRequestEnd(svrHandleT transactionHandle, svrHandleT request);
// Sends one notification on a subscription and stops its transaction; the
// message is taken whatever the outcome. Returns the send's status
// (SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL when the subscriber's
// queue refused it).
svrStatusT TmsServerNotify(svrHandleT notificationHandle, svrHandleT message);

// Primitives 1, 2 and 6 (tms_server_component.cpp).
void TmsServerComponentRegisterHandle(svrHandleT transactionHandle, svrHandleT request);
BOOL TmsServerComponentWaitHandle(svrHandleT notificationHandle, svrHandleT request);
void TmsServerComponentWaitStop(svrHandleT notificationHandle);
void TmsServerAddressSpaceUnloadedHandle(svrHandleT transactionHandle, svrHandleT request);
// Enters the calling thread (the monitor's own, which does not register
// through the client) with the "TmsService" component, watched without a
// watchdog; its record counts like every other.
void TmsServerOwnThreadEnter();

// The registered AddressSpaces and threads, as the exception handler sees
// them (any thread may ask).
struct tmsAddressSpaceViewT {
    char name[TMS_ADDRESS_SPACE_NAME_SIZE];
    BOOL inSystemImage;
    uint64_t rangeStart;  // the registered core-dump range
    uint64_t rangeEnd;
    std::vector<tmsDumpThreadT> threads;
};
struct tmsThreadRefT {
    uint32_t addressSpaceId;
    uint32_t taskUniqueId;
};
// Enters a thread, and its AddressSpace when new, as a registration
// describes them.
void TmsServerThreadRecord(uint32_t addressSpaceId, const char *addressSpaceName,
                           BOOL inSystemImage, uint64_t rangeStart, uint64_t rangeEnd,
                           uint32_t taskUniqueId, const char *threadName);
// FALSE when the AddressSpace never registered.
BOOL TmsServerAddressSpaceView(uint32_t addressSpaceId, tmsAddressSpaceViewT *view);
// Every registered thread of the system image outside the monitor's own
// AddressSpace (by name, and the one given).
std::vector<tmsThreadRefT> TmsServerSystemImageThreadsGet(uint32_t exceptAddressSpaceId);

// The hardware watchdog: started at the component's start-up with a 30000 ms
// period, tickled at once and then every 15000 ms through the kernel.
svrStatusT TmsServerHwWatchdogStart();

// Exceptions: primitives 3, 5 and 9 and the OS layer's handler
// (tms_server_exception.cpp). Start enters the monitor's own thread, then
// registers the handler and the event through which thread-failure reports
// reach this thread.
svrStatusT TmsServerExceptionStart();
// Queues the thread-failure report of a thread that stays stopped. Any thread.
void TmsServerThreadFailureReport(uint32_t addressSpaceId, uint32_t taskUniqueId);
BOOL TmsServerExceptionNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
void TmsServerExceptionNotifyStop(svrHandleT notificationHandle);
void TmsServerLastExceptionHandle(svrHandleT transactionHandle, svrHandleT request);
void TmsServerExceptionListHandle(svrHandleT transactionHandle, svrHandleT request);

// Settings and states: primitives 4, 7, 8, 10, 11, 13 to 16 (tms_server_settings.cpp).
void TmsServerRestartCauseHandle(svrHandleT transactionHandle, svrHandleT request);
void TmsServerCoreDumpConfigSetHandle(svrHandleT transactionHandle, svrHandleT request);
void TmsServerCoreDumpConfigGetHandle(svrHandleT transactionHandle, svrHandleT request);
void TmsServerLogLocationSetHandle(svrHandleT transactionHandle, svrHandleT request);
void TmsServerLogLocationGetHandle(svrHandleT transactionHandle, svrHandleT request);
void TmsServerSwWatchdogSuspendHandle(svrHandleT transactionHandle, svrHandleT request);
void TmsServerSwWatchdogResumeHandle(svrHandleT transactionHandle, svrHandleT request);
void TmsServerSwWatchdogEnabledHandle(svrHandleT transactionHandle, svrHandleT request);
void TmsServerSystemCall4Handle(svrHandleT transactionHandle, svrHandleT request);
