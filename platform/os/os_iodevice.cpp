// IODevices: register and buffer calls go as requests over the device's own
// channel to the model's serving thread; interrupt identifiers arrive as
// 4-byte frames on the interrupt socket, whose readability is what an
// activity waits for.
#include "os_iodevice.h"

#include <cstring>
#include <sys/socket.h>

#include "os.h"
#include "os_iodevice_rpc.h"

namespace {

constexpr size_t OS_INTERRUPT_SIZE = 4;
constexpr uint32_t OS_INTERRUPT_SLOT_EMPTY = 0xFFFFFFFF;

osErrorT FindDevice(osObjectT device, std::shared_ptr<osIoDeviceRecordT> *record)
{
    return OsObjectFindKind(device, osKindT::IoDevice, record);
}

osErrorT ChannelError(int error)
{
    return error == EPIPE || error == ECONNRESET ? DeviceModelGone : OsErrorFromErrno(error);
}

osErrorT SendRequest(osIoDeviceRecordT &device, const osDeviceRequestT &request,
                     const void *payload)
{
    uint8_t header[OS_DEVICE_REQUEST_SIZE];
    OsDeviceRequestEncode(request, header);
    iovec parts[2] = {{header, sizeof header}, {const_cast<void *>(payload), request.length}};
    msghdr message = {};
    message.msg_iov = parts;
    message.msg_iovlen = payload == nullptr ? 1 : 2;
    ssize_t sent;
    do {
        sent = ::sendmsg(device.channel.Get(), &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? ChannelError(errno) : Success;
}

// Waits for the reply to `sequence`: its bytes go to `in` (at most its
// size), a descriptor it carries to `passed`.
osErrorT AwaitReply(osIoDeviceRecordT &device, uint32_t sequence, osDeviceReplyT *reply,
                    void *in, size_t inSize, osFdT *passed)
{
    for (;;) {
        uint8_t header[OS_DEVICE_REPLY_SIZE];
        iovec parts[2] = {{header, sizeof header}, {in, inSize}};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr message = {};
        message.msg_iov = parts;
        message.msg_iovlen = in == nullptr ? 1 : 2;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t received = ::recvmsg(device.channel.Get(), &message, MSG_CMSG_CLOEXEC);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            return received == 0 ? DeviceModelGone : ChannelError(errno);
        }
        osFdT descriptor;
        cmsghdr *rights = CMSG_FIRSTHDR(&message);
        if (rights != nullptr && rights->cmsg_level == SOL_SOCKET &&
            rights->cmsg_type == SCM_RIGHTS && rights->cmsg_len == CMSG_LEN(sizeof(int))) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(rights), sizeof fd);
            descriptor.Reset(fd);
        }
        if (static_cast<size_t>(received) < sizeof header) {
            return FrameMalformed;
        }
        *reply = OsDeviceReplyDecode(header);
        if (reply->sequence != sequence) {
            continue;
        }
        if (reply->length > inSize ||
            static_cast<size_t>(received) != sizeof header + reply->length ||
            (message.msg_flags & MSG_TRUNC) != 0) {
            return FrameMalformed;
        }
        if (passed != nullptr) {
            *passed = std::move(descriptor);
        }
        return Success;
    }
}

// One call to the model: the request, then its reply.
osErrorT Call(osIoDeviceRecordT &device, osDeviceRequestT request, const void *out,
              osDeviceReplyT *reply, void *in, size_t inSize, osFdT *passed = nullptr)
{
    std::lock_guard guard(device.lock);
    request.sequence = ++device.sequence;
    osErrorT error = SendRequest(device, request, out);
    if (error != Success) {
        return error;
    }
    error = AwaitReply(device, request.sequence, reply, in, inSize, passed);
    return error != Success ? error : reply->status;
}

osErrorT CheckBuffer(const osBufferT *buffer)
{
    if (buffer == nullptr || (buffer->buffer == nullptr && buffer->length != 0)) {
        return IllegalParameter;
    }
    return buffer->length > OS_IODEVICE_BUFFER_MAX ? IllegalParameter : Success;
}

// Reads pending identifiers without waiting into the slots of the buffer and
// marks every slot not filled empty.
void FetchInterrupts(osIoDeviceRecordT &device, osBufferT &buffer)
{
    uint8_t *slots = static_cast<uint8_t *>(buffer.buffer);
    uint32_t slotCount = buffer.length / OS_INTERRUPT_SIZE;
    uint32_t filled = 0;
    while (filled < slotCount) {
        uint8_t frame[OS_INTERRUPT_SIZE + 1];
        ssize_t received = ::recv(device.interrupts.Get(), frame, sizeof frame, MSG_DONTWAIT);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            break;  // none pending, or the model has gone
        }
        if (received != static_cast<ssize_t>(OS_INTERRUPT_SIZE)) {
            continue;  // not an identifier: dropped
        }
        uint32_t identifier = OsGetU32(frame);
        std::memcpy(slots + filled * OS_INTERRUPT_SIZE, &identifier, OS_INTERRUPT_SIZE);
        ++filled;
    }
    buffer.transferred = filled * OS_INTERRUPT_SIZE;
    for (uint32_t slot = filled; slot < slotCount; ++slot) {
        std::memcpy(slots + slot * OS_INTERRUPT_SIZE, &OS_INTERRUPT_SLOT_EMPTY, OS_INTERRUPT_SIZE);
    }
}

}  // namespace

bool OsIoDeviceInterruptReady(osIoDeviceRecordT &device, osErrorT *status)
{
    uint8_t frame[OS_INTERRUPT_SIZE];
    ssize_t received = ::recv(device.interrupts.Get(), frame, sizeof frame, MSG_PEEK | MSG_DONTWAIT);
    if (received > 0) {
        *status = Success;
        return true;
    }
    if (received == 0) {
        *status = DeviceModelGone;
        return true;
    }
    return false;
}

osErrorT OsIoDeviceExport(osIoDeviceRecordT &device, osFdT *channel, osFdT *interrupts)
{
    osDeviceReplyT reply;
    osErrorT error = Call(device, osDeviceRequestT{osDeviceOpT::OpenChannel, 0, 0, 0, 0}, nullptr,
                          &reply, nullptr, 0, channel);
    if (error != Success) {
        return error;
    }
    *interrupts = OsFdDuplicate(device.interrupts.Get());
    if (!channel->Valid() || !interrupts->Valid()) {
        return IllegalDescriptor;
    }
    return Success;
}

osErrorT OsIoDeviceImport(osFdT channel, osFdT interrupts, std::shared_ptr<osRecordT> *record)
{
    if (!OsFdIsSeqPacketSocket(channel.Get()) || !OsFdIsSeqPacketSocket(interrupts.Get())) {
        return IllegalDescriptor;
    }
    auto device = std::make_shared<osIoDeviceRecordT>();
    device->channel = std::move(channel);
    device->interrupts = std::move(interrupts);
    *record = std::move(device);
    return Success;
}

osErrorT OsIoDeviceModelCreate(const osDeviceModelT *ops, void *model, osObjectT *device)
{
    if (ops == nullptr || device == nullptr) {
        return IllegalParameter;
    }
    int channel[2];
    int interrupts[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0) {
        return OsErrorFromErrno(errno);
    }
    osFdT modelChannel(channel[1]);
    auto record = std::make_shared<osIoDeviceRecordT>();
    record->channel = osFdT(channel[0]);
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, interrupts) != 0) {
        return OsErrorFromErrno(errno);
    }
    record->interrupts = osFdT(interrupts[0]);
    record->raise = osFdT(interrupts[1]);
    osErrorT error = OsDeviceModelServe(*ops, model, std::move(modelChannel));
    if (error != Success) {
        return error;
    }
    return OsObjectInstall(std::move(record), device);
}

osErrorT OsIoDeviceInterruptRaise(osObjectT device, uint32_t identifier)
{
    std::shared_ptr<osIoDeviceRecordT> record;
    osErrorT error = FindDevice(device, &record);
    if (error != Success) {
        return error;
    }
    if (!record->raise.Valid()) {
        return PermissionDenied;  // only the model's own object raises
    }
    uint8_t frame[OS_INTERRUPT_SIZE];
    OsPutU32(frame, identifier);
    ssize_t sent;
    do {
        sent = ::send(record->raise.Get(), frame, sizeof frame, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        return errno == EAGAIN ? InterruptQueueFull : OsErrorFromErrno(errno);
    }
    return Success;
}

osErrorT OsIoDeviceRegisterRead(osObjectT device, uint32_t reg, uint32_t *value)
{
    if (value == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osIoDeviceRecordT> record;
    osErrorT error = FindDevice(device, &record);
    if (error != Success) {
        return error;
    }
    osDeviceReplyT reply;
    error = Call(*record, osDeviceRequestT{osDeviceOpT::RegisterRead, 0, reg, 0, 0}, nullptr,
                 &reply, nullptr, 0);
    if (error == Success) {
        *value = reply.value;
    }
    return error;
}

osErrorT OsIoDeviceRegisterWrite(osObjectT device, uint32_t reg, uint32_t value)
{
    std::shared_ptr<osIoDeviceRecordT> record;
    osErrorT error = FindDevice(device, &record);
    if (error != Success) {
        return error;
    }
    osDeviceReplyT reply;
    return Call(*record, osDeviceRequestT{osDeviceOpT::RegisterWrite, 0, reg, value, 0}, nullptr,
                &reply, nullptr, 0);
}

osErrorT OsIoDeviceRegisterPost(osObjectT device, uint32_t reg, uint32_t value)
{
    std::shared_ptr<osIoDeviceRecordT> record;
    osErrorT error = FindDevice(device, &record);
    if (error != Success) {
        return error;
    }
    std::lock_guard guard(record->lock);
    return SendRequest(*record, osDeviceRequestT{osDeviceOpT::RegisterPost, ++record->sequence, reg,
                                                 value, 0},
                       nullptr);
}

osErrorT OsIoDeviceBufferRead(osObjectT device, uint32_t flags, uint32_t selector,
                              osBufferT *buffer)
{
    osErrorT error = CheckBuffer(buffer);
    if (error != Success) {
        return error;
    }
    std::shared_ptr<osIoDeviceRecordT> record;
    error = FindDevice(device, &record);
    if (error != Success) {
        return error;
    }
    if (selector == OS_IODEVICE_SELECT_INTERRUPTS) {
        FetchInterrupts(*record, *buffer);
        return Success;
    }
    osDeviceReplyT reply;
    error = Call(*record, osDeviceRequestT{osDeviceOpT::BufferRead, 0, selector, 0, buffer->length},
                 nullptr, &reply, buffer->buffer, buffer->length);
    buffer->transferred = error == Success ? reply.length : 0;
    return error;
}

osErrorT OsIoDeviceBufferWrite(osObjectT device, uint32_t flags, uint32_t selector,
                               osBufferT *buffer)
{
    osErrorT error = CheckBuffer(buffer);
    if (error != Success) {
        return error;
    }
    std::shared_ptr<osIoDeviceRecordT> record;
    error = FindDevice(device, &record);
    if (error != Success) {
        return error;
    }
    osDeviceReplyT reply;
    error = Call(*record,
                 osDeviceRequestT{osDeviceOpT::BufferWrite, 0, selector, 0, buffer->length},
                 buffer->length == 0 ? nullptr : buffer->buffer, &reply, nullptr, 0);
    buffer->transferred = error == Success ? reply.value : 0;
    return error;
}
