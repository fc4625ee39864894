// Sending and receiving buffers over a connection: a COPY buffer travels as
// its bytes, a REFERENCE buffer (same process only) as a token of the
// process's reference table.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "os.h"
#include "os_connection.h"
#include "os_reference.h"
#include "os_socket_call.h"
#include "os_wire.h"

namespace {

// Payload of a reference frame: the sender's process id and the token.
constexpr size_t OS_REFERENCE_PAYLOAD_SIZE = 8;

uint32_t BaseType(uint32_t type)
{
    return type & ~OS_BUFFER_RECEIVED;
}

osErrorT FindConnection(osObjectT connection, std::shared_ptr<osConnectionRecordT> *record)
{
    return OsObjectFindKind(connection, osKindT::Connection, record);
}

osErrorT SendReference(osConnectionRecordT &connection, osObjectT number, osBufferT &buffer)
{
    uint32_t token = OsReferenceHold(buffer.buffer, buffer.length);
    uint8_t payload[OS_REFERENCE_PAYLOAD_SIZE];
    OsPutU32(payload, static_cast<uint32_t>(::getpid()));
    OsPutU32(payload + 4, token);
    osErrorT status = OsConnectionFrameSend(connection, number, osFrameKindT::Reference,
                                            buffer.length, payload, {});
    if (status != Success) {
        // Not taken: the buffer stays the sender's.
        void *unused;
        uint32_t length;
        OsReferenceTake(token, &unused, &length);
    }
    return status;
}

// Where a frame's answer may be held instead of sent (the peer's frames
// taken by an activity): set when it was.
struct osHoldT {
    bool held = false;
    uint32_t sequence = 0;
    uint32_t replyCapacity = 0;
};

uint32_t Capacity(const osBufferT &buffer)
{
    return buffer.buffer == nullptr ? 0 : buffer.length;
}

// Copies a data frame read whole into the buffer as a read of it into the
// buffer would have: the bytes that came, at most the header's byte count,
// and MSG_TRUNC when more came. A data frame carries no descriptors: one
// that came with some is cut short, as a read without room for them finds.
size_t TakenDataCopy(const osFrameTakenT &taken, uint32_t byteCount, osBufferT &buffer,
                     int *flags)
{
    const size_t copied = std::min<size_t>(taken.payload.size(), byteCount);
    if (copied != 0) {
        std::memcpy(buffer.buffer, taken.payload.data(), copied);
    }
    *flags = taken.flags | (taken.payload.size() > copied ? MSG_TRUNC : 0) |
             (taken.descriptors ? MSG_CTRUNC : 0);
    return OS_FRAME_HEADER_SIZE + copied;
}

// Takes a data frame whose header has been looked at (or which was read
// whole: `taken`) into the buffer. The answer goes at once unless it is
// deferred, or held when the sender awaits a reply and `hold` allows it.
osErrorT ReceiveData(const osFrameSourceT &source, const osFrameHeaderT &header,
                     osBufferT &buffer, osDeferredAnswerT *deferred, osHoldT *hold,
                     const osFrameTakenT *taken)
{
    if (header.byteCount > Capacity(buffer)) {
        if (taken == nullptr) {
            OsConnectionFrameDiscard(source);
        }
        OsConnectionSourceAnswer(source, header.sequence, BufferTooSmall);
        return BufferTooSmall;
    }
    int flags = 0;
    size_t received;
    if (taken != nullptr) {
        received = TakenDataCopy(*taken, header.byteCount, buffer, &flags);
    } else {
        uint8_t encoded[OS_FRAME_HEADER_SIZE];
        const ssize_t got = OsConnectionFrameRead(
            source, encoded, {static_cast<uint8_t *>(buffer.buffer), header.byteCount}, &flags);
        if (got < 0) {
            return OsErrorFromErrno(errno);
        }
        received = static_cast<size_t>(got);
    }
    // The header's byte count must be the frame's true size.
    if (received != OS_FRAME_HEADER_SIZE + header.byteCount ||
        (flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        OsConnectionSourceAnswer(source, header.sequence, FrameMalformed);
        return FrameMalformed;
    }
    buffer.type = OS_BUFFER_COPY | OS_BUFFER_RECEIVED;
    buffer.transferred = header.byteCount;
    if (source.takenAhead) {
        // Its sender waits for no answer.
    } else if (deferred != nullptr) {
        deferred->ack = OsFdDuplicate(source.ack);
        deferred->sequence = header.sequence;
    } else if (hold != nullptr && (header.objectCount & OS_FRAME_REPLY_AWAITED) != 0) {
        hold->held = true;
        hold->sequence = header.sequence;
        hold->replyCapacity = header.objectCount & OS_FRAME_REPLY_CAPACITY;
    } else {
        OsConnectionFrameAnswer(source.ack, header.sequence, Success);
    }
    return Success;
}

osErrorT TakeReference(const uint8_t *payload, const osFrameHeaderT &header, osBufferT &buffer)
{
    if (OsGetU32(payload) != static_cast<uint32_t>(::getpid())) {
        return ReferenceNotLocal;
    }
    void *held;
    uint32_t length;
    if (!OsReferenceTake(OsGetU32(payload + 4), &held, &length)) {
        return ReferenceUnknown;
    }
    if (length != header.byteCount) {
        return FrameMalformed;
    }
    buffer.type = OS_BUFFER_REFERENCE | OS_BUFFER_RECEIVED;
    buffer.buffer = held;
    buffer.transferred = length;
    return Success;
}

// Takes a reference frame whose header has been looked at (or which was
// read whole: `taken`).
osErrorT ReceiveReference(const osFrameSourceT &source, const osFrameHeaderT &header,
                          osBufferT &buffer, osDeferredAnswerT *deferred,
                          const osFrameTakenT *taken)
{
    uint8_t frame[OS_FRAME_HEADER_SIZE + OS_REFERENCE_PAYLOAD_SIZE + 1];
    std::span<const uint8_t> payload;
    if (taken != nullptr) {
        payload = taken->payload;
    } else {
        ssize_t received;
        do {
            received = OsSocketReceive(source.data, frame, sizeof frame, MSG_DONTWAIT);
        } while (received < 0 && errno == EINTR);
        if (received < 0) {
            return OsErrorFromErrno(errno);
        }
        payload = {frame + OS_FRAME_HEADER_SIZE,
                   static_cast<size_t>(std::max<ssize_t>(received, OS_FRAME_HEADER_SIZE)) -
                       OS_FRAME_HEADER_SIZE};
    }
    osErrorT status = payload.size() == OS_REFERENCE_PAYLOAD_SIZE
                          ? TakeReference(payload.data(), header, buffer)
                          : FrameMalformed;
    if (status == Success && deferred != nullptr) {
        deferred->ack = OsFdDuplicate(source.ack);
        deferred->sequence = header.sequence;
    } else {
        OsConnectionFrameAnswer(source.ack, header.sequence, status);
    }
    return status;
}

osErrorT CheckReceiveBuffer(const osBufferT &buffer)
{
    uint32_t type = BaseType(buffer.type);
    if (type != OS_BUFFER_COPY && type != OS_BUFFER_REFERENCE && type != OS_BUFFER_SUPPLIED) {
        return IllegalBufferType;
    }
    return Success;
}

}  // namespace

osErrorT OsConnectionSend(osObjectT connection, osBufferT *buffer)
{
    if (buffer == nullptr || (buffer->buffer == nullptr && buffer->length != 0)) {
        return IllegalParameter;
    }
    if (buffer->length > OS_CONNECTION_FRAME_MAX) {
        return FrameTooLarge;
    }
    std::shared_ptr<osConnectionRecordT> record;
    osErrorT error = FindConnection(connection, &record);
    if (error != Success) {
        return error;
    }
    osErrorT status;
    switch (BaseType(buffer->type)) {
    case OS_BUFFER_COPY:
        status = OsConnectionFrameSend(
            *record, connection, osFrameKindT::Data, buffer->length,
            {static_cast<const uint8_t *>(buffer->buffer), buffer->length}, {});
        break;
    case OS_BUFFER_REFERENCE:
        if (buffer->buffer == nullptr) {
            return IllegalParameter;
        }
        status = SendReference(*record, connection, *buffer);
        break;
    default:
        return IllegalBufferType;
    }
    buffer->transferred = status == Success ? buffer->length : 0;
    return status;
}

osErrorT OsConnectionSendAwaitingReply(osObjectT connection, osBufferT *buffer,
                                       uint32_t replyCapacity)
{
    if (buffer == nullptr || BaseType(buffer->type) != OS_BUFFER_COPY) {
        return OsConnectionSend(connection, buffer);
    }
    if (buffer->buffer == nullptr && buffer->length != 0) {
        return IllegalParameter;
    }
    if (buffer->length > OS_CONNECTION_FRAME_MAX) {
        return FrameTooLarge;
    }
    std::shared_ptr<osConnectionRecordT> record;
    osErrorT error = FindConnection(connection, &record);
    if (error != Success) {
        return error;
    }
    const osErrorT status = OsConnectionFrameSend(
        *record, connection, osFrameKindT::Data, buffer->length,
        {static_cast<const uint8_t *>(buffer->buffer), buffer->length}, {}, true, replyCapacity);
    buffer->transferred = status == Success ? buffer->length : 0;
    return status;
}

osErrorT OsConnectionSendSeries(osObjectT connection, osBufferT *buffers, uint32_t count,
                                uint32_t receiveCapacity)
{
    if (buffers == nullptr && count != 0) {
        return IllegalParameter;
    }
    std::vector<std::span<const uint8_t>> payloads;
    payloads.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        const osBufferT &buffer = buffers[index];
        if (BaseType(buffer.type) != OS_BUFFER_COPY ||
            (buffer.buffer == nullptr && buffer.length != 0)) {
            return IllegalParameter;
        }
        if (buffer.length > OS_CONNECTION_FRAME_MAX) {
            return FrameTooLarge;
        }
        payloads.emplace_back(static_cast<const uint8_t *>(buffer.buffer), buffer.length);
    }
    std::shared_ptr<osConnectionRecordT> record;
    osErrorT error = FindConnection(connection, &record);
    if (error != Success) {
        return error;
    }
    const osErrorT status =
        OsConnectionFrameSendSeries(*record, connection, payloads, receiveCapacity);
    for (uint32_t index = 0; index < count; ++index) {
        buffers[index].transferred = status == Success ? buffers[index].length : 0;
    }
    return status;
}

namespace {

// Where this thread's receives read a frame whole.
thread_local osFrameTakeAreaT takeArea_t;

// OsConnectionReceiveNext; with `hold`, the answer to a frame of the peer
// whose sender awaits a reply may be held. The peer's frame is read whole
// when it can be, with one call instead of a look at its header and a read.
osErrorT ReceiveNext(osConnectionRecordT &connection, osBufferT &buffer,
                     osDeferredAnswerT *deferred, osHoldT *hold)
{
    osErrorT error = CheckReceiveBuffer(buffer);
    if (error != Success) {
        return error;
    }
    std::lock_guard guard(connection.receiveLock);
    osFrameSourceT source;
    osFrameHeaderT header;
    osFrameTakenT whole;
    const osFrameTakenT *taken = nullptr;
    if (OsConnectionFrameTakeable(connection, Capacity(buffer)) &&
        OsConnectionFrameTake(connection, takeArea_t, &whole, &error)) {
        if (error != Success) {
            return error;
        }
        source = {connection.data.Get(), connection.ack.Get()};
        header = whole.header;
        taken = &whole;
    } else {
        error = OsConnectionFrameNext(connection, &source, &header);
        if (error != Success) {
            return error;
        }
    }
    // A member's sockets may go while the answer waits; the peer's stay
    // with the connection the held answer keeps.
    if (source.ack != connection.ack.Get()) {
        hold = nullptr;
    }
    switch (header.kind) {
    case osFrameKindT::Data:
        return ReceiveData(source, header, buffer, deferred, hold, taken);
    case osFrameKindT::Reference:
        return ReceiveReference(source, header, buffer, deferred, taken);
    default:
        break;
    }
    // An object is next: it stays for OsConnectionReceiveObject.
    return FrameKindMismatch;
}

}  // namespace

osErrorT OsConnectionReceiveNext(osConnectionRecordT &connection, osBufferT &buffer,
                                 osDeferredAnswerT *deferred)
{
    return ReceiveNext(connection, buffer, deferred, nullptr);
}

osErrorT OsConnectionReceiveForActivity(const std::shared_ptr<osRecordT> &connection,
                                        osBufferT &buffer)
{
    osHoldT hold;
    const osErrorT status =
        ReceiveNext(static_cast<osConnectionRecordT &>(*connection), buffer, nullptr, &hold);
    if (hold.held) {
        OsConnectionAnswerHold(connection, hold.sequence, hold.replyCapacity);
    }
    return status;
}

osErrorT OsConnectionReceive(osObjectT connection, osBufferT *buffer)
{
    if (buffer == nullptr) {
        return IllegalParameter;
    }
    osErrorT error = CheckReceiveBuffer(*buffer);
    if (error != Success) {
        return error;
    }
    std::shared_ptr<osConnectionRecordT> record;
    error = FindConnection(connection, &record);
    if (error != Success) {
        return error;
    }
    for (;;) {
        error = OsConnectionReceiveNext(*record, *buffer, nullptr);
        if (error != WouldBlock) {
            return error;
        }
        OsConnectionFrameWait(*record);
    }
}
