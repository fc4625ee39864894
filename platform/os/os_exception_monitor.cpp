// The unit's exception handler: the process that registers it serves the
// unit's exception socket. Each report is answered on a thread of its own,
// so one slow handler call does not hold up the reports behind it.
#include <atomic>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "os_exception.h"
#include "os_exception_wire.h"
#include "os_fd.h"
#include "os_unit_id.h"
#include "os_wire.h"

namespace {

constexpr const char *OS_EXCEPTION_SOCKET = "exceptions";
constexpr int OS_EXCEPTION_BACKLOG = 16;

struct osExceptionMonitorT {
    std::mutex lock;  // guards the fields below
    std::atomic<osExceptionHandlerT> handler{nullptr};
    pid_t owner = 0;  // the process that registered it (a forked child has none)
    osFdT listener;
    osFdT stop;       // eventfd: ends the accepting thread
    bool accepting = false;
    std::atomic<bool> finished{false};  // the accepting thread has ended
};

osExceptionMonitorT &Monitor()
{
    static osExceptionMonitorT monitor;
    return monitor;
}

bool PeerIsOurUser(int fd)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

void Serve(osFdT reporter)
{
    uint8_t image[OS_EXCEPTION_WIRE_MAX + 1];
    ssize_t received;
    do {
        received = ::recv(reporter.Get(), image, sizeof image, 0);
    } while (received < 0 && errno == EINTR);
    osExceptionReportT report;
    if (received <= 0 ||
        OsExceptionReportDecode(image, static_cast<size_t>(received), &report) != Success) {
        return;  // closing tells the reporter nobody answered
    }
    osExceptionHandlerT handler = Monitor().handler.load();
    if (handler == nullptr) {
        return;
    }
    uint8_t answer[OS_EXCEPTION_ANSWER_SIZE];
    OsPutU32(answer, handler(&report) == TRUE ? 1 : 0);
    while (::send(reporter.Get(), answer, sizeof answer, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

void Accept(int listener, int stop)
{
    for (;;) {
        pollfd waits[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (waits[1].revents != 0) {
            Monitor().finished.store(true);
            Monitor().finished.notify_all();
            return;
        }
        osFdT reporter(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
        if (!reporter.Valid()) {
            continue;
        }
        if (!PeerIsOurUser(reporter.Get())) {
            continue;  // another user's process: closed unanswered
        }
        std::thread(Serve, std::move(reporter)).detach();
    }
}

osErrorT Listen(osExceptionMonitorT &monitor, const char *unitId)
{
    sockaddr_un address;
    socklen_t length;
    osErrorT error = OsUnitAddressMake(unitId, OS_EXCEPTION_SOCKET, &address, &length);
    if (error != Success) {
        return error;
    }
    osFdT listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    osFdT stop(::eventfd(0, EFD_CLOEXEC));
    if (!listener.Valid() || !stop.Valid()) {
        return OsErrorFromErrno(errno);
    }
    if (::bind(listener.Get(), reinterpret_cast<sockaddr *>(&address), length) != 0) {
        return errno == EADDRINUSE ? ResourceAlreadyExists : OsErrorFromErrno(errno);
    }
    if (::listen(listener.Get(), OS_EXCEPTION_BACKLOG) != 0) {
        return OsErrorFromErrno(errno);
    }
    monitor.finished.store(false);
    std::thread(Accept, listener.Get(), stop.Get()).detach();
    monitor.accepting = true;
    monitor.listener = std::move(listener);
    monitor.stop = std::move(stop);
    return Success;
}

void StopListening(osExceptionMonitorT &monitor)
{
    if (!monitor.accepting) {
        return;
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(monitor.stop.Get(), &one, sizeof one);
    monitor.finished.wait(false);
    monitor.accepting = false;
    monitor.listener.Reset(-1);
    monitor.stop.Reset(-1);
}

}  // namespace

osExceptionHandlerT OsExceptionHandlerLocal()
{
    osExceptionMonitorT &monitor = Monitor();
    std::lock_guard guard(monitor.lock);
    return monitor.owner == ::getpid() ? monitor.handler.load() : nullptr;
}

osErrorT OsExceptionHandlerRegister(osExceptionHandlerT handler)
{
    osExceptionMonitorT &monitor = Monitor();
    std::lock_guard guard(monitor.lock);
    if (monitor.owner != ::getpid()) {
        // Inherited from the process this one was forked from: its accepting
        // thread is not here, so this process's copies are just closed.
        monitor.accepting = false;
        monitor.listener.Reset(-1);
        monitor.stop.Reset(-1);
        monitor.handler.store(nullptr);
        monitor.owner = ::getpid();
    }
    if (handler == nullptr) {
        monitor.handler.store(nullptr);
        StopListening(monitor);
        return Success;
    }
    const char *unitId = OsUnitIdGet();
    if (unitId[0] != '\0' && !monitor.accepting) {
        osErrorT error = Listen(monitor, unitId);
        if (error != Success) {
            return error;
        }
    }
    monitor.handler.store(handler);
    return Success;
}
