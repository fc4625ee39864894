// The help file read: its encoding from the first byte, the title line and
// the index of entry lines, and the walk of the index that finds a topic.
#include <cctype>

#include "shell_cmd_help_int.h"

namespace {

constexpr int32_t END = -1;
constexpr uint16_t LINE_FEED = '\n';
constexpr uint16_t CARRIAGE_RETURN = '\r';
constexpr uint16_t SPACE = ' ';
// A line shorter than this ends the index.
constexpr uint32_t INDEX_LINE_MIN = 4;

// One line of the title or the index, CR dropped and cut to HELP_LINE_MAX.
struct lineT {
    std::array<uint16_t, HELP_LINE_MAX> text;
    uint32_t length;
};

int32_t byteNext_f(helpReaderT *reader)
{
    if (reader->used == reader->count) {
        uint32_t got = 0;
        if (fileRead(reader->buffer.data(), reader->buffer.size(), &got, reader->file) != FILE_OK || got == 0)
            return END;
        reader->used = 0;
        reader->count = got;
    }
    return reader->buffer[reader->used++];
}

// False when the file ended before the line feed.
bool lineRead_f(helpReaderT *reader, lineT *line)
{
    line->length = 0;
    for (;;) {
        const int32_t character = helpReaderNext(reader);
        if (character == END)
            return false;
        if (character == LINE_FEED)
            return true;
        if (character == CARRIAGE_RETURN || line->length == HELP_LINE_MAX)
            continue;
        line->text[line->length++] = static_cast<uint16_t>(character);
    }
}

// Reads a decimal number at the cursor; false without a digit or beyond
// 32 bits.
bool numberRead_f(const lineT *line, uint32_t *at, uint32_t *value)
{
    uint64_t number = 0;
    const uint32_t start = *at;
    while (*at < line->length && line->text[*at] >= '0' && line->text[*at] <= '9') {
        number = number * 10 + (line->text[*at] - '0');
        if (number > UINT32_MAX)
            return false;
        ++*at;
    }
    *value = static_cast<uint32_t>(number);
    return *at != start;
}

bool spaceSkip_f(const lineT *line, uint32_t *at)
{
    const uint32_t start = *at;
    while (*at < line->length && line->text[*at] == SPACE)
        ++*at;
    return *at != start;
}

// An entry line: depth, mask, keyword length, one space, the keyword,
// offset and length. The topic must lie inside the file.
bool entryParse_f(const lineT *line, uint32_t fileSize, bool wide, helpEntryT *entry)
{
    uint32_t at = 0;
    uint32_t depth = 0;
    uint32_t mask = 0;
    uint32_t keywordLength = 0;
    if (!numberRead_f(line, &at, &depth) || depth > HELP_DEPTH_MAX || !spaceSkip_f(line, &at))
        return false;
    if (!numberRead_f(line, &at, &mask) || mask == 0 || mask > HELP_MASK_ALL || !spaceSkip_f(line, &at))
        return false;
    if (!numberRead_f(line, &at, &keywordLength) || keywordLength > HELP_KEYWORD_MAX)
        return false;
    if (at == line->length || line->text[at] != SPACE || line->length - at - 1 < keywordLength)
        return false;
    ++at;
    entry->keywordLength = static_cast<uint8_t>(keywordLength);
    for (uint32_t i = 0; i < keywordLength; ++i)
        entry->keyword[i] = line->text[at++];
    entry->depth = static_cast<uint16_t>(depth);
    entry->mask = static_cast<uint16_t>(mask);
    if (!spaceSkip_f(line, &at) || !numberRead_f(line, &at, &entry->offset) || !spaceSkip_f(line, &at) ||
        !numberRead_f(line, &at, &entry->length))
        return false;
    const uint64_t topicEnd = uint64_t{entry->offset} + uint64_t{entry->length} * (wide ? 2 : 1);
    return topicEnd <= fileSize;
}

void titleStore_f(const lineT *line, helpIndexT *index)
{
    uint32_t bytes = 0;
    for (uint32_t i = 0; i < line->length; ++i) {
        const uint16_t character = line->text[i];
        if (character > 0xFF)
            index->title[bytes++] = static_cast<char>(character >> 8);
        index->title[bytes++] = static_cast<char>(character & 0xFF);
    }
    index->title[bytes] = '\0';
    index->titleLength = bytes;
    index->titleCharacters = line->length;
}

bool blank_f(char character) { return character == ' ' || character == '\t'; }

uint32_t blanksSkip_f(const char *text, uint32_t length, uint32_t at)
{
    while (at < length && blank_f(text[at]))
        ++at;
    return at;
}

// True when the word at `at` begins with the entry's keyword, without
// regard to case.
bool keywordMatches_f(const helpEntryT *entry, const char *text, uint32_t length, uint32_t at)
{
    for (uint32_t i = 0; i < entry->keywordLength; ++i, ++at) {
        if (at == length || blank_f(text[at]))
            return false;
        const uint16_t wanted = entry->keyword[i];
        const auto given = static_cast<uint16_t>(static_cast<unsigned char>(text[at]));
        if (wanted > 0xFF || std::toupper(wanted) != std::toupper(given))
            return false;
    }
    return true;
}

}  // namespace

void helpReaderStart(helpReaderT *reader, fileDescT *file, bool wide, uint32_t offset)
{
    reader->file = file;
    reader->wide = wide;
    reader->used = 0;
    reader->count = 0;
    fileSeek(offset, file);
}

int32_t helpReaderNext(helpReaderT *reader)
{
    const int32_t first = byteNext_f(reader);
    if (first == END || !reader->wide)
        return first;
    const int32_t second = byteNext_f(reader);
    return second == END ? END : first << 8 | second;
}

int32_t helpIndexBuild(fileDescT *file, helpIndexT *index)
{
    index->built = false;
    index->count = 0;
    const uint32_t fileSize = fileSizeGet(file);
    uint8_t first[2] = {};
    uint32_t got = 0;
    if (fileRead(first, sizeof first, &got, file) != FILE_OK || got < sizeof first)
        return HELP_BUILD_SHORT;
    index->wide = first[0] == 0;
    helpReaderT reader{};
    helpReaderStart(&reader, file, index->wide, 0);
    lineT line{};
    if (!lineRead_f(&reader, &line))
        return HELP_BUILD_SHORT;
    titleStore_f(&line, index);
    for (;;) {
        if (!lineRead_f(&reader, &line))
            return HELP_BUILD_SHORT;
        if (line.length < INDEX_LINE_MIN)
            break;
        if (index->count == HELP_INDEX_MAX)
            return HELP_BUILD_FULL;
        if (!entryParse_f(&line, fileSize, index->wide, &index->entries[index->count]))
            return HELP_BUILD_CORRUPT;
        ++index->count;
    }
    if (index->count == 0)
        return HELP_BUILD_CORRUPT;
    index->built = true;
    return HELP_BUILD_OK;
}

const helpEntryT *helpTopicFind(const helpIndexT *index, const char *text, uint32_t length, uint16_t mask)
{
    uint32_t at = blanksSkip_f(text, length, 0);
    if (at == length)
        return nullptr;
    uint16_t depth = 0;
    for (uint32_t i = 0; i < index->count; ++i) {
        const helpEntryT *entry = &index->entries[i];
        if (entry->depth < depth)
            return nullptr;
        if ((entry->mask & mask) == 0 || entry->depth != depth || !keywordMatches_f(entry, text, length, at))
            continue;
        while (at < length && !blank_f(text[at]))
            ++at;
        at = blanksSkip_f(text, length, at);
        ++depth;
        if (at == length)
            return entry;
    }
    return nullptr;
}
