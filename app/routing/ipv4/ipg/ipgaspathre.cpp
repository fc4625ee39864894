// The AS-path expression compiler and its inverse: expressions of AS
// numbers, "^", "$", spaces, "*", "+" and "." become the token array that
// BGP's matcher walks, and tokens are written back as expression text.
#include <cstring>

#include "ipgrmaplist.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t AS_NUMBER_MAX_f = 65535;
constexpr uint32_t AS_DIGITS_MAX_f = 5;
constexpr uint32_t TOKENS_MAX_f = IP_AS_PATH_TOKENS - 1;  // the last slot is the terminator

bool isDigit_f(char c) { return c >= '0' && c <= '9'; }

// The compiler's state: the tokens written so far and the last item.
struct compileT {
    uint32_t *tokens;
    uint32_t count;
    uint32_t previous;  // 0 at the start and after "^" or a space; else the last item's token
};

bool write_f(compileT &c, uint32_t token)
{
    if (c.count >= TOKENS_MAX_f)
        return false;
    c.tokens[c.count++] = token;
    c.previous = token;
    return true;
}

bool plainAsNumber_f(uint32_t token) { return token >= 1 && token <= AS_NUMBER_MAX_f; }

// A "." just written followed by "*" or "+": the "." becomes the given token.
bool dotRepeat_f(compileT &c, uint32_t token)
{
    if (c.previous != IP_AS_PATH_ONE)
        return false;
    c.tokens[c.count - 1] = token;
    c.previous = token;
    return true;
}

// "*": ".*", or zero or more of the AS number just written.
bool star_f(compileT &c)
{
    if (dotRepeat_f(c, IP_AS_PATH_ANY))
        return true;
    if (!plainAsNumber_f(c.previous))
        return false;
    c.tokens[c.count - 1] += IP_AS_PATH_STAR;
    c.previous += IP_AS_PATH_STAR;
    return true;
}

// "+": ".+", or the AS number followed by its starred token.
bool plus_f(compileT &c)
{
    if (dotRepeat_f(c, IP_AS_PATH_SOME))
        return true;
    if (!plainAsNumber_f(c.previous))
        return false;
    return write_f(c, c.previous + IP_AS_PATH_STAR);
}

// A run of digits from *text, which is moved past it.
bool number_f(compileT &c, const char *&text)
{
    uint32_t value = 0;
    uint32_t digits = 0;
    for (; isDigit_f(*text); ++text) {
        if (++digits > AS_DIGITS_MAX_f)
            return false;
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    }
    if (!plainAsNumber_f(value))
        return false;
    // The same AS number may not follow its own starred form.
    for (uint32_t i = 0; i < c.count; ++i) {
        if (c.tokens[i] == value + IP_AS_PATH_STAR)
            return false;
    }
    return write_f(c, value);
}

}  // namespace

uint32_t ipAsPathRegexCompile(const char *expression, uint32_t tokens[IP_AS_PATH_TOKENS])
{
    if (expression == nullptr || tokens == nullptr)
        return 0;
    compileT c{tokens, 0, 0};
    const char *text = expression;
    bool accepted = true;
    while (accepted && *text != '\0') {
        const char ch = *text;
        if (isDigit_f(ch)) {
            accepted = number_f(c, text);
            continue;
        }
        switch (ch) {
        case '^':
            accepted = write_f(c, IP_AS_PATH_START);
            c.previous = 0;
            break;
        case '$': accepted = text[1] == '\0' && write_f(c, IP_AS_PATH_END); break;
        case ' ':
            accepted = write_f(c, IP_AS_PATH_SPACE);
            c.previous = 0;
            break;
        case '*': accepted = c.count > 0 && star_f(c); break;
        case '+': accepted = c.count > 0 && plus_f(c); break;
        case '.': accepted = c.previous == 0 && write_f(c, IP_AS_PATH_ONE); break;
        default: accepted = false; break;
        }
        ++text;
    }
    if (accepted)
        return 1;
    // A rejected expression leaves no half-compiled tokens behind.
    std::memset(tokens, 0, IP_AS_PATH_TOKENS * sizeof tokens[0]);
    return 0;
}

void ipAsPathTokensText(const uint32_t *tokens, char *text, uint32_t size)
{
    if (text == nullptr || size == 0)
        return;
    text[0] = '\0';
    if (tokens == nullptr)
        return;
    uint32_t used = 0;
    for (uint32_t i = 0; i < IP_AS_PATH_TOKENS && tokens[i] != 0 && used + 1 < size; ++i) {
        const uint32_t token = tokens[i];
        char piece[16];
        switch (token) {
        case IP_AS_PATH_START: utlSprint(piece, "^"); break;
        case IP_AS_PATH_END: utlSprint(piece, "$"); break;
        case IP_AS_PATH_SPACE: utlSprint(piece, " "); break;
        case IP_AS_PATH_ANY: utlSprint(piece, ".*"); break;
        case IP_AS_PATH_SOME: utlSprint(piece, ".+"); break;
        case IP_AS_PATH_ONE: utlSprint(piece, "."); break;
        default:
            if (token > IP_AS_PATH_STAR) {
                utlSprint(piece, "%u*", token - IP_AS_PATH_STAR);
            } else if (i + 1 < IP_AS_PATH_TOKENS && tokens[i + 1] == token + IP_AS_PATH_STAR) {
                utlSprint(piece, "%u+", token);
                ++i;
            } else {
                utlSprint(piece, "%u", token);
            }
            break;
        }
        const uint32_t length = static_cast<uint32_t>(std::strlen(piece));
        const uint32_t room = size - 1 - used;
        const uint32_t take = length < room ? length : room;
        std::memcpy(text + used, piece, take);
        used += take;
    }
    text[used] = '\0';
}
