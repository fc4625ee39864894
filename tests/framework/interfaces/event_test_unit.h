// A scripted kernel for the event and time clients: a child process of a
// test unit (tms_test_unit.h) serves "EventServer" and "TimeService" with
// answers of its own, and client children start the framework and both
// clients against it.
//
// The scripted event server keeps the raw structure of every record it is
// sent: 500 bytes each (the structure removed into a buffer of 0xEE, so the
// bytes past the structure's length stay 0xEE), appended to captureFile_g
// (when one is named).
//
// The scripted time service answers:
//   1 system time get: a status 0 without the record;
//   2 system time set: 0 when the request's 16 bytes are setImage_g, else 99;
//   3 local time get: localImage_g and status 0;
//   4 UTC offset get: the offset 600 without a status;
//   5 UTC offset set: no elements at all; the offset 666 ends the process
//     before it answers (the server is lost in mid-transaction).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "event_interface.h"
#include "svr_api.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "time_interface.h"
#include "tms_test_unit.h"

namespace eventtest {

using namespace std::chrono_literals;

inline constexpr uint32_t CAPTURE_SIZE = 500;
inline constexpr uint8_t CAPTURE_FILL = 0xEE;
inline constexpr int32_t OFFSET_THAT_ENDS_THE_SERVER = 666;
inline constexpr valueT SCRIPTED_OFFSET = 600;

// 2009-12-31 23:59:58.07, a Thursday, as the wire carries it.
inline constexpr uint8_t localImage_g[TIME_RECORD_SIZE] = {7, 23, 59, 58, 0, 0, 0, 12,
                                                           31, 0, 0x07, 0xD9, 0, 0, 0, 4};
// 2004-02-29 01:02:03.04, a Sunday.
inline constexpr uint8_t setImage_g[TIME_RECORD_SIZE] = {4, 1, 2, 3, 0, 0, 0, 2,
                                                         29, 0, 0x07, 0xD4, 0, 0, 0, 0};

inline std::string captureFile_g;
inline const svrApiV2T *api_g = nullptr;
inline svrHandleT eventComponent_g = 0;
inline svrHandleT timeComponent_g = 0;

inline svrHandleT NewMessage()
{
    svrHandleT message = 0;
    api_g->messages.MsgCreate(&message);
    return message;
}

inline void Reply(svrHandleT transaction, svrHandleT request, svrHandleT reply)
{
    api_g->messages.MsgClose(request);
    api_g->MsgSend(transaction, reply);
    api_g->transactions.TransactionStop(transaction);
}

inline void EventCapture(svrHandleT transaction, svrHandleT request)
{
    uint8_t buffer[CAPTURE_SIZE];
    std::memset(buffer, CAPTURE_FILL, sizeof(buffer));
    api_g->messages.MsgRemoveStructure(request, buffer, sizeof(buffer));
    api_g->messages.MsgClose(request);
    api_g->transactions.TransactionStop(transaction);
    if (captureFile_g.empty())
        return;
    if (std::FILE *file = std::fopen(captureFile_g.c_str(), "ab")) {
        std::fwrite(buffer, 1, sizeof(buffer), file);
        std::fclose(file);
    }
}

inline void SystemTimeWithoutRecord(svrHandleT transaction, svrHandleT request)
{
    const svrHandleT reply = NewMessage();
    api_g->messages.MsgAddValue(reply, TIME_SUCCESS);
    Reply(transaction, request, reply);
}

inline void SystemTimeSetCompare(svrHandleT transaction, svrHandleT request)
{
    uint8_t image[CAPTURE_SIZE] = {};
    api_g->messages.MsgRemoveStructure(request, image, sizeof(image));
    const svrHandleT reply = NewMessage();
    api_g->messages.MsgAddValue(reply, std::memcmp(image, setImage_g, sizeof(setImage_g)) == 0 &&
                                               image[TIME_RECORD_SIZE] == 0
                                           ? 0
                                           : 99);
    Reply(transaction, request, reply);
}

inline void LocalTimeScripted(svrHandleT transaction, svrHandleT request)
{
    const svrHandleT reply = NewMessage();
    api_g->messages.MsgAddStructure(reply, localImage_g, sizeof(localImage_g));
    api_g->messages.MsgAddValue(reply, TIME_SUCCESS);
    Reply(transaction, request, reply);
}

inline void OffsetWithoutStatus(svrHandleT transaction, svrHandleT request)
{
    const svrHandleT reply = NewMessage();
    api_g->messages.MsgAddValue(reply, SCRIPTED_OFFSET);
    Reply(transaction, request, reply);
}

inline void OffsetSetEmptyOrGone(svrHandleT transaction, svrHandleT request)
{
    valueT offset = 0;
    api_g->messages.MsgRemoveValue(request, &offset);
    if (static_cast<int32_t>(offset) == OFFSET_THAT_ENDS_THE_SERVER)
        _exit(0);
    Reply(transaction, request, NewMessage());
}

inline void EventStartup(const void *serverApi)
{
    api_g = static_cast<const svrApiV2T *>(serverApi);
    api_g->transactions.TransactionRegisterOneWay(eventComponent_g, EVENT_PRIM_LOG_SEND,
                                                  EventCapture);
}

inline void TimeStartup(const void *serverApi)
{
    api_g = static_cast<const svrApiV2T *>(serverApi);
    const svrServerTransactionBlockT &t = api_g->transactions;
    t.TransactionRegisterTwoWay(timeComponent_g, TIME_PRIM_SYSTEM_TIME_GET,
                                SystemTimeWithoutRecord);
    t.TransactionRegisterTwoWay(timeComponent_g, TIME_PRIM_SYSTEM_TIME_SET, SystemTimeSetCompare);
    t.TransactionRegisterTwoWay(timeComponent_g, TIME_PRIM_LOCAL_TIME_GET, LocalTimeScripted);
    t.TransactionRegisterTwoWay(timeComponent_g, TIME_PRIM_UTC_OFFSET_GET, OffsetWithoutStatus);
    t.TransactionRegisterTwoWay(timeComponent_g, TIME_PRIM_UTC_OFFSET_SET, OffsetSetEmptyOrGone);
}

inline const svrRequiredInterfaceT eventScripted_g = {EventStartup, nullptr, nullptr, nullptr,
                                                      nullptr};
inline const svrRequiredInterfaceT timeScripted_g = {TimeStartup, nullptr, nullptr, nullptr,
                                                     nullptr};

// The kernel's part: the broker, the three start-up semaphores, the
// framework and one thread with both scripted components; serves until the
// unit ends. Returns only when the set-up failed.
inline void ServeScripted()
{
    ASSERT_EQ(OsBrokerStart(), Success);
    ASSERT_TRUE(TestStartupSemaphoresPublish());
    ASSERT_TRUE(SvrInitialise(0));
    SvrIfaceInitialise();
    uint32_t thread = 0;
    ASSERT_EQ(SvrThreadCreate("Scripted", 200, 0x10000, 0, 4, 0, &thread), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrComponentCreateV2(thread, EVENT_INTERFACE_NAME, EVENT_INTERFACE_VERSION,
                                   &eventScripted_g, &eventComponent_g),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrComponentCreateV2(thread, TIME_INTERFACE_NAME, TIME_INTERFACE_VERSION,
                                   &timeScripted_g, &timeComponent_g),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    for (;;)
        std::this_thread::sleep_for(1s);
}

// A client AddressSpace: the framework, both clients (each waits for its
// server) and the calling thread as a non-framework thread.
inline void ClientStart()
{
    ASSERT_TRUE(SvrInitialise(1));
    SvrIfaceInitialise();
    ASSERT_TRUE(EventApiAuxInitialise());
    ASSERT_EQ(TimeInitialise(), TIME_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    SvrNonFrameworkThreadInitialised();
}

}  // namespace eventtest
