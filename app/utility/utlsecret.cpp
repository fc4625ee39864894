// Secrets out of copies of a line: the values of password, key, secret and
// SNMP community parameters never reach a log or the stack engine's record.
#include <array>
#include <cctype>
#include <string_view>

#include "utlsecret.h"

namespace {

constexpr std::array<std::string_view, 3> SECRET_NAMES_f{"PASSWORD", "KEY", "SECRET"};
// A community of an SNMP command is its access name, a secret; the
// communities of BGP and IP commands (SENDCOMMUNITY, a route's or a route
// map's community values) are route attributes anyone may read.
constexpr std::string_view COMMUNITY_f = "COMMUNITY";
constexpr std::array<std::string_view, 2> PUBLIC_COMMUNITY_MODULES_f{"BGP", "IP"};
// The command parser takes PASSWORD from its first two letters on (ADD and
// SET USER take "pa"; a saved configuration writes "pass") and KEY from its
// first letter (ADD and SET TACPLUS SERVER take "k"): those forms are
// secret too.
struct abbreviatedT {
    std::string_view name;
    size_t min;
};
constexpr std::array<abbreviatedT, 2> ABBREVIATED_f{{{"PASSWORD", 2}, {"KEY", 1}}};
// A word naming SNMP (cut to two letters or more) keeps communities
// secret whatever else the line holds, a prompt naming BGP or IP among it.
constexpr abbreviatedT SNMP_f{"SNMP", 2};
// The SNMP commands take COMMUNITY from its first three letters on ("com",
// "comm"); elsewhere those letters start other words (an SSH or a redirect
// COMMAND), so the cut forms are secret on a line naming SNMP only.
constexpr abbreviatedT SNMP_COMMUNITY_f{"COMMUNITY", 3};

bool lineEnd_f(char c)
{
    return c == '\r' || c == 0;
}

bool blank_f(char c)
{
    return c == ' ' || c == '\t';
}

bool abbreviates_f(const char *name, size_t length, const abbreviatedT &word)
{
    if (length < word.min || length > word.name.size())
        return false;
    size_t i = 0;
    while (i < length && std::toupper(static_cast<unsigned char>(name[i])) == word.name[i])
        i++;
    return i == length;
}

bool abbreviation_f(const char *name, size_t length)
{
    for (const abbreviatedT &secret : ABBREVIATED_f)
        if (abbreviates_f(name, length, secret))
            return true;
    return false;
}

bool contains_f(const char *name, size_t length, std::string_view secret)
{
    for (size_t start = 0; start + secret.size() <= length; start++) {
        size_t i = 0;
        while (i < secret.size() && std::toupper(static_cast<unsigned char>(name[start + i])) == secret[i])
            i++;
        if (i == secret.size())
            return true;
    }
    return false;
}

// True when the word is one of the modules whose communities are public.
bool publicCommunityModule_f(const char *word, size_t length)
{
    for (std::string_view module : PUBLIC_COMMUNITY_MODULES_f)
        if (length == module.size() && contains_f(word, length, module))
            return true;
    return false;
}

// True when the name contains one of the secret names (any case), is an
// abbreviation of PASSWORD or KEY, contains COMMUNITY outside a BGP or IP
// command, or abbreviates COMMUNITY on a line naming SNMP.
bool secretName_f(const char *name, size_t length, bool publicCommunities, bool snmp)
{
    if (abbreviation_f(name, length))
        return true;
    if (snmp && abbreviates_f(name, length, SNMP_COMMUNITY_f))
        return true;
    for (std::string_view secret : SECRET_NAMES_f)
        if (contains_f(name, length, secret))
            return true;
    return !publicCommunities && contains_f(name, length, COMMUNITY_f);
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
    // Whether a word before the parameters names BGP or IP, and SNMP.
    bool publicModule = false;
    bool snmp = false;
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
        const size_t length = static_cast<size_t>(p - name);
        if (!secretName_f(name, length, publicModule && !snmp, snmp)) {
            if (*p != '=') {
                publicModule = publicModule || publicCommunityModule_f(name, length);
                snmp = snmp || abbreviates_f(name, length, SNMP_f);
            }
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

bool utlSecretNameIs(const char *name, size_t length) { return secretName_f(name, length, false, false); }
