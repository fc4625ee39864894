// The big-endian images of the monitor (112 bytes), reading (12 bytes) and
// status event (32 bytes) records.
#include <algorithm>
#include <cstring>

#include "envmon_interface.h"
#include "utl_wire.h"

namespace {

// Offsets of the monitor image; bytes 105..111 are padding.
constexpr uint32_t idAt_f = 0;
constexpr uint32_t nameAt_f = 4;
constexpr uint32_t kindAt_f = 36;
constexpr uint32_t ownerAt_f = 40;
constexpr uint32_t numberAt_f = 44;
constexpr uint32_t classAt_f = 48;
constexpr uint32_t decimalsAt_f = 52;
constexpr uint32_t upperAt_f = 56;
constexpr uint32_t lowerAt_f = 60;
constexpr uint32_t nominalAt_f = 64;
constexpr uint32_t moduleAt_f = 68;
constexpr uint32_t upperTextAt_f = 72;
constexpr uint32_t nominalTextAt_f = 83;
constexpr uint32_t lowerTextAt_f = 94;

// Offsets of the event image.
constexpr uint32_t eventIdAt_f = 0;
constexpr uint32_t eventFlagAt_f = 4;
constexpr uint32_t eventReadingAt_f = 8;
constexpr uint32_t eventTextAt_f = 20;

template <size_t N>
void textPut(uint8_t *at, const std::array<char, N> &text)
{
    std::memcpy(at, text.data(), N);
    at[N - 1] = 0;
}

// Copies the field and ends it with a NUL within the field.
template <size_t N>
void textGet(const uint8_t *at, std::array<char, N> *text)
{
    std::memcpy(text->data(), at, N);
    (*text)[N - 1] = 0;
}

void readingPut(uint8_t *at, const envmonReadingT *reading)
{
    UtlWirePutU32(at, reading->valid);
    UtlWirePutU32(at + 4, reading->decimals);
    UtlWirePutU32(at + 8, static_cast<uint32_t>(reading->value));
}

void readingGet(const uint8_t *at, envmonReadingT *reading)
{
    reading->valid = UtlWireGetU32(at);
    reading->decimals = UtlWireGetU32(at + 4);
    reading->value = static_cast<int32_t>(UtlWireGetU32(at + 8));
}

}  // namespace

void EnvmonMonitorEncode(const envmonMonitorT *monitor,
                         uint8_t (&image)[ENVMON_MONITOR_RECORD_SIZE])
{
    std::fill(std::begin(image), std::end(image), 0);
    UtlWirePutU32(image + idAt_f, monitor->id);
    textPut(image + nameAt_f, monitor->name);
    UtlWirePutU32(image + kindAt_f, monitor->kind);
    UtlWirePutU32(image + ownerAt_f, monitor->owner);
    UtlWirePutU32(image + numberAt_f, monitor->number);
    UtlWirePutU32(image + classAt_f, monitor->monitorClass);
    UtlWirePutU32(image + decimalsAt_f, monitor->decimals);
    UtlWirePutU32(image + upperAt_f, static_cast<uint32_t>(monitor->upper));
    UtlWirePutU32(image + lowerAt_f, static_cast<uint32_t>(monitor->lower));
    UtlWirePutU32(image + nominalAt_f, static_cast<uint32_t>(monitor->nominal));
    UtlWirePutU32(image + moduleAt_f, monitor->module);
    textPut(image + upperTextAt_f, monitor->upperText);
    textPut(image + nominalTextAt_f, monitor->nominalText);
    textPut(image + lowerTextAt_f, monitor->lowerText);
}

void EnvmonMonitorDecode(const uint8_t (&image)[ENVMON_MONITOR_RECORD_SIZE],
                         envmonMonitorT *monitor)
{
    monitor->id = UtlWireGetU32(image + idAt_f);
    textGet(image + nameAt_f, &monitor->name);
    monitor->kind = UtlWireGetU32(image + kindAt_f);
    monitor->owner = UtlWireGetU32(image + ownerAt_f);
    monitor->number = UtlWireGetU32(image + numberAt_f);
    monitor->monitorClass = UtlWireGetU32(image + classAt_f);
    monitor->decimals = UtlWireGetU32(image + decimalsAt_f);
    monitor->upper = static_cast<int32_t>(UtlWireGetU32(image + upperAt_f));
    monitor->lower = static_cast<int32_t>(UtlWireGetU32(image + lowerAt_f));
    monitor->nominal = static_cast<int32_t>(UtlWireGetU32(image + nominalAt_f));
    monitor->module = UtlWireGetU32(image + moduleAt_f);
    textGet(image + upperTextAt_f, &monitor->upperText);
    textGet(image + nominalTextAt_f, &monitor->nominalText);
    textGet(image + lowerTextAt_f, &monitor->lowerText);
}

void EnvmonReadingEncode(const envmonReadingT *reading,
                         uint8_t (&image)[ENVMON_READING_RECORD_SIZE])
{
    readingPut(image, reading);
}

void EnvmonReadingDecode(const uint8_t (&image)[ENVMON_READING_RECORD_SIZE],
                         envmonReadingT *reading)
{
    readingGet(image, reading);
}

void EnvmonEventEncode(const envmonEventT *event, uint8_t (&image)[ENVMON_EVENT_RECORD_SIZE])
{
    UtlWirePutU32(image + eventIdAt_f, event->id);
    UtlWirePutU32(image + eventFlagAt_f, event->flag);
    readingPut(image + eventReadingAt_f, &event->reading);
    textPut(image + eventTextAt_f, event->text);
}

void EnvmonEventDecode(const uint8_t (&image)[ENVMON_EVENT_RECORD_SIZE], envmonEventT *event)
{
    event->id = UtlWireGetU32(image + eventIdAt_f);
    event->flag = UtlWireGetU32(image + eventFlagAt_f);
    readingGet(image + eventReadingAt_f, &event->reading);
    textGet(image + eventTextAt_f, &event->text);
}
