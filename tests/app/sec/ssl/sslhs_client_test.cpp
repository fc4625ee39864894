// The client role against the unit's own server: the server's certificate
// must name the host the caller asked for, else bad_certificate before the
// certificate database is asked.
#include <gtest/gtest.h>

#include <string>

#include "ssl_unit.h"

namespace {

class SslHsClientTest : public sslUnitTest {};

TEST_F(SslHsClientTest, AServerWhoseCertificateNamesAnotherHostIsRefused)
{
    ASSERT_NE(Listen(), nullptr);  // its certificate names CN=198.18.1.1 and nothing else
    Debug(SSL_DEBUG_TRACE);
    ASSERT_NE(Dial(SSL_TEST_PORT, SSL_KEY_NONE, "198.18.1.2"), nullptr);
    const std::string traces = Traces();
    EXPECT_NE(traces.find("TRACE: Certificate does not name 198.18.1.2.\r\n"), std::string::npos) << traces;
    EXPECT_NE(traces.find("RX ALERT(2:42)"), std::string::npos) << traces;
    const sslConnT *conn = Conn(Client());
    EXPECT_TRUE(conn == nullptr || (conn->flags & SSL_FLAG_CLOSE_AFTER_ALERT) != 0) << "the connection ends";
    EXPECT_EQ(conn != nullptr ? conn->flags & SSL_FLAG_APP_DATA_OPEN : 0u, 0u);
    EXPECT_EQ(sslGlobal_g.counters.alertsSent.badCertificate, 1u);
}

}  // namespace
