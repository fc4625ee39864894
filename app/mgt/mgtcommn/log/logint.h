// The log's parts shared by its source files: the record in its stored
// form, the global switches and counters, the dispatch to the output
// definitions, and the RAM ring of generated records that tests read.
#pragma once

#include <cstdint>
#include <span>

#include "log.h"

// A log record as the store keeps it: in RAM as this structure, in NVS as
// its 248-byte image (logRecordEncode), every multi-byte field big-endian.
inline constexpr uint32_t LOG_RECORD_SIZE = 248;
inline constexpr uint32_t LOG_RECORD_SOURCE_SIZE = 33;     // 32 characters and the NUL
inline constexpr uint32_t LOG_RECORD_REFERENCE_SIZE = 16;  // 15 characters and the NUL
inline constexpr uint32_t LOG_RECORD_TEXT_SIZE = 151;      // 150 characters and the NUL
struct logRecordT {
    uint32_t origin;     // IPv4 address of the sender, 0 for a record made here
    uint32_t timeOfDay;  // seconds since midnight, 0..86399
    uint32_t device;     // the caller's reference number (port, interface, TTY)
    uint16_t messageId;
    uint16_t severity;   // bits 0-2 severity, LOG_FLAG_* above them
    uint16_t date;       // bits 0-4 day, 5-8 month, 9-15 year modulo 100
    uint16_t type;
    uint16_t subtype;
    uint16_t line;
    uint16_t module;
    char sourceFile[LOG_RECORD_SOURCE_SIZE];
    char reference[LOG_RECORD_REFERENCE_SIZE];
    char text[LOG_RECORD_TEXT_SIZE];
};

// The stored image of a record: reserved 0, origin, time, device, message
// id, severity, date, type, subtype, line, module (big-endian), the three
// texts NUL-padded, 2 alignment bytes and 16 reserved bytes, all zero.
void logRecordEncode(const logRecordT *record, std::span<uint8_t, LOG_RECORD_SIZE> image);
// The record of an image; the texts are cut at their last byte so that
// they always end. FALSE when the image is not a record (a text without
// room for its NUL is cut, not refused).
bool logRecordDecode(std::span<const uint8_t, LOG_RECORD_SIZE> image, logRecordT *record);

// Hands a finished record (generated here or received) to every output
// definition whose filters take it.
void logRecordDispatch(const logRecordT *record);
// Whether a record could be taken by a definition, judged before its text
// is made: as the dispatch judges it, except that a definition with a
// filter on the text is counted as taking it.
bool logRecordWanted(const logRecordT *record);

// The log's switches and the counters generation keeps.
struct logGlobalT {
    uint32_t logEnabled;         // the module switch (ENABLE/DISABLE LOG)
    uint32_t generationEnabled;
    uint32_t receptionEnabled;
    uint32_t receptionKeptOff;   // DISABLE LOG RECEPTION was the last word on it
    uint32_t outputEnabled;
    int32_t utcOffset;           // LOG_UTC_OFFSET_NONE, LOG_UTC_OFFSET_DEFAULT or seconds
    uint32_t messageCounter;     // incremented before each record is numbered
    uint32_t nesting;            // logMessageGenerate calls in progress
    uint32_t generated;
    uint32_t rejectedDisabled;   // the module switch off
    uint32_t rejectedGeneration; // generation off
    uint32_t rejectedReception;  // reception off
    uint32_t rejectedBad;        // line 0, module 0 or no format
    uint32_t invalidTime;
};
extern logGlobalT logGlobal_g;

// Appends a record, dropping the oldest when the ring is full; nothing
// while the ring is not kept.
void logRingAdd(logRecordedT &&record);
// Whether the ring keeps the records (logRingKeep).
bool logRingKept();
// Empties the ring.
void logRingClear();

// ---------------------------------------------------------------------------
// Records, generation and renderings: the vocabulary tables, the text forms
// of a record and the date arithmetic that displays and filters share.

struct utlKeywordT;

// A record's packed date: bits 0-4 day, 5-8 month, 9-15 year modulo 100.
inline constexpr uint32_t LOG_DATE_DAY_MASK = 0x1f;
inline constexpr uint32_t LOG_DATE_MONTH_SHIFT = 5;
inline constexpr uint32_t LOG_DATE_MONTH_MASK = 0x0f;
inline constexpr uint32_t LOG_DATE_YEAR_SHIFT = 9;
inline constexpr uint16_t logDatePack(uint32_t day, uint32_t month, uint32_t year)
{
    return static_cast<uint16_t>(day | month << LOG_DATE_MONTH_SHIFT | year << LOG_DATE_YEAR_SHIFT);
}
inline constexpr uint32_t logDateDay(uint16_t date) { return date & LOG_DATE_DAY_MASK; }
inline constexpr uint32_t logDateMonth(uint16_t date) { return date >> LOG_DATE_MONTH_SHIFT & LOG_DATE_MONTH_MASK; }
inline constexpr uint32_t logDateYear(uint16_t date) { return date >> LOG_DATE_YEAR_SHIFT; }

// Sets the switches, the UTC offset, the message counter and the counters
// to their start values (module start and PURGE LOG).
void logGenerationInit();

// Type numbers run 0..LOG_TYPE_COUNT - 1; logSubtypeTables_g is indexed by
// type (nullptr where a type has no subtype keywords).
inline constexpr uint32_t LOG_TYPE_COUNT = 91;
extern const utlKeywordT logTypeTable_g[];
extern const utlKeywordT *const logSubtypeTables_g[LOG_TYPE_COUNT];
// Month names JAN..DEC valued by their days (February 28).
extern const utlKeywordT logMonthTable_g[];

// Room for a display name: the longest keyword and its NUL.
inline constexpr uint32_t LOG_NAME_SIZE = 16;
// The display names of a type, of a type's subtype and of a module: the
// first keyword with the number, else the number in 5 digits (4 for a
// module). TRUE when the name fitted the size given.
bool logTypeNameGet(uint32_t type, char *text, uint32_t size);
bool logSubtypeNameGet(uint32_t type, uint32_t subtype, char *text, uint32_t size);
bool logModuleNameGet(uint32_t module, char *text, uint32_t size);

// The four-digit year of a record's two-digit year: 88..99 are 19xx,
// 0..87 20xx.
uint32_t logFullYear(uint32_t year);
// Days of a month (1..12) in a two-digit year; February has 29 when the
// year modulo 4 is 0. 0 for a month outside 1..12.
uint32_t logMonthDays(uint32_t month, uint32_t year);
// Adds offset seconds to a date and time in place, carrying both ways
// through the month lengths and the year modulo 100. LOG_UTC_OFFSET_DEFAULT
// stands for the log's UTC offset. Returns 0 and changes nothing when the
// offset (or the log's, for DEFAULT) is not set, else 1.
uint32_t logDateTimeOffsetApply(uint32_t *day, uint32_t *month, uint32_t *year, uint32_t *hours,
                                uint32_t *minutes, uint32_t *seconds, int32_t offset);

// The text forms of a record.
inline constexpr uint32_t LOG_FORMAT_SUMMARY = 1;  // one line under "Date/Time   S Mod  Type  SType Message"
inline constexpr uint32_t LOG_FORMAT_FULL = 2;     // two heading lines and the text
inline constexpr uint32_t LOG_FORMAT_MSGONLY = 3;  // the text alone
// The buffer a rendering needs at most (the text wrapped at 79 columns).
inline constexpr uint32_t LOG_RENDER_SIZE = 323;
inline constexpr uint32_t LOG_WRAP_WIDTH = 79;
inline constexpr uint32_t LOG_SUMMARY_INDENT = 31;
inline constexpr uint32_t LOG_FULL_INDENT = 13;
// Renders the record in the form given for the display zone (seconds,
// LOG_UTC_OFFSET_NONE or LOG_UTC_OFFSET_DEFAULT) into at most size bytes,
// NUL included, every line ending "\r\n". A form outside 1..3 renders
// nothing. TRUE when it fitted; otherwise the text is cut and still ends
// "\r\n" (when size allows).
bool logRecordFormat(char *buffer, uint32_t size, const logRecordT *record, uint32_t format, int32_t zone);
// Word-wraps text at width columns into buffer: the first line starts at
// column indent + 1, a line breaks at its last space (dropped) or, with
// none, where it is full, and each further line starts with "\r\n" and
// indent spaces. The result ends "\r\n". TRUE when it fitted in size bytes
// (NUL included); else it is cut.
bool logTextWrap(char *buffer, uint32_t size, const char *text, uint32_t indent, uint32_t width);

// ---------------------------------------------------------------------------
// Syslog output and reception, the log reception table, and the router log
// protocol (NEW on UDP 5023, OLD on 5024): logosysl_*.cpp and logrout_*.cpp.
// ---------------------------------------------------------------------------

inline constexpr uint32_t LOG_TYPE_SYSLOG = 15;
inline constexpr uint16_t LOG_SYSLOG_PORT = 514;
inline constexpr uint16_t LOG_ROUTER_NEW_PORT = 5023;
inline constexpr uint16_t LOG_ROUTER_OLD_PORT = 5024;

// The log's work bits these outputs set: acknowledgements to send, the
// outstanding list to rebuild, a router transmission pass, syslog datagrams.
inline constexpr uint32_t LOG_WORK_ROUTER_ACK = 0x02;
inline constexpr uint32_t LOG_WORK_ROUTER_REBUILD = 0x04;
inline constexpr uint32_t LOG_WORK_ROUTER_TRANSMIT = 0x08;
inline constexpr uint32_t LOG_WORK_SYSLOG = 0x10;

// The counters of these outputs, as SHOW LOG COUNTER lists them, and the
// malformed or unauthenticated datagrams dropped.
struct logProtocolCountersT {
    uint32_t transmitPasses;      // outstanding entries added
    uint32_t syslogReceived;
    uint32_t oldReceived;
    uint32_t newReceived;
    uint32_t syslogRejected;      // refused by the reception table
    uint32_t oldRejected;
    uint32_t newRejected;         // refused by the table or a wrong digest
    uint32_t syslogTransmitted;
    uint32_t newTransmitted;
    uint32_t newRetransmitted;
    uint32_t newAcksSent;
    uint32_t oldAcksSent;
    uint32_t newAcksReceived;
    uint32_t newFailed;           // given up after 5 attempts or gone from the store
    uint32_t syslogDropped;       // wrong port or a datagram that is not text
    uint32_t newDropped;          // malformed NEW datagrams
    uint32_t oldDropped;          // malformed OLD datagrams
    uint32_t newAcksRejected;     // from another address, wrong digest or no match
};
extern logProtocolCountersT logProtocolCounters_g;

// Syslog. The facility is a syslog facility code x 8 (LOCAL0 128 .. LOCAL7
// 184) or LOG_FACILITY_DEFAULT, which takes it from the record's type.
inline constexpr uint32_t LOG_FACILITY_DEFAULT = 185;
inline constexpr uint32_t LOG_SYSLOG_FORMAT_NORMAL = 1;
inline constexpr uint32_t LOG_SYSLOG_FORMAT_EXTENDED = 2;
inline constexpr uint32_t LOG_SYSLOG_QUEUE_MAX = 20;
inline constexpr uint32_t LOG_LOCAL_INTERFACE_NONE = 255;
// The priority of a record's line: facility + (7 - severity).
uint32_t logSyslogPriority(const logRecordT *record, uint32_t facility);
// Writes the syslog line of a record, ending in a line feed and without a
// NUL; returns its length, 0 when the buffer cannot hold it.
uint32_t logSyslogFormat(const logRecordT *record, std::span<char> buffer, uint32_t syslogFormat,
                         uint32_t facility);
// Formats and queues one datagram for server; a full queue loses its
// oldest. 1 queued, 0 dropped (no server, IP disabled, pool short).
uint32_t logSyslogQueue(const logRecordT *record, uint32_t server, uint32_t syslogFormat,
                        uint32_t localInterface, uint32_t facility);
// Main-loop step of work bit LOG_WORK_SYSLOG: the first call after start
// only marks the output ready; each later one sends the oldest datagram
// from port 514 to port 514. Returns the datagrams still queued.
uint32_t logSyslogTransmit();
// Datagrams queued.
uint32_t logSyslogQueueCountGet();
// Empties the queue and forgets the ready mark and the registration.
void logSyslogInit();
// Registers and releases UDP port 514; 1 done, 0 failed.
uint32_t logSyslogOpen();
uint32_t logSyslogClose();
// The receive routine of port 514: a datagram from any source port to
// destination port 514 whose sender the reception table accepts for
// SYSLOG becomes a SYSLOG record. 1 taken, 0 dropped.
uint32_t logSyslogReceive(const uint8_t *data, uint32_t length, uint32_t source, uint32_t destination,
                          uint16_t sourcePort, uint16_t destinationPort);
// The receiver registered on the syslog port: the datagram to logSyslogReceive.
uint32_t logSyslogUdpReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);

// The log reception table: which hosts may send by which protocol.
inline constexpr uint32_t LOG_PROTOCOL_OLD = 1;
inline constexpr uint32_t LOG_PROTOCOL_NEW = 2;
inline constexpr uint32_t LOG_PROTOCOL_BOTH = 3;
inline constexpr uint32_t LOG_PROTOCOL_SYSLOG = 4;
inline constexpr uint32_t LOG_PROTOCOL_ALL = 7;
inline constexpr uint32_t LOG_PASSWORD_SIZE = 17;  // 16 characters and the NUL
struct logReceiveEntryT {
    uint32_t address;    // 0: ANY
    uint32_t mask;       // 0 for ANY
    uint32_t protocols;  // LOG_PROTOCOL_* bits
    uint32_t allow;
    char password[LOG_PASSWORD_SIZE];  // "" when none
};
// Adds an entry at the end of the table; 0 when the address is present or
// the table is full, else 1.
uint32_t logReceiveAdd(const logReceiveEntryT *entry);
// Removes the entry of address; 1 done, 0 when there is none.
uint32_t logReceiveDelete(uint32_t address);
// The entry of address (changeable in place), or nullptr.
logReceiveEntryT *logReceiveGet(uint32_t address);
// The entry at position index in table order, or nullptr past the end.
const logReceiveEntryT *logReceiveAt(uint32_t index);
// Empties the table.
void logReceiveClear();
// The entry that judges sender: the longest matching mask, ANY entries
// included; of equal masks the later one. nullptr when none matches.
const logReceiveEntryT *logReceiveFind(uint32_t sender);
// 1 when entry lets protocol in (allowed and listed, or refused and not
// listed); 0 without an entry.
uint32_t logReceiveAccept(const logReceiveEntryT *entry, uint32_t protocol);

// The router log protocol. A ROUTER definition as the protocol needs it;
// the output definitions fill one per ROUTER definition number. Its
// records live in the definition's store, reached through the store table.
inline constexpr uint32_t LOG_ROUTER_DEFINITION_MAX = 22;
struct logRouterDefT {
    uint32_t server;
    char password[LOG_PASSWORD_SIZE];  // "" when none
    uint32_t queueOnly;
    uint32_t messages;                 // the queue-only batch size
    uint32_t maxQueueSeverity;         // a record above it is sent at once
};
// The store operations of a definition number: add a record (its store
// sequence out), find a record by sequence, remove it, count the records,
// and walk the sequences held (index 0 upwards, 0 past the end). Each
// returns 1 on success.
struct logRouterStoreOpsT {
    uint32_t (*add)(uint32_t number, const logRecordT *record, uint32_t *sequence);
    uint32_t (*find)(uint32_t number, uint32_t sequence, logRecordT *record);
    uint32_t (*remove)(uint32_t number, uint32_t sequence);
    uint32_t (*count)(uint32_t number);
    uint32_t (*sequenceAt)(uint32_t number, uint32_t index, uint32_t *sequence);
};
void logRouterStoreOpsSet(const logRouterStoreOpsT *ops);
const logRouterStoreOpsT *logRouterStoreOpsGet();
// Makes number (1..22) a ROUTER definition with these settings, or changes
// them; 1 done, 0 for a bad number.
uint32_t logRouterDefine(uint32_t number, const logRouterDefT *definition);
// The ROUTER definition of number, or nullptr.
const logRouterDefT *logRouterDefGet(uint32_t number);
// Drops all outstanding entries of a definition and forgets it.
void logRouterRemove(uint32_t number);
// Drops the outstanding entry of number / sequence; 1 when there was one.
uint32_t logRouterPendingRemove(uint32_t number, uint32_t sequence);
// Drops every outstanding entry.
void logRouterPendingClear();
// The scrambler's seed: a setting, by default LOG_ROUTER_SEED_DEFAULT or
// the value of the environment variable LOG_ROUTER_SEED_VARIABLE (0..255)
// when logRouterInit runs. Every unit that talks to another needs the same.
inline constexpr uint8_t LOG_ROUTER_SEED_DEFAULT = 0x5b;
inline constexpr char LOG_ROUTER_SEED_VARIABLE[] = "QUILLON_LOG_ROUTER_SEED";
void logRouterSeedSet(uint8_t seed);
uint8_t logRouterSeedGet();
// Takes the seed from the setting: the variable's decimal or 0x value when
// it is 0..255, else the default.
void logRouterSeedLoad();
// XORs the block with the key stream of seed; a second call restores it.
void logRouterScramble(std::span<uint8_t> block, uint8_t seed);
// The 32-bit checksum of a (scrambled) block.
uint32_t logRouterChecksum(std::span<const uint8_t> block);
// The digest of a NEW datagram: MD5 of {destination, checksum, password
// NUL-filled to 16 bytes}, all zero without a password.
inline constexpr uint32_t LOG_ROUTER_DIGEST_SIZE = 16;
void logRouterDigest(uint32_t destination, uint32_t checksum, const char *password,
                     std::span<uint8_t, LOG_ROUTER_DIGEST_SIZE> digest);
// What an acknowledgement names.
struct logRouterAckBodyT {
    uint32_t messageId;
    uint32_t timeOfDay;
    uint16_t type;
    uint16_t subtype;
    uint32_t definition;  // the sender's definition number
    uint32_t sequence;    // the sender's store sequence
};
inline constexpr uint8_t LOG_ROUTER_KIND_MESSAGE = 1;
inline constexpr uint8_t LOG_ROUTER_KIND_ACK = 2;
// Encodes the message block (before scrambling) of a record or of an
// acknowledgement; returns its length, 0 when block is too small.
uint32_t logRouterBlockEncodeRecord(const logRecordT *record, uint32_t definition, uint32_t sequence,
                                    std::span<uint8_t> block);
uint32_t logRouterBlockEncodeAck(const logRouterAckBodyT *ack, std::span<uint8_t> block);
// Decodes an unscrambled block: its kind out; for kind 1 the record, and in
// ack what its acknowledgement names (the sender's definition and sequence
// included); for kind 2 the acknowledgement. 0 when the header, a tag or a
// length is not what the kind allows.
uint32_t logRouterBlockDecode(std::span<const uint8_t> block, uint8_t *kind, logRecordT *record,
                              logRouterAckBodyT *ack);
// Builds and sends one NEW datagram to server: the record (kind 1) of
// definition / sequence with the password's digest, or an acknowledgement
// (kind 2, no digest). 1 sent, 0 dropped (IP disabled, pool short).
uint32_t logRouterSend(uint32_t server, const logRecordT *record, const logRouterAckBodyT *ack,
                       const char *password, uint32_t definition, uint32_t sequence);
// ROUTER delivery: stores the record and queues it for sending. 1 stored.
uint32_t logRouterOutput(uint32_t number, const logRecordT *record);
// One transmission pass over the outstanding list (only definition number
// when not 0), at most 5 datagrams; returns 1 while entries remain.
uint32_t logRouterTransmit(uint32_t number);
// FLUSH of a ROUTER definition: a pass for that definition only.
uint32_t logRouterFlush(uint32_t number);
// Outstanding entries, all or of one definition (number 0: all).
uint32_t logRouterPendingCountGet(uint32_t number);
// An outstanding entry as SHOW LOG QUEUE lists it, by position; 0 past the end.
struct logRouterPendingViewT {
    uint32_t definition;
    uint32_t sequence;
    uint32_t lastMinute;
    uint32_t attempts;
    uint32_t delay;
};
uint32_t logRouterPendingAt(uint32_t index, logRouterPendingViewT *view);
// Rebuilds the outstanding list from every ROUTER definition's store (work
// bit LOG_WORK_ROUTER_REBUILD after a start).
void logRouterRebuild();
// The receive routines of ports 5023 and 5024. 1 taken, 0 dropped.
uint32_t logRouterReceiveNew(const uint8_t *data, uint32_t length, uint32_t source, uint32_t destination,
                             uint16_t sourcePort, uint16_t destinationPort);
uint32_t logRouterReceiveOld(const uint8_t *data, uint32_t length, uint32_t source, uint32_t destination,
                             uint16_t sourcePort, uint16_t destinationPort);
// The receivers registered on the two log router ports.
uint32_t logRouterUdpReceiveNew(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);
uint32_t logRouterUdpReceiveOld(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);
// Queues an acknowledgement to receiver: OLD names ack->sequence, NEW the
// whole body; sets work bit LOG_WORK_ROUTER_ACK. 0 when the queue is full.
inline constexpr uint32_t LOG_ROUTER_ACK_OLD = 1;
inline constexpr uint32_t LOG_ROUTER_ACK_NEW = 2;
inline constexpr uint32_t LOG_ROUTER_ACK_QUEUE_MAX = 64;
uint32_t logRouterAckQueue(uint32_t kind, const logRouterAckBodyT *ack, uint32_t receiver);
// Sends the oldest queued acknowledgement (work bit LOG_WORK_ROUTER_ACK);
// an unsent one stays for the next call. Returns those still queued.
uint32_t logRouterAckSend();
uint32_t logRouterAckCountGet();
void logRouterAckClear();
// Registers and releases ports 5023 and 5024; 1 done, 0 failed.
uint32_t logRouterOpen();
uint32_t logRouterClose();
// Start-up: clears the state and the counters of these outputs (syslog's
// included), reads the seed setting, starts the minute timer that sets
// LOG_WORK_ROUTER_TRANSMIT (it stops at a firing while the log is disabled)
// and asks for a rebuild. Stop (PURGE): frees the acknowledgements and
// outstanding entries, closes the ports and stops the timer.
void logRouterInit();
void logRouterStop();

// ---------------------------------------------------------------------------
// The store, the output definitions, their filters and the dispatch.
// ---------------------------------------------------------------------------

// Output definition numbers: 1..20 the user's, 21 PERMANENT, 22 TEMPORARY.
inline constexpr uint32_t LOG_OUTPUT_FIRST = 1;
inline constexpr uint32_t LOG_OUTPUT_USER_LAST = 20;
inline constexpr uint32_t LOG_OUTPUT_PERMANENT = 21;
inline constexpr uint32_t LOG_OUTPUT_TEMPORARY = 22;
inline constexpr uint32_t LOG_OUTPUT_LAST = LOG_OUTPUT_TEMPORARY;
// Tables indexed by definition number have this many entries (0 unused).
inline constexpr uint32_t LOG_OUTPUT_SLOTS = LOG_OUTPUT_LAST + 1;

// Destination types of a definition.
inline constexpr uint32_t LOG_DEST_NONE = 0;
inline constexpr uint32_t LOG_DEST_MEMORY = 1;
inline constexpr uint32_t LOG_DEST_FLASH = 2;
inline constexpr uint32_t LOG_DEST_NVS = 3;
inline constexpr uint32_t LOG_DEST_ASYN = 4;
inline constexpr uint32_t LOG_DEST_SYSLOG = 5;
inline constexpr uint32_t LOG_DEST_ROUTER = 6;
inline constexpr uint32_t LOG_DEST_EMAIL = 7;
inline constexpr uint32_t LOG_DEST_TYPES = 8;

// A definition's settings that are not plain numbers.
inline constexpr uint32_t LOG_OUTPUT_MESSAGES_MAX = 5000;
inline constexpr uint32_t LOG_OUTPUT_SEVERITY_MAX = 7;
inline constexpr uint32_t LOG_OUTPUT_TO_SIZE = 81;  // 80 characters and the NUL

// Filter condition operators; 0 leaves the condition out. CONTAINS is for
// texts only.
inline constexpr uint8_t LOG_FILTER_OP_NONE = 0;
inline constexpr uint8_t LOG_FILTER_OP_EQUAL = 1;
inline constexpr uint8_t LOG_FILTER_OP_NOT_EQUAL = 2;
inline constexpr uint8_t LOG_FILTER_OP_AT_MOST = 3;
inline constexpr uint8_t LOG_FILTER_OP_AT_LEAST = 4;
inline constexpr uint8_t LOG_FILTER_OP_CONTAINS = 5;
// Filter actions.
inline constexpr uint32_t LOG_FILTER_IGNORE = 0;
inline constexpr uint32_t LOG_FILTER_PROCESS = 1;
// logFilterAdd's position that appends.
inline constexpr uint32_t LOG_FILTER_APPEND = 65535;
inline constexpr uint32_t LOG_FILTER_NAME_SIZE = 16;  // file and reference: 15 characters
inline constexpr uint32_t LOG_FILTER_TEXT_SIZE = 84;  // message text: 83 characters

// One filter of a definition: each condition is a value and its operator;
// the origin condition is an address and mask, 0 meaning none.
struct logFilterT {
    uint16_t date;  // packed as in a record
    uint8_t dateOperator;
    uint32_t time;  // seconds of the day
    uint8_t timeOperator;
    uint8_t module;
    uint8_t moduleOperator;
    uint16_t type;
    uint8_t typeOperator;
    uint16_t subtype;
    uint8_t subtypeOperator;
    uint8_t severity;
    uint8_t severityOperator;
    char sourceFile[LOG_FILTER_NAME_SIZE];
    uint8_t sourceFileOperator;
    uint16_t line;
    uint8_t lineOperator;
    char reference[LOG_FILTER_NAME_SIZE];
    uint8_t referenceOperator;
    uint32_t device;
    uint8_t deviceOperator;
    char text[LOG_FILTER_TEXT_SIZE];
    uint8_t textOperator;
    uint32_t origin;
    uint32_t mask;
    uint32_t all;            // matches every record
    uint32_t action;         // LOG_FILTER_PROCESS or LOG_FILTER_IGNORE
    logFilterT *next;
    uint32_t defaultMarker;  // 1 on the filter the log gives TEMPORARY and PERMANENT
};

// An output definition.
struct logOutputDefT {
    uint32_t type;              // LOG_DEST_*
    uint32_t enabled;
    uint32_t messages;          // 1..LOG_OUTPUT_MESSAGES_MAX: store size, mail batch size
    uint32_t server;            // IPv4 address, 0 when none
    uint32_t asyn;              // asyn port number
    uint32_t format;            // LOG_FORMAT_*, 0 Default; LOG_FORMAT_SUMMARY by default
    int32_t zone;               // seconds or LOG_UTC_OFFSET_NONE / LOG_UTC_OFFSET_DEFAULT
    uint32_t secure;            // takes SECURE records
    uint32_t queueOnly;
    uint32_t maxQueueSeverity;  // 0..7
    char to[LOG_OUTPUT_TO_SIZE];
    char password[LOG_PASSWORD_SIZE];
    logFilterT *filters;
    uint32_t syslogFormat;      // LOG_SYSLOG_FORMAT_*
    uint32_t localInterface;    // 1..15 or LOG_LOCAL_INTERFACE_NONE
    uint8_t facility;           // syslog facility code x 8, or LOG_FACILITY_DEFAULT
};

// What a destination type does with its definitions: deliver a taken
// record (1 delivered), flush (1 done) and release its own state before
// the definition goes (may be nullptr). The outputs that leave the unit
// plug their routines into this table.
struct logOutputKindT {
    uint32_t (*deliver)(uint32_t number, logOutputDefT *definition, const logRecordT *record);
    uint32_t (*flush)(uint32_t number, logOutputDefT *definition);
    void (*release)(uint32_t number, logOutputDefT *definition);
};
extern const logOutputKindT logOutputKinds_g[LOG_DEST_TYPES];

// The rest of the log's work word bits (logWork_g).
inline constexpr uint32_t LOG_WORK_ASYN = 0x01;
inline constexpr uint32_t LOG_WORK_ROUTER =
    LOG_WORK_ROUTER_ACK | LOG_WORK_ROUTER_REBUILD | LOG_WORK_ROUTER_TRANSMIT;
inline constexpr uint32_t LOG_WORK_PERMANENT_RELOAD = 0x40;
inline constexpr uint32_t LOG_WORK_MAIL = 0x80;
inline constexpr uint32_t LOG_WORK_RECEPTION_OPEN = 0x100;

// The definitions' share of the log's state.
struct logOutputStateT {
    uint32_t initialising;                      // 1 while the log starts or resets
    uint32_t idleLoopPasses;                    // logMainLoopStep calls
    uint32_t processed[LOG_OUTPUT_SLOTS];       // records delivered, by definition number
};
extern logOutputStateT logOutputState_g;

// The definition of that number, or nullptr (outside 1..22 or none).
logOutputDefT *logOutputGet(uint32_t number);
// The number of definitions that exist.
uint32_t logOutputCount();
// Fills a template with the defaults of the destination type: enabled,
// MESSAGES by type, Summary, the log's UTC offset as zone, secure for the
// stored types, no queueing, maximum queue severity 7, NORMAL syslog, no
// local interface, DEFAULT facility. 0 for an unknown type.
uint32_t logOutputDefaultsGet(uint32_t type, logOutputDefT *definition);
// Copies the template (without its filters) into a new definition: 1, or 0
// when the number is outside 1..22 or taken.
uint32_t logOutputCreate(const logOutputDefT *definition, uint32_t number);
// logOutputCreate, then sizes the definition's store; when the store cannot
// be sized the definition goes again and the result is 0. Withdraws a
// pending PERMANENT reload.
uint32_t logOutputCreateWithStore(const logOutputDefT *definition, uint32_t number);
// Takes the template's settings (not its filters) into definition number,
// then sizes its store again; a failed sizing puts the old settings back
// and gives 0. Withdraws a pending PERMANENT reload.
uint32_t logOutputSet(uint32_t number, const logOutputDefT *settings);
// Releases the destination's state, frees the filters and the definition
// and destroys its store: 1, or 0 when there is none.
uint32_t logOutputDelete(uint32_t number);
// logOutputDelete without the store: the RAM records stay linked and the
// NVS block stays (the reset frees the RAM lists itself and keeps NVS).
uint32_t logOutputFree(uint32_t number);
// Records delivered to definition number since the log started.
uint32_t logOutputProcessedGet(uint32_t number);

// Inserts a copy of the template as filter `position` (1-based;
// LOG_FILTER_APPEND appends); a definition without filters takes only 1 or
// LOG_FILTER_APPEND. 1, or 0 without the definition or past the end + 1.
uint32_t logFilterAdd(uint32_t number, uint32_t position, const logFilterT *filter);
// Unlinks and frees filter `position`: 1, or 0 when there is none.
uint32_t logFilterDelete(uint32_t number, uint32_t position);
// Filter `position` of definition number, or nullptr.
logFilterT *logFilterGet(uint32_t number, uint32_t position);
// The number of filters of definition number.
uint32_t logFilterCount(uint32_t number);
// 1 when the filter takes the record: ALL, or at least one condition
// tested and every tested condition passed.
uint32_t logFilterMatch(const logRecordT *record, const logFilterT *filter);

// The definitions' and stores' share of the Log module's start, after the
// switches and the ring: frees what an earlier start left, initialises the
// stores, creates TEMPORARY and, on a board with NVS, PERMANENT (adopting
// its ring), clears the ten-second flag and asks for the PERMANENT reload
// and the opening of reception.
void logOutputsInit();
// Puts the log back to its defaults (PURGE LOG): every definition, filter
// and RAM store goes, the switches and counters start again and the
// defaults are created as at start; the PERMANENT ring is adopted again.
void logReset();

// A store's RAM record: the record, its store sequence, the next newer one.
struct logStoreRecordT {
    logRecordT record;
    uint32_t sequence;
    logStoreRecordT *next;
};

// The store control record of one definition.
struct logStoreT {
    uint32_t ramCount;
    uint32_t ramMaximum;
    logStoreRecordT *ramHead;  // oldest
    logStoreRecordT *ramTail;  // newest
    uint32_t nvsCount;
    uint32_t nvsMaximum;       // slots of the NVS ring, 0 for none
    uint32_t nvsStart;         // slot of the oldest record
    uint32_t sequence;         // given to the last record stored
};

// Where a record of a store lies: the NVS slot's offset in the block, or
// the RAM record.
inline constexpr uint32_t LOG_STORE_PLACE_NONE = 0;
inline constexpr uint32_t LOG_STORE_PLACE_NVS = 1;
inline constexpr uint32_t LOG_STORE_PLACE_RAM = 2;
struct logStorePlaceT {
    uint32_t slotOffset;
    logStoreRecordT *ram;
};

// The NVS block of a store: block id, creator 38, header and slot sizes.
inline constexpr uint32_t LOG_STORE_BLOCK_ID = 71;
inline constexpr uint32_t LOG_STORE_HEADER_SIZE = 36;
inline constexpr uint32_t LOG_STORE_SLOT_SIZE = LOG_RECORD_SIZE + 4 + 16;

// Stores a copy of the record in definition number's store: its store
// sequence, or 0 when it was not stored.
uint32_t logStoreAdd(uint32_t number, const logRecordT *record);
// Record k (1-based, oldest first: the NVS ring, then the RAM list) and its
// store sequence: 1 found, 0 not.
uint32_t logStoreGet(uint32_t number, uint32_t k, uint32_t *sequence, logRecordT *record);
// Where record k lies: LOG_STORE_PLACE_NVS or _RAM, or _NONE.
uint32_t logStoreLocate(uint32_t number, uint32_t k, logStorePlaceT *place);
// The record of that sequence, in RAM first, then in NVS; its place and
// 1-based position in the list or ring. LOG_STORE_PLACE_* as above.
uint32_t logStoreFind(uint32_t number, uint32_t sequence, logStorePlaceT *place, uint32_t *position);
// Removes the record of that sequence and moves RAM records into the NVS
// ring while it has room: 1 when done and the header written, else 0.
uint32_t logStoreDelete(uint32_t number, uint32_t sequence);
// Empties the store: 1, or 0 when its NVS header could not be written.
uint32_t logStoreClear(uint32_t number);
// The RAM and NVS sizes a destination type with that MESSAGES value takes
// (NVS parts only on boards with NVS).
void logStoreSizeGet(uint32_t type, uint32_t messages, uint32_t *ramMaximum, uint32_t *nvsMaximum);
// Sets the store's sizes: RAM records beyond the new maximum go (oldest
// first); PERMANENT keeps or adopts the ring in NVS when its header is sane
// and fits, every other store starts an empty ring. 1, or 0 with the old
// sizes kept.
uint32_t logStoreSizeSet(uint32_t number, uint32_t ramMaximum, uint32_t nvsMaximum);
// The store's counts and maxima (any output may be nullptr): 1, or 0 for a
// number outside 1..22.
uint32_t logStoreCounts(uint32_t number, uint32_t *ramCount, uint32_t *nvsCount, uint32_t *ramMaximum,
                        uint32_t *nvsMaximum);
// Frees the RAM list, deletes the NVS block and zeroes the control record.
void logStoreDestroy(uint32_t number);
// Frees the RAM lists of every store; NVS is left as it is.
void logStoreFreeAll();
// The NVS block instance of a definition's store: 19 + n for 1..20, 1020
// for PERMANENT, 1021 for TEMPORARY, 0 otherwise.
uint32_t logStoreNvsInstance(uint32_t number);
// Creates the record free list once, frees what earlier starts left,
// zeroes the control records and deletes the blocks of the earlier layout.
void logStoreInit();
// FLUSH of definition number by its destination: 1, or 0 without it.
uint32_t logStoreFlush(uint32_t number);
// TRUE when the board has NVS, asked once per start of the log (Forget
// makes the next call ask again). The query can be replaced (nullptr puts
// the NVS store's own back), so that a board without NVS can be played.
bool logStoreNvsPresent();
void logStoreNvsPresenceForget();
void logStoreNvsPresenceSet(bool (*present)());

// The store's own NVS block operations: the header of the control record,
// one slot (record, sequence, 16 zero bytes), a slot's raw bytes, making a
// fresh block of the store's size with its header, and deleting it. TRUE
// when the NVS store did what was asked.
struct logStoreHeaderT {
    uint32_t sequence;
    uint32_t start;
    uint32_t count;
    uint32_t nvsMaximum;
    uint32_t ramMaximum;
    uint32_t blockSize;  // the block's size in NVS, read along
};
extern logStoreT logStore_g[LOG_OUTPUT_SLOTS];
bool logStoreHeaderRead(uint32_t number, logStoreHeaderT *header);
bool logStoreHeaderWrite(uint32_t number);
bool logStoreSlotWrite(uint32_t number, uint32_t slot, const logRecordT *record, uint32_t sequence);
bool logStoreSlotRead(uint32_t number, uint32_t offset, logRecordT *record, uint32_t *sequence);
bool logStoreSlotMove(uint32_t number, uint32_t fromOffset, uint32_t toOffset);
bool logStoreBlockMake(uint32_t number);
bool logStoreBlockDelete(uint32_t number, uint32_t blockId);
// The most slots held by write-behind (logStoreWriteBehindBegin) before
// they are written.
inline constexpr uint32_t LOG_STORE_HELD_SLOTS = 64;
// Writes what write-behind holds (FALSE when a write failed).
bool logStoreHeldWrite();
// The block offset of a ring slot.
inline constexpr uint32_t logStoreSlotOffset(uint32_t slot)
{
    return LOG_STORE_HEADER_SIZE + LOG_STORE_SLOT_SIZE * slot;
}
// Frees the oldest RAM record of a store.
void logStoreRamDropOldest(logStoreT *store);
// The stores as the router log protocol reaches them (logRouterStoreOpsSet).
extern const logRouterStoreOpsT logStoreRouterOps_g;

// ---------------------------------------------------------------------------
// SHOW LOG and its displays: logcmd_show*.cpp.
// ---------------------------------------------------------------------------

// How a zone is written: in the status and detail views (DEFAULT followed
// by " = " and the log's offset, NONE "Not set", an offset signed and its
// name in parentheses) or in the definition table (NONE "-", a named
// offset its name). TRUE when the text fitted size bytes.
inline constexpr uint32_t LOG_ZONE_TEXT_VIEW = 1;
inline constexpr uint32_t LOG_ZONE_TEXT_TABLE = 2;
bool logZoneText(int32_t zone, uint32_t form, char *text, uint32_t size);
// Reads a zone value: a name of logZoneTable_g, or an optional sign and h,
// hh, hh:mm or hh:mm:ss (hours to 23, minutes and seconds to 59). TRUE
// with the offset in seconds (or a sentinel) out; FALSE for anything else.
bool logZoneParse(const char *text, int32_t *zone);

// The condition parameters of SHOW LOG in the order their identifiers run.
inline constexpr uint32_t LOG_SHOW_COND_DATE = 0;
inline constexpr uint32_t LOG_SHOW_COND_TIME = 1;
inline constexpr uint32_t LOG_SHOW_COND_MODULE = 2;
inline constexpr uint32_t LOG_SHOW_COND_TYPE = 3;
inline constexpr uint32_t LOG_SHOW_COND_SUBTYPE = 4;
inline constexpr uint32_t LOG_SHOW_COND_SEVERITY = 5;
inline constexpr uint32_t LOG_SHOW_COND_FILE = 6;
inline constexpr uint32_t LOG_SHOW_COND_SOURCELINE = 7;
inline constexpr uint32_t LOG_SHOW_COND_REFERENCE = 8;
inline constexpr uint32_t LOG_SHOW_COND_DEVICE = 9;
inline constexpr uint32_t LOG_SHOW_COND_MSGTEXT = 10;
inline constexpr uint32_t LOG_SHOW_COND_ORIGIN = 11;
inline constexpr uint32_t LOG_SHOW_COND_MASK = 12;
inline constexpr uint32_t LOG_SHOW_COND_COUNT = 13;
// Room for a condition value as typed (MSGTEXT's 83 characters, operator
// and contains mark).
inline constexpr uint32_t LOG_SHOW_VALUE_SIZE = 96;
// Puts condition `condition` with its typed value (operator first: "!",
// "<", ">", "%" for contains) into the filter. The type must be in the
// filter before a subtype. 1 done, 0 after printing the refusal to handle.
uint32_t logShowConditionParse(uint32_t handle, uint32_t condition, const char *text, logFilterT *filter);

// What SHOW LOG asks of the messages display.
struct logShowMessagesT {
    uint32_t number;     // the definition whose store is read
    uint32_t format;     // LOG_FORMAT_*
    int32_t zone;        // the display zone
    uint32_t tail;       // 0: from the oldest; else the count of newest shown
    uint32_t reverse;    // newest first
    uint32_t filtered;   // the filter holds conditions
    logFilterT filter;
};
// The messages display; 292 when nothing matched. 1 when a record was shown.
uint32_t logShowMessages(uint32_t handle, const logShowMessagesT *show);
// The status, counter and queue displays.
void logShowStatus(uint32_t handle);
void logShowCounters(uint32_t handle);
void logShowQueue(uint32_t handle);
// The definition table (number 0, not full), every definition in detail
// (number 0, full), or definition number in detail with all its filters
// (full) or only filter `filter` (not 0). 1 shown; 0 after printing 261 or 268.
uint32_t logShowOutputs(uint32_t handle, uint32_t number, uint32_t full, uint32_t filter);
// The short name of a definition number: "PE", "TE" or its digits.
void logOutputShortName(uint32_t number, char *text, uint32_t size);
// The display name of a destination type ("MEMORY", "SYSLOG", ...).
const char *logDestinationName(uint32_t type);
// The reception table, or only the entry of address (one not 0; 0 is ANY).
// 1 shown; 0 after printing 287.
uint32_t logShowReceive(uint32_t handle, uint32_t one, uint32_t address);

// ---------------------------------------------------------------------------
// The web GUI's log pages: logcmd_gui*.cpp. The page only reads the log.
// ---------------------------------------------------------------------------

// Records a long list writes between its yields to other threads.
inline constexpr uint32_t LOG_GUI_YIELD_RECORDS = 50;

// Field writers of the open GUI object: a number of width bytes (1, 2 or
// 4), a boolean, an IPv4 address, a text with its length (no NUL), and a
// password as the displays show it (masked; empty when none).
void logGuiNumber(uint32_t field, uint32_t value, uint32_t width);
void logGuiFlag(uint32_t field, uint32_t value);
void logGuiAddress(uint32_t field, uint32_t address);
void logGuiText(uint32_t field, const char *text);
void logGuiPassword(uint32_t field, const char *password);

// The display name of a destination type ("***" for none or unknown), and
// field 122, the destination detail of a definition (none for type 0).
const char *logGuiDestinationName(uint32_t type);
void logGuiDestinationDetail(const logOutputDefT *definition);

// Objects of kind 6 (one per number 1..22) and kind 7 (one per filter).
void logGuiDefinitions();
void logGuiFilters();
// Objects of kinds 9 and 11 (the records of TEMPORARY or PERMANENT in
// full, newest first) and of kind 10 (TEMPORARY's texts, oldest first).
void logGuiRecordsFull(uint32_t number, uint32_t kind);
void logGuiRecordTexts();

// ---------------------------------------------------------------------------
// The terminal output on an asyn port and the mail output
// (logosysl_asyn*.cpp, logosysl_mail*.cpp), and the ROUTER definitions'
// join to the router log protocol.
// ---------------------------------------------------------------------------

// ASYN delivery: attaches the port when needed, writes the held records
// oldest first, then the record in the definition's format and zone. A
// record that cannot be written is held in the definition's store (and an
// unattachable port asks for the LOG_WORK_ASYN retry). 1 written.
uint32_t logAsynOutput(uint32_t number, logOutputDefT *definition, const logRecordT *record);
// Attaches an enabled ASYN definition's port with the Log module as owner;
// an autobauding port is set to 9600 8N1. 1 attached, 0 refused.
uint32_t logAsynAttach(uint32_t number, const logOutputDefT *definition);
// Detaches the port of definition number: 1, or 0 when none is attached.
uint32_t logAsynDetach(uint32_t number);
// The port definition number holds: 1 with *port set, 0 when none.
uint32_t logAsynAttachedPortGet(uint32_t number, uint32_t *port);
// FLUSH of an ASYN definition: attaches it when needed and writes its held
// records. 1 when none is left held.
uint32_t logAsynFlush(uint32_t number, logOutputDefT *definition);
// The main loop's LOG_WORK_ASYN step: every enabled ASYN definition still
// unattached is attached and flushed.
void logAsynRetry();
// Before an ASYN definition goes: its port is detached.
void logAsynRelease(uint32_t number, logOutputDefT *definition);

// EMAIL delivery: renders the record into the definition's open batch; the
// batch closes at MESSAGES records or at once on a record above the
// maximum queue severity, and waits for LOG_WORK_MAIL. 1 taken.
uint32_t logMailOutput(uint32_t number, logOutputDefT *definition, const logRecordT *record);
// FLUSH of an EMAIL definition: its open batch closes now. 1, or 0 for a
// bad number.
uint32_t logMailFlush(uint32_t number);
// The main loop's LOG_WORK_MAIL step: each waiting batch goes to the
// mailer as "Log messages" to its definition's "to"; one whose definition
// is gone is freed unsent.
void logMailSend();
// Before an EMAIL definition goes: its open and waiting batches are freed
// unsent.
void logMailRelease(uint32_t number, logOutputDefT *definition);
// Batches waiting for the mailer, and the records in number's open batch.
uint32_t logMailWaitingCountGet();
uint32_t logMailOpenCountGet(uint32_t number);

// Gives the router log protocol the current settings of ROUTER definition
// number (server, password, queueing); creating or changing a ROUTER
// definition calls it, and so does each delivery and FLUSH. 1 joined.
uint32_t logOutputRouterJoin(uint32_t number, const logOutputDefT *definition);
