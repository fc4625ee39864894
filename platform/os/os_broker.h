// The resource manager's broker: one per unit, on the abstract socket
// "quillon.<unit>.broker". Each call is one connection: a request message
// (with the object's descriptors for a registration) and one reply (with
// the object's descriptors for a request). Every word is big-endian.
// Request: operation, object kind (a waiting request's wait), name length,
// password length (4 bytes each), then the name and the password. Reply: status, object kind,
// descriptor count. Internal to the operating-system layer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <sys/types.h>
#include <vector>

#include "os_fd.h"
#include "os_object.h"

enum class osBrokerOperationT : uint32_t {
    Register = 1,
    RegisterLinkable = 2,
    Request = 3,
    Delete = 4,
    // The two registrations of a resource only the system image may request.
    RegisterSystemImage = 5,
    RegisterLinkableSystemImage = 6,
    // A request that waits for the name's registration: the object-kind word
    // carries the wait in milliseconds (at most OS_RESOURCE_WAIT_MAX_MS).
    RequestWait = 7,
};

inline constexpr char OS_BROKER_SOCKET_NAME[] = "broker";
inline constexpr size_t OS_BROKER_REQUEST_HEADER_SIZE = 16;
inline constexpr size_t OS_BROKER_REPLY_SIZE = 12;
inline constexpr size_t OS_BROKER_NAME_MAX = 255;
inline constexpr size_t OS_BROKER_PASSWORD_MAX = 255;
inline constexpr size_t OS_BROKER_REQUEST_MAX =
    OS_BROKER_REQUEST_HEADER_SIZE + OS_BROKER_NAME_MAX + OS_BROKER_PASSWORD_MAX;
// How long either side waits for the other before giving up.
inline constexpr int OS_BROKER_TIMEOUT_MS = 3000;

// One call to the unit's broker. `object` is the registered object (for the
// registrations); `received` takes the requested one; `waitMs` is a waiting
// request's wait. ResourceNotAvailable when no broker serves the unit (or it
// went away during the call).
osErrorT OsBrokerCall(osBrokerOperationT operation, const char *name, const char *password,
                      osRecordT *object, std::shared_ptr<osRecordT> *received,
                      uint32_t waitMs = 0);

// Sends one message with descriptors on a SOCK_SEQPACKET socket.
osErrorT OsBrokerMessageSend(int socket, std::span<const uint8_t> bytes, std::span<const int> descriptors);
// Receives one message and the descriptors it carries (owned from arrival).
// *size is the byte count; ProtocolError for a truncated message.
osErrorT OsBrokerMessageReceive(int socket, std::span<uint8_t> buffer, size_t *size,
                                std::vector<osFdT> *descriptors);
// Sets both timeouts of a socket.
void OsBrokerTimeoutSet(int socket);

// The processes of the system image besides the broker's own: the
// AddressSpaces the boot table started from the kernel executable. Only these,
// the broker's process and the process that started it (the board, which owns
// the unit's files already) may request a system-image resource.
void OsBrokerSystemImageAdd(pid_t process);
void OsBrokerSystemImageRemove(pid_t process);
