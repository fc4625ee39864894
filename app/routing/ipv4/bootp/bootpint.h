// The BOOTP relay inside the module: its settings, destinations and
// counters, the per-port option 82 records, the option 82 working record,
// the status codes of its operations, and the operations the relay's
// parts call in one another. Everything runs on the main loop's thread
// (command handlers while it waits), so no lock guards these records.
#pragma once

#include <cstdint>

#include "bootp.h"
#include "swi.h"
#include "utlprint.h"

struct ipLogIntT;
struct ipUdpPortT;
struct utlSkipListT;

inline constexpr uint32_t BOOTP_DESTINATION_MAX = 50;
inline constexpr uint32_t BOOTP_MAXHOPS_DEFAULT = 4;
inline constexpr uint32_t BOOTP_MAXHOPS_MAX = 16;
inline constexpr uint32_t BOOTP_SUBSCRIBER_ID_MAX = 50;
inline constexpr uint32_t BOOTP_DEBUG_HANDLE_DEFAULT = 16;
// debugFlags bits.
inline constexpr uint32_t BOOTP_DEBUG_TRACE = 0x1;
inline constexpr uint32_t BOOTP_DEBUG_INFO = 0x2;
inline constexpr uint32_t BOOTP_DEBUG_ALL = BOOTP_DEBUG_TRACE | BOOTP_DEBUG_INFO;

// option82Policy: what a trusted port's request that already carries
// option 82 gets.
inline constexpr uint32_t BOOTP_POLICY_DROP = 0;
inline constexpr uint32_t BOOTP_POLICY_REPLACE = 1;
inline constexpr uint32_t BOOTP_POLICY_KEEP = 2;

// The shortest message relayed: a BOOTP message, and a DHCP message (one
// with a message type option).
inline constexpr uint32_t BOOTP_MESSAGE_MIN = 300;
inline constexpr uint32_t BOOTP_DHCP_MESSAGE_MIN = 243;

// Status codes of the settings operations (the commands turn them into messages).
inline constexpr uint32_t BOOTP_OK = 0;
inline constexpr uint32_t BOOTP_TOO_MANY_DESTINATIONS = 2;
inline constexpr uint32_t BOOTP_NO_SUCH_DESTINATION = 3;
inline constexpr uint32_t BOOTP_DESTINATION_EXISTS = 4;
inline constexpr uint32_t BOOTP_ALREADY_DISABLED = 5;
inline constexpr uint32_t BOOTP_ALREADY_ENABLED = 6;
inline constexpr uint32_t BOOTP_NO_UDP_PORT = 8;
inline constexpr uint32_t BOOTP_UDP_CLOSE_FAILED = 9;
inline constexpr uint32_t BOOTP_BAD_DESTINATION = 10;
inline constexpr uint32_t BOOTP_DHCP_SERVER_ENABLED = 11;

// The counters SHOW BOOTP RELAY prints, cleared when the relay starts.
struct bootpCountersT {
    uint32_t inPackets;   // every datagram that reached port 67, before any check
    uint32_t outPackets;  // every datagram sent (a request once per destination)
    uint32_t inRejects;   // received datagrams dropped
    uint32_t inRequests;  // requests that passed the length, op and hops checks
    uint32_t inReplies;   // replies that passed them
};

// The module's settings, one set for the whole system.
struct bootpRelayT {
    uint16_t relayEnabled;
    uint16_t maxHops;  // 1..16: the highest hops a received message may carry
    uint32_t relayDestinations[BOOTP_DESTINATION_MAX];  // 0: a free slot
    uint32_t destinationCount;
    uint32_t option82Insertion;  // 1: option 82 processing on
    uint32_t option82Check;      // 1: replies' option 82 is checked
    uint32_t option82Policy;     // BOOTP_POLICY_*
    uint32_t debugFlags;         // BOOTP_DEBUG_*
    uint32_t debugHandle;
    ipUdpPortT *udpRegistration;  // port 67 while the relay runs
    bootpCountersT counters;
    utlSkipListT *ifInfo;  // bootpIfInfoT records by ifIndex
};
extern bootpRelayT bootp_g;

// The option 82 settings of one switch port; a port without a record is
// untrusted and has no subscriber identifier.
struct bootpIfInfoT {
    uint32_t ifIndex;  // the key
    uint32_t trusted;
    char subscriberId[BOOTP_SUBSCRIBER_ID_MAX + 1];  // empty: none
};

// bootpOption82InfoT flags.
inline constexpr uint32_t BOOTP_O82_CIRCUIT_ID = 0x02;
inline constexpr uint32_t BOOTP_O82_REMOTE_ID = 0x04;
inline constexpr uint32_t BOOTP_O82_SUBSCRIBER_ID = 0x40;

// Option 82's sub-options as the relay writes them: code, length, then
// for the two identifiers a type byte 0 and the inner length.
inline constexpr uint8_t BOOTP_SUB_CIRCUIT_ID = 1;
inline constexpr uint8_t BOOTP_SUB_REMOTE_ID = 2;
inline constexpr uint8_t BOOTP_SUB_SUBSCRIBER_ID = 6;
inline constexpr uint32_t BOOTP_CIRCUIT_ID_SIZE = 6;  // type, inner length, VID (2), port number (2)
inline constexpr uint32_t BOOTP_REMOTE_ID_SIZE = 8;   // type, inner length, MAC address (6)
inline constexpr uint32_t BOOTP_VID_MASK = 0xFFF;

// What an option 82 holds, or is to hold (cleared before each use).
struct bootpOption82InfoT {
    uint32_t flags;
    uint32_t interfaceId;  // interfaceIdT of the circuit: VLAN id in bits 16..27, type 0x80
    absPortNumT port;      // switch port of the circuit
    uint8_t remoteId[6];   // MAC address
    char subscriberId[BOOTP_SUBSCRIBER_ID_MAX + 1];
};

// Option 82 result reasons, printed as TRACE lines.
inline constexpr uint32_t BOOTP_REASON_CHECK_PASSED = 0;
inline constexpr uint32_t BOOTP_REASON_CHECK_FAILED = 1;
inline constexpr uint32_t BOOTP_REASON_NO_OPTION82 = 2;
inline constexpr uint32_t BOOTP_REASON_CIRCUIT_ID = 3;
inline constexpr uint32_t BOOTP_REASON_REMOTE_ID = 4;
inline constexpr uint32_t BOOTP_REASON_SUBSCRIBER_ID = 5;
inline constexpr uint32_t BOOTP_REASON_SPOOFED_GIADDR = 6;
inline constexpr uint32_t BOOTP_REASON_REFORWARD_POLICY = 7;
inline constexpr uint32_t BOOTP_REASON_EXCEEDS_MTU = 8;
inline constexpr uint32_t BOOTP_REASON_TOO_SMALL = 9;
inline constexpr uint32_t BOOTP_REASON_UNTRUSTED_PORT = 10;

// The names of the policy values, indexed by value ("Drop", "Replace", "Keep").
const char *bootpPolicyName(uint32_t policy);

// ================================================================ RELAY
// Settings, destinations, start and stop, the receive path, option 82
// (bootprelay*, bootpopt82*, bootpifinfo*, bootpdebug).

// Settings to their start values (mode 0 at start-up creates the port
// records' list; mode 1, the purge, empties it). Counters untouched.
void bootpRelayReset(uint32_t mode);
// Starts (1) or stops (0) the relay: BOOTP_OK, _ALREADY_DISABLED,
// _ALREADY_ENABLED, _NO_UDP_PORT, _UDP_CLOSE_FAILED or _DHCP_SERVER_ENABLED.
uint32_t bootpRelayEnable(uint32_t on);
// BOOTP_OK, _TOO_MANY_DESTINATIONS or _DESTINATION_EXISTS.
uint32_t bootpRelayDestAdd(uint32_t address);
// BOOTP_OK or _NO_SUCH_DESTINATION.
uint32_t bootpRelayDestDelete(uint32_t address);
// 1 when the address (not 0) is one of the destinations.
uint32_t bootpRelayIsDestination(uint32_t address);
// The receive callback of UDP port 67 (ipUdpReceiveT): the datagram's IPv4
// header, its arrival, the received switchPktT (its ipPktInfo holds the
// arrival switch port) or nullptr.
uint32_t bootpRelayReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);

// Option 82 of a BOOTP message of `length` bytes (the UDP data) whose
// buffer holds at least IP_UDP_DATA_MAX bytes: 1 to relay (possibly
// changed, *length updated), 0 to drop.
uint32_t bootpOption82Request(uint32_t tag, uint8_t *message, uint32_t *length, uint32_t ipIntIndex,
                              uint32_t logIntNumber, absPortNumT port);
uint32_t bootpOption82Reply(uint32_t tag, uint8_t *message, uint32_t *length, bootpOption82InfoT *info);
uint32_t bootpOption82Insert(uint32_t tag, uint8_t *message, uint32_t *length, const bootpOption82InfoT *info,
                             uint32_t dump);
uint32_t bootpOption82Check(uint32_t tag, const uint8_t *message, uint32_t length);
// Removing option 82 (1 when none is left, 0 when one runs past the
// message's end): Strip cuts the message where the option starts (the
// relay's own option, which stands last), Remove closes the gap behind it
// (a client's option, anywhere among the others).
uint32_t bootpOption82Strip(uint32_t tag, uint8_t *message, uint32_t *length);
uint32_t bootpOption82Remove(uint32_t tag, uint8_t *message, uint32_t *length);
void bootpOption82Parse(const uint8_t *message, uint32_t length, bootpOption82InfoT *info);
// The sub-option `code` of option 82 (`option` at its code byte) that lies
// whole inside the option and inside `limit` bytes from `option`, or nullptr.
const uint8_t *bootpSubOptionFind(const uint8_t *option, uint32_t limit, uint8_t code);
// TRACE line of a reason.
void bootpOption82Reason(uint32_t reason);
// Option 82 in the options field of a message of `length` bytes (the only
// place the relay reads and writes it), whole inside the message, or nullptr.
const uint8_t *bootpOption82Find(const uint8_t *message, uint32_t length);
// An option 82 in the options field that runs past the message's end (its
// code byte), when the message has no whole one, or nullptr.
const uint8_t *bootpOption82CutOff(const uint8_t *message, uint32_t length);
// Where the walk of the options from the cookie stops in a message of
// `length` bytes: at the end option, at the message's end, or at an option
// that runs past the message's end; *padRun is the first of a run of pads
// that leads up to that place, 0 when none does.
uint32_t bootpOptionsEnd(const uint8_t *message, uint32_t length, uint32_t *padRun);
// 1 when every sub-option of the option 82 at `option` lies whole inside
// the option, and the option whole inside `limit` bytes from `option`.
uint32_t bootpOption82Valid(const uint8_t *option, uint32_t limit);

// The receive path's two halves, for a message of `length` bytes at
// *buffer + IP_UDP_DATA_OFFSET (a pool buffer) that passed the length, op
// and hops checks, from the IP source `source` (`checksum`:
// IP_UDP_FLAG_CHECKSUM when the received datagram had one). 1 when
// relayed, 0 when dropped; *buffer stays the caller's, or is nullptr when
// UDP gave it back.
uint32_t bootpRelayRequest(uint32_t tag, uint8_t **buffer, uint32_t length, uint32_t ipIntIndex,
                           uint32_t logIntNumber, absPortNumT port, uint32_t checksum);
uint32_t bootpRelayReply(uint32_t tag, uint8_t **buffer, uint32_t length, uint32_t source, uint32_t checksum);
// Sends the message at *buffer + IP_UDP_DATA_OFFSET (ipUdpSendPkt) and
// counts OutPackets: 1 when sent and the buffer is still the caller's, 0
// when UDP refused it and gave the buffer back (*buffer nullptr).
uint32_t bootpRelaySend(uint8_t **buffer, uint32_t destination, uint16_t sourcePort, uint16_t destinationPort,
                        uint32_t length, uint32_t checksum, const ipLogIntT *logInt);

// Port records. The list and its records' free list are made once.
void bootpIfInfoListCreate();
bootpIfInfoT *bootpIfInfoFind(uint32_t ifIndex);
uint32_t bootpIfInfoTrustedGet(uint32_t ifIndex);
// The identifier when the port has a non-empty one, else nullptr.
const char *bootpIfInfoSubscriberIdGet(uint32_t ifIndex);
void bootpIfInfoTrustedSet(uint32_t ifIndex, uint32_t value);
void bootpIfInfoSubscriberIdSet(uint32_t ifIndex, const char *text);
void bootpIfInfoDelete(uint32_t ifIndex);
// 1 when every record went, else 0.
uint32_t bootpIfInfoPurge();
// The first record after ifIndex (the first for 0), in ifIndex order, or nullptr.
const bootpIfInfoT *bootpIfInfoNext(uint32_t ifIndex);

// Debug: TRACE and INFO lines to the debug handle while their bit is set.
void bootpTrace(const char *format, ...);
void bootpInfo(const char *format, ...);
// SHOW DEBUG's callback of the module (its INFO and TRACE items); 1 when
// debugging is on.
uint32_t bootpDebugShow(uint32_t handle);

// ================================================================ CMD
// Commands, displays and the configuration output (bootpcmd*).

// Registers the module's command records and message table (from bootpRelayInit).
void bootpCmdInstall();
