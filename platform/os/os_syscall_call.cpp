// System calls of a process of the unit: one connection to the unit's
// system-call socket per call.
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <vector>

#include "os.h"
#include "os_broker.h"
#include "os_syscall_int.h"
#include "os_unit_id.h"
#include "os_wire.h"

osErrorT OsSystemCallFor(uint32_t addressSpace, uint32_t request, osErrorT *status,
                         uint32_t *argument, uint32_t *further)
{
    if (status == nullptr) {
        return IllegalParameter;
    }
    sockaddr_un address;
    socklen_t length;
    if (OsUnitAddressMake(OsUnitIdGet(), OS_SYSTEM_CALL_SOCKET_NAME, &address, &length) !=
        Success) {
        return OS_SYSTEM_CALL_NO_HANDLER;
    }
    osFdT connection(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!connection.Valid()) {
        return OsErrorFromErrno(errno);
    }
    OsBrokerTimeoutSet(connection.Get());
    int connected;
    do {
        connected = ::connect(connection.Get(), reinterpret_cast<sockaddr *>(&address), length);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        return errno == ECONNREFUSED ? OS_SYSTEM_CALL_NO_HANDLER : OsErrorFromErrno(errno);
    }
    uint8_t bytes[OS_SYSTEM_CALL_SIZE];
    OsPutU32(bytes, addressSpace);
    OsPutU32(bytes + 4, request);
    OsPutU32(bytes + 8, (argument != nullptr ? OS_SYSTEM_CALL_HAS_ARGUMENT : 0) |
                            (further != nullptr ? OS_SYSTEM_CALL_HAS_FURTHER : 0));
    OsPutU32(bytes + 12, argument != nullptr ? *argument : 0);
    OsPutU32(bytes + 16, further != nullptr ? *further : 0);
    osErrorT error = OsBrokerMessageSend(connection.Get(), bytes, {});
    if (error != Success) {
        return error;
    }
    uint8_t answer[OS_SYSTEM_CALL_ANSWER_SIZE];
    size_t size = 0;
    std::vector<osFdT> descriptors;
    error = OsBrokerMessageReceive(connection.Get(), answer, &size, &descriptors);
    if (error != Success) {
        return error;
    }
    if (size != OS_SYSTEM_CALL_ANSWER_SIZE || !descriptors.empty()) {
        return ProtocolError;
    }
    *status = static_cast<osErrorT>(OsGetU32(answer + 4));
    if (argument != nullptr) {
        *argument = OsGetU32(answer + 8);
    }
    if (further != nullptr) {
        *further = OsGetU32(answer + 12);
    }
    return static_cast<osErrorT>(OsGetU32(answer));
}

osErrorT OsSystemCall(uint32_t request, osErrorT *status, void *argument, size_t argumentSize,
                      uint32_t *further)
{
    if ((argument == nullptr) != (argumentSize == 0) ||
        (argument != nullptr && argumentSize != sizeof(uint32_t))) {
        return IllegalParameter;
    }
    uint32_t word = 0;
    if (argument != nullptr) {
        std::memcpy(&word, argument, sizeof word);
    }
    const osErrorT result = OsSystemCallFor(OsAddressSpaceUniqueIdGet(), request, status,
                                            argument != nullptr ? &word : nullptr, further);
    if (argument != nullptr) {
        std::memcpy(argument, &word, sizeof word);
    }
    return result;
}
