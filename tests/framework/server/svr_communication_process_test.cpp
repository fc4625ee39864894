// Transactions between AddressSpaces: a server process with the test
// component (it also serves the unit's broker) and client processes.
#include <atomic>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "svr_communication_fixture.h"
#include "svr_communication_int.h"
#include "test_exception.h"
#include "test_unit.h"
#include "utl_trap.h"

using namespace commtest;

namespace {

// A client process: its framework (the server process publishes the
// start-up semaphores) and the registration of its thread and interface.
bool clientStart(clientT *client, uint32_t queueLength)
{
    return frameworkStart(false, 1) && clientRegister(client, queueLength);
}

void onNotification(svrHandleT transaction, svrHandleT, svrHandleT message, void *argument1, void *)
{
    auto *seen = static_cast<replyT *>(argument1);
    seen->calls += 1;
    seen->value = valueTake(message);
    SvrIfaceTransactionStop(transaction);
}

// Subscribes to the test service's notifications (value 0 is refused); the
// notifications are counted into *notes.
svrStatusT subscribe(const clientT &client, valueT value, replyT *notes, svrHandleT *key)
{
    svrHandleT request = 0;
    MsgCreate(&request);
    MsgAddValue(request, value);
    return client.api->SvrIfaceTransactionStartTwoWayCallback(primSubscribe, client.interface, request,
                                                              notes, nullptr, onNotification, key);
}

// Every byte of the frame dumps in a trace file, in order.
std::vector<uint8_t> traceBytes(const std::string &path)
{
    std::ifstream in(path);
    std::vector<uint8_t> bytes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 8 || line.compare(0, 2, "  ") != 0 || line[6] != ':')
            continue;
        std::istringstream hex(line.substr(7));
        unsigned value = 0;
        while (hex >> std::hex >> value)
            bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

bool contains(const std::vector<uint8_t> &haystack, const uint8_t *needle, size_t length)
{
    return std::search(haystack.begin(), haystack.end(), needle, needle + length) != haystack.end();
}

// The server process of one test: started, its log lines readable.
class SvrCommunicationProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit_ = unitIdMake();
        int fds[2] = {};
        ASSERT_EQ(pipe(fds), 0);
        server_ = childStart(unit_, [fds] {
            close(fds[0]);
            if (getenv("FWB_SERVER_TRACE") != nullptr) {
                const int trace = open(getenv("FWB_SERVER_TRACE"), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(trace, 2);
            }
            server().pipe = fds[1];
            if (!frameworkStart(true, 0) || !serverStart())
                return 1;
            logAdd("ready");
            for (;;)
                pause();
        });
        close(fds[1]);
        log_ = fds[0];
        ASSERT_EQ(lineWait("ready"), "ready");
    }

    void TearDown() override
    {
        for (pid_t client : clients_)
            if (client > 0)
                childWait(client, 1);
        if (server_ > 0) {
            kill(server_, SIGKILL);
            waitpid(server_, nullptr, 0);
        }
        close(log_);
    }

    pid_t client(const std::function<int()> &body)
    {
        const pid_t pid = childStart(unit_, body);
        clients_.push_back(pid);
        return pid;
    }

    // The next server log line starting with prefix (others are skipped),
    // "" after about 5 s.
    std::string lineWait(const std::string &prefix)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            const size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return line;
                continue;
            }
            pollfd entry = {log_, POLLIN, 0};
            if (poll(&entry, 1, 50) <= 0)
                continue;
            char buffer[256];
            const ssize_t got = read(log_, buffer, sizeof(buffer));
            if (got <= 0)
                break;
            pending_.append(buffer, static_cast<size_t>(got));
        }
        return "";
    }

    std::string unit_;
    pid_t server_ = -1;
    std::vector<pid_t> clients_;
    int log_ = -1;
    std::string pending_;
};

}  // namespace

TEST_F(SvrCommunicationProcesses, EveryKindOfTransactionAcrossProcesses)
{
    const int failed = childWait(client([] {
        clientT client;
        CHECK(1, clientStart(&client, 4));
        CHECK(2, oneWay(client, primCount, 5) == 0);
        svrThreadContextT *context = SvrThreadContextGet();
        auto *channel = static_cast<svrClientChannelT *>(UtlContainerSortedGetFirst(context->client.channelTable));
        CHECK(3, channel != nullptr && channel->commMethod == SVR_COMM_METHOD_COPY);

        svrHandleT reply = 0;
        CHECK(4, twoWay(client, primEcho, 41, &reply) == 0 && valueTake(reply) == 42);

        replyT seen;
        svrHandleT transaction = 0;
        CHECK(5, client.api->SvrIfaceTransactionStartTwoWay(primEcho, client.interface, &seen, nullptr,
                                                           onReply, &transaction) == 0);
        svrHandleT request = 0;
        MsgCreate(&request);
        MsgAddValue(request, 10);
        CHECK(6, client.api->MsgSend(transaction, request) == 0);
        CHECK(7, TestPollUntil([&] { return seen.calls == 1; }) && seen.value == 11);

        replyT notes;
        svrHandleT key = 0;
        CHECK(8, subscribe(client, 1, &notes, &key) == 0);
        CHECK(9, oneWay(client, primNotify, 3) == 0);
        CHECK(10, TestPollUntil([&] { return notes.calls == 3; }) && notes.value == 2);
        CHECK(11, client.api->TransactionStopNotification(key) == 0);

        replyT refused;
        CHECK(12, subscribe(client, 0, &refused, &key) == SVR_STATUS_SERVER_SPECIFIC_ERROR);
        return 0;
    }));
    EXPECT_EQ(failed, 0);
    EXPECT_NE(lineWait("S"), "");
}

TEST_F(SvrCommunicationProcesses, TheConnectionRequestAndResponseOnTheWire)
{
    const std::string clientTrace = "/tmp/fwb_client_trace_" + unit_;
    const std::string serverTrace = "/tmp/fwb_server_trace_" + unit_;
    // A second server with the trace on: the fixture's one has it off.
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    close(log_);
    pending_.clear();
    setenv("FWB_SERVER_TRACE", serverTrace.c_str(), 1);
    setenv("QUILLON_FRAME_TRACE", "1", 1);
    SetUp();
    unsetenv("FWB_SERVER_TRACE");
    const int failed = childWait(client([clientTrace, serverTrace] {
        const int trace = open(clientTrace.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(trace, 2);
        clientT client;
        CHECK(1, clientStart(&client, 4));
        CHECK(2, oneWay(client, primCount, 1) == 0);
        svrThreadContextT *context = SvrThreadContextGet();
        const uint32_t me = context->threadHandle;
        svrConnectRequestT request = {serviceVersion_c, me, 0, context->priority,
                                      static_cast<uint32_t>(getpid()), {}, {}};
        std::snprintf(request.replyName, sizeof(request.replyName), "%u", me);
        std::snprintf(request.interruptName, sizeof(request.interruptName), "int:%u", me);
        uint8_t image[SVR_CONNECT_REQUEST_SIZE];
        SvrConnectRequestEncode(&request, image);
        CHECK(3, contains(traceBytes(clientTrace), image, sizeof(image)));

        auto *connection = static_cast<svrIfaceConnectionT *>(
            UtlContainerSortedGetFirst(context->client.interfaceConnectionTable));
        CHECK(4, SvrGetHandleType(connection->componentHandle) == SVR_HANDLE_TYPE_COMPONENT);
        const svrConnectResponseT response = {0, connection->componentHandle,
                                              connection->channel->serverThreadHandle,
                                              SVR_COMM_METHOD_COPY};
        uint8_t responseImage[SVR_CONNECT_RESPONSE_SIZE];
        SvrConnectResponseEncode(&response, responseImage);
        CHECK(5, contains(traceBytes(serverTrace), responseImage, sizeof(responseImage)));
        return 0;
    }));
    unsetenv("QUILLON_FRAME_TRACE");
    EXPECT_EQ(failed, 0);
    std::remove(clientTrace.c_str());
    std::remove(serverTrace.c_str());
}

TEST_F(SvrCommunicationProcesses, AKilledClientIsDisconnectedThenItsTransactionsAborted)
{
    const pid_t pid = client([] {
        clientT client;
        CHECK(1, clientStart(&client, 4));
        replyT notes;
        svrHandleT key = 0;
        CHECK(2, subscribe(client, 1, &notes, &key) == 0);
        CHECK(3, oneWay(client, primKeep, 0) == 0);
        for (;;)
            pause();
    });
    const std::string connected = lineWait("C");
    ASSERT_NE(connected, "");
    ASSERT_EQ(lineWait("K"), "K");  // the server holds an open transaction now
    kill(pid, SIGKILL);
    EXPECT_EQ(lineWait("D"), "D" + connected.substr(1));
    EXPECT_EQ(lineWait("A"), "A");
    EXPECT_EQ(lineWait("S"), "S");
}

TEST_F(SvrCommunicationProcesses, AFullInterruptQueueRefusesAtTheSender)
{
    const int failed = childWait(client([] {
        clientT client;
        CHECK(1, clientStart(&client, 2));  // two waiting messages, overflow limit 2
        replyT notes;
        svrHandleT key = 0;
        CHECK(2, subscribe(client, 1, &notes, &key) == 0);
        // This thread does not poll meanwhile: two wait, the third is
        // refused (recoverable trap 2 once for the run), and two refusals in
        // a row stay within the limit. (A third would park this thread for
        // good: svr_event_queue_owner_test.cpp covers the limit.)
        CHECK(3, oneWay(client, primNotify, 4) == 0);
        CHECK(4, WaitForException(OS_EXCEPTION_RECOVERABLE | UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW, nullptr, 10000));
        uint32_t overflowTraps = 0;
        for (const osExceptionT &exception : ExceptionHistory())
            overflowTraps += exception.code == (OS_EXCEPTION_RECOVERABLE | UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW);
        CHECK(6, overflowTraps == 1);
        // Both refusals are answered before this process may end (a sender
        // whose peer has gone sees that in place of the refusal); waiting
        // without polling keeps the queue full meanwhile.
        uint32_t &refusals = SvrThreadContextGet()->interruptRxQueue.totalOverflows;
        for (int wait = 0; wait < 1000 && std::atomic_ref(refusals).load() < 2; ++wait)
            usleep(10000);
        CHECK(7, std::atomic_ref(refusals).load() == 2);
        CHECK(8, TestPollUntil([&] { return notes.calls == 2; }));
        return 0;
    }));
    EXPECT_EQ(failed, 0);
    std::string sent;
    for (int i = 0; i < 4; ++i)
        sent += lineWait("N") + " ";
    EXPECT_EQ(sent, "N0 N0 N27 N27 ");
}

TEST_F(SvrCommunicationProcesses, ASemaphoreEventSentToAnotherProcessRunsItsCallbackPerRelease)
{
    const int failed = childWait(client([] {
        clientT client;
        CHECK(1, clientStart(&client, 4));
        static uint32_t runs = 0;
        svrHandleT semaphoreEvent = 0;
        CHECK(2, SemaphoreEventCreate(100, [](svrHandleT, void *) { runs += 1; }, nullptr,
                                      &semaphoreEvent) == 0);
        svrHandleT transaction = 0;
        CHECK(3, client.api->TransactionStartOneWay(primSemaphore, client.interface, &transaction) == 0);
        svrHandleT request = 0;
        MsgCreate(&request);
        CHECK(4, MsgAddOsObjectByHandle(request, semaphoreEvent) == 0);
        CHECK(5, client.api->MsgSend(transaction, request) == 0);
        CHECK(6, client.api->TransactionStop(transaction) == 0);
        CHECK(7, TestPollUntil([] { return runs == 3; }));
        // and no fourth
        const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        TestPollUntil([&] { return std::chrono::steady_clock::now() > quiet; });
        CHECK(8, runs == 3);
        return 0;
    }));
    EXPECT_EQ(failed, 0);
}

TEST_F(SvrCommunicationProcesses, AClientWhoseServerDiedSeesTheChannelLost)
{
    const pid_t serverPid = server_;
    const int failed = childWait(client([serverPid] {
        clientT client;
        CHECK(1, clientStart(&client, 4));
        svrHandleT reply = 0;
        CHECK(2, twoWay(client, primEcho, 1, &reply) == 0);
        MsgClose(reply);
        kill(serverPid, SIGKILL);  // the server, and with it the unit's broker
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        svrHandleT transaction = 0;
        CHECK(3, client.api->TransactionStartTwoWayBlocking(primEcho, client.interface, &transaction) == 0);
        svrHandleT request = 0;
        MsgCreate(&request);
        CHECK(4, client.api->MsgSend(transaction, request) == SVR_STATUS_COMMUNICATION_CHANNEL_LOST);
        CHECK(5, client.api->MsgReceive(transaction, &reply) == SVR_STATUS_COMMUNICATION_CHANNEL_LOST);
        CHECK(6, client.api->TransactionStop(transaction) == 0);
        // The next start asks for the server's name again, once.
        CHECK(7, client.api->TransactionStartOneWay(primCount, client.interface, &transaction) ==
                     SVR_STATUS_SERVER_UNAVAILABLE);
        return 0;
    }));
    EXPECT_EQ(failed, 0);
}

TEST_F(SvrCommunicationProcesses, AClientThatDroppedItsChannelReconnectsAndTheOldOneGoesFirst)
{
    const int failed = childWait(client([] {
        clientT client;
        CHECK(1, clientStart(&client, 4));
        svrHandleT reply = 0;
        CHECK(2, twoWay(client, primEcho, 1, &reply) == 0);
        MsgClose(reply);
        svrThreadContextT *context = SvrThreadContextGet();
        SvrCommClientChannelDropAll(
            context, static_cast<svrClientChannelT *>(UtlContainerSortedGetFirst(context->client.channelTable)));
        CHECK(3, twoWay(client, primEcho, 2, &reply) == 0 && valueTake(reply) == 3);
        return 0;
    }));
    EXPECT_EQ(failed, 0);
    const std::string first = lineWait("C");
    ASSERT_NE(first, "");
    const std::string thread = first.substr(1);
    EXPECT_EQ(lineWait("D"), "D" + thread);
    EXPECT_EQ(lineWait("C"), "C" + thread);
}
