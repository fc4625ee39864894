// The text of an AS path: each segment's type word, its AS numbers and
// ";", in lines cut after the AS number that takes a line past 65
// characters, the next line starting with three spaces.
#include <cstring>

#include "bgpupdt.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t LINE_LIMIT_f = 65;
constexpr const char *CONTINUATION_f = "   ";

struct lineT {
    char text[128];
    uint32_t length;
};

void flush_f(uint32_t handle, lineT *line)
{
    utlPrint(handle, "%s\r\n", line->text);
    std::strcpy(line->text, CONTINUATION_f);
    line->length = static_cast<uint32_t>(std::strlen(CONTINUATION_f));
}

// Appends a piece; a line that would not hold it is written first, so that
// many segments without AS numbers never run past the buffer.
void append_f(uint32_t handle, lineT *line, const char *piece)
{
    const uint32_t size = static_cast<uint32_t>(std::strlen(piece));
    if (line->length + size >= sizeof line->text)
        flush_f(handle, line);
    std::memcpy(line->text + line->length, piece, size + 1);
    line->length += size;
}

void typeWord_f(uint8_t type, char *word, uint32_t size)
{
    switch (type) {
    case BGP_AS_SET:
        utlSnprint(word, size, "SET");
        break;
    case BGP_AS_SEQUENCE:
        utlSnprint(word, size, "SEQ");
        break;
    case BGP_AS_CONFED_SEQUENCE:
        utlSnprint(word, size, "C-SEQ");
        break;
    case BGP_AS_CONFED_SET:
        utlSnprint(word, size, "C-SET");
        break;
    default:
        utlSnprint(word, size, "Unknown (%u)", uint32_t{type});
        break;
    }
}

}  // namespace

void bgpUpdtAsPathPrint(uint32_t handle, const bgpAsPathSegListT *path)
{
    if (path == nullptr || utlListStateGet(path->segments) != UTL_LIST_STATE_ITEMS) {
        utlPrint(handle, "EMPTY\r\n");
        return;
    }
    lineT line{};
    utlListIterT iterator;
    utlListIterInit(&iterator, path->segments);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        const auto *segment = reinterpret_cast<const bgpAsPathSegT *>(item);
        char piece[24];
        typeWord_f(segment->segType, piece, sizeof piece);
        append_f(handle, &line, piece);
        for (uint32_t i = 0; i < segment->numAs; ++i) {
            utlSnprint(piece, sizeof piece, " %u", uint32_t{segment->asNumbers[i]});
            append_f(handle, &line, piece);
            if (line.length > LINE_LIMIT_f)
                flush_f(handle, &line);
        }
        append_f(handle, &line, ";");
    }
    if (std::strcmp(line.text, CONTINUATION_f) != 0)
        utlPrint(handle, "%s\r\n", line.text);
}

void bgpUpdtAsPathTrace(uint32_t handle, const bgpAsPathSegListT *path)
{
    utlPrint(handle, "AS Path = ");
    bgpUpdtAsPathPrint(handle, path);
}
