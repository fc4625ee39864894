// The UPDATEs the dispatcher accepted, waiting for processing: those of a
// peer whose session ends are dropped; the one taken for processing is
// acknowledged to TCP and given back.
#include "bgpint.h"

void bgpUpdtQueueFlushPeer(const bgpPeerT *peer)
{
    utlQueueT *element = bgpUpdateQueue_g.next;
    while (element != &bgpUpdateQueue_g) {
        utlQueueT *next = element->next;
        auto *message = reinterpret_cast<bgpRxMsgT *>(element);
        if (message->conn->peer == peer) {
            utlQueueRemove(element);
            bgpMsgFree(message);
        }
        element = next;
    }
}

// UPDATEs are not parsed in this image: the message's bytes are taken off
// the receive window and the message is given back.
void bgpUpdateMsgProcess(bgpRxMsgT *message)
{
    const uint32_t length = (uint32_t{message->header[BGP_MARKER_SIZE]} << 8) | message->header[BGP_MARKER_SIZE + 1];
    bgpTcpDataProcessed(message->conn, length);
    bgpMsgFree(message);
}
