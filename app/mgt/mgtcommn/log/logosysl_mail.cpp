// The mail output: records an EMAIL definition takes are rendered into a
// batch, a chain of pool buffers; a full batch, or one closed at once by a
// record above the definition's maximum queue severity, waits for the main
// loop, which hands it to the mailer addressed to the definition's "to".
#include <array>
#include <cstring>
#include <vector>

#include "logint.h"
#include "mail.h"
#include "mono.h"

namespace {

constexpr char MAIL_SUBJECT[] = "Log messages";
// The text one buffer of a batch holds, behind its packet fields; a
// record's rendering never straddles two buffers.
constexpr uint32_t BUFFER_TEXT_MAX = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);
static_assert(LOG_RENDER_SIZE <= BUFFER_TEXT_MAX, "a rendered record fits one batch buffer");
// Generation nested this deep (a record logged while another is being
// delivered) leaves the batch open for the next record.
constexpr uint32_t NESTING_LIMIT = 2;

struct batchT {
    switchPktT *chain;
    switchPktT *last;
    uint32_t count;
};
std::array<batchT, LOG_OUTPUT_SLOTS> batches_f{};

struct waitingT {
    uint32_t number;
    switchPktT *chain;
};
std::vector<waitingT> waiting_f;
// Set while batches are handed to the mailer: a record logged meanwhile
// joins the open batch instead of closing it.
bool sending_f = false;

bool numberValid_f(uint32_t number)
{
    return number >= LOG_OUTPUT_FIRST && number <= LOG_OUTPUT_LAST;
}

switchPktT *bufferNew_f()
{
    void *area = monoAppBufferTryGet();
    if (area == nullptr)
        return nullptr;
    auto *buffer = static_cast<switchPktT *>(area);
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    return buffer;
}

// The buffer of the batch with room for length more characters, chaining
// a new one when the last is too full; nullptr when the pool has none.
switchPktT *roomFor_f(batchT *batch, uint32_t length)
{
    if (batch->last != nullptr && batch->last->length + length <= BUFFER_TEXT_MAX)
        return batch->last;
    switchPktT *buffer = bufferNew_f();
    if (buffer == nullptr)
        return nullptr;
    if (batch->last == nullptr)
        batch->chain = buffer;
    else
        batch->last->nextBuffer = buffer;
    batch->last = buffer;
    return buffer;
}

uint32_t formatOf_f(const logOutputDefT *definition)
{
    return definition->format >= LOG_FORMAT_SUMMARY && definition->format <= LOG_FORMAT_MSGONLY
               ? definition->format
               : LOG_FORMAT_SUMMARY;
}

// Closes the open batch of number and puts it on the waiting list.
void batchClose_f(uint32_t number)
{
    batchT &batch = batches_f[number];
    if (batch.chain == nullptr)
        return;
    batch.chain->totalLength = 0;
    for (const switchPktT *buffer = batch.chain; buffer != nullptr; buffer = buffer->nextBuffer)
        batch.chain->totalLength += buffer->length;
    waiting_f.push_back({number, batch.chain});
    batch = {};
    logWork_g = logWork_g | LOG_WORK_MAIL;
}

}  // namespace

uint32_t logMailOutput(uint32_t number, logOutputDefT *definition, const logRecordT *record)
{
    if (!numberValid_f(number) || definition == nullptr || record == nullptr)
        return 0;
    char text[LOG_RENDER_SIZE];
    logRecordFormat(text, sizeof text, record, formatOf_f(definition), LOG_UTC_OFFSET_DEFAULT);
    const auto length = static_cast<uint32_t>(strnlen(text, sizeof text));
    batchT &batch = batches_f[number];
    switchPktT *buffer = roomFor_f(&batch, length);
    if (buffer == nullptr)
        return 0;
    std::memcpy(buffer->data + buffer->length, text, length);
    buffer->length = static_cast<uint16_t>(buffer->length + length);
    ++batch.count;
    const bool due = batch.count >= definition->messages ||
                     (record->severity & LOG_SEVERITY_MASK) > definition->maxQueueSeverity;
    if (due && logGlobal_g.nesting < NESTING_LIMIT && !sending_f)
        batchClose_f(number);
    return 1;
}

uint32_t logMailFlush(uint32_t number)
{
    if (!numberValid_f(number))
        return 0;
    batchClose_f(number);
    return 1;
}

void logMailSend()
{
    sending_f = true;
    std::vector<waitingT> taken;
    taken.swap(waiting_f);
    for (const waitingT &batch : taken) {
        const logOutputDefT *definition = logOutputGet(batch.number);
        if (definition == nullptr || definition->type != LOG_DEST_EMAIL)
            monoAppBufferChainFree(batch.chain);
        else
            mailSubmit(definition->to, 0, MAIL_SUBJECT, nullptr, batch.chain, nullptr);
    }
    sending_f = false;
    logWork_g = logWork_g & ~LOG_WORK_MAIL;
}

void logMailRelease(uint32_t number, logOutputDefT *)
{
    if (!numberValid_f(number))
        return;
    if (batches_f[number].chain != nullptr)
        monoAppBufferChainFree(batches_f[number].chain);
    batches_f[number] = {};
    std::erase_if(waiting_f, [number](const waitingT &batch) {
        if (batch.number != number)
            return false;
        monoAppBufferChainFree(batch.chain);
        return true;
    });
}

uint32_t logMailWaitingCountGet()
{
    return static_cast<uint32_t>(waiting_f.size());
}

uint32_t logMailOpenCountGet(uint32_t number)
{
    return numberValid_f(number) ? batches_f[number].count : 0;
}
