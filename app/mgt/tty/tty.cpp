// The output record of TTYs that no owner writes for, the TTY numbers the
// command processor addresses, and the copy of a session's input line the
// message system reads.
#include "tty.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "mono.h"
#include "tty_int.h"
#include "utlprint.h"

namespace {

std::map<uint32_t, std::vector<std::string>> chunks_f;
std::set<uint32_t> closed_f;

bool ttyOpen_f(uint32_t tty)
{
    return tty >= TTY_FIRST && tty < TTY_LIMIT && closed_f.count(tty) == 0;
}

}  // namespace

bool ttySessionExists(uint32_t tty)
{
    return ttySessionFind(tty) != nullptr || ttyOpen_f(tty);
}

ttySessionT *ttySessionGet(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr && ttyOpen_f(tty) && ttySessionUnownedMake(tty) != 0)
        session = ttySessionFind(tty);
    return session;
}

void ttySessionSet(uint32_t tty, bool open)
{
    if (open) {
        closed_f.erase(tty);
        return;
    }
    closed_f.insert(tty);
    ttySessionDestroy(tty);
}

void ttyOutputRecord(uint32_t tty, const char *text, uint32_t length)
{
    chunks_f[tty].emplace_back(text, length);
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
    ttyLineT *edited = ttyLineBufferGet(session);
    const size_t length = line != nullptr ? std::min<size_t>(std::strlen(line), TTY_LINE_MAX) : 0;
    std::memcpy(edited->text, line != nullptr ? line : "", length);
    edited->text[length] = '\0';
    edited->length = static_cast<uint32_t>(length);
    edited->promptColumn = ttyPromptColumnGet(session);
    const uint32_t end = edited->promptColumn + 1 + edited->length;
    edited->cursor = std::clamp<uint32_t>(cursor, edited->promptColumn + 1, end);
}

ttyInputStateT *ttyInputStateGet(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return nullptr;
    static_assert(sizeof(ttyInputStateT) <= MONO_APP_BUFFER_USER_SIZE);
    static_assert(TTY_LINE_MAX <= TTY_INPUT_LINE_MAX);
    auto *state = static_cast<ttyInputStateT *>(monoAppBufferGet());
    std::memset(state, 0, sizeof(*state));
    const ttyLineT *edited = session->lineBuffer;
    if (edited == nullptr) {
        state->end = ttyPromptColumnGet(session) + 1;
        state->cursor = state->end;
        return state;
    }
    std::memcpy(state->line, edited->text, edited->length);
    state->end = edited->promptColumn + 1 + edited->length;
    state->cursor = std::clamp<uint32_t>(edited->cursor, 1, state->end);
    return state;
}

void ttyReset()
{
    ttyModuleInit();
    chunks_f.clear();
    closed_f.clear();
}

