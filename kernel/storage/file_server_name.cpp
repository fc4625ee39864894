// The syntax of file names: unit "/" device ":" path base "." extension.
// Normalising, parsing into parts with the checks of each part, composing
// the text form and merging parts from a second name.
#include "file_server_int.h"
#include "utl_char.h"
#include "utl_string.h"

namespace {

enum class charClassT { ordinary, space, dot, separator, colon, wildcard, invalid };

constexpr char fileOrdinaryPunctuation_f[] = "!#$%&'()+,-;=@[]^_{}~`";

charClassT charClass(char character)
{
    const auto code = static_cast<uint8_t>(character);
    if (UtlCharIsAlnum(code) ||
        (code != 0 && UtlStringFindChar(fileOrdinaryPunctuation_f, character)))
        return charClassT::ordinary;
    switch (character) {
    case ' ':
        return charClassT::space;
    case '.':
        return charClassT::dot;
    case '/':
    case '\\':
        return charClassT::separator;
    case ':':
        return charClassT::colon;
    case '?':
    case '|':
    case '*':
        return charClassT::wildcard;
    default:
        return charClassT::invalid;
    }
}

// What a part may hold.
enum class partSyntaxT { plain, plainOrStar, wildcard, path };

struct partRuleT {
    uint32_t longest;
    uint32_t tooLong;
    uint32_t invalid;
    partSyntaxT syntax;
};

constexpr partRuleT unitRule_f = {FILE_UNIT_MAX, FILE_CODE_UNIT_TOO_LONG, FILE_CODE_UNIT_INVALID,
                                  partSyntaxT::plain};
constexpr partRuleT deviceRule_f = {FILE_DEVICE_MAX, FILE_CODE_DEVICE_TOO_LONG,
                                    FILE_CODE_DEVICE_INVALID, partSyntaxT::plainOrStar};
constexpr partRuleT pathRule_f = {FILE_PATH_MAX, FILE_CODE_PATH_TOO_LONG, FILE_CODE_PATH_INVALID,
                                  partSyntaxT::path};
constexpr partRuleT baseRule_f = {FILE_BASE_MAX, FILE_CODE_BASE_TOO_LONG, FILE_CODE_BASE_INVALID,
                                  partSyntaxT::wildcard};
constexpr partRuleT extensionRule_f = {FILE_EXTENSION_MAX, FILE_CODE_EXTENSION_TOO_LONG,
                                       FILE_CODE_EXTENSION_INVALID, partSyntaxT::wildcard};
constexpr partRuleT simpleRule_f = {FILE_SIMPLE_NAME_MAX, FILE_CODE_SIMPLE_TOO_LONG,
                                    FILE_CODE_SIMPLE_INVALID, partSyntaxT::wildcard};

// A plain part holds ordinary characters, spaces and dots and neither begins
// nor ends with a space; a wildcard part may also hold "?", "|" and "*".
BOOL wordValid(const char *text, uint32_t length, BOOL wildcards)
{
    if (length == 0)
        return TRUE;
    if (text[0] == ' ' || text[length - 1] == ' ')
        return FALSE;
    for (uint32_t index = 0; index < length; ++index) {
        const charClassT kind = charClass(text[index]);
        const BOOL allowed = kind == charClassT::ordinary || kind == charClassT::space ||
                             kind == charClassT::dot ||
                             (wildcards && kind == charClassT::wildcard);
        if (!allowed)
            return FALSE;
    }
    return TRUE;
}

// The path's states: 1 start, 2 after a separator, 3 in an element, 4 after
// a space; 0 is dead. Valid when empty, or ending alive on a separator: an
// optional leading separator, no empty elements, none beginning or ending
// with a space. An element that is exactly "." or ".." is refused too: a
// name never climbs out of the directory it names.
BOOL pathValid(const char *text, uint32_t length)
{
    if (length == 0)
        return TRUE;
    enum : uint32_t { dead = 0, start = 1, afterSeparator = 2, inElement = 3, afterSpace = 4 };
    uint32_t state = start;
    uint32_t dots = 0;  // the element so far is this many dots and nothing else
    for (uint32_t index = 0; index < length && state != dead; ++index) {
        const charClassT kind = charClass(text[index]);
        const BOOL elementStart = state != inElement && state != afterSpace;
        if (kind == charClassT::ordinary || kind == charClassT::dot) {
            dots = kind == charClassT::dot && (elementStart || dots != 0) ? dots + 1 : 0;
            state = inElement;
        } else if (kind == charClassT::space) {
            dots = 0;
            state = state == inElement || state == afterSpace ? afterSpace : dead;
        } else if (kind == charClassT::separator) {
            state = (state == start || state == inElement) && dots != 1 && dots != 2
                        ? afterSeparator
                        : dead;
            dots = 0;
        } else {
            state = dead;
        }
    }
    return state != dead && charClass(text[length - 1]) == charClassT::separator;
}

uint32_t partCheck(const char *text, uint32_t length, const partRuleT &rule)
{
    if (length > rule.longest)
        return rule.tooLong;
    BOOL valid = FALSE;
    switch (rule.syntax) {
    case partSyntaxT::plain:
        valid = wordValid(text, length, FALSE);
        break;
    case partSyntaxT::plainOrStar:
        valid = (length == 1 && text[0] == '*') || wordValid(text, length, FALSE);
        break;
    case partSyntaxT::wildcard:
        valid = wordValid(text, length, TRUE);
        break;
    case partSyntaxT::path:
        valid = pathValid(text, length);
        break;
    }
    return valid ? FILE_CODE_SUCCESS : rule.invalid;
}

uint32_t partCheck(const char *text, const partRuleT &rule)
{
    return partCheck(text, UtlStringLength(text), rule);
}

// Copies length characters into a field of `longest` characters, cut to fit.
template <size_t FieldSize>
void partCopy(char (&field)[FieldSize], const char *from, uint32_t length)
{
    const uint32_t kept = length < FieldSize - 1 ? length : FieldSize - 1;
    for (uint32_t index = 0; index < kept; ++index)
        field[index] = from[index];
    field[kept] = '\0';
}

// The index of the last occurrence of a character among the first length
// characters, or length when there is none.
uint32_t lastIndexOf(const char *text, uint32_t length, char character)
{
    for (uint32_t index = length; index > 0; --index)
        if (text[index - 1] == character)
            return index - 1;
    return length;
}

// Writes characters into a buffer of size characters and its NUL,
// remembering whether any had to be left out.
struct textWriterT {
    char *out;
    uint32_t size;
    uint32_t used;
    BOOL cut;
};

void textPut(textWriterT *writer, char character)
{
    if (writer->used < writer->size) {
        writer->out[writer->used++] = character;
        writer->out[writer->used] = '\0';
    } else {
        writer->cut = TRUE;
    }
}

void textPut(textWriterT *writer, const char *text)
{
    for (; *text != '\0'; ++text)
        textPut(writer, *text);
}

void codeKeep(uint32_t *code, uint32_t candidate)
{
    if (*code == FILE_CODE_SUCCESS)
        *code = candidate;
}

// The code of a simple name (base and extension together), 0 when valid.
uint32_t simpleCheck(const char *simple)
{
    const uint32_t code = partCheck(simple, simpleRule_f);
    if (code != FILE_CODE_SUCCESS)
        return code;
    if (UtlStringEqual(simple, ".") || UtlStringEqual(simple, ".."))
        return FILE_CODE_SIMPLE_INVALID;
    return FILE_CODE_SUCCESS;
}

// Parses a name into its parts (a code, 0 when it parsed).
uint32_t parse(const char *text, fileNameT *parts)
{
    *parts = {};
    char name[FILE_NAME_MAX + 1];
    if (FileNameNormalise(text, name, FILE_NAME_MAX, FALSE) != FILE_CODE_SUCCESS)
        return FILE_CODE_NAME_TOO_LONG;
    const uint32_t length = UtlStringLength(name);
    if (length == 0)
        return FILE_CODE_NAME_EMPTY;
    if (UtlStringCountChar(name, ':') > 1)
        return FILE_CODE_NAME_INVALID;

    // unit "/" device ":" rest
    const uint32_t colon = lastIndexOf(name, length, ':');
    const char *rest = name;
    uint32_t restLength = length;
    uint32_t code = FILE_CODE_SUCCESS;
    if (colon < length) {
        if (UtlStringCountCharBounded(name, '/', colon) > 1)
            return FILE_CODE_UNIT_INVALID;
        const uint32_t slash = lastIndexOf(name, colon, '/');
        const uint32_t deviceAt = slash < colon ? slash + 1 : 0;
        if (slash < colon) {
            partCopy(parts->unit, name, slash);
            codeKeep(&code, partCheck(name, slash, unitRule_f));
        }
        partCopy(parts->device, name + deviceAt, colon - deviceAt);
        codeKeep(&code, partCheck(name + deviceAt, colon - deviceAt, deviceRule_f));
        rest = name + colon + 1;
        restLength = length - colon - 1;
    }

    // path, then base "." extension; a final "." stays with the base.
    const uint32_t lastSlash = lastIndexOf(rest, restLength, '/');
    const uint32_t pathLength = lastSlash < restLength ? lastSlash + 1 : 0;
    partCopy(parts->path, rest, pathLength);
    codeKeep(&code, partCheck(rest, pathLength, pathRule_f));
    const char *simple = rest + pathLength;
    const uint32_t simpleLength = restLength - pathLength;
    uint32_t dot = lastIndexOf(simple, simpleLength, '.');
    if (dot + 1 == simpleLength)
        dot = simpleLength;
    partCopy(parts->base, simple, dot);
    codeKeep(&code, partCheck(simple, dot, baseRule_f));
    if (dot < simpleLength) {
        partCopy(parts->extension, simple + dot + 1, simpleLength - dot - 1);
        codeKeep(&code, partCheck(simple + dot + 1, simpleLength - dot - 1, extensionRule_f));
    }
    if (parts->unit[0] == '\0' && parts->device[0] == '\0' && pathLength == 0 && simpleLength == 0)
        return FILE_CODE_NAME_EMPTY;
    if (simpleLength != 0)
        codeKeep(&code, simpleCheck(simple));  // the tail of name: NUL-terminated
    return code;
}

}  // namespace

uint32_t FileNameNormalise(const char *text, char *out, uint32_t size, BOOL dirForm)
{
    uint32_t length = 0;
    uint32_t first = UtlStringTrim(text, &length);
    if (length >= 2 && text[first] == '"' && text[first + length - 1] == '"') {
        uint32_t inner = 0;
        first += 1 + UtlStringTrimBounded(text + first + 1, length - 2, &inner);
        length = inner;
    }
    const char *from = text + first;
    // Characters before the last ":" are lower-cased (none without one).
    uint32_t colon = lastIndexOf(from, length, ':');
    if (colon == length)
        colon = 0;
    textWriterT writer = {out, size, 0, FALSE};
    out[0] = '\0';
    for (uint32_t index = 0; index < length; ++index) {
        char character = from[index];
        if (charClass(character) == charClassT::separator)
            character = '/';
        else if (index < colon)
            character = static_cast<char>(UtlCharToLower(static_cast<uint8_t>(character)));
        textPut(&writer, character);
    }
    // The directory form ends in "/": the last character gives way when full.
    if (dirForm && (writer.used == 0 || out[writer.used - 1] != '/')) {
        if (writer.used == size && size > 0)
            out[size - 1] = '/';
        textPut(&writer, '/');
    }
    return writer.cut ? FILE_CODE_TRUNCATED : FILE_CODE_SUCCESS;
}

uint32_t FileNameCompose(const fileNameT *parts, char *out, uint32_t size)
{
    const char separator =
        UtlStringCountChar(parts->path, '\\') > UtlStringCountChar(parts->path, '/') ? '\\' : '/';
    textWriterT writer = {out, size, 0, FALSE};
    out[0] = '\0';
    uint32_t code = FILE_CODE_SUCCESS;
    if (parts->unit[0] != '\0') {
        codeKeep(&code, partCheck(parts->unit, unitRule_f));
        textPut(&writer, parts->unit);
        textPut(&writer, separator);
    }
    if (parts->device[0] != '\0') {
        codeKeep(&code, partCheck(parts->device, deviceRule_f));
        textPut(&writer, parts->device);
    }
    if (parts->device[0] != '\0' || parts->unit[0] != '\0')
        textPut(&writer, ':');
    if (parts->path[0] != '\0') {
        codeKeep(&code, partCheck(parts->path, pathRule_f));
        textPut(&writer, parts->path);
        const char last = parts->path[UtlStringLength(parts->path) - 1];
        if (charClass(last) != charClassT::separator)
            textPut(&writer, separator);
    }
    if (parts->base[0] != '\0') {
        codeKeep(&code, partCheck(parts->base, baseRule_f));
        textPut(&writer, parts->base);
    }
    if (parts->extension[0] != '\0') {
        codeKeep(&code, partCheck(parts->extension, extensionRule_f));
        textPut(&writer, '.');
        textPut(&writer, parts->extension);
    }
    if (writer.cut)
        codeKeep(&code, FILE_CODE_TRUNCATED);
    return code;
}

void FileNameMerge(fileNameT *parts, const fileNameT *defaults, uint32_t mask)
{
    const auto fill = [mask](uint32_t bit, auto &field, const auto &from) {
        if ((mask & bit) != 0 && field[0] == '\0')
            UtlStringCopy(field, from);
    };
    fill(FILE_PART_UNIT, parts->unit, defaults->unit);
    fill(FILE_PART_DEVICE, parts->device, defaults->device);
    fill(FILE_PART_PATH, parts->path, defaults->path);
    fill(FILE_PART_BASE, parts->base, defaults->base);
    fill(FILE_PART_EXTENSION, parts->extension, defaults->extension);
    if (mask == 0) {
        if (UtlStringEqual(parts->base, "*"))
            UtlStringCopy(parts->base, defaults->base);
        if (UtlStringEqual(parts->extension, "*"))
            UtlStringCopy(parts->extension, defaults->extension);
    }
}

void FileNameSimpleSplit(const char *simple, char (&base)[FILE_BASE_MAX + 1],
                         char (&extension)[FILE_EXTENSION_MAX + 1])
{
    const uint32_t length = UtlStringLength(simple);
    uint32_t dot = lastIndexOf(simple, length, '.');
    if (dot + 1 == length)
        dot = length;
    partCopy(base, simple, dot);
    partCopy(extension, simple + (dot < length ? dot + 1 : length),
             dot < length ? length - dot - 1 : 0);
}

BOOL FileNameIsReserved(const char *base)
{
    static constexpr const char *reserved[] = {"aux", "con", "nul", "prn"};
    for (const char *name : reserved)
        if (UtlStringCaseEqual(base, name))
            return TRUE;
    // "com1" to "com9" and "lpt1" to "lpt9"
    const BOOL numbered = UtlStringLength(base) == 4 && base[3] >= '1' && base[3] <= '9';
    return numbered && (UtlStringCaseEqualBounded(base, "com", 3) ||
                        UtlStringCaseEqualBounded(base, "lpt", 3));
}

BOOL FileNameIsLocal(const fileNameT *parts)
{
    return parts->unit[0] == '\0' || UtlStringEqual(parts->unit, "1") ? TRUE : FALSE;
}

BOOL FileNameHasWildcard(const char *text)
{
    return UtlStringFindAnyOf(text, "*?|") != nullptr ? TRUE : FALSE;
}

BOOL FileNameParseInto(const char *text, fileNameT *parts, fileStatusT *status)
{
    const uint32_t code = parse(text, parts);
    FileStatusSet(status, code);
    return code == FILE_CODE_SUCCESS ? TRUE : FALSE;
}
