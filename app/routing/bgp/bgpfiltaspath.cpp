// AS-path lists: the compiled expression matched on the path's AS numbers
// flattened into one sequence, searched from every start position, and the
// list's entries tried in order.
#include <cstring>

#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgpint.h"
#include "ipgrmaplist.h"

namespace {

constexpr uint32_t LITERAL_MAX_f = 0xFFFF;
constexpr uint32_t STAR_LAST_f = IP_AS_PATH_STAR + 0xFFFF;

// The flattened path of the entry being examined; scratch space.
uint16_t flatPath_f[BGP_FILT_PATH_MAX + 1];

// Places (token, path position, floating) already tried without a match in
// this search: the matcher's result there never changes, so each is tried
// once and nested ".*" cannot try the same places again and again.
constexpr size_t TRIED_BITS_f = (static_cast<size_t>(IP_AS_PATH_TOKENS) + 1) * (BGP_FILT_PATH_MAX + 1) * 2;
uint64_t tried_f[(TRIED_BITS_f + 63) / 64];

struct matchStateT {
    std::span<const uint32_t> tokens;
    std::span<const uint16_t> path;
};

size_t triedBit_f(const matchStateT &state, size_t token, size_t position, bool floating)
{
    return (token * (state.path.size() + 1) + position) * 2 + (floating ? 1 : 0);
}

bool matchAt_f(const matchStateT &state, size_t token, size_t position, bool start, bool floating);

// ".*" from the current position: the rest of the expression, floating, at
// this position and each one after it up to the end of the path.
bool matchAnyRun_f(const matchStateT &state, size_t token, size_t position, bool start)
{
    for (size_t at = position; at <= state.path.size(); ++at) {
        if (matchAt_f(state, token, at, start && at == position, true))
            return true;
    }
    return false;
}

bool matchFrom_f(const matchStateT &state, size_t token, size_t position, bool start, bool floating);

// The start marker is on only at position 0 before anything is consumed,
// so only the places without it are remembered.
bool matchAt_f(const matchStateT &state, size_t token, size_t position, bool start, bool floating)
{
    if (start)
        return matchFrom_f(state, token, position, start, floating);
    const size_t bit = triedBit_f(state, token, position, floating);
    if ((tried_f[bit / 64] & (uint64_t{1} << (bit % 64))) != 0)
        return false;
    if (matchFrom_f(state, token, position, start, floating))
        return true;
    tried_f[bit / 64] |= uint64_t{1} << (bit % 64);
    return false;
}

bool matchFrom_f(const matchStateT &state, size_t token, size_t position, bool start, bool floating)
{
    const size_t end = state.path.size();
    while (token < state.tokens.size()) {
        const uint32_t t = state.tokens[token];
        if (t == 0)
            return true;
        if (t == IP_AS_PATH_START) {
            if (!start)
                return false;
            floating = false;
            ++token;
        } else if (t == IP_AS_PATH_END) {
            if (position == end)
                return true;
            return floating;
        } else if (t <= LITERAL_MAX_f) {
            if (position == end)
                return false;
            const uint16_t as = state.path[position++];
            start = false;
            if (as == t) {
                floating = false;
                ++token;
            } else if (!floating) {
                return false;
            }
        } else if (t == IP_AS_PATH_ONE) {
            if (position == end)
                return false;
            ++position;
            start = false;
            ++token;
        } else if (t == IP_AS_PATH_ANY) {
            return matchAnyRun_f(state, token + 1, position, start);
        } else if (t == IP_AS_PATH_SOME) {
            if (position == end)
                return false;
            return matchAnyRun_f(state, token + 1, position + 1, false);
        } else if (t >= IP_AS_PATH_STAR && t <= STAR_LAST_f) {
            const uint16_t as = static_cast<uint16_t>(t - IP_AS_PATH_STAR);
            if (floating) {
                size_t at = position;
                while (at < end && state.path[at] != as)
                    ++at;
                if (at < end)
                    position = at;
            }
            while (position < end && state.path[position] == as) {
                ++position;
                start = false;
            }
            floating = false;
            ++token;
        } else {
            // Separators and tokens the matcher does not know.
            ++token;
        }
    }
    return true;
}

// The path's AS numbers in segment order, whatever the segment type; the
// count, or BGP_FILT_PATH_MAX + 1 when the path does not fit.
size_t flatten_f(const bgpAsPathSegListT *segments)
{
    size_t count = 0;
    if (segments == nullptr || segments->segments == nullptr)
        return 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, segments->segments);
    while (utlListIterValid(&iterator)) {
        const auto *segment = reinterpret_cast<const bgpAsPathSegT *>(utlListIterGet(&iterator));
        if (count + segment->numAs > BGP_FILT_PATH_MAX)
            return BGP_FILT_PATH_MAX + 1;
        for (uint32_t i = 0; i < segment->numAs; ++i)
            flatPath_f[count++] = segment->asNumbers[i];
    }
    flatPath_f[count] = 0;
    return count;
}

}  // namespace

uint32_t bgpFiltAsPathRegexSearch(std::span<const uint32_t> tokens, std::span<const uint16_t> path)
{
    if (tokens.size() > IP_AS_PATH_TOKENS)
        tokens = tokens.first(IP_AS_PATH_TOKENS);
    if (path.size() > BGP_FILT_PATH_MAX)
        return BGP_FILT_REGEX_NO_MATCH;
    const matchStateT state{tokens, path};
    const size_t bits = (tokens.size() + 1) * (path.size() + 1) * 2;
    std::memset(tried_f, 0, (bits + 63) / 64 * sizeof tried_f[0]);
    for (size_t position = 0; position <= path.size(); ++position) {
        if (matchAt_f(state, 0, position, position == 0, true))
            return BGP_FILT_REGEX_MATCH;
    }
    return BGP_FILT_REGEX_NO_MATCH;
}

uint32_t bgpFiltAsPathListMatch(const bgpAsPathSegListT *segments, std::span<const uint32_t> tokens)
{
    const size_t count = flatten_f(segments);
    if (count > BGP_FILT_PATH_MAX)
        return BGP_FILT_REGEX_NO_MATCH;
    return bgpFiltAsPathRegexSearch(tokens, std::span<const uint16_t>(flatPath_f, count));
}

uint32_t bgpFiltAsPathFilter(const bgpPeerT *peer, uint32_t asPathList, const bgpAsPathSegListT *segments)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpFiltAsPathFilter: peerPt=%x asPathList=%u pathList=%x\r\n", bgpTracePointer(peer), 8u,
                  asPathList, bgpTracePointer(segments), 8u);
    // A list number the configuration no longer backs is no filter.
    if (asPathList < 1 || asPathList > IP_RMAP_LISTS) {
        bgpTracePrint("bgpFiltAsPathFilter: no AS path list %u, path included\r\n", asPathList);
        return BGP_FILT_INCLUDE;
    }
    const utlListT list = ipAsPathLists_g[asPathList - 1];
    if (list == nullptr || utlListCountGet(list) == 0)
        return BGP_FILT_INCLUDE;
    utlListIterT iterator;
    utlListIterInit(&iterator, list);
    while (utlListIterValid(&iterator)) {
        const auto *entry = reinterpret_cast<const ipAsPathListEntryT *>(utlListIterGet(&iterator));
        const size_t count = flatten_f(segments);
        if (count > BGP_FILT_PATH_MAX) {
            bgpTracePrint("bgpFiltAsPathFilter: path longer than %u AS numbers matches no entry\r\n",
                          BGP_FILT_PATH_MAX);
            return BGP_FILT_EXCLUDE;
        }
        if (bgpFiltAsPathRegexSearch(entry->tokens, std::span<const uint16_t>(flatPath_f, count)) ==
            BGP_FILT_REGEX_MATCH)
            return entry->exclude != 0 ? BGP_FILT_EXCLUDE : BGP_FILT_INCLUDE;
    }
    return BGP_FILT_EXCLUDE;
}
