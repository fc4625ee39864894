// A page object's value turned into the text the page shows, once, when the
// field is added: every later read is a plain text.
#include <cstring>

#include "guiobject.h"
#include "utlsprint.h"

namespace {

const char *const months_f[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The bytes as a text: up to `length` and never past the first NUL.
uint32_t bytes_f(const void *value, uint32_t length, char *text, uint32_t size)
{
    const uint32_t room = size - 1;
    const uint32_t cut = length < room ? length : room;
    const void *end = std::memchr(value, '\0', cut);
    const uint32_t count = end != nullptr ? static_cast<uint32_t>(static_cast<const char *>(end) -
                                                                  static_cast<const char *>(value))
                                          : cut;
    std::memcpy(text, value, count);
    text[count] = '\0';
    return count + 1;
}

uint32_t number_f(const void *value, uint32_t length)
{
    switch (length) {
    case 1:
        return *static_cast<const uint8_t *>(value);
    case 2: {
        uint16_t half = 0;
        std::memcpy(&half, value, sizeof half);
        return half;
    }
    default: {
        uint32_t word = 0;
        std::memcpy(&word, value, sizeof word);
        return word;
    }
    }
}

uint32_t lengthError_f(uint32_t length, char *text, uint32_t size)
{
    return utlSnprint(text, size, "error: length %u incorrect", length) + 1;
}

uint32_t address_f(const void *value, uint32_t length, char *text, uint32_t size)
{
    if (length != 4)
        return lengthError_f(length, text, size);
    utlSnprint(text, size, "%I", number_f(value, length), 1u);
    if (char *blank = std::strchr(text, ' '); blank != nullptr)
        *blank = '\0';
    return static_cast<uint32_t>(std::strlen(text)) + 1;
}

uint32_t flag_f(const void *value, uint32_t length, char *text, uint32_t size)
{
    if (length == 0 || length > 4)
        return lengthError_f(length, text, size);
    bool on = false;
    for (uint32_t i = 0; i < length; ++i)
        on = on || static_cast<const uint8_t *>(value)[i] != 0;
    return utlSnprint(text, size, "%s", on ? "1" : "0") + 1;
}

uint32_t month_f(const void *value, uint32_t length, char *text, uint32_t size)
{
    const uint32_t month = length == 1 ? *static_cast<const uint8_t *>(value) : 0;
    if (length != 1 || month < 1 || month > 12)
        return utlSnprint(text, size, "error: length %u or value %u incorrect", length, month) + 1;
    return utlSnprint(text, size, "%s", months_f[month - 1]) + 1;
}

// A day, hour or minute in two digits; a year of the century after "20".
// Another length or a value out of range leaves the bytes as the text.
uint32_t twoDigits_f(uint32_t type, const void *value, uint32_t length, char *text, uint32_t size)
{
    const uint32_t number = length == 1 ? *static_cast<const uint8_t *>(value) : 0;
    const uint32_t limit = type == GUI_FIELD_DAY ? 31 : 99;
    if (length != 1 || number > limit)
        return bytes_f(value, length, text, size);
    const char *prefix = type == GUI_FIELD_DAY ? "" : "20";
    return utlSnprint(text, size, number < 10 ? "%s0%u" : "%s%u", prefix, number) + 1;
}

uint32_t interface_f(const void *value, uint32_t length, char *text, uint32_t size)
{
    if (length != 8)
        return lengthError_f(length, text, size);
    uint32_t pair[2] = {0, 0};
    std::memcpy(pair, value, sizeof pair);
    return utlSnprint(text, size, "%j", pair[0], pair[1], 0) + 1;
}

}  // namespace

uint32_t guiFieldTextMake(uint32_t type, const void *value, uint32_t length, char *text, uint32_t size)
{
    switch (type) {
    case GUI_FIELD_TEXT_READY:
    case 3:
    case 4:
        return bytes_f(value, length, text, size);
    case GUI_FIELD_ADDRESS:
        return address_f(value, length, text, size);
    case GUI_FIELD_NUMBER:
        if (length != 1 && length != 2 && length != 4)
            return lengthError_f(length, text, size);
        return utlSnprint(text, size, "%u", number_f(value, length)) + 1;
    case GUI_FIELD_FLAG:
        return flag_f(value, length, text, size);
    case GUI_FIELD_MAC:
        if (length != 6)
            return lengthError_f(length, text, size);
        return utlSnprint(text, size, "<nobr>%E</nobr>", value) + 1;
    case GUI_FIELD_MONTH:
        return month_f(value, length, text, size);
    case GUI_FIELD_DAY:
    case GUI_FIELD_YEAR:
        return twoDigits_f(type, value, length, text, size);
    case GUI_FIELD_INTERFACE:
        return interface_f(value, length, text, size);
    default:
        return bytes_f(value, length, text, size);
    }
}
