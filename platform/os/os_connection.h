// Connection ends: a data socket carrying frames and an acknowledgement
// socket carrying the peer's answers, so that answers never mix with
// frames. An end whose peer was registered linkable also receives from the
// members the resource manager attached to it, one pair of sockets per
// procurer, and answers each frame on the socket it came from. Internal to
// the operating-system layer.
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <sys/types.h>

#include "os.h"
#include "os_fd.h"
#include "os_frame.h"
#include "os_object.h"

// The sockets of one further sender attached to a receiving end.
struct osConnectionMemberT {
    osFdT data;
    osFdT ack;
};

// An object frame of the peer that a receive of data read whole from the
// socket (OsConnectionFrameTake): it stays, ahead of everything else, for
// OsConnectionReceiveObject, as it would have stayed on the socket.
struct osKeptFrameT {
    osFrameHeaderT header{};
    std::vector<uint8_t> bytes;  // header and payload as they came
    std::vector<osFdT> descriptors;
    int flags = 0;  // of the read: MSG_TRUNC, MSG_CTRUNC
};

struct osConnectionRecordT : osRecordT {
    osConnectionRecordT() : osRecordT(osKindT::Connection) {}

    osFdT data;      // SOCK_SEQPACKET: frames out and in
    osFdT ack;       // SOCK_SEQPACKET: answers to our frames in, ours out
    osFdT readable;  // epoll over data and every member's data socket
    std::mutex sendLock;     // one frame and its answer at a time
    std::mutex receiveLock;  // one frame taken at a time; guards the fields below
    uint32_t sequence = 0;   // of the last frame sent; under sendLock

    std::map<uint64_t, osConnectionMemberT> members;  // by epoll key (from 1)
    uint64_t nextMember = 1;
    bool peerGone = false;  // the data socket's peer has closed
    // Frames of the peer that came folded into one of its answers (header
    // and payload each), taken before anything on the sockets. The peer
    // folds a frame only while it holds its sendLock with every earlier
    // frame of its own answered, so these come first. The frames of a pack
    // wait here too once it is read: it was the first record on its socket.
    std::deque<std::vector<uint8_t>> pending;
    std::vector<uint8_t> spare;  // the storage of the last one let go, for the next
    std::optional<osKeptFrameT> kept;  // taken before the pending frames
    // Once an activity or the agent has watched `readable`, an eventfd in
    // it rings while a frame is pending or kept, so that their epoll sees
    // it too. A synchronous receive looks at them itself and needs no bell.
    osFdT bell;
    bool rung = false;
    // Set once the bell is made: from then on every change of what is held
    // rings or silences it, so a further watcher has nothing to set up.
    std::atomic<bool> belled{false};
};

// The longest payload a frame folded into an answer carries.
inline constexpr size_t OS_FRAME_FOLD_PAYLOAD_MAX = 4096;

// Where a frame waits: the socket it is read from and the one its answer
// goes to; or, with `pending`, the first of that record's pending frames
// (read under its receiveLock) instead of the socket; or, with `kept`, that
// record's kept frame.
struct osFrameSourceT {
    int data = -1;
    int ack = -1;
    osConnectionRecordT *pending = nullptr;
    osConnectionRecordT *kept = nullptr;
    // A pending frame marked OS_FRAME_TAKEN_AHEAD: its sender waits for no
    // answer, so none goes (OsConnectionSourceAnswer).
    bool takenAhead = false;
};

// A frame received but not answered yet: the answer goes to `ack`.
struct osDeferredAnswerT {
    osFdT ack;
    uint32_t sequence = 0;
};

// A record on two sockets (with its epoll instance).
osErrorT OsConnectionRecordMake(osFdT data, osFdT ack, std::shared_ptr<osConnectionRecordT> *record);

// Sends one frame (its header, the payload and any descriptors) and waits
// for the peer's answer, which is returned. `number` names the connection in
// the frame trace. A data frame sent with `replyAwaited` carries
// `replyCapacity` (OS_FRAME_REPLY_CAPACITY).
osErrorT OsConnectionFrameSend(osConnectionRecordT &connection, osObjectT number,
                               osFrameKindT kind, uint32_t byteCount,
                               std::span<const uint8_t> payload, std::span<const int> descriptors,
                               bool replyAwaited = false, uint32_t replyCapacity = 0);

// The answer a thread holds for a frame marked OS_FRAME_REPLY_AWAITED that
// one of its activities took: sent with the thread's next frame (just after
// it), before the thread waits for anything, and when it ends. Holding a
// second answer sends the first. `replyCapacity` is the one the frame
// announced: a next frame no longer than that goes taken ahead.
void OsConnectionAnswerHold(std::shared_ptr<osRecordT> connection, uint32_t sequence,
                            uint32_t replyCapacity);
void OsConnectionAnswerRelease();
// True while the calling thread holds an answer.
bool OsConnectionAnswerHeld();

// Takes the next frame for an activity of the calling thread (as
// OsConnectionReceiveNext without a deferred answer); the answer to a frame
// whose sender awaits a reply is held (OsConnectionAnswerHold).
osErrorT OsConnectionReceiveForActivity(const std::shared_ptr<osRecordT> &connection,
                                        osBufferT &buffer);
// The most answers a series of frames leaves outstanding.
inline constexpr size_t OS_CONNECTION_SERIES_WINDOW = 32;

// Sends data frames one after the other, each with its own answer, but
// without waiting for one answer before the next frame goes: the status is
// the first answer that is not Success. After it (or a send that fails) no
// further frame is sent; frames already sent behind a refused one stay sent
// and are answered as the receiver takes them. With a `receiveCapacity`
// (the receiver takes each frame into a buffer of at least that many
// bytes), consecutive frames that fit it go together in packs, each
// answered once when the receiver unpacks it into its pending queue.
osErrorT OsConnectionFrameSendSeries(osConnectionRecordT &connection, osObjectT number,
                                     std::span<const std::span<const uint8_t>> payloads,
                                     uint32_t receiveCapacity = 0);
// Finds the next frame to take, without waiting; call with receiveLock held.
// A kept frame comes first, then the pending ones. Link frames are taken on
// the way (their member is attached) and members whose sender has gone are
// dropped. WouldBlock when no frame waits; ConnectionClosed when no sender
// is left; FrameMalformed for a frame too short for a header or of no known
// kind (it is dropped).
osErrorT OsConnectionFrameNext(osConnectionRecordT &connection, osFrameSourceT *source,
                               osFrameHeaderT *header);
// The most payload bytes of a frame that OsConnectionFrameTake reads.
inline constexpr size_t OS_FRAME_TAKE_PAYLOAD_MAX = 4096;
// Where OsConnectionFrameTake reads a frame: its header, the most payload
// it takes, and a byte more, so that a frame longer than its header says is
// seen to be.
using osFrameTakeAreaT =
    std::array<uint8_t, OS_FRAME_HEADER_SIZE + OS_FRAME_TAKE_PAYLOAD_MAX + 1>;
// A pack read whole fits the area.
static_assert(OS_FRAME_PACK_PAYLOAD_MAX <= OS_FRAME_TAKE_PAYLOAD_MAX);

// A frame read whole by OsConnectionFrameTake.
struct osFrameTakenT {
    osFrameHeaderT header{};
    std::span<const uint8_t> payload;  // what came after the header, in the area
    int flags = 0;                     // of the read: MSG_TRUNC, MSG_CTRUNC
    bool descriptors = false;          // it came with descriptors (now closed)
};

// Whether a receive of data into `capacity` bytes may take the next frame
// with OsConnectionFrameTake: the peer's socket is the only place a frame
// can be (nothing kept or pending, no members) and the frame fits the area.
// Call with receiveLock held.
bool OsConnectionFrameTakeable(const osConnectionRecordT &connection, uint32_t capacity);
// Reads the peer's next frame whole, with one call instead of a look at its
// header and a read, for a receive of data; call with receiveLock held when
// OsConnectionFrameTakeable. True when that receive has its outcome in
// *status: Success with a data or reference frame in `area` (header first)
// and *taken, which the caller takes or answers as a frame it had looked at;
// FrameKindMismatch with an object frame, now kept; or what
// OsConnectionFrameNext gives for a frame it drops, a sender gone or none
// there. False when it was a link frame, whose member is now attached, or
// a pack, whose frames are now pending: the caller looks for its frame with
// OsConnectionFrameNext. A pack that does not hold together is dropped
// (FrameMalformed, answered).
bool OsConnectionFrameTake(osConnectionRecordT &connection, osFrameTakeAreaT &area,
                           osFrameTakenT *taken, osErrorT *status);
// Takes the kept frame (call with receiveLock held).
osKeptFrameT OsConnectionKeptTake(osConnectionRecordT &connection);

// Makes `readable` report pending frames from now on (see `bell`); call
// before an epoll of an activity or the agent watches it.
osErrorT OsConnectionWatchBegin(osConnectionRecordT &connection);
// Waits until a frame (or the end of a sender) may be there.
void OsConnectionFrameWait(osConnectionRecordT &connection);
// Drops the next frame of the source unread.
void OsConnectionFrameDiscard(const osFrameSourceT &source);
// Takes the source's next frame into `header` and `bytes` (its payload), as
// a recvmsg without descriptors on its data socket does: the bytes taken
// (header included) or -1 with errno set; *flags gets MSG_TRUNC when the
// frame was longer.
ssize_t OsConnectionFrameRead(const osFrameSourceT &source,
                              uint8_t (&header)[OS_FRAME_HEADER_SIZE], std::span<uint8_t> bytes,
                              int *flags);
// Answers the frame of `sequence` on the acknowledgement socket `ack`.
void OsConnectionFrameAnswer(int ack, uint32_t sequence, osErrorT status);
// Answers the source's frame of `sequence`, unless it came taken ahead.
void OsConnectionSourceAnswer(const osFrameSourceT &source, uint32_t sequence, osErrorT status);

// Takes the next frame into the buffer (as OsConnectionReceive does) without
// waiting: WouldBlock when none waits. With `deferred`, a frame received
// whole is not answered yet: where and how to answer it is given instead.
// Call without receiveLock.
osErrorT OsConnectionReceiveNext(osConnectionRecordT &connection, osBufferT &buffer,
                                 osDeferredAnswerT *deferred);

// A record for a connection end received from elsewhere.
osErrorT OsConnectionImport(osFdT data, osFdT ack, std::shared_ptr<osRecordT> *record);
