// PIM version 2 messages as bytes: the PIM header and its checksum, the
// encoded addresses, a builder and a parser for every message type, the
// Join/Prune writing helpers and the netmask helpers. Pure byte work: the
// parsers check every length against the buffer before reading and hand
// out records (or walk callbacks for the repeated parts); what the values
// mean to the router is the receive path's and the state machines' work.
// Addresses and masks are host order (first octet in the top byte).
#pragma once

#include <cstdint>

// The PIM header ahead of every message, and the room it takes.
inline constexpr uint32_t PIM4_HDR_LEN = 4;
inline constexpr uint32_t PIM4_VERSION = 2;
// A Register's checksum covers the PIM header and the Register flags word.
inline constexpr uint32_t PIM4_REGISTER_CHECKSUM_LEN = 8;

inline constexpr uint32_t PIM4_TYPE_HELLO = 0;
inline constexpr uint32_t PIM4_TYPE_REGISTER = 1;
inline constexpr uint32_t PIM4_TYPE_REGISTER_STOP = 2;
inline constexpr uint32_t PIM4_TYPE_JOIN_PRUNE = 3;
inline constexpr uint32_t PIM4_TYPE_BOOTSTRAP = 4;
inline constexpr uint32_t PIM4_TYPE_ASSERT = 5;
inline constexpr uint32_t PIM4_TYPE_GRAFT = 6;
inline constexpr uint32_t PIM4_TYPE_GRAFT_ACK = 7;
inline constexpr uint32_t PIM4_TYPE_C_RP_ADV = 8;
inline constexpr uint32_t PIM4_TYPE_STATE_REFRESH = 9;
inline constexpr uint32_t PIM4_TYPE_COUNT = 10;

// Encoded addresses: family IPv4, native encoding; sizes in bytes.
inline constexpr uint8_t PIM4_ADDR_FAMILY_IPV4 = 1;
inline constexpr uint8_t PIM4_ADDR_ENCODING_NATIVE = 0;
inline constexpr uint32_t PIM4_ENC_UNICAST_LEN = 6;
inline constexpr uint32_t PIM4_ENC_GROUP_LEN = 8;
inline constexpr uint32_t PIM4_ENC_SOURCE_LEN = 8;

// Flags of an Encoded-Source address.
inline constexpr uint8_t PIM4_SRC_FLAG_S = 4;
inline constexpr uint8_t PIM4_SRC_FLAG_W = 2;
inline constexpr uint8_t PIM4_SRC_FLAG_R = 1;

// Hello options and their value lengths.
inline constexpr uint16_t PIM4_HELLO_OPT_HOLDTIME = 1;
inline constexpr uint16_t PIM4_HELLO_OPT_DR_PRIORITY = 19;
inline constexpr uint16_t PIM4_HELLO_OPT_GENERATION_ID = 20;
inline constexpr uint16_t PIM4_HELLO_OPT_STATE_REFRESH = 21;
inline constexpr uint16_t PIM4_HELLO_HOLDTIME_FOREVER = 0xFFFF;
inline constexpr uint32_t PIM4_HELLO_HOLDTIME_LEN = 2;
// DR Priority, Generation ID and State Refresh Capable.
inline constexpr uint32_t PIM4_HELLO_WORD_LEN = 4;

// Register flags word.
inline constexpr uint32_t PIM4_REGISTER_FLAG_B = 0x80000000;
inline constexpr uint32_t PIM4_REGISTER_FLAG_N = 0x40000000;
// A Register body long enough to hold the inner IP header's addresses.
inline constexpr uint32_t PIM4_REGISTER_INNER_MIN = 24;

// The all-groups prefix 224.0.0.0/4 (C-RP-Adv prefix count 0, (*,*,RP)).
inline constexpr uint32_t PIM4_ALL_GROUPS = 0xE0000000;
inline constexpr uint32_t PIM4_ALL_GROUPS_MASK_LEN = 4;
// Assert preference and metric of an assert cancel; the preference's R bit.
inline constexpr uint32_t PIM4_ASSERT_R_BIT = 0x80000000;
inline constexpr uint32_t PIM4_ASSERT_CANCEL_PREFERENCE = 0x7FFFFFFF;
inline constexpr uint32_t PIM4_ASSERT_CANCEL_METRIC = 0xFFFFFFFF;
// State Refresh flags byte.
inline constexpr uint8_t PIM4_SR_FLAG_P = 0x80;
inline constexpr uint8_t PIM4_SR_FLAG_N = 0x40;
inline constexpr uint8_t PIM4_SR_FLAG_O = 0x20;

// What a build or parse step gives back.
enum pim4MsgStatusT : uint32_t {
    PIM4_MSG_OK = 0,
    PIM4_MSG_SHORT,            // fewer bytes than the field or the type's minimum needs
    PIM4_MSG_NO_ROOM,          // the builder's buffer is too small
    PIM4_MSG_BAD_VERSION,      // PIM version is not 2
    PIM4_MSG_BAD_TYPE,         // type outside 0..9
    PIM4_MSG_BAD_CHECKSUM,     // checksum wrong
    PIM4_MSG_BAD_ENCODING,     // address family or encoding type not IPv4 native
    PIM4_MSG_BAD_GROUP_MASK,   // Join/Prune group mask length not 4 or 32 (Graft: not 32)
    PIM4_MSG_BAD_SOURCE_MASK,  // encoded source mask length not 32
    PIM4_MSG_NO_HOLDTIME,      // Hello without a Holdtime option
    PIM4_MSG_STOPPED,          // a walk callback asked to stop
};

// The log name of a message type ("unknown" for any other).
const char *pim4MsgTypeName(uint32_t type);
// The least body a message of the type must carry, in bytes.
uint32_t pim4MsgMinBody(uint32_t type);
// The type's position in the per-interface counter arrays.
uint32_t pim4MsgCounterIndex(uint32_t type);

// A message being built: the PIM header's room at msg[0..3], the body
// written behind it. A write that would pass `size` sets `noRoom` and
// writes nothing; pim4MsgFinish then refuses the message.
struct pim4WriterT {
    uint8_t *msg;
    uint32_t size;
    uint32_t bodyLength;
    uint32_t noRoom;
};
// Starts a message in the buffer (an empty body).
void pim4WriterInit(pim4WriterT *writer, uint8_t *buffer, uint32_t size);
void pim4Put8(pim4WriterT *writer, uint32_t value);
void pim4Put16(pim4WriterT *writer, uint32_t value);
void pim4Put32(pim4WriterT *writer, uint32_t value);
// Counts one more entry in the 1-byte count at msg[offset] (inside what is
// written); a count already at 255 holds no more, and sets `noRoom`.
void pim4MsgCountUp(pim4WriterT *writer, uint32_t offset);
// Writes the PIM header of the type and its checksum (a Register's over its
// first 8 bytes, every other type's over the whole message) and gives the
// message's whole length. PIM4_MSG_NO_ROOM when a write did not fit.
pim4MsgStatusT pim4MsgFinish(pim4WriterT *writer, uint32_t type, uint32_t *length);

// A received PIM message's header checked: version 2, a known type and the
// checksum (a Register's accepted over its first 8 bytes or over the whole
// message). Gives the type, the body and its length.
pim4MsgStatusT pim4HdrParse(const uint8_t *msg, uint32_t length, uint32_t *type, const uint8_t **body,
                            uint32_t *bodyLength);

// Bytes of a body being read: every get tests what is left first.
struct pim4ReaderT {
    const uint8_t *at;
    uint32_t left;
};
void pim4ReaderInit(pim4ReaderT *reader, const uint8_t *body, uint32_t length);
pim4MsgStatusT pim4Get8(pim4ReaderT *reader, uint32_t *value);
pim4MsgStatusT pim4Get16(pim4ReaderT *reader, uint32_t *value);
pim4MsgStatusT pim4Get32(pim4ReaderT *reader, uint32_t *value);
pim4MsgStatusT pim4Skip(pim4ReaderT *reader, uint32_t length);

// Encoded addresses. A group's flags byte is written 0 and not read.
struct pim4EncGroupT {
    uint32_t group;
    uint32_t maskLength;
};
struct pim4EncSourceT {
    uint32_t source;
    uint32_t flags;
    uint32_t maskLength;
};
void pim4EncUnicastPut(pim4WriterT *writer, uint32_t address);
void pim4EncGroupPut(pim4WriterT *writer, uint32_t group, uint32_t maskLength);
void pim4EncSourcePut(pim4WriterT *writer, uint32_t source, uint32_t flags, uint32_t maskLength);
pim4MsgStatusT pim4EncUnicastGet(pim4ReaderT *reader, uint32_t *address);
pim4MsgStatusT pim4EncGroupGet(pim4ReaderT *reader, pim4EncGroupT *group);
pim4MsgStatusT pim4EncSourceGet(pim4ReaderT *reader, pim4EncSourceT *source);

// Netmask helpers: the prefix length of a netmask (32 less its trailing
// zero bits, 0 for 0.0.0.0), and the netmask of a length 0..32.
uint32_t pim4MaskLength(uint32_t mask);
uint32_t pim4MaskFromLength(uint32_t length);

// Hello: the options this router sends and understands. A has* field says
// whether the option is sent, or was found with the right length.
struct pim4HelloT {
    uint32_t hasHoldtime;
    uint32_t holdtime;  // seconds; a received 0 is given as 1
    uint32_t hasDrPriority;
    uint32_t drPriority;
    uint32_t hasGenerationId;
    uint32_t generationId;
    uint32_t hasStateRefresh;
    uint32_t stateRefreshInterval;  // seconds, low 8 bits sent
};
// Options in the order Holdtime, DR Priority, Generation ID, State Refresh
// Capable, those with has* set (the Holdtime always).
void pim4HelloBuild(pim4WriterT *writer, const pim4HelloT *hello);
// Unknown options and known ones of another length are skipped; an option
// running past the end ends the parse. PIM4_MSG_NO_HOLDTIME, with holdtime
// 1, when no Holdtime option was found (the other options still given).
pim4MsgStatusT pim4HelloParse(const uint8_t *body, uint32_t length, pim4HelloT *hello);

// Register: the flags word and the data packet, IP header first.
struct pim4RegisterT {
    uint32_t border;
    uint32_t null;
    const uint8_t *inner;  // into the parsed body
    uint32_t innerLength;
    uint32_t source;  // the inner IP header's source and destination
    uint32_t group;
};
void pim4RegisterBuild(pim4WriterT *writer, uint32_t border, uint32_t null, const uint8_t *inner,
                       uint32_t innerLength);
// A Null-Register's body: N set, B as given, and a 20-byte IP header
// (protocol 17, TTL 255, S to G, no payload).
void pim4NullRegisterBuild(pim4WriterT *writer, uint32_t border, uint32_t source, uint32_t group);
// PIM4_MSG_SHORT for a body without a whole inner IP header's addresses
// (fewer than 24 bytes).
pim4MsgStatusT pim4RegisterParse(const uint8_t *body, uint32_t length, pim4RegisterT *reg);

// Register-Stop: G (mask length 32) and S (0.0.0.0 for every source).
struct pim4RegisterStopT {
    pim4EncGroupT group;
    uint32_t source;
};
void pim4RegisterStopBuild(pim4WriterT *writer, uint32_t group, uint32_t source);
pim4MsgStatusT pim4RegisterStopParse(const uint8_t *body, uint32_t length, pim4RegisterStopT *stop);

// Join/Prune, Graft and Graft-Ack share a layout: a header, then groups,
// each with its joined and its pruned sources.
struct pim4JPHeaderT {
    uint32_t upstream;
    uint32_t groupCount;
    uint32_t holdtime;  // a received 0 is given as 1
};
// What a Join/Prune source entry stands for, by group mask length and flags.
enum pim4JPFormT : uint32_t {
    PIM4_JP_FORM_STAR_STAR_RP = 0,  // group 224.0.0.0/4, source = RP, W and R
    PIM4_JP_FORM_STAR_G,            // group /32, source = RP, W and R
    PIM4_JP_FORM_SG_RPT,            // group /32, W clear, R set
    PIM4_JP_FORM_SG,                // group /32, W and R clear
    PIM4_JP_FORM_INVALID,           // any other mix (W set, R clear; W or R on mask 4)
};
pim4JPFormT pim4JPEntryForm(uint32_t groupMaskLength, uint32_t sourceFlags);

// The walk's callbacks; each returns 0 to go on and anything else to stop
// the walk (PIM4_MSG_STOPPED). `joined` is 1 for a joined source, 0 for a
// pruned one.
struct pim4JPWalkT {
    void *context;
    uint32_t (*group)(void *context, const pim4EncGroupT *group, uint32_t joinedCount, uint32_t prunedCount);
    uint32_t (*source)(void *context, const pim4EncGroupT *group, const pim4EncSourceT *source,
                       uint32_t joined);
};
// Walks a Join/Prune body (group mask lengths 4 and 32, every source /32).
// A group or source that fails stops the walk there, after the entries
// before it were handed out; its status says why.
pim4MsgStatusT pim4JoinPruneParse(const uint8_t *body, uint32_t length, pim4JPHeaderT *header,
                                  const pim4JPWalkT *walk);
// Walks a Graft or Graft-Ack body: group mask length 32, joined sources
// only; each group is taken to start right after its joined sources.
pim4MsgStatusT pim4GraftParse(const uint8_t *body, uint32_t length, pim4JPHeaderT *header,
                              const pim4JPWalkT *walk);

// Join/Prune writing, piece by piece: the header (10 bytes, group count
// 0, counted up by each group added, at most 255), a group with its joined-source count
// and no pruned sources (12), a source with S set and W and R as given (8).
// The body length so far is writer->bodyLength.
void pim4JPMsgStart(pim4WriterT *writer, uint32_t upstreamNeighbour, uint32_t holdtime);
void pim4JPGroupAdd(pim4WriterT *writer, uint32_t group, uint32_t maskLength, uint32_t joinedCount);
void pim4JPSourceAdd(pim4WriterT *writer, uint32_t source, uint32_t wildcard, uint32_t rpt);
// The holdtime a Join/Prune carries for a join/prune interval: 3.5 times it.
uint32_t pim4JPHoldtime(uint32_t joinPruneInterval);
// A single-entry (S,G) Graft or Graft-Ack (holdtime 0): 30 bytes.
void pim4GraftBuild(pim4WriterT *writer, uint32_t upstream, uint32_t group, uint32_t source);

// Bootstrap: the header, then group entries each with its RPs.
struct pim4BsmHeaderT {
    uint32_t fragmentTag;
    uint32_t hashMaskLength;
    uint32_t priority;
    uint32_t bsr;
};
struct pim4BsmGroupT {
    pim4EncGroupT group;
    uint32_t rpCount;
    uint32_t fragmentRpCount;
};
struct pim4BsmRpT {
    uint32_t rp;
    uint32_t holdtime;  // a received 0 is given as 1
    uint32_t priority;
};
struct pim4BsmWalkT {
    void *context;
    uint32_t (*group)(void *context, const pim4BsmGroupT *group);
    uint32_t (*rp)(void *context, const pim4BsmGroupT *group, const pim4BsmRpT *rp);
};
void pim4BsmHeaderBuild(pim4WriterT *writer, const pim4BsmHeaderT *header);
void pim4BsmGroupAdd(pim4WriterT *writer, uint32_t group, uint32_t maskLength, uint32_t rpCount,
                     uint32_t fragmentRpCount);
void pim4BsmRpAdd(pim4WriterT *writer, uint32_t rp, uint32_t holdtime, uint32_t priority);
// A bootstrap message's body never passes this many bytes.
inline constexpr uint32_t PIM4_BSM_BODY_MAX = 1456;
// One prefix of an RP set to send, with its RPs.
struct pim4BsmPrefixT {
    uint32_t group;
    uint32_t maskLength;
    uint32_t rpCount;
    const pim4BsmRpT *rps;
};
// Builds the bootstrap message of the RP set in fragments of at most
// PIM4_BSM_BODY_MAX body bytes, each in `buffer` (room for the PIM header
// and that body) and handed to `send` (0 to go on), the last one always,
// even for an empty RP set. A prefix split between fragments is in both
// with the same RP count.
pim4MsgStatusT pim4BsmFragmentsBuild(const pim4BsmHeaderT *header, const pim4BsmPrefixT *prefixes, uint32_t count,
                                     uint8_t *buffer, uint32_t size, void *context,
                                     uint32_t (*send)(void *context, const uint8_t *msg, uint32_t length));
// The header only (at least 10 bytes).
pim4MsgStatusT pim4BootstrapHeaderParse(const uint8_t *body, uint32_t length, pim4BsmHeaderT *header);
// Walks the group entries behind the header; an entry or RP that fails
// stops the walk after the ones before it were handed out.
pim4MsgStatusT pim4BootstrapParse(const uint8_t *body, uint32_t length, pim4BsmHeaderT *header,
                                  const pim4BsmWalkT *walk);

// Assert: the preference is given without the R bit.
struct pim4AssertT {
    pim4EncGroupT group;
    uint32_t source;  // 0.0.0.0 for a (*,G) assert
    uint32_t rpt;
    uint32_t preference;
    uint32_t metric;
};
void pim4AssertBuild(pim4WriterT *writer, const pim4AssertT *assert);
pim4MsgStatusT pim4AssertParse(const uint8_t *body, uint32_t length, pim4AssertT *assert);

// C-RP-Adv: a header, then its group prefixes (none for all groups).
struct pim4CRPAdvT {
    uint32_t prefixCount;
    uint32_t priority;
    uint32_t holdtime;
    uint32_t rp;
};
void pim4CRPAdvBuild(pim4WriterT *writer, const pim4CRPAdvT *adv);
// Appends a prefix and counts it in the header's prefix count (at most 255).
void pim4CRPAdvPrefixAdd(pim4WriterT *writer, uint32_t group, uint32_t maskLength);
// Hands out each prefix; prefix count 0 hands out 224.0.0.0/4 once.
pim4MsgStatusT pim4CRPAdvParse(const uint8_t *body, uint32_t length, pim4CRPAdvT *adv, void *context,
                               uint32_t (*prefix)(void *context, const pim4EncGroupT *prefix));

// State Refresh: the preference is given without the R bit.
struct pim4StateRefreshT {
    pim4EncGroupT group;
    uint32_t source;
    uint32_t originator;
    uint32_t rpt;
    uint32_t preference;
    uint32_t metric;
    uint32_t maskLength;
    uint32_t ttl;
    uint32_t flags;  // PIM4_SR_FLAG_*
    uint32_t interval;
};
void pim4StateRefreshBuild(pim4WriterT *writer, const pim4StateRefreshT *refresh);
pim4MsgStatusT pim4StateRefreshParse(const uint8_t *body, uint32_t length, pim4StateRefreshT *refresh);
