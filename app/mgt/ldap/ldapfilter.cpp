// The string filter of a search as its BER Filter: AND, OR and NOT nested
// to any depth the text allows, equality, approximate, greater-or-equal,
// less-or-equal, presence and substrings, with "\" escapes in values.
#include "ldapint.h"
#include "utlasn1.h"

namespace {

inline constexpr uint32_t TAG_AND_f = 0xA0;
inline constexpr uint32_t TAG_OR_f = 0xA1;
inline constexpr uint32_t TAG_NOT_f = 0xA2;
inline constexpr uint32_t TAG_EQUALITY_f = 0xA3;
inline constexpr uint32_t TAG_SUBSTRINGS_f = 0xA4;
inline constexpr uint32_t TAG_GREATER_f = 0xA5;
inline constexpr uint32_t TAG_LESS_f = 0xA6;
inline constexpr uint32_t TAG_PRESENT_f = 0x87;
inline constexpr uint32_t TAG_APPROX_f = 0xA8;
inline constexpr uint32_t TAG_INITIAL_f = 0x80;
inline constexpr uint32_t TAG_ANY_f = 0x81;
inline constexpr uint32_t TAG_FINAL_f = 0x82;

// A piece of the filter text.
struct spanT {
    const char *text;
    uint32_t length;
};

bool blank_f(char c) { return c == ' ' || c == '\t'; }

uint32_t skipBlanks_f(spanT span, uint32_t at)
{
    while (at < span.length && blank_f(span.text[at]))
        ++at;
    return at;
}

int32_t hexValue_f(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool attributeCharacter_f(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == ';';
}

// The position of the ")" that closes the item whose content starts at
// `at`: nested parentheses counted, a character after "\" not; -1 when the
// text ends first.
int32_t ldapFilterEnd(spanT span, uint32_t at)
{
    uint32_t depth = 0;
    for (uint32_t i = at; i < span.length; ++i) {
        const char c = span.text[i];
        if (c == '\\') {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0)
                return static_cast<int32_t>(i);
            --depth;
        }
    }
    return -1;
}

// The value with its escapes resolved, in the arena: 0, 87 or 83.
uint32_t unescape_f(spanT value, const uint8_t **out, uint32_t *outLength)
{
    auto *bytes = static_cast<uint8_t *>(utlFreeArenaGet(&ldap_g.filterArena, value.length + 1));
    if (bytes == nullptr)
        return LDAP_RC_ENCODING_ERROR;
    uint32_t length = 0;
    for (uint32_t i = 0; i < value.length; ++i) {
        const char c = value.text[i];
        if (c != '\\') {
            bytes[length++] = static_cast<uint8_t>(c);
            continue;
        }
        if (i + 1 >= value.length)
            return LDAP_RC_FILTER_ERROR;
        const int32_t high = hexValue_f(value.text[i + 1]);
        if (high < 0) {
            bytes[length++] = static_cast<uint8_t>(value.text[i + 1]);
            ++i;
            continue;
        }
        const int32_t low = i + 2 < value.length ? hexValue_f(value.text[i + 2]) : -1;
        if (low < 0)
            return LDAP_RC_FILTER_ERROR;
        bytes[length++] = static_cast<uint8_t>(high << 4 | low);
        i += 2;
    }
    *out = bytes;
    *outLength = length;
    return 0;
}

// The position of the next "*" that is not escaped, or the value's end.
uint32_t nextStar_f(spanT value, uint32_t at)
{
    while (at < value.length && value.text[at] != '*') {
        if (value.text[at] == '\\')
            ++at;
        ++at;
    }
    return at < value.length ? at : value.length;
}

bool hasStar_f(spanT value) { return nextStar_f(value, 0) < value.length; }

uint32_t octets_f(utlAsn1TreeT *tree, uint32_t tag, spanT text)
{
    utlAsn1TreeAdd(tree, tag, reinterpret_cast<const uint8_t *>(text.text), text.length, 0);
    return 0;
}

// Substrings: the attribute and the pieces between unescaped "*"s.
uint32_t substrings_f(utlAsn1TreeT *tree, spanT attribute, spanT value)
{
    ldapTrace("ldap_Asn1AddFilter: Substring Filter\r\n");
    utlAsn1TreeAdd(tree, TAG_SUBSTRINGS_f, nullptr, 0, 1);
    octets_f(tree, UTL_ASN1_OCTET_STRING, attribute);
    utlAsn1TreeAdd(tree, UTL_ASN1_SEQUENCE, nullptr, 0, 1);
    uint32_t start = 0;
    for (;;) {
        const uint32_t star = nextStar_f(value, start);
        const bool first = start == 0;
        const bool last = star == value.length;
        spanT piece{value.text + start, star - start};
        // The empty piece before a leading "*" and after a trailing one is
        // not sent.
        if (!((first && piece.length == 0) || (last && piece.length == 0))) {
            const uint8_t *bytes = nullptr;
            uint32_t length = 0;
            const uint32_t unescaped = unescape_f(piece, &bytes, &length);
            if (unescaped != 0)
                return unescaped;
            const uint32_t tag = first ? TAG_INITIAL_f : last ? TAG_FINAL_f : TAG_ANY_f;
            utlAsn1TreeAdd(tree, tag, bytes, length, 0);
        }
        if (last)
            break;
        start = star + 1;
    }
    return utlAsn1TreeClose(tree) != 0 ? 0 : LDAP_RC_ENCODING_ERROR;
}

// A simple item from its first character to its closing ")" at `end`: 0,
// 87 or 83; *closed is set when the item's element is complete already (a
// presence test), else its ")" closes it.
uint32_t simple_f(utlAsn1TreeT *tree, spanT span, uint32_t at, uint32_t end, bool *closed)
{
    ldapTrace("ldap_Asn1AddFilter: <simple> | <present> | <substring>...\r\n");
    uint32_t equals = at;
    while (equals < end && span.text[equals] != '=')
        ++equals;
    if (equals == end)
        return LDAP_RC_FILTER_ERROR;
    uint32_t tag = TAG_EQUALITY_f;
    uint32_t attributeEnd = equals;
    if (equals > at) {
        switch (span.text[equals - 1]) {
        case '~': tag = TAG_APPROX_f; break;
        case '<': tag = TAG_LESS_f; break;
        case '>': tag = TAG_GREATER_f; break;
        case ':': return LDAP_RC_FILTER_ERROR;  // extensible matches are not offered
        default: break;
        }
        if (tag != TAG_EQUALITY_f)
            --attributeEnd;
    }
    const spanT attribute{span.text + at, attributeEnd - at};
    for (uint32_t i = 0; i < attribute.length; ++i) {
        if (!attributeCharacter_f(attribute.text[i])) {
            ldapTrace("ldap_Asn1AddFilter: LHS not valid\r\n");
            return LDAP_RC_FILTER_ERROR;
        }
    }
    if (attribute.length == 0) {
        ldapTrace("ldap_Asn1AddFilter: Error: LHS not seen\r\n");
        return LDAP_RC_FILTER_ERROR;
    }
    const spanT value{span.text + equals + 1, end - equals - 1};
    if (tag == TAG_EQUALITY_f && value.length == 1 && value.text[0] == '*') {
        ldapTrace("ldap_Asn1AddFilter: Attribute Present Filter\r\n");
        octets_f(tree, TAG_PRESENT_f, attribute);
        ldapTrace("ldap_Asn1AddFilter: Type Present filter done\r\n");
        *closed = true;
        return 0;
    }
    if (tag == TAG_EQUALITY_f && hasStar_f(value))
        return substrings_f(tree, attribute, value);
    ldapTrace("ldap_Asn1AddFilter: Attribute Value Filter\r\n");
    const uint8_t *bytes = nullptr;
    uint32_t length = 0;
    const uint32_t unescaped = unescape_f(value, &bytes, &length);
    if (unescaped != 0)
        return unescaped;
    utlAsn1TreeAdd(tree, tag, nullptr, 0, 1);
    octets_f(tree, UTL_ASN1_OCTET_STRING, attribute);
    utlAsn1TreeAdd(tree, UTL_ASN1_OCTET_STRING, bytes, length, 0);
    return 0;
}

uint32_t parse_f(utlAsn1TreeT *tree, spanT span, bool several)
{
    ldapTrace("ldap_Asn1AddFilter:%W\r\n", span.text, span.length, span.length);
    uint32_t at = skipBlanks_f(span, 0);
    if (at >= span.length || span.text[at] != '(') {
        ldapTrace("ldap_Asn1AddFilter: Error: not pointing to '('\r\n");
        return LDAP_RC_FILTER_ERROR;
    }
    uint32_t items = 0;
    bool open = false;  // an item's element waits for its ")"
    for (;;) {
        at = skipBlanks_f(span, at);
        if (at >= span.length)
            return open ? LDAP_RC_FILTER_ERROR : 0;
        const char c = span.text[at];
        if (c == ')') {
            ldapTrace("ldap_Asn1AddFilter: close filter\r\n");
            if (!open)
                return LDAP_RC_FILTER_ERROR;
            if (utlAsn1TreeClose(tree) == 0)
                return LDAP_RC_ENCODING_ERROR;
            open = false;
            ++at;
            continue;
        }
        if (c != '(' || open) {
            ldapTrace("ldap_Asn1AddFilter: Error: Expecting ')'\r\n");
            return LDAP_RC_FILTER_ERROR;
        }
        ++items;
        if ((items > 1 && !several) || items > LDAP_FILTER_ITEMS_MAX) {
            ldapTrace("ldap_Asn1AddFilter: Error: Too Many Filters\r\n");
            return LDAP_RC_FILTER_ERROR;
        }
        at = skipBlanks_f(span, at + 1);
        const char kind = at < span.length ? span.text[at] : '\0';
        if (kind == '&' || kind == '|' || kind == '!') {
            ldapTrace(kind == '&'   ? "ldap_Asn1AddFilter: Start AND\r\n"
                      : kind == '|' ? "ldap_Asn1AddFilter: Start OR\r\n"
                                    : "ldap_Asn1AddFilter: Start NOT\r\n");
            utlAsn1TreeAdd(tree, kind == '&' ? TAG_AND_f : kind == '|' ? TAG_OR_f : TAG_NOT_f, nullptr, 0, 1);
            open = true;
            at = skipBlanks_f(span, at + 1);
            const int32_t end = ldapFilterEnd(span, at);
            if (end < 0)
                return LDAP_RC_FILTER_ERROR;
            const spanT inner{span.text + at, static_cast<uint32_t>(end) - at};
            const uint32_t nested = parse_f(tree, inner, kind != '!');
            if (nested != 0)
                return nested;
            at = static_cast<uint32_t>(end);
            continue;
        }
        const int32_t end = ldapFilterEnd(span, at);
        if (end < 0)
            return LDAP_RC_FILTER_ERROR;
        bool closed = false;
        const uint32_t added = simple_f(tree, span, at, static_cast<uint32_t>(end), &closed);
        if (added != 0)
            return added;
        open = !closed;
        at = static_cast<uint32_t>(end) + (closed ? 1 : 0);
    }
}

}  // namespace

uint32_t ldap_Asn1AddFilter(utlAsn1TreeT *tree, const char *text, uint32_t length, uint32_t several)
{
    return parse_f(tree, spanT{text, length}, several != 0);
}
