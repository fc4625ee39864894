// Output of commands run for a stacked request: sent back to the
// originating unit as "CommandResp" blocks of at most 1024 bytes. The end
// marker in a block ends the request being executed.
#include <cctype>
#include <cstring>

#include "curstkint.h"
#include "stkapi.h"
#include "tty.h"

namespace {

bool endAt_f(const char *text)
{
    for (uint32_t i = 0; i < CMD_STK_END_OF_OUTPUT_LENGTH; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != CMD_STK_END_OF_OUTPUT[i])
            return false;
    return true;
}

// The place of the end marker within one block (case ignored), or the
// length when there is none; a marker split across two blocks is not seen,
// and the request then ends by its timers.
uint32_t endFind_f(const char *text, uint32_t length)
{
    for (uint32_t at = 0; at + CMD_STK_END_OF_OUTPUT_LENGTH <= length; ++at)
        if (endAt_f(text + at))
            return at;
    return length;
}

bool containsEnd_f(const char *text, uint32_t length) { return endFind_f(text, length) != length; }

// Remote devices: hosts 1..32, each with its originating TTYs.
bool remoteDevice_f(uint32_t handle)
{
    return handle >= CMD_TTY_REMOTE_FIRST && handle < TTY_REMOTE_HOST32_LIMIT && handle != TTY_NONE;
}

}  // namespace

bool cmdStkEndRemove(cmdStkDataT *data)
{
    const uint32_t at = endFind_f(data->text, data->length);
    if (at == data->length)
        return false;
    const uint32_t after = at + CMD_STK_END_OF_OUTPUT_LENGTH;
    std::memmove(data->text + at, data->text + after, data->length - after);
    data->length -= CMD_STK_END_OF_OUTPUT_LENGTH;
    data->text[data->length] = 0;
    return true;
}

bool cmdStkSendResponse(uint32_t handle, const char *data, uint32_t length)
{
    if (length == 0)
        return true;
    if (!cmdStk_g.ready || data == nullptr || !remoteDevice_f(handle))
        return false;
    static cmdStkDataT block;
    static uint8_t encoded[CMD_STK_DATA_MAX];
    uint32_t sent = 0;
    while (sent < length) {
        block = cmdStkDataT{};
        const bool current = cmdStk_g.current.tag != 0;
        if (current) {
            block.requestId = cmdStk_g.current.requestId;
            block.block = cmdStk_g.current.nextBlock;
            block.targetHost = cmdStk_g.current.host;
        } else {
            cmdStkTrace(__func__, "No current request, delayed response sent");
            block.block = cmdStk_g.delayedBlock++;
            block.targetHost = handle >> 8;
        }
        const uint32_t chunk = length - sent > CMD_STK_TEXT_MAX ? CMD_STK_TEXT_MAX : length - sent;
        block.length = chunk;
        block.host = stkApiOwnHostId();
        block.tty = static_cast<uint8_t>(handle);
        block.tag = CMD_STK_TAG;
        std::memcpy(block.text, data + sent, chunk);
        sent += chunk;
        const bool flood = block.targetHost != block.host;
        cmdStkTrace(__func__, "Add Response [%u,%u] flood=%s", block.requestId, block.block,
                    reinterpret_cast<uintptr_t>(flood ? "TRUE" : "FALSE"));
        const bool ended = containsEnd_f(block.text, chunk);
        const uint32_t encodedLength = cmdStkDataEncode(block, encoded);
        if (stkApiSdrAdd(STK_SDR_TYPE_COMMAND_RESP, block.requestId, block.block, nullptr, encoded, encodedLength,
                         flood) == nullptr) {
            cmdStkError(__func__, "couldn't add SDR");
            return false;
        }
        if (current && cmdStk_g.current.tag != 0 && cmdStk_g.current.requestId == block.requestId)
            ++cmdStk_g.current.nextBlock;
        if (ended && current && cmdStk_g.current.tag != 0) {
            utlTimerStop(&cmdStk_g.executionTimer);
            cmdStkResponseTimeout(0);
        }
    }
    return true;
}
