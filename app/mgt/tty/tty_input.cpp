// Received bytes: an owner's delivery is edited into the session's line at
// once, echoing what is typed; Enter hands the line to the session's input
// handler or the command processor.
//
// The editor keeps the cursor at the end of the line: printable characters
// are appended, BS and DEL delete the last one, CR and LF end the line (the
// second byte of a CR LF or LF CR pair is swallowed). Escape sequences are
// read to their end and dropped; the other control keys do nothing.
#include <algorithm>
#include <array>
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "tty_int.h"
#include "tty_login.h"

namespace {

constexpr uint8_t KEY_BS = 8;
constexpr uint8_t KEY_LF = 10;
constexpr uint8_t KEY_CR = 13;
constexpr uint8_t KEY_ESC = 27;
constexpr uint8_t KEY_DEL = 127;
constexpr uint8_t KEY_CSI = 155;

constexpr uint8_t ESCAPE_NONE = 0;
constexpr uint8_t ESCAPE_STARTED = 1;   // after ESC
constexpr uint8_t ESCAPE_SEQUENCE = 2;  // after ESC [ or CSI: parameters until the final byte

// Control keys that edit or recall lines on a full terminal; this editor
// leaves them alone rather than storing them.
constexpr std::array<uint8_t, 13> KEYS_IGNORED = {0, 1, 2, 3, 5, 6, 14, 15, 17, 18, 21, 24, 9};

// VT100 strings for a cursor that crosses a row boundary.
constexpr char VT100_CURSOR_UP[] = "\r\x1b[A";
constexpr char VT100_TO_COLUMN_80[] = "\r\x1b[80C";

// What the terminal is to show for the bytes of one received buffer,
// collected here and sent as one output; text that does not fit is not
// shown (the line itself still changes).
constexpr uint32_t ECHO_SIZE = 4096;
struct echoT {
    std::array<char, ECHO_SIZE> text;
    uint32_t position;
};
echoT echo_f{};

void echoAdd_f(const char *text, uint32_t length)
{
    if (echo_f.position + length > ECHO_SIZE)
        return;
    std::memcpy(echo_f.text.data() + echo_f.position, text, length);
    echo_f.position += length;
}

// Sends what was collected, or drops it when the session does not echo.
void echoSend_f(ttySessionT *session)
{
    if (session->echo && echo_f.position != 0)
        ttyOutputText(session, echo_f.text.data(), echo_f.position);
    echo_f.position = 0;
}

uint32_t lineEndColumn_f(const ttyLineT *line)
{
    return line->promptColumn + 1 + line->length;
}

void ordinaryKey_f(ttySessionT *session, uint8_t c)
{
    ttyLineT *line = ttyLineBufferGet(session);
    if (line->length >= TTY_LINE_MAX)
        return;
    const char shown = static_cast<char>(c);
    echoAdd_f(&shown, 1);
    // What is typed without echo is a password: its buffer is zeroed when
    // it goes back.
    if (session->echo == 0)
        line->password = 1;
    line->text[line->length++] = shown;
    line->text[line->length] = '\0';
    line->cursor = lineEndColumn_f(line);
    // The character filled the last column of a row: go on at the next.
    if ((line->cursor - 1) % TTY_SCREEN_COLUMNS == 0)
        echoAdd_f("\r\n", 2);
}

void deleteBack_f(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr || line->length == 0)
        return;
    --line->length;
    line->text[line->length] = '\0';
    line->cursor = lineEndColumn_f(line);
    if (line->cursor % TTY_SCREEN_COLUMNS == 0) {
        // The deleted character was the first of its row: back to column 80
        // of the row above, blank it and stay there.
        echoAdd_f(VT100_CURSOR_UP, sizeof VT100_CURSOR_UP - 1);
        echoAdd_f(VT100_TO_COLUMN_80, sizeof VT100_TO_COLUMN_80 - 1);
        echoAdd_f(" ", 1);
        echoAdd_f(VT100_TO_COLUMN_80, sizeof VT100_TO_COLUMN_80 - 1);
        return;
    }
    echoAdd_f("\b \b", 3);
}

void escapeKey_f(ttySessionT *session, uint8_t c)
{
    if (session->escapeState == ESCAPE_STARTED) {
        session->escapeState = c == '[' ? ESCAPE_SEQUENCE : c == KEY_ESC ? ESCAPE_STARTED : ESCAPE_NONE;
        return;
    }
    const bool parameter = (c >= '0' && c <= '9') || c == ';' || c == '?';
    if (!parameter)
        session->escapeState = ESCAPE_NONE;
}

// The completed line in a command record (a pool buffer): the text, a CR
// counted in the length, and a NUL.
cmdQueuedCommandT *lineRecordMake_f(const ttySessionT *session)
{
    static_assert(sizeof(cmdQueuedCommandT) <= MONO_APP_BUFFER_USER_SIZE);
    static_assert(TTY_LINE_MAX <= CMD_QUEUED_TEXT_MAX);
    auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferGet());
    std::memset(record, 0, sizeof(*record));
    const ttyLineT *line = session->lineBuffer;
    const uint32_t length = line != nullptr ? line->length : 0;
    record->textStart = record->text;
    if (length != 0)
        std::memcpy(record->text, line->text, length);
    record->text[length] = '\r';
    record->text[length + 1] = '\0';
    record->length = static_cast<uint16_t>(length + 1);
    record->writePosition = record->text + length;
    record->tty = session->ttyNumber;
    return record;
}

void enterKey_f(ttySessionT *session, uint8_t c)
{
    const uint8_t partner = c == KEY_CR ? KEY_LF : KEY_CR;
    if (session->lastLineEnd == partner) {
        session->lastLineEnd = 0;
        return;
    }
    session->lastLineEnd = c;
    echoAdd_f("\r\n", 2);
    cmdQueuedCommandT *record = lineRecordMake_f(session);
    // A line that may hold a password is zeroed with its buffer; the next
    // line starts in a fresh one.
    const bool password = session->lineBuffer != nullptr && session->lineBuffer->password != 0;
    ttyLineBufferFree(session);
    ttyLineBufferGet(session);
    // The echo of the line end goes out before anything the line prints.
    echoSend_f(session);
    if (session->inputHandler != nullptr) {
        session->inputHandler(session->ttyNumber, record->text);
        if (password)
            std::memset(record, 0, sizeof(*record));
        monoAppBufferFree(record);
        return;
    }
    cmdEnqueuePrivilege_g = session->privilege != 0 ? 1 : 0;
    cmdCommandEnqueue(session->ttyNumber, record, 0);
}

void charProcess_f(ttySessionT *session, uint8_t c)
{
    if (session->escapeState != ESCAPE_NONE) {
        escapeKey_f(session, c);
    } else if (c == KEY_CR || c == KEY_LF) {
        enterKey_f(session, c);
        return;
    } else if (c == KEY_BS || c == KEY_DEL) {
        deleteBack_f(session);
    } else if (c == KEY_ESC) {
        session->escapeState = ESCAPE_STARTED;
    } else if (c == KEY_CSI) {
        session->escapeState = ESCAPE_SEQUENCE;
    } else if (std::find(KEYS_IGNORED.begin(), KEYS_IGNORED.end(), c) == KEYS_IGNORED.end()) {
        ordinaryKey_f(session, c);
    }
    session->lastLineEnd = 0;
}

}  // namespace

void ttyInputEdit(ttySessionT *session, const switchPktT *buffer)
{
    if (buffer->data == nullptr)
        return;
    // The echo is solicited output; a command that runs meanwhile keeps its
    // own busy mark.
    const uint32_t busy = session->commandBusy;
    session->commandBusy = 1;
    echo_f.position = 0;
    const uint32_t tty = session->ttyNumber;
    for (uint32_t i = 0; i < buffer->length; ++i) {
        charProcess_f(session, buffer->data[i]);
        // A line's handler may have ended the session.
        session = ttySessionFind(tty);
        if (session == nullptr) {
            echo_f.position = 0;
            return;
        }
    }
    echoSend_f(session);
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
    if (session->state == TTY_STATE_COMMAND) {
        ttyInputEdit(session, buffer);
        session = ttySessionFind(tty);
    }
    monoAppBufferChainFree(buffer);
    if (session == nullptr)
        return;
    if (session->idleTimeout != TTY_IDLE_NONE && session->idleTimeout != 0)
        utlTimerStart(&session->idleTimer);
    ttyIdleLimitReload(tty);
}
