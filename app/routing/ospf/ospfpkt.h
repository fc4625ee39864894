// OSPF version 2 packets: the common header and the five bodies as this
// router builds and reads them, the Internet checksum, null / simple / MD5
// authentication with the interface's key list and the key agreed with each
// neighbour, sending through IP, the receive queue that IP's local delivery
// fills, the chain of checks every received packet passes before it is
// handed to the Hello and database-exchange handlers, and the packet dump.
#pragma once

#include <cstdint>
#include <span>

struct switchPktT;
struct ospfIfT;
struct ospfNbrT;
struct ospfAreaT;

// IP encapsulation.
inline constexpr uint32_t OSPF_IP_PROTOCOL = 89;
inline constexpr uint32_t OSPF_IP_TOS = 0xC0;
inline constexpr uint32_t OSPF_IP_HEADER_SIZE = 20;
inline constexpr uint32_t OSPF_ALL_SPF_ROUTERS = 0xE0000005;  // 224.0.0.5
inline constexpr uint32_t OSPF_ALL_D_ROUTERS = 0xE0000006;    // 224.0.0.6
inline constexpr uint32_t OSPF_TX_PRIORITY = 7;

// The common header (24 bytes, network byte order): field offsets.
inline constexpr uint8_t OSPF_VERSION = 2;
inline constexpr uint32_t OSPF_PKT_HEADER_SIZE = 24;
inline constexpr uint32_t OSPF_HDR_VERSION = 0;
inline constexpr uint32_t OSPF_HDR_TYPE = 1;
inline constexpr uint32_t OSPF_HDR_LENGTH = 2;
inline constexpr uint32_t OSPF_HDR_ROUTER_ID = 4;
inline constexpr uint32_t OSPF_HDR_AREA_ID = 8;
inline constexpr uint32_t OSPF_HDR_CHECKSUM = 12;
inline constexpr uint32_t OSPF_HDR_AUTH_TYPE = 14;
inline constexpr uint32_t OSPF_HDR_AUTH_DATA = 16;
inline constexpr uint32_t OSPF_AUTH_DATA_SIZE = 8;
// MD5 authentication data: 0, 0, key ID, digest length 16, sequence number.
inline constexpr uint32_t OSPF_HDR_MD5_KEY_ID = 18;
inline constexpr uint32_t OSPF_HDR_MD5_LENGTH = 19;
inline constexpr uint32_t OSPF_HDR_MD5_SEQUENCE = 20;

// Packet types.
inline constexpr uint32_t OSPF_PKT_HELLO = 1;
inline constexpr uint32_t OSPF_PKT_DD = 2;
inline constexpr uint32_t OSPF_PKT_LSR = 3;
inline constexpr uint32_t OSPF_PKT_LSU = 4;
inline constexpr uint32_t OSPF_PKT_LSACK = 5;

// Authentication types are the interface's (OSPF_IF_AUTH_*), the password and
// key sizes those of its records.
inline constexpr uint32_t OSPF_MD5_DIGEST_SIZE = 16;

// The fixed parts of the bodies (the LSA header size is the LSA code's, the
// DD flags and the limits of the exchange packets the neighbour code's).
inline constexpr uint32_t OSPF_PKT_SMALL_MAX = 552;  // Hello, DD and LSR packets stop here
inline constexpr uint32_t OSPF_HELLO_FIXED_SIZE = 20;
inline constexpr uint32_t OSPF_HELLO_NBR_MAX = 127;
inline constexpr uint32_t OSPF_DD_FIXED_SIZE = 8;
inline constexpr uint32_t OSPF_LSU_FIXED_SIZE = 4;

// The options bits are the LSA code's.

// Received lengths: an OSPF length above these is "too long".
inline constexpr uint32_t OSPF_RX_ONE_BUFFER_MAX = 1780;
inline constexpr uint32_t OSPF_RX_CHAIN_MAX = 65515;
inline constexpr uint32_t OSPF_RX_JOIN_MAX = 65535;  // a joined datagram must stay below it
// The receive queue: a packet arriving while more than 1000 are queued
// first pushes the oldest out.
inline constexpr uint32_t OSPF_PKT_QUEUE_MAX = 1001;

// The largest OSPF packet the static send buffers build (the datagram must
// still fit one pool buffer).
inline constexpr uint32_t OSPF_PKT_SEND_MAX = 1600;

// Detail bits of the debug setting that choose how much the packet dump of
// the packets debug option prints.
inline constexpr uint32_t OSPF_DEBUG_PKT_HEADER = 0x100;
inline constexpr uint32_t OSPF_DEBUG_PKT_BRIEF = 0x200;
inline constexpr uint32_t OSPF_DEBUG_PKT_LSASUMMARY = 0x400;
inline constexpr uint32_t OSPF_DEBUG_PKT_LSAFULL = 0x800;
inline constexpr uint32_t OSPF_DEBUG_PKT_DETAIL = 0xF00;
// Directions of the dump.
inline constexpr uint32_t OSPF_PKT_DIR_RX = 0;
inline constexpr uint32_t OSPF_PKT_DIR_TX = 1;

// Log subtypes of the receive path (log type 68, severity 6).
inline constexpr uint32_t OSPF_LOG_PKT_UNKNOWN_IF = 1;
inline constexpr uint32_t OSPF_LOG_PKT_TOO_LONG = 2;
inline constexpr uint32_t OSPF_LOG_PKT_BAD_VERSION = 3;
inline constexpr uint32_t OSPF_LOG_PKT_BAD_CHECKSUM = 4;
inline constexpr uint32_t OSPF_LOG_PKT_NET_MISMATCH = 5;
inline constexpr uint32_t OSPF_LOG_PKT_BAD_AREA = 6;
inline constexpr uint32_t OSPF_LOG_PKT_UNCONFIGURED_VL = 7;
inline constexpr uint32_t OSPF_LOG_PKT_VL_NOT_ABR = 8;
inline constexpr uint32_t OSPF_LOG_PKT_AUTH_MISMATCH = 9;
inline constexpr uint32_t OSPF_LOG_PKT_SIMPLE_FAILED = 10;
inline constexpr uint32_t OSPF_LOG_PKT_MD5_FAILED = 11;
inline constexpr uint32_t OSPF_LOG_PKT_UNKNOWN_NBR = 12;
inline constexpr uint32_t OSPF_LOG_PKT_SEVERITY = 6;

// What the receive chain did with a packet: dispatched, dropped without a
// message (OSPF disabled, AllDRouters on an interface that is neither DR
// nor Backup), or refused. A refusal's code is its cause: the log subtype
// above, or one of the three causes that have no log message (an OSPF
// length below the header and its type's fixed body, a datagram holding
// less than the length says, an unknown packet type). The refusal counters
// are indexed by it.
inline constexpr uint32_t OSPF_RX_DISPATCHED = 0;
inline constexpr uint32_t OSPF_RX_BAD_LENGTH = 13;
inline constexpr uint32_t OSPF_RX_TRUNCATED = 14;
inline constexpr uint32_t OSPF_RX_BAD_TYPE = 15;
inline constexpr uint32_t OSPF_RX_CAUSES = 16;
inline constexpr uint32_t OSPF_RX_SILENT = 100;

// A received packet as the chain hands it to a type's handler. `ospf`
// addresses the OSPF header inside the datagram (joined into one area when
// it came as a chain); `ospfLength` is the header's length field, checked to
// be at least the header and the type's fixed body and to lie within the
// datagram (with the 16 digest bytes after it for MD5). Counts inside the
// body are the handler's to check against ospfLength.
struct ospfPktRxT {
    uint8_t *ip;           // the IP header
    uint32_t ipLength;     // bytes of the datagram
    uint8_t *ospf;         // the OSPF header
    uint32_t ospfLength;   // the OSPF length field
    uint32_t source;       // IP source and destination
    uint32_t destination;
    uint32_t routerId;     // header fields
    uint32_t areaId;
    uint32_t type;
    uint32_t ipIndex;      // receiving IP interface and logical interface
    uint32_t logInt;
    uint32_t chained;      // 1 when it came as a chain of buffers
};
inline const uint8_t *ospfPktRxBody(const ospfPktRxT *rx) { return rx->ospf + OSPF_PKT_HEADER_SIZE; }
inline uint32_t ospfPktRxBodyLength(const ospfPktRxT *rx) { return rx->ospfLength - OSPF_PKT_HEADER_SIZE; }

// The fixed part of a Hello body; the neighbours' router IDs follow it.
struct ospfPktHelloT {
    uint32_t mask;
    uint16_t helloInterval;
    uint8_t options;
    uint8_t priority;
    uint32_t deadInterval;
    uint32_t dr;
    uint32_t bdr;
};

// The fixed part of a Database Description body; LSA headers follow it.
struct ospfPktDdT {
    uint16_t mtu;
    uint8_t options;
    uint8_t flags;
    uint32_t sequence;
};

// What the receive and send paths counted.
struct ospfPktCountersT {
    uint32_t received;                // packets taken into the receive chain
    uint32_t dispatched;              // handed to a type's handler
    uint32_t refused[OSPF_RX_CAUSES]; // by cause (OSPF_LOG_PKT_*, OSPF_RX_*)
    uint32_t refusedTotal;
    uint32_t silent;                  // dropped without a message
    uint32_t queueDrops;              // oldest packets pushed out of a full queue
    uint32_t sent;                    // datagrams handed to IP
    uint32_t sendFailures;            // no address, logical interface or buffer
};
extern ospfPktCountersT ospfPktCounters_g;

// The receive queue (first in, first out; OSPF_PKT_QUEUE_MAX packets).
// Creates the queue, empty (ospfInit calls it).
void ospfPktQueueInit();
// IP's local delivery of protocol 89, on the main loop: stores the receiving
// IP interface index and logical interface number in the packet, drops the
// oldest packet when more than 1000 are queued, appends this one and sets
// the packets bit of the OSPF work word. OSPF owns the packet from here.
void ospfPktEnqueue(switchPktT *packet, uint32_t ipIndex, uint32_t logInt);
// The oldest queued packet, taken off the queue; nullptr when none.
switchPktT *ospfPktDequeue();
// Packets queued.
uint32_t ospfPktQueueCount();
// Frees a packet taken off the queue (one buffer, or a chain of them).
void ospfPktRelease(switchPktT *packet);
// Frees every queued packet.
void ospfPktQueueFlush();

// The label of a refusal cause as the displays and the packet dump show it
// ("Bad OSPF version", "Truncated" ...); "???" for any other value.
const char *ospfPktRefusalName(uint32_t cause);
// Forgets which sources' refusals were logged in the last minute (at start).
void ospfPktLogLimitClear();

// The receive chain for one packet, on the OSPF task; the packet stays the
// caller's. Returns OSPF_RX_DISPATCHED, OSPF_RX_SILENT or the cause of the
// refusal, counted in ospfPktCounters_g and, once the receiving interface is
// known, in the interface's refusal counters.
uint32_t ospfPktProcess(switchPktT *packet);
// Authentication and checksum of a received packet on its interface (the
// neighbour may be nullptr). 1 when it passes; 0 with *reject set to the log
// subtype (authentication type mismatch, simple or MD5 authentication
// failed, bad checksum). On success a simple password is cleared from the
// packet and the MD5 sequence number and key agreement are kept in the
// neighbour.
uint32_t ospfPktAuthCheck(ospfPktRxT *rx, ospfIfT *intf, ospfNbrT *nbr, uint32_t *reject);

// The static send buffers: where the OSPF header of the next packet of a
// type is built (the Hello buffer for Hellos, the other buffer for the rest);
// the body starts OSPF_PKT_HEADER_SIZE bytes in; OSPF_PKT_SEND_MAX bytes fit.
uint8_t *ospfPktBufferGet(uint32_t type);
// The buffer for copies of an acknowledgement sent to several neighbours.
uint8_t *ospfPktAckCopyBufferGet();
// Fills the header of the packet built in `buffer` (a buffer of
// ospfPktBufferGet or ospfPktAckCopyBufferGet), authenticates it and sends
// it to the neighbour, or to AllSPFRouters / AllDRouters as the interface's
// state says when there is none; with MD5 and no agreed key one copy goes
// out per key. 1 when sent, 0 when no source address or logical interface
// could be found or IP took nothing.
uint32_t ospfPktSend(uint8_t *buffer, ospfIfT *intf, ospfNbrT *nbr, uint32_t ospfLength, uint32_t type);
// Hands one datagram to IP: `datagram` holds room for the IP header and the
// OSPF packet after it (ipLength bytes in all); builds the IP header (TOS
// 0xC0, TTL 1 to a group), prints the packet with the packets debug option,
// takes an IP packet record with transmit priority 7 and the output logical
// interface and sends it. 1 when IP took it.
uint32_t ospfPktOutput(uint32_t destination, uint8_t *datagram, uint32_t source, uint32_t ipIndex,
                       uint32_t logInt, uint32_t ipLength);
// The interface MTU a Database Description carries: the MTU of the
// interface's MIB row; 0 on a virtual link or without a row.
uint16_t ospfPktIfMtu(const ospfIfT *intf);
// The MD5 key ID to send with: the key agreed with the neighbour, or for a
// multicast the key the interface's neighbours agreed (the later key on the
// list when they differ); 0 when none is agreed.
uint32_t ospfMd5KeyIdSelect(ospfIfT *intf, ospfNbrT *nbr);

// The Internet checksum of an OSPF packet of `length` bytes computed with
// the checksum field and the authentication data taken as zero (0 sent as
// 0xFFFF).
uint16_t ospfPktChecksum(const uint8_t *packet, uint32_t length);
// 1 when a received packet's checksum field checks: the sum over the whole
// packet, authentication data taken as zero, folds to all ones (so a
// checksum sent as 0x0000 or 0xFFFF for a sum of zero passes both ways).
uint32_t ospfPktChecksumVerify(const uint8_t *packet, uint32_t length);

// Body helpers. Writes the Hello body after the header in `buffer` with the
// neighbours' router IDs until the packet reaches 552 bytes (127
// neighbours); returns the OSPF length.
uint32_t ospfPktHelloBuild(uint8_t *buffer, const ospfPktHelloT *hello, std::span<const uint32_t> neighbours);
// Reads a received Hello's fixed part; returns the number of neighbour IDs
// that follow it in the packet (0 for a body shorter than the fixed part,
// the fixed part then zeroed). ospfPktHelloNbrGet reads the n-th of them.
uint32_t ospfPktHelloParse(const ospfPktRxT *rx, ospfPktHelloT *hello);
uint32_t ospfPktHelloNbrGet(const ospfPktRxT *rx, uint32_t n);
// Writes the DD fixed part after the header in `buffer`; returns the OSPF
// length of a DD without headers (32).
uint32_t ospfPktDdBuild(uint8_t *buffer, const ospfPktDdT *dd);
// Reads a received DD's fixed part; returns the number of whole LSA headers
// that follow within the OSPF length.
uint32_t ospfPktDdParse(const ospfPktRxT *rx, ospfPktDdT *dd);

// The debug dump of one datagram (IP header first, `length` bytes) in the
// given direction to the output handle, as much as the detail bits of the
// debug setting ask for. Never prints a password, key or digest.
void ospfPktPrint(const uint8_t *datagram, uint32_t length, uint32_t direction, uint32_t handle);
// 1 when the LSA (its 20-byte header in wire order) was advertised by this
// router; 2 when it is a network-LSA whose link state ID is the address of
// one of the area's interfaces; 0 otherwise.
uint32_t ospfLsaSelfOriginated(const ospfAreaT *area, const uint8_t *lsaHeader);
// "Hello", "Database Description", "Link State Request", "Link State
// Update", "Link State Acknowledgement", "???" for any other type.
const char *ospfPktTypeName(uint32_t type);
