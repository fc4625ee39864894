// The Diffie-Hellman process on the engine's thread: two parties agree over
// every built-in group with the values python3's pow gives, the built-in
// primes are the published ones, padding, the configuration and length
// checks, the throttle's priority and the channel display.
#include <openssl/bn.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "enco_core_unit.h"
#include "enco_peer_tools.h"
#include "encodh.h"
#include "encodhint.h"
#include "encoint.h"
#include "mono.h"
#include "utlprint.h"

namespace {

using bytesT = std::vector<uint8_t>;

// A value in lower-case hexadecimal without leading zeros, as python's
// format(value, "x") writes it.
std::string valueHex_f(const bytesT &bytes)
{
    const std::string text = encoTestHex(bytes);
    const size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? "0" : text.substr(first);
}

// The group's prime as big-endian bytes.
bytesT primeBytes_f(const encoDhGroupT &group)
{
    bytesT bytes;
    for (uint32_t word = group.primeWords; word-- > 0;)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(group.prime[word] >> shift));
    return bytes;
}

bytesT bnBytes_f(const BIGNUM *number)
{
    bytesT bytes(BN_num_bytes(number));
    BN_bn2bin(number, bytes.data());
    return bytes;
}

bytesT random_f(std::mt19937 &random, size_t length)
{
    bytesT bytes(length);
    for (uint8_t &byte : bytes)
        byte = static_cast<uint8_t>(random());
    bytes[0] |= 0x80;
    return bytes;
}

encoDhRequestT dhPart_f(uint32_t mode, uint32_t group, const encoDhGroupT *record = nullptr,
                        uint32_t groupType = ENCO_DH_GROUP_TYPE_MODP)
{
    return encoDhRequestT{mode, groupType, group, record};
}

// The engine with its real processes.
class encoDhTest : public encoEngineTest {
protected:
    encoChannelConfigT DhRequest(uint32_t userId, const encoDhRequestT &part)
    {
        encoChannelConfigT request = Request(userId, ENCO_PROCESS_DH);
        std::memcpy(request.process, &part, sizeof part);
        return request;
    }

    uint32_t DhAttach(uint32_t userId, const encoDhRequestT &part)
    {
        const encoChannelConfigT request = DhRequest(userId, part);
        uint32_t channel = 0;
        if (encoChannelAttach(&request, &channel) == 0)
            return 0;
        Run();
        return channel;
    }

    static encoPacketT *Value(const bytesT &bytes)
    {
        encoPacketT *packet = encoPacketGet(0);
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->length = static_cast<uint16_t>(bytes.size());
        packet->totalLength = packet->length;
        return packet;
    }

    // One encode job of (input, own private value or none): its output's
    // bytes, empty when it failed.
    bytesT Job(uint32_t channel, const bytesT &input, const bytesT *privateValue = nullptr)
    {
        encoPacketT *param = privateValue != nullptr ? Value(*privateValue) : nullptr;
        encoPacketT *packet = Value(input);
        EXPECT_EQ(encoEncode(channel, packet, param), 1u);
        Run();
        const encoEventRecordT &done = events.back();
        EXPECT_EQ(done.input, packet);
        return done.event == ENCO_EVENT_ENCODE_DONE ? Bytes(done.output) : bytesT{};
    }
};

TEST_F(encoDhTest, BuiltInPrimesAreThePublishedGroupsAndTheOwnIsASafePrime)
{
    struct caseT {
        uint32_t group;
        BIGNUM *(*published)(BIGNUM *);
    };
    const caseT cases[] = {{ENCO_DH_GROUP_MODP768, BN_get_rfc2409_prime_768},
                           {ENCO_DH_GROUP_MODP1024, BN_get_rfc2409_prime_1024},
                           {ENCO_DH_GROUP_MODP1536, BN_get_rfc3526_prime_1536}};
    for (const caseT &c : cases) {
        BIGNUM *prime = c.published(nullptr);
        const encoDhGroupT *group = encoDhGroupBuiltIn(c.group);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(encoTestHex(primeBytes_f(*group)), encoTestHex(bnBytes_f(prime))) << c.group;
        EXPECT_EQ(group->generator, 2u);
        BN_free(prime);
    }
    const encoDhGroupT *own = encoDhGroupBuiltIn(ENCO_DH_GROUP_OWN);
    ASSERT_NE(own, nullptr);
    const bytesT ownBytes = primeBytes_f(*own);
    BIGNUM *prime = BN_bin2bn(ownBytes.data(), static_cast<int>(ownBytes.size()), nullptr);
    BIGNUM *half = BN_dup(prime);
    BN_rshift1(half, half);
    EXPECT_EQ(BN_num_bits(prime), 512);
    EXPECT_EQ(BN_check_prime(prime, nullptr, nullptr), 1);
    EXPECT_EQ(BN_check_prime(half, nullptr, nullptr), 1) << "(p - 1) / 2 is prime";
    BN_free(prime);
    BN_free(half);
    for (uint32_t group : {3u, 4u, 6u, 7u})
        EXPECT_EQ(encoDhGroupBuiltIn(group), nullptr) << group;
}

TEST_F(encoDhTest, TwoPartiesAgreeOverEveryBuiltInGroupAsPowGives)
{
    std::mt19937 random(104);
    uint32_t userId = 1;
    for (uint32_t group : {ENCO_DH_GROUP_OWN, ENCO_DH_GROUP_MODP768, ENCO_DH_GROUP_MODP1024,
                           ENCO_DH_GROUP_MODP1536}) {
        const encoDhGroupT *record = encoDhGroupBuiltIn(group);
        const uint32_t primeBytes = 4 * record->primeWords;
        // Party A's private value as long as the prime, B's shorter.
        const bytesT privateA = random_f(random, primeBytes);
        const bytesT privateB = random_f(random, 32);
        const uint32_t phase1 = DhAttach(userId++, dhPart_f(ENCO_DH_MODE_PHASE1, group));
        const uint32_t phase2 = DhAttach(userId++, dhPart_f(ENCO_DH_MODE_PHASE2, group));
        ASSERT_NE(phase1, 0u);
        ASSERT_NE(phase2, 0u);
        const bytesT publicA = Job(phase1, privateA);
        const bytesT publicB = Job(phase1, privateB);
        const bytesT secretA = Job(phase2, publicB, &privateA);
        const bytesT secretB = Job(phase2, publicA, &privateB);
        ASSERT_FALSE(secretA.empty()) << group;
        EXPECT_EQ(secretA, secretB) << group;
        // With padding on every result fills whole words.
        for (const bytesT *value : {&publicA, &publicB, &secretA})
            EXPECT_EQ(value->size() % 4, 0u) << group;

        const std::string p = valueHex_f(primeBytes_f(*record));
        std::ostringstream script;
        script << "p=0x" << p << "; xa=0x" << encoTestHex(privateA) << "; xb=0x" << encoTestHex(privateB)
               << "; print(format(pow(2,xa,p),'x'), format(pow(2,xb,p),'x'), format(pow(pow(2,xb,p),xa,p),'x'))";
        const std::string expected = encoTestShell("/usr/bin/python3 -c \"" + script.str() + "\"");
        EXPECT_EQ(valueHex_f(publicA) + " " + valueHex_f(publicB) + " " + valueHex_f(secretA) + "\n", expected)
            << group;
    }
    EXPECT_EQ(encoDhCounters_g.goodPhase1, 8u);
    EXPECT_EQ(encoDhCounters_g.goodPhase2, 8u);
    // Every configuration record and buffer goes back with the channels.
    for (uint32_t channel = ENCO_CHANNEL_FIRST; channel < userId; ++channel)
        ASSERT_EQ(encoChannelDetach(channel), 1u);
    Run();
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoDhTest, ConfigurationRefusesModesTypesGroupsAndBadCallerRecords)
{
    encoDhGroupT caller = *encoDhGroupBuiltIn(ENCO_DH_GROUP_MODP1024);
    encoDhGroupT unmarked = caller, tooLong = caller, noGenerator = caller;
    unmarked.valid = 0;
    tooLong.primeWords = ENCO_DH_PRIME_WORDS_MAX + 1;
    noGenerator.generator = 0;
    struct caseT {
        encoDhRequestT part;
        uint32_t encoDhCountersT::*counter;  // null: accepted
    };
    const caseT cases[] = {
        {dhPart_f(ENCO_DH_MODE_GENERATE, ENCO_DH_GROUP_MODP768), &encoDhCountersT::noResources},
        {dhPart_f(3, ENCO_DH_GROUP_MODP768), &encoDhCountersT::noResources},
        {dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_MODP768, nullptr, 2), &encoDhCountersT::badGroupType},
        {dhPart_f(ENCO_DH_MODE_PHASE1, 3), &encoDhCountersT::badGroup},
        {dhPart_f(ENCO_DH_MODE_PHASE1, 4), &encoDhCountersT::badGroup},
        {dhPart_f(ENCO_DH_MODE_PHASE1, 7), &encoDhCountersT::badGroup},
        {dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_CALLER), &encoDhCountersT::badGroupParameters},
        {dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_CALLER, &unmarked), &encoDhCountersT::badGroupParameters},
        {dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_CALLER, &tooLong), &encoDhCountersT::badGroupParameters},
        {dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_CALLER, &noGenerator), &encoDhCountersT::badGroupParameters},
        {dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_CALLER, &caller), nullptr},
        {dhPart_f(ENCO_DH_MODE_PHASE2, ENCO_DH_GROUP_MODP1536), nullptr},
    };
    uint32_t userId = 1;
    uint32_t callers = 0;
    for (const caseT &c : cases) {
        const encoDhCountersT before = encoDhCounters_g;
        const encoChannelConfigT request = DhRequest(userId, c.part);
        uint32_t channel = 0;
        EXPECT_EQ(encoChannelAttach(&request, &channel), c.counter == nullptr ? 1u : 0u) << userId;
        if (c.counter != nullptr)
            EXPECT_EQ(encoDhCounters_g.*c.counter, before.*c.counter + 1) << userId;
        if (c.counter == nullptr && c.part.group == ENCO_DH_GROUP_CALLER)
            callers = channel;
        Run();
        ++userId;
    }
    // The caller's group computes as the built-in one it copies.
    ASSERT_NE(callers, 0u);
    const uint32_t own = DhAttach(100, dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_MODP1024));
    const bytesT x = {0x12, 0x34, 0x56, 0x78, 0x9a};
    const bytesT y = Job(own, x);
    EXPECT_FALSE(y.empty());
    EXPECT_EQ(Job(callers, x), y);
}

TEST_F(encoDhTest, LengthsPeerValuesPaddingAndDecodeJobs)
{
    const encoDhGroupT &group = *encoDhGroupBuiltIn(ENCO_DH_GROUP_MODP768);
    const uint32_t phase1 = DhAttach(1, dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_MODP768));
    const uint32_t phase2 = DhAttach(2, dhPart_f(ENCO_DH_MODE_PHASE2, ENCO_DH_GROUP_MODP768));
    ASSERT_NE(phase2, 0u);
    // A private value may be as long as the prime, not one byte longer.
    EXPECT_FALSE(Job(phase1, bytesT(96, 0x5a)).empty());
    const uint32_t bad = encoDhCounters_g.badDataLength;
    EXPECT_TRUE(Job(phase1, bytesT(97, 0x5a)).empty());
    EXPECT_EQ(encoDhCounters_g.badDataLength, bad + 1);

    // Phase 2 with x = 1 gives the peer's value back: one whose top word
    // has a leading zero byte keeps it with padding on and loses it off.
    const bytesT one = {0x01};
    const bytesT peer = {0x00, 0xab, 0xcd, 0xef, 0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(encoTestHex(Job(phase2, peer, &one)), "00abcdef11223344");
    encoDhPaddingSet(0);
    EXPECT_EQ(encoTestHex(Job(phase2, peer, &one)), "abcdef11223344");
    encoDhPaddingSet(1);

    // Without a private value, or with a peer's value outside 2..p - 2,
    // there is no secret.
    bytesT prime = primeBytes_f(group);
    bytesT primeLess1 = prime;
    primeLess1.back() -= 1;
    const bytesT refused[] = {{0x00}, {0x01}, {0x00, 0x00, 0x01}, primeLess1, prime, bytesT(96, 0xff)};
    for (const bytesT &value : refused) {
        const uint32_t before = encoDhCounters_g.badDataLength;
        EXPECT_TRUE(Job(phase2, value, &one).empty()) << encoTestHex(value);
        EXPECT_EQ(encoDhCounters_g.badDataLength, before + 1) << encoTestHex(value);
    }
    EXPECT_TRUE(Job(phase2, peer).empty()) << "no private value";
    primeLess1.back() -= 1;
    EXPECT_EQ(Job(phase2, primeLess1, &one), primeLess1) << "p - 2 is a good value";

    // Decoding has no meaning here.
    encoPacketT *packet = Value(one);
    ASSERT_EQ(encoDecode(phase1, packet, nullptr), 1u);
    Run();
    EXPECT_EQ(events.back().event, ENCO_EVENT_DECODE_FAILED);
}

TEST_F(encoDhTest, ThePriorityIsTheSliceOfEveryExponentiation)
{
    const uint32_t channel = DhAttach(1, dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_MODP1536));
    ASSERT_NE(channel, 0u);
    std::mt19937 random(20);
    const bytesT x = random_f(random, 192);  // 1536 exponent steps
    struct caseT {
        uint32_t setting;
        uint32_t kept;
        uint32_t fewest, most;  // yields of one exponentiation
    };
    const caseT cases[] = {
        {ENCO_THROTTLE_DH_LOW, ENCO_THROTTLE_DH_LOW, 1536 / 21 - 2, 1536 / 21 + 2},
        {ENCO_THROTTLE_DH_MEDIUM, ENCO_THROTTLE_DH_MEDIUM, 1536 / 51 - 2, 1536 / 51 + 2},
        {ENCO_THROTTLE_DH_HIGH, ENCO_THROTTLE_DH_HIGH, 1, 3},
        {7, ENCO_THROTTLE_DH_LOW, 1536 / 21 - 2, 1536 / 21 + 2},
    };
    bytesT first;
    for (const caseT &c : cases) {
        encoDhPrioritySet(c.setting);
        EXPECT_EQ(encoDhPriorityGet(), c.kept);
        const uint32_t before = encoEngine_g.throttleYields;
        const bytesT y = Job(channel, x);
        const uint32_t yields = encoEngine_g.throttleYields - before;
        EXPECT_GE(yields, c.fewest) << c.setting;
        EXPECT_LE(yields, c.most) << c.setting;
        if (first.empty())
            first = y;
        EXPECT_EQ(y, first) << "the slices change nothing of the result";
    }
}

constexpr uint32_t SHOW_HANDLE = 7;

TEST_F(encoDhTest, TheChannelShowsModeGroupTypeAndGroup)
{
    const uint32_t channel = DhAttach(1, dhPart_f(ENCO_DH_MODE_PHASE2, ENCO_DH_GROUP_MODP768));
    ASSERT_NE(channel, 0u);
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(SHOW_HANDLE);
    encoChannelShow(SHOW_HANDLE, channel);
    encoProcessOps_g[ENCO_PROCESS_DH]->countersShow(SHOW_HANDLE);
    const std::string shown = utlPrintCaptureTake(SHOW_HANDLE);
    utlPrintCaptureSet(false);
    for (const char *line : {"  Process ........................ DH\r\n", "    Mode ............... Phase 2\r\n",
                             "   Group Type ......... MODP (Modular exponentiation group)\r\n",
                             "   Group .............. 768-bit MODP\r\n", "ENCO Process Diffie Hellman Counters",
                             "badGroupParameters", "noResources"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
}

// Debug option PKT traces a Diffie-Hellman job's lengths, never the private
// value that goes in or the shared secret that comes out.
TEST_F(encoDhTest, ThePacketTraceShowsNoPrivateValueOrSharedSecret)
{
    std::mt19937 random(153);
    const bytesT privateValue = random_f(random, 32);
    const uint32_t phase1 = DhAttach(1, dhPart_f(ENCO_DH_MODE_PHASE1, ENCO_DH_GROUP_MODP768));
    const uint32_t phase2 = DhAttach(2, dhPart_f(ENCO_DH_MODE_PHASE2, ENCO_DH_GROUP_MODP768));
    ASSERT_NE(phase2, 0u);
    encoDebug_g = ENCO_DEBUG_PKT;
    encoDebugHandle_g = SHOW_HANDLE;
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(SHOW_HANDLE);
    const bytesT publicValue = Job(phase1, privateValue);
    const bytesT secret = Job(phase2, publicValue, &privateValue);
    std::string trace = utlPrintCaptureTake(SHOW_HANDLE);
    utlPrintCaptureSet(false);
    encoDebug_g = 0;
    ASSERT_FALSE(secret.empty());
    for (char &c : trace)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(trace.find("encode :"), std::string::npos) << trace;
    EXPECT_NE(trace.find("encoded:"), std::string::npos) << trace;
    for (const bytesT *value : {&privateValue, &secret})
        EXPECT_EQ(trace.find(encoTestHex(bytesT(value->begin(), value->begin() + 4))), std::string::npos) << trace;
}

}  // namespace
