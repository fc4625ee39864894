// Number lists and ranges: the list readers, range-list and flat-list
// helpers, and port notation.
#include "utlval.h"

#include "sysmod.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlstr.h"


namespace {

constexpr uint32_t LIST_DIGITS_MAX = 4;
constexpr uint32_t BYTE_MAX = 255;
constexpr uint32_t ADD_FULL = 2;

// How a reader stores what it read.
enum class ListShape { ranges, values };

struct ListReaderT {
    ListShape shape;
    uint32_t digitsMax;
    uint32_t min;
    uint32_t max;
    uint32_t *list;
    uint32_t capacity;
    uint32_t *count;
};

uint32_t digitCount(uint32_t value)
{
    uint32_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Converts the collected digits; code 2 when they are not a number in bounds.
uint32_t numberTake(const ListReaderT *reader, const char *digits, uint32_t length, uint32_t *value)
{
    const utlTokenT text{digits, length};
    if (length > reader->digitsMax || !utlCmdNumberGet(&text, value)) return UTL_CMD_LIST_BAD_NUMBER;
    if (*value < reader->min || *value > reader->max) return UTL_CMD_LIST_BAD_NUMBER;
    return UTL_CMD_LIST_OK;
}

uint32_t storeRange(const ListReaderT *reader, uint32_t low, uint32_t high, bool isRange)
{
    if (reader->shape == ListShape::ranges) {
        const uint32_t added =
            isRange ? utlCmdRangeListRangeAdd(low, high, reader->count, reader->list, reader->capacity)
                    : utlCmdRangeListValueAdd(reader->count, reader->list, reader->capacity, low);
        if (added == ADD_FULL) return UTL_CMD_LIST_BAD_NUMBER;
        if (added == 0) return isRange ? UTL_CMD_LIST_BAD_RANGE : UTL_CMD_LIST_TWICE;
        return UTL_CMD_LIST_OK;
    }
    const uint32_t added = utlCmdValueRangeAdd(low, high, reader->count, reader->list, reader->capacity);
    if (added == ADD_FULL) return UTL_CMD_LIST_BAD_NUMBER;
    return added == 0 ? UTL_CMD_LIST_TWICE : UTL_CMD_LIST_OK;
}

// The shared state machine: 0 expects a number, 1 collects it, 2 expects the
// upper end of a range, 3 collects it.
uint32_t listRead(const ListReaderT *reader, const utlTokenT *token)
{
    *reader->count = 0;
    utlTokenT rest = *token;
    uint32_t state = 0;
    const char *digits = rest.strPt;
    uint32_t digitLength = 0;
    uint32_t low = 0;
    for (;;) {
        char c = 0;
        const uint32_t kind = utlCmdListCharGet(&rest, &c);
        if (kind == UTL_CMD_LIST_END && state == 0 && *reader->count == 0 && token->length == 0) {
            return UTL_CMD_LIST_OK;
        }
        if (state == 0 || state == 2) {
            if (kind != UTL_CMD_LIST_DIGIT) return UTL_CMD_LIST_NOT_NUMBER;
            digits = rest.strPt - 1;
            digitLength = 1;
            state += 1;
            continue;
        }
        if (kind == UTL_CMD_LIST_DIGIT) {
            if (++digitLength > reader->digitsMax) return UTL_CMD_LIST_BAD_NUMBER;
            continue;
        }
        uint32_t value = 0;
        const uint32_t code = numberTake(reader, digits, digitLength, &value);
        if (code != UTL_CMD_LIST_OK) return code;
        if (state == 1 && kind == UTL_CMD_LIST_HYPHEN) {
            low = value;
            state = 2;
            continue;
        }
        if (kind != UTL_CMD_LIST_COMMA && kind != UTL_CMD_LIST_END) return UTL_CMD_LIST_BAD_CHAR;
        uint32_t stored = UTL_CMD_LIST_OK;
        if (state == 1) {
            stored = storeRange(reader, value, value, false);
        } else {
            if (value <= low) return UTL_CMD_LIST_BAD_RANGE;
            stored = storeRange(reader, low, value, true);
        }
        if (stored != UTL_CMD_LIST_OK) return stored;
        if (kind == UTL_CMD_LIST_END) return UTL_CMD_LIST_OK;
        state = 0;
    }
}

bool rangeHolds(const uint32_t *list, uint32_t count, uint32_t low, uint32_t high)
{
    for (uint32_t i = 0; i + 1 < count; i += 2) {
        if (low <= list[i + 1] && high >= list[i]) return true;
    }
    return false;
}

}  // namespace

uint32_t utlCmdListCharGet(utlTokenT *token, char *character)
{
    if (token->length == 0) {
        *character = '\0';
        return UTL_CMD_LIST_END;
    }
    const char c = *token->strPt++;
    --token->length;
    *character = c;
    if (c >= '0' && c <= '9') return UTL_CMD_LIST_DIGIT;
    if (c == ',') return UTL_CMD_LIST_COMMA;
    if (c == '-') return UTL_CMD_LIST_HYPHEN;
    if (c == '.') return UTL_CMD_LIST_DOT;
    return UTL_CMD_LIST_OTHER;
}

uint32_t utlCmdRangeListValueAdd(uint32_t *count, uint32_t *list, uint32_t capacity, uint32_t v)
{
    return utlCmdRangeListRangeAdd(v, v, count, list, capacity);
}

uint32_t utlCmdRangeListRangeAdd(uint32_t low, uint32_t high, uint32_t *count, uint32_t *list,
                                 uint32_t capacity)
{
    if (rangeHolds(list, *count, low, high)) return 0;
    if (*count + 2 > capacity) return ADD_FULL;
    list[(*count)++] = low;
    list[(*count)++] = high;
    return 1;
}

uint32_t utlCmdRangeListRemove(uint32_t v, uint32_t *list, uint32_t *count, uint32_t capacity)
{
    for (uint32_t i = 0; i + 1 < *count; i += 2) {
        const uint32_t low = list[i];
        const uint32_t high = list[i + 1];
        if (v < low || v > high) continue;
        if (low == high) {
            utlMemMove(&list[i], &list[i + 2], (*count - i - 2) * sizeof(uint32_t));
            *count -= 2;
        } else if (v == low) {
            list[i] = v + 1;
        } else if (v == high) {
            list[i + 1] = v - 1;
        } else {
            if (*count + 2 > capacity) return 0;
            utlMemMove(&list[i + 4], &list[i + 2], (*count - i - 2) * sizeof(uint32_t));
            list[i + 1] = v - 1;
            list[i + 2] = v + 1;
            list[i + 3] = high;
            *count += 2;
        }
        return 1;
    }
    return 0;
}

uint32_t utlCmdValueListAdd(uint32_t *count, uint32_t *list, uint32_t capacity, uint32_t v)
{
    if (utlCmdValueListHas(*count, list, v)) return UTL_CMD_LIST_TWICE;
    if (*count >= capacity) return ADD_FULL;
    list[(*count)++] = v;
    return 1;
}

uint32_t utlCmdValueRangeAdd(uint32_t low, uint32_t high, uint32_t *count, uint32_t *list,
                             uint32_t capacity)
{
    for (uint64_t v = low; v <= high; ++v) {
        const uint32_t added = utlCmdValueListAdd(count, list, capacity, static_cast<uint32_t>(v));
        if (added == ADD_FULL) return ADD_FULL;
        if (added != 1) return 0;
    }
    return 1;
}

uint32_t utlCmdValueListHas(uint32_t count, const uint32_t *list, uint32_t v)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (list[i] == v) return 1;
    }
    return 0;
}

uint32_t utlCmdNumberListParse(const utlTokenT *token, uint32_t *list, uint32_t capacity, uint32_t *count)
{
    const ListReaderT reader{ListShape::ranges, LIST_DIGITS_MAX, 0, UINT32_MAX, list, capacity, count};
    return listRead(&reader, token);
}

uint32_t utlCmdByteListParse(const utlTokenT *token, uint32_t *list, uint32_t capacity, uint32_t *count)
{
    const ListReaderT reader{ListShape::values, LIST_DIGITS_MAX, 0, BYTE_MAX, list, capacity, count};
    return listRead(&reader, token);
}

uint32_t utlCmdBoundedListParse(const utlTokenT *token, uint32_t min, uint32_t max, uint32_t *list,
                                uint32_t capacity, uint32_t *count)
{
    const ListReaderT reader{ListShape::values, digitCount(max), min, max, list, capacity, count};
    return listRead(&reader, token);
}

uint32_t utlCmdBoundedRangeListParse(const utlTokenT *token, uint32_t min, uint32_t max, uint32_t *list,
                                     uint32_t capacity, uint32_t *count)
{
    const ListReaderT reader{ListShape::ranges, digitCount(max), min, max, list, capacity, count};
    return listRead(&reader, token);
}

void utlCmdListErrorReport(const cmdContextT *context, const char *name, uint32_t code)
{
    constexpr uint32_t FIRST_LIST_MESSAGE = 67;  // code 1 .. 5 -> messages 67 .. 71
    if (code == UTL_CMD_LIST_OK || code > UTL_CMD_LIST_TWICE) return;
    utlCmdParamError(context, FIRST_LIST_MESSAGE + code - 1, name);
}

uint32_t utlCmdBoundedListGet(const cmdContextT *context, const char *name, const utlTokenT *token,
                              uint32_t min, uint32_t max, uint32_t *list, uint32_t capacity,
                              uint32_t *count)
{
    const uint32_t code = utlCmdBoundedListParse(token, min, max, list, capacity, count);
    utlCmdListErrorReport(context, name, code);
    return code == UTL_CMD_LIST_OK ? 1 : 0;
}

namespace {

constexpr uint32_t PORT_PART_DIGITS_MAX = 3;
constexpr uint32_t UNIT_LIMIT = 33;  // stack host ids 1 to 32 (0: this unit)
constexpr uint32_t BAY_LIMIT = 16;
constexpr uint32_t PORT_LIMIT = 256;

// Reads "." separated parts of up to 3 digits; returns the list code and the
// parts read (at most three).
uint32_t portPartsRead(const char *text, uint32_t length, uint32_t parts[3], uint32_t *partCount)
{
    *partCount = 0;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= length; ++i) {
        if (i < length && text[i] >= '0' && text[i] <= '9') continue;
        if (i < length && text[i] != '.') return UTL_CMD_LIST_BAD_CHAR;
        const uint32_t digits = i - start;
        if (digits == 0 || digits > PORT_PART_DIGITS_MAX || *partCount == 3) return UTL_CMD_LIST_BAD_NUMBER;
        uint32_t value = 0;
        for (uint32_t j = start; j < i; ++j) value = value * 10 + static_cast<uint32_t>(text[j] - '0');
        parts[(*partCount)++] = value;
        start = i + 1;
    }
    return UTL_CMD_LIST_OK;
}

// unit.bay.port from the parts read (the last is the port).
uint32_t portCompose(const uint32_t parts[3], uint32_t partCount, uint32_t *port)
{
    const uint32_t portNumber = parts[partCount - 1];
    const uint32_t bay = partCount >= 2 ? parts[partCount - 2] : 0;
    const uint32_t unit = partCount == 3 ? parts[0] : 0;
    if (unit >= UNIT_LIMIT || bay >= BAY_LIMIT || portNumber >= PORT_LIMIT) return UTL_CMD_LIST_BAD_NUMBER;
    *port = unit << 12 | bay << 8 | portNumber;
    return UTL_CMD_LIST_OK;
}

}  // namespace

uint32_t utlCmdPortParse(const utlTokenT *token, uint32_t *port)
{
    uint32_t parts[3];
    uint32_t partCount = 0;
    const uint32_t code = portPartsRead(token->strPt, token->length, parts, &partCount);
    if (code != UTL_CMD_LIST_OK) return code;
    const uint32_t wanted = sysHostIdSetFlag_g != 0 ? 3 : 1;
    if (partCount != wanted) return UTL_CMD_LIST_BAD_NUMBER;
    return portCompose(parts, partCount, port);
}

uint32_t utlCmdPortListParse(const utlTokenT *token, uint32_t *list, uint32_t capacity, uint32_t *count)
{
    *count = 0;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= token->length; ++i) {
        if (i < token->length && token->strPt[i] != ',') continue;
        const char *item = token->strPt + start;
        const uint32_t itemLength = i - start;
        if (itemLength == 0) return token->length == 0 ? UTL_CMD_LIST_OK : UTL_CMD_LIST_NOT_NUMBER;
        uint32_t hyphen = itemLength;
        for (uint32_t j = 0; j < itemLength; ++j) {
            if (item[j] == '-') {
                hyphen = j;
                break;
            }
        }
        uint32_t ends[2] = {};
        const uint32_t sides = hyphen < itemLength ? 2 : 1;
        for (uint32_t side = 0; side < sides; ++side) {
            const char *text = side == 0 ? item : item + hyphen + 1;
            const uint32_t length = side == 0 ? hyphen : itemLength - hyphen - 1;
            if (length == 0) return UTL_CMD_LIST_NOT_NUMBER;
            uint32_t parts[3];
            uint32_t partCount = 0;
            uint32_t code = portPartsRead(text, length, parts, &partCount);
            if (code == UTL_CMD_LIST_OK) code = portCompose(parts, partCount, &ends[side]);
            if (code != UTL_CMD_LIST_OK) return code;
        }
        const uint32_t added =
            sides == 1 ? utlCmdRangeListValueAdd(count, list, capacity, ends[0])
                       : (ends[1] <= ends[0] ? 0 : utlCmdRangeListRangeAdd(ends[0], ends[1], count, list, capacity));
        if (added == ADD_FULL) return UTL_CMD_LIST_BAD_NUMBER;
        if (added == 0) return sides == 1 ? UTL_CMD_LIST_TWICE : UTL_CMD_LIST_BAD_RANGE;
        start = i + 1;
    }
    return UTL_CMD_LIST_OK;
}
