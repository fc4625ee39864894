// The FSM's event queue: events raised anywhere on the main loop wait here,
// first in first out across all connections, for the BGP service to hand
// them to the state machine in turn, each before the next received message.
#include <cstring>

#include "bgpint.h"
#include "mono.h"

utlQueueT bgpFsmEventQueue_g{};

namespace {

utlFreeListT eventFree_f{};

bool messageError_f(uint32_t event)
{
    return event == BGP_EV_MSG_HEADER_ERR || event == BGP_EV_OPEN_MSG_ERR || event == BGP_EV_UPDATE_MSG_ERR;
}

}  // namespace

void bgpFsmInit()
{
    if (eventFree_f.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&eventFree_f, sizeof(bgpFsmEventT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &eventFree_f);
        utlQueueInit(&bgpFsmEventQueue_g);
    }
    while (bgpFsmEventQueue_g.next != &bgpFsmEventQueue_g) {
        utlQueueT *first = bgpFsmEventQueue_g.next;
        utlQueueRemove(first);
        bgpFsmEventFree(reinterpret_cast<bgpFsmEventT *>(first));
    }
}

void bgpFsmQueueEvent(bgpConnT *conn, uint32_t event)
{
    bgpTracePrint("bgpFsmQueueEvent: connPt=%x event=%s\r\n", bgpTracePointer(conn), 8u, bgpFsmEventName(event));
    auto *record = static_cast<bgpFsmEventT *>(utlFreeListGetZeroed(&eventFree_f));
    record->event = event;
    record->conn = conn;
    if (messageError_f(event)) {
        bgpPeerT *peer = conn->peer;
        record->errorCode = peer->errorCode;
        record->errorSubcode = peer->errorSubcode;
        record->notificationDataLength = peer->notificationDataLength;
        std::memcpy(record->notificationData, peer->notificationData, sizeof record->notificationData);
        // The attribute goes with the event: a later error may replace the peer's.
        record->notificationAttrib = peer->notificationAttrib;
        record->notificationAttribLength = peer->notificationAttribLength;
        peer->notificationAttrib = nullptr;
        peer->notificationAttribLength = 0;
    }
    utlQueueAppend(&bgpFsmEventQueue_g, &record->link);
    bgpWork_g = bgpWork_g | BGP_WORK_FSM_EVENT;
}

void bgpFsmEventErrorRestore(bgpFsmEventT *record)
{
    if (!messageError_f(record->event))
        return;
    bgpPeerT *peer = record->conn->peer;
    peer->errorCode = record->errorCode;
    peer->errorSubcode = record->errorSubcode;
    peer->notificationDataLength = record->notificationDataLength;
    std::memcpy(peer->notificationData, record->notificationData, sizeof record->notificationData);
    bgpPeerNotificationAttribDrop(peer);
    peer->notificationAttrib = record->notificationAttrib;
    peer->notificationAttribLength = record->notificationAttribLength;
    record->notificationAttrib = nullptr;
    record->notificationAttribLength = 0;
}

void bgpFsmEventsFlush(bgpConnT *conn)
{
    utlQueueT *element = bgpFsmEventQueue_g.next;
    while (element != &bgpFsmEventQueue_g) {
        utlQueueT *next = element->next;
        if (reinterpret_cast<bgpFsmEventT *>(element)->conn == conn) {
            utlQueueRemove(element);
            bgpFsmEventFree(reinterpret_cast<bgpFsmEventT *>(element));
        }
        element = next;
    }
}

bgpFsmEventT *bgpFsmEventDequeue()
{
    utlQueueT *first = bgpFsmEventQueue_g.next;
    if (first == nullptr || first == &bgpFsmEventQueue_g)
        return nullptr;
    utlQueueRemove(first);
    return reinterpret_cast<bgpFsmEventT *>(first);
}

void bgpFsmEventFree(bgpFsmEventT *record)
{
    if (record->notificationAttrib != nullptr)
        monoAppBufferFree(record->notificationAttrib);
    utlFreeListPut(&eventFree_f, record);
}
