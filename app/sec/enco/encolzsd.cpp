// The LZS decompressor: a bit reader that decodes one token at a time
// only once all of its bits are there (so that a token cut off by the end
// of the source waits in the history for the next call), and string copies
// byte by byte from the output written so far or from the window of
// earlier output. Every string is checked against what is known before a
// byte is copied, and the destination's room bounds every write.
#include <cstddef>
#include <cstring>

#include "encolzs.h"

static_assert(sizeof(encoLzsDecompHistT) == ENCO_LZS_DECOMP_HIST_BYTES);

namespace {

constexpr uint32_t DECOMP_TAG = 0x1234;
// Reader states: between tokens; inside a length code of 8 or more (the
// length so far in `length`); copying a string (`length` bytes left).
constexpr uint32_t READ_TOKEN = 0x40;
constexpr uint32_t READ_LENGTH = 0x41;
constexpr uint32_t READ_COPY = 0x42;
constexpr uint32_t FLAGS_KNOWN = ENCO_LZS_MARGIN | ENCO_LZS_HISTORY;
constexpr uint32_t KEPT_MAX = ENCO_LZS_DISTANCE_MAX;

struct readerT {
    const uint8_t *source;
    uint32_t left;
    uint32_t bits;
    uint32_t count;
};

// At least `width` bits (at most 24) ready, if the source has them.
bool need_f(readerT *in, uint32_t width)
{
    while (in->count < width) {
        if (in->left == 0)
            return false;
        in->bits = (in->bits << 8) | *in->source++;
        --in->left;
        in->count += 8;
    }
    return true;
}

uint32_t peek_f(const readerT *in, uint32_t width)
{
    return (in->bits >> (in->count - width)) & ((1u << width) - 1);
}

void skip_f(readerT *in, uint32_t width)
{
    in->count -= width;
    in->bits &= (1u << in->count) - 1;
}

// Bits of the length code that follows an offset, and its value; 0 bits
// when the source does not hold them yet. A value of 8 means that 4-bit
// groups follow.
uint32_t lengthBits_f(readerT *in, uint32_t offsetBits, uint32_t *length)
{
    if (!need_f(in, offsetBits + 2))
        return 0;
    const uint32_t two = peek_f(in, offsetBits + 2) & 0x3;
    if (two != 0x3) {
        *length = two + 2;
        return 2;
    }
    if (!need_f(in, offsetBits + 4))
        return 0;
    *length = (peek_f(in, offsetBits + 4) & 0x3) + 5;
    return 4;
}

struct outputT {
    uint8_t *start;
    uint8_t *dest;
    uint32_t left;
};

}  // namespace

uint32_t encoLzsDecompHistorySize()
{
    return ENCO_LZS_DECOMP_HIST_BYTES;
}

void encoLzsDecompInit(encoLzsDecompHistT *history)
{
    if (history == nullptr)
        return;
    std::memset(history, 0, sizeof *history);
    history->tag = DECOMP_TAG;
    history->state = READ_TOKEN;
}

namespace {

// Copies what is left of the string; false when the destination filled.
bool copy_f(encoLzsDecompHistT *h, outputT *out)
{
    while (h->length != 0) {
        if (out->left == 0)
            return false;
        const uint32_t written = static_cast<uint32_t>(out->dest - out->start);
        const uint8_t byte = h->distance <= written ? out->dest[-static_cast<std::ptrdiff_t>(h->distance)]
                                                    : h->window[h->kept - (h->distance - written)];
        *out->dest++ = byte;
        --out->left;
        --h->length;
    }
    h->state = READ_TOKEN;
    return true;
}

// The window after this call: the last up to 2047 bytes of the earlier
// window and of this call's output.
void keep_f(encoLzsDecompHistT *h, const outputT *out)
{
    const uint32_t written = static_cast<uint32_t>(out->dest - out->start);
    if (written >= KEPT_MAX) {
        std::memcpy(h->window, out->dest - KEPT_MAX, KEPT_MAX);
        h->kept = KEPT_MAX;
        return;
    }
    const uint32_t total = h->kept + written;
    if (total > KEPT_MAX) {
        const uint32_t drop = total - KEPT_MAX;
        std::memmove(h->window, h->window + drop, h->kept - drop);
        h->kept -= drop;
    }
    std::memcpy(h->window + h->kept, out->start, written);
    h->kept += written;
}

enum stepT { STEP_ON, STEP_SOURCE, STEP_DEST, STEP_END, STEP_BAD };

stepT token_f(encoLzsDecompHistT *h, readerT *in, outputT *out)
{
    if (!need_f(in, 1))
        return STEP_SOURCE;
    if (peek_f(in, 1) == 0) {
        if (!need_f(in, 9))
            return STEP_SOURCE;
        if (out->left == 0)
            return STEP_DEST;
        *out->dest++ = static_cast<uint8_t>(peek_f(in, 9));
        --out->left;
        skip_f(in, 9);
        return STEP_ON;
    }
    if (!need_f(in, 2))
        return STEP_SOURCE;
    const uint32_t offsetBits = peek_f(in, 2) == 0x3 ? 9 : 13;
    if (!need_f(in, offsetBits))
        return STEP_SOURCE;
    const uint32_t distance = peek_f(in, offsetBits) & (offsetBits == 9 ? 0x7F : 0x7FF);
    if (distance == 0 && offsetBits == 9) {
        skip_f(in, 9);
        skip_f(in, in->count % 8);
        return STEP_END;
    }
    uint32_t length = 0;
    const uint32_t lengthBits = lengthBits_f(in, offsetBits, &length);
    if (lengthBits == 0)
        return STEP_SOURCE;
    const uint32_t written = static_cast<uint32_t>(out->dest - out->start);
    if (distance == 0 || distance > written + h->kept)
        return STEP_BAD;
    skip_f(in, offsetBits + lengthBits);
    h->distance = distance;
    h->length = length;
    h->state = length == 8 ? READ_LENGTH : READ_COPY;
    return STEP_ON;
}

stepT lengthGroup_f(encoLzsDecompHistT *h, readerT *in)
{
    if (!need_f(in, 4))
        return STEP_SOURCE;
    const uint32_t group = peek_f(in, 4);
    skip_f(in, 4);
    h->length += group;
    if (group != 0xF)
        h->state = READ_COPY;
    return STEP_ON;
}

}  // namespace

uint32_t encoLzsDecompress(const uint8_t **source, uint8_t **dest, uint32_t *sourceCount, uint32_t *destCount,
                           encoLzsDecompHistT *history, uint32_t flags)
{
    if (history == nullptr || history->tag != DECOMP_TAG || source == nullptr || dest == nullptr ||
        sourceCount == nullptr || destCount == nullptr || (*source == nullptr && *sourceCount != 0) ||
        *dest == nullptr || (flags & ~FLAGS_KNOWN) != 0)
        return 0;
    encoLzsDecompHistT *h = history;
    readerT in = {*source, *sourceCount, h->bits, h->bitCount};
    outputT out = {*dest, *dest, *destCount};
    stepT step = STEP_ON;
    while (step == STEP_ON) {
        if (h->state == READ_COPY)
            step = copy_f(h, &out) ? STEP_ON : STEP_DEST;
        else if (h->state == READ_LENGTH)
            step = lengthGroup_f(h, &in);
        else
            step = token_f(h, &in, &out);
    }
    uint32_t result = 0;
    if (step == STEP_END) {
        result = ENCO_LZS_END;
        if (in.left == 0)
            result |= ENCO_LZS_SOURCE_DONE;
    } else if (step == STEP_SOURCE) {
        result = ENCO_LZS_SOURCE_DONE;
    } else if (step == STEP_DEST) {
        result = ENCO_LZS_DEST_FULL;
    }
    keep_f(h, &out);
    h->bits = in.bits;
    h->bitCount = in.count;
    if (step == STEP_END) {
        // A packet ends: the reader starts afresh, the window only with flag 4.
        h->state = READ_TOKEN;
        h->bits = 0;
        h->bitCount = 0;
        if ((flags & ENCO_LZS_HISTORY) == 0)
            h->kept = 0;
    }
    *source = in.source;
    *sourceCount = in.left;
    *dest = out.dest;
    *destCount = out.left;
    return result;
}
