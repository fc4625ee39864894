// Inside the switch-chip model's data path: the records its files share.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "switchkit_egressint.h"
#include "switchkit_learnctl.h"
#include "switchkit_path.h"
#include "switchkit_seam.h"
#include "switchkit_tcmint.h"

using skMacT = std::array<uint8_t, 6>;

constexpr uint32_t SK_STG_COUNT = 256;
constexpr uint32_t SK_VLAN_WORDS = SWITCHKIT_VLAN_ENTRY_BYTES / 4;
constexpr uint32_t SK_FDB_BUCKET_SIZE = 16;
constexpr uint32_t SK_FDB_BUCKETS = SWITCHKIT_FDB_ENTRIES / SK_FDB_BUCKET_SIZE;
// What a queue slot holds: the largest receive size (10240 with its CRC)
// and a tag.
constexpr uint32_t SK_MAX_FRAME = 10240;
// A device's input queue (frames across the fabric, mirrored copies, the
// CPU's frames): room for several receive batches of every other device.
constexpr uint32_t SK_QUEUE_SLOTS = 1024;
// A device reads a wire in batches of this many frames, and only while
// every device's queue has room for twice the most one batch hands on (a
// frame may send one copy across the fabric and one to the analyser; the
// batch's last frame read may be a super-frame cut into many): the data
// path holds its input back before a queue overflows.
constexpr uint32_t SK_WIRE_BATCH = 32;
constexpr uint32_t SK_QUEUE_RESERVE = 2 * (SK_WIRE_BATCH - 1 + SWITCHKIT_WIRE_SEGMENTS_MAX);
static_assert(SK_QUEUE_RESERVE < SK_QUEUE_SLOTS / 2, "a queue holds more than its reserve");
constexpr uint32_t SK_MIN_FRAME = 60;
constexpr uint32_t SK_DEFAULT_MAX_FRAME = 1518;
constexpr uint16_t SK_TPID = 0x8100;
constexpr uint32_t SWITCHKIT_CLASS_ENTRY_SLOTS = 12;
constexpr uint32_t SK_GROUP_SLOTS = 8192;

// A lock held for a few dozen instructions; uncontended it costs an
// atomic exchange and never sleeps.
struct skSpinLockT {
    std::atomic<bool> taken{false};
    void lock()
    {
        while (taken.exchange(true, std::memory_order_acquire)) {
            while (taken.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        }
    }
    void unlock() { taken.store(false, std::memory_order_release); }
};

// --- forwarding table entry words --------------------------------------
constexpr uint32_t SK_FDB_W0_VALID = 1u << 0;
constexpr uint32_t SK_FDB_W0_SKIP = 1u << 1;
constexpr uint32_t SK_FDB_W0_AGING = 1u << 2;
constexpr uint32_t SK_FDB_W0_TRUNK = 1u << 3;
constexpr uint32_t SK_FDB_W3_STATIC = 1u << 8;
constexpr uint32_t SK_FDB_W3_GROUP = 1u << 9;
constexpr uint32_t SK_FDB_W3_DAROUTE = 1u << 10;
// The model keeps the commands and priorities in word 3's other bits.
constexpr uint32_t SK_FDB_W3_DACMD_MASK = 0x7;
constexpr uint32_t SK_FDB_W3_SACMD_SHIFT = 4;
constexpr uint32_t SK_FDB_W3_SRCTC_SHIFT = 12;
constexpr uint32_t SK_FDB_W3_DSTTC_SHIFT = 16;

using skFdbWordsT = std::array<uint32_t, 4>;

// What an entry says, decoded.
struct skFdbEntryT {
    skMacT mac;
    uint16_t vid;
    bool trunk;
    uint8_t device;
    uint8_t portOrTrunk;
    uint16_t vidx;
    bool isStatic;
    bool aging;
    uint8_t daCommand;
    uint8_t saCommand;
    bool daRoute;
    uint8_t srcTc;
    uint8_t dstTc;
};

skFdbWordsT skFdbEncode(const skFdbEntryT &entry);
skFdbEntryT skFdbDecode(const skFdbWordsT &words);

// The shared hash table. Each bucket has its own lock; the data path and
// the kit calls hold it for one bucket search or write.
struct skFdbBucketT {
    skSpinLockT lock;
    std::array<skFdbWordsT, SK_FDB_BUCKET_SIZE> entries;
};

struct skFdbTableT {
    std::array<skFdbBucketT, SK_FDB_BUCKETS> buckets;
    std::atomic<uint32_t> lookupLength{SK_FDB_BUCKET_SIZE};
    std::atomic<bool> vlanKeyed{true};
};

// Where a look-up found or placed an entry.
struct skFdbSlotT {
    uint32_t index;
    skFdbEntryT entry;
};

uint32_t skFdbBucketOf(const skMacT &mac, uint16_t vid);
// Looks (VID, MAC) up; true and the slot when present.
bool skFdbFind(const skMacT &mac, uint16_t vid, skFdbSlotT *slot);
// Writes an entry over the one with its key, else into a free place of its
// bucket: GT_OK and its index, GT_NO_RESOURCE when the bucket is full.
GT_STATUS skFdbWrite(const skFdbEntryT &entry, uint32_t *index);
// Removes (VID, MAC); true and the removed entry when it was there.
bool skFdbRemove(const skMacT &mac, uint16_t vid, skFdbSlotT *removed);
// The entry at an index; false when none.
bool skFdbAt(uint32_t index, skFdbEntryT *entry);
skFdbWordsT skFdbWordsAt(uint32_t index);
// Removes every entry the predicate chooses, calling done for each.
template <typename Choose, typename Done>
void skFdbRemoveWhere(Choose choose, Done done);
void skFdbClear();

// A storm-limit bucket: rate frames a second (0 off), filled on the model's
// clock; only the data path of the port's device takes from it.
struct skBucketT {
    std::atomic<uint32_t> rate{0};
    bool started = false;
    uint64_t milliTokens = 0;
    uint64_t filledAt = 0;
};

// Where a port's private edge sends everything: bit 31 on, bit 30 a
// trunk, then the trunk id or device << 8 | port.
constexpr uint32_t SK_PRIVATE_EDGE_ON = 1u << 31;
constexpr uint32_t SK_PRIVATE_EDGE_TRUNK = 1u << 30;
// The unit's analyser port: bit 31 set, device << 8 | port.
constexpr uint32_t SK_ANALYZER_SET = 1u << 31;

// --- per device ------------------------------------------------------------
struct skPortT {
    std::atomic<uint16_t> pvid{1};
    std::atomic<bool> ingressFilter{false};
    std::atomic<bool> learn{false};
    std::atomic<bool> learnReport{false};
    std::atomic<bool> macFilter{false};
    std::atomic<bool> enabled{true};
    std::atomic<bool> forcedDown{false};
    std::atomic<bool> linkUp{false};
    std::atomic<bool> unknownUnicastFilter{false};
    std::atomic<uint8_t> defaultClass{0};
    std::atomic<bool> defaultClassForced{false};  // every frame of the port takes defaultClass
    std::atomic<uint32_t> maxFrame{SK_DEFAULT_MAX_FRAME};
    std::array<std::atomic<uint32_t>, 12> vidTable{};  // vid | class << 16
    std::atomic<bool> protocolClass{false};
    std::atomic<bool> subnetClass{false};
    std::atomic<bool> nestedCore{false};  // a core port of nested VLANs, else a customer port
    std::atomic<uint32_t> privateEdge{0};
    std::atomic<bool> rxMirror{false};
    std::atomic<bool> igmpSnoop{false};
    std::atomic<bool> arpBroadcastTrap{false};
    std::atomic<bool> txMirror{false};
    // Test mode: every frame received goes to the CPU as it came, neither
    // learned nor forwarded (the loopback test of the port).
    std::atomic<bool> testCapture{false};
    std::atomic<uint8_t> authState{0};  // SWITCHKIT_PORT_AUTH_* (switchkit_portauth.h)
    skBucketT broadcastBucket;
    skBucketT unknownBucket;
    skBucketT cpuBucket;  // what the port's frames may trap to the CPU (the global rate)
    // The port's wire, used and changed under the device's pass lock.
    switchKitWireT wire{};
    std::array<std::atomic<uint64_t>, SWITCHKIT_MAC_COUNTERS> mac{};
};

// A VLAN entry under a sequence lock: writers make the count odd while they
// write; a reader retries until it saw the same even count around its read.
struct skVlanEntryT {
    std::atomic<uint32_t> sequence{0};
    std::array<std::atomic<uint32_t>, SK_VLAN_WORDS> words{};
};

// What a device's input queue carries.
enum class skItemKindT : uint8_t { WIRE, FABRIC, CPU_TX };

// How a frame crossing the fabric is to leave the far device: flooded to
// the VLAN, to a multicast group's ports (the item's VIDX), out of one port
// as the VLAN tags it, or out of one port as it is (a mirrored copy).
enum class skFabricModeT : uint8_t { FLOOD, UNKNOWN_FLOOD, PORT, GROUP, RAW };

struct skItemT {
    skItemKindT kind;
    uint8_t port;           // the wire port; the target port of PORT and CPU_TX
    skFabricModeT mode;
    uint8_t priority;       // the tag's (CPU_TX: an untagged frame's, its class)
    uint8_t trafficClass;   // FABRIC's and CPU_TX's: the egress queue it leaves by
    uint16_t vid;
    uint8_t sourceTrunk;    // the trunk the frame came in by (0 none): it never goes back
    uint16_t vidx;          // GROUP's
    bool usePortMask;
    uint64_t memberMask;
    uint64_t taggedMask;
    uint32_t length;
    std::array<uint8_t, SK_MAX_FRAME> data;
};

// Many producers (attachments, other devices, the CPU) under a lock, one
// consumer (the device's data path).
struct skQueueT {
    skSpinLockT produceLock;
    std::atomic<uint32_t> tail{0};  // written under produceLock
    std::atomic<uint32_t> head{0};  // written by the consumer
    // Whether each slot holds an item, kept apart from the slots so that a
    // new queue writes none of their 10 MB: a slot's memory is first
    // touched by the first item put there.
    std::array<std::atomic<bool>, SK_QUEUE_SLOTS> ready{};
    std::array<skItemT, SK_QUEUE_SLOTS> slots;
};

// The frames a pipeline pass builds, once per variant. A variant is the
// frame itself where the frame is that variant whole already (its data
// pointer then points into the frame), else it is built in its buffer.
struct skScratchT {
    std::array<uint8_t, SK_MAX_FRAME + 8> untagged;
    const uint8_t *untaggedData;
    uint32_t untaggedLength;
    std::array<uint8_t, SK_MAX_FRAME + 8> tagged;
    const uint8_t *taggedData;
    uint32_t taggedLength;
    bool untaggedBuilt;
    bool taggedBuilt;
};

// A frame as the pipeline sees it: the addresses, and the rest after the
// tag (if it had one), with the VID it was classified into and its class
// of service (the traffic class is its egress queue; the user priority the
// one its tag came with, or a mark's).
struct skFrameT {
    const uint8_t *addresses;
    const uint8_t *payload;
    uint32_t payloadLength;
    uint16_t vid;
    skCosT cos;
    uint8_t sourcePort;
    uint8_t sourceTrunk;  // 0 when the source port is in no trunk
    uint16_t tpid;        // of the tag it leaves tagged ports with
    bool tagged;
    bool classMarked;  // a policy action gave it cos.trafficClass, its queue to the CPU
    bool priorityMarked;  // a mark or remark gave it cos.userPriority, which its tag leaves with
    skScratchT *scratch;  // where its variants are built
};

// IPv4 counters of a device: the three counter sets and the device's own.
constexpr uint32_t SK_IPV4_SETS = 3;
struct skIpv4CountsT {
    std::atomic<uint64_t> packets{0}, octets{0}, discards{0}, traps{0};
};

struct skCountersT {
    std::atomic<uint64_t> framesIn{0}, malformed{0}, oversize{0}, vlanDropped{0},
        ingressFiltered{0}, stpDropped{0}, discarded{0}, trapped{0}, cpuDropped{0},
        auDropped{0}, learnFailed{0}, queueFull{0}, egressDropped{0}, stormDropped{0}, policyDropped{0},
        wireOverruns{0}, cpuRateDropped{0};
};


struct skDeviceT {
    uint8_t number = 0;
    uint8_t portCount = 0;
    uint32_t family = SWITCHKIT_LINK_FAMILY_GIGABIT;
    std::atomic<bool> fabric{false};
    std::atomic<bool> agingOff{false};
    std::atomic<uint16_t> nestedTpid{SK_TPID};  // the tag of core ports with nested VLANs on
    std::atomic<bool> dropUnregisteredIpMc{false};
    std::atomic<bool> dropUnregisteredNonIpMc{false};
    std::atomic<uint32_t> l2Control{SWITCHKIT_L2_INGRESS_RESET};  // the L2 ingress control register
    // Protocol and subnet classification: the 12 entries (skClassEntry*)
    // and, per entry, the VID each port's frames take (0: not bound).
    std::array<std::atomic<uint64_t>, SWITCHKIT_CLASS_ENTRY_SLOTS> classEntries{};
    std::array<std::array<std::atomic<uint16_t>, SWITCHKIT_MAX_PORTS>, SWITCHKIT_CLASS_ENTRY_SLOTS> classVid{};
    // Multicast group entries by VIDX - 0x1000 (switchkit_mcgroupint.h).
    std::array<std::atomic<uint64_t>, SK_GROUP_SLOTS> groups{};
    std::array<skPortT, SWITCHKIT_MAX_PORTS> ports;
    std::array<skVlanEntryT, SWITCHKIT_VLAN_ENTRIES> vlans;
    std::array<std::array<std::atomic<uint8_t>, SWITCHKIT_MAX_PORTS>, SK_STG_COUNT> stp{};
    skQueueT queue;
    skScratchT scratch;    // frames in from the wire and the fabric
    skScratchT txScratch;  // frames from the CPU (in step mode sent on the caller's thread)
    skScratchT routeScratch;                     // a routed frame's variants
    std::array<uint8_t, SK_MAX_FRAME> routed;    // a routed frame as rewritten
    std::array<uint8_t, SK_MAX_FRAME> remarked;  // a frame's payload with the DSCP a policy action set
    std::array<skIpv4CountsT, SK_IPV4_SETS + 1> ipv4;  // the sets, then the device's
    skCountersT counters;
    skEgressDeviceT egress;  // its ports' egress queues
    // Address updates of this device come from its data path, the timer and
    // kit calls: one at a time onto the device side's queue.
    skSpinLockT auLock;
    // Held by whoever runs the device (its thread's pass, a test's step)
    // and by a change of a port's wire, so a wire goes only between passes.
    std::mutex passLock;
    uint64_t flushPorts = 0;  // ports with frames queued on their wire, under passLock
    uint8_t wireTurn = 0;     // the port whose wire the next pass reads first, under passLock
    // The data-path thread and what wakes it: an event descriptor in the
    // epoll set that also watches the ports' wires.
    std::atomic<bool> sweepRequested{false};
    std::atomic<bool> sleeping{false};
    std::atomic<uint64_t> sleeps{0};  // times the thread slept in epoll for want of work
    int wakeFd = -1;
    int pollFd = -1;
    std::thread thread;
    skDeviceT();
    ~skDeviceT();
    skDeviceT(const skDeviceT &) = delete;
    skDeviceT &operator=(const skDeviceT &) = delete;
};

// The model's settings shared by every device.
struct skGlobalT {
    std::atomic<bool> initialised{false};
    std::atomic<uint32_t> vidRange{SWITCHKIT_VLAN_ENTRIES};
    std::atomic<bool> controlledLearning{false};
    std::atomic<bool> secureLearning{false};
    std::atomic<bool> staticDelete{false};
    std::atomic<bool> egressFiltering{false};
    std::atomic<uint32_t> stgCount{1};
    std::atomic<uint32_t> agingSeconds{300};
    std::atomic<uint8_t> arpIgmpClass{7};
    std::atomic<uint8_t> controlClass{7};
    std::atomic<int> forcedCpuCode{-1};
    std::atomic<bool> l4Hash{false};  // trunk selection hashes the layer-4 ports
    std::atomic<bool> nestedVlans{false};
    std::atomic<bool> cpuBroadcastFilter{false};  // broadcasts do not go to the CPU
    std::atomic<bool> privateEdge{false};
    std::atomic<uint32_t> unknownRate{0};  // frames a second per port, 0 off
    std::atomic<uint32_t> cpuTrapRate{SWITCHKIT_CPU_TRAP_RATE};  // frames a second per port, 0 off
    std::atomic<bool> multicastWithBroadcast{false};
    std::atomic<uint32_t> analyzer{0};
    std::atomic<bool> dscpMarking{false};  // a DSCP the frame path changed is written into its IP header
    std::atomic<bool> macEntryClass{false};  // a static forwarding entry's class overrides the frame's
    std::mutex vlanWriteLock;  // one VLAN writer at a time
};

skGlobalT &skGlobal();
skFdbTableT &skFdb();
// The device, or null when it was not created.
skDeviceT *skDevice(uint8_t number);
// The device and port of a port word; null when either is out of range.
skDeviceT *skPortWord(uint32_t portWord, uint8_t *port);

// For a kit call that switches one flag of a port on (1) or off (0):
// answers through the call's scope (its fault, GT_BAD_PARAM for another
// port word or value, else GT_OK with the flag set).
class switchKitCallScope;
GT_STATUS skPortFlagSet(switchKitCallScope &call, uint32_t portWord, uint32_t value,
                        std::atomic<bool> skPortT::*flag);
const switchKitDeviceSideT *skDeviceSide();

// VLAN entry read and write under the entry's sequence lock.
void skVlanRead(const skDeviceT &device, uint16_t vid, std::array<uint32_t, SK_VLAN_WORDS> *words);
void skVlanWrite(skDeviceT &device, uint16_t vid, const std::array<uint32_t, SK_VLAN_WORDS> &words);
inline bool skVlanMember(const std::array<uint32_t, SK_VLAN_WORDS> &w, uint32_t port)
{
    uint32_t bit = 20 + 2 * port;
    return (w[bit / 32] >> (bit % 32)) & 1;
}
inline bool skVlanTagged(const std::array<uint32_t, SK_VLAN_WORDS> &w, uint32_t port)
{
    uint32_t bit = 21 + 2 * port;
    return (w[bit / 32] >> (bit % 32)) & 1;
}

// A classification entry in one word, so a frame sees it whole: kind in
// bits 62-63, encapsulation flags 56-58, prefix length 48-53, the
// EtherType or subnet in bits 0-31.
constexpr uint64_t SK_CLASS_NONE = 0;
constexpr uint64_t SK_CLASS_PROTOCOL = 1;
constexpr uint64_t SK_CLASS_SUBNET = 2;
constexpr uint32_t SK_CLASS_ENCAP_ETHERNET = 1;
constexpr uint32_t SK_CLASS_ENCAP_LLC = 2;
constexpr uint32_t SK_CLASS_ENCAP_SNAP = 4;
constexpr uint64_t skClassEntry(uint64_t kind, uint32_t encap, uint32_t length, uint32_t value)
{
    return kind << 62 | uint64_t{encap & 7} << 56 | uint64_t{length & 0x3F} << 48 | value;
}
constexpr uint64_t skClassEntryKind(uint64_t e) { return e >> 62; }
constexpr uint32_t skClassEntryEncap(uint64_t e) { return uint32_t(e >> 56) & 7; }
constexpr uint32_t skClassEntryLength(uint64_t e) { return uint32_t(e >> 48) & 0x3F; }
constexpr uint32_t skClassEntryValue(uint64_t e) { return uint32_t(e); }

// Ingress classification of an untagged frame by subnet, then protocol;
// 0 when neither gives it a VID.
uint16_t skClassVid(const skDeviceT &device, uint8_t port, const skFrameT &frame);
// Takes one frame from a bucket filled at rate frames a second (0: no
// limit) that holds holdMs of its rate; false when the bucket is empty.
constexpr uint32_t SK_BUCKET_HOLD_MS = 10;
bool skBucketTake(skBucketT &bucket, uint32_t rate, uint64_t now, uint32_t holdMs = SK_BUCKET_HOLD_MS);
// A copy of a frame as it is, out of the unit's analyser port.
void skMirrorSend(const uint8_t *frame, uint32_t length);
// A frame as it is out of a port (no tagging, no mirroring), counted;
// false when the port is down or has no wire (counted as an egress drop).
bool skPortRawSend(skDeviceT &device, uint8_t port, const uint8_t *frame, uint32_t length);

// The pipeline's ways out, for its steps in other files: to the CPU with a
// CPU code, to a device port (across the fabric when it is on another
// device) as a VLAN entry tags it, to a trunk's selected member.
void skPathCpuSend(skDeviceT &device, const skFrameT &frame, uint8_t cpuCode);
void skPathPortOut(skDeviceT &device, const skFrameT &frame, const std::array<uint32_t, SK_VLAN_WORDS> &vlan,
                   uint8_t targetDevice, uint8_t port);
void skPathTrunkOut(skDeviceT &device, const skFrameT &frame, const std::array<uint32_t, SK_VLAN_WORDS> &vlan,
                    uint8_t trunk);
void skPathScratchReset(skScratchT &scratch);
// A frame to a VIDX's ports on every device (the VLAN tags them), not the CPU.
void skPathGroupOut(skDeviceT &device, const skFrameT &frame, const std::array<uint32_t, SK_VLAN_WORDS> &vlan,
                    uint16_t vidx);

// The IPv4 header checksum over length bytes (0 when a header with its
// checksum in place is sound).
inline uint16_t skIpv4Checksum(const uint8_t *header, uint32_t length)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i + 1 < length; i += 2) {
        sum += uint32_t(header[i] << 8 | header[i + 1]);
    }
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return uint16_t(~sum);
}

// A routed frame the device rewrote into its routed buffer: the router's
// copy of an IPv4 frame (the payload after the addresses as the frame in),
// with the TTL one less and the 20-byte header's checksum again, leaving
// in the VLAN given.
skFrameT skRoutedFrame(skDeviceT &device, const skFrameT &in, const uint8_t *destination, const uint8_t *source,
                       uint16_t vid);

// The pipeline (one frame through one device) and the queue's consumer.
void skPathWireFrame(skDeviceT &device, uint8_t port, const uint8_t *frame, uint32_t length);

// Port authorisation (switchkit_portauth.cpp): what becomes of a frame
// received on the port, and whether a forwarded frame may leave by it.
enum class skAuthInT : uint8_t { PASS, TO_CPU, DROP };
skAuthInT skAuthIngress(const skDeviceT &device, uint8_t port, const skFrameT &f);
bool skAuthEgress(const skDeviceT &device, uint8_t port, const skFrameT &f);
void skPathRunItem(skDeviceT &device, const skItemT &item);
// Queues an item; false (counted) when the queue is full.
template <typename Fill>
bool skQueuePut(skDeviceT &device, Fill fill);
// Runs up to budget waiting items of a device and a requested ageing
// sweep, then sends what its ports queued; the number of things done.
// Under the device's pass lock.
uint32_t skDeviceRun(skDeviceT &device, uint32_t budget);
// Sends what the device's ports queued on their wires. Under the pass lock.
void skDeviceFlush(skDeviceT &device);
// Wakes the device's thread if it sleeps.
void skDeviceWake(skDeviceT &device);
// The ageing sweep of a device's own dynamic entries.
void skFdbAgeSweep(skDeviceT &device);
// Learning of a source address seen on a port, or on the trunk (id, 0 for
// none) the port is a member of (the pipeline's step).
// With reportOnly the source is only sent on the address-update queue, as
// under controlled learning.
void skFdbLearn(skDeviceT &device, uint8_t port, uint8_t trunk, const skMacT &mac, uint16_t vid,
                bool reportOnly = false);
// The learn message of an entry the table holds, sent again: its place
// changed while the address-update queue was full. False when the queue is
// full still (counted, and no deferred request is made of it).
bool skFdbMoveReport(skDeviceT &device, const skFdbEntryT &entry);
// How a port's new sources are learnt (switchkit_learnctl.cpp); REPORT: a
// port whose learning is off with the report action, whose new sources go
// to the CPU unlearnt.
enum class skLearnModeT { OFF, HARDWARE, CONTROLLED, REPORT };
skLearnModeT skLearnModeOf(const skDeviceT &device, const skPortT &port);
// An address update onto a device's queue: false when it is full (counted).
bool skAuOffer(skDeviceT &device, const switchKitAuMessageT &message);
// The same, with a deferred request for the database to catch up when the
// queue was full.
void skAuPush(skDeviceT &device, const switchKitAuMessageT &message);
// The ageing clock: the virtual one in step mode, else the real one (ms).
uint64_t skClockNow();
// The same clock in nanoseconds.
uint64_t skClockNowNs();

// The cause a link change raises on a device of its family.
uint32_t skLinkCause(uint32_t family, uint8_t port);
// The speed and duplex code the port runs at (as gprtGetSpeedDuplex gives them).
void skPortSpeedDuplex(const skDeviceT &device, uint8_t port, uint32_t *speed, uint32_t *duplex);

// The MAC database forgets everything (model reset).
void skMacDbReset();
void skPathFiltersReset();
// The shared table's reset of every entry and setting.
void skFdbTableReset();

// --- template bodies ----------------------------------------------------------
template <typename Choose, typename Done>
void skFdbRemoveWhere(Choose choose, Done done)
{
    skFdbTableT &table = skFdb();
    for (uint32_t b = 0; b < SK_FDB_BUCKETS; b++) {
        skFdbBucketT &bucket = table.buckets[b];
        std::lock_guard<skSpinLockT> guard(bucket.lock);
        for (uint32_t i = 0; i < SK_FDB_BUCKET_SIZE; i++) {
            skFdbWordsT &words = bucket.entries[i];
            if (!(words[0] & SK_FDB_W0_VALID)) {
                continue;
            }
            skFdbEntryT entry = skFdbDecode(words);
            if (choose(entry)) {
                words = {};
                done(b * SK_FDB_BUCKET_SIZE + i, entry);
            }
        }
    }
}

template <typename Fill>
bool skQueuePut(skDeviceT &device, Fill fill)
{
    skQueueT &queue = device.queue;
    {
        std::lock_guard<skSpinLockT> guard(queue.produceLock);
        const uint32_t tail = queue.tail.load(std::memory_order_relaxed);
        std::atomic<bool> &ready = queue.ready[tail % SK_QUEUE_SLOTS];
        if (ready.load(std::memory_order_acquire)) {
            device.counters.queueFull.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        fill(queue.slots[tail % SK_QUEUE_SLOTS]);
        // Sequentially consistent, as the consumer's going to sleep is.
        ready.store(true);
        queue.tail.store(tail + 1, std::memory_order_relaxed);
    }
    if (device.sleeping.load()) {
        skDeviceWake(device);
    }
    return true;
}

// --- the kit's MAC database --------------------------------------------------
// Records by table index, ordered by (VID, MAC) for the walks; kit calls
// only (never the pipeline), under its own lock.
struct gfdbMacDbRecordT;
using skMacDbChooseT = bool (*)(const gfdbMacDbRecordT &record, const void *context);
// Puts a record at its index (a record of another key there goes).
void skMacDbPut(const gfdbMacDbRecordT &record);
bool skMacDbFind(uint16_t vid, const uint8_t *mac, gfdbMacDbRecordT *record);
bool skMacDbRemove(uint16_t vid, const uint8_t *mac, gfdbMacDbRecordT *record);
bool skMacDbAt(uint32_t index, gfdbMacDbRecordT *record);
// The first record in key order after (vid, mac) (from the start without a
// key) that choose accepts (every record when null).
bool skMacDbNext(bool haveKey, uint16_t vid, const uint8_t *mac, skMacDbChooseT choose,
                 const void *context, gfdbMacDbRecordT *record);
// Removes each record choose accepts, then calls done with each (outside
// the lock); the number removed.
uint32_t skMacDbRemoveWhere(skMacDbChooseT choose, const void *context,
                            void (*done)(const gfdbMacDbRecordT &record));
// The database record of a table entry at an index (VID 4095 entries are
// the ARP ones).
gfdbMacDbRecordT skMacDbRecordOf(const skFdbEntryT &entry, uint32_t index, uint32_t destination,
                                 const std::array<uint32_t, 2> &words);
// Writes an entry into the shared table and its record into the database;
// GT_NO_RESOURCE when its bucket is full.
GT_STATUS skFdbStore(const skFdbEntryT &entry, uint32_t destination,
                     const std::array<uint32_t, 2> &words);
// The logical port of a device port as the database keeps it.
inline uint32_t skLogicalPort(uint8_t device, uint8_t port)
{
    return uint32_t{device} << 16 | uint32_t{device} << 8 | port;
}

// The MAC filter a frame's addresses match first; false when none.
bool skMacFilterMatch(const uint8_t *destination, const uint8_t *source, uint32_t *command);
// The ageing sweep is due again (a new ageing time or ageing switched on).
void skAgeingRestart();
// The deferred requests and the query reply are forgotten (model reset).
void skDeferredReset();
