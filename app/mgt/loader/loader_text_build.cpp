// Lines of a text-form file out of the loader's data queue: NUL and 0x1A
// dropped, TAB a blank, blanks at a line's start dropped, LF a CR, '#' to
// the line's end a comment. The chunks a finished line used up are freed
// at once, which lets held-back TFTP acknowledgements go; a line the queue
// holds only part of is built again from the same chunks next time.
#include "loader_textint.h"

namespace {

constexpr uint8_t NUL_f = 0x00;
constexpr uint8_t EOF_f = 0x1A;
constexpr char TAB_f = '\t';
constexpr char LF_f = '\n';
constexpr char CR_f = '\r';
constexpr char COMMENT_f = '#';
// Characters before the CR.
constexpr uint32_t CHARACTERS_MAX = LOADER_LINE_SIZE - 1;
// Bytes one line may span, dropped ones and its comment included: well
// below the 32 TFTP blocks the queue holds before acknowledgements are held
// back, so that a line always ends before the queue is full and the
// transfer cannot stall on it.
constexpr uint32_t RAW_MAX = 16 * LOADER_LINE_SIZE;

loaderChunkT *next_f(loaderChunkT *chunk)
{
    utlQueueT *link = chunk->link.next;
    return link == &loader_g.queue ? nullptr : reinterpret_cast<loaderChunkT *>(link);
}

// Everything before the chunk is used up, and its first `used` bytes.
void consume_f(loaderChunkT *chunk, uint32_t used)
{
    for (loaderChunkT *first = loaderChunkFirst(); first != chunk; first = loaderChunkFirst())
        loaderChunkFree(first);
    chunk->data += used;
    chunk->length = static_cast<uint16_t>(chunk->length - used);
    if (chunk->length == 0 && chunk->last == 0)
        loaderChunkFree(chunk);
}

struct scanT {
    uint32_t length;
    bool comment;
    uint32_t raw;  // bytes scanned for the line
};

enum class charT { TAKEN, LINE_END, TOO_LONG };

charT take_f(loaderTextT *text, scanT *scan, uint8_t c)
{
    if (++scan->raw > RAW_MAX)
        return charT::TOO_LONG;
    if (c == NUL_f || c == EOF_f)
        return charT::TAKEN;
    if (c == LF_f || c == CR_f) {
        if (!scan->comment)
            text->line[scan->length++] = CR_f;
        return charT::LINE_END;
    }
    if (scan->comment)
        return charT::TAKEN;
    if (c == COMMENT_f) {
        scan->comment = true;
        return charT::TAKEN;
    }
    if (c == TAB_f)
        c = ' ';
    if (c == ' ' && scan->length == 0)
        return charT::TAKEN;
    if (scan->length == CHARACTERS_MAX)
        return charT::TOO_LONG;
    text->line[scan->length++] = static_cast<char>(c);
    return charT::TAKEN;
}

// A line of at most one character (a CR alone, or nothing before a
// comment) is dropped.
bool worthKeeping_f(const scanT &scan)
{
    return scan.length > 1;
}

}  // namespace

uint32_t loaderLineBuild(loaderTextT *text)
{
    scanT scan{0, false, 0};
    loaderChunkT *chunk = loaderChunkFirst();
    while (chunk != nullptr) {
        uint32_t at = 0;
        for (; at < chunk->length; ++at) {
            const charT kind = take_f(text, &scan, chunk->data[at]);
            if (kind == charT::TOO_LONG)
                return LOADER_LINE_TOO_LONG;
            if (kind == charT::LINE_END)
                break;
        }
        if (at < chunk->length) {
            consume_f(chunk, at + 1);
            if (worthKeeping_f(scan)) {
                text->lineLength = static_cast<uint16_t>(scan.length);
                return LOADER_LINE_COMPLETE;
            }
            scan = scanT{0, false, 0};
            chunk = loaderChunkFirst();
            continue;
        }
        if (chunk->last != 0) {
            // The end of the data ends the line.
            consume_f(chunk, chunk->length);
            loaderChunkFree(chunk);
            text->lastTaken = 1;
            if (!scan.comment)
                text->line[scan.length++] = CR_f;
            if (!worthKeeping_f(scan))
                break;
            text->lineLength = static_cast<uint16_t>(scan.length);
            return LOADER_LINE_COMPLETE;
        }
        chunk = next_f(chunk);
    }
    text->lineLength = 0;
    return LOADER_LINE_DRY;
}
