// The message system's own texts and constants.
#pragma once

#include <cstdint>

#include "utlmsg.h"

// Stands in for any code whose text cannot be found.
extern const char UTL_MSG_INTERNAL_ERROR_TEXT[];

inline constexpr uint32_t UTL_MSG_SEVERITY_WORD_COUNT = 4;
extern const char *const UTL_MSG_SEVERITY_WORDS[UTL_MSG_SEVERITY_WORD_COUNT];

// Every message is logged under the command handler's module, type 21, with
// the message's severity as subtype and one more as the log severity.
extern const char UTL_MSG_LOG_SOURCE[];
inline constexpr uint32_t UTL_MSG_LOG_MODULE = 35;
inline constexpr uint32_t UTL_MSG_LOG_TYPE = 21;

// Screen geometry used to find the rows of the TTY's input line.
inline constexpr uint32_t UTL_MSG_SCREEN_COLUMNS = 80;
inline constexpr uint32_t UTL_MSG_SCREEN_ROWS = 16;
