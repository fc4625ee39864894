// A port attached to a Linux interface (a veth end) through a raw packet
// socket: every frame of the interface, in promiscuous mode, without those
// the socket sends itself. The kernel takes an 802.1Q tag off a frame
// before the socket sees it and leaves the checksums of locally sent
// TCP/UDP packets to the hardware; both come back from the socket's
// auxiliary data, so the port sees the frame as it was on the wire.
// Frames are received from a ring the kernel writes them into (the
// sender's context pays the copy, the receiver no system call per frame;
// the few frames too large for a ring slot come through the socket's queue
// whole), or in batches from the socket where the host gives no ring, and
// sent in batches when queued. The far end's carrier follows the
// interface's up flag (a veth's peer has its carrier while this end is up).
// An interface taken down leaves ENETDOWN pending on the socket: the next
// call that looks at the socket's errors fails with it in place of its own
// work and clears it, so each call here that fails so is made once more
// (where the interface is still down, a send fails again).
#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include "switchkit_attach_int.h"
#include "switchkit_attach_send.h"

namespace {

constexpr char capability_f[] = "CAP_NET_RAW";
constexpr uint32_t batchFrames_f = 32;
constexpr uint16_t tpidDefault_f = 0x8100;
constexpr int receiveBufferBytes_f = 4 << 20;
// Room for the frame behind the tag that may be put back in front of it.
constexpr uint32_t slotData_f = SWITCHKIT_ATTACH_FRAME_MAX - SWITCHKIT_ATTACH_TAG_ROOM;

}  // namespace

bool SwitchKitAttachDownRetry(bool *retried)
{
    if (errno != ENETDOWN || *retried)
        return false;
    *retried = true;
    return true;
}

GT_STATUS SwitchKitAttachPacketSendOne(switchKitAttachmentT *attachment, const uint8_t *frame,
                                       uint32_t length)
{
    bool retried = false;
    for (;;) {
        const ssize_t sent = send(attachment->dataFd.Get(), frame, length, MSG_DONTWAIT);
        if (sent == static_cast<ssize_t>(length))
            return GT_OK;
        if (sent < 0 && (errno == EINTR || SwitchKitAttachDownRetry(&retried)))
            continue;
        return GT_FAIL;
    }
}

// The receive batch and the send queue, made once with the attachment.
struct switchKitPacketBatchT {
    std::array<std::array<uint8_t, SWITCHKIT_ATTACH_FRAME_MAX>, batchFrames_f> slots;
    std::array<mmsghdr, batchFrames_f> messages;
    std::array<iovec, batchFrames_f> vectors;
    struct alignas(cmsghdr) controlT {
        uint8_t bytes[CMSG_SPACE(sizeof(tpacket_auxdata))];
    };
    std::array<controlT, batchFrames_f> controls;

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
// of it (its status bits, its tag's TPID and TCI): its tag back, its
// checksum completed, handed on.
void frameFix_f(switchKitAttachmentT *attachment, uint8_t *slot, uint32_t length, uint32_t status,
                uint16_t vlanTpid, uint16_t vlanTci)
{
    uint8_t *frame = slot + SWITCHKIT_ATTACH_TAG_ROOM;
    if ((status & TP_STATUS_VLAN_VALID) != 0) {
        const uint16_t tpid = (status & TP_STATUS_VLAN_TPID_VALID) != 0 ? vlanTpid : tpidDefault_f;
        if (!SwitchKitAttachTagRestore(slot, length, tpid, vlanTci)) {
            attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        frame = slot;
        length += SWITCHKIT_ATTACH_TAG_ROOM;
        attachment->tagsRestored.fetch_add(1, std::memory_order_relaxed);
    }
    if ((status & TP_STATUS_CSUMNOTREADY) != 0 && SwitchKitAttachChecksumComplete(frame, length))
        attachment->checksumsCompleted.fetch_add(1, std::memory_order_relaxed);
    SwitchKitAttachFrameDeliver(attachment, frame, length);
}

// A frame read from the socket, at TAG_ROOM into its slot.
void frameTake_f(switchKitAttachmentT *attachment, uint8_t *slot, const msghdr &message,
                 uint32_t length)
{
    if ((message.msg_flags & MSG_TRUNC) != 0) {
        attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    tpacket_auxdata auxiliary{};
    if (!auxiliaryFind_f(message, &auxiliary))
        auxiliary = {};
    frameFix_f(attachment, slot, length, auxiliary.tp_status, auxiliary.tp_vlan_tpid,
               auxiliary.tp_vlan_tci);
}

// Reads up to wanted frames from the socket into the batch's slots; the
// number handed on, or 0 when none waited.
uint32_t socketReceive_f(switchKitAttachmentT *attachment, uint32_t budget);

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
        if ((bits & TP_STATUS_COPY) != 0) {
            if (socketReceive_f(attachment, 1) == 0)
                attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
        } else if (header->tp_snaplen < header->tp_len) {
            // Too large for its slot, and no room for its copy.
            attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
        } else {
            frameFix_f(attachment, slot + header->tp_mac - SWITCHKIT_ATTACH_TAG_ROOM, header->tp_snaplen,
                       bits, header->tp_vlan_tpid, header->tp_vlan_tci);
        }
        status.store(TP_STATUS_KERNEL, std::memory_order_release);
        batch.ringNext = (batch.ringNext + 1) % SWITCHKIT_ATTACH_RING_SLOTS;
        ++taken;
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
        const uint32_t wanted = std::min(batchFrames_f, budget - taken);
        for (uint32_t index = 0; index < wanted; ++index) {
            batch.vectors[index] = {batch.slots[index].data() + SWITCHKIT_ATTACH_TAG_ROOM,
                                    slotData_f};
            msghdr &header = batch.messages[index].msg_hdr;
            header = {};
            header.msg_iov = &batch.vectors[index];
            header.msg_iovlen = 1;
            header.msg_control = batch.controls[index].bytes;
            header.msg_controllen = sizeof batch.controls[index].bytes;
            batch.messages[index].msg_len = 0;
        }
        const int got = recvmmsg(attachment->dataFd.Get(), batch.messages.data(), wanted,
                                 MSG_DONTWAIT, nullptr);
        if (got < 0 && (errno == EINTR || SwitchKitAttachDownRetry(&retried)))
            continue;
        if (got <= 0)
            break;
        for (int index = 0; index < got; ++index)
            frameTake_f(attachment, batch.slots[index].data(), batch.messages[index].msg_hdr,
                        batch.messages[index].msg_len);
        taken += static_cast<uint32_t>(got);
        if (static_cast<uint32_t>(got) < wanted)
            break;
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
    // The ring is there before the socket takes its first frame.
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
