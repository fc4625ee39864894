// The caller's side of the broker: one connection per call. A broker that
// is not there, or goes away during the call, makes the call answer
// ResourceNotAvailable, never wait.
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "os.h"
#include "os_broker.h"
#include "os_transfer.h"
#include "os_unit_id.h"
#include "os_wire.h"

namespace {

osErrorT Connect(osFdT *connection)
{
    sockaddr_un address;
    socklen_t length;
    osErrorT error = OsUnitAddressMake(OsUnitIdGet(), OS_BROKER_SOCKET_NAME, &address, &length);
    if (error != Success) {
        return error;
    }
    osFdT socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!socket.Valid()) {
        return OsErrorFromErrno(errno);
    }
    OsBrokerTimeoutSet(socket.Get());
    int result;
    do {
        result = ::connect(socket.Get(), reinterpret_cast<sockaddr *>(&address), length);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        return ResourceNotAvailable;
    }
    // Only a broker of our own user (or the superuser's) is trusted with
    // our objects.
    ucred peer = {};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        (peer.uid != ::geteuid() && peer.uid != 0)) {
        return PermissionDenied;
    }
    *connection = std::move(socket);
    return Success;
}

}  // namespace

osErrorT OsBrokerCall(osBrokerOperationT operation, const char *name, const char *password,
                      osRecordT *object, std::shared_ptr<osRecordT> *received, uint32_t waitMs)
{
    size_t nameLength = ::strnlen(name, OS_BROKER_NAME_MAX + 1);
    size_t passwordLength = password == nullptr ? 0 : ::strnlen(password, OS_BROKER_PASSWORD_MAX + 1);
    if (nameLength > OS_BROKER_NAME_MAX || passwordLength > OS_BROKER_PASSWORD_MAX) {
        return NameTooLong;
    }
    osObjectExportT exported;
    if (object != nullptr) {
        osErrorT error = OsObjectExport(*object, &exported);
        if (error != Success) {
            return error;
        }
    }
    uint8_t request[OS_BROKER_REQUEST_MAX];
    OsPutU32(request, static_cast<uint32_t>(operation));
    OsPutU32(request + 4, object != nullptr ? exported.kind : waitMs);
    OsPutU32(request + 8, static_cast<uint32_t>(nameLength));
    OsPutU32(request + 12, static_cast<uint32_t>(passwordLength));
    std::memcpy(request + OS_BROKER_REQUEST_HEADER_SIZE, name, nameLength);
    if (passwordLength != 0) {
        std::memcpy(request + OS_BROKER_REQUEST_HEADER_SIZE + nameLength, password, passwordLength);
    }
    size_t requestSize = OS_BROKER_REQUEST_HEADER_SIZE + nameLength + passwordLength;

    osFdT connection;
    osErrorT error = Connect(&connection);
    if (error != Success) {
        return error;
    }
    if (OsBrokerMessageSend(connection.Get(), {request, requestSize}, exported.descriptors) !=
        Success) {
        return ResourceNotAvailable;
    }
    uint8_t reply[OS_BROKER_REPLY_SIZE];
    size_t size = 0;
    std::vector<osFdT> descriptors;
    if (OsBrokerMessageReceive(connection.Get(), reply, &size, &descriptors) != Success) {
        return ResourceNotAvailable;
    }
    if (size != sizeof reply || OsGetU32(reply + 8) != descriptors.size()) {
        return ProtocolError;
    }
    auto status = static_cast<osErrorT>(OsGetU32(reply));
    if (status != Success || received == nullptr) {
        return status;
    }
    return OsObjectImport(OsGetU32(reply + 4), descriptors, received);
}
