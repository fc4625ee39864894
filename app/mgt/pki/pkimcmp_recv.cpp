// What the transport reports to the CMP state machine, and the outcome of
// the verification of a received PKIMessage.
#include "mono.h"
#include "pkimcmpint.h"
#include "pkimsg.h"
#include "pkimtcpint.h"
#include "utlasn1.h"
#include "utlprint.h"

namespace {

constexpr uint32_t ERROR_TEXT_LINE_f = 78;

}  // namespace

void messageRecv(switchPktT *chain, uint32_t event)
{
    mcmpTrace(pkiTraceKindT::INFO, " messageRecv: Event: %u", event);
    switch (event) {
    case MCMP_RECV_TCP_ERROR:
        ++pkimCounters_g.receivedTCPError;
        mcmpTrace(pkiTraceKindT::ERROR, " PKI CMP Transport reported a TCP Error");
        break;
    case MCMP_RECV_FIN:
        ++pkimCounters_g.receivedPKIFIN;
        mcmpTrace(pkiTraceKindT::INFO, " Tran FIN Message Received");
        if (chain != nullptr)
            monoAppBufferChainFree(chain);
        if (pkimRequestT *waiting = mcmpFinSlot_g) {
            mcmpFinSlot_g = nullptr;
            mcmpEventDispatch(MCMP_EVENT_RECV_CONF_OK, waiting);
        } else {
            mcmpTrace(pkiTraceKindT::ERROR, " Erroneous FIN Message Received");
        }
        return;
    case MCMP_RECV_MESSAGE:
        ++pkimCounters_g.receivedPKIMessage;
        mcmpPacketDump("\r\nPKI MCMP   INFO: PKIRep Recv'd: Encoded Data received:\r\n", chain, false);
        if (chain == nullptr)
            return;
        DecodeAndVerify(chain, mcmpDecodeVerifyDone);
        return;
    default:
        break;
    }
    if (chain != nullptr)
        monoAppBufferChainFree(chain);
}

void mcmpDecodeVerifyDone(uint32_t result, pkimRequestT *request)
{
    if (result == 0 || request == nullptr) {
        ++pkimCounters_g.receivedMsgVerifyFail;
        mcmpTrace(pkiTraceKindT::ERROR, " Recvd message Decode and Verify Failed");
        if (request != nullptr && request->msg.received != nullptr) {
            monoAppBufferChainFree(request->msg.received);
            request->msg.received = nullptr;
        }
        return;
    }
    ++pkimCounters_g.receivedMsgVerifyOK;
    mcmpTrace(pkiTraceKindT::INFO, " Recvd message Header Decoded and Protection Verified OK");
    uint32_t event = MCMP_EVENT_RECV_UNKNOWN;
    switch (request->msg.bodyTag) {
    case MCMP_BODY_IP:
        mcmpMsgTrace(pkiTraceKindT::INFO, " Recvd message is type:- IP - Starting Decode");
        event = MCMP_EVENT_RECV_IP;
        break;
    case MCMP_BODY_KUP:
        mcmpMsgTrace(pkiTraceKindT::INFO, " Recvd message is type:- KUP - Starting Decode");
        event = MCMP_EVENT_RECV_KUP;
        break;
    case MCMP_BODY_ERROR:
        mcmpErrorTextPrint(request);
        event = MCMP_EVENT_RECV_ERROR_MSG;
        break;
    default:
        break;
    }
    const uint32_t transactionId = request->transactionId;
    mcmpEventDispatch(event, request);
    // Whatever the action did, the answer is not kept past its event.
    if (pkimRequestT *still = pkimRequestFindById(transactionId); still != nullptr && still->msg.received != nullptr) {
        monoAppBufferChainFree(still->msg.received);
        still->msg.received = nullptr;
    }
}

const uint8_t *mcmpReceivedView(const pkimRequestT *request, uint32_t *length)
{
    const switchPktT *chain = request->msg.received;
    *length = pkimtcpChainLength(chain);
    return chain != nullptr ? pkiChainView(chain, 0, *length) : nullptr;
}

void mcmpErrorTextPrint(const pkimRequestT *request)
{
    mcmpMsgTrace(pkiTraceKindT::INFO, " Recvd message is type:- ErrorMsg - Starting Decode");
    if (!pkiDebugOn(PKI_DEBUG_MPTRACE))
        return;
    uint32_t total = 0;
    const uint8_t *message = mcmpReceivedView(request, &total);
    const uint8_t *header = nullptr;
    const uint8_t *body = nullptr;
    uint32_t headerLength = 0;
    uint32_t bodyLength = 0;
    uint32_t tag = 0;
    const uint8_t *status = nullptr;
    const uint8_t *code = nullptr;
    const uint8_t *text = nullptr;
    uint32_t statusLength = 0;
    uint32_t codeLength = 0;
    uint32_t textLength = 0;
    uint32_t textTag = 0;
    uint32_t textHeader = 0;
    uint32_t textContent = 0;
    const bool found =
        message != nullptr && utlAsn1Scan(message, total, "{rr", &header, &headerLength, &body, &bodyLength) &&
        utlAsn1Scan(body, bodyLength, "<{ri{r}}>", &tag, &status, &statusLength, &code, &codeLength, &text,
                    &textLength) &&
        utlAsn1HeaderDecode(text, textLength, &textTag, &textHeader, &textContent) != 0;
    if (!found) {
        utlPrint(request->terminal,
                 "\r\nPKI MMSG   ERROR: Request %s: Recv'd Error Message: Unable to decode content\r\n",
                 request->name);
        return;
    }
    utlPrint(request->terminal, "\r\nPKI MMSG   INFO: Request %s: Recv'd Error Message: Content:\r\n",
             request->name);
    for (uint32_t at = 0; at < textContent; ++at) {
        utlPrint(request->terminal, "%c", text[textHeader + at]);
        if ((at + 1) % ERROR_TEXT_LINE_f == 0)
            utlPrint(request->terminal, "\r\n");
    }
    utlPrint(request->terminal, "\r\n");
}
