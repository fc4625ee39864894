// Received telnet data: the read operation the TTY layer polls, the decode
// of a read (plain data copied in one pass, Control-D, urgent data) and
// the receive state machine with IAC, option commands and sub-negotiation.
#include <cstring>

#include "log.h"
#include "mono.h"
#include "tcp.h"
#include "telint.h"
#include "tty.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t READ_MAX_f = 128;
constexpr uint8_t CONTROL_D_f = 4;
constexpr uint32_t INPUT_MODE_LOGIN_f = 2;

enum : uint8_t {
    RX_DATA = 0,
    RX_IAC = 1,
    RX_WILL = 2,
    RX_WONT = 3,
    RX_DO = 4,
    RX_DONT = 5,
    RX_SB = 6,
    RX_TTYPE = 7,
    RX_SKIP = 8,
    RX_SKIP_IAC = 9,
};

constexpr uint8_t TTYPE_SEND_f = 1;
constexpr uint8_t TTYPE_IS_f = 0;

// Answers SB TERMINAL-TYPE SEND with IS and the configured type; an IAC in
// the type is doubled so that the peer reads it as data.
void termTypeReply_f(telnetSessionT *record)
{
    uint8_t reply[1 + 2 * TELNET_TERMTYPE_MAX + 2];
    uint32_t n = 0;
    reply[n++] = TTYPE_IS_f;
    telnetConfig_g.terminalType[TELNET_TERMTYPE_MAX] = '\0';
    for (const char *c = telnetConfig_g.terminalType; *c != '\0'; ++c) {
        reply[n++] = static_cast<uint8_t>(*c);
        if (static_cast<uint8_t>(*c) == TELNET_IAC)
            reply[n++] = TELNET_IAC;
    }
    reply[n++] = TELNET_IAC;
    reply[n++] = TELNET_SE;
    telnetOptionSend(record, TELNET_SB, TELNET_OPT_TTYPE, reply, n);
}

switchPktT *bufferTake_f()
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return nullptr;
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    return buffer;
}

}  // namespace

void telnetInputOctet(telnetSessionT *record, uint8_t octet, uint8_t **out)
{
    switch (record->rxState) {
    case RX_DATA:
        if (octet == TELNET_IAC) {
            record->rxState = RX_IAC;
        } else {
            *(*out)++ = octet;
        }
        return;
    case RX_IAC:
        switch (octet) {
        case TELNET_SB: record->rxState = RX_SB; return;
        case TELNET_WILL: record->rxState = RX_WILL; return;
        case TELNET_WONT: record->rxState = RX_WONT; return;
        case TELNET_DO: record->rxState = RX_DO; return;
        case TELNET_DONT: record->rxState = RX_DONT; return;
        case TELNET_IAC:
            *(*out)++ = TELNET_IAC;
            record->rxState = RX_DATA;
            return;
        default:
            // NOP, Data Mark, Break, GA, SE and the other commands.
            record->rxState = RX_DATA;
            return;
        }
    case RX_WILL:
        record->rxState = RX_DATA;
        telnetOptionWillReceived(record, octet);
        return;
    case RX_WONT:
        record->rxState = RX_DATA;
        telnetOptionWontReceived(record, octet);
        return;
    case RX_DO:
        record->rxState = RX_DATA;
        telnetOptionDoReceived(record, octet);
        return;
    case RX_DONT:
        record->rxState = RX_DATA;
        telnetOptionDontReceived(record, octet);
        return;
    case RX_SB:
        // A sub-negotiation this end takes no part in is skipped to IAC SE
        // without a word to the peer; the com-port option only once the
        // peer asked for it on a reverse-telnet session.
        if (octet == TELNET_OPT_TTYPE && record->localOptions[TELNET_OPT_TTYPE].enabled != 0)
            record->rxState = RX_TTYPE;
        else if (octet == TELNET_OPT_COM_PORT && record->localOptions[TELNET_OPT_COM_PORT].enabled != 0 &&
                 telnetRevIsRtelnetSession(record) != 0)
            record->rxState = TELNET_RX_COM_CODE;
        else
            record->rxState = RX_SKIP;
        return;
    case RX_TTYPE:
        if (octet == TTYPE_SEND_f)
            termTypeReply_f(record);
        record->rxState = octet == TELNET_IAC ? RX_SKIP_IAC : RX_SKIP;
        return;
    case RX_SKIP:
        if (octet == TELNET_IAC)
            record->rxState = RX_SKIP_IAC;
        return;
    case RX_SKIP_IAC:
        record->rxState = octet == TELNET_SE ? RX_DATA : RX_SKIP;
        return;
    case TELNET_RX_COM_CODE:
    case TELNET_RX_COM_VALUE:
    case TELNET_RX_COM_IAC:
        telnetComPortOctet(record, octet);
        return;
    default:
        record->rxState = RX_DATA;
        return;
    }
}

switchPktT *telnetReceiveDecode(telnetSessionT *record, const uint8_t *octets, uint32_t count)
{
    switchPktT *buffer = bufferTake_f();
    if (buffer == nullptr)
        return nullptr;
    uint8_t *out = buffer->data;
    uint32_t i = 0;
    // Control-D is data on binary sessions and in reverse-telnet tunnels.
    const bool controlDData = record->binaryMode != 0 || telnetRevIsRtelnetSession(record) != 0;
    if (record->rxState == RX_DATA) {
        while (i < count && octets[i] != TELNET_IAC && (controlDData || octets[i] != CONTROL_D_f))
            ++i;
        std::memcpy(out, octets, i);
        out += i;
        if (i < count && octets[i] == CONTROL_D_f) {
            if (ttyInputModeGet(record->tty) == INPUT_MODE_LOGIN_f) {
                // The session ends at once; TCP closes the connection alone.
                monoAppBufferFree(buffer);
                telnetSessionClose(record->number);
                return nullptr;
            }
            if (ttyStateGet(record->tty) != TTY_STATE_HANDLER) {
                monoAppBufferFree(buffer);
                return nullptr;
            }
        }
    }
    for (; i < count; ++i)
        telnetInputOctet(record, octets[i], &out);
    const auto length = static_cast<uint32_t>(out - buffer->data);
    if (length == 0) {
        monoAppBufferFree(buffer);
        return nullptr;
    }
    buffer->length = static_cast<uint16_t>(length);
    buffer->totalLength = length;
    return buffer;
}

switchPktT *telnetTtyRead(uint32_t number)
{
    if (number >= TELNET_SESSION_MAX) {
        logTextGenerate(0, "telnetInput called with bad deviceInstance\r\n");
        return nullptr;
    }
    telnetSessionT *record = &telnetSessionTable_g[number];
    if (record->inUse == 0 || record->tcb == nullptr)
        return nullptr;
    uint8_t octets[READ_MAX_f];
    uint32_t urgent = 0;
    switchPktT *buffer = nullptr;
    // A read of commands only gives no data: the next piece is read at once,
    // since TCP tells of new data only when more arrives.
    while (buffer == nullptr) {
        const int32_t count = TCP_ReceiveData(record->tcb, octets, READ_MAX_f, &urgent);
        if (count <= 0)
            return nullptr;
        buffer = telnetReceiveDecode(record, octets, static_cast<uint32_t>(count));
        const bool open = record->inUse != 0 && record->tcb != nullptr &&
                          (record->tcb->tcpConnState == TCP_STATE_ESTABLISHED ||
                           record->tcb->tcpConnState == TCP_STATE_CLOSE_WAIT);
        if (!open) {
            if (buffer != nullptr)
                monoAppBufferFree(buffer);
            return nullptr;
        }
    }
    if (record->serverSide != 0 && telnetConfig_g.idleTimeout != 0) {
        utlTimerTimeoutSet(&record->idleTimer, telnetConfig_g.idleTimeout);
        utlTimerStart(&record->idleTimer);
    }
    if (urgent != 0) {
        // Data before the urgent mark is thrown away; its commands were acted on.
        monoAppBufferFree(buffer);
        return nullptr;
    }
    return buffer;
}

void telnetTcpReceiveNotify(tcpTcbT *tcb)
{
    const telnetSessionT *record = telnetRecordOf(tcb);
    if (record != nullptr && record->tty != 0)
        ttyInputResume(record->tty);
}
