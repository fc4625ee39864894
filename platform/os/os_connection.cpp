// Connection pairs and the frame exchange every send and receive uses: one
// frame per send on the data socket, one answer per frame on the
// acknowledgement socket of the sender.
#include "os_connection.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include "os.h"
#include "os_link.h"
#include "os_socket_call.h"

namespace {

constexpr size_t OS_FRAME_DESCRIPTORS_MAX = 4;
constexpr uint64_t OS_CONNECTION_PEER_KEY = 0;
constexpr uint64_t OS_CONNECTION_BELL_KEY = UINT64_MAX;  // members count from 1
constexpr int OS_CONNECTION_EVENTS_MAX = 8;

osErrorT SocketError(int error)
{
    return error == EPIPE || error == ECONNRESET ? ConnectionClosed : OsErrorFromErrno(error);
}

// The answer the calling thread holds (OsConnectionAnswerHold); sent when
// the thread ends too.
struct osHeldAnswerT {
    std::shared_ptr<osRecordT> connection;
    uint32_t sequence = 0;
    uint32_t replyCapacity = 0;  // announced by the frame answered
    ~osHeldAnswerT() { Send(); }
    void Send()
    {
        if (connection == nullptr) {
            return;
        }
        const std::shared_ptr<osRecordT> held = std::move(connection);
        connection = nullptr;
        OsConnectionFrameAnswer(static_cast<osConnectionRecordT &>(*held).ack.Get(), sequence,
                                Success);
    }
};

thread_local osHeldAnswerT heldAnswer_t;

// Whether a frame is out of the sockets already, pending or kept; call
// with receiveLock held.
bool FrameHeld(const osConnectionRecordT &connection)
{
    return !connection.pending.empty() || connection.kept.has_value();
}

// Rings the bell of a watched connection while a frame is held; call with
// receiveLock held.
void BellRing(osConnectionRecordT &connection)
{
    if (connection.bell.Valid() && !connection.rung && FrameHeld(connection)) {
        connection.rung = ::eventfd_write(connection.bell.Get(), 1) == 0;
    }
}

// Silences the bell once no frame is held; call with receiveLock held.
void BellSilence(osConnectionRecordT &connection)
{
    if (connection.rung && !FrameHeld(connection)) {
        eventfd_t value;
        ::eventfd_read(connection.bell.Get(), &value);
        connection.rung = false;
    }
}

// Keeps a frame for the next receives, after those pending already; call
// with receiveLock held.
void PendingKeep(osConnectionRecordT &connection, const uint8_t *frame, size_t size)
{
    std::vector<uint8_t> &kept = connection.pending.emplace_back(std::move(connection.spare));
    kept.assign(frame, frame + size);
    BellRing(connection);
}

// Keeps the frame that came folded into an answer (the bytes after it) for
// the next receive.
void PendingPut(osConnectionRecordT &connection, const uint8_t *frame, size_t size)
{
    std::lock_guard guard(connection.receiveLock);
    PendingKeep(connection, frame, size);
}

// Drops the first pending frame (taken or discarded); the bell falls silent
// with the last frame held. Call with receiveLock held.
void PendingPop(osConnectionRecordT &connection)
{
    connection.spare = std::move(connection.pending.front());
    connection.pending.pop_front();
    BellSilence(connection);
}

// An answer with the longest frame the peer folds into it.
constexpr size_t OS_FRAME_FOLDED_SIZE =
    OS_FRAME_ACK_SIZE + OS_FRAME_HEADER_SIZE + OS_FRAME_FOLD_PAYLOAD_MAX;

// Waits for the answer to frame `sequence`; answers to other frames (which
// a well-behaved peer never sends) are skipped. An answer the thread holds
// goes first, so that its peer, waiting for it, finds this thread's frame
// already there. An answer longer than an answer carries the peer's next
// frame, which is kept (PendingPut).
osErrorT AwaitAnswer(osConnectionRecordT &connection, uint32_t sequence)
{
    heldAnswer_t.Send();
    for (;;) {
        uint8_t encoded[OS_FRAME_FOLDED_SIZE];
        ssize_t received = OsSocketReceive(connection.ack.Get(), encoded, sizeof encoded, 0);
        if (received == 0) {
            return ConnectionClosed;
        }
        if (received < 0) {
            if (errno == EINTR) {
                continue;
            }
            return SocketError(errno);
        }
        if (static_cast<size_t>(received) < OS_FRAME_ACK_SIZE) {
            continue;
        }
        if (static_cast<size_t>(received) > OS_FRAME_ACK_SIZE) {
            PendingPut(connection, encoded + OS_FRAME_ACK_SIZE,
                       static_cast<size_t>(received) - OS_FRAME_ACK_SIZE);
        }
        uint8_t answer[OS_FRAME_ACK_SIZE];
        std::memcpy(answer, encoded, sizeof answer);
        osFrameAckT ack = OsFrameAckDecode(answer);
        if (ack.sequence == sequence) {
            return ack.status;
        }
    }
}

bool Watch(osConnectionRecordT &connection, int fd, uint64_t key)
{
    epoll_event event = {};
    event.events = EPOLLIN;
    event.data.u64 = key;
    return ::epoll_ctl(connection.readable.Get(), EPOLL_CTL_ADD, fd, &event) == 0;
}

// Looks at the header of the source's next frame without taking it.
// WouldBlock when none waits, ConnectionClosed when its sender has gone.
osErrorT PeekHeader(const osFrameSourceT &source, osFrameHeaderT *header)
{
    uint8_t encoded[OS_FRAME_HEADER_SIZE];
    ssize_t received;
    do {
        received = OsSocketReceive(source.data, encoded, sizeof encoded, MSG_PEEK | MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    if (received == 0) {
        return ConnectionClosed;
    }
    if (received < 0) {
        return errno == EAGAIN ? WouldBlock : ConnectionClosed;
    }
    if (static_cast<size_t>(received) < sizeof encoded) {
        OsConnectionFrameDiscard(source);
        return FrameMalformed;
    }
    osErrorT error = OsFrameHeaderDecode(encoded, header);
    if (error != Success) {
        OsConnectionFrameDiscard(source);
        OsConnectionFrameAnswer(source.ack, header->sequence, error);
    }
    return error;
}

// A sender has gone: a member is dropped; the peer is no longer watched
// while members remain. When nobody is left the peer's socket is watched
// again, so that waiters wake and see the end.
void DropSender(osConnectionRecordT &connection, uint64_t key)
{
    if (key == OS_CONNECTION_PEER_KEY) {
        connection.peerGone = true;
        if (!connection.members.empty()) {
            ::epoll_ctl(connection.readable.Get(), EPOLL_CTL_DEL, connection.data.Get(), nullptr);
        }
        return;
    }
    auto found = connection.members.find(key);
    if (found == connection.members.end()) {
        return;
    }
    ::epoll_ctl(connection.readable.Get(), EPOLL_CTL_DEL, found->second.data.Get(), nullptr);
    connection.members.erase(found);
    if (connection.members.empty() && connection.peerGone) {
        Watch(connection, connection.data.Get(), OS_CONNECTION_PEER_KEY);
    }
}

bool SourceOf(osConnectionRecordT &connection, uint64_t key, osFrameSourceT *source)
{
    if (key == OS_CONNECTION_PEER_KEY) {
        *source = {connection.data.Get(), connection.ack.Get()};
        return true;
    }
    auto found = connection.members.find(key);
    if (found == connection.members.end()) {
        return false;
    }
    *source = {found->second.data.Get(), found->second.ack.Get()};
    return true;
}

}  // namespace

osErrorT OsConnectionRecordMake(osFdT data, osFdT ack, std::shared_ptr<osConnectionRecordT> *record)
{
    auto connection = std::make_shared<osConnectionRecordT>();
    connection->data = std::move(data);
    connection->ack = std::move(ack);
    connection->readable = osFdT(::epoll_create1(EPOLL_CLOEXEC));
    if (!connection->readable.Valid() ||
        !Watch(*connection, connection->data.Get(), OS_CONNECTION_PEER_KEY)) {
        return OsErrorFromErrno(errno);
    }
    *record = std::move(connection);
    return Success;
}

namespace {

// Sends the message as one record, retrying when interrupted. A record
// without descriptors of no more than OS_FRAME_FOLDED_SIZE bytes is gathered
// here and goes by send(), which spares the kernel copying in the message
// header and its vector.
ssize_t SendRecord(int socket, const msghdr &message, int flags)
{
    ssize_t sent;
    size_t total = 0;
    for (size_t index = 0; index < message.msg_iovlen; ++index) {
        total += message.msg_iov[index].iov_len;
    }
    if (message.msg_controllen == 0 && total <= OS_FRAME_FOLDED_SIZE) {
        uint8_t gathered[OS_FRAME_FOLDED_SIZE];
        size_t at = 0;
        for (size_t index = 0; index < message.msg_iovlen; ++index) {
            const iovec &part = message.msg_iov[index];
            if (part.iov_len != 0) {
                std::memcpy(gathered + at, part.iov_base, part.iov_len);
                at += part.iov_len;
            }
        }
        do {
            sent = OsSocketSend(socket, gathered, total, flags);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }
    do {
        sent = OsSocketSendMessage(socket, &message, flags);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

// Sends a record on the data socket. A send that would wait (the peer's
// queue is full) lets a held answer go first: its peer may be the one that
// must drain the queue.
osErrorT RecordPut(osConnectionRecordT &connection, const msghdr &message)
{
    ssize_t sent = SendRecord(connection.data.Get(), message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EAGAIN) {
        heldAnswer_t.Send();
        sent = SendRecord(connection.data.Get(), message, MSG_NOSIGNAL);
    }
    return sent < 0 ? SocketError(errno) : Success;
}

// Sends one frame without waiting for its answer; call with sendLock held.
// The frame's sequence goes into *sequence; a data frame's object count is
// `marks` (OS_FRAME_REPLY_AWAITED and its capacity).
osErrorT FramePut(osConnectionRecordT &connection, osObjectT number, osFrameKindT kind,
                  uint32_t byteCount, std::span<const uint8_t> payload,
                  std::span<const int> descriptors, uint32_t *sequence, uint32_t marks = 0)
{
    osFrameHeaderT header{kind, ++connection.sequence, byteCount,
                          kind == osFrameKindT::Object ? 1u : marks};
    uint8_t encoded[OS_FRAME_HEADER_SIZE];
    OsFrameHeaderEncode(header, encoded);

    iovec parts[2] = {{encoded, sizeof encoded},
                      {const_cast<uint8_t *>(payload.data()), payload.size()}};
    msghdr message = {};
    message.msg_iov = parts;
    message.msg_iovlen = payload.empty() ? 1 : 2;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * OS_FRAME_DESCRIPTORS_MAX)] = {};
    if (!descriptors.empty()) {
        size_t bytes = sizeof(int) * descriptors.size();
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(bytes);
        cmsghdr *rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(bytes);
        std::memcpy(CMSG_DATA(rights), descriptors.data(), bytes);
    }
    const osErrorT error = RecordPut(connection, message);
    if (error != Success) {
        return error;
    }
    OsFrameTrace(number, header, encoded, payload);
    *sequence = header.sequence;
    return Success;
}

}  // namespace

namespace {

// Sends a data frame folded into the answer the thread holds for the same
// connection: one datagram on the acknowledgement socket, the answer first,
// which the peer (waiting for that answer) takes with the frame. Call with
// sendLock held. False, with nothing sent and the answer still held, when
// the frame does not fold or the datagram cannot go at once; the frame then
// goes as usual. A frame that awaits no reply and fits the capacity the
// answered frame announced goes taken ahead (*takenAhead): its receiver
// promised to take it into a buffer that holds it, and it lies in the
// receiver's process (in the pending queue of the end that waited for this
// answer) from the moment the datagram is sent, so the answer it would give
// is Success and nobody waits for it.
bool FramePutFolded(osConnectionRecordT &connection, osObjectT number, osFrameKindT kind,
                    uint32_t byteCount, std::span<const uint8_t> payload,
                    std::span<const int> descriptors, uint32_t marks, uint32_t *sequence,
                    bool *takenAhead)
{
    if (heldAnswer_t.connection.get() != &connection || kind != osFrameKindT::Data ||
        !descriptors.empty() || payload.size() > OS_FRAME_FOLD_PAYLOAD_MAX ||
        byteCount != payload.size()) {
        return false;
    }
    *takenAhead = marks == 0 && byteCount <= heldAnswer_t.replyCapacity;
    osFrameHeaderT header{kind, connection.sequence + 1, byteCount,
                          *takenAhead ? OS_FRAME_TAKEN_AHEAD : marks};
    uint8_t answer[OS_FRAME_ACK_SIZE];
    OsFrameAckEncode(osFrameAckT{heldAnswer_t.sequence, Success}, answer);
    uint8_t encoded[OS_FRAME_HEADER_SIZE];
    OsFrameHeaderEncode(header, encoded);
    iovec parts[3] = {{answer, sizeof answer},
                      {encoded, sizeof encoded},
                      {const_cast<uint8_t *>(payload.data()), payload.size()}};
    msghdr message = {};
    message.msg_iov = parts;
    message.msg_iovlen = payload.empty() ? 2 : 3;
    if (SendRecord(connection.ack.Get(), message, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
        return false;
    }
    heldAnswer_t.connection = nullptr;
    connection.sequence = header.sequence;
    OsFrameTrace(number, header, encoded, payload);
    *sequence = header.sequence;
    return true;
}

}  // namespace

osErrorT OsConnectionFrameSend(osConnectionRecordT &connection, osObjectT number,
                               osFrameKindT kind, uint32_t byteCount,
                               std::span<const uint8_t> payload, std::span<const int> descriptors,
                               bool replyAwaited, uint32_t replyCapacity)
{
    if (descriptors.size() > OS_FRAME_DESCRIPTORS_MAX) {
        return IllegalParameter;
    }
    std::lock_guard guard(connection.sendLock);
    uint32_t sequence = 0;
    const uint32_t marks = replyAwaited && kind == osFrameKindT::Data
                               ? OS_FRAME_REPLY_AWAITED |
                                     std::min(replyCapacity, OS_FRAME_REPLY_CAPACITY)
                               : 0u;
    bool takenAhead = false;
    if (FramePutFolded(connection, number, kind, byteCount, payload, descriptors, marks,
                       &sequence, &takenAhead)) {
        return takenAhead ? Success : AwaitAnswer(connection, sequence);
    }
    osErrorT error = FramePut(connection, number, kind, byteCount, payload, descriptors, &sequence,
                              marks);
    if (error != Success) {
        heldAnswer_t.Send();
        return error;
    }
    return AwaitAnswer(connection, sequence);
}

void OsConnectionAnswerHold(std::shared_ptr<osRecordT> connection, uint32_t sequence,
                            uint32_t replyCapacity)
{
    heldAnswer_t.Send();
    heldAnswer_t.sequence = sequence;
    heldAnswer_t.replyCapacity = replyCapacity;
    heldAnswer_t.connection = std::move(connection);
}

void OsConnectionAnswerRelease()
{
    heldAnswer_t.Send();
}

bool OsConnectionAnswerHeld()
{
    return heldAnswer_t.connection != nullptr;
}

namespace {

// Answers of a series, taken from the acknowledgement socket as many at a
// time as are there.
struct osAnswerBatchT {
    uint8_t encoded[OS_CONNECTION_SERIES_WINDOW][OS_FRAME_ACK_SIZE];
    // The frame an answer may carry folded (AwaitAnswer). A peer folds a
    // frame only into the answer to one sent with OsConnectionSendAwaitingReply
    // (never part of a series), and sends no further one before that frame
    // is taken, so one place serves every answer of a call.
    uint8_t folded[OS_FRAME_HEADER_SIZE + OS_FRAME_FOLD_PAYLOAD_MAX];
    uint32_t lengths[OS_CONNECTION_SERIES_WINDOW];
    unsigned count = 0;
    unsigned next = 0;
};

// AwaitAnswer for a series: the same answers in the same order, with one
// call for all the answers that wait.
osErrorT AwaitAnswerBatched(osConnectionRecordT &connection, osAnswerBatchT &batch,
                            uint32_t sequence)
{
    heldAnswer_t.Send();
    for (;;) {
        if (batch.next == batch.count) {
            iovec parts[OS_CONNECTION_SERIES_WINDOW][2];
            mmsghdr messages[OS_CONNECTION_SERIES_WINDOW] = {};
            for (size_t index = 0; index < OS_CONNECTION_SERIES_WINDOW; ++index) {
                parts[index][0] = {batch.encoded[index], OS_FRAME_ACK_SIZE};
                parts[index][1] = {batch.folded, sizeof batch.folded};
                messages[index].msg_hdr.msg_iov = parts[index];
                messages[index].msg_hdr.msg_iovlen = 2;
            }
            int received = ::recvmmsg(connection.ack.Get(), messages, OS_CONNECTION_SERIES_WINDOW,
                                      MSG_WAITFORONE, nullptr);
            if (received < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return SocketError(errno);
            }
            if (received == 0) {
                return ConnectionClosed;
            }
            for (int index = 0; index < received; ++index) {
                batch.lengths[index] = messages[index].msg_len;
                if (batch.lengths[index] > OS_FRAME_ACK_SIZE) {
                    PendingPut(connection, batch.folded, batch.lengths[index] - OS_FRAME_ACK_SIZE);
                    batch.lengths[index] = OS_FRAME_ACK_SIZE;
                }
            }
            batch.count = static_cast<unsigned>(received);
            batch.next = 0;
        }
        const unsigned index = batch.next++;
        if (batch.lengths[index] == 0) {
            batch.next = batch.count = 0;
            return ConnectionClosed;
        }
        if (batch.lengths[index] < OS_FRAME_ACK_SIZE) {
            continue;
        }
        osFrameAckT ack = OsFrameAckDecode(batch.encoded[index]);
        if (ack.sequence == sequence) {
            return ack.status;
        }
    }
}

}  // namespace

namespace {

// Whether a frame of a series goes in a pack: its receiver promised a
// buffer that holds it, and it fits a pack.
bool Packable(std::span<const uint8_t> payload, uint32_t receiveCapacity)
{
    return payload.size() <= receiveCapacity &&
           OS_FRAME_HEADER_SIZE + payload.size() <= OS_FRAME_PACK_PAYLOAD_MAX;
}

// Sends the first frames of `payloads` that are packable and fit together
// as one pack (at least the first, which must be packable); *packed gets
// how many and *sequence the pack's own sequence. Each frame keeps a
// sequence of its own and is traced as if sent alone. Call with sendLock
// held.
osErrorT PackPut(osConnectionRecordT &connection, osObjectT number,
                 std::span<const std::span<const uint8_t>> payloads, uint32_t receiveCapacity,
                 uint32_t *sequence, size_t *packed)
{
    const uint32_t first = connection.sequence + 1;
    const auto innerHeader = [first, payloads](size_t index) {
        return osFrameHeaderT{osFrameKindT::Data, first + static_cast<uint32_t>(index),
                              static_cast<uint32_t>(payloads[index].size()), OS_FRAME_TAKEN_AHEAD};
    };
    uint8_t pack[OS_FRAME_HEADER_SIZE + OS_FRAME_PACK_PAYLOAD_MAX];
    size_t at = OS_FRAME_HEADER_SIZE;
    size_t count = 0;
    while (count < payloads.size() && Packable(payloads[count], receiveCapacity) &&
           at + OS_FRAME_HEADER_SIZE + payloads[count].size() <= sizeof pack) {
        uint8_t encoded[OS_FRAME_HEADER_SIZE];
        OsFrameHeaderEncode(innerHeader(count), encoded);
        std::memcpy(pack + at, encoded, sizeof encoded);
        at += sizeof encoded;
        if (!payloads[count].empty()) {
            std::memcpy(pack + at, payloads[count].data(), payloads[count].size());
            at += payloads[count].size();
        }
        ++count;
    }
    connection.sequence += static_cast<uint32_t>(count);
    const osFrameHeaderT header{osFrameKindT::Pack, ++connection.sequence,
                                static_cast<uint32_t>(at - OS_FRAME_HEADER_SIZE),
                                static_cast<uint32_t>(count)};
    uint8_t encoded[OS_FRAME_HEADER_SIZE];
    OsFrameHeaderEncode(header, encoded);
    std::memcpy(pack, encoded, sizeof encoded);
    iovec part = {pack, at};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    const osErrorT error = RecordPut(connection, message);
    if (error != Success) {
        return error;
    }
    for (size_t index = 0, frame = OS_FRAME_HEADER_SIZE; index < count; ++index) {
        OsFrameTrace(number, innerHeader(index), {pack + frame, OS_FRAME_HEADER_SIZE},
                     payloads[index]);
        frame += OS_FRAME_HEADER_SIZE + payloads[index].size();
    }
    *sequence = header.sequence;
    *packed = count;
    return Success;
}

}  // namespace

osErrorT OsConnectionFrameSendSeries(osConnectionRecordT &connection, osObjectT number,
                                     std::span<const std::span<const uint8_t>> payloads,
                                     uint32_t receiveCapacity)
{
    // Every record is still answered, in order, and the first answer that
    // is not Success is the series' status, as if each frame had been sent
    // alone; only the wait for each answer before the next send is gone. A
    // pack is answered once its frames are in the receiver's process, so
    // that answer stands for theirs: the receiver promised to take each
    // into a buffer that holds it, which is all a data frame's answer says
    // besides its arrival. At most OS_CONNECTION_SERIES_WINDOW answers are
    // left outstanding, so the receiver's answers (sent without waiting)
    // always find room on our acknowledgement socket.
    std::lock_guard guard(connection.sendLock);
    osErrorT status = Success;
    osAnswerBatchT batch;
    uint32_t sequences[OS_CONNECTION_SERIES_WINDOW];
    size_t next = 0;  // the first frame not sent yet
    size_t sent = 0;  // records
    size_t answered = 0;
    for (;;) {
        if (status == Success && next < payloads.size() &&
            sent - answered < OS_CONNECTION_SERIES_WINDOW) {
            uint32_t *sequence = &sequences[sent % OS_CONNECTION_SERIES_WINDOW];
            size_t frames = 1;
            const std::span<const uint8_t> payload = payloads[next];
            status = Packable(payload, receiveCapacity)
                         ? PackPut(connection, number, payloads.subspan(next), receiveCapacity,
                                   sequence, &frames)
                         : FramePut(connection, number, osFrameKindT::Data,
                                    static_cast<uint32_t>(payload.size()), payload, {}, sequence);
            if (status == Success) {
                ++sent;
                next += frames;
            }
            continue;
        }
        if (answered == sent) {
            break;
        }
        osErrorT answer =
            AwaitAnswerBatched(connection, batch, sequences[answered % OS_CONNECTION_SERIES_WINDOW]);
        ++answered;
        if (status == Success) {
            status = answer;
        }
        if (answer == ConnectionClosed) {
            break;
        }
    }
    return status;
}

namespace {

// The first pending frame, as PeekHeader looks at a socket's. Only data
// frames are folded, so a reader of any other kind is never handed one.
osErrorT PendingHeader(osConnectionRecordT &connection, osFrameSourceT *source,
                       osFrameHeaderT *header)
{
    *source = {connection.data.Get(), connection.ack.Get(), &connection};
    const std::vector<uint8_t> &frame = connection.pending.front();
    if (frame.size() < OS_FRAME_HEADER_SIZE) {
        OsConnectionFrameDiscard(*source);
        return FrameMalformed;
    }
    uint8_t encoded[OS_FRAME_HEADER_SIZE];
    std::memcpy(encoded, frame.data(), sizeof encoded);
    osErrorT error = OsFrameHeaderDecode(encoded, header);
    source->takenAhead = (header->objectCount & OS_FRAME_TAKEN_AHEAD) != 0;
    if (error == Success && header->kind != osFrameKindT::Data) {
        error = FrameMalformed;
    }
    if (error != Success) {
        OsConnectionFrameDiscard(*source);
        OsConnectionSourceAnswer(*source, header->sequence, error);
    }
    return error;
}

// Puts the frames of a pack read whole (`record`: header and payload) in
// the pending queue, after any there, and answers the pack on `ack`: Success,
// or FrameMalformed with nothing kept when its frames do not hold together
// (each a data frame marked taken ahead, filling the pack exactly and as
// many as it says). Call with receiveLock held.
osErrorT PackUnpack(osConnectionRecordT &connection, int ack, const osFrameHeaderT &header,
                    std::span<const uint8_t> record)
{
    const auto frameAt = [record](size_t at, osFrameHeaderT *inner) {
        if (record.size() - at < OS_FRAME_HEADER_SIZE) {
            return false;
        }
        uint8_t encoded[OS_FRAME_HEADER_SIZE];
        std::memcpy(encoded, record.data() + at, sizeof encoded);
        return OsFrameHeaderDecode(encoded, inner) == Success &&
               inner->kind == osFrameKindT::Data &&
               inner->objectCount == OS_FRAME_TAKEN_AHEAD &&
               inner->byteCount <= record.size() - at - OS_FRAME_HEADER_SIZE;
    };
    bool whole = header.byteCount <= OS_FRAME_PACK_PAYLOAD_MAX &&
                 record.size() == OS_FRAME_HEADER_SIZE + header.byteCount;
    size_t at = OS_FRAME_HEADER_SIZE;
    uint32_t count = 0;
    osFrameHeaderT inner{};
    while (whole && at < record.size()) {
        whole = frameAt(at, &inner);
        at += OS_FRAME_HEADER_SIZE + inner.byteCount;
        ++count;
    }
    whole = whole && count != 0 && count == header.objectCount;
    for (at = OS_FRAME_HEADER_SIZE; whole && at < record.size();) {
        frameAt(at, &inner);
        PendingKeep(connection, record.data() + at, OS_FRAME_HEADER_SIZE + inner.byteCount);
        at += OS_FRAME_HEADER_SIZE + inner.byteCount;
    }
    const osErrorT status = whole ? Success : FrameMalformed;
    OsConnectionFrameAnswer(ack, header.sequence, status);
    return status;
}

// Reads the pack whose header PeekHeader looked at and unpacks it; one
// that came with descriptors (now closed) is refused.
osErrorT PackTake(osConnectionRecordT &connection, const osFrameSourceT &source,
                  const osFrameHeaderT &header)
{
    uint8_t record[OS_FRAME_HEADER_SIZE + OS_FRAME_PACK_PAYLOAD_MAX + 1];
    iovec part = {record, sizeof record};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    ssize_t received;
    do {
        received = OsSocketReceiveMessage(source.data, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        return errno == EAGAIN ? WouldBlock : ConnectionClosed;
    }
    if ((message.msg_flags & MSG_CTRUNC) != 0) {
        OsConnectionFrameAnswer(source.ack, header.sequence, FrameMalformed);
        return FrameMalformed;
    }
    return PackUnpack(connection, source.ack, header, {record, static_cast<size_t>(received)});
}

}  // namespace

osErrorT OsConnectionFrameNext(osConnectionRecordT &connection, osFrameSourceT *source,
                               osFrameHeaderT *header)
{
    // A kept frame was the socket's next when it was read; the peer folds no
    // frame into an answer before that frame is answered.
    if (connection.kept.has_value()) {
        *source = {connection.data.Get(), connection.ack.Get(), nullptr, &connection};
        *header = connection.kept->header;
        return Success;
    }
    if (!connection.pending.empty()) {
        return PendingHeader(connection, source, header);
    }
    for (;;) {
        if (connection.peerGone && connection.members.empty()) {
            return ConnectionClosed;
        }
        // With the peer as the only sender its socket is looked at directly:
        // the epoll instance could only name that socket.
        if (connection.members.empty()) {
            osFrameSourceT peer = {connection.data.Get(), connection.ack.Get()};
            osErrorT status = PeekHeader(peer, header);
            if (status == ConnectionClosed) {
                DropSender(connection, OS_CONNECTION_PEER_KEY);
                continue;
            }
            if (status == Success && header->kind == osFrameKindT::Link) {
                OsLinkMemberAttach(connection, peer);
                continue;
            }
            if (status == Success && header->kind == osFrameKindT::Pack) {
                status = PackTake(connection, peer, *header);
                if (status == Success) {
                    return PendingHeader(connection, source, header);
                }
            }
            if (status != WouldBlock) {
                *source = peer;
            }
            return status;
        }
        epoll_event events[OS_CONNECTION_EVENTS_MAX];
        int count = OsEpollWait(connection.readable.Get(), events, OS_CONNECTION_EVENTS_MAX, 0);
        bool changed = false;
        for (int i = 0; i < count; ++i) {
            uint64_t key = events[i].data.u64;
            osFrameSourceT candidate;
            if (!SourceOf(connection, key, &candidate)) {
                continue;
            }
            osErrorT status = PeekHeader(candidate, header);
            if (status == WouldBlock) {
                continue;
            }
            if (status == ConnectionClosed) {
                DropSender(connection, key);
                changed = true;
                continue;
            }
            if (status == Success && header->kind == osFrameKindT::Link) {
                OsLinkMemberAttach(connection, candidate);
                changed = true;
                continue;
            }
            if (status == Success && header->kind == osFrameKindT::Pack) {
                status = PackTake(connection, candidate, *header);
                if (status == Success) {
                    return PendingHeader(connection, source, header);
                }
                if (status == WouldBlock) {
                    continue;
                }
            }
            *source = candidate;
            return status;
        }
        if (!changed) {
            return WouldBlock;
        }
    }
}

bool OsConnectionFrameTakeable(const osConnectionRecordT &connection, uint32_t capacity)
{
    return capacity <= OS_FRAME_TAKE_PAYLOAD_MAX && !FrameHeld(connection) &&
           connection.members.empty() && !connection.peerGone;
}

// What OsConnectionFrameNext does with a frame it looks at is done here with
// the frame read: a frame too short for a header or with a header of no
// known kind is dropped (the second answered), a link frame attaches its
// member; a sender gone is dropped.
bool OsConnectionFrameTake(osConnectionRecordT &connection, osFrameTakeAreaT &area,
                           osFrameTakenT *taken, osErrorT *status)
{
    // The read has the room for descriptors that the read of an object or a
    // link frame has, so a kept frame is cut short as that read cuts it.
    std::vector<osFdT> descriptors;
    int flags = 0;
    const ssize_t received =
        OsRecordReceive(connection.data.Get(), area, MSG_DONTWAIT, &descriptors, &flags);
    if (received < 0 && errno == EAGAIN) {
        *status = WouldBlock;
        return true;
    }
    if (received <= 0) {
        DropSender(connection, OS_CONNECTION_PEER_KEY);
        *status = ConnectionClosed;
        return true;
    }
    const auto size = static_cast<size_t>(received);
    if (size < OS_FRAME_HEADER_SIZE) {
        *status = FrameMalformed;
        return true;
    }
    uint8_t encoded[OS_FRAME_HEADER_SIZE];
    std::memcpy(encoded, area.data(), sizeof encoded);
    *status = OsFrameHeaderDecode(encoded, &taken->header);
    if (*status != Success) {
        OsConnectionFrameAnswer(connection.ack.Get(), taken->header.sequence, *status);
        return true;
    }
    switch (taken->header.kind) {
    case osFrameKindT::Link:
        OsLinkMemberAdd(connection, size, std::move(descriptors));
        return false;
    case osFrameKindT::Object:
        connection.kept = osKeptFrameT{taken->header,
                                       {area.begin(), area.begin() + received},
                                       std::move(descriptors),
                                       flags};
        BellRing(connection);
        *status = FrameKindMismatch;
        return true;
    case osFrameKindT::Pack:
        // Once unpacked, the caller finds the first of its frames pending.
        if ((flags & MSG_TRUNC) != 0 || !descriptors.empty()) {
            *status = FrameMalformed;
            OsConnectionFrameAnswer(connection.ack.Get(), taken->header.sequence, *status);
            return true;
        }
        *status = PackUnpack(connection, connection.ack.Get(), taken->header, {area.data(), size});
        return *status != Success;
    case osFrameKindT::Data:
    case osFrameKindT::Reference:
        break;
    }
    taken->payload = {area.data() + OS_FRAME_HEADER_SIZE, size - OS_FRAME_HEADER_SIZE};
    taken->flags = flags;
    taken->descriptors = !descriptors.empty();
    return true;
}

osKeptFrameT OsConnectionKeptTake(osConnectionRecordT &connection)
{
    osKeptFrameT frame = std::move(*connection.kept);
    connection.kept.reset();
    BellSilence(connection);
    return frame;
}

osErrorT OsConnectionWatchBegin(osConnectionRecordT &connection)
{
    if (connection.belled.load(std::memory_order_acquire)) {
        return Success;
    }
    std::lock_guard guard(connection.receiveLock);
    if (!connection.bell.Valid()) {
        osFdT bell(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!bell.Valid() || !Watch(connection, bell.Get(), OS_CONNECTION_BELL_KEY)) {
            return OsErrorFromErrno(errno);
        }
        connection.bell = std::move(bell);
    }
    BellRing(connection);
    connection.belled.store(true, std::memory_order_release);
    return Success;
}

void OsConnectionFrameWait(osConnectionRecordT &connection)
{
    heldAnswer_t.Send();
    {
        std::lock_guard guard(connection.receiveLock);
        if (FrameHeld(connection)) {
            return;
        }
    }
    pollfd ready = {connection.readable.Get(), POLLIN, 0};
    ::poll(&ready, 1, -1);
}

void OsConnectionFrameDiscard(const osFrameSourceT &source)
{
    if (source.pending != nullptr) {
        PendingPop(*source.pending);
        return;
    }
    // A record read into a short buffer loses its remainder (and any
    // descriptors it carried).
    uint8_t byte;
    while (OsSocketReceive(source.data, &byte, sizeof byte, MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
}

ssize_t OsConnectionFrameRead(const osFrameSourceT &source,
                              uint8_t (&header)[OS_FRAME_HEADER_SIZE], std::span<uint8_t> bytes,
                              int *flags)
{
    if (source.pending != nullptr) {
        const std::vector<uint8_t> &frame = source.pending->pending.front();
        const size_t head = std::min(frame.size(), sizeof header);
        std::memcpy(header, frame.data(), head);
        const size_t body = std::min(frame.size() - head, bytes.size());
        if (body != 0) {
            std::memcpy(bytes.data(), frame.data() + head, body);
        }
        *flags = frame.size() > head + body ? MSG_TRUNC : 0;
        PendingPop(*source.pending);
        return static_cast<ssize_t>(head + body);
    }
    iovec parts[2] = {{header, sizeof header}, {bytes.data(), bytes.size()}};
    msghdr message = {};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    ssize_t received;
    do {
        received = OsSocketReceiveMessage(source.data, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    *flags = message.msg_flags;
    return received;
}

void OsConnectionFrameAnswer(int ack, uint32_t sequence, osErrorT status)
{
    uint8_t encoded[OS_FRAME_ACK_SIZE];
    OsFrameAckEncode(osFrameAckT{sequence, status}, encoded);
    // A sender that has gone needs no answer.
    while (OsSocketSend(ack, encoded, sizeof encoded, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
           errno == EINTR) {
    }
}

void OsConnectionSourceAnswer(const osFrameSourceT &source, uint32_t sequence, osErrorT status)
{
    if (!source.takenAhead) {
        OsConnectionFrameAnswer(source.ack, sequence, status);
    }
}

osErrorT OsConnectionImport(osFdT data, osFdT ack, std::shared_ptr<osRecordT> *record)
{
    if (!OsFdIsSeqPacketSocket(data.Get()) || !OsFdIsSeqPacketSocket(ack.Get())) {
        return IllegalDescriptor;
    }
    std::shared_ptr<osConnectionRecordT> connection;
    osErrorT error = OsConnectionRecordMake(std::move(data), std::move(ack), &connection);
    if (error == Success) {
        *record = std::move(connection);
    }
    return error;
}

osErrorT OsConnectionCreatePair(osObjectT *endA, osObjectT *endB)
{
    if (endA == nullptr || endB == nullptr) {
        return IllegalParameter;
    }
    int data[2];
    int ack[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, data) != 0) {
        return OsErrorFromErrno(errno);
    }
    osFdT dataA(data[0]);
    osFdT dataB(data[1]);
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ack) != 0) {
        return OsErrorFromErrno(errno);
    }
    osFdT ackA(ack[0]);
    osFdT ackB(ack[1]);
    std::shared_ptr<osConnectionRecordT> a;
    std::shared_ptr<osConnectionRecordT> b;
    osErrorT error = OsConnectionRecordMake(std::move(dataA), std::move(ackA), &a);
    if (error == Success) {
        error = OsConnectionRecordMake(std::move(dataB), std::move(ackB), &b);
    }
    if (error == Success) {
        error = OsObjectInstall(a, endA);
    }
    if (error != Success) {
        return error;
    }
    error = OsObjectInstall(b, endB);
    if (error != Success) {
        OsObjectClose(*endA);
    }
    return error;
}
