// MSTP's BPDUs on the wire: the frame around a BPDU, the layout of
// Configuration, TCN, RST and MST BPDUs, the configuration digest, the
// classification of received BPDUs, their decode into the tree port
// records, the BPDUs a port sends, and the BPDU debug output.
//
// Received frames come from outside: every read of a received BPDU is
// bounded by its view (below), the lesser of what its 802.3 length field
// claims and what was received.
#pragma once

#include <cstdint>

#include "mstpint.h"
#include "swi.h"
#include "utlprint.h"

// The frame: destination, source, 802.1Q tag, 802.3 length, LLC header.
inline constexpr uint32_t MSTP_FRAME_HEADER_SIZE = 21;
inline constexpr uint32_t MSTP_FRAME_UNTAGGED_HEADER_SIZE = 17;
inline constexpr uint32_t MSTP_FRAME_SOURCE_AT = 6;
inline constexpr uint32_t MSTP_FRAME_TAG_AT = 12;
inline constexpr uint32_t MSTP_FRAME_VID_AT = 14;
inline constexpr uint32_t MSTP_FRAME_LENGTH_AT = 16;  // in a tagged frame
inline constexpr uint32_t MSTP_FRAME_LLC_AT = 18;
inline constexpr uint32_t MSTP_LLC_SIZE = 3;
inline constexpr uint32_t MSTP_RX_CRC_SIZE = 4;       // counted in a received packet's length
inline constexpr uint16_t MSTP_ETHERTYPE_TAG = 0x8100;
inline constexpr uint8_t MSTP_LLC_SAP = 0x42;
inline constexpr uint8_t MSTP_LLC_UI = 0x03;
inline constexpr uint8_t MSTP_BPDU_DA[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x00};
// The packet record of a sent BPDU.
inline constexpr uint32_t MSTP_TX_FRAME_OFFSET = 424;  // frame data after the packet record and its switch words
inline constexpr uint32_t MSTP_TX_PRIORITY = 7;
inline constexpr uint32_t MSTP_TX_FLAGS = 0x4000;

// BPDU lengths.
inline constexpr uint32_t MSTP_BPDU_TCN_SIZE = 4;
inline constexpr uint32_t MSTP_BPDU_CONFIG_SIZE = 35;
inline constexpr uint32_t MSTP_BPDU_RST_SIZE = 36;
inline constexpr uint32_t MSTP_BPDU_RST_SENT_SIZE = 102;  // RST BPDUs sent by MSTP: octets 36..101 zero
inline constexpr uint32_t MSTP_BPDU_MST_BASE_SIZE = 102;  // an MST BPDU without MSTI messages
inline constexpr uint32_t MSTP_MSTI_MSG_SIZE = 16;
inline constexpr uint32_t MSTP_MSTI_MSG_MAX = 64;
inline constexpr uint32_t MSTP_V3_LENGTH_BASE = 64;       // version 3 length without MSTI messages
inline constexpr uint32_t MSTP_BPDU_MAX_SIZE = MSTP_BPDU_MST_BASE_SIZE + MSTP_MSTI_MSG_SIZE * MSTP_MSTI_MSG_MAX;

// Octets of a BPDU.
inline constexpr uint32_t MSTP_BPDU_PROTOCOL_AT = 0;
inline constexpr uint32_t MSTP_BPDU_VERSION_AT = 2;
inline constexpr uint32_t MSTP_BPDU_TYPE_AT = 3;
inline constexpr uint32_t MSTP_BPDU_FLAGS_AT = 4;
inline constexpr uint32_t MSTP_BPDU_ROOT_AT = 5;
inline constexpr uint32_t MSTP_BPDU_EXT_COST_AT = 13;
inline constexpr uint32_t MSTP_BPDU_BRIDGE_AT = 17;       // the CIST regional root in RST and MST BPDUs
inline constexpr uint32_t MSTP_BPDU_PORT_AT = 25;
inline constexpr uint32_t MSTP_BPDU_MESSAGE_AGE_AT = 27;
inline constexpr uint32_t MSTP_BPDU_MAX_AGE_AT = 29;
inline constexpr uint32_t MSTP_BPDU_HELLO_AT = 31;
inline constexpr uint32_t MSTP_BPDU_FORWARD_DELAY_AT = 33;
inline constexpr uint32_t MSTP_BPDU_V1_LENGTH_AT = 35;
inline constexpr uint32_t MSTP_BPDU_V3_LENGTH_AT = 36;
inline constexpr uint32_t MSTP_BPDU_CONFIG_ID_AT = 38;
inline constexpr uint32_t MSTP_BPDU_CONFIG_ID_SIZE = 51;
inline constexpr uint32_t MSTP_BPDU_FORMAT_AT = 38;
inline constexpr uint32_t MSTP_BPDU_NAME_AT = 39;
inline constexpr uint32_t MSTP_BPDU_NAME_SIZE = 32;
inline constexpr uint32_t MSTP_BPDU_REVISION_AT = 71;
inline constexpr uint32_t MSTP_BPDU_DIGEST_AT = 73;
inline constexpr uint32_t MSTP_BPDU_INT_COST_AT = 89;
inline constexpr uint32_t MSTP_BPDU_CIST_BRIDGE_AT = 93;
inline constexpr uint32_t MSTP_BPDU_HOPS_AT = 101;
inline constexpr uint32_t MSTP_BPDU_MSTI_AT = 102;
inline constexpr uint32_t MSTP_BPDU_ID_SIZE = 8;

// Octets of an MSTI configuration message.
inline constexpr uint32_t MSTP_MSG_FLAGS_AT = 0;
inline constexpr uint32_t MSTP_MSG_ROOT_AT = 1;
inline constexpr uint32_t MSTP_MSG_COST_AT = 9;
inline constexpr uint32_t MSTP_MSG_BRIDGE_PRIORITY_AT = 13;
inline constexpr uint32_t MSTP_MSG_PORT_PRIORITY_AT = 14;
inline constexpr uint32_t MSTP_MSG_HOPS_AT = 15;
inline constexpr uint16_t MSTP_MSG_MSTI_ID_MASK = 0x0FFF;  // low 12 bits of the regional root's priority

// Versions and BPDU types on the wire; MSTP_TYPE_MST marks a received
// MST BPDU once it is classified (the receive machine rewrites the type).
inline constexpr uint8_t MSTP_VERSION_STP = 0;
inline constexpr uint8_t MSTP_VERSION_RSTP = 2;
inline constexpr uint8_t MSTP_VERSION_MSTP = 3;
inline constexpr uint8_t MSTP_TYPE_CONFIG = 0x00;
inline constexpr uint8_t MSTP_TYPE_RST = 0x02;
inline constexpr uint8_t MSTP_TYPE_MST = 0x04;
inline constexpr uint8_t MSTP_TYPE_TCN = 0x80;

// Flag bits of the BPDU flags octet and of the MSTI flags.
inline constexpr uint8_t MSTP_FLAG_TC = 0x01;
inline constexpr uint8_t MSTP_FLAG_PROPOSAL = 0x02;
inline constexpr uint8_t MSTP_FLAG_ROLE_MASK = 0x0C;
inline constexpr uint8_t MSTP_FLAG_ROLE_MASTER = 0x00;
inline constexpr uint8_t MSTP_FLAG_ROLE_ALT_BACKUP = 0x04;
inline constexpr uint8_t MSTP_FLAG_ROLE_ROOT = 0x08;
inline constexpr uint8_t MSTP_FLAG_ROLE_DESIGNATED = 0x0C;
inline constexpr uint8_t MSTP_FLAG_LEARNING = 0x10;
inline constexpr uint8_t MSTP_FLAG_FORWARDING = 0x20;
inline constexpr uint8_t MSTP_FLAG_AGREEMENT = 0x40;
inline constexpr uint8_t MSTP_FLAG_TC_ACK = 0x80;  // Configuration BPDUs
inline constexpr uint8_t MSTP_FLAG_MASTER = 0x80;  // MSTI messages

// Results of mstpBpduClassify.
inline constexpr uint32_t MSTP_BPDU_IS_CONFIG = 0x000;
inline constexpr uint32_t MSTP_BPDU_IS_RST = 0x002;
inline constexpr uint32_t MSTP_BPDU_IS_MST = 0x004;
inline constexpr uint32_t MSTP_BPDU_IS_TCN = 0x080;
inline constexpr uint32_t MSTP_BPDU_INVALID = 0x100;  // protocol identifier or version
inline constexpr uint32_t MSTP_BPDU_IGNORED = 0x200;  // type, or a type and version the force version refuses
inline constexpr uint32_t MSTP_BPDU_SHORT = 0x800;    // too short for its type
inline constexpr uint32_t MSTP_BPDU_REJECTED = MSTP_BPDU_INVALID | MSTP_BPDU_IGNORED | MSTP_BPDU_SHORT;

// Directions of the BPDU debug output.
inline constexpr uint32_t MSTP_BPDU_OUT = 1;
inline constexpr uint32_t MSTP_BPDU_IN = 2;

// The configuration digest: HMAC-MD5 under the key IEEE 802.1Q-2003 gives
// (MSTP_DIGEST_SIZE octets).
inline constexpr uint8_t MSTP_DIGEST_KEY[16] = {0x13, 0xAC, 0x06, 0xA6, 0x2E, 0x47, 0xFD, 0x51,
                                                0xF9, 0x5D, 0x2B, 0xA2, 0x43, 0xCD, 0x03, 0x46};
inline constexpr uint32_t MSTP_VLAN_TABLE_OCTETS = 8192;  // 4096 big-endian MSTI ids

// What of a received BPDU may be read: `bpdu` points into the frame,
// `length` octets of it are there and within its 802.3 length field.
struct mstpBpduViewT {
    const uint8_t *frame;
    uint32_t frameLength;  // bytes received, without the CRC
    uint32_t headerSize;   // 21 (tagged) or 17
    const uint8_t *bpdu;
    uint32_t lengthField;  // the 802.3 length field as received
    uint32_t length;
};

// The port's record in an MSTI from the MSTI list, or nullptr.
inline mstpTreePortT *mstpBpduMstiPort(const mstpTreeT *msti, absPortNumT port)
{
    return port < MSTP_PORTS_MAX ? msti->ports[port] : nullptr;
}

// --- classification (mstputilbpduclass.cpp)

// Fills the view of a received frame of `received` bytes (CRC excluded);
// returns 1, or 0 when the frame is too short for its header (the view is
// then empty: length 0).
uint32_t mstpBpduViewMake(const uint8_t *frame, uint32_t received, mstpBpduViewT *view);
// The view of a received packet (its length counts the 4-byte CRC).
uint32_t mstpBpduViewGet(const switchPktT *packet, mstpBpduViewT *view);
// Classifies a viewed BPDU under a force version: one of MSTP_BPDU_IS_* or
// MSTP_BPDU_INVALID / _IGNORED / _SHORT. A well-formed MST BPDU is an MST
// BPDU under force version 3 and an RST BPDU under force version 2.
uint32_t mstpBpduClassifyView(const mstpBpduViewT *view, uint32_t forceVersion);
// Classifies a received packet under the bridge's force version.
uint32_t mstpBpduClassify(absPortNumT port, const switchPktT *packet);
// The port counter index a rejected classification counts in (10 invalid,
// 11 ignored, 12 too short); MSTP_BPDU_NO_COUNTER for a valid BPDU.
inline constexpr uint32_t MSTP_BPDU_NO_COUNTER = 0xFFFFFFFF;
uint32_t mstpBpduRejectCounter(uint32_t classification);
// The region test: 1 when the packet is an MST BPDU (type 4 after
// classification, or version 3 type 2 well formed), the port's rcvdRSTP is
// set and its configuration identifier equals the bridge's octet for octet.
uint32_t mstpBpduRegionTest(absPortNumT port, const switchPktT *packet);

// --- decode into the records (mstputilbpdudecode.cpp)

// Copies a classified, valid BPDU into the port's CIST record and, when the
// port's rcvdInternal is set, its MSTI messages into the MSTI port records.
// Returns 1, or 0 (nothing copied) when the port has no record.
uint32_t mstpBpduDecode(absPortNumT port, const switchPktT *packet);
// Records the topology-change flags of a classified, valid BPDU (rcvdTcAck,
// rcvdTcn, rcvdTc per tree). Returns 1, or 0 when the port has no record.
uint32_t mstpBpduFlagsRecord(absPortNumT port, const switchPktT *packet);

// --- building and sending (mstputilbpdutx.cpp)

// The VID a port's BPDUs carry in their tag: the port's untagged VID, else
// the first VID of its VLANs, else 1. The frame leaves untagged.
uint32_t mstpBpduVidGet(absPortNumT port);
// Builds the BPDU a port would send into `bpdu` (MSTP_BPDU_MAX_SIZE
// octets, cleared first); returns its length, or 0 when there is none.
uint32_t mstpBpduConfigBuild(absPortNumT port, uint8_t *bpdu);
uint32_t mstpBpduTcnBuild(absPortNumT port, uint8_t *bpdu);
// RST BPDU (force version below 3, 102 octets) or MST BPDU (force version
// 3, 102 + 16 per MSTI); 0 while an MSTI has the port enabled with role
// Disabled.
uint32_t mstpBpduMstpBuild(absPortNumT port, uint8_t *bpdu);
// Build and send one BPDU on the port through switchTxPktToPort (untagged
// 1), counting it; 1 when it was sent, 0 when nothing was sent (no port
// record, no pool buffer, link down, or no BPDU to send).
uint32_t mstpTxConfig(absPortNumT port);
uint32_t mstpTxTcn(absPortNumT port);
uint32_t mstpTxMstp(absPortNumT port);

// --- digest (mstputilbpdudigest.cpp)

// HMAC-MD5 of the VID to MSTI table as it goes on the wire (4096
// big-endian two-octet MSTI ids); returns the digest routine's result (16).
uint32_t mstpDigestCompute(const uint16_t *map, uint8_t (&digest)[MSTP_DIGEST_SIZE]);
// Recomputes the digest of mstpVlanMap_g into the bridge's configuration
// identifier (only when the digest routine returns 16); returns its result.
uint32_t mstpDigestUpdate();

// --- debug output (mstputilbpdudebug.cpp, mstputilbpdudump.cpp)

// Message decode and hex dump of a frame of `frameLength` bytes (CRC
// excluded) to an output handle; every read is bounded by the frame's view.
void mstpBpduDebugDecode(utlPrintHandleT out, absPortNumT port, const uint8_t *frame, uint32_t frameLength,
                         uint32_t direction);
void mstpBpduDebugDump(utlPrintHandleT out, absPortNumT port, const uint8_t *frame, uint32_t frameLength,
                       uint32_t direction);
// The BPDU debug output of a port: the decode to the first tree port (the
// CIST, then the MSTIs) with the message-decode mode, the dump to the first
// with the hex-dump mode. `frameLength` excludes the CRC.
void mstpBpduDebug(absPortNumT port, const uint8_t *frame, uint32_t frameLength, uint32_t direction);
// The same for a received packet (its length counts the CRC).
void mstpBpduDebugPacket(absPortNumT port, const switchPktT *packet, uint32_t direction);

// The records copied to and from the wire as they are.
static_assert(sizeof(mstpConfigIdT) == MSTP_BPDU_CONFIG_ID_SIZE);
static_assert(sizeof(mstpBridgeIdT) == MSTP_BPDU_ID_SIZE);
