// Method NONE: the file's text typed (or pasted) on an asyn port, written
// as it comes until Ctrl-Z ends it; any other control character but CR, LF
// and TAB is no text and ends the load with 266.
#include <cstring>

#include "loaderint.h"
#include "mono.h"
#include "tty.h"
#include "utlpkt.h"

namespace {

constexpr uint8_t END_OF_TEXT_f = 0x1A;
constexpr uint32_t BUFFER_ROOM_f = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);

bool isStop_f(uint8_t c)
{
    return (c < 0x20 && c != '\r' && c != '\n' && c != '\t') || c == 0x7F;
}

// Writes a piece of typed text; false once the load has ended.
bool piece_f(const uint8_t *data, uint32_t length)
{
    if (length == 0)
        return true;
    if (fileDataTextCheck(data, length) == FILE_DATA_NOT_TEXT) {
        loaderLoadFail(LOADER_MSG_CONTENTS_INVALID);
        return false;
    }
    if (fileWrite(data, length, loader_g.file) != FILE_OK) {
        loaderLoadFail(LOADER_MSG_WRITE_FAILED);
        return false;
    }
    if (loader_g.countingOff == 0)
        loader_g.byteCount += length;
    return true;
}

// What was typed after Ctrl-Z is the terminal's ordinary input again.
void restPass_f(uint32_t tty, const uint8_t *data, uint32_t length)
{
    while (length != 0) {
        const uint32_t part = length < BUFFER_ROOM_f ? length : BUFFER_ROOM_f;
        auto *buffer = static_cast<switchPktT *>(monoAppBufferTryGet());
        if (buffer == nullptr)
            return;
        std::memset(buffer, 0, sizeof *buffer);
        buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
        std::memcpy(buffer->data, data, part);
        buffer->length = static_cast<uint16_t>(part);
        buffer->totalLength = part;
        ttyReceive(tty, buffer);
        data += part;
        length -= part;
    }
}

// Ctrl-Z: the file is closed and the port goes back to its terminal.
void end_f(uint32_t tty)
{
    fileDescT *file = loader_g.file;
    loader_g.file = nullptr;
    loader_g.fileWriting = 0;
    if (fileClose(file) != FILE_OK) {
        fileDelete(loader_g.path);
        loaderLoadFail(LOADER_MSG_WRITE_FAILED);
        return;
    }
    loader_g.status = LOADER_STATUS_COMPLETE;
    loaderReport(UTL_MSG_SEVERITY_INFO, LOADER_MSG_TRANSFER_OK);
    ttyStateSet(tty, TTY_STATE_COMMAND);
    ttyRawInputHandlerSet(tty, nullptr);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    loader_g.current.asynPort = LOADER_ASYN_NONE;
}

}  // namespace

uint32_t loaderAsynTextInput(uint32_t tty, uint32_t, const switchPktT *chain)
{
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        if (loader_g.status != LOADER_STATUS_LOADING || loader_g.current.method != LOADER_METHOD_NONE ||
            loader_g.file == nullptr)
            return 0;
        const uint8_t *data = buffer->data;
        const uint32_t length = buffer->length;
        uint32_t at = 0;
        while (at < length && !isStop_f(data[at]))
            ++at;
        if (!piece_f(data, at))
            return 0;
        if (at == length)
            continue;
        if (data[at] != END_OF_TEXT_f) {
            loaderLoadFail(LOADER_MSG_CONTENTS_INVALID);
            return 0;
        }
        end_f(tty);
        restPass_f(tty, data + at + 1, length - at - 1);
        for (const switchPktT *rest = buffer->nextBuffer; rest != nullptr; rest = rest->nextBuffer)
            restPass_f(tty, rest->data, rest->length);
        return 0;
    }
    return 0;
}
