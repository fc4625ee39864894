// The print engine's sink and the output record of TTYs that no owner
// writes for, and the copy of a session's input line the message system
// reads.
#include "tty.h"

#include <algorithm>
#include <cstring>

#include "mono.h"
#include "tty_int.h"
#include "utlprint.h"

namespace {

std::map<uint32_t, std::vector<std::string>> chunks_f;

}  // namespace

void ttyOutputRecord(uint32_t tty, const char *text, uint32_t length)
{
    chunks_f[tty].emplace_back(text, length);
}

uint32_t ttyOutputSend(void *buffer, uint32_t lengthAndFlag, uint32_t reserved, uint32_t tty)
{
    (void)reserved;
    if (buffer == nullptr) {
        return 1;
    }
    const bool lengthValid = lengthAndFlag >= TTY_OUTPUT_LENGTH_FLAG &&
                             lengthAndFlag - TTY_OUTPUT_LENGTH_FLAG <= UTL_PRINT_CHUNK_SIZE;
    ttySessionT *session = lengthValid ? ttySessionGet(tty) : nullptr;
    if (session != nullptr) {
        // The print engine hands over its whole record; the text is where
        // the record's TTY fields say.
        const auto *record = static_cast<const utlPrintRecordT *>(buffer);
        ttyOutputText(session, record->ttyData, lengthAndFlag - TTY_OUTPUT_LENGTH_FLAG);
    }
    monoAppBufferFree(buffer);
    return session != nullptr ? 0 : 1;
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
    ttySessionT *session = ttySessionGet(tty);
    if (session == nullptr)
        return;
    const size_t length = line != nullptr ? std::min<size_t>(std::strlen(line), TTY_LINE_MAX) : 0;
    std::memcpy(session->line.data(), line != nullptr ? line : "", length);
    session->line[length] = '\0';
    session->lineLength = static_cast<uint32_t>(length);
    session->linePrompt = ttyPromptColumnGet(session);
    const uint32_t end = session->linePrompt + 1 + session->lineLength;
    session->lineCursor = std::clamp<uint32_t>(cursor, session->linePrompt + 1, end);
}

ttyInputStateT *ttyInputStateGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionGet(tty);
    if (session == nullptr) {
        return nullptr;
    }
    static_assert(sizeof(ttyInputStateT) <= MONO_APP_BUFFER_USER_SIZE);
    static_assert(TTY_LINE_MAX <= TTY_INPUT_LINE_MAX);
    auto *state = static_cast<ttyInputStateT *>(monoAppBufferGet());
    std::memset(state, 0, sizeof(*state));
    std::memcpy(state->line, session->line.data(), session->lineLength);
    state->end = session->linePrompt + 1 + session->lineLength;
    state->cursor = std::clamp<uint32_t>(session->lineCursor, 1, state->end);
    return state;
}

void ttyReset()
{
    chunks_f.clear();
    ttySessionsClear();
}

uint32_t ttyHistorySelect(utlPrintHandleT handle, uint32_t session, uint32_t count)
{
    (void)handle;
    (void)session;
    (void)count;
    return 0;
}
