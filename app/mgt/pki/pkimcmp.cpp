// The CMP state machine: the (action, next state) table indexed by state
// and event, its dispatch and its actions.
#include "mono.h"
#include "pkilog.h"
#include "pkimcmpint.h"
#include "pkimsg.h"
#include "pkimtcp.h"

pkimRequestT *mcmpFinSlot_g = nullptr;

const char *const mcmpStateNames_g[MCMP_STATES] = {
    "INITIALISED", "WAIT_FOR_IP", "WAIT_FOR_KUP", "WAITING_FOR_CERT_CHECK", "WAITING_FOR_CONFOK", "FINISHED",
};

const char *const mcmpEventNames_g[MCMP_EVENTS] = {
    "START_ENROLLMENT", "START_KEY_UPDATE", "RECV_IP",  "RECV_KUP", "CERT_OK",     "RECV_CONF_OK",
    "RECV_ERROR_MSG",   "RECV_UNKNOWN",     "TIMEOUT",  "RESEND",   "CERT_NOT_OK",
};

namespace {

using actionT = void (*)(pkimRequestT *request);


struct cellT {
    actionT action;
    uint32_t next;
};

// The messages the machine sends, with their trace texts.
struct messageKindT {
    void (*create)(pkimRequestT *request, pkimsgDoneFnT done);
    const char *sending;
    const char *createFailed;  // nullptr: not traced
    const char *created;
    const char *dumpTitle;
    const char *sent;
    const char *sendFailed;
};

constexpr messageKindT IR_f = {CreateIR,
                               " SendIr: Req: %s",
                               " SendIR: CreateIR Failed. Req: %s",
                               "  IR Created. Req: %s",
                               "\r\nPKI MCMP   INFO: SendIR: Encoded Data to send:\r\n",
                               " SendIR: TranSend OK. Req: %s",
                               "  SendIR: TranSend Failed. Req: %s"};
constexpr messageKindT KUR_f = {CreateKUR,
                                " SendKur: Req: %s",
                                " SendKur: CreateKur Failed. Req: %s",
                                "  Kur Created. Req: %s",
                                "\r\nPKI MCMP   INFO: SendKur: Encoded Data to send:\r\n",
                                " SendKur: TranSend OK. Req: %s",
                                "  SendKur: TranSend Failed. Req: %s"};
constexpr messageKindT CONF_f = {CreateConf,
                                 " SendConf: Req: %s",
                                 " SendConf: CreateConf Failed. Req: %s",
                                 "  Conf Created. Req: %s",
                                 "\r\nPKI MCMP   INFO: SendConf: Encoded Data to send:\r\n",
                                 " SendConf: TranSend OK. Req: %s",
                                 "  SendConf: TranSend Failed. Req: %s"};

// The message a request in this state is building: the state is stored
// before the send action runs, and a build ends in that state.
const messageKindT *messageOfState_f(uint32_t state)
{
    switch (state) {
    case MCMP_STATE_WAIT_FOR_IP: return &IR_f;
    case MCMP_STATE_WAIT_FOR_KUP: return &KUR_f;
    case MCMP_STATE_WAITING_FOR_CONFOK: return &CONF_f;
    default: return nullptr;
    }
}

void receivedFree_f(pkimRequestT *request)
{
    if (request->msg.received != nullptr)
        monoAppBufferChainFree(request->msg.received);
    request->msg.received = nullptr;
}

void failed_f(pkimRequestT *request)
{
    pkimRequestReport(request, PKIM_RESULT_FAILED);
    ++pkimCounters_g.requestFailed;
    receivedFree_f(request);
    pkimRequestKill(request);
}

// The builder's completion: the message is sent to the request's server,
// and the retry timer starts once it is on its way.
void created_f(uint32_t status, pkimRequestT *request)
{
    const messageKindT *kind = messageOfState_f(request->cmpState);
    if (kind == nullptr) {
        // The request left the sending state while its message was built.
        if (request->msg.outgoing != nullptr)
            monoAppBufferChainFree(request->msg.outgoing);
        request->msg.outgoing = nullptr;
        return;
    }
    if (status != PKIMSG_BUILT || request->msg.outgoing == nullptr) {
        mcmpTrace(pkiTraceKindT::ERROR, kind->createFailed, request->name);
        failed_f(request);
        return;
    }
    mcmpTrace(pkiTraceKindT::INFO, kind->created, request->name);
    switchPktT *message = request->msg.outgoing;
    request->msg.outgoing = nullptr;
    // A password-protected request's senderKID is its reference number.
    mcmpPacketDump(kind->dumpTitle, message, request->protection == PKIM_PROTECTION_MAC);
    if (pkimtcpSend(message, &request->location) != 0) {
        mcmpTrace(pkiTraceKindT::ERROR, kind->sendFailed, request->name);
        failed_f(request);
        return;
    }
    mcmpTrace(pkiTraceKindT::INFO, kind->sent, request->name);
    utlTimerStart(&request->retryTimer);
}

void send_f(pkimRequestT *request, const messageKindT &kind)
{
    mcmpTrace(pkiTraceKindT::INFO, kind.sending, request->name);
    if (request->msg.outgoing != nullptr)
        monoAppBufferChainFree(request->msg.outgoing);
    request->msg.outgoing = nullptr;
    kind.create(request, created_f);
}

void mcmpSendIr(pkimRequestT *request) { send_f(request, IR_f); }
void mcmpSendKur(pkimRequestT *request) { send_f(request, KUR_f); }
void mcmpSendConf(pkimRequestT *request) { send_f(request, CONF_f); }

void mcmpIllegal(pkimRequestT *request)
{
    ++pkimCounters_g.illegalEvent;
    // A message that arrived for the illegal event is not kept for the next one.
    receivedFree_f(request);
}

void mcmpDiscard(pkimRequestT *request)
{
    ++pkimCounters_g.receivedMessageDiscarded;
    receivedFree_f(request);
}

void mcmpRequestFailed(pkimRequestT *request) { failed_f(request); }

void mcmpRequestCompleted(pkimRequestT *request)
{
    ++pkimCounters_g.requestCompleted;
    pkimRequestReport(request, PKIM_RESULT_COMPLETED);
    const uint32_t log = request->kind == PKIM_KIND_KEY_UPDATE ? PKI_LOG_KEY_UPDATE_DONE : PKI_LOG_ENROLL_DONE;
    pkiLog(__FILE__, __LINE__, log, request->name, request->keyPair);
    pkimRequestKill(request);
}

// The verified IP or KUP: the response's certificate is checked and kept,
// then the request waits for the FIN in the one slot there is for it.
void responseReceived_f(pkimRequestT *request, bool keyUpdate)
{
    utlTimerStop(&request->retryTimer);
    request->retryCount = 0;
    if (mcmpFinSlot_g != nullptr) {
        mcmpTrace(pkiTraceKindT::ERROR, " Cannot Queue Multiple FIN Messages");
        ++pkimCounters_g.requestQueueError;
        if (keyUpdate)
            ++pkimCounters_g.requestFailed;
        // The operator learns that the request ended.
        pkimRequestReport(request, PKIM_RESULT_FAILED);
        pkimRequestKill(request);
        return;
    }
    mcmpFinSlot_g = request;
    const uint32_t stored = mcmpIssuedCertificateStore(request);
    receivedFree_f(request);
    mcmpEventDispatch(stored != 0 ? MCMP_EVENT_CERT_OK : MCMP_EVENT_CERT_NOT_OK, request);
}

void mcmpRecvIp(pkimRequestT *request) { responseReceived_f(request, false); }
void mcmpRecvKup(pkimRequestT *request) { responseReceived_f(request, true); }

constexpr uint32_t INIT_f = MCMP_STATE_INITIALISED;
constexpr uint32_t IP_f = MCMP_STATE_WAIT_FOR_IP;
constexpr uint32_t KUP_f = MCMP_STATE_WAIT_FOR_KUP;
constexpr uint32_t CHECK_f = MCMP_STATE_WAITING_FOR_CERT_CHECK;
constexpr uint32_t CONF_OK_f = MCMP_STATE_WAITING_FOR_CONFOK;
constexpr uint32_t DONE_f = MCMP_STATE_FINISHED;
constexpr cellT ILLEGAL_f = {mcmpIllegal, INIT_f};

// Columns: START_ENROLLMENT, START_KEY_UPDATE, RECV_IP, RECV_KUP, CERT_OK,
// RECV_CONF_OK, RECV_ERROR_MSG, RECV_UNKNOWN, TIMEOUT, RESEND, CERT_NOT_OK.
constexpr cellT TABLE_f[MCMP_STATES][MCMP_EVENTS] = {
    // INITIALISED
    {{mcmpSendIr, IP_f}, {mcmpSendKur, KUP_f}, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f,
     ILLEGAL_f, ILLEGAL_f, ILLEGAL_f},
    // WAIT_FOR_IP
    {ILLEGAL_f, ILLEGAL_f, {mcmpRecvIp, CHECK_f}, ILLEGAL_f, ILLEGAL_f, {mcmpDiscard, IP_f},
     {mcmpRequestFailed, DONE_f}, {mcmpDiscard, IP_f}, {mcmpRequestFailed, DONE_f}, {mcmpSendIr, IP_f}, ILLEGAL_f},
    // WAIT_FOR_KUP
    {ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, {mcmpRecvKup, CHECK_f}, ILLEGAL_f, {mcmpDiscard, KUP_f},
     {mcmpRequestFailed, DONE_f}, {mcmpDiscard, KUP_f}, {mcmpRequestFailed, DONE_f}, {mcmpSendKur, KUP_f},
     ILLEGAL_f},
    // WAITING_FOR_CERT_CHECK
    {ILLEGAL_f, ILLEGAL_f, {mcmpDiscard, CHECK_f}, ILLEGAL_f, {mcmpSendConf, CONF_OK_f}, {mcmpDiscard, CHECK_f},
     {mcmpDiscard, CHECK_f}, {mcmpDiscard, CHECK_f}, ILLEGAL_f, ILLEGAL_f, {mcmpRequestFailed, DONE_f}},
    // WAITING_FOR_CONFOK
    {ILLEGAL_f, ILLEGAL_f, {mcmpDiscard, CONF_OK_f}, ILLEGAL_f, ILLEGAL_f, {mcmpRequestCompleted, DONE_f},
     {mcmpRequestFailed, DONE_f}, {mcmpDiscard, CONF_OK_f}, {mcmpRequestFailed, DONE_f}, {mcmpSendConf, CONF_OK_f},
     ILLEGAL_f},
    // FINISHED
    {ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f, ILLEGAL_f,
     ILLEGAL_f},
};

}  // namespace

void mcmpEventDispatch(uint32_t event, pkimRequestT *request)
{
    if (request == nullptr || event >= MCMP_EVENTS || request->cmpState >= MCMP_STATES)
        return;
    const cellT &cell = TABLE_f[request->cmpState][event];
    pkiTracePrint(PKI_DEBUG_MPSTATE,
                  "\r\nPKI  MCMP  STATE: Req:       %s\r\n                  Event:     %s\r\n"
                  "                  Old State: %s\r\n                  New State: %s",
                  request->name, mcmpEventNames_g[event], mcmpStateNames_g[request->cmpState],
                  mcmpStateNames_g[cell.next]);
    request->cmpState = cell.next;
    cell.action(request);
}

void mcmpFinSlotRelease(const pkimRequestT *request)
{
    if (mcmpFinSlot_g == request)
        mcmpFinSlot_g = nullptr;
}

void mcmpInit()
{
    mcmpFinSlot_g = nullptr;
    pkimtcpInit();
    pkimsgInit();
}
