// The page object builder: one open object at a time, finished objects
// kept in the page's list until the page is taken.
#include "guiobject.h"

#include <cstdarg>
#include <cstring>

#include "mono.h"
#include "utldtmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t GUI_MAC_SIZE = 6;

struct builderT {
    bool open = false;
    bool failed = false;
    guiObjectT object;
    std::vector<guiObjectT> page;
};
builderT builder_f;

bool lengthFits_f(uint32_t kind, uint32_t length)
{
    switch (kind) {
    case GUI_FIELD_TEXT:
        return length <= GUI_FIELD_TEXT_MAX;
    case GUI_FIELD_ADDRESS:
        return length == 4;
    case GUI_FIELD_FLAG:
        return length == 1 || length == 4;
    case GUI_FIELD_MAC:
        return length == GUI_MAC_SIZE;
    case GUI_FIELD_NUMBER:
        return length == 1 || length == 2 || length == 4;
    case GUI_FIELD_INTERFACE:
        return length == 8;
    case GUI_FIELD_DATA_MESSAGE:
        return true;
    default:
        return false;
    }
}

// The pool is down to its level-2 reserve, which a page must not eat into.
bool poolShort_f() { return monoAppBufferFreeCountGet() < monoAppBufferLevel2Get(); }

}  // namespace

uint32_t guiStartObject(uint32_t module, uint32_t kind)
{
    const bool wasOpen = builder_f.open;
    builder_f.open = true;
    builder_f.failed = false;
    builder_f.object = {module, kind, {}};
    return wasOpen ? 0 : 1;
}

uint32_t guiAddField(uint32_t field, uint32_t length, uint32_t kind, const void *value, uint32_t)
{
    if (!builder_f.open)
        return 0;
    if (value == nullptr || !lengthFits_f(kind, length) || poolShort_f()) {
        builder_f.failed = true;
        return 0;
    }
    if (kind == GUI_FIELD_DATA_MESSAGE) {
        // The message's bytes, block by block; its length must be the one given.
        const auto *message = static_cast<const utlDtmsgT *>(value);
        if (utlDtmsgIsValid(message) == 0 || utlDtmsgLengthGet(message) != length) {
            builder_f.failed = true;
            return 0;
        }
        std::vector<uint8_t> bytes;
        bytes.reserve(length);
        for (const utlDtmsgBlockT *block = message->first; block != nullptr; block = block->next)
            bytes.insert(bytes.end(), block->data, block->data + block->length);
        builder_f.object.fields.push_back({field, kind, std::move(bytes)});
        return 1;
    }
    const auto *bytes = static_cast<const uint8_t *>(value);
    builder_f.object.fields.push_back({field, kind, std::vector<uint8_t>(bytes, bytes + length)});
    return 1;
}

uint32_t guiAddText(uint32_t field, const char *text)
{
    return guiAddField(field, static_cast<uint32_t>(std::strlen(text)), GUI_FIELD_TEXT, text, 0);
}

uint32_t guiAddNumber(uint32_t field, uint32_t value)
{
    return guiAddField(field, sizeof value, GUI_FIELD_NUMBER, &value, 0);
}

uint32_t guiAddNumberShort(uint32_t field, uint32_t value)
{
    const auto half = static_cast<uint16_t>(value);
    return guiAddField(field, sizeof half, GUI_FIELD_NUMBER, &half, 0);
}

uint32_t guiAddNumberByte(uint32_t field, uint32_t value)
{
    const auto byte = static_cast<uint8_t>(value);
    return guiAddField(field, sizeof byte, GUI_FIELD_NUMBER, &byte, 0);
}

uint32_t guiAddAddress(uint32_t field, uint32_t address)
{
    return guiAddField(field, sizeof address, GUI_FIELD_ADDRESS, &address, 0);
}

uint32_t guiAddFlag(uint32_t field, uint32_t on)
{
    return guiAddField(field, sizeof on, GUI_FIELD_FLAG, &on, 0);
}

uint32_t guiAddFlagByte(uint32_t field, uint32_t on)
{
    const uint8_t byte = on != 0 ? 1 : 0;
    return guiAddField(field, sizeof byte, GUI_FIELD_FLAG, &byte, 0);
}

uint32_t guiAddMac(uint32_t field, const uint8_t *mac)
{
    return guiAddField(field, GUI_MAC_SIZE, GUI_FIELD_MAC, mac, 0);
}

uint32_t guiAddInterface(uint32_t field, uint32_t ifId, uint32_t logical)
{
    const uint32_t pair[2] = {ifId, logical};
    return guiAddField(field, sizeof pair, GUI_FIELD_INTERFACE, pair, 0);
}

uint32_t guiAddTextf(uint32_t field, const char *format, ...)
{
    char text[GUI_FIELD_TEXTF_SIZE];
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(text, sizeof text, format, arguments);
    va_end(arguments);
    return guiAddText(field, text);
}

uint32_t guiEndObject()
{
    if (!builder_f.open)
        return 0;
    builder_f.open = false;
    if (builder_f.failed)
        return 0;
    builder_f.page.push_back(std::move(builder_f.object));
    return 1;
}

std::vector<guiObjectT> guiObjectsTake()
{
    std::vector<guiObjectT> taken;
    taken.swap(builder_f.page);
    return taken;
}

uint32_t guiFieldNumber(const guiFieldT &field)
{
    switch (field.value.size()) {
    case 1:
        return field.value[0];
    case 2: {
        uint16_t number = 0;
        std::memcpy(&number, field.value.data(), sizeof number);
        return number;
    }
    case 4: {
        uint32_t number = 0;
        std::memcpy(&number, field.value.data(), sizeof number);
        return number;
    }
    default:
        return 0;
    }
}
