// The port attachments' record and the routines their kinds share.
// Internal to the attachments.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <sys/uio.h>

#include "os_fd.h"
#include "switchkit_attach.h"

// What a kind of attachment does itself; the shared code counts, pads and
// reports around it.
struct switchKitAttachOpsT {
    // Sends one frame of at least SWITCHKIT_ATTACH_FRAME_MIN bytes: GT_OK or GT_FAIL.
    GT_STATUS (*send)(switchKitAttachmentT *attachment, const uint8_t *frame, uint32_t length);
    // Hands on at most budget frames that wait; their number.
    uint32_t (*receive)(switchKitAttachmentT *attachment, uint32_t budget);
    // The carrier, where the kind has one of its own; null otherwise.
    GT_STATUS (*carrierSet)(switchKitAttachmentT *attachment, bool up);
    // Where the kind sends in batches: queues a frame as send does (and
    // counts what it sends itself), and sends the queue. Null otherwise.
    GT_STATUS (*queue)(switchKitAttachmentT *attachment, const uint8_t *frame, uint32_t length);
    GT_STATUS (*flush)(switchKitAttachmentT *attachment);
    // What the host dropped before the kind read it, since the last call;
    // null where the host tells nothing.
    uint64_t (*overrunsTake)(switchKitAttachmentT *attachment);
};

struct switchKitPacketBatchT;
struct switchKitPairT;

struct switchKitAttachmentT {
    switchKitAttachKindT kind = switchKitAttachKindT::None;
    const switchKitAttachOpsT *ops = nullptr;
    std::string name;  // the interface's
    switchKitAttachHandlersT handlers{};
    osFdT waitFd;  // an epoll set over the descriptors below (the pair's event)
    osFdT dataFd;  // the TAP's descriptor or the packet socket
    osFdT linkFd;  // the routing socket whose link messages the link follows
    int ifIndex = 0;
    bool linkKnown = false;
    std::atomic<bool> linkUp{false};
    std::atomic<uint64_t> framesIn{0};
    std::atomic<uint64_t> framesOut{0};
    std::atomic<uint64_t> dropsIn{0};
    std::atomic<uint64_t> dropsOut{0};
    std::atomic<uint64_t> tagsRestored{0};
    std::atomic<uint64_t> checksumsCompleted{0};
    std::atomic<uint64_t> overruns{0};
    std::atomic<uint64_t> segmented{0};
    // The packet socket reads and writes each frame behind a virtio-net
    // header: its offload metadata (segmentation, checksum).
    bool offloadHeader = false;
    std::vector<uint8_t> buffer;                   // one received frame (TAP, pair)
    std::shared_ptr<switchKitPacketBatchT> batch;  // a packet socket's batches
    std::shared_ptr<switchKitPairT> pair;
    uint32_t pairEnd = 0;
};

// The kinds' openers: GT_OK, or GT_FAIL with the reason (the record is
// closed by the caller).
GT_STATUS SwitchKitAttachTapOpen(switchKitAttachmentT *attachment, std::string *reason);
GT_STATUS SwitchKitAttachPacketOpen(switchKitAttachmentT *attachment, std::string *reason);

// The receive ring of a packet socket (TPACKET_V2): 4,096 slots of 2 KB
// one after another, in blocks of 64, each slot with room in front of the
// frame for the tag put back, so a burst of a few thousand frames waits
// whole while the device's thread is kept from its CPU. A frame larger
// than its slot is marked there as a copy and read whole from the socket.
inline constexpr uint32_t SWITCHKIT_ATTACH_RING_SLOT_BYTES = 2048;
inline constexpr uint32_t SWITCHKIT_ATTACH_RING_BLOCK_BYTES = 1 << 17;
inline constexpr uint32_t SWITCHKIT_ATTACH_RING_BLOCKS = 64;
inline constexpr uint32_t SWITCHKIT_ATTACH_RING_SLOTS =
    SWITCHKIT_ATTACH_RING_BLOCKS * (SWITCHKIT_ATTACH_RING_BLOCK_BYTES / SWITCHKIT_ATTACH_RING_SLOT_BYTES);
inline constexpr size_t SWITCHKIT_ATTACH_RING_BYTES =
    size_t{SWITCHKIT_ATTACH_RING_BLOCK_BYTES} * SWITCHKIT_ATTACH_RING_BLOCKS;
// Gives the attachment a packet socket's routines and batches over its
// dataFd, receiving from the mapped ring (SWITCHKIT_ATTACH_RING_BYTES long;
// unmapped when the attachment closes) or, for null, from the socket.
void SwitchKitAttachPacketUse(switchKitAttachmentT *attachment, uint8_t *ring);
// A packet socket's sender thread (switchkit_attach_send.h): started on
// request, stopped with what it still queues sent before the socket closes.
GT_STATUS SwitchKitAttachPacketSenderStart(switchKitAttachmentT *attachment);
void SwitchKitAttachPacketSenderStop(switchKitAttachmentT *attachment);
// The vectors a packet socket sends a frame from: its offload header
// (asking for nothing) where the socket takes one, then the frame; their
// number (at most 2).
uint32_t SwitchKitAttachPacketVectors(const switchKitAttachmentT *attachment, const uint8_t *frame,
                                     uint32_t length, iovec *vectors);
// Sends one frame on the packet socket at once: GT_OK or GT_FAIL.
GT_STATUS SwitchKitAttachPacketSendOne(switchKitAttachmentT *attachment, const uint8_t *frame,
                                       uint32_t length);
// True, once per call (*retried), when a system call failed with the error
// an interface's down left pending: the call is made again.
bool SwitchKitAttachDownRetry(bool *retried);
// Detaches a closing end from its pair (the pair goes with its last end).
void SwitchKitAttachPairEndClose(switchKitAttachmentT *attachment);

// Makes the epoll set of waitFd and adds fd to it; GT_FAIL with the reason.
GT_STATUS SwitchKitAttachWaitAdd(switchKitAttachmentT *attachment, int fd, std::string *reason);

// The link of attachment->ifIndex: opens the routing socket, asks for the
// interface's state and reports it. GT_FAIL with the reason.
GT_STATUS SwitchKitAttachLinkOpen(switchKitAttachmentT *attachment, std::string *reason);
// Takes the link messages that wait and reports a change.
void SwitchKitAttachLinkReceive(switchKitAttachmentT *attachment);

// Records the link and calls the link routine when it changed (or was not
// known yet).
void SwitchKitAttachLinkReport(switchKitAttachmentT *attachment, bool up);
// Counts a frame in and hands it to the frame routine, padded.
void SwitchKitAttachFrameDeliver(switchKitAttachmentT *attachment, const uint8_t *frame,
                                 uint32_t length);

// The frame fix-ups of a packet socket's receive.
// Puts an 802.1Q tag (tpid, tci) back after the MAC addresses of a frame
// that starts at frame[SWITCHKIT_ATTACH_TAG_ROOM]; the frame then starts at
// frame[0] and is 4 bytes longer. False for a frame shorter than its MAC
// addresses.
inline constexpr uint32_t SWITCHKIT_ATTACH_TAG_ROOM = 4;
bool SwitchKitAttachTagRestore(uint8_t *frame, uint32_t length, uint16_t tpid, uint16_t tci);
// Completes the TCP or UDP checksum of an IPv4 or IPv6 frame (tagged or
// not) whose sender left it to the hardware. False, the frame unchanged,
// when it is no whole unfragmented TCP or UDP packet.
bool SwitchKitAttachChecksumComplete(uint8_t *frame, uint32_t length);

// The frame's header offsets that checksums and segmentation work from.
struct switchKitTransportT {
    uint32_t network;  // the IP header's offset
    uint32_t at;       // the TCP or UDP header's
    uint32_t length;   // from there to the end of the IP packet
    uint8_t protocol;
    uint8_t version;  // 4 or 6
    uint64_t pseudoSum;
};
// Finds the IP packet of an Ethernet frame (up to two tags) and its TCP or
// UDP header: false when it is no whole unfragmented IPv4 or IPv6 packet.
bool SwitchKitAttachTransportFind(const uint8_t *frame, uint32_t length, switchKitTransportT *transport);
// The internet checksum of count bytes.
uint16_t SwitchKitAttachInternetChecksum(const uint8_t *bytes, uint32_t count);

// The header a packet socket puts in front of each frame when asked for
// offload metadata (a virtio-net header, in the host's byte order).
struct switchKitOffloadHeaderT {
    uint8_t flags;
    uint8_t gsoType;
    uint16_t headerLength;  // a hint only
    uint16_t gsoSize;       // the largest payload of one segment
    uint16_t checksumStart;
    uint16_t checksumOffset;
};
static_assert(sizeof(switchKitOffloadHeaderT) == 10);
inline constexpr uint8_t SWITCHKIT_GSO_NONE = 0;
inline constexpr uint8_t SWITCHKIT_GSO_TCPV4 = 1;
inline constexpr uint8_t SWITCHKIT_GSO_TCPV6 = 4;
inline constexpr uint8_t SWITCHKIT_GSO_UDP_L4 = 5;  // each segment a datagram of its own
inline constexpr uint8_t SWITCHKIT_GSO_ECN = 0x80;  // a bit over the type
inline constexpr uint8_t SWITCHKIT_OFFLOAD_NEEDS_CHECKSUM = 1;  // flags: the checksum is left to do
// Cuts a TCP (IPv4 or IPv6) or UDP super-frame into frames of at most
// gsoSize payload bytes each, as a NIC's segmentation offload would, with
// their IP lengths, IPv4 identifications and header checksums, TCP
// sequence numbers and flags and TCP/UDP checksums completed, and hands
// them on in order. False, nothing handed on, for a frame that does not
// match its header, would give segments over SWITCHKIT_ATTACH_FRAME_MAX or
// more than SWITCHKIT_WIRE_SEGMENTS_MAX segments; scratch holds one segment.
bool SwitchKitAttachSegment(switchKitAttachmentT *attachment, const uint8_t *frame, uint32_t length,
                            const switchKitOffloadHeaderT &offload, uint8_t *scratch);

// Completes the checksum a sender left to the hardware where its offload
// header says: the internet checksum of the frame from `start` on (the
// field at start + offset holding the pseudo-header's sum) into that
// field. False, the frame unchanged, when the field lies outside it.
bool SwitchKitAttachChecksumAt(uint8_t *frame, uint32_t length, uint32_t start, uint32_t offset);

// A host call's failure as a reason: "WHAT: strerror", with the capability
// a permission failure lacks.
std::string SwitchKitAttachErrnoText(const std::string &what, int error, const char *capability);
