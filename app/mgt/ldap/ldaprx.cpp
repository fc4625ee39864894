// Received data: each LDAP message is one BER SEQUENCE, framed by its own
// length; a message may arrive in pieces (split anywhere, its length
// octets too) and one delivery may hold several. Whole messages go to
// ldap_Result one after another, in order.
#include "ldapint.h"
#include "mono.h"

namespace {

inline constexpr uint8_t SEQUENCE_f = 0x30;
inline constexpr uint32_t LENGTH_OCTETS_MAX_f = 4;

// Where the framing stands with the bytes stored so far.
enum class headerT { MORE, KNOWN, BAD };

// Reads the stored header: its total size into the session once the
// length octets are all there.
headerT header_f(ldapSessionT *session)
{
    const uint8_t *bytes = session->partialMessage->data;
    const uint32_t stored = session->partialStored;
    if (stored < 2)
        return headerT::MORE;
    ldapTrace("ldapTxRx:Message Length octet/number of length octets: 0x%x\r\n", bytes[1], 2);
    uint32_t length = 0;
    uint32_t header = 2;
    if (bytes[1] < 0x80) {
        length = bytes[1];
    } else {
        const uint32_t count = bytes[1] & 0x7Fu;
        if (count == 0 || count > LENGTH_OCTETS_MAX_f) {
            ldapTrace("ldapTxRx:Message length too large: %u length bytes\r\n", count);
            return headerT::BAD;
        }
        header += count;
        if (stored < header)
            return headerT::MORE;
        for (uint32_t i = 0; i < count; ++i)
            length = length << 8 | bytes[2 + i];
    }
    ldapTrace("ldapTxRx:Message Length is %u octets\r\n", length);
    if (length > LDAP_MESSAGE_MAX - header) {
        ldapTrace("ldapTxRx:Message length too large: %u octets\r\n", length);
        return headerT::BAD;
    }
    session->partialTotal = header + length;
    return headerT::KNOWN;
}

void partialDrop_f(ldapSessionT *session)
{
    if (session->partialMessage != nullptr)
        monoAppBufferChainFree(session->partialMessage);
    session->partialMessage = nullptr;
    session->partialStored = 0;
    session->partialTotal = 0;
}

bool store_f(ldapSessionT *session, const uint8_t *bytes, uint32_t count)
{
    session->partialStored += count;
    return ldapChainAppend(&session->partialMessage, bytes, count);
}

// A message the pool cannot hold: it is dropped and its request ends with
// code 90, so that a server sending more than the unit can keep costs that
// request alone.
void unstored_f(ldapSessionT *session)
{
    ldapTrace("ldapTxRx:No buffer for the message being received\r\n");
    partialDrop_f(session);
    const ldapRequestT *top = ldapRequestOfSession(session);
    ldapResultInfoT info{top != nullptr ? top->requestId : 0, 0, LDAP_RC_NO_MEMORY, nullptr, nullptr, nullptr};
    ldap_Result(&info);
}

// Data that does not frame: dropped; the request keeps waiting.
void unframed_f(ldapSessionT *session)
{
    partialDrop_f(session);
    ldapResultInfoT info{0, 0, LDAP_RC_LOCAL_ERROR, nullptr, nullptr, nullptr};
    ldap_Result(&info);
}

// Hands the stored whole message on; false when the session is no longer
// the one the data came for.
bool deliver_f(ldapSessionT *session, const tcpTcbT *connection)
{
    ldapTrace("ldapTxRx:Info: Complete Message received\r\n");
    ldapResultInfoT info{0, 0, 0, nullptr, nullptr, session->partialMessage};
    session->partialMessage = nullptr;
    session->partialStored = 0;
    session->partialTotal = 0;
    ldap_Result(&info);
    if (info.value != nullptr)
        monoAppBufferChainFree(info.value);
    return session->state == LDAP_SESSION_OPEN && session->connection == connection;
}

}  // namespace

void ldapReceiveChain(ldapSessionT *session, const tcpTcbT *connection, switchPktT *chain)
{
    uint32_t messages = 0;
    bool more = true;
    for (const switchPktT *piece = chain; piece != nullptr && more; piece = piece->nextBuffer) {
        uint32_t at = 0;
        while (at < piece->length) {
            if (session->partialMessage == nullptr) {
                ldapTrace(messages == 0 ? "ldapTxRx:Info:Processing RxdBuffer data\r\n"
                                        : "ldapTxRx:Info:Multiple Messages in RxdBuffer\r\n");
                if (piece->data[at] != SEQUENCE_f) {
                    ldapTrace("ldapTxRx:Start of Message Not Found when expecting new message\r\n");
                    unframed_f(session);
                    more = false;
                    break;
                }
            } else if (at == 0 && messages == 0) {
                ldapTrace("ldapTxRx:Info:Processing previously stored message data\r\n");
            }
            if (session->partialTotal == 0) {
                // The header, one octet at a time until its length is known.
                if (!store_f(session, piece->data + at, 1)) {
                    unstored_f(session);
                    more = false;
                    break;
                }
                ++at;
                const headerT header = header_f(session);
                if (header == headerT::BAD) {
                    unframed_f(session);
                    more = false;
                    break;
                }
                if (header == headerT::MORE)
                    continue;
            }
            const uint32_t wanted = session->partialTotal - session->partialStored;
            const uint32_t here = piece->length - at;
            const uint32_t taken = wanted < here ? wanted : here;
            if (!store_f(session, piece->data + at, taken)) {
                unstored_f(session);
                more = false;
                break;
            }
            at += taken;
            if (session->partialStored < session->partialTotal)
                continue;
            ++messages;
            if (!deliver_f(session, connection)) {
                more = false;
                break;
            }
        }
    }
    if (more && session->partialMessage != nullptr)
        ldapTrace("ldapTxRx:Info:Message spans multiple packets\r\n");
    monoAppBufferChainFree(chain);
}

void ldap_TransportRxDataCallback(tcpTcbT *connection)
{
    ldapSessionT *session = ldapSessionOfConnection(connection);
    uint32_t length = 0;
    if (session == nullptr) {
        ldapTrace("ldap_TransportRxDataCallback found closed/invalid session\r\n");
        if (switchPktT *dropped = TCP_ReceivePacket(connection, &length); dropped != nullptr)
            monoAppBufferChainFree(dropped);
        return;
    }
    switchPktT *chain = TCP_ReceivePacket(connection, &length);
    if (chain == nullptr)
        return;
    ldapTrace("ldap_TransportRxDataCallback received data from TCP\r\n");
    ldapRequestT *top = ldapRequestOfSession(session);
    if (top != nullptr && ldapPendingAbandonHas(top)) {
        // The server's answer to an abandoned request is not read: the
        // request ends here, with an unbind and without a callback.
        monoAppBufferChainFree(chain);
        ldapTrace("Finished Abandon Request #%u", top->requestId);
        ldapPendingAbandonClear(top);
        ldapResultInfoT info{top->requestId, 0, LDAP_RC_LOCAL_ERROR, nullptr, nullptr, nullptr};
        ldap_Result(&info);
        return;
    }
    uint32_t total = 0;
    for (const switchPktT *piece = chain; piece != nullptr; piece = piece->nextBuffer) {
        total += piece->length;
        ldapTrace(piece == chain ? "Message(s) in First Buffer, %u octets\r\n"
                                 : "Message(s) in Chained Buffers, %u octets\r\n",
                  total);
    }
    ldapReceiveChain(session, connection, chain);
}
