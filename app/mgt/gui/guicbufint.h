// Inside the command buffer: its record, which MAKE_COMMAND writes into
// directly, and the line layout the delayed-command store shares.
#pragma once

#include <cstdint>

#include "guicbuf.h"

// Lines one after the other in one pool buffer, each ended by NUL.
// lineStart[0] is the start of the text; writePosition is where the next
// byte goes; lineCount 0 is a clear buffer.
struct guiCmdBufferT {
    char *text;
    char *lineStart[GUI_CMD_BUFFER_LINES];
    uint32_t lineCount;
    char *writePosition;
};

extern guiCmdBufferT guiCmdBuffer_g;

// Bytes of text from the buffer's start to its write position.
inline uint32_t guiCmdBufferUsed(const guiCmdBufferT &buffer)
{
    return static_cast<uint32_t>(buffer.writePosition - buffer.text);
}
// A clear buffer starts its line 0 at the beginning.
void guiCmdBufferLineZeroStart();
// MAKE_COMMAND refused a value in this action.
void guiCmdBufferRefusedSet();
