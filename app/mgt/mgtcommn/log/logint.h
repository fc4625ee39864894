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

// The log's switches and the counters generation keeps.
struct logGlobalT {
    uint32_t logEnabled;         // the module switch (ENABLE/DISABLE LOG)
    uint32_t generationEnabled;
    uint32_t receptionEnabled;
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
// The zone keyword DEFAULT: the log's own UTC offset.
inline constexpr int32_t LOG_UTC_OFFSET_DEFAULT = 9999999;

// Appends a record, dropping the oldest when the ring is full.
void logRingAdd(logRecordedT &&record);
// Empties the ring.
void logRingClear();
