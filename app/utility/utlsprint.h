// The buffer back end of the print conversions (see utlfmt.h).
#pragma once

#include <cstdarg>
#include <cstdint>

// Formats into buffer and writes a NUL after the text; returns the length
// without the NUL. The caller's buffer must hold the whole text: use these
// only for formats whose output length the caller knows.
uint32_t utlSprintV(char *buffer, const char *format, va_list arguments);
uint32_t utlSprint(char *buffer, const char *format, ...);

// Bounded form for text from operators and peers: writes at most size - 1
// characters and always a NUL (nothing when size is 0); returns the length
// written. The formatting still runs to the end of the format.
uint32_t utlSnprintV(char *buffer, uint32_t size, const char *format, va_list arguments);
uint32_t utlSnprint(char *buffer, uint32_t size, const char *format, ...);

// value / 10^scale with exactly digits fractional digits (digits at most
// scale), rounded half up on the first dropped digit; returns the length.
uint32_t utlSprintFixed(char *buffer, uint32_t value, uint32_t digits, uint32_t scale);
