// User-mode networking for a controller's wire: libslirp, restricted so
// that nothing leaves but what the host forwards bring in, on 127.0.0.1
// only; the UDP forwards are relayed beside it (ethmodel_slirp_udp.h). libslirp is not thread-safe: everything of it (input, its poll loop
// and its timers) runs on the controller's thread, apart from opening and
// closing while that thread is stopped.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <slirp/libslirp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ethmodel_int.h"
#include "ethmodel_slirp_udp.h"

namespace {

constexpr uint32_t GATEWAY_HOST = 2;
constexpr uint32_t NAMESERVER_HOST = 3;
constexpr uint32_t GUEST_HOST = 15;
constexpr uint32_t LOOPBACK = 0x7F000001;

struct slirpTimerT {
    SlirpTimerId id;
    void *cbOpaque;
    int64_t expireMs;  // -1: not armed
};

}  // namespace

struct ethModelSlirpWireT {
    Slirp *slirp = nullptr;
    ethModelControllerStateT *controller = nullptr;
    std::vector<pollfd> fds;
    std::vector<std::unique_ptr<slirpTimerT>> timers;
    uint32_t hostAddress = 0;
    ethModelSlirpUdpT udp;
};

namespace {

int64_t nowNs_f()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

ssize_t sendPacket_f(const void *buffer, size_t length, void *opaque)
{
    auto *wire = static_cast<ethModelSlirpWireT *>(opaque);
    ethModelLockT guard;
    EthModelWireDeliver(wire->controller, static_cast<const uint8_t *>(buffer),
                        static_cast<uint32_t>(length));
    return static_cast<ssize_t>(length);
}

void guestError_f(const char *, void *)
{
    // A frame libslirp could not make sense of is dropped, as a wire would.
}

int64_t clockNs_f(void *)
{
    return nowNs_f();
}

void *timerNew_f(SlirpTimerId id, void *cbOpaque, void *opaque)
{
    auto *wire = static_cast<ethModelSlirpWireT *>(opaque);
    wire->timers.push_back(std::make_unique<slirpTimerT>(slirpTimerT{id, cbOpaque, -1}));
    return wire->timers.back().get();
}

void timerFree_f(void *timer, void *opaque)
{
    auto *wire = static_cast<ethModelSlirpWireT *>(opaque);
    std::erase_if(wire->timers, [timer](const auto &t) { return t.get() == timer; });
}

void timerMod_f(void *timer, int64_t expireMs, void *)
{
    static_cast<slirpTimerT *>(timer)->expireMs = expireMs;
}

void pollFdNoted_f(int, void *)
{
    // The poll set is made afresh on each turn.
}

void notify_f(void *)
{
    // Only the controller's thread feeds libslirp; it looks again each turn.
}

int addPoll_f(int fd, int events, void *opaque)
{
    auto *wire = static_cast<ethModelSlirpWireT *>(opaque);
    short wanted = 0;
    wanted |= (events & SLIRP_POLL_IN) != 0 ? POLLIN : 0;
    wanted |= (events & SLIRP_POLL_OUT) != 0 ? POLLOUT : 0;
    wanted |= (events & SLIRP_POLL_PRI) != 0 ? POLLPRI : 0;
    wire->fds.push_back({fd, wanted, 0});
    return static_cast<int>(wire->fds.size() - 1);
}

int revents_f(int index, void *opaque)
{
    auto *wire = static_cast<ethModelSlirpWireT *>(opaque);
    if (index < 0 || static_cast<size_t>(index) >= wire->fds.size())
        return 0;
    const short got = wire->fds[index].revents;
    int events = 0;
    events |= (got & POLLIN) != 0 ? SLIRP_POLL_IN : 0;
    events |= (got & POLLOUT) != 0 ? SLIRP_POLL_OUT : 0;
    events |= (got & POLLPRI) != 0 ? SLIRP_POLL_PRI : 0;
    events |= (got & POLLERR) != 0 ? SLIRP_POLL_ERR : 0;
    events |= (got & POLLHUP) != 0 ? SLIRP_POLL_HUP : 0;
    return events;
}

const SlirpCb callbacks_f = [] {
    SlirpCb cb{};
    cb.send_packet = sendPacket_f;
    cb.guest_error = guestError_f;
    cb.clock_get_ns = clockNs_f;
    cb.timer_free = timerFree_f;
    cb.timer_mod = timerMod_f;
    cb.register_poll_fd = pollFdNoted_f;
    cb.unregister_poll_fd = pollFdNoted_f;
    cb.notify = notify_f;
    cb.timer_new_opaque = timerNew_f;
    return cb;
}();

in_addr address_f(uint32_t host)
{
    in_addr address{};
    address.s_addr = htonl(host);
    return address;
}

// Binds a TCP socket to 127.0.0.1:port without sharing it, to learn
// whether the port is free (and which port 0 would give). 0 with *port
// set, or the errno.
int portProbe_f(uint16_t *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr = address_f(LOOPBACK);
    at.sin_port = htons(*port);
    int error = 0;
    socklen_t size = sizeof at;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &size) != 0)
        error = errno;
    else
        *port = ntohs(at.sin_port);
    ::close(fd);
    return error;
}

void forwardOpen_f(ethModelSlirpWireT *wire, const boardEthernetForwardT &forward,
                   uint32_t guest)
{
    uint16_t port = forward.hostPort;
    int error = 0;
    if (forward.udp != FALSE)
        error = EthModelSlirpUdpForwardOpen(&wire->udp, &port, forward.guestPort);
    else if ((error = portProbe_f(&port)) == 0 &&
             slirp_add_hostfwd(wire->slirp, 0, address_f(LOOPBACK), port, address_f(guest),
                               forward.guestPort) != 0)
        error = errno != 0 ? errno : EADDRINUSE;
    const char *name = EthModelControllerName(wire->controller->which);
    const char *proto = forward.udp != FALSE ? "udp" : "tcp";
    if (error == 0)
        std::fprintf(stderr, "%s: forward %s 127.0.0.1:%u -> %u\n", name, proto, port,
                     forward.guestPort);
    else
        std::fprintf(stderr, "%s: forward %s 127.0.0.1:%u -> %u not set up: %s\n", name, proto,
                     forward.hostPort, forward.guestPort, std::strerror(error));
}

}  // namespace

ethModelSlirpWireT *EthModelSlirpOpen(ethModelControllerStateT *controller,
                                      const boardEthernetSlirpT &config, std::string *reason)
{
    auto wire = std::make_unique<ethModelSlirpWireT>();
    wire->controller = controller;
    const uint32_t mask =
        config.prefixLength == 0 ? 0 : ~uint32_t{0} << (32 - config.prefixLength);
    const uint32_t network = config.network & mask;
    SlirpConfig cfg{};
    cfg.version = 4;
    cfg.restricted = 1;
    cfg.in_enabled = true;
    cfg.vnetwork = address_f(network);
    cfg.vnetmask = address_f(mask);
    wire->hostAddress = network | GATEWAY_HOST;
    cfg.vhost = address_f(wire->hostAddress);
    cfg.in6_enabled = false;
    cfg.vdhcp_start = address_f(network | GUEST_HOST);
    cfg.vnameserver = address_f(network | NAMESERVER_HOST);
    cfg.disable_host_loopback = true;
    cfg.disable_dns = true;
    wire->slirp = slirp_new(&cfg, &callbacks_f, wire.get());
    if (wire->slirp == nullptr) {
        if (reason != nullptr)
            *reason = std::string(EthModelControllerName(controller->which)) +
                      ": user-mode networking could not be started";
        return nullptr;
    }
    wire->udp.controller = controller;
    wire->udp.gateway = wire->hostAddress;
    wire->udp.guest = network | GUEST_HOST;
    for (const boardEthernetForwardT &forward : config.forwards)
        forwardOpen_f(wire.get(), forward, network | GUEST_HOST);
    return wire.release();
}

void EthModelSlirpClose(ethModelSlirpWireT *wire)
{
    if (wire == nullptr)
        return;
    EthModelSlirpUdpClose(&wire->udp);
    slirp_cleanup(wire->slirp);
    delete wire;
}

uint32_t EthModelSlirpHostAddress(const ethModelSlirpWireT *wire)
{
    return wire->hostAddress;
}

void EthModelSlirpInput(ethModelSlirpWireT *wire, const uint8_t *frame, uint32_t length)
{
    if (!EthModelSlirpUdpFromGuest(&wire->udp, frame, length))
        slirp_input(wire->slirp, frame, static_cast<int>(length));
}

bool EthModelSlirpPoll(ethModelSlirpWireT *wire, int extraFd, int timeoutMs)
{
    wire->fds.clear();
    uint32_t timeout = timeoutMs < 0 ? UINT32_MAX : static_cast<uint32_t>(timeoutMs);
    slirp_pollfds_fill(wire->slirp, &timeout, addPoll_f, wire);
    const int64_t nowMs = nowNs_f() / 1000000;
    for (const auto &timer : wire->timers) {
        if (timer->expireMs < 0)
            continue;
        const int64_t left = std::max<int64_t>(0, timer->expireMs - nowMs);
        timeout = static_cast<uint32_t>(std::min<int64_t>(timeout, left));
    }
    const size_t forwards = wire->fds.size();
    EthModelSlirpUdpPollAdd(&wire->udp, &wire->fds);
    const size_t extra = wire->fds.size();
    wire->fds.push_back({extraFd, POLLIN, 0});
    const int waitMs = timeout == UINT32_MAX ? -1 : static_cast<int>(std::min<uint32_t>(timeout, 60000));
    const int got = ::poll(wire->fds.data(), wire->fds.size(), waitMs);
    const bool kicked = got > 0 && (wire->fds[extra].revents & POLLIN) != 0;
    slirp_pollfds_poll(wire->slirp, got < 0 ? 1 : 0, revents_f, wire);
    if (got > 0)
        EthModelSlirpUdpPollDone(&wire->udp, wire->fds.data() + forwards, extra - forwards);
    const int64_t afterMs = nowNs_f() / 1000000;
    // A timer's callback may arm, free or make timers: take the due ones first.
    std::vector<std::pair<SlirpTimerId, void *>> due;
    for (const auto &timer : wire->timers) {
        if (timer->expireMs >= 0 && timer->expireMs <= afterMs) {
            timer->expireMs = -1;
            due.emplace_back(timer->id, timer->cbOpaque);
        }
    }
    for (const auto &[id, cbOpaque] : due)
        slirp_handle_timer(wire->slirp, id, cbOpaque);
    return kicked;
}
