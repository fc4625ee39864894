// The least TTY layer: every session keeps the chunks handed to it in order,
// a partial input line with its cursor, and no command history yet.
#include "tty.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "mono.h"
#include "utlprint.h"

namespace {

std::map<uint32_t, std::vector<std::string>> chunks_f;
std::set<uint32_t> closed_f;

struct inputLine_f {
    std::string line;
    uint32_t cursor;
};
std::map<uint32_t, inputLine_f> inputs_f;

bool ttyValid_f(uint32_t tty) { return tty >= TTY_FIRST && tty < TTY_LIMIT; }

}  // namespace

bool ttySessionExists(uint32_t tty) { return ttyValid_f(tty) && closed_f.count(tty) == 0; }

void ttySessionSet(uint32_t tty, bool open)
{
    if (open) {
        closed_f.erase(tty);
    } else {
        closed_f.insert(tty);
    }
}

uint32_t ttyOutputSend(void *buffer, uint32_t lengthAndFlag, uint32_t reserved, uint32_t tty)
{
    (void)reserved;
    if (buffer == nullptr) {
        return 1;
    }
    const bool lengthValid = lengthAndFlag >= TTY_OUTPUT_LENGTH_FLAG &&
                             lengthAndFlag - TTY_OUTPUT_LENGTH_FLAG <= MONO_APP_BUFFER_USER_SIZE;
    const bool taken = lengthValid && ttySessionExists(tty);
    if (taken) {
        // The print engine hands over its whole record; the text is where
        // the record's TTY fields say.
        const auto *record = static_cast<const utlPrintRecordT *>(buffer);
        chunks_f[tty].emplace_back(record->ttyData, lengthAndFlag - TTY_OUTPUT_LENGTH_FLAG);
    }
    monoAppBufferFree(buffer);
    return taken ? 0 : 1;
}

std::vector<std::string> ttyOutputTake(uint32_t tty)
{
    std::vector<std::string> taken;
    auto found = chunks_f.find(tty);
    if (found != chunks_f.end()) {
        taken.swap(found->second);
        chunks_f.erase(found);
    }
    return taken;
}

std::map<uint32_t, std::vector<std::string>> ttyOutputTakeAll()
{
    std::map<uint32_t, std::vector<std::string>> taken;
    taken.swap(chunks_f);
    return taken;
}

void ttyInputStateSet(uint32_t tty, const char *line, uint32_t cursor)
{
    std::string text = line != nullptr ? line : "";
    text.resize(std::min<size_t>(text.size(), TTY_INPUT_LINE_MAX));
    inputs_f[tty] = {text, cursor};
}

ttyInputStateT *ttyInputStateGet(uint32_t tty)
{
    if (!ttySessionExists(tty)) {
        return nullptr;
    }
    static_assert(sizeof(ttyInputStateT) <= MONO_APP_BUFFER_USER_SIZE);
    auto *state = static_cast<ttyInputStateT *>(monoAppBufferGet());
    std::memset(state, 0, sizeof(*state));
    state->cursor = 1;
    state->end = 1;
    auto found = inputs_f.find(tty);
    if (found != inputs_f.end()) {
        const std::string &line = found->second.line;
        std::memcpy(state->line, line.data(), line.size());
        state->end = static_cast<uint32_t>(line.size()) + 1;
        state->cursor = std::clamp<uint32_t>(found->second.cursor, 1, state->end);
    }
    return state;
}

void ttyReset()
{
    chunks_f.clear();
    closed_f.clear();
    inputs_f.clear();
}

uint32_t ttyHistorySelect(utlPrintHandleT handle, uint32_t session, uint32_t count)
{
    (void)handle;
    (void)session;
    (void)count;
    return 0;
}
