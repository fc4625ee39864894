// The DHCP server inside the module: policies, ranges, address entries,
// client keys and probes, the module block, the message layout, and the
// operations the module's parts call in one another. Everything runs on
// the main loop's thread (command handlers and GUI pages while it waits),
// so no lock guards these records.
#pragma once

#include <cstdint>

#include "dhcp.h"
#include "utldate.h"
#include "utlfree.h"
#include "utllist.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlqueue.h"
#include "utltimer.h"

struct ipUdpPortT;
struct ipArpCallbackT;
struct dhcpPolicyT;
struct dhcpRangeT;
struct dhcpProbeT;

// ---------------------------------------------------------------- message layout

// Offsets in a BOOTP message (the UDP data).
inline constexpr uint32_t DHCP_OFF_OP = 0;
inline constexpr uint32_t DHCP_OFF_HTYPE = 1;
inline constexpr uint32_t DHCP_OFF_HLEN = 2;
inline constexpr uint32_t DHCP_OFF_HOPS = 3;
inline constexpr uint32_t DHCP_OFF_XID = 4;
inline constexpr uint32_t DHCP_OFF_SECS = 8;
inline constexpr uint32_t DHCP_OFF_FLAGS = 10;
inline constexpr uint32_t DHCP_OFF_CIADDR = 12;
inline constexpr uint32_t DHCP_OFF_YIADDR = 16;
inline constexpr uint32_t DHCP_OFF_SIADDR = 20;
inline constexpr uint32_t DHCP_OFF_GIADDR = 24;
inline constexpr uint32_t DHCP_OFF_CHADDR = 28;
inline constexpr uint32_t DHCP_OFF_SNAME = 44;
inline constexpr uint32_t DHCP_OFF_FILE = 108;
inline constexpr uint32_t DHCP_OFF_COOKIE = 236;
inline constexpr uint32_t DHCP_OFF_OPTIONS = 240;
inline constexpr uint32_t DHCP_SNAME_SIZE = 64;
inline constexpr uint32_t DHCP_FILE_SIZE = 128;
inline constexpr uint32_t DHCP_CHADDR_SIZE = 16;
inline constexpr uint32_t DHCP_MAGIC_COOKIE = 0x63825363;  // 99.130.83.99
inline constexpr uint16_t DHCP_FLAG_BROADCAST = 0x8000;
inline constexpr uint8_t DHCP_OP_REQUEST = 1;
inline constexpr uint8_t DHCP_OP_REPLY = 2;
inline constexpr uint8_t DHCP_HTYPE_ETHERNET = 1;  // htype of an Ethernet client
inline constexpr uint32_t DHCP_UDP_LENGTH_MIN = 251;  // UDP header included
inline constexpr uint32_t DHCP_UDP_LENGTH_MAX = 1500;
inline constexpr uint32_t DHCP_BOOTP_UDP_LENGTH_MIN = 308;
// Replies: the message sits this far into the pool buffer, room for the headers.
inline constexpr uint32_t DHCP_REPLY_OFFSET = 100;
inline constexpr uint32_t DHCP_REPLY_DHCP_MIN = 548;
inline constexpr uint32_t DHCP_REPLY_BOOTP_MIN = 300;
inline constexpr uint32_t DHCP_REPLY_OPTIONS_MAX = 312;  // cookie and options of a DHCP reply
inline constexpr uint32_t DHCP_REPLY_VENDOR_MAX = 64;    // cookie and options of a BOOTP reply

// Option codes the server reads or writes itself.
inline constexpr uint8_t DHCP_OPT_PAD = 0;
inline constexpr uint8_t DHCP_OPT_SUBNET_MASK = 1;
inline constexpr uint8_t DHCP_OPT_ROUTER = 3;
inline constexpr uint8_t DHCP_OPT_DNS = 6;
inline constexpr uint8_t DHCP_OPT_DOMAIN_NAME = 15;
inline constexpr uint8_t DHCP_OPT_INTERFACE_MTU = 26;
inline constexpr uint8_t DHCP_OPT_REQUESTED_ADDRESS = 50;
inline constexpr uint8_t DHCP_OPT_LEASE_TIME = 51;
inline constexpr uint8_t DHCP_OPT_OVERLOAD = 52;
inline constexpr uint8_t DHCP_OPT_MESSAGE_TYPE = 53;
inline constexpr uint8_t DHCP_OPT_SERVER_ID = 54;
inline constexpr uint8_t DHCP_OPT_PARAMETER_LIST = 55;
inline constexpr uint8_t DHCP_OPT_CLIENT_ID = 61;
inline constexpr uint8_t DHCP_OPT_RELAY_AGENT = 82;
inline constexpr uint8_t DHCP_OPT_END = 255;
// The policy's slots for the BOOTP header fields (not DHCP options).
inline constexpr uint8_t DHCP_SLOT_SERVER = 64;       // siaddr
inline constexpr uint8_t DHCP_SLOT_SERVER_NAME = 65;  // sname
inline constexpr uint8_t DHCP_SLOT_FILE = 66;         // file
inline constexpr uint32_t DHCP_OPTION_CODES = 67;     // slots 0..66
inline constexpr uint8_t DHCP_OPTION_SENT_LIMIT = 60; // codes below it go into replies

// Message types (option 53).
inline constexpr uint8_t DHCP_DISCOVER = 1;
inline constexpr uint8_t DHCP_OFFER = 2;
inline constexpr uint8_t DHCP_REQUEST = 3;
inline constexpr uint8_t DHCP_DECLINE = 4;
inline constexpr uint8_t DHCP_ACK = 5;
inline constexpr uint8_t DHCP_NAK = 6;
inline constexpr uint8_t DHCP_RELEASE = 7;
inline constexpr uint8_t DHCP_INFORM = 8;

// REQUEST kinds.
inline constexpr uint32_t DHCP_REQUEST_SELECTING = 1;
inline constexpr uint32_t DHCP_REQUEST_INIT_REBOOT = 3;
inline constexpr uint32_t DHCP_REQUEST_RENEWING = 7;  // or rebinding: ciaddr set

inline constexpr uint32_t DHCP_LEASE_INFINITE = 0xFFFFFFFF;
inline constexpr uint32_t DHCP_LEASE_MINIMUM = 2;
inline constexpr uint32_t DHCP_OFFER_SECONDS = 120;
inline constexpr uint32_t DHCP_RECLAIM_RETRY_SECONDS = 10;
inline constexpr uint32_t DHCP_FILE_WRITE_SECONDS = 300;
inline constexpr uint32_t DHCP_FILE_FIRST_WRITE_SECONDS = 2;

// ---------------------------------------------------------------- records

inline constexpr uint32_t DHCP_NAME_SIZE = 16;  // 15 characters and NUL
inline constexpr uint32_t DHCP_CLIENT_ID_MAX = 16;
inline constexpr uint32_t DHCP_ENTRY_TAG = 0x44484350;  // "DHCP"
inline constexpr uint32_t DHCP_HASH_BUCKETS = 256;
inline constexpr uint32_t DHCP_RANGE_SIZE_MAX = 256;
inline constexpr uint32_t DHCP_NO_INTERFACE = 0xFFFFFFFF;

// Entry types and states.
inline constexpr uint16_t DHCP_TYPE_PERMANENT = 1;
inline constexpr uint16_t DHCP_TYPE_DYNAMIC = 2;
inline constexpr uint16_t DHCP_TYPE_STATIC = 3;
inline constexpr uint16_t DHCP_STATE_FREE = 0;
inline constexpr uint16_t DHCP_STATE_RECLAIMING = 1;
inline constexpr uint16_t DHCP_STATE_IN_USE = 2;
inline constexpr uint16_t DHCP_STATE_OFFERED = 3;

// A value of a policy's option slot.
union dhcpOptionValueT {
    uint32_t u32;
    int32_t s32;
    uint16_t u16;
    uint8_t u8;
    uint8_t *copy;  // optionLength bytes in the module's arena
};

struct dhcpPolicyT {
    char name[DHCP_NAME_SIZE];
    dhcpPolicyT *basePolicy;  // inherits what it does not set; nullptr none
    uint8_t optionLength[DHCP_OPTION_CODES];  // 0: not set here
    dhcpOptionValueT value[DHCP_OPTION_CODES];
};

// The identity of the sender of a request.
struct dhcpClientKeyT {
    uint32_t clientAddress;  // ciaddr (set by the caller)
    uint8_t clientIdType;
    uint8_t hardwareType;
    uint8_t clientIdLength;  // 0..16
    uint8_t hardwareLength;  // 0..16
    uint8_t clientId[DHCP_CLIENT_ID_MAX];
    uint8_t hardwareAddress[DHCP_CHADDR_SIZE];
};

// The search key of a range's entry lists.
inline constexpr uint32_t DHCP_KEY_ADDRESS = 1;
inline constexpr uint32_t DHCP_KEY_CLIENT_ID = 2;
struct dhcpEntryKeyT {
    uint32_t kind;
    uint32_t length;
    uint8_t value[DHCP_CLIENT_ID_MAX];  // the address (host order word) or identifier bytes
};

// One address of a range.
struct dhcpEntryT {
    dhcpEntryT *ipHashNext;
    dhcpEntryT *ipHashPrev;
    dhcpEntryT *clientHashNext;
    dhcpEntryT *clientHashPrev;
    uint32_t tag;      // DHCP_ENTRY_TAG while the entry lives
    uint32_t address;  // host order
    uint16_t type;
    uint16_t state;
    uint32_t ipIntIndex;    // DHCP_NO_INTERFACE when none
    uint32_t logIntNumber;  // DHCP_NO_INTERFACE when none
    uint8_t clientIdType;
    uint8_t hardwareType;
    uint8_t clientIdLength;
    uint8_t hardwareLength;
    uint8_t clientId[DHCP_CLIENT_ID_MAX];
    uint8_t hardwareAddress[DHCP_CHADDR_SIZE];
    uint8_t ipHashBucket;
    uint8_t clientHashBucket;
    uint32_t leaseTime;  // seconds; DHCP_LEASE_INFINITE
    utlDateTimeT leaseStart;
    utlTimerT timer;  // lease or offer timer on the entry timer queue, argument the entry
    dhcpPolicyT *policy;
    dhcpRangeT *range;
    dhcpProbeT *probe;
    uint8_t inClientHash;
};

inline constexpr uint32_t DHCP_PROBE_ARP = 1;
inline constexpr uint32_t DHCP_PROBE_ICMP = 2;

struct dhcpRangeT {
    char name[DHCP_NAME_SIZE];
    uint32_t firstAddress;
    uint32_t lastAddress;
    uint32_t gateway;  // the relay agent's address; 0 for attached clients
    utlTimerT fileWriteTimer;
    utlTimerT reclaimTimer;
    uint32_t fileWritePending;
    dhcpPolicyT *policy;
    utlListT entries;         // dhcpEntryT, by address
    utlListT freeEntries;     // by address
    utlListT reclaimEntries;  // by address
    uint32_t inBootp;
    uint32_t inDhcp;
    uint32_t inDiscover;
    uint32_t inRequest;
    uint32_t inDecline;
    uint32_t inRelease;
    uint32_t outDhcp;
    uint32_t outOffer;
    uint32_t outAck;
    uint32_t outNak;
    uint32_t outBootp;
    uint32_t reclaimRunning;
    uint32_t probeType;  // DHCP_PROBE_ARP or DHCP_PROBE_ICMP
    // The reclaim probe outstanding (its ping's owner handle, or the token
    // its ARP probe carries), 0 none: an outcome that is not this one's is
    // a stopped pass's and ends there.
    uint32_t reclaimProbe;
};

inline constexpr uint32_t DHCP_PROBE_KIND_BOOTP = 0;
inline constexpr uint32_t DHCP_PROBE_KIND_DHCP = 1;

// An outstanding request probe or offer.
struct dhcpProbeT {
    utlQueueT links;  // on the module's probe queue, in creation order
    uint16_t offerSent;
    uint16_t requestLength;  // UDP length of the request
    uint32_t kind;
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t port;  // switch port of a request on a VLAN interface, else 0
    dhcpClientKeyT clientKey;
    uint8_t *request;  // pool buffer holding the request (its UDP data)
    dhcpEntryT *entry;
    uint32_t lease;  // 0 not requested; DHCP_LEASE_INFINITE for BOOTP
};

// ---------------------------------------------------------------- client

// dhcpClientT states (the numbers SHOW DHCP's "DHCP Client" block names).
inline constexpr uint32_t DHCP_CLIENT_REFUSED = 0;     // an offer without a lease was declined
inline constexpr uint32_t DHCP_CLIENT_SELECTING = 1;   // DISCOVER sent (also after a NAK or a lease's end)
inline constexpr uint32_t DHCP_CLIENT_REQUESTING = 2;  // REQUEST sent for an offer
inline constexpr uint32_t DHCP_CLIENT_REBINDING = 5;   // past T2: REQUEST broadcast to any server
inline constexpr uint32_t DHCP_CLIENT_BOUND = 6;       // address applied, waiting for T1
inline constexpr uint32_t DHCP_CLIENT_RENEWING = 7;    // past T1: REQUEST to the granting server
inline constexpr uint32_t DHCP_CLIENT_TAG = 0x44484350;
inline constexpr uint32_t DHCP_CLIENT_DOMAIN_SIZE = 64;
inline constexpr uint32_t DHCP_CLIENT_RETRANSMIT_FIRST = 4;  // seconds
inline constexpr uint32_t DHCP_CLIENT_RETRANSMIT_MAX = 60;

// One DHCP client of a logical interface, keyed by (ipIntIndex,
// logIntNumber, port).
struct dhcpClientT {
    uint32_t tag;  // DHCP_CLIENT_TAG while the record is a client's
    uint32_t assignedAddress;  // offered, then assigned (yiaddr)
    uint32_t assignedMask;     // option 1; 0xFFFFFFFF when none was given
    uint32_t serverId;         // option 54 of the accepted offer
    uint32_t assignedGateway;  // first address of option 3
    uint32_t assignedDns1;     // option 6
    uint32_t assignedDns2;
    uint32_t state;  // DHCP_CLIENT_*
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t port;  // 0 on a VLAN interface
    uint8_t clientIdType;
    uint8_t hardwareType;
    uint8_t clientIdLength;
    uint8_t hardwareLength;
    uint8_t clientId[DHCP_CLIENT_ID_MAX];
    uint8_t hardwareAddress[DHCP_CLIENT_ID_MAX];  // chaddr
    uint32_t leaseTime;      // seconds: option 51
    uint32_t renewalTime;    // T1
    uint32_t rebindingTime;  // T2
    uint32_t retransmitTimeout;  // seconds until the next retransmission
    uint32_t xid;
    utlTimerT leaseTimer;       // clientLeaseTimers, dhcpClientLeaseTimeout
    utlTimerT retransmitTimer;  // clientRetransmitTimers, dhcpClientRetransmit
    char assignedDomain[DHCP_CLIENT_DOMAIN_SIZE];  // option 15, NUL-terminated
};

inline constexpr uint32_t DHCP_STORAGE_FLASH = 1;
inline constexpr uint32_t DHCP_STORAGE_NVS = 2;

// The module block.
struct dhcpModuleT {
    uint32_t serverEnabled;
    uint32_t bootpEnabled;
    uint8_t extendedClientId;
    ipUdpPortT *serverPort;
    uint32_t storageDevice;
    utlQueueT probeQueue;
    uint32_t inMessages;
    uint32_t inDhcp;
    uint32_t inBootp;
    uint32_t outDhcp;
    uint32_t outBootp;
    uint32_t outMessages;
    uint32_t debugEnabled;
    uint32_t debugHandle;
    // Inconsistent hash operations, shown in debug lines only.
    uint32_t hashAddAgain;
    uint32_t hashAddOtherBucket;
    uint32_t hashDeleteAgain;
    dhcpEntryT **ipHash;      // DHCP_HASH_BUCKETS chains, one pool buffer; nullptr until needed
    dhcpEntryT **clientHash;  // likewise
    utlFreeListT entryList;
    utlFreeListT rangeList;
    utlFreeListT policyList;
    utlFreeListT probeList;
    utlFreeArenaT arena;  // policy option values
    utlListT policies;    // creation order
    utlListT ranges;      // by name, without regard to case
    utlTimerQueueT entryTimers;      // tick queue 1, dhcpTimerTimeout
    utlTimerQueueT fileWriteTimers;  // tick queue 1, dhcpRangeFileTimeout
    utlTimerQueueT reclaimTimers;    // tick queue 1, dhcpReclaimTimeout
    // The DHCP client: its records, its port 68 registration ("DHCP CLT",
    // open while a client exists) and its two timer queues on tick queue 1.
    uint32_t clientCount;
    ipUdpPortT *clientPort;
    utlFreeListT clientList;
    utlListT clients;  // dhcpClientT by (ipIntIndex, logIntNumber, port)
    utlTimerQueueT clientLeaseTimers;       // dhcpClientLeaseTimeout
    utlTimerQueueT clientRetransmitTimers;  // dhcpClientRetransmit
    // What the last no-free-address trap carried (the MIB's two scalars).
    uint32_t trapRelayAddress;
    uint32_t trapInterfaceAddress;
};
extern dhcpModuleT dhcp_g;

// DHCP messages of the module's own table (number 256 + k).
inline constexpr uint32_t DHCP_MSG_NO_UDP_PORT = 256;
inline constexpr uint32_t DHCP_MSG_RANGE_TOO_LARGE = 257;
inline constexpr uint32_t DHCP_MSG_RANGE_OVERLAP = 258;
inline constexpr uint32_t DHCP_MSG_NOT_IN_RANGE = 259;
inline constexpr uint32_t DHCP_MSG_POLICY_IN_USE = 260;
inline constexpr uint32_t DHCP_MSG_ALREADY_ENABLED = 261;
inline constexpr uint32_t DHCP_MSG_ALREADY_DISABLED = 262;
inline constexpr uint32_t DHCP_MSG_FILE_WRITE = 263;
inline constexpr uint32_t DHCP_MSG_STATIC_EXISTS = 264;
inline constexpr uint32_t DHCP_MSG_BASE_DESTROYED = 265;
inline constexpr uint32_t DHCP_MSG_ADDRESS_SKIPPED = 266;
inline constexpr uint32_t DHCP_MSG_TOO_MANY_ADDRESSES = 267;
inline constexpr uint32_t DHCP_MSG_PROBE_GATEWAY = 268;
inline constexpr uint32_t DHCP_MSG_RELAY_CONFLICT = 269;

// ================================================================ ENTRY
// Entries, hashes, client keys, timers, range files, debug (dhcpentry*,
// dhcpfile*, dhcpmain, dhcpdebug, dhcpdate).

// A debug line to the debug handle while debugging is on.
void dhcpDebugPrint(const char *format, ...);
// Debugging off and the handle forgotten (DISABLE DHCP DEBUG, DISABLE DEBUG).
void dhcpDebugOff();
// SHOW DEBUG's item of the module; 1 when debugging is on.
uint32_t dhcpDebugShow(uint32_t handle);
// Installs the module's own message table (numbers 256 to 269).
void dhcpMsgTableInstall();

dhcpEntryT *dhcpEntryFindByAddress(uint32_t address);
dhcpEntryT *dhcpEntryFindByClientId(const dhcpClientKeyT *key);
void dhcpEntryIpHashAdd(dhcpEntryT *entry);
void dhcpEntryIpHashRemove(dhcpEntryT *entry);
// Into and out of the client-identifier hash under the entry's clientId.
void dhcpAdd(dhcpEntryT *entry);
void dhcpDelete(dhcpEntryT *entry);
// Takes both hash tables when they do not exist yet.
void dhcpHashTablesTake();
void dhcpEntryKeySet(dhcpEntryKeyT *key, uint32_t kind, const void *value, uint32_t length);
// List callbacks (2 match, 4 not; order 1 greater, 2 equal, 3 less).
uint32_t dhcpEntryMatch(uintptr_t key, uintptr_t entry);
uint32_t dhcpEntryAddressCompare(uintptr_t a, uintptr_t b);
uint32_t dhcpRangeNameMatch(uintptr_t name, uintptr_t range);
uint32_t dhcpRangeNameCompare(uintptr_t a, uintptr_t b);
uint32_t dhcpPolicyNameMatch(uintptr_t name, uintptr_t policy);

uint32_t dhcpEntryLeaseTimeGet(const dhcpEntryT *entry);
// The interface the entry's clients are reached through; DHCP_NO_INTERFACE when none.
uint32_t dhcpEntryRouteUpdate(dhcpEntryT *entry);
uint32_t dhcpAddressMaskGet(uint32_t address, const dhcpPolicyT *policy, const dhcpRangeT *range);
void dhcpOfferReset(dhcpEntryT *entry);
void dhcpRangeCountersClear(dhcpRangeT *range);
// 1 and the key (all but clientAddress), or 0 when the message has no usable
// identity: shorter than the fixed part, hlen above 16, or option 61 longer than
// 16 identifier bytes while htype is not 0 (with htype 0 it is cut to 16).
uint32_t dhcpClientKeyGet(const uint8_t *message, uint32_t udpLength, dhcpClientKeyT *key);

void dhcpTimerTimeout(uintptr_t entry);
// The range database file: a header (first address, number of addresses of
// the block) and one record per entry, integers big-endian.
inline constexpr uint32_t DHCP_FILE_HEADER_SIZE = 8;
inline constexpr uint32_t DHCP_FILE_RECORD_SIZE = 24;
inline constexpr uint32_t DHCP_FILE_RECORD_TYPE = 0;       // 2 bytes
inline constexpr uint32_t DHCP_FILE_RECORD_ID_TYPE = 2;
inline constexpr uint32_t DHCP_FILE_RECORD_ID_LENGTH = 3;  // 0 when not in use
inline constexpr uint32_t DHCP_FILE_RECORD_ID = 4;         // 16 bytes
inline constexpr uint32_t DHCP_FILE_RECORD_LEASE = 20;     // 4 bytes
// "nvs:" on NVS, then eight hexadecimal digits of the first address, ".dhc".
inline constexpr uint32_t DHCP_FILE_NAME_SIZE = 20;
void dhcpRangeFileNameBuild(const dhcpRangeT *range, uint32_t firstAddress, char *name);
uint32_t dhcpRangeFileWrite(dhcpRangeT *range, uint32_t firstAddress, uint32_t count, uint32_t lease);
// Restores the bindings of a file whose header names the range's own first
// address; 1 when the file was read.
uint32_t dhcpRangeFileRead(dhcpRangeT *range);
void dhcpRangeFileSave(dhcpRangeT *range);
void dhcpRangeFileTimeout(uintptr_t range);

// Bytes as "00-11-22-aa-bb-cc" text, grouped to fit `size`; the characters written.
uint32_t dhcpHexStringFormat(char *buffer, uint32_t size, uint32_t count, const uint8_t *bytes);

// ================================================================ POLRANGE
// Policies and ranges (dhcppolicy*, dhcprange*).

// What a policy option's value is on the command line and how it is stored.
enum dhcpOptionKindT : uint8_t {
    DHCP_KIND_NONE = 0,
    DHCP_KIND_ADDRESS,   // one address, stored u32
    DHCP_KIND_SIGNED,    // TIMEOFFSET, stored s32
    DHCP_KIND_NUMBER,    // decimal number within the bounds
    DHCP_KIND_LIST,      // 1..32 addresses, copy
    DHCP_KIND_PAIRS,     // a list taken two by two, copy
    DHCP_KIND_STRING,    // copy with NUL
    DHCP_KIND_SWITCH,    // a keyword value
    DHCP_KIND_TIME,      // number or INFINITY
    DHCP_KIND_MTU_LIST,  // IPPLATEAU: 2 bytes each, copy
};
enum dhcpOptionStoreT : uint8_t {
    DHCP_STORE_U32 = 0,
    DHCP_STORE_S32,
    DHCP_STORE_U16,
    DHCP_STORE_U8,
    DHCP_STORE_COPY,
};
struct dhcpOptionInfoT {
    const char *keyword;  // count byte (minimum abbreviation), upper case; nullptr: no option
    dhcpOptionKindT kind;
    dhcpOptionStoreT store;
    uint32_t minimum;
    uint32_t maximum;
};
// By code, DHCP_OPTION_CODES entries.
extern const dhcpOptionInfoT dhcpOptionInfo_g[DHCP_OPTION_CODES];

// The option's keyword without its abbreviation byte; nullptr for a code without one.
const char *dhcpOptionKeywordGet(uint32_t code);

// Codes of the common messages the module's operations print (module 70).
constexpr utlMsgCodeT dhcpMsgCode(uint32_t severity, uint32_t number)
{
    return utlMsgCodeMake(severity, DHCP_MODULE_ID, number);
}
inline constexpr utlMsgCodeT DHCP_MSG_INTERNAL_ERROR = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, 1);
inline constexpr utlMsgCodeT DHCP_MSG_SUCCESS = dhcpMsgCode(UTL_MSG_SEVERITY_INFO, 3);
inline constexpr utlMsgCodeT DHCP_MSG_REQUIRED = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, 59);        // %s
inline constexpr utlMsgCodeT DHCP_MSG_NOT_FOUND = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, 61);       // %s
inline constexpr utlMsgCodeT DHCP_MSG_NAME_NOT_FOUND = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, 62);  // %s %s
inline constexpr utlMsgCodeT DHCP_MSG_EXISTS = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, 63);          // %s

dhcpPolicyT *dhcpPolicyFind(const char *name);
const dhcpPolicyT *dhcpPolicyOptionOwner(const dhcpPolicyT *policy, uint32_t code);
// Option 51 of the policy's chain; DHCP_LEASE_MINIMUM when no policy of it sets one.
uint32_t dhcpPolicyLeaseTimeGet(const dhcpPolicyT *policy);
// Gives every copied value of the policy back to the arena.
void dhcpPolicyValuesFree(dhcpPolicyT *policy);
// One option given on a command line.
struct dhcpOptionGivenT {
    uint8_t code;
    uint8_t hasValue;
    uint32_t length;      // of the value as the command parser gives it
    uint32_t number;      // address, number, switch or time
    const uint8_t *bytes; // string, list or MTU list bytes
};
uint32_t dhcpPolicyCreate(utlPrintHandleT handle, const char *name, uint32_t leaseGiven, uint32_t lease,
                          const char *baseName);
uint32_t dhcpPolicyDestroy(utlPrintHandleT handle, const char *name);
uint32_t dhcpPolicyOptionsAdd(utlPrintHandleT handle, const char *name, const dhcpOptionGivenT *options,
                              uint32_t count);
uint32_t dhcpPolicyOptionsSet(utlPrintHandleT handle, const char *name, const dhcpOptionGivenT *options,
                              uint32_t count);
uint32_t dhcpPolicyOptionsDelete(utlPrintHandleT handle, const char *name, const uint8_t *codes, uint32_t count);

dhcpRangeT *dhcpRangeFind(const char *name);
// The parameters of a range command; a field counts only when its flag is set.
struct dhcpRangeGivenT {
    const char *name;
    const char *policyName;
    uint32_t addressGiven;
    uint32_t address;
    uint32_t numberGiven;
    uint32_t number;
    uint32_t gatewayGiven;
    uint32_t gateway;
    uint32_t probeGiven;
    uint32_t probeType;
    uint32_t hardwareGiven;
    uint8_t hardwareAddress[6];
};
uint32_t dhcpRangeCreate(utlPrintHandleT handle, const dhcpRangeGivenT *given);
// Destroys a range without a message: its reclaim stopped, its entries and
// their probes given back, the range off the range list.
void dhcpRangeFree(dhcpRangeT *range);
// Takes the entry itself off one of a range's entry lists; 1 when it was there.
uint32_t dhcpEntryListRemove(utlListT list, dhcpEntryT *entry);
uint32_t dhcpRangeDestroy(utlPrintHandleT handle, const char *name);
uint32_t dhcpRangeProbeSet(utlPrintHandleT handle, const dhcpRangeGivenT *given);
uint32_t dhcpCmdAddRange(utlPrintHandleT handle, const dhcpRangeGivenT *given);
uint32_t dhcpRangeAddressDelete(utlPrintHandleT handle, const dhcpRangeGivenT *given);

// ================================================================ SERVER
// Enable, receive and the message handlers (dhcpserver*).

uint32_t dhcpServerEnable(utlPrintHandleT handle);
uint32_t dhcpServerDisable();
// The receive callback of port 67 (the context is the received packet).
uint32_t dhcpServerReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);
// One per message type: the request's UDP header, its arrival and switch port.
void dhcpDiscoverProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);
void dhcpRequestProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);
void dhcpDeclineProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);
void dhcpReleaseProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);
void dhcpInformProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);
dhcpEntryT *dhcpFreeEntryFind(uint32_t relayAddress, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t best);
uint32_t dhcpRequestLeaseGet(const uint8_t *message, uint32_t udpLength, const dhcpEntryT *entry);
inline constexpr uint32_t DHCP_LOG_BOUND = 1;
inline constexpr uint32_t DHCP_LOG_FREED = 2;
inline constexpr uint32_t DHCP_LOG_REJECTED = 3;
// protocol: 1 DHCP, 0 BOOTP (the record's reference text).
void dhcpLogRecord(uint32_t address, const dhcpClientKeyT *key, uint32_t subtype, uint32_t protocol);

// The UDP length (header included) of a request given by its UDP header,
// and the BOOTP message after that header.
inline uint32_t dhcpUdpLength(const uint8_t *udp) { return static_cast<uint32_t>(udp[4]) << 8 | udp[5]; }
inline const uint8_t *dhcpUdpMessage(const uint8_t *udp) { return udp + 8; }
// The value of option `code` when all of it lies inside the message: a
// pointer at its first value byte and its length in *length, else nullptr.
const uint8_t *dhcpOptionValueGet(const uint8_t *message, uint32_t udpLength, uint8_t code, uint32_t *length);
// A 4-byte option (an address, a lease): 1 and the value, or 0 when it is
// absent or not 4 bytes long.
uint32_t dhcpOption32Get(const uint8_t *message, uint32_t udpLength, uint8_t code, uint32_t *value);
// A 32-bit field of the message (ciaddr, giaddr ...), host order.
uint32_t dhcpMessageWord(const uint8_t *message, uint32_t offset);
// Puts the entry on one of its range's lists (in address order) unless it
// is there already.
void dhcpEntryListPut(utlListT list, dhcpEntryT *entry);
// The entry's client identifier (type, length, bytes), or its hardware
// type, length and address, from a client key.
void dhcpEntryClientIdSet(dhcpEntryT *entry, const dhcpClientKeyT *key);
void dhcpEntryHardwareSet(dhcpEntryT *entry, const dhcpClientKeyT *key);

// ================================================================ REPLY
// Replies, BOOTP requests, server identifier, ARP injection (dhcpreply*, dhcpbootp*).

void dhcpReplySend(const uint8_t *request, uint32_t udpLength, dhcpEntryT *entry, uint32_t ipIntIndex,
                   uint32_t logIntNumber, uint32_t port, uint32_t lease, uint8_t type);
void dhcpBootpReplySend(const uint8_t *request, dhcpEntryT *entry, uint32_t ipIntIndex, uint32_t logIntNumber,
                        uint32_t port);
void dhcpBootpProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);
uint32_t dhcpServerIdGet(uint32_t ipIntIndex, uint32_t logIntNumber);
const dhcpPolicyT *dhcpInformPolicyFind(uint32_t address, uint32_t ipIntIndex);
// Writes code, length and value at `place`; the bytes written.
uint32_t dhcpOptionPut(uint8_t *place, const dhcpPolicyT *policy, uint32_t length, uint8_t code);
// Adds option `code` of the policy chain at the running length (counted
// from the cookie at offset 236) when its value fits under `limit`, and
// moves the running length on; 1 when added.
uint32_t dhcpReplyOptionAdd(uint8_t *message, const dhcpPolicyT *policy, uint8_t code, uint32_t *running,
                            uint32_t limit);
// siaddr, sname and file of a reply from the policy's own slots 64 to 66.
void dhcpReplyBootFieldsPut(uint8_t *message, const dhcpPolicyT *policy);
// The ARP entry kind of an injected client (dynamic); answers non-zero
// when the ARP cache took the entry.
inline constexpr uint32_t DHCP_ARP_KIND_CLIENT = 3;
uint32_t dhcpArpInject(const uint8_t *hardwareAddress, uint32_t address, uint32_t ipIntIndex, uint32_t logIntNumber,
                       uint32_t kind, uint32_t port);

// ================================================================ PROBE
// Probes before an offer and the reclaim pass (dhcpprobe*, dhcpreclaim*).

inline constexpr uint32_t DHCP_VALIDATE_CHECK = 0;
inline constexpr uint32_t DHCP_VALIDATE_RECLAIM = 1;
void dhcpValidateIp(uint32_t address, uint32_t interfaceKnown, uint32_t reclaim);
dhcpProbeT *dhcpProbeCreate(uint32_t kind, const uint8_t *request, uint32_t udpLength, dhcpEntryT *entry,
                            uint32_t lease, const dhcpClientKeyT *key, uint32_t ipIntIndex, uint32_t logIntNumber,
                            uint32_t port);
void dhcpProbeRelease(dhcpProbeT *probe);
uint32_t dhcpProbeActive(const dhcpClientKeyT *key);
dhcpEntryT *dhcpProbeFindEntry(const dhcpClientKeyT *key);
void dhcpReclaimNext(dhcpRangeT *range, uint32_t first);
void dhcpReclaimTimeout(uintptr_t range);
// nullptr: every range.
void dhcpReclaimStop(dhcpRangeT *range);
// The pass stops short of an address it cannot reach and starts again in 10 s.
void dhcpReclaimDefer(dhcpRangeT *range);

// The entry of a probed address while it lives (its tag right), else nullptr:
// what a probe's outcome may still act on.
dhcpEntryT *dhcpProbedEntryGet(uint32_t address);
// The outcomes of the probes: an ARP probe's record, or the ping engine's
// probe record (a timer argument). Request probes, then reclaim probes.
void dhcpArpCheckCallBack(ipArpCallbackT *result);
void dhcpCheckCallBack(uintptr_t result);
void dhcpArpReclaimCallBack(ipArpCallbackT *result);
void dhcpReclaimCallBack(uintptr_t result);

// The pings of the probes run under owner handles of their own, so a
// stopped reclaim finds and cancels its ping by destination.
inline constexpr uint32_t DHCP_PING_OWNER_FIRST = 0x1000;
inline constexpr uint32_t DHCP_PING_OWNERS = 0x1000;
// Starts the ping of an address: its owner handle, 0 when none started (no
// route, no free handle).
uint32_t dhcpPingStart(uint32_t address, uint32_t interfaceKnown, uint32_t reclaim);
// A ping probe's end: its owner handle, destination and echo replies in
// *owner, *address and *replies, the session and the record given back; 0
// when the session had gone (cancelled), 1 otherwise.
uint32_t dhcpPingOutcomeTake(uintptr_t result, uint32_t *owner, uint32_t *address, uint32_t *replies);
// Cancels the ping running for the address, if any.
void dhcpPingCancel(uint32_t address);
// Withdraws the entry's offer or the probe of its request: its timer
// stopped, the offer reset (the probe given back), and an address a BOOTP
// request had taken put back among the free ones.
void dhcpOfferWithdraw(dhcpEntryT *entry);
// A host answered for the entry's address: the entry is in use with the
// policy lease and its timer, and unless it is static the host becomes its
// client when the ARP cache knows the host's hardware address (otherwise
// the entry has no client).
void dhcpEntrySquatterTake(dhcpEntryT *entry);

// ================================================================ CLIENT
// The DHCP client of the unit's own interfaces (dhcpclient*).

// The client state at start-up (from dhcpInit): no clients, no port, the
// free list, the client list and its two timer queues.
void dhcpClientInit();
// A second start of the module: every client forgotten (timers stopped,
// records given back), port 68 closed and the client's queues destroyed.
void dhcpClientRestart();
// The receive callback of port 68 (ipUdpReceiveT).
uint32_t dhcpClientReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);
// type DHCP_DISCOVER, DHCP_REQUEST or DHCP_DECLINE.
void dhcpClientSend(dhcpClientT *client, uint8_t type);
// The handlers of a checked reply: its BOOTP message and the UDP length
// (header included) that lies inside what was received.
void dhcpClientOfferProcess(const uint8_t *message, uint32_t udpLength, dhcpClientT *client);
void dhcpClientAckProcess(const uint8_t *message, uint32_t udpLength, dhcpClientT *client);
void dhcpClientNakProcess(const uint8_t *message, uint32_t udpLength, dhcpClientT *client);
// The lease's end or a NAK while the address was applied: the address off
// the interface and the name servers cleared when the lease gave some.
void dhcpClientLeaseDrop(dhcpClientT *client);
// Back to SELECTING with no assignment, the next xid and a first DISCOVER.
void dhcpClientInitState(dhcpClientT *client);
// The interface's learnt name servers cleared when the lease gave one.
void dhcpClientDnsClear(const dhcpClientT *client);
// The timer callbacks (argument the client).
void dhcpClientLeaseTimeout(uintptr_t argument);
void dhcpClientRetransmit(uintptr_t argument);
// The client list's callbacks over (ipIntIndex, logIntNumber, port): match
// 2 equal, 4 not; order 1, 2, 3.
uint32_t dhcpClientMatch(uintptr_t key, uintptr_t client);
uint32_t dhcpClientCompare(uintptr_t a, uintptr_t b);
// The client of the key, or nullptr; the first after it in list order
// (the first for nullptr), for the displays.
dhcpClientT *dhcpClientFind(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);
const dhcpClientT *dhcpClientNext(const dhcpClientT *after);
// The state's display name ("init", "selecting", ... "unknown").
const char *dhcpClientStateText(uint32_t state);

// ================================================================ CMD
// Commands, displays, configuration output (dhcpcmd*, dhcpshow*, dhcpcfg).
// Its parameter block and tables are in dhcpcmd.h.

// ================================================================ MIBGUI
// GUI pages, MIB objects, the no-free-address trap (dhcpgui*, dhcpmib*).

// Registers the MIB objects with the SNMP agent (from dhcpInit).
void dhcpMibRegister();
void dhcpNoAddressTrapSend(uint32_t relayAddress, uint32_t ipIntIndex, uint32_t logIntNumber);
