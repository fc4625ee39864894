// The thread-monitor client: the record image, the status conversion, and
// every operation against a scripted "TmsService" in another process.
#include <gtest/gtest.h>

#include <cstring>

#include "svr_sw_watchdog.h"
#include "tms_test_unit.h"

namespace {

using namespace tmstest;

tmsExceptionRecordT sampleRecord(uint32_t sequenceKey)
{
    tmsExceptionRecordT record{};
    record.sequenceKey = sequenceKey;
    std::strcpy(record.threadName, "OSPF_Application");
    std::strcpy(record.partitionName, "Quillon");
    std::strcpy(record.coreFileName, "core0001.dmp");
    record.kind = TMS_EXCEPTION_KIND_MEMORY_ACCESS;
    record.code = 0x2010b;
    record.localTime.hour = 13;
    record.localTime.month = 7;
    record.localTime.year = 2024;
    record.localTime.dayOfWeek = 3;
    return record;
}

TEST(TmsExceptionRecord, ImageIsBigEndianAtTheFieldOffsets)
{
    const tmsExceptionRecordT record = sampleRecord(0x01020304);
    uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
    TmsExceptionRecordEncode(&record, image);
    const uint8_t key[] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(image, key, 4), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(image + 4), "OSPF_Application");
    EXPECT_STREQ(reinterpret_cast<const char *>(image + 40), "Quillon");
    EXPECT_STREQ(reinterpret_cast<const char *>(image + 61), "core0001.dmp");
    const uint8_t kindAndCode[] = {0, 0, 0, 2, 0, 2, 0x01, 0x0b};
    EXPECT_EQ(std::memcmp(image + 324, kindAndCode, 8), 0);
    const uint8_t time[] = {0, 13, 0, 0, 0, 0, 0, 7, 0, 0, 0x07, 0xe8, 0, 0, 0, 3};
    EXPECT_EQ(std::memcmp(image + 332, time, 16), 0);

    tmsExceptionRecordT back{};
    TmsExceptionRecordDecode(image, &back);
    EXPECT_EQ(back.sequenceKey, record.sequenceKey);
    EXPECT_STREQ(back.threadName, record.threadName);
    EXPECT_STREQ(back.partitionName, record.partitionName);
    EXPECT_STREQ(back.coreFileName, record.coreFileName);
    EXPECT_EQ(back.code, record.code);
    EXPECT_EQ(std::memcmp(&back.localTime, &record.localTime, sizeof(utlCalendarTimeT)), 0);
}

TEST(TmsExceptionRecord, DecodeCutsUnterminatedNames)
{
    uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
    std::memset(image, 'x', sizeof(image));
    tmsExceptionRecordT record{};
    TmsExceptionRecordDecode(image, &record);
    EXPECT_EQ(std::strlen(record.threadName), TMS_COMPONENT_NAME_SIZE - 1);
    EXPECT_EQ(std::strlen(record.partitionName), TMS_ADDRESS_SPACE_NAME_SIZE - 1);
    EXPECT_EQ(std::strlen(record.coreFileName), TMS_CORE_FILE_NAME_SIZE - 1);
}

TEST(TmsStatusFromSvrStatus, MapsTheFrameworkStatuses)
{
    const std::pair<svrStatusT, tmsStatusT> cases[] = {{0, 0},  {2, 2},  {3, 1},  {4, 3},
                                                       {5, 3},  {17, 7}, {27, 1}, {28, 6},
                                                       {36, 9}, {35, 1}, {99, 1}};
    for (const auto &[svr, tms] : cases)
        EXPECT_EQ(TmsStatusFromSvrStatus(svr), tms) << svr;
}

TEST(TmsClient, OperationsBeforeInitialiseFailWithoutAnyTransaction)
{
    uint32_t cause = 5;
    EXPECT_EQ(TmsRestartCauseGet(&cause), TMS_STATUS_FAILURE);
    EXPECT_EQ(cause, 0u);
    BOOL enabled = FALSE;
    EXPECT_FALSE(TmsSwWatchdogEnabledGet(nullptr));
    EXPECT_FALSE(TmsSwWatchdogEnabledGet(&enabled));
    EXPECT_FALSE(TmsSwWatchdogSuspend());
    utlContainerT *list = nullptr;
    EXPECT_EQ(TmsExceptionListGet(&list), TMS_STATUS_FAILURE);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(TmsExceptionListGet(nullptr), TMS_STATUS_NULL_POINTER);
    TmsServerComponentRegister("Anything", 5);  // no interface: nothing happens
}

// ---------------------------------------------------------------- scripted server

// The scripted thread monitor: fixed answers, and the number of
// registrations it saw, reported as the exception-log location set.
const svrApiV2T *api_g = nullptr;
uint32_t registrations_g = 0;
uint32_t listRequests_g = 0;

svrHandleT newMessage()
{
    svrHandleT message = 0;
    EXPECT_EQ(api_g->messages.MsgCreate(&message), SVR_STATUS_SUCCESS);
    return message;
}

void reply(svrHandleT transaction, svrHandleT request, svrHandleT message)
{
    api_g->messages.MsgClose(request);
    api_g->MsgSend(transaction, message);
    api_g->transactions.TransactionStop(transaction);
}

void registerHandle(svrHandleT transaction, svrHandleT request)
{
    ++registrations_g;
    const svrHandleT message = newMessage();
    api_g->messages.MsgAddBoolean(message, FALSE);
    reply(transaction, request, message);
}

// A reply without the cause value.
void restartCauseHandle(svrHandleT transaction, svrHandleT request)
{
    reply(transaction, request, newMessage());
}

void addRecord(svrHandleT message, uint32_t sequenceKey)
{
    uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
    const tmsExceptionRecordT record = sampleRecord(sequenceKey);
    TmsExceptionRecordEncode(&record, image);
    api_g->messages.MsgAddStructure(message, image, sizeof(image));
}

// Answers in turn: empty; 3 announced and 2 carried; 2 records out of
// order; a failure status of the monitor.
void listHandle(svrHandleT transaction, svrHandleT request)
{
    const svrHandleT message = newMessage();
    switch (listRequests_g++) {
        case 0:
            api_g->messages.MsgAddValue(message, 0);
            api_g->messages.MsgAddValue(message, 0);
            break;
        case 1:
            api_g->messages.MsgAddValue(message, 0);
            api_g->messages.MsgAddValue(message, 3);
            addRecord(message, 1);
            addRecord(message, 2);
            break;
        case 2:
            api_g->messages.MsgAddValue(message, 0);
            api_g->messages.MsgAddValue(message, 2);
            addRecord(message, 0x90000000);
            addRecord(message, 4);
            break;
        default:
            api_g->messages.MsgAddValue(message, TMS_STATUS_NO_MEMORY);
            break;
    }
    reply(transaction, request, message);
}

void valueReply(svrHandleT transaction, svrHandleT request, valueT value)
{
    const svrHandleT message = newMessage();
    api_g->messages.MsgAddValue(message, value);
    reply(transaction, request, message);
}

void locationSetHandle(svrHandleT transaction, svrHandleT request)
{
    valueReply(transaction, request, SVR_STATUS_PARAMETER_OUT_OF_RANGE);
}

void locationGetHandle(svrHandleT transaction, svrHandleT request)
{
    valueReply(transaction, request, registrations_g);
}

void lastExceptionHandle(svrHandleT transaction, svrHandleT request)
{
    const svrHandleT message = newMessage();
    addRecord(message, 42);
    reply(transaction, request, message);
}

void coreDumpGetHandle(svrHandleT transaction, svrHandleT request)
{
    const svrHandleT message = newMessage();
    api_g->messages.MsgAddValue(message, 2);
    api_g->messages.MsgAddValue(message, 1);
    reply(transaction, request, message);
}

void enabledHandle(svrHandleT transaction, svrHandleT request)
{
    const svrHandleT message = newMessage();
    api_g->messages.MsgAddBoolean(message, FALSE);
    reply(transaction, request, message);
}

void scriptedStartup(const void *serverApi)
{
    api_g = static_cast<const svrApiV2T *>(serverApi);
    svrThreadContextT *context = SvrThreadContextGet();
    const auto *component =
        static_cast<svrComponentT *>(UtlContainerSortedGetFirst(context->componentTable));
    const svrHandleT handle = component->handle;
    const svrServerTransactionBlockT &t = api_g->transactions;
    t.TransactionRegisterTwoWay(handle, TMS_TRANS_PRIM_SERVERCOMPONENTREGISTER, registerHandle);
    t.TransactionRegisterTwoWay(handle, TMS_TRANS_PRIM_RESTARTCAUSEGET, restartCauseHandle);
    t.TransactionRegisterTwoWay(handle, TMS_TRANS_PRIM_EXCEPTIONLISTGET, listHandle);
    t.TransactionRegisterTwoWay(handle, TMS_TRANS_PRIM_EXCEPTIONLOGLOCATIONSET, locationSetHandle);
    t.TransactionRegisterTwoWay(handle, TMS_TRANS_PRIM_EXCEPTIONLOGLOCATIONGET, locationGetHandle);
    t.TransactionRegisterTwoWay(handle, TMS_TRANS_PRIM_LASTEXCEPTIONGET, lastExceptionHandle);
    t.TransactionRegisterTwoWay(handle, TMS_TRANS_PRIM_COREDUMPCONFIGGET, coreDumpGetHandle);
    t.TransactionRegisterTwoWay(handle, TMS_TRANS_PRIM_SWWATCHDOGENABLEDGET, enabledHandle);
}

const svrRequiredInterfaceT scripted_g = {scriptedStartup, nullptr, nullptr, nullptr, nullptr};

uint32_t registrationsSeen()
{
    uint32_t count = 0;
    EXPECT_EQ(TmsExceptionLogLocationGet(&count), TMS_STATUS_SUCCESS);
    return count;
}

void clientScenario()
{
    ClientStart(4);
    // The thread's own registration was answered FALSE: no watchdog.
    svrThreadContextT *context = SvrThreadContextGet();
    EXPECT_EQ(context->watchdogLink, 0u);
    EXPECT_EQ(context->watchdogTimer, 0u);
    EXPECT_EQ(registrationsSeen(), 1u);
    TmsServerComponentRegister("TmsService", 5);
    EXPECT_EQ(registrationsSeen(), 1u);
    TmsServerComponentRegister("Another", 0);
    EXPECT_EQ(registrationsSeen(), 2u);

    uint32_t cause = 77;
    EXPECT_NE(TmsRestartCauseGet(&cause), TMS_STATUS_SUCCESS);
    EXPECT_EQ(cause, 0u);

    utlContainerT *list = reinterpret_cast<utlContainerT *>(1);
    ASSERT_EQ(TmsExceptionListGet(&list), TMS_STATUS_SUCCESS);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(UtlContainerSortedCount(list), 0u);
    TmsExceptionListFree(&list);
    EXPECT_EQ(list, nullptr);

    EXPECT_EQ(TmsExceptionListGet(&list), TMS_STATUS_FAILURE);  // 3 announced, 2 carried
    EXPECT_EQ(list, nullptr);

    ASSERT_EQ(TmsExceptionListGet(&list), TMS_STATUS_SUCCESS);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(UtlContainerSortedCount(list), 2u);
    EXPECT_EQ(static_cast<tmsExceptionRecordT *>(UtlContainerSortedGetFirst(list))->sequenceKey,
              4u);
    EXPECT_EQ(static_cast<tmsExceptionRecordT *>(UtlContainerSortedGetLast(list))->sequenceKey,
              0x90000000u);
    TmsExceptionListFree(&list);

    EXPECT_EQ(TmsExceptionListGet(&list), TMS_STATUS_NO_MEMORY);  // the monitor's own status
    EXPECT_EQ(list, nullptr);

    // The monitor's status comes back as it is, not converted (4 would give 3).
    EXPECT_EQ(TmsExceptionLogLocationSet(TMS_LOG_LOCATION_NVS), SVR_STATUS_PARAMETER_OUT_OF_RANGE);

    tmsExceptionRecordT record{};
    EXPECT_EQ(TmsLastExceptionGet(nullptr), TMS_STATUS_NULL_POINTER);
    ASSERT_EQ(TmsLastExceptionGet(&record), TMS_STATUS_SUCCESS);
    EXPECT_EQ(record.sequenceKey, 42u);
    EXPECT_STREQ(record.threadName, "OSPF_Application");

    uint32_t sections = 0;
    uint32_t threads = 0;
    EXPECT_EQ(TmsCoreDumpConfigGet(&sections, nullptr), TMS_STATUS_NULL_POINTER);
    ASSERT_EQ(TmsCoreDumpConfigGet(&sections, &threads), TMS_STATUS_SUCCESS);
    EXPECT_EQ(sections, 2u);
    EXPECT_EQ(threads, 1u);

    BOOL enabled = TRUE;
    EXPECT_FALSE(TmsSwWatchdogEnabledGet(nullptr));
    EXPECT_TRUE(TmsSwWatchdogEnabledGet(&enabled));
    EXPECT_FALSE(enabled);
}

TEST(TmsClient, EveryOperationAgainstAScriptedMonitor)
{
    Unit unit("client");
    unit.Start([] { ServeThreadMonitor(&scripted_g); });
    const pid_t client = unit.Start(clientScenario);
    EXPECT_EQ(unit.Wait(client, 20s), 0);
}

}  // namespace
