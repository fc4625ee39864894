// A page object's field as the GUI shows it, rendered from the copied value
// by the field's kind.
#include <cstdio>
#include <cstring>

#include "guiobject.h"

namespace {

std::string textOf_f(const std::vector<uint8_t> &value)
{
    // An empty field has no bytes to search (its data pointer may be null).
    if (value.empty())
        return {};
    const auto *bytes = reinterpret_cast<const char *>(value.data());
    const void *end = std::memchr(bytes, '\0', value.size());
    const size_t length = end != nullptr ? static_cast<const char *>(end) - bytes : value.size();
    return std::string(bytes, length);
}

std::string dottedOf_f(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}

std::string macOf_f(const std::vector<uint8_t> &value)
{
    std::string text;
    for (const uint8_t byte : value) {
        char pair[4];
        std::snprintf(pair, sizeof pair, text.empty() ? "%02x" : "-%02x", byte);
        text += pair;
    }
    return text;
}

std::string interfaceOf_f(const std::vector<uint8_t> &value)
{
    uint32_t pair[2] = {0, 0};
    std::memcpy(pair, value.data(), value.size() < sizeof pair ? value.size() : sizeof pair);
    char text[32];
    std::snprintf(text, sizeof text, "0x%x/%u", pair[0], pair[1]);
    return text;
}

}  // namespace

std::string guiFieldText(const guiFieldT &field)
{
    switch (field.kind) {
    case GUI_FIELD_TEXT:
    case GUI_FIELD_DATA_MESSAGE:
        return textOf_f(field.value);
    case GUI_FIELD_ADDRESS:
        return dottedOf_f(guiFieldNumber(field));
    case GUI_FIELD_FLAG:
        return guiFieldNumber(field) != 0 ? "1" : "0";
    case GUI_FIELD_MAC:
        return macOf_f(field.value);
    case GUI_FIELD_INTERFACE:
        return interfaceOf_f(field.value);
    default:
        return std::to_string(guiFieldNumber(field));
    }
}
