// The TCP service and its work word, the output event queues, and the
// output state machine: IDLE, PERSIST, TRANSMIT and RETRANSMIT with their
// back-off and congestion window, and the send state of a new connection.
#include <algorithm>
#include <array>

#include "mono_app_main.h"
#include "sys.h"
#include "tcpint.h"

volatile uint32_t tcpWork_g = 0;

namespace {

constexpr const char *STEM_f = "tcpout";
constexpr uint32_t EVENTS_f = TCP_TCB_MAX * 6;

struct outputEventT {
    outputEventT *next;
    tcpTcbT *tcb;
    uint32_t tcbId;
    uint32_t event;
};

struct eventQueueT {
    outputEventT *head;
    outputEventT *tail;
    uint32_t count;
};

std::array<outputEventT, EVENTS_f> store_f;
outputEventT *free_f = nullptr;
eventQueueT queue4_f{};
eventQueueT queue6_f{};

void workSet_f(uint32_t bits)
{
    tcpWork_g = tcpWork_g | bits;
}

outputEventT *take_f(eventQueueT *queue)
{
    outputEventT *event = queue->head;
    if (event == nullptr)
        return nullptr;
    queue->head = event->next;
    if (queue->head == nullptr)
        queue->tail = nullptr;
    --queue->count;
    return event;
}

void removeOf_f(eventQueueT *queue, const tcpTcbT *tcb)
{
    outputEventT **link = &queue->head;
    queue->tail = nullptr;
    while (*link != nullptr) {
        if ((*link)->tcb == tcb) {
            outputEventT *event = *link;
            *link = event->next;
            event->next = free_f;
            free_f = event;
            --queue->count;
        } else {
            queue->tail = *link;
            link = &(*link)->next;
        }
    }
}

// The events of a queue that were there when the pass began, at least one
// and more while the row's budget lasts: stale events (TCB freed or slot
// reused) are counted and dropped. Events queued meanwhile wait for the
// next pass.
void serviceQueue_f(eventQueueT *queue, uint32_t bit, uint32_t startUs)
{
    for (uint32_t n = queue->count; n > 0; --n) {
        outputEventT *event = take_f(queue);
        if (event == nullptr)
            break;
        tcpTcbT *tcb = event->tcb;
        if (!tcpTcbValid(tcb)) {
            TCP_TRACE(TCP_DEBUG_EVENT, STEM_f, "tcbId:%y ** OUTPUT Tcb magic invalid **", event->tcbId);
            ++tcpDebugCounters_g.eventMagic;
        } else if (tcb->tcbId != event->tcbId) {
            TCP_TRACE(TCP_DEBUG_EVENT, STEM_f, "tcbId:%y ** OUTPUT Invalid id **", event->tcbId);
            ++tcpDebugCounters_g.eventId;
        } else {
            TCP_TRACE(TCP_DEBUG_EVENT, STEM_f, "tcbId:%y OUTPUT event evn:%u state:%s", tcb->tcbId, event->event,
                      tcpStateName(tcb->tcpConnState));
            if (event->event == TCP_EV_SEND)
                tcb->sendEventQueued = 0;
            tcpOutputEvent(tcb, event->event);
        }
        event->next = free_f;
        free_f = event;
        if (monoAppRowBudgetSpent(startUs))
            break;
    }
    if (queue->head != nullptr)
        workSet_f(bit);
}

// Up to `queued` received segments of one family, at least one and more
// while the row's budget lasts; the take sets the work bit again for what
// is left.
void inputService_f(uint32_t queued, switchPktT *(*take)(), void (*handle)(switchPktT *), uint32_t startUs)
{
    for (uint32_t n = queued; n > 0; --n) {
        switchPktT *packet = take();
        if (packet == nullptr)
            return;
        handle(packet);
        if (monoAppRowBudgetSpent(startUs))
            return;
    }
}

void ensureRetransmit_f(tcpTcbT *tcb)
{
    if (tcb->sndNxt != tcb->sndUna && tcpTimerElapsed(tcb, TCP_EV_RETRANSMIT) < 0)
        tcpTimerStart(tcb, TCP_EV_RETRANSMIT, tcb->rto);
}

int32_t send_f(tcpTcbT *tcb, uint32_t retransmission)
{
    if (tcb->remAddrType == TCP_ADDR_IPV6)
        return tcpSegmentSend6(tcb, retransmission);
    return tcpSegmentSend(tcb, retransmission);
}

void retransmit_f(tcpTcbT *tcb, uint32_t event)
{
    if (event != TCP_EV_RETRANSMIT)
        return;
    ++tcb->retransmitCount;
    const bool giveUp = (tcb->openFlags & TCP_FLAG_SYN_GIVE_UP) != 0 && tcb->tcpConnState == TCP_STATE_SYN_SENT &&
                        tcb->retransmitCount >= TCP_SYN_GIVE_UP_LIMIT;
    if (tcb->retransmitCount > TCP_RETRANSMIT_LIMIT || giveUp) {
        TCP_Abort(tcb, TCP_REASON_TIMEOUT);
        return;
    }
    const uint32_t fromState = tcb->outputState;
    send_f(tcb, 1);
    if (!tcpTcbValid(tcb))
        return;
    const uint32_t shift = std::min<uint32_t>(tcb->retransmitCount, 16);
    tcpTimerStart(tcb, TCP_EV_RETRANSMIT, std::min<uint32_t>(tcb->rto << shift, TCP_RTO_MAX));
    const uint32_t x = fromState == TCP_OUT_RETRANSMIT ? tcb->ssthresh : tcb->cwnd;
    tcb->ssthresh = static_cast<uint16_t>(std::max<uint32_t>(std::min(tcb->sndWnd, x) / 2, tcb->sndMss));
    tcb->cwnd = tcb->sndMss;
    tcb->outputState = TCP_OUT_RETRANSMIT;
}

void persist_f(tcpTcbT *tcb)
{
    send_f(tcb, 1);
    if (!tcpTcbValid(tcb))
        return;
    tcb->persistInterval = std::min<uint32_t>(2 * tcb->persistInterval, TCP_PERSIST_MAX);
    tcpTimerStart(tcb, TCP_EV_PERSIST, tcb->persistInterval);
}

// A send kick while the peer's window is closed: an ACK or window update
// the unit owes goes at once on the probe's segment (seq sndUna, the one a
// closed window accepts), but the back-off is the persist timer's alone, so
// updates never stretch the next probe; new data alone waits for the timer.
void persistOwed_f(tcpTcbT *tcb)
{
    if ((tcb->connFlags & TCP_CONN_OUTPUT) != 0)
        send_f(tcb, 1);
}

}  // namespace

void tcpOutputInit()
{
    free_f = nullptr;
    queue4_f = {};
    queue6_f = {};
    for (auto &event : store_f) {
        event.next = free_f;
        free_f = &event;
    }
}

void tcpOutputQueue(tcpTcbT *tcb, uint32_t event)
{
    if (free_f == nullptr)
        return;
    outputEventT *entry = free_f;
    free_f = entry->next;
    *entry = {nullptr, tcb, tcb->tcbId, event};
    const bool six = tcb->remAddrType == TCP_ADDR_IPV6;
    eventQueueT *queue = six ? &queue6_f : &queue4_f;
    if (queue->tail != nullptr)
        queue->tail->next = entry;
    else
        queue->head = entry;
    queue->tail = entry;
    ++queue->count;
    if (event == TCP_EV_SEND)
        tcb->sendEventQueued = 1;
    workSet_f(six ? TCP_WORK_OUTPUT6 : TCP_WORK_OUTPUT4);
}

void tcpOutputEventsRemove(tcpTcbT *tcb)
{
    removeOf_f(&queue4_f, tcb);
    removeOf_f(&queue6_f, tcb);
}

uint32_t tcpOutputKick(tcpTcbT *tcb)
{
    if (tcb->sendEventQueued == 0)
        tcpOutputQueue(tcb, TCP_EV_SEND);
    return 1;
}

void tcpService()
{
    const uint32_t startUs = sysMicrosecondsGet();
    // Segments queued during this pass (our own, sent to ourselves) are
    // taken in a later one.
    const uint32_t input4 = (tcpWork_g & TCP_WORK_INPUT4) != 0 ? tcpInputQueued() : 0;
    const uint32_t input6 = (tcpWork_g & TCP_WORK_INPUT6) != 0 ? tcpInput6Queued() : 0;
    if ((tcpWork_g & TCP_WORK_TICK) != 0) {
        tcpWork_g = tcpWork_g & ~TCP_WORK_TICK;
        tcpTimerTick();
    }
    if ((tcpWork_g & TCP_WORK_OUTPUT4) != 0) {
        tcpWork_g = tcpWork_g & ~TCP_WORK_OUTPUT4;
        serviceQueue_f(&queue4_f, TCP_WORK_OUTPUT4, startUs);
    }
    if ((tcpWork_g & TCP_WORK_OUTPUT6) != 0) {
        tcpWork_g = tcpWork_g & ~TCP_WORK_OUTPUT6;
        serviceQueue_f(&queue6_f, TCP_WORK_OUTPUT6, startUs);
    }
    if (input4 != 0) {
        tcpWork_g = tcpWork_g & ~TCP_WORK_INPUT4;
        inputService_f(input4, tcpInputTake, tcpInput, startUs);
    }
    if (input6 != 0) {
        tcpWork_g = tcpWork_g & ~TCP_WORK_INPUT6;
        inputService_f(input6, tcpInput6Take, TCP_Process_Packet6, startUs);
    }
}

void tcpOutputEvent(tcpTcbT *tcb, uint32_t event)
{
    if (tcb->tcpConnState == TCP_STATE_CLOSED || tcb->tcpConnState == TCP_STATE_FREE)
        return;
    switch (event) {
    case TCP_EV_DELETE:
        if (tcb->tcpConnState == TCP_STATE_ESTABLISHED)
            --tcpMib_g.tcpCurrEstab;
        tcb->openKind = 0;
        tcpCloseAndFree(tcb);
        return;
    case TCP_EV_KEEPALIVE:
        if (tcb->keepaliveProbes >= tcb->keepaliveLimit) {
            TCP_Abort(tcb, TCP_REASON_RESET);
            return;
        }
        ++tcb->keepaliveProbes;
        tcpTimerStart(tcb, TCP_EV_KEEPALIVE, tcb->keepaliveInterval * TCP_TICKS_PER_SECOND);
        tcb->connFlags |= TCP_CONN_KEEPALIVE_DUE | TCP_CONN_OUTPUT;
        tcpOutputKick(tcb);
        return;
    default:
        break;
    }
    switch (tcb->outputState) {
    case TCP_OUT_IDLE:
        if (event == TCP_EV_SEND)
            tcpOutputTransmit(tcb, event);
        return;
    case TCP_OUT_TRANSMIT:
        tcpOutputTransmit(tcb, event);
        return;
    case TCP_OUT_PERSIST:
        if (event == TCP_EV_PERSIST)
            persist_f(tcb);
        else if (event == TCP_EV_SEND)
            persistOwed_f(tcb);
        return;
    default:
        retransmit_f(tcb, event);
        return;
    }
}

void tcpOutputTransmit(tcpTcbT *tcb, uint32_t event)
{
    if (event == TCP_EV_RETRANSMIT) {
        TCP_TRACE(TCP_DEBUG_OUT, STEM_f, "Retransmitting\r\n");
        tcpTimerCancel(tcb, TCP_EV_SEND);
        retransmit_f(tcb, event);
        return;
    }
    if (tcb->urgentSend != nullptr) {
        TCP_TRACE(TCP_DEBUG_OUT, STEM_f, "Got urgent Data\r\n");
        tcb->sendCode |= TCP_URG;
        // Each segment carries urgent bytes; an entry retires once its
        // bytes have left, so the loop ends with the list.
        while (tcb->urgentSend != nullptr && tcpTcbValid(tcb)) {
            const uint32_t before = tcb->sndNxt;
            send_f(tcb, 0);
            tcpUrgentRetire(tcb);
            if (tcb->sndNxt == before)
                break;
        }
        if (!tcpTcbValid(tcb))
            return;
        tcb->sendCode &= static_cast<uint8_t>(~TCP_URG);
    }
    uint32_t unsent = tcpUnsentCount(tcb);
    if (unsent == 0) {
        if ((tcb->connFlags & TCP_CONN_OUTPUT) != 0) {
            TCP_TRACE(TCP_DEBUG_OUT, STEM_f, "Need output Sending Ack\r\n");
            send_f(tcb, 0);
            if (!tcpTcbValid(tcb))
                return;
        }
        ensureRetransmit_f(tcb);
        return;
    }
    if (tcb->sndWnd == 0) {
        TCP_TRACE(TCP_DEBUG_OUT, STEM_f, "Going to persistant state 0 window\r\n");
        tcb->outputState = TCP_OUT_PERSIST;
        tcb->persistInterval = tcb->rto;
        if (tcb->tcpConnState != TCP_STATE_ESTABLISHED) {
            send_f(tcb, 0);
            if (!tcpTcbValid(tcb))
                return;
        }
        tcpTimerStart(tcb, TCP_EV_PERSIST, tcb->persistInterval);
        return;
    }
    tcb->outputState = TCP_OUT_TRANSMIT;
    const uint32_t limit = std::min(tcb->sndWnd, tcb->cwnd);
    do {
        const uint32_t before = tcb->sndNxt;
        send_f(tcb, 0);
        if (!tcpTcbValid(tcb))
            return;
        unsent = tcpUnsentCount(tcb);
        if (tcb->sndNxt == before)
            break;
    } while (unsent > 0 && tcb->sndNxt - tcb->sndUna < limit);
    ensureRetransmit_f(tcb);
}

void tcpOutputStateAcked(tcpTcbT *tcb, int32_t acked)
{
    if (acked < 0)
        return;
    if (tcb->outputState == TCP_OUT_RETRANSMIT) {
        tcb->retransmitCount = 0;
        tcb->outputState = TCP_OUT_TRANSMIT;
    }
    if (tcb->sendCount == 0 && tcpUnsentCount(tcb) == 0 && (tcb->sendCode & (TCP_SYN | TCP_FIN)) == 0) {
        if (tcb->outputState == TCP_OUT_PERSIST)
            tcpTimerCancel(tcb, TCP_EV_PERSIST);
        tcb->outputState = TCP_OUT_IDLE;
        if ((tcb->connFlags & TCP_CONN_OUTPUT) != 0)
            tcpOutputKick(tcb);
    } else {
        tcpOutputKick(tcb);
    }
}

uint32_t tcpSendInit(tcpTcbT *tcb, uint32_t sendBufferSize, uint32_t receiveBufferSize)
{
    tcb->tcpConnState = TCP_STATE_CLOSED;
    tcb->openKind = 2;
    const uint32_t iss = sysRandomGet(0xFFFFFFFF);
    tcb->iss = iss;
    tcb->sndUna = iss;
    tcb->sndNxt = iss;
    tcb->sndWl2 = iss;
    tcb->sendBufSize = sendBufferSize;
    tcb->rcvBufSize = receiveBufferSize;
    tcb->sendCount = 0;
    tcb->sendStart = 0;
    tcb->rcvCount = 0;
    tcb->rcvRead = 0;
    tcb->urgentSend = nullptr;
    tcb->fragments = nullptr;
    tcb->urgentPending = 0;
    tcb->srtt = 0;
    tcb->rttDev = 0;
    tcb->retransmitCount = 0;
    tcb->rto = (tcb->openFlags & TCP_FLAG_FAST_RTO) != 0 ? TCP_RTO_FAST : TCP_RTO_INITIAL;
    tcb->sendCode = TCP_SYN;
    tcb->connFlags = 0;
    return 1;
}

uint32_t tcpSynStart(tcpTcbT *tcb, uint32_t receiveBufferSize)
{
    const uint32_t mss = std::min<uint32_t>(receiveBufferSize > 20 ? receiveBufferSize - 20 : 1, 1460);
    tcb->sndMss = static_cast<uint16_t>(mss);
    tcb->rcvMss = static_cast<uint16_t>(mss);
    tcb->sndWnd = mss;
    tcb->cwnd = mss;
    tcb->ssthresh = 65535;
    tcb->rcvNxt = 0;
    tcb->rcvFinSeq = 0;
    tcb->rcvPushSeq = 0;
    tcb->connFlags = TCP_CONN_OUTPUT | TCP_CONN_FIRST_SEND;
    tcb->outputState = TCP_OUT_IDLE;
    tcpStateSet(tcb, TCP_STATE_SYN_SENT);
    if (!tcpTcbValid(tcb))
        return 0;
    tcpOutputKick(tcb);
    ++tcpMib_g.tcpActiveOpens;
    return 1;
}
