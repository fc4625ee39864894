// Formatted output to output handles.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

using utlPrintHandleT = uint32_t;

inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_LIMIT = 0x2000;

// Formats to the handle; returns the characters produced.
uint32_t utlPrint(utlPrintHandleT handle, const char *format, ...);
uint32_t utlPrintV(utlPrintHandleT handle, const char *format, va_list arguments);

// What has been printed to a handle so far (kept until taken); tests read it.
std::string utlPrintCaptureTake(utlPrintHandleT handle);
