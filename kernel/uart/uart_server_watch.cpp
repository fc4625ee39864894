// The watch of the host lines: one host thread waits in poll() for the
// events the service asked for and hands each one it sees to the service
// thread through a semaphore. An event seen is not waited for again until
// the service has taken it and asked again, so the service reads a line
// only after the watch saw input on it, and never waits itself.
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

#include "uart_server_int.h"

namespace {

constexpr uint32_t watchPauseUs_f = 10000;  // after a failed poll()
constexpr char watchTaskName_f[] = "UartService_watch";

struct watchT {
    std::mutex lock;  // wanted and ready, between the service and the watch
    uint32_t wanted[UART_PORT_COUNT];
    uint32_t ready[UART_PORT_COUNT];
    int wake[2];  // the service writes, the watch reads: "wanted changed"
    osObjectT semaphore;
};

watchT watch_f = {{}, {}, {}, {-1, -1}, 0};

constexpr uint32_t watchEvents_f[] = {UART_HOST_INPUT, UART_HOST_OUTPUT};
constexpr uint32_t pollSlots_f = 1 + UART_PORT_COUNT * 2;

struct pollSetT {
    pollfd fds[pollSlots_f];
    uint32_t port[pollSlots_f];
    uint32_t event[pollSlots_f];
    nfds_t count;
};

void pollSetBuild(pollSetT *set)
{
    set->fds[0] = {watch_f.wake[0], POLLIN, 0};
    set->count = 1;
    std::lock_guard guard(watch_f.lock);
    for (uint32_t port = 0; port < UART_PORT_COUNT; ++port) {
        for (uint32_t event : watchEvents_f) {
            const int fd = UartHostWatchFd(port, event);
            if ((watch_f.wanted[port] & event) == 0 || fd < 0)
                continue;
            const short what = event == UART_HOST_INPUT ? POLLIN : POLLOUT;
            set->fds[set->count] = {fd, what, 0};
            set->port[set->count] = port;
            set->event[set->count] = event;
            set->count += 1;
        }
    }
}

// Marks what poll() saw (a hang-up or an error too: the read or write that
// follows finds it) as ready; TRUE when anything was.
BOOL pollSetReport(const pollSetT &set)
{
    BOOL seen = FALSE;
    std::lock_guard guard(watch_f.lock);
    for (nfds_t slot = 1; slot < set.count; ++slot) {
        const uint32_t port = set.port[slot];
        const uint32_t event = set.event[slot];
        if (set.fds[slot].revents == 0 || (watch_f.wanted[port] & event) == 0)
            continue;
        watch_f.wanted[port] &= ~event;
        watch_f.ready[port] |= event;
        seen = TRUE;
    }
    return seen;
}

void wakeDrain()
{
    uint8_t bytes[64];
    while (read(watch_f.wake[0], bytes, sizeof bytes) > 0) {
    }
}

void watchRun(uintptr_t)
{
    for (;;) {
        pollSetT set{};
        pollSetBuild(&set);
        if (poll(set.fds, set.count, -1) < 0) {
            if (errno != EINTR)
                OsSleepMicroseconds(watchPauseUs_f);
            continue;
        }
        if (set.fds[0].revents != 0)
            wakeDrain();
        if (pollSetReport(set))
            OsSemaphoreRelease(watch_f.semaphore);
    }
}

BOOL nonBlockingSet(int fd)
{
    return fcntl(fd, F_SETFL, O_NONBLOCK) == 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

BOOL UartHostWatchStart(osObjectT readySemaphore)
{
    watch_f.semaphore = readySemaphore;
    if (pipe(watch_f.wake) != 0 || !nonBlockingSet(watch_f.wake[0]) ||
        !nonBlockingSet(watch_f.wake[1]))
        return FALSE;
    osObjectT task = 0;
    if (OsTaskCreate(watchRun, 0, UART_THREAD_PRIORITY, 0, watchTaskName_f, &task) != Success)
        return FALSE;
    return OsTaskRun(task) == Success ? TRUE : FALSE;
}

void UartHostWatchSet(uint32_t port, uint32_t events)
{
    std::lock_guard guard(watch_f.lock);
    const uint32_t wanted = events & ~watch_f.ready[port];
    if (wanted == watch_f.wanted[port])
        return;
    watch_f.wanted[port] = wanted;
    const uint8_t wake = 1;
    // A full pipe has woken the watch already.
    [[maybe_unused]] const ssize_t written = write(watch_f.wake[1], &wake, 1);
}

uint32_t UartHostReadyTake(uint32_t port)
{
    std::lock_guard guard(watch_f.lock);
    const uint32_t ready = watch_f.ready[port];
    watch_f.ready[port] = 0;
    return ready;
}
