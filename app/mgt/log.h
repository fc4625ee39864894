// The log's generation calls and a recorder of what they were given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One generated log message as the recorder keeps it.
struct logRecordedT {
    std::string source;     // the caller's source name
    uint32_t line;
    uint32_t module;
    uint32_t type;
    uint32_t subtype;
    uint32_t severity;      // with the caller's flags
    std::string reference;  // reference text ("" for none)
    uint32_t referenceNumber;
    uint32_t origin;        // remote IPv4 origin, 0 when local
    std::string format;
    std::string text;       // the formatted text (at most LOG_TEXT_MAX characters)
};

inline constexpr uint32_t LOG_MODULE_LOG = 57;
inline constexpr size_t LOG_TEXT_MAX = 150;

// Generates one log message; the text is formatted with the print
// conversions, bounded by LOG_TEXT_MAX.
void logMessageGenerate(const char *sourceFile, uint32_t line, uint32_t module, uint32_t type,
                        uint32_t subtype, uint32_t severity, const char *reference,
                        uint32_t referenceNumber, uint32_t origin, const char *format, ...);
// Free text under the log module, type 0, severity 2 for level 0 and 3
// otherwise; control characters are dropped from the text.
void logTextGenerate(uint32_t level, const char *format, ...);

// The log's copy of the UTC offset in seconds, which its record times use;
// the clock stores each new offset here.
void logUtcOffsetStore(int32_t offset);
int32_t logUtcOffsetGet();

// The messages generated since the last take, in order; taking empties the record.
std::vector<logRecordedT> logRecordedTake();

// The log's main-loop work word and step, and the 10-second word the 100 ms
// step sets for it.
extern volatile uint32_t logWork_g;
extern volatile uint32_t logTenSecondWord_g;
void logMainLoopStep();
