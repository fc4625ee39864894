// Delayed commands: batches of command buffer lines that run after the page
// that queued them has been served, each after its own delay counted from
// the end of the batch before it, on the delay timer (tick queue 0). The
// lines of all queued batches share one store of 20 lines in one pool
// buffer, taken with the first batch and given back after the last. A batch
// runs with the privilege of the request that queued it.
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

// The store: the lines of the queued batches, oldest first.
guiCmdBufferT store_f{};
// Every batch holds a line at least: there are never more batches than lines.
std::array<batchT, GUI_CMD_BUFFER_LINES> batches_f{};
uint32_t batchCount_f = 0;
uint32_t nextBatch_f = 0;
uint32_t nextLine_f = 0;
uint32_t running_f = 0;
utlTimerT delayTimer_f{};

void storeRelease_f()
{
    if (store_f.text != nullptr)
        monoAppBufferFree(store_f.text);
    store_f = guiCmdBufferT{};
    batchCount_f = 0;
    nextBatch_f = 0;
    nextLine_f = 0;
    running_f = 0;
}

void batchStart_f()
{
    const batchT &batch = batches_f[nextBatch_f];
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
    if (running_f != 0 || lines == 0)
        return 0;
    if (store_f.lineCount + lines > GUI_CMD_BUFFER_LINES) {
        guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nDelayed commands: no room for %u more lines", lines);
        return 0;
    }
    const uint32_t used = store_f.text != nullptr ? guiCmdBufferUsed(store_f) : 0;
    if (used + linesBytes_f(lines) > GUI_CMD_BUFFER_TEXT_MAX + 1) {
        guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nDelayed commands: no room for %u more lines", lines);
        return 0;
    }
    if (guiCommandsAllowed() == 0)
        return 0;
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
    if (running_f == 0 && store_f.text != nullptr && nextBatch_f < batchCount_f)
        batchStart_f();
}

uint32_t guiDelayedRunning() { return running_f; }

void guiDelayedExpiry(uintptr_t)
{
    if (running_f == 0 || nextBatch_f >= batchCount_f)
        return;
    guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nDelayed commands");
    const batchT batch = batches_f[nextBatch_f++];
    const uint32_t first = nextLine_f;
    nextLine_f += batch.lines;
    // Each line is copied out first: a command may start the GUI afresh,
    // which empties the store under it.
    std::array<char, GUI_CMD_BUFFER_TEXT_MAX + 1> line{};
    for (uint32_t k = first; k < first + batch.lines && k < store_f.lineCount; ++k) {
        std::strncpy(line.data(), store_f.lineStart[k], line.size() - 1);
        guiRunCommandAs(GUI_COMMAND_TTY, line.data(), 0, batch.privileged);
        if (store_f.text == nullptr)
            return;
    }
    if (nextBatch_f < batchCount_f)
        batchStart_f();
    else
        storeRelease_f();
}
