// The test echo service: its setting's forms, and the bytes a connection
// sends coming back as a stream user and as a packet user.
#include "tcp_peer.h"

namespace {

using tcpEchoTest = tcpTest;

TEST_F(tcpEchoTest, SettingFormsAreReadOrRefused)
{
    struct caseT {
        const char *text;
        uint32_t valid;
        uint32_t flags;  // of the listener on port 7, when valid
        uint32_t buffer;
    };
    const caseT cases[] = {
        {"7", 1, 0x80000000, 1024},
        {"7:md5=k", 1, 0x80000000 | TCP_FLAG_MD5, 1024},
        {"7:packet", 1, 0x80000000 | TCP_FLAG_PACKET, 5840},
        {"7:md5=k:packet", 1, 0x80000000 | TCP_FLAG_PACKET | TCP_FLAG_MD5, 5840},
        {"0", 0, 0, 0},
        {"70000", 0, 0, 0},
        {"7:fast", 0, 0, 0},
        {"seven", 0, 0, 0},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(tcpEchoConfigure(c.text), c.valid) << c.text;
        tcpInit();
        tcpTcbT *listener = TCP_FindListener(7);
        if (c.valid == 0) {
            EXPECT_EQ(listener, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(listener, nullptr) << c.text;
        EXPECT_EQ(listener->openFlags & ~TCP_FLAG_ANY_LOCAL, c.flags) << c.text;
        EXPECT_EQ(listener->rcvBufSize, c.buffer) << c.text;
        EXPECT_EQ(listener->ownerModule, 33u);
    }
    EXPECT_EQ(tcpEchoConfigure(nullptr), 1u);
    tcpInit();
    EXPECT_EQ(used(), 0u);
}

TEST_F(tcpEchoTest, BytesComeBackInOrderAndThePeerCloseIsFollowed)
{
    for (const char *setting : {"7", "7:packet"}) {
        ASSERT_EQ(tcpEchoConfigure(setting), 1u);
        tcpInit();
        user_ = {};
        // A client of our own through the loopback delivery.
        uint32_t local = 0;
        uint32_t remote = TCP_TEST_OWN;
        tcpTcbT *client = TCP_Open(0, &local, 7, &remote, 1024, 33, tcpTestData, tcpTestReady, tcpTestState, nullptr, 0);
        ASSERT_NE(client, nullptr);
        settle();
        ASSERT_EQ(client->tcpConnState, TCP_STATE_ESTABLISHED) << setting;
        std::string expected;
        for (uint32_t round = 0; round < 20; ++round) {
            std::string chunk(700, static_cast<char>('a' + round));
            int32_t n = TCP_SendData(client, reinterpret_cast<const uint8_t *>(chunk.data()),
                                     static_cast<uint32_t>(chunk.size()), 0);
            ASSERT_GT(n, 0) << setting;
            expected += chunk.substr(0, static_cast<size_t>(n));
            for (uint32_t i = 0; i < 20; ++i)
                ticks(1);
        }
        ticks(100);
        EXPECT_EQ(user_.received.size(), expected.size()) << setting;
        EXPECT_TRUE(user_.received == expected) << setting;
        EXPECT_EQ(TCP_Close(client), 1);
        ticks(10);
        // The service closed its side after ours: only our TIME-WAIT remains.
        EXPECT_EQ(client->tcpConnState, TCP_STATE_TIME_WAIT) << setting;
        EXPECT_EQ(used(), 2u) << setting;
    }
}

}  // namespace
