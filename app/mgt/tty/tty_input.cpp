// Received bytes: what an owner delivers for a session. A connected session
// hands them to its peer, a raw one shows them as its own output; at the
// command line every byte is a key of the line editor. The editor echoes
// what is typed, and Enter hands the line to the session's input handler
// or the command processor; a '?' or TAB asks the processor for help or
// completion.
#include <algorithm>
#include <array>
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "tty_alias.h"
#include "tty_connect.h"
#include "tty_input.h"
#include "tty_login.h"
#include "tty_output.h"

namespace {

constexpr uint8_t KEY_CONTROL_A = 1;
constexpr uint8_t KEY_CONTROL_B = 2;
constexpr uint8_t KEY_CONTROL_E = 5;
constexpr uint8_t KEY_CONTROL_F = 6;
constexpr uint8_t KEY_BS = 8;
constexpr uint8_t KEY_TAB = 9;
constexpr uint8_t KEY_LF = 10;
constexpr uint8_t KEY_CR = 13;
constexpr uint8_t KEY_CONTROL_O = 15;
constexpr uint8_t KEY_CONTROL_Q = 17;
constexpr uint8_t KEY_CONTROL_R = 18;
constexpr uint8_t KEY_CONTROL_U = 21;
constexpr uint8_t KEY_CONTROL_X = 24;
constexpr uint8_t KEY_ESC = 27;
constexpr uint8_t KEY_HELP = '?';
constexpr uint8_t KEY_DEL = 127;
constexpr uint8_t KEY_CSI = 155;
// Keys that do nothing at all.
constexpr std::array<uint8_t, 3> KEYS_IGNORED = {0, 3, 14};

constexpr uint8_t ESCAPE_STARTED = 1;
constexpr uint8_t ESCAPE_CSI = 2;

constexpr uint8_t EDIT_INSERT = 1;
constexpr uint8_t EDIT_OVERWRITE = 2;

// The editor takes a received buffer in slices of this many bytes; the
// echo of a slice goes out in at most two output buffers of this size.
constexpr uint32_t SLICE_BYTES = 997;
constexpr uint32_t SLICE_OUTPUT_BUFFERS = 2;
constexpr uint32_t SLICE_OUTPUT_BYTES = 1932;

// The echo of the slice being edited.
struct sliceOutputT {
    std::array<std::array<char, SLICE_OUTPUT_BYTES>, SLICE_OUTPUT_BUFFERS> text;
    std::array<uint32_t, SLICE_OUTPUT_BUFFERS> length;
};
sliceOutputT slice_f{};

// Moves what the last key put into the echo into the slice's output: whole
// into the first buffer it fits, or nowhere.
void echoCollect_f(const ttySessionT *session)
{
    const uint32_t collected = std::min(ttyEchoPosition_g, TTY_ECHO_SIZE);
    ttyEchoDiscard();
    if (session->echo != 1 || collected == 0)
        return;
    for (uint32_t i = 0; i < SLICE_OUTPUT_BUFFERS; ++i) {
        if (slice_f.length[i] + collected <= SLICE_OUTPUT_BYTES) {
            std::memcpy(slice_f.text[i].data() + slice_f.length[i], ttyEchoBuffer_g.data(), collected);
            slice_f.length[i] += collected;
            return;
        }
    }
}

// Sends the slice's output to the session's terminal.
void sliceSend_f(ttySessionT *session)
{
    for (uint32_t i = 0; i < SLICE_OUTPUT_BUFFERS; ++i) {
        if (slice_f.length[i] != 0)
            ttyOutputText(session, slice_f.text[i].data(), slice_f.length[i]);
        slice_f.length[i] = 0;
    }
}

// The echo so far goes out at once, ahead of what the line will print.
void echoFlush_f(ttySessionT *session)
{
    echoCollect_f(session);
    sliceSend_f(session);
}

// Takes the line off the session as a completed line: the record the
// receiver gets holds its text, then `tail` (the line end), and a NUL. The
// line buffer goes back (zeroed when it may hold a password). With the pool
// empty the line is dropped and there is no record.
cmdQueuedCommandT *lineHandOff_f(ttySessionT *session, const char *tail, bool *password)
{
    static_assert(sizeof(cmdQueuedCommandT) <= MONO_APP_BUFFER_USER_SIZE);
    static_assert(TTY_LINE_MAX + 2 <= CMD_QUEUED_TEXT_MAX);
    auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferTryGet());
    if (record == nullptr) {
        ttyLineBufferFree(session);
        return nullptr;
    }
    ttyLineT *line = ttyLineBufferGet(session);
    session->cursorColumn = line->cursor;
    session->lineSubmitted = 1;
    session->pageLineCount = 0;
    session->pagerAllowance = session->pageLength;
    std::memset(record, 0, sizeof(*record));
    const uint32_t length = std::min(line->length, TTY_LINE_MAX);
    const uint32_t tailLength = static_cast<uint32_t>(std::strlen(tail));
    std::memcpy(record->text, line->text, length);
    std::memcpy(record->text + length, tail, tailLength);
    record->text[length + tailLength] = '\0';
    record->textStart = record->text;
    record->length = static_cast<uint16_t>(length + tailLength);
    record->writePosition = record->text + length + tailLength - 1;
    record->tty = session->ttyNumber;
    *password = line->password != 0;
    ttyLineBufferFree(session);
    return record;
}

void recordFree_f(cmdQueuedCommandT *record, bool password)
{
    if (password)
        std::memset(record, 0, sizeof(*record));
    monoAppBufferFree(record);
}

// After a line was handed on: the session, if it still exists.
void afterLine_f(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (session->connected != 0)
        ttyEchoDiscard();
    session->promptFlags = static_cast<uint8_t>(session->promptFlags & ~TTY_PROMPT_FLAG_SUPPRESSED);
}

void enterKey_f(ttySessionT *session, uint8_t c)
{
    const uint8_t partner = c == KEY_CR ? KEY_LF : KEY_CR;
    if (session->lastLineEnd == partner) {
        session->lastLineEnd = 0;
        return;
    }
    session->lastLineEnd = c;
    const uint32_t tty = session->ttyNumber;
    const bool empty = session->lineBuffer == nullptr || session->lineBuffer->length == 0;
    bool password = false;
    cmdQueuedCommandT *record = lineHandOff_f(session, "\r", &password);
    if (record == nullptr)
        return;
    if (ttyEchoRoom())
        ttyEchoString("\r\n");
    cmdEnqueuePrivilege_g = session->privilege != 0 ? 1 : 0;
    if (session->inputHandler != nullptr) {
        echoFlush_f(session);
        session->inputHandler(tty, record->text);
        recordFree_f(record, password);
    } else if (empty) {
        ttyPromptEcho(session, 1);
        recordFree_f(record, password);
    } else {
        echoFlush_f(session);
        if (ttyAliasCount_g != 0)
            ttyAliasExpand(record);
        cmdCommandEnqueue(tty, record, 0);
    }
    afterLine_f(tty);
}

// '?' or TAB at the command line: the line so far with the key goes to the
// command processor, which answers and gives the line back.
void helpKey_f(ttySessionT *session, uint8_t c)
{
    const uint32_t tty = session->ttyNumber;
    const char tail[] = {static_cast<char>(c), '\r', '\0'};
    bool password = false;
    cmdQueuedCommandT *record = lineHandOff_f(session, tail, &password);
    if (record == nullptr)
        return;
    if (ttyEchoRoom())
        ttyEchoString("\r\n");
    cmdEnqueuePrivilege_g = session->privilege != 0 ? 1 : 0;
    echoFlush_f(session);
    cmdCommandEnqueue(tty, record, 0);
    afterLine_f(tty);
}

// Control-Q: the output waiting for the terminal is dropped, and a command
// still printing stops printing (its end gives the prompt).
void outputAbort_f(ttySessionT *session)
{
    session->outputAborted = 1;
    session->pagerAllowance = 0;
    ttyOutputQueueFree(session);
    session->promptFlags = static_cast<uint8_t>(session->promptFlags & ~TTY_PROMPT_FLAG_SUPPRESSED);
    if (session->commandRuns != 0)
        session->outputQuit = 1;
    else
        ttyPromptPrint(session->ttyNumber);
}

// The key after the attention: D shows the session's flow state.
void attentionCommand_f(ttySessionT *session, uint8_t c)
{
    session->attentionSeen = 0;
    if (c != 'D' && c != 'd')
        return;
    ttyDebugLinePrint(session->ttyNumber);
    ttyPromptPrint(session->ttyNumber);
}

void ordinaryKey_f(ttySessionT *session, uint8_t c)
{
    if (session->attentionMode == TTY_ATTENTION_CHARACTER && c == session->attentionChar) {
        session->attentionSeen = 1;
        return;
    }
    session->attentionSeen = 0;
    ttyLineCharacter(session, c);
}

// The key table of the command line.
void keyProcess_f(ttySessionT *session, uint8_t c)
{
    const bool commandMode = ttyPromptCommandMode(session);
    const bool vt100 = session->terminalType == TTY_TERMINAL_VT100;
    switch (c) {
    case KEY_CONTROL_A:
        if (vt100)
            ttyLineHome(session);
        break;
    case KEY_CONTROL_B:
        if (commandMode)
            ttyHistoryPrevious(session);
        break;
    case KEY_CONTROL_E:
        if (vt100)
            ttyLineEnd(session);
        break;
    case KEY_CONTROL_F:
        if (commandMode)
            ttyHistoryNext(session);
        break;
    case KEY_BS:
    case KEY_DEL:
        ttyLineDeleteBack(session);
        break;
    case KEY_CONTROL_O:
        session->editMode = session->editMode == EDIT_OVERWRITE ? EDIT_INSERT : EDIT_OVERWRITE;
        break;
    case KEY_CONTROL_Q:
        outputAbort_f(session);
        break;
    case KEY_CONTROL_R:
        if (commandMode)
            ttyHistorySearch(session);
        break;
    case KEY_CONTROL_U:
        ttyLineKill(session);
        break;
    case KEY_CONTROL_X:
        ttyReconnectOffer(session);
        break;
    case KEY_ESC:
        if (commandMode)
            session->escapeState = ESCAPE_STARTED;
        break;
    case KEY_CSI:
        if (commandMode) {
            session->escapeState = ESCAPE_CSI;
            session->escapeParams.fill(0);
            session->escapeParamCount = 0;
        }
        break;
    case KEY_HELP:
    case KEY_TAB:
        if (session->inputHandler == nullptr)
            helpKey_f(session, c);
        else
            ordinaryKey_f(session, c);
        break;
    default:
        if (std::find(KEYS_IGNORED.begin(), KEYS_IGNORED.end(), c) == KEYS_IGNORED.end())
            ordinaryKey_f(session, c);
        break;
    }
}

// Edits one slice of received bytes; FALSE when the session ended on it.
bool sliceEdit_f(uint32_t tty, const uint8_t *data, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        ttySessionT *session = ttySessionFind(tty);
        if (session == nullptr)
            return false;
        ttyCharProcess(session, data[i]);
        // A line's handler may have ended the session.
        session = ttySessionFind(tty);
        if (session == nullptr)
            return false;
        echoCollect_f(session);
    }
    return true;
}

// Received bytes of a session that is not at the command line.
void otherStateReceive_f(ttySessionT *session, switchPktT *buffer)
{
    const uint32_t tty = session->ttyNumber;
    if (session->connected != 0) {
        const bool attention = session->attentionMode == TTY_ATTENTION_CHARACTER && buffer->data != nullptr &&
                               std::find(buffer->data, buffer->data + buffer->length, session->attentionChar) !=
                                   buffer->data + buffer->length;
        if (!attention) {
            ttyConnectionForward(tty, buffer);
            return;
        }
        ttyAttentionPause(tty);
    } else if (session->state == TTY_STATE_RAW) {
        ttyConnectionForward(tty, buffer);
        return;
    } else if (session->state == TTY_STATE_HANDLER && session->rawInputHandler != nullptr) {
        session->rawInputHandler(tty, 0, buffer);
    }
    monoAppBufferChainFree(buffer);
}

}  // namespace

void ttyCharProcess(ttySessionT *session, uint8_t c)
{
    ttyLineBufferGet(session);
    if (session->moreShown != 0) {
        ttyPagerKey(session->ttyNumber, c);
        return;
    }
    if (session->attentionSeen != 0) {
        attentionCommand_f(session, c);
        session->lastLineEnd = 0;
        return;
    }
    if (session->escapeState != 0) {
        ttyEscapeProcess(session, c);
    } else if (session->defaultService != 0) {
        ttyDefaultServiceConnect(session);
        return;
    } else if (c == KEY_CR || c == KEY_LF) {
        enterKey_f(session, c);
        return;
    } else {
        keyProcess_f(session, c);
    }
    session = ttySessionFind(session->ttyNumber);
    if (session != nullptr)
        session->lastLineEnd = 0;
}

void ttyInputEdit(ttySessionT *session, const switchPktT *buffer)
{
    if (buffer->data == nullptr)
        return;
    const uint32_t length = buffer->length;
    const uint32_t slices = length / SLICE_BYTES + 1;
    // Editing takes output buffers; with the pool this short the bytes are
    // dropped rather than leave nothing for the rest of the unit.
    if (monoAppBufferFreeCountGet() <= monoAppBufferLevel3Get() + SLICE_OUTPUT_BUFFERS * slices)
        return;
    // The echo is solicited output; a command that runs meanwhile keeps its
    // own busy mark.
    const uint32_t busy = session->commandBusy;
    session->commandBusy = 1;
    const uint32_t tty = session->ttyNumber;
    ttyEchoDiscard();
    for (uint32_t offset = 0; offset < length; offset += SLICE_BYTES) {
        slice_f.length.fill(0);
        if (!sliceEdit_f(tty, buffer->data + offset, std::min(SLICE_BYTES, length - offset))) {
            ttyEchoDiscard();
            slice_f.length.fill(0);
            return;
        }
        session = ttySessionFind(tty);
        sliceSend_f(session);
    }
    session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    session->lineSubmitted = 0;
    session->commandBusy = static_cast<uint8_t>(busy);
}

void ttyReceive(uint32_t tty, switchPktT *buffer)
{
    if (buffer == nullptr)
        return;
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || ttySessionUnowned(session)) {
        monoAppBufferChainFree(buffer);
        return;
    }
    if (session->connected != 0 || session->state != TTY_STATE_COMMAND) {
        otherStateReceive_f(session, buffer);
    } else {
        ttyInputEdit(session, buffer);
        monoAppBufferChainFree(buffer);
    }
    session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (session->idleTimeout != TTY_IDLE_NONE && session->idleTimeout != 0)
        utlTimerStart(&session->idleTimer);
    ttyIdleLimitReload(tty);
}
