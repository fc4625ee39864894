// Exception reports on the unit's exception socket ("quillon.<unit>.exceptions",
// served by the process that registered the handler) and the answer that
// resumes or keeps the raiser parked. Everything here but the decode is
// async-signal-safe, so a fault signal handler reports the same way.
// Internal to the operating-system layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os.h"

// A report: version, report kind, pid, tid, kind, code, record kind, record
// line, the address (two words, high first), the AddressSpace name (32
// bytes), the task name (36 bytes), the register count, every register slot
// (OS_EXCEPTION_REGISTERS_MAX, two words each, high first; 0 past the count),
// the text's length including its NUL (at most 256), then the text; every
// word big-endian, names NUL-padded.
inline constexpr size_t OS_EXCEPTION_WIRE_FIXED = 372;
inline constexpr size_t OS_EXCEPTION_WIRE_MAX = OS_EXCEPTION_WIRE_FIXED + OS_EXCEPTION_TEXT_MAX + 1;
// The answer: one word, 1 to resume the raiser, 0 to keep it parked.
inline constexpr size_t OS_EXCEPTION_ANSWER_SIZE = 4;

// Copies the record into the report, its text into report->text (cut to
// OS_EXCEPTION_TEXT_MAX characters, stopping at the text's NUL), and points
// the report's record at that copy. A NULL record gives an empty one.
void OsExceptionReportRecordSet(osExceptionReportT *report, const osExceptionRecordT *record);
// Writes the report's wire image; returns its length.
size_t OsExceptionReportEncode(const osExceptionReportT &report,
                               uint8_t (&out)[OS_EXCEPTION_WIRE_MAX]);
// Reads a wire image: FrameMalformed when its version or lengths do not agree.
osErrorT OsExceptionReportDecode(const uint8_t *in, size_t length, osExceptionReportT *report);
// Sends the report to the unit's handler and waits for its answer.
// ResourceNotAvailable without a unit id or when no handler serves the unit;
// ConnectionClosed when the handler's process went away before answering.
osErrorT OsExceptionReportDeliver(const osExceptionReportT &report, BOOL *resume);
