// The unit's system-call handler: the installing process binds the unit's
// system-call socket (so a second install anywhere in the unit is refused)
// and serves one call at a time on a thread of its own. Every caller is
// identified by SO_PEERCRED: a caller of another user is refused, and a
// call naming an AddressSpace other than the caller's own is answered
// without reaching the handler.
#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "os.h"
#include "os_broker.h"
#include "os_syscall_int.h"
#include "os_unit_id.h"
#include "os_wire.h"

namespace {

constexpr int OS_SYSTEM_CALL_BACKLOG = 16;

std::atomic<osSystemCallHandlerT> installedHandler_f{nullptr};

void Answer(int connection, osErrorT result, osErrorT status, uint32_t argument, uint32_t further)
{
    uint8_t answer[OS_SYSTEM_CALL_ANSWER_SIZE];
    OsPutU32(answer, static_cast<uint32_t>(result));
    OsPutU32(answer + 4, static_cast<uint32_t>(status));
    OsPutU32(answer + 8, argument);
    OsPutU32(answer + 12, further);
    OsBrokerMessageSend(connection, answer, {});
}

void Refuse(int connection, osErrorT result) { Answer(connection, result, Success, 0, 0); }

void Serve(osSystemCallHandlerT handler, int connection)
{
    OsBrokerTimeoutSet(connection);
    uint8_t bytes[OS_SYSTEM_CALL_SIZE];
    size_t size = 0;
    std::vector<osFdT> descriptors;  // none belong to a call; closed on return
    osErrorT received = OsBrokerMessageReceive(connection, bytes, &size, &descriptors);
    if (received == ConnectionClosed) {
        return;
    }
    ucred peer = {};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        peer.uid != ::geteuid()) {
        Refuse(connection, PermissionDenied);
        return;
    }
    if (received != Success || size != OS_SYSTEM_CALL_SIZE || !descriptors.empty()) {
        Refuse(connection, ProtocolError);
        return;
    }
    const uint32_t addressSpace = OsGetU32(bytes);
    const uint32_t request = OsGetU32(bytes + 4);
    const uint32_t present = OsGetU32(bytes + 8);
    uint32_t argument = OsGetU32(bytes + 12);
    uint32_t further = OsGetU32(bytes + 16);
    if ((present & ~(OS_SYSTEM_CALL_HAS_ARGUMENT | OS_SYSTEM_CALL_HAS_FURTHER)) != 0) {
        Refuse(connection, ProtocolError);
        return;
    }
    if (addressSpace != static_cast<uint32_t>(peer.pid)) {
        Refuse(connection, OS_SYSTEM_CALL_NOT_OWN_ADDRESS_SPACE);
        return;
    }
    osErrorT status = Success;
    const osErrorT result =
        handler(addressSpace, request, &status,
                (present & OS_SYSTEM_CALL_HAS_ARGUMENT) != 0 ? &argument : nullptr,
                (present & OS_SYSTEM_CALL_HAS_FURTHER) != 0 ? &further : nullptr);
    Answer(connection, result, status, argument, further);
}

void ServeLoop(osSystemCallHandlerT handler, osFdT listener)
{
    for (;;) {
        int connection = ::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        osFdT held(connection);
        Serve(handler, held.Get());
    }
}

}  // namespace

osErrorT OsSystemCallHandlerInstall(osSystemCallHandlerT handler)
{
    if (handler == nullptr) {
        return IllegalParameter;
    }
    sockaddr_un address;
    socklen_t length;
    osErrorT error =
        OsUnitAddressMake(OsUnitIdGet(), OS_SYSTEM_CALL_SOCKET_NAME, &address, &length);
    if (error != Success) {
        return error;
    }
    osSystemCallHandlerT none = nullptr;
    if (!installedHandler_f.compare_exchange_strong(none, handler)) {
        return OS_SYSTEM_CALL_HANDLER_INSTALLED;
    }
    osFdT listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!listener.Valid()) {
        error = OsErrorFromErrno(errno);
    } else if (::bind(listener.Get(), reinterpret_cast<sockaddr *>(&address), length) != 0) {
        error = errno == EADDRINUSE ? OS_SYSTEM_CALL_HANDLER_INSTALLED : OsErrorFromErrno(errno);
    } else if (::listen(listener.Get(), OS_SYSTEM_CALL_BACKLOG) != 0) {
        error = OsErrorFromErrno(errno);
    }
    if (error != Success) {
        installedHandler_f.store(nullptr);
        return error;
    }
    // The handler serves for the life of the process, as the kernel's does.
    std::thread(ServeLoop, handler, std::move(listener)).detach();
    return Success;
}
