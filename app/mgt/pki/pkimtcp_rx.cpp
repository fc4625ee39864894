// The CMP transport's receiving side: frames reassembled from the bytes TCP
// delivers, then each frame handled by its framing and message type.
#include <algorithm>
#include <climits>

#include "mono.h"
#include "pki.h"
#include "pkimcmp.h"
#include "pkimtcpint.h"
#include "pkix509.h"
#include "utldate.h"

namespace {

constexpr uint32_t HEAD_BYTES_f = 16;  // more than any header and fixed value fields

uint32_t get32_f(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

uint16_t get16_f(const uint8_t *at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

// The first pending request counts as answered.
void answered_f(pkimtcpConnectionT *connection)
{
    if (connection->pending != nullptr)
        pkimtcpRequestFree(connection->pending);
}

// The frame from `offset` on, handed to the state machine with `event`;
// the frame is consumed.
void restReport_f(switchPktT *frame, uint32_t offset, uint32_t event)
{
    pkimtcpReport(pkimtcpChainSkip(frame, offset), event);
}

// The connection goes before the state machine hears of the failure, so
// that nothing it does meanwhile can meet the connection half destroyed.
void failAndDestroy_f(pkimtcpConnectionT *connection, switchPktT *frame, uint32_t offset)
{
    pkimtcpConnectionDestroy(connection);
    restReport_f(frame, offset, MCMP_RECV_TCP_ERROR);
}

// Seconds until an absolute time of the system clock (seconds since 1970,
// UTC); 0 when it has passed.
uint32_t secondsUntil_f(uint32_t absolute)
{
    utlDateTimeT now{};
    pkiNowUtc(&now);
    const uint32_t seconds = utlDateTimeToEpoch(&now);
    return absolute > seconds ? absolute - seconds : 0;
}

// The server's framing, a known one: taken while the connection's version
// is unknown, which makes later sends use it. False (the exchange failed,
// the connection is gone) for any other offer or a version already known.
bool negotiate_f(pkimtcpConnectionT *connection, uint8_t offered, switchPktT *&frame, uint32_t restOffset)
{
    if (connection->version == 0 && (offered == PKIMTCP_VERSION_9 || offered == PKIMTCP_VERSION_10)) {
        connection->version = offered;
        return true;
    }
    failAndDestroy_f(connection, frame, restOffset);
    frame = nullptr;
    return false;
}

}  // namespace

void pkimtcpPollStart(pkimtcpConnectionT *connection, uint32_t reference, uint32_t seconds)
{
    pkimtcpRequestT *poll = pkimtcpRequestNew(connection, PKIMTCP_TYPE_POLL_REQUEST, nullptr);
    if (poll == nullptr) {
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
        return;
    }
    poll->pollReference = reference;
    const uint64_t tenths = static_cast<uint64_t>(seconds) * PKIMTCP_TENTHS_PER_SECOND;
    utlTimerArgSet(&poll->pollTimer, reference);
    utlTimerTimeoutSet(&poll->pollTimer, static_cast<uint32_t>(std::min<uint64_t>(tenths, UINT32_MAX)));
    utlTimerStart(&poll->pollTimer);
}

bool pkimtcpMessageHandle(pkimtcpConnectionT *connection, switchPktT *frame, uint32_t length)
{
    connection->sendsSinceReceive = 0;
    uint8_t head[HEAD_BYTES_f] = {};
    pkiX509ChainCopy(head, frame, 0, std::min(length, HEAD_BYTES_f));

    uint32_t framing = PKIMTCP_VERSION_9;
    uint8_t type = head[0];
    uint32_t offset = PKIMTCP_HEADER_9;
    bool asksVersion9 = false;
    if (head[0] < PKIMTCP_VERSION_10) {
        asksVersion9 = head[0] == PKIMTCP_VERSION_9 && connection->version == 0;
        if (asksVersion9)
            type = PKIMTCP_TYPE_ERROR;
    } else if (head[0] == PKIMTCP_VERSION_10 && length >= PKIMTCP_HEADER_10) {
        framing = PKIMTCP_VERSION_10;
        type = head[2];
        offset = PKIMTCP_HEADER_10;
        if ((head[1] & PKIMTCP_FLAG_CLOSE) != 0 && connection->tcb != nullptr) {
            tcpTcbT *tcb = connection->tcb;
            connection->tcb = nullptr;
            tcb->userData = nullptr;
            pkimtcpBuffersFree(connection);
            TCP_Close(tcb);
        }
    } else {
        // A version above 10, or a version-10 frame too short for its header.
        monoAppBufferChainFree(frame);
        pkimtcpConnectionDestroy(connection);
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
        return false;
    }

    if (!(connection->version == 0 && type == PKIMTCP_TYPE_ERROR)) {
        connection->version = framing;
        answered_f(connection);
    }

    bool known = true;  // false: handled as an unknown type
    switch (type) {
    case PKIMTCP_TYPE_POLL_ANSWER:
    case PKIMTCP_TYPE_PARTIAL: {
        if (length < offset + 8) {
            known = false;
            break;
        }
        const uint32_t reference = get32_f(head + offset);
        uint32_t seconds = get32_f(head + offset + 4);
        if (framing == PKIMTCP_VERSION_9) {
            seconds = secondsUntil_f(seconds);
            if (type == PKIMTCP_TYPE_PARTIAL) {
                restReport_f(frame, offset + 8, MCMP_RECV_PARTIAL);
                frame = nullptr;
            }
        }
        pkimtcpPollStart(connection, reference, seconds);
        break;
    }
    case PKIMTCP_TYPE_FIN:
        pkimtcpReport(nullptr, MCMP_RECV_FIN);
        break;
    case PKIMTCP_TYPE_FINAL:
        if (length <= offset) {
            known = false;
            break;
        }
        restReport_f(frame, offset, MCMP_RECV_MESSAGE);
        frame = nullptr;
        break;
    case PKIMTCP_TYPE_ERROR:
        if (asksVersion9) {
            // The byte after the 9 is the version the server offers.
            const uint8_t offered = length >= 2 ? head[1] : 0;
            if (!negotiate_f(connection, offered, frame, std::min<uint32_t>(length, 2)))
                return false;
            break;
        }
        if (framing == PKIMTCP_VERSION_9) {
            failAndDestroy_f(connection, frame, offset);
            return false;
        }
        {
            if (length < offset + 4) {
                known = false;
                break;
            }
            const uint16_t code = get16_f(head + offset);
            const uint16_t textLength = get16_f(head + offset + 2);
            const uint32_t textEnd = offset + 4 + textLength;
            if (textLength > PKIMTCP_ERROR_TEXT_MAX || textEnd > length) {
                known = false;
                break;
            }
            if (connection->version == 0 && code != PKIMTCP_ERROR_VERSION) {
                connection->version = PKIMTCP_VERSION_10;
                answered_f(connection);
            }
            if (code == PKIMTCP_ERROR_VERSION) {
                const uint8_t offered = textLength > 0 ? head[offset + 4] : 0;
                if (!negotiate_f(connection, offered, frame, textEnd))
                    return false;
            } else if ((code >= PKIMTCP_ERROR_FIRST_PASSED && code <= PKIMTCP_ERROR_LAST_PASSED) ||
                       code == PKIMTCP_ERROR_SERVER) {
                restReport_f(frame, textEnd, MCMP_RECV_TCP_ERROR);
                frame = nullptr;
            } else {
                known = false;
            }
        }
        break;
    default:
        known = false;
        break;
    }
    if (!known)
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
    if (frame != nullptr)
        monoAppBufferChainFree(frame);
    // What the state machine sent while it was told may have failed and
    // taken the connection with it.
    if (!pkimtcpConnectionListed(connection))
        return false;
    // The connection's first pending request goes out (again), unless the
    // state machine already sent one while it was told of this message.
    if (connection->sendsSinceReceive == 0 && !pkimtcpFirstSend(connection)) {
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
        return false;
    }
    return true;
}

bool pkimtcpBytesReceive(pkimtcpConnectionT *connection, const uint8_t *bytes, uint32_t length)
{
    while (length > 0) {
        if (connection->lengthHave < PKIMTCP_LENGTH_BYTES) {
            connection->lengthBytes[connection->lengthHave++] = *bytes++;
            --length;
            if (connection->lengthHave < PKIMTCP_LENGTH_BYTES)
                continue;
            connection->frameLength = get32_f(connection->lengthBytes);
            connection->frameHave = 0;
            // Checked before any buffer is taken for the frame.
            if (connection->frameLength == 0 || connection->frameLength > PKIMTCP_FRAME_MAX) {
                pkimtcpConnectionDestroy(connection);
                pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
                return false;
            }
        } else {
            const uint32_t taken = std::min(length, connection->frameLength - connection->frameHave);
            if (!pkimtcpChainAppend(&connection->frame, bytes, taken)) {
                pkimtcpConnectionDestroy(connection);
                pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
                return false;
            }
            connection->frameHave += taken;
            bytes += taken;
            length -= taken;
        }
        if (connection->frameHave == connection->frameLength) {
            switchPktT *frame = connection->frame;
            const uint32_t frameLength = connection->frameLength;
            connection->frame = nullptr;
            connection->lengthHave = 0;
            connection->frameLength = 0;
            connection->frameHave = 0;
            if (!pkimtcpMessageHandle(connection, frame, frameLength))
                return false;
        }
    }
    return true;
}
