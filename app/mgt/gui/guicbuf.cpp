// The GUI command buffer: up to 20 lines in one pool buffer, filled by
// MAKE_COMMAND and read and cleared by the statements that use its lines.
#include <cstring>

#include "guicbufint.h"
#include "mono.h"

guiCmdBufferT guiCmdBuffer_g{};

namespace {

static_assert(GUI_CMD_BUFFER_TEXT_MAX + 1 <= MONO_APP_BUFFER_USER_SIZE);

uint32_t refused_f = 0;

}  // namespace

void guiCmdBufferInit()
{
    guiCmdBufferT &buffer = guiCmdBuffer_g;
    if (buffer.text == nullptr)
        buffer.text = static_cast<char *>(monoAppBufferGet());
    buffer.text[0] = '\0';
    buffer.lineCount = 0;
    buffer.lineStart[0] = buffer.text;
    buffer.writePosition = buffer.text;
    refused_f = 0;
    guiDelayedInit();
}

uint32_t guiCmdBufferLineCount() { return guiCmdBuffer_g.lineCount; }

const char *guiCmdBufferLineGet(uint32_t k)
{
    return k < guiCmdBuffer_g.lineCount ? guiCmdBuffer_g.lineStart[k] : nullptr;
}

uint32_t guiCmdBufferHasText() { return guiCmdBuffer_g.text != nullptr && guiCmdBuffer_g.text[0] != '\0' ? 1 : 0; }

void guiCmdBufferClear()
{
    if (guiCmdBuffer_g.text == nullptr)
        return;
    guiCmdBuffer_g.text[0] = '\0';
    guiCmdBuffer_g.lineCount = 0;
}

uint32_t guiCmdBufferPastStart() { return guiCmdBuffer_g.writePosition > guiCmdBuffer_g.text ? 1 : 0; }

const char *guiCmdBufferText() { return guiCmdBuffer_g.text != nullptr ? guiCmdBuffer_g.text : ""; }

void guiCmdBufferLineZeroStart()
{
    guiCmdBufferT &buffer = guiCmdBuffer_g;
    if (buffer.lineCount != 0)
        return;
    buffer.lineCount = 1;
    buffer.lineStart[0] = buffer.text;
    buffer.writePosition = buffer.text;
}

uint32_t guiCmdBufferAppend(const char *text)
{
    guiCmdBufferT &buffer = guiCmdBuffer_g;
    if (buffer.text == nullptr || text == nullptr)
        return 0;
    guiCmdBufferLineZeroStart();
    const size_t length = std::strlen(text);
    if (guiCmdBufferUsed(buffer) + length > GUI_CMD_BUFFER_TEXT_MAX)
        return 0;
    std::memcpy(buffer.writePosition, text, length);
    buffer.writePosition += length;
    *buffer.writePosition = '\0';
    return 1;
}

uint32_t guiCmdBufferRefused() { return refused_f; }

void guiCmdBufferRefusedSet() { refused_f = 1; }

void guiCmdBufferActionEnd()
{
    guiCmdBufferClear();
    refused_f = 0;
}
