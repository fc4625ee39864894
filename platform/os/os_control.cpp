// The control socket. A request is {version, tid, code, record kind, record
// line, text length including its NUL (at most 256), text}, words
// big-endian; the answer one word, the status of the park. Only processes of
// the same user are served.
#include "os_control.h"

#include <atomic>
#include <mutex>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "os_exception.h"
#include "os_fd.h"
#include "os_unit_id.h"
#include "os_wire.h"

namespace {

constexpr uint32_t OS_CONTROL_VERSION = 1;
constexpr size_t OS_CONTROL_FIXED = 24;
constexpr size_t OS_CONTROL_MAX = OS_CONTROL_FIXED + OS_EXCEPTION_TEXT_MAX + 1;
constexpr size_t OS_CONTROL_ANSWER_SIZE = 4;
constexpr int OS_CONTROL_BACKLOG = 16;
// A park takes at most two seconds; the requester waits a little longer.
constexpr int OS_CONTROL_ANSWER_WAIT_S = 5;

osErrorT ControlAddress(uint32_t pid, sockaddr_un *address, socklen_t *length)
{
    char what[32];
    std::snprintf(what, sizeof what, "control.%u", pid);
    return OsUnitAddressMake(OsUnitIdGet(), what, address, length);
}

size_t RequestEncode(uint32_t tid, uint32_t code, const osExceptionRecordT *record,
                     uint8_t (&out)[OS_CONTROL_MAX])
{
    size_t textLength = 0;
    if (record != nullptr && record->text != nullptr) {
        size_t limit = record->textLength < OS_EXCEPTION_TEXT_MAX ? record->textLength
                                                                  : OS_EXCEPTION_TEXT_MAX;
        textLength = ::strnlen(record->text, limit);
        std::memcpy(out + OS_CONTROL_FIXED, record->text, textLength);
        out[OS_CONTROL_FIXED + textLength++] = 0;
    }
    OsPutU32(out, OS_CONTROL_VERSION);
    OsPutU32(out + 4, tid);
    OsPutU32(out + 8, code);
    OsPutU32(out + 12, record != nullptr ? record->kind : 0);
    OsPutU32(out + 16, record != nullptr ? record->line : 0);
    OsPutU32(out + 20, static_cast<uint32_t>(textLength));
    return OS_CONTROL_FIXED + textLength;
}

// Decodes and carries out one request; the status of the park.
osErrorT RequestServe(const uint8_t *in, size_t length)
{
    if (length < OS_CONTROL_FIXED || OsGetU32(in) != OS_CONTROL_VERSION) {
        return FrameMalformed;
    }
    uint32_t textLength = OsGetU32(in + 20);
    if (textLength > OS_EXCEPTION_TEXT_MAX + 1 || length != OS_CONTROL_FIXED + textLength) {
        return FrameMalformed;
    }
    char text[OS_EXCEPTION_TEXT_MAX + 1] = {};
    if (textLength != 0) {
        std::memcpy(text, in + OS_CONTROL_FIXED, textLength - 1);
    }
    osExceptionRecordT record{OsGetU32(in + 12), textLength, textLength != 0 ? text : nullptr,
                              OsGetU32(in + 16)};
    return OsExceptionParkAndReport(OsGetU32(in + 4), OsGetU32(in + 8), &record);
}

// True when the host keeps the process stopped (SIGSTOP, or held by a
// tracer): it can answer nothing until it is let go.
bool ProcessStopped(uint32_t pid)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%u/stat", pid);
    FILE *stat = std::fopen(path, "re");
    if (stat == nullptr) {
        return false;
    }
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    // "pid (name) state ...": the name may hold anything, ')' included.
    const char *nameEnd = read ? std::strrchr(line, ')') : nullptr;
    return nameEnd != nullptr && nameEnd[1] == ' ' && (nameEnd[2] == 'T' || nameEnd[2] == 't');
}

bool PeerIsOurUser(int fd)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

void Serve(osFdT requester)
{
    uint8_t request[OS_CONTROL_MAX + 1];
    ssize_t received;
    do {
        received = ::recv(requester.Get(), request, sizeof request, 0);
    } while (received < 0 && errno == EINTR);
    if (received <= 0) {
        return;
    }
    uint8_t answer[OS_CONTROL_ANSWER_SIZE];
    OsPutU32(answer, static_cast<uint32_t>(RequestServe(request, static_cast<size_t>(received))));
    while (::send(requester.Get(), answer, sizeof answer, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

void Accept(int listener)
{
    for (;;) {
        osFdT requester(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
        if (!requester.Valid()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        if (PeerIsOurUser(requester.Get())) {
            std::thread(Serve, std::move(requester)).detach();
        }
    }
}

}  // namespace

osErrorT OsControlStart()
{
    // The pid the socket was started for: a forked child starts its own.
    static std::atomic<pid_t> startedFor{0};
    pid_t self = ::getpid();
    if (OsUnitIdGet()[0] == '\0' || startedFor.load() == self) {
        return Success;
    }
    static std::mutex lock;
    std::lock_guard guard(lock);
    if (startedFor.load() == self) {
        return Success;
    }
    sockaddr_un address;
    socklen_t length;
    osErrorT error = ControlAddress(static_cast<uint32_t>(self), &address, &length);
    if (error != Success) {
        return error;
    }
    // The socket lives as long as the process.
    osFdT listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!listener.Valid()) {
        return OsErrorFromErrno(errno);
    }
    if (::bind(listener.Get(), reinterpret_cast<sockaddr *>(&address), length) != 0) {
        return errno == EADDRINUSE ? ResourceAlreadyExists : OsErrorFromErrno(errno);
    }
    if (::listen(listener.Get(), OS_CONTROL_BACKLOG) != 0) {
        return OsErrorFromErrno(errno);
    }
    std::thread(Accept, listener.Release()).detach();
    startedFor.store(self);
    return Success;
}

osErrorT OsControlParkRequest(uint32_t pid, uint32_t tid, uint32_t code,
                              const osExceptionRecordT *record)
{
    sockaddr_un address;
    socklen_t length;
    if (ControlAddress(pid, &address, &length) != Success) {
        return AddressSpaceNotFound;
    }
    osFdT control(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!control.Valid()) {
        return OsErrorFromErrno(errno);
    }
    if (::connect(control.Get(), reinterpret_cast<sockaddr *>(&address), length) != 0) {
        return AddressSpaceNotFound;
    }
    // Its socket took the connection, but a stopped process would never
    // serve it.
    if (ProcessStopped(pid)) {
        return TimedOut;
    }
    timeval wait = {OS_CONTROL_ANSWER_WAIT_S, 0};
    ::setsockopt(control.Get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    uint8_t request[OS_CONTROL_MAX];
    size_t size = RequestEncode(tid, code, record, request);
    if (::send(control.Get(), request, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) {
        return AddressSpaceNotFound;
    }
    uint8_t answer[OS_CONTROL_ANSWER_SIZE];
    ssize_t received;
    do {
        received = ::recv(control.Get(), answer, sizeof answer, 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return TimedOut;
    }
    if (received != static_cast<ssize_t>(sizeof answer)) {
        return ConnectionClosed;
    }
    return static_cast<osErrorT>(OsGetU32(answer));
}
