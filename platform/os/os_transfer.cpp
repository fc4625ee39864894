// Passing objects over a connection: one object frame each, carrying the
// object's descriptors (SCM_RIGHTS); the receiver builds its own record on
// them and enters it in its object table.
#include <cstring>
#include <sys/socket.h>
#include <vector>

#include "os.h"
#include "os_connection.h"
#include "os_iodevice.h"
#include "os_region.h"
#include "os_semaphore.h"
#include "os_taskobj.h"
#include "os_transfer.h"
#include "os_watchdog.h"
#include "os_wire.h"

namespace {

// Payload of an object frame: the object's kind and its descriptor count.
constexpr size_t OS_OBJECT_PAYLOAD_SIZE = 8;
// Most kinds that can be passed have two descriptors; a memory region and a
// robust semaphore have one.
constexpr uint32_t OS_OBJECT_DESCRIPTORS = 2;

}  // namespace

osErrorT OsObjectExport(osRecordT &object, osObjectExportT *exported)
{
    exported->kind = static_cast<uint32_t>(object.kind);
    switch (object.kind) {
    case osKindT::Semaphore: {
        auto &semaphore = static_cast<osSemaphoreRecordT &>(object);
        exported->descriptors = {semaphore.memory.Get(), semaphore.doorbell.Get()};
        return Success;
    }
    case osKindT::Connection: {
        auto &connection = static_cast<osConnectionRecordT &>(object);
        exported->descriptors = {connection.data.Get(), connection.ack.Get()};
        return Success;
    }
    case osKindT::IoDevice: {
        exported->owned.resize(OS_OBJECT_DESCRIPTORS);
        osErrorT error = OsIoDeviceExport(static_cast<osIoDeviceRecordT &>(object),
                                          &exported->owned[0], &exported->owned[1]);
        exported->descriptors = {exported->owned[0].Get(), exported->owned[1].Get()};
        return error;
    }
    case osKindT::WatchdogLink:
        return OsWatchdogLinkExport(object, exported);
    case osKindT::MemoryRegion:
        exported->descriptors = {static_cast<osMemoryRegionRecordT &>(object).file.Get()};
        return Success;
    case osKindT::RobustSemaphore:
        exported->descriptors = {static_cast<osRobustSemaphoreRecordT &>(object).memory.Get()};
        return Success;
    default:
        if (OsTaskObjectIsPassable(object.kind)) {
            return OsTaskObjectExport(object, exported);
        }
        return ObjectNotTransferable;
    }
}

osErrorT OsObjectImport(uint32_t kind, std::vector<osFdT> &descriptors,
                        std::shared_ptr<osRecordT> *record)
{
    // Each kind checks the count of its own descriptors.
    bool pair = descriptors.size() == OS_OBJECT_DESCRIPTORS;
    bool single = descriptors.size() == 1;
    switch (static_cast<osKindT>(kind)) {
    case osKindT::Semaphore:
        return pair ? OsSemaphoreImport(std::move(descriptors[0]), std::move(descriptors[1]), record)
                    : FrameMalformed;
    case osKindT::Connection:
        return pair ? OsConnectionImport(std::move(descriptors[0]), std::move(descriptors[1]), record)
                    : FrameMalformed;
    case osKindT::IoDevice:
        return pair ? OsIoDeviceImport(std::move(descriptors[0]), std::move(descriptors[1]), record)
                    : FrameMalformed;
    case osKindT::WatchdogLink:
        return OsWatchdogLinkImport(descriptors, record);
    case osKindT::MemoryRegion:
        return single ? OsMemoryRegionImport(std::move(descriptors[0]), record) : FrameMalformed;
    case osKindT::RobustSemaphore:
        return single ? OsRobustSemaphoreImport(std::move(descriptors[0]), record)
                      : FrameMalformed;
    default:
        if (OsTaskObjectIsPassable(static_cast<osKindT>(kind))) {
            return OsTaskObjectImport(kind, descriptors, record);
        }
        return FrameMalformed;
    }
}

namespace {

constexpr size_t OS_OBJECT_FRAME_SIZE = OS_FRAME_HEADER_SIZE + OS_OBJECT_PAYLOAD_SIZE;

// Checks an object frame of `size` bytes read with `flags` and gives the
// kind its payload names.
osErrorT ObjectFrameCheck(const osFrameHeaderT &header, const uint8_t *frame, size_t size,
                          int flags, const std::vector<osFdT> &descriptors, uint32_t *kind)
{
    if (size != OS_OBJECT_FRAME_SIZE || (flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 ||
        header.byteCount != OS_OBJECT_PAYLOAD_SIZE || header.objectCount != 1) {
        return FrameMalformed;
    }
    const uint8_t *payload = frame + OS_FRAME_HEADER_SIZE;
    if (OsGetU32(payload + 4) != descriptors.size()) {
        return FrameMalformed;
    }
    *kind = OsGetU32(payload);
    return Success;
}

// Reads the object frame whose header has been looked at, or takes it from
// where a receive of data kept it; every descriptor it carried is owned
// (and so closed on failure) from the moment it arrives.
osErrorT ReadObjectFrame(const osFrameSourceT &source, const osFrameHeaderT &header,
                         uint32_t *kind, std::vector<osFdT> *descriptors)
{
    if (source.kept != nullptr) {
        osKeptFrameT frame = OsConnectionKeptTake(*source.kept);
        *descriptors = std::move(frame.descriptors);
        return ObjectFrameCheck(header, frame.bytes.data(), frame.bytes.size(), frame.flags,
                                *descriptors, kind);
    }
    uint8_t frame[OS_OBJECT_FRAME_SIZE + 1];
    int flags = 0;
    const ssize_t received =
        OsRecordReceive(source.data, frame, MSG_DONTWAIT, descriptors, &flags);
    if (received < 0) {
        return OsErrorFromErrno(errno);
    }
    return ObjectFrameCheck(header, frame, static_cast<size_t>(received), flags, *descriptors,
                            kind);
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
    osObjectExportT exported;
    error = OsObjectExport(*passed, &exported);
    if (error != Success) {
        return error;
    }
    uint8_t payload[OS_OBJECT_PAYLOAD_SIZE];
    OsPutU32(payload, exported.kind);
    OsPutU32(payload + 4, static_cast<uint32_t>(exported.descriptors.size()));
    return OsConnectionFrameSend(*record, connection, osFrameKindT::Object, sizeof payload,
                                 payload, exported.descriptors);
}

namespace {

// Takes the next object frame without waiting: WouldBlock when no frame waits.
osErrorT ReceiveObjectNext(osConnectionRecordT &connection, osObjectT *object)
{
    std::lock_guard guard(connection.receiveLock);
    osFrameSourceT source;
    osFrameHeaderT header;
    osErrorT error = OsConnectionFrameNext(connection, &source, &header);
    if (error != Success) {
        return error;
    }
    if (header.kind != osFrameKindT::Object) {
        return FrameKindMismatch;  // the buffer stays for OsConnectionReceive
    }
    uint32_t kind = 0;
    std::vector<osFdT> descriptors;
    std::shared_ptr<osRecordT> received;
    osErrorT status = ReadObjectFrame(source, header, &kind, &descriptors);
    if (status == Success) {
        status = OsObjectImport(kind, descriptors, &received);
    }
    if (status == Success) {
        status = OsObjectInstall(std::move(received), object);
    }
    OsConnectionFrameAnswer(source.ack, header.sequence, status);
    return status;
}

}  // namespace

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
    for (;;) {
        error = ReceiveObjectNext(*record, object);
        if (error != WouldBlock) {
            return error;
        }
        OsConnectionFrameWait(*record);
    }
}
