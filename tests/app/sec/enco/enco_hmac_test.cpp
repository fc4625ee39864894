// The HMAC process on the engine's thread: HMAC-MD5 and HMAC-SHA1 against
// the openssl tool, the SSL 3.0 MAC against its construction computed here
// on libcrypto's digests, the configuration checks, re-keying and the
// channel display.
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "enco_core_unit.h"
#include "enco_peer_tools.h"
#include "encohmac.h"
#include "encohmacint.h"
#include "encoint.h"
#include "mono.h"
#include "utlprint.h"

namespace {

using bytesT = std::vector<uint8_t>;

// The HMAC of data under key as `openssl dgst -mac HMAC` computes it.
bytesT opensslHmac_f(const char *digest, const bytesT &key, const bytesT &data)
{
    char path[] = "/tmp/encohmacXXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fd);
    const std::string out = encoTestShell(std::string("openssl dgst -") + digest + " -mac HMAC -macopt hexkey:" +
                                    encoTestHex(key) + " -r " + path + " 2>&1");
    unlink(path);
    bytesT mac;
    for (size_t at = 0; at + 1 < out.size() && out[at] != ' '; at += 2)
        mac.push_back(static_cast<uint8_t>(std::stoul(out.substr(at, 2), nullptr, 16)));
    return mac;
}

bytesT evpDigest_f(const EVP_MD *md, const std::vector<bytesT> &parts)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, md, nullptr);
    for (const bytesT &part : parts)
        EVP_DigestUpdate(context, part.data(), part.size());
    bytesT out(EVP_MD_size(md));
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, out.data(), &length);
    EVP_MD_CTX_free(context);
    return out;
}

// The SSL 3.0 MAC: hash(secret + pad_2 + hash(secret + pad_1 + data)), the
// pads 48 bytes for MD5 and 40 for SHA-1.
bytesT ssl3Mac_f(bool md5, const bytesT &key, const bytesT &data)
{
    const EVP_MD *md = md5 ? EVP_md5() : EVP_sha1();
    const size_t count = md5 ? 48 : 40;
    const bytesT inner = evpDigest_f(md, {key, bytesT(count, 0x36), data});
    return evpDigest_f(md, {key, bytesT(count, 0x5c), inner});
}

bytesT random_f(std::mt19937 &random, size_t length)
{
    bytesT bytes(length);
    for (uint8_t &byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

encoHmacRequestT hmacPart_f(uint32_t algorithm, const bytesT &encodeKey, const bytesT &decodeKey)
{
    encoHmacRequestT part{};
    part.algorithm = algorithm;
    part.encodeKeyLength = static_cast<uint32_t>(encodeKey.size());
    std::memcpy(part.encodeKey, encodeKey.data(), std::min<size_t>(encodeKey.size(), ENCO_HMAC_KEY_MAX));
    part.decodeKeyLength = static_cast<uint32_t>(decodeKey.size());
    std::memcpy(part.decodeKey, decodeKey.data(), std::min<size_t>(decodeKey.size(), ENCO_HMAC_KEY_MAX));
    return part;
}

// The engine with its real processes.
class encoHmacTest : public encoEngineTest {
protected:
    // A request for the HMAC process.
    encoChannelConfigT HmacRequest(uint32_t userId, const encoHmacRequestT &part,
                                   uint32_t channelType = ENCO_CHANNEL_ENCODE_DECODE)
    {
        encoChannelConfigT request = Request(userId, ENCO_PROCESS_HMAC);
        request.channelType = channelType;
        std::memcpy(request.process, &part, sizeof part);
        return request;
    }

    // Attach and run to the attach's end: the channel, 0 when refused.
    uint32_t HmacAttach(uint32_t userId, const encoHmacRequestT &part,
                        uint32_t channelType = ENCO_CHANNEL_ENCODE_DECODE)
    {
        const encoChannelConfigT request = HmacRequest(userId, part, channelType);
        uint32_t channel = 0;
        if (encoChannelAttach(&request, &channel) == 0)
            return 0;
        Run();
        return channel;
    }

    // One job's MAC, empty when the job failed.
    bytesT Mac(uint32_t channel, bool encode, encoPacketT *packet)
    {
        const size_t before = events.size();
        EXPECT_EQ(encode ? encoEncode(channel, packet, nullptr) : encoDecode(channel, packet, nullptr), 1u);
        Run();
        EXPECT_EQ(events.size(), before + 1);
        const encoEventRecordT &done = events.back();
        EXPECT_EQ(done.input, packet) << "the input comes back";
        if (done.event != (encode ? ENCO_EVENT_ENCODE_DONE : ENCO_EVENT_DECODE_DONE))
            return {};
        return Bytes(done.output);
    }

    // Frees a packet that several jobs were handed, and forgets it in the
    // recorded events.
    void Release(encoPacketT *packet)
    {
        for (encoEventRecordT &event : events)
            if (event.input == packet)
                event.input = nullptr;
        encoPacketChainFree(packet);
    }

    // A re-key of one direction with the block's length word and key bytes
    // (given apart, so that a block may claim more than it holds).
    uint32_t Rekey(uint32_t channel, uint32_t direction, uint32_t claimed, const bytesT &key)
    {
        encoPacketT *block = encoPacketGet(0);
        std::memcpy(block->data, &claimed, sizeof claimed);
        std::memcpy(block->data + sizeof claimed, key.data(), key.size());
        block->length = static_cast<uint16_t>(sizeof claimed + key.size());
        encoChannelReset(direction, channel, block);
        Run();
        return events.back().event;
    }
};

TEST_F(encoHmacTest, MacsAgreeWithOpensslAndTheSsl3ConstructionInBothDirections)
{
    struct caseT {
        uint32_t algorithm;
        uint32_t keyLength;
        uint32_t dataLength;  // over 2000: a chain, which the engine gathers
    };
    const caseT cases[] = {
        {ENCO_HMAC_MD5, 16, 1},         {ENCO_HMAC_MD5, 64, 1500},      {ENCO_HMAC_SHA1, 20, 64},
        {ENCO_HMAC_SHA1, 64, 3000},     {ENCO_HMAC_SSL_MD5, 16, 57},    {ENCO_HMAC_SSL_MD5, 33, 1500},
        {ENCO_HMAC_SSL_SHA1, 20, 200},  {ENCO_HMAC_SSL_SHA1, 64, 3000},
    };
    std::mt19937 random(153);
    uint32_t userId = 1;
    for (const caseT &c : cases) {
        const bytesT encodeKey = random_f(random, c.keyLength);
        const bytesT decodeKey = random_f(random, c.keyLength);
        const uint32_t channel = HmacAttach(userId++, hmacPart_f(c.algorithm, encodeKey, decodeKey));
        ASSERT_NE(channel, 0u) << c.algorithm;
        encoPacketT *packet = Packet(c.dataLength, static_cast<uint8_t>(random()));
        const bytesT data = Bytes(packet);
        const bool md5 = c.algorithm == ENCO_HMAC_MD5 || c.algorithm == ENCO_HMAC_SSL_MD5;
        const bool ssl = c.algorithm == ENCO_HMAC_SSL_MD5 || c.algorithm == ENCO_HMAC_SSL_SHA1;
        for (bool encode : {true, false}) {
            const bytesT &key = encode ? encodeKey : decodeKey;
            const bytesT expected = ssl ? ssl3Mac_f(md5, key, data) : opensslHmac_f(md5 ? "md5" : "sha1", key, data);
            ASSERT_EQ(expected.size(), md5 ? 16u : 20u);
            const bytesT mac = Mac(channel, encode, packet);
            EXPECT_EQ(encoTestHex(mac), encoTestHex(expected)) << c.algorithm << " key " << c.keyLength << " data "
                                                   << c.dataLength << (encode ? " encode" : " decode");
            EXPECT_EQ(Bytes(packet), data) << "the input is left as it was";
        }
        Release(packet);
        ASSERT_EQ(encoChannelDetach(channel), 1u);
        Run();
    }
    // The counters name the digest of every good MAC.
    EXPECT_EQ(encoHmacCounters_g.goodHashMD5, 8u);
    EXPECT_EQ(encoHmacCounters_g.goodHashSHA, 8u);
    // Every configuration record and buffer went back.
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoHmacTest, ConfigurationChecksAlgorithmAndTheKeysTheChannelTypeTakes)
{
    const bytesT key16(16, 0x11), key20(20, 0x22), key64(64, 0x33), key65(65, 0x44), none;
    struct caseT {
        uint32_t algorithm;
        uint32_t channelType;
        bytesT encodeKey, decodeKey;
        uint32_t accepted;
        uint32_t encoHmacCountersT::*counter;  // counted on refusal
    };
    const caseT cases[] = {
        {ENCO_HMAC_MD5, ENCO_CHANNEL_ENCODE_DECODE, key16, key16, 1, nullptr},
        {ENCO_HMAC_SHA1, ENCO_CHANNEL_ENCODE_DECODE, key16, key20, 0, &encoHmacCountersT::badKeyLength},
        {ENCO_HMAC_SSL_SHA1, ENCO_CHANNEL_ENCODE_DECODE, key20, key16, 0, &encoHmacCountersT::badKeyLength},
        {ENCO_HMAC_SSL_MD5, ENCO_CHANNEL_ENCODE_DECODE, key64, key65, 0, &encoHmacCountersT::badKeyLength},
        {2, ENCO_CHANNEL_ENCODE_DECODE, key20, key20, 0, &encoHmacCountersT::badAlgorithm},
        {5, ENCO_CHANNEL_ENCODE_DECODE, key20, key20, 0, &encoHmacCountersT::badAlgorithm},
        // A one-way channel takes only its own direction's key.
        {ENCO_HMAC_SHA1, ENCO_CHANNEL_ENCODE, key20, none, 1, nullptr},
        {ENCO_HMAC_SHA1, ENCO_CHANNEL_DECODE, key65, key64, 1, nullptr},
        {ENCO_HMAC_SHA1, ENCO_CHANNEL_DECODE, key64, none, 0, &encoHmacCountersT::badKeyLength},
    };
    uint32_t userId = 1;
    for (const caseT &c : cases) {
        const encoHmacCountersT before = encoHmacCounters_g;
        const encoChannelConfigT request = HmacRequest(userId, hmacPart_f(c.algorithm, c.encodeKey, c.decodeKey),
                                                       c.channelType);
        uint32_t channel = 0;
        EXPECT_EQ(encoChannelAttach(&request, &channel), c.accepted) << userId;
        if (c.counter != nullptr)
            EXPECT_EQ(encoHmacCounters_g.*c.counter, before.*c.counter + 1) << userId;
        Run();
        ++userId;
    }
    // A job of a direction the channel took no key for fails; the other works.
    const uint32_t channel = HmacAttach(50, hmacPart_f(ENCO_HMAC_SHA1, key20, none), ENCO_CHANNEL_ENCODE);
    ASSERT_NE(channel, 0u);
    encoPacketT *packet = Packet(40);
    EXPECT_EQ(Mac(channel, false, packet), bytesT{});
    EXPECT_EQ(events.back().event, ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(Mac(channel, true, packet).size(), 20u);
    Release(packet);
}

TEST_F(encoHmacTest, RekeyReplacesOneDirectionAndABadKeyKeepsTheOld)
{
    const bytesT first(20, 0x0b), second(20, 0xaa), other(20, 0x5c);
    const uint32_t channel = HmacAttach(1, hmacPart_f(ENCO_HMAC_SHA1, first, other));
    ASSERT_NE(channel, 0u);
    encoPacketT *packet = Packet(100);
    const bytesT data = Bytes(packet);
    const bytesT underFirst = opensslHmac_f("sha1", first, data);
    const bytesT underSecond = opensslHmac_f("sha1", second, data);
    const bytesT underOther = opensslHmac_f("sha1", other, data);

    struct caseT {
        uint32_t claimed;
        bytesT key;
        uint32_t event;
    };
    const caseT refused[] = {
        {65, bytesT(65, 0x01), ENCO_EVENT_RESET_ENCODE_FAILED},  // longer than a key may be
        {19, bytesT(19, 0x01), ENCO_EVENT_RESET_ENCODE_FAILED},  // shorter than SHA-1 takes
        {20, bytesT(10, 0x01), ENCO_EVENT_RESET_ENCODE_FAILED},  // the block holds less than it claims
    };
    for (const caseT &c : refused) {
        const uint32_t bad = encoHmacCounters_g.badKeyLength;
        EXPECT_EQ(Rekey(channel, 0, c.claimed, c.key), c.event) << c.claimed;
        EXPECT_EQ(encoHmacCounters_g.badKeyLength, bad + 1);
        EXPECT_EQ(Mac(channel, true, packet), underFirst) << "the old key stays";
    }
    // A reset without a block fails too.
    encoChannelReset(0, channel, nullptr);
    Run();
    EXPECT_EQ(events.back().event, ENCO_EVENT_RESET_ENCODE_FAILED);

    EXPECT_EQ(Rekey(channel, 0, 20, second), static_cast<uint32_t>(ENCO_EVENT_RESET_ENCODE_DONE));
    EXPECT_EQ(Mac(channel, true, packet), underSecond);
    EXPECT_EQ(Mac(channel, false, packet), underOther) << "the decode key is its own";
    Release(packet);
}

constexpr uint32_t SHOW_HANDLE = 6;

TEST_F(encoHmacTest, EmptyDataUtilityJobsAndTheDisplays)
{
    // The process's job on an empty buffer (as the SSL process may call it)
    // is the MAC of the empty string.
    const bytesT key(16, 0x42);
    const encoChannelConfigT request = HmacRequest(1, hmacPart_f(ENCO_HMAC_MD5, key, key));
    const encoProcessOpsT *ops = encoProcessOps_g[ENCO_PROCESS_HMAC];
    void *config = nullptr;
    ASSERT_EQ(ops->configure(1, &request, &config), 1u);
    encoPacketT *input = encoPacketGet(0);
    encoPacketT *output = encoPacketGet(64);
    ASSERT_EQ(ops->process(ENCO_OP_ENCODE, config, input, output, nullptr), 1u);
    EXPECT_EQ(encoTestHex(bytesT(output->data, output->data + output->length)), encoTestHex(opensslHmac_f("md5", key, {})));
    ops->destroy(config);
    encoPacketChainFree(input);
    encoPacketChainFree(output);

    // A one-off MAC on the utility path takes the key of its operation.
    const bytesT encodeKey(20, 0x01), decodeKey(20, 0x02);
    encoChannelConfigT utility = HmacRequest(2, hmacPart_f(ENCO_HMAC_SHA1, encodeKey, decodeKey), ENCO_OP_DECODE);
    encoPacketT *packet = Packet(300, 7);
    const bytesT data = Bytes(packet);
    ASSERT_EQ(encoUtilityCode(&utility, packet, nullptr), 1u);
    Run();
    ASSERT_EQ(events.back().event, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(events.back().channel, ENCO_CHANNEL_UTILITY);
    EXPECT_EQ(Bytes(events.back().output), opensslHmac_f("sha1", decodeKey, data));

    const bytesT secret = {0xC0, 0xFF, 0xEE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x10,
                           0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x77};
    const uint32_t channel = HmacAttach(3, hmacPart_f(ENCO_HMAC_SSL_SHA1, secret, secret));
    ASSERT_NE(channel, 0u);
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(SHOW_HANDLE);
    encoChannelShow(SHOW_HANDLE, channel);
    encoProcessOps_g[ENCO_PROCESS_HMAC]->countersShow(SHOW_HANDLE);
    const std::string shown = utlPrintCaptureTake(SHOW_HANDLE);
    utlPrintCaptureSet(false);
    for (const char *line : {"  Process ........................ HMAC\r\n", "    Algorithm .......... SSL_SHA\r\n",
                             "    Key Length ......... 20\r\n", "    Hardware............ N/A\r\n",
                             "ENCO Process HMAC Counters", "goodHashSHA", "badDataLength"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
    EXPECT_EQ(shown.find("c0ff"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("C0FF"), std::string::npos) << shown;
}

}  // namespace
