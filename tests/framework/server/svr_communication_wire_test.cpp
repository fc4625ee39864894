// The connection request and response images, byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "svr_communication.h"

TEST(SvrCommunicationWire, ConnectionRequestLayout)
{
    const svrConnectRequestT request = {3, 0x01020304, 1, 250, 0x0A0B0C0D, "16909060",
                                        "int:16909060"};
    uint8_t image[SVR_CONNECT_REQUEST_SIZE];
    std::memset(image, 0xEE, sizeof(image));
    SvrConnectRequestEncode(&request, image);

    const uint8_t words[20] = {0, 0, 0, 3, 1, 2, 3, 4, 0, 0, 0, 1, 0, 0, 0, 250, 10, 11, 12, 13};
    EXPECT_EQ(std::memcmp(image, words, sizeof(words)), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(image + 20), "16909060");
    EXPECT_STREQ(reinterpret_cast<const char *>(image + 45), "int:16909060");
    // Every byte after each name up to the next field is zero, and so are the last two.
    for (size_t at = 20 + 8; at < 45; ++at)
        EXPECT_EQ(image[at], 0) << at;
    for (size_t at = 45 + 12; at < SVR_CONNECT_REQUEST_SIZE; ++at)
        EXPECT_EQ(image[at], 0) << at;

    svrConnectRequestT decoded = {};
    ASSERT_TRUE(SvrConnectRequestDecode(image, &decoded));
    EXPECT_EQ(decoded.version, 3u);
    EXPECT_EQ(decoded.clientThreadHandle, 0x01020304u);
    EXPECT_EQ(decoded.reconnect, 1u);
    EXPECT_EQ(decoded.priority, 250u);
    EXPECT_EQ(decoded.addressSpaceId, 0x0A0B0C0Du);
    EXPECT_STREQ(decoded.replyName, "16909060");
    EXPECT_STREQ(decoded.interruptName, "int:16909060");
}

TEST(SvrCommunicationWire, ARequestWithAnUnterminatedNameIsRefused)
{
    uint8_t image[SVR_CONNECT_REQUEST_SIZE] = {};
    svrConnectRequestT decoded = {};
    std::memset(image + 20, 'x', SVR_CONNECT_NAME_SIZE);
    EXPECT_FALSE(SvrConnectRequestDecode(image, &decoded));
    std::memset(image, 0, sizeof(image));
    std::memset(image + 45, 'x', SVR_CONNECT_NAME_SIZE);
    EXPECT_FALSE(SvrConnectRequestDecode(image, &decoded));
}

TEST(SvrCommunicationWire, ConnectionResponseLayout)
{
    const svrConnectResponseT response = {2, 0x01000005, 0x00001234, SVR_COMM_METHOD_COPY};
    uint8_t image[SVR_CONNECT_RESPONSE_SIZE];
    SvrConnectResponseEncode(&response, image);
    const uint8_t expected[SVR_CONNECT_RESPONSE_SIZE] = {0, 0, 0, 2, 1, 0, 0, 5,
                                                         0, 0, 0x12, 0x34, 0, 0, 0, 2};
    EXPECT_EQ(std::memcmp(image, expected, sizeof(expected)), 0);
    svrConnectResponseT decoded = {};
    SvrConnectResponseDecode(image, &decoded);
    EXPECT_EQ(decoded.result, 2u);
    EXPECT_EQ(decoded.componentHandle, 0x01000005u);
    EXPECT_EQ(decoded.serverThreadHandle, 0x1234u);
    EXPECT_EQ(decoded.commMethod, SVR_COMM_METHOD_COPY);
}
