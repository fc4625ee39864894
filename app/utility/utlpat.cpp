// The pattern matcher: a pattern compiles into a table of states with at
// most two transitions each, labelled with a character range or free; a
// text is matched by following every state at once.
#include "utlpat.h"

#include <bitset>
#include <cstring>

namespace {

constexpr char specials_f[] = " \t[]+*>|";
constexpr uint32_t maxStates_f = 2 * UTL_PATTERN_MAX_LENGTH + 2;
constexpr uint16_t noState_f = 0xFFFF;

enum patEdgeKindT : uint8_t { PAT_EDGE_NONE, PAT_EDGE_FREE, PAT_EDGE_RANGE };

struct patEdgeT {
    patEdgeKindT kind;
    uint8_t low;
    uint8_t high;
    uint16_t target;
};

struct patStateT {
    patEdgeT edge[2];
};

// A piece of the table with one entry and one exit; the exit has no edges yet.
struct patFragmentT {
    uint16_t start;
    uint16_t end;
};

// The last compiled pattern.
struct patTableT {
    patStateT state[maxStates_f];
    uint32_t count;
    uint16_t start;
    uint16_t final;
    char pattern[UTL_PATTERN_MAX_LENGTH + 1];
    uint32_t mode;
    uint32_t flags;
    int32_t result;
    bool held;  // a pattern has been compiled
};

patTableT table_f{};

bool isSpecial_f(char c)
{
    return c != '\0' && std::strchr(specials_f, c) != nullptr;
}

uint8_t lower_f(char c)
{
    const auto u = static_cast<uint8_t>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<uint8_t>(u + ('a' - 'A')) : u;
}

// The compiler's reading position and first error.
struct patParserT {
    const char *at;
    int32_t error;
};

void skipBlanks_f(patParserT *p)
{
    while (*p->at == ' ' || *p->at == '\t')
        ++p->at;
}

uint16_t stateNew_f(patParserT *p)
{
    if (table_f.count >= maxStates_f) {
        p->error = UTL_PATTERN_TOO_LONG;
        return noState_f;
    }
    table_f.state[table_f.count] = {};
    return static_cast<uint16_t>(table_f.count++);
}

void edgeAdd_f(uint16_t from, patEdgeKindT kind, uint8_t low, uint8_t high, uint16_t to)
{
    patEdgeT *edge = &table_f.state[from].edge[table_f.state[from].edge[0].kind == PAT_EDGE_NONE ? 0 : 1];
    *edge = {kind, low, high, to};
}

bool fragmentNew_f(patParserT *p, patFragmentT *f)
{
    f->start = stateNew_f(p);
    f->end = stateNew_f(p);
    return p->error == 0;
}

// A character, or a range "a>z".
bool atomCharacter_f(patParserT *p, patFragmentT *f)
{
    uint8_t low = lower_f(*p->at++);
    uint8_t high = low;
    if (*p->at == '>') {
        const char last = p->at[1];
        if (last == '\0' || isSpecial_f(last) || lower_f(last) < low) {
            p->error = UTL_PATTERN_BAD_RANGE;
            return false;
        }
        high = lower_f(last);
        p->at += 2;
    }
    if (!fragmentNew_f(p, f))
        return false;
    edgeAdd_f(f->start, PAT_EDGE_RANGE, low, high, f->end);
    return true;
}

// "*": any run of characters, none included.
bool atomAnyRun_f(patParserT *p, patFragmentT *f)
{
    ++p->at;
    if (!fragmentNew_f(p, f))
        return false;
    edgeAdd_f(f->start, PAT_EDGE_RANGE, 1, 0xFF, f->start);
    edgeAdd_f(f->start, PAT_EDGE_FREE, 0, 0, f->end);
    return true;
}

bool alternativesParse_f(patParserT *p, patFragmentT *f);

bool atomParse_f(patParserT *p, patFragmentT *f)
{
    switch (*p->at) {
    case '[':
        ++p->at;
        skipBlanks_f(p);
        if (*p->at == '\0') {
            p->error = UTL_PATTERN_UNCLOSED_GROUP;
            return false;
        }
        if (!alternativesParse_f(p, f))
            return false;
        if (*p->at != ']') {
            p->error = UTL_PATTERN_UNCLOSED_GROUP;
            return false;
        }
        ++p->at;
        return true;
    case '*':
        return atomAnyRun_f(p, f);
    case '+':
        p->error = UTL_PATTERN_NOTHING_TO_REPEAT;
        return false;
    case '>':
        p->error = UTL_PATTERN_BAD_RANGE;
        return false;
    default:
        return atomCharacter_f(p, f);
    }
}

// "+" after a fragment: its exit leads back to its entry or on to a new exit.
bool repeatApply_f(patParserT *p, patFragmentT *f)
{
    const uint16_t end = stateNew_f(p);
    if (p->error != 0)
        return false;
    edgeAdd_f(f->end, PAT_EDGE_FREE, 0, 0, f->start);
    edgeAdd_f(f->end, PAT_EDGE_FREE, 0, 0, end);
    f->end = end;
    return true;
}

// Atoms with their repetitions up to "|", "]" or the end; an empty sequence is an error.
bool sequenceParse_f(patParserT *p, patFragmentT *f)
{
    bool any = false;
    for (skipBlanks_f(p); *p->at != '\0' && *p->at != '|' && *p->at != ']'; skipBlanks_f(p)) {
        patFragmentT atom;
        if (!atomParse_f(p, &atom))
            return false;
        for (skipBlanks_f(p); *p->at == '+'; skipBlanks_f(p)) {
            ++p->at;
            if (!repeatApply_f(p, &atom))
                return false;
        }
        if (any)
            edgeAdd_f(f->end, PAT_EDGE_FREE, 0, 0, atom.start);
        else
            f->start = atom.start;
        f->end = atom.end;
        any = true;
    }
    if (!any)
        p->error = UTL_PATTERN_EMPTY_ALTERNATIVE;
    return any;
}

bool alternativesParse_f(patParserT *p, patFragmentT *f)
{
    if (!sequenceParse_f(p, f))
        return false;
    while (*p->at == '|') {
        ++p->at;
        patFragmentT other;
        if (!sequenceParse_f(p, &other))
            return false;
        patFragmentT both;
        if (!fragmentNew_f(p, &both))
            return false;
        edgeAdd_f(both.start, PAT_EDGE_FREE, 0, 0, f->start);
        edgeAdd_f(both.start, PAT_EDGE_FREE, 0, 0, other.start);
        edgeAdd_f(f->end, PAT_EDGE_FREE, 0, 0, both.end);
        edgeAdd_f(other.end, PAT_EDGE_FREE, 0, 0, both.end);
        *f = both;
    }
    return true;
}

int32_t tableBuild_f(const char *pattern)
{
    patParserT parser{pattern, 0};
    skipBlanks_f(&parser);
    if (*parser.at == '\0')
        return UTL_PATTERN_EMPTY;
    patFragmentT whole;
    if (!alternativesParse_f(&parser, &whole))
        return parser.error;
    if (*parser.at == ']')
        return UTL_PATTERN_UNOPENED_GROUP;
    table_f.start = whole.start;
    table_f.final = whole.end;
    return UTL_PATTERN_COMPILED;
}

using patSetT = std::bitset<maxStates_f>;

// Adds the state and every state reachable from it by free edges.
void closureAdd_f(patSetT *set, uint16_t state)
{
    uint16_t stack[maxStates_f];
    uint32_t depth = 0;
    if (set->test(state))
        return;
    set->set(state);
    stack[depth++] = state;
    while (depth > 0) {
        const patStateT &s = table_f.state[stack[--depth]];
        for (const patEdgeT &edge : s.edge) {
            if (edge.kind == PAT_EDGE_FREE && !set->test(edge.target)) {
                set->set(edge.target);
                stack[depth++] = edge.target;
            }
        }
    }
}

int32_t tableRun_f(const char *text)
{
    patSetT current;
    closureAdd_f(&current, table_f.start);
    for (const char *c = text; *c != '\0' && current.any(); ++c) {
        const uint8_t u = lower_f(*c);
        patSetT next;
        for (uint32_t i = 0; i < table_f.count; ++i) {
            if (!current.test(i))
                continue;
            for (const patEdgeT &edge : table_f.state[i].edge) {
                if (edge.kind == PAT_EDGE_RANGE && u >= edge.low && u <= edge.high)
                    closureAdd_f(&next, edge.target);
            }
        }
        current = next;
    }
    return current.test(table_f.final) ? 1 : 0;
}

}  // namespace

int32_t utlPatternHasSpecial(const char *text)
{
    for (const char *c = text; *c != '\0'; ++c) {
        if (isSpecial_f(*c))
            return 1;
    }
    return 0;
}

int32_t utlPatternCompile(const char *pattern, uint32_t mode, uint32_t flags)
{
    if (std::strlen(pattern) > UTL_PATTERN_MAX_LENGTH)
        return UTL_PATTERN_TOO_LONG;
    table_f.count = 0;
    std::strcpy(table_f.pattern, pattern);
    table_f.mode = mode;
    table_f.flags = flags;
    table_f.result = tableBuild_f(pattern);
    table_f.held = true;
    return table_f.result;
}

int32_t utlPatternMatch(const char *text, const char *pattern, uint32_t mode)
{
    const bool same = table_f.held && table_f.mode == mode && std::strcmp(table_f.pattern, pattern) == 0;
    const int32_t result = same ? table_f.result : utlPatternCompile(pattern, mode, table_f.flags);
    if (result != UTL_PATTERN_COMPILED)
        return result;
    return tableRun_f(text);
}

int32_t utlMemEqual(const void *first, uint32_t firstLength, const void *second, uint32_t secondLength)
{
    if (firstLength != secondLength)
        return 0;
    return firstLength == 0 || std::memcmp(first, second, firstLength) == 0 ? 1 : 0;
}
