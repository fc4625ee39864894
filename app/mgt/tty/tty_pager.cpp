// The pager: command output is cut into pages of `pageLength` lines, each
// followed by the --More-- prompt; the user's answer lets the next page,
// one line or the rest through, or drops the rest.
//
// `pagerAllowance` is what the pager lets through: 0 everything (a buffer
// then goes out one line per write), 1 one line, any other value that many
// lines before the next --More--. `pageLineCount` counts the lines sent.
#include <cstring>

#include "mono.h"
#include "tty_input.h"
#include "tty_output.h"

namespace {

constexpr uint8_t KEY_LF = 10;
constexpr uint8_t KEY_CR = 13;
constexpr uint8_t KEY_ESC = 27;
constexpr uint8_t KEY_SPACE = ' ';
constexpr uint8_t KEY_CSI = 155;

constexpr uint8_t ESCAPE_NONE = 0;
constexpr uint8_t ESCAPE_STARTED = 1;

// Past this many line feeds more look-ahead tells nothing.
constexpr uint32_t LOOK_AHEAD_EXTRA = 3;

uint32_t lineFeeds_f(const switchPktT *buffer, uint32_t limit)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < buffer->length && count < limit; ++i) {
        if (buffer->data[i] == KEY_LF)
            ++count;
    }
    return count;
}

// When what is queued ends one line beyond the page, the page is taken to
// be fuller already, so that the last line does not wait alone behind a
// --More--.
void lookAhead_f(ttySessionT *session, const switchPktT *buffer)
{
    const uint32_t allowance = session->pagerAllowance;
    const uint32_t limit = allowance + LOOK_AHEAD_EXTRA;
    uint32_t feeds = lineFeeds_f(buffer, limit);
    for (const utlQueueT *link = session->outputQueue.next; link != &session->outputQueue && feeds < limit;
         link = link->next)
        feeds += lineFeeds_f(reinterpret_cast<const switchPktT *>(link), limit - feeds);
    if (feeds <= allowance && session->pageLineCount + feeds == allowance + 1)
        session->pageLineCount = static_cast<uint8_t>(allowance - feeds);
}

// The end of the line whose line feed is at `at`: a CR right after a lone
// line feed belongs to it.
uint32_t lineEnd_f(const switchPktT *buffer, uint32_t at)
{
    const uint8_t *text = buffer->data;
    uint32_t end = at + 1;
    if (end < buffer->length && text[end] == KEY_CR && (at == 0 || text[at - 1] != KEY_CR))
        ++end;
    return end;
}

// The bytes a buffer still has room for after its text.
uint32_t room_f(const switchPktT *buffer)
{
    const auto *limit = reinterpret_cast<const uint8_t *>(buffer) + MONO_APP_BUFFER_USER_SIZE;
    const uint8_t *end = buffer->data + buffer->length;
    return end <= limit ? static_cast<uint32_t>(limit - end) : 0;
}

// The text from `at` on moved into a new buffer; nullptr, and the buffer
// left whole, when no buffer can be had.
switchPktT *cut_f(switchPktT *buffer, uint32_t at)
{
    switchPktT *rest = ttyOutputBufferMake(reinterpret_cast<const char *>(buffer->data) + at, buffer->length - at);
    if (rest == nullptr)
        return nullptr;
    ttyOutputPageableSet(rest, ttyOutputPageableGet(buffer));
    buffer->length = static_cast<uint16_t>(at);
    return rest;
}

void moreAppend_f(ttySessionT *session, switchPktT *buffer, ttyPageCutT *cut)
{
    if (room_f(buffer) < TTY_MORE_PROMPT_LENGTH)
        return;
    std::memcpy(buffer->data + buffer->length, TTY_MORE_PROMPT, TTY_MORE_PROMPT_LENGTH);
    buffer->length = static_cast<uint16_t>(buffer->length + TTY_MORE_PROMPT_LENGTH);
    session->pageLineCount = 0;
    session->moreShown = 1;
    cut->moreAdded = true;
}

bool pageableQueued_f(const ttySessionT *session)
{
    for (const utlQueueT *link = session->outputQueue.next; link != &session->outputQueue; link = link->next) {
        if (ttyOutputPageableGet(reinterpret_cast<const switchPktT *>(link)) != 0)
            return true;
    }
    return false;
}

void wipeQueue_f(ttySessionT *session)
{
    const ttyTerminalT &terminal = ttyTerminalOf(session);
    char wipe[2 * sizeof(ttyControlT) + 1] = {};
    std::strncat(wipe, terminal.eraseLine.data(), terminal.eraseLine.size());
    std::strncat(wipe, terminal.carriageReturn.data(), terminal.carriageReturn.size());
    ttyOutputQueuePushFront(session, ttyOutputBufferMake(wipe, static_cast<uint32_t>(std::strlen(wipe))));
}

// A command still printing stops printing; its end gives the prompt.
void quit_f(ttySessionT *session)
{
    session->outputAborted = 1;
    session->pagerAllowance = 0;
    ttyOutputQueueFree(session);
    session->promptFlags &= static_cast<uint8_t>(~TTY_PROMPT_FLAG_SUPPRESSED);
    if (session->commandRuns != 0)
        session->outputQuit = 1;
    else
        ttyLineRedisplay(session->ttyNumber);
}

// The answer a key gives; FALSE for a key that is no answer (inside an
// escape sequence, the partner of a line end).
bool answer_f(ttySessionT *session, uint8_t key)
{
    if (session->escapeState != ESCAPE_NONE) {
        if (key < 'A' || key > 'z' || key == '[')
            return false;
        session->escapeState = ESCAPE_NONE;
        session->pagerAllowance = 1;
        return true;
    }
    if (key == KEY_ESC || key == KEY_CSI) {
        session->escapeState = ESCAPE_STARTED;
        return false;
    }
    if (key == KEY_CR || key == KEY_LF) {
        const uint8_t partner = key == KEY_CR ? KEY_LF : KEY_CR;
        if (session->lastLineEnd == partner) {
            session->lastLineEnd = 0;
            return false;
        }
        session->lastLineEnd = key;
        session->pagerAllowance = 1;
        return true;
    }
    session->lastLineEnd = 0;
    if (key == KEY_SPACE)
        session->pagerAllowance = session->pageLength;
    else if (key == 'C' || key == 'c')
        session->pagerAllowance = 0;
    else if (key == 'Q' || key == 'q')
        quit_f(session);
    else
        session->pagerAllowance = 1;
    return true;
}

}  // namespace

bool ttyPagerHolds(const ttySessionT *session)
{
    return session->pagerAllowance != 0 && session->pageLength != 0;
}

ttyPageCutT ttyPageSplit(ttySessionT *session, switchPktT *buffer)
{
    ttyPageCutT cut{nullptr, session->pageLineCount, false};
    const uint8_t allowance = session->pagerAllowance;
    if (buffer->data == nullptr)
        return cut;
    const bool paging = ttyPagerHolds(session);
    // A page that filled up with nothing behind it waits for more output:
    // the --More-- comes first, in front of the whole buffer.
    if (paging && session->pageLineCount >= allowance) {
        cut.remainder = cut_f(buffer, 0);
        if (cut.remainder != nullptr)
            moreAppend_f(session, buffer, &cut);
        return cut;
    }
    if (allowance > 2)
        lookAhead_f(session, buffer);
    for (uint32_t i = 0; i < buffer->length; ++i) {
        if (buffer->data[i] != KEY_LF)
            continue;
        ++session->pageLineCount;
        const uint32_t end = lineEnd_f(buffer, i);
        if (end < buffer->length && (session->pageLineCount >= allowance || session->pageLength == 0)) {
            cut.remainder = cut_f(buffer, end);
            break;
        }
        i = end - 1;
    }
    // The --More-- follows a full page only when there is more to show.
    const bool pageFull = paging && session->pageLineCount == allowance;
    if (pageFull && (cut.remainder != nullptr || pageableQueued_f(session)))
        moreAppend_f(session, buffer, &cut);
    return cut;
}

void ttyPageUndo(ttySessionT *session, switchPktT *buffer, const ttyPageCutT &cut)
{
    session->pageLineCount = cut.savedCount;
    if (!cut.moreAdded)
        return;
    buffer->length = static_cast<uint16_t>(buffer->length - TTY_MORE_PROMPT_LENGTH);
    session->moreShown = 0;
}

void ttyPagerKey(uint32_t tty, uint8_t key)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || !answer_f(session, key))
        return;
    session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    session->lineSubmitted = 1;
    wipeQueue_f(session);
    ttyOutputRetry(tty);
    session->moreShown = 0;
}
