// The 404-byte image of an event record, big-endian.
#include <cstring>

#include "event_interface.h"
#include "utl_wire.h"

namespace {

// Offsets of the image.
constexpr uint32_t typeAt_f = 0;
constexpr uint32_t firstValueAt_f = 4;
constexpr uint32_t secondValueAt_f = 8;
constexpr uint32_t lineAt_f = 12;
constexpr uint32_t fileAt_f = 16;
constexpr uint32_t textAt_f = fileAt_f + EVENT_FILE_FIELD_SIZE;
static_assert(textAt_f == 145 && textAt_f + EVENT_TEXT_FIELD_SIZE == EVENT_DATA_SIZE);

// At most `limit` characters of text into a field whose other bytes are
// zero (the field holds more than limit bytes, so a NUL always follows).
void putText(uint8_t *at, const char *text, uint32_t limit)
{
    std::memcpy(at, text, strnlen(text, limit));
}

// A field's text, cut at `limit` characters when no NUL comes before.
template <size_t size>
void getText(const uint8_t *at, char (&text)[size])
{
    const size_t length = strnlen(reinterpret_cast<const char *>(at), size - 1);
    std::memcpy(text, at, length);
    text[length] = '\0';
}

}  // namespace

void EventDataEncode(const eventDataT *event, uint8_t (&image)[EVENT_DATA_SIZE])
{
    std::memset(image, 0, sizeof(image));
    UtlWirePutU32(image + typeAt_f, event->type);
    UtlWirePutU32(image + firstValueAt_f, event->firstValue);
    UtlWirePutU32(image + secondValueAt_f, event->secondValue);
    UtlWirePutU32(image + lineAt_f, event->line);
    putText(image + fileAt_f, event->file, EVENT_FILE_MAX);
    putText(image + textAt_f, event->text, EVENT_TEXT_MAX);
}

void EventDataDecode(const uint8_t (&image)[EVENT_DATA_SIZE], eventDataT *event)
{
    event->type = UtlWireGetU32(image + typeAt_f);
    event->firstValue = UtlWireGetU32(image + firstValueAt_f);
    event->secondValue = UtlWireGetU32(image + secondValueAt_f);
    event->line = UtlWireGetU32(image + lineAt_f);
    getText(image + fileAt_f, event->file);
    getText(image + textAt_f, event->text);
}
