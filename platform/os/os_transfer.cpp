// Passing objects over a connection: one object frame each, carrying the
// object's descriptors (SCM_RIGHTS); the receiver builds its own record on
// them and enters it in its object table.
#include <array>
#include <cstring>
#include <sys/socket.h>
#include <vector>

#include "os.h"
#include "os_connection.h"
#include "os_iodevice.h"
#include "os_semaphore.h"
#include "os_wire.h"

namespace {

// Payload of an object frame: the object's kind and its descriptor count.
constexpr size_t OS_OBJECT_PAYLOAD_SIZE = 8;
// Every kind that can be passed has two descriptors.
constexpr uint32_t OS_OBJECT_DESCRIPTORS = 2;
constexpr size_t OS_OBJECT_DESCRIPTORS_MAX = 4;

osErrorT ExportObject(osRecordT &object, std::array<osFdT, OS_OBJECT_DESCRIPTORS> *owned,
                      std::array<int, OS_OBJECT_DESCRIPTORS> *descriptors)
{
    switch (object.kind) {
    case osKindT::Semaphore: {
        auto &semaphore = static_cast<osSemaphoreRecordT &>(object);
        *descriptors = {semaphore.memory.Get(), semaphore.doorbell.Get()};
        return Success;
    }
    case osKindT::Connection: {
        auto &connection = static_cast<osConnectionRecordT &>(object);
        *descriptors = {connection.data.Get(), connection.ack.Get()};
        return Success;
    }
    case osKindT::IoDevice: {
        osErrorT error = OsIoDeviceExport(static_cast<osIoDeviceRecordT &>(object),
                                          &(*owned)[0], &(*owned)[1]);
        *descriptors = {(*owned)[0].Get(), (*owned)[1].Get()};
        return error;
    }
    default:
        return ObjectNotTransferable;
    }
}

osErrorT ImportObject(uint32_t kind, std::vector<osFdT> &descriptors,
                      std::shared_ptr<osRecordT> *record)
{
    if (descriptors.size() != OS_OBJECT_DESCRIPTORS) {
        return FrameMalformed;
    }
    switch (static_cast<osKindT>(kind)) {
    case osKindT::Semaphore:
        return OsSemaphoreImport(std::move(descriptors[0]), std::move(descriptors[1]), record);
    case osKindT::Connection:
        return OsConnectionImport(std::move(descriptors[0]), std::move(descriptors[1]), record);
    case osKindT::IoDevice:
        return OsIoDeviceImport(std::move(descriptors[0]), std::move(descriptors[1]), record);
    default:
        return FrameMalformed;
    }
}

// Reads the object frame whose header has been looked at; every descriptor
// it carried is owned (and so closed on failure) from the moment it arrives.
osErrorT ReadObjectFrame(osConnectionRecordT &connection, const osFrameHeaderT &header,
                         uint32_t *kind, std::vector<osFdT> *descriptors)
{
    uint8_t frame[OS_FRAME_HEADER_SIZE + OS_OBJECT_PAYLOAD_SIZE + 1];
    iovec part = {frame, sizeof frame};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * OS_OBJECT_DESCRIPTORS_MAX)];
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    do {
        received = ::recvmsg(connection.data.Get(), &message, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        return OsErrorFromErrno(errno);
    }
    for (cmsghdr *item = CMSG_FIRSTHDR(&message); item != nullptr;
         item = CMSG_NXTHDR(&message, item)) {
        if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        size_t count = (item->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const unsigned char *data = CMSG_DATA(item);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, data + i * sizeof(int), sizeof fd);
            descriptors->emplace_back(fd);
        }
    }
    if (static_cast<size_t>(received) != sizeof frame - 1 ||
        (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 ||
        header.byteCount != OS_OBJECT_PAYLOAD_SIZE || header.objectCount != 1) {
        return FrameMalformed;
    }
    const uint8_t *payload = frame + OS_FRAME_HEADER_SIZE;
    if (OsGetU32(payload + 4) != descriptors->size()) {
        return FrameMalformed;
    }
    *kind = OsGetU32(payload);
    return Success;
}

}  // namespace

osErrorT OsConnectionSendObject(osObjectT connection, osObjectT object)
{
    std::shared_ptr<osConnectionRecordT> record;
    osErrorT error = OsObjectFindKind(connection, osKindT::Connection, &record);
    if (error != Success) {
        return error;
    }
    std::shared_ptr<osRecordT> passed;
    error = OsObjectFind(object, &passed);
    if (error != Success) {
        return error;
    }
    std::array<osFdT, OS_OBJECT_DESCRIPTORS> owned;
    std::array<int, OS_OBJECT_DESCRIPTORS> descriptors;
    error = ExportObject(*passed, &owned, &descriptors);
    if (error != Success) {
        return error;
    }
    uint8_t payload[OS_OBJECT_PAYLOAD_SIZE];
    OsPutU32(payload, static_cast<uint32_t>(passed->kind));
    OsPutU32(payload + 4, OS_OBJECT_DESCRIPTORS);
    return OsConnectionFrameSend(*record, connection, osFrameKindT::Object, sizeof payload,
                                 payload, descriptors);
}

osErrorT OsConnectionReceiveObject(osObjectT connection, osObjectT *object)
{
    if (object == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osConnectionRecordT> record;
    osErrorT error = OsObjectFindKind(connection, osKindT::Connection, &record);
    if (error != Success) {
        return error;
    }
    std::lock_guard guard(record->receiveLock);
    osFrameHeaderT header;
    error = OsConnectionFramePeek(*record, &header);
    if (error != Success) {
        return error;
    }
    if (header.kind != osFrameKindT::Object) {
        return FrameKindMismatch;  // the buffer stays for OsConnectionReceive
    }
    uint32_t kind = 0;
    std::vector<osFdT> descriptors;
    std::shared_ptr<osRecordT> received;
    osErrorT status = ReadObjectFrame(*record, header, &kind, &descriptors);
    if (status == Success) {
        status = ImportObject(kind, descriptors, &received);
    }
    if (status == Success) {
        status = OsObjectInstall(std::move(received), object);
    }
    OsConnectionFrameAnswer(*record, header.sequence, status);
    return status;
}
