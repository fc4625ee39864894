// The PKT decoder and the debug filter: hellos in both record forms, alerts,
// a record spread over buffers, and length fields that claim more than the
// record holds, which end the decode instead of reading past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sec_test_setup.h"
#include "ssl.h"
#include "sslmain.h"
#include "utlprint.h"

namespace {

constexpr uint16_t OUT = 21;

// A record in one or more buffers, cut at the given offsets.
class chainT {
public:
    chainT(std::vector<uint8_t> bytes, std::vector<size_t> cuts = {}) : bytes_(std::move(bytes))
    {
        cuts.push_back(bytes_.size());
        size_t from = 0;
        packets_.resize(cuts.size());
        for (size_t n = 0; n < cuts.size(); ++n) {
            packets_[n] = encoPacketT{};
            packets_[n].data = bytes_.data() + from;
            packets_[n].length = static_cast<uint16_t>(cuts[n] - from);
            packets_[n].next = n + 1 < cuts.size() ? &packets_[n + 1] : nullptr;
            from = cuts[n];
        }
    }
    const encoPacketT *first() const { return &packets_[0]; }

private:
    std::vector<uint8_t> bytes_;
    std::vector<encoPacketT> packets_;
};

class sslTraceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        secTestUtilitiesReady();
        utlPrintCaptureSet(true);
    }
    void SetUp() override
    {
        sslInit();
        sslGlobal_g.debugFlags = SSL_DEBUG_ALL;
        sslGlobal_g.debugOutput = OUT;
        utlPrintCaptureTake(OUT);
        conn_.connId = 3;
        conn_.peerAddress = 0xC6120002;
    }
    std::string Decode(const chainT &record, uint32_t headerOnly = 0)
    {
        sslTraceRecord(&conn_, record.first(), headerOnly);
        return utlPrintCaptureTake(OUT);
    }
    sslConnT conn_{};
};

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> bytes;
    for (int value : list)
        bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

// A CLIENT HELLO record offering 0x000A and 0x0008 with a 2-byte session id.
std::vector<uint8_t> ClientHello()
{
    std::vector<uint8_t> body = Bytes({3, 1});
    for (int n = 0; n < 32; ++n)
        body.push_back(static_cast<uint8_t>(n));
    for (int value : {2, 0xAB, 0xCD, 0, 4, 0, 0x0A, 0, 0x08, 1, 0})
        body.push_back(static_cast<uint8_t>(value));
    std::vector<uint8_t> record = Bytes({22, 3, 1, 0, static_cast<int>(body.size() + 4), 1, 0, 0,
                                         static_cast<int>(body.size())});
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

TEST_F(sslTraceTest, ClientHelloSpreadOverTwoBuffers)
{
    const std::string expected =
        "    Record Header: Type=HANDSHAKE, Version=TLSv1(3.1), Length=49.\r\n"
        "    Handshake Header: Type=CLIENT HELLO, Length=45.\r\n"
        "    Version=3.1\r\n"
        "    Random[32]:\r\n"
        "        00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \r\n"
        "        10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f \r\n"
        "    SessionID[2]:\r\n        ab cd \r\n"
        "    Cipher[2]:\r\n"
        "        (000a) - SSL_RSA_WITH_3DES_EDE_CBC_SHA\r\n"
        "        (0008) - SSL_RSA_EXPORT_WITH_DES40_CBC_SHA\r\n";
    EXPECT_EQ(Decode(chainT(ClientHello())), expected);
    // Cut inside its random, the dump says where the next buffer begins.
    EXPECT_EQ(Decode(chainT(ClientHello(), {20})),
              "    Record Header: Type=HANDSHAKE, Version=TLSv1(3.1), Length=49.\r\n"
              "    Handshake Header: Type=CLIENT HELLO, Length=45.\r\n"
              "    Version=3.1\r\n"
              "    Random[32]:\r\n"
              "        00 01 02 03 04 05 06 07 08 \r\n"
              "    Data has spanned to another packet:\r\n"
              "        09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 \r\n"
              "        19 1a 1b 1c 1d 1e 1f \r\n"
              "    SessionID[2]:\r\n        ab cd \r\n"
              "    Cipher[2]:\r\n"
              "        (000a) - SSL_RSA_WITH_3DES_EDE_CBC_SHA\r\n"
              "        (0008) - SSL_RSA_EXPORT_WITH_DES40_CBC_SHA\r\n");
    EXPECT_EQ(Decode(chainT(ClientHello()), 1),
              "    Record Header: Type=HANDSHAKE, Version=TLSv1(3.1), Length=49.\r\n");
}

TEST_F(sslTraceTest, PayloadsInHexMarkEachFurtherBuffer)
{
    std::vector<uint8_t> record = Bytes({23, 3, 0, 0, 18});
    for (int n = 0; n < 18; ++n)
        record.push_back(static_cast<uint8_t>(0x40 + n));
    EXPECT_EQ(Decode(chainT(record, {5, 10})),
              "    Record Header: Type=APP. DATA, Version=SSLv3(3.0), Length=18.\r\n"
              "    Record Payload[18]:\r\n        40 41 42 43 44 \r\n"
              "    Data has spanned to another packet:\r\n"
              "        45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 \r\n");
}

TEST_F(sslTraceTest, AlertsAndOtherMessages)
{
    struct caseT {
        std::vector<uint8_t> record;
        const char *text;
    };
    const caseT cases[] = {
        {Bytes({21, 3, 1, 0, 2, 2, 20}),
         "    Record Header: Type=ALERT, Version=TLSv1(3.1), Length=2.\r\n"
         "    Level = FATAL, Message = BAD RECORD MAC.\r\n"},
        {Bytes({21, 3, 0, 0, 2, 1, 0}),
         "    Record Header: Type=ALERT, Version=SSLv3(3.0), Length=2.\r\n"
         "    Level = WARNING, Message = CLOSE NOTIFY.\r\n"},
        {Bytes({21, 3, 1, 0, 2, 7, 99}),
         "    Record Header: Type=ALERT, Version=TLSv1(3.1), Length=2.\r\n"
         "    Level = UNKNOWN(7), Message = UNKNOWN(99).\r\n"},
        {Bytes({20, 3, 1, 0, 1, 1}), "    Record Header: Type=CHANGE CIPHER SPEC, Version=TLSv1(3.1), Length=1.\r\n"},
        {Bytes({22, 3, 1, 0, 9, 14, 0, 0, 0, 20, 0, 0, 1, 9}),
         "    Record Header: Type=HANDSHAKE, Version=TLSv1(3.1), Length=9.\r\n"
         "    Handshake Header: Type=SERVER HELLO DONE, Length=0.\r\n    Handshake Payload[0]:\r\n"
         "    Handshake Header: Type=FINISHED, Length=1.\r\n    Handshake Payload[1]:\r\n        09 \r\n"},
        {Bytes({99, 2, 0, 0, 0}), "    Record Header: Type=UNKNOWN(99). Version=SSLv2(2.0), Length=0.\r\n"},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Decode(chainT(c.record)), c.text);
}

TEST_F(sslTraceTest, Ssl2ClientHello)
{
    const std::vector<uint8_t> record = Bytes({0x80, 23, 1, 3, 1, 0, 6, 0, 0, 0, 4, 0x07, 0x00, 0xC0, 0x00, 0x00,
                                               0x0A, 0xDE, 0xAD, 0xBE, 0xEF});
    EXPECT_EQ(Decode(chainT(record)),
              "    Record Header: SSLv2, Length=23.\r\n"
              "    Handshake Header: Type=CLIENT HELLO, Version=3.1.\r\n"
              "    Cipher List[2]:\r\n"
              "        (0700c0) - SSL_CK_DES_192_EDE3_CBC_WITH_MD5\r\n"
              "        (00000a) - SSL_RSA_WITH_3DES_EDE_CBC_SHA\r\n"
              "    SessionID[0]:\r\n"
              "    Challenge[4]:\r\n        de ad be ef \r\n");
}

TEST_F(sslTraceTest, LengthsPastTheRecordEndTheDecode)
{
    // A session id of 40 bytes, and a payload claimed at 16000 bytes with 3
    // present: the decode says so or stops where the bytes end.
    std::vector<uint8_t> longId = ClientHello();
    longId[5 + 4 + 2 + 32] = 40;
    EXPECT_EQ(Decode(chainT(longId)).substr(Decode(chainT(longId)).find("    Random")),
              "    Random[32]:\r\n"
              "        00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \r\n"
              "        10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f \r\n"
              "    SessionID[40]: too long max length=32\r\n");
    EXPECT_EQ(Decode(chainT(Bytes({23, 3, 1, 0x3E, 0x80, 1, 2, 3}))),
              "    Record Header: Type=APP. DATA, Version=TLSv1(3.1), Length=16000.\r\n"
              "    Record Payload[16000]:\r\n        01 02 03 \r\n");
    std::vector<uint8_t> cut = ClientHello();
    cut.resize(30);
    const std::string out = Decode(chainT(cut));
    EXPECT_NE(out.find("    Random[32]:"), std::string::npos) << out;
    EXPECT_EQ(out.find("SessionID"), std::string::npos) << out;
    EXPECT_EQ(Decode(chainT(Bytes({22, 3}))), "");
    // A message whose length runs past its record is cut at the record.
    EXPECT_EQ(Decode(chainT(Bytes({22, 3, 1, 0, 6, 20, 0, 0, 12, 1, 2, 3, 4}))),
              "    Record Header: Type=HANDSHAKE, Version=TLSv1(3.1), Length=6.\r\n"
              "    Handshake Header: Type=FINISHED, Length=12.\r\n    Handshake Payload[2]:\r\n        01 02 \r\n");
}

TEST_F(sslTraceTest, LinesPassTheFlagAndThePeerFilter)
{
    struct caseT {
        uint32_t flags;
        uint32_t filter;
        uint32_t peer;
        bool withConn;
        bool printed;
    };
    const caseT cases[] = {
        {SSL_DEBUG_TRACE, 0, 0xC6120002, true, true},
        {SSL_DEBUG_STATE, 0, 0xC6120002, true, false},
        {SSL_DEBUG_TRACE, 0xC6120002, 0xC6120002, true, true},
        {SSL_DEBUG_TRACE, 0xC6120003, 0xC6120002, true, false},
        {SSL_DEBUG_TRACE, 0xC6120003, 0, true, true},
        {SSL_DEBUG_TRACE, 0xC6120003, 0, false, true},
    };
    for (const caseT &c : cases) {
        sslGlobal_g.debugFlags = c.flags;
        sslGlobal_g.debugIpAddress = c.filter;
        conn_.peerAddress = c.peer;
        sslTrace(c.withConn ? &conn_ : nullptr, "SSL(%u) TRACE: Tx ALERT.\r\n", conn_.connId);
        EXPECT_EQ(utlPrintCaptureTake(OUT), c.printed ? "SSL(3) TRACE: Tx ALERT.\r\n" : "")
            << c.flags << " " << c.filter << " " << c.peer;
    }
}

}  // namespace
