// The STAC LZS and predictor processes on channels of the engine's real
// thread: runs of packets with history and their checks, corrupted and
// oversized packets, the channel counts, and the displays.
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "enco_core_unit.h"
#include "encolzs.h"
#include "encopred.h"
#include "encostac.h"
#include "encostacint.h"
#include "mono.h"
#include "utlcrc16.h"
#include "utlprint.h"

namespace {

constexpr uint32_t SHOW_HANDLE = 5;

class encoCompTest : public encoEngineTest {
protected:
    uint32_t Attach(uint32_t userId, uint32_t processId, uint32_t maxDataLength, uint32_t word0, uint32_t word1)
    {
        encoChannelConfigT request = Request(userId, processId, maxDataLength);
        const uint32_t part[2] = {word0, word1};
        std::memcpy(request.process, part, sizeof part);
        uint32_t channel = 0;
        if (encoChannelAttach(&request, &channel) == 0)
            return 0;
        Run();
        return channel;
    }

    // Codes one packet and answers the last event; the packet is the engine's.
    encoEventRecordT Code(bool encode, uint32_t channel, encoPacketT *packet, encoPacketT *param = nullptr)
    {
        const size_t before = events.size();
        EXPECT_EQ(encode ? encoEncode(channel, packet, param) : encoDecode(channel, packet, param), 1u);
        Run();
        EXPECT_EQ(events.size(), before + 1);
        return events.back();
    }

    encoPacketT *FromBytes(const std::vector<uint8_t> &bytes)
    {
        encoPacketT *head = nullptr;
        encoPacketT **link = &head;
        size_t done = 0;
        do {
            encoPacketT *buffer = encoPacketGet(0);
            const size_t piece = std::min<size_t>(bytes.size() - done, 1500);
            std::memcpy(buffer->data, bytes.data() + done, piece);
            buffer->length = static_cast<uint16_t>(piece);
            done += piece;
            *link = buffer;
            link = &buffer->next;
        } while (done < bytes.size());
        head->totalLength = static_cast<uint32_t>(bytes.size());
        return head;
    }

    static encoPacketT *Param(uint8_t first, uint8_t second = 0)
    {
        encoPacketT *param = encoPacketGet(0);
        encoParamBytes(param)[0] = first;
        encoParamBytes(param)[1] = second;
        return param;
    }
};

std::vector<uint8_t> text_f(std::mt19937 &random, size_t length)
{
    static const char *const words[] = {"switch ", "port ", "vlan ", "route ", "enable ", "interface ", "\r\n"};
    std::string text;
    while (text.size() < length)
        text += words[random() % 7];
    text.resize(length);
    return {text.begin(), text.end()};
}

std::string shown_f(void (*show)())
{
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(SHOW_HANDLE);
    show();
    return utlPrintCaptureTake(SHOW_HANDLE);
}

TEST_F(encoCompTest, StacRunOfPacketsWithHistoryAndXor8RoundTrips)
{
    ASSERT_EQ(encoStacHistoriesAllocate(2), 1u);
    EXPECT_EQ(encoProcessAvailable(ENCO_PROCESS_STAC), 1u);
    const uint32_t encoder = Attach(1, ENCO_PROCESS_STAC, 4096, 0, ENCO_STAC_CHECK_XOR8);
    const uint32_t decoder = Attach(2, ENCO_PROCESS_STAC, 4096, 0, ENCO_STAC_CHECK_XOR8);
    ASSERT_NE(encoder, 0u);
    ASSERT_NE(decoder, 0u);
    EXPECT_EQ(encoProcessTable_g[ENCO_PROCESS_STAC], 0u);
    std::mt19937 random(1);
    std::vector<uint32_t> sizes;
    for (int round = 0; round < 12; ++round) {
        // A 4000-byte chain among them: its decompressed form is a chain too.
        const std::vector<uint8_t> plain = text_f(random, round == 5 ? 4000 : 200 + random() % 1200);
        const encoEventRecordT encoded = Code(true, encoder, FromBytes(plain));
        ASSERT_EQ(encoded.event, ENCO_EVENT_ENCODE_DONE) << round;
        const std::vector<uint8_t> packed = Bytes(encoded.output);
        EXPECT_LT(packed.size(), plain.size() / 2) << round;
        EXPECT_EQ(encoParamBytes(encoded.param)[0], encoStacXor8(plain.data(), static_cast<uint32_t>(plain.size())));
        sizes.push_back(static_cast<uint32_t>(packed.size() * 1000 / plain.size()));
        // The user hands output and check byte to the decoding side.
        events.back().output = nullptr;
        events.back().param = nullptr;
        const encoEventRecordT decoded = Code(false, decoder, encoded.output, encoded.param);
        ASSERT_EQ(decoded.event, ENCO_EVENT_DECODE_DONE) << round;
        EXPECT_EQ(Bytes(decoded.output), plain) << round;
        FreeHanded();
    }
    // Later packets refer to earlier ones.
    EXPECT_LT(sizes.back(), sizes.front());
    EXPECT_EQ(encoStacCounters_g[STAC_PROC_COMP_GOOD], 12u);
    EXPECT_EQ(encoStacCounters_g[STAC_PROC_DECOMP_GOOD], 12u);

    // A corrupted packet is reported, and the next good one decodes on a
    // history started afresh.
    const std::vector<uint8_t> plain = text_f(random, 900);
    encoLzsCompHistT fresh;
    encoLzsCompInit(&fresh);
    std::vector<uint8_t> packed(2000);
    const uint8_t *source = plain.data();
    uint8_t *dest = packed.data();
    uint32_t sourceLeft = static_cast<uint32_t>(plain.size());
    uint32_t destLeft = static_cast<uint32_t>(packed.size());
    ASSERT_EQ(encoLzsCompress(&source, &dest, &sourceLeft, &destLeft, &fresh, ENCO_LZS_FLUSH), ENCO_LZS_PACKET_DONE);
    packed.resize(packed.size() - destLeft);
    const uint8_t check = encoStacXor8(plain.data(), static_cast<uint32_t>(plain.size()));
    for (size_t cut : {packed.size() / 2, size_t{1}}) {
        std::vector<uint8_t> bad = packed;
        if (cut == 1)
            bad[bad.size() / 3] ^= 0x5A;
        else
            bad.resize(cut);
        const encoEventRecordT failed = Code(false, decoder, FromBytes(bad), Param(check));
        EXPECT_EQ(failed.event, ENCO_EVENT_DECODE_FAILED) << cut;
    }
    EXPECT_EQ(encoStacCoderCounters_g[STAC_DECOMP_EOC_MISSING] + encoStacCoderCounters_g[STAC_DECOMP_ERROR] +
                  encoStacCounters_g[STAC_PROC_CHECK_FAIL],
              2u);
    const encoEventRecordT good = Code(false, decoder, FromBytes(packed), Param(check));
    ASSERT_EQ(good.event, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(Bytes(good.output), plain);
    // A small packet that would expand past the channel's 4096 bytes stops
    // at the room: 'x' and a string of 5000 copies of it.
    const uint32_t eocBefore = encoStacCoderCounters_g[STAC_DECOMP_EOC_MISSING];
    std::vector<uint8_t> bomb = {0x3C, 0x60, 0xFF};  // 0 01111000, 1 1 0000001, 1111
    bomb.insert(bomb.end(), 330, 0xFF);               // groups of 15 ...
    bomb.push_back(0x0C);
    bomb.push_back(0x00);
    EXPECT_EQ(Code(false, decoder, FromBytes(bomb), Param(check)).event, ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(encoStacCoderCounters_g[STAC_DECOMP_EOC_MISSING], eocBefore + 1);
    // A wrong check byte fails a packet that decodes well.
    EXPECT_EQ(Code(false, decoder, FromBytes(packed), Param(check ^ 1)).event, ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(encoStacCounters_g[STAC_PROC_CHECK_FAIL] >= 1, true);
    FreeHanded();

    ASSERT_EQ(encoChannelDetach(encoder), 1u);
    ASSERT_EQ(encoChannelDetach(decoder), 1u);
    Run();
    FreeHanded();
    EXPECT_EQ(encoProcessTable_g[ENCO_PROCESS_STAC], 2u);
    EXPECT_EQ(encoStacCounters_g[STAC_DESTROY_GOOD], 2u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoCompTest, StacChannelCountSequenceCheckAndOversizedOutput)
{
    // No histories yet: the process is not available.
    EXPECT_EQ(Attach(1, ENCO_PROCESS_STAC, 1500, 0, 0), 0u);
    EXPECT_EQ(encoStacHistoriesAllocate(5), 0u);
    EXPECT_EQ(encoStacCoderCounters_g[STAC_ALLOC_BAD_CHANNELS], 1u);
    ASSERT_EQ(encoStacHistoriesAllocate(2), 1u);
    EXPECT_EQ(encoStacChannels_g, 2u);
    EXPECT_EQ(Attach(1, ENCO_PROCESS_STAC, 1500, 0, 3), 0u) << "unknown check type";
    const uint32_t first = Attach(1, ENCO_PROCESS_STAC, 64, 1, ENCO_STAC_CHECK_SEQ256);
    const uint32_t second = Attach(2, ENCO_PROCESS_STAC, 1500, 1, ENCO_STAC_CHECK_SEQ256);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // With both histories held the process is unavailable, and asked
    // anyway it refuses for want of a resource.
    EXPECT_EQ(Attach(3, ENCO_PROCESS_STAC, 1500, 0, 0), 0u);
    EXPECT_EQ(encoProcessAvailable(ENCO_PROCESS_STAC), 0u);
    const uint32_t refused = encoStacCounters_g[STAC_CONFIG_NO_RESOURCE];
    const encoChannelConfigT third = Request(3, ENCO_PROCESS_STAC, 1500);
    void *config = this;
    EXPECT_EQ(encoStacConfigure(40, &third, &config), 0u);
    EXPECT_EQ(config, nullptr);
    EXPECT_EQ(encoStacCounters_g[STAC_CONFIG_NO_RESOURCE], refused + 1);
    // Histories are not carved again under channels that hold them.
    EXPECT_EQ(encoStacHistoriesAllocate(4), 0u);

    // SEQ256: encode numbers 1, 2, ...; a decode with 9 while 1 is
    // expected fails and 10 is expected next.
    std::mt19937 random(2);
    for (uint8_t expected : {1, 2}) {
        const encoEventRecordT encoded = Code(true, second, FromBytes(text_f(random, 300)));
        ASSERT_EQ(encoded.event, ENCO_EVENT_ENCODE_DONE);
        EXPECT_EQ(encoParamBytes(encoded.param)[0], expected);
    }
    const std::vector<uint8_t> abc = {0x30, 0x98, 0x8C, 0x78, 0x37, 0x00};
    EXPECT_EQ(Code(false, second, FromBytes(abc), Param(9)).event, ENCO_EVENT_DECODE_FAILED);
    const encoEventRecordT decoded = Code(false, second, FromBytes(abc), Param(10));
    EXPECT_EQ(decoded.event, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(Bytes(decoded.output), std::vector<uint8_t>({'a', 'b', 'c', 'a', 'b', 'c'}));
    FreeHanded();

    // A packet whose compressed form does not fit the channel's 64 bytes.
    std::vector<uint8_t> noise(64);
    for (uint8_t &byte : noise)
        byte = static_cast<uint8_t>(random());
    EXPECT_EQ(Code(true, first, FromBytes(noise)).event, ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoStacCoderCounters_g[STAC_COMP_MDL_ABORT], 1u);
    EXPECT_EQ(encoStacCounters_g[STAC_PROC_SW_COMP_FAIL], 1u);
    FreeHanded();

    // A destroyed channel's history goes to the next one.
    ASSERT_EQ(encoChannelDetach(first), 1u);
    Run();
    EXPECT_NE(Attach(3, ENCO_PROCESS_STAC, 1500, 0, 0), 0u);
    FreeHanded();
}

TEST_F(encoCompTest, StacDisplaysAndXor8Values)
{
    EXPECT_EQ(encoStacXor8(nullptr, 0), 0xFF);
    const uint8_t ff = 0xFF;
    EXPECT_EQ(encoStacXor8(&ff, 1), 0x00);
    const uint8_t pair[] = {0x12, 0x34};
    EXPECT_EQ(encoStacXor8(pair, 2), 0xD9);
    std::mt19937 random(3);
    alignas(8) uint8_t data[64];
    for (uint8_t &byte : data)
        byte = static_cast<uint8_t>(random());
    for (uint32_t start = 0; start < 8; ++start)
        for (uint32_t length = 0; length + start <= 64; length += 3) {
            uint8_t expected = 0xFF;
            for (uint32_t index = 0; index < length; ++index)
                expected ^= data[start + index];
            ASSERT_EQ(encoStacXor8(data + start, length), expected) << start << " " << length;
        }

    ASSERT_EQ(encoStacHistoriesAllocate(1), 1u);
    static uint32_t channel_s;
    channel_s = Attach(9, ENCO_PROCESS_STAC, 1500, 0, ENCO_STAC_CHECK_XOR8);
    ASSERT_NE(channel_s, 0u);
    const std::string detail = shown_f([] { encoChannelShow(SHOW_HANDLE, channel_s); });
    for (const char *line : {"    Max Data Length...1500\r\n", "    Check Type........XOR8\r\n",
                             "    Hardware..........N/A\r\n"})
        EXPECT_NE(detail.find(line), std::string::npos) << line << " in\n" << detail;
    const std::string counters = shown_f([] { encoProcessOps_g[ENCO_PROCESS_STAC]->countersShow(SHOW_HANDLE); });
    for (const char *text : {"General Enco STAC Counters", "Enco STAC SW Counters", "procHandPrmBadJobTyp",
                             "configGood", "destroyGood", "compParmNullHistPt", "allocHistGood"})
        EXPECT_NE(counters.find(text), std::string::npos) << text;
    EXPECT_LT(counters.find("destroyGood"), counters.find("Enco STAC SW Counters"));
}

TEST_F(encoCompTest, PredictorPacketsChecksAndTheUncompressedForm)
{
    // The tables' check values on the usual string: CRC-16 from 0xFFFF
    // without complement, and the PPP frame check.
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(utlCrc16Update(0xFFFF, digits, 9), 0x4B37);
    EXPECT_EQ(utlCrcCcittUpdate(0xFFFF, digits, 9) ^ 0xFFFF, 0x906E);

    EXPECT_EQ(Attach(1, ENCO_PROCESS_PRED, 1500, 0, 0), 0u) << "no guess tables yet";
    ASSERT_EQ(encoPredHistoriesAllocate(2), 1u);
    for (uint32_t checkType : {0u, ENCO_PRED_CHECK_CCITT}) {
        const uint32_t encoder = Attach(1, ENCO_PROCESS_PRED, 1500, 0, checkType);
        // The decoding side also takes the uncompressed form: 4 bytes more.
        const uint32_t decoder = Attach(2, ENCO_PROCESS_PRED, 1504, 0, checkType);
        ASSERT_NE(encoder, 0u);
        ASSERT_NE(decoder, 0u);
        EXPECT_EQ(Attach(3, ENCO_PROCESS_PRED, 1500, 0, 0), 0u);
        // 8 bytes the fresh table predicts: header and one flag byte.
        const encoEventRecordT zeros = Code(true, encoder, FromBytes(std::vector<uint8_t>(8, 0)));
        ASSERT_EQ(zeros.event, ENCO_EVENT_ENCODE_DONE);
        EXPECT_EQ(Bytes(zeros.output), std::vector<uint8_t>({0x80, 0x08, 0xFF}));
        const uint8_t *check = encoParamBytes(zeros.param);
        const uint16_t expected = encoPredCheck(std::vector<uint8_t>(8, 0).data(), 8, checkType);
        EXPECT_EQ(check[0] << 8 | check[1], expected);
        events.back().output = nullptr;
        events.back().param = nullptr;
        const encoEventRecordT back = Code(false, decoder, zeros.output, zeros.param);
        ASSERT_EQ(back.event, ENCO_EVENT_DECODE_DONE);
        EXPECT_EQ(Bytes(back.output), std::vector<uint8_t>(8, 0));
        FreeHanded();

        // A run of text: the guess tables learn it on both sides.
        std::mt19937 random(4);
        std::vector<uint32_t> sizes;
        for (int round = 0; round < 8; ++round) {
            const std::vector<uint8_t> plain = text_f(random, 1000);
            const encoEventRecordT encoded = Code(true, encoder, FromBytes(plain));
            ASSERT_EQ(encoded.event, ENCO_EVENT_ENCODE_DONE) << round;
            sizes.push_back(encoded.output->length);
            events.back().output = nullptr;
            events.back().param = nullptr;
            const encoEventRecordT decoded = Code(false, decoder, encoded.output, encoded.param);
            ASSERT_EQ(decoded.event, ENCO_EVENT_DECODE_DONE) << round;
            EXPECT_EQ(Bytes(decoded.output), plain) << round;
            FreeHanded();
        }
        EXPECT_LT(sizes.back(), sizes.front());

        // A compressed packet with a wrong check value fails.
        const std::vector<uint8_t> plain = text_f(random, 500);
        const encoEventRecordT encoded = Code(true, encoder, FromBytes(plain));
        ASSERT_EQ(encoded.event, ENCO_EVENT_ENCODE_DONE);
        events.back().output = nullptr;
        encoPacketT *wrong = Param(encoParamBytes(encoded.param)[0] ^ 0x01, encoParamBytes(encoded.param)[1]);
        EXPECT_EQ(Code(false, decoder, encoded.output, wrong).event, ENCO_EVENT_DECODE_FAILED);
        FreeHanded();

        // Noise does not fit the channel's length: the job fails and the
        // input becomes the uncompressed form, which the other side takes
        // whatever its check value; both tables start afresh after it.
        std::vector<uint8_t> noise(1500);
        for (uint8_t &byte : noise)
            byte = static_cast<uint8_t>(random() | 1);
        encoPacketT *input = FromBytes(noise);
        const encoEventRecordT failed = Code(true, encoder, input);
        ASSERT_EQ(failed.event, ENCO_EVENT_ENCODE_FAILED);
        const std::vector<uint8_t> sent = Bytes(input);
        ASSERT_EQ(sent.size(), noise.size() + 4);
        EXPECT_EQ(sent[0], 1500 >> 8);
        EXPECT_EQ(sent[1], 1500 & 0xFF);
        EXPECT_TRUE(std::equal(noise.begin(), noise.end(), sent.begin() + 2));
        events.back().input = nullptr;
        const encoEventRecordT taken = Code(false, decoder, input, Param(0x12, 0x34));
        ASSERT_EQ(taken.event, ENCO_EVENT_DECODE_DONE);
        EXPECT_EQ(Bytes(taken.output), noise);
        FreeHanded();
        const encoEventRecordT again = Code(true, encoder, FromBytes(std::vector<uint8_t>(8, 0)));
        EXPECT_EQ(Bytes(again.output), std::vector<uint8_t>({0x80, 0x08, 0xFF}));
        FreeHanded();

        // Resets of both sides clear the tables and count.
        const uint32_t resets = encoPredResets_g;
        encoChannelReset(0, encoder, nullptr);
        encoChannelReset(1, decoder, nullptr);
        Run();
        EXPECT_EQ(encoPredResets_g, resets + 2);
        FreeHanded();

        static uint32_t shownChannel_s;
        shownChannel_s = encoder;
        const std::string detail = shown_f([] { encoChannelShow(SHOW_HANDLE, shownChannel_s); });
        EXPECT_NE(detail.find(checkType == ENCO_PRED_CHECK_CCITT ? "    Check Type........CRCCCITT\r\n"
                                                                 : "    Check Type........CRC16\r\n"),
                  std::string::npos)
            << detail;
        ASSERT_EQ(encoChannelDetach(encoder), 1u);
        ASSERT_EQ(encoChannelDetach(decoder), 1u);
        Run();
        FreeHanded();
        EXPECT_EQ(encoProcessTable_g[ENCO_PROCESS_PRED], 2u);
    }
    const std::string counters = shown_f([] { encoProcessOps_g[ENCO_PROCESS_PRED]->countersShow(SHOW_HANDLE); });
    EXPECT_NE(counters.find("ENCO Predictor Counters"), std::string::npos);
    EXPECT_NE(counters.find("predictorResets"), std::string::npos);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

}  // namespace
