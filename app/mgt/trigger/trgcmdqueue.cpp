// The command queue: a FIFO of command texts, each with a value, in a
// fixed ring of records.
#include <array>
#include <cstring>

#include "trgint.h"

namespace {

struct commandT {
    char text[TRG_COMMAND_TEXT_SIZE];
    uint32_t value;
};

std::array<commandT, TRG_COMMAND_QUEUE_MAX> ring_f;
uint32_t first_f = 0;
uint32_t count_f = 0;

}  // namespace

uint32_t trgCommandQueueAppend(const char *text, uint32_t value)
{
    if (text == nullptr || count_f == TRG_COMMAND_QUEUE_MAX)
        return 0;
    const size_t length = strnlen(text, TRG_COMMAND_TEXT_SIZE);
    if (length == TRG_COMMAND_TEXT_SIZE)
        return 0;
    commandT &command = ring_f[(first_f + count_f) % TRG_COMMAND_QUEUE_MAX];
    std::memcpy(command.text, text, length + 1);
    command.value = value;
    ++count_f;
    return 1;
}

uint32_t trgCommandQueueTake(char (&text)[TRG_COMMAND_TEXT_SIZE], uint32_t *value)
{
    if (count_f == 0)
        return 0;
    const commandT &command = ring_f[first_f];
    std::memcpy(text, command.text, sizeof text);
    *value = command.value;
    first_f = (first_f + 1) % TRG_COMMAND_QUEUE_MAX;
    --count_f;
    return 1;
}

uint32_t trgCommandQueueLength() { return count_f; }

void trgCommandQueueEmpty()
{
    first_f = 0;
    count_f = 0;
}
