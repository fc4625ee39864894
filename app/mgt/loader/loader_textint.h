// The installer's own steps, shared by its files.
#pragma once

#include <cstdint>

#include "loaderint.h"

// The keywords of a line's first token, by their table value.
inline constexpr uint32_t LOADER_KEY_TYPE = 1;
inline constexpr uint32_t LOADER_KEY_RELEASE = 2;
inline constexpr uint32_t LOADER_KEY_MODEL = 3;
inline constexpr uint32_t LOADER_KEY_SIZE = 4;
inline constexpr uint32_t LOADER_KEY_STARTCODE = 5;
inline constexpr uint32_t LOADER_KEY_ENDCODE = 6;
inline constexpr uint32_t LOADER_KEY_SRECORD = 7;
inline constexpr uint32_t LOADER_KEY_VERSION = 8;

// The width message 280 gives the name it shows.
inline constexpr uintptr_t LOADER_TEXT_NAME_WIDTH = 20;

// Destination operations through text->ops, each 0 or the message that
// ends the load. A write that would end past the SIZE value writes
// nothing and gives 262.
uint32_t loaderDestCreate(loaderTextT *text);
uint32_t loaderDestSeek(loaderTextT *text, uint32_t position);
uint32_t loaderDestWrite(loaderTextT *text, const uint8_t *data, uint32_t length);
// 280 with the destination file name as its argument.
uint32_t loaderDestBadName(loaderTextT *text);

// Lines by their first token: the header keywords (keyword value) with the
// tokenizer's context after that first item, STARTCODE, ENDCODE and
// S-records (the line from the record's 'S').
struct cmdContextT;
struct utlCmdItemT;
uint32_t loaderHeaderKeyword(loaderTextT *text, uint32_t keyword, cmdContextT *context,
                             const utlCmdItemT *first);
uint32_t loaderStartCode(loaderTextT *text);
uint32_t loaderEndCode(loaderTextT *text);
uint32_t loaderSRecordLine(loaderTextT *text, const char *line, uint32_t length);

// The image writer.
//
// A data record's data into the image (text->record).
uint32_t loaderSRecordWrite(loaderTextT *text);
// The current segment's header at its position.
uint32_t loaderSegmentHeaderWrite(loaderTextT *text);
// The write position rounded up to a multiple of 4, the position before
// it kept for the pad step (work bit 0x100); 262 when that passes SIZE.
uint32_t loaderPadPlan(loaderTextT *text);
