// A port attached to a Linux interface (a veth end) through a raw packet
// socket: every frame of the interface, in promiscuous mode, without those
// the socket sends itself. The kernel takes an 802.1Q tag off a frame
// before the socket sees it, leaves the checksums of locally sent TCP/UDP
// packets to the hardware and hands over a local sender's TCP (and UDP)
// data as super-frames of up to 64 KB for the hardware to segment, since
// the interface offers those offloads: the tag comes back from the
// socket's auxiliary data, and each frame comes behind a virtio-net header
// saying what is left to do, so a super-frame is segmented here and every
// checksum completed. The port sees the frames as they were on the wire
// whatever offloads the host left on. Frames are sent behind a header that
// asks for nothing: their checksums are complete already.
// Frames are received from a ring the kernel writes them into (the
// sender's context pays the copy, the receiver no system call per frame;
// frames too large for a ring slot, super-frames among them, come through
// the socket's queue whole, one at a time), or from the socket's queue
// where the host gives no ring, and sent in batches when queued. The far
// end's carrier follows the interface's up flag (a veth's peer has its
// carrier while this end is up).
// An interface taken down leaves ENETDOWN pending on the socket: the next
// call that looks at the socket's errors fails with it in place of its own
// work and clears it, so each call here that fails so is made once more
// (where the interface is still down, a send fails again).
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <endian.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <vector>

#include "switchkit_attach_int.h"
#include "switchkit_attach_send.h"

namespace {

constexpr char capability_f[] = "CAP_NET_RAW";
constexpr uint16_t tpidDefault_f = 0x8100;
constexpr int receiveBufferBytes_f = 4 << 20;
// The largest frame the socket's queue hands over: an IP packet of 64 KB
// (a super-frame) behind an Ethernet header and two tags.
constexpr uint32_t queuedMax_f = 65536 + 64;
// The header each frame comes and goes behind, where offloadHeader is set;
// zero asks for nothing.
const switchKitOffloadHeaderT noOffload_f{};

}  // namespace

bool SwitchKitAttachDownRetry(bool *retried)
{
    if (errno != ENETDOWN || *retried)
        return false;
    *retried = true;
    return true;
}

uint32_t SwitchKitAttachPacketVectors(const switchKitAttachmentT *attachment, const uint8_t *frame,
                                     uint32_t length, iovec *vectors)
{
    uint32_t count = 0;
    if (attachment->offloadHeader)
        vectors[count++] = {const_cast<switchKitOffloadHeaderT *>(&noOffload_f), sizeof noOffload_f};
    vectors[count++] = {const_cast<uint8_t *>(frame), length};
    return count;
}

GT_STATUS SwitchKitAttachPacketSendOne(switchKitAttachmentT *attachment, const uint8_t *frame,
                                       uint32_t length)
{
    std::array<iovec, 2> vectors{};
    msghdr message{};
    message.msg_iov = vectors.data();
    message.msg_iovlen = SwitchKitAttachPacketVectors(attachment, frame, length, vectors.data());
    const ssize_t whole = static_cast<ssize_t>(length + (attachment->offloadHeader ? sizeof noOffload_f : 0));
    bool retried = false;
    for (;;) {
        const ssize_t sent = sendmsg(attachment->dataFd.Get(), &message, MSG_DONTWAIT);
        if (sent == whole)
            return GT_OK;
        if (sent < 0 && (errno == EINTR || SwitchKitAttachDownRetry(&retried)))
            continue;
        return GT_FAIL;
    }
}

// The receive buffers and the send queue, made once with the attachment.
struct switchKitPacketBatchT {
    // A frame of the socket's queue, behind room for its tag.
    std::vector<uint8_t> queued = std::vector<uint8_t>(SWITCHKIT_ATTACH_TAG_ROOM + queuedMax_f);
    // One segment of a super-frame.
    std::vector<uint8_t> segment = std::vector<uint8_t>(SWITCHKIT_ATTACH_FRAME_MAX);
    switchKitOffloadHeaderT offload{};
    struct alignas(cmsghdr) controlT {
        uint8_t bytes[CMSG_SPACE(sizeof(tpacket_auxdata))];
    };
    controlT control;

    // The receive ring, mapped; null where the host gave none.
    uint8_t *ring = nullptr;
    uint32_t ringNext = 0;  // the slot to look at next

    switchKitPacketBatchT() = default;
    switchKitPacketBatchT(const switchKitPacketBatchT &) = delete;
    switchKitPacketBatchT &operator=(const switchKitPacketBatchT &) = delete;
    ~switchKitPacketBatchT()
    {
        if (ring != nullptr)
            munmap(ring, SWITCHKIT_ATTACH_RING_BYTES);
    }

    switchKitSendLanesT sendLanes;  // any thread may queue and flush
};

namespace {


// Clears the socket's pending error. The socket polls readable while one
// is pending, so an owner woken with nothing in the ring would be woken
// again at once until it is cleared.
void pendingErrorTake_f(switchKitAttachmentT *attachment)
{
    int error = 0;
    socklen_t length = sizeof error;
    (void)getsockopt(attachment->dataFd.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
}

// The frame's auxiliary data; false when the message carries none.
bool auxiliaryFind_f(const msghdr &message, tpacket_auxdata *auxiliary)
{
    for (cmsghdr *control = CMSG_FIRSTHDR(&message); control != nullptr;
         control = CMSG_NXTHDR(const_cast<msghdr *>(&message), control)) {
        if (control->cmsg_level == SOL_PACKET && control->cmsg_type == PACKET_AUXDATA &&
            control->cmsg_len >= CMSG_LEN(sizeof *auxiliary)) {
            std::memcpy(auxiliary, CMSG_DATA(control), sizeof *auxiliary);
            return true;
        }
    }
    return false;
}

// One received frame, at TAG_ROOM into its slot, with what the kernel said
// of it (its status bits, its tag's TPID and TCI, its offload header or
// null): its tag back, then segmented where it is a super-frame, or its
// checksum completed; handed on.
void frameFix_f(switchKitAttachmentT *attachment, uint8_t *slot, uint32_t length, uint32_t status,
                uint16_t vlanTpid, uint16_t vlanTci, const switchKitOffloadHeaderT *offload)
{
    uint8_t *frame = slot + SWITCHKIT_ATTACH_TAG_ROOM;
    uint32_t tagBytes = 0;
    if ((status & TP_STATUS_VLAN_VALID) != 0) {
        const uint16_t tpid = (status & TP_STATUS_VLAN_TPID_VALID) != 0 ? vlanTpid : tpidDefault_f;
        if (!SwitchKitAttachTagRestore(slot, length, tpid, vlanTci)) {
            attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        frame = slot;
        tagBytes = SWITCHKIT_ATTACH_TAG_ROOM;
        length += tagBytes;
        attachment->tagsRestored.fetch_add(1, std::memory_order_relaxed);
    }
    if (offload != nullptr && (offload->gsoType & ~SWITCHKIT_GSO_ECN) != SWITCHKIT_GSO_NONE) {
        if (!SwitchKitAttachSegment(attachment, frame, length, *offload, attachment->batch->segment.data()))
            attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (length > SWITCHKIT_ATTACH_FRAME_MAX) {
        attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // The offload header names the field, whatever lies in front of it
    // (IPv6 extension headers, a tunnel); the kernel counts its start
    // without the tag it took off.
    bool completed = false;
    if (offload != nullptr && (offload->flags & SWITCHKIT_OFFLOAD_NEEDS_CHECKSUM) != 0)
        completed = SwitchKitAttachChecksumAt(frame, length, le16toh(offload->checksumStart) + tagBytes,
                                              le16toh(offload->checksumOffset));
    else if ((status & TP_STATUS_CSUMNOTREADY) != 0)
        completed = SwitchKitAttachChecksumComplete(frame, length);
    if (completed)
        attachment->checksumsCompleted.fetch_add(1, std::memory_order_relaxed);
    SwitchKitAttachFrameDeliver(attachment, frame, length);
}

// The frame read from the socket into the queued buffer, its offload
// header (where the socket gives one) and length as recvmsg gave them.
void frameTake_f(switchKitAttachmentT *attachment, const msghdr &message, size_t got)
{
    switchKitPacketBatchT &batch = *attachment->batch;
    const size_t headerBytes = attachment->offloadHeader ? sizeof batch.offload : 0;
    if ((message.msg_flags & MSG_TRUNC) != 0 || got < headerBytes) {
        attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    tpacket_auxdata auxiliary{};
    if (!auxiliaryFind_f(message, &auxiliary))
        auxiliary = {};
    frameFix_f(attachment, batch.queued.data(), static_cast<uint32_t>(got - headerBytes), auxiliary.tp_status,
               auxiliary.tp_vlan_tpid, auxiliary.tp_vlan_tci, attachment->offloadHeader ? &batch.offload : nullptr);
}

// Reads frames from the socket, one at a time, while fewer than budget
// were handed on (a super-frame may be any of them); their number, each
// frame read counting at least one, or 0 when none waited.
uint32_t socketReceive_f(switchKitAttachmentT *attachment, uint32_t budget);

// What one frame read costs against a read's budget: the frames it handed
// on (a super-frame's segments), at least one (a frame dropped).
uint32_t readCost_f(const switchKitAttachmentT *attachment, uint64_t framesBefore)
{
    const uint64_t handed = attachment->framesIn.load(std::memory_order_relaxed) - framesBefore;
    return handed > 1 ? static_cast<uint32_t>(handed) : 1;
}

// The ring's slots the kernel handed over, in order, each given back once
// its frame went on; a slot marked as a copy stands for the next frame of
// the socket's queue. The kernel queues a copy only with its slot, under
// the same lock, but marks the slot after it has filled it: the queue is
// read only for a slot so marked, never while the ring waits, or a copy
// would be taken before its slot (and the slot then counted as a drop, or
// given a later copy out of order).
uint32_t ringReceive_f(switchKitAttachmentT *attachment, uint32_t budget)
{
    switchKitPacketBatchT &batch = *attachment->batch;
    uint32_t taken = 0;
    while (taken < budget) {
        uint8_t *slot = batch.ring + size_t{batch.ringNext} * SWITCHKIT_ATTACH_RING_SLOT_BYTES;
        auto *header = reinterpret_cast<tpacket2_hdr *>(slot);
        std::atomic_ref<uint32_t> status(header->tp_status);
        const uint32_t bits = status.load(std::memory_order_acquire);
        if ((bits & TP_STATUS_USER) == 0)
            break;
        const uint64_t framesBefore = attachment->framesIn.load(std::memory_order_relaxed);
        if ((bits & TP_STATUS_COPY) != 0) {
            if (socketReceive_f(attachment, 1) == 0)
                attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
        } else if (header->tp_snaplen < header->tp_len) {
            // Too large for its slot, and no room for its copy.
            attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
        } else {
            // The offload header lies right in front of the frame, where
            // the tag may be put back: it is read first.
            switchKitOffloadHeaderT offload{};
            if (attachment->offloadHeader)
                std::memcpy(&offload, slot + header->tp_mac - sizeof offload, sizeof offload);
            frameFix_f(attachment, slot + header->tp_mac - SWITCHKIT_ATTACH_TAG_ROOM, header->tp_snaplen,
                       bits, header->tp_vlan_tpid, header->tp_vlan_tci,
                       attachment->offloadHeader ? &offload : nullptr);
        }
        status.store(TP_STATUS_KERNEL, std::memory_order_release);
        batch.ringNext = (batch.ringNext + 1) % SWITCHKIT_ATTACH_RING_SLOTS;
        taken += readCost_f(attachment, framesBefore);
    }
    if (taken == 0)
        pendingErrorTake_f(attachment);
    return taken;
}

uint32_t packetReceive_f(switchKitAttachmentT *attachment, uint32_t budget)
{
    return attachment->batch->ring != nullptr ? ringReceive_f(attachment, budget)
                                              : socketReceive_f(attachment, budget);
}

uint32_t socketReceive_f(switchKitAttachmentT *attachment, uint32_t budget)
{
    switchKitPacketBatchT &batch = *attachment->batch;
    uint32_t taken = 0;
    bool retried = false;
    while (taken < budget) {
        std::array<iovec, 2> vectors{};
        uint32_t count = 0;
        if (attachment->offloadHeader)
            vectors[count++] = {&batch.offload, sizeof batch.offload};
        vectors[count++] = {batch.queued.data() + SWITCHKIT_ATTACH_TAG_ROOM, queuedMax_f};
        msghdr message{};
        message.msg_iov = vectors.data();
        message.msg_iovlen = count;
        message.msg_control = batch.control.bytes;
        message.msg_controllen = sizeof batch.control.bytes;
        const ssize_t got = recvmsg(attachment->dataFd.Get(), &message, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || SwitchKitAttachDownRetry(&retried)))
            continue;
        if (got < 0)
            break;
        const uint64_t framesBefore = attachment->framesIn.load(std::memory_order_relaxed);
        frameTake_f(attachment, message, static_cast<size_t>(got));
        taken += readCost_f(attachment, framesBefore);
    }
    return taken;
}

GT_STATUS packetQueue_f(switchKitAttachmentT *attachment, const uint8_t *frame, uint32_t length)
{
    return SwitchKitSendLanesPut(attachment->batch->sendLanes, frame, length);
}

GT_STATUS packetFlush_f(switchKitAttachmentT *attachment)
{
    return SwitchKitSendLanesFlush(attachment->batch->sendLanes);
}

// Takes the interface administratively down or up; a flag already as
// asked is left alone.
GT_STATUS packetCarrierSet_f(switchKitAttachmentT *attachment, bool up)
{
    // The socket's own namespace names the interface, whichever thread asks.
    ifreq request{};
    request.ifr_ifindex = attachment->ifIndex;
    if (ioctl(attachment->dataFd.Get(), SIOCGIFNAME, &request) != 0 ||
        ioctl(attachment->dataFd.Get(), SIOCGIFFLAGS, &request) != 0)
        return GT_FAIL;
    const bool isUp = (request.ifr_flags & IFF_UP) != 0;
    if (isUp == up)
        return GT_OK;
    request.ifr_flags = static_cast<short>(up ? request.ifr_flags | IFF_UP : request.ifr_flags & ~IFF_UP);
    return ioctl(attachment->dataFd.Get(), SIOCSIFFLAGS, &request) == 0 ? GT_OK : GT_FAIL;
}

// The kernel counts the frames it dropped for want of room in the socket's
// receive buffer; each read of the statistics starts them again at 0.
uint64_t packetOverrunsTake_f(switchKitAttachmentT *attachment)
{
    tpacket_stats statistics{};
    socklen_t length = sizeof statistics;
    if (getsockopt(attachment->dataFd.Get(), SOL_PACKET, PACKET_STATISTICS, &statistics, &length) != 0)
        return 0;
    return statistics.tp_drops;
}

// Maps the receive ring (TPACKET_V2, room for the tag in front of each
// frame, a frame too large for its slot read whole from the socket); null
// where the host refuses, which leaves the socket's own queue.
uint8_t *ringOpen_f(int fd)
{
    const int version = TPACKET_V2;
    const int reserve = SWITCHKIT_ATTACH_TAG_ROOM;
    const int copyThreshold = 1;
    tpacket_req request{};
    request.tp_block_size = SWITCHKIT_ATTACH_RING_BLOCK_BYTES;
    request.tp_block_nr = SWITCHKIT_ATTACH_RING_BLOCKS;
    request.tp_frame_size = SWITCHKIT_ATTACH_RING_SLOT_BYTES;
    request.tp_frame_nr = SWITCHKIT_ATTACH_RING_SLOTS;
    if (setsockopt(fd, SOL_PACKET, PACKET_VERSION, &version, sizeof version) != 0 ||
        setsockopt(fd, SOL_PACKET, PACKET_RESERVE, &reserve, sizeof reserve) != 0 ||
        setsockopt(fd, SOL_PACKET, PACKET_COPY_THRESH, &copyThreshold, sizeof copyThreshold) != 0 ||
        setsockopt(fd, SOL_PACKET, PACKET_RX_RING, &request, sizeof request) != 0)
        return nullptr;
    void *mapped = mmap(nullptr, SWITCHKIT_ATTACH_RING_BYTES, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_LOCKED | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED)
        mapped = mmap(nullptr, SWITCHKIT_ATTACH_RING_BYTES, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return mapped != MAP_FAILED ? static_cast<uint8_t *>(mapped) : nullptr;
}

constexpr switchKitAttachOpsT packetOps_f = {SwitchKitAttachPacketSendOne,  packetReceive_f, packetCarrierSet_f,
                                             packetQueue_f, packetFlush_f,   packetOverrunsTake_f};

bool optionSet_f(int fd, int option)
{
    const int on = 1;
    return setsockopt(fd, SOL_PACKET, option, &on, sizeof on) == 0;
}

// The socket's receive buffer holds the frames too large for the ring (and
// every frame where the host gives no ring) while the data path is busy: big
// enough for a burst of a few thousand frames. A process that may not go
// past the host's limit gets the limit.
void receiveBufferSize_f(int fd)
{
    const int bytes = receiveBufferBytes_f;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        (void)setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

}  // namespace

void SwitchKitAttachPacketUse(switchKitAttachmentT *attachment, uint8_t *ring)
{
    attachment->ops = &packetOps_f;
    attachment->batch = std::make_shared<switchKitPacketBatchT>();
    attachment->batch->ring = ring;
    SwitchKitSendLanesInit(attachment->batch->sendLanes, attachment);
}

GT_STATUS SwitchKitAttachPacketSenderStart(switchKitAttachmentT *attachment)
{
    return SwitchKitSendLanesStart(attachment->batch->sendLanes, attachment->name);
}

void SwitchKitAttachPacketSenderStop(switchKitAttachmentT *attachment)
{
    SwitchKitSendLanesStop(attachment->batch->sendLanes);
}

GT_STATUS SwitchKitAttachPacketOpen(switchKitAttachmentT *attachment, std::string *reason)
{
    const std::string what = "if:" + attachment->name;
    SwitchKitAttachPacketUse(attachment, nullptr);
    attachment->ifIndex = static_cast<int>(if_nametoindex(attachment->name.c_str()));
    if (attachment->ifIndex == 0) {
        *reason = what + ": no such interface";
        return GT_FAIL;
    }
    // Bound to its interface before it takes any protocol, so no frame of
    // another interface gets in.
    attachment->dataFd.Reset(socket(AF_PACKET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!attachment->dataFd.Valid()) {
        *reason = SwitchKitAttachErrnoText(what + ": packet socket", errno, capability_f);
        return GT_FAIL;
    }
    const int fd = attachment->dataFd.Get();
    packet_mreq promiscuous{};
    promiscuous.mr_ifindex = attachment->ifIndex;
    promiscuous.mr_type = PACKET_MR_PROMISC;
    sockaddr_ll local{};
    local.sll_family = AF_PACKET;
    local.sll_protocol = htons(ETH_P_ALL);
    local.sll_ifindex = attachment->ifIndex;
    // The offload header is asked for before the ring is made (the host
    // refuses it after), and the ring is there before the socket takes its
    // first frame.
    if (!optionSet_f(fd, PACKET_VNET_HDR)) {
        *reason = SwitchKitAttachErrnoText(what + ": offload header", errno, capability_f);
        return GT_FAIL;
    }
    attachment->offloadHeader = true;
    attachment->batch->ring = ringOpen_f(fd);
    if (!optionSet_f(fd, PACKET_AUXDATA) || !optionSet_f(fd, PACKET_IGNORE_OUTGOING) ||
        setsockopt(fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &promiscuous, sizeof promiscuous) != 0 ||
        bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        *reason = SwitchKitAttachErrnoText(what, errno, capability_f);
        return GT_FAIL;
    }
    receiveBufferSize_f(fd);
    // Frames out go straight to the interface, as a port's MAC sends them,
    // not through a queueing discipline of the host's (best effort).
    (void)optionSet_f(fd, PACKET_QDISC_BYPASS);
    if (SwitchKitAttachWaitAdd(attachment, fd, reason) != GT_OK)
        return GT_FAIL;
    return SwitchKitAttachLinkOpen(attachment, reason);
}
