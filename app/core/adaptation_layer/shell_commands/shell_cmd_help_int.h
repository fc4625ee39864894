// The help file's index and its character reader, shared by the files of
// the online help.
#pragma once

#include <array>
#include <cstdint>

#include "shim_file.h"

// The longest keyword of an index entry, and the characters kept of a line
// of the title or the index.
inline constexpr uint32_t HELP_KEYWORD_MAX = 15;
inline constexpr uint32_t HELP_LINE_MAX = 63;
// The deepest entry.
inline constexpr uint16_t HELP_DEPTH_MAX = 9;
// Privilege masks: bit 0 ordinary users, bit 1 manager-level users.
inline constexpr uint16_t HELP_MASK_USER = 1;
inline constexpr uint16_t HELP_MASK_MANAGER = 2;
inline constexpr uint16_t HELP_MASK_ALL = HELP_MASK_USER | HELP_MASK_MANAGER;
// The entries the index holds at most.
inline constexpr uint32_t HELP_INDEX_MAX = 2048;

// One index entry: a command word at its depth, who may see it, and where
// its topic lies (offset in bytes, length in characters).
struct helpEntryT {
    uint8_t keywordLength;
    std::array<uint16_t, HELP_KEYWORD_MAX> keyword;
    uint16_t depth;
    uint16_t mask;
    uint32_t offset;
    uint32_t length;
};

// The index of the help file in use, with the file's title as it is
// printed (a 16-bit character whose high byte is 0 as its low byte alone,
// any other as both bytes).
struct helpIndexT {
    bool built;
    bool wide;  // every character is two bytes, high byte first
    uint32_t count;
    std::array<helpEntryT, HELP_INDEX_MAX> entries;
    uint32_t titleCharacters;
    uint32_t titleLength;  // bytes of `title`
    std::array<char, 2 * HELP_LINE_MAX + 1> title;
};

// Characters read in order from an open help file, through a small buffer.
struct helpReaderT {
    fileDescT *file;
    bool wide;
    uint32_t used;
    uint32_t count;
    std::array<uint8_t, 512> buffer;
};

// Outcomes of building the index.
inline constexpr int32_t HELP_BUILD_OK = 0;
inline constexpr int32_t HELP_BUILD_SHORT = 1;    // the file ended inside the index
inline constexpr int32_t HELP_BUILD_CORRUPT = 2;  // a malformed entry, or none at all
inline constexpr int32_t HELP_BUILD_FULL = 3;     // more entries than the index holds

// Starts reading at the byte offset (width as the file's encoding).
void helpReaderStart(helpReaderT *reader, fileDescT *file, bool wide, uint32_t offset);
// The next character, or -1 at the end of the file (a lone last byte of a
// 16-bit file is the end too).
int32_t helpReaderNext(helpReaderT *reader);

// Reads the encoding, the title and the index entries from the start of
// the open file. The index is left unbuilt on any failure.
int32_t helpIndexBuild(fileDescT *file, helpIndexT *index);

// The entry whose keywords the words of the text name, at the user's mask
// (HELP_MASK_USER or HELP_MASK_MANAGER), or nullptr.
const helpEntryT *helpTopicFind(const helpIndexT *index, const char *text, uint32_t length, uint16_t mask);
