// The LZS compressor. Input is gathered into the history's window after the
// kept earlier input; each token start is entered in hash chains of the
// positions with the same two leading bytes, and the longest string found
// within 2047 bytes (the nearest of equally long ones) is written, else a
// literal. Every candidate is checked byte for byte against the window, so
// a stale table entry can cost time but never a wrong string.
#include <cstring>

#include "encolzs.h"

static_assert(sizeof(encoLzsCompHistT) == ENCO_LZS_COMP_HIST_BYTES);

namespace {

constexpr uint32_t COMP_TAG = 0x407B2D2D;
constexpr uint32_t STATUS_FRESH = 0x1;   // the next call starts with an empty window
constexpr uint32_t STATUS_FAULT = 0x2;   // every call fails until the history is initialised
constexpr uint32_t FLAGS_KNOWN = ENCO_LZS_FLUSH | ENCO_LZS_MARGIN | ENCO_LZS_HISTORY;
constexpr uint32_t WINDOW_BYTES = sizeof(encoLzsCompHistT::window);
constexpr int32_t CHAIN_END = -static_cast<int32_t>(ENCO_LZS_WINDOW);
constexpr uint32_t HASH_MASK = ENCO_LZS_WINDOW - 1;
// Past this length the string found is kept and only extended.
constexpr uint32_t SEARCH_LENGTH = 7;
// While more input follows, tokens start only this far before the end of
// what the window holds, so that strings are not cut short.
constexpr uint32_t LOOKAHEAD = 272;
// A fresh start moves the positions on by more than a window, so that no
// entry of the tables can be within reach.
constexpr uint32_t FRESH_SKIP = 2 * WINDOW_BYTES;
constexpr uint32_t END_MARKER = 0x180;
constexpr uint32_t END_MARKER_BITS = 9;

struct writerT {
    uint8_t *dest;
    uint32_t left;
    uint32_t bits;
    uint32_t count;
    bool full;
};

void put_f(writerT *out, uint32_t value, uint32_t width)
{
    out->bits = (out->bits << width) | value;
    out->count += width;
    while (out->count >= 8) {
        if (out->left == 0) {
            out->full = true;
            out->count = 0;
            return;
        }
        out->count -= 8;
        *out->dest++ = static_cast<uint8_t>(out->bits >> out->count);
        --out->left;
        out->bits &= (1u << out->count) - 1;
    }
}

void putLength_f(writerT *out, uint32_t length)
{
    if (length <= 4) {
        put_f(out, length - 2, 2);
        return;
    }
    if (length <= 7) {
        put_f(out, 0xC | (length - 5), 4);
        return;
    }
    put_f(out, 0xF, 4);
    uint32_t rest = length - 8;
    while (rest >= 15 && !out->full) {
        put_f(out, 0xF, 4);
        rest -= 15;
    }
    put_f(out, rest, 4);
}

void putString_f(writerT *out, uint32_t distance, uint32_t length)
{
    if (distance < ENCO_LZS_SHORT_LIMIT)
        put_f(out, 0x180 | distance, 9);
    else
        put_f(out, 0x1000 | distance, 13);
    putLength_f(out, length);
}

uint32_t hash_f(const uint8_t *at)
{
    const uint32_t pair = static_cast<uint32_t>(at[0]) << 8 | at[1];
    return (pair ^ (pair >> 5)) & HASH_MASK;
}

// The next distance along the chain from the position `distance` back, 0
// when the chain leaves the window or the bytes held.
uint32_t chainNext_f(const encoLzsCompHistT *h, uint32_t position, uint32_t distance, uint32_t reach)
{
    const int32_t link = h->chain[(position - distance) & HASH_MASK];
    if (link >= 0 || link <= CHAIN_END)
        return 0;
    const uint32_t next = distance + static_cast<uint32_t>(-link);
    return next <= reach ? next : 0;
}

// Enters the token start `at` in the chains and answers the distance of the
// previous position with the same hash, or 0.
uint32_t enter_f(encoLzsCompHistT *h, uint32_t at, uint32_t reach)
{
    const uint32_t position = h->base + at;
    const uint32_t key = hash_f(h->window + at);
    const uint32_t distance = position - h->head[key];
    h->head[key] = position;
    const bool near = distance != 0 && distance < ENCO_LZS_WINDOW;
    h->chain[position & HASH_MASK] = near ? -static_cast<int32_t>(distance) : CHAIN_END;
    return near && distance <= reach ? distance : 0;
}

struct matchT {
    uint32_t distance;
    uint32_t length;
};

// The longest string at `at` within the window, at most `limit` bytes.
matchT match_f(encoLzsCompHistT *h, uint32_t at, uint32_t limit)
{
    const uint32_t reach = at < ENCO_LZS_DISTANCE_MAX ? at : ENCO_LZS_DISTANCE_MAX;
    const uint32_t position = h->base + at;
    const uint8_t *now = h->window + at;
    uint32_t distance = enter_f(h, at, reach);
    while (distance != 0 && ((now - distance)[0] != now[0] || (now - distance)[1] != now[1]))
        distance = chainNext_f(h, position, distance, reach);
    if (distance == 0)
        return {0, 0};
    uint32_t length = 2;
    while (length < limit) {
        if ((now - distance)[length] == now[length]) {
            ++length;
            continue;
        }
        if (length >= SEARCH_LENGTH)
            break;
        // A candidate farther back that matches the string and the new byte,
        // compared from the newest byte backwards.
        uint32_t farther = chainNext_f(h, position, distance, reach);
        while (farther != 0) {
            const uint8_t *back = now - farther;
            uint32_t index = length + 1;
            while (index != 0 && back[index - 1] == now[index - 1])
                --index;
            if (index == 0)
                break;
            farther = chainNext_f(h, position, farther, reach);
        }
        if (farther == 0)
            break;
        distance = farther;
        ++length;
    }
    return {distance, length};
}

// Keeps the last window's worth before `at` and what follows it, and moves
// the positions along.
void slide_f(encoLzsCompHistT *h, uint32_t *at)
{
    if (*at <= ENCO_LZS_WINDOW)
        return;
    const uint32_t drop = *at - ENCO_LZS_WINDOW;
    std::memmove(h->window, h->window + drop, h->have - drop);
    h->base += drop;
    h->have -= drop;
    *at -= drop;
}

bool refused_f(const uint8_t *const *source, uint8_t *const *dest, const uint32_t *sourceCount,
               const uint32_t *destCount, const encoLzsCompHistT *history)
{
    return history == nullptr || history->tag != COMP_TAG || (history->status & STATUS_FAULT) != 0 ||
           source == nullptr || dest == nullptr || sourceCount == nullptr || destCount == nullptr ||
           (*source == nullptr && *sourceCount != 0) || *dest == nullptr;
}

}  // namespace

uint32_t encoLzsCompHistorySize()
{
    return ENCO_LZS_COMP_HIST_BYTES;
}

void encoLzsCompInit(encoLzsCompHistT *history)
{
    if (history == nullptr)
        return;
    std::memset(history, 0, sizeof *history);
    for (int32_t &link : history->chain)
        link = CHAIN_END;
    history->tag = COMP_TAG;
    history->base = FRESH_SKIP;
    history->status = STATUS_FRESH;
}

uint32_t encoLzsCompress(const uint8_t **source, uint8_t **dest, uint32_t *sourceCount, uint32_t *destCount,
                         encoLzsCompHistT *history, uint32_t flags)
{
    if (refused_f(source, dest, sourceCount, destCount, history))
        return 0;
    encoLzsCompHistT *h = history;
    const bool margin = (flags & ENCO_LZS_MARGIN) != 0;
    if ((flags & ~FLAGS_KNOWN) != 0 || (margin && *destCount < ENCO_LZS_MARGIN_BYTES)) {
        h->status |= STATUS_FAULT;
        return 0;
    }
    if ((h->status & STATUS_FRESH) != 0) {
        h->base += h->have + FRESH_SKIP;
        h->have = 0;
        h->status &= ~STATUS_FRESH;
    }
    writerT out = {*dest, *destCount, h->bits, h->bitCount, false};
    const uint8_t *in = *source;
    uint32_t inLeft = *sourceCount;
    uint32_t at = h->have;
    const uint32_t reserve = margin ? ENCO_LZS_MARGIN_BYTES : 0;
    for (;;) {
        if (inLeft != 0 && h->have - at < LOOKAHEAD) {
            slide_f(h, &at);
            const uint32_t room = WINDOW_BYTES - h->have;
            const uint32_t take = inLeft < room ? inLeft : room;
            std::memcpy(h->window + h->have, in, take);
            h->have += take;
            in += take;
            inLeft -= take;
            continue;
        }
        if (at == h->have)
            break;
        if (out.left < reserve) {
            out.full = true;
            break;
        }
        const uint32_t limit = h->have - at;
        const matchT found = limit >= 2 ? match_f(h, at, limit) : matchT{0, 0};
        if (found.length == 0)
            put_f(&out, h->window[at], 9);
        else
            putString_f(&out, found.distance, found.length);
        if (out.full)
            break;
        at += found.length == 0 ? 1 : found.length;
    }
    uint32_t result = 0;
    if (!out.full && (flags & ENCO_LZS_FLUSH) != 0) {
        if (out.left < reserve) {
            out.full = true;
        } else {
            put_f(&out, END_MARKER, END_MARKER_BITS);
            if (out.count != 0)
                put_f(&out, 0, 8 - out.count);
        }
        if (!out.full)
            result |= ENCO_LZS_END;
    }
    if (out.full) {
        // The input the window holds beyond the last token written was not
        // consumed.
        inLeft += h->have - at;
        in -= h->have - at;
        h->status |= STATUS_FAULT;
        result |= ENCO_LZS_DEST_FULL;
    } else {
        result |= ENCO_LZS_SOURCE_DONE;
    }
    h->bits = out.bits;
    h->bitCount = out.count;
    if ((flags & ENCO_LZS_HISTORY) == 0)
        h->status |= STATUS_FRESH;
    *source = in;
    *sourceCount = inLeft;
    *dest = out.dest;
    *destCount = out.left;
    return result;
}
