// Delayed commands: batches of command buffer lines that run after the page
// that queued them has been served, each after its own delay counted from
// the end of the batch before it, on the delay timer (tick queue 0). A batch
// queued while others wait joins the end of the line. The lines of the
// waiting batches share one store of 20 lines in one pool buffer, taken with
// the first batch and given back after the last; a batch that has run leaves
// the store, so that its room is the waiting batches'. A batch runs with the
// privilege of the request that queued it.
#include <algorithm>
#include <array>
#include <cstring>

#include "guicbufint.h"
#include "guicmdrun.h"
#include "guidebug.h"
#include "mono.h"
#include "utltimer.h"

namespace {

struct batchT {
    uint16_t lines;
    uint16_t delay;  // units of 100 ms
    uint32_t privileged;
};

// The store: the lines of the waiting batches, oldest first; batch 0 is the
// one whose timer runs.
guiCmdBufferT store_f{};
// Every batch holds a line at least: there are never more batches than lines.
std::array<batchT, GUI_CMD_BUFFER_LINES> batches_f{};
uint32_t batchCount_f = 0;
uint32_t running_f = 0;
utlTimerT delayTimer_f{};

void storeRelease_f()
{
    if (store_f.text != nullptr)
        monoAppBufferFree(store_f.text);
    store_f = guiCmdBufferT{};
    batchCount_f = 0;
    running_f = 0;
}

void batchStart_f()
{
    const batchT &batch = batches_f[0];
    utlTimerTimeoutSet(&delayTimer_f, batch.delay);
    utlTimerStart(&delayTimer_f);
    running_f = 1;
}

// Bytes the buffer's lines take in the store, each with its NUL.
uint32_t linesBytes_f(uint32_t lines)
{
    uint32_t bytes = 0;
    for (uint32_t k = 0; k < lines; ++k)
        bytes += static_cast<uint32_t>(std::strlen(guiCmdBufferLineGet(k))) + 1;
    return bytes;
}

// Batch 0 has run: its lines leave the store and the next batch becomes 0.
void batchDrop_f()
{
    const uint32_t dropped = batches_f[0].lines;
    const uint32_t kept = store_f.lineCount - dropped;
    char *from = store_f.lineStart[dropped];
    const size_t shift = static_cast<size_t>(from - store_f.text);
    std::memmove(store_f.text, from, static_cast<size_t>(store_f.writePosition - from));
    for (uint32_t k = 0; k < kept; ++k)
        store_f.lineStart[k] = store_f.lineStart[dropped + k] - shift;
    store_f.lineCount = kept;
    store_f.writePosition -= shift;
    std::copy(batches_f.begin() + 1, batches_f.begin() + batchCount_f, batches_f.begin());
    --batchCount_f;
}

void linesCopy_f(uint32_t lines)
{
    for (uint32_t k = 0; k < lines; ++k) {
        const char *line = guiCmdBufferLineGet(k);
        const size_t length = std::strlen(line) + 1;
        store_f.lineStart[store_f.lineCount++] = store_f.writePosition;
        std::memcpy(store_f.writePosition, line, length);
        store_f.writePosition += length;
    }
}

}  // namespace

void guiDelayedInit()
{
    if (delayTimer_f.tag == UTL_TIMER_TAG)
        utlTimerStop(&delayTimer_f);
    utlTimerInit(&delayTimer_f, UTL_TIMER_TICK_100MS, guiDelayedExpiry, 0);
    storeRelease_f();
}

uint32_t guiDelayedQueue(uint16_t delay)
{
    const uint32_t lines = guiCmdBufferLineCount();
    if (lines == 0 || guiCommandsAllowed() == 0)
        return 0;
    const uint32_t used = store_f.text != nullptr ? guiCmdBufferUsed(store_f) : 0;
    if (store_f.lineCount + lines > GUI_CMD_BUFFER_LINES || used + linesBytes_f(lines) > GUI_CMD_BUFFER_TEXT_MAX + 1) {
        guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nDelayed commands: no room for %u more lines", lines);
        guiCommandRefusal(GUI_DELAYED_FULL_TEXT);
        return 0;
    }
    if (store_f.text == nullptr) {
        store_f.text = static_cast<char *>(monoAppBufferTryGet());
        if (store_f.text == nullptr)
            return 0;
        store_f.writePosition = store_f.text;
    }
    linesCopy_f(lines);
    batches_f[batchCount_f++] = {static_cast<uint16_t>(lines), delay, guiCommandPrivilege()};
    return 1;
}

void guiDelayedStart()
{
    if (running_f == 0 && batchCount_f != 0)
        batchStart_f();
}

void guiDelayedExpiry(uintptr_t)
{
    if (running_f == 0 || batchCount_f == 0)
        return;
    guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nDelayed commands");
    const batchT batch = batches_f[0];
    // Each line is copied out first: a command may start the GUI afresh,
    // which empties the store under it.
    std::array<char, GUI_CMD_BUFFER_TEXT_MAX + 1> line{};
    for (uint32_t k = 0; k < batch.lines && k < store_f.lineCount; ++k) {
        std::strncpy(line.data(), store_f.lineStart[k], line.size() - 1);
        guiRunCommandAs(GUI_COMMAND_TTY, line.data(), 0, batch.privileged);
        if (store_f.text == nullptr)
            return;
    }
    if (batchCount_f > 1) {
        batchDrop_f();
        batchStart_f();
    } else {
        storeRelease_f();
    }
}
