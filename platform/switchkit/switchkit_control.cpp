// The control socket's server: one thread polls the listener and every open
// connection, so a slow or silent client holds up no other; each client has
// a bounded time for its line, and a peer of another user is turned away
// before anything of it is read.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "os_fd.h"
#include "switchkit_control.h"

namespace {

constexpr int backlog_f = 16;
constexpr mode_t socketMode_f = 0600;
constexpr size_t clientsMax_f = 8;
constexpr auto lineTime_f = std::chrono::seconds(1);
constexpr auto replyTime_f = std::chrono::seconds(1);
constexpr size_t readChunk_f = 4096;

constexpr char errorPermission_f[] = "{\"error\":\"permission denied\"}";
constexpr char errorBusy_f[] = "{\"error\":\"too many clients\"}";
constexpr char errorNoLine_f[] = "{\"error\":\"no command line\"}";
constexpr char errorTooLong_f[] = "{\"error\":\"command line too long\"}";

using clockT = std::chrono::steady_clock;

struct clientT {
    osFdT fd;
    std::string line;
    bool tooLong = false;
    clockT::time_point deadline;
};

struct serverT {
    std::mutex lock;  // Start and Stop
    std::thread thread;
    osFdT listener;
    osFdT stop;  // an event descriptor: readable when the thread is to end
    switchKitControlRoutinesT routines{};
    std::string path;
};

serverT server_f;

bool addressMake_f(const std::string &directory, sockaddr_un *address, std::string *reason)
{
    const std::string path = directory + "/" + SWITCHKIT_CONTROL_SOCKET_NAME;
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) {
        *reason = path + ": path too long for a socket";
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when a server answers on the socket file.
bool served_f(const sockaddr_un &address)
{
    osFdT probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return probe.Valid() &&
           connect(probe.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

// The process's own user, or root.
bool peerTrusted_f(int peer)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           (credentials.uid == getuid() || credentials.uid == 0);
}

// Sends the reply line, however long, as fast as the client reads it (a
// client that takes nothing for a bounded time is given up), lets the
// client read it to its end, and closes the connection.
void reply_f(osFdT fd, const std::string &json)
{
    const std::string line = json + "\n";
    auto deadline = clockT::now() + replyTime_f;
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t sent =
            send(fd.Get(), line.data() + done, line.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
            deadline = clockT::now() + replyTime_f;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clockT::now());
        pollfd room{fd.Get(), POLLOUT, 0};
        if ((sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || left.count() <= 0 ||
            poll(&room, 1, static_cast<int>(left.count())) != 1)
            break;
    }
    shutdown(fd.Get(), SHUT_WR);
    char drained[readChunk_f];
    while (recv(fd.Get(), drained, sizeof drained, MSG_DONTWAIT) > 0) {
    }
}

void accept_f(std::vector<clientT> *clients)
{
    osFdT connection(
        accept4(server_f.listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!connection.Valid())
        return;
    if (!peerTrusted_f(connection.Get())) {
        reply_f(std::move(connection), errorPermission_f);
        return;
    }
    if (clients->size() == clientsMax_f) {
        reply_f(std::move(clients->front().fd), errorBusy_f);
        clients->erase(clients->begin());
    }
    clientT client;
    client.fd = std::move(connection);
    client.deadline = clockT::now() + lineTime_f;
    clients->push_back(std::move(client));
}

// Reads what the client sent; true once it is answered (its line whole,
// its sending ended, or its read failed).
bool clientRead_f(clientT *client)
{
    char bytes[readChunk_f];
    for (;;) {
        const ssize_t got = recv(client->fd.Get(), bytes, sizeof bytes, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        bool whole = got <= 0;
        for (ssize_t at = 0; at < got && !whole; ++at) {
            if (bytes[at] == '\n')
                whole = true;
            else if (client->line.size() >= SWITCHKIT_CONTROL_LINE_MAX)
                client->tooLong = true;
            else
                client->line.push_back(bytes[at]);
        }
        if (!whole)
            continue;
        if (!client->line.empty() && client->line.back() == '\r')
            client->line.pop_back();
        const std::string answer = client->tooLong ? errorTooLong_f
                                   : client->line.empty()
                                       ? errorNoLine_f
                                       : SwitchKitControlServe(server_f.routines, client->line);
        reply_f(std::move(client->fd), answer);
        return true;
    }
}

void serve_f()
{
    std::vector<clientT> clients;
    std::vector<pollfd> waits;
    for (;;) {
        waits.assign({{server_f.stop.Get(), POLLIN, 0}, {server_f.listener.Get(), POLLIN, 0}});
        auto next = clockT::now() + lineTime_f;
        for (const clientT &client : clients) {
            waits.push_back({client.fd.Get(), POLLIN, 0});
            next = std::min(next, client.deadline);
        }
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - clockT::now());
        if (poll(waits.data(), waits.size(),
                 static_cast<int>(std::max<int64_t>(wait.count(), 0)) + 1) < 0 &&
            errno != EINTR)
            return;
        if (waits[0].revents != 0)
            return;
        // Clients first: the listener's new ones have no entry in waits yet.
        const auto now = clockT::now();
        std::vector<clientT> open;
        for (size_t index = 0; index < clients.size(); ++index) {
            clientT &client = clients[index];
            if (waits[index + 2].revents != 0 && clientRead_f(&client))
                continue;
            if (now >= client.deadline) {
                reply_f(std::move(client.fd), client.tooLong ? errorTooLong_f : errorNoLine_f);
                continue;
            }
            open.push_back(std::move(client));
        }
        clients = std::move(open);
        if (waits[1].revents != 0)
            accept_f(&clients);
    }
}

}  // namespace

GT_STATUS SwitchKitControlStart(const std::string &directory,
                                const switchKitControlRoutinesT &routines, std::string *reason)
{
    std::lock_guard<std::mutex> held(server_f.lock);
    sockaddr_un address{};
    if (server_f.thread.joinable()) {
        *reason = "the switch control socket is served already";
        return GT_FAIL;
    }
    if (!addressMake_f(directory, &address, reason))
        return GT_FAIL;
    struct stat existing {};
    if (lstat(address.sun_path, &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            *reason = std::string(address.sun_path) + ": exists and is not a socket";
            return GT_FAIL;
        }
        if (served_f(address)) {
            *reason = std::string(address.sun_path) + ": another process serves it";
            return GT_FAIL;
        }
        unlink(address.sun_path);
    }
    osFdT listener(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    osFdT stop(eventfd(0, EFD_CLOEXEC));
    // The mask keeps the socket file private from the moment it exists.
    const mode_t mask = umask(~socketMode_f & 0777);
    const bool bound =
        listener.Valid() &&
        bind(listener.Get(), reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    umask(mask);
    if (!bound || !stop.Valid() || listen(listener.Get(), backlog_f) != 0) {
        *reason = std::string(address.sun_path) + ": " + std::strerror(errno);
        if (bound)
            unlink(address.sun_path);
        return GT_FAIL;
    }
    server_f.listener = std::move(listener);
    server_f.stop = std::move(stop);
    server_f.routines = routines;
    server_f.path = address.sun_path;
    server_f.thread = std::thread(serve_f);
    return GT_OK;
}

void SwitchKitControlStop()
{
    std::lock_guard<std::mutex> held(server_f.lock);
    if (!server_f.thread.joinable())
        return;
    const uint64_t one = 1;
    while (write(server_f.stop.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    server_f.thread.join();
    unlink(server_f.path.c_str());
    server_f.listener.Reset(-1);
    server_f.stop.Reset(-1);
}
