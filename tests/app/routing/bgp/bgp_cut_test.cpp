// Cutting the received stream into messages: one message split into 1-byte
// buffers and several messages in one buffer come out alike, an incomplete
// header waits for more bytes, and a header whose length is out of range
// ends the stream with Bad Message Length.
#include <gtest/gtest.h>

#include <cstring>

#include "bgp_unit.h"
#include "mono.h"
#include "utldtmsg.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);

class bgpCutTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        peer_ = Peer(R1_f, 65002);
        ASSERT_NE(peer_, nullptr);
        bgpPeerEnable(peer_);
        Events();
        conn_ = &peer_->passive;
    }

    // Appends the bytes to the connection's pending chain in buffers of
    // `piece` bytes, then cuts.
    void Arrive(const bgpBytesT &bytes, size_t piece)
    {
        switchPktT **tail = &conn_->rxChain;
        while (*tail != nullptr)
            tail = &(*tail)->nextBuffer;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
            std::memset(buffer, 0, sizeof *buffer);
            buffer->data = reinterpret_cast<uint8_t *>(buffer) + 200;
            const size_t count = std::min(piece, bytes.size() - at);
            std::memcpy(buffer->data, bytes.data() + at, count);
            buffer->length = static_cast<uint16_t>(count);
            *tail = buffer;
            tail = &buffer->nextBuffer;
        }
        bgpTcpStreamCut(conn_);
    }

    // The messages cut and queued for the dispatcher, whole, taken off.
    std::vector<bgpBytesT> Queued()
    {
        std::vector<bgpBytesT> messages;
        while (bgpRxMsgQueue_g.next != &bgpRxMsgQueue_g) {
            auto *message = reinterpret_cast<bgpRxMsgT *>(bgpRxMsgQueue_g.next);
            utlQueueRemove(&message->link);
            bgpBytesT bytes(message->header, message->header + BGP_HEADER_SIZE);
            if (message->body != nullptr) {
                bytes.resize(BGP_HEADER_SIZE + utlDtmsgLengthGet(message->body));
                utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message->body);
                utlDtmsgBytesGet(reader, utlDtmsgLengthGet(message->body), bytes.data() + BGP_HEADER_SIZE);
                utlDtmsgReaderFree(reader);
            }
            EXPECT_EQ(message->conn, conn_);
            bgpMsgFree(message);
            messages.push_back(bytes);
        }
        return messages;
    }

    bgpPeerT *peer_ = nullptr;
    bgpConnT *conn_ = nullptr;
};

TEST_F(bgpCutTest, SplitAndPackedStreamsCutAlike)
{
    const bgpBytesT open = bgpMessage(BGP_MSG_OPEN, bgpOpenBody(65002, 3, 0xC6120002));
    const bgpBytesT keepAlive = bgpMessage(BGP_MSG_KEEPALIVE, {});
    bgpBytesT update = bgpMessage(BGP_MSG_UPDATE, bgpBytesT(1500, 0x5A));  // spans buffers and blocks
    bgpBytesT stream = open;
    stream.insert(stream.end(), keepAlive.begin(), keepAlive.end());
    stream.insert(stream.end(), update.begin(), update.end());
    const std::vector<bgpBytesT> expected = {open, keepAlive, update};
    for (size_t piece : {size_t{1}, size_t{7}, size_t{19}, stream.size()}) {
        SCOPED_TRACE(piece);
        Arrive(stream, piece);
        EXPECT_EQ(Queued(), expected);
        EXPECT_EQ(conn_->rxChain, nullptr);
        EXPECT_EQ(conn_->rxMsg, nullptr);
    }
    EXPECT_NE(bgpWork_g & BGP_WORK_RX_MESSAGE, 0u);
}

TEST_F(bgpCutTest, IncompleteHeaderWaitsForMoreBytes)
{
    const bgpBytesT keepAlive = bgpMessage(BGP_MSG_KEEPALIVE, {});
    Arrive(bgpBytesT(keepAlive.begin(), keepAlive.begin() + 18), 18);
    EXPECT_TRUE(Queued().empty());
    ASSERT_NE(conn_->rxChain, nullptr);
    EXPECT_EQ(conn_->rxChain->length, 18) << "nothing taken from a short header";
    Arrive(bgpBytesT(keepAlive.begin() + 18, keepAlive.end()), 1);
    EXPECT_EQ(Queued(), std::vector<bgpBytesT>{keepAlive});
}

// Nothing after a bad length is cut, until the connection ends: neither
// the sound message nor the second bad length that follow in later
// segments, which would otherwise be dispatched and overwrite the error.
TEST_F(bgpCutTest, OutOfRangeLengthEndsTheStream)
{
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    bgpBytesT later = bgpMessage(BGP_MSG_KEEPALIVE, {});
    later.resize(later.size() + 16, 0xFF);
    later.insert(later.end(), {0x7F, 0x00, BGP_MSG_KEEPALIVE});
    for (uint16_t length : {uint16_t{18}, uint16_t{4097}}) {
        bgpBytesT bad = bgpMessage(BGP_MSG_KEEPALIVE, {});
        bad[16] = static_cast<uint8_t>(length >> 8);
        bad[17] = static_cast<uint8_t>(length);
        bgpBytesT stream = bad;
        stream.resize(stream.size() + 40, 0xFF);
        Arrive(stream, 10);
        Arrive(later, 19);
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(Events(), (std::vector<bgpEventT>{{conn_, BGP_EV_MSG_HEADER_ERR}}));
        EXPECT_EQ(peer_->errorCode, BGP_ERR_HEADER);
        EXPECT_EQ(peer_->errorSubcode, BGP_SUB_BAD_LENGTH);
        EXPECT_EQ(peer_->notificationDataLength, 2);
        EXPECT_EQ(peer_->notificationData[0] << 8 | peer_->notificationData[1], length);
        EXPECT_EQ(conn_->rxChain, nullptr);
        // The next connection's stream is cut again.
        bgpPeerReleaseResources(conn_);
        Arrive(bgpMessage(BGP_MSG_KEEPALIVE, {}), 19);
        EXPECT_EQ(Queued().size(), 1u);
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "every buffer given back";
    EXPECT_EQ(utlFreeListInUseGet(&bgpRxMsgFree_g), 0u);
}

// A body still being collected when the connection ends is given back.
TEST_F(bgpCutTest, ReleaseGivesBackAPartlyCollectedMessage)
{
    const bgpBytesT update = bgpMessage(BGP_MSG_UPDATE, bgpBytesT(100, 0));
    Arrive(bgpBytesT(update.begin(), update.begin() + 50), 50);
    ASSERT_NE(conn_->rxMsg, nullptr);
    bgpPeerReleaseResources(conn_);
    EXPECT_EQ(conn_->rxMsg, nullptr);
    EXPECT_EQ(utlFreeListInUseGet(&bgpRxMsgFree_g), 0u);
}

}  // namespace
