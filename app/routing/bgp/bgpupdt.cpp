// One received UPDATE per slice of UDPATE_MESSAGE: its three lengths are
// checked against the message before anything is read, its withdrawn
// routes, path attributes and NLRI are parsed, the peer's inbound policy is
// applied, and what is left is handed to the RIB-in processes. Every path
// gives the message back; the UPDATEs a peer still has queued are dropped
// when its session ends.
#include "bgpupdt.h"
#include "bgpupdtattr.h"
#include "bgpupdtin.h"

namespace {

// Numbers that tell the checks apart in the trace lines.
constexpr uint32_t CHECK_CONTROL_f = 1;
constexpr uint32_t CHECK_BODY_f = 2;
constexpr uint32_t CHECK_HEADER_SMALL_f = 3;
constexpr uint32_t CHECK_WITHDRAWN_f = 4;
constexpr uint32_t CHECK_TOTAL_PATH_f = 5;
constexpr uint32_t CHECK_HEADER_LONG_f = 6;

// What one UPDATE is worked on with.
struct updateT {
    bgpRxMsgT *message;
    bgpConnT *conn;
    bgpPeerT *peer;
    uint32_t length;  // L, the header's Length
};

// The message is given back; with told the transport learns its bytes are consumed.
void finish_f(const updateT &u, bool told)
{
    if (told)
        bgpTcpDataProcessed(u.conn, u.length);
    bgpMsgFree(u.message);
}

// An UPDATE error: the message goes, the FSM is to send the NOTIFICATION
// stored in the peer, and with purge the peer's queued UPDATEs go too. The
// bytes are consumed all the same: an error the FSM only logs (an invalid
// NEXT_HOP) keeps the session, whose receive window must not shrink.
void error_f(const updateT &u, uint32_t bgpUpdtCountersT::*counter, bool purge)
{
    finish_f(u, true);
    bgpFsmQueueEvent(u.conn, BGP_EV_UPDATE_MSG_ERR);
    if (purge)
        bgpUpdtPeerMsgPurge(u.peer);
    ++(bgpUpdtCounters_g.*counter);
}

// A framing error: always UPDATE Message Error, Malformed Attribute List.
void framingError_f(const updateT &u, uint32_t bgpUpdtCountersT::*counter)
{
    bgpUpdtAttribError(u.peer, BGP_SUB_MALFORMED_ATTR_LIST);
    error_f(u, counter, true);
}

// The framing checks: W and A read and checked against L, and L against
// the body held. false when the UPDATE failed (and is gone).
bool framing_f(const updateT &u, utlDtmsgReaderT *reader, uint32_t *withdrawnLength, uint32_t *attribLength)
{
    const uint32_t length = u.length;
    const bgpPeerT *peer = u.peer;
    if (length < BGP_UPDATE_MSG_MIN_LENGTH) {
        bgpUpdtErrorTrace(peer,
                          "BGP Update (%u): msgPtr->header.length (%u) < BGP_UPDATE_MSG_MIN_LENGTH (%u)\r\n",
                          CHECK_HEADER_SMALL_f, length, BGP_UPDATE_MSG_MIN_LENGTH);
        framingError_f(u, &bgpUpdtCountersT::headerTooSmall);
        return false;
    }
    // Every byte the header's Length promises must be there to be read.
    if (reader == nullptr || utlDtmsgLengthGet(u.message->body) < length - BGP_HEADER_SIZE) {
        bgpUpdtErrorTrace(peer, "BGP Update (%u): Internal Error\r\n", CHECK_BODY_f);
        framingError_f(u, &bgpUpdtCountersT::headerTooSmall);
        return false;
    }
    const uint32_t w = utlDtmsgShortGet(reader);
    if (w > length - BGP_UPDATE_MSG_MIN_LENGTH) {
        bgpUpdtErrorTrace(peer,
                          "BGP Update(%u): withdrawnPrefixLen (%u) > ( msgPtr->header.length (%u) - "
                          "BGP_UPDATE_MSG_MIN_LENGTH (%u) )\r\n",
                          CHECK_WITHDRAWN_f, w, length, BGP_UPDATE_MSG_MIN_LENGTH);
        framingError_f(u, &bgpUpdtCountersT::withdrawnTooLong);
        return false;
    }
    utlDtmsgSkip(reader, w);
    const uint32_t a = utlDtmsgShortGet(reader);
    if (a > length - w - BGP_UPDATE_MSG_MIN_LENGTH) {
        bgpUpdtErrorTrace(peer,
                          "BGP Update (%u): totalPathAttribLen (%u) > ( msgPtr->header.length (%u) - "
                          "BGP_UPDATE_MSG_MIN_LENGTH (%u) - withdrawnPrefixLen (%u) ) )\r\n",
                          CHECK_TOTAL_PATH_f, a, length, BGP_UPDATE_MSG_MIN_LENGTH, w);
        framingError_f(u, &bgpUpdtCountersT::totalPathTooLong);
        return false;
    }
    // An UPDATE without path attributes carries no NLRI.
    if (a == 0 && length != BGP_UPDATE_MSG_MIN_LENGTH + w) {
        bgpUpdtErrorTrace(peer,
                          "BGP Update (%u): msgPtr->header.length %u !=  BGP_UPDATE_MSG_MIN_LENGTH %u + "
                          "withdrawnPrefixLen %u\r\n",
                          CHECK_HEADER_LONG_f, length, BGP_UPDATE_MSG_MIN_LENGTH, w);
        framingError_f(u, &bgpUpdtCountersT::headerTooLong);
        return false;
    }
    *withdrawnLength = w;
    *attribLength = a;
    return true;
}

// The withdrawn routes, from the reader at the field. false when they
// failed (and the UPDATE is gone).
bool withdrawn_f(const updateT &u, utlDtmsgReaderT *reader, uint32_t length)
{
    if (length == 0)
        return true;
    utlListT list = bgpUpdtProccessPrefixes(u.peer, reader, length);
    if (list == nullptr) {
        error_f(u, &bgpUpdtCountersT::withdrawnErrors, true);
        return false;
    }
    bgpUpdtPrefixesWithdraw(list, u.peer->index);
    return true;
}

// The prefixes a filter denied are withdrawn, the record released and the
// UPDATE done, counted under the filter.
void excluded_f(const updateT &u, bgpPathAttribT *attrib, utlListT nlri, uint32_t bgpUpdtCountersT::*counter)
{
    bgpDbPathAttribPut(attrib);
    bgpUpdtPrefixesWithdraw(nlri, u.peer->index);
    ++(bgpUpdtCounters_g.*counter);
    finish_f(u, true);
}

// The NLRI of an UPDATE whose path is refused without ending the session
// are withdrawn: the refused path replaces whatever the peer had announced
// for those prefixes before, which must not stay in use. false when the
// NLRI field is malformed: that is an NLRI error all the same (and the
// UPDATE is gone).
bool nlriWithdrawn_f(const updateT &u, utlDtmsgReaderT *reader, uint32_t nlriAt, uint32_t nlriLength)
{
    utlDtmsgReaderRewind(reader);
    utlDtmsgSkip(reader, nlriAt);
    utlListT nlri = bgpUpdtProccessPrefixes(u.peer, reader, nlriLength);
    if (nlri == nullptr) {
        error_f(u, &bgpUpdtCountersT::nlriError, true);
        return false;
    }
    bgpUpdtPrefixesWithdraw(nlri, u.peer->index);
    return true;
}

// A loop (the router's own AS, originator or cluster in the path): the
// UPDATE is dropped without a NOTIFICATION, its withdrawals stand, and its
// NLRI are withdrawn too.
void looped_f(const updateT &u, utlDtmsgReaderT *reader, uint32_t nlriAt, uint32_t nlriLength)
{
    if (!nlriWithdrawn_f(u, reader, nlriAt, nlriLength))
        return;
    ++bgpUpdtCounters_g.silentlyDropped;
    finish_f(u, true);
}

// The path attributes, NLRI and inbound policy of an UPDATE with A > 0;
// the reader stands at the attribute field, the NLRI at offset nlriAt.
void reachable_f(const updateT &u, utlDtmsgReaderT *reader, uint32_t attribLength, uint32_t nlriAt,
                 uint32_t nlriLength)
{
    bgpPeerT *peer = u.peer;
    uint32_t drop = 0;
    uint8_t typesSeen[BGP_ATTR_TYPES_BYTES];
    bgpPathAttribT *attrib = bgpUpdtProcessPathAttributes(peer, reader, attribLength, &drop, typesSeen);
    if (attrib != nullptr && attrib->originatorId == 0 && attrib->originatorPresent == 0 &&
        (peer->peerType == BGP_PEER_TYPE_INTERNAL || peer->peerType == BGP_PEER_TYPE_CONFED))
        attrib->originatorId = peer->remoteBgpId;
    if (drop != 0) {
        if (attrib != nullptr) {
            bgpDbPathAttribPut(attrib);
            ++bgpUpdtCounters_g.droppedPointer;
        }
        looped_f(u, reader, nlriAt, nlriLength);
        return;
    }
    // The error is stored in the peer; the FSM decides what it sends. A
    // NEXT_HOP the router cannot use ends no session: the FSM logs it, and
    // the UPDATE's NLRI are withdrawn as for a loop.
    if (attrib == nullptr) {
        if (bgpUpdtNextHopUnusable(peer) && !nlriWithdrawn_f(u, reader, nlriAt, nlriLength))
            return;
        error_f(u, &bgpUpdtCountersT::pathAttributes, false);
        return;
    }
    utlListT nlri = bgpUpdtProccessPrefixes(peer, reader, nlriLength);
    if (nlri == nullptr) {
        bgpDbPathAttribPut(attrib);
        error_f(u, &bgpUpdtCountersT::nlriError, true);
        return;
    }
    if (bgpUpdtInPathDenied(peer, attrib) != 0) {
        excluded_f(u, attrib, nlri, &bgpUpdtCountersT::pathExclude);
        return;
    }
    utlListT denied = bgpUpdtPrefixListCreate();
    if (denied == nullptr) {
        bgpDbPrefixListPut(nlri);
        bgpDbPathAttribPut(attrib);
        bgpUpdtAttribNoResource(peer);
        error_f(u, &bgpUpdtCountersT::lowMemoryDrops, true);
        return;
    }
    const uint32_t filtered = bgpUpdtInPrefixFilter(peer, nlri, denied);
    bgpUpdtPrefixesWithdraw(denied, peer->index);
    if (filtered != 0 && utlListStateGet(nlri) != UTL_LIST_STATE_ITEMS) {
        bgpDbPrefixListPut(nlri);
        bgpDbPathAttribPut(attrib);
        ++bgpUpdtCounters_g.prefixExclude;
        finish_f(u, true);
        return;
    }
    if (peer->peerType == BGP_PEER_TYPE_EXTERNAL || bgpUpdtBitTest(typesSeen, BGP_ATTR_LOCAL_PREF) == 0)
        attrib->localPref = bgpGlobal_g.defaultLocalPref;
    if (bgpUpdtInRouteMapMode(peer) == BGP_IN_ROUTE_MAP_RECORD && bgpUpdtInRouteMapDenied(peer, attrib) != 0) {
        excluded_f(u, attrib, nlri, &bgpUpdtCountersT::routemapExclude);
        return;
    }
    bgpRibInWork_g.reachableList = nlri;
    bgpRibInWork_g.attrib = attrib;
    bgpRibInWork_g.peerIndex = peer->index;
    bgpProcessSchedule(BGP_PROC_RIB_IN_REACHABLES);
    finish_f(u, true);
}

void process_f(const updateT &u)
{
    utlDtmsgReaderT *reader = u.message->body != nullptr ? utlDtmsgReaderCreate(u.message->body) : nullptr;
    uint32_t withdrawnLength = 0;
    uint32_t attribLength = 0;
    if (!framing_f(u, reader, &withdrawnLength, &attribLength)) {
        utlDtmsgReaderFree(reader);
        return;
    }
    // The withdrawn routes start at offset 2, the attributes at 4 + W.
    utlDtmsgReaderRewind(reader);
    utlDtmsgSkip(reader, 2);
    if (!withdrawn_f(u, reader, withdrawnLength)) {
        utlDtmsgReaderFree(reader);
        return;
    }
    if (attribLength == 0) {
        utlDtmsgReaderFree(reader);
        finish_f(u, true);
        return;
    }
    utlDtmsgReaderRewind(reader);
    utlDtmsgSkip(reader, 4 + withdrawnLength);
    const uint32_t nlriLength = u.length - BGP_UPDATE_MSG_MIN_LENGTH - withdrawnLength - attribLength;
    reachable_f(u, reader, attribLength, 4 + withdrawnLength + attribLength, nlriLength);
    utlDtmsgReaderFree(reader);
}

}  // namespace

void bgpUpdtPeerMsgPurge(const bgpPeerT *peer)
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

void bgpUpdateMsgProcess(bgpRxMsgT *message)
{
    const updateT u{message, message->conn, message->conn->peer,
                    uint32_t{message->header[BGP_MARKER_SIZE]} << 8 | message->header[BGP_MARKER_SIZE + 1]};
    if (u.peer->state != BGP_STATE_ESTABLISHED) {
        bgpMsgFree(message);
        return;
    }
    // The processes run before the next UPDATE is parsed, so the hand-off
    // is empty here; should it not be, nothing of it is overwritten. The
    // bytes are consumed all the same, so that the window stays open.
    if (bgpRibInWork_g.withdrawnList != nullptr || bgpRibInWork_g.reachableList != nullptr ||
        bgpRibInWork_g.attrib != nullptr) {
        bgpUpdtErrorTrace(u.peer, "BGP Update (%u): Internal Error\r\n", CHECK_CONTROL_f);
        ++bgpUpdtCounters_g.controlPointers;
        finish_f(u, true);
        return;
    }
    process_f(u);
}
