// The launcher's control socket: an abstract SOCK_SEQPACKET name of the
// unit. Each connection carries one request and one answer byte; the
// caller's identity is taken from the socket (SO_PEERCRED), so only
// processes of the launcher's own user (or root) are served. The launcher
// reads nothing without its poll saying there is something to read.
#include "os_unit_control.h"

#include "os_unit_id.h"

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr char OS_UNIT_CONTROL_NAME[] = "launcher";
constexpr int OS_UNIT_CONTROL_BACKLOG = 8;
constexpr size_t OS_UNIT_REQUEST_MAX = 32;
// How long a requester waits for the launcher's answer.
constexpr time_t OS_UNIT_ANSWER_TIMEOUT_S = 2;

// The one answer byte; never waits (the socket's buffer takes it).
void AnswerSend(int peer, unsigned char answer)
{
    ::send(peer, &answer, sizeof answer, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void ReceiveTimeoutSet(int fd, time_t seconds)
{
    timeval timeout{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

}  // namespace

osErrorT OsUnitControlListen(const char *unitId, osFdT *listener)
{
    if (unitId == nullptr || unitId[0] == '\0' || listener == nullptr)
        return IllegalParameter;
    osFdT fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        return OsErrorFromErrno(errno);
    sockaddr_un address{};
    socklen_t length = 0;
    const osErrorT error = OsUnitAddressMake(unitId, OS_UNIT_CONTROL_NAME, &address, &length);
    if (error != Success)
        return error;
    if (::bind(fd.Get(), reinterpret_cast<sockaddr *>(&address), length) != 0)
        return errno == EADDRINUSE ? ResourceAlreadyExists : OsErrorFromErrno(errno);
    if (::listen(fd.Get(), OS_UNIT_CONTROL_BACKLOG) != 0)
        return OsErrorFromErrno(errno);
    *listener = std::move(fd);
    return Success;
}

osErrorT OsUnitControlAccept(int listener, osFdT *peer)
{
    osFdT connection(::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!connection.Valid())
        return errno == EAGAIN || errno == EWOULDBLOCK ? WouldBlock : OsErrorFromErrno(errno);
    // Who is on the other side is settled before anything is read, so a
    // stranger never holds the launcher.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const bool trusted =
        ::getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
        (credentials.uid == ::getuid() || credentials.uid == 0);
    if (!trusted) {
        AnswerSend(connection.Get(), OS_UNIT_ANSWER_REFUSED);
        return PermissionDenied;
    }
    *peer = std::move(connection);
    return Success;
}

osErrorT OsUnitControlAnswer(int peer, bool *restartRequested)
{
    *restartRequested = false;
    char request[OS_UNIT_REQUEST_MAX] = {};
    const ssize_t received = ::recv(peer, request, sizeof request, MSG_DONTWAIT);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return WouldBlock;
    const bool isRestart =
        received == static_cast<ssize_t>(sizeof OS_UNIT_RESTART_REQUEST - 1) &&
        std::memcmp(request, OS_UNIT_RESTART_REQUEST, sizeof OS_UNIT_RESTART_REQUEST - 1) == 0;
    AnswerSend(peer, isRestart ? OS_UNIT_ANSWER_ACCEPTED : OS_UNIT_ANSWER_REFUSED);
    if (!isRestart)
        return IllegalParameter;
    *restartRequested = true;
    return Success;
}

osErrorT OsUnitControlConnect(const char *unitId, osFdT *connection)
{
    osFdT fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        return OsErrorFromErrno(errno);
    sockaddr_un address{};
    socklen_t length = 0;
    const osErrorT error = OsUnitAddressMake(unitId, OS_UNIT_CONTROL_NAME, &address, &length);
    if (error != Success)
        return error;
    if (::connect(fd.Get(), reinterpret_cast<sockaddr *>(&address), length) != 0)
        return errno == ECONNREFUSED || errno == ENOENT ? ResourceNotAvailable
                                                        : OsErrorFromErrno(errno);
    ReceiveTimeoutSet(fd.Get(), OS_UNIT_ANSWER_TIMEOUT_S);
    *connection = std::move(fd);
    return Success;
}
