// The LZS coder on its own: the fixed examples bit for bit, the token forms
// read back from the bit stream, round trips with and without history,
// streams cut at every byte, and bad streams that must stay in bounds.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "encolzs.h"

namespace {

using bytesT = std::vector<uint8_t>;

struct coderT {
    std::unique_ptr<encoLzsCompHistT> comp = std::make_unique<encoLzsCompHistT>();
    std::unique_ptr<encoLzsDecompHistT> decomp = std::make_unique<encoLzsDecompHistT>();
    coderT()
    {
        encoLzsCompInit(comp.get());
        encoLzsDecompInit(decomp.get());
    }
};

uint32_t compress_f(encoLzsCompHistT *h, const bytesT &in, bytesT *out, uint32_t flags, uint32_t room = 20000)
{
    out->assign(room, 0);
    const uint8_t *source = in.data();
    uint8_t *dest = out->data();
    uint32_t sourceLeft = static_cast<uint32_t>(in.size());
    uint32_t destLeft = room;
    const uint32_t result = encoLzsCompress(&source, &dest, &sourceLeft, &destLeft, h, flags);
    out->resize(room - destLeft);
    return result;
}

// Decompresses into `room` bytes followed by guard bytes that must stay.
uint32_t decompress_f(encoLzsDecompHistT *h, const bytesT &in, bytesT *out, uint32_t flags, uint32_t room = 20000)
{
    constexpr uint32_t guard = 64;
    bytesT area(room + guard, 0xEE);
    const uint8_t *source = in.data();
    uint8_t *dest = area.data();
    uint32_t sourceLeft = static_cast<uint32_t>(in.size());
    uint32_t destLeft = room;
    const uint32_t result = encoLzsDecompress(&source, &dest, &sourceLeft, &destLeft, h, flags);
    EXPECT_EQ(source, in.data() + (in.size() - sourceLeft));
    EXPECT_EQ(dest, area.data() + (room - destLeft));
    for (uint32_t index = room; index < room + guard; ++index)
        EXPECT_EQ(area[index], 0xEE) << "written past the room at " << index;
    out->assign(area.begin(), area.begin() + (room - destLeft));
    return result;
}

// The tokens of a compressed packet as read bit by bit.
struct tokenT {
    bool literal;
    bool shortForm;
    uint32_t distance;  // 0 for the end marker
    uint32_t length;
};

struct bitsT {
    const bytesT &data;
    size_t at = 0;
    uint32_t take(uint32_t width)
    {
        uint32_t value = 0;
        for (uint32_t bit = 0; bit < width; ++bit, ++at)
            value = value << 1 | ((data.at(at / 8) >> (7 - at % 8)) & 1);
        return value;
    }
};

std::vector<tokenT> tokens_f(const bytesT &packet, size_t *paddingBits)
{
    std::vector<tokenT> tokens;
    bitsT in{packet};
    for (;;) {
        if (in.take(1) == 0) {
            tokens.push_back({true, false, 0, in.take(8)});
            continue;
        }
        const bool shortForm = in.take(1) == 1;
        const uint32_t distance = in.take(shortForm ? 7 : 11);
        if (shortForm && distance == 0) {
            tokens.push_back({false, true, 0, 0});
            break;
        }
        uint32_t length = in.take(2) + 2;
        if (length == 5) {
            length = in.take(2) + 5;
            if (length == 8)
                for (uint32_t group = 15; group == 15; length += group)
                    group = in.take(4);
        }
        tokens.push_back({false, shortForm, distance, length});
    }
    *paddingBits = packet.size() * 8 - in.at;
    for (size_t bit = in.at; bit < packet.size() * 8; ++bit)
        EXPECT_EQ((packet[bit / 8] >> (7 - bit % 8)) & 1, 0) << "padding bit " << bit;
    return tokens;
}

bytesT text_f(const std::string &s)
{
    return bytesT(s.begin(), s.end());
}

// Bytes whose consecutive pairs never repeat, so that nothing in them matches.
bytesT unique_f(uint32_t length, uint8_t start)
{
    bytesT out;
    for (uint32_t index = 0; index < length; ++index)
        out.push_back(static_cast<uint8_t>(start + index * 7));
    return out;
}

TEST(EncoLzs, HistoriesHaveTheSizesOwnersReserve)
{
    EXPECT_EQ(encoLzsCompHistorySize(), 20688u);
    EXPECT_EQ(encoLzsDecompHistorySize(), 4168u);
}

TEST(EncoLzs, FixedExampleBothWays)
{
    const bytesT packet = {0x30, 0x98, 0x8C, 0x78, 0x37, 0x00};
    coderT coder;
    bytesT out;
    EXPECT_EQ(decompress_f(coder.decomp.get(), packet, &out, 0), ENCO_LZS_PACKET_DONE);
    EXPECT_EQ(out, text_f("abcabc"));
    EXPECT_EQ(compress_f(coder.comp.get(), text_f("abcabc"), &out, ENCO_LZS_FLUSH | ENCO_LZS_MARGIN),
              ENCO_LZS_PACKET_DONE);
    EXPECT_EQ(out, packet);
    size_t padding = 0;
    const std::vector<tokenT> tokens = tokens_f(out, &padding);
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_FALSE(tokens[3].literal);
    EXPECT_TRUE(tokens[3].shortForm);
    EXPECT_EQ(tokens[3].distance, 3u);
    EXPECT_EQ(tokens[3].length, 3u);
    EXPECT_EQ(padding, 1u);

    // The same packet without its last byte has no whole end marker.
    coderT again;
    const bytesT cut(packet.begin(), packet.end() - 1);
    const uint32_t result = decompress_f(again.decomp.get(), cut, &out, 0);
    EXPECT_EQ(result & ENCO_LZS_END, 0u);
    EXPECT_EQ(out, text_f("abcabc"));
}

TEST(EncoLzs, OffsetFormsAndLengthsAsWritten)
{
    const bytesT s = {0xC1, 0xC2, 0xC3, 0xC4};
    struct caseT {
        uint32_t distance;
        bool shortForm;
    };
    for (const caseT c : {caseT{127, true}, caseT{128, false}, caseT{2047, false}}) {
        bytesT data = s;
        const bytesT filler = unique_f(c.distance - static_cast<uint32_t>(s.size()), 0x11);
        data.insert(data.end(), filler.begin(), filler.end());
        data.insert(data.end(), s.begin(), s.end());
        coderT coder;
        bytesT packet;
        ASSERT_EQ(compress_f(coder.comp.get(), data, &packet, ENCO_LZS_FLUSH), ENCO_LZS_PACKET_DONE);
        size_t padding = 0;
        const std::vector<tokenT> tokens = tokens_f(packet, &padding);
        ASSERT_GE(tokens.size(), 2u);
        const tokenT &last = tokens[tokens.size() - 2];
        EXPECT_FALSE(last.literal) << c.distance;
        EXPECT_EQ(last.distance, c.distance);
        EXPECT_EQ(last.shortForm, c.shortForm) << c.distance;
        EXPECT_EQ(last.length, 4u);
        EXPECT_LT(padding, 8u);
        bytesT back;
        EXPECT_EQ(decompress_f(coder.decomp.get(), packet, &back, 0), ENCO_LZS_PACKET_DONE);
        EXPECT_EQ(back, data);
    }
    // 2048 back is out of reach: the repeat is written as literals.
    bytesT data = s;
    const bytesT filler = unique_f(2048 - 4, 0x11);
    data.insert(data.end(), filler.begin(), filler.end());
    data.insert(data.end(), s.begin(), s.end());
    coderT coder;
    bytesT packet;
    ASSERT_EQ(compress_f(coder.comp.get(), data, &packet, ENCO_LZS_FLUSH), ENCO_LZS_PACKET_DONE);
    size_t padding = 0;
    for (const tokenT &token : tokens_f(packet, &padding))
        EXPECT_TRUE(token.literal || token.distance < 2048);

    // Every length code: 2..7 short codes, then the 4-bit groups around 15.
    for (uint32_t length : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 22u, 23u, 24u, 38u, 300u}) {
        bytesT run = {0x55};
        run.insert(run.end(), length, 0x66);
        coderT c;
        ASSERT_EQ(compress_f(c.comp.get(), run, &packet, ENCO_LZS_FLUSH), ENCO_LZS_PACKET_DONE);
        const std::vector<tokenT> t = tokens_f(packet, &padding);
        uint32_t covered = 0;
        for (const tokenT &token : t)
            covered += token.literal ? 1 : token.length;
        EXPECT_EQ(covered, length + 1) << length;
        bytesT back;
        EXPECT_EQ(decompress_f(c.decomp.get(), packet, &back, 0), ENCO_LZS_PACKET_DONE) << length;
        EXPECT_EQ(back, run) << length;
    }
}

TEST(EncoLzs, OverlappingStringRepeatsTheByteBeforeIt)
{
    // 'x', then a string at distance 1 of length 20, then the end marker.
    bytesT packet;
    {
        bytesT bits;
        auto put = [&bits](uint32_t value, uint32_t width) {
            for (uint32_t bit = width; bit-- > 0;)
                bits.push_back(static_cast<uint8_t>((value >> bit) & 1));
        };
        put('x', 9);
        put(0x181, 9);
        put(0xF, 4);
        put(20 - 8, 4);
        put(0x180, 9);
        while (bits.size() % 8 != 0)
            bits.push_back(0);
        for (size_t at = 0; at < bits.size(); at += 8) {
            uint8_t byte = 0;
            for (size_t bit = 0; bit < 8; ++bit)
                byte = static_cast<uint8_t>(byte << 1 | bits[at + bit]);
            packet.push_back(byte);
        }
    }
    coderT coder;
    bytesT out;
    EXPECT_EQ(decompress_f(coder.decomp.get(), packet, &out, 0), ENCO_LZS_PACKET_DONE);
    EXPECT_EQ(out, bytesT(21, 'x'));
}

TEST(EncoLzs, RoundTripsOfTextRunsAndRandomData)
{
    std::mt19937 random(153);
    std::vector<bytesT> inputs = {
        {},
        {0x42},
        text_f("aa"),
        text_f("The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy dog."),
        bytesT(5000, 0),
    };
    bytesT noise(16384);
    for (uint8_t &byte : noise)
        byte = static_cast<uint8_t>(random());
    inputs.push_back(noise);
    bytesT mixed;
    while (mixed.size() < 16384) {
        const std::string word = "word" + std::to_string(random() % 300) + " ";
        mixed.insert(mixed.end(), word.begin(), word.end());
        if (random() % 8 == 0)
            mixed.push_back(static_cast<uint8_t>(random()));
    }
    mixed.resize(16384);
    inputs.push_back(mixed);
    for (const bytesT &input : inputs) {
        coderT coder;
        bytesT packet;
        bytesT back;
        ASSERT_EQ(compress_f(coder.comp.get(), input, &packet, ENCO_LZS_FLUSH | ENCO_LZS_MARGIN),
                  ENCO_LZS_PACKET_DONE)
            << input.size();
        size_t padding = 0;
        const std::vector<tokenT> tokens = tokens_f(packet, &padding);
        EXPECT_TRUE(!tokens.empty() && tokens.back().distance == 0 && !tokens.back().literal);
        EXPECT_EQ(decompress_f(coder.decomp.get(), packet, &back, 0), ENCO_LZS_PACKET_DONE) << input.size();
        EXPECT_EQ(back, input) << input.size();
        // A run costs the 4 bits of a length group per 15 bytes.
        if (input.size() == 5000)
            EXPECT_LE(packet.size(), 5000u * 4 / (15 * 8) + 8);
    }
    // Random data grows by at most a ninth and the end marker.
    coderT coder;
    bytesT packet;
    compress_f(coder.comp.get(), noise, &packet, ENCO_LZS_FLUSH);
    EXPECT_LE(packet.size(), noise.size() * 9 / 8 + 3);
}

TEST(EncoLzs, HistoryCarriesFromPacketToPacket)
{
    const bytesT first = text_f("history is the window of earlier packets, kept from call to call");
    coderT coder;
    bytesT one;
    bytesT two;
    const uint32_t flags = ENCO_LZS_FLUSH | ENCO_LZS_MARGIN | ENCO_LZS_HISTORY;
    ASSERT_EQ(compress_f(coder.comp.get(), first, &one, flags), ENCO_LZS_PACKET_DONE);
    ASSERT_EQ(compress_f(coder.comp.get(), first, &two, flags), ENCO_LZS_PACKET_DONE);
    size_t padding = 0;
    const std::vector<tokenT> tokens = tokens_f(two, &padding);
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_FALSE(tokens[0].literal);
    EXPECT_EQ(tokens[0].distance, first.size());
    EXPECT_LT(two.size(), 6u);

    bytesT back;
    EXPECT_EQ(decompress_f(coder.decomp.get(), one, &back, ENCO_LZS_HISTORY), ENCO_LZS_PACKET_DONE);
    EXPECT_EQ(back, first);
    EXPECT_EQ(decompress_f(coder.decomp.get(), two, &back, ENCO_LZS_HISTORY), ENCO_LZS_PACKET_DONE);
    EXPECT_EQ(back, first);
    // Without the first packet the second refers to nothing known.
    coderT fresh;
    EXPECT_NE(decompress_f(fresh.decomp.get(), two, &back, ENCO_LZS_HISTORY), ENCO_LZS_PACKET_DONE);
    // Nor when the first was decompressed without keeping history.
    coderT without;
    decompress_f(without.decomp.get(), one, &back, 0);
    EXPECT_NE(decompress_f(without.decomp.get(), two, &back, ENCO_LZS_HISTORY), ENCO_LZS_PACKET_DONE);

    // Without flag 4 the compressor starts afresh on every packet.
    coderT plain;
    ASSERT_EQ(compress_f(plain.comp.get(), first, &one, ENCO_LZS_FLUSH), ENCO_LZS_PACKET_DONE);
    ASSERT_EQ(compress_f(plain.comp.get(), first, &two, ENCO_LZS_FLUSH), ENCO_LZS_PACKET_DONE);
    EXPECT_EQ(one, two);

    // A long run of packets with history: the window slides past 2048.
    coderT run;
    std::mt19937 random(7);
    for (int packet = 0; packet < 40; ++packet) {
        bytesT data;
        for (int word = 0; word < 200; ++word) {
            const std::string text = "w" + std::to_string(random() % 50);
            data.insert(data.end(), text.begin(), text.end());
        }
        ASSERT_EQ(compress_f(run.comp.get(), data, &one, flags), ENCO_LZS_PACKET_DONE);
        ASSERT_EQ(decompress_f(run.decomp.get(), one, &back, ENCO_LZS_HISTORY), ENCO_LZS_PACKET_DONE) << packet;
        ASSERT_EQ(back, data) << packet;
    }
}

TEST(EncoLzs, StreamsCutAtEveryByteDecodeTheSame)
{
    bytesT data = text_f("abcabcabcabcabcabc, then a long run: ");
    data.insert(data.end(), 400, 'z');
    data.insert(data.end(), data.begin(), data.begin() + 30);
    coderT coder;
    bytesT packet;
    ASSERT_EQ(compress_f(coder.comp.get(), data, &packet, ENCO_LZS_FLUSH), ENCO_LZS_PACKET_DONE);
    // One source byte at a time: tokens cut off are finished on the next call.
    bytesT whole;
    uint32_t result = 0;
    for (size_t at = 0; at < packet.size(); ++at) {
        bytesT piece;
        result = decompress_f(coder.decomp.get(), bytesT{packet[at]}, &piece, 0);
        whole.insert(whole.end(), piece.begin(), piece.end());
        if (at + 1 < packet.size())
            ASSERT_EQ(result, ENCO_LZS_SOURCE_DONE) << at;
    }
    EXPECT_EQ(result, ENCO_LZS_PACKET_DONE);
    EXPECT_EQ(whole, data);
    // One destination byte at a time: strings copied across calls.
    coderT narrow;
    const uint8_t *source = packet.data();
    uint32_t sourceLeft = static_cast<uint32_t>(packet.size());
    whole.clear();
    for (int calls = 0; calls < 2000; ++calls) {
        uint8_t byte = 0;
        uint8_t *dest = &byte;
        uint32_t destLeft = 1;
        result = encoLzsDecompress(&source, &dest, &sourceLeft, &destLeft, narrow.decomp.get(), 0);
        if (destLeft == 0)
            whole.push_back(byte);
        if ((result & ENCO_LZS_END) != 0)
            break;
        ASSERT_EQ(result, ENCO_LZS_DEST_FULL);
    }
    EXPECT_EQ(result, ENCO_LZS_PACKET_DONE);
    EXPECT_EQ(whole, data);
}

TEST(EncoLzs, RefusalsAndTooSmallADestination)
{
    coderT coder;
    const bytesT data = unique_f(200, 3);
    bytesT out;
    const uint8_t *source = data.data();
    uint8_t byte = 0;
    uint8_t *dest = &byte;
    uint32_t sourceLeft = 1;
    uint32_t destLeft = 1;
    EXPECT_EQ(encoLzsCompress(&source, &dest, &sourceLeft, &destLeft, nullptr, ENCO_LZS_FLUSH), 0u);
    EXPECT_EQ(encoLzsDecompress(&source, &dest, &sourceLeft, &destLeft, nullptr, 0), 0u);
    EXPECT_EQ(encoLzsCompress(nullptr, &dest, &sourceLeft, &destLeft, coder.comp.get(), ENCO_LZS_FLUSH), 0u);
    EXPECT_EQ(encoLzsDecompress(&source, &dest, &sourceLeft, &destLeft, coder.decomp.get(), 0x1), 0u);
    encoLzsDecompHistT blank{};
    EXPECT_EQ(encoLzsDecompress(&source, &dest, &sourceLeft, &destLeft, &blank, 0), 0u) << "wrong tag";

    // Unknown flags, or too little room for the margin: refused, and the
    // history is faulty until it is made empty again.
    EXPECT_EQ(compress_f(coder.comp.get(), data, &out, 0x8), 0u);
    EXPECT_EQ(compress_f(coder.comp.get(), data, &out, ENCO_LZS_FLUSH), 0u);
    encoLzsCompInit(coder.comp.get());
    EXPECT_EQ(compress_f(coder.comp.get(), data, &out, ENCO_LZS_FLUSH | ENCO_LZS_MARGIN, 15), 0u);
    encoLzsCompInit(coder.comp.get());
    // Room for half of it: destination exhausted, never written past.
    bytesT area(100 + 16, 0xEE);
    source = data.data();
    dest = area.data();
    sourceLeft = static_cast<uint32_t>(data.size());
    destLeft = 100;
    const uint32_t result =
        encoLzsCompress(&source, &dest, &sourceLeft, &destLeft, coder.comp.get(), ENCO_LZS_FLUSH | ENCO_LZS_MARGIN);
    EXPECT_EQ(result, ENCO_LZS_DEST_FULL);
    EXPECT_GE(destLeft, 0u);
    EXPECT_GT(sourceLeft, 0u);
    for (size_t index = 100; index < area.size(); ++index)
        EXPECT_EQ(area[index], 0xEE);
    EXPECT_EQ(compress_f(coder.comp.get(), data, &out, ENCO_LZS_FLUSH), 0u);
    encoLzsCompInit(coder.comp.get());
    EXPECT_EQ(compress_f(coder.comp.get(), data, &out, ENCO_LZS_FLUSH), ENCO_LZS_PACKET_DONE);
}

TEST(EncoLzs, BadStreamsStayInsideTheirBuffers)
{
    std::mt19937 random(99);
    for (int round = 0; round < 2000; ++round) {
        bytesT junk(random() % 64);
        for (uint8_t &byte : junk)
            byte = static_cast<uint8_t>(random());
        coderT coder;
        bytesT out;
        const uint32_t room = random() % 300;
        decompress_f(coder.decomp.get(), junk, &out, ENCO_LZS_HISTORY, room);
        ASSERT_LE(out.size(), room);
        // The history stays usable: a good packet still decodes after init.
        if (round % 500 == 0) {
            encoLzsDecompInit(coder.decomp.get());
            EXPECT_EQ(decompress_f(coder.decomp.get(), {0x30, 0x98, 0x8C, 0x78, 0x37, 0x00}, &out, 0),
                      ENCO_LZS_PACKET_DONE);
        }
    }
    // A string reaching back before the first byte stops the call.
    coderT coder;
    bytesT out;
    const uint32_t result = decompress_f(coder.decomp.get(), {0xC0, 0x80, 0x00}, &out, 0);
    EXPECT_EQ(result & ENCO_LZS_END, 0u);
    EXPECT_TRUE(out.empty());
}

}  // namespace
