// The print engine's sink: each flushed print record for a TTY becomes an
// output buffer on that TTY's queue, or is freed. Either way the record is
// consumed here, so that no pool buffer is left behind.
#include <cstring>

#include "mono.h"
#include "tty_output.h"
#include "utlprint.h"

namespace {

static_assert(sizeof(switchPktT) + UTL_PRINT_CHUNK_SIZE <= MONO_APP_BUFFER_USER_SIZE,
              "a print record's text fits an output buffer");

// The record's text, or nullptr when the length is more than a print
// chunk or the text the record names does not lie inside its pool buffer.
const char *recordText_f(const utlPrintRecordT *record, uint32_t length)
{
    const auto *start = reinterpret_cast<const char *>(record);
    const char *text = record->ttyData;
    if (length > UTL_PRINT_CHUNK_SIZE || text < start || text > start + MONO_APP_BUFFER_USER_SIZE ||
        length > static_cast<uint32_t>(start + MONO_APP_BUFFER_USER_SIZE - text))
        return nullptr;
    return text;
}

// Under buffer shortage output waiting at --More-- drains, and print output
// is dropped where it is least needed: for a network login, and for
// everybody once the pool is low. TRUE when the record is to be dropped.
bool shortageDrop_f(ttySessionT *session)
{
    if (!ttyOutputPoolShort())
        return false;
    if (session->outputQueue.next != &session->outputQueue) {
        session->pagerAllowance = 0;
        session->moreShown = 0;
        ttyOutputRetry(session->ttyNumber);
    }
    return monoAppBufferFreeCountGet() <= monoAppBufferLevel3Get() || session->kind == TTY_KIND_NETWORK;
}

// The record itself becomes the output buffer: its text moves behind the
// packet fields.
switchPktT *bufferOfRecord_f(void *record, const char *text, uint32_t length)
{
    auto *buffer = static_cast<switchPktT *>(record);
    auto *area = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memmove(area, text, length);
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->data = area;
    buffer->length = static_cast<uint16_t>(length);
    return buffer;
}

}  // namespace

uint32_t ttyOutputDeliver(void *record, uint32_t lengthAndFlag, uint32_t reserved, uint32_t tty)
{
    (void)reserved;
    if (record == nullptr)
        return 1;
    const uint32_t length = lengthAndFlag - TTY_OUTPUT_LENGTH_FLAG;
    const char *text = lengthAndFlag >= TTY_OUTPUT_LENGTH_FLAG
                           ? recordText_f(static_cast<const utlPrintRecordT *>(record), length)
                           : nullptr;
    ttySessionT *session = tty >= TTY_FIRST ? ttySessionFind(tty) : nullptr;
    // What a command prints after its user quit its output is not shown.
    if (text == nullptr || tty < TTY_FIRST ||
        (session != nullptr && (session->outputQuit != 0 || shortageDrop_f(session)))) {
        monoAppBufferFree(record);
        return 1;
    }
    if (session == nullptr) {
        // An open TTY number nobody attached keeps its output in its record.
        const bool kept = ttySessionExists(tty);
        if (kept)
            ttyOutputRecord(tty, text, length);
        monoAppBufferFree(record);
        return kept ? 0 : 1;
    }
    switchPktT *buffer = bufferOfRecord_f(record, text, length);
    const bool pageable = session->commandBusy != 0 && (session->promptFlags & TTY_PROMPT_FLAG_PRINTING) == 0;
    ttyOutputPageableSet(buffer, pageable ? TTY_OUTPUT_PAGEABLE : 0);
    // Output a command prints never stops the typing of its own user.
    const uint8_t submitted = session->lineSubmitted;
    session->lineSubmitted = 1;
    ttyConnectionForward(tty, buffer);
    session = ttySessionFind(tty);
    if (session != nullptr)
        session->lineSubmitted = submitted;
    return 0;
}

uint32_t ttyOutputSend(void *buffer, uint32_t lengthAndFlag, uint32_t reserved, uint32_t tty)
{
    return ttyOutputDeliver(buffer, lengthAndFlag, reserved, tty);
}
