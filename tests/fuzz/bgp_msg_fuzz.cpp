// BGP receive: each input is the byte stream a peer sends on one of the
// connections of peer 198.18.1.2 (AS 65002, the unit AS 65001 with router
// ID 198.18.0.1 on vlan1 198.18.1.1/24), cut into TCP buffers, handed to the
// transport's cutter buffer by buffer and the messages it cuts out
// dispatched, with the state machine handling the events they raise.
//
// The first byte sets the scene: bits 0-2 the connection's state (value
// modulo 6: Idle to Established), bit 3 the passive connection (else the
// active one), bit 4 CAPABILITYMATCHING=LOOSE (else STRICT), bit 5 the other
// connection in Open Confirm (so that an accepted OPEN collides), bit 6 the
// service run until quiet after each buffer (else only after the last).
// The second byte's low three bits choose the buffer size (the whole stream,
// 1, 2, 7, 10, 19, 64 or 1460 bytes). The rest is the stream.
//
// The stream is also cut here, by the header rules alone, into the list of
// messages it holds (and the header whose length is out of range, if one
// ends it). Checked on every input:
// - the cutter hands the dispatcher exactly those messages, in order, byte
//   for byte, whatever the buffer size, until the connection is released;
// - the dispatcher raises, for each, the event and stores the error the
//   message calls for (by the checks of the header, OPEN, KEEPALIVE,
//   NOTIFICATION and ROUTE-REFRESH written out below, independently);
// - the events of the stream's messages are handled in the stream's order;
//   a message or header error handled in Open Sent, Open Confirm or (for a
//   header error) Established sends one NOTIFICATION with that error and
//   ends the connection, and in other states sends none;
// - once the connection is back in Idle nothing more is queued on it;
// - after the input every message record, event record and pool buffer is
//   given back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "bgp_unit.h"
#include "bgprib.h"
#include "sys.h"
#include "ipg.h"
#include "mono.h"
#include "utldtmsg.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t UNIT_f = ipgAddr(198, 18, 1, 1);
constexpr uint32_t REMOTE_AS_f = 65002;
constexpr size_t PIECES_f[] = {0, 1, 2, 7, 10, 19, 64, 1460};
constexpr uint32_t PASSES_MAX_f = 20000;
constexpr uint8_t STATE_COUNT_f = 6;
constexpr uint8_t SCENE_PASSIVE_f = 0x08;
constexpr uint8_t SCENE_LOOSE_f = 0x10;
constexpr uint8_t SCENE_COLLIDE_f = 0x20;
constexpr uint8_t SCENE_DRAIN_f = 0x40;
// The item number of the header whose length ends the stream.
constexpr size_t BAD_LENGTH_ITEM_f = 0xFFFFFFFF;

uint32_t get16_f(const uint8_t *at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }

// What a message must end in: the event (none: no event) and the error.
struct verdictT {
    bool event;
    uint32_t value;
    uint8_t code;
    uint8_t subcode;
};

constexpr verdictT none_f() { return {false, 0, 0, 0}; }
constexpr verdictT ok_f(uint32_t event) { return {true, event, 0, 0}; }
constexpr verdictT header_f(uint8_t subcode) { return {true, BGP_EV_MSG_HEADER_ERR, BGP_ERR_HEADER, subcode}; }
constexpr verdictT open_f(uint8_t subcode) { return {true, BGP_EV_OPEN_MSG_ERR, BGP_ERR_OPEN, subcode}; }

// The OPEN's optional parameters: 2/0 when a parameter or capability runs
// past its bytes; 2/7 when a capability is unsupported and STRICT (or LOOSE
// without an accepted IPv4 multiprotocol capability) refuses it.
verdictT openParameters_f(const uint8_t *at, uint32_t left, bool loose)
{
    bool unsupported = false;
    bool multiprotocol = false;
    while (left != 0) {
        if (left < 2 || at[1] + 2u > left)
            return open_f(BGP_SUB_UNSPECIFIC);
        const uint32_t length = at[1];
        if (at[0] == 2) {
            for (uint32_t position = 0; position < length;) {
                if (length - position < 2 || at[2 + position + 1] + 2u > length - position)
                    return open_f(BGP_SUB_UNSPECIFIC);
                const uint8_t *capability = at + 2 + position;
                if (capability[0] == 1 && capability[1] == 4 && (capability[3] == 1 || capability[5] == 1))
                    multiprotocol = true;
                else if (capability[0] != 2 && capability[0] != 128)
                    unsupported = true;
                position += 2u + capability[1];
            }
        }
        at += 2 + length;
        left -= 2 + length;
    }
    if (unsupported && (!loose || !multiprotocol))
        return open_f(BGP_SUB_UNSUPPORTED_CAP);
    return ok_f(BGP_EV_OPEN_MSG_RCV);
}

verdictT openVerdict_f(const uint8_t *body, uint32_t length, bool loose)
{
    if (length < 10)
        return open_f(BGP_SUB_UNSPECIFIC);
    if (body[0] != 4)
        return open_f(BGP_SUB_BAD_VERSION);
    if (get16_f(body + 1) != REMOTE_AS_f)
        return open_f(BGP_SUB_BAD_PEER_AS);
    const uint32_t holdTime = get16_f(body + 3);
    if (holdTime == 1 || holdTime == 2)
        return open_f(BGP_SUB_BAD_HOLD_TIME);
    if (get16_f(body + 5) == 0 && get16_f(body + 7) == 0)
        return open_f(BGP_SUB_BAD_BGP_ID);
    if (body[9] == 0)
        return ok_f(BGP_EV_OPEN_MSG_RCV);
    if (body[9] != length - 10)
        return open_f(BGP_SUB_UNSPECIFIC);
    return openParameters_f(body + 10, body[9], loose);
}

// The message's verdict from its bytes, the connection's state when it is
// dispatched and the matching mode.
verdictT verdict_f(const std::vector<uint8_t> &message, uint32_t state, bool loose)
{
    for (uint32_t i = 0; i < BGP_MARKER_SIZE; ++i) {
        if (message[i] != 0xFF)
            return header_f(BGP_SUB_NOT_SYNCHRONISED);
    }
    const uint8_t *body = message.data() + BGP_HEADER_SIZE;
    const auto length = static_cast<uint32_t>(message.size() - BGP_HEADER_SIZE);
    switch (message[18]) {
    case BGP_MSG_OPEN: return openVerdict_f(body, length, loose);
    case BGP_MSG_UPDATE: return state == BGP_STATE_ESTABLISHED ? ok_f(BGP_EV_UPDATE_MSG_RCV) : none_f();
    case BGP_MSG_NOTIFICATION: return length < 2 ? header_f(BGP_SUB_BAD_LENGTH) : ok_f(BGP_EV_NOTIFICATION_MSG_RCV);
    case BGP_MSG_KEEPALIVE: return length != 0 ? header_f(BGP_SUB_BAD_LENGTH) : ok_f(BGP_EV_KEEP_ALIVE_MSG_RCV);
    case BGP_MSG_ROUTE_REFRESH:
        if (length != 4)
            return header_f(BGP_SUB_BAD_LENGTH);
        return get16_f(body) == 1 || body[3] == 1 ? none_f() : header_f(BGP_SUB_BAD_TYPE);
    default: return header_f(BGP_SUB_BAD_TYPE);
    }
}

// The stream cut by the header rules: its complete messages, and whether a
// header with a length outside 19..4096 ends it.
struct cutT {
    std::vector<std::vector<uint8_t>> messages;
    bool badLength = false;
    uint8_t lengthBytes[2] = {};
};

cutT cut_f(const uint8_t *data, size_t size)
{
    cutT cut;
    size_t at = 0;
    while (size - at >= BGP_HEADER_SIZE) {
        const uint32_t length = get16_f(data + at + BGP_MARKER_SIZE);
        if (length < BGP_HEADER_SIZE || length > BGP_MSG_MAX) {
            cut.badLength = true;
            std::memcpy(cut.lengthBytes, data + at + BGP_MARKER_SIZE, 2);
            break;
        }
        if (size - at < length)
            break;
        cut.messages.emplace_back(data + at, data + at + length);
        at += length;
    }
    return cut;
}

// The bytes of a queued message, header and body.
std::vector<uint8_t> bytesOf_f(const bgpRxMsgT *message)
{
    std::vector<uint8_t> bytes(message->header, message->header + BGP_HEADER_SIZE);
    if (message->body != nullptr) {
        bytes.resize(BGP_HEADER_SIZE + utlDtmsgLengthGet(message->body));
        utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message->body);
        utlDtmsgBytesGet(reader, utlDtmsgLengthGet(message->body), bytes.data() + BGP_HEADER_SIZE);
        utlDtmsgReaderFree(reader);
    }
    return bytes;
}

void check_f(bool holds)
{
    if (!holds)
        std::abort();
}

class PeerT : public bgpTest {
public:
    void TestBody() override {}

    // The unit once per process: IP with vlan1 (the route to the peer), BGP
    // and the peer, enabled, its debug and trace lines printed and dropped.
    void Boot()
    {
        SetUpTestSuite();
        SetUp();
        VlanNetwork(1, UNIT_f, 0xFFFFFF00);
        bgpGlobal_g.routerId = ipgAddr(198, 18, 0, 1);
        peer_ = Peer(R1_f, REMOTE_AS_f);
        check_f(peer_ != nullptr);
        peer_->config.enabled = 1;
        peer_->config.debugOutput = UTL_PRINT_HANDLE_DISCARD;
        peer_->config.debugOptions = BGP_DEBUG_MSG | 0x1;
        peer_->config.traceOutput = UTL_PRINT_HANDLE_DISCARD;
        peer_->config.policy->holdTime = 3;
        peer_->config.policy->keepAlive = 1;
        peer_->config.policy->connectRetry = 1;
        bgpTraceOn(UTL_PRINT_HANDLE_DISCARD);
    }

    // The connection put in the scene's state, as the exchange so far left it.
    void Begin(uint8_t scene)
    {
        conn_ = (scene & SCENE_PASSIVE_f) != 0 ? &peer_->passive : &peer_->active;
        bgpConnT *other = conn_ == &peer_->active ? &peer_->passive : &peer_->active;
        loose_ = (scene & SCENE_LOOSE_f) != 0;
        peer_->config.capabilityMatching = loose_ ? 0 : 1;
        conn_->state = (scene & 7) % STATE_COUNT_f;
        other->state = (scene & SCENE_COLLIDE_f) != 0 ? BGP_STATE_OPEN_CONFIRM : BGP_STATE_IDLE;
        peer_->state = std::max(conn_->state, other->state);
        peer_->remoteBgpId = ipgAddr(198, 18, 0, 2);
        peer_->receivedHoldTime = 3;
        peer_->negotiatedHoldTime = 3;
        peer_->negotiatedKeepAlive = 1;
        if (conn_->state >= BGP_STATE_OPEN_SENT)
            bgpPeerRestartTimer(conn_, BGP_TIMER_HOLD);
        if (conn_->state == BGP_STATE_ESTABLISHED)
            peer_->connInUse = conn_;
        released_ = false;
        next_ = 0;
        lastHandled_ = 0;
        tags_.clear();
    }

    // Both connections released and Idle, every queue emptied.
    void End()
    {
        for (bgpConnT *conn : {&peer_->active, &peer_->passive}) {
            bgpPeerReleaseResources(conn);
            conn->state = BGP_STATE_IDLE;
        }
        peer_->state = BGP_STATE_IDLE;
        peer_->connInUse = nullptr;
        peer_->capabilities = 0;
        peer_->updateFlags = 0;
        utlTimerStop(&peer_->restartTimer);
        bgpFsmInit();
        bgpMsgInit();
        // The processes finish what the input gave them (the UPDATEs'
        // prefixes, the deletion of the peer's routes), and the RIB is
        // emptied.
        bgpProcessMetricSet(0);
        for (uint32_t slices = 0;
             slices < PASSES_MAX_f && (bgpProcessRunnable_g != 0 || bgpScheduler_g.currentKey != 0); ++slices)
            bgpProcessService(sysMicrosecondsGet());
        bgpRibInit();
        bgpProcessRunnable_g = 0;
        bgpWork_g = 0;
        cmdDriverCollect();
    }

    // The buffers of one TCP delivery appended to the pending chain and cut.
    void Deliver(const uint8_t *data, size_t size)
    {
        switchPktT **tail = &conn_->rxChain;
        while (*tail != nullptr)
            tail = &(*tail)->nextBuffer;
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(buffer, 0, sizeof *buffer);
        buffer->data = reinterpret_cast<uint8_t *>(buffer) + 200;
        std::memcpy(buffer->data, data, size);
        buffer->length = static_cast<uint16_t>(size);
        *tail = buffer;
        const size_t before = Queued();
        bgpTcpStreamCut(conn_);
        // The cutter raises no event itself: every error comes through the
        // dispatcher, in stream order.
        check_f(Queued() == before);
    }

    // One pass: one event handled, one message dispatched, each checked.
    void Pass()
    {
        if (bgpFsmEventT *record = bgpFsmEventDequeue())
            Handle(record);
        if (bgpRxMsgQueue_g.next != &bgpRxMsgQueue_g) {
            auto *message = reinterpret_cast<bgpRxMsgT *>(bgpRxMsgQueue_g.next);
            utlQueueRemove(&message->link);
            Dispatch(message);
        }
        // Nothing is queued to send on a connection that has ended.
        released_ = released_ || conn_->state == BGP_STATE_IDLE;
        if (released_)
            check_f(conn_->queuedCount == 0 && conn_->highQueue.next == &conn_->highQueue);
    }

    void Drain()
    {
        for (uint32_t passes = 0;
             passes < PASSES_MAX_f &&
             (bgpFsmEventQueue_g.next != &bgpFsmEventQueue_g || bgpRxMsgQueue_g.next != &bgpRxMsgQueue_g);
             ++passes)
            Pass();
        check_f(bgpFsmEventQueue_g.next == &bgpFsmEventQueue_g && bgpRxMsgQueue_g.next == &bgpRxMsgQueue_g);
    }

    bool Released() const { return released_; }

    bgpPeerT *peer_ = nullptr;
    cutT expected_;

private:
    size_t Queued() const
    {
        size_t count = 0;
        for (const utlQueueT *element = bgpFsmEventQueue_g.next; element != &bgpFsmEventQueue_g;
             element = element->next)
            ++count;
        return count;
    }

    // The events queued for the connection after the first `before` get the item.
    void Tag(size_t before, size_t item)
    {
        size_t position = 0;
        for (utlQueueT *element = bgpFsmEventQueue_g.next; element != &bgpFsmEventQueue_g;
             element = element->next, ++position) {
            const auto *record = reinterpret_cast<const bgpFsmEventT *>(element);
            if (position >= before && record->conn == conn_)
                tags_[record] = {item, record->event};
        }
    }

    // The header whose length is out of range, after every message before
    // it: Bad Message Length with the two length bytes.
    void DispatchLost(bgpRxMsgT *message)
    {
        check_f(expected_.badLength && next_ == expected_.messages.size());
        check_f(std::memcmp(message->header + BGP_MARKER_SIZE, expected_.lengthBytes, 2) == 0);
        const size_t before = Queued();
        bgpMsgProcess(message);
        check_f(Queued() == before + 1 && peer_->errorCode == BGP_ERR_HEADER &&
                peer_->errorSubcode == BGP_SUB_BAD_LENGTH && peer_->notificationDataLength == 2 &&
                std::memcmp(peer_->notificationData, expected_.lengthBytes, 2) == 0);
        Tag(before, BAD_LENGTH_ITEM_f);
        ++next_;
    }

    void Dispatch(bgpRxMsgT *message)
    {
        check_f(message->conn == conn_);
        if (message->remaining == BGP_RX_LOST) {
            DispatchLost(message);
            return;
        }
        check_f(next_ < expected_.messages.size());
        const std::vector<uint8_t> bytes = bytesOf_f(message);
        check_f(bytes == expected_.messages[next_]);
        const verdictT verdict = verdict_f(bytes, peer_->state, loose_);
        const size_t before = Queued();
        bgpMsgProcess(message);
        // The dispatcher's event for this message, alone, and its error.
        std::vector<uint32_t> raised;
        size_t position = 0;
        for (utlQueueT *element = bgpFsmEventQueue_g.next; element != &bgpFsmEventQueue_g;
             element = element->next, ++position) {
            if (position >= before)
                raised.push_back(reinterpret_cast<const bgpFsmEventT *>(element)->event);
        }
        check_f(raised.size() == (verdict.event ? 1u : 0u));
        if (verdict.event)
            check_f(raised[0] == verdict.value);
        if (verdict.code != 0) {
            check_f(peer_->errorCode == verdict.code && peer_->errorSubcode == verdict.subcode);
            if (verdict.subcode == BGP_SUB_BAD_LENGTH && verdict.code == BGP_ERR_HEADER)
                check_f(peer_->notificationDataLength == 2 &&
                        std::memcmp(peer_->notificationData, bytes.data() + BGP_MARKER_SIZE, 2) == 0);
        }
        Tag(before, next_);
        ++next_;
    }

    void Handle(bgpFsmEventT *record)
    {
        const auto tag = tags_.find(record);
        if (tag == tags_.end()) {
            bgpFsmHandleEvent(record);
            return;
        }
        const size_t item = tag->second.first;
        const uint32_t event = tag->second.second;
        tags_.erase(tag);
        // The stream's events come in the stream's order.
        const size_t order = item == BAD_LENGTH_ITEM_f ? expected_.messages.size() : item;
        check_f(order >= lastHandled_);
        lastHandled_ = order;
        const uint32_t state = conn_->state;
        const uint32_t sent = peer_->totalCounters[BGP_OUT_NOTIFICATION];
        // The error goes with its event: the other connection may have sent
        // a NOTIFICATION of its own since the message was dispatched.
        const uint8_t code = record->errorCode;
        const uint8_t subcode = record->errorSubcode;
        if (item == BAD_LENGTH_ITEM_f)
            check_f(expected_.badLength && event == BGP_EV_MSG_HEADER_ERR && code == BGP_ERR_HEADER &&
                    subcode == BGP_SUB_BAD_LENGTH && record->notificationDataLength == 2 &&
                    std::memcmp(record->notificationData, expected_.lengthBytes, 2) == 0);
        bgpFsmHandleEvent(record);
        if (event != BGP_EV_MSG_HEADER_ERR && event != BGP_EV_OPEN_MSG_ERR)
            return;
        // An error ends the session with its NOTIFICATION where the state
        // answers it with one; the connection is released either way.
        const bool notifies = state == BGP_STATE_OPEN_SENT || state == BGP_STATE_OPEN_CONFIRM ||
                              (state == BGP_STATE_ESTABLISHED && event == BGP_EV_MSG_HEADER_ERR);
        check_f(peer_->totalCounters[BGP_OUT_NOTIFICATION] == sent + (notifies ? 1u : 0u));
        if (notifies)
            check_f(peer_->errorCode == code && peer_->errorSubcode == subcode);
        check_f(conn_->state == BGP_STATE_IDLE);
    }

    bgpConnT *conn_ = nullptr;
    bool loose_ = false;
    bool released_ = false;
    size_t next_ = 0;
    size_t lastHandled_ = 0;
    std::map<const bgpFsmEventT *, std::pair<size_t, uint32_t>> tags_;
};

PeerT *unit_f = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    if (unit_f == nullptr) {
        unit_f = new PeerT;
        unit_f->Boot();
        // A first round that grows the record lists, counted before every
        // input and not against it.
        unit_f->Begin(BGP_STATE_OPEN_SENT);
        unit_f->End();
    }
    const uint32_t poolBefore = monoAppBufferFreeCountGet();
    const uint8_t scene = data[0];
    const size_t piece = PIECES_f[data[1] & 7];
    data += 2;
    size -= 2;
    unit_f->expected_ = cut_f(data, size);
    unit_f->Begin(scene);
    for (size_t at = 0; at < size && !unit_f->Released();) {
        const size_t count = std::min({piece == 0 ? size : piece, size - at, size_t{1460}});
        unit_f->Deliver(data + at, count);
        at += count;
        if ((scene & SCENE_DRAIN_f) != 0)
            unit_f->Drain();
        else
            unit_f->Pass();
    }
    unit_f->Drain();
    unit_f->End();
    check_f(utlFreeListInUseGet(&bgpRxMsgFree_g) == 0);
    check_f(monoAppBufferFreeCountGet() == poolBefore);
    return 0;
}
