// Transactions between threads of one AddressSpace (the message itself
// changes hands) and on one thread (direct call).
#include <gtest/gtest.h>

#include "svr_communication_fixture.h"
#include "svr_communication_int.h"
#include "utl_trap.h"
#include "test_exception.h"
#include "test_unit.h"

using namespace commtest;

namespace {

// A primEcho transaction: the echoed value in *answer.
svrStatusT echo(const clientT &client, valueT value, valueT *answer)
{
    svrHandleT reply = 0;
    const svrStatusT status = twoWay(client, primEcho, value, &reply);
    if (status == 0)
        *answer = valueTake(reply);
    return status;
}

std::string serverLog(const clientT &client)
{
    svrHandleT transaction = 0;
    client.api->TransactionStartTwoWayBlocking(primLog, client.interface, &transaction);
    svrHandleT request = 0;
    MsgCreate(&request);
    client.api->MsgSend(transaction, request);
    svrHandleT reply = 0;
    char text[512] = {};
    if (client.api->MsgReceive(transaction, &reply) == 0) {
        MsgRemoveStringBounded(reply, text, sizeof(text));
        MsgClose(reply);
    }
    client.api->TransactionStop(transaction);
    return text;
}

svrClientChannelT *firstChannel()
{
    svrThreadContextT *context = SvrThreadContextGet();
    return static_cast<svrClientChannelT *>(
        UtlContainerSortedGetFirst(context->client.channelTable));
}

void onNotification(svrHandleT transaction, svrHandleT key, svrHandleT message, void *argument1,
                    void *)
{
    auto *seen = static_cast<replyT *>(argument1);
    seen->calls += (SvrGetHandleType(key) == SVR_HANDLE_TYPE_CLIENT_NOTIFY) ? 1 : 100;
    seen->value = valueTake(message);
    SvrIfaceTransactionStop(transaction);
}

}  // namespace

TEST(SvrCommunicationThreads, TransactionsOfEveryKindBetweenTwoThreads)
{
    const int failed = runInChild([] {
        CHECK(1, frameworkStart(true, 1) && serverStart());
        clientT client;
        CHECK(2, clientRegister(&client, 4));
        CHECK(3, SvrGetHandleType(client.interface) == SVR_HANDLE_TYPE_INTERFACE);

        // One-way, and the channel is the hand-over kind.
        CHECK(4, oneWay(client, primCount, 5) == 0);
        CHECK(5, firstChannel() != nullptr && firstChannel()->commMethod == SVR_COMM_METHOD_REFERENCE);
        CHECK(6, TestPollUntil([] { return server().counted == 5; }));

        // Blocking two-way.
        valueT answer = 0;
        CHECK(7, echo(client, 41, &answer) == 0 && answer == 42);

        // Non-blocking two-way: the reply runs the callback on this thread.
        replyT seen;
        svrHandleT transaction = 0;
        CHECK(8, client.api->SvrIfaceTransactionStartTwoWay(primEcho, client.interface, &seen,
                                                            nullptr, onReply, &transaction) == 0);
        svrHandleT request = 0;
        MsgCreate(&request);
        MsgAddValue(request, 10);
        CHECK(9, client.api->MsgSend(transaction, request) == 0);
        CHECK(10, TestPollUntil([&] { return seen.calls == 1; }) && seen.value == 11);

        // Subscription: accepted, two notifications, then stopped.
        replyT notes;
        MsgCreate(&request);
        MsgAddValue(request, 1);
        svrHandleT key = 0;
        CHECK(11, client.api->SvrIfaceTransactionStartTwoWayCallback(
                      primSubscribe, client.interface, request, &notes, nullptr, onNotification,
                      &key) == 0);
        CHECK(12, SvrGetHandleType(key) == SVR_HANDLE_TYPE_CLIENT_NOTIFY);
        CHECK(13, oneWay(client, primNotify, 2) == 0);
        CHECK(14, TestPollUntil([&] { return notes.calls == 2; }) && notes.value == 1);
        CHECK(15, client.api->TransactionStopNotification(key) == 0);
        CHECK(16, client.api->TransactionStopNotification(key) == SVR_STATUS_INVALID_HANDLE);

        // Refused subscription: 23, and nothing follows.
        replyT refused;
        MsgCreate(&request);
        MsgAddValue(request, 0);
        CHECK(17, client.api->SvrIfaceTransactionStartTwoWayCallback(
                      primSubscribe, client.interface, request, &refused, nullptr,
                      onNotification, &key) == SVR_STATUS_SERVER_SPECIFIC_ERROR);
        CHECK(18, key == 0);
        CHECK(19, oneWay(client, primNotify, 1) == 0);
        const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        TestPollUntil([&] { return std::chrono::steady_clock::now() > quiet; });
        CHECK(20, refused.calls == 0 && notes.calls == 2);
        CHECK(21, serverLog(client).find(" S ") != std::string::npos);
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST(SvrCommunicationThreads, StartAndStopStatesKeepTheChannelHonest)
{
    const int failed = runInChild([] {
        CHECK(1, frameworkStart(true, 1) && serverStart());
        clientT client;
        CHECK(2, clientRegister(&client, 4));

        // A second one-way start without a stop: 12.
        svrHandleT first = 0;
        svrHandleT second = 0;
        CHECK(3, client.api->TransactionStartOneWay(primCount, client.interface, &first) == 0);
        CHECK(4, client.api->TransactionStartOneWay(primCount, client.interface, &second) ==
                     SVR_STATUS_TRANSACTION_ALREADY_IN_PROGRESS);
        CHECK(5, second == 0);
        // Stopping it unsent fails and keeps the channel occupied.
        CHECK(6, client.api->TransactionStop(first) == SVR_STATUS_INVALID_TRANSACTION_STATE);
        CHECK(7, client.api->TransactionStartTwoWayBlocking(primEcho, client.interface, &second) ==
                     SVR_STATUS_TRANSACTION_ALREADY_IN_PROGRESS);
        svrHandleT request = 0;
        MsgCreate(&request);
        MsgAddValue(request, 1);
        CHECK(8, client.api->MsgSend(first, request) == 0);
        CHECK(9, client.api->TransactionStop(first) == 0);
        CHECK(10, client.api->TransactionStop(first) == SVR_STATUS_INVALID_HANDLE);

        // A blocking two-way stopped before its reply: 6, the handle stays.
        svrHandleT blocking = 0;
        CHECK(11, client.api->TransactionStartTwoWayBlocking(primEcho, client.interface, &blocking) == 0);
        MsgCreate(&request);
        MsgAddValue(request, 7);
        CHECK(12, client.api->MsgSend(blocking, request) == 0);
        CHECK(13, client.api->TransactionStop(blocking) == SVR_STATUS_INVALID_TRANSACTION_STATE);
        svrHandleT reply = 0;
        CHECK(14, client.api->MsgReceive(blocking, &reply) == 0 && valueTake(reply) == 8);
        CHECK(15, client.api->TransactionStop(blocking) == 0);

        // A server that stops an unanswered two-way: the client still gets
        // an (empty) answer, the channel listens again, an unknown handle
        // gives 3.
        CHECK(16, client.api->TransactionStartTwoWayBlocking(primHold, client.interface, &blocking) == 0);
        MsgCreate(&request);
        CHECK(17, client.api->MsgSend(blocking, request) == 0);
        CHECK(18, client.api->MsgReceive(blocking, &reply) == 0);
        valueT nothing = 0;
        CHECK(19, MsgRemoveValue(reply, &nothing) == SVR_STATUS_NO_PARAMETER);
        MsgClose(reply);
        CHECK(20, client.api->TransactionStop(blocking) == 0);
        valueT answer = 0;
        CHECK(21, echo(client, 1, &answer) == 0 && answer == 2);
        CHECK(22, serverLog(client).find("H3,6") != std::string::npos);

        // Type errors of send and receive.
        svrHandleT oneWayTransaction = 0;
        CHECK(23, client.api->TransactionStartOneWay(primCount, client.interface, &oneWayTransaction) == 0);
        CHECK(24, client.api->MsgReceive(oneWayTransaction, &reply) == SVR_STATUS_INVALID_TRANSACTION_TYPE);
        CHECK(25, client.api->MsgSend(0x02FFFFF0, request) == SVR_STATUS_INVALID_HANDLE);
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST(SvrCommunicationThreads, AClientOnTheServersThreadRunsByDirectCall)
{
    const int failed = runInChild([] {
        CHECK(1, frameworkStart(true, 1) && serverStart());
        clientT client;
        CHECK(2, clientRegister(&client, 4));
        svrHandleT transaction = 0;
        CHECK(3, client.api->TransactionStartTwoWayBlocking(primSelf, client.interface, &transaction) == 0);
        svrHandleT request = 0;
        MsgCreate(&request);
        CHECK(4, client.api->MsgSend(transaction, request) == 0);
        svrHandleT reply = 0;
        CHECK(5, client.api->MsgReceive(transaction, &reply) == 0);
        valueT statuses[4] = {};
        for (valueT &status : statuses)
            MsgRemoveValue(reply, &status);
        MsgClose(reply);
        // send 0, receive 0, second send 9, the echo's answer 21
        CHECK(6, statuses[0] == 0 && statuses[1] == 0);
        CHECK(7, statuses[2] == SVR_STATUS_INTRA_THREAD_TX_NOT_ALLOWED);
        CHECK(8, statuses[3] == 21);
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST(SvrCommunicationThreads, WithoutAnInterruptQueueNoAsynchronousStarts)
{
    const int failed = runInChild([] {
        CHECK(1, frameworkStart(true, 1) && serverStart());
        clientT client;
        CHECK(2, clientRegister(&client, 0));
        replyT seen;
        svrHandleT handle = 0;
        CHECK(3, client.api->SvrIfaceTransactionStartTwoWay(primEcho, client.interface, &seen, nullptr,
                                                           onReply, &handle) ==
                     SVR_STATUS_TWO_WAY_NON_BLK_NOT_SUPPORTED);
        svrHandleT request = 0;
        MsgCreate(&request);
        CHECK(4, client.api->SvrIfaceTransactionStartTwoWayCallback(primSubscribe, client.interface,
                                                                   request, &seen, nullptr,
                                                                   onNotification, &handle) ==
                     SVR_STATUS_NOTIFICATIONS_NOT_SUPPORTED);
        const std::string name = "int:" + std::to_string(SvrThreadContextGet()->threadHandle);
        osObjectT queue = 0;
        CHECK(5, OsResourceRequest(name.c_str(), nullptr, &queue) != Success);
        // Null arguments of the asynchronous starts.
        CHECK(6, client.api->SvrIfaceTransactionStartTwoWay(primEcho, client.interface, nullptr,
                                                           nullptr, onReply, &handle) ==
                     SVR_STATUS_NULL_POINTER);
        CHECK(7, client.api->SvrIfaceTransactionStartTwoWayCallback(primSubscribe, client.interface,
                                                                   request, &seen, nullptr, nullptr,
                                                                   &handle) ==
                     SVR_STATUS_INVALID_HANDLE);
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST(SvrCommunicationThreads, ChannelMessageOfType7IsDroppedAndTheServerGoesOn)
{
    const int failed = runInChild([] {
        CHECK(1, frameworkStart(true, 1) && serverStart());
        clientT client;
        CHECK(2, clientRegister(&client, 4));
        svrHandleT transaction = 0;
        CHECK(3, client.api->TransactionStartTwoWayBlocking(primEcho, client.interface, &transaction) == 0);
        osObjectT connection = 0;
        CHECK(4, SvrCommClientReplyConnectionGet(transaction, &connection) == 0);
        svrHandleT bad = 0;
        MsgCreate(&bad);
        SvrMsgTransHeaderSet(bad, SVR_MSG_TYPE_NOTIFY_RESPONSE, transaction, server().component,
                             primEcho);
        osBufferT descriptor = {};
        CHECK(5, SvrMsgTransmit(bad, connection, &descriptor, SVR_COMM_METHOD_REFERENCE,
                                SvrThreadContextGet()) == 0);
        CHECK(6, WaitForException(OS_EXCEPTION_RECOVERABLE | UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA,
                                  nullptr, 3000));
        svrHandleT request = 0;
        MsgCreate(&request);
        MsgAddValue(request, 3);
        CHECK(7, client.api->MsgSend(transaction, request) == 0);
        svrHandleT reply = 0;
        CHECK(8, client.api->MsgReceive(transaction, &reply) == 0 && valueTake(reply) == 4);
        CHECK(9, client.api->TransactionStop(transaction) == 0);
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST(SvrCommunicationThreads, AClientThatLostItsChannelReconnects)
{
    const int failed = runInChild([] {
        CHECK(1, frameworkStart(true, 1) && serverStart());
        clientT client;
        CHECK(2, clientRegister(&client, 4));
        valueT answer = 0;
        CHECK(3, echo(client, 1, &answer) == 0);
        svrThreadContextT *context = SvrThreadContextGet();
        SvrCommClientChannelDropAll(context, firstChannel());
        CHECK(4, echo(client, 2, &answer) == 0 && answer == 3);
        const std::string me = std::to_string(context->threadHandle);
        const std::string expected = "C" + me + " D" + me + " C" + me + " ";
        CHECK(5, serverLog(client) == expected);
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST(SvrCommunicationThreads, AVersionMismatchTrapsAtTheFirstTransaction)
{
    const int failed = runInChild([] {
        // The interface is registered first with version 3 (a second
        // registration of the name would share the first one's record).
        CHECK(1, frameworkStart(true, 1) && serverStart());
        std::thread([] {
            clientT client;
            if (!clientRegister(&client, 0, 3))
                return;
            svrHandleT transaction = 0;
            client.api->TransactionStartOneWay(primCount, client.interface, &transaction);
        }).detach();
        CHECK(3, WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_BAD_INTERFACE_VERSION, nullptr, 3000));
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST(SvrCommunicationThreads, ASemaphoreEventSentInAMessageRunsItsCallbackPerRelease)
{
    const int failed = runInChild([] {
        CHECK(1, frameworkStart(true, 1) && serverStart());
        clientT client;
        CHECK(2, clientRegister(&client, 4));
        static std::atomic<uint32_t> runs{0};
        static uint32_t owner = 0;
        owner = SvrThreadContextGet()->threadHandle;
        svrHandleT semaphoreEvent = 0;
        CHECK(3, SemaphoreEventCreate(
                     100,
                     [](svrHandleT, void *) {
                         if (SvrThreadContextGet()->threadHandle == owner)
                             runs += 1;
                     },
                     nullptr, &semaphoreEvent) == 0);
        svrHandleT transaction = 0;
        CHECK(4, client.api->TransactionStartOneWay(primSemaphore, client.interface, &transaction) == 0);
        svrHandleT request = 0;
        MsgCreate(&request);
        CHECK(5, MsgAddOsObjectByHandle(request, semaphoreEvent) == 0);
        CHECK(6, client.api->MsgSend(transaction, request) == 0);
        CHECK(7, client.api->TransactionStop(transaction) == 0);
        CHECK(8, TestPollUntil([] { return runs == 3; }));
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

namespace {

void onReplyV1(svrHandleT transaction, svrHandleT reply, void *argument1)
{
    auto *seen = static_cast<replyT *>(argument1);
    seen->calls += 1;
    seen->value = valueTake(reply);
    SvrIfaceTransactionStop(transaction);
}

void onNotificationV1(svrHandleT transaction, svrHandleT, svrHandleT message, void *argument1)
{
    auto *seen = static_cast<replyT *>(argument1);
    seen->calls += 1;
    seen->value = valueTake(message);
    SvrIfaceTransactionStop(transaction);
}

}  // namespace

TEST(SvrCommunicationThreads, VersionOneClientsGetOneUserArgument)
{
    const int failed = runInChild([] {
        CHECK(1, frameworkStart(true, 1) && serverStart());
        CHECK(2, SvrNonFrameworkThreadRegister(0, 4, 2, nullptr) == 0);
        SvrNonFrameworkThreadInitialised();
        svrHandleT interface = 0;
        const svrClientApiV1T *client = nullptr;
        CHECK(3, SvrIfaceRegisterServerInterface(serviceName_c, serviceVersion_c, &interface, &client) == 0);

        replyT seen;
        svrHandleT transaction = 0;
        CHECK(4, client->SvrIfaceTransactionStartTwoWay(primEcho, interface, &seen, onReplyV1,
                                                        &transaction) == 0);
        svrHandleT request = 0;
        MsgCreate(&request);
        MsgAddValue(request, 30);
        CHECK(5, client->MsgSend(transaction, request) == 0);
        CHECK(6, TestPollUntil([&] { return seen.calls == 1; }) && seen.value == 31);

        replyT notes;
        MsgCreate(&request);
        MsgAddValue(request, 1);
        svrHandleT key = 0;
        CHECK(7, client->SvrIfaceTransactionStartTwoWayCallback(primSubscribe, interface, request, &notes,
                                                                onNotificationV1, &key) == 0);
        CHECK(8, client->TransactionStartOneWay(primNotify, interface, &transaction) == 0);
        MsgCreate(&request);
        MsgAddValue(request, 1);
        CHECK(9, client->MsgSend(transaction, request) == 0 && client->TransactionStop(transaction) == 0);
        CHECK(10, TestPollUntil([&] { return notes.calls == 1; }) && notes.value == 0);
        CHECK(11, client->TransactionStopNotification(key) == 0);
        return 0;
    });
    EXPECT_EQ(failed, 0);
}
