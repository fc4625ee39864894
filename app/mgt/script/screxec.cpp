// One script line to the command processor: a queued command record in a
// pool buffer, run on the script's handle with manager privilege as a
// non-interactive line.
#include <cstring>
#include <new>

#include "cmd.h"
#include "mono.h"
#include "scrint.h"

namespace {

constexpr uint32_t NON_INTERACTIVE = 1;
constexpr uint32_t PRIVILEGED = 1;

}  // namespace

void scrCommandExecute(uint32_t handle, const char *text, uint32_t synchronous)
{
    void *buffer = monoAppBufferTryGet();
    if (buffer == nullptr || text == nullptr) {
        if (buffer != nullptr)
            monoAppBufferFree(buffer);
        return;
    }
    static_assert(sizeof(cmdQueuedCommandT) <= MONO_APP_BUFFER_USER_SIZE);
    auto *record = new (buffer) cmdQueuedCommandT{};
    const size_t length = strnlen(text, CMD_QUEUED_TEXT_MAX);
    std::memcpy(record->text, text, length);
    record->text[length] = '\r';
    record->text[length + 1] = '\0';
    record->textStart = record->text;
    record->writePosition = record->text + length;
    record->length = static_cast<uint16_t>(length + 1);
    if (synchronous != 0) {
        cmdProccessor(handle, record, NON_INTERACTIVE, PRIVILEGED);
        monoAppBufferFree(record);
        return;
    }
    cmdEnqueuePrivilege_g = PRIVILEGED;
    cmdCommandEnqueue(handle, record, NON_INTERACTIVE);
}
