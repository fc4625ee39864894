// The debug agent: a task of the kernel process serving one end of a
// connection pair whose other end is the resource "DebugSnoopDev". The
// agent and its callers speak their own datagrams on the connection's data
// sockets, not the acknowledged frames of OsConnectionSend, so that a caller
// can bound its wait: a request {u32 sequence, command, NUL} and an answer
// {u32 sequence, u32 status, text}, big-endian. A caller sends a request
// and takes the answer of that sequence; answers of earlier requests that
// came too late are thrown away.
#include "os_debug_agent.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>

#include "os.h"
#include "os_connection.h"
#include "os_debug_agent_int.h"
#include "os_wire.h"

namespace {

constexpr char OS_DEBUG_AGENT_TASK_NAME[] = "Debug_Agent";
constexpr uint32_t OS_DEBUG_AGENT_PRIORITY = 250;
constexpr size_t OS_DEBUG_AGENT_REQUEST_HEADER = 4;
constexpr size_t OS_DEBUG_AGENT_ANSWER_HEADER = 8;

struct osDebugAgentT {
    std::mutex lock;  // guards the start
    bool started = false;
    std::shared_ptr<osConnectionRecordT> end;  // the agent's own end
    uint32_t root = 0;
    osAgentTimesT times;
};

// Never destroyed: the agent's task serves until the process ends.
osDebugAgentT &Agent()
{
    static osDebugAgentT *agent = new osDebugAgentT;
    return *agent;
}

void Answer(int fd, uint32_t sequence, osErrorT status, const std::string &text)
{
    uint8_t header[OS_DEBUG_AGENT_ANSWER_HEADER];
    OsPutU32(header, sequence);
    OsPutU32(header + 4, static_cast<uint32_t>(status));
    iovec parts[2] = {{header, sizeof header}, {const_cast<char *>(text.data()), text.size()}};
    msghdr message = {};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    // A caller that stopped waiting and let its queue fill gets nothing.
    while (::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
}

// One request: the command's answer.
void Serve(osDebugAgentT &agent, int fd, const uint8_t *request, size_t length)
{
    if (length <= OS_DEBUG_AGENT_REQUEST_HEADER)
        return;
    const uint32_t sequence = OsGetU32(request);
    const char *command = reinterpret_cast<const char *>(request + OS_DEBUG_AGENT_REQUEST_HEADER);
    const size_t commandLength = length - OS_DEBUG_AGENT_REQUEST_HEADER;
    std::string text;
    osErrorT status = Success;
    if (strnlen(command, commandLength) == commandLength)
        status = IllegalParameter;  // no NUL: no command
    else if (std::strcmp(command, OS_DEBUG_AGENT_LIST_TASKS) == 0)
        OsDebugAgentListingRender(agent.root, static_cast<uint32_t>(::gettid()), agent.times,
                                  OS_DEBUG_AGENT_REPLY_MAX - 1, &text);
    else if (std::strcmp(command, OS_DEBUG_AGENT_CLEAR_TIMES) == 0)
        OsDebugAgentTimesClear(agent.root, &agent.times);
    else
        status = Failure;
    Answer(fd, sequence, status, text);
}

void AgentLoop(uintptr_t)
{
    osDebugAgentT &agent = Agent();
    const int fd = agent.end->data.Get();
    for (;;) {
        uint8_t request[OS_DEBUG_AGENT_REQUEST_HEADER + OS_DEBUG_AGENT_COMMAND_MAX];
        const ssize_t got = ::recv(fd, request, sizeof request, MSG_TRUNC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;  // every holder of the resource's end has gone
        if (static_cast<size_t>(got) <= sizeof request)
            Serve(agent, fd, request, static_cast<size_t>(got));
    }
}

// Throws away every answer waiting on the caller's socket. ConnectionClosed
// when the agent has gone.
osErrorT Drain(int fd)
{
    for (;;) {
        uint8_t byte;
        const ssize_t got = ::recv(fd, &byte, sizeof byte, MSG_DONTWAIT | MSG_TRUNC);
        if (got == 0)
            return ConnectionClosed;
        if (got < 0 && errno != EINTR)
            return Success;
    }
}

std::atomic<uint32_t> nextSequence_f{0};

}  // namespace

osErrorT OsDebugAgentStart(const char *password)
{
    osDebugAgentT &agent = Agent();
    std::lock_guard guard(agent.lock);
    if (agent.started)
        return ResourceAlreadyExists;
    osObjectT own = 0;
    osObjectT resource = 0;
    osErrorT error = OsConnectionCreatePair(&own, &resource);
    if (error != Success)
        return error;
    error = OsObjectFindKind(own, osKindT::Connection, &agent.end);
    if (error == Success)
        error = OsResourceRegisterSystemImage(OS_DEBUG_AGENT_NAME, resource, password);
    if (error != Success) {
        agent.end.reset();
        OsObjectClose(own);
        OsObjectClose(resource);
        return error;
    }
    agent.root = static_cast<uint32_t>(::getpid());
    OsDebugAgentTimesClear(agent.root, &agent.times);
    osObjectT task = 0;
    error = OsTaskCreate(AgentLoop, 0, OS_DEBUG_AGENT_PRIORITY, 0, OS_DEBUG_AGENT_TASK_NAME, &task);
    if (error == Success)
        error = OsTaskRun(task);
    if (error != Success) {
        OsResourceDelete(OS_DEBUG_AGENT_NAME, password);
        return error;
    }
    agent.started = true;
    return Success;
}

osErrorT OsDebugAgentCommand(osObjectT agent, const char *command, char *reply, size_t capacity,
                             uint32_t waitMs, size_t *length)
{
    if (command == nullptr || command[0] == '\0' || reply == nullptr || capacity == 0 ||
        length == nullptr || std::strlen(command) >= OS_DEBUG_AGENT_COMMAND_MAX)
        return IllegalParameter;
    std::shared_ptr<osConnectionRecordT> connection;
    osErrorT error = OsObjectFindKind(agent, osKindT::Connection, &connection);
    if (error != Success)
        return error;
    std::lock_guard guard(connection->sendLock);
    const int fd = connection->data.Get();
    error = Drain(fd);
    if (error != Success)
        return error;

    const uint32_t sequence = ++nextSequence_f;
    uint8_t request[OS_DEBUG_AGENT_REQUEST_HEADER + OS_DEBUG_AGENT_COMMAND_MAX] = {};
    OsPutU32(request, sequence);
    const size_t requestLength = OS_DEBUG_AGENT_REQUEST_HEADER + std::strlen(command) + 1;
    std::memcpy(request + OS_DEBUG_AGENT_REQUEST_HEADER, command, std::strlen(command));
    ssize_t sent;
    do {
        sent = ::send(fd, request, requestLength, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0)
        return errno == EAGAIN ? NotEnoughBuffers
               : errno == EPIPE || errno == ECONNRESET ? ConnectionClosed
                                                       : OsErrorFromErrno(errno);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return TimedOut;
        uint8_t header[OS_DEBUG_AGENT_ANSWER_HEADER];
        iovec parts[2] = {{header, sizeof header}, {reply, capacity - 1}};
        msghdr message = {};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        const ssize_t got = ::recvmsg(fd, &message, MSG_DONTWAIT);
        if (got == 0)
            return ConnectionClosed;
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return OsErrorFromErrno(errno);
        }
        if (static_cast<size_t>(got) < sizeof header || OsGetU32(header) != sequence)
            continue;  // an earlier request's answer
        *length = static_cast<size_t>(got) - sizeof header;
        reply[*length] = '\0';
        return static_cast<osErrorT>(OsGetU32(header + 4));
    }
}
