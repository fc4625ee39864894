// A test server component and the process plumbing of the transaction
// tests: each scenario runs in a child process of its own (own unit id,
// own framework), bounded in time, and reports 0 or the number of the check
// that failed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "svr_communication.h"
#include "svr_interface.h"
#include "test_unit.h"

// Check numbers: a failing child exits with the number of its check.
#define CHECK(n, condition) \
    do {                    \
        if (!(condition))   \
            return (n);     \
    } while (0)

namespace commtest {

inline constexpr char serviceName_c[] = "TestService";
inline constexpr uint32_t serviceVersion_c = 2;

// Primitives of the test component.
enum : uint16_t {
    primCount = 1,       // one-way: adds the value to `counted`
    primEcho = 2,        // two-way: answers value + 1
    primHold = 3,        // two-way: stops without answering
    primSubscribe = 4,   // notification: accepts a nonzero value
    primNotify = 5,      // one-way: sends the value's count of notifications to every subscriber
    primLog = 6,         // two-way: answers the event log
    primSemaphore = 7,   // one-way: releases the semaphore in the message three times
    primSelf = 8,        // two-way: runs a same-thread transaction, answers its statuses
    primKeep = 9,        // one-way: opens a notification transaction per subscriber, kept open
};

// What the server saw, in order: "C<thread>" connect, "D<thread>"
// disconnect, "A" abort, "S" subscription stopped, "H<status>,<status>" the
// stops of primHold (unknown handle, then the unanswered transaction).
struct serverStateT {
    std::mutex lock;
    std::string log;
    int pipe = -1;  // a copy of each entry goes here when set
    std::atomic<uint32_t> counted{0};
    svrHandleT component = 0;
    svrHandleT notifications[4] = {};
    uint32_t notificationCount = 0;
};

inline serverStateT &server()
{
    static serverStateT state;
    return state;
}

inline void logAdd(const std::string &entry)
{
    std::lock_guard guard(server().lock);
    server().log += entry + " ";
    if (server().pipe >= 0) {
        const std::string line = entry + "\n";
        (void)!write(server().pipe, line.data(), line.size());
    }
}

inline const svrApiV2T *api() { return &svrApiV2_g; }

inline valueT valueTake(svrHandleT message)
{
    valueT value = 0;
    MsgRemoveValue(message, &value);
    MsgClose(message);
    return value;
}

inline void replyValue(svrHandleT transaction, valueT value)
{
    svrHandleT reply = 0;
    MsgCreate(&reply);
    MsgAddValue(reply, value);
    api()->MsgSend(transaction, reply);
    api()->transactions.TransactionStop(transaction);
}

inline void onCount(svrHandleT transaction, svrHandleT message)
{
    server().counted += valueTake(message);
    api()->transactions.TransactionStop(transaction);
}

inline void onEcho(svrHandleT transaction, svrHandleT message)
{
    replyValue(transaction, valueTake(message) + 1);
}

inline void onHold(svrHandleT transaction, svrHandleT message)
{
    MsgClose(message);
    const svrStatusT unknown = api()->transactions.TransactionStop(0x03FFFFF0);
    const svrStatusT unanswered = api()->transactions.TransactionStop(transaction);
    logAdd("H" + std::to_string(unknown) + "," + std::to_string(unanswered));
}

inline BOOL onSubscribe(svrHandleT notification, svrHandleT message)
{
    if (valueTake(message) == 0)
        return FALSE;
    serverStateT &state = server();
    if (state.notificationCount < 4)
        state.notifications[state.notificationCount++] = notification;
    return TRUE;
}

inline void onSubscriptionStop(svrHandleT notification)
{
    serverStateT &state = server();
    for (uint32_t i = 0; i < state.notificationCount; ++i)
        if (state.notifications[i] == notification)
            state.notifications[i] = 0;
    logAdd("S");
}

inline void onNotify(svrHandleT transaction, svrHandleT message)
{
    const valueT count = valueTake(message);
    api()->transactions.TransactionStop(transaction);
    serverStateT &state = server();
    for (uint32_t i = 0; i < state.notificationCount; ++i) {
        for (valueT n = 0; n < count && state.notifications[i] != 0; ++n) {
            svrHandleT notifyTransaction = 0;
            if (api()->transactions.TransactionStartNotificationOneWay(state.notifications[i],
                                                                      &notifyTransaction) != 0)
                continue;
            svrHandleT note = 0;
            MsgCreate(&note);
            MsgAddValue(note, n);
            const svrStatusT sent = api()->MsgSend(notifyTransaction, note);
            logAdd("N" + std::to_string(sent));
            api()->transactions.TransactionStop(notifyTransaction);
        }
    }
}

inline void onLog(svrHandleT transaction, svrHandleT message)
{
    MsgClose(message);
    std::string text;
    {
        std::lock_guard guard(server().lock);
        text = server().log;
    }
    svrHandleT reply = 0;
    MsgCreate(&reply);
    MsgAddString(reply, text.c_str());
    api()->MsgSend(transaction, reply);
    api()->transactions.TransactionStop(transaction);
}

inline void onSemaphore(svrHandleT transaction, svrHandleT message)
{
    svrHandleT semaphore = 0;
    if (MsgRemoveOsObjectAsHandle(message, &semaphore) == 0)
        for (int i = 0; i < 3; ++i)
            api()->SemaphoreEventSignal(semaphore);
    MsgClose(message);
    api()->transactions.TransactionStop(transaction);
}

// A client on the server's own thread: a blocking echo by direct call.
inline void onSelf(svrHandleT transaction, svrHandleT message)
{
    MsgClose(message);
    svrHandleT interface = 0;
    const svrClientApiV2T *client = nullptr;
    valueT statuses[4] = {99, 99, 99, 0};
    SvrIfaceRegisterServerInterfaceV2(serviceName_c, serviceVersion_c, &interface, &client);
    svrHandleT inner = 0;
    if (client->TransactionStartTwoWayBlocking(primEcho, interface, &inner) == 0) {
        svrHandleT request = 0;
        MsgCreate(&request);
        MsgAddValue(request, 20);
        statuses[0] = client->MsgSend(inner, request);
        svrHandleT answer = 0;
        statuses[1] = client->MsgReceive(inner, &answer);
        statuses[3] = valueTake(answer);
        svrHandleT second = 0;
        MsgCreate(&second);
        statuses[2] = client->MsgSend(inner, second);
        MsgClose(second);
        client->TransactionStop(inner);
    }
    svrHandleT reply = 0;
    MsgCreate(&reply);
    for (valueT status : statuses)
        MsgAddValue(reply, status);
    api()->MsgSend(transaction, reply);
    api()->transactions.TransactionStop(transaction);
}

inline void onKeep(svrHandleT transaction, svrHandleT message)
{
    MsgClose(message);
    api()->transactions.TransactionStop(transaction);
    serverStateT &state = server();
    for (uint32_t i = 0; i < state.notificationCount; ++i) {
        svrHandleT open = 0;
        if (state.notifications[i] != 0)
            api()->transactions.TransactionStartNotificationOneWay(state.notifications[i], &open);
    }
    logAdd("K");
}

inline void onStartup(const void *)
{
    const svrHandleT component = server().component;
    const svrServerTransactionBlockT &t = api()->transactions;
    t.TransactionRegisterOneWay(component, primCount, onCount);
    t.TransactionRegisterTwoWay(component, primEcho, onEcho);
    t.TransactionRegisterTwoWay(component, primHold, onHold);
    t.TransactionRegisterNotification(component, primSubscribe, onSubscribe, onSubscriptionStop);
    t.TransactionRegisterOneWay(component, primNotify, onNotify);
    t.TransactionRegisterTwoWay(component, primLog, onLog);
    t.TransactionRegisterOneWay(component, primSemaphore, onSemaphore);
    t.TransactionRegisterTwoWay(component, primSelf, onSelf);
    t.TransactionRegisterOneWay(component, primKeep, onKeep);
}

inline void onConnect(uint32_t client) { logAdd("C" + std::to_string(client)); }
inline void onDisconnect(uint32_t client) { logAdd("D" + std::to_string(client)); }
inline void onAbort(svrHandleT) { logAdd("A"); }

inline const svrRequiredInterfaceT required_c = {onStartup, nullptr, onConnect, onDisconnect,
                                                 onAbort};

// ---------------------------------------------------------------- process set-up

// Publishes the three start-up semaphores (a test process plays the kernel
// for them) and initialises the framework and the interface list.
inline bool frameworkStart(bool publish, uint32_t nonFrameworkThreads)
{
    if (publish) {
        if (OsBrokerStart() != Success)
            return false;
        if (!TestStartupSemaphoresPublish())
            return false;
    }
    if (!SvrInitialise(nonFrameworkThreads))
        return false;
    SvrIfaceInitialise();
    return true;
}

// The test component on a framework thread of its own, started.
inline bool serverStart(uint32_t rxQueueLength = 4)
{
    uint32_t thread = 0;
    return SvrThreadCreate("TestServer", 100, 0, 0, rxQueueLength, 2, &thread) == 0 &&
           SvrComponentCreateV2(thread, serviceName_c, serviceVersion_c, &required_c,
                                &server().component) == 0 &&
           SvrStartThreads() == 0;
}

// ---------------------------------------------------------------- clients

struct clientT {
    svrHandleT interface = 0;
    const svrClientApiV2T *api = nullptr;
};

// Registers the calling thread as a non-framework thread and the test
// service's interface for it.
inline bool clientRegister(clientT *client, uint32_t queueLength,
                           uint32_t version = serviceVersion_c)
{
    if (SvrNonFrameworkThreadRegister(0, queueLength, 2, nullptr) != 0)
        return false;
    SvrNonFrameworkThreadInitialised();
    return SvrIfaceRegisterServerInterfaceV2(serviceName_c, version, &client->interface,
                                             &client->api) == 0;
}

// A one-way transaction carrying value: the first failing status, or 0.
inline svrStatusT oneWay(const clientT &client, uint16_t primitive, valueT value)
{
    svrHandleT transaction = 0;
    svrStatusT status = client.api->TransactionStartOneWay(primitive, client.interface, &transaction);
    if (status != 0)
        return status;
    svrHandleT request = 0;
    MsgCreate(&request);
    MsgAddValue(request, value);
    status = client.api->MsgSend(transaction, request);
    const svrStatusT stopped = client.api->TransactionStop(transaction);
    return status != 0 ? status : stopped;
}

// A blocking two-way transaction carrying value; the answer is left in
// *reply. The first failing status, or 0.
inline svrStatusT twoWay(const clientT &client, uint16_t primitive, valueT value,
                         svrHandleT *reply)
{
    svrHandleT transaction = 0;
    svrStatusT status = client.api->TransactionStartTwoWayBlocking(primitive, client.interface, &transaction);
    if (status != 0)
        return status;
    svrHandleT request = 0;
    MsgCreate(&request);
    MsgAddValue(request, value);
    status = client.api->MsgSend(transaction, request);
    if (status == 0)
        status = client.api->MsgReceive(transaction, reply);
    const svrStatusT stopped = client.api->TransactionStop(transaction);
    return status != 0 ? status : stopped;
}

// What an asynchronous reply or notification callback saw.
struct replyT {
    uint32_t calls = 0;
    valueT value = 0;
};

// A two-way reply callback: counts the reply into the replyT of argument1.
inline void onReply(svrHandleT transaction, svrHandleT reply, void *argument1, void *)
{
    auto *seen = static_cast<replyT *>(argument1);
    seen->calls += 1;
    seen->value = valueTake(reply);
    SvrIfaceTransactionStop(transaction);
}

// ---------------------------------------------------------------- child processes

inline std::string unitIdMake()
{
    static int serial = 0;
    return "fwb" + std::to_string(getpid()) + "_" + std::to_string(++serial);
}

// Starts body in a child process under the unit id.
inline pid_t childStart(const std::string &unit, const std::function<int()> &body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QUILLON_UNIT_ID", unit.c_str(), 1);
        std::fflush(nullptr);
        _exit(body());
    }
    return pid;
}

// The child's exit status, or -1 when it did not end within timeoutMs (it
// is killed then).
inline int childWait(pid_t pid, int timeoutMs = 15000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

inline int runInChild(const std::function<int()> &body, int timeoutMs = 15000)
{
    return childWait(childStart(unitIdMake(), body), timeoutMs);
}

}  // namespace commtest
