// The terminal output: each record a definition takes is rendered in the
// definition's format and zone and written to its asyn port. Records that
// cannot be written yet (the port not attached, the port or the pool
// refusing) are held in the definition's store and written first, oldest
// first, once the port takes output again.
#include <array>
#include <cstring>

#include "logint.h"
#include "mono.h"
#include "shim_asyn.h"

namespace {

static_assert(sizeof(switchPktT) + LOG_RENDER_SIZE <= MONO_APP_BUFFER_USER_SIZE,
              "a rendered record fits one output buffer");

// Set while a definition's port is being written to: a record logged
// meanwhile (by the port's own path) is held rather than written out of
// order.
std::array<bool, LOG_OUTPUT_SLOTS> writing_f{};

uint32_t formatOf_f(const logOutputDefT *definition)
{
    return definition->format >= LOG_FORMAT_SUMMARY && definition->format <= LOG_FORMAT_MSGONLY
               ? definition->format
               : LOG_FORMAT_SUMMARY;
}

// Renders the record into a pool buffer and queues it on the port: TRUE
// when the port took it (the shim then owns the buffer).
bool recordWrite_f(uint32_t port, const logOutputDefT *definition, const logRecordT *record)
{
    char text[LOG_RENDER_SIZE];
    logRecordFormat(text, sizeof text, record, formatOf_f(definition), definition->zone);
    const uint32_t length = static_cast<uint32_t>(strnlen(text, sizeof text));
    if (length == 0)
        return true;
    void *area = monoAppBufferTryGet();
    if (area == nullptr)
        return false;
    auto *buffer = static_cast<switchPktT *>(area);
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memcpy(buffer->data, text, length);
    buffer->length = static_cast<uint16_t>(length);
    buffer->totalLength = length;
    if (asynLineTransmit(port, buffer) == ASYN_OK)
        return true;
    monoAppBufferChainFree(buffer);
    return false;
}

// Writes the held records oldest first, each leaving the store once the
// port took it: TRUE when none is left.
bool heldWrite_f(uint32_t number, uint32_t port, const logOutputDefT *definition)
{
    logRecordT record{};
    uint32_t sequence = 0;
    while (logStoreGet(number, 1, &sequence, &record) != 0) {
        // A record the store cannot let go of would be written forever.
        if (!recordWrite_f(port, definition, &record) || logStoreDelete(number, sequence) == 0)
            return false;
    }
    return true;
}

// Keeps a record for later; the store drops its oldest when full.
uint32_t hold_f(uint32_t number, const logRecordT *record)
{
    logStoreAdd(number, record);
    return 0;
}

// The definition's port, attaching it when it is not (or when the
// definition was changed to another port): FALSE when it cannot be
// attached.
bool portOf_f(uint32_t number, const logOutputDefT *definition, uint32_t *port)
{
    if (logAsynAttachedPortGet(number, port) != 0) {
        if (*port == definition->asyn)
            return true;
        logAsynDetach(number);
    }
    return logAsynAttach(number, definition) != 0 && logAsynAttachedPortGet(number, port) != 0;
}

}  // namespace

uint32_t logAsynOutput(uint32_t number, logOutputDefT *definition, const logRecordT *record)
{
    if (definition == nullptr || record == nullptr || number >= LOG_OUTPUT_SLOTS)
        return 0;
    if (writing_f[number])
        return hold_f(number, record);
    uint32_t port = 0;
    if (!portOf_f(number, definition, &port)) {
        logWork_g = logWork_g | LOG_WORK_ASYN;
        return hold_f(number, record);
    }
    writing_f[number] = true;
    const bool written = heldWrite_f(number, port, definition) && recordWrite_f(port, definition, record);
    writing_f[number] = false;
    return written ? 1 : hold_f(number, record);
}

uint32_t logAsynFlush(uint32_t number, logOutputDefT *definition)
{
    uint32_t port = 0;
    if (definition == nullptr || number >= LOG_OUTPUT_SLOTS || writing_f[number] ||
        !portOf_f(number, definition, &port))
        return 0;
    writing_f[number] = true;
    const bool emptied = heldWrite_f(number, port, definition);
    writing_f[number] = false;
    return emptied ? 1 : 0;
}

void logAsynRelease(uint32_t number, logOutputDefT *)
{
    logAsynDetach(number);
}
