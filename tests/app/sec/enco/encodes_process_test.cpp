// The DES process on the engine's real thread: channels of every DES type
// against openssl enc and python3's cryptography, history and IV types,
// packet lengths, the MAC, re-keying, refused configurations and the
// displays.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "enco_core_unit.h"
#include "encodes.h"
#include "encodesint.h"
#include "mono.h"
#include "utlprint.h"

namespace {

using bytesT = std::vector<uint8_t>;

std::string hex_f(const uint8_t *bytes, size_t length)
{
    std::string text;
    char pair[3];
    for (size_t index = 0; index < length; ++index) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[index]);
        text += pair;
    }
    return text;
}

std::string hex_f(const bytesT &bytes)
{
    return hex_f(bytes.data(), bytes.size());
}

bytesT random_f(std::mt19937 &random, size_t length)
{
    bytesT bytes(length);
    for (uint8_t &byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

std::string scratch_f(const char *what)
{
    return "/tmp/encodes_process_test_" + std::to_string(getpid()) + "_" + what;
}

// The command's standard output, with `input` written to the file named
// in it as @IN@.
bytesT run_f(std::string command, const bytesT &input)
{
    const std::string path = scratch_f("in");
    FILE *file = std::fopen(path.c_str(), "wb");
    std::fwrite(input.data(), 1, input.size(), file);
    std::fclose(file);
    command.replace(command.find("@IN@"), 4, path);
    bytesT output;
    FILE *tool = popen(command.c_str(), "r");
    if (tool != nullptr) {
        uint8_t chunk[4096];
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, tool)) != 0;)
            output.insert(output.end(), chunk, chunk + got);
        pclose(tool);
    }
    std::remove(path.c_str());
    return output;
}

// openssl enc without padding: "des-cbc" (legacy provider), "des-ede-cbc"
// (two keys), "des-ede3-cbc" (three keys).
bytesT openssl_f(const char *cipher, const bytesT &key, const bytesT &iv, const bytesT &data, bool decrypt = false)
{
    std::string command = "openssl enc -provider legacy -provider default -";
    command += cipher;
    command += decrypt ? " -d" : "";
    command += " -nopad -K " + hex_f(key) + " -iv " + hex_f(iv) + " -in @IN@";
    return run_f(command, data);
}

// Inner-CBC triple DES composed from single-DES blocks of cryptography's
// TripleDES with one key repeated: CBC encryption with K1/IV1, CBC
// decryption with K2/IV2, CBC encryption with K3/IV3.
constexpr const char *INNER_SCRIPT = R"(
import sys, warnings
warnings.simplefilter('ignore')
try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES
from cryptography.hazmat.primitives.ciphers import Cipher, modes
keys = [bytes.fromhex(k) for k in sys.argv[1:4]]
ivs = [bytes.fromhex(v) for v in sys.argv[4:7]]
data = open(sys.argv[7], 'rb').read()
def block(key, b, encrypt):
    c = Cipher(TripleDES(key * 3), modes.ECB())
    op = c.encryptor() if encrypt else c.decryptor()
    return op.update(b) + op.finalize()
def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))
def cbc_encrypt(key, iv, data):
    out = b''
    for i in range(0, len(data), 8):
        iv = block(key, xor(data[i:i+8], iv), True)
        out += iv
    return out
def cbc_decrypt(key, iv, data):
    out = b''
    for i in range(0, len(data), 8):
        out += xor(block(key, data[i:i+8], False), iv)
        iv = data[i:i+8]
    return out
data = cbc_encrypt(keys[0], ivs[0], data)
data = cbc_decrypt(keys[1], ivs[1], data)
data = cbc_encrypt(keys[2], ivs[2], data)
sys.stdout.buffer.write(data)
)";

bytesT pythonInner_f(const bytesT (&keys)[3], const bytesT (&ivs)[3], const bytesT &data)
{
    const std::string script = scratch_f("inner.py");
    FILE *file = std::fopen(script.c_str(), "w");
    std::fputs(INNER_SCRIPT, file);
    std::fclose(file);
    std::string command = "/usr/bin/python3 " + script;
    for (const bytesT &key : keys)
        command += " " + hex_f(key);
    for (const bytesT &iv : ivs)
        command += " " + hex_f(iv);
    const bytesT output = run_f(command + " @IN@", data);
    std::remove(script.c_str());
    return output;
}

// A key block: K1, K2, K3, IV1, IV2, IV3.
bytesT keyBlock_f(const bytesT (&keys)[3], const bytesT (&ivs)[3])
{
    bytesT block;
    for (const bytesT &key : keys)
        block.insert(block.end(), key.begin(), key.end());
    for (const bytesT &iv : ivs)
        block.insert(block.end(), iv.begin(), iv.end());
    return block;
}

constexpr uint32_t SHOW_HANDLE = 5;

class encoDesTest : public encoEngineTest {
protected:
    // Attaches a DES channel with the same keys both ways and runs until
    // the attach completes: the channel, 0 when refused.
    uint32_t DesAttach(uint32_t userId, uint32_t desType, const bytesT &keyBlock, uint32_t noHistory = 0,
                       uint32_t ivType = ENCO_DES_IV_ZERO, uint32_t channelType = ENCO_CHANNEL_ENCODE_DECODE,
                       uint32_t maxDataLength = 20000)
    {
        encoChannelConfigT request = Request(userId, ENCO_PROCESS_DES, maxDataLength);
        request.channelType = channelType;
        encoDesRequestT des{};
        des.desType = desType;
        des.noHistory = noHistory;
        des.ivType = ivType;
        std::memcpy(des.encodeKeys, keyBlock.data(), ENCO_DES_KEY_BLOCK_BYTES);
        std::memcpy(des.decodeKeys, keyBlock.data(), ENCO_DES_KEY_BLOCK_BYTES);
        std::memcpy(request.process, &des, sizeof des);
        uint32_t channel = 0;
        if (encoChannelAttach(&request, &channel) == 0)
            return 0;
        Run();
        return events.back().event == ENCO_EVENT_ATTACH_DONE ? channel : 0;
    }

    // A packet holding the bytes (one buffer when they fit, else a chain).
    encoPacketT *PacketOf(const bytesT &bytes)
    {
        encoPacketT *packet = Packet(static_cast<uint32_t>(bytes.size()));
        uint32_t done = 0;
        for (encoPacketT *buffer = packet; buffer != nullptr; buffer = buffer->next) {
            std::memcpy(buffer->data, bytes.data() + done, buffer->length);
            done += buffer->length;
        }
        return packet;
    }

    // One encode or decode job run to its event; the event's output bytes
    // (empty when it failed).
    bytesT Code(uint32_t channel, bool encode, const bytesT &data, encoPacketT *param = nullptr)
    {
        encoPacketT *packet = PacketOf(data);
        const uint32_t queued =
            encode ? encoEncode(channel, packet, param) : encoDecode(channel, packet, param);
        EXPECT_EQ(queued, 1u);
        if (queued == 0) {
            encoPacketChainFree(packet);
            return {};
        }
        Run();
        last = events.back();
        return last.output != nullptr ? Bytes(last.output) : bytesT{};
    }

    encoEventRecordT last{};
};

TEST_F(encoDesTest, ChannelEnciphersAsOpensslDecodesBackAndDetachesWithAJobInFlight)
{
    std::mt19937 random(120);
    const bytesT key = random_f(random, 8), iv = random_f(random, 8);
    const bytesT none(8, 0);
    const uint32_t channel = DesAttach(7, ENCO_DES_TYPE_DES, keyBlock_f({key, none, none}, {iv, none, none}));
    ASSERT_NE(channel, 0u);
    const bytesT plain = random_f(random, 1504);

    const bytesT cipher = Code(channel, true, plain);
    EXPECT_EQ(last.event, ENCO_EVENT_ENCODE_DONE);
    EXPECT_EQ(last.channel, channel);
    ASSERT_EQ(cipher.size(), plain.size());
    EXPECT_EQ(cipher, openssl_f("des-cbc", key, iv, plain));
    EXPECT_EQ(Code(channel, false, cipher), plain);
    EXPECT_EQ(last.event, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(encoDesCounters_g.goodEncrypt, 1u);
    EXPECT_EQ(encoDesCounters_g.goodDecrypt, 1u);
    EXPECT_EQ(encoDesCounters_g.desJobs, 2u);

    // A job still queued when the channel goes: its end comes back first,
    // then the detach, and every buffer is back in the pool.
    FreeHanded();
    ASSERT_EQ(encoEncode(channel, PacketOf(plain), nullptr), 1u);
    ASSERT_EQ(encoChannelDetach(channel), 1u);
    Run();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].event, ENCO_EVENT_ENCODE_DISCARDED);
    EXPECT_EQ(events.back().event, ENCO_EVENT_DETACH_DONE);
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoDesTest, EveryDesTypeMatchesItsPeerAndDecodesBack)
{
    std::mt19937 random(1201);
    struct caseT {
        const char *name;
        uint32_t desType;
        const char *openssl;  // null: inner CBC, composed in python3
        size_t length;
    };
    const caseT cases[] = {
        {"DES CBC", ENCO_DES_TYPE_DES, "des-cbc", 200},
        {"3DES two keys", ENCO_DES_TYPE_3DES2_OUTER, "des-ede-cbc", 1704},
        {"3DES outer CBC", ENCO_DES_TYPE_3DES_OUTER, "des-ede3-cbc", 96},
        {"3DES inner CBC", ENCO_DES_TYPE_3DES_INNER, nullptr, 136},
    };
    for (const caseT &c : cases) {
        const bytesT keys[3] = {random_f(random, 8), random_f(random, 8), random_f(random, 8)};
        const bytesT ivs[3] = {random_f(random, 8), random_f(random, 8), random_f(random, 8)};
        const bytesT plain = random_f(random, c.length);
        bytesT expected;
        // openssl's key: K1, K1 K2 or K1 K2 K3.
        const bytesT block = keyBlock_f(keys, ivs);
        const size_t keyBytes = c.desType == ENCO_DES_TYPE_DES ? 8 : c.desType == ENCO_DES_TYPE_3DES2_OUTER ? 16 : 24;
        if (c.openssl != nullptr) {
            expected = openssl_f(c.openssl, bytesT(block.begin(), block.begin() + keyBytes), ivs[0], plain);
        } else {
            expected = pythonInner_f(keys, ivs, plain);
        }
        ASSERT_EQ(expected.size(), plain.size()) << c.name << ": the peer did not answer";
        // History off with IV type Specified: every packet starts from the
        // parameter block's IVs.
        const uint32_t channel =
            DesAttach(100 + c.desType, c.desType, keyBlock_f(keys, ivs), 1, ENCO_DES_IV_SPECIFIED);
        ASSERT_NE(channel, 0u) << c.name;
        const bytesT ivBlock = keyBlock_f({ivs[0], ivs[1], ivs[2]}, {});
        auto param_f = [&] {
            encoPacketT *param = encoPacketGet(0);
            std::memcpy(encoParamBytes(param), ivBlock.data(), 24);
            return param;
        };
        EXPECT_EQ(Code(channel, true, plain, param_f()), expected) << c.name;
        EXPECT_EQ(Code(channel, false, expected, param_f()), plain) << c.name;
        ASSERT_EQ(encoChannelDetach(channel), 1u);
        Run();
    }
    EXPECT_EQ(encoDesCounters_g.des3Key2Jobs, 2u);
    EXPECT_EQ(encoDesCounters_g.des3InnerJobs, 2u);
    EXPECT_EQ(encoDesCounters_g.des3OuterJobs, 2u);
    EXPECT_EQ(encoDesCounters_g.noHistJobs, 8u);
}

TEST_F(encoDesTest, HistoryCarriesTheChainAndEachIvTypeStartsAPacketAfresh)
{
    std::mt19937 random(1202);
    const bytesT key = random_f(random, 8), iv = random_f(random, 8), none(8, 0);
    const bytesT block = keyBlock_f({key, none, none}, {iv, none, none});
    const bytesT first = random_f(random, 64), second = random_f(random, 40);
    bytesT both = first;
    both.insert(both.end(), second.begin(), second.end());
    const bytesT whole = openssl_f("des-cbc", key, iv, both);
    ASSERT_EQ(whole.size(), both.size());

    // History on: two packets one after the other are one chain.
    uint32_t channel = DesAttach(1, ENCO_DES_TYPE_DES, block);
    bytesT chained = Code(channel, true, first);
    const bytesT next = Code(channel, true, second);
    chained.insert(chained.end(), next.begin(), next.end());
    EXPECT_EQ(chained, whole);

    // History off, IV Zero: each packet from a zero IV.
    channel = DesAttach(2, ENCO_DES_TYPE_DES, block, 1, ENCO_DES_IV_ZERO);
    EXPECT_EQ(Code(channel, true, first), openssl_f("des-cbc", key, none, first));
    EXPECT_EQ(Code(channel, true, second), openssl_f("des-cbc", key, none, second));

    // History off, IV Random: the parameter block tells the IV used, and a
    // decode given that block recovers the packet; two packets get two IVs.
    channel = DesAttach(3, ENCO_DES_TYPE_DES, block, 1, ENCO_DES_IV_RANDOM);
    const bytesT cipher = Code(channel, true, first);
    ASSERT_NE(last.param, nullptr);
    const bytesT used(encoParamBytes(last.param), encoParamBytes(last.param) + 8);
    EXPECT_EQ(cipher, openssl_f("des-cbc", key, used, first));
    encoPacketT *param = last.param;
    events.back().param = nullptr;  // handed back with the decode
    EXPECT_EQ(Code(channel, false, cipher, param), first);
    Code(channel, true, first);
    EXPECT_NE(bytesT(encoParamBytes(last.param), encoParamBytes(last.param) + 8), used);

    // An IV type outside the three fails every packet of a channel without
    // history.
    channel = DesAttach(4, ENCO_DES_TYPE_DES, block, 1, 3);
    ASSERT_NE(channel, 0u);
    EXPECT_TRUE(Code(channel, true, first).empty());
    EXPECT_EQ(last.event, ENCO_EVENT_ENCODE_FAILED);
}

TEST_F(encoDesTest, PacketLengthsOutsideWholeBlocksOf8To16384Fail)
{
    const bytesT block = keyBlock_f({bytesT(8, 0x13), bytesT(8, 0x57), bytesT(8, 0x9B)}, {bytesT(8, 1), {}, {}});
    const uint32_t channel = DesAttach(1, ENCO_DES_TYPE_DES, block);
    std::mt19937 random(1203);
    struct caseT {
        uint32_t length;
        bool good;
    };
    for (const caseT c : {caseT{7, false}, caseT{8, true}, caseT{12, false}, caseT{16384, true},
                          caseT{16392, false}}) {
        const uint32_t badLength = encoDesCounters_g.badLength;
        const bytesT out = Code(channel, true, random_f(random, c.length));
        EXPECT_EQ(last.event, c.good ? ENCO_EVENT_ENCODE_DONE : ENCO_EVENT_ENCODE_FAILED) << c.length;
        EXPECT_EQ(out.size(), c.good ? c.length : 0u) << c.length;
        EXPECT_EQ(encoDesCounters_g.badLength, badLength + (c.good ? 0 : 1)) << c.length;
    }
    FreeHanded();
    ASSERT_EQ(encoChannelDetach(channel), 1u);
    Run();
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoDesTest, TwoKeysAlikeAreSingleDes)
{
    const bytesT key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, iv(8, 0x42), none(8, 0);
    const bytesT plain(48, 0x5C);
    const uint32_t single = DesAttach(1, ENCO_DES_TYPE_DES, keyBlock_f({key, none, none}, {iv, none, none}));
    const uint32_t triple =
        DesAttach(2, ENCO_DES_TYPE_3DES2_OUTER, keyBlock_f({key, key, bytesT(8, 0xEE)}, {iv, none, none}));
    EXPECT_EQ(Code(triple, true, plain), Code(single, true, plain));
}

TEST_F(encoDesTest, MacIsTheLastCbcBlockBothWaysAndCannotBeRekeyed)
{
    std::mt19937 random(1204);
    const bytesT key = random_f(random, 8), iv = random_f(random, 8), none(8, 0);
    const bytesT plain = random_f(random, 24);
    const bytesT cbc = openssl_f("des-cbc", key, iv, plain);
    ASSERT_EQ(cbc.size(), 24u);
    const bytesT mac(cbc.end() - 8, cbc.end());
    const uint32_t channel = DesAttach(1, ENCO_DES_TYPE_MAC, keyBlock_f({key, none, none}, {iv, none, none}), 1,
                                       ENCO_DES_IV_SPECIFIED);
    auto param_f = [&] {
        encoPacketT *param = encoPacketGet(0);
        std::memcpy(encoParamBytes(param), keyBlock_f({iv, iv, iv}, {}).data(), 24);
        return param;
    };
    EXPECT_EQ(Code(channel, true, plain, param_f()), mac);
    EXPECT_EQ(Code(channel, false, plain, param_f()), mac);
    EXPECT_EQ(encoDesCounters_g.desMacJobs, 2u);

    // A re-key names new keys; on a MAC channel it fails and the MAC stays
    // that of the old key.
    encoPacketT *rekey = encoPacketGet(0);
    std::memcpy(rekey->data, random_f(random, 48).data(), 48);
    rekey->length = 48;
    encoChannelReset(0, channel, rekey);
    Run();
    EXPECT_EQ(events.back().event, ENCO_EVENT_RESET_ENCODE_FAILED);
    EXPECT_EQ(Code(channel, true, plain, param_f()), mac);
}

TEST_F(encoDesTest, RekeyTakesNewKeysAndIvsForOneDirection)
{
    std::mt19937 random(1205);
    const bytesT none(8, 0);
    const bytesT keys[3] = {random_f(random, 8), random_f(random, 8), random_f(random, 8)};
    const bytesT ivs[3] = {random_f(random, 8), random_f(random, 8), random_f(random, 8)};
    const uint32_t channel = DesAttach(1, ENCO_DES_TYPE_3DES_OUTER, keyBlock_f(keys, ivs));
    const bytesT plain = random_f(random, 64);
    const bytesT before = Code(channel, true, plain);

    const bytesT fresh[3] = {random_f(random, 8), random_f(random, 8), random_f(random, 8)};
    const bytesT freshIv = random_f(random, 8);
    // The re-key block interleaves: K1, IV1, K2, IV2, K3, IV3.
    bytesT rekeyBlock;
    for (const bytesT *part : {&fresh[0], &freshIv, &fresh[1], &none, &fresh[2], &none})
        rekeyBlock.insert(rekeyBlock.end(), part->begin(), part->end());
    encoPacketT *rekey = encoPacketGet(0);
    std::memcpy(rekey->data, rekeyBlock.data(), 48);
    rekey->length = 48;
    encoChannelReset(0, channel, rekey);
    Run();
    EXPECT_EQ(events.back().event, ENCO_EVENT_RESET_ENCODE_DONE);
    bytesT freshKeys = fresh[0];
    freshKeys.insert(freshKeys.end(), fresh[1].begin(), fresh[1].end());
    freshKeys.insert(freshKeys.end(), fresh[2].begin(), fresh[2].end());
    EXPECT_EQ(Code(channel, true, plain), openssl_f("des-ede3-cbc", freshKeys, freshIv, plain));
    // The decode side kept the old keys and its chain: it still deciphers
    // what was enciphered before the re-key.
    EXPECT_EQ(Code(channel, false, before), plain);
    // Without a re-key block the job fails.
    encoChannelReset(1, channel, encoPacketGet(0));
    Run();
    EXPECT_EQ(events.back().event, ENCO_EVENT_RESET_DECODE_FAILED);
}

TEST_F(encoDesTest, RefusedConfigurationsLeaveNothingAndExcludedDirectionsFail)
{
    const bytesT block = keyBlock_f({bytesT(8, 0x31), bytesT(8, 0x62), bytesT(8, 0x93)}, {bytesT(8, 7), {}, {}});
    EXPECT_EQ(encoProcessAvailable(ENCO_PROCESS_DES), 1u);
    EXPECT_EQ(encoProcessAvailable(ENCO_PROCESS_3DES), 1u);
    const uint32_t free = monoAppBufferFreeCountGet();
    // A DES type above 4 and a channel type outside 0..2.
    EXPECT_EQ(DesAttach(1, 5, block), 0u);
    EXPECT_EQ(DesAttach(2, ENCO_DES_TYPE_DES, block, 0, 0, 3), 0u);
    EXPECT_EQ(encoDesCounters_g.configBad, 2u);
    EXPECT_EQ(encoDesCounters_g.configGood, 0u);
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);

    // Process id 5 is served like 4; an encode-only channel refuses to decode.
    encoChannelConfigT request = Request(3, ENCO_PROCESS_3DES);
    request.channelType = ENCO_CHANNEL_ENCODE;
    encoDesRequestT des{};
    des.desType = ENCO_DES_TYPE_3DES_OUTER;
    std::memcpy(des.encodeKeys, block.data(), sizeof des.encodeKeys);
    std::memcpy(request.process, &des, sizeof des);
    uint32_t channel = 0;
    ASSERT_EQ(encoChannelAttach(&request, &channel), 1u);
    Run();
    ASSERT_EQ(events.back().event, ENCO_EVENT_ATTACH_DONE);
    const bytesT plain(32, 0xA5);
    EXPECT_EQ(Code(channel, true, plain).size(), 32u);
    EXPECT_TRUE(Code(channel, false, plain).empty());
    EXPECT_EQ(last.event, ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(encoDesCounters_g.badDecrypt, 1u);
}

TEST_F(encoDesTest, UtilityJobsRunOneDirectionEachAndLeaveNoConfiguration)
{
    std::mt19937 random(1206);
    const bytesT key = random_f(random, 8), iv = random_f(random, 8), none(8, 0);
    const bytesT plain = random_f(random, 80);
    const bytesT cipher = openssl_f("des-cbc", key, iv, plain);
    // The utility path's operation word is the channel type: encode only
    // reads the encode block, decode only the decode block.
    encoDesRequestT des{};
    des.desType = ENCO_DES_TYPE_DES;
    std::memcpy(des.encodeKeys, keyBlock_f({key, none, none}, {iv, none, none}).data(), 48);
    std::memcpy(des.decodeKeys, des.encodeKeys, 48);
    encoChannelConfigT request = Request(9, ENCO_PROCESS_DES);
    std::memcpy(request.process, &des, sizeof des);
    request.channelType = ENCO_OP_ENCODE;
    ASSERT_EQ(encoUtilityCode(&request, PacketOf(plain), nullptr), 1u);
    request.channelType = ENCO_OP_DECODE;
    ASSERT_EQ(encoUtilityCode(&request, PacketOf(cipher), nullptr), 1u);
    Run();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, ENCO_EVENT_ENCODE_DONE);
    EXPECT_EQ(events[0].channel, ENCO_CHANNEL_UTILITY);
    EXPECT_EQ(Bytes(events[0].output), cipher);
    EXPECT_EQ(events[1].event, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(Bytes(events[1].output), plain);
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoDesTest, DisplaysShowTheSettingsAndCountersButNoKey)
{
    const bytesT block = keyBlock_f({bytesT(8, 0xC4), bytesT(8, 0xD5), bytesT(8, 0xE6)}, {bytesT(8, 0xF7), {}, {}});
    const uint32_t channel = DesAttach(1, ENCO_DES_TYPE_3DES_INNER, block, 1, ENCO_DES_IV_RANDOM, ENCO_CHANNEL_DECODE);
    ASSERT_NE(channel, 0u);
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(SHOW_HANDLE);
    encoChannelShow(SHOW_HANDLE, channel);
    const std::string detail = utlPrintCaptureTake(SHOW_HANDLE);
    EXPECT_NE(detail.find("    Des Type..........3DES - 168 bit - inner CBC\r\n"
                          "    Channel Type......DECODE ONLY\r\n"
                          "    History Mode......Off\r\n"
                          "    IV Type...........Random\r\n"
                          "    Hardware..........N/A\r\n"),
              std::string::npos)
        << detail;
    for (const char *secret : {"c4c4", "C4C4", "f7f7", "F7F7"})
        EXPECT_EQ(detail.find(secret), std::string::npos) << secret;

    ++encoDesCounters_g.goodEncrypt;
    encoDesCountersShow(SHOW_HANDLE);
    const std::string counters = utlPrintCaptureTake(SHOW_HANDLE);
    EXPECT_NE(counters.find("ENCO Process DES/3DES Counters"), std::string::npos) << counters;
    for (const char *label : {"configGood", "3Des2KeyJobs", "d3DesOuterJobs", "dataOutWaitTimeOut", "badEncrypt"})
        EXPECT_NE(counters.find(label), std::string::npos) << label << " in\n" << counters;
    EXPECT_LT(counters.find("badJobType"), counters.find("\r\n\r\n")) << counters;
    encoDesCountersClear();
    EXPECT_EQ(encoDesCounters_g.goodEncrypt, 0u);
    utlPrintCaptureSet(false);
}

}  // namespace
