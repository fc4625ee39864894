// The log's generation calls, its RAM ring of generated records, and its
// share of the module table and the main loop.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct utlKeywordT;

// One generated log message as the ring keeps it.
struct logRecordedT {
    std::string source;     // the caller's source name, at most LOG_SOURCE_MAX characters
    uint32_t line;
    uint32_t module;
    uint32_t type;
    uint32_t subtype;
    uint32_t severity;      // with the caller's flags (LOG_FLAG_SECURE, LOG_FLAG_CMDOUT)
    std::string reference;  // reference text, at most LOG_REFERENCE_MAX characters ("" for none)
    uint32_t referenceNumber;  // the record's device: a port, interface or TTY number
    uint32_t origin;        // remote IPv4 origin, 0 when local
    std::string format;
    std::string text;       // the formatted text: printable, at most LOG_TEXT_MAX characters
    uint16_t messageId;     // low 16 bits of the message counter
    uint16_t date;          // bits 0-4 day, 5-8 month, 9-15 year modulo 100
    uint32_t timeOfDay;     // seconds since midnight
    uint32_t timeFlags;     // LOG_FLAG_LOCTIME, LOG_FLAG_INVALID_TIME as the log set them
};

inline constexpr uint32_t LOG_MODULE_LOG = 57;
inline constexpr size_t LOG_TEXT_MAX = 150;
inline constexpr size_t LOG_SOURCE_MAX = 32;
inline constexpr size_t LOG_REFERENCE_MAX = 15;
// The records the ring holds; a new record beyond them drops the oldest.
inline constexpr size_t LOG_RING_SIZE = 1000;

// Flags of a record's severity word: callers add SECURE and CMDOUT, the log
// sets LOCTIME (stored time is local: no UTC offset set) and INVALID_TIME
// (the clock gave no time; 1 January 1980 01:01:00 is stored).
inline constexpr uint32_t LOG_SEVERITY_MASK = 0x07;
inline constexpr uint32_t LOG_FLAG_LOCTIME = 0x10;
inline constexpr uint32_t LOG_FLAG_SECURE = 0x20;
inline constexpr uint32_t LOG_FLAG_CMDOUT = 0x40;
inline constexpr uint32_t LOG_FLAG_INVALID_TIME = 0x80;

// The UTC offset's "not set" value (the zone NONE): record times stay local.
inline constexpr int32_t LOG_UTC_OFFSET_NONE = 10000000;
// The zone keyword DEFAULT: the log's own UTC offset.
inline constexpr int32_t LOG_UTC_OFFSET_DEFAULT = 9999999;

// Generates one log message: `device` is the record's device (the TTY of a
// logged command line, a port or interface number), `origin` the sender's
// IPv4 address for a received message, 0 for one made here. The text is
// formatted with the print conversions, kept to LOG_TEXT_MAX characters,
// characters outside 0x20..0x7e become blanks and trailing blanks go. The
// record goes to the output definitions and into the ring. A message is
// dropped and only counted, before any formatting, while the log (or
// generation, or for a received one reception) is disabled, and when it
// has no format, line 0, module 0 or a negative type or subtype.
void logMessageGenerate(const char *sourceFile, uint32_t line, uint32_t module, uint32_t type,
                        uint32_t subtype, uint32_t severity, const char *reference,
                        uint32_t device, uint32_t origin, const char *format, ...);
// The same with the format's arguments in a va_list, for a module's own
// variadic log call.
void logMessageGenerateV(const char *sourceFile, uint32_t line, uint32_t module, uint32_t type,
                         uint32_t subtype, uint32_t severity, const char *reference,
                         uint32_t device, uint32_t origin, const char *format, va_list arguments);
// Free text under the log module, type 0, severity 2 for level 0 and 3
// otherwise; control characters are dropped from the text.
void logTextGenerate(uint32_t level, const char *format, ...);
// 1 when any syslog output sends from a local interface, whichever it is
// (n does not narrow the answer): no local interface may then go.
uint32_t logLocalIntInUse(uint32_t n);

// A UTC offset as the displays of the clock name it: "Default" and "Not
// set" for the two zone markers, the name of the first zone with exactly
// this offset, else the sign and hh:mm:ss.
void utcOffsetFormat(char *text, uint32_t size, int32_t offset);

// The log's copy of the UTC offset in seconds, which its record times use;
// the clock stores each new offset here. LOG_UTC_OFFSET_NONE after logModuleInit.
void logUtcOffsetStore(int32_t offset);
int32_t logUtcOffsetGet();

// The records in the ring, oldest first; taking empties the ring.
std::vector<logRecordedT> logRecordedTake();
// Whether the ring keeps every record generated: it does from the start,
// for a reader in the same process (a test's driver). The application's
// start turns it off, since the unit reads its records from the output
// definitions only; a record that no definition takes is then refused
// before its text is made.
void logRingKeep(bool keep);

// While a boot configuration runs, the NVS writes of the log's stores are
// held and written together: the slots of one store that follow each other
// in one write, then its header once, at most 64 slots at a time, and
// whatever is held before any other operation on a store's block, at the
// end of the run and when the application raises a fatal trap. The blocks'
// bytes end as the writes one by one would have left them.
void logStoreWriteBehindBegin();
// Writes what is held and writes through from then on.
void logStoreWriteBehindEnd();

// The Log module's initialiser: puts the switches, counters, message
// counter and UTC offset to their start values, empties the ring and
// clears the work word.
void logModuleInit();

// The log's main-loop work word and step, and the 10-second word the 100 ms
// step sets for it.
extern volatile uint32_t logWork_g;
extern volatile uint32_t logTenSecondWord_g;
void logMainLoopStep();
// True when the work word holds work the step can do now; false when it is
// empty or holds only work that waits for the 10-second word (the step then
// only counts its pass).
bool logWorkReady();

// Zone names valued by their UTC offsets in seconds (negative ones as their
// two's complement), NONE and DEFAULT valued by the two sentinels; the
// clock reads and names its zones through it too.
extern const utlKeywordT logZoneTable_g[];
// The module keywords of MODULE values, valued by module id; SHOW CONFIG
// DYNAMIC names its modules through it too.
extern const utlKeywordT logModuleTable_g[];

// Both standing logs for the support dump: "Permanent Log" then
// "Temporary Log", each in Summary form under the log's own UTC offset
// and framed as SHOW LOG frames them (292 for one with no records); 277
// and nothing else while the log is disabled.
void logShowBothLogs(uint32_t handle);

// The Log module's GUI page (its module table slot): request 1..11 writes
// that request's objects of module 57 and gives 1; any other request
// writes nothing and gives 0.
uint32_t logGuiPageDispatch(uint8_t request);
