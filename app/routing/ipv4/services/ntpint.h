// The NTP module's own records: timestamps and fixed-point values, the
// packet's fields, the peer and system variables, the module state, and
// the steps its files share.
#pragma once

#include <cstdint>

#include "ip.h"
#include "ntp.h"
#include "shim_rtc.h"
#include "utldate.h"
#include "utlfree.h"
#include "utlqueue.h"

// Seconds since 1 January 1900 (upper 32 bits) and a fraction in units of
// 2^-32 seconds (lower 32 bits).
using ntpTimestampT = uint64_t;
// Signed seconds with 32 fraction bits: offsets, delays and dispersions.
using ntpFixedT = int64_t;

inline constexpr ntpFixedT NTP_FIXED_ONE = ntpFixedT{1} << 32;
// Delays and dispersions from 16 seconds on fail the tests.
inline constexpr ntpFixedT NTP_MAX_DISPERSION = 16 * NTP_FIXED_ONE;
// An offset beyond 128 ms steps the clock and restarts every association.
inline constexpr ntpFixedT NTP_STEP_THRESHOLD = NTP_FIXED_ONE / 1000 * 128;

inline constexpr uint16_t NTP_PORT = 123;
inline constexpr uint32_t NTP_PACKET_SIZE = 48;
inline constexpr uint8_t NTP_VERSION = 3;
inline constexpr uint8_t NTP_LEAP_UNSYNCHRONISED = 3;
inline constexpr uint8_t NTP_STRATUM_MAX = 15;  // this stratum and above fail the header tests
inline constexpr int8_t NTP_PRECISION = -15;
inline constexpr int8_t NTP_POLL_MIN = 6;   // 64 s
inline constexpr int8_t NTP_POLL_MAX = 10;  // 1024 s
// Answered polls the valid count takes before the poll interval grows.
inline constexpr uint32_t NTP_VALID_MAX = 8;
inline constexpr uint32_t NTP_TICKS_PER_SECOND = 50;
inline constexpr char NTP_UDP_OWNER[] = "NTP";

// Association and packet modes.
inline constexpr uint8_t NTP_MODE_UNSPECIFIED = 0;
inline constexpr uint8_t NTP_MODE_ACTIVE = 1;
inline constexpr uint8_t NTP_MODE_PASSIVE = 2;
inline constexpr uint8_t NTP_MODE_CLIENT = 3;
inline constexpr uint8_t NTP_MODE_SERVER = 4;

// The decoded fields of a packet (host order, delays widened).
struct ntpPacketT {
    uint8_t leap;
    uint8_t version;
    uint8_t mode;
    uint8_t stratum;
    int8_t poll;
    int8_t precision;
    ntpFixedT rootDelay;
    ntpFixedT rootDispersion;
    uint32_t refId;
    ntpTimestampT refTime;
    ntpTimestampT org;
    ntpTimestampT rec;
    ntpTimestampT xmt;
};

// A peer: the configured one (ADD NTP PEER) or one a received packet made.
struct ntpPeerT {
    utlQueueT links;  // first: the peer list
    uint32_t configured;  // 1 for ADD NTP PEER's peer
    uint32_t config;      // 1 once the module started with it; 0 for dynamic peers
    uint8_t leap;
    uint8_t mode;  // association mode
    uint8_t stratum;
    int8_t peerPoll;
    int8_t hostPoll;
    int8_t precision;
    uint8_t reach;  // shift register of the last eight polls
    uint32_t peerAddress;
    uint16_t peerPort;
    uint16_t hostPort;
    uint32_t hostAddress;
    ntpFixedT rootDelay;
    ntpFixedT rootDispersion;
    uint32_t refId;
    ntpTimestampT refTime;
    ntpTimestampT org;
    ntpTimestampT rec;
    ntpTimestampT xmt;
    uint32_t ticks;
    uint32_t valid;
    ntpFixedT offset;
    ntpFixedT delay;
    ntpFixedT dispersion;
};

// The system variables.
struct ntpSystemT {
    uint8_t leap;
    uint8_t stratum;
    int8_t precision;
    int8_t poll;
    ntpFixedT rootDelay;
    ntpFixedT rootDispersion;
    uint32_t refId;
    ntpTimestampT refTime;
    ntpPeerT *peer;  // the system peer, none until clock selection finds one
};

struct ntpSettingsT {
    uint32_t hostAddress;  // source of the packets; 0 until the first start
    uint32_t enabled;
};

struct ntpStateT {
    ntpSettingsT settings;
    utlDateTimeT lastUpdated;  // kind 0 until the clock is first set
    ntpFixedT lastDelta;
    ntpFixedT utcOffset;  // the system UTC offset, refreshed before each conversion
    // The marker (NONE or DEFAULT) SET NTP UTCOFFSET last chose, which the
    // clock keeps as no offset at all; 0 when an offset was chosen.
    int32_t offsetMarker;
    uint32_t sent;
    uint32_t received;
    uint32_t headErrors;
    uint32_t dataErrors;
    ipUdpPortT *udp;
    ntpSystemT sys;
    utlQueueT peers;  // first in, first out
    utlFreeListT peerRecords;
};
extern ntpStateT ntp_g;

// ---------------------------------------------------------------- peers (ntpmain)

ntpPeerT *ntpPeerFirst();
ntpPeerT *ntpPeerNext(const ntpPeerT *peer);
// The peer of that address and port, or none.
ntpPeerT *ntpPeerFind(uint32_t address, uint16_t port);
// A dynamic peer at the tail of the list (association mode, the sender and
// the address it was sent to); none when no record is free.
ntpPeerT *ntpPeerDynamicCreate(uint8_t mode, uint32_t address, uint16_t port, uint32_t hostAddress);
// Takes the peer off the list and gives its record back.
void ntpPeerRemove(ntpPeerT *peer);
// The clear procedure: timestamps, reach and valid count 0, dispersion 16
// seconds, the shortest poll, then clock selection.
void ntpPeerClear(ntpPeerT *peer);
// Keeps the peer's host poll exponent within 6..10.
void ntpPollUpdate(ntpPeerT *peer);
// The system peer becomes the first peer whose config flag is set.
void ntpClockSelect();

// ---------------------------------------------------------------- transmit (ntptx)

// The transmit procedure: sends the peer its packet, then shifts its reach
// and updates its poll; a dynamic peer that no longer answers is removed.
// 1 when the peer was removed, else 0.
uint32_t ntpTransmit(ntpPeerT *peer);

// ---------------------------------------------------------------- packets (ntppkt)

// Reads the 48 bytes of a packet; the caller checked the length.
void ntpPacketDecode(const uint8_t *data, ntpPacketT *packet);
// Writes the 48 bytes of a packet.
void ntpPacketEncode(const ntpPacketT *packet, uint8_t *data);
// Equal seconds, and fractions equal but for their lowest 8 bits.
bool ntpTimestampsEqual(ntpTimestampT a, ntpTimestampT b);

// ---------------------------------------------------------------- the clock (ntpclock)

// Writes the real-time clock (rtcDateTimeSet); a test that has no time
// service records the settings here instead.
using ntpClockWriteT = timeStatusT (*)(const utlDateTimeT *record, BOOL timeValid, BOOL dateValid);
extern ntpClockWriteT ntpClockWrite_g;
// Now as an NTP timestamp (UTC) from the real-time clock; 0 when the clock
// cannot be read or lies outside what the clock's calendar holds.
ntpTimestampT ntpNow();
// The clock update from the peer whose reply passed every test: the system
// peer's offset steps the clock. A peer clock selection does not choose
// changes nothing.
void ntpClockUpdate(ntpPeerT *peer);
// Reads the clock to see where its second turns (called every poll tick;
// once the turn is known, reads only in a short window every 64 s): a
// clock that reads whole seconds gets its fraction from it.
void ntpClockTrack();
// Forgets where the second turns (a start: the microsecond count may have
// wrapped since); whether the fraction of the second is known again.
void ntpClockTrackRestart();
bool ntpClockPhaseKnown();
// Where a clock of whole seconds turns its second, on the microsecond count.
struct ntpPhaseT {
    uint32_t turnedAt;    // the microsecond count at a turn seen
    uint32_t turnSecond;  // the second of the day the clock showed from that turn
};
// The fraction (2^-32 s) of its second the clock is in when it reads
// `second` (of the day) at microsecond count `now`: the time since the
// last turn, in the second the clock shows. A turn is seen a little late,
// and the count read a little after the clock: a reading just past a turn
// is not put at the end of the second before it, nor the other way round.
// A clock set to another second meanwhile keeps its phase: the record
// follows it.
uint32_t ntpPhaseFraction(ntpPhaseT *phase, uint32_t second, uint32_t now);
// Sets 10:10:10.10 on 10 October 1999 when the clock cannot be read.
void ntpClockDefaultSet();
// The UTC offset copy from the system's offset (its markers count as none).
void ntpUtcOffsetRefresh();
// Whole seconds and hundredths of the magnitude of a fixed-point value.
uint32_t ntpFixedSeconds(ntpFixedT value);
uint32_t ntpFixedHundredths(ntpFixedT value);

// ---------------------------------------------------------------- commands (ntpcmd)

void ntpMessagesInstall();
