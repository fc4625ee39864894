// OSPF neighbours: the neighbour record and the configured NBMA neighbours,
// the neighbour state machine, the Database Description exchange, Link State
// Requests, Updates and Acknowledgements as received and as sent back out,
// retransmission of a neighbour's list and the queue of pending flood
// transmissions.
#pragma once

#include <cstdint>

#include "ospflsdb.h"
#include "utlpool.h"
#include "utlprint.h"

struct ospfIfT;
struct ospfAreaT;
struct ospfLsaT;
struct ospfPktRxT;

// ---------------------------------------------------------------- records

// Record kinds of a neighbour.
inline constexpr uint32_t OSPF_NBR_KIND_LEARNED = 1;     // learned from Hellos
inline constexpr uint32_t OSPF_NBR_KIND_CONFIGURED = 2;  // configured NBMA neighbour
inline constexpr uint32_t OSPF_NBR_KIND_VIRTUAL = 4;     // far end of a virtual link

// Neighbour configuration record: the unit of the neighbour commands.
struct ospfNbrCfgT {
    uint32_t kind;       // record kind, 1
    uint32_t ipAddress;  // host order
    uint32_t priority;   // default 1
    uint32_t spare[3];
};
inline constexpr uint32_t OSPF_NBR_CFG_KIND = 1;
inline constexpr uint32_t OSPF_NBR_DEFAULT_PRIORITY = 1;
// Change bits of ospfNbrCfgChange.
inline constexpr uint32_t OSPF_NBR_CHANGE_ADDRESS = 0x1;
inline constexpr uint32_t OSPF_NBR_CHANGE_PRIORITY = 0x2;

// An entry of a neighbour's link-state request, database summary,
// retransmission and delayed-acknowledgement lists: the list links, a copy
// of the LSA header (network byte order) and whether it went out in the
// packet now awaiting an answer.
struct ospfNbrLsEntryT {
    utlLinkT poolLinks;          // the entry pool's in-use links
    utlLinkT links;              // the neighbour list it is on
    uint8_t header[OSPF_LSA_HDR_LEN];
    uint32_t sent;
};
// A neighbour list: its first and last entries (both nullptr when empty).
struct ospfNbrLsListT {
    ospfNbrLsEntryT *first;
    ospfNbrLsEntryT *last;
};

// List operations (entries come from the module's retransmission-entry pool).
// A new entry with a copy of the 20-byte header, not sent; nullptr without memory.
ospfNbrLsEntryT *ospfNbrLsEntryAlloc(const uint8_t *header);
void ospfNbrLsEntryFree(ospfNbrLsEntryT *entry);
// Puts the entry at the head or the tail of the list.
void ospfNbrLsListPush(ospfNbrLsListT *list, ospfNbrLsEntryT *entry);
void ospfNbrLsListAppend(ospfNbrLsListT *list, ospfNbrLsEntryT *entry);
// Takes the entry off the list (it must be on it).
void ospfNbrLsListUnlink(ospfNbrLsListT *list, ospfNbrLsEntryT *entry);
// The entry for the LSA of that type, Link State ID and Advertising Router
// (host order), nullptr when none.
ospfNbrLsEntryT *ospfNbrLsListFind(const ospfNbrLsListT *list, uint32_t lsType, uint32_t lsId,
                                   uint32_t advRouter);
// Frees every entry; returns how many there were.
uint32_t ospfNbrLsListFree(ospfNbrLsListT *list);
// The entry after this one on its list, nullptr at the end.
ospfNbrLsEntryT *ospfNbrLsEntryNext(const ospfNbrLsEntryT *entry);
// 1 when the list has no entry.
inline uint32_t ospfNbrLsListEmpty(const ospfNbrLsListT *list) { return list->first == nullptr ? 1 : 0; }

// Flags of the Database Description exchange.
inline constexpr uint8_t OSPF_DD_FLAG_I = 0x04;
inline constexpr uint8_t OSPF_DD_FLAG_M = 0x02;
inline constexpr uint8_t OSPF_DD_FLAG_MS = 0x01;
// Limits of the exchange packets.
inline constexpr uint32_t OSPF_DD_HEADERS_MAX = 26;
inline constexpr uint32_t OSPF_LSR_ENTRY_SIZE = 12;
inline constexpr uint32_t OSPF_LSR_ENTRIES_MAX = 44;
inline constexpr uint32_t OSPF_LSU_PACKET_MAX = 556;  // with the IP header, 576 bytes
inline constexpr uint32_t OSPF_LSACK_HEADERS_MAX = 26;

// The neighbour record (counted as 136 bytes in the module's bytes in use).
inline constexpr uint32_t OSPF_NBR_RECORD_BYTES = 136;
struct ospfNbrT {
    utlLinkT poolLinks;          // the neighbour pool's in-use links
    ospfNbrT *next;              // next neighbour on the same interface
    ospfNbrT *globalNext;        // next on the router's list, ordered by address
    ospfNbrCfgT cfg;             // address (0.0.0.0 on a virtual link) and priority
    uint32_t unnumberedIndex;    // MIB index of an unnumbered interface, else 0
    uint32_t routerId;
    uint32_t kind;               // OSPF_NBR_KIND_*
    uint8_t ddOptions;           // options of the first DD of the exchange
    uint8_t ddFlags;             // the router's current I, M and MS flags (OSPF_DD_FLAG_*)
    uint8_t helloPriority;       // priority from the last Hello
    uint8_t state;               // OSPF_NBR_STATE_*
    uint32_t dr;                 // declared DR and Backup (from the last Hello)
    uint32_t bdr;
    uint32_t transitAreaId;      // virtual links only
    uint32_t ddSequence;
    uint32_t ddSequenceUnset;    // 1 until the first ExStart chose a number
    uint32_t eventCount;
    uint32_t rxmtCount;          // entries on the retransmission list
    ospfIfT *ifc;                // nullptr for a configured neighbour not attached
    ospfNbrLsListT requestList;
    ospfNbrLsListT summaryList;
    ospfNbrLsListT rxmtList;
    ospfNbrLsListT ackList;
    uint32_t dcPeer;             // demand-circuit peer: Hellos suppressed
    uint32_t md5Sequence;        // last MD5 sequence number accepted
    uint8_t md5KeyAgreed;        // 1 while md5KeyId holds the agreed key
    uint8_t md5KeyId;
    uint32_t lastDdMs;           // millisecond clock of the last DD handled
};

// States and their names.
inline constexpr uint8_t OSPF_NBR_STATE_NULL = 0;
inline constexpr uint8_t OSPF_NBR_STATE_DOWN = 1;
inline constexpr uint8_t OSPF_NBR_STATE_ATTEMPT = 2;
inline constexpr uint8_t OSPF_NBR_STATE_INIT = 3;
inline constexpr uint8_t OSPF_NBR_STATE_TWOWAY = 4;
inline constexpr uint8_t OSPF_NBR_STATE_EXSTART = 5;
inline constexpr uint8_t OSPF_NBR_STATE_EXCHANGE = 6;
inline constexpr uint8_t OSPF_NBR_STATE_LOADING = 7;
inline constexpr uint8_t OSPF_NBR_STATE_FULL = 8;
inline constexpr uint32_t OSPF_NBR_STATE_COUNT = 9;
// "null", "down", "attempt", "init", "twoway", "exstart", "exchange",
// "loading", "full"; "???" outside the range.
const char *ospfNbrStateName(uint32_t state);

// Events by number; the names are padded to eight characters.
inline constexpr uint32_t OSPF_NBR_EV_HELLO = 0;
inline constexpr uint32_t OSPF_NBR_EV_START = 1;
inline constexpr uint32_t OSPF_NBR_EV_TWOWAY = 2;
inline constexpr uint32_t OSPF_NBR_EV_NEGDONE = 3;
inline constexpr uint32_t OSPF_NBR_EV_EXCHDONE = 4;
inline constexpr uint32_t OSPF_NBR_EV_BADLSREQ = 5;
inline constexpr uint32_t OSPF_NBR_EV_LOADDONE = 6;
inline constexpr uint32_t OSPF_NBR_EV_ADJOK = 7;
inline constexpr uint32_t OSPF_NBR_EV_SEQMIS = 8;
inline constexpr uint32_t OSPF_NBR_EV_ONEWAY = 9;
inline constexpr uint32_t OSPF_NBR_EV_KILLNBR = 10;
inline constexpr uint32_t OSPF_NBR_EV_INACTIVE = 11;
inline constexpr uint32_t OSPF_NBR_EV_LLDOWN = 12;
inline constexpr uint32_t OSPF_NBR_EVENT_COUNT = 13;
// "Hello   ", "Start   ", ... "LLDown  "; "???" outside the range.
const char *ospfNbrEventName(uint32_t event);

// Kinds of ospfNbrCfgEvent.
inline constexpr uint32_t OSPF_NBR_CFG_ATTACH = 1;
inline constexpr uint32_t OSPF_NBR_CFG_DETACH = 3;

// Log subtypes of this file's messages.
inline constexpr uint32_t OSPF_LOG_DD_REJECT = 14;
inline constexpr uint32_t OSPF_LOG_LSU_REJECT = 15;
inline constexpr uint32_t OSPF_LOG_LSR_REJECT = 16;
inline constexpr uint32_t OSPF_LOG_LSACK_REJECT = 17;
inline constexpr uint32_t OSPF_LOG_DD_RESENT = 18;
inline constexpr uint32_t OSPF_LOG_LSA_BAD_CHECKSUM = 19;
inline constexpr uint32_t OSPF_LOG_UNEXPECTED_ACK = 23;
inline constexpr uint32_t OSPF_LOG_OLDER_LSA = 24;
inline constexpr uint32_t OSPF_LOG_NBR_STATE = 25;
inline constexpr uint32_t OSPF_LOG_LSA_TOO_LONG = 29;

// Debug bits this file prints under (the debug word is the module's).
inline constexpr uint32_t OSPF_DEBUG_NBR_STATE = 0x1;
inline constexpr uint32_t OSPF_DEBUG_LSU = 0x40;
inline constexpr uint32_t OSPF_DEBUG_NRL = 0x4000;

// Bit of the logging setting that enables the LSA checksum messages.
inline constexpr uint32_t OSPF_LOG_CHECKSUM_BIT = 0x400;

// --------------------------------------------------------- router lists

// Every neighbour, ordered by address (router ID when the address is 0).
extern ospfNbrT *ospfNbrList_g;

// Empty neighbour list and pool, empty pending-flood queue and its free
// list; called by the module's initialiser.
void ospfNbrInit();

// ------------------------------------------------------ records and config

// Takes a record, counts its bytes and fills it by kind: learned (address
// and priority from the template, `routerId` from the Hello, the interface),
// configured (address and priority, no interface yet), virtual (0.0.0.0,
// priority 1, router ID and transit area from the virtual link's
// configuration, the interface). Learned and virtual neighbours go on the
// interface's list; every neighbour onto the router's list. nullptr without
// memory.
ospfNbrT *ospfNbrCreate(const ospfNbrCfgT *cfg, ospfIfT *ifc, uint32_t kind, uint32_t routerId);
// Adds a configured neighbour (a learned one with the address is deleted
// first): 0 done, 2 no memory, 3 a configured one with that address exists.
uint32_t ospfNbrAdd(ospfNbrT **out, const ospfNbrCfgT *cfg, uint32_t kind);
// Checks a configuration; prints the message and returns 4 when refused,
// else 0.
uint32_t ospfNbrCfgCheck(utlPrintHandleT out, const ospfNbrCfgT *cfg);
// Changes a configured neighbour's fields selected by `bits`, detaching it
// from its interface and attaching it again; 1 done, 0 refused (message
// printed).
uint32_t ospfNbrCfgChange(utlPrintHandleT out, const ospfNbrCfgT *cfg, uint32_t bits);
// Deletes a configured neighbour: 0 done, 1 for any other kind.
uint32_t ospfNbrDelete(ospfNbrT *nbr);
// Deletes the learned neighbours of an interface, takes its configured
// ones off it (they stay configured, without an interface) and drops its
// pending flood transmissions. For the interface's detachment.
void ospfNbrIfDetach(ospfIfT *ifc);
// The configured (not virtual-link) neighbour with the configuration's
// address, nullptr when none.
ospfNbrT *ospfNbrFindCfg(const ospfNbrCfgT *cfg);
// The neighbour of an interface with that address (broadcast, NBMA) or
// router ID (others), nullptr when none.
ospfNbrT *ospfNbrFindOnIf(const ospfIfT *ifc, uint32_t address, uint32_t routerId);
// Puts a neighbour that has an interface onto that interface's list, in
// address order (no-op when it is on it).
void ospfNbrIfLink(ospfNbrT *nbr);
// Takes a neighbour off its interface's list (no-op when not on it).
void ospfNbrIfUnlink(ospfNbrT *nbr);
// Attaching (1) or detaching (3) a configured neighbour: see the state
// machine; 1 when attach acted or the neighbour is Down after detach, else 0.
uint32_t ospfNbrCfgEvent(ospfNbrT *nbr, uint32_t kind);
// Attach when the address has a usable ARP entry; 1 otherwise.
uint32_t ospfNbrCfgStart(ospfNbrT *nbr);
// Detach (kind 3).
uint32_t ospfNbrCfgKill(ospfNbrT *nbr);
// Clears every neighbour's event count.
void ospfNbrCountersClear();

// ------------------------------------------------------- state machine

// Runs the handler of the event on the neighbour.
void ospfNbrEvent(ospfNbrT *nbr, uint32_t event);
// The state change: log, debug line, virtual-link bookkeeping.
void ospfNbrStateSet(ospfNbrT *nbr, uint8_t state, uint32_t event);
// The adjacency test: 0 when no adjacency is wanted, 1 when wanted; with
// `start` set a wanted adjacency enters ExStart and sends the empty DD.
uint32_t ospfNbrAdjacencyCheck(ospfNbrT *nbr, uint32_t start, uint32_t event);
// Neighbour event callbacks of the event list (argument the neighbour):
// Start (code 1) and the inactivity timer (code 11).
void ospfNbrStartEvent(uintptr_t nbr, uintptr_t code);
void ospfNbrInactiveEvent(uintptr_t nbr, uintptr_t code);

// -------------------------------------------------- received packets
// Each takes the receiving interface, the known neighbour and the packet as
// the receive chain passed it (its OSPF length checked against the bytes
// held; the counts inside the body are checked here).

void ospfDdReceive(ospfIfT *ifc, ospfNbrT *nbr, const ospfPktRxT *rx);
void ospfLsrReceive(ospfIfT *ifc, ospfNbrT *nbr, const ospfPktRxT *rx);
void ospfLsuReceive(ospfIfT *ifc, ospfNbrT *nbr, const ospfPktRxT *rx);
void ospfLsAckReceive(ospfIfT *ifc, ospfNbrT *nbr, const ospfPktRxT *rx);

// What Link State Update reception dropped.
struct ospfNbrRxCountersT {
    uint32_t badLength;    // an LSA length below a header or past the packet: the rest dropped
    uint32_t tooLong;      // LSAs over 1452 bytes
    uint32_t badChecksum;
    uint32_t badType;      // LS types not held, or not allowed on the interface
};
extern ospfNbrRxCountersT ospfNbrRxCounters_g;

// ------------------------------------------------------- sent packets

// Sends the neighbour's Database Description; a master restarts the
// retransmission (event 1000). 1 sent, 0 not.
uint32_t ospfDdSend(ospfNbrT *nbr);
// Sends a Link State Request from the front of the request list and
// restarts event 1001; nothing for an empty list. 1 sent, 0 not.
uint32_t ospfLsrSend(ospfNbrT *nbr);
// Sends the requested LSAs (`count` 12-byte request entries) back in Link
// State Updates of at most 556 bytes (a longer LSA alone); 1 when all were
// in the database, 0 (nothing sent: BadLSReq is due) when one was not.
uint32_t ospfLsuSendRequested(ospfNbrT *nbr, const uint8_t *requests, uint32_t count);
// Sends acknowledgements of the neighbour's delayed-acknowledgement list:
// direct 1 the first entry alone to the neighbour; 0 the delayed ones, 26
// headers per packet, multicast on broadcast, else to each neighbour of the
// interface in Exchange or above.
void ospfLsAckSend(ospfNbrT *nbr, uint32_t direct);
// Sends the neighbour's retransmission list in one Link State Update and
// restarts event 1003 when anything went out.
void ospfRxmtSend(ospfNbrT *nbr);
// Event callbacks (argument the neighbour): 1000 RESEND_DD, 1001
// RESEND_LSR, 1002 DELAYED_ACK, 1003 RETRANSMIT.
void ospfDdResendEvent(uintptr_t nbr, uintptr_t code);
void ospfLsrResendEvent(uintptr_t nbr, uintptr_t code);
void ospfDelayedAckEvent(uintptr_t nbr, uintptr_t code);
void ospfRxmtEvent(uintptr_t nbr, uintptr_t code);

// 1 when an LSA of the type in the area sent to this neighbour carries
// DoNotAge (the neighbour is a demand-circuit peer and no LSA with the DC
// bit clear rules it out).
uint32_t ospfDoNotAgeCondition(const ospfNbrT *nbr, const ospfAreaT *area, uint32_t lsType);

// ------------------------------------------------ pending flood queue

// A flood transmission waiting for its tick: the interface and the LSA.
struct ospfFloodPendT {
    utlLinkT poolLinks;          // the queue is the pending-flood pool's in-use list
    ospfIfT *ifc;
    ospfLsaT *lsa;
};
// Queues the LSA for a Link State Update on the interface one tick later
// (event 1009); 0 without memory, else 1.
uint32_t ospfFloodPendAdd(ospfIfT *ifc, ospfLsaT *lsa);
// Sends one pending transmission and frees it: the callback of event 1009
// (argument the entry).
void ospfFloodSend(uintptr_t entry, uintptr_t code);
// Cancels and frees every queued transmission of the LSA (it is replaced
// or removed).
void ospfFloodPendCancelLsa(const ospfLsaT *lsa);
// Cancels and frees every queued transmission on the interface (it is
// detached).
void ospfFloodPendCancelIf(const ospfIfT *ifc);
// Cancels and frees every queued transmission (module stop).
void ospfFloodPendCancelAll();
