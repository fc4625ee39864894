// The installer's own steps, shared by its files.
#pragma once

#include <cstdint>

#include "loader_text.h"

// The loader's messages that end a text-form load.
inline constexpr uint32_t LOADER_TEXT_MSG_EXISTS = 259;         // "The existing file must be deleted before overwriting"
inline constexpr uint32_t LOADER_TEXT_MSG_NO_SPACE = 262;       // "Insufficient memory space for file"
inline constexpr uint32_t LOADER_TEXT_MSG_BAD_DEST = 263;       // "Invalid destination for release or patch file"
inline constexpr uint32_t LOADER_TEXT_MSG_BAD_HEADER = 264;     // "File header invalid"
inline constexpr uint32_t LOADER_TEXT_MSG_BAD_TRAILER = 265;    // "File trailer invalid"
inline constexpr uint32_t LOADER_TEXT_MSG_BAD_CONTENTS = 266;   // "File contents invalid"
inline constexpr uint32_t LOADER_TEXT_MSG_BAD_MODEL = 267;      // "File not intended for this router model"
inline constexpr uint32_t LOADER_TEXT_MSG_BAD_SRECORD = 268;    // "Error in S record format"
inline constexpr uint32_t LOADER_TEXT_MSG_WRITE_FAILED = 271;   // "Write to file failed"
inline constexpr uint32_t LOADER_TEXT_MSG_BAD_NAME = 280;       // "Invalid file name "%W""
inline constexpr uint32_t LOADER_TEXT_MSG_NO_DEVICE = 296;      // "The destination device is not present"
// The width 280 gives the name.
inline constexpr uintptr_t LOADER_TEXT_NAME_WIDTH = 20;

// Work bits the installer raises.
inline constexpr uint32_t LOADER_TEXT_WORK_LINE = 0x1;
inline constexpr uint32_t LOADER_TEXT_WORK_ACK = 0x2;
inline constexpr uint32_t LOADER_TEXT_WORK_SEGMENT = 0x4;
inline constexpr uint32_t LOADER_TEXT_WORK_TRAILER = 0x8;
inline constexpr uint32_t LOADER_TEXT_WORK_HEADER = 0x10;
inline constexpr uint32_t LOADER_TEXT_WORK_FINISH = 0x40;
inline constexpr uint32_t LOADER_TEXT_WORK_COMPLETE = 0x80;
inline constexpr uint32_t LOADER_TEXT_WORK_PAD = 0x100;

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
