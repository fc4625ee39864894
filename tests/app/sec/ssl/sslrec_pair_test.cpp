// Our own SSL client and server over TCP on our own address, with the real
// engine and handshake: data both ways, close with close_notify.
#include <gtest/gtest.h>

#include "ssl_unit.h"
#include "tcp.h"

namespace {

class sslPairTest : public sslUnitTest {};

TEST_F(sslPairTest, HandshakeCompletesAndDataComesBack)
{
    ASSERT_NE(Listen(), nullptr);
    Server().echo = true;
    ASSERT_NE(Dial(), nullptr);
    ASSERT_NE(Conn(Client()), nullptr) << Traces();
    EXPECT_NE(Conn(Client())->flags & SSL_FLAG_APP_DATA_OPEN, 0u) << Traces();
    Write(Client(), "hello over TLS");
    EXPECT_EQ(Read(Client()), "hello over TLS");
}

}  // namespace
