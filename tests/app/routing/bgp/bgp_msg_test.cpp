// BGP messages: OPEN, KEEPALIVE, NOTIFICATION and ROUTE-REFRESH byte for
// byte as queued, the output queues, and the checks of received messages
// as a table of cases with the event and NOTIFICATION code each ends in;
// lengths from the wire that run past the bytes held, and the bounded,
// freed copy of unsupported capabilities.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bgp_unit.h"
#include "cmd_driver.h"
#include "ipg.h"
#include "mono.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t ROUTER_ID_f = ipgAddr(198, 18, 0, 1);
constexpr uint32_t PEER_ID_f = ipgAddr(198, 18, 0, 2);

// Capability parameters: multiprotocol IPv4 unicast, route refresh, the
// old route refresh code, 4-octet AS (unsupported here).
const bgpBytesT MP_f = {2, 6, 1, 4, 0, 1, 0, 1};
const bgpBytesT RR_f = {2, 2, 2, 0};
const bgpBytesT RR_OLD_f = {2, 2, 128, 0};
const bgpBytesT AS4_f = {2, 6, 65, 4, 0, 0, 0xFD, 0xE9};

bgpBytesT Cat(std::initializer_list<bgpBytesT> parts)
{
    bgpBytesT all;
    for (const bgpBytesT &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

bgpBytesT FromHex(const std::string &hex)
{
    bgpBytesT bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

class bgpMsgTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        policy_.holdTime = 3;
        peer_ = Peer(R1_f, 65002);
        ASSERT_NE(peer_, nullptr);
        bgpPeerEnable(peer_);
        Events();
        conn_ = &peer_->passive;
    }

    bgpPeerT *peer_ = nullptr;
    bgpConnT *conn_ = nullptr;
};

TEST_F(bgpMsgTest, OpenCarriesItsCapabilitiesUntilThePeerRejectsThem)
{
    bgpGlobal_g.routerId = ROUTER_ID_f;
    std::vector<uint16_t> priorities;
    bgpPeerSendOpenMsg(conn_);
    peer_->capabilities = 0;
    bgpPeerSendOpenMsg(conn_);
    const auto sent = Sent(conn_, &priorities);
    ASSERT_EQ(sent.size(), 2u);
    // Version 4, AS 65001, hold 3, identifier 198.18.0.1, then the
    // multiprotocol IPv4 unicast and route-refresh capabilities.
    EXPECT_EQ(sent[0], FromHex("ffffffffffffffffffffffffffffffff002901" "04fde90003c6120001" "0c"
                               "0206010400010001" "02020200"));
    EXPECT_EQ(sent[1], FromHex("ffffffffffffffffffffffffffffffff001d01" "04fde90003c6120001" "00"));
    EXPECT_EQ(priorities, (std::vector<uint16_t>{5, 5}));
    EXPECT_EQ(peer_->totalCounters[BGP_OUT_OPEN], 2u);
    EXPECT_EQ(peer_->sessionCounters[BGP_OUT_OPEN], 2u);
    EXPECT_EQ(conn_->queuedCount, 0u);
}

TEST_F(bgpMsgTest, OpenAsIsTheConfederationIdentifierOnlyOutsideTheConfederation)
{
    bgpGlobal_g.routerId = ROUTER_ID_f;
    bgpGlobal_g.confedId = 64512;
    bgpPeerSendOpenMsg(conn_);
    utlListAdd(bgpGlobal_g.confedPeers, 65002);
    bgpPeerSendOpenMsg(conn_);
    utlListFindRemove(bgpGlobal_g.confedPeers, 65002);
    peer_->config.remoteAs = 65001;
    bgpPeerSendOpenMsg(conn_);
    const auto sent = Sent(conn_);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ((sent[0][20] << 8) | sent[0][21], 64512) << "external peer";
    EXPECT_EQ((sent[1][20] << 8) | sent[1][21], 65001) << "confederation member";
    EXPECT_EQ((sent[2][20] << 8) | sent[2][21], 65001) << "internal peer";
}

TEST_F(bgpMsgTest, FirstOpenStoresTheIdentifierItComputed)
{
    VlanNetwork(1, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
    bgpPeerSendOpenMsg(conn_);
    EXPECT_EQ(bgpGlobal_g.routerId, ipgAddr(198, 18, 1, 1));
    VlanNetwork(2, ipgAddr(198, 18, 9, 1), 0xFFFFFF00);
    bgpPeerSendOpenMsg(conn_);
    const auto sent = Sent(conn_);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bgpBytesT(sent[1].begin() + 24, sent[1].begin() + 28), FromHex("c6120101"));
}

TEST_F(bgpMsgTest, KeepAliveNotificationAndRouteRefreshBytes)
{
    std::vector<uint16_t> priorities;
    bgpPeerSendKeepAliveMsg(conn_);
    peer_->errorCode = BGP_ERR_HEADER;
    peer_->errorSubcode = BGP_SUB_BAD_LENGTH;
    peer_->notificationData[0] = 0x10;
    peer_->notificationData[1] = 0x01;
    peer_->notificationDataLength = 2;
    bgpPeerSendNotificationMsg(conn_);
    const auto sent = Sent(conn_, &priorities);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], FromHex("ffffffffffffffffffffffffffffffff001304"));
    EXPECT_EQ(sent[1], FromHex("ffffffffffffffffffffffffffffffff001703" "0102" "1001"));
    EXPECT_EQ(priorities, (std::vector<uint16_t>{7, 5}));
    EXPECT_EQ(peer_->totalCounters[BGP_OUT_KEEPALIVE], 1u);
    EXPECT_EQ(peer_->totalCounters[BGP_OUT_NOTIFICATION], 1u);

    // Refused while not Established or without IPv4 unicast announced.
    peer_->connInUse = &peer_->active;
    bgpPeerSendRouteRefreshMsg(peer_, 1, 1);
    peer_->state = BGP_STATE_ESTABLISHED;
    bgpPeerSendRouteRefreshMsg(peer_, 1, 1);
    EXPECT_TRUE(Sent(&peer_->active).empty());
    peer_->afisAnnounced = 1;
    peer_->safisAnnounced = 1;
    bgpPeerSendRouteRefreshMsg(peer_, 1, 1);
    EXPECT_EQ(Sent(&peer_->active),
              std::vector<bgpBytesT>{FromHex("ffffffffffffffffffffffffffffffff0017050001" "0001")});
    peer_->capabilities = 0;
    bgpPeerSendRouteRefreshMsg(peer_, 1, 1);
    EXPECT_TRUE(Sent(&peer_->active).empty());
}

// An UPDATE error's attribute follows the code and subcode as the data,
// and is given back with the NOTIFICATION; any other error leaves it out.
TEST_F(bgpMsgTest, AnUpdateErrorsNotificationCarriesItsAttribute)
{
    const bgpBytesT attribute = FromHex("40030400000000");
    for (const uint8_t code : {BGP_ERR_UPDATE, BGP_ERR_CEASE}) {
        SCOPED_TRACE(static_cast<int>(code));
        peer_->errorCode = code;
        peer_->errorSubcode = code == BGP_ERR_UPDATE ? 8 : 0;
        peer_->notificationDataLength = 0;
        peer_->notificationAttrib = static_cast<uint8_t *>(monoAppBufferGet());
        std::memcpy(peer_->notificationAttrib, attribute.data(), attribute.size());
        peer_->notificationAttribLength = static_cast<uint16_t>(attribute.size());
        bgpPeerSendNotificationMsg(conn_);
        const auto sent = Sent(conn_);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], code == BGP_ERR_UPDATE
                               ? FromHex("ffffffffffffffffffffffffffffffff001c03" "0308" "40030400000000")
                               : FromHex("ffffffffffffffffffffffffffffffff001503" "0600"));
        EXPECT_EQ(peer_->notificationAttrib, nullptr);
        EXPECT_EQ(peer_->notificationAttribLength, 0u);
    }
}

TEST_F(bgpMsgTest, RequeuedBufferIsTheNextOneOut)
{
    bgpPeerSendKeepAliveMsg(conn_);
    bgpPeerSendOpenMsg(conn_);
    EXPECT_EQ(conn_->queuedCount, 2u);
    switchPktT *first = bgpPeerDequeueBuffer(conn_, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(conn_->queuedCount, 1u);
    bgpPeerRequeueBuffer(conn_, first, 1);
    EXPECT_EQ(bgpPeerDequeueBuffer(conn_, 1), first);
    monoAppBufferFree(first);
    EXPECT_EQ(bgpPeerDequeueBuffer(conn_, 0), nullptr);
}

// The 16th queued buffer takes the peer off the send list, and it may not
// come back until its connection has drained to 15.
TEST_F(bgpMsgTest, BackedUpConnectionLeavesTheSendList)
{
    peer_->connInUse = conn_;
    bgpPeerSendUpdateEnqueue(peer_);
    EXPECT_EQ(peer_->sendLink.next, nullptr) << "no UPDATEs pending";
    peer_->updateFlags |= BGP_UPDATE_PENDING;
    bgpPeerSendUpdateEnqueue(peer_);
    ASSERT_EQ(bgpGlobal_g.sendList.next, &peer_->sendLink);
    EXPECT_NE(bgpProcessRunnable_g & (1u << BGP_PROC_SEND_REACHABLES), 0u);
    for (int i = 0; i < 15; ++i)
        bgpPeerSendKeepAliveMsg(conn_);
    EXPECT_EQ(bgpGlobal_g.sendList.next, &peer_->sendLink);
    bgpPeerSendKeepAliveMsg(conn_);
    EXPECT_EQ(peer_->sendLink.next, nullptr);
    bgpPeerSendUpdateEnqueue(peer_);
    EXPECT_EQ(peer_->sendLink.next, nullptr) << "16 buffers still queued";
    monoAppBufferFree(bgpPeerDequeueBuffer(conn_, 1));
    bgpPeerSendUpdateEnqueue(peer_);
    EXPECT_EQ(bgpGlobal_g.sendList.next, &peer_->sendLink);
    peer_->updateFlags = 0;
    bgpPeerSendUpdateDequeue(peer_);
    EXPECT_EQ(bgpProcessRunnable_g & (1u << BGP_PROC_SEND_REACHABLES), 0u) << "nothing left to send";
    Sent(conn_);
}

struct rxCaseT {
    const char *name;
    bgpBytesT message;
    uint32_t event;
    uint8_t code;  // the error stored, when the event is an error
    uint8_t subcode;
};

// An OPEN from the peer in AS 65002 with the parameters.
bgpBytesT Open(const bgpBytesT &parameters, uint32_t as = 65002, uint32_t hold = 3, uint32_t id = PEER_ID_f)
{
    return bgpMessage(BGP_MSG_OPEN, bgpOpenBody(as, hold, id, parameters));
}

bgpBytesT WithByte(bgpBytesT message, size_t at, uint8_t value)
{
    message[at] = value;
    return message;
}

TEST_F(bgpMsgTest, ReceivedMessagesEndInTheirEventAndError)
{
    const bgpBytesT good = Open(Cat({MP_f, RR_f}));
    bgpBytesT truncatedCapability = Open({2, 4, 1, 4, 0, 1});  // capability of 4 in a parameter of 4
    bgpBytesT longParameter = Open({2, 9, 2, 0});               // parameter of 9 in 4 bytes
    bgpBytesT oddParameter = Open({2});                         // a parameter header cut short
    const rxCaseT cases[] = {
        {"good OPEN", good, BGP_EV_OPEN_MSG_RCV, 0, 0},
        {"hold time 0", Open({}, 65002, 0), BGP_EV_OPEN_MSG_RCV, 0, 0},
        {"old route refresh code", Open(RR_OLD_f), BGP_EV_OPEN_MSG_RCV, 0, 0},
        {"authentication parameter skipped", Open({1, 2, 9, 9}), BGP_EV_OPEN_MSG_RCV, 0, 0},
        {"version 3", WithByte(good, 19, 3), BGP_EV_OPEN_MSG_ERR, 2, 1},
        {"AS 65009", Open({}, 65009), BGP_EV_OPEN_MSG_ERR, 2, 2},
        {"hold time 1", Open({}, 65002, 1), BGP_EV_OPEN_MSG_ERR, 2, 6},
        {"hold time 2", Open({}, 65002, 2), BGP_EV_OPEN_MSG_ERR, 2, 6},
        {"identifier 0", Open({}, 65002, 3, 0), BGP_EV_OPEN_MSG_ERR, 2, 3},
        {"body under 10", bgpMessage(BGP_MSG_OPEN, {4, 0xFD, 0xEA}), BGP_EV_OPEN_MSG_ERR, 2, 0},
        {"parameters length not the rest", WithByte(good, 28, 11), BGP_EV_OPEN_MSG_ERR, 2, 0},
        {"capability past its parameter", truncatedCapability, BGP_EV_OPEN_MSG_ERR, 2, 0},
        {"parameter past the OPEN", longParameter, BGP_EV_OPEN_MSG_ERR, 2, 0},
        {"parameter header cut short", oddParameter, BGP_EV_OPEN_MSG_ERR, 2, 0},
        {"unsupported capability, strict", Open(Cat({MP_f, AS4_f})), BGP_EV_OPEN_MSG_ERR, 2, 7},
        {"marker not all ones", WithByte(good, 3, 0), BGP_EV_MSG_HEADER_ERR, 1, 1},
        {"length 18", WithByte(bgpMessage(BGP_MSG_KEEPALIVE, {}), 17, 18), BGP_EV_MSG_HEADER_ERR, 1, 2},
        {"length 4097", WithByte(WithByte(good, 16, 0x10), 17, 0x01), BGP_EV_MSG_HEADER_ERR, 1, 2},
        {"length beyond the bytes held", WithByte(good, 17, 0x2A), BGP_EV_MSG_HEADER_ERR, 1, 2},
        {"type 9", bgpMessage(9, {}), BGP_EV_MSG_HEADER_ERR, 1, 3},
        {"KEEPALIVE", bgpMessage(BGP_MSG_KEEPALIVE, {}), BGP_EV_KEEP_ALIVE_MSG_RCV, 0, 0},
        {"KEEPALIVE with a body", bgpMessage(BGP_MSG_KEEPALIVE, {0}), BGP_EV_MSG_HEADER_ERR, 1, 2},
        {"NOTIFICATION", bgpMessage(BGP_MSG_NOTIFICATION, {6, 0}), BGP_EV_NOTIFICATION_MSG_RCV, 6, 0},
        {"NOTIFICATION of 20 bytes", bgpMessage(BGP_MSG_NOTIFICATION, {6}), BGP_EV_MSG_HEADER_ERR, 1, 2},
        {"ROUTE-REFRESH of 24 bytes", bgpMessage(BGP_MSG_ROUTE_REFRESH, {0, 1, 0, 1, 0}), BGP_EV_MSG_HEADER_ERR, 1,
         2},
        {"ROUTE-REFRESH AFI 2 SAFI 2", bgpMessage(BGP_MSG_ROUTE_REFRESH, {0, 2, 0, 2}), BGP_EV_MSG_HEADER_ERR, 1, 3},
    };
    for (const rxCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        peer_->errorCode = 0xEE;
        peer_->errorSubcode = 0xEE;
        Receive(conn_, c.message);
        EXPECT_EQ(Events(), (std::vector<bgpEventT>{{conn_, c.event}}));
        if (c.code != 0) {
            EXPECT_EQ(peer_->errorCode, c.code);
            EXPECT_EQ(peer_->errorSubcode, c.subcode);
        }
        // Every Bad Message Length carries the length field as its data.
        if (c.code == BGP_ERR_HEADER && c.subcode == BGP_SUB_BAD_LENGTH) {
            EXPECT_EQ(peer_->notificationDataLength, 2);
            EXPECT_EQ(bgpBytesT(peer_->notificationData, peer_->notificationData + 2),
                      bgpBytesT(c.message.begin() + 16, c.message.begin() + 18));
        }
    }
    EXPECT_EQ(utlFreeListInUseGet(&bgpRxMsgFree_g), 0u) << "every message is given back";
}

TEST_F(bgpMsgTest, OpenStoresWhatThePeerOffers)
{
    peer_->capabilities = 0;
    Receive(conn_, Open(Cat({MP_f, RR_f}), 65002, 90));
    EXPECT_EQ(peer_->receivedHoldTime, 90u);
    EXPECT_EQ(peer_->remoteBgpId, PEER_ID_f);
    EXPECT_EQ(peer_->capabilities & BGP_CAP_ROUTE_REFRESH, BGP_CAP_ROUTE_REFRESH);
    EXPECT_EQ(peer_->afisAnnounced, 1);
    EXPECT_EQ(peer_->safisAnnounced, 1);
    EXPECT_EQ(peer_->totalCounters[BGP_IN_OPEN], 1u);
    // The next session's OPEN without capabilities: nothing of the first stays.
    Receive(conn_, Open({}, 65002, 90));
    EXPECT_EQ(peer_->capabilities & BGP_CAP_ROUTE_REFRESH, 0);
    EXPECT_EQ(peer_->afisAnnounced, 0);
    EXPECT_EQ(peer_->safisAnnounced, 0);
    EXPECT_EQ(bgpPeerRouteRefreshCapable(R1_f), 0u);
}

TEST_F(bgpMsgTest, LooseMatchingAcceptsUnsupportedCapabilitiesOnlyBesideMultiprotocol)
{
    peer_->config.capabilityMatching = 0;
    Receive(conn_, Open(Cat({MP_f, AS4_f})));
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{conn_, BGP_EV_OPEN_MSG_RCV}}));
    EXPECT_EQ(peer_->unsupportedCapData, nullptr);
    Receive(conn_, Open(AS4_f));
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{conn_, BGP_EV_OPEN_MSG_ERR}}));
    EXPECT_EQ(peer_->errorSubcode, BGP_SUB_UNSUPPORTED_CAP);
}

// The NOTIFICATION 2/7 returns the unsupported capabilities, each in a
// parameter of its own, and gives their buffer back.
TEST_F(bgpMsgTest, UnsupportedCapabilitiesGoBackInTheNotification)
{
    // One parameter holding route refresh and 4-octet AS.
    Receive(conn_, Open({2, 8, 2, 0, 65, 4, 0, 0, 0xFD, 0xE9}));
    Events();
    ASSERT_NE(peer_->unsupportedCapData, nullptr);
    EXPECT_EQ(peer_->unsupportedCapLength, 8u);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    bgpPeerSendNotificationMsg(conn_);
    const auto sent = Sent(conn_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], FromHex("ffffffffffffffffffffffffffffffff001d03" "0207" "0206410400" "00fde9"));
    EXPECT_EQ(peer_->unsupportedCapData, nullptr);
    EXPECT_EQ(peer_->unsupportedCapLength, 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore + 1);
}

// A peer that keeps offering unsupported capabilities holds one buffer at
// most, and never more than 1000 bytes of them however long its OPEN.
TEST_F(bgpMsgTest, UnsupportedCapabilityCopyIsBoundedAndNeverLeaks)
{
    bgpBytesT many;
    while (many.size() + 8 <= 255)
        many.insert(many.end(), AS4_f.begin(), AS4_f.end());
    // Optional parameters length is one byte: 255 at most.
    // A second peer keeps the record free lists' blocks, so that the pool
    // count shows the copy alone.
    ASSERT_NE(Peer(ipgAddr(198, 18, 2, 2), 65003), nullptr);
    const uint32_t freeAtStart = monoAppBufferFreeCountGet();
    Receive(conn_, Open(many));
    Events();
    EXPECT_LE(peer_->unsupportedCapLength, 1000u);
    for (int i = 0; i < 20; ++i) {
        Receive(conn_, Open(AS4_f));
        EXPECT_EQ(Events(), (std::vector<bgpEventT>{{conn_, BGP_EV_OPEN_MSG_ERR}}));
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart - 1) << "one copy held";
    EXPECT_EQ(peer_->unsupportedCapLength, 8u);
    bgpPeerDisable(peer_);
    Events();
    const uint32_t freeHeld = monoAppBufferFreeCountGet();
    // A peer record that fills a block of its own gives that back as well.
    const uint32_t recordBlock = bgpPeerFree_g.unitsPerBlock == 1 ? 1 : 0;
    bgpPeerDestroy(peer_);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeHeld + 1 + recordBlock) << "the peer's release gives the copy back";
}

TEST_F(bgpMsgTest, NotificationRejectingRouteRefreshStopsIt)
{
    const struct {
        bgpBytesT body;
        bool cleared;
    } cases[] = {
        {{2, 7, 2, 2, 2, 0}, true},         // 2/7 naming route refresh
        {{2, 7, 2, 6, 65, 4, 0, 0, 0, 1}, false},  // 2/7 naming another capability
        {{2, 7, 2, 9, 2, 0}, false},        // parameter length not the data's
        {{2, 4}, true},                     // Unsupported Parameter
        {{6, 0}, false},
    };
    for (const auto &c : cases) {
        peer_->capabilities = BGP_CAP_ROUTE_REFRESH;
        Receive(conn_, bgpMessage(BGP_MSG_NOTIFICATION, c.body));
        EXPECT_EQ(Events(), (std::vector<bgpEventT>{{conn_, BGP_EV_NOTIFICATION_MSG_RCV}}));
        EXPECT_EQ(bgpPeerRouteRefreshCapable(R1_f), c.cleared ? 0u : 1u) << int(c.body[0]) << "/" << int(c.body[1]);
    }
}

TEST_F(bgpMsgTest, RouteRefreshAsksForOutboundSoftReconfiguration)
{
    Receive(conn_, bgpMessage(BGP_MSG_ROUTE_REFRESH, {0, 1, 0, 1}));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(peer_->updateFlags & BGP_UPDATE_SOFT_OUT, BGP_UPDATE_SOFT_OUT);
    EXPECT_EQ(peer_->totalCounters[BGP_IN_ROUTE_REFRESH], 1u);
}

TEST_F(bgpMsgTest, UpdateIsKeptOnlyWhileEstablished)
{
    const bgpBytesT update = bgpMessage(BGP_MSG_UPDATE, {0, 0, 0, 0});
    Receive(conn_, update);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(utlFreeListInUseGet(&bgpRxMsgFree_g), 0u);
    peer_->state = BGP_STATE_ESTABLISHED;
    Receive(conn_, update);
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{conn_, BGP_EV_UPDATE_MSG_RCV}}));
    EXPECT_EQ(bgpUpdateQueue_g.next, bgpUpdateQueue_g.prev);
    EXPECT_NE(bgpUpdateQueue_g.next, &bgpUpdateQueue_g);
    EXPECT_EQ(peer_->lastUpdateValid, 1u);
    EXPECT_EQ(peer_->totalCounters[BGP_IN_UPDATE], 2u);
}

// The service takes every queued message in one pass when they fit its
// budget; a disabled peer's are dropped on arrival.
TEST_F(bgpMsgTest, ServiceDispatchesTheQueuedMessagesInOnePass)
{
    const bool shown = OnePassWithinBudget([this] {
        for (int i = 0; i < 2; ++i)
            Queue(conn_, bgpMessage(BGP_MSG_KEEPALIVE, {}));
        EXPECT_NE(bgpWork_g & BGP_WORK_RX_MESSAGE, 0u);
    });
    if (!shown)
        GTEST_SKIP() << "every pass ran past the row budget: the machine is too loaded to show it";
    EXPECT_EQ(peer_->totalCounters[BGP_IN_KEEPALIVE], 2u);
    EXPECT_EQ(bgpWork_g & BGP_WORK_RX_MESSAGE, 0u);

    bgpPeerDisable(peer_);
    auto *record = static_cast<bgpRxMsgT *>(utlFreeListGetZeroed(&bgpRxMsgFree_g));
    record->conn = conn_;
    bgpMsgQueue(record);
    EXPECT_EQ(utlFreeListInUseGet(&bgpRxMsgFree_g), 0u);
}

// With the option MSG a peer's debug output shows what goes out and comes
// in; no trace, debug line or log ever carries the MD5 password.
TEST_F(bgpMsgTest, MessageDebugShowsDetailsAndNeverThePassword)
{
    std::strcpy(peer_->config.password, "bgpsecret");
    peer_->config.authentication = 1;
    peer_->config.debugOutput = 16;
    peer_->config.debugOptions = 0xFFFFFFFF;
    peer_->config.traceOutput = 16;
    bgpTraceOn(16);
    bgpGlobal_g.routerId = ROUTER_ID_f;
    cmdDriverDiscard();
    bgpPeerSendOpenMsg(conn_);
    Receive(conn_, Open(Cat({MP_f, AS4_f}), 65009));
    Receive(conn_, bgpMessage(BGP_MSG_NOTIFICATION, {2, 7}));
    bgpPeerSendNotificationMsg(conn_);
    bgpFsmQueueEvent(conn_, BGP_EV_STOP);
    bgpMainService();
    const cmdDriverResultT result = cmdDriverCollect();
    bgpTraceOff();
    Sent(conn_);
    const std::string text = result.text(16);
    for (const char *line : {"bgpPeerSendOpenMsg: as=65001\r\n", "bgpPeerSendOpenMsg: Hold Time=3\r\n",
                             "bgpPeerSendOpenMsg: bgpId=3323068417\r\n", "bgpMsgProcess: message type=1\r\n",
                             "bgpMsgProcessOpen: remote as number=65009\r\n",
                             "bgpMsgProcessNotification: notMsgPt.errCode=2, notMsgPt.errSubCode=7",
                             "bgpPeerSendNotificationMsg: errCode=2, errSubCode=7\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("bgpsecret"), std::string::npos);
    std::vector<std::string> logs;
    for (const logRecordedT &log : result.logs) {
        EXPECT_EQ(log.text.find("bgpsecret"), std::string::npos);
        if (log.module == BGP_MODULE_ID)
            logs.push_back(log.text);
    }
    EXPECT_EQ(logs, (std::vector<std::string>{"NOTIFICATION received from BGP Peer 198.18.1.2:",
                                              "OPEN Message Error error, Unsupported Capability",
                                              "NOTIFICATION sent to BGP Peer 198.18.1.2:",
                                              "OPEN Message Error error, Unsupported Capability"}));
}

}  // namespace

namespace {

// A received Cease logs its subcode's name and, for an administrative
// shutdown or reset, the operator's text: checked against its length
// octet and the data, its unprintable characters shown as ".".
TEST_F(bgpMsgTest, ReceivedCeaseLogsItsReasonAndShutdownText)
{
    // One line holds 128 characters of text; the length octet's whole range
    // is a text, the rest on a second line.
    bgpBytesT onePiece = {6, 4, 128};
    onePiece.insert(onePiece.end(), 128, 'y');
    bgpBytesT twoPieces = {6, 2, 200};
    twoPieces.insert(twoPieces.end(), 128, 'a');
    twoPieces.insert(twoPieces.end(), 72, 'b');
    bgpBytesT longest = {6, 2, 255};
    longest.insert(longest.end(), 255, 'z');
    bgpBytesT pastData = {6, 2, 255};
    pastData.insert(pastData.end(), 254, 'z');
    const struct {
        const char *name;
        bgpBytesT body;
        std::vector<std::string> logs;
    } cases[] = {
        {"no subcode", {6, 0}, {"Cease error, No Error Sub Code"}},
        {"maximum prefixes", {6, 1, 0, 1, 0, 0, 0, 100}, {"Cease error, Maximum Number of Prefixes Reached"}},
        {"shutdown with text",
         {6, 2, 14, 'm', 'a', 'i', 'n', 't', 'e', 'n', 'a', 'n', 'c', 'e', ' ', '4', '2'},
         {"Cease error, Administrative Shutdown", "Shutdown text: \"maintenance 42\""}},
        {"reset, unprintable bytes", {6, 4, 4, 'a', '\n', 0xC3, 'b'},
         {"Cease error, Administrative Reset", "Shutdown text: \"a..b\""}},
        {"one line of text", onePiece,
         {"Cease error, Administrative Reset", "Shutdown text: \"" + std::string(128, 'y') + "\""}},
        {"text on two lines", twoPieces,
         {"Cease error, Administrative Shutdown", "Shutdown text: \"" + std::string(128, 'a') + "\"",
          "Shutdown text, more: \"" + std::string(72, 'b') + "\""}},
        {"longest text", longest,
         {"Cease error, Administrative Shutdown", "Shutdown text: \"" + std::string(128, 'z') + "\"",
          "Shutdown text, more: \"" + std::string(127, 'z') + "\""}},
        {"shutdown without data", {6, 2}, {"Cease error, Administrative Shutdown"}},
        {"empty text", {6, 2, 0}, {"Cease error, Administrative Shutdown"}},
        {"length past the data", {6, 2, 20, 'a', 'b'},
         {"Cease error, Administrative Shutdown", "Bad shutdown communication of 20 bytes in 2 bytes of data"}},
        {"longest length past the data", pastData,
         {"Cease error, Administrative Shutdown", "Bad shutdown communication of 255 bytes in 254 bytes of data"}},
        {"peer de-configured ignores data", {6, 3, 2, 'h', 'i'}, {"Cease error, Peer De-configured"}},
        {"subcode past the names", {6, 9}, {"Cease error, Unknown"}},
    };
    for (const auto &c : cases) {
        cmdDriverDiscard();
        Receive(conn_, bgpMessage(BGP_MSG_NOTIFICATION, c.body));
        std::vector<std::string> logs;
        for (const logRecordedT &log : cmdDriverCollect().logs)
            if (log.module == BGP_MODULE_ID)
                logs.push_back(log.text);
        std::vector<std::string> expected{"NOTIFICATION received from BGP Peer 198.18.1.2:"};
        expected.insert(expected.end(), c.logs.begin(), c.logs.end());
        EXPECT_EQ(logs, expected) << c.name;
        Events();
    }
}

}  // namespace
