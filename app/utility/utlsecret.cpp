// Secrets out of copies of a line: the values of password, key, secret and
// community parameters never reach a log or the stack engine's record.
#include <array>
#include <cctype>
#include <string_view>

#include "utlsecret.h"

namespace {

constexpr std::array<std::string_view, 4> SECRET_NAMES_f{"PASSWORD", "KEY", "SECRET", "COMMUNITY"};
// The command parser takes PASSWORD from its first two letters on (ADD and
// SET USER take "pa"; a saved configuration writes "pass") and KEY from its
// first letter (ADD and SET TACPLUS SERVER take "k"): those forms are
// secret too.
struct abbreviatedT {
    std::string_view name;
    size_t min;
};
constexpr std::array<abbreviatedT, 2> ABBREVIATED_f{{{"PASSWORD", 2}, {"KEY", 1}}};

bool lineEnd_f(char c)
{
    return c == '\r' || c == 0;
}

bool blank_f(char c)
{
    return c == ' ' || c == '\t';
}

bool abbreviation_f(const char *name, size_t length)
{
    for (const abbreviatedT &secret : ABBREVIATED_f) {
        if (length < secret.min || length > secret.name.size())
            continue;
        size_t i = 0;
        while (i < length && std::toupper(static_cast<unsigned char>(name[i])) == secret.name[i])
            i++;
        if (i == length)
            return true;
    }
    return false;
}

// True when the name contains one of the secret names (any case) or is an
// abbreviation of PASSWORD or KEY.
bool secretName_f(const char *name, size_t length)
{
    if (abbreviation_f(name, length))
        return true;
    for (std::string_view secret : SECRET_NAMES_f) {
        for (size_t start = 0; start + secret.size() <= length; start++) {
            size_t i = 0;
            while (i < secret.size() &&
                   std::toupper(static_cast<unsigned char>(name[start + i])) == secret[i])
                i++;
            if (i == secret.size())
                return true;
        }
    }
    return false;
}

// The output with its bound: characters beyond the room are dropped.
struct writerT {
    char *out;
    size_t size;
    size_t used = 0;
    void put(char c)
    {
        if (used + 1 < size)
            out[used++] = c;
    }
    void put(const char *from, const char *to)
    {
        while (from < to)
            put(*from++);
    }
};

// The end of the value that starts at p: a quoted value runs to its
// closing quote (or the line's end), a plain one to the next blank.
const char *valueEnd_f(const char *p)
{
    if (*p == '"') {
        p++;
        while (!lineEnd_f(*p) && *p != '"')
            p++;
        return *p == '"' ? p + 1 : p;
    }
    while (!lineEnd_f(*p) && !blank_f(*p))
        p++;
    return p;
}

}  // namespace

size_t utlSecretMask(const char *line, char *out, size_t size, bool spaceOrEqual)
{
    if (size == 0)
        return 0;
    writerT writer{out, size};
    const char *p = line;
    while (!lineEnd_f(*p)) {
        if (blank_f(*p)) {
            writer.put(*p++);
            continue;
        }
        // One word: a parameter name, up to "=" or a blank.
        const char *name = p;
        while (!lineEnd_f(*p) && !blank_f(*p) && *p != '=')
            p++;
        if (!secretName_f(name, static_cast<size_t>(p - name))) {
            p = *p == '=' ? valueEnd_f(p + 1) : p;
            writer.put(name, p);
            continue;
        }
        writer.put(name, p);
        // The value follows "=" (blanks allowed around it) or, with the
        // SPACEOREQUAL assignment operator, is the next word.
        const char *value = p;
        while (blank_f(*value))
            value++;
        if (*value == '=') {
            value++;
            while (blank_f(*value))
                value++;
        } else if (!spaceOrEqual) {
            continue;
        }
        writer.put(p, value);
        p = valueEnd_f(value);
        if (p != value)
            writer.put(UTL_SECRET_MASK, UTL_SECRET_MASK + sizeof UTL_SECRET_MASK - 1);
    }
    out[writer.used] = 0;
    return writer.used;
}
