// A mail entry's SMTP session: the step of each state (commands, header and
// body with dot transparency, sends TCP takes only in part), the server's
// replies (multi-line replies read whole, one reply a command) and the
// connection's callbacks.
#include <cstring>

#include "mailint.h"
#include "utlsprint.h"

namespace {

// What a send step left: everything gone, a rest held for later, or the
// entry deleted.
enum class sentT { all, held, gone };

// A buffer's address as one word for the debug lines.
uint32_t pointerWord_f(const void *pointer)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

void commandSend_f(mailEntryT *entry, const char *text)
{
    TCP_SendData(entry->tcb, reinterpret_cast<const uint8_t *>(text), static_cast<uint32_t>(std::strlen(text)), 0);
    entry->countdown = MAIL_REPLY_PERIODS;
}

// Sends the held rest first.
sentT heldSend_f(mailEntryT *entry)
{
    if (entry->pendingLength == 0)
        return sentT::all;
    const int32_t n = TCP_SendData(entry->tcb, reinterpret_cast<const uint8_t *>(entry->pending + entry->pendingOffset),
                                   entry->pendingLength, 0);
    if (n < 0) {
        mailDelete(entry);
        return sentT::gone;
    }
    entry->pendingOffset += static_cast<uint32_t>(n);
    entry->pendingLength -= static_cast<uint32_t>(n);
    if (entry->pendingLength != 0) {
        entry->transmitReadySeen = 0;
        return sentT::held;
    }
    entry->pendingOffset = 0;
    return sentT::all;
}

// Sends a body text (at most MAIL_PENDING_SIZE octets); what TCP does not
// take is held.
sentT textSend_f(mailEntryT *entry, const char *text, uint32_t length)
{
    entry->countdown = MAIL_REPLY_PERIODS;
    const int32_t n = TCP_SendData(entry->tcb, reinterpret_cast<const uint8_t *>(text), length, 0);
    if (n < 0) {
        mailDelete(entry);
        return sentT::gone;
    }
    if (static_cast<uint32_t>(n) == length)
        return sentT::all;
    std::memmove(entry->pending, text + n, length - static_cast<uint32_t>(n));
    entry->pendingOffset = 0;
    entry->pendingLength = length - static_cast<uint32_t>(n);
    entry->transmitReadySeen = 0;
    return sentT::held;
}

// The header and, for a one-line message, the message (a leading "." doubled).
sentT headerSend_f(mailEntryT *entry)
{
    char text[MAIL_PENDING_SIZE];
    uint32_t length = utlSnprint(text, sizeof text, "%s", entry->header);
    if (entry->contentKind == MAIL_CONTENT_MESSAGE)
        length += utlSnprint(text + length, sizeof text - length, "%s%s", entry->message[0] == '.' ? "." : "",
                             entry->message);
    mailDebug("\r\nMAIL %x send mail header\r\n", entry->id, 4);
    return textSend_f(entry, text, length);
}

// File lines, each with CR LF and a leading "." doubled, as long as TCP
// takes them whole.
sentT fileSend_f(mailEntryT *entry)
{
    mailDebug("\r\nMAIL %x send mail file\r\n", entry->id, 4);
    for (;;) {
        char line[MAIL_LINE_MAX + 1];
        const int32_t status = fileReadLine(line, sizeof line, entry->file);
        if (status != FILE_OK) {
            fileClose(entry->file);
            entry->file = nullptr;
            return sentT::all;
        }
        char text[MAIL_PENDING_SIZE];
        const uint32_t length = utlSnprint(text, sizeof text, "%s%s\r\n", line[0] == '.' ? "." : "", line);
        const sentT sent = textSend_f(entry, text, length);
        if (sent != sentT::all)
            return sent;
    }
}

// The rest of the chain, a line at a time so that a line starting with "."
// gets its second dot wherever the buffers split.
sentT buffersSend_f(mailEntryT *entry)
{
    while (entry->currentBuffer != nullptr) {
        switchPktT *buffer = entry->currentBuffer;
        if (entry->bufferOffset >= buffer->length) {
            entry->currentBuffer = buffer->nextBuffer;
            entry->bufferOffset = 0;
            if (entry->currentBuffer != nullptr)
                mailDebug("\r\nMAIL %x next mail buffer %x\r\n", entry->id, 4, pointerWord_f(entry->currentBuffer), 8);
            continue;
        }
        const char *at = reinterpret_cast<const char *>(buffer->data) + entry->bufferOffset;
        const uint32_t left = buffer->length - entry->bufferOffset;
        uint32_t run = 0;
        while (run < left && run < MAIL_LINE_MAX && at[run] != '\n')
            ++run;
        if (run < left && at[run] == '\n')
            ++run;
        char text[MAIL_PENDING_SIZE];
        uint32_t length = 0;
        if (entry->lineStart != 0 && at[0] == '.')
            text[length++] = '.';
        std::memcpy(text + length, at, run);
        length += run;
        entry->bufferOffset += run;
        entry->lineStart = at[run - 1] == '\n' ? 1 : 0;
        mailDebug("\r\nMAIL %x send mail buffer %x\r\n", entry->id, 4, pointerWord_f(buffer), 8);
        const sentT sent = textSend_f(entry, text, length);
        if (sent != sentT::all)
            return sent;
    }
    return sentT::all;
}

bool positive_f(int32_t code)
{
    return code == 211 || code == 214 || code == 221 || code == 250 || code == 251 || code == 354;
}

void badResponse_f(mailEntryT *entry, int32_t code)
{
    mailDebug("\r\nMAIL %x invalid response from mailer, ending session", entry->id, 4);
    if (code >= 0 && entry->contentKind != MAIL_CONTENT_BUFFERS)
        mailLog(MAIL_LOG_ERROR, 4, "Mail error - %x bad response (%u) from server", entry->id, 4,
                static_cast<uint32_t>(code));
    mailDelete(entry);
}

// Acts on one whole reply; false when the entry is gone.
bool replyAct_f(mailEntryT *entry, int32_t code)
{
    if (code < 0) {
        badResponse_f(entry, code);
        return false;
    }
    if (code == 220) {
        mailStateRun(entry);
        return mailEntryValid(entry) != nullptr;
    }
    // 354 answers DATA alone; no reply is due while the body is going out.
    const bool dataState = entry->state == MAIL_STATE_DATA;
    const bool sending = entry->state >= MAIL_STATE_HEADER && entry->state <= MAIL_STATE_LAST;
    if (!positive_f(code) || (code == 354) != dataState || sending || entry->state < MAIL_STATE_HELO) {
        badResponse_f(entry, code);
        return false;
    }
    if (entry->state == MAIL_STATE_QUIT) {
        if (entry->contentKind != MAIL_CONTENT_BUFFERS)
            mailLog(MAIL_LOG_END, 1, "Mail %x connection to %s closed", entry->id, 4, entry->to);
        mailDelete(entry);
        return false;
    }
    ++entry->state;
    mailStateRun(entry);
    return mailEntryValid(entry) != nullptr;
}

}  // namespace

uint32_t mailReplyParse(const char *text, uint32_t length, int32_t *code)
{
    uint32_t start = 0;
    while (start < length) {
        const void *found = std::memchr(text + start, '\n', length - start);
        if (found == nullptr)
            return 0;
        const uint32_t end = static_cast<uint32_t>(static_cast<const char *>(found) - text) + 1;
        const char *line = text + start;
        const uint32_t lineLength = end - start;
        const bool digits = lineLength >= 4 && line[0] >= '0' && line[0] <= '9' && line[1] >= '0' &&
                            line[1] <= '9' && line[2] >= '0' && line[2] <= '9';
        if (!digits) {
            *code = -1;
            return end;
        }
        if (line[3] != '-') {
            *code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            return end;
        }
        start = end;
    }
    return 0;
}

void mailStateRun(mailEntryT *entry)
{
    if (mailEntryValid(entry) == nullptr)
        return;
    char text[MAIL_PENDING_SIZE];
    switch (entry->state) {
    case MAIL_STATE_CONNECT:
        entry->state = MAIL_STATE_HELO;
        utlSnprint(text, sizeof text, entry->etrn != 0 ? "EHLO %s\r\n" : "HELO %s\r\n", mailConfig_g.hostName);
        mailDebug("\r\nMAIL %x send %s", entry->id, 4, text);
        commandSend_f(entry, text);
        return;
    case MAIL_STATE_FROM:
        if (entry->etrn != 0) {
            mailDebug("\r\nMAIL %x send %s", entry->id, 4, entry->header);
            entry->state = MAIL_STATE_DONE;
            commandSend_f(entry, entry->header);
            return;
        }
        utlSnprint(text, sizeof text, "MAIL FROM:<%s@%s>\r\n", MAIL_SENDER_LOCAL, mailConfig_g.hostName);
        mailDebug("\r\nMAIL %x send %s", entry->id, 4, text);
        commandSend_f(entry, text);
        return;
    case MAIL_STATE_RCPT:
        utlSnprint(text, sizeof text, "RCPT TO:<%s>\r\n", entry->to);
        mailDebug("\r\nMAIL %x send %s", entry->id, 4, text);
        commandSend_f(entry, text);
        return;
    case MAIL_STATE_DATA:
        mailDebug("\r\nMAIL %x send DATA\r\n", entry->id, 4);
        commandSend_f(entry, "DATA\r\n");
        return;
    case MAIL_STATE_QUIT:
        mailDebug("\r\nMAIL %x send QUIT\r\n", entry->id, 4);
        commandSend_f(entry, "QUIT\r\n");
        ++mailConfig_g.mailsSent;
        return;
    default:
        break;
    }
    // The header, body and end-of-data states go on from one to the next as
    // long as TCP takes what they send; the held rest of the ending dot goes
    // out before the server's reply to it can come.
    for (;;) {
        sentT sent = heldSend_f(entry);
        if (sent != sentT::all || entry->state < MAIL_STATE_HEADER || entry->state > MAIL_STATE_LAST)
            return;
        const uint32_t state = entry->state;
        if (state == MAIL_STATE_HEADER) {
            sent = headerSend_f(entry);
            if (sent == sentT::gone)
                return;
            entry->state = entry->contentKind == MAIL_CONTENT_FILE      ? MAIL_STATE_FILE
                           : entry->contentKind == MAIL_CONTENT_BUFFERS ? MAIL_STATE_BUFFER
                                                                        : MAIL_STATE_LAST;
        } else if (state == MAIL_STATE_FILE) {
            sent = fileSend_f(entry);
            if (sent == sentT::all)
                entry->state = MAIL_STATE_LAST;
        } else if (state == MAIL_STATE_BUFFER) {
            sent = buffersSend_f(entry);
            if (sent == sentT::all)
                entry->state = MAIL_STATE_LAST;
        } else {
            mailDebug("\r\nMAIL %x send mail ending dot\r\n", entry->id, 4);
            sent = textSend_f(entry, "\r\n.\r\n", 5);
            entry->state = MAIL_STATE_DONE;
        }
        if (sent != sentT::all)
            return;
    }
}

void mailTcpReceive(tcpTcbT *tcb)
{
    mailEntryT *entry = mailEntryValid(tcb->userData);
    if (entry == nullptr)
        return;
    if (entry->rxBuffer == nullptr) {
        entry->rxBuffer = static_cast<char *>(monoAppBufferGet());
        entry->rxLength = 0;
        if (entry->rxBuffer == nullptr)
            return;
    }
    const uint32_t room = std::min(MAIL_RX_CHUNK, MAIL_RX_MAX - entry->rxLength);
    const int32_t n = TCP_ReceiveData(tcb, reinterpret_cast<uint8_t *>(entry->rxBuffer + entry->rxLength), room,
                                      nullptr);
    if (n > 0) {
        const char *got = entry->rxBuffer + entry->rxLength;
        entry->rxLength += static_cast<uint32_t>(n);
        entry->rxBuffer[entry->rxLength] = '\0';
        mailDebug("\r\nMAIL %x rx : %s", entry->id, 4, got);
    }
    for (;;) {
        int32_t code = 0;
        const uint32_t used = mailReplyParse(entry->rxBuffer, entry->rxLength, &code);
        if (used == 0) {
            // A reply longer than the buffer holds is no reply this mailer reads.
            if (entry->rxLength >= MAIL_RX_MAX)
                badResponse_f(entry, -1);
            return;
        }
        entry->rxLength -= used;
        std::memmove(entry->rxBuffer, entry->rxBuffer + used, entry->rxLength);
        if (!replyAct_f(entry, code))
            return;
    }
}

void mailTcpTransmitReady(tcpTcbT *tcb)
{
    mailEntryT *entry = mailEntryValid(tcb->userData);
    if (entry == nullptr || entry->transmitReadySeen != 0)
        return;
    entry->transmitReadySeen = 1;
    // Only a text TCP took in part waits for room: the body, or the rest of
    // its ending dot.
    if ((entry->state >= MAIL_STATE_HEADER && entry->state <= MAIL_STATE_LAST) ||
        (entry->state == MAIL_STATE_DONE && entry->pendingLength != 0))
        mailStateRun(entry);
}

void mailTcpStateChange(tcpTcbT *tcb, uint32_t, uint32_t newState)
{
    mailEntryT *entry = mailEntryValid(tcb->userData);
    const uint16_t id = entry != nullptr ? entry->id : 0;
    // The entry lets go of the connection.
    const auto release = [tcb](mailEntryT *mail) {
        mail->tcb = nullptr;
        tcb->userData = nullptr;
    };
    switch (newState) {
    case TCP_STATE_ESTABLISHED:
        if (entry == nullptr) {
            TCP_Close(tcb);
            return;
        }
        mailDebug("\r\nMAIL %x session now in ESTABLISHED state", id, 4);
        if (entry->contentKind != MAIL_CONTENT_BUFFERS)
            mailLog(MAIL_LOG_START, 1, "Mail %x connection to %s established", id, 4, entry->to);
        return;
    case TCP_STATE_CLOSED:
        mailDebug("\r\nMAIL %x session now CLOSED.", id, 4);
        if (entry != nullptr && entry->state == MAIL_STATE_CONNECT) {
            entry->countdown = MAIL_RETRY_PERIODS;
            ++entry->retries;
            release(entry);
            if (entry->file != nullptr) {
                fileClose(entry->file);
                entry->file = nullptr;
            }
            if (entry->retries >= MAIL_RETRIES_MAX)
                mailDelete(entry);
        } else if (entry != nullptr) {
            release(entry);
            mailDelete(entry);
        }
        TCP_Detatch(tcb);
        return;
    case TCP_STATE_CLOSE_WAIT:
        mailDebug("\r\nMAIL %x session now in CLOSE_WAIT state", id, 4);
        TCP_Close(tcb);
        return;
    case TCP_STATE_FREE:
        mailDebug("\r\nMAIL %x session now in FREE state", id, 4);
        if (entry != nullptr) {
            release(entry);
            mailDelete(entry);
        }
        return;
    default:
        mailDebug("\r\nMAIL %x session now in state %u\r\n", id, 4, newState);
        return;
    }
}
