// The switch trace (a global facility with a text filter) and the debug
// flags of the instances: what is printed where, and the debug registry
// entries of module 87.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_TRACE_ENABLE = 0x40;
inline constexpr uint32_t SWITCH_TRACE_FILTER_MAX = 43;
inline constexpr uint32_t SWITCH_DEBUG_DMA = 0x4;
inline constexpr uint32_t SWITCH_DEBUG_QOS = 0x8;
inline constexpr uint32_t SWITCH_DEBUG_CORRUPT = 0x10;
inline constexpr uint32_t SWITCH_DEBUG_PHY = 0x20;
inline constexpr uint32_t SWITCH_DEBUG_EXTENDED = 0x40;
inline constexpr uint32_t SWITCH_DEBUG_INTERNAL = 0x100;

struct switchTraceT {
    uint32_t flags;
    char filter[SWITCH_TRACE_FILTER_MAX + 1];
    uint32_t handle;
    uint32_t depth;
};
extern switchTraceT switchTrace_g;

// Sets the filter from a text of at most `size` characters, cut to 43.
void switchTraceFilterSet(const char *text, uint32_t size);
// A trace line: only with flag 0x40 and a filter that is "all", the source
// path or a part of the format.
void switchTraceLine(const char *source, const char *format, ...);
// Whether a trace line of that source and format would be printed.
bool switchTraceWanted(const char *source, const char *format);
// A trace line of a category: as a trace line, with the filter matched
// against the category's keyword in place of the format.
void switchTraceKeyLine(const char *source, const char *keyword, const char *format, ...);
// An error line: with flag 0x40, whatever the filter.
void switchTraceError(const char *format, ...);
// An error line whose number is `code` (a kit status or the magnitude of a
// failure) in place of 1.
void switchTraceErrorCode(uint32_t code, const char *format, ...);
// The same two over a caller's argument list.
void switchTraceLineV(const char *source, const char *format, va_list arguments);
void switchTraceErrorCodeV(uint32_t code, const char *format, va_list arguments);
// An information line: as a trace line, with its own prefix.
void switchTraceInfo(const char *source, const char *format, ...);

// The debug registry's show function: 1 when instance 0's flags were shown.
uint32_t switchDebugShow(uint32_t handle);
void switchDebugDisableAll();
void switchDebugTimeout(uintptr_t argument);
void switchDebugPersistentApply();
uint32_t switchArrayBoundaryAssert(const char *file, uint32_t line);
