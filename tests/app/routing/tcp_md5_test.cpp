// The MD5 signature option: signed segments both ways, the option walk
// past options that follow it, refused keys, unsigned RSTs without a TCB,
// and the key set right after the open signing the SYN.
#include "tcp_peer.h"

#include <cstring>

#include "ipgoutput.h"
#include "utlmd5.h"

namespace {

using tcpMd5Test = tcpTest;

const std::string KEY = "k";

// RFC 2385's digest of a datagram: pseudo-header, fixed TCP header with
// checksum 0, data, key.
void digest_f(const std::vector<uint8_t> &datagram, const std::string &key, uint8_t *digest)
{
    const uint8_t *ip = datagram.data();
    const uint8_t *tcp = ip + 20;
    const uint32_t header = static_cast<uint32_t>(tcp[12] >> 4) * 4;
    uint8_t pseudo[12];
    std::memcpy(pseudo, ip + 12, 8);
    pseudo[8] = 0;
    pseudo[9] = 6;
    ipPut16(pseudo + 10, static_cast<uint32_t>(datagram.size()) - 20);
    uint8_t fixed[20];
    std::memcpy(fixed, tcp, 20);
    fixed[16] = fixed[17] = 0;
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, pseudo, 12);
    utlMd5Update(&context, fixed, 20);
    utlMd5Update(&context, tcp + header, static_cast<uint32_t>(datagram.size()) - 20 - header);
    utlMd5Update(&context, reinterpret_cast<const uint8_t *>(key.data()), static_cast<uint32_t>(key.size()));
    uint8_t result[16];
    utlMd5Final(result, &context);
    std::memcpy(digest, result, 16);
}

// The peer's datagram signed with the key: the option first, then more
// options (as Linux puts MSS after it), lengths taken from the segment.
std::vector<uint8_t> signedDatagram(tcpTestSegT seg, const std::string &key, uint8_t lengthByte = 18,
                                    const std::vector<uint8_t> &after = {})
{
    std::vector<uint8_t> options = {19, lengthByte};
    options.resize(18, 0);
    options.insert(options.end(), after.begin(), after.end());
    while (options.size() % 4 != 0)
        options.push_back(0);
    seg.options = options;
    std::vector<uint8_t> bytes = tcpTestDatagram(seg);
    uint8_t *tcp = bytes.data() + 20;
    uint8_t digest[16];
    digest_f(bytes, key, digest);
    std::memcpy(tcp + 22, digest, 16);
    ipPut16(tcp + 16, 0);
    ipPut16(tcp + 16, tcpChecksum(bytes.data()));
    return bytes;
}

tcpTcbT *md5Listener(tcpTest *)
{
    uint32_t local = 0;
    uint32_t remote = 0;
    tcpTcbT *listener = TCP_Open(179, &local, 0, &remote, 1024, 103, tcpTestData, tcpTestReady, tcpTestState, nullptr,
                                 TCP_FLAG_MD5);
    if (listener != nullptr)
        TCP_SetMd5Key(listener, reinterpret_cast<const uint8_t *>(KEY.data()), static_cast<uint32_t>(KEY.size()));
    return listener;
}

tcpTestSegT syn()
{
    tcpTestSegT seg;
    seg.destinationPort = 179;
    seg.seq = 1000;
    seg.flags = TCP_SYN;
    return seg;
}

// The digest a datagram carries in its MD5 option equals the one the key gives.
bool signedWith(const std::vector<uint8_t> &datagram, const std::string &key)
{
    const uint8_t *ip = datagram.data();
    const uint8_t *tcp = ip + 20;
    const uint32_t header = static_cast<uint32_t>(tcp[12] >> 4) * 4;
    const uint8_t *option = nullptr;
    for (uint32_t at = 20; at < header;) {
        if (tcp[at] == 0)
            break;
        if (tcp[at] == 1) {
            ++at;
            continue;
        }
        if (tcp[at] == 19)
            option = tcp + at;
        at += tcp[at + 1];
    }
    if (option == nullptr || option[1] != 18)
        return false;
    uint8_t digest[16];
    digest_f(datagram, key, digest);
    return std::memcmp(digest, option + 2, 16) == 0 && tcpChecksum(ip) == 0;
}

TEST_F(tcpMd5Test, SignedSynIsAnsweredSignedAndMssAfterTheOptionCounts)
{
    ASSERT_NE(md5Listener(this), nullptr);
    // MSS after the MD5 option, as Linux sends it.
    tcpInputEnqueue(tcpTestPacket(signedDatagram(syn(), KEY, 18, {2, 4, 0x02, 0x58})));
    settle();
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_SYN | TCP_ACK);
    EXPECT_TRUE(signedWith(out[0].raw, KEY));
    tcpTcbT *spawned = user_.tcbs.back();
    EXPECT_EQ(spawned->sndMss, 600u);
    EXPECT_EQ(tcpMib_g.tcpInErrs, 0u);
}

TEST_F(tcpMd5Test, FailingSegmentsAreDroppedLoggedAndCounted)
{
    ASSERT_NE(md5Listener(this), nullptr);
    struct caseT {
        const char *name;
        std::vector<uint8_t> datagram;
    };
    const caseT cases[] = {
        {"wrong key", signedDatagram(syn(), "x")},
        {"length byte 17", signedDatagram(syn(), KEY, 17)},
        {"no options", tcpTestDatagram(syn())},
    };
    for (const caseT &c : cases) {
        cmdDriverDiscard();
        const uint32_t errors = tcpMib_g.tcpInErrs;
        tcpInputEnqueue(tcpTestPacket(c.datagram));
        settle();
        EXPECT_TRUE(sent().empty()) << c.name;
        EXPECT_EQ(tcpMib_g.tcpInErrs, errors + 1) << c.name;
        EXPECT_EQ(used(), 1u) << c.name;
        const auto logs = cmdDriverCollect().logs;
        ASSERT_EQ(logs.size(), 1u) << c.name;
        EXPECT_EQ(logs[0].text, "Failed to authenticate MD5 digest in segment from 198.18.1.10") << c.name;
    }
}

TEST_F(tcpMd5Test, RstsCarryTheOptionOnlyWhenMadeWithASigningTcb)
{
    ASSERT_NE(md5Listener(this), nullptr);
    tcpInputEnqueue(tcpTestPacket(signedDatagram(syn(), KEY)));
    settle();
    const auto synAck = sent();
    ASSERT_EQ(synAck.size(), 1u);
    tcpTcbT *spawned = user_.tcbs.back();
    // A signed SYN on the half-open connection: RST with the option.
    tcpTestSegT again = syn();
    again.seq = 1001;
    tcpInputEnqueue(tcpTestPacket(signedDatagram(again, KEY)));
    settle();
    const auto reset = sent();
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0].flags & TCP_RST, TCP_RST);
    EXPECT_TRUE(signedWith(reset[0].raw, KEY));
    EXPECT_NE(spawned->magic, TCP_MAGIC);
    // No TCB: no option.
    tcpTestSegT stray = syn();
    stray.destinationPort = 180;
    send(stray);
    const auto plain = sent();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FALSE(plain[0].md5);
}

TEST_F(tcpMd5Test, KeySetAfterTheOpenSignsTheSyn)
{
    tcpTcbT *tcb = connect(179, 1024, TCP_FLAG_MD5);
    ASSERT_NE(tcb, nullptr);
    ASSERT_EQ(TCP_SetMd5Key(tcb, reinterpret_cast<const uint8_t *>(KEY.data()), 1), 1);
    settle();
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_SYN);
    EXPECT_EQ(out[0].mss, 1004u);
    EXPECT_TRUE(out[0].md5);
    EXPECT_TRUE(signedWith(out[0].raw, KEY));
    EXPECT_FALSE(signedWith(out[0].raw, "x"));
}

TEST_F(tcpMd5Test, KeysOverEightyBytesAreRefused)
{
    tcpTcbT *tcb = connect(179, 1024, TCP_FLAG_MD5);
    const std::string longest(80, 'p');
    const std::string tooLong(81, 'p');
    EXPECT_EQ(TCP_SetMd5Key(tcb, reinterpret_cast<const uint8_t *>(longest.data()), 80), 1);
    EXPECT_EQ(TCP_SetMd5Key(tcb, reinterpret_cast<const uint8_t *>(tooLong.data()), 81), -1);
    EXPECT_EQ(tcb->md5KeyLen, 80u);
    // SHOW TCP never prints a key.
    const std::string text = cmdDriverRun("SHOW TCP=0").text();
    EXPECT_EQ(text.find("ppp"), std::string::npos);
}

}  // namespace
